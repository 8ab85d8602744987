/*
 * Lets the user pick the file an import reads, either a row of the older share folder or the first
 * volume of a divided save. The constructor fills the list when the share has content; later
 * choices in the server box go through cmbSrv_Click, which checks again before FileList_Set runs.
 * The current row feeds txtName, and cmdOk_Click turns that text back into a path. cmdOk_Click and
 * Command1_Click both fill result_ before closing as accepted, and Display moves it out only after
 * such a close.
 */
#include "exchange/older/ui/frm_data_conv_in.h"

#include "app/appstate.h"
#include "exchange/older/vxm_layout.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace modVer3Conv::ui {

namespace mb = platform::mb;

namespace {

// Has to stay in lower case: cmbSrv_Click lowers the entered text before comparing, so "(LOCAL)"
// matches too.
const QString kLocal = QStringLiteral("(local)");

// Code 30 stands for 3.2, not 3.0; any code other than 30 and 35 reads as 4.0.
QString versionText(int versionCode)
{
    return versionCode == 30 ? QStringLiteral("3.2") : versionCode == 35 ? QStringLiteral("3.5") : QStringLiteral("4.0");
}

} // namespace

QString Frm_DataConvIn::olderFolder(const QString& shareRoot, int versionCode, int kind)
{
    return olderShareFolder(shareRoot, versionCode, kind);
}

// Kinds 2, 3, 4 and 6 each have one fixed file, so their list holds that name at most. The other
// kinds match every .mdf that starts with the version's prefix.
QString Frm_DataConvIn::olderPattern(int versionCode, int kind)
{
    const QString prefix = namePrefix(versionCode);
    switch (kind) {
    case 2: return prefix + QStringLiteral("単位ﾏｽﾀｰ.mdf");
    case 3: return prefix + QStringLiteral("用途ﾏｽﾀｰ.mdf");
    case 4: return prefix + QStringLiteral("構造ﾏｽﾀｰ.mdf");
    case 6: return prefix + QStringLiteral("科目設定.mdf");
    default: return prefix + QStringLiteral("*.mdf");
    }
}

Frm_DataConvIn::Frm_DataConvIn(app::AppState& s, int versionCode, int kind, QWidget* parent)
    : ModalDialog(parent), s_(s), version_(versionCode), kind_(kind)
{
    setObjectName(QStringLiteral("Frm_DataConvIn"));
    const QString v = versionCode == 40 ? QStringLiteral("VXM") : QStringLiteral("Ver.") + versionText(versionCode);
    // Kind 0 lists projects, any other kind masters. Here this only changes the wording; which
    // files appear follows from olderFolder and olderPattern.
    const bool master = kind != 0;
    setWindowTitle(v + (master ? QStringLiteral(" マスター取込") : QStringLiteral(" データ取込")));
    Label2 = new QLabel(v + QStringLiteral(" サーバーの選択："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    cmbSrv = new QComboBox(this);
    cmbSrv->setObjectName(QStringLiteral("cmbSrv"));
    cmbSrv->setEditable(true);
    cmbSrv->addItem(kLocal);
    Label1 = new QLabel(v + (master ? QStringLiteral(" マスター選択") : QStringLiteral(" 物件選択")), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    vaSpread1 = new QTableWidget(0, 2, this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("物件名称"), QStringLiteral("更新日付")});
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->horizontalHeader()->setStretchLastSection(true);
    vaSpread1->setColumnWidth(0, 260);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    // Read-only, so the name cmdOk_Click looks up always comes from a listed row.
    txtName->setReadOnly(true);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    Command1 = new QPushButton(QStringLiteral("FDD保存形式の選択"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the server box
    // could then press one of them.
    for (QPushButton* b : {cmdOk, cmdCancel, Command1})
        b->setAutoDefault(false);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeByButton(QDialog::Rejected); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // The row is -1 when the table loses its current cell, as when it is emptied, and a row can
    // exist before its item is set; the name is left alone in both cases.
    connect(vaSpread1, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (row >= 0 && vaSpread1->item(row, 0))
            txtName->setText(vaSpread1->item(row, 0)->text());
    });
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0)
            cmdOk_Click();
    });
    connect(vaSpread1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { vaSpread1_HeaderClick(c); });
    connect(cmbSrv, &QComboBox::activated, this, [this](int) { cmbSrv_Click(); });

    auto* server = new QHBoxLayout;
    server->addWidget(Label2);
    server->addWidget(cmbSrv, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(server);
    layout->addWidget(Label1);
    layout->addWidget(vaSpread1, 1);
    layout->addWidget(txtName);
    layout->addLayout(buttons);
    resize(520, 480);
    // the list of the server shown, its messages kept quiet while loading
    if (Srv_ShareChk())
        FileList_Set();
}

Frm_DataConvIn::~Frm_DataConvIn() = default;

// Looks in the folder of kind 0 whatever kind_ is. A missing folder lists as empty, so it fails
// just like an empty one.
bool Frm_DataConvIn::Srv_ShareChk()
{
    const QString data = olderFolder(s_.shareRoot, version_, 0);
    return !QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
}

bool Frm_DataConvIn::cmbSrv_Click()
{
    // Emptied before the checks, so that after a refusal no row of the earlier list is left for
    // cmdOk_Click to accept.
    vaSpread1->setRowCount(0);
    txtName->clear();
    const QString server = cmbSrv->currentText().trimmed();
    if (server.isEmpty()) {
        platform::msgBox(QStringLiteral("サーバーが指定されていません。"), mb::Critical, QStringLiteral("確認"));
        return false;
    }
    // the older servers are those of this machine's share
    if (server.toLower() != kLocal) {
        platform::msgBox(QStringLiteral("指定した仕上サーバーは、接続できません。"), mb::Critical, QStringLiteral("確認"));
        return false;
    }
    if (!Srv_ShareChk()) {
        platform::msgBox(QStringLiteral("指定した仕上サーバーは、'TEV3SV'または'TEV3SVQZ'が共有されていないか、存在しません。"),
                         mb::Critical, QStringLiteral("確認"));
        return false;
    }
    FileList_Set();
    return true;
}

void Frm_DataConvIn::FileList_Set()
{
    vaSpread1->setRowCount(0);
    txtName->clear();
    QFileInfoList files = QDir(olderFolder(s_.shareRoot, version_, kind_))
                              .entryInfoList({olderPattern(version_, kind_)}, QDir::Files, QDir::NoSort);
    // Newest day first, the time of day ignored: files changed at 09:00 and 17:00 on one day stand
    // in name order, matching the date column, which shows no time.
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDate da = a.lastModified().date(), db = b.lastModified().date();
        return da != db ? da > db : a.fileName() < b.fileName();
    });
    for (const QFileInfo& f : files) {
        const int row = vaSpread1->rowCount();
        vaSpread1->insertRow(row);
        // Drops the four characters of ".mdf" in either case, so "A.MDF" shows as "A"; cmdOk_Click
        // compares names cut the same way.
        vaSpread1->setItem(row, 0, new QTableWidgetItem(f.fileName().chopped(4)));
        vaSpread1->setItem(row, 1, new QTableWidgetItem(f.lastModified().toString(QStringLiteral("yyyy/MM/dd"))));
    }
    // Making the first row current also fills txtName, through the handler connected in the
    // constructor.
    if (vaSpread1->rowCount() > 0)
        vaSpread1->setCurrentCell(0, 0);
}

void Frm_DataConvIn::vaSpread1_HeaderClick(int column)
{
    // Also guards the two-element nextDescending_ and the use of row 0 below.
    if (column < 0 || column > 1 || vaSpread1->rowCount() == 0)
        return;
    // by the characters, as the list is filled, whatever the locale
    std::vector<std::pair<QString, QString>> rows;
    for (int r = 0; r < vaSpread1->rowCount(); ++r)
        rows.emplace_back(vaSpread1->item(r, 0)->text(), vaSpread1->item(r, 1)->text());
    // The list starts newest first, so the first click on the date column gives oldest first and
    // the second newest first again. The name column starts descending.
    const bool descending = nextDescending_[column];
    // The yyyy/MM/dd texts sort by character in date order. Being stable, the sort keeps rows of
    // equal text in their previous order in both directions.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        const QString& x = column == 0 ? a.first : a.second;
        const QString& y = column == 0 ? b.first : b.second;
        return descending ? y < x : x < y;
    });
    nextDescending_[column] = !descending;
    for (int r = 0; r < int(rows.size()); ++r) {
        vaSpread1->item(r, 0)->setText(rows[size_t(r)].first);
        vaSpread1->item(r, 1)->setText(rows[size_t(r)].second);
    }
    vaSpread1->setCurrentCell(0, 0);
    // Set by hand because currentCellChanged stays silent when row 0 was already current, though
    // its text has just changed.
    txtName->setText(vaSpread1->item(0, 0)->text());
}

void Frm_DataConvIn::cmdOk_Click()
{
    const QString name = txtName->text().trimmed();
    if (name.isEmpty() || vaSpread1->rowCount() == 0)
        return;
    // The list shows names without their extension, which a share may hold
    // in either case: the chosen name's own file is taken.
    const QString folder = olderFolder(s_.shareRoot, version_, kind_);
    // Tried first with a lower-case extension. Where the file system tells case apart, "A.MDF" is
    // missed here and found by the loop below, since QDir name filters ignore case by default.
    QString file = folder + u'/' + name + QStringLiteral(".mdf");
    if (!QFileInfo(file).isFile()) {
        for (const QFileInfo& f : QDir(folder).entryInfoList({olderPattern(version_, kind_)}, QDir::Files, QDir::NoSort))
            if (f.fileName().chopped(4) == name) {
                file = f.filePath();
                break;
            }
    }
    result_.name = name;
    result_.dataFile = file;
    // A row names a file of the share, so no save's source may travel with the result.
    result_.fdd.reset();
    closeByButton(QDialog::Accepted);
}

void Frm_DataConvIn::Command1_Click()
{
    const QString ext = firstVolumeExtension(kind_);
    // Indexed by kind_, which must lie within 0 to 6. Entry 0 is only a filler, as kind 0 builds
    // its title without the table.
    static const char* const masters[] = {"", "名称ﾏｽﾀｰ変換", "単位ﾏｽﾀｰ変換", "用途ﾏｽﾀｰ変換", "構造ﾏｽﾀｰ変換", "仕上ﾘｽﾄﾌｧｲﾙ変換", "科目設定ﾏｽﾀｰ変換"};
    const QString v = version_ == 40 ? QStringLiteral("VXM") : QStringLiteral("Ver.") + versionText(version_);
    platform::FileDialogRequest req;
    req.title = kind_ == 0 ? (version_ == 40 ? QStringLiteral("VXMﾃﾞｰﾀ変換 ﾌｧｲﾙ選択") : v + QStringLiteral("ﾃﾞｰﾀ変換 ﾌｧｲﾙ選択"))
                           : QStringLiteral("Ver.") + versionText(version_) + QString::fromUtf8(masters[kind_]) + QStringLiteral(" ﾌｧｲﾙ選択");
    req.filter = v + QStringLiteral(" FDD保存形式のﾌｧｲﾙ(*.") + ext + QStringLiteral(")|*.") + ext;
    req.folder = platform::paths::dataRoot();
    // A missing file or a wrong extension brings its message and then the file dialog again;
    // cancelling leaves this dialog open with result_ untouched.
    for (;;) {
        const std::optional<QString> file = platform::Messages::current().fileDialog(req);
        if (!file || file->isEmpty())
            return;
        if (!QFileInfo(*file).isFile()) {
            platform::msgBox(QStringLiteral("選択されたファイルは存在しません。フォルダを確認して下さい。"));
            continue;
        }
        // The suffix is raised to upper case before the comparison, so ext has to be in upper case
        // for a file to pass.
        if (QFileInfo(*file).suffix().toUpper() != ext) {
            platform::msgBox(QStringLiteral("拡張子が<.") + ext + QStringLiteral(">のファイルを選択してください。"));
            continue;
        }
        FddSource::Taken taken = FddSource::Take(*file, version_, kind_, platform::paths::dataRoot() + QStringLiteral("/TEV8/QZ/TEMP"));
        if (!taken.source)
            return; // refused with its message; the dialog stays
        // The name and path are read through the source before it is moved into result_, after
        // which taken.source can no longer be used.
        result_.name = taken.source->database();
        result_.dataFile = taken.source->dataFile();
        result_.fdd = std::move(taken.source);
        closeByButton(QDialog::Accepted);
        return;
    }
}

// An output returns an empty choice without building the dialog. For an input the caller waits
// until the dialog closes.
SourceChoice Frm_DataConvIn::Display(app::AppState& s, Direction direction, int versionCode, int kind, QWidget* parent)
{
    if (direction != Direction::Input)
        return {};
    Frm_DataConvIn d(s, versionCode, kind, parent);
    // Both tests are needed: the cancel button also closes by button, but with Rejected.
    if (d.showModal() != dialogs::CloseReason::Button || d.result() != QDialog::Accepted)
        return {};
    return d.takeResult();
}

} // namespace modVer3Conv::ui
