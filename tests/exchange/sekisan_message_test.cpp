// The building-estimating message file written from a by-part summary on both
// backends: a fixture of three finishes in two rooms against its bytes (the
// part groups of 10, 25 and 60, a finish with three further spec lines
// before a blank one, a unit repeated from the line before, a comma and a
// double quote written full-width, a room name cut at a character
// boundary, a column of two blocks and two cost-item names of one code
// written once); no summary row or no finish-list line gives no file; the
// part groups of the default and of a stored second range.
#include "app/schema/databases.h"
#include "exchange/outside/sekisan_message.h"
#include "finishlist/siryo_range.h"
#include "platform/cp932.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace sekisan_message_test {

using namespace exchange::outside;
using platform::db::Connection;

namespace {

// Finds a database definition by its template name. Throwing on an unknown name stops the fixture
// at once, as a reference return has no value for "not found".
const platform::db::DatabaseDef& sekiDefOf(const char16_t* name)
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(name))
            return db.def;
    throw std::runtime_error("no such database");
}

// A line of 53 fields from the fields given by number.
QString lineOf(const std::map<int, QString>& fields)
{
    // The loop bound fixes the line at 53 fields, hence 52 commas. Numbers missing from the map
    // give empty fields, and a number above 52 would be dropped without notice.
    QStringList f;
    for (int i = 0; i < 53; ++i)
        f << (fields.count(i) ? fields.at(i) : QString());
    return f.join(QLatin1Char(','));
}

class SekisanMessageTest : public testsupport::DbTest {
protected:
    std::unique_ptr<Connection> c;
    const PartRanges ranges = PartRanges::of(finishlist::SiryoRange::defaults());

    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so without
        // this check the code below would go on without a usable backend.
        if (IsSkipped() || HasFatalFailure())
            return;
        c = newDatabase();
        testsupport::createTables(*c, sekiDefOf(schema::kProjectTemplate).tables,
                                  {u"部位別集計横軸", u"部位別集計縦軸", u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"O_概要２", u"O_建物ﾀｲﾌﾟA4",
                                   u"階構成", u"科目名称", u"集計名称", u"ﾀｲﾌﾟ名称", u"オプションＶ４"});
        testsupport::createTables(*c, sekiDefOf(schema::kUnitMaster).tables, {u"単位ﾏｽﾀｰ"});
    }
    // The project tables and the unit master are created in one test database, so the same
    // connection serves for all three arguments.
    MessageFile build() { return BuildMessageFile(*c, *c, *c, ranges); }

    // Fills the summary, its finish list and the name tables. The expected lines in the tests are
    // worked out from these rows, so a changed value here must be changed there too.
    void fill()
    {
        auto run = [this](const char* sql, platform::db::Params p = {}) { c->execute(QString::fromUtf8(sql), p); };
        run("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称, SEQNO) VALUES ('2', 11, '住戸', 1)");
        // The floors get the keys 1, 2 and 3 in the order of the list; a braced list is evaluated
        // from left to right, so key++ is well defined.
        int key = 1;
        for (const char* f : {"1", "2", "GG"})
            run("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (?, ?, 1)", {key++, f});
        run("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('1', 'm2'), ('2', 'm')");
        // Two cost items share the code 010 under different 分類1. The expected lines carry 内装 in
        // field 40, and the second name must not write the line again.
        run("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '01', '010', '000', '内装'), "
            "('3', '02', '010', '000', '外装')");
        run("INSERT INTO 集計名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('5', '00', '010', '001', '床仕上')");
        run("INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示) VALUES ('1', '1')");
        // One finish-list row: key1 serves as both キー１ and 連番, and 枝番 is fixed at 1. The blanks
        // around the remark are there to be trimmed in field 52.
        auto line = [&](const char* part, const char* finish, const char* name, const char* spec, platform::Value unit,
                        const char* factor, int key1) {
            run("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上名称, 規格名称, 単位, 変換係数, "
                "振替科目, 仕上名称ｺｰﾄﾞ科目, 単価, 備考) VALUES ('2', ?, ?, 1, ?, ?, ?, ?, ?, ?, '010', '010', 1200, ' 備考 ')",
                {key1, key1, part, finish, name, spec, unit, factor, });
        };
        // The factor is stored times 1000, so 1500 comes out as 1.5 in field 44. The comma and the
        // quotes in the spec would break the line if written half-width.
        line("010", "0000000001", " フローリング ", "t=15,\"特\"", platform::Value("1"), "1500", 1);
        // The Null unit takes over the one of the line before, code 1, so this finish is written
        // with m2.
        line("025", "0000000002", "ソフト巾木", "H=60", platform::Value::null(), "", 2);
        // A factor that is not a number, like the blank one above, leaves field 44 empty.
        line("060", "0000000003", "見切", "ステンレス", platform::Value("2"), "A", 3);
        // 規格名称5 is blank and ends the further spec lines, so the text in 規格名称6 must not appear.
        // Three lines follow the main line, with the blanks around 接着剤 trimmed.
        run("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称2, 規格名称3, 規格名称4, 規格名称5, 規格名称6) "
            "VALUES ('010', '0000000001', 1, '下地合板', ' 接着剤 ', '養生', '', '書かれない')");
        auto axis = [&](const char* part, const char* finish, int no, const char* partName, int block) {
            run("INSERT INTO 部位別集計横軸 (タイプ区分, 内外区分, 仕上区分ｺｰﾄﾞ, 部位コード, 仕上コード, 横軸ＮＯ, 部位名称, "
                "仕上リスト内連番) VALUES (0, '1', 11, ?, ?, ?, ?, ?)",
                {part, finish, no, partName, block});
        };
        // These two rows differ in 仕上リスト内連番 alone, as a column of two blocks does; joining them to
        // the cells must not double the lines.
        axis("010", "0000000001", 1, "床", 1);
        axis("010", "0000000001", 1, "床", 2);
        axis("025", "0000000002", 2, "巾木", 1);
        axis("060", "0000000003", 3, "その他", 1);
        axis("030", "0000000009", 4, "壁", 1);
        auto cell = [&](int pass, const char* floor, const char* room, const char* name, const char* part, const char* finish,
                        int no, double qty) {
            run("INSERT INTO 部位別集計縦軸 (タイプ区分, 内外区分, 仕上区分コード, 階コード, 部屋コード, 部屋名称, 個所, 部位コード, "
                "仕上コード, 数量, 横軸ＮＯ) VALUES (?, '1', 11, ?, ?, ?, 1, ?, ?, ?, ?)",
                {pass, floor, room, name, part, finish, qty, no});
        };
        // Floor 2 is inserted before floor 1, so the expected order cannot come from the order of
        // insertion. The room name has 17 characters, 34 bytes, and is cut to 16.
        cell(0, "2", "201", "あいうえおかきくけこさしすせそたち", "010", "0000000001", 1, 8);
        cell(0, "1", "101", "居間", "010", "0000000001", 1, 12.5);
        cell(0, "1", "101", "居間", "025", "0000000002", 2, 3.2);
        cell(0, "1", "101", "居間", "060", "0000000003", 3, 1);
        cell(0, "1", "101", "居間", "030", "0000000009", 4, 40); // no finish-list line
        cell(1, "1", "101", "居間", "010", "0000000001", 1, 99); // the type pass
    }
};

} // namespace

TEST_P(SekisanMessageTest, TheSummaryIsWrittenByteForByte)
{
    fill();
    const MessageFile file = build();
    const std::map<int, QString> floor = {
        {0, "00000001"}, {7, "11"}, {8, "住戸"}, {9, "2"}, {13, "1"}, {14, "1"}, {15, "2"}, {16, "2020"}, {17, "1"},
        {18, "0100000000001"}, {19, "m2"}, {20, "　"}, {22, "居間"}, {23, "101"}, {24, "1"}, {25, "1"}, {26, "12.5"},
        {27, "1"}, {29, "00"}, {31, "0100000000001"}, {33, "フローリング"}, {34, "t=15，”特”"}, {36, "010"}, {37, "床"},
        {39, "010"}, {40, "内装"}, {41, "床仕上"}, {43, "12.5"}, {44, "1.5"}, {45, "m2"}, {46, "1200"}, {52, "備考"}};
    // The base map is taken by value, so the changes go into a copy and the floor line stays
    // usable as the pattern for the others.
    auto with = [](std::map<int, QString> base, const std::map<int, QString>& changes) {
        for (const auto& [k, v] : changes)
            base[k] = v;
        return base;
    };
    // A further spec line repeats its main line, including the number in field 0. It changes field
    // 29 to 01, 02 or 03, puts a full-width blank for the name and its own text in field 34.
    auto continuations = [&](const std::map<int, QString>& main) {
        QStringList out;
        int n = 1;
        for (const char* text : {"下地合板", "接着剤", "養生"})
            out << lineOf(with(main, {{29, QStringLiteral("%1").arg(n++, 2, 10, QLatin1Char('0'))}, {33, "　"}, {34, text}}));
        return out;
    };
    // The same finish in the second room comes before the skirting of the first: the file goes
    // column by column, and by floor within a column.
    const auto upstairs = with(floor, {{0, "00000002"}, {13, "2"}, {14, "2"}, {22, "あいうえおかきくけこさしすせそた"}, {23, "201"},
                                       {24, "2"}, {26, "8"}, {43, "8"}});
    const auto skirting = with(floor, {{0, "00000003"}, {16, "2030"}, {17, "2"}, {18, "0250000000002"}, {26, "3.2"},
                                       {31, "0250000000002"}, {33, "ソフト巾木"}, {34, "H=60"}, {36, "025"}, {37, "巾木"},
                                       {43, "3.2"}, {44, ""}});
    const auto other = with(floor, {{0, "00000004"}, {16, "2900"}, {17, "3"}, {18, "0600000000003"}, {19, "m"}, {26, "1"},
                                    {31, "0600000000003"}, {33, "見切"}, {34, "ステンレス"}, {36, "060"}, {37, "その他"},
                                    {43, "1"}, {44, ""}, {45, "m"}});
    QStringList expected;
    expected << lineOf(floor) << continuations(floor) << lineOf(upstairs) << continuations(upstairs) << lineOf(skirting)
             << lineOf(other);
    // The two line ends at the close finish the last line and add one empty line.
    const QByteArray bytes = platform::cp932::encode(expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n"));
    EXPECT_EQ(file.bytes.toStdString(), bytes.toStdString());
    EXPECT_EQ(file.mainLines, 4);
    // Four main lines and three further spec lines for the floor finish in each of two rooms: 4 +
    // 2 * 3 = 10.
    EXPECT_EQ(file.lines, 10);
    // The count is by value, not by character: one spec holds a comma and two quotes and counts
    // once.
    EXPECT_EQ(file.replacedValues, 2); // field 34 of both floor main lines
    EXPECT_EQ(lineOf(floor).count(QLatin1Char(',')), 52);
    EXPECT_NE(OutputDoneMessage(file).indexOf(QStringLiteral("2 件")), -1);
}

TEST_P(SekisanMessageTest, ByTypeTheTypeFieldsAreWritten)
{
    fill();
    c->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '2'"));
    // The type code 2 matches the floor code of the upstairs room, and the name code 7 is found as
    // 007 in ﾀｲﾌﾟ名称. Floor 1 has no type row, so its fields 10 to 12 stay blank.
    c->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES ('A4', '2', '7', '3')"));
    c->execute(QStringLiteral("INSERT INTO ﾀｲﾌﾟ名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('6', '00', '000', '007', 'Aﾀｲﾌﾟ')"));
    const QStringList lines = platform::cp932::decode(build().bytes).split(QStringLiteral("\r\n"));
    QStringList typed, plain;
    for (const QString& l : lines) {
        // The empty pieces after the closing line ends split into a single field and are passed
        // over by the size check.
        const QStringList f = l.split(QLatin1Char(','));
        if (f.size() < 53)
            continue;
        (f[14] == QStringLiteral("2") ? typed : plain) << f.mid(10, 3).join(u'|');
    }
    ASSERT_EQ(typed.size(), 4); // the upstairs room's main line and its three spec lines
    EXPECT_EQ(typed[0], QStringLiteral("2|Aﾀｲﾌﾟ|3"));
    for (const QString& p : plain)
        EXPECT_EQ(p, QStringLiteral("||"));
}

TEST_P(SekisanMessageTest, NoSummaryRowOrNoFinishListLineGivesNoFile)
{
    EXPECT_TRUE(build().bytes.isEmpty());
    // The column and the cell below match each other, but their finish has no row in the finish
    // list, so there is still nothing to write.
    c->execute(QStringLiteral("INSERT INTO 部位別集計横軸 (タイプ区分, 内外区分, 仕上区分ｺｰﾄﾞ, 部位コード, 仕上コード, 横軸ＮＯ, 仕上リスト内連番) "
                              "VALUES (0, '1', 11, '010', '0000000001', 1, 1)"));
    c->execute(QStringLiteral("INSERT INTO 部位別集計縦軸 (タイプ区分, 内外区分, 仕上区分コード, 階コード, 部屋コード, 部位コード, "
                              "仕上コード, 数量, 横軸ＮＯ) VALUES (0, '1', 11, '1', '101', '010', '0000000001', 5, 1)"));
    EXPECT_TRUE(build().bytes.isEmpty());
    EXPECT_EQ(OutputDoneMessage(MessageFile{}), kOutputDone);
}

TEV_DB_TEST_SUITE(SekisanMessageTest);

TEST(SekisanPartGroups, DefaultAndSecondRanges)
{
    const PartRanges defaults = PartRanges::of(finishlist::SiryoRange::defaults());
    finishlist::SiryoRange stored = finishlist::SiryoRange::defaults();
    stored.entry[10] = QStringLiteral("100"); // floor, second range
    stored.entry[11] = QStringLiteral("110");
    // Both bounds are the same blank-padded code, a range of the single part 60.
    stored.entry[18] = QStringLiteral(" 60"); // wall, second range
    stored.entry[19] = QStringLiteral(" 60");
    const PartRanges second = PartRanges::of(stored);
    const struct {
        const char* code;
        const char* byDefault;
        const char* bySecond;
    } cases[] = {{"010", "2020", "2020"}, {"19", "2020", "2020"}, {"25", "2030", "2030"}, {"45", "2080", "2080"},
                 {"55", "2070", "2070"}, {"035", "2040", "2040"}, {"60", "2900", "2040"}, {"105", "2900", "2020"},
                 {"000", "2900", "2900"}, {"ABC", "2900", "2900"}, {"", "2900", "2900"}};
    // Codes compare by number, so 19 and 035 match whatever their width. Part 60 moves from 2900
    // to 2040 and 105 to 2020 once the second ranges are set, while 010 keeps its first range.
    // Zero, letters and an empty code fall to 2900.
    for (const auto& k : cases) {
        EXPECT_EQ(PartGroupOf(defaults, QString::fromUtf8(k.code)), QString::fromUtf8(k.byDefault)) << k.code;
        EXPECT_EQ(PartGroupOf(second, QString::fromUtf8(k.code)), QString::fromUtf8(k.bySecond)) << k.code;
    }
}

} // namespace sekisan_message_test
