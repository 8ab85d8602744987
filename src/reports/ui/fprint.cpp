/*
 * Runs the report output screen and the dialog that sets the print order. The screen builds three
 * tabs on one shared context and adds the output, date, button and status rows below them. During
 * a print it acts as the view: RunStart receives the screen itself, and the small methods here
 * give out its choices and take in status and progress. closeScreen() then saves the choices,
 * gives up the lock and removes the work file, in a fixed order. The order dialog is built from
 * the boxes checked at that moment and gives back report numbers only after they pass the order
 * check.
 */
#include "app/lock_kind.h"
#include "reports/ui/fprint_p.h"

namespace reports_ui {

namespace {

const QString kCaption = QStringLiteral("帳票出力指示");

} // namespace

// ---- construction ----

FPrint::FPrint(app::OpenProject& project, Links links, QWidget* parent)
    : QWidget(parent), project_(project), links_(links)
{
    setObjectName(QStringLiteral("FPrint"));
    setWindowTitle(kCaption);
    // close() also deletes the screen, so it has to live on the heap and must not be used after it
    // has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // The context must exist before build(), which creates the tabs and most controls through it.
    // connectRules() follows once the controls are there.
    x_ = std::make_unique<FPrintContext>(*this, project_, opt_, loading_, controls_, links_.registry);
    build();
    connectRules();
}

FPrint::~FPrint() = default;

void FPrint::build()
{
    auto* top = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The scroll area is made without a parent because addTab() takes it over, and setWidget()
    // hands it the page in turn.
    auto scrolled = [](QWidget* page) {
        auto* s = new QScrollArea;
        s->setWidget(page);
        s->setWidgetResizable(true);
        return s;
    };
    // The screen is itself the FPrintControls and the FPrintFlags object, so all three tabs are
    // given the same two objects that the methods below read.
    FPrintControls& controls = *this;
    FPrintFlags& flags = *this;
    summary_ = new FPrintSummaryTab(*x_, controls, flags);
    lists_ = new FPrintListTab(*x_, controls, flags);
    types_ = new FPrintTypeTab(*x_, controls, flags);
    SSTab1->addTab(scrolled(summary_), QStringLiteral("帳票出力指示１"));
    SSTab1->addTab(scrolled(lists_), QStringLiteral("帳票出力指示２"));
    // The tab widget knows this page by its scroll area, not by types_, so tab3 keeps the scroll
    // area for calls that look the tab up.
    tab3 = scrolled(types_);
    SSTab1->addTab(tab3, QStringLiteral("帳票出力指示３"));
    top->addWidget(SSTab1, 1);

    auto* bottom = new QHBoxLayout;
    Frame1 = new QGroupBox(QStringLiteral("出力先"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QHBoxLayout(Frame1);
    Option1 = new QRadioButton(QStringLiteral("画 面"), Frame1);
    Option2 = new QRadioButton(QStringLiteral("プリンター"), Frame1);
    Option3 = new QRadioButton(QStringLiteral("Excel"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2->setObjectName(QStringLiteral("Option2"));
    Option3->setObjectName(QStringLiteral("Option3"));
    f1->addWidget(Option1);
    f1->addWidget(Option2);
    f1->addWidget(Option3);
    bottom->addWidget(Frame1);

    Frame3 = new QGroupBox(QStringLiteral("日付"), this);
    auto* f3 = new QHBoxLayout(Frame3);
    Check19 = x_->check(this, QStringLiteral("Check19"), QStringLiteral("日付印刷"));
    Combo2 = x_->combo(this, QStringLiteral("Combo2"));
    Text3 = x_->text(this, QStringLiteral("Text3"), true);
    Text7 = x_->text(this, QStringLiteral("Text7"), true);
    Text8 = x_->text(this, QStringLiteral("Text8"), true);
    // Wide enough for the longest date pattern and four-digit years.
    Combo2->setMinimumWidth(150);
    Text3->setFixedWidth(52);
    Text7->setFixedWidth(36);
    Text8->setFixedWidth(36);
    f3->addWidget(Check19);
    f3->addWidget(x_->label(this, QStringLiteral("日付タイプ"), Combo2));
    f3->addWidget(Combo2);
    f3->addWidget(Text3);
    f3->addWidget(new QLabel(QStringLiteral("年"), Frame3));
    f3->addWidget(Text7);
    f3->addWidget(new QLabel(QStringLiteral("月"), Frame3));
    f3->addWidget(Text8);
    f3->addWidget(new QLabel(QStringLiteral("日"), Frame3));
    bottom->addWidget(Frame3);
    bottom->addStretch();
    top->addLayout(bottom);

    // The buttons have a row of their own under the output and date frames.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Each call appends to the row, so the order of the calls below is the order on screen from
    // left to right.
    auto button = [&](const QString& name, const QString& caption) {
        QPushButton* b = x_->button(this, name, caption);
        b->setMinimumWidth(96);
        buttons->addWidget(b);
        return b;
    };
    Com_All = button(QStringLiteral("Com_All"), QStringLiteral("全選択"));
    Com_All2 = button(QStringLiteral("Com_All2"), QStringLiteral("全解除"));
    Command1[0] = button(QStringLiteral("Command1_0"), QStringLiteral("Ｏ   Ｋ"));
    Command1[1] = button(QStringLiteral("Command1_1"), QStringLiteral("一式印刷"));
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("終   了"));
    // A second name for the same widget: hiding or disabling one affects the other.
    picDum1 = Frame1;
    top->addLayout(buttons);

    auto* status = new QHBoxLayout;
    Label19 = new QLabel(this);
    Label19->setObjectName(QStringLiteral("Label19"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    status->addWidget(Label19, 1);
    status->addWidget(ProgressBar1);
    top->addLayout(status);
    resize(950, 730);
}

// ---- helpers ----

bool FPrint::registered(const QString& box) const { return x_->registered(box); }

// ---- the run ----

bool FPrint::checked(const QString& box) const
{
    // An unknown name gives a null pointer, and a control that is no check box fails the cast;
    // both count as not checked.
    auto* b = qobject_cast<QCheckBox*>(controls_.value(box));
    return b && b->isChecked();
}

// No range check here: the caller must pass an index that TextDiff has.
QString FPrint::comparisonName(int i) const { return TextDiff[size_t(i)]->text(); }

QStringList FPrint::dateParts() const { return {Text3->text(), Text7->text(), Text8->text(), Combo2->currentText()}; }

// Printer is 0, screen 1 and Excel 2. Screen is the fallback, so 1 also comes back when no button
// is checked.
int FPrint::output() const { return Option2->isChecked() ? 0 : Option3->isChecked() ? 2 : 1; }

void FPrint::setBusy(bool busy)
{
    // Override cursors stack in Qt, one level for each busy call. Going idle pops them all, so
    // after two setBusy(true) calls a single setBusy(false) brings the normal cursor back, and
    // cursors set elsewhere in the application go too.
    setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

void FPrint::setRunning(bool running)
{
    // Hides the output frame as well as disabling the screen, but leaves the cursor alone, unlike
    // setBusy().
    Frame1->setVisible(!running);
    setEnabled(!running);
}

void FPrint::setStatus(const QString& text)
{
    Label19->setText(text);
    // repaint() draws at once; the update that setText() asks for would wait for the event loop.
    Label19->repaint();
}

void FPrint::showProgress(bool visible) { ProgressBar1->setVisible(visible); }

void FPrint::setProgress(int value, int maximum)
{
    // A maximum of 0 would turn the bar into Qt's endless busy display, so it is at least 1.
    // QProgressBar ignores a value above its maximum, so the value is capped: 12 of 10 shows as
    // 10, and 0 of 0 as 0 of 1.
    ProgressBar1->setMaximum(std::max(1, maximum));
    ProgressBar1->setValue(std::min(value, std::max(1, maximum)));
}

// An empty result means the user cancelled. The dialog is made anew on each call, so it lists the
// boxes as they are checked now and starts again from number order.
std::optional<FPrint::Order> FPrint::chooseOrder()
{
    Frm_PrintNo dialog(*this, this);
    if (dialog.Display() != 0)
        return std::nullopt;
    return Order{dialog.order(), dialog.startPage()};
}

// Without a printer link the answer is false, which the caller cannot tell from a refused choice.
bool FPrint::choosePrinter() { return links_.printer && links_.printer->choosePrinter(this); }

bool FPrint::Command1_Click(FPrint_logic::RunCommand command)
{
    // Nothing runs, and no message appears, until the screen has loaded and both links are set.
    if (!loaded_ || !links_.dispatchers || !links_.services)
        return false;
    FPrint_logic::RunStart run(project_, *this, *links_.dispatchers);
    return run.Command1_Click(command);
}

// ---- closing ----

void FPrint::closeScreen()
{
    // The flag is set before any work, so a second call, even one arriving while the error box
    // below is open, does nothing.
    if (closed_)
        return;
    closed_ = true;
    app::AppState& s = project_.state();
    // This stands outside the loaded_ test, so the lock is also given up when the screen never
    // finished loading.
    mdlChgSQL::HaitaUnlockKbn(s, app::LockKind::ChohyoGamen, project_.database());
    const QString work = mdlACT::PrintWorkPath(project_.database());
    // Only a loaded screen is saved, as otherwise collect() would gather controls that were never
    // filled. An exception is shown but does not stop the closing; `saved` then stays false and
    // the print copy is not touched.
    if (loaded_) {
        bool saved = false;
        try {
            saved = FPrint_logic::Write_Print_Infomation(project_.connection(), work, collect());
        } catch (const std::exception& e) {
            platform::msgBox(platform::describe(e), mb::Critical,
                             QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        }
        if (saved) {
            FPrint_logic::PrintCopy copy(s, project_.databases());
            if (copy.exists())
                FPrint_logic::CopyToPrintCopy(project_.connection(), copy.serverCopy(), platform::Messages::current());
        }
    }
    hide();
    if (links_.host) {
        links_.host->printMode(false);
        links_.host->zoomButtons(true);
    }
    // The save above is given this same path, so the file can go only after it. The host hears of
    // the closing last.
    worktransfer::RemoveDatabaseFile(work);
    if (links_.host)
        links_.host->closed();
}

void FPrint::closeEvent(QCloseEvent* e)
{
    // The event is accepted whatever happened to the save, so a failed save cannot keep the screen
    // open.
    closeScreen();
    e->accept();
}

void FPrint::Form_Activate()
{
    // The closed_ test stops a late activation from turning print mode on again after
    // closeScreen() has turned it off.
    if (loaded_ && !closed_ && links_.host)
        links_.host->printMode(true);
}

void FPrint::keyPressEvent(QKeyEvent* e)
{
    // Enter on the main keys or the keypad moves to the next control, as Tab does. Only keys that
    // the focused child left unhandled arrive here.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---- the print-order dialog ----

Frm_PrintNo::Frm_PrintNo(const FPrint& screen, QWidget* parent) : QDialog(parent), screen_(screen)
{
    setObjectName(QStringLiteral("Frm_PrintNo"));
    setWindowTitle(QStringLiteral("印刷順設定"));
    auto* v = new QVBoxLayout(this);
    SS = new QTableWidget(0, 2, this);
    SS->setObjectName(QStringLiteral("SS"));
    SS->setHorizontalHeaderLabels({QStringLiteral("印刷項目順序"), QStringLiteral("コード")});
    SS->setSelectionBehavior(QAbstractItemView::SelectRows);
    SS->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells are read-only because PRT_OK_Click() reads the report numbers back from column 1
    // as text.
    SS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SS->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    v->addWidget(SS);
    auto* row = new QHBoxLayout;
    cmdDspChg[0] = new QPushButton(QStringLiteral("↑"), this);
    cmdDspChg[1] = new QPushButton(QStringLiteral("↓"), this);
    row->addWidget(cmdDspChg[0]);
    row->addWidget(cmdDspChg[1]);
    row->addStretch();
    row->addWidget(new QLabel(QStringLiteral("頁初期値"), this));
    imNumber1 = new QSpinBox(this);
    imNumber1->setObjectName(QStringLiteral("imNumber1"));
    imNumber1->setRange(1, 99999);
    imNumber1->setValue(1);
    row->addWidget(imNumber1);
    v->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    PRT_OK = new QPushButton(QStringLiteral("Ｏ Ｋ"), this);
    CANCEL = new QPushButton(QStringLiteral("キャンセル"), this);
    buttons->addWidget(PRT_OK);
    buttons->addWidget(CANCEL);
    v->addLayout(buttons);
    connect(cmdDspChg[0], &QPushButton::clicked, this, [this] { cmdDspChg_Click(0); });
    connect(cmdDspChg[1], &QPushButton::clicked, this, [this] { cmdDspChg_Click(1); });
    connect(PRT_OK, &QPushButton::clicked, this, [this] { PRT_OK_Click(); });
    connect(CANCEL, &QPushButton::clicked, this, [this] {
        result_ = 1;
        reject();
    });

    // The chosen reports in number order, each with its box's caption.
    for (const auto& r : FPrint_logic::NumberedReports()) {
        // A report whose box is not on the screen is left out just like an unchecked one.
        auto* box = qobject_cast<QCheckBox*>(screen.control(r.box));
        if (!box || !box->isChecked())
            continue;
        const QString caption = FPrint_logic::OrderCaption(r.number, box->text());
        const int at = SS->rowCount();
        SS->insertRow(at);
        SS->setItem(at, 0, new QTableWidgetItem(caption));
        SS->setItem(at, 1, new QTableWidgetItem(QString::number(r.number)));
    }
    if (SS->rowCount() > 0)
        SS->selectRow(0);
    resize(420, 380);
}

int Frm_PrintNo::Display()
{
    // Preset to cancelled, so Esc or the window's close button also counts as a cancel. Only
    // PRT_OK_Click() sets 0.
    result_ = 1;
    exec();
    return result_;
}

// Holds an order only once Display() has returned 0; until then it is empty.
std::vector<int> Frm_PrintNo::order() const { return accepted_; }

int Frm_PrintNo::startPage() const { return imNumber1->value(); }

void Frm_PrintNo::cmdDspChg_Click(int index)
{
    const int r = SS->currentRow();
    const int to = index == 0 ? r - 1 : r + 1;
    // The test of r is needed beside that of `to`: with no current row r is -1, and moving down
    // would give the valid-looking target 0.
    if (r < 0 || to < 0 || to >= SS->rowCount())
        return;
    // takeItem() hands the items over; left in place, they would be deleted by removeRow(). `to`
    // needs no correction after the removal: with A, B, C, moving A down leaves B, C, and
    // inserting at 1 gives B, A, C.
    QTableWidgetItem* a = SS->takeItem(r, 0);
    QTableWidgetItem* b = SS->takeItem(r, 1);
    SS->removeRow(r);
    SS->insertRow(to);
    SS->setItem(to, 0, a);
    SS->setItem(to, 1, b);
    // The moved row stays current, so pressing the arrow again carries the same report further.
    SS->setCurrentCell(to, 0);
    SS->selectRow(to);
}

void Frm_PrintNo::PRT_OK_Click()
{
    // The rows from top to bottom are the print order; column 1 moved along with each caption.
    std::vector<int> order;
    for (int r = 0; r < SS->rowCount(); ++r)
        order.push_back(SS->item(r, 1)->text().toInt());
    FPrint_logic::OrderRules rules;
    rules.linkedRemarks = screen_.ObKamokuBiko[1]->isChecked();
    // Each page-out option counts only while its second box is checked too, so a tick left in one
    // of the two has no effect.
    rules.pageOut = screen_.BuibetsuPageOut->isChecked() && screen_.Check4->isChecked();
    rules.pageOutType = screen_.BuibetsuPageOut_Type->isChecked() && screen_.CkTypeBui->isChecked();
    // A refusal leaves the dialog open with the rows as they are and result_ still 1, so the user
    // can rearrange and try again.
    if (const auto refusal = FPrint_logic::CheckPrintOrder(order, rules)) {
        platform::msgBox(*refusal, mb::Exclamation);
        return;
    }
    // Both results are stored before accept(), which ends the exec() that Display() is waiting in.
    accepted_ = order;
    result_ = 0;
    accept();
}

} // namespace reports_ui
