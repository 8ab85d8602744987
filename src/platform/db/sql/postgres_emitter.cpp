// The PostgreSQL dialect: $n parameters; text compared and keyed through
// rtrim() (the ICU collations do not ignore trailing blanks); LIKE over the
// fold function tev_fold with COLLATE "C" (PostgreSQL refuses LIKE under a
// nondeterministic collation); replace/strpos/substr operands COLLATE "C".
#include "platform/db/sql/emitter.h"

namespace platform::db::sql {

namespace {

Out trimmed(Out o)
{
    if (o.trimmed)
        return o;
    o.trimmed = true;
    if (o.textLiteral) { // trimmed here rather than by the server
        qsizetype n = o.literal.size();
        while (n > 0 && o.literal.at(n - 1) == QLatin1Char(' '))
            --n;
        if (n < o.literal.size()) {
            o.literal.truncate(n);
            o.sql = Emitter::quoteText(o.literal);
        }
        return o;
    }
    o.sql = QLatin1String("rtrim(") + o.sql + QLatin1Char(')');
    o.op.clear();
    o.column = false;
    return o;
}

class PostgresEmitter final : public Emitter {
public:
    using Emitter::Emitter;

protected:
    bool postgres() const override { return true; }

    QString param(int index) override { return QLatin1Char('$') + QString::number(index + 1); }

    void textOperands(std::vector<Out*>& ops) override
    {
        // A bare parameter compared with a text that is not itself a
        // parameter or literal (so the server types it as text) is bound
        // trimmed: the server would otherwise trim it again for every row a
        // plan tests, which for a list of many values in a reused plan costs
        // more than the rest of the statement.
        bool typed = false;
        for (const Out* o : ops)
            typed = typed || (o->type == VT::Text && !o->untyped && !o->textLiteral && (o->colColl || o->collated));
        bool collation = false;
        for (Out* o : ops) {
            if (clientTrim && typed && o->param >= 0 && !o->trimmed) {
                o->trimmed = true;
                clientTrimmed_.push_back(o->param);
            } else if (o->type == VT::Text || o->untyped) {
                *o = trimmed(*o);
            }
            collation = collation || o->colColl || o->collated;
        }
        // No column gives the comparison its collation: the default one is written out.
        if (!collation)
            *ops[0] = withCollate(*ops[0], "tev_ci");
    }

    Out textKey(Out key) override { return trimmed(key); }

    Out distinctItem(Out item) override { return item.type == VT::Text ? trimmed(item) : item; }

    Out like(const Expr* e, Scope& s) override
    {
        const Expr* value = nullptr;
        const Expr* pattern = nullptr;
        const int k = std::max({0, collationOf(e->args[0], &value), collationOf(e->args[1], &pattern)});
        const Out v = expr(value, s);
        const Out p = expr(pattern, s);
        const QString fold = QStringLiteral(", %1) COLLATE \"C\"").arg(k);
        Out o;
        o.op = QStringLiteral("LIKE");
        o.aggregate = v.aggregate || p.aggregate;
        // The value loses its trailing blanks before the fold, as the SQLite like() does.
        o.sql = QLatin1String("tev_fold(rtrim(") + v.sql + QLatin1Char(')') + fold
            + (e->negated ? QLatin1String(" NOT LIKE ") : QLatin1String(" LIKE ")) + QLatin1String("tev_fold(")
            + p.sql + fold;
        if (e->args.size() > 2) {
            const Expr* esc = e->args[2];
            const Out x = expr(esc, s);
            const bool plain = esc->kind == Expr::Literal && esc->lit == Expr::Text && esc->text.size() == 1
                && esc->text.at(0).unicode() < 0x80 && !esc->text.at(0).isLetterOrNumber();
            o.sql += QLatin1String(" ESCAPE ")
                + (plain ? x.sql : QLatin1String("tev_fold(") + x.sql + QStringLiteral(", %1)").arg(k));
        }
        return o;
    }

    static QString binary(const Out& o) { return parens(o) + QLatin1String(" COLLATE \"C\""); }

    // A text result made under "C" gets the default collation back, so that
    // comparing it follows the same rules as on SQLite.
    static Out defaultCollation(Out o)
    {
        o.sql += QLatin1String(" COLLATE tev_ci");
        o.type = VT::Text;
        o.collated = o.colColl = true;
        return o;
    }

    bool function(const Expr* e, std::vector<Out>& a, Out& o) override
    {
        const QString& n = e->text;
        if (n == QLatin1String("LEN")) {
            arity(e, a, 1, 1);
            o = call(QStringLiteral("length"), {trimmed(a[0]).sql}, VT::Int);
        } else if (n == QLatin1String("DATALENGTH")) {
            arity(e, a, 1, 1);
            o = call(QStringLiteral("octet_length"),
                     {QLatin1String("convert_to(") + a[0].sql + QLatin1String(", 'SJIS')")}, VT::Int);
        } else if (n == QLatin1String("SJISCUT")) {
            arity(e, a, 2, 2);
            o = call(QStringLiteral("public.tev_sjisfit"), {a[0].sql, a[1].sql}, VT::Text);
            o.colColl = a[0].colColl;
        } else if (n == QLatin1String("LEFT") || n == QLatin1String("RIGHT")) {
            arity(e, a, 2, 2);
            o = call(n.toLower(), {a[0].sql, a[1].sql}, VT::Text);
            o.colColl = a[0].colColl;
        } else if (n == QLatin1String("SUBSTRING")) {
            arity(e, a, 3, 3);
            o = defaultCollation(call(QStringLiteral("substr"), {binary(a[0]), a[1].sql, a[2].sql}, VT::Text));
        } else if (n == QLatin1String("CHARINDEX")) {
            arity(e, a, 2, 3);
            if (a.size() == 2) {
                o = call(QStringLiteral("strpos"), {binary(a[1]), a[0].sql}, VT::Int);
            } else {
                const QString start = QLatin1String("greatest(") + a[2].sql + QLatin1String(", 1)");
                const QString found = QLatin1String("strpos(substr(") + binary(a[1]) + QLatin1String(", ") + start
                    + QLatin1String("), ") + a[0].sql + QLatin1Char(')');
                o = positionFrom(found, start);
            }
        } else if (n == QLatin1String("REPLACE")) {
            arity(e, a, 3, 3);
            o = defaultCollation(call(QStringLiteral("replace"), {binary(a[0]), a[1].sql, a[2].sql}, VT::Text));
        } else if (n == QLatin1String("ROUND")) {
            // round(double precision, int) does not exist; numeric rounds half away from zero.
            arity(e, a, 2, 2);
            o = call(QStringLiteral("round"), {QLatin1String("CAST(") + a[0].sql + QLatin1String(" AS numeric)"),
                                                a[1].sql},
                     a[0].type == VT::Money ? VT::Money : VT::Decimal);
        } else if (n == QLatin1String("GETDATE")) {
            arity(e, a, 0, 0);
            o.sql = QStringLiteral("CAST(statement_timestamp() AS timestamp(3))");
            o.type = VT::Date;
        } else if (n == QLatin1String("CONCAT")) {
            arity(e, a, 2, 64);
            o = call(QStringLiteral("concat"), a, VT::Text);
        } else {
            return false;
        }
        return true;
    }

    Out sum(Out arg, bool distinct) override
    {
        // numeric(19,4) sums exactly.
        return call(QStringLiteral("sum"), {distinct ? QLatin1String("DISTINCT ") + arg.sql : arg.sql}, VT::Money);
    }

    QString castType(SqlType t, int a, int b) override
    {
        switch (t) {
        case SqlType::Int: return QStringLiteral("integer");
        case SqlType::Bit:
        case SqlType::TinyInt:
        case SqlType::SmallInt: return QStringLiteral("smallint");
        case SqlType::BigInt: return QStringLiteral("bigint");
        case SqlType::Real: return QStringLiteral("real");
        case SqlType::Float: return QStringLiteral("double precision");
        case SqlType::Money:
        case SqlType::SmallMoney: return QStringLiteral("numeric(19,4)");
        case SqlType::Decimal:
            return a > 0 ? QStringLiteral("numeric(%1,%2)").arg(a).arg(b) : QStringLiteral("numeric");
        case SqlType::DateTime: return QStringLiteral("timestamp(3)");
        case SqlType::SmallDateTime: return QStringLiteral("timestamp(0)");
        default: return QStringLiteral("text");
        }
    }

    QString truncate(const QString& table) override { return QLatin1String("TRUNCATE TABLE ") + table; }
};

} // namespace

std::unique_ptr<Emitter> makePostgresEmitter(QStringView source, TranslatorCatalog& catalog)
{
    return std::make_unique<PostgresEmitter>(source, catalog);
}

} // namespace platform::db::sql
