/*
 * Writes a parsed statement as SQL text for the backend in use. run() hands it to the writer of
 * its kind, which binds the tables to Binding records and enters them in a Scope where columns
 * must be found; nested queries look outward through the parent scopes. Expressions are written
 * bottom up as Out values, whose type, outermost operator and flags tell the enclosing expression
 * how to bracket, trim or compare them. FROM is therefore processed before the clauses that name
 * its columns. Bindings and parameter counts build up in the Emitter, and run() does not clear
 * them.
 */
#include "platform/db/sql/emitter.h"

#include "platform/textfold.h"

#include <algorithm>

namespace platform::db::sql {

using textfold::identifierFold;

namespace {

bool isComparison(const QString& op)
{
    return op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<")
        || op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">=");
}

bool isAggregate(const QString& name)
{
    return name == QLatin1String("COUNT") || name == QLatin1String("SUM") || name == QLatin1String("MIN")
        || name == QLatin1String("MAX") || name == QLatin1String("AVG");
}

// For looking at the kind of a node behind its brackets. Text is normally written from the
// original node, so the brackets stay in the output.
const Expr* stripParens(const Expr* e)
{
    while (e->kind == Expr::Paren)
        e = e->args[0];
    return e;
}

// A Paren node keeps its content in `left`, so the same step goes down through joins and brackets
// alike.
const TableRef* leftmost(const TableRef* t)
{
    while (t->kind == TableRef::Join || t->kind == TableRef::Paren)
        t = t->left;
    return t;
}

// Does the FROM item `ref` name the statement's target `target` (by alias or name)?
bool namesTarget(const TableRef* ref, const TableRef* target)
{
    // An alias hides the table name: the target T matches "T" but not "T AS a", while the target a
    // matches "T AS a". Joins, brackets and derived tables do not match.
    if (ref->kind != TableRef::Named)
        return false;
    const QString t = identifierFold(target->alias.isEmpty() ? target->name : target->alias);
    if (!ref->alias.isEmpty())
        return identifierFold(ref->alias) == t;
    return identifierFold(ref->name) == t;
}

// Gives a declared type to result columns that have no catalogue entry. Decimal is reported as
// Float, and an unknown type as VarChar.
SqlType sqlTypeOf(VT t)
{
    switch (t) {
    case VT::Int: return SqlType::Int;
    case VT::Float: return SqlType::Float;
    case VT::Money: return SqlType::Money;
    case VT::Decimal: return SqlType::Float;
    case VT::Date: return SqlType::DateTime;
    case VT::Text:
    case VT::Unknown: break;
    }
    return SqlType::VarChar;
}

// An unknown or text operand takes the type of the other one. A date minus a date is a Float,
// other arithmetic with a date stays a Date. Otherwise Float outranks Money, Money outranks
// Decimal, and Decimal outranks Int, so Int * Money is Money.
VT arithType(VT l, VT r, const QString& op)
{
    if (l == VT::Unknown || l == VT::Text)
        l = r;
    if (r == VT::Unknown || r == VT::Text)
        r = l;
    if (l == VT::Text || l == VT::Unknown)
        return VT::Unknown;
    if (l == VT::Date || r == VT::Date)
        return op == QLatin1String("-") && l == r ? VT::Float : VT::Date;
    if (l == VT::Float || r == VT::Float)
        return VT::Float;
    if (l == VT::Money || r == VT::Money)
        return VT::Money;
    if (l == VT::Decimal || r == VT::Decimal)
        return VT::Decimal;
    return VT::Int;
}

} // namespace

const ColumnInfo* Binding::findColumn(const QString& w) const
{
    // Without a column list the answer is null, and callers then write the name as it was given.
    if (!columns)
        return nullptr;
    for (const ColumnInfo& c : *columns)
        if (c.name == w)
            return &c;
    // The exact spelling was tried first, so the fold index is built at the first miss. It keeps
    // positions in the column list, which must not change afterwards. Of two columns with the same
    // fold the first one is kept.
    if (byFold.isEmpty()) {
        for (int i = 0; i < static_cast<int>(columns->size()); ++i) {
            const QString f = identifierFold((*columns)[static_cast<size_t>(i)].name);
            if (!byFold.contains(f))
                byFold.insert(f, i);
        }
    }
    const auto it = byFold.constFind(identifierFold(w));
    return it == byFold.constEnd() ? nullptr : &(*columns)[static_cast<size_t>(*it)];
}

// ---- helpers ------------------------------------------------------------------

void Emitter::fail(int pos, const QString& what) const
{
    syntaxError(src_, pos, what);
}

// A quotation mark inside the name is doubled, so a"b becomes "a""b". Quoting also keeps the
// letter case, which PostgreSQL would otherwise fold to lower case.
QString Emitter::quote(const QString& name)
{
    QString s;
    s.reserve(name.size() + 2);
    s += QLatin1Char('"');
    for (QChar c : name) {
        if (c == QLatin1Char('"'))
            s += QLatin1Char('"');
        s += c;
    }
    s += QLatin1Char('"');
    return s;
}

// An apostrophe is doubled, so it's becomes 'it''s' and the literal does not end early.
QString Emitter::quoteText(const QString& text)
{
    QString s;
    s.reserve(text.size() + 2);
    s += QLatin1Char('\'');
    for (QChar c : text) {
        if (c == QLatin1Char('\''))
            s += QLatin1Char('\'');
        s += c;
    }
    s += QLatin1Char('\'');
    return s;
}

// An empty `op` marks text that holds together by itself, such as a column, a call or a bracketed
// expression; anything else gets brackets.
QString Emitter::parens(const Out& o)
{
    return o.op.isEmpty() ? o.sql : QLatin1Char('(') + o.sql + QLatin1Char(')');
}

// COLLATE binds more tightly than the arithmetic and concatenation operators, so a compound
// operand is bracketed first; otherwise the collation would apply to its last part alone.
Out Emitter::withCollate(Out o, const char* collation)
{
    o.sql = parens(o) + QLatin1String(" COLLATE ") + QLatin1String(collation);
    o.op.clear();
    o.collated = true;
    o.column = false;
    return o;
}

// The arguments are finished SQL text; an empty list gives "name()". No flags are derived from
// them, so a caller that needs `aggregate` or `colColl` sets it on the result.
Out Emitter::call(const QString& name, std::initializer_list<QString> args, VT type)
{
    Out o;
    o.sql = name + QLatin1Char('(');
    bool first = true;
    for (const QString& a : args) {
        if (!first)
            o.sql += QLatin1String(", ");
        o.sql += a;
        first = false;
    }
    o.sql += QLatin1Char(')');
    o.type = type;
    return o;
}

Out Emitter::call(const QString& name, const std::vector<Out>& args, VT type)
{
    Out o;
    o.sql = name + QLatin1Char('(');
    for (size_t i = 0; i < args.size(); ++i) {
        if (i)
            o.sql += QLatin1String(", ");
        o.sql += args[i].sql;
    }
    o.sql += QLatin1Char(')');
    o.type = type;
    return o;
}

// `found` is a 1-based position within the text that begins at `start`. With found 3 and start 5
// the result is 3 + 5 - 1 = 7; 0 stays 0, meaning not found. The text of `found` is written twice.
Out Emitter::positionFrom(const QString& found, const QString& start)
{
    Out o;
    o.sql = QLatin1String("CASE WHEN ") + found + QLatin1String(" > 0 THEN ") + found + QLatin1String(" + ") + start
        + QLatin1String(" - 1 ELSE 0 END");
    o.type = VT::Int;
    return o;
}

// Returns 0, 1 or 2 for the three collation levels, the order of the name array in expr(), or -1
// when there is no COLLATE. In that last case *inner is the expression itself, brackets included.
// A collation name outside the list is refused.
int Emitter::collationOf(const Expr* e, const Expr** inner) const
{
    const Expr* x = stripParens(e);
    if (x->kind != Expr::Collate) {
        *inner = e;
        return -1;
    }
    *inner = x->args[0];
    const QString n = x->text.toUpper();
    if (n == QLatin1String("JAPANESE_CS_AS_KS_WS") || n == QLatin1String("JAPANESE_BIN")
        || n == QLatin1String("JAPANESE_BIN2"))
        return 2;
    if (n == QLatin1String("JAPANESE_CS_AS"))
        return 1;
    if (n == QLatin1String("JAPANESE_CI_AS"))
        return 0;
    fail(x->pos, QStringLiteral("照合順序 %1 は使えません").arg(x->text));
}

// Binary types become Unknown, so they do not get the treatment of text. The default branch covers
// the character types.
VT Emitter::vtOf(SqlType t)
{
    switch (t) {
    case SqlType::Bit:
    case SqlType::TinyInt:
    case SqlType::SmallInt:
    case SqlType::Int:
    case SqlType::BigInt:
        return VT::Int;
    case SqlType::Real:
    case SqlType::Float:
        return VT::Float;
    case SqlType::Money:
    case SqlType::SmallMoney:
        return VT::Money;
    case SqlType::Decimal:
        return VT::Decimal;
    case SqlType::DateTime:
    case SqlType::SmallDateTime:
        return VT::Date;
    case SqlType::Binary:
    case SqlType::VarBinary:
    case SqlType::Image:
        return VT::Unknown;
    default:
        return VT::Text;
    }
}

void Emitter::arity(const Expr* e, const std::vector<Out>& args, size_t lo, size_t hi) const
{
    if (args.size() < lo || args.size() > hi) {
        const QString n = lo == hi ? QString::number(lo) : QStringLiteral("%1〜%2").arg(lo).arg(hi);
        fail(e->pos, QStringLiteral("関数 %1 の引数は %2 個です").arg(e->text, n));
    }
}

// Splits "decimal(10,2)" into the name "decimal" with a = 10 and b = 2. The closing bracket must
// be the last character, since the length passed to mid() leaves it out. Absent numbers read as 0.
// On false, `t` has not been set.
bool Emitter::castTarget(const QString& text, SqlType& t, int& a, int& b)
{
    a = b = 0;
    QString base = text;
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open >= 0) {
        base = text.left(open);
        const QStringList nums = text.mid(open + 1, text.size() - open - 2).split(QLatin1Char(','));
        a = nums.value(0).toInt(); // MAX reads as 0: unbounded
        b = nums.value(1).toInt();
    }
    base = base.trimmed().toLower();
    static const struct { const char* name; SqlType type; } kTypes[] = {
        {"int", SqlType::Int}, {"integer", SqlType::Int}, {"smallint", SqlType::SmallInt},
        {"tinyint", SqlType::TinyInt}, {"bigint", SqlType::BigInt}, {"bit", SqlType::Bit},
        {"float", SqlType::Float}, {"double precision", SqlType::Float}, {"real", SqlType::Real},
        {"money", SqlType::Money}, {"smallmoney", SqlType::SmallMoney}, {"decimal", SqlType::Decimal},
        {"numeric", SqlType::Decimal}, {"char", SqlType::Char}, {"character", SqlType::Char},
        {"varchar", SqlType::VarChar}, {"nchar", SqlType::NChar}, {"nvarchar", SqlType::NVarChar},
        {"text", SqlType::Text}, {"ntext", SqlType::Text}, {"datetime", SqlType::DateTime},
        {"smalldatetime", SqlType::SmallDateTime},
    };
    for (const auto& k : kTypes) {
        if (base == QLatin1String(k.name)) {
            t = k.type;
            return true;
        }
    }
    return false;
}

// ---- statements ----------------------------------------------------------------

Translation Emitter::run(const Parsed& parsed)
{
    Translation t;
    t.parameterCount = parsed.parameterCount;
    const Statement& st = parsed.statement;
    switch (st.kind) {
    case Statement::Select:
        t.kind = Translation::Kind::Select;
        t.sql = select(st.select, nullptr, &t.resultColumns, &t.singleTable);
        break;
    case Statement::Insert:
        t.kind = Translation::Kind::Insert;
        t.sql = insertStatement(st, t);
        break;
    case Statement::Update:
        t.kind = Translation::Kind::Update;
        t.sql = updateStatement(st);
        break;
    case Statement::Delete:
        t.kind = Translation::Kind::Delete;
        t.sql = deleteStatement(st);
        break;
    case Statement::Truncate: {
        t.kind = Translation::Kind::Truncate;
        // The scope merely satisfies bindNamed(): TRUNCATE has no expressions that would look up a
        // column in it.
        Scope sc;
        t.sql = truncate(bindNamed(st.target, sc)->sqlName);
        break;
    }
    }
    // A parameter is trimmed before binding only when every use of it in
    // the statement is a trimmed one.
    std::sort(clientTrimmed_.begin(), clientTrimmed_.end());
    // Sorting has put equal indexes side by side, so each parameter is counted as one run and
    // listed once. If parameter 0 was written three times but noted here twice, n is 2 against 3
    // uses, and the conflict flag is set.
    for (size_t k = 0; k < clientTrimmed_.size();) {
        const int i = clientTrimmed_[k];
        size_t n = 0;
        while (k < clientTrimmed_.size() && clientTrimmed_[k] == i)
            ++k, ++n;
        if (static_cast<int>(n) != paramUses_[i])
            trimConflict_ = true;
        t.trimmedParams.push_back(i);
    }
    return t;
}

QString Emitter::insertStatement(const Statement& st, Translation&)
{
    // The target is bound but not entered in the scope, so VALUES expressions do not see its
    // columns. The SELECT form gets no parent scope for the same effect.
    Scope sc;
    const Binding* b = bindNamed(st.target, sc);
    QString sql = QLatin1String("INSERT INTO ") + b->sqlName;
    if (!st.insertColumns.isEmpty()) {
        sql += QLatin1String(" (");
        for (qsizetype i = 0; i < st.insertColumns.size(); ++i) {
            if (i)
                sql += QLatin1String(", ");
            // The catalogue's spelling is used, because quoted names are compared by case on
            // PostgreSQL. A column not found goes out as written.
            const ColumnInfo* c = b->findColumn(st.insertColumns[i]);
            sql += quote(c ? c->name : st.insertColumns[i]);
        }
        sql += QLatin1Char(')');
    }
    if (st.select)
        return sql + QLatin1Char(' ') + select(st.select, nullptr, nullptr, nullptr);
    sql += QLatin1String(" VALUES ");
    for (size_t r = 0; r < st.rows.size(); ++r) {
        if (r)
            sql += QLatin1String(", ");
        sql += QLatin1Char('(');
        for (size_t i = 0; i < st.rows[r].size(); ++i) {
            if (i)
                sql += QLatin1String(", ");
            sql += expr(st.rows[r][i], sc).sql;
        }
        sql += QLatin1Char(')');
    }
    return sql;
}

QString Emitter::updateStatement(const Statement& st)
{
    // The SQL Server form names the updated table again in FROM (by name or
    // alias) joined to the others. The backends take the updated table only
    // after UPDATE, so it leaves the FROM list and its inner joins' conditions
    // move to WHERE.
    const TableRef* updated = st.target;
    // "UPDATE T SET ... FROM T INNER JOIN U ON T.k = U.k" leaves U in `rest` and the ON condition
    // in `conditions`, which gives UPDATE "T" SET ... FROM "U" WHERE "T"."k" = "U"."k".
    std::vector<const TableRef*> rest;
    std::vector<const Expr*> conditions;
    for (const TableRef* item : st.from) {
        const TableRef* leaf = leftmost(item);
        // Once a FROM item has been taken as the updated table, `updated` differs from st.target
        // and later items stay in the list, even if they name the same table.
        if (updated != st.target || !namesTarget(leaf, st.target)) {
            rest.push_back(item);
            continue;
        }
        // The occurrence in FROM is used from here on, since the word after UPDATE may be just an
        // alias while this node has the table name as well.
        updated = leaf;
        std::vector<const TableRef*> spine;
        // The walk runs from the outermost join down to the updated table; going through it
        // backwards below restores the written order of the joined tables.
        for (const TableRef* n = item; n != leaf; n = n->left)
            spine.push_back(n);
        for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
            const TableRef* n = *it;
            if (n->kind != TableRef::Join)
                continue;
            // An outer join also keeps rows without a match. Its condition moved to WHERE would
            // drop them, so the statement is refused instead of changing its meaning.
            if (n->joinType == TableRef::Left || n->joinType == TableRef::Right)
                fail(n->pos, QStringLiteral("更新するテーブルの外部結合は UPDATE ... FROM では使えません"
                                            "（副問い合わせで書きます）"));
            rest.push_back(n->right);
            if (n->on)
                conditions.push_back(n->on);
        }
    }

    Scope sc;
    Binding* b = bindNamed(updated, sc);
    // Entered before the other tables, so that a column without a qualifier is looked for in the
    // updated table first.
    sc.tables.push_back(b);
    // The FROM text is made before SET although it follows it in the statement: the values in SET
    // may name columns of these tables, which must be in the scope by then.
    QString from;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (i)
            from += QLatin1String(", ");
        from += tableRef(rest[i], sc);
    }
    QString sql = QLatin1String("UPDATE ") + b->sqlName;
    if (!updated->alias.isEmpty())
        sql += QLatin1String(" AS ") + quote(updated->alias);
    sql += QLatin1String(" SET ");
    for (size_t i = 0; i < st.sets.size(); ++i) {
        const SetItem& s = st.sets[i];
        // The qualifier may be the alias, the written name or the stored name of the updated
        // table. It is checked and then dropped, because the backends take a bare column name on
        // the left side in SET.
        if (s.column.size() > 1) {
            const QString q = identifierFold(s.column.at(s.column.size() - 2));
            if (q != b->aliasFold && q != b->nameFold && q != b->storedFold)
                fail(s.pos, QStringLiteral("SET で変更できるのは更新するテーブルの列だけです"));
        }
        if (i)
            sql += QLatin1String(", ");
        const ColumnInfo* c = b->findColumn(s.column.last());
        sql += quote(c ? c->name : s.column.last()) + QLatin1String(" = ") + expr(s.value, sc).sql;
    }
    if (!from.isEmpty())
        sql += QLatin1String(" FROM ") + from;
    if (st.where)
        conditions.push_back(st.where);
    for (size_t i = 0; i < conditions.size(); ++i) {
        Out w = expr(conditions[i], sc);
        sql += i ? QLatin1String(" AND ") : QLatin1String(" WHERE ");
        // OR binds more loosely than AND, so with several conditions "a OR b" must become "(a OR
        // b)". A single condition needs no brackets.
        sql += conditions.size() > 1 && w.op == QLatin1String("OR") ? parens(w) : w.sql;
    }
    return sql;
}

QString Emitter::deleteStatement(const Statement& st)
{
    const TableRef* target = st.target;
    if (!st.from.empty()) {
        // FROM may hold just the target itself, as in "DELETE a FROM T AS a". That occurrence is
        // then bound, as it has both the table name and the alias.
        if (st.from.size() != 1 || !namesTarget(st.from[0], st.target))
            fail(st.from[0]->pos, QStringLiteral("DELETE の FROM に結合は使えません（WHERE ... IN (SELECT ...) で書きます）"));
        target = st.from[0];
    }
    Scope sc;
    Binding* b = bindNamed(target, sc);
    sc.tables.push_back(b);
    QString sql = QLatin1String("DELETE FROM ") + b->sqlName;
    if (!target->alias.isEmpty())
        sql += QLatin1String(" AS ") + quote(target->alias);
    if (st.where)
        sql += QLatin1String(" WHERE ") + expr(st.where, sc).sql;
    return sql;
}

// ---- SELECT ---------------------------------------------------------------------

QString Emitter::select(const Select* sel, Scope* parent, std::vector<ColumnInfo>* columns, QString* singleTable,
                        bool trimFirst)
{
    const bool compound = sel->unionNext != nullptr;
    bool dedupe = false; // a UNION without ALL removes duplicates from the whole result
    // One plain UNION anywhere in the chain is enough: in "A UNION B UNION ALL C" the text items
    // of all three members are put into their duplicate-free form, so that they compare alike.
    for (const Select* m = sel; m->unionNext; m = m->unionNext)
        dedupe = dedupe || !m->unionAll;
    // The scope of the first member lives outside the loop, because ORDER BY and LIMIT are written
    // after the last member and still need its items and tables. Later members have scopes of
    // their own.
    Scope first;
    first.parent = parent;
    QString sql;
    bool previousAll = false;
    for (const Select* m = sel; m; m = m->unionNext) {
        // TOP is written as LIMIT, which at the end of a UNION would cut the whole result and not
        // this member.
        if (compound && m->top)
            fail(m->pos, QStringLiteral("UNION の中の SELECT に TOP は使えません"));
        Scope local;
        local.parent = parent;
        Scope& sc = m == sel ? first : local;
        std::vector<ColumnInfo> cols;
        bool known = true;
        bool aggregate = false;
        // Result columns are collected from the first member, which names the columns of a UNION.
        const QString core = selectCore(m, sc, m->distinct || dedupe, m == sel ? &cols : nullptr, known, trimFirst,
                                        aggregate);
        // `unionAll` sits on the member before the joint, so the value kept from the previous
        // round decides the word written here.
        if (m != sel)
            sql += previousAll ? QLatin1String(" UNION ALL ") : QLatin1String(" UNION ");
        sql += core;
        previousAll = m->unionAll;
        if (m == sel) {
            // When a star could not be resolved, the caller's list is left as it was instead of
            // receiving a partial one.
            if (columns && known)
                *columns = std::move(cols);
            // A table is reported when each result row stands for one row of it: no UNION,
            // DISTINCT, grouping or aggregate, and a single named table that the catalogue knows
            // in the statement's own database.
            if (singleTable && !compound && !m->distinct && m->from.size() == 1
                && m->from[0]->kind == TableRef::Named && m->groupBy.empty() && !m->having && !aggregate
                && !sc.tables.empty() && sc.tables[0]->known && sc.tables[0]->ownDatabase)
                *singleTable = sc.tables[0]->stored;
        }
    }
    sql += orderBy(sel, first, compound);
    if (sel->top)
        sql += QLatin1String(" LIMIT ") + expr(sel->top, first).sql;
    return sql;
}

QString Emitter::selectCore(const Select* m, Scope& sc, bool distinctLike, std::vector<ColumnInfo>* columns,
                            bool& known, bool trimFirst, bool& aggregate)
{
    // tableRef() fills sc.tables as it writes, so this must come before the items and conditions,
    // whose columns are looked up there.
    QString from;
    for (size_t i = 0; i < m->from.size(); ++i) {
        if (i)
            from += QLatin1String(", ");
        from += tableRef(m->from[i], sc);
    }
    // The word is not written to the output. For one table it changes nothing, since each row
    // already comes from a different record.
    if (m->distinctRow && (m->from.size() != 1 || m->from[0]->kind != TableRef::Named))
        fail(m->pos, QStringLiteral("DISTINCTROW は1つのテーブルだけを読む SELECT でだけ使えます"));

    if (postgres()) {
        // PostgreSQL accepts a selected column in a grouped query when it matches the grouping
        // expression, and text is grouped by its key. Such columns are noted before the items are
        // written, so that columnOf() writes the trimmed form in both places.
        for (const Expr* g : m->groupBy) {
            g = stripParens(g);
            if (g->kind != Expr::Column)
                continue;
            const Out o = column(g, sc);
            if (o.info && !o.trimmed && isTextType(o.info->type)) {
                const Binding* b = nullptr;
                for (Binding* t : sc.tables)
                    if (t->columns && o.info >= t->columns->data() && o.info < t->columns->data() + t->columns->size())
                        b = t;
                if (b)
                    sc.groupedText.emplace_back(b, o.info);
            }
        }
    }

    QString items;
    auto addItem = [&](const QString& sql) {
        if (!items.isEmpty())
            items += QLatin1String(", ");
        items += sql;
    };
    for (size_t k = 0; k < m->items.size(); ++k) {
        const SelectItem& item = m->items[k];
        if (item.expr->kind == Expr::Star) {
            std::vector<std::pair<const Binding*, const ColumnInfo*>> list;
            bool starKnown = true;
            starColumns(item.expr, sc, list, starKnown);
            known = known && starKnown;
            // The text columns must be trimmed one by one for duplicates to be recognised, which
            // "*" does not allow. It is therefore replaced by the column list, provided that the
            // columns of all its tables are known.
            const bool expand = starKnown && distinctLike && postgres();
            if (!expand) {
                if (item.expr->parts.isEmpty()) {
                    addItem(QStringLiteral("*"));
                } else {
                    const Scope* owner = nullptr;
                    const Binding* b = findTable(item.expr->parts.last(), sc, &owner);
                    QStringList q;
                    for (const QString& p : item.expr->parts)
                        q << quote(p);
                    // A table with an alias can be addressed through the alias alone, so the
                    // binding's `ref` is used and not the qualifier as written.
                    addItem((b ? b->ref : q.join(QLatin1Char('.'))) + QLatin1String(".*"));
                }
            }
            // The columns are walked even when the star itself was written, because the result
            // description and ORDER BY need them as items.
            for (const auto& [b, c] : list) {
                Out o = columnOf(b, c, &sc, true);
                if (expand) {
                    const bool text = o.type == VT::Text && !o.trimmed;
                    o = distinctItem(o);
                    // A trimmed expression no longer has the column's name, so AS gives it back.
                    addItem(text || o.trimmed ? o.sql + QLatin1String(" AS ") + quote(c->name) : o.sql);
                }
                if (columns)
                    columns->push_back(resultInfo(o, QString()));
                sc.items.push_back({QString(), identifierFold(c->name), quote(c->name), o});
            }
            continue;
        }
        Out o = expr(item.expr, sc);
        // `trimFirst` is set for the subquery of IN, where the first column is the one compared
        // with the outer text value.
        if ((distinctLike || (trimFirst && k == 0)) && o.type == VT::Text)
            o = distinctItem(o);
        aggregate = aggregate || o.aggregate;
        QString outName;
        QString sql = o.sql;
        if (!item.alias.isEmpty()) {
            outName = quote(item.alias);
            // `outName` is what ORDER BY can write to address this item. It stays empty for a
            // computed item without an alias, which leaves a UNION's ORDER BY just the column
            // number for it.
            sql += QLatin1String(" AS ") + outName;
        } else if (o.info) {
            outName = quote(o.info->name);
            if (o.trimmed)
                sql += QLatin1String(" AS ") + outName;
        }
        addItem(sql);
        const Expr* bare = stripParens(item.expr);
        if (outName.isEmpty() && bare->kind == Expr::Column)
            outName = quote(bare->parts.last()); // a column the catalogue does not know
        const QString name = !item.alias.isEmpty() ? item.alias
            : o.info                               ? o.info->name
            : bare->kind == Expr::Column           ? bare->parts.last()
                                                   : QString();
        if (columns)
            columns->push_back(resultInfo(o, name));
        // The alias is kept apart from the general name: in a plain SELECT, ORDER BY matches
        // aliases alone, while in a UNION both count.
        sc.items.push_back({item.alias.isEmpty() ? QString() : identifierFold(item.alias),
                            name.isEmpty() ? QString() : identifierFold(name), outName, o});
    }

    QString sql = QLatin1String("SELECT ");
    if (m->distinct)
        sql += QLatin1String("DISTINCT ");
    sql += items;
    if (!from.isEmpty())
        sql += QLatin1String(" FROM ") + from;
    if (m->where)
        sql += QLatin1String(" WHERE ") + expr(m->where, sc).sql;
    if (!m->groupBy.empty()) {
        sql += QLatin1String(" GROUP BY ");
        for (size_t i = 0; i < m->groupBy.size(); ++i) {
            if (i)
                sql += QLatin1String(", ");
            // Grouping uses the same key as ORDER BY, so texts that sort as equal also fall into
            // one group.
            sql += keyOf(m->groupBy[i], sc).sql;
        }
    }
    if (m->having)
        sql += QLatin1String(" HAVING ") + expr(m->having, sc).sql;
    return sql;
}

QString Emitter::orderBy(const Select* sel, Scope& sc, bool compound)
{
    QString sql;
    for (size_t i = 0; i < sel->orderBy.size(); ++i) {
        const OrderItem& o = sel->orderBy[i];
        sql += i ? QLatin1String(", ") : QLatin1String(" ORDER BY ");
        const Expr* e = stripParens(o.expr);
        const ItemInfo* item = nullptr;
        // A qualified name in a plain SELECT means the table's column, so it is not compared with
        // the aliases. In a UNION the output columns are all there is to sort by, and the
        // qualifier is ignored.
        if (e->kind == Expr::Column && (e->parts.size() == 1 || compound)) {
            const QString f = identifierFold(e->parts.last());
            for (const ItemInfo& it : sc.items)
                if (!it.aliasFold.isEmpty() && it.aliasFold == f)
                    item = &it;
            if (!item && compound)
                for (const ItemInfo& it : sc.items)
                    if (it.nameFold == f && !it.outName.isEmpty()) {
                        item = &it;
                        break;
                    }
        }
        // A whole number is the position of a selected column, as in ORDER BY 2, and must stay a
        // bare number.
        if (e->kind == Expr::Literal && e->lit == Expr::Int) {
            sql += e->text;
        } else if (compound) {
            if (!item)
                fail(e->pos, QStringLiteral("UNION の ORDER BY には選択した列の名前か番号を書きます"));
            sql += item->outName;
        } else if (item) {
            // An output name: PostgreSQL keys text through the expression itself.
            if (postgres() && item->out.type == VT::Text)
                sql += textKey(item->out).sql;
            else
                sql += item->outName;
        } else {
            sql += keyOf(o.expr, sc).sql;
        }
        if (o.desc)
            sql += QLatin1String(" DESC");
    }
    return sql;
}

// Gives GROUP BY, ORDER BY, PARTITION BY and window ordering one common rule for comparing text;
// other types are used as they are.
Out Emitter::keyOf(const Expr* e, Scope& s)
{
    Out o = expr(e, s);
    return o.type == VT::Text ? textKey(o) : o;
}

QString Emitter::tableRef(const TableRef* t, Scope& sc)
{
    switch (t->kind) {
    case TableRef::Named: {
        Binding* b = bindNamed(t, sc);
        // The order of entry is the order in FROM. It decides which table a column without a
        // qualifier is found in first, and the order of the columns a star stands for.
        sc.tables.push_back(b);
        return t->alias.isEmpty() ? b->sqlName : b->sqlName + QLatin1String(" AS ") + quote(t->alias);
    }
    case TableRef::Derived: {
        // The nested select() may add further lists to the same container, and the binding keeps
        // the address of this one, so the container must not move its elements.
        std::vector<ColumnInfo>& cols = derivedColumns_.emplace_back();
        // The parent scope is passed and not `sc`, so the subquery does not see the tables beside
        // it in the same FROM.
        const QString sub = select(t->sub, sc.parent, &cols, nullptr);
        Binding& b = bindings_.emplace_back();
        b.alias = t->alias;
        b.aliasFold = identifierFold(t->alias);
        b.written = b.stored = t->alias;
        b.nameFold = b.storedFold = b.aliasFold;
        b.ref = b.sqlName = quote(t->alias);
        b.known = b.derived = true;
        b.columns = &cols;
        sc.tables.push_back(&b);
        return QLatin1Char('(') + sub + QLatin1String(") AS ") + b.ref;
    }
    case TableRef::Join: {
        QString sql = tableRef(t->left, sc);
        // The order of these words must follow TableRef::JoinType, whose value is the index.
        static const char* const kJoins[] = {" INNER JOIN ", " LEFT JOIN ", " RIGHT JOIN ", " CROSS JOIN "};
        sql += QLatin1String(kJoins[t->joinType]);
        // Both sides are entered in the scope before ON is written, since the condition names
        // columns of both.
        sql += tableRef(t->right, sc);
        if (t->on)
            sql += QLatin1String(" ON ") + expr(t->on, sc).sql;
        return sql;
    }
    case TableRef::Paren:
        return QLatin1Char('(') + tableRef(t->left, sc) + QLatin1Char(')');
    }
    return {};
}

Binding* Emitter::bindNamed(const TableRef* t, Scope&)
{
    // The binding is not entered in the scope here; the caller does that where its columns should
    // be visible. Scopes hold its address, so elements of bindings_ must stay where they are.
    Binding& b = bindings_.emplace_back();
    b.alias = t->alias;
    if (!t->alias.isEmpty())
        b.aliasFold = identifierFold(t->alias);
    b.written = t->name;
    b.nameFold = identifierFold(t->name);
    // A table in another file is not looked up in the catalogue. Its name goes out as written,
    // behind the qualifier the catalogue gives for the file.
    if (t->hasFile) {
        b.stored = t->name;
        b.ownDatabase = false;
        b.sqlName = quote(cat_.qualifierForFile(t->file)) + QLatin1Char('.') + quote(t->name);
    } else {
        const std::optional<QString> stored = cat_.resolveTable(t->database, t->name);
        b.known = stored.has_value();
        b.stored = stored.value_or(t->name);
        if (b.known)
            b.columns = cat_.tableColumns(t->database, b.stored);
        b.sqlName = quote(b.stored);
        if (!t->database.isEmpty()) {
            // Naming a database is enough to clear this, whichever one it is, and such a table is
            // then not reported as the single table of a SELECT.
            b.ownDatabase = false;
            b.sqlName = quote(cat_.qualifierFor(t->database)) + QLatin1Char('.') + b.sqlName;
        }
    }
    b.storedFold = b.known ? identifierFold(b.stored) : b.nameFold;
    // This is the prefix its columns are written with: the alias when there is one, otherwise the
    // full table name with its database qualifier.
    b.ref = t->alias.isEmpty() ? b.sqlName : quote(t->alias);
    return &b;
}

const Binding* Emitter::findTable(const QString& qualifier, Scope& s, const Scope** owner) const
{
    // Inner scopes are searched first, so an alias in a subquery hides the same one outside. A
    // table with an alias answers to the alias alone. *owner is set only when a table is found.
    const QString f = identifierFold(qualifier);
    for (const Scope* sc = &s; sc; sc = sc->parent) {
        for (const Binding* b : sc->tables) {
            if (b->aliasFold.isEmpty() ? (b->nameFold == f || b->storedFold == f) : b->aliasFold == f) {
                *owner = sc;
                return b;
            }
        }
    }
    return nullptr;
}

Out Emitter::columnOf(const Binding* b, const ColumnInfo* c, const Scope* owner, bool qualified)
{
    Out o;
    o.sql = qualified ? b->ref + QLatin1Char('.') + quote(c->name) : quote(c->name);
    o.type = vtOf(c->type);
    o.column = o.colColl = true;
    o.info = c;
    // A derived table passes on the table its column originally came from, not its own alias.
    o.table = b->derived ? c->table : b->stored;
    // `owner` is the scope that holds the table, which may lie outside the query that uses the
    // column. With GROUP BY name on PostgreSQL, a selected text column becomes rtrim("name"),
    // while MAX(name) reads the plain column, since an aggregate's argument need not match the
    // grouping.
    if (owner->aggregateDepth == 0) {
        for (const auto& g : owner->groupedText) {
            if (g.first == b && g.second == c) {
                o.sql = QLatin1String("rtrim(") + o.sql + QLatin1Char(')');
                o.trimmed = true;
                o.column = false;
                break;
            }
        }
    }
    return o;
}

Out Emitter::column(const Expr* e, Scope& s)
{
    const QString& name = e->parts.last();
    if (e->parts.size() == 1) {
        // Goes from the innermost query outward and takes the first table that has the column, so
        // a subquery's own column comes before one of the enclosing query.
        for (const Scope* sc = &s; sc; sc = sc->parent)
            for (const Binding* b : sc->tables)
                if (const ColumnInfo* c = b->findColumn(name))
                    return columnOf(b, c, sc, false);
    } else {
        const Scope* owner = nullptr;
        if (const Binding* b = findTable(e->parts.at(e->parts.size() - 2), s, &owner)) {
            if (const ColumnInfo* c = b->findColumn(name))
                return columnOf(b, c, owner, true);
            // The table is known but not the column. The binding's prefix is still used, so an
            // alias stays valid, and the type is left open.
            Out o;
            o.sql = b->ref + QLatin1Char('.') + quote(name);
            o.column = o.colColl = true;
            return o;
        }
    }
    // Unknown: written as given; the backend reports it.
    Out o;
    for (const QString& p : e->parts) {
        if (!o.sql.isEmpty())
            o.sql += QLatin1Char('.');
        o.sql += quote(p);
    }
    o.column = o.colColl = true;
    return o;
}

void Emitter::starColumns(const Expr* e, Scope& sc, std::vector<std::pair<const Binding*, const ColumnInfo*>>& out,
                          bool& known)
{
    // A table without a column list marks the star as unknown, but the columns of the other tables
    // are still collected.
    auto add = [&](const Binding* b) {
        if (!b || !b->columns || b->columns->empty()) {
            known = false;
            return;
        }
        for (const ColumnInfo& c : *b->columns)
            out.emplace_back(b, &c);
    };
    // A bare star covers this query's own tables. A qualified one is searched outward as well, and
    // a qualifier that is not found makes it unknown.
    if (e->parts.isEmpty()) {
        for (const Binding* b : sc.tables)
            add(b);
    } else {
        const Scope* owner = nullptr;
        add(findTable(e->parts.last(), sc, &owner));
    }
}

ColumnInfo Emitter::resultInfo(const Out& o, const QString& name)
{
    ColumnInfo c;
    if (o.info) {
        c = *o.info;
        c.table = o.table;
        // A column under a new name loses its source table: "a AS b" is reported as b with no
        // table. A difference of case or width alone keeps it.
        if (!name.isEmpty() && identifierFold(name) != identifierFold(o.info->name))
            c.table.clear();
    } else {
        c.type = sqlTypeOf(o.type);
    }
    if (!name.isEmpty())
        c.name = name;
    return c;
}

// ---- expressions -------------------------------------------------------------------

Out Emitter::expr(const Expr* e, Scope& s)
{
    switch (e->kind) {
    case Expr::Literal: {
        Out o;
        switch (e->lit) {
        case Expr::Int: o.sql = e->text; o.type = VT::Int; break;
        case Expr::Decimal: o.sql = e->text; o.type = VT::Decimal; break;
        case Expr::Text:
            o.sql = quoteText(e->text);
            o.type = VT::Text;
            o.textLiteral = true;
            o.literal = e->text;
            break;
        // `untyped` lets the other operands settle the type, as with a parameter.
        case Expr::Null: o.sql = QStringLiteral("NULL"); o.untyped = true; break;
        }
        return o;
    }
    case Expr::Param: {
        Out o;
        o.sql = param(e->paramIndex);
        o.untyped = true;
        o.param = e->paramIndex;
        // Counts how often the parameter is written; run() compares this with the number of
        // trimmed uses.
        ++paramUses_[e->paramIndex];
        return o;
    }
    case Expr::Column:
        return column(e, s);
    case Expr::Star:
        fail(e->pos, QStringLiteral("* はここでは使えません"));
    case Expr::Unary: {
        Out x = expr(e->args[0], s);
        if (e->text == QLatin1String("+"))
            return x;
        Out o;
        o.aggregate = x.aggregate;
        if (e->text == QLatin1String("NOT")) {
            o.sql = QLatin1String("NOT ") + x.sql;
            o.op = QStringLiteral("NOT");
        } else {
            // The brackets also keep two minus signs apart: a minus before -1 gives -(-1), where
            // "--1" would start a comment in SQL.
            o.sql = QLatin1Char('-') + parens(x);
            o.type = x.type;
            o.op = QStringLiteral("-u");
        }
        return o;
    }
    case Expr::Binary: {
        const QString& op = e->text;
        if (isComparison(op))
            return comparison(op, e->args[0], e->args[1], s);
        if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
            Out l = expr(e->args[0], s), r = expr(e->args[1], s);
            Out o;
            // No brackets are added, because those in the source arrive as Paren nodes and are
            // written there.
            o.sql = l.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + r.sql;
            o.op = op;
            o.aggregate = l.aggregate || r.aggregate;
            return o;
        }
        return arithmetic(e, s);
    }
    case Expr::Func:
        return func(e, s);
    case Expr::Case:
        return caseExpr(e, s);
    case Expr::Cast: {
        SqlType t;
        int a, b;
        if (!castTarget(e->text, t, a, b))
            fail(e->pos, QStringLiteral("型 %1 には変換できません").arg(e->text));
        Out x = expr(e->args[0], s);
        Out o;
        o.type = vtOf(t);
        o.sql = QLatin1String("CAST(") + x.sql + QLatin1String(" AS ") + castType(t, a, b) + QLatin1Char(')');
        o.aggregate = x.aggregate;
        return o;
    }
    case Expr::IsNull: {
        Out x = expr(e->args[0], s);
        Out o;
        o.sql = x.sql + (e->negated ? QLatin1String(" IS NOT NULL") : QLatin1String(" IS NULL"));
        o.op = QStringLiteral("IS");
        o.aggregate = x.aggregate;
        return o;
    }
    case Expr::In:
        return in(e, s);
    case Expr::Between:
        return between(e, s);
    case Expr::Like:
        return like(e, s);
    case Expr::Exists: {
        Out o;
        o.sql = QLatin1String("EXISTS (") + subquery(e->sub, s, nullptr) + QLatin1Char(')');
        return o;
    }
    case Expr::Subquery: {
        std::vector<ColumnInfo> cols;
        Out o;
        o.sql = QLatin1Char('(') + subquery(e->sub, s, &cols) + QLatin1Char(')');
        // The first column gives the type, so a subquery that yields text is compared as text.
        // With no known columns the type stays open.
        if (!cols.empty())
            o.type = vtOf(cols[0].type);
        o.colColl = postgres();
        return o;
    }
    case Expr::Collate: {
        const Expr* inner = nullptr;
        // The node is itself a COLLATE, so the result is 0 to 2 and valid as an index into the
        // names below.
        const int k = collationOf(e, &inner);
        Out x = expr(inner, s);
        static const char* const kNames[] = {"tev_ci", "tev_cs", "tev_exact"};
        return withCollate(x, kNames[k]);
    }
    case Expr::Paren: {
        Out x = expr(e->args[0], s);
        x.sql = QLatin1Char('(') + x.sql + QLatin1Char(')');
        // With `op` empty, parens() does not add a second pair. Type and flags pass through
        // unchanged.
        x.op.clear();
        return x;
    }
    }
    fail(e->pos, QStringLiteral("この式は使えません"));
}

Out Emitter::comparison(const QString& op, const Expr* a, const Expr* b, Scope& s)
{
    Out l = expr(a, s), r = expr(b, s);
    // One text side is enough, since the other may be a parameter or NULL without a type. Both go
    // to textOperands() together, which adjusts them in place so that they compare by one rule.
    if (l.type == VT::Text || r.type == VT::Text) {
        std::vector<Out*> ops{&l, &r};
        textOperands(ops);
    }
    Out o;
    o.sql = l.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + r.sql;
    o.op = op;
    o.aggregate = l.aggregate || r.aggregate;
    return o;
}

Out Emitter::in(const Expr* e, Scope& s)
{
    Out x = expr(e->args[0], s);
    Out o;
    o.op = QStringLiteral("IN");
    const QLatin1String kw = e->negated ? QLatin1String(" NOT IN (") : QLatin1String(" IN (");
    if (e->sub) {
        const bool text = x.type == VT::Text;
        if (text) {
            std::vector<Out*> ops{&x};
            textOperands(ops);
        }
        // The last argument makes the subquery put its first column into the same comparable form
        // as the value on the left.
        o.sql = x.sql + kw + subquery(e->sub, s, nullptr, text) + QLatin1Char(')');
        o.aggregate = x.aggregate;
        return o;
    }
    std::vector<Out> list;
    list.reserve(e->args.size() - 1);
    // One text among the value and the list makes the whole comparison a text one, and all
    // operands are then adjusted together.
    bool text = x.type == VT::Text;
    for (size_t i = 1; i < e->args.size(); ++i) {
        list.push_back(expr(e->args[i], s));
        text = text || list.back().type == VT::Text;
    }
    if (text) {
        std::vector<Out*> ops{&x};
        for (Out& v : list)
            ops.push_back(&v);
        textOperands(ops);
    }
    o.sql = x.sql + kw;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i)
            o.sql += QLatin1String(", ");
        o.sql += list[i].sql;
    }
    o.sql += QLatin1Char(')');
    o.aggregate = x.aggregate;
    return o;
}

Out Emitter::between(const Expr* e, Scope& s)
{
    Out x = expr(e->args[0], s), lo = expr(e->args[1], s), hi = expr(e->args[2], s);
    // The value and both bounds are adjusted as one group, so that the lower and the upper
    // comparison follow the same rule.
    if (x.type == VT::Text || lo.type == VT::Text || hi.type == VT::Text) {
        std::vector<Out*> ops{&x, &lo, &hi};
        textOperands(ops);
    }
    Out o;
    o.sql = x.sql + (e->negated ? QLatin1String(" NOT BETWEEN ") : QLatin1String(" BETWEEN ")) + lo.sql
        + QLatin1String(" AND ") + hi.sql;
    o.op = QStringLiteral("BETWEEN");
    o.aggregate = x.aggregate || lo.aggregate || hi.aggregate;
    return o;
}

Out Emitter::caseExpr(const Expr* e, Scope& s)
{
    std::vector<Out> parts;
    parts.reserve(e->args.size());
    for (const Expr* a : e->args)
        parts.push_back(expr(a, s));
    // For CASE x WHEN 1 THEN 'a' ELSE 'b' END there are four parts, first is 1 and end is 3: the
    // loop takes parts 1 and 2 as a pair, and part 3 is the ELSE.
    const size_t first = e->hasOperand ? 1 : 0;
    const size_t end = parts.size() - (e->hasElse ? 1 : 0);
    // With an operand, CASE compares it for equality with the WHEN values, so these get the text
    // treatment of a comparison. THEN values are results and stay out of it.
    if (e->hasOperand) {
        bool text = parts[0].type == VT::Text;
        for (size_t i = first; i < end; i += 2)
            text = text || parts[i].type == VT::Text;
        if (text) {
            std::vector<Out*> ops{&parts[0]};
            for (size_t i = first; i < end; i += 2)
                ops.push_back(&parts[i]);
            textOperands(ops);
        }
    }
    Out o;
    o.sql = QStringLiteral("CASE");
    if (e->hasOperand)
        o.sql += QLatin1Char(' ') + parts[0].sql;
    auto result = [&](const Out& r) {
        // The first result with a type decides. NULL and parameters are passed over, so CASE WHEN
        // c THEN NULL ELSE 5 END is an Int.
        if (o.type == VT::Unknown && !r.untyped)
            o.type = r.type;
        o.colColl = o.colColl || (postgres() && r.colColl);
    };
    for (size_t i = first; i < end; i += 2) {
        o.sql += QLatin1String(" WHEN ") + parts[i].sql + QLatin1String(" THEN ") + parts[i + 1].sql;
        result(parts[i + 1]);
    }
    if (e->hasElse) {
        o.sql += QLatin1String(" ELSE ") + parts.back().sql;
        result(parts.back());
    }
    o.sql += QLatin1String(" END");
    for (const Out& p : parts)
        o.aggregate = o.aggregate || p.aggregate;
    return o;
}

Out Emitter::arithmetic(const Expr* e, Scope& s)
{
    Out l = expr(e->args[0], s), r = expr(e->args[1], s);
    const QString& op = e->text;
    // "+" joins text when both sides are text, or when one is and the other has no type yet: 'a' +
    // ? is written with ||. '1' + 2 remains an addition.
    const bool concat = op == QLatin1String("||")
        || (op == QLatin1String("+")
            && ((l.type == VT::Text && (r.type == VT::Text || r.untyped))
                || (r.type == VT::Text && (l.type == VT::Text || l.untyped))));
    Out o;
    o.aggregate = l.aggregate || r.aggregate;
    if (concat) {
        // SQLite ranks || above the arithmetic operators and PostgreSQL below them, so any other
        // operator beside || is bracketed to mean the same on both. The second `side` below does
        // the reverse for || inside arithmetic.
        auto side = [](const Out& x) { return x.op.isEmpty() || x.op == QLatin1String("||") ? x.sql : parens(x); };
        // PostgreSQL finds no || for two operands of unknown type ('a' || $1): the first is made text.
        const bool untypedPair = (l.untyped || l.textLiteral) && (r.untyped || r.textLiteral);
        o.sql = postgres() && untypedPair ? QLatin1String("CAST(") + l.sql + QLatin1String(" AS text)") : side(l);
        o.sql += QLatin1String(" || ") + side(r);
        o.type = VT::Text;
        o.op = QStringLiteral("||");
        o.colColl = postgres() && (l.colColl || r.colColl);
        return o;
    }
    auto side = [](const Out& x) { return x.op == QLatin1String("||") ? parens(x) : x.sql; };
    o.sql = side(l) + QLatin1Char(' ') + op + QLatin1Char(' ') + side(r);
    o.type = arithType(l.type, r.type, op);
    o.op = op;
    return o;
}

Out Emitter::func(const Expr* e, Scope& s)
{
    const QString& name = e->text;
    // ROW_NUMBER without OVER goes there too, so that it gets the message about the missing
    // clause.
    if (e->over || name == QLatin1String("ROW_NUMBER"))
        return window(e, s);
    if (isAggregate(name)) {
        if (e->star) {
            Out o = call(QStringLiteral("count"), {QStringLiteral("*")}, VT::Int);
            o.aggregate = true;
            return o;
        }
        // While this is above zero, columnOf() writes grouped text columns untrimmed. It must be
        // lowered again before anything outside the argument is written.
        ++s.aggregateDepth;
        std::vector<Out> args;
        for (const Expr* a : e->args)
            args.push_back(expr(a, s));
        --s.aggregateDepth;
        arity(e, args, 1, 1);
        Out x = args[0];
        // DISTINCT inside an aggregate counts texts as equal by the same key as GROUP BY.
        if (e->distinct && x.type == VT::Text)
            x = textKey(x);
        const QString arg = e->distinct ? QLatin1String("DISTINCT ") + x.sql : x.sql;
        Out o;
        // A sum of money is left to sum(), the other aggregates are plain calls. COUNT gives Int,
        // AVG gives Float except for Money, and the rest keep the type of the argument.
        if (name == QLatin1String("SUM") && x.type == VT::Money) {
            o = sum(x, e->distinct);
        } else {
            VT t = x.type;
            if (name == QLatin1String("COUNT"))
                t = VT::Int;
            else if (name == QLatin1String("AVG") && t != VT::Money)
                t = VT::Float;
            o = call(name.toLower(), {arg}, t);
            if (name == QLatin1String("MIN") || name == QLatin1String("MAX"))
                o.colColl = postgres() && x.colColl;
        }
        o.aggregate = true;
        return o;
    }
    if (e->distinct)
        fail(e->pos, QStringLiteral("DISTINCT は集計関数でだけ使えます"));
    std::vector<Out> args;
    args.reserve(e->args.size());
    bool aggregate = false;
    for (const Expr* a : e->args) {
        args.push_back(expr(a, s));
        aggregate = aggregate || args.back().aggregate;
    }
    Out o;
    // function() is asked first, so it can take over a name that the shared table also has. A name
    // neither one handles is refused.
    bool handled = function(e, args, o);
    if (!handled)
        o = shared(e, args, handled);
    if (!handled)
        fail(e->pos, QStringLiteral("関数 %1 は使えません").arg(name));
    // Passed upward, so that coalesce(sum(x), 0) still marks its SELECT as an aggregate one.
    o.aggregate = o.aggregate || aggregate;
    return o;
}

// A window function: ROW_NUMBER() OVER ([PARTITION BY ...] ORDER BY ...),
// or SUM, COUNT, MIN or MAX of a number OVER (...) with the frame both
// backends take by default (from the partition's first row to the current
// row and its peers). The keys compare as those of ORDER BY do.
Out Emitter::window(const Expr* e, Scope& s)
{
    const QString& name = e->text;
    Out o;
    if (name == QLatin1String("ROW_NUMBER")) {
        if (!e->over || e->windowOrder.empty())
            fail(e->pos, QStringLiteral("ROW_NUMBER() には OVER (ORDER BY ...) が必要です"));
        if (!e->args.empty() || e->star || e->distinct)
            fail(e->pos, QStringLiteral("ROW_NUMBER() は引数をとりません"));
        o = call(QStringLiteral("row_number"), std::initializer_list<QString>{}, VT::Int);
    } else if (name != QLatin1String("AVG") && isAggregate(name)) {
        if (e->distinct)
            fail(e->pos, QStringLiteral("OVER (...) の集計に DISTINCT は使えません"));
        if (e->star) {
            o = call(QStringLiteral("count"), {QStringLiteral("*")}, VT::Int);
        } else {
            std::vector<Out> args;
            for (const Expr* a : e->args)
                args.push_back(expr(a, s));
            arity(e, args, 1, 1);
            // Money sums go through sum() in func(), which this path does not call, and text is
            // refused for COUNT as well.
            if (args[0].type == VT::Money || args[0].type == VT::Text)
                fail(e->pos, QStringLiteral("OVER (...) の %1 には数値の式を書きます").arg(name));
            o = call(name.toLower(), args, name == QLatin1String("COUNT") ? VT::Int : args[0].type);
        }
    } else {
        fail(e->pos, QStringLiteral("OVER (...) は ROW_NUMBER, SUM, COUNT, MIN, MAX でだけ使えます"));
    }
    o.sql += QLatin1String(" OVER (");
    for (size_t i = 0; i < e->partition.size(); ++i) {
        o.sql += i ? QLatin1String(", ") : QLatin1String("PARTITION BY ");
        o.sql += keyOf(e->partition[i], s).sql;
    }
    for (size_t i = 0; i < e->windowOrder.size(); ++i) {
        // The leading blank is needed only after PARTITION BY. With neither list the clause closes
        // as OVER ().
        o.sql += i ? QLatin1String(", ") : e->partition.empty() ? QLatin1String("ORDER BY ") : QLatin1String(" ORDER BY ");
        o.sql += keyOf(e->windowOrder[i].expr, s).sql;
        if (e->windowOrder[i].desc)
            o.sql += QLatin1String(" DESC");
    }
    o.sql += QLatin1Char(')');
    // A window function keeps the rows apart, so it must not mark the SELECT as an aggregate one;
    // it may still read a single table.
    o.aggregate = false;
    return o;
}

// Functions both backends have with the meaning of the subset.
Out Emitter::shared(const Expr* e, std::vector<Out>& args, bool& handled)
{
    // Unknown as the type means that the arguments decide it: the first one that is not a
    // parameter or NULL gives its type, so ISNULL(?, price) with a money column is Money. `lo` and
    // `hi` bound the number of arguments.
    static const struct { const char* name; const char* sql; int lo, hi; VT type; } kShared[] = {
        {"LTRIM", "ltrim", 1, 1, VT::Text},   {"RTRIM", "rtrim", 1, 1, VT::Text},
        {"UPPER", "upper", 1, 1, VT::Text},   {"LOWER", "lower", 1, 1, VT::Text},
        {"ISNULL", "coalesce", 2, 2, VT::Unknown}, {"COALESCE", "coalesce", 1, 64, VT::Unknown},
        {"NULLIF", "nullif", 2, 2, VT::Unknown},   {"ABS", "abs", 1, 1, VT::Unknown},
        {"FLOOR", "floor", 1, 1, VT::Unknown},     {"CEILING", "ceiling", 1, 1, VT::Unknown},
        {"SIGN", "sign", 1, 1, VT::Unknown},       {"POWER", "power", 2, 2, VT::Float},
        {"SQRT", "sqrt", 1, 1, VT::Float},
    };
    Out o;
    // Stays false when no entry matches; the returned Out is then empty and func() reports the
    // name.
    handled = false;
    for (const auto& f : kShared) {
        if (e->text != QLatin1String(f.name))
            continue;
        arity(e, args, static_cast<size_t>(f.lo), static_cast<size_t>(f.hi));
        handled = true;
        o.sql = QLatin1String(f.sql) + QLatin1Char('(');
        o.type = f.type;
        for (size_t i = 0; i < args.size(); ++i) {
            if (i)
                o.sql += QLatin1String(", ");
            o.sql += args[i].sql;
            if (o.type == VT::Unknown && !args[i].untyped)
                o.type = args[i].type;
            o.colColl = o.colColl || (postgres() && args[i].colColl);
        }
        o.sql += QLatin1Char(')');
        break;
    }
    return o;
}

} // namespace platform::db::sql
