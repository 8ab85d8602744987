/*
 * Prints the 名称未登録 rows of a work file as a ruled landscape list with several entries side by
 * side. ActMain checks the arguments, reads and sorts the names, and passes layout and handler to
 * OutputReport; with no names it returns without output. While the report runs, detailFormat takes
 * names in sorted order, and next_, rows_ and ended_ carry its position from one row to the next.
 */
#include "reports/lists/mitoroku.h"

#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/value_text.h"

#include <QFileInfo>
#include <algorithm>

namespace PrintMitoroku {

using platform::report::Font;
using platform::report::LayoutBuilder;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;

namespace {

using platform::fieldtext::text;

// A text as a number for the order; texts that are no number sort after.
std::pair<int, qlonglong> asNumber(const QString& t)
{
    // The first member ranks numbers before other texts: "12" gives {0, 12}, while "A" and an
    // empty text both give {1, 0}. So "9" sorts before "10", which a plain text comparison would
    // reverse.
    bool ok = false;
    const qlonglong n = t.trimmed().toLongLong(&ok);
    return ok ? std::pair{0, n} : std::pair{1, 0LL};
}

// Twips: the step from one entry block to the next, and the vertical rules at the block edges. The
// first and last rule are the outer frame, so the loop for the heading's inner rules uses only 1
// to 4.
constexpr int kBlock = 3060;
constexpr int kVerticals[] = {0, 3061, 6123, 9184, 12245, 15306};

} // namespace

std::vector<Name> ReadNames(const QString& workFile)
{
    if (!QFileInfo::exists(workFile))
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("ファイルが見つかりません: ") + workFile);
    auto c = platform::db::Connection::open(app::JetSettings(workFile));
    std::vector<Name> out;
    for (auto rs = c->query(QStringLiteral("SELECT 名称ｺｰﾄﾞ, 区分, SEQNO, ｶﾗﾑ FROM 名称未登録")); !rs->eof(); rs->moveNext())
        out.push_back({text(rs->value(0)), text(rs->value(1)), text(rs->value(2)), text(rs->value(3))});
    c->close();
    // The raw text follows each numeric key to separate values that count as equal, such as "1"
    // and "01", or two texts that are not numbers. Entries equal in every key keep the order in
    // which they were read.
    std::stable_sort(out.begin(), out.end(), [](const Name& a, const Name& b) {
        const auto ka = std::tuple(a.area, asNumber(a.seqNo), a.seqNo, asNumber(a.column), a.column, a.code);
        const auto kb = std::tuple(b.area, asNumber(b.seqNo), b.seqNo, asNumber(b.column), b.column, b.code);
        return ka < kb;
    });
    return out;
}

QString PageText(int page)
{
    // Padded on the left to four characters: 7 becomes "PAGE-   7" and 12 becomes "PAGE-  12".
    const QString n = QStringLiteral("    ") + QString::number(page);
    return QStringLiteral("PAGE-") + n.right(4);
}

platform::report::Layout apPrintMitoroku()
{
    auto font = [](double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; };
    LayoutBuilder b(QStringLiteral("apPrintMitoroku"));
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(921, 1247, 0, 0);
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 850)
        .font(font(9))
        .label(QStringLiteral("Hed帳表名"), 260, 60, 3500, 240, QStringLiteral("（仕上　名称未登録リスト）"))
        .font(font(12))
        .field(QStringLiteral("Hedタイトル"), 3720, 165, 6360, 270)
        .font(font(9))
        .field(QStringLiteral("Hed日付"), 11562, 180, 1590, 270)
        .font(font(10))
        .field(QStringLiteral("Hedページ"), 14163, 270, 1020, 270)
        .font(font(9));
    static const std::pair<const char*, std::pair<int, int>> headings[] = {
        {"コード", {0, 900}}, {"区分", {960, 420}}, {"ＳＥＱ", {1380, 840}}, {"カラム", {2280, 660}}};
    for (int n = 1; n <= 5; ++n)
        for (int k = 0; k < 4; ++k) {
            // For n = 2 and k = 3 this makes Label8 at 60 + 3060 + 2280 = 5400. The detail fields
            // reuse the same offsets and widths, which keeps them under their headings.
            const auto& [caption, box] = headings[k];
            b.label(QStringLiteral("Label%1").arg(4 * n - 3 + k), 60 + kBlock * (n - 1) + box.first, 600, box.second, 240,
                    QString::fromUtf8(caption));
        }
    b.line(QStringLiteral("Line1"), 0, 540, 15300, 540).line(QStringLiteral("Line4"), 0, 848, 15308, 848);
    b.line(QStringLiteral("Line2"), 0, 540, 0, 850).line(QStringLiteral("Line3"), 15306, 540, 15306, 850);
    for (int i = 1; i <= 4; ++i)
        b.line(QStringLiteral("Line%1").arg(4 + i), kVerticals[i], 540, kVerticals[i], 850);

    b.section(SectionKind::Detail, QStringLiteral("Detail"), 224).font(font(9));
    static const char* fields[] = {"fldコード", "fld区分", "fldSEQ", "fldカラム"};
    for (int n = 1; n <= 5; ++n)
        for (int k = 0; k < 4; ++k)
            b.field(QString::fromUtf8(fields[k]) + QString::number(n), 60 + kBlock * (n - 1) + headings[k].second.first, 20,
                    headings[k].second.second, 240);
    // These continue the numbering after Line5 to Line8 of the header, as Line9 to Line14.
    for (int i = 0; i < 6; ++i)
        b.line(QStringLiteral("Line%1").arg(9 + i), kVerticals[i], 0, kVerticals[i], 225);
    // Closes the table at the foot of a page; detailFormat shows it only on the page's last row.
    b.line(QStringLiteral("LineLast"), 0, 222, 15300, 222);
    b.section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    return b.build();
}

clsPrintMitoroku::clsPrintMitoroku(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args, std::vector<Name> names)
    : ListHandler(ctx, args, QStringLiteral("仕上名称未登録ﾘｽﾄ　印刷中"), QStringLiteral("（仕上　名称未登録リスト）")),
      names_(std::move(names))
{
}

void clsPrintMitoroku::startRows()
{
    next_ = 0;
    rows_ = 0;
    ended_ = false;
}

void clsPrintMitoroku::detailFormat(Report& r, Section& s)
{
    // Returning without repeatDetail ends the rows. If the names run out earlier on the page, the
    // test fails and blank rows follow until the page is full.
    if (rows_ >= kRowsPerPage && ended_)
        return; // the list ends after the last row of its page
    ++rows_;
    auto& l = r.layout();
    for (int n = 1; n <= kEntriesPerRow; ++n) {
        const QString k = QString::number(n);
        // Past the last name this stays empty, and its empty texts overwrite what the previous row
        // left in the fields.
        Name e;
        if (next_ < names_.size())
            e = names_[next_++];
        // Set as soon as the last name is taken, not on the next call, so a list that exactly
        // fills its page is known to be finished and gets no further page.
        if (next_ >= names_.size())
            ended_ = true;
        l.setText(QStringLiteral("fldコード") + k, e.code);
        l.setText(QStringLiteral("fld区分") + k, e.area);
        l.setText(QStringLiteral("fldSEQ") + k, e.seqNo);
        l.setText(QStringLiteral("fldカラム") + k, e.column);
    }
    const bool last = rows_ >= kRowsPerPage;
    l.setVisible(QStringLiteral("LineLast"), last);
    r.repeatDetail();
    // rows_ restarts only when names remain; after the final row it keeps its value, which the
    // test at the top needs to stop.
    if (last && !ended_) {
        s.newPageAfter = true;
        rows_ = 0;
    }
}

void Entry::ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args)
{
    ctx.PrnAbortFlg = 0;
    if (!mdlACT::CheckArgs(args, 0, ctx.services->messages()))
        return;
    ctx.PrnOutFlg = args.output == QStringLiteral("1") ? 0 : 1;
    std::vector<Name> names = ReadNames(args.workFile);
    if (names.empty())
        return;
    const int perPage = clsPrintMitoroku::kRowsPerPage * clsPrintMitoroku::kEntriesPerRow;
    // Rounds up: if a page held 10 names, 10 names would give 1 page and 11 would give 2. It must
    // be computed before names is moved into the handler, and before the run, because reportStart
    // passes it to the progress window.
    ctx.PrnMaxPage = int((names.size() + perPage - 1) / perPage);
    clsPrintMitoroku events(ctx, args, std::move(names));
    Report report(apPrintMitoroku(), events);
    mdlACT::OutputReport(ctx, report, kDocumentName);
}

} // namespace PrintMitoroku
