#include "timber/ui/data_e9new.h"

#include "app/editflags.h"
#include "app/open_project.h"
#include "app/recordlocks.h"
#include "app/shared_connections.h"
#include "common/key_filters.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "shell/ui/mdi_data_main.h"
#include "timber/formats.h"
#include "timber/timber_locks.h"
#include "timber/unit_names.h"
#include "timber/ui/data_e9_toso.h"
#include "timber/ui/data_s6.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace mb = platform::mb;

namespace timber::ui {

namespace {

const QString kConfirm = QStringLiteral("確認");

void errorBox(const platform::Error& e)
{
    platform::msgBox(QString::number(e.number()) + QStringLiteral(" : ") + e.description(), mb::Critical,
                     QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
}

// Header grid columns.
enum H { hClass = 1, hFloor1, hFloor2, hRoomNo, hRoomName, hRoomCode, hCount, hPlace, hPlaceCode, hBaseFloor, hBaseNo, hPortion, hSeq };

const char16_t* const kHeader[] = {u"仕上区分", u"階１", u"階２", u"部屋No", u"部屋名称", u"部屋名称ｺｰﾄﾞ", u"個所",
                                   u"場所名称", u"場所名称ｺｰﾄﾞ", u"元階", u"元No", u"部分ｺｰﾄﾞ", u"SEQ"};

QString seqText(const platform::Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toText(); }

} // namespace

Data_E9NEW* Data_E9NEW::ofShell(MDI_data_main& shell, app::OpenProject& project, bool make, pickers::KikakuCalls* kikaku,
                                pickers::PickerCalls* pickers)
{
    for (QMdiSubWindow* w : shell.mdiArea->subWindowList())
        if (auto* s = qobject_cast<Data_E9NEW*>(w->widget())) {
            if (pickers && !s->pickers_)
                s->setPickerCalls(pickers);
            return s;
        }
    if (!make)
        return nullptr;
    app::AppState& s = project.state();
    try {
        locks::TakeScreenLock(s, project.database());
    } catch (const platform::Error& e) {
        errorBox(e);
        return nullptr;
    }
    auto* screen = new Data_E9NEW(shell, project, kikaku);
    screen->setPickerCalls(pickers);
    QMdiSubWindow* sub = shell.mdiArea->addSubWindow(screen);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->hide();
    // While its window is the active one the shell's own 木材拾い is off,
    // the shell's state is mirrored into the screen's menu bar and the
    // status bar shows the screen's function keys.
    auto hinted = std::make_shared<bool>(false);
    connect(shell.mdiArea, &QMdiArea::subWindowActivated, screen, [&shell, screen, sub, hinted](QMdiSubWindow* active) {
        if (!shell.isVisible() || screen->released_)
            return;
        if (active == sub) {
            screen->Form_Activate();
            *hinted = true;
        } else if (*hinted) {
            screen->Form_Deactivate();
            *hinted = false;
        }
    });
    return screen;
}

void Data_E9NEW::ComH6_Main(MDI_data_main& shell, app::OpenProject& project, pickers::KikakuCalls* kikaku,
                            pickers::PickerCalls* pickers)
{
    if (Data_E9NEW* screen = ofShell(shell, project, true, kikaku, pickers))
        screen->showList();
}

Data_E9NEW::Data_E9NEW(MDI_data_main& shell, app::OpenProject& project, pickers::KikakuCalls* kikaku)
    : shell_(shell), project_(project), kikaku_(kikaku)
{
    setObjectName(QStringLiteral("Data_E9NEW"));
    setWindowTitle(QStringLiteral("木材拾い"));
    build();
    // The unit names shown beside the unit codes.
    try {
        app::AppState& s = project_.state();
        if (project_.connections().open(s, modDBCommon::Shared::TaniMst))
            if (auto* units = project_.connections().get(modDBCommon::Shared::TaniMst)) {
                timber::UnitNames read = timber::readUnitNames(*units);
                unitNames_ = std::move(read.names);
                unitCodes_ = std::move(read.codes);
            }
    } catch (const platform::Error&) {
        // Without the unit master the names stay empty.
    }
    // The unit-name drop-down: a blank entry, then the names in code order.
    QString units;
    for (const QString& c : unitCodes_)
        units += u'\t' + unitNames_.value(c);
    lines_.setCellType(platform::CellRange::column(cUnitName), platform::CellType::comboBox(units, false));
    loadWidths();
    headerLists();
    setCodeDisplay(false);
}

Data_E9NEW::~Data_E9NEW() { release(); }

void Data_E9NEW::build()
{
    auto* top = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    kindLabel_ = new QLabel(this);
    kindLabel_->setObjectName(QStringLiteral("Label2"));
    bar->addWidget(kindLabel_);
    const auto button = [&](const char* name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("ComList", QStringLiteral("部屋一覧"), [this] { showList(); });
    back_ = button("ComBack", QStringLiteral("前部屋"), [this] { step(-1); });
    next_ = button("ComNext", QStringLiteral("次部屋"), [this] { step(1); });
    button("ComToso", QStringLiteral("塗装"), [this] { openPainting(); });
    if (kikaku_)
        button("ComKikaku", QStringLiteral("規格"), [this] { openKikaku(); });
    button("ComAdd", QStringLiteral("部屋追加"), [this] {
        if (openRoom(0, kind_))
            focusHeader();
    });
    buildMenus();
    // The menu bar: the screen's own menus, shown in the shell's bar (with
    // the shell's 拾い and ｳｨﾝﾄﾞｳ) while the screen is the active child.
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("MenuBar"));
    menuBar_->setNativeMenuBar(false);
    menuBar_->addMenu(editMenu_);
    menuBar_->addMenu(masterMenu_);
    top->setMenuBar(menuBar_);
    auto* mode = new QLabel(this);
    mode->setObjectName(QStringLiteral("Lbl_DspMode"));
    bar->addWidget(mode);
    button("ComDel", QStringLiteral("部屋削除"), [this] { deleteRoom(); });
    button("ComEnd", QStringLiteral("閉じる"), [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    bar->addStretch();
    top->addLayout(bar);

    for (int c = 1; c <= hSeq; ++c)
        header_.setText(c, 0, QString::fromUtf16(kHeader[c - 1]));
    header_.setLocked(platform::CellRange(hSeq, 1), true);
    headerView_ = new platform::GridView(this);
    headerView_->setObjectName(QStringLiteral("vaSpread2"));
    headerView_->setGridModel(&header_);
    headerView_->setFixedHeight(60);
    top->addWidget(headerView_);
    // The floors take digits, B and P (b and p made capitals by their cell
    // types); the numbers and codes digits.
    for (int c : {int(hFloor1), int(hFloor2), int(hBaseFloor)})
        headerView_->setKeyFilter(c, [](int code) {
            return code == 'B' || code == 'P' || code == 'b' || code == 'p' ? 0 : kyotu::KeyChk_Digit(code, 0);
        });
    for (int c : {int(hRoomNo), int(hRoomCode), int(hCount), int(hPlaceCode), int(hBaseNo), int(hPortion)})
        headerView_->setKeyFilter(c, [](int code) { return kyotu::KeyChk_Digit(code, 0); });

    const char16_t* const cols[] = {u"場所名称 ｺｰﾄﾞ", u"場所名称", u"材料名称 ｺｰﾄﾞ", u"材料名称", u"規格名称 ｺｰﾄﾞ", u"規格名称",
                                    u"集計先科目ｺｰﾄﾞ", u"集計先集計ｺｰﾄﾞ", u"メモ", u"単位ｺｰﾄﾞ", u"単位名称", u"寸法 (縦 ｍｍ)",
                                    u"寸法横 (横 ｍｍ)", u"寸法長 (長さ ｃｍ)", u"個所", u"10％ 割増", u"長さ計 ｍ", u"材積 ｍ3",
                                    u"塗装", u"調整欄", u"SEQNO", u"塗装集計先科目ｺｰﾄﾞ", u"塗装材料名称ｺｰﾄﾞ", u"塗装材料名称",
                                    u"塗装規格名称ｺｰﾄﾞ", u"塗装規格名称", u"塗装集計先集計ｺｰﾄﾞ", u"塗装形状ｺｰﾄﾞ", u"塗装単位ｺｰﾄﾞ",
                                    u"塗装指示", u"塗装寸法長", u"塗装寸法高", u"塗装数量"};
    for (int c = cPlaceCode; c <= cPaintQty; ++c)
        lines_.setText(c, 0, QString::fromUtf16(cols[c - 1]));
    // Three lines of heading, so that the narrow size columns show their
    // names with their units (寸法長 over (長さ ｃｍ)), in a smaller type
    // where a name is wider than its column.
    lines_.setRowHeight(0, 3 * platform::kDefaultRowHeight);
    lines_.setFontSize(platform::CellRange(cTate, 0, cLength, 0), 7.5);
    for (int n = 0; n < kSpecLines; ++n) {
        lines_.setText(cSpec2 + n, 0, QStringLiteral("規名") + QString::number(n + 2));
        lines_.setText(cCode2 + n, 0, QStringLiteral("規ｺ") + QString::number(n + 2));
    }
    lines_.setText(cKey2, 0, QStringLiteral("枝番"));
    for (int c = cSpec2; c <= cKey2; ++c)
        lines_.setColHidden(c, true);
    lines_.setColHidden(cAdjust, true);
    for (int c : {cLengthTotal, cVolume, cPaintMark, cSeq, cInstruction})
        lines_.setLocked(platform::CellRange::column(c), true);
    lines_.setCellType(platform::CellRange::column(cExtra), platform::CellType::comboBox(QStringLiteral("   \t有"), false));
    Set_NameMaxLen(nameMaxBytes());
    const std::pair<int, QColor> colours[] = {{cPlaceName, QColor(128, 255, 128)}, {cMatName, QColor(128, 255, 128)},
                                              {cSpecName, QColor(128, 255, 128)}, {cUnitName, QColor(255, 255, 196)},
                                              {cLengthTotal, QColor(240, 240, 240)}, {cVolume, QColor(240, 240, 240)},
                                              {cPaintMark, QColor(240, 240, 240)}, {cSeq, QColor(240, 240, 240)}};
    for (const auto& [c, colour] : colours)
        lines_.setBackColor(platform::CellRange::column(c), colour);
    lines_.setHAlign(platform::CellRange::column(cPaintMark), Qt::AlignHCenter);
    lines_.setFrozenCols(2);
    lineView_ = new platform::GridView(this);
    lineView_->setObjectName(QStringLiteral("SS"));
    lineView_->setGridModel(&lines_);
    // The edit keys go through the screen's commands.
    lineView_->setClipboardKeysEnabled(false);
    headerView_->setClipboardKeysEnabled(false);
    // Codes, sizes and counts take digits only; the unit code digits and
    // capitals (small letters made capitals).
    for (int c : {cPlaceCode, cMatCode, cSpecCode, cCost, cSummary, cTate, cYoko, cLength, cCount, cPaintWidth, cPaintHeight})
        lineView_->setKeyFilter(c, [](int code) { return kyotu::KeyChk_Digit(code, 0); });
    // The unit code: a digit or a letter (made a capital by its cell type).
    lineView_->setKeyFilter(cUnit, [](int code) {
        return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ? 0 : kyotu::KeyChk_Digit(code, 0);
    });
    lines_.setCellType(platform::CellRange::column(cUnit), [] {
        auto t = platform::CellType::edit(1);
        t.caseConversion = platform::CaseConversion::Upper;
        return t;
    }());
    connect(lineView_, &platform::GridView::keyDown, this, &Data_E9NEW::lineKeyDown);
    connect(headerView_, &platform::GridView::keyDown, this, &Data_E9NEW::headerKeyDown);
    // A digit or letter typed on the unit name picks the unit of that code.
    connect(lineView_, &platform::GridView::keyPress, this, [this](platform::GridKeyEvent* e) {
        if (lines_.activeCol() != cUnitName || e->text.isEmpty())
            return;
        const QString ch = e->text.left(1).toUpper();
        if (ch.at(0).isLetterOrNumber() && ch.at(0).unicode() < 128) {
            const int row = lines_.activeRow();
            lines_.setText(cUnit, row, ch);
            lines_.setText(cUnitName, row, unitNames_.value(ch));
            updated_ = true;
        }
        e->code = 0;
    });
    connect(lineView_, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& at) {
        lastGrid_ = 0;
        editMenu_->popup(at);
    });
    connect(headerView_, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& at) {
        lastGrid_ = 1;
        editMenu_->popup(at);
    });
    connect(lineView_, &platform::GridView::cellClicked, this, [this](int col, int row) { recordCell(QStringLiteral("SS"), col, row); });
    connect(headerView_, &platform::GridView::cellClicked, this, [this](int col, int) { recordCell(QStringLiteral("vaSpread2"), col, 1); });
    connect(lineView_, &platform::GridView::cellDoubleClicked, this, [this](int col, int) {
        if (col == cPaintMark)
            openPainting();
    });
    connect(lineView_, &platform::GridView::colWidthChanged, this, [this](int, int) {
        for (int c : {cTate, cYoko, cLength})
            lines_.setColWidth(c, 5);
    });
    // The cell editor: a mouse press closes it and ends the permanent edit
    // mode, so that a block can be dragged; the release decides by what it
    // selected.
    connect(lineView_, &platform::GridView::cellMousePressed, this, [this](int, int, Qt::MouseButton) {
        lines_.setEditModePermanent(false);
    });
    connect(lineView_, &platform::GridView::cellMouseReleased, this, [this](int, int, Qt::MouseButton) { linesReleased(); });
    connect(headerView_, &platform::GridView::cellMousePressed, this, [this](int, int, Qt::MouseButton) {
        headerView_->stopEdit();
    });
    connect(headerView_, &platform::GridView::cellMouseReleased, this, [this](int, int, Qt::MouseButton) {
        if (header_.selection().isSingleCell())
            headerView_->startEdit();
    });
    connect(headerView_, &platform::GridView::leaveCell, this, [this](int col, int, int newCol, int, bool*) {
        leaveHeader(col, 1);
        recordCell(QStringLiteral("vaSpread2"), newCol, 1);
    });
    for (int c : {cPlaceName, cMatName, cSpecName, cMemo, cPaintName, cPaintSpecName})
        lineView_->setImeEnabled(c, true);
    connect(lineView_, &platform::GridView::cellChanged, this, &Data_E9NEW::lineChanged);
    // A block pasted or cleared by the grid: each of its cells as if changed
    // alone, so that a pasted unit name takes its code and totals follow.
    connect(lineView_, &platform::GridView::cellsChanged, this, [this](const platform::CellRange& b) {
        const int c1 = b.allColumns() ? 1 : b.col1, c2 = b.allColumns() ? lines_.maxCols() : b.col2;
        const int r1 = b.allRows() ? 1 : b.row1, r2 = b.allRows() ? lines_.maxRows() : b.row2;
        for (int r = std::max(1, r1); r <= r2; ++r)
            for (int c = std::max(1, c1); c <= c2; ++c)
                lineChanged(c, r);
    });
    connect(lineView_, &platform::GridView::leaveCell, this, [this](int col, int row, int newCol, int newRow, bool*) {
        leaveLine(col, row, newCol, newRow);
        if (kikaku_ && kikaku_->isOpen() && newRow != row && newRow >= 1)
            kikaku_->move(this, newRow, 1);
    });
    connect(headerView_, &platform::GridView::cellChanged, this, [this](int col, int) {
        if (loading_)
            return;
        updated_ = true;
        if (col != 1)
            return;
        // A class: its code and name as the list shows them; an unknown code empties the cell.
        const QString code = header_.text(1, 1).left(3).trimmed();
        bool number = false;
        code.toInt(&number);
        if (!number)
            return;
        const QString key = code.rightJustified(3);
        loading_ = true;
        header_.setText(1, 1, classes_.contains(key) ? key + u' ' + classes_.value(key) : QString());
        loading_ = false;
    });
    top->addWidget(lineView_, 1);
    resize(1000, 600);
}

void Data_E9NEW::showList()
{
    if (save() == 2)
        return;
    Data_S6 list(project_, kind_, room_.key1, &shell_);
    list.setPickerCalls(pickers_);
    // The error list stands aside while the list is shown.
    QPointer<QWidget> errors = qobject_cast<QWidget*>(project_.toolWindows().find(QStringLiteral("Frm_ErrorList")));
    const bool errorsShown = errors && errors->isVisible();
    if (errorsShown)
        errors->hide();
    // The list is part of the timber take-off: while it is shown the shell
    // holds the timber entry and the runs off, opened from the shell too.
    project_.toolWindows().add(QStringLiteral("Data_S6"), &list);
    shell_.menuCtlInputForm(&list, kyotu::FormMenu::Open);
    list.showModal();
    shell_.menuCtlInputForm(&list, kyotu::FormMenu::Close);
    if (errorsShown && errors)
        errors->show();
    updated_ = updated_ || list.changed();
    if (list.moved()) {
        // The list took the room's record lock for this login.
        const long long was = room_.key1;
        room_ = Room{};
        if (was != list.chosenKey())
            FreeRoom(project_.state(), project_.connection(), was);
        kind_ = list.kind();
        if (list.chosenKey() == 0) {
            clearGrids();
        } else if (auto r = ReadRoom(project_.connection(), list.chosenKey())) {
            loadRoom(*r);
        } else {
            platform::msgBox(QStringLiteral("選択した部屋は存在しません。"), mb::Critical, kConfirm);
            clearGrids();
        }
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->showMaximized();
            // Activated anew now that it is shown, so that the shell takes
            // up its menus even when it was the active child already.
            if (shell_.mdiArea->activeSubWindow() == sub)
                shell_.mdiArea->setActiveSubWindow(nullptr);
            shell_.mdiArea->setActiveSubWindow(sub);
        }
        focusHeader();
        return;
    }
    if (!isVisible()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    }
}

void Data_E9NEW::focusHeader()
{
    // The line grid from its first row; typing goes to the header's first cell.
    lines_.setActiveCell(codeDisplay_ ? cMatCode : cMatName, 1);
    header_.setActiveCell(1, 1);
    headerView_->setFocus(Qt::OtherFocusReason);
    lastGrid_ = 1;
    recordCell(QStringLiteral("vaSpread2"), 1, 1);
}

bool Data_E9NEW::openRoom(long long key1, ListKind kind)
{
    if (save() == 2)
        return false;
    app::AppState& s = project_.state();
    try {
        if (key1 != 0) {
            const RoomTake t = TakeRoom(s, project_.connection(), key1);
            if (t != RoomTake::Taken) {
                if (t == RoomTake::Missing)
                    platform::msgBox(QStringLiteral("選択した部屋は存在しません。"), mb::Critical, kConfirm);
                else
                    platform::msgBox(QStringLiteral("「 ") + s.haitaUser + QStringLiteral(" 」 が編集中です。"), mb::Exclamation, kConfirm);
                return false;
            }
        }
        if (room_.key1 != 0 && room_.key1 != key1)
            FreeRoom(s, project_.connection(), room_.key1);
        kind_ = kind;
        room_ = Room{};
        if (key1 == 0) {
            clearGrids();
            return true;
        }
        if (auto r = ReadRoom(project_.connection(), key1)) {
            loadRoom(*r);
            return true;
        }
        clearGrids();
        return false;
    } catch (const platform::Error& e) {
        errorBox(e);
        return false;
    }
}

void Data_E9NEW::clearGrids()
{
    loading_ = true;
    header_.clearBlock(platform::CellRange(1, 1, hSeq, 1));
    lines_.clearBlock(platform::CellRange(1, 1, cKey2, lines_.maxRows()));
    kindLabel_->setText(kind_ == ListKind::Exterior ? QStringLiteral("外部拾い") : kind_ == ListKind::Misc ? QStringLiteral("雑拾い") : QString());
    kindLabel_->setVisible(kind_ != ListKind::Interior);
    headerLists();
    for (int r = 1; r <= lines_.maxRows(); ++r)
        lines_.setBackColor(platform::CellRange(cSpecName, r), QColor(128, 255, 128));
    clearUndo();
    loading_ = false;
    updateMoveButtons();
}

void Data_E9NEW::loadRoom(const Room& r)
{
    clearGrids();
    loading_ = true;
    room_ = r;
    kind_ = r.kind;
    {
        const QString key = QString::number(r.classCode).rightJustified(3);
        header_.setText(hClass, 1, !r.classCode ? QString() : classes_.contains(key) ? key + u' ' + classes_.value(key) : QString::number(r.classCode));
    }
    header_.setText(hFloor1, 1, r.floor1);
    header_.setText(hFloor2, 1, r.floor2);
    header_.setText(hRoomNo, 1, r.roomNo);
    header_.setText(hRoomName, 1, r.roomName);
    header_.setText(hRoomCode, 1, r.roomNameCode);
    header_.setText(hCount, 1, r.count);
    header_.setText(hPlace, 1, r.placeName);
    header_.setText(hPlaceCode, 1, r.placeNameCode);
    header_.setText(hBaseFloor, 1, r.baseFloor);
    header_.setText(hBaseNo, 1, r.baseRoomNo);
    header_.setText(hPortion, 1, r.portion);
    header_.setText(hSeq, 1, seqText(r.seqNo));
    const std::vector<Line> ls = ReadLines(project_.connection(), r.key1);
    if (static_cast<int>(ls.size()) + 100 > lines_.maxRows())
        lines_.setMaxRows(static_cast<int>(ls.size()) + 100);
    int row = 0;
    for (const Line& l : ls) {
        ++row;
        const QString cells[] = {l.placeCode, l.placeName, l.materialCode, l.materialName, l.specCode, l.specName, l.costItem,
                                 l.summary, l.memo, l.unit, unitNames_.value(l.unit), l.tate, l.yoko, l.length, l.count,
                                 l.extra ? QStringLiteral("有") : QString(), l.lengthTotal, l.volume,
                                 l.paintName.trimmed().isEmpty() ? QString() : QStringLiteral("塗"), QString(), seqText(l.seqNo),
                                 l.paintCostItem, l.paintNameCode, l.paintName, l.paintSpecCode, l.paintSpecName, l.paintSummary,
                                 l.shape, l.paintUnit, QString(), l.paintWidth, l.paintHeight, l.paintQuantity};
        for (int c = cPlaceCode; c <= cPaintQty; ++c)
            lines_.setText(c, row, cells[c - 1]);
        for (int n = 0; n < kSpecLines; ++n) {
            lines_.setText(cSpec2 + n, row, l.specNames[static_cast<size_t>(n)]);
            lines_.setText(cCode2 + n, row, l.specCodes[static_cast<size_t>(n)]);
        }
        lines_.setText(cKey2, row, QString::number(l.oldKey2));
        specColour(row);
    }
    loading_ = false;
    updateMoveButtons();
}

Room Data_E9NEW::headerRoom() const
{
    Room r = room_;
    r.kind = kind_;
    const auto t = [&](int c) { return header_.text(c, 1).trimmed(); };
    bool ok = false;
    // The code of the class shown: its first three characters ("  5 木部").
    r.classCode = header_.text(hClass, 1).left(3).trimmed().toInt(&ok);
    if (!ok)
        r.classCode = 0;
    r.floor1 = t(hFloor1);
    r.floor2 = t(hFloor2);
    r.roomNo = t(hRoomNo);
    r.roomName = header_.text(hRoomName, 1);
    r.roomNameCode = t(hRoomCode);
    r.count = t(hCount);
    r.placeName = header_.text(hPlace, 1);
    r.placeNameCode = t(hPlaceCode);
    r.baseFloor = t(hBaseFloor);
    r.baseRoomNo = t(hBaseNo);
    r.portion = t(hPortion);
    return r;
}

std::vector<Line> Data_E9NEW::gridLines() const
{
    std::vector<Line> out;
    const int last = lines_.lastDataRow();
    for (int row = 1; row <= last; ++row) {
        const auto t = [&](int c) { return lines_.text(c, row); };
        Line l;
        l.placeCode = t(cPlaceCode);
        l.placeName = t(cPlaceName);
        l.materialCode = t(cMatCode);
        l.materialName = t(cMatName);
        l.specCode = t(cSpecCode);
        l.specName = t(cSpecName);
        l.costItem = t(cCost);
        l.summary = t(cSummary);
        l.memo = t(cMemo);
        l.unit = t(cUnit);
        l.tate = t(cTate);
        l.yoko = t(cYoko);
        l.length = t(cLength);
        l.count = t(cCount);
        l.extra = t(cExtra).trimmed() == u"有";
        l.lengthTotal = t(cLengthTotal);
        l.volume = t(cVolume);
        l.paintCostItem = t(cPaintCost);
        l.paintNameCode = t(cPaintCode);
        l.paintName = t(cPaintName);
        l.paintSpecCode = t(cPaintSpecCode);
        l.paintSpecName = t(cPaintSpecName);
        l.paintSummary = t(cPaintSummary);
        l.shape = t(cShape);
        l.paintUnit = t(cPaintUnit);
        l.paintWidth = t(cPaintWidth);
        l.paintHeight = t(cPaintHeight);
        l.paintQuantity = t(cPaintQty);
        for (int n = 0; n < kSpecLines; ++n) {
            l.specNames[static_cast<size_t>(n)] = t(cSpec2 + n);
            l.specCodes[static_cast<size_t>(n)] = t(cCode2 + n);
        }
        const QString seq = t(cSeq).trimmed();
        l.seqNo = seq.isEmpty() ? platform::Value::null() : platform::Value(static_cast<std::int64_t>(seq.toLongLong()));
        l.oldKey2 = t(cKey2).trimmed().toLongLong();
        for (QString* s : {&l.tate, &l.yoko, &l.length, &l.count})
            if (s->trimmed() == u"0")
                s->clear();
        out.push_back(l);
    }
    return out;
}

int Data_E9NEW::save()
{
    // The specification window writes its lines back first.
    if (kikaku_)
        kikaku_->hostClosing(this);
    const Room r = headerRoom();
    std::vector<Line> ls = gridLines();
    bool anyHeader = r.classCode != 0;
    for (int c = hFloor1; c <= hPortion; ++c)
        anyHeader = anyHeader || !header_.text(c, 1).trimmed().isEmpty();
    bool anyLine = false;
    for (const Line& l : ls)
        anyLine = anyLine || l.isLine();
    if (!anyHeader) {
        if (!anyLine)
            return 1;
        const int a = platform::msgBox(QStringLiteral("木材部屋データが未記入のため、このデータの作成、又は更新は行われません。\rよろしいですか"),
                                       mb::YesNo | mb::Question | mb::DefaultButton2, kConfirm);
        return a == mb::Yes ? 1 : 2;
    }
    if (r.roomNo.isEmpty()) {
        platform::msgBox(QStringLiteral("部屋ＮＯが未記入です"), mb::Question, kConfirm);
        headerView_->moveActiveCell(hRoomNo, 1);
        return 2;
    }
    Room stored = r;
    try {
        SaveRoom(project_.connection(), stored, kind_, ls, project_.options().kamokuSetCd[9]);
        if (room_.key1 == 0)
            TakeRoom(project_.state(), project_.connection(), stored.key1);
    } catch (const platform::Error& e) {
        errorBox(e);
        return 2;
    }
    room_ = stored;
    updated_ = true;
    // The grid follows the stored numbers: empty rows dropped, lines 1..n.
    loadRoom(room_);
    return 0;
}

void Data_E9NEW::moveToLine(long long line)
{
    if (line > 0)
        lineView_->moveActiveCell(cMatCode, static_cast<int>(line));
}

bool Data_E9NEW::jumpToSeqNo(long long seqNo)
{
    long long line = 0;
    std::optional<long long> key;
    std::optional<Room> room;
    try {
        key = FindSeqNo(project_.connection(), seqNo, &line);
        if (key)
            room = ReadRoom(project_.connection(), *key);
    } catch (const platform::Error& e) {
        errorBox(e);
        return true;
    }
    if (!key || !room)
        return false;
    if (room_.key1 != *key && !openRoom(*key, room->kind))
        return true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->showMaximized();
        shell_.mdiArea->setActiveSubWindow(sub);
    }
    moveToLine(line);
    return true;
}

void Data_E9NEW::linesReleased()
{
    const platform::CellRange sel = lines_.selection();
    if (sel.isSingleCell()) {
        lines_.setEditModePermanent(true);
        return;
    }
    if (!sel.allColumns() && sel.col1 >= 1 && sel.col2 <= cExtra)
        return; // a block of the entry columns stays as it is
    if (!sel.allColumns() && sel.col1 == cPaintMark && sel.col2 == cPaintMark) {
        lines_.setEditModePermanent(false);
        return;
    }
    // Any other block: the cursor to column 16 of its first row, the block kept.
    lines_.setEditModePermanent(true);
    lines_.setActiveCell(cExtra, std::max(1, sel.row1));
    lines_.setSelection(sel);
}

int Data_E9NEW::nameMaxBytes() const { return project_.options().siageNameMaxByte == 1 ? 32 : 64; }

void Data_E9NEW::Set_NameMaxLen(int bytes)
{
    for (int c : {int(cMatName), int(cSpecName)})
        lines_.setCellType(platform::CellRange::column(c), platform::CellType::edit(bytes));
}

void Data_E9NEW::openKikaku()
{
    // Not in code display, which hides the names; open already: the window
    // keeps serving its row.
    if (!kikaku_ || codeDisplay_ || kikaku_->isOpen() || lines_.activeRow() < 1)
        return;
    kikaku_->display(this, lines_.activeRow());
}

void Data_E9NEW::kikakuWrittenBack(int row)
{
    (void)row;
    updated_ = true;
}

void Data_E9NEW::openPainting()
{
    const int row = lines_.activeRow();
    if (row < 1)
        return;
    const auto t = [&](int c) { return lines_.text(c, row); };
    Data_E9_Toso::Painting p{t(cMatName), t(cSpecName), t(cUnitName), t(cSeq), t(cTate), t(cYoko), t(cLength), t(cCount),
                             t(cPaintCode), t(cPaintName), t(cPaintSpecCode), t(cPaintSpecName), t(cPaintSummary),
                             t(cPaintCost), t(cPaintUnit), t(cShape), t(cPaintWidth), t(cPaintHeight), t(cPaintQty)};
    Data_E9_Toso dialog(p, this, &project_, pickers_);
    std::vector<Data_E9_Toso::Unit> units;
    for (const QString& c : unitCodes_)
        units.push_back({c, unitNames_.value(c)});
    dialog.setUnits(units);
    dialog.setNameByteLimit(nameMaxBytes());
    // Window-modal: the screen waits, the name pickers (windows of their own) stay usable.
    dialog.setWindowModality(Qt::WindowModal);
    // Centred over the editing window, on its screen.
    dialog.adjustSize();
    const QWidget& window = shell_;
    if (const QScreen* screen = window.screen())
        dialog.move(Data_E9_Toso::centredOver(window.frameGeometry(), dialog.frameGeometry().size(), screen->availableGeometry()));
    painting_ = &dialog;
    dialog.exec();
    painting_ = nullptr;
    if (pickers_)
        pickers_->setCaller(this);
    const auto r = dialog.result();
    const std::pair<int, QString> back[] = {{cPaintCost, r.costItem}, {cPaintCode, r.nameCode}, {cPaintName, r.name},
                                            {cPaintSpecCode, r.specCode}, {cPaintSpecName, r.specName},
                                            {cPaintSummary, r.summary}, {cShape, r.shape}, {cPaintUnit, r.paintUnit},
                                            {cPaintWidth, r.width}, {cPaintHeight, r.height}, {cPaintQty, r.quantity}};
    bool changed = false;
    for (const auto& [c, v] : back)
        if (lines_.text(c, row) != v) {
            lines_.setText(c, row, v);
            changed = true;
        }
    if (!r.name.trimmed().isEmpty())
        lines_.setText(cPaintMark, row, QStringLiteral("塗"));
    updated_ = updated_ || changed;
}

void Data_E9NEW::lineChanged(int col, int row)
{
    if (loading_)
        return;
    updated_ = true;
    if (col >= cTate && col <= cExtra) {
        const auto t = fmt::LineTotals(lines_.text(cTate, row), lines_.text(cYoko, row), lines_.text(cLength, row),
                                       lines_.text(cCount, row), lines_.text(cExtra, row).trimmed() == u"有");
        loading_ = true;
        lines_.setText(cLengthTotal, row, t.length);
        lines_.setText(cVolume, row, t.volume);
        loading_ = false;
    }
    if (col == cUnit) {
        loading_ = true;
        lines_.setText(cUnitName, row, unitNames_.value(lines_.text(cUnit, row).trimmed()));
        loading_ = false;
    }
    if (col == cUnitName) {
        // ssCmb_Select: the picked entry's unit code.
        const int at = lines_.comboIndex(cUnitName, row);
        loading_ = true;
        lines_.setText(cUnit, row, at >= 1 && at <= unitCodes_.size() ? unitCodes_.at(at - 1) : QString());
        loading_ = false;
    }
    if (col == cPaintName) {
        loading_ = true;
        lines_.setText(cPaintMark, row, lines_.text(cPaintName, row).trimmed().isEmpty() ? QString() : QStringLiteral("塗"));
        loading_ = false;
    }
}

void Data_E9NEW::step(int delta)
{
    const int saved = save();
    if (saved == 2)
        return;
    try {
        const std::vector<Room> rooms = ListRooms(project_.connection(), kind_);
        int at = -1;
        for (size_t i = 0; i < rooms.size(); ++i)
            if (room_.key1 != 0 && rooms[i].key1 == room_.key1)
                at = static_cast<int>(i);
        long long target = 0;
        if (saved == 1 || at < 0) {
            // Nothing saved (a new room left empty, a room gone): the last
            // room of the list, by either button.
            if (rooms.empty())
                return;
            target = rooms.back().key1;
        } else {
            const int to = at + delta;
            if (to < 0 || to >= static_cast<int>(rooms.size())) {
                platform::msgBox(delta < 0 ? QStringLiteral("前の部屋は有りません") : QStringLiteral("次の部屋は有りません"), mb::OKOnly,
                                 kConfirm);
                return;
            }
            target = rooms[static_cast<size_t>(to)].key1;
        }
        if (openRoom(target, kind_))
            focusLines();
    } catch (const platform::Error& e) {
        errorBox(e);
    }
}

void Data_E9NEW::focusLines()
{
    header_.setActiveCell(1, 1);
    lines_.setActiveCell(codeDisplay_ ? cPlaceCode : cPlaceName, 1);
    lineView_->setFocus(Qt::OtherFocusReason);
    lastGrid_ = 0;
    recordCell(QStringLiteral("SS"), lines_.activeCol(), 1);
}

void Data_E9NEW::updateMoveButtons()
{
    std::vector<Room> rooms;
    try {
        rooms = ListRooms(project_.connection(), kind_);
    } catch (const platform::Error&) {
    }
    bool back = false, next = false;
    if (!rooms.empty() && room_.key1 == 0) {
        back = true;
    } else if (!rooms.empty()) {
        long long cur = 1;
        for (const Room& r : rooms)
            if (r.key1 == room_.key1)
                cur = r.key2;
        const long long first = rooms.front().key2, last = rooms.back().key2;
        if (first != last) {
            next = cur < last;
            back = cur < last ? first < cur : true;
        }
    }
    if (back_)
        back_->setEnabled(back);
    if (next_)
        next_->setEnabled(next);
}

void Data_E9NEW::deleteRoom()
{
    if (platform::msgBox(QStringLiteral("この部屋データを削除してよろしいですか"), mb::YesNo | mb::Question | mb::DefaultButton2, kConfirm) !=
        mb::Yes)
        return;
    updated_ = true;
    const long long gone = room_.key1;
    // The grids go first, so that opening the next room saves nothing of them.
    room_ = Room{};
    clearGrids();
    if (gone != 0) {
        try {
            std::vector<Room> rooms = ListRooms(project_.connection(), kind_);
            DeleteRooms(project_.connection(), {gone});
            // The next room of the list that nobody else has open, else the
            // room before it nearest to it; none: a new room.
            long long replacement = 0;
            const auto at = std::find_if(rooms.begin(), rooms.end(), [&](const Room& r) { return r.key1 == gone; });
            app::AppState& s = project_.state();
            if (at != rooms.end()) {
                for (auto it = std::next(at); it != rooms.end() && replacement == 0; ++it)
                    if (mdlChgSQL::chkLockE1(s, project_.connection(), it->key1))
                        replacement = it->key1;
                for (auto it = at; it != rooms.begin() && replacement == 0;) {
                    --it;
                    if (mdlChgSQL::chkLockE1(s, project_.connection(), it->key1))
                        replacement = it->key1;
                }
            }
            if (replacement != 0)
                openRoom(replacement, kind_);
        } catch (const platform::Error& e) {
            errorBox(e);
        }
    }
    updateMoveButtons();
    focusHeader();
}

void Data_E9NEW::release()
{
    if (released_)
        return;
    released_ = true;
    if (painting_)
        painting_->close(); // the painting dialog goes with the screen
    saveWidths();
    app::AppState& s = project_.state();
    try {
        FreeRoom(s, project_.connection(), room_.key1);
        if (updated_)
            mdlChgSQL::SetInputEditChk(&project_.connection(), 3, 1);
    } catch (const platform::Error&) {
        // The project's connection is gone with the project; its locks go with it.
    }
    try {
        locks::ReleaseLock(s, project_.database(), locks::kScreenLock);
    } catch (const platform::Error&) {
    }
}

void Data_E9NEW::Form_Activate()
{
    if (released_)
        return;
    shell_.menuCtlInputForm(this, kyotu::FormMenu::Open);
    shell_.Status_Info_Ctl(3);
}

void Data_E9NEW::Form_Deactivate() { shell_.Status_Info_Ctl(0); }

void Data_E9NEW::closeEvent(QCloseEvent* e)
{
    // The close completes only after the room is saved.
    if (!released_ && save() == 2) {
        e->ignore();
        return;
    }
    release();
    // The shell's entries of the screen on again, its key hints cleared.
    if (shell_.isVisible()) {
        shell_.menuCtlInputForm(this, kyotu::FormMenu::Close);
        shell_.Status_Info_Ctl(0);
    }
    e->accept();
}

} // namespace timber::ui
