#pragma once
// The detail-item (細目) rows of finish-list lines in table `細目`: the
// record the writers hold, the upkeep operations, and the clean-up of
// detail items whose line is gone or whose cost item or summary code
// changed. A finish-list line's rows are keyed by 拾い区分 1, 仕上区分,
// 内外, part code, finish code, 枝番 and キー１ = キー２ = 0. Nothing is done
// for the library (host 4), which keeps no detail items. Statements run on
// the connection given, inside the caller's transaction.
#include "platform/db/connection.h"

#include <QString>
#include <vector>

namespace finishlist {

struct SaimokuRec {
    int hiroiKbn = 1;
    int siageKbn = 0;
    QString naigai; // "0".."3"
    QString part, finish;
    int oldEdaban = 0;
    int edaban = 0;
    int key1 = 0, key2 = 0;
    QString kamoku, shukei;
    QString saimoku; // right-aligned in five when written
    int saimokuEda = 0;
    int koshin = 0;
};

// The rows of (part, finish, 枝番 `oldEdaban`) as records carrying `newEdaban`.
std::vector<SaimokuRec> Sai_ReadLine(platform::db::Connection& c, const QString& part, const QString& finish,
                                     int oldEdaban, int newEdaban);

// 1: move the renumbered lines of `buf` (for each first record of a new
//    (part, finish, old 枝番) delete the rows of the old and of the new
//    枝番, then insert every record under its new 枝番; two lines may thus
//    exchange their numbers);
// 2: delete the rows of 枝番 `eda`, then move the rows of `eda2` to `eda`;
// 3: empty the codes of 枝番 `eda` (細目 "", 細目枝番 0);
// 4: delete the rows of 枝番 `eda`.
void Sai_Update(platform::db::Connection& c, int host, int op, const QString& part, const QString& finish, int eda,
                int eda2 = 0, const std::vector<SaimokuRec>* buf = nullptr);
// 5: insert the record, or update its 細目 and 細目枝番; 6: empty them.
void Sai_RowSet(platform::db::Connection& c, int host, int op, const SaimokuRec& rec);

// The groups (part, finish, 枝番) of finish-list detail items that no line
// carries any longer, or whose line's cost item or summary code differs.
long long Sai_StaleGroupCount(platform::db::Connection& c);
// Deletes the rows of those groups (set-based); the rows deleted.
long long Sai_StaleDelete(platform::db::Connection& c);

} // namespace finishlist
