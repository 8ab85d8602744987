#include "finishlist/propagation.h"

#include "app/options.h"
#include "common/code_text.h"
#include "platform/db/key_chunks.h"
#include "platform/db/keyed_update.h"
#include "platform/db/schema.h"
#include "platform/messages.h"

#include "platform/textfold.h"
#include "platform/value_text.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <tuple>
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

using platform::fieldtext::text;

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
        return std::all_of(values.begin(), values.end(), [](const QString& v) { return v.trimmed().isEmpty(); });
    }
};

// The finish-list lines of one finish in line order. The further spec lines
// of `O_仕上ﾘｽﾄB2` are not read: the rewrite uses none of their columns, and
// that table has no unique key, so joining it would repeat a list line for
// every spec row stored twice.
ListLine listLineOf(const platform::db::Recordset& rs)
{
    ListLine l;
    l.listPart = text(rs.value(QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ")));
    l.listFinish = text(rs.value(QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ")));
    for (const ListCol& col : kListCols) {
        const QString v = text(rs.value(QString::fromUtf16(col.name)));
        l.values.push_back(col.clean ? kyotu::DelCrLf(v) : v);
    }
    l.gousei = text(rs.value(QStringLiteral("合成ﾌﾗｸﾞ"))).trimmed() == QStringLiteral("1") ? 1 : 0;
    l.ketsugou = text(rs.value(QStringLiteral("結合ﾌﾗｸﾞ"))).trimmed() == QStringLiteral("1") ? 1 : 0;
    return l;
}

std::vector<ListLine> readListLines(Connection& c, const QString& part, const QString& finish)
{
    auto rs = c.query(QStringLiteral("SELECT * FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? "
                                     "ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番"),
                      {Value(part), Value(finish)});
    std::vector<ListLine> lines;
    for (; !rs->eof(); rs->moveNext())
        lines.push_back(listLineOf(*rs));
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

// The kept line of a row whose formula columns stand from `first` on in the
// order of kFormulaCols, `行計` after them; `clean` is cleared when a text
// needed cleaning.
KeptLine keptAt(const Value* first, bool& clean)
{
    KeptLine k;
    k.values.reserve(std::size(kFormulaCols));
    const Value* i = first;
    for (const ListCol& col : kFormulaCols) {
        const QString v = text(*i++);
        if (col.clean) {
            QString cleaned = kyotu::DelCrLf(v);
            clean = clean && cleaned == v;
            k.values.push_back(std::move(cleaned));
        } else {
            k.values.push_back(v);
        }
    }
    k.lineTotal = text(*i);
    return k;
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
        c.beginWriteTrans();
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

// The values a statement of the rewrite binds at most.
constexpr size_t kMaxStatementParams = 400;

// Runs `statement` (text before the key condition, its values first) over
// the items (key1, key2), given in key order, in as few statements as the
// two forms allow, a few hundred values bound at most. Rooms holding the
// same items go together, as "キー２ IN (...) AND キー１ IN (...)"; where
// the rooms' items differ (an item of a finish sits at another place in
// each room) that would take a statement per few rooms, and the items go
// as pairs "(キー１ = ? AND キー２ = ?) OR ...". Both forms are answered by
// lookups on the key's index on both backends; on a server every statement
// is a round trip, so their number is what counts.
void forItemKeys(Connection& c, const QString& statement, const Params& first,
                 const std::vector<std::pair<qint32, qint32>>& keys)
{
    constexpr size_t kMaxParams = kMaxStatementParams;
    if (keys.empty())
        return;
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
    size_t grouped = 0;
    for (const auto& [items, rooms] : roomsByItems)
        for (size_t i0 = 0; i0 < items.size(); i0 += kMaxParams / 2) {
            const size_t ni = std::min(kMaxParams / 2, items.size() - i0);
            grouped += (rooms.size() + (kMaxParams - ni) - 1) / (kMaxParams - ni);
        }
    constexpr size_t kPairs = kMaxParams / 2;
    if ((keys.size() + kPairs - 1) / kPairs < grouped) {
        for (size_t k0 = 0; k0 < keys.size(); k0 += kPairs) {
            const size_t n = std::min(kPairs, keys.size() - k0);
            Params p = first;
            QStringList terms;
            for (size_t k = k0; k < k0 + n; ++k) {
                terms << QStringLiteral("(キー１ = ? AND キー２ = ?)");
                p.push_back(Value(keys[k].first));
                p.push_back(Value(keys[k].second));
            }
            c.execute(statement + QStringLiteral("(") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(")"), p);
        }
        return;
    }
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

// The finish-list lines of many finishes (part, finish), by codeKey, each
// in line order: one statement per run of finishes.
std::unordered_map<QString, std::vector<ListLine>> readListLinesOf(Connection& c,
                                                                   const std::vector<std::pair<QString, QString>>& finishes)
{
    std::unordered_map<QString, std::vector<ListLine>> out;
    for (const auto& k : platform::db::keyChunks(finishes, QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"))) {
        auto rs = c.query(QStringLiteral("SELECT * FROM O_仕上ﾘｽﾄB1 WHERE ") + k.condition
                              + QStringLiteral(" ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番"),
                          k.params);
        for (; !rs->eof(); rs->moveNext())
            out[codeKey(text(rs->value(QStringLiteral("仕上表部位ｺｰﾄﾞ"))), text(rs->value(QStringLiteral("仕上表仕上ｺｰﾄﾞ"))))]
                .push_back(listLineOf(*rs));
    }
    return out;
}

// The rewrite of many finishes at once: the rooms holding an item that
// copies any of them are found through the line table's list-code index and
// their lines read in key order, then the list lines of the finishes those
// items copy are read together (through the list's index; a finish no item
// copies costs no read), and each item copying one of the finishes is
// replaced. An item that copies several of the finishes takes the one
// listed first: rewriting them one after the other, the first rewrite
// leaves it copying that finish alone. The items of the rooms in `skipped`
// are left as they are; the rooms among them that hold such an item are
// added to `leftOut`.
void rewriteMany(Connection& c, const QString& table, const std::vector<std::pair<QString, QString>>& finishes,
                 LineTotal total, const std::set<qint32>& skipped = {}, std::set<qint32>* leftOut = nullptr)
{
    struct Finish {
        QString part, finish;
        std::vector<ListLine> lines;
    };
    // The finishes asked for, by codeKey; `list` holds those with list
    // lines that an item copies, once the items are read.
    std::vector<std::pair<QString, QString>> codes;
    std::unordered_map<QString, size_t> byKey;
    for (const auto& [p, f] : finishes) {
        const QString part = partCodeOf(p), finish = normalised(f, 10);
        if (byKey.emplace(codeKey(part, finish), codes.size()).second)
            codes.emplace_back(part, finish);
    }
    if (codes.empty())
        return;
    std::vector<Finish> list;

    // The columns a line written in place takes from the list (the codes of
    // the indexes, the keys and the formula columns stay), with the
    // calculation's numbers, which a rewrite clears.
    const QStringList cols = insertColumns();
    QStringList setNames;
    std::vector<qsizetype> setIndex;
    for (qsizetype i = 0; i < cols.size(); ++i) {
        static const QStringList kept{QStringLiteral("仕上部位ｺｰﾄﾞ"), QStringLiteral("仕上仕上ｺｰﾄﾞ"),
                                      QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"),
                                      QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３")};
        const QString& name = cols[i];
        bool formula = false;
        for (const ListCol& col : kFormulaCols)
            formula = formula || name == QString::fromUtf16(col.name);
        if (kept.contains(name) || formula || (name == QStringLiteral("行計") && total == LineTotal::Keep))
            continue;
        setNames << name;
        setIndex.push_back(i);
    }
    const QStringList cleared{QStringLiteral("ＳＥＱＮＯ"), QStringLiteral("ＳＥＱＮＯＳｕｂ")};

    // The values a line written in place gets, per finish and line number:
    // the same for every item copying the finish. They come from the lines
    // of an item with a formula line more than the finish has lines: line
    // l of the finish for l up to its count, the line after them for every
    // line beyond (those differ only in `枝番`, which is the line number).
    // Filled in once the list lines are read.
    std::vector<std::vector<Params>> finishValues;
    const QStringList names = setNames + cleared;
    const qsizetype lineNumber = names.indexOf(QStringLiteral("枝番"));
    std::map<std::pair<long, qint32>, Params> beyond;
    const auto valuesOf = [&](long finish, qint32 line) -> const Params& {
        const auto& lines = finishValues[size_t(finish)];
        if (size_t(line) < lines.size())
            return lines[size_t(line - 1)];
        auto it = beyond.find({finish, line});
        if (it == beyond.end()) {
            Params values = lines.back();
            values[size_t(lineNumber)] = Value(qint64(line));
            it = beyond.emplace(std::make_pair(finish, line), std::move(values)).first;
        }
        return it->second;
    };

    // The written columns of a stored line come over as one text, their
    // values as text joined by a separator, a Null as a mark, and that text
    // is compared with the same text of the values the line should hold:
    // one value a line to read and compare rather than one a column. The
    // two texts can only be equal when every value is the same (a stored
    // value holding a separator would add one), unless the wanted values
    // hold the marks themselves: such a line is always written.
    const QChar separator(0x241F), nullMark(0x2400);
    QString digestTerm;
    {
        QHash<QString, platform::db::SqlType> types;
        for (const platform::db::ColumnInfo& info : c.tableColumns(table))
            types.insert(platform::textfold::identifierFold(info.name), info.type);
        QStringList parts;
        for (const QString& name : names) {
            const QString a = QStringLiteral("a.") + name;
            const bool isText = platform::db::isTextType(types.value(platform::textfold::identifierFold(name)));
            parts << QStringLiteral("COALESCE(%1, '%2')")
                         .arg(isText ? a : QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(a), nullMark);
        }
        digestTerm = parts.join(QStringLiteral(" || '%1' || ").arg(separator));
    }
    std::map<std::pair<long, qint32>, std::optional<QString>> wantedDigests;
    const auto wantedDigest = [&](long finish, qint32 line) -> const std::optional<QString>& {
        auto it = wantedDigests.find({finish, line});
        if (it == wantedDigests.end()) {
            QStringList parts;
            bool plain = true;
            for (const Value& v : valuesOf(finish, line)) {
                const QString t = v.isNull() || v.isEmpty() ? QString(nullMark) : text(v);
                plain = plain && (v.isNull() || v.isEmpty() || (!t.contains(separator) && !t.contains(nullMark)));
                parts << t;
            }
            it = wantedDigests.emplace(std::make_pair(finish, line),
                                       plain ? std::optional<QString>(parts.join(separator)) : std::nullopt)
                     .first;
        }
        return it->second;
    };

    // An item whose new lines keep its line numbers, the codes of every
    // index and its formula texts is written in place: each line takes the
    // columns whose stored value differs from the list's (none when nothing
    // changed), one statement per finish, line number and set of columns
    // for a run of items. Any other item is deleted and written anew.
    struct Item {
        qint32 key1 = 0, key2 = 0;
        std::vector<KeptLine> kept;
        long finish = -1; // in `list`
    };
    // One stored line while its item is read: line number, index codes,
    // whether its formula texts need no cleaning, the text of the written
    // columns, the row's identity.
    struct Stored {
        qint32 key3 = 0;
        QString part, finish, listPart, listFinish;
        bool clean = true;
        QString digest;
        Value rowId;
    };
    // A line written in place: its item and the row's identity.
    struct InPlaceLine {
        qint32 key1 = 0, key2 = 0;
        Value rowId;
    };
    // An item as read: the finishes its lines copy (in `codes`, in order)
    // and its stored lines.
    struct Read {
        Item item;
        std::vector<long> copies;
        std::vector<Stored> stored;
    };
    std::vector<Read> found;
    std::map<std::pair<qint32, qint32>, Item> renew;
    std::map<std::pair<long, qint32>, std::vector<InPlaceLine>> inPlace;
    const QString rowId = c.rowIdColumn();

    // The items are found by one statement per run of finishes: an item
    // whose lines name several of them comes back in more than one run, and
    // only its first reading counts (each reading already weighs every
    // finish). Only the lines of the items that copy one of the finishes are
    // read, not the rest of their rooms.
    constexpr size_t kFinishesPerStatement = 100;
    std::set<std::pair<qint32, qint32>> itemsRead;
    // The finish a stored list code stands for (-1: none of them), by the
    // code as stored: the few codes of a take-off are folded once each.
    std::unordered_map<QString, long> finishOfStored;
    const auto finishOf = [&](const QString& part, const QString& finish) {
        const QString raw = part + QChar(0x1f) + finish;
        auto it = finishOfStored.find(raw);
        if (it == finishOfStored.end()) {
            const auto k = byKey.find(codeKey(part, finish));
            it = finishOfStored.emplace(raw, k == byKey.end() ? -1L : long(k->second)).first;
        }
        return it->second;
    };
    for (size_t f0 = 0; f0 < codes.size(); f0 += kFinishesPerStatement) {
        // The finishes of the run grouped by part: one part test and one
        // list of finish codes each, so that a line is tested against its
        // part once (the same lines as a test per finish).
        std::map<QString, std::vector<QString>> byPart;
        for (size_t f = f0; f < std::min(codes.size(), f0 + kFinishesPerStatement); ++f)
            byPart[codes[f].first].push_back(codes[f].second);
        QStringList terms;
        Params p;
        for (const auto& [part, partCodes] : byPart) {
            QStringList marks;
            p.push_back(Value(part));
            for (const QString& code : partCodes) {
                marks << QStringLiteral("?");
                p.push_back(Value(code));
            }
            terms << QStringLiteral("(仕上ﾘｽﾄｺｰﾄﾞ部位 = ? AND 仕上ﾘｽﾄｺｰﾄﾞ仕上 IN (") + marks.join(u',') + QStringLiteral("))");
        }
        QStringList selected = {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"),
                                QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("メモ"), QStringLiteral("自動演算"),
                                QStringLiteral("増減式"), QStringLiteral("ﾏｲﾅｽ部位"), QStringLiteral("ﾏｲﾅｽ仕上"),
                                QStringLiteral("ﾏｲﾅｽ仕上計"), QStringLiteral("行計"), QStringLiteral("キー３"),
                                QStringLiteral("仕上部位ｺｰﾄﾞ"), QStringLiteral("仕上仕上ｺｰﾄﾞ")};
        for (QString& name : selected)
            name.prepend(QStringLiteral("a."));
        selected << digestTerm << QStringLiteral("a.") + rowId;
        auto rs = c.query(QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table
                              + QStringLiteral(" a INNER JOIN (SELECT DISTINCT キー１ AS mk1, キー２ AS mk2 FROM ") + table
                              + QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" OR "))
                              + QStringLiteral(") m ON a.キー１ = m.mk1 AND a.キー２ = m.mk2 ORDER BY a.キー１, a.キー２, a.キー３"),
                          p);
        const int fieldCount = rs->fieldCount();
        Item cur;
        // The rows of the item being read as they came, made into its
        // stored and kept lines only once the item proves to copy one of
        // the finishes: the other items of a room cost no conversion.
        std::vector<Value> pending;
        std::vector<long> copies;
        bool open = false;
        std::set<std::pair<qint32, qint32>> itemsNow;
        const auto close = [&] {
            if (!open || copies.empty() || itemsRead.count({cur.key1, cur.key2})) {
                cur = Item();
                pending.clear();
                copies.clear();
                return;
            }
            Read got;
            std::sort(copies.begin(), copies.end());
            copies.erase(std::unique(copies.begin(), copies.end()), copies.end());
            got.copies = std::move(copies);
            copies.clear();
            for (size_t r0 = 0; r0 < pending.size(); r0 += size_t(fieldCount)) {
                Value* row = pending.data() + r0;
                Stored st{qint32(row[11].toInt()), text(row[12]), text(row[13]), text(row[2]), text(row[3]), true,
                          text(row[14]), std::move(row[15])};
                cur.kept.push_back(keptAt(row + 4, st.clean));
                got.stored.push_back(std::move(st));
            }
            pending.clear();
            got.item = std::move(cur);
            found.push_back(std::move(got));
            cur = Item();
        };
        // The rows come over in runs, each value moved out of the run once.
        constexpr long long kRowsPerRun = 256;
        bool skipping = false;
        while (!rs->eof()) {
            platform::db::RowArray run = rs->getRows(kRowsPerRun);
            for (int r = 0; r < run.rowCount; ++r) {
                Value* row = run.cells.data() + size_t(r) * size_t(fieldCount);
                const qint32 k1 = qint32(row[0].toInt()), k2 = qint32(row[1].toInt());
                if (!open || k1 != cur.key1 || k2 != cur.key2) {
                    close();
                    skipping = itemsRead.count({k1, k2}) != 0;
                    cur.key1 = k1;
                    cur.key2 = k2;
                    open = true;
                    itemsNow.insert({k1, k2});
                }
                if (skipping)
                    continue;
                const QString listFinish = text(row[3]);
                if (!listFinish.trimmed().isEmpty()) {
                    if (const long f = finishOf(text(row[2]), listFinish); f >= 0)
                        copies.push_back(f);
                }
                std::move(row, row + fieldCount, std::back_inserter(pending));
            }
        }
        close();
        itemsRead.insert(itemsNow.begin(), itemsNow.end());
    }

    // The list lines of the finishes the items copy, and the finish each
    // item takes: the first of those it copies that has list lines.
    std::vector<bool> copied(codes.size());
    for (const Read& r : found)
        for (long f : r.copies)
            copied[size_t(f)] = true;
    std::vector<std::pair<QString, QString>> copiedCodes;
    for (size_t f = 0; f < codes.size(); ++f)
        if (copied[f])
            copiedCodes.push_back(codes[f]);
    auto lines = readListLinesOf(c, copiedCodes);
    std::vector<long> listOf(codes.size(), -1);
    for (size_t f = 0; f < codes.size(); ++f) {
        if (!copied[f])
            continue;
        auto l = lines.find(codeKey(codes[f].first, codes[f].second));
        if (l == lines.end() || l->second.empty())
            continue;
        listOf[f] = long(list.size());
        list.push_back(Finish{codes[f].first, codes[f].second, std::move(l->second)});
    }
    if (list.empty())
        return;
    const KeptLine filled{std::vector<QString>(std::size(kFormulaCols), QStringLiteral("x")), {}};
    finishValues.resize(list.size());
    for (size_t fi = 0; fi < list.size(); ++fi) {
        const Finish& f = list[fi];
        const std::vector<KeptLine> withFormulas(f.lines.size() + 1, filled);
        for (const Params& row : itemRows(f.part, f.finish, f.lines, 0, 0, withFormulas, total)) {
            Params values;
            for (qsizetype i : setIndex)
                values.push_back(row[size_t(i)]);
            for (qsizetype i = 0; i < cleared.size(); ++i)
                values.push_back(Value::null());
            finishValues[fi].push_back(std::move(values));
        }
    }
    for (Read& r : found) {
        Item& item = r.item;
        for (long f : r.copies)
            if (listOf[size_t(f)] >= 0) {
                item.finish = listOf[size_t(f)];
                break;
            }
        if (item.finish < 0)
            continue;
        if (skipped.count(item.key1)) {
            if (leftOut)
                leftOut->insert(item.key1);
            continue;
        }
        std::vector<Stored>& stored = r.stored;
        const Finish& f = list[size_t(item.finish)];
        // The lines the item will have (itemRows drops trailing
        // formula lines without data) and whether they keep what the
        // stored lines hold.
        size_t m = item.kept.size();
        while (m > 0 && item.kept[m - 1].empty())
            --m;
        const size_t n = f.lines.size(), count = std::max(n, m);
        bool same = count == stored.size();
        for (size_t l = 0; same && l < count; ++l) {
            const Stored& st = stored[l];
            same = st.key3 == qint32(l + 1) && st.clean && st.part == f.part && st.finish == f.finish
                   && st.listPart == (l < n ? f.lines[l].listPart : blanks(3))
                   && st.listFinish == (l < n ? f.lines[l].listFinish : blanks(3));
        }
        const std::pair<qint32, qint32> key{item.key1, item.key2};
        if (same) {
            // A line that differs takes every written column: those
            // already the same keep their value.
            for (size_t l = 0; l < count; ++l) {
                const qint32 line = qint32(l + 1);
                const std::optional<QString>& wanted = wantedDigest(item.finish, line);
                if (!wanted || stored[l].digest != *wanted)
                    inPlace[{item.finish, line}].push_back({key.first, key.second, std::move(stored[l].rowId)});
            }
        } else {
            renew.emplace(key, std::move(item));
        }
    }

    // The lines written in place, one statement per finish and line number
    // for a run of lines found by their row identity, read above in this
    // transaction: no lookup of their keys and a plan that costs the
    // server next to nothing to make. A run in which a line is no longer
    // where it was read (another writer's update moved it) finds fewer rows
    // than it was given, and is written again by the lines' keys. The runs
    // are padded to a few lengths (a value repeated finds its row once), so
    // that the statements prepared stay few.
    QStringList sets;
    for (const QString& name : names)
        sets << name + QStringLiteral(" = ?");
    const QString update =
        QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE キー３ = ? AND ");
    constexpr size_t kRowIdsStep = 32;
    const size_t maxRowIds = (kMaxStatementParams - size_t(names.size()) - 1) / kRowIdsStep * kRowIdsStep;
    for (auto& [at, lines] : inPlace) {
        const auto& [finish, line] = at;
        Params first = valuesOf(finish, line);
        first.push_back(Value(line));
        std::sort(lines.begin(), lines.end(),
                  [](const InPlaceLine& a, const InPlaceLine& b) { return std::tie(a.key1, a.key2) < std::tie(b.key1, b.key2); });
        for (size_t i0 = 0; i0 < lines.size(); i0 += maxRowIds) {
            const size_t n = std::min(maxRowIds, lines.size() - i0);
            const size_t padded = std::min(maxRowIds, (n + kRowIdsStep - 1) / kRowIdsStep * kRowIdsStep);
            Params p = first;
            for (size_t k = 0; k < padded; ++k)
                p.push_back(lines[i0 + std::min(k, n - 1)].rowId);
            QStringList marks;
            for (size_t k = 0; k < padded; ++k)
                marks << QStringLiteral("?");
            if (c.execute(update + rowId + QStringLiteral(" IN (") + marks.join(u',') + QStringLiteral(")"), p) == qint64(n))
                continue;
            std::vector<std::pair<qint32, qint32>> keys;
            for (size_t k = i0; k < i0 + n; ++k)
                keys.emplace_back(lines[k].key1, lines[k].key2);
            forItemKeys(c, update, first, keys);
        }
    }
    std::vector<std::pair<qint32, qint32>> renewed;
    std::vector<Params> rows;
    for (auto& [key, item] : renew) {
        const Finish& f = list[size_t(item.finish)];
        renewed.push_back(key);
        std::vector<Params> r = itemRows(f.part, f.finish, f.lines, key.first, key.second, std::move(item.kept), total);
        std::move(r.begin(), r.end(), std::back_inserter(rows));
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

namespace finishlist {

void Read_SiageList(app::AppState& s, const QString& partCode, const QString& finishCode, qint32 roomKey, bool)
{
    try {
        rewrite(app::ProjectConnection(s), QStringLiteral("O_仕上拾Ｄ９"), partCode, finishCode, roomKey, LineTotal::Keep);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("UpSListB1toD9_Err"));
    }
}

void Read_SiageList2(app::AppState& s, const QString& partCode, const QString& finishCode, qint32 roomKey)
{
    rewrite(app::ProjectConnection(s), QStringLiteral("O_仕上拾D9TYPE"), partCode, finishCode, roomKey, LineTotal::Zero);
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
    std::set<qint32> leftOut;
    rewriteMany(c, type ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９"), {{partCode, finishCode}},
                type ? LineTotal::Zero : LineTotal::Keep, skipped, &leftOut);
    return leftOut;
}

void Read_SiageListsIn(Connection& c, const std::vector<std::pair<QString, QString>>& finishes, bool typeToo)
{
    rewriteMany(c, QStringLiteral("O_仕上拾Ｄ９"), finishes, LineTotal::Keep);
    if (typeToo)
        rewriteMany(c, QStringLiteral("O_仕上拾D9TYPE"), finishes, LineTotal::Zero);
}

} // namespace finishlist

namespace finishlist {

void Read_SiageListOn(Connection& c, const QString& partCode, const QString& finishCode, qint32 roomKey)
{
    rewrite(c, QStringLiteral("O_仕上拾Ｄ９"), partCode, finishCode, roomKey, LineTotal::Zero);
}

void Read_SiageListDb(app::AppState& s, const QString& partCode, const QString& finishCode, qint32 roomKey,
                      const QString& database)
{
    auto c = app::OpenDatabase(s, database);
    Read_SiageListOn(*c, partCode, finishCode, roomKey);
    c->close();
}

void ReNum_Edaban(app::AppState& s, const QString& path, EdabanScope scope)
{
    if (scope == EdabanScope::OpenProject) {
        ReNum_EdabanCur(s);
        return;
    }
    auto c = app::OpenDatabase(s, app::DatabaseOfPath(path));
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
    ReNum_EdabanCur(app::ProjectConnection(s));
}

void ReNum_EdabanCur(Connection& c, std::optional<bool> knownListRows)
{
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
    // The list's rows are renumbered line by line, in order (a row renumbered
    // for one line may be found again by a later one's old number); a
    // list without rows takes no statement.
    const bool listRows = !lines.empty()
                          && (knownListRows ? *knownListRows
                                            : c.scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB2")).toInt() > 0);
    // The lines' keys are their primary key: each line is one row, written
    // with the others in one keyed update, those whose number changes.
    std::vector<std::vector<Value>> renumbered;
    int counter = 0;
    for (const Line& l : lines) {
        if (!l.listFinish.trimmed().isEmpty())
            counter = 0;
        ++counter;
        if (listRows)
            c.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB2 SET 枝番 = ? WHERE 枝番 = ? AND 部位コード = ? AND 仕上コード = ?"),
                      {Value(counter), l.edaban, Value(l.part), Value(l.finish)});
        if (l.edaban.isNull() || l.edaban.isEmpty() || l.edaban.toInt() != counter)
            renumbered.push_back({l.key1, l.key2, l.key3, Value(counter)});
    }
    platform::db::KeyedUpdate u{QStringLiteral("O_仕上拾Ｄ９"),
                                {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３")},
                                {QStringLiteral("枝番")}};
    u.statementsOnSqlite = true;
    platform::db::updateByKeys(c, u, renumbered);
}

} // namespace finishlist
