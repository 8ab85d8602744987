// The proof-error writer of the finish take-off checks: positions by room or
// line, the item flag, codes without a text row, the run codes; the pair
// registry and the fitting-symbol lookups.
#include "app/schema/fittings_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/summary_tables.h"
#include "calc/proof/chksiaged1d9_rules.h"
#include "calc/proof/chksiaged1d9_state.h"
#include "platform/error.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <QSet>

#include <gtest/gtest.h>

namespace proof_takeoff_writer_test {

using namespace chksiaged1d9;
using platform::Value;

namespace {

// Fixture for the writer tests. The state s points at the test's own connection and error texts,
// and holds a room record at position 100 and a line record at position 205 under item 201. A test
// changes s, calls the writer or a check, and reads the error table back through rows(). The
// pointers in s are plain ones into this fixture, so db and texts have to outlive the calls.
class TakeoffWriter : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The tables and error texts every test begins with, made once and
        // copied for each test.
        if (!setUpMadeOnce(QStringLiteral("proof-takeoff-writer"), [this] {
                auto made = newDatabase();
                made->createTable(*testsupport::find(schema::summaryWorkTables(), QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ")));
                made->createTable(schema::errorTextTables().front());
                // Code, level, text and item flag. The flag picks the position of an error on a
                // line: "2" gives the line (205), "1" its item (201). 90999 has no row here, which
                // the first test relies on.
                const char16_t* rows[][4] = {{u"D10120", u"E", u"部屋エラー", u""},
                                             {u"D90040", u"W", u"式エラー", u"2"},
                                             {u"D91470", u"W", u"マイナス仕上建具記号", u"1"},
                                             {u"Z99999", u"E", u"計算エラー", u""}};
                for (const auto& r : rows)
                    made->execute(QStringLiteral("INSERT INTO エラーファイル (エラーコード, 区分, カラム, エラー内容, エラー対処, 項目名, 仕上拾いフラグ) "
                                                 "VALUES (?, ?, '20-73', ?, '対処', '計算式', ?)"),
                                  {Value(r[0]), Value(r[1]), Value(r[2]), Value(r[3])});
            }))
            return;
        db = connect();
        texts.load(*db);
        s.cnCalc = db.get();
        s.cnError = &texts;
        // With false s keeps off the TYPE tables; with true TblD9 becomes O_仕上拾D9TYPE and KbnD1
        // becomes DA.
        TblName_Set(s, false);
        // Position, item number, area code and formula. The room has neither item nor formula.
        // Since 100, 201 and 205 all differ, a written SEQNO shows which of them the writer took.
        s.rsD1 = {Value(100), Value(), Value(u"D1"), {}};
        s.rsD9 = {Value(205), Value(201), Value(u"D9"), QStringLiteral("A*B")};
    }
    void TearDown() override
    {
        // The connection goes before the base class tears down. s.cnCalc still holds its address,
        // so no writer may run after this.
        db.reset();
        DbTest::TearDown();
    }
    // item and formula stay Values so that a test can tell Null from a number.
    struct Row {
        int seq;
        QString code, level, area, areaName;
        Value item, formula;
    };
    std::vector<Row> rows()
    {
        std::vector<Row> r;
        for (auto rs = db->query(QStringLiteral("SELECT SEQNO, エラーＮＯ, レベル, 区分, 区分名, 材料ＳＥＱＮＯ, 増減式ＳＥＱＮＯ FROM ﾌﾟﾙｰﾌｴﾗｰ"));
             !rs->eof(); rs->moveNext())
            r.push_back({int(rs->value(0).toInt()), rs->value(1).toDisplayText(), rs->value(2).toDisplayText(),
                         rs->value(3).toDisplayText(), rs->value(4).toDisplayText(), rs->value(5), rs->value(6)});
        return r;
    }

    std::unique_ptr<platform::db::Connection> db;
    K_ERRCHK::ErrorTexts texts;
    CheckState s;
};

} // namespace

TEST_P(TakeoffWriter, PendingCodesByRoomOrLine)
{
    s.ErrCode = QStringLiteral("10120");
    // Stands for a pair number left from an earlier error. The write clears it, so it cannot pass
    // to the next error.
    s.PairSeq = 9;
    ErrorOutCur(s);
    EXPECT_EQ(s.PairSeq, 0);
    s.ErrCode = QStringLiteral("90040");
    ErrorOutCur(s);
    s.ErrCode = QStringLiteral("91470");
    ErrorOutCur(s);
    s.ErrCode = QStringLiteral("90999"); // no text row
    ErrorOutCur(s);
    ErrorOut(s, 0, 0, QStringLiteral("Z99999"), QStringLiteral(" "));
    // A position of -1 writes nothing, whereas the 0 of the call before is written: six calls
    // leave five rows.
    ErrorOut(s, -1, 0, QStringLiteral("90040"), QStringLiteral("D9"));
    const auto r = rows();
    ASSERT_EQ(r.size(), 5u);
    // 10120 is a room error, so the position comes from rsD1 and not from the line. The code gains
    // a leading D in the table, while Z99999 below is stored as it stands.
    EXPECT_EQ(r[0].seq, 100);
    EXPECT_EQ(r[0].code, QStringLiteral("D10120"));
    EXPECT_EQ(r[0].area, QStringLiteral("D1"));
    EXPECT_EQ(r[0].areaName, QStringLiteral("仕上部屋"));
    EXPECT_EQ(r[1].seq, 205);                  // flag "2": the line
    EXPECT_EQ(r[1].item.toInt(), 201);
    EXPECT_EQ(r[1].formula.toInt(), 205);
    EXPECT_EQ(r[2].seq, 201);                  // flag "1": the item
    EXPECT_EQ(r[2].formula.toInt(), 205);
    // A code without a text row is still written, at the line's position, but with an empty level
    // and a Null item.
    EXPECT_EQ(r[3].code, QStringLiteral("D90999"));
    EXPECT_EQ(r[3].seq, 205);
    EXPECT_EQ(r[3].area, QStringLiteral("D9"));
    EXPECT_EQ(r[3].level, QString());
    EXPECT_TRUE(r[3].item.isNull());
    EXPECT_EQ(r[4].code, QStringLiteral("Z99999"));
    EXPECT_EQ(r[4].level, QStringLiteral("E"));
}

// After the checks have closed or released the calculation copy, the run
// codes Z99999 and Y99999 (closed) and any code (released) are written on a
// copy opened for that one row; other codes on a closed copy fail.
TEST_P(TakeoffWriter, WritesAfterTheChecksReopenTheCopy)
{
    // Passes both calls on to the real reopener and counts openCalc alone, so a write that opens
    // the copy and the texts again adds one, not two.
    struct Counting : CalcReopen {
        explicit Counting(CalcReopen& inner) : inner(inner) {}
        std::unique_ptr<Connection> openCalc() override
        {
            ++opens;
            return inner.openCalc();
        }
        std::unique_ptr<K_ERRCHK::ErrorTexts> openErrorTexts() override { return inner.openErrorTexts(); }
        CalcReopen& inner;
        int opens = 0;
    };
    // Both settings name the test's own database, so what is written on a reopened copy lands in
    // the table that rows() reads.
    CalcReopenBySettings bySettings(settingsFor(QStringLiteral("testdb")), settingsFor(QStringLiteral("testdb")));
    Counting reopen(bySettings);
    s.reopen = &reopen;
    // A connection that exists but is closed, unlike the null pointer that stands for a released
    // one; the steps need both.
    std::unique_ptr<Connection> closed = connect();
    closed->close();

    // opens is a running total. It stays at 4 over the last two steps, which shows that a refused
    // code fails without a reopening.
    struct Step {
        Connection* calc;
        bool texts;
        const char16_t* code;
        int opens;  // reopenings so far
        bool throws;
    };
    const Step steps[] = {
        {nullptr, true, u"Z99999", 1, false},     // released copy
        {db.get(), false, u"90040", 2, false},    // released texts
        {closed.get(), true, u"Y99999", 3, false},
        {closed.get(), true, u"Z99999", 4, false},
        {closed.get(), true, u"M99999", 4, true}, // closed: only Z and Y are written again
        {closed.get(), true, u"90040", 4, true},
    };
    // Rises on refused steps too, so the SEQNO of a row names the step that wrote it: the four
    // writing steps leave 1 to 4.
    double pos = 1;
    for (const Step& st : steps) {
        SCOPED_TRACE(QString::fromUtf16(st.code).toStdString());
        // Both pointers are set again for every step, because a write on a reopened copy leaves
        // them null.
        s.cnCalc = st.calc;
        s.cnError = st.texts ? &texts : nullptr;
        if (st.throws) {
            EXPECT_THROW(ErrorOut(s, pos, pos, QString::fromUtf16(st.code), QStringLiteral("D9")), platform::Error);
        } else {
            ErrorOut(s, pos, pos, QString::fromUtf16(st.code), QStringLiteral("D9"));
            EXPECT_EQ(s.cnCalc, nullptr); // nothing stays open after the second try
            EXPECT_EQ(s.cnError, nullptr);
        }
        EXPECT_EQ(reopen.opens, st.opens);
        ++pos;
    }
    // Without a way to reopen, a released copy writes nothing.
    s.reopen = nullptr;
    // With no copy and nothing to reopen it, the call returns quietly instead of throwing; the
    // count of four rows below confirms that it wrote nothing.
    s.cnCalc = nullptr;
    ErrorOut(s, 9, 9, QStringLiteral("Z99999"), QStringLiteral(" "));

    const auto r = rows();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].seq, 1);
    EXPECT_EQ(r[0].code, QStringLiteral("Z99999"));
    EXPECT_EQ(r[0].level, QStringLiteral("E")); // the texts were read again as well
    EXPECT_EQ(r[1].code, QStringLiteral("D90040"));
    // This step had no texts at hand, so the W has to come from texts read again.
    EXPECT_EQ(r[1].level, QStringLiteral("W"));
    EXPECT_EQ(r[2].code, QStringLiteral("Y99999"));
    EXPECT_EQ(r[3].seq, 4);
}

TEST_P(TakeoffWriter, FittingSymbolLookups)
{
    std::vector<schema::TableDef> fit = schema::fittingsTables();
    db->createTable(*testsupport::find(fit, QStringLiteral("O_建具拾１")));
    db->createTable(*testsupport::find(fit, QStringLiteral("O_建具拾1TYPE")));
    TateguDic dic;
    // An entry left from an earlier load. Loading clears the dictionary first, so with both tables
    // empty nothing remains.
    dic.Keijo.insert(QStringLiteral("OLD"), QStringLiteral("1"));
    TateguDic_Load(*db, dic);
    EXPECT_TRUE(dic.Keijo.isEmpty());
    const QString ins = QStringLiteral("INSERT INTO %1 (キー１, 建具記号, 建具形状, 本体増減巾, 本体増減高さ) VALUES (?, ?, ?, ?, ?)");
    // Padding is cut from keys and values: "AW1 " becomes AW1 and "  300" becomes 300.
    db->execute(ins.arg(QStringLiteral("O_建具拾１")), {Value(1), Value(u"AW1 "), Value(u"2"), Value(u"  300"), Value(u"  200")});
    // The TYPE table feeds the same dictionary. aw1 does not replace AW1, hence two entries.
    db->execute(ins.arg(QStringLiteral("O_建具拾1TYPE")), {Value(2), Value(u"aw1"), Value(u"9"), Value(u"100"), Value(u"50")});
    TateguDic_Load(*db, dic);
    EXPECT_EQ(dic.Keijo.size(), 2);
    EXPECT_EQ(dic.Keijo.value(QStringLiteral("AW1")), QStringLiteral("2"));
    EXPECT_EQ(dic.ZogenW.value(QStringLiteral("AW1")), QStringLiteral("300"));
    EXPECT_EQ(dic.ZogenH.value(QStringLiteral("aw1")), QStringLiteral("50"));
}

// Symbols that differ only in case stay two entries even where every other
// column agrees (the server's default comparison would fold them into one).
TEST_P(TakeoffWriter, FittingSymbolsKeepTheirCase)
{
    std::vector<schema::TableDef> fit = schema::fittingsTables();
    db->createTable(*testsupport::find(fit, QStringLiteral("O_建具拾１")));
    db->createTable(*testsupport::find(fit, QStringLiteral("O_建具拾1TYPE")));
    // Shape and both size changes are fixed texts, so the symbol alone can keep the rows apart.
    // The third one, in full-width letters, is a key of its own as well.
    const QString ins = QStringLiteral("INSERT INTO %1 (キー１, 建具記号, 建具形状, 本体増減巾, 本体増減高さ) VALUES (?, ?, '2', '300', '200')");
    db->execute(ins.arg(QStringLiteral("O_建具拾１")), {Value(1), Value(u"AW1")});
    db->execute(ins.arg(QStringLiteral("O_建具拾1TYPE")), {Value(2), Value(u"aw1")});
    db->execute(ins.arg(QStringLiteral("O_建具拾1TYPE")), {Value(3), Value(u"ＡＷ１")});
    TateguDic dic;
    TateguDic_Load(*db, dic);
    // Compared as sets, so the order in which the dictionary yields its keys does not matter.
    EXPECT_EQ(QSet<QString>(dic.Keijo.keyBegin(), dic.Keijo.keyEnd()),
              (QSet<QString>{QStringLiteral("AW1"), QStringLiteral("aw1"), QStringLiteral("ＡＷ１")}));
}

TEST(TakeoffCheckState, PairRegistryAndPredicates)
{
    CheckState s;
    // The flag belongs to the pair: b and a take 1 with false and 2 with true, and asking again
    // with false gives back 1 rather than 3.
    EXPECT_EQ(PairSeq_Get(s, PairMode::Number, false, QStringLiteral("b"), QStringLiteral("a")), 1);
    EXPECT_EQ(PairSeq_Get(s, PairMode::Number, true, QStringLiteral("b"), QStringLiteral("a")), 2);
    EXPECT_EQ(PairSeq_Get(s, PairMode::Number, false, QStringLiteral("b"), QStringLiteral("a")), 1);
    // Reset returns 0 whatever the names and forgets the pairs: b and a with true held 2 before
    // and take 1 afterwards.
    EXPECT_EQ(PairSeq_Get(s, PairMode::Reset, false, QStringLiteral("x"), QStringLiteral("y")), 0);
    EXPECT_EQ(PairSeq_Get(s, PairMode::Reset, false, {}, {}), 0);
    EXPECT_EQ(PairSeq_Get(s, PairMode::Number, true, QStringLiteral("b"), QStringLiteral("a")), 1);
    TblName_Set(s, true);
    EXPECT_EQ(s.TblD9, QStringLiteral("O_仕上拾D9TYPE"));
    EXPECT_EQ(s.KbnD1, QStringLiteral("DA"));
    EXPECT_TRUE(IsDigitCode('7'));
    EXPECT_FALSE(IsDigitCode('a'));
    // The first character decides: z1 passes, 1z does not.
    EXPECT_TRUE(IsAlphaChar(u"z1"));
    EXPECT_FALSE(IsAlphaChar(u"1z"));
    // The flag lets the small x through, which fails without it; Y fails even with the flag.
    EXPECT_TRUE(IsSymbolChar(u"X", false));
    EXPECT_FALSE(IsSymbolChar(u"x", false));
    EXPECT_TRUE(IsSymbolChar(u"x", true));
    EXPECT_FALSE(IsSymbolChar(u"Y", true));
}


TEST_P(TakeoffWriter, FittingSymbolRule)
{
    db->createTable(*testsupport::find(schema::fittingsWorkTables(), QStringLiteral("O_建具拾C1")));
    // T1 is stored padded to eight characters and still has to match. TY lies under タイプ区分 1, which
    // counts while TypeCoexist is set.
    db->execute(QStringLiteral("INSERT INTO O_建具拾C1 (タイプ区分, 連番, 枝番, 建具記号) VALUES (0, 1, 1, 'T1      ')"));
    db->execute(QStringLiteral("INSERT INTO O_建具拾C1 (タイプ区分, 連番, 枝番, 建具記号) VALUES (1, 2, 1, 'TY')"));
    struct Case {
        const char16_t* formula;
        const char16_t* symbol;
        bool minus;
        bool typeCoexist;
        QStringList codes;
    };
    // On a deduction item the symbol may stand in a plain sum such as T1+2, but beside * or inside
    // brackets it gives D91470. A symbol that is not found, like t1 in the wrong case or TY
    // without TypeCoexist, gives D90140.
    const Case cases[] = {
        {u"T1*2", u"T1", true, true, {QStringLiteral("D91470")}},
        {u"2*T1", u"T1", true, true, {QStringLiteral("D91470")}},
        {u"(T1+2)", u"T1", true, true, {QStringLiteral("D91470")}},
        {u"T1+2", u"T1", true, true, {}},
        {u"T1*2", u"T1", false, true, {}},           // not a deduction item
        {u"t1+2", u"t1", false, true, {QStringLiteral("D90140")}},
        {u"TY+2", u"TY", false, true, {}},
        {u"TY+2", u"TY", false, false, {QStringLiteral("D90140")}},
    };
    int seq = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.formula).toStdString());
        db->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
        // A new position for every case, from 301 on. The check examines a line once, so with a
        // repeated number the later formulas would be passed over.
        s.rsD9 = {Value(++seq), Value(1), Value(u"D9"), QString::fromUtf16(c.formula)};
        s.MinusFlg = c.minus ? 1 : 0;
        s.TypeCoexist = c.typeCoexist;
        ChkTateguKigo(s, QString::fromUtf16(c.symbol));
        QStringList codes;
        for (const Row& r : rows())
            codes << r.code;
        EXPECT_EQ(codes, c.codes);
    }
    // One line is examined once, for its first symbol.
    db->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
    // 400 lies beyond the numbers of the loop, so the first call does examine the line; the second
    // finds it done and adds no row.
    s.rsD9 = {Value(400), Value(1), Value(u"D9"), QStringLiteral("T1*2")};
    s.MinusFlg = 1;
    ChkTateguKigo(s, u"T1");
    ChkTateguKigo(s, u"T1");
    EXPECT_EQ(rows().size(), 1u);
}

TEV_DB_TEST_SUITE(TakeoffWriter);

} // namespace proof_takeoff_writer_test
