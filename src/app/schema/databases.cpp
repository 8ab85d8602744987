/*
 * Assembles the definition of each system database from families of tables and creates databases
 * from such definitions. The list is built once on first use and then serves the lookups by name
 * and by set of tables. Creation first asks an installed store of ready-made databases, identified
 * by a digest of the definition and the delivered content, and otherwise builds objects,
 * procedures and rows in that order. The store is the state that can change later, so a mutex
 * guards the pointer to it.
 */
#include "app/schema/databases.h"

#include "app/schema/finishlist_tables.h"
#include "app/schema/fittings_tables.h"
#include "app/schema/legacy_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/outline_tables.h"
#include "app/schema/shipped_rows.h"
#include "app/schema/summary_tables.h"
#include "app/schema/system_tables.h"
#include "app/schema/takeoff_tables.h"
#include "app/schema/timber_tables.h"
#include "platform/db/sqlite_driver.h"
#include "platform/error.h"
#include "platform/textfold.h"

#include <QCryptographicHash>
#include <QSet>
#include <array>
#include <mutex>

namespace schema {

using platform::Value;
using platform::db::ColumnDef;
using platform::db::Connection;
using platform::db::DatabaseDef;
using platform::db::IndexDef;
using platform::db::TableDef;
using platform::db::TriggerDef;

namespace {

// Columns are compared in order, so an index on a,b differs from one on b,a.
bool sameIndex(const IndexDef& a, const IndexDef& b)
{
    return a.name == b.name && a.columns == b.columns && a.unique == b.unique && a.descending == b.descending;
}

bool sameColumn(const ColumnDef& a, const ColumnDef& b)
{
    // The has_value comparison comes before the values, so b's default is read only when both
    // columns have one.
    return a.name == b.name && a.type == b.type && a.size == b.size && a.precision == b.precision && a.scale == b.scale &&
           a.nullable == b.nullable && a.identity == b.identity && a.defaultValue.has_value() == b.defaultValue.has_value() &&
           (!a.defaultValue || *a.defaultValue == *b.defaultValue) && a.defaultName == b.defaultName;
}

bool sameTable(const TableDef& a, const TableDef& b)
{
    // Equal counts are settled first, which keeps the loops below inside b's lists. Columns and
    // indexes are compared by position: the same columns in another order make a different table.
    if (a.name != b.name || a.columns.size() != b.columns.size() || a.indexes.size() != b.indexes.size() ||
        a.primaryKey.has_value() != b.primaryKey.has_value())
        return false;
    if (a.primaryKey && !sameIndex(*a.primaryKey, *b.primaryKey))
        return false;
    for (size_t i = 0; i < a.columns.size(); ++i)
        if (!sameColumn(a.columns[i], b.columns[i]))
            return false;
    for (size_t i = 0; i < a.indexes.size(); ++i)
        if (!sameIndex(a.indexes[i], b.indexes[i]))
            return false;
    return true;
}

// Puts a database together from its families. A table given by two families
// is taken once; the families agree on its layout (the schema tests prove
// it through definitionConflicts()).
class Assembly {
public:
    Assembly(DatabaseKind kind, const char16_t* name) : kind_(kind) { def_.name = QString::fromUtf16(name); }

    Assembly& add(const std::vector<TableDef>& tables)
    {
        for (const TableDef& t : tables) {
            // The folded name decides whether two tables are the same one, so spellings that fold
            // alike count as duplicates.
            const QString key = platform::textfold::identifierFold(t.name);
            if (!seen_.contains(key)) {
                seen_.insert(key);
                def_.tables.push_back(t);
                continue;
            }
            // The first family's layout stays in the definition. A later one that differs is only
            // noted, as "database.table", and the assembly goes on.
            for (const TableDef& kept : def_.tables)
                if (platform::textfold::identifierFold(kept.name) == key && !sameTable(kept, t))
                    conflicts() << def_.name + QLatin1Char('.') + t.name;
        }
        return *this;
    }
    Assembly& triggers(const std::vector<TriggerDef>& ts)
    {
        def_.triggers.insert(def_.triggers.end(), ts.begin(), ts.end());
        return *this;
    }
    // Moves the definition out, so this is the last call on an Assembly.
    SystemDatabase done() { return {kind_, std::move(def_)}; }

    // One list shared by all assemblies, since each of them is gone once its database is in the
    // result of build().
    static QStringList& conflicts()
    {
        static QStringList c;
        return c;
    }

private:
    DatabaseKind kind_;
    DatabaseDef def_;
    QSet<QString> seen_;
};

// The order of the entries counts: both the search by name and the search by table set take the
// first match.
std::vector<SystemDatabase> build()
{
    using K = DatabaseKind;
    std::vector<SystemDatabase> r;
    r.push_back(Assembly(K::Project, kProjectTemplate)
                    .add(outlineTables())
                    .add(takeoffTables())
                    .add(fittingsTables())
                    .add(timberTables())
                    .add(finishListProjectTables())
                    .add(summaryProjectTables())
                    .add(projectNameTables())
                    .add(projectMasterTables())
                    .add(projectOptionTables())
                    .add(listedLeftoverTables())
                    .triggers(projectTriggers())
                    .done());
    r.push_back(Assembly(K::WorkFile, kWorkFileTemplate)
                    .add(outlineWorkTables())
                    .add(takeoffWorkTables())
                    .add(fittingsWorkTables())
                    .add(timberWorkTables())
                    .add(finishListWorkTables())
                    .add(summaryWorkTables())
                    .add(projectNameTables())
                    .add(workMasterTables())
                    .add(workOptionTables())
                    .add(listedLeftoverTables())
                    .done());
    r.push_back(Assembly(K::BasicInfo, kBasicInfoDatabase)
                    .add(basicInfoSystemTables())
                    .add(basicInfoOptionTables())
                    .add(basicInfoMasterTables())
                    .add(summaryBasicInfoTables())
                    .done());
    r.push_back(Assembly(K::NameMaster, kNameMasterTemplate).add(nameMasterTables()).done());
    r.push_back(Assembly(K::OtherMaster, kUnitMaster).add(unitMasterTables()).done());
    r.push_back(Assembly(K::OtherMaster, kUseMaster).add(useMasterTables()).done());
    r.push_back(Assembly(K::OtherMaster, kStructureMaster).add(structureMasterTables()).done());
    r.push_back(Assembly(K::OtherMaster, kCostItemSymbols).add(costItemSymbolTables()).done());
    r.push_back(Assembly(K::OtherMaster, kCostItemSettings).add(costItemSettingTables()).done());
    r.push_back(Assembly(K::OtherMaster, kFittingsMaster).add(fittingsMasterTables()).done());
    r.push_back(Assembly(K::OtherMaster, kElevationMaster).add(elevationMasterTables()).done());
    r.push_back(Assembly(K::OtherMaster, kFinishListFileTemplate).add(finishListFileTables()).done());
    // Both error-text databases come from the same family, so a search by table set stops at this
    // first one; the kind is the same for either.
    r.push_back(Assembly(K::ErrorTexts, kErrorTexts).add(errorTextTables()).done());
    r.push_back(Assembly(K::ErrorTexts, kErrorTextsCopy).add(errorTextTables()).done());
    r.push_back(Assembly(K::CodeConversion, kCodeConversion).add(codeConversionTables()).done());
    r.push_back(Assembly(K::OtherMaster, kFreeSpace).add(freeSpaceTables()).done());
    r.push_back(Assembly(K::OtherMaster, kEstimateExportWork).add(estimateExportTables()).done());
    return r;
}

std::mutex& madeOnceMutex()
{
    // A local static is made on first use, so a store can be installed even while other static
    // objects are still being initialised.
    static std::mutex m;
    return m;
}

// The caller holds madeOnceMutex() while it uses the returned reference.
std::shared_ptr<MadeOnceDatabases>& madeOnce()
{
    static std::shared_ptr<MadeOnceDatabases> store;
    return store;
}

std::shared_ptr<MadeOnceDatabases> madeOnceStore()
{
    // The pointer is copied under the lock and used after it is released. A database being filled
    // therefore keeps its store alive when another is installed meanwhile, and a long fill blocks
    // nobody.
    const std::lock_guard<std::mutex> lock(madeOnceMutex());
    return madeOnce();
}

// A value with its type, for the digest.
QString valueText(const Value& v)
{
    // The type number keeps a number 1 and a text "1" apart. Null and empty values of one type
    // give the same text, the number and a colon. The value goes in last, so a percent sign in it
    // is not taken for a place marker.
    return QStringLiteral("%1:%2").arg(static_cast<int>(v.type())).arg(v.isNull() || v.isEmpty() ? QString() : v.toText());
}

// A set, so neither the order of the tables nor their columns play a part in a comparison.
QSet<QString> tableKeys(const DatabaseDef& def)
{
    QSet<QString> s;
    for (const TableDef& t : def.tables)
        s.insert(platform::textfold::identifierFold(t.name));
    return s;
}

// (OtherMaster is the last kind)
constexpr size_t kDatabaseKinds = static_cast<size_t>(DatabaseKind::OtherMaster) + 1;

// The digest's text of what every database of `kind` is delivered with
// (its procedures and rows, both data in code), as UTF-8: made once for
// each kind, since every database made of the kind hashes it again.
QByteArray deliveredText(DatabaseKind kind)
{
    // The first call makes the texts of all kinds together, and the initialisation of a local
    // static is safe between threads. The kinds serve as array positions, so they must run from 0
    // without gaps and OtherMaster must stay the last.
    static const auto texts = [] {
        std::array<QByteArray, kDatabaseKinds> all;
        for (size_t k = 0; k < all.size(); ++k) {
            const auto kind = static_cast<DatabaseKind>(k);
            QString t;
            for (const QString& p : procedureDefinitions(kind))
                t += QStringLiteral("procedure\n%1\n").arg(p);
            for (const ShippedTable& rows : shippedRows(kind)) {
                t += QStringLiteral("rows %1|%2\n").arg(rows.table, rows.columns.join(u','));
                // Rows enter in their delivered order, so reordering them changes the digest too.
                for (const auto& row : rows.rows) {
                    for (const Value& v : row)
                        t += valueText(v) + u'|';
                    t += u'\n';
                }
            }
            all[k] = t.toUtf8();
        }
        return all;
    }();
    return texts.at(static_cast<size_t>(kind));
}

} // namespace

const std::vector<SystemDatabase>& systemDatabases()
{
    // The list is never changed afterwards, so pointers into it stay valid while the program runs.
    static const std::vector<SystemDatabase> all = build();
    return all;
}

QStringList definitionConflicts()
{
    // Called for its effect: the conflicts are noted while the list is built, and without this the
    // result could be empty merely because nothing had asked for the list yet.
    systemDatabases();
    return Assembly::conflicts();
}

const SystemDatabase* systemDatabase(QStringView name)
{
    const QString key = platform::textfold::identifierFold(name.toString());
    for (const SystemDatabase& d : systemDatabases())
        if (platform::textfold::identifierFold(d.def.name) == key)
            return &d;
    return nullptr;
}

DatabaseDef databaseLike(QStringView templateName, const QString& name)
{
    const SystemDatabase* d = systemDatabase(templateName);
    if (!d)
        throw platform::Error(platform::err::ItemNotFound,
                              QStringLiteral("データベース '%1' の定義がありません。").arg(templateName.toString()));
    // Only the database name is replaced in the copy; tables, keys and indexes keep the template's
    // names, unlike in twin().
    DatabaseDef r = d->def;
    r.name = name;
    return r;
}

void buildDatabase(Connection& db, const DatabaseDef& def, DatabaseKind kind)
{
    // The tables have to exist before the delivered rows can go into them.
    db.createDatabaseObjects(def);
    createProcedures(db, kind);
    fillShippedRows(db, kind);
    // Work files and projects each have a page size of their own; for the other kinds none is set
    // here.
    if (kind == DatabaseKind::WorkFile || kind == DatabaseKind::Project)
        platform::db::useSqlitePageSize(db, kind == DatabaseKind::WorkFile ? kWorkFilePageBytes : kProjectPageBytes);
}

void createDatabase(Connection& db, const DatabaseDef& def, DatabaseKind kind)
{
    if (const std::shared_ptr<MadeOnceDatabases> store = madeOnceStore()) {
        // What building does for the process besides the database: the
        // SQLite procedures done in C++ are registered.
        registerProcedures();
        // When the store reports false, the database is built the ordinary way below.
        if (store->fill(db, def, kind, databaseDigest(def, kind)))
            return;
    }
    buildDatabase(db, def, kind);
}

void installMadeOnceDatabases(std::shared_ptr<MadeOnceDatabases> store)
{
    const std::lock_guard<std::mutex> lock(madeOnceMutex());
    // An empty pointer switches the store off: createDatabase then builds every database itself.
    madeOnce() = std::move(store);
}

QByteArray databaseDigest(const DatabaseDef& def, DatabaseKind kind)
{
    // The database's own name is left out on purpose of sharing: two projects made from one
    // template under different names get the same digest and can use the same stored database. Any
    // change to this leading text changes every digest.
    QString t = QStringLiteral("tev database 1\nkind %1\n").arg(static_cast<int>(kind));
    const auto index = [&t](const char* tag, const IndexDef& ix) {
        // A unique index X on a,b with b descending gives "index X|1|a,b|ad". An empty list of
        // directions adds no letters, so it differs from one that spells out ascending.
        t += QStringLiteral("%1 %2|%3|%4|").arg(QLatin1String(tag), ix.name).arg(ix.unique).arg(ix.columns.join(u','));
        for (const bool d : ix.descending)
            t += d ? u'd' : u'a';
        t += u'\n';
    };
    for (const TableDef& table : def.tables) {
        t += QStringLiteral("table %1\n").arg(table.name);
        for (const ColumnDef& c : table.columns) {
            t += QStringLiteral("column %1|%2|%3|%4|%5|%6|%7|")
                     .arg(c.name)
                     .arg(static_cast<int>(c.type))
                     .arg(c.size)
                     .arg(c.precision)
                     .arg(c.scale)
                     .arg(c.nullable)
                     .arg(c.identity);
            // A lone "-" means no default; a real default has a colon after its type number, so an
            // empty default is not mistaken for a missing one.
            t += c.defaultValue ? valueText(*c.defaultValue) : QStringLiteral("-");
            t += u'|' + c.defaultName + u'\n';
        }
        // The fill factor counts here, although sameTable() does not compare it.
        if (table.fillFactor)
            t += QStringLiteral("fillfactor %1\n").arg(*table.fillFactor);
        if (table.primaryKey)
            index("key", *table.primaryKey);
        for (const IndexDef& ix : table.indexes)
            index("index", ix);
    }
    // The SQL for both database systems is hashed, so a change to either gives a new digest
    // whichever system is in use.
    for (const TriggerDef& tr : def.triggers)
        t += QStringLiteral("trigger %1|%2\n%3\n%4\n").arg(tr.name, tr.table, tr.sqliteSql, tr.postgresSql);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(t.toUtf8());
    hash.addData(deliveredText(kind));
    // The result is 64 lower-case hexadecimal characters.
    return hash.result().toHex();
}

void createDatabase(Connection& db, const DatabaseDef& def)
{
    const SystemDatabase* known = systemDatabase(def.name);
    // A definition made by databaseLike() under a new name is not found by that name, so its
    // tables tell the kind. The sets must match completely: one table more or less finds nothing,
    // and the database is then created as OtherMaster.
    if (!known) {
        const QSet<QString> keys = tableKeys(def);
        for (const SystemDatabase& d : systemDatabases())
            if (tableKeys(d.def) == keys) {
                known = &d;
                break;
            }
    }
    createDatabase(db, def, known ? known->kind : DatabaseKind::OtherMaster);
}

} // namespace schema
