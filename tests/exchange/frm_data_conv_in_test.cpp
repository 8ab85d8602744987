// The source dialog of the older versions' imports through its widgets:
// the version's files of the share listed newest first and taken by OK; an
// FDD save chosen in the file dialog joined, unpacked and checked into a
// work folder that goes with the result; a volume of the wrong series
// refused with its message, the dialog staying open.
#include "app/appstate.h"
#include "exchange/older/ui/frm_data_conv_in.h"
#include "platform/db/attach.h"
#include "platform/db/connection.h"
#include "platform/paths.h"
#include "projects/lha_service.h"
#include "projects/lzh_pieces.h"
#include "support/scripted_messages.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace frm_data_conv_in_test {

using modVer3Conv::ui::Frm_DataConvIn;

// A data file of this system's format with one table, packed and cut into
// volumes of the series; the first volume's path.
QString volumesOf(const QString& folder, const QString& db, const QString& series)
{
    QDir().mkpath(folder);
    const QString mdf = folder + u'/' + db + QStringLiteral(".MDF");
    {
        platform::db::ConnectionSettings s;
        s.file = mdf;
        s.database = db;
        s.createIfMissing = true;
        auto c = platform::db::Connection::open(s);
        platform::db::TableDef t;
        t.name = QStringLiteral("O_仕上ﾘｽﾄB1");
        t.columns.push_back({QStringLiteral("仕上表部位ｺｰﾄﾞ"), platform::db::SqlType::VarChar, 3});
        c->createTable(t);
    }
    platform::db::releaseSqliteFile(mdf);
    EXPECT_FALSE(Module1::LzhCompress(nullptr, QStringLiteral("a -r"), mdf, folder));
    EXPECT_FALSE(lzhpieces::File_Copy(folder + u'/' + db + QStringLiteral(".lzh"), folder,
                                      lzhpieces::OldVersionPieceSize, series, lzhpieces::DoneNotice::Quiet));
    return folder + u'/' + db + u'.' + series.left(2) + u'1';
}

TEST(FrmDataConvIn, ListsTheSharesFilesAndTakesAnFddSave)
{
    testsupport::ScriptedMessagesScope messages;
    QTemporaryDir dir;
    app::AppState s;
    s.shareRoot = dir.filePath(QStringLiteral("share"));
    const QString data = Frm_DataConvIn::olderFolder(s.shareRoot, 40, 0);
    EXPECT_TRUE(data.endsWith(QStringLiteral("/TEV4SVQZ/QZ/DATA")));
    QDir().mkpath(data);
    for (const char* name : {"Q40_古い.mdf", "Q40_新しい.mdf", "Q35_他.mdf", "Q40_大文字.MDF"}) {
        QFile f(data + u'/' + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        QFile older(data + QStringLiteral("/Q40_古い.mdf"));
        ASSERT_TRUE(older.open(QIODevice::ReadWrite));
        ASSERT_TRUE(older.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    }

    {
        Frm_DataConvIn d(s, 40, 0);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("VXM データ取込"));
        EXPECT_EQ(d.Label1->text(), QStringLiteral("VXM 物件選択"));
        ASSERT_EQ(d.vaSpread1->rowCount(), 3);
        EXPECT_EQ(d.vaSpread1->item(0, 0)->text(), QStringLiteral("Q40_大文字"));
        EXPECT_EQ(d.vaSpread1->item(1, 0)->text(), QStringLiteral("Q40_新しい"));
        EXPECT_EQ(d.vaSpread1->item(2, 0)->text(), QStringLiteral("Q40_古い"));
        // header clicks: the name first descending then ascending, the date first ascending
        const struct { int column; const char* first; } clicks[] = {
            {0, "Q40_新しい"}, {0, "Q40_古い"}, {1, "Q40_古い"}, {1, "Q40_大文字"}};
        for (const auto& c : clicks) {
            d.vaSpread1_HeaderClick(c.column);
            EXPECT_EQ(d.vaSpread1->item(0, 0)->text(), QString::fromUtf8(c.first)) << c.column;
            EXPECT_EQ(d.txtName->text(), QString::fromUtf8(c.first)) << c.column;
        }
        // a file whose extension the share holds in capitals is taken as it is named
        d.vaSpread1->setCurrentCell(0, 0);
        d.cmdOk_Click();
        EXPECT_EQ(d.takeResult().dataFile, data + QStringLiteral("/Q40_大文字.MDF"));
    }
    {
        Frm_DataConvIn d(s, 40, 0);
        d.vaSpread1->setCurrentCell(2, 0);
        EXPECT_EQ(d.txtName->text(), QStringLiteral("Q40_古い"));
        d.cmdOk_Click();
        const auto chosen = d.takeResult();
        EXPECT_EQ(chosen.dataFile, data + QStringLiteral("/Q40_古い.mdf"));
        EXPECT_FALSE(chosen.fdd);
    }
    EXPECT_EQ(Frm_DataConvIn(s, 35, 2).windowTitle(), QStringLiteral("Ver.3.5 マスター取込"));
    EXPECT_EQ(Frm_DataConvIn::olderPattern(35, 2), QStringLiteral("Q35_単位ﾏｽﾀｰ.mdf"));
    EXPECT_EQ(Frm_DataConvIn::olderPattern(30, 6), QStringLiteral("科目設定.mdf"));

    // an FDD save: the first volume of another series refused, then the right one
    const QString unitVolume = volumesOf(dir.filePath(QStringLiteral("fdd1")), QStringLiteral("Q40_単位ﾏｽﾀｰ"), QStringLiteral("100"));
    const QString first = volumesOf(dir.filePath(QStringLiteral("fdd2")), QStringLiteral("Q40_現場"), QStringLiteral("000"));
    messages->answerText(unitVolume);
    messages->answer(platform::mb::OK);
    messages->answerText(first);
    Frm_DataConvIn d(s, 40, 0);
    d.Command1_Click();
    bool refused = false;
    for (const auto& c : messages->calls())
        refused = refused || c.text == QStringLiteral("拡張子が<.001>のファイルを選択してください。");
    EXPECT_TRUE(refused);
    auto chosen = d.takeResult();
    ASSERT_TRUE(chosen.fdd);
    EXPECT_EQ(chosen.name, QStringLiteral("Q40_現場"));
    EXPECT_TRUE(QFileInfo(chosen.dataFile).isFile());
    EXPECT_EQ(QFileInfo(chosen.dataFile).fileName(), QStringLiteral("WKQ40_現場.MDF"));
    const QString folder = chosen.fdd->folder();
    EXPECT_TRUE(chosen.dataFile.startsWith(platform::paths::dataRoot() + QStringLiteral("/TEV8/QZ/TEMP/")));
    chosen.fdd.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace frm_data_conv_in_test
