#include "projects/ui/frm_fdd_read.h"

#include "app/locks.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/compressed_read.h"
#include "projects/lha_service.h"
#include "projects/ui/archive_grid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

namespace mb = platform::mb;

struct ReadKind {
    const char* kind;
    const char* caption;
    const char* word;
    QStringList endings; // the last three characters of a first piece
    const char* filter;
    const char* badExtension;
};

const ReadKind& readKind(const QString& kind)
{
    static const ReadKind kinds[] = {
        {"1", "ﾏｽﾀｰ圧縮ﾌｧｲﾙ読込", "ﾏｽﾀｰ", {QStringLiteral("101"), QStringLiteral("201"), QStringLiteral("301")},
         " 圧縮保存形式のﾌｧｲﾙ(*.101,*.201,*.301)|*.101;*.201;*.301",
         "拡張子が<.101>または<.201>または<.301>のファイルを選択してください。"},
        {"2", "図面圧縮ﾌｧｲﾙ読込", "図面ﾃﾞｰﾀ", {QStringLiteral("D01")}, " 圧縮保存形式のﾌｧｲﾙ(*.D01)|*.D01",
         "拡張子が<.D01>のファイルを選択してください。"},
        {"3", "ｼｮｯﾄ図面圧縮ﾌｧｲﾙ読込", "ｼｮｯﾄ図面ﾃﾞｰﾀ", {QStringLiteral("S01")}, " 圧縮保存形式のﾌｧｲﾙ(*.S01)|*.S01",
         "拡張子が<.S01>のファイルを選択してください。"},
    };
    for (const auto& k : kinds)
        if (kind == QLatin1String(k.kind))
            return k;
    return kinds[0];
}

} // namespace

Frm_FDD_Read::Frm_FDD_Read(archives::ArchiveHost& host, QWidget* parent) : dialogs::ModelessDialog(parent), host_(host)
{
    setWindowTitle(QStringLiteral("物件圧縮ﾌｧｲﾙ読込"));
    auto* v = new QVBoxLayout(this);
    auto* driveRow = new QHBoxLayout;
    driveRow->addWidget(new QLabel(QStringLiteral("読込先ドライブ名"), this));
    drives_ = new QComboBox(this);
    driveRow->addWidget(drives_, 1);
    v->addLayout(driveRow);
    grid_ = archives::ui::makeFileGrid(this, {QStringLiteral("物件名称"), QStringLiteral("更新日付")});
    v->addWidget(grid_, 1);
    v->addWidget(new QLabel(QStringLiteral("圧縮ﾌｧｲﾙを読込ます。よろしいですか"), this));
    choose_ = new QPushButton(QStringLiteral("読込先ﾌｫﾙﾀﾞの選択"), this);
    read_ = new QPushButton(QStringLiteral("読込"), this);
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    archives::ui::addButtonRow(v, {choose_}, {read_, cancel_});
    connect(read_, &QPushButton::clicked, this, &Frm_FDD_Read::readClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::close);
    connect(choose_, &QPushButton::clicked, this, &Frm_FDD_Read::chooseClicked);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0)
            readClicked();
    });
    connect(drives_, &QComboBox::currentIndexChanged, this, [this] { FDD_Read_Proc(); });
    resize(401, 351); // 6,015 × 5,265 twips
}

Frm_FDD_Read::~Frm_FDD_Read() = default;

Frm_FDD_Read* Frm_FDD_Read::open(archives::ArchiveHost& host, const QString& kind, QWidget* manager)
{
    auto* w = new Frm_FDD_Read(host, manager);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->start(kind, QString::fromUtf8(readKind(kind).caption));
    if (w->startFlag() != QLatin1String("1")) {
        delete w;
        return nullptr;
    }
    archives::ui::disableWhileOpen(manager, w);
    w->show();
    return w;
}

void Frm_FDD_Read::start(const QString& kind, const QString& caption)
{
    kind_ = kind;
    setWindowTitle(caption);
    flag_ = QStringLiteral("1");
    chosen_.clear();
    const QSignalBlocker block(drives_);
    drives_->clear();
    int removable = -1;
    for (const auto& d : archives::drives()) {
        drives_->addItem(d.root, d.root);
        if (d.removable && removable < 0)
            removable = drives_->count() - 1;
    }
    if (removable < 0)
        return;
    drives_->setCurrentIndex(removable);
    if (!QDir(drives_->currentData().toString()).isReadable()) {
        Module1::box(QStringLiteral("ドライブの準備ができていないか、ディスクがフォーマットされていません。\r\n"
                                    "ドライブにディスクをセットして実行し直すか、又はディスクをフォーマットしてからやり直してください。"),
                     mb::Critical, archives::kTitleConfirm);
        flag_ = QStringLiteral("2");
        return;
    }
    FDD_Read_Proc();
}

void Frm_FDD_Read::FDD_Read_Proc()
{
    const QStringList endings = readKind(kind_).endings;
    archives::ui::fillFileGrid(grid_, 0,
                               archives::listFiles(drives_->currentData().toString(), [&](const QString& name) {
                                   return endings.contains(name.right(3));
                               }));
}

void Frm_FDD_Read::readClicked()
{
    QString path = chosen_;
    if (path.isEmpty()) {
        const auto* item = grid_->currentRow() >= 0 ? grid_->item(grid_->currentRow(), 0) : nullptr;
        if (!item) {
            Module1::box(QStringLiteral("ファイルを選択して下さい."), mb::Exclamation);
            return;
        }
        if (item->text().isEmpty()) {
            Module1::box(QStringLiteral("ﾌｧｲﾙが見つかりませんでした"), mb::OKOnly);
            return;
        }
        path = drives_->currentData().toString() + item->text();
    }
    readFile(path);
}

void Frm_FDD_Read::readFile(const QString& path)
{
    const archives::ReadResult r = archives::readArchive(host_, path);
    if (r.closeWindow)
        close();
}

void Frm_FDD_Read::chooseClicked()
{
    const ReadKind& k = readKind(kind_);
    platform::FileDialogRequest req;
    req.title = QString::fromUtf8(k.word) + QStringLiteral("圧縮読込 ﾌｧｲﾙ選択");
    req.folder = platform::paths::dataRoot(); // the program's own drive
    req.filter = QString::fromUtf8(k.filter);
    for (;;) {
        const auto path = platform::Messages::current().fileDialog(req);
        if (!path || path->isEmpty())
            return;
        if (!QFileInfo(*path).isFile()) {
            Module1::box(QStringLiteral("選択されたファイルは存在しません。フォルダを確認して下さい。"), mb::OKOnly);
            continue;
        }
        const QString ending = path->right(4).toUpper();
        if (ending.size() < 4 || ending[0] != QLatin1Char('.') || !k.endings.contains(ending.mid(1))) {
            Module1::box(QString::fromUtf8(k.badExtension), mb::OKOnly);
            continue;
        }
        chosen_ = *path;
        break;
    }
    readFile(chosen_);
    chosen_.clear();
}

void Frm_FDD_Read::windowClosed()
{
    const auto* item = grid_->currentRow() >= 0 ? grid_->item(grid_->currentRow(), 0) : nullptr;
    if (item && !item->text().isEmpty())
        mdlChgSQL::HaitaUnlock(host_.state(), app::LockKind::FddYomikomi, item->text().left(qMax(0, item->text().size() - 4)));
    emit closed();
}
