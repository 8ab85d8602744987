#pragma once
// The stored procedures and triggers that the databases of the system carry,
// and the password form of the logins.
//
// Procedures:
//   Q80_ＱＺ基本情報  usp_ログイン (ユーザー名): the row of `ログイン` with that name.
//   every project     sp_B1SEQ_Set, sp_B1SEQ_Set_SCodeChar (finish list),
//                     sp_T1T2SEQ_Set, sp_T1T2TypeSEQ_Set (fittings),
//                     sp_E1E9SEQ_Set (timber): the display numbers SEQNO.
// Trigger:
//   every project     TG_D1 on `O_仕上拾Ｄ１`: a room written with floor code
//                     "GG" and category 0 becomes category 1 (exterior work).
//
// On PostgreSQL a procedure is a function in the database's schema (called as
// SELECT * FROM fn(...)), on SQLite C++ registered with the layer. Either way
// Connection::callProcedure runs it by name and Connection::objectExists finds it.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace schema {

// The databases of the system that carry procedures, triggers or shipped rows.
enum class DatabaseKind {
    Project,        // a project `Q80_<project>` and the empty template `Q80_ＱＺ空ＤＢ`
    WorkFile,       // the work-file template `Q80_ＱＺ空ＤＢ.Q80` and its copies
    BasicInfo,      // `Q80_ＱＺ基本情報`
    NameMaster,     // `Q80_名称ﾏｽﾀｰ`, any name master, the template `Q80_名称ﾏｽﾀ基本`
    ErrorTexts,     // `Q80_仕上エラー` and its local file copy `Q80_仕上エラー.Q80`
    CodeConversion, // `Q80_コード変換`
    OtherMaster,    // unit, use, structure, cost-item, fittings, elevation masters, finish-list files
};

// Names of the procedures a database of that kind holds (empty for most kinds).
QStringList procedureNames(DatabaseKind kind);
// The PostgreSQL definitions of those procedures, as createProcedures runs them.
QStringList procedureDefinitions(DatabaseKind kind);

// Registers the SQLite bodies of every procedure with the database layer.
// Idempotent and thread-safe; createProcedures calls it, and the program calls
// it once at start so that procedures of databases opened later are found.
void registerProcedures();

// Makes sure the database of `db` holds the procedures of its kind: on
// PostgreSQL each function that the schema lacks is created; on SQLite the
// C++ bodies are registered. Throws platform::Error when a creation fails.
void createProcedures(platform::db::Connection& db, DatabaseKind kind);

// The upgrade of a database's procedures: on PostgreSQL every function of
// `kind` that the database lacks is created and every one whose body differs
// from the schema's (an earlier form of it) is created again; on SQLite the
// C++ bodies are registered. Returns the names written. Throws platform::Error.
QStringList refreshProcedures(platform::db::Connection& db, DatabaseKind kind);

// Triggers of a project database (and of the empty template): TG_D1. SQLite
// fires a trigger on one kind of statement only, so the rule is written as two
// triggers on both backends: `TG_D1` after inserts and `TG_D1_更新` after updates.
std::vector<platform::db::TriggerDef> projectTriggers();

// Creates the triggers of `kind` that the database lacks (the table must exist).
void createTriggers(platform::db::Connection& db, DatabaseKind kind);

// ---- passwords of the logins ----------------------------------------------
//
// A password is stored as a salted one-way hash (Argon2id, libsodium's string
// form) behind the marker kPasswordMarker. Rows written as plain text before
// stay valid: any value without the marker is compared as plain text.

inline constexpr char16_t kPasswordMarker[] = u"{PWH}";
// Widest stored form: the marker and libsodium's longest hash string.
int storedPasswordWidth();

// The stored form of a password (blanks at both ends removed first).
QString hashPassword(const QString& password);
bool isHashedPassword(const QString& stored);
// True when `entered` (blanks at both ends removed) is the password that
// `stored` holds: a hash is checked with its own salt and parameters; a plain
// value is compared with blanks at both ends removed, exactly (case and width
// count). A malformed hash matches nothing.
bool passwordMatches(const QString& stored, const QString& entered);

} // namespace schema
