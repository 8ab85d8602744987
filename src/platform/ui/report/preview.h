#pragma once
// The modal preview of a report: its pages at a zoom, a toolbar whose tools
// are addressed by identifier (the standard ones 0 to 13, and any the
// report's handler adds), and the handler deciding on every click whether
// the preview closes. While the report is still being formatted the preview
// already shows its first page and formats the rest in slices.
#include "platform/report/engine.h"

#include <QDialog>
#include <QHash>
#include <QImage>

class QAction;
class QLabel;
class QScrollArea;
class QToolBar;

namespace platform::ui {

class ReportPreview : public QDialog, public report::ReportViewer {
    Q_OBJECT
public:
    // Standard tools: 0 目次, 1 印刷, 2 コピー, 3 検索, 4 縮小, 5 拡大,
    // 6 等倍, 7 先頭頁, 8 前頁, 9 次頁, 10 最終頁, 11 戻る, 12 進む, 13 注釈.
    enum StandardTool { ZoomOut = 4, ZoomIn = 5, ZoomReset = 6, FirstPage = 7, PreviousPage = 8, NextPage = 9,
                        LastPage = 10 };
    static constexpr int kStandardTools = 14;

    explicit ReportPreview(report::Report& report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    void setDocumentName(const QString& name) { documentName_ = name; }
    QString documentName() const { return documentName_; }
    // Percent, 10 to 400.
    void setZoom(int percent);
    int zoom() const override { return zoom_; }

    // Adds a tool at the end of the toolbar; a separator has no caption.
    void addTool(int id, const QString& caption, bool separator = false) override;
    bool hasTool(int id) const override { return tools_.contains(id); }
    QAction* tool(int id) const { return tools_.value(id); }
    void setToolEnabled(int id, bool enabled) override;
    void setToolVisible(int id, bool visible) override;
    // A click on a tool, as the user's.
    void clickTool(int id);

    int currentPage() const { return page_; } // from 0
    void showPage(int index);
    // The image shown (for tests and the copy tool).
    QImage pageImage() const { return image_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    report::Report& report_;
    QString documentName_;
    int zoom_ = 100;
    int page_ = 0;
    bool closing_ = false;
    QImage image_;
    QToolBar* bar_;
    QScrollArea* scroll_;
    QLabel* view_;
    QLabel* status_;
    QHash<int, QAction*> tools_;

    void formatSlice();
    void refresh();
};

} // namespace platform::ui
