// The SQLite dialect: numbered parameters, the layer's registered functions
// (tev_len, tev_right, tev_sjislen, tev_money_sum, tev_like_*), and the
// collation tev_ci written out where no column gives it.
#include "platform/db/sql/emitter.h"

namespace platform::db::sql {

namespace {

class SqliteEmitter final : public Emitter {
public:
    using Emitter::Emitter;

protected:
    bool postgres() const override { return false; }

    // Numbered so that a parameter written twice (or moved, as TOP to LIMIT)
    // keeps its place in the caller's list.
    QString param(int index) override { return QLatin1Char('?') + QString::number(index + 1); }

    // Text compares under the column's collation (tev_ci); where no operand is
    // a column, the comparison would be binary, so tev_ci is written out.
    void textOperands(std::vector<Out*>& ops) override
    {
        for (const Out* o : ops)
            if (o->colColl || o->collated)
                return;
        *ops[0] = withCollate(*ops[0], "tev_ci");
    }

    Out textKey(Out key) override
    {
        return key.colColl || key.collated ? key : withCollate(key, "tev_ci");
    }

    Out distinctItem(Out item) override { return item; }

    Out like(const Expr* e, Scope& s) override
    {
        const Expr* value = nullptr;
        const Expr* pattern = nullptr;
        const int k = std::max(collationOf(e->args[0], &value), collationOf(e->args[1], &pattern));
        Out v = expr(k > 0 ? value : e->args[0], s);
        Out p = expr(k > 0 ? pattern : e->args[1], s);
        Out esc;
        if (e->args.size() > 2)
            esc = expr(e->args[2], s);
        Out o;
        o.op = QStringLiteral("LIKE");
        o.aggregate = v.aggregate || p.aggregate;
        if (k <= 0) {
            // LIKE calls the layer's like(), which follows the default collation.
            o.sql = v.sql + (e->negated ? QLatin1String(" NOT LIKE ") : QLatin1String(" LIKE ")) + p.sql;
            if (e->args.size() > 2)
                o.sql += QLatin1String(" ESCAPE ") + esc.sql;
            return o;
        }
        o.sql = e->negated ? QStringLiteral("NOT ") : QString();
        o.sql += k == 1 ? QLatin1String("tev_like_cs(") : QLatin1String("tev_like_exact(");
        o.sql += v.sql + QLatin1String(", ") + p.sql;
        if (e->args.size() > 2)
            o.sql += QLatin1String(", ") + esc.sql;
        o.sql += QLatin1Char(')');
        if (!e->negated)
            o.op.clear();
        return o;
    }

    bool function(const Expr* e, std::vector<Out>& a, Out& o) override
    {
        const QString& n = e->text;
        if (n == QLatin1String("LEN")) {
            arity(e, a, 1, 1);
            o = call(QStringLiteral("tev_len"), {a[0].sql}, VT::Int);
        } else if (n == QLatin1String("DATALENGTH")) {
            arity(e, a, 1, 1);
            o = call(QStringLiteral("tev_sjislen"), {a[0].sql}, VT::Int);
        } else if (n == QLatin1String("SJISCUT")) {
            arity(e, a, 2, 2);
            o = call(QStringLiteral("tev_sjisfit"), {a[0].sql, a[1].sql}, VT::Text);
        } else if (n == QLatin1String("LEFT")) {
            arity(e, a, 2, 2);
            o = call(QStringLiteral("substr"), {a[0].sql, QStringLiteral("1"), a[1].sql}, VT::Text);
        } else if (n == QLatin1String("RIGHT")) {
            arity(e, a, 2, 2);
            o = call(QStringLiteral("tev_right"), {a[0].sql, a[1].sql}, VT::Text);
        } else if (n == QLatin1String("SUBSTRING")) {
            arity(e, a, 3, 3);
            o = call(QStringLiteral("substr"), {a[0].sql, a[1].sql, a[2].sql}, VT::Text);
        } else if (n == QLatin1String("CHARINDEX")) {
            arity(e, a, 2, 3);
            if (a.size() == 2) {
                o = call(QStringLiteral("instr"), {a[1].sql, a[0].sql}, VT::Int);
            } else {
                // Search from a start position: instr of the rest, moved back to
                // a position in the whole text, 0 when not found.
                const QString start = QLatin1String("max(") + a[2].sql + QLatin1String(", 1)");
                const QString found = QLatin1String("instr(substr(") + a[1].sql + QLatin1String(", ") + start
                    + QLatin1String("), ") + a[0].sql + QLatin1Char(')');
                o = positionFrom(found, start);
            }
        } else if (n == QLatin1String("REPLACE")) {
            arity(e, a, 3, 3);
            o = call(QStringLiteral("replace"), {a[0].sql, a[1].sql, a[2].sql}, VT::Text);
        } else if (n == QLatin1String("ROUND")) {
            arity(e, a, 2, 2);
            o = call(QStringLiteral("round"), {a[0].sql, a[1].sql}, a[0].type == VT::Int ? VT::Float : a[0].type);
        } else if (n == QLatin1String("GETDATE")) {
            arity(e, a, 0, 0);
            o = call(QStringLiteral("tev_getdate"), {}, VT::Date);
        } else if (n == QLatin1String("CONCAT")) {
            arity(e, a, 2, 64);
            o = call(QStringLiteral("tev_concat"), a, VT::Text);
        } else {
            return false;
        }
        return true;
    }

    Out sum(Out arg, bool distinct) override
    {
        // Exact: each value as ten-thousandths, summed as integers.
        return call(QStringLiteral("tev_money_sum"), {distinct ? QLatin1String("DISTINCT ") + arg.sql : arg.sql},
                    VT::Money);
    }

    QString castType(SqlType t, int, int) override
    {
        switch (vtOf(t)) {
        case VT::Int: return QStringLiteral("INTEGER");
        case VT::Float:
        case VT::Money: return QStringLiteral("REAL");
        case VT::Decimal: return QStringLiteral("NUMERIC");
        default: return QStringLiteral("TEXT");
        }
    }

    QString truncate(const QString& table) override { return QLatin1String("DELETE FROM ") + table; }
};

} // namespace

std::unique_ptr<Emitter> makeSqliteEmitter(QStringView source, TranslatorCatalog& catalog)
{
    return std::make_unique<SqliteEmitter>(source, catalog);
}

} // namespace platform::db::sql
