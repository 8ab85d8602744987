// The timber summary work file Mokuzaihead.txt from a print work file: the
// quantities with room and type counts and the loss rate, the size text,
// the record layout, no line giving an empty file, and the pre-step of a
// report kind as the report run calls it.
#include "reports/timber/mokzai.h"
#include "support/run_rows.h"
#include "timber/mokuzaihead.h"
#include "timber/mokuzaihead_kind.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace mokuzaihead_test {

using platform::Value;

namespace {

class MokuzaiheadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.path() + QStringLiteral("/WK.Q80");
        w_ = testsupport::newWorkFile(path_);
        out_ = dir_.path() + QStringLiteral("/TEMP/Mokuzaihead.txt");
    }
    void room(const char16_t* floor, const char16_t* no, int count)
    {
        w_->execute(QStringLiteral("INSERT INTO C_木材拾E1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所) VALUES (0, 11, ?, '  ', ?, ?)"),
                    {QString::fromUtf16(floor), QString::fromUtf16(no), count});
    }
    void line(const char16_t* floor, const char16_t* no, int seq, const char16_t* unit, double tate, double yoko, double len,
              int count, double total, double volume)
    {
        w_->execute(QStringLiteral("INSERT INTO C_木材拾E9 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, SEQNO, 木材単位, 木材寸法縦, "
                                   "木材寸法横, 木材寸法長, 木材個所, 木材長さ計, 木材材積計, 木材材料名称, 木材規格名称, 木材場所名称, "
                                   "木材仕上名称ｺｰﾄﾞ, 木材規格名称ｺｰﾄﾞ, 木材場所名称ｺｰﾄﾞ) VALUES (0, 11, ?, '  ', ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "'杉', '特一等', '', '140001', '140001', '000')"),
                    {QString::fromUtf16(floor), QString::fromUtf16(no), seq, QString::fromUtf16(unit), tate, yoko, len, count,
                     total, volume});
    }
    void rate(const char* unit, int r)
    {
        w_->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES (?, ?)"), {QString::fromLatin1(unit), r});
    }
    QByteArray file()
    {
        QFile f(out_);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    static std::int64_t at(const QByteArray& rec, int offset)
    {
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(rec[offset + i]);
        return static_cast<std::int64_t>(v);
    }
    QTemporaryDir dir_;
    QString path_, out_;
    std::unique_ptr<platform::db::Connection> w_;
};

} // namespace

TEST_F(MokuzaiheadTest, LengthsWithRoomCountsAndLoss)
{
    room(u" 1", u" 101", 2);
    room(u" 1", u" 102", 1);
    line(u" 1", u" 101", 1, u"1", 0.045, 0.09, 3, 2, 6.6, 0.0267);
    line(u" 1", u" 102", 2, u"1", 0.03, 0.04, 3, 1, 3.0, 0.0036);
    rate("1", 5);
    ASSERT_TRUE(mokuzai::Mokuzaihead_Create(*w_, nullptr, {}, nullptr, out_));
    const QByteArray f = file();
    ASSERT_EQ(f.size(), mokuzai::kRecord);
    EXPECT_EQ(at(f, 209), 162000);
    EXPECT_EQ(at(f, 236), 170100);
    EXPECT_EQ(f.mid(244, 3), QByteArray("5  "));
    EXPECT_EQ(f.mid(217, 19), QByteArray("  30 X   40        ")); // the first line's section in sort order
    EXPECT_EQ(f.mid(313, 2), QByteArray("\r\n"));
    EXPECT_EQ(f.at(0), '1');
}

TEST_F(MokuzaiheadTest, CountedUnitsAndTypeCounts)
{
    room(u" 1", u" 101", 2);
    line(u" 1", u" 101", 1, u"4", 0.045, 0.09, 3, 3, 9, 0.0365);
    rate("4", 10);
    ASSERT_TRUE(mokuzai::Mokuzaihead_Create(*w_, nullptr, {}, nullptr, out_));
    QByteArray f = file();
    ASSERT_EQ(f.size(), mokuzai::kRecord);
    EXPECT_EQ(at(f, 209), 60000);
    EXPECT_EQ(at(f, 236), 66000);
    EXPECT_EQ(f.mid(217, 19), QByteArray("  45 X   90 X  3000"));
    // Under type-wise take-off the type's count multiplies.
    w_->execute(QStringLiteral("DELETE FROM C_木材拾E1"));
    w_->execute(QStringLiteral("DELETE FROM C_木材拾E9"));
    w_->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES ('5', 3)"));
    line(u"5", u" 101", 1, u"4", 0.045, 0.09, 3, 1, 3, 0.0122);
    ASSERT_TRUE(mokuzai::Mokuzaihead_Create(*w_, nullptr, {QStringLiteral("2")}, nullptr, out_));
    f = file();
    EXPECT_EQ(at(f, 209), 30000);
}

TEST_F(MokuzaiheadTest, NoLineGivesAnEmptyFileAndThePreStepSaysSo)
{
    EXPECT_FALSE(mokuzai::Mokuzaihead_Create(*w_, nullptr, {}, nullptr, out_));
    EXPECT_TRUE(QFile::exists(out_));
    EXPECT_EQ(file().size(), 0);
    // The report run's pre-step through a registered kind.
    room(u" 1", u" 101", 1);
    line(u" 1", u" 101", 1, u"1", 0.045, 0.09, 3, 2, 6, 0.0243);
    w_.reset();
    mokuzai::SummaryKind kind(nullptr, QString(), out_);
    mdlACT::ReportRegistry registry;
    registry.add(QStringLiteral("mokzai"), kind);
    mdlACT::PreStepArgs args;
    args.workFile = path_;
    mdlACT::RunContext ctx;
    // A print run (mode 0) shows its progress on the report output screen.
    struct MokuzaiheadScreen : mdlACT::RunScreen {
        QStringList seen;
        void setStatus(const QString& text) override { seen << text; }
        void showProgress(bool visible) override { seen << (visible ? QStringLiteral("shown") : QStringLiteral("hidden")); }
        void setProgress(int value, int maximum) override { seen << QStringLiteral("%1/%2").arg(value).arg(maximum); }
    } screen;
    ctx.screen = &screen;
    ASSERT_NE(registry.find(mdlACT::ReportRegistry::programPath(QStringLiteral("mokzai"))), nullptr);
    EXPECT_TRUE(registry.find(mdlACT::ReportRegistry::programPath(QStringLiteral("mokzai")))->preStep(ctx, args));
    EXPECT_EQ(file().size(), mokuzai::kRecord);
    EXPECT_EQ(screen.seen, QStringList({"shown", "0/1", "1/1", "木材集計表出力用ファイル作成中100%"}));
    // The CSV run (another mode) is silent.
    screen.seen.clear();
    args.mode = 30;
    EXPECT_TRUE(registry.find(mdlACT::ReportRegistry::programPath(QStringLiteral("mokzai")))->preStep(ctx, args));
    EXPECT_TRUE(screen.seen.isEmpty());
}

// The timber summary reads the file as the pre-step writes it: every line
// finds its column (a counted item by its section and length too), and the
// room values are the line quantities times the room counts.
TEST_F(MokuzaiheadTest, TheSummaryFindsEveryLinesColumn)
{
    room(u" 1", u" 101", 2);
    room(u" 1", u" 102", 1);
    line(u" 1", u" 101", 1, u"4", 0.045, 0.09, 3, 3, 9, 0.0365);
    line(u" 1", u" 101", 2, u"4", 0.045, 0.09, 4, 1, 4, 0.0162);
    line(u" 1", u" 101", 3, u"1", 0.03, 0.04, 3, 2, 6.5, 0.0078);
    line(u" 1", u" 102", 4, u"3", 0.03, 0.04, 3, 1, 3, 0.0036);
    ASSERT_TRUE(mokuzai::Mokuzaihead_Create(*w_, nullptr, {}, nullptr, out_));
    const Printmokzai::Data d = Printmokzai::DataOpen(*w_, Printmokzai::ReadHeadFile(out_));
    ASSERT_EQ(d.heads.size(), 4u);
    EXPECT_TRUE(d.skipped.isEmpty()) << d.skipped.join(u';').toStdString();
    // Rows: 101, 102, the subtotal, the closing blank row.
    ASSERT_EQ(d.rows.size(), 4u);
    std::int64_t room101 = 0, room102 = 0, sub = 0;
    for (size_t c = 0; c < d.heads.size(); ++c) {
        room101 += d.rows[0].values[c];
        room102 += d.rows[1].values[c];
        sub += d.rows[2].values[c];
        // Each column's subtotal equals the file's total of the column.
        EXPECT_EQ(d.rows[2].values[c], d.heads[c].total) << c;
    }
    EXPECT_EQ(room101, 2 * (30000 + 10000 + 65000));
    EXPECT_EQ(room102, 36);
    EXPECT_EQ(sub, room101 + room102);
}

} // namespace mokuzaihead_test
