// The optical-reader conversion through the program's state: the golden
// sheet (floors, a cost item, a finish-list line, the room 事務室 with its
// dimensions and two formula lines) makes a registered project whose room,
// lines and finish list are the sheet's and which 計算 calculates; a failure
// at each step, an unreadable line and a refused overwrite leave nothing.
#include "app/schema/databases.h"
#include "exchange/legacy/ocr_driver.h"
#include "exchange/legacy/ver1_conversion.h"
#include "exchange/legacy/ui/ocr_conversion_view.h"
#include "exchange/legacy/ui/ocr_dbname.h"
#include "exchange/ocr_sheet.h"
#include "outline/ui/data_a2new.h"
#include "platform/cp932.h"
#include "projects/project_files.h"
#include "support/calc_project.h"
#include "support/jet3_writer.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace ocr_conversion_test {

namespace {

// Fails the conversion when the step of `label` starts.
class FailingWindow : public exchange::legacy::OcrConversionWindow {
public:
    explicit FailingWindow(QString label) : label_(std::move(label)) {}
    void setInfo(const QString& label) override
    {
        if (label == label_)
            throw platform::Error(5, QStringLiteral("中断: ") + label);
    }

private:
    QString label_;
};

// Keeps every label it is told.
class RecordingWindow : public exchange::legacy::OcrConversionWindow {
public:
    void setInfo(const QString& label) override { labels << label; }
    QStringList labels;
};

class OcrConversionTest : public testsupport::CalcProject {
protected:
    // Most tests make a further project: copied from the state's spare one.
    bool makesFurtherProjects() const override { return true; }
    QString writeSheet(const QStringList& lines)
    {
        const QString path = tempPath() + QStringLiteral("/OCRDATA.TXT");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(platform::cp932::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }
    static QStringList goldenSheet()
    {
        return {ocr_sheet::line("A1", {{3, QStringLiteral("1")}, {11, QStringLiteral("事務所ビル")}}),
                ocr_sheet::line("A1", {{3, QStringLiteral("2   2")}}),
                ocr_sheet::line("A2", {{4, QStringLiteral("01010")}, {9, QStringLiteral("01")}}),
                ocr_sheet::line("B1", {{3, QStringLiteral("001001")}, {15, QStringLiteral("010001")}, {29, QStringLiteral("01")},
                                    {57, QStringLiteral("2")}}),
                ocr_sheet::line("D1", {{3, QStringLiteral(" 1 1101")}, {15, QStringLiteral("001  1  350  400")},
                                    {42, QStringLiteral("  250 60")}}),
                ocr_sheet::line("D9", {{3, QStringLiteral("001001")}, {20, QStringLiteral("A*B")}}),
                ocr_sheet::line("D9", {{10, QStringLiteral("ﾒﾓ")}, {20, QStringLiteral("-1.5")}})};
    }
    QString writeVer1File(const QString& names)
    {
        return ocr_sheet::writeVer1File(tempPath() + QStringLiteral("/V1DATA.QDB"), goldenSheet(), names);
    }
    // The golden sheet's project, given what the sheets do not carry (as
    // the outline screens would set it), calculated through the program:
    // the sheet's second line, without codes of its own (its list codes
    // filled with the blanks of their width before the run), goes on the
    // floor finish of the line above in room 101 of floor 1, 3.5 × 4.0 −
    // 1.5, and nothing is found. The conversion gave
    // the summary type of its cost-item structure rows (type 1: work type,
    // cost item, summary code), so the outline screen shows them.
    void calculateGoldenProject(const QString& name)
    {
        {
            auto made = s_.openDatabase(QStringLiteral("Q80_") + name);
            EXPECT_EQ(ocr_sheet::rowsOf(*made, QStringLiteral("SELECT V4_Opt_科目別集計ﾀｲﾌﾟ, V4_Opt_科目別集計要素1, "
                                                              "V4_Opt_科目別集計要素2, V4_Opt_科目別集計要素3 FROM オプションＶ４")),
                      QStringList{QStringLiteral("1|1|3|5")});
            made->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '', "
                                         "V4_Opt_内部仕上区分集計 = '1', V4_Opt_仕上区分既定値_内部 = 11"));
            made->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称, SEQNO) VALUES ('A2', 11, '一般', 1)"));
            made->execute(QStringLiteral("UPDATE O_概要３ SET 明細区分 = 1, 仕上区分集計 = 1"));
        }
        releaseReader();
        program_ = std::make_unique<wiring::Program>(s_);
        program_->calcCommands().setMethodChooser(&method_);
        projects::OpenRequest r;
        r.projectName = name;
        ASSERT_TRUE(program_->opener().open(r)) << boxes().toStdString();
        QPointer<MDI_data_main> shell = program_->opener().shell();
        ASSERT_TRUE(shell);
        for (QMdiSubWindow* w : shell->findChildren<QMdiSubWindow*>())
            EXPECT_TRUE(w->close());
        QApplication::processEvents();
        // 概要３ shows the converted cost-item structure under its type
        shell->button(QStringLiteral("Com_H2"))->click();
        QApplication::processEvents();
        Data_A2New* a2 = nullptr;
        for (QMdiSubWindow* w : shell->findChildren<QMdiSubWindow*>())
            if (auto* s = qobject_cast<Data_A2New*>(w->widget()))
                a2 = s;
        ASSERT_NE(a2, nullptr) << shownBoxes().join(u'|').toStdString();
        EXPECT_EQ(a2->cmbSumType->currentIndex(), 0);
        EXPECT_EQ(QStringList({a2->grid().text(1, 1).trimmed(), a2->grid().text(3, 1).trimmed(), a2->grid().text(5, 1).trimmed()}),
                  QStringList({QStringLiteral("01"), QStringLiteral("010"), QStringLiteral("01")}));
        for (QMdiSubWindow* w : shell->findChildren<QMdiSubWindow*>())
            EXPECT_TRUE(w->close());
        QApplication::processEvents();
        const QStringList shown = calculate(*shell);
        {
            auto made = s_.openDatabase(QStringLiteral("Q80_") + name);
            QStringList errors;
            for (auto rs = made->query(QStringLiteral("SELECT SEQNO, 区分名, エラーＮＯ FROM ﾌﾟﾙｰﾌｴﾗｰ")); !rs->eof(); rs->moveNext())
                errors << rs->value(0).toDisplayText() + u' ' + rs->value(1).toDisplayText() + u' ' + rs->value(2).toDisplayText();
            EXPECT_EQ(errors, QStringList{});
            QStringList cells;
            for (auto rs = made->query(QStringLiteral("SELECT 階コード, 部屋コード, 数量 FROM 部位別集計縦軸 WHERE タイプ区分 = 0"));
                 !rs->eof(); rs->moveNext())
                cells << rs->value(0).toDisplayText().trimmed() + u'|' + rs->value(1).toDisplayText().trimmed() + u'|' +
                             rs->value(2).toDisplayText();
            cells.sort();
            EXPECT_EQ(cells, QStringList({QStringLiteral("1|101|12.5")}))
                << shown.join(u'|').toStdString();
        }
        QApplication::processEvents();
        // Any window the run left open, then the shell.
        for (QMdiSubWindow* w : shell->findChildren<QMdiSubWindow*>())
            w->close();
        QApplication::processEvents();
        messages_->clear();
        EXPECT_TRUE(shell->close()) << shownBoxes().join(u'|').toStdString();
        QApplication::processEvents();
    }
    bool registered(const QString& name)
    {
        return sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM DATATBL WHERE 物件名 = ?"), {name}).toInt() > 0;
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

TEST_P(OcrConversionTest, GoldenSheetMakesAProjectThatCalculates)
{
    const QString path = writeSheet(goldenSheet());
    // The installation's finish-list file, which a new project names.
    s_.cnSystem->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上L'"));
    messages_->clear();
    exchange::legacy::ui::OcrConversionView view;
    view.show();
    ASSERT_FALSE(exchange::legacy::Main2_OCR(s_, path, QStringLiteral("OCR物件"), *messages_, &view))
        << shownBoxes().join(u'|').toStdString();
    // The window was told every step.
    EXPECT_EQ(view.windowTitle(), QStringLiteral("OCRデータ変換"));
    EXPECT_EQ(view.Lbl_Info->text(), QStringLiteral("書込み中"));
    EXPECT_EQ(view.ProgressBar1->value(), 12);
    EXPECT_EQ(view.ProgressBar1->maximum(), 12); // the bar full at the end
    view.close();
    EXPECT_TRUE(registered(QStringLiteral("OCR物件")));
    {
        auto made = s_.openDatabase(QStringLiteral("Q80_OCR物件"));
        EXPECT_FALSE(made->tableExists(QStringLiteral("O_V1仕上拾D1")));
        auto room = made->query(QStringLiteral("SELECT 最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, 部屋名称, 枝番 FROM O_仕上拾Ｄ１"));
        ASSERT_FALSE(room->eof());
        EXPECT_EQ(room->value(0).toDisplayText(), QStringLiteral("  350"));
        EXPECT_EQ(room->value(1).toDisplayText(), QStringLiteral("  400"));
        EXPECT_EQ(room->value(2).toDisplayText(), QStringLiteral("  250"));
        EXPECT_EQ(room->value(3).toDisplayText(), QStringLiteral(" 60"));
        EXPECT_EQ(room->value(4).toDisplayText(), QStringLiteral("事務室") + QString(18, u' '));
        EXPECT_EQ(room->value(5).toInt(), 1);
        room.reset();
        QStringList lines;
        for (auto rs = made->query(QStringLiteral("SELECT rtrim(増減式), 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 罫線指示, 枝番 FROM O_仕上拾Ｄ９ "
                                                  "ORDER BY キー３"));
             !rs->eof(); rs->moveNext())
            lines << QStringList{rs->value(0).toDisplayText(), rs->value(1).toDisplayText(), rs->value(2).toDisplayText(),
                                 rs->value(3).toDisplayText(), rs->value(4).toDisplayText()}
                         .join(u'|');
        EXPECT_EQ(lines, QStringList({QStringLiteral("A*B|001|0000000001|1|2"), QStringLiteral("-1.5|   |   |0|3")}));
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT rtrim(工事名称) FROM O_共通概要A11")).toDisplayText(), QStringLiteral("事務所ビル"));
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT rtrim(仕上名称) FROM O_仕上ﾘｽﾄB1")).toDisplayText(), QStringLiteral("ビニル床シート"));
    }
    calculateGoldenProject(QStringLiteral("OCR物件"));
}

// A project converted by an earlier build holds the sheet's three-character
// finish codes in the list and in the lines. Opened through the program,
// they are widened to the stored form in both tables: the project
// calculates to the same quantities and a finish named through the list
// stays one row.
TEST_P(OcrConversionTest, EarlierBuildsShortFinishCodesAreWidenedAtOpening)
{
    s_.cnSystem->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上L'"));
    ASSERT_FALSE(exchange::legacy::Main2_OCR(s_, writeSheet(goldenSheet()), QStringLiteral("旧OCR"), *messages_))
        << shownBoxes().join(u'|').toStdString();
    const QString codes = QStringLiteral("SELECT 'B1', 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 UNION ALL "
                                         "SELECT 'D9', 仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ仕上 FROM O_仕上拾Ｄ９ ORDER BY 1, 2, 3");
    {
        auto made = s_.openDatabase(QStringLiteral("Q80_旧OCR"));
        for (const char* t : {"O_仕上ﾘｽﾄB1|仕上表仕上ｺｰﾄﾞ", "O_仕上ﾘｽﾄB1|仕上ﾘｽﾄ仕上ｺｰﾄﾞ", "O_仕上拾Ｄ９|仕上仕上ｺｰﾄﾞ",
                              "O_仕上拾Ｄ９|仕上ﾘｽﾄｺｰﾄﾞ仕上"}) {
            const QStringList tc = QString::fromUtf8(t).split(u'|');
            made->execute(QStringLiteral("UPDATE %1 SET %2 = '001' WHERE %2 = '0000000001'").arg(tc[0], tc[1]));
        }
        EXPECT_EQ(ocr_sheet::rowsOf(*made, codes),
                  QStringList({QStringLiteral("B1|001|001"), QStringLiteral("D9|001|   "), QStringLiteral("D9|001|001")}));
    }
    calculateGoldenProject(QStringLiteral("旧OCR"));
    auto made = s_.openDatabase(QStringLiteral("Q80_旧OCR"));
    EXPECT_EQ(ocr_sheet::rowsOf(*made, codes),
              QStringList({QStringLiteral("B1|0000000001|0000000001"), QStringLiteral("D9|0000000001|          "),
                           QStringLiteral("D9|0000000001|0000000001")}));
    // The finish renamed through the list's engine and saved.
    ASSERT_EQ(ocr_sheet::renameFirstFinish(*made, QStringLiteral("フローリング")), finishlist::SaveResult::Saved)
        << shownBoxes().join(u'|').toStdString();
    EXPECT_EQ(ocr_sheet::rowsOf(*made, QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, rtrim(仕上名称) FROM O_仕上ﾘｽﾄB1")),
              QStringList{QStringLiteral("001|0000000001|フローリング")});
}

TEST_P(OcrConversionTest, AFailureAtEachStepLeavesNothing)
{
    const QString path = writeSheet(goldenSheet());
    for (const char16_t* label : {u"OCRﾃﾞｰﾀ変換準備中", u"建具拾い１ﾃﾞｰﾀ変換中", u"建具拾い２ﾃﾞｰﾀ変換中", u"仕上表ﾃﾞｰﾀ変換中",
                                  u"仕上拾いﾃﾞｰﾀ変換中", u"共通概要ﾃﾞｰﾀ変換中", u"建物ﾀｲﾌﾟﾃﾞｰﾀ変換中", u"建物科目ﾃﾞｰﾀ変換中",
                                  u"建物部分別ﾃﾞｰﾀ変換中", u"木材拾いﾃﾞｰﾀ変換中", u"科目設定ﾃﾞｰﾀ変換中"}) {
        FailingWindow window{QString::fromUtf16(label)};
        messages_->clear();
        EXPECT_TRUE(exchange::legacy::Main2_OCR(s_, path, QStringLiteral("失敗"), *messages_, &window));
        EXPECT_TRUE(shownBoxes().join(u'|').contains(QString::fromUtf16(label))) << shownBoxes().join(u'|').toStdString();
        EXPECT_FALSE(registered(QStringLiteral("失敗")));
        EXPECT_FALSE(projects::FindProjectMdf(s_, QStringLiteral("Q80_失敗")));
    }
    // An unreadable line: named, nothing made.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray("D1 1\x81 \r\n", 8));
    f.close();
    messages_->clear();
    EXPECT_TRUE(exchange::legacy::Main2_OCR(s_, path, QStringLiteral("失敗"), *messages_));
    EXPECT_EQ(shownBoxes(), QStringList{QStringLiteral("OCRﾃﾞｰﾀの8行目が読めません。(文字ｺｰﾄﾞ)")});
    EXPECT_FALSE(projects::FindProjectMdf(s_, QStringLiteral("Q80_失敗")));
}

// The Ver.1 road: a Ver.1 file of the golden sheet becomes a registered
// project with the sheet's room, lines and finish list, the file's name
// table rows and options; a name master the file names but the
// installation lacks, or none at all, is asked about, and Cancel or a
// failing step leaves nothing.
TEST_P(OcrConversionTest, Ver1FileMakesTheProjectOfItsSheet)
{
    const QString names = nameMaster_.mid(4) + QStringLiteral(".MDB");
    const QString path = writeVer1File(names);
    messages_->clear();
    RecordingWindow window;
    ASSERT_EQ(Frm_Ver1_T::Main1(s_, path, QStringLiteral("V1物件"), *messages_, &window), 0)
        << shownBoxes().join(u'|').toStdString();
    EXPECT_TRUE(window.labels.contains(QStringLiteral("建具拾い１ﾃﾞｰﾀ変換中")));
    EXPECT_TRUE(window.labels.contains(QStringLiteral("材料名称ﾃﾞｰﾀ変換中")));
    EXPECT_TRUE(registered(QStringLiteral("V1物件")));
    {
        auto made = s_.openDatabase(QStringLiteral("Q80_V1物件"));
        EXPECT_FALSE(made->tableExists(QStringLiteral("O_V1仕上拾D1")));
        auto room = made->query(QStringLiteral("SELECT 最大寸法Ｘ, 最大寸法Ｙ, 部屋名称 FROM O_仕上拾Ｄ１"));
        ASSERT_FALSE(room->eof());
        EXPECT_EQ(room->value(0).toDisplayText(), QStringLiteral("  350"));
        EXPECT_EQ(room->value(1).toDisplayText(), QStringLiteral("  400"));
        EXPECT_EQ(room->value(2).toDisplayText(), QStringLiteral("事務室") + QString(18, u' '));
        room.reset();
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９")).toInt(), 2);
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT rtrim(仕上名称) FROM O_仕上ﾘｽﾄB1")).toDisplayText(), QStringLiteral("ビニル床シート"));
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT 分類名称 FROM 材料名称 WHERE 分類3 = '999'")).toDisplayText(),
                  QStringLiteral("Ｖ１の材料"));
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")).toDisplayText(),
                  nameMaster_);
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT 単位ﾏｽﾀｰ FROM オプション")).toDisplayText(), QStringLiteral("Q80_単位"));
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT 増減式小数設定 FROM オプションＶ２")).toInt(), 0);
    }

    // A failing step leaves nothing.
    for (const char16_t* label : {u"Ｖ１ﾃﾞｰﾀ変換準備中", u"仕上表ﾃﾞｰﾀ変換中", u"材料名称ﾃﾞｰﾀ変換中"}) {
        FailingWindow failing{QString::fromUtf16(label)};
        messages_->clear();
        EXPECT_EQ(Frm_Ver1_T::Main1(s_, path, QStringLiteral("失敗"), *messages_, &failing), 1);
        EXPECT_TRUE(shownBoxes().join(u'|').contains(QString::fromUtf16(label))) << shownBoxes().join(u'|').toStdString();
        EXPECT_FALSE(registered(QStringLiteral("失敗")));
        EXPECT_FALSE(projects::FindProjectMdf(s_, QStringLiteral("Q80_失敗")));
    }

    // A name master the installation lacks, and none: the question, Cancel.
    for (const auto& [entry, asked] :
         {std::pair{QStringLiteral("無い名称.MDB"), QStringLiteral("Q80_無い名称が見つかりません\r標準の名称ﾏｽﾀｰを使用します")},
          std::pair{QString(), QStringLiteral("名称ﾏｽﾀｰ名が見つかりません\r標準の名称ﾏｽﾀｰを使用します")}}) {
        const QString file = writeVer1File(entry);
        messages_->clear();
        messages_->answer(platform::mb::Cancel);
        EXPECT_EQ(Frm_Ver1_T::Main1(s_, file, QStringLiteral("取消"), *messages_), 1);
        EXPECT_EQ(shownBoxes(), QStringList{asked});
        EXPECT_FALSE(registered(QStringLiteral("取消")));
    }
    // Not a readable file: named, nothing made.
    const QString bad = tempPath() + QStringLiteral("/BAD.QDB");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(64, '\0'));
    f.close();
    messages_->clear();
    EXPECT_EQ(Frm_Ver1_T::Main1(s_, bad, QStringLiteral("取消"), *messages_), 1);
    EXPECT_EQ(shownBoxes().size(), 1);
    EXPECT_FALSE(registered(QStringLiteral("取消")));
}

// The golden sheet as a Ver.1 Jet file (the SQLite form written again by
// the Jet 3 writer) read through the Jet reader: the same project as from
// the SQLite form, with the Ver.1 file's own columns (finish class 0, blank
// places, the filtered type, branches 1, 2, 3), the structure from the
// file's cost item and the version row; 計算 gives the sheet's quantities.
TEST_P(OcrConversionTest, Ver1JetFileGivesTheSameProjectAndCalculates)
{
    const QString names = nameMaster_.mid(4) + QStringLiteral(".MDB");
    const QString sqlite = writeVer1File(names);
    const QString jet = tempPath() + QStringLiteral("/V1JET.QDB");
    testsupport::jet3::WriteFile(jet, testsupport::jet3::TablesOfSqlite(sqlite));
    {
        QFile f(jet);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(19), QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
    }
    // The installation's finish-list file, which the new project names (the
    // file's option row does not).
    s_.cnSystem->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上L'"));
    messages_->clear();
    ASSERT_EQ(Frm_Ver1_T::Main1(s_, sqlite, QStringLiteral("V1SQL"), *messages_), 0) << shownBoxes().join(u'|').toStdString();
    messages_->clear();
    RecordingWindow window;
    ASSERT_EQ(Frm_Ver1_T::Main1(s_, jet, QStringLiteral("V1JET"), *messages_, &window), 0)
        << shownBoxes().join(u'|').toStdString();
    EXPECT_TRUE(window.labels.contains(QStringLiteral("バージョン設定中")));
    EXPECT_TRUE(registered(QStringLiteral("V1JET")));
    const QStringList reads = {
        QStringLiteral("SELECT キー１, 連番, 枝番, 罫線指示, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, rtrim(仕上名称), 場所名称ｺｰﾄﾞ, "
                       "場所名称, 出力順ＮＯ FROM O_仕上ﾘｽﾄB1 ORDER BY キー１"),
        QStringLiteral("SELECT キー１, キー２, 枝番, 最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, rtrim(部屋名称), ﾀｲﾌﾟ, 仕上区分ｺｰﾄﾞ, "
                       "場所名称ｺｰﾄﾞ FROM O_仕上拾Ｄ１"),
        QStringLiteral("SELECT キー１, キー２, キー３, 枝番, rtrim(増減式), 仕上ﾘｽﾄｺｰﾄﾞ部位, 罫線指示 FROM O_仕上拾Ｄ９ ORDER BY キー３"),
        QStringLiteral("SELECT 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 内外集計 FROM O_概要３ ORDER BY 連番"),
        QStringLiteral("SELECT COUNT(*), MIN(チェック計算フラグ) FROM バージョン"),
        QStringLiteral("SELECT rtrim(工事名称) FROM O_共通概要A11")};
    QStringList fromSqlite, fromJet;
    {
        auto a = s_.openDatabase(QStringLiteral("Q80_V1SQL"));
        auto b = s_.openDatabase(QStringLiteral("Q80_V1JET"));
        for (const QString& q : reads) {
            fromSqlite << ocr_sheet::rowsOf(*a, q).join(u'/');
            fromJet << ocr_sheet::rowsOf(*b, q).join(u'/');
        }
    }
    EXPECT_EQ(fromJet, fromSqlite);
    EXPECT_EQ(fromJet, QStringList({QStringLiteral("1|1|1|1|001|0000000001|ビニル床シート|   |") + QString(24, u' ') +
                                        QStringLiteral("|       100"),
                                    QStringLiteral("1|1|1|  350|  400|  250| 60|事務室| |0|   "),
                                    QStringLiteral("1|1|1|2|A*B|001|1/1|1|2|3|-1.5|   |0"),
                                    QStringLiteral("1| 01|010| 01|1"), QStringLiteral("1|0"), QStringLiteral("事務所ビル")}));
    // The file names a unit master this installation lacks: the installation's.
    s_.openDatabase(QStringLiteral("Q80_V1JET"))
        ->execute(QStringLiteral("UPDATE オプション SET 単位ﾏｽﾀｰ = ?"),
                  {s_.cnSystem->scalar(QStringLiteral("SELECT 単位ﾏｽﾀｰ FROM オプション"))});
    calculateGoldenProject(QStringLiteral("V1JET"));
}

// The earlier dialog ＯＣＲ入力 through its widgets: typed blanks and
// characters a file name cannot hold are dropped, a pasted blank and an
// empty name refused with the dialog kept, then the golden sheet read into
// a version-1 work database and converted; the opener is told the project.
// The serial counters of a Ver.1 file: its tables' highest numbers, the two
// line tables' counters 0, an empty table's left as they were.
TEST_P(OcrConversionTest, EarlierDialogMakesTheSheetsProjectAndTheCountersReadTheFile)
{
    struct Host : exchange::legacy::ui::OcrDbnameHost {
        QStringList opened;
        void openConvertedProject(const QString& name) override { opened << name; }
    } host;
    exchange::legacy::OcrDbnameSource source;
    source.kind = exchange::legacy::OcrSource::ReaderText;
    source.ocrFilePath = writeSheet(goldenSheet());
    exchange::legacy::ui::OCR_dbname dialog(s_, source, &host);
    dialog.show();
    QTest::keyClicks(dialog.Text1, QStringLiteral("O C*R?<1>/:|"));
    EXPECT_EQ(dialog.Text1->text(), QStringLiteral("OCR1"));
    for (const auto& [typed, refused] : {std::pair{QStringLiteral("  "), QStringLiteral("ﾌｧｲﾙ名を入力して下さい。")},
                                         std::pair{QStringLiteral("OCR 旧"), QStringLiteral("ﾌｧｲﾙ名にｽﾍﾟｰｽが含まれています。")},
                                         std::pair{QStringLiteral("OCR　旧"), QStringLiteral("ﾌｧｲﾙ名にｽﾍﾟｰｽが含まれています。")}}) {
        dialog.Text1->setText(typed);
        messages_->clear();
        dialog.Command1->click();
        EXPECT_EQ(shownBoxes(), QStringList{refused});
        EXPECT_TRUE(dialog.isVisible());
    }
    dialog.Text1->setText(QStringLiteral("OCR旧"));
    messages_->clear();
    dialog.Command1->click();
    ASSERT_EQ(dialog.lastResult(), 0) << shownBoxes().join(u'|').toStdString();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(host.opened, QStringList{QStringLiteral("OCR旧")});
    EXPECT_TRUE(registered(QStringLiteral("OCR旧")));
    {
        auto made = s_.openDatabase(QStringLiteral("Q80_OCR旧"));
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT 最大寸法Ｘ FROM O_仕上拾Ｄ１")).toDisplayText(), QStringLiteral("  350"));
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９")).toInt(), 2);
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")).toDisplayText(), nameMaster_);
    }

    const QString file = writeVer1File(QStringLiteral("名称.MDB"));
    auto c = platform::db::Connection::open(app::JetSettings(file));
    exchange::legacy::OcrCounters counters;
    counters.serial.fill(-1);
    counters.seqno.fill(-1);
    messages_->clear();
    ASSERT_TRUE(exchange::legacy::連番MAX値取得(*c, counters, *messages_));
    EXPECT_TRUE(messages_->calls().empty());
    EXPECT_EQ(counters.serial[0], 1);  // the outline table keeps one row
    EXPECT_EQ(counters.serial[4], -1); // no building types: left
    EXPECT_EQ(counters.serial[7], 1);  // one room
    EXPECT_EQ(counters.serial[8], 0);  // the line tables' counters 0
    EXPECT_EQ(counters.serial[10], 0);
    c->execute(QStringLiteral("DELETE FROM [O_V1木材拾E1]"));
    EXPECT_TRUE(exchange::legacy::連番MAX値取得(*c, counters, *messages_));
    EXPECT_EQ(counters.serial[9], -1);
    c->dropTable(QStringLiteral("O_仕上拾Ｄ１"));
    messages_->clear();
    EXPECT_FALSE(exchange::legacy::連番MAX値取得(*c, counters, *messages_));
    EXPECT_EQ(shownBoxes(), QStringList({QStringLiteral("テーブルを開くことができません。"),
                                         QStringLiteral("オープン処理でエラーが発生しました。処理を終了します。")}));
}

TEV_DB_TEST_SUITE(OcrConversionTest);

} // namespace ocr_conversion_test
