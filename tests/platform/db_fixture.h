#pragma once
// A small table of take-off items used by the database layer tests.
#include "platform/db/connection.h"

#include <gtest/gtest.h>

#include <functional>

namespace dbfixture {

using namespace platform;
using namespace platform::db;

inline ColumnDef col(const QString& name, SqlType t, int size = 0, bool nullable = true)
{
    ColumnDef c;
    c.name = name;
    c.type = t;
    c.size = size;
    c.nullable = nullable;
    return c;
}

// 品目(ID int key, コード varchar(10), 名称 varchar(20), 数量 float, 金額 money) with
// an index IX_品目_コード; rows ID 1..n, コード "C01".., 名称 "品目1".., 数量 ID*1.5, 金額 ID*100.25.
inline TableDef itemTable()
{
    TableDef t;
    t.name = QStringLiteral("品目");
    t.columns = {col(QStringLiteral("ID"), SqlType::Int, 0, false), col(QStringLiteral("コード"), SqlType::VarChar, 10),
                 col(QStringLiteral("名称"), SqlType::VarChar, 20), col(QStringLiteral("数量"), SqlType::Float),
                 col(QStringLiteral("金額"), SqlType::Money)};
    t.primaryKey = IndexDef{QStringLiteral("PK_品目"), {QStringLiteral("ID")}, true, {}};
    t.indexes = {IndexDef{QStringLiteral("IX_品目_コード"), {QStringLiteral("コード")}, false, {}}};
    return t;
}

inline void fillItems(Connection& c, int n)
{
    c.createTable(itemTable());
    c.beginTrans();
    for (int i = 1; i <= n; ++i)
        c.execute(QStringLiteral("INSERT INTO 品目 (ID, コード, 名称, 数量, 金額) VALUES (?, ?, ?, ?, ?)"),
                  {i, QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("品目%1").arg(i), i * 1.5,
                   Currency::fromScaled(i * 1002500LL)});
    c.commitTrans();
}

// The error number an operation fails with, 0 when it succeeds.
inline long errorNumberOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

// The values of one column over all rows from the current one.
inline std::vector<Value> column(Recordset& rs, const QString& field)
{
    std::vector<Value> out;
    for (; !rs.eof(); rs.moveNext())
        out.push_back(rs.value(field));
    return out;
}

inline std::vector<long long> ids(Recordset& rs)
{
    std::vector<long long> out;
    for (const Value& v : column(rs, QStringLiteral("ID")))
        out.push_back(v.toInt());
    return out;
}

} // namespace dbfixture
