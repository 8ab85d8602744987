#pragma once
// Whole fittings copied and pasted (Copy_Tategu): the body rows of the
// selected fittings with their surroundings rows, every specification line
// (the body's and the items', lines 2 to 50 with their codes) and the
// detail-code rows (細目) of the body and item kinds, read as they are
// stored, and stored again as new fittings at a place of the list.
//
// A paste is one transaction under the update lock of the body table: the
// new keys are taken inside it, every stored fitting is renumbered (連番 and
// キー２ its place, 1, 2, 3 …, those whose place changes), and every row of
// the copy goes in under its new キー１ (a body at its place in the list),
// so that no two fittings share a place. A failure rolls
// everything back and the tables stay as they were. The copy holds typed
// values, so the stored rows equal the copied ones but for their keys, the
// row lock (LOGIN, 排他区分) and the calculation's SEQNO.
#include "fittings/store/kind.h"
#include "platform/db/connection.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace fittings::store {

using platform::db::Connection;

// The rows of one table as read: the columns in table order and one list of
// values per row.
struct CopiedTable {
    QStringList columns;
    std::vector<std::vector<platform::Value>> rows;
    int indexOf(const QString& column) const { return static_cast<int>(columns.indexOf(column)); }
};

// The fitting buffer's content: the bodies in the order they were listed,
// their items, specification lines and detail codes.
struct CopiedFittings {
    CopiedTable bodies, items, specs, details;
    bool empty() const { return bodies.rows.empty(); }
    int count() const { return static_cast<int>(bodies.rows.size()); }
    void clear() { *this = CopiedFittings{}; }
};

// Every row of a record set (none at its end: an empty array); `roomFor`
// the rows the caller expects (a hint for this read, see getRows).
platform::db::RowArray RowsOf(std::unique_ptr<platform::db::Recordset> rs, long long roomFor = 0);

// Copy_TateguBuf: the fittings `keys` (in that order; keys not stored are
// left out) read from the tables of `kind`. An empty result when none is
// stored.
CopiedFittings Copy_Tategu(Connection& db, const Kind& kind, const std::vector<long long>& keys);

// Paste_TateguBuf: the copy stored as new fittings, in one transaction.
// `listed` is the キー１ of every fitting of the list in its order, `at`
// the number of them that stay before the pasted ones (0 to listed.size()).
// Afterwards the listed fittings and the pasted ones are numbered in that
// order from 1; stored fittings the list did not show (another login's new
// ones) follow in their former order. Returns the new keys in the copy's
// order; throws platform::Error (everything rolled back) on a failure.
std::vector<long long> Paste_Tategu(Connection& db, const Kind& kind, const CopiedFittings& copy,
                                    const std::vector<long long>& listed, int at);
// The stored bodies as a paste leaves them, read with the paste's own read
// under its lock: `columns` (キー１ and キー２ first) of every stored body
// as read (`stored`, in the read's order) and of every pasted one as written
// (`pasted`, in the copy's order), each with its new place in キー２. A
// stored body whose columns past its keys hold what `known` gives for its
// キー１ (the values the caller last read of it, in `columns`; null: none)
// is not read again: `kept` gives its キー１ and its new place. `order`
// gives the rows in their new order. The rows are not put together again
// in that order, which would move every value of the list once more.
// `answered` is false (everything empty) when the stored keys are not one
// number of their own each, or a column is not one of the copy's: the
// caller then reads the bodies again. `expected`: how many bodies the caller
// last saw stored (its list), room made for them in the read.
struct BodiesAfterPaste {
    QStringList columns;
    long long expected = 0;
    std::function<const std::vector<platform::Value>*(long long key1)> known;
    platform::db::RowArray stored, pasted;
    std::vector<std::pair<long long, long long>> kept; // キー１, new place
    enum From : unsigned char { Stored, Pasted, Kept };
    struct Entry {
        From from;
        int index; // the row of `stored` or `pasted`, the body of `kept`
    };
    std::vector<Entry> order;
    bool answered = false;
    // The row of a Stored or Pasted entry: its table and its row there.
    std::pair<const platform::db::RowArray*, int> row(const Entry& e) const
    {
        return {e.from == Stored ? &stored : &pasted, e.index};
    }
};

// The same with every stored fitting as the list, in its stored order
// (キー２, then キー１) as read under the paste's own lock; with `after`,
// the bodies as the paste leaves them.
std::vector<long long> Paste_TateguInStoredOrder(Connection& db, const Kind& kind, const CopiedFittings& copy, int at,
                                                BodiesAfterPaste* after = nullptr);

} // namespace fittings::store
