/*
 * Shows a report one page at a time as a rendered image in a modal dialog, while the report may
 * still be formatting. Page and zoom changes set a clamped page_ or zoom_ and go through
 * refresh(), the one place that renders image_. Showing the dialog starts a chain of zero-delay
 * timers that formats slice after slice until the report is finished or the preview closes. The
 * report is held by reference and must outlive the dialog.
 */
#include "platform/ui/report/preview.h"

#include "platform/report/paint.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace platform::ui {

ReportPreview::ReportPreview(report::Report& report, QWidget* parent)
    : QDialog(parent), report_(report)
{
    setModal(true);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    bar_ = new QToolBar(this);
    box->addWidget(bar_);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new QLabel;
    scroll_->setWidget(view_);
    box->addWidget(scroll_, 1);
    status_ = new QLabel(this);
    box->addWidget(status_);
    static const char* const standard[kStandardTools] = {"目次", "印刷", "コピー", "検索", "縮小", "拡大", "等倍",
                                                         "先頭頁", "前頁", "次頁", "最終頁", "戻る", "進む", "注釈"};
    for (int i = 0; i < kStandardTools; ++i)
        addTool(i, QString::fromUtf8(standard[i]));
    resize(1000, 720);
    // Registered last, when the toolbar and labels exist, so that the report can call back into a
    // complete viewer.
    report_.setViewer(this);
}

ReportPreview::~ReportPreview()
{
    // Another viewer may have been set since; that one stays registered.
    if (report_.viewer() == this)
        report_.setViewer(nullptr);
}

void ReportPreview::addTool(int id, const QString& caption, bool separator)
{
    QAction* a = separator ? bar_->addSeparator() : bar_->addAction(caption);
    a->setData(id);
    if (!separator)
        connect(a, &QAction::triggered, this, [this, id] { clickTool(id); });
    tools_.insert(id, a);
}

void ReportPreview::setToolEnabled(int id, bool enabled)
{
    if (QAction* a = tools_.value(id))
        a->setEnabled(enabled);
}

void ReportPreview::setToolVisible(int id, bool visible)
{
    if (QAction* a = tools_.value(id))
        a->setVisible(visible);
}

void ReportPreview::setZoom(int percent)
{
    zoom_ = std::clamp(percent, 10, 400);
    refresh();
}

// Identifiers without a case here, such as 0 or 3, go straight to the report's handler. For the
// others it runs after the action and so sees the new page or zoom. A disabled or hidden tool does
// neither.
void ReportPreview::clickTool(int id)
{
    QAction* a = tools_.value(id);
    if (!a || !a->isEnabled() || !a->isVisible())
        return;
    const int last = report_.pages().count() - 1;
    switch (id) {
    case ZoomOut: setZoom(zoom_ - 10); break;
    case ZoomIn: setZoom(zoom_ + 10); break;
    case ZoomReset: setZoom(100); break;
    case FirstPage: showPage(0); break;
    case PreviousPage: showPage(page_ - 1); break;
    case NextPage: showPage(page_ + 1); break;
    case LastPage: showPage(last); break;
    case 2:
        if (QClipboard* c = QGuiApplication::clipboard())
            c->setImage(image_);
        break;
    default: break;
    }
    if (report_.toolbarClick(id))
        close();
}

void ReportPreview::showPage(int index)
{
    // std::clamp needs its bounds in order, so without pages the upper one is 0: LastPage then
    // passes -1 and page_ becomes 0.
    page_ = std::clamp(index, 0, std::max(0, report_.pages().count() - 1));
    refresh();
}

void ReportPreview::refresh()
{
    const int count = report_.pages().count();
    if (count == 0) {
        image_ = QImage();
        view_->clear();
    } else {
        image_ = report::renderPage(report_.pages().page(page_), zoom_, logicalDpiX() > 0 ? logicalDpiX() : 96);
        view_->setPixmap(QPixmap::fromImage(image_));
        // The scroll area does not resize its widget, so the label must take the image's size for
        // the scroll ranges to fit.
        view_->resize(image_.size());
    }
    status_->setText(QStringLiteral("%1 / %2%3").arg(count ? page_ + 1 : 0).arg(count).arg(report_.finished() ? QString() : QStringLiteral(" …")));
}

void ReportPreview::formatSlice()
{
    if (closing_ || report_.finished())
        return;
    const int before = report_.pages().count();
    report_.formatSome(1);
    // The page is rendered when the first ones appear and again at the end; in between only the
    // count moves, as in "1 / 5 …", which saves drawing the same page for each slice.
    if (before == 0 || report_.finished())
        refresh();
    else
        status_->setText(QStringLiteral("%1 / %2 …").arg(page_ + 1).arg(report_.pages().count()));
    if (!report_.finished())
        QTimer::singleShot(0, this, &ReportPreview::formatSlice);
}

void ReportPreview::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    setWindowTitle(windowTitle().isEmpty() ? documentName_ : windowTitle());
    refresh();
    if (!report_.finished())
        QTimer::singleShot(0, this, &ReportPreview::formatSlice);
}

void ReportPreview::closeEvent(QCloseEvent* e)
{
    if (!closing_) {
        // Set before report_.close(), so that a nested close event does not call it twice; it also
        // stops a formatSlice() still queued.
        closing_ = true;
        report_.close();
    }
    QDialog::closeEvent(e);
}

} // namespace platform::ui
