// The manager's 外部入出力 › JX-Transfer/仕上ﾃﾞｰﾀ入力 through the program's
// wiring: the window over the hand-worked building-data file stops at the
// one unit without a conversion row; コード変換設定 opens the editor on the
// file's codes while the window is hidden, and the unit set there and saved
// lets the rerun make the project, which opens on its outline 1 with its
// rooms, finish list and fittings and calculates. The checks refuse bad
// input before any database work, a name that exists is never overwritten,
// and a write stopped midway leaves no project, register row or file.
#include "exchange/outside/jx/ui/frm_load_file.h"
#include "exchange/outside/ui/frm_conv_code.h"
#include "app/schema/databases.h"
#include "calc/run/commands.h"
#include "exchange/jx_fixture.h"
#include "exchange/outside/sekisan_input.h"
#include "projects/manager.h"
#include "projects/new_project.h"
#include "projects/project_files.h"
#include "projects/ui/s_menu.h"
#include "support/calc_project.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>

namespace jx_transfer_command_test {

namespace {

using exchange::jx::JxRunOutcome;
using exchange::jx::ui::FrmLoadFile;

class JxTransferCommandTest : public testsupport::CalcProject {
protected:
    void SetUp() override
    {
        CalcProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        file_ = tempPath() + QStringLiteral("/本社ビル.csv");
        QFile f(file_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jx_fixture::bytes());
        f.close();
        // The conversions of every code of the file but the unit 箇所, as a
        // user set them for pattern 1 of kind "1".
        conversion_ = newNamedDatabase(QString::fromUtf16(schema::kCodeConversion));
        schema::createDatabase(*conversion_, schema::systemDatabase(schema::kCodeConversion)->def);
        putNames({{"集計名称", "5", "00", "000", "002", "壁"}, {"集計名称", "5", "00", "000", "003", "幅木"},
                  {"集計名称", "5", "00", "000", "004", "下地"}, {"集計名称", "5", "00", "000", "005", "間仕切"},
                  {"集計名称", "5", "00", "000", "006", "金物"}, {"集計名称", "5", "00", "000", "007", "建具"}});
        int summary = 0;
        for (const char* w : {"0000123,0000001", "0000123,0000002", "0000123,0000003", "0000999,", "0000120,", "0000130,", "0000140,"}) {
            const QStringList k = QString::fromUtf8(w).split(u',');
            conversion_->execute(QStringLiteral("INSERT INTO 工種コード (システム区分, 変換パターン, 工種コード, 細目コード, TEV種目コード, "
                                                "TEV科目コード, TEV集計コード) VALUES ('1', '1', ?, ?, '01', '010', ?)"),
                                 {k[0], k[1], QStringLiteral("%1").arg(++summary, 3, 10, QLatin1Char('0'))});
        }
        for (const char* p : {"0100", "0200", "0300", "0400", "0500", "2030"})
            conversion_->execute(QStringLiteral("INSERT INTO 部位コード (システム区分, 変換パターン, 部位コード, TEV部位コード) "
                                                "VALUES ('1', '1', ?, '001')"),
                                 {QString::fromUtf8(p)});
        int n = 0;
        // "㎡" also converts the padded "㎡  " that a member without a unit
        // gets: the editor lists the two as one unit.
        for (const char* u : {"㎡", "m"})
            conversion_->execute(QStringLiteral("INSERT INTO 単位コード (システム区分, 変換パターン, 単位コード, 単位名称, TEV単位コード) "
                                                "VALUES ('1', '1', ?, ?, '2')"),
                                 {QString::number(++n), QString::fromUtf8(u)});
        // The finish-list file the shell calculates with.
        s_.cnSystem->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上L'"));

        // A fresh installation's defaults: floors summarised as floors, no
        // cost-item summary type chosen yet.
        s_.cnSystem->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '', V4_Opt_科目別集計ﾀｲﾌﾟ = 0"));
        program_ = std::make_unique<wiring::Program>(s_);
        program_->calcCommands().setMethodChooser(&method_);
        manager_ = program_->makeManager();
        ASSERT_TRUE(manager_);
        manager_->manager().TreeViewRead(3); // DATA, the projects' folder
        ASSERT_EQ(manager_->manager().TreeViewGetPath(projects::TreePath::WithSeparator),
                  QStringLiteral("TEV8SVQZ\\QZ\\DATA\\"));
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<FrmLoadFile*>(w) || qobject_cast<exchange::outside::ui::FrmConvCode*>(w))
                delete w;
        conversion_.reset();
        CalcProject::TearDown();
    }
    template <class W>
    static W* shownWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<W*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
    // The window from the menu, the fixture file chosen through 参照.
    FrmLoadFile* openWindow()
    {
        manager_->runCommand(QStringLiteral("dg_SekConv"));
        FrmLoadFile* d = shownWindow<FrmLoadFile>();
        EXPECT_TRUE(d);
        if (!d)
            return nullptr;
        EXPECT_TRUE(d->loaded()) << shownBoxes().join(u'|').toStdString();
        EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("cmdConvCode"))->isEnabled());
        messages_->answerText(file_);
        d->findChild<QPushButton*>(QStringLiteral("cmdSearch"))->click();
        return d;
    }
    QStringList shownBoxes() const
    {
        QStringList out;
        for (const auto& c : messages_->calls())
            out << c.text;
        return out;
    }
    QStringList rowsOf(const QString& database, const QString& sql)
    {
        QStringList out;
        auto c = s_.openDatabase(database);
        for (auto rs = c->query(sql); !rs->eof(); rs->moveNext()) {
            QStringList f;
            for (int i = 0; i < rs->fieldCount(); ++i)
                f << rs->value(i).toDisplayText().trimmed();
            out << f.join(u'|');
        }
        return out;
    }
    bool leftNothing(const QString& name)
    {
        const QString db = projects::databaseOf(name);
        const QString folder = QFileInfo(projects::dataFileOf(s_, kDatabase, projects::kKindProject)).absolutePath();
        for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            if (f.contains(name))
                return false;
        return sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM DATATBL WHERE 物件名 = ?"), {name}).toInt() == 0 &&
               !projects::FindProjectMdf(s_, db).has_value();
    }

    QString file_;
    std::unique_ptr<platform::db::Connection> conversion_;
    s_menu* manager_ = nullptr;
};

} // namespace

TEST_P(JxTransferCommandTest, AnUnconvertedUnitIsSetInTheEditorAndTheRerunMakesTheProject)
{
    FrmLoadFile* opened = openWindow();
    ASSERT_TRUE(opened);
    QPointer<FrmLoadFile> d = opened;
    auto* name = d->findChild<QLineEdit*>(QStringLiteral("txtOutputFIle"));
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("txtInputFile"))->text(), QStringLiteral("本社ビル"));
    EXPECT_EQ(name->text(), QStringLiteral("本社ビル"));
    EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("cmdConvCode"))->isEnabled());
    d->findChild<QCheckBox*>(QStringLiteral("chkSummary"))->setChecked(true);
    messages_->clear();
    d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(d->lastRun().outcome, JxRunOutcome::NotConverted);
    EXPECT_EQ(shownBoxes(), QStringList{exchange::outside::kInputNotConverted});
    EXPECT_TRUE(leftNothing(QStringLiteral("本社ビル")));

    // コード変換設定: the editor over the file's codes, the window hidden.
    d->findChild<QPushButton*>(QStringLiteral("cmdConvCode"))->click();
    auto* editor = shownWindow<exchange::outside::ui::FrmConvCode>();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(editor->grid(0)->rowCount(), 7);
    EXPECT_EQ(editor->grid(1)->rowCount(), 6);
    ASSERT_EQ(editor->grid(2)->rowCount(), 3);
    int unset = -1;
    for (int r = 0; r < editor->grid(2)->rowCount(); ++r)
        if (editor->grid(2)->item(r, 0)->text() == QStringLiteral("箇所"))
            unset = r;
    ASSERT_GE(unset, 0);
    editor->grid(2)->item(unset, 1)->setText(QStringLiteral("2"));
    messages_->clear();
    ASSERT_TRUE(editor->okClicked()) << shownBoxes().join(u'|').toStdString();
    QApplication::processEvents();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());

    // The rerun makes the project and opens it from the manager.
    messages_->clear();
    JxRunOutcome made = JxRunOutcome::Refused;
    QObject::connect(d, &QDialog::accepted, [&] { made = d->lastRun().outcome; });
    d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    QApplication::processEvents();
    ASSERT_EQ(made, JxRunOutcome::Created) << shownBoxes().join(u'|').toStdString();
    EXPECT_FALSE(d);
    EXPECT_EQ(manager_->manager().txtName, QStringLiteral("本社ビル"));
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM DATATBL WHERE 物件名 = ?"), {QStringLiteral("本社ビル")}).toInt(), 1);
    QPointer<MDI_data_main> shell = program_->opener().shell();
    ASSERT_TRUE(shell) << shownBoxes().join(u'|').toStdString();
    const QList<QMdiSubWindow*> screens = shell->findChildren<QMdiSubWindow*>();
    ASSERT_EQ(screens.size(), 1);
    EXPECT_TRUE(screens[0]->widget() && screens[0]->widget()->objectName().contains(QStringLiteral("A11")));
    EXPECT_TRUE(screens[0]->close());
    QApplication::processEvents();

    const QString db = QStringLiteral("Q80_本社ビル");
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT 部屋名称 FROM O_仕上拾Ｄ１ ORDER BY キー１")),
              (QStringList{QStringLiteral("事務室"), QStringLiteral("外部"), QStringLiteral("倉庫"), QStringLiteral("間仕切"),
                           QStringLiteral("雑・金物")}));
    // The window ticked to merge: the bodies with their display formulas.
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT 建具記号, 表示計算式, 合計数量 FROM O_建具拾１ ORDER BY キー１")),
              (QStringList{QStringLiteral("AW1|1.8*1.2|2"), QStringLiteral("K1|0.8*2|2"), QStringLiteral("K2|0.8*2|2")}));
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1")), QStringList{QStringLiteral("6")});

    // The cost items of the pattern's work types, one class per building.
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT COUNT(*) FROM O_概要３")), QStringList{QStringLiteral("7")});
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT 仕上区分コード, 仕上区分名称 FROM O_概要２ ORDER BY 仕上区分コード")),
              (QStringList{QStringLiteral("11|A棟"), QStringLiteral("12|B棟")}));
    // 計算 runs without a check finding: the outline-3 rows are read as summary
    // type 1, and every line carries its cost item's summary code. The by-part
    // columns hold the file's quantities: floors 9 and 4 (areas), the wall's
    // first length 12 m, the skirting's second length 2.45 m, the outside
    // wall's area 30; the partition has no quantity.
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT V4_Opt_科目別集計ﾀｲﾌﾟ FROM オプションＶ４")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT 仕上名称, 集計ｺｰﾄﾞ FROM O_仕上拾Ｄ９ WHERE キー1 = 1 AND 振替科目 <> '' ORDER BY キー3")),
              (QStringList{QStringLiteral("タイルカーペット|01"), QStringLiteral("ＥＰ塗装|04"), QStringLiteral("石膏ボード|02"),
                           QStringLiteral("ソフト幅木|03")}));
    const QStringList shown = calculate(*shell);
    EXPECT_TRUE(shown.join(u'|').contains(QStringLiteral("計算が終了しました。"))) << shown.join(u'|').toStdString();
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT 内外区分, 仕上区分ｺｰﾄﾞ, 仕上名称1, 合計数量 FROM 部位別集計横軸 "
                                        "ORDER BY 内外区分, 仕上区分ｺｰﾄﾞ, 横軸ＮＯ")),
              (QStringList{QStringLiteral("1|11|タイルカーペット|9"), QStringLiteral("1|11|ＥＰ塗装|12"),
                           QStringLiteral("1|11|ソフト幅木|2.45"), QStringLiteral("1|11|軽量鉄骨壁下地|0"),
                           QStringLiteral("1|12|タイルカーペット|4"), QStringLiteral("2|11|ＥＰ塗装|30")}));
    // An input edited since (a cost item of 概要３ ticked): the next 計算 checks for rooms whose
    // lines were never calculated, and finds none, as every line carries its value and total.
    {
        auto c = s_.openDatabase(db);
        c->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 概要科目 = 1"));
        EXPECT_TRUE(calc::GyoukeiZero_List(*c, true).empty());
    }
    const QStringList again = calculate(*shell);
    EXPECT_TRUE(again.join(u'|').contains(QStringLiteral("計算が終了しました。"))) << again.join(u'|').toStdString();
    EXPECT_TRUE(shell->close());
    QApplication::processEvents();
}

TEST_P(JxTransferCommandTest, BadInputAndAnExistingNameMakeNothing)
{
    // Every code converted: the refusals are the checks' own.
    conversion_->execute(QStringLiteral("INSERT INTO 単位コード (システム区分, 変換パターン, 単位コード, 単位名称, TEV単位コード) "
                                        "VALUES ('1', '1', '4', '箇所', '2')"));
    ModConvCode::ConvCode codes;
    ASSERT_TRUE(exchange::outside::ui::LoadConversion(s_, codes, *messages_)) << shownBoxes().join(u'|').toStdString();
    const QString folder = manager_->manager().TreeViewGetPath(projects::TreePath::WithSeparator);
    const QString noRooms = tempPath() + QStringLiteral("/部屋無し.csv");
    {
        QStringList l = jx_fixture::lines();
        const qsizetype at = l.indexOf(QStringLiteral("[部屋情報]"));
        l.remove(at + 1, 3);
        QFile f(noRooms);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jx_fixture::bytes(l));
    }
    const struct {
        QString folder, path, name;
        JxRunOutcome outcome;
        QString box;
    } cases[] = {
        {QString(), file_, QStringLiteral("無フォルダ"), JxRunOutcome::Refused, exchange::jx::kJxNoFolder},
        {QStringLiteral("TEV8SVQZ\\QZ\\"), file_, QStringLiteral("上層"), JxRunOutcome::Refused, exchange::jx::kJxNoFolder},
        {folder, QString(), QStringLiteral("無ファイル"), JxRunOutcome::Refused, exchange::jx::kJxNoInput},
        {folder, tempPath() + QStringLiteral("/無い.csv"), QStringLiteral("無い"), JxRunOutcome::Refused, exchange::outside::kInputNoFile},
        {folder, file_, QString(), JxRunOutcome::Refused, exchange::jx::kJxNoName},
        {folder, file_, QStringLiteral("本社　ビル"), JxRunOutcome::Refused, exchange::jx::kJxNameBlank},
        {folder, noRooms, QStringLiteral("部屋無し"), JxRunOutcome::Refused, QString()},
        {folder, file_, kName, JxRunOutcome::NameExists, QStringLiteral("『計算』は既に存在します。別の名前を指定してください。")},
    };
    for (const auto& k : cases) {
        messages_->clear();
        exchange::jx::JxRunInput in{k.folder, k.path, k.name, 1, false};
        EXPECT_EQ(exchange::jx::RunJxImport(s_, in, codes, *messages_).outcome, k.outcome) << k.name.toStdString();
        ASSERT_EQ(messages_->calls().size(), 1u) << k.name.toStdString() << shownBoxes().join(u'|').toStdString();
        if (!k.box.isEmpty()) {
            EXPECT_EQ(shownBoxes()[0], k.box) << k.name.toStdString();
        }
        if (k.name != kName && !k.name.isEmpty()) {
            EXPECT_TRUE(leftNothing(k.name)) << k.name.toStdString();
        }
    }
    // The name that exists is kept as it was.
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM DATATBL WHERE 物件名 = ?"), {kName}).toInt(), 1);

    // A write stopped midway (the progress answers no) leaves nothing.
    messages_->clear();
    exchange::jx::JxRunInput in{folder, file_, QStringLiteral("中止"), 1, false};
    const auto stopAt80 = [](int value) { return value < 80; };
    EXPECT_EQ(exchange::jx::RunJxImport(s_, in, codes, *messages_, stopAt80).outcome, JxRunOutcome::Failed);
    EXPECT_TRUE(leftNothing(QStringLiteral("中止"))) << shownBoxes().join(u'|').toStdString();
}

TEV_DB_TEST_SUITE(JxTransferCommandTest);

} // namespace jx_transfer_command_test
