/*
 * Runs one dialog in two roles, told apart by version_: null picks a name master from a server
 * folder, non-null imports openings from a project of another program. In the first role prepare()
 * sets the mode, listMasters() fills the grid and ok() leaves the file name in selMstFile_. In the
 * second, connectServer() finds the share and reads the register, chooseFolder() lists the
 * projects and importChosen() hands the opened database to target_. A change of server or version
 * clears what was listed before. setTarget() has to come before Display(), which asks the target
 * whether the type choice is shown.
 */
#include "projects/ui/frm_tat_in.h"

#include "app/name_master_tables.h"
#include "common/progress.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/ui/gridview.h"
#include "platform/userstore.h"
#include "projects/master_files.h"
#include "projects/ui/frm_mst_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kdsrc = projects::kd;
namespace mbx = platform::mb;

frmTatIn::frmTatIn(app::AppState& s, QWidget* parent)
    : ModalDialog(parent), s_(s), grid_(masterlist::model(QStringLiteral("ﾏｽﾀｰ名称")))
{
    setObjectName(QStringLiteral("frmTatIn"));
    setWindowTitle(QStringLiteral("名称ﾏｽﾀｰ選択"));
    lblServer = new QLabel(QStringLiteral("サーバー"), this);
    cboServer = new QLineEdit(this);
    cboServer->setObjectName(QStringLiteral("cboServer"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    vaSpread1 = new platform::GridView(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setGridModel(grid_.get());
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // With auto-default on, Enter in an edit box would press a button; here Enter in the server
    // box just ends the edit and lists again.
    for (QPushButton* b : {cmdOk, cmdCancel})
        b->setAutoDefault(false);
    connect(cmdOk, &QPushButton::clicked, this, [this] { ok(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        selMstFile_.clear();
        closeByButton(QDialog::Rejected);
    });
    // editingFinished comes on Enter and again when the focus leaves, so an unchanged name is
    // skipped.
    connect(cboServer, &QLineEdit::editingFinished, this, [this] {
        if (cboServer->text().trimmed() != listed_)
            listMasters();
    });
    connect(vaSpread1, &platform::GridView::cellDoubleClicked, this, [this](int, int row) {
        if (row > 0)
            ok();
    });
    connect(vaSpread1, &platform::GridView::leaveCell, this, [this](int, int, int, int newRow, bool*) {
        if (newRow > 0)
            txtName->setText(grid_->text(1, newRow).trimmed());
    });
    connect(vaSpread1, &platform::GridView::cellClicked, this, [this](int col, int row) {
        if (row == 0 && versionMode())
            sortBy(col);
    });

    // The version modes' controls.
    Frame1 = new QGroupBox(this);
    auto* versions = new QHBoxLayout(Frame1);
    // i = 0, 1, 2 asks for versions 70, 80 and 90. The result is used without a null test and the
    // click handler keeps the pointer, so the three entries must exist and outlive the window.
    for (int i = 0; i < 3; ++i) {
        const kdsrc::Version* v = kdsrc::versionOf(70 + 10 * i);
        options_[i] = new QRadioButton(v->caption, Frame1);
        options_[i]->setObjectName(QStringLiteral("Option1_%1").arg(v->option));
        versions->addWidget(options_[i]);
        connect(options_[i], &QRadioButton::clicked, this, [this, v] { selectVersion(v->option); });
    }
    cmbSrv = new QComboBox(this);
    cmbSrv->setObjectName(QStringLiteral("cmbSrv"));
    cmbSrv->setEditable(true);
    cmbSrv->setInsertPolicy(QComboBox::NoInsert);
    lblPassword = new QLabel(QStringLiteral("saパスワード　　　 ："), this);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdConnect = new QPushButton(QStringLiteral("接続"), this);
    cmdConnect->setObjectName(QStringLiteral("cmdConnect"));
    cmdConnect->setAutoDefault(false);
    Label3 = new QLabel(QStringLiteral("建具取込物件の選択 :"), this);
    ImCombo = new QComboBox(this);
    ImCombo->setObjectName(QStringLiteral("ImCombo"));
    Label4 = new QLabel(QStringLiteral("データ場所         :"), this);
    Lbl_DataFullPath = new QLabel(this);
    Lbl_DataFullPath->setObjectName(QStringLiteral("Lbl_DataFullPath"));
    Label1 = new QLabel(QStringLiteral("ＫＤ物件の選択"), this);
    SSFrame1 = new QGroupBox(QStringLiteral("取込先の選択　　　 :"), this);
    auto* target = new QHBoxLayout(SSFrame1);
    SSOpt_Kai = new QRadioButton(QStringLiteral("階別"), SSFrame1);
    SSOpt_Type = new QRadioButton(QStringLiteral("タイプ別"), SSFrame1);
    target->addWidget(SSOpt_Kai);
    target->addWidget(SSOpt_Type);
    SSOpt_Kai->setChecked(true);
    connect(cmdConnect, &QPushButton::clicked, this, [this] { connectServer(); });
    // activated and textEdited come from user input alone, so fillServerList() and refused() can
    // change the box without running these handlers.
    connect(cmbSrv, &QComboBox::activated, this, [this](int) {
        txtPassword->clear();
        if (version_)
            txtPassword->setText(kdsrc::Get_ServerPwd(*version_, cmbSrv->currentText(), QString()));
        clearLists();
    });
    connect(cmbSrv->lineEdit(), &QLineEdit::textEdited, this, [this] {
        txtPassword->clear();
        clearLists();
    });
    connect(ImCombo, &QComboBox::activated, this, [this](int i) { chooseFolder(i); });

    auto* server = new QHBoxLayout;
    server->addWidget(lblServer);
    server->addWidget(cboServer, 1);
    auto* kdServer = new QHBoxLayout;
    kdServer->addWidget(new QLabel(QStringLiteral("ＫＤサーバーの選択 ："), this));
    kdServer->addWidget(cmbSrv, 1);
    kdServer->addWidget(cmdConnect);
    auto* password = new QHBoxLayout;
    password->addWidget(lblPassword);
    password->addWidget(txtPassword, 1);
    auto* folder = new QHBoxLayout;
    folder->addWidget(Label3);
    folder->addWidget(ImCombo, 1);
    auto* path = new QHBoxLayout;
    path->addWidget(Label4);
    path->addWidget(Lbl_DataFullPath, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(server);
    layout->addWidget(Frame1);
    // A layout cannot be hidden, so these rows sit in a widget of their own that showFor()
    // switches as one.
    kdRows_ = new QWidget(this);
    auto* kd = new QVBoxLayout(kdRows_);
    kd->setContentsMargins(0, 0, 0, 0);
    kd->addLayout(kdServer);
    kd->addLayout(password);
    kd->addLayout(folder);
    kd->addLayout(path);
    kd->addWidget(Label1);
    layout->addWidget(kdRows_);
    layout->addWidget(txtName);
    layout->addWidget(vaSpread1, 1);
    layout->addWidget(SSFrame1);
    layout->addLayout(buttons);
    showFor(false);
    resize(420, 360);
}

frmTatIn::~frmTatIn()
{
    // Covers a window destroyed without passing through done(); released_ keeps closed() from
    // reaching the target twice.
    if (versionMode() && target_ && !released_)
        target_->closed();
}

void frmTatIn::showFor(bool kd)
{
    Frame1->setVisible(kd);
    kdRows_->setVisible(kd);
    // The target decides whether floor and type can be chosen. Without a target the group stays
    // hidden, and a hidden group makes importChosen() pass false.
    SSFrame1->setVisible(kd && target_ && target_->typeCoexists());
    if (kd) {
        lblServer->hide();
        cboServer->hide();
    }
    setWindowTitle(kd ? QStringLiteral("建具取込") : QStringLiteral("名称ﾏｽﾀｰ選択"));
    grid_->setText(1, 0, kd ? QStringLiteral("物件名") : QStringLiteral("ﾏｽﾀｰ名称"));
    resize(kd ? 560 : 420, kd ? 560 : 360);
}

void frmTatIn::done(int r)
{
    if (versionMode() && target_ && !released_) {
        released_ = true;
        target_->closed();
    }
    ModalDialog::done(r);
}

// In the version modes this still reads cboServer, not cmbSrv, where the project server is chosen.
QString frmTatIn::server() const { return mode_ == 4 ? s_.serverName : cboServer->text().trimmed(); }

void frmTatIn::prepare(int mode, const QString& server)
{
    // Anything but 5 or 6 becomes 4, so prepare(12, ...) acts as mode 4.
    mode_ = mode == 5 || mode == 6 ? mode : 4;
    version_ = nullptr;
    showFor(false);
    selMstFile_.clear();
    const bool other = mode_ != 4;
    lblServer->setVisible(other);
    cboServer->setVisible(other);
    // A blank server falls back to the signed-in one. setText() emits no editingFinished, so the
    // listing is started by hand below.
    cboServer->setText(other && !server.trimmed().isEmpty() ? server.trimmed() : s_.serverName);
    listMasters();
}

int frmTatIn::Display(int mode, const QString& server)
{
    if (const kdsrc::Version* v = kdsrc::versionOf(mode)) {
        mode_ = mode;
        version_ = v;
        listed_ = server.trimmed(); // kept; the window starts on the stored server
        // This workstation's share root: the signed-in one when that is this
        // workstation, else the embedded server's.
        localRoot_ = kdsrc::isThisWorkstation(s_.serverName) ? s_.shareRoot : platform::paths::shareRoot(QStringLiteral("(local)"));
        // version_ must be set by now, as fillServerList() dereferences it. The modality is set
        // while the window is hidden, because Qt does not apply a change to a visible one.
        showFor(true);
        fillServerList();
        setWindowModality(Qt::ApplicationModal);
        show();
        return 0;
    }
    prepare(mode, server);
    showModal();
    return mode_;
}

QRadioButton* frmTatIn::option(int index) const
{
    return index >= 9 && index <= 11 ? options_[index - 9] : nullptr;
}

void frmTatIn::selectVersion(int index)
{
    // Index 9, 10 or 11 gives 70, 80 or 90, e.g. 70 + 10 * (11 - 9) = 90. versionOf() has to
    // answer null for other indexes, since options_ is indexed right after with no range test of
    // its own.
    const kdsrc::Version* v = kdsrc::versionOf(70 + 10 * (index - 9));
    if (!v)
        return;
    // Needed when a caller selects the version in code. setChecked() emits no clicked, so this
    // does not come back here.
    if (!options_[index - 9]->isChecked())
        options_[index - 9]->setChecked(true);
    version_ = v;
    mode_ = v->version;
    txtPassword->clear();
    clearLists();
    fillServerList();
}

void frmTatIn::fillServerList()
{
    cmbSrv->clear();
    try {
        platform::UserStore store;
        const kdsrc::ServerList list = kdsrc::Set_ServerList(store, *version_, s_.serverName);
        cmbSrv->addItems(list.servers);
        // addItems() on an empty combo makes the first entry current, so the wanted choice is
        // applied afterwards. If it is not in the list, indexOf() gives -1 and no entry is
        // current.
        cmbSrv->setCurrentIndex(int(list.servers.indexOf(list.selected)));
        if (list.selected.isEmpty())
            cmbSrv->setEditText(QString());
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mbx::Critical);
    }
}

void frmTatIn::clearLists()
{
    ImCombo->clear();
    rows_.clear();
    grid_->clearAll();
    grid_->setMaxRows(100);
    Lbl_DataFullPath->clear();
    Lbl_DataFullPath->setToolTip(QString());
    txtName->clear();
    // The register belongs to one server. Dropping it with its flag makes chooseFolder() refuse a
    // listing instead of showing the former server's projects.
    register_.clear();
    registerRead_ = false;
}

void frmTatIn::refused(const QString& text)
{
    platform::msgBox(text, mbx::Critical, QStringLiteral("確認"));
    cmbSrv->setEditText(QString());
    txtPassword->clear();
    clearLists();
}

bool frmTatIn::connectServer()
{
    if (!version_)
        return false;
    const QString server = cmbSrv->currentText().trimmed();
    if (server.isEmpty()) {
        refused(QStringLiteral("サーバーが指定されていません。"));
        return false;
    }
    const QString password = kdsrc::Get_ServerPwd(*version_, server, txtPassword->text());
    if (txtPassword->text().trimmed().isEmpty())
        txtPassword->setText(password);
    std::unique_ptr<platform::db::Connection> basic;
    try {
        basic = kdsrc::openDatabase(s_, server, version_->basicDatabase, password);
    } catch (const platform::Error&) {
        refused(QStringLiteral("指定したサーバーは、接続できません。"));
        return false;
    }
    // A drive reported by a local server replaces the root set in Display(); an empty answer keeps
    // it. This must precede shareRootOf(), which takes localRoot_.
    if (platform::paths::isLocalServer(server)) {
        const QString drive = kdsrc::readServerDrive(*basic, *version_);
        if (!drive.isEmpty())
            localRoot_ = kdsrc::localShareRoot(server, drive);
    }
    shareRoot_ = kdsrc::shareRootOf(server, localRoot_);
    if (kdsrc::ChkDataShare(shareRoot_, *version_)) {
        refused(kdsrc::shareRefusal(version_->share));
        return false;
    }
    // Must run before the register is read, because clearLists() empties register_ and resets
    // registerRead_.
    clearLists();
    try {
        register_ = kdsrc::OtherGetDataTbl(*basic);
        registerRead_ = true;
    } catch (const platform::Error&) {
        // A failed read does not end the connection: chooseFolder() lists some folders from their
        // files and reports the failure for those that need the register.
        registerRead_ = false;
    }
    const QString data = kdsrc::dataFolderOf(shareRoot_, *version_);
    // The indent is two spaces per level, so level 2 starts with four. The key travels as item
    // data and is unaffected.
    for (const kdsrc::FolderItem& item : kdsrc::Set_ImCombo(data))
        ImCombo->addItem(QString(item.indent * 2, u' ') + item.text, item.key);
    // setCurrentIndex() does not emit activated, so the first folder is listed explicitly; with no
    // items chooseFolder(0) returns at its range test.
    ImCombo->setCurrentIndex(0);
    chooseFolder(0);
    return true;
}

void frmTatIn::chooseFolder(int index)
{
    if (!version_ || index < 0 || index >= ImCombo->count())
        return;
    const QString key = ImCombo->itemData(index).toString();
    Lbl_DataFullPath->setText(platform::paths::shown(key, true));
    Lbl_DataFullPath->setToolTip(Lbl_DataFullPath->text());
    const QString data = kdsrc::dataFolderOf(shareRoot_, *version_);
    bool inside = false;
    const QString below = kdsrc::folderFromData(data, key, &inside);
    // Outside the data folder, or with nothing left below it, the files found in the folder are
    // the list. For the others the projects come from the register rows read on connecting.
    if (!inside || below.isEmpty()) {
        fillRows(kdsrc::Set_MdfList(key), 1);
        return;
    }
    if (!registerRead_) {
        fillRows({}, 100);
        platform::msgBox(QStringLiteral("データベース名の取得に失敗しました."), mbx::Critical);
        return;
    }
    fillRows(kdsrc::Set_BukkenList(register_, below, *version_), 100);
}

void frmTatIn::fillRows(std::vector<kdsrc::ListRow> rows, int minRows)
{
    rows_ = std::move(rows);
    grid_->clearAll();
    // rows_[i] is shown in grid row i + 1, as row 0 is the header. Three projects with minRows 100
    // give 100 grid rows, 97 of them blank; 120 projects give 120.
    grid_->setMaxRows(std::max<int>(minRows, int(rows_.size())));
    for (int i = 0; i < int(rows_.size()); ++i) {
        grid_->setText(1, i + 1, rows_[size_t(i)].name);
        grid_->setText(2, i + 1, rows_[size_t(i)].date.toString(QStringLiteral("yyyy/MM/dd")));
    }
    grid_->setActiveCell(1, 1);
    txtName->setText(rows_.empty() ? QString() : rows_.front().name);
}

void frmTatIn::sortBy(int column)
{
    if (column != 1 && column != 2)
        return;
    // The name column starts descending, the date column ascending.
    bool& flag = column == 1 ? nameDescending_ : dateAscending_;
    // nameDescending_ starts false: the first click gives !false, descending, and turns the flag
    // true; the second gives ascending. dateAscending_ is read directly, so its first click is
    // ascending. New lists do not reset the flags.
    const bool descending = column == 1 ? !flag : flag;
    flag = !flag;
    std::vector<kdsrc::ListRow> rows = rows_;
    // Equal rows keep their former order, so name order survives within equal dates. The
    // descending test swaps the operands; negating the ascending one would make equal rows compare
    // true, which stable_sort does not allow.
    std::stable_sort(rows.begin(), rows.end(), [&](const kdsrc::ListRow& a, const kdsrc::ListRow& b) {
        const bool less = column == 1 ? a.name < b.name : a.date < b.date;
        const bool more = column == 1 ? b.name < a.name : b.date < a.date;
        return descending ? more : less;
    });
    // Passing the present row count keeps the grid's length. The first sorted row becomes active
    // and its name replaces the earlier choice in txtName.
    fillRows(std::move(rows), int(grid_->maxRows()));
}

void frmTatIn::listMasters()
{
    // Recorded before the folder is checked, so a failing server is not reported again when its
    // box is left unchanged.
    listed_ = server();
    grid_->clearAll();
    txtName->clear();
    QString share;
    const QString folder = app::NameMasterFolder(s_, mode_, listed_, &share);
    if (folder.isEmpty() || !QDir(folder).isReadable()) {
        grid_->setMaxRows(1);
        platform::msgBox(folder.isEmpty() ? app::ShareMissing(listed_, share)
                                          : QStringLiteral("指定したサーバーは、'%1'が共有されていないか、存在しません。").arg(share),
                         platform::mb::Critical, QStringLiteral("確認"));
        return;
    }
    masterlist::fill(*grid_, projects::MdfFiles(folder));
    txtName->setText(grid_->text(1, 1).trimmed());
}

void frmTatIn::ok()
{
    if (versionMode()) {
        importChosen();
        return;
    }
    const QString name = txtName->text().trimmed();
    // The name is taken from txtName, so a typed name counts too: "abc" gives "abc.mdf". A blank
    // one rejects with an empty file name.
    selMstFile_ = name.isEmpty() ? QString() : name + QStringLiteral(".mdf");
    closeByButton(name.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
}

void frmTatIn::importChosen()
{
    const QString name = txtName->text().trimmed();
    if (name.isEmpty() || !target_)
        return;
    if (platform::msgBox(QStringLiteral("ＫＤ物件「%1」から建具データを取り込みます.").arg(name), mbx::OKCancel | mbx::Information)
        != mbx::OK)
        return;
    const QString server = cmbSrv->currentText().trimmed();
    try {
        platform::UserStore store;
        kdsrc::Save_ServerHistory(store, *version_, server);
    } catch (const platform::Error&) {
        // the history is a convenience; the import goes on
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // DoEvents() handles input during the import; a disabled window cannot start a second one.
    setEnabled(false);
    progress::RunWindow& w = progress::runWindow();
    w.open(QStringLiteral(" 建具データ取込"), false);
    w.setBar1(0);
    progress::DoEvents();
    bool done = false;
    try {
        std::unique_ptr<platform::db::Connection> kd
            = kdsrc::openDatabase(s_, server, name, kdsrc::Get_ServerPwd(*version_, server, txtPassword->text()));
        done = target_->importOpenings(*kd, SSFrame1->isVisible() && SSOpt_Type->isChecked(), [&w](int percent) {
            w.setBar1(percent);
            progress::DoEvents();
        });
    } catch (const platform::Error& e) {
        w.close();
        platform::msgBox(QStringLiteral("KD DB接続ｴﾗｰ"), mbx::Critical);
        platform::msgBox(e.description(), mbx::Critical);
    }
    w.close();
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    platform::msgBox(done ? QStringLiteral("建具取り込みが終了しました.") : QStringLiteral("建具取り込みに失敗しました."),
                     done ? mbx::Information : mbx::Exclamation);
    // Runs after a failed import too, and must come before the window closes, because done() then
    // ends the target's use with closed().
    target_->setFittingsEdited();
    closeByButton(done ? QDialog::Accepted : QDialog::Rejected);
}
