// Batch evaluation of stored rooms through the production resolver: the
// rooms, shape rows, memory formulas, shot outlines, pillars, flat fitting
// rows and automatic formulas of a small project, each line evaluated in both
// numeric modes against hand-worked values.
#include "app/caches.h"
#include "app/schema/fittings_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/takeoff_tables.h"
#include "calc/batch/batch_resolver.h"
#include "fittings/terms/tategu_jyoho.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace batch_resolver_test {

using D9_Cal::Context;
using D9_Cal::Currency;
using platform::Value;

namespace {

class BatchResolverTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db = newDatabase();
        std::vector<schema::TableDef> all = schema::takeoffTables();
        for (const auto* more : {&fittingTables, &optionTables, &masterTables})
            all.insert(all.end(), more->begin(), more->end());
        for (const char16_t* t : {u"O_仕上拾Ｄ１", u"O_仕上拾D1TYPE", u"O_部屋形状", u"O_部屋形状TYPE", u"ﾒﾓﾘ式物件",
                                  u"O_ショット座標", u"O_柱型", u"O_柱型TYPE", u"O_建具拾C1", u"自動演算式", u"オプションＶ２"})
            db->createTable(*testsupport::find(all, QString::fromUtf16(t)));
        // Floor parts 1 to 9, wall parts 50 to 59.
        db->execute(QStringLiteral("INSERT INTO オプションＶ２ (建具部位床１Ｓ, 建具部位床１Ｅ, 建具部位壁１Ｓ, 建具部位壁１Ｅ, 建具計算式設定) "
                                   "VALUES ('001', '009', '050', '059', '0')"));
        // An interior room (key 1, 連番 11, skirting 60 mm, shot outline 7), an
        // exterior room (key 2, 連番 12, skirting 100 mm, no outline) and a
        // room of the type take-off (key 3).
        room(u"O_仕上拾Ｄ１", 1, 11, u"01", u"  400", u"  300", u"  250", u"   60", 7);
        room(u"O_仕上拾Ｄ１", 2, 12, u"GG", u"  500", u"  200", u"  300", u"  100", 0);
        room(u"O_仕上拾D1TYPE", 3, 13, u"02", u"  100", u"  100", u"  200", u"   50", 0);
        db->execute(QStringLiteral("INSERT INTO O_部屋形状 (部屋形状キー１, A, B, C, D) VALUES (1, 4, 3, 4, 3), (2, 9, 9, 9, 9)"));
        db->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計) VALUES "
                                   "(0, 1, 1, 'H', 'G+aa*2', 0), (0, 1, 2, 'G', 'A*B', 0)"));
        db->execute(QStringLiteral("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号, 長さ) VALUES "
                                   "(7, 1, 'aa', 4.5), (7, 2, 'ab', 3.25)"));
        // A pillar named like a shot side loses to the outline.
        db->execute(QStringLiteral("INSERT INTO O_柱型 (柱型キー１, 枝番, 記号, 周長) VALUES (1, 1, 'ma', 0.8), (1, 2, 'aa', 9.9), "
                                   "(2, 1, 'ma', 1.6), (3, 1, 'mb', 7)"));
        db->execute(QStringLiteral("INSERT INTO O_柱型TYPE (柱型キー１, 枝番, 記号, 周長) VALUES (3, 1, 'ma', 2.4)"));
        // AW1 for interior and exterior rooms, D1 shared; widths and heights in mm.
        fit(1, u"AW1", u"0", u"1", u"1800", u"1200");
        fit(2, u"AW1", u"1", u"1", u"1500", u"1000");
        fit(3, u"D1", u" ", u"1", u"800", u"2000");
        db->execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (1, 1, 'A*B'), (1, 2, '(A+B)*2*E'), (0, 1, 'S')"));

        autos.load(*db);
        fittings.load(*db);
        resolver = std::make_unique<calcporland::BatchResolver>(*db, fittings, autos, calcporland::BatchOptions{});
        resolver->load();
    }
    void TearDown() override
    {
        resolver.reset();
        db.reset();
        DbTest::TearDown();
    }
    void room(const char16_t* table, int key, int seq, const char16_t* floor, const char16_t* a, const char16_t* b,
              const char16_t* e, const char16_t* f, int shot)
    {
        db->execute(QStringLiteral("INSERT INTO ") + QString::fromUtf16(table) +
                        QStringLiteral(" (キー１, 連番, 階ｺｰﾄﾞ1, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, 床面積, ショットコード) "
                                       "VALUES (?, ?, ?, '1', ?, ?, ?, ?, 12, ?)"),
                    {Value(key), Value(seq), Value(floor), Value(a), Value(b), Value(e), Value(f), Value(shot)});
    }
    // The width row (with the symbol) and the height row of a fitting.
    void fit(int seq, const char16_t* sym, const char16_t* naigai, const char16_t* skirting, const char16_t* w,
             const char16_t* h)
    {
        const QString ins = QStringLiteral("INSERT INTO O_建具拾C1 (タイプ区分, 連番, 枝番, 建具記号, 内外, 建具形状, 巾木指示, 建具, 増減分) "
                                           "VALUES (0, ?, ?, ?, ?, '', ?, ?, '0')");
        db->execute(ins, {Value(seq), Value(1), Value(sym), Value(naigai), Value(skirting), Value(w)});
        db->execute(ins, {Value(seq), Value(2), Value(u""), Value(u""), Value(u""), Value(h)});
    }

    struct Line {
        const char16_t* formula;
        const char16_t* autoCode;
        const char16_t* part;
        const char* value; // hand-worked, the same in both modes
    };
    // Evaluates the lines of a room in order, in double mode and again in
    // fixed-point mode, as the batch does.
    void expectRoom(double key, int kind, const std::vector<Line>& lines)
    {
        for (int mode = 0; mode < 2; ++mode) {
            Context ctx;
            D9_Cal::MemorySiki siki;
            ASSERT_TRUE(resolver->loadRoom(ctx, siki, key, kind));
            for (const Line& l : lines) {
                SCOPED_TRACE(QString::fromUtf16(l.formula).toStdString() + (mode ? " fixed" : " double"));
                ctx.Gyo_BuiCode = QString::fromUtf16(l.part);
                Currency expected;
                ASSERT_TRUE(Currency::parse(QString::fromLatin1(l.value), expected));
                if (mode == 0) {
                    const auto r = D9_Cal::SikiCal_Dbl(ctx, QString::fromUtf16(l.formula), QString::fromUtf16(l.autoCode), kind, {});
                    ASSERT_TRUE(r.ok());
                    EXPECT_DOUBLE_EQ(r.value, expected.toDouble());
                } else {
                    const auto r = D9_Cal::SikiCal_Cur(ctx, QString::fromUtf16(l.formula), QString::fromUtf16(l.autoCode), kind, {});
                    ASSERT_TRUE(r.ok());
                    EXPECT_EQ(r.value, expected);
                }
            }
        }
    }

    std::vector<schema::TableDef> fittingTables = schema::fittingsTables();
    std::vector<schema::TableDef> optionTables = schema::projectOptionTables();
    std::vector<schema::TableDef> masterTables = schema::projectMasterTables();
    std::unique_ptr<platform::db::Connection> db;
    mdlChgSQL::JidoEnzanCache autos;
    tategu_jyoho::TermCache fittings;
    std::unique_ptr<calcporland::BatchResolver> resolver;
};

} // namespace

TEST_P(BatchResolverTest, InteriorRoomLinesWithFittingsAutomaticFormulasShotsAndPillars)
{
    expectRoom(1, 1, {
        {u"A*B+E*F", u" ", u"001", "12.15"},      // 4 * 3 + 2.5 * 0.06
        {u"AW1+D1", u" ", u"055", "3.604"},       // wall, skirting 60: 1.8*(1.2-0.06) + 0.8*(2-0.06)
        {u"D1", u" ", u"001", "1.6"},             // floor: 0.8*2
        {u"D1:W*2+AW1:h", u" ", u"055", "1.6"},   // dimensions in metres
        {u"XY9", u" ", u"055", "0"},              // a symbol no fitting carries
        {u"aa+ab", u" ", u"055", "7.75"},         // the shot outline's sides
        {u"ma+mb", u" ", u"055", "0.8"},          // the room's own pillar; another room's reads 0
        {u"G+H", u" ", u"055", "33"},             // memory: G = 12, H = G + aa*2 = 21
        {u"a*b+c+t", u" ", u"055", "16"},         // shape sides, t beyond the shape
        {u"2=1AB", u"2", u"055", "2"},            // AB = 2 + (4+3)*2*2.5
        {u"AB/2", u" ", u"055", "18.5"},
        {u"3=3CD", u"1", u"055", "3"},            // CD = A*B of shape type 1
        {u"CD", u" ", u"055", "12"},
    });
}

TEST_P(BatchResolverTest, ExteriorAndTypeRoomsTakeTheirOwnRows)
{
    // Exterior: the exterior AW1 with skirting 100 mm, no shape sides, the
    // pillar of its own key, no shot outline.
    expectRoom(2, 1, {
        {u"AW1", u" ", u"055", "1.35"},           // 1.5*(1-0.1)
        {u"a+b+aa", u" ", u"055", "0"},
        {u"ma*A", u" ", u"055", "8"},             // 1.6 * 5
    });
    // The type take-off reads its own rooms and pillars.
    expectRoom(3, 2, {
        {u"ma+mb+A", u" ", u"055", "3.4"},
    });
}

TEST_P(BatchResolverTest, RoomCategoryAndMissingRooms)
{
    Context ctx;
    D9_Cal::MemorySiki siki;
    ASSERT_TRUE(resolver->loadRoom(ctx, siki, 2, 1));
    EXPECT_EQ(ctx.Tategu_Naigai, QStringLiteral("1"));
    EXPECT_EQ(ctx.resolver, resolver.get());
    ASSERT_TRUE(resolver->loadRoom(ctx, siki, 1, 1));
    EXPECT_EQ(ctx.Tategu_Naigai, QStringLiteral("0"));
    EXPECT_EQ(ctx.Memory_Kei[0][0], Currency::fromDouble(12));
    EXPECT_FALSE(resolver->loadRoom(ctx, siki, 99, 1));
    EXPECT_EQ(ctx.Memory_Kei[0][0], Currency{}); // the previous room's memory values do not stay
    EXPECT_FALSE(resolver->loadRoom(ctx, siki, 1.5, 1));
    // A room the run does not know has no outline, pillars or fittings.
    double v = -1;
    EXPECT_TRUE(resolver->shotSideOrPillar(99, 1, u"aa", v));
    EXPECT_EQ(v, 0);
    D9_Cal::Resolver::FittingQuery q;
    q.roomKey = 99;
    q.symbol = u"AW1";
    q.partOrUnit = u"055";
    D9_Cal::Resolver::FittingValue out;
    EXPECT_TRUE(resolver->fitting(q, out));
    EXPECT_EQ(out.value, 0);
}

TEV_DB_TEST_SUITE(BatchResolverTest);

} // namespace batch_resolver_test
