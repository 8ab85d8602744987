/*
 * Runs the picker in which a project of the same or another server is chosen by server, then data
 * folder, then project row. Each level fills the next: Set_Combo opens the server and ends in
 * selectFolder, which reads the project list and ends in takeActiveName, so a name is ready as
 * soon as a folder is shown. cmdOk_Click judges that name, takes the lock where the kind needs
 * one, and only then stores the result and closes. OtherProjects wraps the dialog for callers who
 * want just a choice.
 */
#include "exchange/docking/ui/frm_doc.h"

#include "app/locks.h"
#include "app/serverconn.h"
#include "app/signin.h"
#include "common/window_helpers.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace docking::ui {

namespace mb = platform::mb;
using Purpose = app::ProjectPicker::Purpose;

namespace {
// The list shows at least this many rows, blank where there is no project.
constexpr int kMinListRows = 100;
}

// Both kinds share this constructor. It connects to the server before it returns, so a failing
// server brings up its message box before the picker itself is shown.
frmDoc::frmDoc(app::AppState& s, Purpose purpose, const QString& current, QWidget* parent)
    : QDialog(parent), s_(s), purpose_(purpose), current_(current)
{
    setObjectName(QStringLiteral("frmDoc"));
    const bool comparison = purpose == Purpose::Comparison;
    setWindowTitle(comparison ? QStringLiteral("比較印刷") : QStringLiteral("他物件参照"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("サーバーの選択："), this), 0, 0);
    cmbSrv = new QComboBox(this);
    cmbSrv->setObjectName(QStringLiteral("cmbSrv"));
    // The connection to lineEdit() further down relies on this, because a combo box that is not
    // editable has no line edit.
    cmbSrv->setEditable(true);
    g->addWidget(cmbSrv, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("データ場所　　："), this), 1, 0);
    ImCombo = new QComboBox(this);
    ImCombo->setObjectName(QStringLiteral("ImCombo"));
    g->addWidget(ImCombo, 1, 1);
    Lbl_DataFullPath = new QLabel(this);
    Lbl_DataFullPath->setObjectName(QStringLiteral("Lbl_DataFullPath"));
    g->addWidget(Lbl_DataFullPath, 2, 0, 1, 2);
    v->addLayout(g);
    vaSpread1 = new QTableWidget(kMinListRows, 2, this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("物件名称"), QStringLiteral("更新日付")});
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    vaSpread1->horizontalHeader()->setSectionsClickable(true);
    v->addWidget(vaSpread1, 1);
    auto* bottom = new QHBoxLayout;
    Label1 = new QLabel(comparison ? QStringLiteral("比較物件の選択") : QStringLiteral("ドッキング物件の選択"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    bottom->addWidget(Label1);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    bottom->addWidget(txtName, 1);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    bottom->addWidget(cmdOk);
    bottom->addWidget(cmdCancel);
    v->addLayout(bottom);
    resize(520, 420);

    // The server history; the signed-in server when the history lacks it.
    const signin::ServerList servers = signin::Load_ServerList(s_.serverName);
    cmbSrv->addItems(servers.entries);
    // An index of -1, when the history lacks the signed-in server too, leaves the box blank; the
    // next test then writes the name in as text.
    cmbSrv->setCurrentIndex(servers.selected >= 0 ? servers.selected : int(servers.entries.indexOf(s_.serverName)));
    if (cmbSrv->currentText().trimmed().isEmpty())
        cmbSrv->setEditText(s_.serverName);

    connect(cmdOk, &QPushButton::clicked, this, &frmDoc::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // activated comes from the user's choice and not from setCurrentIndex, so code that selects an
    // item must call Set_Combo or selectFolder itself.
    connect(cmbSrv, &QComboBox::activated, this, [this] { Set_Combo(); });
    // editingFinished also comes when the field merely loses focus. Comparing with chosenServer_
    // keeps an unchanged name from reconnecting and throwing away the chosen folder.
    connect(cmbSrv->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (cmbSrv->currentText() != chosenServer_)
            Set_Combo();
    });
    connect(ImCombo, &QComboBox::activated, this, &frmDoc::selectFolder);
    // Header sections count from 0 and sortColumn from 1, so a click on section 1, the date, sorts
    // by column 2.
    connect(vaSpread1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortColumn(c + 1); });
    connect(vaSpread1, &QTableWidget::currentCellChanged, this, [this] { takeActiveName(); });
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, [this] { cmdOk_Click(); });

    Set_Combo();
}

frmDoc::frmDoc(Docking, app::AppState& s, const QString& current, QWidget* parent)
    : frmDoc(s, Purpose::Reference, current, parent)
{
    // Set after the shared constructor has already filled the lists, which works because docking_
    // is read in cmdOk_Click alone.
    docking_ = true;
    setWindowTitle(QStringLiteral("仕上ﾄﾞｯｷﾝｸﾞ"));
    Label1->setText(QStringLiteral("ドッキング物件の選択"));
}

frmDoc::~frmDoc()
{
    // Covers a picker destroyed without an explicit release. The docking kind never fills
    // comparisonHeld_, so its lock outlives the picker.
    releaseComparison();
}

void frmDoc::releaseComparison()
{
    if (comparisonHeld_.isEmpty())
        return;
    mdlChgSQL::HaitaUnlock(s_, app::LockKind::Dokkingu, comparisonHeld_);
    // Emptying the name makes a second call do nothing; choose() releases first and the destructor
    // follows.
    comparisonHeld_.clear();
}

int frmDoc::DisplayModal()
{
    return exec() == QDialog::Accepted ? 0 : 1;
}

void frmDoc::Set_Combo()
{
    // Everything that belongs to the previous server goes first, so that each early return below
    // leaves an empty picker and not the old server's projects under a new name.
    ImCombo->clear();
    folders_.clear();
    list_ = ProjectList();
    showList();
    Lbl_DataFullPath->clear();
    txtName->clear();
    kihon_.reset();
    shareRoot_.clear();
    folderKey_.clear();
    const QString server = cmbSrv->currentText().trimmed();
    // Kept untrimmed, since the editingFinished handler compares it with the raw text of the box.
    chosenServer_ = cmbSrv->currentText();
    if (server.isEmpty())
        return;
    ServerOpen o = openServer(s_, server);
    if (!o.kihon) {
        kyotu::SetMousePos(0, 0);
        platform::msgBox(o.message, mb::Critical);
        cmbSrv->setEditText(QString());
        // Matches the box just emptied, so leaving the field does not start another attempt.
        chosenServer_.clear();
        cmbSrv->setFocus();
        return;
    }
    kihon_ = std::move(o.kihon);
    shareRoot_ = o.shareRoot;
    // Here the database did open but there is still something to report: the connection is kept,
    // while the folder list stays empty.
    if (!o.message.isEmpty()) {
        kyotu::SetMousePos(0, 0);
        platform::msgBox(o.message, mb::Critical);
        cmbSrv->setFocus();
        return;
    }
    folders_ = Set_ImCombo(shareRoot_);
    // The tree is drawn with two leading spaces per level: an indent of 3 puts six spaces before
    // the text. Items keep the order of folders_, because selectFolder uses the combo index as an
    // index into it.
    for (const FolderItem& f : folders_)
        ImCombo->addItem(QString(f.indent * 2, QLatin1Char(' ')) + f.text, f.key);
    ImCombo->setCurrentIndex(0);
    selectFolder(0);
}

void frmDoc::selectFolder(int index)
{
    // Also covers a server without folders, for which Set_Combo still asks for item 0.
    if (index < 0 || index >= int(folders_.size()))
        return;
    const QString key = folders_[size_t(index)].key;
    folderKey_ = key;
    // Shown as this machine shows folders.
    const QString shown = platform::paths::shown(localFolder(key), true);
    Lbl_DataFullPath->setText(shown);
    Lbl_DataFullPath->setToolTip(shown);
    // The project list is filled by the part of the key from this directory on, found in any
    // letter case, so whatever stands before it drops out. A key without it is used whole.
    const int at = int(key.indexOf(QStringLiteral("TEV8SVQZ\\QZ\\DATA\\"), 0, Qt::CaseInsensitive));
    selFolder_ = at >= 0 ? key.mid(at) : key;
    list_ = ProjectList();
    if (kihon_) {
        try {
            // A failed read is reported and the code goes on, so that showList still replaces the
            // rows of the folder shown before.
            list_.fill(OtherGetDataTbl(*kihon_), selFolder_);
        } catch (const platform::Error&) {
            platform::msgBox(QStringLiteral("データベース名の取得に失敗しました."), mb::Critical);
        }
    }
    showList();
    vaSpread1->setCurrentCell(0, 0);
    // Called directly because currentCellChanged stays silent when cell (0, 0) was already
    // current, though its text is now another project's.
    takeActiveName();
}

void frmDoc::sortColumn(int column)
{
    list_.sortBy(column);
    showList();
    // The current row keeps its number while the names move, so the name field must be read again.
    takeActiveName();
}

void frmDoc::showList()
{
    const auto& rows = list_.rows();
    // 3 projects give 100 rows, 97 of them blank; 250 projects give 250.
    vaSpread1->setRowCount(std::max(kMinListRows, int(rows.size())));
    for (int r = 0; r < vaSpread1->rowCount(); ++r) {
        const bool has = r < int(rows.size());
        vaSpread1->setItem(r, 0, new QTableWidgetItem(has ? rows[size_t(r)].name : QString()));
        vaSpread1->setItem(r, 1, new QTableWidgetItem(has ? rows[size_t(r)].date : QString()));
    }
}

void frmDoc::takeActiveName()
{
    // currentRow() is -1 while nothing is current; the first row is then taken.
    const int r = std::max(vaSpread1->currentRow(), 0);
    const QTableWidgetItem* it = vaSpread1->item(r, 0);
    txtName->setText(it ? it->text() : QString());
}

void frmDoc::cmdOk_Click()
{
    // The field decides, not the row: a name typed by hand is accepted if its data file exists.
    const QString name = txtName->text().trimmed();
    const QString db = QStringLiteral("Q80_") + name;
    kyotu::SetMousePos(0, 0);
    if (name.isEmpty())
        return; // an empty row finds no project
    const bool signedIn = mdlChgSQL::IsSignedInServer(s_, cmbSrv->currentText());
    // The open project is refused only on the signed-in server, as the same database name
    // elsewhere is a different project.
    if (signedIn && db == current_) {
        platform::msgBox(QStringLiteral("現在開いている物件以外を選択して下さい。"), mb::Information, QStringLiteral("確認"));
        return;
    }
    if ((purpose_ == Purpose::Comparison || docking_) && !signedIn) {
        platform::msgBox(docking_ ? QStringLiteral("ドッキング物件はログイン中のサーバーの物件を選択して下さい。")
                                  : QStringLiteral("比較物件はログイン中のサーバーの物件を選択して下さい。"),
                         mb::Information, QStringLiteral("確認"));
        return;
    }
    // The project's data file in the selected folder: none, nothing happens.
    const QString folder = localFolder(folderKey_);
    // Tested before the lock, so a mistyped name never leaves a lock row behind.
    if (folder.isEmpty() || !QFileInfo::exists(mdlChgSQL::dataFileIn(folder, db)))
        return;
    // Docking and comparison: any row on the chosen project refuses it;
    // else "90" is taken, both in one step of the lock table. The
    // comparison's row lasts until the picker closes.
    if (docking_ || purpose_ == Purpose::Comparison) {
        // The last step that can refuse. Any new check belongs above it, or a refusal would leave
        // the lock taken.
        if (mdlChgSQL::HaitaLock(s_, app::LockKind::Dokkingu, db) == app::LockResult::Busy) {
            platform::msgBox(mdlChgSQL::HaitaMessage(s_.haitaUser), mb::Exclamation, QStringLiteral("確認"));
            return;
        }
        // Only the comparison's lock is remembered for release here; for a docking the caller has
        // to give it up.
        if (!docking_)
            comparisonHeld_ = db;
    }
    // Set nowhere else, so an empty GetDocName() means that OK did not go through.
    docDbName_ = db;
    // From here the member holds the result, no longer the text last connected to: empty stands
    // for the signed-in server.
    chosenServer_ = signedIn ? QString() : cmbSrv->currentText().trimmed();
    accept();
}

std::optional<app::ProjectPicker::Choice> OtherProjects::choose(QWidget* owner, Purpose purpose, const QString& current)
{
    frmDoc dialog(s_, purpose, current, owner);
    const bool chosen = dialog.DisplayModal() == 0 && !dialog.GetDocName().isEmpty();
    // Releasing leaves docDbName_ and chosenServer_ alone, so both can still be read for the
    // result. The caller gets the choice without a lock on it.
    dialog.releaseComparison();
    if (!chosen)
        return std::nullopt;
    return Choice{dialog.chosenServer(), dialog.GetDocName()};
}

} // namespace docking::ui
