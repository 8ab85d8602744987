/*
 * Two modal dialogs list stored backups and restore or delete the one on the current row. Each
 * fills its table through the given connection, keeps the backup's key as text in a hidden last
 * column and reads it back when a command runs, so the table is the only link between a row and
 * its backup. dlg_CalcDataRestore asks RefusedWhileOthersOpen before it changes data and closes
 * after a successful restore; dlg_DataRestore stays open for further work. A platform::Error from
 * the backup calls is caught in the handler and shown there.
 */
#include "shell/ui/restore_dialogs.h"

#include "app/locks.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "shell/calc_backup.h"
#include "shell/room_backup.h"
#include "shell/table_copy.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mb = platform::mb;

namespace shell {

// True tells the caller to stop. The user has then already seen the message, so callers return
// without one of their own; an empty name means nobody is in the way.
bool RefusedWhileOthersOpen(app::AppState& s, const QString& projectDb)
{
    const QString user = OtherProjectUser(s, projectDb);
    if (user.isEmpty())
        return false;
    platform::msgBox(mdlChgSQL::HaitaMessage(user), mb::Exclamation, QStringLiteral("確認"));
    return true;
}

namespace {

// The handlers work on one current row and read its key from the cell text, hence single row
// selection and no editing. The custom context menu policy makes the table emit a signal, to which
// each dialog connects its own menu.
QTableWidget* makeList(QWidget* parent, const QStringList& headers)
{
    auto* t = new QTableWidget(0, headers.size(), parent);
    t->setHorizontalHeaderLabels(headers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setVisible(false);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    return t;
}

// The row must exist already, so loadList calls setRowCount first. The table takes ownership of
// the new items and deletes those they replace.
void setRow(QTableWidget* t, int row, const QStringList& cells)
{
    for (int i = 0; i < cells.size(); ++i)
        t->setItem(row, i, new QTableWidgetItem(cells[i]));
}

// Gives an empty string for row -1, which currentRow() returns when nothing is current, for a row
// past the end and for a cell without an item. Callers therefore need to test only the key text.
QString cell(QTableWidget* t, int row, int col)
{
    if (row < 0 || row >= t->rowCount())
        return {};
    auto* it = t->item(row, col);
    return it ? it->text() : QString();
}

// Puts the cursor back on leaving the scope, also when an exception unwinds it. Declared inside
// the try blocks, it has ended before a catch handler or a later message box runs.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

} // namespace
} // namespace shell

// ---- dlg_CalcDataRestore ----

dlg_CalcDataRestore::dlg_CalcDataRestore(app::AppState& s, platform::db::Connection& c, const QString& projectDb,
                                         QWidget* parent)
    : QDialog(parent), s_(s), c_(c), projectDb_(projectDb)
{
    setObjectName(QStringLiteral("dlg_CalcDataRestore"));
    setWindowTitle(QStringLiteral("ﾃﾞｰﾀ復旧"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SS = shell::makeList(this, {QStringLiteral("Backup日付"), QStringLiteral("キー")});
    // A hidden column keeps its items, so cell() can still read the key from column 1.
    SS->setColumnHidden(1, true);
    SS->horizontalHeader()->setStretchLastSection(true);

    auto* steps = new QGroupBox(QStringLiteral("ﾃﾞｰﾀ復旧手順"), this);
    auto* sl = new QGridLayout(steps);
    const QStringList texts{QStringLiteral("左の一覧より復旧するﾃﾞｰﾀを選択する。"),
                            QStringLiteral("下のﾎﾞｯｸｽよりﾃﾞｰﾀ復旧する拾いﾃﾞｰﾀにﾁｪｯｸを入れる"),
                            QStringLiteral("[復旧]ﾎﾞﾀﾝをｸﾘｯｸする")};
    const QStringList marks{QStringLiteral("①"), QStringLiteral("②"), QStringLiteral("③")};
    for (int i = 0; i < 3; ++i) {
        sl->addWidget(new QLabel(marks[i], steps), i, 0, Qt::AlignTop);
        auto* l = new QLabel(texts[i], steps);
        l->setWordWrap(true);
        sl->addWidget(l, i, 1);
    }
    chkC1 = new QCheckBox(QStringLiteral("建具拾い"), this);
    chkD1 = new QCheckBox(QStringLiteral("仕上表、仕上拾い"), this);
    chkE1 = new QCheckBox(QStringLiteral("木材拾い"), this);
    for (QCheckBox* b : {chkC1, chkD1, chkE1})
        b->setChecked(true);
    comOK = new QPushButton(QStringLiteral("復旧"), this);
    comCancel = new QPushButton(QStringLiteral("閉じる"), this);

    auto* right = new QVBoxLayout;
    right->addWidget(steps);
    right->addWidget(chkC1);
    right->addWidget(chkD1);
    right->addWidget(chkE1);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(comOK);
    buttons->addWidget(comCancel);
    right->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    main->addWidget(SS, 1);
    main->addLayout(right);

    mnu_popup = new QMenu(this);
    mnu_popup_Del = mnu_popup->addAction(QStringLiteral("削除"));
    mnu_popup->addSeparator();
    mnu_popup_DelAll = mnu_popup->addAction(QStringLiteral("全削除"));
    // The signal's point is in viewport coordinates, so it is mapped through the viewport and not
    // through the table. The menu's commands act on the current row, not on this point.
    connect(SS, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { mnu_popup->popup(SS->viewport()->mapToGlobal(p)); });
    connect(mnu_popup_Del, &QAction::triggered, this, [this] { mnu_popup_Del_Click(); });
    connect(mnu_popup_DelAll, &QAction::triggered, this, [this] { mnu_popup_DelAll_Click(); });
    connect(comOK, &QPushButton::clicked, this, [this] { comOK_Click(); });
    connect(comCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it fills the table built above. Its message about missing backups thus
    // appears before Display reaches exec().
    loadList(true);
}

void dlg_CalcDataRestore::Display(app::AppState& s, platform::db::Connection& c, const QString& projectDb, QWidget* parent)
{
    dlg_CalcDataRestore d(s, c, projectDb, parent);
    d.exec();
}

// onOpening limits the message about missing backups to the constructor; after a deletion the
// empty table is enough. When the read fails, list stays empty and the rows of an earlier reading
// are cleared too.
void dlg_CalcDataRestore::loadList(bool onOpening)
{
    std::vector<shell::Generation> list;
    try {
        list = shell::CalcGenerations(c_);
    } catch (const platform::Error& e) {
        shellcopy::showDbError(e);
    }
    if (list.empty() && onOpening)
        platform::msgBox(QStringLiteral("ﾊﾞｯｸｱｯﾌﾟﾃﾞｰﾀはありません。"), mb::Critical);
    SS->setRowCount(static_cast<int>(list.size()));
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        shell::setRow(SS, i, {list[static_cast<size_t>(i)].text, list[static_cast<size_t>(i)].key});
    // With three generations row 0 becomes current. With none, row -1 leaves no current cell,
    // cell() returns an empty key and the commands that need a row stop there.
    SS->setCurrentCell(list.empty() ? -1 : 0, 0);
}

// The checks run in order: a chosen row, at least one ticked part, the user's consent, then other
// users. That last test follows the question because the answer may take a while, and somebody
// could open the project meanwhile.
void dlg_CalcDataRestore::comOK_Click()
{
    const int row = SS->currentRow();
    const QString key = shell::cell(SS, row, 1);
    if (key.isEmpty()) {
        platform::msgBox(QStringLiteral("復旧ﾃﾞｰﾀが選択されていません。"), mb::Critical);
        SS->setFocus();
        return;
    }
    if (!chkC1->isChecked() && !chkD1->isChecked() && !chkE1->isChecked()) {
        platform::msgBox(QStringLiteral("復旧対象の拾いﾃﾞｰﾀが選択されていません。"), mb::Critical);
        chkC1->setFocus();
        return;
    }
    // DefaultButton2 preselects No, so pressing Enter alone does not overwrite the current input.
    if (platform::msgBox(QStringLiteral("｢ ") + shell::cell(SS, row, 0) + QStringLiteral(" ｣のデータを復旧します。") +
                             QStringLiteral("\r") + QStringLiteral("現在入力してあるデータは消去されます。よろしいですか？"),
                         mb::Question | mb::YesNo | mb::DefaultButton2) != mb::Yes)
        return;
    if (shell::RefusedWhileOthersOpen(s_, projectDb_))
        return;
    // Declared outside the try block because the closing message needs it after the hourglass is
    // gone.
    bool linesKept = false;
    try {
        shell::Hourglass wait;
        linesKept = shell::CalcDataRestore(s_, c_, key, chkC1->isChecked(), chkD1->isChecked(),
                                                 chkE1->isChecked());
    } catch (const platform::Error& e) {
        shellcopy::showDbError(e);
        // Leaves the dialog open with its row and ticks unchanged, so another backup can be tried;
        // accept() is reached only after success.
        return;
    }
    QString done = QStringLiteral("データ復旧が終了しました。");
    if (linesKept)
        done += QStringLiteral("\r") + QStringLiteral("このﾊﾞｯｸｱｯﾌﾟには仕上拾いの明細がないため、現在の明細はそのまま残しました。");
    platform::msgBox(done, mb::Information);
    accept();
}

void dlg_CalcDataRestore::mnu_popup_Del_Click()
{
    const int row = SS->currentRow();
    const QString key = shell::cell(SS, row, 1);
    if (key.isEmpty())
        return;
    if (platform::msgBox(QStringLiteral("｢ ") + shell::cell(SS, row, 0) + QStringLiteral(" ｣のﾃﾞｰﾀを削除します。よろしいですか？"),
                         mb::Question | mb::YesNo | mb::DefaultButton2) != mb::Yes)
        return;
    if (shell::RefusedWhileOthersOpen(s_, projectDb_))
        return;
    try {
        shell::Hourglass wait;
        shell::CalcDataDelete(c_, key);
    } catch (const platform::Error& e) {
        shellcopy::showDbError(e);
    }
    // Runs after an error as well, so the table follows the database. The first row becomes
    // current again, whichever row was deleted.
    loadList(false);
}

void dlg_CalcDataRestore::mnu_popup_DelAll_Click()
{
    if (platform::msgBox(QStringLiteral("ﾊﾞｯｸｱｯﾌﾟした全ﾃﾞｰﾀを削除します。よろしいですか？"),
                         mb::Question | mb::YesNo | mb::DefaultButton2) != mb::Yes)
        return;
    // With no rows there is nothing to delete, so the test for other users is left out and the
    // loop below does nothing.
    if (SS->rowCount() > 0 && shell::RefusedWhileOthersOpen(s_, projectDb_))
        return;
    try {
        shell::Hourglass wait;
        // Deletes by the keys shown in the table. The first error ends the loop: if the second of
        // three calls throws, the first has finished and the third is not made; loadList then
        // shows what is left.
        for (int i = 0; i < SS->rowCount(); ++i)
            shell::CalcDataDelete(c_, shell::cell(SS, i, 1));
    } catch (const platform::Error& e) {
        shellcopy::showDbError(e);
    }
    loadList(false);
}

// ---- dlg_DataRestore ----

dlg_DataRestore::dlg_DataRestore(app::AppState& s, platform::db::Connection& c, const QString& projectDb, QWidget* parent)
    : QDialog(parent), s_(s), c_(c), projectDb_(projectDb)
{
    setObjectName(QStringLiteral("dlg_DataRestore"));
    setWindowTitle(QStringLiteral("ﾃﾞｰﾀ復旧"));
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    mnuFileExit = file->addAction(QStringLiteral("閉じる"));
    mnuEdit = bar->addMenu(QStringLiteral("編集(&E)"));
    mnuEditRestore = mnuEdit->addAction(QStringLiteral("ﾃﾞｰﾀ復旧"));
    mnuEditDelete = mnuEdit->addAction(QStringLiteral("削除"));
    SS = shell::makeList(this, {QStringLiteral("階ｺｰﾄﾞ\n（１）"), QStringLiteral("階ｺｰﾄﾞ\n（２）"), QStringLiteral("部屋ＮＯ"),
                                QStringLiteral("部    屋    名    称"), QStringLiteral("日    付"), QStringLiteral("Login"),
                                QStringLiteral("キー")});
    SS->setColumnHidden(6, true);
    auto* l = new QVBoxLayout(this);
    l->setMenuBar(bar);
    l->addWidget(SS);
    // Opens the menu bar's own edit menu, so the same two actions serve both ways in.
    connect(SS, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { mnuEdit->popup(SS->viewport()->mapToGlobal(p)); });
    connect(mnuFileExit, &QAction::triggered, this, &QDialog::reject);
    connect(mnuEditRestore, &QAction::triggered, this, [this] { mnuEditRestore_Click(); });
    connect(mnuEditDelete, &QAction::triggered, this, [this] { mnuEditDelete_Click(); });
    resize(640, 400);
    loadList();
}

void dlg_DataRestore::Display(app::AppState& s, platform::db::Connection& c, const QString& projectDb, QWidget* parent)
{
    dlg_DataRestore d(s, c, projectDb, parent);
    d.exec();
}

void dlg_DataRestore::loadList()
{
    std::vector<ModBackup::RoomCopy> list;
    try {
        list = ModBackup::RoomCopies(c_);
    } catch (const platform::Error& e) {
        shellcopy::showDbError(e);
    }
    SS->setRowCount(static_cast<int>(list.size()));
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const auto& x = list[static_cast<size_t>(i)];
        // The numeric key is stored as decimal text in column 6, and the handlers turn it back
        // with toLongLong.
        shell::setRow(SS, i, {x.floor1, x.floor2, x.roomNo, x.roomName, x.when, x.login, QString::number(x.key)});
    }
    SS->setCurrentCell(list.empty() ? -1 : 0, 0);
}

void dlg_DataRestore::mnuEditRestore_Click()
{
    if (platform::msgBox(QStringLiteral("ﾃﾞｰﾀ復旧します。よろしいですか。"), mb::Question | mb::YesNo) != mb::Yes)
        return;
    // Without a current row, cell() gives an empty string, toLongLong makes it 0, and 0 counts as
    // no backup chosen.
    const long long key = shell::cell(SS, SS->currentRow(), 6).toLongLong();
    if (key == 0)
        return;
    try {
        shell::Hourglass wait;
        ModBackup::Heya_Restore(s_, c_, key);
    } catch (const platform::Error& e) {
        shellcopy::showDbError(e);
    }
}

void dlg_DataRestore::mnuEditDelete_Click()
{
    if (platform::msgBox(QStringLiteral("ﾃﾞｰﾀを削除します。よろしいですか。"), mb::Question | mb::YesNo) != mb::Yes)
        return;
    const int row = SS->currentRow();
    const long long key = shell::cell(SS, row, 6).toLongLong();
    if (key != 0) {
        // The table is not refilled until loadList below, so the floor codes and room number can
        // still be read from the row after its backup is deleted. If Heya_BkDelete throws,
        // ClrD1Chk is not called.
        try {
            ModBackup::Heya_BkDelete(c_, key);
            ModBackup::ClrD1Chk(c_, shell::cell(SS, row, 0), shell::cell(SS, row, 1), shell::cell(SS, row, 2));
        } catch (const platform::Error& e) {
            shellcopy::showDbError(e);
        }
    }
    loadList();
}
