/*
 * Prints a project's reports from one print-settings row: the normal run goes through a fixed
 * order, the complete run follows the user's list and gathers the pages into one document. Both
 * entry points build a Run, which copies the settings row and the project's option rows once and
 * then takes the reports one by one. A ticked report goes through its resets, a pre-step where it
 * has one, the status line, the program call and the cancel test, and a Stop from one of these
 * ends the whole run with 0. The table in DispatchReports() links number, settings column, program
 * and texts, and ReportArgsFor() turns the row into the positional cells a program takes. Control
 * flags and page references live in the shared RunContext, so the order of resets and calls
 * matters.
 */
#include "reports/selection/print_dispatch.h"

#include "app/open_project.h"
#include "app/options.h"
#include "app/upgrade_workfile.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <algorithm>

namespace mdlACT {

using FPrint_logic::PrintInfoRow;
using platform::Value;
namespace mb = platform::mb;

namespace {

// Prefix of the settings columns of the type take-off reports. It doubles as the test for such a
// report, so a new type report's column has to start with it.
const QString T = QStringLiteral("ﾀｲﾌﾟ積算_");

// Builds the two texts from one name: プルーフリスト gives "プルーフリスト印刷中" and "プルーフリスト プリントエラー". A
// non-empty status replaces the name in the progress text only.
DispatchReport rep(int number, const QString& column, const char* program, const QString& name,
                   const QString& status = {})
{
    return {number, column, QString::fromLatin1(program), (status.isEmpty() ? name : status) + QStringLiteral("印刷中"),
            name + QStringLiteral(" プリントエラー")};
}

// The comparison is exact and case-sensitive, so "ShiageK" does not match "ShiageTypeK".
bool is(const DispatchReport& r, const char* program) { return r.program == QLatin1String(program); }

// True for numbers 18 to 24. The result picks the type variant of columns and cells wherever two
// reports share a branch.
bool typeTwin(const DispatchReport& r)
{
    return r.column.startsWith(T);
}

} // namespace

// The order of the entries is the order of a normal print; the numbers are just keys, so 25 runs
// third and 18 follows 2. Moving a line changes what prints first. Numbers 10 and 11 share the
// program kamoku and are told apart by number, and 11 has an empty name because its title depends
// on the options.
const std::vector<DispatchReport>& DispatchReports()
{
    // Built once and never changed afterwards, so the element pointers given out by
    // ReportOfNumber() and NormalOrder() stay valid.
    static const std::vector<DispatchReport> reports = {
        rep(13, QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ"), "prulst", QStringLiteral("プルーフリスト")),
        rep(14, QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰﾘｽﾄ"), "peror", QStringLiteral("プルーフエラーリスト")),
        rep(25, QStringLiteral("名称未登録ﾘｽﾄ"), "Mitoroku", QStringLiteral("名称未登録リスト")),
        rep(15, QStringLiteral("登録名称ﾘｽﾄ"), "Touroku", QStringLiteral("登録名称リスト")),
        rep(16, QStringLiteral("仕上ﾘｽﾄ"), "saglst", QStringLiteral("仕上リスト")),
        rep(1, QStringLiteral("部位別資料"), "BuiSiryou", QStringLiteral("部位別資料")),
        rep(2, QStringLiteral("部位別集計表"), "buibetSpc", QStringLiteral("部位別集計表")),
        rep(18, T + QStringLiteral("部位別集計表"), "buibetTypeSpc", QStringLiteral("部位別集計表")),
        rep(3, QStringLiteral("仕上計算書"), "ShiageK", QStringLiteral("部屋計算書")),
        rep(4, QStringLiteral("仕上比較表"), "SHikaku", QStringLiteral("仕上部位別数量比較表")),
        rep(5, QStringLiteral("建具計算書"), "Tateguk", QStringLiteral("建具計算書")),
        rep(6, QStringLiteral("建具本体集計表"), "Tategu", QStringLiteral("建具本体集計表")),
        rep(7, QStringLiteral("建具集計表"), "TateguS", QStringLiteral("建具集計表")),
        rep(8, QStringLiteral("木材集計表"), "mokzai", QStringLiteral("木材集計表")),
        rep(9, QStringLiteral("木材計算書"), "MokuK", QStringLiteral("木材計算書")),
        rep(10, QStringLiteral("科目別集計表"), "kamoku", QStringLiteral("科目別集計表")),
        rep(11, QStringLiteral("階別科目別集計表"), "kamoku", QString()),
        rep(12, QStringLiteral("部分別集計表"), "bubun", QStringLiteral("部分別集計表")),
        rep(17, QStringLiteral("建具階別集計表"), "TateguKaik", QStringLiteral("建具階別集計表")),
        rep(19, T + QStringLiteral("仕上計算書"), "ShiageTypeK", QStringLiteral("仕上計算書")),
        rep(20, T + QStringLiteral("仕上比較表"), "SHikakuType", QStringLiteral("仕上部位別数量比較表")),
        rep(21, T + QStringLiteral("建具計算書"), "TateguTypek", QStringLiteral("建具計算書")),
        rep(22, T + QStringLiteral("建具本体集計表"), "TateguTypeHon", QStringLiteral("建具本体集計表")),
        rep(23, T + QStringLiteral("建具集計表"), "TateguTypeS", QStringLiteral("建具集計表")),
        rep(24, T + QStringLiteral("建具ﾀｲﾌﾟ別集計表"), "TateguType", QStringLiteral("建具ﾀｲﾌﾟ別集計表")),
    };
    return reports;
}

// Gives null for a number the table does not hold; the complete print passes over such an entry.
const DispatchReport* ReportOfNumber(int number)
{
    for (const auto& r : DispatchReports())
        if (r.number == number)
            return &r;
    return nullptr;
}

// Title of report 11, which one program prints in four layouts. Without the V4 option row, or with
// a kind outside 0 to 3, the title is empty and the texts built on it carry no name.
QString FloorCostItemTitle(const DispatchInputs& in)
{
    if (!in.hasV4)
        return QString();
    int kind = in.v4.number(QStringLiteral("V4_Opt_階別科目別集計ﾀｲﾌﾟ"));
    // Instruction "2" shifts the kind from the floor titles to the type titles: a stored kind of 1
    // becomes 3, which is 科目別ﾀｲﾌﾟ別集計表.
    if (in.v4.text(QStringLiteral("V4_Opt_階別指示")).trimmed() == QStringLiteral("2"))
        kind += 2;
    switch (kind) {
    case 0: return QStringLiteral("階別科目別集計表");
    case 1: return QStringLiteral("科目別階別集計表");
    case 2: return QStringLiteral("ﾀｲﾌﾟ別科目別集計表");
    case 3: return QStringLiteral("科目別ﾀｲﾌﾟ別集計表");
    default: return QString();
    }
}

// Takes the class, not the position in the material range; MaterialClassOfPosition() converts
// between them. Classes 0 and 4 have no name here.
QString MaterialClassName(int materialClass)
{
    switch (materialClass) {
    case 1: return QStringLiteral("塗装");
    case 2: return QStringLiteral("ガラス");
    case 3: return QStringLiteral("モルタルコーキング");
    case 5: return QStringLiteral("金物");
    case 6: return QStringLiteral("その他");
    case 7: return QStringLiteral("内装");
    default: return QString();
    }
}

// Reports 11, 7 and 23 need a text made at run time, from the options or from the material class
// being printed; the others use the table's text. The class matters for 7 and 23 alone.
QString StatusText(const DispatchReport& r, const DispatchInputs& in, int materialClass)
{
    if (r.number == 11)
        return FloorCostItemTitle(in) + QStringLiteral("印刷中");
    if (r.number == 7 || r.number == 23)
        return QStringLiteral("建具集計表（") + MaterialClassName(materialClass) + QStringLiteral("）印刷中");
    return r.status;
}

// The name used in the closing list of reports that had nothing to print. It comes from the
// settings column, with the underscore of the type prefix shown as a space.
QString ShownName(const DispatchReport& r, const DispatchInputs& in)
{
    if (r.number == 11)
        return FloorCostItemTitle(in);
    QString name = r.column;
    return name.startsWith(T) ? QStringLiteral("ﾀｲﾌﾟ積算 ") + name.mid(T.size()) : name;
}

QString NothingToPrintText(const QStringList& reports)
{
    return kNothingToPrint + QStringLiteral("\n\n") + reports.join(u'\n');
}

// Counterpart of StatusText() for a call that returned -1.
QString ErrorText(const DispatchReport& r, const DispatchInputs& in, int materialClass, bool completePrint)
{
    if (r.number == 11)
        return FloorCostItemTitle(in) + QStringLiteral(" プリントエラー");
    if (r.number == 7 || r.number == 23)
        return QStringLiteral("建具集計表（") + MaterialClassName(materialClass) + QStringLiteral(" プリントエラー");
    // The same failure of report 19 is named differently by run: 部屋計算書 in the complete print, the
    // table's 仕上計算書 in the normal one.
    if (completePrint && r.number == 19)
        return QStringLiteral("部屋計算書 プリントエラー");
    return r.error;
}

// Positions are the order in which the materials print, classes are what the programs and
// MaterialClassName() take. Positions 6 and 7 swap, so 内装 (class 7) prints before その他 (class 6).
// Result 0 means a position without a report, -1 an invalid one; the caller treats the two
// differently.
int MaterialClassOfPosition(int position)
{
    switch (position) {
    case 1: case 2: case 3: case 5: return position;
    case 4: return 0;
    case 6: return 7;
    case 7: return 6;
    default: return -1;
    }
}

// Lists the positions to print, 1 to 7 unless the row sets a range. Start 2 and end 4 give 2, 3,
// 4.
std::vector<int> MaterialPositions(const PrintInfoRow& row, bool typeTakeoff)
{
    const QString p = (typeTakeoff ? T : QString()) + QStringLiteral("建具集計表");
    int from = 1, to = 7;
    if (row.number(p + QStringLiteral("範囲")) == 1) {
        from = row.number(p + QStringLiteral("材料区分S"));
        to = row.number(p + QStringLiteral("材料区分E"));
        // Both bounds at 0 count as no range. A single 0 is kept: 0 to 3 starts with position 0,
        // which MaterialClassOfPosition() rejects and which then stops the run.
        if (from == 0 && to == 0) {
            from = 1;
            to = 7;
        }
    }
    std::vector<int> out;
    // A start above the end leaves the list empty, so no material runs and the report ends up
    // among those with nothing to print.
    for (int i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

// Gives the table order, or with a page-number box on, moves the room sheet ahead of the part
// summaries. With pageOut alone, 1, 2, 18, 3, 4 becomes 1, 3, 2, 18, 4; with typeSheet and
// pageOutType both set it becomes 1, 3, 19, 20, 2, 18, 4. The result holds every report once,
// ticked or not.
std::vector<const DispatchReport*> NormalOrder(bool pageOut, bool pageOutType, bool typeSheet)
{
    std::vector<const DispatchReport*> all;
    for (const auto& r : DispatchReports())
        all.push_back(&r);
    // Either box is enough to move the normal sheet, report 3, even when just the type box is set.
    if (!pageOut && !pageOutType)
        return all;
    // The result of the search is dereferenced without a test, so the program names passed in must
    // stay in the table.
    auto take = [&](const char* program) {
        auto it = std::find_if(all.begin(), all.end(), [&](const DispatchReport* r) { return is(*r, program); });
        return *it;
    };
    const DispatchReport* sheet = take("ShiageK");
    const DispatchReport* typeSheetRep = take("ShiageTypeK");
    const DispatchReport* typeComparison = take("SHikakuType");
    // The type take-off's sheet and comparison move ahead only when both
    // the sheet and its page-number box are chosen; otherwise they keep
    // their own place, so that a chosen comparison still runs.
    const bool typeAhead = typeSheet && pageOutType;
    std::vector<const DispatchReport*> out;
    for (const DispatchReport* r : all) {
        // These three are left out at their table place and inserted again at the two anchors
        // below, which keeps them from appearing twice. The anchors buibetSpc and TateguTypek must
        // therefore remain in the table.
        if (r == sheet || r == typeSheetRep || r == typeComparison)
            continue;
        if (is(*r, "buibetSpc")) {
            out.push_back(sheet);
            if (typeAhead) {
                out.push_back(typeSheetRep);
                out.push_back(typeComparison);
            }
        }
        // In the table, 19 and 20 stand directly before TateguTypek, so inserting them here
        // restores their usual place.
        if (is(*r, "TateguTypek") && !typeAhead) {
            out.push_back(typeSheetRep);
            out.push_back(typeComparison);
        }
        out.push_back(r);
    }
    return out;
}

namespace {

// The fields of one report's list.
class Fields {
public:
    // Holds a reference to the row, which has to outlive this object. The prefix is the report's
    // column, so suffix 範囲 on 仕上ﾘｽﾄ reads 仕上ﾘｽﾄ範囲.
    Fields(const PrintInfoRow& row, const QString& prefix) : row_(row), p_(prefix) {}
    // A column as stored: Null gives an empty field, a number its decimal text.
    QString stored(const QString& suffix) const { return asStored(row_.value(p_ + suffix)); }
    // Used for bounds where an empty cell would not do: a Null or empty value becomes the open
    // bound given by the caller, such as "   " or "999".
    QString storedOr(const QString& suffix, const QString& nullText) const
    {
        const Value v = row_.value(p_ + suffix);
        return v.isNull() || v.isEmpty() ? nullText : asStored(v);
    }
    int number(const QString& suffix) const { return row_.number(p_ + suffix); }
    // A range box or tick counts as set for the value 1 and nothing else, as in the other tests of
    // the row.
    bool on(const QString& suffix) const { return number(suffix) == 1; }
    // A start page: Null counts as 0.
    QString page() const { return QString::number(number(QStringLiteral("開始頁"))); }

    static QString asStored(const Value& v)
    {
        if (v.isNull() || v.isEmpty())
            return QString();
        using T = Value::Type;
        // Inside this function T is the value type and hides the column prefix of the same name.
        // Numbers pass through an int, so the cell carries no decimal places.
        if (v.type() == T::Int || v.type() == T::Double || v.type() == T::Currency || v.type() == T::Bool)
            return QString::number(v.toInt());
        return v.toText();
    }

private:
    const PrintInfoRow& row_;
    QString p_;
};

QString opt(const PrintInfoRow& r, const QString& column) { return Fields::asStored(r.value(column)); }
// Differs from opt() on Null: "0" here, an empty cell there. The two are not interchangeable in
// the cell lists.
QString optOr0(const PrintInfoRow& r, const QString& column) { return QString::number(r.number(column)); }

// The floor flag of the fittings summaries: 1 by floor, 2 by type, 0 none.
QString fittingsFloorFlag(const DispatchInputs& in, bool perFloorTicked, bool typeTakeoff)
{
    // These three conditions come first, so instruction "1", the option off or an unticked box
    // gives "0" for the type reports too.
    if (in.kaibetuSiji == QStringLiteral("1") || in.v4.number(QStringLiteral("V4_Opt_階別科目別集計建具")) != 1 ||
        !perFloorTicked)
        return QStringLiteral("0");
    if (typeTakeoff)
        return QStringLiteral("2");
    // Empty stands for a stored "0" as well, since Inputs() clears that value. So instruction "0"
    // gives flag "1", "2" gives "2", and another value gives "0".
    if (in.kaibetuSiji.isEmpty())
        return QStringLiteral("1");
    return in.kaibetuSiji == QStringLiteral("2") ? QStringLiteral("2") : QStringLiteral("0");
}

} // namespace

// Builds the head fields and the cells for one call. The cells are read by position, so the empty
// strings and fixed zeros in the lists hold places: dropping or moving one shifts everything after
// it. The branch goes by program name, which lets a report and its type twin share a list, usually
// ending in the twin mark.
ReportArgs ReportArgsFor(const DispatchReport& r, const PrintInfoRow& row, const DispatchInputs& in, int materialClass)
{
    ReportArgs a;
    a.workFile = in.workFile;
    a.title = in.title;
    // With the date switched off, a single blank is passed, not an empty string.
    a.date = row.number(QStringLiteral("日付有無")) == 1 ? row.text(QStringLiteral("日付")) : QStringLiteral(" ");
    a.output = Fields::asStored(row.value(QStringLiteral("出力先")));
    const bool type = typeTwin(r);
    const QString twin = type ? QStringLiteral("1") : QStringLiteral("0");
    Fields f(row, r.column);
    QStringList& c = a.cells;
    const QString p = r.program;
    if (p == QLatin1String("peror") || p == QLatin1String("Touroku") || p == QLatin1String("Mitoroku")) {
        // the head only
    } else if (p == QLatin1String("prulst")) {
        // The area list's entries are one above the area codes (0, its
        // blank entry, and no range: every area); a bound of 0 is none.
        const bool range = f.on(QStringLiteral("範囲"));
        const auto bound = [&](const QString& suffix) {
            const int n = f.number(suffix);
            return range && n != 0 ? QString::number(n) : QString();
        };
        // Area entry 3 is passed as code 2 and entry 0 as -1, the same value as without a range.
        c << (range ? QString::number(f.number(QStringLiteral("範囲区分")) - 1) : QStringLiteral("-1"))
          << bound(QStringLiteral("範囲SEQS")) << bound(QStringLiteral("範囲SEQE"));
    } else if (p == QLatin1String("saglst")) {
        const bool range = f.on(QStringLiteral("範囲"));
        // Without a range the bounds run from three blanks to 999. The start page follows the
        // range box too, so a page left in the row from earlier is not used.
        c << (range ? f.storedOr(QStringLiteral("範囲部位S"), QStringLiteral("   ")) : QStringLiteral("   "))
          << (range ? f.storedOr(QStringLiteral("範囲部位E"), QStringLiteral("999")) : QStringLiteral("999"))
          << opt(in.v3, QStringLiteral("V3_Opt_2")) << opt(in.v4, QStringLiteral("V4_Opt_場所印刷_仕上ﾘｽﾄ"))
          << (range ? f.page() : QStringLiteral("0")) << QString();
    } else if (p == QLatin1String("BuiSiryou")) {
        // The part bounds are fixed to the full span; just the finish class can narrow this
        // report. The cell after it repeats whether a class was chosen: class 2 gives "2" and "1",
        // no class "0" and "0".
        const int kbn = f.on(QStringLiteral("範囲")) ? f.number(QStringLiteral("範囲仕上区分")) : 0;
        c << QStringLiteral("   ") << QStringLiteral("999") << QString::number(kbn)
          << (kbn != 0 ? QStringLiteral("1") : QStringLiteral("0")) << QString();
    } else if (p == QLatin1String("buibetSpc") || p == QLatin1String("buibetTypeSpc")) {
        // For these two programs the head means something else: the work-file field carries the
        // server name and the title field the project database.
        a.workFile = in.serverName;
        a.title = in.projectDb;
        // The type report passes "0" for 範囲内外 even with a range set. The start page is taken as
        // stored here, so Null gives an empty cell where page() would give "0".
        if (f.on(QStringLiteral("範囲")))
            c << (type ? QStringLiteral("0") : f.stored(QStringLiteral("範囲内外"))) << f.stored(QStringLiteral("範囲仕上区分"))
              << f.stored(QStringLiteral("範囲部位S")) << f.stored(QStringLiteral("範囲部位E")) << f.stored(QStringLiteral("開始頁"));
        else
            c << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("   ") << QStringLiteral("999") << QStringLiteral("0");
        // A comparison project 12 is passed as the plain database name Q80_12. The kamoku branch
        // wraps the same name in PrintWorkPath() instead.
        c << QString() << QStringLiteral("0") << QString()
          << (f.number(QStringLiteral("比較")) != 0 ? QStringLiteral("Q80_") + f.stored(QStringLiteral("比較物件")) : QString())
          << twin;
    } else if (p == QLatin1String("ShiageK") || p == QLatin1String("ShiageTypeK")) {
        // The type sheet is bounded by types where the room sheet is bounded by floors; the room
        // bounds are common to both. The cells go start floor, start room, end floor, end room.
        const QString floorS = type ? QStringLiteral("範囲ﾀｲﾌﾟS") : QStringLiteral("範囲階S");
        const QString floorE = type ? QStringLiteral("範囲ﾀｲﾌﾟE") : QStringLiteral("範囲階E");
        if (f.on(QStringLiteral("範囲")))
            c << f.storedOr(floorS, QStringLiteral("  ")) << f.storedOr(QStringLiteral("範囲部屋S"), QStringLiteral("   "))
              << f.storedOr(floorE, QStringLiteral("ZZ")) << f.storedOr(QStringLiteral("範囲部屋E"), QStringLiteral("999"))
              << f.page();
        else
            c << QStringLiteral("  ") << QStringLiteral("   ") << QStringLiteral("ZZ") << QStringLiteral("999") << QStringLiteral("0");
        c << QString() << twin;
    } else if (p == QLatin1String("SHikaku") || p == QLatin1String("SHikakuType")) {
        if (f.on(QStringLiteral("範囲")))
            c << f.stored(QStringLiteral("範囲仕上区分")) << f.stored(QStringLiteral("開始頁"));
        else
            c << QStringLiteral("0") << QStringLiteral("0");
        bool numeric = false;
        // The floor instruction is text in the option row: "2" passes as 2, while empty or
        // non-numeric text passes as 0.
        const int mode = in.v4.text(QStringLiteral("V4_Opt_階別指示")).trimmed().toInt(&numeric);
        c << QString::number(numeric ? mode : 0) << QString() << twin;
    } else if (p == QLatin1String("Tateguk") || p == QLatin1String("TateguTypek")) {
        const bool range = f.on(QStringLiteral("範囲"));
        // The server's password is not handed on: the report reads through
        // the run's project connection.
        c << QString::number(range ? f.number(QStringLiteral("範囲仕上区分")) : 0) << (range ? f.page() : QStringLiteral("0"))
          << in.serverName << QString() << QString() << twin;
    } else if (p == QLatin1String("Tategu") || p == QLatin1String("TateguTypeHon")) {
        // Without the range the report starts at page 1, whatever start
        // page the row still holds from an earlier range.
        const bool range = f.on(QStringLiteral("範囲"));
        c << QString::number(range ? f.number(QStringLiteral("範囲仕上区分")) : 0) << (range ? f.page() : QStringLiteral("0"))
          << fittingsFloorFlag(in, f.on(QStringLiteral("階別指示")), type) << QString() << twin;
    } else if (p == QLatin1String("TateguS") || p == QLatin1String("TateguTypeS")) {
        const bool range = f.on(QStringLiteral("範囲"));
        // The first cell is filled for edition 6 alone. The material class comes from the caller,
        // because this report is called once per class.
        c << (in.edition == 6 ? QStringLiteral("6") : QString()) << fittingsFloorFlag(in, f.on(QStringLiteral("階別指示")), type)
          << (range ? f.page() : QStringLiteral("0")) << QString() << QStringLiteral("0") << QString()
          << QString::number(materialClass) << twin;
    } else if (p == QLatin1String("mokzai")) {
        c << (f.on(QStringLiteral("範囲")) ? f.page() : QStringLiteral("0")) << QString() << QStringLiteral("0") << QString();
    } else if (p == QLatin1String("MokuK")) {
        // With a range the bounds go as stored, so a Null bound becomes an empty cell and not the
        // open bound. The open upper bounds are the lower-case zz and zzz, unlike ZZ and 999 of
        // the room sheet.
        if (f.on(QStringLiteral("範囲")))
            c << f.stored(QStringLiteral("範囲階S")) << f.stored(QStringLiteral("範囲部屋S")) << f.stored(QStringLiteral("範囲階E"))
              << f.stored(QStringLiteral("範囲部屋E")) << f.page();
        else
            c << QStringLiteral("  ") << QStringLiteral("   ") << QStringLiteral("zz") << QStringLiteral("zzz") << QStringLiteral("0");
        c << in.roomSizeOption << QString();
    } else if (p == QLatin1String("kamoku")) {
        // Reports 10 and 11 differ in the option columns that give the level, in the floor mark
        // and in the title cell.
        const bool floor = r.number == 11;
        const QString element = floor ? QStringLiteral("V4_Opt_科目別階別集計要素") : QStringLiteral("V4_Opt_科目別集計要素");
        int level = 0;
        QString first = QStringLiteral("   "), last = QStringLiteral("zzz");
        // The level is the first of six elements set to "3", and it selects the numbered bounds.
        // Elements "1", "3", "3" give level 2, so 範囲科目S2 and 範囲科目E2 are read. Level 7 means that
        // none is "3", level 0 that there is no V4 row; both keep the open bounds.
        if (in.hasV4) {
            level = 7;
            for (int n = 1; n <= 6; ++n)
                if (in.v4.text(element + QString::number(n)).trimmed() == QStringLiteral("3")) {
                    level = n;
                    break;
                }
            if (level <= 6) {
                first = f.storedOr(QStringLiteral("範囲科目S") + QString::number(level), QStringLiteral("   "));
                last = f.storedOr(QStringLiteral("範囲科目E") + QString::number(level), QStringLiteral("zzz"));
            }
        }
        QString page = f.page();
        // Without a range both bounds are -1, not the open bounds, and the page is 0. The level is
        // still passed as found.
        if (!f.on(QStringLiteral("範囲"))) {
            first = last = QStringLiteral("-1");
            page = QStringLiteral("0");
        }
        // The remark setting in the last cell is read by its full column name, without the
        // report's prefix, so reports 10 and 11 share it.
        c << first << last << page << opt(in.v2, QStringLiteral("部位名称指示")) << opt(in.v2, QStringLiteral("工事科目コード"))
          << opt(in.v2, QStringLiteral("建具付属材規格指示")) << opt(in.v2, QStringLiteral("木材規格指示"))
          << f.stored(QStringLiteral("出力数量")) << QString::number(level) << (floor ? QStringLiteral("1") : QStringLiteral("0"))
          << (floor ? FloorCostItemTitle(in) : QString()) << opt(in.v4, QStringLiteral("V4_Opt_科目別集計ﾀｲﾌﾟ"))
          << optOr0(in.v4, QStringLiteral("V4_Opt_内部仕上区分集計")) << optOr0(in.v4, QStringLiteral("V4_Opt_外部仕上区分集計"))
          << optOr0(in.v4, QStringLiteral("V4_Opt_雑仕上区分集計")) << QString()
          << (f.number(QStringLiteral("比較")) != 0 ? PrintWorkPath(QStringLiteral("Q80_") + f.stored(QStringLiteral("比較物件")))
                                                    : QString())
          << Fields::asStored(row.value(QStringLiteral("科目別集計表備考指示")));
    } else if (p == QLatin1String("bubun")) {
        if (f.on(QStringLiteral("範囲")))
            c << f.stored(QStringLiteral("範囲部分S")) << f.stored(QStringLiteral("範囲部分E")) << f.stored(QStringLiteral("開始頁"));
        else
            c << QStringLiteral("   ") << QStringLiteral("zzz") << QStringLiteral("0");
        c << opt(in.v2, QStringLiteral("建具付属材規格指示")) << opt(in.v2, QStringLiteral("木材規格指示")) << QString();
    } else if (p == QLatin1String("TateguKaik") || p == QLatin1String("TateguType")) {
        if (f.on(QStringLiteral("範囲")))
            c << f.stored(QStringLiteral("範囲内外")) << f.stored(QStringLiteral("範囲仕上区分")) << f.stored(QStringLiteral("開始頁"));
        else
            c << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0");
        c << QString() << twin;
    }
    return a;
}

// Gathers what the argument lists need besides the settings row. Without a project just the work
// file and title are filled and hasV4 is not set here, so callers have to cope with empty options.
DispatchInputs PrintDispatch::Inputs(RunContext& ctx, const QString& workFile, PrintInfo& info)
{
    DispatchInputs in;
    in.workFile = workFile;
    in.title = info.title();
    if (!ctx.project)
        return in;
    app::OpenProject& project = *ctx.project;
    in.serverName = project.state().serverName;
    in.projectDb = project.database();
    in.kaibetuSiji = project.options().kaibetuSiji.trimmed();
    // Folds "0" into empty, so that later tests have one value for no instruction;
    // fittingsFloorFlag() relies on it.
    if (in.kaibetuSiji == QStringLiteral("0"))
        in.kaibetuSiji.clear();
    in.edition = project.state().kihonJohoOpt;
    // Copies the first record, column by column, into the row. A missing record and a database
    // error both give false without a message, so a project lacking an option table still prints.
    auto readRow = [&](const QString& sql, PrintInfoRow& into) {
        try {
            auto rs = project.connection().query(sql);
            if (rs->eof())
                return false;
            for (int i = 0; i < rs->fieldCount(); ++i)
                into.set(rs->field(i).name, rs->value(i));
            return true;
        } catch (const platform::Error&) {
            return false;
        }
    };
    readRow(QStringLiteral("SELECT * FROM オプションＶ３ WHERE キー = 1"), in.v3);
    // This is the one read whose result is kept, because titles and the cost-item level change
    // when the V4 row is absent.
    in.hasV4 = readRow(QStringLiteral("SELECT * FROM オプションＶ４ WHERE キー = 1"), in.v4);
    readRow(QStringLiteral("SELECT * FROM オプションＶ２"), in.v2);
    try {
        in.roomSizeOption = app::Get_OptValue(project.state(), 2, QStringLiteral("部屋寸法出力設定"), 1, workFile);
    } catch (const platform::Error&) {
        in.roomSizeOption = QStringLiteral("0");
    }
    return in;
}

// One run of either dispatcher.
class PrintDispatch::Run {
public:
    // Dereferences ctx.services at once, so the services must be set before a Run is made. The
    // registry and the context are held by reference and have to outlive it.
    Run(const ReportRegistry& registry, RunContext& ctx, const QString& workFile, bool complete)
        : registry_(registry), ctx_(ctx), workFile_(workFile), complete_(complete),
          box_(ctx.services->messages())
    {
    }

    // On also covers reports that were not ticked or had nothing to print; Stop ends the whole
    // run, not just the current report.
    enum class Go { On, Stop };

    // Opens the row; false when the run ends at once.
    bool open()
    {
        const PrintInfo::Result r = info_.OpenPrintInfo(workFile_, box_);
        if (r == PrintInfo::Result::Failed || r == PrintInfo::Result::List)
            return false;
        auto* rs = info_.PrintInfoRs();
        rs->moveFirst();
        // The row is copied in full, so the reports work on fixed settings. A column the record
        // set lacks becomes Null and then reads as not ticked or not set.
        for (const QString& col : FPrint_logic::PrintInfoColumns()) {
            const int at = rs->fieldIndex(col);
            row_.set(col, at >= 0 ? rs->value(at) : Value::null());
        }
        in_ = Inputs(ctx_, workFile_, info_);
        return true;
    }
    const PrintInfoRow& row() const { return row_; }

    // The frame of one report: its selection, resets, pre-steps, status,
    // call, failure and cancel tests.
    Go report(const DispatchReport& r)
    {
        if (row_.number(r.column) != 1)
            return Go::On;
        const QString path = ReportRegistry::programPath(r.program);
        ReportKind* kind = registry_.find(path);
        if (!kind)
            return Go::On; // a program the table lacks is passed over
        // A ticked report that reaches no output had nothing to print.
        const int outputs = ctx_.ReportOutputs;
        // Whether something was printed is judged by the output counter before and after, not by a
        // return value. A new output path has to raise ReportOutputs, or its report is listed as
        // having had nothing to print. Stopped reports are not listed.
        const Go go = ticked(r, *kind, path);
        if (go == Go::On && ctx_.ReportOutputs == outputs)
            skipped_ << ShownName(r, in_);
        return go;
    }

    // The reports of the run that had nothing to print, by their names.
    const QStringList& skipped() const { return skipped_; }

    void close() { info_.close(); }

private:
    const ReportRegistry& registry_;
    RunContext& ctx_;
    QString workFile_;
    bool complete_;
    platform::Messages& box_;
    PrintInfo info_;
    PrintInfoRow row_;
    DispatchInputs in_;
    QStringList skipped_;

    Go ticked(const DispatchReport& r, ReportKind& kind, const QString& path)
    {
        // The resets come before the pre-step and the call, since both get the context that holds
        // these counters and flags.
        resets(r);
        if (r.number == 7 || r.number == 23)
            return materials(r, kind, path);
        bool run = true;
        if (r.number == 3 || r.number == 19) {
            // A nonzero result asks the user to recalculate and ends the run, so the reports after
            // this one do not print either.
            if (app::Exists_JetTable(workFile_, QStringLiteral("増減式新")) != 0) {
                box_.msgBox(QStringLiteral("新オプション対応のため、再計算をしてください"), mb::Information);
                return Go::Stop;
            }
            PreStepArgs pre = preArgs(r);
            pre.specLines = in_.v3.number(QStringLiteral("仕上計算書規格行出力"));
            pre.placePrint = in_.v4.number(QStringLiteral("V4_Opt_場所印刷_仕上計算書"));
            // These two options are filled for the sheets alone; the pre-step of report 8 gets the
            // common arguments.
            run = preStep(kind, pre);
        } else if (r.number == 8) {
            run = preStep(kind, preArgs(r));
        }
        // A pre-step that returns false skips the status text and the call, but is no failure: the
        // cancel test still follows and the run goes on to the next report.
        if (run) {
            status(StatusText(r, in_));
            if (call(kind, path, ReportArgsFor(r, row_, in_)) == -1) {
                failed(ErrorText(r, in_, 0, complete_));
                return Go::Stop;
            }
        }
        if (afterReport() == Go::Stop)
            return Go::Stop;
        // An abort flag of -1 ends the run after report 18, and in the normal run after report 2
        // as well. After other reports the flag is not looked at here.
        const bool abortStops = complete_ ? r.number == 18 : (r.number == 2 || r.number == 18);
        if (abortStops && ctx_.PrnAbortFlg == -1)
            return Go::Stop;
        return Go::On;
    }

    // The complete print writes to its progress window, the normal run to the screen's status
    // line, which may be absent.
    void status(const QString& text)
    {
        if (complete_)
            ctx_.services->setCollectText(text);
        else if (ctx_.screen)
            ctx_.screen->setStatus(text);
    }
    void progress(bool visible)
    {
        if (ctx_.screen)
            ctx_.screen->showProgress(visible);
    }
    void failed(const QString& text) { box_.msgBox(text, mb::OKOnly, QStringLiteral("確認")); }

    PreStepArgs preArgs(const DispatchReport& r) const
    {
        PreStepArgs a;
        a.workFile = workFile_;
        a.typeTakeoff = typeTwin(r) ? 1 : 0;
        a.kaibetuSiji = in_.kaibetuSiji;
        return a;
    }
    bool preStep(ReportKind& kind, const PreStepArgs& a)
    {
        progress(true);
        const bool ok = kind.preStep(ctx_, a);
        progress(false);
        return ok;
    }
    int call(ReportKind&, const QString& path, const ReportArgs& args)
    {
        return registry_.ActPrgCall(ctx_, args, path);
    }

    // Clears what an earlier report of the same run may have left in the shared state. Numbers not
    // listed reset nothing; 7 and 23 clear their group records per class in materials().
    void resets(const DispatchReport& r)
    {
        ReportState& st = ctx_.state;
        switch (r.number) {
        case 14: st.PErorReadFlg = 0; break;
        case 2: ClearBuiPageRef(ctx_.BuiPageRef); break;
        case 3:
        case 19: st.SiageAbortFlg = 0; break;
        case 5:
        case 6:
        case 8:
        case 21:
        case 22: st.TateguSLineCnt = 0; break;
        case 10: ctx_.PrnStopFlg = 0; break;
        default: break;
        }
    }

    // After a report: the normal run shows "印刷終了"; both test the cancel.
    Go afterReport()
    {
        if (!complete_)
            status(QStringLiteral("印刷終了"));
        ctx_.services->yield();
        // The flag is cleared after the yield and before the test, so it is the result of
        // ChkPrintCancel() that decides about stopping.
        ctx_.PrnCancelFlg = 0;
        if (ChkPrintCancel(ctx_) == 1) {
            status(kRunCancelled);
            return Go::Stop;
        }
        return Go::On;
    }

    // Runs the fittings summary once per material position, each time with its own pre-step, call
    // and cancel test. Positions 5 to 7 print classes 5, 7 and 6 in that order.
    Go materials(const DispatchReport& r, ReportKind& kind, const QString& path)
    {
        const bool type = typeTwin(r);
        const QString p = (type ? T : QString()) + QStringLiteral("建具集計表");
        const bool range = row_.number(p + QStringLiteral("範囲")) == 1;
        for (int position : MaterialPositions(row_, type)) {
            const int cls = MaterialClassOfPosition(position);
            if (cls < 0) {
                box_.msgBox(QStringLiteral("材料区分エラー  ") + QString::number(position), mb::OKOnly, QStringLiteral("確認"));
                return Go::Stop;
            }
            // Class 0, position 4, prints nothing but still goes through the cancel test below.
            if (cls > 0) {
                // The group records of the previous class are emptied before the pre-step of the
                // next one.
                for (auto& t : ctx_.state.TateguSGrpRecNo)
                    t.clear();
                PreStepArgs pre = preArgs(r);
                pre.materialClass = cls;
                // The stored value is turned round for the pre-step: 0 becomes 1 and 1 becomes 0.
                // Without a range, -1 is passed.
                pre.naigai = range ? 1 - row_.number(p + QStringLiteral("範囲内外")) : -1;
                pre.siageKbn = range ? row_.number(p + QStringLiteral("範囲仕上区分")) : 0;
                // A class whose pre-step returns false is passed over and the next one still runs.
                // The report counts as having nothing to print only if no class raised the output
                // counter.
                if (preStep(kind, pre)) {
                    status(StatusText(r, in_, cls));
                    if (call(kind, path, ReportArgsFor(r, row_, in_, cls)) == -1) {
                        failed(ErrorText(r, in_, cls, complete_));
                        return Go::Stop;
                    }
                }
            }
            if (afterReport() == Go::Stop)
                return Go::Stop;
        }
        return Go::On;
    }
};

// The normal print. Returns -1 when the run reached its end, even if reports had nothing to print,
// and 0 when it could not open or was stopped.
int PrintDispatch::ActPrintMain(RunContext& ctx, const QString& workFile, DispatchMode)
{
    // Elements 5 and 6 of the three totals start at zero for the run; the other elements are left
    // as they are.
    for (auto* totals : {&ctx.state.TatSubTotal, &ctx.state.TatKaiTotal, &ctx.state.TatTotal})
        (*totals)[5] = (*totals)[6] = 0;
    Run run(registry_, ctx, workFile, false);
    if (!run.open())
        return 0;
    for (const DispatchReport* r : NormalOrder(ctx.BuibetsuPageOut, ctx.BuibetsuPageOut_Type, ctx.CkTypeShiage)) {
        // The type page references are cleared when the loop reaches 18, ticked or not. With the
        // type sheet moved ahead, that is after reports 19 and 20.
        if (r->number == 18)
            ClearBuiPageRef(ctx.BuiPageRefType);
        if (run.report(*r) == Run::Go::Stop) {
            run.close();
            return 0;
        }
    }
    run.close();
    if (!run.skipped().isEmpty())
        ctx.services->messages().msgBox(NothingToPrintText(run.skipped()), mb::Information, QStringLiteral("確認"));
    return -1;
}

// The complete print: the reports add to a collector, and the pages are shown or printed together
// at the end. Returns 0 for a failed open, an empty order or a stop, otherwise -1.
int PrintDispatch::ActPrintIssiki(RunContext& ctx, const QString& workFile, DispatchMode)
{
    ClearBuiPageRef(ctx.BuiPageRefType);
    Run run(registry_, ctx, workFile, true);
    if (!run.open())
        return 0;
    ActPrintRpt_Template collector(ctx);
    // The context points at a local object. Release is declared after the collector and so
    // destroyed before it, which sets the pointer back to null on every way out while the
    // collector still exists.
    ctx.collector = &collector;
    // Set to one below the start page: a start page of 5 gives 4 as the last page so far.
    ctx.IssikiLastPage = ctx.IssikiStartPage - 1;
    struct Release {
        RunContext& ctx;
        ~Release() { ctx.collector = nullptr; }
    } release{ctx};
    // Tested before the progress window opens, so an empty order leaves no window behind.
    if (ctx.IssikiOrder.empty()) {
        run.close();
        return 0;
    }
    ReportServices& services = *ctx.services;
    services.openCollectWindow();
    services.setCollectText(QStringLiteral(" "));
    services.showCollectProgress(0, int(ctx.IssikiOrder.size()));
    // Follows the user's order as given, without NormalOrder(); a number listed twice runs twice.
    for (int number : ctx.IssikiOrder) {
        const DispatchReport* r = ReportOfNumber(number);
        if (!r)
            continue; // unknown numbers run nothing
        if (run.report(*r) == Run::Go::Stop) {
            // A stopped complete print shows and prints nothing; the
            // progress window stays with its last text until the user
            // closes it.
            collector.discard();
            run.close();
            return 0;
        }
    }
    services.setCollectText(QStringLiteral("印刷終了"));
    services.closeCollectWindow();
    // The reports' own progress lines went to the screen's status line too:
    // it ends as a single report's run ends.
    if (ctx.screen)
        ctx.screen->setStatus(QStringLiteral("印刷終了"));
    run.close();
    // This comes before the page count is tested, so the user is told what was left out even when
    // no page was made at all.
    if (!run.skipped().isEmpty())
        services.messages().msgBox(NothingToPrintText(run.skipped()), mb::Information, QStringLiteral("確認"));
    auto& pages = collector.pages();
    if (pages.count() == 0)
        return -1;
    pages.commit();
    collector.report().setDocumentName(QString::fromUtf8(ActPrintRpt_Template::kCaption));
    // A nonzero PrintOutKbn shows the preview; 0 prints all collected pages. A failed print shows
    // a message, but the result stays -1.
    if (ctx.PrintOutKbn != 0) {
        services.showPreview(ctx, collector.report(), collector.report().documentName(),
                             ReportServices::Toolbar::Collector);
    } else if (services.printPages(ctx, collector.report(), 1, pages.count()) == ReportServices::PrintOutcome::Failed) {
        services.messages().msgBox(QStringLiteral("印刷できませんでした。"), mb::Exclamation, QStringLiteral("印刷"));
    }
    return -1;
}

} // namespace mdlACT
