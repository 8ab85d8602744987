// Versions 3.2, 3.5 and 4.0 on both backends: the calculation project
// written out as Ver.4.0 (VXM) FDD save volumes and read back through the FDD
// choice gives a project whose 計算 gives the source's quantities; the
// choice refuses a truncated volume set, a SQL Server data file and a name
// of the wrong version, leaving nothing behind; a stop leaves no project;
// the unit master, the cost-item settings and a name master come back, a
// stop leaving the live master as it was; a Ver.4.0 finish-list file keeps
// its specification lines, a Ver.3.2 or 3.5 one is rebuilt from its
// reference lines (through the manager's menu item for 3.5); the manager's
// commands write out and read back.
#include "support/calc_project.h"

#include "app/findmdf.h"
#include "app/schema/databases.h"
#include "exchange/older/vxm_export.h"
#include "exchange/older/vxm_import.h"
#include "exchange/older/vxm_layout.h"
#include "exchange/older/vxm_runs.h"
#include "exchange/older/vxm_source.h"
#include "exchange/older/ui/frm_data_conv_in.h"
#include "platform/db/attach.h"
#include "platform/db/connection.h"
#include "platform/inifile.h"
#include "projects/ui/frm_bkcnv.h"
#include "projects/ui/s_menu.h"
#include "platform/paths.h"
#include "projects/run_window_recorder.h"
#include "projects/lha_service.h"
#include "projects/lzh_pieces.h"
#include "worktransfer/ver_conv.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <utility>

namespace vxm_roundtrip_test {

namespace {

using namespace modVer3Conv;

class OlderRoundTripTest : public testsupport::CalcProject {
protected:
    // Most tests make a further project: copied from the state's spare one.
    bool makesFurtherProjects() const override { return true; }
    QStringList errorsOf(const QString& database)
    {
        auto c = s_.openDatabase(database);
        QStringList out;
        for (auto rs = c->query(QStringLiteral("SELECT SEQNO, 区分名, エラーＮＯ, レベル FROM ﾌﾟﾙｰﾌｴﾗｰ ORDER BY 区分, SEQNO, エラーＮＯ"));
             !rs->eof(); rs->moveNext())
            out << rs->value(0).toDisplayText() + u' ' + rs->value(1).toDisplayText() + u' ' + rs->value(2).toDisplayText();
        return out;
    }

    OutFolders folders()
    {
        return {s_.shareRoot, tempPath() + QStringLiteral("/local/TEV8/QZ/TEMP"), tempPath() + QStringLiteral("/drive")};
    }

    // The project written out as volumes of the version; the first volume's path.
    QString exportProject(int version)
    {
        releaseReader();
        QDir().mkpath(folders().target);
        auto source = db();
        auto units = s_.openDatabase(QString::fromUtf16(schema::kUnitMaster));
        EXPECT_EQ(Ver3Conv_Out(*source, units.get(), {0, version, kName}, folders()), OutOutcome::Written)
            << boxes().toStdString();
        return folders().target + u'/' + namePrefix(version) + kName + QStringLiteral(".001");
    }

    // 計算 of the fixture, its output as `version` read back through the FDD
    // choice as the new project `newName`, and 計算 of that: the quantities
    // of both, the source's first; empty after a failure.
    std::pair<QStringList, QStringList> calculatedThereAndBack(int version, const QString& newName)
    {
        const QString done = QStringLiteral("計算が終了しました。 印刷処理を開始しますか");
        if (calculateProject(kName) != QStringList{done}) {
            ADD_FAILURE() << findings().join(u'\n').toStdString();
            return {};
        }
        const QStringList source = quantitiesOf(kDatabase);
        messages_->clear();
        const QString first = exportProject(version);
        const QString older = namePrefix(version) + kName;
        {
            FddSource::Taken taken = FddSource::Take(first, version, 0, folders().localTemp);
            if (!taken.source) {
                ADD_FAILURE() << taken.refusal.toStdString();
                return {};
            }
            EXPECT_EQ(taken.source->database(), older);
            EXPECT_EQ(QFileInfo(taken.source->dataFile()).fileName(), QStringLiteral("WK") + older + QStringLiteral(".MDF"));
            if (Ver3Conv_In(s_, taken.source->dataFile(), newName, version) != InOutcome::Done) {
                ADD_FAILURE() << boxes().toStdString();
                return {};
            }
        }
        EXPECT_TRUE(localTempEmpty());
        const QStringList shown = calculateProject(newName);
        EXPECT_EQ(shown, QStringList{done}) << shown.join(u'\n').toStdString()
                                           << errorsOf(QStringLiteral("Q80_") + newName).join(u'\n').toStdString();
        return {source, quantitiesOf(QStringLiteral("Q80_") + newName)};
    }

    // Every surroundings row of the source with the columns the older form
    // reshapes, each value in brackets so that blanks show.
    QStringList surroundingsOfSource()
    {
        QStringList out;
        auto c = db();
        for (auto rs = c->query(QStringLiteral("SELECT キー１, キー２, 材料区分, 符号, 附属巾, 附属高さ, 附属個所, 指示係数 "
                                               "FROM O_建具拾２ ORDER BY キー１, キー２"));
             !rs->eof(); rs->moveNext()) {
            QString row;
            for (int i = 0; i < rs->fieldCount(); ++i)
                row += u'[' + (rs->value(i).isNull() ? QStringLiteral("<null>") : rs->value(i).toDisplayText()) + u']';
            out << row;
        }
        return out;
    }

    bool localTempEmpty() { return QDir(folders().localTemp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty(); }
};

} // namespace

TEST_P(OlderRoundTripTest, AVer40ExportReadBackThroughTheFddChoiceCalculatesToTheSameQuantities)
{
    const auto [source, back] = calculatedThereAndBack(40, QStringLiteral("計算40"));
    ASSERT_GT(source.size(), 3);
    EXPECT_EQ(back, source);
    const QString first = folders().target + QStringLiteral("/Q40_計算.001");

    // the same name again: refused before anything is made
    {
        FddSource::Taken taken = FddSource::Take(first, 40, 0, folders().localTemp);
        ASSERT_TRUE(taken.source);
        EXPECT_EQ(Ver3Conv_In(s_, taken.source->dataFile(), QStringLiteral("計算40"), 40), InOutcome::Exists);
    }
    // the wrong version's menu: refused by the name's prefix
    messages_->clear();
    EXPECT_FALSE(FddSource::Take(first, 35, 0, folders().localTemp).source);
    EXPECT_TRUE(boxes().contains(QStringLiteral("この物件は Ver.3.5 形式のデータではありません。"))) << boxes().toStdString();
    EXPECT_TRUE(localTempEmpty());

    // names with line breaks lose them and a take-off line's missing or
    // blank 自動演算 becomes one blank
    {
        FddSource::Taken taken = FddSource::Take(first, 40, 0, folders().localTemp);
        ASSERT_TRUE(taken.source);
        {
            platform::db::ConnectionSettings cs;
            cs.file = taken.source->dataFile();
            cs.database = taken.source->database();
            auto older = platform::db::Connection::open(cs);
            older->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 部屋名称 = ?"), {QStringLiteral("事務\r\n室")});
            older->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 自動演算 = NULL"));
            // a tab is blank too
            older->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 自動演算 = ? WHERE キー１ = (SELECT MIN(キー１) FROM O_仕上拾Ｄ９)"),
                           {QStringLiteral("\t")});
        }
        platform::db::releaseSqliteFile(taken.source->dataFile());
        ASSERT_EQ(Ver3Conv_In(s_, taken.source->dataFile(), QStringLiteral("計算40B"), 40), InOutcome::Done) << boxes().toStdString();
    }
    auto made = s_.openDatabase(QStringLiteral("Q80_計算40B"));
    const int rooms = made->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１")).toInt();
    ASSERT_GT(rooms, 0);
    EXPECT_EQ(made->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１ WHERE 部屋名称 = '事務室'")).toInt(), rooms);
    const int lines = made->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９")).toInt();
    ASSERT_GT(lines, 0);
    EXPECT_EQ(made->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９ WHERE DATALENGTH(自動演算) = 1 AND 自動演算 = ' '")).toInt(),
              lines);
}

// 3.2 and 3.5 carry no `O_概要３`: the cost-item rows written out from it
// make the structure and the summary settings again on the way in.
TEST_P(OlderRoundTripTest, AVer32AndVer35ExportReadBackCalculatesToTheSameQuantities)
{
    for (int version : {35, 30}) {
        SCOPED_TRACE(version);
        const QString name = QStringLiteral("計算") + QString::number(version);
        const auto [source, back] = calculatedThereAndBack(version, name);
        ASSERT_GT(source.size(), 3);
        EXPECT_EQ(back, source);
        auto made = s_.openDatabase(QStringLiteral("Q80_") + name);
        QStringList outline;
        for (auto rs = made->query(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3 FROM O_概要３ ORDER BY 連番")); !rs->eof();
             rs->moveNext())
            outline << rs->value(0).toDisplayText().trimmed() + u'|' + rs->value(1).toDisplayText().trimmed() + u'|' +
                           rs->value(2).toDisplayText().trimmed();
        EXPECT_EQ(outline, QStringList{QStringLiteral("01|010|01")});
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT V4_Opt_科目別集計ﾀｲﾌﾟ FROM オプションＶ４")).toInt(), 1);
        // The older form has no finish classes: the rooms arrive without
        // one, and the closing box says so.
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１ WHERE 仕上区分ｺｰﾄﾞ <> 0")).toInt(), 0);
        EXPECT_TRUE(OldDataInDoneText(version).startsWith(QStringLiteral("変換処理が終了しました。再計算してください。\r\nVer.3.")));
        EXPECT_TRUE(OldDataInDoneText(version).contains(QStringLiteral("仕上区分・場所・建具の階がないため")));
    }
    EXPECT_EQ(OldDataInDoneText(40), QStringLiteral("変換処理が終了しました。再計算してください。"));
}

// The older form's surroundings values (class, sign, width, height, count)
// are worked out into the export's work copy only: the source project keeps
// its rows as they were, a sign, a width and a one-blank 指示係数 as the older
// fittings window stores it, and calculates as before.
TEST_P(OlderRoundTripTest, AnExportLeavesTheSourcesSurroundingsAsTheyWere)
{
    {
        auto c = db();
        c->execute(QStringLiteral("INSERT INTO O_建具拾１ (区分, 連番, 枝番, キー１, キー２, 建具記号, 本体科目コード, 本体巾, 本体高さ, "
                                  "内外, 本体個所, 本体材料名称) VALUES ('C1', 1, 1, 1, 1, 'AW1', '190', '  1800', '  1200', '0', "
                                  "'  1', '鋼製扉')"));
        c->execute(QStringLiteral("INSERT INTO O_建具拾２ (区分, 連番, 枝番, キー１, キー２, 材料区分, 附属科目コード, 単位, 符号, 附属巾, "
                                  "附属高さ, 附属個所, 指示係数, 材料形状, 附属材料名称, 附属計算式, 附属倍数, 数量, 附属合計数量) VALUES "
                                  "('C1', 1, 1, 1, 1, '1', '200', '2', ' ', '      ', '      ', '2.0', ' ', 'A', 'ＳＯＰ', "
                                  "'W*H', '', '4.32', '4.32'), ('C1', 1, 2, 1, 2, '6', '190', '1', '-', '   300', "
                                  "'      ', '   ', ' ', ' ', '額縁', '0-(0.30)', '', '-0.30', '-0.30')"));
    }
    const QStringList before = surroundingsOfSource();
    ASSERT_EQ(before.size(), 2);
    exportProject(35);
    EXPECT_EQ(surroundingsOfSource().join(u'\n').toStdString(), before.join(u'\n').toStdString());
}

TEST_P(OlderRoundTripTest, RefusalsAndAStopLeaveNothing)
{
    // rows held by a login when written out arrive free
    const QString lockedRows = QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１ WHERE ＬＯＧＩＮ <> '' OR 排他区分 <> 0");
    {
        auto c = db();
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = 'older', 排他区分 = 1"));
        ASSERT_GT(c->scalar(lockedRows).toInt(), 0);
    }
    const QString first = exportProject(40);
    ASSERT_TRUE(QFileInfo::exists(first));
    db()->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = '', 排他区分 = 0"));
    {
        FddSource::Taken taken = FddSource::Take(first, 40, 0, folders().localTemp);
        ASSERT_TRUE(taken.source) << taken.refusal.toStdString();
        ASSERT_EQ(Ver3Conv_In(s_, taken.source->dataFile(), QStringLiteral("解放"), 40), InOutcome::Done) << boxes().toStdString();
    }
    {
        auto made = s_.openDatabase(QStringLiteral("Q80_解放"));
        EXPECT_GT(made->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１")).toInt(), 0);
        EXPECT_EQ(made->scalar(lockedRows).toInt(), 0);
    }
    const QString dir = tempPath() + QStringLiteral("/bad");
    QDir().mkpath(dir);

    // a truncated volume set: the archive's end is missing
    QFile whole(first);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    const QString cut = dir + QStringLiteral("/Q40_切断.001");
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.left(bytes.size() / 2));
    }
    messages_->clear();
    messages_->answer(platform::mb::No); // no further diskette
    EXPECT_FALSE(FddSource::Take(cut, 40, 0, folders().localTemp).source);
    EXPECT_TRUE(boxes().contains(QStringLiteral("結合処理に異常が発生しました。最初からやり直してください"))) << boxes().toStdString();
    EXPECT_TRUE(localTempEmpty());

    // a SQL Server data file inside a sound archive
    const QString mdf = dir + QStringLiteral("/Q40_他形式.MDF");
    {
        QFile f(mdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray page(8192, '\0');
        page[0] = 0x01;
        page[1] = 0x0F;
        f.write(page);
    }
    ASSERT_FALSE(Module1::LzhCompress(nullptr, QStringLiteral("a -r"), mdf, dir));
    ASSERT_FALSE(lzhpieces::File_Copy(dir + QStringLiteral("/Q40_他形式.lzh"), dir, lzhpieces::OldVersionPieceSize,
                                      QStringLiteral("000"), lzhpieces::DoneNotice::Quiet));
    messages_->clear();
    EXPECT_FALSE(FddSource::Take(dir + QStringLiteral("/Q40_他形式.001"), 40, 0, folders().localTemp).source);
    EXPECT_TRUE(boxes().contains(QStringLiteral("このファイルは旧バージョンのサーバーで作られたデータファイルです。このシステムでは読めません。")))
        << boxes().toStdString();
    EXPECT_TRUE(localTempEmpty());

    // a stop before the third table: no project, no file
    struct Stop : mdlConvert::VerConvProgress {
        int tables = 0;
        void table(const QString&, int) override { ++tables; }
        bool stopRequested() override { return tables == 2; }
    } stop;
    {
        FddSource::Taken taken = FddSource::Take(first, 40, 0, folders().localTemp);
        ASSERT_TRUE(taken.source) << taken.refusal.toStdString();
        EXPECT_EQ(Ver3Conv_In(s_, taken.source->dataFile(), QStringLiteral("中止"), 40, &stop), InOutcome::Stopped);
    }
    EXPECT_EQ(filesOf(QStringLiteral("Q80_中止")), QStringList{});
    EXPECT_TRUE(localTempEmpty());
}

TEST_P(OlderRoundTripTest, MastersComeBackAndAStopLeavesTheLiveMasterAsItWas)
{
    releaseReader();
    QDir().mkpath(folders().target);
    const auto rowsOf = [&](const QString& database, const QString& sql) {
        auto c = s_.openDatabase(database);
        QStringList out;
        for (auto rs = c->query(sql); !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << rs->value(i).toDisplayText();
            out << cells.join(u'|');
        }
        return out;
    };
    const QString units = QString::fromUtf16(schema::kUnitMaster);
    const QString unitRows = QStringLiteral("SELECT * FROM 単位ﾏｽﾀｰ ORDER BY 単位ｺｰﾄﾞ");
    const QStringList before = rowsOf(units, unitRows);
    ASSERT_FALSE(before.isEmpty());
    {
        auto c = s_.openDatabase(units);
        ASSERT_EQ(Ver3Conv_Out(*c, nullptr, {2, 40, QStringLiteral("Q40_単位ﾏｽﾀｰ")}, folders()), OutOutcome::Written);
        c->execute(QStringLiteral("DELETE FROM 単位ﾏｽﾀｰ WHERE 単位ｺｰﾄﾞ <> '1'"));
    }
    const QString first = folders().target + QStringLiteral("/Q40_単位ﾏｽﾀｰ.101");
    const QStringList changed = rowsOf(units, unitRows);
    ASSERT_NE(changed, before);
    struct Stop : mdlConvert::VerConvProgress {
        void table(const QString&, int) override {}
        bool stopRequested() override { return true; }
    } stop;
    {
        FddSource::Taken taken = FddSource::Take(first, 40, 2, folders().localTemp);
        ASSERT_TRUE(taken.source) << taken.refusal.toStdString();
        EXPECT_EQ(Ver3MstConv_In(s_, taken.source->dataFile(), 2, 40, {}, &stop), InOutcome::Stopped);
        EXPECT_EQ(rowsOf(units, unitRows), changed);
        EXPECT_EQ(Ver3MstConv_In(s_, taken.source->dataFile(), 2, 40, {}), InOutcome::Done) << boxes().toStdString();
    }
    EXPECT_EQ(rowsOf(units, unitRows), before);

    // the cost-item settings: twelve columns there and back, 建具内装 "230"
    const QString settings = QString::fromUtf16(schema::kCostItemSettings);
    const QString twelve = QStringLiteral("SELECT 建具本体, 集計先科目１, 集計先科目２, 建具塗装, 建具ガラス, 建具モルタル, 建具コーキング, "
                                          "建具金物, 建具その他, 仕上拾い, 木材本体, 木材塗装 FROM 科目設定 ORDER BY 建具本体");
    const QStringList settingRows = rowsOf(settings, twelve);
    {
        auto c = s_.openDatabase(settings);
        ASSERT_EQ(Ver3Conv_Out(*c, nullptr, {6, 35, QStringLiteral("Q35_科目設定")}, folders()), OutOutcome::Written);
    }
    {
        FddSource::Taken taken = FddSource::Take(folders().target + QStringLiteral("/Q35_科目設定.101"), 35, 6, folders().localTemp);
        ASSERT_TRUE(taken.source) << taken.refusal.toStdString();
        EXPECT_EQ(Ver3MstConv_In(s_, taken.source->dataFile(), 6, 35, {}), InOutcome::Done) << boxes().toStdString();
    }
    EXPECT_EQ(rowsOf(settings, twelve), settingRows);
    EXPECT_EQ(rowsOf(settings, QStringLiteral("SELECT DISTINCT 建具内装 FROM 科目設定")),
              settingRows.isEmpty() ? QStringList{} : QStringList{QStringLiteral("230")});

    // a name master becomes a new one of the name given
    const QString names = nameMaster_;
    const QString materials = QStringLiteral("SELECT ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称 FROM 材料名称 ORDER BY 分類1, 分類2, 分類3");
    {
        // a cost-item name held by a login when written out arrives free
        auto c = s_.openDatabase(names);
        c->execute(QStringLiteral("UPDATE 科目名称 SET LOGIN材料 = 'older', LOGIN規格 = 'older'"));
        ASSERT_EQ(Ver3Conv_Out(*c, nullptr, {1, 40, QStringLiteral("Q40_名称")}, folders()), OutOutcome::Written);
        c->execute(QStringLiteral("UPDATE 科目名称 SET LOGIN材料 = '', LOGIN規格 = ''"));
    }
    {
        FddSource::Taken taken = FddSource::Take(folders().target + QStringLiteral("/Q40_名称.201"), 40, 1, folders().localTemp);
        ASSERT_TRUE(taken.source) << taken.refusal.toStdString();
        EXPECT_EQ(Ver3MstConv_In(s_, taken.source->dataFile(), 1, 40, QStringLiteral("名称40")), InOutcome::Done)
            << boxes().toStdString();
    }
    EXPECT_FALSE(rowsOf(names, materials).isEmpty());
    EXPECT_EQ(rowsOf(QStringLiteral("Q80_名称40"), materials), rowsOf(names, materials));
    EXPECT_FALSE(rowsOf(QStringLiteral("Q80_名称40"), QStringLiteral("SELECT 分類名称 FROM 科目名称")).isEmpty());
    EXPECT_EQ(rowsOf(QStringLiteral("Q80_名称40"), QStringLiteral("SELECT 分類名称 FROM 科目名称 WHERE LOGIN材料 <> '' OR LOGIN規格 <> ''")),
              QStringList{});
    EXPECT_TRUE(localTempEmpty());
}

TEST_P(OlderRoundTripTest, TheManagersCommandsWriteAProjectOutAndReadItBack)
{
    releaseReader();
    struct Questions : OlderQuestions {
        QString folder;
        QString name = QStringLiteral("計算R");
        std::vector<int> modes;
        SourceChoice chooseSource(int versionCode, int kind) override
        {
            SourceChoice c;
            if (modes.size() > 1)
                return c; // asked once only
            auto taken = FddSource::Take(platform::paths::dataRoot() + QStringLiteral("/Q40_計算.001"), versionCode, kind, folder);
            if (taken.source) {
                c.name = taken.source->database();
                c.dataFile = taken.source->dataFile();
                c.fdd = std::move(taken.source);
            }
            return c;
        }
        QString askName(const QString& proposed, projects::NameDialogMode mode, projects::NameSubject, int) override
        {
            modes.push_back(int(mode));
            return mode == projects::NameDialogMode::OlderDataOut ? proposed : name;
        }
        QString pickMaster(int) override { return {}; }
    } q;
    q.folder = folders().localTemp;
    projects::Manager m(s_);
    m.txtName = kName;
    // the run window: the step text names the table; a stop between tables
    struct StopAt : RecordingRunWindow {
        QString at;
        void setStep(const QString& text) override
        {
            seen << text;
            if (text == at)
                setCancelFlg(1);
        }
    };
    auto window = std::make_shared<StopAt>();
    progress::installWindows({window, nullptr, nullptr});
    struct Uninstall {
        ~Uninstall() { progress::installWindows({}); }
    } uninstall;
    messages_->clear();
    messages_->answer(platform::mb::OK); // the question before the output
    OldDataOut_Run(m, 40, q);
    // a project's output offers no stop
    EXPECT_EQ(window->seen, (QStringList{QStringLiteral("作表情報"), QStringLiteral("データ作成中"), QStringLiteral("closed")}));
    window->seen.clear();
    EXPECT_TRUE(QFileInfo::exists(platform::paths::dataRoot() + QStringLiteral("/Q40_計算.001"))) << boxes().toStdString();
    EXPECT_TRUE(boxes().contains(QStringLiteral("変換処理が終了しました。"))) << boxes().toStdString();
    messages_->clear();
    OldDataIn_Run(m, 40, q);
    EXPECT_EQ(q.modes, (std::vector<int>{9, 7}));
    EXPECT_TRUE(boxes().contains(QStringLiteral("変換処理が終了しました。再計算してください。"))) << boxes().toStdString();
    EXPECT_EQ(filesOf(QStringLiteral("Q80_計算R")).size(), 1) << boxes().toStdString();
    EXPECT_TRUE(localTempEmpty());
    ASSERT_GT(window->seen.size(), 3);
    EXPECT_EQ(window->seen.front(), QStringLiteral("作表情報+stop"));
    EXPECT_TRUE(window->seen.contains(QStringLiteral("O_仕上拾Ｄ９変換中")));
    EXPECT_EQ(window->seen.back(), QStringLiteral("closed"));

    // the stop button pressed while the rooms are converted: no project
    Questions again;
    again.folder = folders().localTemp;
    again.name = QStringLiteral("計算S");
    window->seen.clear();
    window->at = QStringLiteral("O_仕上拾Ｄ１変換中");
    messages_->clear();
    OldDataIn_Run(m, 40, again);
    EXPECT_TRUE(boxes().contains(QStringLiteral("変換処理は中止しました。"))) << boxes().toStdString();
    EXPECT_EQ(filesOf(QStringLiteral("Q80_計算S")), QStringList{});
    EXPECT_FALSE(window->seen.contains(QStringLiteral("O_仕上拾Ｄ９変換中")));
    EXPECT_EQ(window->seen.back(), QStringLiteral("closed"));
    EXPECT_TRUE(localTempEmpty());

    // a source the probe refuses: its own message, then the run's ending
    struct NoFinishList : Questions {
        QString file;
        SourceChoice chooseSource(int, int) override
        {
            SourceChoice c;
            c.name = QStringLiteral("Q40_空");
            c.dataFile = file;
            return c;
        }
    } refused;
    refused.name = QStringLiteral("計算T");
    refused.file = tempPath() + QStringLiteral("/Q40_空.mdf");
    {
        platform::db::ConnectionSettings cs;
        cs.file = refused.file;
        cs.database = QStringLiteral("Q40_空");
        cs.createIfMissing = true;
        platform::db::TableDef t;
        t.name = QStringLiteral("部位名称");
        t.columns.push_back({QStringLiteral("分類名称"), platform::db::SqlType::VarChar, 40});
        platform::db::Connection::open(cs)->createTable(t);
    }
    platform::db::releaseSqliteFile(refused.file);
    messages_->clear();
    OldDataIn_Run(m, 40, refused);
    EXPECT_EQ(boxes(), QStringLiteral("このﾃﾞｰﾀはTEV仕上Ver4のﾃﾞｰﾀではありません。 | 変換処理が正常に終了しませんでした。"));
    EXPECT_EQ(filesOf(QStringLiteral("Q80_計算T")), QStringList{});
}

// A project chosen on the older server's share (not an FDD set): the
// fittings' rebuild reads that server's unit master, so without it the run
// ends with its message and nothing is made, whatever this system's own
// unit master holds; a file of another format there counts as none.
TEST_P(OlderRoundTripTest, AServerSourceImportReadsTheOlderServersUnitMaster)
{
    const QString first = exportProject(40);
    const QString onShare = olderShareFolder(s_.shareRoot, 40, 0) + QStringLiteral("/Q40_計算.mdf");
    {
        FddSource::Taken taken = FddSource::Take(first, 40, 0, folders().localTemp);
        ASSERT_TRUE(taken.source) << taken.refusal.toStdString();
        QDir().mkpath(QFileInfo(onShare).absolutePath());
        ASSERT_TRUE(QFile::copy(taken.source->dataFile(), onShare));
    }
    struct Questions : OlderQuestions {
        QString file, name;
        bool asked = false;
        SourceChoice chooseSource(int, int) override
        {
            SourceChoice c;
            if (!std::exchange(asked, true)) {
                c.name = QStringLiteral("Q40_計算");
                c.dataFile = file;
            }
            return c;
        }
        QString askName(const QString&, projects::NameDialogMode, projects::NameSubject, int) override { return name; }
        QString pickMaster(int) override { return {}; }
    };
    projects::Manager m(s_);
    const QString units = olderShareFolder(s_.shareRoot, 40, 2) + QStringLiteral("/Q40_単位ﾏｽﾀｰ.mdf");
    const QString cannot = QStringLiteral("｢単位ﾏｽﾀｰ｣が開けません．処理を中止します．");
    const auto run = [&](const QString& name) {
        Questions q;
        q.file = onShare;
        q.name = name;
        messages_->clear();
        OldDataIn_Run(m, 40, q);
    };

    // the name of a finish-list file is refused before anything is read,
    // for a project as for a name master
    {
        const QString list = mdlChgSQL::MdfPath(s_, QStringLiteral("Q80_一覧試験"), QStringLiteral("3"));
        QDir().mkpath(QFileInfo(list).absolutePath());
        QFile(list).open(QIODevice::WriteOnly);
        const QString refused = QStringLiteral("この名前はリストファイル名です。別の名前を付けてください。");
        run(QStringLiteral("一覧試験"));
        EXPECT_EQ(boxes(), refused);
        Questions names;
        names.file = onShare;
        names.name = QStringLiteral("一覧試験");
        messages_->clear();
        OldMstIn_Run(m, 40, 1, names);
        EXPECT_EQ(boxes(), refused);
        QFile::remove(list);
    }

    run(QStringLiteral("計算U1")); // no unit master on the server
    EXPECT_TRUE(boxes().contains(cannot)) << boxes().toStdString();
    EXPECT_TRUE(boxes().contains(QStringLiteral("変換処理が正常に終了しませんでした。"))) << boxes().toStdString();
    EXPECT_EQ(filesOf(QStringLiteral("Q80_計算U1")), QStringList{});

    QDir().mkpath(QFileInfo(units).absolutePath());
    {
        QFile foreign(units);
        ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
        foreign.write(QByteArray(8192, '\0'));
    }
    run(QStringLiteral("計算U2"));
    EXPECT_TRUE(boxes().contains(cannot)) << boxes().toStdString();
    EXPECT_EQ(filesOf(QStringLiteral("Q80_計算U2")), QStringList{});

    // the server's unit master (the older layout's template)
    ASSERT_TRUE(QFile::remove(units));
    ASSERT_TRUE(QFile::copy(WriteOlderTemplate(tempPath() + QStringLiteral("/templ"), 2, 40), units));
    run(QStringLiteral("計算U3"));
    EXPECT_FALSE(boxes().contains(cannot)) << boxes().toStdString();
    EXPECT_TRUE(boxes().contains(QStringLiteral("変換処理が終了しました。再計算してください。"))) << boxes().toStdString();
    EXPECT_EQ(filesOf(QStringLiteral("Q80_計算U3")).size(), 1) << boxes().toStdString();
    EXPECT_TRUE(QFileInfo::exists(onShare)); // the server's file is left as it was
}

TEST_P(OlderRoundTripTest, AVer40FinishListFileKeepsItsSpecificationLines)
{
    releaseReader();
    QDir().mkpath(folders().target);
    {
        auto c = db();
        c->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB2"));
        c->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２, 規格コード２, 規格名称５０) "
                                  "VALUES ('001', '001', 0, '２行目', 'S02', '五十行目')"));
        // the project's finish list written out as a Ver.4.0 finish-list file
        ASSERT_EQ(Ver3Conv_Out(*c, nullptr, {5, 40, QStringLiteral("Q40_リスト")}, folders()), OutOutcome::Written)
            << boxes().toStdString();
    }
    const QString first = folders().target + QStringLiteral("/Q40_リスト.301");
    ASSERT_TRUE(QFileInfo::exists(first));
    {
        FddSource::Taken taken = FddSource::Take(first, 40, 5, folders().localTemp);
        ASSERT_TRUE(taken.source) << taken.refusal.toStdString();
        ASSERT_EQ(Ver3MstConv_In(s_, taken.source->dataFile(), 5, 40, QStringLiteral("リスト40")), InOutcome::Done)
            << boxes().toStdString();
    }
    auto list = s_.openDatabase(QStringLiteral("Q80_リスト40"));
    EXPECT_EQ(list->scalar(QStringLiteral("SELECT 規格名称２ || '|' || 規格コード２ || '|' || 規格名称５０ FROM O_仕上ﾘｽﾄB2")).toDisplayText(),
              QStringLiteral("２行目|S02|五十行目"));
    auto project = db();
    EXPECT_EQ(list->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1")).toInt(),
              project->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1")).toInt());
    EXPECT_TRUE(localTempEmpty());
}

// A finish-list file of Ver.3.2 or 3.5 holds one reference row per line:
// read by part code, finish code and line order, its lines make finishes
// numbered from 1 (the first line carrying the list codes and the rule, part
// "000" three blanks), letters become transfer codes, detail codes are
// right-aligned to five bytes, and the branches are numbered per cost item,
// summary code and detail code. 3.2 through its FDD volumes, 3.5 from the
// older server's share through the manager's menu item and its dialogs; a
// stop leaves no file.
TEST_P(OlderRoundTripTest, AVer3FinishListFileIsRebuiltFromItsReferenceLines)
{
    releaseReader();
    // the older file: the version's template with the reference rows
    const auto olderFile = [&](int version, const QString& path) {
        const QString templ = WriteOlderTemplate(templateFolder(s_.shareRoot), 5, version);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(QFile::copy(templ, path));
        platform::db::ConnectionSettings cs;
        cs.file = path;
        cs.database = QFileInfo(path).completeBaseName();
        auto c = platform::db::Connection::open(cs);
        c->execute(QStringLiteral("INSERT INTO 仕上ﾘｽﾄF下位参照用 (部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 連番, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, "
                                  "資料有無, 集計ｺｰﾄﾞ, 表示用仕上名称, 表示用規格名称, 規格名称ｺｰﾄﾞ規格, 単位ｺｰﾄﾞ, 変換係数, 内訳数量, 細目ｺｰﾄﾞ) VALUES "
                                  "('001', '002', 3, '01', '001', 'C', '1', '01', ?, 't=30', 'S01', '1', '1.0', '1', '12'), "
                                  "('001', '002', 1, '01', '002', 'Y', '0', '02', '巾木', 'H=60', 'S02', '2', '', '', 'ABCDE'), "
                                  "('002', '001', 1, '03', '001', 'B', '1', '06', '屋根', '', '', '1', '', '', ' 9 '), "
                                  "('001', '002', 2, '01', '003', 'Z', '', '03', '壁', '', '', '1', '', '', ''), "
                                  "('000', '005', 2, '02', '011', '', '1', '03', '天井2', '', '', '1', '', '', ''), "
                                  "('000', '005', 1, '02', '010', 'A', '1', '04', '天井', '', '', '1', '', '', '7')"),
                   {QStringLiteral("床\r\nﾓﾙﾀﾙ")});
        c.reset();
        platform::db::releaseSqliteFile(path);
    };
    const QString lines = QStringLiteral("SELECT キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 罫線指示, "
                                         "振替科目, 集計ｺｰﾄﾞ, 仕上名称, 規格名称, 細目内１, 細目無９, 細目内１枝番, 細目無９枝番, 場所名称ｺｰﾄﾞ, "
                                         "改行数, 出力順ＮＯ FROM O_仕上ﾘｽﾄB1 ORDER BY キー１");
    const QStringList expected = {
        QStringLiteral("1|1|1|   |005|   |005|1|010|04|天井||    7|    7|0|0|   |0|          "),
        QStringLiteral("2|1|2|   |005|   |   |0|   |03|天井2||     |     |0|0|   |0|          "),
        QStringLiteral("3|2|1|001|002|001|002|1|250|02|巾木|H=60|ABCDE|ABCDE|0|0|   |0|          "),
        QStringLiteral("4|2|2|001|002|   |   |0|   |03|壁||     |     |1|1|   |0|          "),
        QStringLiteral("5|2|3|001|002|   |   |0|030|01|床ﾓﾙﾀﾙ|t=30|   12|   12|0|0|   |0|          "),
        QStringLiteral("6|3|1|002|001|002|001|1|020|06|屋根||    9|    9|0|0|   |0|          ")};
    const auto rowsOf = [&](const QString& database) {
        auto c = s_.openDatabase(database);
        QStringList out;
        for (auto rs = c->query(lines); !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << rs->value(i).toDisplayText();
            out << cells.join(u'|');
        }
        return out;
    };

    // 3.2: the FDD volumes of a file without a prefix; a stop first
    {
        const QString folder = tempPath() + QStringLiteral("/fdd32");
        const QString mdf = folder + QStringLiteral("/旧リスト.MDF");
        olderFile(30, mdf);
        ASSERT_FALSE(Module1::LzhCompress(nullptr, QStringLiteral("a -r"), mdf, folder));
        ASSERT_FALSE(lzhpieces::File_Copy(folder + QStringLiteral("/旧リスト.lzh"), folder,
                                          lzhpieces::OldVersionPieceSize, QStringLiteral("300"),
                                          lzhpieces::DoneNotice::Quiet));
        FddSource::Taken taken = FddSource::Take(folder + QStringLiteral("/旧リスト.301"), 30, 5, folders().localTemp);
        ASSERT_TRUE(taken.source) << taken.refusal.toStdString();
        struct Stop : mdlConvert::VerConvProgress {
            void table(const QString&, int) override {}
            bool stopRequested() override { return true; }
        } stop;
        EXPECT_EQ(Ver3MstConv_In(s_, taken.source->dataFile(), 5, 30, QStringLiteral("リスト32"), &stop), InOutcome::Stopped);
        EXPECT_EQ(filesOf(QStringLiteral("Q80_リスト32")), QStringList{});
        ASSERT_EQ(Ver3MstConv_In(s_, taken.source->dataFile(), 5, 30, QStringLiteral("リスト32")), InOutcome::Done)
            << boxes().toStdString();
    }
    EXPECT_EQ(rowsOf(QStringLiteral("Q80_リスト32")), expected);
    EXPECT_TRUE(localTempEmpty());

    // 3.5: Ver．3.5ﾏｽﾀｰ変換入力 › 仕上ﾘｽﾄﾌｧｲﾙ... on a machine that asks for the
    // older versions, the share's file taken in the source dialog, the name
    // given in the name dialog
    olderFile(35, modVer3Conv::ui::Frm_DataConvIn::olderFolder(s_.shareRoot, 35, 5) + QStringLiteral("/Q35_旧リスト.mdf"));
    {
        // the server's share holds its projects' folder
        const QString data = modVer3Conv::ui::Frm_DataConvIn::olderFolder(s_.shareRoot, 35, 0);
        QDir().mkpath(data);
        QFile other(data + QStringLiteral("/Q35_現場.mdf"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(platform::writePrivateProfileString(QStringLiteral("外部入出力"), QStringLiteral("旧バージョン変換"),
                                                    QStringLiteral("1"), platform::paths::machineSettingsFile()));
    program_ = std::make_unique<wiring::Program>(s_);
    s_menu* menu = program_->makeManager();
    QAction* item = menu->item(QStringLiteral("dg_tev35Mst_inp(4)"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    QStringList seen;
    QObject alive;
    std::function<void()> watch = [&] {
        QTimer::singleShot(0, &alive, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* d = qobject_cast<modVer3Conv::ui::Frm_DataConvIn*>(w)) {
                seen << d->windowTitle() + u'|' + QString::number(d->vaSpread1->rowCount());
                if (d->vaSpread1->rowCount() == 0) {
                    d->close(); // nothing listed: the test fails below
                    return;
                }
                d->cmdOk_Click();
            } else if (auto* n = qobject_cast<Frm_BKCNV*>(w)) {
                seen << n->windowTitle() + u'|' + n->Text2->text();
                n->Text2->setText(QStringLiteral("リスト35"));
                n->Com_Close->click();
                return;
            }
            watch();
        });
    };
    watch();
    messages_->clear();
    auto window = std::make_shared<RecordingRunWindow>();
    progress::installWindows({window, nullptr, nullptr});
    struct Uninstall {
        ~Uninstall() { progress::installWindows({}); }
    } uninstall;
    item->trigger();
    // the run window names the finish-list file and offers the stop
    EXPECT_EQ(window->seen, (QStringList{QStringLiteral("作表情報+stop"), QStringLiteral("データ作成中"),
                                         QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ 変換中"), QStringLiteral("closed")}));
    EXPECT_EQ(seen.value(0), QStringLiteral("Ver.3.5 マスター取込|1"));
    EXPECT_EQ(seen.value(1), QStringLiteral("ﾘｽﾄﾌｧｲﾙ変換|旧リスト")); // the proposed name without the older prefix
    EXPECT_TRUE(boxes().contains(QStringLiteral("変換処理が終了しました。"))) << boxes().toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("Q80_リスト35")), expected);
}

TEV_DB_TEST_SUITE(OlderRoundTripTest);

} // namespace vxm_roundtrip_test
