// The portable subset of SQL (docs/sql-subset.md): tokenized and parsed into
// a small tree (sql/lexer, sql/parser), then written for one backend by its
// emitter (sql/sqlite_emitter, sql/postgres_emitter).
#include "platform/db/translator.h"

#include "platform/db/sql/emitter.h"

namespace platform::db {

Translation translate(QStringView portableSql, Dialect dialect, TranslatorCatalog& catalog)
{
    sql::Ast ast;
    const sql::Parsed parsed = sql::parse(portableSql, ast);
    const std::unique_ptr<sql::Emitter> emitter = dialect == Dialect::Postgres
        ? sql::makePostgresEmitter(portableSql, catalog)
        : sql::makeSqliteEmitter(portableSql, catalog);
    Translation t = emitter->run(parsed);
    if (!emitter->trimConflict())
        return t;
    const std::unique_ptr<sql::Emitter> plain = sql::makePostgresEmitter(portableSql, catalog);
    plain->clientTrim = false;
    return plain->run(parsed);
}

} // namespace platform::db
