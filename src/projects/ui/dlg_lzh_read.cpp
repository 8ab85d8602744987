#include "projects/ui/dlg_lzh_read.h"

#include "app/locks.h"
#include "platform/messages.h"
#include "projects/compressed_read.h"
#include "projects/lha_service.h"
#include "projects/ui/archive_grid.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mb = platform::mb;

dlgLzhRead::dlgLzhRead(archives::ArchiveHost& host, QWidget* parent) : dialogs::ModelessDialog(parent), host_(host)
{
    setWindowTitle(QStringLiteral("圧縮読込"));
    auto* v = new QVBoxLayout(this);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("読込先ドライブ名"), this));
    folder_ = new QLineEdit(this);
    browse_ = new QPushButton(QStringLiteral("参照"), this);
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(browse_);
    v->addLayout(folderRow);
    grid_ = archives::ui::makeFileGrid(this, {QString(), QStringLiteral("物件名称"), QStringLiteral("更新日付")});
    grid_->setColumnWidth(0, 32);
    v->addWidget(grid_, 1);
    v->addWidget(new QLabel(QStringLiteral("選択したファイルを読込ます。よろしいですか？"), this));
    all_ = new QPushButton(QStringLiteral("全選択"), this);
    none_ = new QPushButton(QStringLiteral("全解除"), this);
    read_ = new QPushButton(QStringLiteral("読込"), this);
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    archives::ui::addButtonRow(v, {all_, none_}, {read_, cancel_});
    connect(folder_, &QLineEdit::textChanged, this, [this] { Lzh_Read_Proc(); });
    connect(browse_, &QPushButton::clicked, this, &dlgLzhRead::browseClicked);
    connect(all_, &QPushButton::clicked, this, [this] { markAll(true); });
    connect(none_, &QPushButton::clicked, this, [this] { markAll(false); });
    connect(read_, &QPushButton::clicked, this, &dlgLzhRead::readClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::close);
    // A click on the mark cell of a listed archive ticks or clears it.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != 0 || !grid_->item(row, 1))
            return;
        auto* mark = grid_->item(row, 0);
        mark->setCheckState(mark->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

dlgLzhRead::~dlgLzhRead() = default;

dlgLzhRead* dlgLzhRead::open(archives::ArchiveHost& host, QWidget* manager)
{
    auto* w = new dlgLzhRead(host, manager);
    w->setAttribute(Qt::WA_DeleteOnClose);
    archives::ui::disableWhileOpen(manager, w);
    w->Display(QStringLiteral("物件圧縮ﾌｧｲﾙ読込"), ListKind::Projects);
    return w;
}

int dlgLzhRead::Display(const QString& caption, ListKind kind)
{
    caption_ = caption;
    kind_ = kind;
    show();
    return 0;
}

void dlgLzhRead::Lzh_Read_Proc()
{
    const QString folder = folder_->text();
    if (folder.isEmpty()) {
        grid_->setRowCount(0);
        return;
    }
    const QString ending = kind_ == ListKind::Projects ? QStringLiteral("001") : QStringLiteral("101");
    archives::ui::fillFileGrid(grid_, 1, archives::listFiles(Module1::withSeparator(folder), [&](const QString& name) {
                                   return name.startsWith(archives::kDbPrefix) && name.right(3) == ending;
                               }));
    // The mark shows as a check box; the cell's click handler flips it, so
    // that a click anywhere in the cell counts, the box itself included.
    for (int r = 0; r < grid_->rowCount(); ++r) {
        auto* mark = new QTableWidgetItem;
        mark->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        mark->setCheckState(Qt::Unchecked);
        grid_->setItem(r, 0, mark);
    }
    if (grid_->rowCount() > 0)
        grid_->setCurrentCell(0, 0);
}

void dlgLzhRead::browseClicked()
{
    QString path = platform::Messages::current().folderDialog(QStringLiteral("ﾌｫﾙﾀﾞを選択してください")).value_or(QString());
    path = path.trimmed();
    folder_->setText(path.isEmpty() ? path : Module1::withSeparator(path));
}

void dlgLzhRead::markAll(bool on)
{
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (grid_->item(r, 1) && !grid_->item(r, 1)->text().isEmpty())
            grid_->item(r, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void dlgLzhRead::readClicked()
{
    if (folder_->text().isEmpty()) {
        Module1::box(QStringLiteral("読込先を選択してください。"), mb::Critical);
        return;
    }
    const QString folder = Module1::withSeparator(folder_->text());
    QStringList marked;
    for (int r = 0; r < grid_->rowCount(); ++r) {
        const auto* name = grid_->item(r, 1);
        if (name && !name->text().isEmpty() && grid_->item(r, 0)->checkState() == Qt::Checked)
            marked << name->text();
    }
    if (marked.isEmpty()) {
        // Nothing to read: say so and leave the window open for a choice.
        Module1::box(QStringLiteral("ファイルを選択して下さい."), mb::Exclamation);
        return;
    }
    archives::Outcome last = archives::Outcome::Saved;
    for (const QString& name : std::as_const(marked)) {
        if (!name.endsWith(QLatin1String(".001"))) {
            Module1::box(QStringLiteral("拡張子が<.001>または<.101>のファイルを選択してください"), mb::Critical);
            continue;
        }
        // The run stops at the first archive that is not read.
        last = archives::readProject(host_, folder + name);
        if (last != archives::Outcome::Saved)
            break;
    }
    // A failed read ends with its own messages: the end message would say
    // the reading went well.
    if (last != archives::Outcome::Failed)
        Module1::box(QStringLiteral("圧縮ファイル読み込みが終了しました。"), mb::Information);
    close();
}

void dlgLzhRead::windowClosed()
{
    auto& s = host_.state();
    mdlChgSQL::HaitaUseDelAll(s);
    host_.refreshList();
    emit closed();
}
