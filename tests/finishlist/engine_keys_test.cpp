// The keyboard and selection rules of the finish-list grid: the codes
// beside a drop-down choice, the character filter per column, the Enter
// walk over open cells, Home and End, the edit menus by mode, the search in
// 参照, the line of a SEQ number, and the learning master (its fill and
// its merge under "G1").
#include "finishlist/clipboard.h"
#include "finishlist/engine_keys.h"
#include "finishlist/engine_learning.h"

#include "app/appstate.h"
#include "common/code_text.h"
#include "app/schema/databases.h"
#include "app/schema/system_tables.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

namespace engine_keys_test {

using platform::CellRange;
using platform::GridModel;
using platform::Value;
namespace col = finishlist::col;

namespace {

class Host : public finishlist::HostControls {
public:
    QString part = QStringLiteral("001");
    void setPartList(const QStringList&, const QStringList&) override {}
    QString chosenPartCode() const override { return part; }
    void showDisplayMode(finishlist::DisplayMode) override {}
};

struct Fixture {
    Host host;
    GridModel grid{col::kDesignCols, 20};
    finishlist::Engine engine{finishlist::HostList, grid, host};
    Fixture()
    {
        engine.SaiColsAdd();
        engine.optMode = 1; // 編集
    }
};

TEST(FinishListKeys, CharacterFilterPerColumn)
{
    struct Case {
        int col;
        char typed;
        int taken; // 0 dropped
    };
    const Case cases[] = {
        {col::MatCode, '7', '7'},   {col::MatCode, 'x', 0},       {col::Part, 'A', 0},
        {col::Finish, 'a', 'A'},    {col::Finish, '-', 0},        {col::Tani, 'b', 'B'},
        {col::Shiryo, '1', '1'},    {col::Shiryo, '2', 0},        {col::Ketsugo, '1', '1'},
        {col::Factor, '-', '-'},    {col::Factor, '.', '.'},      {col::Factor, 'e', 0},
        {col::Kaigyo, '3', '3'},    {col::Seq, '3', 0},           {col::Seq, '\r', '\r'},
        {col::slotCode(5), '4', '4'}, {col::slotCode(5), 'A', 0}, {col::MatName, 'x', 'x'},
        {col::MatCode, '\b', '\b'},
    };
    Fixture f;
    for (const Case& c : cases)
        EXPECT_EQ(finishlist::B1L_KeyPress(f.engine, c.col, 1, c.typed, 0), c.taken) << c.col << " " << c.typed;
    // Ctrl+H and Ctrl+I type nothing.
    EXPECT_EQ(finishlist::B1L_KeyPress(f.engine, col::MatName, 1, '\b', Qt::Key_H), 0);
    EXPECT_EQ(finishlist::B1L_KeyPress(f.engine, col::MatName, 1, '\t', Qt::Key_I), 0);
    // The new finish code of the transfer takes letters only beside a finish.
    EXPECT_EQ(finishlist::B1L_KeyPress(f.engine, col::Transfer, 1, 'c', 0), 0);
    f.grid.setText(col::Finish, 1, QStringLiteral("12"));
    EXPECT_EQ(finishlist::B1L_KeyPress(f.engine, col::Transfer, 1, 'c', 0), 'C');
}

TEST(FinishListKeys, ListModeTakesDigitsOnFinishRowsAndLettersInTheNewCode)
{
    Fixture f;
    f.engine.optMode = 2;
    f.engine.updMode = finishlist::ListMode::Transfer;
    f.grid.setText(col::Finish, 1, QStringLiteral("12"));
    EXPECT_EQ(finishlist::B1L_KeyPress(f.engine, col::Transfer, 1, '5', 0), '5');
    EXPECT_EQ(finishlist::B1L_KeyPress(f.engine, col::Transfer, 1, 'z', 0), 'Z');
    EXPECT_EQ(finishlist::B1L_KeyPress(f.engine, col::OutOrder, 1, 'z', 0), 0);
    EXPECT_EQ(finishlist::B1L_KeyPress(f.engine, col::Transfer, 2, '5', 0), 0); // no finish on row 2
    EXPECT_EQ(finishlist::B1L_KeyPress(f.engine, col::Transfer, 2, '\b', 0), '\b');
}

TEST(FinishListKeys, DigitsTypedIntoPartNameGoIntoTheCode)
{
    Fixture f;
    f.grid.setText(col::Part, 1, QStringLiteral("9"));
    EXPECT_EQ(finishlist::B1L_KeyPress(f.engine, col::PartName, 1, '1', 0), 0);
    EXPECT_EQ(finishlist::B1L_KeyPress(f.engine, col::PartName, 1, '2', 0), 0);
    EXPECT_EQ(f.grid.text(col::Part, 1), QStringLiteral("12"));
    EXPECT_EQ(finishlist::B1L_KeyPress(f.engine, col::PartName, 1, 'x', 0), 0);
    EXPECT_EQ(finishlist::B1L_KeyPress(f.engine, col::SumPartName, 1, '3', 0), 0);
    EXPECT_EQ(f.grid.text(col::SumPart, 1), QStringLiteral("3")); // appended to its own code column
    f.engine.keyCodeEntry = false; // a cell commit ends it
    finishlist::B1L_KeyPress(f.engine, col::SumPartName, 1, '4', 0);
    EXPECT_EQ(f.grid.text(col::SumPart, 1), QStringLiteral("4"));
}

TEST(FinishListKeys, DropDownCodes)
{
    Fixture f;
    QString units = QStringLiteral(" ");
    for (int i = 0; i < 12; ++i)
        units += QStringLiteral("\tU%1").arg(i);
    f.engine.B1L_ComboListSet(QStringLiteral("床") + QString(22, u' ') + QStringLiteral(" 015\t壁"), units);
    // Typing "0" chooses entry 1, "A" entry 11; the code follows the entry.
    EXPECT_EQ(finishlist::B1L_KeyPress(f.engine, col::TaniName, 1, '0', 0), 0);
    EXPECT_EQ(f.grid.comboIndex(col::TaniName, 1), 1);
    finishlist::B1L_ComboCodeSet(f.engine, col::TaniName, 1);
    EXPECT_EQ(f.grid.text(col::Tani, 1), QStringLiteral("0"));
    finishlist::B1L_KeyPress(f.engine, col::TaniName, 1, 'a', 0);
    EXPECT_EQ(f.grid.comboIndex(col::TaniName, 1), 11);
    finishlist::B1L_ComboCodeSet(f.engine, col::TaniName, 1);
    EXPECT_EQ(f.grid.text(col::Tani, 1), QStringLiteral("A"));
    finishlist::B1L_KeyPress(f.engine, col::TaniName, 1, 'c', 0); // entry 13 does not exist
    EXPECT_EQ(f.grid.comboIndex(col::TaniName, 1), 11);
    f.grid.setComboIndex(col::TaniName, 1, 0);
    finishlist::B1L_ComboCodeSet(f.engine, col::TaniName, 1);
    EXPECT_EQ(f.grid.text(col::Tani, 1), QStringLiteral(" "));
    // A part item longer than 24 bytes: the code beside, the name cut to 24.
    f.grid.setComboIndex(col::PartName, 2, 0);
    finishlist::B1L_ComboCodeSet(f.engine, col::PartName, 2);
    EXPECT_EQ(f.grid.text(col::Part, 2), QStringLiteral("015"));
    EXPECT_EQ(f.grid.text(col::PartName, 2), QStringLiteral("床") + QString(22, u' '));
    f.grid.setComboIndex(col::SumPartName, 2, 1);
    finishlist::B1L_ComboCodeSet(f.engine, col::SumPartName, 2);
    EXPECT_EQ(f.grid.text(col::SumPart, 2), QString());
    // An item whose name runs past byte 24 inside a character: the name
    // keeps its whole characters, filled to the 24 bytes of its column.
    f.grid.setText(col::PartName, 3, QStringLiteral("a部分名称長い名前試験用語015"));
    finishlist::B1L_ComboCodeSet(f.engine, col::PartName, 3);
    EXPECT_EQ(f.grid.text(col::Part, 3), QStringLiteral("015"));
    EXPECT_EQ(f.grid.text(col::PartName, 3), QStringLiteral("a部分名称長い名前試験用 "));
}

TEST(FinishListKeys, EnterWalksOverOpenCells)
{
    Fixture f;
    f.engine.B1L_Display(finishlist::DisplayMode::Name);
    f.grid.setProtected(true);
    f.grid.setLocked(CellRange::column(col::LocCode), true);
    f.grid.setColHidden(col::LocName, true);
    f.grid.setLocked(CellRange::column(col::Seq), true);
    // Column 5 locked, 6 hidden, 7 hidden in 名称表示: from 4 to 8.
    ASSERT_TRUE(f.grid.isColHidden(col::MatCode));
    EXPECT_EQ(finishlist::B1L_EnterTarget(f.engine, col::Gousei, 3, false), std::make_pair(int(col::MatName), 3));
    EXPECT_EQ(finishlist::B1L_EnterTarget(f.engine, col::MatName, 3, true), std::make_pair(int(col::Gousei), 3));
    // Past the last open column: the next row from column 2 on.
    int last = col::Ketsugo;
    while (last < col::kCols && (f.grid.isColHidden(last + 1) || f.grid.isLocked(last + 1, 3)))
        ++last;
    ASSERT_EQ(last, col::kCols) << "the columns after 23 are hidden or locked in 名称表示";
    // (the part columns are hidden while one part is shown)
    EXPECT_EQ(finishlist::B1L_EnterTarget(f.engine, col::Ketsugo, 3, false), std::make_pair(int(col::Finish), 4));
    // Shift+Enter before column 2: the row above from column 755 down.
    const auto up = finishlist::B1L_EnterTarget(f.engine, col::PartName, 3, true);
    EXPECT_EQ(up.second, 2);
    EXPECT_EQ(up.first, col::Ketsugo);
    // The last row stays.
    EXPECT_EQ(finishlist::B1L_EnterTarget(f.engine, col::Ketsugo, 20, false).second, 20);
    // A list mode walks down the column.
    f.engine.updMode = finishlist::ListMode::OutputOrder;
    EXPECT_EQ(finishlist::B1L_EnterTarget(f.engine, col::OutOrder, 3, false), std::make_pair(int(col::OutOrder), 4));
    EXPECT_EQ(finishlist::B1L_EnterTarget(f.engine, col::OutOrder, 1, true), std::make_pair(int(col::OutOrder), 1));
}

TEST(FinishListKeys, CommitCutsLongNamesAndPaintsCostItem999)
{
    Fixture f;
    // Cut to 64 bytes and laid over two lines of 32: 70 bytes; 65 whose cut
    // falls inside its last character (63 left, a blank then opens line 2).
    const QString a(QChar(0x3042));
    const std::pair<QString, QString> names[] = {
        {a.repeated(35), a.repeated(32)},
        {QStringLiteral("a") + a.repeated(32), QStringLiteral("a") + a.repeated(15) + QStringLiteral(" ") + a.repeated(16)},
    };
    for (const auto& [name, cut] : names) {
        f.grid.setText(col::MatName, 1, name);
        finishlist::B1L_LeaveCell(f.engine, col::MatName, 1);
        EXPECT_EQ(f.grid.text(col::MatName, 1), cut) << name.toStdString();
    }
    f.grid.setText(col::Kamoku, 1, QStringLiteral("999"));
    finishlist::B1L_LeaveCell(f.engine, col::Kamoku, 1);
    EXPECT_EQ(f.grid.foreColor(col::Kamoku, 1), QColor(255, 0, 0));
    f.grid.setText(col::Kamoku, 1, QStringLiteral("123"));
    finishlist::B1L_LeaveCell(f.engine, col::Kamoku, 1);
    EXPECT_EQ(f.grid.foreColor(col::Kamoku, 1), QColor(0, 0, 0));
}

// Leaving a cell in 編集, column by column: codes trimmed and named, names
// fitted for two printed lines, the factor shown with three decimals, a
// unit chosen by name marks the row, the material lets the learning
// master fill the cost item.
TEST(FinishListKeys, LeaveCommitsByColumn)
{
    struct Named : Host {
        QString codeName(int kind, const QString& code) override
        {
            return QStringLiteral("N%1:%2").arg(kind).arg(code.trimmed());
        }
    };
    Named host;
    GridModel grid{col::kDesignCols, 20};
    finishlist::Engine e{finishlist::HostList, grid, host};
    e.SaiColsAdd();
    e.optMode = 1;
    const QString a = QString(QChar(0x3042)); // two bytes
    const QString name33 = u'A' + a.repeated(16); // the 16th あ would take bytes 32 and 33
    struct Case {
        int version, col;
        QString typed, shown;
        int nameCol;
        QString name;
    };
    const Case cases[] = {
        {3, col::Part, QStringLiteral(" 12 "), QStringLiteral("12"), col::PartName, QStringLiteral("N4:012")},
        {3, col::SumPart, QStringLiteral("5 "), QStringLiteral("5"), col::SumPartName, QStringLiteral("N4:005")},
        {3, col::MatCode, QStringLiteral(" 12005"), QStringLiteral("12005"), col::MatName, QStringLiteral("N8:012005")},
        {3, col::Tani, QStringLiteral("3"), QStringLiteral("3"), col::TaniName, QStringLiteral("N10:3")},
        {3, col::Factor, QStringLiteral("1.5"), QStringLiteral("1.500"), 0, {}},
        {3, col::Factor, QStringLiteral("-2"), QStringLiteral("-2.000"), 0, {}},
        {3, col::Factor, QStringLiteral("  "), QStringLiteral("  "), 0, {}},
        {3, col::MatName, name33, u'A' + a.repeated(15) + u' ' + a, 0, {}},
        {2, col::MatName, name33, u'A' + a.repeated(9) + u' ' + a.repeated(7), 0, {}},
        {3, col::SpecName, QStringLiteral("SHORT"), QStringLiteral("SHORT"), 0, {}},
    };
    for (const Case& c : cases) {
        e.trelvanOutVer = c.version;
        grid.setText(c.col, 1, c.typed);
        finishlist::B1L_LeaveCell(e, c.col, 1);
        EXPECT_EQ(grid.text(c.col, 1), c.shown) << c.col << " " << c.typed.toStdString();
        if (c.nameCol) {
            EXPECT_EQ(grid.text(c.nameCol, 1), c.name) << c.col;
        }
    }
    // A unit chosen by its name marks the row changed.
    EXPECT_EQ(grid.text(col::Changed, 2), "");
    finishlist::B1L_LeaveCell(e, col::TaniName, 2);
    EXPECT_EQ(grid.text(col::Changed, 2), "1");
    // Columns without a rule stay as typed.
    grid.setText(col::Biko, 2, QStringLiteral(" x "));
    finishlist::B1L_LeaveCell(e, col::Biko, 2);
    EXPECT_EQ(grid.text(col::Biko, 2), " x ");
    // The material code lets the learning master fill an empty cost item
    // from the name it brings.
    grid.setText(col::MatCode, 3, QStringLiteral("12001"));
    finishlist::B1L_LeaveCell(e, col::MatCode, 3);
    QString named = grid.text(col::MatName, 3);
    ASSERT_FALSE(named.isEmpty());
    EXPECT_EQ(grid.text(col::Kamoku, 3), ""); // the fill is off
    e.gakushuOn = true;
    e.gakushuDic.insert(func::NormalizeText(named), QStringLiteral("010"));
    finishlist::B1L_LeaveCell(e, col::MatCode, 3);
    EXPECT_EQ(grid.text(col::Kamoku, 3), "10");
    EXPECT_EQ(grid.text(col::Changed, 3), "1");
    // A whole row committed: the learning fill alone.
    grid.setText(col::Kamoku, 3, QString());
    grid.setText(col::SpecName, 3, QStringLiteral(" s "));
    finishlist::B1L_LeaveCell(e, -1, 3);
    EXPECT_EQ(grid.text(col::Kamoku, 3), "10");
    EXPECT_EQ(grid.text(col::SpecName, 3), " s ");
}

// マスタ参照 from a cell: the picker of each column, name additions or the
// name master, and the 科目 the cost-item, material and spec pickers open on.
TEST(FinishListKeys, MasterReferenceByColumn)
{
    Fixture f;
    struct Case {
        int col, kind;
        bool additions;
    };
    const Case cases[] = {
        {col::Part, 4, true},     {col::SumPartName, 4, true}, {col::LocName, 11, true}, {col::MatCode, 8, true},
        {col::SpecName, 9, true}, {col::Kamoku, 3, true},      {col::Shukei, 5, true},   {col::TaniName, 10, false},
        {col::Tani, 10, false},   {col::Finish, 0, false},     {col::Biko, 0, false},    {col::Factor, 0, false},
    };
    for (const Case& c : cases) {
        const finishlist::MasterRefTarget t = finishlist::B1L_MstSansyoTarget(f.engine, c.col, 1, 0, {});
        EXPECT_EQ(t.kind, c.kind) << c.col;
        EXPECT_EQ(t.additions, c.additions) << c.col;
        // SANSHO_KIND 1 always opens the name master.
        EXPECT_FALSE(finishlist::B1L_MstSansyoTarget(f.engine, c.col, 1, 1, {}).additions) << c.col;
    }
    // The library opens the name master too.
    GridModel lg{col::kDesignCols, 5};
    finishlist::Engine lib{finishlist::HostLibrary, lg, f.host};
    EXPECT_FALSE(finishlist::B1L_MstSansyoTarget(lib, col::MatName, 1, 0, {}).additions);

    // The 科目: the row's cost item, else the class of its material (spec
    // first for the spec picker), else the one last taken.
    struct Ctx {
        QString kamoku, mat, spec;
        int kind;
        QString expected;
    };
    const Ctx ctx[] = {
        {"10", "12005", "13001", 8, "010"}, {"", "12005", "13001", 8, "012"}, {"", "12005", "13001", 9, "013"},
        {"", "12005", "13001", 3, "012"},   {"", "5", "13001", 8, "013"},     {"", "5", "7", 9, "LST"},
        {"", "", "", 3, "LST"},
    };
    for (const Ctx& c : ctx) {
        f.grid.setText(col::Kamoku, 2, c.kamoku);
        f.grid.setText(col::MatCode, 2, c.mat);
        f.grid.setText(col::SpecCode, 2, c.spec);
        const int at = c.kind == 3 ? col::Kamoku : c.kind == 8 ? col::MatName : col::SpecName;
        const finishlist::MasterRefTarget t = finishlist::B1L_MstSansyoTarget(f.engine, at, 2, 0, QStringLiteral("LST"));
        EXPECT_TRUE(t.withKamoku);
        EXPECT_EQ(t.kamoku, c.expected) << c.kind << " " << c.mat.toStdString();
    }
    EXPECT_FALSE(finishlist::B1L_MstSansyoTarget(f.engine, col::LocName, 2, 0, {}).withKamoku);
}

// After a paste, the pasted material names let the learning master fill
// the cost item as typed names do: a cell block from its first column, whole
// rows row by row, names from a spreadsheet; a cost item of its own stays,
// and the other project's list is never filled.
TEST(FinishListKeys, PastedNamesTakeTheLearntCostItem)
{
    Fixture f;
    f.engine.gakushuOn = true;
    QString floor = QStringLiteral("FLOOR"), wall = QStringLiteral("WALL");
    f.engine.gakushuDic.insert(func::NormalizeText(floor), QStringLiteral("010"));
    f.engine.gakushuDic.insert(func::NormalizeText(wall), QStringLiteral("999"));
    // A block of names and spec names pasted at column 8 of rows 1 to 3.
    const QString block = QStringLiteral("FLOOR\tS1\r\nWALL\tS2\r\nFLOOR\tS3\r\n");
    f.grid.setText(col::MatName, 1, floor);
    f.grid.setText(col::MatName, 2, wall);
    f.grid.setText(col::MatName, 3, floor);
    f.grid.setText(col::Kamoku, 3, QStringLiteral("123"));
    EXPECT_EQ(finishlist::B1L_PasteGakushu(f.engine, block, col::MatName, 1), 2);
    EXPECT_EQ(f.grid.text(col::Kamoku, 1), "10");
    EXPECT_EQ(f.grid.text(col::Kamoku, 2), "999");
    EXPECT_EQ(f.grid.foreColor(col::Kamoku, 2), QColor(255, 0, 0));
    EXPECT_EQ(f.grid.text(col::Kamoku, 3), "123");
    EXPECT_EQ(f.grid.text(col::Changed, 1), "1");
    // A block that starts right of the material columns fills nothing.
    f.grid.setText(col::MatName, 4, floor);
    EXPECT_EQ(finishlist::B1L_PasteGakushu(f.engine, QStringLiteral("x\r\n"), col::SpecName, 4), 0);
    EXPECT_EQ(f.grid.text(col::Kamoku, 4), "");
    // Whole rows: each pasted row.
    EXPECT_EQ(finishlist::B1L_PasteGakushu(f.engine, QStringLiteral("a\r\n"), -1, 4), 1);
    EXPECT_EQ(f.grid.text(col::Kamoku, 4), "10");
    // Names from a spreadsheet.
    f.grid.setActiveCell(col::MatName, 6);
    EXPECT_EQ(finishlist::B1L_XlsPaste(f.engine, QStringLiteral("WALL\r\nFLOOR"), 0), 2);
    EXPECT_EQ(f.grid.text(col::Kamoku, 6), "999");
    EXPECT_EQ(f.grid.text(col::Kamoku, 7), "10");
    // The other project's list is only read.
    GridModel rg{col::kDesignCols, 5};
    finishlist::Engine ref{finishlist::HostReference, rg, f.host};
    ref.gakushuOn = true;
    ref.gakushuDic = f.engine.gakushuDic;
    rg.setText(col::MatName, 1, floor);
    EXPECT_EQ(finishlist::B1L_PasteGakushu(ref, QStringLiteral("FLOOR\r\n"), col::MatName, 1), 0);
    EXPECT_EQ(rg.text(col::Kamoku, 1), "");
}

TEST(FinishListKeys, HomeEndAndDeleteGuard)
{
    Fixture f;
    f.engine.B1L_Display(finishlist::DisplayMode::Name);
    EXPECT_EQ(finishlist::B1L_HomeEndCol(f.engine, false), col::Ketsugo);
    EXPECT_EQ(finishlist::B1L_HomeEndCol(f.engine, true), col::Finish); // one part shown after a load
    f.engine.B1L_Display(finishlist::DisplayMode::TankaBiko);
    EXPECT_EQ(finishlist::B1L_HomeEndCol(f.engine, false), col::Biko);
    for (int c : {16, 24, 745, 746, 747, 750})
        EXPECT_TRUE(finishlist::B1L_DeleteRefused(c)) << c;
    for (int c : {3, 8, 17, 748})
        EXPECT_FALSE(finishlist::B1L_DeleteRefused(c)) << c;
}

TEST(FinishListKeys, EditMenusByModeAndCell)
{
    Fixture f;
    f.engine.B1L_Display(finishlist::DisplayMode::Name);
    auto m = finishlist::B1L_EditMenuState(f.engine, col::MatName, 1, false, false);
    EXPECT_TRUE(m.masterRef && m.edit && m.addRows && m.replace && m.saiClear && m.kikaku);
    EXPECT_FALSE(m.insertBlank || m.insertCopyDelete);
    m = finishlist::B1L_EditMenuState(f.engine, col::Kaigyo, 1, false, false);
    EXPECT_FALSE(m.masterRef);
    m = finishlist::B1L_EditMenuState(f.engine, -1, 1, true, false);
    EXPECT_TRUE(m.insertBlank && m.insertCopyDelete && m.edit);
    EXPECT_FALSE(m.masterRef);
    f.engine.optMode = 0; // 参照
    m = finishlist::B1L_EditMenuState(f.engine, col::MatName, 1, false, true);
    EXPECT_FALSE(m.edit || m.masterRef || m.saiClear || m.replace);
    EXPECT_TRUE(m.kikaku);
    f.engine.optMode = 2;
    f.engine.updMode = finishlist::ListMode::Transfer;
    m = finishlist::B1L_EditMenuState(f.engine, col::MatName, 1, false, true);
    EXPECT_FALSE(m.edit || m.kikaku || m.masterRef);
}

TEST(FinishListKeys, MasterReferenceChoosesThePickerAndItsCostItem)
{
    Fixture f;
    // Row 1: a cost item; row 2: codes only; row 3: nothing.
    f.grid.setText(col::Kamoku, 1, QStringLiteral("12"));
    f.grid.setText(col::MatCode, 1, QStringLiteral("020001"));
    f.grid.setText(col::MatCode, 2, QStringLiteral(" 30001"));
    f.grid.setText(col::SpecCode, 2, QStringLiteral("040002"));
    struct Case {
        int col, row, sansho;
        int kind;
        bool master;
        const char* kamoku; // nullptr: no cost-item context
    };
    const Case cases[] = {
        {col::Part, 1, 0, 4, false, nullptr},       {col::SumPartName, 1, 1, 4, true, nullptr},
        {col::LocName, 1, 0, 11, false, nullptr},   {col::MatName, 1, 0, 8, false, "012"},
        {col::MatCode, 2, 1, 8, true, "030"},        {col::SpecName, 2, 0, 9, false, "040"},
        {col::Kamoku, 2, 0, 3, false, "030"},       {col::MatName, 3, 0, 8, false, "LAST"},
        {col::Shukei, 1, 0, 5, false, nullptr},     {col::TaniName, 1, 0, 10, true, nullptr},
        {col::Finish, 1, 0, 0, false, nullptr},     {col::Factor, 1, 1, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        const auto t = finishlist::B1L_MstSansyoTarget(f.engine, c.col, c.row, c.sansho, QStringLiteral("LAST"));
        EXPECT_EQ(t.kind, c.kind) << c.col << "/" << c.row;
        if (c.kind == 0)
            continue;
        EXPECT_EQ(!t.additions, c.master) << c.col << "/" << c.row;
        EXPECT_EQ(t.withKamoku, c.kamoku != nullptr) << c.col << "/" << c.row;
        if (c.kamoku) {
            EXPECT_EQ(t.kamoku, QString::fromLatin1(c.kamoku)) << c.col << "/" << c.row;
        }
    }
    // The library opens the name master whatever the setting.
    Host host;
    GridModel grid{col::kDesignCols, 5};
    finishlist::Engine library{finishlist::HostLibrary, grid, host};
    library.SaiColsAdd();
    EXPECT_FALSE(finishlist::B1L_MstSansyoTarget(library, col::LocName, 1, 0, QString()).additions);
}

TEST(FinishListKeys, SearchKeepsWholeFinishesInEitherWidth)
{
    Fixture f;
    const auto line = [&](int r, const char* finish, const QString& mat) {
        f.grid.setText(col::CarriedPart, r, QStringLiteral("001"));
        f.grid.setText(col::CarriedFinish, r, QString::fromLatin1(finish));
        f.grid.setText(col::MatName, r, mat);
    };
    line(1, "0000000001", QStringLiteral("タイル"));
    line(2, "0000000001", QStringLiteral("下地"));
    line(3, "0000000002", QStringLiteral("ｸﾛｽ貼"));
    line(4, "0000000003", QStringLiteral("塗装"));
    EXPECT_EQ(finishlist::B1L_Search(f.engine, QStringLiteral("下地"), 1), 1);
    EXPECT_FALSE(f.grid.isRowHidden(1)); // the whole finish of the match stays
    EXPECT_FALSE(f.grid.isRowHidden(2));
    EXPECT_TRUE(f.grid.isRowHidden(3));
    EXPECT_TRUE(f.grid.isRowHidden(4));
    // Typed in full width, found in half width.
    EXPECT_EQ(finishlist::B1L_Search(f.engine, QStringLiteral("クロス"), 1), 3);
    EXPECT_TRUE(f.grid.isRowHidden(1));
    EXPECT_FALSE(f.grid.isRowHidden(3));
    EXPECT_EQ(finishlist::B1L_Search(f.engine, QStringLiteral("無い"), 1), 0);
    EXPECT_EQ(finishlist::B1L_Search(f.engine, QString(), 1), 1);
    for (int r = 1; r <= 4; ++r)
        EXPECT_FALSE(f.grid.isRowHidden(r));
}

// ---------------------------------------------------------------------------

class FinishListLearningTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project's list and the basic information's learning master,
        // made once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("finish-list-learning"), [this] {
                auto project = newDatabase(QStringLiteral("Q80_学習物件"));
                testsupport::createTables(*project, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                                          {u"O_仕上ﾘｽﾄB1"});
                auto basic = newDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
                testsupport::createTables(*basic, schema::systemDatabase(QString::fromUtf16(schema::kBasicInfoDatabase))->def.tables,
                                          {u"学習マスター"});
                basic->createTable(schema::lockTable());
            }))
            return;
        project_ = connect(QStringLiteral("Q80_学習物件"));
        basic_ = connect(QString::fromUtf16(schema::kBasicInfoDatabase));
        s_.cnSystem = basic_.get();
        s_.loginName = QStringLiteral("USER1");
    }
    void line(int key, const QString& part, int seq, const QString& name, const Value& kamoku)
    {
        project_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上名称, 振替科目, SEQNO) "
                                         "VALUES ('B1', ?, 0, 1, ?, '0000000001', ?, ?, ?)"),
                          {Value(key), Value(part), Value(name), kamoku, Value(seq)});
    }
    QString learnt(const QString& name)
    {
        const Value v = basic_->scalar(QStringLiteral("SELECT 振替科目 FROM 学習マスター WHERE 仕上名称 = ?"), {Value(name)});
        return v.isNull() ? QStringLiteral("<null>") : v.toDisplayText();
    }
    std::unique_ptr<platform::db::Connection> project_, basic_;
    app::AppState s_;
};

TEST_P(FinishListLearningTest, MergeUpdatesAndAddsUnderG1)
{
    basic_->execute(QStringLiteral("INSERT INTO 学習マスター (仕上名称, 振替科目) VALUES ('タイル', '100')"));
    basic_->execute(QStringLiteral("INSERT INTO 学習マスター (仕上名称, 振替科目) VALUES ('残る', '200')"));
    line(1, QStringLiteral("001"), 1, QStringLiteral("タイル"), Value(QStringLiteral("120")));
    line(2, QStringLiteral("002"), 2, QStringLiteral("タイル"), Value(QStringLiteral("110")));
    line(3, QStringLiteral("001"), 3, QStringLiteral("新材"), Value(QStringLiteral("300")));
    line(4, QStringLiteral("001"), 4, QStringLiteral("科目無"), Value(QStringLiteral("050")));
    line(5, QStringLiteral("001"), 5, QStringLiteral("科目無"), Value::null());
    line(6, QStringLiteral("001"), 6, QStringLiteral(""), Value(QStringLiteral("999")));
    // Another login edits the learning master: asked, declined, nothing written.
    basic_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('USER2', ?, 'G1')"),
                    {Value(finishlist::kLearningLockDb)});
    int asked = 0;
    EXPECT_FALSE(finishlist::Gakushu_Update(s_, *project_, *basic_, [&] {
        ++asked;
        return false;
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(learnt(QStringLiteral("タイル")), QStringLiteral("100"));
    // Freed while asking: "yes" tries again and merges.
    EXPECT_TRUE(finishlist::Gakushu_Update(s_, *project_, *basic_, [&] {
        basic_->execute(QStringLiteral("DELETE FROM 排他制御"));
        return true;
    }));
    EXPECT_EQ(learnt(QStringLiteral("タイル")), QStringLiteral("110")); // the smallest cost item
    EXPECT_EQ(learnt(QStringLiteral("新材")), QStringLiteral("300"));
    EXPECT_EQ(learnt(QStringLiteral("科目無")), QStringLiteral("<null>")); // a missing one counts first
    EXPECT_EQ(learnt(QStringLiteral("残る")), QStringLiteral("200"));
    EXPECT_EQ(basic_->scalar(QStringLiteral("SELECT COUNT(*) FROM 学習マスター")).toInt(), 4); // no blank name
    EXPECT_EQ(basic_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0); // "G1" given back
}

TEST_P(FinishListLearningTest, LoadAndFillTheCostItem)
{
    basic_->execute(QStringLiteral("INSERT INTO 学習マスター (仕上名称, 振替科目) VALUES ('ﾀｲﾙ', '012')"));
    basic_->execute(QStringLiteral("INSERT INTO 学習マスター (仕上名称, 振替科目) VALUES ('塗装', '999')"));
    Host host;
    GridModel grid(col::kDesignCols, 10);
    finishlist::Engine e(finishlist::HostList, grid, host);
    e.SaiColsAdd();
    finishlist::Gakushu_Load(e, basic_.get(), true);
    grid.setText(col::MatName, 1, QStringLiteral("タイル")); // full width finds the half-width entry
    EXPECT_TRUE(finishlist::B1L_GakushuSet(e, 1));
    EXPECT_EQ(grid.text(col::Kamoku, 1), QStringLiteral("12"));
    EXPECT_EQ(grid.text(col::Changed, 1), QStringLiteral("1"));
    grid.setText(col::MatName, 2, QStringLiteral("タイル"));
    grid.setText(col::Kamoku, 2, QStringLiteral("123"));
    EXPECT_FALSE(finishlist::B1L_GakushuSet(e, 2)); // a cost item of its own stays
    EXPECT_EQ(grid.text(col::Kamoku, 2), QStringLiteral("123"));
    grid.setText(col::MatName, 3, QStringLiteral("塗装"));
    grid.setText(col::Kamoku, 3, QStringLiteral("999"));
    EXPECT_TRUE(finishlist::B1L_GakushuSet(e, 3));
    EXPECT_EQ(grid.foreColor(col::Kamoku, 3), QColor(255, 0, 0));
    finishlist::Gakushu_Load(e, basic_.get(), false);
    grid.setText(col::Kamoku, 1, QString());
    EXPECT_FALSE(finishlist::B1L_GakushuSet(e, 1)); // switched off
}

TEST_P(FinishListLearningTest, SeqNumberGivesItsPart)
{
    line(1, QStringLiteral("002"), 41, QStringLiteral("A"), Value(QStringLiteral("1")));
    line(2, QStringLiteral("001"), 42, QStringLiteral("B"), Value(QStringLiteral("1")));
    EXPECT_EQ(finishlist::B1L_SeqPart(*project_, 41), QStringLiteral("002"));
    EXPECT_EQ(finishlist::B1L_SeqPart(*project_, 42), QStringLiteral("001"));
    EXPECT_EQ(finishlist::B1L_SeqPart(*project_, 43), QString());
}

TEV_DB_TEST_SUITE(FinishListLearningTest);

} // namespace

} // namespace engine_keys_test
