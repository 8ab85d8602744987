/*
 * Turns the token list into a syntax tree by recursive descent, with one method for each grammar
 * rule and one token of look-ahead where a word alone does not decide. The methods share a cursor
 * into the tokens: each starts at the first token of its rule and leaves the cursor just after the
 * last. Expressions go down a ladder of methods from OR to single values, and subqueries climb
 * back to selectStatement. Constructs outside the subset are refused by name where they would
 * appear, and any error ends the parse by an exception.
 */
#include "platform/db/sql/parser.h"

namespace platform::db::sql {

namespace {

// Words that end a select item, a table reference or an expression, so they
// are never taken as an alias.
const char* const kReserved[] = {
    "FROM", "WHERE", "GROUP", "ORDER", "HAVING", "UNION", "JOIN", "INNER", "LEFT", "RIGHT", "CROSS",
    "FULL", "OUTER", "ON", "SET", "VALUES", "SELECT", "AS", "IN", "WITH", "AND", "OR", "NOT", "INTO",
    "LIMIT", "OFFSET", "IS", "LIKE", "BETWEEN", "COLLATE", "ESCAPE", "THEN", "WHEN", "ELSE", "END",
    "ASC", "DESC", "BY", "EXCEPT", "INTERSECT", "OPTION", "FOR", "NATURAL", "USING", "WINDOW",
};

// Holds the state of one parse: the tokens, the cursor i_ and the number of parameters seen. An
// object serves one statement, since nothing resets the cursor or the count.
class Parser {
public:
    // The whole statement is tokenized before parsing starts, so an unclosed quote near the end is
    // reported ahead of a grammar error near the beginning. sql_ is only a view, kept for error
    // messages, and its text must outlive the parser.
    Parser(QStringView sql, Ast& ast) : sql_(sql), ast_(ast), toks_(tokenize(sql)) {}

    // Looks at the first word without consuming it. selectCore expects SELECT itself, while the
    // methods for the other statements step over their keyword unchecked, so they may be called
    // only from here.
    Parsed run()
    {
        Parsed p;
        const Token& t = cur();
        if (t.isKeyword("SELECT"))
            p.statement.select = selectStatement();
        else if (t.isKeyword("INSERT"))
            insertStatement(p.statement);
        else if (t.isKeyword("UPDATE"))
            updateStatement(p.statement);
        else if (t.isKeyword("DELETE"))
            deleteStatement(p.statement);
        else if (t.isKeyword("TRUNCATE"))
            truncateStatement(p.statement);
        else if (t.kind == Token::End)
            fail(QStringLiteral("SQL文が空です"));
        else
            fail(QStringLiteral("SELECT, INSERT, UPDATE, DELETE, TRUNCATE TABLE 以外の文は使えません"));
        while (cur().isOp(";"))
            ++i_;
        // Whatever the statement methods did not consume ends up here, such as a second statement
        // after ";" or a WHERE after TRUNCATE TABLE t.
        if (cur().kind != Token::End)
            fail(QStringLiteral("文の終わりの後に余分な語句があります（1回に1つの文だけ実行できます）"));
        p.parameterCount = params_;
        return p;
    }

private:
    QStringView sql_;
    Ast& ast_;
    std::vector<Token> toks_;
    size_t i_ = 0;
    // One counter for the whole statement, subqueries included.
    int params_ = 0;

    // Needs no bounds check as long as code steps only over a token it has already recognised,
    // because the closing End token is never consumed.
    const Token& cur() const { return toks_[i_]; }
    // Looking beyond the list gives the End token again.
    const Token& peek(size_t k = 1) const { return toks_[std::min(i_ + k, toks_.size() - 1)]; }

    // Reports the current token. failAt is for mistakes noticed only after the cursor has moved
    // past the place to show.
    [[noreturn]] void fail(const QString& what) const { syntaxError(sql_, cur().pos, what); }
    [[noreturn]] void failAt(int pos, const QString& what) const { syntaxError(sql_, pos, what); }

    // Moves the cursor only on a match, so callers can try alternatives in turn.
    bool acceptKeyword(const char* kw)
    {
        if (cur().isKeyword(kw)) {
            ++i_;
            return true;
        }
        return false;
    }
    void expectKeyword(const char* kw)
    {
        if (!acceptKeyword(kw))
            fail(QStringLiteral("%1 が必要です").arg(QLatin1String(kw)));
    }
    bool acceptOp(const char* op)
    {
        if (cur().isOp(op)) {
            ++i_;
            return true;
        }
        return false;
    }
    void expectOp(const char* op)
    {
        if (!acceptOp(op))
            fail(QStringLiteral("「%1」が必要です").arg(QLatin1String(op)));
    }

    // Only bare words can be reserved, so a table called [Order] is still accepted as a name.
    static bool isReserved(const Token& t)
    {
        if (t.kind != Token::Name)
            return false;
        for (const char* r : kReserved)
            if (t.isKeyword(r))
                return true;
        return false;
    }
    bool atName() const { return cur().kind == Token::QuotedName || (cur().kind == Token::Name && !isReserved(cur())); }
    QString name(const char* what)
    {
        if (!atName())
            fail(QStringLiteral("%1が必要です").arg(QString::fromUtf8(what)));
        return toks_[i_++].text;
    }

    // [AS] alias; a text literal is taken as an alias too.
    QString optionalAlias(bool allowString)
    {
        // After AS an alias is mandatory; without AS, a missing one gives an empty string. A
        // national literal N'..' does not count as an alias and stays for the caller to reject.
        if (acceptKeyword("AS")) {
            if (allowString && cur().kind == Token::String && !cur().national)
                return toks_[i_++].text;
            return name("別名");
        }
        // Works without AS only because clause words are reserved: in "FROM t WHERE" the word
        // WHERE is not swallowed as the alias of t.
        if (atName())
            return toks_[i_++].text;
        if (allowString && cur().kind == Token::String && !cur().national)
            return toks_[i_++].text;
        return {};
    }

    // ---- statements ----------------------------------------------------

    Select* selectStatement()
    {
        // The parts of a UNION form a chain through unionNext, and the first one is returned.
        // unionAll sits on the left part of each link: in A UNION ALL B UNION C it is true on A
        // and false on B.
        Select* first = selectCore();
        Select* last = first;
        while (cur().isKeyword("UNION")) {
            ++i_;
            last->unionAll = acceptKeyword("ALL");
            if (!cur().isKeyword("SELECT"))
                fail(QStringLiteral("UNION の後に SELECT が必要です"));
            last->unionNext = selectCore();
            last = last->unionNext;
        }
        if (cur().isKeyword("EXCEPT") || cur().isKeyword("INTERSECT"))
            fail(QStringLiteral("EXCEPT / INTERSECT は使えません"));
        // An ORDER BY after the last part sorts the whole union, so the keys go to the first
        // select, whichever part they were written after.
        if (acceptKeyword("ORDER"))
            orderItems(first->orderBy);
        if (cur().isKeyword("OPTION") || cur().isKeyword("FOR") || cur().isKeyword("LIMIT") || cur().isKeyword("OFFSET"))
            fail(QStringLiteral("この句は使えません（件数の制限は TOP n で書きます）"));
        return first;
    }

    // The keys after ORDER (BY is next).
    void orderItems(std::vector<OrderItem>& items)
    {
        expectKeyword("BY");
        do {
            OrderItem o;
            o.expr = expr();
            // Ascending is the default, so an explicit ASC is consumed and leaves no trace.
            if (acceptKeyword("DESC"))
                o.desc = true;
            else
                acceptKeyword("ASC");
            items.push_back(o);
        } while (acceptOp(","));
    }

    // One SELECT up to HAVING, without UNION or ORDER BY, which belong to selectStatement. Clauses
    // are tried in their fixed order, so one out of place is left over and refused by a caller.
    Select* selectCore()
    {
        Select* s = ast_.make<Select>();
        s->pos = cur().pos;
        expectKeyword("SELECT");
        if (acceptKeyword("DISTINCT"))
            s->distinct = true;
        else if (acceptKeyword("DISTINCTROW"))
            s->distinctRow = true;
        else
            acceptKeyword("ALL");
        if (cur().isKeyword("TOP")) {
            ++i_;
            // Without parentheses only a whole number or a parameter is read, not an expression.
            // In "TOP 10 * FROM t" the star must remain the select list instead of becoming a
            // multiplication.
            if (acceptOp("(")) {
                s->top = expr();
                expectOp(")");
            } else if (cur().kind == Token::Number && !cur().isDecimal) {
                s->top = literal();
            } else if (cur().kind == Token::Param) {
                s->top = param();
            } else {
                fail(QStringLiteral("TOP の後に件数が必要です"));
            }
            if (cur().isKeyword("PERCENT") || cur().isKeyword("WITH"))
                fail(QStringLiteral("TOP n PERCENT / WITH TIES は使えません"));
        }
        do {
            SelectItem item;
            item.pos = cur().pos;
            item.expr = expr(true);
            // A star stands for several columns and takes no alias.
            if (item.expr->kind != Expr::Star)
                item.alias = optionalAlias(true);
            const Expr* x = item.expr;
            // "a = 1" has already been parsed as a comparison by now, so the form is recognised
            // afterwards: an equality whose left side is a column with a single name part. A
            // qualified "t.a = 1" does not match this test.
            if (cur().isOp("=")
                || (x->kind == Expr::Binary && x->text == QLatin1String("=") && x->args[0]->kind == Expr::Column
                    && x->args[0]->parts.size() == 1))
                failAt(item.pos, QStringLiteral("「別名 = 式」の形は使えません（式 AS 別名 と書きます）"));
            s->items.push_back(item);
        } while (acceptOp(","));
        if (cur().isKeyword("INTO"))
            fail(QStringLiteral("SELECT ... INTO は使えません"));
        if (acceptKeyword("FROM"))
            s->from = fromList();
        if (acceptKeyword("WHERE"))
            s->where = expr();
        if (acceptKeyword("GROUP")) {
            expectKeyword("BY");
            do
                s->groupBy.push_back(expr());
            while (acceptOp(","));
        }
        if (acceptKeyword("HAVING"))
            s->having = expr();
        return s;
    }

    std::vector<TableRef*> fromList()
    {
        std::vector<TableRef*> list;
        do
            list.push_back(tableRef());
        while (acceptOp(","));
        return list;
    }

    // Joins group to the left: "a JOIN b ON .. JOIN c ON .." becomes a join of (a, b) with c. The
    // right side is a single table, so a join nested there needs parentheses.
    TableRef* tableRef()
    {
        TableRef* left = tablePrimary();
        for (;;) {
            // Remembers where the join keyword starts, because the branches below step past it.
            const int pos = cur().pos;
            TableRef::JoinType jt;
            if (acceptKeyword("JOIN")) {
                jt = TableRef::Inner;
            } else if (acceptKeyword("INNER")) {
                expectKeyword("JOIN");
                jt = TableRef::Inner;
            } else if (cur().isKeyword("LEFT") || cur().isKeyword("RIGHT")) {
                jt = cur().isKeyword("LEFT") ? TableRef::Left : TableRef::Right;
                ++i_;
                acceptKeyword("OUTER");
                expectKeyword("JOIN");
            } else if (acceptKeyword("CROSS")) {
                if (cur().isKeyword("APPLY"))
                    fail(QStringLiteral("CROSS APPLY は使えません"));
                expectKeyword("JOIN");
                jt = TableRef::Cross;
            } else if (cur().isKeyword("FULL") || cur().isKeyword("NATURAL") || cur().isKeyword("OUTER")) {
                fail(QStringLiteral("この結合は使えません（INNER / LEFT / RIGHT / CROSS JOIN だけです）"));
            } else {
                // No join word follows, so the reference is complete; the comma, WHERE or closing
                // bracket is left to the caller.
                return left;
            }
            TableRef* j = ast_.make<TableRef>();
            j->kind = TableRef::Join;
            j->pos = pos;
            j->joinType = jt;
            j->left = left;
            j->right = tablePrimary();
            // CROSS JOIN has no condition. For the other joins ON is required.
            if (jt != TableRef::Cross) {
                expectKeyword("ON");
                j->on = expr();
            }
            left = j;
        }
    }

    TableRef* tablePrimary()
    {
        TableRef* t = ast_.make<TableRef>();
        t->pos = cur().pos;
        if (acceptOp("(")) {
            // The word after the bracket decides: SELECT opens a derived table, which may hold a
            // full UNION with ORDER BY, and anything else is a bracketed join.
            if (cur().isKeyword("SELECT")) {
                t->kind = TableRef::Derived;
                t->sub = selectStatement();
                expectOp(")");
                t->alias = optionalAlias(false);
                if (t->alias.isEmpty())
                    fail(QStringLiteral("FROM 句の副問い合わせには別名が必要です"));
            } else {
                t->kind = TableRef::Paren;
                t->left = tableRef();
                expectOp(")");
                if (atName() || cur().isKeyword("AS"))
                    fail(QStringLiteral("括弧で囲んだ結合には別名を付けられません"));
            }
            return t;
        }
        namedTable(*t);
        t->alias = optionalAlias(false);
        // WITH is reserved, so optionalAlias leaves it alone and the hint gets its own message
        // here.
        if (cur().isKeyword("WITH") && peek().isOp("("))
            fail(QStringLiteral("テーブルヒント WITH (...) は使えません"));
        return t;
    }

    // [database.][owner.]name [IN 'file']
    void namedTable(TableRef& t)
    {
        t.kind = TableRef::Named;
        const int pos = cur().pos;
        QStringList parts;
        parts << name("テーブル名");
        while (cur().isOp(".")) {
            ++i_;
            // Two dots in a row leave an empty owner: db..table gives the parts "db", "" and
            // "table". The second dot is not consumed here, since the loop condition needs it.
            if (cur().isOp(".")) { // db..table
                parts << QString();
                continue;
            }
            parts << name("テーブル名");
        }
        if (parts.size() > 3)
            failAt(pos, QStringLiteral("テーブル名の修飾が多すぎます"));
        // The part before the table name is the owner, never the database, so with two parts
        // "sales.t" is refused while "dbo.t" passes. A database can be given only with three
        // parts.
        if (parts.size() == 3 || parts.size() == 2) {
            const QString owner = parts.at(parts.size() - 2);
            if (!owner.isEmpty() && owner.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
                failAt(pos, QStringLiteral("所有者は dbo だけが使えます"));
        }
        if (parts.size() == 3)
            t.database = parts.at(0);
        t.name = parts.last();
        // IN is read as a file clause only when a text literal follows.
        if (cur().isKeyword("IN") && peek().kind == Token::String) {
            ++i_;
            t.hasFile = true;
            t.file = toks_[i_++].text;
            if (!t.database.isEmpty())
                failAt(pos, QStringLiteral("データベース名と IN '<ファイル>' は同時に使えません"));
        }
    }

    void insertStatement(Statement& st)
    {
        st.kind = Statement::Insert;
        ++i_;
        acceptKeyword("INTO");
        st.target = ast_.make<TableRef>();
        st.target->pos = cur().pos;
        namedTable(*st.target);
        if (acceptOp("(")) {
            do {
                // Positions are stored in step with the names, so entry n of both lists describes
                // the same column.
                st.insertColumnPos.push_back(cur().pos);
                st.insertColumns << name("列名");
            } while (acceptOp(","));
            expectOp(")");
        }
        // The source is either one or more VALUES rows or a select, so just one of rows and select
        // gets filled.
        if (acceptKeyword("VALUES")) {
            do {
                expectOp("(");
                std::vector<Expr*> row;
                do
                    row.push_back(expr());
                while (acceptOp(","));
                expectOp(")");
                // Each row is checked against the column list. Without a list the number of values
                // is not checked here.
                if (!st.insertColumns.isEmpty() && row.size() != static_cast<size_t>(st.insertColumns.size()))
                    fail(QStringLiteral("VALUES の値の数が列の数と合いません"));
                st.rows.push_back(std::move(row));
            } while (acceptOp(","));
        } else if (cur().isKeyword("SELECT")) {
            st.select = selectStatement();
        } else if (cur().isOp("(") && peek().isKeyword("SELECT")) {
            ++i_;
            st.select = selectStatement();
            expectOp(")");
        } else {
            fail(QStringLiteral("INSERT には VALUES (...) か SELECT が必要です"));
        }
    }

    void updateStatement(Statement& st)
    {
        st.kind = Statement::Update;
        ++i_;
        st.target = ast_.make<TableRef>();
        st.target->pos = cur().pos;
        namedTable(*st.target);
        if (!cur().isKeyword("SET"))
            st.target->alias = optionalAlias(false);
        expectKeyword("SET");
        do {
            SetItem s;
            s.pos = cur().pos;
            // The target is read as plain names, not with expr(), which would take "a = 1" as a
            // comparison and swallow the equals sign. A qualified t.a is stored as two parts.
            s.column << name("列名");
            while (acceptOp("."))
                s.column << name("列名");
            expectOp("=");
            s.value = expr();
            st.sets.push_back(s);
        } while (acceptOp(","));
        // An extra FROM list is kept apart from the target table.
        if (acceptKeyword("FROM"))
            st.from = fromList();
        if (acceptKeyword("WHERE"))
            st.where = expr();
    }

    void deleteStatement(Statement& st)
    {
        st.kind = Statement::Delete;
        ++i_;
        // Both the star and the first FROM are optional, so "DELETE * FROM t" and "DELETE t" give
        // the same tree.
        acceptOp("*");
        acceptKeyword("FROM");
        st.target = ast_.make<TableRef>();
        st.target->pos = cur().pos;
        namedTable(*st.target);
        if (!cur().isKeyword("FROM"))
            st.target->alias = optionalAlias(false);
        // This is a second FROM, after the target, and it lists further tables: DELETE FROM t FROM
        // t JOIN u ON ...
        if (acceptKeyword("FROM"))
            st.from = fromList();
        if (acceptKeyword("WHERE"))
            st.where = expr();
    }

    void truncateStatement(Statement& st)
    {
        st.kind = Statement::Truncate;
        ++i_;
        expectKeyword("TABLE");
        st.target = ast_.make<TableRef>();
        st.target->pos = cur().pos;
        namedTable(*st.target);
    }

    // ---- expressions -----------------------------------------------------

    Expr* node(Expr::Kind k, int pos)
    {
        // Nodes are handed around as raw pointers made through ast_, and the parser deletes none
        // of them.
        Expr* e = ast_.make<Expr>();
        e->kind = k;
        e->pos = pos;
        return e;
    }

    Expr* binary(const QString& op, Expr* l, Expr* r, int pos)
    {
        Expr* e = node(Expr::Binary, pos);
        e->text = op;
        e->args = {l, r};
        return e;
    }

    // Entry to the ladder, from loosest to tightest: OR, AND, NOT, comparison, addition,
    // multiplication, sign, COLLATE, single value. "a = 1 OR b = 2 AND c = 3" therefore becomes
    // OR(a = 1, AND(b = 2, c = 3)). allowStar is passed only down the left edge, so a star can
    // appear just as the first thing of a select item.
    Expr* expr(bool allowStar = false)
    {
        Expr* e = orExpr(allowStar);
        if (e->kind == Expr::Star && !allowStar)
            failAt(e->pos, QStringLiteral("* はここでは使えません"));
        return e;
    }

    Expr* orExpr(bool allowStar = false)
    {
        Expr* l = andExpr(allowStar);
        while (cur().isKeyword("OR")) {
            const int pos = cur().pos;
            ++i_;
            l = binary(QStringLiteral("OR"), l, andExpr(), pos);
        }
        return l;
    }

    Expr* andExpr(bool allowStar = false)
    {
        Expr* l = notExpr(allowStar);
        while (cur().isKeyword("AND")) {
            const int pos = cur().pos;
            ++i_;
            l = binary(QStringLiteral("AND"), l, notExpr(), pos);
        }
        return l;
    }

    // NOT sits above the comparisons, so "NOT a = 1" negates the whole comparison. It calls itself
    // to allow repeated NOT.
    Expr* notExpr(bool allowStar = false)
    {
        if (cur().isKeyword("NOT")) {
            Expr* e = node(Expr::Unary, cur().pos);
            ++i_;
            e->text = QStringLiteral("NOT");
            e->args = {notExpr()};
            return e;
        }
        return predicate(allowStar);
    }

    // Reads at most one comparison or test after its left operand. In "a = b = c" the second
    // equals sign stays unread, and the caller finds it where it expects something else.
    Expr* predicate(bool allowStar)
    {
        Expr* l = additive(allowStar);
        if (l->kind == Expr::Star)
            return l;
        // The reference stays valid while the cursor moves, because the token list does not change
        // after construction.
        const Token& t = cur();
        if (t.kind == Token::Op
            && (t.text == QLatin1String("=") || t.text == QLatin1String("<>") || t.text == QLatin1String("!=")
                || t.text == QLatin1String("<") || t.text == QLatin1String(">") || t.text == QLatin1String("<=")
                || t.text == QLatin1String(">="))) {
            // Both spellings of "not equal" become "<>", so the tree holds only one.
            const QString op = t.text == QLatin1String("!=") ? QStringLiteral("<>") : t.text;
            const int pos = t.pos;
            ++i_;
            if (cur().isKeyword("ALL") || cur().isKeyword("ANY") || cur().isKeyword("SOME"))
                fail(QStringLiteral("ALL / ANY / SOME は使えません（IN か EXISTS で書きます）"));
            return binary(op, l, additive(), pos);
        }
        if (t.isKeyword("IS")) {
            Expr* e = node(Expr::IsNull, t.pos);
            ++i_;
            e->negated = acceptKeyword("NOT");
            expectKeyword("NULL");
            e->args = {l};
            return e;
        }
        // Taken before NOT is skipped, so a negated test is reported at its NOT.
        const int pos = t.pos;
        bool negated = false;
        // NOT is consumed only if the word after it is one of these tests.
        if (t.isKeyword("NOT") && (peek().isKeyword("IN") || peek().isKeyword("LIKE") || peek().isKeyword("BETWEEN"))) {
            negated = true;
            ++i_;
        }
        // args[0] is the tested value and the list follows it: "x IN (1, 2)" gives x, 1, 2. With a
        // subquery args holds only x, and sub holds the select.
        if (acceptKeyword("IN")) {
            Expr* e = node(Expr::In, pos);
            e->negated = negated;
            e->args = {l};
            expectOp("(");
            if (cur().isKeyword("SELECT")) {
                e->sub = selectStatement();
            } else {
                do
                    e->args.push_back(expr());
                while (acceptOp(","));
            }
            expectOp(")");
            return e;
        }
        // The bounds are read with additive(), which stops at AND. In "a BETWEEN 1 AND 2 AND b =
        // 3" the first AND separates the bounds and the second is left for andExpr; a full expr()
        // would have taken both.
        if (acceptKeyword("BETWEEN")) {
            Expr* e = node(Expr::Between, pos);
            e->negated = negated;
            Expr* lo = additive();
            expectKeyword("AND");
            e->args = {l, lo, additive()};
            return e;
        }
        // The tested value and the pattern come first in args; a third entry exists only with
        // ESCAPE.
        if (acceptKeyword("LIKE")) {
            Expr* e = node(Expr::Like, pos);
            e->negated = negated;
            e->args = {l, additive()};
            if (acceptKeyword("ESCAPE"))
                e->args.push_back(additive());
            return e;
        }
        if (negated)
            fail(QStringLiteral("NOT の後に IN / LIKE / BETWEEN が必要です"));
        return l;
    }

    // Operators of one level group to the left, so "a - b - c" is (a - b) - c. "||" shares the
    // level of plus and minus.
    Expr* additive(bool allowStar = false)
    {
        Expr* l = multiplicative(allowStar);
        while (cur().kind == Token::Op && (cur().text == QLatin1String("+") || cur().text == QLatin1String("-")
                                           || cur().text == QLatin1String("||"))) {
            const QString op = cur().text;
            const int pos = cur().pos;
            ++i_;
            l = binary(op, l, multiplicative(), pos);
        }
        return l;
    }

    Expr* multiplicative(bool allowStar = false)
    {
        Expr* l = unary(allowStar);
        // A star item ends here, so no operator after it can take it as an operand.
        if (l->kind == Expr::Star)
            return l;
        while (cur().kind == Token::Op && (cur().text == QLatin1String("*") || cur().text == QLatin1String("/")
                                           || cur().text == QLatin1String("%"))) {
            const QString op = cur().text;
            const int pos = cur().pos;
            ++i_;
            l = binary(op, l, unary(), pos);
        }
        return l;
    }

    Expr* unary(bool allowStar = false)
    {
        // A sign binds tighter than multiplication but looser than COLLATE: "-a * b" is (-a) * b,
        // and "-a COLLATE x" puts the collation on a.
        if (cur().isOp("-") || cur().isOp("+")) {
            Expr* e = node(Expr::Unary, cur().pos);
            e->text = cur().text;
            ++i_;
            e->args = {unary()};
            return e;
        }
        Expr* e = primary(allowStar);
        // Repeated COLLATE nests, with the last one written outermost.
        while (cur().isKeyword("COLLATE")) {
            Expr* c = node(Expr::Collate, cur().pos);
            ++i_;
            c->text = name("照合順序名");
            c->args = {e};
            e = c;
        }
        return e;
    }

    // Call only when the current token is a text or a number. Numbers keep their written spelling
    // and are not converted, so a long one cannot overflow here. A point or an exponent makes it
    // Decimal, so 1e3 is Decimal and 1000 is Int.
    Expr* literal()
    {
        const Token& t = cur();
        Expr* e = node(Expr::Literal, t.pos);
        e->text = t.text;
        e->lit = t.kind == Token::String ? Expr::Text : t.isDecimal ? Expr::Decimal : Expr::Int;
        ++i_;
        return e;
    }

    Expr* param()
    {
        Expr* e = node(Expr::Param, cur().pos);
        // Indexes start at 0 and follow the order of the question marks in the text, since the
        // parser reads strictly from left to right. A parameter in TOP comes before those of
        // WHERE.
        e->paramIndex = params_++;
        ++i_;
        return e;
    }

    // Reads one value without operators. The order of the tests on bare words matters, because
    // several of them would otherwise pass as column names.
    Expr* primary(bool allowStar)
    {
        const Token& t = cur();
        const int pos = t.pos;
        switch (t.kind) {
        case Token::String:
        case Token::Number:
            return literal();
        case Token::Param:
            return param();
        case Token::End:
            fail(QStringLiteral("式が必要です"));
        case Token::Op:
            if (t.isOp("(")) {
                ++i_;
                if (cur().isKeyword("SELECT")) {
                    Expr* e = node(Expr::Subquery, pos);
                    e->sub = selectStatement();
                    expectOp(")");
                    return e;
                }
                // Parentheses stay in the tree as a node of their own, so code that looks for a
                // particular kind of operand has to step through them.
                Expr* e = node(Expr::Paren, pos);
                e->args = {expr()};
                expectOp(")");
                return e;
            }
            if (t.isOp("*") && allowStar) {
                ++i_;
                return node(Expr::Star, pos);
            }
            fail(QStringLiteral("式が必要です"));
        case Token::Name:
            // NULL, CASE and EXISTS are missing from kReserved, so they must be caught before
            // dottedName, which would read them as columns.
            if (t.isKeyword("NULL")) {
                ++i_;
                Expr* e = node(Expr::Literal, pos);
                e->lit = Expr::Null;
                return e;
            }
            if (t.isKeyword("CASE"))
                return caseExpr();
            if (t.isKeyword("EXISTS")) {
                ++i_;
                Expr* e = node(Expr::Exists, pos);
                expectOp("(");
                if (!cur().isKeyword("SELECT"))
                    fail(QStringLiteral("EXISTS の後に (SELECT ...) が必要です"));
                e->sub = selectStatement();
                expectOp(")");
                return e;
            }
            // The bracket is part of the test, so a column named Cast can still be used.
            if (t.isKeyword("CAST") && peek().isOp("("))
                return castExpr();
            if (t.isKeyword("CONVERT") && peek().isOp("("))
                return convertExpr();
            if (t.isKeyword("TRUE") || t.isKeyword("FALSE"))
                fail(QStringLiteral("TRUE / FALSE は使えません（1 / 0 と書きます）"));
            // Comes before the check for reserved words on purpose: LEFT and RIGHT are join words,
            // yet LEFT(name, 3) must be read as a function call.
            if (peek().isOp("("))
                return funcCall();
            if (isReserved(t))
                fail(QStringLiteral("式が必要です"));
            return dottedName(allowStar);
        case Token::QuotedName:
            return dottedName(allowStar);
        }
        fail(QStringLiteral("式が必要です"));
    }

    // Reads a column name with its qualifiers, or a qualified star. For "t.*" the node becomes a
    // Star whose parts hold only the qualifier t.
    Expr* dottedName(bool allowStar)
    {
        Expr* e = node(Expr::Column, cur().pos);
        e->parts << toks_[i_++].text;
        while (cur().isOp(".")) {
            ++i_;
            // An omitted part is kept as an empty string, so db..t.c still has four parts and each
            // keeps its place.
            if (cur().isOp(".")) {
                e->parts << QString();
                continue;
            }
            if (cur().isOp("*")) {
                if (!allowStar)
                    fail(QStringLiteral("* はここでは使えません"));
                ++i_;
                e->kind = Expr::Star;
                return e;
            }
            // After a dot a reserved word is accepted too, so t.Order works without brackets.
            if (cur().kind != Token::Name && cur().kind != Token::QuotedName)
                fail(QStringLiteral("名前が必要です"));
            e->parts << toks_[i_++].text;
        }
        if (e->parts.size() > 4)
            failAt(e->pos, QStringLiteral("名前の修飾が多すぎます"));
        return e;
    }

    Expr* funcCall()
    {
        Expr* e = node(Expr::Func, cur().pos);
        // Upper case gives later code one spelling to compare. Unknown function names are not
        // refused here.
        e->text = cur().text.toUpper();
        // Steps over the name and its opening bracket, which the caller has already seen.
        i_ += 2;
        if (cur().isOp("*")) {
            if (e->text != QLatin1String("COUNT"))
                fail(QStringLiteral("* は COUNT(*) でだけ使えます"));
            ++i_;
            e->star = true;
            expectOp(")");
        } else if (!acceptOp(")")) {
            // DISTINCT applies to the whole call, and ALL, being the default, is dropped.
            if (acceptKeyword("DISTINCT"))
                e->distinct = true;
            else
                acceptKeyword("ALL");
            do
                e->args.push_back(expr());
            while (acceptOp(","));
            expectOp(")");
        }
        // Must be handled before returning to the select list: OVER is not reserved and would be
        // taken as the alias of the item.
        if (cur().isKeyword("OVER"))
            window(e);
        return e;
    }

    // OVER ([PARTITION BY a, b] ORDER BY c [DESC], ...); a window frame or a
    // named window is outside the subset.
    void window(Expr* e)
    {
        ++i_;
        e->over = true;
        expectOp("(");
        // Both parts are optional, so "OVER ()" is accepted with empty lists.
        if (acceptKeyword("PARTITION")) {
            expectKeyword("BY");
            do
                e->partition.push_back(expr());
            while (acceptOp(","));
        }
        if (acceptKeyword("ORDER"))
            orderItems(e->windowOrder);
        // A frame such as ROWS after the sort keys is not consumed above and fails at this
        // bracket.
        expectOp(")");
    }

    // Type of CAST/CONVERT kept as text: name and optional (n[, m]).
    QString typeName()
    {
        if (cur().kind != Token::Name && cur().kind != Token::QuotedName)
            fail(QStringLiteral("型名が必要です"));
        QString t = toks_[i_++].text;
        // Further bare words are joined with one blank until a reserved word, a bracket or a
        // comma.
        while (cur().kind == Token::Name && !isReserved(cur()) && !peek().isOp("."))
            t += QLatin1Char(' ') + toks_[i_++].text; // double precision
        if (acceptOp("(")) {
            // The size is rebuilt without blanks, so "decimal(10, 2)" is stored as "decimal(10,2)"
            // however it was spaced.
            t += QLatin1Char('(');
            for (;;) {
                if (cur().kind != Token::Number && !cur().isKeyword("MAX"))
                    fail(QStringLiteral("型の大きさが必要です"));
                t += toks_[i_++].text;
                if (!acceptOp(","))
                    break;
                t += QLatin1Char(',');
            }
            expectOp(")");
            t += QLatin1Char(')');
        }
        return t;
    }

    Expr* castExpr()
    {
        Expr* e = node(Expr::Cast, cur().pos);
        i_ += 2;
        e->args = {expr()};
        expectKeyword("AS");
        e->text = typeName();
        expectOp(")");
        return e;
    }

    Expr* convertExpr()
    {
        // Builds the same node as castExpr, only from the opposite order: CONVERT(int, x) and
        // CAST(x AS int) both give the type in text and x in args.
        Expr* e = node(Expr::Cast, cur().pos);
        i_ += 2;
        e->text = typeName();
        expectOp(",");
        e->args = {expr()};
        if (cur().isOp(","))
            fail(QStringLiteral("CONVERT の書式番号は使えません"));
        expectOp(")");
        return e;
    }

    // Everything goes into one flat args list: the operand if any, then WHEN and THEN in pairs,
    // then ELSE. "CASE x WHEN 1 THEN 'a' ELSE 'b' END" gives x, 1, 'a', 'b'. The flags hasOperand
    // and hasElse are needed to tell where the pairs begin and end.
    Expr* caseExpr()
    {
        Expr* e = node(Expr::Case, cur().pos);
        ++i_;
        if (!cur().isKeyword("WHEN")) {
            e->hasOperand = true;
            e->args.push_back(expr());
        }
        if (!cur().isKeyword("WHEN"))
            fail(QStringLiteral("CASE に WHEN が必要です"));
        while (acceptKeyword("WHEN")) {
            e->args.push_back(expr());
            expectKeyword("THEN");
            e->args.push_back(expr());
        }
        if (acceptKeyword("ELSE")) {
            e->hasElse = true;
            e->args.push_back(expr());
        }
        expectKeyword("END");
        return e;
    }
};

} // namespace

// The parser and its tokens end with this call. The nodes in the result were made through ast, so
// keep it alive as long as the result is used.
Parsed parse(QStringView sql, Ast& ast)
{
    return Parser(sql, ast).run();
}

} // namespace platform::db::sql
