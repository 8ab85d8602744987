// Names of codes and the drop-down lists of the entry grids: the project's
// own names come before the name master's, the lookup source narrows the
// search, codes are normalised before they are looked up, and every list
// has the exact item text its grid column expects.
#include "app/code_names.h"
#include "app/dropdown_lists.h"

#include "app/schema/databases.h"
#include "app/shared_connections.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

namespace names_and_lists_test {

using platform::Value;
using platform::db::Connection;

namespace {

const QString kProject = QStringLiteral("Q80_名前");
const QString kMaster = QStringLiteral("Q80_名称ﾏｽﾀｰ");
const QString kUnits = QStringLiteral("Q80_単位ﾏｽﾀｰ");
const QChar T = QLatin1Char('\t');

QString b(int n) { return QString(n, QLatin1Char(' ')); }

const std::vector<platform::db::TableDef>& tablesOf(const char16_t* database)
{
    return schema::systemDatabase(QString::fromUtf16(database))->def.tables;
}

class NamesTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The three databases every test begins with, their tables made one
        // by one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("names-and-lists"), [this] {
                auto project = newDatabase(kProject);
                testsupport::createTables(*project, tablesOf(schema::kProjectTemplate),
                                          {u"部位名称", u"集計名称", u"材料名称", u"科目名称", u"ﾀｲﾌﾟ名称", u"区分名称",
                                           u"オプションＶ４", u"O_概要２", u"O_建物ﾀｲﾌﾟA4", u"O_建物部分別A3", u"O_共通概要A12",
                                           u"自動演算式"});
                auto master = newDatabase(kMaster);
                testsupport::createTables(*master, tablesOf(schema::kNameMasterTemplate),
                                          {u"部位名称", u"集計名称", u"材料名称", u"科目名称", u"ﾀｲﾌﾟ名称", u"区分名称"});
                auto units = newDatabase(kUnits);
                testsupport::createTables(*units, tablesOf(schema::kUnitMaster), {u"単位ﾏｽﾀｰ"});
            }))
            return;
        project_ = connect(kProject);
        master_ = connect(kMaster);
        units_ = connect(kUnits);
        modDBCommon::StateConnections(s_).setDatabases({kProject, {}, {}});
        s_.resolveDatabase = [this](const QString&, const QString& db) { return settingsFor(db); };
    }
    void TearDown() override
    {
        modDBCommon::ClearAll(s_);
        DbTest::TearDown();
    }
    static void name(Connection& c, const QString& table, const QString& b2, const QString& b3, const QString& text,
                     const QString& b1 = QStringLiteral("00"))
    {
        c.execute(QStringLiteral("INSERT INTO ") + table
                      + QStringLiteral(" (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', ?, ?, ?, ?)"),
                  {Value(b1), Value(b2), Value(b3), Value(text)});
    }
    void switches(const char* interior)
    {
        project_->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_内部仕上区分集計) VALUES (1, ?)"),
                          {Value(interior)});
    }
    void finishClasses(std::initializer_list<std::pair<int, const char*>> classes)
    {
        for (const auto& [code, text] : classes)
            project_->execute(QStringLiteral("INSERT INTO O_概要２ (仕上区分コード, 仕上区分名称) VALUES (?, ?)"),
                              {Value(code), Value(text)});
    }

    std::unique_ptr<Connection> project_, master_, units_;
    app::AppState s_;
};

TEST_P(NamesTest, CodesFindTheProjectsNameThenTheMasters)
{
    name(*master_, QStringLiteral("部位名称"), QStringLiteral("000"), QStringLiteral("005"), QStringLiteral("床  "));
    name(*master_, QStringLiteral("部位名称"), QStringLiteral("000"), QStringLiteral("006"), QStringLiteral("壁"));
    QString code = QStringLiteral("5");
    EXPECT_EQ(app::Code_To_Name(s_, code, app::NameBui), QStringLiteral("床")) << "project table empty: straight to the master";
    EXPECT_EQ(code, QStringLiteral("005"));
    name(*project_, QStringLiteral("部位名称"), QStringLiteral("000"), QStringLiteral("005"), QStringLiteral("床(物件)"));
    code = QStringLiteral("5 ");
    EXPECT_EQ(app::Code_To_Name(s_, code, app::NameBui), QStringLiteral("床(物件)"));
    code = QStringLiteral("6");
    EXPECT_EQ(app::Code_To_Name(s_, code, app::NameBui), QStringLiteral("壁")) << "missing in the project";

    // Source 1: the project only; 2: the master only.
    EXPECT_EQ(app::Code_To_Name(s_, code, app::NameBui, app::NameLookup::ProjectOnly), QString());
    code = QStringLiteral("5");
    EXPECT_EQ(app::Code_To_Name(s_, code, app::NameBui, app::NameLookup::MasterOnly), QStringLiteral("床"));

    // Zero codes and unknown kinds read nothing.
    for (const char* zero : {"0", "", "  "}) {
        code = QString::fromUtf8(zero);
        EXPECT_EQ(app::Code_To_Name(s_, code, app::NameBui, app::NameLookup::MasterOnly), QString());
        EXPECT_EQ(code, QStringLiteral("000"));
    }
    EXPECT_EQ(app::Code_To_Name(s_, code, 12), std::nullopt);

    // Summary codes match the end of 分類3; materials split their six digits.
    name(*master_, QStringLiteral("集計名称"), QStringLiteral("000"), QStringLiteral("101"), QStringLiteral("集計一"));
    code = QStringLiteral("1");
    EXPECT_EQ(app::Code_To_Name(s_, code, app::NameShukei), QStringLiteral("集計一"));
    EXPECT_EQ(code, QStringLiteral("01"));
    name(*master_, QStringLiteral("材料名称"), QStringLiteral("001"), QStringLiteral("234"), QStringLiteral("合板"));
    code = QStringLiteral("1234");
    EXPECT_EQ(app::Code_To_Name(s_, code, app::NameZairyo), QStringLiteral("合板"));
    EXPECT_EQ(code, QStringLiteral("001234"));
    // A cost item from 033 on makes a code past the range of a small number.
    name(*master_, QStringLiteral("材料名称"), QStringLiteral("150"), QStringLiteral("001"), QStringLiteral("ＯＰ塗装"));
    code = QStringLiteral("150001");
    EXPECT_EQ(app::Code_To_Name(s_, code, app::NameZairyo), QStringLiteral("ＯＰ塗装"));
    code = QStringLiteral("1234");
    // No project open: the name master alone.
    modDBCommon::BukkenDB_Close(s_);
    modDBCommon::MeishoMst_Close(s_);
    EXPECT_EQ(app::Code_To_Name(s_, code, app::NameZairyo), QStringLiteral("合板"));
    EXPECT_FALSE(modDBCommon::IsOpen(s_, modDBCommon::Shared::MeishoMst)) << "opened for the lookup only";

    units_->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('3', 'm2')"));
    code = QStringLiteral("3");
    EXPECT_EQ(app::Code_To_Name(s_, code, app::NameTani), QStringLiteral("m2"));
}

TEST_P(NamesTest, WorkTypesFinishClassesAndAutomaticFormulas)
{
    name(*master_, QStringLiteral("科目名称"), QStringLiteral("010"), QStringLiteral("000"), QStringLiteral("内装"),
         QStringLiteral("5"));
    name(*project_, QStringLiteral("科目名称"), QStringLiteral("020"), QStringLiteral("000"), QStringLiteral("外装"),
         QStringLiteral("0"));
    EXPECT_EQ(app::Get_KamokuShumoku(s_, QStringLiteral("10")), QStringLiteral("  5"));
    EXPECT_EQ(app::Get_KamokuShumoku(s_, QStringLiteral("20")), QStringLiteral(" 20")) << "work type 0";
    EXPECT_EQ(app::Get_KamokuShumoku(s_, QStringLiteral("99")), QStringLiteral(" 20"));
    EXPECT_EQ(app::Get_KamokuShumoku(s_, QString()), QStringLiteral(" 20"));

    app::ProjectOptions options;
    options.skbnKiteiNaibu = 11;
    options.skbnKiteiGaibu = 12;
    options.skbnKiteiZatsu = 19;
    struct Case {
        int kind;
        const char *cls, *floor, *flag;
        int want;
    };
    for (const Case& c : {Case{2, "", "GG", "0", 12}, Case{2, "0", "ZZ", "0", 19}, Case{1, "", "01", "0", 11},
                          Case{1, " ", "01", "1", 12}, Case{2, "13", "GG", "0", 13}, Case{3, "", " 1", "1", 11},
                          Case{4, "", "GG", "1", 11}})
        EXPECT_EQ(app::Get_SiageKbnDef(options, c.kind, QString::fromUtf8(c.cls), QString::fromUtf8(c.floor),
                                        QString::fromUtf8(c.flag)),
                  c.want)
            << c.kind << " [" << c.cls << "] " << c.floor << " " << c.flag;
    EXPECT_THROW(app::Get_SiageKbnDef(options, 1, QStringLiteral("ab"), {}, {}), platform::Error);

    finishClasses({{12, "外部"}, {11, "内部"}});
    name(*project_, QStringLiteral("区分名称"), QStringLiteral("000"), QStringLiteral("011"), QStringLiteral("内装"));
    app::Read_SiageKbnArr(s_, app::KbnArr::Load);
    const auto& arr = app::SiageKbnNameArr();
    ASSERT_EQ(arr.size(), 2u);
    EXPECT_EQ(arr[0].code + QLatin1Char('|') + arr[0].name, QStringLiteral("11|内装      "));
    EXPECT_EQ(arr[1].name, b(10));
    app::Read_SiageKbnArr(s_, app::KbnArr::Clear);
    EXPECT_TRUE(app::SiageKbnNameArr().empty());

    QMap<QString, QString> dict{{QStringLiteral("x"), QStringLiteral("y")}};
    app::Set_SiageKbnCombo(s_, dict, 0);
    EXPECT_EQ(dict.size(), 1) << "switch off: left as it is";
    app::Set_SiageKbnCombo(s_, dict, -1);
    EXPECT_EQ(dict.value(QStringLiteral(" 11")), QStringLiteral("内部"));
    EXPECT_THROW(app::Set_SiageKbnCombo(s_, dict, -1), platform::Error);

    project_->execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (3, 2, 'A*B'), (0, 2, 'C')"));
    EXPECT_EQ(app::Get_AutoShiki(s_, Value(3.7), 2), QStringLiteral("A*B"));
    EXPECT_EQ(app::Get_AutoShiki(s_, Value(QStringLiteral("x")), 2), QStringLiteral("C"));
    EXPECT_EQ(app::Get_AutoShiki(s_, Value(3), 9), QString());
}

TEST_P(NamesTest, PartCodeListsPreferTheProjectsNames)
{
    EXPECT_EQ(app::Get_BuiCdList(s_), b(8) + T);
    EXPECT_EQ(app::Get_BuiList(s_), b(26) + T);
    name(*project_, QStringLiteral("部位名称"), QStringLiteral("000"), QStringLiteral("002"), QStringLiteral("壁"));
    name(*master_, QStringLiteral("部位名称"), QStringLiteral("000"), QStringLiteral("002"), QStringLiteral("ｶﾍﾞ"));
    name(*master_, QStringLiteral("部位名称"), QStringLiteral("000"), QStringLiteral("005"), QStringLiteral("床  "));
    name(*master_, QStringLiteral("部位名称"), QStringLiteral("000"), QStringLiteral("010"), QStringLiteral("ﾄﾞｱ"));
    EXPECT_EQ(app::Get_BuiCdList(s_),
              b(8) + T + QStringLiteral("002 壁") + T + QStringLiteral("005 床") + T + QStringLiteral("010 ﾄﾞｱ") + T);
    const QString fw = QStringLiteral("　");
    EXPECT_EQ(app::Get_BuiList(s_), b(26) + T + QStringLiteral("壁") + fw.repeated(11) + QStringLiteral(" 002") + T
                                         + QStringLiteral("床") + b(22) + QStringLiteral(" 005") + T
                                         + QStringLiteral("ﾄﾞｱ ") + fw.repeated(10) + QStringLiteral(" 010") + T);
}

TEST_P(NamesTest, FloorTypeUnitAndPortionLists)
{
    project_->execute(QStringLiteral("INSERT INTO O_共通概要A12 (連番, 枝番, 階構成地下, 階構成一般, 階構成PH) "
                                     "VALUES (1, 1, 'B2', ' 3', 'P1')"));
    EXPECT_EQ(app::Get_FloorTypeList(s_, QString(), 11),
              b(2) + T + QStringLiteral("B2\tB1\t 1\t 2\t 3\tP1\t外部\t雑"));
    EXPECT_EQ(app::Get_FloorTypeList(s_, QString(), 9), b(2) + T) << "floors only for kinds above 9";
    EXPECT_EQ(app::Get_FloorTypeList(s_, QStringLiteral("1"), 10), b(2) + T);

    name(*project_, QStringLiteral("ﾀｲﾌﾟ名称"), QStringLiteral("000"), QStringLiteral("001"), QStringLiteral("住戸A"));
    name(*master_, QStringLiteral("ﾀｲﾌﾟ名称"), QStringLiteral("000"), QStringLiteral("001"), QStringLiteral("住戸"));
    name(*master_, QStringLiteral("ﾀｲﾌﾟ名称"), QStringLiteral("000"), QStringLiteral("002"), QStringLiteral("店舗"));
    int n = 0;
    for (const auto& [type, nameCode] : std::vector<std::pair<const char*, const char*>>{
             {"01", " 1"}, {"02", "5"}, {"", "1"}, {"03", "002"}}) {
        project_->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ) VALUES (?, 1, ?, ?)"),
                          {Value(++n), Value(type), Value(nameCode)});
    }
    EXPECT_EQ(app::Get_TypeList(s_), b(2) + T + QStringLiteral("01 住戸A\t03 店舗\t"));
    EXPECT_EQ(app::Get_FloorTypeList(s_, QStringLiteral(" 2"), 11), b(2) + T + QStringLiteral("01 住戸A\t 住戸A\t03 店舗\t外部\t雑"));

    for (const char* unit : {"1", "2", "3", "4", "5"})
        units_->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES (?, ?)"),
                        {Value(unit), QByteArray(unit) == "3" || QByteArray(unit) == "5"
                                          ? Value::null()
                                          : Value(QStringLiteral("u") + QString::fromUtf8(unit))});
    EXPECT_EQ(app::Get_TaniList(s_), QStringLiteral(" \tu1\tu2\t\tu4\t"));

    project_->execute(QStringLiteral("INSERT INTO O_建物部分別A3 (連番, 枝番, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2) VALUES "
                                     "(2, 1, '003', '   '), (1, 1, '001', '002')"));
    EXPECT_EQ(app::Get_BubunCdList(s_), QStringLiteral("001\t002\t003\t"));
}

TEST_P(NamesTest, FinishClassAndAutomaticFormulaLists)
{
    finishClasses({{12, "外部"}, {11, "内部"}});
    EXPECT_EQ(app::Get_SiageKbnList(s_, 0, app::KbnList::Names, 10), b(10)) << "no option row: off";
    switches("0");
    EXPECT_EQ(app::Get_SiageKbnList(s_, 0, app::KbnList::Names, 10), b(10));
    EXPECT_EQ(app::Get_SiageKbnList(s_, 0, app::KbnList::Codes, 10), QString());
    project_->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_内部仕上区分集計 = '1'"));
    name(*master_, QStringLiteral("区分名称"), QStringLiteral("000"), QStringLiteral("012"), QStringLiteral("外装"));
    EXPECT_EQ(app::Get_SiageKbnList(s_, 0, app::KbnList::Names, 4), b(4) + T + T + QStringLiteral("外装"));
    EXPECT_EQ(app::Get_SiageKbnList(s_, 0, app::KbnList::Codes, 4),
              T + QStringLiteral("11") + T + QStringLiteral("12"));
    EXPECT_EQ(app::Get_SiageKbnList(s_, 1, app::KbnList::Codes, 4), QString()) << "exterior switch off";
    EXPECT_EQ(app::Get_SiageKbnList(s_, -1, app::KbnList::Codes, 4),
              T + QStringLiteral("11") + T + QStringLiteral("12"));
    EXPECT_EQ(app::Get_SiageKbnList(s_, 0, static_cast<app::KbnList>(2), 4), QString());

    project_->execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (0, 2, 'A*B'), (0, 1, 'C'), (1, 1, 'D')"));
    EXPECT_EQ(app::Get_AutoShikiList(s_, QStringLiteral(" ")),
              b(17) + T + QStringLiteral("1　　C") + b(12) + T + QStringLiteral("2　　A*B") + b(12));
    EXPECT_THROW(app::Get_AutoShikiList(s_, QStringLiteral("x")), platform::Error);
}

TEV_DB_TEST_SUITE(NamesTest);

} // namespace

} // namespace names_and_lists_test
