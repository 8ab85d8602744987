/*
 * Reads, rebuilds, renumbers and copies the finish lines of a type room. Lines travel as value
 * vectors in the order of the take-off screen's line columns; plan() says how a position is
 * written and cols() names the positions the code sets. The save joins three sources: the grid
 * rows, the lines stored before and the finish list's lines. Deleting and inserting items instead
 * read the room's lines, remove them and write them back through renumbered(). Both ways end in
 * lineParams, which puts a line into its stored form.
 */
#include "types/type_finish.h"

#include "common/code_text.h"
#include "finishlist/library_paste.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "takeoff/screen/lines.h"
#include "platform/value_text.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace types {

using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace {

// Names the table for the locked transactions, the bulk insert and the keyed rewrite alike.
const QString kLines = QStringLiteral("O_仕上拾D9TYPE");

using platform::fieldtext::text;

using platform::fieldtext::blank;

// Text that is not a whole number gives 0: "12" is 12, while "1.5" and a blank are 0.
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

// How each of the take-off screen's line columns is written.
struct Plan {
    // Tag, Room and Zero are set whatever the line holds; Seq may be cleared; Int and Text are
    // converted from the line's value.
    enum Kind { Tag, Room, Zero, Seq, Int, Text };
    std::vector<Kind> kind;
    std::vector<int> fill, fillNew; // the blanks an empty text becomes (rebuild, copy / a new item)
    // Those texts made once: a save of a room writes them hundreds of times,
    // and copies of one value share its text.
    std::vector<Value> blank, blankNew;
    // Column name to position, the same position that indexes the vectors above and a
    // TypeFinishLine.
    QHash<QString, int> index;
};

const Plan& plan()
{
    // Built at the first call and shared afterwards, since the columns do not change while the
    // program runs.
    static const Plan p = [] {
        Plan r;
        const QHash<QString, int> widths{
            {QStringLiteral("仕上部位ｺｰﾄﾞ"), 3},     {QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), 3}, {QStringLiteral("場所名称ｺｰﾄﾞ"), 3},
            {QStringLiteral("仕上名称ｺｰﾄﾞ科目"), 3}, {QStringLiteral("仕上名称ｺｰﾄﾞ材料"), 3}, {QStringLiteral("振替科目"), 3},
            {QStringLiteral("規格名称ｺｰﾄﾞ分類"), 3}, {QStringLiteral("規格名称ｺｰﾄﾞ規格"), 3}, {QStringLiteral("集計先部位ｺｰﾄﾞ"), 3},
            {QStringLiteral("ﾏｲﾅｽ部位"), 3},         {QStringLiteral("仕上仕上ｺｰﾄﾞ"), 10},   {QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), 10},
            {QStringLiteral("ﾏｲﾅｽ仕上"), 10},        {QStringLiteral("場所名称"), 24},       {QStringLiteral("仕上名称"), 64},
            {QStringLiteral("規格名称"), 64},        {QStringLiteral("資料有無"), 1},        {QStringLiteral("単位"), 1},
            {QStringLiteral("集計ｺｰﾄﾞ"), 2},         {QStringLiteral("変換係数"), 3},        {QStringLiteral("メモ"), 3},
            {QStringLiteral("自動演算"), 1},         {QStringLiteral("行計"), 20},           {QStringLiteral("計"), 20},
            {QStringLiteral("ﾏｲﾅｽ仕上計"), 20},      {QStringLiteral("増減式"), 54}};
        // A new item's formula and quantity texts stay empty.
        const QStringList emptyNew{QStringLiteral("メモ"), QStringLiteral("自動演算"), QStringLiteral("行計"),
                                   QStringLiteral("計"), QStringLiteral("増減式"), QStringLiteral("ﾏｲﾅｽ仕上計")};
        // A column named neither here nor in the comparisons below is written as text.
        const QStringList ints{QStringLiteral("枝番"), QStringLiteral("罫線指示"), QStringLiteral("合成ﾌﾗｸﾞ"),
                               QStringLiteral("結合ﾌﾗｸﾞ"), QStringLiteral("キー２"), QStringLiteral("キー３")};
        const QStringList& cols = takeoff::screen::lineColumns();
        for (int i = 0; i < cols.size(); ++i) {
            const QString& c = cols[i];
            r.index.insert(c, i);
            r.kind.push_back(c == u"区分"                              ? Plan::Tag
                             : c == u"連番Ｄ１" || c == u"キー１"       ? Plan::Room
                             : c == u"連番Ｄ９"                          ? Plan::Zero
                             : c == u"ＳＥＱＮＯ" || c == u"ＳＥＱＮＯＳｕｂ" ? Plan::Seq
                             : ints.contains(c)                           ? Plan::Int
                                                                          : Plan::Text);
            // A text column missing from the widths gets 0, so its empty text is stored empty
            // instead of as blanks.
            const int w = widths.value(c, 0);
            r.fill.push_back(w);
            // The conversion factor is the one column whose blanks differ in number: an empty one
            // becomes six blanks in a new item and three in a rebuilt one.
            r.fillNew.push_back(c == u"変換係数" ? 6 : emptyNew.contains(c) ? 0 : w);
            r.blank.push_back(Value(QString(r.fill.back(), QLatin1Char(' '))));
            r.blankNew.push_back(Value(QString(r.fillNew.back(), QLatin1Char(' '))));
        }
        return r;
    }();
    return p;
}

int ix(const char16_t* column)
{
    // Gives −1 for an unknown column. The positions in Ix are used as indexes without a test, so
    // the names there have to match the line columns exactly.
    return plan().index.value(QString::fromUtf16(column), -1);
}

// The positions of the columns the saves set.
struct Ix {
    int eda = ix(u"枝番"), k2 = ix(u"キー２"), k3 = ix(u"キー３"), part = ix(u"仕上部位ｺｰﾄﾞ"), finish = ix(u"仕上仕上ｺｰﾄﾞ"),
        listPart = ix(u"仕上ﾘｽﾄｺｰﾄﾞ部位"), listFinish = ix(u"仕上ﾘｽﾄｺｰﾄﾞ仕上"), locCode = ix(u"場所名称ｺｰﾄﾞ"),
        locName = ix(u"場所名称"), matCls = ix(u"仕上名称ｺｰﾄﾞ科目"), matCode = ix(u"仕上名称ｺｰﾄﾞ材料"),
        kamoku = ix(u"振替科目"), shiryo = ix(u"資料有無"), shukei = ix(u"集計ｺｰﾄﾞ"), matName = ix(u"仕上名称"),
        specCls = ix(u"規格名称ｺｰﾄﾞ分類"), specCode = ix(u"規格名称ｺｰﾄﾞ規格"), specName = ix(u"規格名称"),
        tani = ix(u"単位"), factor = ix(u"変換係数"), sumPart = ix(u"集計先部位ｺｰﾄﾞ"), border = ix(u"罫線指示"),
        gousei = ix(u"合成ﾌﾗｸﾞ"), ketsugo = ix(u"結合ﾌﾗｸﾞ");
    // The values a rebuilt item keeps line by line.
    std::array<int, 10> kept{ix(u"メモ"),     ix(u"自動演算"), ix(u"増減式"),   ix(u"行計"),     ix(u"計"),
                             ix(u"ＳＥＱＮＯ"), ix(u"ＳＥＱＮＯＳｕｂ"), ix(u"ﾏｲﾅｽ部位"), ix(u"ﾏｲﾅｽ仕上"), ix(u"ﾏｲﾅｽ仕上計")};
};
// Looked up once, because finding some thirty names by hash for each line written would be wasted
// work.
const Ix& cols()
{
    static const Ix i;
    return i;
}

// Starts with Null in every position, so that a column the save does not set gets its blank or 0
// from lineParams.
TypeFinishLine emptyLine() { return TypeFinishLine(size_t(plan().kind.size()), Value::null()); }

// One line as written: `区分` "D9", `連番Ｄ１` and `キー１` the room,
// `連番Ｄ９` 0, texts with their blank fill, numbers Null as 0;
// `SEQNO`/`SEQNOSub` only when `withSeq`.
// The line is converted in place: a save makes one per stored line.
Params lineParams(TypeFinishLine l, long long room, bool withSeq, bool newItem)
{
    const Plan& pl = plan();
    // A line shorter than the plan is filled up with Null, so that every column has a value to
    // convert.
    l.resize(pl.kind.size(), Value::null());
    for (size_t i = 0; i < pl.kind.size(); ++i) {
        Value& v = l[i];
        switch (pl.kind[i]) {
        case Plan::Tag: v = Value(QStringLiteral("D9")); break;
        // The target room replaces the key the line came with; this is how lines copied from one
        // room land in another.
        case Plan::Room: v = Value(room); break;
        case Plan::Zero: v = Value(0); break;
        case Plan::Seq:
            // With `withSeq` false the sequence numbers are dropped; renumbered() writes its lines
            // so, and the save does it for new items.
            if (!withSeq || v.isEmpty())
                v = Value::null();
            break;
        // Decimals are cut off, not rounded.
        case Plan::Int: v = v.isNull() || v.isEmpty() ? Value(0) : Value(static_cast<long long>(v.toDouble())); break;
        case Plan::Text: {
            // Text made up of blanks counts as filled here and keeps its length. The six blanks
            // the save sets for a factor therefore survive even in a rebuilt item, whose own fill
            // would be three.
            if (v.type() == Value::Type::Text && !v.asText().isEmpty())
                break; // a text stays as it is
            const QString t = text(v);
            const int w = newItem ? pl.fillNew[i] : pl.fill[i];
            v = t.isEmpty() && w > 0 ? (newItem ? pl.blankNew[i] : pl.blank[i]) : Value(t);
            break;
        }
        }
    }
    return l;
}

// The lines of a room in item, line order, by column position.
std::vector<TypeFinishLine> roomLines(Connection& c, long long room)
{
    std::vector<TypeFinishLine> out;
    // The select list is the line columns themselves, so field i of the result is position i of
    // the plan and of cols().
    auto rs = c.query(QStringLiteral("SELECT %1 FROM O_仕上拾D9TYPE WHERE キー１ = ? ORDER BY キー２, キー３")
                          .arg(takeoff::screen::lineColumns().join(QStringLiteral(", "))),
                      {Value(room)});
    const int n = rs->fieldCount();
    for (; !rs->eof(); rs->moveNext()) {
        TypeFinishLine l;
        l.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            l.push_back(rs->value(i));
        out.push_back(std::move(l));
    }
    return out;
}

// A Null or empty item key counts as 0.
long long k2(const TypeFinishLine& l)
{
    const Value& v = l[size_t(cols().k2)];
    return v.isNull() || v.isEmpty() ? 0 : static_cast<long long>(v.toDouble());
}

void writeLines(Connection& c, const std::vector<Params>& recs)
{
    // An empty room leaves nothing to insert, so the bulk insert is not called at all.
    if (!recs.empty())
        c.bulkInsert(kLines, takeoff::screen::lineColumns(), recs);
}

// A finish list line as the save takes it: 枝番, the texts the line
// takes (in the order of finishlist::FinishLineColumns after 枝番) as
// stored, and the flags as numbers.
struct ListLine {
    int edaban = 0;
    // Kept as values and not as strings, so that many lines can take the same text without
    // converting it again.
    std::array<Value, 16> texts;
    int gousei = 0, ketsugo = 0, border = 0;
};

// The finish list's data of a line taken into `l` (rebuild and new items).
void takeListLine(TypeFinishLine& l, const ListLine& f)
{
    const Ix& x = cols();
    // The targets stand in the order of ListLine::texts, which follows the finish list's select. A
    // column moved in one place has to move in the other, or texts land in the wrong columns.
    const int to[] = {x.listPart, x.listFinish, x.locCode, x.locName, x.matCls, x.matCode, x.matName, x.specCls,
                      x.specCode, x.specName, x.kamoku,   x.shiryo,  x.shukei, x.tani,    x.factor,  x.sumPart};
    for (size_t k = 0; k < f.texts.size(); ++k)
        l[size_t(to[k])] = f.texts[k];
    l[size_t(x.border)] = Value(f.border);
    l[size_t(x.gousei)] = Value(f.gousei);
    l[size_t(x.ketsugo)] = Value(f.ketsugo);
}

// The finish list's lines of the parts in `parts`, by part and finish
// code, in 枝番 order: one read for a whole save.
QHash<QString, std::vector<ListLine>> listLines(Connection& c, const QStringList& parts)
{
    QHash<QString, std::vector<ListLine>> out;
    // Without parts the IN list would have no members, which is not valid SQL.
    if (parts.isEmpty())
        return out;
    QStringList marks;
    Params p;
    for (const QString& part : parts) {
        marks << QStringLiteral("?");
        p.push_back(Value(part));
    }
    auto rs = c.query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, %1 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ IN (%2) "
                                     "ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番")
                          .arg(finishlist::FinishLineColumns().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                      p);
    for (; !rs->eof(); rs->moveNext()) {
        ListLine l;
        // Fields 0 and 1 are the part and finish codes, 2 is the branch number, 3 to 18 are the
        // sixteen texts and 19 to 21 the flags. FinishLineColumns has to keep this order and
        // count.
        l.edaban = int(rs->value(2).toInt());
        for (size_t k = 0; k < l.texts.size(); ++k) {
            const Value& v = rs->value(int(k) + 3);
            l.texts[k] = v.type() == Value::Type::Text ? v : Value(text(v));
        }
        // A blank or unreadable flag gives 0, as toInt does on failure.
        l.gousei = text(rs->value(19)).trimmed().toInt();
        l.ketsugo = text(rs->value(20)).trimmed().toInt();
        const Value& b = rs->value(21);
        l.border = b.isNull() || b.isEmpty() ? 0 : int(b.toInt());
        // The separator keeps the two codes apart: without it "01" with "23" and "012" with "3"
        // would share one key. The codes are not trimmed here, so a lookup needs them exactly as
        // stored.
        out[text(rs->value(0)) + QChar(0x1f) + text(rs->value(1))].push_back(std::move(l));
    }
    return out;
}

// Renumbers the lines as read (items 1, 2, … in order) into `recs`,
// with the copied items before `beforeKey2` (0: after the last).
void renumbered(const std::vector<TypeFinishLine>& lines, long long room, long long beforeKey2, const TypeFinishCopy* copied,
                std::vector<Params>& recs)
{
    // The last number given. It is shared with insertCopied, so the copied items take the next
    // numbers and the room's remaining items go on after them.
    long long c = 0;
    bool inserted = copied == nullptr;
    auto insertCopied = [&] {
        // Starts at −1 because 0 is a possible key, the one k2 gives for Null. The lambda has its
        // own `prev`, so the change of item in the room's lines is still noticed after the
        // insertion.
        long long prev = -1;
        for (TypeFinishLine l : *copied) {
            if (k2(l) != prev) {
                // The old key is remembered before the line gets its new number; a run of lines
                // with one old key thus shares one new number.
                prev = k2(l);
                ++c;
            }
            l[size_t(cols().k2)] = Value(c);
            recs.push_back(lineParams(std::move(l), room, false, false));
        }
        inserted = true;
    };
    long long prev = -1;
    for (TypeFinishLine l : lines) {
        // Tested before the line itself is numbered. With items 2, 5 and 7 and one copied item
        // before 5, item 2 becomes 1, the copy 2, item 5 becomes 3 and item 7 becomes 4.
        if (!inserted && beforeKey2 != 0 && k2(l) == beforeKey2)
            insertCopied();
        if (k2(l) != prev) {
            prev = k2(l);
            ++c;
        }
        l[size_t(cols().k2)] = Value(c);
        recs.push_back(lineParams(std::move(l), room, false, false));
    }
    // Reached with copies still waiting when `beforeKey2` is 0 or no line has that key; they then
    // go to the end.
    if (!inserted)
        insertCopied();
}

} // namespace

QString partKey(const QString& code)
{
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    // Reading the code as a number drops its zeros, so "005" and "5" meet in one key. A code that
    // is no number is treated as blank.
    return ok ? QString::number(n).rightJustified(3, QLatin1Char(' ')) : QStringLiteral("   ");
}

QString partLookup(const QString& key)
{
    // Three blanks are the stored form of "no part" and are tested first, since the trimming below
    // would make them an empty string.
    if (key == QLatin1String("   "))
        return key;
    bool ok = false;
    const int n = key.trimmed().toInt(&ok);
    // "  5" becomes "005", the form the finish list is searched by.
    return ok ? QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) : key.trimmed();
}

QString finishShown(const QString& stored)
{
    // Shorter codes are aligned to ten characters first, then the leading zeros become blanks and
    // are trimmed away.
    return kyotu::LZeroToSpace(stored.rightJustified(10, QLatin1Char(' ')).right(10)).toText().trimmed();
}

QString finishLookup(const QString& shown)
{
    const QString t = shown.trimmed();
    // The zeros restore what finishShown took off: "123" becomes "0000000123". A blank code stays
    // empty and is not turned into ten zeros.
    return t.isEmpty() ? QString() : t.rightJustified(10, QLatin1Char('0'));
}

FinishNames lookupFinish(Connection& c, const QString& part, const QString& finish, const UnitNames& units)
{
    FinishNames n;
    // A row without codes has nothing to look up. It counts as listed so that it is not marked as
    // missing from the finish list. `finish` is expected in the form finishLookup gives.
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
    // `units` may be an empty function; the unit then stays blank.
    n.unit = units ? units(text(rs->value(3)).trimmed()) : QString();
    return n;
}

std::vector<FinishItem> loadFinishItems(Connection& c, long long roomKey, const QMap<QString, QString>& parts,
                                        const UnitNames& units)
{
    std::vector<FinishItem> out;
    // The left join keeps an item whose codes the finish list does not have, and the condition on
    // キー３ yields its first line alone, hence one grid row per item.
    auto rs = c.query(QStringLiteral("SELECT D.仕上部位ｺｰﾄﾞ, D.仕上仕上ｺｰﾄﾞ, D.キー１, D.キー２, B.仕上表部位ｺｰﾄﾞ, B.場所名称, "
                                     "B.仕上名称, B.規格名称, B.単位 FROM O_仕上拾D9TYPE D LEFT JOIN O_仕上ﾘｽﾄB1 B "
                                     "ON D.仕上部位ｺｰﾄﾞ = B.仕上表部位ｺｰﾄﾞ AND D.仕上仕上ｺｰﾄﾞ = B.仕上表仕上ｺｰﾄﾞ AND B.枝番 = 1 "
                                     "WHERE D.キー１ = ? AND D.キー３ = 1 ORDER BY D.キー１, D.キー２"),
                      {Value(roomKey)});
    for (; !rs->eof(); rs->moveNext()) {
        FinishItem it;
        FinishRow& r = it.row;
        r[fPartKey] = partKey(text(rs->value(0)));
        // The dictionary is searched by the key form just made; an unknown part gives an empty
        // name.
        r[fPart] = parts.value(r[fPartKey]).trimmed();
        r[fCode] = finishShown(text(rs->value(1)));
        r[fKey1] = text(rs->value(2));
        r[fKey2] = text(rs->value(3));
        // A joined row matched on this very column, so Null here means that the finish list has no
        // such line.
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
        // The stored lines, every column, in item, line order: the kept
        // values of their runs by item key (each run used once), and what
        // the lines written are compared with.
        const Ix& x = cols();
        // Describes the lines the save is responsible for: those of room K, told apart by item and
        // line number.
        const takeoff::screen::KeyedRows keyed{kLines, takeoff::screen::lineColumns(), QStringLiteral("キー１ = ?"), {Value(K)},
                                               {QStringLiteral("キー２"), QStringLiteral("キー３")}};
        const platform::db::RowArray before = takeoff::screen::readKeyedRows(db_, keyed, QStringLiteral("キー２, キー３"));
        std::map<long long, std::vector<int>> runs;
        for (int r = 0; r < before.rowCount; ++r) {
            const Value& k = before.at(x.k2, r);
            // Row numbers are collected in line order, because the query sorted them so. A Null
            // item key is filed under 0.
            runs[k.isNull() || k.isEmpty() ? 0 : static_cast<long long>(k.toDouble())].push_back(r);
        }
        std::vector<Params> recs;
        // Rows without part, code and item key at the end of the grid are left out before any part
        // is looked up.
        int last = int(rows.size());
        while (last > 0 && blank(rows[size_t(last - 1)][fPartKey]) && blank(rows[size_t(last - 1)][fCode])
               && blank(rows[size_t(last - 1)][fKey2]))
            --last;
        // Each row's part in its lookup form, made once for the read and the writes.
        std::vector<QString> rowParts(size_t(std::max(last, 0)));
        QStringList parts;
        {
            QSet<QString> seen;
            for (int i = 0; i < last; ++i) {
                const QString& part = rowParts[size_t(i)] = partLookup(rows[size_t(i)][fPartKey]);
                // A part used by many rows is asked for once, which keeps the IN list short.
                if (!seen.contains(part)) {
                    seen.insert(part);
                    parts << part;
                }
            }
        }
        const auto listed = listLines(db_, parts);
        long long e = 1;
        for (int i = 0; i < last; ++i) {
            const FinishRow& row = rows[size_t(i)];
            const QString& part = rowParts[size_t(i)];
            const QString finish = finishLookup(row[fCode]);
            // A row without codes takes no item number. Its stored run is not written either, so
            // clearing both codes of an item removes its lines.
            if (blank(part) && finish.trimmed().isEmpty())
                continue;
            static const std::vector<ListLine> none;
            // Without a finish code there can be no list lines, so the row is written with its
            // part alone.
            const auto found = finish.isEmpty() ? listed.cend() : listed.constFind(part + QChar(0x1f) + finish);
            const std::vector<ListLine>& list = found == listed.cend() ? none : *found;
            const int R = int(list.size());
            std::vector<int> run;
            // A numeric キー１ marks a row that was loaded from the table; other rows are new
            // whatever their キー２ holds.
            if (numeric(row[fKey1])) {
                const auto it = runs.find(keyOf(row[fKey2]));
                if (it != runs.end()) {
                    run = std::move(it->second);
                    // The run is removed once used, so a second row carrying the same key becomes
                    // a new item and does not repeat the stored quantities.
                    runs.erase(it);
                }
            }
            const bool stored = !run.empty();
            const int n = int(run.size());
            // A stored item does not lose lines when the list is shorter, and gains some when it
            // is longer: 3 stored and 5 listed lines give 5, 3 stored and 2 listed give 3. A new
            // item has at least one line.
            const int m = stored ? std::max(n, R) : std::max(1, R);
            for (int j = 1; j <= m; ++j) {
                TypeFinishLine l = emptyLine();
                // New items take over the list's branch numbers, for example 1, 2, 4, whereas a
                // stored item is counted through as 1, 2, 3.
                const int key3 = stored || R == 0 ? j : list[size_t(j - 1)].edaban;
                l[size_t(x.eda)] = Value(key3);
                l[size_t(x.k2)] = Value(e);
                l[size_t(x.k3)] = Value(key3);
                l[size_t(x.part)] = Value(part);
                l[size_t(x.finish)] = Value(finish);
                // Lines beyond the stored run have no earlier formula or quantity and keep the
                // Null from emptyLine.
                if (j <= n)
                    for (size_t k = 0; k < x.kept.size(); ++k)
                        l[size_t(x.kept[k])] = before.at(x.kept[k], run[size_t(j - 1)]);
                if (j <= R) {
                    takeListLine(l, list[size_t(j - 1)]);
                } else {
                    // A finish the list does not know still gets one line that carries its own
                    // codes as the list codes, and border 1.
                    if (R == 0 && j == 1) {
                        l[size_t(x.listPart)] = Value(part);
                        l[size_t(x.listFinish)] = Value(finish);
                        l[size_t(x.border)] = Value(1);
                    }
                    // Not covered by the finish list, so no factor is known; six blanks are set
                    // for new and stored items alike.
                    l[size_t(x.factor)] = Value(QString(6, QLatin1Char(' ')));
                }
                // Stored items keep their sequence numbers and get the rebuild blanks; new ones
                // get Null numbers and the blanks of a new item.
                recs.push_back(lineParams(std::move(l), K, stored, !stored));
            }
            ++e;
        }
        // Lines stored as they are written stay; the rest go and are inserted.
        takeoff::screen::rewriteKeyedRows(db_, keyed, before, recs);
    });
}

void TypeFinishStore::deleteItems(long long K, const std::vector<long long>& itemKeys)
{
    platform::db::inLockedTransaction(db_, kLines, [&] {
        // Read inside the transaction, ahead of the delete, because the remaining lines are
        // written back from this copy.
        std::vector<TypeFinishLine> lines = roomLines(db_, K);
        if (lines.empty())
            return;
        std::erase_if(lines, [&](const TypeFinishLine& l) {
            return std::find(itemKeys.begin(), itemKeys.end(), k2(l)) != itemKeys.end();
        });
        db_.execute(QStringLiteral("DELETE FROM O_仕上拾D9TYPE WHERE キー１ = ?"), {Value(K)});
        std::vector<Params> recs;
        // Closes the gap: with item 2 of 1, 2, 3 deleted, item 3 becomes 2. The lines written back
        // have Null sequence numbers.
        renumbered(lines, K, 0, nullptr, recs);
        writeLines(db_, recs);
    });
}

TypeFinishCopy TypeFinishStore::copy(long long K, const std::vector<long long>& itemKeys) const
{
    // The room's lines read once (in key order), then the items' lines in
    // the order the keys are given, each item's in its line order.
    const std::vector<TypeFinishLine> lines = roomLines(db_, K);
    TypeFinishCopy out;
    // The order of `itemKeys` decides the order of the copy. A line with a Null item key is passed
    // over, though k2 would give 0 for it.
    for (long long k : itemKeys)
        for (const TypeFinishLine& l : lines)
            if (const Value& v = l[size_t(cols().k2)]; !v.isNull() && !v.isEmpty() && k2(l) == k)
                out.push_back(l);
    return out;
}

void TypeFinishStore::insertCopied(long long K, long long beforeKey2, const TypeFinishCopy& copied)
{
    // Room key 0 stands for no room, so nothing is read or locked for it.
    if (copied.empty() || K == 0)
        return;
    platform::db::inLockedTransaction(db_, kLines, [&] {
        const std::vector<TypeFinishLine> lines = roomLines(db_, K);
        if (!lines.empty())
            db_.execute(QStringLiteral("DELETE FROM O_仕上拾D9TYPE WHERE キー１ = ?"), {Value(K)});
        std::vector<Params> recs;
        // The room's own lines are rewritten along with the copies, since the items after the
        // insertion point all change their number.
        renumbered(lines, K, beforeKey2, &copied, recs);
        writeLines(db_, recs);
    });
}

std::vector<QString> finishListPartCodes(platform::db::Connection& project)
{
    std::vector<QString> codes;
    auto rs = project.query(QStringLiteral("SELECT DISTINCT 仕上表部位ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 ORDER BY 仕上表部位ｺｰﾄﾞ"));
    // Trimming comes after the sort, which the database made on the codes as stored.
    for (; !rs->eof(); rs->moveNext())
        codes.push_back(rs->value(0).isNull() ? QString() : rs->value(0).toDisplayText().trimmed());
    return codes;
}

} // namespace types
