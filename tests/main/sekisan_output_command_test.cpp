// The manager's 建築積算ﾃﾞｰﾀ入出力 › 出力 through the program's wiring on a
// project calculated by the shell's 計算 and then closed: the dialog names
// the selected project and proposes its file in the workstation folder; 参照
// and OK write the building-estimating message file (code page 932, 53
// fields a line, CR LF, one empty line at the end); a second OK on the
// existing file asks first, and No leaves the file as it was. 入力 of that
// file stops at its unconverted codes; the code conversion editor opened
// from the dialog sets them (its check refusing a missing code first); the
// rerun makes and opens the new project, whose by-part quantities after
// 計算 are the source's, a room of two places included.
#include "exchange/outside/ui/frm_conv_code.h"
#include "exchange/outside/ui/frm_sekisan_message.h"
#include "app/schema/databases.h"
#include "exchange/outside/conv_code.h"
#include "platform/cp932.h"
#include "projects/file_journal.h"
#include "projects/manager.h"
#include "projects/new_project.h"
#include "projects/project_files.h"
#include "platform/paths.h"
#include "projects/ui/s_menu.h"
#include "print_fixture.h"
#include "support/calc_project.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

namespace sekisan_output_command_test {

namespace {

using exchange::outside::OutputResult;
using exchange::outside::ui::Frm_SekisanMessage;

class SekisanOutputCommandTest : public testsupport::CalcProject {
protected:
    // Most tests make a further project: copied from the state's spare one.
    bool makesFurtherProjects() const override { return true; }
    s_menu* calculatedManager()
    {
        {
            QPointer<MDI_data_main> w = openShell();
            if (!w)
                return nullptr;
            const QStringList shown = calculate(*w);
            EXPECT_TRUE(w->close()) << shown.join(u'|').toStdString();
        }
        s_menu* manager = program_->makeManager();
        manager->manager().txtName = kName;
        return manager;
    }
    template <class W>
    static W* shownWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<W*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
    // The by-part cells of a project as "floor|room|quantity", sorted.
    QStringList byPartCells(const QString& database)
    {
        QStringList out;
        auto c = s_.openDatabase(database);
        for (auto rs = c->query(QStringLiteral("SELECT 階コード, 部屋コード, 数量 FROM 部位別集計縦軸 WHERE タイプ区分 = 0")); !rs->eof();
             rs->moveNext())
            out << rs->value(0).toDisplayText().trimmed() + u'|' + rs->value(1).toDisplayText().trimmed() + u'|' +
                       rs->value(2).toDisplayText();
        out.sort();
        return out;
    }
    QStringList shownBoxes() const
    {
        QStringList out;
        for (const auto& c : messages_->calls())
            out << c.text;
        return out;
    }
};

} // namespace

TEST_P(SekisanOutputCommandTest, TheSelectedProjectIsWrittenAndAnExistingFileKeptOnNo)
{
    s_menu* manager = calculatedManager();
    ASSERT_TRUE(manager);
    const QString out = tempPath() + QStringLiteral("/建築積算.csv");
    QString project, proposed;
    OutputResult first = OutputResult::Failed, second = OutputResult::Failed;
    QByteArray written;
    messages_->clear();
    printtest::whenModal<Frm_SekisanMessage>([&](Frm_SekisanMessage& d) {
        project = d.findChild<QLabel*>(QStringLiteral("lblFileName"))->text();
        proposed = d.findChild<QLineEdit*>(QStringLiteral("txtFileName"))->text();
        messages_->answerText(out);
        d.findChild<QPushButton*>(QStringLiteral("CmdBtn3"))->click();
        d.findChild<QPushButton*>(QStringLiteral("CmdBtn0"))->click();
        first = d.lastResult();
        QFile f(out);
        if (f.open(QIODevice::ReadOnly))
            written = f.readAll();
        // The file exists now: No to the question leaves it untouched.
        QFile spoil(out);
        if (spoil.open(QIODevice::WriteOnly))
            spoil.write("old");
        spoil.close();
        messages_->answer(platform::mb::No);
        d.findChild<QPushButton*>(QStringLiteral("CmdBtn0"))->click();
        second = d.lastResult();
        d.findChild<QPushButton*>(QStringLiteral("CmdBtn1"))->click();
    });
    manager->runCommand(QStringLiteral("kenseki_out"));
    const QStringList boxes = shownBoxes();
    EXPECT_EQ(project, kName);
    EXPECT_EQ(proposed, platform::paths::shown(platform::paths::workstationPath(kName + QStringLiteral(".CSV"))));
    ASSERT_EQ(first, OutputResult::Written) << boxes.join(u'|').toStdString();
    EXPECT_EQ(second, OutputResult::Written);
    EXPECT_TRUE(boxes.contains(exchange::outside::kOutputDone)) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes.contains(QStringLiteral("既にファイルが存在します。上書きしますか？")));
    QFile kept(out);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));

    bool valid = false;
    const QString text = platform::cp932::decode(written, &valid);
    EXPECT_TRUE(valid);
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n\r\n"))) << text.toStdString();
    const QStringList lines = text.chopped(4).split(QStringLiteral("\r\n"));
    ASSERT_FALSE(lines.isEmpty());
    int mains = 0;
    for (const QString& l : lines) {
        const QStringList f = l.split(QLatin1Char(','));
        ASSERT_EQ(f.size(), 53) << l.toStdString();
        EXPECT_EQ(f[15], QStringLiteral("2"));
        EXPECT_EQ(f[7], QStringLiteral("11")) << l.toStdString();
        if (f[29] == QStringLiteral("00")) {
            EXPECT_EQ(f[0], QStringLiteral("%1").arg(++mains, 8, 10, QLatin1Char('0')));
        }
    }
    EXPECT_GT(mains, 0);
}

TEST_P(SekisanOutputCommandTest, AWrittenFileReadBackGivesTheSameByPartQuantities)
{
    // Room 201 stands for two identical rooms.
    db()->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 個所 = '2' WHERE キー１ = 2"));
    s_menu* manager = calculatedManager();
    ASSERT_TRUE(manager);
    // The conversion database the first start makes.
    auto conversion = newNamedDatabase(QString::fromUtf16(schema::kCodeConversion));
    schema::createDatabase(*conversion, schema::systemDatabase(schema::kCodeConversion)->def);
    const QString out = tempPath() + QStringLiteral("/往復.csv");
    messages_->clear();
    printtest::whenModal<Frm_SekisanMessage>([&](Frm_SekisanMessage& d) {
        messages_->answerText(out);
        d.findChild<QPushButton*>(QStringLiteral("CmdBtn3"))->click();
        d.findChild<QPushButton*>(QStringLiteral("CmdBtn0"))->click();
        d.findChild<QPushButton*>(QStringLiteral("CmdBtn1"))->click();
    });
    manager->runCommand(QStringLiteral("kenseki_out"));
    ASSERT_TRUE(QFileInfo::exists(out)) << shownBoxes().join(u'|').toStdString();
    const QStringList source = byPartCells(kDatabase);
    ASSERT_FALSE(source.isEmpty());

    // The work types of the new project's cost items (from the ninth on
    // summarised by side and finish class).
    {
        QFile ini(exchange::outside::WorkTypesIniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(platform::cp932::encode(QStringLiteral("[Name]\r\n1=下地\r\n9=床仕上\r\n[Code]\r\n1=5\r\n9=10\r\n")));
    }
    // The installation's defaults name the
    // finish-list file the shell opens with, the floors summarised as floors and
    // the cost items by work kind, cost item and summary code; the
    // name master has the work kind of the work types.
    s_.cnSystem->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上L'"));
    s_.cnSystem->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '', V4_Opt_科目別集計ﾀｲﾌﾟ = 1"));
    putNames({{"種目名称", "1", "20", "000", "000", "建築"}});
    // 入力: the dialog on the selected project's name, the file chosen.
    manager->runCommand(QStringLiteral("kenseki_in"));
    QPointer<Frm_SekisanMessage> d = shownWindow<Frm_SekisanMessage>();
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->loaded()) << shownBoxes().join(u'|').toStdString();
    EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("cmdConvCode"))->isEnabled());
    messages_->answerText(out);
    d->findChild<QPushButton*>(QStringLiteral("CmdBtn2"))->click();
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("lblFileName"))->text(), out);
    auto* name = d->findChild<QLineEdit*>(QStringLiteral("txtFileName"));
    EXPECT_EQ(name->text(), QStringLiteral("往復"));
    name->setText(QStringLiteral("読込"));
    messages_->clear();
    d->findChild<QPushButton*>(QStringLiteral("CmdBtn0"))->click();
    EXPECT_EQ(d->lastInput(), exchange::outside::InputOutcome::NotConverted);
    EXPECT_TRUE(shownBoxes().contains(exchange::outside::kInputNotConverted)) << shownBoxes().join(u'|').toStdString();

    // コード変換設定: the editor over the file's codes, the dialog hidden.
    d->findChild<QPushButton*>(QStringLiteral("cmdConvCode"))->click();
    exchange::outside::ui::FrmConvCode* editor = shownWindow<exchange::outside::ui::FrmConvCode>();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(d->isVisible());
    ASSERT_EQ(editor->grid(0)->rowCount(), 1);
    ASSERT_EQ(editor->grid(1)->rowCount(), 1);
    ASSERT_EQ(editor->grid(2)->rowCount(), 1);
    EXPECT_EQ(editor->grid(0)->item(0, 0)->text(), QStringLiteral("10"));
    EXPECT_EQ(editor->grid(1)->item(0, 0)->text(), QStringLiteral("2900"));
    EXPECT_EQ(editor->grid(2)->item(0, 0)->text(), QStringLiteral("㎡"));
    // A code typed with a letter keeps its digits; 1 becomes 01 with its name.
    editor->grid(0)->item(0, 4)->setText(QStringLiteral("1x"));
    EXPECT_EQ(editor->grid(0)->item(0, 4)->text(), QStringLiteral("01"));
    EXPECT_EQ(editor->grid(0)->item(0, 5)->text(), QStringLiteral("内装工事"));
    editor->grid(0)->item(0, 6)->setText(QStringLiteral("10"));
    EXPECT_EQ(editor->grid(0)->item(0, 7)->text(), QStringLiteral("床仕上"));
    messages_->clear();
    EXPECT_FALSE(editor->okClicked()); // the part code is missing
    EXPECT_TRUE(shownBoxes().contains(QStringLiteral("部位コードは必須入力です。(1行目)"))) << shownBoxes().join(u'|').toStdString();
    EXPECT_EQ(editor->tabs()->currentIndex(), 1);
    editor->grid(1)->item(0, 2)->setText(QStringLiteral("1"));
    EXPECT_EQ(editor->grid(1)->item(0, 3)->text(), QStringLiteral("床"));
    editor->grid(2)->item(0, 1)->setText(QStringLiteral("2"));
    ASSERT_TRUE(editor->okClicked()) << shownBoxes().join(u'|').toStdString();
    QApplication::processEvents();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());

    // The rerun makes the project and opens it from the manager.
    messages_->clear();
    exchange::outside::InputOutcome made = exchange::outside::InputOutcome::Nothing;
    QObject::connect(d, &QDialog::accepted, [&] { made = d->lastInput(); });
    d->findChild<QPushButton*>(QStringLiteral("CmdBtn0"))->click();
    QApplication::processEvents();
    EXPECT_EQ(made, exchange::outside::InputOutcome::Created) << shownBoxes().join(u'|').toStdString();
    EXPECT_FALSE(d) << shownBoxes().join(u'|').toStdString();
    EXPECT_EQ(manager->manager().txtName, QStringLiteral("読込"));
    // The menu's recent projects list it first at once.
    EXPECT_EQ(manager->findChild<QAction*>(QStringLiteral("MNUFILEARRAY(1)"))->text(), QStringLiteral("読込"));
    QPointer<MDI_data_main> shell = program_->opener().shell();
    ASSERT_TRUE(shell) << shownBoxes().join(u'|').toStdString();
    // It opens on its outline 1, which is closed before 計算.
    const QList<QMdiSubWindow*> screens = shell->findChildren<QMdiSubWindow*>();
    ASSERT_EQ(screens.size(), 1);
    EXPECT_TRUE(screens[0]->widget() && screens[0]->widget()->objectName().contains(QStringLiteral("A11")))
        << (screens[0]->widget() ? screens[0]->widget()->objectName().toStdString() : std::string());
    EXPECT_TRUE(screens[0]->close());
    QApplication::processEvents();
    const QStringList shown = calculate(*shell);
    QStringList errors;
    {
        auto made = s_.openDatabase(QStringLiteral("Q80_読込"));
        for (auto rs = made->query(QStringLiteral("SELECT SEQNO, 区分名, エラーＮＯ, レベル FROM ﾌﾟﾙｰﾌｴﾗｰ")); !rs->eof(); rs->moveNext())
            errors << rs->value(0).toDisplayText() + u' ' + rs->value(1).toDisplayText() + u' ' + rs->value(2).toDisplayText();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    EXPECT_EQ(byPartCells(QStringLiteral("Q80_読込")), source) << shown.join(u'|').toStdString();
}

TEST_P(SekisanOutputCommandTest, BadFilesMakeNothingAndAnOverwriteWaitsForItsYes)
{
    s_menu* manager = calculatedManager();
    ASSERT_TRUE(manager);
    auto conversion = newNamedDatabase(QString::fromUtf16(schema::kCodeConversion));
    schema::createDatabase(*conversion, schema::systemDatabase(schema::kCodeConversion)->def);
    const QString out = tempPath() + QStringLiteral("/計算.csv");
    printtest::whenModal<Frm_SekisanMessage>([&](Frm_SekisanMessage& d) {
        messages_->answerText(out);
        d.findChild<QPushButton*>(QStringLiteral("CmdBtn3"))->click();
        d.findChild<QPushButton*>(QStringLiteral("CmdBtn0"))->click();
        d.findChild<QPushButton*>(QStringLiteral("CmdBtn1"))->click();
    });
    manager->runCommand(QStringLiteral("kenseki_out"));
    // Every code of the file converted (the source's part 001 as 002).
    conversion->execute(QStringLiteral("INSERT INTO 工種コード (システム区分, 変換パターン, 工種コード, 工種名称, 細目コード, 細目名称, TEV種目コード, "
                                       "TEV科目コード, TEV集計コード) VALUES ('2', '1', '0000010', '', '', '', '01', '010', '')"));
    conversion->execute(QStringLiteral("INSERT INTO 部位コード (システム区分, 変換パターン, 部位コード, 部位名称, TEV部位コード) VALUES "
                                       "('2', '1', '2900', '', '002')"));
    conversion->execute(QStringLiteral("INSERT INTO 単位コード (システム区分, 変換パターン, 単位コード, 単位名称, TEV単位コード) VALUES "
                                       "('2', '1', '000001', '㎡', '2')"));
    ModConvCode::ConvCode codes;
    codes.loadTables(*conversion);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    auto write = [&](const QString& path, const QByteArray& bytes) {
        QFile w(path);
        EXPECT_TRUE(w.open(QIODevice::WriteOnly));
        w.write(bytes);
    };
    const QStringList before = rows(QStringLiteral("SELECT キー１, 部屋ＮＯ FROM O_仕上拾Ｄ１ ORDER BY キー１"));
    const QString shortLine = tempPath() + QStringLiteral("/短い.csv"), text = tempPath() + QStringLiteral("/計算.txt");
    write(shortLine, good.left(good.indexOf("\r\n") + 2) + "1,2,3\r\n" + good.mid(good.indexOf("\r\n") + 2));
    write(text, good);
    using exchange::outside::InputOutcome;
    const struct {
        QString path, name;
        int answer; // to the overwrite question, 0 none asked
        InputOutcome outcome;
        QString box;
    } cases[] = {
        {tempPath() + QStringLiteral("/無い.csv"), QStringLiteral("無い"), 0, InputOutcome::Refused, exchange::outside::kInputNoFile},
        {text, QStringLiteral("拡張子"), 0, InputOutcome::Refused, exchange::outside::kInputExtension},
        {shortLine, QStringLiteral("短い"), 0, InputOutcome::Refused, QStringLiteral("入力ファイルの行の項目数が足りません。行:1")},
        {out, kName, platform::mb::No, InputOutcome::Refused, QStringLiteral("計算は既に存在します。上書きしますか？")},
    };
    for (const auto& k : cases) {
        // The input checks whether the project is in use before it replaces
        // it: the fixture's reader lets it go first.
        releaseReader();
        messages_->clear();
        if (k.answer)
            messages_->answer(k.answer);
        EXPECT_EQ(exchange::outside::RunSekisanInput(s_, k.path, k.name, 1, codes, *messages_), k.outcome) << k.name.toStdString();
        EXPECT_TRUE(shownBoxes().contains(k.box)) << k.name.toStdString() << shownBoxes().join(u'|').toStdString();
        if (k.name != kName) {
            EXPECT_TRUE(sys_->query(QStringLiteral("SELECT 物件名 FROM DATATBL WHERE 物件名 = ?"), {k.name})->eof()) << k.name.toStdString();
        }
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, 部屋ＮＯ FROM O_仕上拾Ｄ１ ORDER BY キー１")), before);

    // Yes: the project is the file's, its parts converted; one register row.
    releaseReader();
    messages_->clear();
    messages_->answer(platform::mb::Yes);
    EXPECT_EQ(exchange::outside::RunSekisanInput(s_, out, kName, 1, codes, *messages_), InputOutcome::Created)
        << shownBoxes().join(u'|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 仕上表部位ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1")), QStringList{QStringLiteral("002")});
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM DATATBL WHERE 物件名 = ?"), {kName}).toInt(), 1);
}

TEST_P(SekisanOutputCommandTest, AFailingFillLeavesNothingAndKeepsTheProjectItWouldReplace)
{
    const QStringList rooms = rows(QStringLiteral("SELECT キー１, 部屋ＮＯ FROM O_仕上拾Ｄ１ ORDER BY キー１"));
    ASSERT_FALSE(rooms.isEmpty());
    const auto failing = [](platform::db::Connection& c) {
        c.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１) VALUES ('D1', 99)"));
        throw platform::Error(0, QStringLiteral("書込みに失敗しました。"));
    };
    for (const bool replace : {false, true}) {
        const QString name = replace ? kName : QStringLiteral("新規");
        messages_->clear();
        EXPECT_EQ(projects::CreateFilledProject(s_, name, failing, projects::FilledProjectSteps{true, replace, {}}),
                  projects::FilledProjectOutcome::Failed);
        EXPECT_TRUE(shownBoxes().contains(QStringLiteral("書込みに失敗しました。"))) << shownBoxes().join(u'|').toStdString();
        EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM DATATBL WHERE 物件名 = ?"), {name}).toInt(), replace ? 1 : 0);
        EXPECT_EQ(projects::FindProjectMdf(s_, projects::databaseOf(name)).has_value(), replace);
    }
    // The project that would have been replaced is as it was and opens.
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, 部屋ＮＯ FROM O_仕上拾Ｄ１ ORDER BY キー１")), rooms);
    // No work file of the runs is left beside the projects.
    const QString folder = QFileInfo(projects::dataFileOf(s_, kDatabase, projects::kKindProject)).absolutePath();
    for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(f.startsWith(QStringLiteral("Q80_")) && !f.contains(QStringLiteral("新規"))) << f.toStdString();
}

// The register is taken away once the new file stands in the old one's
// place (the journal's step hook is a plain function) and given back with
// its rows afterwards.
platform::db::Connection* g_registerOf = nullptr;
QString g_projectFolder;
bool g_registerTaken = false;
std::vector<platform::db::Params> g_registerRows;

// Whether a work file of a new project (".<name>.new~…") is in the folder.
bool newWorkFileIn(const QString& folder)
{
    for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (f.contains(QStringLiteral(".new~")))
            return true;
    return false;
}

const platform::db::TableDef& registerTable()
{
    return *schema::systemDatabase(schema::kBasicInfoDatabase)->def.table(u"DATATBL");
}

QString registerColumns()
{
    QStringList names;
    for (const auto& c : registerTable().columns)
        names << c.name;
    return names.join(u',');
}

TEST_P(SekisanOutputCommandTest, AReplacementThatCannotBeRegisteredKeepsTheProjectItWouldReplace)
{
    const QStringList rooms = rows(QStringLiteral("SELECT キー１, 部屋ＮＯ FROM O_仕上拾Ｄ１ ORDER BY キー１"));
    ASSERT_FALSE(rooms.isEmpty());
    releaseReader();
    g_registerOf = &*s_.cnSystem;
    g_projectFolder = QFileInfo(projects::dataFileOf(s_, kDatabase, projects::kKindProject)).absolutePath();
    g_registerTaken = false;
    g_registerRows.clear();
    projects::SetStepHook([](const QString& operation, int phase) {
        if (operation != projects::kOpNew || phase != -1 || g_registerTaken || newWorkFileIn(g_projectFolder))
            return;
        g_registerTaken = true;
        for (auto rs = g_registerOf->query(QStringLiteral("SELECT ") + registerColumns() + QStringLiteral(" FROM DATATBL"));
             !rs->eof(); rs->moveNext()) {
            platform::db::Params row;
            for (int i = 0; i < rs->fieldCount(); ++i)
                row.push_back(rs->value(i));
            g_registerRows.push_back(row);
        }
        g_registerOf->dropTable(QStringLiteral("DATATBL"));
    });
    messages_->clear();
    const auto filled = [](platform::db::Connection& c) { c.execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１")); };
    const auto outcome = projects::CreateFilledProject(s_, kName, filled, projects::FilledProjectSteps{true, true, {}});
    projects::SetStepHook(nullptr);
    ASSERT_TRUE(g_registerTaken);
    s_.cnSystem->createTable(registerTable());
    const QString marks = QStringList(int(registerTable().columns.size()), QStringLiteral("?")).join(u',');
    for (const auto& row : g_registerRows)
        s_.cnSystem->execute(QStringLiteral("INSERT INTO DATATBL (") + registerColumns() + QStringLiteral(") VALUES (") + marks +
                                 QStringLiteral(")"),
                             row);
    EXPECT_EQ(outcome, projects::FilledProjectOutcome::Failed);
    EXPECT_TRUE(shownBoxes().contains(QStringLiteral("データベースが不正です。修復して下さい。"))) << shownBoxes().join(u'|').toStdString();
    // The old project is in its place, attached, registered once and whole.
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM DATATBL WHERE 物件名 = ?"), {kName}).toInt(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, 部屋ＮＯ FROM O_仕上拾Ｄ１ ORDER BY キー１")), rooms);
    for (const QString& f : QDir(g_projectFolder).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(f.contains(QStringLiteral(".old~")) || f.contains(QStringLiteral(".new~"))) << f.toStdString();
}

TEV_DB_TEST_SUITE(SekisanOutputCommandTest);

} // namespace sekisan_output_command_test
