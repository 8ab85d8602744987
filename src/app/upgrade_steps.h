#pragma once
// The checks and the step runner behind every schema upgrade. A database
// made by an earlier release is brought up to date in place: each step looks
// at the database itself (its catalogue), adds only what is missing and
// takes the definition of what it adds from the schema data of the
// database's template (src/app/schema), so that an upgraded database ends
// with the layout of a new one. Steps run one by one without a transaction;
// a step that fails is skipped silently and the next one runs. Only the
// existence checks report their own failures.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace app {

using platform::db::Connection;

// The existence checks. ChkColumn, ChkTable and ChkPrimaryKey answer true
// when the object is MISSING; a check that fails shows a box with the
// failure's text (critical icon, titled "ﾌｨｰﾙﾄﾞ存在ﾁｪｯｸｴﾗｰ",
// "ﾃｰﾌﾞﾙ存在ﾁｪｯｸｴﾗｰ" resp. "主キー存在ﾁｪｯｸｴﾗｰ") and answers false, so the
// step it guards is skipped. Names are matched by the width fold.
bool ChkColumn(Connection& c, const QString& table, const QString& column);
bool ChkTable(Connection& c, const QString& table);
// True when `table` has no primary key named `keyName`.
bool ChkPrimaryKey(Connection& c, const QString& table, const QString& keyName);
// True when an object of that name exists (table, key, index, trigger,
// named default, procedure). Failures are thrown to the caller.
bool ChkSysObject(Connection& c, const QString& name);
// True when `trigger` exists on `table`; false also when the catalogue
// cannot be read (no box).
bool Exists_Trigger(Connection& c, const QString& table, const QString& trigger);

} // namespace app

namespace upgrade {

using platform::db::Connection;
using platform::db::DatabaseDef;

// Runs `step` with its errors ignored: true when it ran through. A step
// that failed is skipped, with a line in the day log naming it (`what`:
// the database and the object) and its cause.
bool ignoreErrors(const std::function<void()>& step, const QString& what = {});

// The steps of one upgrade on one connection, with the definitions of the
// database's template. While they live, the connection raises its errors
// (collecting is off), so that a failure stops its step. A name the template does not define makes its step
// fail (and be skipped); such names are collected in missingDefinitions().
class Steps {
public:
    Steps(Connection& c, const DatabaseDef& templ); // templ must outlive the steps
    // The template of that name (width fold) of the system's databases.
    Steps(Connection& c, QStringView templateName);
    ~Steps();
    Steps(const Steps&) = delete;
    Steps& operator=(const Steps&) = delete;

    Connection& connection() { return c_; }

    // Adds `column` of `table` as the template defines it, when ChkColumn
    // reports it missing. True when the column was added here.
    bool addColumn(const QString& table, const QString& column);
    // The same for several columns of one table, in the order given.
    void addColumns(const QString& table, const QStringList& columns);
    // Adds a missing column that existing rows cannot leave empty: added
    // open to Null, every row given `fill`, then given the template's
    // definition. True when the column was added here.
    bool addColumnFilled(const QString& table, const QString& column, const platform::Value& fill);
    // Creates `table` (columns, key, indexes) as the template defines it,
    // when ChkTable reports it missing. True when it was created here.
    bool createTable(const QString& table);
    // Gives an existing column the template's type, size and nullability
    // (nothing when it has them already).
    void alterColumn(const QString& table, const QString& column);
    // Drops `column` when the table has it (the template no longer does).
    void dropColumn(const QString& table, const QString& column);
    // Drops the primary key `keyName` when the table has it.
    void dropKey(const QString& table, const QString& keyName);
    // Makes the table's primary key the template's (name and columns), key
    // columns given the template's definition first. A key that is already
    // right is left alone; a change that cannot be made (rows that repeat
    // the new key or leave a key column empty) leaves the table as it was,
    // old key included.
    void setKey(const QString& table);
    // Creates the template's index `index` of `table` when no object of that
    // name exists, and makes it again when the table's index of that name
    // has other columns.
    void createIndex(const QString& table, const QString& index);
    // Gives an existing table the template's fill factor when it carries
    // another (nothing on a backend without the option): the pages written
    // from then on keep the room, the rows stored stay where they are.
    void setFillFactor(const QString& table);
    // Runs a statement of the portable subset, errors ignored.
    bool execute(const QString& sql, const platform::db::Params& params = {});

    // Off: a failing existence check is skipped without its box (the
    // steps of the basic-information version upgrade report nothing).
    void setReportChecks(bool on) { report_ = on; }

    const QStringList& missingDefinitions() const { return missing_; }

private:
    // The step as the day log names it: the database, the step, the table and its object.
    QString where(const QString& step, const QString& table, const QString& name = {}) const;
    const platform::db::TableDef* table(const QString& name);
    const platform::db::ColumnDef* column(const QString& table, const QString& name);
    bool columnMissing(const QString& table, const QString& column);
    bool tableMissing(const QString& table);

    Connection& c_;
    // The steps ask about the same tables again and again: the catalogue is
    // read once and again only after a change the steps make.
    Connection::CatalogueHold hold_;
    const DatabaseDef* templ_;
    QStringList missing_;
    bool report_ = true;
    bool collected_ = false; // the connection's error collecting, restored at the end
};

// The level elements of the cost-item and per-floor summaries in
// `オプションＶ４` widened to two characters (the element "AB").
void WidenLevelElements(Steps& st);

} // namespace upgrade
