#include "calc/run/kan_create.h"

#include "app/name_kinds.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/value_text.h"

#include <QHash>

namespace maesyori {

using platform::Value;
using platform::db::Connection;

namespace {

using platform::fieldtext::text;
using platform::fieldtext::blank;
QString zeroFilled(const QString& s) { return text(kyotu::LSpaceToZero(s)); }
QString zeroFilledCode(const QString& s) { return text(kyotu::LSpaceToZeroCode(s)); }

// The names of one name table by one of its code columns: the copy's own
// first, then the master's; the first row of a code wins.
class Names {
public:
    Names(Connection& copy, Connection* master, const QString& table, const QString& column)
    {
        read(copy, table, column, own_);
        if (master)
            read(*master, table, column, master_);
    }
    QString of(const QString& code) const
    {
        const auto it = own_.constFind(code);
        const QString name = it != own_.constEnd() ? *it : master_.value(code);
        return func::SjisCutB(name, 24);
    }

private:
    static void read(Connection& db, const QString& table, const QString& column, QHash<QString, QString>& into)
    {
        if (!db.tableExists(table))
            return;
        auto rs = db.query(QStringLiteral("SELECT %1, 分類名称 FROM %2").arg(column, table));
        for (; !rs->eof(); rs->moveNext()) {
            const QString code = text(rs->value(0));
            if (!into.contains(code))
                into.insert(code, text(rs->value(1)));
        }
    }
    QHash<QString, QString> own_, master_;
};

} // namespace

void Kan_Create(Connection& copy, Connection* names)
{
    const Names works(copy, names, meisho::tableName(meisho::NameTable::Shumoku), QStringLiteral("分類1"));
    const Names portions(copy, names, meisho::tableName(meisho::NameTable::Bubun), QStringLiteral("分類3"));
    const Names sums(copy, names, meisho::tableName(meisho::NameTable::Shukei), QStringLiteral("分類3"));
    const QString three(3, QLatin1Char(' '));
    std::vector<std::vector<Value>> rows;
    const auto add = [&](const char* kind, const QString& work, const QString& p1, const QString& p2,
                         const QString& sum, const QString& name) {
        rows.push_back({QString::fromLatin1(kind), work, p1, p2, sum, name, static_cast<qint64>(rows.size()) + 1});
    };
    QString work, p1 = three, p2 = three;
    auto rs = copy.query(QStringLiteral("SELECT 種目ｺｰﾄﾞ, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, 集計ｺｰﾄﾞ FROM O_建物部分別A3 ORDER BY 連番, 枝番"));
    for (; !rs->eof(); rs->moveNext()) {
        const QString w = text(rs->value(0)), c1 = text(rs->value(1)), c2 = text(rs->value(2)), s = text(rs->value(3));
        if (!blank(w)) {
            work = zeroFilled(w);
            add("0", work, three, three, three, works.of(work));
        }
        if (!blank(c1)) {
            p1 = zeroFilledCode(c1);
            p2 = three;
            add("1", work, zeroFilled(c1), three, three, portions.of(p1));
        }
        if (!blank(c2)) {
            p2 = zeroFilledCode(c2);
            add("1", work, p1, p2, three, portions.of(p2));
        }
        if (!blank(s))
            add("1", work, p1, p2, s + QLatin1Char(' '), sums.of(QStringLiteral("0") + zeroFilled(s)));
    }
    rs.reset();
    copy.beginWriteTrans();
    try {
        copy.execute(QStringLiteral("DELETE FROM 部分鑑"));
        if (!rows.empty())
            copy.bulkInsert(QStringLiteral("部分鑑"),
                            {QStringLiteral("区分"), QStringLiteral("種目ｺｰﾄﾞ"), QStringLiteral("部分1ｺｰﾄﾞ"),
                             QStringLiteral("部分2ｺｰﾄﾞ"), QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("名称"),
                             QStringLiteral("キー")},
                            rows);
        copy.commitTrans();
    } catch (...) {
        copy.rollbackTrans();
        throw;
    }
}

} // namespace maesyori
