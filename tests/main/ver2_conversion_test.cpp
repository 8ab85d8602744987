// The Ver.2 project conversion on both backends: the calculation project
// with its fittings and timber written as a version-2 file (as this system
// writes it, and the same as a Jet 3 database) and converted back gives a
// project whose 計算 gives the source's quantities, fittings and their
// surroundings included; a failure in the table copies, the finish list, the
// rooms and lines or the timber step leaves no project file and the message
// names the table; a project of the same name anywhere refuses at once.
#include "support/fittings_project.h"

#include "app/schema/builder.h"
#include "app/schema/databases.h"
#include "exchange/legacy/ver2_conversion.h"
#include "support/jet3_writer.h"
#include "worktransfer/v2_import.h"
#include "worktransfer/v2_output.h"

#include <QDir>
#include <QDirIterator>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace ver2_conversion_test {

namespace {

class Ver2ConversionTest : public testsupport::FittingsProject {
protected:
    // Most tests make a further project: copied from the state's spare one.
    bool makesFurtherProjects() const override { return true; }
    // What 計算 gives here: the options, take-off lines, fittings and their
    // calculated rows beside the quantities and cost-item summary.
    QStringList quantitiesOf(const QString& database)
    {
        return FittingsProject::quantitiesOf(
            database,
            {QStringLiteral("SELECT 建具寸法小数区分, 建具開口指示, 建具計算式設定, 建具部位壁１Ｓ, 建具部位壁１Ｅ, 建具部位巾木１Ｓ FROM オプションＶ２"),
             QStringLiteral("SELECT 仕上ﾘｽﾄｺｰﾄﾞ部位, 増減式 FROM O_仕上拾Ｄ９ ORDER BY 仕上ﾘｽﾄｺｰﾄﾞ部位, 増減式"),
             QStringLiteral("SELECT 建具記号, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 内外, 巾木指示, 建具形状, 本体巾, 本体高さ, 本体増減巾, "
                            "本体増減高さ, 本体個所, 表示計算式, 計算式 FROM O_建具拾１ ORDER BY 建具記号"),
             QStringLiteral("SELECT 建具記号, 内外指示, 建具巾, 建具高, 建具個所, 建具面積 FROM C_建具拾 ORDER BY 建具記号"),
             QStringLiteral("SELECT 建具記号, 材料区分, 附属材料名称, 数量 FROM C_建具廻 ORDER BY 建具記号, キー２")});
    }

    // The project's options as the new-project command leaves them: one row.
    void ensureOptionRow()
    {
        releaseReader();
        auto c = db();
        if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt() == 0)
            c->execute(QStringLiteral("INSERT INTO オプションＶ２ (行計指示) VALUES (0)"));
    }

    QString v2File()
    {
        ensureOptionRow();
        const QString folder = tempPath() + QStringLiteral("/v2");
        auto c = db();
        const QString file = mdlConvert::Job_V2DataOut(*c, kDatabase, folder);
        EXPECT_FALSE(file.isEmpty()) << boxes().toStdString();
        messages_->clear();
        return file;
    }
};

void runSql(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // the database layer's collation and width check, as the file's tables name them
    sqlite3_create_collation(db, "tev_ci", SQLITE_UTF8, nullptr, [](void*, int a, const void* x, int b, const void* y) {
        const int c = std::memcmp(x, y, size_t(std::min(a, b)));
        return c != 0 ? c : a - b;
    });
    sqlite3_create_function(db, "tev_sjislen", 1, SQLITE_UTF8, nullptr,
                            [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 0); }, nullptr, nullptr);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A file of the old layout made of the statements given, with only the
// tables and columns they name.
void makeOldFile(const QString& file, const QString& sql)
{
    QFile::remove(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

} // namespace

// The steps of the import one by one on an old file of the version-2 layout:
// the finish list keyed in the old order with the one detail code in all 36
// columns and branches per cost item, summary code and detail code (trimmed
// on both sides); rooms and timber rooms keyed by floor ranges, lines by
// item and line; the extra-length mark as places; the options, the
// timber-standard warning, the cost-item structure and the master names.
TEST_P(Ver2ConversionTest, TheImportStepsKeyAndConvertEveryRow)
{
    const QString file = tempPath() + QStringLiteral("/old.QD2");
    makeOldFile(file, QStringLiteral(
        "CREATE TABLE O_仕上ﾘｽﾄB1 (連番 INTEGER, 枝番 INTEGER, 振替科目 TEXT, 集計ｺｰﾄﾞ TEXT, 細目 TEXT, 変換係数 TEXT);"
        "INSERT INTO O_仕上ﾘｽﾄB1 VALUES (2, 1, '010', '01', 'A1  ', ' 1 5'), (1, 1, '010', '01', 'A1', '0.5'),"
        " (1, 2, '010', '01', 'A1 ', NULL), (3, 1, '010', '01', 'B2', '  '), (3, 2, '010', '01', ' A1', '000001');"
        "CREATE TABLE O_仕上拾Ｄ１ (連番 INTEGER, 枝番 INTEGER, 階ｺｰﾄﾞ1 TEXT);"
        "INSERT INTO O_仕上拾Ｄ１ VALUES (1, 0, '1'), (2, 0, 'GG'), (3, 0, '2'), (4, 0, 'ZZ'), (5, 0, 'GG');"
        "CREATE TABLE O_仕上拾Ｄ９ (連番Ｄ１ INTEGER, 連番Ｄ９ INTEGER, 枝番 INTEGER);"
        "INSERT INTO O_仕上拾Ｄ９ VALUES (1, 8, 6), (1, 3, 1), (1, 3, 2), (1, 5, 3), (1, 8, 4), (1, 8, 5), (9, 1, 1);"
        "CREATE TABLE O_木材拾E1 (連番 INTEGER, 階ｺｰﾄﾞ1 TEXT);"
        "INSERT INTO O_木材拾E1 VALUES (1, 'GG'), (2, '1'), (3, 'ZZ'), (4, '1'), (5, NULL);"
        "CREATE TABLE O_木材拾E9 (連番E1 INTEGER, 枝番 INTEGER, 割増 TEXT);"
        "INSERT INTO O_木材拾E9 VALUES (2, 4, '1'), (2, 3, NULL), (2, 2, ' '), (2, 1, ' 1'), (7, 1, '1');"
        "CREATE TABLE オプションＶ２ (乗算記号指示 INTEGER, 行計指示 INTEGER, 建具開口指示 INTEGER, 資料有無指示 INTEGER,"
        " Opt_1 INTEGER, Opt_2 TEXT);"
        "INSERT INTO オプションＶ２ VALUES (1, 1, 1, 1, 2, ' 1');"));
    const QString name = QStringLiteral("Q80_旧行");
    auto target = newDatabase(name);
    schema::createDatabase(*target, schema::databaseLike(schema::kProjectTemplate, name));
    target->execute(QStringLiteral("INSERT INTO オプションＶ２ (部位名称指示, 工事科目コード, 増減式小数設定) VALUES (0, '500', '2')"));
    target->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー) VALUES (1)"));
    target->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ) "
                                   "VALUES ('abc.qd2', 'Q80_単位', 'QD2', 'LIST.QD2')"));
    target->execute(QStringLiteral(
        "INSERT INTO O_建物科目A2 (区分, 連番, 枝番, 階別指示, 種目ｺｰﾄﾞ, 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, "
        "集計ｺｰﾄﾞ5) VALUES ('A2', 1, 0, '1', '1', '120', '05', '06', '07', '  ', '09'), ('A2', 2, 0, '1', '2', '510', NULL, NULL, "
        "NULL, NULL, NULL), ('A2', 3, 0, '1', '3', '99', '01', NULL, NULL, NULL, NULL), ('A2', 4, 0, '1', '4', '500', '02', "
        "NULL, NULL, NULL, NULL)"));
    auto source = mdlConvert::OpenV2WorkCopy(file, tempPath() + QStringLiteral("/WK旧行.QD2"));
    messages_->clear();
    Frm_Ver2_T::V2Trans_KeySet_B1(*source, *target);
    Frm_Ver2_T::V2Trans_KeySet_D1D9(*source, *target);
    Frm_Ver2_T::V2Trans_KeySet_E1E9(*source, *target);
    Frm_Ver2_T::V2Trans_OptionV2(*source, *target, *messages_);
    Frm_Ver2_T::V2Trans_A3Set(*target);
    Frm_Ver2_T::V2Trans_MstName(*target);
    source->close();

    auto rowsOf = [&](const QString& sql) {
        QStringList out;
        for (auto rs = target->query(sql); !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << (rs->value(i).isNull() ? QStringLiteral("-") : rs->value(i).toDisplayText());
            out << cells.join(u'|');
        }
        return out;
    };
    const QString places = QStringLiteral("|   |") + QString(24, u' ');
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT キー１, 連番, 枝番, 細目内１, 細目無９, 細目内１枝番, 細目無９枝番, 変換係数, SEQNO, "
                                    "場所名称ｺｰﾄﾞ, 場所名称 FROM O_仕上ﾘｽﾄB1 ORDER BY キー１")),
              (QStringList{QStringLiteral("1|1|1|A1|A1|1|1| .5|-") + places, QStringLiteral("2|1|2|A1 |A1 |2|2|-|-") + places,
                           QStringLiteral("3|2|1|A1  |A1  |3|3| 105|-") + places,
                           QStringLiteral("4|3|1|B2|B2|0|0|  |-") + places,
                           QStringLiteral("5|3|2| A1| A1|0|0|     1|-") + places}));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT キー１, キー２, SEQNO, 仕上区分ｺｰﾄﾞ FROM O_仕上拾Ｄ１ ORDER BY キー１")),
              (QStringList{QStringLiteral("1|1|-|0"), QStringLiteral("2|10001|-|0"), QStringLiteral("3|2|-|0"),
                           QStringLiteral("4|20001|-|0"), QStringLiteral("5|10002|-|0")}));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT キー１, キー２, キー３, 連番Ｄ９ FROM O_仕上拾Ｄ９ ORDER BY キー１, キー２, キー３")),
              (QStringList{QStringLiteral("1|1|1|3"), QStringLiteral("1|1|2|3"), QStringLiteral("1|2|1|5"),
                           QStringLiteral("1|3|1|8"), QStringLiteral("1|3|2|8"), QStringLiteral("1|3|3|8")}));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT キー１, キー２, 階ｺｰﾄﾞ1, 部屋名称 FROM O_木材拾E1 ORDER BY キー１")),
              (QStringList{QStringLiteral("1|10001|GG|") + QString(24, u' '), QStringLiteral("2|1|1|") + QString(24, u' '),
                           QStringLiteral("3|20001|ZZ|") + QString(24, u' '), QStringLiteral("4|2|1|") + QString(24, u' '),
                           QStringLiteral("5|3|  |") + QString(24, u' ')}));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT キー１, キー２, 枝番, 余長個所 FROM O_木材拾E9 ORDER BY キー１, キー２")),
              (QStringList{QStringLiteral("2|1|1| 1"), QStringLiteral("2|2|2|  "), QStringLiteral("2|3|3|  "),
                           QStringLiteral("2|4|4| 1")}));
    // the options: the timber warning, the four marks, the room sizes and
    // no formula decimals
    EXPECT_TRUE(boxes().contains(Frm_Ver2_T::OldTimberStandardText())) << boxes().toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT 乗算記号指示, 行計指示, 建具開口指示, 資料有無指示, 部屋寸法出力設定, 増減式小数設定 "
                                    "FROM オプションＶ２")),
              QStringList{QStringLiteral("1|1|1|1|2|0")});
    // the structure: a row per summary code up to the first blank one,
    // cost items compared with 500 as texts
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT 区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 内外集計, 仕上区分集計 "
                                    "FROM O_概要３ ORDER BY 連番")),
              (QStringList{QStringLiteral("A2|1|  1|120| 05|   |0|0"), QStringLiteral("A2|2|   |   | 06|   |0|0"),
                           QStringLiteral("A2|3|   |   | 07|   |0|0"), QStringLiteral("A2|4|  2|510|   |   |1|1"),
                           QStringLiteral("A2|5|  3| 99| 01|   |1|1"), QStringLiteral("A2|6|  4|500| 02|   |0|0")}));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT V4_Opt_階別指示, V4_Opt_科目別集計ﾀｲﾌﾟ, V4_Opt_科目別集計要素1, V4_Opt_科目別集計要素3, "
                                    "V4_Opt_科目別集計要素4, V4_Opt_階別科目別集計選択, V4_Opt_資料数量出力設定 FROM オプションＶ４")),
              QStringList{QStringLiteral("1|1|1|5| |0|2")});
    // master file names as database names; a name without the extension,
    // a short one and an empty one as they were
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT 名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ FROM オプション")),
              QStringList{QStringLiteral("Q80_abc|Q80_単位|QD2|-|Q80_LIST")});
}

TEST_P(Ver2ConversionTest, TheVer2FileOfAProjectInBothFormsCalculatesToTheSameQuantities)
{
    ensureOptionRow();
    ASSERT_EQ(calculateProject(kName), QStringList{QStringLiteral("計算が終了しました。 印刷処理を開始しますか")})
        << findings().join(u'\n').toStdString();
    const QStringList source = quantitiesOf(kDatabase);
    ASSERT_GT(source.size(), 3);
    ASSERT_TRUE(source.join(u'\n').contains(QStringLiteral("AW1|2|透明ガラス|8.64"))) << source.join(u'\n').toStdString();

    const QString file = v2File();
    const QString jet = tempPath() + QStringLiteral("/v2/jet.QD2");
    // The parts whose lines deduct fittings are no part of a Ver.2 file: the
    // new project takes the installation's, here the source's.
    s_.cnSystem->execute(QStringLiteral("DELETE FROM オプションＶ２"));
    s_.cnSystem->execute(QStringLiteral("INSERT INTO オプションＶ２ (建具寸法小数区分, 建具開口指示, 建具計算式設定, 建具部位床１Ｓ, "
                                        "建具部位床１Ｅ, 建具部位巾木１Ｓ, 建具部位巾木１Ｅ, 建具部位壁１Ｓ, 建具部位壁１Ｅ, 建具部位廻縁１Ｓ, "
                                        "建具部位廻縁１Ｅ, 建具部位天井１Ｓ, 建具部位天井１Ｅ) "
                                        "VALUES (0, 0, '0', '1', '10', '11', '20', '21', '30', '31', '40', '41', '50')"));
    testsupport::jet3::WriteFile(jet, testsupport::jet3::TablesOfSqlite(file));

    for (const auto& [form, name] : {std::pair{file, QStringLiteral("計算S")}, std::pair{jet, QStringLiteral("計算J")}}) {
        messages_->clear();
        ASSERT_EQ(Frm_Ver2_T::Main2(s_, form, QStringLiteral("Q80_") + name, 1), 0) << boxes().toStdString();
        EXPECT_EQ(boxes(), QString()) << name.toStdString();
        {
            auto c = s_.openDatabase(QStringLiteral("Q80_") + name);
            EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM バージョン")).toInt(), 1);
            EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１ WHERE SEQNO IS NOT NULL")).toInt(), 0);
            EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建物科目A2 WHERE SEQNO IS NOT NULL")).toInt(), 0);
            EXPECT_GT(c->scalar(QStringLiteral("SELECT COUNT(*) FROM O_概要３")).toInt(), 0);
        }
        EXPECT_EQ(calculateProject(name), QStringList{QStringLiteral("計算が終了しました。 印刷処理を開始しますか")})
            << name.toStdString() << boxes().toStdString();
        const QStringList converted = quantitiesOf(QStringLiteral("Q80_") + name);
        EXPECT_EQ(converted, source) << name.toStdString() << "\n"
                                     << converted.join(u'\n').toStdString() << "\nagainst\n"
                                     << source.join(u'\n').toStdString();
    }

    // a project of the name anywhere in the tree: refused before anything is made
    messages_->clear();
    EXPECT_EQ(Frm_Ver2_T::Main2(s_, file, QStringLiteral("Q80_計算S"), 1), 1);
    EXPECT_TRUE(boxes().contains(QStringLiteral("は既に下記フォルダに存在します。物件変換では上書き変換できません。"))) << boxes().toStdString();
}

TEST_P(Ver2ConversionTest, AFailureInAnyStepLeavesNoProject)
{
    const QString file = v2File();
    const struct {
        const char* step;
        QString spoil;   // on the Ver.2 file
        QString named;   // in the message
    } cases[] = {
        {"table copies",
         QStringLiteral("CREATE TABLE t AS SELECT * FROM 種目名称; DROP TABLE 種目名称; ALTER TABLE t RENAME TO 種目名称; "
                        "INSERT INTO 種目名称 SELECT * FROM 種目名称; INSERT INTO 種目名称 SELECT * FROM 種目名称"),
         QStringLiteral("種目名称")},
        {"finish list", QStringLiteral("DROP TABLE O_仕上ﾘｽﾄB1"), QStringLiteral("O_仕上ﾘｽﾄB1")},
        {"rooms and lines", QStringLiteral("DROP TABLE O_仕上拾Ｄ９"), QStringLiteral("O_仕上拾Ｄ９")},
        {"timber", QStringLiteral("DROP TABLE O_木材拾E9"), QStringLiteral("O_木材拾E9")},
    };
    for (const auto& c : cases) {
        const QString spoilt = tempPath() + QStringLiteral("/spoilt.QD2");
        QFile::remove(spoilt);
        ASSERT_TRUE(QFile::copy(file, spoilt));
        runSql(spoilt, c.spoil);
        messages_->clear();
        EXPECT_EQ(Frm_Ver2_T::Main2(s_, spoilt, QStringLiteral("Q80_失敗"), 1), 1) << c.step;
        EXPECT_TRUE(boxes().contains(c.named)) << c.step << ": " << boxes().toStdString();
        EXPECT_EQ(filesOf(QStringLiteral("Q80_失敗")), QStringList{}) << c.step;
    }
    // The project cannot be entered in the register: told, nothing left.
    {
        auto sys = s_.openDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
        const auto* folder = schema::systemDatabase(schema::kBasicInfoDatabase)->def.table(u"DATATBL")->column(u"物件フォルダ");
        ASSERT_NE(folder, nullptr);
        sys->dropColumn(QStringLiteral("DATATBL"), folder->name);
        messages_->clear();
        EXPECT_EQ(Frm_Ver2_T::Main2(s_, file, QStringLiteral("Q80_失敗"), 1), 1);
        sys->addColumn(QStringLiteral("DATATBL"), *folder);
        EXPECT_TRUE(boxes().contains(QStringLiteral("データベース情報の登録に失敗しました."))) << boxes().toStdString();
        EXPECT_EQ(filesOf(QStringLiteral("Q80_失敗")), QStringList{});
    }
    // then the same name converts
    messages_->clear();
    EXPECT_EQ(Frm_Ver2_T::Main2(s_, file, QStringLiteral("Q80_失敗"), 1), 0) << boxes().toStdString();
}

// The optical-reader form of the import stage: the Ver.2 work copy's finish
// list, rooms, lines and timber keyed into the target with the work tables
// made and dropped; a text that cannot be copied and a failing key step tell
// their number and leave the target as it was.
TEST_P(Ver2ConversionTest, TheOpticalReaderImportStageKeysTheRowsOrLeavesTheTargetAlone)
{
    const QString file = v2File();
    const QString text = tempPath() + QStringLiteral("/OCRDATA.TXT");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("A1\r\n");
    }
    const QString spoilt = tempPath() + QStringLiteral("/spoilt.QD2");
    ASSERT_TRUE(QFile::copy(file, spoilt));
    runSql(spoilt, QStringLiteral("DROP TABLE O_仕上拾Ｄ９"));
    const QString name = QStringLiteral("Q80_OCR段階");
    auto target = newDatabase(name);
    schema::createDatabase(*target, schema::databaseLike(schema::kProjectTemplate, name));
    auto count = [&](const char16_t* table) { return target->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf16(table)).toInt(); };

    const struct {
        const char* what;
        QString text, file, shown;
    } refused[] = {{"no text", tempPath() + QStringLiteral("/none.TXT"), file, QStringLiteral("53: ")},
                   {"no lines table", text, spoilt, QStringLiteral("O_仕上拾Ｄ９")}};
    for (const auto& c : refused) {
        messages_->clear();
        auto source = mdlConvert::OpenV2WorkCopy(c.file, tempPath() + QStringLiteral("/WK%1.QD2").arg(c.what));
        EXPECT_FALSE(Frm_Ver2_T::OldData_Imp_Proc_OCR(c.text, *source, *target, *messages_)) << c.what;
        EXPECT_TRUE(boxes().contains(c.shown)) << c.what << ": " << boxes().toStdString();
        EXPECT_EQ(count(u"O_仕上ﾘｽﾄB1"), 0) << c.what;
        EXPECT_FALSE(target->tableExists(QStringLiteral("O_V1仕上ﾘｽﾄB1"))) << c.what;
        source->close();
    }

    messages_->clear();
    auto source = mdlConvert::OpenV2WorkCopy(file, tempPath() + QStringLiteral("/WK.QD2"));
    ASSERT_TRUE(Frm_Ver2_T::OldData_Imp_Proc_OCR(text, *source, *target, *messages_)) << boxes().toStdString();
    for (const char16_t* t : {u"O_仕上ﾘｽﾄB1", u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９", u"O_木材拾E9"})
        EXPECT_EQ(count(t), source->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf16(t)).toInt())
            << QString::fromUtf16(t).toStdString();
    EXPECT_GT(count(u"O_仕上拾Ｄ９"), 0);
    EXPECT_FALSE(target->tableExists(QStringLiteral("O_V1仕上ﾘｽﾄB1")));
    EXPECT_TRUE(QFile::exists(text));
    source->close();
}

// A Ver.2 file of the older layout (its flat fitting table without this
// version's columns): the fittings are split into bodies and surroundings,
// class 0, their shapes and display formulas rebuilt from the sizes and the
// surroundings given formulas, the finish list's detail items written.
TEST_P(Ver2ConversionTest, TheFittingsOfAnOlderFileGetTheirFormulasRebuilt)
{
    ensureOptionRow();
    // 計算 writes the flat fitting table the Ver.2 file carries
    ASSERT_EQ(calculateProject(kName), QStringList{QStringLiteral("計算が終了しました。 印刷処理を開始しますか")});
    const QString file = v2File();
    QString drop;
    for (const char* c : {"附属計算式", "附属倍数", "附属合計数量", "計算式", "倍数", "合計数量", "仕上区分ｺｰﾄﾞ", "階ｺｰﾄﾞ1", "階ｺｰﾄﾞ2"})
        drop += QStringLiteral("ALTER TABLE O_建具拾C1 DROP COLUMN \"%1\"; ").arg(QString::fromUtf8(c));
    runSql(file, drop);
    auto rowsOf = [&](const QString& sql) {
        QStringList out;
        auto c = s_.openDatabase(QStringLiteral("Q80_旧建具"));
        for (auto rs = c->query(sql); !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << rs->value(i).toDisplayText().trimmed();
            out << cells.join(u'|');
        }
        return out;
    };

    messages_->clear();
    ASSERT_EQ(Frm_Ver2_T::Main2(s_, file, QStringLiteral("Q80_旧建具"), 1), 0) << boxes().toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT 建具記号, 仕上区分ｺｰﾄﾞ, 建具形状, 表示計算式, キー１ FROM O_建具拾１ ORDER BY キー１")),
              (QStringList{QStringLiteral("AW1|0||1.80*1.20|1"), QStringLiteral("SD1|0|1|0.90*2.10-0.30*0.50|2"),
                           QStringLiteral("KV1|0||0.30*0.30|3")}));
    const QStringList items = rowsOf(QStringLiteral("SELECT キー１, キー２, 附属材料名称, 附属計算式 FROM O_建具拾２ ORDER BY キー１, キー２"));
    EXPECT_EQ(items.size(), 5) << items.join(u'\n').toStdString();
    for (const QString& i : items)
        EXPECT_FALSE(i.section(u'|', 3).isEmpty()) << i.toStdString();
    EXPECT_GT(rowsOf(QStringLiteral("SELECT COUNT(*) FROM 細目 WHERE 拾い区分 = 1")).value(0).toInt(), 0);
}

TEV_DB_TEST_SUITE(Ver2ConversionTest);

} // namespace ver2_conversion_test
