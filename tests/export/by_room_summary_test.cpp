// The by-part-by-room summary of the export on both backends, on a small
// calculated fixture: two interior rooms (one counted twice), two exterior
// faces of one category, a fitting body with its glass, and a type room of
// a type counted three times. The rows are worked by hand below for
// patterns 1 and 4; the rebuild through the run writes both tables in one
// transaction and leaves them as they were after a failure.
#include "export/by_room/steps.h"
#include "export/by_room/summary.h"
#include "export/by_room/hierarchy.h"
#include "export/by_room/pattern.h"

#include <iostream>
#include "app/workfile.h"
#include "export_fixture.h"

namespace by_room_summary_test {

namespace {

using exporttest::Value;
using makeOtherKamokuSum::BuiHeyaRow;
using makeOtherKamokuSum::Summary;
namespace k = makeOtherKamokuSum;

class ByRoomSummary : public exporttest::ExportDb {
protected:
    void SetUp() override
    {
        ExportDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        workPath = root.root() + QStringLiteral("/TEV8/QZ/TEMP/WKQ80_集計.Q80");
        QDir().mkpath(root.root() + QStringLiteral("/TEV8/QZ/TEMP"));
        makeByRoomWork();
        units = {{QStringLiteral("1"), QStringLiteral("m2"), QStringLiteral("1")},
                 {QStringLiteral("4"), QStringLiteral("箇所"), QStringLiteral("1")}};
    }
    // The by-room tables and the project's rows, made once with the
    // export's tables and copied for each test.
    QString stateName() const override { return QStringLiteral("by-room-summary"); }
    void makeMore() override
    {
        const auto& project = exporttest::def(schema::kProjectTemplate);
        for (const char16_t* t : {u"部位別部屋別集計", u"部位別部屋別集計２", u"O_仕上拾Ｄ１", u"O_仕上拾D1TYPE"})
            db->createTable(*project.table(t));
        fillByRoomProject();
    }
    // The work file of the export, filled, and open as `work`.
    void makeByRoomWork()
    {
        {
            platform::db::ConnectionSettings cs = app::JetSettings(workPath);
            cs.createIfMissing = true;
            auto c = exporttest::Connection::open(cs);
            schema::createDatabase(*c, exporttest::def(schema::kWorkFileTemplate));
        }
        work = exporttest::Connection::open(app::JetSettings(workPath));
        fillByRoomWork();
    }
    void TearDown() override
    {
        work.reset();
        ExportDb::TearDown();
    }

    void w(const char* sql, const platform::db::Params& p = {}) { work->execute(QString::fromUtf8(sql), p); }
    void pj(const char* sql, const platform::db::Params& p = {}) { db->execute(QString::fromUtf8(sql), p); }

    void fillByRoomProject()
    {
        pj("INSERT INTO 大小部位定義 (ｷｰ, 大部位ｺｰﾄﾞ, 表示名称, 小部位ｺｰﾄﾞ範囲1下限, 小部位ｺｰﾄﾞ範囲1上限) VALUES (1, '01', '床', '1', '99')");
        pj("INSERT INTO 大小部位定義 (ｷｰ, 大部位ｺｰﾄﾞ, 表示名称, 小部位ｺｰﾄﾞ範囲1下限, 小部位ｺｰﾄﾞ範囲1上限) VALUES (2, '05', '外壁', '100', '199')");
        pj("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２, 規格コード２) VALUES ('001', '0000000001', 1, '目地共', '12')");
        pj("INSERT INTO O_仕上拾Ｄ１ (キー１, ｶﾃｺﾞﾘ) VALUES (21, 1)");
        pj("INSERT INTO O_仕上拾Ｄ１ (キー１, ｶﾃｺﾞﾘ) VALUES (22, 1)");
        pj("INSERT INTO ﾀｲﾌﾟ名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('T', '00', '000', '001', 'Aタイプ')");
        pj("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('B', '00', '000', '001', '床  ')");
    }
    void fillByRoomWork()
    {
        w("INSERT INTO 大小部位定義 (ｷｰ, 大部位ｺｰﾄﾞ, 表示名称, 小部位ｺｰﾄﾞ範囲1下限, 小部位ｺｰﾄﾞ範囲1上限) VALUES (1, '01', '床', '1', '99')");
        w("INSERT INTO 大小部位定義 (ｷｰ, 大部位ｺｰﾄﾞ, 表示名称, 小部位ｺｰﾄﾞ範囲1下限, 小部位ｺｰﾄﾞ範囲1上限) VALUES (2, '05', '外壁', '100', '199')");
        // Two finishes: a floor tile (cost item 5, summary 1) and an
        // exterior spray at 1.5 times its area (cost item 7, summary 2).
        const char* list = "INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 区分, 連番, SEQNO, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, "
                           "振替科目, 仕上名称ｺｰﾄﾞ科目, 集計ｺｰﾄﾞ, 仕上名称, 規格名称, 単位, 変換係数, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) "
                           "VALUES (?, 'B1', ?, ?, ?, ?, 1, ?, ?, '', ?, ?, ?, ?, '1', ?, 0, 0)";
        w(list, {1, 1, 1, "001", "0000000001", "001", "0000000001", "5", "1", "ﾀｲﾙ", "300角", ""});
        w(list, {2, 2, 2, "101", "0000000002", "101", "0000000002", "7", "2", "吹付", "", " 1500"});
        const char* room = "INSERT INTO C_仕上拾D1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 部屋名称, 個所, キー１) "
                           "VALUES (?, 1, ?, '  ', ?, ?, ?, ?)";
        w(room, {0, " 1", " 101", "事務室", 2, 11});
        w(room, {0, " 1", " 102", "会議室", 1, 12});
        w(room, {0, "GG", "   1", "北面", 1, 21});
        w(room, {0, "GG", "   2", "南面", 1, 22});
        w(room, {1, " 1", " 201", "住戸", 1, 31});
        const char* line = "INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                           "仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量, キー１) VALUES (?, ?, 1, ?, '  ', ?, ?, ?, ?, ?)";
        w(line, {0, 1, " 1", " 101", "001", "0000000001", 10.0, 11});
        w(line, {0, 2, " 1", " 102", "001", "0000000001", 5.0, 12});
        w(line, {0, 3, "GG", "   1", "101", "0000000002", 20.0, 21});
        w(line, {0, 4, "GG", "   2", "101", "0000000002", 30.0, 22});
        w(line, {1, 5, " 1", " 201", "001", "0000000001", 4.0, 31});
        w("INSERT INTO O_建物ﾀｲﾌﾟA4 (SEQNO, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES (1, ' 1', '1', '3')");
        // An exterior window of two places, 1800 by 2000, and its glass.
        w("INSERT INTO C_建具拾 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 建具記号, 振替科目, 名称, 規格, 集計, 形状, 建具巾, "
          "建具高, 内外指示, 建具個所, SEQNO, 材料名称, 規格名称, キー１) "
          "VALUES (0, 1, ' 1', '  ', 'AW1', '8', '1', '', '3', '', 1.8, 2.0, '1', '2', 1, 'アルミ窓', '', 101)");
        w("INSERT INTO C_建具廻 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 建具記号, 内外指示, 材料区分, 名称材料ｺｰﾄﾞ, 単位, "
          "寸法長, 寸法高, 振替科目, 集計, 数量, 符号, SEQNO, 附属材料名称, 附属規格名称, キー１, キー２) "
          "VALUES (0, 1, ' 1', '  ', 'AW1', '1', '2', '2', '1', 1.8, 2.0, '8', '4', 3.6, '', 1, 'ガラス', 'FL5', 101, 1)");
    }

    Summary byRoomRun(const char* conditions)
    {
        const k::SumSources src{*work, *db, units, nullptr};
        return k::otherShuMain(src, QString::fromUtf8(conditions));
    }

    QString workPath;
    std::unique_ptr<exporttest::Connection> work;
    std::vector<modOutTrv::TaniEntry> units;
};

// The columns a row is checked by, as one line of text.
QString byRoomLine(const BuiHeyaRow& r)
{
    QStringList t;
    for (k::Col c : {k::Hassei, k::Hiroi, k::Naigai, k::Category, k::TypeCode, k::TypeMei, k::Kai, k::RoomNo,
                     k::DaibuiCd, k::BuiCd, k::BuiName, k::Kamoku, k::Shukei, k::SiageName, k::TaniName, k::SunpoMae,
                     k::Suryo, k::KansanSuryo, k::TypeKasho, k::RoomKasho})
        t << r[c].toDisplayText();
    return t.join(QLatin1Char('|'));
}

QStringList byRoomLines(const Summary& s)
{
    QStringList out;
    for (const BuiHeyaRow& r : s.rows)
        out << byRoomLine(r);
    return out;
}

// A source that hands the prepared work file to the rebuild, or stops.
struct PreparedWorkFile : modOutTrv::ByRoomWorkSource {
    QString path;
    worktransfer::JobOutcome outcome = worktransfer::JobOutcome::Done;
    worktransfer::JobOutcome make(modOutTrv::TrvRunState&, QString& p) override
    {
        p = path;
        return outcome;
    }
};

} // namespace

// Rows alike in every key are added up by their extra names: rows whose
// names are equal (the same lines, or lines of their own with the same
// texts) into the first of them wherever they stand, a row with other names
// on its own; the rows keep their order of 発生順.
TEST(ByRoomAddingUp, RowsAlikeAddUpByTheirExtraNamesWhereverTheyStand)
{
    Summary s;
    const auto lines = [](const char* name) {
        auto l = std::make_shared<k::SpecLines>();
        l->names[0] = QString::fromUtf8(name);
        return l;
    };
    const auto a = lines("下地共"), b = lines("目地共"), aAgain = lines("下地共");
    const std::vector<std::pair<double, std::shared_ptr<const k::SpecLines>>> rows = {
        {1, a}, {2, b}, {4, aAgain}, {8, nullptr}, {16, a}, {32, b}, {64, nullptr}};
    int hassei = 0;
    for (const auto& [q, spec] : rows) {
        BuiHeyaRow r;
        for (Value& v : r.v)
            v = Value(QString());
        r[k::Hassei] = ++hassei;
        r[k::Naigai] = QStringLiteral("1");
        r[k::Hiroi] = 3;
        r[k::GoseiFlg] = 0;
        r[k::KetsugoFlg] = 0;
        r[k::Category] = 0;
        r[k::BuiCd] = QStringLiteral("001");
        r[k::SiageName] = QStringLiteral("ﾀｲﾙ");
        r[k::TaniName] = QStringLiteral("m2");
        for (k::Col c : {k::Suryo, k::KansanSuryo, k::Suryo2, k::KansanSuryo2})
            r[c] = Value(platform::Currency::fromDouble(q));
        s.rows.push_back(r);
        if (spec)
            s.specs.insert(hassei, spec);
    }
    const std::array<int, 12> d = k::ConditionDigits(QStringLiteral("01000000000"));
    k::SiageOut_AddingUp(s, k::OutPattern_Get(QStringLiteral("01000000000")), d);
    QStringList got;
    for (const BuiHeyaRow& r : s.rows)
        got << r.text(k::Hassei) + QLatin1Char('|') + r.text(k::Suryo) + QLatin1Char('|') + r.text(k::KansanSuryo2);
    // 1 + 4 + 16 (下地共), 2 + 32 (目地共), 8 + 64 (none).
    EXPECT_EQ(got, (QStringList{"1|21|21", "2|34|34", "4|72|72"}));
    EXPECT_EQ(s.specs.value(1), a);
    EXPECT_EQ(s.specs.value(2), b);
    EXPECT_FALSE(s.specs.contains(4));
    EXPECT_EQ(s.specs.size(), 2);
}

TEST_P(ByRoomSummary, PatternOneAddsUpAcrossRoomsAndTypes)
{
    // Rows as collected: 1–2 the tile of rooms 101 (twice counted, 2 × 10)
    // and 102; 3–4 the spray of the two faces (20 and 30, × 1.5); 5 the
    // window (2 places), 6 its glass; 7 the type room's tile (3 × 4), 発生順
    // running on. Pattern 1 adds the faces (50 / 75), the rooms and the type
    // room (20 + 5 + 12 = 37) up.
    const Summary s = byRoomRun("0100000000");
    EXPECT_EQ(byRoomLines(s),
              (QStringList{
                  "1|3|1|0||| 1| 101|01|001|床|005|001|ﾀｲﾙ|m2||37|37||",
                  "3|3|0|1|||GG|   1|05|101||007|002|吹付|m2||50|75||",
                  "5|1|0|3||| 1||TAT|TAT||008|003|アルミ窓|箇所|  1800×  2000|0|2||",
                  "6|2|0|102||| 1||TAT|TAT||008|004|ガラス|m2||0|3.6||",
              }));
    // The tile's second specification line stays with its row.
    ASSERT_TRUE(s.specs.contains(1));
    EXPECT_EQ(s.specs[1]->names[0], QStringLiteral("目地共"));
    EXPECT_EQ(s.specs[1]->codes[0], QStringLiteral(" 12"));
    EXPECT_EQ(s.specs.size(), 1);
}

TEST_P(ByRoomSummary, PatternFourKeepsRoomsAndCountsApart)
{
    // By room outside and inside: room 101 carries its count of 2 in
    // 部屋個所 and is not multiplied; the type room carries the type count
    // 3 in both count columns.
    const Summary s = byRoomRun("0110100010");
    EXPECT_EQ(byRoomLines(s),
              (QStringList{
                  "1|3|1|0||| 1| 101|01|001|床|005|001|ﾀｲﾙ|m2||10|10||  2",
                  "2|3|1|0||| 1| 102|01|001|床|005|001|ﾀｲﾙ|m2||5|5||  1",
                  "3|3|0|1|||GG|   1|05|101||007|002|吹付|m2||20|30||  1",
                  "4|3|0|1|||GG|   2|05|101||007|002|吹付|m2||30|45||  1",
                  "5|1|0|3||| 1||TAT|TAT||008|003|アルミ窓|箇所|  1800×  2000|0|2||",
                  "6|2|0|102||| 1||TAT|TAT||008|004|ガラス|m2||0|3.6||",
                  "7|8|1|0| 1|Aタイプ|| 201|01|001|床|005|001|ﾀｲﾙ|m2||4|4|  3|  3",
              }));
    EXPECT_EQ(s.specs.size(), 3);
}

// Take-off lines of one finish one after another: they add up into the
// first row where the pattern's keys hold them equal, and stay apart where a
// key tells them apart (the finish class when the output is by class), and
// the lines of an exterior face of category 6 are never added up.
TEST_P(ByRoomSummary, LinesOfOneFinishAddUpAsTheKeysSayAndACategorySixFaceKeepsEachLine)
{
    pj("INSERT INTO O_仕上拾Ｄ１ (キー１, ｶﾃｺﾞﾘ) VALUES (23, 6)");
    w("INSERT INTO C_仕上拾D1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 部屋名称, 個所, キー１) "
      "VALUES (0, 1, 'GG', '  ', '   3', '庇', 1, 23)");
    const char* line = "INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                       "仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量, キー１) VALUES (0, ?, ?, ?, '  ', ?, ?, ?, ?, ?)";
    // Room 101's tile three times more (3, then 2 of class 2, then 1),
    // after the tile of room 102; the category-6 face's spray twice.
    w(line, {6, 1, " 1", " 101", "001", "0000000001", 3.0, 11});
    w(line, {7, 2, " 1", " 101", "001", "0000000001", 2.0, 11});
    w(line, {8, 1, " 1", " 101", "001", "0000000001", 1.0, 11});
    w(line, {9, 1, "GG", "   3", "101", "0000000002", 4.0, 23});
    w(line, {10, 1, "GG", "   3", "101", "0000000002", 6.0, 23});
    // The type room 201's tile once more (2), and the tile of the type
    // room 202 (1), in the type take-off.
    w("INSERT INTO C_仕上拾D1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 部屋名称, 個所, キー１) "
      "VALUES (1, 1, ' 1', '  ', ' 202', '住戸', 1, 32)");
    const char* typeLine = "INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                           "仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量, キー１) VALUES (1, ?, 1, ' 1', '  ', ?, '001', '0000000001', ?, ?)";
    w(typeLine, {11, " 201", 2.0, 31});
    w(typeLine, {12, " 202", 1.0, 32});
    // 発生順: 1 tile 101, 2 tile 102, 3–5 the three tiles of 101, 6–7 the
    // two faces, 8–9 the category-6 face, 10–11 the window and its glass,
    // 12–14 the type rooms. Without classes room 101 adds up 10 + 3 + 2 + 1;
    // by class its class-2 line (a room of no count in that class) stands
    // alone and the others add up 10 + 3 + 1. The type room 201 adds up
    // 4 + 2 and keeps the type count apart; room 202 stands alone.
    const QStringList faces = {
        "6|3|0|1|||GG|   1|05|101||007|002|吹付|m2||20|30||  1",
        "7|3|0|1|||GG|   2|05|101||007|002|吹付|m2||30|45||  1",
        "8|3|0|6|||GG|   3|05|101||007|002|吹付|m2||4|6||  1",
        "9|3|0|6|||GG|   3|05|101||007|002|吹付|m2||6|9||  1",
    };
    const QStringList fittings = {
        "10|1|0|3||| 1||TAT|TAT||008|003|アルミ窓|箇所|  1800×  2000|0|2||",
        "11|2|0|102||| 1||TAT|TAT||008|004|ガラス|m2||0|3.6||",
        "12|8|1|0| 1|Aタイプ|| 201|01|001|床|005|001|ﾀｲﾙ|m2||6|6|  3|  3",
        "14|8|1|0| 1|Aタイプ|| 202|01|001|床|005|001|ﾀｲﾙ|m2||1|1|  3|  3",
    };
    EXPECT_EQ(byRoomLines(byRoomRun("0110100010")),
              (QStringList{"1|3|1|0||| 1| 101|01|001|床|005|001|ﾀｲﾙ|m2||16|16||  2",
                           "2|3|1|0||| 1| 102|01|001|床|005|001|ﾀｲﾙ|m2||5|5||  1"}
               + faces + fittings));
    const Summary byClass = byRoomRun("01101000101");
    EXPECT_EQ(byRoomLines(byClass),
              (QStringList{"1|3|1|0||| 1| 101|01|001|床|005|001|ﾀｲﾙ|m2||14|14||  2",
                           "2|3|1|0||| 1| 102|01|001|床|005|001|ﾀｲﾙ|m2||5|5||  1",
                           "4|3|1|0||| 1| 101|01|001|床|005|001|ﾀｲﾙ|m2||2|2||"}
               + faces + fittings));
    EXPECT_EQ(byClass.rows[2].text(k::SiageKbn), QStringLiteral("2"));
}

// The finish rows come in the order the work file gives its take-off lines
// by part code and sequence: the codes compared as the database compares
// its texts (letter case and character width aside, so "C01" and "c01" are
// one code whose lines go by sequence), not by their character values.
TEST_P(ByRoomSummary, FinishRowsFollowTheWorkFilesOrderOfPartCodeAndSequence)
{
    const char* list = "INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 区分, 連番, SEQNO, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                       "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, 集計ｺｰﾄﾞ, 仕上名称, 単位, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) "
                       "VALUES (?, 'B1', ?, ?, ?, '0000000009', 1, ?, '0000000009', '5', '1', ?, '1', 0, 0)";
    int key = 10;
    for (const char* bui : {"B01", "a01", "ａ2", "C01", "c01"}) {
        w(list, {key, key, key, bui, bui, QStringLiteral("仕上") + QString::fromUtf8(bui)});
        ++key;
    }
    // Each line in a room of its own, so that pattern 4 adds none up.
    const char* line = "INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                       "仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量, キー１) VALUES (0, ?, 1, ' 1', '  ', ?, ?, '0000000009', 1.0, 11)";
    const std::vector<std::pair<int, const char*>> lines = {{19, "B01"}, {17, "a01"}, {16, "a01"}, {15, "ａ2"},
                                                            {14, "C01"}, {13, "c01"}, {12, "C01"}};
    for (const auto& [seq, bui] : lines)
        w(line, {seq, QStringLiteral(" %1").arg(300 + seq), bui});
    QStringList expected;
    for (auto rs = work->query(QStringLiteral("SELECT 仕上ﾘｽﾄｺｰﾄﾞ部位, D9seq FROM C_仕上拾D9 WHERE タイプ区分 = 0 AND D9seq >= 12 "
                                              "ORDER BY 仕上ﾘｽﾄｺｰﾄﾞ部位, D9seq"));
         !rs->eof(); rs->moveNext())
        expected << rs->value(0).toDisplayText() + QLatin1Char('|') + rs->value(1).toDisplayText();
    EXPECT_EQ(expected, (QStringList{"a01|16", "a01|17", "ａ2|15", "B01|19", "C01|12", "c01|13", "C01|14"}));
    const Summary s = byRoomRun("0110100010");
    QStringList got;
    for (const BuiHeyaRow& r : s.rows)
        if (r.number(k::Hiroi) == 3 && r.number(k::Seq) >= 12)
            got << r.text(k::HyoBui) + QLatin1Char('|') + r.text(k::Seq);
    EXPECT_EQ(got, expected);
}

TEST_P(ByRoomSummary, ATimberLineGivesItsTimberAndPaintingRowsAndAnOverlongSizeIsRefused)
{
    // Three pieces of 45 × 105 × 3000 in room 101 (counted twice), painted
    // over 2.345 m2: the timber row counts pieces with the 4-4-5 size text,
    // the painting row its area; both carry the room count and neither is
    // multiplied by it. They take no part in the adding up.
    w("INSERT INTO C_木材拾E1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 部屋名称, 個所) VALUES (0, 1, ' 1', '  ', ' 101', '事務室  ', 2)");
    const char* timber = "INSERT INTO C_木材拾E9 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, SEQNO, キー１, キー２, 木材振替科目, "
                         "木材仕上名称ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 木材材料名称, 木材単位, 木材寸法縦, 木材寸法横, 木材寸法長, 木材個所, "
                         "塗装振替科目, 塗装仕上名称ｺｰﾄﾞ, 塗装集計ｺｰﾄﾞ, 塗装名称, 塗装単位, 数量) "
                         "VALUES (0, 1, ' 1', '  ', ' 101', ?, ?, 1, '', '012345', '6', '杉', '4', ?, 0.105, 3, 3, '13', '', '7', 'OP', '1', 2.345)";
    w(timber, {1, 1, 0.045});
    const Summary s = byRoomRun("0100000000");
    QStringList timberRows;
    for (const BuiHeyaRow& r : s.rows)
        if (r.number(k::Hiroi) == 4 || r.number(k::Hiroi) == 5)
            timberRows << byRoomLine(r) + QLatin1Char('|') + r.text(k::ZairyoCd) + QLatin1Char('|') + r.text(k::RoomName);
    EXPECT_EQ(timberRows, (QStringList{
                              "7|4|1|0||| 1| 101|MOK|MOK||012|006|杉|箇所|  45X 105X 3000|0|3||  2|345|事務室  ",
                              "8|5|1|0||| 1| 101|MOK|MOK||013|007|OP|m2||0|2.35||  2|   |事務室",
                          }));

    // A section of 100 m does not fit the size column: refused, naming the room.
    w(timber, {2, 2, 100.0});
    try {
        byRoomRun("0100000000");
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("MokuzaiE9_Err: 部屋｢ 101｣の｢杉｣"))) << e.description().toStdString();
    }
}

TEST_P(ByRoomSummary, CombinedFinishesAddUpBlockByBlockAndKeepTheirContinuationRows)
{
    // A combined finish (its head branch and one continuation at half the
    // head's factor) in rooms 101 (counted twice) and 102.
    const char* list = "INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 区分, 連番, SEQNO, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                       "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 振替科目, 仕上名称ｺｰﾄﾞ科目, 集計ｺｰﾄﾞ, 仕上名称, 単位, 変換係数, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) "
                       "VALUES (?, 'B1', ?, ?, '002', '0000000003', ?, ?, ?, '', '6', '1', ?, '1', ?, ?, 0)";
    w(list, {3, 3, 3, 1, "002", "0000000003", "複合床", "", 1});
    w(list, {4, 4, 4, 2, "   ", "          ", "下地", " 500", 0});
    const char* line = "INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                       "仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量, キー１) VALUES (0, ?, 1, ' 1', '  ', ?, '002', '0000000003', ?, ?)";
    w(line, {11, " 101", 10.0, 11});
    w(line, {12, " 102", 5.0, 12});
    const auto combinedRows = [](const Summary& s) {
        QStringList out;
        for (const BuiHeyaRow& r : s.rows)
            if (r.text(k::HyoSiage) == u"0000000003")
                out << QStringList{r.text(k::RoomNo), r.text(k::GoseiFlg), r.text(k::KetsugoFlg), r.text(k::Suryo)}.join(u'|');
        return out;
    };
    // Pattern 1: the second block equals the first and is added to it.
    EXPECT_EQ(combinedRows(byRoomRun("0100000000")), (QStringList{" 101|1|0|25", " 101|0|2|0.5"}));
    // Pattern 4: rooms apart, both blocks stay.
    EXPECT_EQ(combinedRows(byRoomRun("0110100010")),
              (QStringList{" 101|1|0|10", " 101|0|2|0.5", " 102|1|0|5", " 102|0|2|0.5"}));
    // Room 102 gets a combined finish of the same head and continuation and
    // one more continuation row: a longer block, kept apart.
    const char* list4 = "INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 区分, 連番, SEQNO, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                        "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 振替科目, 仕上名称ｺｰﾄﾞ科目, 集計ｺｰﾄﾞ, 仕上名称, 単位, 変換係数, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) "
                        "VALUES (?, 'B1', ?, ?, '002', '0000000004', ?, ?, ?, '', '6', '1', ?, '1', ?, ?, 0)";
    w(list4, {5, 5, 5, 1, "002", "0000000004", "複合床", "", 1});
    w(list4, {6, 6, 6, 2, "   ", "          ", "下地", " 500", 0});
    w(list4, {7, 7, 7, 3, "   ", "          ", "仕上塗", " 250", 0});
    w("UPDATE C_仕上拾D9 SET 仕上ﾘｽﾄｺｰﾄﾞ仕上 = '0000000004' WHERE D9seq = 12");
    const Summary longer = byRoomRun("0100000000");
    QStringList kept;
    for (const BuiHeyaRow& r : longer.rows)
        if (r.text(k::BuiCd) == u"002")
            kept << r.text(k::HyoSiage).right(1) + u'|' + r.text(k::Suryo);
    EXPECT_EQ(kept, (QStringList{"3|20", "3|0.5", "4|5", "4|0.5", "4|0.25"}));

    // In the statement each continuation row ("B") hangs under the detail
    // line of its combined finish, found by list code and mark.
    modOutTrv::Statement st;
    makeOtherTrelvanData::BuildSettings b;
    b.pattern = 1;
    std::vector<modOutTrv::TaniEntry> u = units;
    u.push_back({QStringLiteral("5"), QStringLiteral("式"), QStringLiteral("1")});
    QString error;
    ASSERT_TRUE(makeOtherTrelvanData::otherDataMain(st, longer, makeOtherTrelvanData::ProjectNames_Load(*db), u, b, error))
        << error.toStdString();
    QStringList under;
    for (const auto& r : st.rows())
        if (r.dataKind == u"B") {
            modOutTrv::LevelPos pos;
            pos.P[0] = r.kaisou1.value_or(0) - 1;
            for (int i = 0; i < pos.P[0]; ++i)
                pos.P[size_t(i + 1)] = r.parent[size_t(i)].value_or(0);
            const int parent = st.findPosition(pos);
            ASSERT_GE(parent, 0);
            under << st.row(parent).nameLower + u'>' + r.nameLower + u'|' + st.row(parent).childKind;
        }
    EXPECT_EQ(under, (QStringList{"複合床>下地|B", "複合床>下地|B", "複合床>仕上塗|B"}));
}

TEST_P(ByRoomSummary, ALineWithoutItsFinishFailsNamingItAndWritesNothing)
{
    // A summary written before stays as it was.
    k::Summary before = byRoomRun("0100000000");
    k::Summary_Write(*db, before);
    w("INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量) "
      "VALUES (0, 9, 1, ' 2', '  ', ' 201', '009', '0000000099', 1)");
    try {
        byRoomRun("0100000000");
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("SiageOut_Err: "))) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("0090000000099"))) << e.description().toStdString();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM 部位別部屋別集計")).toInt(), 4);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM 部位別部屋別集計２")).toInt(), 1);
}

TEST_P(ByRoomSummary, TheRebuildWritesBothTablesOnceAndAFailedWriteKeepsThem)
{
    // Old rows of an earlier export are replaced whole.
    pj("INSERT INTO 部位別部屋別集計 (発生順, 仕上区分ｺｰﾄﾞ) VALUES (99, '9')");
    PreparedWorkFile source;
    source.path = workPath;
    modOutTrv::TrvRunState st;
    st.env = env();
    st.taniList = units;
    st.choices.patternChecks = QStringLiteral("01101000100");
    work.reset();
    motoHeya::FloorList floors;
    k::Summary summary;
    ASSERT_TRUE(modOutTrv::makeOtherShuData(st, &source, floors, summary)) << messages->calls().size();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM 部位別部屋別集計")).toInt(), 7);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT MAX(発生順) FROM 部位別部屋別集計")).toInt(), 7);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 数量 FROM 部位別部屋別集計 WHERE 発生順 = 7")).toDouble(), 4.0);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 規格ｺｰﾄﾞ２ FROM 部位別部屋別集計２ WHERE 発生順 = 1")).toDisplayText(),
              QStringLiteral(" 12"));
    // The work file is gone after the rebuild.
    EXPECT_FALSE(QFileInfo::exists(workPath));

    // A stop in the transfer: the stop message, the tables as they were.
    source.outcome = worktransfer::JobOutcome::Stopped;
    EXPECT_FALSE(modOutTrv::makeOtherShuData(st, &source, floors, summary));
    ASSERT_FALSE(messages->calls().empty());
    EXPECT_EQ(messages->calls().back().text,
              QStringLiteral("その他集計を中止しました。TRELVAN標準TXT出力する場合､再度 その他集計処理を実行して下さい。"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM 部位別部屋別集計")).toInt(), 7);

    // A write that fails half-way (the second table is gone): the first
    // table keeps its rows, the failure names the rebuild.
    makeByRoomWork();
    work.reset();
    db->dropTable(QStringLiteral("部位別部屋別集計２"));
    source.outcome = worktransfer::JobOutcome::Done;
    EXPECT_FALSE(modOutTrv::makeOtherShuData(st, &source, floors, summary));
    EXPECT_EQ(messages->calls().back().title, QStringLiteral("makeOtherShuData"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM 部位別部屋別集計")).toInt(), 7);
}

// The statement as lines in the order of the file: level, parent path,
// order, kind, 部位名, 名称下, 摘要下, quantity with its decimals and unit,
// cost item and summary code.
QStringList byRoomStatementLines(const modOutTrv::Statement& s)
{
    std::vector<modOutTrv::MeisaiRow> rows = s.rows();
    std::stable_sort(rows.begin(), rows.end(), [](const modOutTrv::MeisaiRow& a, const modOutTrv::MeisaiRow& b) {
        const auto key = [](const modOutTrv::MeisaiRow& r) {
            std::array<int, 9> k{r.kaisou2.value_or(0)};
            for (int i = 0; i < 7; ++i)
                k[size_t(i + 1)] = r.parent[size_t(i)].value_or(0);
            k[8] = r.order.value_or(0);
            return k;
        };
        return key(a) < key(b);
    });
    QStringList out;
    for (const auto& r : rows) {
        QStringList path;
        for (int i = 0; i < r.kaisou2.value_or(0) - 1; ++i)
            path << QString::number(r.parent[size_t(i)].value_or(0));
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8/%9%10|%11|%12")
                   .arg(r.kaisou2.value_or(0))
                   .arg(path.join(u'.'))
                   .arg(r.order.value_or(0))
                   .arg(r.dataKind, r.buiName.trimmed(), r.nameLower, r.tekiyoLower)
                   .arg(r.q[0].suryo.value_or(platform::Currency{}).toString())
                   .arg(r.q[0].shosu.value_or(0))
                   .arg(r.q[0].tani, r.kamokuCode, r.shukeiCode);
    }
    return out;
}

// The whole export of this kind on the fixture: the summary rebuilt, the
// statement stored in 内訳明細 and the Ver.7 file written from it. The
// statements are worked by hand from the rows of the tests above:
// pattern 1 puts the exterior rows under their category, the interior rows
// under their major part and the fittings under the openings' groups (the
// body under its summary-code group, the glass under ｶﾞﾗｽ); pattern 4 puts
// the faces and rooms in rows of their own with their counts; pattern 14
// puts every exterior row straight under 外部仕上工事.
TEST_P(ByRoomSummary, PatternsOneFourAndFourteenWriteTheirStatements)
{
    pj("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('1', 'm2', '1')");
    pj("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('4', '箇所', '1')");
    pj("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('5', '式', '1')");
    pj("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('A', '室', '1')");
    pj("INSERT INTO 集計名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('S', '00', '000', '003', '窓')");
    const QString glass = QStringLiteral("ガラス|FL5") + QString(29, u' ') + QStringLiteral("|3.6/1m2|008|004");
    // Four top rows, the interior rooms with their counts (the type room
    // named by its type) and the two opening rows under 開口部, the same in
    // patterns 4 and 14.
    const QStringList top4 = {"1||1|S|建築工事|||1/0式|1|000", "2|1|1|S|外部仕上工事|||1/0式|1|000",
                              "2|1|2|S|内部仕上工事|||1/0式|2|000", "2|1|3|S|開口部|||1/0式|3|000"};
    const QStringList rooms = {"3|1.2|1|S|0   1 101            1階 事務室|||2/0室|001|000",
                               "3|1.2|2|S|0   1 102            1階 会議室|||1/0室|002|000",
                               "3|1.2|3|S|0 1   201           Aタイプ 住戸|||3/0室|003|000",
                               "3|1.3|1|S|外部開口部|||1/0式|001|000", "3|1.3|2|S|内部開口部|||1/0式|002|000"};
    const QStringList roomDetails = {
        "4|1.2.1|1|M|床|ﾀｲﾙ|300角|10/1m2|005|001", "4|1.2.1|2|M|||目地共|0/0|005|001",
        "4|1.2.2|1|M|床|ﾀｲﾙ|300角|5/1m2|005|001",  "4|1.2.2|2|M|||目地共|0/0|005|001",
        "4|1.2.3|1|M|床|ﾀｲﾙ|300角|4/1m2|005|001",  "4|1.2.3|2|M|||目地共|0/0|005|001",
        "4|1.3.1|1|S|01                  窓|||1/0式|008|003", "4|1.3.1|2|S|01                  ｶﾞﾗｽ|||1/0式|1|000",
        "4|1.3.1|3|S|01                  建具雑|||1/0式|2|000"};
    const QStringList openings = {"5|1.3.1.1|1|M|AW1|アルミ窓|  1800×  2000|2/1箇所|008|003",
                                  QStringLiteral("5|1.3.1.2|1|M||") + glass};
    struct Case {
        const char* conditions;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {"0100000000",
         {"1||1|S|建築工事|||1/0式|1|000",
          "2|1|1|S|外部仕上工事|||1/0式|1|000",
          "2|1|2|S|内部仕上工事|||1/0式|2|000",
          "3|1.1|1|S|屋根・屋上|||1/0式|001|000",
          "3|1.1|2|S|外壁|||1/0式|002|000",
          "3|1.1|3|S|外部雑|||1/0式|003|000",
          "3|1.1|4|S|ﾊﾞﾙｺﾆｰ他|||1/0式|004|000",
          "3|1.1|5|S|外部階段|||1/0式|005|000",
          "3|1.1|6|S|外部開口部|||1/0式|006|000",
          "3|1.2|1|S|01                  床|||1/0式|001|000",
          "3|1.2|2|S|05                  外壁|||1/0式|002|000",
          "3|1.2|3|S|内部開口部|||1/0式|003|000",
          "4|1.1.1|1|M||吹付||75/1m2|007|002",
          "4|1.1.6|1|S|01                  窓|||1/0式|008|003",
          "4|1.1.6|2|S|01                  ｶﾞﾗｽ|||1/0式|1|000",
          "4|1.1.6|3|S|01                  建具雑|||1/0式|2|000",
          "4|1.2.1|1|M|床|ﾀｲﾙ|300角|37/1m2|005|001",
          "4|1.2.1|2|M|||目地共|0/0|005|001",
          "5|1.1.6.1|1|M|AW1|アルミ窓|  1800×  2000|2/1箇所|008|003",
          QStringLiteral("5|1.1.6.2|1|M||") + glass}},
        // Pattern 4: the faces as places of their category, each with its
        // own quantity; the rooms apart with their counts.
        {"0110100010",
         top4
             + QStringList{"3|1.1|1|S|屋根・屋上|||1/0式|001|000", "3|1.1|2|S|外壁|||1/0式|002|000",
                           "3|1.1|3|S|外部雑|||1/0式|003|000", "3|1.1|4|S|ﾊﾞﾙｺﾆｰ他|||1/0式|004|000",
                           "3|1.1|5|S|外部階段|||1/0式|005|000"}
             + rooms
             + QStringList{"4|1.1.1|1|S|1  GG   1           北面|||1/0室|001|000",
                           "4|1.1.1|2|S|1  GG   2           南面|||1/0室|002|000"}
             + roomDetails
             + QStringList{"5|1.1.1.1|1|M||吹付||30/1m2|007|002", "5|1.1.1.2|1|M||吹付||45/1m2|007|002"} + openings},
        // Pattern 9: places and rooms, each with its cost items and their
        // summary codes (no names in the fixture's name tables but 窓).
        {"0111110010",
         top4
             + QStringList{"3|1.1|1|S|屋根・屋上|||1/0式|001|000", "3|1.1|2|S|外壁|||1/0式|002|000",
                           "3|1.1|3|S|外部雑|||1/0式|003|000", "3|1.1|4|S|ﾊﾞﾙｺﾆｰ他|||1/0式|004|000",
                           "3|1.1|5|S|外部階段|||1/0式|005|000"}
             + rooms
             + QStringList{"4|1.1.1|1|S|1  GG   1           北面|||1/0室|001|000",
                           "4|1.1.1|2|S|1  GG   2           南面|||1/0室|002|000",
                           "4|1.2.1|1|S|0   1 101005|||1/0式|005|000", "4|1.2.2|1|S|0   1 102005|||1/0式|005|000",
                           "4|1.2.3|1|S|0 1   201005|||1/0式|005|000",
                           "4|1.3.1|1|S|01                  窓|||1/0式|008|003",
                           "4|1.3.1|2|S|01                  ｶﾞﾗｽ|||1/0式|1|000",
                           "4|1.3.1|3|S|01                  建具雑|||1/0式|2|000",
                           "5|1.1.1.1|1|S|1  GG   1007|||1/0式|007|000", "5|1.1.1.2|1|S|1  GG   2007|||1/0式|007|000",
                           "5|1.2.1.1|1|S|0   1 101005001|||1/0式|005|001", "5|1.2.2.1|1|S|0   1 102005001|||1/0式|005|001",
                           "5|1.2.3.1|1|S|0 1   201005001|||1/0式|005|001"}
             + openings
             + QStringList{"6|1.1.1.1.1|1|S|1  GG   1007002|||1/0式|007|002", "6|1.1.1.2.1|1|S|1  GG   2007002|||1/0式|007|002",
                           "6|1.2.1.1.1|1|M|床|ﾀｲﾙ|300角|10/1m2|005|001", "6|1.2.1.1.1|2|M|||目地共|0/0|005|001",
                           "6|1.2.2.1.1|1|M|床|ﾀｲﾙ|300角|5/1m2|005|001", "6|1.2.2.1.1|2|M|||目地共|0/0|005|001",
                           "6|1.2.3.1.1|1|M|床|ﾀｲﾙ|300角|4/1m2|005|001", "6|1.2.3.1.1|2|M|||目地共|0/0|005|001",
                           "7|1.1.1.1.1.1|1|M||吹付||30/1m2|007|002", "7|1.1.1.2.1.1|1|M||吹付||45/1m2|007|002"}},
        // Pattern 14: no categories; the faces added up under 外部仕上工事.
        {"0000100010", top4 + QStringList{"3|1.1|1|M||吹付||75/1m2|007|002"} + rooms + roomDetails + openings},
    };
    bool firstCase = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conditions);
        if (!firstCase)
            makeByRoomWork();
        firstCase = false;
        work.reset();
        PreparedWorkFile source;
        source.path = workPath;
        modOutTrv::ExportSteps steps(&source);
        modOutTrv::RunParts parts;
        parts.steps = &steps;
        modOutTrv::TrvOutArgs a;
        a.outputPath = output(QStringLiteral("XJSTDW7.TXT"));
        a.version = 7;
        a.kind = modOutTrv::ByPartRoom;
        modOutTrv::TrvChoices ch;
        ch.patternChecks = QString::fromUtf8(c.conditions) + QStringLiteral("0");
        const modOutTrv::ExportEnv e = env();
        ASSERT_EQ(modOutTrv::TrvOut_Main(a, ch, e, parts), modOutTrv::RunDone) << messages->calls().size()
            << (messages->calls().empty() ? std::string() : messages->calls().back().text.toStdString());
        auto wdb = exporttest::Connection::open(app::JetSettings(e.workFile));
        modOutTrv::Statement stored;
        for (modOutTrv::MeisaiRow& r : modOutTrv::readStatement(*wdb))
            stored.add(std::move(r));
        wdb->close();
        EXPECT_EQ(byRoomStatementLines(stored), c.lines);
        // The file: the heading and one line of 2816 bytes per row.
        const QList<QByteArray> file = lines(read(a.outputPath));
        ASSERT_EQ(file.size(), stored.size() + 1);
        for (const QByteArray& l : file)
            EXPECT_EQ(l.size(), 2816);
    }
}

TEST_P(ByRoomSummary, EveryPatternOfTheListPlacesEverySummaryRowOnce)
{
    // Each of the twelve list entries: the run writes its file, and every
    // row of the summary becomes exactly one detail line (the fixture's rows
    // all have a quantity; headings and specification lines have none).
    for (const char* u : {"('1', 'm2', '1')", "('4', '箇所', '1')", "('5', '式', '1')", "('A', '室', '1')"})
        pj((std::string("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ") + u).c_str());
    for (int entry = 1; entry <= 12; ++entry) {
        const int pattern = makeOtherKamokuSum::OutPattern_OfEntry(entry);
        SCOPED_TRACE(pattern);
        const QString conditions = makeOtherKamokuSum::OutPattern_Text(pattern);
        if (!work)
            makeByRoomWork();
        const size_t summaryRows = byRoomRun(conditions.toUtf8().constData()).rows.size();
        work.reset();
        PreparedWorkFile source;
        source.path = workPath;
        modOutTrv::ExportSteps steps(&source);
        modOutTrv::RunParts parts;
        parts.steps = &steps;
        modOutTrv::TrvOutArgs a;
        a.outputPath = output(QStringLiteral("XJSTDW7.TXT"));
        a.version = 7;
        a.kind = modOutTrv::ByPartRoom;
        modOutTrv::TrvChoices ch;
        ch.patternChecks = conditions + QStringLiteral("0");
        const modOutTrv::ExportEnv e = env();
        ASSERT_EQ(modOutTrv::TrvOut_Main(a, ch, e, parts), modOutTrv::RunDone)
            << (messages->calls().empty() ? std::string() : messages->calls().back().text.toStdString());
        auto wdb = exporttest::Connection::open(app::JetSettings(e.workFile));
        const std::vector<modOutTrv::MeisaiRow> stored = modOutTrv::readStatement(*wdb);
        wdb->close();
        size_t details = 0;
        for (const auto& r : stored)
            if (r.dataKind == u"M" && r.q[0].suryo.value_or(platform::Currency{}) != platform::Currency{})
                ++details;
        EXPECT_EQ(details, summaryRows);
        EXPECT_EQ(lines(read(a.outputPath)).size(), qsizetype(stored.size()) + 1);
    }
}

TEST_P(ByRoomSummary, PerClassOneFileTheTopOnceAndAFailureKeepsTheOldFile)
{
    for (const char* u : {"('1', 'm2', '1')", "('4', '箇所', '1')", "('A', '室', '1')"})
        pj((std::string("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ") + u).c_str());
    pj("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('B', '00', '000', '002', '建具')");
    // The fittings in class 2, the finishes in class 1.
    w("UPDATE C_建具拾 SET 仕上区分ｺｰﾄﾞ = 2");
    w("UPDATE C_建具廻 SET 仕上区分ｺｰﾄﾞ = 2");
    root.write(QStringLiteral("TEV8/XJSTDW7.TXT"), "old file");
    work.reset();
    PreparedWorkFile source;
    source.path = workPath;
    modOutTrv::ExportSteps steps(&source);
    modOutTrv::RunParts parts;
    parts.steps = &steps;
    modOutTrv::TrvOutArgs a;
    a.outputPath = output(QStringLiteral("XJSTDW7.TXT"));
    a.version = 2; // the per-class form writes Ver.7 whatever the version
    a.kind = modOutTrv::ByPartRoom;
    a.perKubun = 1;
    modOutTrv::TrvChoices ch;
    ch.patternChecks = QStringLiteral("01000000001");

    // Without the unit 式 no level row can be written: the run fails
    // naming it, and the old file stays.
    EXPECT_EQ(modOutTrv::TrvOut_Main(a, ch, env(), parts), modOutTrv::RunFailed);
    EXPECT_EQ(read(a.outputPath), "old file");
    ASSERT_GE(messages->calls().size(), 2u);
    EXPECT_EQ(messages->calls()[messages->calls().size() - 2].text, QStringLiteral("単位｢式｣が単位マスターにありません。"));

    pj("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('5', '式', '1')");
    makeByRoomWork();
    w("UPDATE C_建具拾 SET 仕上区分ｺｰﾄﾞ = 2");
    w("UPDATE C_建具廻 SET 仕上区分ｺｰﾄﾞ = 2");
    work.reset();
    ASSERT_EQ(modOutTrv::TrvOut_Main(a, ch, env(), parts), modOutTrv::RunDone)
        << (messages->calls().empty() ? std::string() : messages->calls().back().text.toStdString());
    const QList<QByteArray> file = lines(read(a.outputPath));
    // Class 1: the top row, its class row, the two finish rows moved a level
    // down, the categories and 外部開口部, the major parts and 内部開口部,
    // the spray and the tile with its specification line (16 rows; no
    // opening groups: the class has no fittings). Class 2 without the top
    // row: its class row, the same levels, the three groups and the two
    // fitting rows (17 rows).
    ASSERT_EQ(file.size(), 1 + 16 + 17);
    for (const QByteArray& l : file)
        EXPECT_EQ(l.size(), 2816);
    // A line begins with its level and its numbers at levels 1 to 3.
    EXPECT_EQ(file[1].left(14), "01000100000000");  // 建築工事
    EXPECT_EQ(file[2].left(14), "02000100010000");  // class 1
    EXPECT_EQ(file[3].left(14), "03000100010001");  // 外部仕上工事 under it
    EXPECT_EQ(file[4].left(14), "03000100010002");  // 内部仕上工事
    EXPECT_EQ(file[17].left(14), "02000100020000"); // class 2, its rows after class 1's
    EXPECT_EQ(file[18].left(14), "03000100020001");
    EXPECT_TRUE(platform::cp932::decode(file[17]).contains(QStringLiteral("建具")));
    int tops = 0;
    for (const QByteArray& l : file)
        tops += l.startsWith("01") ? 1 : 0;
    EXPECT_EQ(tops, 1);
}

TEV_DB_TEST_SUITE(ByRoomSummary);

} // namespace by_room_summary_test
