#include "app/finish_code_mend.h"

#include "common/name_text.h"

#include <map>
#include <optional>
#include <set>

namespace app {

namespace {

using platform::Value;
using platform::db::Connection;

// The columns holding finish codes.
struct CodeColumn {
    const char16_t* table;
    const char16_t* code;
};

constexpr CodeColumn kColumns[] = {
    {u"O_仕上ﾘｽﾄB1", u"仕上表仕上ｺｰﾄﾞ"},
    {u"O_仕上ﾘｽﾄB1", u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ"},
    {u"O_仕上拾Ｄ９", u"仕上仕上ｺｰﾄﾞ"},
    {u"O_仕上拾Ｄ９", u"仕上ﾘｽﾄｺｰﾄﾞ仕上"},
};

QString q(const char16_t* s) { return QString::fromUtf16(s); }

// The stored form of a short digit code, or nothing for any other code.
std::optional<QString> widened(const QString& code)
{
    const QString t = code.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const QChar ch : t)
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    const QString wide = kyotu::SiageCd_Fmt(platform::Value(t));
    if (wide == code)
        return std::nullopt;
    return wide;
}

// The short codes to widen: code as stored → its stored form. A form that
// any of the columns already holds, or that two short codes share, is left
// out, so that the rewrite joins no two codes: every pair of codes that
// were equal stays equal and no others become so.
std::map<QString, QString> plan(Connection& c)
{
    std::set<QString> stored;
    std::map<QString, std::set<QString>> shortOnes; // stored form → short codes
    for (const CodeColumn& col : kColumns) {
        const QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL").arg(q(col.code), q(col.table));
        for (auto rs = c.query(sql); !rs->eof(); rs->moveNext()) {
            const QString code = rs->value(0).toDisplayText();
            if (const auto wide = widened(code))
                shortOnes[*wide].insert(code);
            else
                stored.insert(code);
        }
    }
    std::map<QString, QString> out;
    for (const auto& [wide, codes] : shortOnes)
        if (codes.size() == 1 && !stored.count(wide))
            out[*codes.begin()] = wide;
    return out;
}

} // namespace

namespace {

// Every failure throws here, whatever the caller collects.
struct Raising {
    Connection& c;
    const bool collected = c.collectErrors();
    explicit Raising(Connection& con) : c(con) { c.setCollectErrors(false); }
    ~Raising() { c.setCollectErrors(collected); }
};

// `work` in one write transaction: committed when it returns, rolled back
// and thrown on when it throws.
template <class F>
auto inTransaction(Connection& c, F&& work)
{
    c.beginWriteTrans();
    try {
        auto r = work();
        c.commitTrans();
        return r;
    } catch (...) {
        c.rollbackTrans();
        throw;
    }
}

// Widens the planned codes; planned here, so call it under the write lock.
int widen(Connection& c)
{
    const auto codes = plan(c);
    for (const CodeColumn& col : kColumns) {
        const QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(q(col.table), q(col.code));
        for (const auto& [code, wide] : codes)
            c.execute(sql, {platform::Value(wide), platform::Value(code)});
    }
    return int(codes.size());
}

// The take-off line tables of both kinds and their backups.
constexpr const char16_t* kLineTables[] = {u"O_仕上拾Ｄ９", u"O_仕上拾D9TYPE", u"O_仕上拾Ｄ９Backup", u"O_仕上拾Ｄ９BK"};
// The halves of the material and specification codes.
constexpr const char16_t* kHalves[] = {u"仕上名称ｺｰﾄﾞ科目", u"仕上名称ｺｰﾄﾞ材料", u"規格名称ｺｰﾄﾞ分類", u"規格名称ｺｰﾄﾞ規格"};

} // namespace

long long BlankZeroCodeHalves(Connection& c)
{
    long long n = 0;
    for (const char16_t* t : kLineTables) {
        if (!c.tableExists(q(t)))
            continue;
        for (const char16_t* col : kHalves)
            n += c.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(q(t), q(col)),
                           {platform::Value(QStringLiteral("   ")), platform::Value(QStringLiteral("000"))});
    }
    return n;
}

int WidenShortFinishCodes(Connection& c)
{
    Raising raising(c);
    if (plan(c).empty())
        return 0; // nothing short: no write lock taken
    return inTransaction(c, [&] { return widen(c); });
}

StoredLinesMend MendStoredLines(Connection& c)
{
    Raising raising(c);
    return inTransaction(c, [&] {
        StoredLinesMend m;
        m.codesWidened = widen(c);
        m.halvesBlanked = BlankZeroCodeHalves(c);
        c.execute(QStringLiteral("UPDATE バージョン SET DBVer = ? WHERE DBVer IS NULL OR DBVer < ?"),
                  {platform::Value(kStoredLinesMended), platform::Value(kStoredLinesMended)});
        return m;
    });
}

std::optional<StoredLinesMend> MendStoredLinesOnce(Connection& c)
{
    Raising raising(c);
    const platform::Value done = c.scalar(QStringLiteral("SELECT MAX(DBVer) FROM バージョン"));
    if (!done.isNull() && done.toInt() >= kStoredLinesMended)
        return std::nullopt;
    return MendStoredLines(c);
}

} // namespace app
