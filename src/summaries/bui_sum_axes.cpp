#include "summaries/bui_sum_axes.h"

#include "common/sjis_text.h"
#include "platform/textfold.h"
#include "summaries/kamoku_collect.h"
#include "summaries/kamoku_rules.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace ModCreateBuiSumTbl {

using platform::Currency;
using platform::Value;
using platform::db::RowArray;
using namespace summaries;

namespace {

// A cell of a row array or of picked finish lines as text.
template <class Rows>
QString text(const Rows& rows, int col, int r)
{
    return Mkamoku::cellText(rows.at(col, r));
}

bool outside(const QString& kai)
{
    return kai.compare(QStringLiteral("GG"), Qt::CaseInsensitive) == 0;
}

bool miscellaneous(const QString& kai)
{
    return kai.compare(QStringLiteral("ZZ"), Qt::CaseInsensitive) == 0;
}

QString slotName(const char16_t* stem, int n)
{
    return QString::fromUtf16(stem) +
           (n < 10 ? QString::number(n) : platform::textfold::toFullWidth(QString::number(n)));
}

const char16_t* const kSlotStems[] = {u"場所名称", u"仕上名称", u"規格名称", u"場所名称ｺｰﾄﾞ", u"仕上名称ｺｰﾄﾞ科目",
                                      u"仕上名称ｺｰﾄﾞ材料", u"規格名称ｺｰﾄﾞ科目", u"規格名称ｺｰﾄﾞ規格"};

// A column: one finish-list entry of a side and class, with its blocks.
struct Column {
    int siage = 0;
    QString part, finish;
    long long order = 999;   // 出力順コード of block 1
    long long number = 0;
    Currency total;
    std::vector<std::vector<Value>> blocks;  // the rows of `部位別集計横軸` before number and total
};

} // namespace

QString FinishSortKey(const QString& code, bool siageCodeSort)
{
    if (!siageCodeSort)
        return code;
    int n = 0;
    while (n < 9 && n < code.size() && code[n] == u'0')
        ++n;
    return code.mid(n);
}

namespace {

// The places of a room as its stored 個所 gives them: a number as it is,
// a text by its number, else none.
Currency roomPlaces(const Value& kosho)
{
    Currency places;
    if (kosho.isNumeric())
        places = kosho.toCurrency();
    else if (!kosho.isNull())
        Currency::parse(kosho.toDisplayText().trimmed(), places);
    return places;
}

} // namespace

void BuiSumTbl_Create(Connection& work, const RunContext& ctx, int pass, bool siageCodeSort)
{
    if (pass == 0) {
        work.execute(QStringLiteral("DELETE FROM 部位別集計横軸"));
        work.execute(QStringLiteral("DELETE FROM 部位別集計縦軸"));
    }
    const bool byType = ctx.opt.kaibetuSiji == u"2" || pass == 1;
    // Rooms by class, floor and room number: the first of each.
    enum R { rSiage, rKai1, rRoom, rNameCode, rName, rKosho, rSeq };
    const RowArray rooms = allRows(work, QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 部屋NO, 部屋名称ｺｰﾄﾞ, 部屋名称, 個所, D1seq "
                                                        "FROM C_仕上拾D1 WHERE タイプ区分 = ? "
                                                        "ORDER BY 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO"),
                                   {Value(pass)});
    QHash<QString, int> roomOf;
    for (int r = 0; r < rooms.rowCount; ++r) {
        const QString k = text(rooms, rSiage, r) + u'\x1f' + text(rooms, rKai1, r) + u'\x1f' + text(rooms, rRoom, r);
        if (!roomOf.contains(k))
            roomOf.insert(k, r);
    }
    // Building types and their counts.
    QHash<QString, Currency> typeCount;
    if (byType) {
        const RowArray types = allRows(work, QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番"));
        for (int r = 0; r < types.rowCount; ++r) {
            const QString code = text(types, 0, r).trimmed();
            if (typeCount.contains(code))
                continue;
            Currency n;
            const QString t = text(types, 1, r).trimmed();
            if (t.isEmpty() || !Currency::parse(t, n))
                n = Currency::fromScaled(Currency::Scale);
            typeCount.insert(code, n);
        }
    }
    enum D { dSiage, dKai1, dRoom, dPart, dFinish, dQty, dSeq };
    // The pass's finish lines by item number.
    const FinishLinePick lines =
        FinishLineRows(work, ctx, {flSiage, flKai1, flRoom, flPart, flFinish, flQty, flSeq}, {flSeq}, OfPass(pass));
    auto siageOf = [&](int r) { return lines.at(dSiage, r).isNull() ? 0 : static_cast<int>(lines.at(dSiage, r).toInt()); };

    // The finish list by entry, in line order.
    enum B { bHyoPart, bHyoFinish, bOrder, bUnit, bSiageName, bKikName, bZKamoku, bZZairyo, bKBun, bKKik, bBasho,
             bBashoCode };
    const RowArray list = allRows(work, QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 出力順ＮＯ, 単位, 仕上名称, 規格名称, "
                                                       "仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 規格名称ｺｰﾄﾞ分類, "
                                                       "規格名称ｺｰﾄﾞ規格, 場所名称, 場所名称ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 "
                                                       "ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, キー１"));
    QHash<QString, std::vector<int>> entryLines;
    for (int r = 0; r < list.rowCount; ++r)
        entryLines[text(list, bHyoPart, r) + u'\x1f' + text(list, bHyoFinish, r)].push_back(r);

    // A line's floor as miscellaneous (1), outside (2) or inside (0),
    // worked out once a value of the floor column, by the value's number.
    ByValueNumber<signed char> floorKindOf;
    auto floorKind = [&](int r) {
        return floorKindOf.get(lines.idAt(dKai1, r), [&]() -> signed char {
            const QString kai = text(lines, dKai1, r);
            return miscellaneous(kai) ? 1 : outside(kai) ? 2 : 0;
        });
    };

    // Columns per side ("1" inside, "2" outside) and class.
    std::map<std::pair<int, int>, std::vector<Column>> columns;
    for (int side = 1; side <= 2; ++side) {
        std::vector<int> classes{0};
        std::map<int, std::map<std::pair<QString, QString>, bool>> pairs;
        // The class and codes' numbers of the lines met: a pair of codes is
        // spelt out once for each pair of values of a class.
        std::unordered_map<int, std::unordered_set<std::uint64_t>> met;
        for (int r = 0; r < lines.rowCount; ++r) {
            const signed char kind = floorKind(r);
            if (kind == 1 || (kind == 2) != (side == 2))
                continue;
            const int c = siageOf(r);
            if (c != 0 && std::find(classes.begin(), classes.end(), c) == classes.end())
                classes.push_back(c);
            if (met[c].insert(idPair(lines.idAt(dPart, r), lines.idAt(dFinish, r))).second)
                pairs[c][{text(lines, dPart, r), text(lines, dFinish, r)}] = true;
        }
        std::sort(classes.begin() + 1, classes.end());
        for (int c : classes) {
            std::vector<Column>& cols = columns[{side, c}];
            for (const auto& [pair, used] : pairs[c]) {
                Q_UNUSED(used);
                auto found = entryLines.constFind(pair.first + u'\x1f' + pair.second);
                if (found == entryLines.cend())
                    continue;
                const std::vector<int>& ls = *found;
                Column col;
                col.siage = c;
                col.part = pair.first;
                col.finish = pair.second;
                const QString unit = text(list, bUnit, ls.front());
                const QString partName =
                    func::SjisCutB(ctx.names.name(meisho::NameTable::Bui, text(list, bHyoPart, ls.front())), 40);
                for (size_t b = 0; b * 10 < ls.size(); ++b) {
                    const int first = ls[b * 10];
                    const QString orderText = text(list, bOrder, first).trimmed();
                    Currency n;
                    const long long order = !orderText.isEmpty() && Currency::parse(orderText, n)
                                                ? Mkamoku::roundHalfUp(n, 0).scaled / Currency::Scale
                                                : 999;
                    if (b == 0)
                        col.order = order;
                    std::vector<Value> row = {Value(pass), Value(QString::number(side)), Value(c), Value(col.part),
                                              Value(col.finish), Value(static_cast<int>(b + 1)), Value(order),
                                              Value(partName), Value(unit)};
                    for (size_t k = 0; k < 10; ++k) {
                        const size_t at = b * 10 + k;
                        const int l = at < ls.size() ? ls[at] : -1;
                        auto cell = [&](int colIndex) { return l < 0 ? QStringLiteral("") : text(list, colIndex, l); };
                        for (int v : {bBasho, bSiageName, bKikName, bBashoCode, bZKamoku, bZZairyo, bKBun, bKKik})
                            row.emplace_back(cell(v));
                    }
                    col.blocks.push_back(std::move(row));
                }
                cols.push_back(std::move(col));
            }
            // Column numbers: by part code, output number and finish code.
            std::vector<Column*> ordered;
            for (Column& col : cols)
                ordered.push_back(&col);
            std::stable_sort(ordered.begin(), ordered.end(), [&](const Column* a, const Column* b) {
                if (a->part != b->part)
                    return a->part < b->part;
                if (a->order != b->order)
                    return a->order < b->order;
                return FinishSortKey(a->finish, siageCodeSort) < FinishSortKey(b->finish, siageCodeSort);
            });
            long long number = 0;
            for (Column* col : ordered)
                col->number = ++number;
        }
    }

    // Cells: the lines summed by class, floor, room and entry, in the order
    // of those keys. Each distinct text of a key column is ranked once in
    // text order, so a cell's key is five numbers that order as its texts.
    // A cell holds its first line's item number.
    struct Cell {
        int siage;
        Currency sum;
        long long seq;
        std::array<int, 4> rank;   // of the floor, room, part and finish texts
    };
    struct Ranks {
        QHash<QString, int> idOf;
        std::vector<QString> texts;
        std::vector<int> rank;           // by id
        std::vector<QString> ofRank;     // the texts by rank (each text has its own)
        int id(const QString& t)
        {
            auto it = idOf.constFind(t);
            if (it != idOf.cend())
                return *it;
            texts.push_back(t);
            return idOf.insert(t, static_cast<int>(texts.size()) - 1).value();
        }
        void settle()
        {
            rank = summaries::ranksInOrder(texts.size(), [&](int a, int b) {
                return texts[static_cast<size_t>(a)] < texts[static_cast<size_t>(b)];
            });
            ofRank.resize(texts.size());
            for (size_t i = 0; i < texts.size(); ++i)
                ofRank[static_cast<size_t>(rank[i])] = std::move(texts[i]);
            std::vector<QString>().swap(texts);
            idOf.clear();
        }
    };
    std::array<Ranks, 4> ranks;
    // One cell per line first, in line order; sorted by key (lines of one
    // key keep their order), the lines of a key then become one cell that
    // keeps the first line's item number and sums the quantities.
    std::vector<Cell> cellList;
    cellList.reserve(static_cast<size_t>(lines.rowCount));
    // A key column's text id by the number of the line's value: each value
    // of the column is looked up once.
    const std::array<int, 4> keyFields{dKai1, dRoom, dPart, dFinish};
    std::array<ByValueNumber<int>, 4> rankIdOf;
    auto rankId = [&](size_t k, int r) {
        return rankIdOf[k].get(lines.idAt(keyFields[k], r), [&] { return ranks[k].id(text(lines, keyFields[k], r)); });
    };
    for (int r = 0; r < lines.rowCount; ++r) {
        if (floorKind(r) == 1)
            continue;
        const Currency q = lines.at(dQty, r).isNull() ? Currency{} : Currency::fromDouble(lines.at(dQty, r).toDouble());
        const long long seq = lines.at(dSeq, r).isNull() ? 0 : lines.at(dSeq, r).toInt();
        cellList.push_back(Cell{siageOf(r), q, seq, {rankId(0, r), rankId(1, r), rankId(2, r), rankId(3, r)}});
    }
    for (Ranks& k : ranks)
        k.settle();
    for (Cell& c : cellList)
        for (size_t k = 0; k < 4; ++k)
            c.rank[k] = ranks[k].rank[static_cast<size_t>(c.rank[k])];
    const auto sameKey = [](const Cell& a, const Cell& b) { return a.siage == b.siage && a.rank == b.rank; };
    std::stable_sort(cellList.begin(), cellList.end(), [](const Cell& a, const Cell& b) {
        return std::tie(a.siage, a.rank) < std::tie(b.siage, b.rank);
    });
    size_t cells = 0;
    for (size_t i = 0; i < cellList.size(); ++i) {
        if (cells > 0 && sameKey(cellList[cells - 1], cellList[i]))
            cellList[cells - 1].sum = cellList[cells - 1].sum + cellList[i].sum;
        else
            cellList[cells++] = cellList[i];
    }
    cellList.resize(cells);
    // The first column of each part and finish, by side and class.
    std::map<std::pair<int, int>, QHash<std::pair<QString, QString>, Column*>> columnOf;
    for (auto& [sideClass, cols] : columns) {
        QHash<std::pair<QString, QString>, Column*>& of = columnOf[sideClass];
        for (Column& col : cols)
            if (!of.contains({col.part, col.finish}))
                of.insert({col.part, col.finish}, &col);
    }
    // Each cell's room, quantity and column number first, so that the
    // columns' totals are complete when the axis rows are written; the cell
    // rows are put together only as they are written.
    struct CellOut {
        int room = -1;
        Currency qty;
        Value number = Value::null();
    };
    // A cell's texts by its ranks; what follows from a floor text, the room
    // of a class, floor and room, and the column of a side, class, part and
    // finish are each worked out once (the cells come in the order of their
    // class, floor and room, so a room is asked again only when it changes).
    auto kaiOf = [&](const Cell& c) -> const QString& { return ranks[0].ofRank[static_cast<size_t>(c.rank[0])]; };
    auto roomTextOf = [&](const Cell& c) -> const QString& { return ranks[1].ofRank[static_cast<size_t>(c.rank[1])]; };
    auto partOf = [&](const Cell& c) -> const QString& { return ranks[2].ofRank[static_cast<size_t>(c.rank[2])]; };
    auto finishOf = [&](const Cell& c) -> const QString& { return ranks[3].ofRank[static_cast<size_t>(c.rank[3])]; };
    struct FloorFacts {
        bool out;
        const Currency* typeCount;   // the building type's count, none when not a known type
    };
    std::vector<FloorFacts> floorFacts(ranks[0].ofRank.size());
    for (size_t k = 0; k < floorFacts.size(); ++k) {
        const QString& kai = ranks[0].ofRank[k];
        const auto type = typeCount.constFind(kai.trimmed());
        floorFacts[k] = {outside(kai), type != typeCount.cend() ? &*type : nullptr};
    }
    std::map<std::array<int, 4>, Column*> columnByRanks;   // side, class, part and finish rank
    auto columnFor = [&](const Cell& c, bool out) -> Column* {
        const std::array<int, 4> key{out ? 2 : 1, c.siage, c.rank[2], c.rank[3]};
        if (auto it = columnByRanks.find(key); it != columnByRanks.end())
            return it->second;
        Column* col = nullptr;
        if (auto cols = columnOf.find({key[0], c.siage}); cols != columnOf.end())
            if (auto found = cols->second.constFind({partOf(c), finishOf(c)}); found != cols->second.cend())
                col = *found;
        return columnByRanks.emplace(key, col).first->second;
    };
    std::vector<CellOut> cellOuts(cellList.size());
    std::array<int, 3> lastRoomKey{-1, -1, -1};
    int lastRoom = -1;
    for (size_t i = 0; i < cellList.size(); ++i) {
        const Cell& cell = cellList[i];
        CellOut& o = cellOuts[i];
        const FloorFacts& floor = floorFacts[static_cast<size_t>(cell.rank[0])];
        const bool out = floor.out;
        if (const std::array<int, 3> roomKey{cell.siage, cell.rank[0], cell.rank[1]}; roomKey != lastRoomKey) {
            lastRoomKey = roomKey;
            const auto room = roomOf.constFind(joinedKey({QString::number(cell.siage), kaiOf(cell), roomTextOf(cell)}));
            lastRoom = room != roomOf.cend() ? *room : -1;
        }
        if (lastRoom >= 0) {
            o.room = lastRoom;
            o.qty = roomPlaces(rooms.at(rKosho, o.room)) * cell.sum;
        }
        if (Column* col = columnFor(cell, out)) {
            o.number = Value(col->number);
            // Only a line of a known room counts into the column's total.
            if (lastRoom >= 0) {
                if (out || !byType)
                    col->total = col->total + o.qty;
                else if (floor.typeCount)
                    col->total = col->total + *floor.typeCount * o.qty;
            }
        }
    }

    QStringList axisCols = {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"),
                            QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("仕上リスト内連番"),
                            QStringLiteral("出力順コード"), QStringLiteral("部位名称"), QStringLiteral("単位コード")};
    for (int n = 1; n <= 10; ++n)
        for (const char16_t* stem : kSlotStems)
            axisCols << slotName(stem, n);
    axisCols << QStringLiteral("横軸ＮＯ") << QStringLiteral("合計数量");
    std::vector<std::vector<Value>> axisRows;
    for (auto& [sideClass, cols] : columns) {
        Q_UNUSED(sideClass);
        for (Column& col : cols)
            for (std::vector<Value>& row : col.blocks) {
                row.emplace_back(col.number);
                row.emplace_back(col.total);
                axisRows.push_back(std::move(row));
            }
    }
    if (!axisRows.empty())
        work.bulkInsert(QStringLiteral("部位別集計横軸"), axisCols, axisRows);
    std::vector<Value> cellRow;
    cellRow.reserve(14);
    auto cellAt = [&](size_t i) {
        const Cell& cell = cellList[i];
        const CellOut& o = cellOuts[i];
        cellRow.assign({Value(pass), Value(floorFacts[static_cast<size_t>(cell.rank[0])].out ? QStringLiteral("2") : QStringLiteral("1")),
                        Value(cell.siage), Value(kaiOf(cell))});
        if (o.room >= 0)
            cellRow.insert(cellRow.end(), {rooms.at(rRoom, o.room), rooms.at(rNameCode, o.room), rooms.at(rName, o.room),
                                           Value(roomPlaces(rooms.at(rKosho, o.room))), rooms.at(rSeq, o.room)});
        else
            cellRow.insert(cellRow.end(), {Value::null(), Value::null(), Value::null(), Value::null(), Value::null()});
        cellRow.insert(cellRow.end(), {Value(partOf(cell)), Value(finishOf(cell)), Value(cell.seq), Value(o.qty)});
        cellRow.push_back(o.number);
        return std::span<const Value>(cellRow);
    };
    if (!cellList.empty())
        work.bulkInsert(QStringLiteral("部位別集計縦軸"),
                        {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分コード"),
                         QStringLiteral("階コード"), QStringLiteral("部屋コード"), QStringLiteral("部屋名称ｺｰﾄﾞ"),
                         QStringLiteral("部屋名称"), QStringLiteral("個所"), QStringLiteral("D1SEQ"),
                         QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("D9SEQ"),
                         QStringLiteral("数量"), QStringLiteral("横軸ＮＯ")},
                        cellList.size(), cellAt);
}

} // namespace ModCreateBuiSumTbl
