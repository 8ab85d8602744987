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

namespace schema {

using platform::Value;
using platform::db::ColumnDef;
using platform::db::DatabaseDef;
using platform::db::IndexDef;
using platform::db::SqlType;
using platform::db::TableDef;
using platform::db::TriggerDef;

class Table {
public:
    Table(const char16_t* name, const char16_t* note = u"");

    Table& col(const char16_t* name, SqlType type, int size = 0);
    Table& bit(const char16_t* name) { return col(name, SqlType::Bit); }
    Table& tinyint(const char16_t* name) { return col(name, SqlType::TinyInt); }
    Table& smallint(const char16_t* name) { return col(name, SqlType::SmallInt); }
    Table& integer(const char16_t* name) { return col(name, SqlType::Int); }
    Table& real(const char16_t* name) { return col(name, SqlType::Real); }
    Table& float8(const char16_t* name) { return col(name, SqlType::Float); }
    Table& money(const char16_t* name) { return col(name, SqlType::Money); }
    Table& decimal(const char16_t* name, int precision, int scale);
    Table& chr(const char16_t* name, int bytes) { return col(name, SqlType::Char, bytes); }
    Table& varchar(const char16_t* name, int bytes) { return col(name, SqlType::VarChar, bytes); }
    Table& nvarchar(const char16_t* name, int chars) { return col(name, SqlType::NVarChar, chars); }
    Table& text(const char16_t* name) { return col(name, SqlType::Text); }
    Table& datetime(const char16_t* name) { return col(name, SqlType::DateTime); }
    Table& image(const char16_t* name) { return col(name, SqlType::Image); }

    Table& notNull();
    Table& identity();
    Table& def(const Value& v, const char16_t* constraintName = nullptr);

    Table& pk(const char16_t* name, std::initializer_list<const char16_t*> columns);
    Table& index(const char16_t* name, std::initializer_list<const char16_t*> columns, bool unique = false);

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

} // namespace schema
