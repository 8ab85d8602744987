/*
 * Tests for outline rows by counting ショットコード; SQL's COUNT of a column skips nulls.
 */
#include "takeoff/shape/room_creation.h"

#include "platform/db/connection.h"

namespace takeoff::shape {

bool bimShotExists(platform::db::Connection& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(ショットコード) FROM O_ショットBIM")).toInt() > 0;
}

} // namespace takeoff::shape
