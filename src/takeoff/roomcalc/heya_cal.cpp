/*
 * Evaluates one room's take-off grid from top to bottom and writes line values, item totals and
 * document quantities. D9_HeyaCal first has D9_MemoryCal load the room into ctx and evaluate the
 * memory formulas. It then checks each row with Chk_GyoSiki, evaluates the rows that pass and adds
 * them up. An item starts at a row with a finish code, and its running state (codes in ctx, total,
 * error and document flags) lasts until the next such row, so the rows must be taken in order.
 * Symbol expansion, the finer checks and source rooms are reached through HeyaCalServices.
 */
#include "takeoff/roomcalc/heya_cal.h"

#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/roomcalc/d9_kigo.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/roomcalc/numtext.h"

#include <cstring>

namespace D9_Cal {

using takeoff::roomcalc::numericText;
using takeoff::roomcalc::roundHalfUp;
namespace col = finishlist::layout::ss;

namespace {

const QString kError = QStringLiteral("エラー");

// Outside error mode nothing happens, not even Chk_ErrFound is set. In error mode the flag is set
// also when ctx has no error list to write to.
void report(Context& ctx, int row, const QString& content, const QString& deal)
{
    if (!ctx.Chk_ErrMode)
        return;
    if (ctx.errors)
        ctx.errors->setErrorInfo({QString::number(row), QStringLiteral("E"), content, deal});
    ctx.Chk_ErrFound = true;
}

// A cell holding just spaces counts as empty, which decides where items start and end.
bool blank(const platform::GridModel& ss, int c, int r) { return ss.text(c, r).trimmed().isEmpty(); }

QString firstChars(const QString& s, int n) { return s.left(n); }

// Rounds half up before formatting, so the formatter gets a value that already has two decimals.
QString lineText(double v) { return formatDecimals(roundHalfUp(v, 2).toDouble(), 2); }

// The per-line check; true when the line failed.
bool Chk_GyoSiki(Context& ctx, platform::GridModel& ss, int row, int last, std::uint8_t (*checkTable)[26],
                 const QString& headAutoCode, int hiroiKbn, const OpenRoom& room, HeyaCalServices& services)
{
    // The codes are cut to their first characters but not padded, so an empty cell gives an empty
    // string here.
    const QString bui = firstChars(ss.text(col::BuiCode, row), 3);
    const QString siage = firstChars(ss.text(col::SiageCode, row), 10);
    const QString autoCode = firstChars(ss.text(col::JidoEnzan, row), 1);
    QString formula = ss.text(col::Zogensiki, row);
    bool failed = false;
    // A shot outline takes precedence over pillars. If its expansion fails, the row is marked
    // failed but the remaining checks still run on the unexpanded formula, so their findings are
    // reported too.
    if (room.shotCode != 0) {
        QString out;
        if (services.expandShot(formula, out))
            formula = out;
        else
            failed = true;
    } else if (room.hasPillars) {
        // A failed pillar expansion ends the check at once: neither lineChecks nor the later tests
        // see this row.
        QString out;
        if (!services.expandPillars(formula, out))
            return true;
        formula = out;
    }
    const QString normalised = services.expMulMarkConv(QStringView(formula).trimmed());
    const int shape = room.header.shapeCode;
    LineCheckArgs args;
    args.row = row;
    args.errorRow = QString::number(row);
    args.buiCode = bui;
    args.siageCode = siage;
    args.autoCode = autoCode;
    args.formula = normalised;
    args.shapeCode = shape >= 1 && shape <= 7 ? QString::number(shape) : QStringLiteral(" ");
    args.headAutoCode = headAutoCode;
    args.hiroiKbn = hiroiKbn;
    args.checkTable = checkTable;
    // The checkTable inside args collects registers from row to row, so this must run once per row
    // and in grid order.
    bool checkFailed = services.lineChecks(ctx, args);
    if (!checkFailed && !blank(ss, col::Zogensiki, row)) {
        if (Chk_ZeroSunpoKigo(ctx, normalised, args.errorRow) || Chk_MemoryErrKigo(ctx, normalised)) {
            checkFailed = true;
        } else if (!autoCode.trimmed().isEmpty() && room.category == 2) {
            // Reached when the row has a formula as well as an automatic code and the room is of
            // category 2.
            report(ctx, row, QStringLiteral("自動演算指示コードエラー"), QStringLiteral("スペースにする"));
            checkFailed = true;
        }
    }
    // A row that opens with a part or finish code needs a formula or an automatic code before the
    // next coded row. With codes on rows 4 and 7, a formula on row 6 satisfies row 4; if rows 4 to
    // 6 have neither, the search stops at row 7 and row 4 is reported.
    if (!checkFailed && (!bui.trimmed().isEmpty() || !siage.trimmed().isEmpty())) {
        bool ok = false;
        for (int j = row; j <= last; ++j) {
            if (j > row && (!blank(ss, col::BuiCode, j) || !blank(ss, col::SiageCode, j)))
                break;
            if (!blank(ss, col::Zogensiki, j) || !blank(ss, col::JidoEnzan, j)) {
                ok = true;
                break;
            }
        }
        if (!ok) {
            report(ctx, row, QStringLiteral("数式エラー"), QStringLiteral("自動演算の指示又は増減式を入力する"));
            checkFailed = true;
        }
    }
    return failed || checkFailed;
}

} // namespace

HeyaCalOptions Read_HeyaCalOptions(platform::db::Connection& db, const std::function<void(const QString&)>& notice)
{
    HeyaCalOptions o;
    try {
        auto rs = db.query(QStringLiteral("SELECT 行計指示, 建具開口指示, Opt_10 FROM オプションＶ２"));
        if (!rs->eof()) {
            const platform::Value g = rs->value(0), t = rs->value(1), k = rs->value(2);
            // The raw scaled number is tested, so a fraction also counts as set, while the two
            // options below drop their decimals by the integer division.
            o.gyokeiSiji = NULL_Num(g).scaled != 0;
            o.tateguKaiko = std::uint8_t(NULL_Num(t).scaled / Currency::Scale);
            o.kigoDsp = std::uint8_t(NULL_Num(k).scaled / Currency::Scale);
        }
    } catch (...) {
    }
    // Stands outside the try block: an exception from this read goes on to the caller.
    o.range = finishlist::Read_SiryoSuryoSet(db, notice);
    return o;
}

std::unique_ptr<platform::db::Recordset> TateguKigo_Query(platform::db::Connection& db)
{
    // Symbols are told apart by case and width: the union compares them exactly.
    return db.query(QStringLiteral(
        "SELECT 建具記号 COLLATE Japanese_CS_AS_KS_WS AS 建具記号, 本体増減巾, 本体増減高さ, 建具形状 FROM O_建具拾１ "
        "UNION SELECT 建具記号 COLLATE Japanese_CS_AS_KS_WS AS 建具記号, 本体増減巾, 本体増減高さ, 建具形状 "
        "FROM O_建具拾1TYPE ORDER BY 1, 2, 3, 4"));
}

TateguKigoTable TateguKigo_Read(platform::db::Connection& db)
{
    TateguKigoTable t;
    try {
        auto rs = TateguKigo_Query(db);
        for (; !rs->eof(); rs->moveNext()) {
            const QString kigo = rs->value(0).toDisplayText();
            t.TateguKigo_List << kigo;
            // The list keeps each row's symbol as read, but the maps use the trimmed one.
            // QHash::insert replaces an existing entry, so the contains tests are what lets the
            // first row in query order win.
            const QString key = kigo.trimmed();
            if (!t.TateguKeijo_Map.contains(key))
                t.TateguKeijo_Map.insert(key, rs->value(3).toDisplayText().trimmed());
            if (!t.TateguZogenW_Map.contains(key))
                t.TateguZogenW_Map.insert(key, rs->value(1).toDisplayText().trimmed());
            if (!t.TateguZogenH_Map.contains(key))
                t.TateguZogenH_Map.insert(key, rs->value(2).toDisplayText().trimmed());
        }
    } catch (...) {
        // A read that breaks off midway gives an empty table instead of a half-filled one.
        return TateguKigoTable{};
    }
    return t;
}

QString Tategu_NaigaiOf(int category)
{
    return category == 1 ? QStringLiteral("1") : category == 2 ? QStringLiteral(" ") : QStringLiteral("0");
}

int RoomCategoryOf(QStringView floorCode)
{
    // The comparison is exact after trimming: "gg" or "GG1" is interior.
    const QStringView f = floorCode.trimmed();
    return f == u"GG" ? 1 : f == u"ZZ" ? 2 : 0;
}

QString Get_JidoEnzanSiki(Context& ctx, QChar shapeType, QStringView code)
{
    if (!ctx.resolver)
        return QString();
    return ctx.resolver->autoFormula(shapeType, code).toString();
}

void D9_MemoryCal(Context& ctx, MemorySiki& siki, platform::GridModel& memory, const OpenRoom& room,
                  const HeyaCalOptions& options, int hiroiKbn, HeyaCalServices& services)
{
    ctx.D9_HiroiKbn = std::uint8_t(hiroiKbn);
    ctx.D9_HeyaKey1 = room.heyaKey1;
    ctx.Opt_GyokeiSiji = options.gyokeiSiji ? 1 : 0;
    ctx.Opt_TateguKaiko = options.tateguKaiko;
    ctx.Cal_DblMode = 1;
    ctx.Opt_KigoDsp = options.kigoDsp;
    // Registers left by an earlier calculation must not be visible to this room's formulas.
    ctx.Reg_Tbl.clear();
    Heya_ScreenSet(ctx, room.header);
    // Memory_Cal copies the sides itself when it gets no shot expander. With a shot outline it
    // relies on the sides set here.
    for (int i = 0; i < 20; ++i)
        ctx.Heya_Hen[i] = room.header.HenTbl[i];
    // Stays empty without a shot code, and Memory_Cal tests for that. Pillar symbols are not
    // expanded in memory formulas.
    ShotExpander shot;
    if (room.shotCode != 0)
        shot = [&](QStringView f, QString& out) { return services.expandShot(f, out); };
    Memory_Cal(ctx, siki, memory, room.header, shot, room.tatKigoInputX);
}

HeyaCalResult D9_HeyaCal(Context& ctx, MemorySiki& siki, platform::GridModel& ss, platform::GridModel& memory,
                         const OpenRoom& room, const HeyaCalOptions& options, int hiroiKbn,
                         HeyaCalServices& services)
{
    HeyaCalResult result;
    D9_MemoryCal(ctx, siki, memory, room, options, hiroiKbn, services);
    ctx.Tategu_Naigai = Tategu_NaigaiOf(room.category);
    // Taken before the result columns are cleared, so that rows holding nothing but old results
    // are still within the loops.
    const int last = ss.lastDataRow();
    // Rows below the last one holding data are empty already.
    for (int r = 1; r <= last; ++r)
        for (int c = col::Gyokei; c <= col::Kei; ++c)
            ss.setText(c, r, QString());
    services.tateguKigoRead();
    // Starts empty for each run and is handed to every row's check, so a register defined on row 3
    // is known on row 5.
    std::uint8_t checkTable[26][26];
    std::memset(checkTable, 0, sizeof checkTable);

    const bool saveDisplays = ctx.Build_Displays;
    // Display building is off while the lines are evaluated; the caller's setting comes back
    // before the source rooms are calculated.
    ctx.Build_Displays = false;
    ctx.Gyo_BuiCode = QStringLiteral("   ");
    ctx.Gyo_Tani = QStringLiteral(" ");
    QString headAuto = QStringLiteral(" ");
    double total = 0;
    bool itemErr = false, docFlag = false;
    for (int r = 1; r <= last; ++r) {
        // A new item needs a finish code. A row with just a part code continues the current item,
        // although the search in Chk_GyoSiki stops at either code.
        if (!blank(ss, col::SiageCode, r)) {
            // A blank part or unit code is replaced by spaces and is not inherited from the item
            // above.
            ctx.Gyo_BuiCode = blank(ss, col::BuiCode, r) ? QStringLiteral("   ") : ss.text(col::BuiCode, r);
            ctx.Gyo_Tani = blank(ss, col::TaniCode, r) ? QStringLiteral(" ") : ss.text(col::TaniCode, r);
            headAuto = firstChars(ss.text(col::JidoEnzan, r), 1);
            if (headAuto.isEmpty())
                headAuto = QStringLiteral(" ");
            total = 0;
            itemErr = docFlag = false;
        }
        // One flagged row is enough to flag the whole item, including rows already added.
        if (ss.text(col::Siryo, r).trimmed() == QLatin1String("1"))
            docFlag = true;
        const QString formulaCell = ss.text(col::Zogensiki, r);
        bool skipToEnd = false;
        if (Chk_GyoSiki(ctx, ss, r, last, checkTable, headAuto, hiroiKbn, room, services)) {
            ss.setText(col::Gyokei, r, kError);
            report(ctx, r, QStringLiteral("数式エラー"), QStringLiteral("増減式を確認する"));
            itemErr = true;
            skipToEnd = true;
        } else if (Chk_SikiEndKakko(formulaCell.trimmed())) {
            // Catches a single character behind the last closing bracket, as in "(A+B)2", on the
            // text of the cell before any symbol is expanded.
            ss.setText(col::Gyokei, r, kError);
            report(ctx, r, QStringLiteral("数式エラー"), QStringLiteral("増減式を確認する"));
            itemErr = true;
            skipToEnd = true;
        }
        // A refused row skips the evaluation but not the end-of-item step below, since it may be
        // the item's last row.
        if (!skipToEnd) {
            // Chk_GyoSiki expanded a copy of its own, so the text is expanded again here. Rows
            // whose expansion failed there do not get this far.
            QString formula = formulaCell;
            QString out;
            if (room.shotCode != 0) {
                if (services.expandShot(formula, out)) formula = out;
            } else if (room.hasPillars) {
                if (services.expandPillars(formula, out)) formula = out;
            }
            formula = services.expMulMarkConv(QStringView(formula).trimmed());
            QString autoCode = firstChars(ss.text(col::JidoEnzan, r), 1);
            // With edition 7 the cell already contains the automatic formula; keeping the code
            // would count it twice.
            if (autoCode.trimmed().isEmpty() || room.editionCode == 7)
                autoCode = QStringLiteral(" ");
            const QString lineNo = QString::number(r);
            bool ok = true;
            double value = 0;
            if (autoCode == QLatin1String(" ")) {
                const Result<double> v = SikiCal_Dbl(ctx, formula, u" ", hiroiKbn, lineNo);
                ok = v.ok();
                value = v.value;
            } else {
                const QString autoF = Get_JidoEnzanSiki(ctx, ctx.Heya_KeijoType, autoCode);
                // An automatic code without a formula is valid; the line part then counts as 0.
                const QString lineF = formula.isEmpty() ? QStringLiteral("0") : formula;
                // With this option both parts are rounded before they are added: 1.234 and 2.344
                // give 1.23 + 2.34 = 3.57, while the other branch gives 3.578, shown as 3.58. The
                // branches also evaluate the parts in opposite order on the same ctx, so keep each
                // order.
                if (options.gyokeiSiji) {
                    const Result<double> a = SikiCal_Dbl(ctx, autoF, u" ", hiroiKbn, lineNo);
                    const Result<double> b = SikiCal_Dbl(ctx, lineF, autoCode, hiroiKbn, lineNo);
                    ok = a.ok() && b.ok();
                    value = roundHalfUp(a.value, 2).toDouble() + roundHalfUp(b.value, 2).toDouble();
                } else {
                    const Result<double> b = SikiCal_Dbl(ctx, lineF, autoCode, hiroiKbn, lineNo);
                    const Result<double> a = SikiCal_Dbl(ctx, autoF, u" ", hiroiKbn, lineNo);
                    ok = a.ok() && b.ok();
                    value = b.value + a.value;
                }
            }
            if (autoCode == QLatin1String(" ") && formulaCell.trimmed().isEmpty()) {
                // nothing shown, nothing added
            } else {
                // A result of 0 is reported but still written and added. A failed evaluation is
                // reported here and once more below.
                if (!ok || value == 0)
                    report(ctx, r, QStringLiteral("数式エラー"), QStringLiteral("計算結果が「0」にならないようにする"));
                if (ok) {
                    ss.setText(col::Gyokei, r, lineText(value));
                    // Two lines of 1.004 total 2.00 with the option and 2.01 without it, though
                    // both lines show 1.00 either way.
                    total += options.gyokeiSiji ? roundHalfUp(value, 2).toDouble() : value;
                } else {
                    ss.setText(col::Gyokei, r, kError);
                    report(ctx, r, QStringLiteral("数式エラー"),
                           autoCode == QLatin1String(" ") ? QStringLiteral("増減式を確認する")
                                                          : QStringLiteral("自動演算を確認する"));
                    itemErr = true;
                }
            }
        }
        // The test for the last row comes first, so the row after it is not looked at.
        if (r == last || !blank(ss, col::SiageCode, r + 1)) {
            ss.setText(col::Kei, r, itemErr ? kError : lineText(total));
            if (docFlag && options.siryo)
                Siryo_Add(options.range, ctx.Gyo_BuiCode, total, result.siryo);
        }
    }
    // Must precede the source-room call, which gets the same ctx.
    ctx.Build_Displays = saveDisplays;
    // The source rooms add to the quantities, so this has to come before the label texts are made
    // from them.
    if (!(room.motoKai + room.motoNo).isEmpty())
        services.motoHeyaD9Cal(ctx, room.motoKai, room.motoNo, hiroiKbn, result.siryo);
    if (options.siryo)
        result.labels = Siryo_Texts(result.siryo);
    if (ctx.Chk_ErrMode && room.zogenChkFlg)
        services.motoHeyaChk(ctx, room, memory);
    services.tateguKigoClear();
    return result;
}

} // namespace D9_Cal
