#include "calc/proof/held_writes.h"

#include "calc/proof/k_errchk_errors.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace K_ERRCHK {

using platform::Error;
using platform::db::Params;

void HeldWrites::proofError(const ProofErrorRow& row)
{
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

void HeldWrites::apply(platform::db::Connection& calc, Mark upTo) const
{
    for (size_t i = 0; i < upTo.ops && i < ops_.size(); ++i) {
        const Op& op = ops_[i];
        switch (op.kind) {
        case Kind::ProofRows:
            if (i + 1 == upTo.ops && upTo.rowsOfLast < op.rows.size()) {
                const std::vector<std::vector<platform::Value>> before(
                    op.rows.begin(), op.rows.begin() + static_cast<std::ptrdiff_t>(upTo.rowsOfLast));
                if (!before.empty())
                    calc.bulkInsert(QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ"), ProofErrorColumns(), before);
            } else {
                calc.bulkInsert(QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ"), ProofErrorColumns(), op.rows);
            }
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
