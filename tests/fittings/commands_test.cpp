// The shell's fitting commands without their windows: the use test and the
// replacement of a fitting symbol in formulas (a table of formulas), and on
// both backends the batch deletion of surroundings, the symbol lists, the
// search under its conditions and the replacement that writes all of its
// lines or none.
#include "app/schema/databases.h"
#include "fittings/commands/surroundings_delete.h"
#include "fittings/commands/symbol_replace.h"
#include "fittings/imports/opening_import.h"
#include "fittings/imports/workbook_import.h"
#include "fittings/store/kind.h"
#include "app/schema/builder.h"
#include "support/dbtest.h"
#include "support/run_rows.h"

#include <array>
#include <gtest/gtest.h>

namespace fittings_commands_test {

using namespace fittings::commands;
using platform::Value;
using platform::db::Connection;
using testsupport::lines;

namespace {

TEST(SymbolUseTest, ListsAndReplacesExactlyTheUsesOfTheSymbol)
{
    struct Case {
        const char16_t* formula;
        bool used;
        const char16_t* replaced; // AW1 -> AWD10
    };
    const Case cases[] = {
        {u"AW1+AW12", true, u"AWD10+AW12"},
        {u"(A+B)*2*E-AW1*2", true, u"(A+B)*2*E-AWD10*2"},
        {u"AW1:W*2", true, u"AWD10:W*2"},
        {u"2*AW1:h", true, u"2*AWD10:h"},
        {u"AW1+AW1+AW1", true, u"AWD10+AWD10+AWD10"},
        {u"AW1   ", true, u"AWD10"},
        {u"AW1:L", false, u"AWD10:L"},
        {u"AW1+AW1:L", true, u"AWD10+AWD10:L"},
        {u"aw1+1", false, u"aw1+1"},
        {u"ＡＷ1", false, u"ＡＷ1"},
        {u"AW12-BAW1", false, u"AW12-BAW1"},
        {u"AW1.5", false, u"AW1.5"},
    };
    for (const Case& c : cases) {
        const QString f = QString::fromUtf16(c.formula);
        EXPECT_EQ(UsesSymbol(f, u"AW1", false), c.used) << f.toStdString();
        EXPECT_EQ(ReplaceSymbol(f, u"AW1", QStringLiteral("AWD10 "), false), QString::fromUtf16(c.replaced))
            << f.toStdString();
    }
    // X ends a symbol unless fitting symbols may hold it.
    EXPECT_FALSE(UsesSymbol(u"AW1X2", u"AW1", false));
    EXPECT_TRUE(UsesSymbol(u"2XAW1", u"AW1", false));
    EXPECT_FALSE(UsesSymbol(u"2XAW1", u"AW1", true));
}

TEST(SymbolUseTest, RefusesMissingAndShortSymbols)
{
    EXPECT_EQ(OldSymbolRefusal(QStringLiteral("   ")), QStringLiteral("建具記号が未入力です。"));
    EXPECT_EQ(OldSymbolRefusal(QStringLiteral("AW ")), QStringLiteral("２桁以下の建具記号は置換できません。"));
    EXPECT_EQ(OldSymbolRefusal(QStringLiteral("AW1")), QString());
    EXPECT_EQ(NewSymbolRefusal(QString()), QStringLiteral("建具記号が未入力です。"));
    EXPECT_EQ(NewSymbolRefusal(QStringLiteral("A")), QString());
}

class CommandsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db_ = newDatabase(QStringLiteral("Q80_建具コマンド"));
        schema::createDatabase(*db_, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_建具コマンド")));
    }
    QStringList rows(const QString& sql) { return testsupport::valueRows(*db_, sql, true); }

    // A fitting of each take-off: a body with its own spec line (キー２ 0),
    // two surroundings with spec lines and detail rows.
    void fittings()
    {
        for (const char* suffix : {"", "TYPE"}) {
            const bool type = *suffix != 0;
            const QString body = type ? QStringLiteral("O_建具拾1TYPE") : QStringLiteral("O_建具拾１");
            const QString items = type ? QStringLiteral("O_建具拾2TYPE") : QStringLiteral("O_建具拾２");
            const QString specs = type ? QStringLiteral("O_建具拾3TYPE") : QStringLiteral("O_建具拾３");
            db_->execute(QStringLiteral("INSERT INTO %1 (キー１, 建具記号) VALUES (1, ?)").arg(body),
                         {Value(type ? QStringLiteral("TW1") : QStringLiteral("AW1"))});
            for (int k2 = 1; k2 <= 2; ++k2)
                db_->execute(QStringLiteral("INSERT INTO %1 (キー１, キー２) VALUES (1, ?)").arg(items), {k2});
            for (int k2 = 0; k2 <= 2; ++k2)
                db_->execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, 規格名称２) VALUES (1, ?, 'x')").arg(specs), {k2});
            // An array of the kinds (a list chosen by ?: would outlive the
            // values it points at).
            const std::array<int, 2> kinds = type ? std::array<int, 2>{6, 7} : std::array<int, 2>{2, 3};
            for (int kind : kinds)
                db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, "
                                            "科目, 集計, 細目, 細目枝番, 更新) VALUES (?, 0, '0', '   ', ' ', 0, 1, ?, '010', "
                                            "'01', 'A', 1, 0)"),
                             {kind, kind % 2 ? 1 : 0});
        }
    }
    std::string counts()
    {
        QStringList out;
        for (const char* t : {"O_建具拾１", "O_建具拾２", "O_建具拾３", "O_建具拾1TYPE", "O_建具拾2TYPE", "O_建具拾3TYPE"})
            out << QString::fromUtf8(t) + u' '
                       + db_->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(t))).toDisplayText();
        out += rows(QStringLiteral("SELECT 拾い区分, キー２ FROM 細目 ORDER BY 拾い区分"));
        return lines(out);
    }

    // A room of the take-off (type: the type take-off) with formula lines.
    void room(bool type, long long key, const QString& floor, int finishClass, const QStringList& formulas)
    {
        db_->execute(QStringLiteral("INSERT INTO %1 (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, 仕上区分ｺｰﾄﾞ, ＳＥＱＮＯ) "
                                    "VALUES ('D1', ?, ?, ?, ?, ?, '会議室', ?, ?)")
                         .arg(type ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１")),
                     {key, key, key, floor, QString::number(key).rightJustified(4), finishClass, key * 100});
        for (int i = 0; i < formulas.size(); ++i)
            db_->execute(QStringLiteral("INSERT INTO %1 (区分, 連番Ｄ１, キー１, キー２, キー３, 増減式, ＳＥＱＮＯ) "
                                        "VALUES ('D9', ?, ?, 1, ?, ?, ?)")
                             .arg(type ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９")),
                         {key, key, i + 1, formulas[i], key * 100 + i + 1});
    }
    static std::string listed(const std::vector<SymbolUse>& uses)
    {
        QStringList out;
        for (const SymbolUse& u : uses)
            out << QStringList{u.type ? kKindTypeWise : kKindFloorWise, u.floor, u.roomNo, u.formula,
                               QString::number(u.key1), QString::number(u.key3), QString::number(u.seq)}
                       .join(u'|');
        return lines(out);
    }
    std::string formulas()
    {
        QStringList out = rows(QStringLiteral("SELECT キー１, キー３, 増減式 FROM O_仕上拾Ｄ９ ORDER BY キー１, キー３"));
        out += rows(QStringLiteral("SELECT キー１, キー３, 増減式 FROM O_仕上拾D9TYPE ORDER BY キー１, キー３"));
        return lines(out);
    }

    std::unique_ptr<Connection> db_;
};

TEST_P(CommandsTest, DeletionEmptiesOnlyTheChosenSurroundings)
{
    fittings();
    const std::string before = counts();
    DeleteSurroundings(*db_, {});
    EXPECT_EQ(counts(), before);
    // The type kind alone: the floor-wise surroundings stay; the bodies and
    // their own spec lines and detail rows stay on both.
    DeleteSurroundings(*db_, {false, true});
    EXPECT_EQ(counts(), "O_建具拾１ 1\nO_建具拾２ 2\nO_建具拾３ 3\nO_建具拾1TYPE 1\nO_建具拾2TYPE 0\nO_建具拾3TYPE 1\n"
                        "2|0\n3|1\n6|0");
    DeleteSurroundings(*db_, {true, false});
    EXPECT_EQ(counts(), "O_建具拾１ 1\nO_建具拾２ 0\nO_建具拾３ 1\nO_建具拾1TYPE 1\nO_建具拾2TYPE 0\nO_建具拾3TYPE 1\n"
                        "2|0\n6|0");
}

TEST_P(CommandsTest, SearchListsTheUsesAndReplacementWritesThemAllOrNone)
{
    // Symbols that differ in case are two symbols; one kept in both
    // take-offs is listed twice.
    for (const auto& [key, symbol] : {std::pair{1, "AW1"}, {2, "aw1"}, {3, "AW1"}, {4, "SD2"}})
        db_->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, 建具記号) VALUES (?, ?)"), {key, symbol});
    db_->execute(QStringLiteral("INSERT INTO O_建具拾1TYPE (キー１, 建具記号) VALUES (1, 'AW1')"));
    EXPECT_EQ(SymbolList(*db_).join(u','), QStringLiteral("AW1,AW1,SD2,aw1"));

    room(false, 1, QStringLiteral(" 1"), 0,
         {QStringLiteral("AW1+AW12"), QStringLiteral("(A+B)*2*E-AW1*2"), QStringLiteral("AW1:L"), QStringLiteral("aw1+1"),
          QStringLiteral("AW1:W*2")});
    room(false, 2, QStringLiteral("GG"), 3, {QStringLiteral("AW1+AW1+AW1"), QStringLiteral("ＡＷ1")});
    room(true, 7, QStringLiteral(" 2"), 0, {QStringLiteral("D'2-AW1")});

    ReplaceConditions q;
    q.symbol = QStringLiteral("AW1");
    std::vector<SymbolUse> all = FindSymbolUses(*db_, q, false);
    EXPECT_EQ(listed(all), "階別| 1|1|AW1+AW12|1|1|101\n階別| 1|1|(A+B)*2*E-AW1*2|1|2|102\n階別| 1|1|AW1:W*2|1|5|105\n"
                           "階別|GG|2|AW1+AW1+AW1|2|1|201\nﾀｲﾌﾟ別| 2|7|D'2-AW1|7|1|701");
    // The narrowing: 外部 keeps the GG room and a floor does not narrow it;
    // ﾀｲﾌﾟ別 keeps the type lines alone; a class keeps its rooms.
    q.category = finishlist::Exterior;
    q.kind = finishlist::FloorKind;
    q.floorItem = QStringLiteral("1階");
    EXPECT_EQ(listed(FindSymbolUses(*db_, q, false)), "階別|GG|2|AW1+AW1+AW1|2|1|201");
    q.category = finishlist::AnyCategory;
    EXPECT_EQ(FindSymbolUses(*db_, q, false).size(), 3u);
    q.kind = finishlist::TypeKind;
    EXPECT_EQ(listed(FindSymbolUses(*db_, q, false)), "ﾀｲﾌﾟ別| 2|7|D'2-AW1|7|1|701");
    q = {};
    q.symbol = QStringLiteral("AW1");
    q.finishClass = 3;
    EXPECT_EQ(FindSymbolUses(*db_, q, false).size(), 1u);
    // A symbol with an apostrophe is a bound value.
    q = {};
    q.symbol = QStringLiteral("D'2");
    EXPECT_EQ(FindSymbolUses(*db_, q, false).size(), 1u);

    // A line whose new formula exceeds the column fails the whole batch.
    const QString longest = QStringLiteral("AW1+") + QString(1020, u'1');
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = ? WHERE キー１ = 2 AND キー３ = 2"), {longest});
    const std::string withLongest = formulas();
    std::vector<SymbolUse> failing{all[0], all[3]};
    failing[1].key3 = 2;
    failing[1].formula = longest;
    EXPECT_THROW(ReplaceSymbolUses(*db_, failing, QStringLiteral("AW1"), QStringLiteral("AWD10"), false), platform::Error);
    EXPECT_EQ(formulas(), withLongest);
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = 'ＡＷ1' WHERE キー１ = 2 AND キー３ = 2"));
    const std::string before = formulas();

    // A line changed since the search is left alone.
    std::vector<SymbolUse> stale{all[1]};
    stale[0].formula = QStringLiteral("AW1-AW1");
    EXPECT_EQ(ReplaceSymbolUses(*db_, stale, QStringLiteral("AW1"), QStringLiteral("AWD10"), false), 0);
    EXPECT_EQ(formulas(), before);

    // The ticked lines change exactly at the listed uses; the others stay.
    const std::vector<SymbolUse> ticked{all[0], all[2], all[3], all[4]};
    EXPECT_EQ(ReplaceSymbolUses(*db_, ticked, QStringLiteral("AW1"), QStringLiteral("AWD10 "), false), 4);
    EXPECT_EQ(formulas(), "1|1|AWD10+AW12\n1|2|(A+B)*2*E-AW1*2\n1|3|AW1:L\n1|4|aw1+1\n1|5|AWD10:W*2\n"
                          "2|1|AWD10+AWD10+AWD10\n2|2|ＡＷ1\n7|1|D'2-AWD10");
    q = {};
    q.symbol = QStringLiteral("AW1");
    EXPECT_EQ(listed(FindSymbolUses(*db_, q, false)), "階別| 1|1|(A+B)*2*E-AW1*2|1|2|102");
    EXPECT_TRUE(ChkD1Find(*db_, 2, 1));
    EXPECT_FALSE(ChkD1Find(*db_, 2, 2));
    EXPECT_TRUE(ChkD1Find(*db_, 7, 2));

    // Lines the take-off saved before any calculation numbered them have no
    // SEQNO, and a room may have no class: listed with SEQNO 0.
    room(false, 9, QStringLiteral(" 1"), 0, {QStringLiteral("KV9*2")});
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET ＳＥＱＮＯ = NULL WHERE キー１ = 9"));
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 仕上区分ｺｰﾄﾞ = NULL WHERE キー１ = 9"));
    q.symbol = QStringLiteral("KV9");
    EXPECT_EQ(listed(FindSymbolUses(*db_, q, false)), "階別| 1|9|KV9*2|9|1|0");
}

// The openings of a structural project: keys after the largest stored,
// areas by the editor's formulas, codec forms; the cost item of 科目設定; a
// failing row writes nothing; the structural project is unchanged.
TEST_P(CommandsTest, OpeningsBecomeBodiesAfterTheLargestKeys)
{
    std::unique_ptr<Connection> kd = newDatabase(QStringLiteral("K80_現場"));
    schema::Table list(u"建具開口リスト");
    list.integer(u"キー").varchar(u"記号", 20).varchar(u"寸法Ｗ", 10).varchar(u"寸法Ｈ", 10).varchar(u"寸法Ａ", 10).varchar(u"寸法Ｂ", 10)
        .varchar(u"建具形状", 4);
    kd->createTable(list.def());
    const auto opening = [&](int key, const char* symbol, const char* w, const char* h, const char* a, const char* b,
                             const char* shape) {
        kd->execute(QStringLiteral("INSERT INTO 建具開口リスト (キー, 記号, 寸法Ｗ, 寸法Ｈ, 寸法Ａ, 寸法Ｂ, 建具形状) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {key, symbol, w, h, a, b, shape});
    };
    const fittings::store::Kind& normal = fittings::store::Kind::normal();
    EXPECT_EQ(fittings::imports::Exec_TateguKaiko(*kd, *db_, normal), 0); // an empty list

    opening(1, "W1", "1800", "2100", "600", "900", "3");
    opening(2, "D'2", "900", "2000", "", "", "3");
    opening(3, "K3", "1200", "", "", "", "");
    if (db_->scalar(QStringLiteral("SELECT COUNT(*) FROM 科目設定")).toInt() == 0)
        db_->execute(QStringLiteral("INSERT INTO 科目設定 (集計先科目２) VALUES ('190')"));
    else
        db_->execute(QStringLiteral("UPDATE 科目設定 SET 集計先科目２ = '190'"));
    db_->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, キー２, 建具記号) VALUES (7, 5, 'AW1')"));
    db_->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, キー２, 建具記号) VALUES (3, 2, 'AW2')"));
    std::vector<int> steps;
    EXPECT_EQ(fittings::imports::Exec_TateguKaiko(*kd, *db_, normal, [&](int p) { steps.push_back(p); }), 3);
    EXPECT_EQ(steps, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(lines(testsupport::valueRows(*db_, QStringLiteral("SELECT キー１, キー２, 連番, 区分, 建具記号, 本体科目コード, 本体巾, 本体高さ, "
                                                                 "本体増減巾, 本体増減高さ, 建具形状, 表示計算式, 合計数量 FROM O_建具拾１ "
                                                                 "WHERE キー１ > 7 ORDER BY キー１"))),
              "8|6|6|C1|W1      |190|  1800|  2100|   600|   900|3|1.80*2.10-0.60*0.90|3.24\n"
              "9|7|7|C1|D'2     |190|   900|  2000|      |      |3|0.90*2.00|1.80\n"
              "10|8|8|C1|K3      |190|  1200|      |      |      | |                                                  |"
              "                    ");
    EXPECT_EQ(kd->scalar(QStringLiteral("SELECT COUNT(*) FROM 建具開口リスト")).toInt(), 3);

    // A size that is no number beside both increase/decrease sizes: nothing written.
    opening(4, "X4", "1.5", "2000", "100", "100", "1");
    const std::string before = lines(rows(QStringLiteral("SELECT キー１ FROM O_建具拾1TYPE")));
    EXPECT_THROW(fittings::imports::Exec_TateguKaiko(*kd, *db_, fittings::store::Kind::typeTakeoff()),
                 fittings::imports::OpeningImportError);
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１ FROM O_建具拾1TYPE"))), before);

    // An older structural project's list: no key, no increase/decrease
    // sizes, no shape; its rows in table order, bodies of W*H.
    std::unique_ptr<Connection> older = newDatabase(QStringLiteral("K80_旧現場"));
    schema::Table old(u"建具開口リスト");
    old.varchar(u"記号", 20).varchar(u"寸法Ｗ", 10).varchar(u"寸法Ｈ", 10);
    older->createTable(old.def());
    older->execute(QStringLiteral("INSERT INTO 建具開口リスト (記号, 寸法Ｗ, 寸法Ｈ) VALUES ('SD1', '800', '2000'), ('AW5', '1500', '1000')"));
    EXPECT_EQ(fittings::imports::Exec_TateguKaiko(*older, *db_, normal), 2);
    EXPECT_EQ(lines(testsupport::valueRows(*db_, QStringLiteral("SELECT キー１, 建具記号, 本体巾, 本体高さ, 本体増減巾, 建具形状, "
                                                                 "表示計算式, 合計数量 FROM O_建具拾１ WHERE キー１ > 10 ORDER BY キー１"))),
              "11|SD1     |   800|  2000|      | |0.80*2.00|1.60\n"
              "12|AW5     |  1500|  1000|      | |1.50*1.00|1.50");
}

// The fittings sheet of a workbook: one body with three surroundings
// lines by the class and shape rules; a sheet without "C1" or with a
// full-width symbol writes nothing.
TEST_P(CommandsTest, AWorkbookSheetBecomesBodiesAndSurroundings)
{
    platform::workbook::SheetCells sheet;
    const auto put = [&](int row, const char* col, const char* text) {
        sheet.set(row - 1, platform::workbook::ColumnIndex(QString::fromLatin1(col)),
                  {platform::workbook::CellKind::Text, QString::fromUtf8(text)});
    };
    for (const auto& [col, text] : {std::pair{"A", "C1"}, {"B", "AW1"}, {"D", "190"}, {"G", "1"}, {"H", "1"}, {"I", "1800"},
                                    {"J", "600"}, {"K", "1"}, {"L", "2"}, {"O", "1"}})
        put(5, col, text);
    for (const auto& [col, text] : {std::pair{"I", "2100"}, {"J", "900"}, {"O", "2"}, {"Y", "1200"}, {"Z", "900"},
                                    {"T", "1"}, {"U", "5"}, {"AA", "2"}})
        put(6, col, text);
    put(7, "O", "4");
    put(7, "V", "A");
    put(8, "O", "6");
    put(8, "Y", "500");
    const fittings::store::Kind& normal = fittings::store::Kind::normal();
    fittings::codec::CostItemDefaults defaults;
    for (int c = 1; c <= 7; ++c)
        defaults.byClass[c] = QStringLiteral("13") + QString::number(c);
    const fittings::imports::WorkbookNames names;
    EXPECT_EQ(fittings::imports::ImportWorkbookSheet(sheet, QStringLiteral("建具"), *db_, normal, names, defaults), 1);
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, キー２, 連番, 建具記号, 本体科目コード, 本体集計コード, 内外, 本体個所, 建具面積, "
                                        "合計数量, 表示計算式 FROM O_建具拾１"))),
              "1|1|1|AW1|190|01|1|2|3.24|6.48|1.8*2.1-0.6*0.9");
    EXPECT_EQ(lines(testsupport::valueRows(*db_, QStringLiteral("SELECT キー１, キー２, 材料区分, 附属科目コード, 附属計算式, 数量, 附属合計数量, "
                                                                 "附属個所, 附属倍数 FROM O_建具拾２ ORDER BY キー２"))),
              "1|1|1|131|W*H-A*B|6.48|6.48|   |\n"
              "1|2|2|132|1.20*0.90|1.62|3.24|1.5|2\n"
              "1|3|4|134|(W+H)*2|7.80|7.80|   |\n"
              "1|4|7|137|0.50|0.50|0.50|   |");
    // The type take-off's lines have no lock columns; two sheets' fittings take keys in turn.
    const fittings::store::Kind& type = fittings::store::Kind::typeTakeoff();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(fittings::imports::ImportWorkbookSheet(sheet, QStringLiteral("建具"), *db_, type, names, defaults), 1);
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, COUNT(*) FROM O_建具拾2TYPE GROUP BY キー１ ORDER BY キー１"))), "1|4\n2|4");

    // Refusals: nothing more written.
    const std::string before = lines(rows(QStringLiteral("SELECT キー１ FROM O_建具拾２ ORDER BY キー２")));
    put(5, "A", "c1");
    try {
        fittings::imports::ImportWorkbookSheet(sheet, QStringLiteral("建具"), *db_, normal, names, defaults);
        ADD_FAILURE();
    } catch (const fittings::imports::WorkbookImportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("選択されたシートは所定のフォーマットではありません。"));
    }
    put(5, "A", "C1");
    put(5, "B", "ＡＷ１");
    try {
        fittings::imports::ImportWorkbookSheet(sheet, QStringLiteral("建具"), *db_, normal, names, defaults);
        ADD_FAILURE();
    } catch (const fittings::imports::WorkbookImportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("ﾜｰｸｼｰﾄ '建具' の 5行目に不正なデータがあります。"));
    }
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１ FROM O_建具拾２ ORDER BY キー２"))), before);
}

} // namespace

TEV_DB_TEST_SUITE(CommandsTest);

} // namespace fittings_commands_test
