/*
 * Adds up the items of a room's source rooms and passes the totals of those marked for documents
 * to Siryo_Add, without writing to the database. MotoHeya_D9Cal shields the caller's register
 * table and hands over to walkSources, which follows the chain from source to source. findSource
 * finds each room; its lines are then evaluated through the shared ctx, whose line fields must be
 * set before each evaluation. The two source names are input and output: they hold the next room
 * to visit and are empty on return.
 */
#include "takeoff/expand/moto_heya_d9cal.h"

#include "common/sjis_text.h"
#include "takeoff/expand/cell_text.h"
#include "platform/error.h"

#include <QSet>

namespace D9_Cal {

using platform::Error;
using platform::Value;

namespace {

using platform::fieldtext::text;
using cell_text::trimmed;

struct SourceRoom {
    double seq = 0;
    double key1 = 0;
    QString srcFloor, srcNo;
};

// Takes the first room in 連番 order below the limit whose number equals R and whose floor span
// holds F. A room from " 1" to " 3" matches " 2"; a second floor of two blanks leaves the span
// open upwards.
bool findSource(platform::db::Connection& db, const QString& table, const QString& F, const QString& R, double below,
                SourceRoom& out)
{
    auto rs = db.query(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 連番, キー１, 元の部屋階, 元の部屋部屋ＮＯ FROM ") + table +
                           QStringLiteral(" WHERE 連番 < ? ORDER BY 連番, 枝番, ＳＥＱＮＯ"),
                       {Value(below)});
    // Floor codes and room numbers compare as stored texts.
    for (; !rs->eof(); rs->moveNext()) {
        const QString f1 = text(rs->value(0)), f2 = text(rs->value(1));
        if (f1 <= F && (f2 >= F || f2 == QLatin1String("  ")) && text(rs->value(2)) == R) {
            out.seq = rs->value(3).toDouble();
            out.key1 = rs->value(4).toDouble();
            out.srcFloor = text(rs->value(5));
            out.srcNo = text(rs->value(6));
            return true;
        }
    }
    return false;
}

// The running sum of one item, from the line that opens it to the one that closes it.
struct Item {
    QString part;
    double total = 0;
    bool document = false;
};

void walkSources(platform::db::Connection& db, Context& ctx, QString& sourceFloor, QString& sourceRoomNo, int kind,
                 std::array<Currency, 5>& siryo, const MotoHeyaD9CalOptions& o);

} // namespace

void MotoHeya_D9Cal(platform::db::Connection& db, Context& ctx, QString& sourceFloor, QString& sourceRoomNo, int kind,
                    std::array<Currency, 5>& siryo, const MotoHeyaD9CalOptions& o)
{
    // The walk starts with an empty register table and what it leaves there is dropped.
    // walkSources catches platform::Error itself, so the table is put back after a database
    // failure too.
    const RegisterTable ownRegisters = ctx.Reg_Tbl;
    ctx.Reg_Tbl.clear();
    walkSources(db, ctx, sourceFloor, sourceRoomNo, kind, siryo, o);
    ctx.Reg_Tbl = ownRegisters;
}

namespace {

void walkSources(platform::db::Connection& db, Context& ctx, QString& sourceFloor, QString& sourceRoomNo, int kind,
                 std::array<Currency, 5>& siryo, const MotoHeyaD9CalOptions& o)
{
    const bool type = kind == 2;
    const QString rooms = type ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１");
    const QString lines = type ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９");
    // The 連番 limit is the same at every step, so a chain may lead back to a room already counted.
    // With 3 naming 5 and 5 naming 3, the second arrival at 3 ends the walk.
    QSet<double> visited;
    while (!sourceFloor.isEmpty() || !sourceRoomNo.isEmpty()) {
        SourceRoom src;
        try {
            // findSource compares whole texts, so the names are trimmed and brought to their
            // widths of 2 and 4 first.
            const QString F = kyotu::PadSpaceLB(trimmed(sourceFloor), 2);
            const QString R = kyotu::PadSpaceLB(trimmed(sourceRoomNo), 4);
            if (!findSource(db, rooms, F, R, ctx.D9_HeyaKey1, src) || visited.contains(src.seq)) {
                sourceFloor.clear();
                sourceRoomNo.clear();
                return;
            }
        } catch (const Error&) {
            sourceFloor.clear();
            sourceRoomNo.clear();
            return;
        }
        visited.insert(src.seq);
        // The next names are set before the lines are read, because both the continue for a room
        // without lines and the catch below go straight to the loop test. One blank name is enough
        // to end the chain here.
        if (trimmed(src.srcFloor).isEmpty() || trimmed(src.srcNo).isEmpty()) {
            sourceFloor.clear();
            sourceRoomNo.clear();
        } else {
            sourceFloor = src.srcFloor;
            sourceRoomNo = src.srcNo;
        }
        try {
            auto rs = db.query(QStringLiteral("SELECT 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 資料有無, 増減式, 自動演算, 罫線指示, 単位 FROM ") +
                                   lines + QStringLiteral(" WHERE 連番Ｄ１ = ? ORDER BY 連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ"),
                               {Value(src.seq)});
            const platform::db::RowArray rows = rs->eof() ? platform::db::RowArray{} : rs->getRows();
            if (rows.rowCount == 0)
                continue;
            // The source's lines count as the open room's own, as the
            // calculation copies them into it: they are evaluated with the
            // open room's dimensions, shape, room values and memory formulas.

            Item item;
            bool open = false;
            // Hands over an open item if it is marked and has a part code; otherwise its total is
            // dropped. Calling it with no item open does nothing, so the calls from different
            // places cannot count an item twice.
            auto close = [&] {
                if (open && item.document) {
                    const QString part = trimmed(item.part);
                    if (!part.isEmpty())
                        Siryo_Add(o.range, item.part, item.total, siryo);
                }
                open = false;
            };
            for (int i = 0; i < rows.rowCount; ++i) {
                // A finish code opens a new item and closes the one before. A missing part code
                // becomes three blanks, which close() treats as no part.
                if (!trimmed(text(rows.at(1, i))).isEmpty()) {
                    close();
                    item = Item{};
                    item.part = trimmed(text(rows.at(0, i))).isEmpty() ? QStringLiteral("   ") : text(rows.at(0, i));
                    open = true;
                }
                // One marked line is enough for the whole item: with lines of 10 and 5 and the
                // mark on the second, 15 is handed over.
                if (trimmed(text(rows.at(2, i))) == QLatin1String("1"))
                    item.document = true;
                const QString autoCode = text(rows.at(4, i));
                QString f = trimmed(text(rows.at(3, i)));
                if (o.normalise)
                    f = o.normalise(f);
                ctx.Gyo_BuiCode = item.part;
                ctx.Gyo_Tani = text(rows.at(6, i)).isEmpty() ? QStringLiteral(" ") : text(rows.at(6, i));
                const bool hasAuto = !trimmed(autoCode).isEmpty();
                // With an automatic code and no formula the line's own value is 0, so the
                // automatic formula alone makes up the result.
                if (hasAuto && f.isEmpty())
                    f = QStringLiteral("0");
                const QString code = hasAuto ? autoCode : QStringLiteral(" ");
                double value = 0;
                bool ok;
                if (ctx.Cal_DblMode == 1) {
                    const Result<double> r = SikiCal_Dbl(ctx, f, code, kind, {});
                    ok = r.ok();
                    value = r.value;
                } else {
                    const Result<Currency> r = SikiCal_Cur(ctx, f, code, kind, {});
                    ok = r.ok();
                    value = r.value.toDouble();
                }
                // The automatic formula's value is added to the line's own: 12 and 3 give 15. If
                // it fails, ok turns false and the line is left out entirely, its own 12 included.
                if (ok && hasAuto) {
                    const QString savedValue = ctx.Siki_DispStr, savedSymbol = ctx.Siki_KigoDispStr;
                    const QString autoF = Get_JidoEnzanSiki(ctx, ctx.Heya_KeijoType, autoCode);
                    if (ctx.Cal_DblMode == 1) {
                        const Result<double> r = SikiCal_Dbl(ctx, autoF, u" ", kind, {});
                        ok = r.ok();
                        value += r.value;
                    } else {
                        const Result<Currency> r = SikiCal_Cur(ctx, autoF, u" ", kind, {});
                        ok = r.ok();
                        value += r.value.toDouble();
                    }
                    // Puts back the display texts as they stood after the line's own formula, so
                    // the automatic one leaves no trace in them.
                    ctx.Siki_DispStr = savedValue;
                    ctx.Siki_KigoDispStr = savedSymbol;
                }
                if (ok && open)
                    item.total += value;
                // Looks one line ahead, as a ruled line ends the item before it. After 10 and 5 a
                // ruled line of 3 leaves the total at 15; that line is still evaluated but joins
                // no item unless it has a finish code.
                const bool nextRuled = i + 1 < rows.rowCount && rows.at(5, i + 1).isNumeric() && rows.at(5, i + 1).toInt() == 1;
                if (nextRuled)
                    close();
            }
            // The last item has no following line to close it. When an error jumps past this call,
            // the items already handed over stay in siryo and the open one is lost.
            close();
        } catch (const Error&) {
            // a failing step is passed over; the walk goes on
        }
    }
}

} // namespace

} // namespace D9_Cal
