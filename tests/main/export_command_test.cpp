// The manager's export commands through the program's wiring, on a project
// calculated by the shell's 計算: the export of the selected project writes
// the standard text file while its lock "56" refuses a second workstation;
// the default settings open in mode 0 and are kept when they close.
#include "export/dialog_rules.h"
#include "export/text_file.h"
#include "export/ui/dlg_out_trv.h"
#include "platform/cp932.h"
#include "projects/ui/s_menu.h"
#include "support/calc_project.h"
#include "support/workstation_process.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace export_command_test {

namespace {

using platform::Value;

class ExportCommandTest : public testsupport::CalcProject {
protected:
    // The dialog shown by the command, once it is up.
    static dlg_OutTrv* shownDialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<dlg_OutTrv*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    // Runs `act` on the dialog as soon as the command shows it.
    static void whenShown(std::function<void(dlg_OutTrv&)> act)
    {
        auto* timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            if (dlg_OutTrv* d = shownDialog()) {
                timer->stop();
                timer->deleteLater();
                act(*d);
            }
        });
        timer->start();
    }
    QStringList shownBoxes() const
    {
        QStringList out;
        for (const auto& c : messages_->calls())
            out << c.text;
        return out;
    }
};

} // namespace

TEST_P(ExportCommandTest, TheSelectedProjectIsExportedUnderItsLock)
{
    {
        QPointer<MDI_data_main> w = openShell();
        ASSERT_TRUE(w);
        const QStringList shown = calculate(*w);
        ASSERT_TRUE(w->close()) << shown.join(u'|').toStdString();
    }
    const int heads = db()->scalar(QStringLiteral("SELECT COUNT(*) FROM 科目鑑")).toInt();
    ASSERT_GT(heads, 0);
    s_menu* manager = program_->makeManager();
    manager->manager().txtName = kName;
    testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
    ASSERT_EQ(sato.ask(QStringLiteral("project ") + kDatabase), QStringLiteral("ok"));

    QString during;
    messages_->clear();
    whenShown([&](dlg_OutTrv& d) {
        // A second login is refused while the dialog is open.
        during = sato.ask(QStringLiteral("lock 56"));
        EXPECT_EQ(d.imText1->text(), kName);
        d.selectVersion(2);
        d.Command3->click();
    });
    manager->runCommand(QStringLiteral("trelvanout"));
    EXPECT_EQ(during, QStringLiteral("busy 田中"));
    EXPECT_TRUE(shownBoxes().contains(QStringLiteral("TRELVAN標準TXT出力終了"))) << shownBoxes().join(u'|').toStdString();
    QFile f(dlg_OutTrv_logic::defaultOutputFile(7));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    // The heading, the heads' S lines and, after them, the detail lines
    // under the deepest heads.
    ASSERT_EQ(file.size() % 2818, 0);
    ASSERT_GT(file.size(), (heads + 1) * 2818);
    EXPECT_EQ(file.mid(2818 * (heads + 1) + 70, 1), "M");
    EXPECT_EQ(file.left(2816),
              modOutTrv::TxtRec_Heading(7, db()->scalar(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11"))));
    EXPECT_TRUE(file.endsWith("\r\n"));
    EXPECT_EQ(file.mid(2818 + 70, 1), "S");

    // The row is given back with the dialog: now the other login takes it,
    // and the export is refused with its name.
    EXPECT_EQ(sato.ask(QStringLiteral("lock 56")), QStringLiteral("ok"));
    messages_->clear();
    manager->runCommand(QStringLiteral("trelvanout"));
    EXPECT_EQ(shownBoxes(), QStringList{QStringLiteral("「 佐藤 」 が編集中です。")});
}

TEST_P(ExportCommandTest, TheDefaultSettingsOpenInSettingsModeAndAreKept)
{
    s_menu* manager = [&] {
        program_ = std::make_unique<wiring::Program>(s_);
        return program_->makeManager();
    }();
    QString title;
    whenShown([&](dlg_OutTrv& d) {
        title = d.windowTitle();
        EXPECT_EQ(d.DlgMode, 0);
        d.Option2[2]->setChecked(true);
        d.selectVersion(1);
        d.Command4->click();
    });
    manager->runCommand(QStringLiteral("mnu_OptOutTrelvan"));
    EXPECT_EQ(title, QStringLiteral("TRELVAN標準TXT出力設定"));
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT V4_Opt_TRELVAN_数量端数丸め FROM オプションＶ４ WHERE キー = 1")).toInt(), 3);
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT V4_Opt_TRELVAN_出力バージョン FROM オプションＶ４ WHERE キー = 1")).toInt(), 3);
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = '56'")).toInt(), 0);
    // Opened again, the dialog shows them.
    whenShown([&](dlg_OutTrv& d) {
        EXPECT_TRUE(d.Option2[2]->isChecked());
        EXPECT_TRUE(d.Option4[1]->isChecked());
        d.Command4->click();
    });
    manager->runCommand(QStringLiteral("mnu_OptOutTrelvan"));
}

// The three exports of the data output types through the manager's command
// and the real dialog with its first-use settings (Ver.2, name layout ①,
// half up), on the calculated project whose summaries are then replaced by
// one finish line of 10 ㎡ under one head (unit 2: one decimal). Each file
// is compared with lines worked out from the layout: the heading line, the
// head's S line (level 1, its details one level down: 下階層区分 2, kind M,
// "小計"; 種目 the last two digits of 集計ｺｰﾄﾞ1, 科目 and 集計 "000" and
// "00"; one 式 in each quantity group) and the detail (position (1, 1),
// name in the lower line, no part as 部位名称指示 is 0, codes 01 010 000
// 000 000 001, class 0, list code zeros). The per-floor output reads its
// own head and summary tables; the portion output its portion head.
TEST_P(ExportCommandTest, EachDataOutputTypeWritesItsSummaryThroughTheDialog)
{
    {
        QPointer<MDI_data_main> w = openShell();
        ASSERT_TRUE(w);
        const QStringList shown = calculate(*w);
        ASSERT_TRUE(w->close()) << shown.join(u'|').toStdString();
    }
    {
        auto c = db();
        for (const char* t : {"科目鑑", "科目別集計", "科目階鑑", "科目別階別集計", "部分鑑", "部分別集計"})
            c->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        c->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_科目別階別集計要素1 = '1', V4_Opt_科目別階別集計要素2 = '3', "
                                  "V4_Opt_科目別階別集計要素3 = '5'"));
        for (const char* t : {"科目鑑", "科目階鑑"})
            c->execute(QStringLiteral("INSERT INTO %1 (階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 内外集計, "
                                      "仕上区分集計, 集計名称, 出力順) VALUES (1, '001', '000', '000', '000', '000', '000', 0, 0, '内装工事', 1)")
                           .arg(QString::fromUtf8(t)));
        for (const char* t : {"科目別集計", "科目別階別集計"})
            c->execute(QStringLiteral("INSERT INTO %1 (集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 出力順, データ種別コード, "
                                      "種目ｺｰﾄﾞ, 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 仕上区分ｺｰﾄﾞ, 内外区分ｺｰﾄﾞ, 仕上区分ｺｰﾄﾞ集計用, 内外区分ｺｰﾄﾞ集計用, 細目枝番, "
                                      "細目規格出力順, 仕上名称, 単位ｺｰﾄﾞ, 単位名称, 数量, 変換係数, 変換後数量, 数量２, 変換後数量２, SEQ, 改行数, "
                                      "結合フラグ) VALUES ('001', '000', '000', '000', '000', '000', 1, 0, '01', '010', '001', '001', '0', "
                                      "'001', '0', 1, 0, '床A', '2', '㎡', 10, 0, 10, 10, 10, 1, 0, 0)")
                           .arg(QString::fromUtf8(t)));
        c->execute(QStringLiteral("INSERT INTO 部分鑑 (区分, 種目ｺｰﾄﾞ, 部分1ｺｰﾄﾞ, 部分2ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 名称, キー) "
                                  "VALUES ('0', '01', '000', '000', '000', '工事', 1), ('1', '01', 'A01', '000', '000', '１階', 2)"));
        c->execute(QStringLiteral("INSERT INTO 部分別集計 (ﾘｽﾄ区分, 種目ｺｰﾄﾞ, 部分別ｺｰﾄﾞ1, 部分別ｺｰﾄﾞ2, 部分別ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 内外指示, 細目サブ, "
                                  "部位ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ, 場所名称, 仕上名称, 単位ｺｰﾄﾞ, データ種別コード, 単位名称, 部位名称, 変換後数量, SEQ, "
                                  "改行数) VALUES (1, '01', 'A01', '000', 'A01', '000', '1', '0', '010', '010001', '事務室', 'タイル', '2', 0, "
                                  "'㎡', '床', 4, 1, 0)"));
    }
    s_menu* manager = program_->makeManager();
    manager->manager().txtName = kName;
    auto exportOf = [&](int kind) {
        messages_->clear();
        whenShown([kind](dlg_OutTrv& d) {
            d.selectKind(kind);
            d.selectVersion(0);
            d.Command3->click();
        });
        manager->runCommand(QStringLiteral("trelvanout"));
        // The file of the export before is replaced (the question answered Yes).
        const QString file = dlg_OutTrv_logic::defaultOutputFile(2);
        QStringList expected{QStringLiteral("TRELVAN標準TXT出力終了")};
        if (kind != 0)
            expected.prepend(QStringLiteral("ﾌｧｲﾙ ") + file + QStringLiteral(" は既に存在しています。上書しますか？"));
        EXPECT_EQ(shownBoxes(), expected) << shownBoxes().join(u'|').toStdString();
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto sj = [](const char* t) { return platform::cp932::encode(QString::fromUtf8(t)); };
    auto x = [&](const char* t, int width) {
        QByteArray b = sj(t);
        return b + QByteArray(width - int(b.size()), ' ');
    };
    const QByteArray blanks20(20, ' ');
    auto group = [&](const char* suryo, const char* unit, char decimals, const char* unitCode) {
        return QByteArray(suryo) + x(unit, 4) + " 0000000000" + " 000000000000" + decimals + unitCode + QByteArray(14, ' ') + "0"
               + QByteArray(10, ' ');
    };
    const QByteArray heading = QByteArray(28, '0') + " 0    01" + QByteArray(24, ' ') + x("計算", 40) + QByteArray(40, ' ')
                               + group(" 0000000.000", "", '0', "00").repeated(3) + QByteArray(40, ' ') + x("　　総　　合　　計", 24)
                               + blanks20 + "00" + " 000000.000" + QByteArray(36, ' ') + "00" + blanks20 + "0";
    auto headLine = [&](const char* name, const QByteArray& codes) {
        return QByteArray("1" "001" "000000000000000000000" "001" "S2MM  00") + x(name, 24) + QByteArray(80, ' ')
               + group(" 0000001.000", "式", '0', "01").repeated(3) + QByteArray(40, ' ') + x("        小        計", 24) + blanks20
               + "00" + " 000000.000" + codes + blanks20 + "0";
    };
    const QByteArray costHead = headLine("内装工事", QByteArray("01" "000") + QByteArray(9, ' ') + "00 " + " " + QByteArray(6 + 12, ' ') + "00");
    const QByteArray detail = QByteArray("2" "001" "001" "000000000000000000" "001" "M0 M  10") + QByteArray(24 + 20, ' ') + x("床A", 20)
                              + QByteArray(40, ' ') + group(" 0000010.000", "㎡", '1', "03").repeated(3) + QByteArray(40 + 24, ' ')
                              + blanks20 + "00" + " 000000.000" + "01" "010" "000" "000" "000" "001" "0" "000000" + QByteArray(12, ' ')
                              + "00" + blanks20 + "0";
    ASSERT_EQ(heading.size(), 500);
    ASSERT_EQ(costHead.size(), 500);
    ASSERT_EQ(detail.size(), 500);
    const QByteArray costFile = heading + "\r\n" + costHead + "\r\n" + detail + "\r\n";
    EXPECT_TRUE(exportOf(0) == costFile);
    EXPECT_TRUE(exportOf(2) == costFile);
    // By portion: the portion heads (工事 at level 1, １階 below it) and the
    // detail under １階, the place joined with the part (layout ①).
    const QByteArray portion = exportOf(1);
    ASSERT_EQ(portion.size(), 4 * 502);
    EXPECT_EQ(portion.left(500), heading);
    EXPECT_EQ(portion.mid(502, 36), QByteArray("1" "001" "000000000000000000000" "001" "S2SM  00"));
    EXPECT_EQ(portion.mid(502 + 36, 24), x("工事", 24));
    EXPECT_EQ(portion.mid(1004, 36), QByteArray("2" "001" "001" "000000000000000000" "001" "S3MM  00"));
    EXPECT_EQ(portion.mid(1004 + 36, 24), x("１階", 24));
    EXPECT_EQ(portion.mid(1506, 36), QByteArray("3" "001" "001" "001" "000000000000000" "001" "M0 M  30"));
    EXPECT_EQ(portion.mid(1506 + 36, 24 + 40), x("事務室床", 24) + blanks20 + x("タイル", 20));
    EXPECT_EQ(portion.mid(1506 + 140, 68), group(" 0000004.000", "㎡", '1', "03"));
}

TEV_DB_TEST_SUITE(ExportCommandTest);

} // namespace export_command_test
