// The finish-code search: the codes as searched, the class clause over
// category, default class and switch for both take-off kinds, the rows a
// search lists and the part drop-down.
#include "finishlist/code_search.h"

#include "app/schema/databases.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

namespace code_search_test {

using platform::Value;
using platform::db::Connection;

namespace {

class CodeSearchTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project's tables and classes, made once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("code-search"), [this] {
                auto db = newDatabase(QStringLiteral("Q80_検索"));
                testsupport::createTables(*db, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                                          {u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９", u"O_仕上拾D1TYPE", u"O_仕上拾D9TYPE", u"O_概要２",
                                           u"オプションＶ４", u"ﾀｲﾌﾟ名称", u"O_仕上ﾘｽﾄB1", u"部位名称"});
                for (int c : {1, 2})
                    db->execute(QStringLiteral("INSERT INTO O_概要２ (仕上区分コード, 仕上区分名称) VALUES (?, ?)"),
                                {Value(c), Value(QStringLiteral("区分%1").arg(c))});
            }))
            return;
        db_ = connect(QStringLiteral("Q80_検索"));
    }
    // A room with one finish item of part 001, finish 12 (and a second
    // line of that item that does not open it).
    void room(bool type, int key, const QString& floor, int cls, const QString& finish = QStringLiteral("0000000012"))
    {
        const QString d1 = type ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１");
        const QString d9 = type ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９");
        db_->execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, 階ｺｰﾄﾞ1, 仕上区分ｺｰﾄﾞ, 部屋名称, ＳＥＱＮＯ) VALUES (?, ?, ?, ?, ?, ?)").arg(d1),
                     {Value(key), Value(key), Value(floor), Value(cls), Value(QStringLiteral("室%1").arg(key)), Value(key * 10)});
        for (int line : {1, 2})
            db_->execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 罫線指示) "
                                        "VALUES (?, 1, ?, '001', ?, ?)").arg(d9),
                         {Value(key), Value(line), Value(finish), Value(line == 1 ? 1 : 0)});
    }
    void options(const QString& interiorSwitch, int interiorDefault, int exteriorDefault = 0)
    {
        db_->execute(QStringLiteral("DELETE FROM オプションＶ４"));
        db_->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_内部仕上区分集計, V4_Opt_外部仕上区分集計, "
                                    "V4_Opt_雑仕上区分集計, V4_Opt_仕上区分既定値_内部, V4_Opt_仕上区分既定値_外部, "
                                    "V4_Opt_仕上区分既定値_雑) VALUES (1, ?, '0', '0', ?, ?, 0)"),
                     {Value(interiorSwitch), Value(interiorDefault), Value(exteriorDefault)});
    }
    QStringList keys(const finishlist::CodeSearchConditions& q)
    {
        QStringList r;
        for (const auto& row : finishlist::ShiageCd_Search(*db_, q))
            r << row[1] + row[finishlist::ResKey];
        return r;
    }
    std::unique_ptr<Connection> db_;
};

TEST(CodeSearchCodes, CodesAreSearchedRightAlignedWithZeros)
{
    EXPECT_EQ(finishlist::SearchPartCode(QStringLiteral("1")), QStringLiteral("001"));
    EXPECT_EQ(finishlist::SearchPartCode(QString()), QStringLiteral("000"));
    EXPECT_EQ(finishlist::SearchFinishCode(QStringLiteral("12")), QStringLiteral("0000000012"));
    EXPECT_EQ(finishlist::SearchFloorCode(QStringLiteral("1階")), QStringLiteral(" 1"));
    EXPECT_EQ(finishlist::SearchFloorCode(QStringLiteral("B2")), QStringLiteral("B2"));
    EXPECT_EQ(finishlist::PartCodeOfItem(QStringLiteral("  1  床")), QStringLiteral("1"));
    EXPECT_EQ(finishlist::PartNameOfItem(QStringLiteral("  1  床")), QStringLiteral("床"));
}

TEST_P(CodeSearchTest, ListsEveryOpeningLineFinishRoomsFirstTypedValuesBound)
{
    room(false, 2, QStringLiteral(" 1"), 1);
    room(false, 1, QStringLiteral("GG"), 1);
    room(true, 5, QStringLiteral(" 3"), 1);
    room(false, 3, QStringLiteral(" 2"), 1, QStringLiteral("0000000013"));
    db_->execute(QStringLiteral("INSERT INTO ﾀｲﾌﾟ名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('5', '00', '000', '003', 'Aﾀｲﾌﾟ')"));
    finishlist::CodeSearchConditions q;
    q.partCode = QStringLiteral("1");
    q.finishCode = QStringLiteral("12");
    const auto rows = finishlist::ShiageCd_Search(*db_, q);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][finishlist::ResKey], QStringLiteral("1")); // キー２ order
    EXPECT_EQ(rows[0][11], QStringLiteral("外部"));
    EXPECT_EQ(rows[1][11], QStringLiteral("内部"));
    EXPECT_EQ(rows[1][0], QStringLiteral("区分1"));
    EXPECT_EQ(rows[1][finishlist::ResSeq], QStringLiteral("20"));
    EXPECT_EQ(rows[2][1], finishlist::kKindType);
    EXPECT_EQ(rows[2][2], QStringLiteral("Aﾀｲﾌﾟ"));
    EXPECT_TRUE(rows[2][11].isEmpty());
    // 階別 and its floor narrow to the finish rooms of that floor.
    q.kind = finishlist::FloorKind;
    q.floorItem = QStringLiteral("1階");
    EXPECT_EQ(keys(q), QStringList{QStringLiteral("階別2")});
    // A quote in the typed code is a value, not SQL.
    q.finishCode = QStringLiteral("1' OR '1'='1");
    EXPECT_TRUE(keys(q).isEmpty());
}

// Class 1 chosen; rooms of class 1 and of class 0 in each category.
TEST_P(CodeSearchTest, ClassClauseFollowsCategoryDefaultClassAndSwitch)
{
    room(false, 1, QStringLiteral(" 1"), 1);
    room(false, 2, QStringLiteral(" 1"), 0);
    room(false, 3, QStringLiteral("GG"), 0);
    room(true, 4, QStringLiteral(" 1"), 0);
    room(true, 5, QStringLiteral(" 1"), 1);
    struct Case {
        int category;
        QString sw;
        int interiorDefault;
        QStringList expected;
    };
    const QString f = QStringLiteral("階別"), t = QStringLiteral("ﾀｲﾌﾟ");
    const Case cases[] = {
        // 内部 and c is its default: class 0 joins whatever the switch.
        {finishlist::Interior, QStringLiteral("0"), 1, {f + "1", f + "2", t + "4", t + "5"}},
        // 内部, c not the default: class 1 only.
        {finishlist::Interior, QStringLiteral("1"), 2, {f + "1", t + "5"}},
        // No category, switch off: class 1 only.
        {finishlist::AnyCategory, QStringLiteral("0"), 1, {f + "1", t + "5"}},
        // No category, switch on, c the default: interior class-0 rooms join, not exterior ones.
        {finishlist::AnyCategory, QStringLiteral("1"), 1, {f + "1", f + "2", t + "4", t + "5"}},
        // Switch on but c not the default: nothing joins.
        {finishlist::AnyCategory, QStringLiteral("1"), 2, {f + "1", t + "5"}},
        // 外部 with its default 0 ≠ 1: only class 1 exterior rooms (none).
        {finishlist::Exterior, QStringLiteral("1"), 1, {}},
    };
    for (const Case& c : cases) {
        options(c.sw, c.interiorDefault);
        finishlist::CodeSearchConditions q;
        q.partCode = QStringLiteral("001");
        q.finishCode = QStringLiteral("12");
        q.finishClass = 1;
        q.category = c.category;
        QStringList got = keys(q);
        EXPECT_EQ(got, c.expected) << "category " << c.category << " switch " << c.sw.toStdString() << " default "
                                   << c.interiorDefault;
    }
    // An empty option table: every default 0, so class 1 never adds class 0.
    db_->execute(QStringLiteral("DELETE FROM オプションＶ４"));
    finishlist::CodeSearchConditions q;
    q.partCode = QStringLiteral("1");
    q.finishCode = QStringLiteral("12");
    q.finishClass = 1;
    q.category = finishlist::Interior;
    EXPECT_EQ(keys(q), (QStringList{f + "1", t + "5"}));
}

TEST_P(CodeSearchTest, PartItemsShowCodesWithBlanksAndNames)
{
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ) VALUES (1, '001', '0000000012')"));
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ) VALUES (2, '   ', '          ')"));
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ) VALUES (3, '020', '0000000001')"));
    db_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '001', '床')"));
    modMstBuf::MstBuf names;
    names.load(14, *db_);
    const QStringList items = finishlist::PartItems(*db_, names);
    EXPECT_EQ(items, (QStringList{QStringLiteral("     　　　"), QStringLiteral("  1  床"), QStringLiteral(" 20  　　　")}));
    // A part the project does not name takes its name master's name; the
    // project's own name comes first.
    auto master = newDatabase(QStringLiteral("Q80_部位ﾏｽﾀｰ"));
    testsupport::createTables(*master, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                              {u"部位名称"});
    for (const auto& [code, name] : {std::pair{"020", "壁"}, std::pair{"001", "天井"}})
        master->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', ?, ?)"),
                        {Value(QString::fromUtf8(code)), Value(QString::fromUtf8(name))});
    names.load(4, *master);
    EXPECT_EQ(finishlist::PartItems(*db_, names),
              (QStringList{QStringLiteral("     　　　"), QStringLiteral("  1  床"), QStringLiteral(" 20  壁")}));
    EXPECT_EQ(finishlist::SearchPartCode(finishlist::PartCodeOfItem(items[1])), QStringLiteral("001"));
}

TEV_DB_TEST_SUITE(CodeSearchTest);

} // namespace

} // namespace code_search_test
