// The conditions of one opening on both backends: each option of the table
// from its stored value to the choice shown and back to the value written
// (Null, values no choice shows, missing rows and keys), the first values
// of a project without its `オプションＶ２` row, the columns and keys other
// screens edit left alone, the part settings and names read and written,
// and a close that fails at any of its writes storing nothing.
#include "reports/conditions/opt_output.h"

#include "conditions_fixture.h"
#include "platform/error.h"

#include <gtest/gtest.h>

namespace opt_output_test {

using namespace conditions;
using namespace conditionstest;

namespace {

// Each test follows one path: it sets rows or keys directly through project_ and names_, lets an
// OptOutput load them, checks the choices shown, saves, and reads the result back with SQL rather
// than from the object. OptOutput sits between the two connections: the project is read and
// written, while the master behind names_ is passed to load alone. TEST_P runs every body once per
// parameter of the suite named at the end, so the expected texts have to hold for each of them.
class OptOutputTest : public ConditionsDb {
protected:
    // Loads, and saves what was loaded unchanged.
    OptOutput loadAndSave(Mode mode = Mode::Project)
    {
        // The save gets the object's own values, so what reaches the database is derived from the
        // choices shown and not copied from the stored data. A stored value that no choice stands
        // for is therefore replaced even though nothing was edited.
        OptOutput o(mode);
        o.load(*project_, names_.get());
        o.save(*project_, o.values(), false);
        return o;
    }
};

// A stored value: a number, a text, Null, or (for a key) no row.
struct Stored {
    // The kind decides which of the other two members counts. They keep 0 and the empty text
    // otherwise, so a failure message for a Null case reads like one for a stored 0.
    enum Kind { Number, Text, Null, Missing } kind;
    int number = 0;
    const char* text = "";
};
Stored num(int n) { return {Stored::Number, n}; }
Stored txt(const char* t) { return {Stored::Text, 0, t}; }
const Stored kNull{Stored::Null};
// Meant for cases on オプションＶ５ only, where the loop leaves the key out. In a case on a column it
// would be stored as the number 0, and kNull in a case on a key would do the same.
const Stored kMissing{Stored::Missing};

// One trip of a value through load and save. For example, Option15 with 4 stored shows choice 0,
// and the close then writes 2, the value belonging to that choice. The written value is a text
// because column() and key() results are compared as text, whatever the type of the column.
struct Case {
    const char* control;
    Stored stored;
    int shown;           // the choice the load selects
    const char* written; // the value the close stores
};

// Stored value -> shown choice -> value written, for each kind of rule.
const Case kCases[] = {
    {"Option11", kNull, 0, "0"},          {"Option11", num(7), 1, "1"},
    {"optTatKaiSiji", kNull, 1, "0"},     {"optTatKaiSiji", num(1), 0, "1"},
    {"optTatKigoCnv", num(3), 1, "1"},
    {"Option2", num(1), 1, "1"},          {"Option2", num(5), 0, "0"},          {"Option2", kNull, 0, "0"},
    {"Option4", num(1), 1, "1"},          {"Option5", num(2), 0, "0"},          {"Option3", num(1), 1, "1"},
    {"Option12", num(1), 0, "1"},         {"Option12", num(0), 1, "0"},         {"Option12", num(5), 2, "2"},
    {"optSiageSiryo", num(1), 1, "1"},
    {"Option15", num(4), 0, "2"},         {"Option15", kNull, 0, "2"},          {"Option15", num(3), 1, "3"},
    {"optHeyaKeijo", num(1), 1, "1"},     {"optHeyaKeijo", num(9), 0, "0"},
    {"OptSCalcBasDsp", num(7), 0, "0"},   {"OptSCalcBasDsp", num(1), 1, "1"},
    {"Option14", num(0), 1, "0"},         {"Option14", kNull, 1, "0"},          {"Option14", num(1), 0, "1"},
    {"Option13", txt("1"), 0, "1"},       {"Option13", txt("0"), 1, "0"},       {"Option13", kNull, 1, "0"},
    {"chk_ShiageTaniZougen", num(1), 1, "1"}, {"chk_ShiageTaniZougen", num(7), 0, "0"},
    {"optType3", txt("1xyz"), 1, "1"},    {"optType3", kNull, 0, "0"},
    {"Option1", num(1), 1, "1"},
    {"OptRow", num(0), 0, "0"},           {"OptRow", kNull, 1, "1"},            {"OptRow", num(1), 1, "1"},
    {"OptSpace", num(4), 1, "1"},         {"OptDspOrder", kNull, 0, "0"},       {"OptBSumBasDsp", num(2), 0, "0"},
    {"OptOutSlistType", num(2), 2, "2"},  {"OptOutSlistType", num(9), 0, "0"},
    {"OptOutSpaceLine", num(1), 1, "1"},
    {"Option6", num(0), 0, "0"},          {"Option6", kNull, 1, "1"},
    {"OptKaiSort", num(1), 1, "1"},       {"OptKaiSort", kNull, 0, "0"},
    {"Option16", num(2), 2, "2"},         {"Option16", num(7), 0, "0"},         {"Option16", kNull, 0, "0"},
    {"Check1", num(1), 1, "1"},           {"Check1", num(5), 0, "0"},           {"Check2", num(1), 1, "1"},
    {"OptSListBasDsp", num(1), 1, "1"},   {"optSlistOutTek", kNull, 1, "0"},    {"optSlistOutTek", num(3), 0, "1"},
    // The keys of オプションＶ５ (the table holds other keys, so a missing one reads as missing).
    {"optMinus", num(1), 0, "1"},         {"optMinus", kMissing, 1, "0"},
    {"optType", num(1), 1, "1"},          {"optMPMaster", num(2), 0, "0"},
    {"optKaiShiage", num(2), 1, "1"},     {"optKaiShiage", kMissing, 0, "0"},
    {"optSlistMaxByte", num(1), 1, "1"},  {"optSlistCodeSort", num(1), 1, "1"},
    {"optTatKigoInputX", num(0), 0, "0"}, {"optTatKigoInputX", num(5), 1, "1"},
    {"TateguWH", num(3), 1, "1"},         {"BuibetsuSiryoSuryo", kMissing, 0, "0"},
    {"optSankaku", kMissing, 1, "0"},     {"optSankaku", num(2), 0, "1"},
};

} // namespace

// The cases share one database, so each starts from what the close of the case before it left
// behind. That works because a case sets its own column or key again before it loads.
TEST_P(OptOutputTest, EachOptionFromItsStoredValueToItsChoiceAndBack)
{
    // A key outside the cases, put in before the loop and read back after it. It would be gone or
    // changed if one of the many saves emptied the key table or rewrote rows it does not own.
    setKey(QStringLiteral("OTHER_KEY"), Value(9));
    for (const Case& c : kCases) {
        const Setting* s = setting(QString::fromUtf8(c.control));
        // Must stop the test and not just record a failure, since s is dereferenced on the next
        // line. A control name misspelt in the table ends up here.
        ASSERT_NE(s, nullptr) << c.control;
        const QString table = tableName(s->table);
        const QString at = QStringLiteral("%1 stored %2%3").arg(QString::fromUtf8(c.control)).arg(c.stored.number).arg(c.stored.text);
        if (s->table == OptTable::V5) {
            // In this table an option is a row and not a column. The closes of earlier cases have
            // already written rows, so the old one has to go first; otherwise a Missing case would
            // read the value of an earlier save.
            project_->execute(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = ?"), {s->column});
            if (c.stored.kind != Stored::Missing)
                setKey(s->column, Value(c.stored.number));
        } else {
            // Null, text and number have to reach the column as different values, because the load
            // tells them apart: Option12 shows choice 1 for a stored 0, and Option13 expects the
            // texts 1 and 0.
            const Value v = c.stored.kind == Stored::Null   ? Value::null()
                            : c.stored.kind == Stored::Text ? Value(QString::fromUtf8(c.stored.text))
                                                            : Value(c.stored.number);
            // Table and column names cannot be bound as parameters, so they are put into the
            // statement, while the value is bound. An UPDATE adds no row, so the row of the option
            // table must already exist.
            project_->execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, s->column), {v});
        }
        OptOutput o(Mode::Project);
        o.load(*project_, names_.get());
        // Checked before the save, so a wrong choice and a wrong written value show up as two
        // separate failures.
        EXPECT_EQ(o.values().choice(s->control), c.shown) << at.toStdString();
        o.save(*project_, o.values(), false);
        const QString written = s->table == OptTable::V5 ? key(s->column) : column(table, s->column);
        EXPECT_EQ(written, QString::fromUtf8(c.written)) << at.toStdString();
    }
    EXPECT_EQ(key(QStringLiteral("OTHER_KEY")), QStringLiteral("9"));
}

TEST_P(OptOutputTest, TheTwoSummedColumnsSplitIntoTheirGroups)
{
    // 建具付属材規格指示: 1 for 付属材 (Option7), 2 for 本体 (Option9); 木材規格指示 alike.
    struct Sum {
        // The stored number, the choices expected for the first and second group, and the number
        // the close writes. A 3 is 1 + 2 and selects both.
        int stored, first, second, written;
    };
    // The 5 shows that the number is not read bit by bit: 5 contains a 1, yet neither group is
    // selected and the close writes 0. Both columns get the same number, so one row of the list
    // checks Option7 with Option9 and Option8 with Option10.
    for (const Sum& c : {Sum{0, 0, 0, 0}, Sum{1, 1, 0, 1}, Sum{2, 0, 1, 2}, Sum{3, 1, 1, 3}, Sum{5, 0, 0, 0}}) {
        project_->execute(QStringLiteral("UPDATE オプションＶ２ SET 建具付属材規格指示 = ?, 木材規格指示 = ?"),
                          {Value(c.stored), Value(c.stored)});
        OptOutput o(Mode::Project);
        o.load(*project_, names_.get());
        EXPECT_EQ(o.values().choice("Option7"), c.first) << c.stored;
        EXPECT_EQ(o.values().choice("Option9"), c.second) << c.stored;
        EXPECT_EQ(o.values().choice("Option8"), c.first) << c.stored;
        EXPECT_EQ(o.values().choice("Option10"), c.second) << c.stored;
        o.save(*project_, o.values(), false);
        EXPECT_EQ(column("オプションＶ２", "建具付属材規格指示"), QString::number(c.written)) << c.stored;
        EXPECT_EQ(column("オプションＶ２", "木材規格指示"), QString::number(c.written)) << c.stored;
    }
    // The fourth list form: the box closed up whatever it said.
    project_->execute(QStringLiteral("UPDATE オプションＶ３ SET 部位別集計表規格行出力 = 3, V3_Opt_3 = 0"));
    // V3_Opt_3 was just set to 0, so the 1 shown and written can only come from the 3 in the
    // column beside it.
    OptOutput o = loadAndSave();
    EXPECT_EQ(o.values().choice("ChkOutSlistType"), 1);
    EXPECT_EQ(column("オプションＶ３", "V3_Opt_3"), QStringLiteral("1"));
}

TEST_P(OptOutputTest, MissingRowsReadAsNullAndAreAddedByTheClose)
{
    project_->execute(QStringLiteral("DELETE FROM オプションＶ３"));
    project_->execute(QStringLiteral("DELETE FROM オプションＶ４"));
    project_->execute(QStringLiteral("DELETE FROM 資料数量設定"));
    OptOutput o(Mode::Project);
    ASSERT_NO_THROW(o.load(*project_, names_.get()));
    // The same choices as in the case table for a stored Null: 1 for Option14 and 0 for Option15.
    // A missing row and a row holding Null must not differ here.
    EXPECT_EQ(o.values().choice("Option14"), 1);
    EXPECT_EQ(o.values().choice("Option15"), 0);
    // Without its row the document quantities show the ranges the take-off uses then.
    EXPECT_EQ(o.values().siryo[0], QStringLiteral("10"));
    // The lower and upper ends lie five slots apart: slot 0 with slot 5 is the range 10 to 19, and
    // slot 4 with slot 9 is 50 to 59. Slot 10 has no value to show.
    EXPECT_EQ(o.values().siryo[5], QStringLiteral("19"));
    EXPECT_EQ(o.values().siryo[4], QStringLiteral("50"));
    EXPECT_EQ(o.values().siryo[9], QStringLiteral("59"));
    EXPECT_EQ(o.values().siryo[10], QString());
    o.save(*project_, o.values(), false);
    // Finding the key proves that a row was inserted, since an UPDATE on the emptied table would
    // have changed nothing and reported no error.
    EXPECT_EQ(column("オプションＶ３", "キー"), QStringLiteral("1"));
    EXPECT_EQ(column("オプションＶ３", "仕上計算書規格行出力"), QStringLiteral("0"));
    EXPECT_EQ(column("オプションＶ４", "キー"), QStringLiteral("1"));
    EXPECT_EQ(column("オプションＶ４", "V4_Opt_屋根勾配小数桁"), QStringLiteral("2"));
    EXPECT_EQ(column("資料数量設定", "ID"), QStringLiteral("1"));
    // Codes are shown without leading zeros but stored with three digits: 10 becomes 010 and 59
    // becomes 059. An empty field is stored as 000, as 床３ shows.
    EXPECT_EQ(column("資料数量設定", "床１"), QStringLiteral("010"));
    EXPECT_EQ(column("資料数量設定", "廻縁２"), QStringLiteral("059"));
    EXPECT_EQ(column("資料数量設定", "床３"), QStringLiteral("000"));
}

// A missing オプションＶ２ row is treated differently from the other tables: the load does not read it as
// Null but sets up first values, and some groups are left with no choice at all.
TEST_P(OptOutputTest, AProjectWithoutItsSecondOptionRowGetsTheFirstValues)
{
    project_->execute(QStringLiteral("DELETE FROM オプションＶ２"));
    project_->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_11 = 1, V4_Opt_12 = 1, V4_Opt_屋根勾配小数桁 = 3"));
    project_->execute(QStringLiteral("DELETE FROM オプションＶ５"));
    OptOutput o(Mode::Project);
    o.load(*project_, names_.get());
    // Tells the state found by the load. The later column checks on オプションＶ２ can succeed only if
    // the save adds the row.
    EXPECT_FALSE(o.v2HasRow());
    for (const char* c : {"Option1", "Option2", "Option3", "optSiageSiryo", "Option4", "Option5", "Option6", "Option7",
                          "Option8", "OptRow", "OptSpace", "Option11"})
        EXPECT_EQ(o.values().choice(c), 0) << c;
    EXPECT_EQ(o.values().choice("Option13"), 1);
    // The W/H notation is read all the same; the other options keep their first state.
    EXPECT_EQ(o.values().choice("Option16"), 1);
    EXPECT_EQ(o.values().choice("Check1"), 1);
    // A choice of -1 means that nothing in the group is selected. It is not the same as choice 0
    // and needs its own stored value when the project is closed.
    EXPECT_EQ(o.values().choice("Option15"), -1);
    // In the case table a missing key shows choice 1 for this control, because other keys exist
    // there. With no second option row and no keys it shows nothing.
    EXPECT_EQ(o.values().choice("optSankaku"), -1);
    // costItem is an index into costItems(), so the text at that index is compared. value() gives
    // an empty text for an index out of range, so a selection of -1 fails the check without
    // reading past the list.
    EXPECT_EQ(o.costItems().value(o.values().costItem), defaultCostItem());
    o.save(*project_, o.values(), false);
    // Triples of table, column and expected text after the close. They cover both groups with a
    // first value and groups left at -1, so a change to either rule shows here. The cost item is
    // stored as its bare code, 100, without the caption.
    const char* const written[][3] = {
        {"オプションＶ４", "V4_Opt_屋根勾配小数桁", "3"}, {"オプションＶ２", "形状表示", "1"},
        {"オプションＶ４", "V4_Opt_場所印刷_仕上計算書", "1"}, {"オプションＶ３", "仕上計算書規格行出力", "0"},
        {"オプションＶ２", "建具記号変換", "1"}, {"オプションＶ４", "V4_Opt_場所印刷_仕上ﾘｽﾄ", "1"},
        {"オプションＶ３", "V3_Opt_2", "0"}, {"オプションＶ４", "V4_Opt_場所印刷_部位別集計表", "1"},
        {"オプションＶ３", "部位別集計表規格行出力", "0"}, {"オプションＶ４", "V4_Opt_階別科目別集計建具", "0"},
        {"オプションＶ２", "建具計算式設定", "0"}, {"オプションＶ２", "Opt_10", "0"}, {"オプションＶ２", "増減式小数設定", "0"},
        {"オプションＶ２", "工事科目コード", "100"}, {"オプションＶ４", "V4_Opt_11", "1"}};
    for (const auto& w : written)
        EXPECT_EQ(column(QString::fromUtf8(w[0]), QString::fromUtf8(w[1])), QString::fromUtf8(w[2])) << w[1];
    // An empty オプションＶ５: every key written as the group without a choice stores it.
    const char* const keys[][2] = {{"MINUS_PRINT_OUT", "0"}, {"TYPE_COEXIST", "0"}, {"MASTER_CONNECT", "0"},
                                   {"KAMOKU_TYPE_KUBUN", "0"}, {"SIAGE_NAME_MAX_BYTE", "1"}, {"SIAGE_SIAGECODE_SORT", "1"},
                                   {"TATKIGO_INPUT_X", "1"}, {"TATKIGO_WH_SUNPO", "0"}, {"BUIBETSUSIRYO_SUURYO", "1"},
                                   {"SHOT_SANKAKU", "1"}};
    for (const auto& k : keys)
        EXPECT_EQ(key(QString::fromUtf8(k[0])), QString::fromUtf8(k[1])) << k[0];
}

// Sets columns and keys that this form does not show, then opens and closes it. A save that
// rewrote whole rows, or deleted and refilled the key table, would lose them, so it has to name
// the columns and keys it owns.
TEST_P(OptOutputTest, ColumnsAndKeysOfOtherScreensAreNeverWritten)
{
    project_->execute(QStringLiteral("UPDATE オプションＶ２ SET 増減式入力設定 = 7, CSV名称出力設定 = 5, 資料有無指示 = 1, 接続ﾀｲﾑｱｳﾄ秒数 = '45'"));
    project_->execute(QStringLiteral("UPDATE オプションＶ３ SET 細目コード番号 = 12, エラー表示初期設定 = 1"));
    project_->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_TRELVAN_出力数量 = 3, V4_Opt_階別指示 = '2', V4_Opt_TRELVAN_その他出力条件 = 'x'"));
    setKey(QStringLiteral("SIAGECODE_AUTONUM"), Value(1));
    setKey(QStringLiteral("HEYA_NO_SET"), Value(0));
    loadAndSave();
    EXPECT_EQ(column("オプションＶ２", "増減式入力設定"), QStringLiteral("7"));
    EXPECT_EQ(column("オプションＶ２", "CSV名称出力設定"), QStringLiteral("5"));
    EXPECT_EQ(column("オプションＶ２", "資料有無指示"), QStringLiteral("1"));
    EXPECT_EQ(column("オプションＶ２", "接続ﾀｲﾑｱｳﾄ秒数"), QStringLiteral("45"));
    EXPECT_EQ(column("オプションＶ３", "細目コード番号"), QStringLiteral("12"));
    EXPECT_EQ(column("オプションＶ３", "エラー表示初期設定"), QStringLiteral("1"));
    EXPECT_EQ(column("オプションＶ４", "V4_Opt_TRELVAN_出力数量"), QStringLiteral("3"));
    // Kept here, but the same column is emptied when type coexistence is switched on in a project;
    // TypeCoexistenceMakesATypeWiseProjectFloorWise covers that one exception.
    EXPECT_EQ(column("オプションＶ４", "V4_Opt_階別指示"), QStringLiteral("2"));
    EXPECT_EQ(column("オプションＶ４", "V4_Opt_TRELVAN_その他出力条件"), QStringLiteral("x"));
    EXPECT_EQ(key(QStringLiteral("SIAGECODE_AUTONUM")), QStringLiteral("1"));
    EXPECT_EQ(key(QStringLiteral("HEYA_NO_SET")), QStringLiteral("0"));
}

// Checks that saving is stable: once the stored values are ones the form can show, another open
// and close must not alter any row.
TEST_P(OptOutputTest, AnOpenAndCloseWithoutChangeLeavesTheStoredValuesAsTheyWere)
{
    project_->execute(QStringLiteral("UPDATE オプションＶ２ SET 行計指示 = 1, 工事科目コード = '120', 建具計算式設定 = '1', "
                                     "増減式小数設定 = '1', 建具部位床１Ｓ = '005', 建具部位床１Ｅ = '009'"));
    // Gives code 120 an entry in the cost item list. Without one the load would select nothing,
    // and the first close would already replace 120 with an empty code.
    names_->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '01', '120', '000', '内装')"));
    // The first element names std::pair so that the type of the list can be deduced; the others
    // may then be plain braces.
    for (const auto& [k, v] : {std::pair{"MINUS_PRINT_OUT", 1}, {"TYPE_COEXIST", 0}, {"MASTER_CONNECT", 1}, {"KAMOKU_TYPE_KUBUN", 1},
                               {"SIAGE_NAME_MAX_BYTE", 0}, {"SIAGE_SIAGECODE_SORT", 1}, {"TATKIGO_INPUT_X", 0},
                               {"TATKIGO_WH_SUNPO", 1}, {"BUIBETSUSIRYO_SUURYO", 0}, {"SHOT_SANKAKU", 1}})
        setKey(QString::fromUtf8(k), Value(v));
    loadAndSave(); // values no choice shows are replaced once
    // Taken after the first close and not before it, since that close may still replace values.
    // Only the second one has to leave everything equal.
    const QString before = allRows(*project_);
    OptOutput o = loadAndSave();
    EXPECT_EQ(allRows(*project_), before);
    EXPECT_EQ(o.costItems().value(o.values().costItem), QStringLiteral("120 内装"));
    // Stored as 005 and shown without its zeros. Together with the unchanged rows this shows that
    // the padding is put back on writing.
    EXPECT_EQ(o.values().tategu[0], QStringLiteral("5"));
}

// Part 005 exists in the master only, 020 in the project only and 012 in both under different
// names, so each way of finding a name is tested. The second half saves edited grids and checks
// the rows as stored.
TEST_P(OptOutputTest, PartSettingsAndNamesFromTheProjectThenTheMaster)
{
    part(*names_, QStringLiteral("005"), QStringLiteral("床"));
    part(*names_, QStringLiteral("012"), QStringLiteral("壁"));
    part(*project_, QStringLiteral("012"), QStringLiteral("物件の壁"));
    part(*project_, QStringLiteral("020"), QStringLiteral("天井"));
    // The row of part 030 is inserted last but has 連番 1, so it must come out first. The order of
    // the links follows that number, not the part code or the order of insertion.
    project_->execute(QStringLiteral("INSERT INTO 自動部位設定 (元部位コード, 連番, 連携部位コード1, 連携部位コード2, 連携部位コード3, "
                                     "連携部位コード4, 連携部位コード5, 連携部位コード6, 連携部位コード7) "
                                     "VALUES ('005', 2, '012', '020', '', '', '', '', ''), ('030', 1, '005', '', '', '', '', '', '')"));
    project_->execute(QStringLiteral("INSERT INTO ﾏｲﾅｽ部位設定 (元部位コード, ﾏｲﾅｽ部位) VALUES ('012', '000')"));
    // The doubled quote is SQL for a single one, and the blanks after the name must be gone once
    // loaded. Bounds of 000 appear as empty fields.
    project_->execute(QStringLiteral("INSERT INTO 大小部位定義 (ｷｰ, 大部位ｺｰﾄﾞ, 表示名称, 小部位ｺｰﾄﾞ範囲1下限, 小部位ｺｰﾄﾞ範囲1上限, "
                                     "小部位ｺｰﾄﾞ範囲2下限, 小部位ｺｰﾄﾞ範囲2上限) VALUES (4, '100', 'O''Neil床  ', '001', '009', '000', '000')"));
    project_->execute(QStringLiteral("INSERT INTO 部位ｺｰﾄﾞ設定 (内外ﾌﾗｸﾞ, 床部位ｺｰﾄﾞ, 巾木部位ｺｰﾄﾞ, 壁部位ｺｰﾄﾞ, 天井部位ｺｰﾄﾞ, 廻縁部位ｺｰﾄﾞ) "
                                     "VALUES (1, '011', NULL, '031', '041', '051')"));

    OptOutput project(Mode::Project);
    project.load(*project_, names_.get());
    const Values& v = project.values();
    ASSERT_EQ(v.links.size(), 2u);
    EXPECT_EQ(v.links[0].codes[0], QStringLiteral("30"));
    // Slot 0 of a link is the source part and the linked parts follow from slot 1, so this is
    // 連携部位コード1 of part 005.
    EXPECT_EQ(v.links[1].codes[1], QStringLiteral("12"));
    EXPECT_EQ(project.partName(QStringLiteral("12")), QStringLiteral("物件の壁"));
    // Asked for with zeros here and without them above: partName takes both spellings of a code.
    EXPECT_EQ(project.partName(QStringLiteral("005")), QStringLiteral("床"));
    EXPECT_EQ(project.partName(QStringLiteral("99")), QString());
    const std::vector<std::pair<QString, QString>> master{{"5", "床"}, {"12", "物件の壁"}, {"20", "天井"}};
    // Both sources merged and sorted by code, with 12 listed once under the project's name.
    EXPECT_EQ(project.partMaster(), master);
    ASSERT_EQ(v.minus.size(), 1u);
    EXPECT_EQ(v.minus[0], (MinusRow{"12", ""}));
    ASSERT_EQ(v.majors.size(), 1u);
    EXPECT_EQ(v.majors[0], (MajorRow{"100", "O'Neil床", "1", "9", "", ""}));
    // The only stored row has 内外ﾌﾗｸﾞ 1 and fills the outside codes, where Null turns into an empty
    // text. There is no row for the inside, so its codes stay empty.
    EXPECT_EQ(v.shotOutside[0], QStringLiteral("11"));
    EXPECT_EQ(v.shotOutside[1], QString());
    EXPECT_EQ(v.shotInside[0], QString());

    // Defaults mode names the master's parts alone.
    OptOutput defaults(Mode::Defaults);
    // The project connection is passed in this mode too, yet its names must not show: 12 has the
    // master's name again and 20 has none.
    defaults.load(*project_, names_.get());
    EXPECT_EQ(defaults.partName(QStringLiteral("12")), QStringLiteral("壁"));
    EXPECT_EQ(defaults.partName(QStringLiteral("20")), QString());
    EXPECT_EQ(defaults.partMaster().size(), 2u);

    // The grids as typed: links packed from the first slot, empty rows passed over.
    Values w = v;
    // The first row leaves gaps: 15 sits in slot 3 and 21 in slot 7, and they are stored as the
    // first and second linked part. The empty row is dropped before numbering, so the third row
    // gets 連番 2.
    w.links = {LinkRow{{"7", "", "", "15", "", "", "", "21"}}, LinkRow{}, LinkRow{{"30", "5"}}};
    w.minus = {MinusRow{"12", ""}, MinusRow{}, MinusRow{"14", "3"}};
    // Replaces the row loaded with key 4. The stored row has key 1, so keys are given anew from
    // the position in the grid; the blanks around the name are removed.
    w.majors = {MajorRow{"200", " 大部位 ", "10", "19", "", ""}};
    w.shotInside = {"1", "2", "", "", ""};
    project.save(*project_, w, false);
    EXPECT_EQ(rowsText(*project_, "自動部位設定"),
              QStringLiteral("007|1|015|021|||||\n030|2|005||||||"));
    EXPECT_EQ(rowsText(*project_, "ﾏｲﾅｽ部位設定"), QStringLiteral("012|000\n014|003"));
    EXPECT_EQ(rowsText(*project_, "大小部位定義"), QStringLiteral("1|200|大部位|010|019|000|000"));
    // Saving the inside codes adds the row with flag 0. The Null of the outside row comes back as
    // 000, as empty fields do.
    EXPECT_EQ(rowsText(*project_, "部位ｺｰﾄﾞ設定"), QStringLiteral("0|001|002|000|000|000\n1|011|000|031|041|051"));
    OptOutput again(Mode::Project);
    // A new object reads the stored rows, which shows the packed positions: 15 and 21 now lie in
    // slots 1 and 2.
    again.load(*project_, names_.get());
    EXPECT_EQ(again.values().links[0].codes[1], QStringLiteral("15"));
    EXPECT_EQ(again.values().links[0].codes[2], QStringLiteral("21"));
}

TEST_P(OptOutputTest, CostItemsOfTheProjectBesideTheMasters)
{
    names_->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES "
                                   "('3', '01', '110', '000', 'マスター'), ('3', '01', '130', '000', '両方のマスター'), ('3', '01', '150', '000', NULL)"));
    project_->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES "
                                     "('3', '01', '120', '000', '物件'), ('3', '01', '130', '000', '両方の物件')"));
    project_->execute(QStringLiteral("UPDATE オプションＶ２ SET 工事科目コード = NULL"));
    const QString before = column("オプションＶ２", "工事科目コード");
    OptOutput o(Mode::Project);
    o.load(*project_, names_.get());
    // The default entry comes first, then both lists merged by code. The project's name wins for
    // 130, and the Null name of 150 leaves just the code and its blank.
    EXPECT_EQ(o.costItems(), (QStringList{"100 ≪   規   定   値   ≫", "110 マスター", "120 物件", "130 両方の物件", "150 "}));
    // The default code is kept in memory: nothing is written before the close.
    EXPECT_EQ(o.values().costItem, 0);
    EXPECT_EQ(column("オプションＶ２", "工事科目コード"), before);
    o.save(*project_, o.values(), false);
    EXPECT_EQ(column("オプションＶ２", "工事科目コード"), QStringLiteral("100"));
    // A code no item starts with selects nothing, and the close stores an empty code.
    project_->execute(QStringLiteral("UPDATE オプションＶ２ SET 工事科目コード = '10'"));
    // The text 10 is also the start of 100, so a plain prefix comparison would select the default
    // entry. The whole code has to match. Loading again into the same object must also drop the
    // earlier selection.
    o.load(*project_, names_.get());
    EXPECT_EQ(o.values().costItem, -1);
    OptOutput defaults(Mode::Defaults);
    defaults.load(*project_, names_.get());
    // Without the project's list 120 disappears and 130 takes the master's name.
    EXPECT_EQ(defaults.costItems(), (QStringList{"100 ≪   規   定   値   ≫", "110 マスター", "130 両方のマスター", "150 "}));
}

TEST_P(OptOutputTest, TypeCoexistenceMakesATypeWiseProjectFloorWise)
{
    project_->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '2'"));
    OptOutput o(Mode::Project);
    // The third argument hands the load the floor division, the same 2 that was just stored.
    o.load(*project_, names_.get(), QStringLiteral("2"));
    EXPECT_EQ(o.floorCaptions(), (QStringList{"ﾀｲﾌﾟ別集計あり", "ﾀｲﾌﾟ別集計なし"}));
    Values v = o.values();
    v.choices["optType"] = 1;
    // Turning optType on while the division is 2 empties the division, and the save reports this
    // to its caller through floorDivisionReset.
    EXPECT_TRUE(o.save(*project_, v, false).floorDivisionReset);
    EXPECT_EQ(column("オプションＶ４", "V4_Opt_階別指示"), QString());
    EXPECT_EQ(key(QStringLiteral("TYPE_COEXIST")), QStringLiteral("1"));
    // The same values saved once more report nothing, because the first save has already emptied
    // the division.
    EXPECT_FALSE(o.save(*project_, v, false).floorDivisionReset);
    // The defaults are never changed so.
    project_->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '2'"));
    OptOutput d(Mode::Defaults);
    d.load(*project_, names_.get(), QStringLiteral("2"));
    // Uses the values with optType on, so the mode is what makes the difference: the division
    // stays 2 and no reset is reported.
    EXPECT_FALSE(d.save(*project_, v, false).floorDivisionReset);
    EXPECT_EQ(column("オプションＶ４", "V4_Opt_階別指示"), QStringLiteral("2"));
}

namespace {

// Fails the write of one step.
struct FailAt : SaveProbe {
    QString at;
    QStringList seen;
    void step(const QString& what) override
    {
        // Noted before the comparison, so the step that fails is in the list as well.
        seen << what;
        if (what == at)
            throw platform::Error(platform::err::CannotOpen, QStringLiteral("書込みに失敗しました（") + what + QStringLiteral("）"));
    }
};

} // namespace

// First collects the names of the steps, then repeats the close once per step with a failure at
// that step. The edited values touch options, links and the major parts, so a partly stored close
// would show in the rows.
TEST_P(OptOutputTest, ACloseThatFailsAtAnyWriteStoresNothing)
{
    project_->execute(QStringLiteral("INSERT INTO 大小部位定義 (ｷｰ, 大部位ｺｰﾄﾞ, 表示名称) VALUES (1, '100', '床')"));
    OptOutput o(Mode::Project);
    o.load(*project_, names_.get());
    Values v = o.values();
    v.choices["Option2"] = 1;
    v.choices["OptRow"] = 1;
    v.majors.clear();
    v.links = {LinkRow{{"5", "6"}}};
    // A probe that never fails lists the writes of a close.
    FailAt all;
    // Saves the unchanged values, which also settles any value the form replaces. The snapshot
    // below is therefore taken after it. The edited close must pass through the same step names,
    // or its save would not throw.
    o.save(*project_, o.values(), false, &all);
    // An empty or short list would let the loop below pass while checking little or nothing.
    ASSERT_GE(all.seen.size(), 18);
    const QString before = allRows(*project_);
    for (const QString& step : all.seen) {
        FailAt fail;
        fail.at = step;
        EXPECT_THROW(o.save(*project_, v, false, &fail), platform::Error) << step.toStdString();
        EXPECT_EQ(allRows(*project_), before) << step.toStdString();
        // A transaction left open would still hold the writes of the failed close and would get in
        // the way of the next round, which uses the same connection.
        EXPECT_FALSE(project_->inTransaction());
    }
    // The same values go through without the probe, so the failures above came from the probe and
    // not from the data. Clearing the grid removes its stored rows.
    o.save(*project_, v, false);
    EXPECT_EQ(column("オプションＶ２", "行計指示"), QStringLiteral("1"));
    EXPECT_EQ(rowsText(*project_, "大小部位定義"), QString());
}

// TEST_P only defines the tests. They run for the parameters a suite is instantiated with, so
// without this line none of them would.
TEV_DB_TEST_SUITE(OptOutputTest);

} // namespace opt_output_test
