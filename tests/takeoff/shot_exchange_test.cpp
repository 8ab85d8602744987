// The shot exchange files into stored rows on both backends: a QZSHOT.txt of
// 202 lines (200 sides) is taken once its size has held over two polls and
// stays with the open room until the room save writes it under a code taken
// there (pieces beyond 500 kept); 203 lines are refused; nothing is stored
// before the save, and a failing save stores nothing and keeps the room's
// code; the formula file gives its formula, "EXIT" nothing.
#include "platform/cp932.h"
#include "screen_fixture.h"
#include "takeoff/screen/save.h"
#include "takeoff/shot/shot_files.h"
#include "takeoff/shot/shot_store.h"

#include <QDir>
#include <QFile>

namespace shot_exchange_test {

using namespace takeoff::screen;
using namespace takeoff::shot;
using platform::Value;

namespace {

struct FailingCalls : SaveCalls {
    bool fail = false;
    bool askReplace(const std::vector<JSInfoRow>&) override { return true; }
    void beforeStep(WriteStep s) override
    {
        if (fail && s == WriteStep::Lines)
            throw platform::Error(5, QStringLiteral("injected"));
    }
};

class ShotExchangeTest : public ScreenDbTest {
protected:
    void SetUp() override
    {
        ScreenDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        old_ = qgetenv("TEV_DATA_ROOT");
        qputenv("TEV_DATA_ROOT", tempPath().toUtf8());
        QDir().mkpath(tempFolder());
    }
    void TearDown() override
    {
        if (old_.isNull())
            qunsetenv("TEV_DATA_ROOT");
        else
            qputenv("TEV_DATA_ROOT", old_);
        ScreenDbTest::TearDown();
    }
    static void write(const QString& path, const QStringList& lines)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& l : lines)
            f.write(platform::cp932::encode(l) + "\r\n");
    }
    static QStringList outlineLines(int sides)
    {
        QStringList l{QStringLiteral("250"), QStringLiteral("x\t 1\t101\t事務室\t12.5\t14.2\t2400\t0")};
        for (int n = 1; n <= sides; ++n)
            l << QStringLiteral("%1\t1.25\t0\t0\t0\t1250\t0\t0\t0\t0\t0\t0").arg(n);
        return l;
    }
    // Two polls: the first sees the file, the second finds its size held.
    ReadStatus take(ShotOutline& out)
    {
        ShotPoll poll;
        EXPECT_FALSE(poll.poll().outlineReady);
        EXPECT_TRUE(poll.poll().outlineReady);
        return poll.takeOutline(out);
    }
    static void typeRoom(OpenRoom& r)
    {
        r.newRoom = true;
        r.spD11.setText(2, 1, QStringLiteral("1"));
        r.spD11.setText(4, 1, QStringLiteral("101"));
        r.txt = {QString(), QString(), {}, {}, QStringLiteral("2.40"), QString()};
    }

    QByteArray old_;
    testsupport::ScriptedMessagesScope messages_;
};

} // namespace

TEST_P(ShotExchangeTest, OutlineStaysWithTheRoomUntilItsSave)
{
    write(outlineFile(), outlineLines(200));
    QStringList pieces;
    for (int i = 1; i <= 501; ++i)
        pieces << QStringLiteral("P%1\t0\t0\t0\t3\t0\t0\t4\t0\t0\t3\t4\t5").arg(i);
    pieces << QStringLiteral("S1\t1\t0\t0\t1\t0\t180\t3.1416\t2");
    write(pieceFile(), pieces);
    ShotOutline o;
    ASSERT_EQ(take(o), ReadStatus::Ok);
    EXPECT_FALSE(QFile::exists(outlineFile()));
    EXPECT_FALSE(QFile::exists(pieceFile()));
    ASSERT_EQ(o.sides.size(), 200u);
    EXPECT_EQ(o.sides[11].symbol, QStringLiteral("al"));
    EXPECT_EQ(o.sides[26].symbol, QStringLiteral("ba"));
    EXPECT_EQ(o.sides.back().symbol, QStringLiteral("hr"));
    EXPECT_EQ(o.header.skirting, QString()); // "0" leaves the skirting alone
    EXPECT_EQ(o.pieces.size(), 502u);
    EXPECT_EQ(o.pieces[0].area, platform::Currency::fromDouble(6));
    EXPECT_EQ(o.pieces.back().area, platform::Currency::fromDouble(1.5708));
    EXPECT_EQ(count(QStringLiteral("O_ショット")), 0); // nothing before the save

    // A failing save stores nothing and keeps the room as it was.
    OpenRoom r;
    typeRoom(r);
    r.shotImport = o;
    FailingCalls calls;
    calls.fail = true;
    EXPECT_FALSE(Chk_SListCode_B1_Main(r, *db_, SaveMode::InPlace, calls).saved);
    EXPECT_EQ(count(QStringLiteral("O_ショット")), 0);
    EXPECT_EQ(count(QStringLiteral("O_ショット座標")), 0);
    EXPECT_EQ(r.shotCode, 0);
    ASSERT_TRUE(r.shotImport.has_value());

    outline(4); // another room's outline: the new code follows it
    calls.fail = false;
    ASSERT_TRUE(Chk_SListCode_B1_Main(r, *db_, SaveMode::InPlace, calls).saved);
    EXPECT_EQ(r.shotCode, 5);
    EXPECT_FALSE(r.shotImport.has_value());
    EXPECT_EQ(count(QStringLiteral("O_ショット"), QStringLiteral("ショットコード = 5")), 1);
    EXPECT_EQ(count(QStringLiteral("O_ショット座標"), QStringLiteral("ショットコード = 5")), 200);
    EXPECT_EQ(count(QStringLiteral("O_ショット三角形"), QStringLiteral("ショットコード = 5")), 502);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT ショットコード FROM O_仕上拾Ｄ１ WHERE キー１ = ?"), {Value(r.heyaKey1)}).toInt(), 5);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 面積 FROM O_ショット WHERE ショットコード = 5")).toDouble(), 12.5);

    // A later import into the same room replaces the rows under the same code.
    write(outlineFile(), outlineLines(3));
    ShotOutline again;
    ASSERT_EQ(take(again), ReadStatus::Ok);
    r.shotImport = again;
    ASSERT_TRUE(Chk_SListCode_B1_Main(r, *db_, SaveMode::InPlace, calls).saved);
    EXPECT_EQ(r.shotCode, 5);
    EXPECT_EQ(count(QStringLiteral("O_ショット座標"), QStringLiteral("ショットコード = 5")), 3);
    EXPECT_EQ(count(QStringLiteral("O_ショット三角形"), QStringLiteral("ショットコード = 5")), 0);
}

TEST_P(ShotExchangeTest, TooManySidesAndFormulaFiles)
{
    write(outlineFile(), outlineLines(201));
    write(pieceFile(), {QStringLiteral("P1\t0\t0\t0\t3\t0\t0\t4\t0\t0\t3\t4\t5")});
    ShotOutline o;
    EXPECT_EQ(take(o), ReadStatus::TooManySides);
    EXPECT_FALSE(QFile::exists(outlineFile()));
    EXPECT_FALSE(QFile::exists(pieceFile()));

    ShotPoll poll;
    write(formulaFile(), {QStringLiteral("\"aa+ab\"")});
    EXPECT_FALSE(poll.poll().formula.has_value());
    EXPECT_EQ(poll.poll().formula.value_or(QString()), QStringLiteral("aa+ab"));
    EXPECT_FALSE(QFile::exists(formulaFile()));
    write(formulaFile(), {QStringLiteral("EXIT")});
    poll.poll();
    EXPECT_FALSE(poll.poll().formula.has_value());
    EXPECT_FALSE(QFile::exists(formulaFile()));
}

TEV_DB_TEST_SUITE(ShotExchangeTest);

TEST(ShotImport, HeaderValuesGoIntoTheRoom)
{
    ShotOutline o;
    o.header = {QStringLiteral(" 2"), QStringLiteral("201"), QStringLiteral("会議室"), QStringLiteral("12.5"), QStringLiteral("14.2"),
                QStringLiteral("2.4"), QString(), QStringLiteral("250")};
    o.sides = {{1, QStringLiteral("aa"), 3.5}, {2, QStringLiteral("ab"), 4}};
    OpenRoom r;
    EXPECT_TRUE(roomHeaderEmpty(r));
    r.spD11.setText(5, 1, QStringLiteral("既存"));
    r.txt[5] = QStringLiteral("60");
    EXPECT_FALSE(roomHeaderEmpty(r));
    r.txt[0] = QStringLiteral("5.00");
    applyImport(r, o);
    EXPECT_EQ(r.spD11.text(2, 1), QStringLiteral("2"));
    EXPECT_EQ(r.spD11.text(4, 1), QStringLiteral("201"));
    EXPECT_EQ(r.spD11.text(5, 1), QStringLiteral("既存")); // filled only when blank
    EXPECT_EQ(r.txt[0], QString());
    EXPECT_EQ(r.txt[4], QStringLiteral("2.40"));
    EXPECT_EQ(r.txt[5], QStringLiteral("60")); // no skirting in the file: the box stays
    EXPECT_EQ(r.areas[0], QStringLiteral("12.50"));
    EXPECT_EQ(r.areas[1], QStringLiteral("14.20"));
    EXPECT_EQ(r.areas[2], QStringLiteral("33.23")); // M = L × (E − F/1000)
    EXPECT_EQ(r.areas[3], QStringLiteral("34.08")); // N = L × E
    ASSERT_EQ(r.shotSides.size(), 2u);
    EXPECT_EQ(r.shotSides[1].kigo, QStringLiteral("ab"));
    EXPECT_TRUE(r.shotImport.has_value());
    EXPECT_TRUE(r.changed);
}

} // namespace shot_exchange_test
