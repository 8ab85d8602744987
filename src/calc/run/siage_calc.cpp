#include "calc/run/siage_calc.h"

#include "calc/run/beside_writes.h"
#include "calc/proof/chksiaged1d9_rules.h"
#include "calc/proof/k_errchk_errors.h"
#include "fittings/terms/minus_siage.h"
#include "common/code_text.h"
#include "common/rounding.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/textfold.h"
#include "platform/value_text.h"

#include <QHash>
#include <QSet>
#include <array>
#include <span>
#include <cmath>

namespace calcporland {

using platform::Value;
using platform::db::Connection;
using Row = std::vector<Value>;

namespace {

using platform::fieldtext::text;
double number(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    try {
        return v.toDouble();
    } catch (const platform::Error&) {
        return 0;
    }
}

double round2(double v) { return kyotu::RoundCur(Value(v), 2, kyotu::RoundMode::HalfUp).toDouble(); }

Value code(const QString& c)
{
    const Value v = kyotu::LSpaceToZeroCode(c);
    const QString s = text(v);
    return s.isEmpty() ? Value(QStringLiteral(" ")) : Value(s);
}

struct Room {
    qint64 seq = 0, key1 = 0, seqNo = 0;
    QString roomNo, floor1, floor2, finishClass, nameCode, name, type, portion;
    double count = 0, maxX = 0, maxY = 0, incX = 0, incY = 0, ceiling = 0, skirting = 0;
    int classCode = 0;
    // floor1 and floor2 as its rows of 増減式 hold them (laid over the
    // floors of the rows of 増減式新 it shares them with).
    std::array<Value, 2> floorValues;
    // The floors its rows are written for when they go out over the floors
    // of their ranges (FloorsOfRange of floor1 and floor2), worked out once.
    std::optional<std::vector<QString>> range;
};

// 部屋NO, 階ｺｰﾄﾞ1 and 仕上区分ｺｰﾄﾞ: rooms that agree share their registers.
struct Identity {
    QString roomNo, floor, finishClass;
    bool operator==(const Identity&) const = default;
};

const QString kTenBlanks = QStringLiteral("          ");

// The columns written, in the order of the rows made below.
const QStringList ident = {QStringLiteral("タイプ区分"), QStringLiteral("D9seq"), QStringLiteral("仕上区分ｺｰﾄﾞ"),
                           QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"),
                           QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上")};
const QStringList tail = {QStringLiteral("増減式2"), QStringLiteral("キー１"), QStringLiteral("キー２"),
                          QStringLiteral("ﾏｲﾅｽ部位"), QStringLiteral("ﾏｲﾅｽ仕上"), QStringLiteral("ﾏｲﾅｽ仕上計")};
const QStringList formulaCols = ident + QStringList{QStringLiteral("増減式"), QStringLiteral("増減式計算"),
                                                    QStringLiteral("SEQ"), QStringLiteral("メモ")} + tail;
// (行計 last: the first columns of a row of 増減式新 are the row of 増減式)
const QStringList formulaNewCols = ident + QStringList{QStringLiteral("増減式"), QStringLiteral("増減式計算"),
                                                       QStringLiteral("seq"), QStringLiteral("メモ")}
                                   + tail + QStringList{QStringLiteral("行計")};
const QStringList itemCols = ident + QStringList{QStringLiteral("数量"), QStringLiteral("ﾒﾓ"),
                                                 QStringLiteral("キー１"), QStringLiteral("キー２")};
const QStringList roomCols = {QStringLiteral("タイプ区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"),
                              QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"), QStringLiteral("部屋名称ｺｰﾄﾞ"),
                              QStringLiteral("個所"), QStringLiteral("最大寸法X"), QStringLiteral("最大寸法Y"),
                              QStringLiteral("ﾀｲﾌﾟ"), QStringLiteral("増減寸法X"), QStringLiteral("増減寸法Y"),
                              QStringLiteral("天井"), QStringLiteral("巾木"), QStringLiteral("部分別ｺｰﾄﾞ"),
                              QStringLiteral("部屋名称"), QStringLiteral("D1seq"), QStringLiteral("キー１")};

// The transaction of one kind on the copy: rolled back unless committed.
class KindTransaction {
public:
    explicit KindTransaction(Connection& c) : c_(c) { c_.beginWriteTrans(); }
    ~KindTransaction()
    {
        if (!done_ && c_.inTransaction()) {
            try {
                c_.rollbackTrans();
            } catch (const platform::Error&) {
            }
        }
    }
    KindTransaction(const KindTransaction&) = delete;
    KindTransaction& operator=(const KindTransaction&) = delete;
    void commit()
    {
        c_.commitTrans();
        done_ = true;
    }

private:
    Connection& c_;
    bool done_ = false;
};

// The rows of a batch, kept from batch to batch: a row taken again is
// written over in its own storage, so that once the pool has grown to a
// batch its rows cost no allocation. Rows are reached by their place, as
// taking one may move the others.
class RowPool {
public:
    Row& next()
    {
        if (used_ == rows_.size())
            rows_.emplace_back();
        return rows_[used_++];
    }
    Row& at(size_t i) { return rows_[i]; }
    const Row& at(size_t i) const { return rows_[i]; }
    void dropLast() { --used_; }
    size_t size() const { return used_; }
    bool empty() const { return used_ == 0; }
    // (the rows' values stay until they are written over)
    void reset() { used_ = 0; }

private:
    std::vector<Row> rows_;
    size_t used_ = 0;
};

// The columns of a row of 増減式新 and of C_仕上拾D9 that hold its floors.
constexpr size_t kFloor1 = 3, kFloor2 = 4;

// The rows of the formula lines of a batch: each line's row of 増減式 is
// the first columns of its first row of 増減式新, whose floors are those of
// its room (Room::floorValues) where the rows go out over floors; the rows
// of 増減式新 are the pool's rows the floors leave (a line over a range of
// no floors has a row of 増減式 alone).
struct FormulaRows {
    RowPool rows;
    std::vector<size_t> lineRows; // 増減式新
    std::vector<std::pair<size_t, const Room*>> plainRows; // 増減式
    void reset()
    {
        rows.reset();
        lineRows.clear();
        plainRows.clear();
    }
};

// The rows waiting to be written, by table. Where the formula rows and the
// items go into a connection of their own (the work file, while the lines
// are read from the copy), each full batch is written beside the
// calculation making the next one (BesideWrites).
struct Batches {
    static constexpr size_t kRows = 4096;
    Batches(Connection& c, Connection& formulaTarget, Connection& linesTarget, calc::WriteTurn turn)
        : copy(c), formulaTarget(formulaTarget), linesTarget(linesTarget),
          writes(&formulaTarget != &c && &linesTarget != &c, turn)
    {
    }
    Batches(const Batches&) = delete;
    Batches& operator=(const Batches&) = delete;
    void flush()
    {
        settle();
        // (the rows written are taken again here, on the thread that made
        // them: their values are written over, and freed, on this thread
        // alone, as memory freed on another waits for this one's allocator)
        writing.formulas.reset();
        writing.items.reset();
        std::swap(formulas, writing.formulas);
        std::swap(items, writing.items);
        writes.hand([this] { writeOut(writing); });
        put(QStringLiteral("C_仕上拾D1"), roomCols, rooms, copy);
        rooms.clear();
    }
    // Waits for the batch being written; its failure is thrown here.
    void settle() { writes.settle(); }
    Connection& copy;
    Connection& formulaTarget;
    Connection& linesTarget; // 増減式新 and C_仕上拾D9
    // Whether the rows go out over floors (their floors then differ from
    // those of the rows of 増減式).
    bool overFloors = false;
    FormulaRows formulas;
    RowPool items;
    std::vector<Row> rooms;

private:
    struct Written {
        FormulaRows formulas;
        RowPool items;
    };
    static void put(const QString& table, const QStringList& cols, const std::vector<Row>& rows, Connection& to)
    {
        if (!rows.empty())
            to.bulkInsert(table, cols, rows);
    }
    static void put(const QString& table, const QStringList& cols, const RowPool& rows, Connection& to)
    {
        if (!rows.empty())
            to.bulkInsert(table, cols, rows.size(), [&rows](size_t i) { return std::span<const Value>(rows.at(i)); });
    }
    void writeOut(const Written& w)
    {
        const FormulaRows& f = w.formulas;
        if (!f.plainRows.empty()) {
            const size_t width = static_cast<size_t>(formulaCols.size());
            const auto plainRow = [&f, width](size_t i) {
                return std::span<const Value>(f.rows.at(f.plainRows[i].first)).first(width);
            };
            const platform::db::Driver::RowOverlay floors{{static_cast<int>(kFloor1), static_cast<int>(kFloor2)}, [&f](size_t i) {
                                                return std::span<const Value>(f.plainRows[i].second->floorValues);
                                            }};
            formulaTarget.bulkInsert(QStringLiteral("増減式"), formulaCols, f.plainRows.size(), plainRow,
                                     overFloors ? &floors : nullptr);
        }
        if (!f.lineRows.empty())
            linesTarget.bulkInsert(QStringLiteral("増減式新"), formulaNewCols, f.lineRows.size(),
                                   [&f](size_t i) { return std::span<const Value>(f.rows.at(f.lineRows[i])); });
        put(QStringLiteral("C_仕上拾D9"), itemCols, w.items, linesTarget);
    }
    Written writing;
    // (after the rows: a write still going is waited for before they go)
    calc::BesideWrites writes;
};


// `row` made of `values`, each written over the value the row holds in its
// place (no row of temporaries copied in, no value made twice).
template <class... V>
void setRow(Row& row, V&&... values)
{
    row.resize(sizeof...(V));
    size_t i = 0;
    ((row[i++] = std::forward<V>(values)), ...);
}

} // namespace

namespace {

// The row of room `r` (増減式新 or C_仕上拾D9) last taken from `to`, at
// `at`: left as calculated when the rows do not go out over floors; else
// written once as the floor multiplication leaves it, for its own floor or
// once for each floor of its range (r.range) in the range's order, the last
// floor blank; a range of no floors leaves no row.
void spreadOverFloors(RowPool& to, size_t at, const Room& r, bool overFloors)
{
    if (!overFloors)
        return;
    to.at(at)[kFloor2] = QStringLiteral("  ");
    if (!r.range)
        return;
    const std::vector<QString>& range = *r.range;
    if (range.empty()) {
        to.dropLast();
        return;
    }
    for (size_t i = 1; i < range.size(); ++i) {
        Row& copy = to.next();
        copy = to.at(at);
        copy[kFloor1] = range[i];
    }
    to.at(at)[kFloor1] = range.front();
}

} // namespace

std::optional<std::vector<QString>> FloorsOfRange(const QString& floor1, const QString& floor2,
                                                  const motoHeya::FloorList& floors)
{
    // A range: a last floor that is not blank (blanks are spaces).
    bool ranged = false;
    for (const QChar c : floor2)
        ranged = ranged || c != QLatin1Char(' ');
    if (!ranged)
        return std::nullopt;
    // Each code at the position of its first entry.
    const auto firstPosition = [&](const QString& code) -> std::optional<int> {
        for (const auto& f : floors)
            if (f.code == code)
                return f.position;
        return std::nullopt;
    };
    const auto a = firstPosition(floor1), b = firstPosition(floor2);
    if (!a || !b)
        return std::nullopt;
    if (*a > *b)
        return std::vector<QString>{};
    // The list's places from the one to the other (a range none of whose
    // places the list holds stays on its own floor).
    std::vector<QString> out;
    for (size_t i = 0; i < floors.size(); ++i)
        if (const int pos = static_cast<int>(i) + 1; pos >= *a && pos <= *b)
            out.push_back(floors[i].code);
    if (out.empty())
        return std::nullopt;
    return out;
}

QString DuplicateRoomText(const QString& floor, const QString& roomNo)
{
    return QStringLiteral("階ｺｰﾄﾞ：") + floor + QStringLiteral("  部屋No.：") + roomNo
           + QStringLiteral("\r\n\r\n区分,階,部屋Noが重複する部屋があるため、計算できません。");
}

int FinishClassDefaults::of(const QString& room, const QString& floor) const
{
    const QString c = room.trimmed();
    if (!c.isEmpty() && c != QStringLiteral("0")) {
        bool ok = false;
        const int v = c.toInt(&ok);
        if (ok)
            return v;
    }
    if (floor == QStringLiteral("GG"))
        return exterior;
    if (floor == QStringLiteral("ZZ"))
        return misc;
    return interior;
}

namespace {

QString errorMarked() { return QStringLiteral("(ﾏｲﾅｽ仕上計 = 'エラー' OR ﾏｲﾅｽ仕上計 = 'ｴﾗｰ')"); }

} // namespace

void MinusShiage_Calc(Connection& copy, Connection& results, int kind, const SiageCalcOptions& options,
                      const QHash<qint64, QString>& categories, const LineValues& values, SiageCalcResult& out,
                      bool kindBlank, bool deducting)
{
    // An error mark left in a line's total is blanked. Rows of the kind that
    // hold only blanks there (as the calculation just wrote them, mostly)
    // cannot hold one, so then only the other rows are looked at. A pass
    // followed by one that blanks them leaves them (each pass reads the
    // whole table).
    options.turn.run([&] {
        if (options.marksBlankedLater || (kindBlank && options.othersMarkFree))
            return;
        const QString marked = errorMarked();
        if (kindBlank)
            results.execute(QStringLiteral("UPDATE 増減式新 SET ﾏｲﾅｽ仕上計 = ' ' WHERE (タイプ区分 <> ? OR タイプ区分 IS NULL) AND ")
                                + marked,
                            {kind});
        else
            results.execute(QStringLiteral("UPDATE 増減式新 SET ﾏｲﾅｽ仕上計 = ' ' WHERE ") + marked);
    });
    if (!deducting)
        return;
    const QString lineTable = kind == 1 ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９");
    // The lines of the rooms that hold a deduction line with the line values
    // of their rows, room by room (a line without a row has none; a key the
    // rows hold twice gives the line once for each); no other room changes.
    auto rs = copy.query(QStringLiteral("SELECT l.キー１, l.仕上ﾘｽﾄｺｰﾄﾞ部位, l.仕上ﾘｽﾄｺｰﾄﾞ仕上, l.単位, l.増減式, l.ﾏｲﾅｽ部位, "
                                        "l.ﾏｲﾅｽ仕上, l.キー２, l.ＳＥＱＮＯ, l.キー３ FROM ")
                         + lineTable + QStringLiteral(" l WHERE l.キー１ IN (SELECT キー１ FROM ") + lineTable
                         + QStringLiteral(" WHERE ﾏｲﾅｽ仕上 IS NOT NULL AND RTRIM(ﾏｲﾅｽ仕上) <> '') "
                                          "ORDER BY l.キー１, l.キー２, l.キー３"));
    struct Line {
        Value part, finish, unit, formula, minusPart, minusFinish, value, seqNo;
    };
    std::vector<Line> room;
    qint64 roomKey = 0;
    fittings::MinusSiageEnv env;
    env.fittings = options.fittings;
    env.terms.siageListKbn = options.siageListKbn;
    env.tateguKaiko = options.tateguKaiko;
    env.tatKigoInputX = options.tatKigoInputX;
    const QString addQty = QStringLiteral("UPDATE C_仕上拾D9 SET 数量 = 数量 + ? WHERE タイプ区分 = ? AND D9seq = ?");
    const QString setDeduct = QStringLiteral("UPDATE 増減式新 SET ﾏｲﾅｽ仕上計 = ? WHERE タイプ区分 = ? AND キー１ = ? "
                                             "AND D9seq = ? AND seq = 1");
    const auto flushRoom = [&] {
        bool deducts = false;
        for (const Line& l : room)
            deducts = deducts || !text(l.minusFinish).trimmed().isEmpty();
        if (!deducts)
            return;
        const int n = static_cast<int>(room.size());
        platform::GridArray grid(n, 31);
        // The total of an item on its last line.
        double total = 0;
        for (int i = 1; i <= n; ++i) {
            const Line& l = room[static_cast<size_t>(i - 1)];
            grid.at(i, 1) = text(l.part);
            grid.at(i, 3) = text(l.finish);
            grid.at(i, 16) = text(l.unit);
            QString f = text(l.formula);
            while (f.endsWith(QLatin1Char(' ')))
                f.chop(1);
            grid.at(i, 24) = f;
            grid.at(i, 25) = text(l.minusPart);
            grid.at(i, 27) = text(l.minusFinish);
            grid.at(i, 28) = l.value.isNull() ? Value(QString()) : l.value;
            grid.at(i, 31) = l.seqNo;
            if (!l.value.isNull())
                total += number(l.value);
            const bool lastOfItem = i == n || !text(room[static_cast<size_t>(i)].finish).trimmed().isEmpty();
            if (lastOfItem) {
                grid.at(i, 30) = total;
                total = 0;
            }
        }
        platform::GridArray result = grid;
        env.terms.heyaNaigai = categories.value(roomKey, QStringLiteral("0"));
        fittings::Calc_MinusShiage(static_cast<double>(roomKey), grid, result, kind == 1 ? 2 : 1, env);
        for (int i = 1; i <= n; ++i) {
            if (text(grid.at(i, 3)).trimmed().isEmpty())
                continue;
            bool ok = false;
            const QString amount = text(result.at(i, 29));
            const double v = amount.trimmed().toDouble(&ok);
            if (!ok)
                continue;
            const qint64 d9 = std::llabs(static_cast<qint64>(number(grid.at(i, 31))));
            options.turn.run([&] {
                results.execute(addQty, {v, kind, d9});
                results.execute(setDeduct, {amount, kind, roomKey, d9});
            });
            ++out.deductions;
        }
    };
    for (; !rs->eof(); rs->moveNext()) {
        const qint64 key = static_cast<qint64>(number(rs->value(0)));
        if (!room.empty() && key != roomKey) {
            flushRoom();
            room.clear();
        }
        roomKey = key;
        const Line line{rs->value(1), rs->value(2), rs->value(3), rs->value(4), rs->value(5), rs->value(6), Value::null(),
                        rs->value(8)};
        // Keys compare as the stored integers; a line missing one has no row.
        const Value k1 = rs->value(0), k2 = rs->value(7), k3 = rs->value(9);
        const auto [first, last] = k1.isNull() || k2.isNull() || k3.isNull()
                                       ? std::pair{values.end(), values.end()}
                                       : values.equal_range(LineKey{static_cast<qint64>(number(k1)),
                                                                    static_cast<qint64>(number(k2)),
                                                                    static_cast<qint64>(number(k3))});
        if (first == last)
            room.push_back(line);
        for (auto it = first; it != last; ++it) {
            room.push_back(line);
            room.back().value = Value(it->second);
        }
    }
    rs->close();
    if (!room.empty())
        flushRoom();
}

namespace {

// The D91210 and D91230 findings into ﾌﾟﾙｰﾌｴﾗｰ of the copy.
void writeFindings(Connection& copy, int kind, const SiageCalcOptions& options, const SiageCalcResult& out)
{
    for (const auto& [code, seq] : out.findings) {
        const K_ERRCHK::ErrorText* t = K_ERRCHK::TextOf(options.errorTexts, code);
        K_ERRCHK::ProofErrorRow row;
        row.seqNo = seq;
        row.itemSeqNo = seq;
        row.formulaSeqNo = seq;
        row.errorNo = code;
        row.area = QStringLiteral("D9");
        row.areaName = kind == 1 ? QStringLiteral("ﾀｲﾌﾟ仕上") : QStringLiteral("仕上拾い");
        row.pairSeq = QStringLiteral("0");
        if (t) {
            row.level = t->level;
            row.column = t->column;
            row.message = t->content;
            row.content = t->remedy;
            row.item = t->item;
            row.finishFlag = t->flag;
        }
        K_ERRCHK::InsertProofError(copy, row);
    }
}

} // namespace

SiageCalcResult SiageCalc_Main(Connection& copy, int kind, BatchResolver& resolver, const SiageCalcOptions& options,
                               const FinishClassDefaults& classes, calc::RunProgress& progress)
{
    SiageCalcResult out;
    const bool type = kind == 1;
    const int lookupKind = type ? 2 : 1;
    const QString roomTable = type ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１");
    const QString lineTable = type ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９");
    progress.step(type ? QStringLiteral("ﾀｲﾌﾟ仕上拾い計算処理") : QStringLiteral("仕上拾い計算処理"));

    // The rooms of the kind by 連番, in stored order.
    std::vector<Room> rooms;
    QHash<qint64, int> bySeq;
    {
        auto rs = copy.query(QStringLiteral(
            "SELECT 連番, キー１, 部屋ＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 仕上区分ｺｰﾄﾞ, 部屋名称ｺｰﾄﾞ, 部屋名称, 個所, 最大寸法Ｘ, "
            "最大寸法Ｙ, 増減寸法Ｘ, 増減寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, 部分別ｺｰﾄﾞ, ＳＥＱＮＯ FROM ") + roomTable
                             + QStringLiteral(" ORDER BY 連番"));
        for (; !rs->eof(); rs->moveNext()) {
            Room r;
            r.seq = static_cast<qint64>(number(rs->value(0)));
            r.key1 = static_cast<qint64>(number(rs->value(1)));
            r.roomNo = text(rs->value(2)).left(4);
            r.floor1 = text(rs->value(3));
            r.floor2 = text(rs->value(4));
            r.finishClass = text(rs->value(5));
            r.nameCode = text(rs->value(6));
            r.name = text(rs->value(7));
            r.count = number(rs->value(8));
            r.maxX = number(rs->value(9));
            r.maxY = number(rs->value(10));
            r.incX = number(rs->value(11));
            r.incY = number(rs->value(12));
            r.ceiling = number(rs->value(13));
            r.skirting = number(rs->value(14));
            r.type = text(rs->value(15)).left(1);
            r.portion = text(rs->value(16));
            r.seqNo = static_cast<qint64>(number(rs->value(17)));
            r.classCode = classes.of(r.finishClass, r.floor1);
            if (!bySeq.contains(r.seq))
                bySeq.insert(r.seq, static_cast<int>(rooms.size()));
            rooms.push_back(std::move(r));
        }
    }
    // The calculated rooms are keyed by class, floors and number: two rooms
    // alike in them cannot both be written.
    {
        QSet<QString> keys;
        for (const Room& r : rooms) {
            const QString k = QString::number(r.classCode) + QChar(0) + r.floor1 + QChar(0) + r.floor2 + QChar(0) + r.roomNo;
            if (!keys.contains(k)) {
                keys.insert(k);
                continue;
            }
            out.failure = DuplicateRoomText(r.floor1, r.roomNo);
            out.status = calc::StepStatus::Failed;
            return out;
        }
    }
    const auto roomOf = [&](qint64 seq) -> const Room* {
        const auto it = bySeq.constFind(seq);
        return it == bySeq.constEnd() ? nullptr : &rooms[static_cast<size_t>(*it)];
    };

    // The four tables of the kind are replaced in one transaction; the rows
    // go in as they are made, a batch at a time, so that a large take-off
    // never sits whole in memory. A stop or a failure rolls everything back.
    KindTransaction trans(copy);
    Connection& formulaTarget = options.formulaTarget ? *options.formulaTarget : copy;
    const motoHeya::FloorList* expandOver = options.formulaTarget ? options.floors : nullptr;
    Connection& linesTarget = expandOver ? formulaTarget : copy;
    if (expandOver)
        for (Room& r : rooms)
            r.range = FloorsOfRange(r.floor1, r.floor2, *expandOver);
    options.turn.run([&] {
        if (options.kindsTakenOutTogether && kind != 0)
            return;
        // Both kinds when they are taken out together, else this one.
        const QString kinds = options.kindsTakenOutTogether ? QStringLiteral(" WHERE タイプ区分 = ? OR タイプ区分 = ?")
                                                            : QStringLiteral(" WHERE タイプ区分 = ?");
        const platform::db::Params taken =
            options.kindsTakenOutTogether ? platform::db::Params{kind, 1} : platform::db::Params{kind};
        formulaTarget.execute(QStringLiteral("DELETE FROM 増減式") + kinds, taken);
        for (const QString& t : {QStringLiteral("増減式新"), QStringLiteral("C_仕上拾D9")})
            linesTarget.execute(QStringLiteral("DELETE FROM ") + t + kinds, taken);
        // The error marks of the rows of neither kind, which the type
        // pass would blank, are blanked while the table holds few rows.
        if (options.kindsTakenOutTogether)
            linesTarget.execute(QStringLiteral("UPDATE 増減式新 SET ﾏｲﾅｽ仕上計 = ' ' WHERE (タイプ区分 IS NULL OR "
                                               "(タイプ区分 <> 0 AND タイプ区分 <> 1)) AND ")
                                + errorMarked());
    });
    copy.execute(QStringLiteral("DELETE FROM C_仕上拾D1 WHERE タイプ区分 = ?"), {kind});
    Batches batches(copy, formulaTarget, linesTarget, options.turn);
    batches.overFloors = expandOver != nullptr;
    for (Room& r : rooms)
        r.floorValues = {Value(r.floor1), Value(r.floor2)};
    // The line values of the rows as they are made, and the rooms (キー１)
    // of the lines that name a deduction (ﾏｲﾅｽ仕上 not blank), found
    // on the one read of the lines: the deduction pass reads the values of
    // those rooms alone (it changes no other room).
    std::vector<std::pair<LineKey, double>> valuesMade;
    QSet<qint64> deductingRooms;
    FormulaRows& formulaRows = batches.formulas;
    auto& itemRows = batches.items;

    // Whether every row written holds only blanks in ﾏｲﾅｽ仕上計.
    bool totalsBlank = true;
    // Item state.
    qint64 itemRoom = 0, itemSeqNo = 0, itemKey1 = 0, itemKey2 = 0, lineSeqNo = 0;
    QString itemPart, itemFinish, itemMemo;
    // The item's part and finish codes as its rows hold them.
    Value itemPartCode = code(itemPart), itemFinishCode = code(itemFinish);
    double itemTotal = 0;
    int rowCounter = 0;
    Identity itemIdentity, roomIdentity;
    bool haveIdentity = false;

    const auto writeRow = [&](const QString& formula, const QString& calcText, const QString& expansion,
                              const QString& memo, double lineValue, const QString& mPart, const QString& mFinish,
                              const QString& mTotal) -> bool {
        const Room* r = roomOf(itemRoom);
        if (!r)
            return true;
        // (the displays are copied, not shared: the engine's buffers keep
        // their room for the next line)
        QString calcShown = QStringView(calcText).trimmed().toString();
        if (calcShown.isEmpty())
            calcShown = QStringLiteral(" ");
        if (calcShown.size() > 1024) {
            out.failure = QStringLiteral("階ｺｰﾄﾞ：") + r->floor1 + QStringLiteral("  部屋No.：") + r->roomNo
                          + QStringLiteral("\r\n\r\n増減式中のメモﾘ・建具記号に数値を代入した結果、文字数ｵｰﾊﾞｰのため計算できません。\r\n"
                                           "増減式を、複数行に分割して再計算を行って下さい。\r\n\r\n増減式：")
                          + formula;
            return false;
        }
        QStringView expView = expansion;
        if (!expView.isEmpty() && !formula.isEmpty() && expView.at(0) != formula.at(0))
            expView = expView.sliced(1);
        QString exp = expView.toString();
        if (exp.size() >= 1025) {
            exp = QStringLiteral("★") + func::SjisCutB(exp, 1024) + QStringLiteral("★ ");
            if (options.opt10 == 1) {
                out.findings.emplace_back(QStringLiteral("D91210"), lineSeqNo);
                out.warnExpPrint = true;
            }
        }
        if (exp.isEmpty())
            exp = QStringLiteral(" ");
        const QString memoShown = QStringView(memo).trimmed().isEmpty() ? kTenBlanks : memo;
        totalsBlank = totalsBlank && QStringView(mTotal).trimmed().isEmpty();
        // The row of 増減式新, and the same without the line value (行計,
        // its 13th column) for 増減式.
        QString formulaShown = formula.trimmed();
        if (formulaShown.isEmpty())
            formulaShown = QStringLiteral(" ");
        RowPool& pool = formulaRows.rows;
        const size_t at = pool.size();
        setRow(pool.next(), kind, itemSeqNo, r->classCode, r->floor1, r->floor2, r->roomNo, itemPartCode, itemFinishCode,
               std::move(formulaShown), std::move(calcShown), rowCounter, memoShown, std::move(exp), itemKey1, itemKey2,
               mPart, mFinish, mTotal, lineValue);
        valuesMade.emplace_back(LineKey{itemKey1, itemKey2, rowCounter}, lineValue);
        formulaRows.plainRows.emplace_back(at, r);
        spreadOverFloors(pool, at, *r, expandOver != nullptr);
        // (a range of no floors took the row back: it stays, for 増減式)
        if (pool.size() == at)
            pool.next();
        else
            for (size_t i = at; i < pool.size(); ++i)
                formulaRows.lineRows.push_back(i);
        return true;
    };

    const auto closeItem = [&] {
        if (itemRoom == 0)
            return;
        if (options.gyokeiSiji != 0)
            itemTotal = round2(itemTotal);
        const Room* r = roomOf(itemRoom);
        if (!r)
            return;
        const double quantity = round2(itemTotal);
        if (quantity < 0) {
            out.findings.emplace_back(QStringLiteral("D91230"), itemSeqNo);
            out.warnMinus = true;
        }
        const size_t at = itemRows.size();
        setRow(itemRows.next(), kind, itemSeqNo, r->classCode, r->floor1, r->floor2, r->roomNo, itemPartCode,
               itemFinishCode, quantity, itemMemo.isEmpty() ? Value::null() : Value(itemMemo), itemKey1, itemKey2);
        spreadOverFloors(itemRows, at, *r, expandOver != nullptr);
    };

    D9_Cal::Context ctx;
    D9_Cal::MemorySiki siki;
    ctx.Cal_DblMode = 1;
    ctx.Opt_MulSign = options.jyosanKigo == 1 ? u'*' : u'X';
    ctx.Opt_RunSymbols = true;
    ctx.Opt_KigoDsp = static_cast<std::uint8_t>(options.opt10);
    // Lines of equal 枝番 (none given, or copied in from elsewhere) follow
    // their キー３: the rows' stored order is no order (a server keeps an
    // updated row at a new place), and an item's later lines read the
    // registers its first line sets.
    auto lines = copy.query(QStringLiteral(
        "SELECT 連番Ｄ１, ＳＥＱＮＯ, キー１, キー２, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 単位, 増減式, 自動演算, メモ, "
        "ﾏｲﾅｽ部位, ﾏｲﾅｽ仕上, ﾏｲﾅｽ仕上計 FROM ") + lineTable
                            + QStringLiteral(" ORDER BY 連番Ｄ１, 連番Ｄ９, 枝番, キー３"));
    bool havePrev = false, skipRoom = false;
    qint64 prevRoom = 0;
    const Room* room = nullptr;
    // A room of neither the outside floor (GG) nor the others (ZZ).
    bool insideFloor = true;
    // The whole numbers of a line read as the stored integers where the
    // record set holds them (the same numbers as their values give), the
    // texts compared and tested as the record set holds them; only what a
    // row keeps becomes a string of its own.
    std::vector<char> integral(static_cast<size_t>(lines->fieldCount()));
    for (int i = 0; i < lines->fieldCount(); ++i)
        integral[static_cast<size_t>(i)] = platform::db::isIntegerType(lines->field(i).type);
    const auto whole = [&](int i) -> qint64 {
        std::int64_t v = 0;
        if (integral[static_cast<size_t>(i)] && lines->numberAt(i, v))
            return v;
        return static_cast<qint64>(number(lines->value(i)));
    };
    long long n = 0;
    for (; !lines->eof(); lines->moveNext(), ++n) {
        if (n % 512 == 0 && progress.stopRequested()) {
            out.status = calc::StepStatus::Stopped;
            batches.settle();
            return out;
        }
        ++out.lines;
        if (formulaRows.plainRows.size() >= Batches::kRows)
            batches.flush();
        ctx.clearDisplays();
        const qint64 roomSeq = whole(0);
        lineSeqNo = whole(1);
        // (compared as the table's text columns compare: a text the
        // collation finds equal to none names no deduction)
        if (platform::textfold::compare(lines->textView(11), u"", platform::textfold::Collation::Default) != 0)
            deductingRooms.insert(whole(2));
        // The formula as entered is what the rows show; the evaluation reads its normalised form.
        const QString formulaIn = lines->text(7).trimmed();
        const QString formulaNorm = chksiaged1d9::ExpMulMark_Conv(formulaIn, resolver.dataSetOptions().tatKigoInputX);
        QStringView part = lines->textView(4);
        QStringView finish = lines->textView(5);
        if (part.isEmpty())
            part = u"   ";
        if (finish.isEmpty())
            finish = kTenBlanks;
        if (!finish.trimmed().isEmpty())
            ctx.Gyo_Tani = lines->text(6);

        if (!havePrev || roomSeq != prevRoom) {
            havePrev = true;
            prevRoom = roomSeq;
            room = roomOf(roomSeq);
            skipRoom = room == nullptr;
            if (room) {
                const D9_Cal::RegisterTable kept = ctx.Reg_Tbl;
                resolver.loadRoom(ctx, siki, static_cast<double>(room->key1), lookupKind);
                ctx.Cal_DblMode = 1;
                const Identity id{room->roomNo, room->floor1, QString::number(room->classCode)};
                if (haveIdentity && id == roomIdentity)
                    ctx.Reg_Tbl = kept;
                roomIdentity = id;
                haveIdentity = true;
                insideFloor = room->floor1 != QStringLiteral("GG") && room->floor1 != QStringLiteral("ZZ");
            }
        }
        if (skipRoom)
            continue;
        const QString memo = lines->text(9);

        if (finish != kTenBlanks
            && (part != itemPart || finish != itemFinish || roomIdentity != itemIdentity || itemRoom == 0)) {
            closeItem();
            itemIdentity = roomIdentity;
            itemRoom = roomSeq;
            itemPart = part.toString();
            itemFinish = finish.toString();
            itemPartCode = code(itemPart);
            itemFinishCode = code(itemFinish);
            itemSeqNo = std::llabs(lineSeqNo);
            itemKey1 = whole(2);
            itemKey2 = whole(3);
            itemTotal = 0;
            itemMemo = memo;
            rowCounter = 0;
            ctx.Gyo_BuiCode = itemPart;
        }

        const QStringView autoCode = lines->textView(8).trimmed();
        const auto fail = [&](const QString& formula) {
            out.failure = QStringLiteral("階ｺｰﾄﾞ：") + room->floor1 + QStringLiteral("  部屋No.：") + room->roomNo
                          + QStringLiteral("\r\n\r\n計算できない増減式があります。\r\n\r\n増減式：") + formula;
            out.status = calc::StepStatus::Failed;
        };
        if (!autoCode.isEmpty()) {
            const QString autoFormula = resolver.autoFormula(ctx.Heya_KeijoType, autoCode).toString().trimmed();
            const auto r = D9_Cal::SikiCal_Dbl(ctx, autoFormula, u" ", lookupKind, {});
            double v = r.value;
            if (!r.ok()) {
                if (options.rtnSelect != 1) {
                    fail(autoFormula);
                    batches.settle();
                    return out;
                }
                v = 0;
                ++out.failedLines;
            }
            itemTotal += v;
            if (!autoFormula.isEmpty()) {
                if (options.gyokeiSiji == 1)
                    itemTotal = round2(itemTotal);
                ++rowCounter;
                const QString rowMemo = formulaIn.isEmpty() && !itemMemo.isEmpty() ? itemMemo : QString();
                if (!writeRow(autoFormula, ctx.Siki_DispStr, ctx.Siki_KigoDispStr, rowMemo, itemTotal, {}, {}, {})) {
                    out.status = calc::StepStatus::Failed;
                    batches.settle();
                    return out;
                }
            }
            ctx.clearDisplays();
        }
        const QString formula = formulaNorm.startsWith(QLatin1Char('#')) ? QStringLiteral("0") : formulaNorm;
        const auto r = D9_Cal::SikiCal_Dbl(ctx, formula, autoCode.isEmpty() ? QStringView(u" ") : QStringView(autoCode),
                                           lookupKind, {});
        double value = r.value;
        if (!r.ok()) {
            if (options.rtnSelect != 1) {
                fail(formulaIn);
                batches.settle();
                return out;
            }
            value = 0;
            ++out.failedLines;
        }
        if (options.gyokeiSiji != 0)
            value = round2(value);
        ++rowCounter;
        if (!QStringView(memo).trimmed().isEmpty() && formulaIn.isEmpty() && !autoCode.isEmpty())
            continue;
        if (QStringView(memo).trimmed().isEmpty() && formulaIn.isEmpty() && insideFloor) {
            itemTotal += value;
            continue;
        }
        const bool autoLine = !autoCode.isEmpty();
        if (!writeRow(formulaIn, ctx.Siki_DispStr, ctx.Siki_KigoDispStr, memo, value,
                      autoLine ? QString() : lines->text(10), autoLine ? QString() : lines->text(11),
                      autoLine ? QString() : lines->text(12))) {
            out.status = calc::StepStatus::Failed;
            batches.settle();
            return out;
        }
        itemTotal += value;
    }
    closeItem();
    lines->close();

    // The rows of the last batch, the deduction pass, the findings and the
    // rooms; then the four tables are committed together.
    batches.flush();
    batches.settle();
    QHash<qint64, QString> categories;
    for (const Room& r : rooms)
        categories.insert(r.key1, r.floor1 == QStringLiteral("GG")   ? QStringLiteral("1")
                                  : r.floor1 == QStringLiteral("ZZ") ? QStringLiteral(" ")
                                                                     : QStringLiteral("0"));
    LineValues lineValues;
    if (!deductingRooms.isEmpty())
        for (const auto& [key, value] : valuesMade)
            if (deductingRooms.contains(key.key1))
                lineValues.emplace(key, value);
    valuesMade = {};
    MinusShiage_Calc(copy, linesTarget, kind, options, categories, lineValues, out, totalsBlank, !deductingRooms.isEmpty());
    out.marksWritten = !totalsBlank || out.deductions > 0;
    writeFindings(copy, kind, options, out);
    for (const Room& r : rooms)
        batches.rooms.push_back({kind, r.classCode, r.floor1, r.floor2, r.roomNo, r.nameCode,
                                 static_cast<qint64>(r.count == 0 ? 1 : r.count), r.maxX, r.maxY, r.type, r.incX,
                                 r.incY, r.ceiling, r.skirting, code(r.portion), r.name, r.seqNo, r.key1});
    batches.flush();
    batches.settle();
    trans.commit();
    return out;
}

int Siki_IsAD(QStringView text, qsizetype& pos)
{
    if (pos < 0 || pos + 2 >= text.size() || text[pos] != u'A' || text[pos + 1] != u'D')
        return 0;
    const char16_t d = text[pos + 2].unicode();
    if (d != u'1' && d != u'2')
        return 0;
    pos += 2;
    return d == u'1' ? 1 : 2;
}

} // namespace calcporland
