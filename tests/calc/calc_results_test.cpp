// Every table a calculation writes, row by row: small projects (memory
// formulas, registers, automatic formulas, a floor range, places, a minus
// line and a deduction; fittings and timber, a timber room over a floor
// range) are calculated and their results moved into the
// project by job 0; every result table of the work file and every
// calculated table of the project is compared, as a digest of its rows in
// the order of their values (natural keys first, so the order rows are
// written in does not count), with the digests of the same projects
// calculated before. A change in how the results are written (written
// once, copied by the database, their indexes built later) must leave
// every one of them as it is; on a difference the test prints the table's
// rows. The work file's take-off lines are compared too, and each project
// is calculated a second time from its lines laid out as job 2 leaves them
// (the project's records, the detail code last): every digest alike.
#include "app/appstate.h"
#include "app/project_masters.h"
#include "app/register.h"
#include "app/schema/databases.h"
#include "app/schema/takeoff_tables.h"
#include "app/workfile.h"
#include "calc/run/calc_run.h"
#include "calc/run/fittings_step.h"
#include "calc/run/presteps.h"
#include "platform/db/attach.h"
#include "platform/messages.h"
#include "summaries/summary_step.h"
#include "timber/calc/timber_step.h"
#include "support/dbtest.h"
#include "support/fittings_rows.h"
#include "support/scoped_env.h"
#include "worktransfer/jobs.h"
#include "worktransfer/table_lists.h"
#include "worktransfer/work_lines.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace calc_results_test {

using platform::Value;
using platform::db::Connection;

namespace {

// The base of the database names. `calculate` appends its index, so 0 to 2 are the plain runs and
// 10 to 12 the runs with kept lines, each with its own project and work file.
const QString kProject = QStringLiteral("Q80_計算R");

// The summary step of the program: the cost-item summary, per floor, the
// portions and the by-part axes, on the calculation copy.
struct Summaries : calc::SummaryStep {
    // Names, master data and detail codes are all taken from the project, while the summaries are
    // made on the calculation's copy. The request's two flags follow `ctx.calculated`, so the step
    // asks for work rows only after a calculation.
    calc::StepStatus run(calc::StepContext& ctx) override
    {
        summaries::SummaryRequest req;
        req.names.project = &ctx.project;
        req.names.master = &ctx.project;
        req.showErrors = false;
        req.floorSummary = true;
        req.detailCodes = &ctx.project;
        req.calculated = ctx.calculated;
        req.workRows = ctx.calculated;
        const summaries::StepResult r = summaries::RunSummaryStep(ctx.copy, req);
        // The work table is reported as written only if the step succeeded and the rows were asked
        // for; otherwise the run would be told of a result that is not there.
        if (r.ok && req.workRows)
            ctx.writtenResults << QStringLiteral("科目別集計ワーク");
        // The message is handed on whatever the outcome, and the status alone tells success from
        // failure. The test also expects the run's failure text to be empty at the end.
        ctx.failure = r.message;
        return r.ok ? calc::StepStatus::Done : calc::StepStatus::Failed;
    }
};

// A run needs a progress receiver. This one shows nothing and never asks for a stop, so a
// calculation goes through to its end.
struct Quiet : calc::RunProgress {
    void caption(const QString&) override {}
    void step(const QString&) override {}
    void bar(int, int) override {}
    bool stopRequested() override { return false; }
};

// The rooms and lines of one small project.
struct Shape {
    const char* name;
    // Zero is stored as NULL and not as the text 0, so the shapes without places have an empty
    // field in room " 1".
    int places;         // 個所 of room " 1"
    // The deduction is a tenth line and an item of its own. It adds one row each to the take-off
    // lines and to C_仕上拾D9.
    bool deduction;     // a line of room " 1" deducted from the first finish
    // Room " 2" then counts once per floor: C_仕上拾D1 has 1 + 3 = 4 rows where the plain shape has
    // 2, and the room's single item gives three rows in C_仕上拾D9.
    bool secondFloor;   // room " 2" over floors 1 to 3
    // Also decides whether the summary step is run at all. Without it the summary tables stay
    // empty, which is why the plain shape expects them so.
    bool outline;       // a finish list and the outline of the cost-item summary
    // Also decides whether the fittings and timber steps are run. The default lets a shape without
    // fittings leave the value out.
    bool fittingsTimber = false; // two fittings with items, timber rooms and lines (one over floors 1 to 3)
};

// The position in this array is the position of the shape's digests in `expected`, so a shape
// inserted in the middle moves all that follow it. A new one at the end has no digests yet and
// makes the test print them.
const Shape kShapes[] = {
    {"plain", 0, false, false, false},
    {"places, deduction, floor range and summaries", 3, true, true, true},
    {"fittings and timber with summaries", 0, false, true, true, true},
};

// AW1 (1800 x 1200, count 2: painting and glass) on floor 1, SD1 (900 x
// 2100, A 300, B 500: hardware) on floor 2, as the fitting screens store
// them, and their flat rows.
void addFittings(Connection& w)
{
    using testsupport::fittingBody;
    using testsupport::fittingItem;
    // The sizes are given as text, as the fitting screens keep them. The two items differ in what
    // they draw on: one formula is the outline (W+H)*2, the other the area W*H.
    fittings::codec::Body aw = fittingBody(u"AW1", u"0", u"", u"1800", u"1200", u"2", u"アルミサッシ");
    aw.floor = QStringLiteral("1");
    testsupport::insertFitting(w, false, 11, 1, aw,
                               {fittingItem(u"1", u"010003", u"ＳＯＰ", u"(W+H)*2"),
                                fittingItem(u"2", u"010004", u"透明ガラス", u"W*H", u"2.0")});
    fittings::codec::Body sd = fittingBody(u"SD1", u"0", u"", u"900", u"2100", u"1", u"鋼製扉");
    sd.floor = QStringLiteral("2");
    sd.A = QStringLiteral("300");
    sd.B = QStringLiteral("500");
    // The item's formula is the constant 1, so neither the opening's size nor A and B enter into
    // it. The fitting lies on another floor than AW1, which gives the per-floor results two floors
    // to tell apart.
    testsupport::insertFitting(w, false, 12, 2, sd, {fittingItem(u"5", u"010006", u"丁番", u"1", u"3")});
    // The flat rows are made from the fittings stored above, so both must be in place first. The
    // two fittings and their three items come out as two rows of C_建具拾 and three of C_建具廻.
    w.beginTrans();
    calc::TateguC1_Create(w);
    w.commitTrans();
}

// Timber rooms " 101" on floor 1 and " 201" over floors 1 to 3, a line of
// each with a section and a painting, and one without sizes.
void addTimber(Connection& w)
{
    // The open places are, in order, 連番, 枝番, both floors, the room number, 個所, SEQNO and the two
    // keys; everything else is the same for both rooms.
    const QString room = QStringLiteral(
        "INSERT INTO O_木材拾E1 (区分, 連番, 枝番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 部屋名称ｺｰﾄﾞ, 部屋名称, 個所, 部分別ｺｰﾄﾞ, SEQNO, "
        "キー１, キー２, 仕上区分ｺｰﾄﾞ) VALUES ('E1', ?, ?, ?, ?, ?, '001', '事務室', ?, '000', ?, ?, ?, 1)");
    // A blank second floor means the room lies on floor 1 alone. It has two places, where the next
    // room has an empty 個所 and a floor range instead.
    w.execute(room, {1, 1, QStringLiteral(" 1"), QStringLiteral("  "), QStringLiteral(" 101"), QStringLiteral("  2"), 10, 1, 1});
    w.execute(room, {2, 2, QStringLiteral(" 1"), QStringLiteral(" 3"), QStringLiteral(" 201"), QStringLiteral(""), 20, 2, 2});
    // The open places are the room's and the line's number, 枝番, the three sizes, 個所, 形状, SEQNO and
    // the two keys. The wood's codes and the painting's cost item 220 are fixed.
    const QString line = QStringLiteral(
        "INSERT INTO O_木材拾E9 (区分, 連番E1, 連番E9, 枝番, 木材振替科目, 木材名称ｺｰﾄﾞ科目, 木材名称ｺｰﾄﾞ材料, 集計コード, "
        "木材寸法縦, 木材寸法横, 木材寸法長, 個所, 余長個所, 塗装振替科目, 形状, 指示, 塗装寸法長, 塗装寸法高, SEQNO, "
        "木材材料名称, キー１, キー２) VALUES ('E9', ?, ?, ?, '140', '140', '001', '01', ?, ?, ?, ?, ' 1', '220', ?, ' ', "
        "'', '', ?, '杉', ?, ?)");
    w.execute(line, {1, 1, 1, QStringLiteral("  45"), QStringLiteral("  90"), QStringLiteral(" 300"), QStringLiteral(" 2"),
                     QStringLiteral("A"), 1, 1, 1});
    // The line without sizes has a count of 3 but neither section nor length nor 形状, so the timber
    // step also meets empty fields in a room that has a complete line.
    w.execute(line, {1, 2, 2, QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("3"),
                     QStringLiteral(""), 2, 1, 2});
    // The line number starts again at 1 in the second room while 枝番 and SEQNO run on. Over floors
    // 1 to 3 this line gives three rows, which with the two of the first room makes the five rows
    // of C_木材拾E9.
    w.execute(line, {2, 1, 3, QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("200"), QStringLiteral("2"),
                     QStringLiteral("D"), 3, 2, 1});
}

// An empty literal is recognised by its terminating zero. Lines that deduct from nothing thus get
// NULL as their minus part and finish, and only the deduction names a target.
Value orNull(const char16_t* text)
{
    return *text ? Value(QString::fromUtf16(text)) : Value::null();
}

void fill(Connection& w, const Shape& s)
{
    // The floors of the building: one basement, three storeys and one penthouse. The range of room
    // " 2", 1 to 3, lies within the general storeys.
    w.execute(QStringLiteral("INSERT INTO O_共通概要A12 (階構成地下, 階構成一般, 階構成PH) VALUES ('B1', '3', 'P1')"));
    // Both rooms have the same sizes. 540 by 320 is 5.40 × 3.20 = 17.28, the floor area given, so
    // a change to one of these numbers has to be carried into the others.
    const QString room = QStringLiteral(
        "INSERT INTO O_仕上拾Ｄ１ (連番, キー１, 部屋ＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 仕上区分ｺｰﾄﾞ, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, "
        "天井, 巾木, 床面積, ＳＥＱＮＯ, 部屋名称, 個所) VALUES (?, ?, ?, ?, ?, 1, '1', '540', '320', '250', '60', 17.28, ?, ?, ?)");
    w.execute(room, {1, 1, QStringLiteral(" 1"), QStringLiteral(" 1"), QStringLiteral("  "), 1, QStringLiteral("事務室"),
                     s.places > 0 ? Value(QString::number(s.places)) : Value::null()});
    // The second room always exists. Only its end floor depends on the shape, so the number of
    // take-off lines does not change with the range.
    w.execute(room, {2, 2, QStringLiteral(" 2"), QStringLiteral(" 1"), s.secondFloor ? QStringLiteral(" 3") : QStringLiteral("  "),
                     2, QStringLiteral("階段"), Value::null()});
    // The memory formula belongs to key 1, the first room. Its sign G stands for A*B, here 17.28,
    // and item 6 below multiplies it by the ceiling: 17.28 × 2.50 = 43.2.
    w.execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式) VALUES (0, 1, 1, 'G', 'A*B')"));
    // The fields are filled by position in the list below. The texts are pointers to literals,
    // which live as long as the program, so copying a line is enough.
    struct Line {
        int room, item, sub, seqNo;
        const char16_t *part, *finish, *formula, *autoCode, *minusPart, *minusFinish;
    };
    // A blank part and finish continue the item above. Item 2 depends on the order of its lines:
    // (5.4 + 3.2) × 2 × 2.5 = 43 goes into register AB, and the next line takes 3.2 from it,
    // leaving 39.8. Items 3 and 4 end in half a hundredth and so test the rounding of a positive
    // and a negative value. Item 5 has an automatic code, which adds a line: nine lines give ten
    // rows of 増減式.
    std::vector<Line> lines = {
        {1, 1, 1, 1, u"001", u"0000000001", u"A*B", u"", u"", u""},
        {1, 1, 2, 2, u"   ", u"          ", u"-0.9*0.9", u"", u"", u""},
        {1, 2, 1, 3, u"055", u"0000000002", u"(A+B)*2*E=2AB", u"", u"", u""},
        {1, 2, 2, 4, u"   ", u"          ", u"AB-0.8*2*2", u"", u"", u""},
        {1, 3, 1, 5, u"001", u"0000000003", u"12.345", u"", u"", u""},
        {1, 4, 1, 6, u"001", u"0000000004", u"-0.005", u"", u"", u""},
        {1, 5, 1, 7, u"001", u"0000000005", u"-0.5", u"1", u"", u""},
        {1, 6, 1, 8, u"001", u"0000000006", u"G*E", u"", u"", u""},
        {2, 1, 1, 9, u"001", u"0000000001", u"1", u"", u"", u""},
    };
    if (s.deduction)
        lines.push_back({1, 7, 1, 10, u"001", u"0000000007", u"0.8*2", u"", u"001", u"0000000001"});
    if (s.outline) {
        // Cost items 20 and 21 under kind 01, summary 1; the finishes of
        // part 001 and 055 in the list with their units.
        w.execute(QStringLiteral("INSERT INTO O_概要２ (仕上区分コード) VALUES (1), (2)"));
        w.execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ, V4_Opt_階別科目別集計選択) VALUES (1, 1, 1)"));
        // Each row fills one of the three code columns and leaves the others NULL, so the outline
        // is read in the order of 連番: the kind, then cost item 20 with its summary, then 21 with
        // its own.
        w.execute(QStringLiteral("INSERT INTO O_概要３ (連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3) VALUES (1, '01', NULL, NULL), "
                                 "(2, NULL, '20', NULL), (3, NULL, NULL, '1'), (4, NULL, '21', NULL), (5, NULL, NULL, '1')"));
        int key = 0;
        // Seven finishes cover every code the lines can use. Number 7 is listed in the shape
        // without a deduction as well, where no line refers to it.
        for (int f = 1; f <= 7; ++f) {
            const QString part = f == 2 ? QStringLiteral("055") : QStringLiteral("001");
            // The code is padded with zeros to ten characters, 2 becoming 0000000002, since the
            // lines store it in that form and would not match the list otherwise.
            const QString finish = QString::number(f).rightJustified(10, u'0');
            ++key;
            // One number serves as key, SEQNO and 連番. Odd finishes go to cost item 20 and even
            // ones to 21, so 1, 3, 5 and 7 are summed apart from 2, 4 and 6. Finish 2 alone has
            // part 055 and unit 2.
            w.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, SEQNO, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                     "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, 集計ｺｰﾄﾞ, 仕上名称, 単位) "
                                     "VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, '1', ?, ?)"),
                      {key, key, key, part, finish, part, finish, f % 2 ? QStringLiteral("20") : QStringLiteral("21"),
                       QStringLiteral("仕上%1").arg(f), f == 2 ? QStringLiteral("2") : QStringLiteral("1")});
        }
    }
    if (s.fittingsTimber) {
        addFittings(w);
        addTimber(w);
    }
    // Room, item and sub number are stored twice, as the running numbers and as the three keys.
    // The vector's order is also that of SEQNO, so lines of one item are written in sequence.
    for (const Line& l : lines)
        w.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                 "増減式, 自動演算, ﾏｲﾅｽ部位, ﾏｲﾅｽ仕上, キー１, キー２, キー３) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {l.room, l.item, l.sub, l.seqNo, QString::fromUtf16(l.part), QString::fromUtf16(l.finish),
                   QString::fromUtf16(l.formula), QString::fromUtf16(l.autoCode), orNull(l.minusPart), orNull(l.minusFinish),
                   l.room, l.item, l.sub});
}

// The rows of a table as text, one line a row (dates as a mark: a run
// stamps them), in the order of their values.
QStringList rowsOfQuery(Connection& c, const QString& sql)
{
    QStringList out;
    for (auto rs = c.query(sql); !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const Value v = rs->value(i);
            // NULL gets a mark of its own, so that a field changing from NULL to empty text alters
            // the digest. The time of the run must not, hence the fixed mark for dates.
            cells << (v.isNull() ? QStringLiteral("<null>") : v.type() == Value::Type::Date ? QStringLiteral("<date>") : v.toDisplayText());
        }
        out << cells.join(u'|');
    }
    // Sorting takes out the order in which the database returns rows, which without ORDER BY is
    // not fixed. Equal rows all stay in the list, so a row written twice is noticed.
    std::sort(out.begin(), out.end());
    return out;
}

// The columns come in the table's own order, so the digest changes when columns are rearranged
// even if the values are the same. Tables whose layout may differ go through `rowsOfQuery` with
// named columns.
QStringList rowsOf(Connection& c, const QString& table) { return rowsOfQuery(c, QStringLiteral("SELECT * FROM ") + table); }

QString digestOf(const QStringList& rows)
{
    // The stored digests depend on this start value and on the multiplier below. The product is
    // meant to overflow: unsigned arithmetic wraps, so the result is the same on every platform.
    unsigned long long h = 1469598103934665603ULL;
    for (const QString& r : rows) {
        // The line end keeps rows apart, so that "ab" and "c" do not hash like "a" and "bc". Each
        // byte is widened as unsigned because char may be signed, and the bytes of Japanese text
        // lie above 127.
        const QByteArray b = r.toUtf8() + '\n';
        for (const char c : b)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    // The row count stands in front, so a difference shows at once whether rows are missing or
    // only changed. The hash is filled to 16 hex digits, which keeps a leading zero as in
    // 1:0626001825a57f4a.
    return QStringLiteral("%1:%2").arg(rows.size()).arg(h, 16, 16, QLatin1Char('0'));
}

class CalcResultsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // From here on the program's messages are answered by the script and no dialog waits for a
        // user. It is installed only once the base has a usable database.
        platform::Messages::install(ui_);
    }
    void TearDown() override
    {
        // The scripted messages are taken out first so that nothing later answers through this
        // test's object. The project's connection is closed before the base cleans up; both steps
        // do no harm if SetUp ended early.
        platform::Messages::install(nullptr);
        project_.reset();
        DbTest::TearDown();
    }

    // Calculates the shape and moves its results into the project: the
    // digest of every table, "work:" and "project:" in front of its name.
    // With `keptLines` the work file's take-off lines are laid out as job 2
    // leaves them (filled as the project's records, the detail code last).
    std::map<QString, QString> calculate(const Shape& s, int index, std::map<QString, QStringList>& rows,
                                         bool keptLines = false)
    {
        const QString name = kProject + QString::number(index);
        // The previous shape's connection is closed before the next database is made. The
        // assignment alone would hold the old one open until the new one exists.
        project_.reset();
        project_ = newDatabase(name);
        schema::createDatabase(*project_, schema::databaseLike(schema::kProjectTemplate, name));
        // The automatic formula with type 1 and code 1, the code that item 5 of the first room
        // carries. It is stored in the project, while rooms and lines go to the work file.
        project_->execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (1, 1, 'S')"));
        const QString work = worktransfer::LocalWorkFile(name);
        // Any hold on the file is given up before it is deleted, as some systems refuse to remove
        // an open file. A work file left by an earlier run would otherwise bring its own tables
        // and rows along.
        platform::db::releaseSqliteFile(work);
        worktransfer::RemoveDatabaseFile(work);
        QDir().mkpath(QFileInfo(work).absolutePath());
        {
            // The block closes this connection before the calculation opens the same file. The
            // file was just removed, so the connection has to be allowed to create it.
            auto cs = app::JetSettings(work);
            cs.createIfMissing = true;
            auto w = Connection::open(cs);
            schema::createDatabase(*w, schema::systemDatabase(schema::kWorkFileTemplate)->def);
            // The lines' table is laid out anew before `fill` writes to it. Since `fill` names its
            // columns, the same inserts work for either layout.
            if (keptLines) {
                worktransfer::StagedLines lines(*w);
                lines.keep();
            }
            fill(*w, s);
        }
        calc::RunSettings rs;
        rs.workFile = work;
        // The calculation copy lies in the test's temporary folder, apart from both the project
        // and the work file.
        rs.copyFile = tempPath() + QStringLiteral("/Q80_TMPTEV.Q80");
        Quiet progress;
        // The answer is queued before the run starts, because the warning about a minus quantity
        // comes up while Calc_Main is working.
        ui_->answer(platform::mb::OK); // the minus warning
        // The steps are handed over as addresses, so these objects are declared before the run and
        // live until the function ends. A step the shape does not want keeps its default in
        // `steps`.
        Summaries summaries;
        calc::FittingsStep fittingsStep;
        timber::calc::TimberStep timberStep;
        calc::RunSteps steps;
        if (s.outline)
            steps.summaries = &summaries;
        if (s.fittingsTimber) {
            steps.fittings = &fittingsStep;
            steps.timber = &timberStep;
        }
        calc::CalcRun run(*project_, rs, steps, progress);
        const int result = run.Calc_Main();
        // These are expectations and not assertions, so after a failed run the tables are still
        // read and the differing rows can be printed with the failure text.
        EXPECT_EQ(run.failure(), QString());
        EXPECT_EQ(result, 0);
        std::map<QString, QString> out;
        {
            auto w = Connection::open(app::JetSettings(work));
            // Two tables are added to the run's own list of results, and removing duplicates
            // covers the case that the list already names them. The file is opened again, so what
            // is read here is what the run really stored.
            QStringList tables = calc::CalcRun::ResultTargets();
            tables << QStringLiteral("増減式") << QStringLiteral("階構成");
            tables.removeDuplicates();
            for (const QString& t : tables)
                if (w->storedTableName(t)) {
                    const QString key = QStringLiteral("work:") + t;
                    rows[key] = rowsOf(*w, t);
                    out[key] = digestOf(rows[key]);
                }
            // The take-off lines by the names of their columns, in the
            // project's order and the detail code after them, whatever
            // their order in the file.
            QStringList lineColumns;
            for (const auto& c : schema::takeoffLineTable().columns)
                lineColumns << c.name;
            lineColumns << QStringLiteral("細目");
            // These two are read by column name, so the plain and the kept layout give the same
            // text per row. If the list above already covered one of them, this entry replaces it
            // under the same key.
            for (const QString& t : {QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("O_仕上拾D9TYPE")}) {
                const QString key = QStringLiteral("work:") + t;
                rows[key] = rowsOfQuery(*w, QStringLiteral("SELECT %1 FROM %2").arg(lineColumns.join(u','), t));
                out[key] = digestOf(rows[key]);
            }
        }
        app::AppState st;
        st.shareRoot = tempPath() + QStringLiteral("/share");
        app::ProjectDatabaseNames names;
        names.database = name;
        // Job 0 moves the results from the work file into the project, so the project's tables can
        // be read only after it. The work file's connection is closed by then, as its block has
        // ended.
        EXPECT_EQ(worktransfer::Convert_Main(st, names, {0, {}}, project_.get()), worktransfer::JobOutcome::Done);
        // (バージョン holds the run's outcome flag with its date and time.)
        for (const QString& t : mdlConvert::TblList_CalcResult())
            if (t != QStringLiteral("バージョン") && project_->storedTableName(t)) {
                const QString key = QStringLiteral("project:") + t;
                rows[key] = rowsOf(*project_, t);
                out[key] = digestOf(rows[key]);
            }
        return out;
    }

    std::shared_ptr<platform::ScriptedMessages> ui_ = std::make_shared<platform::ScriptedMessages>();
    std::unique_ptr<Connection> project_;
};

// The digests of the landed calculation, shape by shape (kEmpty: a table
// the run leaves without rows).
const std::map<QString, QString>& expected(int shape)
{
    // What a table without rows gives: a count of 0 and the unchanged start value. It is computed
    // and not written out, so it follows `digestOf`.
    const QString kEmpty = digestOf({});
    static const std::map<QString, QString> none;
    // One map per shape, in the order of `kShapes`. A result that job 0 moves unchanged has the
    // same digest twice, as C_仕上拾D1 with 2:1df1b682ecbb358f in the plain shape's project and work
    // file. When a result is meant to change, both entries have to be replaced.
    static const std::vector<std::map<QString, QString>> all = {
        {
            {QStringLiteral("project:C_仕上拾D1"), QStringLiteral("2:1df1b682ecbb358f")},
            {QStringLiteral("project:C_仕上拾D9"), QStringLiteral("7:3d4c7d29b2d009e5")},
            {QStringLiteral("project:C_建具廻"), kEmpty},
            {QStringLiteral("project:C_建具拾"), kEmpty},
            {QStringLiteral("project:C_木材拾E1"), kEmpty},
            {QStringLiteral("project:C_木材拾E9"), kEmpty},
            {QStringLiteral("project:O_ショット三角形"), kEmpty},
            {QStringLiteral("project:O_仕上ﾘｽﾄB1"), kEmpty},
            {QStringLiteral("project:O_柱型"), kEmpty},
            {QStringLiteral("project:O_柱型TYPE"), kEmpty},
            {QStringLiteral("project:P_仕上ﾘｽﾄB1"), kEmpty},
            {QStringLiteral("project:仕上計算書"), kEmpty},
            {QStringLiteral("project:内外名称"), kEmpty},
            {QStringLiteral("project:区分名称"), kEmpty},
            {QStringLiteral("project:名称未登録"), kEmpty},
            {QStringLiteral("project:場所名称"), kEmpty},
            {QStringLiteral("project:増減式"), QStringLiteral("10:ee34b61dd56529c0")},
            {QStringLiteral("project:増減式新"), QStringLiteral("10:901833a0b5a74dca")},
            {QStringLiteral("project:摘要名称"), kEmpty},
            {QStringLiteral("project:材料名称"), kEmpty},
            {QStringLiteral("project:科目別階別集計"), kEmpty},
            {QStringLiteral("project:科目別集計"), kEmpty},
            {QStringLiteral("project:科目名称"), kEmpty},
            {QStringLiteral("project:科目鑑"), kEmpty},
            {QStringLiteral("project:科目階鑑"), kEmpty},
            {QStringLiteral("project:種目名称"), kEmpty},
            {QStringLiteral("project:部位別資料"), kEmpty},
            {QStringLiteral("project:部位別集計横軸"), kEmpty},
            {QStringLiteral("project:部位別集計縦軸"), kEmpty},
            {QStringLiteral("project:部位名称"), kEmpty},
            {QStringLiteral("project:部分別階別集計"), kEmpty},
            {QStringLiteral("project:部分別集計"), kEmpty},
            {QStringLiteral("project:部分名称"), kEmpty},
            {QStringLiteral("project:部分鑑"), kEmpty},
            {QStringLiteral("project:部屋名称"), kEmpty},
            {QStringLiteral("project:階構成"), QStringLiteral("7:dc15e6978fbac1bb")},
            {QStringLiteral("project:集計名称"), kEmpty},
            {QStringLiteral("project:ﾀｲﾌﾟ名称"), kEmpty},
            {QStringLiteral("project:ﾌﾟﾙｰﾌｴﾗｰ"), QStringLiteral("1:0626001825a57f4a")},
            {QStringLiteral("work:C_仕上拾Ｄ１"), QStringLiteral("2:1df1b682ecbb358f")},
            {QStringLiteral("work:C_仕上拾Ｄ９"), QStringLiteral("7:3d4c7d29b2d009e5")},
            {QStringLiteral("work:C_建具廻"), kEmpty},
            {QStringLiteral("work:C_建具拾"), kEmpty},
            {QStringLiteral("work:C_木材拾Ｅ１"), kEmpty},
            {QStringLiteral("work:C_木材拾Ｅ９"), kEmpty},
            {QStringLiteral("work:O_建具拾１"), kEmpty},
            {QStringLiteral("work:O_建具拾２"), kEmpty},
            {QStringLiteral("work:P_仕上ﾘｽﾄB1"), kEmpty},
            {QStringLiteral("work:仕上リスト連番"), kEmpty},
            {QStringLiteral("work:仕上計算書"), kEmpty},
            {QStringLiteral("work:名称未登録"), kEmpty},
            {QStringLiteral("work:増減式"), QStringLiteral("10:ee34b61dd56529c0")},
            {QStringLiteral("work:増減式新"), QStringLiteral("10:901833a0b5a74dca")},
            {QStringLiteral("work:科目別階別集計"), kEmpty},
            {QStringLiteral("work:科目別集計"), kEmpty},
            {QStringLiteral("work:科目別集計ワーク"), kEmpty},
            {QStringLiteral("work:科目鑑"), kEmpty},
            {QStringLiteral("work:科目階鑑"), kEmpty},
            {QStringLiteral("work:部位別資料"), kEmpty},
            {QStringLiteral("work:部位別集計横軸"), kEmpty},
            {QStringLiteral("work:部位別集計縦軸"), kEmpty},
            {QStringLiteral("work:部分別集計"), kEmpty},
            {QStringLiteral("work:部分別集計ワーク"), kEmpty},
            {QStringLiteral("work:部分鑑"), kEmpty},
            {QStringLiteral("work:階構成"), QStringLiteral("7:dc15e6978fbac1bb")},
            {QStringLiteral("work:ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"), QStringLiteral("12:9602e7ba05a097d2")},
            {QStringLiteral("work:ﾌﾟﾙｰﾌｴﾗｰ"), QStringLiteral("1:0626001825a57f4a")},
            {QStringLiteral("work:O_仕上拾D9TYPE"), kEmpty},
            {QStringLiteral("work:O_仕上拾Ｄ９"), QStringLiteral("9:a1de4497ab04aedd")},
        },
        {
            {QStringLiteral("project:C_仕上拾D1"), QStringLiteral("4:c53a69ac69874afe")},
            {QStringLiteral("project:C_仕上拾D9"), QStringLiteral("10:09e5ccbf304faeb7")},
            {QStringLiteral("project:C_建具廻"), kEmpty},
            {QStringLiteral("project:C_建具拾"), kEmpty},
            {QStringLiteral("project:C_木材拾E1"), kEmpty},
            {QStringLiteral("project:C_木材拾E9"), kEmpty},
            {QStringLiteral("project:O_ショット三角形"), kEmpty},
            {QStringLiteral("project:O_仕上ﾘｽﾄB1"), QStringLiteral("7:9009b88b34a742fb")},
            {QStringLiteral("project:O_柱型"), kEmpty},
            {QStringLiteral("project:O_柱型TYPE"), kEmpty},
            {QStringLiteral("project:P_仕上ﾘｽﾄB1"), QStringLiteral("7:9009b88b34a742fb")},
            {QStringLiteral("project:仕上計算書"), kEmpty},
            {QStringLiteral("project:内外名称"), kEmpty},
            {QStringLiteral("project:区分名称"), kEmpty},
            {QStringLiteral("project:名称未登録"), kEmpty},
            {QStringLiteral("project:場所名称"), kEmpty},
            {QStringLiteral("project:増減式"), QStringLiteral("11:14c483deaf3c47c0")},
            {QStringLiteral("project:増減式新"), QStringLiteral("13:2a07bcf6aa659a49")},
            {QStringLiteral("project:摘要名称"), kEmpty},
            {QStringLiteral("project:材料名称"), kEmpty},
            {QStringLiteral("project:科目別階別集計"), QStringLiteral("9:123febaff4cc1b2a")},
            {QStringLiteral("project:科目別集計"), QStringLiteral("7:097858b821cad96f")},
            {QStringLiteral("project:科目名称"), kEmpty},
            {QStringLiteral("project:科目鑑"), QStringLiteral("5:ad62f353c08ab14b")},
            {QStringLiteral("project:科目階鑑"), QStringLiteral("13:c917e8d157681313")},
            {QStringLiteral("project:種目名称"), kEmpty},
            {QStringLiteral("project:部位別資料"), QStringLiteral("3:811056a0d7c84424")},
            {QStringLiteral("project:部位別集計横軸"), QStringLiteral("7:3eb0f5d683e90c97")},
            {QStringLiteral("project:部位別集計縦軸"), QStringLiteral("10:4129c3c3d8d6051b")},
            {QStringLiteral("project:部位名称"), kEmpty},
            {QStringLiteral("project:部分別階別集計"), kEmpty},
            {QStringLiteral("project:部分別集計"), kEmpty},
            {QStringLiteral("project:部分名称"), kEmpty},
            {QStringLiteral("project:部分鑑"), kEmpty},
            {QStringLiteral("project:部屋名称"), kEmpty},
            {QStringLiteral("project:階構成"), QStringLiteral("7:dc15e6978fbac1bb")},
            {QStringLiteral("project:集計名称"), kEmpty},
            {QStringLiteral("project:ﾀｲﾌﾟ名称"), kEmpty},
            {QStringLiteral("project:ﾌﾟﾙｰﾌｴﾗｰ"), QStringLiteral("1:0626001825a57f4a")},
            {QStringLiteral("work:C_仕上拾Ｄ１"), QStringLiteral("4:c53a69ac69874afe")},
            {QStringLiteral("work:C_仕上拾Ｄ９"), QStringLiteral("10:09e5ccbf304faeb7")},
            {QStringLiteral("work:C_建具廻"), kEmpty},
            {QStringLiteral("work:C_建具拾"), kEmpty},
            {QStringLiteral("work:C_木材拾Ｅ１"), kEmpty},
            {QStringLiteral("work:C_木材拾Ｅ９"), kEmpty},
            {QStringLiteral("work:O_建具拾１"), kEmpty},
            {QStringLiteral("work:O_建具拾２"), kEmpty},
            {QStringLiteral("work:P_仕上ﾘｽﾄB1"), QStringLiteral("7:9009b88b34a742fb")},
            {QStringLiteral("work:仕上リスト連番"), kEmpty},
            {QStringLiteral("work:仕上計算書"), kEmpty},
            {QStringLiteral("work:名称未登録"), kEmpty},
            {QStringLiteral("work:増減式"), QStringLiteral("11:14c483deaf3c47c0")},
            {QStringLiteral("work:増減式新"), QStringLiteral("13:2a07bcf6aa659a49")},
            {QStringLiteral("work:科目別階別集計"), QStringLiteral("9:123febaff4cc1b2a")},
            {QStringLiteral("work:科目別集計"), QStringLiteral("7:097858b821cad96f")},
            {QStringLiteral("work:科目別集計ワーク"), QStringLiteral("10:97db612b5654827b")},
            {QStringLiteral("work:科目鑑"), QStringLiteral("5:ad62f353c08ab14b")},
            {QStringLiteral("work:科目階鑑"), QStringLiteral("13:c917e8d157681313")},
            {QStringLiteral("work:部位別資料"), QStringLiteral("3:811056a0d7c84424")},
            {QStringLiteral("work:部位別集計横軸"), QStringLiteral("7:3eb0f5d683e90c97")},
            {QStringLiteral("work:部位別集計縦軸"), QStringLiteral("10:4129c3c3d8d6051b")},
            {QStringLiteral("work:部分別集計"), kEmpty},
            {QStringLiteral("work:部分別集計ワーク"), kEmpty},
            {QStringLiteral("work:部分鑑"), kEmpty},
            {QStringLiteral("work:階構成"), QStringLiteral("7:dc15e6978fbac1bb")},
            {QStringLiteral("work:ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"), QStringLiteral("12:9602e7ba05a097d2")},
            {QStringLiteral("work:ﾌﾟﾙｰﾌｴﾗｰ"), QStringLiteral("1:0626001825a57f4a")},
            {QStringLiteral("work:O_仕上拾D9TYPE"), kEmpty},
            {QStringLiteral("work:O_仕上拾Ｄ９"), QStringLiteral("10:00e82ca045f5c5be")},
        },
        {
            {QStringLiteral("project:C_仕上拾D1"), QStringLiteral("4:2c28cff84b626bd0")},
            {QStringLiteral("project:C_仕上拾D9"), QStringLiteral("9:23294df0a0ed41de")},
            {QStringLiteral("project:C_建具廻"), QStringLiteral("3:3704701f13c0fad8")},
            {QStringLiteral("project:C_建具拾"), QStringLiteral("2:ed11c6c170e56018")},
            {QStringLiteral("project:C_木材拾E1"), QStringLiteral("4:17a11136f0a65bdd")},
            {QStringLiteral("project:C_木材拾E9"), QStringLiteral("5:4cb748d4fe367eae")},
            {QStringLiteral("project:O_ショット三角形"), kEmpty},
            {QStringLiteral("project:O_仕上ﾘｽﾄB1"), QStringLiteral("7:9009b88b34a742fb")},
            {QStringLiteral("project:O_柱型"), kEmpty},
            {QStringLiteral("project:O_柱型TYPE"), kEmpty},
            {QStringLiteral("project:P_仕上ﾘｽﾄB1"), QStringLiteral("7:9009b88b34a742fb")},
            {QStringLiteral("project:仕上計算書"), kEmpty},
            {QStringLiteral("project:内外名称"), kEmpty},
            {QStringLiteral("project:区分名称"), kEmpty},
            {QStringLiteral("project:名称未登録"), kEmpty},
            {QStringLiteral("project:場所名称"), kEmpty},
            {QStringLiteral("project:増減式"), QStringLiteral("10:2086279a6714373f")},
            {QStringLiteral("project:増減式新"), QStringLiteral("12:baa29f07a628588d")},
            {QStringLiteral("project:摘要名称"), kEmpty},
            {QStringLiteral("project:材料名称"), kEmpty},
            {QStringLiteral("project:科目別階別集計"), QStringLiteral("8:5bc8089eb1a9b4a5")},
            {QStringLiteral("project:科目別集計"), QStringLiteral("6:1bd77399e4ac8d00")},
            {QStringLiteral("project:科目名称"), kEmpty},
            {QStringLiteral("project:科目鑑"), QStringLiteral("5:ad62f353c08ab14b")},
            {QStringLiteral("project:科目階鑑"), QStringLiteral("13:c917e8d157681313")},
            {QStringLiteral("project:種目名称"), kEmpty},
            {QStringLiteral("project:部位別資料"), QStringLiteral("3:c9b8eb791f8d7921")},
            {QStringLiteral("project:部位別集計横軸"), QStringLiteral("6:870f5ef638a84ff6")},
            {QStringLiteral("project:部位別集計縦軸"), QStringLiteral("9:326124f6962fe036")},
            {QStringLiteral("project:部位名称"), kEmpty},
            {QStringLiteral("project:部分別階別集計"), kEmpty},
            {QStringLiteral("project:部分別集計"), kEmpty},
            {QStringLiteral("project:部分名称"), kEmpty},
            {QStringLiteral("project:部分鑑"), kEmpty},
            {QStringLiteral("project:部屋名称"), kEmpty},
            {QStringLiteral("project:階構成"), QStringLiteral("7:dc15e6978fbac1bb")},
            {QStringLiteral("project:集計名称"), kEmpty},
            {QStringLiteral("project:ﾀｲﾌﾟ名称"), kEmpty},
            {QStringLiteral("project:ﾌﾟﾙｰﾌｴﾗｰ"), QStringLiteral("1:0626001825a57f4a")},
            {QStringLiteral("work:C_仕上拾Ｄ１"), QStringLiteral("4:2c28cff84b626bd0")},
            {QStringLiteral("work:C_仕上拾Ｄ９"), QStringLiteral("9:23294df0a0ed41de")},
            {QStringLiteral("work:C_建具廻"), QStringLiteral("3:3704701f13c0fad8")},
            {QStringLiteral("work:C_建具拾"), QStringLiteral("2:ed11c6c170e56018")},
            {QStringLiteral("work:C_木材拾Ｅ１"), QStringLiteral("4:17a11136f0a65bdd")},
            {QStringLiteral("work:C_木材拾Ｅ９"), QStringLiteral("5:4cb748d4fe367eae")},
            {QStringLiteral("work:O_建具拾１"), QStringLiteral("2:462656d7965515af")},
            {QStringLiteral("work:O_建具拾２"), QStringLiteral("3:432f92da6cca4a7c")},
            {QStringLiteral("work:P_仕上ﾘｽﾄB1"), QStringLiteral("7:9009b88b34a742fb")},
            {QStringLiteral("work:仕上リスト連番"), kEmpty},
            {QStringLiteral("work:仕上計算書"), kEmpty},
            {QStringLiteral("work:名称未登録"), kEmpty},
            {QStringLiteral("work:増減式"), QStringLiteral("10:2086279a6714373f")},
            {QStringLiteral("work:増減式新"), QStringLiteral("12:baa29f07a628588d")},
            {QStringLiteral("work:科目別階別集計"), QStringLiteral("8:5bc8089eb1a9b4a5")},
            {QStringLiteral("work:科目別集計"), QStringLiteral("6:1bd77399e4ac8d00")},
            {QStringLiteral("work:科目別集計ワーク"), QStringLiteral("24:e19daee3bcd74cb4")},
            {QStringLiteral("work:科目鑑"), QStringLiteral("5:ad62f353c08ab14b")},
            {QStringLiteral("work:科目階鑑"), QStringLiteral("13:c917e8d157681313")},
            {QStringLiteral("work:部位別資料"), QStringLiteral("3:c9b8eb791f8d7921")},
            {QStringLiteral("work:部位別集計横軸"), QStringLiteral("6:870f5ef638a84ff6")},
            {QStringLiteral("work:部位別集計縦軸"), QStringLiteral("9:326124f6962fe036")},
            {QStringLiteral("work:部分別集計"), kEmpty},
            {QStringLiteral("work:部分別集計ワーク"), kEmpty},
            {QStringLiteral("work:部分鑑"), kEmpty},
            {QStringLiteral("work:階構成"), QStringLiteral("7:dc15e6978fbac1bb")},
            {QStringLiteral("work:ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"), QStringLiteral("12:9602e7ba05a097d2")},
            {QStringLiteral("work:ﾌﾟﾙｰﾌｴﾗｰ"), QStringLiteral("1:0626001825a57f4a")},
            {QStringLiteral("work:O_仕上拾D9TYPE"), kEmpty},
            {QStringLiteral("work:O_仕上拾Ｄ９"), QStringLiteral("9:a1de4497ab04aedd")},
        },
    };
    // A shape beyond the list gets the empty map, which the test takes as a sign to print digests.
    // Both maps are static, so the returned reference stays valid.
    return shape < static_cast<int>(all.size()) ? all[static_cast<size_t>(shape)] : none;
}

} // namespace

TEST_P(CalcResultsTest, EveryCalculatedTableRowByRowAsTheLandedCalculationWroteIt)
{
    // The data root points into the temporary folder until the test ends. It has to be set before
    // the first calculation, which asks for the location of its work file.
    const testsupport::ScopedEnv dataRoot("TEV_DATA_ROOT", (tempPath() + QStringLiteral("/data")).toUtf8());
    int shape = 0;
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        std::map<QString, QStringList> rows;
        const std::map<QString, QString> got = calculate(s, shape, rows);
        // The same calculation from the take-off lines as job 2 lays them
        // out writes every table alike.
        {
            std::map<QString, QStringList> keptRows;
            // Ten is added to the index so that this run gets a project and a work file of its own
            // and cannot find tables of the first one.
            const std::map<QString, QString> kept = calculate(s, shape + 10, keptRows, true);
            for (const auto& [table, digest] : got) {
                SCOPED_TRACE("kept lines: " + table.toStdString());
                // A table the second run lacks is compared as an empty string, which no digest
                // equals, so it counts as a difference; at() alone would throw. On a difference
                // the second run's rows are printed.
                EXPECT_EQ(kept.count(table) ? kept.at(table).toStdString() : std::string(), digest.toStdString())
                    << keptRows[table].join(u'\n').toStdString();
            }
            // The loop looks only at tables of the first run. Equal counts rule out that the
            // second one wrote a table more.
            EXPECT_EQ(kept.size(), got.size());
        }
        // The index moves on here, after both calculations have used it and before the `continue`
        // below, so a shape without digests does not shift the ones after it.
        const std::map<QString, QString>& want = expected(shape++);
        // The digests are printed as lines of source that fit into `expected`. The failure is
        // added so that a shape without digests cannot pass unnoticed.
        if (want.empty()) {
            for (const auto& [table, digest] : got)
                std::printf("        {QStringLiteral(\"%s\"), QStringLiteral(\"%s\")},\n", qPrintable(table), qPrintable(digest));
            ADD_FAILURE() << "no digests for this shape";
            continue;
        }
        for (const auto& [table, digest] : want) {
            SCOPED_TRACE(table.toStdString());
            const auto it = got.find(table);
            // This one has to stop the test, since the next line reads through the iterator. The
            // remaining shapes are then not calculated, whereas a differing digest lets the loop
            // go on.
            ASSERT_NE(it, got.end()) << "the table is missing";
            EXPECT_EQ(it->second.toStdString(), digest.toStdString()) << rows[table].join(u'\n').toStdString();
        }
        // A table that turns up without an expected digest is caught only by this count, because
        // the loop above goes through the expected names.
        EXPECT_EQ(got.size(), want.size());
    }
}

TEV_DB_TEST_SUITE(CalcResultsTest);

} // namespace calc_results_test
