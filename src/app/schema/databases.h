#pragma once
// Every database of the system as schema data, put together from the table
// families, and the one way to build such a database from it: its tables,
// keys, indexes and triggers, then its procedures and the rows it is
// delivered with.
//
//   Q80_ＱＺ空ＤＢ            the empty project; every project `Q80_<project>` is made from it
//   Q80_ＱＺ空ＤＢ.Q80        the work file template (work files `WK<db>.Q80`, the print
//                             copy and the calculation copy `Q80_TMPTEV.Q80`)
//   Q80_ＱＺ基本情報          the basic information: logins, locks, register, system defaults
//   Q80_名称ﾏｽﾀ基本           the name-master template (`Q80_名称ﾏｽﾀｰ`, any `Q80_<name>` of MEI)
//   Q80_単位ﾏｽﾀｰ, Q80_用途ﾏｽﾀｰ, Q80_構造ﾏｽﾀｰ, Q80_科目記号, Q80_科目設定,
//   Q80_建具ﾏｽﾀｰ, Q80_姿図ﾏｽﾀｰ  the shared masters
//   Q80_仕上ﾘｽﾄﾌｧｲﾙ基本       the finish-list file template (`Q80_仕上ﾘｽﾄﾌｧｲﾙ`, any `Q80_<name>` of LIST)
//   Q80_仕上エラー            the error texts, and its local file copy `Q80_仕上エラー.Q80`
//   Q80_コード変換            the code conversion of the export
//   ＴＥＶディスク容量        the free space (filled outside the system)
//   Create.ud2                the work database of the export to the estimating program
#include "app/schema/builder.h"
#include "app/schema/procedures.h"
#include "platform/db/connection.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace schema {

inline constexpr char16_t kProjectTemplate[] = u"Q80_ＱＺ空ＤＢ";
inline constexpr char16_t kWorkFileTemplate[] = u"Q80_ＱＺ空ＤＢ.Q80";
// The page size of a work file on SQLite (the template and every copy made
// of it): a calculation writes hundreds of thousands of rows of up to a
// hundred columns into it and reads them back in long runs, and SQLite's
// default pages of 4 KiB hold five of its widest rows.
inline constexpr int kWorkFilePageBytes = 32768;
// The page size of a project on SQLite: 計算 moves its results into the
// project in long runs of rows, and a save writes a room's few pages.
inline constexpr int kProjectPageBytes = 16384;
inline constexpr char16_t kBasicInfoDatabase[] = u"Q80_ＱＺ基本情報";
inline constexpr char16_t kNameMasterTemplate[] = u"Q80_名称ﾏｽﾀ基本";
inline constexpr char16_t kUnitMaster[] = u"Q80_単位ﾏｽﾀｰ";
inline constexpr char16_t kUseMaster[] = u"Q80_用途ﾏｽﾀｰ";
inline constexpr char16_t kStructureMaster[] = u"Q80_構造ﾏｽﾀｰ";
inline constexpr char16_t kCostItemSymbols[] = u"Q80_科目記号";
inline constexpr char16_t kCostItemSettings[] = u"Q80_科目設定";
inline constexpr char16_t kFittingsMaster[] = u"Q80_建具ﾏｽﾀｰ";
inline constexpr char16_t kElevationMaster[] = u"Q80_姿図ﾏｽﾀｰ";
inline constexpr char16_t kFinishListFileTemplate[] = u"Q80_仕上ﾘｽﾄﾌｧｲﾙ基本";
inline constexpr char16_t kErrorTexts[] = u"Q80_仕上エラー";
inline constexpr char16_t kErrorTextsCopy[] = u"Q80_仕上エラー.Q80";
inline constexpr char16_t kCodeConversion[] = u"Q80_コード変換";
inline constexpr char16_t kFreeSpace[] = u"ＴＥＶディスク容量";
inline constexpr char16_t kEstimateExportWork[] = u"Create.ud2";

// One database of the system: what it holds, and which procedures and
// delivered rows come with it.
struct SystemDatabase {
    DatabaseKind kind;
    platform::db::DatabaseDef def;
};

// Every database above, in that order. Built once; a table that two families
// both give is taken once, in the layout of the first.
const std::vector<SystemDatabase>& systemDatabases();

// "database.table" for every table that two families give in different
// layouts (none: the families agree wherever they overlap).
QStringList definitionConflicts();

// One of them by name (width fold); nullptr for any other name.
const SystemDatabase* systemDatabase(QStringView name);

// The schema data of a database made like one of the system's: a project
// `Q80_<project>` like the empty template, a name master like its template,
// and so on. The result carries `name`.
platform::db::DatabaseDef databaseLike(QStringView templateName, const QString& name);

// Builds the database that `db` is connected to (empty) from `def`: every
// table with its key, indexes and defaults, the triggers, the procedures of
// `kind`, then the delivered rows. Throws platform::Error. With a store of
// databases made once installed (below), a copy from it when it has one.
void createDatabase(platform::db::Connection& db, const platform::db::DatabaseDef& def, DatabaseKind kind);
// The same, the kind taken from the system database of that name or, for
// another name (a project, a name master), of the same tables.
void createDatabase(platform::db::Connection& db, const platform::db::DatabaseDef& def);
// createDatabase statement by statement, whatever store is installed.
void buildDatabase(platform::db::Connection& db, const platform::db::DatabaseDef& def, DatabaseKind kind);

// A digest (hex SHA-256) of everything building `def` as `kind` puts into a
// database: the tables with every column, key and index, the triggers, the
// procedures and the delivered rows. The database's name is no part of it:
// a project and the empty template have one digest.
QByteArray databaseDigest(const platform::db::DatabaseDef& def, DatabaseKind kind);

// Databases built once and copied where another of the same digest is
// wanted. The program installs none: it builds each database it makes. The
// test entry installs one, so that every kind of database a test needs is
// built once per test run and copied for each test.
class MadeOnceDatabases {
public:
    virtual ~MadeOnceDatabases() = default;
    // Makes the empty database of `db` a copy of one built from `def` as
    // `kind` (of digest `digest`); false, with nothing changed, when the
    // store has none for it. Throws platform::Error.
    virtual bool fill(platform::db::Connection& db, const platform::db::DatabaseDef& def, DatabaseKind kind,
                      const QByteArray& digest) = 0;
};
// The store createDatabase asks, for the whole process (nullptr: none).
void installMadeOnceDatabases(std::shared_ptr<MadeOnceDatabases> store);

} // namespace schema
