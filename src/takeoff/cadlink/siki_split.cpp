#include "takeoff/cadlink/siki_split.h"

#include "common/sjis_text.h"

namespace Digitaiza {

int Siki_ParenBalance(QStringView text)
{
    return static_cast<int>(text.count(u'(')) - static_cast<int>(text.count(u')'));
}

int Siki_LastSign(QStringView text, int end)
{
    for (int i = std::min<int>(end, text.size()) - 1; i >= 0; --i)
        if (text[i] == u'+' || text[i] == u'-')
            return i;
    return -1;
}

namespace {

// True when the text holds parentheses of one kind only.
bool oneKindOfParens(QStringView text)
{
    const bool open = text.contains(u'(');
    const bool close = text.contains(u')');
    return open != close;
}

} // namespace

int Siki_CutPos(QStringView head, QStringView next)
{
    const int whole = static_cast<int>(head.size());
    int start = whole;
    QStringView after = next.left(1);
    const bool hasParens = head.contains(u'(') || head.contains(u')');
    if (hasParens && Siki_ParenBalance(head) != 0) {
        // Before the last "(" so that the open term goes whole into the next piece.
        const int open = static_cast<int>(head.lastIndexOf(u'('));
        if (open > 0) {
            start = open;
            after = head.mid(open, 1);
        } else {
            after = {};
        }
    }
    if (after == u"+" || after == u"-")
        return whole;
    int cut = start;
    for (;;) {
        const int sign = Siki_LastSign(head, cut);
        if (sign <= 0)
            return whole; // no sign, or the cut would leave nothing in front
        cut = sign;
        const QStringView before = head.left(cut);
        if (Siki_ParenBalance(before) == 0 || oneKindOfParens(before))
            return cut;
    }
}

QStringList Siki_Bunkatsu(const QString& formula)
{
    QStringList pieces;
    QString rest = formula;
    while (!rest.isEmpty()) {
        if (kyotu::SjisLenB(rest) < kFormulaBytes) {
            pieces << rest;
            break;
        }
        const QStringView head = QStringView(rest).left(kFormulaBytes);
        const QStringView next = QStringView(rest).mid(head.size(), 1);
        const int c = Siki_CutPos(head, next);
        pieces << rest.left(c);
        rest = rest.mid(c);
    }
    return pieces;
}

} // namespace Digitaiza
