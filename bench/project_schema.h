#pragma once
// The project database's definition, as the program's schema data gives it,
// for the benchmarks that build a project of their own.
#include "app/schema/databases.h"

#include <cstdlib>

namespace bench {

inline const platform::db::DatabaseDef& projectDef()
{
    if (const schema::SystemDatabase* db = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate)))
        return db->def;
    std::abort();
}

} // namespace bench
