// The fittings editor's aids on both backends. 建具廻一括変更: the rows of one class across the fittings
// in floor-family order with their specification lines, the editor's
// quantity rule, the write-back in one transaction (edits, added and
// deleted lines, deleted rows with their 細目 and the renumbering of the
// rest), a failure that keeps tables and grid, and the window through its
// widgets (key filters, class switch, close). 規格複数行入力: fifty lines
// with their codes, closed up, split at byte 32, saved in one transaction.
// 建具廻一括入力: lines appended to the ticked fittings with their
// quantities, refusals, a failure that writes nothing, the window.
// 建具記号入力: one row per symbol group, the checks and their messages,
// the save of edited, new, emptied and deleted groups in one transaction,
// a failure that keeps tables and grid, the window through its widgets.
#include "app/schema/databases.h"
#include "common/settings_files.h"
#include "common/zoom.h"
#include "fittings/aids/standards_lines.h"
#include "fittings/aids/symbol_joinery.h"
#include "fittings/aids/tategu_ikkatsu.h"
#include "fittings/aids/tategu_toso.h"
#include "fittings/aids/ui/data_c1s2_floor_quantity.h"
#include "fittings/aids/ui/data_c1s2_ikkatsu.h"
#include "fittings/aids/ui/data_c1s2_sugatazu.h"
#include "fittings/aids/ui/data_c1s2_symbol_joinery.h"
#include "fittings/aids/ui/data_c1s2_toso.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/ui/gridview.h"
#include "support/dbtest.h"
#include "support/fittings_rows.h"
#include "support/run_rows.h"
#include "support/scoped_env.h"
#include "support/scripted_messages.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <map>
#include <gtest/gtest.h>

namespace aids_test {

using namespace fittings::aids;
namespace C = TosoCol;
namespace codec = fittings::codec;
using fittings::store::CodeNames;
using fittings::store::Kind;
using platform::db::Connection;
using testsupport::lines;

namespace {

codec::Body tosoBody(const char* symbol, const char* floor, const char* W, const char* H, const char* count)
{
    codec::Body b;
    b.symbol = QString::fromUtf8(symbol);
    b.floor = QString::fromUtf8(floor);
    b.costItem = QStringLiteral("010");
    b.summary = QStringLiteral("01");
    b.W = QString::fromUtf8(W);
    b.H = QString::fromUtf8(H);
    b.count = QString::fromUtf8(count);
    b.multiplier = QString::fromUtf8(count);
    return b;
}

codec::Item tosoItem(const char* cls, const char* formula, const char* multiplier = "", const char* name = "ＳＯＰ")
{
    codec::Item it;
    it.materialClass = QString::fromUtf8(cls);
    it.costItem = QStringLiteral("010");
    it.materialName = QString::fromUtf8(name);
    it.unit = QStringLiteral("2");
    it.formula = QString::fromUtf8(formula);
    it.count = QString::fromUtf8(multiplier);
    return it;
}

// A write-back that fails at one step.
class FailingToso : public TosoSession {
public:
    using TosoSession::TosoSession;
    bool failRenumber = false;

protected:
    void stepDone(Step s) override
    {
        if (failRenumber && s == Step::Renumber)
            throw platform::Error(platform::err::ErrorsInCommand, QStringLiteral("injected"));
    }
};

// Keys typed into (col, row) of a grid through its editor, then the cell
// left for column `leaveTo` of the row (the leave rules run).
void typeKeys(platform::GridView& v, int col, int row, const char* keys, int leaveTo)
{
    v.stopEdit();
    v.gridModel()->setActiveCell(col, row);
    v.activateWindow();
    v.setFocus();
    for (const char* k = keys; *k; ++k)
        QTest::keyClick(v.isEditing() && v.editorWidget() ? v.editorWidget() : static_cast<QWidget*>(&v), *k);
    v.stopEdit();
    v.moveActiveCell(leaveTo, row);
}

// Keys pressed on a grid from (col, row), each followed by the active cell it leaves.
struct KeyMove {
    int key;
    Qt::KeyboardModifiers mods;
    int col, row;
};
constexpr Qt::KeyboardModifiers kNoMods = Qt::NoModifier;

void expectKeyMoves(platform::GridView& v, int col, int row, std::initializer_list<KeyMove> moves)
{
    v.stopEdit();
    v.gridModel()->setActiveCell(col, row);
    for (const KeyMove& m : moves) {
        QTest::keyClick(&v, Qt::Key(m.key), m.mods);
        EXPECT_EQ(std::pair(v.gridModel()->activeCol(), v.gridModel()->activeRow()), std::pair(m.col, m.row))
            << "key " << std::hex << m.key << " mods " << int(m.mods);
    }
}

class FittingAidsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db_ = newDatabase(QStringLiteral("Q80_建具一括"));
        schema::createDatabase(*db_, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_建具一括")));
        names_ = CodeNames::fixedLists();
        names_.tani = {{QStringLiteral("1"), QStringLiteral("ｍ")}, {QStringLiteral("2"), QStringLiteral("㎡")},
                       {QStringLiteral("3"), QStringLiteral("ヶ所")}};
        // SD1 on floor 2 (painting W*H × 2.0, glass, painting (W+H)*2 with
        // lines 2, an empty 3 and 4), AW1 in the basement, PD1 in the
        // penthouse, GD1 on GG.
        testsupport::insertFitting(*db_, false, 1, 1, tosoBody("SD1", "2", "900", "2000", "3"),
                                   {tosoItem("1", "W*H", "2.0"), tosoItem("2", "W*H", "", "透明ガラス"), tosoItem("1", "(W+H)*2")});
        testsupport::insertFitting(*db_, false, 2, 2, tosoBody("AW1", "B1", "1800", "1200", "2"), {tosoItem("1", "W*H")});
        testsupport::insertFitting(*db_, false, 3, 3, tosoBody("PD1", "P1", "600", "600", ""), {tosoItem("1", "W*H")});
        testsupport::insertFitting(*db_, false, 4, 4, tosoBody("GD1", "GG", "1000", "1000", "1"), {tosoItem("1", "W*H")});
        QStringList cols{QStringLiteral("キー１"), QStringLiteral("キー２")}, marks{QStringLiteral("?"), QStringLiteral("?")};
        platform::db::Params p{1, 3};
        for (int n = 2; n <= 50; ++n) {
            cols << schema::numbered(u"規格名称", n) << schema::numbered(u"規格コード", n);
            marks << QStringLiteral("?") << QStringLiteral("?");
            p.push_back(n == 2 ? QStringLiteral("二行目") : n == 4 ? QStringLiteral("四行目") : QString());
            p.push_back(n == 2 ? QStringLiteral("000002") : n == 4 ? QStringLiteral("000004") : QString());
        }
        db_->execute(QStringLiteral("INSERT INTO O_建具拾３ (%1) VALUES (%2)").arg(cols.join(u", "), marks.join(u", ")), p);
        // Detail codes of SD1's first and third rows.
        for (int key2 : {1, 3})
            db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                        "細目, 細目枝番, 更新) VALUES (3, 0, '0', '   ', ' ', 0, 1, ?, '010', '01', ?, 1, 0)"),
                         {key2, QStringLiteral("S%1").arg(key2)});
    }
    QStringList rows(const QString& sql) { return testsupport::valueRows(*db_, sql, true); }
    std::string stored()
    {
        QStringList all = rows(QStringLiteral("SELECT キー１, キー２, 区分, 連番, 枝番, 材料区分, 附属計算式, 附属個所, 数量, 附属倍数, 附属合計数量 "
                                              "FROM O_建具拾２ ORDER BY キー１, キー２"));
        all += rows(QStringLiteral("SELECT キー１, キー２, 規格名称２, 規格コード２, 規格名称３, 規格コード３, 規格名称４, 規格名称５, "
                                   "規格コード５ FROM O_建具拾３ ORDER BY キー１, キー２"));
        all += rows(QStringLiteral("SELECT キー１, キー２, 細目 FROM 細目 ORDER BY キー１, キー２"));
        return lines(all);
    }
    static std::string shown(platform::GridModel& g)
    {
        QStringList out;
        for (int r = 1; r <= g.maxRows(); ++r) {
            QStringList cells;
            for (int c : {int(C::Symbol), int(C::Floor), int(C::Spec1), int(C::SpecCode), int(C::Formula), int(C::Multiplier),
                          int(C::Quantity), int(C::Count), int(C::Total), int(C::Key1), int(C::Key2), int(C::Line)})
                cells << g.text(c, r);
            out << cells.join(u'|');
        }
        return lines(out);
    }

    testsupport::ScriptedMessagesScope messages_;
    std::unique_ptr<Connection> db_;
    CodeNames names_;
};

TEST_P(FittingAidsTest, RowsByFloorFamilyWrittenBackInOneTransaction)
{
    FailingToso t(*db_, Kind::normal(), names_, false);
    ASSERT_TRUE(t.open());
    EXPECT_EQ(t.classCode(), QStringLiteral("1"));
    platform::GridModel& g = t.grid();
    // Basements, ordinary floors, penthouses, the rest; SD1's third row shows
    // line 2 only (line 3 is empty); an empty count takes the body's 倍数,
    // PD1's blank one counts 1.
    EXPECT_EQ(shown(g), "AW1|B1|||W*H||2.16||4.32|2|1|\n"
                        "SD1| 2|||W*H|2.0|3.60||10.80|1|1|\n"
                        "SD1| 2|||(W+H)*2||5.80||17.40|1|3|\n"
                        "||二行目|000002||||||1|3|2\n"
                        "PD1|P1|||W*H||0.36||0.36|3|1|\n"
                        "GD1|GG|||W*H||1.00||1.00|4|1|\n"
                        "|||||||||||");
    // A recalculation of every row works out a row whose formula or
    // quantity changed since its last one, and leaves the others as they are.
    g.setText(C::Formula, 1, QStringLiteral("W+H"));
    g.setText(C::Total, 2, QStringLiteral("9.99"));
    t.ReCalc_TosoAll();
    EXPECT_EQ((g.text(C::Quantity, 1) + u'|' + g.text(C::Total, 1) + u'|' + g.text(C::Total, 2)).toStdString(), "3.00|6.00|10.80");
    g.setText(C::Formula, 1, QStringLiteral("W*H"));
    t.ReCalc_TosoAll();
    EXPECT_TRUE(g.isLocked(C::Symbol, 1));
    EXPECT_FALSE(g.isLocked(C::Formula, 1));
    EXPECT_TRUE(g.isLocked(C::Formula, 4)); // a line row: only its text
    EXPECT_FALSE(g.isLocked(C::Spec1, 4));
    EXPECT_TRUE(g.isLocked(C::Formula, 7)); // the closing row

    // Edits: AW1's formula with a count of its own, a line 3 after line 2,
    // SD1's first row deleted.
    g.setText(C::Formula, 1, QStringLiteral("(W+H)*2"));
    g.setText(C::Count, 1, QStringLiteral("4"));
    t.Toso_LeaveCell(C::Formula, 1);
    EXPECT_EQ(g.text(C::Quantity, 1).toStdString(), QStringLiteral("6.00").toStdString());
    EXPECT_EQ(g.text(C::Total, 1).toStdString(), QStringLiteral("24.00").toStdString());
    messages_->answer(platform::mb::OK);
    ASSERT_TRUE(t.Add_KikakuRow(5));
    EXPECT_EQ(g.text(C::Line, 5).toStdString(), QStringLiteral("3").toStdString());
    g.setText(C::Spec1, 5, QStringLiteral("三行目's"));
    ASSERT_TRUE(t.Delete_TosoRow(2));
    EXPECT_EQ(g.text(C::Symbol, 2).toStdString(), QStringLiteral("SD1").toStdString());
    EXPECT_EQ(g.text(C::Key2, 2).toStdString(), QStringLiteral("3").toStdString());

    const std::string before = stored();
    t.failRenumber = true;
    EXPECT_FALSE(t.Save_TosoRows(QStringLiteral("1")));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(t.deleted().size(), 1u);
    EXPECT_EQ(g.text(C::Formula, 1).toStdString(), QStringLiteral("(W+H)*2").toStdString());
    EXPECT_TRUE(messages_->calls().back().text.startsWith(QStringLiteral("削除した建具廻りの削除に失敗しました。")))
        << messages_->calls().back().text.toStdString();

    t.failRenumber = false;
    ASSERT_TRUE(t.Save_TosoRows(QStringLiteral("1")));
    EXPECT_TRUE(t.deleted().empty());
    // SD1's rows renumbered 1, 2 with their lines and 細目; the deleted row's
    // 細目 gone; the lines the grid did not show kept behind an empty line;
    // codes with their lines.
    EXPECT_EQ(stored(), "1|1|C1|1|1|2|W*H||||\n"
                        "1|2|C1|1|2|1|(W+H)*2||5.80||17.40\n"
                        "2|1|C1|2|1|1|(W+H)*2||6.00|4|24.00\n"
                        "3|1|C1|3|1|1|W*H||0.36||0.36\n"
                        "4|1|C1|4|1|1|W*H||1.00||1.00\n"
                        "1|2|二行目|000002|三行目's|||四行目|000004\n"
                        "1|2|S3");
    EXPECT_EQ(g.text(C::Key2, 2).toStdString(), QStringLiteral("2").toStdString());
    EXPECT_EQ(g.text(C::Key2, 3).toStdString(), QStringLiteral("2").toStdString());
    // Written again with nothing changed, the tables stay as they are.
    const std::string after = stored();
    ASSERT_TRUE(t.Save_TosoRows(QStringLiteral("1")));
    EXPECT_EQ(stored(), after);
}

TEST_P(FittingAidsTest, WindowFiltersKeysSwitchesClassesAndCloses)
{
    ui::Data_C1S2_Toso w(*db_, Kind::normal(), names_, false, false);
    ASSERT_TRUE(w.Display());
    EXPECT_TRUE(w.option(0)->isChecked());
    platform::GridView* v = w.grid();
    platform::GridModel& g = *v->gridModel();
    EXPECT_EQ(g.text(C::Floor, 0).toStdString(), QStringLiteral("階").toStdString());
    EXPECT_TRUE(g.isColHidden(C::Class));
    EXPECT_FALSE(g.isColHidden(C::Formula));
    auto type = [&](int col, int row, const char* keys) { typeKeys(*v, col, row, keys, col == C::Symbol ? 2 : 1); };
    // The multiplier: digits while below 1000, a point after a digit; the
    // formula upper-cased; the count digits only.
    type(C::Multiplier, 1, "999.9x9");
    EXPECT_EQ(g.text(C::Multiplier, 1).toStdString(), QStringLiteral("999.9").toStdString());
    type(C::Multiplier, 1, "1.25");
    EXPECT_EQ(g.text(C::Multiplier, 1).toStdString(), QStringLiteral("1.2").toStdString());
    g.setText(C::Formula, 1, QString());
    type(C::Formula, 1, "w*h;");
    EXPECT_EQ(g.text(C::Formula, 1).toStdString(), QStringLiteral("W*H").toStdString());
    EXPECT_EQ(g.text(C::Quantity, 1).toStdString(), QStringLiteral("2.59").toStdString()); // 2.16 × 1.2
    type(C::Count, 1, "a3");
    EXPECT_EQ(g.text(C::Count, 1).toStdString(), QStringLiteral("3").toStdString());
    EXPECT_EQ(g.text(C::Total, 1).toStdString(), QStringLiteral("7.78").toStdString());
    // The unit column: a key picks a list item, its code follows.
    type(C::Unit, 1, "c");
    EXPECT_EQ(g.text(C::Unit, 1).toStdString(), "㎡"); // item 13: none, the unit kept
    type(C::Unit, 1, "2");
    EXPECT_EQ(g.text(C::Unit, 1).toStdString(), QStringLiteral("ヶ所").toStdString());
    EXPECT_EQ(g.text(C::UnitCode, 1).toStdString(), QStringLiteral("3").toStdString());
    ASSERT_TRUE(w.session().changed());

    // ｶﾞﾗｽ after Yes: the edits written, the glass rows shown.
    messages_->answer(platform::mb::Yes);
    w.option(1)->click();
    EXPECT_TRUE(w.option(1)->isChecked());
    EXPECT_EQ(g.text(C::Spec1, 1).toStdString(), QString().toStdString());
    EXPECT_EQ(g.text(C::Material1, 1).toStdString(), QStringLiteral("透明ガラス").toStdString());
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 附属個所, 単位, 附属倍数, 附属合計数量 FROM O_建具拾２ WHERE キー１ = 2"))), "1.2|3|3|7.78");
    // ﾓﾙﾀﾙ has no rows: refused, ｶﾞﾗｽ stays.
    w.option(2)->click();
    EXPECT_EQ(messages_->calls().back().text.toStdString(), "モルタルのデータが存在しません。");
    EXPECT_TRUE(w.option(1)->isChecked());
    // No at a switch keeps the class and its edits; closing then asks nothing.
    type(C::Formula, 1, "W*H*2");
    messages_->answer(platform::mb::No);
    w.option(0)->click();
    EXPECT_TRUE(w.option(1)->isChecked());
    EXPECT_EQ(g.text(C::Formula, 1).toStdString(), QStringLiteral("W*H*2").toStdString());
    QSignalSpy closed(&w, &ui::Data_C1S2_Toso::closed);
    const size_t asked = messages_->calls().size();
    w.findChild<QPushButton*>(QStringLiteral("SSCmd_Close"))->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(messages_->calls().size(), asked);
    EXPECT_TRUE(closed.at(0).at(0).toBool());
}

// A class switch over 500 fittings: the first row of every fitting
// deleted, then ｶﾞﾗｽ after Yes writes class 1 back; each fitting's
// remaining rows are renumbered with their specification lines and 細目.
TEST_P(FittingAidsTest, ClassSwitchOverFiveHundredFittingsRenumbersLinesAndDetails)
{
    constexpr int kFirst = 11, kLast = 510;
    platform::db::inLockedTransaction(*db_, QStringLiteral("O_建具拾２"), [&] {
        testsupport::FittingBatch fittings(false);
        for (int k = kFirst; k <= kLast; ++k) {
            const QByteArray symbol = "X" + QByteArray::number(k);
            fittings.add(k, k, tosoBody(symbol.constData(), "1", "900", "2000", "1"),
                         {tosoItem("1", "W*H"), tosoItem("1", "(W+H)*2"), tosoItem("2", "W*H", "", "透明ガラス")});
        }
        fittings.write(*db_);
        // Line 2 on every second row, 細目 on the first two rows.
        db_->execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２, 規格名称２, 規格コード２) SELECT キー１, 2, "
                                    "'L' || CAST(キー１ AS VARCHAR(10)), '000002' FROM O_建具拾１ WHERE キー１ >= ?"),
                     {kFirst});
        db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, 細目, "
                                    "細目枝番, 更新) SELECT 3, 0, '0', '   ', ' ', 0, キー１, キー２, '010', '01', 'D' || "
                                    "CAST(キー１ AS VARCHAR(10)) || '-' || CAST(キー２ AS VARCHAR(10)), 1, 0 FROM O_建具拾２ "
                                    "WHERE キー１ >= ? AND キー２ <= 2"),
                     {kFirst});
    });
    TosoSession t(*db_, Kind::normal(), names_, false);
    ASSERT_TRUE(t.open());
    platform::GridModel& g = t.grid();
    int deleted = 0;
    for (int r = 1; r <= t.lastRow();) {
        if (g.text(C::Key1, r).toInt() >= kFirst && g.text(C::Key2, r) == u"1" && !t.isLineRow(r)) {
            messages_->answer(platform::mb::OK);
            ASSERT_TRUE(t.Delete_TosoRow(r));
            ++deleted;
        } else {
            ++r;
        }
    }
    ASSERT_EQ(deleted, kLast - kFirst + 1);
    messages_->answer(platform::mb::Yes);
    ASSERT_TRUE(t.switchTo(1));
    EXPECT_EQ(t.classCode(), QStringLiteral("2"));
    EXPECT_EQ(t.lastRow(), kLast - kFirst + 2); // SD1's glass and every fitting's

    const auto where = [](const char* sql) {
        return QString::fromUtf8(sql).arg(kFirst);
    };
    std::string want2, want3, wantDetails;
    for (int k = kFirst; k <= kLast; ++k) {
        want2 += std::to_string(k) + "|1|" + std::to_string(k) + "|1|1|(W+H)*2\n" + std::to_string(k) + "|2|" + std::to_string(k) +
                 "|2|2|W*H\n";
        want3 += std::to_string(k) + "|1|L" + std::to_string(k) + "|000002\n";
        wantDetails += std::to_string(k) + "|1|D" + std::to_string(k) + "-2\n";
    }
    EXPECT_EQ(lines(rows(where("SELECT キー１, キー２, 連番, 枝番, 材料区分, 附属計算式 FROM O_建具拾２ WHERE キー１ >= %1 "
                               "ORDER BY キー１, キー２"))) + "\n",
              want2);
    EXPECT_EQ(lines(rows(where("SELECT キー１, キー２, 規格名称２, 規格コード２ FROM O_建具拾３ WHERE キー１ >= %1 "
                               "ORDER BY キー１, キー２"))) + "\n",
              want3);
    EXPECT_EQ(lines(rows(where("SELECT キー１, キー２, 細目 FROM 細目 WHERE キー１ >= %1 ORDER BY キー１, キー２"))) + "\n", wantDetails);
}

class FailingLines : public StandardsMultipleLines {
public:
    using StandardsMultipleLines::StandardsMultipleLines;
    int failAt = 0;

protected:
    void stepDone(int step) override
    {
        if (step == failAt)
            throw platform::Error(platform::err::ErrorsInCommand, QStringLiteral("injected"));
    }
};

TEST_P(FittingAidsTest, SpecLinesKeepTheirCodesAndCloseUp)
{
    // AW1's lines: line 1 in the body, lines 2, 3 and 50 with codes.
    db_->execute(QStringLiteral("UPDATE O_建具拾１ SET 本体規格名称 = 'ｔ＝５' WHERE キー１ = 2"));
    db_->execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２, 規格名称２, 規格コード２, 規格名称３, 規格コード３, 規格名称５０, "
                                "規格コード５０) VALUES (2, 0, '二行目', '000002', '三行目', '000003', '五十行目', '000050')"));
    FailingLines l(*db_, Kind::normal());
    l.setFitting(QStringLiteral("AW1"), QStringLiteral(" 1800"), QStringLiteral("1200 "), QStringLiteral("2"));
    EXPECT_EQ(l.sizeLabel().toStdString(), "1800 × 1200");
    ASSERT_TRUE(l.LoadKikakuLines());
    platform::GridModel& g = l.grid();
    using LC = StandardsMultipleLines::Col;
    EXPECT_EQ(g.text(LC::First, 1).toStdString(), "ｔ＝５");
    EXPECT_EQ(g.text(LC::First, 50).toStdString(), "五十行目");
    EXPECT_EQ(g.text(LC::Code, 50).toStdString(), "000050");
    // A picked name of 40 half-width characters over both halves; a double-
    // byte character across byte 32 goes on in the second half.
    g.setActiveCell(LC::First, 5);
    l.set_KikakuName(QString(40, u'a'), QStringLiteral("000005"));
    EXPECT_EQ(g.text(LC::First, 5), QString(32, u'a'));
    EXPECT_EQ(g.text(LC::Second, 5), QString(8, u'a'));
    EXPECT_FALSE(l.typed());
    g.setActiveCell(LC::First, 6);
    l.set_KikakuName(QString(31, u'b') + QStringLiteral("鋼製"));
    EXPECT_EQ(g.text(LC::First, 6), QString(31, u'b'));
    EXPECT_EQ(g.text(LC::Second, 6).toStdString(), "鋼製");
    const auto storedLines = [&] {
        return lines(rows(QStringLiteral("SELECT 本体規格名称 FROM O_建具拾１ WHERE キー１ = 2")) +
                     rows(QStringLiteral("SELECT 規格名称２, 規格コード２, 規格名称３, 規格コード３, 規格名称４, 規格コード４, 規格名称５, "
                                         "規格コード５, 規格名称６, 規格コード６, 規格名称７, 規格名称５０ FROM O_建具拾３ WHERE キー１ = 2 AND キー２ = 0")));
    };
    // A failure at either statement keeps the tables and the lines as typed.
    const std::string before = storedLines();
    for (int step : {1, 2}) {
        l.failAt = step;
        EXPECT_FALSE(l.Save());
        EXPECT_EQ(storedLines(), before);
        EXPECT_EQ(g.text(LC::First, 50).toStdString(), "五十行目");
        EXPECT_EQ(g.text(LC::First, 4), QString());
    }
    // Saved: the empty line 4 closes up, every code stays with its line.
    l.failAt = 0;
    ASSERT_TRUE(l.Save());
    EXPECT_EQ(storedLines(), "ｔ＝５\n二行目|000002|三行目|000003|" + std::string(40, 'a') + "|000005|" + std::string(31, 'b') +
                                 " 鋼製||五十行目|000050||");
    EXPECT_EQ(g.text(LC::First, 6).toStdString(), "五十行目");
    // The first line of three characters is stored padded to 32 bytes.
    g.setText(LC::First, 1, QStringLiteral("abc"));
    ASSERT_TRUE(l.Save());
    EXPECT_EQ(rows(QStringLiteral("SELECT 本体規格名称 FROM O_建具拾１ WHERE キー１ = 2")).value(0), QStringLiteral("abc"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 本体規格名称 FROM O_建具拾１ WHERE キー１ = 2")).toDisplayText(),
              QStringLiteral("abc") + QString(29, u' '));
}

class FailingIkkatsu : public clsTateguIkkatsu {
public:
    using clsTateguIkkatsu::clsTateguIkkatsu;
    int failAt = 0;

protected:
    void fittingDone(int n) override
    {
        if (n == failAt)
            throw platform::Error(platform::err::ErrorsInCommand, QStringLiteral("injected"));
    }
};

TEST_P(FittingAidsTest, BatchEntryAppendsLinesToTheTickedFittings)
{
    testsupport::insertFitting(*db_, false, 5, 5, tosoBody("KV1", "1", "300", "300", "1"), {});
    codec::CostItemDefaults defaults;
    defaults.byClass[1] = QStringLiteral("131");
    ui::Data_C1S2_Ikkatsu w(*db_, Kind::normal(), names_, defaults, false);
    ASSERT_TRUE(w.Display());
    clsTateguIkkatsu& k = w.model();
    platform::GridModel& list = k.list();
    namespace LC = IkkatsuCol;
    namespace MC = fittings::store::MawariCol;
    QStringList symbols;
    for (int r = 1; r <= list.maxRows(); ++r)
        symbols << list.text(LC::Symbol, r);
    EXPECT_EQ(list.maxRows(), 20);
    EXPECT_EQ(symbols.mid(0, 6).join(u',').toStdString(), "AW1,GD1,KV1,PD1,SD1,");
    QStringList floors;
    for (int i = 0; i < w.filter(0)->count(); ++i)
        floors << w.filter(0)->itemText(i);
    EXPECT_EQ(floors.join(u',').toStdString(), ",B1,GG, 1, 2,P1"); // GG reads as floor 0
    w.filter(0)->setCurrentIndex(1);
    w.SSCmd_Search_Click();
    EXPECT_EQ(list.text(LC::Symbol, 1).toStdString(), "AW1");
    EXPECT_EQ(list.text(LC::Symbol, 2), QString());
    w.filter(0)->setCurrentIndex(0);
    w.SSCmd_Search_Click();

    // Refusals: nothing ticked; a first line that only continues; a line
    // with a formula but no class or unit.
    platform::GridModel& g = k.lines();
    messages_->answer(platform::mb::OK);
    EXPECT_FALSE(k.Submit());
    EXPECT_EQ(messages_->calls().back().text.toStdString(), "追加する建具記号を選択してください。");
    w.findChild<QPushButton*>(QStringLiteral("SSCmd_CheckOn"))->click();
    EXPECT_EQ(list.text(LC::Tick, 5), QStringLiteral("1"));
    EXPECT_EQ(list.text(LC::Tick, 6), QStringLiteral("0"));
    w.findChild<QPushButton*>(QStringLiteral("SSCmd_CheckOff"))->click();
    list.setText(LC::Tick, 3, QStringLiteral("1")); // KV1
    list.setText(LC::Tick, 5, QStringLiteral("1")); // SD1
    g.setText(MC::SpecName1, 2, QStringLiteral("網入り"));
    messages_->answer(platform::mb::OK);
    EXPECT_FALSE(k.Submit());
    EXPECT_EQ(messages_->calls().back().text.toStdString(), "先頭行は規格複数行にはできません。 2行目");
    g.setText(MC::Formula, 1, QStringLiteral("W*H"));
    messages_->answer(platform::mb::OK);
    EXPECT_FALSE(k.Submit());
    EXPECT_EQ(messages_->calls().back().text.toStdString(), "分類・単位は入力必須です。　1行目");
    g.setText(MC::Class, 1, QStringLiteral("塗装"));
    g.setText(MC::UnitName, 1, QStringLiteral("㎡"));
    g.setText(MC::Multiplier, 1, QStringLiteral("2"));
    g.setText(MC::SpecCode, 2, QStringLiteral("12"));

    const auto stored = [&] {
        return lines(rows(QStringLiteral("SELECT キー１, キー２, 建具記号, 材料区分, 単位, 附属科目コード, 附属計算式, 附属個所, 数量, 附属倍数, "
                                         "附属合計数量 FROM O_建具拾２ WHERE キー１ IN (1, 5) ORDER BY キー１, キー２")) +
                     rows(QStringLiteral("SELECT キー１, キー２, 規格コード２, 規格名称２ FROM O_建具拾３ WHERE キー１ IN (1, 5) AND キー２ > 3 OR "
                                         "キー１ = 5 ORDER BY キー１")));
    };
    // G10: SD1 (900 × 2000, count 3, three lines) gets line 4; KV1 (no
    // lines) line 1 with its symbol.
    QSignalSpy closed(&w, &ui::Data_C1S2_Ikkatsu::closed);
    messages_->answer(platform::mb::OK);
    w.findChild<QPushButton*>(QStringLiteral("SSCmd_Submit"))->click();
    ASSERT_EQ(closed.count(), 1) << messages_->calls().back().text.toStdString();
    EXPECT_TRUE(closed.at(0).at(0).toBool());
    EXPECT_EQ(g.text(MC::Multiplier, 1), QStringLiteral("2.0"));
    EXPECT_EQ(stored(), "1|1|SD1|1|2|010|W*H|2.0|||\n"
                        "1|2||2|2|010|W*H||||\n"
                        "1|3||1|2|010|(W+H)*2||||\n"
                        "1|4||1|2|131|W*H|2.0|3.60||10.80\n"
                        "5|1|KV1|1|2|131|W*H|2.0|0.18||0.18\n"
                        "1|4|000012|網入り\n"
                        "5|1|000012|網入り");
}

TEST_P(FittingAidsTest, BatchEntryGridKeysNamesAndTheRangeSum)
{
    names_.kamoku = {{QStringLiteral("010"), QStringLiteral("建具工事")}};
    ui::Data_C1S2_Ikkatsu w(*db_, Kind::normal(), names_, {}, false);
    ASSERT_TRUE(w.Display());
    platform::GridView* v = w.linesView();
    platform::GridModel& g = w.model().lines();
    namespace MC = fittings::store::MawariCol;
    auto type = [&](int col, int row, const char* keys) { typeKeys(*v, col, row, keys, col == MC::Class ? 2 : 1); };
    // A class by its number in the list (6 内装, 7 その他); 8 is no class.
    const struct {
        const char* key;
        const char* shown;
    } classes[] = {{"2", "ｶﾞﾗｽ"}, {"6", "内装"}, {"7", "その他"}, {"8", "その他"}};
    for (const auto& c : classes) {
        type(MC::Class, 1, c.key);
        EXPECT_EQ(g.text(MC::Class, 1).toStdString(), c.shown) << c.key;
    }
    // A unit by its list item, its code alongside; a typed code brings the name.
    type(MC::UnitName, 1, "1");
    EXPECT_EQ(g.text(MC::UnitName, 1).toStdString(), "㎡");
    EXPECT_EQ(g.text(MC::Unit, 1).toStdString(), "2");
    type(MC::Unit, 2, "3");
    EXPECT_EQ(g.text(MC::UnitName, 2).toStdString(), "ヶ所");
    // Codes take digits; the cost item brings its name.
    type(MC::CostItem, 1, "0a10");
    EXPECT_EQ(g.text(MC::CostItem, 1).toStdString(), "010");
    EXPECT_EQ(g.text(MC::CostItemName, 1).toStdString(), "建具工事");
    // 倍数: "9" after "99" taken, after "999" swallowed; one point; left as one decimal.
    type(MC::Multiplier, 1, "9999");
    EXPECT_EQ(g.text(MC::Multiplier, 1).toStdString(), "999.0");
    // A key typed into a cell that is not open replaces its text, so the
    // stored "999" does not count against it.
    g.setText(MC::Multiplier, 1, QStringLiteral("999"));
    type(MC::Multiplier, 1, "5");
    EXPECT_EQ(g.text(MC::Multiplier, 1).toStdString(), "5.0");
    // A pasted 1500 is cleared when left, and the active cell stays on it.
    g.setText(MC::Multiplier, 1, QStringLiteral("1500"));
    g.setActiveCell(MC::Multiplier, 1);
    EXPECT_FALSE(v->moveActiveCell(MC::Count, 1));
    EXPECT_EQ(g.text(MC::Multiplier, 1), QString());
    EXPECT_EQ(g.activeCol(), int(MC::Multiplier));
    g.setText(MC::Multiplier, 1, QString());
    type(MC::Multiplier, 1, "1.2.5");
    EXPECT_EQ(g.text(MC::Multiplier, 1).toStdString(), "1.2");
    // 係数 "2" left as "2.0"; a formula in capitals with a "0" before a leading point.
    type(MC::Factor, 1, "2");
    EXPECT_EQ(g.text(MC::Factor, 1).toStdString(), "2.0");
    // 個所 without a formula is emptied when the row's multiplier cells are left.
    type(MC::Count, 1, "3");
    EXPECT_EQ(g.text(MC::Count, 1), QString());
    type(MC::Formula, 1, "w*.5;");
    EXPECT_EQ(g.text(MC::Formula, 1).toStdString(), "W*0.5");
    type(MC::Count, 1, "3");
    EXPECT_EQ(g.text(MC::Count, 1).toStdString(), "3");
    // "=n:m" sums the numeric quantities of rows n to m; =5:3 and =3:3 stay.
    g.setText(MC::Quantity, 2, QStringLiteral("1.80"));
    g.setText(MC::Quantity, 3, QStringLiteral("x"));
    g.setText(MC::Quantity, 4, QStringLiteral("3.60"));
    type(MC::Formula, 5, "=2:4");
    EXPECT_EQ(g.text(MC::Formula, 5).toStdString(), "1.80+3.60");
    for (const char* f : {"=5:3", "=3:3"}) {
        g.setText(MC::Formula, 6, QString());
        type(MC::Formula, 6, f);
        EXPECT_EQ(g.text(MC::Formula, 6).toStdString(), f);
    }
    // A 40-byte name keeps 32 bytes; the rest goes below.
    type(MC::MaterialName1, 7, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
    EXPECT_EQ(g.text(MC::MaterialName1, 7).toStdString(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_EQ(g.text(MC::MaterialName2, 7).toStdString(), "6789abcd");
    messages_->answer(platform::mb::OK);
    w.close();
}

TEST_P(FittingAidsTest, BatchEntryGlassRowsFollowTheFirstTickedFitting)
{
    // The glass set of the fixture's fittings (内部, 010/01, no shape, no skirting cut).
    for (const auto& [branch, cls, name, formula, multiplier] :
         {std::tuple{1, "4", "シーリング", "W*H+0.1", "2.0"}, std::tuple{2, "1", "清掃", "(W+H)*2", ""}})
        db_->execute(QStringLiteral("INSERT INTO 建具関連ﾏｽﾀｰ (ガラスフラグ, 内外, 本体科目コード, 本体集計コード, 建具形状, 巾木欠除, 枝番, "
                                    "附属分類コード, 附属材料名称, 附属単位コード, 附属科目コード, 附属計算式, 附属倍数) "
                                    "VALUES (1, '0', '010', '01', ' ', ' ', ?, ?, ?, '1', '010', ?, ?)"),
                     {branch, QString::fromUtf8(cls), QString::fromUtf8(name), QString::fromUtf8(formula), QString::fromUtf8(multiplier)});
    ui::Data_C1S2_Ikkatsu w(*db_, Kind::normal(), names_, {}, false);
    ASSERT_TRUE(w.Display());
    platform::GridModel& g = w.model().lines();
    namespace MC = fittings::store::MawariCol;
    g.setText(MC::Class, 1, QStringLiteral("塗装"));
    g.setText(MC::Formula, 1, QStringLiteral("W*H"));
    g.setText(MC::Class, 2, QStringLiteral("ｶﾞﾗｽ"));
    g.setText(MC::Formula, 2, QStringLiteral("1.2*0.9"));
    g.setText(MC::SpecName1, 3, QStringLiteral("網入り"));
    g.setText(MC::SpecName1, 4, QStringLiteral("型板"));
    g.setText(MC::Class, 5, QStringLiteral("塗装"));
    QPushButton* glass = w.findChild<QPushButton*>(QStringLiteral("Command2"));
    ASSERT_NE(glass, nullptr);
    const auto column = [&](int col) {
        QStringList out;
        for (int r = 1; r <= g.lastDataRow(); ++r)
            out << g.text(col, r);
        return out.join(u',').toStdString();
    };
    // Refused: a paint row; two rows selected; no fitting ticked.
    g.setActiveCell(MC::Formula, 1);
    glass->click();
    EXPECT_EQ(messages_->calls().back().text.toStdString(), "分類がｶﾞﾗｽの行を1行選択してください．");
    g.setActiveCell(MC::Formula, 2);
    g.setSelection(platform::CellRange::rows(2, 3));
    glass->click();
    EXPECT_EQ(messages_->calls().back().text.toStdString(), "分類がｶﾞﾗｽの行を1行選択してください．");
    g.setActiveCell(MC::Formula, 2);
    g.setSelection(platform::CellRange(MC::Formula, 2));
    glass->click();
    EXPECT_EQ(messages_->calls().back().text.toStdString(), "建具一覧にチェックが付いているデータがありません。");
    EXPECT_EQ(column(MC::Class), "塗装,ｶﾞﾗｽ,,,塗装");
    // SD1 ticked: the set below the glass row's two continuation lines,
    // its W and H the glass row's factors.
    ASSERT_EQ(w.model().list().text(IkkatsuCol::Symbol, 4), QStringLiteral("SD1"));
    w.model().list().setText(IkkatsuCol::Tick, 4, QStringLiteral("1"));
    const size_t asked = messages_->calls().size();
    glass->click();
    EXPECT_EQ(messages_->calls().size(), asked) << messages_->calls().back().text.toStdString();
    EXPECT_EQ(column(MC::Class), "塗装,ｶﾞﾗｽ,,,ｺｰｷﾝｸﾞ,塗装,塗装");
    EXPECT_EQ(column(MC::Formula), "W*H,1.2*0.9,,,1.2*0.9+0.1,(1.2+0.9)*2,");
    EXPECT_EQ(column(MC::Multiplier), ",,,,2.0,,");
    EXPECT_EQ(column(MC::MaterialName1), ",,,,シーリング,清掃,");
    EXPECT_EQ(column(MC::UnitName), ",,,,ｍ,ｍ,");
    messages_->answer(platform::mb::OK);
    w.close();
}

TEST_P(FittingAidsTest, BatchEntryEditMenuAndDisplays)
{
    // The settings file of a data root of the test's own.
    testsupport::ScopedEnv root("TEV_DATA_ROOT", tempPath().toUtf8());
    ASSERT_TRUE(QDir().mkpath(tempPath() + QStringLiteral("/TEV8/QZ/SYSTEM")));
    {
        QFile ini(tempPath() + QStringLiteral("/TEV8/QZ/SYSTEM/TEVQZ80.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    }
    ui::Data_C1S2_Ikkatsu w(*db_, Kind::normal(), names_, {}, false);
    ASSERT_TRUE(w.Display());
    platform::GridModel& g = w.model().lines();
    namespace MC = fittings::store::MawariCol;
    const auto action = [&](const char* name) {
        for (QAction* a : w.editMenu()->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return static_cast<QAction*>(nullptr);
    };
    QStringList names;
    for (QAction* a : w.editMenu()->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(names.join(u',').toStdString(), "ﾏｽﾀ参照(&A),-,切り取り(&T),ｺﾋﾟｰ(&C),貼り付け(&P),行挿入（空白）(&H),行挿入(ｺﾋﾟｰ)(&I),ｸﾘｱ(&K),"
                                              "行削除(&D),行追加(&R),-,名称表示(&N),ｺｰﾄﾞ表示(&Z),-,列幅を標準に戻す");
    // Nothing stored: the name display; 数量, 合計数量, SEQ and 枝番 never shown.
    const auto shown = [&] {
        QStringList out;
        for (int c = 1; c <= MC::Count_; ++c)
            if (!g.isColHidden(c))
                out << QString::number(c);
        return out.join(u',').toStdString();
    };
    EXPECT_FALSE(w.model().CodeDisplay());
    EXPECT_EQ(shown(), "1,3,4,6,7,9,16,19,21,25");
    // F9: the code display, written for the editor too; again: nothing.
    w.activateWindow();
    w.linesView()->setFocus();
    QTest::keyClick(w.linesView(), Qt::Key_F9);
    EXPECT_TRUE(w.model().CodeDisplay());
    EXPECT_EQ(shown(), "1,2,5,8,10,12,16,19,21,25");
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue(QStringLiteral("建具廻り表示項目"), QStringLiteral("2")).toStdString(), "1");
    EXPECT_FALSE(w.model().SwitchDisplay(true));
    action("mnu_NameIn")->trigger();
    EXPECT_EQ(shown(), "1,3,4,6,7,9,16,19,21,25");
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue(QStringLiteral("建具廻り表示項目"), QStringLiteral("2")).toStdString(), "0");
    EXPECT_TRUE(w.model().StandardWidths());
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue(QStringLiteral("建具廻り表示幅"), QStringLiteral("16")).toStdString(), "16.25");

    // Rows: 行挿入（空白） on whole row 2, 行追加 twenty rows, 行削除 after OK.
    g.setText(MC::Formula, 1, QStringLiteral("W*H"));
    g.setText(MC::Formula, 2, QStringLiteral("(W+H)*2"));
    const int rows = g.maxRows();
    g.setActiveCell(1, 2);
    g.setSelection(platform::CellRange::rows(2, 2));
    action("mnu_Insert_Spc")->trigger();
    EXPECT_EQ(g.text(MC::Formula, 2), QString());
    EXPECT_EQ(g.text(MC::Formula, 3).toStdString(), "(W+H)*2");
    action("mnu_AddRow")->trigger();
    EXPECT_EQ(g.maxRows(), rows + 1 + 20);
    g.setActiveCell(1, 1);
    g.setSelection(platform::CellRange::rows(1, 1));
    messages_->answer(platform::mb::Cancel);
    action("mnu_delete")->trigger();
    EXPECT_EQ(messages_->calls().back().text.toStdString(), "削除を行います．よろしいですか？");
    EXPECT_EQ(g.text(MC::Formula, 1).toStdString(), "W*H");
    messages_->answer(platform::mb::OK);
    action("mnu_delete")->trigger();
    EXPECT_EQ(g.text(MC::Formula, 2).toStdString(), "(W+H)*2");
    // ｺﾋﾟｰ of whole row 2 and 行挿入(ｺﾋﾟｰ) above row 1; ｸﾘｱ of one cell;
    // 貼り付け of the copied row over whole row 5.
    const auto select = [&](const platform::CellRange& r, int col, int row) {
        g.setActiveCell(col, row);
        g.setSelection(r);
    };
    select(platform::CellRange::rows(2, 2), 1, 2);
    action("mnu_Copy")->trigger();
    select(platform::CellRange::rows(1, 1), 1, 1);
    action("mnu_Insert_Copy")->trigger();
    select(platform::CellRange(MC::Formula, 3), MC::Formula, 3);
    action("mnu_clear")->trigger();
    select(platform::CellRange::rows(5, 5), 1, 5);
    action("mnu_Paste")->trigger();
    QStringList formulas;
    for (int r = 1; r <= 5; ++r)
        formulas << g.text(MC::Formula, r);
    EXPECT_EQ(formulas.join(u'|').toStdString(), "(W+H)*2||||(W+H)*2");
    // The zoom: 150 % scales the widths and is kept for the fittings
    // screens; the standard widths are stored at 100 % and shown zoomed;
    // Zoom(1) is one step smaller.
    const double formulaWidth = g.colWidth(MC::Formula);
    w.findChild<QAction*>(QStringLiteral("mnu_ViewZoom_4"))->trigger();
    EXPECT_DOUBLE_EQ(g.colWidth(MC::Formula), formulaWidth * 1.5);
    EXPECT_EQ(func::Get_IniZoom(QStringLiteral("ズーム")), 4);
    action("mnu_TujouStdColWidth")->trigger();
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue(QStringLiteral("建具廻り表示幅"), QStringLiteral("16")).toStdString(), "16.25");
    EXPECT_DOUBLE_EQ(g.colWidth(MC::Formula), 16.25 * 1.5);
    w.findChild<QPushButton*>(QStringLiteral("Zoom_1"))->click();
    EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("mnu_ViewZoom_3"))->isChecked());
    EXPECT_DOUBLE_EQ(w.zoom().rate, 1.25);
    // Closing keeps the widths (at 100 %) and the window's place for the
    // next opening at the same zoom.
    g.setColWidth(MC::Formula, 20);
    w.move(40, 30);
    w.resize(900, 500);
    messages_->answer(platform::mb::OK);
    w.close();
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue(QStringLiteral("建具廻り表示幅"), QStringLiteral("16")).toStdString(), "16");
    ui::Data_C1S2_Ikkatsu again(*db_, Kind::normal(), names_, {}, false);
    ASSERT_TRUE(again.Display());
    EXPECT_EQ(again.size(), QSize(900, 500));
    EXPECT_EQ(again.model().lines().colWidth(MC::Formula), 20);
    again.close();
}

// The editor's pickers as the batch entry sees them.
struct RecordingPickers : pickers::PickerCalls {
    QStringList calls;
    void setCallingScreen(QObject* screen, pickers::PickReceiver*) override { calls << (screen ? "caller" : "no caller"); }
    void setPickContext(pickers::PickSource s, const QString&, const QString& kamoku) override
    {
        calls << QStringLiteral("context %1 %2").arg(int(s)).arg(kamoku);
    }
    void open(int kind, int source) override { calls << QStringLiteral("open %1 %2").arg(kind).arg(source); }
    void unload(const QString& name) override { calls << QStringLiteral("unload ") + name; }
};

TEST_P(FittingAidsTest, BatchEntryMasterReferenceTakesThePicks)
{
    names_.kamoku = {{QStringLiteral("123"), QStringLiteral("金属工事")}};
    ui::Data_C1S2_Ikkatsu w(*db_, Kind::normal(), names_, {}, false);
    RecordingPickers p;
    w.setPickers(&p, false);
    ASSERT_TRUE(w.Display());
    platform::GridModel& g = w.model().lines();
    namespace MC = fittings::store::MawariCol;
    platform::GridView* v = w.linesView();
    const auto f1 = [&](int col, int row) {
        g.setActiveCell(col, row);
        v->setFocus();
        QTest::keyClick(v, Qt::Key_F1);
    };
    // A glass row: no cost-item context; a row of cost item 123 starts there.
    g.setText(MC::Class, 1, QStringLiteral("ｶﾞﾗｽ"));
    f1(MC::MaterialName1, 1);
    g.setText(MC::CostItem, 2, QStringLiteral("123"));
    f1(MC::SpecCode, 2);
    f1(MC::UnitName, 2);
    f1(MC::Summary, 2); // nothing opens
    // F1 in the fitting list opens nothing.
    w.model().list().setActiveCell(fittings::aids::IkkatsuCol::Symbol, 1);
    w.listView()->setFocus();
    QTest::keyClick(w.listView(), Qt::Key_F1);
    EXPECT_EQ(p.calls.join(u';').toStdString(), "context 1 ;caller;open 8 1;context 1 123;caller;open 9 1;caller;open 10 0");
    // The unit picked lands in the recorded row: code and name.
    pickers::Pick unit;
    unit.pickKind = 0;
    unit.code = QStringLiteral("2");
    unit.name = QStringLiteral("㎡");
    w.takePick(unit);
    EXPECT_EQ(g.text(MC::Unit, 2).toStdString(), "2");
    EXPECT_EQ(g.text(MC::UnitName, 2).toStdString(), "㎡");
    // A material: its code, its cost item and name, split at 32 bytes.
    f1(MC::MaterialCode, 3);
    pickers::LinkedPick m;
    m.code = QStringLiteral("123004");
    m.name = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    g.setText(MC::MaterialName2, 3, QStringLiteral("old"));
    w.takeLinkedPick(m);
    EXPECT_EQ(g.text(MC::MaterialCode, 3).toStdString(), "123004");
    EXPECT_EQ(g.text(MC::CostItem, 3).toStdString(), "123");
    EXPECT_EQ(g.text(MC::CostItemName, 3).toStdString(), "金属工事");
    EXPECT_EQ(g.text(MC::MaterialName1, 3).toStdString(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_EQ(g.text(MC::MaterialName2, 3).toStdString(), "6789");
    // A specification pick when a material was asked for is not taken.
    m.specification = true;
    w.takeLinkedPick(m);
    EXPECT_EQ(g.text(MC::SpecCode, 3), QString());
    messages_->answer(platform::mb::OK);
    w.close();
    EXPECT_EQ(p.calls.back().toStdString(), "no caller");
}

TEST_P(FittingAidsTest, BatchEntryFailureWritesNothing)
{
    FailingIkkatsu k(*db_, Kind::normal(), names_, {}, false);
    ASSERT_TRUE(k.Load());
    namespace MC = fittings::store::MawariCol;
    for (int r = 1; r <= 4; ++r)
        k.list().setText(IkkatsuCol::Tick, r, QStringLiteral("1"));
    k.lines().setText(MC::Class, 1, QStringLiteral("塗装"));
    k.lines().setText(MC::Unit, 1, QStringLiteral("2"));
    k.lines().setText(MC::Formula, 1, QStringLiteral("W*H"));
    const std::string before = lines(rows(QStringLiteral("SELECT * FROM O_建具拾２ ORDER BY キー１, キー２")));
    k.failAt = 3;
    messages_->answer(platform::mb::OK);
    EXPECT_FALSE(k.Submit());
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT * FROM O_建具拾２ ORDER BY キー１, キー２"))), before);
    EXPECT_TRUE(messages_->calls().back().text.startsWith(QStringLiteral("建具記号「PD1」の建具廻の登録に失敗しました。")))
        << messages_->calls().back().text.toStdString();
    EXPECT_EQ(k.lines().text(MC::Formula, 1), QStringLiteral("W*H"));

    // A row the table refuses (PD1's rows 1 and 3: its new row would take
    // キー２ 3 again) names its own fitting, and nothing is written.
    k.failAt = 0;
    codec::InsertRow(*db_, QStringLiteral("O_建具拾２"), codec::ItemRow(tosoItem("4", "W"), 3, 3, QString(), {}, {}, {}));
    const std::string withGap = lines(rows(QStringLiteral("SELECT * FROM O_建具拾２ ORDER BY キー１, キー２")));
    messages_->answer(platform::mb::OK);
    EXPECT_FALSE(k.Submit());
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT * FROM O_建具拾２ ORDER BY キー１, キー２"))), withGap);
    EXPECT_TRUE(messages_->calls().back().text.startsWith(QStringLiteral("建具記号「PD1」の建具廻の登録に失敗しました。")))
        << messages_->calls().back().text.toStdString();
}

class FailingSymbols : public SymbolJoinery {
public:
    using SymbolJoinery::SymbolJoinery;
    bool failInsert = false;

protected:
    void stepDone(Step s) override
    {
        if (failInsert && s == Step::Insert)
            throw platform::Error(platform::err::ErrorsInCommand, QStringLiteral("injected"));
    }
};

namespace SC = SymbolCol;

void setSymbolRow(platform::GridModel& g, int row, std::initializer_list<const char*> cells)
{
    int c = SC::Symbol;
    for (const char* t : cells)
        g.setText(c++, row, QString::fromUtf8(t));
}

TEST_P(FittingAidsTest, SymbolGroupsSavedInOneTransaction)
{
    // SD1 on floors 2 and 3 form one group; AW1 gets a detail row of its body.
    testsupport::insertFitting(*db_, false, 5, 5, tosoBody("SD1", "3", "900", "2000", "2"), {tosoItem("1", "W*H")});
    db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                "細目, 細目枝番, 更新) VALUES (2, 0, '0', '   ', ' ', 0, 2, 2, '010', '01', 'A1', 1, 0)"));
    SymbolJoinery s(*db_, Kind::normal(), {}, false, false);
    s.LoadData(QStringLiteral("010"), QStringLiteral("01"));
    platform::GridModel& g = s.grid();
    ASSERT_EQ(g.maxRows(), SC::kMinRows);
    QStringList shownRows;
    for (int r = 1; r <= 5; ++r)
        shownRows << g.text(SC::Symbol, r) + u'|' + g.text(SC::W, r) + u'|' + g.text(SC::Formula, r);
    EXPECT_EQ(lines(shownRows), "SD1|900|\nAW1|1800|\nPD1|600|\nGD1|1000|\n||");

    g.setText(SC::W, 1, QStringLiteral("950"));          // both SD1 bodies
    g.clearBlock(platform::CellRange(SC::Symbol, 2, SC::Skirting, 2)); // AW1 emptied
    s.deleteRows(3, 3);                                   // PD1 deleted; GD1 moves up
    setSymbolRow(g, 4, {"SD9", "", "900", "2000"});
    s.setModified(true);
    EXPECT_EQ(s.CheckData().code, 0);

    // A failure at the insert writes nothing and keeps the grid.
    FailingSymbols f(*db_, Kind::normal(), {}, false, false);
    f.LoadData(QStringLiteral("010"), QStringLiteral("01"));
    f.grid().setText(SC::W, 1, QStringLiteral("950"));
    setSymbolRow(f.grid(), 5, {"SD9", "", "900", "2000"});
    f.failInsert = true;
    f.setModified(true);
    const std::string before = lines(rows(QStringLiteral("SELECT キー１, 本体巾 FROM O_建具拾１ ORDER BY キー１")));
    messages_->answer(platform::mb::OK);
    EXPECT_FALSE(f.SaveData());
    EXPECT_TRUE(messages_->calls().back().text.startsWith(QStringLiteral("InsertData : "))) << messages_->calls().back().text.toStdString();
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, 本体巾 FROM O_建具拾１ ORDER BY キー１"))), before);
    EXPECT_TRUE(f.modified());
    EXPECT_EQ(f.grid().text(SC::Symbol, 5), QStringLiteral("SD9"));

    ASSERT_TRUE(s.SaveData());
    EXPECT_FALSE(s.modified());
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, キー２, 区分, 連番, 建具記号, 建具形状, 本体巾, 本体高さ, 階ｺｰﾄﾞ1, 内外, "
                                        "仕上区分ｺｰﾄﾞ, 本体科目コード, 本体集計コード, 表示計算式, 合計数量 FROM O_建具拾１ ORDER BY キー１"))),
              "1|1|C1|1|SD1||950|2000|2|0|0|010|01|0.95*2.00|1.90\n"
              "4|4|C1|4|GD1||1000|1000|GG|0|0|010|01|1.00*1.00|1.00\n"
              "5|5|C1|5|SD1||950|2000|3|0|0|010|01|0.95*2.00|1.90\n"
              "6|6|C1|6|SD9||900|2000||0|0|010|01|0.90*2.00|1.80");
    // The stored forms: symbol in 8, sizes right-aligned in 6, no floor.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 建具記号 || '/' || 本体巾 || '/' || 階ｺｰﾄﾞ1 || '/' || 建具形状 FROM O_建具拾１ WHERE キー１ = 6")).toText(),
              QStringLiteral("SD9     /   900/  / "));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT DISTINCT キー１ FROM O_建具拾２ ORDER BY キー１"))), "1\n4\n5");
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, 拾い区分 FROM 細目 ORDER BY キー１, キー２"))), "1|3\n1|3");
}

TEST_P(FittingAidsTest, SymbolChecksNameTheFault)
{
    testsupport::insertFitting(*db_, true, 1, 1, tosoBody("TD1", "  ", "900", "2000", ""), {});
    struct Case {
        std::initializer_list<const char*> cells;
        int code;
        const char* message;
    };
    const QString other = Kind::normal().duplicateOfOther;
    const Case cases[] = {
        {{"", "", "", "", "", "", "1"}, 1, "建具記号が未入力です。"},
        {{"ab", "", "900", "2000"}, 5, "建具記号にaa～zzは使用できません。"},
        {{"X1", "", "900", "2000"}, 6, "建具記号に不正なデータが設定されています。"},
        {{"Ｄ１", "", "900", "2000"}, 6, "建具記号に不正なデータが設定されています。"},
        {{"D 1", "", "900", "2000"}, 6, "建具記号に不正なデータが設定されています。"},
        {{"D1", "", "9a", "2000"}, 2, "〈Ｗ〉、〈Ｈ〉、〈w(A)〉、〈h(B)〉のいずれかに不正なデータが設定されています。"},
        {{"D1", "13", "1000", "5"}, 7, "形状が13の場合、\nＨ、w(A)、h(B)項目の入力は不要です。\n(1行目)"},
        {{"D1", "13", ""}, 7, "形状が 13 の場合、\nＷ項目を入力して下さい。\n(1行目)"},
        {{"D1", "5", "900", "2000", "300"}, 7, "形状が 5 の場合、\nＷ、Ｈ、w(A)、h(B)項目を入力して下さい。\n(1行目)"},
        {{"D1", "", "900"}, 7, "Ｗ、Ｈ項目を入力して下さい。\n(1行目)"},
        {{"D1", "", "900", "2000", "300"}, 7, "w(A)、h(B)項目の入力は不要です。\n(1行目)"},
        {{"TD1", "", "900", "2000"}, 4, ""},
        {{"abc", "13", "1000"}, 0, ""},
        {{"SD1", "", "900", "2000"}, 3, "建具記号が重複しています。"}, // SD1 is already row 1 of 010/01
    };
    for (const Case& c : cases) {
        SymbolJoinery s(*db_, Kind::normal(), {}, false, false);
        const bool withSd1 = c.code == 3;
        s.LoadData(QStringLiteral("010"), withSd1 ? QStringLiteral("01") : QStringLiteral("99"));
        setSymbolRow(s.grid(), withSd1 ? 5 : 1, c.cells);
        const SymbolCheck r = s.CheckData();
        const std::string what = std::string(*c.cells.begin()) + " " + r.message.toStdString();
        EXPECT_EQ(r.code, c.code) << what;
        if (c.code == 4)
            EXPECT_EQ(r.message, other + QStringLiteral("\n1行目　建具記号：TD1"));
        else
            EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << what;
    }
    SymbolJoinery x(*db_, Kind::normal(), {}, true, true);
    x.LoadData(QStringLiteral("010"), QStringLiteral("99"));
    setSymbolRow(x.grid(), 1, {"X1", "13", "1000"});
    x.SetRowKeisanSiki(1);
    EXPECT_EQ(x.CheckData().code, 0);
    EXPECT_EQ(x.grid().text(SC::Formula, 1), QStringLiteral("1.000*1.000*3.14"));
}

TEST_P(FittingAidsTest, SymbolWindowTypesSavesAtCloseAndCancels)
{
    db_->execute(QStringLiteral("DELETE FROM 科目設定"));
    db_->execute(QStringLiteral("INSERT INTO 科目設定 (集計先科目１, 集計先科目２) VALUES ('020', '010')"));
    names_.kamoku = {{QStringLiteral("010"), QStringLiteral("建具工事")}, {QStringLiteral("020"), QStringLiteral("木製建具工事")}};
    names_.syukei[10] = {{QStringLiteral("01"), QStringLiteral("一般")}};
    const auto run = [&](bool cancel) {
        auto* w = new ui::Data_C1S2_SymbolJoinery(*db_, Kind::normal(), names_, {}, false, false, QStringLiteral("階別数量入力"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        QSignalSpy closed(w, &ui::Data_C1S2_SymbolJoinery::closed);
        EXPECT_TRUE(w->Display());
        EXPECT_EQ(w->costItemBox()->currentText(), QStringLiteral("010   建具工事"));
        EXPECT_EQ(w->model().grid().text(SC::Symbol, 1), QString()); // summary blank: none of 01
        w->summaryBox()->setCurrentIndex(1);
        emit w->summaryBox()->activated(1);
        EXPECT_EQ(w->model().grid().text(SC::Symbol, 1), QStringLiteral("SD1"));
        platform::GridView* v = w->gridView();
        if (!cancel) { // the cursor keys stay inside the symbol's columns
            const int last = w->model().grid().maxRows();
            expectKeyMoves(*v, SC::W, 5,
                           {{Qt::Key_Home, kNoMods, SC::Symbol, 5}, {Qt::Key_End, Qt::ControlModifier, SC::Skirting, last},
                            {Qt::Key_Down, kNoMods, SC::Skirting, last}, {Qt::Key_Home, Qt::ControlModifier, SC::Symbol, 1},
                            {Qt::Key_Up, kNoMods, SC::Symbol, 1}, {Qt::Key_Left, Qt::ControlModifier, SC::Symbol, 1}});
        }
        const auto type = [&](int col, const char* keys) {
            v->stopEdit();
            w->model().grid().setActiveCell(col, 5);
            v->activateWindow();
            v->setFocus();
            for (const char* k = keys; *k; ++k)
                QTest::keyClick(v->isEditing() && v->editorWidget() ? v->editorWidget() : static_cast<QWidget*>(v), *k);
            v->stopEdit();
        };
        type(SC::Symbol, "XS=D2"); // X refused, the rest typed
        type(SC::W, "8a00");       // digits only
        type(SC::H, "2100");
        EXPECT_EQ(w->model().grid().text(SC::Symbol, 5), QStringLiteral("S=D2"));
        EXPECT_EQ(w->model().grid().text(SC::Formula, 5), QStringLiteral("0.80*2.10"));
        if (cancel) {
            w->findChild<QPushButton*>(QStringLiteral("SSCmd_SymbolJoinery_Cancel"))->click();
        } else {
            messages_->answer(platform::mb::No);
            w->SSCmd_SymbolJoinery_Close_Click(); // No: stays open
            EXPECT_EQ(closed.count(), 0);
            messages_->answer(platform::mb::Yes);
            w->findChild<QPushButton*>(QStringLiteral("SSCmd_SymbolJoinery_Close"))->click();
        }
        EXPECT_EQ(closed.count(), 1);
        return closed.count() ? closed.at(0).at(0).toBool() : false;
    };
    EXPECT_FALSE(run(true));
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１ FROM O_建具拾１ WHERE 建具記号 = 'S=D2    '")).size(), 0);
    EXPECT_TRUE(run(false));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, 本体巾, 本体高さ, 合計数量 FROM O_建具拾１ WHERE 建具記号 = 'S=D2    '"))),
              "5|800|2100|1.68");
}


// A cost item typed into the box (none is set up in 科目設定) is taken when
// the box is left, so the symbols typed are saved under the code shown.
TEST_P(FittingAidsTest, SymbolWindowTakesACostItemTypedIntoItsBox)
{
    db_->execute(QStringLiteral("DELETE FROM 科目設定"));
    auto* w = new ui::Data_C1S2_SymbolJoinery(*db_, Kind::normal(), names_, {}, false, false, QStringLiteral("階別数量入力"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    ASSERT_TRUE(w->Display());
    EXPECT_EQ(w->costItemBox()->count(), 0);
    QLineEdit* typed = w->costItemBox()->lineEdit();
    QTest::keyClicks(typed, QStringLiteral("190"));
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason); // Tab to the grid
    QCoreApplication::sendEvent(typed, &left);
    EXPECT_EQ(w->model().costItem(), QStringLiteral("190"));
    EXPECT_EQ(w->costItemBox()->currentText(), QStringLiteral("190"));
    setSymbolRow(w->model().grid(), 1, {"SD7", "", "900", "2000"});
    w->model().SetRowKeisanSiki(1);
    w->model().setModified(true);
    messages_->answer(platform::mb::Yes);
    w->findChild<QPushButton*>(QStringLiteral("SSCmd_SymbolJoinery_Close"))->click();
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 本体科目コード, 本体巾 FROM O_建具拾１ WHERE 建具記号 = 'SD7     '"))), "190|900");
}

// 建具記号入力's edit commands through its grid: Ctrl+V pastes a block
// (its formula worked out) but not into the shape column, Ctrl+C copies,
// a click counts as an edit, ｸﾘｱ of a whole row empties its seven input
// columns (its group key stays, so the save deletes the group), a shape
// button writes its shape and picture, the widths go to the settings file
// (standard ones when none are stored), and the quantity button's refusal
// keeps the window.
TEST_P(FittingAidsTest, SymbolWindowPastesClearsShapesAndWidths)
{
    testsupport::ScopedEnv root("TEV_DATA_ROOT", tempPath().toUtf8());
    ASSERT_TRUE(QDir().mkpath(tempPath() + QStringLiteral("/TEV8/QZ/SYSTEM")));
    db_->execute(QStringLiteral("DELETE FROM 科目設定"));
    db_->execute(QStringLiteral("INSERT INTO 科目設定 (集計先科目１, 集計先科目２) VALUES ('020', '010')"));
    names_.kamoku = {{QStringLiteral("010"), QStringLiteral("建具工事")}};
    names_.syukei[10] = {{QStringLiteral("01"), QStringLiteral("一般")}};
    ui::Data_C1S2_SymbolJoinery w(*db_, Kind::normal(), names_, {}, false, false, QStringLiteral("階別数量入力"));
    QSignalSpy handed(&w, &ui::Data_C1S2_SymbolJoinery::handedOver);
    ASSERT_TRUE(w.Display());
    w.summaryBox()->setCurrentIndex(1);
    emit w.summaryBox()->activated(1);
    platform::GridModel& g = w.model().grid();
    ASSERT_EQ(g.text(SC::Symbol, 1), QStringLiteral("SD1"));
    QStringList widths;
    func::Load_SpdColWidth(g, QStringLiteral("建具記号入力表示幅"), widths);
    EXPECT_EQ(widths.mid(3).join(u',').toStdString(), "9,3.5,7.5,7.5,9.5,9.5,7.25");
    EXPECT_FALSE(w.model().modified());
    platform::GridView* v = w.gridView();
    emit v->cellClicked(SC::W, 1);
    EXPECT_TRUE(w.model().modified());
    w.model().setModified(false);

    const auto ctrl = [&](int col, int row, Qt::Key key) {
        v->stopEdit();
        g.setActiveCell(col, row);
        v->activateWindow();
        v->setFocus();
        QTest::keyClick(v, key, Qt::ControlModifier);
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("KD1\t\t800\t2000"));
    ctrl(SC::Symbol, 6, Qt::Key_V);
    EXPECT_EQ((g.text(SC::Symbol, 6) + u'|' + g.text(SC::W, 6) + u'|' + g.text(SC::H, 6) + u'|' + g.text(SC::Formula, 6)).toStdString(),
              "KD1|800|2000|0.80*2.00");
    EXPECT_TRUE(w.model().modified());
    QGuiApplication::clipboard()->setText(QStringLiteral("5"));
    ctrl(SC::Shape, 6, Qt::Key_V); // the shape column takes no paste
    EXPECT_EQ(g.text(SC::Shape, 6), QString());
    ctrl(SC::W, 1, Qt::Key_C);
    EXPECT_EQ(QGuiApplication::clipboard()->text().trimmed().toStdString(), "900");

    // Shape 13 by its button: its picture, the circle's formula (W only).
    g.setActiveCell(SC::Symbol, 6);
    w.findChild<QPushButton*>(QStringLiteral("SSCmd_Tkeijou_pic_13"))->click();
    EXPECT_EQ(w.shownShape(), 13);
    g.setText(SC::H, 6, QString()); // a circle needs W alone
    w.model().SetRowKeisanSiki(6);
    EXPECT_EQ((g.text(SC::Shape, 6) + u'|' + g.text(SC::Formula, 6)).toStdString(), "13|0.80*0.80*3.14");

    // ｸﾘｱ of row 1 as a whole row; the row commands follow the selection.
    const auto action = [&](const char* name) {
        for (QAction* a : w.editMenu()->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return static_cast<QAction*>(nullptr);
    };
    g.setSelection(platform::CellRange::rows(1, 1));
    emit v->cellClicked(SC::Symbol, 1);
    EXPECT_TRUE(action("mnu_delete")->isEnabled());
    EXPECT_FALSE(action("mnu_Paste")->isEnabled());
    const QString key = g.text(SC::GroupKey, 1);
    action("mnu_clear")->trigger();
    QStringList cells;
    for (int c = SC::Symbol; c <= SC::Skirting; ++c)
        cells << g.text(c, 1);
    EXPECT_EQ(cells.join(u'|').toStdString(), "||||||");
    EXPECT_EQ(g.text(SC::GroupKey, 1), key);
    g.setSelection(platform::CellRange(SC::W, 2));
    emit v->cellClicked(SC::W, 2);
    EXPECT_FALSE(action("mnu_delete")->isEnabled());
    EXPECT_TRUE(action("mnu_Copy")->isEnabled());

    // The quantity button refused: the message, the window stays.
    w.setQuantityRefusal(QStringLiteral("階別指示が「階別集計なし」の場合は階別数量入力できません。"));
    messages_->answer(platform::mb::OK);
    w.quantityButton()->click();
    EXPECT_EQ(messages_->calls().back().text.toStdString(), "階別指示が「階別集計なし」の場合は階別数量入力できません。");
    EXPECT_EQ(handed.count(), 0);
    // The widths set by hand are stored at closing; SD1's group deleted.
    g.setColWidth(SC::Symbol, 12);
    EXPECT_TRUE(w.close());
    func::Load_SpdColWidth(g, QStringLiteral("建具記号入力表示幅"), widths);
    EXPECT_EQ(widths.value(SC::Symbol).toStdString(), "12");
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１ FROM O_建具拾１ WHERE 建具記号 = 'SD1     '")).size(), 0);
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 建具形状, 本体巾, 表示計算式 FROM O_建具拾１ WHERE 建具記号 = 'KD1     '"))),
              "13|800|0.80*0.80*3.14");
}

namespace FQ = FloorQtyCol;

// A per-floor save that fails once the first surroundings are written.
class FailingFloors : public FloorAnotherQuantity {
public:
    using FloorAnotherQuantity::FloorAnotherQuantity;

protected:
    void stepDone(Step s) override
    {
        if (s == Step::Surroundings)
            throw platform::Error(platform::err::ErrorsInCommand, QStringLiteral("injected"));
    }
};
namespace MC = fittings::store::MawariCol;

// 建具記号入力 hands over to 階別数量入力: SD1 900 × 2000 becomes one body
// without floor; counts 3 and 2 on floors 1 and 2 give that body floor 1
// and a copy for floor 2, each with the rule set's surroundings worked out
// with its count; a floorless SD2 is listed at closing and deleted with its
// detail items on Yes.
TEST_P(FittingAidsTest, PerFloorCountsMakeBodiesWithTheirSurroundings)
{
    for (const char* t : {"O_建具拾１", "O_建具拾２", "O_建具拾３", "細目", "科目設定", "O_共通概要A12"})
        db_->execute(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    db_->execute(QStringLiteral("INSERT INTO 科目設定 (集計先科目１, 集計先科目２) VALUES ('010', '190')"));
    db_->execute(QStringLiteral("INSERT INTO O_共通概要A12 (連番, 階構成地下, 階構成一般, 階構成PH) VALUES (1, '  ', '2', '  ')"));
    testsupport::insertCountExampleRules(*db_);
    names_.kamoku = {{QStringLiteral("190"), QStringLiteral("建具工事")}};
    const auto stored = [&](const QString& sql) { return testsupport::valueRows(*db_, sql); };
    {
        ui::Data_C1S2_SymbolJoinery s(*db_, Kind::normal(), names_, {}, false, false, QStringLiteral("階別数量入力"));
        ASSERT_TRUE(s.Display());
        QSignalSpy handed(&s, &ui::Data_C1S2_SymbolJoinery::handedOver);
        typeKeys(*s.gridView(), SC::Symbol, 1, "SD1", SC::W);
        typeKeys(*s.gridView(), SC::W, 1, "900", SC::H);
        typeKeys(*s.gridView(), SC::H, 1, "2000", SC::W);
        s.quantityButton()->click();
        ASSERT_EQ(handed.count(), 1);
    }
    const QString bodies = QStringLiteral("SELECT キー１, キー２, 連番, 建具記号, 本体巾, 本体高さ, 階ｺｰﾄﾞ1, 本体個所, 倍数, 表示計算式, 合計数量 "
                                          "FROM O_建具拾１ ORDER BY キー１");
    EXPECT_EQ(lines(stored(bodies)), "1|1|1|SD1     |   900|  2000|  |   ||0.90*2.00|1.80");

    auto* f = new ui::Data_C1S2_FloorAnotherQuantity(*db_, Kind::normal(), false, false, names_, {});
    f->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy closed(f, &ui::Data_C1S2_FloorAnotherQuantity::closed);
    ASSERT_TRUE(f->Display());
    platform::GridModel& g = f->model().grid();
    EXPECT_EQ(f->windowTitle().toStdString(), "階別数量入力画面");
    EXPECT_EQ((g.text(FQ::FirstCount, 0) + u',' + g.text(FQ::FirstCount + 1, 0) + u',' + g.text(FQ::Symbol, 1)).toStdString(),
              "1階,2階,SD1");
    EXPECT_EQ(g.maxCols(), FQ::FirstCount + 1);
    typeKeys(*f->gridView(), FQ::FirstCount, 1, "3", FQ::FirstCount + 1);
    typeKeys(*f->gridView(), FQ::FirstCount + 1, 1, "a2", FQ::FirstCount); // a letter refused
    typeKeys(*f->gridView(), FQ::Symbol, 1, "7", FQ::FirstCount);          // the symbol takes nothing
    EXPECT_EQ((g.text(FQ::FirstCount + 1, 1) + u'|' + g.text(FQ::Symbol, 1)).toStdString(), "2|SD1");
    EXPECT_EQ((f->model().rowTotals().text(1, 1) + u'|' + f->model().columnTotals().text(FQ::FirstCount, 1) + u'|' +
               f->model().allTotal().text(1, 1))
                  .toStdString(),
              "5|3|5");
    f->findChild<QPushButton*>(QStringLiteral("SSCmd_FloorAnotherQuantity_Close"))->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(closed.count() && closed.at(0).at(0).toBool());
    EXPECT_EQ(lines(stored(bodies)), "1|1|1|SD1     |   900|  2000| 1|  3|  3|0.90*2.00|5.40\n"
                                   "2|2|2|SD1     |   900|  2000| 2|  2|  2|0.90*2.00|3.60");
    EXPECT_EQ(lines(stored(QStringLiteral("SELECT キー１, キー２, 連番, 枝番, 建具記号, 材料区分, 附属計算式, 附属個所, 数量, 附属倍数, "
                                          "附属合計数量 FROM O_建具拾２ ORDER BY キー１, キー２"))),
              "1|1|1|1|SD1     |1|W*H|2.0|3.60|   |10.80\n"
              "1|2|1|2|        |4|(W+H)*2|   |5.80|   |17.40\n"
              "2|1|2|1|SD1     |1|W*H|2.0|3.60|   |7.20\n"
              "2|2|2|2|        |4|(W+H)*2|   |5.80|   |11.60");

    // A failure in the save names its step and leaves tables and grid as they were.
    {
        FailingFloors failing(*db_, Kind::normal(), false, false, names_, {});
        failing.setSelection(QStringLiteral("190"), QStringLiteral("  "), QStringLiteral("0"), QStringLiteral("0"));
        failing.LoadRows();
        failing.grid().setText(FQ::FirstCount, 1, QStringLiteral("4"));
        failing.setModified(true);
        const std::string before = lines(stored(bodies));
        EXPECT_FALSE(failing.SaveAllCounts());
        EXPECT_EQ(messages_->calls().back().text.toStdString(), "UpdateData : injected");
        EXPECT_EQ(lines(stored(bodies)), before);
        EXPECT_EQ(failing.grid().text(FQ::FirstCount, 1).toStdString(), "4");
        EXPECT_TRUE(failing.modified());
    }

    // A floorless SD2 with a detail item: listed at closing; No keeps it, Yes deletes it.
    testsupport::insertFitting(*db_, false, 3, 3, [] {
        codec::Body b;
        b.symbol = QStringLiteral("SD2");
        b.costItem = QStringLiteral("190");
        b.W = QStringLiteral("800");
        b.H = QStringLiteral("2000");
        return b;
    }(), {tosoItem("1", "W*H")});
    db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                "細目, 細目枝番, 更新) VALUES (2, 0, '0', '   ', ' ', 0, 3, 0, '190', '  ', 'S9', 1, 0)"));
    f = new ui::Data_C1S2_FloorAnotherQuantity(*db_, Kind::normal(), false, false, names_, {});
    f->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy closedAgain(f, &ui::Data_C1S2_FloorAnotherQuantity::closed);
    ASSERT_TRUE(f->Display());
    // The cursor keys stay inside the counts (columns 3 and 4, rows SD1 and SD2).
    ASSERT_EQ(f->gridView()->gridModel()->maxRows(), 2);
    expectKeyMoves(*f->gridView(), 4, 2,
                   {{Qt::Key_Home, kNoMods, 3, 2}, {Qt::Key_End, kNoMods, 4, 2}, {Qt::Key_PageUp, kNoMods, 3, 2},
                    {Qt::Key_PageDown, Qt::ControlModifier, 4, 2}, {Qt::Key_Home, Qt::ControlModifier, 3, 1},
                    {Qt::Key_Up, kNoMods, 3, 1}, {Qt::Key_Left, Qt::ControlModifier, 3, 1}, {Qt::Key_End, Qt::ControlModifier, 4, 2},
                    {Qt::Key_Down, kNoMods, 4, 2}, {Qt::Key_Right, Qt::ControlModifier, 4, 2}, {Qt::Key_Up, Qt::ControlModifier, 4, 1},
                    {Qt::Key_Down, Qt::AltModifier, 4, 2}, {Qt::Key_Left, kNoMods, 3, 2}});
    // The totals scroll with the counts and take a column's new width.
    {
        platform::GridView& v = *f->gridView();
        platform::GridModel& counts = *v.gridModel();
        counts.setTopRow(2);
        counts.setLeftCol(FQ::FirstCount + 1);
        EXPECT_EQ(f->model().rowTotals().topRow(), 2);
        EXPECT_EQ(f->model().columnTotals().leftCol(), FQ::FirstCount + 1);
        counts.setTopRow(1);
        counts.setLeftCol(1);
        const double before = counts.colWidth(FQ::FirstCount);
        const QPoint edge(v.cellRect(FQ::FirstCount, 0).right() - 1, v.cellRect(FQ::FirstCount, 0).center().y());
        QTest::mousePress(v.viewport(), Qt::LeftButton, {}, edge);
        QTest::mouseMove(v.viewport(), edge + QPoint(40, 0));
        QTest::mouseRelease(v.viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
        EXPECT_GT(counts.colWidth(FQ::FirstCount), before);
        EXPECT_EQ(f->model().columnTotals().colWidth(FQ::FirstCount), counts.colWidth(FQ::FirstCount));
    }
    // The mouse: a click on a symbol goes to the row's first count, a click
    // on a count, or a double-click on the symbol, opens the count for
    // typing; a block of counts stays a block.
    {
        platform::GridView& v = *f->gridView();
        for (const auto& [col, row, twice, toCol, toRow] :
             {std::tuple{int(FQ::Symbol), 1, false, 3, 1}, {4, 2, false, 4, 2}, {int(FQ::Symbol), 2, true, 3, 2}}) {
            v.stopEdit();
            const QPoint at = v.cellRect(col, row).center();
            if (twice)
                QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, at);
            else
                QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, at);
            EXPECT_EQ(std::tuple(v.gridModel()->activeCol(), v.gridModel()->activeRow(), v.isEditing()), std::tuple(toCol, toRow, true))
                << col << "," << row;
        }
        v.stopEdit();
        QTest::mousePress(v.viewport(), Qt::LeftButton, {}, v.cellRect(3, 1).center());
        QTest::mouseMove(v.viewport(), v.cellRect(4, 2).center());
        QTest::mouseRelease(v.viewport(), Qt::LeftButton, {}, v.cellRect(4, 2).center());
        EXPECT_FALSE(v.isEditing());
        EXPECT_EQ(v.gridModel()->selection().row2 - v.gridModel()->selection().row1, 1);
    }
    messages_->answer(platform::mb::No);
    f->close();
    EXPECT_EQ(closedAgain.count(), 0);
    EXPECT_EQ(messages_->calls().back().text.toStdString(),
              "以下の建具記号は階データが登録されていないため削除します。終了してよろしいですか？\r\n\r\n"
              "[内部]・[0]・[建具工事]・[]・[SD2]");
    messages_->answer(platform::mb::Yes);
    f->close();
    EXPECT_EQ(closedAgain.count(), 1);
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１ FROM O_建具拾１ ORDER BY キー１"))), "1\n2");
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１ FROM O_建具拾２ WHERE キー１ = 3"))), "");
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１ FROM 細目"))), "");
}

// Everything a per-floor save stores, every column of the three tables. A
// group of two symbols: A on floors 1 and 2 with surroundings and a further
// line each (floor 1 counted again, floor 2 emptied, floor 3 counted without
// a body: a copy of A's representative with its further line), B without
// floor or surroundings (floor 2 takes it and makes its surroundings with
// the rule set's further line, floor 3 a copy). One group, and groups enough
// that every table's rows go past the few written one statement each.
TEST_P(FittingAidsTest, PerFloorSaveStoresEveryColumnOfEveryRow)
{
    for (const char* t : {"科目設定", "O_共通概要A12"})
        db_->execute(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    db_->execute(QStringLiteral("INSERT INTO 科目設定 (集計先科目１, 集計先科目２) VALUES ('010', '190')"));
    db_->execute(QStringLiteral("INSERT INTO O_共通概要A12 (連番, 階構成地下, 階構成一般, 階構成PH) VALUES (1, '  ', '3', '  ')"));
    testsupport::insertCountExampleRules(*db_);
    db_->execute(QStringLiteral("INSERT INTO 建具関連ﾏｽﾀｰ (ガラスフラグ, 内外, 本体科目コード, 本体集計コード, 建具形状, 巾木欠除, 枝番, "
                                "附属規格コード, 附属規格名称) VALUES (0, '0', '190', '  ', ' ', ' ', 3, '000003', '三行目')"));
    const auto body = [](const QString& symbol, const char* floor, const char* count) {
        codec::Body b;
        b.symbol = symbol;
        b.costItem = QStringLiteral("190");
        b.floor = QString::fromUtf8(floor);
        b.W = QStringLiteral("900");
        b.H = QStringLiteral("2000");
        b.count = QString::fromUtf8(count);
        b.multiplier = QString::fromUtf8(count);
        b.shownFormula = QStringLiteral("0.90*2.00");
        return b;
    };
    const auto specLine = [&](int key1, const QString& name) {
        db_->execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２, 規格名称２, 規格コード２, 規格名称４) VALUES (?, 0, ?, '000002', '四')"),
                     {key1, name});
    };
    const auto table = [&](const char* t) {
        return lines(testsupport::valueRows(*db_, QStringLiteral("SELECT * FROM %1 ORDER BY キー１, キー２").arg(QString::fromUtf8(t))));
    };
    // The rows of each body of a group, its key as %1 and its symbol as %2:
    // A on floors 1 and 2, B, the copies of A and B (bodies, surroundings,
    // further lines).
    enum Role { A1, A2, B, ACopy, BCopy };
    const std::vector<std::tuple<int, Role, const char*>> kept = {
        {0, A1, "C1|%1|0|%2|  |  |0| 1|  |190|   |      |      |  | |   900|  2000|      |      |0|  3| |   | |      |      |  | | | |      |      |   |  | |                                |                                | | ||                    |        |||                    ||%1|%1||  3|5.40||||0.90*2.00"},
        {0, A2, "C1|%1|0|%2|  |  |0| 2|  |190|   |      |      |  | |   900|  2000|      |      |0|  0| |   | |      |      |  | | | |      |      |   |  | |                                |                                | | ||                    |        |||                    ||%1|%1||  0|0.00||||0.90*2.00"},
        {0, B, "C1|%1|0|%2|  |  |0| 2|  |190|   |      |      |  | |   900|  2000|      |      |0|  2| |   | |      |      |  | | | |      |      |   |  | |                                |                                | | ||                    |        |||                    ||%1|%1||  2|3.60||||0.90*2.00"},
        {0, ACopy, "C1|%1|0|%2|  |  |0| 3|  |190|   |      |      |  | |   900|  2000|      |      |0|  4| |   | |      |      |  | | | |      |      |   |  | |                                |                                | | ||                    |        |||||%1|%1||  4|7.20||||0.90*2.00"},
        {0, BCopy, "C1|%1|0|%2|  |  |0| 3|  |190|   |      |      |  | |   900|  2000|      |      |0|  1| |   | |      |      |  | | | |      |      |   |  | |                                |                                | | ||                    |        |||||%1|%1||  1|1.80||||0.90*2.00"},
        {1, A1, "C1|%1|1|%2|  |  ||||   ||      |      |  | |      |      |      |      | |   | |010|1|      |      | | |2| |      |      |2.0|  ||||ＳＯＰ                          |                                ||3.60||||||%1|1||||W*H||10.80|"},
        {1, A1, "C1|%1|2|        |  |  ||||   ||      |      |  | |      |      |      |      | |   | |010|4|      |      | | |2| |      |      |   |  ||||ＳＯＰ                          |                                ||5.80||||||%1|2||||(W+H)*2||17.40|"},
        {1, A2, "C1|%1|1|%2|  |  ||||   ||      |      |  | |      |      |      |      | |   | |010|1|      |      | | |2| |      |      |2.0|  ||||ＳＯＰ                          |                                ||3.60||||||%1|1||||W*H||0.00|"},
        {1, A2, "C1|%1|2|        |  |  ||||   ||      |      |  | |      |      |      |      | |   | |010|4|      |      | | |2| |      |      |   |  ||||ＳＯＰ                          |                                ||5.80||||||%1|2||||(W+H)*2||0.00|"},
        {1, B, "C1|%1|1|%2|  |  ||||   ||      |      |  | |      |      |      |      | |   | |190|1|      |      | | |2| |      |      |2.0|  ||||ＳＯＰ                          |                                ||3.60||||||%1|1||||W*H|   |7.20|"},
        {1, B, "C1|%1|2|        |  |  ||||   ||      |      |  | |      |      |      |      | |   | |190|4|      |      | | |2| |      |      |   |  ||||シーリング                      |                                ||5.80||||||%1|2||||(W+H)*2|   |11.60|"},
        {1, ACopy, "C1|%1|1|%2|  |  ||||   ||      |      |  | |      |      |      |      | |   | |190|1|      |      | | |2| |      |      |2.0|  ||||ＳＯＰ                          |                                ||3.60||||||%1|1||||W*H|   |14.40|"},
        {1, ACopy, "C1|%1|2|        |  |  ||||   ||      |      |  | |      |      |      |      | |   | |190|4|      |      | | |2| |      |      |   |  ||||シーリング                      |                                ||5.80||||||%1|2||||(W+H)*2|   |23.20|"},
        {1, BCopy, "C1|%1|1|%2|  |  ||||   ||      |      |  | |      |      |      |      | |   | |190|1|      |      | | |2| |      |      |2.0|  ||||ＳＯＰ                          |                                ||3.60||||||%1|1||||W*H|   |3.60|"},
        {1, BCopy, "C1|%1|2|        |  |  ||||   ||      |      |  | |      |      |      |      | |   | |190|4|      |      | | |2| |      |      |   |  ||||シーリング                      |                                ||5.80||||||%1|2||||(W+H)*2|   |5.80|"},
        {2, A1, "%1|0|代表||四|||||||||||||||||||||||||||||||||||||||||||||||000002||||||||||||||||||||||||||||||||||||||||||||||||"},
        {2, A2, "%1|0|代表||四|||||||||||||||||||||||||||||||||||||||||||||||000002||||||||||||||||||||||||||||||||||||||||||||||||"},
        {2, B, "%1|2|三行目|||||||||||||||||||||||||||||||||||||||||||||||||000003||||||||||||||||||||||||||||||||||||||||||||||||"},
        {2, ACopy, "%1|0|代表||四|||||||||||||||||||||||||||||||||||||||||||||||000002||||||||||||||||||||||||||||||||||||||||||||||||"},
        {2, ACopy, "%1|2|三行目|||||||||||||||||||||||||||||||||||||||||||||||||000003||||||||||||||||||||||||||||||||||||||||||||||||"},
        {2, BCopy, "%1|2|三行目|||||||||||||||||||||||||||||||||||||||||||||||||000003||||||||||||||||||||||||||||||||||||||||||||||||"},
    };
    const auto expected = [&](int table, int groups) {
        std::map<int, QStringList> byKey;
        for (int g = 0; g < groups; ++g)
            for (const auto& [t, role, text] : kept) {
                if (t != table)
                    continue;
                const int key = role == ACopy ? 3 * groups + 2 * g + 1 : role == BCopy ? 3 * groups + 2 * g + 2 : 3 * g + 1 + int(role);
                const QString symbol = ((role == B || role == BCopy ? QStringLiteral("B") : QStringLiteral("A")) + QString::number(g + 1)).leftJustified(8);
                byKey[key] << QString::fromUtf8(text).replace(QStringLiteral("%1"), QString::number(key)).replace(QStringLiteral("%2"), symbol);
            }
        QStringList all;
        for (const auto& [key, rows] : byKey)
            all += rows;
        return lines(all);
    };
    for (const int groups : {1, 30}) {
        for (const char* t : {"O_建具拾１", "O_建具拾２", "O_建具拾３"})
            db_->execute(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
        for (int g = 0; g < groups; ++g) {
            const QString a = QStringLiteral("A%1").arg(g + 1), b = QStringLiteral("B%1").arg(g + 1);
            testsupport::insertFitting(*db_, false, 3 * g + 1, 3 * g + 1, body(a, "1", "2"),
                                       {tosoItem("1", "W*H", "2.0"), tosoItem("4", "(W+H)*2")});
            testsupport::insertFitting(*db_, false, 3 * g + 2, 3 * g + 2, body(a, "2", "5"),
                                       {tosoItem("1", "W*H", "2.0"), tosoItem("4", "(W+H)*2")});
            testsupport::insertFitting(*db_, false, 3 * g + 3, 3 * g + 3, body(b, "", ""), {});
            specLine(3 * g + 1, QStringLiteral("代表"));
            specLine(3 * g + 2, QStringLiteral("旧"));
        }
        FloorAnotherQuantity q(*db_, Kind::normal(), false, false, names_, {});
        q.setSelection(QStringLiteral("190"), QStringLiteral("  "), QStringLiteral("0"), QStringLiteral("0"));
        q.LoadRows();
        platform::GridModel& g = q.grid();
        ASSERT_EQ(g.maxRows(), 2 * groups);
        for (int r = 1; r <= g.maxRows(); ++r) {
            const bool isA = g.text(FQ::Symbol, r).startsWith(u'A');
            for (int c = 0; c < 3; ++c)
                g.setText(FQ::FirstCount + c, r, QString::fromUtf8(isA ? std::array{"3", "", "4"}[c] : std::array{"", "2", "1"}[c]));
        }
        q.setModified(true);
        ASSERT_TRUE(q.SaveAllCounts());
        for (const auto& [t, name] : {std::pair{0, "O_建具拾１"}, {1, "O_建具拾２"}, {2, "O_建具拾３"}})
            EXPECT_EQ(table(name), expected(t, groups)) << name << ", " << groups << " groups";
    }
}

// ﾀｲﾌﾟ別数量入力 on the type tables: one column per building type (its
// name, else its code) and then the codes used by bodies that are no type;
// the type counts weight the column and grand totals, not the row's; a
// count under a type without a body copies the representative there.
TEST_P(FittingAidsTest, PerTypeCountsWeightTheTotalsByTheTypeCounts)
{
    for (const auto& [seq, code, nameCode, count] : {std::tuple{1, "A", "1", "3"}, std::tuple{2, "B", "2", "2"}})
        db_->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES (?, 0, ?, ?, ?)"),
                     {seq, QString::fromUtf8(code), QString::fromUtf8(nameCode), QString::fromUtf8(count)});
    testsupport::insertFitting(*db_, true, 1, 1, tosoBody("TD1", "A", "900", "2000", "2"), {});
    testsupport::insertFitting(*db_, true, 2, 2, tosoBody("TD1", "Z", "900", "2000", "1"), {});
    FloorAnotherQuantity q(*db_, Kind::typeTakeoff(), true, false, names_, {}, {{QStringLiteral("001"), QStringLiteral("Ａタイプ")}});
    q.setSelection(QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("0"), QStringLiteral("0"));
    q.LoadRows();
    platform::GridModel& g = q.grid();
    QStringList heads, weights;
    for (int c = FQ::FirstCount; c <= q.lastCol(); ++c) {
        heads << g.text(c, 0);
        weights << g.text(c, 1);
    }
    EXPECT_EQ((heads.join(u',') + u'|' + weights.join(u',') + u'|' + g.text(FQ::Symbol, 1) + u'|' + g.text(FQ::Symbol, 2)).toStdString(),
              "Ａタイプ,B,Z|3,2,0|ﾀｲﾌﾟ個数|TD1");
    EXPECT_EQ((q.rowTotals().text(1, 2) + u'|' + q.columnTotals().text(FQ::FirstCount, 1) + u'|' +
               q.columnTotals().text(FQ::FirstCount + 2, 1) + u'|' + q.allTotal().text(1, 1))
                  .toStdString(),
              "3|6||6");
    g.setText(FQ::FirstCount + 1, 2, QStringLiteral("4"));
    q.setModified(true);
    ASSERT_TRUE(q.SaveAllCounts());
    EXPECT_EQ(lines(testsupport::valueRows(*db_, QStringLiteral("SELECT キー１, 建具記号, 階ｺｰﾄﾞ1, 本体個所 FROM O_建具拾1TYPE ORDER BY キー１"))),
              "1|TD1     | A|  2\n2|TD1     | Z|  1\n3|TD1     | B|  4");
    // In the window, a click on the type counts or the symbol above the
    // counts goes to the first row of counts.
    ui::Data_C1S2_FloorAnotherQuantity w(*db_, Kind::typeTakeoff(), true, false, names_, {});
    ASSERT_TRUE(w.Display());
    w.model().setSelection(QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("0"), QStringLiteral("0"));
    w.model().LoadRows();
    platform::GridView& v = *w.gridView();
    ASSERT_EQ(w.model().firstRow(), 2);
    ASSERT_EQ(v.gridModel()->maxRows(), 2);
    for (const auto& [col, toCol] : {std::pair{4, 4}, {int(FQ::Symbol), 3}}) {
        v.stopEdit();
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, v.cellRect(col, 1).center());
        EXPECT_EQ(std::tuple(v.gridModel()->activeCol(), v.gridModel()->activeRow(), v.isEditing()), std::tuple(toCol, 2, true)) << col;
    }
    v.stopEdit();
    messages_->answer(platform::mb::No);
    w.close();
}

// Drawing saves that fail (the first after its delete and first insert) while `fail` is set.
class FailingSugatazu : public Sugatazu {
public:
    using Sugatazu::Sugatazu;
    bool fail = true;

protected:
    void stepDone() override
    {
        if (fail && ++steps_ >= 2)
            throw platform::Error(platform::err::ErrorsInCommand, QStringLiteral("injected"));
    }

private:
    int steps_ = 0;
};

// 姿図マスタ: maintenance writes the drawing left in its stored forms (the
// coefficient without its point, a class's default cost item), an empty
// number keeps the header shown and stores one row 0, the pages run 1 to
// 30; reference mode writes nothing and 選択 appends the lines, a 塗装 row
// without 倍数 taking the painting coefficient. A failed save keeps the
// window open with its edits.
TEST_P(FittingAidsTest, ElevationDrawingsKeptWholeAndAppliedToAFitting)
{
    std::shared_ptr<Connection> master = newDatabase(QStringLiteral("Q80_姿図ﾏｽﾀｰ"));
    schema::createDatabase(*master, schema::databaseLike(schema::kElevationMaster, QStringLiteral("Q80_姿図ﾏｽﾀｰ")));
    for (const auto& [line, cls, name, formula, count] :
         {std::tuple{1, "1", "ＳＯＰ", "W*H", ""}, std::tuple{2, "2", "透明ガラス", "W*H", ""}})
        master->execute(QStringLiteral("INSERT INTO 姿図ﾏｽﾀｰ (姿図番号, 建具廻連番, 建具材料名称１, 建具材料名称２, 建具材料名称３, 面指示, "
                                       "建具塗装係数, 材料区分, 附属材料名称, 計算式, 附属個所, 単位) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '2')"),
                        {line, line == 1 ? QStringLiteral("片開き戸") : QString(), line == 1 ? QStringLiteral("メモ") : QString(),
                         line == 1 ? QStringLiteral("鋼製") : QString(), line == 1 ? QStringLiteral("両面") : QString(),
                         line == 1 ? QStringLiteral("15") : QString(), QString::fromUtf8(cls), QString::fromUtf8(name),
                         QString::fromUtf8(formula), QString::fromUtf8(count)});
    codec::CostItemDefaults defaults;
    defaults.byClass[5] = QStringLiteral("150");
    const auto stored = [&](int n) {
        return lines(testsupport::valueRows(
            *master, QStringLiteral("SELECT 建具廻連番, 建具材料名称１, 面指示, 建具塗装係数, 材料区分, 附属材料名称コード, 指示係数, 単位, "
                                    "附属個所, 附属科目コード, 附属集計コード, 附属材料名称, 計算式 FROM 姿図ﾏｽﾀｰ WHERE 姿図番号 = %1 "
                                    "ORDER BY 建具廻連番")
                         .arg(n)));
    };
    // Drawing 1 has its picture file in the elevation master's folder.
    const QString pictures = platform::paths::dataRoot() + QStringLiteral("/TEV8/QZ/GIF_TATEGU/姿図マスタ");
    QDir().mkpath(pictures);
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(pictures + QStringLiteral("/1.gif"), "PNG"));
    const auto centre = [](QAbstractButton* b) { return b->icon().pixmap(120, 120).toImage().pixelColor(60, 60); };
    {
        ui::Data_C1S2_Sugatazu w(master, names_, defaults, false, 0);
        ASSERT_TRUE(w.Display());
        QFile::remove(pictures + QStringLiteral("/1.gif"));
        EXPECT_EQ(centre(w.pictureButton(1)), QColor(Qt::red));
        EXPECT_NE(centre(w.pictureButton(2)), QColor(Qt::red));
        EXPECT_EQ(w.windowTitle().toStdString(), "建具　姿図マスタ編集");
        // The face box beside 係数 shows each of its texts whole.
        auto* face = w.findChild<QComboBox*>(QStringLiteral("Cmb_Meisyo"));
        ASSERT_NE(face, nullptr);
        for (const QString& t : {QStringLiteral("Cmb_Meisyo"), QStringLiteral("片面"), QStringLiteral("両面")})
            EXPECT_GE(face->lineEdit()->width(), face->lineEdit()->fontMetrics().horizontalAdvance(t)) << t.toStdString();
        EXPECT_FALSE(w.selectButton()->isEnabled());
        EXPECT_EQ(w.headerEdit(2)->text().toStdString(), "片開き戸");
        EXPECT_EQ(w.headerEdit(4)->text().toStdString(), "1.5");
        platform::GridModel& g = w.model().grid();
        EXPECT_EQ((g.text(MC::Class, 1) + u'|' + g.text(MC::Class, 2) + u'|' + g.text(MC::UnitName, 1)).toStdString(), "塗装|ｶﾞﾗｽ|㎡");
        // A coefficient of 1 and a 金物 line without cost item, then drawing 2.
        w.headerEdit(4)->setText(QStringLiteral("1"));
        g.setText(MC::Class, 3, QStringLiteral("金物"));
        g.setText(MC::MaterialName1, 3, QStringLiteral("丁番"));
        g.setText(MC::Multiplier, 3, QStringLiteral("3"));
        g.setText(MC::Factor, 3, QStringLiteral("0.5"));
        w.pictureButton(2)->click();
        EXPECT_EQ(w.headerEdit(4)->text().toStdString(), "1.0");
        EXPECT_EQ(stored(1), "1|片開き戸|両面|10|1|      | |2|     |   |  |ＳＯＰ|W*H\n"
                             "2||||2|      | |2|     |   |  |透明ガラス|W*H\n"
                             "3||||5|      | 5| |3|150|  |丁番|");
        // Drawing 2 has no rows: the header stays; leaving it stores row 0.
        EXPECT_EQ(w.model().current(), 2);
        EXPECT_EQ(w.headerEdit(2)->text().toStdString(), "片開き戸");
        w.pictureButton(3)->click();
        EXPECT_EQ(stored(2), "0|片開き戸|両面|10| |      | | |   |   |  ||");
        // Pages: ▲ off on page 0, 21 to 30 on page 2 with ▼ off.
        EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("Cmd_Pre"))->isEnabled());
        w.Cmd_Next_Click();
        w.Cmd_Next_Click();
        w.Cmd_Next_Click();
        EXPECT_EQ((w.pictureButton(1)->text() + u'-' + w.pictureButton(10)->text()).toStdString(), "21-30");
        EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("Cmd_Next"))->isEnabled());
        // A coefficient ending in a point keeps the window open.
        w.headerEdit(4)->setText(QStringLiteral("1."));
        messages_->answer(platform::mb::OK);
        EXPECT_FALSE(w.close());
        EXPECT_EQ(messages_->calls().back().text.toStdString(), "数値を入力して下さい。");
        w.headerEdit(4)->setText(QStringLiteral("1.5"));
        EXPECT_TRUE(w.close());
    }
    for (const char* ok : {"", "1", "1.5", "0.5"})
        EXPECT_TRUE(Sugatazu::ChkKeisu(QString::fromUtf8(ok))) << ok;
    for (const char* bad : {".", "1.", ".5", "a"})
        EXPECT_FALSE(Sugatazu::ChkKeisu(QString::fromUtf8(bad))) << bad;

    // Reference: nothing written; the lines land after the fitting's own.
    const std::string before = stored(1);
    ui::Data_C1S2_Sugatazu r(master, names_, defaults, true, 0);
    ASSERT_TRUE(r.Display());
    EXPECT_TRUE(r.selectButton()->isEnabled());
    // At the screen's right edge, at its top.
    ASSERT_NE(r.screen(), nullptr);
    EXPECT_EQ(r.frameGeometry().right(), r.screen()->availableGeometry().right());
    EXPECT_EQ(r.frameGeometry().top(), r.screen()->availableGeometry().top());
    EXPECT_EQ(r.headerPanel(4)->text().toStdString(), "1.0");
    r.model().grid().setText(MC::Formula, 1, QStringLiteral("(W+H)*2"));
    r.pictureButton(2)->click();
    r.pictureButton(1)->click();
    EXPECT_EQ(stored(1), before);
    platform::GridModel fitting(27, 3);
    fitting.setText(MC::Class, 1, QStringLiteral("塗装"));
    fitting.setText(MC::Multiplier, 1, QStringLiteral("2.0"));
    EXPECT_EQ(r.model().AppendTo(fitting), 3);
    QStringList rowsShown;
    for (int row = 1; row <= fitting.lastDataRow(); ++row)
        rowsShown << fitting.text(MC::Class, row) + u',' + fitting.text(MC::MaterialName1, row) + u',' + fitting.text(MC::Multiplier, row);
    EXPECT_EQ(rowsShown.join(u'|').toStdString(), "塗装,,2.0|塗装,ＳＯＰ,1.0|ｶﾞﾗｽ,透明ガラス,|金物,丁番,3");
    ui::Data_C1S2_Sugatazu view(master, names_, defaults, true, 1);
    EXPECT_FALSE(view.selectButton()->isEnabled());
    // The batch entry's 姿図: after the question (Cancel keeps the grid) below its lines.
    ui::Data_C1S2_Ikkatsu entry(*db_, Kind::normal(), names_, {}, false);
    ASSERT_TRUE(entry.Display());
    entry.model().lines().setText(MC::Formula, 1, QStringLiteral("W*H"));
    messages_->answer(platform::mb::Cancel);
    entry.appendDrawing(r.model());
    EXPECT_EQ(entry.model().lines().lastDataRow(), 1);
    messages_->answer(platform::mb::OK);
    entry.appendDrawing(r.model());
    EXPECT_EQ(entry.model().lines().text(MC::MaterialName1, 2).toStdString(), "ＳＯＰ");
    EXPECT_EQ(entry.model().lines().text(MC::Multiplier, 2).toStdString(), "1.0");
    messages_->answer(platform::mb::OK);
    entry.close();

    // A failed save keeps drawing 1 stored as it was and shown with its
    // edits, and keeps the window open; once the save works it is written.
    const std::string kept = stored(1);
    auto failingModel = std::make_unique<FailingSugatazu>(*master, names_, defaults, false);
    FailingSugatazu& failing = *failingModel;
    ui::Data_C1S2_Sugatazu m(master, std::move(failingModel), 0);
    ASSERT_TRUE(m.Display());
    m.headerEdit(2)->setText(QStringLiteral("両開き戸"));
    m.model().grid().setText(MC::MaterialName1, 2, QStringLiteral("型板ガラス"));
    m.pictureButton(2)->click();
    EXPECT_EQ(messages_->calls().back().text.toStdString(), "injected");
    EXPECT_EQ(stored(1), kept);
    EXPECT_EQ(m.model().current(), 1);
    EXPECT_EQ(m.headerEdit(2)->text().toStdString(), "両開き戸");
    EXPECT_EQ(m.model().grid().text(MC::MaterialName1, 2).toStdString(), "型板ガラス");
    EXPECT_FALSE(m.close());
    EXPECT_EQ(stored(1), kept);
    EXPECT_EQ(m.model().grid().text(MC::MaterialName1, 2).toStdString(), "型板ガラス");
    failing.fail = false;
    EXPECT_TRUE(m.close());
    EXPECT_EQ(stored(1), "1|両開き戸|両面|10|1|      | |2|     |   |  |ＳＯＰ|W*H\n"
                         "2||||2|      | |2|     |   |  |型板ガラス|W*H\n"
                         "3||||5|      | 5| |3|150|  |丁番|");
}


// 姿図マスタ's maintenance menus: 編集 in its order with the shortcuts and
// its pop-up twin, ﾏｽﾀ参照 only on the names, cost items and summaries, the
// row commands only on whole rows, 編集 off after a drawing is chosen; the
// grid takes keys and codes by the surroundings rules; ﾏｽﾀｰ's pickers open
// on the name master, picks land in the recorded row, and the window's
// close takes its pickers along.
TEST_P(FittingAidsTest, ElevationMaintenanceMenusKeysAndPicks)
{
    std::shared_ptr<Connection> master = newDatabase(QStringLiteral("Q80_姿図ﾏｽﾀｰ"));
    schema::createDatabase(*master, schema::databaseLike(schema::kElevationMaster, QStringLiteral("Q80_姿図ﾏｽﾀｰ")));
    master->execute(QStringLiteral("INSERT INTO 姿図ﾏｽﾀｰ (姿図番号, 建具廻連番, 建具材料名称１, 面指示, 材料区分, 附属材料名称, 計算式, 単位) "
                                   "VALUES (1, 1, '片開き戸', '片面', '1', 'ＳＯＰ', 'W*H', '2')"));
    names_.kamoku = {{QStringLiteral("150"), QStringLiteral("金物工事")}};
    names_.syukei[150] = {{QStringLiteral("03"), QStringLiteral("丁番")}};
    ui::Data_C1S2_Sugatazu w(master, names_, {}, false, 0);
    RecordingPickers p;
    w.setPickers(&p);
    ASSERT_TRUE(w.Display());
    QStringList items, popup;
    for (QAction* a : w.editMenu()->actions())
        if (!a->isSeparator())
            items << a->text() + u' ' + a->shortcut().toString();
    for (QAction* a : w.popupMenu()->actions())
        if (!a->isSeparator())
            popup << a->text();
    EXPECT_EQ(items.join(u'|').toStdString(), "ﾏｽﾀ参照(&A) |切り取り(&T) Ctrl+X|ｺﾋﾟｰ(&C) Ctrl+C|貼り付け(&P) Ctrl+V|"
                                              "行挿入（空白）(&H) Ctrl+H|行挿入(ｺﾋﾟｰ)(&I) Ctrl+I|ｸﾘｱ(&K) Ctrl+K|行削除(&D) Ctrl+D|"
                                              "行追加(&R) Ctrl+R");
    EXPECT_EQ(popup.join(u'|').toStdString(), "ﾏｽﾀ参照(&A)|切り取り(&T)|ｺﾋﾟｰ(&C)|貼り付け(&P)|行挿入（空白）(&H)|"
                                              "行挿入（ｺﾋﾟｰ）(&I)|ｸﾘｱ(&K)|行削除(&D)|行追加");
    QStringList masterItems;
    for (QAction* a : w.masterMenu()->actions().front()->menu()->actions())
        masterItems << a->text();
    EXPECT_EQ(masterItems.join(u'|').toStdString(), "科目|集計|材料|規格|単位");
    platform::GridModel& g = w.model().grid();
    const auto enabled = [&](const char* name) {
        w.SetMenuEnabled();
        for (QAction* a : w.editMenu()->actions())
            if (a->objectName() == QLatin1String(name))
                return a->isEnabled();
        return false;
    };
    for (const auto& [col, on] : {std::pair{int(MC::MaterialCode), false}, {int(MC::MaterialName1), true},
                                  {int(MC::MaterialName2), false}, {int(MC::SpecCode), false}, {int(MC::SpecName1), true},
                                  {int(MC::Unit), true}, {int(MC::SummaryName), true}, {int(MC::Sign), false}}) {
        g.setActiveCell(col, 1);
        EXPECT_EQ(enabled("mnu_Select_In"), on) << col;
    }
    EXPECT_FALSE(enabled("mnu_delete"));
    EXPECT_TRUE(enabled("mnu_Paste"));
    g.setSelection(platform::CellRange::rows(1, 1));
    EXPECT_TRUE(enabled("mnu_delete"));
    EXPECT_TRUE(enabled("mnu_Insert_Copy"));
    // Keys: "4" in 分類 picks ｺｰｷﾝｸﾞ, a letter in 科目ｺｰﾄﾞ is refused, codes bring their names.
    platform::GridView* v = w.gridView();
    typeKeys(*v, MC::Class, 2, "4", MC::MaterialCode);
    typeKeys(*v, MC::CostItem, 2, "1x50", MC::Summary);
    typeKeys(*v, MC::Summary, 2, "03", MC::Sign);
    typeKeys(*v, MC::Unit, 2, "1", MC::Sign);
    EXPECT_EQ((g.text(MC::Class, 2) + u'|' + g.text(MC::CostItem, 2) + u'|' + g.text(MC::CostItemName, 2) + u'|' +
               g.text(MC::SummaryName, 2) + u'|' + g.text(MC::UnitName, 2))
                  .toStdString(),
              "ｺｰｷﾝｸﾞ|150|金物工事|丁番|ｍ");
    // 行追加 adds ten rows; 行削除 of a whole row after its question.
    const int rowsBefore = g.maxRows();
    w.editMenu()->actions().back()->trigger();
    EXPECT_EQ(g.maxRows(), rowsBefore + 10);
    g.setSelection(platform::CellRange::rows(1, 1));
    messages_->answer(platform::mb::OK);
    for (QAction* a : w.editMenu()->actions())
        if (a->objectName() == u"mnu_delete")
            a->trigger();
    EXPECT_EQ(messages_->calls().back().text.toStdString(), "削除を行います．よろしいですか？");
    EXPECT_EQ(g.text(MC::Class, 1).toStdString(), "ｺｰｷﾝｸﾞ");
    // ﾏｽﾀ参照 on a specification name, ﾏｽﾀｰ › 科目; the picks land in row 1.
    g.setActiveCell(MC::SpecName1, 1);
    w.masterReference();
    pickers::LinkedPick spec;
    spec.specification = true;
    spec.code = QStringLiteral("150003");
    spec.name = QStringLiteral("ステンレス");
    w.takeLinkedPick(spec);
    g.setActiveCell(MC::Formula, 1);
    w.openMasterPicker(3);
    pickers::Pick cost;
    cost.pickKind = 3;
    cost.code = QStringLiteral("150");
    w.takePick(cost);
    EXPECT_EQ((g.text(MC::SpecCode, 1) + u'|' + g.text(MC::SpecName1, 1) + u'|' + g.text(MC::CostItem, 1) + u'|' +
               g.text(MC::CostItemName, 1))
                  .toStdString(),
              "150003|ステンレス|150|金物工事");
    // A drawing chosen turns 編集 off.
    EXPECT_TRUE(w.editMenu()->isEnabled());
    w.pictureButton(2)->click();
    EXPECT_FALSE(w.editMenu()->isEnabled());
    EXPECT_TRUE(w.close());
    EXPECT_EQ(p.calls.join(u';').toStdString(), "context 2 150;caller;open 9 0;context 2 ;caller;open 3 0;"
                                                "unload nm_tekiyo_s;unload nm_link_zairyo_kikaku_s;unload nm_kamoku_s;no caller");

    // A master without any drawing: browsing writes nothing; a drawing
    // typed into (its face never chosen) is written when left.
    std::shared_ptr<Connection> fresh = newDatabase(QStringLiteral("Q80_姿図ﾏｽﾀｰ_新"));
    schema::createDatabase(*fresh, schema::databaseLike(schema::kElevationMaster, QStringLiteral("Q80_姿図ﾏｽﾀｰ_新")));
    ui::Data_C1S2_Sugatazu f(fresh, names_, {}, false, 0);
    ASSERT_TRUE(f.Display());
    f.pictureButton(3)->click();
    f.pictureButton(1)->click();
    EXPECT_EQ(fresh->scalar(QStringLiteral("SELECT COUNT(*) FROM 姿図ﾏｽﾀｰ")).toInt(), 0);
    QTest::keyClicks(f.headerEdit(2), QStringLiteral("SD"));
    typeKeys(*f.gridView(), MC::Class, 1, "1", MC::MaterialCode);
    f.pictureButton(2)->click();
    EXPECT_EQ(lines(testsupport::valueRows(*fresh, QStringLiteral("SELECT 姿図番号, 建具廻連番, 建具材料名称１, 面指示, 材料区分 FROM 姿図ﾏｽﾀｰ"))),
              "1|1|SD||1");
    EXPECT_TRUE(f.close());
}

} // namespace

TEV_DB_TEST_SUITE(FittingAidsTest);

} // namespace aids_test
