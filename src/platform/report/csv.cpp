#include "platform/report/csv.h"

#include "platform/cp932.h"

#include <QSaveFile>

namespace platform::report {

void CsvWriter::initialize()
{
    items_.clear();
    lines_.clear();
}

void CsvWriter::addItem(int row, int& col, const QString& section, const QString& control, const QString& prefix,
                        const QString& suffix)
{
    if (!control.isEmpty() && section.isEmpty())
        throw std::invalid_argument("CSV item without a section");
    items_.push_back(Item{row, col, prefix, suffix, section, control});
    ++col;
}

bool CsvWriter::open(const QString& path)
{
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.cancelWriting();
    file_ = path;
    lines_.clear();
    return true;
}

QString CsvWriter::cellText(const Item& item, const Layout& layout)
{
    QString shown;
    if (!item.control.isEmpty()) {
        const Control& c = layout.control(item.control);
        if (!c.visible)
            return {};
        shown = c.text;
    }
    auto trim = [](const QString& s) {
        qsizetype b = 0, e = s.size();
        while (b < e && (s[b] == QLatin1Char(' ') || s[b] == QChar(0x3000)))
            ++b;
        while (e > b && (s[e - 1] == QLatin1Char(' ') || s[e - 1] == QChar(0x3000)))
            --e;
        return s.mid(b, e - b);
    };
    return trim(item.prefix) + trim(shown) + trim(item.suffix);
}

std::vector<QStringList> CsvWriter::sectionLines(const QString& section, const Layout& layout, bool* found) const
{
    std::vector<QStringList> lines;
    size_t i = 0;
    while (i < items_.size() && items_[i].section != section)
        ++i;
    *found = i < items_.size();
    while (i < items_.size() && items_[i].section == section) {
        const int row = items_[i].row;
        QStringList line;
        for (; i < items_.size() && items_[i].section == section && items_[i].row == row; ++i) {
            if (items_[i].col == 1)
                line.clear();
            else if (line.isEmpty())
                line << QString(); // a line whose first cell is not column 1 starts with a comma
            line << cellText(items_[i], layout);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

bool CsvWriter::put(const QString& section, const Layout& layout)
{
    bool found = false;
    for (auto& l : sectionLines(section, layout, &found))
        lines_.push_back(std::move(l));
    return found;
}

void CsvWriter::setTitleInfo(int splitCount, int firstSideTitleFrom, int firstSideTitleTo, int otherSideTitleFrom,
                             int otherSideTitleTo)
{
    split_ = splitCount;
    title1From_ = firstSideTitleFrom, title1To_ = firstSideTitleTo;
    titleNFrom_ = otherSideTitleFrom, titleNTo_ = otherSideTitleTo;
}

void CsvWriter::openSide(int side)
{
    if (side == 1) {
        titles_.clear();
        sides_.clear();
    }
    sides_.emplace_back();
}

bool CsvWriter::putSide(const QString& section, int side, const Layout& layout)
{
    if (sides_.empty())
        openSide(side);
    const int from = side == 1 ? title1From_ : titleNFrom_;
    const int to = side == 1 ? title1To_ : titleNTo_;
    bool found = false;
    // Cells by their registered column: walk the items again for the columns.
    std::vector<QStringList> rows;
    size_t i = 0;
    while (i < items_.size() && items_[i].section != section)
        ++i;
    found = i < items_.size();
    while (i < items_.size() && items_[i].section == section) {
        const int row = items_[i].row;
        QStringList title, data;
        for (; i < items_.size() && items_[i].section == section && items_[i].row == row; ++i) {
            const int col = items_[i].col;
            (col >= from && col <= to ? title : data) << cellText(items_[i], layout);
        }
        if (side == 1)
            titles_.push_back(title);
        sides_.back().push_back(data);
    }
    return found;
}

bool CsvWriter::writeLines(const QString& path, const std::vector<QStringList>& lines)
{
    int columns = 0;
    for (const auto& l : lines)
        columns = std::max<int>(columns, int(l.size()));
    QSaveFile f(path);
    bool ok = f.open(QIODevice::WriteOnly);
    for (const auto& l : lines) {
        if (!ok)
            break;
        ok = f.write(encodeLine(l, columns) + "\r\n") >= 0;
    }
    return ok && f.commit();
}

QString CsvWriter::nameWithSuffix(const QString& path, const QString& suffix)
{
    if (suffix.isEmpty())
        return path;
    return path.left(path.size() - 4) + QLatin1Char('_') + suffix + path.right(4);
}

bool CsvWriter::makeWide(const QString& path)
{
    // Each row: its titles, then its data cells of every side in order.
    std::vector<QStringList> data(titles_.size());
    for (const auto& side : sides_) {
        if (side.size() < titles_.size())
            return false;
        for (size_t r = 0; r < titles_.size(); ++r)
            data[r] += side[r];
    }
    int fields = 0;
    for (const auto& d : data)
        fields = std::max<int>(fields, int(d.size()));
    const int per = split_ > 0 ? split_ : std::max(fields, 1);
    const int files = split_ > 0 ? std::max(1, (fields + per - 1) / per) : 1;
    for (int k = 0; k < files; ++k) {
        std::vector<QStringList> lines;
        for (size_t r = 0; r < titles_.size(); ++r) {
            QStringList line = titles_[r];
            while (line.size() < title1To_ - title1From_ + 1)
                line << QString();
            line += data[r].mid(k * per, per);
            lines.push_back(line);
        }
        const QString name = split_ > 0 ? nameWithSuffix(path, QString::number(k + 1)) : path;
        if (!writeLines(name, lines))
            return false;
    }
    titles_.clear();
    sides_.clear();
    return true;
}

QByteArray CsvWriter::encodeLine(const QStringList& cells, int columns)
{
    QByteArray out;
    for (int c = 0; c < std::max<int>(columns, int(cells.size())); ++c) {
        if (c > 0)
            out += ',';
        QString text = c < cells.size() ? cells[c] : QString();
        text.remove(QLatin1Char('\r'));
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        out += '"';
        out += cp932::encode(text);
        out += '"';
    }
    return out;
}

bool CsvWriter::close()
{
    if (!file_)
        return false;
    const bool ok = writeLines(*file_, lines_);
    file_.reset();
    lines_.clear();
    return ok;
}

} // namespace platform::report
