// The preparation steps around a run worked by hand: the fitting
// specification lines and the print twins of the project before a
// calculation, the take-off lines rebuilt from the finish list in the work
// file, and the keys the summary-only run renumbers.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "calc/run/calc_run.h"
#include "calc/run/d9_recreate.h"
#include "calc/run/older_procedures.h"
#include "calc/run/presteps.h"
#include "common/logging.h"
#include "platform/cp932.h"
#include "platform/db/driver.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "support/failing_vfs.h"
#include "support/file_writers.h"
#include "support/run_rows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <span>
#include <thread>

namespace run_prepare_test {

using platform::Value;
using platform::db::Connection;

namespace {

using testsupport::fileWriters;
using testsupport::noteFileWrite;

struct NoProgress : calc::RunProgress {
    void caption(const QString&) override {}
    void step(const QString&) override {}
    void bar(int, int) override {}
    bool stopRequested() override { return false; }
};

class RunPrepareTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        platform::Messages::install(ui_);
        work_ = tempPath() + QStringLiteral("/WKQ80_準備.Q80");
        auto cs = app::JetSettings(work_);
        cs.createIfMissing = true;
        auto w = Connection::open(cs);
        schema::createDatabase(*w, schema::systemDatabase(schema::kWorkFileTemplate)->def);
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        DbTest::TearDown();
    }
    std::unique_ptr<Connection> work() { return Connection::open(app::JetSettings(work_)); }
    // A project database `name` as the template makes it.
    std::unique_ptr<Connection> newProject(const QString& name)
    {
        auto p = newDatabase(name);
        schema::createDatabase(*p, schema::databaseLike(schema::kProjectTemplate, name));
        return p;
    }

    static QStringList rows(Connection& c, const QString& sql)
    {
        QStringList out;
        for (auto rs = c.query(sql); !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << (rs->value(i).isNull() ? QStringLiteral("<null>") : rs->value(i).toDisplayText());
            out << cells.join(u'|');
        }
        return out;
    }

    // The numbers of the rooms and of the lines (keys, numbers, 連番Ｄ１ and
    // 連番Ｄ９) of one take-off kind, in the order of their numbers.
    static void expectNumbers(Connection& c, const QString& rooms, const QString& lines, const QStringList& roomsWanted,
                              const QStringList& linesWanted)
    {
        EXPECT_EQ(RunPrepareTest::rows(c, QStringLiteral("SELECT キー１, ＳＥＱＮＯ FROM %1 ORDER BY ＳＥＱＮＯ").arg(rooms)), roomsWanted);
        EXPECT_EQ(RunPrepareTest::rows(c, QStringLiteral("SELECT キー１, キー２, キー３, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 連番Ｄ１, 連番Ｄ９ "
                                                         "FROM %1 ORDER BY ＳＥＱＮＯ")
                                              .arg(lines)),
                  linesWanted);
    }

    // The ordinary take-off emptied and filled again with `rooms` (キー１,
    // キー２ of each) and `lines` (キー１, キー２, キー３, 仕上名称 of each),
    // the lines' numbers stale.
    static void staleTakeoff(Connection& p, const char* rooms, const char* lines)
    {
        p.execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１"));
        p.execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９"));
        p.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, キー２) VALUES ") + QString::fromUtf8(rooms));
        p.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上名称) VALUES ") + QString::fromUtf8(lines));
        p.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET ＳＥＱＮＯ = キー３, ＳＥＱＮＯＳｕｂ = 1, 連番Ｄ１ = 0"));
    }

    // The finish list of the rebuild: finish 001/0000000001 with three
    // lines, 001/0000000002 with one, and a line without list codes.
    static void finishList(Connection& w)
    {
        struct Line {
            int key, renban, eda;
            const char *finish, *listPart, *listFinish;
            const char16_t* name;
            const char *unit, *factor;
            int gosei;
        };
        const Line lines[] = {
            {1, 1, 1, "0000000001", "001", "0000000001", u"床A", "3", "1.5", 1},
            {2, 1, 2, "0000000001", "   ", "          ", u"下地A", "3", "", 0},
            {3, 1, 3, "0000000001", "   ", "          ", u"仕上A3", "4", "", 0},
            {4, 2, 1, "0000000002", "001", "0000000002", u"壁B", "3", "", 0},
            {5, 3, 1, "0000000003", "001", "          ", u"天井C", "3", "", 0},
        };
        for (const Line& l : lines)
            w.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 連番, 枝番, SEQNO, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                     "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 単位, 変換係数, 合成ﾌﾗｸﾞ) "
                                     "VALUES (?, ?, ?, ?, '001', ?, ?, ?, ?, ?, ?, ?)"),
                      {l.key, l.renban, l.eda, l.key, l.finish, l.listPart, l.listFinish, QString::fromUtf16(l.name),
                       l.unit, l.factor, l.gosei});
    }

    std::shared_ptr<platform::ScriptedMessages> ui_ = std::make_shared<platform::ScriptedMessages>();
    QString work_;
    NoProgress progress_;
};

TEST_P(RunPrepareTest, FittingSpecificationLinesAndThePrintTwinsBeforeACalculation)
{
    auto project = newProject(QStringLiteral("Q80_準備"));
    const QString spec = QStringLiteral("INSERT INTO %1 (キー１, キー２, %2) VALUES (?, ?, ?)");
    project->execute(spec.arg(QStringLiteral("O_建具拾３"), QStringLiteral("規格名称２")), {1, 1, QStringLiteral("A")});
    project->execute(spec.arg(QStringLiteral("O_建具拾３"), QStringLiteral("規格名称２")), {1, 2, Value::null()});
    project->execute(spec.arg(QStringLiteral("O_建具拾３"), QStringLiteral("規格コード５０")), {1, 3, QStringLiteral("  ")});
    project->execute(spec.arg(QStringLiteral("O_建具拾3TYPE"), QStringLiteral("規格コード３")), {2, 1, QStringLiteral("X")});
    project->execute(QStringLiteral("UPDATE O_建具拾3TYPE SET 規格名称４ = '   '"));
    project->execute(spec.arg(QStringLiteral("P_建具拾３"), QStringLiteral("規格名称２")), {9, 9, QStringLiteral("old")});
    project->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２) VALUES ('001', '0000000001', 2, 'B')"));
    project->execute(spec.arg(QStringLiteral("O_木材拾E91"), QStringLiteral("規格名称２")), {3, 1, QStringLiteral("C")});

    calc::CalcPre_KikakuSet(*project);

    EXPECT_EQ(rows(*project, QStringLiteral("SELECT キー１, キー２, 規格名称２, 規格名称３, 規格コード５０ FROM O_建具拾３")),
              QStringList{"1|1|A||"});
    EXPECT_EQ(rows(*project, QStringLiteral("SELECT キー１, キー２, 規格名称２, 規格名称３, 規格コード５０ FROM P_建具拾３")),
              QStringList{"1|1|A||"});
    EXPECT_EQ(rows(*project, QStringLiteral("SELECT 規格コード３, 規格名称４, 規格名称５ FROM O_建具拾3TYPE")), QStringList{"X||"});
    // The blanks are empty texts, not Null and not padded.
    EXPECT_EQ(rows(*project, QStringLiteral("SELECT COUNT(*) FROM O_建具拾３ WHERE 規格名称３ IS NULL OR DATALENGTH(規格名称３) > 0")),
              QStringList{"0"});
    EXPECT_EQ(rows(*project, QStringLiteral("SELECT DATALENGTH(規格名称４), DATALENGTH(規格名称５) FROM O_建具拾3TYPE")),
              QStringList{"0|0"});
    EXPECT_EQ(rows(*project, QStringLiteral("SELECT 仕上コード, 枝番, 規格名称２ FROM P_仕上ﾘｽﾄB2")), QStringList{"0000000001|2|B"});
    EXPECT_EQ(rows(*project, QStringLiteral("SELECT キー１, 規格名称２ FROM P_木材拾E91")), QStringList{"3|C"});
}

TEST_P(RunPrepareTest, OutlineAndFittingNumbersBeforeARun)
{
    auto project = newProject(QStringLiteral("Q80_番号"));
    Connection& p = *project;
    // Classes of two 区分 values interleaved; outline-3 rows out of order;
    // parts and types by 連番, 枝番; stale numbers everywhere.
    p.execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, SEQNO) VALUES ('A2', 12, 7), ('A1', 13, 7), ('A1', 11, 9)"));
    p.execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, SEQNO) VALUES ('A3', 5, 1), ('A3', 2, 1), ('A3', 9, 1)"));
    p.execute(QStringLiteral("INSERT INTO O_建物部分別A3 (連番, 枝番, SEQNO) VALUES (2, 1, 0), (1, 2, 0), (1, 1, 0)"));
    p.execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (連番, 枝番, SEQNO) VALUES (3, 1, 5), (1, 1, 5)"));
    // Two fitting bodies (キー２ 2 then 1), the first with two items.
    p.execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, キー２, SEQNO) VALUES (10, 2, 0), (20, 1, 0)"));
    p.execute(QStringLiteral("INSERT INTO O_建具拾２ (キー１, キー２, SEQNO) VALUES (20, 1, 0), (20, 2, 0)"));
    // Character finish codes: the list shows them without their leading
    // zeros (11, 11, 12, then 2) and its lines are numbered so; the groups
    // and their rows follow the codes as stored.
    p.execute(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = 'SIAGE_SIAGECODE_SORT'"));
    p.execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('SIAGE_SIAGECODE_SORT', 1)"));
    p.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 連番, SEQNO) VALUES "
                             "(1, '001', '0000000002', 1, 0, 0), (2, '001', '0000000011', 1, 0, 0), "
                             "(3, '001', '0000000011', 2, 0, 0), (4, '001', '0000000012', 1, 0, 0)"));
    // The label of each step with the bar at its share of the work.
    struct Steps : calc::RunProgress {
        QStringList seen;
        int value = -1;
        void caption(const QString&) override {}
        void step(const QString& t) override { seen << QString::number(value) + u':' + t; }
        void bar(int v, int) override { value = v; }
        bool stopRequested() override { return false; }
    } steps;
    ASSERT_TRUE(calc::PrepareProject(p, true, steps));
    EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, 連番, 枝番, SEQNO FROM O_仕上ﾘｽﾄB1 ORDER BY SEQNO")),
              (QStringList{"2|2|1|1", "3|2|2|2", "4|3|1|3", "1|1|1|4"}));
    EXPECT_EQ(steps.seen.mid(0, 9),
              (QStringList{"5:概要２ ＳＥＱＮＯセット中", "10:概要３ ＳＥＱＮＯセット中", "15:建物概要部分 ＳＥＱＮＯセット中",
                           "20:建物概要ﾀｲﾌﾟ ＳＥＱＮＯセット中", "25:仕上リスト ＳＥＱＮＯセット中", "55:建具拾い ＳＥＱＮＯセット中",
                           "55:建具拾い キー作成中", "80:木材拾い ＳＥＱＮＯセット中", "0:仕上拾い ＳＥＱＮＯセット中"}));
    EXPECT_EQ(rows(p, QStringLiteral("SELECT 区分, 仕上区分コード, SEQNO FROM O_概要２ ORDER BY SEQNO")),
              (QStringList{"A1|11|1", "A1|13|2", "A2|12|3"}));
    EXPECT_EQ(rows(p, QStringLiteral("SELECT 連番, SEQNO FROM O_概要３ ORDER BY SEQNO")), (QStringList{"2|1", "5|2", "9|3"}));
    EXPECT_EQ(rows(p, QStringLiteral("SELECT 連番, 枝番, SEQNO FROM O_建物部分別A3 ORDER BY SEQNO")),
              (QStringList{"1|1|1", "1|2|2", "2|1|3"}));
    EXPECT_EQ(rows(p, QStringLiteral("SELECT 連番, SEQNO FROM O_建物ﾀｲﾌﾟA4 ORDER BY SEQNO")), (QStringList{"1|1", "3|2"}));
    // The bodies come in キー２ order and are numbered before their items.
    const QStringList bodies = rows(p, QStringLiteral("SELECT キー１, SEQNO FROM O_建具拾１ ORDER BY SEQNO"));
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_TRUE(bodies[0].startsWith(QStringLiteral("20|")));
    EXPECT_TRUE(bodies[1].startsWith(QStringLiteral("10|")));
    EXPECT_FALSE(bodies.contains(QStringLiteral("20|0")));
}

// Item texts wider than the flat rows' columns only by trailing blanks
// (指示係数 is five wide in O_建具拾２, two in O_建具拾C1) go into the flat
// rows cut to the column; an item without them gets the column's blanks.
TEST_P(RunPrepareTest, FlatFittingRowsTakeItemTextsPaddedWiderThanTheirColumns)
{
    auto project = newProject(QStringLiteral("Q80_幅"));
    Connection& p = *project;
    p.execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, キー２, 建具記号) VALUES (1, 1, 'SD1')"));
    p.execute(QStringLiteral("INSERT INTO O_建具拾２ (キー１, キー２, 指示係数, 附属個所) VALUES (1, 1, '     ', '2.0'), "
                             "(1, 2, ' ', '   '), (1, 3, '2   ', NULL), (1, 4, 'あ   ', NULL)"));
    calc::TateguC1_Create(p);
    EXPECT_EQ(rows(p, QStringLiteral("SELECT 枝番, '[' || 指示係数 || ']', '[' || 個所 || ']' FROM O_建具拾C1 ORDER BY 枝番")),
              (QStringList{"1|[  ]|[2.0]", "2|[ ]|[   ]", "3|[2 ]|[   ]", "4|[あ]|[   ]"}));
}

// Numbers of more rows than go one statement each: the joined update gives
// every room and line the number a statement per row gave it.
TEST_P(RunPrepareTest, TakeoffAndFinishListNumbersOfManyRows)
{
    auto project = newProject(QStringLiteral("Q80_多数"));
    Connection& p = *project;
    constexpr int kRooms = 40, kLines = 3;
    std::vector<std::vector<Value>> rooms, lines, list;
    for (int r = 1; r <= kRooms; ++r) {
        // Rooms in reverse order of their keys; the first line of each holds a name.
        rooms.push_back({r, kRooms + 1 - r, 999});
        for (int l = 1; l <= kLines; ++l)
            lines.push_back({r, l, 1, 999, 999, l == 1 ? Value(QStringLiteral("床")) : Value::null()});
    }
    for (int k = 1; k <= 70; ++k)
        list.push_back({k, QStringLiteral("001"), QStringLiteral("%1").arg(k / 10, 10, 10, QLatin1Char('0')), k, 0, 0, 0});
    p.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"), {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("ＳＥＱＮＯ")}, rooms);
    p.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                 {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３"), QStringLiteral("ＳＥＱＮＯ"),
                  QStringLiteral("ＳＥＱＮＯＳｕｂ"), QStringLiteral("仕上名称")},
                 lines);
    p.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"),
                 {QStringLiteral("キー１"), QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("枝番"),
                  QStringLiteral("連番"), QStringLiteral("SEQNO"), QStringLiteral("区分")},
                 list);
    ASSERT_TRUE(calc::PrepareProject(p, true, progress_));
    QStringList roomsWanted, linesWanted;
    int n = 0;
    for (int r = kRooms; r >= 1; --r) {
        roomsWanted << QStringLiteral("%1|%2").arg(r).arg(++n);
        for (int l = 1; l <= kLines; ++l) {
            ++n;
            linesWanted << QStringLiteral("%1|%2|%3|%4|%1|%2").arg(r).arg(l).arg(n).arg(l == 1 ? QString::number(n) : QStringLiteral("<null>"));
        }
    }
    EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, ＳＥＱＮＯ FROM O_仕上拾Ｄ１ ORDER BY ＳＥＱＮＯ")), roomsWanted);
    // 連番Ｄ１ and 連番Ｄ９ are the line's room and item keys.
    const QString lineNumbers = QStringLiteral("SELECT キー１, キー２, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 連番Ｄ１, 連番Ｄ９ FROM O_仕上拾Ｄ９ "
                                               "WHERE キー１ <> 99 ORDER BY ＳＥＱＮＯ");
    EXPECT_EQ(rows(p, lineNumbers), linesWanted);
    // Without the clean-up of a full run a line no room holds keeps its
    // place and gets its keys as those numbers too.
    p.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, ＳＥＱＮＯ) VALUES (99, 7, 1, -1)"));
    ASSERT_TRUE(calc::PrepareProject(p, false, progress_));
    EXPECT_EQ(rows(p, QStringLiteral("SELECT 連番Ｄ１, 連番Ｄ９, ＳＥＱＮＯ FROM O_仕上拾Ｄ９ WHERE キー１ = 99")),
              QStringList{QStringLiteral("99|7|-1")});
    EXPECT_EQ(rows(p, lineNumbers), linesWanted);
    // The finish list: one group per finish code (ten keys each, the first
    // nine), rows numbered in the group, SEQNO over all.
    QStringList listWanted;
    int group = 0, seq = 0;
    for (int k = 1; k <= 70; ++k) {
        if (k == 1 || k % 10 == 0)
            ++group;
        const int inGroup = k < 10 ? k : k % 10 + 1;
        listWanted << QStringLiteral("%1|%2|%3|%4").arg(k).arg(group).arg(inGroup).arg(++seq);
    }
    EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, 連番, 枝番, SEQNO FROM O_仕上ﾘｽﾄB1 ORDER BY SEQNO")), listWanted);
}

// The numbers of a large project are one commit past the log's limit: the
// pre-steps return with them committed (another connection reads them at
// once) and leave the copy of the log into the project's file to a thread
// beside them; the thread that ran them writes nothing into that file.
TEST_P(RunPrepareTest, NumbersOfALargeProjectCommittedWithTheLogCopiedBeside)
{
    testsupport::FailingVfs vfs; // (every file opened from here on passes it)
    const QString name = QStringLiteral("Q80_大");
    auto project = newProject(name);
    Connection& p = *project;
    const bool sqlite = p.backend() == platform::db::Backend::Sqlite;
    // 150 rooms of 40 lines with a long formula each: some 6 MB of lines
    // without numbers, past the log's limit of 1,000 pages of 4 kB.
    constexpr int kRooms = 150, kLinesPerRoom = 40;
    const QString formula = QStringLiteral("1+").repeated(499) + QStringLiteral("1");
    std::vector<std::vector<Value>> rooms, lines;
    for (int r = 1; r <= kRooms; ++r) {
        rooms.push_back({r, r});
        for (int l = 1; l <= kLinesPerRoom; ++l)
            lines.push_back({r, 1, l, formula});
    }
    p.beginWriteTrans();
    p.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"), {QStringLiteral("キー１"), QStringLiteral("キー２")}, rooms);
    p.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"), {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３"), QStringLiteral("増減式")},
                 lines);
    p.commitTrans();
    if (sqlite) {
        const std::lock_guard<std::mutex> lock(fileWriters().m);
        fileWriters().file = QFile::encodeName(QFileInfo(p.settings().file).absoluteFilePath());
        fileWriters().threads.clear();
    }
    vfs.observeWrites(&noteFileWrite);
    ASSERT_TRUE(calc::PrepareProject(p, true, progress_));
    // Room r takes 41 (r - 1) + 1, its line k 41 (r - 1) + 1 + k: 6,000
    // numbers from 2 to 6,150.
    EXPECT_EQ(rows(*connect(name), QStringLiteral("SELECT COUNT(DISTINCT ＳＥＱＮＯ), MIN(ＳＥＱＮＯ), MAX(ＳＥＱＮＯ) FROM O_仕上拾Ｄ９")),
              QStringList{QStringLiteral("6000|2|6150")});
    p.driver().waitForLogCopy();
    vfs.observeWrites(nullptr);
    if (!sqlite)
        return;
    const std::lock_guard<std::mutex> lock(fileWriters().m);
    EXPECT_FALSE(fileWriters().threads.empty()) << "the log was not copied into the file";
    EXPECT_EQ(std::count(fileWriters().threads.begin(), fileWriters().threads.end(), std::this_thread::get_id()), 0)
        << "the thread of the pre-steps copied the log";
    fileWriters().file.clear();
}

// Before a full run a code of blanks only (or nothing) shorter than its
// width becomes the blanks of its width, in each of the seven tables and
// their code columns; a code with any other character, a code of its full
// width, a full-width blank and Null are left as they are, and a run that
// only checks leaves every code alone.
TEST_P(RunPrepareTest, BlankCodesFilledToTheirWidthBeforeAFullRun)
{
    auto project = newProject(QStringLiteral("Q80_空白"));
    Connection& p = *project;
    const struct {
        const char16_t *table, *column;
        int width;
    } columns[] = {
        {u"O_仕上ﾘｽﾄB1", u"仕上表仕上ｺｰﾄﾞ", 10}, {u"O_仕上ﾘｽﾄB1", u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ", 10},
        {u"O_仕上ﾘｽﾄB2", u"仕上ｺｰﾄﾞ", 10},        {u"O_仕上拾Ｄ１", u"部屋ＮＯ", 4},
        {u"O_仕上拾Ｄ１", u"元の部屋部屋ＮＯ", 4},  {u"O_仕上拾D1TYPE", u"部屋ＮＯ", 4},
        {u"O_仕上拾D1TYPE", u"元の部屋部屋ＮＯ", 4}, {u"O_仕上拾Ｄ９", u"仕上仕上ｺｰﾄﾞ", 10},
        {u"O_仕上拾Ｄ９", u"仕上ﾘｽﾄｺｰﾄﾞ仕上", 10},   {u"O_仕上拾D9TYPE", u"仕上仕上ｺｰﾄﾞ", 10},
        {u"O_仕上拾D9TYPE", u"仕上ﾘｽﾄｺｰﾄﾞ仕上", 10}, {u"O_木材拾E1", u"部屋NO", 4},
        {u"O_木材拾E1", u"元の部屋部屋NO", 4},
    };
    // A code as stored, and whether it becomes the blanks of its width.
    const struct {
        const char16_t* value;
        bool filled;
    } codes[] = {{u"", true}, {u" ", true}, {u"   ", true}, {u"1", false}, {u" 1 ", false}, {u"　", false}, {nullptr, false}};
    const auto value = [](const char16_t* v) { return v ? Value(QString::fromUtf16(v)) : Value::null(); };
    // A row is found again by a key the pre-steps leave alone: キー１, or
    // 枝番 in the finish list's further lines.
    const auto keyOf = [](const QString& table) {
        return table == QStringLiteral("O_仕上ﾘｽﾄB2") ? QStringLiteral("枝番") : QStringLiteral("キー１");
    };
    const auto stored = [&](const QString& table, const QString& column, int key) {
        const Value v = p.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, keyOf(table)), {key});
        return (v.isNull() ? QStringLiteral("<null>") : QLatin1Char('[') + v.toText() + QLatin1Char(']')).toStdString();
    };
    for (const auto& c : columns) {
        const QString table = QString::fromUtf16(c.table), column = QString::fromUtf16(c.column);
        const QString blanks(c.width, QLatin1Char(' '));
        const bool line = table == QStringLiteral("O_仕上拾Ｄ９") || table == QStringLiteral("O_仕上拾D9TYPE");
        const bool room = table.startsWith(QStringLiteral("O_仕上拾")) || table == QStringLiteral("O_木材拾E1");
        p.execute(QStringLiteral("DELETE FROM ") + table);
        // (The finish list's further lines hold no Null code.)
        const bool nullable = table != QStringLiteral("O_仕上ﾘｽﾄB2");
        const auto bracketed = [](const QString& v) { return QLatin1Char('[') + v + QLatin1Char(']'); };
        for (int key = 1; key <= static_cast<int>(std::size(codes)); ++key) {
            const auto& code = codes[key - 1];
            if (!code.value && !nullable)
                continue;
            if (line) { // with its room (the full run removes a line without one)
                const QString rooms = table == QStringLiteral("O_仕上拾Ｄ９") ? QStringLiteral("O_仕上拾Ｄ１") : QStringLiteral("O_仕上拾D1TYPE");
                p.execute(QStringLiteral("DELETE FROM %1 WHERE キー１ = ?").arg(rooms), {key});
                p.execute(QStringLiteral("INSERT INTO %1 (キー１, キー２) VALUES (?, ?)").arg(rooms), {key, key});
                p.execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, キー３, %2) VALUES (?, 1, 1, ?)").arg(table, column),
                          {key, value(code.value)});
            } else if (room) {
                p.execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, %2) VALUES (?, ?, ?)").arg(table, column),
                          {key, key, value(code.value)});
            } else {
                p.execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table, keyOf(table), column),
                          {key, value(code.value)});
            }
        }
        for (const bool full : {false, true}) {
            ASSERT_TRUE(calc::PrepareProject(p, full, progress_));
            for (int key = 1; key <= static_cast<int>(std::size(codes)); ++key) {
                const auto& code = codes[key - 1];
                if (!code.value && !nullable)
                    continue;
                const QString wanted = full && code.filled ? bracketed(blanks)
                                       : code.value        ? bracketed(QString::fromUtf16(code.value))
                                                           : QStringLiteral("<null>");
                EXPECT_EQ(stored(table, column, key), wanted.toStdString())
                    << (full ? "a full run: " : "a run that only checks: ") << qPrintable(table) << "." << qPrintable(column)
                    << " key " << key;
            }
        }
        // The blanks of the width stay as they are at the next run.
        ASSERT_TRUE(calc::PrepareProject(p, true, progress_));
        EXPECT_EQ(stored(table, column, 1), bracketed(blanks).toStdString());
    }
}

// The blank-code pass writes one line in the login's log for each table
// whose codes it filled, with the count of rows; a pass that fills nothing
// writes nothing.
TEST_P(RunPrepareTest, BlankCodePassLogsEachTableItFilled)
{
    auto project = newProject(QStringLiteral("Q80_記録"));
    Connection& p = *project;
    p.execute(QStringLiteral("INSERT INTO O_木材拾E1 (キー１, キー２, 部屋NO, 元の部屋部屋NO) VALUES (1, 1, '', ' 1'), (2, 2, ' ', ''), "
                             "(3, 3, '   1', '   1')"));
    const QString share = tempPath() + QStringLiteral("/log");
    QDir().mkpath(share + QStringLiteral("/TEV8SVQZ"));
    mdlLogging::SetLogContext(share, QStringLiteral("user01"));
    ASSERT_TRUE(calc::PrepareProject(p, true, progress_));
    ASSERT_TRUE(calc::PrepareProject(p, true, progress_)); // nothing left to fill
    const QString file = mdlLogging::LogFile();
    mdlLogging::SetLogContext({}, {});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(file);
    const QStringList lines = platform::cp932::decode(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" user01 [ WARN] DB[%1] テーブル[O_木材拾E1] 更新行数=2").arg(p.name())))
        << qPrintable(lines[0]);
}

// The take-off lines' codes are filled by a full run whichever way their
// numbers are found: items without a gap, an item with a gap, room keys too
// far apart for arrays, and type lines without their room (kept, with their
// keys as numbers). A run that only checks leaves them; a code that holds
// more than blanks stays.
TEST_P(RunPrepareTest, BlankLineCodesFilledWhicheverWayTheLinesAreNumbered)
{
    auto project = newProject(QStringLiteral("Q80_空白拾"));
    Connection& p = *project;
    const struct {
        const char* name;
        bool type;
        const char* rooms; // キー１ and キー２ of each room
        const char* lines; // キー１, キー２ and キー３ of each line
    } cases[] = {
        {"items without a gap", false, "(1, 1), (2, 2)", "(1, 1, 1), (1, 2, 1), (2, 1, 1)"},
        {"an item with a gap", false, "(1, 1)", "(1, 1, 1), (1, 1, 3)"},
        {"room keys far apart", false, "(1, 1), (200000, 2)", "(1, 1, 1), (200000, 1, 1)"},
        {"a type line without its room", true, "(1, 1)", "(1, 1, 1), (5, 1, 1)"},
    };
    const QString ten(10, QLatin1Char(' '));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString rooms = c.type ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１");
        const QString lines = c.type ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９");
        for (const QString& t : {rooms, lines})
            p.execute(QStringLiteral("DELETE FROM ") + t);
        p.execute(QStringLiteral("INSERT INTO %1 (キー１, キー２) VALUES %2").arg(rooms, QString::fromUtf8(c.rooms)));
        p.execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, キー３) VALUES %2").arg(lines, QString::fromUtf8(c.lines)));
        p.execute(QStringLiteral("UPDATE %1 SET 仕上仕上ｺｰﾄﾞ = '', 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ' '").arg(lines));
        // The last line's list code holds more than blanks.
        p.execute(QStringLiteral("UPDATE %1 SET 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ' 1' WHERE キー１ = (SELECT MAX(キー１) FROM %1)").arg(lines));
        const auto codes = [&] {
            QStringList got; // a line's キー１ and its two codes
            for (auto rs = p.query(QStringLiteral("SELECT キー１, 仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ仕上 FROM %1 ORDER BY キー１, キー２, キー３")
                                       .arg(lines));
                 !rs->eof(); rs->moveNext())
                got << QStringLiteral("%1|[%2]|[%3]").arg(rs->value(0).toText(), rs->value(1).toText(), rs->value(2).toText());
            return got;
        };
        QStringList before, after;
        for (const QString& line : codes()) {
            const QStringList f = line.split(QLatin1Char('|'));
            before << line;
            after << QStringList{f[0], QLatin1Char('[') + ten + QLatin1Char(']'),
                                 f[2] == QStringLiteral("[ 1]") ? f[2] : QLatin1Char('[') + ten + QLatin1Char(']')}
                         .join(QLatin1Char('|'));
        }
        ASSERT_EQ(before.size(), QString::fromUtf8(c.lines).count(QLatin1Char('(')));
        const auto text = [](const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); };
        ASSERT_TRUE(calc::PrepareProject(p, false, progress_));
        EXPECT_EQ(text(codes()), text(before));
        ASSERT_TRUE(calc::PrepareProject(p, true, progress_));
        EXPECT_EQ(text(codes()), text(after));
    }
}

// ＳＥＱＮＯＳｕｂ is a line's number when any item column holds more than
// blanks, and Null otherwise; the same in the ordinary and the type
// take-off. A second run mends numbers changed in between.
TEST_P(RunPrepareTest, TakeoffLineNumberedAsAnItemByAnyItemColumn)
{
    auto project = newProject(QStringLiteral("Q80_項目"));
    Connection& p = *project;
    const struct {
        const char* column;
        const char* value;
        bool item;
    } cases[] = {
        {"場所名称ｺｰﾄﾞ", "001", true}, {"場所名称", "  ", false},    {"仕上名称ｺｰﾄﾞ科目", "A", true},
        {"仕上名称ｺｰﾄﾞ材料", "   ", false}, {"振替科目", "12", true}, {"資料有無", " ", false},
        {"資料有無", "1", true},          {"集計ｺｰﾄﾞ", "01", true},   {"仕上名称", "床", true},
        {"規格名称ｺｰﾄﾞ分類", " 1", true},  {"規格名称ｺｰﾄﾞ規格", "9", true}, {"規格名称", "", false},
        {"規格名称", "厚12", true},        {"単位", "3", true},        {"変換係数", "0", true},
        {"変換係数", nullptr, false},
    };
    for (const char* table : {"O_仕上拾Ｄ１", "O_仕上拾D1TYPE"})
        p.execute(QStringLiteral("INSERT INTO %1 (キー１, キー２) VALUES (1, 1)").arg(QString::fromUtf8(table)));
    QStringList wanted;
    int k2 = 0;
    for (const auto& c : cases) {
        ++k2;
        for (const char* table : {"O_仕上拾Ｄ９", "O_仕上拾D9TYPE"})
            p.execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, キー３, %2) VALUES (1, ?, 1, ?)")
                          .arg(QString::fromUtf8(table), QString::fromUtf8(c.column)),
                      {k2, c.value ? Value(QString::fromUtf8(c.value)) : Value::null()});
        // The room takes 1, its lines 2, 3, ...
        wanted << QStringLiteral("%1|%2|%3|%1").arg(k2).arg(k2 + 1).arg(c.item ? QString::number(k2 + 1) : QStringLiteral("<null>"));
    }
    // Stale numbers for the next run to mend: an item number where none
    // belongs and none where one does; no item number.
    const char* const stale[] = {"ＳＥＱＮＯＳｕｂ = CASE WHEN ＳＥＱＮＯＳｕｂ IS NULL THEN 7 ELSE NULL END", "連番Ｄ９ = NULL", nullptr};
    for (const char* next : stale) {
        ASSERT_TRUE(calc::PrepareProject(p, true, progress_));
        for (const char* table : {"O_仕上拾Ｄ９", "O_仕上拾D9TYPE"}) {
            const QString t = QString::fromUtf8(table);
            EXPECT_EQ(rows(p, QStringLiteral("SELECT キー２, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 連番Ｄ９ FROM %1 ORDER BY キー２").arg(t)), wanted)
                << table << " before " << (next ? next : "the end");
            if (next)
                p.execute(QStringLiteral("UPDATE %1 SET %2").arg(t, QString::fromUtf8(next)));
        }
    }
}

// One running number over the rooms in their order, each followed by its
// lines in key order: items whose キー３ run without a gap and items with a
// gap (numbered by their keys' rank) alike, a room without lines taking one
// number; a type room of several types keeps the numbers of its last type.
// A second run, full or not, gives the same numbers.
TEST_P(RunPrepareTest, TakeoffNumbersOverRoomsTypesAndItemsWithGaps)
{
    auto project = newProject(QStringLiteral("Q80_連番"));
    Connection& p = *project;
    const struct {
        const char *rooms, *lines, *links;
        QStringList roomsWanted, linesWanted;
    } kinds[] = {
        {"O_仕上拾Ｄ１", "O_仕上拾Ｄ９", nullptr,
         // Room 2 first (キー２ 1); its item 2 has a gap, item 3 a lower
         // キー３; room 3 (キー２ 1 too) has no lines.
         {"2|1", "3|8", "1|9"},
         {"2|1|1|2", "2|1|2|3", "2|1|3|4", "2|2|5|5", "2|2|9|6", "2|3|4|7", "1|1|10|10", "1|1|11|11"}},
        {"O_仕上拾D1TYPE", "O_仕上拾D9TYPE", "O_仕上TYPEﾘﾝｸ",
         // Type 1: room 2 (1, line 2), room 3 (3, no lines), room 1 (4,
         // lines 5 6); type 2: room 1 again (7, lines 8 9).
         {"2|1", "3|3", "1|7"},
         {"2|1|1|2", "1|1|1|8", "1|1|3|9"}},
    };
    for (const auto& k : kinds) {
        const QString rooms = QString::fromUtf8(k.rooms), lines = QString::fromUtf8(k.lines);
        p.execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, ＳＥＱＮＯ) VALUES (1, 2, 0), (2, 1, 0), (3, 1, 0)").arg(rooms));
        if (k.links) {
            p.execute(QStringLiteral("INSERT INTO %1 (ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES (2, 1), (1, 1), (1, 2), (1, 3)").arg(QString::fromUtf8(k.links)));
            p.execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, キー３) VALUES (1, 1, 1), (1, 1, 3), (2, 1, 1)").arg(lines));
        } else {
            p.execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, キー３) VALUES (2, 1, 1), (2, 1, 2), (2, 1, 3), (2, 2, 5), "
                                     "(2, 2, 9), (2, 3, 4), (1, 1, 10), (1, 1, 11)")
                          .arg(lines));
        }
    }
    for (bool full : {true, false, true}) {
        SCOPED_TRACE(full);
        ASSERT_TRUE(calc::PrepareProject(p, full, progress_));
        for (const auto& k : kinds) {
            EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, ＳＥＱＮＯ FROM %1 ORDER BY ＳＥＱＮＯ").arg(QString::fromUtf8(k.rooms))),
                      k.roomsWanted);
            EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, キー２, キー３, ＳＥＱＮＯ FROM %1 ORDER BY ＳＥＱＮＯ")
                                  .arg(QString::fromUtf8(k.lines))),
                      k.linesWanted);
        }
        // Stale numbers for the next run to mend.
        p.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET ＳＥＱＮＯ = 0 WHERE キー２ = 2"));
        p.execute(QStringLiteral("UPDATE O_仕上拾D1TYPE SET ＳＥＱＮＯ = NULL"));
    }
}

// Runs over items without a gap: on a full run each line takes its room's
// number and its place in the room, whether its numbers are stale, wrong or
// already right; an item named by キー２ 0 whose キー３ start at 2 is not
// mistaken for its room, and only a line naming an item keeps ＳＥＱＮＯＳｕｂ.
// A partial run then leaves a line without its room numbered as it was.
TEST_P(RunPrepareTest, TakeoffNumbersOverItemsWithoutGaps)
{
    auto project = newProject(QStringLiteral("Q80_連番全"));
    Connection& p = *project;
    p.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, キー２, ＳＥＱＮＯ) VALUES (1, 2, 0), (2, 1, 0)"));
    p.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 場所名称, ＳＥＱＮＯＳｕｂ) VALUES (2, 4, 1, NULL, 9), "
                             "(2, 4, 2, '  ', NULL), (2, 0, 2, NULL, NULL), (2, 0, 3, NULL, 9), (1, 1, 5, NULL, NULL), "
                             "(1, 1, 6, 'X', NULL)"));
    const QStringList rooms{"2|1", "1|6"};
    const QStringList lines{"2|0|2|2|<null>|2|0", "2|0|3|3|<null>|2|0", "2|4|1|4|<null>|2|4",
                            "2|4|2|5|<null>|2|4", "1|1|5|7|<null>|1|1", "1|1|6|8|8|1|1"};
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(calc::PrepareProject(p, true, progress_));
        expectNumbers(p, QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_仕上拾Ｄ９"), rooms, lines);
        // Wrong numbers for the next run but one to mend.
        if (run == 1)
            p.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET ＳＥＱＮＯ = キー３, ＳＥＱＮＯＳｕｂ = 1, 連番Ｄ１ = 0"));
    }
    // A partial run keeps the lines of a room not found as they are, but for
    // their keys as 連番Ｄ１ and 連番Ｄ９.
    p.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ) VALUES (9, 1, 1, 77, 78)"));
    ASSERT_TRUE(calc::PrepareProject(p, false, progress_));
    EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, キー２, キー３, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 連番Ｄ１, 連番Ｄ９ "
                                     "FROM O_仕上拾Ｄ９ ORDER BY ＳＥＱＮＯ")),
              lines + QStringList{"9|1|1|77|78|9|1"});
}

// A full run's lines that hold numbers already are left as they are only
// while every one of them holds those it would be given (on SQLite the
// bases the lines hold are read beside the steps, on a connection of their
// own, and compared with the rooms' and items' numbers): lines whose numbers
// agree among themselves but are stale (shifted as a room more before them
// would leave them, one room's or all), a room added before the others, a
// line's ＳＥＱＮＯＳｕｂ or 連番Ｄ９ lost, and a line without its room, are
// numbered as from nothing, in a first run and a repeated one.
TEST_P(RunPrepareTest, TakeoffNumbersHeldAreKeptOnlyWhileTheyStand)
{
    auto project = newProject(QStringLiteral("Q80_連番保持"));
    Connection& p = *project;
    p.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, キー２) VALUES (1, 1), (2, 2), (3, 3)"));
    p.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上名称) VALUES (1, 1, 1, 'A'), (1, 1, 2, NULL), "
                             "(1, 2, 3, 'B'), (2, 1, 1, 'C'), (2, 1, 2, 'D'), (3, 1, 1, NULL), (3, 2, 2, 'E')"));
    const auto numbers = [&] {
        return rows(p, QStringLiteral("SELECT キー１, キー２, 連番, 枝番, ＳＥＱＮＯ FROM O_仕上拾Ｄ１ ORDER BY キー１"))
               + rows(p, QStringLiteral("SELECT キー１, キー２, キー３, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 連番Ｄ１, 連番Ｄ９ FROM O_仕上拾Ｄ９ "
                                        "ORDER BY キー１, キー２, キー３"));
    };
    ASSERT_TRUE(calc::PrepareProject(p, true, progress_));
    const QStringList numbered = numbers();
    const struct {
        const char* what;
        QStringList sql;
        QStringList undo;
    } cases[] = {
        {"nothing changed", {}, {}},
        {"a room's lines shifted", {"UPDATE O_仕上拾Ｄ９ SET ＳＥＱＮＯ = ＳＥＱＮＯ + 1, ＳＥＱＮＯＳｕｂ = ＳＥＱＮＯＳｕｂ + 1 WHERE キー１ = 2"}, {}},
        {"every line shifted", {"UPDATE O_仕上拾Ｄ９ SET ＳＥＱＮＯ = ＳＥＱＮＯ + 1, ＳＥＱＮＯＳｕｂ = ＳＥＱＮＯＳｕｂ + 1"}, {}},
        {"an item's lines shifted", {"UPDATE O_仕上拾Ｄ９ SET ＳＥＱＮＯ = ＳＥＱＮＯ - 1, ＳＥＱＮＯＳｕｂ = ＳＥＱＮＯＳｕｂ - 1 WHERE キー１ = 1 "
                                     "AND キー２ = 2"}, {}},
        {"a ＳＥＱＮＯＳｕｂ lost", {"UPDATE O_仕上拾Ｄ９ SET ＳＥＱＮＯＳｕｂ = NULL WHERE キー１ = 3 AND キー２ = 2"}, {}},
        {"a 連番Ｄ９ lost", {"UPDATE O_仕上拾Ｄ９ SET 連番Ｄ９ = NULL WHERE キー１ = 2 AND キー３ = 2"}, {}},
        {"a room before the others",
         {"INSERT INTO O_仕上拾Ｄ１ (キー１, キー２) VALUES (4, 0)",
          "INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上名称) VALUES (4, 1, 1, 'F')"},
         {"DELETE FROM O_仕上拾Ｄ９ WHERE キー１ = 4", "DELETE FROM O_仕上拾Ｄ１ WHERE キー１ = 4"}},
        {"a line without its room", {"INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上名称, ＳＥＱＮＯ, 連番Ｄ１, 連番Ｄ９) "
                                     "VALUES (9, 1, 1, 'G', 1, 9, 1)"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& sql : c.sql)
            p.execute(sql);
        ASSERT_TRUE(calc::PrepareProject(p, true, progress_));
        const QStringList first = numbers();
        ASSERT_TRUE(calc::PrepareProject(p, true, progress_));
        EXPECT_EQ(numbers(), first); // the repeated run
        if (c.undo.isEmpty()) {
            EXPECT_EQ(first, numbered);
            continue;
        }
        EXPECT_NE(first, numbered);
        for (const QString& sql : c.undo)
            p.execute(sql);
        ASSERT_TRUE(calc::PrepareProject(p, true, progress_));
        EXPECT_EQ(numbers(), numbered);
    }
}

// Full runs over rooms whose lines, in key order, take every キー３ from
// their first one on (numbered from the room's row alone), beside rooms
// whose items run without a gap but not the room: items in reverse order of
// their キー３, a break between two items, the same キー３ in two items. In
// every case a line takes its room's number and its place in the room,
// over stale numbers and again over right ones.
TEST_P(RunPrepareTest, TakeoffNumbersOfRoomsWhoseLinesRunOnOrBreak)
{
    auto project = newProject(QStringLiteral("Q80_連番部屋"));
    Connection& p = *project;
    const struct {
        const char* name;
        const char* lines; // キー１, キー２, キー３ and 仕上名称 of each line
        QStringList rooms, numbers;
    } cases[] = {
        // Room 2 (キー２ 1) first, room 1 from キー３ 3 on, room 3 without lines.
        {"every room runs on",
         "(2, 1, 1, NULL), (2, 2, 2, '床'), (1, 1, 3, NULL), (1, 1, 4, NULL), (1, 2, 5, '壁'), (1, 3, 6, NULL)",
         {"2|1", "1|4", "3|9"},
         {"2|1|1|2|<null>|2|1", "2|2|2|3|3|2|2", "1|1|3|5|<null>|1|1", "1|1|4|6|<null>|1|1", "1|2|5|7|7|1|2",
          "1|3|6|8|<null>|1|3"}},
        {"items in reverse order of their keys",
         "(2, 1, 1, NULL), (2, 1, 2, NULL), (1, 1, 3, NULL), (1, 1, 4, '床'), (1, 2, 1, NULL), (1, 2, 2, NULL)",
         {"2|1", "1|4", "3|9"},
         {"2|1|1|2|<null>|2|1", "2|1|2|3|<null>|2|1", "1|1|3|5|<null>|1|1", "1|1|4|6|6|1|1", "1|2|1|7|<null>|1|2",
          "1|2|2|8|<null>|1|2"}},
        {"a break between two items",
         "(2, 1, 1, NULL), (2, 1, 2, NULL), (1, 1, 1, NULL), (1, 1, 2, NULL), (1, 2, 4, '床'), (1, 2, 5, NULL)",
         {"2|1", "1|4", "3|9"},
         {"2|1|1|2|<null>|2|1", "2|1|2|3|<null>|2|1", "1|1|1|5|<null>|1|1", "1|1|2|6|<null>|1|1", "1|2|4|7|7|1|2",
          "1|2|5|8|<null>|1|2"}},
        {"the same キー３ in two items",
         "(2, 1, 1, NULL), (2, 2, 1, NULL), (1, 1, 1, NULL), (1, 1, 2, NULL), (1, 2, 3, NULL), (1, 3, 4, NULL)",
         {"2|1", "1|4", "3|9"},
         {"2|1|1|2|<null>|2|1", "2|2|1|3|<null>|2|2", "1|1|1|5|<null>|1|1", "1|1|2|6|<null>|1|1", "1|2|3|7|<null>|1|2",
          "1|3|4|8|<null>|1|3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１"));
        p.execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９"));
        p.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, キー２, ＳＥＱＮＯ) VALUES (1, 2, 0), (2, 1, 0), (3, 3, NULL)"));
        p.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上名称) VALUES ") + QString::fromUtf8(c.lines));
        p.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET ＳＥＱＮＯ = キー３, ＳＥＱＮＯＳｕｂ = 1, 連番Ｄ１ = 0"));
        // The second run finds every line numbered; the third a few lines
        // holding some of their numbers only.
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(run);
            if (run == 2) {
                p.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 連番Ｄ９ = NULL WHERE キー１ = 2 AND キー２ = 1"));
                p.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET ＳＥＱＮＯ = ＳＥＱＮＯ + 1 WHERE キー１ = 1 AND キー２ = 1"));
                p.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET ＳＥＱＮＯＳｕｂ = ＳＥＱＮＯ WHERE 仕上名称 IS NULL AND キー１ = 1"));
            }
            ASSERT_TRUE(calc::PrepareProject(p, true, progress_));
            expectNumbers(p, QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_仕上拾Ｄ９"), c.rooms, c.numbers);
        }
    }
}

// Rooms and items whose keys lie far apart, start below zero or leave
// room keys between them to lines no room holds: every line of a room
// takes its room's number and its place in the room, whether the keys are
// close enough to find a line's item by its keys or not, and a line of a
// room that is not there keeps its number in a partial run.
TEST_P(RunPrepareTest, TakeoffNumbersOfRoomsAndItemsWhoseKeysLieApart)
{
    auto project = newProject(QStringLiteral("Q80_連番疎"));
    Connection& p = *project;
    const struct {
        const char* name;
        const char* rooms; // キー１ and キー２ of each room
        const char* lines; // キー１, キー２, キー３ and 仕上名称 of each line
        std::vector<bool> runs; // full or partial, one after the other
        QStringList roomsWanted, linesWanted;
    } cases[] = {
        {"room keys far apart", "(1, 1), (100000, 2)",
         "(1, 1, 1, NULL), (1, 1, 2, NULL), (100000, 1, 1, NULL), (100000, 2, 1, '床')", {true, false},
         {"1|1", "100000|4"},
         {"1|1|1|2|<null>|1|1", "1|1|2|3|<null>|1|1", "100000|1|1|5|<null>|100000|1", "100000|2|1|6|6|100000|2"}},
        {"item keys far apart", "(1, 1), (2, 2)", "(1, 1, 1, NULL), (1, 50000, 1, '壁'), (1, 50000, 2, NULL), (2, 3, 1, NULL)",
         {true, false},
         {"1|1", "2|5"},
         {"1|1|1|2|<null>|1|1", "1|50000|1|3|3|1|50000", "1|50000|2|4|<null>|1|50000", "2|3|1|6|<null>|2|3"}},
        {"keys from below zero", "(-5, 2), (0, 1)", "(0, -3, 1, NULL), (0, -3, 2, NULL), (0, 2, 5, '天井'), (-5, 0, 1, NULL)",
         {true, false},
         {"0|1", "-5|5"},
         {"0|-3|1|2|<null>|0|-3", "0|-3|2|3|<null>|0|-3", "0|2|5|4|4|0|2", "-5|0|1|6|<null>|-5|0"}},
        {"lines of a missing room between two rooms", "(1, 1), (3, 2)", "(1, 1, 1, NULL), (2, 1, 1, '床'), (3, 1, 1, NULL)",
         {false, false},
         {"1|1", "3|3"},
         {"1|1|1|2|<null>|1|1", "3|1|1|4|<null>|3|1", "2|1|1|77|1|2|1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        staleTakeoff(p, c.rooms, c.lines);
        p.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET ＳＥＱＮＯ = 77 WHERE キー１ = 2 AND キー２ = 1 AND キー３ = 1 AND 仕上名称 = '床'"));
        for (bool full : c.runs) {
            SCOPED_TRACE(full);
            ASSERT_TRUE(calc::PrepareProject(p, full, progress_));
            expectNumbers(p, QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_仕上拾Ｄ９"), c.roomsWanted, c.linesWanted);
        }
    }
}

// Type rooms of several types whose items run without a gap: each room and
// its lines keep the numbers of their last type, the greatest, whether the
// numbers were stale, missing or right before, in full and partial runs.
TEST_P(RunPrepareTest, TakeoffNumbersOfTypeRoomsOfSeveralTypesWithoutGaps)
{
    auto project = newProject(QStringLiteral("Q80_型複数"));
    Connection& p = *project;
    // Room 1 (キー２ 2) in types 1 and 2, room 2 (キー２ 1) in type 1, room
    // 3 (キー２ 1) in type 2. Type 1: room 2 (1, line 2), room 1 (3, lines
    // 4 5 6); type 2: room 3 (7, lines 8 9), room 1 again (10, lines 11 12 13).
    p.execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (キー１, キー２, ＳＥＱＮＯ) VALUES (1, 2, 0), (2, 1, 0), (3, 1, NULL)"));
    p.execute(QStringLiteral("INSERT INTO O_仕上TYPEﾘﾝｸ (ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES (1, 1), (2, 1), (1, 2), (2, 3)"));
    p.execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (キー１, キー２, キー３, 仕上名称) VALUES (1, 1, 1, '床'), (1, 1, 2, NULL), "
                             "(1, 2, 3, '壁'), (2, 1, 1, NULL), (3, 1, 1, NULL), (3, 1, 2, '天井')"));
    const QStringList rooms{"2|1", "3|7", "1|10"};
    const QStringList lines{"2|1|1|2|<null>|2|1", "3|1|1|8|<null>|3|1", "3|1|2|9|9|3|1",
                            "1|1|1|11|11|1|1", "1|1|2|12|<null>|1|1", "1|2|3|13|13|1|2"};
    for (bool full : {true, false, true, false}) {
        SCOPED_TRACE(full);
        ASSERT_TRUE(calc::PrepareProject(p, full, progress_));
        expectNumbers(p, QStringLiteral("O_仕上拾D1TYPE"), QStringLiteral("O_仕上拾D9TYPE"), rooms, lines);
        // Stale numbers for the next run to mend.
        p.execute(QStringLiteral("UPDATE O_仕上拾D1TYPE SET ＳＥＱＮＯ = 3 WHERE キー１ = 1"));
        p.execute(QStringLiteral("UPDATE O_仕上拾D9TYPE SET ＳＥＱＮＯ = キー３, ＳＥＱＮＯＳｕｂ = 1 WHERE キー１ <> 2"));
    }
}

// The fitting rows of the work file: SEQNO 1, 2, ... in 連番, 枝番 order,
// starting again with the type rows; an empty table is nothing to number.
TEST_P(RunPrepareTest, FittingRowsOfTheWorkFileNumberedPerKind)
{
    auto w = work();
    calc::SeqNoSet_C1(*w);
    w->execute(QStringLiteral("INSERT INTO O_建具拾C1 (タイプ区分, 連番, 枝番, SEQNO) VALUES (0, 2, 1, 9), (1, 1, 2, 9), "
                              "(0, 1, 2, 9), (1, 1, 1, 9), (0, 1, 1, 9)"));
    calc::SeqNoSet_C1(*w);
    EXPECT_EQ(rows(*w, QStringLiteral("SELECT タイプ区分, 連番, 枝番, SEQNO FROM O_建具拾C1 ORDER BY タイプ区分, 連番, 枝番")),
              (QStringList{"0|1|1|1", "0|1|2|2", "0|2|1|3", "1|1|1|1", "1|1|2|2"}));
}

// The fitting rows' numbers however the rows lie: written in key order
// (each kind one stretch of rowids), a row holding its number, a row without
// its keys (counted, not written), two rows of one key (both take the last
// one's number), rows of both kinds interleaved in the file.
TEST_P(RunPrepareTest, FittingRowsOfTheWorkFileNumberedHoweverTheyLie)
{
    const struct {
        const char* name;
        const char* values; // タイプ区分, 連番, 枝番, SEQNO in rowid order
        QStringList numbered; // タイプ区分|連番|枝番|SEQNO by rowid
    } cases[] = {
        {"in key order", "(0, 1, 1, NULL), (0, 1, 2, NULL), (0, 2, 1, 7), (1, 1, 1, NULL), (1, 2, 1, NULL)",
         {"0|1|1|1", "0|1|2|2", "0|2|1|3", "1|1|1|1", "1|2|1|2"}},
        {"one holds its number", "(0, 1, 1, NULL), (0, 1, 2, 2), (0, 2, 1, NULL)", {"0|1|1|1", "0|1|2|2", "0|2|1|3"}},
        {"a row without its keys", "(0, NULL, 1, 9), (0, 1, 1, NULL), (0, 1, 2, NULL)", {"0|<null>|1|9", "0|1|1|2", "0|1|2|3"}},
        {"two rows of one key", "(0, 1, 1, NULL), (0, 1, 1, NULL), (0, 1, 2, NULL)", {"0|1|1|2", "0|1|1|2", "0|1|2|3"}},
        {"kinds interleaved", "(0, 1, 1, NULL), (1, 1, 1, NULL), (0, 1, 2, NULL), (1, 1, 2, NULL)",
         {"0|1|1|1", "1|1|1|1", "0|1|2|2", "1|1|2|2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = work();
        w->execute(QStringLiteral("DELETE FROM O_建具拾C1"));
        w->execute(QStringLiteral("INSERT INTO O_建具拾C1 (タイプ区分, 連番, 枝番, SEQNO) VALUES ") + QString::fromUtf8(c.values));
        calc::SeqNoSet_C1(*w);
        EXPECT_EQ(rows(*w, QStringLiteral("SELECT タイプ区分, 連番, 枝番, SEQNO FROM O_建具拾C1 ORDER BY rowid")), c.numbered);
    }
}

// The flat rows without item texts take a blank 材料区分, the rows with
// one keep theirs, as the texts joined into one and trimmed tell them: each
// text Null, empty, blanks, a letter, a letter with blanks about it, a
// full-width blank, alone on a row and under blanks of the other texts.
TEST_P(RunPrepareTest, FlatRowsWithoutItemTextsMarkedAsTheirJoinedTextsTell)
{
    const QStringList columns{QStringLiteral("名称科目"), QStringLiteral("名称材料"), QStringLiteral("規格分類"),
                              QStringLiteral("規格ｺｰﾄﾞ"), QStringLiteral("附属材料名称"), QStringLiteral("附属規格名称"),
                              QStringLiteral("単位")};
    // (単位 holds one byte: the texts of two not there)
    const Value texts[] = {Value(),           QStringLiteral(""),   QStringLiteral(" "),  QStringLiteral("A"),
                           QStringLiteral("  "), QStringLiteral(" A"), QStringLiteral("A "), QStringLiteral("\u3000")};
    auto w = work();
    w->execute(QStringLiteral("DELETE FROM O_建具拾C1"));
    const QString insert = QStringLiteral("INSERT INTO O_建具拾C1 (タイプ区分, 連番, 枝番, 材料区分, %1) VALUES (0, ?, 1, '2', %2)")
                               .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
    int n = 0;
    for (qsizetype at = 0; at < columns.size(); ++at)
        for (const Value& t : std::span(texts, at == columns.size() - 1 ? 4 : std::size(texts)))
            for (const Value& others : {Value(), Value(QStringLiteral(" "))}) {
                platform::db::Params p{++n};
                for (qsizetype c = 0; c < columns.size(); ++c)
                    p.push_back(c == at ? t : others);
                w->execute(insert, p);
            }
    const QString marks = QStringLiteral("SELECT 連番, 材料区分 FROM O_建具拾C1 ORDER BY 連番");
    w->execute(QStringLiteral("UPDATE O_建具拾C1 SET 材料区分 = ' ' WHERE RTRIM(COALESCE(名称科目, '') + COALESCE(名称材料, '') + "
                              "COALESCE(規格分類, '') + COALESCE(規格ｺｰﾄﾞ, '') + COALESCE(附属材料名称, '') + "
                              "COALESCE(附属規格名称, '') + COALESCE(単位, '')) = ''"));
    const QStringList joined = rows(*w, marks);
    // (Null, empty and blanks: four texts of the six wider columns, three of 単位, under either other)
    EXPECT_EQ(joined.filter(QStringLiteral("| ")).size(), (6 * 4 + 3) * 2);
    w->execute(QStringLiteral("UPDATE O_建具拾C1 SET 材料区分 = '2'"));
    calc::MarkItemlessRows_C1(*w);
    EXPECT_EQ(rows(*w, marks), joined);
}

TEST_P(RunPrepareTest, TakeoffLinesRebuiltFromTheFinishListThroughTheRun)
{
    {
        auto w = work();
        finishList(*w);
        w->execute(QStringLiteral("INSERT INTO O_共通概要A12 (階構成地下, 階構成一般, 階構成PH) VALUES ('', '1', '')"));
        for (int room : {1, 2})
            w->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (連番, 枝番, キー１, キー２, 部屋ＮＯ, 階ｺｰﾄﾞ1) VALUES (?, ?, ?, ?, ?, ' 1')"),
                       {room, room, room, room, QString::number(room).rightJustified(2)});
        struct Line {
            int k1, k2, k3, eda;
            const char *listPart, *listFinish;
            const char16_t* name;
            const char *memo, *formula;
        };
        const Line lines[] = {
            {1, 1, 1, 1, "001", "0000000001", u"古い名称", "memo1", "A*B"},
            {1, 1, 2, 2, "   ", "          ", u"", "", "-1"},
            {1, 2, 1, 3, "001", "0000000002", u"古", "", "1"},
            {1, 2, 2, 4, "   ", "          ", u"", "", ""},
            {1, 2, 3, 5, "   ", "          ", u"残り", "", "2*3"},
            {2, 1, 1, 6, "001", "0000000009", u"古い", "", "1"},
        };
        for (const Line& l : lines)
            w->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, 連番Ｄ９, 枝番, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                      "仕上名称, 単位, メモ, 自動演算, 増減式, キー１, キー２, キー３) "
                                      "VALUES ('D9', ?, ?, ?, ?, ?, ?, '9', ?, '', ?, ?, ?, ?)"),
                       {l.k1, l.k2, l.eda, l.listPart, l.listFinish, QString::fromUtf16(l.name), l.memo, l.formula,
                        l.k1, l.k2, l.k3});
    }
    auto project = newProject(QStringLiteral("Q80_準備"));
    calc::RunSettings s;
    s.workFile = work_;
    s.copyFile = tempPath() + QStringLiteral("/Q80_TMPTEV.Q80");
    s.rebuildLines = true;
    ui_->answer(platform::mb::OK);
    calc::CalcRun run(*project, s, {}, progress_);
    run.Calc_Main();

    auto w = work();
    EXPECT_EQ(rows(*w, QStringLiteral("SELECT キー１, キー２, キー３, 枝番, 区分, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                      "RTRIM(仕上名称), 単位, 変換係数, 合成ﾌﾗｸﾞ, メモ, 増減式 FROM O_仕上拾Ｄ９ "
                                      "ORDER BY キー１, キー２, キー３")),
              (QStringList{
                  "1|1|1|2|D9|<null>|<null>|0000000001|床A|3|1.5|1|memo1|A*B",
                  "1|1|2|3|D9|<null>|<null>|          |下地A|3||0||-1",
                  "1|1|3|4|D9|001|0000000001|          |仕上A3|4||0|" + QString(20, u' ') + "|" + QString(54, u' '),
                  "1|2|1|5|D9|<null>|<null>|0000000002|壁B|3||0||1",
                  "1|2|3|6|D9|<null>|<null>|          || |      |0||2*3",
                  "2|1|1|8|D9|<null>|<null>|0000000009|古い|9|<null>|<null>||1",
              }));
    // Two rooms with their lines in one branch sequence.
    EXPECT_EQ(rows(*w, QStringLiteral("SELECT 枝番 FROM O_仕上拾Ｄ１ ORDER BY 連番")), (QStringList{"1", "7"}));
}

TEST_P(RunPrepareTest, SummaryRunKeysOfTheFinishListAndTheTakeoff)
{
    auto w = work();
    finishList(*w);
    // Branches 1 and 3 of one finish become 1 and 2.
    w->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 枝番 = 3 WHERE キー１ = 2"));
    w->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1 WHERE キー１ = 3"));
    for (int room = 1; room <= 3; ++room) {
        w->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, キー２) VALUES (?, ?)"), {room * 10, room});
        for (int line = 1; line <= 2; ++line)
            w->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３) VALUES (?, ?, 1)"), {room * 10, line});
    }
    calc::B1_KeyRenum(*w, progress_);
    calc::D1D9_KeyRenum(*w, progress_);
    EXPECT_EQ(rows(*w, QStringLiteral("SELECT キー１, 連番, 枝番 FROM O_仕上ﾘｽﾄB1 ORDER BY キー１")),
              (QStringList{"1|1|1", "2|1|2", "4|2|1", "5|3|1"}));
    EXPECT_EQ(rows(*w, QStringLiteral("SELECT 連番, 枝番 FROM O_仕上拾Ｄ１ ORDER BY キー１")),
              (QStringList{"1|1", "2|4", "3|7"}));
    EXPECT_EQ(rows(*w, QStringLiteral("SELECT 連番Ｄ１, 連番Ｄ９, 枝番 FROM O_仕上拾Ｄ９ ORDER BY キー１, キー２")),
              (QStringList{"1|1|2", "1|2|3", "2|1|5", "2|2|6", "3|1|8", "3|2|9"}));
}

// The renumbering of the project's keys on its own: the finish list and the
// timber take-off (calc::KeyCreate), the finish take-off with its by-part
// edit marks (Calculate::D1D9Key_Create); a failure changes nothing.
TEST_P(RunPrepareTest, ProjectKeysRenumberedOnTheirOwn)
{
    auto project = newProject(QStringLiteral("Q80_キー"));
    Connection& p = *project;
    // Finishes (001, A) twice and (001, B) once, entered out of order.
    p.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ) VALUES "
                             "(1, 9, 5, '001', 'B'), (2, 9, 7, '001', 'A'), (3, 9, 2, '001', 'A')"));
    // Two timber rooms (キー２ 2 then 1) with one and two lines.
    p.execute(QStringLiteral("INSERT INTO O_木材拾E1 (キー１, キー２, 連番, 枝番) VALUES (10, 2, 0, 0), (20, 1, 0, 0)"));
    p.execute(QStringLiteral("INSERT INTO O_木材拾E9 (キー１, キー２, 連番E1, 枝番) VALUES (10, 1, 0, 0), (20, 2, 0, 0), "
                             "(20, 1, 0, 0)"));
    calc::KeyCreate(p);
    EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, 連番, 枝番 FROM O_仕上ﾘｽﾄB1 ORDER BY キー１")),
              (QStringList{"1|2|1", "2|1|2", "3|1|1"}));
    EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, 連番, 枝番 FROM O_木材拾E1 ORDER BY 連番")), (QStringList{"20|1|1", "10|2|4"}));
    EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, キー２, 連番E1, 枝番 FROM O_木材拾E9 ORDER BY 枝番")),
              (QStringList{"20|1|1|2", "20|2|1|3", "10|1|2|5"}));
    // Rows that hold only some of their numbers get all of them again; the
    // others keep theirs.
    p.execute(QStringLiteral("UPDATE O_木材拾E1 SET SEQNO = NULL WHERE キー１ = 10"));
    p.execute(QStringLiteral("UPDATE O_木材拾E9 SET 連番E1 = 7 WHERE キー１ = 20 AND キー２ = 2"));
    p.execute(QStringLiteral("UPDATE O_木材拾E9 SET SEQNO = 0 WHERE キー１ = 10"));
    calc::KeyCreate(p);
    EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, 連番, 枝番, SEQNO FROM O_木材拾E1 ORDER BY 連番")),
              (QStringList{"20|1|1|1", "10|2|4|4"}));
    EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, キー２, 連番E1, 枝番, SEQNO FROM O_木材拾E9 ORDER BY 枝番")),
              (QStringList{"20|1|1|2|2", "20|2|1|3|3", "10|1|2|5|5"}));
    // The same through the pre-steps of a run (on SQLite the numbers are
    // read beside them, on a connection of its own): numbers stale and
    // missing as a first run finds them, then a repeated run.
    p.execute(QStringLiteral("UPDATE O_木材拾E1 SET 連番 = NULL, SEQNO = 3 WHERE キー１ = 20"));
    p.execute(QStringLiteral("UPDATE O_木材拾E9 SET 枝番 = NULL WHERE キー１ = 20 AND キー２ = 1"));
    p.execute(QStringLiteral("UPDATE O_木材拾E9 SET SEQNO = 2.5 WHERE キー１ = 10"));
    for (const char* run : {"first", "repeated"}) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(calc::PrepareProject(p, true, progress_));
        EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, 連番, 枝番, SEQNO FROM O_木材拾E1 ORDER BY 連番")),
                  (QStringList{"20|1|1|1", "10|2|4|4"}));
        EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, キー２, 連番E1, 枝番, SEQNO FROM O_木材拾E9 ORDER BY 枝番")),
                  (QStringList{"20|1|1|2|2", "20|2|1|3|3", "10|1|2|5|5"}));
    }

    // Rooms by キー２, lines by キー２ and キー３ inside their room.
    p.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, キー２, 部位別集計編集ﾌﾗｸﾞ1, 部位別集計編集ﾌﾗｸﾞ2, 部位別集計編集キー１) "
                             "VALUES (5, 2, '1', '1', 7), (6, 1, '1', NULL, 3)"));
    p.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３) VALUES (5, 1, 1), (6, 2, 1), (6, 1, 2), (6, 1, 1)"));
    Calculate::D1D9Key_Create(p, progress_);
    EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, 連番, 枝番, 部位別集計編集ﾌﾗｸﾞ1, 部位別集計編集ﾌﾗｸﾞ2, 部位別集計編集キー１ "
                                     "FROM O_仕上拾Ｄ１ ORDER BY 連番")),
              (QStringList{"6|1|1| | |0", "5|2|5| | |0"}));
    EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, キー２, キー３, 連番Ｄ１, 連番Ｄ９, 枝番 FROM O_仕上拾Ｄ９ ORDER BY 枝番")),
              (QStringList{"6|1|1|1|1|2", "6|1|2|1|1|3", "6|2|1|1|2|4", "5|1|1|2|1|6"}));

    // A table gone half way: the numbers stay as they were.
    p.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 連番 = 9"));
    p.dropTable(QStringLiteral("O_木材拾E9"));
    EXPECT_THROW(calc::KeyCreate(p), platform::Error);
    EXPECT_EQ(rows(p, QStringLiteral("SELECT DISTINCT 連番 FROM O_仕上ﾘｽﾄB1")), QStringList{"9"});
    EXPECT_THROW(calc::PrepareProject(p, true, progress_), platform::Error);
    EXPECT_EQ(rows(p, QStringLiteral("SELECT DISTINCT 連番 FROM O_仕上ﾘｽﾄB1")), QStringList{"9"});
    p.execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 連番 = 9"));
    p.dropTable(QStringLiteral("O_仕上拾Ｄ９"));
    EXPECT_THROW(Calculate::D1D9Key_Create(p, progress_), platform::Error);
    EXPECT_EQ(rows(p, QStringLiteral("SELECT DISTINCT 連番 FROM O_仕上拾Ｄ１")), QStringList{"9"});
    EXPECT_FALSE(p.inTransaction());
}


// The older renumbering of one take-off kind: one running 枝番 and SEQNO
// over the rooms (by キー２) and their lines, 連番 1, 2, ... of the rooms with
// their edit marks cleared; ＳＥＱＮＯＳｕｂ counts the item lines apart and
// leaves room for each one's further spec lines up to the first empty pair.
// A stop or a failure (shown, titled as the system's errors) changes nothing.
TEST_P(RunPrepareTest, OlderTakeoffRenumbering)
{
    struct StopAt : NoProgress {
        bool stop = false;
        bool stopRequested() override { return stop; }
    };
    const struct {
        SEQ_RENUM::Kind kind;
        const char *rooms, *lines;
    } cases[] = {{SEQ_RENUM::Kind::Ordinary, "O_仕上拾Ｄ１", "O_仕上拾Ｄ９"},
                 {SEQ_RENUM::Kind::Type, "O_仕上拾D1TYPE", "O_仕上拾D9TYPE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rooms);
        auto project = newProject(QStringLiteral("Q80_旧番号") + QString::number(static_cast<int>(c.kind)));
        Connection& p = *project;
        const QString rooms = QString::fromUtf8(c.rooms), lines = QString::fromUtf8(c.lines);
        p.execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, 連番, 部位別集計編集ﾌﾗｸﾞ1, 部位別集計編集ﾌﾗｸﾞ2, 部位別集計編集キー１) "
                                 "VALUES (5, 2, 0, '1', '1', 7), (6, 1, 0, '1', NULL, 3), (7, 3, 0, NULL, NULL, NULL)")
                      .arg(rooms));
        // (6,1,1) and (5,1,1) name finish 001/F1 line 1, whose further spec
        // lines are a name 2, a code 3 alone, then an empty pair; (6,1,2)
        // names no item; (6,2,1) only a factor.
        p.execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 仕上名称, 変換係数) VALUES "
                                 "(6, 1, 1, '001', 'F1', 'A', NULL), (6, 1, 2, '001', 'F1', '  ', ''), "
                                 "(6, 2, 1, NULL, NULL, NULL, '1.5'), (5, 1, 1, '001', 'F1', 'B', NULL)")
                      .arg(lines));
        p.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２, 規格コード３, 規格名称５) "
                                 "VALUES ('001', 'F1', 1, 'x', 'y', 'z')"));
        StopAt stopping;
        stopping.stop = true;
        EXPECT_EQ(SEQ_RENUM::SeqNoSet_D19Old(p, c.kind, stopping), SEQ_RENUM::Outcome::Stopped);
        EXPECT_EQ(rows(p, QStringLiteral("SELECT DISTINCT 連番 FROM ") + rooms), QStringList{"0"});
        EXPECT_EQ(SEQ_RENUM::SeqNoSet_D19Old(p, c.kind, progress_), SEQ_RENUM::Outcome::Done);
        EXPECT_EQ(testsupport::lines(rows(p, QStringLiteral("SELECT キー１, 連番, 枝番, ＳＥＱＮＯ, 部位別集計編集ﾌﾗｸﾞ1, 部位別集計編集ﾌﾗｸﾞ2, "
                                         "部位別集計編集キー１ FROM %1 ORDER BY 連番").arg(rooms))),
                  testsupport::lines({"6|1|1|1| | |0", "5|2|5|5| | |0", "7|3|7|7| | |0"}));
        EXPECT_EQ(testsupport::lines(rows(p, QStringLiteral("SELECT キー１, キー２, キー３, 連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ "
                                         "FROM %1 ORDER BY 枝番").arg(lines))),
                  testsupport::lines({"6|1|1|1|1|2|2|1", "6|1|2|1|1|3|3|<null>", "6|2|1|1|2|4|4|4", "5|1|1|2|1|6|6|5"}));
        EXPECT_TRUE(ui_->calls().empty()) << (ui_->calls().empty() ? std::string() : ui_->calls()[0].text.toStdString());
        p.execute(QStringLiteral("UPDATE %1 SET 連番 = 9").arg(rooms));
        p.dropTable(QStringLiteral("O_仕上ﾘｽﾄB2"));
        EXPECT_EQ(SEQ_RENUM::SeqNoSet_D19Old(p, c.kind, progress_), SEQ_RENUM::Outcome::Failed);
        ASSERT_EQ(ui_->calls().size(), 1u);
        EXPECT_EQ(ui_->calls()[0].title, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        EXPECT_EQ(ui_->calls()[0].icon, platform::mb::Critical);
        EXPECT_EQ(rows(p, QStringLiteral("SELECT DISTINCT 連番 FROM ") + rooms), QStringList{"9"});
        EXPECT_FALSE(p.inTransaction());
        ui_->clear();
        project.reset();
    }
}

// Lines whose room is gone: a full run removes those of the ordinary rooms,
// and gives those of the type rooms (and, on a partial run, those of either
// kind) their keys as 連番Ｄ１ and 連番Ｄ９, beside rooms with lines, rooms
// without any, or no rooms at all; a type room of two types counts its lines
// once. The rooms' lines are numbered all the same.
TEST_P(RunPrepareTest, LinesWithoutTheirRoomBesideRoomsWithAndWithoutLines)
{
    const struct {
        const char* name;
        int kind;  // 0 ordinary, 1 type
        bool full; // a full run
        const char* rooms; // the rooms' values, or nullptr for none
        const char* links; // of the type rooms
        const char* lines; // of the rooms, keys 1 and 2
        QStringList wanted; // keys, ＳＥＱＮＯ, 連番Ｄ１, 連番Ｄ９ of the lines
    } cases[] = {
        {"full, rooms with lines", 0, true, "(1, 1, 0), (2, 2, 0)", nullptr, "(1, 1, 1), (2, 3, 1)",
         {"1|1|1|2|1|1", "2|3|1|4|2|3"}},
        {"full, no room with lines", 0, true, "(1, 1, 0), (2, 2, 0)", nullptr, nullptr, {}},
        {"partial, no rooms", 0, false, nullptr, nullptr, nullptr, {"9|5|1|<null>|9|5", "9|6|2|<null>|9|6"}},
        {"partial, rooms with lines", 0, false, "(1, 1, 0)", nullptr, "(1, 1, 1)", {"1|1|1|2|1|1", "9|5|1|<null>|9|5", "9|6|2|<null>|9|6"}},
        {"full, a type room of two types", 1, true, "(1, 1, 0), (2, 2, 0)", "(1, 1), (2, 1), (1, 2)", "(1, 1, 1), (1, 2, 1)",
         {"1|1|1|6|1|1", "1|2|1|7|1|2", "9|5|1|<null>|9|5", "9|6|2|<null>|9|6"}},
        // (room 2 has no type: it takes its number first on either server)
        {"full, a type room without a type", 1, true, "(1, 1, 0), (2, 2, 0)", "(1, 1)", "(1, 1, 1), (2, 3, 1)",
         {"1|1|1|4|1|1", "2|3|1|2|2|3", "9|5|1|<null>|9|5", "9|6|2|<null>|9|6"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = newProject(QStringLiteral("Q80_迷子%1").arg(++n));
        Connection& p = *project;
        const QString rooms = c.kind ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１");
        const QString lines = c.kind ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９");
        if (c.rooms)
            p.execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, ＳＥＱＮＯ) VALUES %2").arg(rooms, QString::fromUtf8(c.rooms)));
        if (c.links)
            p.execute(QStringLiteral("INSERT INTO O_仕上TYPEﾘﾝｸ (ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES ") + QString::fromUtf8(c.links));
        if (c.lines)
            p.execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, キー３) VALUES %2").arg(lines, QString::fromUtf8(c.lines)));
        // Two lines of room 9, which is not there.
        p.execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, キー３, ＳＥＱＮＯ) VALUES (9, 5, 1, NULL), (9, 6, 2, NULL)").arg(lines));
        ASSERT_TRUE(calc::PrepareProject(p, c.full, progress_));
        EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, キー２, キー３, ＳＥＱＮＯ, 連番Ｄ１, 連番Ｄ９ FROM %1 ORDER BY キー１, キー２").arg(lines)),
                  c.wanted);
    }
}


// Rooms whose keys leave gaps, some of them holding lines no room holds (a
// key between the rooms' and one past them, item keys below and above the
// rooms'), and rooms whose lines run on or not: in partial runs (the stray
// lines stay) and full ones, every line of a room takes its number, a stray
// line keeps its own, and a second run over numbers that are right leaves
// every row as it is (its identity too) but the lines spoilt in between,
// which take their numbers again.
TEST_P(RunPrepareTest, TakeoffNumbersOverRoomKeysWithGapsLeaveRightRowsAlone)
{
    auto project = newProject(QStringLiteral("Q80_連番据置"));
    Connection& p = *project;
    const QString strays = QStringLiteral("(2, -7, 1, 70, 1), (2, 100, 1, 71, 1), (9, 1, 1, 72, 1)");
    const QStringList kept{"2|-7|1|70|1|2|-7", "2|100|1|71|1|2|100", "9|1|1|72|1|9|1"};
    const struct {
        const char* name;
        const char* rooms; // キー１ and キー２ of each room
        const char* lines; // キー１, キー２, キー３, 仕上名称 of each line of a room
        QStringList roomsWanted, linesWanted; // the lines of the rooms
    } cases[] = {
        {"rooms whose lines run on", "(1, 1), (3, 2)", "(1, 1, 1, NULL), (1, 2, 2, '床'), (3, 5, 4, NULL), (3, 5, 5, NULL), (3, 6, 6, NULL)",
         {"1|1", "3|4"},
         {"1|1|1|2|<null>|1|1", "1|2|2|3|3|1|2", "3|5|4|5|<null>|3|5", "3|5|5|6|<null>|3|5", "3|6|6|7|<null>|3|6"}},
        {"a room whose items start again and leave keys out", "(1, 1), (3, 2), (5, 3)",
         "(1, 1, 1, NULL), (1, 1, 2, NULL), (1, 2, 3, '床'), (3, 1, 1, NULL), (3, 4, 1, NULL), (3, 4, 2, '壁'), (5, 2, 7, NULL), "
         "(5, 2, 8, NULL)",
         {"1|1", "3|5", "5|9"},
         {"1|1|1|2|<null>|1|1", "1|1|2|3|<null>|1|1", "1|2|3|4|4|1|2", "3|1|1|6|<null>|3|1", "3|4|1|7|<null>|3|4",
          "3|4|2|8|8|3|4", "5|2|7|10|<null>|5|2", "5|2|8|11|<null>|5|2"}},
    };
    const QString id = p.rowIdColumn();
    // The rows' identities (a row written again takes a new one on the server).
    const auto identities = [&](const QString& table, const QString& keys, const QString& where = QStringLiteral("1 = 1")) {
        return rows(p, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %1").arg(keys, id, table, where));
    };
    const QString lineKeys = QStringLiteral("キー１, キー２, キー３");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        staleTakeoff(p, c.rooms, c.lines);
        p.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ) VALUES ") + strays);
        for (bool full : {false, true}) {
            SCOPED_TRACE(full);
            QStringList wanted = c.linesWanted;
            if (!full) {
                wanted += kept;
                std::sort(wanted.begin(), wanted.end(), [](const QString& a, const QString& b) {
                    const QStringList x = a.split(u'|'), y = b.split(u'|');
                    for (int i = 0; i < 3; ++i)
                        if (x[i].toInt() != y[i].toInt())
                            return x[i].toInt() < y[i].toInt();
                    return false;
                });
            }
            const auto expectRight = [&] {
                EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, ＳＥＱＮＯ FROM O_仕上拾Ｄ１ ORDER BY キー１")), c.roomsWanted);
                EXPECT_EQ(rows(p, QStringLiteral("SELECT キー１, キー２, キー３, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 連番Ｄ１, 連番Ｄ９ FROM "
                                                 "O_仕上拾Ｄ９ ORDER BY キー１, キー２, キー３")),
                          wanted);
            };
            ASSERT_TRUE(calc::PrepareProject(p, full, progress_));
            expectRight();
            // Two lines of room 3 spoilt: a number, and the number of an item.
            p.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET ＳＥＱＮＯ = 0 WHERE キー１ = 3 AND キー３ = 1"));
            p.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET ＳＥＱＮＯＳｕｂ = 1 WHERE キー１ = 3 AND キー２ = 5"));
            const QString spoilt = QStringLiteral("キー１ <> 3 OR NOT (キー３ = 1 OR キー２ = 5)");
            const QStringList roomIds = identities(QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("キー１"));
            const QStringList lineIds = identities(QStringLiteral("O_仕上拾Ｄ９"), lineKeys, spoilt);
            ASSERT_TRUE(calc::PrepareProject(p, full, progress_));
            expectRight();
            EXPECT_EQ(identities(QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("キー１")), roomIds);
            EXPECT_EQ(identities(QStringLiteral("O_仕上拾Ｄ９"), lineKeys, spoilt), lineIds);
        }
    }
}

} // namespace

TEV_DB_TEST_SUITE(RunPrepareTest);

} // namespace run_prepare_test
