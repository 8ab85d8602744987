#pragma once
// The hierarchy table `その他鑑` of the older "other" output, built from the
// hierarchy paths in `その他ワーク` of an export work file: one node per level
// of every path, with its codes, name, visit number and per-level number,
// and the mark 明細区分 1 on the nodes that carry detail rows. No command
// starts this build; it is an operation of the work file, kept with its
// level layout (the level kinds each track of the layout lists).
#include "export/by_room/older_layer.h"
#include "platform/db/connection.h"

#include <QString>
#include <array>

namespace makeOtherKagami {

// The ten switches of the layout, each 0 or 1: 0 仕上区分, 1 exterior by
// category, 2 each place, 3 exterior by cost item, 4 interior by room,
// 5 interior by cost item, 6 by type, 7 by cost item per type, 8 openings
// as a level of their own, 9 openings split by type.
using OutFlags = makeOtherLayerData::OutFlags;

// The switches of the run's pattern boxes ("1"/"0", the first ten).
OutFlags OutFlags_Of(const QString& patternChecks);

// The level layout: 8 levels by 10 tracks of level-kind codes ("SHMOKU",
// "GASHKO", …; empty where nothing is laid out) and the depth, one more
// than the level of the last cell written.
struct LayerLayout {
    std::array<std::array<QString, 10>, 8> cells;
    int depth = 0;
};

// The layout of the switches.
LayerLayout KagLayout_Set(const OutFlags& flags);

// Rebuilds `その他鑑` of `work` from `その他ワーク` read in 連番 order, in one
// transaction: the table is emptied, every level k of a row (1 to its
// 階層数, at most 8) gives a node keyed by level, 階層ﾀｲﾌﾟ and the row's
// codes of levels 1 to k (leading zeros made blanks, right-aligned in 3
// bytes at level 1 and 4 below; four blanks below the node's own level),
// kept with the name (集計名称 right-trimmed and cut to 24 bytes; at level
// 8 the name of the level's kind, which no layout names, so empty), the
// visit number and the per-level number of its first visit. A path's last
// node is a leaf (明細区分 1) unless the next path goes on from it in the
// same hierarchy type. Throws platform::Error; the table is then as before.
void KagMake(platform::db::Connection& work);

// The first step of the build: the layout of the switches, and
// `その他ワーク` rebuilt from the work file's tables
// (makeOtherLayerData::otherLayerMain). Returns the layout.
LayerLayout KagPrepare(platform::db::Connection& work, const OutFlags& flags);

// The whole build on the work file `work` (or the file at `path`):
// KagPrepare, then KagMake, in one transaction, so that both tables are
// rebuilt or both stay as they were (platform::Error thrown). Returns the
// layout.
LayerLayout otherKagamiMain(platform::db::Connection& work, const OutFlags& flags);
LayerLayout otherKagamiMain(const QString& path, const OutFlags& flags);

} // namespace makeOtherKagami
