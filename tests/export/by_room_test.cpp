// The by-part-by-room export: the output patterns of the condition text and
// of the dialog's list, the finish classes of the summary on both backends,
// the class level of the per-class statement, and the run of this kind,
// which writes nothing when it has no work file to rebuild its summary from.
#include "export/by_room/kubun.h"
#include "export/by_room/pattern.h"
#include "export/by_room/rows.h"
#include "export/by_room/steps.h"
#include "export/dialog_rules.h"
#include "app/locks.h"
#include "app/schema/system_tables.h"
#include "export_fixture.h"

namespace by_room_test {

namespace {

using exporttest::Value;
using modOutTrv::MeisaiRow;
using modOutTrv::Statement;

// The ten-character condition text the dialog stores for its list entry.
QString byRoomEntryText(int entry)
{
    // One character comes out per box, in box order, so the text lines up with the positions
    // OutPattern_Get reads: entry 1 gives "0100000000".
    QString t;
    for (bool on : dlg_OutTrv_logic::patternBoxes(entry))
        t += on ? u'1' : u'0';
    return t;
}

// Both level fields get the same number, so a test that moves a line can tell which of the two
// changed. pos is the line's own path from the top, parent the path of the line above it.
MeisaiRow byRoomLine(int level, std::array<int, 3> pos, std::array<int, 2> parent, int order, const char* bui)
{
    MeisaiRow r;
    r.kaisou1 = level;
    r.kaisou2 = level;
    for (int i = 0; i < 3; ++i)
        r.pos[size_t(i)] = pos[size_t(i)];
    for (int i = 0; i < 2; ++i)
        r.parent[size_t(i)] = parent[size_t(i)];
    r.order = order;
    // A level-3 line is a leaf here: blank data kind and child level 0. Levels 1 and 2 are
    // headings that point one level down.
    r.dataKind = level < 3 ? QStringLiteral("S") : QStringLiteral(" ");
    r.childLevel = level < 3 ? level + 1 : 0;
    r.buiName = QString::fromUtf8(bui);
    // These two values are there to be told apart later: the class line takes the text from the
    // top line but not the 5 in gyosha1.
    r.tekiyoUpper = QStringLiteral("摘要");
    r.gyosha1 = 5;
    return r;
}

// A top line, a level-2 head and a level-3 detail under it.
Statement byRoomStatement()
{
    // The tests address the lines by index, so this order matters: 0 is the top, 1 the head, 2 the
    // detail.
    Statement s;
    s.add(byRoomLine(1, {1, 0, 0}, {0, 0}, 1, "工事"));
    s.add(byRoomLine(2, {1, 1, 0}, {1, 0}, 1, "内部"));
    s.add(byRoomLine(3, {1, 1, 1}, {1, 1}, 1, "床"));
    return s;
}

} // namespace

TEST(ByRoomPattern, ConditionTextsGiveTheirPatternsAndNothingElse)
{
    // Each text is paired with the pattern number it must give; 0 means that the combination of
    // boxes is no pattern.
    const std::vector<std::pair<const char*, int>> cases = {
        {"0100000000", 1},  {"0100000010", 2},  {"0100100010", 3},  {"0110100010", 4},
        {"0101010000", 6},  {"0101010010", 7},  {"0101110010", 8},  {"0111110010", 9},
        {"0110101010", 11}, {"0111111110", 12}, {"0111111111", 13}, {"0000100010", 14},
        // the per-class box and the blanks after the ten boxes do not count
        {"01101000101                                       ", 4},
        {"1110100010", 0}, // the finish-class box makes no pattern
        {"0000000000", 0}, {"011010001", 0}, {"", 0}, {"                                                  ", 0},
    };
    for (const auto& [text, pattern] : cases)
        EXPECT_EQ(makeOtherKamokuSum::OutPattern_Get(QString::fromUtf8(text)), pattern) << text;
    // A null QString has to give 0 just as the empty text in the table does.
    EXPECT_EQ(makeOtherKamokuSum::OutPattern_Get(QString()), 0);
    EXPECT_EQ(makeOtherKamokuSum::Get_SyumokuCd(), QStringLiteral("20"));
}

TEST(ByRoomPattern, TheDialogsListEntriesStoreTheTextsOfTheirPatterns)
{
    // Entries count from 1 without a gap, while pattern numbers leave out 5 and 10. Entry 5 is
    // therefore pattern 6, and entry 12 is pattern 14.
    const std::array<int, 12> expected{1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14};
    for (int entry = 1; entry <= 12; ++entry) {
        const int p = makeOtherKamokuSum::OutPattern_OfEntry(entry);
        EXPECT_EQ(p, expected[size_t(entry - 1)]) << entry;
        // The round trip is closed in both directions: the text of the boxes gives the pattern,
        // and the pattern gives back the same text.
        EXPECT_EQ(makeOtherKamokuSum::OutPattern_Get(byRoomEntryText(entry)), p) << entry;
        EXPECT_EQ(makeOtherKamokuSum::OutPattern_Text(p), byRoomEntryText(entry)) << entry;
    }
    for (int outside : {0, 13, -1})
        EXPECT_EQ(makeOtherKamokuSum::OutPattern_OfEntry(outside), 0);
    // 5 and 10 are holes in the numbering, 0 and 15 lie outside it; none of them may produce a
    // text.
    for (int none : {0, 5, 10, 15})
        EXPECT_TRUE(makeOtherKamokuSum::OutPattern_Text(none).isEmpty()) << none;
    // Positions as the summary run reads them.
    EXPECT_TRUE(makeOtherKamokuSum::OutPattern_Has(13, 10));
    // Positions count from 1. Pattern 12 is "0111111110" and pattern 13 "0111111111", so the tenth
    // position is what separates them.
    EXPECT_FALSE(makeOtherKamokuSum::OutPattern_Has(12, 10));
    EXPECT_FALSE(makeOtherKamokuSum::OutPattern_Has(14, 2));
    EXPECT_TRUE(makeOtherKamokuSum::OutPattern_Has(14, 5));
    EXPECT_FALSE(makeOtherKamokuSum::OutPattern_Has(1, 9));
    EXPECT_FALSE(makeOtherKamokuSum::OutPattern_Has(0, 2));
    // Position 11 lies past the ten boxes and pattern 0 has no text at all; both answer false
    // instead of reading beyond the end.
    EXPECT_FALSE(makeOtherKamokuSum::OutPattern_Has(4, 11));
}

TEST(ByRoomKubun, TheClassNumberHasThreeDigits)
{
    EXPECT_EQ(modOutTrv::KubunNo_Text(1), QStringLiteral("001"));
    EXPECT_EQ(modOutTrv::KubunNo_Text(12), QStringLiteral("012"));
    EXPECT_EQ(modOutTrv::KubunNo_Text(123), QStringLiteral("123"));
}

TEST(ByRoomKubun, TheFirstClassLevelMovesEveryLineBelowTheTopDown)
{
    Statement s = byRoomStatement();
    // The class line is appended after the existing lines, which is why the moved lines keep their
    // indexes 0 to 2 and the class is found at 3.
    ASSERT_TRUE(modOutTrv::SiageKbnKaisou_Ins(s, 1, QStringLiteral("床仕上"), QStringLiteral("001")));
    ASSERT_EQ(s.size(), 4);
    const MeisaiRow& top = s.row(0);
    EXPECT_EQ(top.kaisou1, 1);
    EXPECT_EQ(top.buiName, QStringLiteral("工事"));
    const MeisaiRow& head = s.row(1);
    EXPECT_EQ(head.kaisou1, 3);
    EXPECT_EQ(head.kaisou2, 2); // 階層コード２ does not change
    // The class number is put in as the second position and the rest shifts right: {1, 1, 0}
    // becomes {1, 1, 1, 0}.
    EXPECT_EQ((std::array<modOutTrv::Short, 4>{head.pos[0], head.pos[1], head.pos[2], head.pos[3]}),
              (std::array<modOutTrv::Short, 4>{1, 1, 1, 0}));
    // The parent path takes the class number in the same place, {1, 0} to {1, 1}, so the head now
    // hangs under the class line instead of the top.
    EXPECT_EQ(head.parent[0], 1);
    EXPECT_EQ(head.parent[1], 1);
    EXPECT_EQ(head.childLevel, 4);
    const MeisaiRow& detail = s.row(2);
    EXPECT_EQ(detail.kaisou1, 4);
    EXPECT_EQ((std::array<modOutTrv::Short, 5>{detail.pos[0], detail.pos[1], detail.pos[2], detail.pos[3], detail.pos[4]}),
              (std::array<modOutTrv::Short, 5>{1, 1, 1, 1, 0}));
    EXPECT_EQ(detail.parent[2], 1);
    // A child level of 0 means no children and must stay 0; adding one to it, as for the head's 3,
    // would make the leaf look like a heading.
    EXPECT_EQ(detail.childLevel, 0);
    const MeisaiRow& cls = s.row(3);
    EXPECT_EQ(cls.kaisou1, 2);
    EXPECT_EQ(cls.kaisou2, 2);
    EXPECT_EQ(cls.pos[0], 1);
    EXPECT_EQ(cls.pos[1], 1);
    EXPECT_EQ(cls.pos[2], 0);
    EXPECT_EQ(cls.parent[0], 1);
    EXPECT_EQ(cls.parent[1], 0);
    EXPECT_EQ(cls.order, 1);
    EXPECT_EQ(cls.dataKind, QStringLiteral("S"));
    EXPECT_EQ(cls.childLevel, 3);
    EXPECT_EQ(cls.childKind, QStringLiteral("S"));
    EXPECT_EQ(cls.recordAttr, QStringLiteral("M"));
    // The twenty blanks stand where other lines carry their key, so the name starts in the same
    // column.
    EXPECT_EQ(cls.buiName, QString(20, u' ') + QStringLiteral("床仕上"));
    for (const auto& g : cls.q) {
        EXPECT_EQ(g.suryo, modOutTrv::Currency::fromScaled(10000));
        EXPECT_EQ(g.tani, QStringLiteral("式"));
    }
    EXPECT_EQ(cls.kamokuCode, QStringLiteral("001"));
    EXPECT_EQ(cls.uCode[0], QStringLiteral("001"));
    EXPECT_EQ(cls.tekiyoUpper, QStringLiteral("摘要")); // copied from the top line
    EXPECT_EQ(cls.gyosha1, 0);
    // The moved lines are found at their new positions.
    modOutTrv::LevelPos p;
    // P[0] holds the level and the path starts at P[1], one place further right than in the pos
    // array of a row.
    p.P[0] = 4;
    p.P[1] = p.P[2] = p.P[3] = p.P[4] = 1;
    EXPECT_EQ(s.findPosition(p), 2);
}

TEST(ByRoomKubun, LaterClassesDropTheTopAndALineAtTheTwelfthLevelIsRefused)
{
    Statement s = byRoomStatement();
    ASSERT_TRUE(modOutTrv::SiageKbnKaisou_Ins(s, 2, QStringLiteral("壁仕上"), QStringLiteral("002")));
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s.row(0).kaisou1, 3);
    // The inserted 2 differs from the old second position 1, which shows that the class number
    // goes in and no old position is repeated.
    EXPECT_EQ(s.row(0).pos[1], 2);
    EXPECT_EQ(s.row(0).parent[1], 2);
    EXPECT_EQ(s.row(2).order, 2);
    EXPECT_EQ(s.row(2).pos[1], 2);
    EXPECT_EQ(s.row(2).kamokuCode, QStringLiteral("002"));

    // No top line: the lines move, no class line comes.
    Statement noTop;
    // The class line is built from the top line, so without one there is nothing to build it from.
    // This still counts as success.
    noTop.add(byRoomLine(2, {1, 1, 0}, {1, 0}, 1, "内部"));
    ASSERT_TRUE(modOutTrv::SiageKbnKaisou_Ins(noTop, 1, QStringLiteral("床仕上"), QStringLiteral("001")));
    ASSERT_EQ(noTop.size(), 1);
    EXPECT_EQ(noTop.row(0).kaisou1, 3);

    Statement deep = byRoomStatement();
    MeisaiRow twelfth = byRoomLine(3, {1, 1, 2}, {1, 1}, 2, "深い");
    // Level 12 is set in kaisou1 alone, kaisou2 stays 3, so the refusal goes by kaisou1. Moving
    // this line down would make it level 13.
    twelfth.kaisou1 = 12;
    deep.add(twelfth);
    EXPECT_FALSE(modOutTrv::SiageKbnKaisou_Ins(deep, 1, QStringLiteral("床仕上"), QStringLiteral("001")));
    // The deep line is the last one, yet the head before it is still at level 2: a refused call
    // leaves the whole statement as it was.
    EXPECT_EQ(deep.size(), 4);
    EXPECT_EQ(deep.row(1).kaisou1, 2);
}

// Fixture for the tests that need a database: it adds the summary table to what the base sets up.
// Its tests are parameterised, so each runs once per backend.
class ByRoomDb : public exporttest::ExportDb {
protected:
    void SetUp() override
    {
        ExportDb::SetUp();
        // A skip or a fatal failure in the base only leaves the base function and control comes
        // back here. Without this check the table would be created on a setup that did not finish.
        if (IsSkipped() || HasFatalFailure())
            return;
        db->createTable(*exporttest::def(schema::kProjectTemplate).table(u"部位別部屋別集計"));
    }
    // Only the sequence number and the class code are filled, which is enough for the class list.
    // The code is passed as text, unpadded, as in "2".
    void byRoomRow(int seq, const Value& kubun)
    {
        db->execute(QStringLiteral("INSERT INTO 部位別部屋別集計 (発生順, 仕上区分ｺｰﾄﾞ) VALUES (?, ?)"), {Value(seq), kubun});
    }
    // The texts are in the order the boxes were shown, so back() is the latest one. Boxes of
    // earlier runs in the same test stay in the list.
    QStringList byRoomBoxes() const
    {
        QStringList t;
        for (const auto& c : messages->calls())
            t << c.text;
        return t;
    }
};

TEST_P(ByRoomDb, TheClassesOfTheSummaryComeOncePerCodeInTextOrder)
{
    // Two names of class 002 under two keys of the name table: the first in
    // key order names it.
    for (const auto& [bun1, code, name] : {std::tuple{"00", "001", "床仕上"}, {"01", "002", "壁仕上２"}, {"00", "002", "壁仕上"}})
        db->execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('B', ?, '000', ?, ?)"),
                    {Value(bun1), Value(code), Value(name)});
    // The codes go in as 2, 1, 2, 10, so neither the order nor the single "2" of the result can
    // come from the order of the rows.
    byRoomRow(1, Value(u"2"));
    byRoomRow(2, Value(u"1"));
    byRoomRow(3, Value(u"2"));
    byRoomRow(4, Value(u"10"));
    modOutTrv::TrvRunState st;
    modOutTrv::SiageKbnList_Get(st, *db);
    // Text order puts "10" before "2". The codes stay as stored; the three-digit form serves for
    // finding the name, so "2" is looked up as "002".
    EXPECT_EQ(st.kubunCodeAry, (QStringList{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("2")}));
    // Names and codes are parallel lists. A code without a name keeps an empty entry, otherwise
    // the names after it would slip onto the wrong class.
    ASSERT_EQ(st.kubunNameAry.size(), 3);
    EXPECT_EQ(st.kubunNameAry[0], QStringLiteral("床仕上"));
    EXPECT_TRUE(st.kubunNameAry[1].isEmpty()); // "010" has no name
    EXPECT_EQ(st.kubunNameAry[2], QStringLiteral("壁仕上"));
}

TEST_P(ByRoomDb, TheRunOfThisKindWritesNothingAndKeepsTheOldFile)
{
    byRoomRow(1, Value(u"1"));
    root.write(QStringLiteral("TEV8/XJSTDW7.TXT"), "old file");
    const QString file = output(QStringLiteral("XJSTDW7.TXT"));
    modOutTrv::TrvOutArgs a;
    a.projectDb = QStringLiteral("Q80_テスト");
    a.outputPath = file;
    a.version = 7;
    a.kind = modOutTrv::ByPartRoom;
    a.perKubun = 1;
    modOutTrv::TrvChoices c;
    // The first ten characters, "0110100010", are pattern 4; the eleventh is the per-class box.
    c.patternChecks = QStringLiteral("01101000101");
    // parts keeps a pointer to this object, so it has to live until TrvOut_Main has returned.
    modOutTrv::ExportSteps steps;
    modOutTrv::RunParts parts;
    parts.steps = &steps;
    EXPECT_EQ(modOutTrv::TrvOut_Main(a, c, env(), parts), modOutTrv::RunFailed);
    EXPECT_EQ(read(file), "old file");
    EXPECT_EQ(byRoomBoxes(), QStringList{QStringLiteral("TRELVAN標準TXT出力に失敗しました。")});
    // The failed run must not have emptied the summary table either: the one row put in above is
    // still there.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM 部位別部屋別集計")).toInt(), 1);
}

// A summary without any finish class: the per-class form says there is
// nothing to write and fails, so no end message names a file; the old file
// stays.
TEST_P(ByRoomDb, APerClassRunWithoutAnyClassSaysSoAndKeepsTheOldFile)
{
    root.write(QStringLiteral("TEV8/XJSTDW7.TXT"), "old file");
    modOutTrv::TrvRunState st;
    st.args.outputPath = output(QStringLiteral("XJSTDW7.TXT"));
    // The summary table was just created and has no rows, so the class list comes back empty.
    modOutTrv::SiageKbnList_Get(st, *db);
    ASSERT_TRUE(st.kubunCodeAry.isEmpty());
    // The result 1 is the failure, and the box checked next is the only one shown.
    EXPECT_EQ(modOutTrv::OtherMeisai_Make(st, {}, 1, nullptr), 1);
    EXPECT_EQ(byRoomBoxes(), QStringList{QStringLiteral("仕上区分別に出力するデータがありません。")});
    EXPECT_EQ(read(st.args.outputPath), "old file");
}

TEST_P(ByRoomDb, TheSystemFileLockHeldElsewhereRefusesTheExport)
{
    db->createTable(schema::lockTable());
    app::AppState me;
    // The lock table is in the test database, so that connection serves as the system one. The
    // login name differs from the holder's name below, which makes the lock someone else's.
    me.cnSystem = db.get();
    me.loginName = QStringLiteral("山田");
    modOutTrv::ExportEnv e = env();
    // The environment is changed in a copy. It points at the local state above, which has to
    // outlive both runs.
    e.app = &me;
    root.write(QStringLiteral("TEV8/XJSTDW7.TXT"), "old file");
    modOutTrv::TrvOutArgs a;
    a.outputPath = output(QStringLiteral("XJSTDW7.TXT"));
    a.version = 7;
    a.kind = modOutTrv::ByPartRoom;
    modOutTrv::ExportSteps steps;
    modOutTrv::RunParts parts;
    parts.steps = &steps;

    // The lock row is written by hand under the name of the system work file, as if another user
    // were holding it.
    db->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('佐藤', ?, '99')"),
                {Value(mdlChgSQL::kSysWorkFile)});
    EXPECT_EQ(modOutTrv::TrvOut_Main(a, {}, e, parts), modOutTrv::RunFailed);
    // Exactly one box: a run refused for the lock does not go on to show the general failure text
    // as well.
    ASSERT_EQ(messages->calls().size(), 1u);
    EXPECT_EQ(messages->calls()[0].text, QStringLiteral("ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。"));
    EXPECT_EQ(messages->calls()[0].title, QStringLiteral("確認"));
    EXPECT_EQ(read(a.outputPath), "old file");

    // Free, the lock is taken for the run and given back at its end.
    db->execute(QStringLiteral("DELETE FROM 排他制御"));
    // This run fails too, but for want of a work file. The general failure text instead of the
    // lock message shows that it got past the lock.
    EXPECT_EQ(modOutTrv::TrvOut_Main(a, {}, e, parts), modOutTrv::RunFailed);
    // The lock row is gone although the run failed, so giving it back does not depend on success.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
    EXPECT_EQ(byRoomBoxes().back(), QStringLiteral("TRELVAN標準TXT出力に失敗しました。"));
    EXPECT_EQ(read(a.outputPath), "old file");
}

// Bodies written with TEST_P run only when their suite is instantiated; without this line none of
// the database tests above would be executed.
TEV_DB_TEST_SUITE(ByRoomDb);

namespace by_room_rows_test {

namespace {

using makeOtherTrelvanData::HierarchyWriter;
using makeOtherTrelvanData::RowItems;

// Each entry is code, name and link. 式 stands under two codes to show which one a lookup by name
// picks, and A and Z are letter codes that have to be turned into numbers.
std::vector<modOutTrv::TaniEntry> byRoomUnits()
{
    return {{QStringLiteral("5"), QStringLiteral("式"), QStringLiteral("1")},
            {QStringLiteral("A"), QStringLiteral("室"), QStringLiteral("1")},
            {QStringLiteral("Z"), QStringLiteral("式"), QStringLiteral("1")}};
}

RowItems byRoomItems(const char* key, const char* name, const char* unit = "式")
{
    RowItems it;
    it.keyPart = QString::fromUtf8(key);
    it.name = QString::fromUtf8(name);
    it.unit = QString::fromUtf8(unit);
    return it;
}

// A statement with its writer over the units above and its top row.
struct ByRoomTree {
    // The top line is added in the constructor body, when all members are ready, so each test
    // starts with a statement of one line.
    ByRoomTree() { w.addTop(byRoomItems("", "建築工事")); }
    Statement s;
    std::vector<modOutTrv::TaniEntry> units = byRoomUnits();
    // Members are initialised in the order they are declared, so s and units must stay above the
    // writer that is built from them.
    HierarchyWriter w{s, units};
    // A line without a key part is found as a parent by its whole name text, twenty blanks
    // included; a line with one is found by the key part alone.
    const QString top = QString(20, u' ') + QStringLiteral("建築工事");
};

} // namespace

TEST(ByRoomRows, TextsUnitsAndLevelNames)
{
    using namespace makeOtherTrelvanData;
    // The width counts characters, not bytes: 部屋 is two and gets two fill characters. A longer
    // text is cut, here from 22 to 20.
    EXPECT_EQ(PadRightChars(QStringLiteral("01"), 5), QStringLiteral("01   "));
    EXPECT_EQ(PadRightChars(QStringLiteral("0123456789012345678901"), 20), QStringLiteral("01234567890123456789"));
    EXPECT_EQ(PadRightChars(QStringLiteral("部屋"), 4, QStringLiteral("0")), QStringLiteral("部屋00"));
    // Letters carry on after the digits: A is 11 and Z, 25 letters later, is 36. A digit stays as
    // it is.
    EXPECT_EQ(TaniCodeNum(QStringLiteral("A")), QStringLiteral("11"));
    EXPECT_EQ(TaniCodeNum(QStringLiteral("Z")), QStringLiteral("36"));
    EXPECT_EQ(TaniCodeNum(QStringLiteral("5")), QStringLiteral("5"));
    const auto units = byRoomUnits();
    // The lookup by name finds code A and already returns it in number form, 11.
    EXPECT_EQ(TaniConv(units, TaniLookup::CodeOfName, QStringLiteral("室")), QStringLiteral("11"));
    EXPECT_EQ(TaniConv(units, TaniLookup::CodeOfName, QStringLiteral("式")), QStringLiteral("5")); // the first wins
    EXPECT_EQ(TaniConv(units, TaniLookup::NameOfCode, QStringLiteral("Z")), QStringLiteral("式"));
    EXPECT_EQ(TaniConv(units, TaniLookup::LinkOfCode, QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_TRUE(TaniConv(units, TaniLookup::CodeOfName, QStringLiteral("ｍ")).isEmpty());
    // A lookup kind outside the three named ones gives an empty text, the same answer as an
    // unknown unit.
    EXPECT_TRUE(TaniConv(units, static_cast<TaniLookup>(3), QStringLiteral("A")).isEmpty());

    TestDataRoot root;
    // The file is written in code page 932, with blanks around one value and the sections out of
    // order. The number 8 is looked up as "08", and the blanks are trimmed off.
    root.write(QStringLiteral("TEVQZ8.ini"), platform::cp932::encode(QStringLiteral("[階層3]\r\n08= ｶﾞﾗｽ \r\n[階層1]\r\n01=建築工事\r\n")));
    const QString ini = root.root() + QStringLiteral("/TEVQZ8.ini");
    EXPECT_EQ(GetLayerName(ini, 8, QStringLiteral("階層3")), QStringLiteral("ｶﾞﾗｽ"));
    EXPECT_EQ(GetLayerName(ini, 1, QStringLiteral("階層1")), QStringLiteral("建築工事"));
    EXPECT_TRUE(GetLayerName(ini, 9, QStringLiteral("階層3")).isEmpty());
    // A missing file gives an empty name, just like a missing entry.
    EXPECT_TRUE(GetLayerName(root.root() + QStringLiteral("/none.ini"), 1, QStringLiteral("階層1")).isEmpty());
}

TEST(ByRoomRows, BatchesAreNumberedOnUnderTheirParents)
{
    ByRoomTree tree;
    Statement& s = tree.s;
    HierarchyWriter& w = tree.w;
    ASSERT_EQ(s.size(), 1);
    const QString& top = tree.top;
    ASSERT_TRUE(w.addBatch(top, {byRoomItems("", "内部仕上"), byRoomItems("", "外部仕上")}));
    const QString inner = QString(20, u' ') + QStringLiteral("内部仕上");
    ASSERT_TRUE(w.addBatch(inner, {byRoomItems("0  1 0001", "事務室", "室")}));
    // This is a second batch under the same parent, so its line must get number 2 and not start
    // again at 1.
    ASSERT_TRUE(w.addBatch(inner, {byRoomItems("0  2 0001", "会議室", "室")}));
    // The parent is named by its key part without padding, and the new key extends it by three
    // characters.
    ASSERT_TRUE(w.addBatch(QStringLiteral("0  2 0001"), {byRoomItems("0  2 0001010", "床")}));
    ASSERT_EQ(s.size(), 6);

    const MeisaiRow& second = s.row(4); // 会議室: third level, the second child of 内部仕上
    EXPECT_EQ(second.kaisou1, 3);
    EXPECT_EQ(second.kaisou2, 3);
    // The path is the parent's {1, 1} followed by its own number 2; unused levels stay 0.
    EXPECT_EQ((std::array<modOutTrv::Short, 4>{second.pos[0], second.pos[1], second.pos[2], second.pos[3]}),
              (std::array<modOutTrv::Short, 4>{1, 1, 2, 0}));
    EXPECT_EQ(second.parent[0], 1);
    EXPECT_EQ(second.parent[1], 1);
    EXPECT_EQ(second.parent[2], 0);
    EXPECT_EQ(second.order, 2);
    // The key has nine characters, so eleven blanks fill it up to twenty before the name.
    EXPECT_EQ(second.buiName, QStringLiteral("0  2 0001           会議室"));
    EXPECT_EQ(second.q[2].taniCode, 11);
    EXPECT_EQ(second.q[0].tani, QStringLiteral("室"));
    EXPECT_EQ(second.shumokuCode, QStringLiteral("20"));
    EXPECT_EQ(second.childLevel, 4);
    const MeisaiRow& outer = s.row(2);
    EXPECT_EQ(outer.order, 2);
    EXPECT_EQ(outer.pos[1], 2);
    const MeisaiRow& floor = s.row(5);
    EXPECT_EQ(floor.kaisou1, 4);
    EXPECT_EQ(floor.pos[3], 1);
    // The third parent position is 2 because the floor hangs under 会議室, the second room.
    EXPECT_EQ(floor.parent[2], 2);
    EXPECT_EQ(floor.q[0].taniCode, 5);
    EXPECT_EQ(floor.q[0].suryo, modOutTrv::Currency::fromScaled(10000));
    // The statement finds every line at its position.
    modOutTrv::LevelPos p;
    p.P[0] = 4;
    p.P[1] = 1;
    p.P[2] = 1;
    p.P[3] = 2;
    p.P[4] = 1;
    EXPECT_EQ(s.findPosition(p), 5);
}

TEST(ByRoomRows, LongNamesGoOnAndBadBatchesAddNothing)
{
    ByRoomTree tree;
    Statement& s = tree.s;
    HierarchyWriter& w = tree.w;
    ASSERT_EQ(s.size(), 1);
    const QString& top = tree.top;
    // 20 bytes of key, then 16 double-byte characters: exactly 52 bytes.
    const QString whole = QStringLiteral("一二三四五六七八九十一二三四五六");
    // 15 characters and one byte make 51 bytes before a double-byte one.
    const QString split = QStringLiteral("a一二三四五六七八九十一二三四五六七");
    ASSERT_TRUE(w.addBatch(top, {byRoomItems("k1", whole.toUtf8().constData()), byRoomItems("k2", split.toUtf8().constData())}));
    EXPECT_EQ(s.row(1).buiName, makeOtherTrelvanData::PadRightChars(QStringLiteral("k1"), 20) + whole);
    EXPECT_TRUE(s.row(1).tekiyoLower.isEmpty());
    // The key takes 20 bytes, a one and fifteen characters thirty, 51 in all. The next character
    // would end at 53, so the cut comes after 16 characters and 六七 goes to the lower text.
    EXPECT_EQ(s.row(2).buiName, makeOtherTrelvanData::PadRightChars(QStringLiteral("k2"), 20) + split.left(16));
    EXPECT_EQ(s.row(2).tekiyoLower, split.mid(16));

    const int before = s.size();
    EXPECT_FALSE(w.addBatch(QStringLiteral("none"), {byRoomItems("k3", "x")}));
    EXPECT_EQ(w.error(), QStringLiteral("｢none｣の上位の階層がありません。"));
    // k3 is good, but k1 is already in the statement, so the whole batch is refused. The message
    // names k1, so k3 from the refused batch before was not remembered.
    EXPECT_FALSE(w.addBatch(top, {byRoomItems("k3", "x"), byRoomItems("k1", "y")}));
    EXPECT_EQ(w.error(), QStringLiteral("｢k1｣が二度出力されています。"));
    EXPECT_FALSE(w.addBatch(top, {byRoomItems("k4", "x", "ｍ")}));
    EXPECT_EQ(w.error(), QStringLiteral("単位｢ｍ｣が単位マスターにありません。"));
    // A statement has one top line; a second is refused.
    EXPECT_FALSE(w.addTop(byRoomItems("", "二つ目")));
    EXPECT_EQ(s.size(), before);
    // Twelve levels at most.
    QString parent = QStringLiteral("k1");
    // k1 is at level 2, so the chain d3 to d12 fills levels 3 to 12 and d13 would be the
    // thirteenth.
    for (int level = 3; level <= 12; ++level) {
        const QString key = QStringLiteral("d") + QString::number(level);
        ASSERT_TRUE(w.addBatch(parent, {byRoomItems(key.toUtf8().constData(), "x")})) << level;
        parent = key;
    }
    EXPECT_FALSE(w.addBatch(parent, {byRoomItems("d13", "x")}));
    // The next batch under a parent numbers on after the refused ones.
    ASSERT_TRUE(w.addBatch(top, {byRoomItems("k5", "x")}));
    // k1 and k2 took 1 and 2 under the top. The refused k3 and k4 used up no number, and the chain
    // below k1 counts under other parents, so k5 gets 3.
    EXPECT_EQ(s.row(s.size() - 1).order, 3);
}

} // namespace by_room_rows_test

} // namespace by_room_test
