// Fitting terms of room formulas: the quantity by part group and shape, the
// formula text beside it, the choice of the fitting by inside/outside, the
// dimension selectors, and the calculation's cache answering as its reads.
#include "app/schema/fittings_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/takeoff_tables.h"
#include "fittings/calc/tategu_module.h"
#include "fittings/terms/tategu_jyoho.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace terms_tategu_test {

using namespace tategu_jyoho;
using platform::Value;
using platform::db::Connection;

namespace {

// Floor 1-9, ceiling 40-49 (and 20, also a skirting code), skirting 20-29,
// cornice 30-39, wall 50-59.
BuiRange ranges(int setting = 0)
{
    // The wall range sits in the second slot and the cornice range in the third, so a lookup that
    // tried the first slot alone would miss them. Slots not set here stay 0 to 0 and therefore
    // hold part 0.
    BuiRange r;
    auto set = [&](BuiRange::Part p, int n, int s, int e) {
        r.range[p][n][0] = s;
        r.range[p][n][1] = e;
    };
    set(BuiRange::Floor, 0, 1, 9);
    set(BuiRange::Ceiling, 0, 40, 49);
    set(BuiRange::Ceiling, 1, 20, 20);
    set(BuiRange::Skirting, 0, 20, 29);
    set(BuiRange::Cornice, 2, 30, 39);
    set(BuiRange::Wall, 1, 50, 59);
    r.setting = setting;
    return r;
}

// Sizes are given in metres here, while the tables of the fixture below store millimetres as text:
// 0.9 corresponds to a stored 900.
FittingSizes sizes(const char16_t* shape, double W, double H, double A, double B, bool skirting)
{
    FittingSizes f;
    f.shape = QString::fromUtf16(shape);
    f.W = W;
    f.H = H;
    f.A = A;
    f.B = B;
    f.skirting = skirting;
    return f;
}

} // namespace

TEST(FittingTermQuantity, ByPartGroupAndShape)
{
    // Each case fixes both the number and the formula text for the same input, so the two
    // functions have to choose the same branch. As an example, a blank shape on a wall with
    // skirting gives 0.9*(2.1-0.06) = 1.836.
    struct Case {
        const char16_t* shape;
        bool skirting;
        int part;
        bool unitMode;
        // With 1 the wall formula leaves out its last skirting part, and with 0 it takes it off as
        // well. For the sizes below that part is 0.3*0.06 = 0.018.
        int setting;
        double value;
        const char16_t* text;
    };
    // W 0.9, H 2.1, A 0.3, B 0.5, K 60 mm.
    const Case cases[] = {
        {u"", true, 55, false, 0, 0.9 * (2.1 - 0.06), u"0.9*(2.1-(60/ 1000))"},
        {u"", true, 5, false, 0, 0.9 * 2.1, u"0.9*2.1"},
        {u"", false, 55, false, 0, 0.9 * 2.1, u"0.9*2.1"},
        {u"", true, 25, false, 0, 0.9, u"0.9"},
        {u"", true, 20, false, 0, 0.9 * 2.1, u"0.9*2.1"},   // ceiling before skirting
        {u"", true, 35, false, 0, 0.9, u"0.9"},             // cornice
        {u"", true, 0, false, 0, 0, u"0"},
        {u"", true, 70, false, 0, 0, u"0"},                 // in no range
        {u"2", true, 55, false, 0, 0.9 * (2.1 - 0.06) - 0.3 * 0.5, u"0.9*(2.1-(60/1000))-0.3*0.5"},
        {u"8", false, 5, false, 0, 0.9 * 2.1 - 0.3 * 0.5, u"0.9*2.1-0.3*0.5"},
        {u"1", true, 25, false, 0, 0.9 - 0.3, u"0.9-0.3"},
        {u"4", true, 55, false, 1, 0.9 * 2.1 - 0.3 * 0.5 - (0.9 - 0.3) * 0.06, u"0.9*2.1-0.3*0.5-((0.9-0.3)*(60/1000))"},
        {u"5", true, 55, false, 0, 0.9 * 2.1 - 0.3 * 0.5 - (0.9 - 0.3) * 0.06 - 0.3 * 0.06,
         u"0.9*2.1-0.3*0.5-((0.9-0.3)*(60/1000))-(0.3*(60/1000))"},
        {u"9", false, 5, false, 0, 0.9 * (2.1 - 0.5) + 0.3 * 0.5, u"0.9*(2.1-0.5)+0.3*0.5"},
        {u"9", true, 55, false, 0, 0.9 * (2.1 - 0.5) + 0.3 * (0.5 - 0.06), u"0.9*(2.1-0.5)+0.3*(0.5-(60/1000))"},
        {u"9", true, 25, false, 0, 0.3, u"0.3"},
        {u"10", true, 55, false, 1, (0.9 - 0.3) * 2.1 + 0.3 * 0.5 - (0.9 - 0.3) * 0.06,
         u"(0.9-0.3)*2.1+0.3*0.5-(0.9-0.3)*(60/1000)"},
        {u"12", true, 55, false, 0, (0.9 - 0.3) * 2.1 + 0.3 * 0.5 - (0.9 - 0.3) * 0.06 - 0.3 * 0.06,
         u"(0.9-0.3)*2.1+0.3*0.5-(0.9-0.3)*(60/1000)-(0.3*(60/1000))"},
        {u"12", true, 25, false, 0, 0.6, u"0.9-0.3"},
        {u"11", true, 55, false, 0, 0.9 * (2.1 - 0.5) + 0.3 * 0.5 - 0.9 * 0.06, u"0.9*(2.1-0.5)+0.3*0.5-(0.9*(60/1000))"},
        {u"11", true, 25, false, 0, 0.9, u"0.9"},
        {u"13", true, 55, false, 0, 0.9 * 0.9 * 3.14, u"0.9^2*3.14"},
        {u"13", true, 0, false, 0, 0, u"0"},                // the unset skirting ranges 0 to 0 hold 0
        {u"13", true, 70, false, 0, 0.9 * 0.9 * 3.14, u"0.9^2*3.14"},
        {u"13", true, 20, false, 0, 0, u"0"},               // a skirting code, though also ceiling
        {u"14", true, 55, false, 0, 0, u""},
        {u"9", true, 1, true, 0, 0.3, u"0.3"},              // unit mode: unit 1
        {u"9", true, 3, true, 0, 0, u"0"},
        {u"", true, 2, true, 0, 0.9 * (2.1 - 0.06), u"0.9*(2.1-(60/ 1000))"},
        {u"13", true, 1, true, 0, 0, u"0"},
        {u"13", true, 0, true, 0, 0.9 * 0.9 * 3.14, u"0.9^2*3.14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("shape %1 part %2 unit %3").arg(QString::fromUtf16(c.shape)).arg(c.part).arg(c.unitMode).toStdString());
        // The skirting flag belongs to the fitting and the height of 60 to the room. A wall
        // quantity is reduced when the flag is set; a floor quantity keeps the full height.
        const FittingSizes f = sizes(c.shape, 0.9, 2.1, 0.3, 0.5, c.skirting);
        EXPECT_DOUBLE_EQ(ZogenCal_Bui(c.part, c.unitMode, f, 60, ranges(c.setting)), c.value);
        // The text is compared character by character, spaces included: a blank shape writes "(60/
        // 1000)" where the other shapes write "(60/1000)".
        EXPECT_EQ(ZogenShiki_Bui(c.part, c.unitMode, f, 60, ranges(c.setting)), QString::fromUtf16(c.text));
    }
    // With no ranges set every range is 0 to 0, a skirting range among them:
    // part 0 of a circle gives 0.
    EXPECT_EQ(ZogenCal_Bui(0, false, sizes(u"13", 1, 1, 0, 0, false), 0, BuiRange{}), 0);
    // With every skirting and cornice range set, part 0 of a circle counts.
    BuiRange all = ranges();
    // Move all six skirting and cornice slots to 20, 21 and 22, so that none is left at 0 to 0 to
    // catch part 0. The circle then gives 1*1*3.14.
    for (int n = 0; n < 3; ++n)
        for (BuiRange::Part p : {BuiRange::Skirting, BuiRange::Cornice})
            all.range[p][n][0] = all.range[p][n][1] = 20 + n;
    EXPECT_DOUBLE_EQ(ZogenCal_Bui(0, false, sizes(u"13", 1, 1, 0, 0, false), 0, all), 3.14);
    EXPECT_EQ(ZogenShiki_Bui(0, false, sizes(u"13", 1, 1, 0, 0, false), 0, all), QStringLiteral("1^2*3.14"));
}

TEST(FittingTermQuantity, NumbersFromText)
{
    EXPECT_EQ(StoredNumber(Value(u"   900")), 900);
    EXPECT_EQ(StoredNumber(Value(u"9 0")), 900);
    EXPECT_EQ(StoredNumber(Value(u"")), 0);
    EXPECT_EQ(StoredNumber(Value::null()), 0);
    // Reading stops at the first character that cannot belong to the number and keeps what came
    // before it.
    EXPECT_EQ(StoredNumber(Value(u"12a")), 12);
    EXPECT_EQ(WholeNumber(u" 55"), 55);
    EXPECT_EQ(WholeNumber(u"ab"), 0);
    // Blanks inside the number are skipped and the fraction is dropped: " 1 2.9x" reads as 12.9
    // and gives 12.
    EXPECT_EQ(WholeNumber(u" 1 2.9x"), 12);
    // The fraction is cut towards zero, so -3.5 gives -3 and not -4.
    EXPECT_EQ(WholeNumber(u"- 3.5"), -3);
    EXPECT_EQ(WholeNumber(u"+.5"), 0);
    // A second decimal point ends the number: 7.1 is read and cut to 7.
    EXPECT_EQ(WholeNumber(u"7.1.2"), 7);
    EXPECT_EQ(WholeNumber(u"-"), 0);
    EXPECT_EQ(StoredNumber(Value(u"-0.25x")), -0.25);
    EXPECT_EQ(NumberText(0.9), QStringLiteral("0.9"));
    EXPECT_EQ(NumberText(60), QStringLiteral("60"));
    // Small numbers are written out in plain decimals, never as 5e-05, because this text becomes
    // part of a formula.
    EXPECT_EQ(NumberText(0.00005), QStringLiteral("0.00005"));
}

namespace {

// Fixture with a small stored project and scripted messages. Tests may change or drop tables
// freely, since each works on its own copy of the database.
class FittingTerms : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project's rooms, fittings and ranges every test begins with,
        // their tables made one by one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("fitting-terms"), [this] {
                db = newDatabase();
                // The three table lists are joined so that the tables needed can be looked up by
                // name in one place.
                std::vector<schema::TableDef> all = schema::takeoffTables();
                for (auto& t : schema::fittingsTables())
                    all.push_back(t);
                for (auto& t : schema::projectOptionTables())
                    all.push_back(t);
                for (const char16_t* t : {u"O_仕上拾Ｄ１", u"O_仕上拾D1TYPE", u"O_建具拾１", u"O_建具拾1TYPE", u"O_建具拾C1", u"オプションＶ２"})
                    db->createTable(*testsupport::find(all, QString::fromUtf16(t)));
                // The option row has 31 columns: the wall setting, then start and end for 5 parts
                // with 3 slots each. Names and values are appended in step, so their order has to
                // stay the same.
                QStringList cols{QStringLiteral("建具計算式設定")};
                platform::db::Params vals{Value(u"0")};
                const BuiRange r = ranges();
                // p indexes both this list and r.range, so the names must stand in the order of
                // BuiRange::Part. Otherwise a range would be stored under another part's columns.
                const char16_t* parts[5] = {u"床", u"巾木", u"壁", u"廻縁", u"天井"};
                const char16_t* nums[3] = {u"１", u"２", u"３"};
                for (int p = 0; p < 5; ++p)
                    for (int n = 0; n < 3; ++n)
                        for (int e = 0; e < 2; ++e) {
                            cols << QStringLiteral("建具部位") + QString::fromUtf16(parts[p]) + QString::fromUtf16(nums[n]) +
                                        (e ? QStringLiteral("Ｅ") : QStringLiteral("Ｓ"));
                            // Ranges are stored as three-digit text, so 5 becomes "005", the same
                            // form as the part codes used in the tests.
                            vals.push_back(Value(QStringLiteral("%1").arg(r.range[p][n][e], 3, 10, QLatin1Char('0'))));
                        }
                QString q = QStringLiteral("INSERT INTO オプションＶ２ (") + cols.join(u',') + QStringLiteral(") VALUES (") +
                            QStringList(cols.size(), QStringLiteral("?")).join(u',') + u')';
                db->execute(q, vals);
                // Rooms: key 1 / 連番 11 skirting 60, key 2 / 連番 12 skirting 100; type room key 3 / 連番 13 skirting 80.
                room(u"O_仕上拾Ｄ１", 1, 11, u"   60");
                room(u"O_仕上拾Ｄ１", 2, 12, u"  100");
                room(u"O_仕上拾D1TYPE", 3, 13, u"   80");
                // Fittings: AW1 interior and exterior, D1 shared and interior, SD circle type, aw1 nowhere.
                fit(u"O_建具拾１", 1, 1, u"AW1", u"0", u"", u"   900", u"  2100", u"", u"", u"1");
                // The exterior AW1 has the skirting flag off, so on a wall it loses its 300 x 200
                // part but no skirting strip.
                fit(u"O_建具拾１", 2, 1, u"AW1", u"1", u"2", u"  1800", u"  1200", u"   300", u"   200", u"0");
                // The interior D1 has shape 9, which gives A alone in a skirting part; the shared
                // D1 in the next row gives W - A. The two results, 0.4 and 0.6, tell which row was
                // chosen.
                fit(u"O_建具拾１", 3, 1, u"D1", u"0", u"9", u"   800", u"  2000", u"   400", u"   600", u" ");
                fit(u"O_建具拾１", 4, 1, u"D1", u" ", u"1", u"   700", u"  2000", u"   100", u"   100", u"1");
                // A circle is computed from its width alone, so the height of 0 does not matter:
                // 1.0*1.0*3.14 = 3.14.
                fit(u"O_建具拾1TYPE", 5, 1, u"SD", u"0", u"13", u"  1000", u"     0", u"", u"", u"0");
                // The apostrophe checks that a symbol reaches the database as a value and does not
                // break the statement.
                fit(u"O_建具拾１", 6, 1, u"X'1", u"1", u"", u"   500", u"   500", u"", u"", u"0");
                // Close the connection once the project is stored; the test opens its own below.
                db.reset();
            }))
            return;
        // Reached only when setUpMadeOnce returned true. Otherwise SetUp has already returned, and
        // db and messages stay null.
        db = connect();
        messages = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages);
    }
    void TearDown() override
    {
        // Take the scripted messages out first, then close the connection, and leave the base
        // class for last, so that no connection of this test is open when it clears up.
        platform::Messages::install(nullptr);
        db.reset();
        DbTest::TearDown();
    }
    void room(const char16_t* table, int key, int seq, const char16_t* skirting)
    {
        // The table name has to be joined into the statement because SQL cannot bind a name as a
        // parameter; the values are bound.
        db->execute(QStringLiteral("INSERT INTO ") + QString::fromUtf16(table) + QStringLiteral(" (キー１, 連番, 巾木) VALUES (?, ?, ?)"),
                    {Value(key), Value(seq), Value(skirting)});
    }
    // A body row, and its width and height rows of the flat table.
    void fit(const char16_t* table, int key, int /*floor*/, const char16_t* sym, const char16_t* naigai, const char16_t* shape,
             const char16_t* W, const char16_t* H, const char16_t* A, const char16_t* B, const char16_t* skirting)
    {
        db->execute(QStringLiteral("INSERT INTO ") + QString::fromUtf16(table) +
                        QStringLiteral(" (キー１, 建具記号, 内外, 建具形状, 本体巾, 本体高さ, 本体増減巾, 本体増減高さ, 巾木指示) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {Value(key), Value(sym), Value(naigai), Value(shape), Value(W), Value(H), Value(A), Value(B), Value(skirting)});
        // The flat table holds both kinds of fittings together, told apart by this number: 1 for
        // the type table, 0 for the ordinary one.
        const int type = QString::fromUtf16(table).contains(QLatin1String("TYPE")) ? 1 : 0;
        const QString flat = QStringLiteral("INSERT INTO O_建具拾C1 (タイプ区分, 連番, 枝番, 建具記号, 内外, 建具形状, 巾木指示, 建具, 増減分) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // 枝番 1 carries the width and A together with the symbol, kind, shape and flag. 枝番 2
        // carries the height and B and leaves the rest blank, so a fitting is complete only when
        // both rows of one 連番 are joined.
        db->execute(flat, {Value(type), Value(key), Value(1), Value(sym), Value(naigai), Value(shape), Value(skirting), Value(W), Value(A)});
        db->execute(flat, {Value(type), Value(key), Value(2), Value(u""), Value(u""), Value(u""), Value(u""), Value(H), Value(B)});
    }
    // Asks in screen mode, where key is the room's キー１ and not its 連番. The dimension flag is
    // copied out only when the caller passes a pointer for it.
    double screen(double key, const char16_t* term, const char16_t* part, const TermEnv& env, bool* flag = nullptr)
    {
        bool f = false;
        const double v =
            Calc_TateguZogen(*db, key, QString::fromUtf16(term), QString::fromUtf16(part), ReadMode::Screen, 1, env, f);
        if (flag)
            *flag = f;
        return v;
    }

    std::unique_ptr<Connection> db;
    // Kept here as well as installed, so that a test can read the calls made.
    std::shared_ptr<platform::ScriptedMessages> messages;
};

TermEnv env(const char16_t* naigai)
{
    TermEnv e;
    e.heyaNaigai = QString::fromUtf16(naigai);
    return e;
}

} // namespace

TEST_P(FittingTerms, ChoiceOfTheFittingAndSelectors)
{
    // Interior takes the interior AW1 (900 x 2100, blank shape, skirting on);
    // exterior the exterior one (1800 x 1200 - 300 x 200).
    EXPECT_DOUBLE_EQ(screen(1, u"AW1", u"055", env(u"0")), 0.9 * (2.1 - 0.06));
    // Part 005 is a floor, so the 60 mm of skirting are not taken off, although the fitting's flag
    // is on.
    EXPECT_DOUBLE_EQ(screen(1, u"AW1", u"005", env(u"0")), 0.9 * 2.1);
    EXPECT_DOUBLE_EQ(screen(1, u"AW1", u"025", env(u"0")), 0.9);
    // Shape 2 without skirting: 2.16 - 0.06 = 2.1.
    EXPECT_DOUBLE_EQ(screen(1, u"AW1", u"055", env(u"1")), 1.8 * 1.2 - 0.3 * 0.2);
    // Misc: the shared D1 when there is one, else the interior AW1.
    EXPECT_DOUBLE_EQ(screen(1, u"D1", u"025", env(u" ")), 0.7 - 0.1);
    // The interior D1 is chosen before the shared one and gives its A, 400 mm.
    EXPECT_DOUBLE_EQ(screen(1, u"D1", u"025", env(u"0")), 0.4);
    EXPECT_DOUBLE_EQ(screen(1, u"AW1", u"025", env(u" ")), 0.9);
    // Exact symbols; a term ending in ":" is the bare symbol.
    EXPECT_EQ(screen(1, u"aw1", u"055", env(u"0")), 0);
    EXPECT_DOUBLE_EQ(screen(1, u"AW1:", u"055", env(u"0")), 0.9 * (2.1 - 0.06));
    // X'1 is stored as exterior only, yet an interior room finds it: a fitting of the other kind
    // is used when no better match exists. The area is 0.5*0.5 = 0.25.
    EXPECT_DOUBLE_EQ(screen(1, u"X'1", u"005", env(u"0")), 0.25);
    // Selectors: dimensions in metres, marked as dimensions; another letter 0.
    bool flag = false;
    EXPECT_DOUBLE_EQ(screen(1, u"AW1:W", u"055", env(u"1"), &flag), 1.8);
    EXPECT_TRUE(flag);
    EXPECT_DOUBLE_EQ(screen(1, u"AW1:w", u"055", env(u"1")), 0.3);
    EXPECT_DOUBLE_EQ(screen(1, u"AW1:h", u"055", env(u"1")), 0.2);
    EXPECT_DOUBLE_EQ(screen(1, u"AW1:H", u"055", env(u"0")), 2.1);
    EXPECT_EQ(screen(1, u"AW1:X", u"055", env(u"0"), &flag), 0);
    EXPECT_TRUE(flag);
    // The selector alone marks the term as a dimension, even when no fitting has the symbol.
    EXPECT_EQ(screen(1, u"NONE:W", u"055", env(u"0"), &flag), 0);
    EXPECT_TRUE(flag);
    // The type take-off's bodies are found too; the circle ignores the part group.
    EXPECT_DOUBLE_EQ(screen(1, u"SD", u"070", env(u"0")), 3.14);
    // The text variant.
    bool f2 = false;
    EXPECT_EQ(Get_TateguZogenShiki(*db, 1, u"AW1", u"055", ReadMode::Screen, 1, env(u"0"), f2),
              QStringLiteral("0.9*(2.1-(60/ 1000))"));
    EXPECT_EQ(Get_TateguZogenShiki(*db, 1, u"AW1:W", u"055", ReadMode::Screen, 1, env(u"0"), f2),
              QStringLiteral("0.9"));
    // An unknown symbol gives an empty text, where the value function gives 0.
    EXPECT_EQ(Get_TateguZogenShiki(*db, 1, u"ZZ", u"055", ReadMode::Screen, 1, env(u"0"), f2), QString());
    // Another mode: nothing.
    EXPECT_EQ(Calc_TateguZogen(*db, 1, u"AW1", u"055", ReadMode::Nothing, 1, env(u"0"), f2), 0);
}

TEST_P(FittingTerms, RoomNotStoredAndOptions)
{
    // A room not stored takes the open screen's skirting height; closed, nothing.
    TermEnv e = env(u"0");
    bool flag = false;
    // Without a stored room or an open screen the lookup ends before the selector is looked at:
    // the result is 0 and the term is not marked as a dimension.
    EXPECT_EQ(screen(99, u"AW1:W", u"055", e, &flag), 0);
    EXPECT_FALSE(flag);
    e.openScreenSkirting = 100;
    EXPECT_DOUBLE_EQ(screen(99, u"AW1", u"055", e), 0.9 * (2.1 - 0.1));
    // Key 0 is treated like any other key with no stored room.
    EXPECT_DOUBLE_EQ(screen(0, u"AW1", u"055", e), 0.9 * (2.1 - 0.1));
    // The wall setting: only a first digit 1 selects the short form.
    const double longForm = 0.7 * 2.0 - 0.1 * 0.1 - (0.7 - 0.1) * 0.06 - 0.1 * 0.06;
    // The short form omits 0.1*0.06 = 0.006, so it gives 1.354 where the long form gives 1.348.
    const double shortForm = 0.7 * 2.0 - 0.1 * 0.1 - (0.7 - 0.1) * 0.06;
    struct Case {
        const char16_t* setting;
        double value;
    };
    // The full-width digit does not count as 1, and text after the first digit is ignored. An
    // empty setting gives the long form.
    for (const Case& c : {Case{u"1abc", shortForm}, Case{u"１", longForm}, Case{u"", longForm}, Case{u"2", longForm}}) {
        // The change takes effect on the next call with no reload, because this path reads the
        // options from the database.
        db->execute(QStringLiteral("UPDATE オプションＶ２ SET 建具計算式設定 = ?"), {Value(c.setting)});
        EXPECT_DOUBLE_EQ(screen(1, u"D1", u"055", env(u" ")), c.value) << QString::fromUtf16(c.setting).toStdString();
    }
    // Unit mode: the unit code chooses the column.
    TermEnv u = env(u"0");
    // With this set the part argument is read as a unit code and not as a part: "1" gives A of
    // shape 9, 0.4, and "3" gives 0.
    u.siageListKbn = 1;
    EXPECT_DOUBLE_EQ(screen(1, u"D1", u"1", u), 0.4);
    EXPECT_EQ(screen(1, u"D1", u"3", u), 0);
}

TEST_P(FittingTerms, CalculationCacheAnswersAsItsReads)
{
    TermCache cache;
    cache.load(*db);
    // The same cache with the flat rows' part given from the rows the
    // calculation's fittings step reads.
    TermCache given;
    // The rows come with a description of their columns, so both have to be taken from the same
    // module. Rooms are not part of these rows and are loaded separately.
    given.loadFlatRows(Tategu_Module::ReadFlatRows(*db), Tategu_Module::FlatTermColumns());
    given.loadRooms(*db);
    ASSERT_TRUE(given.flatRowsLoaded());
    // The flag tells that rows were handed in; a cache filled by load leaves it false.
    EXPECT_FALSE(cache.flatRowsLoaded());
    // The terms cover plain symbols, two selectors, a type fitting, an apostrophe, a symbol in the
    // wrong case and an unknown one.
    const char16_t* terms[] = {u"AW1", u"AW1:W", u"AW1:h", u"D1", u"SD", u"X'1", u"aw1", u"NONE:H"};
    const char16_t* parts[] = {u"000", u"025", u"055"};
    const char16_t* cats[] = {u"0", u"1", u" "};
    // Counts the combinations so that an emptied list cannot let the test pass unnoticed. The
    // lists give 4*2*3*8*3 = 576.
    int compared = 0;
    // Keys 0 and 99 name no room, 12 is an ordinary room and 13 a type room. Crossed with both
    // kinds, they also ask for a room in the table that does not hold it.
    for (double key : {0.0, 12.0, 13.0, 99.0})
        for (int kind : {1, 2})
            for (const char16_t* cat : cats)
                for (const char16_t* term : terms)
                    for (const char16_t* part : parts) {
                        const TermEnv e = env(cat);
                        bool f1 = false, f2 = false;
                        const double direct =
                            Calc_TateguZogen(*db, key, QString::fromUtf16(term), QString::fromUtf16(part),
                                             ReadMode::Calculation, kind, e, f1);
                        // The text is asked for with kind 1 only. This call receives f1 as well,
                        // so for kind 1 the flag compared below is the one left after it.
                        const QString text = kind == 1 ? Get_TateguZogenShiki(*db, key, QString::fromUtf16(term),
                                                                              QString::fromUtf16(part),
                                                                              ReadMode::Calculation, kind, e, f1)
                                                       : QString();
                        const TermResult cached = Lookup(cache, key, QString::fromUtf16(term), QString::fromUtf16(part), kind, e);
                        f2 = cached.dimension;
                        const TermResult fromRows = Lookup(given, key, QString::fromUtf16(term), QString::fromUtf16(part), kind, e);
                        // Both caches must agree on value, text and flag before either is held
                        // against the database.
                        ASSERT_EQ(fromRows.value, cached.value);
                        ASSERT_EQ(fromRows.text, cached.text);
                        ASSERT_EQ(fromRows.dimension, cached.dimension);
                        // Compared exactly and not within a tolerance, so the cached path has to
                        // do the same arithmetic as the direct one.
                        ASSERT_EQ(direct, cached.value) << key << " " << kind << " " << QString::fromUtf16(term).toStdString();
                        if (kind == 1) {
                            ASSERT_EQ(text, cached.text);
                        }
                        ASSERT_EQ(f1, f2);
                        ++compared;
                    }
    EXPECT_GT(compared, 0);
    // Calculation mode finds rooms by 連番 and both kinds of fittings; the
    // screen, by キー１, reads the same values from the bodies.
    bool f = false;
    // Key 11 in calculation mode and key 1 in screen mode are the same stored room, by 連番 and by
    // キー１. Equal results show that the flat rows and the body rows describe the same fittings.
    for (const char16_t* term : terms)
        for (const char16_t* part : parts)
            for (const char16_t* cat : cats) {
                const TermEnv e = env(cat);
                EXPECT_DOUBLE_EQ(Calc_TateguZogen(*db, 11, QString::fromUtf16(term), QString::fromUtf16(part),
                                                  ReadMode::Calculation, 1, e, f),
                                 Calc_TateguZogen(*db, 1, QString::fromUtf16(term), QString::fromUtf16(part),
                                                  ReadMode::Screen, 1, e, f))
                    << QString::fromUtf16(term).toStdString() << " " << QString::fromUtf16(part).toStdString();
            }
    // The type room 13 has skirting 80.
    EXPECT_DOUBLE_EQ(cache.roomSkirting(13, 2).value_or(-1), 80);
    // The kind selects the room table. A room missing there gives no value, which callers can tell
    // apart from a skirting height of 0.
    EXPECT_FALSE(cache.roomSkirting(13, 1).has_value());
}

TEST_P(FittingTerms, EngineLookupThroughTheCache)
{
    TermCache cache;
    cache.load(*db);
    const TermEnv e = env(u"0");
    // The cache and e are declared first, so they outlive the object that is built on them.
    EngineTerms terms(cache, e);
    D9_Cal::Resolver::FittingQuery q;
    // The engine's room key is the 連番, as in calculation mode.
    q.roomKey = 11;
    q.symbol = u"AW1:W";
    q.partOrUnit = u"055";
    D9_Cal::Resolver::FittingValue v;
    ASSERT_TRUE(terms.fitting(q, v));
    EXPECT_DOUBLE_EQ(v.value, 0.9);
    EXPECT_TRUE(v.dimensionSuffix);
    q.symbol = u"AW1";
    ASSERT_TRUE(terms.fitting(q, v));
    EXPECT_DOUBLE_EQ(v.value, 0.9 * (2.1 - 0.06));
    // v is used for both lookups, so the second one has to clear the flag that the first one set.
    EXPECT_FALSE(v.dimensionSuffix);
}

// The engine hands the lookup the room's inside/outside kind: among fittings
// of one symbol the room's own kind comes first, shared ones next.
TEST_P(FittingTerms, EnginePassesTheRoomsInsideOutsideKind)
{
    TermCache cache;
    cache.load(*db);
    // The kind here stays interior for all cases. A result of 1.8 for an exterior room therefore
    // shows that the kind passed with the query is used and not this one.
    const TermEnv e = env(u"0");
    EngineTerms terms(cache, e);
    // Forwards the engine's fitting query unchanged, so what arrives is exactly what the engine
    // filled in.
    class Resolver : public D9_Cal::Resolver {
    public:
        explicit Resolver(EngineTerms& t) : terms(t) {}
        bool fitting(const FittingQuery& q, FittingValue& out) override { return terms.fitting(q, out); }
        EngineTerms& terms;
    } resolver(terms);
    // D1 has no exterior row, so an exterior room takes the shared 0.7 rather than the interior
    // 0.8. AW1 has no shared row, so the blank kind takes the interior 0.9.
    const struct {
        const char16_t* naigai;
        const char16_t* formula;
        double value;
    } cases[] = {{u"0", u"AW1:W", 0.9}, {u"1", u"AW1:W", 1.8}, {u" ", u"AW1:W", 0.9},
                 {u"0", u"D1:W", 0.8},  {u"1", u"D1:W", 0.7},  {u" ", u"D1:W", 0.7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.formula).toStdString() + "/" + QString::fromUtf16(c.naigai).toStdString());
        D9_Cal::Context ctx;
        ctx.resolver = &resolver;
        ctx.Cal_DblMode = 1;
        ctx.D9_HeyaKey1 = 11;
        ctx.Gyo_BuiCode = QStringLiteral("055");
        ctx.Tategu_Naigai = QString::fromUtf16(c.naigai);
        const auto r = D9_Cal::SikiCal_Dbl(ctx, QString::fromUtf16(c.formula), u" ", 1, {});
        ASSERT_TRUE(r.ok());
        EXPECT_DOUBLE_EQ(r.value, c.value);
    }
}

TEST_P(FittingTerms, MissingFittingTableIsReported)
{
    // Dropped before the cache is loaded, so that load meets the missing table when it opens it.
    db->dropTable(QStringLiteral("O_建具拾C1"));
    TermCache cache;
    EXPECT_THROW(cache.load(*db), platform::Error);
    // The number of calls is asserted first because the checks below index into the list.
    ASSERT_EQ(messages->calls().size(), 2u);
    EXPECT_EQ(messages->calls()[0].text, QStringLiteral("テーブルを開くことができません。"));
    EXPECT_EQ(messages->calls()[0].title, QStringLiteral("建具情報"));
}

TEV_DB_TEST_SUITE(FittingTerms);

namespace {

// One fitting SM of 0.4 x 1 (blank shape) and one DW of 0.9 x 1, every part a floor part.
class SmallFittings : public TermData {
public:
    // Part 005 falls in the floor range, so a fitting is worth its plain area: SM 0.4 and DW 0.9,
    // one on each side of the 0.5 limit.
    BuiRange options() override
    {
        BuiRange r;
        r.range[BuiRange::Floor][0][0] = 1;
        r.range[BuiRange::Floor][0][1] = 99;
        return r;
    }
    std::optional<double> roomSkirting(double, int) override { return 0.0; }
    // A symbol without a fitting counts as 0 in the formula, so NONE+1 gives 1 and is no error.
    std::optional<FittingSizes> fitting(QStringView s, QStringView) override
    {
        if (s == u"SM")
            return sizes(u"", 0.4, 1, 0, 0, false);
        if (s == u"DW")
            return sizes(u"", 0.9, 1, 0, 0, false);
        return std::nullopt;
    }
};

// Connects the engine to the fitting terms. It holds a reference, so the EngineTerms object has to
// live as long as the resolver is used.
class TermResolver : public D9_Cal::Resolver {
public:
    explicit TermResolver(EngineTerms& t) : terms(t) {}
    bool fitting(const FittingQuery& q, FittingValue& out) override { return terms.fitting(q, out); }
    EngineTerms& terms;
};

} // namespace

// Through the formula engine: a fitting quantity of 0.5 or less counts as 0
// while 建具開口指示 is 0; a dimension never does.
TEST(FittingTermQuantity, HalfRuleThroughTheEngine)
{
    struct Case {
        const char16_t* formula;
        int kaiko;
        double value;
    };
    // The limit applies to the term before any factor: 2*SM gives 0 with setting 0, although 2*0.4
    // = 0.8 is above 0.5. SM:W is also 0.4 but a dimension, so SM:W*10 keeps its 4.
    const Case cases[] = {
        {u"10-SM", 0, 10},  {u"10-SM", 1, 9.6}, {u"10-DW", 0, 9.1}, {u"SM:W*10", 0, 4},
        {u"2*SM", 0, 0},    {u"2*SM", 1, 0.8},  {u"NONE+1", 0, 1},
    };
    SmallFittings data;
    TermEnv env;
    EngineTerms terms(data, env);
    TermResolver resolver(terms);
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.formula).toStdString());
        // The same cases run through both calculations of the engine, in double and in currency,
        // which have to apply the rule alike.
        for (int dbl : {0, 1}) {
            D9_Cal::Context ctx;
            ctx.resolver = &resolver;
            ctx.Opt_TateguKaiko = std::uint8_t(c.kaiko);
            ctx.Gyo_BuiCode = QStringLiteral("005");
            ctx.D9_HeyaKey1 = 1;
            ctx.Cal_DblMode = std::uint8_t(dbl);
            if (dbl) {
                const auto r = D9_Cal::SikiCal_Dbl(ctx, QString::fromUtf16(c.formula), u" ", 1, {});
                ASSERT_TRUE(r.ok());
                // A double result such as 10 - 0.4 may differ from 9.6 in its last bits, so a
                // tolerance is used. The currency result is compared exactly.
                EXPECT_NEAR(r.value, c.value, 1e-9);
            } else {
                const auto r = D9_Cal::SikiCal_Cur(ctx, QString::fromUtf16(c.formula), u" ", 1, {});
                ASSERT_TRUE(r.ok());
                EXPECT_EQ(r.value, platform::Currency::fromDouble(c.value));
            }
        }
    }
}

} // namespace terms_tategu_test
