/*
 * Shows one job record as a form of text boxes, two lists and a five-row grid, and writes it back
 * when the screen closes. The constructor builds the widgets, then the menus, then calls
 * Form_Load, since each step uses what the one before has made. data() and setData() carry the
 * record between the widgets and a JobData, and saveOnClose runs both around its checks. Typing
 * passes through eventFilter, which walks the fields in the sequence of order() and looks up in
 * keys_ which characters a box accepts.
 */
#include "outline/ui/data_a11.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "app/options.h"
#include "app/shared_connections.h"
#include "common/grid_helpers.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "shell/ui/mdi_data_main.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using outline::JobData;
namespace mb = platform::mb;

namespace {

// Lengths for the title and comment columns of the grid. The column widths set in the constructor
// are half a unit more than these, 20.5 and 80.5.
constexpr int kTitleBytes = 20, kCommentBytes = 80;

// Row i of the list is entry i, which lets setData use an index from the MasterList as the row to
// select. The code travels as the item's data, where data() reads it back.
void fillList(QComboBox* list, const outline::MasterList& l)
{
    list->clear();
    for (const outline::MasterEntry& e : l.entries)
        list->addItem(e.name, e.code);
}

} // namespace

Data_A11::Data_A11(MDI_data_main& shell, app::OpenProject& project)
    : OutlineScreen(shell, project, QStringLiteral("Data_A11"), QStringLiteral("概要１"))
{
    Picture1 = new QScrollArea(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setWidgetResizable(true);
    auto* panel = new QWidget;
    auto* g = new QGridLayout(panel);
    auto label = [panel](const char* t) { return new QLabel(QString::fromUtf8(t), panel); };

    K_NO_Y = box("K_NO_Y", 4, Keys::Digits);
    K_NO_M = box("K_NO_M", 2, Keys::Digits);
    K_NO_D = box("K_NO_D", 2, Keys::Digits);
    K_NO_MUNE = box("K_NO_MUNE", 1, Keys::Any);
    KMEI = box("KMEI", 80, Keys::NoComma);
    YOUTO = new QComboBox(panel);
    YOUTO->setObjectName(QStringLiteral("YOUTO"));
    KOZO = new QComboBox(panel);
    KOZO->setObjectName(QStringLiteral("KOZO"));
    for (QComboBox* c : {YOUTO, KOZO})
        c->installEventFilter(this);
    // These three are the floor boxes: setData puts the basement into Text1, the floors into Text2
    // and the penthouse into Text3.
    Text1 = box("Text1", 1, Keys::Digits);
    Text2 = box("Text2", 2, Keys::Digits);
    Text3 = box("Text3", 1, Keys::Digits);
    K_MENSEKI = box("K_MENSEKI", 8, Keys::Decimal);
    G_MENSEKI = box("G_MENSEKI", 8, Keys::Decimal);
    Y_MENSEKI = box("Y_MENSEKI", 9, Keys::Decimal);
    N_YOUSEKI = box("N_YOUSEKI", 10, Keys::Decimal);
    Txt_KoSuu = box("Txt_KoSuu", 5, Keys::Digits);
    for (int i = 0; i < 4; ++i) {
        QLineEdit* b = areaBox(i);
        // The text is put into its standard form when the box loses the focus. Enter gets here the
        // same way, because eventFilter consumes the key and moves the focus on.
        connect(b, &QLineEdit::editingFinished, this, [b] { b->setText(outline::AreaBoxText(b->text())); });
    }
    connect(Txt_KoSuu, &QLineEdit::editingFinished, this,
            [this] { Txt_KoSuu->setText(outline::DwellingBoxText(Txt_KoSuu->text())); });
    // Only the job name is composed through an input method. The loop runs before the grid exists,
    // so it reaches just the boxes made by box().
    for (QLineEdit* b : findChildren<QLineEdit*>())
        if (b != KMEI)
            b->setAttribute(Qt::WA_InputMethodEnabled, false);

    // The row counter of the form: a label is placed at r and its field at r++, so both share a
    // row and the next pair starts below.
    int r = 0;
    auto* no = new QHBoxLayout;
    for (auto [w, t] : {std::pair<QWidget*, const char*>{K_NO_Y, "年"}, {K_NO_M, "月"}, {K_NO_D, "日"}, {K_NO_MUNE, "棟"}}) {
        no->addWidget(w);
        no->addWidget(label(t));
    }
    g->addWidget(label("①工事ＮＯ．"), r, 0);
    g->addLayout(no, r++, 1);
    g->addWidget(label("②工事名称"), r, 0);
    g->addWidget(KMEI, r++, 1);
    g->addWidget(label("③用途"), r, 0);
    g->addWidget(YOUTO, r++, 1);
    g->addWidget(label("④構造"), r, 0);
    g->addWidget(KOZO, r++, 1);
    auto* floors = new QHBoxLayout;
    floors->addWidget(label("Ｂ"));
    floors->addWidget(Text1);
    floors->addWidget(Text2);
    floors->addWidget(label("Ｐ"));
    floors->addWidget(Text3);
    g->addWidget(label("⑤階構成"), r, 0);
    g->addLayout(floors, r++, 1);
    // In the order of areaBox(), which is also the order of JobData::areas; a change to one has to
    // be made in all of them.
    const char* areaLabels[][2] = {{"⑥建築面積", "㎡"}, {"⑦外壁面積", "㎡"}, {"⑧延床面積", "㎡"}, {"⑨延容積", "m3"}};
    for (int i = 0; i < 4; ++i) {
        auto* h = new QHBoxLayout;
        h->addWidget(areaBox(i));
        h->addWidget(label(areaLabels[i][1]));
        g->addWidget(label(areaLabels[i][0]), r, 0);
        g->addLayout(h, r++, 1);
    }
    auto* ko = new QHBoxLayout;
    ko->addWidget(Txt_KoSuu);
    ko->addWidget(label("戸"));
    g->addWidget(label("⑩戸数"), r, 0);
    g->addLayout(ko, r++, 1);

    // Two columns and five rows, matching the loops over titles and comments in data() and
    // setData(). Row 0 holds the headings.
    grid_ = std::make_unique<platform::GridModel>(2, 5);
    vaSpread1 = new platform::GridView(panel);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setGridModel(grid_.get());
    grid_->setText(1, 0, QStringLiteral("タ　イ　ト　ル"));
    grid_->setText(2, 0, QStringLiteral("コ　メ　ン　ト") + QString(28, QChar(0x3000)));
    grid_->setColWidth(1, 20.5);
    grid_->setColWidth(2, 80.5);
    GblMdlSpreadSupportFunc::SetColEdit(*grid_, 1, 0, kTitleBytes, 0);
    GblMdlSpreadSupportFunc::SetColEdit(*grid_, 2, 0, kCommentBytes, 0);
    g->addWidget(vaSpread1, r++, 0, 1, 2);

    Com_EXIT = new QPushButton(QStringLiteral("閉じる"), panel);
    Com_EXIT->setObjectName(QStringLiteral("Com_EXIT"));
    connect(Com_EXIT, &QPushButton::clicked, this, &OutlineScreen::closeFromButton);
    g->addWidget(Com_EXIT, r++, 0);
    // r is now one past the last row in use, so spare height goes to an empty row and the fields
    // stay together at the top.
    g->setRowStretch(r, 1);
    Picture1->setWidget(panel);
    body()->addWidget(Picture1);

    buildMenus();
    Form_Load();
}

Data_A11::~Data_A11() = default;

// Makes a box and registers it for both input limits: the widget itself enforces maxLength, while
// eventFilter enforces the key class stored in keys_.
QLineEdit* Data_A11::box(const char* name, int maxLength, Keys keys)
{
    auto* b = new QLineEdit(this);
    b->setObjectName(QLatin1String(name));
    b->setMaxLength(maxLength);
    b->installEventFilter(this);
    keys_.insert(b, keys);
    return b;
}

// i runs from 0 to 3 and is not checked here.
QLineEdit* Data_A11::areaBox(int i) const
{
    QLineEdit* const boxes[] = {K_MENSEKI, G_MENSEKI, Y_MENSEKI, N_YOUSEKI};
    return boxes[i];
}

// The path of Enter through the form, the two lists included. The grid is not in it: Enter on the
// last entry, Txt_KoSuu, leads there.
QList<QWidget*> Data_A11::order() const
{
    return {K_NO_Y, K_NO_M, K_NO_D,    K_NO_MUNE, KMEI,      YOUTO,     KOZO,      Text1,
            Text2,  Text3,  K_MENSEKI, G_MENSEKI, Y_MENSEKI, N_YOUSEKI, Txt_KoSuu};
}

void Data_A11::buildMenus()
{
    addMenu(QStringLiteral("mnu_FILE"), QStringLiteral("ﾌｧｲﾙ(&F)"));
    QMenu* edit = addMenu(QStringLiteral("mnu_EDIT"), QStringLiteral("編集(&E)"));
    // Makes a slot that applies op to the form's focused text box. With a list or the grid focused
    // the cast gives null and the menu item does nothing.
    auto onBox = [this](auto op) {
        return [this, op] {
            if (auto* b = qobject_cast<QLineEdit*>(focusWidget()))
                (b->*op)();
        };
    };
    QAction* a = edit->addAction(QStringLiteral("切り取り(&T)"));
    connect(a, &QAction::triggered, this, onBox(&QLineEdit::cut));
    a = edit->addAction(QStringLiteral("ｺﾋﾟｰ(&C)"));
    a->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    connect(a, &QAction::triggered, this, onBox(&QLineEdit::copy));
    a = edit->addAction(QStringLiteral("貼り付け(&P)"));
    a->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    connect(a, &QAction::triggered, this, onBox(&QLineEdit::paste));
    for (const char* t : {"行挿入（空白）(&H)", "行挿入（ｺﾋﾟｰ）(&I)", "ｸﾘｱ(&K)", "行削除(&D)"})
        edit->addAction(QString::fromUtf8(t));
    // The popup 編集２ of every text box: the same three actions and the
    // four row items, which do nothing here.
    popEdit_ = new QMenu(QStringLiteral("編集２"), this);
    popEdit_->setObjectName(QStringLiteral("mnu_EDIT_2"));
    // Taken once the edit menu is complete. Cut, copy and paste must remain its first three items,
    // because only indexes 0 to 2 are connected to their twins below.
    const QList<QAction*> twins = edit->actions();
    for (int i = 0; i < twins.size(); ++i) {
        QString text = twins[i]->text();
        text.replace(QStringLiteral("（"), QStringLiteral("(")).replace(QStringLiteral("）"), QStringLiteral(")"));
        QAction* p = popEdit_->addAction(text);
        if (i < 3)
            connect(p, &QAction::triggered, twins[i], &QAction::trigger);
    }
    for (QLineEdit* b : findChildren<QLineEdit*>()) {
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(b, &QLineEdit::customContextMenuRequested, this, [this, b](const QPoint& at) {
            // The popup's actions work on the focused box, so a right click on another box has to
            // move the focus there first.
            b->setFocus();
            popEdit_->popup(b->mapToGlobal(at));
        });
    }
    addMenu(QStringLiteral("mnu_CALC"), QStringLiteral("計算(&C)"));
    addMenu(QStringLiteral("mnu_PRINT"), QStringLiteral("印刷(&P)"));
    addHiroiMenu(shell::Cmd::Gaiyou1);
    addMenu(QStringLiteral("mnu_OPTION"), QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"));
    // The pickers open beside the screen; their picks have no cell here.
    QList<std::pair<QString, int>> kinds;
    const char* names[] = {"種目", "部分", "科目", "部位", "集計", "ﾀｲﾌﾟ", "部屋", "材料", "規格"};
    // Kinds count from 1 and the names from 0: kind 9 takes names[8], 規格.
    for (int k = 1; k <= 9; ++k)
        kinds.append({QString::fromUtf8(names[k - 1]), k});
    addMasterMenu(kinds, nullptr);
    addWindowMenu();
}

// The lists are read and filled before the record, because setData finds its rows through uses_
// and structures_. A list that fails to load is reported and the screen opens all the same.
void Data_A11::Form_Load()
{
    app::AppState& s = project_.state();
    uses_ = outline::ReadUseList(app::SharedConnection(project_.connections(), s, modDBCommon::Shared::YotoMst));
    structures_ = outline::ReadStructureList(app::SharedConnection(project_.connections(), s, modDBCommon::Shared::KozoMst));
    fillList(YOUTO, uses_);
    fillList(KOZO, structures_);
    for (const QString& f : {uses_.failure, structures_.failure})
        if (!f.isEmpty())
            platform::msgBox(f, mb::Exclamation, QStringLiteral("概要１"));
    if (platform::db::Connection* c = project_.project()) {
        try {
            JobData d;
            // A false result leaves the boxes empty, as does having no project open.
            if (outline::LoadJobData(*c, d))
                setData(d);
        } catch (const platform::Error& e) {
            platform::msgBox(e.info().description, mb::Critical, QStringLiteral("Error"));
        }
    }
    // A list left without a selection goes to its first row, which data() reads as code 0.
    if (YOUTO->currentIndex() < 0)
        YOUTO->setCurrentIndex(0);
    if (KOZO->currentIndex() < 0)
        KOZO->setCurrentIndex(0);
    shell_.setEnabled(QStringLiteral("Zoom_0"), false);
    shell_.setEnabled(QStringLiteral("Zoom_1"), false);
}

JobData Data_A11::data() const
{
    // Even this const reading closes the cell editor, since text still being typed would otherwise
    // be missing from the grid.
    vaSpread1->stopEdit();
    JobData d;
    d.year = K_NO_Y->text();
    d.month = K_NO_M->text();
    d.day = K_NO_D->text();
    d.building = K_NO_MUNE->text();
    d.name = KMEI->text();
    // Row 0, like no selection, counts as code 0; from row 1 on the code stored with the item is
    // taken.
    d.useCode = YOUTO->currentIndex() > 0 ? YOUTO->currentData().toInt() : 0;
    d.structureCode = KOZO->currentIndex() > 0 ? KOZO->currentData().toInt() : 0;
    for (int i = 0; i < 4; ++i)
        d.areas[size_t(i)] = areaBox(i)->text();
    d.dwellings = Txt_KoSuu->text();
    for (int r = 0; r < 5; ++r) {
        d.titles[size_t(r)] = grid_->text(1, r + 1);
        d.comments[size_t(r)] = grid_->text(2, r + 1);
    }
    d.basement = Text1->text();
    d.floors = Text2->text();
    d.penthouse = Text3->text();
    return d;
}

// Needs uses_ and structures_ already loaded, as the codes are turned into list rows through them.
void Data_A11::setData(const JobData& d)
{
    K_NO_Y->setText(d.year);
    K_NO_M->setText(d.month);
    K_NO_D->setText(d.day);
    K_NO_MUNE->setText(d.building);
    KMEI->setText(d.name);
    YOUTO->setCurrentIndex(uses_.indexOf(d.useCode));
    KOZO->setCurrentIndex(structures_.indexOf(d.structureCode));
    for (int i = 0; i < 4; ++i)
        areaBox(i)->setText(d.areas[size_t(i)]);
    Txt_KoSuu->setText(d.dwellings);
    for (int r = 0; r < 5; ++r) {
        grid_->setText(1, r + 1, d.titles[size_t(r)]);
        grid_->setText(2, r + 1, d.comments[size_t(r)]);
    }
    Text1->setText(d.basement);
    Text2->setText(d.floors);
    Text3->setText(d.penthouse);
}

bool Data_A11::saveOnClose()
{
    // Closing need not take the focus out of a box, so the areas are put into their standard form
    // again before they are read.
    for (int i = 0; i < 4; ++i)
        areaBox(i)->setText(outline::AreaBoxText(areaBox(i)->text()));
    JobData d = data();
    const std::optional<outline::Refusal> refused = outline::CloseChecks(d);
    // Written back whether or not the close is refused, so the boxes show the very values that
    // were checked and are about to be saved.
    setData(d);
    if (refused) {
        switch (refused->field) {
        case outline::Field::Name: KMEI->setFocus(); break;
        case outline::Field::Area0:
        case outline::Field::Area1:
        case outline::Field::Area2:
        // Relies on Area0 to Area3 being consecutive: Area2 gives 2, which is Y_MENSEKI.
        case outline::Field::Area3: areaBox(int(refused->field) - int(outline::Field::Area0))->setFocus(); break;
        case outline::Field::Grid:
            grid_->setActiveCell(refused->col, refused->row);
            vaSpread1->setFocus();
            break;
        case outline::Field::None: break;
        }
        return false;
    }
    platform::db::Connection* c = project_.project();
    // With no project there is nowhere to write, so the close is refused and the typed data stays
    // on screen.
    if (!c)
        return false;
    try {
        outline::SaveJobData(*c, d);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, QStringLiteral("概要１"));
        return false;
    }
    // Reached only after the save has returned without an error; the screen disappears before its
    // lock is given back.
    hide();
    releaseAfterSave(app::LockKind::KyotuGaiyo);
    return true;
}

bool Data_A11::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        // Selecting is put off until the current events are done, because the mouse press that
        // brought the focus would otherwise clear the selection again. With b as context, the call
        // is dropped if the box is gone by then.
        if (auto* b = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, b, &QLineEdit::selectAll);
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return OutlineScreen::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const QList<QWidget*> fields = order();
    // Widgets outside the walk keep their keys.
    const qsizetype at = fields.indexOf(qobject_cast<QWidget*>(watched));
    if (at < 0)
        return false;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        if (k->modifiers() & Qt::ShiftModifier) {
            // Shift+Enter walks backwards and wraps round: from K_NO_Y, index 0, it goes to
            // Txt_KoSuu, index 14.
            fields[at == 0 ? fields.size() - 1 : at - 1]->setFocus();
        } else if (at == fields.size() - 1) {
            grid_->setActiveCell(1, 1);
            vaSpread1->setFocus();
        } else {
            fields[at + 1]->setFocus();
        }
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        Com_EXIT->setFocus();
        return true;
    }
    // The lists are not in keys_, so they fall back to Any and no key is refused for them.
    const Keys keys = keys_.value(watched, Keys::Any);
    const QString t = k->text();
    // Keys without text, such as the arrows, and control characters such as Backspace or Ctrl+C go
    // through unexamined.
    if (t.isEmpty() || t[0] < QLatin1Char(' '))
        return false;
    bool refused = false;
    switch (keys) {
    case Keys::Any: break;
    case Keys::NoComma: refused = t == QLatin1String(","); break;
    // isDigit() also accepts digits outside ASCII, such as the full-width ５, so the code is
    // limited to below 128.
    case Keys::Digits: refused = !(t.size() == 1 && t[0].isDigit() && t[0].unicode() < 128); break;
    case Keys::Decimal:
        refused = !(t.size() == 1 && ((t[0].isDigit() && t[0].unicode() < 128) || t[0] == QLatin1Char('.')));
        break;
    }
    // A refused key, or one past a full box, sounds the bell.
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Selected text would be replaced by the key, so a full box with a selection stays quiet. With
    // two digits in K_NO_M and none selected, a third one beeps.
    if (refused || (box && box->maxLength() > 0 && !box->hasSelectedText() && box->text().size() >= box->maxLength()))
        QApplication::beep();
    // Only a refused key is swallowed. One typed into a full box still reaches the widget, whose
    // own maxLength drops it.
    return refused;
}
