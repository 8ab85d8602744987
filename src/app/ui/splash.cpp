#include "app/ui/splash.h"

#include "app/shared_connections.h"
#include "app/startup.h"
#include "app/version.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

Top_Menu::Top_Menu(app::AppState& s, int showMs, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), s_(s), showMs_(showMs)
{
    setObjectName(QStringLiteral("Top_Menu"));
    setWindowTitle(QStringLiteral("Top Menu"));
    const QFont font(QStringLiteral("ＭＳ ゴシック"));
    setFont(font);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Picture1"));
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(2);
    auto* inner = new QVBoxLayout(frame);
    auto* title = new QLabel(QStringLiteral("仕上積算 Ver %1.%2").arg(app::kProgramVersion.major).arg(app::kProgramVersion.minor),
                             frame);
    title->setObjectName(QStringLiteral("Label2"));
    QFont big = font;
    big.setPointSize(20);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    auto* sub = new QLabel(QStringLiteral("建築積算システム"), frame);
    sub->setObjectName(QStringLiteral("Label1"));
    sub->setAlignment(Qt::AlignCenter);
    inner->addStretch();
    inner->addWidget(title);
    inner->addWidget(sub);
    inner->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    resize(480, 280);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &Top_Menu::Timer1_Timer);
}

void Top_Menu::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
}

void Top_Menu::Form_Load()
{
    loadTime_.start(); // monotonic: a start just before midnight still waits two seconds
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    modDBCommon::ClearAll(s_);
    s_.sanshoKind = StartMain::ReadSanshoKind();
    Timer1->start();
}

void Top_Menu::Timer1_Timer()
{
    if (loadTime_.isValid() && loadTime_.elapsed() >= showMs_)
        close();
}

void Top_Menu::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    Timer1->stop();
    if (!unloaded_) {
        unloaded_ = true;
        emit unloaded();
    }
}
