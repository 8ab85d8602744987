#include "types/type_finish.h"

#include "common/code_text.h"
#include "finishlist/library_paste.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "takeoff/screen/lines.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace types {

using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace {

const QString kLines = QStringLiteral("O_仕上拾D9TYPE");

QString text(const Value& v)
{
    return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText();
}

bool blank(const QString& s) { return s.trimmed().isEmpty(); }

long long keyOf(const QString& s)
{
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    return ok && d == std::floor(d) ? static_cast<long long>(d) : 0;
}

bool numeric(const QString& s)
{
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}

// The blanks an empty text of a line column is written as.
int fillWidth(const QString& column, bool newItem)
{
    static const QHash<QString, int> widths{
        {QStringLiteral("仕上部位ｺｰﾄﾞ"), 3},     {QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), 3}, {QStringLiteral("場所名称ｺｰﾄﾞ"), 3},
        {QStringLiteral("仕上名称ｺｰﾄﾞ科目"), 3}, {QStringLiteral("仕上名称ｺｰﾄﾞ材料"), 3}, {QStringLiteral("振替科目"), 3},
        {QStringLiteral("規格名称ｺｰﾄﾞ分類"), 3}, {QStringLiteral("規格名称ｺｰﾄﾞ規格"), 3}, {QStringLiteral("集計先部位ｺｰﾄﾞ"), 3},
        {QStringLiteral("ﾏｲﾅｽ部位"), 3},         {QStringLiteral("仕上仕上ｺｰﾄﾞ"), 10},   {QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), 10},
        {QStringLiteral("ﾏｲﾅｽ仕上"), 10},        {QStringLiteral("場所名称"), 24},       {QStringLiteral("仕上名称"), 64},
        {QStringLiteral("規格名称"), 64},        {QStringLiteral("資料有無"), 1},        {QStringLiteral("単位"), 1},
        {QStringLiteral("集計ｺｰﾄﾞ"), 2},         {QStringLiteral("変換係数"), 3},        {QStringLiteral("メモ"), 3},
        {QStringLiteral("自動演算"), 1},         {QStringLiteral("行計"), 20},           {QStringLiteral("計"), 20},
        {QStringLiteral("ﾏｲﾅｽ仕上計"), 20},      {QStringLiteral("増減式"), 54}};
    if (newItem) {
        if (column == u"変換係数")
            return 6;
        static const QStringList emptyCols{QStringLiteral("メモ"), QStringLiteral("自動演算"), QStringLiteral("行計"),
                                           QStringLiteral("計"), QStringLiteral("増減式"), QStringLiteral("ﾏｲﾅｽ仕上計")};
        if (emptyCols.contains(column))
            return 0;
    }
    return widths.value(column, -1);
}

bool integerColumn(const QString& c)
{
    static const QStringList ints{QStringLiteral("連番Ｄ１"), QStringLiteral("連番Ｄ９"), QStringLiteral("枝番"),
                                  QStringLiteral("罫線指示"), QStringLiteral("合成ﾌﾗｸﾞ"), QStringLiteral("結合ﾌﾗｸﾞ"),
                                  QStringLiteral("キー１"),   QStringLiteral("キー２"),   QStringLiteral("キー３")};
    return ints.contains(c);
}

Value get(const TypeFinishLine& l, const QString& c)
{
    const auto it = l.find(c);
    return it == l.end() ? Value::null() : it->second;
}

// One line in the order of the take-off screen's line columns: `区分` "D9",
// `連番Ｄ１` and `キー１` the room, `連番Ｄ９` 0, texts with their blank
// fill, numbers Null as 0; `SEQNO`/`SEQNOSub` only when `withSeq`.
Params lineParams(const TypeFinishLine& l, long long room, bool withSeq, bool newItem)
{
    Params p;
    for (const QString& c : takeoff::screen::lineColumns()) {
        if (c == u"区分") {
            p.push_back(Value(QStringLiteral("D9")));
        } else if (c == u"連番Ｄ１" || c == u"キー１") {
            p.push_back(Value(room));
        } else if (c == u"連番Ｄ９") {
            p.push_back(Value(0));
        } else if (c == u"ＳＥＱＮＯ" || c == u"ＳＥＱＮＯＳｕｂ") {
            const Value v = get(l, c);
            p.push_back(withSeq && !v.isEmpty() ? v : Value::null());
        } else if (integerColumn(c)) {
            const Value v = get(l, c);
            p.push_back(v.isNull() || v.isEmpty() ? Value(0) : Value(static_cast<long long>(v.toDouble())));
        } else {
            const QString t = text(get(l, c));
            const int w = fillWidth(c, newItem);
            p.push_back(Value(t.isEmpty() && w > 0 ? QString(w, QLatin1Char(' ')) : t));
        }
    }
    return p;
}

TypeFinishLine rowMap(const platform::db::Recordset& rs)
{
    TypeFinishLine m;
    for (int i = 0; i < rs.fieldCount(); ++i)
        m.emplace(rs.field(i).name, rs.value(i));
    return m;
}

std::vector<TypeFinishLine> roomLines(Connection& c, long long room)
{
    std::vector<TypeFinishLine> out;
    auto rs = c.query(QStringLiteral("SELECT * FROM O_仕上拾D9TYPE WHERE キー１ = ? ORDER BY キー２, キー３"), {Value(room)});
    for (; !rs->eof(); rs->moveNext())
        out.push_back(rowMap(*rs));
    return out;
}

long long k2(const TypeFinishLine& l)
{
    const Value v = get(l, QStringLiteral("キー２"));
    return v.isNull() || v.isEmpty() ? 0 : static_cast<long long>(v.toDouble());
}

void writeLines(Connection& c, const std::vector<Params>& recs)
{
    if (!recs.empty())
        c.bulkInsert(kLines, takeoff::screen::lineColumns(), recs);
}

// The finish list's data of a line taken into `l` (rebuild and new items).
void takeListLine(TypeFinishLine& l, const finishlist::FinishLine& f)
{
    auto set = [&](const char* c, const QString& v) { l[QString::fromUtf8(c)] = Value(v); };
    set("仕上ﾘｽﾄｺｰﾄﾞ部位", f.listPart);
    set("仕上ﾘｽﾄｺｰﾄﾞ仕上", f.listFinish);
    set("場所名称ｺｰﾄﾞ", f.locCode);
    set("場所名称", f.locName);
    set("仕上名称ｺｰﾄﾞ科目", f.matCls);
    set("仕上名称ｺｰﾄﾞ材料", f.matCode);
    set("振替科目", f.kamoku);
    set("資料有無", f.shiryo);
    set("集計ｺｰﾄﾞ", f.shukei);
    set("仕上名称", f.matName);
    set("規格名称ｺｰﾄﾞ分類", f.specCls);
    set("規格名称ｺｰﾄﾞ規格", f.specCode);
    set("規格名称", f.specName);
    set("単位", f.tani);
    set("変換係数", f.factor);
    set("集計先部位ｺｰﾄﾞ", f.sumPart);
    l[QStringLiteral("罫線指示")] = Value(f.border);
    l[QStringLiteral("合成ﾌﾗｸﾞ")] = Value(f.gousei.trimmed().toInt());
    l[QStringLiteral("結合ﾌﾗｸﾞ")] = Value(f.ketsugo.trimmed().toInt());
}

const char* const kKept[] = {"メモ", "自動演算", "増減式", "行計", "計", "ＳＥＱＮＯ", "ＳＥＱＮＯＳｕｂ", "ﾏｲﾅｽ部位", "ﾏｲﾅｽ仕上", "ﾏｲﾅｽ仕上計"};

// Renumbers the lines as read (items 1, 2, … in order) into `recs`,
// with the copied items before `beforeKey2` (0: after the last).
void renumbered(const std::vector<TypeFinishLine>& lines, long long room, long long beforeKey2, const TypeFinishCopy* copied,
                std::vector<Params>& recs)
{
    long long c = 0;
    bool inserted = copied == nullptr;
    auto insertCopied = [&] {
        long long prev = -1;
        for (TypeFinishLine l : *copied) {
            if (k2(l) != prev) {
                prev = k2(l);
                ++c;
            }
            l[QStringLiteral("キー２")] = Value(c);
            recs.push_back(lineParams(l, room, false, false));
        }
        inserted = true;
    };
    long long prev = -1;
    for (TypeFinishLine l : lines) {
        if (!inserted && beforeKey2 != 0 && k2(l) == beforeKey2)
            insertCopied();
        if (k2(l) != prev) {
            prev = k2(l);
            ++c;
        }
        l[QStringLiteral("キー２")] = Value(c);
        recs.push_back(lineParams(l, room, false, false));
    }
    if (!inserted)
        insertCopied();
}

} // namespace

QString partKey(const QString& code)
{
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    return ok ? QString::number(n).rightJustified(3, QLatin1Char(' ')) : QStringLiteral("   ");
}

QString partLookup(const QString& key)
{
    if (key == QLatin1String("   "))
        return key;
    bool ok = false;
    const int n = key.trimmed().toInt(&ok);
    return ok ? QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) : key.trimmed();
}

QString finishShown(const QString& stored)
{
    return kyotu::LZeroToSpace(stored.rightJustified(10, QLatin1Char(' ')).right(10)).toText().trimmed();
}

QString finishLookup(const QString& shown)
{
    const QString t = shown.trimmed();
    return t.isEmpty() ? QString() : t.rightJustified(10, QLatin1Char('0'));
}

FinishNames lookupFinish(Connection& c, const QString& part, const QString& finish, const UnitNames& units)
{
    FinishNames n;
    if (blank(part) && finish.isEmpty()) {
        n.listed = true;
        return n;
    }
    auto rs = c.query(QStringLiteral("SELECT 場所名称, 仕上名称, 規格名称, 単位 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? "
                                     "AND 仕上表仕上ｺｰﾄﾞ = ? AND 枝番 = 1"),
                      {Value(part), Value(finish)});
    if (rs->eof())
        return n;
    n.listed = true;
    n.place = text(rs->value(0)).trimmed();
    n.material = text(rs->value(1)).trimmed();
    n.spec = text(rs->value(2)).trimmed();
    n.unit = units ? units(text(rs->value(3)).trimmed()) : QString();
    return n;
}

std::vector<FinishItem> loadFinishItems(Connection& c, long long roomKey, const QMap<QString, QString>& parts,
                                        const UnitNames& units)
{
    std::vector<FinishItem> out;
    auto rs = c.query(QStringLiteral("SELECT D.仕上部位ｺｰﾄﾞ, D.仕上仕上ｺｰﾄﾞ, D.キー１, D.キー２, B.仕上表部位ｺｰﾄﾞ, B.場所名称, "
                                     "B.仕上名称, B.規格名称, B.単位 FROM O_仕上拾D9TYPE D LEFT JOIN O_仕上ﾘｽﾄB1 B "
                                     "ON D.仕上部位ｺｰﾄﾞ = B.仕上表部位ｺｰﾄﾞ AND D.仕上仕上ｺｰﾄﾞ = B.仕上表仕上ｺｰﾄﾞ AND B.枝番 = 1 "
                                     "WHERE D.キー１ = ? AND D.キー３ = 1 ORDER BY D.キー１, D.キー２"),
                      {Value(roomKey)});
    for (; !rs->eof(); rs->moveNext()) {
        FinishItem it;
        FinishRow& r = it.row;
        r[fPartKey] = partKey(text(rs->value(0)));
        r[fPart] = parts.value(r[fPartKey]).trimmed();
        r[fCode] = finishShown(text(rs->value(1)));
        r[fKey1] = text(rs->value(2));
        r[fKey2] = text(rs->value(3));
        it.listed = !rs->value(4).isNull();
        if (it.listed) {
            r[fPlace] = text(rs->value(5)).trimmed();
            r[fMaterial] = text(rs->value(6)).trimmed();
            r[fSpec] = text(rs->value(7)).trimmed();
            r[fUnit] = units ? units(text(rs->value(8)).trimmed()) : QString();
        }
        out.push_back(std::move(it));
    }
    return out;
}

void TypeFinishStore::save(long long K, const std::vector<FinishRow>& rows)
{
    platform::db::inLockedTransaction(db_, kLines, [&] {
        const std::vector<TypeFinishLine> kept = roomLines(db_, K);
        if (!kept.empty())
            db_.execute(QStringLiteral("DELETE FROM O_仕上拾D9TYPE WHERE キー１ = ?"), {Value(K)});
        // The runs of kept lines by item key, each used once.
        std::map<long long, std::vector<const TypeFinishLine*>> runs;
        for (const TypeFinishLine& l : kept)
            runs[k2(l)].push_back(&l);
        std::vector<Params> recs;
        int last = int(rows.size());
        while (last > 0 && blank(rows[size_t(last - 1)][fPartKey]) && blank(rows[size_t(last - 1)][fCode])
               && blank(rows[size_t(last - 1)][fKey2]))
            --last;
        long long e = 1;
        for (int i = 0; i < last; ++i) {
            const FinishRow& row = rows[size_t(i)];
            const QString part = partLookup(row[fPartKey]);
            const QString finish = finishLookup(row[fCode]);
            if (blank(part) && finish.trimmed().isEmpty())
                continue;
            const std::vector<finishlist::FinishLine> list = finishlist::ReadFinish(db_, part, finish);
            const int R = int(list.size());
            std::vector<const TypeFinishLine*> run;
            if (numeric(row[fKey1])) {
                const auto it = runs.find(keyOf(row[fKey2]));
                if (it != runs.end()) {
                    run = std::move(it->second);
                    runs.erase(it);
                }
            }
            const bool stored = !run.empty();
            const int n = int(run.size());
            const int m = stored ? std::max(n, R) : std::max(1, R);
            for (int j = 1; j <= m; ++j) {
                TypeFinishLine l;
                l[QStringLiteral("枝番")] = Value(stored || R == 0 ? j : list[size_t(j - 1)].edaban);
                l[QStringLiteral("キー２")] = Value(e);
                l[QStringLiteral("キー３")] = Value(stored || R == 0 ? j : list[size_t(j - 1)].edaban);
                l[QStringLiteral("仕上部位ｺｰﾄﾞ")] = Value(part);
                l[QStringLiteral("仕上仕上ｺｰﾄﾞ")] = Value(finish);
                if (j <= n)
                    for (const char* c : kKept)
                        l[QString::fromUtf8(c)] = get(*run[size_t(j - 1)], QString::fromUtf8(c));
                if (j <= R) {
                    takeListLine(l, list[size_t(j - 1)]);
                } else {
                    if (R == 0 && j == 1) {
                        l[QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位")] = Value(part);
                        l[QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上")] = Value(finish);
                        l[QStringLiteral("罫線指示")] = Value(1);
                    }
                    l[QStringLiteral("変換係数")] = Value(QString(6, QLatin1Char(' ')));
                }
                Params p = lineParams(l, K, stored, !stored);
                recs.push_back(std::move(p));
            }
            ++e;
        }
        writeLines(db_, recs);
    });
}

void TypeFinishStore::deleteItems(long long K, const std::vector<long long>& itemKeys)
{
    platform::db::inLockedTransaction(db_, kLines, [&] {
        std::vector<TypeFinishLine> lines = roomLines(db_, K);
        if (lines.empty())
            return;
        std::erase_if(lines, [&](const TypeFinishLine& l) {
            return std::find(itemKeys.begin(), itemKeys.end(), k2(l)) != itemKeys.end();
        });
        db_.execute(QStringLiteral("DELETE FROM O_仕上拾D9TYPE WHERE キー１ = ?"), {Value(K)});
        std::vector<Params> recs;
        renumbered(lines, K, 0, nullptr, recs);
        writeLines(db_, recs);
    });
}

TypeFinishCopy TypeFinishStore::copy(long long K, const std::vector<long long>& itemKeys) const
{
    TypeFinishCopy out;
    for (long long k : itemKeys) {
        auto rs = db_.query(QStringLiteral("SELECT * FROM O_仕上拾D9TYPE WHERE キー１ = ? AND キー２ = ? ORDER BY キー３"),
                            {Value(K), Value(k)});
        for (; !rs->eof(); rs->moveNext())
            out.push_back(rowMap(*rs));
    }
    return out;
}

void TypeFinishStore::insertCopied(long long K, long long beforeKey2, const TypeFinishCopy& copied)
{
    if (copied.empty() || K == 0)
        return;
    platform::db::inLockedTransaction(db_, kLines, [&] {
        const std::vector<TypeFinishLine> lines = roomLines(db_, K);
        if (!lines.empty())
            db_.execute(QStringLiteral("DELETE FROM O_仕上拾D9TYPE WHERE キー１ = ?"), {Value(K)});
        std::vector<Params> recs;
        renumbered(lines, K, beforeKey2, &copied, recs);
        writeLines(db_, recs);
    });
}

} // namespace types
