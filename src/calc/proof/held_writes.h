#pragma once
// The writes a check makes into the calculation copy while it runs beside
// other checks of its phase, on a connection of the copy that only reads
// (proof::RunChecks): its proof-error rows, the name rows its lookups copy
// from the name master, its rows of 名称未登録, and the boxes its lookups
// show. They are held in the order the check makes them and made afterwards
// on the copy's own connection, the checks' writes in the order the checks
// run in one after another (apply), so the copy ends as the checks leave it
// when each runs alone.
#include "platform/db/connection.h"

#include <QString>
#include <vector>

namespace K_ERRCHK {

struct ProofErrorRow;

class HeldWrites {
public:
    // A row of ﾌﾟﾙｰﾌｴﾗｰ.
    void proofError(const ProofErrorRow& row);
    // The name master's row of a code that no row of the project's name
    // table `table` held when the check looked (`where` over `whereValues`):
    // `insert` with `values` makes it, unless a row meets `where` when it is
    // made (a check before this one copied it).
    void nameCopy(const QString& table, const QString& where, const platform::db::Params& whereValues,
                  const QString& insert, const platform::db::Params& values);
    // A statement whose failure the check passes over (the check went on
    // after it either way).
    void passingOver(const QString& sql, const platform::db::Params& values);
    // A box of the check (its answer is not read).
    void box(const QString& text, int style, const QString& title);

    bool empty() const { return ops_.empty(); }
    // How far the writes have come: every write before `op`, and the first
    // `row` rows of `op` where that is a run of proof-error rows.
    struct Mark {
        size_t op = 0, row = 0;
    };
    Mark mark() const;
    // Makes the writes from `from` up to `to` on `calc` in their order and
    // shows the boxes among them, inside the caller's transaction. A write
    // that fails throws platform::Error; the writes before it stay made.
    void apply(platform::db::Connection& calc, Mark from, Mark to) const;
    void apply(platform::db::Connection& calc) const { apply(calc, {}, mark()); }

private:
    enum class Kind { ProofRows, NameCopy, PassingOver, Box };
    struct Op {
        Kind kind;
        QString table, where, sql; // box: its text (sql) and title (table)
        platform::db::Params whereValues, values;
        int style = 0;
        // ProofRows: rows made one after another, one bulk insert.
        std::vector<std::vector<platform::Value>> rows;
    };
    std::vector<Op> ops_;
};

} // namespace K_ERRCHK
