#pragma once
// Syntax tree of one statement of the portable SQL subset. Nodes live in the
// Ast arena and point at each other with plain pointers.
#include <QString>
#include <QStringList>
#include <deque>
#include <type_traits>
#include <vector>

namespace platform::db::sql {

struct Select;
struct Expr;

struct OrderItem {
    Expr* expr = nullptr;
    bool desc = false;
};

struct Expr {
    enum Kind {
        Literal,   // text: number text or string content; lit says which
        Param,     // paramIndex
        Column,    // parts: [db, owner,] [table,] column as written
        Star,      // parts: qualifier parts (empty for a bare *)
        Unary,     // op: "-", "+", "NOT"; args[0]
        Binary,    // op: = <> != < > <= >= + - * / % || AND OR; args[0], args[1]
        Func,      // name (upper case); args; distinct; star for COUNT(*); over, partition, windowOrder
        Case,      // args: [operand,] when, then, when, then ..., [else]; hasOperand, hasElse
        Cast,      // args[0] AS typeName (CONVERT(type, x) too)
        IsNull,    // args[0] IS [NOT] NULL
        In,        // args[0] [NOT] IN (args[1..]) or (sub)
        Between,   // args[0] [NOT] BETWEEN args[1] AND args[2]
        Like,      // args[0] [NOT] LIKE args[1] [ESCAPE args[2]]
        Exists,    // [NOT] EXISTS (sub)
        Subquery,  // (sub)
        Collate,   // args[0] COLLATE name
        Paren,     // (args[0])
    };
    enum LitKind { Int, Decimal, Text, Null };

    Kind kind = Literal;
    int pos = 0;
    QString text;           // literal content, operator, function name, type text, collation name
    LitKind lit = Null;
    int paramIndex = -1;
    QStringList parts;
    std::vector<Expr*> args;
    Select* sub = nullptr;
    bool negated = false;
    bool distinct = false;
    bool star = false;
    bool hasOperand = false;
    bool hasElse = false;
    // A window function: OVER ([PARTITION BY partition] [ORDER BY windowOrder]).
    bool over = false;
    std::vector<Expr*> partition;
    std::vector<OrderItem> windowOrder;
};

struct TableRef {
    enum Kind { Named, Derived, Join, Paren };
    enum JoinType { Inner, Left, Right, Cross };
    Kind kind = Named;
    int pos = 0;
    // Named: [database.][owner.]name, or name IN 'file'
    QString database;
    QString name;
    QString file;
    bool hasFile = false;
    QString alias;          // as written, empty when none
    Select* sub = nullptr;  // Derived
    TableRef* left = nullptr;  // Join; Paren keeps its content in left
    TableRef* right = nullptr;
    JoinType joinType = Inner;
    Expr* on = nullptr;
};

struct SelectItem {
    Expr* expr = nullptr;
    QString alias;          // empty when none
    int pos = 0;
};

struct Select {
    int pos = 0;
    bool distinct = false;
    bool distinctRow = false;
    Expr* top = nullptr;
    std::vector<SelectItem> items;
    std::vector<TableRef*> from;    // comma-separated items
    Expr* where = nullptr;
    std::vector<Expr*> groupBy;
    Expr* having = nullptr;
    Select* unionNext = nullptr;    // next member of a UNION chain
    bool unionAll = false;          // how unionNext is joined
    std::vector<OrderItem> orderBy; // on the first member: order of the whole UNION
};

struct SetItem {
    QStringList column;     // parts as written; the last one is the column
    int pos = 0;
    Expr* value = nullptr;
};

struct Statement {
    enum Kind { Select, Insert, Update, Delete, Truncate };
    Kind kind = Select;
    sql::Select* select = nullptr;      // SELECT, INSERT .. SELECT
    TableRef* target = nullptr;         // INSERT/UPDATE/DELETE/TRUNCATE table (Named)
    QStringList insertColumns;
    std::vector<int> insertColumnPos;
    std::vector<std::vector<Expr*>> rows; // INSERT .. VALUES
    std::vector<SetItem> sets;
    std::vector<TableRef*> from;        // UPDATE .. FROM, DELETE alias FROM
    Expr* where = nullptr;
};

class Ast {
public:
    template <class T> T* make()
    {
        if constexpr (std::is_same_v<T, Expr>)
            return &exprs_.emplace_back();
        else if constexpr (std::is_same_v<T, TableRef>)
            return &tables_.emplace_back();
        else
            return &selects_.emplace_back();
    }

private:
    std::deque<Expr> exprs_;
    std::deque<TableRef> tables_;
    std::deque<Select> selects_;
};

} // namespace platform::db::sql
