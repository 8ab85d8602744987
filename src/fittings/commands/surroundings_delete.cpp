/*
 * Deletes the surroundings of the chosen kinds with three statements per kind, run in a fixed loop
 * order inside one locked transaction.
 */
#include "fittings/commands/surroundings_delete.h"

#include "fittings/store/kind.h"
#include "platform/db/transaction.h"

namespace fittings::commands {

void DeleteSurroundings(platform::db::Connection& project, DeleteTargets targets)
{
    if (!targets.any())
        return;
    // When both kinds are chosen, the lock names the floor-wise items table, which is also the
    // first one the loop empties.
    const fittings::store::Kind& first = targets.normal ? fittings::store::Kind::normal() : fittings::store::Kind::typeTakeoff();
    platform::db::inLockedTransaction(project, first.items, [&] {
        for (const fittings::store::Kind* k : {&fittings::store::Kind::normal(), &fittings::store::Kind::typeTakeoff()}) {
            if (!(k->type ? targets.type : targets.normal))
                continue;
            project.execute(QStringLiteral("DELETE FROM %1").arg(k->items));
            project.execute(QStringLiteral("DELETE FROM %1 WHERE キー２ <> ?").arg(k->specs), {0});
            // The detail-item rows of the surroundings go with them.
            project.execute(QStringLiteral("DELETE FROM 細目 WHERE 拾い区分 = ?"), {k->itemKind});
        }
    });
}

} // namespace fittings::commands
