#include "summaries/by_part_editor/ui/dlg_edit_buisum_s4.h"

#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "summaries/by_part_editor/ui/dlg_dsp_buisum_suu_err.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace summaries::by_part_editor::ui {

namespace mb = platform::mb;
using platform::CellRange;

namespace {

const QColor kS4Lock(242, 242, 242);
const QColor kS4Name(128, 255, 128);
const QColor kS4Grey(240, 240, 240);
// The caption of the shell's progress panel while the close saves.
const QString kSaveProgress = QStringLiteral("部屋ﾃﾞｰﾀ更新");

} // namespace

dlg_EditBuiSumS4::dlg_EditBuiSumS4(std::unique_ptr<HeyaDialog> rooms, QuantityEngine& engine, dlg_DspBuiSumSuuErr* errorList,
                                   WriteProbe* probe, QWidget* parent)
    : QDialog(parent), rooms_(std::move(rooms)), engine_(engine), errorList_(errorList), probe_(probe),
      ss_(std::make_unique<platform::GridModel>())
{
    setObjectName(QStringLiteral("dlg_EditBuiSumS4"));
    setWindowTitle(QStringLiteral("仕上部屋一覧"));
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

dlg_EditBuiSumS4::~dlg_EditBuiSumS4() = default;

bool dlg_EditBuiSumS4::Display()
{
    try {
        rooms_->Heya_Load();
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, QStringLiteral("仕上部屋一覧"));
        return false;
    }
    const HeyaDialog& h = *rooms_;
    platform::GridModel& g = *ss_;
    g.setMaxCols(s4::Cols);
    const bool type = h.typeNo() == 1;
    const QString headers[s4::Cols + 1] = {QString(),
                                           type ? QStringLiteral("ﾀｲﾌﾟ１") : QStringLiteral("階１"),
                                           type ? QStringLiteral("ﾀｲﾌﾟ２") : QStringLiteral("階２"),
                                           QStringLiteral("部屋NO"),
                                           QStringLiteral("部屋名称"),
                                           QStringLiteral("個所"),
                                           type ? QStringLiteral("元ﾀｲﾌﾟ") : QStringLiteral("元階"),
                                           QStringLiteral("元ＮＯ"),
                                           QStringLiteral("形状"),
                                           QStringLiteral("X方向（ｍ）"),
                                           QStringLiteral("Y方向（ｍ）"),
                                           QStringLiteral("X増減（ｍ）"),
                                           QStringLiteral("Y増減（ｍ）"),
                                           QStringLiteral("天井（ｍ）"),
                                           QStringLiteral("巾木(㎜)"),
                                           QStringLiteral("備考"),
                                           QStringLiteral("編集者"),
                                           QStringLiteral("SEQNO"),
                                           QStringLiteral("LOGIN")};
    const double widths[s4::Cols + 1] = {0, 4.5, 4.5, 6, 20, 5, 5, 6, 4, 8.5, 8.5, 8.5, 8.5, 8.5, 8, 20, 10, 7, 8};
    for (int c = 1; c <= s4::Cols; ++c) {
        g.setText(c, 0, headers[c]);
        g.setColWidth(c, widths[c]);
    }
    g.setLockColors(kS4Lock);
    view_ = new platform::GridView(this);
    view_->setObjectName(QStringLiteral("SS"));
    view_->setGridModel(&g);

    // The menus: "ﾌｧｲﾙ(&F)" and "編集(&E)", the same items on the grid.
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    QAction* exit = file->addAction(QStringLiteral("閉じる"));
    connect(exit, &QAction::triggered, this, &QDialog::close);
    QMenu* edit = bar->addMenu(QStringLiteral("編集(&E)"));
    const std::pair<const char*, QKeySequence> items[13] = {
        {"ﾏｽﾀ参照(&A)", QKeySequence(Qt::CTRL | Qt::Key_A)},   {"", {}},
        {"行追加(&R)", QKeySequence(Qt::CTRL | Qt::Key_R)},    {"切り取り(&X)", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"ｺﾋﾟｰ(&C)", QKeySequence(Qt::CTRL | Qt::Key_C)},      {"貼り付け(&V)", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"行挿入（空白）(&H)", QKeySequence(Qt::CTRL | Qt::Key_H)}, {"行挿入（ｺﾋﾟｰ）(&I)", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"ｸﾘｱ(&K)", QKeySequence(Qt::CTRL | Qt::Key_K)},       {"行削除(&D)", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"移動行選択", {}},                                     {"移動行選択解除", {}},
        {"行挿入(移動)", {}}};
    for (int i = 0; i < 13; ++i) {
        QAction* a = new QAction(QString::fromUtf8(items[i].first), this);
        if (i == 1)
            a->setSeparator(true);
        a->setShortcut(items[i].second);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, i] { mnu_Edit_Child_Click(i); });
        mnu_Edit_Child[size_t(i)] = a;
        edit->addAction(a);
        view_->addAction(a);
    }
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // EditMenu_Enable: the move items only while rows are marked.
    connect(edit, &QMenu::aboutToShow, this, [this] {
        const bool moving = rooms_->moveMarked();
        mnu_Edit_Child[0]->setEnabled(!moving && ss_->activeCol() == s4::Name && !ss_->isWholeRowsSelected());
        for (int i : {2, 3, 4, 5, 6, 7, 8, 9, 10})
            mnu_Edit_Child[size_t(i)]->setEnabled(!moving);
        mnu_Edit_Child[11]->setEnabled(moving);
        mnu_Edit_Child[12]->setEnabled(moving);
    });

    LblGGZZ = new QLabel(this);
    LblGGZZ->setObjectName(QStringLiteral("LblGGZZ"));
    Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* options = new QHBoxLayout(Frame3);
    const char* captions[3] = {"内部", "外部", "雑"};
    for (int i = 0; i < 3; ++i) {
        Option2[size_t(i)] = new QRadioButton(QString::fromUtf8(captions[i]), Frame3);
        Option2[size_t(i)]->setObjectName(QStringLiteral("Option2_%1").arg(i));
        options->addWidget(Option2[size_t(i)]);
        connect(Option2[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
    }
    cmbSKbn = new QComboBox(this);
    cmbSKbn->setObjectName(QStringLiteral("cmbSKbn"));
    cmbSKbn->setMinimumContentsLength(12);
    connect(cmbSKbn, &QComboBox::activated, this, [this](int i) { cmbSKbn_Click(i); });
    const bool full = h.openKbn() == HeyaOpen::Full;
    Frame3->setVisible(full);
    cmbSKbn->setVisible(false);
    if (full) {
        try {
            rooms_->SKbnOpt_Load();
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, QStringLiteral("仕上部屋一覧"));
        }
        SKbnCombo_Load();
    }
    showChoice();
    Header_Set();
    cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    auto* top = new QHBoxLayout;
    top->addWidget(LblGGZZ);
    top->addStretch();
    top->addWidget(Frame3);
    top->addWidget(cmbSKbn);
    top->addWidget(cmdClose);
    auto* lay = new QVBoxLayout(this);
    lay->setMenuBar(bar);
    lay->addLayout(top);
    lay->addWidget(view_, 1);
    resize(1280, 500);

    // The key filters of the cells; a refused character is dropped.
    connect(view_, &platform::GridView::keyPress, this, [this](platform::GridKeyEvent* e) {
        const QChar ch = !e->text.isEmpty() ? e->text.front() : QChar(char16_t(e->code));
        if (ch.isNull() || ch.unicode() < 0x20)
            return;
        if (!HeyaDialog::keeps(ss_->activeCol(), ch)) {
            e->code = 0;
            e->refused = true;
        }
    });
    connect(view_, &platform::GridView::cellChanged, this, [this](int c, int r) { SS_Change(c, r); });
    connect(view_, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        if (e->key == Qt::Key_F1 && ss_->activeCol() == s4::Name) {
            e->key = 0;
            view_->stopEdit();
            emit masterReference();
        }
    });
    refresh();
    ss_->setActiveCell(h.typeNo() == 1 ? s4::Name : (h.category() == 0 ? s4::Floor1 : s4::RoomNo), 1);
    return true;
}

void dlg_EditBuiSumS4::Header_Set()
{
    const int k = rooms_->category();
    LblGGZZ->setText(k == 1 ? QStringLiteral("外部拾い") : k == 2 ? QStringLiteral("雑拾い") : QString());
    LblGGZZ->setVisible(k != 0);
}

void dlg_EditBuiSumS4::SKbnCombo_Load()
{
    const SKbnCombo list = rooms_->SKbnCombo_Load(className_);
    const QSignalBlocker block(cmbSKbn);
    cmbSKbn->clear();
    cmbSKbn->addItems(list.items);
    cmbSKbn->setVisible(list.shown && rooms_->openKbn() == HeyaOpen::Full);
}

// The current category and class shown in the controls (OptClickSkip).
void dlg_EditBuiSumS4::showChoice()
{
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker block(Option2[size_t(i)]);
        Option2[size_t(i)]->setChecked(i == rooms_->category());
    }
    const QSignalBlocker block(cmbSKbn);
    cmbSKbn->setCurrentIndex(std::min(rooms_->classIndex(), cmbSKbn->count() - 1));
}

void dlg_EditBuiSumS4::Option2_Click(int index)
{
    if (index == rooms_->category()) {
        showChoice();
        return;
    }
    // The new category's list shows its first entry.
    if (!switchTo(index, rooms_->classAt(index, 0)))
        return;
    SKbnCombo_Load();
    showChoice();
}

void dlg_EditBuiSumS4::cmbSKbn_Click(int index)
{
    const int sKbn = rooms_->classAt(index);
    if (sKbn == rooms_->sKbn()) {
        showChoice();
        return;
    }
    switchTo(rooms_->category(), sKbn);
}

bool dlg_EditBuiSumS4::switchTo(int category, int sKbn)
{
    view_->stopEdit();
    const int active = std::max(1, ss_->activeRow());
    std::vector<finishlist::ExpErr> errors;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<Refusal> refusal;
    try {
        refusal = rooms_->switchTo(category, sKbn, engine_, errors, probe_);
    } catch (const platform::Error& e) {
        refusal = Refusal{e.description(), s4::RoomNo, active, mb::Critical};
    }
    QApplication::restoreOverrideCursor();
    refresh();
    showChoice();
    if (refusal) {
        ss_->setActiveCell(refusal->col > 0 ? refusal->col : s4::RoomNo, std::max(1, refusal->row));
        if (refusal->message.isEmpty()) {
            if (errorList_)
                errorList_->Display(errors);
        } else {
            platform::msgBox(refusal->message, refusal->icon, QStringLiteral("仕上部屋一覧"));
        }
        view_->setFocus();
        return false;
    }
    tellWarning();
    Header_Set();
    ss_->setActiveCell(rooms_->category() == 0 ? s4::Floor1 : s4::RoomNo, active);
    view_->setFocus();
    return true;
}

void dlg_EditBuiSumS4::SS_Change(int c, int r)
{
    if (filling_ || r < 1)
        return;
    if (auto refusal = rooms_->setText(r - 1, c, ss_->text(c, r)))
        return refuse(*refusal, c, r);
    if (r - 1 < rooms_->rowCount())
        showRow(r - 1);
}

bool dlg_EditBuiSumS4::takeRoomName(const QString& name, const QString& code)
{
    const int r = ss_->activeRow();
    if (ss_->activeCol() != s4::Name || r < 1)
        return false;
    if (auto refusal = rooms_->setName(r - 1, func::SjisCutB(name, 24), code)) {
        refuse(*refusal, s4::Name, r);
        return false;
    }
    showRow(r - 1);
    return true;
}

void dlg_EditBuiSumS4::refuse(const Refusal& r, int col, int row)
{
    if (!r.message.isEmpty())
        platform::msgBox(r.message, r.icon, QStringLiteral("仕上部屋一覧"));
    {
        const QScopedValueRollback<bool> guard(filling_, true);
        ss_->setText(col, row, rooms_->text(row - 1, col));
    }
    ss_->setActiveCell(col, row);
    view_->setFocus();
}

void dlg_EditBuiSumS4::showRow(int i)
{
    const QScopedValueRollback<bool> guard(filling_, true);
    platform::GridModel& g = *ss_;
    const HeyaRow& h = rooms_->rows()[size_t(i)];
    for (int c = 1; c <= s4::Cols; ++c) {
        g.setText(c, i + 1, rooms_->text(i, c));
        const bool open = rooms_->editable(i, c);
        g.setLocked(CellRange(c, i + 1), !open);
        g.setBackColor(CellRange(c, i + 1), c == s4::Name && open ? kS4Name : open ? QColor(Qt::white) : kS4Grey);
    }
    // ShotRows_Color: a room with a shot outline in blue.
    g.setForeColor(CellRange::row(i + 1), h.shot() ? QColor(0, 0, 255) : QColor(Qt::black));
    if (rooms_->moveMarked() && i >= rooms_->marked().first && i <= rooms_->marked().second) {
        g.setBackColor(CellRange::row(i + 1), Qt::black);
        g.setForeColor(CellRange::row(i + 1), Qt::white);
    }
}

void dlg_EditBuiSumS4::refresh()
{
    const QScopedValueRollback<bool> guard(filling_, true);
    platform::GridModel& g = *ss_;
    g.setRedraw(false);
    g.clearAll();
    g.clearBlockFormatting(CellRange::rows(1, std::max(1, g.maxRows())));
    g.setMaxRows(rooms_->rowCount() + 100);
    for (int i = 0; i < rooms_->rowCount(); ++i)
        showRow(i);
    for (int r = rooms_->rowCount() + 1; r <= g.maxRows(); ++r)
        for (int c = 1; c <= s4::Cols; ++c) {
            const bool open = rooms_->editable(-1, c);
            g.setLocked(CellRange(c, r), !open);
            if (!open)
                g.setBackColor(CellRange(c, r), kS4Grey);
            else if (c == s4::Name)
                g.setBackColor(CellRange(c, r), kS4Name);
        }
    g.setProtected(true);
    g.setRedraw(true);
}

std::vector<int> dlg_EditBuiSumS4::selectedRows() const
{
    const CellRange s = ss_->selection();
    const int r1 = s.allRows() ? 1 : s.row1, r2 = s.allRows() ? rooms_->rowCount() : s.row2;
    std::vector<int> out;
    for (int r = std::max(1, r1); r <= r2; ++r)
        out.push_back(r - 1);
    if (out.empty() && ss_->activeRow() >= 1)
        out.push_back(ss_->activeRow() - 1);
    return out;
}

void dlg_EditBuiSumS4::mnu_Edit_Child_Click(int index)
{
    view_->stopEdit();
    const bool rows = ss_->isWholeRowsSelected();
    const int active = std::max(0, ss_->activeRow() - 1);
    std::optional<Refusal> refusal;
    auto deleteAsked = [&] {
        if (platform::msgBox(QStringLiteral("選択された部屋を削除します"), mb::OKCancel | mb::Question | mb::DefaultButton2,
                             QStringLiteral("削除確認")) != mb::OK)
            return;
        refusal = rooms_->deleteRows(selectedRows());
    };
    switch (index) {
    case 0: // ﾏｽﾀ参照
        if (ss_->activeCol() == s4::Name)
            emit masterReference();
        return;
    case 2: // 行追加
        rooms_->insertBlank(-1, 1);
        break;
    case 3: // 切り取り: whole rows copied and deleted without asking
        if (!rows)
            return;
        refusal = rooms_->copyRows(selectedRows());
        if (!refusal)
            refusal = rooms_->deleteRows(selectedRows());
        break;
    case 4: // ｺﾋﾟｰ
        if (!rows)
            return;
        refusal = rooms_->copyRows(selectedRows());
        if (refusal) {
            platform::msgBox(refusal->message, refusal->icon, QStringLiteral("ｺﾋﾟｰ"));
            return;
        }
        return;
    case 5: // 貼り付け
    case 7: // 行挿入（ｺﾋﾟｰ）
        refusal = rooms_->pasteRows(active);
        break;
    case 6: // 行挿入（空白）
        rooms_->insertBlank(selectedRows().front(), int(selectedRows().size()));
        break;
    case 8: // ｸﾘｱ
        if (rows) {
            deleteAsked();
        } else {
            const CellRange s = ss_->selection();
            for (int r = std::max(1, s.row1); r <= s.row2 && r - 1 < rooms_->rowCount(); ++r)
                for (int c = std::max(1, s.col1); c <= std::min(s.col2, int(s4::Editor)); ++c)
                    if (rooms_->editable(r - 1, c))
                        rooms_->setText(r - 1, c, QString());
        }
        break;
    case 9: // 行削除
        deleteAsked();
        break;
    case 10: { // 移動行選択
        const std::vector<int> sel = selectedRows();
        rooms_->markMove(sel.front(), sel.back());
        break;
    }
    case 11: // 移動行選択解除
        rooms_->clearMove();
        break;
    case 12: // 行挿入(移動)
        refusal = rooms_->insertMoved(active);
        break;
    default:
        return;
    }
    if (refusal && !refusal->message.isEmpty())
        platform::msgBox(refusal->message, refusal->icon);
    refresh();
}

bool dlg_EditBuiSumS4::closeRooms()
{
    view_->stopEdit();
    std::vector<finishlist::ExpErr> errors;
    if (rooms_->HeyaData_Check(errors)) {
        refresh();
        ss_->setActiveCell(s4::RoomNo, 1);
        if (errorList_)
            errorList_->Display(errors);
        return false;
    }
    refresh();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (progress_) {
        progress_(kSaveProgress, 0, 100);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    std::optional<Refusal> refusal;
    try {
        refusal = rooms_->save(engine_, probe_);
    } catch (const platform::Error& e) {
        refusal = Refusal{e.description(), 0, 0, mb::Critical};
    }
    if (progress_) {
        progress_(kSaveProgress, 100, 100);
        progress_(QString(), 0, 0);
    }
    QApplication::restoreOverrideCursor();
    if (refusal) {
        platform::msgBox(refusal->message, refusal->icon, QStringLiteral("仕上部屋一覧"));
        return false;
    }
    tellWarning();
    if (errorList_)
        errorList_->close();
    emit roomsSaved();
    return true;
}

void dlg_EditBuiSumS4::tellWarning()
{
    if (const QString w = rooms_->takeWarning(); !w.isEmpty())
        platform::msgBox(w, mb::Critical, QStringLiteral("部位別集計編集"));
}

void dlg_EditBuiSumS4::closeEvent(QCloseEvent* e)
{
    if (!closed_ && !closeRooms()) {
        e->ignore();
        return;
    }
    closed_ = true;
    e->accept();
}

} // namespace summaries::by_part_editor::ui
