#pragma once
// The code conversion editor without its widgets (FrmConvCode): three grids
// over the pending codes of an import (work types, parts, units) for one
// system kind and conversion pattern, the target codes typed beside them
// with their names, 全件表示 of the stored conversions, the checks of ＯＫ and
// the save of every row in one transaction on `Q80_コード変換`.
#include "exchange/outside/conv_code.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace platform::db {
class Connection;
}

namespace ModConvCode {

class ConvCodeEditor {
public:
    // Columns of the grids, numbered from 1 as the screen shows them.
    static constexpr int kColumns[3] = {11, 5, 4};
    // The first target column of each grid (where the cursor goes).
    static constexpr int kFirstTarget[3] = {5, 3, 2};

    ConvCodeEditor(ConvCode& codes, QString kind, int pattern);

    const QString& kind() const { return kind_; }
    int pattern() const { return pattern_; }
    // The source caption over the outside columns.
    QString sourceCaption() const;

    // Another pattern: every grid filled again (edits dropped).
    void setPattern(int pattern);
    // Spd_Fill: grid `tab` from its pending list, with the stored
    // conversions of the kind and pattern where they exist.
    void fill(int tab);
    // Spd_AddAll: the stored rows of the kind and pattern not shown yet;
    // the number added.
    int addAll(int tab);

    int rowCount(int tab) const { return int(rows_[size_t(tab)].size()); }
    // Cell text, columns and rows from 1.
    QString cell(int tab, int col, int row) const;
    // Whether a column takes typing (the target codes).
    static bool editable(int tab, int col);
    // The typed text as the cell keeps it: target code cells hold digits (the
    // unit code digits and capital letters) up to their width; other
    // characters are dropped.
    static QString filtered(int tab, int col, const QString& typed);
    // A typed target code: stored (filtered) and the name beside it refreshed
    // (changeSpreadData).
    void setCell(int tab, int col, int row, const QString& text);
    // Spd_CodeFormat when the cursor leaves a code cell: zero-padded to its
    // width (a blank cell stays blank), the name refreshed.
    void leaveCell(int tab, int col, int row);

    // The next target code cell after (col, row) to the right, continuing in
    // the next row (`back`: to the left, continuing in the row above);
    // nullopt at the end of the grid. {col, row}, both from 1.
    std::optional<std::pair<int, int>> nextEditable(int tab, int col, int row, bool back) const;

    struct Failure {
        int tab = 0, col = 0, row = 0;
        QString message; // "…(" + row + "行目)"
    };
    // The checks of ＯＫ in tab, row and column order: the first failure.
    std::optional<Failure> check() const;
    // Saves every row of the three grids under the kind and pattern in one
    // transaction (nothing written on a failure), then reloads the tables
    // into the conversion object. Errors are thrown (platform::Error).
    void save(platform::db::Connection& conversion);

private:
    void refreshName(int tab, int col, int row);
    ConvCode& codes_;
    QString kind_;
    int pattern_ = 1;
    std::array<std::vector<QStringList>, 3> rows_;
};

} // namespace ModConvCode
