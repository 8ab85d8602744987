// The report output screen's own rules through its real widgets, on both
// backends, with every report kind in the table: the write of every report
// box, range, list and start page into `印刷情報` and their restore at the
// next opening; stored values that are Null or match no entry; the floor,
// room and type cascades; the cost-item level grids; the output-target and
// select-all rules; the print-order dialog's refusals.
#include "print_fixture.h"

#include "reports/selection/print_copy.h"

#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>
#include <map>

namespace print_selection_test {

using namespace printtest;
using platform::Value;
using platform::db::Connection;
namespace mb = platform::mb;

namespace {

// SetUp registers one PagesKind under each of these names, and the screen gets that registry
// through its links. A name missing here has no entry there.
const char* const kPrograms[] = {"peror", "Mitoroku", "Touroku", "saglst", "BuiSiryou", "buibetSpc", "buibetTypeSpc",
                                 "ShiageK", "SHikaku", "Tateguk", "Tategu", "TateguS", "mokzai", "MokuK", "kamoku",
                                 "bubun", "TateguKaik", "ShiageTypeK", "SHikakuType", "TateguTypek", "TateguTypeHon",
                                 "TateguTypeS", "TateguType", "prulst"};

// Answers the screen's request for a comparison project without a dialog. With answer unset it
// returns nullopt, so a test sets answer before it clicks one of the CommandDiff buttons.
class Picker : public app::ProjectPicker {
public:
    std::optional<QString> answer;
    std::optional<Choice> choose(QWidget*, Purpose, const QString&) override
    {
        if (!answer)
            return std::nullopt;
        // The name goes out exactly as the test set it. For "Q80_比較A" the text box must show
        // "比較A", so dropping the prefix is left to the screen.
        return Choice{QString(), *answer};
    }
};

// Keeps an open project, a registry of report kinds and at most one print screen. The screen is
// built on the project and on pointers to the registry, services and picker held here, so it has
// to go before them.
class PrintSelectionTest : public testsupport::CalcProject {
protected:
    void SetUp() override
    {
        CalcProject::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone. Without this
        // check the lines below would go on to use a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The rows and option values go in before the project loads its masters and options, so
        // that what it loads already includes them.
        fillLists(*db());
        for (const char* p : kPrograms) {
            // Held by unique_ptr so that an object already handed to the registry keeps its
            // address while the vector grows.
            kinds_.push_back(std::make_unique<PagesKind>(QString::fromLatin1(p), 1));
            registry_.add(QString::fromLatin1(p), *kinds_.back());
        }
        project_ = std::make_unique<app::OpenProject>(s_, kName);
        project_->loadMasters();
        // A failed assertion returns here and leaves the options unloaded. TearDown still runs
        // after that, so it has to cope with a half-built fixture.
        ASSERT_TRUE(project_->openConnections()) << boxes().toStdString();
        project_->loadOptions();
    }
    void TearDown() override
    {
        // The screen goes first, because it was built on the project that is closed next. After
        // closeScreen() the pointer is null and the delete does nothing.
        delete screen_;
        // The project is null when SetUp returned early, since TearDown runs in that case too.
        if (project_)
            project_->close();
        project_.reset();
        kinds_.clear();
        CalcProject::TearDown();
    }

    // Two finish classes (11 with a default for 内部), three parts, two
    // portions, a cost-item tree of two levels, timber rooms, type rooms
    // and the type take-off tab.
    static void fillLists(Connection& c)
    {
        // Class 11 is not inserted here and comes with the base project; class 12 is the second
        // one. Room rows below use class 11 alone, so a range with class 12 has nothing to offer.
        c.execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称, SEQNO) VALUES ('A2', 12, '特殊', 2)"));
        // The table is emptied first so that the lists hold exactly the three parts below. Their
        // codes give the order the range tests rely on: 床 001, 巾木 002, 壁 003.
        c.execute(QStringLiteral("DELETE FROM 部位名称"));
        for (auto [code, name] : {std::pair{"001", "床"}, {"002", "巾木"}, {"003", "壁"}})
            c.execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', ?, ?)"),
                      {QString::fromUtf8(code), QString::fromUtf8(name)});
        c.execute(QStringLiteral("DELETE FROM 部分鑑"));
        c.execute(QStringLiteral("INSERT INTO 部分鑑 (区分, 種目ｺｰﾄﾞ, 部分1ｺｰﾄﾞ, 部分2ｺｰﾄﾞ, 名称, キー) VALUES ('1', '01', 'A1', '   ', '東棟', 1)"));
        // Both portions share the code A1; 西棟 differs by its second code, B2. Choosing 西棟 as the
        // end of the range must therefore store B2 in 部分別集計表範囲部分E.
        c.execute(QStringLiteral("INSERT INTO 部分鑑 (区分, 種目ｺｰﾄﾞ, 部分1ｺｰﾄﾞ, 部分2ｺｰﾄﾞ, 名称, キー) VALUES ('1', '01', 'A1', 'B2', '西棟', 2)"));
        c.execute(QStringLiteral("DELETE FROM 科目鑑"));
        // Items 010 and 020 hang under 01, and 030 under 02. With 内装工事 (01) chosen on the first
        // level, the second may offer 床仕上 and 壁仕上 but not 外壁, which shows that the list is
        // filtered by its parent.
        const char* kan[][5] = {{"1", "01", "000", "内装工事", "1"}, {"1", "02", "000", "外装工事", "2"},
                                {"2", "01", "010", "床仕上", "3"},   {"2", "01", "020", "壁仕上", "4"},
                                {"2", "02", "030", "外壁", "5"}};
        for (const auto& k : kan)
            c.execute(QStringLiteral("INSERT INTO 科目鑑 (階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, "
                                     "集計名称, 階層別出力順) VALUES (?, ?, ?, '000', '000', '000', '000', ?, ?)"),
                      {QString::fromUtf8(k[0]).toInt(), QString::fromUtf8(k[1]), QString::fromUtf8(k[2]),
                       QString::fromUtf8(k[3]), QString::fromUtf8(k[4]).toInt()});
        c.execute(QStringLiteral("INSERT INTO O_木材拾E1 (区分, キー１, 階ｺｰﾄﾞ1, 部屋NO, 仕上区分ｺｰﾄﾞ) VALUES ('E1', 1, ' 1', ' 101', 11)"));
        // Room 901 stands on GG, not on a numbered floor. The timber sheet set to 外部 and class 11
        // must list this room and leave out room 101 of floor 1.
        c.execute(QStringLiteral("INSERT INTO O_木材拾E1 (区分, キー１, 階ｺｰﾄﾞ1, 部屋NO, 仕上区分ｺｰﾄﾞ) VALUES ('E1', 2, 'GG', ' 901', 11)"));
        c.execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ) VALUES ('A4', 1, ' 1', '  1')"));
        c.execute(QStringLiteral("DELETE FROM ﾀｲﾌﾟ名称"));
        c.execute(QStringLiteral("INSERT INTO ﾀｲﾌﾟ名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('6', '00', '000', '001', 'Aタイプ')"));
        // Two rooms on one floor under class 11, so that the type calculation sheet can be given a
        // range with different ends, 11 to 12.
        for (auto [key, room] : {std::pair{1, "  11"}, {2, "  12"}})
            c.execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (区分, キー１, キー２, 階ｺｰﾄﾞ1, 部屋NO, 仕上区分ｺｰﾄﾞ) VALUES ('D1', ?, ?, ' 1', ?, 11)"),
                      {key, key, QString::fromUtf8(room)});
        // Deleting first leaves a single row for this key, whatever the base project brought
        // along.
        c.execute(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'"));
        c.execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', 1)"));
        // With these elements, the fourth one empty, the level grids get three rows. The first
        // test asserts that count before it touches the rows.
        c.execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別科目別集計建具 = 1, V4_Opt_科目別集計要素1 = '1', "
                                 "V4_Opt_科目別集計要素2 = '3', V4_Opt_科目別集計要素3 = '5', V4_Opt_科目別集計要素4 = ''"));
    }

    // The screen on the work file the shell's 印刷 makes.
    FPrint& open()
    {
        // Each opening makes the work file anew before the screen is built. The checks are EXPECT,
        // not ASSERT, because a function that returns a value cannot use the ASSERT macros.
        FPrint_logic::PrintCopy copy(s_, project_->databases());
        EXPECT_TRUE(FPrint_logic::PrintCopy::ok(copy.make(project_->project()))) << boxes().toStdString();
        // A reference returned by an earlier open() is dead from here on, so tests take the new
        // one from the return value.
        delete screen_;
        FPrint::Links links;
        // The links hold plain pointers to members of the fixture, which outlive the screen
        // because TearDown deletes it.
        links.registry = &registry_;
        links.services = &services_;
        links.picker = &picker_;
        screen_ = new FPrint(*project_, links);
        EXPECT_TRUE(screen_->Form_Load()) << boxes().toStdString();
        return *screen_;
    }
    void closeScreen()
    {
        // The screen's own closeScreen() comes before the delete: the tests read 印刷情報 right after
        // this helper and find the choices written. Setting the pointer to null keeps TearDown and
        // the next open() from deleting twice.
        screen_->closeScreen();
        delete screen_;
        screen_ = nullptr;
    }
    static void choose(QComboBox* c, const QString& text)
    {
        // findText compares the whole text, leading blanks included, so " 1" and "  11" are
        // different entries. Choosing the entry that is already current changes no index and sends
        // no change signal, so no dependent list is refilled.
        const int i = c->findText(text);
        // A missing entry ends this helper but not the test that called it. The message names the
        // box and the text, as later checks will probably fail as well.
        ASSERT_GE(i, 0) << c->objectName().toStdString() << " has no " << text.toStdString();
        c->setCurrentIndex(i);
    }
    static QStringList entries(const QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // What the screen shows: every box, list and text by name, and the
    // cost-item grids' codes.
    static std::map<QString, QString> shown(const FPrint& f)
    {
        std::map<QString, QString> out;
        for (QObject* o : f.findChildren<QObject*>()) {
            const QString n = o->objectName();
            // Leaves out unnamed objects and those the form does not know as its controls, so that
            // helper widgets inside Qt's own controls stay out of the comparison.
            if (n.isEmpty() || !f.control(n))
                continue;
            if (auto* b = qobject_cast<QCheckBox*>(o))
                out[n] = b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
            else if (auto* c = qobject_cast<QComboBox*>(o))
                out[n] = c->currentIndex() < 0 ? QStringLiteral("(none)") : c->currentText();
            else if (auto* e = qobject_cast<QLineEdit*>(o))
                out[n] = e->text();
            else if (auto* r = qobject_cast<QRadioButton*>(o))
                out[n] = r->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        }
        // The grids are read row by row, rows counting from 1, into keys such as ssL1_2. Grid 1 is
        // the start of the cost-item range and grid 2 its end.
        for (int index : {1, 2})
            for (int r = 1; r <= f.ssL[size_t(index)]->rowCount(); ++r)
                out[QStringLiteral("ssL%1_%2").arg(index).arg(r)] = f.ssL[size_t(index)]->code(r);
        return out;
    }

    std::vector<std::unique_ptr<PagesKind>> kinds_;
    mdlACT::ReportRegistry registry_;
    reports_ui::QtReportServices services_;
    Picker picker_;
    std::unique_ptr<app::OpenProject> project_;
    // Owned by hand: open(), closeScreen() and TearDown delete it.
    FPrint* screen_ = nullptr;
};

// Fills the form, takes a snapshot, closes, checks the stored columns, opens again and compares
// the two snapshots. The stored row is checked by itself because a column swapped both in writing
// and in reading would still come back right on the screen.
TEST_P(PrintSelectionTest, EveryChoiceIsWrittenAndComesBackAtTheNextOpening)
{
    FPrint& f = open();
    EXPECT_TRUE(f.Check4->isEnabled());
    EXPECT_GE(f.SSTab1->count(), 3); // the type take-off tab is shown
    f.Check22->setChecked(true);
    f.Check36->setChecked(true);
    // The order of the choices matters throughout: 内外 and the class decide which floors and rooms
    // are offered, so they are set before the lists that depend on them.
    choose(f.Combo22, QStringLiteral("11 一般"));
    f.Check4->setChecked(true);
    f.Check12->setChecked(true);
    choose(f.Combo23, QStringLiteral("内部"));
    choose(f.Combo24, QStringLiteral("11 一般"));
    EXPECT_EQ(entries(f.Combo25), (QStringList{"", " 1", " 2"}));
    f.Check23->setChecked(true);
    choose(f.Combo3, QStringLiteral("床"));
    choose(f.Combo11, QStringLiteral("壁"));
    // The start pages in this test all differ (3, 7, 2, 4 and so on up to 17), so a page written
    // to another report's column shows up in the comparison.
    f.Text1->setText(QStringLiteral("3"));
    f.CheckDiff[0]->setChecked(true);
    EXPECT_TRUE(f.CommandDiff[0]->isEnabled());
    picker_.answer = QStringLiteral("Q80_比較A");
    f.CommandDiff[0]->click();
    EXPECT_EQ(f.TextDiff[0]->text(), QStringLiteral("比較A"));
    f.Check5->setChecked(true);
    f.Check13->setChecked(true);
    choose(f.Combo27, QStringLiteral("内部"));
    choose(f.Combo28, QStringLiteral("11 一般"));
    choose(f.Combo4, QStringLiteral(" 1"));
    EXPECT_EQ(f.Combo12->currentText(), QStringLiteral(" 1")); // the from-floor copied
    EXPECT_EQ(entries(f.Combo5), (QStringList{"", " 101"}));
    // The to-floor moves away from the copied value, and its room list follows it alone. The range
    // then runs from room 101 on floor 1 to room 201 on floor 2.
    choose(f.Combo12, QStringLiteral(" 2"));
    EXPECT_EQ(entries(f.Combo13), (QStringList{"", " 201"}));
    choose(f.Combo5, QStringLiteral(" 101"));
    choose(f.Combo13, QStringLiteral(" 201"));
    f.Text2->setText(QStringLiteral("7"));
    f.Check25->setChecked(true);
    f.Check26->setChecked(true);
    choose(f.Combo9, QStringLiteral("12 特殊"));
    f.Text12->setText(QStringLiteral("2"));
    f.Check31->setChecked(true);
    f.Check32->setChecked(true);
    choose(f.Combo17, QStringLiteral("11 一般"));
    f.Text13->setText(QStringLiteral("4"));
    f.Check27->setChecked(true);
    f.CkTateHonSyu->setChecked(true);
    f.Check14->setChecked(true);
    choose(f.Combo57, QStringLiteral("11 一般"));
    f.Text17->setText(QStringLiteral("5"));
    f.Check6->setChecked(true);
    f.CkTateSyu->setChecked(true);
    f.Check15->setChecked(true);
    // Picked in reverse on purpose. The row must hold S = 2 and E = 6, and the reopened screen
    // shows 2 ｶﾞﾗｽ and 7 内装. The number at the head of a caption is therefore not always the
    // stored code: 7 内装 is stored as 6.
    choose(f.Combo6, QStringLiteral("7 内装"));
    choose(f.Combo14, QStringLiteral("2 ｶﾞﾗｽ")); // stored ordered: 2 to 6
    choose(f.Combo29, QStringLiteral("外部"));
    choose(f.Combo30, QStringLiteral("11 一般"));
    f.Text4->setText(QStringLiteral("6"));
    f.CkTateKai->setChecked(true);
    f.CkTateKaiRange->setChecked(true);
    choose(f.CmbNaigai3, QStringLiteral("内外なし"));
    choose(f.CmbShiage8, QStringLiteral("12 特殊"));
    f.TxtTateKaiStart->setText(QStringLiteral("8"));
    f.Check7->setChecked(true);
    f.Check30->setChecked(true);
    choose(f.Combo31, QStringLiteral("内部"));
    choose(f.Combo32, QStringLiteral("11 一般"));
    choose(f.Combo33, QStringLiteral(" 1"));
    f.Text14->setText(QStringLiteral("9"));
    f.Check8->setChecked(true);
    f.Check33->setChecked(true);
    choose(f.Combo35, QStringLiteral("外部"));
    choose(f.Combo36, QStringLiteral("11 一般"));
    EXPECT_EQ(entries(f.Combo8), (QStringList{"", " 901"}));
    EXPECT_FALSE(f.Combo7->isEnabled());
    choose(f.Combo8, QStringLiteral(" 901"));
    f.Text15->setText(QStringLiteral("10"));
    f.Check9->setChecked(true);
    f.Check16->setChecked(true);
    ASSERT_EQ(f.ssL[1]->rowCount(), 3);
    // Index 0 is the blank entry, so index 1 is the first cost item. The choice also fills the
    // same level of the end grid and narrows the next level to the children of 01.
    f.ssL[1]->row(1)->setCurrentIndex(1); // 内装工事: the end grid follows
    EXPECT_EQ(f.ssL[2]->code(1), QStringLiteral("01"));
    EXPECT_EQ(entries(f.ssL[1]->row(2)), (QStringList{"", "床仕上", "壁仕上"}));
    f.ssL[1]->row(2)->setCurrentIndex(1);
    // The start stays on 床仕上 (010) while the end moves to 壁仕上 (020), so S2 and E2 must differ in
    // the stored row.
    f.ssL[2]->row(2)->setCurrentIndex(2);
    f.Text5->setText(QStringLiteral("11"));
    choose(f.Combo19, QStringLiteral("数量２"));
    f.ObKamokuBiko[2]->setChecked(true);
    f.CheckDiff[1]->setChecked(true);
    // Typed straight into the box instead of coming from the picker. The apostrophe would end a
    // text literal in SQL, so the stored value shows whether the name gets through the write
    // whole.
    f.TextDiff[1]->setText(QStringLiteral("比較's"));
    f.Check10->setChecked(true);
    f.Check17->setChecked(true);
    choose(f.Combo10, QStringLiteral("東棟"));
    choose(f.Combo18, QStringLiteral("西棟"));
    f.Text6->setText(QStringLiteral("12"));
    f.Check3->setChecked(true);
    f.Check21->setChecked(true);
    choose(f.Combo20, QStringLiteral("巾木"));
    choose(f.Combo21, QStringLiteral("壁"));
    f.Text11->setText(QStringLiteral("13"));
    f.Check1->setChecked(true);
    f.Check20->setChecked(true);
    choose(f.Combo1, QStringLiteral("仕上拾い"));
    f.Text9->setText(QStringLiteral("1"));
    f.Text10->setText(QStringLiteral("99"));
    f.CkTypeBui->setChecked(true);
    f.CkTypeBuiRange->setChecked(true);
    choose(f.CmbShiage1, QStringLiteral("11 一般"));
    // 巾木 is 002 and 床 is 001, so this range is entered backwards and must be stored as 001 to 002.
    // The expected values for these two boxes are swapped further down for the same reason.
    choose(f.CmbBuiFrom1, QStringLiteral("巾木"));
    choose(f.CmbBuiTo1, QStringLiteral("床")); // stored ordered
    f.TxtTypeBuiStart->setText(QStringLiteral("14"));
    f.CheckDiff[3]->setChecked(true);
    f.TextDiff[3]->setText(QStringLiteral("比較C"));
    f.CkTypeShiage->setChecked(true);
    f.CkTypeShiageRange->setChecked(true);
    choose(f.CmbShiage2, QStringLiteral("11 一般"));
    EXPECT_EQ(entries(f.CmbTypeFrom1), (QStringList{"", "Aタイプ"}));
    choose(f.CmbTypeFrom1, QStringLiteral("Aタイプ"));
    EXPECT_EQ(f.CmbTypeTo1->currentText(), QStringLiteral("Aタイプ"));
    EXPECT_EQ(entries(f.CmbFloorFrom1), (QStringList{"", "  11", "  12"}));
    choose(f.CmbFloorFrom1, QStringLiteral("  11"));
    choose(f.CmbFloorTo1, QStringLiteral("  12"));
    f.TxtTypeShiageStart->setText(QStringLiteral("15"));
    f.CkTypeHikaku->setChecked(true);
    f.CkTypeHikakuRange->setChecked(true);
    choose(f.CmbShiage3, QStringLiteral("12 特殊"));
    f.TxtTypeHikakuStart->setText(QStringLiteral("16"));
    f.CkTypeTateKei->setChecked(true);
    f.CkTypeTateKeiRange->setChecked(true);
    choose(f.CmbShiage4, QStringLiteral("11 一般"));
    f.CkTypeTateHon->setChecked(true);
    f.CkTypeHonSyu->setChecked(true);
    f.CkTypeTateHonRange->setChecked(true);
    choose(f.CmbShiage5, QStringLiteral("11 一般"));
    f.CkTypeTateSyu->setChecked(true);
    f.CkTypeSyu->setChecked(true);
    f.CkTypeTateSyuRange->setChecked(true);
    choose(f.CmbZairyouFrom1, QStringLiteral("1 塗装"));
    choose(f.CmbZairyouTo1, QStringLiteral("3 ﾓﾙﾀﾙｺｰｷﾝｸﾞ"));
    choose(f.CmbNaigai1, QStringLiteral("内部"));
    choose(f.CmbShiage6, QStringLiteral("11 一般"));
    f.CkTypeTateT->setChecked(true);
    f.CkTypeTateTRange->setChecked(true);
    choose(f.CmbNaigai2, QStringLiteral("外部"));
    choose(f.CmbShiage7, QStringLiteral("12 特殊"));
    f.TxtTypeTateTStart->setText(QStringLiteral("17"));

    // The snapshot has to be taken here, because closeScreen() deletes the form that f refers to.
    std::map<QString, QString> before = shown(f);
    closeScreen();
    // The stored row: ordered pairs swapped, texts as typed.
    auto c = db();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 建具集計表材料区分S FROM 印刷情報")).toInt(), 2);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 建具集計表材料区分E FROM 印刷情報")).toInt(), 6);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ﾀｲﾌﾟ積算_部位別集計表範囲部位S FROM 印刷情報")).toText(), QStringLiteral("001"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ﾀｲﾌﾟ積算_部位別集計表範囲部位E FROM 印刷情報")).toText(), QStringLiteral("002"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 科目別集計表比較物件 FROM 印刷情報")).toText(), QStringLiteral("比較's"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 科目別集計表範囲科目S2 FROM 印刷情報")).toText(), QStringLiteral("010"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 科目別集計表範囲科目E2 FROM 印刷情報")).toText(), QStringLiteral("020"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 科目別集計表範囲科目S4 FROM 印刷情報")).toText(), QStringLiteral("000"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 部分別集計表範囲部分E FROM 印刷情報")).toText(), QStringLiteral("B2"));
    // The leading blank is part of the room number, so the value is stored as it was listed, not
    // trimmed.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 仕上計算書範囲部屋E FROM 印刷情報")).toText(), QStringLiteral(" 201"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 印刷中止 FROM 印刷情報")).toInt(), 0);

    FPrint& g = open();
    std::map<QString, QString> after = shown(g);
    // Never restored: the proof list, the proof error list and the name
    // lists' boxes, the output target and the date line.
    for (const char* n : {"Check1", "Check11", "Check2", "Check18", "Check19", "Text3", "Text7", "Text8", "Combo2"}) {
        // Removed from both snapshots. Some of these were ticked above, such as Check1, and would
        // differ after the reopening by design.
        before.erase(QString::fromLatin1(n));
        after.erase(QString::fromLatin1(n));
    }
    // The fittings summary's material classes come back ordered.
    EXPECT_EQ(after[QStringLiteral("Combo6")], QStringLiteral("2 ｶﾞﾗｽ"));
    EXPECT_EQ(after[QStringLiteral("Combo14")], QStringLiteral("7 内装"));
    before[QStringLiteral("Combo6")] = QStringLiteral("2 ｶﾞﾗｽ");
    before[QStringLiteral("Combo14")] = QStringLiteral("7 内装");
    before[QStringLiteral("CmbBuiFrom1")] = QStringLiteral("床");
    before[QStringLiteral("CmbBuiTo1")] = QStringLiteral("巾木");
    for (const auto& [name, value] : before)
        EXPECT_EQ(after[name].toStdString(), value.toStdString()) << name.toStdString();
    EXPECT_FALSE(g.Check18->isChecked());
    EXPECT_TRUE(messages_->unexpectedCalls().empty()) << boxes().toStdString();
}

TEST_P(PrintSelectionTest, NullColumnsAndValuesMatchingNoEntryLeaveTheListsAlone)
{
    auto c = db();
    // An open and close first writes a full row to 印刷情報. The UPDATE below needs one, since on an
    // empty table it would change nothing and report no error.
    open();
    closeScreen();
    // Mixes three sorts of value: NULL, codes that no list has (内外 9, class 99, part 777, cost
    // item 555) and valid ones. 部位別集計表範囲内外 = 1 is valid and must still come back as 内部 next to the
    // class that fails.
    c->execute(QStringLiteral("UPDATE 印刷情報 SET 仕上計算書 = 1, 仕上計算書範囲 = 1, 仕上計算書範囲内外 = 9, "
                              "部位別集計表 = 1, 部位別集計表範囲 = NULL, 部位別集計表範囲内外 = 1, 部位別集計表範囲仕上区分 = 99, "
                              "仕上ﾘｽﾄ範囲部位S = '777', 仕上ﾘｽﾄ範囲部位E = NULL, 仕上ﾘｽﾄ開始頁 = NULL, "
                              "科目別集計表範囲科目S1 = '555', 科目別集計表範囲科目E1 = NULL, 部分別集計表範囲部分S = NULL, "
                              "建具集計表材料区分S = 1, 建具集計表材料区分E = 6, 科目別集計表備考指示 = 7, 名称未登録ﾘｽﾄ = 1"));
    messages_->clear();
    FPrint& f = open();
    // The messages were cleared just before the opening, so a box raised by the odd values would
    // be seen here.
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    EXPECT_TRUE(f.Check5->isChecked());
    EXPECT_EQ(f.Combo27->currentIndex(), -1); // 内外 9 matches nothing
    EXPECT_EQ(f.Combo23->currentText(), QStringLiteral("内部"));
    EXPECT_EQ(f.Combo24->currentIndex(), -1); // class 99 matches nothing
    EXPECT_FALSE(f.Check12->isChecked());
    EXPECT_EQ(f.Combo20->currentIndex(), -1);
    EXPECT_EQ(f.Text11->text(), QString());
    EXPECT_EQ(f.ssL[1]->row(1)->currentIndex(), -1);
    EXPECT_EQ(f.Combo6->currentIndex(), -1); // classes 1 to 6 leave both unselected
    EXPECT_EQ(f.Combo14->currentIndex(), -1);
    EXPECT_TRUE(f.ObKamokuBiko[0]->isChecked()); // 7 reads as 備考指示なし
    EXPECT_FALSE(f.Check18->isChecked());
    // Opening and closing without a run leaves the row as the screen shows it.
    closeScreen();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 名称未登録ﾘｽﾄ FROM 印刷情報")).toInt(), 0);
    // The NULL start page appears as an empty text, and closing stores that empty text as page 1.
    // The NULL does not survive one opening.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 仕上ﾘｽﾄ開始頁 FROM 印刷情報")).toInt(), 1);
}

TEST_P(PrintSelectionTest, TheFloorRoomAndTypeCascades)
{
    FPrint& f = open();
    f.Check5->setChecked(true);
    f.Check13->setChecked(true);
    // One row per pair of 内外 and class, with the enabled state expected of the from-floor list
    // (Combo4) and the from-room list (Combo5), and the floors offered.
    struct Case {
        const char* naigai;
        const char* kbn; // "" none
        bool floorsOn, roomsOn;
        QStringList floors, rooms;
    };
    // 内部 has a default class: without a class nothing is offered.
    const std::vector<Case> cases = {
        {"", "", false, false, {}, {}},
        {"内部", "", false, false, {}, {}},
        {"内部", "11 一般", true, false, {"", " 1", " 2"}, {}},
        {"内部", "12 特殊", true, false, {}, {}},
        {"外部", "11 一般", false, true, {}, {}},
        {"雑", "", false, true, {}, {}},
    };
    for (const Case& c : cases) {
        choose(f.Combo27, QString::fromUtf8(c.naigai));
        // An empty class means the blank entry at index 0. It is set explicitly because the class
        // of the case before may still be selected.
        if (*c.kbn)
            choose(f.Combo28, QString::fromUtf8(c.kbn));
        else
            f.Combo28->setCurrentIndex(0);
        const std::string label = std::string(c.naigai) + "/" + c.kbn;
        EXPECT_EQ(f.Combo4->isEnabled(), c.floorsOn) << label;
        EXPECT_EQ(f.Combo5->isEnabled(), c.roomsOn) << label;
        EXPECT_EQ(entries(f.Combo4), c.floors) << label;
    }
    // The timber calculation sheet with 雑 lists its rooms of class 0 whatever the class.
    f.Check8->setChecked(true);
    f.Check33->setChecked(true);
    choose(f.Combo35, QStringLiteral("外部"));
    choose(f.Combo36, QStringLiteral("12 特殊"));
    // When no room matches, the list stays without even its blank entry; with a match, as below,
    // the blank comes first.
    EXPECT_EQ(entries(f.Combo8), QStringList{});
    choose(f.Combo36, QStringLiteral("11 一般"));
    EXPECT_EQ(entries(f.Combo8), (QStringList{"", " 901"}));
    // The to-floor keeps rooms that still exist; the from-floor clears them.
    choose(f.Combo27, QStringLiteral("内部"));
    choose(f.Combo28, QStringLiteral("11 一般"));
    choose(f.Combo4, QStringLiteral(" 1"));
    choose(f.Combo5, QStringLiteral(" 101"));
    EXPECT_EQ(f.Combo13->currentText(), QStringLiteral(" 101"));
    choose(f.Combo12, QStringLiteral(" 1"));
    EXPECT_EQ(f.Combo5->currentText(), QStringLiteral(" 101"));
    // Room 101 does not exist on floor 2. The room box ends at index -1, nothing selected, and not
    // on a blank entry.
    choose(f.Combo4, QStringLiteral(" 2"));
    EXPECT_EQ(f.Combo5->currentIndex(), -1);
    // The by-part summary: 部位 clears 階; a class opens both boxes for 内部 only.
    f.Check4->setChecked(true);
    f.Check12->setChecked(true);
    choose(f.Combo23, QStringLiteral("外部"));
    choose(f.Combo24, QStringLiteral("11 一般"));
    EXPECT_TRUE(f.Check23->isEnabled());
    EXPECT_FALSE(f.Check24->isEnabled());
    choose(f.Combo23, QStringLiteral("内部"));
    choose(f.Combo24, QStringLiteral("11 一般"));
    EXPECT_TRUE(f.Check24->isEnabled());
    f.Check23->setChecked(false); // the load ticks 部位
    // 部位 and 階 exclude each other: 部位 is unticked here so that 階 can be ticked, and ticking 部位
    // again below takes 階 off.
    f.Check24->setChecked(true);
    EXPECT_TRUE(f.Combo25->isEnabled());
    f.Check23->setChecked(true);
    EXPECT_FALSE(f.Check24->isChecked());
    // The type calculation sheet: no class empties and disables the type and room lists.
    f.CkTypeShiage->setChecked(true);
    f.CkTypeShiageRange->setChecked(true);
    choose(f.CmbShiage2, QStringLiteral("11 一般"));
    EXPECT_TRUE(f.CmbTypeFrom1->isEnabled());
    f.CmbShiage2->setCurrentIndex(0);
    EXPECT_FALSE(f.CmbTypeFrom1->isEnabled());
    EXPECT_EQ(f.CmbTypeFrom1->count(), 0);
    // "仕上計算書の頁番号出力" ticks the sheet and locks its range off.
    f.Check5->setChecked(false);
    // Check5 is unticked just before, so the tick seen afterwards can only come from this option.
    // The tie works both ways: unticking the sheet below drops the option too.
    f.BuibetsuPageOut->setChecked(true);
    EXPECT_TRUE(f.Check5->isChecked());
    EXPECT_FALSE(f.Check13->isEnabled());
    EXPECT_FALSE(f.Check13->isChecked());
    f.Check5->setChecked(false);
    EXPECT_FALSE(f.BuibetsuPageOut->isChecked());
}

TEST_P(PrintSelectionTest, OutputTargetLinkedRemarksAndSelectAll)
{
    FPrint& f = open();
    // Both boxes are ticked before the switch to Excel, so that the loop below sees them cleared
    // as well as disabled.
    f.Check22->setChecked(true);
    f.Check3->setChecked(true);
    f.Option3->setChecked(true); // Excel: the reports without an Excel form go off
    for (QCheckBox* b : {f.Check22, f.Check3, f.Check18, f.Check25})
        EXPECT_FALSE(b->isEnabled() || b->isChecked()) << b->objectName().toStdString();
    for (QCheckBox* b : {f.Check4, f.Check5, f.Check9})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    f.SSTab1->setCurrentIndex(1);
    f.Select_All(FPrint_logic::AllBoxes::Check);
    EXPECT_FALSE(f.Check11->isChecked());
    // Going back enables the boxes but does not bring the old ticks back: Check22 stays off until
    // it is ticked again.
    f.Option1->setChecked(true);
    EXPECT_TRUE(f.Check22->isEnabled());
    EXPECT_FALSE(f.Check22->isChecked());
    // The same call left Check11 off under Excel and ticks it now. Check1 and Check18 stay off
    // even so.
    f.Select_All(FPrint_logic::AllBoxes::Check);
    EXPECT_TRUE(f.Check11->isChecked());
    EXPECT_TRUE(f.Check3->isChecked());
    EXPECT_FALSE(f.Check1->isChecked());
    EXPECT_FALSE(f.Check18->isChecked());
    f.Select_All(FPrint_logic::AllBoxes::Clear);
    EXPECT_FALSE(f.Check11->isChecked());
    // 集計関連付け印刷 forces the by-part summaries on.
    f.SSTab1->setCurrentIndex(0);
    f.Check9->setChecked(true);
    // This choice ticks 部位別集計表 and its type take-off counterpart, and locks the first so that it
    // cannot be unticked. Clearing the third tab below therefore leaves CkTypeBui ticked.
    f.ObKamokuBiko[1]->setChecked(true);
    EXPECT_TRUE(f.Check4->isChecked());
    EXPECT_FALSE(f.Check4->isEnabled());
    EXPECT_TRUE(f.CkTypeBui->isChecked());
    f.SSTab1->setCurrentIndex(2);
    f.Select_All(FPrint_logic::AllBoxes::Clear);
    EXPECT_TRUE(f.CkTypeBui->isChecked());

    // The print order refuses the cost-item summary above the by-part summary.
    {
        reports_ui::Frm_PrintNo d(f);
        ASSERT_GE(d.SS->rowCount(), 2);
        QStringList numbers;
        for (int r = 0; r < d.SS->rowCount(); ++r)
            numbers << d.SS->item(r, 1)->text();
        EXPECT_EQ(numbers, (QStringList{"2", "10", "18"}));
        EXPECT_EQ(d.SS->item(2, 0)->text(), QStringLiteral("部位別集計表(ﾀｲﾌﾟ積算)"));
        // Traced: the rows start as 2, 10, 18. Row 1 is selected and moved up, giving 10, 2, 18,
        // which puts the cost-item summary above the by-part one and must be refused. The
        // selection moves with the row.
        d.SS->setCurrentCell(1, 0);
        d.cmdDspChg_Click(0);
        messages_->clear();
        d.PRT_OK_Click();
        EXPECT_EQ(boxes(), QStringLiteral("科目別集計表（集計関連付け印刷）は、部位別集計表よりも\n順番を後にして下さい。"));
        EXPECT_TRUE(d.order().empty());
        d.cmdDspChg_Click(0); // on the first row: nothing
        // From 10, 2, 18 the selected row moves down twice, to 2, 10, 18 and then 2, 18, 10. The
        // third click finds it on the last row and changes nothing, so the accepted order is 2,
        // 18, 10.
        d.cmdDspChg_Click(1);
        d.cmdDspChg_Click(1);
        d.cmdDspChg_Click(1); // on the last row: nothing
        messages_->clear();
        d.PRT_OK_Click();
        EXPECT_EQ(boxes(), QString());
        EXPECT_EQ(d.order(), (std::vector<int>{2, 18, 10}));
    }
}

// The print order of 一式印刷 lists every chosen report of the first tab,
// 建具階別集計表 (17) among them, in number order with its box's caption.
TEST_P(PrintSelectionTest, ThePrintOrderListsEveryChosenReportOfTheFirstTab)
{
    FPrint& f = open();
    f.SSTab1->setCurrentIndex(0);
    f.Select_All(FPrint_logic::AllBoxes::Check);
    // Stops the test here if the box was never ticked, so that a missing 17 below points to the
    // dialog and not to the selection.
    ASSERT_TRUE(f.CkTateKai->isChecked());
    reports_ui::Frm_PrintNo d(f);
    QStringList numbers;
    for (int r = 0; r < d.SS->rowCount(); ++r)
        numbers << d.SS->item(r, 1)->text();
    EXPECT_EQ(numbers.first(), QStringLiteral("1"));
    const qsizetype at = numbers.indexOf(QStringLiteral("17"));
    ASSERT_GE(at, 0) << numbers.join(u',').toStdString();
    EXPECT_EQ(d.SS->item(int(at), 0)->text(), QStringLiteral("建具階別集計表"));
    // Compared as numbers, because as text "10" would sort before "2".
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); }));
}

// 科目別集計表(階別) is shown only where the project offers it; otherwise its
// whole row goes, its captions and the "～" between its grids with it. The
// "～" of 科目別集計表 shows only while its level grids have rows.
TEST_P(PrintSelectionTest, TheFloorCostItemRowGoesWholeWhereNotOffered)
{
    struct Case {
        int offered;
        const char* level3; // 科目別(階別)集計要素3: empty leaves the grids without rows
        int tildes;
    };
    // Both rows with their grids give two "～"; the floor row taken away leaves one; grids without
    // rows leave none. In the last case 出力数量 is still shown once, so the main row itself remains.
    for (const Case& k : {Case{1, "5", 2}, Case{0, "5", 1}, Case{0, "", 0}}) {
        const int offered = k.offered;
        SCOPED_TRACE(testing::Message() << offered << " " << k.level3);
        // The project loaded its options in SetUp, before this update, so the new values have to
        // reach the screen through open().
        db()->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別科目別集計選択 = ?, V4_Opt_科目別集計要素3 = ?, "
                                     "V4_Opt_科目別階別集計要素3 = ?"),
                      {offered, QString::fromUtf8(k.level3), QString::fromUtf8(k.level3)});
        FPrint& f = open();
        // Labels on a tab page that is not current count as hidden, so the first tab must be in
        // front before anything is counted.
        f.SSTab1->setCurrentIndex(0);
        const auto visibleLabels = [&f](const QString& text) {
            int n = 0;
            for (const QLabel* l : f.findChildren<QLabel*>())
                n += l->text() == text && l->isVisibleTo(&f);
            return n;
        };
        const int rows = offered ? 2 : 1;
        EXPECT_EQ(f.Check34->isVisibleTo(&f), offered == 1);
        EXPECT_EQ(visibleLabels(QStringLiteral("～")), k.tildes);
        EXPECT_EQ(visibleLabels(QStringLiteral("出力数量")), rows);
        EXPECT_TRUE(f.ObKamokuBiko[0]->isVisibleTo(&f));
        closeScreen();
    }
}

// The TEST_P bodies above are only patterns; they run once the suite is instantiated with its
// parameters.
TEV_DB_TEST_SUITE(PrintSelectionTest);

} // namespace

} // namespace print_selection_test
