// The name-master maintenance without its widgets, on both backends: the
// kept cascades carried out by the save in one transaction with the rows (a
// failure at any row leaves names and materials as they were, and the grid
// and the kept cascades as the user left them), the questions asked of the
// master as the kept cascades would leave it, the paste of a reference
// master's cost item, the codes refused, and the locks of two users.
#include "masters/names/name_master_session.h"

#include "app/locks.h"
#include "name_master_fixture.h"
#include "platform/messages.h"

namespace name_master_session_test {

using name_master_data::NameMasterSession;
using name_master_data::NameTable;
using name_master_data::Pending;
using name_master_data::Side;
namespace mb = platform::mb;

namespace {

class NameMasterSessionTest : public NameMasterFixture {
protected:
    // Types `code` into the code cell of `row` as the cell editor would.
    static void typeCode(NameMasterSession& s, int row, const QString& code)
    {
        s.grid(Side::Edit).setActiveCell(1, row);
        s.rowEntered(row);
        s.editStarted(1, row);
        s.grid(Side::Edit).setText(1, row, code);
        s.editEnded(1, row);
    }
    static void selectRow(platform::GridModel& g, int row)
    {
        g.setActiveCell(1, row);
        g.setSelection(platform::CellRange::row(row));
    }
};

} // namespace

TEST_P(NameMasterSessionTest, KeptCascadesRunWithTheRowsAndAFailedSaveChangesNothing)
{
    addCostItems();
    NameMasterSession s(me_);
    s.open();
    ASSERT_TRUE(s.chooseTable(NameTable::Kamoku));
    auto& g = s.grid(Side::Edit);
    ASSERT_EQ(g.text(1, 1), QStringLiteral("101"));
    ASSERT_EQ(g.text(1, 2), QStringLiteral("102"));

    messages_->answer(mb::Yes); // move the materials of 101
    typeCode(s, 1, QStringLiteral("103"));
    selectRow(g, 2);
    messages_->answer(mb::Yes); // 削除しますか。
    messages_->answer(mb::Yes); // and its materials
    s.deleteRows();
    ASSERT_EQ(s.cascades().size(), 2u);
    // Row 2 (now empty) gets a cost item whose name the table cannot hold.
    typeCode(s, 2, QStringLiteral("104"));
    g.setText(2, 2, QString(41, QLatin1Char('x')));

    const QStringList kamoku = rows(master(), u"科目名称"), zairyo = rows(master(), u"材料名称"),
                      tekiyo = rows(master(), u"摘要名称");
    messages_->clear();
    EXPECT_FALSE(s.checkAndSave());
    EXPECT_EQ(messages_->calls().size(), 1u); // the database error
    EXPECT_EQ(rows(master(), u"科目名称"), kamoku);
    EXPECT_EQ(rows(master(), u"材料名称"), zairyo);
    EXPECT_EQ(rows(master(), u"摘要名称"), tekiyo);
    EXPECT_EQ(g.text(1, 1), QStringLiteral("103"));
    EXPECT_TRUE(s.edited());
    EXPECT_EQ(s.cascades().size(), 2u);

    g.setText(2, 2, QStringLiteral("天井"));
    ASSERT_TRUE(s.checkAndSave());
    EXPECT_EQ(rows(master(), u"科目名称"), QStringList({QStringLiteral("01/103/000 床"), QStringLiteral("01/104/000 天井")}));
    EXPECT_EQ(rows(master(), u"材料名称"), QStringList({QStringLiteral("01/103/001 m1"), QStringLiteral("01/103/002 m2")}));
    EXPECT_EQ(rows(master(), u"摘要名称"), QStringList({QStringLiteral("01/103/001 s1")}));
    EXPECT_FALSE(s.edited());
    EXPECT_TRUE(s.cascades().empty());
    s.release();
}

// The save writes the shared master: a login without the master management
// right (the window reached some other way than its menu) is refused with
// the menu's refusal, and the master and the grid stay as they were.
TEST_P(NameMasterSessionTest, TheSaveNeedsTheMasterManagementRight)
{
    addCostItems();
    for (const auto& [rights, granted] : {std::pair{"11 11", false}, std::pair{"  1", true}, std::pair{"11111", true}}) {
        SCOPED_TRACE(rights);
        me_.userKengen = QLatin1String(rights);
        NameMasterSession s(me_);
        s.open();
        ASSERT_TRUE(s.chooseTable(NameTable::Kamoku));
        s.grid(Side::Edit).setActiveCell(2, 1);
        s.editStarted(2, 1);
        s.grid(Side::Edit).setText(2, 1, QStringLiteral("床仕上"));
        s.editEnded(2, 1);
        const QStringList before = rows(master(), u"科目名称");
        messages_->clear();
        EXPECT_EQ(s.finalSave(), granted);
        if (granted) {
            EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'/').toStdString();
            EXPECT_EQ(rows(master(), u"科目名称").value(0), QStringLiteral("01/101/000 床仕上"));
        } else {
            EXPECT_EQ(boxes(), QStringList({QStringLiteral("ﾛｸﾞｲﾝﾕｰｻﾞｰ｢田中｣にはﾏｽﾀｰ管理実行の権限がありません。")}));
            EXPECT_EQ(rows(master(), u"科目名称"), before);
            EXPECT_TRUE(s.edited());
        }
        s.release();
    }
}

TEST_P(NameMasterSessionTest, QuestionsSeeTheMasterAsTheKeptCascadesLeaveIt)
{
    addCostItems();
    NameMasterSession s(me_);
    s.open();
    ASSERT_TRUE(s.chooseTable(NameTable::Kamoku));
    messages_->answer(mb::Yes);
    typeCode(s, 1, QStringLiteral("103"));
    // 103 now holds the materials (not yet saved): a second renumbering asks again.
    messages_->answer(mb::Yes);
    typeCode(s, 1, QStringLiteral("5"));
    // 102 answered No keeps its materials where they are.
    messages_->answer(mb::No);
    typeCode(s, 2, QStringLiteral("106"));
    // Cancel puts the old code back.
    messages_->answer(mb::Cancel);
    typeCode(s, 1, QStringLiteral("7"));
    EXPECT_EQ(s.grid(Side::Edit).text(1, 1), QStringLiteral("  5"));
    EXPECT_EQ(messages_->pendingAnswers(), 0u);
    ASSERT_TRUE(s.checkAndSave());
    EXPECT_EQ(rows(master(), u"材料名称"),
              QStringList({QStringLiteral("01/005/001 m1"), QStringLiteral("01/005/002 m2"), QStringLiteral("01/102/001 x")}));
    EXPECT_EQ(rows(master(), u"科目名称"), QStringList({QStringLiteral("01/005/000 床"), QStringLiteral("01/106/000 壁")}));
    s.release();
}

TEST_P(NameMasterSessionTest, ACostItemPastedFromTheReferenceMaster)
{
    addCostItems();
    add(reference(), u"種目名称", "02", "000", "000", QStringLiteral("外装"));
    add(reference(), u"科目名称", "02", "004", "000", QStringLiteral("屋根"));
    add(reference(), u"材料名称", "02", "004", "001", QStringLiteral("r1"));
    add(reference(), u"摘要名称", "02", "004", "001", QStringLiteral("rs"));
    add(reference(), u"種目名称", "01", "000", "000", QStringLiteral("ref内装"));
    NameMasterSession s(me_);
    s.open();
    ASSERT_TRUE(s.chooseTable(NameTable::Kamoku));
    ASSERT_EQ(s.openReferenceOn(connect(kReference), referenceName()), NameMasterSession::RefResult::Opened);
    ASSERT_TRUE(s.chooseShumoku(Side::Reference, 2));
    auto& ref = s.grid(Side::Reference);
    ASSERT_EQ(ref.text(1, 1), QStringLiteral("  4"));
    auto& g = s.grid(Side::Edit);

    for (int answer : {mb::Cancel, mb::Yes}) {
        SCOPED_TRACE(answer);
        selectRow(ref, 1);
        s.copy(Side::Reference);
        ASSERT_EQ(s.pending(), Pending::Copied);
        selectRow(g, 3);
        s.paste();
        ASSERT_EQ(s.pending(), Pending::Pasted);
        ASSERT_EQ(g.text(2, 3), QStringLiteral("屋根"));
        // Leaving the row before a new code asks for one and empties the code.
        messages_->clear();
        EXPECT_FALSE(s.mayLeaveCell());
        EXPECT_EQ(boxes(), QStringList({QStringLiteral("ｺｰﾄﾞを入力してください。")}));
        EXPECT_TRUE(g.text(1, 3).isEmpty());
        messages_->answer(answer);
        typeCode(s, 3, QStringLiteral("105"));
        EXPECT_EQ(s.pending(), Pending::Copied);
        EXPECT_EQ(g.text(1, 3), answer == mb::Cancel ? QString() : QStringLiteral("105"));
    }
    ASSERT_TRUE(s.checkAndSave());
    EXPECT_EQ(rows(master(), u"材料名称"),
              QStringList({QStringLiteral("01/101/001 m1"), QStringLiteral("01/101/002 m2"), QStringLiteral("01/102/001 x"),
                           QStringLiteral("01/105/001 r1")}));
    EXPECT_EQ(rows(master(), u"摘要名称"), QStringList({QStringLiteral("01/101/001 s1"), QStringLiteral("01/105/001 rs")}));
    EXPECT_EQ(rows(reference(), u"材料名称"), QStringList({QStringLiteral("02/004/001 r1")}));
    s.release();
}

TEST_P(NameMasterSessionTest, CodesRefusedAndTheirMessages)
{
    add(master(), u"区分名称", "00", "000", "011", QStringLiteral("k"));
    NameMasterSession s(me_);
    s.open();
    struct Case {
        NameTable table;
        const char* code;
        QString message;
    };
    const Case cases[] = {
        {NameTable::Kubun, "10", QStringLiteral("仕上区分ｺｰﾄﾞは11～999範囲内で入力してください。")},
        {NameTable::Kubun, "1000", QStringLiteral("３桁の数値を入力してください。")},
        {NameTable::Kubun, "1a", QStringLiteral("ｺｰﾄﾞには数値を入力してください。")},
        {NameTable::Naigai, "4", QStringLiteral("内外ｺｰﾄﾞは1～3範囲内で入力してください。")},
        {NameTable::Naigai, "3", QString()},
        {NameTable::Kubun, "999", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(s.chooseTable(c.table));
        if (c.table == NameTable::Naigai) {
            EXPECT_EQ(s.grid(Side::Edit).maxRows(), 3);
        }
        const QString before = s.grid(Side::Edit).text(1, 1);
        messages_->clear();
        typeCode(s, 1, QString::fromLatin1(c.code));
        EXPECT_EQ(boxes(), c.message.isEmpty() ? QStringList() : QStringList({c.message}));
        EXPECT_EQ(s.grid(Side::Edit).text(1, 1), c.message.isEmpty() ? QString::fromLatin1(c.code) : before);
        s.grid(Side::Edit).setText(1, 1, before);
    }
    s.release();
}

TEST_P(NameMasterSessionTest, TwoUsersOnCostItemsAndMaterials)
{
    addCostItems();
    app::AppState other = state(QStringLiteral("佐藤"));
    NameMasterSession a(me_), b(other);
    a.open();
    b.open();
    ASSERT_TRUE(a.chooseTable(NameTable::Zairyo));
    ASSERT_TRUE(a.chooseShumoku(Side::Edit, 1));
    ASSERT_TRUE(a.chooseKamoku(Side::Edit, 101));
    EXPECT_TRUE(a.gridShown(Side::Edit));

    messages_->clear();
    EXPECT_FALSE(b.chooseTable(NameTable::Kamoku));
    EXPECT_EQ(boxes(), QStringList({QStringLiteral("「 田中 」 が編集中です。")}));
    EXPECT_FALSE(b.table().has_value());
    ASSERT_TRUE(b.chooseTable(NameTable::Zairyo));
    ASSERT_TRUE(b.chooseShumoku(Side::Edit, 1));
    messages_->clear();
    EXPECT_FALSE(b.chooseKamoku(Side::Edit, 101));
    EXPECT_EQ(boxes(), QStringList({QStringLiteral("「 田中 」 が編集中です。")}));
    EXPECT_FALSE(b.gridShown(Side::Edit));
    EXPECT_TRUE(b.chooseKamoku(Side::Edit, 102));

    // Closing frees the cost item and the table.
    a.release();
    EXPECT_TRUE(b.chooseKamoku(Side::Edit, 101));
    b.release();
    EXPECT_EQ(master().scalar(QStringLiteral("SELECT COUNT(*) FROM 科目名称 WHERE LOGIN材料 <> ''")).toInt(), 0);
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
}

TEV_DB_TEST_SUITE(NameMasterSessionTest);

} // namespace name_master_session_test
