/*
 * Edits a working copy of one layout's screen settings, s_, and applies it when the settings
 * button is pressed. The constructor loads s_, builds the two tabs and ties the controls to it;
 * showSettings and paintSwatches carry s_ back to the widgets. While showSettings writes, filling_
 * stops the lists' change signals from being taken as input. SSCmd_OK_Click writes the settings
 * first and changes the live grid after that, so a cancelled dialog or a failed write leaves the
 * grid alone.
 */
#include "fittings/ui/data_c1s2_sub.h"

#include "common/grid_undo.h"
#include "common/ui/window_helpers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace fittings::ui {

namespace st = fittings::store;
using editor::Layout;

namespace {

QPushButton* settingsButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

// A zoom rate of 0 or below is replaced by 1.0, since SSCmd_OK_Click multiplies the column widths
// by it.
Data_C1S2_Sub::Data_C1S2_Sub(editor::Editor& editor, Layout layout, double zoomRate, QWidget* parent)
    : QDialog(parent), editor_(editor), s_(editor::Load_ScreenSettings(editor.kind(), layout)),
      zoomRate_(zoomRate > 0 ? zoomRate : 1.0)
{
    const bool normal = layout == Layout::Normal;
    setObjectName(editor.kind().type ? QStringLiteral("Data_C1S2_SubType") : QStringLiteral("Data_C1S2_Sub"));
    setWindowTitle(normal ? QStringLiteral("建具廻り　画面設定") : QStringLiteral("建具一括　画面設定"));
    auto* top = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    top->addWidget(tabs);

    // 表示項目
    auto* items = new QWidget(tabs);
    auto* itemsLayout = new QHBoxLayout(items);
    auto* frame = new QGroupBox(normal ? QStringLiteral("建具廻り　表示項目") : QStringLiteral("建具一括　表示項目"), items);
    frame->setObjectName(QStringLiteral("FrameVisible"));
    auto* lists = new QHBoxLayout(frame);
    ListVisible = new QListWidget(frame);
    ListVisible->setObjectName(QStringLiteral("ListVisible"));
    ListWidth = new QListWidget(frame);
    ListWidth->setObjectName(QStringLiteral("ListWidth"));
    lists->addWidget(ListVisible, 3);
    lists->addWidget(ListWidth, 1);
    itemsLayout->addWidget(frame);
    auto* side = new QVBoxLayout;
    // The preset changes s_ alone and the lists are then drawn from it. The numbers are tied to
    // the buttons below: 1 all on, 2 all off, 3 names, 4 codes.
    const auto preset = [this](int p) {
        editor::ShowPreset(s_, p);
        showSettings();
        if (ListVisible->count() > 0)
            ListVisible->setCurrentRow(0);
    };
    QPushButton* allOn = settingsButton(items, "SSCmd_All_on", QStringLiteral("全選択"));
    QPushButton* allOff = settingsButton(items, "SSCmd_All_off", QStringLiteral("全解除"));
    connect(allOn, &QPushButton::clicked, this, [preset] { preset(1); });
    connect(allOff, &QPushButton::clicked, this, [preset] { preset(2); });
    side->addWidget(allOn);
    side->addWidget(allOff);
    auto* modes = new QGroupBox(QStringLiteral("既定表示モード"), items);
    auto* modesLayout = new QVBoxLayout(modes);
    QPushButton* mei = settingsButton(modes, "SSCmd_Mei", QStringLiteral("名称表示"));
    QPushButton* cod = settingsButton(modes, "SSCmd_Cod", QStringLiteral("コード表示"));
    connect(mei, &QPushButton::clicked, this, [preset] { preset(3); });
    connect(cod, &QPushButton::clicked, this, [preset] { preset(4); });
    modesLayout->addWidget(mei);
    modesLayout->addWidget(cod);
    side->addWidget(modes);
    side->addStretch();
    itemsLayout->addLayout(side);
    tabs->addTab(items, QStringLiteral("表示項目"));

    // 色
    auto* colours = new QWidget(tabs);
    auto* coloursLayout = new QVBoxLayout(colours);
    auto* cells = new QGroupBox(QStringLiteral("セルカラー設定"), colours);
    auto* cellsLayout = new QGridLayout(cells);
    // The order of the labels is the index into s_.cellColours, StdCellColour and
    // SSCmd_Color_Cell, so a label cannot be moved by itself. The object names count from 1: index
    // 0 is SSCmd_Color_Cell_1.
    const char16_t* cellLabels[] = {u"材料名称・規格名称", u"単位", u"入力可能セル", u"入力不可能セル"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf16(cellLabels[i]), cells);
        b->setObjectName(QStringLiteral("SSCmd_Color_Cell_%1").arg(i + 1));
        connect(b, &QPushButton::clicked, this, [this, i, b] { chooseColour(&s_.cellColours[size_t(i)], b); });
        SSCmd_Color_Cell[size_t(i)] = b;
        cellsLayout->addWidget(b, i, 0);
    }
    QPushButton* cellsStd = settingsButton(cells, "SSCommand5", QStringLiteral("初期設定"));
    // Puts the standard colours into s_ and repaints; like a chosen colour, they are not stored
    // until the settings button is pressed.
    connect(cellsStd, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < 4; ++i)
            s_.cellColours[size_t(i)] = editor::StdCellColour(i);
        paintSwatches();
    });
    cellsLayout->addWidget(cellsStd, 4, 0);
    coloursLayout->addWidget(cells);
    auto* buttons = new QGroupBox(QStringLiteral("ボタンカラー設定"), colours);
    auto* buttonsLayout = new QGridLayout(buttons);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QStringLiteral("ボタン%1").arg(i + 1), buttons);
        b->setObjectName(QStringLiteral("SSCmd_Color_Button_%1").arg(i + 1));
        connect(b, &QPushButton::clicked, this, [this, i, b] { chooseColour(&s_.buttonColours[size_t(i)], b); });
        SSCmd_Color_Button[size_t(i)] = b;
        buttonsLayout->addWidget(b, i, 0);
    }
    QPushButton* buttonsStd = settingsButton(buttons, "SSCommand9", QStringLiteral("初期設定"));
    connect(buttonsStd, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < 3; ++i)
            s_.buttonColours[size_t(i)] = editor::StdButtonColour(i);
        paintSwatches();
    });
    buttonsLayout->addWidget(buttonsStd, 3, 0);
    coloursLayout->addWidget(buttons);
    tabs->addTab(colours, QStringLiteral("色"));

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    SSCmd_OK = settingsButton(this, "SSCmd_OK", QStringLiteral("設定"));
    SSCmd_Cancel = settingsButton(this, "SSCmd_Cancel", QStringLiteral("キャンセル"));
    // The dialog closes only after a successful write. On failure it stays open with the user's
    // entries still in s_.
    connect(SSCmd_OK, &QPushButton::clicked, this, [this] {
        if (SSCmd_OK_Click())
            accept();
    });
    connect(SSCmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(SSCmd_OK);
    bottom->addWidget(SSCmd_Cancel);
    top->addLayout(bottom);

    // Both lists get one item per offered column in the same order, so row i of either stands for
    // offered[i]. Captions count from 0 but shown and widths are indexed by the column number:
    // column 3 uses captions[2], shown[3] and widths[3].
    for (int c : s_.offered) {
        auto* item = new QListWidgetItem(s_.captions[c - 1], ListVisible);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        auto* width = new QListWidgetItem(ListWidth);
        width->setFlags(width->flags() | Qt::ItemIsEditable);
    }
    // Connected after the items are made, because setFlags on an item in the list also emits
    // itemChanged.
    connect(ListVisible, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling_)
            return;
        const int entry = ListVisible->row(item);
        if (entry < 0 || entry >= int(s_.offered.size()))
            return;
        // The lists are redrawn from s_ after the toggle, so they show whatever Toggle left there
        // and not just the box that was clicked.
        editor::Toggle(s_, s_.offered[size_t(entry)], item->checkState() == Qt::Checked);
        showSettings();
    });
    connect(ListWidth, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling_)
            return;
        const int entry = ListWidth->row(item);
        // The text is kept as typed apart from outer blanks. Whether it is a usable number is
        // decided in SSCmd_OK_Click.
        if (entry >= 0 && entry < int(s_.offered.size()))
            s_.widths[size_t(s_.offered[size_t(entry)])] = item->text().trimmed();
    });
    showSettings();
    if (ListVisible->count() > 0)
        ListVisible->setCurrentRow(0);
    paintSwatches();
}

// Setting a check state or a text emits itemChanged. Without filling_, the first changed item
// would call Toggle and enter this method again before the remaining items were drawn.
void Data_C1S2_Sub::showSettings()
{
    filling_ = true;
    for (size_t i = 0; i < s_.offered.size(); ++i) {
        const int c = s_.offered[i];
        ListVisible->item(int(i))->setCheckState(s_.shown[size_t(c)] ? Qt::Checked : Qt::Unchecked);
        ListWidth->item(int(i))->setText(s_.widths[size_t(c)]);
    }
    filling_ = false;
}

void Data_C1S2_Sub::paintSwatches()
{
    // The stored integer is kept in the BackColor property beside the style sheet, so the value
    // can be read back from the button.
    const auto paint = [](QPushButton* b, int value) {
        const QColor c = editor::ColourOf(value);
        b->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
        b->setProperty("BackColor", value);
    };
    for (int i = 0; i < 4; ++i)
        paint(SSCmd_Color_Cell[size_t(i)], s_.cellColours[size_t(i)]);
    for (int i = 0; i < 3; ++i)
        paint(SSCmd_Color_Button[size_t(i)], s_.buttonColours[size_t(i)]);
}

// The pointer leads into s_, so the choice goes straight to the working copy. A negative result
// leaves the colour unchanged. The button is not needed, as paintSwatches repaints all seven.
void Data_C1S2_Sub::chooseColour(int* value, QPushButton*)
{
    const int chosen = MdlAPI_Color::ShowColorDialog(this, *value);
    if (chosen < 0)
        return;
    *value = chosen;
    paintSwatches();
}

bool Data_C1S2_Sub::SSCmd_OK_Click()
{
    if (!editor::Write_ScreenSettings(editor_.kind(), s_))
        return false;
    written_ = true;
    // The grid of the layout shows the settings at once.
    st::EditGrids& g = editor_.grids();
    platform::GridModel& grid = s_.layout == Layout::Normal ? *g.mawari : *g.list;
    // The former redraw state is put back at the end instead of plain true, so a caller that had
    // drawing switched off keeps it off.
    const bool redraw = grid.redraw();
    grid.setRedraw(false);
    // Comes before the widths, so that the typed ones have the last word.
    editor_.Set_SpdDisplay();
    for (int c : s_.offered) {
        bool ok = false;
        // Widths are held at 100 % and multiplied for the screen: "12.5" at rate 1.5 sets 18.75.
        // An empty text, a zero, a negative or something that is no number leaves the column's
        // width as it is.
        const double w = s_.widths[size_t(c)].toDouble(&ok);
        if (ok && w > 0)
            grid.setColWidth(c, w * zoomRate_);
    }
    grid.setRedraw(redraw);
    editor_.freshSnapshot(false);
    return true;
}

// Blocks until the dialog is closed and answers from written_, which turns true once the settings
// have been written.
bool Data_C1S2_Sub::Display()
{
    exec();
    return written_;
}

} // namespace fittings::ui
