// Splitting of long increase/decrease formulas: bytes decide whether a text
// is cut, characters decide where, and every cut falls in front of a sign
// outside parentheses, so the pieces always join back to the formula.
#include "common/sjis_text.h"
#include "takeoff/cadlink/siki_split.h"

#include <gtest/gtest.h>

namespace cadlink_split_test {

using Digitaiza::Siki_Bunkatsu;

namespace {

// "1.5+1.5+..." of `n` characters (n a multiple of 4).
QString terms(int n)
{
    QString s;
    while (s.size() < n)
        s += QStringLiteral("+1.5");
    return s.mid(1) + QStringLiteral("0");
}

} // namespace

TEST(SikiSplit, PiecesByTable)
{
    struct Case {
        const char* what;
        QString formula;
        QList<int> lengths; // characters of each piece
    };
    // 1,500 characters: the cut falls before the last "+" of the first 1,024.
    const QString plain = terms(1500);
    const int lastPlus = static_cast<int>(plain.left(1024).lastIndexOf(u'+'));
    // Character 1,025 is "+": the first piece is exactly 1,024 characters.
    QString signNext = QString(1024, u'1') + QStringLiteral("+2");
    // "(" at character 1,000 closed at 1,100: the cut goes before the sign in front of it.
    QString paren = QString(990, u'1') + QStringLiteral("+22222222-(") + QString(89, u'3') + QStringLiteral(")+") + QString(400, u'4');
    ASSERT_EQ(paren.indexOf(u'('), 1000);
    // Full-width characters: 600 of them are 1,200 bytes but 600 characters.
    const QString wide = QString(600, QChar(0x3042));
    const std::vector<Case> cases = {
        {"empty", QString(), {}},
        {"below 1024 bytes", QString(1023, u'1'), {1023}},
        {"plain terms", plain, {lastPlus, static_cast<int>(plain.size()) - lastPlus}},
        {"sign after the head", signNext, {1024, 2}},
        {"parenthesis across the cut", paren, {999, static_cast<int>(paren.size()) - 999}},
        {"no sign", QString(2100, u'7'), {1024, 1024, 52}},
        {"bytes decide", wide, {600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList pieces = Siki_Bunkatsu(c.formula);
        QList<int> lengths;
        for (const QString& p : pieces)
            lengths << static_cast<int>(p.size());
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(pieces.join(QString()), c.formula);
        for (int i = 1; i < pieces.size(); ++i) {
            if (c.formula.contains(u'+')) {
                EXPECT_TRUE(pieces[i].startsWith(u'+') || pieces[i].startsWith(u'-')) << i;
            }
        }
    }
}

} // namespace cadlink_split_test
