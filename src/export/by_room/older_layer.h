#pragma once
// The hierarchy paths `その他ワーク` of the older "other" output in an
// export work file: one row per distinct combination of classification
// codes among the finish take-off lines with a transfer cost item, the
// calculated fitting bodies and surroundings and the calculated timber
// lines, in eight hierarchy types. An operation of the work file that the
// older hierarchy build (makeOtherKagami::otherKagamiMain) runs first; no
// command starts it.
#include "platform/db/connection.h"

#include <QString>
#include <array>
#include <vector>

namespace makeOtherLayerData {

// The ten switches of the layout, each 0 or 1 (see makeOtherKagami): 0 by
// finish class, 1 exterior categories, 2 exterior places, 3 exterior cost
// items, 4 interior rooms, 5 interior cost items, 6 type-wise output, 7
// cost items per type, 8 openings as a level of their own, 9 openings
// split by type.
using OutFlags = std::array<int, 10>;

// One path: up to eight keys, the number of keys its selection has, the
// name of its hierarchy type entry.
struct LayerEntryRec {
    std::array<int, 8> keys{};
    int count = 0;
    QString name;
};

// Floor codes as numbers and back: "" 0, "GG" 200, "B"n −n, "P"n 100 + n,
// any other code its number; back: below 0 "B"n, 101–199 "P"n, 200 and up
// "GG", else the digits.
int KaiToNum(const QString& floorCode);
QString NumToKai(int number);

// Sorts the entries of one type by keys 1 to 6 (7 and 8 take no part);
// entries equal in those keep their order.
void LayerSort(std::vector<LayerEntryRec>& entries);

// The eight codes of an entry as they are written: codes 1 to 4 at the
// type's floor position (−1: none) the floor code, elsewhere the key as a
// signed number with a leading blank when not negative; leading zeros made
// blanks, right-aligned in 3 bytes (code 1) or 4. A code wider than that
// is refused (platform::Error naming it).
std::array<QString, 8> LayerCodes(const LayerEntryRec& e, int floorPosition);

// Rebuilds `その他ワーク` of `work` from its take-off, fitting and timber
// tables under `flags`, in one transaction (inside the caller's when it
// has one). The exterior cost-item key follows switch 3, as the level
// layout places that level. Throws platform::Error; the table is then as
// before. Returns the number of rows written.
int otherLayerMain(platform::db::Connection& work, const OutFlags& flags);

} // namespace makeOtherLayerData
