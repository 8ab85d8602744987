/*
 * Builds the two lock dialogs and leaves reading and clearing the lock data to the logic
 * namespaces. Each is opened modally through its static Display. The viewer is filled once by
 * create(), before it is shown. The clearer keeps two names apart: actor_, the login that opened
 * it and on whose behalf it lists and clears, and login, which starts as the same name and becomes
 * the chosen entry after a successful clearing.
 */
#include "app/ui/lockscreens.h"

#include "app/lockclear.h"
#include "app/rights.h"
#include "platform/messages.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mb = platform::mb;

// ---- Frm_UsrView ----

Frm_UsrView::Frm_UsrView(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("編集者一覧"));
    Label1 = new QLabel(this);
    Label1->setFrameShape(QFrame::Panel);
    Label1->setFrameShadow(QFrame::Sunken);
    QFont f = Label1->font();
    f.setPointSize(12);
    Label1->setFont(f);
    vaSpread1 = new QTableWidget(0, 2, this);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("ユーザー"), QStringLiteral("処理")});
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->horizontalHeader()->setStretchLastSection(true);
    Command1 = new QPushButton(QStringLiteral("閉じる"), this);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(vaSpread1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    layout->addLayout(buttons);
    // The size must be set before the move, because the centre is worked out from rect().
    resize(420, 300);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString Frm_UsrView::GetKbnText(const QString& code) { return Frm_UsrView_logic::GetKbnText(code); }

std::unique_ptr<Frm_UsrView> Frm_UsrView::create(app::AppState& s, const QString& projectName, QWidget* parent)
{
    // Without the project right nothing is read and no window is made; Display then simply
    // returns.
    if (!app::rights::check(s, app::rights::Need::Project))
        return nullptr;
    const auto lines = Frm_UsrView_logic::Lines(s, projectName);
    if (lines.empty()) {
        platform::msgBox(QStringLiteral("選択した物件を編集中のユーザーはいません"), mb::Information);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Frm_UsrView> w(new Frm_UsrView(parent));
    w->Label1->setText(projectName);
    // The rows must exist before they are filled: setItem ignores a cell outside the table. The
    // table takes ownership of the items.
    w->vaSpread1->setRowCount(int(lines.size()));
    for (int i = 0; i < int(lines.size()); ++i) {
        w->vaSpread1->setItem(i, 0, new QTableWidgetItem(lines[size_t(i)].user));
        w->vaSpread1->setItem(i, 1, new QTableWidgetItem(lines[size_t(i)].operation));
    }
    return w;
}

void Frm_UsrView::Display(app::AppState& s, const QString& projectName, QWidget* parent)
{
    if (auto w = create(s, projectName, parent))
        w->exec();
}

// ---- dlg_ExclusiveClear ----

dlg_ExclusiveClear::dlg_ExclusiveClear(app::AppState& s, dlg_ExclusiveClear_logic::ClearFrom wFlg,
                                       const QString& loginName, std::function<void()> refreshList, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      w_flg(wFlg), login(loginName), s_(s), actor_(loginName), refreshList_(std::move(refreshList))
{
    setWindowTitle(QStringLiteral("排他情報ｸﾘｱ"));
    Label1 = new QLabel(QStringLiteral("排他情報をｸﾘｱするﾛｸﾞｲﾝを選択して下さい。"), this);
    Label2 = new QLabel(QStringLiteral("ﾛｸﾞｲﾝ"), this);
    cmbLogin = new QComboBox(this);
    cmbLogin->setEditable(false);
    cmdOK = new QPushButton(QStringLiteral("O  K"), this);
    // Cancel is the default button and OK takes no auto-default, so pressing Enter in the login
    // list does not start a clearing.
    cmdOK->setAutoDefault(false);
    Command1 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Command1->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    auto* row = new QHBoxLayout;
    row->addWidget(Label2);
    row->addWidget(cmbLogin, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(Command1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const QStringList logins = dlg_ExclusiveClear_logic::Logins(s_, actor_);
    cmbLogin->addItems(logins);
    const int at = logins.indexOf(login);
    // A login not in the list falls back to the first entry, and an empty list to -1, which
    // cmdOK_Click refuses.
    cmbLogin->setCurrentIndex(at >= 0 ? at : (logins.isEmpty() ? -1 : 0));
}

void dlg_ExclusiveClear::cmdOK_Click()
{
    if (cmbLogin->currentIndex() < 0) {
        platform::msgBox(QStringLiteral("ﾛｸﾞｲﾝを選択して下さい。"), mb::Critical);
        return;
    }
    const QString chosen = cmbLogin->currentText();
    const QString question = chosen == dlg_ExclusiveClear_logic::kAll
                                 ? QStringLiteral("システム全体の排他情報をｸﾘｱします。よろしいですか？")
                                 : QStringLiteral("ﾛｸﾞｲﾝ [") + chosen + QStringLiteral("] の排他情報をｸﾘｱします。よろしいですか？");
    if (platform::msgBox(question, mb::YesNo | mb::Question) != mb::Yes)
        return;
    // After a failed clearing the dialog stays open with `login` unchanged, so another entry can
    // be tried.
    if (!dlg_ExclusiveClear_logic::ClearHaita(s_, chosen, w_flg, actor_))
        return;
    // Set only after success, since Display returns this field and not the dialog's result code:
    // Cancel gives back the login passed in. After clearing everything it holds the text of kAll,
    // which is not a login name.
    login = chosen;
    // The list is refreshed while the dialog is still open, and only for the project manager; the
    // callback may be empty.
    if (w_flg == dlg_ExclusiveClear_logic::ClearFrom::Manager && refreshList_)
        refreshList_();
    accept();
}

QString dlg_ExclusiveClear::Display(app::AppState& s, dlg_ExclusiveClear_logic::ClearFrom w_flg, const QString& login,
                                    std::function<void()> refreshList, QWidget* parent)
{
    dlg_ExclusiveClear dlg(s, w_flg, login, std::move(refreshList), parent);
    dlg.exec();
    return dlg.login;
}
