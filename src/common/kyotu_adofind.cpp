#include "common/kyotu_adofind.h"

#include "common/kyotu_endprogram.h"
#include "platform/messages.h"

#include <vector>

namespace kyotu {

using platform::Value;
using platform::db::Recordset;

namespace {

// A field and the value it must hold, as the verification compares them.
struct Pair {
    QString field; // brackets removed
    QString value; // enclosing apostrophes removed, doubled ones made single
};
using Pairs = std::vector<Pair>;

struct Criteria {
    QStringList finds; // 'field=value' as written, for the record set's find
    Pairs pairs;
};

[[noreturn]] void argumentError(int no)
{
    platform::msgBox(QStringLiteral("ADO_FindFirst():引数エラーのためシステムを中断します。(No%1)").arg(no),
                     platform::mb::OKOnly);
    EndProgram(1);
}

QString rightTrimmed(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// Leading and trailing blanks, and the blanks next to "=" and "&", removed;
// double quotes as apostrophes.
QString normalised(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('"'), QLatin1Char('\''));
    QString before;
    do {
        before = s;
        s.replace(QLatin1String(" ="), QLatin1String("="));
        s.replace(QLatin1String("= "), QLatin1String("="));
        s.replace(QLatin1String(" &"), QLatin1String("&"));
        s.replace(QLatin1String("& "), QLatin1String("&"));
    } while (s != before);
    qsizetype start = 0;
    while (start < s.size() && s.at(start) == QLatin1Char(' '))
        ++start;
    return rightTrimmed(s.mid(start));
}

QString cleanField(QString f)
{
    if (f.startsWith(QLatin1Char('[')))
        f.remove(0, 1);
    if (f.endsWith(QLatin1Char(']')))
        f.chop(1);
    return f;
}

QString cleanValue(QString v)
{
    if (v.startsWith(QLatin1Char('\'')))
        v.remove(0, 1);
    if (v.endsWith(QLatin1Char('\'')))
        v.chop(1);
    v.replace(QLatin1String("''"), QLatin1String("'"));
    return v;
}

// The next piece of `part` up to "&" (or the rest); `part` keeps what follows
// the "&". Returns false when there was no "&" left.
bool takePiece(QString& part, QString& piece)
{
    const qsizetype amp = part.indexOf(QLatin1Char('&'));
    if (amp < 0) {
        piece = part;
        part.clear();
        return false;
    }
    piece = part.left(amp);
    part = part.mid(amp + 1);
    return true;
}

Criteria parse(const QString& text)
{
    const QString s = normalised(text);
    const qsizetype eq = s.indexOf(QLatin1Char('='));
    if (eq < 0)
        argumentError(1);
    QString fields = s.left(eq);
    QString values = s.mid(eq + 1);
    if (fields.isEmpty() || values.isEmpty())
        argumentError(1);

    Criteria c;
    for (;;) {
        QString field, value;
        const bool moreFields = takePiece(fields, field);
        const bool moreValues = takePiece(values, value);
        // A piece that is empty: the part began with "&", or ended with one.
        if (field.isEmpty())
            argumentError(2);
        if (value.isEmpty())
            argumentError(3);
        c.finds << field + QLatin1Char('=') + value;
        c.pairs.push_back({cleanField(field), cleanValue(value)});
        if (!moreFields || !moreValues)
            break;
    }
    return c;
}

// The field's value, as text, equals `want`. Null equals nothing.
bool holds(const Value& v, const QString& want, bool trimBlanks)
{
    if (v.isNull())
        return false;
    const QString have = v.toText();
    return trimBlanks ? rightTrimmed(have) == rightTrimmed(want) : have == want;
}

// The core search; appends the text's pairs to `pairs`.
void coreSearch(Recordset& rs, const QString& text, long long skip, Pairs& pairs)
{
    const Criteria c = parse(text);
    pairs.insert(pairs.end(), c.pairs.begin(), c.pairs.end());
    const Pair& last = c.pairs.back();
    // The fittings' tables find the mark last and compare it once, after the
    // third field's find.
    const bool markLast = last.field == QStringLiteral("建具記号");

    for (;;) {
        rs.find(c.finds.front(), skip);
        bool passOver = false;
        for (qsizetype i = 1; i < c.finds.size() && !rs.eof(); ++i) {
            rs.find(c.finds.at(i), 0);
            if (rs.eof() || (markLast && i != 2))
                continue;
            if (!holds(rs.value(last.field), last.value, true)) {
                passOver = true;
                break;
            }
        }
        if (!passOver)
            return;
        // This row is not the one: go on searching from the next.
        rs.moveNext();
        if (rs.eof())
            return;
        skip = 0;
    }
}

bool verify(const Recordset& rs, const Pairs& pairs, bool trimBlanks)
{
    for (const Pair& p : pairs) {
        if (!holds(rs.value(p.field), p.value, trimBlanks))
            return false;
    }
    return true;
}

void findAll(Recordset& rs, const QStringList& list, bool next)
{
    if (!next && !(rs.bof() && rs.eof()))
        rs.moveFirst();
    bool firstTry = true;
    Pairs pairs;
    while (!rs.eof()) {
        pairs.clear();
        for (qsizetype i = 0; i < list.size() && !rs.eof(); ++i)
            coreSearch(rs, list.at(i), next && firstTry && i == 0 ? 1 : 0, pairs);
        firstTry = false;
        if (rs.eof())
            return;
        if (verify(rs, pairs, !next))
            return;
        rs.moveNext();
    }
}

void findAny(Recordset& rs, const QStringList& list, bool next)
{
    if (rs.eof() && (rs.bof() || next))
        return; // empty, or nothing after the end
    long long skip = next ? 1 : 0;
    if (!next || rs.bof()) {
        rs.moveFirst();
        skip = 0;
    }
    const platform::db::Bookmark mark = rs.bookmark();
    Pairs unused;
    for (const QString& text : list) {
        rs.setBookmark(mark);
        coreSearch(rs, text, skip, unused);
        if (!rs.eof())
            return;
    }
}

} // namespace

void ADO_FindFirst(Recordset& rs, const QString& criteria, std::int32_t skip)
{
    Pairs unused;
    coreSearch(rs, criteria, skip, unused);
}

void ADO_FindFirstArr(Recordset& rs, const QStringList& criteriaList) { findAll(rs, criteriaList, false); }
void ADO_FindNextArr(Recordset& rs, const QStringList& criteriaList) { findAll(rs, criteriaList, true); }
void ADO_FindFirstOne(Recordset& rs, const QString& criteria) { findAll(rs, QStringList{criteria}, false); }
void ADO_FindNextOne(Recordset& rs, const QString& criteria) { findAll(rs, QStringList{criteria}, true); }
void ADO_FindAnyArr(Recordset& rs, const QStringList& criteriaList) { findAny(rs, criteriaList, false); }
void ADO_FindAnyNextArr(Recordset& rs, const QStringList& criteriaList) { findAny(rs, criteriaList, true); }

} // namespace kyotu
