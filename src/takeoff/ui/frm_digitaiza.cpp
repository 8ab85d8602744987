/*
 * Loads digitiser rows from a folder, lists their rooms in a grid and passes the ticked ones to
 * the import. The rows in rows_ stay as loaded, while rooms_ holds the room state behind the grid;
 * user edits live in the grid cells until rooms() merges them into a copy. Switching the
 * destination writes that copy back, adjusts it and refills the grid. Grid row r must stay
 * rooms_[r] throughout, since ticks, methods and locks are matched by index.
 */
#include "takeoff/ui/frm_digitaiza.h"

#include "platform/messages.h"
#include "takeoff/cadlink/cad_master.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace takeoff::ui {

namespace mb = platform::mb;
using Digitaiza::ListedRoom;

namespace {

// The order must match both the header labels in the constructor and the texts array in fill(),
// which are indexed by these values. kCols is the column count, so a new column goes before it and
// into both lists.
enum Col { cTick, cMethod, cNaigai, cClass, cKind, cCode, cFloor, cNo, cName, cPlace, cCount, kCols };

} // namespace

Frm_Digitaiza::Frm_Digitaiza(platform::db::Connection& project, const QString& drawingFolder, const QString& login,
                             D9_Cal::Resolver* resolver, QWidget* parent)
    : QDialog(parent), db_(project), login_(login), resolver_(resolver)
{
    setObjectName(QStringLiteral("Frm_Digitaiza"));
    setWindowTitle(QStringLiteral("ﾃﾞｼﾞﾀｲｻﾞ入力"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("ﾃﾞｼﾞﾀｲｻﾞから取り込む部屋と取込方法を選択して下さい．"), this);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);

    frame_ = new QWidget(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    auto* fl = new QHBoxLayout(frame_);
    fl->addWidget(new QLabel(QStringLiteral("取込先"), frame_));
    byFloor_ = new QRadioButton(QStringLiteral("階別"), frame_);
    byType_ = new QRadioButton(QStringLiteral("タイプ別"), frame_);
    byFloor_->setChecked(true);
    fl->addWidget(byFloor_);
    fl->addWidget(byType_);
    fl->addStretch();
    layout->addWidget(frame_);
    // The two radio buttons exclude each other, so listening to one is enough: each switch toggles
    // byType_ once, and optionChanged() runs once.
    connect(byType_, &QRadioButton::toggled, this, [this] { optionChanged(); });

    grid_ = new QTableWidget(0, kCols, this);
    grid_->setObjectName(QStringLiteral("D_SS"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("選択"), QStringLiteral("取込方法"), QStringLiteral("内外"), QStringLiteral("仕上区分"),
                                      QStringLiteral("種別"), QStringLiteral("仕上C"), QStringLiteral("階"), QStringLiteral("部屋No."),
                                      QStringLiteral("部屋名称"), QStringLiteral("場所名称"), QStringLiteral("個所")});
    grid_->setColumnHidden(cCode, true);
    grid_->verticalHeader()->setVisible(false);
    layout->addWidget(grid_, 1);
    // Only a tick can change whether there is something to import, so other columns are ignored.
    // Code that sets many ticks blocks this signal and updates the button itself.
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == cTick)
            updateOk();
    });

    busy_ = new QLabel(QStringLiteral("データ取込中"), this);
    busy_->setObjectName(QStringLiteral("Label2"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProBar"));
    busy_->hide();
    progress_->hide();
    layout->addWidget(busy_);
    layout->addWidget(progress_);

    auto* buttons = new QHBoxLayout;
    all_ = new QPushButton(QStringLiteral("全選択"), this);
    none_ = new QPushButton(QStringLiteral("全解除"), this);
    ok_ = new QPushButton(QStringLiteral("実行"), this);
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    all_->setObjectName(QStringLiteral("Com_All_S"));
    none_->setObjectName(QStringLiteral("Com_All_K"));
    ok_->setObjectName(QStringLiteral("Com_Ok"));
    cancel_->setObjectName(QStringLiteral("Com_Cancel"));
    for (QPushButton* b : {all_, none_})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {ok_, cancel_})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(all_, &QPushButton::clicked, this, [this] { Com_All_S_Click(); });
    connect(none_, &QPushButton::clicked, this, [this] { Com_All_K_Click(); });
    connect(ok_, &QPushButton::clicked, this, [this] { Com_Ok_Click(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Form_Load
    try {
        const std::optional<int> coexist = Digitaiza::TypeCoexist_Read(db_);
        // Without this setting nothing is loaded: typeCoexist_ stays 0, the destination frame is
        // hidden, the grid is empty and 実行 is disabled. The window still opens after the message.
        if (!coexist) {
            platform::msgBox(Digitaiza::typeCoexistMissingMessage(), mb::Exclamation);
        } else {
            typeCoexist_ = *coexist;
            rows_ = Digitaiza::DataFile_Load(drawingFolder);
            // The steps build on each other: the room list is made from the rows just read. If the
            // classes cannot be read, rooms_ stays empty, so nothing can be ticked even though
            // rows_ is filled.
            rooms_ = Digitaiza::roomList(rows_, Digitaiza::finishClasses(db_));
            types_ = Digitaiza::buildingTypes(db_);
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
    frame_->setVisible(typeCoexist_ != 0);
    fill();
    resize(900, 500);
}

void Frm_Digitaiza::fill()
{
    // Setting an item emits itemChanged, which would run updateOk() while later rows have no tick
    // item yet, and it would follow a null pointer. The block lasts to the end of the function, so
    // updateOk() is called directly once all rows are complete.
    const QSignalBlocker block(grid_);
    grid_->setRowCount(static_cast<int>(rooms_.size()));
    for (int r = 0; r < grid_->rowCount(); ++r) {
        const ListedRoom& room = rooms_[static_cast<size_t>(r)];
        auto* tick = new QTableWidgetItem;
        // A locked room gets neither the enabled nor the checkable flag, so the user cannot change
        // its tick.
        tick->setFlags(room.locked ? Qt::ItemIsSelectable : Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tick->setCheckState(room.ticked ? Qt::Checked : Qt::Unchecked);
        grid_->setItem(r, cTick, tick);
        // fill() runs again after a change of destination. The combo boxes of the first run are
        // reused and only their text is set, whereas the items are replaced, and the table deletes
        // the old ones.
        if (!grid_->cellWidget(r, cMethod)) {
            auto* combo = new QComboBox(grid_);
            combo->addItems({Digitaiza::kClearMethod, Digitaiza::kKeepMethod});
            grid_->setCellWidget(r, cMethod, combo);
        }
        static_cast<QComboBox*>(grid_->cellWidget(r, cMethod))->setCurrentText(room.method);
        // Indexed by Col. The first two entries are blank placeholders, because those columns hold
        // the tick and the combo box; the loop below therefore starts at cNaigai, which is 2.
        const QString texts[] = {{}, {}, room.naigai, room.className, QStringLiteral("H"), room.classCode, room.floor, room.roomNo,
                                 room.name, room.place, room.count};
        for (int c = cNaigai; c < kCols; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grid_->setItem(r, c, item);
        }
    }
    grid_->resizeColumnsToContents();
    updateOk();
}

std::vector<ListedRoom> Frm_Digitaiza::rooms() const
{
    // Starts from the stored rooms and overwrites just the two fields the user can edit, leaving
    // rooms_ itself unchanged.
    std::vector<ListedRoom> r = rooms_;
    for (int i = 0; i < grid_->rowCount() && i < static_cast<int>(r.size()); ++i) {
        r[static_cast<size_t>(i)].ticked = grid_->item(i, cTick)->checkState() == Qt::Checked;
        r[static_cast<size_t>(i)].method = static_cast<QComboBox*>(grid_->cellWidget(i, cMethod))->currentText();
    }
    return r;
}

void Frm_Digitaiza::updateOk()
{
    bool any = false;
    for (int r = 0; r < grid_->rowCount(); ++r)
        any = any || grid_->item(r, cTick)->checkState() == Qt::Checked;
    ok_->setEnabled(any);
}

void Frm_Digitaiza::optionChanged()
{
    // Uses the same test, typeCoexist_ equal to 1, as the type import flag in Com_Ok_Click(), so
    // the rooms listed and the import requested follow one rule.
    if (typeCoexist_ != 1)
        return;
    // The edits must be taken from the grid before the refill. If the user had cleared the tick of
    // row 3, fill() would otherwise start again from the older tick in rooms_.
    rooms_ = rooms();
    Digitaiza::applyDestination(rooms_, byType_->isChecked(), types_);
    fill();
}

void Frm_Digitaiza::Com_All_S_Click()
{
    // With signals blocked the button is updated once after the loop rather than once per row.
    // Locked rooms are explicitly left unticked, because setCheckState() works on them whatever
    // their flags.
    const QSignalBlocker block(grid_);
    for (int r = 0; r < grid_->rowCount(); ++r) {
        const bool locked = rooms_[static_cast<size_t>(r)].locked;
        grid_->item(r, cTick)->setCheckState(locked ? Qt::Unchecked : Qt::Checked);
    }
    updateOk();
}

void Frm_Digitaiza::Com_All_K_Click()
{
    const QSignalBlocker block(grid_);
    for (int r = 0; r < grid_->rowCount(); ++r)
        grid_->item(r, cTick)->setCheckState(Qt::Unchecked);
    ok_->setEnabled(false);
}

void Frm_Digitaiza::Com_Ok_Click()
{
    if (rows_.empty())
        return;
    // Any answer but Yes, here or at the duplicate question, returns before the database is
    // touched and leaves the window open with its ticks.
    if (platform::msgBox(QStringLiteral("指定した条件でデータを取込します。よろしいですか？"), mb::YesNo | mb::Question) != mb::Yes)
        return;
    Digitaiza::ImportRequest request;
    request.rows = rows_;
    request.rooms = rooms();
    request.typeImport = typeCoexist_ == 1 && byType_->isChecked();
    request.login = login_;
    request.resolver = resolver_;
    // Dup_Check() gives true when the rooms pass, so the second question appears only for
    // duplicates, and the user may still go on.
    if (!Digitaiza::Dup_Check(request.rooms)
        && platform::msgBox(QStringLiteral("取込データに区分,階,部屋Noが重複するデータが存在します。\r\n計算時にエラーになりますが実行しますか？"),
                            mb::YesNo | mb::Exclamation)
               != mb::Yes)
        return;
    busy_->show();
    // A range of 0 to 0 makes Qt show a busy bar without a percentage, as the import reports no
    // progress here.
    progress_->setRange(0, 0);
    progress_->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Digitaiza::ImportResult result = Digitaiza::Import_Main(db_, request);
    QApplication::restoreOverrideCursor();
    busy_->hide();
    progress_->hide();
    // On a refusal imported_ stays false and the dialog stays open, so the user can change the
    // ticks or methods and try again.
    if (!result.done) {
        platform::msgBox(result.refusal, mb::Critical);
        return;
    }
    // Set before accept() ends the dialog, so that a caller reading imported() after exec() sees
    // it.
    imported_ = true;
    platform::msgBox(QStringLiteral("データ取込終了"), mb::Information);
    accept();
}

} // namespace takeoff::ui
