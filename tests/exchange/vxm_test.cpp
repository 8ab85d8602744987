// Versions 3.2, 3.5 and 4.0: the older layouts and templates, the refusal of
// a data file of another format, the older values of the surroundings and
// the export of a project and of a master as save volumes (both backends).
#include "app/schema/databases.h"
#include "app/schema/master_tables.h"
#include "exchange/older/vxm_export.h"
#include "exchange/older/vxm_import.h"
#include "exchange/older/vxm_layout.h"
#include "exchange/older/vxm_surroundings.h"
#include "platform/db/attach.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "projects/lha_service.h"
#include "projects/lzh_pieces.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"
#include "vxm_fuzz_driver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vxm_test {

using namespace modVer3Conv;
using platform::Value;

QStringList columnsOf(const platform::db::TableDef& t) { return testsupport::columnNames(t); }

// The first argument is the kind of database, numbered as in the template array of the next test
// (0 project, 1 name master, 2 unit master, 5 finish-list file); the second is the version times
// ten. Version 3.2 goes by 30 here, although its data files record 32 in their version table.
TEST(OlderLayouts, TablesOfEachVersionAndKind)
{
    EXPECT_EQ(Ver3Tbl_List(0, 30).size(), 29);
    EXPECT_EQ(Ver3Tbl_List(0, 35), Ver3Tbl_List(0, 30));
    const QStringList v40 = Ver3Tbl_List(0, 40);
    // 36 names leave exactly three from index 33 on, so the next check compares the whole tail of
    // the 4.0 list, order included.
    ASSERT_EQ(v40.size(), 36);
    EXPECT_EQ(v40.mid(33), (QStringList{QStringLiteral("場所名称"), QStringLiteral("内外名称"), QStringLiteral("区分名称")}));
    EXPECT_EQ(Ver3Tbl_List(1, 35).size(), 9);
    EXPECT_EQ(Ver3Tbl_List(1, 40).size(), 12);
    EXPECT_EQ(Ver3Tbl_List(5, 35), QStringList{QStringLiteral("仕上ﾘｽﾄF下位参照用")});
    EXPECT_EQ(Ver3Tbl_List(5, 40).size(), 2);
    // An unknown version or kind gives an empty list and no error, so a caller has to tell
    // "nothing to do" from a wrong argument itself. olderTable is stricter: it throws for a table
    // name it cannot give.
    EXPECT_TRUE(Ver3Tbl_List(0, 50).isEmpty());
    EXPECT_TRUE(Ver3Tbl_List(7, 40).isEmpty());
    EXPECT_EQ(olderTemplateName(0, 30), QStringLiteral("Q30_ＱＺ空ＤＢ"));
    // A 4.0 unit master is built on the 3.5 template, while the 4.0 name master has a template of
    // its own. The unit master's export test further down relies on this when it looks for the Q35
    // file.
    EXPECT_EQ(olderTemplateName(2, 40), QStringLiteral("Q35_単位ﾏｽﾀｰ"));
    EXPECT_EQ(olderTemplateName(1, 40), QStringLiteral("Q40_名称ﾏｽﾀ基本"));
    // The prefix of 3.2 is empty, so its project output is plainly ABC.001 where 4.0 writes
    // Q40_ABC.001.
    EXPECT_EQ(namePrefix(30), QString());
    EXPECT_EQ(namePrefix(40), QStringLiteral("Q40_"));
    EXPECT_THROW(olderTable(0, QStringLiteral("O_概要２"), 35), platform::Error);
}

TEST(OlderLayouts, ColumnsInTheOlderOrderWithTheVersionsDifferences)
{
    // every older column but those of the 3.x finish-list reference table
    // has a current counterpart, so that the export carries it by name
    for (int version : {30, 35, 40})
        for (int kind = 0; kind <= 6; ++kind) {
            const auto& current = [&]() -> const platform::db::DatabaseDef& {
                // The position in this array is the kind number, so the order must stay in step
                // with the kinds, and the loop's upper bound of 6 with its seven entries. The
                // lambda's explicit return type hands out a reference; a deduced one would copy
                // the whole definition.
                const char16_t* n[] = {schema::kProjectTemplate, schema::kNameMasterTemplate, schema::kUnitMaster,
                                       schema::kUseMaster,       schema::kStructureMaster,    schema::kFinishListFileTemplate,
                                       schema::kCostItemSettings};
                return schema::systemDatabase(QString::fromUtf16(n[kind]))->def;
            }();
            for (const auto& t : olderDatabase(kind, version).tables) {
                if (t.name == u"仕上ﾘｽﾄF下位参照用")
                    continue;
                const auto* now = current.table(t.name);
                // A fatal assertion, because the column checks below go through this pointer. It
                // ends the test at the first table without a counterpart, leaving later kinds and
                // versions unchecked, whereas a missing column is reported and the loop goes on.
                ASSERT_NE(now, nullptr) << t.name.toStdString();
                for (const auto& c : t.columns)
                    EXPECT_NE(now->column(c.name), nullptr)
                        << version << " " << t.name.toStdString() << "." << c.name.toStdString();
            }
        }
    const QStringList room35 = columnsOf(olderTable(0, QStringLiteral("O_仕上拾Ｄ１"), 35));
    const QStringList room40 = columnsOf(olderTable(0, QStringLiteral("O_仕上拾Ｄ１"), 40));
    EXPECT_EQ(room35.first(), QStringLiteral("区分"));
    EXPECT_FALSE(room35.contains(QStringLiteral("場所名称ｺｰﾄﾞ")));
    // The older files are compared by column position as well as by name, hence the check of the
    // neighbour. indexOf gives -1 for a missing name, which can never equal another index plus
    // one, so a 4.0 layout without the code column fails here too.
    EXPECT_EQ(room40.indexOf(QStringLiteral("場所名称ｺｰﾄﾞ")), room40.indexOf(QStringLiteral("部屋名称")) + 1);
    EXPECT_EQ(room40.size(), room35.size() + 2);
    const auto items = olderTable(0, QStringLiteral("O_建具拾２"), 35);
    EXPECT_FALSE(columnsOf(items).contains(QStringLiteral("LOGIN")));
    EXPECT_FALSE(columnsOf(items).contains(QStringLiteral("附属計算式")));
    EXPECT_EQ(items.column(u"附属個所")->size, 3);
    // 40 bytes hold 20 full-width characters. The export test stores 30 of them in the current
    // column and reads 20 back.
    EXPECT_EQ(items.column(u"附属材料名称")->size, 40);
    EXPECT_TRUE(columnsOf(olderTable(0, QStringLiteral("O_建具拾１"), 35)).contains(QStringLiteral("LOGIN")));
    const auto b1 = columnsOf(olderTable(5, QStringLiteral("O_仕上ﾘｽﾄB1"), 40));
    EXPECT_EQ(b1.indexOf(QStringLiteral("細目外１")), b1.indexOf(QStringLiteral("細目内１枝番")) + 1);
    EXPECT_FALSE(b1.contains(QStringLiteral("単価")));
    EXPECT_FALSE(columnsOf(olderTable(0, QStringLiteral("O_仕上ﾘｽﾄB1"), 35)).contains(QStringLiteral("細目内１")));
    EXPECT_TRUE(columnsOf(olderTable(0, QStringLiteral("O_仕上ﾘｽﾄB1"), 35)).contains(QStringLiteral("細目内１枝番")));
    EXPECT_FALSE(columnsOf(olderTable(6, QStringLiteral("科目設定"), 35)).contains(QStringLiteral("建具内装")));
    EXPECT_EQ(columnsOf(olderTable(0, QStringLiteral("O_仕上ﾘｽﾄB2"), 30)).size(), 3 + 2 * 49);
    EXPECT_EQ(olderTable(1, QStringLiteral("材料名称"), 35).column(u"分類名称")->size, 40);
    // Comparing everything from index 5 on also fixes the table at seven columns: an extra column
    // at the end would fail as surely as a missing one.
    EXPECT_EQ(columnsOf(olderTable(1, QStringLiteral("科目名称"), 35)).mid(5),
              (QStringList{QStringLiteral("LOGIN材料"), QStringLiteral("LOGIN規格")}));
}

TEST(OlderLayouts, TemplatesAndTheRefusalOfAForeignDataFile)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("TEV8SVQZ/QZ/DB"));
    // The folder does not exist yet; writing the template has to create it along with the data
    // file and its .ldf companion.
    const QString mdf = WriteOlderTemplate(folder, 0, 35);
    EXPECT_EQ(QFileInfo(mdf).fileName(), QStringLiteral("Q35_ＱＺ空ＤＢ.mdf"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Q35_ＱＺ空ＤＢ.ldf")));
    // No value means that this system can read the file. Otherwise the result is the full text for
    // the user, with the file's path on its last line.
    EXPECT_EQ(ForeignDataFileRefusal(mdf), std::nullopt);
    {
        platform::db::ConnectionSettings s;
        s.file = mdf;
        s.database = QStringLiteral("Q35_ＱＺ空ＤＢ");
        // The connection lives in this block so that it is closed before WriteOlderTemplates goes
        // over the same folder.
        auto c = platform::db::Connection::open(s);
        QStringList cols;
        for (const auto& i : c->tableColumns(QStringLiteral("O_仕上拾Ｄ９")))
            cols << i.name;
        // The lists are compared whole, so the columns of the created table must also stand in the
        // order of the definition.
        EXPECT_EQ(cols, columnsOf(olderTable(0, QStringLiteral("O_仕上拾Ｄ９"), 35)));
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１")).toInt(), 0);
    }
    // The 3.5 project template written above carries the same name as the one in this set, so it
    // does not add to the total of 15.
    WriteOlderTemplates(folder);
    // six kinds of 3.2 and 3.5 each; 4.0 its project, name master and finish-list file
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.mdf")}, QDir::Files).size(), 6 + 6 + 3);

    const QString refusal = QStringLiteral("このファイルは旧バージョンのサーバーで作られたデータファイルです。このシステムでは読めません。\r\n");
    // a SQL Server data file begins with its file header page (type 15)
    QByteArray page(8192, '\0');
    page[0] = 0x01;
    page[1] = 0x0F;
    // Each of these must be refused for its content, as the .MDF ending is common to them all. The
    // last is the near miss: SQLite's header string is 16 bytes with its closing zero byte, and
    // this file holds the 15 before it.
    const std::pair<const char*, QByteArray> foreign[] = {
        {"server.MDF", page}, {"zeros.MDF", QByteArray(4096, '\0')}, {"empty.MDF", QByteArray()},
        {"short.MDF", QByteArray("SQLite format 3")}};
    for (const auto& [name, bytes] : foreign) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing flushes the buffered bytes to disk; without it the check below could read a file
        // still empty.
        f.close();
        EXPECT_EQ(ForeignDataFileRefusal(path), refusal + path) << name;
    }
    // A file that does not exist gets the same text as a foreign one, not an exception.
    EXPECT_EQ(ForeignDataFileRefusal(dir.filePath(QStringLiteral("none.MDF"))), refusal + dir.filePath(QStringLiteral("none.MDF")));
}

TEST(OlderSurroundings, WidthSignAndCountOfTheOlderForm)
{
    // One row holds the current form of a surrounding (formula, unit link, factors, body sizes in
    // millimetres, material class), then the older form expected from it. The expected texts
    // include their padding: six characters for a width, three for a blank count.
    struct Case {
        const char* formula;
        const char* link;
        const char* multiplier;
        const char* count;
        const char* bodyCount;
        int width, height;
        const char* kind;
        const char* sign;
        const char* widthText;
        const char* countText;
        const char* kindText;
    };
    // With unit link 1 the formula is a length in metres, stored in millimetres: W+0.1 at 1800 is
    // 1.8 + 0.1 = 1.9, so "  1900", and (W+H)*2 at 900 by 2000 is 2.9 * 2 = 5.8, so "  5800".
    // W*1000 at 1200 would be 1200000, more than six digits, and stops at 999999. A lower-case w
    // is not taken as the width: "w+1" gives 0, as an empty formula does.
    const Case cases[] = {
        {"W+0.1", "1", "", "", "", 1800, 0, "1", " ", "  1900", "   ", "1"},
        {"(W+H)*2", "1", "", "", "  2", 900, 2000, "2", " ", "  5800", "   ", "2"},
        {"W-0.95", "1", "", "", "", 900, 0, "3", "-", "    50", "   ", "3"},
        {"W*1000", "1", "", "", "", 1200, 0, "7", " ", "999999", "   ", "6"},
        {"2", "0", "", "1", "3", 1800, 0, "1", " ", "      ", "6", "1"},
        {"2.5", "0", "1", "", "", 0, 0, "1", " ", "      ", "3", "1"},
        {"w+1", "1", "", "", "", 1800, 0, "1", " ", "     0", "   ", "1"},
        {"", "1", "2", "2", "", 1800, 0, "1", " ", "     0", "4", "1"},
    };
    for (const Case& c : cases) {
        OutSurroundings r;
        r.formula = QString::fromLatin1(c.formula);
        r.unitLink = QString::fromLatin1(c.link);
        r.multiplier = QString::fromLatin1(c.multiplier);
        r.count = QString::fromLatin1(c.count);
        r.bodyCount = QString::fromLatin1(c.bodyCount);
        // The width is padded as the fitting table stores it and the height is not, so both forms
        // of the text have to be understood.
        r.bodyWidth = Value(QString::number(c.width).rightJustified(6));
        r.bodyHeight = Value(QString::number(c.height));
        r.materialClass = QString::fromLatin1(c.kind);
        const OlderSurroundings o = Tategu2_OutValues(r);
        // The sign is kept apart from the size: W-0.95 at 900 is 0.9 - 0.95 = -0.05, which becomes
        // "-" with the width "    50".
        EXPECT_EQ(o.sign, QString::fromLatin1(c.sign)) << c.formula;
        EXPECT_EQ(o.width, QString::fromLatin1(c.widthText)) << c.formula;
        // The older height stays blank even where the formula uses H, because the whole result
        // goes into the width.
        EXPECT_EQ(o.height, QString(6, u' ')) << c.formula;
        // With unit link 0 the formula itself is a factor of the count and the width stays blank:
        // 2 * 1 * 3 (body count) = 6, and 2.5 * 1 rounds up to 3. With link 1 the count comes from
        // the multiplier and count, 2 * 2 = 4, and is blank when both are blank, even if the body
        // count is 2. A blank factor among filled ones does not make the product zero.
        EXPECT_EQ(o.count, QString::fromLatin1(c.countText)) << c.formula;
        // Material class 7 becomes 6 in the older form; 1, 2 and 3 pass unchanged.
        EXPECT_EQ(o.materialClass, QString::fromLatin1(c.kindText)) << c.formula;
    }
    // the "-0.05" case: a body without sizes
    OutSurroundings neg;
    neg.formula = QStringLiteral("0-0.05");
    neg.unitLink = QStringLiteral("1");
    EXPECT_EQ(Tategu2_OutValues(neg).sign, QStringLiteral("-"));
    EXPECT_EQ(Tategu2_OutValues(neg).width, QStringLiteral("    50"));
}

class OlderExportTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project and the unit master every test begins with, their
        // tables made one by one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("older-export"), [this] {
                auto project = newDatabase(QStringLiteral("Q80_ABC"));
                const auto& def = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def;
                testsupport::createTables(*project, def.tables,
                                          {u"O_建具拾１", u"O_建具拾２", u"O_仕上拾Ｄ１", u"オプション", u"部位名称"});
                auto units = newDatabase(QStringLiteral("units"));
                for (const auto& t : schema::unitMasterTables())
                    units->createTable(t);
                // The last column is the unit link: for 'ｍ' the formula gives a length, for 'ヶ所' a
                // count. The two surroundings inserted below use one unit each, so an export goes
                // through both branches.
                units->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('1', 'ｍ', '1'), ('2', 'ヶ所', '0')"));
                project->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, 建具記号, 本体巾, 本体高さ, 本体個所) VALUES (1, 'AW1', '  1800', '  2000', '  3')"));
                // Key 1 starts with the width '   900', which its formula does not give for a body
                // of 1800. An exported '  1900' therefore proves that the value was worked out
                // anew and not copied.
                project->execute(QStringLiteral("INSERT INTO O_建具拾２ (キー１, キー２, 単位, 附属計算式, 附属倍数, 附属個所, 材料区分, 附属巾, 指示係数) "
                                                "VALUES (1, 1, '1', 'W+0.1', '', '', '7', '   900', '  1.0'), (1, 2, '2', '2', '', '1', '1', '', '')"));
                project->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, 連番, 枝番, 部屋ＮＯ, 部屋名称, 場所名称, キー１) VALUES ('D1', 1, 0, '101', '事務室', 'x', 1)"));
                project->execute(QStringLiteral("UPDATE O_建具拾２ SET 附属材料名称 = ? WHERE キー２ = 1"), {QString(30, u'名')});
                // Both names carry the current prefix Q80_, so that the export's exchange of the
                // prefix can be seen in the file read back.
                project->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ) VALUES ('Q80_名称ﾏｽﾀｰ', 'Q80_単位ﾏｽﾀｰ')"));
            }))
            return;
        root_ = tempPath() + QStringLiteral("/share");
        folders_ = {root_, tempPath() + QStringLiteral("/local/TEV8/QZ/TEMP"), tempPath() + QStringLiteral("/drive")};
        // Of the three folders just the target is made here; the export has to create those it
        // works in.
        QDir().mkpath(folders_.target);
        project_ = connect(QStringLiteral("Q80_ABC"));
        units_ = connect(QStringLiteral("units"));
    }

    // The volumes joined and unpacked into a folder of their own; the data
    // file opened.
    std::unique_ptr<platform::db::Connection> readBack(const QString& firstVolume, const QString& member, const QString& code)
    {
        const QString joined = tempPath() + QStringLiteral("/joined");
        // Several exports of one test are read back through this folder. Files of the previous one
        // would upset the count of one archive below, so the connection to them must be closed
        // before the next call.
        QDir(joined).removeRecursively();
        QDir().mkpath(joined);
        // The code goes with the numbering of the volumes: "000" for a project's .001, "100" for a
        // unit master's .101. A result of 0 means that the joining succeeded.
        EXPECT_EQ(lzhpieces::File_Joint(firstVolume, joined, code), 0);
        const QStringList lzh = QDir(joined).entryList({QStringLiteral("*.lzh")}, QDir::Files);
        EXPECT_EQ(lzh.size(), 1);
        // The method returns a value, so the fatal assertions of the test framework cannot be used
        // in it. A null result tells the caller to stop, which is why callers assert on it.
        if (lzh.isEmpty())
            return nullptr;
        EXPECT_FALSE(Module1::LzhExtract(nullptr, QStringLiteral("e"), joined + u'/' + lzh.first(), joined));
        EXPECT_TRUE(QFileInfo::exists(joined + u'/' + member + QStringLiteral(".LDF")));
        const QString mdf = joined + u'/' + member + QStringLiteral(".MDF");
        EXPECT_EQ(ForeignDataFileRefusal(mdf), std::nullopt);
        platform::db::ConnectionSettings s;
        s.file = mdf;
        s.database = member;
        return platform::db::Connection::open(s);
    }

    void expectNothingLeft()
    {
        // Looks at the files lying directly in the work folder of the share and in the local one.
        // A folder that was never created lists as empty and passes as well.
        EXPECT_TRUE(QDir(root_ + QStringLiteral("/TEV8SVQZ/QZ/TEMP")).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(QDir(folders_.localTemp).entryList(QDir::Files).isEmpty());
    }

    testsupport::ScriptedMessagesScope messages_;
    QString root_;
    OutFolders folders_;
    std::unique_ptr<platform::db::Connection> project_, units_;
};

TEST_P(OlderExportTest, AProjectOfEachVersionGivesItsVolumesInTheOlderLayout)
{
    // a second volume left by an earlier, larger output of the name
    QFile stale(folders_.target + QStringLiteral("/ABC.002"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    // 3.2 has to come first: the count of outputs below filters by substring, and "ABC." would
    // also match Q35_ABC.001 and Q40_ABC.001 if they were already there.
    for (int version : {30, 35, 40, 40}) {
        ASSERT_EQ(Ver3Conv_Out(*project_, units_.get(), {0, version, QStringLiteral("ABC")}, folders_),
                  OutOutcome::Written)
            << version;
        const QString name = namePrefix(version) + QStringLiteral("ABC");
        const QString first = folders_.target + u'/' + name + QStringLiteral(".001");
        ASSERT_TRUE(QFileInfo::exists(first)) << version;
        // For 3.2, whose name has no prefix, this is the stale ABC.002 made above: an output of
        // one volume must clear it, or a later joining could take it for a continuation.
        EXPECT_FALSE(QFileInfo::exists(folders_.target + u'/' + name + QStringLiteral(".002")));
        EXPECT_EQ(QDir(folders_.target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).filter(name + u'.').size(), 1);
        expectNothingLeft();
        auto older = readBack(first, name, QStringLiteral("000"));
        ASSERT_TRUE(older);
        auto rs = older->query(QStringLiteral("SELECT 材料区分, 符号, 附属巾, 附属高さ, 附属個所 FROM O_建具拾２ ORDER BY キー２"));
        ASSERT_FALSE(rs->eof());
        // Key 1 traced: class 7 becomes 6, the result is not negative so the sign is blank, 1.8 +
        // 0.1 m gives 1900, and height and count stay blank.
        EXPECT_EQ(rs->value(0).toDisplayText() + u'|' + rs->value(1).toDisplayText() + u'|' + rs->value(2).toDisplayText() +
                      u'|' + rs->value(3).toDisplayText() + u'|' + rs->value(4).toDisplayText(),
                  QStringLiteral("6| |  1900|      |   "));
        rs->moveNext();
        // Key 2 has the unit without a length, so its width is blank and its count is 2 * 1 * 3 =
        // 6, the 3 coming from the fitting's 本体個所.
        EXPECT_EQ(rs->value(2).toDisplayText() + u'|' + rs->value(4).toDisplayText(), QStringLiteral("      |6"));
        rs.reset();
        EXPECT_EQ(older->scalar(QStringLiteral("SELECT 部屋名称 FROM O_仕上拾Ｄ１")).toDisplayText(), QStringLiteral("事務室"));
        // names of 64 bytes cut to the older 40
        EXPECT_EQ(older->scalar(QStringLiteral("SELECT 附属材料名称 FROM O_建具拾２ WHERE キー２ = 1")).toDisplayText(),
                  QString(20, u'名'));
        EXPECT_EQ(older->scalar(QStringLiteral("SELECT 作成メジャー * 10 + 作成マイナ FROM バージョン")).toInt(),
                  version == 30 ? 32 : version);
        EXPECT_EQ(older->scalar(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")).toDisplayText(),
                  namePrefix(version) + QStringLiteral("名称ﾏｽﾀｰ"));
        QStringList roomCols;
        for (const auto& i : older->tableColumns(QStringLiteral("O_仕上拾Ｄ１")))
            roomCols << i.name;
        // Comparing two truth values checks both directions: the column must be there in 4.0 and
        // must be absent in 3.2 and 3.5.
        EXPECT_EQ(roomCols.contains(QStringLiteral("場所名称")), version == 40);
    }
    // the second 4.0 output replaced the first without a question (the
    // caller asks); the project's surroundings keep the width, sign and
    // 指示係数 they had (the older values went into the output only)
    EXPECT_EQ(project_->scalar(QStringLiteral("SELECT 附属巾 || '|' || COALESCE(符号, '<null>') || '|' || 指示係数 "
                                              "FROM O_建具拾２ WHERE キー２ = 1"))
                  .toDisplayText(),
              QStringLiteral("   900|<null>|  1.0"));
    // The export must not show a single message on its way, not even when it replaces an output.
    EXPECT_TRUE(messages_->calls().empty());
}

// The data file of the export is the same whether the rows go across in one
// statement over the project's file or row by row (a project connection with
// a transaction open takes the row copy): texts too long for the older
// column cut alike, a fitting text with a character typed in another form
// kept as it is, one that fits only in the stored count cut by the typed one.
TEST_P(OlderExportTest, TheDataFileIsTheSameByEitherCopy)
{
    // 21 full-width characters are 42 bytes, two over the older column. The cut leaves 20, and the
    // last one comes back as ～ because the cut works on the typed form; 事務室〜 in the next statement
    // needs no cut and keeps its 〜.
    project_->execute(QStringLiteral("UPDATE O_建具拾２ SET 附属材料名称 = ? WHERE キー２ = 2"),
                      {QString(19, u'名') + QStringLiteral("〜〜")});
    project_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 部屋名称 = ?"), {QStringLiteral("事務室〜")});
    const auto written = [&] {
        EXPECT_EQ(Ver3Conv_Out(*project_, units_.get(), {0, 40, QStringLiteral("ABC")}, folders_), OutOutcome::Written);
        auto older = readBack(folders_.target + QStringLiteral("/Q40_ABC.001"), QStringLiteral("Q40_ABC"), QStringLiteral("000"));
        EXPECT_TRUE(older);
        if (!older)
            return QByteArray();
        const QStringList names = {
            older->scalar(QStringLiteral("SELECT 附属材料名称 FROM O_建具拾２ WHERE キー２ = 1")).toDisplayText(),
            older->scalar(QStringLiteral("SELECT 附属材料名称 FROM O_建具拾２ WHERE キー２ = 2")).toDisplayText(),
            older->scalar(QStringLiteral("SELECT 部屋名称 FROM O_仕上拾Ｄ１")).toDisplayText()};
        EXPECT_EQ(names, QStringList({QString(20, u'名'), QString(19, u'名') + QStringLiteral("～"), QStringLiteral("事務室〜")}));
        // The path is fetched while the connection still exists. The file is then closed and
        // released before its bytes are read, and before the next export's read-back empties the
        // folder.
        const QString file = older->settings().file;
        older.reset();
        platform::db::releaseSqliteFile(file);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    // the row copy first: its rollback keeps the project's surroundings
    // columns for the second export, which resets them
    project_->beginTrans();
    const QByteArray rowByRow = written();
    project_->rollbackTrans();
    const QByteArray oneStatement = written();
    // A failed export gives an empty array on either path, and two empty arrays would compare
    // equal.
    EXPECT_FALSE(oneStatement.isEmpty());
    // The files must match byte for byte, so nothing that varies from run to run, such as a time
    // of day, may get into the data file. A plain truth check also keeps a mismatch from printing
    // both files.
    EXPECT_TRUE(oneStatement == rowByRow);
}

// A table of several thousand rows reaches the older file whole and in the
// project's order (from the server the rows are read in blocks while the
// rows of the block before are written): no row lost or twice at a block's
// edge, a name of the column's whole width among them.
TEST_P(OlderExportTest, ATableOfManyRowsArrivesWholeInItsOrder)
{
    const int rows = 4321;
    // Rows 999, 1999, 2999 and 3999 get the 20-character name; the others get a short one with
    // their number, so a lost or doubled row shows up by name.
    const auto name = [](int n) { return n % 1000 == 999 ? QString(20, u'名') : QStringLiteral("室%1").arg(n); };
    std::vector<std::vector<Value>> added;
    // The fixture already holds row 1, so the added rows run from 2 to 4322 and the list expected
    // has 4322 entries.
    QStringList expected = {QStringLiteral("1|事務室")};
    for (int n = 2; n <= rows + 1; ++n) {
        added.push_back({Value(QStringLiteral("D1")), Value(n), Value(0), Value(QStringLiteral("101")), Value(name(n)),
                         Value(QStringLiteral("x")), Value(n)});
        expected << QString::number(n) + u'|' + name(n);
    }
    project_->bulkInsert(QStringLiteral("O_仕上拾Ｄ１"),
                         {QStringLiteral("区分"), QStringLiteral("連番"), QStringLiteral("枝番"), QStringLiteral("部屋ＮＯ"),
                          QStringLiteral("部屋名称"), QStringLiteral("場所名称"), QStringLiteral("キー１")},
                         added);
    ASSERT_EQ(Ver3Conv_Out(*project_, units_.get(), {0, 40, QStringLiteral("ABC")}, folders_), OutOutcome::Written);
    auto older = readBack(folders_.target + QStringLiteral("/Q40_ABC.001"), QStringLiteral("Q40_ABC"), QStringLiteral("000"));
    ASSERT_TRUE(older);
    QStringList got;
    // rowid gives the order in which the rows were written to the older file. Sorting by 連番 would
    // hide rows that arrived in the wrong order.
    for (auto rs = older->query(QStringLiteral("SELECT 連番, 部屋名称 FROM O_仕上拾Ｄ１ ORDER BY rowid")); !rs->eof(); rs->moveNext())
        got << rs->value(0).toDisplayText() + u'|' + rs->value(1).toDisplayText();
    EXPECT_EQ(got, expected);
    expectNothingLeft();
}

TEST_P(OlderExportTest, AUnitMasterOf40TakesThe35TemplateAndAStopLeavesNothing)
{
    auto master = newDatabase(QStringLiteral("Q80_単位ﾏｽﾀｰ"));
    for (const auto& t : schema::unitMasterTables())
        master->createTable(t);
    master->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('1', 'ｍ', '1')"));
    // A unit master needs no second connection for its units, hence the null. Its name is given
    // complete with the prefix, whereas a project passes the bare ABC and has the prefix put
    // before it.
    ASSERT_EQ(Ver3Conv_Out(*master, nullptr, {2, 40, QStringLiteral("Q40_単位ﾏｽﾀｰ")}, folders_), OutOutcome::Written);
    EXPECT_TRUE(QFileInfo::exists(root_ + QStringLiteral("/TEV8SVQZ/QZ/DB/Q35_単位ﾏｽﾀｰ.mdf")));
    const QString first = folders_.target + QStringLiteral("/Q40_単位ﾏｽﾀｰ.101");
    ASSERT_TRUE(QFileInfo::exists(first));
    auto older = readBack(first, QStringLiteral("Q40_単位ﾏｽﾀｰ"), QStringLiteral("100"));
    ASSERT_TRUE(older);
    EXPECT_EQ(older->scalar(QStringLiteral("SELECT 単位名称 FROM 単位ﾏｽﾀｰ WHERE 単位ｺｰﾄﾞ = '1'")).toDisplayText(), QStringLiteral("ｍ"));
    expectNothingLeft();

    // The stop is requested only while exactly one table has been reported. An export that missed
    // it there would get "no" from the second table on and run to its end.
    struct Stop : OutProgress {
        int tables = 0;
        void table(const QString&, int, int) override { ++tables; }
        bool stopRequested() override { return tables == 1; }
    } stop;
    QFile::remove(first);
    EXPECT_EQ(Ver3Conv_Out(*project_, nullptr, {1, 35, QStringLiteral("Q35_名称")}, folders_, &stop), OutOutcome::Stopped);
    EXPECT_FALSE(QFileInfo::exists(folders_.target + QStringLiteral("/Q35_名称.201")));
    expectNothingLeft();
}

// A project's cost-item settings after the older rows' copy: 建具内装 (none
// in the older versions) and every blank or Null item of the first row take
// the master's value; later rows keep theirs with 建具内装 blank.
TEST_P(OlderExportTest, AnImportedProjectsCostItemSettingsAreCompletedFromTheMaster)
{
    auto master = newDatabase(QStringLiteral("costitems"));
    auto project = newDatabase(QStringLiteral("imported"));
    for (auto* c : {master.get(), project.get()})
        for (const auto& t : schema::costItemSettingTables())
            if (t.name == u"科目設定")
                c->createTable(t);
    // The inserts and the query share this one list, so the values stay in step by position. The
    // master's value is the position times ten: the ninth column, 建具内装, holds '090'.
    const QString columns = QStringLiteral("建具本体, 集計先科目１, 集計先科目２, 建具塗装, 建具ガラス, 建具モルタル, 建具コーキング, "
                                           "建具金物, 建具内装, 建具その他, 仕上拾い, 木材本体, 木材塗装");
    master->execute(QStringLiteral("INSERT INTO 科目設定 (") + columns +
                    QStringLiteral(") VALUES ('010', '020', '030', '040', '050', '060', '070', '080', '090', '100', '110', '120', '130')"));
    // The third, fourth and sixth items are spaces, Null and an empty text, the three forms of
    // "not filled in"; they become 030, 040 and 060. 建具内装 becomes 090 although it holds '230',
    // since its imported value does not count.
    project->execute(QStringLiteral("INSERT INTO 科目設定 (") + columns +
                     QStringLiteral(") VALUES ('011', '021', '   ', NULL, '051', '', '071', '081', '230', '101', '111', '121', '131')"));
    // This second row shows the other rule: its empty 建具塗装 and its Null items stay as they are,
    // and 建具内装 turns into three spaces.
    project->execute(QStringLiteral("INSERT INTO 科目設定 (建具本体, 建具塗装, 建具内装) VALUES ('012', '', '230')"));
    KamokuSet_Fill(*project, *master);
    QStringList rows;
    for (auto rs = project->query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM 科目設定 ORDER BY 建具本体")); !rs->eof();
         rs->moveNext()) {
        QStringList row;
        // Null is printed as "-" to tell it from an empty text, which the second row expected has
        // between two bars.
        for (int i = 0; i < rs->fieldCount(); ++i)
            row << (rs->value(i).isNull() ? QStringLiteral("-") : rs->value(i).toDisplayText());
        rows << row.join(u'|');
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("011|021|030|040|051|060|071|081|090|101|111|121|131"),
                                 QStringLiteral("012|-|-||-|-|-|-|   |-|-|-|-")}));
}

TEV_DB_TEST_SUITE(OlderExportTest);

} // namespace vxm_test

namespace vxm_test {

// The seeds of fuzz/vxm_fuzz (volumes of a round-trip export, cut and
// spoilt) through the same checks.
TEST(OlderFddChoiceFuzzSeeds, EndWithEveryCheckHeld)
{
    QTemporaryDir root;
    const QDir dir(QStringLiteral(TEV_FUZZ_DIR "/vxm_seeds"));
    const QStringList seeds = dir.entryList(QDir::Files);
    // A wrong or empty seed folder would otherwise let the test pass without running one input.
    EXPECT_FALSE(seeds.isEmpty());
    for (const QString& seed : seeds) {
        QFile f(dir.filePath(seed));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray in = f.readAll();
        // runInput deletes the folder it is given before each input, so it gets a subfolder and
        // not the temporary folder itself. The first byte of a seed sets the cut: 51 followed by
        // 510 bytes puts 510 * 51 / 255 = 102 of them into the first volume and 408 into the
        // second.
        const char* failed = vxm_fuzz::runInput(root.path() + QStringLiteral("/run"),
                                                reinterpret_cast<const std::uint8_t*>(in.constData()), std::size_t(in.size()));
        // Not fatal, so that one failing seed is named and the remaining ones still run.
        EXPECT_EQ(failed, nullptr) << seed.toStdString() << ": " << (failed ? failed : "");
    }
}

} // namespace vxm_test
