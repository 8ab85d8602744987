#include "worktransfer/work_lines.h"

#include "app/schema/takeoff_tables.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/error.h"
#include "worktransfer/sqlite_names.h"

#include <cstdint>

using platform::db::Connection;
using platform::db::TableDef;

namespace worktransfer {

namespace {

// Whether the stored records of `loaded` read in `kept` as they stand: the
// same columns in the same order, of the same kinds (a checked text may be
// kept as a long text: both store text), the columns `kept` adds last and
// nullable without a default, the same keys and indexes.
bool readsAlike(const TableDef& loaded, const TableDef& kept)
{
    using platform::db::SqlType;
    if (kept.columns.size() < loaded.columns.size() || loaded.name != kept.name || loaded.keyOrdered || kept.keyOrdered)
        return false;
    for (size_t i = 0; i < loaded.columns.size(); ++i) {
        const auto& a = loaded.columns[i];
        const auto& b = kept.columns[i];
        const bool sameKind = (a.type == b.type && a.size == b.size && a.precision == b.precision && a.scale == b.scale)
                              || (a.type == SqlType::VarChar && b.type == SqlType::Text);
        if (a.name != b.name || !sameKind || a.nullable != b.nullable || a.identity || b.identity
            || a.defaultValue.has_value() != b.defaultValue.has_value())
            return false;
    }
    for (size_t i = loaded.columns.size(); i < kept.columns.size(); ++i)
        if (!kept.columns[i].nullable || kept.columns[i].defaultValue || kept.columns[i].identity)
            return false;
    if (loaded.primaryKey.has_value() != kept.primaryKey.has_value()
        || (loaded.primaryKey && (loaded.primaryKey->name != kept.primaryKey->name
                                  || loaded.primaryKey->columns != kept.primaryKey->columns)))
        return false;
    if (loaded.indexes.size() != kept.indexes.size())
        return false;
    for (size_t i = 0; i < loaded.indexes.size(); ++i)
        if (loaded.indexes[i].name != kept.indexes[i].name || loaded.indexes[i].columns != kept.indexes[i].columns
            || loaded.indexes[i].unique != kept.indexes[i].unique
            || loaded.indexes[i].descending != kept.indexes[i].descending)
            return false;
    return true;
}

} // namespace

StagedLines::StagedLines(Connection& staged)
    : db_(staged)
{
    if (db_.backend() != platform::db::Backend::Sqlite)
        return;
    db_.beginWriteTrans();
    try {
        for (const schema::WorkLineForms& f : schema::workLineForms()) {
            const QString& name = f.kept.name;
            if (!readsAlike(f.loaded, f.kept) || !db_.tableExists(name, true))
                continue;
            if (!db_.query(QStringLiteral("SELECT 1 FROM ") + quoted(name))->eof())
                continue;
            // The declaration of the kept layout as this file writes it,
            // then the table laid out as the project's.
            db_.dropTable(name);
            db_.createTable(f.kept);
            Laid l;
            l.table = name;
            l.kept = storedTableSql(db_.driver(), QStringLiteral("main"), name);
            db_.dropTable(name);
            db_.createTable(f.loaded);
            l.loaded = storedTableSql(db_.driver(), QStringLiteral("main"), name);
            laid_.push_back(std::move(l));
        }
        db_.commitTrans();
    } catch (...) {
        db_.rollbackTrans();
        throw;
    }
}

void StagedLines::keep()
{
    if (laid_.empty())
        return;
    // A change of declarations alone, which leaves every stored record as it
    // is and reads it as it stands (see readsAlike): the declarations are
    // written in place, and the schema's version moved on, so that every
    // connection reads them anew.
    platform::db::Driver& d = db_.driver();
    db_.beginWriteTrans();
    try {
        std::int64_t version = 0;
        {
            auto st = d.prepare(QStringLiteral("PRAGMA main.schema_version"));
            st->execute();
            if (!st->next())
                throw platform::Error(platform::err::ErrorsInCommand, QStringLiteral("PRAGMA schema_version"));
            version = st->value(0).toInt();
        }
        d.exec(QStringLiteral("PRAGMA writable_schema = ON"));
        try {
            auto st = d.prepare(QStringLiteral(
                "UPDATE main.sqlite_master SET sql = ? WHERE type = 'table' AND name = ? AND sql = ?"));
            for (const Laid& l : laid_) {
                st->bind(0, l.kept);
                st->bind(1, l.table);
                st->bind(2, l.loaded);
                st->execute();
                if (st->rowsAffected() != 1)
                    throw platform::Error(platform::err::ErrorsInCommand,
                                          QStringLiteral("テーブル定義を書き換えられません: ") + l.table);
                st->reset();
            }
            st.reset();
            d.exec(QStringLiteral("PRAGMA main.schema_version = %1").arg(version + 1));
        } catch (...) {
            d.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
            throw;
        }
        d.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
        db_.commitTrans();
    } catch (...) {
        db_.rollbackTrans();
        throw;
    }
    laid_.clear();
}

} // namespace worktransfer
