// The list of unregistered names: five entries a row in row-major order,
// 40 rows a page (200 names fill exactly one page, 201 start a second),
// the rest of the last row and page empty, Null printed empty, the page
// number in its four characters; a complete print numbers on from the
// pages before; no names, no report.
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "reports/lists/mitoroku.h"
#include "reports/runtime/runtime.h"
#include "support/report_services.h"
#include "support/scripted_messages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace mitoroku_test {

using namespace PrintMitoroku;
using platform::Value;

namespace {

struct Services : testsupport::FakeReportServices {
    Services()
    {
        currentMessages = true;
    }
};

// A work file whose 名称未登録 holds `n` names (the third with Null columns).
QString workFile(QTemporaryDir& dir, int n)
{
    const QString path = dir.filePath(QStringLiteral("WKQ80_一覧.Q80"));
    platform::db::ConnectionSettings cs = app::JetSettings(path);
    cs.createIfMissing = true;
    auto c = platform::db::Connection::open(cs);
    platform::db::TableDef t;
    t.name = QStringLiteral("名称未登録");
    for (auto [name, size] : {std::pair{"名称ｺｰﾄﾞ", 16}, {"SEQNO", 10}, {"区分", 2}, {"ｶﾗﾑ", 10}})
        t.columns.push_back({QString::fromUtf8(name), platform::db::SqlType::VarChar, size});
    c->createTable(t);
    for (int i = 1; i <= n; ++i)
        c->execute(QStringLiteral("INSERT INTO 名称未登録 (名称ｺｰﾄﾞ, SEQNO, 区分, ｶﾗﾑ) VALUES (?, ?, ?, ?)"),
                   {QStringLiteral("8 00 %1").arg(i, 3, 10, QLatin1Char('0')), i == 3 ? Value::null() : Value(QString::number(i)),
                    QStringLiteral("D9"), i == 3 ? Value::null() : Value(QStringLiteral("7"))});
    c->close();
    return path;
}

QString textOf(const platform::report::DrawOp& op) { return op.lines.join(u' '); }

struct Printed {
    int pages = 0;
    QStringList pageTexts;
};

Printed run(int names, bool complete = false, int lastPage = 0)
{
    QTemporaryDir dir;
    const QString path = workFile(dir, names);
    mdlACT::RunContext ctx;
    Services services;
    ctx.services = &services;
    ctx.IssikiFlg = complete ? 1 : 0;
    ctx.IssikiLastPage = lastPage;
    mdlACT::ReportArgs args{path, QStringLiteral("池袋計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"), {}};
    clsPrintMitoroku events(ctx, args, ReadNames(path));
    platform::report::Report report(apPrintMitoroku(), events);
    report.run();
    Printed out;
    out.pages = report.pages().count();
    for (int p = 0; p < out.pages; ++p)
        for (const auto& op : report.pages().page(p).ops)
            if (textOf(op).startsWith(QStringLiteral("PAGE-")))
                out.pageTexts << textOf(op);
    return out;
}

TEST(Mitoroku, PagesOf200NamesNumberedInFourCharacters)
{
    struct Case {
        int names, pages;
    };
    for (const Case c : std::vector<Case>{{1, 1}, {200, 1}, {201, 2}, {401, 3}}) {
        const Printed p = run(c.names);
        EXPECT_EQ(p.pages, c.pages) << c.names;
        ASSERT_EQ(p.pageTexts.size(), c.pages);
        EXPECT_EQ(p.pageTexts.first(), QStringLiteral("PAGE-   1"));
    }
    EXPECT_EQ(run(201, true, 9).pageTexts, (QStringList{"PAGE-  10", "PAGE-  11"}));
    EXPECT_EQ(PageText(12345), QStringLiteral("PAGE-2345"));
}

TEST(Mitoroku, RowMajorWithTheRestOfTheLastRowEmpty)
{
    QTemporaryDir dir;
    const QString path = workFile(dir, 7);
    const std::vector<Name> names = ReadNames(path);
    ASSERT_EQ(names.size(), 7u);
    // By area, then SEQ as a number; a name without SEQ last, Null printed empty.
    EXPECT_EQ(names[6].code, QStringLiteral("8 00 003"));
    EXPECT_EQ(names[6].seqNo, QString());
    EXPECT_EQ(names[6].column, QString());
    mdlACT::RunContext ctx;
    Services services;
    ctx.services = &services;
    mdlACT::ReportArgs args{path, QStringLiteral("池袋計画"), QStringLiteral(" "), QStringLiteral("1"), {}};
    clsPrintMitoroku events(ctx, args, names);
    platform::report::Report report(apPrintMitoroku(), events);
    // Five names left to right, then two, in the order they print.
    report.run();
    ASSERT_EQ(report.pages().count(), 1);
    QStringList codes;
    for (const auto& op : report.pages().page(0).ops)
        if (textOf(op).startsWith(QStringLiteral("8 00 ")))
            codes << textOf(op);
    EXPECT_EQ(codes, (QStringList{"8 00 001", "8 00 002", "8 00 004", "8 00 005", "8 00 006", "8 00 007", "8 00 003"}));
    bool title = false;
    for (const auto& op : report.pages().page(0).ops)
        title = title || textOf(op) == QStringLiteral("*** 池袋計画 ***");
    EXPECT_TRUE(title);
}

TEST(Mitoroku, TheEntryShowsNothingWithoutNames)
{
    testsupport::ScriptedMessagesScope messages;
    QTemporaryDir dir;
    Services services;
    mdlACT::RunContext ctx;
    ctx.services = &services;
    Entry entry;
    entry.ActMain(ctx, {workFile(dir, 0), QStringLiteral("x"), QStringLiteral(" "), QStringLiteral("1"), {}});
    EXPECT_TRUE(services.shown.isEmpty());
    QTemporaryDir dir2;
    entry.ActMain(ctx, {workFile(dir2, 3), QStringLiteral("x"), QStringLiteral(" "), QStringLiteral("1"), {}});
    EXPECT_EQ(services.shown, QStringLiteral("名称未登録リスト"));
    EXPECT_EQ(services.pages.count(), 1);
    EXPECT_TRUE(messages->calls().empty());
    // A work file without the table fails the entry (the dispatcher's print error).
    EXPECT_THROW(entry.ActMain(ctx, {dir.filePath(QStringLiteral("none.Q80")), QStringLiteral("x"), QStringLiteral(" "),
                                     QStringLiteral("1"), {}}),
                 std::exception);
}

} // namespace

} // namespace mitoroku_test
