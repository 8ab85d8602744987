#pragma once
// The part definition grids of the conditions dialog and their checks:
//   SSBui      the part links (`自動部位設定`): a source part code and up to
//              seven linked codes, in grid columns 1 and 3, 5, ... 15 (the
//              even columns show names and are not stored);
//   MainasuBui the minus parts (`ﾏｲﾅｽ部位設定`): source and minus part;
//   SSDaiBui   the major parts (`大小部位定義`): code, display name and two
//              ranges of small part codes.
// Rows are numbered from 1 as the grid shows them; an empty row is passed
// over by the checks and not written.
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace conditions {

struct LinkRow {
    std::array<QString, 8> codes; // [0] the source (column 1), [k] linked code k (column 2k + 1)
    bool operator==(const LinkRow&) const = default;
};
struct MinusRow {
    QString source, minus;
    bool operator==(const MinusRow&) const = default;
};
struct MajorRow {
    QString code, name, lo1, hi1, lo2, hi2; // columns 1 to 6
    bool operator==(const MajorRow&) const = default;
};

enum class Grid { SSBui, MainasuBui, SSDaiBui };

// A failed check: its message, title and tab, and the cell the cursor is
// put on.
struct GridFailure {
    QString message;
    QString title;
    int tab = 7;
    Grid grid = Grid::SSBui;
    int col = 1;
    int row = 1;
    bool operator==(const GridFailure&) const = default;
};

std::optional<GridFailure> checkLinks(const std::vector<LinkRow>& rows);
std::optional<GridFailure> checkMinus(const std::vector<MinusRow>& rows);
std::optional<GridFailure> checkMajors(const std::vector<MajorRow>& rows);

// Whether a cell text is empty (blanks only).
bool emptyCell(const QString& text);

} // namespace conditions
