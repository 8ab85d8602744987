// Per-area quantities, their ratios and the roof slope coefficient.
#include "takeoff/roomcalc/siryo.h"

#include "app/schema/master_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/summary_tables.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "takeoff/roomcalc/grid_layout.h"

#include <gtest/gtest.h>

namespace roomcalc_siryo_test {

using namespace D9_Cal;
using platform::Currency;
namespace col = finishlist::layout::ss;

namespace {

// Checks the path from item totals to per-area figures. A part code is matched against number
// ranges to pick the kinds a total is added to, a grid run sums the flagged items this way, and
// the sums are then divided by room areas and marked red where needed. Separate tests cover the
// roof slope coefficient and its decimals setting. The database tests show which fallback applies
// when ranges or settings are absent or unusable, and when automatic formulas are copied from
// another database.
Currency cur(double d) { return Currency::fromDouble(d); }

TEST(RoomcalcSiryo, ItemTotalsGoToTheKindsOfTheirPartCode)
{
    struct Case { const char* what; std::array<const char*, 20> ranges; bool defaults; const char* bui; double total;
                  std::array<double, 5> expect; };
    // Two entries make one range. The first five ranges belong to the five kinds in order, and the
    // next five are second ranges for the same kinds; a pair of blanks means there is none.
    const std::array<const char*, 20> second = {"010", "019", "020", "029", "050", "059", "040", "049", "030", "039",
                                                "070", "079", "015", "015", "",    "",    "",    "",    "075", "079"};
    // Code 015 lies in the first floor range and also in the second skirting range, but only floor
    // gets the total. Code 076 lies in no first range, so both second ranges that hold it, floor
    // and wall, receive the full 2.
    const Case cases[] = {
        {"default floor, rounded half up", {}, true, "015", 12.345, {12.35, 0, 0, 0, 0}},
        {"default skirting", {}, true, "020", 3, {0, 3, 0, 0, 0}},
        {"blank-led part code", {}, true, " 20", 3, {0, 3, 0, 0, 0}},
        {"outside every range", {}, true, "060", 3, {0, 0, 0, 0, 0}},
        {"not a number", {}, true, "0A1", 3, {0, 0, 0, 0, 0}},
        {"blank", {}, true, "   ", 3, {0, 0, 0, 0, 0}},
        {"first range wins over second", second, false, "015", 2, {2, 0, 0, 0, 0}},
        {"second ranges may both take it", second, false, "076", 2, {2, 0, 0, 0, 2}},
        {"second range with one blank end", second, false, "085", 2, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        finishlist::SiryoRange r = finishlist::SiryoRange::defaults();
        if (!c.defaults)
            for (int i = 0; i < 20; ++i) r.entry[i] = QString::fromLatin1(c.ranges[i]);
        std::array<Currency, 5> s{};
        // Adds to the array it is given, so the sums have to start at zero for each case.
        Siryo_Add(r, QString::fromLatin1(c.bui), c.total, s);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(s[k], cur(c.expect[k])) << c.what << " kind " << k;
    }
}

TEST(RoomcalcSiryo, GridSumsDocumentFlaggedItemsAndSkipsErrors)
{
    platform::GridModel ss(col::ColumnCount, 20);
    // Only the first line of an item carries the codes. The lines below belong to it until the
    // next head, so the floor item covers rows 1 to 3.
    auto head = [&](int r, const char* bui, const char* siage) {
        ss.setText(col::BuiCode, r, QString::fromLatin1(bui));
        ss.setText(col::SiageCode, r, QString::fromLatin1(siage));
    };
    // Floor item over two lines, flag on its second line.
    head(1, "015", "0000000001");
    ss.setText(col::Siryo, 2, QStringLiteral("1"));
    ss.setText(col::Kei, 2, QStringLiteral("1.004"));
    ss.setText(col::Kei, 3, QStringLiteral("1.004"));
    // A total that is not a number must contribute nothing and must not stop the items after it.
    head(4, "020", "0000000002");           // skirting, flagged, "エラー" total
    ss.setText(col::Siryo, 4, QStringLiteral("1"));
    ss.setText(col::Kei, 4, QStringLiteral("エラー"));
    head(5, "030", "0000000003");           // wall without the flag
    ss.setText(col::Kei, 5, QStringLiteral("7"));
    head(6, "040", "0000000004");           // ceiling, flagged
    ss.setText(col::Siryo, 6, QStringLiteral("1"));
    ss.setText(col::Kei, 6, QStringLiteral("4.5"));

    // The flag chooses when to round. Without it the lines are added first, 1.004 + 1.004 = 2.008,
    // giving 2.01; with it each line is rounded to 1.00 before adding, giving 2.00.
    const auto plain = Siryo_SuryoCal(ss, finishlist::SiryoRange::defaults(), false);
    EXPECT_EQ(plain[SiryoYuka], cur(2.01));
    EXPECT_EQ(plain[SiryoHabaki], Currency{});
    EXPECT_EQ(plain[SiryoKabe], Currency{});
    EXPECT_EQ(plain[SiryoTenjo], cur(4.5));
    const auto rounded = Siryo_SuryoCal(ss, finishlist::SiryoRange::defaults(), true);
    EXPECT_EQ(rounded[SiryoYuka], cur(2.00));
    EXPECT_EQ(Siryo_Texts(rounded)[SiryoTenjo], QStringLiteral("4.50"));
}

TEST(RoomcalcSiryo, RatiosAndTheirRedMark)
{
    // Order is floor, skirting, cornice, ceiling, wall. The three texts are floor area, perimeter
    // and wall area, so floor gives 25 / 20 = 1.25, ceiling 10 / 20 = 0.50 and wall 50 / 40 =
    // 1.25. The sixth ratio divides the wall quantity by the floor area, 50 / 20 = 2.50.
    std::array<Currency, 5> q{cur(25), cur(3), cur(0), cur(10), cur(50)};
    const SiryoAtari a = Disp_SiryoAtari(q, u"20", u"0", u"40");
    EXPECT_EQ(a.text[0], QStringLiteral("1.25"));
    EXPECT_TRUE(a.red[0]);
    EXPECT_EQ(a.text[1], QString());  // zero perimeter
    EXPECT_EQ(a.text[2], QString());
    EXPECT_EQ(a.text[3], QStringLiteral("0.50"));
    EXPECT_FALSE(a.red[3]);
    EXPECT_EQ(a.text[4], QStringLiteral("1.25"));
    EXPECT_TRUE(a.red[4]);
    EXPECT_EQ(a.text[5], QStringLiteral("2.50"));
    EXPECT_FALSE(a.red[5]);             // wall / floor area is never red
    // A blank area is treated like a zero one: no ratio is shown.
    EXPECT_EQ(Disp_SiryoAtari(q, u"", u"x", u"1").text[0], QString());
}

TEST(RoomcalcSiryo, SlopeCoefficient)
{
    struct Case { double e, f; int keta; double expect; const char* text; };
    // The coefficient is the slope length over its base: for 10 and 4, 10.770 / 10 = 1.077, which
    // two decimals turn into 1.08. When either side is zero the result is 0 and the caller's text
    // is left as it was.
    const Case cases[] = {{10, 4, 2, 1.08, "1.08"}, {10, 4, 3, 1.077, "1.077"}, {10, 5, 2, 1.12, "1.12"},
                          {0, 4, 2, 0, "unchanged"}, {10, 0, 3, 0, "unchanged"}, {4, 3, 2, 1.25, "1.25"}};
    for (const Case& c : cases) {
        QString text = QStringLiteral("unchanged");
        EXPECT_EQ(Get_KobaiKeisu(cur(c.e), cur(c.f), c.keta, &text), cur(c.expect)) << c.e << "/" << c.f;
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}

class RoomcalcSiryoDb : public testsupport::DbTest {};

// The returned reference points into the vector passed in, so that vector must outlive its use. A
// missing table throws, which ends the test with a message instead of following a null pointer.
const platform::db::TableDef& tableNamed(const std::vector<platform::db::TableDef>& tables, const char16_t* name)
{
    const auto* t = testsupport::find(tables, QString::fromUtf16(name));
    if (!t)
        throw std::runtime_error("table missing");
    return *t;
}

TEST_P(RoomcalcSiryoDb, RangesFromTheProjectTable)
{
    auto db = newDatabase();
    const auto summary = schema::summaryProjectTables();
    db->createTable(tableNamed(summary, u"資料数量設定"));
    QStringList notices;
    // An existing table without a row gives the default ranges plus one notice.
    const finishlist::SiryoRange none = finishlist::Read_SiryoSuryoSet(*db, [&](const QString& s) { notices << s; });
    EXPECT_EQ(none.entry, finishlist::SiryoRange::defaults().entry);
    EXPECT_EQ(notices, QStringList{QStringLiteral("資料数量設定　ﾚｺｰﾄﾞなし")});

    db->execute(QStringLiteral("INSERT INTO 資料数量設定 (ID, 床１, 床２, 巾木１, 巾木２, 廻縁１, 廻縁２, 天井１, 天井２, "
                               "壁１, 壁２, 床３, 床４) VALUES (1, '11', '12', '21', '22', '51', '52', '41', '42', "
                               "'31', '32', '070', '079')"));
    notices.clear();
    const finishlist::SiryoRange r = finishlist::Read_SiryoSuryoSet(*db, [&](const QString& s) { notices << s; });
    EXPECT_TRUE(notices.isEmpty());
    // Short codes are padded with leading blanks to three characters, the same blank-led form that
    // part codes may have.
    EXPECT_EQ(r.entry[0], QStringLiteral(" 11"));
    EXPECT_EQ(r.entry[9], QStringLiteral(" 32"));
    EXPECT_EQ(r.entry[10], QStringLiteral("070"));
    EXPECT_EQ(r.entry[12], QString());     // Null second range
    std::array<Currency, 5> s{};
    // 076 falls only in the second floor range 070 to 079, so this shows that the ranges read from
    // the table take effect.
    Siryo_Add(r, u"076", 1, s);
    EXPECT_EQ(s[SiryoYuka], cur(1));

    // A Null in a first range discards the whole row and returns the defaults, while the Null
    // second ranges above merely stayed empty.
    db->execute(QStringLiteral("UPDATE 資料数量設定 SET 壁２ = NULL"));
    EXPECT_EQ(finishlist::Read_SiryoSuryoSet(*db).entry, finishlist::SiryoRange::defaults().entry);
}

TEST_P(RoomcalcSiryoDb, SlopeDecimalsOption)
{
    auto db = newDatabase();
    // Two decimals are the fallback for a missing table, a table without rows and a stored value
    // such as 4. Of the values tried here, only 3 is taken over.
    EXPECT_EQ(Read_KobaiKeta(*db), 2);   // no table at all
    db->createTable(tableNamed(schema::projectOptionTables(), u"オプションＶ４"));
    EXPECT_EQ(Read_KobaiKeta(*db), 2);
    db->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_屋根勾配小数桁) VALUES (1, 3)"));
    EXPECT_EQ(Read_KobaiKeta(*db), 3);
    db->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_屋根勾配小数桁 = 4"));
    EXPECT_EQ(Read_KobaiKeta(*db), 2);
}

TEV_DB_TEST_SUITE(RoomcalcSiryoDb);

} // namespace

namespace {

TEST_P(RoomcalcSiryoDb, AutomaticFormulasCopiedIntoAnEmptyProject)
{
    // Kept in a local because the table reference below points into it and is used for both
    // databases.
    const auto masters = schema::projectMasterTables();
    const auto& table = tableNamed(masters, u"自動演算式");
    // A second database acts as the source. The copy is told only its name, taken from its
    // settings, and has to reach it from the project connection.
    auto basic = newDatabase(QStringLiteral("basic"));
    basic->createTable(table);
    basic->execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (0, 1, 'S'), (0, 2, 'L*E')"));
    auto db = newDatabase();
    db->createTable(table);
    QStringList errors;
    auto onError = [&](const QString& e) { errors << e; };
    Init_JidoEnzanSiki(*db, basic->settings().database, onError);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u' ').toStdString();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM 自動演算式")).toInt(), 2);
    // A filled table is left alone.
    basic->execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (1, 1, 'S')"));
    Init_JidoEnzanSiki(*db, basic->settings().database, onError);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM 自動演算式")).toInt(), 2);
    // A basic-information database that cannot be reached: a message, nothing changed.
    db->execute(QStringLiteral("DELETE FROM 自動演算式"));
    Init_JidoEnzanSiki(*db, QStringLiteral("no_such_database"), onError);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM 自動演算式")).toInt(), 0);
}

} // namespace

} // namespace roomcalc_siryo_test
