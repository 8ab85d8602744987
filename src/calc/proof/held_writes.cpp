/*
 * Queues the database writes and message boxes of a check and replays them later on another
 * connection. The recording methods append to one list, so the order of the calls is the order of
 * the replay. mark() notes a position in that list, and apply() carries out the stretch between
 * two marks, which lets a caller replay one part at a time.
 */
#include "calc/proof/held_writes.h"

#include "calc/proof/k_errchk_errors.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <algorithm>
#include <span>

namespace K_ERRCHK {

using platform::Error;
using platform::db::Params;

void HeldWrites::proofError(const ProofErrorRow& row)
{
    // Rows reported in succession share one entry and so one bulk insert; any other write in
    // between starts a new entry, which preserves the order.
    if (ops_.empty() || ops_.back().kind != Kind::ProofRows)
        ops_.push_back(Op{Kind::ProofRows, {}, {}, {}, {}, {}, 0, {}});
    ops_.back().rows.push_back(ProofErrorValues(row));
}

void HeldWrites::nameCopy(const QString& table, const QString& where, const Params& whereValues, const QString& insert,
                          const Params& values)
{
    ops_.push_back(Op{Kind::NameCopy, table, where, insert, whereValues, values, 0, {}});
}

void HeldWrites::passingOver(const QString& sql, const Params& values)
{
    ops_.push_back(Op{Kind::PassingOver, {}, {}, sql, {}, values, 0, {}});
}

void HeldWrites::box(const QString& text, int style, const QString& title)
{
    ops_.push_back(Op{Kind::Box, title, {}, text, {}, {}, style, {}});
}

HeldWrites::Mark HeldWrites::mark() const
{
    if (ops_.empty())
        return {};
    // Later rows may still join this last entry, so the mark counts rows inside it. After a box
    // and 3 rows it is {1, 3}; after 2 more rows it is {1, 5}, and applying between the two
    // inserts just rows 3 and 4, counted from 0.
    if (ops_.back().kind == Kind::ProofRows)
        return {ops_.size() - 1, ops_.back().rows.size()};
    return {ops_.size(), 0};
}

void HeldWrites::apply(platform::db::Connection& calc, Mark from, Mark to) const
{
    for (size_t k = from.op; k < ops_.size() && k <= to.op; ++k) {
        const Op& op = ops_[k];
        if (op.kind == Kind::ProofRows) {
            // The row offset of a mark concerns its own entry alone; entries in between are
            // inserted whole.
            const size_t begin = k == from.op ? from.row : 0;
            const size_t end = k == to.op ? std::min(to.row, op.rows.size()) : op.rows.size();
            if (begin < end)
                calc.bulkInsert(QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ"), ProofErrorColumns(), end - begin,
                                [&](size_t i) { return std::span<const platform::Value>(op.rows[begin + i]); });
            continue;
        }
        // The end mark covers the writes before its entry, so an entry of another kind at that
        // position is left for the next stretch.
        if (k == to.op)
            break;
        switch (op.kind) {
        case Kind::ProofRows:
            break;
        case Kind::NameCopy:
            // (a row the lookups found in the table already is one a check
            // before this one copied: the lookup found it there)
            if (!calc.query(QStringLiteral("SELECT 1 FROM ") + op.table + QStringLiteral(" WHERE ") + op.where,
                            op.whereValues)
                     ->eof())
                break;
            try {
                calc.execute(op.sql, op.values);
            } catch (const Error& e) {
                // The lookup takes a row that is there already as found.
                if (e.number() != platform::err::IntegrityViolation)
                    throw;
            }
            break;
        case Kind::PassingOver:
            try {
                calc.execute(op.sql, op.values);
            } catch (const Error&) {
            }
            break;
        case Kind::Box:
            platform::msgBox(op.sql, op.style, op.table);
            break;
        }
    }
}

} // namespace K_ERRCHK
