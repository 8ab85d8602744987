// Outline 2: the typed cells' rewrites, the close checks of the class grid
// with their messages, the row limit, and the save of classes, options and
// the input-edit flag in one transaction on both backends.
#include "outline/finish_classes.h"
#include "outline_fixture.h"

#include "app/schema/master_tables.h"

namespace finish_classes_test {

using platform::GridModel;
using platform::Value;
namespace a12 = outline::a12;
namespace mb = platform::mb;

namespace {

// Fills one class row. GridModel::setText takes the column before the row, and rows count from 1.
// The four areas occupy consecutive columns starting at kArea1; a shorter list would leave the
// remaining ones untouched.
void putRow(GridModel& g, int row, const QString& code, const QStringList& areas = {"10.00", "20.00", "30.00", "40.00"})
{
    g.setText(a12::kCode, row, code);
    for (int i = 0; i < areas.size(); ++i)
        g.setText(a12::kArea1 + i, row, areas[i]);
}

// The checks move the active cell and fill in areas, so every use starts from a new grid.
GridModel classGrid() { return GridModel(a12::kCols, a12::kRows); }

} // namespace

TEST(FinishClassCells, AreasAreCutToTheirColumnsFixedFormAndCodesFrom11)
{
    // Decimals are cut, not rounded: "1.239" becomes "1.23". Too many whole digits lose the
    // leading ones: "1234567" keeps five digits in column 3, six in column 5 and seven in column
    // 6. An empty cell stays empty instead of turning into zero.
    const struct {
        int col;
        const char* typed;
        const char* shown;
    } cases[] = {{3, "123.4", "123.40"}, {3, "1.239", "1.23"}, {3, "1234567", "34567.00"}, {4, "0.5", "0.50"},
                 {5, "1234567", "234567.00"}, {6, "1234567", "1234567.00"}, {6, "", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(outline::AreaCellText(c.col, QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown)) << c.col << c.typed;
    // 10 is the highest refused number and 11 the lowest accepted one. A sign, an inner blank or
    // an empty text is refused as well.
    for (auto [code, ok] : {std::pair{"10", false}, {"11", true}, {"999", true}, {"-5", false}, {"1 2", false}, {"", false}})
        EXPECT_EQ(outline::CodeAccepted(QString::fromUtf8(code)), ok) << code;
}

TEST(FinishClassChecks, RefusalsNameTheirRowAndMakeTheCellActive)
{
    // The faulty row follows a good one in most cases, so the reported row number is really
    // tested. In "no code" row 2 stays empty and is passed over, and the areas in row 3 make its
    // missing code an error. For a duplicate the message names both rows, but the active cell is
    // the first of them.
    const struct {
        const char* name;
        std::function<void(GridModel&)> fill;
        const char* message; // "" for a silent refusal
        int col, row;
    } cases[] = {
        {"no code", [](GridModel& g) { putRow(g, 1, "12"); putRow(g, 3, ""); }, "3行目 仕上区分ｺｰﾄﾞを入力してください。", 1, 3},
        {"duplicate", [](GridModel& g) { putRow(g, 1, "12"); putRow(g, 2, "12"); },
         "1行目と2行目でｺｰﾄﾞが重複しています。入力し直してください。", 1, 1},
        {"ten", [](GridModel& g) { putRow(g, 1, "12"); putRow(g, 2, "10"); }, "", 1, 2},
        {"below one", [](GridModel& g) { putRow(g, 1, "12"); putRow(g, 2, "13", {"1", "1", "0.5", "1"}); },
         "2行目 延床面積は１以上を入力してください", 5, 2},
        {"too wide", [](GridModel& g) { putRow(g, 1, "12", {"100000", "1", "1", "1"}); },
         "1行目 建築面積は９９９９９．９９以下を入力してください", 3, 1},
    };
    for (const auto& c : cases) {
        // A new message recorder per case keeps the count below to that case alone.
        // Messages::install is global, which is why the recorder is taken out again after the
        // loop.
        auto messages = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages);
        GridModel g = classGrid();
        c.fill(g);
        EXPECT_TRUE(outline::ClassCloseChecks(g, {}).has_value()) << c.name;
        if (*c.message) {
            ASSERT_EQ(messages->calls().size(), 1u) << c.name;
            EXPECT_EQ(messages->calls()[0].text, QString::fromUtf8(c.message)) << c.name;
        } else {
            EXPECT_TRUE(messages->calls().empty()) << c.name;
        }
        // Besides the message, the active cell tells the user where to correct. It is the only
        // hint in the silent case of code 10.
        EXPECT_EQ(g.activeRow(), c.row) << c.name;
        EXPECT_EQ(g.activeCol(), c.col) << c.name;
    }
    platform::Messages::install(nullptr);
}

TEST(FinishClassChecks, EmptyAreasAreFilledAfterOneQuestionAndDefaultsAreRequired)
{
    auto messages = std::make_shared<platform::ScriptedMessages>();
    platform::Messages::install(messages);
    GridModel g = classGrid();
    // Three areas are empty across two rows: column 4 in row 1, columns 3 and 6 in row 2. One
    // question covers them all.
    putRow(g, 1, "12", {"5", "", "5", "5"});
    putRow(g, 2, "13", {"", "5", "5", ""});
    g.setText(a12::kDwellings, 4, QStringLiteral("3")); // dwellings only, no code: dropped on save
    // The answer must be queued before ClassCloseChecks runs, as the question is asked inside that
    // call.
    messages->answer(mb::Yes);
    outline::SummaryOptions o;
    // The first and third areas are summed by class, but only the first has a default, 12, so the
    // check refuses area 2, counted from 0.
    o.byClass = {true, false, true};
    o.defaults = {12, 0, 0};
    const auto refused = outline::ClassCloseChecks(g, o);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->area, 2);
    // The question comes first and the refusal second. The areas are thus already filled with
    // "1.00" even though the close is refused.
    ASSERT_EQ(messages->calls().size(), 2u);
    EXPECT_EQ(messages->calls()[0].icon, mb::Question);
    EXPECT_EQ(messages->calls()[1].text, QStringLiteral("雑を仕上区分別に集計する時は未入力時の基準値を設定して下さい。"));
    EXPECT_EQ(g.text(4, 1), QStringLiteral("1.00"));
    EXPECT_EQ(g.text(3, 2), QStringLiteral("1.00"));
    EXPECT_EQ(g.text(6, 2), QStringLiteral("1.00"));
    // Once the third area is no longer summed by class, its missing default does not matter. No
    // area is empty any more, so there is nothing left to ask.
    o.byClass[2] = false;
    EXPECT_FALSE(outline::ClassCloseChecks(g, o).has_value());
    EXPECT_EQ(outline::WrittenClassRows(g).size(), 2u);

    // An entry is the code right-aligned to three characters, a full-width colon and then the
    // name, which is empty here because neither row has one.
    EXPECT_EQ(outline::DefaultEntries(g).entries, (QStringList{QStringLiteral(" 12："), QStringLiteral(" 13：")}));
    platform::Messages::install(nullptr);
}

TEST(FinishClassChecks, InsertsStopAt989ClassesWithTheirMessage)
{
    auto messages = std::make_shared<platform::ScriptedMessages>();
    platform::Messages::install(messages);
    GridModel g = classGrid();
    // Rows 1 to 988 get the distinct codes 12 to 999. One more class makes 989 and is allowed, two
    // more would make 990 and are refused. Only the refusal shows a message.
    for (int r = 1; r <= 988; ++r)
        g.setText(a12::kCode, r, QString::number(r + 11));
    EXPECT_TRUE(outline::InsertWithinLimit(g, 1));
    EXPECT_FALSE(outline::InsertWithinLimit(g, 2));
    ASSERT_EQ(messages->calls().size(), 1u);
    EXPECT_EQ(messages->calls()[0].text, QStringLiteral("仕上区分は９８９種類以内で入力してください"));
    platform::Messages::install(nullptr);
}

class FinishClassDb : public outlinetest::OutlineDb {};

TEST_P(FinishClassDb, SaveWritesRowsOptionsAndFlagAndTheGridLoadsThemBack)
{
    // Of the project name tables only this one is created, since the names loaded below come from
    // it.
    for (const auto& t : schema::projectNameTables())
        if (t.name == QStringLiteral("区分名称"))
            project_->createTable(t);
    // The third classification '012' is what class code 12 finds, giving it the name 一般. Code 13
    // has no entry, so its name stays empty.
    project_->execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('B', '00', '000', '012', '一般')"));
    modMstBuf::MstBuf names;
    names.load(a12::kProjectNames, *project_);

    GridModel g = classGrid();
    // Code 13 is entered above code 12 on purpose: only then does the loaded grid, where 12 comes
    // first, show that rows are read in code order.
    putRow(g, 1, "13", {"99999.99", "1.5", "2", "3"});
    g.setText(a12::kDwellings, 1, QStringLiteral("12"));
    g.setText(a12::kSeq, 1, QStringLiteral("4"));
    putRow(g, 2, "12");
    // Names are not typed but looked up from the code, so this has to run before the rows are
    // collected for the save.
    outline::ReMeiDisp(g, 0, names);
    EXPECT_EQ(g.text(a12::kName, 2), QStringLiteral("一般"));
    outline::SummaryOptions o;
    o.byClass = {true, false, false};
    o.defaults = {12, 13, 0}; // an area of one total keeps no default
    outline::SaveFinishClasses(*project_, outline::WrittenClassRows(g), o, true);

    // Areas are stored in hundredths as right-aligned text: 99999.99 becomes "9999999" and 1.5
    // becomes "    150". The widths 7, 7, 8 and 9 leave room for 5, 5, 6 and 7 whole digits, and
    // dwellings take 5. A row without a sequence number stores null.
    EXPECT_EQ(rows(QStringLiteral("SELECT 区分, 仕上区分コード, 仕上区分名称, 資料建築面積, 資料外壁面積, 資料延床面積, "
                                  "資料延容積, 資料戸数, SEQNO FROM O_概要２ ORDER BY 仕上区分コード")),
              (QStringList{"A5|12|一般|   1000|   2000|    3000|     4000|     |<null>",
                           "A5|13||9999999|    150|     200|      300|   12|4"}));
    // The default 13 given for the second area arrives as 0, because that area is not summed by
    // class.
    EXPECT_EQ(rows(QStringLiteral("SELECT キー, V4_Opt_内部仕上区分集計, V4_Opt_外部仕上区分集計, V4_Opt_雑仕上区分集計, "
                                  "V4_Opt_仕上区分既定値_内部, V4_Opt_仕上区分既定値_外部, V4_Opt_仕上区分既定値_雑 FROM オプションＶ４")),
              QStringList{"1|1|0|0|12|0|0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 概要２ FROM 入力編集ﾁｪｯｸ")), QStringList{"1"});

    GridModel back = classGrid();
    outline::LoadClassGrid(*project_, back, names);
    EXPECT_EQ(back.text(a12::kCode, 1), QStringLiteral("12"));
    EXPECT_EQ(back.text(a12::kName, 1), QStringLiteral("一般"));
    // Loading divides the hundredths again, so "9999999" shows as 99999.99. The sequence number 4
    // moves to row 2 together with its class.
    EXPECT_EQ(back.text(a12::kArea1, 2), QStringLiteral("99999.99"));
    EXPECT_EQ(back.text(a12::kSeq, 2), QStringLiteral("4"));
    // Loading two classes must not shrink the grid, or there would be no empty rows left to type
    // into.
    EXPECT_EQ(back.maxRows(), a12::kRows);
    const outline::SummaryOptions read = outline::LoadSummaryOptions(*project_);
    EXPECT_TRUE(read.rowFound);
    EXPECT_EQ(read.byClass, (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(read.defaults, (std::array<int, 3>{12, 0, 0}));
}

class FinishClassFailingSave : public outlinetest::OutlineDb {
protected:
    void SetUp() override
    {
        // Without SEQNO the class rows cannot be written, so SaveFinishClasses fails inside its
        // transaction.
        dropColumnOf(QStringLiteral("O_概要２"), QStringLiteral("SEQNO"));
        OutlineDb::SetUp();
    }
};

TEST_P(FinishClassFailingSave, AFailureAfterTheDeleteLeavesClassesOptionsAndFlagAsTheyWere)
{
    // The seeded class 20 and option '0' differ from the 12 and 1 being saved, so a partly kept
    // save would show in the queries below.
    project_->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード) VALUES ('A5', 20)"));
    project_->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_内部仕上区分集計) VALUES (1, '0')"));
    GridModel g = classGrid();
    putRow(g, 1, "12");
    outline::SummaryOptions o;
    o.byClass = {true, false, false};
    o.defaults = {12, 0, 0};
    EXPECT_THROW(outline::SaveFinishClasses(*project_, outline::WrittenClassRows(g), o, true), platform::Error);
    // The failed save has to close its own transaction; one left open would swallow later
    // statements on this connection.
    EXPECT_FALSE(project_->inTransaction());
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上区分コード FROM O_概要２")), QStringList{"20"});
    EXPECT_EQ(rows(QStringLiteral("SELECT V4_Opt_内部仕上区分集計 FROM オプションＶ４")), QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 概要２ FROM 入力編集ﾁｪｯｸ")), QStringList{"0"});
}

TEV_DB_TEST_SUITE(FinishClassDb);
TEV_DB_TEST_SUITE(FinishClassFailingSave);

} // namespace finish_classes_test
