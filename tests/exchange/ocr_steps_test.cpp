// The steps of an optical-reader conversion over its work tables, on both
// backends. The golden sheet: a finish-list line, a room (name code "001" =
// "事務室") and two formula lines (A*B; then blank finish, ﾒﾓ, -1.5) give
// the finish-list line with its looked-up name and output order, the room
// with its dimensions (inner blanks as zeros) and its name padded to 24
// bytes, and two take-off lines (the list codes on the first, blank codes
// and no rule on the second), renumbered 1, 2, 3. Then the finish-list
// rules: carried codes, branch numbers, a recall and a reference, symbols
// as cost-item codes, free-text names in full width, the factor; and the
// line rules: an unmatched item, a finish entry longer than the formulas.
#include "app/schema/databases.h"
#include "exchange/legacy/ocr_codes.h"
#include "exchange/legacy/ocr_finishlist.h"
#include "exchange/legacy/ocr_fittings.h"
#include "exchange/legacy/ocr_outline.h"
#include "exchange/legacy/ocr_takeoff.h"
#include "exchange/legacy/ocr_text.h"
#include "exchange/legacy/ocr_work.h"
#include "exchange/legacy/tategu_c1.h"
#include "ocr_sheet.h"
#include "platform/cp932.h"
#include "takeoff/expand/eda_no_set.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace ocr_steps_test {

using namespace exchange::legacy;
using platform::db::Connection;

namespace {

using ocr_sheet::rowsOf;

// Fixture for the parameterised tests below. Each test gets its own three connections: the project
// that takes the work tables and results, the name master and the cost-item symbols. The
// conversion steps read names and symbols but write to the project, so a test can add master rows
// without touching what it checks.
class OcrStepsTest : public testsupport::DbTest {
protected:
    std::unique_ptr<Connection> project, names, symbols;

    // Connects only after the databases have been made. When setUpMadeOnce returns false, the
    // function leaves before the connects and the three pointers stay null, so new set-up work
    // that uses them belongs at the end.
    void SetUp() override
    {
        // The three databases every test begins with, their tables made one
        // by one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("ocr-steps"), [this] {
                // These handles are local to the lambda, used to build the databases. The test
                // itself works through the members connected further down, under the same three
                // names.
                auto projectDb = newDatabase(QStringLiteral("project"));
                auto namesDb = newDatabase(QStringLiteral("names"));
                auto symbolsDb = newDatabase(QStringLiteral("symbols"));
                // The definitions come from the program's own schema, but only the listed tables
                // are created. A conversion step that starts writing to another table needs that
                // table added here, or every test that runs the step fails.
                for (const auto& db : schema::systemDatabases()) {
                    if (db.def.name == QString::fromUtf16(schema::kProjectTemplate))
                        testsupport::createTables(*projectDb, db.def.tables, {u"O_仕上ﾘｽﾄB1", u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９", u"O_建具拾C1", u"O_建具拾１", u"O_建具拾２"});
                    if (db.def.name == QString::fromUtf16(schema::kNameMasterTemplate))
                        testsupport::createTables(*namesDb, db.def.tables, {u"部屋名称", u"材料名称", u"摘要名称"});
                    if (db.def.name == QString::fromUtf16(schema::kCostItemSymbols))
                        testsupport::createTables(*symbolsDb, db.def.tables, {u"科目記号"});
                }
                // The names are keyed by a kind ('7' room, '8' material, '9' specification) and
                // three code parts. Room 001 is '00' + '000' + '001'; the material of cost item
                // 010 with code 005 is '20' + '010' + '005'. The sheets below use these codes, so
                // changing one here breaks the expected names.
                namesDb->execute(QStringLiteral("INSERT INTO 部屋名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('7', '00', '000', '001', '事務室')"));
                namesDb->execute(QStringLiteral("INSERT INTO 材料名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('8', '20', '010', '005', 'ビニル床タイル')"));
                namesDb->execute(QStringLiteral("INSERT INTO 摘要名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('9', '20', '010', '002', 'ｔ２．０')"));
                // Symbol A stands for cost item 010, the middle part of the two name keys above.
                // Without this row "  A  5" on a sheet would not lead to ビニル床タイル.
                symbolsDb->execute(QStringLiteral("INSERT INTO 科目記号 (科目記号, 科目ｺｰﾄﾞ, 科目名称) VALUES ('A', '010', '内装')"));
                // The work tables are not part of the project schema, so they are created
                // separately. They have to be in the made-once database because read() fills them
                // straight away.
                CreateTableOCR_Main(*projectDb, exchange::legacy::OcrWorkTables::Create);
            }))
            return;
        project = connect(QStringLiteral("project"));
        names = connect(QStringLiteral("names"));
        symbols = connect(QStringLiteral("symbols"));
    }

    // Puts a sheet into the project's work tables by way of a real file, so the reading of the
    // text is tested along with the steps. It returns void because gtest's ASSERT macros return
    // from the function they stand in.
    void read(const QStringList& lines)
    {
        // The folder belongs to the test, and a second call would overwrite the same file.
        const QString path = tempPath() + QStringLiteral("/OCRDATA.TXT");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The sheet is encoded as CP932, where a half-width kana takes one byte and a full-width
        // character two. Fields stand at fixed places, so another encoding would shift whatever
        // follows a name.
        f.write(platform::cp932::encode(lines.join(QStringLiteral("\r\n"))));
        f.close();
        // Keep leaves rows already in the work tables in place, so a test that calls read() twice
        // would convert both sheets together.
        const auto out = TransferModule::OcrText_Read(*project, path, exchange::legacy::OcrEmptying::Keep,
                                                      exchange::legacy::OcrSource::ReaderText);
        ASSERT_TRUE(out.ok) << out.message.toStdString();
    }
};

} // namespace

// Follows one sheet through list, room and take-off lines, and compares whole rows including their
// padding. The comparisons are exact, so a changed column width shows up here first.
TEST_P(OcrStepsTest, GoldenSheetGivesTheFinishListRoomAndLines)
{
    // In the B1 line "  1  1" becomes part 001 and finish 0000000001, "  A  5" becomes 010 and
    // 005, and "2  1.5 " is unit 2 with factor 1.50. In the D1 line "  35   4 0" splits into two
    // fields of five, "  35 " and "  4 0", which give 350 and 400; "  25  6 " splits into five and
    // three, giving 250 and 60.
    read({ocr_sheet::line("B1", {{3, QStringLiteral("  1  1")}, {15, QStringLiteral("  A  5")}, {41, QStringLiteral("   002")},
                           {57, QStringLiteral("2  1.5 ")}}),
          ocr_sheet::line("D1", {{3, QStringLiteral(" 1 1101")}, {15, QStringLiteral("  1  1")}, {21, QStringLiteral("  35   4 0")},
                           {42, QStringLiteral("  25  6 ")}, {50, QStringLiteral("  7")}}),
          ocr_sheet::line("D9", {{3, QStringLiteral("001001")}, {20, QStringLiteral("A*B")}}),
          ocr_sheet::line("D9", {{10, QStringLiteral("ﾒﾓ")}, {20, QStringLiteral("-1.5")}})});
    OcrKamokuCodes codes(*symbols);
    project->beginWriteTrans();
    // The list is converted before the take-off lines because those look up their names in it. The
    // return values count the rows written: one list line, one room, two take-off lines.
    EXPECT_EQ(OcrTrans_SiageList(*project, *names, codes, OcrRoad{}), 1);
    EXPECT_EQ(OcrTrans_SiageD1(*project, *names, OcrRoad{}), 1);
    EXPECT_EQ(OcrTrans_SiageD9(*project), 2);
    project->commitTrans();

    // Names are padded to 40 bytes, counted in CP932: the seven full-width characters of ビニル床タイル
    // take 14, leaving 26 blanks, and ｔ２．０ takes 8, leaving 32. The first line of an item has 枝番
    // 100 and the first item of a part has output order 100, right-aligned to ten places.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT キー１, 連番, 枝番, 罫線指示, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, "
                                              "仕上名称ｺｰﾄﾞ材料, 振替科目, 仕上名称, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 規格名称, 単位, "
                                              "変換係数, 内訳数量, 出力順ＮＯ FROM O_仕上ﾘｽﾄB1")),
              QStringList{QStringLiteral("1|1|100|1|001|0000000001|010|005|010|ビニル床タイル") + QString(26, u' ') +
                          QStringLiteral("|   |002|ｔ２．０") + QString(32, u' ') + QStringLiteral("|2|  1.50|     |       100")});
    // The room keeps its code as written, "  1", while the name is found under 001. 事務室 takes 6 of
    // the 24 bytes. The room holds 枝番 1, which is why the take-off lines start at 2.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT キー１, キー２, 部屋名称ｺｰﾄﾞ, 部屋名称, 最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, "
                                              "部分別ｺｰﾄﾞ, 枝番 FROM O_仕上拾Ｄ１")),
              QStringList{QStringLiteral("1|1|  1|事務室") + QString(18, u' ') + QStringLiteral("|  350|  400|  250| 60|007|1")});
    // The second line has no codes on the sheet and still carries part 001 and finish 0000000001
    // in the 仕上部位 and 仕上仕上 columns; its list codes stay blank. The memo fills 10 bytes and the
    // formula 54, so "A*B" is followed by 51 blanks and "-1.5" by 50.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT キー１, キー２, キー３, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                              "仕上ﾘｽﾄｺｰﾄﾞ仕上, 罫線指示, メモ, 増減式, 仕上名称ｺｰﾄﾞ材料 FROM O_仕上拾Ｄ９ ORDER BY キー３")),
              QStringList({QStringLiteral("1|1|1|2|001|0000000001|001|0000000001|1|") + QString(10, u' ') + u'|' + QStringLiteral("A*B") +
                               QString(51, u' ') + QStringLiteral("|005"),
                           QStringLiteral("1|1|2|3|001|0000000001|   |   |0|ﾒﾓ") + QString(8, u' ') + u'|' + QStringLiteral("-1.5") +
                               QString(50, u' ') + u'|'}));
}

// Checks that a converted row has the key the finish-list save expects. If the codes were written
// in another form, such as an unpadded finish code, the save would not recognise the row and would
// add a second one.
TEST_P(OcrStepsTest, ConvertedFinishNamedThroughTheListStaysOneRow)
{
    // The sheet line has codes but no name, so the row starts without one and the name in the
    // result can only come from the save.
    read({ocr_sheet::line("B1", {{3, QStringLiteral("  1  1")}})});
    OcrKamokuCodes codes(*symbols);
    project->beginWriteTrans();
    ASSERT_EQ(OcrTrans_SiageList(*project, *names, codes, OcrRoad{}), 1);
    project->commitTrans();
    // The save needs more project tables than the conversion does, so they are added for this test
    // alone.
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kProjectTemplate))
            testsupport::createTables(*project, db.def.tables,
                                      {u"O_仕上ﾘｽﾄB2", u"O_仕上拾D9TYPE", u"細目", u"O_概要２", u"入力編集ﾁｪｯｸ", u"オプションＶ５"});
    // Has to be in scope while the save runs, so that messages go to the scripted handler instead
    // of waiting for a user.
    testsupport::ScriptedMessagesScope msgs;
    ASSERT_EQ(ocr_sheet::renameFirstFinish(*project, QStringLiteral("フローリング")), finishlist::SaveResult::Saved);
    // One row in the expected list means that the save changed the converted row in place. The
    // finish code stands in both 仕上表仕上ｺｰﾄﾞ and 仕上ﾘｽﾄ仕上ｺｰﾄﾞ as the same ten digits.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, rtrim(仕上名称) FROM O_仕上ﾘｽﾄB1")),
              QStringList{QStringLiteral("001|0000000001|0000000001|フローリング")});
}

TEST_P(OcrStepsTest, FinishListCarriesRecallsReferencesAndOrders)
{
    // "MAB" stores its item under the mark AB and "RAB" recalls it, with its name and detail code
    // 12. The second line has no codes and joins item 010/001. The last line refers to that item
    // by "010001". The five rows are therefore 1 + 1 + 1 + 0 + 2, the zero being the recall of ZZ.
    read({ocr_sheet::line("B1", {{3, QStringLiteral(" 10  1")}, {9, QStringLiteral("MAB")}, {24, QStringLiteral("  12")},
                                 {31, QStringLiteral("ﾌﾛｰﾘﾝｸﾞ")}}),
          ocr_sheet::line("B1", {{21, QStringLiteral("  A")}, {31, QStringLiteral("ｿﾉ2")}}),
          ocr_sheet::line("B1", {{3, QStringLiteral(" 10  2")}, {9, QStringLiteral("RAB")}}),
          ocr_sheet::line("B1", {{3, QStringLiteral(" 20  1")}, {9, QStringLiteral("R  ZZ")}}),
          ocr_sheet::line("B1", {{3, QStringLiteral(" 20  2")}, {9, QStringLiteral("010001")}})});
    OcrKamokuCodes codes(*symbols);
    // Upper-case symbols go through the table: A gives 010, and B, which has no row, gives an
    // empty string. Zeros mean no cost item and become three blanks. Other text is filled with
    // zeros on the left, so " 12" gives 012, and a lower-case a is not looked up but becomes 00a.
    EXPECT_EQ(codes.Trans_Code_Kamoku_OCR(QStringLiteral("  A")), QStringLiteral("010"));
    EXPECT_EQ(codes.Trans_Code_Kamoku_OCR(QStringLiteral("000")), QStringLiteral("   "));
    EXPECT_EQ(codes.Trans_Code_Kamoku_OCR(QStringLiteral(" 12")), QStringLiteral("012"));
    EXPECT_EQ(codes.Trans_Code_Kamoku_OCR(QStringLiteral("  B")), QString());
    EXPECT_EQ(codes.Trans_Code_Kamoku_OCR(QStringLiteral("  a")), QStringLiteral("00a"));
    project->beginWriteTrans();
    // The recall of "ZZ" finds no "M" line: that row is left out.
    EXPECT_EQ(OcrTrans_SiageList(*project, *names, codes, OcrRoad{}), 5);
    project->commitTrans();
    // キー１ runs without gaps, but 連番 goes from 2 to 4, because the ZZ line uses up number 3
    // although it writes no row. The output order counts the items written within a part: 020/2 is
    // the first of part 020 and gets 100, not 200. A second line of an item has no output order.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT キー１, 連番, 枝番, 罫線指示, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                              "振替科目, 仕上名称, 出力順ＮＯ FROM O_仕上ﾘｽﾄB1 ORDER BY キー１")),
              QStringList({QStringLiteral("1|1|100|1|010|010|0000000001|   |フローリング") + QString(28, u' ') + QStringLiteral("|       100"),
                           QStringLiteral("2|1|200|0|   |010|0000000001|010|ソノ２") + QString(34, u' ') + u'|',
                           QStringLiteral("3|2|100|1|010|010|0000000002|   |フローリング") + QString(28, u' ') + QStringLiteral("|       200"),
                           // The reference to 010/001 takes its two lines: the
                           // second joins the current item without a rule.
                           QStringLiteral("4|4|100|1|020|020|0000000002|   |フローリング") + QString(28, u' ') + QStringLiteral("|       100"),
                           QStringLiteral("5|4|200|0|   |020|0000000002|010|ソノ２") + QString(34, u' ') + u'|'}));
    // The detail code of the line whose names a row takes, in every finish
    // class and side; lines of one cost item, summary code and detail code
    // numbered 0, 1, 2 in the order of their keys.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT キー１, 細目内１, 細目無９, 細目内１枝番, 細目無９枝番 FROM O_仕上ﾘｽﾄB1 "
                                              "ORDER BY キー１")),
              QStringList({QStringLiteral("1|  12|  12|0|0"), QStringLiteral("2|    |    |0|0"), QStringLiteral("3|  12|  12|1|1"),
                           QStringLiteral("4|  12|  12|2|2"), QStringLiteral("5|    |    |1|1")}));
}

TEST_P(OcrStepsTest, LinesOfUnmatchedAndLongerEntries)
{
    // The three B1 lines make one entry, 001/1, with three names. The D9 lines then try a blank
    // finish code, that entry, the absent finish 9, and a line without codes after it. Each
    // formula is a different digit, which shows in the result which sheet line a row came from.
    read({ocr_sheet::line("B1", {{3, QStringLiteral("  1  1")}, {31, QStringLiteral("ｲﾁ")}}),
          ocr_sheet::line("B1", {{31, QStringLiteral("ﾆ")}}),
          ocr_sheet::line("B1", {{31, QStringLiteral("ｻﾝ")}}),
          ocr_sheet::line("D1", {{3, QStringLiteral(" 1")}}),
          ocr_sheet::line("D9", {{3, QStringLiteral("  1   ")}, {20, QStringLiteral("0")}}),
          ocr_sheet::line("D9", {{3, QStringLiteral("  1  1")}, {20, QStringLiteral("1")}}),
          ocr_sheet::line("D9", {{3, QStringLiteral("  1  9")}, {20, QStringLiteral("2")}}),
          ocr_sheet::line("D9", {{20, QStringLiteral("3")}})});
    OcrKamokuCodes codes(*symbols);
    project->beginWriteTrans();
    OcrTrans_SiageList(*project, *names, codes, OcrRoad{});
    EXPECT_EQ(OcrTrans_SiageD1(*project, *names, OcrRoad{}), 1);
    // Four sheet lines give six rows: one for the blank code, three for the entry (its one formula
    // line plus two rows for the remaining names) and two for finish 9.
    EXPECT_EQ(OcrTrans_SiageD9(*project), 6);
    project->commitTrans();
    // A row matched to the list takes over its factor field of six blanks, while an unmatched row
    // has three blanks there. The names fill 40 bytes in both cases, so イチ is followed by 36
    // blanks.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 罫線指示, rtrim(増減式), 仕上名称, 変換係数 "
                                              "FROM O_仕上拾Ｄ９ ORDER BY キー２, キー３")),
              QStringList({// A blank finish code: all zeros, unmatched, no rule.
                           QStringLiteral("1|1|0000000000|0|0|") + QString(40, u' ') + QStringLiteral("|   "),
                           // One formula line beside an entry of three.
                           QStringLiteral("2|1|0000000001|1|1|イチ") + QString(36, u' ') + QStringLiteral("|      "),
                           QStringLiteral("2|2|   |0||ニ") + QString(38, u' ') + QStringLiteral("|      "),
                           QStringLiteral("2|3|   |0||サン") + QString(36, u' ') + QStringLiteral("|      "),
                           // No entry 001/009: unmatched, with the rule; the
                           // line without a code joins it.
                           QStringLiteral("3|1|0000000009|1|2|") + QString(40, u' ') + QStringLiteral("|   "),
                           QStringLiteral("3|2|   |0|3|") + QString(40, u' ') + QStringLiteral("|   ")}));
    // The running numbers are the take-off renumbering's.
    const QString branches = QStringLiteral("SELECT キー１, 0, 枝番 FROM O_仕上拾Ｄ１ UNION ALL "
                                            "SELECT キー１, キー３ + 10 * キー２, 枝番 FROM O_仕上拾Ｄ９ ORDER BY 1, 2");
    // The second column puts the room first with 0 and then the lines by キー３ + 10 * キー２, here 11,
    // 21, 22, 23, 31 and 32. One room and six lines make the seven rows.
    const QStringList written = rowsOf(*project, branches);
    EXPECT_EQ(written.size(), 7);
    // Running the take-off's own renumbering must change nothing. A difference would mean that
    // converted projects get new branch numbers the first time they are renumbered.
    eda_no_set::D1D9_EdaNoSet(*project, 0);
    EXPECT_EQ(rowsOf(*project, branches), written);
}

TEST_P(OcrStepsTest, FittingsBecomeBodiesAndSurroundings)
{
    // The second and third lines belong to AW-1: the first of them has cost item, material and
    // width, the next has the specification and height. The last line has no fitting mark and
    // joins AW-1 too; its minus is kept because surroundings of class 2 already came before it.
    read({// A minus line before any surroundings of class 2: dropped.
          ocr_sheet::line("C1", {{45, QStringLiteral("2")}, {62, QStringLiteral("-")}, {63, QStringLiteral("   100")}}),
          ocr_sheet::line("C1", {{3, QStringLiteral("AW-1")}, {16, QStringLiteral("  A  5")}, {25, QStringLiteral("   900")},
                           {45, QStringLiteral("2")}, {63, QStringLiteral("   9 0")}}),
          ocr_sheet::line("C1", {{19, QStringLiteral("  2")}, {25, QStringLiteral("  2100")}}),
          ocr_sheet::line("C1", {{45, QStringLiteral("2")}, {62, QStringLiteral("-")}, {63, QStringLiteral("   300")}})});
    OcrKamokuCodes codes(*symbols);
    project->beginWriteTrans();
    // Four lines give three rows, as the leading minus is dropped. The rebuild reads these rows
    // from O_建具拾C1, so it has to run after this step.
    EXPECT_EQ(OcrTrans_TateguCode(*project, *names, codes, OcrRoad{}), 3);
    EXPECT_EQ(TateguC1_Rebuild(*project, TateguC1Road::OpticalReader), 1);
    project->commitTrans();
    // Several work rows become one body: width 900, material and its name come from the first,
    // height 2100, specification and its name from the second. The material code is cost item and
    // material joined, 010 + 005; the specification has no cost item, hence "   002".
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT キー１, キー２, rtrim(建具記号), 本体科目コード, 本体材料名称コード, 本体規格名称コード, "
                                              "本体巾, 本体高さ, rtrim(本体材料名称), rtrim(本体規格名称), 材料区分 FROM O_建具拾１")),
              QStringList{QStringLiteral("1|1|AW-1|010|010005|   002|   900|  2100|ビニル床タイル|ｔ２．０| ")});
    // The two surroundings are numbered 1 and 2 within the fitting. "   9 0" is read as 900, its
    // inner blank as a zero, and the minus goes to 符号 while 附属巾 stays 300 without a sign.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT キー１, キー２, 材料区分, 附属科目コード, 附属材料名称コード, 附属巾, 符号, 本体巾 "
                                              "FROM O_建具拾２ ORDER BY キー２")),
              QStringList({QStringLiteral("1|1|2|210|210000|   900||      "),
                           QStringLiteral("1|2|2|   |      |   300|-|      ")}));
}

TEST_P(OcrStepsTest, FlatFittingsOfVersionTwoTakeZeroFilledCodes)
{
    // One fitting of three rows: width line, height line with its own
    // surroundings item, a third row with one more item.
    const QString insert = QStringLiteral(
        "INSERT INTO O_建具拾C1 (区分, 連番, 枝番, 建具記号, 科目分類ｺｰﾄﾞ, 名称規格, 建具, 材料区分, 名称科目, 名称材料) "
        "VALUES ('C1', 1, ?, 'AW-1', ?, ?, ?, ?, ?, ?)");
    const platform::Value null = platform::Value::null();
    // These rows go straight into the flat table, without a sheet or the OCR step, since that
    // table is the input of the rebuild. Class " " on the first row means no surroundings item, so
    // three rows yield two.
    project->execute(insert, {1, null, QStringLiteral("005"), QStringLiteral("   900"), QStringLiteral(" "), null, null});
    project->execute(insert, {2, QStringLiteral("210"), null, QStringLiteral("  2100"), QStringLiteral("2"), QStringLiteral(" 12"),
                              QStringLiteral("   ")});
    project->execute(insert, {3, null, null, null, QStringLiteral("3"), QStringLiteral(" 12"), QStringLiteral("   ")});
    EXPECT_EQ(TateguC1_Rebuild(*project, TateguC1Road::Version2), 1);
    // In the body, a null cost item beside a code becomes blanks, giving "   005", and a null code
    // beside a cost item becomes zeros, giving 210000.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT 本体材料名称コード, 本体規格名称コード, 本体巾, 本体高さ, 仕上区分ｺｰﾄﾞ FROM O_建具拾１")),
              QStringList{QStringLiteral("   005|210000|   900|  2100|0")});
    // Both parts are filled with zeros on this road: " 12" becomes 012 and three blanks become
    // 000, joined as 012000.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT キー１, キー２, 材料区分, 附属材料名称コード FROM O_建具拾２ ORDER BY キー２")),
              QStringList({QStringLiteral("1|1|2|012000"), QStringLiteral("1|2|3|012000")}));
    // The optical-reader road takes the parts as stored.
    EXPECT_EQ(TateguC1_Rebuild(*project, TateguC1Road::OpticalReader), 1);
    // Two rows, not four, although this is the second rebuild of the same fitting: a rebuild
    // replaces its earlier result. Here " 12" and three blanks are joined without filling.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT 附属材料名称コード FROM O_建具拾２ ORDER BY キー２")),
              QStringList({QStringLiteral(" 12   "), QStringLiteral(" 12   ")}));
}

// A Ver.1 file's rules on the same work rows: its own name tables looked
// up before the name master, codes right-trimmed (a table it lacks: the
// master alone), symbols
// by their first character, branch numbers 1, 2, 3, a blank factor kept,
// the place columns blank, finish class 0, the type filtered, one running
// number over the fittings and class 6 without a surroundings item.
TEST_P(OcrStepsTest, Ver1FileRulesOnTheListRoomsAndFittings)
{
    // Stands for the old file's own database. Its rows have the same codes as the name master but
    // other names, so each expected name shows which of the two was read.
    auto file = newDatabase(QStringLiteral("v1file"));
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kNameMasterTemplate))
            testsupport::createTables(*file, db.def.tables, {u"部屋名称", u"材料名称"});
    file->execute(QStringLiteral("INSERT INTO 部屋名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('7', '00', '000', '001', 'ファイルの部屋')"));
    file->execute(QStringLiteral("INSERT INTO 材料名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('8', '20', '010', '005', 'ファイルの床')"));
    {
        // A file's own table as another format stores it: plain texts, codes
        // with trailing blanks.
        platform::db::TableDef specs;
        // This table is built by hand, not from the schema, so that its codes can hold trailing
        // blanks. '010  ' and '002 ' must match 010 and 002 once trimmed on the right.
        specs.name = QStringLiteral("摘要名称");
        for (const char* c : {"ｺｰﾄﾞ分類", "分類1", "分類2", "分類3", "分類名称"})
            specs.columns.push_back({QString::fromUtf8(c), platform::db::SqlType::VarChar, 40});
        file->createTable(specs);
        file->execute(QStringLiteral("INSERT INTO 摘要名称 VALUES ('9', '20', '010  ', '002 ', 'ファイルの規格')"));
    }
    // The symbol now stands at the left of its field, "A  ", unlike the "  A" of the reader
    // sheets. The second line uses "  A" on purpose: on this road it is not taken as a symbol and
    // ends up as 00A.
    read({ocr_sheet::line("B1", {{3, QStringLiteral("  1  1")}, {15, QStringLiteral("A    5")}, {41, QStringLiteral("   002")},
                           {57, QStringLiteral("2  1.5 ")}}),
          ocr_sheet::line("B1", {{15, QStringLiteral("  A")}, {31, QStringLiteral("ｿﾉ2")}}),
          ocr_sheet::line("B1", {{31, QStringLiteral("ｻﾝ")}}),
          // types "4" and "2"; room 002's name only in the name master
          ocr_sheet::line("D1", {{3, QStringLiteral(" 1 1101")}, {15, QStringLiteral("  1  1")}, {31, QStringLiteral("4")}}),
          ocr_sheet::line("D1", {{3, QStringLiteral(" 1 1102")}, {15, QStringLiteral("  2  1")}, {31, QStringLiteral("2")}}),
          ocr_sheet::line("C1", {{45, QStringLiteral("2")}, {62, QStringLiteral("-")}, {63, QStringLiteral("   100")}}),
          ocr_sheet::line("C1", {{3, QStringLiteral("AW-1")}, {16, QStringLiteral("A    5")}, {25, QStringLiteral("   900")},
                           {45, QStringLiteral("2")}, {63, QStringLiteral("   9 0")}}),
          ocr_sheet::line("C1", {{19, QStringLiteral("  2")}, {25, QStringLiteral("  2100")}}),
          ocr_sheet::line("C1", {{45, QStringLiteral("6")}, {63, QStringLiteral("   500")}}),
          ocr_sheet::line("C1", {{45, QStringLiteral("2")}, {62, QStringLiteral("-")}, {63, QStringLiteral("   300")}})});
    // Room 002 is added to the name master but not to the file, so its name shows that the lookup
    // goes on to the master when the file's table has no match.
    names->execute(QStringLiteral("INSERT INTO 部屋名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('7', '00', '000', '002', '倉庫')"));
    OcrRoad road;
    road.ver1 = true;
    // The road holds a plain pointer and does not own the database, so file has to live until the
    // last step that uses the road.
    road.file = file.get();
    // The second argument selects the first-character rule checked below. It is set apart from
    // road.ver1, so a Ver.1 conversion needs both.
    OcrKamokuCodes codes(*symbols, true);
    EXPECT_EQ(codes.code(QStringLiteral("A  ")), QStringLiteral("010"));
    EXPECT_EQ(codes.code(QStringLiteral("  A")), QStringLiteral("00A")); // a digit first: as it is
    EXPECT_EQ(codes.code(QStringLiteral("B  ")), QString());
    EXPECT_EQ(codes.code(QStringLiteral("000")), QStringLiteral("   "));
    project->beginWriteTrans();
    EXPECT_EQ(OcrTrans_SiageList(*project, *names, codes, road), 3);
    EXPECT_EQ(OcrTrans_SiageD1(*project, *names, road), 2);
    // Five sheet lines give four rows: the leading minus is dropped as on the reader's road, and
    // class 6 keeps its row.
    EXPECT_EQ(OcrTrans_TateguCode(*project, *names, codes, road), 4);
    EXPECT_EQ(TateguC1_Rebuild(*project, TateguC1Road::Version1), 1);
    project->commitTrans();

    // Branch numbers count 1, 2, 3 here instead of 100, 200. Both names of the first row come from
    // the file, the specification through the trimmed codes.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT キー１, 枝番, 罫線指示, 仕上名称ｺｰﾄﾞ科目, 振替科目, rtrim(仕上名称), "
                                              "rtrim(規格名称), 変換係数, 場所名称ｺｰﾄﾞ, 場所名称 FROM O_仕上ﾘｽﾄB1 ORDER BY キー１")),
              QStringList({QStringLiteral("1|1|1|010|010|ファイルの床|ファイルの規格|  1.50|   |") + QString(24, u' '),
                           QStringLiteral("2|2|0|   |00A|ソノ２||      |   |") + QString(24, u' '),
                           QStringLiteral("3|3|0|   |   |サン||      |   |") + QString(24, u' ')}));
    // Type "4" is filtered to a blank and "2" is kept. The first room has the file's name although
    // the master has 事務室 for the same code.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT キー１, rtrim(部屋名称), ﾀｲﾌﾟ, 仕上区分ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ, 場所名称 "
                                              "FROM O_仕上拾Ｄ１ ORDER BY キー１")),
              QStringList({QStringLiteral("1|ファイルの部屋| |0|   |") + QString(24, u' '),
                           QStringLiteral("2|倉庫|2|0|   |") + QString(24, u' ')}));
    // Row 2 is the height line, which has no class of its own, and row 3 is the class 6 line with
    // class and size left empty. Both still take a number, so the minus line is 4.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT 枝番, 材料区分, 仕上区分ｺｰﾄﾞ, rtrim(建具本体名称), 寸法長 FROM O_建具拾C1 ORDER BY 枝番")),
              QStringList({QStringLiteral("1|2|0|ファイルの床|   900"), QStringLiteral("2||0|ファイルの規格|"),
                           // class 6: the fitting part only
                           QStringLiteral("3||0||"), QStringLiteral("4|2|0||   300")}));
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT 本体材料名称コード, 仕上区分ｺｰﾄﾞ FROM O_建具拾１")),
              QStringList{QStringLiteral("010005|0")});
    // The surroundings are numbered afresh, so the minus line, fourth among the work rows, is 2
    // here. The 500 of the class 6 line does not appear.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT キー２, 材料区分, 附属巾, 符号, 仕上区分ｺｰﾄﾞ FROM O_建具拾２ ORDER BY キー２")),
              QStringList({QStringLiteral("1|2|   900||0"), QStringLiteral("2|2|   300|-|0")}));
}

TEST_P(OcrStepsTest, ZeravTextReadsTheAddedNamesToo)
{
    // Source mode 1: the fixed text of the temp folder, then its added names.
    const QString temp = tempPath() + QStringLiteral("/TEMP");
    QDir().mkpath(temp);
    QFile text(temp + QStringLiteral("/OCRDATA2.TXT"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(platform::cp932::encode(ocr_sheet::line("D1", {{3, QStringLiteral(" 1")}})));
    text.close();
    // The added names go into a room-name table of the project itself, which the fixture does not
    // create.
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kProjectTemplate))
            testsupport::createTables(*project, db.def.tables, {u"部屋名称", u"O_共通概要A11"});
    // From here on, names is this file and hides the fixture's connection to the name master.
    QFile names(temp + QStringLiteral("/QZMEIM.BTR"));
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    // One record is 70 bytes: six digits, the name in CP932, then blanks. 倉庫 takes 4 bytes, so 60
    // blanks follow; working from rec.size() keeps the length right for another name. The last
    // three digits become 分類3, 009.
    QByteArray rec = "500009" + platform::cp932::encode(QStringLiteral("倉庫"));
    names.write(rec + QByteArray(70 - rec.size(), ' '));
    names.close();
    // The path is empty because in this mode the files are found by their fixed names in the
    // folder given last.
    const auto out = TransferModule::OcrText_Read(*project, QString(), exchange::legacy::OcrEmptying::Keep,
                                                  exchange::legacy::OcrSource::Zerav, temp);
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(out.rows, 1);
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT 分類3, rtrim(分類名称) FROM 部屋名称")), QStringList{QStringLiteral("009|倉庫")});
    // Added names the record manager cannot give: told, the sheet read all the same.
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    // Opening with WriteOnly empties the file first, so the zero bytes replace the good record
    // instead of following it.
    names.write(QByteArray(70, '\0'));
    names.close();
    // EmptyFirst clears the work tables, so the row of the first read does not stay beside the new
    // one.
    const auto warned = TransferModule::OcrText_Read(*project, QString(), exchange::legacy::OcrEmptying::EmptyFirst,
                                                     exchange::legacy::OcrSource::Zerav, temp);
    EXPECT_TRUE(warned.ok);
    EXPECT_EQ(warned.rows, 1);
    // The failure is reported in a field of its own and ok stays true. A caller that looks only at
    // ok would not notice that the names are missing.
    EXPECT_EQ(warned.addedNamesWarning, QStringLiteral("追加名称ﾌｧｲﾙの取込みが失敗しました。"));
}

TEST_P(OcrStepsTest, OutlineStructureTimberAndSettings)
{
    auto settings = newDatabase(QStringLiteral("settings"));
    for (const auto& db : schema::systemDatabases()) {
        if (db.def.name == QString::fromUtf16(schema::kProjectTemplate))
            testsupport::createTables(*project, db.def.tables,
                                      {u"O_共通概要A11", u"O_共通概要A12", u"O_建物ﾀｲﾌﾟA4", u"O_建物科目A2", u"O_建物部分別A3",
                                       u"O_概要３", u"オプションＶ２", u"オプションＶ４", u"O_木材拾E1", u"O_木材拾E9",
                                       u"科目設定"});
        if (db.def.name == QString::fromUtf16(schema::kCostItemSettings))
            testsupport::createTables(*settings, db.def.tables, {u"科目設定"});
    }
    // Cost item 140 for timber matters below: the E9 line gives material 5 without a cost item,
    // and 杉 is stored under 140 and 005. The timber name is therefore found through these
    // settings.
    settings->execute(QStringLiteral("INSERT INTO 科目設定 (建具本体, 木材本体) VALUES ('210', '140')"));
    project->execute(QStringLiteral("INSERT INTO オプションＶ２ (部位名称指示, 工事科目コード) VALUES (0, '100')"));
    // a new project's summary settings: no summary type chosen
    project->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ) VALUES (1, 0)"));
    names->execute(QStringLiteral("INSERT INTO 材料名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('8', '20', '140', '005', '杉')"));
    // The sheet mixes all the outline records with one timber room of two lines. The A2 lines
    // bring cost items 010 and 500, and only the first has summary codes: 01, 02, a blank and 04.
    read({ocr_sheet::line("A1", {{3, QStringLiteral("126")}, {11, QStringLiteral("本社ビル")}, {54, QStringLiteral("  123.4")}}),
          ocr_sheet::line("A1", {{3, QStringLiteral("2 1 5 1")}}),
          ocr_sheet::line("A2", {{4, QStringLiteral("01010")}, {9, QStringLiteral("0102  04")}}),
          ocr_sheet::line("A2", {{4, QStringLiteral("01500")}}),
          ocr_sheet::line("A3", {{3, QStringLiteral("01001")}, {13, QStringLiteral("100")}}),
          ocr_sheet::line("A4", {{3, QStringLiteral("T1001  3")}}),
          ocr_sheet::line("E1", {{3, QStringLiteral(" 1")}, {15, QStringLiteral("  1")}}),
          ocr_sheet::line("E9", {{9, QStringLiteral("  5")}, {26, QStringLiteral("  45 105 400  2 1")}, {60, QStringLiteral("A")}}),
          ocr_sheet::line("E9", {{38, QStringLiteral("  2")}, {63, QStringLiteral("   300   900")}})});
    OcrKamokuCodes codes(*symbols);
    project->beginWriteTrans();
    // One call converts the outline, the structure rows and the timber. Its report gives the
    // number of rows written to O_概要３, three here.
    const OcrOutlineReport r = OcrTrans_Gaiyo(*project, *names, *settings, codes, OcrRoad{});
    project->commitTrans();
    EXPECT_EQ(r.structureRows, 3);
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT rtrim(工事名称), 工事NO年, 資料建築面積, 戸数 FROM O_共通概要A11")),
              QStringList{QStringLiteral("本社ビル|26|  123.4|1")});
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT 階構成一般 FROM O_共通概要A12")), QStringList{QStringLiteral(" 5")});
    // The cost items 010 and 500 of the two A2 lines stand in 集計ｺｰﾄﾞ2 of rows 1 and 3. One-digit
    // and two-digit codes are right-aligned to three places, so 01 becomes " 01".
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 内外集計, 仕上区分集計 FROM O_概要３ ORDER BY 連番")),
              QStringList({QStringLiteral("1| 01|010| 01|0|0"), QStringLiteral("2|   |   | 02|0|0"),
                           QStringLiteral("3| 01|500|   |1|1")}));
    // the summary type of that layout, so the outline screen shows the rows
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT V4_Opt_科目別集計ﾀｲﾌﾟ, V4_Opt_科目別集計要素1, V4_Opt_科目別集計要素2, "
                                              "V4_Opt_科目別集計要素3, V4_Opt_科目別集計要素4 FROM オプションＶ４")),
              QStringList{QStringLiteral("1|1|3|5| ")});
    // the cost items keep their summary codes
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4 FROM O_建物科目A2 ORDER BY 科目ｺｰﾄﾞ")),
              QStringList({QStringLiteral("010|01|02|  |04"), QStringLiteral("500|  |  |  |  ")}));
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT 部位ｺｰﾄﾞ FROM O_建物部分別A3")), QStringList{QStringLiteral("100")});
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4")), QStringList{QStringLiteral("  3")});
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT キー１, 部屋名称ｺｰﾄﾞ, 部屋名称 FROM O_木材拾E1")),
              QStringList{QStringLiteral("1|001|事務室") + QString(18, u' ')});
    // The painted area of the first line agrees with shape A taken as the full girth: 2 × (0.045 +
    // 0.105) × 4.00 × 2 pieces = 2.4. The second line has no shape, only a width and a height: 0.3
    // × 0.9 × 2 = 0.54. The cost item stays blank even though the name was found through the
    // settings.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT キー１, キー２, 木材名称ｺｰﾄﾞ科目, rtrim(木材材料名称), 木材寸法縦, 長さ計, 材積, 塗装数量 "
                                              "FROM O_木材拾E9 ORDER BY キー２")),
              QStringList({QStringLiteral("1|1|   |杉|  45|8.15|0.038|2.4"), QStringLiteral("1|2|   |||0|0|0.54")}));
    // The project's table was created empty, so this row was copied from the settings database by
    // the conversion.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT 建具本体, 木材本体 FROM 科目設定")), QStringList{QStringLiteral("210|140")});

    // The same rows on a Ver.1 file's road: no structure rows (the file's
    // cost items give them later), the file's room name first, finish class
    // 0 and blank places on the timber rooms, the lines keyed by the file's
    // own numbers within the room.
    for (const char16_t* t : {u"O_共通概要A11", u"O_共通概要A12", u"O_建物ﾀｲﾌﾟA4", u"O_建物科目A2", u"O_建物部分別A3", u"O_概要３",
                              u"O_木材拾E1", u"O_木材拾E9"})
        project->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf16(t));
    auto file = newDatabase(QStringLiteral("v1file"));
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kNameMasterTemplate))
            testsupport::createTables(*file, db.def.tables, {u"部屋名称"});
    file->execute(QStringLiteral("INSERT INTO 部屋名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('7', '00', '000', '001', 'ファイルの部屋')"));
    {
        // The file's line table has the same name as the project's result table but lives in
        // another database. It holds the three keys of a work row and, in 枝番E9, the file's own
        // line number.
        platform::db::TableDef lines;
        lines.name = QStringLiteral("O_木材拾E9");
        for (const char* c : {"連番E1", "連番E9", "枝番", "枝番E9"})
            lines.columns.push_back({QString::fromUtf8(c), platform::db::SqlType::Int, 0});
        file->createTable(lines);
    }
    {
        // Numbers 7 and 9 cannot be mistaken for the 1 and 2 that a plain count would give, so the
        // keys checked below prove that the file's numbers were used.
        int own = 7;
        // The keys are read back from the work table, so each work row gets exactly one matching
        // line in the file whatever numbers the reading gave it.
        for (const QString& r : rowsOf(*project, QStringLiteral("SELECT 連番E1, 連番E9, 枝番 FROM O_V1木材拾E9"))) {
            const QStringList k = r.split(u'|');
            file->execute(QStringLiteral("INSERT INTO O_木材拾E9 VALUES (?, ?, ?, ?)"),
                          {k[0].toInt(), k[1].toInt(), k[2].toInt(), own});
            own += 2;
        }
    }
    OcrRoad road;
    road.ver1 = true;
    road.file = file.get();
    OcrKamokuCodes v1codes(*symbols, true);
    project->beginWriteTrans();
    EXPECT_EQ(OcrTrans_Gaiyo(*project, *names, *settings, v1codes, road).structureRows, 0);
    project->commitTrans();
    EXPECT_EQ(project->scalar(QStringLiteral("SELECT COUNT(*) FROM O_概要３")).toInt(), 0);
    // The cost items are still converted on this road, both 010 and 500; only the structure rows
    // are left out.
    EXPECT_EQ(project->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建物科目A2")).toInt(), 2);
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT キー１, rtrim(部屋名称), 仕上区分ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ, 場所名称 FROM O_木材拾E1")),
              QStringList{QStringLiteral("1|ファイルの部屋|0|   |") + QString(24, u' ')});
    // The file has no material table, so 杉 comes from the name master. The length is the same 8.15
    // as on the other road.
    EXPECT_EQ(rowsOf(*project, QStringLiteral("SELECT キー２, rtrim(木材材料名称), 長さ計 FROM O_木材拾E9 ORDER BY キー２")),
              QStringList({QStringLiteral("7|杉|8.15"), QStringLiteral("9||0")}));
    // Without a shape and without a height: the width alone.
    EXPECT_EQ(Toso_Suryo_Keisan_OCR(QString(), {}, {}, {}, 2, QStringLiteral("300"), QString()).scaled, 6000);
    // Shape Z gives no area even with a width, while a missing shape falls back on the size given:
    // 0.3 × 2 = 0.6, held as 6000 ten-thousandths.
    EXPECT_EQ(Toso_Suryo_Keisan_OCR(QStringLiteral("Z"), {}, {}, {}, 2, QStringLiteral("300"), QString()).scaled, 0);
}

// TEST_P bodies run only when their suite is instantiated. This line does that for the database
// backends, so a new TEST_P in this class needs no registration of its own.
TEV_DB_TEST_SUITE(OcrStepsTest);

} // namespace ocr_steps_test
