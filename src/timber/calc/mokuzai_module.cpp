#include "timber/calc/mokuzai_module.h"

#include "app/code_names.h"
#include "calc/run/beside_writes.h"
#include "calc/run/siage_calc.h"
#include "common/code_text.h"
#include "fittings/store/codec.h"
#include "summaries/run_context.h"
#include "takeoff/expand/cell_text.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <span>

namespace Mokuzai_Module {

using platform::Value;
namespace codec = fittings::codec;

namespace {

using platform::fieldtext::text;
QString str(const Value& v) { return text(v); }
QString rtrimmed(const Value& v) { return cell_text::rtrimmed(text(v)); }
double R(double x, int d) { return codec::RoundHalfUp(x, d); }
qint64 storedWhole(const Value& v) { return v.isNull() || v.isEmpty() ? 0 : static_cast<qint64>(codec::StoredNumber(v)); }

// The finish class of a timber room: its own unless blank or 0, else the
// default of its list (GG exterior, ZZ miscellaneous, else interior).
int roomClass(const app::ProjectOptions& o, const Value& cls, const Value& floor)
{
    return app::Get_SiageKbnDef(o, 3, str(cls), str(floor), QString());
}

// The lines between two questions about a stop.
constexpr long long kLinesAStopCheck = 256;

// The rows of C_木材拾E9 one turn on the target writes at most (a part is
// written in pieces of at least this many: a bulk insert of fewer rows has
// SQLite check their widths itself).
constexpr size_t kRowsATurn = 2048;

// The places of both floor codes in a row of C_木材拾E1 and of C_木材拾E9.
constexpr size_t kFloor1 = 2, kFloor2 = 3;

// `row` added to `out` as `target` wants it: as calculated, or over the
// floors of its range (Target).
void put(std::vector<std::vector<Value>>& out, std::vector<Value>&& row, const Target& target)
{
    if (!target.floors) {
        out.push_back(std::move(row));
        return;
    }
    const auto range = calcporland::FloorsOfRange(text(row[kFloor1]), text(row[kFloor2]), *target.floors);
    row[kFloor2] = QStringLiteral("  ");
    if (!range) {
        out.push_back(std::move(row));
        return;
    }
    for (size_t i = 0; i < range->size(); ++i) {
        if (i + 1 < range->size())
            out.push_back(row);
        else
            out.push_back(std::move(row));
        out.back()[kFloor1] = (*range)[i];
    }
}

QString key(std::initializer_list<QString> parts)
{
    QString k;
    for (const QString& p : parts)
        k += p + QChar(0);
    return k;
}

QString duplicateText(const QString& floor, const QString& room)
{
    return QStringLiteral("階ｺｰﾄﾞ：") + floor + QStringLiteral("  部屋No.：") + room
           + QStringLiteral("\r\n\r\n区分,階,部屋Noが重複する木材拾いの部屋があるため、計算できません。");
}

// The text of a value as a view: a stored text itself, any other value
// (a Null, a number) formed into `formed` as text() forms it.
QStringView viewOf(const Value& v, QString& formed)
{
    if (v.isText())
        return v.asText();
    formed = text(v);
    return formed;
}

// True when `v` is the stored text `last`: the same shared text (a read in
// order hands a column's repeated text out as one), or an equal one.
bool sameText(const Value& v, const QString& last)
{
    if (!v.isText())
        return false;
    const QString& t = v.asText();
    return (t.constData() == last.constData() && t.size() == last.size()) || t == last;
}

// The code form of one code column of the line rows (CodeForms), of one
// value or of two joined into one, with the answer for the values of the
// line before kept: the lines of a room mostly repeat their codes, so most
// lines take it without a join or a look-up.
class CodeForm {
public:
    const QString& operator()(codec::CodeForms& code, const Value& v)
    {
        if (set_ && sameText(v, first_))
            return form_;
        set_ = keep(v, first_);
        second_ = QString();
        form_ = code(v);
        return form_;
    }
    const QString& operator()(codec::CodeForms& code, const Value& a, const Value& b)
    {
        if (set_ && sameText(a, first_) && sameText(b, second_))
            return form_;
        const bool firstKept = keep(a, first_);
        set_ = keep(b, second_) && firstKept;
        joined_.resize(0);
        joined_ += viewOf(a, formed_);
        joined_ += viewOf(b, formed_);
        form_ = code(joined_);
        return form_;
    }

private:
    // Keeps a stored text to compare the next line's with; any other value
    // is never taken as the same, so the next line asks again.
    static bool keep(const Value& v, QString& at)
    {
        at = v.isText() ? v.asText() : QString();
        return v.isText();
    }

    bool set_ = false;
    QString first_, second_, form_, joined_, formed_;
};

// True when the timber lines in the table's (rowid) order are in the order
// of 区分, 連番E1, 連番E9 and 枝番, lines that tie on them included: every
// 区分 the same text (or every one Null) and the numbers, all stored as
// integers, never falling. Anything else is told not in order (and the
// lines are sorted), where the numbers alone cannot tell.
bool linesInTableOrder(Connection& db)
{
    summaries::BlockRead rs(db, QStringLiteral("SELECT 区分, 連番E1, 連番E9, 枝番 FROM O_木材拾E9 ORDER BY rowid"));
    bool first = true;
    Value kind;
    std::array<std::int64_t, 3> last{};
    while (rs.next()) {
        const platform::db::RowArray& rows = rs.block();
        for (int r = 0; r < rows.rowCount; ++r) {
            const Value& k = rows.at(0, r);
            if (!k.isNull() && !k.isText())
                return false;
            std::array<std::int64_t, 3> n{};
            for (size_t i = 0; i < n.size(); ++i) {
                const Value& v = rows.at(static_cast<int>(i) + 1, r);
                if (v.type() != Value::Type::Int)
                    return false;
                n[i] = v.asInt();
            }
            if (!first && (k.isNull() != kind.isNull() || (k.isText() && k.asText() != kind.asText()) || n < last))
                return false;
            if (first)
                kind = k;
            first = false;
            last = n;
        }
    }
    return true;
}

} // namespace

std::optional<double> PerimeterFactor(QStringView shape, double tate, double yoko)
{
    if (shape.size() != 1)
        return std::nullopt;
    switch (shape[0].toUpper().unicode()) {
    case u'A': return 2 * tate + 2 * yoko;
    case u'B': return 2 * tate + yoko;
    case u'C': return tate + 2 * yoko;
    case u'D': return tate + yoko;
    case u'E': return 2 * tate;
    case u'F': return 2 * yoko;
    case u'G': return tate;
    case u'H': return yoko;
    default: return std::nullopt;
    }
}

namespace {

// A line's stored texts as views, for the line step, which reads them where
// the read holds them (LineInput).
struct LineTexts {
    QStringView tate, yoko, length, count, extra, shape, instruction, paintWidth, paintHeight;
};

LineResult lineOf(const LineTexts& in)
{
    LineResult r;
    const auto orOne = [](double v) { return v == 0 ? 1.0 : v; };
    const double tate = orOne(codec::StoredNumber(in.tate) / 1000);
    const double yoko = orOne(codec::StoredNumber(in.yoko) / 1000);
    const double length = orOne(codec::StoredNumber(in.length) / 100);
    r.tate = R(tate, 4);
    r.yoko = R(yoko, 4);
    r.length = R(length, 4);
    const long long n = Value(codec::StoredNumber(in.count)).toInt();
    r.count = n == 0 ? 1 : static_cast<int>(n);
    r.extra = in.extra == u" 1";
    const double total = length * r.count * (r.extra ? 1.1 : 1.0);
    r.lengthTotal = R(total, 4);
    r.volume = R(total * tate * yoko, 4);
    r.paintWidth = codec::StoredNumber(in.paintWidth) / 1000;
    r.paintHeight = codec::StoredNumber(in.paintHeight) / 1000;
    const double W = orOne(R(r.paintWidth, 4)), T = orOne(R(r.paintHeight, 4));
    double q = 0;
    if (in.instruction.startsWith(u'A') || in.instruction.startsWith(u'a'))
        q = r.count * W;
    else if (r.paintWidth == 0 && r.paintHeight == 0)
        q = R(PerimeterFactor(in.shape, tate, yoko).value_or(0) * length * r.count, 4);
    else
        q = R(r.count * R(W * T, 4), 4);
    r.quantity = R(q, 2);
    return r;
}

} // namespace

LineResult Line(const LineInput& in)
{
    return lineOf({in.tate, in.yoko, in.length, in.count, in.extra, in.shape, in.instruction, in.paintWidth, in.paintHeight});
}

bool Calc_MokuzaiE1(Connection& copy, const app::ProjectOptions& classes, Progress& progress, const Target& target)
{
    progress.caption(QStringLiteral("木材拾い計算処理"));
    Connection& to = target.to ? *target.to : copy;
    target.turn.run([&to] { to.execute(QStringLiteral("DELETE FROM C_木材拾E1")); });
    const auto rooms = codec::RowsOf(copy, QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 部屋名称ｺｰﾄﾞ, 部屋名称, 個所, "
                                                 "部分別ｺｰﾄﾞ, キー１ FROM O_木材拾E1 ORDER BY 連番, キー１"));
    if (rooms.rowCount == 0)
        return true;
    // The calculated finish rooms by class, floor and number; the first wins.
    const auto finish = codec::RowsOf(copy, QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 部屋NO, ﾀｲﾌﾟ, 最大寸法X, 最大寸法Y, 増減寸法X, "
                                                  "増減寸法Y, 天井, 巾木, 面積, 周長, 壁面積 FROM C_仕上拾D1 "
                                                  "ORDER BY タイプ区分, D1seq, キー１"));
    QHash<QString, int> finishOf;
    for (int r = 0; r < finish.rowCount; ++r) {
        const QString k = key({QString::number(storedWhole(finish.at(0, r))), rtrimmed(finish.at(1, r)), rtrimmed(finish.at(2, r))});
        if (!finishOf.contains(k))
            finishOf.insert(k, r);
    }
    static const QStringList cols = {
        QStringLiteral("タイプ区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"),
        QStringLiteral("部屋NO"), QStringLiteral("部屋名称ｺｰﾄﾞ"), QStringLiteral("部屋名称"), QStringLiteral("個所"),
        QStringLiteral("部分別ｺｰﾄﾞ"), QStringLiteral("部屋ﾀｲﾌﾟ"), QStringLiteral("最大寸法X"), QStringLiteral("最大寸法Y"),
        QStringLiteral("増減寸法X"), QStringLiteral("増減寸法Y"), QStringLiteral("天井"), QStringLiteral("巾木"),
        QStringLiteral("面積"), QStringLiteral("周長"), QStringLiteral("壁面積"), QStringLiteral("キー１")};
    std::vector<std::vector<Value>> out;
    out.reserve(static_cast<size_t>(rooms.rowCount));
    codec::CodeForms code;
    QHash<QString, int> seen;
    for (int r = 0; r < rooms.rowCount; ++r) {
        progress.bar(r + 1, rooms.rowCount);
        if (progress.stopRequested())
            return false;
        const auto at = [&](int c) { return rooms.at(c, r); };
        const int cls = roomClass(classes, at(0), at(1));
        const QString own = key({QString::number(cls), rtrimmed(at(1)), rtrimmed(at(2)), rtrimmed(at(3))});
        if (seen.contains(own))
            throw Failure{duplicateText(str(at(1)), str(at(3)))};
        seen.insert(own, r);
        const long long count = storedWhole(at(6));
        std::vector<Value> row{0, cls, at(1), at(2), at(3), at(4), at(5), count == 0 ? 1 : count, code(at(7))};
        const auto f = finishOf.constFind(key({QString::number(cls), rtrimmed(at(1)), rtrimmed(at(3))}));
        if (f == finishOf.cend()) {
            row.push_back(QStringLiteral(" "));
            for (int i = 0; i < 9; ++i)
                row.push_back(0);
        } else {
            for (int c = 3; c <= 12; ++c) {
                const Value v = finish.at(c, *f);
                row.push_back(c == 3 ? (v.isNull() ? Value(QStringLiteral(" ")) : v) : (v.isNull() ? Value(0) : v));
            }
        }
        row.push_back(at(8));
        put(out, std::move(row), target);
    }
    // Over the floors, a room of a range may meet another room of its class
    // and number on one of its floors: told with that floor and number, as
    // two such rooms of one floor are, before anything is written.
    if (target.floors) {
        QSet<QString> placed;
        for (const std::vector<Value>& row : out) {
            const QString k = key({QString::number(storedWhole(row[1])), rtrimmed(row[kFloor1]), rtrimmed(row[4])});
            if (placed.contains(k))
                throw Failure{duplicateText(str(row[kFloor1]), str(row[4]))};
            placed.insert(k);
        }
    }
    target.turn.run([&] { to.bulkInsert(QStringLiteral("C_木材拾E1"), cols, out); });
    return true;
}

bool Calc_MokuzaiE9(Connection& copy, const app::ProjectOptions& classes, Progress& progress, const Target& target)
{
    progress.caption(QStringLiteral("木材拾い計算処理"));
    Connection& to = target.to ? *target.to : copy;
    target.turn.run([&to] { to.execute(QStringLiteral("DELETE FROM C_木材拾E9")); });
    struct Room {
        int cls;
        Value floor1, floor2, number;
        // With the floors of the target: those its lines go out over
        // (FloorsOfRange), worked out once a room.
        std::optional<std::vector<QString>> range;
    };
    QHash<qint64, Room> rooms;
    {
        const auto rs = codec::RowsOf(copy, QStringLiteral("SELECT 連番, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO FROM O_木材拾E1"));
        for (int r = 0; r < rs.rowCount; ++r) {
            const qint64 n = storedWhole(rs.at(0, r));
            if (rooms.contains(n))
                continue;
            Room room{roomClass(classes, rs.at(1, r), rs.at(2, r)), rs.at(2, r), rs.at(3, r), rs.at(4, r), {}};
            if (target.floors) {
                room.range = calcporland::FloorsOfRange(text(room.floor1), text(room.floor2), *target.floors);
                room.floor2 = QStringLiteral("  ");
            }
            rooms.insert(n, std::move(room));
        }
    }
    enum L { lRoom, lCost, lNameK, lNameZ, lKikK, lKikC, lShukei, lMemo, lUnit, lTate, lYoko, lLength, lCount, lExtra,
             lPCost, lPNameK, lPNameZ, lPKikB, lPKikC, lPShukei, lShape, lPUnit, lInstr, lPW, lPH, lSeq, lMatName,
             lSpecName, lPName, lPSpec, lKey1, lKey2, lPlaceCode, lPlaceName };
    const long long total = storedWhole(copy.scalar(QStringLiteral("SELECT COUNT(*) FROM O_木材拾E9")));
    // The lines in the order of their rooms and items, a part at a time.
    // On SQLite only the order's terms and each line's rowid are sorted
    // (lines that tie come in the table's order, as a sort of the whole
    // lines gives them); a sort of the whole lines in the temporary store,
    // which is in memory, held every line until the last was read. Where
    // the table's order is that order already (the lines stored room by
    // room, as a renumbering leaves them), the lines are read in it: asked
    // for by their rowids a part at a time, they were looked up one by one.
    const QString lineColumns = QStringLiteral(
        "連番E1, 木材振替科目, 木材名称ｺｰﾄﾞ科目, 木材名称ｺｰﾄﾞ材料, 木材規格ｺｰﾄﾞ科目, "
        "木材規格ｺｰﾄﾞ規格, 集計コード, メモ, 木材単位, 木材寸法縦, 木材寸法横, 木材寸法長, 個所, "
        "余長個所, 塗装振替科目, 塗装名称ｺｰﾄﾞ科目, 塗装名称ｺｰﾄﾞ材料, 塗装規格ｺｰﾄﾞ分類, "
        "塗装規格ｺｰﾄﾞ規格, 塗装集計コード, 形状, 塗装単位, 指示, 塗装寸法長, 塗装寸法高, SEQNO, "
        "木材材料名称, 木材規格名称, 塗装名称, 塗装規格名称, キー１, キー２, 木材場所ｺｰﾄﾞ, "
        "木材場所名称");
    const QString lineOrder = QStringLiteral("区分, 連番E1, 連番E9, 枝番");
    const bool inTableOrder = copy.backend() == platform::db::Backend::Sqlite && linesInTableOrder(copy);
    std::optional<summaries::BlockRead> rs;
    if (inTableOrder)
        rs.emplace(copy, QStringLiteral("SELECT %1 FROM O_木材拾E9 ORDER BY rowid").arg(lineColumns));
    else
        rs.emplace(copy, summaries::BlockRead::Sorted{lineColumns, QStringLiteral("O_木材拾E9"), QString(), lineOrder});
    static const QStringList cols = {
        QStringLiteral("タイプ区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"),
        QStringLiteral("部屋NO"), QStringLiteral("木材振替科目"), QStringLiteral("木材場所名称ｺｰﾄﾞ"),
        QStringLiteral("木材仕上名称ｺｰﾄﾞ"), QStringLiteral("木材規格名称ｺｰﾄﾞ"), QStringLiteral("集計ｺｰﾄﾞ"),
        QStringLiteral("木材ﾒﾓ"), QStringLiteral("木材単位"), QStringLiteral("木材寸法縦"), QStringLiteral("木材寸法横"),
        QStringLiteral("木材寸法長"), QStringLiteral("木材個所"), QStringLiteral("木材余長個所"), QStringLiteral("木材長さ計"),
        QStringLiteral("木材材積計"), QStringLiteral("塗装振替科目"), QStringLiteral("塗装仕上名称ｺｰﾄﾞ"),
        QStringLiteral("塗装規格名称ｺｰﾄﾞ"), QStringLiteral("塗装集計ｺｰﾄﾞ"), QStringLiteral("塗装形状"),
        QStringLiteral("塗装単位"), QStringLiteral("塗装指示"), QStringLiteral("塗装寸法巾"), QStringLiteral("塗装寸法高"),
        QStringLiteral("数量"), QStringLiteral("SEQNO"), QStringLiteral("木材場所名称"), QStringLiteral("木材材料名称"),
        QStringLiteral("木材規格名称"), QStringLiteral("塗装名称"), QStringLiteral("塗装規格名称"), QStringLiteral("キー１"),
        QStringLiteral("キー２")};
    // The lines are taken a part at a time and the rows of each part
    // written before the next is read, in the lines' order: the lines and
    // rows of the whole table are never held at once.
    // The rows of a part one after another in one array; a line's row is
    // made in place there and copied once for each further floor it goes
    // out over. Where the rows go into a connection of their own (the work
    // file, while the lines are read from the copy), a part is written
    // beside the calculation of the next one, so two arrays take turns.
    const size_t width = static_cast<size_t>(cols.size());
    std::vector<Value> parts[2];
    int turn = 0;
    ::calc::BesideWrites writes(&to != &copy);
    codec::CodeForms code;
    // The code columns of the rows, one form each (a code, or two codes
    // joined into one), read beside the line's values.
    enum Form { fCost, fPlace, fName, fSpec, fShukei, fPCost, fPName, fPSpec, fPShukei, kForms };
    std::array<CodeForm, kForms> forms;
    // The texts of the line's values that are no stored text, formed for
    // its quantities (lineOf reads them as views).
    std::array<QString, 9> formed;
    long long done = 0;
    while (rs->next()) {
        const platform::db::RowArray& lines = rs->block();
        std::vector<Value>& out = parts[turn];
        out.clear();
        out.reserve(static_cast<size_t>(lines.rowCount) * width);
        for (int r = 0; r < lines.rowCount; ++r) {
            // The window is asked about a stop, and shown the bar, every
            // few hundred lines: each question lets it handle its events.
            if (done++ % kLinesAStopCheck == 0) {
                if (progress.stopRequested())
                    return false;
                progress.bar(static_cast<int>(done), static_cast<int>(std::max(total, done)));
            }
            const auto at = [&](int c) -> const Value& { return lines.at(c, r); };
            const auto room = rooms.constFind(storedWhole(at(lRoom)));
            if (room == rooms.cend()) {
                writes.settle(); // (a write that failed first is told first)
                throw Failure{QStringLiteral("木材E9計算ｴﾗｰ: SEQNO %1 の明細の部屋がありません。").arg(str(at(lSeq)).trimmed())};
            }
            const LineResult q = lineOf({viewOf(at(lTate), formed[0]), viewOf(at(lYoko), formed[1]),
                                         viewOf(at(lLength), formed[2]), viewOf(at(lCount), formed[3]),
                                         viewOf(at(lExtra), formed[4]), viewOf(at(lShape), formed[5]),
                                         viewOf(at(lInstr), formed[6]), viewOf(at(lPW), formed[7]), viewOf(at(lPH), formed[8])});
            const size_t start = out.size();
            out.emplace_back(0);
            out.emplace_back(room->cls);
            out.emplace_back(room->floor1);
            out.emplace_back(room->floor2);
            out.emplace_back(room->number);
            out.emplace_back(forms[fCost](code, at(lCost)));
            out.emplace_back(forms[fPlace](code, at(lPlaceCode)));
            out.emplace_back(forms[fName](code, at(lNameK), at(lNameZ)));
            out.emplace_back(forms[fSpec](code, at(lKikK), at(lKikC)));
            out.emplace_back(forms[fShukei](code, at(lShukei)));
            out.emplace_back(at(lMemo));
            out.emplace_back(at(lUnit));
            out.emplace_back(q.tate);
            out.emplace_back(q.yoko);
            out.emplace_back(q.length);
            out.emplace_back(q.count);
            out.emplace_back(q.extra);
            out.emplace_back(q.lengthTotal);
            out.emplace_back(q.volume);
            out.emplace_back(forms[fPCost](code, at(lPCost)));
            out.emplace_back(forms[fPName](code, at(lPNameK), at(lPNameZ)));
            out.emplace_back(forms[fPSpec](code, at(lPKikB), at(lPKikC)));
            out.emplace_back(forms[fPShukei](code, at(lPShukei)));
            out.emplace_back(at(lShape));
            out.emplace_back(at(lPUnit));
            out.emplace_back(at(lInstr));
            out.emplace_back(q.paintWidth);
            out.emplace_back(q.paintHeight);
            out.emplace_back(q.quantity);
            out.emplace_back(at(lSeq));
            out.emplace_back(at(lPlaceName));
            out.emplace_back(at(lMatName));
            out.emplace_back(at(lSpecName));
            out.emplace_back(at(lPName));
            out.emplace_back(at(lPSpec));
            out.emplace_back(at(lKey1));
            out.emplace_back(at(lKey2));
            if (!room->range)
                continue;
            const std::vector<QString>& floors = *room->range;
            if (floors.empty()) {
                out.resize(start);
                continue;
            }
            out.reserve(out.size() + (floors.size() - 1) * width);
            for (size_t f = 1; f < floors.size(); ++f) {
                for (size_t i = 0; i < width; ++i)
                    out.push_back(out[start + i]);
                out[out.size() - width + kFloor1] = floors[f];
            }
            out[start + kFloor1] = floors.front();
        }
        if (out.empty())
            continue;
        writes.hand([&to, &out, width, turn = target.turn] {
            // In pieces of a few thousand rows, each its own turn on `to`:
            // a step writing it at once waits for one piece at most.
            const size_t rows = out.size() / width;
            const size_t pieces = std::max<size_t>(1, rows / kRowsATurn);
            for (size_t p = 0, at = 0; p < pieces; ++p) {
                const size_t end = p + 1 == pieces ? rows : at + rows / pieces;
                turn.run([&] {
                    to.bulkInsert(QStringLiteral("C_木材拾E9"), cols, end - at, [&](size_t i) {
                        return std::span<const Value>(out.data() + (at + i) * width, width);
                    });
                });
                at = end;
            }
        });
        turn = 1 - turn;
    }
    writes.settle();
    progress.bar(static_cast<int>(done), static_cast<int>(std::max(total, done)));
    return true;
}

} // namespace Mokuzai_Module
