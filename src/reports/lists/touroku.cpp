/*
 * Prints the name list as a table of three code/name pairs a row, filled from left to right and
 * then downwards. `ActMain` reads and sorts all names up front, closes the work file, and hands
 * the names to the handler, which owns them while the report runs. `detailFormat` then takes the
 * next names for each row and asks for another row until the page on which the names run out is
 * full. The page count announced beforehand and the rows printed rest on the same two constants,
 * so they must change together.
 */
#include "reports/lists/touroku.h"

#include "platform/error.h"
#include "platform/messages.h"
#include "reports/lists/mitoroku.h"
#include "reports/lists/peror.h"

#include <QHash>
#include <algorithm>
#include <tuple>

namespace PrintPName {

using platform::report::Font;
using platform::report::LayoutBuilder;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;

namespace {

// Null and empty both become an empty string, so callers need only test `isEmpty()`.
QString tourokuText(const platform::Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

constexpr int kTourokuLefts[] = {60, 4980, 9900};
constexpr int kTourokuNameLefts[] = {1140, 6060, 10980};

} // namespace

// Sorts by the output order of a code's class, then by the code as text, so "A10" comes before
// "A9". Throws `platform::Error` when a query fails, which `ActMain` catches.
std::vector<Name> ReadNames(platform::db::Connection& work)
{
    QHash<QString, qlonglong> order;
    for (auto rs = work.query(QStringLiteral("SELECT 区分, 出力順 FROM ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ")); !rs->eof(); rs->moveNext()) {
        const QString cls = tourokuText(rs->value(0));
        // The first row of a class wins; a Null order counts as 0.
        if (!cls.isEmpty() && !order.contains(cls))
            order.insert(cls, rs->value(1).isNull() ? 0 : rs->value(1).toInt());
    }
    std::vector<std::pair<qlonglong, Name>> listed;
    for (auto rs = work.query(QStringLiteral("SELECT 名称ｺｰﾄﾞ, 名称 FROM 名称ﾘｽﾄ")); !rs->eof(); rs->moveNext()) {
        Name n{tourokuText(rs->value(0)), tourokuText(rs->value(1))};
        // The class is the first character of the code: "A12" is looked up as "A".
        const auto at = order.constFind(n.code.left(1));
        if (n.code.isEmpty() || at == order.constEnd())
            continue; // a code class the table does not list
        listed.emplace_back(*at, std::move(n));
    }
    // Stable, so names with equal order and code stay in the order they were read.
    std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second.code) < std::tie(b.first, b.second.code);
    });
    std::vector<Name> out;
    out.reserve(listed.size());
    for (auto& [o, n] : listed)
        out.push_back(std::move(n));
    return out;
}

int ExpectedPages(int names)
{
    // Rounds up: one name more than a full page gives 2 pages. No names still give 1.
    const int perPage = clsPrintTouroku::kRowsPerPage * clsPrintTouroku::kNamesPerRow;
    return std::max(1, (names + perPage - 1) / perPage);
}

platform::report::Layout apPrintTouroku()
{
    auto font = [](double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; };
    LayoutBuilder b(QStringLiteral("apPrintTouroku"));
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(921, 1247, 0, 0);
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 850)
        .font(font(9))
        .label(QStringLiteral("Hed帳表名"), 0, 0, 3500, 240, QStringLiteral("（仕上　名称リスト）"))
        .font(font(12))
        .field(QStringLiteral("Hedタイトル"), 142, 230, 10771, 283)
        .font(font(9))
        .field(QStringLiteral("Hed日付"), 11322, 270, 1590, 270)
        .font(font(10))
        .field(QStringLiteral("Hedページ"), 13680, 270, 1020, 270)
        .font(font(9));
    for (int n = 0; n < 3; ++n) {
        b.label(QStringLiteral("Label%1").arg(2 * n + 1), kTourokuLefts[n], 600, 900, 240, QStringLiteral("コード"));
        b.label(QStringLiteral("Label%1").arg(2 * n + 2), kTourokuNameLefts[n], 600, 3780, 240, QStringLiteral("名　　　称"));
    }
    b.line(QStringLiteral("Line1"), 0, 540, 14800, 540).line(QStringLiteral("Line4"), 0, 848, 14800, 848);
    b.line(QStringLiteral("Line2"), 0, 540, 0, 850).line(QStringLiteral("Line5"), 4933, 540, 4933, 840);
    b.line(QStringLiteral("Line16"), 9866, 540, 9866, 840).line(QStringLiteral("Line3"), 14799, 540, 14799, 850);

    b.section(SectionKind::Detail, QStringLiteral("Detail"), 224).font(font(9));
    for (int n = 0; n < 3; ++n) {
        // `detailFormat` finds these cells by name, so the numbering 1 to 3 must match its loop.
        b.field(QStringLiteral("fldコード%1").arg(n + 1), kTourokuLefts[n], n == 0 ? 20 : 15, 960, 240);
        b.field(QStringLiteral("fld名称%1").arg(n + 1), kTourokuNameLefts[n], 15, 3780, 240);
    }
    b.line(QStringLiteral("Line9"), 0, 0, 0, 225).line(QStringLiteral("Line15"), 4932, 0, 4932, 225);
    b.line(QStringLiteral("Line10"), 9866, 0, 9866, 225).line(QStringLiteral("Line14"), 14799, 0, 14799, 225);
    b.line(QStringLiteral("LineLast"), 0, 217, 14800, 217);
    b.section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    return b.build();
}

clsPrintTouroku::clsPrintTouroku(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args, std::vector<Name> names)
    : ListHandler(ctx, args, QStringLiteral("仕上名称リスト　印刷中"), QStringLiteral("（仕上　名称リスト）")),
      names_(std::move(names))
{
}

void clsPrintTouroku::startRows()
{
    next_ = 0;
    rows_ = 0;
    // An empty list counts as ended from the start and would give one page of blank rows.
    ended_ = names_.empty();
}

void clsPrintTouroku::detailFormat(Report& r, Section& s)
{
    // Returning without `repeatDetail` is what stops the rows. Both conditions are needed: names
    // that run out mid-page leave blank rows still to print.
    if (rows_ >= kRowsPerPage && ended_)
        return; // the list ends after the last row of its page
    ++rows_;
    auto& l = r.layout();
    for (int n = 1; n <= kNamesPerRow; ++n) {
        // Stays empty once the names run out, so the cells are overwritten and don't keep the
        // texts of the row before.
        Name e;
        if (next_ < names_.size())
            e = names_[next_++];
        // Tested after taking a name, so a last name in the last cell of a page ends the list
        // there; otherwise a blank page would follow.
        if (next_ >= names_.size())
            ended_ = true;
        l.setText(QStringLiteral("fldコード%1").arg(n), e.code);
        l.setText(QStringLiteral("fld名称%1").arg(n), e.name);
    }
    const bool last = rows_ >= kRowsPerPage;
    l.setVisible(QStringLiteral("LineLast"), last);
    r.repeatDetail();
    // On the final page `rows_` stays at the full count, which lets the next call stop.
    if (last && !ended_) {
        s.newPageAfter = true;
        rows_ = 0;
    }
}

void Entry::ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args)
{
    ctx.PrnAbortFlg = 0;
    platform::Messages& box = ctx.services->messages();
    if (!mdlACT::CheckArgs(args, 0, box))
        return;
    // Output "1" gives 0, any other text 1.
    ctx.PrnOutFlg = args.output == QStringLiteral("1") ? 0 : 1;
    std::unique_ptr<platform::db::Connection> work;
    try {
        work = PrintPEror::OpenWorkFile(args.workFile);
    } catch (const platform::Error&) {
        box.msgBox(kOpenFailed, platform::mb::Exclamation);
        return;
    }
    std::vector<Name> names;
    try {
        names = ReadNames(*work);
    } catch (const platform::Error&) {
        box.msgBox(kTableFailed, platform::mb::Exclamation);
        return;
    }
    work->close();
    if (names.empty())
        return;
    // Must come before the names are moved into the handler below, which leaves this vector
    // without them.
    ctx.PrnMaxPage = ExpectedPages(int(names.size()));
    ctx.PrnCancelFlg = 0;
    clsPrintTouroku events(ctx, args, std::move(names));
    Report report(apPrintTouroku(), events);
    mdlACT::OutputReport(ctx, report, kDocumentName);
}

} // namespace PrintPName
