// 名称追加 through the program's wiring, as the shell's toolbar button starts
// it: the name-addition screen over the open project, a name taken from the
// master picker of the project's name master, saved and read back.
#include "projects/new_project_fixture.h"

#include "app/open_project.h"
#include "app/schema/databases.h"
#include "main/program.h"
#include "masters/ui/name_change.h"
#include "masters/ui/picker_window.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "projects/new_project.h"
#include "shell/ui/mdi_data_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace name_add_command_test {

using namespace filestest;
using platform::Value;

namespace {

// Drives the name-addition screen against a project that really exists. Set-up creates and closes
// the project and puts one part name, 床材, into the name master. The test then builds the program
// over the same state `s_`, opens the project by name and works through the shell's button. The
// program is built in the test and not in SetUp, so it starts from databases that are already
// complete.
class NameAddCommandTest : public NewProject {
protected:
    void SetUp() override
    {
        NewProject::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before its state is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        masters_ = newShellMasters();
        ASSERT_EQ(CreateProject(s_, QStringLiteral("名称"), QStringLiteral("N-01")).outcome, NewProjectOutcome::Created)
            << boxes().toStdString();
        closeProject();
        s_.openDatabase(QStringLiteral("Q80_名称"))->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上L'"));
        names_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '003', '床材')"));
    }
    void TearDown() override
    {
        // Taken down in reverse order of creation: the program, then the master connections, then
        // the base fixture's state.
        program_.reset();
        masters_.clear();
        NewProject::TearDown();
    }
    // Each character is narrowed to eight bits for the key click, so only ASCII text can be typed
    // this way.
    static void typeInto(name_change& w, int col, int row, const QString& text)
    {
        w.grid().setActiveCell(col, row);
        w.activateWindow();
        w.SS->setFocus();
        // Keys go to the grid, then to its cell editor once typing opened it.
        for (QChar ch : text)
            QTest::keyClick(w.SS->isEditing() && w.SS->editorWidget() ? w.SS->editorWidget() : static_cast<QWidget*>(w.SS),
                            char(ch.unicode()));
        w.SS->stopEdit();
    }
    name_change* openScreen(MDI_data_main& shell)
    {
        QAbstractButton* b = shell.button(QStringLiteral("Com_H7"));
        EXPECT_TRUE(b && b->isEnabled());
        b->click();
        // The cast gives null when no such window is registered, which the callers assert on.
        auto* w = qobject_cast<name_change*>(shell.project().toolWindows().find(QStringLiteral("name_change")));
        return w;
    }

    std::vector<std::unique_ptr<Connection>> masters_;
    std::unique_ptr<wiring::Program> program_;
};

TEST_P(NameAddCommandTest, PartNamesAddedFromTheMasterPickerAreSavedAndReadBack)
{
    program_ = std::make_unique<wiring::Program>(s_);
    projects::OpenRequest r;
    r.projectName = QStringLiteral("名称");
    ASSERT_TRUE(program_->opener().open(r)) << boxes().toStdString();
    QPointer<MDI_data_main> shell = program_->opener().shell();
    ASSERT_FALSE(shell.isNull());
    // Drops messages from opening, so the final check covers only what the screen itself raised.
    messages_->clear();

    name_change* w = openScreen(*shell);
    ASSERT_TRUE(w);
    // The editing window is off while the screen is open.
    EXPECT_FALSE(shell->QWidget::isEnabled());
    w->Com_Kubun[3]->click(); // 部位
    // Buttons count from 0 and kinds from 1: index 3 is kind 4, the ｺｰﾄﾞ分類 of the master row added
    // in SetUp.
    ASSERT_EQ(w->kind(), 4);
    typeInto(*w, 1, 1, QStringLiteral("7"));
    typeInto(*w, 1, 2, QStringLiteral("12"));
    typeInto(*w, 1, 3, QStringLiteral("105"));
    w->findChild<QAction*>(QStringLiteral("mnu_mst_4"))->trigger();
    PickerWindow* picker = program_->pickers().desk().window(QStringLiteral("nm_bui_s"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->list().text(4, 1), QStringLiteral("床材")); // the project's name master
    // The pick goes to the active row, so 床材 belongs to code 12 in row 2.
    w->grid().setActiveCell(2, 2);
    QApplication::sendEvent(w->SS, new QFocusEvent(QEvent::FocusIn));
    emit picker->vaSpread1->cellDoubleClicked(4, 1);
    // No save command is given; closing has to leave the rows stored.
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(shell->QWidget::isEnabled());

    auto c = s_.openDatabase(QStringLiteral("Q80_名称"));
    QStringList stored;
    auto rs = c->query(QStringLiteral("SELECT 分類3, 分類名称 FROM 部位名称 ORDER BY 分類3"));
    for (; !rs->eof(); rs->moveNext())
        stored << rs->value(0).toText() + QLatin1Char('/') + rs->value(1).toText();
    // Codes are stored padded to three digits, 7 as 007, and rows without a name hold one blank.
    EXPECT_EQ(stored, (QStringList{"007/ ", "012/床材", "105/ "}));

    name_change* again = openScreen(*shell);
    ASSERT_TRUE(again);
    again->Com_Kubun[3]->click();
    // The padding is not shown: stored 012 reads back as 12.
    EXPECT_EQ(again->grid().text(1, 2), QStringLiteral("12"));
    EXPECT_EQ(again->grid().text(2, 2), QStringLiteral("床材"));
    again->Com_Kubun[10]->click(); // 内外
    EXPECT_EQ(again->grid().maxRows(), 3);
    EXPECT_TRUE(again->close());
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
}

TEV_DB_TEST_SUITE(NameAddCommandTest);

} // namespace

} // namespace name_add_command_test
