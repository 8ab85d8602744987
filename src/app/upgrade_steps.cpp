/*
 * Brings single objects of a live database (columns, tables, keys, indexes, fill factors) into
 * line with a template definition. A Steps method typically looks the name up in the template,
 * compares the database and makes its change through ignoreErrors, which logs an exception and
 * lets the next step run. Names the template lacks are gathered in missing_ and change nothing.
 * Error collecting on the connection is off for the life of a Steps object, since ignoreErrors can
 * only see a failure that is thrown.
 */
#include "app/upgrade_steps.h"

#include "app/schema/databases.h"
#include "common/logging.h"
#include "platform/messages.h"
#include "platform/textfold.h"

namespace {

bool sameName(const QString& a, const QString& b)
{
    // Both sides are folded by the same rule, so spellings that fold alike count as one name.
    return platform::textfold::identifierFold(a) == platform::textfold::identifierFold(b);
}

// Order counts: (A, B) and (B, A) differ, as they do for a key or an index.
bool sameColumns(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!sameName(a[i], b[i]))
            return false;
    return true;
}

} // namespace

namespace app {

namespace {

// A check that fails shows its failure and counts as finding the object.
template <class F>
bool missingOr(const QString& title, F&& isMissing)
{
    try {
        return isMissing();
    } catch (const std::exception& e) {
        platform::msgBox(platform::describe(e), platform::mb::Critical, title);
        // False means "not missing" here, so the callers that add things make no attempt after a
        // failed check.
        return false;
    }
}

} // namespace

// True means the column is absent, the reverse of columnExists; ChkTable and ChkPrimaryKey answer
// in the same sense.
bool ChkColumn(Connection& c, const QString& table, const QString& column)
{
    return missingOr(QStringLiteral("ﾌｨｰﾙﾄﾞ存在ﾁｪｯｸｴﾗｰ"), [&] { return !c.columnExists(table, column); });
}

bool ChkTable(Connection& c, const QString& table)
{
    return missingOr(QStringLiteral("ﾃｰﾌﾞﾙ存在ﾁｪｯｸｴﾗｰ"), [&] { return !c.tableExists(table); });
}

bool ChkPrimaryKey(Connection& c, const QString& table, const QString& keyName)
{
    // Also true when the table itself is absent or its key has another name. The key's columns are
    // not compared; setKey does that.
    return missingOr(QStringLiteral("主キー存在ﾁｪｯｸｴﾗｰ"), [&] {
        const auto stored = c.storedTableName(table);
        if (!stored)
            return true;
        const auto pk = c.driver().primaryKey(*stored);
        return !pk || !sameName(pk->name, keyName);
    });
}

// Opposite sense to the checks above: true means the object exists. A failure is thrown to the
// caller instead of shown.
bool ChkSysObject(Connection& c, const QString& name)
{
    return c.objectExists(name);
}

bool Exists_Trigger(Connection& c, const QString& table, const QString& trigger)
{
    try {
        return c.triggerExists(table, trigger);
    } catch (const std::exception&) {
        // A failed look counts as "not there", so a caller that creates missing triggers will try,
        // and has to cope with the creation failing.
        return false;
    }
}

} // namespace app

namespace upgrade {

using platform::db::ColumnDef;
using platform::db::IndexDef;
using platform::db::TableDef;

namespace {

// Throws for an unknown name instead of returning null, so a Steps object always has a template
// behind it.
const DatabaseDef& templateNamed(QStringView name)
{
    const schema::SystemDatabase* d = schema::systemDatabase(name);
    if (!d)
        throw platform::Error(platform::err::ItemNotFound,
                              QStringLiteral("データベース '%1' の定義がありません。").arg(name.toString()));
    return d->def;
}

} // namespace

// True only when the step ran to its end. Work done before the exception is not undone here, so a
// step of several statements that must hold together needs its own transaction. Exceptions not
// derived from std::exception pass through.
bool ignoreErrors(const std::function<void()>& step, const QString& what)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        // Skipped, as the upgrade skips what it cannot do; the day log
        // tells an administrator why a database differs from its template.
        func::WriteDayLog(QStringLiteral("スキーマ更新の手順を飛ばしました（%1）: %2")
                              .arg(what.isEmpty() ? QStringLiteral("-") : what,
                                   platform::describe(e)));
        return false;
    }
}

// Builds the place named in the day log: database "Q80_A", step "列の追加 ", table "DATATBL" and name
// "備考" give "Q80_A 列の追加 DATATBL.備考". The step text brings its own trailing space.
QString Steps::where(const QString& step, const QString& table, const QString& name) const
{
    return c_.settings().database + QStringLiteral(" ") + step + table + (name.isEmpty() ? QString() : QLatin1Char('.') + name);
}

// The connection's setting is saved in collected_ before the body changes it; the destructor puts
// that value back.
Steps::Steps(Connection& c, const DatabaseDef& templ) : c_(c), hold_(c), templ_(&templ), collected_(c.collectErrors())
{
    c_.setCollectErrors(false);
}

// The name is resolved before the other constructor starts, so an unknown template throws while
// the connection's setting is still untouched.
Steps::Steps(Connection& c, QStringView templateName) : Steps(c, templateNamed(templateName)) {}

Steps::~Steps() { c_.setCollectErrors(collected_); }

// Null for a table the template lacks, with its name noted once however often it is asked for.
const TableDef* Steps::table(const QString& name)
{
    const TableDef* t = templ_->table(name);
    if (!t && !missing_.contains(name))
        missing_ << name;
    return t;
}

// Notes only the table when that is unknown, otherwise "table.column"; either way the null makes
// the caller skip its step.
const ColumnDef* Steps::column(const QString& tableName, const QString& name)
{
    const TableDef* t = table(tableName);
    if (!t)
        return nullptr;
    const ColumnDef* col = t->column(name);
    const QString full = tableName + QLatin1Char('.') + name;
    if (!col && !missing_.contains(full))
        missing_ << full;
    return col;
}

bool Steps::columnMissing(const QString& tableName, const QString& name)
{
    if (report_)
        return app::ChkColumn(c_, tableName, name);
    // Stays false when the look fails, which matches ChkColumn: an unknown state is treated as
    // present.
    bool missing = false;
    ignoreErrors([&] { missing = !c_.columnExists(tableName, name); }, where(QStringLiteral("列の確認 "), tableName, name));
    return missing;
}

bool Steps::tableMissing(const QString& name)
{
    if (report_)
        return app::ChkTable(c_, name);
    bool missing = false;
    ignoreErrors([&] { missing = !c_.tableExists(name); }, where(QStringLiteral("テーブルの確認 "), name));
    return missing;
}

// True only when this call added the column. False covers "already there", "not in the template"
// and "failed" alike, so it does not tell whether the column exists.
bool Steps::addColumn(const QString& tableName, const QString& name)
{
    const ColumnDef* def = column(tableName, name);
    if (!def || !columnMissing(tableName, name))
        return false;
    return ignoreErrors([&] { c_.addColumn(tableName, *def); }, where(QStringLiteral("列の追加 "), tableName, name));
}

// For a column whose definition existing rows could not meet at once. It is added nullable and
// without default, the rows are filled, and only then is the real definition applied; a NOT NULL
// set before the fill would meet rows holding Null.
bool Steps::addColumnFilled(const QString& tableName, const QString& name, const platform::Value& fill)
{
    const ColumnDef* def = column(tableName, name);
    if (!def || !columnMissing(tableName, name))
        return false;
    ColumnDef open = *def;
    open.nullable = true;
    open.defaultValue.reset();
    open.defaultName.clear();
    if (!ignoreErrors([&] { c_.addColumn(tableName, open); }, where(QStringLiteral("列の追加 "), tableName, name)))
        return false;
    ignoreErrors(
        [&] {
            const QString stored = c_.storedTableName(tableName).value_or(tableName);
            c_.execute(QStringLiteral("UPDATE [%1] SET [%2] = ?").arg(stored, def->name), {fill});
        },
        where(QStringLiteral("列の値の設定 "), tableName, name));
    // Tried even if the fill failed. The result is true all the same, because it only says that
    // the column was added.
    ignoreErrors([&] { c_.alterColumn(tableName, *def); }, where(QStringLiteral("列の変更 "), tableName, name));
    return true;
}

// Each column is a step of its own, so one failure does not keep the others out.
void Steps::addColumns(const QString& tableName, const QStringList& columns)
{
    for (const QString& col : columns)
        addColumn(tableName, col);
}

bool Steps::createTable(const QString& name)
{
    const TableDef* def = table(name);
    if (!def || !tableMissing(name))
        return false;
    return ignoreErrors([&] { c_.createTable(*def); }, where(QStringLiteral("テーブルの作成 "), name));
}

void Steps::alterColumn(const QString& tableName, const QString& name)
{
    const ColumnDef* def = column(tableName, name);
    if (!def)
        return;
    // A column that already has its definition is told from the columns the
    // hold keeps (one read of the table for all of its columns), so that a
    // current database is passed over without a catalogue read per column.
    // A definition with a default is left to the backend, which sets it.
    if (!def->defaultValue) {
        // Stays false when the read fails or finds no such column, and the change is then
        // attempted.
        bool current = false;
        ignoreErrors(
            [&] {
                for (const platform::db::ColumnInfo& ci : c_.tableColumns(tableName))
                    if (sameName(ci.name, name))
                        current = ci.type == def->type && ci.size == def->size && ci.precision == def->precision
                                  && ci.scale == def->scale && ci.nullable == def->nullable;
            },
            where(QStringLiteral("列の確認 "), tableName, name));
        if (current)
            return;
    }
    ignoreErrors([&] { c_.alterColumn(tableName, *def); }, where(QStringLiteral("列の変更 "), tableName, name));
}

// Does not consult the template, since a column to be dropped need not be in it. The check sits
// inside the ignored step, so a failed look drops nothing.
void Steps::dropColumn(const QString& tableName, const QString& name)
{
    ignoreErrors(
        [&] {
            if (c_.columnExists(tableName, name))
                c_.dropColumn(tableName, name);
        },
        where(QStringLiteral("列の削除 "), tableName, name));
}

void Steps::dropKey(const QString& tableName, const QString& keyName)
{
    // Negated because the check is true for "missing". A key under another name is left alone.
    if (!app::ChkPrimaryKey(c_, tableName, keyName))
        ignoreErrors([&] { c_.dropPrimaryKey(tableName, keyName); }, where(QStringLiteral("主キーの削除 "), tableName, keyName));
}

void Steps::setKey(const QString& tableName)
{
    const TableDef* def = table(tableName);
    if (!def)
        return;
    if (!def->primaryKey) {
        missing_ << tableName + QStringLiteral(" (key)");
        return;
    }
    const IndexDef& want = *def->primaryKey;
    ignoreErrors([&] {
        const auto stored = c_.storedTableName(tableName);
        if (!stored)
            return;
        const auto current = c_.driver().primaryKey(*stored);
        // Name and column order must both match for the key to be left as it is; a right set of
        // columns under another name is rebuilt.
        if (current && sameName(current->name, want.name) && sameColumns(current->columns, want.columns))
            return;
        // Old key off, key columns as defined, new key on: all of it or none.
        c_.beginWriteTrans();
        try {
            if (current)
                c_.dropPrimaryKey(*stored, current->name);
            // The columns take their template definition between the two keys, because a primary
            // key needs NOT NULL columns. The connection is called directly: Steps::alterColumn
            // would swallow an error, and the rollback below would never run.
            for (const QString& k : want.columns)
                if (const ColumnDef* col = def->column(k))
                    c_.alterColumn(*stored, *col);
            // Rows with duplicate key values make this fail; the rollback then brings the old key
            // back.
            c_.addPrimaryKey(*stored, want);
        } catch (...) {
            // Guarded by itself so that a failing rollback does not replace the first error, which
            // is rethrown for the log.
            ignoreErrors([&] { c_.rollbackTrans(); });
            throw;
        }
        c_.commitTrans();
    }, where(QStringLiteral("主キーの設定 "), tableName));
}

void Steps::createIndex(const QString& tableName, const QString& index)
{
    const TableDef* def = table(tableName);
    if (!def)
        return;
    for (const IndexDef& ix : def->indexes)
        if (sameName(ix.name, index)) {
            // The returns inside leave only this step, not createIndex itself.
            ignoreErrors([&] {
                // The usual case, the index already on its table with its
                // columns, is told from the table's own indexes, without a
                // list of every object of the database.
                if (const auto stored = c_.storedTableName(tableName))
                    for (const IndexDef& current : c_.driver().indexes(*stored))
                        if (sameName(current.name, ix.name) && sameColumns(current.columns, ix.columns))
                            return;
                // No object of that name anywhere in the database, so the index can simply be
                // made.
                if (!app::ChkSysObject(c_, ix.name)) {
                    c_.createIndex(tableName, ix);
                    return;
                }
                // An index of that name on other columns (as an earlier
                // template made it) is made again: old index off, new one
                // on, both or neither.
                const auto stored = c_.storedTableName(tableName);
                if (!stored)
                    return;
                // If the name belongs to something other than an index of this table, no entry
                // matches and nothing is changed.
                for (const IndexDef& current : c_.driver().indexes(*stored)) {
                    if (!sameName(current.name, ix.name) || sameColumns(current.columns, ix.columns))
                        continue;
                    c_.beginWriteTrans();
                    try {
                        c_.dropIndex(*stored, current.name);
                        c_.createIndex(*stored, ix);
                    } catch (...) {
                        ignoreErrors([&] { c_.rollbackTrans(); });
                        throw;
                    }
                    c_.commitTrans();
                    // At most one index of the table can bear the name, and the list was read
                    // before the drop.
                    return;
                }
            }, where(QStringLiteral("索引の作成 "), tableName, index));
            return;
        }
    // Reached only when the template's table has no index of this name; a match has returned
    // above, whether its step worked or not.
    missing_ << tableName + QLatin1Char('.') + index;
}

void Steps::setFillFactor(const QString& tableName)
{
    const TableDef* def = table(tableName);
    if (!def || !def->fillFactor)
        return;
    ignoreErrors(
        [&] {
            // Set only where it differs, so a current table is not touched.
            if (c_.fillFactor(tableName) != def->fillFactor)
                c_.setFillFactor(tableName, *def->fillFactor);
        },
        where(QStringLiteral("FILLFACTOR の設定 "), tableName));
}

bool Steps::execute(const QString& sql, const platform::db::Params& params)
{
    // The statement text stands in the table's place in the log entry; the parameter values are
    // not part of it.
    return ignoreErrors([&] { c_.execute(sql, params); }, where(QStringLiteral("文の実行 "), sql));
}

// Two columns for each n, twelve in all: n = 1 gives V4_Opt_科目別集計要素1 and V4_Opt_科目別階別集計要素1. Using
// the caller's Steps lets its hold serve all twelve comparisons.
void WidenLevelElements(Steps& st)
{
    for (int n = 1; n <= 6; ++n) {
        st.alterColumn(QStringLiteral("オプションＶ４"), QStringLiteral("V4_Opt_科目別集計要素%1").arg(n));
        st.alterColumn(QStringLiteral("オプションＶ４"), QStringLiteral("V4_Opt_科目別階別集計要素%1").arg(n));
    }
}

} // namespace upgrade
