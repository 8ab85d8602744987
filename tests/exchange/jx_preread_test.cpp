// The pre-read of a JX-Transfer building-data file: the hand-worked fixture
// read into its records and collected codes, the lexical rules, the refusals
// as one table of lines with their messages and line numbers, the import's
// own checks, and the hostile inputs of the fuzz target replayed.
#include "exchange/outside/jx/jx_preread.h"
#include "jx_fixture.h"
#include "jx_preread_fuzz_driver.h"

#include "support/scripted_messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace jx_preread_test {

using namespace exchange::jx;

namespace {

// Feeds CP932 byte arrays, mostly assembled from text lines, to the building-data reader and
// compares the resulting records, collected codes and refusal messages with values worked out by
// hand. Reading and import checking are separate stages: JxReadBytes fills a JxPreRead or refuses
// and leaves it empty, while JxCheckForImport looks at references between records that were
// already read. Line numbers in the expectations count physical lines of the input from 1, so
// inserting a line into the shared fixture shifts them. The last test passes damaged copies of
// that fixture through the fuzz driver's checks.
QString U(const char* s) { return QString::fromUtf8(s); }

// Uses EXPECT rather than ASSERT because a function that returns a value can't contain a fatal
// assertion. After a refusal the caller therefore carries on with an empty record set, so check a
// list's size before indexing into it.
JxPreRead readOk(const QByteArray& bytes)
{
    JxPreRead d;
    JxReadFailure f;
    EXPECT_TRUE(JxReadBytes(bytes, QStringLiteral("x.csv"), d, &f)) << f.message().toStdString();
    return d;
}

TEST(JxPreRead, FixtureBecomesItsRecordsLookupsAndCodes)
{
    const JxPreRead d = readOk(jx_fixture::bytes());
    ASSERT_EQ(d.projects.size(), 1u);
    EXPECT_EQ(d.projects[0].title(), U("本社ビル新築工事")); // quotes deleted
    ASSERT_EQ(d.buildings.size(), 2u);
    EXPECT_EQ(d.buildings[0].name, U("A棟"));
    EXPECT_EQ(d.buildings[0].basementFloors, 1);
    EXPECT_EQ(d.buildings[0].ordinaryFloors, 3);
    EXPECT_EQ(d.buildings[0].buildingArea.toString(), QStringLiteral("500.5"));
    EXPECT_EQ(d.rooms.size(), 3u);
    EXPECT_EQ(d.rooms[0].floorCode, QStringLiteral(" 1")); // fields as they stand
    EXPECT_EQ(d.rooms[0].ceilingHeight.toString(), QStringLiteral("2450"));
    EXPECT_EQ(d.parts.size(), 4u);
    // Field 11 of the wall line is the skirting flag (1) and field 12 the finish it uses (3). That
    // flag is also what adds part 2030 to the collected codes below.
    EXPECT_EQ(d.parts[1].skirtingFinishId, 3);
    EXPECT_EQ(d.parts[1].line, 22);
    EXPECT_EQ(d.finishLayers.size(), 4u);
    EXPECT_EQ(d.partitionLayers.size(), 1u);
    EXPECT_EQ(d.partitions.size(), 1u);
    EXPECT_EQ(d.miscs.size(), 1u);
    EXPECT_EQ(d.openings.size(), 2u);
    EXPECT_EQ(d.connections.size(), 3u);
    EXPECT_EQ(d.connections[2].line, 37);
    EXPECT_EQ(d.members.size(), 8u); // two "[部材仕様]" sections
    // One count per section, in the order the fixture lists them. Sections that yield no records
    // here, such as the floor and grid lines, are counted too, while the title line before the
    // first header is not.
    const int counts[kJxSectionCount] = {1, 2, 1, 1, 4, 3, 4, 1, 1, 1, 2, 3, 1, 8};
    for (int i = 0; i < kJxSectionCount; ++i)
        EXPECT_EQ(d.lineCounts[static_cast<size_t>(i)], counts[i]) << i;

    EXPECT_EQ(d.Opening_Find(QStringLiteral("1"), 2).symbol, QStringLiteral("d-1"));
    EXPECT_EQ(d.Opening_Find(QStringLiteral("2"), 2).symbol, QString()); // other building: empty record
    EXPECT_EQ(d.Room_Find(QStringLiteral("2"), 201).name, U("倉庫"));
    EXPECT_EQ(d.Room_Find(QStringLiteral("1"), 201).roomId, 0);
    EXPECT_EQ(d.Member_Find(QStringLiteral("M07")).name, U("アルミ窓"));
    // Member ids are compared with their case: "m07" misses "M07" and gives the empty record, the
    // same answer as for an unknown room or opening.
    EXPECT_EQ(d.Member_Find(QStringLiteral("m07")).memberId, QString());

    // Blank unit "㎡  ", blank work type "999", work type cut to three characters.
    EXPECT_EQ(d.Member_Find(QStringLiteral("M02")).unit, U("㎡  "));
    EXPECT_EQ(d.Member_Find(QStringLiteral("M02")).workType, QStringLiteral("999"));
    EXPECT_EQ(d.Member_Find(QStringLiteral("M01")).workType, QStringLiteral("123"));
    QStringList units;
    for (const QString& u : d.units)
        units << u;
    // Units are kept once each in the order first met. The blank unit of M02 becomes a mark
    // followed by two spaces, which stays a different entry from the plain mark of M01 and so
    // needs its own conversion.
    EXPECT_EQ(units, (QStringList{U("㎡"), U("㎡  "), QStringLiteral("m"), U("箇所")}));
    QStringList works;
    for (const JxPendingWorkType& w : d.workTypes)
        works << w.code + u'/' + w.detailCode;
    // Eight members give seven entries, because M07 and M08 share work type 140 with no detail
    // code. The pair of code and detail is what makes an entry distinct, so 123 appears three
    // times.
    EXPECT_EQ(works, (QStringList{QStringLiteral("123/0000001"), QStringLiteral("999/"), QStringLiteral("123/0000002"),
                                  QStringLiteral("123/0000003"), QStringLiteral("120/"), QStringLiteral("130/"),
                                  QStringLiteral("140/")}));
    // The skirting flag adds part 2030 after the line's own part; partitions and hardware add theirs.
    QStringList parts;
    for (const JxPendingPart& p : d.partCodes)
        parts << p.code + u'/' + p.name;
    // Part 0100 occurs in both buildings but is collected once, at its first use.
    EXPECT_EQ(parts, (QStringList{U("0100/床"), U("0200/壁"), U("2030/巾木"), U("0300/外壁"), U("0400/間仕切壁"),
                                  U("0500/金物")}));

    JxReadFailure f;
    EXPECT_TRUE(JxCheckForImport(d, QStringLiteral("x.csv"), &f)) << f.message().toStdString();
}

TEST(JxPreRead, LexicalRules)
{
    // CR alone, LF alone and CR LF end lines alike; blank and quote-only lines are skipped.
    const JxPreRead cr = readOk(jx_fixture::bytes(jx_fixture::lines(), "\r"));
    const JxPreRead lf = readOk(jx_fixture::bytes(jx_fixture::lines(), "\n"));
    EXPECT_EQ(cr.rooms.size(), 3u);
    EXPECT_EQ(lf.members.size(), 8u);
    // The same line number as with CR LF shows that the pair counts as one line end, not two.
    EXPECT_EQ(lf.connections[2].line, 37);

    // A quoted comma splits; data before the first header is ignored; a header line's rest is ignored;
    // the cornice flag collects 2090.
    const QStringList l = {
        QStringLiteral("1,2,3"),
        U("[プロジェクト],ignored"),
        U("a,b,\"東京,本社\",d,e,f,g,h,i"),
        QStringLiteral("\"\""),
        QString(),
        U("[部位情報]"),
        U("1,7,0,0100,床,1,1,0,0,9,0,0,1,4,0"),
    };
    // The project line is written with nine fields, one short of the ten required. The comma
    // inside the quotes supplies the tenth, so the read succeeds and the title stops at the first
    // half of the quoted text.
    const JxPreRead d = readOk(jx_fixture::bytes(l));
    ASSERT_EQ(d.projects.size(), 1u);
    EXPECT_EQ(d.projects[0].title(), U("東京"));
    EXPECT_EQ(d.projects[0].fields[3], U("本社"));
    ASSERT_EQ(d.partCodes.size(), 2u);
    EXPECT_EQ(d.partCodes[1].code, QStringLiteral("2090"));
    EXPECT_EQ(d.partCodes[1].name, U("廻り縁"));
    EXPECT_EQ(d.parts[0].line, 7);

    // The lenient numbers.
    struct Num { const char* text; std::int32_t whole; const char* amount; };
    // Whole numbers round halves to even (2.5 gives 2, 3.5 gives 4) and amounts keep four decimals
    // (1.23456 gives 1.2346). Text, exponents and numbers beyond the range become 0 without an
    // error: 3000000000 is too large for 32 bits, yet remains valid as an amount.
    const Num nums[] = {{"", 0, "0"}, {"12", 12, "12"}, {" 12 ", 12, "12"}, {"2.5", 2, "2.5"}, {"3.5", 4, "3.5"},
                        {"-1.25", -1, "-1.25"}, {"abc", 0, "0"}, {"1e3", 0, "0"}, {"1.23456", 1, "1.2346"},
                        {"3000000000", 0, "3000000000"}, {"123456789012345", 0, "0"}, {"+.5", 0, "0.5"}};
    for (const Num& n : nums) {
        EXPECT_EQ(JxToLong(U(n.text)), n.whole) << n.text;
        EXPECT_EQ(JxToCur(U(n.text)).toString(), QString::fromLatin1(n.amount)) << n.text;
    }
}

TEST(JxPreRead, RefusalsNameTheErrorAndTheLine)
{
    struct Case {
        const char* header;   // section of the bad line
        const char* line;     // the bad line (after one good project)
        const char* description;
    };
    // The first eleven lines are one field short of what their section needs. The last three have
    // enough fields but a floor count that is empty, not a digit or too large; these counts are
    // checked strictly, unlike the lenient conversions above.
    const Case cases[] = {
        {"[棟]", "1,A棟,x,y,1,3,1,500", "[棟]の項目数が不足しています。"},
        {"[仕上下地リスト]", "0,1,1", "[仕上下地リスト]の項目数が不足しています。"},
        {"[部屋情報]", "1,101,2,,,a,b, 1,事務室,2450,12000", "[部屋情報]の項目数が不足しています。"},
        {"[部位情報]", "1,101,0,0100,床,1,1,0,0,9,0,0,0,0", "[部位情報]の項目数が不足しています。"},
        {"[間仕切リスト]", "0,5,1", "[間仕切リスト]の項目数が不足しています。"},
        {"[間仕切]", "1,0,2,1,0400,壁,x,5", "[間仕切]の項目数が不足しています。"},
        {"[雑・金物]", "1,1,6,0500,金物,M06", "[雑・金物]の項目数が不足しています。"},
        {"[建具・開口]", "1,1,0,x,1,x,AW1,1800,1200,1,M07,0,0,0", "[建具・開口]の項目数が不足しています。"},
        {"[建具・開口接続情報]", "1,x,101,0,0,1,0,0,0,x", "[建具・開口接続情報]の項目数が不足しています。"},
        {"[部材仕様]", "0,M01,x,x,a,x,b,x,x,m,0,x,x,1,a,1", "[部材仕様]の項目数が不足しています。"},
        {"[プロジェクト]", "1,2,3,4,5,6,7,8,9", "[プロジェクト]の項目数が不足しています。"},
        {"[棟]", "1,A棟,x,y,,3,1,500,1800", "[棟]の地下階数が数値ではありません。"},
        {"[棟]", "1,A棟,x,y,1,三,1,500,1800", "[棟]の地上階数が数値ではありません。"},
        {"[棟]", "1,A棟,x,y,1,3,40000,500,1800", "[棟]の塔屋階数が大きすぎます。"},
    };
    for (const Case& c : cases) {
        // The bad line is the sixth in each case, after a good project and a floor section. In the
        // case of a short second project line the field count is reported, not the duplicate
        // project, since that is judged over the whole file.
        const QStringList l = {U("[プロジェクト]"), U("1,P,題,,,,,,,"), U("[階構成]"), QStringLiteral("x"),
                               U(c.header), U(c.line), U("[部屋情報]")};
        JxPreRead d;
        JxReadFailure f;
        EXPECT_FALSE(JxReadBytes(jx_fixture::bytes(l), QStringLiteral("/in/a.csv"), d, &f)) << c.line;
        EXPECT_EQ(f.message(), U(c.description) + QStringLiteral("\r/in/a.csv(6行目)")) << c.line;
        EXPECT_TRUE(d.rooms.empty() && d.projects.empty() && d.lineCounts[0] == 0);
    }

    // Lines that are refused whatever their section, and the project count.
    QByteArray longLine = jx_fixture::bytes({U("[プロジェクト]"), U("1,P,題,,,,,,,"), U("[階構成]")});
    longLine += QByteArray(kJxMaxLineBytes + 1, 'a');
    struct Whole { QByteArray bytes; const char* message; };
    // A missing or repeated project belongs to no single line, so those messages end with the
    // path. In the unreadable case the lead byte 0x82 is followed by a comma, which can't be the
    // second byte of a Shift-JIS character.
    const Whole wholes[] = {
        {jx_fixture::bytes({U("[プロジェクト]"), U("[棟]")}), "[プロジェクト]が存在しません。\r/in/a.csv"},
        {jx_fixture::bytes({U("[プロジェクト]"), U("1,P,題,,,,,,,"), U("[部屋情報]"), U("[プロジェクト]"),
                            U("2,P,題,,,,,,,")}),
         "[プロジェクト]が複数存在します。\r/in/a.csv"},
        {QByteArray(), "[プロジェクト]が存在しません。\r/in/a.csv"},
        {longLine, "1行が長すぎます。\r/in/a.csv(4行目)"},
        {jx_fixture::bytes({U("[プロジェクト]")}) + "1,P,\x82,,,,,,,\r\n",
         "Shift-JISとして読めない文字があります。\r/in/a.csv(2行目)"},
    };
    for (const Whole& w : wholes) {
        JxPreRead d;
        JxReadFailure f;
        EXPECT_FALSE(JxReadBytes(w.bytes, QStringLiteral("/in/a.csv"), d, &f));
        EXPECT_EQ(f.message(), U(w.message));
        EXPECT_TRUE(d.projects.empty());
    }
}

TEST(JxPreRead, ImportChecksNameTheEmptySectionOrTheConnectionLine)
{
    QStringList base = jx_fixture::lines();
    struct Case { QString from, to; const char* message; };
    const Case cases[] = {
        {U("2,201,0,0100,床,1,1,0,0,4,0,0,0,0,0"), U("2,202,0,0100,床,1,1,0,0,4,0,0,0,0,0"),
         "[部位情報]の部屋が[部屋情報]に存在しません。\r/in/a.csv(24行目)"},
        {U("1,x,102,0,0,2,0,0,0,x,0"), U("1,x,103,0,0,2,0,0,0,x,0"),
         "[建具・開口接続情報]の部屋が[部屋情報]に存在しません。\r/in/a.csv(37行目)"},
        {U("1,x,101,0,0,2,1,0,0,x,0"), U("2,x,201,0,0,2,1,0,0,x,0"),
         "[建具・開口接続情報]の建具・開口が[建具・開口]に存在しません。\r/in/a.csv(36行目)"},
        {U("1,1,0,x,1,x,AW1,1800,1200,1,M07,0,0,0,1"), U("1,1,0,x,1,x,AW1,1800,1200,1,M99,0,0,0,1"),
         "[建具・開口接続情報]の建具・開口の部材仕様が[部材仕様]に存在しません。\r/in/a.csv(35行目)"},
    };
    for (const Case& c : cases) {
        QStringList l = base;
        const qsizetype at = l.indexOf(c.from);
        // Stops the test if the fixture no longer contains the line, as an index of -1 would
        // otherwise be written to.
        ASSERT_GE(at, 0);
        l[at] = c.to;
        const JxPreRead d = readOk(jx_fixture::bytes(l));
        JxReadFailure f;
        EXPECT_FALSE(JxCheckForImport(d, QStringLiteral("/in/a.csv"), &f));
        EXPECT_EQ(f.message(), U(c.message));
    }
    // With no rooms and no parts the room section is the one reported, so it is tested first. The
    // second pass supplies a room and no part to reach the other message.
    for (const char* section : {"[部屋情報]", "[部位情報]"}) {
        const JxPreRead d = readOk(jx_fixture::bytes({U("[プロジェクト]"), U("1,P,題,,,,,,,"), U("[部屋情報]"),
                                                      section == std::string("[部位情報]") ? U("1,1,2,,,a,b,1,室,0,0,0")
                                                                                           : QString()}));
        JxReadFailure f;
        EXPECT_FALSE(JxCheckForImport(d, QStringLiteral("/in/a.csv"), &f));
        EXPECT_EQ(f.message(), U(section) + U("が存在しません。\r/in/a.csv"));
    }
}

TEST(JxPreRead, FromAFileShowsItsRefusal)
{
    testsupport::ScriptedMessagesScope messages;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jx_fixture::bytes({U("[棟]"), U("1,A棟,x,y,,3,1,500,1800")}));
    }
    JxPreRead d;
    // The last argument decides whether a refusal is shown. The silent call leaves no message, so
    // the two expected below come from the bad line and from the file that doesn't exist.
    EXPECT_FALSE(Vantorix_CsvIn(path, d, false));
    EXPECT_TRUE(messages->calls().empty());
    EXPECT_FALSE(Vantorix_CsvIn(path, d, true));
    EXPECT_FALSE(Vantorix_CsvIn(dir.filePath(QStringLiteral("none.csv")), d, true));
    ASSERT_EQ(messages->calls().size(), 2u);
    EXPECT_EQ(messages->calls()[0].text, U("[棟]の地下階数が数値ではありません。\r") + path + U("(2行目)"));
    EXPECT_EQ(messages->calls()[0].title, U("確認"));
    EXPECT_EQ(messages->calls()[0].icon, platform::mb::Critical);
    EXPECT_EQ(messages->calls()[1].text, U("ファイルを開けません。\r") + dir.filePath(QStringLiteral("none.csv")));
}

TEST(JxPreReadFuzzInputs, EndWithEveryCheckHeld)
{
    const QByteArray fixture = jx_fixture::bytes();
    // Inputs chosen to break up line, field and character boundaries. Turning each CR LF into CR,
    // CR LF, LF triples the line ends, and replacing the digit 1 with the lead byte 0x81 makes it
    // swallow or clash with the byte after it.
    std::vector<QByteArray> inputs = {
        QByteArray(),
        QByteArray("\r\n\r\n\"\"\r"),
        fixture,
        fixture + fixture,                                    // two projects
        fixture.left(fixture.size() / 2),                     // cut in a line
        QByteArray(fixture).replace(',', ""),                 // no commas at all
        QByteArray(fixture).replace("\r\n", "\r\r\n\n"),
        QByteArray(fixture).replace('1', '\x81'),             // lead bytes everywhere
        jx_fixture::bytes({U("[プロジェクト]"), U("1,P,題,,,,,,,"), U("[建具・開口接続情報]"),
                           QStringLiteral(",,,,,,,,,,"), U("[部屋情報]"), QStringLiteral(",,,,,,,,,,,")}),
    };
    for (const QByteArray& in : inputs) {
        const char* failed =
            jx_preread_fuzz::runInput(reinterpret_cast<const std::uint8_t*>(in.constData()), static_cast<size_t>(in.size()));
        EXPECT_EQ(failed, nullptr) << (failed ? failed : "") << " on " << in.left(80).toStdString();
    }
}

} // namespace

} // namespace jx_preread_test
