#pragma once
// Writes a parsed statement in one backend's dialect. The base class resolves
// names against the catalogue, keeps scopes and result columns and writes
// everything the two dialects share; SqliteEmitter and PostgresEmitter write
// the parts that differ (parameters, functions, LIKE, text comparison).
#include "platform/db/sql/parser.h"
#include "platform/db/translator.h"

#include <QHash>
#include <map>
#include <deque>
#include <memory>

namespace platform::db::sql {

// What the emitter knows of an expression's type.
enum class VT { Unknown, Text, Int, Float, Money, Decimal, Date };

// One written expression.
struct Out {
    QString sql;
    VT type = VT::Unknown;
    QString op;               // top-level operator ("||", "+", "AND", "-u"...), empty when atomic
    bool column = false;      // a plain column reference
    bool colColl = false;     // carries a column's collation (the comparison follows it)
    bool collated = false;    // explicit COLLATE written in the statement
    bool trimmed = false;     // already rtrim(...)
    bool aggregate = false;   // contains an aggregate function
    bool untyped = false;     // a parameter or NULL: takes the type of the other operand
    bool textLiteral = false; // a text literal; literal holds its content
    int param = -1;           // a bare parameter: its index
    QString literal;
    const ColumnInfo* info = nullptr; // plain column of a table
    QString table;            // stored table of info
};

// A table (or derived table) of a FROM clause.
struct Binding {
    QString alias;            // as declared, empty when none
    QString aliasFold;
    QString written;          // name as written
    QString stored;           // stored spelling (written when unknown)
    QString nameFold;
    QString storedFold;
    QString ref;              // how its columns are qualified in SQL
    QString sqlName;          // the table in SQL ("q"."t")
    bool ownDatabase = true;
    bool known = false;
    bool derived = false;
    const std::vector<ColumnInfo>* columns = nullptr;
    mutable QHash<QString, int> byFold; // built on the first folded look-up
    const ColumnInfo* findColumn(const QString& written) const;
};

struct ItemInfo {
    QString aliasFold;        // declared alias, folded
    QString nameFold;         // output name, folded
    QString outName;          // output name as written out (quoted)
    Out out;                  // the expression without its alias
};

struct Scope {
    Scope* parent = nullptr;
    std::vector<Binding*> tables;
    std::vector<ItemInfo> items;
    // Text columns of the GROUP BY (PostgreSQL writes them trimmed outside aggregates).
    std::vector<std::pair<const Binding*, const ColumnInfo*>> groupedText;
    int aggregateDepth = 0;
};

class Emitter {
public:
    Emitter(QStringView source, TranslatorCatalog& catalog) : src_(source), cat_(catalog) {}
    virtual ~Emitter() = default;
    Translation run(const Parsed& parsed);
    // Whether the last run trimmed a parameter in one place and used it as
    // it is in another; run again with `clientTrim` false for such a statement.
    bool trimConflict() const { return trimConflict_; }
    bool clientTrim = true;
    static QString quote(const QString& name);       // "name", "" doubled
    static QString quoteText(const QString& text);   // 'text', '' doubled

protected:
    enum class Ctx { Compare, OrderKey };

    // ---- dialect hooks ----
    virtual bool postgres() const = 0;
    virtual QString param(int index) = 0;
    // Operands of a comparison (=, <>, <, IN, BETWEEN, CASE x WHEN) already known to be text.
    virtual void textOperands(std::vector<Out*>& ops) = 0;
    // An ORDER BY / GROUP BY key of text type.
    virtual Out textKey(Out key) = 0;
    virtual Out like(const Expr* e, Scope& s) = 0;
    // The functions whose form differs between backends; false for the others.
    virtual bool function(const Expr* e, std::vector<Out>& args, Out& out) = 0;
    virtual Out sum(Out arg, bool distinct) = 0;
    virtual QString castType(SqlType t, int a, int b) = 0;
    virtual QString truncate(const QString& sqlName) = 0;
    // A text select item of a DISTINCT / UNION query.
    virtual Out distinctItem(Out item) = 0;

    // ---- shared helpers for the dialects ----
    Out expr(const Expr* e, Scope& s);
    [[noreturn]] void fail(int pos, const QString& what) const;
    static QString parens(const Out& o); // o.sql, in parentheses when it has an operator
    static Out withCollate(Out o, const char* collation);
    static Out call(const QString& name, std::initializer_list<QString> args, VT type);
    static Out call(const QString& name, const std::vector<Out>& args, VT type);
    // CHARINDEX with a start: `found` is the position in the rest of the text
    // from `start`; moved back to a position in the whole text, 0 when not found.
    static Out positionFrom(const QString& found, const QString& start);
    // Collation written on an expression (through parentheses): 0 none or the
    // default one, 1 case-only, 2 exact; `inner` gets the expression under it.
    int collationOf(const Expr* e, const Expr** inner) const;
    static VT vtOf(SqlType t);
    void arity(const Expr* e, const std::vector<Out>& args, size_t lo, size_t hi) const;
    // Type of CAST / CONVERT: false for a type outside the subset.
    static bool castTarget(const QString& text, SqlType& t, int& a, int& b);
    // Select of a subquery (scalar, EXISTS, IN); trimFirst writes a text first item trimmed.
    QString subquery(const Select* sel, Scope& s, std::vector<ColumnInfo>* columns, bool trimFirst = false)
    {
        return select(sel, &s, columns, nullptr, trimFirst);
    }

    QStringView src_;
    TranslatorCatalog& cat_;
    // Parameters whose text values are compared with their trailing blanks
    // removed: the connection removes them before binding, in place of the
    // statement trimming them on the server for every row it tests.
    std::vector<int> clientTrimmed_; // one entry a trimmed use
    std::map<int, int> paramUses_;
    bool trimConflict_ = false;

private:
    QString select(const Select* sel, Scope* parent, std::vector<ColumnInfo>* columns, QString* singleTable,
                   bool trimFirst = false);
    QString selectCore(const Select* sel, Scope& sc, bool distinctLike, std::vector<ColumnInfo>* columns,
                       bool& known, bool trimFirst, bool& aggregate);
    QString orderBy(const Select* sel, Scope& sc, bool compound);
    QString tableRef(const TableRef* t, Scope& sc);
    Binding* bindNamed(const TableRef* t, Scope& sc);
    Out column(const Expr* e, Scope& s);
    Out columnOf(const Binding* b, const ColumnInfo* c, const Scope* owner, bool qualified);
    const Binding* findTable(const QString& qualifier, Scope& s, const Scope** owner) const;
    Out shared(const Expr* e, std::vector<Out>& args, bool& handled);
    Out comparison(const QString& op, const Expr* a, const Expr* b, Scope& s);
    Out in(const Expr* e, Scope& s);
    Out between(const Expr* e, Scope& s);
    Out caseExpr(const Expr* e, Scope& s);
    Out func(const Expr* e, Scope& s);
    Out window(const Expr* e, Scope& s);
    Out arithmetic(const Expr* e, Scope& s);
    Out keyOf(const Expr* e, Scope& s);
    void starColumns(const Expr* e, Scope& sc, std::vector<std::pair<const Binding*, const ColumnInfo*>>& out,
                     bool& known);
    QString insertStatement(const Statement& st, Translation& t);
    QString updateStatement(const Statement& st);
    QString deleteStatement(const Statement& st);
    static ColumnInfo resultInfo(const Out& o, const QString& name);

    std::deque<Binding> bindings_;
    std::deque<std::vector<ColumnInfo>> derivedColumns_;
};

std::unique_ptr<Emitter> makeSqliteEmitter(QStringView source, TranslatorCatalog& catalog);
std::unique_ptr<Emitter> makePostgresEmitter(QStringView source, TranslatorCatalog& catalog);

} // namespace platform::db::sql
