/*
 * Leads from a list of project files to an import into the open project, through two dialogs.
 * frmKD fills its table from the share root, copies the name of the current row to the edit field
 * and, on OK, checks that the file exists before it runs Frm_TateguGot modally. Frm_TateguGot
 * opens the named database, runs the import and marks the project as edited if something came in.
 */
#include "fittings/ui/frm_kd.h"

#include "app/editflags.h"
#include "app/locks.h"
#include "app/open_project.h"
#include "fittings/store/kind.h"
#include "fittings/ui/dialog_buttons.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fittings::ui {

namespace mb = platform::mb;

// Takes no lock itself; release() gives back one that has to be held already.
frmKD::frmKD(app::OpenProject& project, QWidget* parent) : QDialog(parent), project_(project)
{
    setObjectName(QStringLiteral("frmKD"));
    setWindowTitle(QStringLiteral("KD建具取込"));
    auto* top = new QVBoxLayout(this);
    txtName = new QLineEdit(this);
    top->addWidget(txtName);
    const std::vector<imports::KdProjectFile> files = imports::KdProjectFiles(project_.state().shareRoot);
    // With 3 files the table still has 100 rows, 97 of them without items; with 250 files it has
    // 250.
    vaSpread1 = new QTableWidget(std::max(100, int(files.size())), 2, this);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("日付")});
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    vaSpread1->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < int(files.size()); ++r) {
        vaSpread1->setItem(r, 0, new QTableWidgetItem(files[size_t(r)].name));
        // Zero-padded with the year first, so the header sort, which compares text, also gives the
        // order of the dates.
        vaSpread1->setItem(r, 1, new QTableWidgetItem(files[size_t(r)].date.toString(QStringLiteral("yyyy/MM/dd"))));
    }
    top->addWidget(vaSpread1, 1);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    addButtonRow(*top, {cmdOk, cmdCancel});
    connect(cmdOk, &QPushButton::clicked, this, &frmKD::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A row without items clears the name. ok() reads only the edit field, so a typed name works
    // as well as a chosen row.
    connect(vaSpread1, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        const QTableWidgetItem* it = row >= 0 ? vaSpread1->item(row, 0) : nullptr;
        txtName->setText(it ? it->text() : QString());
    });
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { ok(); });
    connect(vaSpread1->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmKD::headerClicked);
    // Done after the connect above, so that the first row's name reaches the edit field.
    if (!files.empty())
        vaSpread1->setCurrentCell(0, 0);
    resize(420, 420);
}

frmKD::~frmKD() { release(); }

void frmKD::headerClicked(int column)
{
    // Name first descending, date first ascending; each click turns it.
    bool& flag = column == 0 ? nameDescending_ : dateAscending_;
    // Both flags start false: the first click on the name sorts descending and the second
    // ascending, while the first click on the date sorts ascending and the second descending.
    const bool descending = column == 0 ? !flag : flag;
    flag = !flag;
    vaSpread1->sortItems(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void frmKD::ok()
{
    const QString name = txtName->text().trimmed();
    if (name.isEmpty())
        return;
    const QString folder = imports::KdDataFolder(project_.state().shareRoot);
    // The name carries no extension: "PLAN" is looked for as PLAN.MDF and PLAN.mdf, which are
    // different files where the file system minds case.
    if (!QFileInfo::exists(folder + u'/' + name + QStringLiteral(".MDF")) &&
        !QFileInfo::exists(folder + u'/' + name + QStringLiteral(".mdf"))) {
        platform::msgBox(QStringLiteral("ﾌｧｲﾙがありません"), mb::Exclamation, QStringLiteral("確認"));
        return;
    }
    Frm_TateguGot got(project_, name, this);
    // The result is not looked at: this dialog closes after a cancelled import too.
    got.exec();
    accept();
}

// Reached from done() and again from the destructor; the flag lets only the first call unlock.
void frmKD::release()
{
    if (released_)
        return;
    released_ = true;
    mdlChgSQL::HaitaUnlock91(project_.state(), project_.database());
}

// accept() and reject() both pass through here; the destructor covers a dialog destroyed without
// either.
void frmKD::done(int r)
{
    release();
    QDialog::done(r);
}

Frm_TateguGot::Frm_TateguGot(app::OpenProject& project, const QString& database, QWidget* parent)
    : QDialog(parent), project_(project)
{
    setObjectName(QStringLiteral("Frm_TateguGot"));
    setWindowTitle(QStringLiteral("建具取り込み"));
    auto* top = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("建具ﾃﾞｰﾀの取込みを行います"), this);
    Label2 = new QLabel(QStringLiteral("取 込 中"), this);
    Label2->hide();
    // Never shown: it only carries the database name to importOpenings().
    Text1 = new QLineEdit(database, this);
    Text1->hide();
    top->addWidget(Label1);
    top->addWidget(Label2);
    Command1 = new QPushButton(QStringLiteral("ＯＫ"), this);
    Command3 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    addButtonRow(*top, {Command1, Command3});
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (importOpenings())
            accept();
    });
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
}

// Without an open project or a way to open databases it returns false with no message, and the
// dialog stays open.
bool Frm_TateguGot::importOpenings()
{
    platform::db::Connection* c = project_.project();
    app::AppState& s = project_.state();
    if (!c || !s.openDatabase)
        return false;
    Label2->show();
    // Lets the label paint during the blocking import. User input is held back, so a second click
    // on ＯＫ cannot start another import from here.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    bool ok = false;
    try {
        // The structural project is only read.
        std::unique_ptr<platform::db::Connection> kd = s.openDatabase(Text1->text().trimmed());
        if (imports::Exec_TateguKaiko(*kd, *c, store::Kind::normal()) > 0)
            mdlChgSQL::SetInputEditChk(c, 1, 1); // the next calculation takes the new fittings
        // An import that brought in nothing also counts as success; it just leaves the edit flag
        // alone.
        ok = true;
    } catch (const imports::OpeningImportError& e) {
        platform::msgBox(e.step + QStringLiteral("\n") + e.description, mb::Critical, QStringLiteral("確認"));
    } catch (const platform::Error& e) {
        platform::msgBox(QStringLiteral("KD DB接続ｴﾗｰ\n") + e.description(), mb::Critical, QStringLiteral("確認"));
    }
    Label2->hide();
    return ok;
}

} // namespace fittings::ui
