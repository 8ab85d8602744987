#pragma once
// The finish columns of the finish overview table: one column per finish
// of the project's finish list (`O_仕上ﾘｽﾄB1`, a finish being a part code
// and a finish code with its lines), the finishes whose part code lies in
// an element range first, ordered by part code, finish code and line, then
// those of the other parts in the same order. Each column carries what the
// header grid `SS1` and the unit row `SS2` show of it, its range kind and
// element; consecutive columns of one range kind form a group (the first
// column always begins one). The lookup from a stored finish to its column,
// the part filter and the group jump are read from here.
//
// Columns are numbered P = 1, 2, … as in `SS1`; the main grids show column
// P as grid column P + 13.
#include "finishlist/overview/element_groups.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform::db { class Connection; }

namespace finishlist::overview {

// Header rows of `SS1`: 1 part code and name, 2 finish code, 5 location,
// 6/7 finish name (bytes 1–32, 33–64), 8/9 spec name, then per further line
// of the finish two rows (finish name, spec name) from row 10 to row 25.
inline constexpr int kHeaderRows = 25;
inline constexpr int kFirstSubRow = 10;
inline constexpr int kSubLines = 8;

struct FinishColumn {
    QString part;    // 仕上表部位ｺｰﾄﾞ, trimmed
    QString finish;  // 仕上表仕上ｺｰﾄﾞ, ten characters
    int kind = kNoKind;
    Element element = Others;
    QString unitName;
    QStringList rows; // header rows 1..kHeaderRows (index 0 is row 1)
    QString header(int row) const { return row >= 1 && row <= rows.size() ? rows[row - 1] : QString(); }
};

struct FinishGroup {
    int firstColumn = 0; // P
    int kind = kNoKind;
    QString header;      // row 1 of its first column
};

// Where the columns are read from: the project, and its name master and
// unit master for the part and unit names (either may be missing).
struct ColumnSources {
    platform::db::Connection* project = nullptr;
    platform::db::Connection* nameMaster = nullptr;
    platform::db::Connection* unitMaster = nullptr;
};

class FinishColumns {
public:
    // `codeSort` is SIAGE_SIAGECODE_SORT: 1 finish codes ordered without
    // their leading zeros, 0 as stored. Database errors go to the caller.
    static FinishColumns read(const ColumnSources& sources, const ElementRanges& ranges, int codeSort);

    int count() const { return int(columns_.size()); }
    const FinishColumn& column(int p) const { return columns_[size_t(p - 1)]; }
    const std::vector<FinishColumn>& columns() const { return columns_; }
    const std::vector<FinishGroup>& groups() const { return groups_; }
    // The column of a stored finish; 0 when it has none.
    int columnOf(const QString& part, const QString& finish) const;
    // The group of column P (its index in groups()); -1 outside.
    int groupOfColumn(int p) const;
    // The part filter's entries after "全て表示", in the order their
    // elements' groups first come.
    QStringList filterEntries() const;
    // The columns a filter entry shows (the last run of each of its
    // element's two kinds) and the column it starts at (1 when none).
    std::vector<int> filterColumns(const QString& entry, int* start = nullptr) const;
    // The unit names of every unit of the unit master (for the unit row's list).
    const QStringList& unitNames() const { return unitNames_; }

    // The lookup key of a finish: part, ",", finish code of ten characters.
    static QString key(const QString& part, const QString& finish);
    // The ten-character form of a finish code ("12" -> "0000000012").
    static QString tenDigits(const QString& finish);

private:
    std::vector<FinishColumn> columns_;
    std::vector<FinishGroup> groups_;
    QHash<QString, int> lookup_;
    QStringList unitNames_;
};

} // namespace finishlist::overview
