// The finish list from the database into the grid and back: stored forms,
// the one save with its spec lines, renumbered detail items, removed
// finishes, the take-off rewrite, the table lock, a failure in the middle,
// and the block writes of a large list.
#include "finishlist/engine.h"
#include "finishlist/clipboard.h"
#include "finishlist/detail_items.h"
#include "finishlist/save.h"

#include "app/schema/databases.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"
#include "support/schema_check.h"

#include <algorithm>

namespace list_save_test {

using platform::Value;
using platform::db::Connection;
namespace col = finishlist::col;

namespace {

const QString kProject = QStringLiteral("Q80_仕上表");

class TestHost : public finishlist::HostControls {
public:
    QStringList texts, codes;
    QString chosen = QStringLiteral("001");
    void setPartList(const QStringList& t, const QStringList& c) override
    {
        texts = t;
        codes = c;
    }
    QString chosenPartCode() const override { return chosen; }
    void showDisplayMode(finishlist::DisplayMode) override {}
};

struct Stored {
    int eda;
    QString listPart, listFinish, matName, kamoku, factor;
    int border;
    bool operator==(const Stored&) const = default;
};

void PrintTo(const Stored& s, std::ostream* os)
{
    *os << QStringList{QString::number(s.eda), "[" + s.listPart + "]", "[" + s.listFinish + "]", "[" + s.matName + "]",
                       "[" + s.kamoku + "]", "[" + s.factor + "]", QString::number(s.border)}
               .join(u'|')
               .toStdString();
}

class ListSaveTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project's tables, made one by one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("list-save"), [this] {
                auto db = newDatabase(kProject);
                testsupport::createTables(*db, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                                          {u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"O_仕上拾Ｄ９", u"O_仕上拾D9TYPE", u"細目", u"O_概要２",
                                           u"入力編集ﾁｪｯｸ", u"オプションＶ５", u"P_仕上ﾘｽﾄB2"});
            }))
            return;
        db_ = connect(kProject);
        grid_ = std::make_unique<platform::GridModel>(col::kDesignCols, 100);
        engine_ = std::make_unique<finishlist::Engine>(finishlist::HostList, *grid_, host_);
        engine_->SaiColsAdd();
    }
    void line(const QString& part, const QString& finish, int eda, const QString& matName,
              const QString& matCls = QStringLiteral("012"), const QString& factor = QStringLiteral("  1500"))
    {
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 仕上名称, 振替科目, "
                                    "変換係数, 罫線指示, 単位) VALUES ('B1', ?, 0, ?, ?, ?, ?, ?, ?, '005', ?, '999', ?, ?, '1')"),
                     {Value(nextKey_++), Value(eda), Value(part), Value(finish), Value(eda == 1 ? part : QStringLiteral("   ")),
                      Value(eda == 1 ? finish : QString(10, u' ')), Value(matCls), Value(matName), Value(factor),
                      Value(eda == 1 ? 1 : 0)});
    }
    void detail(const QString& finish, int eda, const QString& code, int branch = 0)
    {
        db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, "
                                    "集計, 細目, 細目枝番, 更新) VALUES (1, 0, '0', '001', ?, ?, 0, 0, '999', '  ', ?, ?, 0)"),
                     {Value(finish), Value(eda), Value(code), Value(branch)});
    }
    std::vector<Stored> stored(const QString& finish)
    {
        std::vector<Stored> out;
        auto rs = db_->query(QStringLiteral("SELECT 枝番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 振替科目, 変換係数, 罫線指示 "
                                            "FROM O_仕上ﾘｽﾄB1 WHERE 仕上表仕上ｺｰﾄﾞ = ? ORDER BY 枝番"),
                             {Value(finish)});
        for (; !rs->eof(); rs->moveNext())
            out.push_back({int(rs->value(0).toInt()), rs->value(1).toDisplayText(), rs->value(2).toDisplayText(),
                           rs->value(3).toDisplayText().trimmed(), rs->value(4).toDisplayText(),
                           rs->value(5).toDisplayText(), int(rs->value(6).toInt())});
        return out;
    }
    std::map<int, QString> details(const QString& finish)
    {
        std::map<int, QString> out;
        auto rs = db_->query(QStringLiteral("SELECT 枝番, 細目 FROM 細目 WHERE 仕上ｺｰﾄﾞ = ?"), {Value(finish)});
        for (; !rs->eof(); rs->moveNext())
            out[int(rs->value(0).toInt())] = rs->value(1).toDisplayText().trimmed();
        return out;
    }
    long long count(const QString& sql) { return db_->scalar(sql).toInt(); }
    void load()
    {
        engine_->B1L_Load(*db_, nullptr, true);
    }
    finishlist::SaveResult save() { return finishlist::SaveList(*engine_, *db_); }

    testsupport::ScriptedMessagesScope msgs_;
    std::unique_ptr<Connection> db_;
    std::unique_ptr<platform::GridModel> grid_;
    TestHost host_;
    std::unique_ptr<finishlist::Engine> engine_;
    int nextKey_ = 1;
};

const QString F12 = QStringLiteral("0000000012");
const QString F13 = QStringLiteral("0000000013");

} // namespace

TEST_P(ListSaveTest, LoadShowsTheStoredForms)
{
    line("001", F12, 1, "床");
    line("001", F12, 2, "下地", "   ");
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２, 規格コード２, 規格名称３) "
                                "VALUES ('001', ?, 1, '二行目', '012003', '')"),
                 {Value(F12)});
    line("002", F13, 1, "other part");
    load();
    EXPECT_EQ(grid_->maxCols(), col::kCols);
    EXPECT_EQ(grid_->lastDataRow(), 3);
    EXPECT_EQ(grid_->text(col::Part, 1), "1");
    EXPECT_EQ(grid_->text(col::Finish, 1), "12");
    EXPECT_EQ(grid_->text(col::MatCode, 1), "12005");
    EXPECT_EQ(grid_->text(col::MatCode, 3), "5");
    EXPECT_EQ(grid_->text(col::Factor, 1), "1.500");
    EXPECT_EQ(grid_->text(col::Kamoku, 1), "999");
    EXPECT_EQ(grid_->foreColor(col::Kamoku, 1), QColor(Qt::red));
    // The spec continuation line follows its line.
    EXPECT_EQ(grid_->text(col::SpecName, 2), QStringLiteral("二行目"));
    EXPECT_EQ(grid_->text(col::SpecCode, 2), "12003");
    EXPECT_EQ(grid_->text(col::SpecFlag, 2), "1");
    EXPECT_EQ(grid_->text(col::Edaban, 3), "2");
    EXPECT_EQ(grid_->text(col::CarriedFinish, 3), F12);
    EXPECT_EQ(grid_->text(col::CarriedPart, 3), "001");
    EXPECT_EQ(grid_->text(col::Changed, 3), "0");
    EXPECT_EQ(engine_->codeReg.at("001").count(F12), 1u);

    engine_->B1L_BuiComboSet(*db_, nullptr);
    EXPECT_EQ(host_.codes, (QStringList{"ALL", "001", "002", "   "}));
    EXPECT_EQ(host_.texts[1], QStringLiteral("  1  　　　"));
}

// The load paints the name columns in the list colour and a 合成 line in its
// own; loaded again after the flag changed, each row shows its new colour.
// Lines that start a finish get their top border.
TEST_P(ListSaveTest, LoadPaintsCombinedLinesAndBordersAsStored)
{
    finishlist::ListColours colours;
    colours.name = QColor(10, 20, 30);
    colours.gousei = QColor(40, 50, 60);
    engine_->setColours(colours);
    line("001", F12, 1, "床");
    line("001", F12, 2, "下地");
    line("001", F13, 1, "壁");
    const auto setGousei = [&](int key, int flag) {
        db_->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 合成ﾌﾗｸﾞ = ? WHERE キー１ = ?"), {Value(flag), Value(key)});
    };
    struct Case {
        const char* name;
        std::vector<int> combined; // keys (= rows) marked 合成
    };
    for (const Case& c : std::vector<Case>{{"first line combined", {1}}, {"another line instead", {2, 3}}, {"none", {}}}) {
        SCOPED_TRACE(c.name);
        for (int key = 1; key <= 3; ++key)
            setGousei(key, std::count(c.combined.begin(), c.combined.end(), key) ? 1 : 0);
        load();
        for (int r = 1; r <= 3; ++r) {
            const bool combined = std::count(c.combined.begin(), c.combined.end(), r) > 0;
            EXPECT_EQ(grid_->text(col::Gousei, r), combined ? "1" : "") << r;
            for (int cc : {col::LocName, col::MatName})
                EXPECT_EQ(grid_->backColor(cc, r), combined ? colours.gousei : colours.name) << r << "," << cc;
            EXPECT_EQ(grid_->backColor(col::SpecName, r), combined ? colours.gousei : colours.name) << r;
        }
        EXPECT_EQ(grid_->style(col::MatName, 1).border[2].style, Qt::SolidLine);
        EXPECT_EQ(grid_->style(col::MatName, 2).border[2].style, Qt::NoPen);
        EXPECT_EQ(grid_->style(col::MatName, 3).border[2].style, Qt::SolidLine);
    }
}

TEST_P(ListSaveTest, SaveWritesChangedFinishesWithTheirSpecLines)
{
    line("001", F12, 1, "床");
    line("001", F12, 2, "下地");
    line("001", F13, 1, "untouched");
    load();
    // Line 2 edited, a third line and a spec line added under it.
    grid_->setText(col::MatName, 2, "新下地");
    grid_->setText(col::Changed, 2, "1");
    grid_->insertRows(3, 2);
    grid_->setText(col::LocName, 3, "場所");
    grid_->setText(col::SpecName, 4, "規格2");
    grid_->setText(col::SpecCode, 4, "7001");
    const long long keyBefore = count("SELECT MAX(キー１) FROM O_仕上ﾘｽﾄB1");
    ASSERT_EQ(save(), finishlist::SaveResult::Saved);
    EXPECT_EQ(stored(F12), (std::vector<Stored>{{1, "001", F12, QStringLiteral("床"), "999", "  1500", 1},
                                                {2, "   ", "          ", QStringLiteral("新下地"), "999", "  1500", 0},
                                                {3, "   ", "          ", "", "999", "      ", 0}}));
    // New keys for the rewritten lines; the other finish kept its row.
    EXPECT_EQ(count("SELECT MIN(キー１) FROM O_仕上ﾘｽﾄB1 WHERE 仕上表仕上ｺｰﾄﾞ = '0000000012'"), keyBefore + 1);
    EXPECT_EQ(count("SELECT キー１ FROM O_仕上ﾘｽﾄB1 WHERE 仕上表仕上ｺｰﾄﾞ = '0000000013'"), 3);
    // A B2 row for the line with a spec line only: the third.
    EXPECT_EQ(count("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB2 WHERE 仕上コード = '0000000012'"), 1);
    auto rs = db_->query(QStringLiteral("SELECT 規格名称２, 規格コード２ FROM O_仕上ﾘｽﾄB2 WHERE 枝番 = 3"));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(0).toDisplayText().trimmed(), QStringLiteral("規格2"));
    EXPECT_EQ(rs->value(1).toDisplayText(), "007001");
    EXPECT_EQ(engine_->changed.size(), 1u);
    EXPECT_EQ(engine_->codeReg.at("001").at(F12), 1);
}

TEST_P(ListSaveTest, RenumberedAndSwappedLinesKeepTheirDetailItems)
{
    for (int e = 1; e <= 3; ++e) {
        line("001", F12, e, QStringLiteral("line%1").arg(e));
        detail(F12, e, QStringLiteral("D%1").arg(e));
    }
    load();
    // Line 2 removed: line 3 becomes 2 and keeps D3.
    grid_->deleteRows(2, 1);
    grid_->setText(col::Changed, 2, "1");
    ASSERT_EQ(save(), finishlist::SaveResult::Saved);
    EXPECT_EQ(details(F12), (std::map<int, QString>{{1, "D1"}, {2, "D3"}}));

    // Lines 1 and 2 exchange places: they exchange their detail items.
    load();
    grid_->sortRows(1, 2, {{col::MatName, false}});
    for (int c : {col::Part, col::Finish}) {
        grid_->setText(c, 1, grid_->text(c, 2));
        grid_->setText(c, 2, "");
    }
    grid_->setText(col::Changed, 1, "1");
    ASSERT_EQ(save(), finishlist::SaveResult::Saved);
    EXPECT_EQ(stored(F12)[0].matName, "line3");
    EXPECT_EQ(details(F12), (std::map<int, QString>{{1, "D3"}, {2, "D1"}}));
}

// A line that joins another finish brings none of that finish's detail
// items along; a line that takes the number of a removed line does not
// inherit the removed line's; a second save without a reload leaves every
// line's detail items where they are.
TEST_P(ListSaveTest, LinesTakingAnotherNumberDoNotInheritItsDetailItems)
{
    for (int e = 1; e <= 2; ++e) {
        line("001", F12, e, QStringLiteral("line%1").arg(e));
        detail(F12, e, QStringLiteral("D%1").arg(e));
    }
    line("001", F13, 1, "x1");
    line("001", F13, 2, "x2");
    detail(F13, 2, "X2");
    load();
    ASSERT_EQ(grid_->text(col::MatName, 4), "x2");
    // Finish 13's first line taken out: x2 becomes line 3 of finish 12.
    grid_->deleteRows(3, 1);
    grid_->setText(col::Changed, 2, "1");
    ASSERT_EQ(save(), finishlist::SaveResult::Saved);
    EXPECT_EQ(stored(F12).size(), 3u);
    EXPECT_EQ(details(F12), (std::map<int, QString>{{1, "D1"}, {2, "D2"}}));
    EXPECT_TRUE(details(F13).empty());
    // Line 2 taken out: x2 becomes line 2 without D2.
    grid_->deleteRows(2, 1);
    grid_->setText(col::Changed, 1, "1");
    ASSERT_EQ(save(), finishlist::SaveResult::Saved);
    EXPECT_EQ(stored(F12)[1].matName, "x2");
    EXPECT_EQ(details(F12), (std::map<int, QString>{{1, "D1"}}));
    ASSERT_EQ(save(), finishlist::SaveResult::Saved);
    EXPECT_EQ(details(F12), (std::map<int, QString>{{1, "D1"}}));
}

TEST_P(ListSaveTest, RemovedFinishKeepsSpecLinesATakeoffLineUses)
{
    const QString F14 = QStringLiteral("0000000014");
    line("001", F12, 1, "used");
    line("001", F13, 1, "unused");
    line("001", F14, 1, "used by a type room");
    for (const QString& f : {F12, F13, F14})
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２) VALUES ('001', ?, 1, 'x')"),
                     {Value(f)});
    db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                                "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上) VALUES (1, 1, 1, 1, '001', ?, '001', ?)"),
                 {Value(F12), Value(F12)});
    db_->execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (キー１, キー２, キー３, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ) "
                                "VALUES (7, 1, 1, 1, '001', ?)"),
                 {Value(F14)});
    load();
    ASSERT_EQ(grid_->lastDataRow(), 6); // each line with its spec line
    grid_->clearBlock(platform::CellRange::rows(1, 6));
    ASSERT_EQ(save(), finishlist::SaveResult::Saved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB2 WHERE 仕上コード = '0000000012'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB2 WHERE 仕上コード = '0000000013'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB2 WHERE 仕上コード = '0000000014'"), 1);
}

// Many finishes saved or removed at once, of two parts and past the size
// of one statement's chunk: each keeps or loses its spec-line rows by
// whether the take-off uses it (by either pair of its codes), and a finish
// of the same part that was not edited keeps its line and its rows.
TEST_P(ListSaveTest, ManyFinishesKeepSpecLinesByTheirOwnTakeoffUse)
{
    const auto code = [](int i) { return QString::number(i).rightJustified(10, u'0'); };
    const auto partOf = [](int i) { return i % 4 == 0 ? QStringLiteral("002") : QStringLiteral("001"); };
    const auto used = [](int i) { return i % 3 == 0; };
    constexpr int kFinishes = 150, kUntouched = 999;
    line("001", code(kUntouched), 1, "untouched");
    for (int i = 1; i <= kFinishes; ++i)
        line(partOf(i), code(i), 1, QStringLiteral("m%1").arg(i));
    for (int i = 1; i <= kFinishes; ++i) {
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２) VALUES (?, ?, 0, 'x')"),
                     {Value(partOf(i)), Value(code(i))});
        if (used(i))
            db_->execute(i % 2 ? QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ) "
                                                "VALUES (?, 1, 1, 1, ?, ?)")
                               : QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 枝番, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                                "仕上ﾘｽﾄｺｰﾄﾞ仕上) VALUES (?, 1, 1, 1, ?, ?)"),
                         {Value(i), Value(partOf(i)), Value(code(i))});
    }
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２) VALUES ('001', ?, 0, 'x')"),
                 {Value(code(kUntouched))});
    const auto kept = [&] {
        std::vector<int> out;
        auto rs = db_->query(QStringLiteral("SELECT 仕上コード FROM O_仕上ﾘｽﾄB2 WHERE 枝番 = 0 ORDER BY 仕上コード"));
        for (; !rs->eof(); rs->moveNext())
            out.push_back(int(rs->value(0).toInt()));
        return out;
    };
    std::vector<int> expected;
    for (int i = 1; i <= kFinishes; ++i)
        if (used(i))
            expected.push_back(i);
    expected.push_back(kUntouched);

    for (int part : {1, 2}) {
        host_.chosen = QStringLiteral("00%1").arg(part);
        load();
        for (int r = 1; r <= grid_->lastDataRow(); ++r)
            if (grid_->text(col::CarriedFinish, r).trimmed() != code(kUntouched))
                grid_->setText(col::Changed, r, "1");
        ASSERT_EQ(save(), finishlist::SaveResult::Saved);
    }
    EXPECT_EQ(kept(), expected);
    EXPECT_EQ(count("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1"), kFinishes + 1);
    EXPECT_EQ(stored(code(kUntouched)).size(), 1u);

    // Every edited finish removed: the same rows stay.
    for (int part : {1, 2}) {
        host_.chosen = QStringLiteral("00%1").arg(part);
        load();
        for (int r = grid_->lastDataRow(); r >= 1; --r)
            if (grid_->text(col::CarriedFinish, r).trimmed() != code(kUntouched))
                grid_->clearBlock(platform::CellRange::rows(r, r));
        ASSERT_EQ(save(), finishlist::SaveResult::Saved);
    }
    EXPECT_EQ(kept(), expected);
    EXPECT_EQ(count("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1"), 1);
}

TEST_P(ListSaveTest, SaveRewritesTheTakeoffAndSetsItsFlag)
{
    line("001", F12, 1, "old");
    db_->execute(QStringLiteral("INSERT INTO 入力編集ﾁｪｯｸ (仕上) VALUES (0)"));
    db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 枝番, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                "仕上名称, 増減式) VALUES (5, 1, 1, 1, '001', ?, 'old', '1+2')"),
                 {Value(F12)});
    load();
    grid_->setText(col::MatName, 1, "new");
    grid_->setText(col::Changed, 1, "1");
    ASSERT_EQ(save(), finishlist::SaveResult::Saved);
    auto rs = db_->query(QStringLiteral("SELECT 仕上名称, 増減式 FROM O_仕上拾Ｄ９ WHERE キー１ = 5"));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(0).toDisplayText().trimmed(), "new");
    EXPECT_EQ(rs->value(1).toDisplayText(), "1+2");
    EXPECT_EQ(count("SELECT 仕上 FROM 入力編集ﾁｪｯｸ"), 1);
}

TEST_P(ListSaveTest, FailureLeavesTablesAndEditsAsTheyWere)
{
    line("001", F12, 1, "a");
    line("001", F12, 2, "b");
    detail(F12, 2, "D2");
    load();
    grid_->setText(col::MatName, 1, "edited");
    grid_->setText(col::Changed, 1, "1");
    grid_->clearBlock(platform::CellRange::rows(2, 2));
    // The statement after the first delete fails.
    db_->dropTable(QStringLiteral("O_仕上ﾘｽﾄB2"));
    EXPECT_EQ(save(), finishlist::SaveResult::Failed);
    EXPECT_EQ(stored(F12).size(), 2u);
    EXPECT_EQ(stored(F12)[0].matName, "a");
    EXPECT_EQ(details(F12).size(), 1u);
    EXPECT_EQ(grid_->text(col::MatName, 1), "edited");
    EXPECT_EQ(engine_->codeReg.at("001").at(F12), 1);
    ASSERT_FALSE(msgs_->calls().empty());
    EXPECT_EQ(msgs_->calls().back().icon, platform::mb::Exclamation);
}

TEST_P(ListSaveTest, SecondSaveWaitsForTheTableLockAndIsRefused)
{
    line("001", F12, 1, "a");
    load();
    grid_->setText(col::Changed, 1, "1");
    auto other = connect(kProject);
    other->beginTransWithUpdateLock(QStringLiteral("O_仕上ﾘｽﾄB1"));
    db_->setCommandTimeout(1);
    EXPECT_EQ(save(), finishlist::SaveResult::Failed);
    other->rollbackTrans();
    ASSERT_FALSE(msgs_->calls().empty());
    EXPECT_EQ(msgs_->calls().back().text, QStringLiteral("他ﾕｰｻﾞｰがﾃﾞｰﾀ更新中です。時間をおいて再実行して下さい。"));
    ASSERT_EQ(save(), finishlist::SaveResult::Saved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1"), 1);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT キー１) FROM O_仕上ﾘｽﾄB1"), 1);
}

TEST_P(ListSaveTest, LargeListsLoadInBlocksAndAskBeforeAllParts)
{
    for (int lines : {10000, 10001}) {
        db_->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
        std::vector<std::vector<Value>> rows;
        for (int i = 1; i <= lines; ++i)
            rows.push_back({Value(QStringLiteral("B1")), Value(i), Value(0), Value(1), Value(QStringLiteral("001")),
                            Value(QString::number(i).rightJustified(10, u'0')), Value(QStringLiteral("001")),
                            Value(QString::number(i).rightJustified(10, u'0')), Value(QStringLiteral("n%1").arg(i))});
        db_->bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"),
                        {"区分", "キー１", "連番", "枝番", "仕上表部位ｺｰﾄﾞ", "仕上表仕上ｺｰﾄﾞ", "仕上ﾘｽﾄ部位ｺｰﾄﾞ",
                         "仕上ﾘｽﾄ仕上ｺｰﾄﾞ", "仕上名称"},
                        rows);
        load();
        EXPECT_EQ(grid_->lastDataRow(), lines);
        EXPECT_EQ(grid_->text(col::MatName, lines), QStringLiteral("n%1").arg(lines));
        EXPECT_EQ(grid_->text(col::MatName, 10000), QStringLiteral("n10000"));
        EXPECT_GE(grid_->maxRows(), lines + 100);
        const size_t asked = msgs_->calls().size();
        msgs_->answer(platform::mb::Cancel);
        EXPECT_EQ(engine_->B1L_AllDspConfirm(*db_), lines == 10001 ? 2 : 0);
        EXPECT_EQ(msgs_->calls().size(), asked + (lines == 10001 ? 1 : 0));
    }
}

// Stale detail items go group by group (part, finish, 枝番): a group whose
// line is gone, or one of whose rows disagrees with its line's cost item or
// summary code, loses all its rows; groups agreeing with their line stay.
TEST_P(ListSaveTest, StaleDetailItemsGoByWholeGroups)
{
    line("001", F12, 1, "kept");
    line("001", F13, 1, "mixed");
    struct Row {
        QString finish;
        int eda, cls;
        QString kamoku, shukei;
        bool stays;
    };
    const Row rows[] = {
        {F12, 1, 0, "999", "  ", true},   // agrees with its line
        {F12, 1, 1, "999", "", true},     // a blank summary code is none, as on the line
        {F12, 2, 0, "999", "  ", false},  // no line 2
        {F13, 1, 0, "999", "  ", false},  // agrees, but its group holds a row that does not
        {F13, 1, 1, "010", "  ", false},  // another cost item
        {"0000000014", 1, 0, "999", "", false}, // no such finish
    };
    for (const Row& r : rows)
        db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, "
                                    "集計, 細目, 細目枝番, 更新) VALUES (1, ?, '0', '001', ?, ?, 0, 0, ?, ?, 'X', 0, 0)"),
                     {Value(r.cls), Value(r.finish), Value(r.eda), Value(r.kamoku), Value(r.shukei)});
    // A take-off item's detail row (拾い区分 2) is not the list's.
    db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                "細目, 細目枝番, 更新) VALUES (2, 0, '0', '001', '0000000099', 1, 1, 1, '', '', 'Y', 0, 0)"));
    EXPECT_EQ(finishlist::Sai_StaleGroupCount(*db_), 3);
    db_->beginTrans();
    EXPECT_EQ(finishlist::Sai_StaleDelete(*db_), 4);
    db_->commitTrans();
    for (const Row& r : rows)
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 細目 WHERE 拾い区分 = 1 AND 仕上ｺｰﾄﾞ = '%1' AND 枝番 = %2 AND 仕上区分 = %3")
                            .arg(r.finish).arg(r.eda).arg(r.cls)),
                  r.stays ? 1 : 0)
            << r.finish.toStdString() << " " << r.eda << " " << r.cls;
    EXPECT_EQ(count("SELECT COUNT(*) FROM 細目 WHERE 拾い区分 = 2"), 1);
    EXPECT_EQ(finishlist::Sai_StaleGroupCount(*db_), 0);
}

// A line whose further spec lines are stored twice shows them once.
TEST_P(ListSaveTest, SpecLinesStoredTwiceLoadOnce)
{
    line("001", F12, 1, "床");
    for (int i = 0; i < 2; ++i)
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２) VALUES ('001', ?, 1, '二')"),
                     {Value(F12)});
    load();
    EXPECT_EQ(grid_->lastDataRow(), 2);
    EXPECT_EQ(grid_->text(col::SpecName, 2), QStringLiteral("二"));
}

// 細目ｸﾘｱ clears the codes in the grid at once and in table `細目` with the
// save (nothing is written before it); Cancel changes nothing, and an
// edit of the row afterwards keeps the clear.
TEST_P(ListSaveTest, DetailClearIsWrittenByTheSave)
{
    line("001", F12, 1, "one");
    line("001", F12, 2, "two");
    detail(F12, 1, "D1");
    detail(F12, 2, "D2");
    load();
    engine_->B1L_SaiLoad(*db_);
    ASSERT_EQ(grid_->text(col::slotCode(1), 2), "D2");
    grid_->setSelection(platform::CellRange(col::MatName, 2, col::SpecName, 2));
    msgs_->answer(platform::mb::Cancel);
    EXPECT_FALSE(finishlist::B1L_SaiClear(*engine_));
    EXPECT_EQ(grid_->text(col::slotCode(1), 2), "D2");
    msgs_->answer(platform::mb::OK);
    EXPECT_TRUE(finishlist::B1L_SaiClear(*engine_));
    EXPECT_EQ(msgs_->calls().back().text, QStringLiteral("選択行の細目をｸﾘｱします"));
    EXPECT_TRUE(grid_->isWholeRowsSelected());
    EXPECT_EQ(grid_->text(col::slotCode(1), 2), "");
    EXPECT_EQ(details(F12), (std::map<int, QString>{{1, "D1"}, {2, "D2"}})) << "nothing written yet";
    engine_->B1L_MarkChanged(2);
    EXPECT_EQ(grid_->text(col::Changed, 2), "2");
    ASSERT_EQ(save(), finishlist::SaveResult::Saved);
    EXPECT_EQ(details(F12), (std::map<int, QString>{{1, "D1"}, {2, ""}}));
}

// A line edited in the detail view keeps the branches of its detail codes:
// the load brings them into the grid beside the codes.
TEST_P(ListSaveTest, AnEditedLineKeepsTheBranchesOfItsDetailCodes)
{
    line("001", F12, 1, "one");
    line("001", F12, 2, "two");
    detail(F12, 1, "D1", 3);
    detail(F12, 2, "D2", 0);
    load();
    engine_->B1L_Display(finishlist::DisplayMode::Saimoku);
    engine_->B1L_SaiLoad(*db_);
    EXPECT_EQ(grid_->text(col::slotCode(1), 1), "D1");
    EXPECT_EQ(grid_->text(col::slotBranch(1), 1), "3");
    EXPECT_EQ(grid_->text(col::slotBranch(1), 2), "");
    grid_->setText(col::MatName, 1, "one, edited");
    engine_->B1L_MarkChanged(1);
    ASSERT_EQ(save(), finishlist::SaveResult::Saved);
    auto rs = db_->query(QStringLiteral("SELECT 枝番, 細目, 細目枝番 FROM 細目 WHERE 仕上ｺｰﾄﾞ = ? ORDER BY 枝番"), {Value(F12)});
    QStringList rows;
    for (; !rs->eof(); rs->moveNext())
        rows << QStringLiteral("%1 %2 %3").arg(rs->value(0).toInt()).arg(rs->value(1).toDisplayText().trimmed()).arg(rs->value(2).toInt());
    EXPECT_EQ(rows, (QStringList{"1 D1 3", "2 D2 0"}));
}

TEST_P(ListSaveTest, SpreadsheetNamesFillTheNameColumnsRowByRow)
{
    line("001", F12, 1, "one");
    line("001", F12, 2, "two");
    line("001", F13, 1, "three");
    load();
    grid_->setActiveCell(col::MatName, 1);
    EXPECT_EQ(finishlist::B1L_XlsPaste(*engine_, QStringLiteral("材A\t規A\r\n\r\n材C\r\n"), 2), 2);
    EXPECT_EQ(grid_->text(col::MatName, 1), QStringLiteral("材A"));
    EXPECT_EQ(grid_->text(col::SpecName, 1), QStringLiteral("規A"));
    EXPECT_EQ(grid_->text(col::MatName, 2), "two") << "an empty line skips its row";
    EXPECT_EQ(grid_->text(col::MatName, 3), QStringLiteral("材C"));
    EXPECT_EQ(grid_->text(col::Changed, 1), "1");
    EXPECT_EQ(grid_->text(col::Changed, 2), "0");
    // Spec names only; a name longer than the column is cut to it.
    engine_->setOptions(true, 32);
    grid_->setActiveCell(col::MatName, 2);
    EXPECT_EQ(finishlist::B1L_XlsPaste(*engine_, QString(40, QChar(u'x')), 1), 1);
    EXPECT_EQ(grid_->text(col::SpecName, 2), QString(32, QChar(u'x')));
    EXPECT_EQ(grid_->text(col::MatName, 2), "two");
}

// Added finishes gathered in a batch store exactly the rows their own
// statements store: texts with quotes, full-width texts at their widths,
// Nulls, spec rows replacing stale ones under the new lines (those past them
// kept), a finish added twice in one transaction, the print copy and further
// columns; a value too wide is refused alike and leaves nothing.
TEST_P(ListSaveTest, AddedFinishesGatheredInABatchStoreWhatTheirOwnStatementsStore)
{
    platform::GridModel g(col::kCols, 11);
    const QString fullName = QString(32, QChar(0x5E8A)); // 64 bytes, the column's width
    g.setText(col::LocName, 1, QStringLiteral("O'Neil \"A\" ; --"));
    g.setText(col::MatName, 1, fullName);
    g.setText(col::SpecName, 1, QStringLiteral("ｶﾀｶﾅ'') 規格"));
    g.setText(col::Biko, 1, QStringLiteral("備考'\"\\"));
    g.setText(col::SpecFlag, 2, "1");
    g.setText(col::SpecName, 2, QStringLiteral("規格'2"));
    g.setText(col::SpecCode, 2, "7001");
    g.setText(col::SpecFlag, 3, "1");
    g.setText(col::SpecName, 3, fullName);
    g.setText(col::MatName, 4, QStringLiteral("下地"));   // no spec rows, Null 改行数 and SEQNO
    g.setText(col::MatName, 5, QStringLiteral("Ｂ仕上"));
    for (int r = 6; r <= 10; r += 2) { // lines 7, 9, 11 between spec rows
        g.setText(col::SpecFlag, r, "1");
        g.setText(col::SpecName, r, QStringLiteral("Ｂ規格%1").arg(r));
        g.setText(col::MatName, r + 1, QStringLiteral("線%1").arg(r + 1));
    }
    const QString a = QStringLiteral("0000000021"), b = QStringLiteral("0000000022");
    const auto dump = [&] {
        QStringList out;
        for (const auto& [table, order] :
             {std::pair{"O_仕上ﾘｽﾄB1", "キー１"}, std::pair{"O_仕上ﾘｽﾄB2", "部位コード, 仕上コード, 枝番"},
              std::pair{"P_仕上ﾘｽﾄB2", "部位コード, 仕上コード, 枝番"}}) {
            auto rs = db_->query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QString::fromUtf8(table), QString::fromUtf8(order)));
            for (; !rs->eof(); rs->moveNext()) {
                QStringList row{QString::fromUtf8(table)};
                for (int i = 0; i < rs->fieldCount(); ++i)
                    row << (rs->value(i).isNull() ? QStringLiteral("<null>") : u'[' + rs->value(i).toDisplayText() + u']');
                out << row.join(u'|');
            }
        }
        return out;
    };
    const auto run = [&](bool batched, const QString& slot) {
        for (const char* t : {"O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2", "P_仕上ﾘｽﾄB2"})
            db_->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        // Stale spec rows: under the new lines (replaced or gone) and past them (kept).
        for (const auto& [table, eda] : {std::pair{"O_仕上ﾘｽﾄB2", 1}, std::pair{"O_仕上ﾘｽﾄB2", 2},
                                         std::pair{"O_仕上ﾘｽﾄB2", 9}, std::pair{"P_仕上ﾘｽﾄB2", 1}})
            db_->execute(QStringLiteral("INSERT INTO %1 (部位コード, 仕上コード, 枝番, 規格名称２) VALUES ('001', ?, ?, '旧')")
                             .arg(QString::fromUtf8(table)),
                         {Value(a), Value(eda)});
        finishlist::AddFinishBatch batch;
        finishlist::AddFinishOptions plain, extra;
        plain.batch = extra.batch = batched ? &batch : nullptr;
        extra.printCopy = true;
        extra.lineColumns = {finishlist::SlotName(1), finishlist::SlotName(1) + QStringLiteral("枝番")};
        extra.lineValues = {{Value(slot), Value(3)}, {Value::null(), Value::null()}};
        db_->beginTrans();
        try {
            int key = finishlist::B1L_AddFinish(*db_, g, 1, 4, "001", a, 1, plain);
            key = finishlist::B1L_AddFinish(*db_, g, 5, 11, "001", b, key, plain);
            key = finishlist::B1L_AddFinish(*db_, g, 1, 3, "001", a, key, extra); // again, one line, print copy
            key = finishlist::B1L_AddFinish(*db_, g, 4, 11, "002", b, key, extra);
            if (batched)
                batch.write(*db_);
            db_->commitTrans();
        } catch (const platform::Error& e) {
            db_->rollbackTrans();
            return QStringList{QString::number(e.number()), e.description()} + dump();
        }
        return dump();
    };
    struct Case {
        const char* name;
        QString slot;
        bool refused;
    };
    for (const Case& c : {Case{"a full-width code at the width", QStringLiteral("ＡＢ1"), false},
                          Case{"a quote and a blank", QStringLiteral("'  "), false},
                          Case{"a code one byte too wide", QStringLiteral("ＡＢＣ"), true}}) {
        SCOPED_TRACE(c.name);
        const QStringList own = run(false, c.slot);
        EXPECT_EQ(run(true, c.slot), own);
        if (c.refused) {
            ASSERT_GE(own.size(), 2);
            EXPECT_EQ(own[0].toLong(), platform::err::DataOverflow);
            EXPECT_EQ(own.size(), 2 + 4); // only the stale rows, as they were
            EXPECT_EQ(own.filter(QStringLiteral("|[旧]")).size(), 4);
        } else {
            EXPECT_EQ(own.filter(QStringLiteral("O_仕上ﾘｽﾄB1|")).size(), 12);
            EXPECT_EQ(own.filter(QStringLiteral("O_仕上ﾘｽﾄB2|")).size(), 8);
            EXPECT_EQ(own.filter(QStringLiteral("P_仕上ﾘｽﾄB2|")).size(), 4);
            EXPECT_EQ(own.filter(QStringLiteral("|[旧]")).size(), 1); // the stale row past the lines
            EXPECT_EQ(own.filter(c.slot).size(), 2); // the first line of each call with further columns
        }
    }
}

TEV_DB_TEST_SUITE(ListSaveTest);

} // namespace list_save_test
