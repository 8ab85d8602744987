// The single-window fittings take-off (建具拾い（旧画面）): the quantity of
// a surroundings row as a table of cases, each checked against what the
// calculation makes of the stored columns the window writes; and, on both
// backends through the real widgets, a fitting typed under the material
// tabs, a fitting of the current editor left exactly as stored, the row
// lock of another login, the delete question, refusals and a save that
// fails part-way.
#include "app/appstate.h"
#include "app/locks.h"
#include "app/name_sources.h"
#include "app/shared_connections.h"
#include "app/schema/databases.h"
#include "app/schema/master_tables.h"
#include "fittings/calc/tategu_module.h"
#include "fittings/older/older_store.h"
#include "fittings/older/ui/data_c1s2.h"
#include "masters/pickers/kikaku.h"
#include "masters/pickers/picker_state.h"
#include "masters/pickers/transfer.h"
#include "platform/error.h"
#include "support/dbtest.h"
#include "support/fittings_rows.h"
#include "support/run_rows.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"
#include "support/workstation_process.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>

namespace older_fittings_test {

using namespace fittings::older;
using platform::db::Connection;
namespace codec = fittings::codec;

namespace {

// What the calculation gives for the stored columns of a row.
double calculated(const StoredQuantity& s, const BodyInput& b, int d)
{
    const auto metres = [](const QString& mm) { return Tategu_Module::R(mm.trimmed().toDouble() / 1000, 4); };
    Tategu_Module::FittingValues f;
    f.shape = b.shape;
    f.Nf = codec::IsNumber(platform::Value(b.count)) ? codec::StoredNumber(b.count) : 1;
    f.W = metres(b.W);
    f.H = metres(b.H);
    f.A = metres(b.A);
    f.B = metres(b.B);
    return Tategu_Module::ItemQuantity(s.formula, s.count, s.multiplier, f, d).quantity;
}

struct Case {
    const char* what;
    RowInput row;
    BodyInput body;
    const char* shown; // the quantity cells
    bool countOnly = false;
    int d = 2;
};

BodyInput body(const char* shape, const char* W, const char* H, const char* count, const char* A = "", const char* B = "")
{
    return {QString::fromUtf8(shape), QString::fromUtf8(count), QString::fromUtf8(W), QString::fromUtf8(H),
            QString::fromUtf8(A), QString::fromUtf8(B)};
}
RowInput row(const char* cls, const char* coefficient, const char* pattern, const char* sign, const char* w,
             const char* h, const char* count, const char* unit = "2")
{
    RowInput r;
    r.cls = QString::fromUtf8(cls);
    r.coefficient = QString::fromUtf8(coefficient);
    r.pattern = QString::fromUtf8(pattern);
    r.sign = QString::fromUtf8(sign);
    r.width = QString::fromUtf8(w);
    r.height = QString::fromUtf8(h);
    r.count = QString::fromUtf8(count);
    r.unit = QString::fromUtf8(unit);
    return r;
}

} // namespace

// Every case shows its quantity, and every quantity that can be stored
// comes out of the calculation unchanged from the columns the save writes.
TEST(OlderQuantityTest, RowsShowTheirQuantityAndTheCalculationAgrees)
{
    const BodyInput plain = body(" ", "1800", "2000", "1");
    const std::vector<Case> cases = {
        {"painting, coefficient 2, body sizes", row("1", "2", "", "", "", "", "1"), plain, "7.20"},
        {"painting on shape 1", row("1", "2", "", "", "", "", "1"), body("1", "1800", "2000", "1", "300", "500"), "6.90"},
        {"painting on shape 2", row("1", "", "", "", "", "", ""), body("2", "1800", "2000", "2", "300", "500"), "6.90"},
        {"painting on shape 3", row("1", "", "", "", "", "", ""), body("3", "1800", "2000", "1", "300", "500"), "2.85"},
        {"shape outside the four counts as none", row("1", "", "", "", "", "", ""), body("10", "1800", "2000", "1", "300", "500"), "3.60"},
        {"coefficient 1.5 on own sizes", row("1", "1.5", "", "", "900", "1200", "2"), plain, "3.24"},
        {"coefficient 0 on own sizes", row("1", "0", "", "", "900", "1200", "2"), plain, "2.16"},
        {"coefficient of two decimals keeps one", row("1", ".25", "", "", "", "", "1"), plain, "0.72"},
        {"coefficient of two decimals on own sizes", row("1", ".75", "", "", "900", "1200", "2"), plain, "1.51"},
        {"glass deduction", row("2", "", "", "-", "900", "1200", "2"), plain, "-2.16"},
        {"glass deduction without width", row("2", "", "", "-", "", "", "2"), plain, "E"},
        {"glass deduction of the body area", row("2", "", "", "-", "", "", ""), body("1", "1800", "2000", "1", "300", "500"), "E"},
        {"painting deduction of the body area", row("6", "", "", "", "", "", ""), body("1", "1800", "2000", "1", "300", "500"), "3.45"},
        {"caulking A", row("4", "", "A", "", "", "", "1"), plain, "7.60"},
        {"caulking a", row("4", "", "a", "", "", "", "1"), plain, "7.60"},
        {"caulking J", row("4", "", "J", "", "", "", "1"), plain, "99999999.00"},
        {"caulking letter and width", row("4", "", "A", "", "900", "", "1"), plain, "E"},
        {"caulking B on shape 3", row("4", "", "B", "", "", "", "1"), body("3", "1800", "2000", "1", "300"), "7.30"},
        {"mortar I on shape 2", row("3", "", "I", "", "", "", "2"), body("2", "1800", "2000", "1", "300", "500"), "20.80"},
        {"other with letter and height", row("6", "", "A", "", "", "300", ""), plain, "E"},
        {"count blank takes the body's", row("1", "", "", "", "", "", ""), body(" ", "1800", "2000", "3"), "10.80"},
        {"count and body count blank count 1", row("1", "", "", "", "", "", ""), body(" ", "1800", "2000", ""), "3.60"},
        {"body count 0 counts 1", row("1", "", "", "", "", "", ""), body(" ", "1800", "2000", "0"), "3.60"},
        {"count-only unit", row("1", "2", "", "", "900", "900", "4", "4"), plain, "4.00", true},
        {"hardware with its count", row("5", "", "", "", "", "", "3"), plain, "3.00"},
        {"hardware with the body's count", row("5", "", "", "", "", "", ""), body(" ", "", "", "2"), "2.00"},
        {"hardware without any count", row("5", "", "", "", "", "", ""), body(" ", "", "", ""), "0.00"},
        {"width 1250 at 2 decimals", row("1", "", "", "", "1250", "1000", "1"), plain, "1.25"},
        {"width 1250 at 0 decimals", row("1", "", "", "", "1250", "1000", "1"), plain, "1.00", false, 0},
        {"three decimals", row("1", "", "", "", "1255", "1000", "1"), plain, "1.26", false, 3},
        {"empty row", row("", "", "", "", "", "", "", ""), plain, ""},
        {"class 7 keeps its cells", row("7", "", "", "", "900", "", "1"), plain, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RowQuantity q = Calc_MawariSuu(c.row, c.body, c.countOnly, c.d);
        EXPECT_EQ(q.text(), QString::fromUtf8(c.shown));
        if (c.row.cls == u"7") {
            EXPECT_EQ(q.kind, RowQuantity::Unchanged);
        }
        if (q.kind == RowQuantity::Number && q.storable()) {
            EXPECT_DOUBLE_EQ(calculated(StoredOf(c.row, c.body, c.countOnly, c.d), c.body, c.d), q.value)
                << StoredOf(c.row, c.body, c.countOnly, c.d).formula.toStdString();
        }
    }
    // Every letter on every shape, with and without own sizes: screen and calculation agree.
    for (const char* shape : {" ", "1", "2", "3"})
        for (char L = 'A'; L <= 'I'; ++L)
            for (const char* count : {"", "2"}) {
                const RowInput r = row("4", "", QByteArray(1, L).constData(), "", "", "", count);
                const BodyInput b = body(shape, "1800", "2000", "3", "300", "500");
                const RowQuantity q = Calc_MawariSuu(r, b, false, 2);
                SCOPED_TRACE(std::string(shape) + L + count);
                ASSERT_EQ(q.kind, RowQuantity::Number);
                EXPECT_DOUBLE_EQ(calculated(StoredOf(r, b, false, 2), b, 2), q.value);
            }
}

namespace {

const QString kProject = QStringLiteral("Q80_旧建具");
const QString kBasic = QStringLiteral("Q80_ＱＺ基本情報");

class OlderFittingsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The two databases every test begins with, their tables made one by
        // one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("older-fittings"), [this] {
                auto basic = newDatabase(kBasic);
                testsupport::createTables(*basic, schema::systemDatabase(kBasic)->def.tables, {u"排他制御"});
                auto db = newDatabase(kProject);
                testsupport::createTables(*db, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                                          {u"O_建具拾１", u"O_建具拾２", u"O_建具拾３", u"オプションＶ２", u"細目", u"入力編集ﾁｪｯｸ"});
                db->execute(QStringLiteral("INSERT INTO オプションＶ２ (建具寸法小数区分) VALUES (0)"));
                db->execute(QStringLiteral("INSERT INTO 入力編集ﾁｪｯｸ (建具) VALUES (0)"));
            }))
            return;
        basic_ = connect(kBasic);
        db_ = connect(kProject);
        s_.cnSystem = basic_.get();
        s_.loginName = QStringLiteral("tanaka");
        defaults_.body = QStringLiteral("010");
        for (int c = 1; c <= 7; ++c)
            defaults_.byClass[c] = QStringLiteral("01") + QString::number(c);
        area_ = std::make_unique<QMdiArea>();
    }
    void TearDown() override
    {
        area_.reset();
        DbTest::TearDown();
    }

    ui::Data_C1S2* openWindow()
    {
        return ui::Data_C1S2::open(*area_, ui::Setup{s_, *db_, kProject, defaults_, {QStringLiteral("4")}, nullptr, nullptr});
    }
    // Fittings WD1 and WD2 in the window switched to 編集; nothing when it did not open or switch.
    ui::Data_C1S2* openTwoInEditMode()
    {
        storeBodies({1, 2});
        ui::Data_C1S2* w = openWindow();
        if (!w)
            return nullptr;
        w->Option1_1->click();
        return w->editMode() ? w : nullptr;
    }
    static void closeWindow(ui::Data_C1S2* w)
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(sub, nullptr);
        sub->close();
    }
    static void type(QLineEdit* e, const QString& text)
    {
        e->setText(text);
        emit e->textEdited(text);
    }
    static void typeCells(QTableWidget* g, int r, std::initializer_list<std::pair<int, const char*>> cells)
    {
        for (const auto& [c, text] : cells) {
            auto* it = g->item(r, c);
            ASSERT_NE(it, nullptr);
            it->setText(QString::fromUtf8(text));
        }
    }
    QStringList rows(const QString& sql) { return testsupport::valueRows(*db_, sql, true); }
    // The window over the name caches `names`.
    ui::Data_C1S2* openWithNames(const modMstBuf::MstBuf& names)
    {
        ui::Setup setup{s_, *db_, kProject, defaults_, {QStringLiteral("4")}, nullptr, nullptr};
        setup.names = &names;
        return ui::Data_C1S2::open(*area_, setup);
    }
    // The headers of the columns shown, each with its cell of row `row` (none: -1).
    static std::string shownColumns(const QTableWidget* g, int row = -1)
    {
        QStringList out;
        for (int c = 0; c < g->columnCount(); ++c)
            if (!g->isColumnHidden(c))
                out << g->horizontalHeaderItem(c)->text() + (row < 0 ? QString() : u'=' + g->item(row, c)->text());
        return out.join(u' ').toStdString();
    }
    // A door of 800 × 2000 in one place, and a painting row of it (W*H, unit 2).
    static codec::Body door(const QString& symbol)
    {
        codec::Body b;
        b.symbol = symbol;
        b.W = QStringLiteral("800");
        b.H = QStringLiteral("2000");
        b.count = QStringLiteral("1");
        return b;
    }
    // Bodies WD<k> of 800 wide, without surroundings, under keys k.
    // 編集: list row `row` selected whole, and current.
    static void selectWholeListRow(ui::Data_C1S2& w, int row)
    {
        w.SpS2->clearSelection();
        w.SpS2->setCurrentCell(row, ui::ListCol::Symbol);
        w.SpS2->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, ui::ListCol::Count_ - 1), true);
    }
    static void triggerBarItem(ui::Data_C1S2& w, const char* name)
    {
        w.menuBar()->findChild<QAction*>(QLatin1String(name))->trigger();
    }
    // The list's bodies, every field the list shows or keeps.
    static QStringList shown(const std::vector<Fitting>& list)
    {
        QStringList out;
        for (const Fitting& f : list)
            out << QStringList{QString::number(f.key1), QString::number(f.key2), f.symbol, f.shape, f.W, f.H, f.A, f.B, f.count, f.naigai,
                               f.materialName, f.specName, f.materialCode, f.specCode, f.costItem, f.summary, f.floor, f.seq, f.login,
                               QString::number(f.finishClass), f.skirting ? QStringLiteral("1") : QStringLiteral("0"), f.manualFormula}
                       .join(u'|');
        return out;
    }
    void storeBodies(std::initializer_list<int> keys)
    {
        for (int k : keys) {
            codec::Body b;
            b.symbol = QStringLiteral("WD%1").arg(k);
            b.W = QStringLiteral("800");
            testsupport::insertFitting(*db_, false, k, k, b, {}, defaults_);
        }
    }
    static codec::Item painting()
    {
        codec::Item p;
        p.materialClass = QStringLiteral("1");
        p.materialName = QStringLiteral("ＯＰ");
        p.unit = QStringLiteral("2");
        p.formula = QStringLiteral("W*H");
        return p;
    }
    // Every column of a table, untrimmed, in key order.
    QStringList dump(const QString& table, const QString& order)
    {
        return testsupport::valueRows(*db_, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + order);
    }
    QStringList boxes()
    {
        QStringList out;
        for (const auto& c : messages_->calls())
            out << c.title + u':' + c.text;
        return out;
    }

    // A fitting as the current editor stores it: shape 10, an item of its
    // own formula with 附属個所 "2.0", one the window can express, spec
    // lines 2, 21 and 50 with codes, detail codes.
    void storeEditorFitting()
    {
        codec::Body b;
        b.symbol = QStringLiteral("SD9");
        b.shape = QStringLiteral("10");
        b.W = QStringLiteral("900");
        b.H = QStringLiteral("2100");
        b.A = QStringLiteral("300");
        b.B = QStringLiteral("500");
        b.count = QStringLiteral("1");
        b.costItem = QStringLiteral("010");
        codec::Item own;
        own.materialClass = QStringLiteral("1");
        own.materialName = QStringLiteral("ＳＯＰ");
        own.unit = QStringLiteral("2");
        own.formula = QStringLiteral("W*H-A*B");
        own.count = QStringLiteral("2.0");
        own.multiplier = QStringLiteral("2");
        codec::Item inner;
        inner.materialClass = QStringLiteral("7");
        inner.materialName = QStringLiteral("クロス");
        inner.formula = QStringLiteral("W*H");
        testsupport::insertFitting(*db_, false, 1, 1, b, {own, inner}, defaults_);
        db_->execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２, 規格名称２, 規格コード２, 規格名称２１, 規格コード２１, "
                                    "規格名称５０, 規格コード５０) VALUES (1, 1, '二行目', '000002', '二十一行目', '000021', "
                                    "'五十行目', '000050')"));
        db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                    "細目, 細目枝番, 更新) VALUES (3, 0, '0', '   ', ' ', 0, 1, 1, '010', '01', 'S1', 1, 0)"));
    }

    std::unique_ptr<Connection> basic_, db_;
    app::AppState s_;
    codec::CostItemDefaults defaults_;
    std::unique_ptr<QMdiArea> area_;
    testsupport::ScriptedMessagesScope messages_;
};

// Counts the item views' warnings of an editor committed or closed that is
// no longer theirs, while it lives.
class EditorWarnings {
public:
    EditorWarnings() { previous_ = qInstallMessageHandler(&EditorWarnings::handle); }
    ~EditorWarnings() { qInstallMessageHandler(previous_); }
    static int count() { return count_; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (text.contains(QStringLiteral("an editor that does not belong to this view")))
            ++count_;
        if (previous_)
            previous_(type, context, text);
    }
    static inline int count_ = 0;
    static inline QtMessageHandler previous_ = nullptr;
};

// A store whose save stops after the body is written.
class FailingStore : public OlderStore {
public:
    using OlderStore::OlderStore;

protected:
    void bodyWritten() override { throw platform::Error(platform::err::Timeout, QStringLiteral("書き込みに失敗しました")); }
};

} // namespace

// A new fitting typed under the tabs: painting, glass (own size and a
// deduction) and hardware; closing saves it in one go with the columns the
// calculation reads, the quantities the screen showed, the row lock
// released, lock 55 given back and the fittings marked as edited.
TEST_P(OlderFittingsTest, AFittingTypedUnderTheTabsIsStoredAsTheCalculationReadsIt)
{
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(testsupport::valueRows(*basic_, QStringLiteral("SELECT ユーザー名, 排他区分 FROM 排他制御"), true),
              QStringList{"tanaka|55"});
    EXPECT_EQ(w->currentListRow(), 0); // an empty project starts a new fitting
    type(w->Txt_Kigou, QStringLiteral("AW1"));
    type(w->Txt_A, QStringLiteral("1800"));
    type(w->Txt_B, QStringLiteral("1200"));
    type(w->Txt_Kasyo, QStringLiteral("2"));
    type(w->Txt_ZName, QStringLiteral("アルミサッシ"));
    namespace M = ui::MeiCol;
    w->TabZ->setCurrentIndex(1);
    typeCells(w->SpC1MeiEdit, 0, {{M::MaterialName, "ＳＯＰ"}, {M::Unit, "2"}, {M::Coefficient, "1.5"}});
    EXPECT_EQ(w->SpC1MeiEdit->item(0, M::Quantity)->text(), QStringLiteral("6.48")); // 1.5 × 1.80 × 1.20 × 2
    w->TabZ->setCurrentIndex(2);
    typeCells(w->SpC1MeiEdit, 0, {{M::MaterialName, "透明ガラス"}, {M::Unit, "2"}, {M::Width, "900"}, {M::Height, "600"}});
    typeCells(w->SpC1MeiEdit, 1, {{M::Sign, "-"}, {M::Width, "300"}, {M::Height, "abc"}, {M::Count, "1"}});
    EXPECT_EQ(w->SpC1MeiEdit->item(0, M::Quantity)->text(), QStringLiteral("1.08"));
    EXPECT_EQ(w->SpC1MeiEdit->item(1, M::Height)->text(), QString()); // no number: emptied
    EXPECT_EQ(w->SpC1MeiEdit->item(1, M::Quantity)->text(), QStringLiteral("-0.30"));
    w->TabZ->setCurrentIndex(5);
    typeCells(w->SpC1MeiEdit, 0, {{M::MaterialName, "クレセント"}, {M::Unit, "4"}, {M::Count, "2"}});
    EXPECT_EQ(w->LblZSuu[0]->text(), QStringLiteral("4件"));
    EXPECT_EQ(w->LblZSuu[2]->text(), QStringLiteral("2件"));
    for (int t = 0; t <= 6; ++t) // the shown tab's count stands out
        EXPECT_EQ(w->LblZSuu[t]->styleSheet().startsWith(u"background: black"), t == w->TabZ->currentIndex()) << t;
    // A coefficient keeps one decimal; a minus row typed under 塗装 is a glass row.
    w->TabZ->setCurrentIndex(1);
    typeCells(w->SpC1MeiEdit, 1, {{M::MaterialName, "ＶＰ"}, {M::Unit, "2"}, {M::Coefficient, ".25"}});
    typeCells(w->SpC1MeiEdit, 2, {{M::Sign, "-"}, {M::Width, "300"}, {M::Height, "500"}});
    EXPECT_EQ(w->SpC1MeiEdit->item(1, M::Quantity)->text(), QStringLiteral("0.86")); // 0.2 × 1.80 × 1.20 × 2
    EXPECT_EQ(w->SpC1MeiEdit->item(2, M::Quantity)->text(), QStringLiteral("-0.30"));
    EXPECT_EQ(w->LblZSuu[1]->text(), QStringLiteral("2件"));
    EXPECT_EQ(w->LblZSuu[2]->text(), QStringLiteral("3件"));
    // The body count changes every quantity that follows it.
    type(w->Txt_Kasyo, QStringLiteral("3"));
    w->TabZ->setCurrentIndex(0);
    EXPECT_EQ(w->SpC1MeiEdit->item(0, M::Quantity)->text(), QStringLiteral("9.72"));
    EXPECT_EQ(w->SpC1MeiEdit->item(1, M::Quantity)->text(), QStringLiteral("1.62"));
    EXPECT_EQ(w->SpC1MeiEdit->item(5, M::Class)->text(), QStringLiteral("2"));
    // A row of nothing but its class is a row: the body's area.
    typeCells(w->SpC1MeiEdit, 6, {{M::Class, "1"}});
    EXPECT_EQ(w->SpC1MeiEdit->item(6, M::Quantity)->text(), QStringLiteral("6.48"));
    EXPECT_EQ(w->LblZSuu[0]->text(), QStringLiteral("7件"));
    EXPECT_EQ(w->LblZSuu[1]->text(), QStringLiteral("3件"));
    closeWindow(w);
    EXPECT_EQ(boxes(), QStringList());

    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 建具記号, 本体巾, 本体高さ, 本体個所, 本体科目コード, LOGIN, 表示計算式, "
                                  "合計数量 FROM O_建具拾１")),
              QStringList{"1|1|AW1|1800|1200|3|010||1.80*1.20|6.48"});
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, 材料区分, 附属材料名称, 附属科目コード, 附属巾, 附属高さ, 符号, 附属計算式, 附属個所, "
                                  "附属倍数, 数量, 附属合計数量 FROM O_建具拾２ ORDER BY キー２")),
              (QStringList{"1|1|ＳＯＰ|011||||W*H|1.5||3.24|9.72", "2|2|透明ガラス|012|900|600||0.9*0.6|||0.54|1.62",
                           "3|2||012|300|||0-(0.3*1)||1|-0.30|-0.30", "4|5|クレセント|015||||1||2|1.00|2.00",
                           "5|1|ＶＰ|011||||W*H|0.2||0.43|1.30", "6|2||012|300|500||0-(0.3*0.5)|||-0.15|-0.45",
                           "7|1||011||||W*H|||2.16|6.48"}));
    EXPECT_EQ(testsupport::valueRows(*basic_, QStringLiteral("SELECT COUNT(*) FROM 排他制御")), QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 建具 FROM 入力編集ﾁｪｯｸ")), QStringList{"1"});

    // Opened again, the fitting shows what was typed and the same quantities.
    w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Txt_Kigou->text(), QStringLiteral("AW1"));
    EXPECT_EQ(w->SpS2->item(0, ui::ListCol::W)->text(), QStringLiteral("1.800"));
    EXPECT_EQ(w->SpS2->item(0, ui::ListCol::Login)->text(), QStringLiteral("tanaka"));
    QStringList shown;
    for (int r = 0; r < 7; ++r)
        shown << w->SpC1MeiEdit->item(r, M::Quantity)->text();
    EXPECT_EQ(shown, (QStringList{"9.72", "1.62", "-0.30", "2.00", "1.30", "-0.45", "6.48"}));
    for (const Surrounding& s : w->fitting().rows)
        EXPECT_FALSE(s.kept);
    closeWindow(w);
}

// A stored fitting saved again with new sizes and count: every column of
// its surroundings rows (rows alike in some columns and apart in others,
// so that the rows' values go partly shared and partly row by row) holds
// exactly what the same rows typed into a new fitting of those sizes hold,
// Nulls and types included.
TEST_P(OlderFittingsTest, ARowChangedBySizesHoldsWhatTheSameRowTypedAnewHolds)
{
    const auto typed = [](const char* cls, const char* name, const char* unit, const char* w, const char* h,
                          const char* coefficient, const char* count, const char* sign = "") {
        Surrounding s;
        s.in = row(cls, coefficient, "", sign, w, h, count, unit);
        s.materialName = QString::fromUtf8(name);
        s.in.other = s.materialName;
        return s;
    };
    const auto fitting = [&](const char* W, const char* count) {
        Fitting f;
        f.symbol = QStringLiteral("AW1");
        f.W = QString::fromUtf8(W);
        f.H = QStringLiteral("1200");
        f.count = QString::fromUtf8(count);
        f.costItem = QStringLiteral("010");
        f.rows = {typed("1", "ＳＯＰ", "2", "", "", "1.5", ""), typed("2", "透明ガラス", "2", "900", "600", "", ""),
                  typed("2", "", "2", "300", "400", "", "1", "-"), typed("5", "クレセント", "4", "", "", "", "2"),
                  typed("1", "ＳＯＰ", "2", "", "", "1.5", "")};
        return f;
    };
    // Each row of a fitting's surroundings, every column but the fitting's
    // keys, with its value's type, Null told from empty.
    const auto stored = [&](long long key1) {
        QStringList out;
        for (auto rs = db_->query(QStringLiteral("SELECT * FROM O_建具拾２ WHERE キー１ = ? ORDER BY キー２"), {key1}); !rs->eof();
             rs->moveNext()) {
            QStringList cells;
            for (int c = 0; c < rs->fieldCount(); ++c) {
                const QString name = rs->field(c).name;
                if (name == u"キー１" || name == u"連番")
                    continue;
                const platform::Value v = rs->value(c);
                cells << name + u'=' + (v.isNull() ? QStringLiteral("<null>") : QString::number(int(v.type())) + u':' + v.toDisplayText());
            }
            out << cells.join(u'|');
        }
        return out;
    };
    OlderStore store(*db_, QStringLiteral("tanaka"), defaults_, 0, {});
    Fitting changed = fitting("1800", "2");
    ASSERT_EQ(store.save(changed), QString());
    Fitting again = store.load(changed.key1);
    ASSERT_EQ(again.rows.size(), 5u);
    again.W = QStringLiteral("1700");
    again.count = QStringLiteral("3");
    ASSERT_EQ(store.save(again), QString());
    Fitting anew = fitting("1700", "3");
    ASSERT_EQ(store.save(anew), QString());
    ASSERT_NE(anew.key1, changed.key1);
    EXPECT_EQ(testsupport::lines(stored(changed.key1)), testsupport::lines(stored(anew.key1)));
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, 数量, 附属合計数量 FROM O_建具拾２ WHERE キー１ = 1 ORDER BY キー２")),
              (QStringList{"1|3.06|9.18", "2|0.54|1.62", "3|-0.12|-0.12", "4|1.00|2.00", "5|3.06|9.18"}));
}

// Rows typed above and between stored ones: every row takes the key of its
// place, and every stored column of the rows, their specification lines and
// their detail codes (several to a row, one of a key no row had, which the
// row given that key takes along) is as the row-by-row moves left it; the
// detail codes of the body, of another fitting and of a key no row reaches
// stay.
TEST_P(OlderFittingsTest, RowsInsertedAboveStoredOnesTakeTheirLinesAndDetailCodesAlong)
{
    const auto typed = [](const char* cls, const char* name, const char* count) {
        Surrounding s;
        s.in = row(cls, "", "", "", "", "", count);
        s.materialName = QString::fromUtf8(name);
        s.in.other = s.materialName;
        return s;
    };
    OlderStore store(*db_, QStringLiteral("tanaka"), defaults_, 0, {});
    Fitting f;
    f.symbol = QStringLiteral("AW1");
    f.W = QStringLiteral("1800");
    f.H = QStringLiteral("1200");
    f.count = QStringLiteral("1");
    f.costItem = QStringLiteral("010");
    for (const char* name : {"一", "二", "三", "四", "五"})
        f.rows.push_back(typed("5", name, "1"));
    ASSERT_EQ(store.save(f), QString());
    ASSERT_EQ(f.key1, 1);
    db_->execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２, 規格名称２, 規格コード２, 規格名称５０) VALUES "
                                "(1, 2, '二の二', '000002', '二の五十'), (1, 4, '四の二', '000004', NULL), (2, 1, '他', '000001', NULL)"));
    const QString code = QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                        "細目, 細目枝番, 更新) VALUES (?, 11, '1', '100', '2000', ?, ?, ?, '010', '01', ?, ?, 1)");
    const struct {
        int kind, branch, key1, key2;
        const char* code;
    } codes[] = {{3, 0, 1, 1, "S1"}, {3, 1, 1, 1, "S2"}, {3, 0, 1, 3, "S3"}, {3, 0, 1, 4, "S4"},  {3, 0, 1, 7, "S7"},
                 {3, 0, 1, 9, "S9"}, {2, 0, 1, 0, "B0"}, {2, 0, 1, 1, "B1"}, {3, 0, 2, 1, "O1"}};
    for (const auto& c : codes)
        db_->execute(code, {c.kind, c.branch, c.key1, c.key2, QString::fromUtf8(c.code), c.branch + 1});
    Fitting shown = store.load(1);
    ASSERT_EQ(shown.rows.size(), 5u);
    shown.rows.insert(shown.rows.begin() + 3, typed("5", "三半", "2"));
    shown.rows.insert(shown.rows.begin(), typed("5", "零", "3"));
    ASSERT_EQ(store.save(shown), QString());
    EXPECT_EQ(testsupport::lines(rows(QStringLiteral("SELECT キー２, 枝番, 附属材料名称 FROM O_建具拾２ ORDER BY キー２"))),
              testsupport::lines({"1|1|零", "2|2|一", "3|3|二", "4|4|三", "5|5|三半", "6|6|四", "7|7|五"}));
    const QStringList items{"C1|1|1|        |  |  ||||   ||      |      |  | |      |      |      |      | |   | |010|5|      |      | | |2| |      |      |   |  ||||零                              |                                ||1.00||||||1|1||||1|3|3.00|",
                            "C1|1|2|AW1     |  |  ||||   ||      |      |  | |      |      |      |      | |   | |010|5|      |      | | |2| |      |      |   |  ||||一                              |                                ||1.00||||||1|2||||1|1|1.00|",
                            "C1|1|3|        |  |  ||||   ||      |      |  | |      |      |      |      | |   | |010|5|      |      | | |2| |      |      |   |  ||||二                              |                                ||1.00||||||1|3||||1|1|1.00|",
                            "C1|1|4|        |  |  ||||   ||      |      |  | |      |      |      |      | |   | |010|5|      |      | | |2| |      |      |   |  ||||三                              |                                ||1.00||||||1|4||||1|1|1.00|",
                            "C1|1|5|        |  |  ||||   ||      |      |  | |      |      |      |      | |   | |010|5|      |      | | |2| |      |      |   |  ||||三半                            |                                ||1.00||||||1|5||||1|2|2.00|",
                            "C1|1|6|        |  |  ||||   ||      |      |  | |      |      |      |      | |   | |010|5|      |      | | |2| |      |      |   |  ||||四                              |                                ||1.00||||||1|6||||1|1|1.00|",
                            "C1|1|7|        |  |  ||||   ||      |      |  | |      |      |      |      | |   | |010|5|      |      | | |2| |      |      |   |  ||||五                              |                                ||1.00||||||1|7||||1|1|1.00|"};
    EXPECT_EQ(testsupport::lines(dump(QStringLiteral("O_建具拾２"), QStringLiteral("キー１, キー２"))), testsupport::lines(items));
    const QStringList specs{"1|3|二の二||||||||||||||||||||||||||||||||||||||||||||||||二の五十|000002||||||||||||||||||||||||||||||||||||||||||||||||",
                            "1|6|四の二|||||||||||||||||||||||||||||||||||||||||||||||||000004||||||||||||||||||||||||||||||||||||||||||||||||",
                            "2|1|他|||||||||||||||||||||||||||||||||||||||||||||||||000001||||||||||||||||||||||||||||||||||||||||||||||||"};
    EXPECT_EQ(testsupport::lines(dump(QStringLiteral("O_建具拾３"), QStringLiteral("キー１, キー２"))), testsupport::lines(specs));
    const QStringList details{"2|11|1|100|2000|0|1|0|010|01|B0|1|1",
                              "2|11|1|100|2000|0|1|1|010|01|B1|1|1",
                              "3|11|1|100|2000|0|1|2|010|01|S1|1|1",
                              "3|11|1|100|2000|1|1|2|010|01|S2|2|1",
                              "3|11|1|100|2000|0|1|4|010|01|S3|1|1",
                              "3|11|1|100|2000|0|1|5|010|01|S7|1|1",
                              "3|11|1|100|2000|0|1|6|010|01|S4|1|1",
                              "3|11|1|100|2000|0|1|9|010|01|S9|1|1",
                              "3|11|1|100|2000|0|2|1|010|01|O1|1|1"};
    EXPECT_EQ(testsupport::lines(dump(QStringLiteral("細目"), QStringLiteral("拾い区分, キー１, キー２, 枝番"))), testsupport::lines(details));
}

// The specification lines' table has no key: a row or body whose lines are
// stored twice is still loaded once, with its lines, as a fitting whose
// lines are stored once.
TEST_P(OlderFittingsTest, LinesStoredTwiceLeaveTheRowsOnceEach)
{
    storeEditorFitting();
    OlderStore store(*db_, QStringLiteral("tanaka"), defaults_, 0, {});
    const auto shown = [](const Fitting& f) {
        QStringList out{f.symbol + u'|' + (f.specLines ? f.lines[0].name : QStringLiteral("-"))};
        for (const Surrounding& s : f.rows)
            out << QStringLiteral("%1|%2|%3|%4").arg(s.key2).arg(s.materialName, s.specLines ? s.lines[0].name : QStringLiteral("-"),
                                                               s.specLines ? s.lines[0].code : QStringLiteral("-"));
        return out;
    };
    const QStringList once = shown(store.load(1));
    EXPECT_EQ(once, (QStringList{"SD9|-", "1|ＳＯＰ|二行目|000002", "2|クロス|-|-"}));
    const QString line = QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２, 規格名称２, 規格コード２) VALUES (1, %1, '%2', '%3')");
    const QString bodyLine = line.arg(0).arg(QStringLiteral("本体二行目"), QStringLiteral("000009"));
    for (const QString& sql : {line.arg(1).arg(QStringLiteral("二行目"), QStringLiteral("000002")), bodyLine, bodyLine}) {
        db_->execute(sql);
        const QStringList twice = shown(store.load(1));
        ASSERT_EQ(twice.size(), once.size()) << testsupport::lines(twice);
        EXPECT_EQ(twice.mid(1), once.mid(1));
    }
    db_->execute(QStringLiteral("DELETE FROM O_建具拾３ WHERE キー２ = 1"));
    EXPECT_EQ(shown(store.load(1)), (QStringList{"SD9|本体二行目", "1|ＳＯＰ|-|-", "2|クロス|-|-"}));
}

// A fitting of the current editor opened, edited in its body and left:
// the rows the window cannot express and every specification line and
// detail code keep their stored columns exactly; left untouched, nothing
// at all is written.
TEST_P(OlderFittingsTest, AFittingOfTheCurrentEditorKeepsEveryStoredColumn)
{
    storeEditorFitting();
    // A free fitting: a given-back row lock leaves both lock columns Null.
    db_->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = NULL, 排他区分 = NULL"));
    const QStringList items = dump(QStringLiteral("O_建具拾２"), QStringLiteral("キー１, キー２"));
    const QStringList specs = dump(QStringLiteral("O_建具拾３"), QStringLiteral("キー１, キー２"));
    const QStringList details = dump(QStringLiteral("細目"), QStringLiteral("キー１, キー２"));
    const QStringList bodies = dump(QStringLiteral("O_建具拾１"), QStringLiteral("キー１"));

    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->fitting().rows.size(), 2u);
    EXPECT_TRUE(w->fitting().rows[0].kept); // W*H-A*B with 附属個所 2.0
    EXPECT_TRUE(w->fitting().rows[1].kept); // class 7
    EXPECT_FALSE(w->SpC1MeiEdit->item(0, ui::MeiCol::Width)->flags() & Qt::ItemIsEditable);
    closeWindow(w);
    // Opening took the row lock and closing gave it back; nothing else moved.
    EXPECT_EQ(dump(QStringLiteral("O_建具拾１"), QStringLiteral("キー１")), bodies);
    EXPECT_EQ(dump(QStringLiteral("O_建具拾２"), QStringLiteral("キー１, キー２")), items);

    w = openWindow();
    ASSERT_NE(w, nullptr);
    type(w->Txt_Kasyo, QStringLiteral("2"));
    closeWindow(w);
    EXPECT_EQ(rows(QStringLiteral("SELECT 建具形状, 本体個所 FROM O_建具拾１")), QStringList{"10|2"});
    EXPECT_EQ(dump(QStringLiteral("O_建具拾２"), QStringLiteral("キー１, キー２")), items);
    EXPECT_EQ(dump(QStringLiteral("O_建具拾３"), QStringLiteral("キー１, キー２")), specs);
    EXPECT_EQ(dump(QStringLiteral("細目"), QStringLiteral("キー１, キー２")), details);
}

// Another login's fitting cannot be taken: the window starts on the first
// free one, a click on the held row names the holder and stays.
TEST_P(OlderFittingsTest, AFittingHeldByAnotherLoginIsRefused)
{
    storeEditorFitting();
    codec::Body b;
    b.symbol = QStringLiteral("WD2");
    b.W = QStringLiteral("800");
    b.H = QStringLiteral("2000");
    testsupport::insertFitting(*db_, false, 2, 2, b, {}, defaults_);
    db_->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = 'sato' WHERE キー１ = 1"));
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->currentListRow(), 1);
    EXPECT_EQ(w->Txt_Kigou->text(), QStringLiteral("WD2"));
    EXPECT_FALSE(w->chooseRow(0));
    EXPECT_EQ(boxes(), QStringList{"確認:「 sato 」 が編集中です。"});
    EXPECT_EQ(w->currentListRow(), 1);
    // The fitting shown carries the login and the kind "1".
    EXPECT_EQ(rows(QStringLiteral("SELECT LOGIN, 排他区分 FROM O_建具拾１ WHERE キー１ = 2")), QStringList{"tanaka|1"});
    // Another store of this login takes the free row; the held one stays sato's.
    OlderStore other(*db_, QStringLiteral("suzuki"), defaults_, 0, {});
    QString holder;
    EXPECT_FALSE(other.lockRow(2, &holder));
    EXPECT_EQ(holder, QStringLiteral("tanaka"));
    closeWindow(w);
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, LOGIN FROM O_建具拾１ ORDER BY キー１")), (QStringList{"1|sato", "2|"}));
    // Given back, both columns are Null.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建具拾１ WHERE キー１ = 2 AND LOGIN IS NULL AND 排他区分 IS NULL")).toInt(), 1);
}

// 行削除 asks with Cancel as the default; OK removes the fitting with its
// rows, lines and detail codes and renumbers the list.
TEST_P(OlderFittingsTest, DeleteAsksAndRemovesTheFittingWithItsRows)
{
    storeEditorFitting();
    codec::Body b;
    b.symbol = QStringLiteral("WD2");
    testsupport::insertFitting(*db_, false, 2, 2, b, {}, defaults_);
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    w->ComDel->click(); // the default answer: Cancel
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("建具の削除を行います。よろしいですか"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM O_建具拾１")), QStringList{"2"});
    messages_->answer(platform::mb::OK);
    w->ComDel->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 建具記号 FROM O_建具拾１")), QStringList{"2|1|WD2"});
    for (const char* t : {"O_建具拾２", "O_建具拾３", "細目"})
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(t)), QStringList{"0"}) << t;
    EXPECT_EQ(w->Txt_Kigou->text(), QStringLiteral("WD2"));
    closeWindow(w);
}

// A body without input is not written: with surroundings rows the window
// asks first (いいえ, the default, stays), without them it goes on silently.
TEST_P(OlderFittingsTest, ABodyWithoutInputIsNotWritten)
{
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    w->TabZ->setCurrentIndex(4);
    typeCells(w->SpC1MeiEdit, 0, {{ui::MeiCol::Pattern, "A"}});
    const QString asked = QStringLiteral("確認:建具本体データが未入力のため、このデータの作成、又は更新は行われません。\r\nよろしいですか");
    closeWindow(w);
    EXPECT_EQ(boxes(), QStringList{asked});
    EXPECT_EQ(platform::mb::defaultButtonIndexOf(messages_->calls().back().style), 1);
    ASSERT_NE(ui::Data_C1S2::find(*area_), nullptr) << "いいえ stays";
    messages_->clear();
    messages_->answer(platform::mb::Yes);
    closeWindow(w);
    EXPECT_EQ(boxes(), QStringList{asked});
    EXPECT_EQ(ui::Data_C1S2::find(*area_), nullptr);
    for (const char* t : {"O_建具拾１", "O_建具拾２", "O_建具拾３"})
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(t)), QStringList{"0"}) << t;

    // Typed and taken back: nothing to write, nothing asked.
    w = openWindow();
    ASSERT_NE(w, nullptr);
    messages_->clear();
    type(w->Txt_A, QStringLiteral("900"));
    type(w->Txt_A, QString());
    // A size box left shows its number without leading zeros, "0" when
    // empty; a size of 0 is no input either.
    struct {
        const char *typed, *shown;
    } sizes[] = {{"", "0"}, {"0090", "90"}, {"000", "0"}, {"1200", "1200"}};
    for (QLineEdit* e : {w->Txt_A, w->Txt_B, w->Txt_C, w->Txt_D})
        for (const auto& c : sizes) {
            type(e, QString::fromUtf8(c.typed));
            emit e->editingFinished();
            EXPECT_EQ(e->text(), QString::fromUtf8(c.shown)) << e->objectName().toStdString() << ' ' << c.typed;
        }
    for (QLineEdit* e : {w->Txt_A, w->Txt_B, w->Txt_C, w->Txt_D}) {
        e->clear();
        emit e->editingFinished();
    }
    closeWindow(w);
    EXPECT_EQ(boxes(), QStringList{});
    EXPECT_EQ(ui::Data_C1S2::find(*area_), nullptr);
}

// A row the calculation cannot take and a fitting without symbol are
// refused with a message; the window keeps what was typed and stays open.
TEST_P(OlderFittingsTest, RefusedSavesKeepTheWindowAndWhatWasTyped)
{
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    type(w->Txt_A, QStringLiteral("900"));
    closeWindow(w);
    EXPECT_EQ(boxes(), QStringList{"確認:建具記号が未入力です"});
    ASSERT_NE(ui::Data_C1S2::find(*area_), nullptr);
    type(w->Txt_Kigou, QStringLiteral("AW1"));
    w->TabZ->setCurrentIndex(4);
    typeCells(w->SpC1MeiEdit, 0, {{ui::MeiCol::Pattern, "J"}});
    w->ComAddS2->click();
    EXPECT_EQ(boxes().last(), QStringLiteral("確認:コーキングの1行目の数量が計算できません。"));
    EXPECT_EQ(w->SpC1MeiEdit->item(0, ui::MeiCol::Pattern)->text(), QStringLiteral("J"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM O_建具拾１")), QStringList{"0"});
    typeCells(w->SpC1MeiEdit, 0, {{ui::MeiCol::Pattern, "A"}});
    w->ComAddS2->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT 建具記号 FROM O_建具拾１")), QStringList{"AW1"});
    EXPECT_EQ(w->currentListRow(), 1); // a new fitting after the list
    closeWindow(w);
}

// A save that fails after the body is written leaves the tables and the
// fitting in memory as they were.
TEST_P(OlderFittingsTest, AFailedSaveLeavesTablesAndFitting)
{
    storeEditorFitting();
    const QStringList bodies = dump(QStringLiteral("O_建具拾１"), QStringLiteral("キー１"));
    FailingStore store(*db_, QStringLiteral("tanaka"), defaults_, 0, {});
    Fitting f = store.load(1);
    f.count = QStringLiteral("5");
    Surrounding added;
    added.in = row("1", "", "", "", "", "", "");
    added.materialName = QStringLiteral("ＯＰ");
    f.rows.push_back(added);
    EXPECT_THROW(store.save(f), platform::Error);
    EXPECT_EQ(dump(QStringLiteral("O_建具拾１"), QStringLiteral("キー１")), bodies);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM O_建具拾２")), QStringList{"2"});
    EXPECT_EQ(f.rows.back().key2, 0);
    Fitting fresh;
    fresh.symbol = QStringLiteral("NEW");
    EXPECT_THROW(store.save(fresh), platform::Error);
    EXPECT_EQ(fresh.key1, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM O_建具拾１")), QStringList{"1"});
}

// Two fittings copied and inserted before the third: new keys after the
// largest, the list renumbered, every stored column of their bodies,
// surroundings and specification lines copied; a second insert makes
// another pair.
TEST_P(OlderFittingsTest, CopiedFittingsAreInsertedWithNewKeysAndRenumbered)
{
    storeEditorFitting();
    storeBodies({2, 3});
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    w->SpS2->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, ui::ListCol::Count_ - 1), true);
    w->CmCopy->click();
    // The rows copied are on the clipboard as the list's text, a line each.
    const QStringList clipped = QGuiApplication::clipboard()->text().split(u'\n');
    ASSERT_EQ(clipped.size(), 2);
    EXPECT_TRUE(clipped[0].startsWith(QStringLiteral("SD9\t"))) << clipped[0].toStdString();
    EXPECT_TRUE(clipped[1].startsWith(QStringLiteral("WD2\t"))) << clipped[1].toStdString();
    w->SpS2->clearSelection();
    ASSERT_TRUE(w->chooseRow(2));
    w->ComInCopy->click();
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 連番, 建具記号, LOGIN FROM O_建具拾１ ORDER BY キー２")),
              (QStringList{"1|1|1|SD9|", "2|2|2|WD2|", "4|3|3|SD9|tanaka", "5|4|4|WD2|", "3|5|5|WD3|"}));
    // The copy's items and lines are those of the fitting it was copied from, but for their keys.
    const auto without = [this](const QString& sql) {
        QStringList out;
        for (const QString& r : testsupport::valueRows(*db_, sql))
            out << r;
        return out;
    };
    EXPECT_EQ(without(QStringLiteral("SELECT 枝番, 材料区分, 附属計算式, 附属個所, 附属倍数, 附属材料名称, 数量 FROM O_建具拾２ WHERE キー１ = 4 ORDER BY キー２")),
              without(QStringLiteral("SELECT 枝番, 材料区分, 附属計算式, 附属個所, 附属倍数, 附属材料名称, 数量 FROM O_建具拾２ WHERE キー１ = 1 ORDER BY キー２")));
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, 連番 FROM O_建具拾２ WHERE キー１ = 4")), (QStringList{"4|4", "4|4"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 規格名称２, 規格コード２１, 規格名称５０ FROM O_建具拾３ ORDER BY キー１")),
              (QStringList{"1|1|二行目|000021|五十行目", "4|1|二行目|000021|五十行目"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 細目 FROM 細目 ORDER BY キー１")), (QStringList{"1|1|S1", "4|1|S1"}));
    // The first copy, in the row that was current, is the fitting shown.
    EXPECT_EQ(w->currentListRow(), 2);
    EXPECT_EQ(w->Txt_Kigou->text(), QStringLiteral("SD9"));
    EXPECT_EQ(w->fitting().key1, 4);
    // The list shows the stored fittings in their order, a row each, and the
    // blank row after them; a row lock taken meanwhile by another login shows too.
    const auto listed = [w] {
        QStringList out;
        for (int r = 0; r < w->SpS2->rowCount(); ++r) {
            QStringList cells;
            for (int c : {ui::ListCol::Key1, ui::ListCol::Symbol, ui::ListCol::Login})
                cells << (w->SpS2->item(r, c) ? w->SpS2->item(r, c)->text() : QStringLiteral("-"));
            out << cells.join(u'|');
        }
        return out;
    };
    EXPECT_EQ(listed(), (QStringList{"1|SD9|", "2|WD2|", "4|SD9|tanaka", "5|WD2|", "3|WD3|", "||"}));
    ASSERT_TRUE(w->chooseRow(4));
    db_->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = '佐藤' WHERE キー１ = 5"));
    w->ComInCopy->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, 建具記号 FROM O_建具拾１ ORDER BY キー２")),
              (QStringList{"1|SD9", "2|WD2", "4|SD9", "5|WD2", "6|SD9", "7|WD2", "3|WD3"}));
    EXPECT_EQ(listed(), (QStringList{"1|SD9|", "2|WD2|", "4|SD9|", "5|WD2|佐藤", "6|SD9|tanaka", "7|WD2|", "3|WD3|", "||"}));
    db_->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = NULL WHERE キー１ = 5"));
    // 切り取り: rows 1 and 2 (with the SD9's items, lines and details) leave
    // without a question, the list goes on at the top of the cut, and
    // 行挿入(ｺﾋﾟｰ) puts them back before the current row.
    messages_->clear();
    w->SpS2->clearSelection();
    w->SpS2->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, ui::ListCol::Count_ - 1), true);
    w->CmCut->click();
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 建具記号 FROM O_建具拾１ ORDER BY キー２")),
              (QStringList{"1|1|SD9", "5|2|WD2", "6|3|SD9", "7|4|WD2", "3|5|WD3"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM O_建具拾２ WHERE キー１ IN (2, 4)")), QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１ FROM 細目 ORDER BY キー１")), (QStringList{"1", "6"}));
    EXPECT_EQ(w->currentListRow(), 1);
    EXPECT_EQ(w->Txt_Kigou->text(), QStringLiteral("WD2"));
    w->ComInCopy->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT 建具記号 FROM O_建具拾１ ORDER BY キー２")),
              (QStringList{"SD9", "WD2", "SD9", "WD2", "SD9", "WD2", "WD3"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM 細目")), QStringList{"3"});
    closeWindow(w);
    EXPECT_EQ(testsupport::valueRows(*basic_, QStringLiteral("SELECT COUNT(*) FROM 排他制御")), QStringList{"0"});
}

// The list a paste gives (the bodies it read under its lock with its own
// writes) is the list read from the tables after it, field by field: a row
// lock of another login, two fittings sharing a place, a body without a
// symbol (left off the list), at the top, in the middle and past the end.
TEST_P(OlderFittingsTest, ThePasteGivesTheListAsStoredAfterIt)
{
    // With the list read first, the changes are another login's between
    // that read and the paste (a size, a name and the symbol of a listed
    // body too), and the entries of the bodies it left alone are taken again.
    for (const bool listedFirst : {false, true})
        for (const int before : {0, 2, 99}) {
            SCOPED_TRACE(before);
            SCOPED_TRACE(listedFirst);
            for (const char* t : {"細目", "O_建具拾３", "O_建具拾２", "O_建具拾１"})
                db_->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
            storeEditorFitting();
            storeBodies({2, 3, 4, 5});
            OlderStore os(*db_, QStringLiteral("tanaka"), defaults_, 0, {});
            if (listedFirst) {
                EXPECT_EQ(os.list().size(), 5u);
            }
            db_->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = '佐藤', SEQNO = 7 WHERE キー１ = 3"));
            db_->execute(QStringLiteral("UPDATE O_建具拾１ SET キー２ = 2 WHERE キー１ = 4"));
            db_->execute(QStringLiteral("UPDATE O_建具拾１ SET 建具記号 = ' ' WHERE キー１ = 5"));
            if (listedFirst)
                db_->execute(QStringLiteral("UPDATE O_建具拾１ SET 本体巾 = '1250', 本体材料名称 = '鋼製' WHERE キー１ = 2"));
            const fittings::store::CopiedFittings copied = os.copy({3, 1});
            std::vector<Fitting> after;
            EXPECT_EQ(os.paste(copied, before, &after), (std::vector<long long>{6, 7}));
            EXPECT_EQ(shown(after), shown(os.list()));
            EXPECT_EQ(after.size(), 6u);
            // A second paste takes the entries of the first's list at their new places.
            EXPECT_EQ(os.paste(copied, 1, &after), (std::vector<long long>{8, 9}));
            EXPECT_EQ(shown(after), shown(OlderStore(*db_, QStringLiteral("tanaka"), defaults_, 0, {}).list()));
        }
}

// A body another login changed after the list was read is read again by the
// paste, whatever the kind of change: text to text, text to Null, Null to
// text, number to number, number to Null, Null to number.
TEST_P(OlderFittingsTest, ThePasteReadsAgainABodyChangedSinceTheList)
{
    using platform::Value;
    struct Case {
        const char* column;
        Value listed, changed;
    };
    const Case cases[] = {
        {"本体巾", QStringLiteral("800"), QStringLiteral("900")},
        {"本体材料名称", QStringLiteral("鋼製"), Value::null()},
        {"本体集計コード", Value::null(), QStringLiteral("03")},
        {"仕上区分ｺｰﾄﾞ", 2, 5},
        {"仕上区分ｺｰﾄﾞ", 3, Value::null()},
        {"SEQNO", Value::null(), 12},
        {"計算式", QStringLiteral("W*H"), QStringLiteral("W*H*2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        for (const char* t : {"細目", "O_建具拾３", "O_建具拾２", "O_建具拾１"})
            db_->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        storeBodies({1, 2, 3});
        const QString set = QStringLiteral("UPDATE O_建具拾１ SET %1 = ? WHERE キー１ = 2").arg(QString::fromUtf8(c.column));
        db_->execute(set, {c.listed});
        OlderStore os(*db_, QStringLiteral("tanaka"), defaults_, 0, {});
        std::vector<Fitting> listed = os.list();
        db_->execute(set, {c.changed});
        std::vector<Fitting> after;
        os.paste(os.copy({1}), 1, &after);
        const QStringList stored = shown(OlderStore(*db_, QStringLiteral("tanaka"), defaults_, 0, {}).list());
        EXPECT_EQ(shown(after), stored);
        ASSERT_EQ(after.size(), 4u);
        // The changed body, now third, shows the change (not only its new place).
        listed[1].key2 = 3;
        EXPECT_NE(shown({after[2]}), shown({listed[1]}));
    }
}

// 編集: refused while another login has the take-off open; in it the list
// is edited over the whole window, a row with content but no symbol keeps
// it in 編集, sizes are metres (1000 or more 999.999), and leaving it
// writes every row with its surroundings worked out for the new sizes.
TEST_P(OlderFittingsTest, EditModeWritesTheWholeList)
{
    storeEditorFitting();
    codec::Body b;
    b.symbol = QStringLiteral("WD2");
    b.W = QStringLiteral("800");
    b.H = QStringLiteral("2000");
    b.count = QStringLiteral("1");
    testsupport::insertFitting(*db_, false, 2, 2, b, {}, defaults_);
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    // A painting row of WD2 typed in 参照: 0.80 × 2.00 × 1.
    ASSERT_TRUE(w->chooseRow(1));
    w->TabZ->setCurrentIndex(1);
    typeCells(w->SpC1MeiEdit, 0, {{ui::MeiCol::MaterialName, "ＯＰ"}, {ui::MeiCol::Unit, "2"}});
    EXPECT_EQ(w->SpC1MeiEdit->item(0, ui::MeiCol::Quantity)->text(), QStringLiteral("1.60"));

    app::AppState other;
    other.cnSystem = basic_.get();
    other.loginName = QStringLiteral("sato");
    Edit_C1S2::upd_HaitaLock(other, kProject, app::LockKind::TateguHiroi, false);
    w->Option1_1->click();
    EXPECT_EQ(boxes(), QStringList{"確認:「 sato 」 が編集中です。"});
    EXPECT_FALSE(w->editMode());
    EXPECT_TRUE(w->Option1_0->isChecked());
    Edit_C1S2::upd_HaitaLock(other, kProject, app::LockKind::TateguHiroi, true);

    w->Option1_1->click();
    ASSERT_TRUE(w->editMode());
    EXPECT_TRUE(w->PicC1->isHidden());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM O_建具拾２ WHERE キー１ = 2")), QStringList{"1"}); // saved on entry
    EXPECT_EQ(testsupport::valueRows(*basic_, QStringLiteral("SELECT 排他区分 FROM 排他制御 ORDER BY 排他区分"), true),
              (QStringList{"54", "55"}));
    namespace L = ui::ListCol;
    w->SpS2->item(1, L::W)->setText(QStringLiteral("1.2"));
    w->SpS2->item(1, L::Count)->setText(QStringLiteral("2"));
    w->SpS2->item(2, L::W)->setText(QStringLiteral("1500"));
    EXPECT_EQ(w->SpS2->item(2, L::W)->text(), QStringLiteral("999.999"));
    w->SpS2->item(2, L::W)->setText(QStringLiteral("0.6"));
    EXPECT_EQ(w->SpS2->item(1, L::W)->text(), QStringLiteral("1.200"));
    EXPECT_EQ(w->SpS2->item(2, L::W)->text(), QStringLiteral("0.600"));
    w->SpS2->item(2, L::H)->setText(QStringLiteral("2.0005"));
    EXPECT_EQ(w->SpS2->item(2, L::H)->text(), QStringLiteral("2.001")); // half up
    w->SpS2->item(2, L::H)->setText(QString());
    w->Option1_0->click();
    EXPECT_EQ(boxes().last(), QStringLiteral("確認:建具記号が未入力です"));
    EXPECT_TRUE(w->editMode());
    EXPECT_EQ(rows(QStringLiteral("SELECT 本体巾 FROM O_建具拾１ WHERE キー１ = 2")), QStringList{"800"});
    w->SpS2->item(2, L::Symbol)->setText(QStringLiteral("KV3"));
    w->Option1_0->click();
    ASSERT_FALSE(w->editMode()) << boxes().join(u'\n').toStdString();
    EXPECT_FALSE(w->PicC1->isHidden());
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 建具記号, 本体巾, 本体個所 FROM O_建具拾１ ORDER BY キー２")),
              (QStringList{"1|1|SD9|900|1", "2|2|WD2|1200|2", "3|3|KV3|600|"}));
    // WD2's painting follows its new size and count: 1.20 × 2.00 × 2.
    EXPECT_EQ(rows(QStringLiteral("SELECT 附属計算式, 附属倍数, 附属合計数量 FROM O_建具拾２ WHERE キー１ = 2")),
              QStringList{"W*H||4.80"});
    EXPECT_EQ(testsupport::valueRows(*basic_, QStringLiteral("SELECT 排他区分 FROM 排他制御"), true), QStringList{"55"});
    closeWindow(w);
}

// A fitting renamed in 編集 gives its first surroundings row, which carried
// the old symbol, the new one (the row the current editor and the older
// layouts read it from); the other rows keep theirs.
TEST_P(OlderFittingsTest, ARenamedFittingsFirstRowTakesTheNewSymbol)
{
    storeEditorFitting();
    const QStringList before = rows(QStringLiteral("SELECT キー２, COALESCE(建具記号, '<null>') FROM O_建具拾２ ORDER BY キー２"));
    ASSERT_EQ(before, (QStringList{"1|SD9", "2|"}));
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    w->Option1_1->click();
    ASSERT_TRUE(w->editMode());
    w->SpS2->item(0, ui::ListCol::Symbol)->setText(QStringLiteral("SD7"));
    w->Option1_0->click();
    ASSERT_FALSE(w->editMode()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT 建具記号 FROM O_建具拾１")), QStringList{"SD7"});
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, COALESCE(建具記号, '<null>') FROM O_建具拾２ ORDER BY キー２")),
              (QStringList{"1|SD7", "2|"}));
    closeWindow(w);
}

// A fitting renamed and saved by the store again and again: its first
// surroundings row follows each new symbol and keeps it through a save
// that does not rename; once that row is deleted the row now first, blank,
// stays blank through a rename; a first row whose stored symbol differs
// from the one read before takes the fitting's at the next save after the
// fitting is read again.
TEST_P(OlderFittingsTest, EachSaveOfARenamedFittingLeavesItsFirstRowTheSymbol)
{
    storeEditorFitting();
    OlderStore store(*db_, QStringLiteral("tanaka"), defaults_, 0, {});
    const auto itemSymbols = [this] { return rows(QStringLiteral("SELECT キー２, COALESCE(建具記号, '<null>') FROM O_建具拾２ ORDER BY キー２")); };
    Fitting f = store.load(1);
    ASSERT_EQ(f.rows.size(), 2u);
    for (const char* symbol : {"SD7", "SD7", "SD6"}) {
        SCOPED_TRACE(symbol);
        f.symbol = QString::fromUtf8(symbol);
        ASSERT_EQ(store.save(f), QString());
        EXPECT_EQ(itemSymbols(), (QStringList{QStringLiteral("1|") + f.symbol, "2|"}));
    }
    // (read again: the row as stored is what the next save compares with)
    db_->execute(QStringLiteral("UPDATE O_建具拾２ SET 建具記号 = 'XX1' WHERE キー１ = 1 AND キー２ = 1"));
    f = store.load(1);
    f.symbol = QStringLiteral("SD6");
    ASSERT_EQ(store.save(f), QString());
    EXPECT_EQ(itemSymbols(), (QStringList{"1|SD6", "2|"}));
    f.deleted = {f.rows.front().key2};
    f.rows.erase(f.rows.begin());
    for (const char* symbol : {"SD5", "SD4"}) {
        SCOPED_TRACE(symbol);
        f.symbol = QString::fromUtf8(symbol);
        ASSERT_EQ(store.save(f), QString());
        EXPECT_EQ(itemSymbols(), QStringList{"2|"});
    }
}

// 編集: 行挿入(ｺﾋﾟｰ) works under the mode's own "54" (no box naming the
// user's login), stores the list as typed first so a typed cell survives
// the list read again, puts the copy above the current row and keeps "54"
// until 編集 is left.
TEST_P(OlderFittingsTest, EditModeInsertsCopiesKeepingTypedCells)
{
    storeBodies({1, 2, 3});
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    namespace L = ui::ListCol;
    const auto locks = [this] {
        return testsupport::valueRows(*basic_, QStringLiteral("SELECT 排他区分 FROM 排他制御 ORDER BY 排他区分"), true);
    };
    w->Option1_1->click();
    ASSERT_TRUE(w->editMode());
    emit qApp->focusChanged(nullptr, w->SpS2);
    w->SpS2->item(2, L::W)->setText(QStringLiteral("0.5"));
    w->SpS2->clearSelection();
    w->SpS2->setCurrentCell(0, L::Symbol);
    w->SpS2->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, L::Count_ - 1), true);
    w->menuBar()->findChild<QAction*>(QStringLiteral("mnu_COPY"))->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("WD1\t")));
    w->SpS2->clearSelection();
    w->SpS2->setCurrentCell(1, L::Symbol);
    w->menuBar()->findChild<QAction*>(QStringLiteral("mnu_INSCOPY"))->trigger();
    EXPECT_EQ(boxes(), QStringList());
    ASSERT_TRUE(w->editMode());
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 建具記号, 本体巾 FROM O_建具拾１ ORDER BY キー２")),
              (QStringList{"1|1|WD1|800", "4|2|WD1|800", "2|3|WD2|800", "3|4|WD3|500"}));
    QStringList shown;
    for (int r = 0; r < 4; ++r)
        shown << w->SpS2->item(r, L::Symbol)->text() + u'|' + w->SpS2->item(r, L::W)->text();
    EXPECT_EQ(shown, (QStringList{"WD1|0.800", "WD1|0.800", "WD2|0.800", "WD3|0.500"}));
    EXPECT_EQ(w->SpS2->currentRow(), 1); // the copy, in the row that was current
    EXPECT_EQ(locks(), (QStringList{"54", "55"}));
    // A cell typed after the paste is stored on leaving, which gives up "54".
    w->SpS2->item(1, L::Symbol)->setText(QStringLiteral("WC1"));
    w->Option1_0->click();
    ASSERT_FALSE(w->editMode()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, 建具記号, 本体巾 FROM O_建具拾１ ORDER BY キー２")),
              (QStringList{"1|WD1|800", "4|WC1|800", "2|WD2|800", "3|WD3|500"}));
    EXPECT_EQ(locks(), QStringList{"55"});
    closeWindow(w);
    EXPECT_EQ(locks(), QStringList());
}

// 編集: 貼り付け with a whole list row selected inserts the copied fittings
// above that row, as 行挿入(ｺﾋﾟｰ) does; on a cell it pastes the cells.
TEST_P(OlderFittingsTest, EditModePasteOnAWholeRowInsertsTheCopiedFittings)
{
    storeBodies({1, 2});
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    namespace L = ui::ListCol;
    const auto wholeRow = [w](int row) { selectWholeListRow(*w, row); };
    const auto trigger = [w](const char* name) { triggerBarItem(*w, name); };
    w->Option1_1->click();
    ASSERT_TRUE(w->editMode());
    emit qApp->focusChanged(nullptr, w->SpS2);
    wholeRow(0);
    trigger("mnu_COPY");
    wholeRow(1);
    trigger("mnu_PASTE");
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 建具記号 FROM O_建具拾１ ORDER BY キー２")),
              (QStringList{"1|1|WD1", "3|2|WD1", "2|3|WD2"}));
    EXPECT_EQ(w->SpS2->item(1, L::Symbol)->text(), QStringLiteral("WD1"));
    EXPECT_EQ(w->SpS2->currentRow(), 1) << "the copy, in the row that was current";
    // A cell: the clipboard's text goes into it, nothing is inserted.
    QGuiApplication::clipboard()->setText(QStringLiteral("WD9"));
    w->SpS2->clearSelection();
    w->SpS2->setCurrentCell(2, L::Symbol, QItemSelectionModel::NoUpdate);
    w->SpS2->setRangeSelected(QTableWidgetSelectionRange(2, L::Symbol, 2, L::Symbol), true);
    trigger("mnu_PASTE");
    EXPECT_EQ(w->SpS2->item(2, L::Symbol)->text(), QStringLiteral("WD9"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM O_建具拾１")), QStringList{"3"});
    closeWindow(w);
}

// 編集 with whole list rows selected: ｸﾘｱ and 行削除 remove their fittings
// after the question (Cancel the default), 切り取り copies them and removes
// them unasked; the pop-up offers cut and clear there; what is typed in
// the other rows stays and is stored on leaving.
TEST_P(OlderFittingsTest, EditModeRemovesWholeRowsByClearCutAndDelete)
{
    storeBodies({1, 2, 3, 4});
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    namespace L = ui::ListCol;
    const auto wholeRow = [w](int row) { selectWholeListRow(*w, row); };
    const auto trigger = [w](const char* name) { triggerBarItem(*w, name); };
    const auto stored = [this] { return rows(QStringLiteral("SELECT 建具記号 FROM O_建具拾１ ORDER BY キー２")); };
    const auto shown = [w] {
        QStringList out;
        for (int r = 0; r < w->SpS2->rowCount() && !w->SpS2->item(r, L::Symbol)->text().isEmpty(); ++r)
            out << w->SpS2->item(r, L::Symbol)->text() + u'|' + w->SpS2->item(r, L::W)->text();
        return out;
    };
    w->Option1_1->click();
    ASSERT_TRUE(w->editMode());
    emit qApp->focusChanged(nullptr, w->SpS2);
    w->SpS2->item(3, L::W)->setText(QStringLiteral("0.5"));
    wholeRow(0);
    emit w->SpS2->customContextMenuRequested(QPoint(4, 4));
    QMenu* pop = w->popupMenu();
    for (const char* n : {"mnu_pop_Cut", "mnu_pop_Copy", "mnu_pop_Clear", "mnu_pop_Delete"})
        EXPECT_TRUE(pop->findChild<QAction*>(QLatin1String(n))->isEnabled()) << n;
    EXPECT_FALSE(pop->findChild<QAction*>(QStringLiteral("mnu_pop_Paste"))->isEnabled());
    pop->close();

    trigger("mnu_CLEAR"); // the default answer: Cancel
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("建具の削除を行います。よろしいですか"));
    EXPECT_EQ(stored(), (QStringList{"WD1", "WD2", "WD3", "WD4"}));
    messages_->answer(platform::mb::OK);
    trigger("mnu_CLEAR");
    EXPECT_EQ(stored(), (QStringList{"WD2", "WD3", "WD4"}));
    EXPECT_EQ(shown(), (QStringList{"WD2|0.800", "WD3|0.800", "WD4|0.500"}));

    // 切り取り: no question; the copy holds the width typed into the row
    // just before, and 行挿入(ｺﾋﾟｰ) puts the fitting back with it.
    messages_->clear();
    w->SpS2->item(0, L::W)->setText(QStringLiteral("0.6"));
    wholeRow(0);
    trigger("mnu_CUT");
    EXPECT_TRUE(messages_->calls().empty()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(stored(), (QStringList{"WD3", "WD4"}));
    EXPECT_EQ(shown(), (QStringList{"WD3|0.800", "WD4|0.500"}));
    wholeRow(1);
    trigger("mnu_INSCOPY");
    EXPECT_EQ(shown(), (QStringList{"WD3|0.800", "WD2|0.600", "WD4|0.500"}));

    // 行削除 in 編集: the list lock is this window's own.
    messages_->answer(platform::mb::OK);
    wholeRow(0);
    trigger("mnu_ROWDEL");
    EXPECT_EQ(shown(), (QStringList{"WD2|0.600", "WD4|0.500"})) << boxes().join(u'\n').toStdString();
    w->Option1_0->click();
    ASSERT_FALSE(w->editMode()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT 建具記号, 本体巾 FROM O_建具拾１ ORDER BY キー２")), (QStringList{"WD2|600", "WD4|500"}));
    closeWindow(w);
}

// Leaving 編集 writes only the fittings whose body the list changed: an
// untouched fitting keeps every stored column, even totals the window
// would work out otherwise; a changed one is written with its
// surroundings worked out again.
TEST_P(OlderFittingsTest, LeavingEditWritesOnlyTheChangedFittings)
{
    storeEditorFitting();
    codec::Body b = door(QStringLiteral("WD2"));
    const codec::Item paint = painting();
    testsupport::insertFitting(*db_, false, 2, 2, b, {paint}, defaults_);
    // More rows than are written one statement each: they go in one joined update.
    b.symbol = QStringLiteral("WD3");
    testsupport::insertFitting(*db_, false, 3, 3, b, std::vector<codec::Item>(70, paint), defaults_);
    db_->execute(QStringLiteral("UPDATE O_建具拾１ SET 合計数量 = 99"));
    db_->execute(QStringLiteral("UPDATE O_建具拾２ SET 附属合計数量 = 99"));
    const QString body1 = QStringLiteral("SELECT * FROM O_建具拾１ WHERE キー１ = 1"),
                  items1 = QStringLiteral("SELECT * FROM O_建具拾２ WHERE キー１ = 1");
    const QStringList storedBody = testsupport::valueRows(*db_, body1), storedItems = testsupport::valueRows(*db_, items1);

    OlderStore store(*db_, QStringLiteral("tanaka"), defaults_, 0, {});
    std::vector<Fitting> list = store.list();
    ASSERT_EQ(list.size(), 3u);
    list[1].count = QStringLiteral("2");
    list[2].count = QStringLiteral("2");
    EXPECT_EQ(store.saveList(list), QString());
    EXPECT_EQ(testsupport::valueRows(*db_, body1), storedBody);
    EXPECT_EQ(testsupport::valueRows(*db_, items1), storedItems);
    // WD2 follows its new count: 0.80 × 2.00 × 2.
    EXPECT_EQ(rows(QStringLiteral("SELECT 本体個所, 合計数量 FROM O_建具拾１ WHERE キー１ = 2")), QStringList{"2|3.20"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 附属計算式, 附属合計数量 FROM O_建具拾２ WHERE キー１ = 2")), QStringList{"W*H|3.20"});
    // WD3's rows take exactly the values WD2's row took.
    QStringList columns;
    for (const auto& [name, value] : codec::ItemRow({}, 0, 1, {}, {}, {}, {}))
        if (name != u"キー１" && name != u"建具記号" && name != u"連番") // the columns of the fitting
            columns << name;
    const QString item = QStringLiteral("SELECT ") + columns.join(u", ") +
                         QStringLiteral(" FROM O_建具拾２ WHERE キー１ = %1 AND キー２ = 1");
    const QStringList second = testsupport::valueRows(*db_, item.arg(2));
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(testsupport::valueRows(*db_, item.arg(3)), second);
    EXPECT_EQ(rows(QStringLiteral("SELECT 附属合計数量 FROM O_建具拾２ WHERE キー１ = 3")), QStringList(70, QStringLiteral("3.20")));
}

// F7's jump: a body's SEQ number reaches its fitting, a surroundings row's
// number its fitting and row on 一覧 (the fitting shown saved first); a
// number nobody carries changes nothing.
TEST_P(OlderFittingsTest, TheSeqJumpReachesBodiesAndRows)
{
    storeEditorFitting();
    codec::Body b;
    b.symbol = QStringLiteral("WD2");
    testsupport::insertFitting(*db_, false, 2, 2, b, {}, defaults_);
    db_->execute(QStringLiteral("UPDATE O_建具拾１ SET SEQNO = キー１ * 10"));
    db_->execute(QStringLiteral("UPDATE O_建具拾２ SET SEQNO = キー１ * 10 + キー２"));
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->jumpToSeq(QStringLiteral("20")));
    EXPECT_EQ(w->Txt_Kigou->text(), QStringLiteral("WD2"));
    type(w->Txt_Kasyo, QStringLiteral("4"));
    ASSERT_TRUE(w->jumpToSeq(QStringLiteral(" 12")));
    EXPECT_EQ(w->Txt_Kigou->text(), QStringLiteral("SD9"));
    EXPECT_EQ(w->TabZ->currentIndex(), 0);
    EXPECT_EQ(w->SpC1MeiEdit->currentRow(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT 本体個所, LOGIN FROM O_建具拾１ WHERE キー１ = 2")), QStringList{"4|"});
    EXPECT_FALSE(w->jumpToSeq(QStringLiteral("99")));
    EXPECT_FALSE(w->jumpToSeq(QStringLiteral("x")));
    EXPECT_EQ(w->Txt_Kigou->text(), QStringLiteral("SD9"));
    closeWindow(w);
}

// 行削除 of a surroundings row asks with Cancel as the default; the row
// deleted leaves the tables at the save with its specification lines and
// detail codes, the other row staying as stored.
TEST_P(OlderFittingsTest, ADeletedSurroundingsRowLeavesWithItsLinesAndDetails)
{
    storeEditorFitting();
    const QStringList second = testsupport::valueRows(*db_, QStringLiteral("SELECT * FROM O_建具拾２ WHERE キー２ = 2"));
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    w->SpC1MeiEdit->setCurrentCell(0, ui::MeiCol::MaterialName);
    w->deleteSurroundingRows(); // Cancel
    EXPECT_EQ(w->fitting().rows.size(), 2u);
    messages_->answer(platform::mb::OK);
    w->deleteSurroundingRows();
    ASSERT_EQ(w->fitting().rows.size(), 1u);
    EXPECT_EQ(w->LblZSuu[0]->text(), QStringLiteral("1件"));
    ASSERT_EQ(messages_->calls().size(), 2u);
    EXPECT_EQ(messages_->calls()[0].title + messages_->calls()[0].text, QStringLiteral("削除確認行削除を行います。よろしいですか"));
    closeWindow(w);
    EXPECT_EQ(testsupport::valueRows(*db_, QStringLiteral("SELECT * FROM O_建具拾２")), second);
    for (const char* t : {"O_建具拾３", "細目"})
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(t)), QStringList{"0"}) << t;
}

// The lookup lists: the summary names offered for a cost item follow the
// cost-item structure in the layout of the summary type (a cost item
// carried down to rows that leave it empty, a code listed once, a symbol
// counting as its cost item, a code without a name as blanks, "なし" for a
// cost item without codes, the full list for one the structure lacks); the
// cost-item list and the default cost item from 科目設定; the unit slots
// matched by position. Picking from the lists fills the code boxes in their
// stored form, and the fitting saves them.
TEST_P(OlderFittingsTest, TheLookupListsFollowTheStructureAndFillTheCodeBoxes)
{
    const auto& project = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables;
    testsupport::createTables(*db_, project, {u"集計名称", u"科目名称", u"O_概要３", u"オプションＶ４"});
    testsupport::createTables(*db_, schema::costItemSymbolTables(), {u"科目記号"});
    testsupport::createTables(*db_, schema::costItemSettingTables(), {u"科目設定"});
    testsupport::createTables(*db_, schema::unitMasterTables(), {u"単位ﾏｽﾀｰ"});
    db_->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ) VALUES (1, 1)"));
    const char* tree[][5] = {{"1", "1", " 10", "  2", ""}, {"1", "2", "", "  1", ""},    {"1", "3", "", "  2", ""},
                             {"1", "4", " 10", "  9", ""}, {"1", "5", " 20", "", "  7"}, {"1", "6", " 30", "  5", ""},
                             {"1", "7", "K  ", "  3", ""}};
    for (const auto& t : tree)
        db_->execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4) "
                                    "VALUES (?, ?, '1', ?, ?, ?)"),
                     {platform::Value(QString::fromUtf8(t[0])), platform::Value(QString::fromUtf8(t[1])),
                      platform::Value(QString::fromUtf8(t[2])), platform::Value(QString::fromUtf8(t[3])),
                      platform::Value(QString::fromUtf8(t[4]))});
    for (const auto& [code, name] : {std::pair{"001", "アルミ"}, {"002", "木製"}, {"003", "スチール"}, {"009", "その他"}})
        db_->execute(QStringLiteral("INSERT INTO 集計名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('5', '00', '000', ?, ?)"),
                     {platform::Value(QString::fromUtf8(code)), platform::Value(QString::fromUtf8(name))});
    db_->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '00', '101', '000', "
                                "'木製建具工事  '), ('3', '00', '102', '000', '金属製建具工事')"));
    db_->execute(QStringLiteral("INSERT INTO 科目記号 (科目記号, 科目ｺｰﾄﾞ, 科目名称) VALUES ('K', ' 40', '金物')"));
    db_->execute(QStringLiteral("INSERT INTO 科目設定 (集計先科目１, 集計先科目２) VALUES ('101', '102')"));
    // Units 0 to 2, then 4 where 3 belongs: slot 4 and every later one stay unnamed.
    for (const auto& [code, name] : {std::pair{"0", "ｍ"}, {"1", "㎡"}, {"2", "ヶ所"}, {"4", "本"}})
        db_->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES (?, ?)"),
                     {platform::Value(QString::fromUtf8(code)), platform::Value(QString::fromUtf8(name))});
    modMstBuf::MstBuf names;
    names.load(13, *db_);
    names.load(15, *db_);
    ui::Setup setup{s_, *db_, kProject, defaults_, {QStringLiteral("4")}, nullptr, nullptr};
    setup.names = &names;
    setup.symbols = db_.get();
    setup.costSettings = db_.get();
    setup.units = db_.get();
    ui::Data_C1S2* w = ui::Data_C1S2::open(*area_, setup);
    ASSERT_NE(w, nullptr) << boxes().join(u'\n').toStdString();

    const QString blanks(24, u' ');
    using L = std::vector<ListItem>;
    const L all{{"", 0}, {"アルミ", 1}, {"木製", 2}, {"スチール", 3}, {"その他", 9}};
    EXPECT_EQ(w->summaryLists().all(), all);
    struct {
        const char* costItem;
        L shown;
    } cases[] = {
        {"010", {{blanks, 0}, {"アルミ", 1}, {"木製", 2}, {"その他", 9}}}, // carried down, 2 once, sorted
        {"020", {{"集　計　名　称　　なし", 0}}},                          // level 4 is not read by type 1
        {"030", {{blanks, 0}, {blanks, 5}}},                               // no name for 5
        {"040", {{blanks, 0}, {"スチール", 3}}},                           // by its symbol K
        {"050", all},                                                      // not in the structure
    };
    QFocusEvent focusIn(QEvent::FocusIn);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.costItem);
        w->Txt_KC->setText(QString::fromUtf8(c.costItem));
        QCoreApplication::sendEvent(w->Txt_SC, &focusIn);
        EXPECT_EQ(ui::Data_C1S2::itemsOf(w->List2), c.shown);
    }
    // Type 5 reads the cost item from level 3: " 2" is there without codes.
    SummaryLists lists;
    db_->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_科目別集計ﾀｲﾌﾟ = 5"));
    EXPECT_EQ(lists.listFor(QStringLiteral("002"), *db_, nullptr, nullptr), (L{{QStringLiteral("集　計　名　称　　なし"), 0}}));
    EXPECT_EQ(lists.listFor(QStringLiteral("010"), *db_, nullptr, nullptr), L{}); // no full list loaded
    bool missing = false;
    db_->execute(QStringLiteral("DELETE FROM オプションＶ４"));
    EXPECT_EQ(lists.listFor(QStringLiteral("002"), *db_, nullptr, nullptr, &missing), (L{{QStringLiteral("集　計　名　称　　なし"), 0}}));
    EXPECT_TRUE(missing); // the previous type stays

    // 科目: a blank item and the two summary-destination cost items.
    EXPECT_EQ(ui::Data_C1S2::itemsOf(w->List1), (L{{blanks, 0}, {"木製建具工事", 101}, {"金属製建具工事", 102}}));
    EXPECT_EQ(w->defaultCostItem(), QStringLiteral("102"));
    // Units by position.
    QStringList unitNames;
    for (const UnitSlot& u : w->unitTable())
        unitNames << u.code + u'=' + u.name;
    EXPECT_EQ(unitNames.mid(0, 5), (QStringList{"0=ｍ", "1=㎡", "2=ヶ所", "3=", "4="}));
    EXPECT_EQ(unitNames.mid(10, 2), (QStringList{"65=", "66="}));

    // F4 opens a list, a click takes its item: the codes in their stored form.
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QCoreApplication::sendEvent(w->Txt_KC, &f4);
    EXPECT_FALSE(w->List1->isHidden());
    w->takeListItem(w->List1, 1);
    EXPECT_EQ(w->Txt_KC->text(), QStringLiteral("101"));
    EXPECT_TRUE(w->List1->isHidden());
    // The name box shows the code's name; a click on it drops the list down.
    EXPECT_EQ(w->Txt_Kamoku->text(), QStringLiteral("木製建具工事"));
    QTest::mouseClick(w->Txt_Kamoku, Qt::LeftButton);
    EXPECT_FALSE(w->List1->isHidden());
    w->List1->hide();
    type(w->Txt_KC, QStringLiteral("010"));
    QCoreApplication::sendEvent(w->Txt_SC, &focusIn);
    QCoreApplication::sendEvent(w->Txt_SC, &f4);
    QKeyEvent f4List(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    w->List2->setCurrentRow(3);
    QCoreApplication::sendEvent(w->List2, &f4List);
    EXPECT_EQ(w->Txt_SC->text(), QStringLiteral("09"));
    // A unit typed by its name is stored as its code; a code's character
    // (lower case too) as that code.
    QTableWidget* g = w->SpC1MeiEdit;
    for (const auto& [typed, code] : {std::pair{"㎡", "1"}, {"ヶ所", "2"}, {"b", "B"}, {"3", "3"}}) {
        SCOPED_TRACE(typed);
        g->setCurrentCell(0, ui::MeiCol::Unit);
        g->editItem(g->item(0, ui::MeiCol::Unit));
        auto* e = g->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(e, nullptr);
        e->clear();
        for (const QChar ch : QString::fromUtf8(typed)) {
            QKeyEvent k(QEvent::KeyPress, ch.unicode() < 128 ? ch.toUpper().unicode() : 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(e, &k);
        }
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(g->item(0, ui::MeiCol::Unit)->text(), QString::fromUtf8(code));
    }
    // 単位 drops down the unit names in code order after a blank, up to
    // the last slot named; a name chosen leaves its unit's code, a code
    // typed stays.
    for (const auto& [item, typed, kept] : {std::tuple{2, "", "1"}, std::tuple{0, "5", "5"}, std::tuple{3, "", "2"}}) {
        g->setCurrentCell(0, ui::MeiCol::Unit);
        g->editItem(g->item(0, ui::MeiCol::Unit));
        auto* box = g->viewport()->findChild<QComboBox*>();
        ASSERT_NE(box, nullptr);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_EQ(items.join(u'|'), QStringLiteral("|ｍ|㎡|ヶ所"));
        box->setCurrentIndex(item);
        if (*typed)
            box->setEditText(QString::fromUtf8(typed));
        g->setCurrentCell(0, ui::MeiCol::Sign);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(g->item(0, ui::MeiCol::Unit)->text(), QString::fromUtf8(kept)) << item;
    }
    g->item(0, ui::MeiCol::Unit)->setText(QString());
    type(w->Txt_Kigou, QStringLiteral("WD1"));
    closeWindow(w);
    EXPECT_EQ(rows(QStringLiteral("SELECT 建具記号, 本体科目コード, 本体集計コード FROM O_建具拾１")), QStringList{"WD1|010|09"});
    names.clear(13);
    names.clear(15);
}

// What each surroundings cell takes as it is typed (a refused key leaves
// the text as it was), and Enter along the row and on to the next one,
// Shift+Enter back; on a class tab a row starts at 材料名称.
TEST_P(OlderFittingsTest, SurroundingsCellsFilterKeysAndEnterMovesOn)
{
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    namespace M = ui::MeiCol;
    QTableWidget* g = w->SpC1MeiEdit;
    const auto typeInto = [&](int row, int col, const char* keys) {
        g->setCurrentCell(row, col);
        g->editItem(g->item(row, col));
        auto* e = g->viewport()->findChild<QLineEdit*>();
        if (!e)
            return QStringLiteral("(no editor)");
        QTest::keyClicks(e, QString::fromUtf8(keys));
        const QString t = e->text();
        QTest::keyClick(e, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the editor goes
        return t;
    };
    struct {
        int col;
        const char* keys;
        const char* shown;
    } cases[] = {
        {M::Class, "73", "3"},         {M::Unit, "#a", "A"},        {M::Pattern, "jc", "C"},
        {M::Sign, "+-", "-"},          {M::Width, "12a3", "123"},   {M::Count, "-2", "2"},
        {M::Coefficient, ".1.5.", "1.5"}, {M::Summary, "x01", "01"}, {M::MaterialName, "SOP a", "SOP a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typeInto(0, c.col, c.keys), QString::fromUtf8(c.shown)) << c.col << ' ' << c.keys;
    // 形 and 分類 drop down their words; a word chosen leaves its letter.
    struct {
        int col;
        int item;
        const char* word;
        const char* kept;
    } drops[] = {{M::Pattern, 7, "G 　縦一辺 ", "G"}, {M::Pattern, 0, "", ""}, {M::Pattern, 9, "I 　四方＋横一辺", "I"},
                 {M::Class, 3, "3 　ﾓﾙﾀﾙ", "3"}};
    for (const auto& d : drops) {
        g->setCurrentCell(2, d.col);
        g->editItem(g->item(2, d.col));
        auto* box = g->viewport()->findChild<QComboBox*>();
        ASSERT_NE(box, nullptr) << d.col;
        EXPECT_EQ(box->count(), d.col == M::Pattern ? 10 : 7);
        EXPECT_EQ(box->itemText(d.item), QString::fromUtf8(d.word));
        box->setCurrentIndex(d.item);
        g->setCurrentCell(2, M::Sign); // the cell left commits the choice
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(g->item(2, d.col)->text(), QString::fromUtf8(d.kept)) << d.word;
    }
    ASSERT_EQ(w->fitting().rows.size(), 1u);
    EXPECT_EQ(w->fitting().rows[0].in.cls + w->fitting().rows[0].in.pattern, QStringLiteral("3I"));
    // A row's class closes the cells it does not use (形 符 巾 高さ 係).
    struct {
        const char* cls;
        const char* open;
    } locks[] = {{"1", "--+++"}, {"2", "-+++-"}, {"3", "+-+--"}, {"4", "+-+--"}, {"5", "-----"}, {"6", "+-++-"}, {"", "+++++"}};
    for (const auto& l : locks) {
        typeCells(g, 2, {{M::Class, l.cls}});
        QString open;
        for (int c : {int(M::Pattern), int(M::Sign), int(M::Width), int(M::Height), int(M::Coefficient)}) {
            const bool editable = g->item(2, c)->flags() & Qt::ItemIsEditable;
            open += editable ? u'+' : u'-';
            EXPECT_EQ(g->item(2, c)->background().color() == QColor(224, 224, 224), !editable) << l.cls << ' ' << c;
        }
        EXPECT_EQ(open, QString::fromUtf8(l.open)) << l.cls;
    }
    // The edit area's boxes drop the keys they do not take.
    struct {
        QLineEdit* box;
        const char* keys;
        const char* shown;
    } boxes[] = {{w->Txt_Kigou, "wd-xX1", "WD-1"}, {w->Txt_A, "8a0.0", "800"}, {w->Txt_Kasyo, "2x", "2"},
                 {w->Txt_KC, "1a01", "101"}};
    for (const auto& b : boxes) {
        b.box->clear();
        QTest::keyClicks(b.box, QString::fromUtf8(b.keys));
        EXPECT_EQ(b.box->text(), QString::fromUtf8(b.shown)) << b.keys;
    }
    // Enter walks the edit area, Shift+Enter back; the ends stay.
    struct {
        QWidget* from;
        bool back;
        QWidget* to;
    } walks[] = {{w->Txt_Kigou, false, w->Txt_Kasyo}, {w->Txt_D, false, w->Cmb_HSiji}, {w->Cmb_HSiji, false, w->Cmb_HSiji},
                 {w->Txt_Kigou, true, w->Txt_Kai},    {w->SSKbn, false, w->Txt_Kai},   {w->Txt_KC, true, w->Txt_KC}};
    for (const auto& k : walks) {
        k.from->setFocus();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, k.back ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(k.from, &key);
        EXPECT_EQ(w->focusWidget(), k.to) << k.from->objectName().toStdString() << ' ' << k.back;
    }
    w->Txt_Kigou->clear();
    for (const QString& t : {QStringLiteral("ｱ"), QStringLiteral("Ａ"), QStringLiteral("ｘ")}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, t);
        QCoreApplication::sendEvent(w->Txt_Kigou, &key);
    }
    EXPECT_EQ(w->Txt_Kigou->text(), QStringLiteral("ｱ")); // half-width katakana only
    // A name left is laid out for two lines of 32 bytes: a full-width
    // character on bytes 32 and 33 starts the second line.
    const QString straddling = QString(15, QChar(u'ａ')) + QStringLiteral("Aｂｃ  ");
    const QString fitted = QString(15, QChar(u'ａ')) + QStringLiteral("A ｂｃ");
    w->Txt_ZName->setText(straddling);
    emit w->Txt_ZName->editingFinished();
    EXPECT_EQ(w->Txt_ZName->text(), fitted);
    typeCells(g, 3, {{M::MaterialName, "x"}});
    g->item(3, M::MaterialName)->setText(straddling);
    EXPECT_EQ(g->item(3, M::MaterialName)->text(), fitted + QStringLiteral("  "));

    // Enter: on from 個所 to the next row's 分類 on 一覧, Shift+Enter back.
    const auto enter = [&](int row, int col, bool back) {
        g->setCurrentCell(row, col);
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Return, back ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(g, &k);
        return std::pair{g->currentRow(), g->currentColumn()};
    };
    EXPECT_EQ(enter(0, M::Unit, false), (std::pair{0, int(M::CostItem)}));
    EXPECT_EQ(enter(0, M::Count, false), (std::pair{1, int(M::Class)}));
    EXPECT_EQ(enter(1, M::Class, true), (std::pair{0, int(M::Count)}));
    EXPECT_EQ(enter(0, M::Class, true), (std::pair{0, int(M::Class)}));
    // Tab goes on to the next cell open to typing, past the locked
    // quantity and SEQ; Shift+Tab back; the same from an open cell.
    const auto tab = [&](int row, int col, bool back, bool opened) {
        g->setCurrentCell(row, col);
        QObject* to = g;
        if (opened) {
            g->editItem(g->item(row, col));
            to = g->viewport()->findChild<QLineEdit*>();
            if (!to)
                return std::pair{-1, -1};
        }
        QKeyEvent k(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(to, &k);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return std::pair{g->currentRow(), g->currentColumn()};
    };
    for (bool opened : {false, true}) {
        EXPECT_EQ(tab(0, M::Coefficient, false, opened), (std::pair{0, int(M::Count)})) << opened;
        EXPECT_EQ(tab(0, M::Count, false, opened), (std::pair{1, int(M::Class)})) << opened;
        EXPECT_EQ(tab(1, M::Class, true, opened), (std::pair{0, int(M::Count)})) << opened;
    }
    EXPECT_EQ(tab(0, M::Class, true, false), (std::pair{0, int(M::Class)}));
    // Enter in an open editor commits what was typed, once, and moves on.
    const EditorWarnings warnings;
    const int warned = EditorWarnings::count();
    g->setCurrentCell(0, M::Width);
    g->editItem(g->item(0, M::Width));
    auto* e = g->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, QStringLiteral("900"));
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(g->item(0, M::Width)->text(), QStringLiteral("900"));
    EXPECT_EQ(g->currentColumn(), int(M::Height));
    EXPECT_EQ(EditorWarnings::count(), warned);
    w->TabZ->setCurrentIndex(1);
    EXPECT_EQ(enter(0, M::Count, false), (std::pair{1, int(M::MaterialName)}));
    EXPECT_EQ(enter(1, M::MaterialName, true), (std::pair{0, int(M::Count)}));
    EXPECT_EQ(enter(0, M::MaterialName, true), (std::pair{0, int(M::MaterialName)}));
    closeWindow(w);
}

// In 編集 a list cell takes the keys of its column as it is typed, and
// Enter moves on along the typed columns to the next row (Shift: back).
TEST_P(OlderFittingsTest, ListCellsOfEditFilterKeysAndEnterMovesOn)
{
    storeBodies({1, 2});
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    w->Option1_1->click();
    ASSERT_TRUE(w->editMode());
    namespace L = ui::ListCol;
    QTableWidget* g = w->SpS2;
    // A key on a cell opens it with the key typed.
    g->setCurrentCell(2, L::Symbol);
    QTest::keyClick(g, Qt::Key_A, Qt::NoModifier);
    auto* opened = g->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->text(), QStringLiteral("A"));
    QTest::keyClick(opened, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto typeInto = [&](int row, int col, const char* keys) {
        g->setCurrentCell(row, col);
        g->item(row, col)->setText(QString());
        g->editItem(g->item(row, col));
        auto* e = g->viewport()->findChild<QLineEdit*>();
        if (!e)
            return QStringLiteral("(no editor)");
        for (const QChar ch : QString::fromUtf8(keys)) {
            QKeyEvent k(QEvent::KeyPress, ch.unicode() < 128 ? QChar(ch).toUpper().unicode() : 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(e, &k);
        }
        const QString t = e->text();
        QTest::keyClick(e, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return t;
    };
    struct {
        int col;
        const char* keys;
        const char* shown;
    } cases[] = {
        {L::Symbol, "wdxX-1{ｱ", "WD-1ｱ"}, {L::Shape, "041", "1"},  {L::W, "0.8a", "0.8"},
        {L::Naigai, "1", "外"},           {L::Naigai, "2", "共用"},   {L::Naigai, "9", ""},
        {L::Count, "2.5", "25"},           {L::CostItem, "a01", "01"}, {L::MaterialName, "ＯＰ x", "ＯＰ x"},
        {L::Skirting, "1", "影響あり"},    {L::Skirting, "10", ""},    {L::Skirting, "a2", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typeInto(2, c.col, c.keys), QString::fromUtf8(c.shown)) << c.col << ' ' << c.keys;

    const auto enter = [&](int row, int col, bool back) {
        g->setCurrentCell(row, col);
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Return, back ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(g, &k);
        return std::pair{g->currentRow(), g->currentColumn()};
    };
    EXPECT_EQ(enter(0, L::H, false), (std::pair{0, int(L::A)}));
    EXPECT_EQ(enter(0, L::Summary, false), (std::pair{0, int(L::Skirting)}));
    EXPECT_EQ(enter(0, L::Skirting, false), (std::pair{1, int(L::Symbol)}));
    EXPECT_EQ(enter(1, L::Symbol, true), (std::pair{0, int(L::Skirting)}));
    EXPECT_EQ(enter(0, L::Symbol, true), (std::pair{0, int(L::Symbol)}));
    const int last = g->rowCount() - 1;
    EXPECT_EQ(enter(last, L::Skirting, false), (std::pair{last, int(L::Skirting)}));
    // Tab skips the locked SEQ, Shift+Tab the login.
    const auto tab = [&](int row, int col, bool back) {
        g->setCurrentCell(row, col);
        QKeyEvent k(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(g, &k);
        return std::pair{g->currentRow(), g->currentColumn()};
    };
    EXPECT_EQ(tab(0, L::Skirting, false), (std::pair{0, int(L::FinishCode)}));
    EXPECT_EQ(tab(0, L::FinishCode, true), (std::pair{0, int(L::Skirting)}));
    EXPECT_EQ(tab(0, L::A, true), (std::pair{0, int(L::H)}));
    w->Option1_0->click();
    EXPECT_FALSE(w->editMode()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM O_建具拾１")), QStringList{"2"});
    closeWindow(w);
}

// 行挿入(空白): the selected rows get as many blank rows above them, the
// first a new fitting that is stored in its place (the list renumbered)
// while the other blank row stays; 行追加 adds 50 rows; in 編集 a blank row
// put into the list is stored where it stands.
TEST_P(OlderFittingsTest, BlankRowsTakeNewFittingsInTheirPlaces)
{
    storeBodies({1, 2, 3});
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    namespace L = ui::ListCol;
    ASSERT_TRUE(w->chooseRow(1));
    w->SpS2->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, L::Count_ - 1), true);
    w->ComInSpc->click();
    EXPECT_EQ(w->SpS2->rowCount(), 6);
    EXPECT_EQ(w->currentListRow(), 1);
    EXPECT_EQ(w->Txt_Kigou->text(), QString());
    EXPECT_EQ(w->SpS2->item(3, L::Symbol)->text(), QStringLiteral("WD2"));
    EXPECT_EQ(rows(QStringLiteral("SELECT LOGIN FROM O_建具拾１ WHERE キー１ = 2")), QStringList{""}); // moved down, lock given up
    type(w->Txt_Kigou, QStringLiteral("NW1"));
    type(w->Txt_A, QStringLiteral("700"));
    ASSERT_TRUE(w->chooseRow(4));
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 連番, 建具記号, 本体巾 FROM O_建具拾１ ORDER BY キー２")),
              (QStringList{"1|1|1|WD1|800", "4|2|2|NW1|700", "2|3|3|WD2|800", "3|4|4|WD3|800"}));
    EXPECT_EQ(w->Txt_Kigou->text(), QStringLiteral("WD3"));
    QStringList shown;
    for (int r = 0; r < 5; ++r)
        shown << w->SpS2->item(r, L::Symbol)->text();
    EXPECT_EQ(shown, (QStringList{"WD1", "NW1", "", "WD2", "WD3"}));
    // A stored fitting changed and left: its list row shows it as saved, and
    // the login moves with the row lock.
    ASSERT_TRUE(w->chooseRow(0));
    type(w->Txt_Kasyo, QStringLiteral("2"));
    ASSERT_TRUE(w->chooseRow(3));
    const auto listed = [w](int r) {
        return w->SpS2->item(r, L::Symbol)->text() + u'|' + w->SpS2->item(r, L::Count)->text() + u'|' +
               w->SpS2->item(r, L::Login)->text();
    };
    EXPECT_EQ(listed(0), QStringLiteral("WD1|2|"));
    EXPECT_EQ(listed(3), QStringLiteral("WD2||tanaka"));
    EXPECT_EQ(rows(QStringLiteral("SELECT 本体個所, LOGIN FROM O_建具拾１ WHERE キー１ = 1")), QStringList{"2|"});
    w->ComAddR->click();
    EXPECT_EQ(w->SpS2->rowCount(), 56);

    // 編集: a blank row put in above NW1 (from the menu) takes a fitting there.
    w->Option1_1->click();
    ASSERT_TRUE(w->editMode());
    w->SpS2->clearSelection();
    w->SpS2->setCurrentCell(1, L::Symbol);
    w->menuBar()->findChild<QAction*>(QStringLiteral("mnu_INSSPC"))->trigger();
    EXPECT_EQ(w->SpS2->item(2, L::Symbol)->text(), QStringLiteral("NW1"));
    w->SpS2->item(1, L::Symbol)->setText(QStringLiteral("IN2"));
    w->SpS2->item(1, L::W)->setText(QStringLiteral("0.5"));
    w->Option1_0->click();
    ASSERT_FALSE(w->editMode()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, 建具記号, 本体巾 FROM O_建具拾１ ORDER BY キー２")),
              (QStringList{"1|WD1|800", "2|IN2|500", "3|NW1|700", "4|WD2|800", "5|WD3|800"}));
    closeWindow(w);
}

// 行挿入（空白） of the surroundings grid: blank rows go in above the
// selection (uncounted until typed into; on a class tab of that class), and
// the save keeps the new row there: the fitting's rows take the keys of
// their places with their specification lines and detail codes, and a row
// of the current editor moves with its columns as stored.
TEST_P(OlderFittingsTest, BlankSurroundingsRowsGoInAboveTheSelectionAndStayThere)
{
    storeEditorFitting();
    const QString kept = QStringLiteral("SELECT 材料区分, 附属材料名称, 附属計算式, 附属個所, 附属倍数, 数量 FROM O_建具拾２ WHERE キー２ = %1");
    const QStringList own = rows(kept.arg(1)), inner = rows(kept.arg(2));
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    namespace M = ui::MeiCol;
    w->SpC1MeiEdit->setCurrentCell(0, M::MaterialName);
    w->SpC1MeiEdit->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, M::Count_ - 1), true);
    emit qApp->focusChanged(nullptr, w->SpC1MeiEdit);
    w->menuBar()->findChild<QAction*>(QStringLiteral("mnu_INSSPC"))->trigger(); // the grid worked in last
    EXPECT_EQ(w->SpC1MeiEdit->item(2, M::MaterialName)->text(), QStringLiteral("ＳＯＰ"));
    EXPECT_EQ(w->LblZSuu[0]->text(), QStringLiteral("2件"));
    typeCells(w->SpC1MeiEdit, 1, {{M::Class, "5"}, {M::MaterialName, "丁番"}, {M::Count, "3"}});
    EXPECT_EQ(w->LblZSuu[0]->text(), QStringLiteral("3件"));
    EXPECT_EQ(w->SpC1MeiEdit->item(1, M::Quantity)->text(), QStringLiteral("3.00"));
    // On the tab 金物 a blank row is a hardware row.
    w->showTab(5);
    w->SpC1MeiEdit->setCurrentCell(0, M::MaterialName);
    w->insertBlankSurroundings();
    typeCells(w->SpC1MeiEdit, 0, {{M::MaterialName, "戸当り"}});
    EXPECT_EQ(w->LblZSuu[5]->text(), QStringLiteral("2件"));
    ASSERT_TRUE(w->saveShown()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, 枝番, 材料区分, 附属材料名称 FROM O_建具拾２ ORDER BY キー２")),
              (QStringList{"1|1|5|戸当り", "2|2|5|丁番", "3|3|1|ＳＯＰ", "4|4|7|クロス"}));
    EXPECT_EQ(rows(kept.arg(3)), own);
    EXPECT_EQ(rows(kept.arg(4)), inner);
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, 規格名称２, 規格名称５０ FROM O_建具拾３")), QStringList{"3|二行目|五十行目"});
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, 細目 FROM 細目")), QStringList{"3|S1"});
    // Saved again unchanged: nothing moves.
    ASSERT_TRUE(w->saveShown());
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２ FROM O_建具拾２ ORDER BY キー２")), (QStringList{"1", "2", "3", "4"}));
    closeWindow(w);
}

// 名称表示 and ｺｰﾄﾞ表示 (F8, F9, the menu and the pop-up): the code display
// shows the material and spec codes and the cost-item and summary names in
// place of the names; a code typed there is the row's and is saved; Enter
// runs along the columns shown; a copy of codes brings the names behind
// them to the rows it is pasted into.
TEST_P(OlderFittingsTest, TheCodeDisplayShowsAndTakesTheCodesOfTheRows)
{
    const auto& project = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables;
    testsupport::createTables(*db_, project, {u"集計名称", u"科目名称"});
    db_->execute(QStringLiteral("INSERT INTO 集計名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('5', '00', '000', '001', 'アルミ')"));
    db_->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '00', '101', '000', '木製建具工事')"));
    modMstBuf::MstBuf names;
    names.load(13, *db_);
    names.load(15, *db_);
    testsupport::insertFitting(*db_, false, 1, 1, door(QStringLiteral("WD1")), {painting()}, defaults_);
    ui::Data_C1S2* w = openWithNames(names);
    ASSERT_NE(w, nullptr) << boxes().join(u'\n').toStdString();
    namespace M = ui::MeiCol;
    QTableWidget* g = w->SpC1MeiEdit;
    EXPECT_EQ(shownColumns(g), "分類 材料名称 規格名称 単位 科目 集計 形 符 巾･面積㎜ 高さ㎜ 係 個所 数量 SEQ");
    QTest::keyClick(w, Qt::Key_F9);
    ASSERT_TRUE(w->codeDisplay());
    EXPECT_EQ(shownColumns(g), "分類 材料 規格 単位 科目 科目名称 集計 集計名称 形状 符 巾･面積㎜ 高さ 係 個所 数量 SEQ");
    // モルタル and コーキング measure by length: their width column says so.
    struct {
        int tab;
        bool codes;
        const char* width;
    } heads[] = {{3, true, "長さ"}, {4, false, "長さ㎜"}, {3, false, "長さ㎜"}, {1, false, "巾･面積㎜"},
                 {5, true, "巾･面積㎜"}, {0, true, "巾･面積㎜"}};
    for (const auto& h : heads) {
        w->showTab(h.tab);
        w->setCodeDisplay(h.codes);
        EXPECT_EQ(g->horizontalHeaderItem(M::Width)->text(), QString::fromUtf8(h.width)) << h.tab << ' ' << h.codes;
        EXPECT_EQ(w->SpC1MeiS->horizontalHeaderItem(M::Width + 1)->text(), QString::fromUtf8(h.width)) << h.tab;
    }
    w->showTab(0);
    w->setCodeDisplay(true);
    EXPECT_EQ(w->nextSurroundingsCell(0, M::Class, true), std::make_pair(0, int(M::MaterialCode)));
    EXPECT_EQ(w->nextSurroundingsCell(1, M::Class, false), std::make_pair(0, int(M::Count)));
    typeCells(g, 0, {{M::MaterialCode, "000123"}, {M::CostItem, "101"}, {M::Summary, "01"}});
    EXPECT_EQ(g->item(0, M::CostItemName)->text(), QStringLiteral("木製建具工事"));
    EXPECT_EQ(g->item(0, M::SummaryName)->text(), QStringLiteral("アルミ"));
    EXPECT_FALSE(g->item(0, M::CostItemName)->flags() & Qt::ItemIsEditable);
    // Codes copied, pasted into a blank row: the names behind them come along.
    g->clearSelection();
    g->setRangeSelected(QTableWidgetSelectionRange(0, M::MaterialCode, 0, M::SpecCode), true);
    w->copySurroundings();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("000123\t"));
    g->clearSelection();
    typeCells(g, 1, {{M::Class, "1"}});
    g->setRangeSelected(QTableWidgetSelectionRange(1, M::MaterialCode, 1, M::MaterialCode), true);
    w->pasteSurroundings();
    ASSERT_EQ(w->fitting().rows.size(), 2u);
    EXPECT_EQ(w->fitting().rows[1].materialCode, QStringLiteral("000123"));
    EXPECT_EQ(w->fitting().rows[1].materialName, QStringLiteral("ＯＰ"));
    // The pop-up offers the other display; the menu's 名称表示 goes back.
    w->SpC1MeiEdit->setCurrentCell(0, M::MaterialCode);
    emit g->customContextMenuRequested(QPoint(4, 4));
    QMenu* pop = w->popupMenu();
    EXPECT_TRUE(pop->findChild<QAction*>(QStringLiteral("mnu_pop_NameIn"))->isEnabled());
    EXPECT_FALSE(pop->findChild<QAction*>(QStringLiteral("mnu_pop_CodeIn"))->isEnabled());
    pop->close();
    w->menuBar()->findChild<QAction*>(QStringLiteral("mnu_NameIn"))->trigger();
    EXPECT_FALSE(w->codeDisplay());
    EXPECT_EQ(g->item(1, M::MaterialName)->text(), QStringLiteral("ＯＰ"));
    ASSERT_TRUE(w->saveShown()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, 附属材料名称コード, 附属科目コード, 附属集計コード, 附属材料名称 FROM O_建具拾２ ORDER BY キー２")),
              (QStringList{"1|000123|101|01|ＯＰ", "2|000123|011||ＯＰ"}));
    closeWindow(w);
}

// 建具参照: the reference lists the other fittings' surroundings under
// their symbols (of the tab's class on a class tab), follows the fitting
// shown, and gives its rows whole to 行挿入(ｺﾋﾟｰ) of the grid with their
// codes; 参照非表示 hides it, and it takes no command but its copy.
TEST_P(OlderFittingsTest, TheReferenceShowsTheOtherFittingsAndGivesItsRows)
{
    codec::Item glass;
    glass.materialClass = QStringLiteral("2");
    glass.materialName = QStringLiteral("透明ガラス");
    glass.materialCode = QStringLiteral("000301");
    glass.unit = QStringLiteral("2");
    glass.formula = QStringLiteral("W*H");
    glass.quantity = QStringLiteral("1.60");
    testsupport::insertFitting(*db_, false, 1, 1, door(QStringLiteral("WD1")), {painting()}, defaults_);
    testsupport::insertFitting(*db_, false, 2, 2, door(QStringLiteral("WD2")), {glass, painting()}, defaults_);
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    namespace M = ui::MeiCol;
    QTableWidget* ref = w->SpC1MeiS;
    EXPECT_TRUE(ref->isHidden());
    w->ComSansyo->click();
    EXPECT_FALSE(ref->isHidden());
    EXPECT_EQ(w->ComSansyo->text(), QStringLiteral("参照非表示"));
    EXPECT_FALSE(w->ComNewData->isHidden());
    const auto listed = [ref] {
        QStringList out;
        for (int r = 0; r < ref->rowCount(); ++r)
            out << ref->item(r, 0)->text() + u'|' + ref->item(r, 1 + M::Class)->text() + u'|' +
                       ref->item(r, 1 + M::MaterialName)->text() + u'|' + ref->item(r, 1 + M::Quantity)->text();
        return out;
    };
    // Each row as stored, its quantity that of the last save.
    EXPECT_EQ(listed(), (QStringList{"WD2|2|透明ガラス|1.60", "WD2|1|ＯＰ|"}));
    w->showTab(1);
    EXPECT_EQ(listed(), QStringList{"WD2|1|ＯＰ|"});
    ASSERT_TRUE(w->chooseRow(1));
    EXPECT_EQ(listed(), QStringList{"WD1|1|ＯＰ|"});
    w->showTab(0);
    ASSERT_TRUE(w->chooseRow(0));
    // The glass row whole from the reference, put in above the painting.
    emit qApp->focusChanged(nullptr, ref);
    ref->setCurrentCell(0, 0);
    ref->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, M::Count_), true);
    emit ref->customContextMenuRequested(QPoint(4, 4));
    QMenu* pop = w->popupMenu();
    EXPECT_TRUE(pop->findChild<QAction*>(QStringLiteral("mnu_pop_Copy"))->isEnabled());
    for (const char* n : {"mnu_pop_Cut", "mnu_pop_Paste", "mnu_pop_Insert_SPC", "mnu_pop_Delete"})
        EXPECT_FALSE(pop->findChild<QAction*>(QLatin1String(n))->isEnabled()) << n;
    pop->findChild<QAction*>(QStringLiteral("mnu_pop_Copy"))->trigger();
    pop->close();
    w->menuBar()->findChild<QAction*>(QStringLiteral("mnu_ROWDEL"))->trigger(); // nothing in the reference
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM O_建具拾１")), QStringList{"2"});
    emit qApp->focusChanged(ref, w->SpC1MeiEdit);
    w->SpC1MeiEdit->setCurrentCell(0, M::MaterialName);
    w->menuBar()->findChild<QAction*>(QStringLiteral("mnu_INSCOPY"))->trigger();
    ASSERT_EQ(w->fitting().rows.size(), 2u);
    EXPECT_EQ(w->SpC1MeiEdit->item(0, M::MaterialName)->text(), QStringLiteral("透明ガラス"));
    EXPECT_EQ(w->SpC1MeiEdit->item(0, M::Quantity)->text(), QStringLiteral("1.60"));
    EXPECT_EQ(w->SpC1MeiEdit->item(1, M::MaterialName)->text(), QStringLiteral("ＯＰ"));
    EXPECT_EQ(w->LblZSuu[2]->text(), QStringLiteral("1件"));
    ASSERT_TRUE(w->saveShown()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, 材料区分, 附属材料名称, 附属材料名称コード, 数量 FROM O_建具拾２ WHERE キー１ = 1 ORDER BY キー２")),
              (QStringList{"1|2|透明ガラス|000301|1.60", "2|1|ＯＰ||1.60"}));
    w->ComSansyo->click();
    EXPECT_TRUE(ref->isHidden());
    EXPECT_EQ(w->ComSansyo->text(), QStringLiteral("建具参照"));
    closeWindow(w);
}

// The list's displays: 寸法表示 shows the sizes and codes with the finish
// class and floor, 区分・階表示 the symbol, 内外, the finish class by its
// name and the floor (the pop-up of the list in 参照 only); 編集 shows its
// own columns whichever is chosen, the finish class typed by its code.
TEST_P(OlderFittingsTest, TheListShowsItsSizesOrItsClassesAndFloors)
{
    const auto& project = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables;
    testsupport::createTables(*db_, project, {u"区分名称"});
    db_->execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('B', '00', '000', '011', '事務所')"));
    modMstBuf::MstBuf names;
    names.load(43, *db_);
    codec::Body b = door(QStringLiteral("WD1"));
    b.finishClass = 11;
    b.floor = QStringLiteral("1F");
    testsupport::insertFitting(*db_, false, 1, 1, b, {}, defaults_);
    ui::Data_C1S2* w = openWithNames(names);
    ASSERT_NE(w, nullptr) << boxes().join(u'\n').toStdString();
    namespace L = ui::ListCol;
    QTableWidget* g = w->SpS2;
    const auto shown = [g] { return shownColumns(g, 0); };
    EXPECT_EQ(shown(), "建具記号=WD1 形状= Ｗ=0.800 Ｈ=2.000 LOGIN=tanaka ±Ｗ= ±Ｈ= 内外=内 個所=1 材料名称= "
                       "規格名称= 科目=010 集計= 巾木= SEQ= 仕上区分=11 階=1F");
    QMenu* pop = w->popupMenu();
    emit g->customContextMenuRequested(QPoint(4, 4));
    QAction* classes = pop->findChild<QAction*>(QStringLiteral("mnu_pop_Dsp2"));
    ASSERT_TRUE(classes->isVisible() && classes->isEnabled());
    classes->trigger();
    pop->close();
    EXPECT_EQ(shown(), "建具記号=WD1 内外=内 仕上区分=事務所 階=1F");
    w->Option1_1->click();
    ASSERT_TRUE(w->editMode());
    EXPECT_EQ(shown(), "建具記号=WD1 形状= Ｗ=0.800 Ｈ=2.000 LOGIN= ±Ｗ= ±Ｈ= 内外=内 個所=1 材料名称= "
                       "規格名称= 科目=010 集計= 巾木= SEQ= 仕上区分=11 階=1F");
    // The finish class (by its code) and the floor are typed in 編集.
    for (int c : {int(L::FinishCode), int(L::Floor)}) {
        EXPECT_TRUE(g->item(0, c)->flags() & Qt::ItemIsEditable) << c;
        EXPECT_FALSE(w->listCellColour(0, c).isValid()) << c;
    }
    EXPECT_EQ(w->nextListCell(0, L::Naigai, true), std::make_pair(0, int(L::FinishCode)));
    EXPECT_EQ(w->nextListCell(0, L::Floor, true), std::make_pair(0, int(L::Count)));
    // 仕上区分, 階 and 集計 open as drop-downs of the row's choices; a
    // summary picked keeps its code.
    const auto dropDown = [&](int col, const QString& typed) {
        g->setCurrentCell(0, col);
        g->editItem(g->item(0, col));
        auto* box = g->viewport()->findChild<QComboBox*>();
        if (!box)
            return QStringLiteral("(no drop-down)");
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        if (!typed.isNull())
            box->setEditText(typed);
        g->setCurrentCell(0, L::Symbol); // commits the cell
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return items.join(u'|');
    };
    EXPECT_EQ(dropDown(L::FinishCode, QString()), QStringLiteral("|11"));
    EXPECT_EQ(dropDown(L::Floor, QString()), QStringLiteral("  "));
    EXPECT_EQ(g->item(0, L::Floor)->text(), QStringLiteral("1F"));
    EXPECT_NE(dropDown(L::Summary, QStringLiteral("05　外壁")), QStringLiteral("(no drop-down)"));
    EXPECT_EQ(g->item(0, L::Summary)->text(), QStringLiteral("05"));
    dropDown(L::Summary, QStringLiteral("ab"));
    EXPECT_EQ(g->item(0, L::Summary)->text(), QString());
    // 巾木 offers the empty entry and 影響あり; a "1" left there is 影響あり.
    EXPECT_EQ(dropDown(L::Skirting, QStringLiteral("1")), QStringLiteral("|影響あり"));
    EXPECT_EQ(g->item(0, L::Skirting)->text(), QStringLiteral("影響あり"));
    g->item(0, L::FinishCode)->setText(QStringLiteral("12"));
    g->item(0, L::Floor)->setText(QStringLiteral("2F"));
    emit g->customContextMenuRequested(QPoint(4, 4));
    EXPECT_FALSE(classes->isVisible());
    pop->close();
    w->Option1_0->click();
    ASSERT_FALSE(w->editMode()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(shown(), "建具記号=WD1 内外=内 仕上区分= 階=2F");
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 巾木指示 FROM O_建具拾１")), QStringList{"12|2F|1"});
    closeWindow(w);

    // Under floor instruction the floor is closed in 編集, its colour kept.
    for (const auto& [division, typed] : {std::pair{"", true}, std::pair{"2", true}, std::pair{" 1", false}}) {
        ui::Setup setup{s_, *db_, kProject, defaults_, {QStringLiteral("4")}, nullptr, nullptr};
        setup.names = &names;
        setup.options.emplace();
        setup.options->kaiKamSumTategu = QStringLiteral("1");
        setup.options->kaibetuSiji = QString::fromUtf8(division);
        w = ui::Data_C1S2::open(*area_, setup);
        ASSERT_NE(w, nullptr) << boxes().join(u'\n').toStdString();
        w->Option1_1->click();
        ASSERT_TRUE(w->editMode());
        g = w->SpS2;
        for (int r : {0, 1})
            EXPECT_EQ(bool(g->item(r, L::Floor)->flags() & Qt::ItemIsEditable), typed) << division << r;
        EXPECT_FALSE(w->listCellColour(0, L::Floor).isValid()) << division;
        w->Option1_0->click();
        closeWindow(w);
    }
}

// The edit area's 区分 offers the finish classes where work of the
// fitting's 内外 sums by them, its 階 shows where fittings sum by floor
// (never for an outside one); a class picked and a floor that does not
// apply are stored as the box shows them.
TEST_P(OlderFittingsTest, TheEditAreaOffersTheClassesAndFloorOfItsNaigai)
{
    const auto& project = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables;
    testsupport::createTables(*db_, project, {u"区分名称"});
    db_->execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('B', '00', '000', '011', '事務所')"));
    modMstBuf::MstBuf names;
    names.load(43, *db_);
    codec::Body b = door(QStringLiteral("WD1"));
    b.floor = QStringLiteral("1F");
    testsupport::insertFitting(*db_, false, 1, 1, b, {}, defaults_);
    struct {
        const char *inside, *outside, *byFloor, *division;
        int naigai;
        int classes;
        bool floor;
        const char* stored; // 仕上区分ｺｰﾄﾞ|階ｺｰﾄﾞ1 after 事務所 is picked (when offered)
    } cases[] = {
        {"1", "", "1", "", 0, 2, true, "11|1F"},  {"1", "", "1", "", 1, 1, false, "0|"},
        {"", "1", "1", "2", 1, 2, false, "11|"},  {"1", "", "1", "1", 2, 2, false, "11|"},
        {"", "", "", "", 0, 1, false, "0|"},
    };
    for (const auto& c : cases) {
        db_->execute(QStringLiteral("UPDATE O_建具拾１ SET 仕上区分ｺｰﾄﾞ = 0, 階ｺｰﾄﾞ1 = '1F', 内外 = '0'"));
        ui::Setup setup{s_, *db_, kProject, defaults_, {QStringLiteral("4")}, nullptr, nullptr};
        setup.names = &names;
        setup.options.emplace();
        setup.options->siageKbnSumNaibu = QString::fromUtf8(c.inside);
        setup.options->siageKbnSumGaibu = QString::fromUtf8(c.outside);
        setup.options->kaiKamSumTategu = QString::fromUtf8(c.byFloor);
        setup.options->kaibetuSiji = QString::fromUtf8(c.division);
        ui::Data_C1S2* w = ui::Data_C1S2::open(*area_, setup);
        ASSERT_NE(w, nullptr) << boxes().join(u'\n').toStdString();
        w->Cmb_IO->setCurrentIndex(c.naigai);
        emit w->Cmb_IO->activated(c.naigai);
        EXPECT_EQ(w->SSKbn->count(), c.classes) << c.naigai << ' ' << c.inside << c.outside;
        EXPECT_EQ(w->Txt_Kai->isVisibleTo(w), c.floor) << c.naigai << ' ' << c.byFloor << c.division;
        if (c.classes > 1) {
            EXPECT_EQ(w->SSKbn->itemText(1), QStringLiteral("事務所"));
            w->SSKbn->setCurrentIndex(1);
            emit w->SSKbn->activated(1);
        }
        ASSERT_TRUE(w->saveShown()) << boxes().join(u'\n').toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1 FROM O_建具拾１")), QStringList{QString::fromUtf8(c.stored)})
            << c.naigai << ' ' << c.inside << c.outside << c.byFloor << c.division;
        closeWindow(w);
    }
}

// 編集: ｺﾋﾟｰ, 貼り付け, ｸﾘｱ and 切り取り of the list's cells (the menu and
// the pop-up offer them while no whole row is selected): a pasted text
// the cell would not take is left out, a pasted size takes the rule of a
// typed one, and leaving 編集 stores what the cells hold.
TEST_P(OlderFittingsTest, EditModeCopiesPastesAndClearsTheListsCells)
{
    ui::Data_C1S2* w = openTwoInEditMode();
    ASSERT_NE(w, nullptr);
    namespace L = ui::ListCol;
    QTableWidget* g = w->SpS2;
    const auto select = [g](int top, int left, int bottom, int right) {
        g->clearSelection();
        g->setCurrentCell(top, left, QItemSelectionModel::NoUpdate);
        g->setRangeSelected(QTableWidgetSelectionRange(top, left, bottom, right), true);
    };
    g->item(0, L::H)->setText(QStringLiteral("2.1"));
    emit qApp->focusChanged(nullptr, g);
    select(0, L::W, 0, L::H);
    emit g->customContextMenuRequested(QPoint(4, 4));
    QMenu* pop = w->popupMenu();
    for (const char* n : {"mnu_pop_Cut", "mnu_pop_Copy", "mnu_pop_Paste", "mnu_pop_Clear"})
        EXPECT_TRUE(pop->findChild<QAction*>(QLatin1String(n))->isEnabled()) << n;
    pop->findChild<QAction*>(QStringLiteral("mnu_pop_Copy"))->trigger();
    pop->close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0.800\t2.100"));
    QAction* paste = w->menuBar()->findChild<QAction*>(QStringLiteral("mnu_PASTE"));
    select(1, L::W, 1, L::W);
    paste->trigger();
    EXPECT_EQ(g->item(1, L::H)->text(), QStringLiteral("2.100"));
    // A size pasted goes through the size rule; letters into 個所 are not pasted.
    QGuiApplication::clipboard()->setText(QStringLiteral("1234\tab"));
    select(1, L::B, 1, L::B);
    paste->trigger();
    EXPECT_EQ(g->item(1, L::B)->text(), QStringLiteral("999.999"));
    QGuiApplication::clipboard()->setText(QStringLiteral("x1"));
    select(1, L::Count, 1, L::Count);
    paste->trigger();
    EXPECT_EQ(g->item(1, L::Count)->text(), QString());
    select(1, L::B, 1, L::B);
    w->menuBar()->findChild<QAction*>(QStringLiteral("mnu_CLEAR"))->trigger();
    EXPECT_EQ(g->item(1, L::B)->text(), QString());
    select(0, L::H, 0, L::H);
    w->menuBar()->findChild<QAction*>(QStringLiteral("mnu_CUT"))->trigger();
    EXPECT_EQ(g->item(0, L::H)->text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("2.100"));
    w->Option1_0->click();
    ASSERT_FALSE(w->editMode()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT 建具記号, 本体巾, 本体高さ, 本体増減高さ FROM O_建具拾１ ORDER BY キー２")),
              (QStringList{"WD1|800||", "WD2|800|2100|"}));
    closeWindow(w);
}

// A click on a list cell in 編集 selects that cell, so 切り取り takes the
// cell's text and leaves the fitting; a click on the row header still
// selects the whole fitting, and back in 参照 a click selects whole rows.
TEST_P(OlderFittingsTest, EditModeClicksSelectCellsAndCutTakesOnlyTheCell)
{
    ui::Data_C1S2* w = openTwoInEditMode();
    ASSERT_NE(w, nullptr);
    namespace L = ui::ListCol;
    QTableWidget* g = w->SpS2;
    emit qApp->focusChanged(nullptr, g);
    const auto click = [g](int row, int col) {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(row, col)).center());
    };
    click(1, L::W);
    EXPECT_FALSE(g->selectionModel()->isRowSelected(1, QModelIndex()));
    w->menuBar()->findChild<QAction*>(QStringLiteral("mnu_CUT"))->trigger();
    EXPECT_EQ(g->item(1, L::W)->text(), QString());
    EXPECT_EQ(g->item(1, L::Symbol)->text(), QStringLiteral("WD2"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0.800"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM O_建具拾１")), QStringList{"2"});
    QHeaderView* header = g->verticalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->width() / 2, header->sectionViewportPosition(0) + 2));
    EXPECT_TRUE(g->selectionModel()->isRowSelected(0, QModelIndex()));
    w->Option1_0->click();
    ASSERT_FALSE(w->editMode()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT 建具記号, 本体巾 FROM O_建具拾１ ORDER BY キー２")), (QStringList{"WD1|800", "WD2|"}));
    click(1, L::H);
    EXPECT_TRUE(g->selectionModel()->isRowSelected(1, QModelIndex()));
    QGuiApplication::clipboard()->clear();
    closeWindow(w);
}

// The shape picture steps through the four shapes on a click (" " → 1 → 2
// → 3 → " "), each drawn apart, and the fitting takes each one; a shape
// outside the four leaves the picture.
TEST_P(OlderFittingsTest, AClickOnTheShapeStepsThroughTheFourPictures)
{
    storeEditorFitting(); // shape 10
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->shapePicture(), 0);
    EXPECT_EQ(w->fitting().shape, QStringLiteral("10"));
    w->addFitting();
    std::vector<QImage> seen;
    for (const char* shape : {"1", "2", "3", " "}) {
        seen.push_back(w->Lbl_ClickP->pixmap().toImage());
        QTest::mouseClick(w->Lbl_ClickP, Qt::LeftButton);
        EXPECT_EQ(w->fitting().shape, QString::fromUtf8(shape));
        EXPECT_EQ(w->shapePicture(), (int(seen.size())) % 4);
    }
    EXPECT_EQ(w->Lbl_ClickP->pixmap().toImage(), seen[0]);
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j)
            EXPECT_NE(seen[i], seen[j]) << i << " " << j;
    closeWindow(w);
}

// Colours: a spec name is cyan where further specification lines are
// stored, else green (the body's box, a row's cell, the list's cell in
// 編集); the list is grey in 参照, its login column in 編集.
// The surroundings grid's ｺﾋﾟｰ, 貼り付け, ｸﾘｱ and 切り取り: a whole row
// pasted into a blank row brings its codes and gives the same quantity; a
// block pasted in another column than it was copied from brings no codes;
// a cleared name takes its code with it; a cut of whole rows deletes them
// without asking, of a cell clears it; a row left empty leaves the tables
// with its detail codes at the save.
TEST_P(OlderFittingsTest, SurroundingsRowsAreClearedCopiedPastedAndCut)
{
    const codec::Body b = door(QStringLiteral("WD1"));
    codec::Item paint = painting();
    paint.specName = QStringLiteral("ケレン");
    paint.materialCode = QStringLiteral("000101");
    paint.specCode = QStringLiteral("000201");
    codec::Item second = paint;
    second.materialName = QStringLiteral("ＳＯＰ");
    second.materialCode = QStringLiteral("000102");
    testsupport::insertFitting(*db_, false, 1, 1, b, {paint, second}, defaults_);
    db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                "細目, 細目枝番, 更新) VALUES (3, 0, '0', '   ', ' ', 0, 1, 2, '011', '01', 'S2', 1, 0)"));
    db_->execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２, 規格名称２) VALUES (1, 0, '二行目')"));
    db_->execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２, 規格コード２０) VALUES (1, 2, '000020')"));
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    namespace M = ui::MeiCol;
    QTableWidget* g = w->SpC1MeiEdit;
    ASSERT_EQ(w->fitting().rows.size(), 2u);
    ASSERT_FALSE(w->fitting().rows[0].kept);
    const QColor green(128, 255, 128), cyan(128, 255, 255), grey(224, 224, 224);
    const auto back = [](QTableWidget* t, int r, int c) { return t->item(r, c)->background().color(); };
    EXPECT_EQ(w->Txt_KName->palette().color(QPalette::Base), cyan);
    EXPECT_EQ(back(g, 0, M::SpecName), green);
    EXPECT_EQ(back(g, 1, M::SpecName), cyan);
    EXPECT_EQ(back(g, 2, M::SpecName), green);
    EXPECT_EQ(back(g, 0, M::Quantity), grey);
    EXPECT_EQ(w->listCellColour(0, ui::ListCol::SpecName), grey);
    w->Option1_1->click();
    ASSERT_TRUE(w->editMode());
    EXPECT_EQ(w->listCellColour(0, ui::ListCol::SpecName), cyan);
    EXPECT_EQ(w->listCellColour(1, ui::ListCol::SpecName), green);
    EXPECT_EQ(w->listCellColour(0, ui::ListCol::MaterialName), green);
    EXPECT_EQ(w->listCellColour(0, ui::ListCol::Login), grey);
    EXPECT_FALSE(w->listCellColour(0, ui::ListCol::W).isValid());
    w->Option1_0->click();
    ASSERT_FALSE(w->editMode());
    const auto select = [g](int top, int left, int bottom, int right) {
        g->clearSelection();
        g->setCurrentCell(top, left, QItemSelectionModel::NoUpdate);
        g->setRangeSelected(QTableWidgetSelectionRange(top, left, bottom, right), true);
    };
    // Row 1 whole into the blank row 2 (the keys of the grid).
    select(0, 0, 0, M::Count_ - 1);
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    select(2, 0, 2, M::Count_ - 1);
    QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(w->fitting().rows.size(), 3u);
    EXPECT_EQ(g->item(2, M::MaterialName)->text(), QStringLiteral("ＯＰ"));
    EXPECT_EQ(g->item(2, M::Quantity)->text(), QStringLiteral("1.60"));
    EXPECT_EQ(w->fitting().rows[2].materialCode, QStringLiteral("000101"));
    // Names of row 1 pasted from 規格名称 on: texts only, and no code.
    select(0, M::MaterialName, 0, M::SpecName);
    w->copySurroundings();
    select(1, M::SpecName, 1, M::SpecName);
    w->pasteSurroundings();
    EXPECT_EQ(g->item(1, M::SpecName)->text(), QStringLiteral("ＯＰ"));
    EXPECT_EQ(g->item(1, M::Unit)->text(), QStringLiteral("2")); // "ケレン" is no unit: not pasted
    EXPECT_EQ(w->fitting().rows[1].specCode, QStringLiteral("000201"));
    // ｸﾘｱ of a name empties its code; the other code stays.
    select(0, M::MaterialName, 0, M::MaterialName);
    QTest::keyClick(g, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(g->item(0, M::MaterialName)->text(), QString());
    EXPECT_EQ(w->fitting().rows[0].materialCode, QString());
    EXPECT_EQ(w->fitting().rows[0].specCode, QStringLiteral("000201"));
    // 切り取り of a cell clears it; of the whole row 2 deletes it unasked.
    // The menu's command acts on the grid that had the focus last.
    select(0, M::Unit, 0, M::Unit);
    emit qApp->focusChanged(nullptr, g);
    w->menuBar()->findChild<QAction*>(QStringLiteral("mnu_CUT"))->trigger();
    EXPECT_EQ(g->item(0, M::Unit)->text(), QString());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM O_建具拾１")), QStringList{"1"});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("2"));
    select(1, 0, 1, M::Count_ - 1);
    QTest::keyClick(g, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(boxes(), QStringList());
    ASSERT_EQ(w->fitting().rows.size(), 2u);
    EXPECT_EQ(g->item(1, M::MaterialName)->text(), QStringLiteral("ＯＰ"));
    // The first row emptied whole: it goes at the save (the new row takes
    // the key after those left).
    select(0, 0, 0, M::Count_ - 1);
    w->clearSurroundings();
    closeWindow(w);
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, 附属材料名称, 附属規格名称, 附属材料名称コード, 附属規格名称コード, 単位, 数量 FROM O_建具拾２ "
                                  "ORDER BY キー２")),
              QStringList{"2|ＯＰ|ケレン|000101|000201|2|1.60"});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM 細目")), QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２ FROM O_建具拾３")), QStringList{"0"});
}

// Two workstations: a fitting's row lock is won by one login at a time
// (the fittings editor's take on the other side); 編集 is refused while
// the fittings editor is open elsewhere; and the editor's batch layout is
// refused while this window is open.
TEST_P(OlderFittingsTest, TwoWorkstationsShareTheRowLocksAndTheEditorLock)
{
    for (int k : {1, 2}) {
        codec::Body b;
        b.symbol = QStringLiteral("WD%1").arg(k);
        testsupport::insertFitting(*db_, false, k, k, b, {}, defaults_);
    }
    testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("sato"));
    ASSERT_EQ(sato.ask(QStringLiteral("projectdb ") + kProject), QStringLiteral("ok"));
    ASSERT_EQ(sato.ask(QStringLiteral("fitting 1")), QStringLiteral("ok"));
    ASSERT_EQ(sato.ask(QStringLiteral("fittingeditor")), QStringLiteral("ok"));
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->currentListRow(), 1); // the first fitting free for tanaka
    EXPECT_FALSE(w->chooseRow(0));
    EXPECT_EQ(boxes(), QStringList{"確認:「 sato 」 が編集中です。"});
    EXPECT_EQ(sato.ask(QStringLiteral("fitting 2")), QStringLiteral("busy tanaka"));
    EXPECT_EQ(sato.ask(QStringLiteral("fittingbatch")), QStringLiteral("busy tanaka"));
    messages_->clear();
    w->Option1_1->click();
    EXPECT_FALSE(w->editMode());
    EXPECT_EQ(boxes(), QStringList{"確認:「 sato 」 が編集中です。"});
    // Given up on the other side, the fitting is this login's.
    ASSERT_EQ(sato.ask(QStringLiteral("unfitting 1")), QStringLiteral("ok"));
    EXPECT_TRUE(w->chooseRow(0));
    EXPECT_EQ(sato.ask(QStringLiteral("fitting 1")), QStringLiteral("busy tanaka"));
    EXPECT_EQ(sato.ask(QStringLiteral("fitting 2")), QStringLiteral("ok"));
    closeWindow(w);
    EXPECT_EQ(sato.ask(QStringLiteral("fitting 1")), QStringLiteral("ok"));
}

namespace {

// The multi-line specification window as the window sees it: it shows a
// row and, when it moves on or closes, writes the lines typed in it back
// into the row it showed.
class ScriptedSpecWindow : public pickers::KikakuCalls {
public:
    void display(QObject*, pickers::KikakuHost* host, int row) override
    {
        host_ = host;
        row_ = row;
        open_ = true;
    }
    int move(QObject*, pickers::KikakuHost* host, int row, int fPre) override
    {
        if (fPre != 0)
            writeBack();
        host_ = host;
        if (fPre != 2)
            row_ = row;
        return row;
    }
    void hostClosing(QObject*) override
    {
        writeBack();
        open_ = false;
    }
    bool isOpen() const override { return open_; }
    int row() const { return row_; }
    // Lines typed into the window.
    void type(std::initializer_list<pickers::kikaku::Line> lines)
    {
        pickers::kikaku::Lines l;
        std::copy(lines.begin(), lines.end(), l.begin());
        typed_ = l;
    }

private:
    void writeBack()
    {
        if (host_ && typed_)
            host_->kikakuWriteLines(row_, *typed_);
        typed_.reset();
    }
    pickers::KikakuHost* host_ = nullptr;
    int row_ = 0;
    bool open_ = false;
    std::optional<pickers::kikaku::Lines> typed_;
};

// The window on host row 1, the door WD1 of spec name ﾌﾗｯｼｭ whose stored
// line 2 is 二行目 with code 000002.
void expectFlushDoorShown(const ScriptedSpecWindow& spec, ui::Data_C1S2& w)
{
    EXPECT_EQ(spec.row(), 1);
    EXPECT_EQ(w.kikakuBoxes(1).specName, QStringLiteral("ﾌﾗｯｼｭ"));
    EXPECT_EQ(w.kikakuLines(1)[0].name, QStringLiteral("二行目"));
    EXPECT_EQ(w.kikakuLines(1)[0].code, QStringLiteral("000002"));
}

// A shape letter picker that picks "C".
struct PickingC : ui::ShapeLetters {
    std::optional<QString> pick(QWidget*, const QString&) override { return QStringLiteral("C"); }
};

} // namespace

// F5: the specification window shows the body's lines 2 to 20, then the
// surroundings row moved to (the body's typed lines written back as it
// moves); closing writes the row's; the save stores lines 2 to 20 of each
// and keeps lines 21 to 50 as they were. F1 in the 形 cell puts the
// picked shape letter in.
TEST_P(OlderFittingsTest, SpecLinesTwoToTwentyAreTypedThroughTheSpecWindow)
{
    codec::Body b = door(QStringLiteral("WD1"));
    b.specName = QStringLiteral("ﾌﾗｯｼｭ");
    testsupport::insertFitting(*db_, false, 1, 1, b, {painting()}, defaults_);
    db_->execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２, 規格名称２, 規格コード２, 規格名称２１) "
                                "VALUES (1, 0, '二行目', '000002', '二十一行目')"));
    ScriptedSpecWindow spec;
    ui::Setup setup{s_, *db_, kProject, defaults_, {QStringLiteral("4")}, nullptr, nullptr};
    setup.kikaku = &spec;
    setup.shapes = std::make_shared<PickingC>();
    ui::Data_C1S2* w = ui::Data_C1S2::open(*area_, std::move(setup));
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w->Txt_KName, Qt::Key_F5);
    ASSERT_TRUE(spec.isOpen());
    expectFlushDoorShown(spec, *w);
    EXPECT_FALSE(w->kikakuRowTakesLines(3)); // a blank grid row
    spec.type({{"", "三行目"}, {"", ""}, {"3", "四行目"}});
    emit qApp->focusChanged(nullptr, w->SpC1MeiEdit);
    w->SpC1MeiEdit->setCurrentCell(0, ui::MeiCol::SpecName);
    EXPECT_EQ(spec.row(), 2);
    EXPECT_EQ(w->kikakuLines(1)[1].name, QStringLiteral("四行目")); // closed up, the code cleaned
    EXPECT_EQ(w->kikakuLines(1)[1].code, QStringLiteral("000003"));
    // F1 in the 形 cell: the picked letter goes in as if typed; the cell
    // of a painting row, which takes no shape, opens nothing.
    for (int row : {0, 1}) {
        w->SpC1MeiEdit->setCurrentCell(row, ui::MeiCol::Pattern);
        QTest::keyClick(w->SpC1MeiEdit, Qt::Key_F1);
    }
    EXPECT_EQ(w->SpC1MeiEdit->item(0, ui::MeiCol::Pattern)->text(), QString());
    EXPECT_EQ(w->SpC1MeiEdit->item(1, ui::MeiCol::Pattern)->text(), QStringLiteral("C"));
    ASSERT_EQ(w->fitting().rows.size(), 2u);
    EXPECT_EQ(w->fitting().rows[1].in.pattern, QStringLiteral("C"));
    w->SpC1MeiEdit->item(1, ui::MeiCol::Pattern)->setText(QString()); // the row left empty again
    w->SpC1MeiEdit->setCurrentCell(0, ui::MeiCol::Pattern);
    spec.type({{"000101", "塗り二回"}});
    closeWindow(w);
    EXPECT_FALSE(spec.isOpen());
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, 規格名称２, 規格コード２, 規格名称３, 規格コード３, 規格名称４, 規格名称２１ FROM O_建具拾３ "
                                  "ORDER BY キー２")),
              (QStringList{"0|三行目||四行目|000003||二十一行目", "1|塗り二回|000101||||"}));
    // Opened again, the spec names show that lines follow them.
    w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Txt_KName->palette().color(QPalette::Base), QColor(128, 255, 255));
    EXPECT_EQ(w->SpC1MeiEdit->item(0, ui::MeiCol::SpecName)->background().color(), QColor(128, 255, 255));
    closeWindow(w);
}

// F5 in 編集: the specification window shows lines 2 to 20 of the body of
// the list's active row and follows the list's rows, writing the lines
// typed back into the row it showed; a blank row inserted above moves the
// rows under it without mixing their lines; leaving 編集 stores each
// body's lines (lines 21 to 50 kept) and leaves the untouched one as it was.
TEST_P(OlderFittingsTest, EditModeTypesTheListBodiesSpecLinesThroughTheSpecWindow)
{
    codec::Body b = door(QStringLiteral("WD1"));
    b.specName = QStringLiteral("ﾌﾗｯｼｭ");
    testsupport::insertFitting(*db_, false, 1, 1, b, {}, defaults_);
    testsupport::insertFitting(*db_, false, 2, 2, door(QStringLiteral("WD2")), {}, defaults_);
    testsupport::insertFitting(*db_, false, 3, 3, door(QStringLiteral("WD3")), {}, defaults_);
    db_->execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２, 規格名称２, 規格コード２, 規格名称２１) "
                                "VALUES (1, 0, '二行目', '000002', '二十一行目'), (3, 0, '三の二', '000032', NULL)"));
    const QStringList third = testsupport::valueRows(*db_, QStringLiteral("SELECT * FROM O_建具拾３ WHERE キー１ = 3"));
    ScriptedSpecWindow spec;
    ui::Setup setup{s_, *db_, kProject, defaults_, {QStringLiteral("4")}, nullptr, nullptr};
    setup.kikaku = &spec;
    ui::Data_C1S2* w = ui::Data_C1S2::open(*area_, std::move(setup));
    ASSERT_NE(w, nullptr);
    w->Option1_1->click();
    ASSERT_TRUE(w->editMode());
    namespace L = ui::ListCol;
    emit qApp->focusChanged(nullptr, w->SpS2);
    w->SpS2->setCurrentCell(0, L::Symbol);
    QTest::keyClick(w->SpS2, Qt::Key_F5);
    ASSERT_TRUE(spec.isOpen());
    expectFlushDoorShown(spec, *w);
    spec.type({{"", "三行目"}});
    w->SpS2->setCurrentCell(1, L::Symbol);
    EXPECT_EQ(spec.row(), 2);
    EXPECT_EQ(w->kikakuLines(1)[0].name, QStringLiteral("三行目"));
    EXPECT_TRUE(w->kikakuLines(2)[0].isEmpty());
    spec.type({{"7", "ガラス"}});
    // A blank row above: the lines typed for WD2 land on WD2, now row 3.
    w->SpS2->clearSelection();
    w->insertBlankFittings();
    EXPECT_EQ(w->SpS2->item(2, L::Symbol)->text(), QStringLiteral("WD2"));
    EXPECT_EQ(w->kikakuLines(3)[0].name, QStringLiteral("ガラス"));
    EXPECT_TRUE(w->kikakuLines(2)[0].isEmpty()); // the blank row
    // 行追加 appends blank rows and keeps what was typed and inserted.
    w->SpS2->item(3, L::Count)->setText(QStringLiteral("4"));
    const int before = w->SpS2->rowCount();
    w->addListRows();
    EXPECT_EQ(w->SpS2->rowCount(), before + 50);
    EXPECT_EQ(w->SpS2->item(3, L::Count)->text(), QStringLiteral("4"));
    EXPECT_EQ(w->SpS2->item(2, L::Symbol)->text(), QStringLiteral("WD2"));
    EXPECT_EQ(w->kikakuLines(3)[0].name, QStringLiteral("ガラス"));
    w->Option1_0->click();
    ASSERT_FALSE(w->editMode()) << boxes().join(u'\n').toStdString();
    EXPECT_FALSE(spec.isOpen());
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 規格名称２, 規格コード２, 規格名称３, 規格名称２１ FROM O_建具拾３ "
                                  "WHERE キー１ < 3 ORDER BY キー１")),
              (QStringList{"1|0|三行目|||二十一行目", "2|0|ガラス|000007||"}));
    EXPECT_EQ(testsupport::valueRows(*db_, QStringLiteral("SELECT * FROM O_建具拾３ WHERE キー１ = 3")), third);
    EXPECT_EQ(rows(QStringLiteral("SELECT 建具記号, 本体個所 FROM O_建具拾１ ORDER BY キー２")),
              (QStringList{"WD1|1", "WD2|1", "WD3|4"}));
    closeWindow(w);
}

// A window smaller than its layout scrolls the sheet holding every area;
// a larger one shows the whole sheet from its top left without scroll bars.
TEST_P(OlderFittingsTest, ASmallWindowScrollsItsAreas)
{
    area_->resize(2400, 1600);
    area_->show();
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    auto* scroll = w->findChild<QScrollArea*>(QStringLiteral("Picture1Scroll"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(scroll->widget(), w->findChild<QWidget*>(QStringLiteral("Picture1")));
    sub->showNormal();
    sub->resize(700, 450);
    QCoreApplication::processEvents();
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_LT(scroll->widget()->x(), 0);
    EXPECT_LT(scroll->widget()->y(), 0);
    sub->resize(2300, 1500);
    QCoreApplication::processEvents();
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(scroll->widget()->pos(), QPoint(0, 0));
    closeWindow(w);
}

// The pop-up 編集２ of a right click offers the items of the grid, its cell
// and the mode, with 編集's 規格複数入力 following, and runs the 編集
// menu's commands on that grid.
TEST_P(OlderFittingsTest, ThePopUpOffersTheItemsOfTheGridAndMode)
{
    storeBodies({1, 2});
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    QMenu* pop = w->popupMenu();
    ASSERT_NE(pop, nullptr);
    QAction* barKikaku = w->menuBar()->findChild<QAction*>(QStringLiteral("mnu_KikakuIn"));
    ASSERT_NE(barKikaku, nullptr);
    const auto state = [pop](const char* name) {
        QAction* a = pop->findChild<QAction*>(QLatin1String(name));
        return !a ? QStringLiteral("?") : !a->isVisible() ? QStringLiteral("-") : a->isEnabled() ? QStringLiteral("on") : QStringLiteral("off");
    };
    const auto states = [&] {
        QStringList out;
        for (const char* n : {"mnu_pop_Select_In", "mnu_pop_Cut", "mnu_pop_Copy", "mnu_pop_Paste", "mnu_pop_Insert_SPC",
                              "mnu_pop_Insert_Copy", "mnu_pop_Clear", "mnu_pop_Delete", "mnu_pop_AddRow", "mnu_pop_KikakuIn"})
            out << state(n);
        out << QStringLiteral("|") << (!barKikaku->isVisible() ? QStringLiteral("-") : barKikaku->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
        return out.join(u' ');
    };
    const auto rightClick = [&](QTableWidget* g) {
        emit g->customContextMenuRequested(QPoint(4, 4));
        const QString shown = states();
        pop->close();
        return shown;
    };
    namespace M = ui::MeiCol;
    EXPECT_EQ(rightClick(w->SpS2), QStringLiteral("- on on - on on - on on - | -"));
    w->SpC1MeiEdit->setCurrentCell(0, M::MaterialName);
    EXPECT_EQ(rightClick(w->SpC1MeiEdit), QStringLiteral("on on on on off off on off - on | on"));
    w->SpC1MeiEdit->setCurrentCell(0, M::Quantity);
    EXPECT_EQ(rightClick(w->SpC1MeiEdit), QStringLiteral("off on on on off off on off - on | on"));
    w->SpC1MeiEdit->selectRow(1);
    EXPECT_EQ(rightClick(w->SpC1MeiEdit), QStringLiteral("off on on on on on on on - on | on"));

    // 参照: 行挿入（空白） of the pop-up puts a blank row above the fitting shown.
    ASSERT_TRUE(w->chooseRow(1));
    emit w->SpS2->customContextMenuRequested(QPoint(4, 4));
    pop->findChild<QAction*>(QStringLiteral("mnu_pop_Insert_SPC"))->trigger();
    pop->close();
    EXPECT_EQ(w->SpS2->item(2, ui::ListCol::Symbol)->text(), QStringLiteral("WD2"));

    w->Option1_1->click();
    ASSERT_TRUE(w->editMode());
    w->SpS2->selectRow(0);
    EXPECT_EQ(rightClick(w->SpS2), QStringLiteral("off on on off on on on on on on | on"));
    const int before = w->SpS2->rowCount();
    emit w->SpS2->customContextMenuRequested(QPoint(4, 4));
    pop->findChild<QAction*>(QStringLiteral("mnu_pop_AddRow"))->trigger();
    pop->close();
    EXPECT_EQ(w->SpS2->rowCount(), before + 50);
    w->Option1_0->click();
    EXPECT_FALSE(w->editMode()) << boxes().join(u'\n').toStdString();
    closeWindow(w);
}

// The ﾏｽﾀｰ and ｳｨﾝﾄﾞｳ menus hand their items to the shell by name.
TEST_P(OlderFittingsTest, TheMasterAndWindowMenusRunTheShellsItems)
{
    struct Recorded : ui::HiroiCommands {
        QStringList ran;
        void run(const QString& item) override { ran << item; }
    };
    auto shellItems = std::make_shared<Recorded>();
    ui::Data_C1S2* w = ui::Data_C1S2::open(
        *area_, ui::Setup{s_, *db_, kProject, defaults_, {QStringLiteral("4")}, nullptr, shellItems});
    ASSERT_NE(w, nullptr);
    const auto trigger = [w](const char* name) {
        QAction* a = w->menuBar()->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        if (a)
            a->trigger();
        return a ? a->text() : QString();
    };
    EXPECT_EQ(trigger("mnu_MEISYOU_MST_8"), QStringLiteral("材料"));
    EXPECT_EQ(trigger("mnu_NAME_ADD_MST_9"), QStringLiteral("規格"));
    EXPECT_EQ(trigger("mnu_TANI_MST"), QStringLiteral("単位ﾏｽﾀｰ(&C)"));
    EXPECT_EQ(trigger("mnuWindowCascade"), QStringLiteral("重ねて表示(&C)"));
    EXPECT_EQ(shellItems->ran, (QStringList{"mnu_MEISYOU_MST_8", "mnu_NAME_ADD_MST_9", "mnu_TANI_MST", "mnuWindowCascade"}));
    closeWindow(w);
}

namespace {

// The pickers as the window sees them: the calling screen kept as the desk
// keeps it, the kinds asked for and their cost-item context recorded.
struct RecordingPickers : pickers::PickerCalls {
    pickers::PickerState state;
    QStringList opened;
    QString context;
    void setCallingScreen(QObject* screen, pickers::PickReceiver* receiver) override { state.setCaller(screen, receiver); }
    void setPickContext(pickers::PickSource, const QString&, const QString& kamoku) override { context = kamoku; }
    void open(int openKind, int source) override { opened << QStringLiteral("%1/%2/%3").arg(openKind).arg(source).arg(context); }
    void unload(const QString&) override {}
};

} // namespace

// F1: the picker of the box or cell worked in opens with its cost-item
// context (the body's, a row's class default), and the pick goes back
// through the transfer into that box or cell with its code.
TEST_P(OlderFittingsTest, MasterReferencePicksGoIntoTheBoxOrCellWorkedIn)
{
    RecordingPickers desk;
    ui::Setup setup{s_, *db_, kProject, defaults_, {QStringLiteral("4")}, nullptr, nullptr};
    setup.pickers = &desk;
    ui::Data_C1S2* w = ui::Data_C1S2::open(*area_, std::move(setup));
    ASSERT_NE(w, nullptr);
    namespace M = ui::MeiCol;
    type(w->Txt_Kigou, QStringLiteral("AW1"));
    type(w->Txt_KC, QStringLiteral("20"));
    emit qApp->focusChanged(nullptr, w->Txt_ZName);
    QTest::keyClick(w->Txt_ZName, Qt::Key_F1);
    pickers::Func_name::LinkZairyo_Set(desk.state, {false, QStringLiteral("010101"), QStringLiteral("アルミサッシ"), QStringLiteral("010"),
                                                    pickers::PickSource::Additions});
    EXPECT_EQ(w->Txt_ZName->text(), QStringLiteral("アルミサッシ"));
    EXPECT_EQ(w->Txt_Z2->text(), QStringLiteral("010101"));
    emit qApp->focusChanged(nullptr, w->Txt_SC);
    QTest::keyClick(w->Txt_SC, Qt::Key_F1);
    pickers::Func_name::Sansyou_Set(desk.state, {5, QStringLiteral("3"), QStringLiteral("外部"), pickers::PickSource::Additions, QStringLiteral("nt_syukei")});
    EXPECT_EQ(w->Txt_SC->text(), QStringLiteral("03"));
    // A painting row on its tab: the class's default cost item.
    w->TabZ->setCurrentIndex(1);
    emit qApp->focusChanged(nullptr, w->SpC1MeiEdit);
    w->SpC1MeiEdit->setCurrentCell(0, M::MaterialName);
    QTest::keyClick(w->SpC1MeiEdit, Qt::Key_F1);
    pickers::Func_name::LinkZairyo_Set(desk.state, {false, QStringLiteral("011001"), QStringLiteral("ＳＯＰ"), QStringLiteral("011"),
                                                    pickers::PickSource::Additions});
    w->SpC1MeiEdit->setCurrentCell(0, M::Unit);
    QTest::keyClick(w->SpC1MeiEdit, Qt::Key_F1);
    pickers::Func_name::Sansyou_Set(desk.state, {0, QStringLiteral("2"), QStringLiteral("㎡"), pickers::PickSource::Master, QStringLiteral("tani")});
    EXPECT_EQ(desk.opened, (QStringList{"8/1/020", "5/1/020", "8/1/011", "10/0/011"}));
    EXPECT_EQ(w->SpC1MeiEdit->item(0, M::MaterialName)->text(), QStringLiteral("ＳＯＰ"));
    EXPECT_EQ(w->SpC1MeiEdit->item(0, M::Unit)->text(), QStringLiteral("2"));
    ASSERT_EQ(w->fitting().rows.size(), 1u);
    EXPECT_EQ(w->fitting().rows[0].materialCode, QStringLiteral("011001"));
    closeWindow(w);
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(rows(QStringLiteral("SELECT 本体材料名称, 本体材料名称コード, 本体集計コード FROM O_建具拾１")), QStringList{"アルミサッシ|010101|03"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 附属材料名称, 附属材料名称コード, 単位 FROM O_建具拾２")), QStringList{"ＳＯＰ|011001|2"});
}

// A material or spec code typed into the edit area brings its name from the
// name master into the box beside it. Up to three typed characters of a
// spec code follow the first three of the material code (none when the
// material code is that short); a longer spec code is the whole code. A
// code reading as 0 leaves the name as it is, an unknown one empties it;
// the name is the fitting's as if typed.
TEST_P(OlderFittingsTest, TypedMaterialAndSpecCodesBringTheirNames)
{
    const QString kNames = QStringLiteral("Q80_名称建具");
    auto names = newDatabase(kNames);
    testsupport::createTables(*names, schema::systemDatabase(QString::fromUtf16(schema::kNameMasterTemplate))->def.tables,
                              {u"材料名称", u"摘要名称"});
    for (const auto& [table, b2, b3, text] : std::initializer_list<std::tuple<const char*, const char*, const char*, const char*>>{
             {"材料名称", "010", "101", "アルミサッシ"},
             {"摘要名称", "010", "005", "W1800"},
             {"摘要名称", "000", "007", "標準"},
             {"摘要名称", "010", "009", "H2000"}})
        names->execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('8', '00', ?, ?, ?)")
                           .arg(QString::fromUtf8(table)),
                       {platform::Value(b2), platform::Value(b3), platform::Value(QString::fromUtf8(text))});
    modDBCommon::StateConnections(s_).setDatabases({kProject, kNames, {}});
    s_.resolveDatabase = [this](const QString&, const QString& db) { return settingsFor(db); };
    ui::Setup setup{s_, *db_, kProject, defaults_, {QStringLiteral("4")}, nullptr, nullptr};
    setup.codeNames = std::make_shared<const app::NameSources>(s_);
    ui::Data_C1S2* w = ui::Data_C1S2::open(*area_, std::move(setup));
    ASSERT_NE(w, nullptr);
    type(w->Txt_Kigou, QStringLiteral("AW1"));
    type(w->Txt_Z2, QStringLiteral("10101"));
    EXPECT_EQ(w->Txt_ZName->text(), QStringLiteral("アルミサッシ"));
    type(w->Txt_K2, QStringLiteral("5"));
    EXPECT_EQ(w->Txt_KName->text(), QStringLiteral("W1800")) << "010 of the material, 005 of the spec";
    type(w->Txt_K2, QStringLiteral("10009"));
    EXPECT_EQ(w->Txt_KName->text(), QStringLiteral("H2000")) << "a longer spec code is the whole code";
    type(w->Txt_K2, QStringLiteral("10005"));
    EXPECT_EQ(w->fitting().specName, QStringLiteral("W1800"));
    type(w->Txt_Z2, QStringLiteral("99"));
    EXPECT_EQ(w->Txt_ZName->text(), QString()) << "an unknown code has no name";
    type(w->Txt_K2, QStringLiteral("7"));
    EXPECT_EQ(w->Txt_KName->text(), QStringLiteral("標準")) << "a short material code puts nothing in front";
    type(w->Txt_Z2, QStringLiteral("10101"));
    for (const char* code : {" ", "0", "00"}) {
        type(w->Txt_Z2, QString::fromUtf8(code));
        EXPECT_EQ(w->Txt_ZName->text(), QStringLiteral("アルミサッシ")) << "a code reading as 0 looks nothing up: '" << code << "'";
    }
    EXPECT_EQ(w->fitting().specCode, QStringLiteral("7"));
    closeWindow(w);
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(rows(QStringLiteral("SELECT 本体材料名称, 本体規格名称, 本体規格名称コード FROM O_建具拾１")),
              QStringList{"アルミサッシ|標準|000007"});
    modDBCommon::ClearAll(s_);
}

// 編集: F1 on the list's names, cost item and summary opens their pickers
// (the cost item of the row as the context); a pick goes into the cell, a
// material with its code, and leaving 編集 stores them.
TEST_P(OlderFittingsTest, EditModePicksGoIntoTheListCells)
{
    storeBodies({1});
    RecordingPickers desk;
    ui::Setup setup{s_, *db_, kProject, defaults_, {QStringLiteral("4")}, nullptr, nullptr};
    setup.pickers = &desk;
    ui::Data_C1S2* w = ui::Data_C1S2::open(*area_, std::move(setup));
    ASSERT_NE(w, nullptr);
    namespace L = ui::ListCol;
    w->Option1_1->click();
    ASSERT_TRUE(w->editMode());
    QTableWidget* g = w->SpS2;
    emit qApp->focusChanged(nullptr, g);
    g->item(0, L::CostItem)->setText(QStringLiteral("20"));
    g->setCurrentCell(0, L::MaterialName);
    QTest::keyClick(g, Qt::Key_F1);
    pickers::Func_name::LinkZairyo_Set(desk.state, {false, QStringLiteral("020101"), QStringLiteral("鋼製建具"), QStringLiteral("020"),
                                                    pickers::PickSource::Additions});
    g->setCurrentCell(0, L::Summary);
    QTest::keyClick(g, Qt::Key_F1);
    pickers::Func_name::Sansyou_Set(desk.state, {5, QStringLiteral("3"), QStringLiteral("外部"), pickers::PickSource::Additions, QStringLiteral("nt_syukei")});
    g->setCurrentCell(0, L::Symbol);
    QTest::keyClick(g, Qt::Key_F1); // no picker for the symbol
    EXPECT_EQ(desk.opened, (QStringList{"8/1/020", "5/1/020"}));
    EXPECT_EQ(g->item(0, L::MaterialName)->text(), QStringLiteral("鋼製建具"));
    EXPECT_EQ(g->item(0, L::Summary)->text(), QStringLiteral("03"));
    w->Option1_0->click();
    ASSERT_FALSE(w->editMode()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT 本体材料名称, 本体材料名称コード, 本体科目コード, 本体集計コード FROM O_建具拾１")),
              QStringList{"鋼製建具|020101|020|03"});
    closeWindow(w);
}

// A list with gaps in its order (70 fittings at every second place) is
// numbered 1, 2, … when 編集 is left, every moved body in one joined update.
TEST_P(OlderFittingsTest, LeavingEditNumbersAListWithGaps)
{
    for (int k = 1; k <= 70; ++k) {
        codec::Body b;
        b.symbol = QStringLiteral("WD%1").arg(k);
        testsupport::insertFitting(*db_, false, k, 2 * k, b, {}, defaults_);
    }
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    w->Option1_1->click();
    ASSERT_TRUE(w->editMode());
    w->SpS2->item(0, ui::ListCol::Count)->setText(QStringLiteral("2"));
    w->Option1_0->click();
    ASSERT_FALSE(w->editMode()) << boxes().join(u'\n').toStdString();
    QStringList expected;
    for (int k = 1; k <= 70; ++k)
        expected << QStringLiteral("%1|%1|%1|WD%1").arg(k);
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 連番, 建具記号 FROM O_建具拾１ ORDER BY キー１")), expected);
    closeWindow(w);
}

// The 編集 menu's keys reach the window through the bar that shows its menu
// (the shell's): Ctrl+C and Ctrl+V copy and paste list cells in 編集,
// Ctrl+K clears one, and the other items carry their keys.
TEST_P(OlderFittingsTest, TheEditMenusKeysRunItsItems)
{
    storeBodies({1, 2});
    ui::Data_C1S2* w = openWindow();
    ASSERT_NE(w, nullptr);
    QMenu* edit = w->menuBar()->findChild<QMenu*>(QStringLiteral("mnu_EDIT"));
    ASSERT_NE(edit, nullptr);
    const auto key = [w](const char* name) {
        QAction* a = w->menuBar()->findChild<QAction*>(QLatin1String(name));
        return a ? a->shortcut().toString() : QStringLiteral("?");
    };
    EXPECT_EQ((QStringList{key("mnu_CUT"), key("mnu_COPY"), key("mnu_PASTE"), key("mnu_INSSPC"), key("mnu_INSCOPY"),
                           key("mnu_CLEAR"), key("mnu_ROWDEL")}),
              (QStringList{"Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+H", "Ctrl+I", "Ctrl+K", "Ctrl+D"}));
    // The bar of the window the screen sits in, as the shell shows it.
    auto* bar = new QMenuBar(area_.get());
    bar->setNativeMenuBar(false);
    bar->addAction(edit->menuAction());
    bar->show();
    area_->show();
    area_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(area_.get()));
    namespace L = ui::ListCol;
    w->Option1_1->click();
    ASSERT_TRUE(w->editMode());
    QTableWidget* g = w->SpS2;
    g->setFocus();
    emit qApp->focusChanged(nullptr, g);
    const auto select = [g](int row, int col) {
        g->clearSelection();
        g->setCurrentCell(row, col, QItemSelectionModel::NoUpdate);
        g->setRangeSelected(QTableWidgetSelectionRange(row, col, row, col), true);
    };
    select(0, L::W);
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0.800"));
    select(1, L::H);
    QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(g->item(1, L::H)->text(), QStringLiteral("0.800"));
    select(0, L::W);
    QTest::keyClick(g, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(g->item(0, L::W)->text(), QString());
    w->Option1_0->click();
    ASSERT_FALSE(w->editMode()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT 建具記号, 本体巾, 本体高さ FROM O_建具拾１ ORDER BY キー２")),
              (QStringList{"WD1||", "WD2|800|800"}));
    // Nothing copied is left for a later test.
    QGuiApplication::clipboard()->clear();
    area_->hide();
    closeWindow(w);
}

TEV_DB_TEST_SUITE(OlderFittingsTest);

} // namespace older_fittings_test
