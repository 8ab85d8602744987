#pragma once
// The CSV walk of a report: an item map registers which control of the
// layout fills which cell of which line of which section; after each
// formatted section the handler hands the section's name to the writer,
// which reads the controls' visibility and text at that moment.
//
// Output: Shift-JIS, CR LF after every line, every cell in double quotes
// with a double quote inside a cell doubled. The widest line decides the
// number of columns: shorter lines are padded with empty cells, so the lines
// are kept until the file is closed.
#include "platform/report/layout.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform::report {

class CsvWriter {
public:
    struct Item {
        int row = 0;
        int col = 0;
        QString prefix, suffix;
        QString section;
        QString control; // empty: a fixed text of prefix and suffix
    };

    // Empties the item map and the collected lines.
    void initialize();
    // Appends one cell; col is advanced by one for the next call.
    void addItem(int row, int& col, const QString& section, const QString& control, const QString& prefix = {},
                 const QString& suffix = {});
    const std::vector<Item>& items() const { return items_; }

    // Remembers the file; false when it cannot be created.
    bool open(const QString& path);
    // Collects the lines of the section from the layout's controls. False
    // when the map has no cell of the section. The cells of a section are
    // taken from its first stretch of the map; each run of one row number
    // makes one line; a cell of column 1 starts its line afresh.
    bool put(const QString& section, const Layout& layout);
    // Writes the collected lines; false when the file cannot be written.
    bool close();
    bool isOpen() const { return file_.has_value(); }

    // The cell text: empty for a hidden control, else prefix, shown text and
    // suffix, each trimmed of blanks.
    static QString cellText(const Item& item, const Layout& layout);
    // One line of the file (without CR LF), padded to `columns` cells.
    static QByteArray encodeLine(const QStringList& cells, int columns);

private:
    std::vector<Item> items_;
    std::vector<QStringList> lines_;
    std::optional<QString> file_;
};

} // namespace platform::report
