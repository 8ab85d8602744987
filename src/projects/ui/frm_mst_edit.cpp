#include "projects/ui/frm_mst_edit.h"

#include "platform/grid/gridmodel.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "projects/trash.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using projects::MasterAction;
using projects::MasterKind;

namespace masterlist {

void fill(platform::GridModel& g, const std::vector<projects::MasterFile>& files)
{
    g.clearAll();
    g.setMaxRows(std::max<int>(1, int(files.size())));
    for (int i = 0; i < int(files.size()); ++i) {
        g.setText(1, i + 1, files[size_t(i)].name);
        g.setText(2, i + 1, files[size_t(i)].date.toString(QStringLiteral("yyyy/MM/dd")));
    }
    g.setActiveCell(1, 1);
}

std::unique_ptr<platform::GridModel> model(const QString& nameHeading)
{
    auto g = std::make_unique<platform::GridModel>(2, 1);
    g->setText(1, 0, nameHeading);
    g->setText(2, 0, QStringLiteral("日付"));
    g->setColWidth(1, 32.63);
    g->setColWidth(2, 10);
    g->setLocked(platform::CellRange::all(), true);
    g->setProtected(true);
    return g;
}

} // namespace masterlist

namespace {

void fill(platform::GridModel& g, const app::AppState& s, MasterKind kind)
{
    masterlist::fill(g, projects::Mst_Read_Proc(s, kind));
}

std::unique_ptr<platform::GridModel> listModel() { return masterlist::model(QStringLiteral("ﾌｧｲﾙ名")); }

} // namespace

frm_MstEdit::frm_MstEdit(app::AppState& s, MasterKind kind, MasterAction action, QWidget* parent)
    : ModalDialog(parent), s_(s), kind_(kind), action_(action), grid_(listModel())
{
    setObjectName(QStringLiteral("frm_MstEdit"));
    setWindowTitle(projects::MstEditCaption(kind, action));
    const bool del = action == MasterAction::Delete;
    Label1 = new QLabel(action == MasterAction::Copy     ? QStringLiteral("複写元ファイル名")
                        : action == MasterAction::Rename ? QStringLiteral("名称変更ファイル名")
                                                         : QStringLiteral("削除ファイル名"),
                        this);
    vaSpread1 = new platform::GridView(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setGridModel(grid_.get());
    Label2 = new QLabel(QStringLiteral("新ファイル名"), this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Label2->setVisible(!del);
    Text1->setVisible(!del);
    Command1 = new QPushButton(action == MasterAction::Copy     ? QStringLiteral("複写")
                               : action == MasterAction::Rename ? QStringLiteral("ＯＫ")
                                                                : QStringLiteral("削除"),
                               this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    for (QPushButton* b : {Command1, Command2})
        b->setAutoDefault(false);
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString kept = projects::MstNewNameFilter(t);
        if (kept != t) {
            const int pos = std::min<int>(Text1->cursorPosition(), int(kept.size()));
            Text1->setText(kept);
            Text1->setCursorPosition(pos);
        }
    });
    connect(Command1, &QPushButton::clicked, this, [this] { run(); });
    connect(Command2, &QPushButton::clicked, this, [this] { closeByButton(QDialog::Rejected); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(vaSpread1, 1);
    layout->addWidget(Label2);
    layout->addWidget(Text1);
    layout->addLayout(buttons);
    resize(420, 320);
    Mst_Read_Proc();
    (action == MasterAction::Copy ? Command1 : Command2)->setFocus();
}

frm_MstEdit::~frm_MstEdit() = default;

void frm_MstEdit::Mst_Read_Proc() { fill(*grid_, s_, kind_); }

QString frm_MstEdit::activeName() const { return grid_->text(1, grid_->activeRow()).trimmed(); }

void frm_MstEdit::run()
{
    const QString source = activeName();
    if (source.isEmpty())
        return;
    if (projects::MstEditRun(s_, kind_, action_, source, Text1->text()) != projects::MstEditOutcome::Stopped)
        closeByButton(QDialog::Accepted);
}

name_master_list::name_master_list(app::AppState& s, Mode mode, QWidget* parent)
    : ModalDialog(parent), s_(s), mode_(mode), grid_(listModel())
{
    setObjectName(QStringLiteral("name_master_list"));
    setWindowTitle(mode == Mode::Reference ? QStringLiteral("マスタ選択")
                   : mode == Mode::Restore ? QStringLiteral("復元物件選択")
                                           : QStringLiteral("マスター選択"));
    vaSpread1 = new platform::GridView(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setGridModel(grid_.get());
    Command1 = new QPushButton(QStringLiteral("選択"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    for (QPushButton* b : {Command1, Command2})
        b->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { choose(); });
    connect(Command2, &QPushButton::clicked, this, [this] {
        result_.clear();
        closeByButton(QDialog::Rejected);
    });
    connect(vaSpread1, &platform::GridView::cellDoubleClicked, this, [this](int, int row) {
        if (row > 0)
            choose();
    });
    // A click on a heading sorts by that column, then by the other one.
    connect(vaSpread1, &platform::GridView::cellClicked, this, [this](int col, int row) {
        const int last = grid_->lastDataRow();
        if (row == 0 && (col == 1 || col == 2) && last > 1)
            grid_->sortRows(1, last, {platform::SortKey{col, true}, platform::SortKey{3 - col, true}});
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vaSpread1, 1);
    layout->addLayout(buttons);
    if (mode == Mode::Restore) {
        grid_->setColWidth(1, 75);
        resize(11100 / 15, 7530 / 15);
        std::vector<projects::MasterFile> files;
        try {
            for (const auto& e : projects::TrashEntries(s_))
                files.push_back({e.name, e.date});
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), platform::mb::OKOnly);
        }
        masterlist::fill(*grid_, files);
        return;
    }
    resize(6015 / 15, 4350 / 15);
    fill(*grid_, s_, mode == Mode::List ? MasterKind::List : MasterKind::Mei);
}

name_master_list::~name_master_list() = default;

QString name_master_list::chosenDatabase() const
{
    return result_.isEmpty() ? QString() : result_.left(result_.size() - 4);
}

void name_master_list::choose()
{
    const QString name = grid_->text(1, grid_->activeRow()).trimmed();
    if (name.isEmpty())
        return;
    if (mode_ == Mode::Restore) {
        // The restore gives its own boxes; the window closes either way.
        result_.clear();
        restored_ = projects::RestoreFromTrash(s_, name);
        if (restored_)
            platform::msgBox(QStringLiteral("Q80_") + name + QStringLiteral("を元に戻しました。"), platform::mb::OKOnly,
                             QStringLiteral("確認"));
        closeByButton(restored_ ? QDialog::Accepted : QDialog::Rejected);
        return;
    }
    // The in-use mark of a reference master is the maintenance window's to take.
    result_ = QStringLiteral("Q80_") + name + QStringLiteral(".mdf");
    closeByButton(QDialog::Accepted);
}
