/*
 * Builds the comma-separated Shift-JIS message file of a project's finish quantities and saves it.
 * WriteMessageFile opens the project, gets the part ranges and the two master databases, and hands
 * them to BuildMessageFile, which loads the tables into memory, joins each quantity cell to its
 * column and finish-list lines, sorts the joined rows and writes one main line for each, followed
 * by its further specification lines. The joined rows only point into the loaded vectors, so these
 * must not grow once the join has begun. Empty bytes are the sign for no data.
 */
#include "exchange/outside/sekisan_message.h"

#include "app/appstate.h"
#include "app/open_project.h"
#include "app/shared_connections.h"
#include "common/sjis_text.h"
#include "exchange/outside/outside_text.h"
#include "finishlist/siryo_range.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QHash>
#include <QMap>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace exchange::outside {

using platform::Value;
using platform::db::Connection;

namespace {

// A line has the fields 0 to 52, thus 52 commas, whether its fields are set or not.
constexpr int kMessageFields = 53;

// Null and an empty value give the same text, so lookup keys made from either one match.
QString sekiText(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toText(); }

// A whole number rounded half to even, 0 for what is no number.
long long sekiWhole(const QString& text)
{
    const std::optional<double> d = OutsideNumber(text);
    // The bound keeps the cast below within the range of long long; infinities and NaN are turned
    // away for the same reason.
    if (!d || !std::isfinite(*d) || std::fabs(*d) > 1e15)
        return 0;
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<long long>(std::nearbyint(*d));
}

// Zero-padded to `width` when the text is a whole number, else unchanged
// (a Null is the empty text).
QString sekiPadded(const QString& text, int width)
{
    const std::optional<double> d = OutsideNumber(text);
    if (!d || !std::isfinite(*d) || std::fabs(*d) > 1e15)
        return text;
    const long long n = static_cast<long long>(std::nearbyint(*d));
    // With width 3, "7" gives "007", "2.5" is rounded first and gives "002", "-7" stays "-7", and
    // "1234" is longer than the width and is not cut.
    return n < 0 ? QString::number(n) : QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

QString sekiCut(const QString& text, int bytes) { return func::SjisCutB(text, bytes); }

// The rows of a query as texts (Null as empty) by column.
struct SekiRows {
    // The values stay as the query gave them, Null included. Callers read them by position, so a
    // SELECT list and its r[n] reads must be changed together.
    std::vector<std::vector<Value>> rows;
};
SekiRows sekiQuery(Connection& c, const QString& sql, const platform::db::Params& params = {})
{
    SekiRows r;
    // The result is copied to its end, so no recordset is still open when the caller starts its
    // next query.
    auto rs = c.query(sql, params);
    const int n = rs->fieldCount();
    for (; !rs->eof(); rs->moveNext()) {
        std::vector<Value> row;
        row.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            row.push_back(rs->value(i));
        r.rows.push_back(std::move(row));
    }
    return r;
}

// One row of 部位別集計縦軸: the quantity of one finish in one room. A Null class or column number is
// held as 0.
struct SekiCell {
    QString naigai, floor, room, roomName, part, finish, count, qty;
    int classCode = 0;
    long long axisNo = 0;
};
// One row of O_仕上ﾘｽﾄB1. Rows of the same part and finish are told apart by `branch`.
struct SekiLine {
    QString part, finish, name, spec, unit, factor, transfer, kamoku, price, remark;
    long long branch = 0;
    // The line's fields of the file, made once for all its cells.
    QString outName, outSpec, outKamoku, outShukei, outFactor, outRemark, outBranch;
};
struct SekiAxis {
    QString part, finish, partName;
    long long block = 0;
    // The column's fields of the file, made once for all its cells.
    QString outGroup, outCodes, outPartFinish, outPart, outPartName;
};
struct SekiJoined {
    // Borrowed from the vectors of BuildMessageFile; they hold only while those vectors keep their
    // elements in place.
    const SekiCell* cell;
    const SekiLine* line;
    const SekiAxis* axis;
    QString typeCode;   // the building type of the floor code, empty when none
    bool typed = false; // the floor code is a building type
    // Unset when the floor code has no key in 階構成; such rows sort before those with a key.
    std::optional<long long> floorKey;
    long long roomOrder = 0;
    // The order of the file: class, side, part, column, type, floor, room
    // and branch, the texts as their ranks among the joined rows.
    std::array<long long, 10> order{};
};

// One field onto `out`, its commas and double quotes replaced by their
// full-width forms (`replaced` counts the values changed).
void sekiAppendField(QString& out, const QString& f, int* replaced)
{
    for (const QChar ch : f)
        if (ch == u',' || ch == u'"') {
            // The first comma or quote found settles the whole text: both characters are replaced
            // throughout and the value counts once, so a,b"c adds 1 and not 2. A text without them
            // is appended with no copy made.
            out += QString(f).replace(QLatin1Char(','), QChar(0xFF0C)).replace(QLatin1Char('"'), QChar(0x201D));
            if (replaced)
                ++*replaced;
            return;
        }
    out += f;
}

// The ranks of the texts `of` gives for `rows`, in text order from 0.
template <class Of>
QHash<QString, long long> sekiRanks(const std::vector<SekiJoined>& rows, Of of)
{
    // The map sorts the texts and drops duplicates: "2", "10", "10" give "10" rank 0 and "2" rank
    // 1, as texts compare by character and not by number. Sorting on ranks then needs no text
    // comparison.
    std::map<QString, long long> sorted;
    for (const SekiJoined& j : rows)
        sorted.emplace(of(j), 0);
    QHash<QString, long long> ranks;
    long long n = 0;
    for (const auto& [text, rank] : sorted)
        ranks.insert(text, n++);
    return ranks;
}

} // namespace

PartRanges PartRanges::of(const finishlist::SiryoRange& siryo)
{
    PartRanges r;
    for (int p = 0; p < 5; ++p)
        for (int k = 0; k < 2; ++k) {
            // The first ten entries hold one low and high pair for each of the five parts, the
            // next ten a second pair. Part 3 in the second set is 10 + 6, so entries 16 and 17.
            const int at = k * 10 + p * 2;
            const QString lo = siryo.entry[size_t(at)].trimmed(), hi = siryo.entry[size_t(at + 1)].trimmed();
            Range& range = r.part[size_t(p)][size_t(k)];
            // Only a pair with both ends blank is unused. If one end is filled, the blank one
            // reads as 0, so blank and "50" cover 0 to 50.
            range.used = !(lo.isEmpty() && hi.isEmpty());
            range.low = sekiWhole(lo);
            range.high = sekiWhole(hi);
        }
    return r;
}

QString PartGroupOf(const PartRanges& ranges, const QString& partCode)
{
    // In the order of the parts in PartRanges, which is also the order of the search: where ranges
    // overlap, the earlier part wins.
    static const char* const groups[5] = {"2020", "2030", "2070", "2080", "2040"};
    // A code that is no number reads as 0 and so falls into a used range that includes 0. Both
    // ends of a range belong to it, and a code outside all of them gets 2900.
    const long long code = sekiWhole(partCode);
    for (int p = 0; p < 5; ++p)
        for (const PartRanges::Range& range : ranges.part[size_t(p)])
            if (range.used && code >= range.low && code <= range.high)
                return QLatin1String(groups[p]);
    return QStringLiteral("2900");
}

QString JoinLine(const QStringList& fields, int* replaced)
{
    // Adds no line end. `replaced` may be null when the count is not wanted, and it is added to,
    // not reset.
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        sekiAppendField(out, fields[i], replaced);
    }
    return out;
}

MessageFile BuildMessageFile(Connection& project, Connection& nameMaster, Connection& unitMaster, const PartRanges& ranges)
{
    // ---- the tables ----
    std::vector<SekiCell> cells;
    for (const auto& r : sekiQuery(project, QStringLiteral("SELECT 内外区分, 仕上区分コード, 階コード, 部屋コード, 部屋名称, 個所, "
                                                           "部位コード, 仕上コード, 数量, 横軸ＮＯ FROM 部位別集計縦軸 WHERE タイプ区分 = 0"))
                             .rows) {
        SekiCell c;
        c.naigai = sekiText(r[0]);
        c.classCode = r[1].isNull() ? 0 : int(r[1].toInt());
        c.floor = sekiText(r[2]);
        c.room = sekiText(r[3]);
        c.roomName = sekiText(r[4]);
        c.count = sekiText(r[5]);
        c.part = sekiText(r[6]);
        c.finish = sekiText(r[7]);
        c.qty = sekiText(r[8]);
        c.axisNo = r[9].isNull() ? 0 : r[9].toInt();
        cells.push_back(std::move(c));
    }
    // The empty result has no bytes, which WriteMessageFile reports as no data.
    if (cells.empty())
        return {};

    std::vector<SekiLine> lines;
    for (const auto& r : sekiQuery(project, QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 仕上名称, 規格名称, 単位, 変換係数, "
                                                           "振替科目, 仕上名称ｺｰﾄﾞ科目, 単価, 備考 FROM O_仕上ﾘｽﾄB1"))
                             .rows) {
        SekiLine l;
        l.part = sekiText(r[0]);
        l.finish = sekiText(r[1]);
        l.branch = r[2].isNull() ? 0 : r[2].toInt();
        l.name = sekiText(r[3]);
        l.spec = sekiText(r[4]);
        l.unit = sekiText(r[5]);
        l.factor = sekiText(r[6]);
        l.transfer = sekiText(r[7]);
        l.kamoku = sekiText(r[8]);
        l.price = sekiText(r[9]);
        l.remark = sekiText(r[10]);
        lines.push_back(std::move(l));
    }
    // Filled only after `lines` is complete, because it holds pointers to its elements. The 0x1F
    // between part and finish keeps "1" with "23" apart from "12" with "3".
    QMultiHash<QString, const SekiLine*> linesOf;
    for (const SekiLine& l : lines)
        linesOf.insert(l.part + QChar(0x1F) + l.finish, &l);

    // The column of a cell: the first block of the column of its side, class,
    // part and finish (a column of more than ten lines has further blocks,
    // which would repeat every line).
    std::vector<SekiAxis> axes;
    // Holds indexes and not pointers, since `axes` still grows while the rows are read.
    QHash<QString, size_t> axisOf;
    for (const auto& r : sekiQuery(project, QStringLiteral("SELECT 内外区分, 仕上区分ｺｰﾄﾞ, 部位コード, 仕上コード, 部位名称, 仕上リスト内連番 "
                                                           "FROM 部位別集計横軸 WHERE タイプ区分 = 0"))
                             .rows) {
        SekiAxis a;
        a.part = sekiText(r[2]);
        a.finish = sekiText(r[3]);
        a.partName = sekiText(r[4]);
        a.block = r[5].isNull() ? 0 : r[5].toInt();
        // The join builds the same key from the cell, so order, separators and the reading of a
        // Null class as 0 must agree in both places, or cells lose their column.
        const QString key = sekiText(r[0]) + QChar(0x1F) + QString::number(r[1].isNull() ? 0 : r[1].toInt()) + QChar(0x1F) +
                            a.part + QChar(0x1F) + a.finish;
        auto it = axisOf.constFind(key);
        if (it == axisOf.cend()) {
            axisOf.insert(key, axes.size());
            axes.push_back(std::move(a));
        } else if (a.block < axes[*it].block) {
            // Overwritten in place, so the index kept in axisOf stays right. With blocks 2, 1, 3
            // read in that order, block 1 remains.
            axes[*it] = std::move(a);
        }
    }

    QHash<int, QString> className;
    for (const auto& r : sekiQuery(project, QStringLiteral("SELECT 仕上区分コード, 仕上区分名称 FROM O_概要２")).rows)
        if (!r[0].isNull())
            className.insert(int(r[0].toInt()), sekiText(r[1]));
    // The name code and count of a building type. Rows with an empty code are skipped, so a cell
    // without a floor code is never taken for a type, and the first row of a code is kept.
    struct SekiType {
        QString nameCode, count;
    };
    QHash<QString, SekiType> typeOf;
    for (const auto& r : sekiQuery(project, QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4")).rows) {
        const QString code = sekiText(r[0]);
        if (!code.isEmpty() && !typeOf.contains(code))
            typeOf.insert(code, {sekiText(r[1]), sekiText(r[2])});
    }
    // Keyed by the rounded number and not the text, so that "01" and "1" meet; the name code of a
    // type is turned into a number in the same way before the lookup.
    QHash<long long, QString> typeName;
    for (const auto& r : sekiQuery(nameMaster, QStringLiteral("SELECT 分類3, 分類名称 FROM ﾀｲﾌﾟ名称")).rows) {
        const std::optional<double> n = OutsideNumber(sekiText(r[0]));
        if (n && !typeName.contains(static_cast<long long>(std::nearbyint(*n))))
            typeName.insert(static_cast<long long>(std::nearbyint(*n)), sekiText(r[1]));
    }
    QHash<QString, long long> floorKey;
    for (const auto& r : sekiQuery(project, QStringLiteral("SELECT 階ｺｰﾄﾞ, キー FROM 階構成")).rows)
        if (!floorKey.contains(sekiText(r[0])) && !r[1].isNull())
            floorKey.insert(sekiText(r[0]), r[1].toInt());
    QHash<QString, QString> unitName;
    for (const auto& r : sekiQuery(unitMaster, QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ")).rows)
        if (!r[1].isNull())
            unitName.insert(sekiText(r[0]), sekiText(r[1]));
    // The cost-item and summary names of a material cost-item code: the first
    // row of that `分類2` (one name per line, so that no line is written twice).
    auto firstNames = [&](const QString& table) {
        QHash<QString, QString> names;
        for (const auto& r : sekiQuery(project, QStringLiteral("SELECT 分類2, 分類名称 FROM %1 ORDER BY 分類1, 分類3").arg(table)).rows)
            if (!names.contains(sekiText(r[0])))
                names.insert(sekiText(r[0]), sekiText(r[1]));
        return names;
    };
    const QHash<QString, QString> kamokuName = firstNames(QStringLiteral("科目名称"));
    const QHash<QString, QString> shukeiName = firstNames(QStringLiteral("集計名称"));
    // Decides only whether the fields 10 to 12 are filled. The sort and the room numbers take the
    // building type into account in either case.
    bool byType = false;
    {
        const auto r = sekiQuery(project, QStringLiteral("SELECT V4_Opt_階別指示 FROM オプションＶ４ WHERE キー = '1'"));
        byType = !r.rows.empty() && sekiText(r.rows[0][0]).trimmed() == QStringLiteral("2");
    }
    std::map<std::tuple<QString, QString, long long>, std::vector<QString>> specOf;
    {
        // Three key columns come first, so r[3] is 規格名称2 and the last one read is 規格名称50. The
        // first row of a part, finish and branch is the one used.
        QString sql = QStringLiteral("SELECT 部位コード, 仕上コード, 枝番");
        for (int n = 2; n <= 50; ++n)
            sql += QStringLiteral(", 規格名称%1").arg(n);
        for (const auto& r : sekiQuery(project, sql + QStringLiteral(" FROM O_仕上ﾘｽﾄB2")).rows) {
            const auto key = std::make_tuple(sekiText(r[0]), sekiText(r[1]), r[2].isNull() ? 0 : r[2].toInt());
            if (specOf.count(key))
                continue;
            std::vector<QString>& texts = specOf[key];
            for (size_t i = 3; i < r.size(); ++i) {
                // The further texts end at the first blank one.
                if (r[i].isNull() || sekiText(r[i]).trimmed().isEmpty())
                    break;
                texts.push_back(sekiText(r[i]));
            }
        }
    }

    // ---- the join ----
    std::vector<SekiJoined> joined;
    // A cell gives one row for each finish-list line of its part and finish, so three lines give
    // three rows with the same quantity. A cell with no column or no line gives none.
    for (const SekiCell& c : cells) {
        auto axis = axisOf.constFind(c.naigai + QChar(0x1F) + QString::number(c.classCode) + QChar(0x1F) + c.part +
                                     QChar(0x1F) + c.finish);
        if (axis == axisOf.cend())
            continue;
        const auto found = linesOf.values(c.part + QChar(0x1F) + c.finish);
        for (const SekiLine* l : found) {
            SekiJoined j{&c, l, &axes[*axis], {}, false, std::nullopt, 0};
            if (typeOf.contains(c.floor)) {
                j.typed = true;
                j.typeCode = c.floor;
            }
            if (auto f = floorKey.constFind(c.floor); f != floorKey.cend())
                j.floorKey = *f;
            joined.push_back(j);
        }
    }
    if (joined.empty())
        return {};

    // Room order numbers: one per combination of class, side, type, floor
    // and room over the joined rows, counted in that order.
    using RoomKey = std::tuple<int, QString, bool, QString, QString, QString>;
    std::map<RoomKey, long long> roomOrder;
    // The cells of a room come one after another: a row of the room of the
    // row before takes that row's entry without a search.
    auto sameRoom = [](const SekiJoined& a, const SekiJoined& b) {
        return a.cell->classCode == b.cell->classCode && a.typed == b.typed && a.cell->naigai == b.cell->naigai &&
               a.typeCode == b.typeCode && a.cell->floor == b.cell->floor && a.cell->room == b.cell->room;
    };
    // Iterators of a std::map survive later inserts, so each row can keep its room's entry and
    // read the number from it once all rooms are known.
    std::vector<std::map<RoomKey, long long>::iterator> roomOf(joined.size());
    for (size_t i = 0; i < joined.size(); ++i) {
        const SekiJoined& j = joined[i];
        roomOf[i] = i > 0 && sameRoom(j, joined[i - 1])
                        ? roomOf[i - 1]
                        : roomOrder.emplace(RoomKey{j.cell->classCode, j.cell->naigai, j.typed, j.typeCode, j.cell->floor, j.cell->room}, 0)
                              .first;
    }
    long long counter = 0;
    // The numbers start at 1 and run on through the whole file: if the first class has three rooms
    // and the next two, they get 1 to 3 and 4 to 5.
    for (auto& [key, number] : roomOrder)
        number = ++counter;
    for (size_t i = 0; i < joined.size(); ++i)
        joined[i].roomOrder = roomOf[i]->second;

    {
        const auto sides = sekiRanks(joined, [](const SekiJoined& j) { return j.cell->naigai; });
        const auto parts = sekiRanks(joined, [](const SekiJoined& j) { return j.cell->part; });
        const auto types = sekiRanks(joined, [](const SekiJoined& j) { return j.typeCode; });
        // Compared from left to right. The 0 or 1 before the type and before the floor key puts
        // rows without one first, so the 0 that stands in for a missing floor key never mixes with
        // a real key of 0.
        for (SekiJoined& j : joined)
            j.order = {j.cell->classCode, sides.value(j.cell->naigai), parts.value(j.cell->part), j.cell->axisNo, j.typed ? 1 : 0,
                       types.value(j.typeCode), j.floorKey ? 1 : 0, j.floorKey.value_or(0), j.roomOrder, j.line->branch};
    }
    // Rows equal in all ten numbers keep the order in which the join made them.
    std::stable_sort(joined.begin(), joined.end(), [](const SekiJoined& a, const SekiJoined& b) { return a.order < b.order; });

    // The fields every cell of a finish-list line, or of a column, shares.
    for (SekiLine& l : lines) {
        l.outName = sekiCut(l.name.trimmed(), 54);
        l.outSpec = sekiCut(l.spec.trimmed(), 66);
        // Both names are looked up by the line's 仕上名称ｺｰﾄﾞ科目 code; a code without a row gives an
        // empty field.
        l.outKamoku = sekiCut(kamokuName.value(l.kamoku), 20);
        l.outShukei = sekiCut(shukeiName.value(l.kamoku), 20);
        // A factor of 1500 goes out as 1.5; a blank one or one that is no number leaves the field
        // empty instead of 0.
        if (const std::optional<double> factor = OutsideNumber(l.factor))
            l.outFactor = Value(*factor / 1000.0).toText();
        l.outRemark = sekiCut(l.remark.trimmed(), 16);
        l.outBranch = QString::number(l.branch);
    }
    for (SekiAxis& a : axes) {
        a.outGroup = PartGroupOf(ranges, a.part);
        // Part "12" and finish "345" give "0120000000345" here, while outPartFinish joins them
        // unpadded as "12345".
        a.outCodes = sekiPadded(a.part, 3) + sekiPadded(a.finish, 10);
        a.outPartFinish = a.part + a.finish;
        a.outPart = sekiCut(a.part, 20);
        a.outPartName = sekiCut(a.partName, 20);
    }

    // ---- the lines ----
    MessageFile out;
    QString text;
    // An estimate of the characters a row needs, to spare regrowth; longer texts still fit.
    text.reserve(qsizetype(joined.size()) * 160);
    QString lastUnit;
    // A line's fields point at the texts they hold (most of them shared by
    // many lines); a field nothing sets is empty.
    const QString none, two = QStringLiteral("2"), one = QStringLiteral("1"), mainMark = QStringLiteral("00"),
                        ideographicSpace = QString(QChar(0x3000));
    // Each entry must point at a text that lives until appendLine has run. That is why values made
    // for a single row are first put into named locals below and never assigned as temporaries.
    std::array<const QString*, kMessageFields> f;
    // Writes what `f` points at when called and leaves it unchanged, so a caller can alter a few
    // fields and append again. `lines` counts main and further lines alike.
    auto appendLine = [&] {
        for (size_t i = 0; i < f.size(); ++i) {
            if (i)
                text += QLatin1Char(',');
            sekiAppendField(text, *f[i], &out.replacedValues);
        }
        text += QStringLiteral("\r\n");
        ++out.lines;
    };
    for (const SekiJoined& j : joined) {
        const SekiCell& c = *j.cell;
        const SekiLine& l = *j.line;
        const SekiAxis& a = *j.axis;
        ++out.mainLines;
        // Clears what the row before left, including pointers to texts that no longer exist.
        f.fill(&none);
        // Counts main lines only, from 00000001; the further lines of a row repeat its number.
        const QString number = QStringLiteral("%1").arg(out.mainLines, 8, 10, QLatin1Char('0'));
        f[0] = &number;
        // Class 0, which also stands for Null, is written as an empty field.
        const QString classCode = c.classCode == 0 ? QString() : QString::number(c.classCode);
        f[7] = &classCode;
        const auto name = className.constFind(c.classCode);
        f[8] = name == className.cend() ? &none : &*name;
        const QString side = c.naigai.trimmed();
        // Sides 1 and 2 change places in the file; any other value goes out as the table has it.
        f[9] = side == one ? &two : side == two ? &one : &c.naigai;
        SekiType t;
        QString typeNameText;
        if (byType && j.typed) {
            // A copy, so that f[12] can point at its count until the row's lines are written.
            t = typeOf.value(j.typeCode);
            f[10] = &j.typeCode;
            if (const std::optional<double> n = OutsideNumber(t.nameCode))
                typeNameText = typeName.value(static_cast<long long>(std::nearbyint(*n)));
            f[11] = &typeNameText;
            f[12] = &t.count;
        }
        const QString floorKeyText = j.floorKey ? QString::number(*j.floorKey) : QString();
        f[13] = &floorKeyText;
        f[14] = &c.floor;
        f[15] = &two;
        f[16] = &a.outGroup; // the column's part and finish are the cell's
        const QString axisNo = QString::number(c.axisNo);
        f[17] = &axisNo;
        f[18] = &a.outCodes;
        if (auto u = unitName.constFind(l.unit); u != unitName.cend())
            lastUnit = *u;
        f[19] = f[45] = &lastUnit;
        f[20] = &ideographicSpace;
        const QString roomName = sekiCut(c.roomName, 32);
        f[22] = &roomName;
        f[23] = &c.room;
        const QString roomOrder = QString::number(j.roomOrder);
        f[24] = &roomOrder;
        f[25] = &c.count;
        f[26] = f[43] = &c.qty;
        f[27] = &l.outBranch;
        f[29] = &mainMark;
        f[31] = &a.outPartFinish;
        f[33] = &l.outName;
        f[34] = &l.outSpec;
        f[36] = &a.outPart;
        f[37] = &a.outPartName;
        f[39] = &l.transfer;
        f[40] = &l.outKamoku;
        f[41] = &l.outShukei;
        f[44] = &l.outFactor;
        f[46] = &l.price;
        f[52] = &l.outRemark;
        appendLine();
        // Spares making a lookup key for every row when the project has no further texts.
        if (specOf.empty())
            continue;
        const auto spec = specOf.find(std::make_tuple(l.part, l.finish, l.branch));
        if (spec == specOf.end())
            continue;
        // Further lines keep the fields of the main line except 29, 33, 34 and 36. Two further
        // texts thus give the marks 00, 01 and 02 under one number, adding 1 to `mainLines` and 3
        // to `lines`.
        int n = 1;
        for (const QString& further : spec->second) {
            const QString index = QStringLiteral("%1").arg(n++, 2, 10, QLatin1Char('0'));
            const QString text34 = sekiCut(further.trimmed(), 66);
            // Points at texts of this round of the loop, so the line has to be appended before the
            // round ends.
            f[29] = &index;
            f[33] = &ideographicSpace;
            f[34] = &text34;
            f[36] = &a.part;
            appendLine();
        }
    }
    // An empty line closes the file; it is not counted in `lines`.
    text += QStringLiteral("\r\n");
    out.bytes = platform::cp932::encode(text);
    return out;
}

QString OutputDoneMessage(const MessageFile& file)
{
    // The count is of fields written, so a shared text with a comma counts again on each line that
    // carries it.
    if (file.replacedValues == 0)
        return kOutputDone;
    return kOutputDone + QStringLiteral("\n（カンマまたは引用符を含む %1 件の値は全角文字で出力しました。）").arg(file.replacedValues);
}

OutputResult WriteMessageFile(app::AppState& s, const QString& projectName, const QString& path, platform::Messages& box,
                              ProgressSink* progress)
{
    auto step = [progress](int v) {
        if (progress)
            progress->setProgress(v);
    };
    const QString title; // the application's title
    OutputResult result = OutputResult::Failed;
    app::OpenProject project(s, projectName.trimmed());
    if (!project.openConnections()) {
        box.msgBox(kOutputFailed, platform::mb::Critical, title);
        return result;
    }
    try {
        // The defaults serve when no system database is open; otherwise the ranges stored there
        // replace them.
        PartRanges ranges = PartRanges::of(finishlist::SiryoRange::defaults());
        if (s.cnSystem)
            ranges = PartRanges::of(finishlist::Read_SiryoSuryoSet(*s.cnSystem));
        step(0);
        Connection* names = project.connections().get(modDBCommon::Shared::MeishoMst);
        Connection* units = project.connections().get(modDBCommon::Shared::TaniMst);
        // Thrown to reach the catch below, so a missing master ends with the same message as any
        // other failure; the text given here is not shown.
        if (!names || !units)
            throw platform::Error(0, QStringLiteral("name master or unit master not open"));
        step(50);
        const MessageFile file = BuildMessageFile(project.connection(), *names, *units, ranges);
        // The progress covers the building of the text only; the file is saved after this.
        step(100);
        if (file.bytes.isEmpty()) {
            box.msgBox(kOutputNoData, platform::mb::Exclamation, title);
            result = OutputResult::NoData;
        } else {
            // QSaveFile writes to a temporary file and puts it in place on commit, so a failed or
            // short write leaves an earlier file at `path` as it was.
            QSaveFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size() || !out.commit())
                throw platform::Error(0, out.errorString());
            box.msgBox(OutputDoneMessage(file), platform::mb::Information, title);
            result = OutputResult::Written;
        }
    } catch (const platform::Error&) {
        box.msgBox(kOutputFailed, platform::mb::Critical, title);
        result = OutputResult::Failed;
    }
    project.close();
    return result;
}

} // namespace exchange::outside
