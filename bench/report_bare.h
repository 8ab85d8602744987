#pragma once
// The bare operations the report benchmarks measure beside the reports: the
// fastest of some runs, raw sqlite3 stepping the rows of statements, a bare
// QPainter drawing a page's texts and rules (to a PDF or an image), and bare
// libxlsxwriter writing a workbook's cells with a page break per block.
#include "platform/db/sqlite_driver.h"
#include "platform/report/page.h"
#include "platform/report/xlsx.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace bench::bare {

using namespace platform::report;

inline double best(int runs, const std::function<void()>& f)
{
    double ms = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms = std::min(ms, t.nsecsElapsed() / 1e6);
    }
    return ms;
}

// A copy of an output file in the folder TEV_BENCH_KEEP names, when it
// names one, so that two builds' outputs can be compared byte for byte.
inline void keepOutput(const QString& file, const QString& as)
{
    const QString folder = qEnvironmentVariable("TEV_BENCH_KEEP");
    if (folder.isEmpty())
        return;
    QFile::remove(folder + QLatin1Char('/') + as);
    QFile::copy(file, folder + QLatin1Char('/') + as);
}

// Raw sqlite3: every row of each statement stepped and its texts fetched.
// The connection is opened without SQLite's own mutexes, as the program
// opens its files (one thread at a time uses a connection), so the bare
// pays no locking the program does not.
inline qint64 rawRead(const QString& file, const QStringList& sqls)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    platform::db::registerSqliteFunctions(db);
    qint64 rows = 0;
    for (const QString& sql : sqls) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare16_v2(db, sql.utf16(), -1, &st, nullptr) != SQLITE_OK)
            std::printf("raw read failed: %s\n", sqlite3_errmsg(db));
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                (void)sqlite3_column_text16(st, i);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// The bare drawing of a page's texts and rules, as the runtime draws them.
inline void drawBare(QPainter& p, const Page& page)
{
    QPen pen(Qt::black);
    for (const DrawOp& op : page.ops) {
        if (op.kind == DrawOp::Kind::Text) {
            QFont f(op.face);
            f.setPixelSize(std::max(1, op.pixelSize));
            p.setFont(f);
            p.setPen(Qt::black);
            double y = op.box.top();
            for (const QString& line : op.lines) {
                p.drawText(QRectF(op.box.left(), y, op.box.width(), op.pixelSize * 1.2), Qt::AlignLeft | Qt::TextSingleLine, line);
                y += op.pixelSize;
            }
        } else if (op.points.size() >= 2) {
            pen.setWidthF(op.weight == LineWeight::Thin ? 10 : 30);
            p.setPen(pen);
            for (size_t i = 1; i < op.points.size(); ++i)
                p.drawLine(op.points[i - 1], op.points[i]);
        }
    }
}

inline void barePdf(const PageList& pages, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(1440);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    QPainter p(&writer);
    for (int i = 0; i < pages.count(); ++i) {
        if (i > 0)
            writer.newPage();
        drawBare(p, pages.page(i));
    }
    p.end();
}

inline QImage bareImage(const Page& page)
{
    const double dpi = 96;
    QImage img(int(page.width * dpi / 1440), int(page.height * dpi / 1440), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(dpi / 1440, dpi / 1440);
    drawBare(p, page);
    p.end();
    return img;
}

// The same cells as the workbook, written by bare libxlsxwriter.
inline void bareXlsx(const xlsx::Workbook& book, const QString& path)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    std::vector<lxw_format*> formats;
    for (const xlsx::CellFormat& f : book.formats) {
        lxw_format* x = workbook_add_format(wb);
        format_set_font_name(x, f.font.toUtf8().constData());
        format_set_font_size(x, f.size);
        if (f.bottom != xlsx::Border::None)
            format_set_bottom(x, LXW_BORDER_THIN);
        formats.push_back(x);
    }
    for (const xlsx::Sheet& s : book.sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, s.name.toUtf8().constData());
        worksheet_set_paper(ws, 9);
        worksheet_set_landscape(ws);
        for (size_t c = 0; c < s.columnWidths.size(); ++c)
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), s.columnWidths[c], nullptr);
        std::vector<lxw_row_t> breaks;
        lxw_row_t row = 0;
        for (const xlsx::Block& b : s.blocks) {
            if (row > 0)
                breaks.push_back(row);
            for (const xlsx::Row& r : b.rows) {
                for (const xlsx::Cell& c : r.cells) {
                    lxw_format* f = c.format >= 0 ? formats[size_t(c.format)] : nullptr;
                    if (const auto* t = std::get_if<QString>(&c.value))
                        worksheet_write_string(ws, row, lxw_col_t(c.col), t->toUtf8().constData(), f);
                    else if (const auto* d = std::get_if<double>(&c.value))
                        worksheet_write_number(ws, row, lxw_col_t(c.col), *d, f);
                    else if (f)
                        worksheet_write_blank(ws, row, lxw_col_t(c.col), f);
                }
                ++row;
            }
        }
        breaks.push_back(0);
        worksheet_set_h_pagebreaks(ws, breaks.data());
    }
    workbook_close(wb);
}

} // namespace bench::bare
