/*
 * Fills a project database with the rows of a parsed estimating table. One pass over the table
 * gathers finish classes, rooms, take-off lines, finish-list lines and further spec texts in
 * memory; the tables are then written one after another, mostly as bulk inserts. The numbers given
 * out in that pass (room, finish, item, 連番) are what ties rows of different tables together, so a
 * change in numbering has to reach every table that carries the number. Part, work and unit codes
 * go through the conversion tables first, and the converted codes are what the keys and rows hold.
 */
#include "exchange/outside/sekisan_rows.h"

#include "common/sjis_text.h"
#include "exchange/outside/outside_line_totals.h"
#include "exchange/outside/outside_text.h"
#include "exchange/outside/conv_code.h"
#include "exchange/outside/outside_rows.h"
#include "exchange/outside/sekisan_input.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/textfold.h"
#include "platform/value.h"

#include <QHash>
#include <QSet>
#include <optional>
#include <vector>

namespace exchange::outside {

using platform::Value;
using platform::db::Connection;

namespace {

// The kind handed to each code conversion below, so part, work and unit codes are all looked up
// under the same one.
const QString kSekiKind = QStringLiteral("2");

// Gives 0 both for a text that is no number and for a number whose conversion to a whole one
// throws, so a bad field does not stop the run. A caller cannot tell such a field from a real 0.
long long rowsWhole(const QString& text)
{
    try {
        const std::optional<double> d = OutsideNumber(text);
        return d ? Value(*d).toInt() : 0;
    } catch (const platform::Error&) {
        return 0;
    }
}

// The same of a field: a plain run of digits read as it stands, any other
// text as above.
long long rowsWholeOf(QStringView field)
{
    // Nine digits at most keep the sum far from overflow and the result within an int. "012" gives
    // 12 here; an empty field, a sign, a blank, a decimal point or a longer run goes the slower
    // way through rowsWhole.
    if (!field.isEmpty() && field.size() <= 9) {
        long long n = 0;
        for (const QChar ch : field) {
            if (ch < u'0' || ch > u'9')
                return rowsWhole(field.toString());
            n = n * 10 + (ch.unicode() - u'0');
        }
        return n;
    }
    return rowsWhole(field.toString());
}

// The value of `make()` kept by `text` in `cache`: a file repeats few codes,
// each converted once.
template <class Make>
QString rowsCached(QHash<QString, QString>& cache, const QString& text, Make make)
{
    // The entry is looked for by its presence, not its value, so a code that converts to an empty
    // text is also converted only once.
    auto it = cache.constFind(text);
    if (it == cache.cend())
        it = cache.insert(text, make());
    return *it;
}

// Field 44 times 1000 when it is a number, else empty.
QString rowsFactor(const QString& field44)
{
    // "0.5" gives 500. The empty result keeps a missing factor apart from a factor of 0.
    const std::optional<double> d = OutsideNumber(field44);
    return d ? Value(*d * 1000.0).toText() : QString();
}

// Pads with blanks on the left: "3" in width 2 gives " 3". A text already longer than the width is
// kept whole, not cut.
QString rowsRight(const QString& text, int width) { return QStringLiteral("%1").arg(text, width); }
const QString& rowsBlanks(int n) { return OutsideBlanks(n); }
// A key of the texts, each followed by a separator.
QString rowsKey(std::initializer_list<QStringView> parts)
{
    // The length is added up first so that the key is built in one allocation; this runs several
    // times for each table line. The separator keeps "1" + "23" and "12" + "3" from making the
    // same key.
    qsizetype n = 0;
    for (const QStringView p : parts)
        n += p.size() + 1;
    QString k;
    k.reserve(n);
    for (const QStringView p : parts) {
        k.append(p);
        k.append(QChar(0x1F));
    }
    return k;
}
// A part code in three digits (a text that is no number as it stands).
QString rowsPart(const QString& p)
{
    // "5" gives "005", while a number of more than three digits keeps them all. Different
    // spellings such as "5" and "05" therefore end as the same part code.
    const std::optional<double> d = OutsideNumber(p);
    return d ? QStringLiteral("%1").arg(rowsWhole(p), 3, 10, QLatin1Char('0')) : p;
}
// Ten digits with leading zeros: finish 7 gives "0000000007". The take-off, finish-list and spec
// rows all use this form, so they match as text.
QString rowsFinish(int s) { return QStringLiteral("%1").arg(s, 10, 10, QLatin1Char('0')); }

// A room as its first line gives it. Its number is its place in the list plus 1, and `firstIndex`
// is the 0-based place of that first line in the table.
struct RowsRoom {
    QString cls, floor, room, name, count;
    int firstIndex = 0;
};
// One take-off line. `room` is the room's number from 1, `item` the running number of the group of
// lines it belongs to, `line` its place from 1 within that group, and `first` marks the line that
// opens the group.
struct RowsTakeoff {
    int room = 0, item = 0, line = 0, s = 0, index = 0;
    QString p, k, name, spec, unit, factor, formula;
    bool first = false;
    QString side, floorKey, roomCode; // the repeat test
};
// One line of the finish list, held once for a part, finish and 枝番 however many rooms use it.
// `renban` is shared by all lines of one part and finish; `row` runs over the whole list.
struct RowsFinishLine {
    int row = 0, renban = 0, s = 0;
    long long branch = 0;
    QString p, k, name, spec, unit, factor;
    bool first = false;
};
// A further spec text. `index` is the number from field 29, starting at 1, and decides the column
// the text goes into.
struct RowsSpec {
    QString p;
    int s = 0;
    long long branch = 0;
    int index = 0;
    QString text;
};

} // namespace

// Expects settings for the keys 1 to 26, key k at place k - 1. It only adds rows and removes none;
// WriteSekisanRows calls it before any table line is looked at.
void WriteWorkTypes(Connection& c, const WorkTypeSettings& workTypes)
{
    // The cost items' names (科目名称) and their summary rows (O_概要３), a
    // bulk insert each. Where the names are refused, both go row by row in
    // the order of the keys, so that the error is the first refused row's.
    static const QStringList nameColumns = QStringLiteral("ｺｰﾄﾞ分類 分類1 分類2 分類3 分類名称").split(QLatin1Char(' '));
    static const QStringList itemColumns =
        QStringLiteral("区分 連番 集計ｺｰﾄﾞ1 集計ｺｰﾄﾞ2 集計ｺｰﾄﾞ3 集計ｺｰﾄﾞ4 集計ｺｰﾄﾞ5 明細区分 内外集計 仕上区分集計 SEQNO").split(QLatin1Char(' '));
    // The two lists grow together, so the same place in both is the same cost item; the row-by-row
    // branch below relies on it.
    OutsideRows names, items;
    for (int k = 1; k <= 26; ++k) {
        const QString& code = workTypes[size_t(k - 1)].code;
        if (code.isEmpty())
            continue; // a key without a code gives no cost item
        names.push_back({QStringLiteral("3"), QStringLiteral("20"), code, QStringLiteral("000"),
                         func::SjisCutB(workTypes[size_t(k - 1)].name, 40)});
        QString top = rowsBlanks(2);
        if (k == 1)
            top = QStringLiteral(" 20");
        else if (k == 23)
            top = QStringLiteral(" 30");
        else if (k == 24)
            top = QStringLiteral(" 40");
        else if (k == 25)
            top = QStringLiteral(" 42");
        else if (k == 26)
            top = QStringLiteral(" 50");
        // The key itself is the 連番 and the SEQNO, so a skipped key leaves a gap: with key 3 empty
        // the numbers run 1, 2, 4. The two summary flags are 0 up to key 8 and 1 from key 9 on.
        items.push_back({QStringLiteral("A2"), k, top, code, rowsBlanks(3), rowsBlanks(3), rowsBlanks(3), 0, k > 8 ? 1 : 0,
                         k > 8 ? 1 : 0, k});
    }
    if (!TryInsertOutsideRows(c, QStringLiteral("科目名称"), nameColumns, names)) {
        const QString nameSql = QStringLiteral("INSERT INTO 科目名称 (%1) VALUES (?, ?, ?, ?, ?)").arg(nameColumns.join(u", "));
        const QString itemSql =
            QStringLiteral("INSERT INTO O_概要３ (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(itemColumns.join(u", "));
        // Starts again from the first name, which relies on the refused bulk insert having left no
        // row behind.
        for (size_t i = 0; i < names.size(); ++i) {
            c.execute(nameSql, names[i]);
            c.execute(itemSql, items[i]);
        }
        return;
    }
    InsertOutsideRows(c, QStringLiteral("O_概要３"), itemColumns, items);
}

// `in.table` and `in.codes` must be set, as both are used without a test. Database errors are not
// caught here and reach the caller, with the statements before them already run.
SekisanRowsWritten WriteSekisanRows(Connection& c, const SekisanRowsInput& in)
{
    const SekisanTable& t = *in.table;
    const ModConvCode::ConvCode& codes = *in.codes;
    SekisanRowsWritten out;

    // The part "雑" among the project's part names.
    c.execute(QStringLiteral("DELETE FROM 部位名称 WHERE ｺｰﾄﾞ分類 = '4' AND 分類1 = '00' AND 分類2 = '000' AND 分類3 = '060'"));
    // The delete before it lets this insert succeed when the project already holds the part. The
    // update after it goes by 分類3 alone, so it also renames rows with other values in 分類1 and 分類2.
    c.execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '060', '雑')"));
    c.execute(QStringLiteral("UPDATE 部位名称 SET 分類名称 = '雑' WHERE 分類3 = '060'"));
    WriteWorkTypes(c, in.workTypes);

    // Job data and floor make-up.
    c.execute(QStringLiteral("DELETE FROM O_共通概要A11"));
    c.execute(QStringLiteral("INSERT INTO O_共通概要A11 (区分, 連番, 枝番, 指示, 工事NO年, 工事NO月, 工事NO日, 工事名称, SEQNO) "
                             "VALUES ('A1', 1, 0, '1', ?, ?, ?, ?, 1)"),
              {QString::number(in.today.year()), rowsRight(QString::number(in.today.month()), 2),
               rowsRight(QString::number(in.today.day()), 2), func::SjisCutB(in.projectName, 40)});
    c.execute(QStringLiteral("DELETE FROM O_共通概要A12"));
    // With one basement level, five floors and one penthouse level the three values are "B1", " 5"
    // and "P1".
    c.execute(QStringLiteral("INSERT INTO O_共通概要A12 (区分, 連番, 枝番, 指示, 階構成地下, 階構成一般, 階構成PH, SEQNO) "
                             "VALUES ('A1', 1, 0, '2', ?, ?, ?, 1)"),
              {QStringLiteral("B%1").arg(t.maxBasement), rowsRight(QString::number(t.maxFloor), 2),
               QStringLiteral("P%1").arg(t.maxPenthouse)});

    // ---- one pass over the finish lines ----
    std::vector<std::pair<QString, QString>> classes;
    QHash<QString, int> classSeen;
    std::vector<RowsRoom> rooms;
    QHash<QString, int> roomOf;
    QHash<QString, int> finishNo;   // group + axis code → S
    QHash<QString, int> finishMax;  // group → highest S
    std::vector<RowsTakeoff> takeoffs;
    std::vector<RowsFinishLine> finishLines;
    QHash<QString, int> finishRenban; // P + S → 連番 of its first line
    std::vector<RowsSpec> specs;
    QHash<QString, bool> specSeen;    // P + S + 枝番 with its first spec row
    QSet<QString> takeoffSeen;        // side, floor, room, P and S of the lines so far
    QSet<QString> branchSeen;         // P + S + 枝番 of the finish lines so far
    int items = 0, renban = 0;
    QHash<QString, QString> partConv, workConv, unitConv; // by the file's code
    for (size_t i = 0; i < t.lines.size(); ++i) {
        // Lines whose field 15 is not "2" add nothing, but they still count in `index`, so the
        // SEQNO values made from it can have gaps.
        const SekisanLine& line = t.lines[i];
        if (line.isEmpty() || line[15] != u"2")
            continue;
        // `line[n]` serves for tests and keys without making a string; `f(n)` is for values stored
        // beyond this turn of the loop.
        auto f = [&line](qsizetype n) { return line.field(n); }; // a field to keep
        const int index = int(i);
        // Classes stay in the order they first appear, because the first one becomes the default
        // class later. A repeated code keeps its first name, and a line without a code adds no
        // class.
        if (!line[7].isEmpty() && !classSeen.contains(f(7))) {
            classSeen.insert(f(7), 1);
            classes.emplace_back(f(7), f(8));
        }
        // Class, floor, room code and room name together make a room: the same code under another
        // name is a second room. The number of places is not in the key, so the first line's count
        // holds for the room.
        const QString roomKey = rowsKey({line[7], line[14], line[23], line[22]});
        // 0 can stand for "not met yet" because rooms are numbered from 1.
        int room = roomOf.value(roomKey, 0);
        if (room == 0) {
            rooms.push_back({f(7), f(14), f(23), f(22), f(25), index});
            room = int(rooms.size());
            roomOf.insert(roomKey, room);
        }
        // Finishes are numbered from 1 within each group of field 16. Axis codes 5, 7, 5 in one
        // group give 1, 2, 1, and another group starts again at 1, so the number means something
        // only together with the part.
        const QString pair = rowsKey({line[16], line[31]});
        int s = finishNo.value(pair, 0);
        if (s == 0) {
            s = finishMax.value(f(16), 0) + 1;
            finishMax.insert(f(16), s);
            finishNo.insert(pair, s);
        }
        const QString p = rowsCached(partConv, f(16), [&] { return codes.MCCGetBuiConv(kSekiKind, in.pattern, f(16)).target1; });
        const QString k =
            rowsCached(workConv, f(39), [&] { return codes.MCCGetKoshuConv(kSekiKind, in.pattern, f(39), QString()).target2; });
        const QString u = rowsCached(unitConv, f(45), [&] { return codes.MCCGetTaniConv(kSekiKind, in.pattern, f(45)).target1; });
        const long long branch = rowsWholeOf(line[27]);
        // 0, which an empty field also gives, marks a finish line; any other number is a further
        // spec text of the same part, finish and 枝番.
        const long long specField = rowsWholeOf(line[29]);
        if (specField == 0) {
            // An earlier line of the same side, floor, room, part and finish.
            const QString takeoffKey = rowsKey({line[9], line[13], line[23], p, QString::number(s)});
            bool repeats = takeoffSeen.contains(takeoffKey);
            // A line with "1" in field 27 opens a new item even if its key was met before, unless
            // its table index is exactly one more than the take-off lines so far. With 4 lines
            // gathered, index 5 may stay a repeat and index 6 may not.
            if (line[27] == u"1" && index != int(takeoffs.size()) + 1)
                repeats = false;
            RowsTakeoff e;
            e.room = room;
            e.s = s;
            e.p = p;
            e.k = k;
            e.name = f(33);
            e.spec = f(34);
            e.index = index;
            e.side = f(9);
            e.floorKey = f(13);
            e.roomCode = f(23);
            // A repeat continues the line just before it, so there has to be one; the second test
            // guards the `back()` below.
            if (!repeats || takeoffs.empty()) {
                e.item = ++items;
                e.line = 1;
                e.first = true;
                // Field 43 is the room's whole quantity, its places included;
                // the room's line is one place's, so that the calculation,
                // which multiplies by the places again, gives it back.
                e.formula = f(43);
                // A quantity of "120" for 3 places becomes "120/3". With 1 place, a count that is
                // no positive number, or a blank quantity, field 43 stands as it is.
                if (const std::optional<double> places = OutsideNumber(f(25));
                    places && *places > 0 && *places != 1 && !line[43].trimmed().isEmpty())
                    e.formula = f(43).trimmed() + QLatin1Char('/') + f(25).trimmed();
                e.unit = u;
            } else {
                // The line joins the item and room of the line directly before it, not those of
                // the earlier line that had the same key.
                const RowsTakeoff& last = takeoffs.back();
                e.item = last.item;
                e.line = last.line + 1;
                e.room = last.room;
                e.factor = rowsFactor(f(44));
                e.unit = u != last.unit ? u : QString();
            }
            takeoffs.push_back(e);
            takeoffSeen.insert(takeoffKey);

            const QString ps = rowsKey({p, QString::number(s)});
            // Has to be read before the insert below, since it decides whether this line opens the
            // finish or continues it.
            const bool known = finishRenban.contains(ps);
            const QString psBranch = rowsKey({ps, QString::number(branch)});
            // The same finish in a second room adds take-off lines but no further finish-list
            // line; only a new 枝番 does.
            if (!branchSeen.contains(psBranch)) {
                branchSeen.insert(psBranch);
                RowsFinishLine l;
                l.row = int(finishLines.size()) + 1;
                l.branch = branch;
                l.p = p;
                l.s = s;
                l.k = k;
                l.name = f(33);
                l.spec = f(34);
                if (!known) {
                    l.renban = ++renban;
                    finishRenban.insert(ps, l.renban);
                    l.first = true;
                    l.unit = u;
                } else {
                    // The finish's own number, so that its lines stay together.
                    l.renban = finishRenban.value(ps);
                    l.factor = rowsFactor(f(44));
                    l.unit = !finishLines.empty() && u == finishLines.back().unit ? QString() : u;
                }
                finishLines.push_back(l);
            }
        } else {
            const int specIndex = int(specField);
            const QString psb = rowsKey({p, QString::number(s), QString::number(branch)});
            // Only the first text with index 1 is kept for a part, finish and 枝番, as it is the one
            // that creates the row. Texts with a higher index are all kept, so a later one
            // replaces an earlier one in the same column.
            if (specIndex == 1 && specSeen.contains(psb))
                continue;
            if (specIndex == 1)
                specSeen.insert(psb, true);
            specs.push_back({p, s, branch, specIndex, f(34)});
        }
    }

    // ---- the rows ----
    // The finish classes (O_概要２, one bulk insert); the first sets the
    // three default classes.
    static const QStringList classColumns =
        QStringLiteral("区分 仕上区分コード 仕上区分名称 資料建築面積 資料外壁面積 資料延床面積 資料延容積 資料戸数 SEQNO").split(QLatin1Char(' '));
    OutsideRows classRows;
    for (const auto& [code, name] : classes) {
        const QString hundred = QStringLiteral("100");
        classRows.push_back({QStringLiteral("A5"), Value(rowsWhole(code)), name, hundred, hundred, hundred, hundred,
                             QStringLiteral("0"), int(classRows.size()) + 1});
    }
    // There is no WHERE, so every option row gets the defaults. Without any class the statement is
    // not run and the options stay as they were.
    const QString setDefaults = QStringLiteral(
        "UPDATE オプションＶ４ SET V4_Opt_内部仕上区分集計 = '1', V4_Opt_外部仕上区分集計 = '1', V4_Opt_雑仕上区分集計 = '1', "
        "V4_Opt_仕上区分既定値_内部 = ?, V4_Opt_仕上区分既定値_外部 = ?, V4_Opt_仕上区分既定値_雑 = ?");
    if (TryInsertOutsideRows(c, QStringLiteral("O_概要２"), classColumns, classRows)) {
        if (!classRows.empty())
            c.execute(setDefaults, {classRows[0][1], classRows[0][1], classRows[0][1]});
    } else {
        // Row by row as the classes come, the defaults after the first.
        for (size_t i = 0; i < classRows.size(); ++i) {
            InsertOutsideRowsEach(c, QStringLiteral("O_概要２"), classColumns, {classRows[i]});
            if (i == 0)
                c.execute(setDefaults, {classRows[0][1], classRows[0][1], classRows[0][1]});
        }
    }
    const int j = int(classRows.size());
    out.classes = j;
    static const QStringList roomColumns = QStringLiteral(
        "区分 連番 枝番 仕上区分ｺｰﾄﾞ 階ｺｰﾄﾞ1 階ｺｰﾄﾞ2 部屋ＮＯ 元の部屋階 元の部屋部屋ＮＯ 部屋名称ｺｰﾄﾞ 部屋名称 場所名称ｺｰﾄﾞ 場所名称 個所 "
        "最大寸法Ｘ 最大寸法Ｙ ﾀｲﾌﾟ 増減寸法Ｘ 増減寸法Ｙ 天井 巾木 部分別ｺｰﾄﾞ 床面積 周長 壁面積 床数量 床床面積当 巾木数量 巾木周長当 "
        "廻縁数量 廻縁周長当 天井数量 天井床面積当 壁数量 壁壁面積当 壁床面積当 ＳＥＱＮＯ キー１ キー２ ショットコード 新旧フラグ")
                                                  .split(QLatin1Char(' '));
    static const QStringList shapeColumns = [] {
        QStringList cols{QStringLiteral("部屋形状キー１")};
        for (char16_t side = u'A'; side <= u'T'; ++side)
            cols << QString(QChar(side));
        return cols;
    }();
    std::vector<std::vector<Value>> roomRows, shapeRows;
    roomRows.reserve(rooms.size());
    int n = 0;
    for (const RowsRoom& r : rooms) {
        ++n;
        const std::optional<double> count = OutsideNumber(r.count);
        const QString floor = rowsRight(r.floor, 2);
        // The values go by position and must follow `roomColumns`: 22 here, 14 zeros and 5 closing
        // values make its 41 columns. A count of places that is no number is written as "1".
        std::vector<Value> row{QStringLiteral("D1"), n, 0, Value(rowsWhole(r.cls)), floor, rowsBlanks(2), rowsRight(r.room, 4),
                               rowsBlanks(2), rowsBlanks(4), rowsBlanks(3), func::SjisCutB(r.name, 40), rowsBlanks(3), rowsBlanks(24),
                               count ? Value(*count).toText() : QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                               rowsBlanks(5), rowsBlanks(5), rowsBlanks(5), QStringLiteral("0"), rowsBlanks(5), rowsBlanks(3)};
        row.resize(row.size() + 14, Value(0)); // areas and quantities, worked by the calculation
        row.insert(row.end(), {r.firstIndex + 1, n, n, 0, 1});
        roomRows.push_back(std::move(row));
        // Rooms on GG and ZZ get no shape row. The others use their room number as key, so the
        // shape keys have gaps where such rooms stand between.
        if (floor != QStringLiteral("GG") && floor != QStringLiteral("ZZ")) {
            std::vector<Value> shape(size_t(shapeColumns.size()), Value(0));
            shape[0] = n;
            shapeRows.push_back(std::move(shape));
        }
    }
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"), roomColumns, roomRows);
    c.bulkInsert(QStringLiteral("O_部屋形状"), shapeColumns, shapeRows);
    out.rooms = n;
    // The take-off lines in one go.
    static const QStringList lineColumns = {
        QStringLiteral("区分"), QStringLiteral("連番Ｄ１"), QStringLiteral("連番Ｄ９"), QStringLiteral("枝番"), QStringLiteral("仕上部位ｺｰﾄﾞ"),
        QStringLiteral("仕上仕上ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("場所名称ｺｰﾄﾞ"),
        QStringLiteral("場所名称"), QStringLiteral("仕上名称ｺｰﾄﾞ科目"), QStringLiteral("仕上名称ｺｰﾄﾞ材料"), QStringLiteral("振替科目"),
        QStringLiteral("資料有無"), QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("仕上名称"), QStringLiteral("規格名称ｺｰﾄﾞ分類"),
        QStringLiteral("規格名称ｺｰﾄﾞ規格"), QStringLiteral("規格名称"), QStringLiteral("単位"), QStringLiteral("変換係数"), QStringLiteral("メモ"),
        QStringLiteral("自動演算"), QStringLiteral("増減式"), QStringLiteral("行計"), QStringLiteral("計"), QStringLiteral("ＳＥＱＮＯ"),
        QStringLiteral("ＳＥＱＮＯＳｕｂ"), QStringLiteral("罫線指示"), QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３"),
        QStringLiteral("ﾏｲﾅｽ部位"), QStringLiteral("ﾏｲﾅｽ仕上"), QStringLiteral("ﾏｲﾅｽ仕上計"), QStringLiteral("合成ﾌﾗｸﾞ"), QStringLiteral("結合ﾌﾗｸﾞ")};
    std::vector<std::vector<Value>> lineRows;
    lineRows.reserve(takeoffs.size());
    QHash<QString, QString> partTexts; // by the converted part code
    const auto partText = [&partTexts](const QString& p) { return rowsCached(partTexts, p, [&] { return rowsPart(p); }); };
    for (const RowsTakeoff& e : takeoffs) {
        const QString part = partText(e.p), finish = rowsFinish(e.s);
        // The 37 values follow `lineColumns` by position. Only the line that opens an item carries
        // the finish-list codes, the "1" mark and the formula; the lines after it leave them
        // empty. キー１ to キー３ hold room, item and line, which restore the order.
        lineRows.push_back({QStringLiteral("D9"), e.room, 0, e.line, part, finish, e.first ? part : QString(), e.first ? finish : QString(),
                            rowsBlanks(3), rowsBlanks(3), rowsBlanks(3), rowsBlanks(3), e.k, e.first ? QStringLiteral("1") : QString(),
                            rowsBlanks(2), func::SjisCutB(e.name, 64), rowsBlanks(3), rowsBlanks(3), func::SjisCutB(e.spec, 64), e.unit,
                            e.factor, QStringLiteral(""), QStringLiteral(""), e.first ? e.formula : QString(), QStringLiteral("0"), QStringLiteral("0"),
                            e.index + 1, e.index + 1, e.first ? 1 : 0, e.room, e.item, e.line, rowsBlanks(3), rowsBlanks(3),
                            QStringLiteral("0"), 0, 0});
    }
    // A room on the floor code GG is of the exterior, on ZZ miscellaneous.
    SetOutsideLineTotals(c, lineColumns, lineRows, [&rooms](long long key) {
        // The key is a room number from 1, hence the step back by one. A key outside the list
        // gives an empty floor and so counts as 0, like any ordinary floor.
        const QString floor = key >= 1 && size_t(key) <= rooms.size() ? rooms[size_t(key - 1)].floor.trimmed() : QString();
        return floor == QStringLiteral("GG") ? 1 : floor == QStringLiteral("ZZ") ? 2 : 0;
    });
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"), lineColumns, lineRows);
    out.items = items;
    out.lines = int(takeoffs.size());
    QStringList detailCols;
    // Four kinds with nine numbers each give 36 columns; the digits are full-width, so 1 is
    // written "１".
    for (const char16_t* kind : {u"細目内", u"細目外", u"細目雑", u"細目無"})
        for (int d = 1; d <= 9; ++d)
            detailCols << QString::fromUtf16(kind) + QChar(0xFF10 + d);
    QStringList listColumns = QStringLiteral(
        "キー１ 区分 連番 枝番 仕上表部位ｺｰﾄﾞ 仕上表仕上ｺｰﾄﾞ 仕上ﾘｽﾄ部位ｺｰﾄﾞ 仕上ﾘｽﾄ仕上ｺｰﾄﾞ 場所名称ｺｰﾄﾞ 場所名称 仕上名称ｺｰﾄﾞ科目 "
        "仕上名称ｺｰﾄﾞ材料 振替科目 資料有無 集計ｺｰﾄﾞ 仕上名称 規格名称ｺｰﾄﾞ分類 規格名称ｺｰﾄﾞ規格 規格名称 単位 変換係数 内訳数量 罫線指示 "
        "SEQNO 合成ﾌﾗｸﾞ 結合ﾌﾗｸﾞ")
                                      .split(QLatin1Char(' '));
    listColumns << detailCols;
    std::vector<std::vector<Value>> listRows;
    listRows.reserve(finishLines.size());
    for (const RowsFinishLine& l : finishLines) {
        const QString part = partText(l.p), finish = rowsFinish(l.s);
        std::vector<Value> row{l.row, QStringLiteral("B1"), l.renban, Value(l.branch), part, finish, l.first ? part : QString(),
                               l.first ? finish : QString(), rowsBlanks(3), rowsBlanks(24), rowsBlanks(3), rowsBlanks(3), l.k,
                               l.first ? QStringLiteral("1") : QString(), rowsBlanks(2), func::SjisCutB(l.name, 64), rowsBlanks(3),
                               rowsBlanks(3), func::SjisCutB(l.spec, 64), l.unit, l.factor, rowsBlanks(5), l.first ? 1 : 0, l.row, 0, 0};
        // The 26 values above are filled up to the 62 columns of `listColumns`, so the detail
        // columns have to stay at its end.
        row.resize(size_t(listColumns.size()), Value(rowsBlanks(5))); // the detail items
        listRows.push_back(std::move(row));
    }
    c.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"), listColumns, listRows);
    out.finishLines = int(finishLines.size());
    // The further spec lines (O_仕上ﾘｽﾄB2): an index 1 adds the row of its
    // part, finish and 枝番, a later index sets its text on the rows added so
    // far; then one bulk insert. Where two part codes differ only in what a
    // text comparison passes over (case, width, trailing blanks), or the table refuses the
    // rows, they are written by a statement a spec line as the lines come.
    static const QStringList specColumns = [] {
        QStringList cols = QStringLiteral("部位コード 仕上コード 枝番").split(QLatin1Char(' '));
        for (int n = 2; n <= 50; ++n)
            cols << QStringLiteral("規格名称") + QString::number(n);
        return cols;
    }();
    OutsideRows specRows;
    QHash<QString, std::vector<size_t>> specRowsOf; // part, finish and 枝番 → their rows
    QHash<QByteArray, QString> foldedParts;         // a part code as the database compares it → the code
    // Goes false when two different part codes have the same sort key. The UPDATE would then reach
    // the rows of both, which the exact keys in memory do not do.
    bool exact = true;
    for (const RowsSpec& sp : specs) {
        // The table has the columns 規格名称2 to 規格名称50, so only the indexes 1 to 49 have a place;
        // other texts are left out here and in the statement loop below alike.
        if (sp.index < 1 || sp.index > 49)
            continue;
        const QString part = partText(sp.p), finish = rowsFinish(sp.s);
        const QByteArray folded = platform::textfold::sortKey(part, platform::textfold::Collation::Default);
        const auto known = foldedParts.constFind(folded);
        if (known == foldedParts.cend())
            foldedParts.insert(folded, part);
        else if (*known != part)
            exact = false;
        const QString key = rowsKey({part, finish, QString::number(sp.branch)});
        const Value text = func::SjisCutB(sp.text, 64);
        if (sp.index == 1) {
            std::vector<Value> row{part, finish, Value(sp.branch)};
            row.resize(size_t(specColumns.size()), Value(QString()));
            row[3] = text;
            // One key can have several rows: parts "5" and "05" are kept apart in the pass but are
            // both "005" here. A later text goes to all of them, as the UPDATE would do.
            specRowsOf[key].push_back(specRows.size());
            specRows.push_back(std::move(row));
        } else {
            // Three key columns come first, so index 1 is at place 3, index 2 at place 4 and index
            // 49 at place 51, the last. Without a row for the key nothing happens, just as an
            // UPDATE that matches no row.
            for (const size_t r : specRowsOf.value(key))
                specRows[r][size_t(sp.index) + 2] = text;
        }
    }
    // When the codes are not exact the bulk insert is not even tried, so the loop below starts on
    // a table this run has not written to.
    if (!exact || !TryInsertOutsideRows(c, QStringLiteral("O_仕上ﾘｽﾄB2"), specColumns, specRows)) {
        for (const RowsSpec& sp : specs) {
            if (sp.index < 1 || sp.index > 49)
                continue;
            const QString col = QStringLiteral("規格名称") + QString::number(sp.index + 1);
            const QString part = partText(sp.p), finish = rowsFinish(sp.s);
            const QString text = func::SjisCutB(sp.text, 64);
            if (sp.index == 1)
                c.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, %1) VALUES (?, ?, ?, ?)").arg(col),
                          {part, finish, Value(sp.branch), text});
            else
                c.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB2 SET %1 = ? WHERE 部位コード = ? AND 仕上コード = ? AND 枝番 = ?").arg(col),
                          {text, part, finish, Value(sp.branch)});
        }
    }
    // Counts the rows, not the texts, and holds for both ways of writing, since the rows are
    // always built in memory first.
    out.specRows = int(specRows.size());
    return out;
}

} // namespace exchange::outside
