#include "common/ui/progress.h"

#include "common/ui/window_helpers.h"
#include "platform/grid/gridtypes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <climits>

namespace {

using platform::gridunits::kTwipsPerPixel;

int toTwips(int pixels) { return pixels * kTwipsPerPixel; }

// A bar with the percentage scale "10" ... "100" under it.
QWidget* barWithScale(QWidget* parent, QProgressBar*& bar, const QString& barName, bool percentSign)
{
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    bar = new QProgressBar(box);
    bar->setObjectName(barName);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    v->addWidget(bar);
    auto* scale = new QHBoxLayout;
    scale->setSpacing(0);
    const QString last = percentSign ? QStringLiteral("100 %") : QStringLiteral("100");
    for (int i = 1; i <= 10; ++i) {
        auto* l = new QLabel(i == 10 ? last : QString::number(i * 10), box);
        l->setObjectName(barName + QStringLiteral("Scale%1").arg(i));
        l->setAlignment(Qt::AlignRight);
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * 0.8);
        l->setFont(f);
        // Every mark as wide as the widest and a little more, so that no
        // two run together ("90100 %").
        l->setMinimumWidth(QFontMetrics(f).horizontalAdvance(last) + QFontMetrics(f).horizontalAdvance(QLatin1Char(' ')));
        scale->addWidget(l, 1);
    }
    v->addLayout(scale);
    return box;
}

// Centres the window on its screen.
void centreOnScreen(QWidget* w)
{
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    const QRect f = w->frameGeometry();
    w->move(s.x() + (s.width() - f.width()) / 2, s.y() + (s.height() - f.height()) / 2);
}

// Escape does not close the windows: only their job does.
bool swallowEscape(QKeyEvent* e) { return e->key() == Qt::Key_Escape; }

// One loaded instance per window class.
template <class W>
QPointer<W>& slot()
{
    static QPointer<W> w;
    return w;
}

template <class W>
void unloadSlot()
{
    if (QPointer<W>& w = slot<W>()) {
        W* window = w.data();
        w.clear();
        window->close();
        delete window;
    }
}

Qt::WindowFlags fixedToolWindow(bool closeButton)
{
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (closeButton)
        f |= Qt::WindowCloseButtonHint;
    return f;
}

} // namespace

// ---- sak_jyoho ----

sak_jyoho& sak_jyoho::instance()
{
    auto& w = slot<sak_jyoho>();
    if (!w)
        w = new sak_jyoho;
    return *w;
}

bool sak_jyoho::isLoaded() { return !slot<sak_jyoho>().isNull(); }

void sak_jyoho::Unload()
{
    if (auto& w = slot<sak_jyoho>()) {
        if (w->placed_)
            w->storePosition();
        w->unloading_ = true;
    }
    unloadSlot<sak_jyoho>();
}

sak_jyoho::sak_jyoho()
    : QDialog(nullptr, fixedToolWindow(false))
{
    setObjectName(QStringLiteral("sak_jyoho"));
    setWindowTitle(QStringLiteral("作表情報"));
    setModal(false);
    // 5115 x 2880 twips
    setFixedSize(341, 192);

    auto* v = new QVBoxLayout(this);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    (new QVBoxLayout(Frame1))->addWidget(barWithScale(Frame1, Bar1, QStringLiteral("Bar1"), false));
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    (new QVBoxLayout(Frame2))->addWidget(barWithScale(Frame2, Bar2, QStringLiteral("Bar2"), false));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComCancel = new QPushButton(QStringLiteral("中 止"), this);
    ComCancel->setObjectName(QStringLiteral("ComCancel"));
    ComCancel->setAutoDefault(false);
    v->addWidget(Frame1);
    v->addWidget(Frame2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label1, 1);
    bottom->addWidget(ComCancel);
    v->addLayout(bottom);
    connect(ComCancel, &QPushButton::clicked, this, &sak_jyoho::ComCancel_Click);
    setCursor(Qt::WaitCursor);
}

void sak_jyoho::place()
{
    // Over the window the job runs from (the editing shell or the project
    // manager).
    func::CenterForm(this);
    placed_ = true;
    storePosition();
}

void sak_jyoho::storePosition()
{
    position_ = {toTwips(y()), toTwips(x())};
    progress::WriteFormPosition(position_);
}

void sak_jyoho::Show()
{
    // Shown first: the frame's size is known only then.
    func::SetTopMost(this, 0, 0, func::OnTop::On);
    if (!placed_)
        place();
    raise();
    progress::DoEvents();
}

void sak_jyoho::setStep(const QString& text)
{
    Label1->setText(text);
    progress::DoEvents();
}

void sak_jyoho::setBar1(int value, int max)
{
    Bar1->setMaximum(max);
    Bar1->setValue(std::clamp(value, 0, max));
}

void sak_jyoho::setBar2(int value, int max)
{
    Bar2->setMaximum(max);
    Bar2->setValue(std::clamp(value, 0, max));
}

void sak_jyoho::ComCancel_Click()
{
    kyotu::SetMousePos(0, 0);
    const bool stop = progress::AskStop();
    progress::runWindow().setCancelFlg(stop ? 1 : 0);
    ComCancel->setEnabled(!stop);
    unsetCursor();
}

void sak_jyoho::closeEvent(QCloseEvent* e)
{
    // Only the job unloads the window.
    if (unloading_)
        e->accept();
    else
        e->ignore();
}

void sak_jyoho::keyPressEvent(QKeyEvent* e)
{
    if (!swallowEscape(e))
        QDialog::keyPressEvent(e);
}

// ---- P_Prn and Frm_M ----

PrintProgressWindow::PrintProgressWindow(const QString& name)
    : QDialog(nullptr, fixedToolWindow(true))
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("メッセージ"));
    setModal(false);
    auto* v = new QVBoxLayout(this);
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    auto* picture = new QGroupBox(this);
    (new QVBoxLayout(picture))->addWidget(barWithScale(picture, Gauge1, QStringLiteral("Gauge1"), true));
    Command1 = new QPushButton(QStringLiteral("中止"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    v->addWidget(Label6);
    v->addWidget(Label5);
    v->addWidget(picture);
    v->addWidget(Label4);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Command1);
    bottom->addStretch(1);
    v->addLayout(bottom);
    setMinimumWidth(360);
    connect(Command1, &QPushButton::clicked, this, &PrintProgressWindow::Command1_Click);
}

void PrintProgressWindow::Command1_Click()
{
    const bool stop = progress::AskStop();
    stopRequested_ = stop;
    Command1->setEnabled(!stop);
}

void PrintProgressWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!centred_) {
        centred_ = true;
        centreOnScreen(this);
    }
}

void PrintProgressWindow::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (isVisible() && !(windowFlags() & Qt::WindowStaysOnTopHint))
        func::SetTopMost(this, 0, 0, func::OnTop::On);
}

void PrintProgressWindow::keyPressEvent(QKeyEvent* e)
{
    if (!swallowEscape(e))
        QDialog::keyPressEvent(e);
}

P_Prn& P_Prn::instance()
{
    auto& w = slot<P_Prn>();
    if (!w)
        w = new P_Prn;
    return *w;
}

bool P_Prn::isLoaded() { return !slot<P_Prn>().isNull(); }

void P_Prn::Unload() { unloadSlot<P_Prn>(); }

P_Prn::P_Prn()
    : PrintProgressWindow(QStringLiteral("P_Prn"))
{
}

void P_Prn::M_Start(const QString& title1, const QString& title2, long max, std::uint8_t comType)
{
    Label6->setText(title1);
    Label5->setText(title2);
    Gauge1->setMaximum(static_cast<int>(std::min<long>(progress::GaugeMaximum(max), INT_MAX)));
    Gauge1->setValue(0);
    Command1->setVisible(comType == 0);
    Command1->setEnabled(true);
    stopRequested_ = false;
    if (!isVisible()) {
        show();
        func::SetTopMost(this, 0, 0, func::OnTop::On);
    }
    progress::DoEvents();
}

void P_Prn::M_Dsp(const QString& title2, long cnt)
{
    Label5->setText(title2);
    if (cnt <= Gauge1->maximum())
        Gauge1->setValue(static_cast<int>(std::max<long>(cnt, Gauge1->minimum())));
}

void P_Prn::M_End()
{
    Label6->clear();
    Label5->clear();
    Gauge1->setValue(0);
    progress::DoEvents();
}

void P_Prn::closeEvent(QCloseEvent* e)
{
    if (!Command1->isHidden())
        stopRequested_ = true;
    PrintProgressWindow::closeEvent(e);
}

Frm_M& Frm_M::instance()
{
    auto& w = slot<Frm_M>();
    if (!w)
        w = new Frm_M;
    return *w;
}

bool Frm_M::isLoaded() { return !slot<Frm_M>().isNull(); }

void Frm_M::Unload() { unloadSlot<Frm_M>(); }

Frm_M::Frm_M()
    : PrintProgressWindow(QStringLiteral("Frm_M"))
{
}

// ---- Frm_Repair_Msg ----

Frm_Repair_Msg& Frm_Repair_Msg::instance()
{
    auto& w = slot<Frm_Repair_Msg>();
    if (!w)
        w = new Frm_Repair_Msg;
    return *w;
}

bool Frm_Repair_Msg::isLoaded() { return !slot<Frm_Repair_Msg>().isNull(); }

void Frm_Repair_Msg::Unload()
{
    if (auto& w = slot<Frm_Repair_Msg>())
        w->unloading_ = true;
    unloadSlot<Frm_Repair_Msg>();
}

Frm_Repair_Msg::Frm_Repair_Msg()
    : QDialog(nullptr, fixedToolWindow(false))
{
    setObjectName(QStringLiteral("Frm_Repair_Msg"));
    setWindowTitle(QStringLiteral("実行中"));
    setModal(false);
    auto* v = new QVBoxLayout(this);
    Animation1 = new QProgressBar(this);
    Animation1->setObjectName(QStringLiteral("Animation1"));
    Animation1->setRange(0, 0); // runs by itself
    Animation1->setTextVisible(false);
    Label1 = new QLabel(QStringLiteral("実行中"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setStyleSheet(QStringLiteral("color: red;"));
    Label2 = new QLabel(QStringLiteral("複写中"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    v->addWidget(Animation1);
    v->addWidget(Label1);
    v->addWidget(Label2);
    setMinimumWidth(320);
}

void Frm_Repair_Msg::ShowCopying(const QString& name)
{
    setWindowTitle(QStringLiteral("複写中・・・"));
    Label1->setText(QStringLiteral("複写中"));
    Label2->setText(name + QStringLiteral(" 複写中"));
    show();
    repaint();
    progress::DoEvents();
}

void Frm_Repair_Msg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!centred_) {
        centred_ = true;
        centreOnScreen(this);
    }
}

void Frm_Repair_Msg::closeEvent(QCloseEvent* e)
{
    if (unloading_)
        e->accept();
    else
        e->ignore();
}

void Frm_Repair_Msg::keyPressEvent(QKeyEvent* e)
{
    if (!swallowEscape(e))
        QDialog::keyPressEvent(e);
}

// ---- the windows behind the jobs' interfaces ----

namespace progress::ui {

namespace {

class RunWindowImpl : public RunWindow {
public:
    void open(const QString& caption, bool stoppable) override
    {
        sak_jyoho& w = sak_jyoho::instance();
        w.setWindowTitle(caption);
        w.ComCancel->setVisible(stoppable);
        w.ComCancel->setEnabled(true);
        w.setBar1(0);
        w.Show();
    }
    void openForFileJob(const QString& caption) override
    {
        sak_jyoho& w = sak_jyoho::instance();
        // Shown over every window of the program, which take no input
        // until the job ends: nothing else runs while its files are moved.
        if (!w.isVisible())
            w.setWindowModality(Qt::ApplicationModal);
        open(caption, true);
    }
    void setStep(const QString& text) override { sak_jyoho::instance().setStep(text); }
    void setBar1(int value, int max) override { sak_jyoho::instance().setBar1(value, max); }
    void setBar2(int value, int max) override { sak_jyoho::instance().setBar2(value, max); }
    void close() override { sak_jyoho::Unload(); }
    bool isOpen() const override { return sak_jyoho::isLoaded() && sak_jyoho::instance().isVisible(); }
};

class PrintWindowImpl : public PrintWindow {
public:
    void M_Start(const QString& title1, const QString& title2, long max, std::uint8_t comType) override
    {
        P_Prn::instance().M_Start(title1, title2, max, comType);
    }
    void M_Dsp(const QString& title2, long cnt) override { P_Prn::instance().M_Dsp(title2, cnt); }
    void M_End() override { P_Prn::instance().M_End(); }
    void close() override { P_Prn::Unload(); }
    bool stopRequested() const override { return P_Prn::isLoaded() && P_Prn::instance().stopRequested(); }
};

class BusyWindowImpl : public BusyWindow {
public:
    void ShowCopying(const QString& name) override { Frm_Repair_Msg::instance().ShowCopying(name); }
    void close() override { Frm_Repair_Msg::Unload(); }
};

// The progress window shown now, if any.
QWidget* shownProgressWindow()
{
    if (sak_jyoho::isLoaded() && sak_jyoho::instance().isVisible())
        return &sak_jyoho::instance();
    if (P_Prn::isLoaded() && P_Prn::instance().isVisible())
        return &P_Prn::instance();
    if (Frm_M::isLoaded() && Frm_M::instance().isVisible())
        return &Frm_M::instance();
    if (Frm_Repair_Msg::isLoaded() && Frm_Repair_Msg::instance().isVisible())
        return &Frm_Repair_Msg::instance();
    return nullptr;
}

bool isProgressWindow(const QWidget* w)
{
    return qobject_cast<const sak_jyoho*>(w) || qobject_cast<const PrintProgressWindow*>(w)
           || qobject_cast<const Frm_Repair_Msg*>(w);
}

// The progress windows stay on top of the program's windows; a modal window
// (a question, a message, a dialog of the job) shown while one of them is up
// is made its transient window and stays on top as well, before it is
// mapped, so that the window manager stacks it above the progress window.
class DialogsAbove : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show || !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || !w->isModal() || isProgressWindow(w))
            return false;
        QWidget* progressWindow = shownProgressWindow();
        QWindow* handle = w->windowHandle();
        if (!progressWindow || !handle)
            return false;
        handle->setTransientParent(progressWindow->windowHandle());
        handle->setFlag(Qt::WindowStaysOnTopHint, true);
        return false;
    }
};

} // namespace

void installWindows()
{
    progress::installWindows(
        {std::make_shared<RunWindowImpl>(), std::make_shared<PrintWindowImpl>(), std::make_shared<BusyWindowImpl>()});
    static QPointer<DialogsAbove> filter;
    if (!filter && qApp) {
        filter = new DialogsAbove(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace progress::ui
