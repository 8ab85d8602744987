#include "app/name_caches.h"

#include "app/name_kinds.h"
#include "platform/error.h"

using platform::Value;
using platform::db::Connection;

namespace modMstBuf {

namespace {

QString text(const Value& v)
{
    return (v.isNull() || v.isEmpty()) ? QString() : v.toText();
}

QString groupKey(const QString& group, const QString& item)
{
    return group + QChar(0x1f) + item;
}

// The statement that reads a kind's table, its first columns the key (the
// grouped kinds: 分類2 and 分類3) and the last the name.
QString loadSql(const meisho::CacheKindInfo& k)
{
    if (!k.table)
        return QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ ORDER BY 単位ｺｰﾄﾞ");
    const QString table = meisho::tableName(*k.table);
    if (k.grouped)
        return QStringLiteral("SELECT 分類2, 分類3, 分類名称 FROM %1 ORDER BY 分類1, 分類2, 分類3").arg(table);
    switch (meisho::info(*k.table).codeColumn) {
    case meisho::CodeColumn::Bunrui1:
        return QStringLiteral("SELECT 分類1, 分類名称 FROM %1 ORDER BY 分類1").arg(table);
    case meisho::CodeColumn::Bunrui2:
        return QStringLiteral("SELECT 分類2, 分類名称 FROM %1 ORDER BY 分類1, 分類2").arg(table);
    case meisho::CodeColumn::Bunrui3: break;
    }
    return QStringLiteral("SELECT 分類3, 分類名称 FROM %1 ORDER BY 分類3").arg(table);
}

} // namespace

MstBuf::Cache* MstBuf::slot(int kind)
{
    return const_cast<Cache*>(static_cast<const MstBuf*>(this)->slot(kind));
}

const MstBuf::Cache* MstBuf::slot(int kind) const
{
    if (kind < 0 || kind >= kKinds || !meisho::cacheKind(kind))
        return nullptr;
    return &caches_[static_cast<size_t>(kind)];
}

void MstBuf::load(int kind, Connection& db)
{
    Cache* c = slot(kind);
    if (!c)
        return;
    const auto k = *meisho::cacheKind(kind);
    // 摘要名称 is never cached: its kinds look up nothing.
    if (k.table == meisho::NameTable::Tekiyo)
        return;
    ++c->holds;
    const int limit = k.table ? kMaxRows : kMaxUnits;
    Cache fresh;
    auto rs = db.query(loadSql(k));
    const platform::db::RowArray a = rs->eof() ? platform::db::RowArray{} : rs->getRows();
    if (a.rowCount > limit)
        throw platform::Error(platform::err::Overflow,
                              QStringLiteral("%1 件を超える名称は読み込めません。").arg(limit), QStringLiteral("modMstBuf"));
    fresh.entries.resize(static_cast<size_t>(a.rowCount));
    fresh.index.reserve(a.rowCount);
    const int nameCol = k.grouped ? 2 : 1;
    for (int r = 0; r < a.rowCount; ++r) {
        MstCodeName& e = fresh.entries[static_cast<size_t>(r)];
        e.code = text(a.at(nameCol - 1, r));
        e.name = text(a.at(nameCol, r));
    }
    // Inserted from the last entry back, so the first entry of a code wins.
    for (int r = a.rowCount - 1; r >= 0; --r) {
        const MstCodeName& e = fresh.entries[static_cast<size_t>(r)];
        fresh.index.insert(k.grouped ? groupKey(text(a.at(0, r)), e.code) : e.code, r);
    }
    c->entries = std::move(fresh.entries);
    c->index = std::move(fresh.index);
}

void MstBuf::clear(int kind)
{
    Cache* c = slot(kind);
    if (!c)
        return;
    if (c->holds > 0)
        --c->holds;
    if (c->holds == 0) {
        c->entries.clear();
        c->entries.shrink_to_fit();
        c->index.clear();
    }
}

const MstCodeName* MstBuf::findIn(int kind, const QString& key) const
{
    const Cache* c = slot(kind);
    if (!c)
        return nullptr;
    const auto it = c->index.constFind(key);
    return it == c->index.cend() ? nullptr : &c->entries[static_cast<size_t>(*it)];
}

const MstCodeName* MstBuf::find(int kind, const QString& code, const QString& item) const
{
    const auto k = meisho::cacheKind(kind);
    if (!k)
        return nullptr;
    const QString key = k->grouped ? groupKey(code, item) : code;
    if (const MstCodeName* e = findIn(kind, key))
        return e;
    return k->fallback ? findIn(k->fallback, key) : nullptr;
}

QString MstBuf::getName(int kind, const QString& code, const QString& item) const
{
    const MstCodeName* e = find(kind, code, item);
    return e ? e->name : QString();
}

QString MstBuf::getNameChk(int kind, const QString& code, const QString& item, int& found) const
{
    const MstCodeName* e = find(kind, code, item);
    found = e ? -1 : 0;
    return e ? e->name : QString();
}

int MstBuf::count(int kind) const
{
    const Cache* c = slot(kind);
    return c ? static_cast<int>(c->entries.size()) : 0;
}

int MstBuf::holds(int kind) const
{
    const Cache* c = slot(kind);
    return c ? c->holds : 0;
}

QString Get_TaniRendoKbn(Connection& unitMaster, const QString& unitCode)
{
    auto rs = unitMaster.query(QStringLiteral("SELECT 内訳数量連動区分 FROM 単位ﾏｽﾀｰ WHERE 単位ｺｰﾄﾞ = ?"),
                               {Value(unitCode)});
    return rs->eof() ? QString() : text(rs->value(0));
}

TaniRendoWhere Get_TaniRendoWhere(Connection& unitMaster, const QString& column)
{
    TaniRendoWhere w;
    auto rs = unitMaster.query(QStringLiteral("SELECT 単位ｺｰﾄﾞ FROM 単位ﾏｽﾀｰ WHERE 内訳数量連動区分 = ?"),
                               {Value(QStringLiteral("0"))});
    QStringList tests;
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = text(rs->value(0));
        w.codes << code;
        w.params.push_back(Value(code));
        tests << column + QStringLiteral(" = ?");
    }
    if (!tests.isEmpty())
        w.condition = QLatin1Char('(') + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return w;
}

QString ReadSpecName(Connection* project, Connection* nameMaster, const QString& group, const QString& item)
{
    for (Connection* db : {project, nameMaster}) {
        if (!db)
            continue;
        auto rs = db->query(QStringLiteral("SELECT 分類名称 FROM %1 WHERE 分類2 = ? AND 分類3 = ?")
                                .arg(meisho::tableName(meisho::NameTable::Tekiyo)),
                            {Value(group), Value(item)});
        if (!rs->eof())
            return text(rs->value(0));
    }
    return {};
}

} // namespace modMstBuf
