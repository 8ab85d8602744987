// The other-project picker frmDoc: the share root of a server, the folder
// tree of its data share, the project list of a folder with its header
// sorts, and the OK refusals through the real widgets. Both backends.
#include "exchange/docking/doc_picker.h"
#include "exchange/docking/ui/frm_doc.h"

#include "app/locks.h"
#include "app/schema/system_tables.h"
#include "app/serverconn.h"
#include "platform/paths.h"
#include "platform/test_data_root.h"
#include "support/dbtest.h"
#include "support/workstation_process.h"
#include "support/scripted_messages.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <gtest/gtest.h>

namespace doc_picker_test {

using platform::Value;
using platform::db::Connection;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

TEST(DocPicker, ShareRootOfAServer)
{
    TestDataRoot root;
    const QString set = root.temp() + U("/share");
    ASSERT_TRUE(platform::paths::setShareRoot(U("me\\set"), set));
    const struct {
        const char* server;
        const char* drive;
        QString root;
    } cases[] = {
        {"host\\inst", "", U("\\\\host\\")},
        {"host", "D:\\", U("\\\\host\\")},
        {"ME\\inst", "D:\\", U("D:\\")}, // this computer, any case: its server drive
        {"me\\set", "D:\\", set + U("/")}, // ... unless the settings give its share
        // The embedded server's own share, whatever drive is stored (a copied
        // installation stores the one it was copied from).
        {"(local)", "E:\\srv", U("\\\\(local)\\")},
        {"(LOCAL)", "", U("\\\\(local)\\")},
        {"(local)", "/srv/qz/", U("\\\\(local)\\")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(docking::OtherShareRoot(U(c.server), U(c.drive), QStringLiteral("me")), c.root) << c.server;
}

TEST(DocPicker, StoredPathsOfThisMachine)
{
    EXPECT_EQ(docking::localFolder(U("/srv/qz/TEV8SVQZ\\QZ\\DATA\\A\\")), U("/srv/qz/TEV8SVQZ/QZ/DATA/A"));
    TestDataRoot root;
    EXPECT_EQ(docking::localFolder(U("\\\\(local)\\TEV8SVQZ\\QZ\\MST")), root.root() + U("/TEV8SVQZ/QZ/MST"));
}

TEST(DocPicker, FolderTreeIndentsBelowDataAndLeavesOutTooLongPaths)
{
    TestDataRoot root;
    const QString data = root.root() + QStringLiteral("/TEV8SVQZ/QZ/DATA");
    QDir().mkpath(data + QStringLiteral("/A/B"));
    QDir().mkpath(data + QStringLiteral("/C"));
    const QString longName(120, QChar(u'あ')); // 240 bytes: with the share path beyond 256
    QDir().mkpath(data + QStringLiteral("/C/") + longName + QStringLiteral("/D"));
    const auto items = docking::Set_ImCombo(QStringLiteral("\\\\(local)\\"));
    ASSERT_EQ(items.size(), 4u);
    const struct {
        const char* text;
        int indent;
        const char* key;
    } want[] = {{"DATA", 0, "\\\\(local)\\TEV8SVQZ\\QZ\\DATA\\"},
                {"A", 2, "\\\\(local)\\TEV8SVQZ\\QZ\\DATA\\A\\"},
                {"B", 3, "\\\\(local)\\TEV8SVQZ\\QZ\\DATA\\A\\B\\"},
                {"C", 2, "\\\\(local)\\TEV8SVQZ\\QZ\\DATA\\C\\"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(items[i].text, U(want[i].text));
        EXPECT_EQ(items[i].indent, want[i].indent);
        EXPECT_EQ(items[i].key, U(want[i].key));
    }
}

TEST(DocPicker, ListOfAFolderByTheWidthFoldWithAlternatingHeaderSorts)
{
    using docking::RegisterRow;
    const std::vector<RegisterRow> reg = {
        {U("乙"), QDate(2024, 5, 1), U("TEV8SVQZ\\QZ\\DATA\\a\\")},
        {U("甲"), QDate(2024, 5, 1), U("TEV8SVQZ\\QZ\\DATA\\Ａ\\")},
        {U("丙"), QDate(2023, 1, 9), U("TEV8SVQZ\\QZ\\DATA\\A\\")},
        {U("他"), QDate(2025, 1, 1), U("TEV8SVQZ\\QZ\\DATA\\")},
    };
    docking::ProjectList list;
    list.fill(reg, U("TEV8SVQZ\\QZ\\DATA\\A\\"));
    auto names = [&] {
        QStringList n;
        for (const auto& r : list.rows())
            n << r.name;
        return n.join(u',');
    };
    EXPECT_EQ(names(), U("乙,甲,丙")); // newest first, then by name
    EXPECT_EQ(list.rows()[2].date, U("2023/01/09"));
    list.sortBy(1);
    EXPECT_EQ(names(), U("甲,乙,丙")); // first click on 物件名称: descending
    list.sortBy(1);
    EXPECT_EQ(names(), U("丙,乙,甲"));
    list.sortBy(2);
    EXPECT_EQ(names(), U("丙,乙,甲")); // first click on 更新日付: ascending, the name second
    list.sortBy(2);
    EXPECT_EQ(names(), U("乙,甲,丙"));

    // Rows without a date go last; equal date and name keep their order; a
    // five-digit year orders by its shown text, as the list compares them.
    const QString a = U("TEV8SVQZ\\QZ\\DATA\\A\\");
    const std::vector<RegisterRow> odd = {
        {U("無1"), QDate(), a}, {U("乙"), QDate(2024, 5, 1), a}, {U("甲"), QDate(2024, 5, 1), a},
        {U("無2"), QDate(), a}, {U("甲"), QDate(2024, 5, 1), U("TEV8SVQZ\\QZ\\DATA\\a\\")}, {U("古"), QDate(999, 1, 2), a},
    };
    list.fill(odd, a);
    EXPECT_EQ(names(), U("乙,甲,甲,古,無1,無2"));
    EXPECT_EQ(list.rows()[3].date, U("0999/01/02"));
    EXPECT_EQ(list.rows()[4].date, QString());
    std::vector<RegisterRow> far = odd;
    far.push_back({U("先"), QDate(10000, 1, 1), a});
    list.fill(far, a);
    EXPECT_EQ(names(), U("乙,甲,甲,先,古,無1,無2")); // "2024/…" > "10000/…" > "0999/…"
}

class DocPickerDb : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The basic information's tables and the three registered projects,
        // made one by one once and copied for each test; the projects' files
        // are written for each test.
        if (!setUpMadeOnce(QStringLiteral("doc-picker"), [this] {
                auto sys = newDatabase(mdlChgSQL::kKihonJohoDB);
                for (const auto& t : schema::basicInfoSystemTables())
                    sys->createTable(t);
                for (const auto& [name, folder] : kProjects)
                    sys->execute(U("INSERT INTO DATATBL (物件名, 更新日付, 物件フォルダ) VALUES (?, ?, ?)"),
                                 {Value(U(name)), Value(U("2024/05/01")), Value(U(folder))});
            }))
            return;
        sys_ = connect(mdlChgSQL::kKihonJohoDB);
        s_.cnSystem = sys_.get();
        s_.loginName = QStringLiteral("me");
        s_.serverName = QStringLiteral("(local)");
        s_.resolveDatabase = [this](const QString&, const QString& db) { return settingsFor(db); };
        s_.openDatabase = [this](const QString& db) { return connect(db); };
        root_.write(QStringLiteral("TEV8SVQZ/QZ/MST/x.MDF"), "x");
        QDir().mkpath(root_.root() + QStringLiteral("/TEV8SVQZ/QZ/DATA/A"));
        // 無い物件 is registered without its file.
        for (const char* name : {"自物件", "他物件"})
            root_.write(QStringLiteral("TEV8SVQZ/QZ/DATA/A/Q80_") + U(name) + QStringLiteral(".mdf"), "x");
    }
    // The registered projects: name and folder.
    static constexpr std::pair<const char*, const char*> kProjects[] = {
        {"自物件", "TEV8SVQZ\\QZ\\DATA\\A\\"}, {"他物件", "TEV8SVQZ\\QZ\\DATA\\a\\"}, {"無い物件", "TEV8SVQZ\\QZ\\DATA\\A\\"}};
    long long locks() { return sys_->scalar(U("SELECT COUNT(*) FROM 排他制御")).toInt(); }
    // The picker on folder A with the row of `name` current.
    void choose(docking::ui::frmDoc& d, const QString& name)
    {
        d.selectFolder(d.ImCombo->findData(U("\\\\(local)\\TEV8SVQZ\\QZ\\DATA\\A\\")));
        for (int r = 0; r < d.vaSpread1->rowCount(); ++r)
            if (d.vaSpread1->item(r, 0)->text() == name)
                d.vaSpread1->setCurrentCell(r, 0);
        ASSERT_EQ(d.txtName->text(), name);
    }

    TestDataRoot root_;
    testsupport::ScriptedMessagesScope msgs_;
    app::AppState s_;
    std::unique_ptr<Connection> sys_;
};

TEST_P(DocPickerDb, ListsTheFolderOfTheChosenServerAndRefusesTheOpenProject)
{
    docking::ui::frmDoc d(s_, app::ProjectPicker::Purpose::Reference, U("Q80_自物件"));
    EXPECT_EQ(d.windowTitle(), U("他物件参照"));
    EXPECT_EQ(d.cmbSrv->currentText(), U("(local)"));
    ASSERT_EQ(d.ImCombo->count(), 2);
    EXPECT_EQ(d.vaSpread1->rowCount(), 100); // the list keeps 100 rows
    choose(d, U("自物件"));
    EXPECT_EQ(d.Lbl_DataFullPath->text(), root_.root() + U("/TEV8SVQZ/QZ/DATA/A/"));
    // The register folder "…\a\" is listed under "…\A\".
    QStringList names;
    for (int r = 0; r < 3; ++r)
        names << d.vaSpread1->item(r, 0)->text();
    names.sort();
    EXPECT_EQ(names.join(u','), U("他物件,無い物件,自物件"));

    d.cmdOk_Click();
    ASSERT_EQ(msgs_->calls().size(), 1u);
    EXPECT_EQ(msgs_->calls()[0].text, U("現在開いている物件以外を選択して下さい。"));
    EXPECT_TRUE(d.GetDocName().isEmpty());
    EXPECT_EQ(locks(), 0);

    // A project without its data file: nothing happens.
    choose(d, U("無い物件"));
    d.cmdOk_Click();
    EXPECT_TRUE(d.GetDocName().isEmpty());
    EXPECT_EQ(msgs_->calls().size(), 1u);

    choose(d, U("他物件"));
    d.cmdOk_Click();
    EXPECT_EQ(d.GetDocName(), U("Q80_他物件"));
    EXPECT_TRUE(d.chosenServer().isEmpty());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(locks(), 0); // a reference takes no lock
}

TEST_P(DocPickerDb, TheRegisterIsReadInEveryStoredDateForm)
{
    sys_->execute(U("DELETE FROM DATATBL"));
    struct Case {
        const char* name;
        const char* date; // nullptr: Null
        QDate want;
    };
    const Case cases[] = {
        {" 前後空白 ", "2024/05/01", QDate(2024, 5, 1)}, {"日付に空白", " 2024/5/2 ", QDate(2024, 5, 2)},
        {"ハイフン", "2024-05-03", QDate(2024, 5, 3)},   {"一桁", "2024/5/4", QDate(2024, 5, 4)},
        {"無い日", "2023/02/29", QDate()},
        {"閏日", "2024/02/29", QDate(2024, 2, 29)},     {"百年", "1900/02/29", QDate()},
        {"四百年", "2000/02/29", QDate(2000, 2, 29)},    {"三月", "2100/03/01", QDate(2100, 3, 1)},
        {"暦", "1582/10/15", QDate(1582, 10, 15)},       {"紀元", "1970/01/01", QDate(1970, 1, 1)},
        {"最初", "0001/01/01", QDate(1, 1, 1)},          {"最後", "9999/12/31", QDate(9999, 12, 31)},
        {"零年", "0000/01/01", QDate()},                 {"十三月", "2024/13/01", QDate()},
        {"零日", "2024/01/00", QDate()},                 {"文字", "abc", QDate()},
        {"空", "", QDate()},                             {"無", nullptr, QDate()},
    };
    for (const Case& c : cases)
        sys_->execute(U("INSERT INTO DATATBL (物件名, 更新日付, 物件フォルダ) VALUES (?, ?, ?)"),
                      {Value(U(c.name)), c.date ? Value(U(c.date)) : Value::null(), Value(U("F\\"))});
    sys_->execute(U("INSERT INTO DATATBL (物件名, 更新日付, 物件フォルダ) VALUES ('フォルダ無し', '2024/05/01', NULL)"));
    const std::vector<docking::RegisterRow> rows = docking::OtherGetDataTbl(*sys_);
    ASSERT_EQ(rows.size(), std::size(cases) + 1);
    for (const docking::RegisterRow& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        if (r.name == U("フォルダ無し")) {
            EXPECT_TRUE(r.folder.isEmpty());
            continue;
        }
        const auto c = std::find_if(std::begin(cases), std::end(cases),
                                    [&](const Case& k) { return U(k.name).trimmed() == r.name; });
        ASSERT_NE(c, std::end(cases));
        EXPECT_EQ(r.date, c->want);
        EXPECT_EQ(r.folder, U("F\\"));
    }
    // A name and a date asked for are bound.
    const auto leap = docking::OtherGetDataTbl(*sys_, U("閏日"), QDate(2024, 2, 29));
    ASSERT_EQ(leap.size(), 1u);
    EXPECT_EQ(leap[0].date, QDate(2024, 2, 29));
    EXPECT_TRUE(docking::OtherGetDataTbl(*sys_, U("閏日"), QDate(2024, 2, 28)).empty());
}

TEST_P(DocPickerDb, HeaderClicksSortAndAnEmptyRowChoosesNothing)
{
    docking::ui::frmDoc d(s_, app::ProjectPicker::Purpose::Comparison, U("Q80_自物件"));
    EXPECT_EQ(d.windowTitle(), U("比較印刷"));
    EXPECT_EQ(d.Label1->text(), U("比較物件の選択"));
    d.selectFolder(1);
    d.sortColumn(1);
    EXPECT_EQ(d.vaSpread1->item(0, 0)->text(), U("自物件"));
    EXPECT_EQ(d.txtName->text(), U("自物件"));
    d.vaSpread1->setCurrentCell(50, 0);
    EXPECT_TRUE(d.txtName->text().isEmpty());
    d.cmdOk_Click();
    EXPECT_TRUE(d.GetDocName().isEmpty());
    EXPECT_TRUE(msgs_->calls().empty());
}

// Docking and the comparison print refuse a project anybody holds before
// they take "90" on it; docking's row stays for its caller to release, the
// comparison's goes when the picker closes.
TEST_P(DocPickerDb, DockingAndComparisonRefuseBeforeTheyTakeNinetyOnTheSource)
{
    auto rows = [this](const QString& db) {
        return sys_->scalar(U("SELECT COUNT(*) FROM 排他制御 WHERE 工事名称 = ?"), {Value(db)}).toInt();
    };
    for (const bool docking : {true, false}) {
        SCOPED_TRACE(docking ? "docking" : "comparison");
        sys_->execute(U("DELETE FROM 排他制御"));
        msgs_->clear();
        auto d = docking ? std::make_unique<docking::ui::frmDoc>(docking::ui::frmDoc::Docking{}, s_, U("Q80_自物件"))
                         : std::make_unique<docking::ui::frmDoc>(s_, app::ProjectPicker::Purpose::Comparison,
                                                                 U("Q80_自物件"));
        EXPECT_EQ(d->windowTitle(), docking ? U("仕上ﾄﾞｯｷﾝｸﾞ") : U("比較印刷"));
        EXPECT_EQ(d->Label1->text(), docking ? U("ドッキング物件の選択") : U("比較物件の選択"));
        // The open project: refused, nothing taken.
        choose(*d, U("自物件"));
        d->cmdOk_Click();
        EXPECT_EQ(locks(), 0);
        // A source that anybody holds (here another login's in-use row).
        sys_->execute(U("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('他人', 'Q80_他物件', '99')"));
        choose(*d, U("他物件"));
        d->cmdOk_Click();
        ASSERT_EQ(msgs_->calls().size(), 2u);
        EXPECT_EQ(msgs_->calls()[1].text, U("「 他人 」 が編集中です。"));
        EXPECT_TRUE(d->GetDocName().isEmpty());
        EXPECT_EQ(rows(U("Q80_他物件")), 1);
        // Free again: "90" is taken on the source.
        sys_->execute(U("DELETE FROM 排他制御"));
        d->cmdOk_Click();
        EXPECT_EQ(d->GetDocName(), U("Q80_他物件"));
        EXPECT_EQ(sys_->scalar(U("SELECT COUNT(*) FROM 排他制御 WHERE 工事名称 = 'Q80_他物件' AND 排他区分 = '90' "
                                 "AND ユーザー名 = 'me'"))
                      .toInt(),
                  1);
        d.reset();
        if (docking) {
            EXPECT_EQ(locks(), 1); // released by the caller
            mdlChgSQL::HaitaUnlock90(s_, U("Q80_他物件"), U("Q80_自物件"));
        }
        EXPECT_EQ(locks(), 0);
    }
}

// Two workstations: while another login's process docks into the source
// ("90" held there), OK refuses the source and names that login; once it has
// given the row up, "90" is taken here, and while it is held the other
// process can take no operation on the source.
TEST_P(DocPickerDb, AnotherWorkstationsDockingKeepsTheSourceAndIsKeptOffIt)
{
    testsupport::Workstation other(backend(), tempPath(), prefix(), U("他人"));
    ASSERT_EQ(other.ask(U("project Q80_他物件")), U("ok"));
    ASSERT_EQ(other.ask(U("lock 90")), U("ok"));
    docking::ui::frmDoc d(docking::ui::frmDoc::Docking{}, s_, U("Q80_自物件"));
    choose(d, U("他物件"));
    d.cmdOk_Click();
    ASSERT_EQ(msgs_->calls().size(), 1u);
    EXPECT_EQ(msgs_->calls()[0].text, U("「 他人 」 が編集中です。"));
    EXPECT_TRUE(d.GetDocName().isEmpty());
    EXPECT_EQ(sys_->scalar(U("SELECT COUNT(*) FROM 排他制御 WHERE ユーザー名 = 'me'")).toInt(), 0);

    ASSERT_EQ(other.ask(U("unlock 90 Q80_他物件")), U("ok"));
    d.cmdOk_Click();
    EXPECT_EQ(d.GetDocName(), U("Q80_他物件"));
    EXPECT_EQ(other.ask(U("lock 90")), U("busy me"));
    EXPECT_EQ(other.ask(U("lock 11")), U("busy me"));
    mdlChgSQL::HaitaUnlock90(s_, d.GetDocName(), U("Q80_自物件"));
    EXPECT_EQ(locks(), 0);
    EXPECT_EQ(other.ask(U("lock 11")), U("ok"));
}

TEST_P(DocPickerDb, AServerThatCannotBeReachedIsNamedAndEmptied)
{
    s_.resolveDatabase = [](const QString&, const QString&) -> platform::db::ConnectionSettings {
        throw platform::Error(platform::ErrorInfo{});
    };
    docking::ui::frmDoc d(s_, app::ProjectPicker::Purpose::Reference, U("Q80_自物件"));
    ASSERT_GE(msgs_->calls().size(), 1u);
    EXPECT_EQ(msgs_->calls()[0].text, U("指定したサーバーは、接続できません。"));
    EXPECT_TRUE(d.cmbSrv->currentText().isEmpty());
    EXPECT_EQ(d.ImCombo->count(), 0);
}

TEV_DB_TEST_SUITE(DocPickerDb);

} // namespace

} // namespace doc_picker_test
