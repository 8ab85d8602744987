// The detail-item and automatic-formula caches: what a load takes, how
// lines are grouped and what a lookup matches.
#include "app/caches.h"
#include "app/schema/master_tables.h"
#include "app/schema/outline_tables.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <tuple>

namespace caches_test {

using namespace mdlChgSQL;
using platform::Value;

namespace {

class CachesTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db_ = newDatabase(QStringLiteral("Q80_テスト"));
        std::vector<platform::db::TableDef> all = schema::projectMasterTables();
        for (const auto& t : schema::outlineTables())
            all.push_back(t);
        testsupport::createTables(*db_, all, {u"O_概要２", u"細目", u"自動演算式"});
    }
    void TearDown() override
    {
        Saimoku_Clear();
        JidoEnzan_Clear();
        DbTest::TearDown();
    }
    void addClass(int code)
    {
        db_->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード) VALUES ('1', ?)"), {code});
    }
    // 拾い区分, 仕上区分, 内外, 部位, 仕上, 枝番, キー１, キー２, 細目
    void addDetail(int hiroi, int cls, const char* naigai, const char* bui, const char* siage, int eda, int k1, int k2,
                   const char* saimoku)
    {
        db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, "
                                    "科目, 集計, 細目, 細目枝番) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '010', '01', ?, 1)"),
                     {hiroi, cls, QString::fromUtf8(naigai), QString::fromUtf8(bui), QString::fromUtf8(siage), eda, k1,
                      k2, QString::fromUtf8(saimoku)});
    }
    std::unique_ptr<platform::db::Connection> db_;
};

} // namespace

TEST_P(CachesTest, DetailItemsGroupedByLine)
{
    // Never loaded, and loaded from an empty table: nothing is found.
    EXPECT_EQ(Saimoku_Find(1, 0, QStringLiteral("0"), QStringLiteral("001"), QStringLiteral("A"), 1, 0, 0), -1);
    Saimoku_Load(*db_);
    EXPECT_EQ(SaimokuAry().count(), 0);

    addClass(11);
    addClass(12);
    addDetail(1, 11, "0", "001", "A", 1, 0, 0, "   10");
    addDetail(1, 12, "2", "001", "A", 1, 0, 0, "   20"); // same line, other class and slot
    addDetail(1, 11, "0", "002", "B", 1, 5, 0, "   30");
    addDetail(1, 13, "0", "002", "B", 1, 5, 0, "   40"); // class above the largest: not loaded
    addDetail(2, 0, "1", "", "C", 2, 7, 8, "   50");     // blank part code
    Saimoku_Load(*db_);
    EXPECT_EQ(SaimokuAry().largestClass(), 12);
    ASSERT_EQ(SaimokuAry().count(), 3);

    struct Case {
        int hiroi, cls;
        const char* naigai;
        const char* bui;
        const char* siage;
        int eda, k1, k2;
        bool found;
        const char* saimoku;
    } cases[] = {
        {1, 11, "0", "001", "A", 1, 0, 0, true, "   10"},
        {1, 12, "2", " 001 ", "A", 1, 0, 0, true, "   20"}, // blanks around the part code
        {1, 12, "0", "001", "A", 1, 0, 0, false, nullptr},   // a slot without a row
        {1, 11, "0", "001", "A ", 1, 0, 0, false, nullptr},  // finish code with a blank
        {1, 11, "0", "002", "B", 1, 5, 0, true, "   30"},
        {1, 13, "0", "002", "B", 1, 5, 0, false, nullptr},   // class not loaded
        {2, 0, "1", "", "C", 2, 7, 8, true, "   50"},
        {2, 0, "1", "   ", "C", 2, 7, 9, false, nullptr},
        {1, 11, "7", "001", "A", 1, 0, 0, false, nullptr},   // no such slot
        {1, 11, "0", "001", "A0123456789012345678901", 1, 0, 0, false, nullptr}, // longer than any code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bui) + "/" + c.siage + "/" + std::to_string(c.cls));
        const int g = Saimoku_Find(c.hiroi, c.cls, QString::fromUtf8(c.naigai), QString::fromUtf8(c.bui),
                                   QString::fromUtf8(c.siage), c.eda, c.k1, c.k2);
        EXPECT_EQ(g >= 1, c.found);
        if (c.found && g >= 1) {
            const int slot = QString::fromUtf8(c.naigai).toInt();
            const SaimokuRec r = SaimokuAry().group(g).at(c.cls, slot);
            EXPECT_EQ(r.saimoku, QString::fromUtf8(c.saimoku));
            // The book's own entry reads as the record does.
            const SaimokuEntry* e = SaimokuAry().group(g).entry(c.cls, slot);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(SaimokuAry().text(e->saimoku), r.saimoku);
            EXPECT_EQ(SaimokuAry().text(e->buiCode), r.buiCode);
            EXPECT_EQ(SaimokuAry().text(e->siageCode), r.siageCode);
            EXPECT_EQ(SaimokuAry().text(e->kamoku), r.kamoku);
            EXPECT_EQ(std::tuple(e->edaNo, e->key1, e->key2, e->saimokuEda), std::tuple(r.edaNo, r.key1, r.key2, r.saimokuEda));
        }
    }
    // Equal texts are one number of the book: the rows of one line and of
    // another share their cost item; a slot without a row has no entry.
    {
        const int g = Saimoku_Find(1, 11, QStringLiteral("0"), QStringLiteral("001"), QStringLiteral("A"), 1, 0, 0);
        const int other = Saimoku_Find(1, 11, QStringLiteral("0"), QStringLiteral("002"), QStringLiteral("B"), 1, 5, 0);
        ASSERT_GE(g, 1);
        ASSERT_GE(other, 1);
        const SaimokuEntry* a = SaimokuAry().group(g).entry(11, 0);
        const SaimokuEntry* b = SaimokuAry().group(g).entry(12, 2);
        const SaimokuEntry* c = SaimokuAry().group(other).entry(11, 0);
        ASSERT_TRUE(a && b && c);
        EXPECT_EQ(a->kamoku, b->kamoku);
        EXPECT_EQ(a->kamoku, c->kamoku);
        EXPECT_EQ(a->buiCode, b->buiCode);
        EXPECT_NE(a->buiCode, c->buiCode);
        EXPECT_NE(a->saimoku, b->saimoku);
        EXPECT_EQ(SaimokuAry().group(g).entry(12, 0), nullptr);
    }
    // The two rows of one line share a group; the blank part code reads as three blanks.
    EXPECT_EQ(Saimoku_Find(1, 11, QStringLiteral("0"), QStringLiteral("001"), QStringLiteral("A"), 1, 0, 0),
              Saimoku_Find(1, 12, QStringLiteral("2"), QStringLiteral("001"), QStringLiteral("A"), 1, 0, 0));
    const int blankPart = Saimoku_Find(2, 0, QStringLiteral("1"), {}, QStringLiteral("C"), 2, 7, 8);
    EXPECT_EQ(SaimokuAry().group(blankPart).at(0, 1).buiCode, QStringLiteral("   "));

    // Two groups hold one line (part codes alike but for their blanks): the
    // first of them in the cache's order is the one found.
    addDetail(1, 11, "0", "02", "D", 1, 0, 0, "   60");
    addDetail(1, 11, "0", " 02", "D", 1, 0, 0, "   70");
    Saimoku_Load(*db_);
    ASSERT_EQ(SaimokuAry().count(), 5);
    int firstHolding = -1;
    for (int g = 1; g <= SaimokuAry().count() && firstHolding < 0; ++g) {
        const SaimokuRec r = SaimokuAry().group(g).at(11, 0);
        if (r.buiCode.trimmed() == u"02" && r.siageCode == u"D")
            firstHolding = g;
    }
    ASSERT_GE(firstHolding, 1);
    EXPECT_EQ(Saimoku_Find(1, 11, QStringLiteral("0"), QStringLiteral("02"), QStringLiteral("D"), 1, 0, 0), firstHolding);

    // A line whose only row has no place (内外 without a slot) is a group
    // without entries, just before the line of "   10": that line is still
    // found as its own group.
    addDetail(1, 11, "9", "001", "0", 1, 0, 0, "   80");
    Saimoku_Load(*db_);
    ASSERT_EQ(SaimokuAry().count(), 6);
    const int afterEmpty = Saimoku_Find(1, 11, QStringLiteral("0"), QStringLiteral("001"), QStringLiteral("A"), 1, 0, 0);
    ASSERT_GE(afterEmpty, 1);
    EXPECT_EQ(SaimokuAry().group(afterEmpty).at(11, 0).saimoku, QStringLiteral("   10"));
    EXPECT_EQ(SaimokuAry().group(afterEmpty).at(12, 2).saimoku, QStringLiteral("   20"));
    EXPECT_EQ(SaimokuAry().group(afterEmpty - 1).at(11, 0).saimoku, QString());

    // Only one part code; an empty O_概要２ loads class 0 alone.
    Saimoku_Load(*db_, QStringLiteral("002"));
    EXPECT_EQ(SaimokuAry().count(), 1);
    db_->execute(QStringLiteral("DELETE FROM O_概要２"));
    Saimoku_Load(*db_);
    EXPECT_EQ(SaimokuAry().count(), 1);
    EXPECT_EQ(SaimokuAry().largestClass(), 0);

    Saimoku_Clear();
    EXPECT_EQ(Saimoku_Find(2, 0, QStringLiteral("1"), {}, QStringLiteral("C"), 2, 7, 8), -1);
}

TEST_P(CachesTest, EveryLineOfABookOfManyLinesIsFoundAsItsOwn)
{
    // Many lines alike but for a key or a code, each with two class slots:
    // each lookup finds its own line's group, and a key between them none.
    addClass(2);
    db_->beginTrans();
    for (int k = 1; k <= 600; ++k) {
        const QByteArray code = QByteArray::number(k % 7);
        const QByteArray saimoku = QByteArray::number(k).rightJustified(5, ' ');
        addDetail(4, k % 3, "2", "MOK", code.constData(), 0, k, 2 * k, saimoku.constData());
        addDetail(4, 2, "1", "MOK", code.constData(), 0, k, 2 * k, saimoku.constData());
    }
    db_->commitTrans();
    Saimoku_Load(*db_);
    ASSERT_EQ(SaimokuAry().count(), 600);
    for (int k = 1; k <= 600; ++k) {
        SCOPED_TRACE(k);
        const QString code = QString::number(k % 7);
        const QString saimoku = QString::number(k).rightJustified(5, u' ');
        const int g = Saimoku_Find(4, k % 3, QStringLiteral("2"), QStringLiteral("MOK"), code, 0, k, 2 * k);
        ASSERT_GE(g, 1);
        EXPECT_EQ(SaimokuAry().group(g).at(k % 3, 2).saimoku, saimoku);
        EXPECT_EQ(Saimoku_Find(4, 2, QStringLiteral("1"), QStringLiteral("MOK"), code, 0, k, 2 * k), g);
        EXPECT_EQ(Saimoku_Find(4, k % 3, QStringLiteral("2"), QStringLiteral("MOK"), code, 0, k, 2 * k + 1), -1);
        EXPECT_EQ(Saimoku_Find(4, k % 3, QStringLiteral("2"), QStringLiteral("MOK"), QString::number(k % 7 + 7), 0, k, 2 * k), -1);
    }
}

TEST_P(CachesTest, GroupsComeInTheLineOrderOfTheProgramsCollation)
{
    // Stored out of line order. The part and finish codes sort apart by
    // their bytes and by the collation, which finds case and width alike
    // (so the finish code decides between part codes "a" and "A"), a
    // leading blank or digits not; the kind, branch and keys sort as
    // numbers. One line has two rows.
    addClass(1);
    struct Row {
        int hiroi;
        const char* naigai;
        const char* bui;
        const char* siage;
        int eda, k1;
    } stored[] = {
        {1, "0", "B", "X", 1, 0},  {1, "0", "ｱ", "X", 1, 0}, {1, "0", "a", "Y", 1, 0},  {1, "0", "9", "X", 1, 0},
        {1, "0", "10", "X", 1, 0}, {1, "0", "A", "Z", 1, 0}, {1, "0", "Ｂ", "W", 1, 0}, {1, "0", "B", "x2", 1, 0},
        {0, "0", "ｱ", "X", 1, 0},  {1, "0", "a", "X", 0, 0}, {1, "0", " 8", "X", 1, 0}, {1, "0", "a", "X", 1, 10},
        {1, "0", "a", "X", 1, 9},  {1, "2", "a", "X", 1, 9}, {1, "0", "ア", "ｘ1", 1, 0},
    };
    for (const Row& r : stored)
        addDetail(r.hiroi, 1, r.naigai, r.bui, r.siage, r.eda, r.k1, 0, "   10");
    Saimoku_Load(*db_);
    QStringList lines;
    for (int g = 1; g <= SaimokuAry().count(); ++g) {
        const SaimokuRec r = SaimokuAry().group(g).at(1, 0);
        lines << QStringLiteral("%1/%2/%3/%4/%5").arg(r.hiroiKbn).arg(r.buiCode, r.siageCode).arg(r.edaNo).arg(r.key1);
        EXPECT_EQ(Saimoku_Find(r.hiroiKbn, 1, QStringLiteral("0"), r.buiCode, r.siageCode, r.edaNo, r.key1, 0), g);
    }
    EXPECT_EQ(lines.join(u' '), QStringLiteral("0/ｱ/X/1/0 1/ 8/X/1/0 1/10/X/1/0 1/9/X/1/0 1/a/X/0/0 1/a/X/1/9 "
                                               "1/a/X/1/10 1/a/Y/1/0 1/A/Z/1/0 1/Ｂ/W/1/0 1/B/X/1/0 1/B/x2/1/0 "
                                               "1/ｱ/X/1/0 1/ア/ｘ1/1/0"));
    // The order the database itself sorts the lines in.
    QStringList sorted;
    for (auto rs = db_->query(QStringLiteral("SELECT 拾い区分, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１ FROM 細目 WHERE 内外 = '0' "
                                             "ORDER BY 拾い区分, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２"));
         !rs->eof(); rs->moveNext())
        sorted << QStringLiteral("%1/%2/%3/%4/%5")
                      .arg(rs->value(0).toInt())
                      .arg(rs->text(1), rs->text(2))
                      .arg(rs->value(3).toInt())
                      .arg(rs->value(4).toInt());
    EXPECT_EQ(lines, sorted);
    // The line of two rows is one group holding both.
    const int two = Saimoku_Find(1, 1, QStringLiteral("2"), QStringLiteral("a"), QStringLiteral("X"), 1, 9, 0);
    EXPECT_EQ(two, Saimoku_Find(1, 1, QStringLiteral("0"), QStringLiteral("a"), QStringLiteral("X"), 1, 9, 0));
    EXPECT_EQ(SaimokuAry().group(two).at(1, 2).naigai, QStringLiteral("2"));
}

TEST_P(CachesTest, LinesTheCollationFindsEqualAreEachFoundByTheirOwnCodes)
{
    // One line of the collation (case and width alike, trailing blanks
    // ignored) written with other texts in other classes and slots, stored
    // in an order of neither the key nor the line: each row is found by its
    // own codes, the codes of another of them find nothing unless they are
    // its own but for the blanks around the part code.
    addClass(12);
    struct Row {
        int cls;
        const char* naigai;
        const char* bui;
        const char* siage;
        const char* saimoku;
    } stored[] = {
        {12, "1", "ab", "X", "    1"}, {11, "1", "AB", "x", "    2"}, {11, "0", "ab", "X", "    3"},
        {12, "0", "aB", "Ｘ", "    4"}, {11, "2", "ab ", "X", "    5"}, {12, "2", "Ab", "X ", "    6"},
        {11, "3", "ab", "X", "    7"},
    };
    for (const Row& r : stored)
        addDetail(1, r.cls, r.naigai, r.bui, r.siage, 1, 0, 0, r.saimoku);
    addDetail(1, 11, "0", "ac", "X", 1, 0, 0, "    8"); // the next line
    Saimoku_Load(*db_);
    for (const Row& r : stored) {
        SCOPED_TRACE(r.saimoku);
        const QString naigai = QString::fromUtf8(r.naigai);
        const int g = Saimoku_Find(1, r.cls, naigai, QString::fromUtf8(r.bui), QString::fromUtf8(r.siage), 1, 0, 0);
        ASSERT_GE(g, 1);
        EXPECT_EQ(SaimokuAry().group(g).at(r.cls, naigai.toInt()).saimoku, QString::fromUtf8(r.saimoku));
        for (const Row& other : stored)
            if (qstrcmp(other.bui, r.bui) != 0 || qstrcmp(other.siage, r.siage) != 0) {
                EXPECT_EQ(Saimoku_Find(1, r.cls, naigai, QString::fromUtf8(other.bui).trimmed(),
                                       QString::fromUtf8(other.siage), 1, 0, 0) >= 1,
                          QString::fromUtf8(other.bui).trimmed() == QString::fromUtf8(r.bui).trimmed() &&
                              qstrcmp(other.siage, r.siage) == 0)
                    << other.saimoku;
            }
    }
    const int next = Saimoku_Find(1, 11, QStringLiteral("0"), QStringLiteral("ac"), QStringLiteral("X"), 1, 0, 0);
    ASSERT_GE(next, 1);
    EXPECT_EQ(SaimokuAry().group(next).at(11, 0).saimoku, QStringLiteral("    8"));
}

TEST_P(CachesTest, AutomaticFormulasFoundExactly)
{
    EXPECT_EQ(JidoEnzan_Find(u"0", u"1"), -1);
    db_->execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (0, 1, '(A+B)*2')"));
    JidoEnzan_Load(*db_);
    ASSERT_EQ(JidoEnzanAry().count(), 1); // a single row is taken
    EXPECT_EQ(JidoEnzan_Find(u"0", u"1"), 0);
    EXPECT_EQ(JidoEnzan_Find(u" 0", u"1"), -1);
    EXPECT_EQ(JidoEnzan_Find(u"0", u"1 "), -1);
    EXPECT_EQ(JidoEnzanAry().formula(u" ", u"1"), QStringLiteral("(A+B)*2")); // a blank type reads as "0"

    db_->execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (1, 1, 'A*B'), (0, 0, 'S')"));
    JidoEnzan_Load(*db_);
    ASSERT_EQ(JidoEnzanAry().count(), 3);
    EXPECT_EQ(JidoEnzanAry().at(0).code, QStringLiteral("0")); // in the order type, code
    EXPECT_EQ(JidoEnzanAry().formula(u"1", u"1"), QStringLiteral("A*B"));
    EXPECT_EQ(JidoEnzanAry().formula(u"2", u"1"), QString());
    JidoEnzan_Clear();
    EXPECT_EQ(JidoEnzan_Find(u"1", u"1"), -1);
}

TEV_DB_TEST_SUITE(CachesTest);

} // namespace caches_test
