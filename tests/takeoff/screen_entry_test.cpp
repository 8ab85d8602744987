// Code entry in the take-off item grid: names of codes, automatic finish
// codes, finish items filled from the finish list (over the project's list
// and the finish-list database on both backends), the leaving of cells
// with its row bookkeeping, and the check of code cells before a save.
#include "takeoff/screen/entry_leave.h"

#include "app/schema/finishlist_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/option_tables.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "takeoff/roomcalc/grid_layout.h"

#include <QMap>
#include <gtest/gtest.h>

namespace screen_entry_test {

using namespace takeoff::screen;
namespace col = finishlist::layout::ss;
using platform::Value;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class Names : public CodeNames {
public:
    QString name(int kind, const QString& code, const QString& item) override
    {
        asked << QString::number(kind) + U(":") + code + (item.isEmpty() ? QString() : U("/") + item);
        return map.value(QString::number(kind) + U(":") + code + (item.isEmpty() ? QString() : U("/") + item));
    }
    QMap<QString, QString> map{{U("4:001"), U("床")},        {U("4:055"), U("壁")},
                               {U("4:060"), U("天井")},      {U("8:101/001"), U("ビニル床シート")},
                               {U("8:001/001"), U("モルタル")}, {U("9:101/012"), U("厚2.0")},
                               {U("9:001/012"), U("厚30")},    {U("10:1"), U("㎡")},
                               {U("3:101"), U("内装")},       {U("11:005"), U("1階")}};
    QStringList asked;
};

class List : public FinishListSource {
public:
    std::vector<FinishListLine> lines(const QString& part, const QString& finish) override
    {
        return items.value(part + U("|") + finish);
    }
    std::optional<QString> startValue() override { return start; }
    std::optional<QString> lastListFinishCode(const QString& part) override
    {
        const auto it = last.find(part);
        return it == last.end() ? std::nullopt : std::optional<QString>(*it);
    }
    QMap<QString, std::vector<FinishListLine>> items;
    std::optional<QString> start = U("1");
    QMap<QString, QString> last;
};

FinishListLine line(const char* bui, const char* siage, const char* name, const char* tani,
                    std::vector<std::pair<QString, QString>> specs = {})
{
    FinishListLine l;
    l.listBui = U(bui);
    l.listSiage = U(siage);
    l.zaiKamoku = U("101");
    l.zaiZairyo = U("001");
    l.zaiName = U(name);
    l.tani = U(tani);
    l.henkan = U("  1500");
    l.keisen = U("1");
    l.siryo = U("1");
    l.specs = std::move(specs);
    return l;
}

struct Grid {
    Grid()
    {
        env.names = &names;
        env.list = &list;
        leave.entry = &env;
        messages = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages);
    }
    ~Grid() { platform::Messages::install(nullptr); }
    void put(int c, int r, const char* t) { ss.setText(c, r, U(t)); }
    QString at(int c, int r) const { return ss.text(c, r); }
    // Types into a cell and leaves it for the cell to its right.
    void type(int c, int r, const char* t)
    {
        ss.setActiveCell(c, r);
        put(c, r, t);
        state.F_UndoPend = true;
        if (c == col::SiageCode)
            state.F_SCdChange = true;
        SS_LeaveCell(ss, c, r, c + 1, r, state, leave);
    }

    platform::GridModel ss{col::ColumnCount, 30};
    Names names;
    List list;
    EntryEnv env;
    EntryState state;
    LeaveEnv leave;
    std::shared_ptr<platform::ScriptedMessages> messages;
};

TEST(ScreenEntry, SuccessorsOfFinishCodes)
{
    struct Case {
        const char* code;
        bool autoNum;
        const char* next;
    };
    const Case cases[] = {
        {"19", false, "1A"}, {"1Z", false, "20"}, {"19", true, "20"},  {"1Z", true, "20"},
        {"40000", true, "40001"}, {"  009", true, "10"}, {"zz", false, "100"}, {"9999999999", true, "999999999A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SCode_Next(U(c.code), c.autoNum), U(c.next)) << c.code << (c.autoNum ? " numbers" : " base 36");
}

TEST(ScreenEntry, AutomaticFinishCodeOfAPart)
{
    Grid g;
    g.list.start = U("0000000100");
    g.list.last[U("001")] = U("0000000007");
    g.put(col::BuiCode, 1, "1");
    g.type(col::BuiCode, 5, "1");  // start 100 beats the list's 7
    EXPECT_EQ(g.at(col::SiageCode, 5), U("100"));
    EXPECT_EQ(g.at(col::Siryo, 5), U("1"));
    EXPECT_EQ(g.at(col::BuiName, 5), U("床"));
    EXPECT_EQ(g.at(col::Keisen, 5), U("1"));

    // A row of the part holding 120 counts; "ZZZZZZZZZZ" and the active row do not.
    Grid h;
    h.list.start = U("100");
    h.put(col::BuiCode, 1, "1");
    h.put(col::SiageCode, 1, "120");
    h.put(col::BuiCode, 2, "1");
    h.put(col::SiageCode, 2, "ZZZZZZZZZZ");
    h.put(col::BuiCode, 3, "1");
    h.put(col::SiageCode, 3, "500");
    h.ss.setActiveCell(col::BuiCode, 3);
    QString part = U("001");
    ASSERT_TRUE(SCode_AutoSet(h.ss, part, 6, 3, h.env));
    EXPECT_EQ(h.at(col::SiageCode, 6), U("121"));

    // Part "000" counts as the blank part (row 6 has none); the documents flag as the option says.
    h.env.options.shiryoUmuAuto = false;
    part = U("000");
    ASSERT_TRUE(SCode_AutoSet(h.ss, part, 7, 0, h.env));
    EXPECT_EQ(part, U("   "));
    EXPECT_EQ(h.at(col::SiageCode, 7), U("122"));
    EXPECT_EQ(h.at(col::Siryo, 7), U(" "));
}

TEST(ScreenEntry, NumberingStopsBeforeTheCodeOutsideTheList)
{
    Grid g;
    g.put(col::BuiCode, 1, "1");
    g.put(col::SiageCode, 1, "ZZZZZZZZZY");
    g.put(col::BuiName, 2, "床");
    g.messages->answer(platform::mb::OK);
    g.type(col::BuiCode, 2, "1");
    ASSERT_EQ(g.messages->calls().size(), 1u);
    EXPECT_EQ(g.messages->calls()[0].text,
              U("この部位の仕上ｺｰﾄﾞは ZZZZZZZZZYまでふられています\rこれ以上仕上ｺｰﾄﾞを自動採番できません"));
    EXPECT_EQ(g.at(col::BuiCode, 2), QString());
    EXPECT_EQ(g.at(col::BuiName, 2), QString());
    EXPECT_EQ(g.at(col::SiageCode, 2), QString());
}

TEST(ScreenEntry, NamesOfTheCodeColumns)
{
    Grid g;
    g.env.options.siageCodeJido = false;
    struct Case {
        int col;
        const char* typed;
        int nameCol;
        const char* cell;  // the code cell afterwards
        const char* name;
    };
    const Case cases[] = {
        {col::BuiCode, "1", col::BuiName, "1", "床"},             // looked up as 001
        {col::BuiCode, "0", col::BuiName, "0", ""},               // 000 has no name
        {col::BuiCode, "99", col::BuiName, "99", ""},             // unknown: the name emptied
        {col::BuiCode, "５５", col::BuiName, "55", "壁"},          // full width folded
        {col::ZairyoCode, "101001", col::ZairyoName, "101001", "ビニル床シート"},
        {col::ZairyoCode, "1001", col::ZairyoName, "  1001", "モルタル"},
        {col::TaniCode, "1", col::Tani, "1", "㎡"},
        {col::SyukeiBuiCode, "60", col::SyukeiBuiName, "60", "天井"},
        {col::MinusBuiCode, " 55 ", col::MinusBuiName, "55", "壁"},
    };
    int r = 1;
    for (const Case& c : cases) {
        g.put(c.nameCol, r, "old");
        g.type(c.col, r, c.typed);
        EXPECT_EQ(g.at(c.col, r), U(c.cell)) << c.typed;
        EXPECT_EQ(g.at(c.nameCol, r), U(c.name)) << c.typed;
        ++r;
    }
    // A spec code takes its class from column 7 when it has none of its own.
    g.put(col::ZairyoCode, r, "101001");
    g.type(col::KikakuCode, r, "000012");
    EXPECT_EQ(g.at(col::KikakuName, r), U("厚2.0"));
    g.put(col::ZairyoCode, ++r, "1001");
    g.type(col::KikakuCode, r, "12");
    EXPECT_EQ(g.at(col::KikakuName, r), U("厚30"));
    // A material code with a letter looks nothing up and keeps the name.
    g.put(col::ZairyoName, ++r, "手入力");
    g.type(col::ZairyoCode, r, "A01");
    EXPECT_EQ(g.at(col::ZairyoName, r), U("手入力"));
}

TEST(ScreenEntry, FinishItemFilledBeforeTheNextItem)
{
    Grid g;
    g.list.items[U("001|0000000005")] = {
        line("001", "5", "ビニル床シート", "1", {{U("101012"), U("厚2.0")}, {U("101013"), U("耐薬品")}, {U("101014"), U("溶接")}}),
        line("", "", "下地調整", "1"),
        line("", "", "ワックス", "1"),
    };
    // Item of two rows (formulas typed), then the next item.
    g.put(col::BuiCode, 1, "1");
    g.put(col::Zogensiki, 1, "A*B");
    g.put(col::Zogensiki, 2, "C*D");
    g.put(col::BuiCode, 3, "55");
    g.put(col::SiageCode, 3, "9");
    g.put(col::ZairyoName, 3, "壁紙");
    g.type(col::SiageCode, 1, "5");
    EXPECT_EQ(g.state.LeaveRow, 6);
    const char* names[] = {"ビニル床シート", "", "", "", "下地調整", "ワックス"};
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(g.at(col::ZairyoName, r), U(names[r - 1])) << r;
    EXPECT_EQ(g.at(col::KikakuCode, 2), U("101012"));
    EXPECT_EQ(g.at(col::KikakuName, 4), U("溶接"));
    for (int r = 2; r <= 4; ++r)
        EXPECT_EQ(g.at(col::Kikaku2, r), U("1")) << r;
    EXPECT_EQ(g.at(col::SiageCode, 1), U("5"));
    EXPECT_EQ(g.at(col::SiageCode, 5), QString()); // registered lines carry the code on the first line only
    EXPECT_EQ(g.at(col::Henkan, 1), U("1.500"));
    EXPECT_EQ(g.at(col::Tani, 1), U("㎡"));
    // Formulas stay on their rows; the next item moved down intact.
    EXPECT_EQ(g.at(col::Zogensiki, 1), U("A*B"));
    EXPECT_EQ(g.at(col::Zogensiki, 2), U("C*D"));
    EXPECT_EQ(g.at(col::SiageCode, 7), U("9"));
    EXPECT_EQ(g.at(col::ZairyoName, 7), U("壁紙"));
    EXPECT_FALSE(g.state.F_SCdChange);
}

TEST(ScreenEntry, ChangedFinishCodeWithTypedNames)
{
    Grid g;
    g.list.items[U("001|0000000005")] = {line("001", "5", "ビニル床シート", "1")};
    auto typed = [&] {
        g.ss.clearAll();
        g.put(col::BuiCode, 1, "1");
        g.put(col::ZairyoName, 1, "手入力");
    };
    // Not in either list: the names stay, nothing is asked.
    typed();
    g.type(col::SiageCode, 1, "77");
    EXPECT_EQ(g.at(col::ZairyoName, 1), U("手入力"));
    EXPECT_TRUE(g.messages->calls().empty());
    // In the list: replaced without a question when the check item is off.
    g.type(col::SiageCode, 1, "5");
    EXPECT_EQ(g.at(col::ZairyoName, 1), U("ビニル床シート"));
    // With it on, Cancel keeps the row and OK replaces.
    g.env.options.chgSCdMsg = true;
    typed();
    g.messages->answer(platform::mb::Cancel);
    g.type(col::SiageCode, 1, "5");
    EXPECT_EQ(g.at(col::ZairyoName, 1), U("手入力"));
    ASSERT_EQ(g.messages->calls().size(), 1u);
    EXPECT_EQ(g.messages->calls()[0].text, U("既に名称が入力されています。置き換えますか？"));
    g.messages->answer(platform::mb::OK);
    g.type(col::SiageCode, 1, "5");
    EXPECT_EQ(g.at(col::ZairyoName, 1), U("ビニル床シート"));
    // Unchanged code with names present: nothing happens.
    g.put(col::ZairyoName, 1, "手入力");
    SS_LeaveCell(g.ss, col::SiageCode, 1, col::SiageCode + 1, 1, g.state, g.leave);
    EXPECT_EQ(g.at(col::ZairyoName, 1), U("手入力"));
}

class CountingHost : public LeaveCellHost {
public:
    void heyaCalAuto() override { ++recalcs; }
    void saveUndo(platform::GridModel&) override { ++snapshots; }
    void inputMethod(bool open) override { ime = open; }
    int recalcs = 0, snapshots = 0;
    bool ime = false;
};

TEST(ScreenLeaveCell, CutsColoursRulesAndSnapshots)
{
    Grid g;
    CountingHost host;
    g.leave.host = &host;
    // Names to 64 bytes, memos to 20, at a character boundary.
    g.type(col::ZairyoName, 1, QString(35, QChar(u'あ')).toUtf8().constData());
    EXPECT_EQ(g.at(col::ZairyoName, 1), QString(32, QChar(u'あ')));  // 64 bytes of 70
    // Export version 2: a character on bytes 20 and 21 starts the second line.
    g.env.options.trelvanOutVer = 2;
    g.type(col::KikakuName, 1, (U("a") + QString(15, QChar(u'あ'))).toUtf8().constData());
    EXPECT_EQ(g.at(col::KikakuName, 1), U("a") + QString(9, QChar(u'あ')) + U(" ") + QString(6, QChar(u'あ')));
    g.type(col::Memo, 1, "ａｂｃｄｅｆｇｈｉｊk");       // 21 bytes
    EXPECT_EQ(g.at(col::Memo, 1), U("ａｂｃｄｅｆｇｈｉｊ"));
    // 999 red, anything else black.
    g.type(col::Kamoku, 2, "999");
    EXPECT_EQ(g.ss.foreColor(col::Kamoku, 2), QColor(255, 0, 0));
    g.type(col::Kamoku, 2, "101");
    EXPECT_EQ(g.ss.foreColor(col::Kamoku, 2), QColor(0, 0, 0));
    // The conversion factor in its display form.
    g.type(col::Henkan, 2, "1.5");
    EXPECT_EQ(g.at(col::Henkan, 2), U("1.500"));
    // An emptied finish code takes the ruled line away; another column keeps a line a list asked for.
    g.put(col::SiageCode, 3, "5");
    g.put(col::Keisen, 3, "1");
    g.type(col::SiageCode, 3, "");
    EXPECT_EQ(g.at(col::Keisen, 3), QString());
    g.put(col::Keisen, 4, "1");
    g.type(col::Memo, 4, "x");
    EXPECT_EQ(g.at(col::Keisen, 4), U("1"));
    // Snapshots: none when the next cell is undo-free (2, 22), one otherwise.
    host.snapshots = 0;
    g.state.F_UndoPend = true;
    SS_LeaveCell(g.ss, col::BuiCode, 5, col::BuiName, 5, g.state, g.leave);
    EXPECT_EQ(host.snapshots, 0);
    EXPECT_FALSE(g.state.F_UndoPend);
    g.state.F_UndoPend = true;
    SS_LeaveCell(g.ss, col::BuiCode, 5, col::SiageCode, 5, g.state, g.leave);
    EXPECT_EQ(host.snapshots, 1);
    SS_LeaveCell(g.ss, col::BuiCode, 5, col::SiageCode, 5, g.state, g.leave);
    EXPECT_EQ(host.snapshots, 1);  // nothing pending
    // The input method opens for the name columns only.
    SS_LeaveCell(g.ss, col::ZairyoCode, 5, col::ZairyoName, 5, g.state, g.leave);
    EXPECT_TRUE(host.ime);
    SS_LeaveCell(g.ss, col::ZairyoName, 5, col::SiageCode, 5, g.state, g.leave);
    EXPECT_FALSE(host.ime);
    // Part and minus columns start the automatic recalculation, unless the shot screen writes.
    host.recalcs = 0;
    g.type(col::MinusBuiCode, 6, "55");
    g.state.c_ShotSetFlag = true;
    g.type(col::BuiCode, 7, "55");
    EXPECT_EQ(host.recalcs, 1);
    // During a cut nothing happens.
    g.state.F_CutNow = true;
    g.type(col::Memo, 8, "ａｂｃｄｅｆｇｈｉｊk");
    EXPECT_EQ(g.at(col::Memo, 8), U("ａｂｃｄｅｆｇｈｉｊk"));
}

// A part picked from its drop-down is the item "name (24 bytes) code": the
// code goes into the code column, or the line is saved without its part.
TEST(ScreenLeaveCell, DropDownChoicesBecomeCodes)
{
    Grid g;
    const QString floor = U("床") + QString(22, u' ') + U(" 001");
    const struct {
        int nameCol, codeCol;
    } parts[] = {{col::BuiName, col::BuiCode}, {col::SyukeiBuiName, col::SyukeiBuiCode}, {col::MinusBuiName, col::MinusBuiCode}};
    for (const auto& p : parts) {
        g.ss.setText(p.nameCol, 1, floor);
        SS_LeaveCell(g.ss, p.nameCol, 1, p.nameCol + 1, 1, g.state, g.leave);
        EXPECT_EQ(g.at(p.codeCol, 1).trimmed(), U("001")) << p.nameCol;
        EXPECT_EQ(g.at(p.nameCol, 1).trimmed(), U("床")) << p.nameCol;
    }
    // An item whose name runs past byte 24 inside a character keeps its
    // whole characters.
    g.ss.setText(col::BuiName, 5, U("a部分名称長い名前試験用語"));
    SS_LeaveCell(g.ss, col::BuiName, 5, col::BuiName + 1, 5, g.state, g.leave);
    EXPECT_EQ(g.at(col::BuiName, 5), U("a部分名称長い名前試験用"));
    // A typed name of 24 bytes or less is left alone.
    g.put(col::BuiCode, 2, "055");
    g.type(col::BuiName, 2, "壁");
    EXPECT_EQ(g.at(col::BuiCode, 2), U("055"));
    // Units: blank first, then "0".."9", then letters from "A".
    QStringList units{U(" ")};
    for (int i = 1; i <= 12; ++i)
        units << U("u%1").arg(i);
    g.ss.setCellType(platform::CellRange::column(col::Tani), platform::CellType::comboBox(units.join(u'\t') + u'\t', false));
    for (const auto& [index, code] : {std::pair{0, " "}, {1, "0"}, {10, "9"}, {11, "A"}, {12, "B"}}) {
        g.ss.setComboIndex(col::Tani, 3, index);
        SS_LeaveCell(g.ss, col::Tani, 3, col::Tani + 1, 3, g.state, g.leave);
        EXPECT_EQ(g.at(col::TaniCode, 3), U(code)) << index;
    }
    // A unit of the list without a name ("0" here): a Tab through an empty
    // row leaves its code blank, a stored code of that unit stays, and a
    // cleared name of a named unit clears its code.
    g.ss.setCellType(platform::CellRange::column(col::Tani),
                     platform::CellType::comboBox(U(" \t\tm2\t"), false));
    const struct {
        const char* code;
        const char* left;
    } blanks[] = {{"", " "}, {" ", " "}, {"0", "0"}, {"1", " "}};
    for (const auto& b : blanks) {
        g.put(col::TaniCode, 4, b.code);
        g.ss.setText(col::Tani, 4, QString());
        SS_LeaveCell(g.ss, col::Tani, 4, col::Tani + 1, 4, g.state, g.leave);
        EXPECT_EQ(g.at(col::TaniCode, 4), U(b.left)) << "stored " << b.code;
    }
}

TEST(ScreenLeaveCell, LinkedPartsBeforeTheNextItem)
{
    Grid g;
    g.env.options.siageCodeJido = false;
    g.list.items[U("055|0000000009")] = {line("055", "9", "壁紙", "1"), line("", "", "パテ", "1")};
    g.put(col::BuiCode, 1, "55");
    g.put(col::SiageCode, 1, "9");
    g.put(col::BuiCode, 2, "1");
    g.put(col::SiageCode, 2, "5");
    g.put(col::BuiCode, 3, "30");
    g.put(col::SiageCode, 3, "8");
    Insert_RenkeiBuiRows(g.ss, 3, {U("055"), U(""), U("060")}, g.state, g.leave);
    // 55 takes finish 9 from the item above with its two lines; 60 has none: outside the list.
    EXPECT_EQ(g.at(col::BuiCode, 3), U("55"));
    EXPECT_EQ(g.at(col::BuiName, 3), U("壁"));
    EXPECT_EQ(g.at(col::SiageCode, 3), U("9"));
    EXPECT_EQ(g.at(col::ZairyoName, 3), U("壁紙"));
    EXPECT_EQ(g.at(col::ZairyoName, 4), U("パテ"));
    EXPECT_EQ(g.at(col::BuiCode, 5), U("60"));
    EXPECT_EQ(g.at(col::SiageCode, 5), U("ZZZZZZZZZZ"));
    EXPECT_EQ(g.at(col::Keisen, 5), U("1"));
    EXPECT_EQ(g.at(col::BuiCode, 6), U("30"));  // the next item, intact
    EXPECT_EQ(g.at(col::SiageCode, 6), U("8"));
}

TEST(ScreenEntry, CodeCellsBeforeSavingAreFoldedOrRefusedWithTheirRow)
{
    Grid g;
    g.put(col::BuiCode, 1, "１");
    g.put(col::SiageCode, 2, "Ａ１");
    EXPECT_TRUE(D9_CodeCellChk(g.ss));
    EXPECT_EQ(g.at(col::BuiCode, 1), U("1"));
    EXPECT_EQ(g.at(col::SiageCode, 2), U("A1"));
    g.put(col::ZairyoCode, 3, "10-1");
    g.messages->answer(platform::mb::OK);
    EXPECT_FALSE(D9_CodeCellChk(g.ss));
    ASSERT_EQ(g.messages->calls().size(), 1u);
    EXPECT_EQ(g.messages->calls()[0].text, U("ｺｰﾄﾞ欄には半角の英数字を入力して下さい。\r\n　行No = 3"));
    EXPECT_EQ(g.at(col::ZairyoCode, 3), U("10-1"));  // kept for the user to mend
    EXPECT_EQ(g.ss.activeRow(), 3);
}

// ---- the finish list as stored ----

class ScreenFinishList : public testsupport::DbTest {};

TEST_P(ScreenFinishList, ProjectListFirstThenTheFinishListDatabase)
{
    auto project = newDatabase(U("project"));
    auto listDb = newDatabase(U("list"));
    auto symbols = newDatabase(U("symbols"));
    const auto tables = schema::finishListProjectTables();
    for (auto* db : {project.get(), listDb.get()})
        for (const char* t : {"O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2"})
            db->createTable(*testsupport::find(tables, U(t)));
    symbols->createTable(schema::costItemSymbolTables().front());
    symbols->execute(U("INSERT INTO 科目記号 (科目記号, 科目ｺｰﾄﾞ, 科目名称) VALUES ('K', '120', '金物')"));
    const QString ins = U("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                          "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 仕上名称, 振替科目, 単位, 罫線指示, 合成ﾌﾗｸﾞ) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1)");
    // Project: finish 5 of the blank part stored as "000", two lines, the first with spec lines 2 and 3.
    project->execute(ins, {Value(1), Value(1), Value(1), Value(U("000")), Value(U("0000000005")), Value(U("000")),
                           Value(U("0000000005")), Value(U("101")), Value(U("001")), Value(U("床シート")),
                           Value(U("")), Value(U("1"))});
    project->execute(ins, {Value(2), Value(2), Value(2), Value(U("000")), Value(U("0000000005")), Value(U("")),
                           Value(U("")), Value(U("101")), Value(U("002")), Value(U("ワックス")), Value(U("")),
                           Value(U("1"))});
    project->execute(U("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格コード２, 規格名称２, 規格コード３, 規格名称３) "
                       "VALUES ('000', '0000000005', 1, '101012', '厚2.0', '', '耐薬品')"));
    // Finish-list database: finish 7 of part 055, its cost item given by symbol letter K.
    listDb->execute(ins, {Value(1), Value(1), Value(1), Value(U("055")), Value(U("0000000007")), Value(U("055")),
                          Value(U("0000000007")), Value(U("K")), Value(U("003")), Value(U("金具")), Value(U("")),
                          Value(U("1"))});

    Names names;
    ProjectFinishList list(*project, listDb.get(), symbols.get(), names);
    const auto five = list.lines(U("   "), U("0000000005"));
    ASSERT_EQ(five.size(), 2u);
    EXPECT_FALSE(five[0].fromDatabase);
    EXPECT_EQ(five[0].zaiName, U("床シート"));
    ASSERT_EQ(five[0].specs.size(), 2u);
    EXPECT_EQ(five[0].specs[1], (std::pair<QString, QString>{QString(), U("耐薬品")}));
    EXPECT_TRUE(five[1].specs.empty());
    const auto seven = list.lines(U("055"), U("0000000007"));
    ASSERT_EQ(seven.size(), 1u);
    EXPECT_TRUE(seven[0].fromDatabase);
    EXPECT_EQ(seven[0].kamokuZ1, U("120"));
    EXPECT_EQ(seven[0].taniName, U("㎡"));
    EXPECT_TRUE(list.lines(U("055"), U("0000000008")).empty());
    EXPECT_EQ(list.lastListFinishCode(U("000")), U("0000000005"));
    EXPECT_EQ(list.lastListFinishCode(U("055")), std::nullopt);

    // Laid into the grid: the database line's letter becomes its cost item, and
    // its blank 振替科目 the cost item of column 7.
    Grid g;
    g.env.list = &list;
    g.put(col::BuiCode, 1, "55");
    g.type(col::SiageCode, 1, "7");
    EXPECT_EQ(g.at(col::ZairyoCode, 1), U("120003"));
    EXPECT_EQ(g.at(col::Kamoku, 1), U("120"));
    EXPECT_EQ(g.at(col::Keisen, 1), U("1"));
    EXPECT_EQ(g.at(col::Gousei, 1), U("1"));
}

TEV_DB_TEST_SUITE(ScreenFinishList);

} // namespace

} // namespace screen_entry_test
