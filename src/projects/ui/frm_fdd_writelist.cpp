#include "projects/ui/frm_fdd_writelist.h"

#include "app/locks.h"
#include "app/serverconn.h"
#include "platform/messages.h"
#include "projects/compressed_read.h"
#include "projects/compressed_save.h"
#include "projects/lha_service.h"
#include "projects/project_files.h"
#include "projects/ui/archive_grid.h"
#include "projects/ui/compress_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

namespace mb = platform::mb;

constexpr app::LockKind kLockSave = app::LockKind::FddHozon;
const QString kDriveNotReady = QStringLiteral("ドライブの準備ができていないか、ディスクがフォーマットされていません。\r\n"
                                              "ドライブにディスクをセットして実行し直すか、又はディスクをフォーマットしてからやり直してください。");

} // namespace

Frm_FDD_WriteList::Frm_FDD_WriteList(archives::ArchiveHost& host, QWidget* parent) : dialogs::ModelessDialog(parent), host_(host)
{
    setWindowTitle(QStringLiteral("名称ﾏｽﾀｰ圧縮保存"));
    auto* v = new QVBoxLayout(this);
    grid_ = archives::ui::makeFileGrid(this, {QStringLiteral("ﾏｽﾀｰ名称"), QStringLiteral("更新日付")});
    v->addWidget(grid_, 1);
    v->addWidget(new QLabel(QStringLiteral("ﾌｧｲﾙを圧縮し保存します。よろしいですか"), this));
    save_ = new QPushButton(QStringLiteral("保存"), this);
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    archives::ui::addButtonRow(v, {}, {save_, cancel_});
    connect(save_, &QPushButton::clicked, this, &Frm_FDD_WriteList::saveClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::close);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { rowDoubleClicked(row); });
    resize(401, 321); // 6,015 × 4,815 twips
}

Frm_FDD_WriteList::~Frm_FDD_WriteList() = default;

Frm_FDD_WriteList* Frm_FDD_WriteList::open(archives::ArchiveHost& host, const QString& kind, QWidget* manager)
{
    auto* w = new Frm_FDD_WriteList(host, manager);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->load(kind, kind == archives::kKindFinishList ? QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ圧縮保存") : QStringLiteral("名称ﾏｽﾀｰ圧縮保存"));
    if (w->executionFlag() != QLatin1String("1")) {
        delete w;
        return nullptr;
    }
    archives::ui::disableWhileOpen(manager, w);
    w->show();
    return w;
}

void Frm_FDD_WriteList::load(const QString& kind, const QString& caption)
{
    kind_ = kind;
    setWindowTitle(caption);
    flag_ = QStringLiteral("1");
    removable_.clear();
    for (const auto& d : archives::drives())
        if (d.removable) {
            removable_ = d.root;
            break;
        }
    Mst_Read_Proc();
}

void Frm_FDD_WriteList::Mst_Read_Proc()
{
    const QString folder = projects::kindFolder(host_.state(), kind_);
    auto files = archives::listFiles(folder, [](const QString& name) {
        return name.startsWith(archives::kDbPrefix) && name.endsWith(QLatin1String(".MDF"), Qt::CaseInsensitive)
            && name.size() > archives::kDbPrefix.size() + 4;
    });
    for (auto& f : files)
        f.name = f.name.mid(archives::kDbPrefix.size()).chopped(4);
    archives::ui::fillFileGrid(grid_, 0, files);
}

QString Frm_FDD_WriteList::currentMaster() const
{
    const auto* item = grid_->currentRow() >= 0 ? grid_->item(grid_->currentRow(), 0) : nullptr;
    return item ? item->text() : QString();
}

void Frm_FDD_WriteList::saveClicked()
{
    const auto choice = archives::askSaveChoice(kind_, currentMaster());
    if (!choice)
        return;
    run(choice->base, choice->destFolder);
}

void Frm_FDD_WriteList::rowDoubleClicked(int row)
{
    if (row < 0 || !grid_->item(row, 0))
        return;
    grid_->setCurrentCell(row, 0);
    // Without a removable drive there is nowhere to write: refused before anything is locked.
    if (removable_.isEmpty()) {
        Module1::box(kDriveNotReady, mb::Critical, archives::kTitleConfirm);
        return;
    }
    run(archives::kDbPrefix + currentMaster(), removable_);
}

void Frm_FDD_WriteList::run(const QString& base, const QString& destFolder)
{
    const QString master = currentMaster();
    if (master.isEmpty())
        return;
    auto& s = host_.state();
    const QString db = archives::kDbPrefix + master;
    cancel_->setEnabled(false);
    if (mdlChgSQL::HaitaLock(s, kLockSave, db) == app::LockResult::Busy) {
        Module1::box(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, archives::kTitleConfirm);
        cancel_->setEnabled(true);
        return;
    }
    archives::DatabaseSave save;
    save.kind = kind_;
    save.dataFile = mdlChgSQL::dataFileIn(projects::kindFolder(s, kind_), db);
    save.base = base;
    save.destFolder = destFolder;
    save.objectName = db;
    save.flavor = archives::Flavor::List;
    archives::saveDatabase(host_, save);
    cancel_->setEnabled(true);
    close();
}

void Frm_FDD_WriteList::windowClosed()
{
    const QString master = currentMaster();
    if (!master.isEmpty())
        mdlChgSQL::HaitaUnlock(host_.state(), kLockSave, archives::kDbPrefix + master);
}
