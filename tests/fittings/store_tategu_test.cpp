// The fittings store through the editor's grid models, on both backends:
// round trips of a fitting with its surroundings and specification lines,
// the detail-item rows that follow their lines, the batch layout, the row
// lock of another login, a save that fails part-way, the refusals, the
// lists and option reads, the automatic surroundings and the rule sets.
#include "app/schema/databases.h"
#include "fittings/rules/kanren.h"
#include "fittings/store/auto_surroundings.h"
#include "fittings/store/fitting_copy.h"
#include "fittings/store/tategu_io.h"
#include "support/dbtest.h"
#include "support/fittings_rows.h"
#include "support/run_rows.h"
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace store_tategu_test {

using namespace fittings::store;
using fittings::rules::KanrenStore;
namespace RuleCol = fittings::rules::RuleCol;
using fittings::rules::RuleKey;
using fittings::rules::RuleTab;
using platform::db::Connection;
using testsupport::lines;

namespace {

const QString kProject = QStringLiteral("Q80_建具ストア");

class StoreTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db_ = newDatabase(kProject);
        schema::createDatabase(*db_, schema::databaseLike(schema::kProjectTemplate, kProject));
        names_ = CodeNames::fixedLists();
        names_.siageKbn = {{QStringLiteral("11"), QStringLiteral("一般")}, {QStringLiteral("12"), QStringLiteral("共用部")}};
        defaults_.body = QStringLiteral("120");
        for (int c = 1; c <= 7; ++c)
            defaults_.byClass[c] = QStringLiteral("13") + QString::number(c);
        store_ = std::make_unique<TateguStore>(*db_, Kind::normal(), grids_, names_, QStringLiteral("tanaka"), defaults_);
    }

    // A body typed into the body grids.
    void typeBody(const QString& symbol, const QString& W, const QString& H, const QString& count,
                  const QString& cost = QStringLiteral("010"), const QString& naigai = QStringLiteral("内部"))
    {
        grids_.clearEdit();
        grids_.hontai1->setText(Hontai1Col::Symbol, 1, symbol);
        grids_.hontai1->setText(Hontai1Col::W, 1, W);
        grids_.hontai1->setText(Hontai1Col::H, 1, H);
        grids_.hontai1->setText(Hontai1Col::Naigai, 1, naigai);
        grids_.hontai1->setText(Hontai1Col::Count, 1, count);
        grids_.hontai2->setText(Hontai2Col::CostItem, 1, cost);
        grids_.hontai2->setText(Hontai2Col::Summary, 1, QStringLiteral("01"));
        grids_.hontai2->setText(Hontai2Col::Floor, 1, QStringLiteral("1"));
        grids_.hontaiZ->setText(1, 1, symbol + QStringLiteral("本体"));
        grids_.boxes.count = count;
    }
    // An item row typed into the surroundings grid.
    void typeItem(int row, const QString& cls, const QString& code, const QString& name, const QString& formula,
                  const QString& cost = QStringLiteral("010"))
    {
        platform::GridModel& m = *grids_.mawari;
        m.setText(MawariCol::Class, row, cls);
        m.setText(MawariCol::MaterialCode, row, code);
        m.setText(MawariCol::MaterialName1, row, name);
        m.setText(MawariCol::Unit, row, QStringLiteral("2"));
        m.setText(MawariCol::CostItem, row, cost);
        m.setText(MawariCol::Formula, row, formula);
    }
    void typeSpec(int row, const QString& code, const QString& name)
    {
        grids_.mawari->setText(MawariCol::SpecCode, row, code);
        grids_.mawari->setText(MawariCol::SpecName1, row, name);
    }
    // The texts of the surroundings grid's rows, columns 1 to 7 and 16, with the key of column 27.
    std::string mawariRows()
    {
        QStringList out;
        const platform::GridModel& m = *grids_.mawari;
        for (int r = 1; r <= m.lastDataRow(); ++r) {
            QStringList cells;
            for (int c : {1, 2, 3, 5, 6, 16, 27})
                cells << m.text(c, r);
            out << cells.join(u'|');
        }
        return lines(out);
    }
    QStringList rows(const QString& sql) { return testsupport::valueRows(*db_, sql, true); }
    // Every stored column of the fitting tables, for comparing two saves.
    QStringList stored()
    {
        QStringList all = testsupport::valueRows(*db_, QStringLiteral("SELECT * FROM O_建具拾１ ORDER BY キー１"));
        all += testsupport::valueRows(*db_, QStringLiteral("SELECT * FROM O_建具拾２ ORDER BY キー１, キー２"));
        all += testsupport::valueRows(*db_, QStringLiteral("SELECT * FROM O_建具拾３ ORDER BY キー１, キー２"));
        return all;
    }
    void addCode(int kind, long long key1, long long key2, const QString& cost, const QString& summary, const QString& code,
                 int finishClass = 0, const QString& naigai = QStringLiteral("0"))
    {
        db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, 細目, "
                                    "細目枝番, 更新) VALUES (?, ?, ?, '   ', ' ', 0, ?, ?, ?, ?, ?, 1, 0)"),
                     {kind, finishClass, naigai, key1, key2, cost, summary, code});
    }
    std::string codes() { return lines(rows(QStringLiteral("SELECT 拾い区分, キー１, キー２, 細目, 細目枝番 FROM 細目 ORDER BY 拾い区分, キー１, キー２"))); }

    std::unique_ptr<Connection> db_;
    EditGrids grids_;
    CodeNames names_;
    fittings::codec::CostItemDefaults defaults_;
    std::unique_ptr<TateguStore> store_;
    testsupport::ScriptedMessagesScope messages_;
};

TEST_P(StoreTest, RoundTripsThroughTheModels)
{
    // In an empty table the first fitting gets keys 1 and 1.
    typeBody(QStringLiteral("AW1"), QStringLiteral("1800"), QStringLiteral("1200"), QStringLiteral("2"));
    const QString a32 = QString(32, u'a'), a31 = QString(31, u'a');
    grids_.hontaiK->setText(1, 1, a32);                       // 32 bytes, no second line
    grids_.hontaiZ->setText(1, 1, a31);                       // 31 bytes and a second line
    grids_.hontaiZ->setText(2, 1, QStringLiteral("扉の名"));
    typeItem(1, QStringLiteral("塗装"), QStringLiteral("10003"), QStringLiteral("ＳＯＰ"), QStringLiteral("(W+H)*2"));
    typeSpec(2, QStringLiteral("12"), QStringLiteral("二行目"));
    typeSpec(4, QStringLiteral("13"), QStringLiteral("三行目")); // row 3 blank between the two
    typeItem(5, QStringLiteral("ｶﾞﾗｽ"), QStringLiteral("10004"), QStringLiteral("透明ガラス"), QStringLiteral("W*H"));
    ASSERT_TRUE(store_->Save_IkkatuRow(1));
    EXPECT_EQ(grids_.list->text(ListCol::Key1, 1), QStringLiteral("1"));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, キー２, 連番, 本体材料名称, 本体規格名称, 本体科目コード, 内外 FROM O_建具拾１"))),
              lines({QStringLiteral("1|1|1|") + a31 + QStringLiteral(" 扉の名|") + a32 + QStringLiteral("|010|0")}));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, キー２, 附属材料名称コード, 附属科目コード, RTRIM(建具記号) FROM O_建具拾２ ORDER BY キー２"))),
              lines({"1|1|010003|010|AW1", "1|2|010004|010|"}));
    // The blank spec row is dropped: lines 2 and 3; the body with only row 1 of its grid has no キー２ 0 row.
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, キー２, 規格コード２, 規格名称２, 規格コード３, 規格名称３, 規格名称４ FROM O_建具拾３"))),
              lines({"1|1|000012|二行目|000013|三行目|"}));

    // Loaded: an item row followed by its two spec rows; names split as stored.
    const QStringList before = stored();
    ASSERT_TRUE(store_->Read_Tategu(QStringLiteral("1")));
    EXPECT_EQ(mawariRows(), lines({"塗装|010003|ＳＯＰ|||(W+H)*2|1", "|||000012|二行目||", "|||000013|三行目||",
                                   "ｶﾞﾗｽ|010004|透明ガラス|||W*H|2"}));
    EXPECT_EQ(grids_.hontaiZ->text(1, 1), a31);
    EXPECT_EQ(grids_.hontaiZ->text(2, 1), QStringLiteral("扉の名"));
    EXPECT_EQ(grids_.hontaiK->text(1, 1), a32);
    EXPECT_EQ(grids_.hontai1->text(Hontai1Col::Naigai, 1), QStringLiteral("内部"));
    EXPECT_EQ(grids_.list->text(ListCol::Symbol, 1), QStringLiteral("AW1"));
    // Saved unchanged: the same rows.
    ASSERT_TRUE(store_->Save_IkkatuRow(1));
    EXPECT_EQ(stored(), before);

    // A second fitting takes the next keys; 共用 reads back from one blank.
    typeBody(QStringLiteral("SD1"), QStringLiteral("900"), QStringLiteral("2100"), QStringLiteral("1"), QStringLiteral("010"),
             QStringLiteral("共用"));
    grids_.hontaiK->setText(1, 3, QStringLiteral("本体の三行目")); // row 2 blank: stored as line 2
    ASSERT_TRUE(store_->Save_IkkatuRow(2));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, キー２, 規格名称２ FROM O_建具拾３ WHERE キー２ = 0"))), "2|0|本体の三行目");
    ASSERT_TRUE(store_->Read_Tategu(QStringLiteral("2")));
    EXPECT_EQ(grids_.hontai1->text(Hontai1Col::Naigai, 1), QStringLiteral("共用"));
    EXPECT_EQ(grids_.hontaiK->text(1, 2), QStringLiteral("本体の三行目"));
    EXPECT_EQ(grids_.list->text(ListCol::Key2, 2), QStringLiteral("2"));
    EXPECT_FALSE(store_->Read_Tategu(QStringLiteral("x")));
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(StoreTest, DetailCodesFollowTheirLines)
{
    typeBody(QStringLiteral("AW1"), QStringLiteral("1800"), QStringLiteral("1200"), QStringLiteral("2"));
    typeItem(1, QStringLiteral("塗装"), QStringLiteral("10003"), QStringLiteral("ＳＯＰ"), QStringLiteral("W*H"));
    typeItem(2, QStringLiteral("ｶﾞﾗｽ"), QStringLiteral("10004"), QStringLiteral("透明ガラス"), QStringLiteral("W*H"));
    typeItem(3, QStringLiteral("金物"), QStringLiteral("10006"), QStringLiteral("丁番"), QStringLiteral("1"));
    ASSERT_TRUE(store_->Save_IkkatuRow(1));
    addCode(2, 1, 0, QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("B"));
    addCode(3, 1, 1, QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("P"));
    addCode(3, 1, 2, QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("G"));
    addCode(3, 1, 3, QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("K"));

    // Two items swapped keep their codes; column 27 shows the new keys.
    ASSERT_TRUE(store_->Read_Tategu(QStringLiteral("1")));
    platform::GridModel& m = *grids_.mawari;
    const platform::TextSnapshot first = m.saveTexts(1, 1, 1, MawariCol::Count_);
    m.deleteRows(1);
    m.insertRows(2);
    m.restoreTexts(first, 2, 1, MawariCol::Count_, std::vector<std::uint8_t>(MawariCol::Count_ + 1, 0));
    ASSERT_TRUE(store_->Save_IkkatuRow(1));
    EXPECT_EQ(codes(), lines({"2|1|0|B|1", "3|1|1|G|1", "3|1|2|P|1", "3|1|3|K|1"}));
    EXPECT_EQ(m.text(MawariCol::OldKey2, 1), QStringLiteral("1"));
    EXPECT_EQ(m.text(MawariCol::OldKey2, 2), QStringLiteral("2"));

    // The last item deleted loses its rows.
    m.deleteRows(3);
    ASSERT_TRUE(store_->Save_IkkatuRow(1));
    EXPECT_EQ(codes(), lines({"2|1|0|B|1", "3|1|1|G|1", "3|1|2|P|1"}));

    // Kind 2 cleared for class 0 and 内外 1 touches only those rows.
    addCode(2, 1, 0, QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("X"), 0, QStringLiteral("1"));
    saimoku::SaimokuClear_Sel(*db_, m, 2, 1, QStringLiteral("0"), QStringLiteral("1"));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 拾い区分, 内外, 細目, 細目枝番 FROM 細目 ORDER BY 拾い区分, キー２, 内外"))),
              lines({"2|0|B|1", "2|1||0", "3|0|G|1", "3|0|P|1"}));

    // A body's cost item changed clears the body's and its items' codes.
    grids_.hontai2->setText(Hontai2Col::CostItem, 1, QStringLiteral("020"));
    ASSERT_TRUE(store_->Save_IkkatuRow(1));
    EXPECT_EQ(codes(), "");

    // Mode 4 on kind 3 with key2 0 deletes every row of the fitting's items.
    addCode(3, 1, 1, QStringLiteral("020"), QStringLiteral("01"), QStringLiteral("P"));
    addCode(3, 1, 2, QStringLiteral("020"), QStringLiteral("01"), QStringLiteral("P"));
    saimoku::SaimokuRec_Upd(*db_, fittings::store::saimoku::SaimokuMode::Delete, 3, 1, 0, 0, {}, {});
    EXPECT_EQ(codes(), "");
}

// Mode 1 clears the places its buffer leaves and meets (the partner kind's
// too; a key 0 every line of the fitting) and writes the buffer there,
// leaving the other lines and fittings as they were.
TEST_P(StoreTest, RewriteClearsThePlacesOfItsBufferAndWritesIt)
{
    using saimoku::MovedRow;
    auto moved = [](long long key1, long long from, long long to, const char* code) {
        MovedRow r;
        r.kind = 2;
        r.naigai = QStringLiteral("0");
        r.key1 = key1;
        r.previousKey2 = from;
        r.newKey2 = to;
        r.code = QString::fromUtf8(code);
        return r;
    };
    struct Case {
        const char* what;
        saimoku::MoveBuffer buffer;
        std::string expected;
    };
    const Case cases[] = {
        {"a line moved onto another", {moved(1, 1, 2, "N")}, "2|1|2|N|0\n2|1|3|C|1\n2|2|1|D|1\n3|1|3|F|1\n3|2|1|G|1"},
        {"two lines of a run of one previous key",
         {moved(1, 1, 3, "N"), moved(1, 1, 4, "M")},
         "2|1|2|B|1\n2|1|3|N|0\n2|1|4|M|0\n2|2|1|D|1\n3|2|1|G|1"},
        {"a previous key 0 after another clears the whole fitting",
         {moved(2, 1, 5, "N"), moved(1, 0, 4, "M")},
         "2|1|4|M|0\n2|2|5|N|0"},
        {"a first previous key 0 clears nothing", {moved(1, 0, 9, "N")},
         "2|1|1|A|1\n2|1|2|B|1\n2|1|3|C|1\n2|1|9|N|0\n2|2|1|D|1\n3|1|1|E|1\n3|1|3|F|1\n3|2|1|G|1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db_->execute(QStringLiteral("DELETE FROM 細目"));
        addCode(2, 1, 1, QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("A"));
        addCode(2, 1, 2, QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("B"));
        addCode(2, 1, 3, QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("C"));
        addCode(2, 2, 1, QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("D"));
        addCode(3, 1, 1, QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("E"));
        addCode(3, 1, 3, QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("F"));
        addCode(3, 2, 1, QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("G"));
        saimoku::SaimokuRec_Upd(*db_, saimoku::SaimokuMode::Rewrite, 2, 0, 0, 0, {}, {}, c.buffer);
        EXPECT_EQ(codes(), c.expected);
    }
}

// A save that fails after the body row was written keeps what was stored and what was typed.
// Widths and heights of items as the older fittings window stores them
// (right-aligned in six): the editor shows them and never sets them. A save
// of the fitting loaded writes every row back as it stood, also after the
// rows moved and again after that; a row new to the grid (a pasted copy)
// and a new fitting made from the rows store blanks.
TEST_P(StoreTest, ItemSizesTypedInTheOlderWindowSurviveTheEditorsSaves)
{
    fittings::codec::Body b;
    b.symbol = QStringLiteral("SD1");
    b.W = QStringLiteral("900");
    b.H = QStringLiteral("2000");
    b.count = b.multiplier = QStringLiteral("1");
    fittings::codec::Item paint;
    paint.materialClass = QStringLiteral("1");
    paint.materialName = QStringLiteral("ＯＰ");
    paint.unit = QStringLiteral("2");
    paint.formula = QStringLiteral("W*H");
    fittings::codec::Item glass = paint;
    glass.materialClass = QStringLiteral("2");
    glass.materialName = QStringLiteral("透明ガラス");
    glass.width = QStringLiteral("500");
    glass.height = QStringLiteral("400");
    glass.formula = QStringLiteral("0.5*0.4");
    testsupport::insertFitting(*db_, false, 1, 1, b, {paint, glass}, defaults_);
    const auto sizes = [&] {
        return lines(testsupport::valueRows(*db_, QStringLiteral("SELECT キー１, キー２, 附属巾, 附属高さ FROM O_建具拾２ ORDER BY キー１, キー２")));
    };
    ASSERT_EQ(sizes(), lines({"1|1|      |      ", "1|2|   500|   400"}));
    const QStringList before = stored();

    ASSERT_TRUE(store_->Read_Tategu(QStringLiteral("1")));
    platform::GridModel& m = *grids_.mawari;
    EXPECT_EQ(Cell(m, MawariCol::Width, 2) + u'x' + Cell(m, MawariCol::Height, 2), QStringLiteral("500x400"));
    ASSERT_TRUE(store_->Save_IkkatuRow(1));
    EXPECT_EQ(lines(stored()), lines(before));

    // A row typed above moves both; a copy of the glass row comes below it.
    m.insertRows(1, 1);
    typeItem(1, QStringLiteral("ｺｰｷﾝｸﾞ"), QStringLiteral("10005"), QStringLiteral("シーリング"), QStringLiteral("(W+H)*2"));
    for (int c = 1; c <= MawariCol::SeqNo; ++c)
        m.setText(c, 4, m.text(c, 3));
    ASSERT_TRUE(store_->Save_IkkatuRow(1));
    const std::string moved = lines({"1|1|      |      ", "1|2|      |      ", "1|3|   500|   400", "1|4|      |      "});
    EXPECT_EQ(sizes(), moved);
    ASSERT_TRUE(store_->Save_IkkatuRow(1));
    EXPECT_EQ(sizes(), moved);

    // The same rows saved as a new fitting.
    grids_.hontai1->setText(Hontai1Col::Symbol, 1, QStringLiteral("SD2"));
    ASSERT_TRUE(store_->Save_IkkatuRow(2));
    EXPECT_EQ(sizes(), moved + '\n' + lines({"2|1|      |      ", "2|2|      |      ", "2|3|      |      ", "2|4|      |      "}));
    EXPECT_TRUE(messages_->calls().empty());
}

class FailingStore : public TateguStore {
public:
    using TateguStore::TateguStore;
    Step failAt = Step::Items;

protected:
    void stepDone(Step s) override
    {
        if (s == failAt)
            throw platform::Error(3146, QStringLiteral("ODBC--呼び出しが失敗しました。"));
    }
};

TEST_P(StoreTest, FailedSaveKeepsTheStoredFittingAndTheModels)
{
    typeBody(QStringLiteral("AW1"), QStringLiteral("1800"), QStringLiteral("1200"), QStringLiteral("2"));
    typeItem(1, QStringLiteral("塗装"), QStringLiteral("10003"), QStringLiteral("ＳＯＰ"), QStringLiteral("W*H"));
    typeItem(2, QStringLiteral("ｶﾞﾗｽ"), QStringLiteral("10004"), QStringLiteral("透明ガラス"), QStringLiteral("W*H"));
    ASSERT_TRUE(store_->Save_IkkatuRow(1));
    addCode(3, 1, 2, QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("G"));
    const QStringList before = stored();
    ASSERT_TRUE(store_->Read_Tategu(QStringLiteral("1")));
    grids_.hontai1->setText(Hontai1Col::W, 1, QStringLiteral("2000"));
    grids_.mawari->deleteRows(1);
    FailingStore failing(*db_, Kind::normal(), grids_, names_, QStringLiteral("tanaka"), defaults_);
    for (auto step : {FailingStore::Step::Body, FailingStore::Step::Items}) {
        failing.failAt = step;
        messages_->clear();
        EXPECT_FALSE(failing.Save_IkkatuRow(1));
        ASSERT_EQ(messages_->calls().size(), 1u);
        EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("確認"));
        EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("ODBC--呼び出しが失敗しました。  ERRNO :3146"));
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(codes(), "3|1|2|G|1");
        EXPECT_EQ(grids_.hontai1->text(Hontai1Col::W, 1), QStringLiteral("2000"));
        EXPECT_EQ(grids_.mawari->text(MawariCol::OldKey2, 1), QStringLiteral("2")); // not renumbered
    }
    // A new fitting that fails gets no key in the list.
    typeBody(QStringLiteral("SD1"), QStringLiteral("900"), QStringLiteral("2100"), QStringLiteral("1"));
    failing.failAt = FailingStore::Step::Body;
    EXPECT_FALSE(failing.Save_IkkatuRow(2));
    EXPECT_EQ(grids_.list->text(ListCol::Key1, 2), QString());
    EXPECT_EQ(stored(), before);
}

TEST_P(StoreTest, RefusalsWriteNothing)
{
    struct Case {
        const char* what;
        std::function<void()> type;
        QString message;
    };
    const Case cases[] = {
        {"spec rows above the first item",
         [&] {
             typeSpec(1, QStringLiteral("12"), QStringLiteral("浮いた行"));
             typeItem(2, QStringLiteral("塗装"), QStringLiteral("10003"), QStringLiteral("ＳＯＰ"), QStringLiteral("W*H"));
         },
         QStringLiteral("廻りの 1 行目：規格の行の上に材料の行がありません。")},
        {"fifty extra lines",
         [&] {
             grids_.mawari->setMaxRows(60);
             typeItem(1, QStringLiteral("塗装"), QStringLiteral("10003"), QStringLiteral("ＳＯＰ"), QStringLiteral("W*H"));
             for (int r = 2; r <= 51; ++r)
                 typeSpec(r, QStringLiteral("1"), QStringLiteral("行") + QString::number(r));
         },
         QStringLiteral("廻りの 51 行目：規格は１つの材料に４９行まで入力できます。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        typeBody(QStringLiteral("AW1"), QStringLiteral("1800"), QStringLiteral("1200"), QStringLiteral("2"));
        c.type();
        messages_->clear();
        EXPECT_FALSE(store_->Save_IkkatuRow(1));
        ASSERT_EQ(messages_->calls().size(), 1u);
        EXPECT_EQ(messages_->calls()[0].text, c.message);
        EXPECT_TRUE(stored().isEmpty());
    }
    // Forty-nine lines are stored.
    grids_.mawari->clearBlock(platform::CellRange(1, 51, MawariCol::Count_, 51));
    EXPECT_TRUE(store_->Save_IkkatuRow(1));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT RTRIM(規格名称５０) FROM O_建具拾３"))), "行50");
}

TEST_P(StoreTest, AnotherLoginsFittingIsNeverWritten)
{
    for (const char* s : {"AW1", "SD1", "KV1"}) {
        typeBody(QString::fromUtf8(s), QStringLiteral("900"), QStringLiteral("900"), QStringLiteral("1"));
        const int row = grids_.list->lastDataRow() + 1;
        grids_.list->setText(ListCol::Symbol, row, QString::fromUtf8(s));
        ASSERT_TRUE(store_->Save_IkkatuRow(row));
    }
    // A second workstation, another login, holds the first two.
    auto other = connect(kProject);
    other->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = 'suzuki', 排他区分 = 1 WHERE キー１ <= 2"));
    FreeFitting f = store_->Find_FreeTategu();
    EXPECT_EQ(f.key, QStringLiteral("3"));
    EXPECT_EQ(f.position, 3);
    other->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = 'suzuki' WHERE キー１ = 3"));
    EXPECT_EQ(store_->Find_FreeTategu().key, QStringLiteral("0"));

    // No save writes a row the other holds.
    const QStringList before = stored();
    ASSERT_TRUE(store_->Read_Tategu(QStringLiteral("1")));
    grids_.hontai1->setText(Hontai1Col::W, 1, QStringLiteral("1000"));
    EXPECT_FALSE(store_->Save_IkkatuRow(1));
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("建具記号「AW1」は他のユーザーが編集中です。保存できません。"));
    EXPECT_EQ(stored(), before);

    // New fittings saved from two workstations get distinct keys.
    EditGrids otherGrids;
    TateguStore otherStore(*other, Kind::normal(), otherGrids, names_, QStringLiteral("suzuki"), defaults_);
    otherGrids.hontai1->setText(Hontai1Col::Symbol, 1, QStringLiteral("AW2"));
    ASSERT_TRUE(otherStore.Save_IkkatuRow(1));
    typeBody(QStringLiteral("AW3"), QStringLiteral("900"), QStringLiteral("900"), QStringLiteral("1"));
    ASSERT_TRUE(store_->Save_IkkatuRow(5));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, キー２, RTRIM(建具記号) FROM O_建具拾１ WHERE キー１ > 3 ORDER BY キー１"))),
              lines({"4|4|AW2", "5|5|AW3"}));
    EXPECT_EQ(otherGrids.list->text(ListCol::Key1, 1), QStringLiteral("4"));
}

// The batch layout's area: a formula of the row's sizes, evaluated by a
// simple product; "ERR" for a row whose formula the test marks so.
struct ProductArea : AreaFormulas {
    QString shownFormula(const platform::GridModel& list, int row) override
    {
        const QString w = Cell(list, ListCol::W, row), h = Cell(list, ListCol::H, row);
        return w == u"0" ? QStringLiteral("W*") : QStringLiteral("(%1X%2)").arg(w, h);
    }
    // The manual formula a number added to the product.
    QString areaOfOne(const QString& formula, const QString& manual) override
    {
        if (formula.endsWith(u'*'))
            return QStringLiteral("ERR");
        const QStringList p = QString(formula).remove(u'(').remove(u')').split(u'X');
        return QString::number(p[0].toDouble() / 1000 * p[1].toDouble() / 1000 + manual.toDouble());
    }
};

TEST_P(StoreTest, BatchSave)
{
    // Two fittings saved, the first with items whose multipliers follow its count 2.
    typeBody(QStringLiteral("AW1"), QStringLiteral("1800"), QStringLiteral("1200"), QStringLiteral("2"));
    typeItem(1, QStringLiteral("塗装"), QStringLiteral("10003"), QStringLiteral("ＳＯＰ"), QStringLiteral("W*H"));
    grids_.mawari->setText(MawariCol::Count, 1, QStringLiteral("2"));
    typeItem(2, QStringLiteral("金物"), QStringLiteral("10006"), QStringLiteral("丁番"), QStringLiteral("1"));
    grids_.mawari->setText(MawariCol::Count, 2, QStringLiteral("1"));
    grids_.boxes.manualFormula = QStringLiteral("2.16");
    ASSERT_TRUE(store_->Save_IkkatuRow(1));
    typeBody(QStringLiteral("SD1"), QStringLiteral("900"), QStringLiteral("2100"), QStringLiteral("1"));
    ASSERT_TRUE(store_->Save_IkkatuRow(2));
    store_->Read_IkkatuList();
    platform::GridModel& g = *grids_.list;
    // A new row between the two, AW1's count 2 -> 3 (its total keeps its
    // manual formula, which the layout does not show), SD1's count cleared
    // and its formula failing; a blank row after them writes nothing.
    g.insertRows(2);
    g.setText(ListCol::Symbol, 2, QStringLiteral("KV1"));
    g.setText(ListCol::W, 2, QStringLiteral("300"));
    g.setText(ListCol::H, 2, QStringLiteral("300"));
    g.setText(ListCol::Count, 2, QStringLiteral("1"));
    g.setText(ListCol::Naigai, 2, QStringLiteral("外部"));
    g.setText(ListCol::FinishClass, 2, QStringLiteral("共用部"));
    g.setText(ListCol::Count, 1, QStringLiteral("3"));
    g.setText(ListCol::Count, 3, QString());
    g.setText(ListCol::W, 3, QStringLiteral("0"));
    ProductArea area;
    ASSERT_TRUE(store_->Save_IkkatuAll(area)) << messages_->calls().back().text.toStdString();
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, キー２, 連番, RTRIM(建具記号), 本体個所, 倍数, 表示計算式, 合計数量, 計算式, 内外, 仕上区分ｺｰﾄﾞ "
                                        "FROM O_建具拾１ ORDER BY キー２"))),
              lines({"1|1|1|AW1|3|3|(1800X1200)|12.96|2.16|0|0", "3|2|2|KV1|1|1|(300X300)|0.09||1|12",
                     "2|3|2|SD1||1|W*|||0|0"}));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー２, 附属倍数 FROM O_建具拾２ WHERE キー１ = 1 ORDER BY キー２"))), lines({"1|3", "2|1"}));
    EXPECT_EQ(g.text(ListCol::Key1, 2), QStringLiteral("3"));
    EXPECT_EQ(g.text(ListCol::Key2, 2), QStringLiteral("2"));
    EXPECT_EQ(g.text(ListCol::LoadedSymbol, 2), QStringLiteral("KV1"));
    EXPECT_EQ(g.text(ListCol::Key2, 3), QStringLiteral("3"));

    // The count cleared: the multipliers that followed it become empty, a
    // multiplier stored with blanks around it too.
    db_->execute(QStringLiteral("UPDATE O_建具拾２ SET 附属倍数 = ' 3 ' WHERE キー１ = 1 AND キー２ = 1"));
    g.setText(ListCol::Count, 1, QString());
    ASSERT_TRUE(store_->Save_IkkatuAll(area));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー２, 附属倍数 FROM O_建具拾２ WHERE キー１ = 1 ORDER BY キー２"))), lines({"1|", "2|1"}));

    // A blank row that holds a key is refused, naming the row; nothing is written.
    const QStringList before = stored();
    g.clearBlock(platform::CellRange(1, 2, 20, 2));
    messages_->clear();
    EXPECT_FALSE(store_->Save_IkkatuAll(area));
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("2 行目：建具の内容が空白です。削除する場合は行削除してください。"));
    EXPECT_EQ(stored(), before);

    // The list order renumbered: 連番 and キー２ follow the rows, キー１ stays.
    store_->Read_IkkatuList();
    const platform::TextSnapshot top = g.saveTexts(1, 1, 1, ListCol::Count_);
    g.deleteRows(1);
    g.insertRows(3);
    g.restoreTexts(top, 3, 1, ListCol::Count_, std::vector<std::uint8_t>(ListCol::Count_ + 1, 0));
    ASSERT_TRUE(store_->Upd_RenbanKey2());
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, 連番, キー２ FROM O_建具拾１ ORDER BY キー２"))), lines({"3|1|1", "2|2|2", "1|3|3"}));
}

// Enough stored rows for the updates to be written together: a row another
// login holds, or one deleted meanwhile, refuses the save with nothing
// written; without them every row takes its new values.
TEST_P(StoreTest, BatchSaveOfManyRowsRefusesAHeldOrMissingOne)
{
    constexpr int kRows = 70;
    for (int r = 1; r <= kRows; ++r) {
        typeBody(QStringLiteral("W%1").arg(r), QStringLiteral("900"), QStringLiteral("900"), QStringLiteral("1"));
        grids_.list->setText(ListCol::Symbol, r, QStringLiteral("W%1").arg(r));
        ASSERT_TRUE(store_->Save_IkkatuRow(r));
    }
    auto other = connect(kProject);
    other->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = 'suzuki' WHERE キー１ = 66"));
    store_->Read_IkkatuList();
    platform::GridModel& g = *grids_.list;
    ASSERT_EQ(g.lastDataRow(), kRows);
    for (int r = 1; r <= kRows; ++r)
        g.setText(ListCol::W, r, QStringLiteral("1000"));
    ProductArea area;
    const auto widened = [&] {
        return db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建具拾１ WHERE LTRIM(RTRIM(本体巾)) = '1000'")).toInt();
    };
    const struct {
        const char* change;
        const char* message;
    } refusals[] = {{"UPDATE O_建具拾１ SET LOGIN = 'suzuki' WHERE キー１ = 66", "建具記号「W66」は他のユーザーが編集中です。保存できません。"},
                    {"UPDATE O_建具拾１ SET LOGIN = NULL WHERE キー１ = 66", nullptr},
                    {"DELETE FROM O_建具拾１ WHERE キー１ = 67", "データの取得に失敗致しました．"}};
    for (const auto& c : refusals) {
        other->execute(QString::fromUtf8(c.change));
        if (!c.message)
            continue;
        messages_->clear();
        const QStringList now = stored();
        EXPECT_FALSE(store_->Save_IkkatuAll(area)) << c.change;
        ASSERT_FALSE(messages_->calls().empty());
        EXPECT_EQ(messages_->calls().back().text, QString::fromUtf8(c.message));
        EXPECT_EQ(stored(), now);
        EXPECT_EQ(widened(), 0);
    }
    store_->Read_IkkatuList();
    ASSERT_EQ(g.lastDataRow(), kRows - 1);
    for (int r = 1; r < kRows; ++r)
        g.setText(ListCol::W, r, QStringLiteral("1000"));
    ASSERT_TRUE(store_->Save_IkkatuAll(area)) << messages_->calls().back().text.toStdString();
    EXPECT_EQ(widened(), kRows - 1);
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建具拾１ WHERE LOGIN = 'suzuki'")).toInt(), 0);
}

TEST_P(StoreTest, ListsSortAndOptions)
{
    struct F {
        const char *symbol, *cost, *naigai, *finishClass, *floor;
    };
    for (const F& f : {F{"A1", "110", "内部", "共用部", "1"}, F{"A2", "120", "外部", "一般", "P1"}, F{"a1", "110", "外部", "一般", "3"},
                       F{"Ａ1", "120", "内部", "一般", "B1"}}) {
        typeBody(QString::fromUtf8(f.symbol), QStringLiteral("900"), QStringLiteral("900"), QStringLiteral("1"), QString::fromUtf8(f.cost),
                 QString::fromUtf8(f.naigai));
        grids_.hontai2->setText(Hontai2Col::FinishClass, 1, QString::fromUtf8(f.finishClass));
        grids_.hontai2->setText(Hontai2Col::Floor, 1, QString::fromUtf8(f.floor));
        ASSERT_TRUE(store_->Ins_Tategu(1));
    }
    auto column = [&](int col) {
        QStringList r;
        for (int i = 1; i <= grids_.list->lastDataRow(); ++i)
            r << grids_.list->text(col, i);
        return r.join(u' ').toStdString();
    };
    store_->Sort_Ikkatu(ListOrder::FinishClassFirst); // class, 内外, cost item descending
    EXPECT_EQ(column(ListCol::Symbol), "Ａ1 A2 a1 A1");
    EXPECT_EQ(column(ListCol::Key2), "1 2 3 4");
    store_->Sort_Ikkatu(ListOrder::InsideOutsideFirst); // 内外 first
    EXPECT_EQ(column(ListCol::Symbol), "Ａ1 A1 A2 a1");
    EXPECT_GE(grids_.list->maxRows(), ListCol::kMinRows);

    // Symbols under the exact collation: case and width tell them apart.
    QStringList symbols{QStringLiteral("kept")};
    Get_TateguKigouArr(*db_, QStringLiteral("O_建具拾１"), symbols);
    symbols.sort();
    EXPECT_EQ(symbols.join(u' ').toStdString(), "A1 A2 a1 Ａ1");
    EXPECT_FALSE(IsNotInArr(symbols, QStringLiteral("a1")));
    EXPECT_TRUE(IsNotInArr(symbols, QStringLiteral("ａ1")));
    EXPECT_TRUE(IsNotInArr({}, QStringLiteral("A1")));
    QStringList none{QStringLiteral("kept")};
    Get_TateguKigouArr(*db_, QStringLiteral("O_建具拾２; DROP TABLE 細目"), none);
    EXPECT_EQ(none, QStringList{QStringLiteral("kept")});

    // Options from the snapshot.
    app::ProjectOptions o;
    EXPECT_FALSE(Read_TatKigoInputX(o));
    o.tatKigoInputX = true;
    EXPECT_TRUE(Read_TatKigoInputX(o));
    EXPECT_FALSE(ChkOpt_TypeSyukei(o));
    o.kaibetuSiji = QStringLiteral("2");
    o.kaiKamSumTategu = QStringLiteral("1");
    EXPECT_TRUE(ChkOpt_TypeSyukei(o));

    // The size text: off without TATKIGO_WH_SUNPO 1; its form by V4_Opt_11 to 13.
    EXPECT_FALSE(ReadWhSizeOptions(*db_).on);
    db_->execute(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = 'TATKIGO_WH_SUNPO'"));
    db_->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TATKIGO_WH_SUNPO', 1)"));
    db_->execute(QStringLiteral("DELETE FROM オプションＶ４"));
    db_->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_11, V4_Opt_12, V4_Opt_13) VALUES (1, 0, 1, 1)"));
    const WhSizeOptions wh = ReadWhSizeOptions(*db_);
    EXPECT_TRUE(wh.on);
    EXPECT_EQ(WHSizeText(wh, QStringLiteral("1800"), QStringLiteral("2000")), QStringLiteral("W1,800×H2,000"));
    struct Size {
        const char* sign;
        int packed, letters;
        const char *w, *h, *text;
    };
    for (const Size& z : {Size{"×", 0, 0, "900", "2000", " 900× 2,000"}, Size{"*", 0, 1, "900", "2000", " W900* H2,000"},
                          Size{"＊", 1, 0, "900", "2000", "900＊2,000"}, Size{"×", 2, 0, "900", "2000", ""},
                          Size{"×", 1, 1, "900", "", ""}, Size{"×", 1, 1, "0", "2000", ""}}) {
        const WhSizeOptions opt{true, QString::fromUtf8(z.sign), z.packed, z.letters};
        EXPECT_EQ(WHSizeText(opt, QString::fromUtf8(z.w), QString::fromUtf8(z.h)), QString::fromUtf8(z.text)) << z.text;
    }
    EXPECT_EQ(WHSizeText(WhSizeOptions{}, QStringLiteral("900"), QStringLiteral("900")), QString());

    // Floors: B and P floors take no part; 81 or an outline of 0 or 81 fail.
    struct R {
        const char *floors, *extraFloor;
        bool ok;
    };
    for (const R& r : {R{" 4", nullptr, true}, R{" 0", nullptr, false}, R{"81", nullptr, false}, R{"  ", nullptr, false},
                       R{"80", "80", true}, R{"80", "81", false}}) {
        SCOPED_TRACE(r.floors);
        db_->execute(QStringLiteral("DELETE FROM O_共通概要A12"));
        db_->execute(QStringLiteral("INSERT INTO O_共通概要A12 (階構成一般) VALUES (?)"), {QString::fromUtf8(r.floors)});
        db_->execute(QStringLiteral("UPDATE O_建具拾１ SET 階ｺｰﾄﾞ1 = ? WHERE キー１ = 1"),
                     {r.extraFloor ? QString::fromUtf8(r.extraFloor) : QStringLiteral(" 1")});
        EXPECT_EQ(ChkKaiRange(*db_, Kind::normal()), r.ok);
    }
}

// KamokuSyukeiArr_Create over a cost-item structure of layout 1, each row
// holding the code of its own level: 種目 1; 科目 1; 集計 3, 1, 3; 科目 2;
// 種目 2; 科目 1; 集計 2 and a summary code of 100.
TEST_P(StoreTest, SummaryListsFollowTheCostItemStructure)
{
    auto master = newDatabase(QStringLiteral("Q80_名称ﾏｽﾀ"));
    schema::createDatabase(*master, schema::databaseLike(schema::kNameMasterTemplate, QStringLiteral("Q80_名称ﾏｽﾀ")));
    for (Connection* c : {db_.get(), master.get()})
        c->execute(QStringLiteral("DELETE FROM 集計名称"));
    const auto name = [](Connection& c, const char* code, const char* text) {
        c.execute(QStringLiteral("INSERT INTO 集計名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('5', '00', '000', ?, ?)"),
                  {QString::fromUtf8(code), QString::fromUtf8(text)});
    };
    name(*db_, "001", "床(物件)");
    name(*master, "001", "床");
    name(*master, "002", "壁  ");
    name(*master, "010", "10の名"); // the form of another take-off: not code 01
    db_->execute(QStringLiteral("DELETE FROM O_概要３"));
    db_->execute(QStringLiteral("DELETE FROM オプションＶ４"));
    db_->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ) VALUES (1, 1)"));
    struct Level {
        const char *c1, *c2, *c3;
    };
    int n = 0;
    for (const Level& l : {Level{"  1", "", ""}, Level{"", "  1", ""}, Level{"", "", "  3"}, Level{"", "", "  1"},
                           Level{"", "", "  3"}, Level{"", "  2", ""}, Level{"  2", "", ""}, Level{"", "  1", ""},
                           Level{"", "", "  2"}, Level{"", "", "100"}})
        db_->execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3) VALUES ('A3', ?, ?, ?, ?)"),
                     {++n, QString::fromUtf8(l.c1), QString::fromUtf8(l.c2), QString::fromUtf8(l.c3)});
    const auto codes = [&](const char* cost) {
        QStringList r;
        for (const CodeName& e : names_.syukeiOf(QString::fromUtf8(cost)))
            r << e.code + u':' + e.name;
        return r.join(u' ').toStdString();
    };
    const std::string blanks(24, ' ');
    const std::string full = ": 01:床(物件) 02:壁 10:10の名";
    struct Case {
        int layout;
        const char* cost;
        std::string list;
    };
    for (const Case& c : {Case{1, "001", "01:床(物件) 03:" + blanks + " 02:壁  "}, Case{1, "  1", "01:床(物件) 03:" + blanks + " 02:壁  "},
                          Case{1, "002", ""}, Case{1, "000", full}, Case{1, "", full}, Case{1, "777", full},
                          Case{2, "001", "01:床(物件) 03:" + blanks + " 02:壁  "}, Case{0, "001", full}, Case{7, "002", full}}) {
        SCOPED_TRACE(std::to_string(c.layout) + " " + c.cost);
        db_->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_科目別集計ﾀｲﾌﾟ = ?"), {c.layout});
        ASSERT_TRUE(KamokuSyukeiArr_Create(names_, db_.get(), master.get()));
        EXPECT_EQ(codes(c.cost), c.list);
    }
    // The name of a listed code and the drop-down text.
    db_->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_科目別集計ﾀｲﾌﾟ = 1"));
    ASSERT_TRUE(KamokuSyukeiArr_Create(names_, db_.get(), master.get()));
    EXPECT_EQ(names_.syukeiName(QStringLiteral("001"), QStringLiteral("02")), QStringLiteral("壁  "));
    EXPECT_EQ(names_.syukeiName(QStringLiteral("001"), QStringLiteral("10")), QString());
    EXPECT_TRUE(names_.syukeiList(QStringLiteral("002")).isEmpty());
    // Without a project: the master's names everywhere; without the layout
    // row: false and the full list everywhere.
    ASSERT_TRUE(KamokuSyukeiArr_Create(names_, nullptr, master.get()));
    EXPECT_EQ(codes("001"), ": 01:床 02:壁 10:10の名");
    db_->execute(QStringLiteral("DELETE FROM オプションＶ４"));
    EXPECT_FALSE(KamokuSyukeiArr_Create(names_, db_.get(), master.get()));
    EXPECT_EQ(codes("002"), full);
}

// KamokuArr_Create: the project's cost items and the name master's merged
// into code order, each code once with the project's name; codes that are
// not three digits after trimming are left out.
TEST_P(StoreTest, CostItemListMergesTheProjectAndTheNameMaster)
{
    auto master = newDatabase(QStringLiteral("Q80_名称ﾏｽﾀ"));
    schema::createDatabase(*master, schema::databaseLike(schema::kNameMasterTemplate, QStringLiteral("Q80_名称ﾏｽﾀ")));
    for (Connection* c : {db_.get(), master.get()})
        c->execute(QStringLiteral("DELETE FROM 科目名称"));
    const auto name = [](Connection& c, const char* group, const char* code, const char* text) {
        c.execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', ?, ?, '000', ?)"),
                  {QString::fromUtf8(group), QString::fromUtf8(code), QString::fromUtf8(text)});
    };
    name(*db_, "01", "010", "建具(物件)");
    name(*db_, "02", "005", "先の種目");
    name(*master, "01", "010", "建具");
    name(*master, "01", "020", "ガラス");
    name(*master, "01", " 30", "二桁");
    name(*master, "01", "0a1", "英字");
    name(*master, "02", "020", "後の種目"); // the first row of a code wins
    const auto list = [](const CodeNames& n) {
        QStringList r;
        for (const CodeName& e : n.kamoku)
            r << e.code + u':' + e.name;
        return r.join(u' ').toStdString();
    };
    struct Case {
        const char* what;
        Connection *project, *master;
        std::string want;
    };
    for (const Case& c : {Case{"both", db_.get(), master.get(), "005:先の種目 010:建具(物件) 020:ガラス"},
                          Case{"project only", db_.get(), nullptr, "005:先の種目 010:建具(物件)"},
                          Case{"master only", nullptr, master.get(), "010:建具 020:ガラス"}}) {
        SCOPED_TRACE(c.what);
        CodeNames n = CodeNames::fixedLists();
        n.kamoku = {{QStringLiteral("999"), QStringLiteral("前の一覧")}};
        KamokuArr_Create(n, c.project, c.master);
        EXPECT_EQ(list(n), c.want);
    }
    // The editor's lists: the same merge, and the names looked up in it.
    const CodeNames n = ReadCodeNames(*db_, nullptr, master.get());
    EXPECT_EQ(list(n), "005:先の種目 010:建具(物件) 020:ガラス");
    EXPECT_EQ(n.kamokuName(QStringLiteral("020")), QStringLiteral("ガラス"));
    // A source without the table adds nothing.
    auto bare = newDatabase(QStringLiteral("Q80_空"));
    EXPECT_EQ(list(ReadCodeNames(*db_, nullptr, bare.get())), "005:先の種目 010:建具(物件)");
}

TEST_P(StoreTest, RuleSetsAndAutomaticSurroundings)
{
    KanrenStore rules(*db_, names_);
    RuleTab tab;
    // 共用, no summary code, shape 10, a door.
    const RuleKey key = fittings::rules::KeyOf(0, QStringLiteral("2"), QStringLiteral("010"), QString(), QStringLiteral("10"), true);
    EXPECT_EQ(key.naigai, QStringLiteral(" "));
    EXPECT_EQ(key.summary, QStringLiteral("  "));
    platform::GridModel& g = *tab.grid;
    auto put = [&](int row, std::initializer_list<std::pair<int, const char*>> cells) {
        for (const auto& [c, t] : cells)
            g.setText(c, row, QString::fromUtf8(t));
    };
    put(1, {{RuleCol::Class, "塗装"}, {RuleCol::MaterialCode, "12"}, {RuleCol::MaterialName1, "ＳＯＰ"}, {RuleCol::Unit, "#"},
            {RuleCol::CostItem, "1234"}, {RuleCol::Summary, "1"}, {RuleCol::Formula, "(W+H)*2"}, {RuleCol::Multiplier, "1.0"}});
    put(3, {{RuleCol::Class, "ｶﾞﾗｽ"}, {RuleCol::CostItem, "ab"}, {RuleCol::Unit, "a"}, {RuleCol::MaterialName1, "It's"},
            {RuleCol::Formula, "W*H"}});
    put(4, {{RuleCol::Class, "不明"}, {RuleCol::SpecName1, "続き"}});
    rules.Kanren_KeySet(tab, key);
    ASSERT_TRUE(rules.Kanren_Write(tab));
    EXPECT_EQ(g.lastDataRow(), 0);
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 枝番, 内外, 本体集計コード, 建具形状, 巾木欠除, 附属分類コード, 附属材料コード, 附属単位コード, "
                                        "附属科目コード, 附属集計コード, RTRIM(附属材料名称), 附属計算式 FROM 建具関連ﾏｽﾀｰ ORDER BY 枝番"))),
              lines({"1|||10|1|1|000012||123|01|ＳＯＰ|(W+H)*2", "2|||10|1|2||a|||It's|W*H", "3|||10|1|||||||"}));
    EXPECT_TRUE(rules.Kanren_Exists(key));
    rules.Kanren_Read(tab, key);
    EXPECT_EQ(g.text(RuleCol::Class, 3), QString()); // a class not in the list reads as a continuation row
    EXPECT_EQ(g.text(RuleCol::MaterialName1, 2), QStringLiteral("It's"));
    EXPECT_EQ(g.maxRows(), 53);

    // The six-key match: each case is one key value off the stored set, or the set itself.
    typeBody(QStringLiteral("SD1"), QStringLiteral("900"), QStringLiteral("2100"), QStringLiteral("1"), QStringLiteral("010"),
             QStringLiteral("共用"));
    grids_.hontai2->setText(Hontai2Col::Summary, 1, QString());
    grids_.hontai1->setText(Hontai1Col::Shape, 1, QStringLiteral("10"));
    grids_.hontai2->setText(Hontai2Col::Skirting, 1, QStringLiteral("1"));
    struct Case {
        const char* what;
        int col;
        bool body1;
        const char* value;
        AutoResult want;
    };
    for (const Case& c : {Case{"match", 0, false, "", AutoResult::Added}, Case{"内部", Hontai1Col::Naigai, true, "内部", AutoResult::NoMatch},
                          Case{"summary 01", Hontai2Col::Summary, false, "01", AutoResult::NoMatch},
                          Case{"shape 1", Hontai1Col::Shape, true, "1", AutoResult::NoMatch},
                          Case{"window", Hontai2Col::Skirting, false, "", AutoResult::NoMatch},
                          Case{"cost item", Hontai2Col::CostItem, false, "020", AutoResult::NoMatch},
                          Case{"no symbol", Hontai1Col::Symbol, true, "", AutoResult::Added}}) {
        SCOPED_TRACE(c.what);
        EditGrids probe;
        for (int col = 1; col <= 8; ++col) {
            probe.hontai1->setText(col, 1, grids_.hontai1->text(col, 1));
            probe.hontai2->setText(col, 1, grids_.hontai2->text(col, 1));
        }
        if (c.col)
            (c.body1 ? *probe.hontai1 : *probe.hontai2).setText(c.col, 1, QString::fromUtf8(c.value));
        EXPECT_EQ(Add_KanrenMawari(*db_, probe, names_, 0), c.want);
        EXPECT_EQ(probe.mawari->lastDataRow(), c.want == AutoResult::Added ? 3 : 0);
    }

    // Glass: after the glass row's two spec rows, W and H from its 900*1800.
    RuleTab glass;
    glass.grid->setText(RuleCol::Class, 1, QStringLiteral("ｺｰｷﾝｸﾞ"));
    glass.grid->setText(RuleCol::Formula, 1, QStringLiteral("W*H*2"));
    glass.grid->setText(RuleCol::Class, 2, QStringLiteral("金物"));
    glass.grid->setText(RuleCol::Formula, 2, QStringLiteral("(W+H)/1000"));
    ASSERT_TRUE(rules.Kanren_WriteClose(glass, fittings::rules::KeyOf(1, QStringLiteral("2"), QStringLiteral("010"), QString(),
                                                                       QStringLiteral("10"), true)));
    typeItem(1, QStringLiteral("ｶﾞﾗｽ"), QStringLiteral("10004"), QStringLiteral("透明ガラス"), QStringLiteral("900*1800"));
    typeSpec(2, QStringLiteral("1"), QStringLiteral("二行目"));
    typeSpec(3, QStringLiteral("2"), QStringLiteral("三行目"));
    typeItem(4, QStringLiteral("塗装"), QStringLiteral("10003"), QStringLiteral("ＳＯＰ"), QStringLiteral("W*H"));
    grids_.mawari->setActiveCell(1, 1);
    struct Count : MawariRecalc {
        int calls = 0;
        void ReCalc_MawariAll() override { ++calls; }
    } recalc;
    ASSERT_EQ(Add_KanrenMawari(*db_, grids_, names_, 1, &recalc), AutoResult::Added);
    EXPECT_EQ(recalc.calls, 1);
    EXPECT_EQ(mawariRows(), lines({"ｶﾞﾗｽ|10004|透明ガラス|||900*1800|", "|||1|二行目||", "|||2|三行目||",
                                   "ｺｰｷﾝｸﾞ|||||900*1800*2|", "金物|||||(900+1800)/1000|", "塗装|10003|ＳＯＰ|||W*H|"}));
    // A glass row whose formula does not split keeps the master's W and H.
    grids_.mawari->setText(MawariCol::Formula, 1, QStringLiteral("2.5"));
    ASSERT_EQ(Add_KanrenMawari(*db_, grids_, names_, 1), AutoResult::Added);
    EXPECT_EQ(grids_.mawari->text(MawariCol::Formula, 4), QStringLiteral("W*H*2"));

    // An empty grid deletes the set.
    RuleTab empty;
    empty.stored = key;
    ASSERT_TRUE(rules.Kanren_Write(empty));
    EXPECT_FALSE(rules.Kanren_Exists(key));
}

// The type take-off's twin: the TYPE tables and the detail-item kinds 6 and 7.
TEST_P(StoreTest, TypeTwinWorksOnItsOwnTablesAndKinds)
{
    TateguStore type(*db_, Kind::typeTakeoff(), grids_, names_, QStringLiteral("tanaka"), defaults_);
    typeBody(QStringLiteral("TW1"), QStringLiteral("900"), QStringLiteral("900"), QStringLiteral("1"));
    typeItem(1, QStringLiteral("塗装"), QStringLiteral("10003"), QStringLiteral("ＳＯＰ"), QStringLiteral("W*H"));
    typeItem(2, QStringLiteral("金物"), QStringLiteral("10006"), QStringLiteral("丁番"), QStringLiteral("1"));
    typeSpec(3, QStringLiteral("7"), QStringLiteral("二行目"));
    ASSERT_TRUE(type.Save_IkkatuRow(1));
    addCode(7, 1, 1, QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("P"));
    addCode(7, 1, 2, QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("H"));
    addCode(3, 1, 1, QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("N")); // the floor-wise take-off's, untouched
    ASSERT_TRUE(type.Read_Tategu(QStringLiteral("1")));
    platform::GridModel& m = *grids_.mawari;
    const platform::TextSnapshot first = m.saveTexts(1, 1, 1, MawariCol::Count_);
    m.deleteRows(1);
    m.insertRows(3);
    m.restoreTexts(first, 3, 1, MawariCol::Count_, std::vector<std::uint8_t>(MawariCol::Count_ + 1, 0));
    ASSERT_TRUE(type.Save_IkkatuRow(1));
    EXPECT_EQ(codes(), lines({"3|1|1|N|1", "7|1|1|H|1", "7|1|2|P|1"}));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, キー２, 材料区分 FROM O_建具拾2TYPE ORDER BY キー２"))), lines({"1|1|5", "1|2|1"}));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, キー２, 規格名称２ FROM O_建具拾3TYPE"))), "1|1|二行目");
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT COUNT(*) FROM O_建具拾１"))), "0");
    QStringList symbols;
    Get_TateguKigouArr(*db_, Kind::typeTakeoff().body, symbols);
    EXPECT_EQ(symbols, QStringList{QStringLiteral("TW1")});
}

// Two workstations saving new fittings at the same moment get distinct keys:
// each takes its keys inside its own save under the body table's lock.
TEST_P(StoreTest, NewFittingsSavedAtOnceGetDistinctKeys)
{
    constexpr int kEach = 8;
    auto work = [&](const QString& login, std::atomic<int>& failed) {
        auto c = connect(kProject);
        EditGrids g;
        TateguStore s(*c, Kind::normal(), g, names_, login, defaults_);
        for (int i = 1; i <= kEach; ++i) {
            g.clearEdit();
            g.hontai1->setText(Hontai1Col::Symbol, 1, login + QString::number(i));
            g.mawari->setText(MawariCol::Class, 1, QStringLiteral("塗装"));
            g.mawari->setText(MawariCol::Formula, 1, QStringLiteral("W*H"));
            if (!s.Ins_Tategu(i))
                ++failed;
        }
    };
    std::atomic<int> failed{0};
    std::thread a([&] { work(QStringLiteral("a"), failed); });
    std::thread b([&] { work(QStringLiteral("b"), failed); });
    a.join();
    b.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT COUNT(DISTINCT キー１), COUNT(DISTINCT キー２), MAX(キー１) FROM O_建具拾１"))), "16|16|16");
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT COUNT(*) FROM O_建具拾２ i WHERE EXISTS (SELECT b.キー１ FROM O_建具拾１ b "
                                        "WHERE b.キー１ = i.キー１ AND RTRIM(b.建具記号) = RTRIM(i.建具記号))"))),
              "16");
}

// A body and an item of which only the keys are stored load as blanks; the
// body saves in its stored forms.
TEST_P(StoreTest, NullColumnsLoadAsBlanks)
{
    db_->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, キー２) VALUES (7, 1)"));
    db_->execute(QStringLiteral("INSERT INTO O_建具拾２ (キー１, キー２) VALUES (7, 1)"));
    db_->execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２) VALUES (7, 0)"));
    ASSERT_TRUE(store_->Read_Tategu(QStringLiteral("7")));
    EXPECT_EQ(grids_.hontai1->lastDataCol(), 0);
    EXPECT_EQ(grids_.boxes.count, QStringLiteral("1"));
    EXPECT_EQ(grids_.mawari->text(MawariCol::OldKey2, 1), QStringLiteral("1"));
    EXPECT_EQ(grids_.mawari->lastDataRow(), 1);
    EXPECT_EQ(grids_.list->text(ListCol::Key1, 1), QStringLiteral("7"));
    ASSERT_TRUE(store_->Save_IkkatuRow(1));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, 本体科目コード, 本体個所, 内外, 建具形状, 倍数 FROM O_建具拾１"))), "7|120||0||1");
    // An item without any text is a blank grid row: it is not stored again.
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT COUNT(*) FROM O_建具拾２"))), "0");
    EXPECT_TRUE(messages_->calls().empty());
}

// Whole fittings pasted into a list of any stored order: the list with the
// copies at their place, then the fittings the list did not show, numbered
// 1, 2, ... in キー２ and 連番; the copies' rows under their new keys. Stored
// places follow on, have gaps, are shared by two fittings or are many
// scattered moves.
TEST_P(StoreTest, PastedFittingsTakeTheirPlacesWhateverTheStoredOrder)
{
    struct Case {
        const char* what;
        std::vector<int> places;  // of fittings 1, 2, ... as stored
        std::vector<long long> listed;
        std::vector<long long> copied;
        int at;
    };
    std::vector<int> scattered;
    std::vector<long long> all;
    for (int k = 1; k <= 20; ++k) {
        scattered.push_back(2 * k);
        all.push_back(k);
    }
    const Case cases[] = {
        {"in order", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {2, 5}, 2},
        {"gaps", {1, 3, 5, 7}, {1, 2, 3, 4}, {1}, 4},
        {"a shared place", {1, 2, 2, 3}, {1, 2, 3, 4}, {4}, 1},
        {"a fitting not listed", {1, 2, 3, 4}, {1, 2, 3}, {3}, 0},
        {"scattered", scattered, all, {20, 1}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"O_建具拾１", "O_建具拾２", "細目"})
            db_->execute(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
        for (size_t i = 0; i < c.places.size(); ++i) {
            const int key = int(i) + 1;
            fittings::codec::Body b;
            b.symbol = QStringLiteral("D%1").arg(key);
            fittings::codec::InsertRow(*db_, QStringLiteral("O_建具拾１"), fittings::codec::BodyRow(b, key, c.places[i], {}));
            fittings::codec::Item it;
            it.materialClass = QStringLiteral("1");
            it.formula = QStringLiteral("W*H");
            fittings::codec::InsertRow(*db_, QStringLiteral("O_建具拾２"), fittings::codec::ItemRow(it, key, 1, b.symbol, {}, {}, {}));
        }
        const CopiedFittings copy = Copy_Tategu(*db_, Kind::normal(), c.copied);
        ASSERT_EQ(copy.count(), int(c.copied.size()));
        const std::vector<long long> added = Paste_Tategu(*db_, Kind::normal(), copy, c.listed, c.at);
        ASSERT_EQ(added.size(), c.copied.size());
        std::vector<long long> order(c.listed.begin(), c.listed.begin() + c.at);
        order.insert(order.end(), added.begin(), added.end());
        order.insert(order.end(), c.listed.begin() + c.at, c.listed.end());
        for (long long k = 1; k <= static_cast<long long>(c.places.size()); ++k)
            if (std::find(c.listed.begin(), c.listed.end(), k) == c.listed.end())
                order.push_back(k);
        QStringList expected, items;
        for (size_t n = 0; n < order.size(); ++n)
            expected << QStringLiteral("%1|%2|%2").arg(order[n]).arg(n + 1);
        EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 連番 FROM O_建具拾１ ORDER BY キー２")), expected);
        for (size_t n = 0; n < added.size(); ++n)
            items << QStringLiteral("%1|1|%1|D%2").arg(added[n]).arg(c.copied[n]);
        EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 連番, 建具記号 FROM O_建具拾２ WHERE キー１ > %1 ORDER BY キー１")
                           .arg(c.places.size())),
                  items);
    }
}

TEV_DB_TEST_SUITE(StoreTest);

} // namespace

} // namespace store_tategu_test
