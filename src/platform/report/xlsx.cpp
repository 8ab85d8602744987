/*
 * Builds a workbook's rows in memory and turns them into a file through libxlsxwriter. A page is a
 * copied block whose cells are filled by column; write() stacks a sheet's blocks downwards, so a
 * row's place in the file depends on the rows of the blocks before it. writeReplacing() runs
 * write() on a work file and then swaps that in, while ChooseTarget() only settles a path and
 * writes nothing.
 */
#include "platform/report/xlsx.h"

#include "platform/messages.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <xlsxwriter.h>

namespace platform::report::xlsx {

void Row::set(int col, CellValue v)
{
    // Only the value is replaced, so the font and borders a template gave the cell survive; the
    // first cell with this column wins.
    for (auto& c : cells)
        if (c.col == col) {
            c.value = std::move(v);
            return;
        }
    cells.push_back(Cell{col, std::move(v), -1});
}

const Cell* Row::at(int col) const
{
    for (const auto& c : cells)
        if (c.col == col)
            return &c;
    return nullptr;
}

Row& Block::row(int r)
{
    // Asking for a row past the end adds empty rows up to it: row(5) on a block of 3 rows makes 6.
    // Growing can move the rows, so references taken earlier may dangle. r must not be negative.
    if (r >= int(rows.size()))
        rows.resize(size_t(r) + 1);
    return rows[size_t(r)];
}

Block& Sheet::addBlock(const Block& pageTemplate)
{
    // The returned reference holds only until the next block is added, which may move them.
    blocks.push_back(pageTemplate);
    return blocks.back();
}

namespace {

uint8_t borderOf(Border b)
{
    switch (b) {
    case Border::None: return LXW_BORDER_NONE;
    case Border::Thin: return LXW_BORDER_THIN;
    case Border::Medium: return LXW_BORDER_MEDIUM;
    case Border::Dotted: return LXW_BORDER_DOTTED;
    case Border::Hair: return LXW_BORDER_HAIR;
    }
    return LXW_BORDER_NONE;
}

} // namespace

bool write(const Workbook& book, const QString& path, QString* error)
{
    auto failed = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QByteArray file = path.toUtf8();
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb)
        return failed(QStringLiteral("ブックを作成できません: %1").arg(path));
    std::vector<lxw_format*> formats;
    for (const auto& f : book.formats) {
        lxw_format* x = workbook_add_format(wb);
        format_set_font_name(x, f.font.toUtf8().constData());
        format_set_font_size(x, f.size);
        if (f.bold)
            format_set_bold(x);
        format_set_align(x, f.align == Align::Center ? LXW_ALIGN_CENTER
                            : f.align == Align::Right ? LXW_ALIGN_RIGHT
                                                      : LXW_ALIGN_LEFT);
        format_set_top(x, borderOf(f.top));
        format_set_bottom(x, borderOf(f.bottom));
        format_set_left(x, borderOf(f.left));
        format_set_right(x, borderOf(f.right));
        if (!f.numberFormat.isEmpty())
            format_set_num_format(x, f.numberFormat.toUtf8().constData());
        formats.push_back(x);
    }
    // An index outside the list, -1 included, gives null, which the library takes as no format.
    auto fmt = [&](int i) { return i >= 0 && i < int(formats.size()) ? formats[size_t(i)] : nullptr; };
    QString problem;
    for (const auto& sheet : book.sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.name.isEmpty() ? nullptr : sheet.name.toUtf8().constData());
        if (!ws) {
            problem = QStringLiteral("シート名が正しくありません: %1").arg(sheet.name);
            // Leaving the loop instead of returning lets workbook_close() below free the workbook.
            break;
        }
        worksheet_set_paper(ws, 9);
        if (sheet.landscape)
            worksheet_set_landscape(ws);
        else
            worksheet_set_portrait(ws);
        for (size_t c = 0; c < sheet.columnWidths.size(); ++c)
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), sheet.columnWidths[c], nullptr);
        std::vector<lxw_row_t> breaks;
        lxw_row_t r = 0;
        for (const auto& block : sheet.blocks) {
            // r counts the rows above this block, which is the number a page break needs: blocks
            // of 40 rows break at 40 and 80. At r = 0 nothing is added, as a 0 would end the list.
            if (r > 0)
                breaks.push_back(r);
            for (const auto& row : block.rows) {
                if (row.height > 0)
                    worksheet_set_row(ws, r, row.height, nullptr);
                for (const auto& cell : row.cells) {
                    const auto col = lxw_col_t(cell.col);
                    // An empty value is still written when it has a format, so that its borders
                    // show; without one the cell is left out.
                    if (const auto* s = std::get_if<QString>(&cell.value))
                        worksheet_write_string(ws, r, col, s->toUtf8().constData(), fmt(cell.format));
                    else if (const auto* d = std::get_if<double>(&cell.value))
                        worksheet_write_number(ws, r, col, *d, fmt(cell.format));
                    else if (cell.format >= 0)
                        worksheet_write_blank(ws, r, col, fmt(cell.format));
                }
                ++r;
            }
        }
        if (breaks.size() > LXW_BREAKS_MAX) {
            problem = QStringLiteral("改ページが多すぎます（%1）").arg(breaks.size());
            break;
        }
        // The library reads the breaks up to a closing zero, so a size of 1 means no break at all.
        breaks.push_back(0);
        // libxlsxwriter copies the list.
        if (breaks.size() > 1)
            worksheet_set_h_pagebreaks(ws, breaks.data());
    }
    // Closing writes the file and frees wb, so it has to run after a problem too; wb must not be
    // used below.
    const lxw_error rc = workbook_close(wb);
    if (!problem.isEmpty())
        return failed(problem);
    if (rc != LXW_NO_ERROR)
        return failed(QStringLiteral("ブックを書き込めません: %1 (%2)").arg(path, QString::fromUtf8(lxw_strerror(rc))));
    return true;
}

bool writeReplacing(const Workbook& book, const QString& target, QString* error)
{
    const QString work = platform::paths::workFileFor(target, QStringLiteral("xlsx"));
    QString why;
    bool ok = write(book, work, &why);
    // QFile::rename() does not overwrite, so the old file goes first, and only once write() has
    // succeeded.
    if (ok && QFileInfo::exists(target) && !QFile::remove(target)) {
        ok = false;
        why = QStringLiteral("ファイルを置き換えられません: ") + platform::paths::shown(target);
    }
    if (ok && !QFile::rename(work, target)) {
        ok = false;
        why = QStringLiteral("ファイルを置き換えられません: ") + platform::paths::shown(target);
    }
    if (!ok) {
        QFile::remove(work);
        if (error)
            *error = why;
    }
    return ok;
}

std::optional<QString> ChooseTarget(platform::Messages& box, const QString& folder, const QString& title,
                                    const QString& fileName, const QString& filter)
{
    platform::FileDialogRequest req;
    req.title = title;
    req.folder = folder;
    req.fileName = fileName;
    req.filter = filter;
    req.save = true;
    const std::optional<QString> chosen = box.fileDialog(req);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    if (QFileInfo::exists(*chosen) &&
        box.msgBox(QStringLiteral("指定したファイルが存在します。上書きしてよろしいですか？"),
                   platform::mb::OKCancel | platform::mb::Question, QStringLiteral("確認")) != platform::mb::OK)
        return std::nullopt;
    return chosen;
}

} // namespace platform::report::xlsx
