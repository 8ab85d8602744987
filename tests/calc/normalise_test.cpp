// The input tables of the calculation copy made ready for the checks and the
// calculation: Nulls to one blank, number texts with their blanks as zeros,
// the carried and default codes, and the fixed rows of 内外名称.
#include "app/schema/databases.h"
#include "calc/run/normalise.h"
#include "support/dbtest.h"

namespace normalise_test {

using platform::Value;
using platform::db::Connection;

namespace {

class NormaliseTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        copy_ = newDatabase(QStringLiteral("Q80_TMPTEV"));
        schema::createDatabase(*copy_, schema::systemDatabase(schema::kWorkFileTemplate)->def);
    }
    QString cell(const QString& sql, const platform::db::Params& p = {})
    {
        const Value v = copy_->scalar(sql, p);
        return v.isNull() ? QStringLiteral("<null>") : v.toDisplayText();
    }
    std::unique_ptr<Connection> copy_;
};

TEST_P(NormaliseTest, FinishTakeoffNumberTextsAndNulls)
{
    // 巾木 of rooms 1 to 6 (each room's Null name code filled in the same
    // pass), and a type room that is not visited.
    const struct {
        int key;
        const char* skirting;
        const char* expected;
    } cases[] = {{1, " 50", "050"}, {2, "- 5", "-05"}, {3, "   ", "   "}, {4, "60", "60"}, {5, "6 ", "60"}, {6, " -1-", "-010"}};
    for (const auto& c : cases)
        copy_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, 連番, 巾木, 部屋名称ｺｰﾄﾞ) VALUES (?, ?, ?, NULL)"),
                       {c.key, c.key, QString::fromUtf8(c.skirting)});
    copy_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 増減式) VALUES (1, 1, 1, NULL)"));
    copy_->execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (キー１, キー２, キー３, 増減式) VALUES (1, 1, 1, NULL)"));
    NtS_D19::D19_Main(*copy_);
    for (const auto& c : cases)
        EXPECT_EQ(cell(QStringLiteral("SELECT 巾木 FROM O_仕上拾Ｄ１ WHERE キー１ = ?"), {c.key}), QString::fromUtf8(c.expected))
            << c.skirting;
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１ WHERE 部屋名称ｺｰﾄﾞ = ' ' AND 部屋名称ｺｰﾄﾞ IS NOT NULL")),
              QStringLiteral("6"));
    EXPECT_EQ(cell(QStringLiteral("SELECT 増減式 FROM O_仕上拾Ｄ９")), QStringLiteral(" "));
    EXPECT_EQ(cell(QStringLiteral("SELECT 増減式 FROM O_仕上拾D9TYPE")), QStringLiteral("<null>"));
}

TEST_P(NormaliseTest, CarriedAndDefaultCodes)
{
    // Fittings: only the row right after the symbol row inherits 科目分類ｺｰﾄﾞ.
    const QString fitting = QStringLiteral("INSERT INTO O_建具拾C1 (タイプ区分, 連番, 枝番, 建具記号, 科目分類ｺｰﾄﾞ, 名称規格, "
                                           "規格分類, 規格ｺｰﾄﾞ, 名称科目) VALUES (0, 1, ?, ?, ?, ?, ?, ?, ?)");
    copy_->execute(fitting, {1, QStringLiteral("AW1"), QStringLiteral("310"), QStringLiteral("001"), QStringLiteral("   "),
                             QStringLiteral("   "), QStringLiteral("111")});
    copy_->execute(fitting, {2, QStringLiteral("   "), QStringLiteral("   "), QStringLiteral("002"), QStringLiteral("   "),
                             QStringLiteral("005"), QStringLiteral("222")});
    copy_->execute(fitting, {3, QStringLiteral("   "), QStringLiteral("   "), QStringLiteral("003"), Value::null(),
                             QStringLiteral("   "), QStringLiteral("333")});
    NtS_C1::C1_Main(*copy_);
    const auto fit = [&](const char* col, int row) {
        return cell(QStringLiteral("SELECT %1 FROM O_建具拾C1 WHERE 枝番 = ?").arg(QString::fromUtf8(col)), {row});
    };
    EXPECT_EQ(fit("科目分類ｺｰﾄﾞ", 2), QStringLiteral("310"));
    EXPECT_EQ(fit("科目分類ｺｰﾄﾞ", 3), QStringLiteral("   "));
    EXPECT_EQ(fit("規格分類", 2), QStringLiteral("222")); // a specification code without its class
    EXPECT_EQ(fit("規格分類", 3), QStringLiteral(" "));   // Null to a blank, no specification code

    // Timber: the default cost items without a row of 科目設定.
    if (copy_->tableExists(QStringLiteral("科目設定")))
        copy_->execute(QStringLiteral("DELETE FROM 科目設定"));
    const QString timber = QStringLiteral("INSERT INTO O_木材拾E9 (キー１, キー２, 木材名称ｺｰﾄﾞ科目, 塗装名称, 塗装名称ｺｰﾄﾞ科目, "
                                          "木材寸法長) VALUES (1, ?, NULL, ?, NULL, ?)");
    copy_->execute(timber, {1, QStringLiteral("塗装"), QStringLiteral(" 900")});
    copy_->execute(timber, {2, Value::null(), QStringLiteral("1800")});
    // Several number texts of one line: each column as it alone would be;
    // one without a blank stays, whatever its signs.
    copy_->execute(QStringLiteral("INSERT INTO O_木材拾E9 (キー１, キー２, 木材寸法縦, 木材寸法横, 塗装寸法高, 塗装寸法長) "
                                  "VALUES (1, 3, ' 45', '--5', '- 7', NULL)"));
    NtS_E19::E19_Main(*copy_);
    const auto wood = [&](const char* col, int row) {
        return cell(QStringLiteral("SELECT %1 FROM O_木材拾E9 WHERE キー２ = ?").arg(QString::fromUtf8(col)), {row});
    };
    EXPECT_EQ(wood("木材名称ｺｰﾄﾞ科目", 1), QStringLiteral("140"));
    EXPECT_EQ(wood("塗装名称ｺｰﾄﾞ科目", 1), QStringLiteral("220"));
    EXPECT_EQ(wood("塗装名称ｺｰﾄﾞ科目", 2), QStringLiteral(" ")); // no painting name: no default
    EXPECT_EQ(wood("木材寸法長", 1), QStringLiteral("0900"));
    EXPECT_EQ(wood("木材寸法長", 2), QStringLiteral("1800"));
    EXPECT_EQ(wood("木材寸法縦", 3), QStringLiteral("045"));
    EXPECT_EQ(wood("木材寸法横", 3), QStringLiteral("--5"));
    EXPECT_EQ(wood("塗装寸法高", 3), QStringLiteral("-07"));
    EXPECT_EQ(wood("塗装寸法長", 3), QStringLiteral(" "));
    EXPECT_EQ(wood("木材名称ｺｰﾄﾞ科目", 3), QStringLiteral("140"));
    // Normalised timber rows give a second pass nothing to change (the
    // calculation after the checks runs none).
    const auto timberRows = [&] {
        QStringList rows;
        for (const char* sql : {"SELECT * FROM O_木材拾E1 ORDER BY キー１", "SELECT * FROM O_木材拾E9 ORDER BY キー１, キー２"})
            for (auto rs = copy_->query(QString::fromUtf8(sql)); !rs->eof(); rs->moveNext())
                for (int i = 0; i < rs->fieldCount(); ++i)
                    rows << (rs->value(i).isNull() ? QStringLiteral("<null>") : u'[' + rs->value(i).toDisplayText() + u']');
        return rows;
    };
    copy_->execute(QStringLiteral("INSERT INTO O_木材拾E1 (キー１, 階ｺｰﾄﾞ1, 部屋NO) VALUES (1, NULL, NULL)"));
    NtS_E19::E19_Main(*copy_);
    const QStringList once = timberRows();
    NtS_E19::E19_Main(*copy_);
    EXPECT_EQ(timberRows(), once);

    // Finish list: an empty specification class from the finish name's cost item.
    // Its quantity column is not one of the list's number texts.
    copy_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 仕上名称ｺｰﾄﾞ科目, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 変換係数, "
                                  "内訳数量) VALUES (1, '120', '   ', '007', ' 2', NULL)"));
    NtS_B1::B1_Main(*copy_);
    EXPECT_EQ(cell(QStringLiteral("SELECT 規格名称ｺｰﾄﾞ分類 FROM O_仕上ﾘｽﾄB1")), QStringLiteral("120"));
    EXPECT_EQ(cell(QStringLiteral("SELECT 変換係数 FROM O_仕上ﾘｽﾄB1")), QStringLiteral("02"));
    EXPECT_EQ(cell(QStringLiteral("SELECT 内訳数量 FROM O_仕上ﾘｽﾄB1")), QStringLiteral("<null>"));
}

// The row after a symbol row inherits its class only where it names a
// specification, whether or not any row of the table names one: a name of
// blanks, a tab or an ideographic space is none.
TEST_P(NormaliseTest, TheClassIsCarriedOnlyToARowThatNamesASpecification)
{
    const struct {
        Value name; // 名称規格 of the row after the symbol row
        const char* expected;
    } cases[] = {{Value::null(), "   "},
                 {QStringLiteral("   "), "   "},
                 {QStringLiteral("\t"), "   "},
                 {QStringLiteral("\u3000"), "   "},
                 {QStringLiteral("  7"), "310"}};
    for (const auto& c : cases) {
        copy_->execute(QStringLiteral("DELETE FROM O_建具拾C1"));
        const QString row = QStringLiteral("INSERT INTO O_建具拾C1 (タイプ区分, 連番, 枝番, 建具記号, 科目分類ｺｰﾄﾞ, 名称規格) "
                                           "VALUES (0, 1, ?, ?, ?, ?)");
        copy_->execute(row, {1, QStringLiteral("AW1"), QStringLiteral("310"), QStringLiteral("   ")});
        copy_->execute(row, {2, QStringLiteral("   "), QStringLiteral("   "), c.name});
        NtS_C1::C1_Main(*copy_);
        EXPECT_EQ(cell(QStringLiteral("SELECT 科目分類ｺｰﾄﾞ FROM O_建具拾C1 WHERE 枝番 = 2")), QString::fromUtf8(c.expected))
            << (c.name.isNull() ? QStringLiteral("<null>") : c.name.toDisplayText()).toStdString();
    }
}

// The timber lines' specification classes come from their cost items as
// the cost items' defaults leave them: a class already given stays, a line
// without a specification code takes none.
TEST_P(NormaliseTest, TimberClassesFromTheDefaultedCostItems)
{
    if (copy_->tableExists(QStringLiteral("科目設定")))
        copy_->execute(QStringLiteral("DELETE FROM 科目設定"));
    const struct {
        const char *item, *spec, *cls;         // 木材名称ｺｰﾄﾞ科目, 木材規格ｺｰﾄﾞ規格, 木材規格ｺｰﾄﾞ科目
        const char *paint, *paintItem, *paintSpec, *paintCls;
        const char *item2, *cls2, *paintItem2, *paintCls2; // as they end
    } cases[] = {
        {nullptr, "001", "   ", "塗装", nullptr, "002", "   ", "140", "140", "220", "220"},
        {"150", "001", nullptr, "塗装", "230", "002", nullptr, "150", "150", "230", "230"},
        {"   ", "001", "160", nullptr, nullptr, "002", "   ", "140", "160", " ", " "},
        {"   ", "   ", "   ", "塗装", "   ", "   ", "   ", "140", "   ", "220", "   "},
    };
    const auto text = [](const char* s) { return s ? Value(QString::fromUtf8(s)) : Value::null(); };
    int key = 0;
    for (const auto& c : cases)
        copy_->execute(QStringLiteral("INSERT INTO O_木材拾E9 (キー１, キー２, 木材名称ｺｰﾄﾞ科目, 木材規格ｺｰﾄﾞ規格, 木材規格ｺｰﾄﾞ科目, 塗装名称, "
                                      "塗装名称ｺｰﾄﾞ科目, 塗装規格ｺｰﾄﾞ規格, 塗装規格ｺｰﾄﾞ分類) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {++key, text(c.item), text(c.spec), text(c.cls), text(c.paint), text(c.paintItem), text(c.paintSpec),
                        text(c.paintCls)});
    NtS_E19::E19_Main(*copy_);
    key = 0;
    for (const auto& c : cases) {
        ++key;
        EXPECT_EQ(cell(QStringLiteral("SELECT 木材名称ｺｰﾄﾞ科目 || '|' || 木材規格ｺｰﾄﾞ科目 || '|' || 塗装名称ｺｰﾄﾞ科目 || '|' || "
                                      "塗装規格ｺｰﾄﾞ分類 FROM O_木材拾E9 WHERE キー２ = ?"),
                       {key}),
                  QStringList({QString::fromUtf8(c.item2), QString::fromUtf8(c.cls2), QString::fromUtf8(c.paintItem2),
                               QString::fromUtf8(c.paintCls2)})
                      .join(u'|'))
            << key;
    }
}

TEST_P(NormaliseTest, EachCellAsItsOwnRowNeedsWhateverTheOtherRowsHold)
{
    // Lines whose Nulls and number texts sit in different rows: a column
    // is changed in the rows that need it and stays as it was in the
    // others, a column no row needs changed stays as it was everywhere.
    copy_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 自動演算, ﾒﾓ, "
                                  "増減式) VALUES (1, 1, ?, ?, 'F01', '1', ?, 'a')"),
                   {1, QStringLiteral("010"), QStringLiteral("memo")});
    copy_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 自動演算, ﾒﾓ, "
                                  "増減式) VALUES (1, 1, ?, ?, 'F01', '1', ?, 'a')"),
                   {2, QStringLiteral("010"), Value::null()});
    copy_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 自動演算, ﾒﾓ, "
                                  "増減式) VALUES (1, 1, ?, ?, 'F01', '1', ?, 'a')"),
                   {3, Value::null(), QStringLiteral("memo")});
    const QString timber = QStringLiteral("INSERT INTO O_木材拾E9 (キー１, キー２, 木材名称ｺｰﾄﾞ科目, 木材寸法縦, 木材寸法横, 木材寸法長, "
                                          "塗装寸法高, ﾒﾓ, 木材単位) VALUES (1, ?, '140', ?, ?, ?, ?, ?, ?)");
    copy_->execute(timber, {1, QStringLiteral(" 45"), QStringLiteral("30"), QStringLiteral("900"), QStringLiteral("10"),
                            QStringLiteral("x"), Value::null()});
    copy_->execute(timber, {2, QStringLiteral("45"), Value::null(), QStringLiteral("900"), QStringLiteral("10"),
                            Value::null(), QStringLiteral("1")});
    copy_->execute(timber, {3, QStringLiteral("45"), QStringLiteral("30"), QStringLiteral("900"), QStringLiteral("   "),
                            QStringLiteral("x"), QStringLiteral("1")});
    NtS_D19::D19_Main(*copy_);
    NtS_E19::E19_Main(*copy_);
    const struct {
        const char* table;
        const char* key; // the row's own key column
        int row;
        const char* column;
        const char* expected;
    } cases[] = {
        {"O_仕上拾Ｄ９", "キー３", 1, "仕上ﾘｽﾄｺｰﾄﾞ部位", "010"}, {"O_仕上拾Ｄ９", "キー３", 1, "ﾒﾓ", "memo"},
        {"O_仕上拾Ｄ９", "キー３", 2, "仕上ﾘｽﾄｺｰﾄﾞ部位", "010"}, {"O_仕上拾Ｄ９", "キー３", 2, "ﾒﾓ", " "},
        {"O_仕上拾Ｄ９", "キー３", 3, "仕上ﾘｽﾄｺｰﾄﾞ部位", " "},   {"O_仕上拾Ｄ９", "キー３", 3, "ﾒﾓ", "memo"},
        {"O_仕上拾Ｄ９", "キー３", 3, "増減式", "a"},
        {"O_木材拾E9", "キー２", 1, "木材寸法縦", "045"},      {"O_木材拾E9", "キー２", 2, "木材寸法縦", "45"},
        {"O_木材拾E9", "キー２", 1, "木材寸法横", "30"},       {"O_木材拾E9", "キー２", 2, "木材寸法横", " "},
        {"O_木材拾E9", "キー２", 1, "木材寸法長", "900"},      {"O_木材拾E9", "キー２", 3, "塗装寸法高", "   "},
        {"O_木材拾E9", "キー２", 1, "ﾒﾓ", "x"},                {"O_木材拾E9", "キー２", 2, "ﾒﾓ", " "},
        {"O_木材拾E9", "キー２", 1, "木材単位", " "},          {"O_木材拾E9", "キー２", 3, "木材単位", "1"},
        {"O_木材拾E9", "キー２", 3, "塗装寸法長", " "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cell(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                           .arg(QString::fromUtf8(c.column), QString::fromUtf8(c.table), QString::fromUtf8(c.key)),
                       {c.row}),
                  QString::fromUtf8(c.expected))
            << c.table << " " << c.row << " " << c.column;
    // The lines are found by their list codes as they now hold them.
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９ WHERE 仕上ﾘｽﾄｺｰﾄﾞ部位 = ' ' AND 仕上ﾘｽﾄｺｰﾄﾞ仕上 = 'F01'")),
              QStringLiteral("1"));
}

TEST_P(NormaliseTest, ANeedOfTheLastRowAloneIsMetAsOneOfTheFirstRow)
{
    // The first line needs most columns, a hundred lines after it nothing,
    // the last one alone a column (and the last timber line alone a default
    // cost item): every row ends as it would alone, field by field.
    const auto v = [](const char* s) { return s ? Value(QString::fromUtf8(s)) : Value::null(); };
    constexpr int kLast = 102;
    const auto line = [&](int key, const char* part, const char* finish, const char* automatic, const char* memo,
                          const char* formula) {
        copy_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 自動演算, ﾒﾓ, "
                                      "増減式) VALUES (1, 1, ?, ?, ?, ?, ?, ?)"),
                       {key, v(part), v(finish), v(automatic), v(memo), v(formula)});
    };
    const auto timber = [&](int key, const char* item, const char* length, const char* memo) {
        copy_->execute(QStringLiteral("INSERT INTO O_木材拾E9 (キー１, キー２, 木材名称ｺｰﾄﾞ科目, 木材寸法縦, ﾒﾓ) VALUES (1, ?, ?, ?, ?)"),
                       {key, v(item), v(length), v(memo)});
    };
    line(1, nullptr, nullptr, nullptr, nullptr, "a");
    timber(1, "150", " 45", nullptr);
    for (int key = 2; key < kLast; ++key) {
        line(key, "010", "F01", "1", "m", "b");
        timber(key, "150", "45", "x");
    }
    line(kLast, "010", "F01", "1", "m", nullptr);
    timber(kLast, "   ", "45", "x");
    NtS_D19::D19_Main(*copy_);
    NtS_E19::E19_Main(*copy_);
    const auto dump = [&](const QString& sql) {
        QStringList rows;
        auto rs = copy_->query(sql);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList fields;
            for (int i = 0; i < rs->fieldCount(); ++i)
                fields << (rs->value(i).isNull() ? QStringLiteral("<null>") : QLatin1Char('[') + rs->value(i).toDisplayText() + QLatin1Char(']'));
            rows << fields.join(u',');
        }
        return rows;
    };
    QStringList lines = {"[ ],[ ],[ ],[ ],[a]"}, timbers = {"[150],[045],[ ]"};
    for (int key = 2; key < kLast; ++key) {
        lines << QStringLiteral("[010],[F01],[1],[m],[b]");
        timbers << QStringLiteral("[150],[45],[x]");
    }
    lines << QStringLiteral("[010],[F01],[1],[m],[ ]");
    timbers << QStringLiteral("[140],[45],[x]");
    EXPECT_EQ(dump(QStringLiteral("SELECT 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 自動演算, ﾒﾓ, 増減式 FROM O_仕上拾Ｄ９ ORDER BY キー３")), lines);
    EXPECT_EQ(dump(QStringLiteral("SELECT 木材名称ｺｰﾄﾞ科目, 木材寸法縦, ﾒﾓ FROM O_木材拾E9 ORDER BY キー２")), timbers);
}

// Every default taken where a code is blank and given where another is
// filled, for every kind of text: a Null, empty, blanks, a blank before or
// after a code, a tab, an ideographic space, a control character the
// collation passes over (blank as a text of blanks is). Each case is one
// timber line, two fittings' rows and a finish-list row of its own.
TEST_P(NormaliseTest, DefaultsFollowWhatTheCollationCallsBlank)
{
    if (copy_->tableExists(QStringLiteral("科目設定")))
        copy_->execute(QStringLiteral("DELETE FROM 科目設定"));
    const struct {
        Value v;
        bool blank;
    } cases[] = {{Value::null(), true},
                 {QString(), true},
                 {QStringLiteral(" "), true},
                 {QStringLiteral("   "), true},
                 {QStringLiteral("\x01"), true},
                 {QStringLiteral("\x01 "), true},
                 {QStringLiteral("\t"), false},
                 {QStringLiteral("\u3000"), false},
                 {QStringLiteral("\u3000 "), false},
                 {QStringLiteral(" x"), false},
                 {QStringLiteral("x  "), false},
                 {QStringLiteral("150"), false}};
    int key = 0;
    for (const auto& c : cases) {
        ++key;
        copy_->execute(QStringLiteral("INSERT INTO O_木材拾E9 (キー１, キー２, 木材名称ｺｰﾄﾞ科目, 塗装名称, 塗装名称ｺｰﾄﾞ科目, "
                                      "木材規格ｺｰﾄﾞ規格, 木材規格ｺｰﾄﾞ科目) VALUES (1, ?, ?, ?, NULL, ?, NULL)"),
                       {key, c.v, c.v, c.v});
        const QString fitting = QStringLiteral("INSERT INTO O_建具拾C1 (タイプ区分, 連番, 枝番, 名称科目, 規格分類, 規格ｺｰﾄﾞ) "
                                               "VALUES (0, 1, ?, '111', ?, ?)");
        copy_->execute(fitting, {2 * key, Value::null(), c.v});
        copy_->execute(fitting, {2 * key + 1, c.v, QStringLiteral("005")});
        copy_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 仕上名称ｺｰﾄﾞ科目, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格) "
                                      "VALUES (?, '120', ?, '007')"),
                       {key, c.v});
    }
    NtS_C1::C1_Main(*copy_);
    NtS_E19::E19_Main(*copy_);
    NtS_B1::B1_Main(*copy_);
    key = 0;
    for (const auto& c : cases) {
        ++key;
        // A Null becomes one blank before the defaults.
        const QString kept = c.v.isNull() ? QStringLiteral(" ") : c.v.toDisplayText();
        const QString filledOrBlank = c.blank ? QStringLiteral(" ") : kept;
        const QStringList want = {c.blank ? QStringLiteral("140") : kept, c.blank ? QStringLiteral(" ") : QStringLiteral("220"),
                                  filledOrBlank, c.blank ? QStringLiteral(" ") : QStringLiteral("111"),
                                  c.blank ? QStringLiteral("111") : kept, c.blank ? QStringLiteral("120") : kept};
        const QStringList got = {
            cell(QStringLiteral("SELECT 木材名称ｺｰﾄﾞ科目 FROM O_木材拾E9 WHERE キー２ = ?"), {key}),
            cell(QStringLiteral("SELECT 塗装名称ｺｰﾄﾞ科目 FROM O_木材拾E9 WHERE キー２ = ?"), {key}),
            cell(QStringLiteral("SELECT 木材規格ｺｰﾄﾞ科目 FROM O_木材拾E9 WHERE キー２ = ?"), {key}),
            cell(QStringLiteral("SELECT 規格分類 FROM O_建具拾C1 WHERE 枝番 = ?"), {2 * key}),
            cell(QStringLiteral("SELECT 規格分類 FROM O_建具拾C1 WHERE 枝番 = ?"), {2 * key + 1}),
            cell(QStringLiteral("SELECT 規格名称ｺｰﾄﾞ分類 FROM O_仕上ﾘｽﾄB1 WHERE キー１ = ?"), {key})};
        EXPECT_EQ(got, want) << key;
    }
}

// The fittings' number texts (建具, 増減分) as each row alone needs them,
// the rows found by kind, fitting and row; where two rows share those, each
// takes the change of the one that needs it, and a row without them stays,
// as does a text whose blanks only trail.
TEST_P(NormaliseTest, FittingNumberTextsByTheirRows)
{
    const auto v = [](const char* s) { return s ? Value(QString::fromUtf8(s)) : Value::null(); };
    struct Case {
        const char* kind; // タイプ区分, 連番, 枝番
        int fitting, row;
        const char *body, *change;          // 建具, 増減分 as written
        const char *bodyAfter, *changeAfter; // as they end
    };
    const std::vector<Case> unique = {{"0", 1, 1, " 12", "12", "012", "12"}, {"0", 1, 2, "- 3", nullptr, "-03", " "},
                  {"0", 2, 1, "   ", " 1 ", "   ", "010"}, {"1", 2, 1, "5", "-1", "5", "-1"},
                  {nullptr, 3, 1, " 7", nullptr, " 7", " "}, {"0", 5, 1, "6 ", "1  ", "6 ", "1  "}},
      shared = {Case{"0", 4, 1, " 8", "1", "08", "1"}, Case{"0", 4, 1, "9", "2", "08", "2"}};
    for (const std::vector<Case>* set : {&unique, &shared}) {
        copy_->execute(QStringLiteral("DELETE FROM O_建具拾C1"));
        int seq = 0;
        for (const auto& c : *set)
            copy_->execute(QStringLiteral("INSERT INTO O_建具拾C1 (タイプ区分, 連番, 枝番, 建具, 増減分, SEQNO) VALUES (?, ?, ?, ?, ?, ?)"),
                           {c.kind ? Value(QString::fromUtf8(c.kind).toInt()) : Value::null(), Value(c.fitting), Value(c.row),
                            v(c.body), v(c.change), Value(++seq)});
        NtS_C1::C1_Main(*copy_);
        seq = 0;
        for (const auto& c : *set) {
            ++seq;
            EXPECT_EQ(cell(QStringLiteral("SELECT 建具 || '|' || 増減分 FROM O_建具拾C1 WHERE SEQNO = ?"), {seq}),
                      QString::fromUtf8(c.bodyAfter) + QLatin1Char('|') + QString::fromUtf8(c.changeAfter))
                << (set == &unique ? "unique " : "shared ") << seq;
        }
    }
}

TEST_P(NormaliseTest, InsideOutsideNamesAddsOnlyTheMissingRows)
{
    auto master = newDatabase(QStringLiteral("Q80_名称ﾏｽﾀｰ"));
    schema::createDatabase(*master, schema::systemDatabase(schema::kNameMasterTemplate)->def);
    master->execute(QStringLiteral("DELETE FROM 内外名称"));
    master->execute(QStringLiteral("INSERT INTO 内外名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES "
                                   "('A', '00', '000', '001', '内部'), ('A', '00', '000', '002', '外部  ')"));
    copy_->execute(QStringLiteral("DELETE FROM 内外名称"));
    copy_->execute(QStringLiteral("INSERT INTO 内外名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES "
                                  "('A', '00', '000', '001', '室内'), ('A', '00', '000', '003', '雑')"));
    calc::NaigaiMst_Copy(master.get(), *copy_);
    calc::NaigaiMst_Copy(master.get(), *copy_); // a second time adds nothing
    QStringList rows;
    auto rs = copy_->query(QStringLiteral("SELECT 分類3, 分類名称 FROM 内外名称 ORDER BY 分類3"));
    for (; !rs->eof(); rs->moveNext())
        rows << rs->value(0).toDisplayText() + QLatin1Char(':') + rs->value(1).toDisplayText().trimmed();
    EXPECT_EQ(rows, QStringList({"001:室内", "002:外部", "003:雑"}));
}

TEV_DB_TEST_SUITE(NormaliseTest);

} // namespace

} // namespace normalise_test
