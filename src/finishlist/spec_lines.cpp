/*
 * Builds and runs the SQL for the rows that hold a line's further specification names and codes.
 * B2_Columns and B2_RowValues give column names and values in one shared order, which insertSql
 * and B2_BufWrite combine into the insert. B2_Set writes single pairs, and the two delete
 * functions extend one common condition to clear rows nobody refers to.
 */
#include "finishlist/spec_lines.h"

#include "app/schema/builder.h"
#include "platform/db/key_chunks.h"

#include <QStringList>
#include <algorithm>

using platform::Value;
using platform::db::Params;

namespace Edit_S1 {

namespace {

// Applied to names on both write paths, the insert and the update; codes are stored as given.
QString clean(const QString& s)
{
    QString t = s;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t;
}

const QString& insertSql(int target)
{
    // The statement is built once, at the first call. The print version is derived from it below
    // by exchanging the table name, so the two cannot differ in columns.
    static const QString sql[2] = {
        [] {
            const QStringList& cols = B2_Columns();
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(B2Table(0), cols.join(QStringLiteral(", ")), QStringList(cols.size(), QStringLiteral("?")).join(u','));
        }(),
        {}};
    if (target == 0)
        return sql[0];
    static const QString print = QString(sql[0]).replace(B2Table(0), B2Table(1));
    return print;
}

} // namespace

QString B2Table(int target)
{
    return target == 1 ? QStringLiteral("P_仕上ﾘｽﾄB2") : QStringLiteral("O_仕上ﾘｽﾄB2");
}

QString B2NameColumn(int n) { return schema::numbered(u"規格名称", n); }
QString B2CodeColumn(int n) { return schema::numbered(u"規格コード", n); }

void KikakuBuf::clear()
{
    part.clear();
    finish.clear();
    edaban = 0;
    names.fill(QString());
    codes.fill(QString());
}

bool KikakuBuf::noLines() const
{
    // Blanks count as empty. Indexes 0 and 1 of the arrays are not looked at, since the pairs
    // start at 2.
    for (int n = 2; n <= kSpecLines; ++n)
        if (!names[size_t(n)].trimmed().isEmpty() || !codes[size_t(n)].trimmed().isEmpty())
            return false;
    return true;
}

void B2_Set(platform::db::Connection& c, const QString& part, const QString& finish, int edaban, const QString& name,
            const QString& code, int n, int target)
{
    // The number becomes part of a column name in the SQL text, so it has to stay within the
    // columns the table has.
    if (n < 2 || n > kSpecLines)
        return;
    // The fresh buffer has pairs 3 to 50 empty, so writing pair 2 wipes the others. A caller
    // writing several pairs must therefore begin with 2. The delete (2) runs before the insert (1)
    // because both use the same key.
    if (n == 2) {
        KikakuBuf buf;
        buf.part = part;
        buf.finish = finish;
        buf.edaban = edaban;
        buf.names[2] = name;
        buf.codes[2] = code;
        B2_BufWrite(c, buf, 2, target);
        B2_BufWrite(c, buf, 1, target);
        return;
    }
    c.execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE 部位コード = ? AND 仕上コード = ? AND 枝番 = ?")
                  .arg(B2Table(target), B2NameColumn(n), B2CodeColumn(n)),
              {Value(clean(name)), Value(code), Value(part), Value(finish), Value(edaban)});
}

const QStringList& B2_Columns()
{
    static const QStringList cols = [] {
        QStringList c{QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("枝番")};
        for (int n = 2; n <= kSpecLines; ++n)
            c << B2NameColumn(n) << B2CodeColumn(n);
        return c;
    }();
    return cols;
}

std::vector<Value> B2_RowValues(const KikakuBuf& buf)
{
    // Must keep the order of B2_Columns(): the three key values, then name and code in turn, 3 +
    // 49 * 2 = 101 values.
    Params p{Value(buf.part), Value(buf.finish), Value(buf.edaban)};
    for (int n = 2; n <= kSpecLines; ++n) {
        p.push_back(Value(clean(buf.names[size_t(n)])));
        p.push_back(Value(buf.codes[size_t(n)]));
    }
    return p;
}

void B2_BufWrite(platform::db::Connection& c, KikakuBuf& buf, int op, int target)
{
    switch (op) {
    case 0: buf.clear(); break;
    case 1:
        c.execute(insertSql(target), B2_RowValues(buf));
        break;
    case 2:
        c.execute(QStringLiteral("DELETE FROM %1 WHERE 部位コード = ? AND 仕上コード = ? AND 枝番 = ?").arg(B2Table(target)),
                  {Value(buf.part), Value(buf.finish), Value(buf.edaban)});
        break;
    default: break;
    }
}

namespace {
// The text ends inside its WHERE clause so that callers can append further AND conditions. A row
// goes when none of the three tables has its part, finish and branch number together.
const QString kUnusedB2 = QStringLiteral(
    "DELETE FROM O_仕上ﾘｽﾄB2 WHERE NOT EXISTS (SELECT 1 FROM O_仕上ﾘｽﾄB1 b"
    " WHERE b.仕上表部位ｺｰﾄﾞ = O_仕上ﾘｽﾄB2.部位コード AND b.仕上表仕上ｺｰﾄﾞ = O_仕上ﾘｽﾄB2.仕上コード"
    " AND b.枝番 = O_仕上ﾘｽﾄB2.枝番)"
    " AND NOT EXISTS (SELECT 1 FROM O_仕上拾Ｄ９ d WHERE d.仕上部位ｺｰﾄﾞ = O_仕上ﾘｽﾄB2.部位コード"
    " AND d.仕上仕上ｺｰﾄﾞ = O_仕上ﾘｽﾄB2.仕上コード AND d.キー３ = O_仕上ﾘｽﾄB2.枝番)"
    // The type take-off's lines show the same rows.
    " AND NOT EXISTS (SELECT 1 FROM O_仕上拾D9TYPE t WHERE t.仕上部位ｺｰﾄﾞ = O_仕上ﾘｽﾄB2.部位コード"
    " AND t.仕上仕上ｺｰﾄﾞ = O_仕上ﾘｽﾄB2.仕上コード AND t.キー３ = O_仕上ﾘｽﾄB2.枝番)");
} // namespace

long long B2_UnusedDeleteOf(platform::db::Connection& c, const std::vector<std::pair<QString, QString>>& keys)
{
    long long n = 0;
    // The keys are worked off in chunks, one delete per chunk, and the counts are added up. The
    // brackets keep the whole key condition under the AND, even if it contains an OR.
    for (const auto& k : platform::db::keyChunks(keys, QStringLiteral("部位コード"), QStringLiteral("仕上コード")))
        n += c.execute(kUnusedB2 + QStringLiteral(" AND (") + k.condition + QLatin1Char(')'), k.params);
    return n;
}

long long B2_UnusedDelete(platform::db::Connection& c, const QString& listBuiCode)
{
    QString sql = kUnusedB2;
    Params p;
    if (listBuiCode != QStringLiteral("ALL")) {
        sql += QStringLiteral(" AND 部位コード = ?");
        p.push_back(Value(listBuiCode));
    }
    return c.execute(sql, p);
}

} // namespace Edit_S1
