// The finish dialog of the by-part summary editor: loading one finish from
// the project or from the finish-list file, the checks before applying,
// and the save of its lines (all or nothing).
#include "finishlist/buisum_s1.h"

#include "app/name_caches.h"
#include "app/schema/databases.h"
#include "app/schema/finishlist_tables.h"
#include "app/schema/master_tables.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"

namespace buisum_s1_test {

using platform::Value;
using platform::db::Connection;
namespace col = finishlist::col;

namespace {

// The finish code as stored, ten digits with leading zeros. The dialog's entry "7" stands for the
// same finish.
const QString F7 = QStringLiteral("0000000007");

// Keeps the list of the latest Display call, replacing the one before, so a test can compare what
// was shown with what the dialog stored.
class ErrorsSeen : public finishlist::BuiSumErrorView {
public:
    std::vector<finishlist::ExpErr> shown;
    void Display(const std::vector<finishlist::ExpErr>& e) override { shown = e; }
};

class BuiSumS1Test : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The four databases every test begins with, their tables made one by
        // one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("buisum-s1"), [this] {
                auto db = newDatabase(QStringLiteral("Q80_物件"));
                // Builds the tables from the program's own project schema and not from a copy in
                // the test, so the columns used below have to exist there.
                testsupport::createTables(*db, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                                          {u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"P_仕上ﾘｽﾄB2", u"O_仕上拾Ｄ９", u"オプション",
                                           u"オプションＶ２", u"細目"});
                // Both option tables need their one row here, because later tests switch settings
                // with UPDATE, which would change nothing in an empty table.
                db->execute(QStringLiteral("INSERT INTO オプション (細目設定) VALUES (0)"));
                db->execute(QStringLiteral("INSERT INTO オプションＶ２ (資料有無指示) VALUES (0)"));
                auto lib = newDatabase(QStringLiteral("Q80_仕上ﾘｽﾄ"));
                // The finish-list file has tables of the same names as the project. Which of them
                // a statement reaches depends on the connection alone.
                testsupport::createTables(*lib, schema::finishListFileTables(), {u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2"});
                auto symbols = newDatabase(QStringLiteral("Q80_科目記号"));
                testsupport::createTables(*symbols, schema::costItemSymbolTables(), {u"科目記号"});
                auto units = newDatabase(QStringLiteral("Q80_単位"));
                testsupport::createTables(*units, schema::unitMasterTables(), {u"単位ﾏｽﾀｰ"});
                // Units "1" and "2" get the names "m1" and "m2". Any other code, such as the "Z"
                // of the check test, is unknown to the master.
                for (const char* u : {"1", "2"})
                    units->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES (?, ?, '0')"),
                                   {QString::fromLatin1(u), QStringLiteral("m") + QString::fromLatin1(u)});
            }))
            return;
        db_ = connect(QStringLiteral("Q80_物件"));
        lib_ = connect(QStringLiteral("Q80_仕上ﾘｽﾄ"));
        symbols_ = connect(QStringLiteral("Q80_科目記号"));
        units_ = connect(QStringLiteral("Q80_単位"));
        // Needs units_ connected, since the names are read through that connection.
        names_.load(20, *units_);
        // src_ borrows these objects and does not own them. They are declared before it in the
        // fixture, so they are destroyed after it.
        src_.project = db_.get();
        src_.library = lib_.get();
        src_.costSymbols = symbols_.get();
        src_.names = &names_;
        dlg_.combo1 = QStringList{QStringLiteral("床")};
        dlg_.combo2 = QStringList{QStringLiteral("001")};
        dlg_.comboIndex = 0;
        dlg_.imSListCode = QStringLiteral("7");
    }
    // One stored line of finish F7, part 001.
    static void line(Connection& c, const QString& part, int key, int eda, const QString& matCls,
                     const QString& matName, const QString& kamoku, const QString& unit = QStringLiteral("1"))
    {
        // All branches carry part and finish in the 仕上表 columns, by which a finish is found. The
        // 仕上ﾘｽﾄ columns and the border flag are filled for branch 1 alone; other branches get
        // three and ten blanks. The factor '  1500' has three implied decimals and is shown as
        // 1.500.
        c.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                 "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 仕上名称, "
                                 "規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 振替科目, 変換係数, 罫線指示, 単位, 集計ｺｰﾄﾞ) "
                                 "VALUES ('B1', ?, ?, ?, ?, ?, ?, ?, ?, '005', ?, ?, '003', ?, '  1500', ?, ?, '  ')"),
                  {Value(key), Value(eda), Value(eda), Value(part), Value(F7), Value(eda == 1 ? part : "   "),
                   Value(eda == 1 ? F7 : QString(10, u' ')), Value(matCls), Value(matName), Value(matCls),
                   Value(kamoku), Value(eda == 1 ? 1 : 0), Value(unit)});
    }
    static void specs(Connection& c, const QString& part, int eda, const QStringList& names)
    {
        QString cols = QStringLiteral("部位コード, 仕上コード, 枝番"), marks = QStringLiteral("?, ?, ?");
        platform::db::Params p{Value(part), Value(F7), Value(eda)};
        const QString digits = QStringLiteral("０１２３４５６７８９");
        // The column names end in full-width digits and start at 2: the first name goes to 規格名称２,
        // the second to 規格名称３. As `digits` ends at ９, at most eight names can be given. Columns,
        // marks and parameters must grow together to stay matched.
        for (int n = 0; n < names.size(); ++n) {
            cols += QStringLiteral(", 規格名称") + digits.at(n + 2);
            marks += QStringLiteral(", ?");
            p.push_back(Value(names.at(n)));
        }
        c.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (%1) VALUES (%2)").arg(cols, marks), p);
    }
    void load() { finishlist::BuiSumS1_Load(dlg_, src_, true); }
    int check() { return finishlist::BuiSumS1_Chk(dlg_, src_, errors_); }
    QString cell(int c, int r) { return dlg_.grid().text(c, r); }
    void set(int c, int r, const QString& t) { dlg_.grid().setText(c, r, t); }
    long long count(const QString& sql) { return db_->scalar(sql).toInt(); }

    testsupport::ScriptedMessagesScope msgs_;
    std::unique_ptr<Connection> db_, lib_, symbols_, units_;
    modMstBuf::MstBuf names_;
    finishlist::BuiSumS1Sources src_;
    finishlist::BuiSumS1Dialog dlg_;
    ErrorsSeen errors_;
};

} // namespace

TEST_P(BuiSumS1Test, ProjectRouteLoadsLinesWithTheirSpecLines)
{
    line(*db_, "001", 10, 1, "012", "床材", "012");
    line(*db_, "001", 11, 2, "   ", "巾木", "999", "2");
    specs(*db_, "001", 1, {QStringLiteral("規格二"), QStringLiteral("規格三")});
    // The library has the same part and finish. If its name appeared in row 1, the load would have
    // preferred the library to the project.
    line(*lib_, "001", 1, 1, "012", "library only", "012");
    load();
    EXPECT_EQ(dlg_.grid().maxRows(), 104);
    EXPECT_EQ(cell(col::Part, 1), "1");
    EXPECT_EQ(cell(col::Finish, 1), "7");
    EXPECT_EQ(cell(col::MatName, 1), "床材");
    // Material class 012 and material 005 are joined and shown without the leading zero.
    EXPECT_EQ(cell(col::MatCode, 1), "12005");
    EXPECT_EQ(cell(col::Factor, 1), "1.500");
    EXPECT_EQ(cell(col::TaniName, 2 + 2), "m2");
    EXPECT_EQ(cell(col::SpecName, 2), "規格二");
    EXPECT_EQ(cell(col::SpecName, 3), "規格三");
    for (int r : {2, 3}) {
        EXPECT_EQ(cell(col::SpecFlag, r), "1");
        EXPECT_EQ(cell(col::CarriedFinish, r), F7);
    }
    EXPECT_EQ(cell(col::MatName, 4), "巾木");
    EXPECT_EQ(cell(col::Edaban, 4), "2");
    EXPECT_EQ(dlg_.grid().foreColor(col::Kamoku, 4), QColor(255, 0, 0));
    EXPECT_EQ(dlg_.grid().activeCol(), col::MatName);
    // A load from the project registers the finish under its part; the library load in the next
    // test leaves this register empty.
    EXPECT_EQ(dlg_.engine().codeReg.at("001").count(F7), 1u);
    // A blank code box loads nothing: the grid keeps what it shows.
    dlg_.imSListCode.clear();
    load();
    EXPECT_EQ(cell(col::MatName, 1), "床材");
}

TEST_P(BuiSumS1Test, LibraryRouteResolvesSymbolsAndBothPartForms)
{
    symbols_->execute(QStringLiteral("INSERT INTO 科目記号 (科目記号, 科目ｺｰﾄﾞ, 科目名称) VALUES ('A', '021', 'x')"));
    // The part may be stored with zeros or with blanks in front, and both must be found. Lines,
    // spec rows and grid are emptied between the rounds, or the second could pass on what the
    // first left.
    for (const QString& part : {QStringLiteral("001"), QStringLiteral("  1")}) {
        lib_->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
        line(*lib_, part, 1, 1, "A  ", "symbol line", "A  ");
        line(*lib_, part, 2, 2, "012", "no cost item", "   ");
        specs(*lib_, part, 1, {QStringLiteral("lib spec")});
        dlg_.grid().clearAll();
        load();
        EXPECT_EQ(cell(col::Part, 1), "1") << part.toStdString();
        EXPECT_EQ(cell(col::MatName, 1), "symbol line");
        // Symbol A stands for cost item 021, so "A  " with material 005 becomes 21005. The spec
        // code and the cost item are resolved in the same way.
        EXPECT_EQ(cell(col::MatCode, 1), "21005");
        EXPECT_EQ(cell(col::SpecCode, 1), "21003");
        EXPECT_EQ(cell(col::Kamoku, 1), "21");
        EXPECT_EQ(cell(col::Border, 1), "1");
        EXPECT_EQ(cell(col::SpecName, 2), "lib spec");
        EXPECT_EQ(cell(col::SpecFlag, 2), "1");
        EXPECT_EQ(cell(col::MatName, 3), "no cost item");
        // The stored cost item is blank, so the material class 012 takes its place.
        EXPECT_EQ(cell(col::Kamoku, 3), "12"); // the material class
        EXPECT_EQ(cell(col::Edaban, 3), "");    // no project line behind it
        EXPECT_TRUE(dlg_.engine().codeReg.empty());
        lib_->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB2"));
    }
    // Neither has it: an empty grid.
    dlg_.imSListCode = QStringLiteral("8");
    // A code that neither database has empties the grid, unlike a blank code, which leaves the
    // grid as it was.
    load();
    EXPECT_EQ(dlg_.grid().lastDataRow(), 0);
}

TEST_P(BuiSumS1Test, CheckRaisesTheCodesOfEachRow)
{
    // These two rows are what the check compares summary codes with: cost item 013 is taken off
    // without one, 014 with 01.
    db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, 振替科目, 集計ｺｰﾄﾞ) VALUES ('D9', 1, 1, 1, '013', '  ')"));
    db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, 振替科目, 集計ｺｰﾄﾞ) VALUES ('D9', 1, 1, 2, '014', '01')"));
    struct Case {
        const char* name;
        std::vector<std::pair<int, QString>> row1, row2; // column -> text
        std::vector<std::pair<int, QString>> expected;   // row, code
    };
    // The expected codes also show how rows depend on each other. A blank unit is an error in row
    // 1, but not in a row 2 of the same cost item unless that row has Gousei set. Units 1 and 2
    // under cost item 12 give B10300 on the later row.
    const std::vector<Case> cases{
        {"clean", {{col::Kamoku, "12"}, {col::Tani, "1"}}, {{col::Kamoku, "12"}, {col::Tani, "1"}}, {}},
        {"no cost item", {{col::MatName, "a"}, {col::Tani, "1"}}, {}, {{1, "B10090"}}},
        {"summary code where take-off has none", {{col::Kamoku, "13"}, {col::Shukei, "1"}, {col::Tani, "1"}}, {},
         {{1, "B10400"}}},
        {"no summary code where take-off has one", {{col::Kamoku, "14"}, {col::Tani, "1"}}, {}, {{1, "B10510"}}},
        {"document flag", {{col::Kamoku, "12"}, {col::Tani, "1"}, {col::Shiryo, "2"}},
         {{col::Kamoku, "12"}, {col::Shiryo, "1"}}, {{1, "B10520"}, {2, "B10530"}}},
        {"units", {{col::Kamoku, "12"}}, {{col::Kamoku, "12"}, {col::Tani, "Z"}},
         {{1, "B10250"}, {2, "B10260"}, {2, "B10300"}}},
        {"combined line without unit", {{col::Kamoku, "12"}, {col::Tani, "1"}},
         {{col::Kamoku, "12"}, {col::Gousei, "1"}}, {{2, "B10250"}}},
        {"factors", {{col::Kamoku, "12"}, {col::Tani, "1"}, {col::Factor, "1.000"}},
         {{col::Kamoku, "12"}, {col::Tani, "2"}}, {{1, "B10280"}, {2, "B10300"}}},
        {"line breaks", {{col::Kamoku, "12"}, {col::Tani, "1"}, {col::Kaigyo, "0"}},
         {{col::Kamoku, "12"}, {col::Kaigyo, "x"}}, {{1, "B10540"}, {2, "B10540"}}},
    };
    for (const Case& k : cases) {
        dlg_.grid().clearAll();
        for (const auto& [c, t] : k.row1)
            set(c, 1, t);
        for (const auto& [c, t] : k.row2)
            set(c, 2, t);
        // Cleared so that a clean check, which may have nothing to display, is not judged by the
        // errors of the case before.
        errors_.shown.clear();
        const int result = check();
        std::vector<std::pair<int, QString>> got;
        for (const auto& e : dlg_.errors)
            got.emplace_back(e.row, e.code);
        // The order counts too: errors come row by row, and within a row in the order the check
        // raises them.
        EXPECT_EQ(got, k.expected) << k.name;
        EXPECT_EQ(result, k.expected.empty() ? 0 : -1) << k.name;
        EXPECT_EQ(errors_.shown.size(), k.expected.size()) << k.name;
    }
}

TEST_P(BuiSumS1Test, CheckComparesDetailUnitsAndRefusesAMissingCode)
{
    // Another part uses detail code 10 of slot 1 with cost item 012 and unit 2.
    line(*db_, "002", 1, 1, "012", "other", "012", "2");
    // Detail codes are stored five wide and aligned right. The statement needs no WHERE, as the
    // table holds this one line.
    db_->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 細目内１ = '   10'"));
    set(col::Kamoku, 1, "12");
    set(col::Tani, 1, "1");
    set(col::slotCode(1), 1, "１０"); // full width: folded by the check
    // Detail code 10 now has unit 1 in the grid and unit 2 under the other part, with the same
    // cost item. That conflict is the single error expected.
    EXPECT_EQ(check(), -1);
    ASSERT_EQ(dlg_.errors.size(), 1u);
    EXPECT_EQ(dlg_.errors[0].code, "B10490");
    // The folded text is also written back to the grid, so the user sees the half-width form.
    EXPECT_EQ(cell(col::slotCode(1), 1), "10");
    set(col::Tani, 1, "2");
    EXPECT_EQ(check(), 0);
    db_->execute(QStringLiteral("UPDATE オプション SET 細目設定 = 1"));
    set(col::Tani, 1, "1");
    EXPECT_EQ(check(), 0); // not compared under this setting

    // "0" counts as no finish code. The check then returns -1 with a message box.
    dlg_.imSListCode = QStringLiteral("0");
    EXPECT_EQ(check(), -1);
    ASSERT_FALSE(msgs_->calls().empty());
    EXPECT_EQ(msgs_->calls().back().text, "仕上Cが入力されていません。");
    EXPECT_EQ(msgs_->calls().back().title, "仕上ｺｰﾄﾞｴﾗｰ");
    EXPECT_EQ(msgs_->calls().back().buttons, platform::mb::OKOnly) << "a notice has no Cancel";
}

TEST_P(BuiSumS1Test, SaveWritesBranchesKeysAndSpecRows)
{
    line(*db_, "005", 40, 1, "012", "elsewhere", "012");
    line(*db_, "001", 41, 1, "012", "old", "012");
    // line 1 with two spec lines, line 2 with a name only, line 3 location only
    set(col::MatName, 1, "床");
    set(col::MatCode, 1, "１２005");
    set(col::Kamoku, 1, "12");
    set(col::Tani, 1, "1");
    set(col::SpecName, 2, "s2");
    set(col::SpecFlag, 2, "1");
    set(col::SpecName, 3, "s3");
    set(col::SpecCode, 3, "12003");
    set(col::SpecFlag, 3, "1");
    set(col::MatName, 4, "巾木");
    set(col::Factor, 4, "1.500");
    set(col::Tani, 4, "2");
    set(col::Factor, 5, "12.345");
    set(col::MatName, 5, "x");
    ASSERT_TRUE(finishlist::BuiSumS1_Save(dlg_, *db_));
    auto rs = db_->query(QStringLiteral("SELECT 枝番, キー１, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 罫線指示, 振替科目, 変換係数, "
                                        "資料有無, 仕上名称ｺｰﾄﾞ科目 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = '001' "
                                        "ORDER BY 枝番"));
    QStringList got;
    for (; !rs->eof(); rs->moveNext()) {
        QStringList row;
        for (int i = 0; i < 9; ++i)
            row << rs->value(i).toDisplayText();
        got << row.join(u'|');
    }
    // Grid rows 2 and 3 are spec lines of row 1, so rows 1, 4 and 5 become branches 1 to 3, and
    // the new keys go on from 40. Factors lose their point and are aligned right in six places:
    // 1.500 becomes "  1500", 12.345 becomes " 12345". A blank cost item is stored as 999.
    EXPECT_EQ(got, (QStringList{"1|41|001|0000000007|1|012|      |1|012", "2|42|   |          |0|999|  1500||   ",
                                "3|43|   |          |0|999| 12345||   "}));
    for (const char* t : {"O_仕上ﾘｽﾄB2", "P_仕上ﾘｽﾄB2"}) {
        // One spec row for each of the three lines, in the working table and in the print copy,
        // even for lines without spec text.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(t))), 3) << t;
        auto s = db_->query(QStringLiteral("SELECT 規格名称２, 規格コード３ FROM %1 WHERE 枝番 = 1").arg(QString::fromUtf8(t)));
        ASSERT_FALSE(s->eof());
        EXPECT_EQ(s->value(0).toDisplayText().trimmed(), "s2");
        // "12003" from the grid is stored filled to six digits.
        EXPECT_EQ(s->value(1).toDisplayText(), "012003");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = '005'"), 1);

    // With 資料有無指示 1 an empty document flag stays empty.
    db_->execute(QStringLiteral("UPDATE オプションＶ２ SET 資料有無指示 = 1"));
    ASSERT_TRUE(finishlist::BuiSumS1_Save(dlg_, *db_));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 資料有無 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = '001' AND 枝番 = 1"))
                  .toDisplayText()
                  .trimmed(),
              "");
}

TEST_P(BuiSumS1Test, DetailCodesTravelWithTheirLinesAndTheFinishCode)
{
    line(*db_, "001", 10, 1, "012", "床材", "012");
    line(*db_, "001", 11, 2, "   ", "巾木", "999", "2");
    specs(*db_, "001", 1, {QStringLiteral("規格二")});
    const auto detail = [&](int eda, const char* naigai, const char* code, int branch, int cls = 0) {
        db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                    "細目, 細目枝番, 更新) VALUES (1, ?, ?, '001', ?, ?, 0, 0, '012', '  ', ?, ?, 0)"),
                     {Value(cls), Value(QString::fromLatin1(naigai)), Value(F7), Value(eda), Value(QString::fromLatin1(code)),
                      Value(branch)});
    };
    detail(1, "0", "   10", 0);
    detail(2, "1", "   20", 3);
    detail(2, "0", "   30", 0, 5); // a class the project does not have
    load();
    // Line 2 sits below line 1's spec row.
    EXPECT_EQ(cell(col::slotCode(1), 1), "10");
    EXPECT_EQ(cell(col::slotCode(2), 3), "20");
    EXPECT_EQ(cell(col::slotBranch(2), 3), "3");
    EXPECT_EQ(cell(col::slotCode(1), 3), "");
    // A new line above both, and the finish re-coded: each line keeps its
    // codes under its new number and the new code; the old finish keeps its own.
    dlg_.grid().insertRows(1, 1);
    set(col::MatName, 1, "新");
    set(col::Tani, 1, "1");
    dlg_.imSListCode = QStringLiteral("8");
    ASSERT_TRUE(finishlist::BuiSumS1_Save(dlg_, *db_));
    const auto details = [&](const char* finish) {
        QStringList out;
        for (auto rs = db_->query(QStringLiteral("SELECT 枝番, 仕上区分, 内外, 科目, 細目, 細目枝番 FROM 細目 WHERE 仕上ｺｰﾄﾞ = ? "
                                                 "ORDER BY 枝番, 仕上区分, 内外"),
                                  {Value(QString::fromLatin1(finish))});
             !rs->eof(); rs->moveNext()) {
            QStringList r;
            for (int i = 0; i < 6; ++i)
                r << rs->value(i).toDisplayText();
            out << r.join(u'|');
        }
        return out;
    };
    EXPECT_EQ(details("0000000008"), (QStringList{"2|0|0|012|   10|0", "3|0|1|999|   20|3"}));
    // All three rows of the old finish remain, the one of class 5 among them. Saving under another
    // code acts as a copy and does not move them.
    EXPECT_EQ(details("0000000007").size(), 3);
    // Codes cleared in the grid leave the finish's classes without rows.
    dlg_.grid().clearBlock(platform::CellRange(col::FirstSlotCode, 1, col::LastSlotBranch, 10));
    // Shows that the save removes the detail rows it wrote before when their slots are empty,
    // instead of leaving them behind.
    ASSERT_TRUE(finishlist::BuiSumS1_Save(dlg_, *db_));
    EXPECT_TRUE(details("0000000008").isEmpty());
}

TEST_P(BuiSumS1Test, FailureAfterTheDeleteLeavesTheFinishAsItWas)
{
    line(*db_, "001", 1, 1, "012", "kept", "012");
    line(*db_, "001", 2, 2, "012", "kept too", "012");
    specs(*db_, "001", 1, {QStringLiteral("spec kept")});
    load();
    set(col::MatName, 1, "changed");
    // The inserts into the print copy fail after every delete ran.
    db_->dropTable(QStringLiteral("P_仕上ﾘｽﾄB2"));
    // The table is made again with just the two key columns. A delete by part and finish still
    // works on it, but an insert that names the other columns fails, so the error comes late in
    // the save.
    platform::db::TableDef keysOnly;
    keysOnly.name = QStringLiteral("P_仕上ﾘｽﾄB2");
    for (const char* c : {"部位コード", "仕上コード"}) {
        platform::db::ColumnDef col;
        col.name = QString::fromUtf8(c);
        col.type = platform::db::SqlType::VarChar;
        col.size = 10;
        keysOnly.columns.push_back(col);
    }
    db_->createTable(keysOnly);
    EXPECT_FALSE(finishlist::BuiSumS1_Save(dlg_, *db_));
    // Lines and spec rows are back as before, which means the deletes and the inserts form one
    // transaction that was rolled back.
    EXPECT_EQ(count("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1"), 2);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1 WHERE 枝番 = 1")).toDisplayText().trimmed(),
              "kept");
    EXPECT_EQ(count("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB2"), 1);
    ASSERT_FALSE(msgs_->calls().empty());
    // The grid keeps the user's change after the failure, so nothing has to be typed again.
    EXPECT_EQ(cell(col::MatName, 1), "changed");
}

// TEST_P bodies run only when their suite is instantiated with parameters, so the suite needs this
// line as well as the tests above.
TEV_DB_TEST_SUITE(BuiSumS1Test);

} // namespace buisum_s1_test
