#include "finishlist/propagation.h"

#include "app/options.h"
#include "common/code_text.h"
#include "platform/messages.h"

#include "platform/textfold.h"

#include <QStringList>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace {

enum class LineTotal { Keep, Zero };

// Columns copied from a finish-list line, with the blank text of a line
// beyond the finish-list lines and whether CR/LF are removed. Each blank
// text is as wide as its column: `仕上名称ｺｰﾄﾞ材料` holds 3 characters, and a
// wider text would be refused by the column's width check.
struct ListCol {
    const char16_t* name;
    int blanks;
    bool clean;
};
constexpr ListCol kListCols[] = {
    {u"場所名称ｺｰﾄﾞ", 3, false},     {u"場所名称", 24, true},         {u"仕上名称ｺｰﾄﾞ科目", 3, false},
    {u"仕上名称ｺｰﾄﾞ材料", 3, false}, {u"振替科目", 3, false},         {u"資料有無", 1, false},
    {u"集計ｺｰﾄﾞ", 2, false},         {u"仕上名称", 64, true},         {u"規格名称ｺｰﾄﾞ分類", 3, false},
    {u"規格名称ｺｰﾄﾞ規格", 3, false}, {u"規格名称", 64, true},         {u"単位", 1, false},
    {u"変換係数", 6, false},         {u"集計先部位ｺｰﾄﾞ", 3, false},
};

// Formula columns kept from the item's own lines (行計 is handled apart).
constexpr ListCol kFormulaCols[] = {
    {u"メモ", 20, true},     {u"自動演算", 1, false}, {u"増減式", 54, true},
    {u"ﾏｲﾅｽ部位", 3, false}, {u"ﾏｲﾅｽ仕上", 10, false}, {u"ﾏｲﾅｽ仕上計", 20, false},
};

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

QString text(const Value& v) { return v.toDisplayText(); }

// Right-aligned in `width`, leading blanks as "0"; longer codes stay whole.
QString normalised(const QString& code, int width)
{
    QString c = code;
    while (c.endsWith(QLatin1Char(' ')))
        c.chop(1);
    if (c.size() < width)
        c = blanks(width - int(c.size())) + c;
    return kyotu::LSpaceToZero(c).toDisplayText();
}

QString partCodeOf(const QString& code)
{
    return code.trimmed().isEmpty() ? blanks(3) : normalised(code, 3);
}

struct ListLine {
    QString listPart, listFinish;
    std::vector<QString> values; // kListCols
    int gousei = 0, ketsugou = 0;
};

struct KeptLine {
    std::vector<QString> values; // kFormulaCols
    QString lineTotal;
    bool empty() const
    {
        QString all;
        for (const QString& v : values)
            all += v;
        return all.trimmed().isEmpty();
    }
};

// The finish-list lines of one finish in line order. The further spec lines
// of `O_仕上ﾘｽﾄB2` are not read: the rewrite uses none of their columns, and
// that table has no unique key, so joining it would repeat a list line for
// every spec row stored twice.
std::vector<ListLine> readListLines(Connection& c, const QString& part, const QString& finish)
{
    auto rs = c.query(QStringLiteral("SELECT * FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? "
                                     "ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番"),
                      {Value(part), Value(finish)});
    std::vector<ListLine> lines;
    for (; !rs->eof(); rs->moveNext()) {
        ListLine l;
        l.listPart = text(rs->value(QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ")));
        l.listFinish = text(rs->value(QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ")));
        for (const ListCol& col : kListCols) {
            const QString v = text(rs->value(QString::fromUtf16(col.name)));
            l.values.push_back(col.clean ? kyotu::DelCrLf(v) : v);
        }
        l.gousei = text(rs->value(QStringLiteral("合成ﾌﾗｸﾞ"))).trimmed() == QStringLiteral("1") ? 1 : 0;
        l.ketsugou = text(rs->value(QStringLiteral("結合ﾌﾗｸﾞ"))).trimmed() == QStringLiteral("1") ? 1 : 0;
        lines.push_back(std::move(l));
    }
    return lines;
}

QStringList insertColumns()
{
    QStringList cols{QStringLiteral("区分"),          QStringLiteral("連番Ｄ１"),       QStringLiteral("連番Ｄ９"),
                     QStringLiteral("枝番"),          QStringLiteral("仕上部位ｺｰﾄﾞ"),  QStringLiteral("仕上仕上ｺｰﾄﾞ"),
                     QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上")};
    for (const ListCol& c : kListCols)
        cols << QString::fromUtf16(c.name);
    for (const ListCol& c : kFormulaCols)
        cols << QString::fromUtf16(c.name);
    cols << QStringLiteral("行計") << QStringLiteral("計") << QStringLiteral("罫線指示") << QStringLiteral("キー１")
         << QStringLiteral("キー２") << QStringLiteral("キー３") << QStringLiteral("合成ﾌﾗｸﾞ") << QStringLiteral("結合ﾌﾗｸﾞ");
    return cols;
}

KeptLine keptOf(const platform::db::Recordset& rs)
{
    KeptLine k;
    for (const ListCol& col : kFormulaCols) {
        const QString v = text(rs.value(QString::fromUtf16(col.name)));
        k.values.push_back(col.clean ? kyotu::DelCrLf(v) : v);
    }
    k.lineTotal = text(rs.value(QStringLiteral("行計")));
    return k;
}

QString insertStatement(const QString& table)
{
    const QStringList cols = insertColumns();
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
           + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// The lines of item (key1, key2) rebuilt: the finish's list lines paired
// with the item's kept formula lines, as rows of `insertColumns()`.
std::vector<Params> itemRows(const QString& part, const QString& finish, const std::vector<ListLine>& list, qint32 key1,
                             qint32 key2, std::vector<KeptLine> kept, LineTotal total)
{
    while (!kept.empty() && kept.back().empty())
        kept.pop_back();
    std::vector<Params> rows;
    const size_t n = list.size(), m = kept.size();
    for (size_t l = 1; l <= std::max(n, m); ++l) {
        Params p{Value(QStringLiteral("D9")), Value(0), Value(0), Value(qint64(l)), Value(part), Value(finish)};
        if (l <= n) {
            const ListLine& ll = list[l - 1];
            p.push_back(Value(ll.listPart));
            p.push_back(Value(ll.listFinish));
            for (const QString& v : ll.values)
                p.push_back(Value(v));
        } else {
            p.push_back(Value(blanks(3)));
            p.push_back(Value(blanks(3)));
            for (const ListCol& col : kListCols)
                p.push_back(Value(blanks(col.blanks)));
        }
        if (l <= m) {
            for (const QString& v : kept[l - 1].values)
                p.push_back(Value(v));
            p.push_back(Value(total == LineTotal::Keep ? kept[l - 1].lineTotal : QStringLiteral("0")));
        } else {
            for (const ListCol& col : kFormulaCols)
                p.push_back(Value(blanks(col.blanks)));
            p.push_back(Value(total == LineTotal::Keep ? blanks(1) : QStringLiteral("0")));
        }
        const bool first = l == 1;
        p.push_back(Value(QStringLiteral("0")));
        p.push_back(Value(first ? 1 : 0));
        p.push_back(Value(key1));
        p.push_back(Value(key2));
        p.push_back(Value(qint64(l)));
        p.push_back(Value(first && n > 0 ? list[0].gousei : 0));
        p.push_back(Value(first && n > 0 ? list[0].ketsugou : 0));
        rows.push_back(std::move(p));
    }
    return rows;
}

// Replaces the lines of item (key1, key2) by the finish's list lines paired
// with the item's kept formula lines.
void writeItem(Connection& c, const QString& table, const QString& part, const QString& finish,
               const std::vector<ListLine>& list, qint32 key1, qint32 key2, std::vector<KeptLine> kept,
               LineTotal total)
{
    const std::vector<Params> rows = itemRows(part, finish, list, key1, key2, std::move(kept), total);
    const QString insert = insertStatement(table);
    const bool own = !c.inTransaction();
    if (own)
        c.beginTrans();
    try {
        c.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE キー１ = ? AND キー２ = ?"),
                  {Value(key1), Value(key2)});
        for (const Params& p : rows)
            c.execute(insert, p);
        if (own)
            c.commitTrans();
    } catch (...) {
        if (own)
            c.rollbackTrans();
        throw;
    }
}

void rewriteItem(Connection& c, const QString& table, const QString& part, const QString& finish,
                 const std::vector<ListLine>& list, qint32 key1, qint32 key2, LineTotal total)
{
    auto rs = c.query(QStringLiteral("SELECT * FROM ") + table
                          + QStringLiteral(" WHERE キー１ = ? AND キー２ = ? ORDER BY キー１, キー２, キー３"),
                      {Value(key1), Value(key2)});
    std::vector<KeptLine> kept;
    for (; !rs->eof(); rs->moveNext())
        kept.push_back(keptOf(*rs));
    rs->close();
    writeItem(c, table, part, finish, list, key1, key2, std::move(kept), total);
}

// Runs `statement` (text before the key condition, its values first) over
// the items (key1, key2), given in key order. Rooms holding the same items
// go together, as "キー２ IN (...) AND キー１ IN (...)", which the key's index
// answers by lookups on both backends; a few hundred values are bound at most.
void forItemKeys(Connection& c, const QString& statement, const Params& first,
                 const std::vector<std::pair<qint32, qint32>>& keys)
{
    constexpr size_t kMaxParams = 400;
    std::map<std::vector<qint32>, std::vector<qint32>> roomsByItems;
    for (size_t i = 0; i < keys.size();) {
        const qint32 room = keys[i].first;
        std::vector<qint32> items;
        for (; i < keys.size() && keys[i].first == room; ++i)
            items.push_back(keys[i].second);
        roomsByItems[items].push_back(room);
    }
    const auto marks = [](size_t n) {
        QStringList m;
        for (size_t i = 0; i < n; ++i)
            m << QStringLiteral("?");
        return m.join(u',');
    };
    for (const auto& [items, rooms] : roomsByItems)
        for (size_t i0 = 0; i0 < items.size(); i0 += kMaxParams / 2) {
            const size_t ni = std::min(kMaxParams / 2, items.size() - i0);
            const size_t perRoomRun = kMaxParams - ni;
            for (size_t r0 = 0; r0 < rooms.size(); r0 += perRoomRun) {
                const size_t nr = std::min(perRoomRun, rooms.size() - r0);
                Params p = first;
                for (size_t k = 0; k < ni; ++k)
                    p.push_back(Value(items[i0 + k]));
                for (size_t k = 0; k < nr; ++k)
                    p.push_back(Value(rooms[r0 + k]));
                c.execute(statement + QStringLiteral("(キー２ IN (") + marks(ni) + QStringLiteral(") AND キー１ IN (")
                              + marks(nr) + QStringLiteral("))"),
                          p);
            }
        }
}

// A code as the database compares it: trailing blanks, case, width and
// kana kind do not count.
QString codeKey(const QString& part, const QString& finish)
{
    using platform::textfold::Collation;
    return platform::textfold::likeFold(part.trimmed(), Collation::Default) + QChar(0x1f)
           + platform::textfold::likeFold(finish.trimmed(), Collation::Default);
}

// The rewrite of many finishes at once: their list lines are read finish by
// finish (through the list's index), the take-off table is walked once for
// the items that copy any of them and the kept formula lines, and each such
// item is replaced. An item that copies several of the finishes takes the
// one listed first: rewriting them one after the other, the first rewrite
// leaves it copying that finish alone.
void rewriteMany(Connection& c, const QString& table, const std::vector<std::pair<QString, QString>>& finishes,
                 LineTotal total)
{
    struct Finish {
        QString part, finish;
        std::vector<ListLine> lines;
    };
    std::vector<Finish> list;
    std::unordered_map<QString, size_t> byKey;
    for (const auto& [p, f] : finishes) {
        Finish fin{partCodeOf(p), normalised(f, 10), {}};
        const QString key = codeKey(fin.part, fin.finish);
        if (byKey.count(key))
            continue;
        fin.lines = readListLines(c, fin.part, fin.finish);
        if (fin.lines.empty())
            continue;
        byKey[key] = list.size();
        list.push_back(std::move(fin));
    }
    if (byKey.empty())
        return;

    // What identifies a stored line: its line number and the codes the
    // table's indexes hold; `clean` when its formula texts need no cleaning.
    struct Stored {
        qint32 key3 = 0;
        QString part, finish, listPart, listFinish;
        bool clean = true;
    };
    struct Item {
        qint32 key1 = 0, key2 = 0;
        std::vector<KeptLine> kept;
        std::vector<Stored> stored;
        long finish = -1;
    };
    std::vector<Item> items;
    {
        auto rs = c.query(QStringLiteral("SELECT キー１, キー２, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, メモ, 自動演算, 増減式, "
                                         "ﾏｲﾅｽ部位, ﾏｲﾅｽ仕上, ﾏｲﾅｽ仕上計, 行計, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ FROM ")
                          + table + QStringLiteral(" ORDER BY キー１, キー２, キー３"));
        Item cur;
        bool open = false;
        const auto close = [&] {
            if (open && cur.finish >= 0)
                items.push_back(std::move(cur));
            cur = Item();
        };
        for (; !rs->eof(); rs->moveNext()) {
            const qint32 k1 = qint32(rs->value(0).toInt()), k2 = qint32(rs->value(1).toInt());
            if (!open || k1 != cur.key1 || k2 != cur.key2) {
                close();
                cur.key1 = k1;
                cur.key2 = k2;
                open = true;
            }
            Stored st{qint32(rs->value(11).toInt()), text(rs->value(12)), text(rs->value(13)), text(rs->value(2)),
                      text(rs->value(3)), true};
            if (!st.listFinish.trimmed().isEmpty()) {
                const auto it = byKey.find(codeKey(st.listPart, st.listFinish));
                if (it != byKey.end() && (cur.finish < 0 || long(it->second) < cur.finish))
                    cur.finish = long(it->second);
            }
            for (const ListCol& col : kFormulaCols)
                if (col.clean) {
                    const QString v = text(rs->value(QString::fromUtf16(col.name)));
                    st.clean = st.clean && kyotu::DelCrLf(v) == v;
                }
            cur.kept.push_back(keptOf(*rs));
            cur.stored.push_back(std::move(st));
        }
        close();
    }

    // An item whose new lines keep its line numbers, the codes of every
    // index and its formula texts takes the new texts in place: the texts
    // that come from the list are the same for every item copying a finish,
    // so one statement per finish and line number writes them for a run of
    // items. Any other item is deleted and written anew.
    const QStringList cols = insertColumns();
    const auto colIndex = [&](const QString& name) { return cols.indexOf(name); };
    QStringList setCols;
    std::vector<qsizetype> setIndex;
    for (const QString& name : cols) {
        static const QStringList kept{QStringLiteral("仕上部位ｺｰﾄﾞ"), QStringLiteral("仕上仕上ｺｰﾄﾞ"),
                                      QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"),
                                      QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３")};
        bool formula = false;
        for (const ListCol& col : kFormulaCols)
            formula = formula || name == QString::fromUtf16(col.name);
        if (kept.contains(name) || formula || (name == QStringLiteral("行計") && total == LineTotal::Keep))
            continue;
        setCols << name + QStringLiteral(" = ?");
        setIndex.push_back(colIndex(name));
    }
    const qsizetype iPart = colIndex(QStringLiteral("仕上部位ｺｰﾄﾞ")), iFinish = colIndex(QStringLiteral("仕上仕上ｺｰﾄﾞ")),
                    iListPart = colIndex(QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位")),
                    iListFinish = colIndex(QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"));

    // In place: per finish and line number, the items and the values of that line.
    struct InPlace {
        Params values;
        std::vector<std::pair<qint32, qint32>> keys;
    };
    std::map<std::pair<long, qint32>, InPlace> inPlace;
    std::vector<std::pair<qint32, qint32>> renewed;
    std::vector<Params> rows;
    for (Item& item : items) {
        const Finish& f = list[size_t(item.finish)];
        std::vector<Params> r = itemRows(f.part, f.finish, f.lines, item.key1, item.key2, item.kept, total);
        bool same = r.size() == item.stored.size();
        for (size_t l = 0; same && l < r.size(); ++l) {
            const Stored& st = item.stored[l];
            const Params& p = r[l];
            same = st.key3 == qint32(l + 1) && st.clean && st.part == text(p[size_t(iPart)])
                && st.finish == text(p[size_t(iFinish)]) && st.listPart == text(p[size_t(iListPart)])
                && st.listFinish == text(p[size_t(iListFinish)]);
        }
        if (same) {
            for (size_t l = 0; l < r.size(); ++l) {
                InPlace& ip = inPlace[{item.finish, qint32(l + 1)}];
                if (ip.keys.empty())
                    for (qsizetype i : setIndex)
                        ip.values.push_back(r[l][size_t(i)]);
                ip.keys.emplace_back(item.key1, item.key2);
            }
            continue;
        }
        renewed.emplace_back(item.key1, item.key2);
        std::move(r.begin(), r.end(), std::back_inserter(rows));
    }
    const QString update = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + setCols.join(QStringLiteral(", "))
                           + QStringLiteral(" WHERE キー３ = ? AND ");
    for (auto& [at, ip] : inPlace) {
        Params first = ip.values;
        first.push_back(Value(at.second));
        forItemKeys(c, update, first, ip.keys);
    }
    forItemKeys(c, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE "), {}, renewed);
    if (!rows.empty())
        c.bulkInsert(table, cols, rows);
}

void rewrite(Connection& c, const QString& table, const QString& partCode, const QString& finishCode, qint32 roomKey,
             LineTotal total)
{
    const QString part = partCodeOf(partCode);
    const QString finish = normalised(finishCode, 10);
    const std::vector<ListLine> list = readListLines(c, part, finish);
    if (list.empty())
        return;
    QString sql = QStringLiteral("SELECT キー１, キー２ FROM ") + table
                  + QStringLiteral(" WHERE 仕上ﾘｽﾄｺｰﾄﾞ部位 = ? AND 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ?");
    Params p{Value(part), Value(finish)};
    if (roomKey != 0) {
        sql += QStringLiteral(" AND キー１ = ?");
        p.push_back(Value(roomKey));
    }
    sql += QStringLiteral(" ORDER BY キー１, キー２, キー３");
    std::vector<std::pair<qint32, qint32>> items;
    {
        auto rs = c.query(sql, p);
        for (; !rs->eof(); rs->moveNext()) {
            const std::pair<qint32, qint32> item{qint32(rs->value(0).toInt()), qint32(rs->value(1).toInt())};
            if (items.empty() || items.back() != item)
                items.push_back(item);
        }
    }
    for (const auto& [k1, k2] : items)
        rewriteItem(c, table, part, finish, list, k1, k2, total);
}

} // namespace

namespace func {

void Read_SiageList(app::AppState& s, const QString& partCode, const QString& finishCode, qint32 roomKey, bool)
{
    try {
        rewrite(ProjectConnection(s), QStringLiteral("O_仕上拾Ｄ９"), partCode, finishCode, roomKey, LineTotal::Keep);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("UpSListB1toD9_Err"));
    }
}

void Read_SiageList2(app::AppState& s, const QString& partCode, const QString& finishCode, qint32 roomKey)
{
    rewrite(ProjectConnection(s), QStringLiteral("O_仕上拾D9TYPE"), partCode, finishCode, roomKey, LineTotal::Zero);
}

void Read_SiageListIn(Connection& c, const QString& partCode, const QString& finishCode, qint32 roomKey)
{
    rewrite(c, QStringLiteral("O_仕上拾Ｄ９"), partCode, finishCode, roomKey, LineTotal::Keep);
}

void Read_SiageList2In(Connection& c, const QString& partCode, const QString& finishCode, qint32 roomKey)
{
    rewrite(c, QStringLiteral("O_仕上拾D9TYPE"), partCode, finishCode, roomKey, LineTotal::Zero);
}

std::set<qint32> Read_SiageListExceptIn(Connection& c, const QString& partCode, const QString& finishCode,
                                        const std::set<qint32>& skipped, bool type)
{
    // Every item using the finish is read in one statement, deleted in one
    // and written back in one bulk insert (inside the caller's transaction).
    const QString table = type ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９");
    const LineTotal total = type ? LineTotal::Zero : LineTotal::Keep;
    const QString part = partCodeOf(partCode);
    const QString finish = normalised(finishCode, 10);
    std::set<qint32> leftOut;
    const std::vector<ListLine> list = readListLines(c, part, finish);
    if (list.empty())
        return leftOut;
    const QString usesFinish = QStringLiteral(" WHERE EXISTS (SELECT 1 FROM ") + table
                               + QStringLiteral(" x WHERE x.キー１ = d.キー１ AND x.キー２ = d.キー２ "
                                                "AND x.仕上ﾘｽﾄｺｰﾄﾞ部位 = ? AND x.仕上ﾘｽﾄｺｰﾄﾞ仕上 = ?)");
    struct Item {
        qint32 key1 = 0, key2 = 0;
        std::vector<KeptLine> kept;
    };
    std::vector<Item> items;
    {
        auto rs = c.query(QStringLiteral("SELECT d.* FROM ") + table + QStringLiteral(" d") + usesFinish
                              + QStringLiteral(" ORDER BY d.キー１, d.キー２, d.キー３"),
                          {Value(part), Value(finish)});
        for (; !rs->eof(); rs->moveNext()) {
            const qint32 k1 = qint32(rs->value(QStringLiteral("キー１")).toInt());
            const qint32 k2 = qint32(rs->value(QStringLiteral("キー２")).toInt());
            if (skipped.count(k1)) {
                leftOut.insert(k1);
                continue;
            }
            if (items.empty() || items.back().key1 != k1 || items.back().key2 != k2)
                items.push_back({k1, k2, {}});
            items.back().kept.push_back(keptOf(*rs));
        }
    }
    if (items.empty())
        return leftOut;
    std::vector<Params> rows;
    for (Item& item : items) {
        std::vector<Params> r = itemRows(part, finish, list, item.key1, item.key2, std::move(item.kept), total);
        std::move(r.begin(), r.end(), std::back_inserter(rows));
    }
    QString del = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" d") + usesFinish;
    Params p{Value(part), Value(finish)};
    if (!skipped.empty()) {
        QStringList marks;
        for (qint32 k : skipped) {
            marks << QStringLiteral("?");
            p.push_back(Value(k));
        }
        del += QStringLiteral(" AND d.キー１ NOT IN (") + marks.join(u',') + u')';
    }
    c.execute(del, p);
    c.bulkInsert(table, insertColumns(), rows);
    return leftOut;
}

void Read_SiageListsIn(Connection& c, const std::vector<std::pair<QString, QString>>& finishes, bool typeToo)
{
    rewriteMany(c, QStringLiteral("O_仕上拾Ｄ９"), finishes, LineTotal::Keep);
    if (typeToo)
        rewriteMany(c, QStringLiteral("O_仕上拾D9TYPE"), finishes, LineTotal::Zero);
}

} // namespace func

namespace kyotu {

void Read_SiageListOn(Connection& c, const QString& partCode, const QString& finishCode, qint32 roomKey)
{
    rewrite(c, QStringLiteral("O_仕上拾Ｄ９"), partCode, finishCode, roomKey, LineTotal::Zero);
}

void Read_SiageListDb(app::AppState& s, const QString& partCode, const QString& finishCode, qint32 roomKey,
                      const QString& database)
{
    auto c = func::OpenDatabase(s, database);
    Read_SiageListOn(*c, partCode, finishCode, roomKey);
    c->close();
}

void ReNum_Edaban(app::AppState& s, const QString& path, int mode)
{
    if (mode == -1) {
        ReNum_EdabanCur(s);
        return;
    }
    auto c = func::OpenDatabase(s, func::DatabaseOfPath(path));
    std::vector<std::pair<QString, QString>> finishes;
    {
        auto rs = c->query(QStringLiteral("SELECT DISTINCT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ FROM O_仕上リストB1"));
        for (; !rs->eof(); rs->moveNext())
            finishes.emplace_back(text(rs->value(0)), text(rs->value(1)));
    }
    for (const auto& [part, finish] : finishes)
        Read_SiageListOn(*c, part, finish, 0);
    c->close();
}

void ReNum_EdabanCur(app::AppState& s)
{
    Connection& c = func::ProjectConnection(s);
    struct Line {
        Value key1, key2, key3, edaban;
        QString part, finish, listFinish;
    };
    std::vector<Line> lines;
    {
        auto rs = c.query(QStringLiteral("SELECT キー１, キー２, キー３, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ仕上 "
                                         "FROM O_仕上拾Ｄ９ ORDER BY キー１, キー２, キー３"));
        for (; !rs->eof(); rs->moveNext())
            lines.push_back({rs->value(0), rs->value(1), rs->value(2), rs->value(3), text(rs->value(4)),
                             text(rs->value(5)), text(rs->value(6))});
    }
    int counter = 0;
    for (const Line& l : lines) {
        if (!l.listFinish.trimmed().isEmpty())
            counter = 0;
        ++counter;
        c.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB2 SET 枝番 = ? WHERE 枝番 = ? AND 部位コード = ? AND 仕上コード = ?"),
                  {Value(counter), l.edaban, Value(l.part), Value(l.finish)});
        c.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 枝番 = ? WHERE キー１ = ? AND キー２ = ? AND キー３ = ?"),
                  {Value(counter), l.key1, l.key2, l.key3});
    }
}

} // namespace kyotu
