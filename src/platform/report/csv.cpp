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

bool CsvWriter::put(const QString& section, const Layout& layout)
{
    size_t i = 0;
    while (i < items_.size() && items_[i].section != section)
        ++i;
    if (i == items_.size())
        return false;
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
        lines_.push_back(std::move(line));
    }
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
    int columns = 0;
    for (const auto& l : lines_)
        columns = std::max<int>(columns, int(l.size()));
    QSaveFile f(*file_);
    bool ok = f.open(QIODevice::WriteOnly);
    for (const auto& l : lines_) {
        if (!ok)
            break;
        ok = f.write(encodeLine(l, columns) + "\r\n") >= 0;
    }
    ok = ok && f.commit();
    file_.reset();
    lines_.clear();
    return ok;
}

} // namespace platform::report
