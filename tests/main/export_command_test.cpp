// The manager's export commands through the program's wiring, on a project
// calculated by the shell's 計算: the export of the selected project writes
// the standard text file while its lock "56" refuses a second workstation;
// the default settings open in mode 0 and are kept when they close.
#include "export/dialog_rules.h"
#include "export/text_file.h"
#include "common/ui/progress.h"
#include "export/ui/dlg_out_trv.h"
#include "platform/cp932.h"
#include "projects/ui/s_menu.h"
#include "support/calc_project.h"
#include "support/workstation_process.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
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
    // The export of `kind` in Ver.2 through the manager's command and the
    // dialog with its other settings as they stand.
    void exportVer2(s_menu& manager, int kind)
    {
        messages_->clear();
        whenShown([kind](dlg_OutTrv& d) {
            d.selectKind(kind);
            d.selectVersion(0);
            d.Command3->click();
        });
        manager.runCommand(QStringLiteral("trelvanout"));
    }
    // The export through the manager's command with the dialog set by `set`
    // and ＯＫ pressed; a check that keeps the dialog open fails the test
    // (the dialog is then closed without saving).
    void runExport(s_menu& manager, const std::function<void(dlg_OutTrv&)>& set)
    {
        messages_->clear();
        bool leftOpen = false;
        whenShown([&](dlg_OutTrv& d) {
            set(d);
            d.Command3->click();
            if (d.isVisible()) {
                leftOpen = true;
                messages_->answer(platform::mb::No);
                d.Command4->click();
            }
        });
        manager.runCommand(QStringLiteral("trelvanout"));
        EXPECT_FALSE(leftOpen) << shownBoxes().join(u'|').toStdString();
    }
    // The by-part-by-room export of the pattern list's entry `entry`, not
    // by class, through runExport: the written file's bytes.
    QByteArray exportByRoom(s_menu& manager, int entry)
    {
        runExport(manager, [entry](dlg_OutTrv& d) {
            d.selectKind(3);
            d.cmbPattern->setCurrentIndex(d.cmbPattern->findData(entry));
            d.Chk_KubunOut->setChecked(false);
        });
        return fileBytes(dlg_OutTrv_logic::defaultOutputFile(7));
    }
    // The project calculated by the shell's 計算 without the formula check,
    // and the unit 式 in which the by-part-by-room statement counts its
    // level rows.
    void calculateForByRoom()
    {
        {
            QPointer<MDI_data_main> w = openShell();
            ASSERT_TRUE(w);
            setFormulaCheckSwitch(*w, false);
            const QStringList shown = calculate(*w);
            ASSERT_TRUE(w->close()) << shown.join(u'|').toStdString();
        }
        auto units = s_.openDatabase(QString::fromUtf16(schema::kUnitMaster));
        units->execute(QStringLiteral("DELETE FROM 単位ﾏｽﾀｰ WHERE 単位ｺｰﾄﾞ = '5'"));
        units->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('5', '式', '1')"));
    }
    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList shownBoxes() const
    {
        QStringList out;
        for (const auto& c : messages_->calls())
            out << c.text;
        return out;
    }
    // The export's end was said (its box names the file written).
    bool doneShown() const
    {
        for (const QString& t : shownBoxes())
            if (t.startsWith(QStringLiteral("TRELVAN標準TXT出力終了\r\n出力ﾌｧｲﾙ：")))
                return true;
        return false;
    }
};

// An X field of a Ver.2 line: the text in Shift-JIS, blanks after it.
QByteArray textField(const char* text, int width)
{
    const QByteArray b = platform::cp932::encode(QString::fromUtf8(text));
    return b + QByteArray(width - int(b.size()), ' ');
}

// A quantity group of a Ver.2 line (68 bytes): quantity, unit, a price of
// 0, an amount of 0, decimals and unit number, an empty price reference.
QByteArray quantityGroup(const char* suryo, const char* unit, char decimals, const char* unitCode)
{
    return QByteArray(suryo) + textField(unit, 4) + " 0000000000" + " 000000000000" + decimals + unitCode + QByteArray(14, ' ')
           + "0" + QByteArray(10, ' ');
}

// Empty when the files are equal; else where they first differ, in lines
// of `lineLength` bytes and CR LF, with the bytes from there.
std::string fileDifference(const QByteArray& got, const QByteArray& expected, int lineLength)
{
    if (got == expected)
        return {};
    qsizetype i = 0;
    while (i < got.size() && i < expected.size() && got[i] == expected[i])
        ++i;
    const qsizetype stride = lineLength + 2;
    return "sizes " + std::to_string(got.size()) + "/" + std::to_string(expected.size()) + ", line " + std::to_string(i / stride + 1)
           + " byte " + std::to_string(i % stride + 1) + ": got [" + got.mid(i, 30).toStdString() + "] expected ["
           + expected.mid(i, 30).toStdString() + "]";
}


// The by-part-by-room export's Ver.7 lines (2816 bytes), field by field.
// A quantity group: quantity (13), unit (4), a price of 0.0 (15), an
// amount of 0 (13), decimals and unit number (3), then the price
// reference: no work type, "0" and no cost item (4), no part, material or
// specification, adopted 0, and, with `listing`, 10 blanks (74 or 64).
QByteArray v7Group(const char* suryo, const char* unit, const char* decimalsUnit, bool listing)
{
    QByteArray g = QByteArray(suryo) + textField(unit, 4) + " 000000000000.0" + " 000000000000" + decimalsUnit + "  " + "0   "
                   + QByteArray(9, ' ') + "0";
    return listing ? g + QByteArray(10, ' ') : g;
}

// The codes from 種目 to Ｕコード３ (44 bytes): 種目 2, 科目 4, 部位,
// 材料 and 摘要 3 each, 集計 3, 内外 1, リストコード 13, Ｕコード１ 4, two
// empty Ｕコード.
QByteArray v7Codes(const char* shumoku, const char* kamoku, const char* bui, const char* zairyo, const char* shukei,
                   const char* naigai, const char* list, const char* u1)
{
    return textField(shumoku, 2) + textField(kamoku, 4) + textField(bui, 3) + textField(zairyo, 3) + QByteArray(3, ' ')
           + textField(shukei, 3) + textField(naigai, 1) + textField(list, 13) + textField(u1, 4) + QByteArray(8, ' ');
}

struct V7Row {
    int level;
    std::vector<int> pos; // numbers of levels 1 to 12 (0 below the row's level)
    int order;
    const char* marks;    // データ種別 … 番号コード (9 bytes)
    const char* part;     // 部位名 after its 20-byte key
    const char* name;     // 名称下
    const char* spec;     // 摘要下
    const char* suryo;
    const char* unit;
    const char* decimalsUnit;
    const char* kei;      // 計表現前
    QByteArray codes;
    QByteArray list10;    // the last ten of the list code
};

// One line: level (2), the twelve numbers (4 each), 16 zeros, the order
// (4), the marks, 部位名 and the four name lines (32 each), the three
// groups, two empty remarks (20 each), 計表現前 and 計表現後 (32 each), 従属
// 行数 00, 別紙分母 " 000000.000", the codes, 均等割 and 別紙小数 "00",
// 891 blanks, "1", 96 blanks, the first group without its listing, 320
// blanks, the list code's last ten, 7 blanks, then the constant tail: four
// blocks of 42 blanks, "000.0", " 000000000000.0" and 40 blanks, 81
// blanks, four of "00000.00", 6 blanks, "0000000.000" and 6 blanks, 184
// blanks, a blank mark and "00000".
QByteArray v7Line(const V7Row& r)
{
    QByteArray l = QByteArray::number(r.level).rightJustified(2, '0');
    for (size_t k = 0; k < 12; ++k)
        l += QByteArray::number(k < r.pos.size() ? r.pos[k] : 0).rightJustified(4, '0');
    l += QByteArray(16, '0') + QByteArray::number(r.order).rightJustified(4, '0') + r.marks;
    l += textField(r.part, 32) + QByteArray(32, ' ') + textField(r.name, 32) + QByteArray(32, ' ') + textField(r.spec, 32);
    l += v7Group(r.suryo, r.unit, r.decimalsUnit, true).repeated(3) + QByteArray(40, ' ') + textField(r.kei, 32) + QByteArray(32, ' ');
    l += "00" " 000000.000" + r.codes + "00";
    l += QByteArray(891, ' ') + "1" + QByteArray(96, ' ') + v7Group(r.suryo, r.unit, r.decimalsUnit, false) + QByteArray(320, ' ')
         + r.list10 + QByteArray(7, ' ');
    for (int i = 0; i < 4; ++i)
        l += QByteArray(42, ' ') + "000.0" + " 000000000000.0" + QByteArray(40, ' ');
    l += QByteArray(81, ' ');
    for (int i = 0; i < 4; ++i)
        l += QByteArray("00000.00") + QByteArray(6, ' ') + "0000000.000" + QByteArray(6, ' ');
    l += QByteArray(184, ' ') + " 00000";
    EXPECT_EQ(l.size(), 2816) << r.part;
    return l;
}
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
    EXPECT_TRUE(doneShown()) << shownBoxes().join(u'|').toStdString();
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
        EXPECT_EQ(d.DlgMode, dlg_OutTrv_logic::OutTrvMode::DefaultSettings);
        d.Option2[2]->setChecked(true);
        d.selectVersion(1);
        d.Command4->click();
    });
    // An error-text database without the texts of the newer checks gets
    // them when the settings open.
    const QString codes = QStringLiteral("('D91460', 'Y99999', 'D91470', 'C12500', 'D91480')");
    const auto texts = s_.openDatabase(QStringLiteral("Q80_仕上エラー"));
    texts->execute(QStringLiteral("DELETE FROM エラーファイル WHERE エラーコード IN ") + codes);
    manager->runCommand(QStringLiteral("mnu_OptOutTrelvan"));
    EXPECT_EQ(title, QStringLiteral("TRELVAN標準TXT出力設定"));
    EXPECT_EQ(texts->scalar(QStringLiteral("SELECT COUNT(*) FROM エラーファイル WHERE エラーコード IN ") + codes).toInt(), 5);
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
    // A settings database that cannot be opened: the database, the error and
    // the connection on three lines; nothing opens and the lock goes back.
    const auto opener = s_.openDatabase;
    s_.openDatabase = [opener](const QString& db) -> std::unique_ptr<platform::db::Connection> {
        if (db == QString::fromUtf16(schema::kBasicInfoDatabase))
            throw platform::Error(3704, QStringLiteral("closed"));
        return opener(db);
    };
    messages_->clear();
    manager->runCommand(QStringLiteral("mnu_OptOutTrelvan"));
    s_.openDatabase = opener;
    ASSERT_EQ(messages_->calls().size(), 1u);
    const QStringList lines = messages_->calls()[0].text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("ﾌｧｲﾙ ＱＺ基本情報が開けません．処理を中止します．"));
    EXPECT_EQ(lines[1], QStringLiteral("ｴﾗｰ番号 [3704], ｴﾗｰ内容 [closed]"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("ｺﾈｸｼｮﾝ [")));
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = '56'")).toInt(), 0);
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
        exportVer2(*manager, kind);
        // The file of the export before is replaced (the question answered Yes).
        const QString file = dlg_OutTrv_logic::defaultOutputFile(2);
        QStringList expected{dlg_OutTrv_logic::DoneMessage(file)};
        if (kind != 0)
            expected.prepend(QStringLiteral("ﾌｧｲﾙ ") + file + QStringLiteral(" は既に存在しています。上書しますか？"));
        EXPECT_EQ(shownBoxes(), expected) << shownBoxes().join(u'|').toStdString();
        return fileBytes(file);
    };
    const auto x = textField;
    const auto group = quantityGroup;
    const QByteArray blanks20(20, ' ');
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

// The by-part-by-room export builds its summary from a work file under the
// system-file lock: while another workstation holds that lock the export is
// refused with its message and writes nothing (the old file stays); once
// given back, the same export writes its Ver.7 file and gives the lock back.
TEST_P(ExportCommandTest, TheByRoomExportIsRefusedWhileAnotherWorkstationHoldsTheSystemFile)
{
    ASSERT_NO_FATAL_FAILURE(calculateForByRoom());
    s_menu* manager = program_->makeManager();
    manager->manager().txtName = kName;
    testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
    ASSERT_EQ(sato.ask(QStringLiteral("sysfile")), QStringLiteral("ok"));
    const QString file = dlg_OutTrv_logic::defaultOutputFile(7);
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old file");
    }
    auto exportByRoom = [&] {
        runExport(*manager, [](dlg_OutTrv& d) { d.selectKind(3); });
        return fileBytes(file);
    };
    const QString refused = QStringLiteral("ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。");
    EXPECT_EQ(exportByRoom(), "old file");
    EXPECT_TRUE(shownBoxes().contains(refused)) << shownBoxes().join(u'|').toStdString();
    EXPECT_FALSE(doneShown());

    ASSERT_EQ(sato.ask(QStringLiteral("unsysfile")), QStringLiteral("ok"));
    const QByteArray written = exportByRoom();
    EXPECT_TRUE(doneShown()) << shownBoxes().join(u'|').toStdString();
    EXPECT_FALSE(shownBoxes().contains(refused));
    ASSERT_GT(written.size(), 2818);
    EXPECT_EQ(written.size() % 2818, 0);
    EXPECT_EQ(written.left(2816), modOutTrv::TxtRec_Heading(7, db()->scalar(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11"))));
    // The lock was the run's: the other workstation takes it again.
    EXPECT_EQ(sato.ask(QStringLiteral("sysfile")), QStringLiteral("ok"));
}

// The calculated fixture's own summaries, exported through the dialog with
// its first-use settings (Ver.2, name layout ①, half up): 科目別集計 and
// 科目別集計(階別), each file compared as bytes with lines worked out here.
// The summary the 計算 leaves: finishes 1 and 2 (alike, 17.28 ㎡ each, on
// floors 1 and 2) share SEQ 1 with branches 1 and 2, finish 3 (t2.5,
// 16.47 ㎡, floor 1) is SEQ 2; every row is of class 11 under the head
// 001/010/001 (内装工事 / 床仕上 / 床), whose path sums by finish class.
// - Overall: the second row of SEQ 1 is a detail without a destination
//   (same SEQ, another branch): the question is asked and, answered Yes,
//   it gets no line of its own; its quantity is already in the line of
//   SEQ 1, which adds the following rows of its SEQ: 34.56, shown with
//   the unit's one decimal half up, 34.6; SEQ 2 gives 16.5.
// - Per floor: the heads of 科目階鑑 (内装工事, an unnamed floor level,
//   １階 and ２階, 床仕上, 床 on each floor) with no summary codes, as the
//   per-floor layout names none; floor 1 holds 17.3 and 16.5, floor 2 17.3.
// Under each 床 head (level n, its S line 下階層区分 n+1, kind M,
// "        小        計") come at level n+1: the class heading "＜  一般 ＞"
// (comment line, the first heading under the head: no empty line before
// it) at position 1, then one detail per SEQ: part 床 (part name shown as
// the cost item 010 is above the work-section code), name in the lower line
// (14 bytes fit 20), the specification in the lower specification line,
// codes 01 010 001 001 000 001, class 0, list code 001000 (the first six of
// 0010000000001), quantity with one decimal and unit number 03 (unit 2).
TEST_P(ExportCommandTest, TheCalculatedFixturesOwnSummariesAreExportedAsWorkedByHand)
{
    db()->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別科目別集計選択 = 1, V4_Opt_階別科目別集計ﾀｲﾌﾟ = 0"));
    {
        QPointer<MDI_data_main> w = openShell();
        ASSERT_TRUE(w);
        setFormulaCheckSwitch(*w, false);
        const QStringList shown = calculate(*w);
        ASSERT_TRUE(w->close()) << shown.join(u'|').toStdString();
    }
    s_menu* manager = program_->makeManager();
    manager->manager().txtName = kName;
    const QString file = dlg_OutTrv_logic::defaultOutputFile(2);
    auto exportOf = [&](int kind) {
        exportVer2(*manager, kind);
        return fileBytes(file);
    };
    const QByteArray b20(20, ' ');
    // A line: 階層コード１, the eight positions, the order, the marks, 部位名,
    // the four name and specification lines, the groups, 計表現前, codes.
    auto line = [&](const char* levels, const char* marks, const char* part, const QByteArray& names, const QByteArray& groups,
                    const char* caption, const QByteArray& codes) {
        QByteArray l = QByteArray(levels) + marks + textField(part, 24) + names + groups + QByteArray(40, ' ')
                       + textField(caption, 24) + b20 + "00" + " 000000.000" + codes + QByteArray(12, ' ') + "00" + b20 + "0";
        EXPECT_EQ(l.size(), 500) << levels;
        return l;
    };
    const QByteArray oneSet = quantityGroup(" 0000001.000", "式", '0', "01").repeated(3);
    const QByteArray nothing = quantityGroup(" 0000000.000", "", '0', "00").repeated(3);
    auto sqm = [](const char* q) { return quantityGroup(q, "㎡", '1', "03").repeated(3); };
    const QByteArray noNames(80, ' ');
    auto finish = [&](const char* spec) { return b20 + textField("ビニル床シート", 20) + b20 + textField(spec, 20); };
    const QByteArray classHeading = b20 + textField("   ＜  一般 ＞", 20) + QByteArray(40, ' ');
    const QByteArray detailCodes = QByteArray("01" "010" "001" "001" "000" "001" "0" "001000");
    const QByteArray headingCodes = QByteArray("01" "010" "000" "000" "000" "001" "0") + QByteArray(6, ' ');
    // Summary codes of a level: 種目, 科目, then the last two digits of the
    // level's 集計 code ("000" above the 集計 level).
    auto levelCodes = [](const char* kamoku, const char* shukei) {
        return QByteArray("01") + kamoku + QByteArray(9, ' ') + shukei + QByteArray(7, ' ');
    };
    const char* total = "            計";
    const char* subtotal = "        小        計";
    const QByteArray heading = QByteArray(28, '0') + " 0    01" + QByteArray(24, ' ') + textField("計算", 40) + QByteArray(40, ' ')
                               + nothing + QByteArray(40, ' ') + textField("　　総　　合　　計", 24) + b20 + "00" + " 000000.000"
                               + QByteArray(36, ' ') + "00" + b20 + "0";
    ASSERT_EQ(heading.size(), 500);
    auto fileOf = [](const std::vector<QByteArray>& lines) {
        QByteArray f;
        for (const QByteArray& l : lines)
            f += l + "\r\n";
        return f;
    };

    const QByteArray overall = fileOf({
        heading,
        line("1" "001000000000000000000000" "001", "S2SM  00", "内装工事", noNames, oneSet, total, levelCodes("000", "00 ")),
        line("2" "001001000000000000000000" "001", "S3SM  00", "床仕上", noNames, oneSet, total, levelCodes("010", "00 ")),
        line("3" "001001001000000000000000" "001", "S4MM  00", "床", noNames, oneSet, subtotal, levelCodes("010", "01 ")),
        line("4" "001001001001000000000000" "001", "M0 C  10", "", classHeading, nothing, "", headingCodes),
        line("4" "001001001002000000000000" "002", "M0 M  30", "床", finish("t2.0"), sqm(" 0000034.600"), "", detailCodes),
        line("4" "001001001003000000000000" "003", "M0 M  30", "床", finish("t2.5"), sqm(" 0000016.500"), "", detailCodes),
    });
    EXPECT_EQ(fileDifference(exportOf(0), overall, 500), "");
    const QString question = QStringLiteral("科目別集計先がない明細があります。処理を続けますか？");
    ASSERT_EQ(shownBoxes().size(), 2) << shownBoxes().join(u'|').toStdString();
    EXPECT_TRUE(shownBoxes()[0].startsWith(question)) << shownBoxes()[0].toStdString();
    EXPECT_TRUE(shownBoxes()[0].endsWith(QStringLiteral("01 010 001"))) << shownBoxes()[0].toStdString();
    EXPECT_TRUE(shownBoxes()[1].startsWith(QStringLiteral("TRELVAN標準TXT出力終了\r\n"))) << shownBoxes()[1].toStdString();

    const QByteArray none(24, ' ');
    const QByteArray perFloor = fileOf({
        heading,
        line("1" "001000000000000000000000" "001", "S2SM  00", "内装工事", noNames, oneSet, total, none),
        line("2" "001001000000000000000000" "001", "S3SM  00", "", noNames, oneSet, total, none),
        line("3" "001001001000000000000000" "001", "S4SM  00", " 1階", noNames, oneSet, total, none),
        line("3" "001001002000000000000000" "002", "S4SM  00", " 2階", noNames, oneSet, total, none),
        line("4" "001001001001000000000000" "001", "S5SM  00", "床仕上", noNames, oneSet, total, none),
        line("4" "001001002001000000000000" "001", "S5SM  00", "床仕上", noNames, oneSet, total, none),
        line("5" "001001001001001000000000" "001", "S6MM  00", "床", noNames, oneSet, subtotal, none),
        line("5" "001001002001001000000000" "001", "S6MM  00", "床", noNames, oneSet, subtotal, none),
        line("6" "001001001001001001000000" "001", "M0 C  10", "", classHeading, nothing, "", headingCodes),
        line("6" "001001001001001002000000" "002", "M0 M  30", "床", finish("t2.0"), sqm(" 0000017.300"), "", detailCodes),
        line("6" "001001001001001003000000" "003", "M0 M  30", "床", finish("t2.5"), sqm(" 0000016.500"), "", detailCodes),
        line("6" "001001002001001001000000" "001", "M0 C  10", "", classHeading, nothing, "", headingCodes),
        line("6" "001001002001001002000000" "002", "M0 M  30", "床", finish("t2.0"), sqm(" 0000017.300"), "", detailCodes),
    });
    EXPECT_EQ(fileDifference(exportOf(2), perFloor, 500), "");
    EXPECT_EQ(shownBoxes(), QStringList({QStringLiteral("ﾌｧｲﾙ ") + file + QStringLiteral(" は既に存在しています。上書しますか？"),
                                         dlg_OutTrv_logic::DoneMessage(file)}));
}

// The by-part-by-room export of the calculated fixture through the
// manager's command and the real dialog, Ver.7, the list's パターン１, ４
// and １２ (patterns 1, 4 and 14) and パターン４ by finish class, each file
// compared as bytes with the lines worked out here (the heading is the
// project's, as for every export). The fixture: rooms 101 (floor 1:
// finishes t2.0 17.28 ㎡ and t2.5 16.47 ㎡) and 201 (floor 2: t2.0 17.28
// ㎡), all of part 001, cost item 010, summary code 001, class 11 (一般),
// unit 2 (㎡, one decimal: 17.3, 16.5, 34.6 added up).
// - Level rows: one 式 (unit 5) each, 計表現前 "計", shown as S with
//   their children's level and kind; the first levels (work, sides,
//   openings, the class) carry their number as 科目 ("0" and the number)
//   and Ｕコード１, the levels below 種目 20, 科目 "0" and the three-digit
//   number, Ｕコード１ the number.
// - Detail rows: part 床, the finish in 名称下 and the specification in 摘要
//   下, 種目 20, 科目 0010, part 001, material 001, 集計 001, inside 1, the
//   list code 001 + finish code, Ｕコード１ the cost item 010.
// - Pattern 1: the exterior categories (all empty; 外部開口部 the openings'
//   place), under 内部仕上工事 the major parts (the project's table is
//   empty: one nameless row; part 001, in none, goes to その他ｶﾃｺﾞﾘ), the t2.0
//   finish of both rooms added up (34.6) and t2.5.
// - Pattern 4: the categories, the rooms apart (" 1階 事務室", " 2階 事務室",
//   counted 1 室, a unit without a number: 000) with their own quantities,
//   開口部 with its two groups.
// - Pattern 14: the rooms straight under 内部仕上工事, no categories (the
//   exterior a detail level of its own).
// - By class: the one class 一般 under the top, everything else a level
//   lower.
TEST_P(ExportCommandTest, TheByRoomExportThroughTheDialogWritesTheLinesWorkedByHand)
{
    ASSERT_NO_FATAL_FAILURE(calculateForByRoom());
    // Output by finish class asks every side to be summed by class.
    db()->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_内部仕上区分集計 = '1', V4_Opt_外部仕上区分集計 = '1', "
                                 "V4_Opt_雑仕上区分集計 = '1'"));
    s_menu* manager = program_->makeManager();
    manager->manager().txtName = kName;
    const QString file = dlg_OutTrv_logic::defaultOutputFile(7);
    auto exportOf = [&](int entry, bool perClass) {
        messages_->clear();
        whenShown([&](dlg_OutTrv& d) {
            d.selectKind(3);
            d.cmbPattern->setCurrentIndex(d.cmbPattern->findData(entry));
            d.Chk_KubunOut->setChecked(perClass);
            d.Command3->click();
        });
        manager->runCommand(QStringLiteral("trelvanout"));
        EXPECT_TRUE(doneShown()) << shownBoxes().join(u'|').toStdString();
        return fileBytes(file);
    };
    const QByteArray heading = modOutTrv::TxtRec_Heading(7, db()->scalar(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11")));
    auto fileOf = [&](const std::vector<V7Row>& rows) {
        QByteArray f = heading + "\r\n";
        for (const V7Row& r : rows)
            f += v7Line(r) + "\r\n";
        return f;
    };
    const char* one = " 0000001.0000";
    auto top = [&](int level, std::vector<int> pos, int n, const char* marks, const char* part) {
        const QByteArray no = QByteArray::number(n);
        return V7Row{level, std::move(pos), n, marks, part, "", "", one, "式", "005", "計",
                     v7Codes("", ("0" + no).constData(), "", "", "000", "", "", no.constData()), "0000000000"};
    };
    auto below = [&](int level, std::vector<int> pos, int n, const char* marks, const char* part, const char* unit = "式",
                     const char* decimalsUnit = "005") {
        const QByteArray no = QByteArray::number(n).rightJustified(3, '0');
        return V7Row{level, std::move(pos), n, marks, part, "", "", one, unit, decimalsUnit, "計",
                     v7Codes("20", ("0" + no).constData(), "", "", "000", "", "", no.constData()), "0000000000"};
    };
    auto detail = [&](int level, std::vector<int> pos, int n, const char* spec, const char* suryo, const char* finish) {
        const QByteArray list = QByteArray("001000000000") + finish;
        return V7Row{level, std::move(pos), n, "M00 M  00", "床", "ビニル床シート", spec, suryo, "㎡", "102", "",
                     v7Codes("20", "0010", "001", "001", "001", "1", list.constData(), "010"), "000000000" + QByteArray(finish)};
    };
    const char* t20 = " 0000017.3000";
    const char* t25 = " 0000016.5000";
    const std::vector<std::pair<int, const char*>> categories = {{1, "屋根・屋上"}, {2, "外壁"}, {3, "外部雑"}, {4, "ﾊﾞﾙｺﾆｰ他"}, {5, "外部階段"}};

    std::vector<V7Row> p1 = {top(1, {1}, 1, "S02SM  00", "建築工事"), top(2, {1, 1}, 1, "S03SM  00", "外部仕上工事"),
                             top(2, {1, 2}, 2, "S03SM  00", "内部仕上工事")};
    for (const auto& [n, name] : categories)
        p1.push_back(below(3, {1, 1, n}, n, "S04MM  00", name));
    p1.push_back(below(3, {1, 1, 6}, 6, "S04SM  00", "外部開口部"));
    p1.push_back(below(3, {1, 2, 1}, 1, "S04MM  00", ""));
    p1.push_back(below(3, {1, 2, 2}, 2, "S04MM  00", "その他ｶﾃｺﾞﾘ"));
    p1.push_back(below(3, {1, 2, 3}, 3, "S04SM  00", "内部開口部"));
    p1.push_back(detail(4, {1, 2, 2, 1}, 1, "t2.0", " 0000034.6000", "1"));
    p1.push_back(detail(4, {1, 2, 2, 2}, 2, "t2.5", t25, "3"));
    EXPECT_EQ(fileDifference(exportOf(1, false), fileOf(p1), 2816), "");

    // Pattern 4, and by class (the class level 2, the rest one lower).
    auto pattern4 = [&](bool byClass) {
        const int d = byClass ? 1 : 0;
        auto at = [&](std::vector<int> pos) {
            if (byClass)
                pos.insert(pos.begin() + 1, 1);
            return pos;
        };
        auto m = [&](const char* plain, const char* shifted) { return byClass ? shifted : plain; };
        std::vector<V7Row> rows = {top(1, {1}, 1, "S02SM  00", "建築工事")};
        if (byClass)
            rows.push_back(below(2, {1, 1}, 1, "S03SM  00", "一般"));
        rows.push_back(top(2 + d, at({1, 1}), 1, m("S03SM  00", "S04SM  00"), "外部仕上工事"));
        rows.push_back(top(2 + d, at({1, 2}), 2, m("S03SM  00", "S04SM  00"), "内部仕上工事"));
        rows.push_back(top(2 + d, at({1, 3}), 3, m("S03SM  00", "S04SM  00"), "開口部"));
        for (const auto& [n, name] : categories)
            rows.push_back(below(3 + d, at({1, 1, n}), n, m("S04SM  00", "S05SM  00"), name));
        rows.push_back(below(3 + d, at({1, 2, 1}), 1, m("S04MM  00", "S05MM  00"), " 1階 事務室", "室", "000"));
        rows.push_back(below(3 + d, at({1, 2, 2}), 2, m("S04MM  00", "S05MM  00"), " 2階 事務室", "室", "000"));
        rows.push_back(below(3 + d, at({1, 3, 1}), 1, m("S04SM  00", "S05SM  00"), "外部開口部"));
        rows.push_back(below(3 + d, at({1, 3, 2}), 2, m("S04SM  00", "S05SM  00"), "内部開口部"));
        rows.push_back(detail(4 + d, at({1, 2, 1, 1}), 1, "t2.0", t20, "1"));
        rows.push_back(detail(4 + d, at({1, 2, 1, 2}), 2, "t2.5", t25, "3"));
        rows.push_back(detail(4 + d, at({1, 2, 2, 1}), 1, "t2.0", t20, "2"));
        return rows;
    };
    EXPECT_EQ(fileDifference(exportOf(4, false), fileOf(pattern4(false)), 2816), "");
    // The class row's 科目 is its class number in four digits.
    std::vector<V7Row> byClass = pattern4(true);
    byClass[1].codes = v7Codes("", "0001", "", "", "000", "", "", "001");
    EXPECT_EQ(fileDifference(exportOf(4, true), fileOf(byClass), 2816), "");

    std::vector<V7Row> p14 = {top(1, {1}, 1, "S02SM  00", "建築工事"), top(2, {1, 1}, 1, "S03MM  00", "外部仕上工事"),
                              top(2, {1, 2}, 2, "S03SM  00", "内部仕上工事"), top(2, {1, 3}, 3, "S03SM  00", "開口部"),
                              below(3, {1, 2, 1}, 1, "S04MM  00", " 1階 事務室", "室", "000"),
                              below(3, {1, 2, 2}, 2, "S04MM  00", " 2階 事務室", "室", "000"),
                              below(3, {1, 3, 1}, 1, "S04SM  00", "外部開口部"), below(3, {1, 3, 2}, 2, "S04SM  00", "内部開口部"),
                              detail(4, {1, 2, 1, 1}, 1, "t2.0", t20, "1"), detail(4, {1, 2, 1, 2}, 2, "t2.5", t25, "3"),
                              detail(4, {1, 2, 2, 1}, 1, "t2.0", t20, "2")};
    EXPECT_EQ(fileDifference(exportOf(12, false), fileOf(p14), 2816), "");
}

TEV_DB_TEST_SUITE(ExportCommandTest);

// The calculated fixture with a type room: type 1 (Aタイプ, counted 3
// times in the outline), its room 301 on floor 1 with finish 1 over
// 5.40 × 3.20 = 17.28 ㎡.
class ExportTypeRoomTest : public ExportCommandTest {
protected:
    QString snapshotName() const override { return QStringLiteral("calc-typeroom"); }
    void addToState() override
    {
        // Type rooms beside the floors' rooms.
        db()->execute(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'"));
        db()->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', '1')"));
        putNames({{"ﾀｲﾌﾟ名称", "T", "00", "000", "001", "Aタイプ"}, {"部屋名称", "7", "00", "000", "002", "住戸"}});
        auto c = db();
        c->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数, SEQNO) "
                                  "VALUES ('A4', 1, 0, ' 1', '001', '3', 1)"));
        c->execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (区分, キー１, キー２, 連番, 枝番, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, "
                                  "部屋ＮＯ, 部屋名称ｺｰﾄﾞ, 部屋名称, 個所, 最大寸法Ｘ, 最大寸法Ｙ, ﾀｲﾌﾟ, 増減寸法Ｘ, 増減寸法Ｙ, 天井, "
                                  "巾木, 部分別ｺｰﾄﾞ, ＳＥＱＮＯ, ショットコード, ｶﾃｺﾞﾘ) VALUES ('D1', 31, 31, 31, 31, 11, ' 1', '  ', "
                                  "' 301', '002', '住戸', '1', '540', '320', '1', '540', '320', '250', '60', '   ', 3100, 0, 0)"));
        c->execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (区分, 連番Ｄ１, 連番Ｄ９, 枝番, キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, "
                                  "仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, "
                                  "集計ｺｰﾄﾞ, 仕上名称, 規格名称, 単位, 増減式, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) "
                                  "VALUES ('D9', 31, 3111, 31, 31, 1, 1, '001', '0000000001', '001', '0000000001', '010', '001', "
                                  "'010', '01', 'ビニル床シート', 't2.0', '2', 'A*B', 3111, 3111, 0, 0)"));
    }
};

// The type room through 計算 and the by-part-by-room export: in pattern 4
// (the list's パターン４) its room row is named by the type and counted by
// the type count (3 室) and its finish keeps the room's own 17.3 ㎡; in
// pattern 1 the t2.0 finish adds the two rooms and three times the type
// room: 17.28 × 2 + 17.28 × 3 = 86.40.
TEST_P(ExportTypeRoomTest, ATypeRoomIsCountedByItsTypeInTheByRoomExport)
{
    ASSERT_NO_FATAL_FAILURE(calculateForByRoom());
    EXPECT_EQ(findings(), QStringList());
    s_menu* manager = program_->makeManager();
    manager->manager().txtName = kName;
    auto exportOf = [&](int entry) {
        const QByteArray bytes = exportByRoom(*manager, entry);
        EXPECT_TRUE(doneShown()) << shownBoxes().join(u'|').toStdString();
        QStringList lines;
        for (const QByteArray& l : bytes.split('\n'))
            lines << platform::cp932::decode(l);
        return lines;
    };
    // A line of the file by its level and position digits, blanks folded.
    auto lineAt = [](const QStringList& lines, const char* position) {
        for (const QString& l : lines)
            if (l.startsWith(QString::fromUtf8(position)))
                return l.simplified();
        return QString();
    };
    const QStringList p4 = exportOf(4);
    // Under 内部仕上工事 the third room: the type room by its type name,
    // 3 室; its finish t2.0 at 17.28 → 17.3 ㎡, the same as each plain room.
    EXPECT_TRUE(lineAt(p4, "03000100020003").contains(QString::fromUtf8("S04MM 00Aタイプ 住戸 0000003.0000室"))) << lineAt(p4, "03000100020003").toStdString();
    EXPECT_TRUE(lineAt(p4, "040001000200030001").contains(QString::fromUtf8("床 ビニル床シート t2.0 0000017.3000㎡"))) << lineAt(p4, "040001000200030001").toStdString();
    EXPECT_EQ(lineAt(p4, "040001000200030002"), QString());
    const QStringList p1 = exportOf(1);
    EXPECT_TRUE(lineAt(p1, "040001000200020001").contains(QString::fromUtf8("床 ビニル床シート t2.0 0000086.4000㎡"))) << lineAt(p1, "040001000200020001").toStdString();
    EXPECT_TRUE(lineAt(p1, "040001000200020002").contains(QString::fromUtf8("床 ビニル床シート t2.5 0000016.5000㎡"))) << lineAt(p1, "040001000200020002").toStdString();
}


// The transfer before the by-room export runs without showing the run
// window (so without a stop button to press): the export runs through,
// twice in a row, and the system file is free between the two.
TEST_P(ExportCommandTest, TheTransferRunsWithoutTheRunWindowAndFreesTheLock)
{
    progress::ui::installWindows();
    ASSERT_NO_FATAL_FAILURE(calculateForByRoom());
    s_menu* manager = program_->makeManager();
    manager->manager().txtName = kName;
    auto exportOf = [&](int entry) {
        bool seen = false;
        auto* watch = new QTimer;
        watch->setInterval(0);
        QObject::connect(watch, &QTimer::timeout, [&seen] {
            const sak_jyoho& w = sak_jyoho::instance();
            if (w.isVisible() && w.Label1->text() == QStringLiteral("計算データ変換中"))
                seen = true;
        });
        watch->start();
        const QByteArray bytes = exportByRoom(*manager, entry);
        delete watch;
        EXPECT_FALSE(seen);
        return bytes;
    };
    const QByteArray first = exportOf(4);
    ASSERT_FALSE(first.isEmpty()) << shownBoxes().join(u'|').toStdString();
    EXPECT_FALSE(sak_jyoho::instance().isVisible());
    EXPECT_NE(exportOf(1), first);
    EXPECT_TRUE(doneShown()) << shownBoxes().join(u'|').toStdString();
    EXPECT_FALSE(shownBoxes().contains(
        QStringLiteral("その他集計を中止しました。TRELVAN標準TXT出力する場合､再度 その他集計処理を実行して下さい。")));
}

TEV_DB_TEST_SUITE(ExportTypeRoomTest);

// The calculated fixture with two portions in its outline: 事務所部分 (001),
// which room 101 names, and 店舗部分 (002), which holds part 001, so room
// 201 (no portion of its own) falls to it by its part; the finish list
// gives finish 1 the place 事務室. 計算 leaves the portion heads (内装工事,
// then the two portions under it) and one summary row per portion and
// finish-list code.
class ExportPortionTest : public ExportCommandTest {
protected:
    QString snapshotName() const override { return QStringLiteral("calc-portions"); }
    void addToState() override
    {
        putNames({{"部分名称", "2", "00", "000", "001", "事務所部分"}, {"部分名称", "2", "00", "000", "002", "店舗部分"}});
        auto c = db();
        c->execute(QStringLiteral("INSERT INTO O_建物部分別A3 (区分, 連番, 枝番, 種目ｺｰﾄﾞ, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, 集計ｺｰﾄﾞ, 部位ｺｰﾄﾞ, SEQNO) "
                                  "VALUES ('A3', 1, 0, '01', '001', '   ', '  ', '   ', 1), "
                                  "('A3', 2, 0, '  ', '002', '   ', '  ', '   ', 2), ('A3', 3, 0, '  ', '   ', '   ', '  ', '001', 3)"));
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 部分別ｺｰﾄﾞ = '001' WHERE 部屋ＮＯ = ' 101'"));
        c->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 場所名称 = '事務室' WHERE キー１ = 1"));
    }
};

// The portion summary the 計算 leaves, exported through the dialog with its
// first-use settings (Ver.2, portion layout ①, half up) and compared as
// bytes with lines worked out here:
// - the heads: 内装工事 (区分 0) at level 1, its portions at level 2 under
//   it (S lines, 下階層区分 3, kind M, "        小        計");
// - 事務所部分 (room 101): finish 1, t2.0, 5.40 × 3.20 = 17.28 ㎡, shown
//   with unit 2's one decimal half up 17.3, its place joined to the part
//   (事務室 + 床; layout ① joins the place at the start of each run of one
//   list code); finish 3, t2.5, 17.28 − 0.9 × 0.9 = 16.47 → 16.5, no place:
//   the part alone;
// - 店舗部分 (room 201 by part 001): finish 2, t2.0, 17.28 → 17.3.
// Each detail at level 3 under its portion, numbered from 1: name in the
// lower name line, the specification in the lower specification line,
// codes 01 (種目), 010 and 001 (the material code's halves), part 001,
// 集計 and 摘要 000, class 0 (cost item 010 is below 100), list code 001000
// (the first six of 001 and the finish code).
TEST_P(ExportPortionTest, TheCalculatedPortionSummaryIsExportedAsWorkedByHand)
{
    {
        QPointer<MDI_data_main> w = openShell();
        ASSERT_TRUE(w);
        setFormulaCheckSwitch(*w, false);
        const QStringList shown = calculate(*w);
        ASSERT_TRUE(w->close()) << shown.join(u'|').toStdString();
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT 区分, 種目ｺｰﾄﾞ, 部分1ｺｰﾄﾞ, 名称 FROM 部分鑑 ORDER BY キー")),
              QStringList({QStringLiteral("0|01||内装工事"), QStringLiteral("1|01|001|事務所部分"), QStringLiteral("1|01|002|店舗部分")}));
    releaseReader();
    s_menu* manager = program_->makeManager();
    manager->manager().txtName = kName;
    exportVer2(*manager, 1);
    EXPECT_EQ(shownBoxes().size(), 1);
    EXPECT_TRUE(doneShown()) << shownBoxes().join(u'|').toStdString();

    const QByteArray b20(20, ' ');
    auto line = [&](const char* levels, const char* marks, const char* part, const QByteArray& names, const QByteArray& groups,
                    const char* caption, const QByteArray& codes) {
        QByteArray l = QByteArray(levels) + marks + textField(part, 24) + names + groups + QByteArray(40, ' ')
                       + textField(caption, 24) + b20 + "00" + " 000000.000" + codes + QByteArray(12, ' ') + "00" + b20 + "0";
        EXPECT_EQ(l.size(), 500) << levels;
        return l;
    };
    const QByteArray oneSet = quantityGroup(" 0000001.000", "式", '0', "01").repeated(3);
    const QByteArray nothing = quantityGroup(" 0000000.000", "", '0', "00").repeated(3);
    auto sqm = [](const char* q) { return quantityGroup(q, "㎡", '1', "03").repeated(3); };
    auto finish = [&](const char* spec) { return b20 + textField("ビニル床シート", 20) + b20 + textField(spec, 20); };
    const QByteArray noNames(80, ' ');
    const QByteArray headCodes = QByteArray("01") + QByteArray(22, ' ');
    const QByteArray detailCodes = QByteArray("01" "010" "001" "001" "000" "000" "0" "001000");
    const QByteArray heading = QByteArray(28, '0') + " 0    01" + QByteArray(24, ' ') + textField("計算", 40) + QByteArray(40, ' ')
                               + nothing + QByteArray(40, ' ') + textField("　　総　　合　　計", 24) + b20 + "00" + " 000000.000"
                               + QByteArray(36, ' ') + "00" + b20 + "0";
    const char* total = "            計";
    const char* subtotal = "        小        計";
    QByteArray expected;
    for (const QByteArray& l : {
             heading,
             line("1" "001000000000000000000000" "001", "S2SM  00", "内装工事", noNames, oneSet, total, headCodes),
             line("2" "001001000000000000000000" "001", "S3MM  00", "事務所部分", noNames, oneSet, subtotal, headCodes),
             line("2" "001002000000000000000000" "002", "S3MM  00", "店舗部分", noNames, oneSet, subtotal, headCodes),
             line("3" "001001001000000000000000" "001", "M0 M  30", "事務室床", finish("t2.0"), sqm(" 0000017.300"), "", detailCodes),
             line("3" "001001002000000000000000" "002", "M0 M  30", "床", finish("t2.5"), sqm(" 0000016.500"), "", detailCodes),
             line("3" "001002001000000000000000" "001", "M0 M  30", "床", finish("t2.0"), sqm(" 0000017.300"), "", detailCodes),
         })
        expected += l + "\r\n";
    EXPECT_EQ(fileDifference(fileBytes(dlg_OutTrv_logic::defaultOutputFile(2)), expected, 500), "");
}

TEV_DB_TEST_SUITE(ExportPortionTest);


// The calculated fixture with one joined finish in place of its finish
// list: 複合床 (㎡, unit 2) composed of 下地合板 (factor 0.5) and 仕上シート
// (factor 1), both in m (unit 1, no decimals), the first line joining the
// set; rooms 101 (floor 1, 5.40 × 3.20 = 17.28 ㎡) and 201 (floor 2, 4 × 3
// = 12 ㎡) take it off; portion 001 事務所部分 holds part 001; the
// per-floor summary is asked for. 計算 runs once, kept with the state.
class ExportJoinedTest : public ExportCommandTest {
protected:
    QString snapshotName() const override { return QStringLiteral("calc-joined"); }
    void addToState() override
    {
        putNames({{"部分名称", "2", "00", "000", "001", "事務所部分"}});
        auto units = s_.openDatabase(QString::fromUtf16(schema::kUnitMaster));
        units->execute(QStringLiteral("DELETE FROM 単位ﾏｽﾀｰ WHERE 単位ｺｰﾄﾞ = '1'"));
        units->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('1', 'm', '0')"));
        units.reset();
        {
            auto c = db();
            c->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別科目別集計選択 = 1, V4_Opt_階別科目別集計ﾀｲﾌﾟ = 0"));
            c->execute(QStringLiteral("INSERT INTO O_建物部分別A3 (区分, 連番, 枝番, 種目ｺｰﾄﾞ, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, 集計ｺｰﾄﾞ, 部位ｺｰﾄﾞ, "
                                      "SEQNO) VALUES ('A3', 1, 0, '01', '001', '   ', '  ', '   ', 1), "
                                      "('A3', 2, 0, '  ', '   ', '   ', '  ', '001', 2)"));
            struct Line {
                const char* name;
                const char* unit;
                const char* factor;
                int first;
            };
            const Line lines[3] = {{"複合床", "2", "      ", 1}, {"下地合板", "1", "   500", 0}, {"仕上シート", "1", "  1000", 0}};
            c->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
            c->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９"));
            for (int k = 1; k <= 3; ++k) {
                const Line& l = lines[k - 1];
                const QString listPart = l.first ? QStringLiteral("001") : QStringLiteral("   ");
                const QString listCode = l.first ? QStringLiteral("0000000001") : QStringLiteral("          ");
                c->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                                          "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, 資料有無, 集計ｺｰﾄﾞ, 仕上名称, 規格名称, "
                                          "単位, 変換係数, SEQNO, 罫線指示, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) VALUES ('B1', ?, 1, ?, '001', '0000000001', ?, "
                                          "?, '   ', '   ', '010', ?, '01', ?, '', ?, ?, ?, ?, ?, ?)"),
                           {k, k, listPart, listCode, QString::fromUtf8(l.first ? "1" : " "), QString::fromUtf8(l.name),
                            QString::fromUtf8(l.unit), QString::fromUtf8(l.factor), k, l.first, l.first, l.first});
                for (int room = 1; room <= 2; ++room) {
                    const int seq = room * 100 + k;
                    c->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, 連番Ｄ９, 枝番, キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, "
                                              "仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, "
                                              "振替科目, 資料有無, 集計ｺｰﾄﾞ, 仕上名称, 規格名称, 単位, 変換係数, 増減式, ＳＥＱＮＯ, "
                                              "ＳＥＱＮＯＳｕｂ, 罫線指示, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) VALUES ('D9', ?, 1, ?, ?, 1, ?, '001', "
                                              "'0000000001', ?, ?, '   ', '   ', '010', ?, '01', ?, '', ?, ?, ?, ?, ?, ?, ?, ?)"),
                               {room, k, room, k, listPart, listCode, QString::fromUtf8(l.first ? "1" : " "),
                                QString::fromUtf8(l.name), QString::fromUtf8(l.unit), QString::fromUtf8(l.factor),
                                QString::fromUtf8(l.first ? (room == 1 ? "5.4*3.2" : "4*3") : ""), seq, seq, l.first, l.first,
                                l.first});
                }
            }
        }
        QPointer<MDI_data_main> w = openShell();
        ASSERT_TRUE(w);
        setFormulaCheckSwitch(*w, false);
        const QStringList shown = calculate(*w);
        ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
        ASSERT_TRUE(w->close()) << shown.join(u'|').toStdString();
        program_.reset();
        releaseReader();
        messages_->clear();
    }

    // One line of an export as worked out by hand, the same in every
    // version: its level, the numbers of the levels above it and its own,
    // the order, the marks (kind, child level, child kind, record kind,
    // line kind), part, name (lower line), one quantity in all three groups
    // (0 and no unit: none), 計表現前, the codes and, Ver.7 only, the mark at
    // byte 2811.
    struct Row {
        int level;
        std::vector<int> pos;
        char kind;
        int childLevel;
        char childKind, record;
        int lineKind;
        const char* part;
        const char* name;
        double quantity;
        const char* unit;
        int decimals, unitNumber;
        const char* kei;
        // 部位, 材料 and 摘要 as nine bytes.
        const char *shumoku, *kamoku, *partCodes, *shukei, *naigai, *list;
        char sheetMark = ' ';
    };
    static QByteArray number(double v, int decimals, int width)
    {
        return " " + QByteArray::number(v, 'f', decimals).rightJustified(width - 1, '0');
    }
    // Ver.2 (500 bytes) and Ver.3 to 6 (590: wider part, names and captions).
    static QByteArray v2Line(const Row& r, bool v3)
    {
        const int part = v3 ? 32 : 24, name = v3 ? 32 : 20, kei = v3 ? 32 : 24, keiAfter = v3 ? 32 : 20;
        QByteArray l = QByteArray::number(r.level);
        for (size_t k = 0; k < 8; ++k)
            l += QByteArray::number(k < r.pos.size() ? r.pos[k] : 0).rightJustified(3, '0');
        l += QByteArray::number(r.pos.back()).rightJustified(3, '0');
        l += QByteArray(1, r.kind) + QByteArray::number(r.childLevel) + r.childKind + r.record + "  " + QByteArray::number(r.lineKind)
             + "0";
        l += textField(r.part, part) + QByteArray(name, ' ') + textField(r.name, name) + QByteArray(2 * name, ' ');
        l += quantityGroup(number(r.quantity, 3, 12).constData(), r.unit, char('0' + r.decimals),
                           QByteArray::number(r.unitNumber).rightJustified(2, '0').constData())
                 .repeated(3);
        l += QByteArray(40, ' ') + textField(r.kei, kei) + QByteArray(keiAfter, ' ') + "00" + " 000000.000";
        l += textField(r.shumoku, 2) + textField(r.kamoku, 3) + textField(r.partCodes, 9) + textField(r.shukei, 3)
             + textField(r.naigai, 1) + textField(QByteArray(r.list).left(6).constData(), 6) + QByteArray(12, ' ');
        l += v3 ? "00" "00" + QByteArray(32, ' ') + "0" : "00" + QByteArray(20, ' ') + "0";
        EXPECT_EQ(l.size(), v3 ? 590 : 500) << r.name;
        return l;
    }
    static QByteArray v7LineOf(const Row& r)
    {
        const QByteArray marks = QByteArray(1, r.kind) + QByteArray::number(r.childLevel).rightJustified(2, '0') + r.childKind
                                 + r.record + "  " + QByteArray::number(r.lineKind) + "0";
        const QByteArray list = r.list;
        const QByteArray du = QByteArray::number(r.decimals) + QByteArray::number(r.unitNumber).rightJustified(2, '0');
        QByteArray l = v7Line(V7Row{r.level, r.pos, r.pos.back(), marks.constData(), r.part, r.name, "",
                                    number(r.quantity, 4, 13).constData(), r.unit, du.constData(), r.kei,
                                    textField(r.shumoku, 2) + textField(("0" + QByteArray(r.kamoku)).constData(), 4) + textField(r.partCodes, 9)
                                        + textField(r.shukei, 3) + textField(r.naigai, 1) + textField(r.list, 13) + QByteArray(12, ' '),
                                    list.right(10).rightJustified(10, '0')});
        l[2810] = r.sheetMark;
        return l;
    }
};

// Each summary of the joined finish exported through the dialog in each
// version, compared as bytes with the lines worked out here (the heading
// line is the project's, as the heading tests give it).
// - 科目別集計: 内装工事 / 床仕上 / 床 (the 床 head's S line has its details
//   one level down, kind M), the class heading "＜  一般 ＞", then 複合床:
//   17.28 + 12.00 = 29.28 ㎡, one decimal half up 29.3, unit number 3, its
//   separate sheet one level down (child kind B, Ver.7 mark "*", the class
//   heading's "C"); the sheet
//   lists its two lines in m with no decimals, each as its factor:
//   0.5 → 1 and 1 → 1 (unit number 2).
// - 科目別集計(階別): the floor heads; floor 1 17.28 → 17.3, floor 2 12.0,
//   each with its own sheet of the two lines once.
// - 部分別集計: 内装工事 / 事務所部分, then the three lines as details
//   (a portion has no sheets): 29.3 ㎡, 下地合板 29.28 × 0.5 = 14.64 → 15 m,
//   仕上シート 29.28 → 29 m.
TEST_P(ExportJoinedTest, TheJoinedFinishIsExportedInEveryVersionAsWorkedByHand)
{
    // The workstation's output folder, as an installation has it (a copy
    // of the kept state holds the data root's files, not its empty folders).
    QDir().mkpath(QFileInfo(dlg_OutTrv_logic::defaultOutputFile(2)).absolutePath());
    program_ = std::make_unique<wiring::Program>(s_);
    s_menu* m = program_->makeManager();
    m->manager().txtName = kName;
    const char* total = "            計";
    const char* subtotal = "        小        計";
    const char* list = "0010000000001";
    auto head = [&](int level, std::vector<int> pos, int child, char childKind, const char* name, const char* kamoku,
                    const char* shukei, const char* kei, const char* shumoku = "01") {
        return Row{level, std::move(pos), 'S', child, childKind, 'M', 0, name, "", 1, "式", 0, 1, kei, shumoku, kamoku, "", shukei, "", ""};
    };
    auto classHeading = [&](int level, std::vector<int> pos) {
        return Row{level, std::move(pos), 'M', 0, ' ', 'C', 1, "", "   ＜  一般 ＞", 0, "", 0, 0, "", "01", "010", "000000000", "001", "0", "",
                   'C'};
    };
    auto joined = [&](int level, std::vector<int> pos, double q) {
        return Row{level, std::move(pos), 'M', level + 1, 'B', 'M', 3, "床", "複合床", q, "㎡", 1, 3, "", "01", "010", "001000000", "001", "0",
                   list, '*'};
    };
    auto sheetLine = [&](int level, std::vector<int> pos, const char* name) {
        return Row{level, std::move(pos), 'B', 0, ' ', 'M', 1, "", name, 1, "m", 0, 2, "", "01", "010", "000000000", "001", "0", list};
    };
    const std::vector<Row> overall = {
        head(1, {1}, 2, 'S', "内装工事", "000", "00 ", total),
        head(2, {1, 1}, 3, 'S', "床仕上", "010", "00 ", total),
        head(3, {1, 1, 1}, 4, 'M', "床", "010", "01 ", subtotal),
        classHeading(4, {1, 1, 1, 1}),
        joined(4, {1, 1, 1, 2}, 29.3),
        sheetLine(5, {1, 1, 1, 2, 1}, "下地合板"),
        sheetLine(5, {1, 1, 1, 2, 2}, "仕上シート"),
    };
    auto floorHead = [&](int level, std::vector<int> pos, int child, char childKind, const char* name, const char* kei) {
        return head(level, std::move(pos), child, childKind, name, "", "", kei, "");
    };
    const std::vector<Row> perFloor = {
        floorHead(1, {1}, 2, 'S', "内装工事", total),
        floorHead(2, {1, 1}, 3, 'S', "", total),
        floorHead(3, {1, 1, 1}, 4, 'S', " 1階", total),
        floorHead(3, {1, 1, 2}, 4, 'S', " 2階", total),
        floorHead(4, {1, 1, 1, 1}, 5, 'S', "床仕上", total),
        floorHead(4, {1, 1, 2, 1}, 5, 'S', "床仕上", total),
        floorHead(5, {1, 1, 1, 1, 1}, 6, 'M', "床", subtotal),
        floorHead(5, {1, 1, 2, 1, 1}, 6, 'M', "床", subtotal),
        classHeading(6, {1, 1, 1, 1, 1, 1}),
        joined(6, {1, 1, 1, 1, 1, 2}, 17.3),
        classHeading(6, {1, 1, 2, 1, 1, 1}),
        joined(6, {1, 1, 2, 1, 1, 2}, 12.0),
        sheetLine(7, {1, 1, 1, 1, 1, 2, 1}, "下地合板"),
        sheetLine(7, {1, 1, 1, 1, 1, 2, 2}, "仕上シート"),
        sheetLine(7, {1, 1, 2, 1, 1, 2, 1}, "下地合板"),
        sheetLine(7, {1, 1, 2, 1, 1, 2, 2}, "仕上シート"),
    };
    auto portionDetail = [&](std::vector<int> pos, const char* name, double q, const char* unit, int decimals, int unitNumber) {
        return Row{3, std::move(pos), 'M', 0, ' ', 'M', 3, "床", name, q, unit, decimals, unitNumber, "", "01", "000", "001100000", "000", "0",
                   list};
    };
    const std::vector<Row> portions = {
        head(1, {1}, 2, 'S', "内装工事", "", "", total),
        head(2, {1, 1}, 3, 'M', "事務所部分", "", "", subtotal),
        portionDetail({1, 1, 1}, "複合床", 29.3, "㎡", 1, 3),
        portionDetail({1, 1, 2}, "下地合板", 15, "m", 0, 2),
        portionDetail({1, 1, 3}, "仕上シート", 29, "m", 0, 2),
    };
    struct Case {
        int kind, versionChoice, version;
        const std::vector<Row>* rows;
    };
    const Case cases[] = {{0, 0, 2, &overall},  {0, 1, 3, &overall},  {0, 2, 7, &overall},
                          {2, 0, 2, &perFloor}, {2, 1, 3, &perFloor}, {2, 2, 7, &perFloor},
                          {1, 0, 2, &portions}, {1, 1, 3, &portions}, {1, 2, 7, &portions}};
    const platform::Value name = db()->scalar(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11"));
    for (const Case& c : cases) {
        runExport(*m, [&c](dlg_OutTrv& d) {
            d.selectKind(c.kind);
            d.selectVersion(c.versionChoice);
        });
        EXPECT_TRUE(doneShown()) << shownBoxes().join(u'|').toStdString();
        QByteArray expected = modOutTrv::TxtRec_Heading(c.version, name) + "\r\n";
        for (const Row& r : *c.rows)
            expected += (c.version == 7 ? v7LineOf(r) : v2Line(r, c.version == 3)) + "\r\n";
        const int width = c.version == 7 ? 2816 : c.version == 3 ? 590 : 500;
        EXPECT_EQ(fileDifference(fileBytes(dlg_OutTrv_logic::defaultOutputFile(c.version)), expected, width), "")
            << "kind " << c.kind << " Ver." << c.version;
    }
}

TEV_DB_TEST_SUITE(ExportJoinedTest);

} // namespace export_command_test
