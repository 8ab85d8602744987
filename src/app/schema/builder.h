#pragma once
// A compact way to write the tables of the system as data:
//
//   Table(u"O_仕上拾Ｄ１", u"rooms of the finish take-off")
//       .varchar(u"階ｺｰﾄﾞ1", 2).notNull().def(u"")
//       .smallint(u"ｶﾃｺﾞﾘ").notNull().def(0, u"DF_O_仕上拾Ｄ１_ｶﾃｺﾞﾘ")
//       .pk(u"PK_O_仕上拾Ｄ１", {u"階ｺｰﾄﾞ1", u"部屋NO"});
//
// Column modifiers apply to the column written last.
#include "platform/db/schema.h"

#include <initializer_list>
#include <vector>

namespace schema {

using platform::Value;
using platform::db::ColumnDef;
using platform::db::DatabaseDef;
using platform::db::IndexDef;
using platform::db::SqlType;
using platform::db::TableDef;
using platform::db::TriggerDef;

// A name given as a literal (u"...") or as a text made at run time.
struct Name {
    Name(const char16_t* s) : text(QString::fromUtf16(s)) {}
    Name(const QString& s) : text(s) {}
    QString text;
};

// How the number of a numbered column is written: `規格名称２` (the usual
// form) or `集計ｺｰﾄﾞ2`.
enum class Digits { FullWidth, HalfWidth };

// `stem` followed by `n` in those digits.
QString numbered(QStringView stem, int n, Digits digits = Digits::FullWidth);

class Table {
public:
    Table(Name name, Name note = u"");

    Table& col(Name name, SqlType type, int size = 0);
    Table& bit(Name name) { return col(std::move(name), SqlType::Bit); }
    Table& tinyint(Name name) { return col(std::move(name), SqlType::TinyInt); }
    Table& smallint(Name name) { return col(std::move(name), SqlType::SmallInt); }
    Table& integer(Name name) { return col(std::move(name), SqlType::Int); }
    Table& real(Name name) { return col(std::move(name), SqlType::Real); }
    Table& float8(Name name) { return col(std::move(name), SqlType::Float); }
    Table& money(Name name) { return col(std::move(name), SqlType::Money); }
    Table& decimal(Name name, int precision, int scale);
    Table& chr(Name name, int bytes) { return col(std::move(name), SqlType::Char, bytes); }
    Table& varchar(Name name, int bytes) { return col(std::move(name), SqlType::VarChar, bytes); }
    Table& nvarchar(Name name, int chars) { return col(std::move(name), SqlType::NVarChar, chars); }
    Table& text(Name name) { return col(std::move(name), SqlType::Text); }
    Table& datetime(Name name) { return col(std::move(name), SqlType::DateTime); }
    Table& image(Name name) { return col(std::move(name), SqlType::Image); }

    // Numbered columns `stem` + from … `stem` + to, one type and size.
    Table& numberedCols(QStringView stem, int from, int to, SqlType type, int size = 0,
                        Digits digits = Digits::FullWidth);

    Table& notNull();
    Table& identity();
    Table& def(const Value& v, const char16_t* constraintName = nullptr);

    Table& pk(Name name, std::initializer_list<const char16_t*> columns);
    Table& pk(Name name, const QStringList& columns);
    Table& index(Name name, std::initializer_list<const char16_t*> columns, bool unique = false);

    const QString& note() const { return note_; }
    operator const TableDef&() const { return def_; }
    const TableDef& def() const { return def_; }

private:
    ColumnDef& last();
    TableDef def_;
    QString note_;
};

// The same columns under another name, as the type twins, print copies and
// backup tables are made. Keys and indexes are renamed by replacing the old
// table name in their names with the new one.
TableDef twin(const TableDef& t, const QString& newName);
// A twin with further columns appended.
TableDef twinWith(const TableDef& t, const QString& newName, const std::vector<ColumnDef>& extra);

// Makes `columns` the primary key `name` of `t` (its columns become not null).
void setKey(TableDef& t, const QString& name, const QStringList& columns);

// A table of whole copies of the rows of `source`: its columns and then
// `extra`, no index, keyed by `key` as `PK_<name>` (no key when empty),
// full pages (copies are written once).
TableDef copyOf(const TableDef& source, const QString& name, const std::vector<ColumnDef>& extra,
                const QStringList& key);

// A backup table: the rows of `source` per generation, its columns and then
// the generation `Backup日付` (varchar(10) not null, YYMMDDHHMM), keyed like copyOf.
TableDef backupOf(const TableDef& source, const QString& name, const QStringList& key);

// Adds index `index` on `columns` to the table named `table` of `tables`
// (nothing when the list lacks it).
void addIndexTo(std::vector<TableDef>& tables, const QString& table, const QString& index, const QStringList& columns);

} // namespace schema
