/*
 * Reads the findings of the work file into memory, sorts and counts them, and prints them one
 * detail line at a time. Entry::ActMain drives the run: it opens and reads the file, closes it,
 * and hands the data to clsPrintPEror together with the layout. The handler is a small state
 * machine on stage_: finding rows first, then the four count lines, then blank lines down to the
 * bottom rule. Each call of detailFormat fills one line and asks for the next with repeatDetail
 * until finished_ is set.
 */
#include "reports/lists/peror.h"

#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/lists/mitoroku.h"

#include <QFileInfo>
#include <algorithm>
#include <tuple>

namespace PrintPEror {

using platform::report::Align;
using platform::report::Font;
using platform::report::LayoutBuilder;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;

namespace {

// Null and empty values both become an empty string here, so the printing code needs no Null check
// of its own.
QString perorText(const platform::Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

// The detail fields from left to right. The layout, dataLine and closingLine address them by
// index, and the count lines rely on 2 being the item and 3 the level, so the order must not
// change alone.
const QString kFields[] = {QStringLiteral("fld区分"),        QStringLiteral("fldseq"),
                           QStringLiteral("fld項目名"),      QStringLiteral("fldレベル"),
                           QStringLiteral("fldエラーNO"),     QStringLiteral("fldエラーメッセージ"),
                           QStringLiteral("fldエラー対処")};

} // namespace

// A missing file raises the same error type as a failed open, so the caller handles both in one
// catch.
std::unique_ptr<platform::db::Connection> OpenWorkFile(const QString& workFile)
{
    if (!QFileInfo::exists(workFile))
        throw platform::Error(platform::err::CannotOpen, kOpenFailed);
    return platform::db::Connection::open(app::JetSettings(workFile));
}

Data ReadFindings(platform::db::Connection& c)
{
    Data d;
    // The values are taken by position, so the order of this column list and the indexes 0 to 9
    // below must be changed together.
    for (auto rs = c.query(QStringLiteral("SELECT 区分, 区分名, ﾍﾟｱSEQ, SEQNO, カラム位置, 項目名, レベル, "
                                           "エラーＮＯ, ｴﾗｰﾒｯｾｰｼﾞ, 内容 FROM ﾌﾟﾙｰﾌｴﾗｰ"));
         !rs->eof(); rs->moveNext()) {
        Finding f;
        f.area = perorText(rs->value(0));
        f.areaName = perorText(rs->value(1));
        // The Null flag is kept beside the number because Null is stored as 0; without it a Null
        // pair number could not be told from a real 0 when sorting.
        f.pairNull = rs->value(2).isNull();
        f.pairSeq = f.pairNull ? 0 : rs->value(2).toInt();
        f.seqNull = rs->value(3).isNull();
        f.seqNo = f.seqNull ? 0 : rs->value(3).toInt();
        f.seqText = perorText(rs->value(3));
        f.column = perorText(rs->value(4));
        f.item = perorText(rs->value(5));
        f.level = perorText(rs->value(6));
        f.errorNo = perorText(rs->value(7));
        f.message = perorText(rs->value(8));
        f.remedy = perorText(rs->value(9));
        d.rows.push_back(std::move(f));
    }
    // By area letter, pair number, line and column position; Null first.
    std::stable_sort(d.rows.begin(), d.rows.end(), [](const Finding& a, const Finding& b) {
        // Negating the Null flags puts Null first, as false sorts before true. Only the first
        // character of the area counts, so B1 and B2 tie and their pair numbers decide. The column
        // position is compared as text, so "10" comes before "9". Rows equal in every key keep the
        // order in which they were read.
        return std::tuple(a.area.left(1), !a.pairNull, a.pairSeq, !a.seqNull, a.seqNo, a.column) <
               std::tuple(b.area.left(1), !b.pairNull, b.pairSeq, !b.seqNull, b.seqNo, b.column);
    });
    for (const Finding& f : d.rows) {
        if (f.level == QLatin1String("E"))
            ++d.counts.errors;
        else if (f.level == QLatin1String("W"))
            ++d.counts.warnings;
        else if (f.level == QLatin1String("C"))
            ++d.counts.costItems;
        else if (f.level == QLatin1String("Z"))
            ++d.counts.overflows;
    }
    return d;
}

// Adding 34 before the division rounds up: 32 rows give (32 + 3 + 34) / 35 = 1, and 33 rows give
// 70 / 35 = 2.
int ExpectedPages(int rows) { return (rows + 3 + kLinesPerPage - 1) / kLinesPerPage; }

// The frame is drawn in parts: the header has its own box, each detail line adds the two side
// lines, and Line7 closes the box. The handler finds fields and lines by name, so a renamed
// control must be renamed there too.
platform::report::Layout apPrintPEror()
{
    auto font = [](double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; };
    LayoutBuilder b(QStringLiteral("apPrintPEror"));
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(1134, 1134, 283, 822);
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 794)
        .font(font(9))
        .label(QStringLiteral("Hed帳表名"), 0, 0, 3510, 240, QStringLiteral("（仕上　プルーフエラーリスト）"))
        .font(font(12))
        .field(QStringLiteral("Hedタイトル"), 0, 213, 10772, 283)
        .font(font(9))
        .field(QStringLiteral("Hed日付"), 10886, 265, 1590, 270)
        .font(font(10))
        .field(QStringLiteral("Hedページ"), 12927, 265, 1590, 270)
        .font(font(9));
    static const struct {
        const char* caption;
        int left, width;
    } headings[] = {{"区分", 90, 540},      {"SEQ", 1440, 360},           {"項目名", 1890, 1980}, {"ﾚﾍﾞﾙ", 4050, 540},
                    {"ｴﾗｰ№", 4590, 900}, {"エラーメッセージ", 5580, 2700}, {"エラー対処", 9360, 2700}};
    // The captions become Label2 to Label8, and the loop's bound must match the number of
    // headings.
    for (int i = 0; i < 7; ++i)
        b.label(QStringLiteral("Label%1").arg(i + 2), headings[i].left, 550, headings[i].width, 240,
                QString::fromUtf8(headings[i].caption));
    b.line(QStringLiteral("Line1"), 0, 490, 0, 790).line(QStringLiteral("Line2"), 15360, 490, 15360, 790);
    b.line(QStringLiteral("Line3"), 0, 490, 15360, 490).line(QStringLiteral("Line4"), 0, 765, 15360, 765);

    b.section(SectionKind::Detail, QStringLiteral("Detail"), 240).font(font(9));
    b.line(QStringLiteral("Line5"), 0, 0, 0, 236).line(QStringLiteral("Line6"), 15360, 0, 15360, 236);
    b.line(QStringLiteral("Line7"), 0, 235, 15360, 235);
    b.field(kFields[0], 180, 0, 1170, 235)
        .field(kFields[1], 1350, 0, 450, 235)
        .field(kFields[2], 1890, 0, 2070, 235)
        .field(kFields[3], 4039, 0, 496, 213)
        .field(kFields[4], 4590, 0, 810, 235)
        .field(kFields[5], 5580, 0, 3690, 235)
        .field(kFields[6], 9360, 0, 5850, 235);
    b.section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 1);
    return b.build();
}

clsPrintPEror::clsPrintPEror(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args, Data data)
    : ListHandler(ctx, args, QStringLiteral("仕上ﾌﾟﾙｰﾌｴﾗｰﾘｽﾄ　印刷中"), QStringLiteral("（仕上　プルーフエラーリスト）")),
      data_(std::move(data))
{
}

// Puts the state back to the first row so that a run starts afresh. With no rows it goes straight
// to the count lines, as dataLine may not be entered without a row to print.
void clsPrintPEror::startRows()
{
    next_ = 0;
    lines_ = 0;
    stage_ = data_.rows.empty() ? 0 : 5;
    finished_ = false;
    lastArea_.clear();
}

// Fills one line for each call. Once finished_ is set it returns before repeatDetail, and that is
// what ends the list.
void clsPrintPEror::detailFormat(Report& r, Section& s)
{
    if (finished_)
        return;
    auto& l = r.layout();
    if (stage_ == 5)
        dataLine(l, s);
    else
        closingLine(l);
    r.repeatDetail();
}

// Prints the row at next_. It is called only in stage 5, which guarantees that next_ is still
// inside the rows.
void clsPrintPEror::dataLine(platform::report::Layout& l, Section& s)
{
    const Finding& f = data_.rows[next_++];
    ++lines_;
    if (f.areaName != lastArea_) {
        l.setText(kFields[0], f.areaName);
        lastArea_ = f.areaName;
    } else {
        l.setText(kFields[0], QString());
    }
    l.setText(kFields[1], f.seqText);
    l.setText(kFields[2], f.item);
    // closingLine turns this same control to the right for the counts, so the alignment is set
    // again for each row.
    l.control(kFields[3]).align = Align::Left;
    l.setText(kFields[3], f.level);
    l.setText(kFields[4], f.errorNo);
    l.setText(kFields[5], f.message);
    l.setText(kFields[6], f.remedy);
    // Within the data the rule is shown only on the 35th line. Forgetting the last area there
    // makes its name print again on the next page, even when it has not changed.
    const bool full = lines_ >= kLinesPerPage;
    l.setVisible(QStringLiteral("Line7"), full);
    if (full) {
        s.newPageAfter = true;
        lastArea_.clear();
        lines_ = 0;
    }
    // The stage changes after the last row is filled, so the next call prints the first count
    // line. With exactly 35 rows the page break is already requested, and the counts start on a
    // new page.
    if (next_ >= data_.rows.size())
        stage_ = 0;
}

void clsPrintPEror::closingLine(platform::report::Layout& l)
{
    // The controls keep the texts of the line before, so all of them are emptied first.
    for (const QString& f : kFields)
        l.setText(f, QString());
    ++lines_;
    if (stage_ < 4) {
        // Labels and counts are both indexed by stage_ and must stay in the same order.
        static const QString* const labels[] = {&kErrorCount, &kWarningCount, &kCostItemCount, &kOverflowCount};
        const int counts[] = {data_.counts.errors, data_.counts.warnings, data_.counts.costItems, data_.counts.overflows};
        l.setText(kFields[2], *labels[stage_]);
        l.control(kFields[3]).align = Align::Right;
        l.setText(kFields[3], QString::number(counts[stage_]));
        // The count lines follow the data on its page (at most 38 lines);
        // when the last of them reaches the 35th line it carries the bottom
        // rule itself and the list ends there.
        const bool last = stage_ == 3 && lines_ >= kLinesPerPage;
        l.setVisible(QStringLiteral("Line7"), last);
        finished_ = last;
        // After the fourth count this gives stage 4, which remains until a blank line reaches the
        // page's last line.
        ++stage_;
        return;
    }
    const bool last = lines_ >= kLinesPerPage;
    l.setVisible(QStringLiteral("Line7"), last);
    finished_ = last;
}

void Entry::ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args)
{
    ctx.PrnAbortFlg = 0;
    if (!mdlACT::CheckArgs(args, 0, ctx.services->messages()))
        return;
    ctx.PrnOutFlg = args.output == QStringLiteral("1") ? 0 : 1;
    platform::Messages& box = ctx.services->messages();
    std::unique_ptr<platform::db::Connection> work;
    try {
        work = OpenWorkFile(args.workFile);
    } catch (const platform::Error&) {
        box.msgBox(kOpenFailed, platform::mb::Exclamation);
        return;
    }
    // Reading has its own try block so that a table failure shows a different message from a
    // failed open.
    Data data;
    try {
        data = ReadFindings(*work);
    } catch (const platform::Error&) {
        box.msgBox(kTableFailed, platform::mb::Exclamation, QStringLiteral("PrintPEror"));
        return;
    }
    // All rows are in memory by now, so the work file is not kept open while the report is
    // produced.
    work->close();
    if (data.rows.empty())
        return;
    // The row count has to be taken before the data is moved into the handler below.
    ctx.PrnMaxPage = ExpectedPages(int(data.rows.size()));
    ctx.PrnCancelFlg = 0;
    // The handler is declared before the report that uses it, so it is destroyed after it.
    clsPrintPEror events(ctx, args, std::move(data));
    Report report(apPrintPEror(), events);
    mdlACT::OutputReport(ctx, report, kDocumentName);
}

} // namespace PrintPEror
