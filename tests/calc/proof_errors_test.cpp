// The proof-error writer: list areas and their names, the codes with fixed
// texts, the pair-list codes and the emptying of the tables before a run.
#include "app/schema/master_tables.h"
#include "app/schema/summary_tables.h"
#include "calc/proof/k_errchk_errors.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace proof_errors_test {

using namespace K_ERRCHK;
using platform::Value;
using platform::db::Connection;

namespace {

// Writes findings through ErrorOut into a test database and reads them back as plain rows. SetUp
// gives each test its own copy of the tables, loads the error texts from it and wires both into
// the sink that ErrorOut takes; rows() then returns what reached ﾌﾟﾙｰﾌｴﾗｰ. The sink holds bare
// pointers, so db and texts must stay alive for as long as a test writes. Messages go to a
// scripted recorder, which lets a test prove that nothing was shown or that exactly one failure
// was. The area and name lookups need no database and are tested outside this fixture.
class ProofErrors : public testsupport::DbTest {
protected:
    // A false result from setUpMadeOnce ends the set-up early, with db still null and no recorder
    // installed.
    void SetUp() override
    {
        // The tables and error texts every test begins with, made once and
        // copied for each test.
        if (!setUpMadeOnce(QStringLiteral("proof-errors"), [this] {
                auto made = newDatabase();
                const auto work = schema::summaryWorkTables();
                for (const char16_t* t : {u"ﾌﾟﾙｰﾌｴﾗｰ", u"名称未登録", u"名称ﾘｽﾄ"})
                    made->createTable(*testsupport::find(work, QString::fromUtf16(t)));
                made->createTable(schema::errorTextTables().front());
                // The values follow the column list of the INSERT below: code, level, column,
                // message, remedy, item. B10461, D10120 and D99998 are absent, and the tests below
                // rely on that: adding one would hide the fallback they look for.
                const char16_t* rows[][7] = {
                    {u"B10310", u"W", u"1-10", u"行数オーバー", u"表の対処", u"仕上", nullptr},
                    {u"B10599", u"E", u"1-3", u"ペア前", u"対処599", u"部位", nullptr},
                    {u"B10600", u"E", u"1-3", u"ペア", u"対処600", u"部位", nullptr},
                    {u"B10685", u"W", u"1-3", u"ペア終", u"対処685", u"部位", nullptr},
                    {u"B10686", u"E", u"1-3", u"ペア後", u"対処686", u"部位", nullptr},
                    {u"C10010", u"E", u"5-12", u"記号エラー", u"記号を入力する", u"建具記号", nullptr},
                };
                for (const auto& r : rows)
                    made->execute(QStringLiteral("INSERT INTO エラーファイル (エラーコード, 区分, カラム, エラー内容, エラー対処, 項目名, 仕上拾いフラグ) "
                                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                  {Value(r[0]), Value(r[1]), Value(r[2]), Value(r[3]), Value(r[4]), Value(r[5]), Value::null()});
            }))
            return;
        // The texts are read through the test's own connection, so it has to be opened first.
        db = connect();
        texts.load(*db);
        sink.calc = db.get();
        sink.texts = &texts;
        messages = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages);
    }
    void TearDown() override
    {
        // The recorder is taken out and the connection closed before the base class tears down.
        platform::Messages::install(nullptr);
        db.reset();
        DbTest::TearDown();
    }

    // The fields stand in the order of the SELECT in rows(), which fills them by position; a new
    // column must go to the same place in both.
    struct Written {
        int seq;
        QString code, level, area, areaName, item, column, message, content;
        int pair;
    };
    std::vector<Written> rows()
    {
        std::vector<Written> r;
        // Rows with the same SEQNO come in no fixed order, so a test may index the result only
        // where the numbers differ or the tied rows agree in what it checks.
        auto rs = db->query(QStringLiteral("SELECT SEQNO, エラーＮＯ, レベル, 区分, 区分名, 項目名, カラム位置, ｴﾗｰﾒｯｾｰｼﾞ, 内容, ﾍﾟｱSEQ "
                                           "FROM ﾌﾟﾙｰﾌｴﾗｰ ORDER BY SEQNO"));
        for (; !rs->eof(); rs->moveNext())
            r.push_back({int(rs->value(0).toInt()), rs->value(1).toDisplayText(), rs->value(2).toDisplayText(),
                         rs->value(3).toDisplayText(), rs->value(4).toDisplayText(), rs->value(5).toDisplayText(),
                         rs->value(6).toDisplayText(), rs->value(7).toDisplayText(), rs->value(8).toDisplayText(),
                         int(rs->value(9).toInt())});
        return r;
    }

    std::unique_ptr<Connection> db;
    ErrorTexts texts;
    ProofErrorSink sink;
    std::shared_ptr<platform::ScriptedMessages> messages;
};

} // namespace

TEST(ProofErrorAreas, NamesAndListAreas)
{
    struct Case {
        const char16_t* tag;
        const char16_t* name;
        const char16_t* area;
    };
    // A tag is not always its own list area: B1 maps to C0, C1 to B0 and C2 to B1, while A1, DA
    // and E9 stay as they are. An unlisted tag such as X7 is named by one blank, not by an empty
    // text, and is its own area.
    const Case cases[] = {
        {u"A1", u"共通概要", u"A1"}, {u"A5", u"概要２", u"A5"},     {u"B1", u"仕上表", u"C0"},
        {u"C1", u"建具拾い", u"B0"}, {u"C2", u"ﾀｲﾌﾟ建具", u"B1"},   {u"DA", u"ﾀｲﾌﾟ部屋", u"DA"},
        {u"DB", u"ﾀｲﾌﾟ仕上", u"DB"}, {u"E9", u"木材拾い", u"E9"},   {u"X7", u" ", u"X7"},
        {u" ", u" ", u" "},           {u"", u" ", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.tag).toStdString());
        EXPECT_EQ(GetKbnName(QString::fromUtf16(c.tag)), QString::fromUtf16(c.name));
        EXPECT_EQ(ListArea(Value(c.tag)), QString::fromUtf16(c.area));
    }
    // Blanks around a tag do not matter when it is named.
    EXPECT_EQ(GetKbnName(u" D9 "), QStringLiteral("仕上拾い"));
    EXPECT_EQ(ListArea(Value::null()), QString());
}

TEST_P(ProofErrors, FixedTextsAndTableTexts)
{
    // B10461 needs no text row; B10310 keeps its own remedy.
    EXPECT_EQ(ErrorOut(sink, {Value(7), Value(u"B1")}, u"B10461", 0), QStringLiteral("E"));
    EXPECT_EQ(ErrorOut(sink, {Value(8), Value(u"B1")}, u"B10310", 0), QStringLiteral("W"));
    // The last argument is the pair number, 3 here, which is stored with the row.
    EXPECT_EQ(ErrorOut(sink, {Value(9), Value(u"C2")}, u"C10010", 3), QStringLiteral("E"));
    EXPECT_EQ(ErrorOut(sink, {Value(10), Value(u"Q1")}, u"C10010", 0), QStringLiteral("E"));
    // SEQNO runs 7, 8, 9, 10, so r[0] to r[3] stand in the order of the calls above.
    const auto r = rows();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].code, QStringLiteral("B10461"));
    EXPECT_EQ(r[0].area, QStringLiteral("C0"));
    EXPECT_EQ(r[0].areaName, QStringLiteral("仕上表"));
    EXPECT_EQ(r[0].column, QStringLiteral("58-63"));
    EXPECT_EQ(r[0].message, QStringLiteral("単位変換係数エラー"));
    EXPECT_EQ(r[0].content, QStringLiteral("変換係数のみ異なる明細の名称または規格を変更する"));
    EXPECT_EQ(r[0].item, QStringLiteral("単位変換係数"));
    // The table row for this code says 表の対処, so the fixed remedy has won; its message and column
    // still come from the table.
    EXPECT_EQ(r[1].content, QStringLiteral("主仕上と下地４０種類までにする"));
    EXPECT_EQ(r[1].message, QStringLiteral("行数オーバー"));
    EXPECT_EQ(r[1].column, QStringLiteral("1-10"));
    EXPECT_EQ(r[2].area, QStringLiteral("B1"));
    EXPECT_EQ(r[2].areaName, QStringLiteral("ﾀｲﾌﾟ建具"));
    EXPECT_EQ(r[2].pair, 3);
    EXPECT_EQ(r[2].content, QStringLiteral("記号を入力する"));
    EXPECT_EQ(r[3].area, QStringLiteral("Q1"));
    EXPECT_EQ(r[3].areaName, QStringLiteral(" "));
}

TEST_P(ProofErrors, PairCodesWriteOneRowPerListedRow)
{
    // END closes the list: 21 and 34 before it are used, 99 after it is not. The 5 is the pair
    // number of the rows written from the list.
    PairList pl{{QStringLiteral("21"), QStringLiteral("34"), QStringLiteral("END"), QStringLiteral("99")}, 5};
    sink.pairs = &pl;
    const SourceRow src{Value(1), Value(u"B1")};
    ErrorOut(sink, src, u"B10599", 0); // one row, at the source
    ErrorOut(sink, src, u"B10600", 0); // 21 and 34
    ErrorOut(sink, src, u"B10685", 0); // 21 and 34
    ErrorOut(sink, src, u"B10686", 0); // one row
    const auto r = rows();
    // 1 + 2 + 2 + 1 rows. SEQNO 1 comes twice first, so r[2] is one of the two rows for 21, which
    // agree in pair and area.
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[2].pair, 5);
    EXPECT_EQ(r[2].area, QStringLiteral("C0"));
    int at21 = 0, at34 = 0, at1 = 0;
    for (const auto& w : r) {
        at21 += w.seq == 21;
        at34 += w.seq == 34;
        at1 += w.seq == 1;
        if (w.seq != 1) {
            EXPECT_EQ(w.pair, 5);
        }
    }
    EXPECT_EQ(at21, 2);
    EXPECT_EQ(at34, 2);
    EXPECT_EQ(at1, 2);

    // An empty list writes nothing; two writes of one finding give two rows.
    pl.rows.clear();
    ErrorOut(sink, src, u"B10600", 0);
    EXPECT_EQ(rows().size(), 6u);
}

// A code the texts lack is still written: with the delivered row when there
// is one, else with level E and no texts; nothing is asked or thrown.
TEST_P(ProofErrors, MissingCodesAreStillWritten)
{
    // SetUp inserts no D10120, so the text expected for it below can only be the delivered one;
    // D99998 is in neither place.
    ErrorOut(sink, {Value(1), Value(u"D9")}, u"D10120", 0);
    ErrorOut(sink, {Value(2), Value(u"D9")}, u"D99998", 0);
    const auto r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(messages->calls().empty());
    std::vector<std::pair<QString, QString>> got;
    for (auto rs = db->query(QStringLiteral("SELECT エラーＮＯ, レベル, ｴﾗｰﾒｯｾｰｼﾞ FROM ﾌﾟﾙｰﾌｴﾗｰ ORDER BY SEQNO")); !rs->eof();
         rs->moveNext())
        got.emplace_back(rs->value(1).toDisplayText(), rs->value(2).isNull() ? QString() : rs->value(2).toDisplayText());
    EXPECT_EQ(got[0], std::make_pair(QStringLiteral("E"), QStringLiteral("部屋ＮＯ重複エラー")));
    EXPECT_EQ(got[1], std::make_pair(QStringLiteral("E"), QString()));
}

TEST_P(ProofErrors, ClearEmptiesTheThreeTables)
{
    // Each table gets a row first; otherwise the zero counts below would prove nothing.
    ErrorOut(sink, {Value(1), Value(u"C1")}, u"C10010", 0);
    db->execute(QStringLiteral("INSERT INTO 名称未登録 (名称ｺｰﾄﾞ, SEQNO) VALUES ('1 001', '5')"));
    db->execute(QStringLiteral("INSERT INTO 名称ﾘｽﾄ (名称ｺｰﾄﾞ, 名称) VALUES ('1 001', 'x')"));
    ErrTbl_Clear(*db);
    for (const char* t : {"ﾌﾟﾙｰﾌｴﾗｰ", "名称未登録", "名称ﾘｽﾄ"})
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(t)).toInt(), 0) << t;
    EXPECT_TRUE(messages->calls().empty());

    // A missing table: the failure is shown, the tables before it are emptied.
    ErrorOut(sink, {Value(1), Value(u"C1")}, u"C10010", 0);
    db->dropTable(QStringLiteral("名称未登録"));
    ErrTbl_Clear(*db);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ")).toInt(), 0);
    // The recorder was still empty after the first clearing, so this one message belongs to the
    // second.
    ASSERT_EQ(messages->calls().size(), 1u);
    EXPECT_EQ(messages->calls()[0].title, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
}

TEV_DB_TEST_SUITE(ProofErrors);

} // namespace proof_errors_test
