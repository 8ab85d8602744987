/*
 * Connects the tools of the finish list screen to its two buttons and its 編集 menu, and runs each
 * of them against the screen's grid and project connection. IntegrityRun goes through B1L_SaveAll
 * first, because B1_AddFromTakeoff works on the connection and not on what stands in the grid; the
 * grid is redisplayed afterwards. FindListdata changes the grid itself and reports this by its
 * result. Edits that still have to be stored are signalled through B1UpdFlg. Long steps run under
 * a wait cursor, which is taken off before a message box opens.
 */
#include "finishlist/ui/list_tools.h"

#include "app/open_project.h"
#include "finishlist/tools.h"
#include "finishlist/ui/data_b1new.h"
#include "finishlist/ui/data_b1sai.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

namespace mb = platform::mb;

namespace finishlist::ui {

namespace {

QMenu* editMenu(Data_B1New& s)
{
    // findChild searches the whole object tree below the screen. Without a menu bar the result is
    // null, and ConnectListTools then leaves out both menu items while the buttons still work.
    auto* bar = s.findChild<QMenuBar*>();
    if (!bar)
        return nullptr;
    // The caption must match exactly, mnemonic included; a menu with another text is passed over
    // and a new one is added to the bar.
    for (QAction* a : bar->actions())
        if (a->menu() && a->text() == QStringLiteral("編集(&E)"))
            return a->menu();
    return bar->addMenu(QStringLiteral("編集(&E)"));
}

void showError(const platform::Error& e) { platform::msgBox(e.description(), mb::Critical); }

} // namespace

void ConnectListTools(Data_B1New& s)
{
    s.integrityCmd->setObjectName(QStringLiteral("integrityCmd"));
    s.combiningSetCmd->setObjectName(QStringLiteral("combiningSetCmd"));
    s.integrityCmd->setEnabled(true);
    s.combiningSetCmd->setEnabled(true);
    // The screen is also the context object of the connection, so the connection ends with the
    // screen and the captured reference is not used after that.
    QObject::connect(s.integrityCmd, &QPushButton::clicked, &s, [&s] { IntegrityRun(s); });
    QObject::connect(s.combiningSetCmd, &QPushButton::clicked, &s, [&s] { CombiningSetRun(s); });
    if (QMenu* m = editMenu(s)) {
        QAction* copy = m->addAction(QStringLiteral("細目ｺﾋﾟｰ"));
        copy->setObjectName(QStringLiteral("mnu_SaiCopy"));
        QObject::connect(copy, &QAction::triggered, &s, [&s] { SaiCopyRun(s); });
        QAction* find = m->addAction(QStringLiteral("拾い未使用データ検索(&F)"));
        find->setObjectName(QStringLiteral("mnu_FindList"));
        // FindListdata takes the general list host, which is why the flag of this screen is set
        // here and not inside the search.
        QObject::connect(find, &QAction::triggered, &s, [&s] {
            if (FindListdata(s))
                s.B1UpdFlg = 1;
        });
    }
}

bool B1L_SaveAll(Data_B1New& s)
{
    Engine& e = s.engine();
    // With the detail view open in edit mode the cells are written, but the caller is stopped
    // whatever B1New_DataUpd returns.
    if (e.detailView() && s.editModeChosen()) {
        s.B1New_DataUpd();
        return false;
    }
    // Outside edit mode there is nothing to save, so the caller may go on.
    if (!s.editModeChosen())
        return true;
    if (!s.B1New_DataChk())
        return false;
    // Runs only after the check has passed and before the update, so a refused check leaves the
    // marks as they were.
    UpdChk_SetAll(s.grid(), true);
    return s.B1New_DataUpd();
}

void IntegrityRun(Data_B1New& s)
{
    // Index -1 is a combo box without a selection.
    if (s.Combo1->currentIndex() < 0) {
        platform::msgBox(QStringLiteral("部位を全件か対象に絞って下さい。"), mb::Exclamation, QStringLiteral("部位選択"));
        return;
    }
    if (!B1L_SaveAll(s))
        return;
    platform::db::Connection* c = s.project().project();
    if (!c)
        return;
    const bool all = s.engine().allParts();
    // An empty part code stands for the whole list.
    const QString part = all ? QString() : s.engine().listBuiCode();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        B1_AddFromTakeoff(*c, part);
    } catch (const platform::Error& e) {
        // Override cursors stack in Qt, so each set needs exactly one restore on every way out,
        // here before the error box.
        QApplication::restoreOverrideCursor();
        showError(e);
        return;
    }
    QApplication::restoreOverrideCursor();
    UpdChk_SetAll(s.grid(), false);
    if (!all)
        s.Option2[0]->setChecked(true);
    s.B1L_Redisplay();
    // Set after the redisplay, so the flag ends at 1 whatever the redisplay does to it.
    s.B1UpdFlg = 1;
}

void CombiningSetRun(Data_B1New& s)
{
    if (CombiningSet(s.grid()) > 0)
        s.B1UpdFlg = 1;
}

bool FindListdata(ProjectListHost& s)
{
    platform::GridModel& g = s.grid();
    platform::db::Connection* c = s.project().project();
    if (g.lastDataRow() < 1 || !c) {
        platform::msgBox(QStringLiteral("対象となる仕上表がありません。部位を選択してください。"), mb::Critical);
        return false;
    }
    UsageSearch found;
    HostControls& panel = s.engine().controls();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    panel.progress(QStringLiteral("検索中…"), 0, g.lastDataRow());
    try {
        found = FindUnused(*c, g, Is_TypeCoexist(*c));
    } catch (const platform::Error& e) {
        panel.progress({}, 0, 0);
        QApplication::restoreOverrideCursor();
        showError(e);
        return false;
    }
    panel.progress({}, 0, 0);
    QApplication::restoreOverrideCursor();
    // Leaves before MarkUnused, so without take-off data the marks in the grid stay untouched.
    if (found.status == UsageSearch::NoTakeoff) {
        platform::msgBox(QStringLiteral("仕上拾いデータが1件もありません。"), mb::Information);
        return false;
    }
    MarkUnused(g, found.rows);
    if (found.status == UsageSearch::NoneUnused) {
        platform::msgBox(QStringLiteral("仕上拾いの未使用データはありません。"), mb::Information);
        return false;
    }
    // No is the default button. Declining leaves the marks in the grid and reports that no row was
    // removed.
    if (platform::msgBox(QStringLiteral("未使用のリストを削除しますか？"), mb::YesNo | mb::Question | mb::DefaultButton2)
        != mb::Yes)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    panel.progress(QStringLiteral("削除中…"), 0, g.maxRows());
    g.setRedraw(false);
    DeleteMarked(g);
    g.setRedraw(true);
    panel.progress({}, 0, 0);
    QApplication::restoreOverrideCursor();
    return true;
}

void SaiCopyRun(Data_B1New& s)
{
    platform::GridModel& g = s.grid();
    // The position is read before the checks and the dialog, and put back once Combo1_Click has
    // run.
    const int top = g.topRow(), row = g.activeRow(), col = g.activeCol();
    if (!s.closeChecks())
        return;
    platform::db::Connection* c = s.project().project();
    if (!c)
        return;
    Data_B1Sai dialog(*c, &s);
    dialog.Display(Data_B1Sai::Mode::Copy, 1);
    s.Combo1_Click();
    g.setTopRow(top);
    g.setActiveCell(col, row);
}

} // namespace finishlist::ui
