// The cost-item summary editor through the program's wiring on the
// calculation project, on both backends: 計算, then 科目別; the node chosen
// by the cascading combos; a finish renamed, its price and detail changed, a
// row moved to another 科目; the close as the only login runs the export for
// the summaries; a second 計算 gives the edited summary and the editor shows
// the same rows. A second login (its own connection) holds a node: reference
// mode, a refused move into its 科目 and the message that the last login
// summarises. A failing statement at any write step of a save leaves every
// table as it was and the grid as typed.
#include "support/calc_project.h"
#include "support/fittings_project.h"

#include "app/locks.h"
#include "common/ui/findreplace.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "summaries/cost_item_editor/ui/dlg_edit_kamsum_dspchg.h"
#include "summaries/cost_item_editor/ui/frm_edit_kamsum.h"

#include <QComboBox>
#include <QGridLayout>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QProcess>
#include <QCryptographicHash>
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <map>

namespace kamsum_editor_test {

// Readable failures: texts as UTF-8.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{' << l.join(QStringLiteral("; ")).toStdString() << '}';
}

namespace {

using summaries::cost_item_editor::ui::FrmEditKamSum;
using ViewMode = FrmEditKamSum::ViewMode;
namespace kcol = summaries::cost_item_editor::col;
namespace mb = platform::mb;

void kamSumTyped(FrmEditKamSum& f, int r, int c, const QString& text)
{
    f.SS().setText(c, r, text);
    f.SS_Change(c, r);
}
void kamSumShotAsShown(QWidget* top, const char* name);
// With TEV_SCREENSHOT_DIR set: the program's window as it stands, from the
// X display when there is one (the walk under Xvfb), else grabbed.
void kamSumShot(QWidget* top, const char* name)
{
    const QString dir = qEnvironmentVariable("TEV_SCREENSHOT_DIR");
    if (dir.isEmpty() || !top)
        return;
    top->resize(1280, 800);
    kamSumShotAsShown(top, name);
}
// The same of a window at the size it has.
void kamSumShotAsShown(QWidget* top, const char* name)
{
    const QString dir = qEnvironmentVariable("TEV_SCREENSHOT_DIR");
    if (dir.isEmpty() || !top)
        return;
    top->show();
    top->raise();
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(40);
    }
    const QString file = dir + u'/' + QString::fromUtf8(name) + QStringLiteral(".png");
    if (QGuiApplication::platformName() == u"xcb")
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    else
        top->grab().save(file);
}
void kamSumClosed(FrmEditKamSum* f)
{
    f->cmdClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class KamSumEditorTest : public testsupport::CalcProject {
protected:
    FrmEditKamSum* kamSumWindow(MDI_data_main& w)
    {
        for (FrmEditKamSum* f : w.findChildren<FrmEditKamSum*>())
            if (!f->isHidden())
                return f;
        return nullptr;
    }
    FrmEditKamSum* openKamSum(MDI_data_main& w)
    {
        messages_->clear();
        w.button(QStringLiteral("Com_H13"))->click();
        return kamSumWindow(w);
    }
    FrmEditKamSum* calculatedKamSum(QPointer<MDI_data_main>& w)
    {
        w = openShell();
        if (w.isNull())
            return nullptr;
        const QStringList shown = calculate(*w);
        if (!rows(QStringLiteral("SELECT チェック計算フラグ FROM バージョン")).contains(QStringLiteral("1")))
            ADD_FAILURE() << shown.join(u'|').toStdString() << " " << findings().join(u',').toStdString();
        return openKamSum(*w);
    }
    static void typeKamSum(FrmEditKamSum& f, int r, int c, const QString& text) { kamSumTyped(f, r, c, text); }
    static void closeKamSum(FrmEditKamSum* f) { kamSumClosed(f); }
    QStringList gridRows(FrmEditKamSum& f)
    {
        QStringList out;
        for (const auto& r : f.editor().rows())
            out << QStringList{r[kcol::Saimoku], r[kcol::ListCode], r[kcol::Siage], r[kcol::Kikaku], r[kcol::Qty1],
                               r[kcol::Tani], r[kcol::Kamoku], r[kcol::Syukei], r[kcol::Tanka]}
                       .join(u'|');
        return out;
    }
};

// The program's names of a project none of whose names the test reads.
struct NoNamesHost : summaries::cost_item_editor::EditorHost {
    void rebuildTree(platform::db::Connection&) override {}
    QString unitName(const QString&) const override { return {}; }
    QStringList unitNames() const override { return {}; }
    QString unitCode(const QString&) const override { return {}; }
    QString unitLink(const QString&) const override { return {}; }
    QString className(const QString&) const override { return {}; }
};

// The summary tables on their natural keys (running numbers left out).
std::map<QString, QStringList> kamSumState(const std::function<QStringList(const QString&)>& rows)
{
    std::map<QString, QStringList> out;
    out["科目別集計"] = rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 種目ｺｰﾄﾞ, 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ, 仕上名称, "
                                             "規格名称, 変換後数量, 単価 FROM 科目別集計 ORDER BY 仕上ﾘｽﾄｺｰﾄﾞ"));
    out["細目"] = rows(QStringLiteral("SELECT 拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, 科目, 集計, 細目, 細目枝番 FROM 細目 "
                                     "ORDER BY 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番"));
    out["O_仕上ﾘｽﾄB1"] = rows(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 仕上名称, 振替科目, 集計ｺｰﾄﾞ, 単価 "
                                            "FROM O_仕上ﾘｽﾄB1 ORDER BY 仕上表仕上ｺｰﾄﾞ, 枝番"));
    out["O_仕上拾Ｄ９"] = rows(QStringLiteral("SELECT キー１, キー２, キー３, 仕上仕上ｺｰﾄﾞ, 仕上名称, 振替科目, 集計ｺｰﾄﾞ "
                                            "FROM O_仕上拾Ｄ９ ORDER BY キー１, キー２, キー３"));
    out["横軸"] = rows(QStringLiteral("SELECT 部位コード, 仕上コード, 仕上リスト内連番, 仕上名称1 FROM 部位別集計横軸 "
                                     "ORDER BY 部位コード, 仕上コード, 仕上リスト内連番"));
    return out;
}

// A second cost item (020, its summary code 01) beside the project's 010.
class KamSumTwoItems : public KamSumEditorTest {
protected:
    void SetUp() override
    {
        KamSumEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        putNames({{"科目名称", "3", "01", "020", "000", "壁仕上"}});
        // The rows in the form the outline screen stores, with the summary
        // flags the cost-item builder of the close gives them, so that it
        // finds them and adds none.
        auto c = db();
        c->execute(QStringLiteral("UPDATE O_概要３ SET 集計ｺｰﾄﾞ1 = '  1', 集計ｺｰﾄﾞ2 = ' 10', 集計ｺｰﾄﾞ3 = '  1', 内外集計 = 1"));
        c->execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 内外集計, 仕上区分集計, "
                                  "明細区分, SEQNO) VALUES ('A2', 2, '', ' 20', '  1', 1, 1, 1, 2)"));
    }
    // The three rows with their detail codes as `細目` holds them.
    void giveDetails(FrmEditKamSum& f)
    {
        typeKamSum(f, 1, kcol::Saimoku, QStringLiteral("10"));
        typeKamSum(f, 2, kcol::Saimoku, QStringLiteral("10"));
        typeKamSum(f, 3, kcol::Saimoku, QStringLiteral("20"));
    }
    std::map<QString, QStringList> state()
    {
        const Reading reading(*this);
        return kamSumState([this](const QString& sql) { return rows(sql); });
    }
    // A checksum of every table a save writes.
    QByteArray checksum()
    {
        const Reading reading(*this);
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const char* t : {"科目別集計", "細目", "O_仕上ﾘｽﾄB1", "P_仕上ﾘｽﾄB1", "O_仕上拾Ｄ９", "部位別集計横軸", "科目鑑"})
            for (const QString& r : rows(QStringLiteral("SELECT * FROM %1").arg(QString::fromUtf8(t))))
                h.addData(r.toUtf8());
        return h.result();
    }
};

TEST_P(KamSumTwoItems, EditsSurviveTheNextCalculation)
{
    QPointer<MDI_data_main> w;
    FrmEditKamSum* f = calculatedKamSum(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    EXPECT_TRUE(lockRows().contains(QStringLiteral("田中 Q80_計算 28"))) << lockRows().join(u',').toStdString();
    // The combos cascade to the first detail node.
    EXPECT_EQ(f->cmbSyuk[0]->currentText(), QStringLiteral("内装工事"));
    EXPECT_EQ(f->cmbSyuk[1]->currentText(), QStringLiteral("床仕上"));
    EXPECT_EQ(f->cmbSyuk[1]->count(), 2);
    EXPECT_EQ(f->cmbSyuk[2]->currentText(), QStringLiteral("床"));
    EXPECT_TRUE(f->cmbSyuk[3]->isHidden());
    ASSERT_EQ(gridRows(*f),
              (QStringList{"   10|001          1|ビニル床シート|t2.0|17.28|㎡|010:床仕上| 01:床|0",
                           "   10|001          2|ビニル床シート|t2.0|17.28|㎡|010:床仕上| 01:床|0",
                           "   20|001          3|ビニル床シート|t2.5|16.47|㎡|010:床仕上| 01:床|0"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ＬＯＧＩＮ FROM 科目鑑 WHERE 明細区分 = 1 AND 集計ｺｰﾄﾞ2 = '010'")), QStringList{"田中"});
    kamSumShot(w, "kamsum_1_opened");

    giveDetails(*f);
    typeKamSum(*f, 1, kcol::Siage, QStringLiteral("ビニル床タイル"));
    // Undo and redo of an edit.
    EXPECT_TRUE(f->undo());
    EXPECT_EQ(f->SS().text(kcol::Siage, 1), QStringLiteral("ビニル床シート"));
    EXPECT_TRUE(f->redo());
    EXPECT_EQ(f->SS().text(kcol::Siage, 1), QStringLiteral("ビニル床タイル"));
    typeKamSum(*f, 1, kcol::Tanka, QStringLiteral("2500"));
    // Finish 3 goes to the other cost item.
    typeKamSum(*f, 3, kcol::Kamoku, QStringLiteral("020"));
    EXPECT_EQ(f->SS().text(kcol::Kamoku, 3), QStringLiteral("020:壁仕上"));
    // Rows 1 and 2 share detail 10: their total stands under the second.
    EXPECT_EQ(f->SS().text(kcol::Sum1, 2), QStringLiteral("34.56"));
    kamSumShot(w, "kamsum_2_edited");

    // Leaving the node asks whether the row moves; the save writes.
    messages_->clear();
    messages_->answer(mb::Yes);
    ASSERT_TRUE(f->chooseNode(1, 1)) << boxes().toStdString();
    EXPECT_EQ(gridRows(*f), QStringList{"   10|001          3|ビニル床シート|t2.5|16.47|㎡|020:壁仕上| 01:床|0"})
        << boxes().toStdString();
    kamSumShot(w, "kamsum_3_moved_row_in_020");
    EXPECT_EQ(rows(QStringLiteral("SELECT ＬＯＧＩＮ FROM 科目鑑 WHERE 明細区分 = 1 ORDER BY 集計ｺｰﾄﾞ2")), (QStringList{"", "田中"}));

    messages_->clear();
    closeKamSum(f);
    EXPECT_EQ(kamSumWindow(*w), nullptr) << boxes().toStdString();
    // 閉じる takes the editor's frame in the window area with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->mdiArea->subWindowList().isEmpty()) << "an empty 科目別集計 frame stayed in the shell";
    EXPECT_FALSE(lockRows().join(u',').contains(QStringLiteral(" 28")));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM 科目鑑 WHERE ＬＯＧＩＮ <> ''")), QStringList{"0"});
    const auto edited = state();
    EXPECT_TRUE(edited.at("O_仕上ﾘｽﾄB1").contains(QStringLiteral("001|0000000001|1|ビニル床タイル|010|01|2500")))
        << edited.at("O_仕上ﾘｽﾄB1").join(u'\n').toStdString();
    EXPECT_TRUE(edited.at("O_仕上ﾘｽﾄB1").contains(QStringLiteral("001|0000000003|1|ビニル床シート|020|01|0")))
        << edited.at("O_仕上ﾘｽﾄB1").join(u'\n').toStdString();
    EXPECT_TRUE(edited.at("細目").contains(QStringLiteral("1|11|0|001|0000000003|1|020|01|10|1")))
        << edited.at("細目").join(u'\n').toStdString();
    EXPECT_TRUE(edited.at("O_仕上拾Ｄ９").contains(QStringLiteral("1|1|1|0000000001|ビニル床タイル|010|01")))
        << edited.at("O_仕上拾Ｄ９").join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上名称, 単価 FROM P_仕上ﾘｽﾄB1 WHERE 仕上表仕上ｺｰﾄﾞ = '0000000001'")),
              QStringList{"ビニル床タイル|2500"})
        << "the print copy of the finish list shows the edit before the next 計算";

    // 計算 again: the same tables.
    const QStringList boxesOfRun = calculate(*w);
    const auto again = state();
    for (const auto& [table, rowsOf] : edited)
        EXPECT_EQ(again.at(table).join(u'\n').toStdString(), rowsOf.join(u'\n').toStdString())
            << table.toStdString() << " " << boxesOfRun.join(u'|').toStdString() << " " << findings().join(u',').toStdString();

    // The editor shows the same rows.
    f = openKamSum(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    kamSumShot(w, "kamsum_4_after_second_calculation");
    EXPECT_EQ(gridRows(*f).join(u'\n').toStdString(),
              QStringLiteral("   10|001          1|ビニル床タイル|t2.0|17.28|㎡|010:床仕上| 01:床|2500\n"
                             "   10|001          2|ビニル床シート|t2.0|17.28|㎡|010:床仕上| 01:床|0")
                  .toStdString());
    messages_->clear();
    closeKamSum(f);
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
}

TEST_P(KamSumTwoItems, AFailureAtAnyWriteStepLeavesEveryTableAndTheGrid)
{
    QPointer<MDI_data_main> w;
    FrmEditKamSum* f = calculatedKamSum(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    giveDetails(*f);
    typeKamSum(*f, 1, kcol::Siage, QStringLiteral("ビニル床タイル"));
    typeKamSum(*f, 3, kcol::Kamoku, QStringLiteral("020"));
    const QByteArray before = checksum();
    struct Failing : summaries::cost_item_editor::WriteProbe {
        QString at;
        QStringList seen;
        void step(const char* name) override
        {
            seen << QString::fromUtf8(name);
            if (at == QString::fromUtf8(name))
                throw platform::Error(3000, QStringLiteral("injected at ") + at);
        }
    } probe;
    f->editor().setProbe(&probe);
    const auto grid = f->editor().rows();
    for (const char* step : {"lock", "delete", "rows", "detail", "finish list", "take-off", "axes", "renumber", "end", "print list"}) {
        const QString at = QString::fromUtf8(step);
        probe.at = at;
        probe.seen.clear();
        const auto r = f->editor().save();
        ASSERT_TRUE(r.has_value()) << at.toStdString() << " seen " << probe.seen.join(u',').toStdString();
        EXPECT_EQ(r->message, QStringLiteral("injected at ") + at);
        EXPECT_EQ(checksum(), before) << at.toStdString();
        EXPECT_TRUE(f->editor().rows() == grid) << at.toStdString();
        EXPECT_EQ(f->editor().editFlg1, 1);
    }
    // The close: the B2 tidy, the renumbering.
    probe.at.clear();
    ASSERT_FALSE(f->editor().save().has_value());
    EXPECT_NE(checksum(), before);
    const QStringList seqBefore = rows(QStringLiteral("SELECT SEQ FROM 科目別集計 ORDER BY 仕上ﾘｽﾄｺｰﾄﾞ"));
    probe.at = QStringLiteral("seq");
    EXPECT_THROW(f->editor().seqRenum(), platform::Error);
    EXPECT_EQ(rows(QStringLiteral("SELECT SEQ FROM 科目別集計 ORDER BY 仕上ﾘｽﾄｺｰﾄﾞ")), seqBefore);
    probe.at.clear();
    f->editor().seqRenum();
    EXPECT_EQ(rows(QStringLiteral("SELECT SEQ FROM 科目別集計 ORDER BY 仕上ﾘｽﾄｺｰﾄﾞ")), (QStringList{"1", "1", "2"}));
    f->editor().setProbe(nullptr);
    messages_->clear();
    closeKamSum(f);
    EXPECT_EQ(kamSumWindow(*w), nullptr) << boxes().toStdString();
}

TEST_P(KamSumTwoItems, ASecondLoginHoldsANode)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    calculate(*w);
    // 鈴木 has the editor open on node 020 (its own connection).
    auto other = db();
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('鈴木', 'Q80_計算', '28')"));
    FrmEditKamSum* f = openKamSum(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    other->execute(QStringLiteral("UPDATE 科目鑑 SET ＬＯＧＩＮ = '鈴木' WHERE 明細区分 = 1 AND 集計ｺｰﾄﾞ2 = '020'"));
    // One winner for a node: 鈴木 cannot take 田中's node.
    EXPECT_EQ(other->execute(QStringLiteral("UPDATE 科目鑑 SET ＬＯＧＩＮ = '鈴木' WHERE 明細区分 = 1 AND 集計ｺｰﾄﾞ2 = '010' "
                                            "AND (ＬＯＧＩＮ IS NULL OR LTRIM(RTRIM(ＬＯＧＩＮ)) = '' OR ＬＯＧＩＮ = '鈴木')")),
              0);
    // A row moved into 鈴木's cost item is refused, naming 鈴木.
    typeKamSum(*f, 1, kcol::Saimoku, QStringLiteral("10"));
    typeKamSum(*f, 2, kcol::Saimoku, QStringLiteral("10"));
    typeKamSum(*f, 3, kcol::Saimoku, QStringLiteral("20"));
    typeKamSum(*f, 3, kcol::Kamoku, QStringLiteral("020"));
    messages_->clear();
    EXPECT_FALSE(f->chooseNode(1, 1));
    EXPECT_EQ(boxes(), QStringLiteral("入力した科目ｺｰﾄﾞは「 鈴木 」 が編集中です。\r\n他の科目を指定して下さい。")) << boxes().toStdString();
    EXPECT_EQ(f->SS().activeRow(), 3);
    typeKamSum(*f, 3, kcol::Kamoku, QStringLiteral("010"));
    // Node 020 opens for reference only.
    messages_->clear();
    ASSERT_TRUE(f->chooseNode(1, 1)) << boxes().toStdString();
    EXPECT_EQ(boxes(), QStringLiteral("移動先の明細は「 鈴木 」 が編集中です。\r\n参照モードで開きます。"));
    EXPECT_FALSE(f->editor().editMode());
    EXPECT_FALSE(f->Lbl_DspMode->isHidden());
    EXPECT_FALSE(f->cmdDspChg->isEnabled());
    kamSumShot(w, "kamsum_5_reference_mode");
    // The first to close is told that the last login summarises.
    messages_->clear();
    closeKamSum(f);
    EXPECT_EQ(kamSumWindow(*w), nullptr);
    EXPECT_EQ(boxes(), summaries::cost_item_editor::kLastEditorText);
    EXPECT_EQ(rows(QStringLiteral("SELECT ＬＯＧＩＮ FROM 科目鑑 WHERE 階層ｺｰﾄﾞ = 1")), QStringList{"田中"}) << "the change marker";
    // 鈴木 closes last: the summary runs, every mark is cleared.
    NoNamesHost host;
    summaries::cost_item_editor::EditorSettings settings;
    settings.login = QStringLiteral("鈴木");
    summaries::cost_item_editor::Editor second(*other, host, settings);
    second.init();
    bool mustRun = false;
    EXPECT_TRUE(second.lastEditor(&mustRun));
    EXPECT_TRUE(mustRun);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM 科目鑑 WHERE ＬＯＧＩＮ <> ''")), QStringList{"0"});
}

// Summary type 5: 種目 and the combined 内外 仕上区分 level on the left,
// 科目, 集計 and the fifth level on the right.
TEST_P(KamSumTwoItems, TypeFiveStandsItsLowerLevelsOnTheRight)
{
    auto c = db();
    c->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_科目別集計ﾀｲﾌﾟ = 5"));
    NoNamesHost host;
    summaries::cost_item_editor::EditorSettings settings;
    settings.login = QStringLiteral("田中");
    FrmEditKamSum f(std::make_unique<summaries::cost_item_editor::Editor>(*c, host, settings), nullptr);
    f.Display();
    auto* grid = f.findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    QStringList at;
    for (int i = 0; i < 5; ++i) {
        int r = 0, col = 0, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(f.cmbSyuk[size_t(i)]), &r, &col, &rs, &cs);
        at << f.lblSyuk[size_t(i)]->text() + u'@' + QString::number(r) + u',' + QString::number(col);
    }
    EXPECT_EQ(at, (QStringList{"種 目@0,1", " 内 外 仕上区分@1,1", "科 目@0,3", "集 計@1,3", "@2,3"}));
}

TEST_P(KamSumTwoItems, LeaveChecks)
{
    s_.openDatabase(QString::fromUtf16(schema::kUnitMaster))
        ->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('9', 'ｍ', '1')"));
    QPointer<MDI_data_main> w;
    FrmEditKamSum* f = calculatedKamSum(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    struct Case {
        int row, col;
        const char* typed;
        const char* message;
        int atRow, atCol;
    };
    const Case cases[] = {
        {3, kcol::Saimoku, "", "細目ｺｰﾄﾞ未入力明細が存在します。細目ｺｰﾄﾞは必ず入力して下さい。", 3, kcol::Saimoku},
        {3, kcol::Syukei, "", "入力した科目ｺｰﾄﾞに対応する集計ｺｰﾄﾞが存在しません。", 3, kcol::Kamoku},
        {2, kcol::Tani, "ヶ所", "入力した単位は単位ﾏｽﾀｰに存在しません。", 2, kcol::Tani},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.atRow != 1)
            giveDetails(*f);
        typeKamSum(*f, c.row, c.col, QString::fromUtf8(c.typed));
        messages_->clear();
        EXPECT_FALSE(f->chooseNode(1, 1));
        EXPECT_EQ(boxes(), QString::fromUtf8(c.message));
        EXPECT_EQ(f->SS().activeRow(), c.atRow);
        EXPECT_EQ(f->SS().activeCol(), c.atCol);
        while (f->undo()) {
        }
    }
    // Two rows of one detail code with different units.
    giveDetails(*f);
    typeKamSum(*f, 2, kcol::Tani, QStringLiteral("ｍ"));
    messages_->clear();
    EXPECT_FALSE(f->chooseNode(1, 1));
    EXPECT_EQ(boxes(), QStringLiteral("1行目と2行目で、同一細目ｺｰﾄﾞで単位の異なる明細があります。")) << boxes().toStdString();
    while (f->undo()) {
    }
    // Closing with the edits undone: nothing to write, no summary.
    messages_->clear();
    closeKamSum(f);
    EXPECT_EQ(kamSumWindow(*w), nullptr) << boxes().toStdString();
}

TEST_P(KamSumTwoItems, OpenChecks)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    messages_->clear();
    w->button(QStringLiteral("Com_H13"))->click();
    EXPECT_EQ(kamSumWindow(*w), nullptr);
    EXPECT_TRUE(boxes().contains(QStringLiteral("科目別集計編集を開くことができません"))) << boxes().toStdString();
    EXPECT_FALSE(lockRows().join(u',').contains(QStringLiteral(" 28")));
    calculate(*w);
    struct Case {
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {"UPDATE バージョン SET チェック計算フラグ = 10",
         "計算式チェックなし集計をしたときは、科目別集計編集を開くことはできません。計算処理を実行してください"},
        {"UPDATE バージョン SET チェック計算フラグ = 3", "計算処理が正常終了していないので､科目別集計編集を開くことができません。"},
        {"UPDATE 入力編集ﾁｪｯｸ SET ﾘｽﾄ = 1, 部位別集計 = 1", "計算後にﾃﾞｰﾀ編集している場合､科目別集計編集を開くことができません。"},
        {"UPDATE 入力編集ﾁｪｯｸ SET 部位別集計 = 1", "部位別集計編集で増減式ｴﾗｰのある場合､科目別集計編集を開くことができません。"},
        {"UPDATE 入力編集ﾁｪｯｸ SET 部位別集計 = 2", "部位別集計編集後に集計処理を実行していない場合､科目別集計編集を開くことができません。"},
    };
    for (const Case& c : cases) {
        auto snapshot = rows(QStringLiteral("SELECT チェック計算フラグ FROM バージョン"));
        db()->execute(QString::fromUtf8(c.sql));
        messages_->clear();
        w->button(QStringLiteral("Com_H13"))->click();
        EXPECT_EQ(kamSumWindow(*w), nullptr) << c.sql;
        EXPECT_EQ(boxes(), QString::fromUtf8(c.message)) << c.sql;
        EXPECT_FALSE(lockRows().join(u',').contains(QStringLiteral(" 28"))) << c.sql;
        db()->execute(QStringLiteral("UPDATE バージョン SET チェック計算フラグ = 1"));
        db()->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET ﾘｽﾄ = 0, 部位別集計 = 0"));
    }
    // 99 opens like 1; another login's editor on the project does not block it.
    db()->execute(QStringLiteral("UPDATE バージョン SET チェック計算フラグ = 99"));
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('鈴木', 'Q80_計算', '28')"));
    FrmEditKamSum* f = openKamSum(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    closeKamSum(f);
    EXPECT_FALSE(lockRows().join(u',').contains(QStringLiteral("田中 Q80_計算 28")));
    db()->execute(QStringLiteral("DELETE FROM 科目別集計"));
    messages_->clear();
    w->button(QStringLiteral("Com_H13"))->click();
    EXPECT_EQ(kamSumWindow(*w), nullptr);
    EXPECT_EQ(boxes(), QStringLiteral("科目別集計ﾃﾞｰﾀがありません。"));
}

TEST_P(KamSumTwoItems, TheOrderDialogMovesANodeWithItsSubTree)
{
    putNames({{"科目名称", "3", "01", "030", "000", "天井仕上"}});
    QPointer<MDI_data_main> w;
    FrmEditKamSum* f = calculatedKamSum(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    // A cost item added to the outline since the tree was built: named from
    // the name tables, in red.
    db()->execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 内外集計, 仕上区分集計, "
                                 "明細区分, SEQNO) VALUES ('A2', 3, '', ' 30', '', 0, 0, 10, 3)"));
    summaries::cost_item_editor::ui::DlgEditKamSumDspChg dlg(f->editor());
    QStringList shown;
    for (const auto& n : dlg.order().nodes())
        shown << n.text + u'|' + n.code + u'|' + QString::number(n.level);
    EXPECT_EQ(shown, (QStringList{"Ⅰ.内装工事|1|1", "    1.床仕上|10|2", "        A.床|1|3", "    2.壁仕上|20|2", "        A.床|1|3",
                                  "    3.天井仕上|30|2"}));
    EXPECT_EQ(dlg.SS().foreColor(1, 6), QColor(255, 0, 0));
    EXPECT_EQ(dlg.SS().foreColor(1, 4), QColor(Qt::black));
    // As tall as the screen less 1,000 twips.
    EXPECT_EQ(dlg.height(), std::max(600, QGuiApplication::primaryScreen()->availableGeometry().height() - 67));
    // The first child cannot go up; the second goes up with its 集計.
    dlg.SS().setActiveCell(1, 2);
    messages_->clear();
    EXPECT_FALSE(dlg.moveActive(-1));
    EXPECT_EQ(boxes(), QStringLiteral("同一階層の先頭明細は移動できません。"));
    dlg.SS().setActiveCell(1, 4);
    ASSERT_TRUE(dlg.moveActive(-1));
    EXPECT_EQ(dlg.SS().activeRow(), 2);
    if (!qEnvironmentVariable("TEV_SCREENSHOT_DIR").isEmpty()) {
        kamSumShot(&dlg, "kamsum_9_order_dialog_moved");
        dlg.hide();
    }
    // The labels follow the new order.
    EXPECT_EQ(dlg.SS().text(1, 2), QStringLiteral("    1.壁仕上"));
    EXPECT_EQ(dlg.SS().text(1, 3), QStringLiteral("        A.床"));
    EXPECT_EQ(dlg.SS().text(1, 4), QStringLiteral("    2.床仕上"));
    EXPECT_EQ(dlg.SS().foreColor(1, 6), QColor(255, 0, 0));
    messages_->clear();
    messages_->answer(mb::Yes);
    ASSERT_TRUE(dlg.ok()) << boxes().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3 FROM O_概要３ ORDER BY 連番")),
              (QStringList{"1|1|20|1", "2||10|1", "3||30|"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ2 FROM 科目鑑 WHERE 階層ｺｰﾄﾞ = 2 ORDER BY 出力順")), (QStringList{"020", "010", "030"}));
    // The node choice starts again from the top, now at 壁仕上.
    f->reloadTree();
    EXPECT_EQ(f->cmbSyuk[1]->currentText(), QStringLiteral("壁仕上"));
    // The button beside 閉じる asks the menu command's question first.
    messages_->clear();
    messages_->answer(mb::No);
    f->cmdDspChg->click();
    EXPECT_EQ(boxes(), QStringLiteral("科目鑑ﾃﾞｰﾀの出力順を変更します。よろしいですか？"));
    // The menu's command comes back to the node chosen before it.
    ASSERT_TRUE(f->chooseNode(1, 1)) << boxes().toStdString();
    ASSERT_EQ(f->cmbSyuk[1]->currentText(), QStringLiteral("床仕上"));
    messages_->clear();
    messages_->answer(mb::Yes);
    messages_->answer(mb::Yes);
    bool dialogShown = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<summaries::cost_item_editor::ui::DlgEditKamSumDspChg*>(QApplication::activeModalWidget());
        dialogShown = d != nullptr;
        kamSumShotAsShown(d, "kamsum_9_order_dialog_opened");
        if (d)
            d->ok();
    });
    f->action(QStringLiteral("mnu_SEditChgDsp"))->trigger();
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(f->cmbSyuk[1]->currentText(), QStringLiteral("床仕上")) << boxes().toStdString();
    messages_->clear();
    closeKamSum(f);
    EXPECT_EQ(kamSumWindow(*w), nullptr) << boxes().toStdString();
}

// The pop-up menu's row commands: spec lines inserted under a finish (at
// most 49) and deleted again, the refusals, the spec line saved into the
// finish list's spec lines and their print copy, and back to the node as
// loaded.
TEST_P(KamSumTwoItems, SpecLineCommandsAndRevert)
{
    QPointer<MDI_data_main> w;
    FrmEditKamSum* f = calculatedKamSum(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    auto select = [&](int first, int last) {
        f->SS().setActiveCell(kcol::Kikaku, first);
        f->SS().setSelection(platform::CellRange(kcol::Kikaku, first, kcol::Kikaku, last));
    };
    auto specOrders = [&] {
        QStringList out;
        for (const auto& r : f->editor().rows())
            out << r[kcol::SpecOrder];
        return out.join(u',');
    };
    select(2, 2);
    ASSERT_TRUE(f->insertSpecLines()) << boxes().toStdString();
    EXPECT_EQ(specOrders(), QStringLiteral("0,1,0,0"));
    typeKamSum(*f, 2, kcol::Kikaku, QStringLiteral("W450"));
    // Refusals: a main row among the rows to delete; more than 49 spec lines.
    struct Case {
        int first, last;
        bool insert;
        const char* message;
    };
    const Case cases[] = {
        {1, 2, false, "規格複数行以外も含まれるので削除できません。"},
        {3, 51, true, "規格行は５０行までしか入力できません。"},
    };
    for (const Case& c : cases) {
        select(c.first, c.last);
        messages_->clear();
        EXPECT_FALSE(c.insert ? f->insertSpecLines() : f->deleteSpecLines());
        EXPECT_EQ(boxes(), QString::fromUtf8(c.message));
        EXPECT_EQ(specOrders(), QStringLiteral("0,1,0,0"));
    }
    // 48 more make 49; they go again, the question answered OK.
    select(3, 50);
    ASSERT_TRUE(f->insertSpecLines()) << boxes().toStdString();
    EXPECT_EQ(int(f->editor().rows().size()), 52);
    EXPECT_EQ(f->editor().rows()[49][kcol::SpecOrder], QStringLiteral("49"));
    select(3, 50);
    messages_->clear();
    messages_->answer(mb::OK);
    ASSERT_TRUE(f->deleteSpecLines());
    EXPECT_EQ(boxes(), summaries::cost_item_editor::kSpecDeleteAsk);
    EXPECT_EQ(specOrders(), QStringLiteral("0,1,0,0"));
    for (int r : {1, 3, 4})
        typeKamSum(*f, r, kcol::Saimoku, QString::number(r == 4 ? 20 : 10));
    ASSERT_FALSE(f->editor().save().has_value());
    for (const char* t : {"O_仕上ﾘｽﾄB2", "P_仕上ﾘｽﾄB2"})
        EXPECT_EQ(rows(QStringLiteral("SELECT 規格名称２, 規格名称３ FROM %1 WHERE 仕上コード = '0000000001' AND 枝番 = 1")
                           .arg(QString::fromUtf8(t))),
                  QStringList{"W450|"})
            << t;
    // Back to the node as loaded (the saved state): the edit typed since is gone.
    auto trimmedRows = [&] {
        QStringList out;
        for (const QString& r : gridRows(*f)) {
            QStringList cells = r.split(u'|');
            for (QString& c : cells)
                c = c.trimmed();
            out << cells.join(u'|');
        }
        return out;
    };
    const QStringList saved = trimmedRows();
    typeKamSum(*f, 1, kcol::Siage, QStringLiteral("ビニル床タイル"));
    messages_->clear();
    messages_->answer(mb::Yes);
    ASSERT_TRUE(f->revertNode());
    EXPECT_EQ(boxes(), summaries::cost_item_editor::kRevertAsk);
    EXPECT_EQ(trimmedRows(), saved);
    EXPECT_EQ(specOrders(), QStringLiteral("0,1,0,0"));
    EXPECT_FALSE(f->editor().canUndo());
    messages_->clear();
    closeKamSum(f);
    EXPECT_EQ(kamSumWindow(*w), nullptr) << boxes().toStdString();
}

// F1 in the grid opens the project's name additions of the active column
// (places 11, materials 8, specifications 9; other columns none), and the
// picked name lands in the cell with its code.
TEST_P(KamSumTwoItems, F1OpensTheColumnsNameReferenceAndThePickLands)
{
    struct KamSumPickerCalls : pickers::PickerCalls {
        QObject* screen = nullptr;
        pickers::PickReceiver* receiver = nullptr;
        QStringList opened;
        void setCallingScreen(QObject* s, pickers::PickReceiver* r) override { screen = s, receiver = r; }
        void setPickContext(pickers::PickSource, const QString& shumoku, const QString& kamoku) override
        {
            opened << shumoku + u'/' + kamoku;
        }
        void open(int kind, int source) override { opened << QString::number(kind) + u':' + QString::number(source); }
        void unload(const QString&) override {}
    } calls;
    QPointer<MDI_data_main> w;
    FrmEditKamSum* f = calculatedKamSum(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    f->setPickerCalls(&calls);
    const struct {
        int column;
        const char* opened;
    } cases[] = {{kcol::Siage, "01/010,8:1"}, {kcol::Kikaku, "01/010,9:1"}, {kcol::Basho, "01/010,11:1"}, {kcol::Tanka, ""}};
    for (const auto& c : cases) {
        calls.opened.clear();
        f->SS().setActiveCell(c.column, 1);
        QTest::keyClick(f, Qt::Key_F1);
        EXPECT_EQ(calls.opened.join(u','), QString::fromUtf8(c.opened)) << c.column;
    }
    // The ﾏｽﾀｰ menu: materials and specifications of the name master and
    // of the name additions, from the node's 種目 and 科目.
    const struct {
        const char* item;
        const char* opened;
    } menuCases[] = {{"mnuMstMSub1", "01/010,8:0"}, {"mnuMstMSub2", "01/010,9:0"}, {"mnuMstTSub1", "01/010,8:1"},
                     {"mnuMstTSub2", "01/010,9:1"}};
    for (const auto& c : menuCases) {
        calls.opened.clear();
        QAction* a = f->action(QString::fromUtf8(c.item));
        ASSERT_NE(a, nullptr) << c.item;
        a->trigger();
        EXPECT_EQ(calls.opened.join(u','), QString::fromUtf8(c.opened)) << c.item;
    }
    ASSERT_EQ(calls.receiver, f);
    pickers::Pick pick;
    pick.pickKind = 8;
    pick.code = QStringLiteral("010009");
    pick.name = QStringLiteral("ＯＰ");
    // A material picked while the cursor stands on 単価 writes nothing, silently.
    const QString before = f->editor().rows()[0][kcol::Tanka];
    f->SS().setActiveCell(kcol::Tanka, 1);
    messages_->clear();
    calls.receiver->takePick(pick);
    EXPECT_EQ(boxes(), QString());
    EXPECT_EQ(f->editor().rows()[0][kcol::Tanka], before);
    f->SS().setActiveCell(kcol::Siage, 1);
    calls.receiver->takePick(pick);
    EXPECT_EQ(f->SS().text(kcol::Siage, 1).trimmed(), QStringLiteral("ＯＰ"));
    EXPECT_EQ(f->editor().rows()[0][kcol::ZairyoCd], QStringLiteral("010009"));
    EXPECT_TRUE(f->editor().canUndo());
    while (f->undo()) {
    }
    messages_->clear();
    closeKamSum(f);
    EXPECT_EQ(kamSumWindow(*w), nullptr) << boxes().toStdString();
}

// The 編集 menu's row commands and the view commands through the window:
// 細目順ｿｰﾄ, 集計 with its refusals, a move of a row within the node (the
// node choice and the close refused meanwhile), 行追加, the row colours,
// the zoom, a display mode and a replacement; the save keeps the order.
TEST_P(KamSumTwoItems, RowAndViewCommandsOfTheEditMenu)
{
    s_.openDatabase(QString::fromUtf16(schema::kUnitMaster))
        ->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('9', 'ｍ', '1')"));
    QPointer<MDI_data_main> w;
    FrmEditKamSum* f = calculatedKamSum(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    auto lines = [&] {
        QStringList out;
        for (const auto& r : f->editor().rows())
            out << r[kcol::ListCode].right(1) + u':' + r[kcol::Saimoku].trimmed();
        return out.join(u',');
    };
    auto wholeRows = [&](int first, int last) {
        f->SS().setActiveCell(kcol::Saimoku, first);
        f->SS().setSelection(platform::CellRange::rows(first, last));
    };
    ASSERT_NE(f->action(QStringLiteral("mnu_SEditSort")), nullptr);
    // The editable node opens with its first columns in view.
    EXPECT_EQ(f->SS().leftCol(), 1);
    if (!qEnvironmentVariable("TEV_SCREENSHOT_DIR").isEmpty()) {
        kamSumShot(w, "kamsum_0_edit_menu_base");
        f->menuState();
        f->mnuEdit->popup(f->SSView()->mapToGlobal(QPoint(240, 60)));
        kamSumShot(w, "kamsum_0_edit_menu");
        f->mnuEdit->hide();
    }
    typeKamSum(*f, 1, kcol::Saimoku, QStringLiteral("30"));
    typeKamSum(*f, 2, kcol::Saimoku, QStringLiteral("20"));
    typeKamSum(*f, 3, kcol::Saimoku, QStringLiteral("10"));
    // A typed detail code stands right-aligned like a stored one.
    for (int c : {kcol::Saimoku, kcol::Qty1, kcol::Sum1, kcol::Qty2, kcol::Sum2, kcol::Tanka})
        EXPECT_TRUE(f->SS().style(c, 1).horizontal() & Qt::AlignRight) << c;
    kamSumShot(w, "kamsum_5_typed_details");
    if (!qEnvironmentVariable("TEV_SCREENSHOT_DIR").isEmpty()) {
        f->mnuMst->popup(f->SSView()->mapToGlobal(QPoint(320, 0)));
        f->mnuMst->actions().first()->menu()->popup(f->SSView()->mapToGlobal(QPoint(480, 20)));
        kamSumShot(w, "kamsum_5_master_menu");
        f->mnuMst->actions().first()->menu()->hide();
        f->mnuMst->hide();
    }
    f->action(QStringLiteral("mnu_SEditSort"))->trigger();
    EXPECT_EQ(lines(), QStringLiteral("3:10,2:20,1:30"));
    EXPECT_TRUE(f->undo());
    EXPECT_EQ(lines(), QStringLiteral("1:30,2:20,3:10"));
    EXPECT_TRUE(f->redo());

    // 集計: refusals, then rows 1 and 2 under row 1's detail.
    struct Case {
        int row, col;
        const char* typed;
        const char* message;
    };
    const Case refused[] = {{2, kcol::Tani, "ｍ", "単位の異なる明細は集計できません。"},
                            {1, kcol::Saimoku, "99998", "細目ｺｰﾄﾞ｢9998｣｢9999｣の明細は集計できません。"}};
    for (const Case& c : refused) {
        typeKamSum(*f, c.row, c.col, QString::fromUtf8(c.typed));
        wholeRows(1, 2);
        messages_->clear();
        EXPECT_FALSE(f->combineRows());
        EXPECT_EQ(boxes(), QString::fromUtf8(c.message));
        EXPECT_TRUE(f->undo());
    }
    wholeRows(1, 2);
    messages_->clear();
    ASSERT_TRUE(f->combineRows()) << boxes().toStdString();
    EXPECT_EQ(lines(), QStringLiteral("3:10,2:10,1:30"));
    EXPECT_EQ(f->SS().text(kcol::Sum1, 2), QStringLiteral("33.75")) << "17.28 + 16.47 under the second";

    // A move of row 3 to the top: the node choice and the close wait for it.
    f->SS().setSelection(platform::CellRange(kcol::Saimoku, 3, kcol::Saimoku, 3));
    f->SS().setActiveCell(kcol::Saimoku, 3);
    ASSERT_TRUE(f->moveSelect(true));
    EXPECT_EQ(f->SS().backColor(kcol::Siage, 3), QColor(Qt::black));
    kamSumShot(w, "kamsum_6_move_selection");
    f->menuState();
    EXPECT_FALSE(f->action(QStringLiteral("mnu_SEditSort"))->isEnabled());
    EXPECT_TRUE(f->action(QStringLiteral("mnu_SEditMove"))->isEnabled());
    messages_->clear();
    EXPECT_FALSE(f->chooseNode(1, 1));
    EXPECT_EQ(boxes(), QStringLiteral("移動明細選択中に他の明細に移動することはできません。"));
    messages_->clear();
    EXPECT_FALSE(f->closeEditor());
    EXPECT_EQ(boxes(), summaries::cost_item_editor::kMoveSelClose);
    f->SS().setActiveCell(kcol::Saimoku, 5);
    messages_->clear();
    EXPECT_FALSE(f->moveRows());
    EXPECT_EQ(boxes(), QStringLiteral("明細最終行以降には移動できません。"));
    f->SS().setActiveCell(kcol::Saimoku, 1);
    ASSERT_TRUE(f->moveRows()) << boxes().toStdString();
    EXPECT_EQ(lines(), QStringLiteral("1:30,3:10,2:10"));
    EXPECT_FALSE(f->editor().moveSelected());
    EXPECT_EQ(f->SS().backColor(kcol::Saimoku, 1), QColor(224, 224, 255));
    EXPECT_EQ(f->SS().backColor(kcol::Sum1, 1), QColor(255, 255, 192));

    // 行追加, the zoom and a display mode; the mode the window opened in
    // carries its check.
    EXPECT_TRUE(f->action(QStringLiteral("mnu_SEditDspMode_0"))->isChecked());
    EXPECT_FALSE(f->action(QStringLiteral("mnu_SEditDspMode_3"))->isChecked());
    f->action(QStringLiteral("mnu_SEditAdd"))->trigger();
    EXPECT_EQ(f->SS().maxRows(), 70);
    const double height = f->SS().rowHeight(1);
    f->action(QStringLiteral("mnu_ViewZoom_6"))->trigger();
    EXPECT_DOUBLE_EQ(f->SS().rowHeight(1), 2 * height);
    EXPECT_TRUE(f->action(QStringLiteral("mnu_ViewZoom_6"))->isChecked());
    kamSumShot(w, "kamsum_8_zoom_200");
    f->action(QStringLiteral("mnu_ViewZoom_2"))->trigger();
    f->action(QStringLiteral("mnu_SEditDspMode_3"))->trigger();
    EXPECT_FALSE(f->SS().isColHidden(kcol::Qty2));
    EXPECT_EQ(f->displayMode(), ViewMode::Quantities);
    EXPECT_EQ(f->SS().leftCol(), 1);
    f->action(QStringLiteral("mnu_SEditDspMode_0"))->trigger();
    EXPECT_TRUE(f->SS().isColHidden(kcol::Qty2));
    // F12 and F8: 数量表示 and back to 標準表示.
    QTest::keyClick(f, Qt::Key_F12);
    EXPECT_EQ(f->displayMode(), ViewMode::Quantities);
    QTest::keyClick(f, Qt::Key_F8);
    EXPECT_EQ(f->displayMode(), ViewMode::Standard);
    // The combos' own keys: F11 標準表示, F12 名称全表示, F13 and Shift+F3
    // 科目･集計表示, F14 and Shift+F4 数量表示.
    QComboBox* combo = f->findChild<QComboBox*>(QStringLiteral("cmbSyuk1"));
    ASSERT_NE(combo, nullptr);
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        ViewMode mode;
    } comboKeys[] = {{Qt::Key_F12, Qt::NoModifier, ViewMode::FullNames},
                     {Qt::Key_F11, Qt::NoModifier, ViewMode::Standard},
                     {Qt::Key_F13, Qt::NoModifier, ViewMode::CostItems},
                     {Qt::Key_F14, Qt::NoModifier, ViewMode::Quantities},
                     {Qt::Key_F11, Qt::NoModifier, ViewMode::Standard},
                     {Qt::Key_F3, Qt::ShiftModifier, ViewMode::CostItems},
                     {Qt::Key_F4, Qt::ShiftModifier, ViewMode::Quantities},
                     {Qt::Key_F3, Qt::ShiftModifier | Qt::ControlModifier, ViewMode::Quantities}};
    for (const auto& k : comboKeys) {
        QTest::keyClick(combo, Qt::Key(k.key), k.mods);
        EXPECT_EQ(f->displayMode(), k.mode) << k.key;
    }
    QTest::keyClick(f, Qt::Key_F8);
    // Ctrl+Alt+B shows every column, Ctrl+Alt+Z goes back to 標準表示.
    messages_->clear();
    messages_->answer(mb::OK);
    messages_->answer(mb::OK);
    QTest::keyClick(f, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(f->displayMode(), ViewMode::Debug);
    EXPECT_FALSE(f->SS().isColHidden(kcol::Count));
    QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(f->displayMode(), ViewMode::Standard);
    EXPECT_EQ(boxes(), QStringLiteral("ﾃﾞﾊﾞｯｸﾓｰﾄﾞに変更します。 | 編集ﾓｰﾄﾞに変更します。"));
    // A typed name longer than a line (20 bytes: the project exports for
    // version 2): the character across the line's end starts the second line.
    ASSERT_EQ(w->project().options().trelvanOutVer, 2);
    typeKamSum(*f, 1, kcol::Siage, QString(19, u'A') + QStringLiteral("床床"));
    EXPECT_EQ(f->editor().rows()[0][kcol::Siage], QString(19, u'A') + QStringLiteral(" 床床"));
    typeKamSum(*f, 1, kcol::Siage, QString(18, u'A') + QStringLiteral("床床"));
    EXPECT_EQ(f->editor().rows()[0][kcol::Siage], QString(18, u'A') + QStringLiteral("床床"));
    EXPECT_TRUE(f->undo());
    EXPECT_TRUE(f->undo());
    // Delete empties the open cell through the editor, the locked one stays.
    typeKamSum(*f, 1, kcol::Biko, QStringLiteral("メモ"));
    f->SS().setActiveCell(kcol::Biko, 1);
    QTest::keyClick(f->SSView(), Qt::Key_Delete);
    EXPECT_EQ(f->editor().rows()[0][kcol::Biko], QString());
    EXPECT_EQ(f->SS().text(kcol::Biko, 1), QString());
    f->SS().setActiveCell(kcol::Qty1, 1);
    const QString qty = f->editor().rows()[0][kcol::Qty1];
    QTest::keyClick(f->SSView(), Qt::Key_Delete);
    EXPECT_EQ(f->SS().text(kcol::Qty1, 1), qty);

    // 置換 in the active cell goes through the grid's change handling.
    f->SS().setActiveCell(kcol::Siage, 1);
    kyotu::ReplaceDialog* d = f->openReplace(kyotu::ReplaceDialog::Replace);
    ASSERT_NE(d, nullptr);
    d->searchText()->setText(QStringLiteral("シート"));
    d->replaceText()->setText(QStringLiteral("タイル"));
    d->replaceButton()->click();
    EXPECT_EQ(f->editor().rows()[0][kcol::Siage], QStringLiteral("ビニル床タイル"));
    kamSumShot(w, "kamsum_7_replace");
    d->close();

    // The save keeps the order of the grid.
    messages_->clear();
    ASSERT_TRUE(f->chooseNode(1, 1)) << boxes().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上ﾘｽﾄｺｰﾄﾞ, 細目 FROM 科目別集計 WHERE 集計ｺｰﾄﾞ2 = '010' ORDER BY 出力順")),
              (QStringList{"0010000000001|10", "0010000000003|20", "0010000000002|20"}));
    messages_->clear();
    closeKamSum(f);
    EXPECT_EQ(kamSumWindow(*w), nullptr) << boxes().toStdString();
}

// Summary type 3 (種目/科目/集計/内外) with a default finish class: finish
// line 1 stands in the interior node and, as a sibling, in the exterior node
// of the same 集計. A save of the interior node carries the edit of its row
// into the sibling; a move of the row to another 科目 moves the sibling into
// that 科目's exterior node with a new order and detail number, and the
// finish line records the number. A failure while the siblings are written
// leaves every table as it was.
TEST_P(KamSumTwoItems, EditedSourcesReachTheirRowsInTheOtherGroups)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    calculate(*w);
    auto c = db();
    c->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_科目別集計ﾀｲﾌﾟ = 3, V4_Opt_仕上区分既定値_内部 = 1"));
    // Outline 3 with a 内外 level under each 集計 (exterior 1, interior 2).
    c->execute(QStringLiteral("DELETE FROM O_概要３"));
    const char* outline[][4] = {{"  1", " 10", "  1", "  1"}, {"", "", "", "  2"}, {"", " 20", "  1", "  1"}, {"", "", "", "  2"}};
    for (int i = 0; i < 4; ++i)
        c->execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 内外集計, 仕上区分集計, "
                                  "明細区分, SEQNO) VALUES ('A2', ?, ?, ?, ?, ?, 1, 1, 1, ?)"),
                   {i + 1, QString::fromUtf8(outline[i][0]), QString::fromUtf8(outline[i][1]), QString::fromUtf8(outline[i][2]),
                    QString::fromUtf8(outline[i][3]), i + 1});
    // The calculated rows go into the interior node; line 1 also stands in
    // the exterior node (its sibling).
    c->execute(QStringLiteral("UPDATE 科目別集計 SET 集計ｺｰﾄﾞ4 = '002', 内外区分ｺｰﾄﾞ集計用 = '2'"));
    {
        auto rs = c->query(QStringLiteral("SELECT * FROM 科目別集計 WHERE 仕上ﾘｽﾄｺｰﾄﾞ = '0010000000001'"));
        ASSERT_FALSE(rs->eof());
        QStringList cols;
        platform::db::Params values;
        const std::map<QString, platform::Value> changed = {{QStringLiteral("集計ｺｰﾄﾞ4"), platform::Value(QStringLiteral("001"))},
                                                            {QStringLiteral("内外区分ｺｰﾄﾞ集計用"), platform::Value(QStringLiteral("1"))},
                                                            {QStringLiteral("出力順"), platform::Value(1)},
                                                            {QStringLiteral("細目"), platform::Value(QStringLiteral("   40"))}};
        for (int i = 0; i < rs->fieldCount(); ++i) {
            cols << rs->field(i).name;
            const auto it = changed.find(rs->field(i).name);
            values.push_back(it == changed.end() ? rs->value(i) : it->second);
        }
        rs.reset();
        c->execute(QStringLiteral("INSERT INTO 科目別集計 (%1) VALUES (%2)")
                       .arg(cols.join(u", "), QStringList(cols.size(), QStringLiteral("?")).join(u", ")),
                   values);
    }
    const QString sibling = QStringLiteral("SELECT 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ4, 出力順, 科目ｺｰﾄﾞ, RTRIM(仕上名称), 単価, 細目, 細目枝番 "
                                           "FROM 科目別集計 WHERE 内外区分ｺｰﾄﾞ集計用 = '1'");
    ASSERT_EQ(rows(sibling).join(u'\n'), QStringLiteral("010|001|1|010|ビニル床シート|0|40|1"));
    FrmEditKamSum* f = openKamSum(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    EXPECT_EQ(f->editor().kamSumType(), 3);
    const int inner = f->cmbSyuk[3]->findData(QStringLiteral("002"));
    ASSERT_GE(inner, 0);
    messages_->clear();
    ASSERT_TRUE(f->chooseNode(3, inner)) << boxes().toStdString();
    ASSERT_EQ(f->editor().rows().size(), 3u) << boxes().toStdString();

    // The name and price of line 1 reach the exterior row.
    giveDetails(*f);
    typeKamSum(*f, 1, kcol::Siage, QStringLiteral("ビニル床タイル"));
    typeKamSum(*f, 1, kcol::Tanka, QStringLiteral("2500"));
    ASSERT_FALSE(f->editor().save().has_value()) << boxes().toStdString();
    EXPECT_EQ(rows(sibling).join(u'\n'), QStringLiteral("010|001|1|010|ビニル床タイル|2500|40|1"));

    // The window loads a node after each save (its rows as written).
    f->editor().load();
    giveDetails(*f);
    // Line 1 moves to 020: its sibling goes to 020's exterior node (empty:
    // order 1, no detail there yet: 0), the interior row to 020's interior node.
    typeKamSum(*f, 1, kcol::Kamoku, QStringLiteral("020"));
    struct Failing : summaries::cost_item_editor::WriteProbe {
        bool armed = true;
        void step(const char* name) override
        {
            if (armed && QString::fromUtf8(name) == u"source rows")
                throw platform::Error(3000, QStringLiteral("injected"));
        }
    } probe;
    f->editor().setProbe(&probe);
    const QByteArray before = checksum();
    ASSERT_TRUE(f->editor().save().has_value());
    EXPECT_EQ(checksum(), before);
    probe.armed = false;
    ASSERT_FALSE(f->editor().save().has_value()) << boxes().toStdString();
    f->editor().setProbe(nullptr);
    EXPECT_EQ(rows(sibling).join(u'\n'), QStringLiteral("020|001|1|020|ビニル床タイル|2500|0|1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ4, RTRIM(仕上名称) FROM 科目別集計 WHERE 仕上ﾘｽﾄｺｰﾄﾞ = '0010000000001' "
                                  "ORDER BY 集計ｺｰﾄﾞ4")),
              (QStringList{"020|001|ビニル床タイル", "020|002|ビニル床タイル"}))
        << rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ4, 出力順, 仕上ﾘｽﾄｺｰﾄﾞ, RTRIM(仕上名称) FROM 科目別集計")).join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT 細目外１, 細目外１枝番 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表仕上ｺｰﾄﾞ = '0000000001'")),
              QStringList{"|1"})
        << rows(QStringLiteral("SELECT * FROM O_仕上ﾘｽﾄB1 WHERE 仕上表仕上ｺｰﾄﾞ = '0000000001'")).join(u'\n').toStdString()
        << rows(QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ集計用 FROM 科目別集計")).join(u',').toStdString()
        << "the exterior column of the finish line records the moved sibling's detail";
    messages_->clear();
    messages_->answer(mb::No);
    closeKamSum(f);
}

// Edit propagation between rows of one source (default finish classes):
// the first edited row of a source gives the record, every row of the
// source and unit takes its values; fitting rows neither give nor take.
TEST(KamSumChgRows, TheFirstEditedRowOfASourceReachesItsOtherRows)
{
    namespace ke = summaries::cost_item_editor;
    // A main row of finish-list line `line` in 内外 group `naigai`.
    auto makeKamSumRow = [](const char* line, const char* naigai, const char* name, const char* unit, const char* kind,
                            bool edited) {
        ke::KamRow r;
        r[kcol::SpecOrder] = r[kcol::OrgSpecOrder] = QStringLiteral("0");
        r[kcol::ListCode] = QStringLiteral("001          ") + QString::fromUtf8(line);
        r[kcol::HyoBui] = QStringLiteral("001");
        r[kcol::HyoSiage] = QStringLiteral("000000000") + QString::fromUtf8(line);
        r[kcol::HyoEda] = QStringLiteral("1");
        r[kcol::OrgSiage] = QStringLiteral("ビニル床シート");
        r[kcol::Siage] = QString::fromUtf8(name);
        r[kcol::NaigaiSum] = QString::fromUtf8(naigai);
        r[kcol::TaniCd] = QString::fromUtf8(unit);
        r[kcol::Kind] = QString::fromUtf8(kind);
        r[kcol::Tanka] = QStringLiteral("0");
        if (edited)
            r[kcol::Upd] = r[kcol::Upd2] = QStringLiteral("1");
        return r;
    };
    struct Case {
        const char* what;
        std::vector<ke::KamRow> rows;
        int records;
        QStringList names; // the rows' names after the copy
    };
    const Case cases[] = {
        {"two rows of one source edited differently: the upper one's values in both",
         {makeKamSumRow("1", "1", "タイルA", "2", "0", true), makeKamSumRow("1", "2", "タイルB", "2", "0", true)},
         1,
         {"タイルA", "タイルA"}},
        {"an unedited row of the source in another 内外 group takes the edit",
         {makeKamSumRow("1", "1", "ビニル床シート", "2", "0", false), makeKamSumRow("1", "2", "タイルB", "2", "10", true)},
         1,
         {"タイルB", "タイルB"}},
        {"another unit code is another item: nothing copied",
         {makeKamSumRow("1", "1", "タイルA", "2", "0", true), makeKamSumRow("1", "2", "ビニル床シート", "3", "0", false)},
         1,
         {"タイルA", "ビニル床シート"}},
        {"an edited fitting row gives no record; the finish rows after it still do",
         {makeKamSumRow("1", "1", "アルミ框", "2", "1", true), makeKamSumRow("2", "1", "タイルC", "2", "0", true),
          makeKamSumRow("2", "2", "ビニル床シート", "2", "0", false)},
         1,
         {"アルミ框", "タイルC", "タイルC"}},
        {"another finish-list line is another source",
         {makeKamSumRow("1", "1", "タイルA", "2", "0", true), makeKamSumRow("2", "1", "ビニル床シート", "2", "0", false)},
         1,
         {"タイルA", "ビニル床シート"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ke::KamRow> rows = c.rows;
        const auto records = ke::ChgRows_Collect(rows);
        EXPECT_EQ(int(records.size()), c.records);
        ke::ChgRows_Apply(rows, records);
        QStringList names;
        for (const auto& r : rows)
            names << r[kcol::Siage];
        EXPECT_EQ(names, c.names);
        // Every row that took an edit is marked for the write-back.
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i][kcol::Siage] != c.rows[i][kcol::Siage]) {
                EXPECT_EQ(rows[i][kcol::Upd], QStringLiteral("1"));
            }
    }
}

TEV_DB_TEST_SUITE(KamSumTwoItems);

// The calculation project with fittings and a spec line under finish 3.
class KamSumFittings : public testsupport::FittingsProject {
protected:
    void SetUp() override
    {
        FittingsProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto c = db();
        c->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２, 規格コード２) "
                                  "VALUES ('001', '0000000003', 1, 'W900', '')"));
        // The outline's cost-item rows in the form the close's builder gives
        // them (as KamSumTwoItems keeps them), so that it adds none.
        c->execute(QStringLiteral("UPDATE O_概要３ SET 集計ｺｰﾄﾞ1 = '  1', 集計ｺｰﾄﾞ2 = ' 10', 集計ｺｰﾄﾞ3 = '  1', 内外集計 = 1"));
    }
    FrmEditKamSum* openKamSumOf(MDI_data_main& w)
    {
        messages_->clear();
        w.button(QStringLiteral("Com_H13"))->click();
        for (FrmEditKamSum* f : w.findChildren<FrmEditKamSum*>())
            if (!f->isHidden())
                return f;
        return nullptr;
    }
    // The first grid row (1-based) whose cells hold the given values; 0 none.
    static int kamSumRowOf(FrmEditKamSum& f, std::initializer_list<std::pair<int, const char*>> cells)
    {
        const auto& rows = f.editor().rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            bool all = true;
            for (const auto& [c, v] : cells)
                all = all && rows[i][c].trimmed() == QString::fromUtf8(v);
            if (all)
                return int(i) + 1;
        }
        return 0;
    }
    QByteArray fittingsChecksum()
    {
        const Reading reading(*this);
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const char* t : {"科目別集計", "細目", "O_仕上ﾘｽﾄB1", "P_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2", "P_仕上ﾘｽﾄB2", "O_建具拾１",
                              "O_建具拾２", "O_建具拾C1", "C_建具拾", "C_建具廻"})
            for (const QString& r : rows(QStringLiteral("SELECT * FROM %1").arg(QString::fromUtf8(t))))
                h.addData(r.toUtf8());
        return h.result();
    }
};

// A spec line edited under a renamed finish, a fitting body and a
// surroundings item renamed: the save writes them into the spec lines of the
// finish list and its print copy, the fitting take-off and its calculated
// tables (a failure at any of those steps writes nothing), and the next
// 計算 shows the same rows.
TEST_P(KamSumFittings, SpecLinesAndFittingNamesReachTheirSources)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    calculate(*w);
    // The rows of AW1's body and of SD1's ＳＯＰ item (interior) linked to
    // their sources, as the summary links a fitting row whose detail it finds.
    auto c = db();
    c->execute(QStringLiteral("UPDATE 科目別集計 SET 仕上表部位ｺｰﾄﾞ = 'TAT', リンクキー１ = 1, リンクキー２ = 0 "
                              "WHERE RTRIM(仕上名称) = 'アルミサッシ'"));
    c->execute(QStringLiteral("UPDATE 科目別集計 SET 仕上表部位ｺｰﾄﾞ = 'TAF', リンクキー１ = 2, リンクキー２ = 1, 内外区分ｺｰﾄﾞ = '2' "
                              "WHERE RTRIM(仕上名称) = 'ＳＯＰ'"));
    // Every main row a detail code of its own, above those of the calculation.
    std::vector<std::pair<int, int>> mains;
    for (auto rs = c->query(QStringLiteral("SELECT 出力順 FROM 科目別集計 WHERE 細目規格出力順 = 0 ORDER BY 出力順")); !rs->eof();
         rs->moveNext())
        mains.push_back({int(rs->value(0).toInt()), 900 + int(mains.size())});
    for (const auto& [order, detail] : mains)
        c->execute(QStringLiteral("UPDATE 科目別集計 SET 細目 = ? WHERE 出力順 = ?"), {QStringLiteral("  %1").arg(detail), order});
    FrmEditKamSum* f = openKamSumOf(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    const int spec = kamSumRowOf(*f, {{kcol::SpecOrder, "1"}, {kcol::Kikaku, "W900"}});
    const int body = kamSumRowOf(*f, {{kcol::HyoBui, "TAT"}, {kcol::Siage, "アルミサッシ"}});
    const int item = kamSumRowOf(*f, {{kcol::HyoBui, "TAF"}, {kcol::Siage, "ＳＯＰ"}, {kcol::Key1, "2"}});
    ASSERT_GT(spec, 1);
    ASSERT_GT(body, 0);
    ASSERT_GT(item, 0);
    kamSumTyped(*f, spec - 1, kcol::Siage, QStringLiteral("長尺シート"));
    kamSumTyped(*f, spec, kcol::Kikaku, QStringLiteral("W1000"));
    kamSumTyped(*f, body, kcol::Siage, QStringLiteral("アルミ框"));
    kamSumTyped(*f, item, kcol::Siage, QStringLiteral("ＯＰ"));
    ASSERT_FALSE(f->editor().leaveChk().has_value()) << f->editor().leaveChk()->message.toStdString();

    struct Failing : summaries::cost_item_editor::WriteProbe {
        QString at;
        QStringList seen;
        void step(const char* name) override
        {
            seen << QString::fromUtf8(name);
            if (at == QString::fromUtf8(name))
                throw platform::Error(3000, QStringLiteral("injected at ") + at);
        }
    } probe;
    f->editor().setProbe(&probe);
    const QByteArray before = fittingsChecksum();
    const auto grid = f->editor().rows();
    for (const char* step : {"spec lines", "fittings", "print list"}) {
        probe.at = QString::fromUtf8(step);
        probe.seen.clear();
        const auto r = f->editor().save();
        ASSERT_TRUE(r.has_value()) << step << " seen " << probe.seen.join(u',').toStdString();
        EXPECT_EQ(fittingsChecksum(), before) << step;
        EXPECT_TRUE(f->editor().rows() == grid) << step;
    }
    probe.at.clear();
    ASSERT_FALSE(f->editor().save().has_value());
    f->editor().setProbe(nullptr);

    for (const char* t : {"O_仕上ﾘｽﾄB2", "P_仕上ﾘｽﾄB2"})
        EXPECT_EQ(rows(QStringLiteral("SELECT 規格名称２, 規格名称３ FROM %1 WHERE 仕上コード = '0000000003' AND 枝番 = 1")
                           .arg(QString::fromUtf8(t))),
                  QStringList{"W1000|"})
            << t;
    EXPECT_EQ(rows(QStringLiteral("SELECT 建具記号, 本体材料名称 FROM O_建具拾１ ORDER BY キー１")),
              (QStringList{"AW1|アルミ框", "SD1|鋼製扉", "KV1|換気口"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT 材料名称 FROM C_建具拾 WHERE キー１ = 1")), QStringList{"アルミ框"});
    // Only the alike items of interior bodies: AW1's (shared) ＳＯＰ keeps its name.
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, 附属材料名称 FROM O_建具拾２ WHERE 材料区分 = '1' ORDER BY キー１")),
              (QStringList{"1|ＳＯＰ", "2|ＯＰ"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, 附属材料名称 FROM C_建具廻 WHERE 材料区分 = '1' ORDER BY キー１")),
              (QStringList{"1|ＳＯＰ", "2|ＯＰ"}));

    // 計算 again: the editor shows the edited names.
    messages_->clear();
    messages_->answer(mb::No); // the order dialog for the summary's new nodes not wanted
    kamSumClosed(f);
    const QStringList shownByRun = calculate(*w);
    f = openKamSumOf(*w);
    ASSERT_NE(f, nullptr) << shownByRun.join(u'|').toStdString() << " "
                          << rows(QStringLiteral("SELECT SEQNO, 区分名, エラーＮＯ, 項目名, ｴﾗｰﾒｯｾｰｼﾞ, 内容 FROM ﾌﾟﾙｰﾌｴﾗｰ"))
                                 .join(u',')
                                 .toStdString();
    EXPECT_GT(kamSumRowOf(*f, {{kcol::SpecOrder, "1"}, {kcol::Kikaku, "W1000"}}), 1);
    EXPECT_GT(kamSumRowOf(*f, {{kcol::Siage, "長尺シート"}}), 0);
    EXPECT_GT(kamSumRowOf(*f, {{kcol::Siage, "アルミ框"}, {kcol::Kind, "1"}}), 0);
    EXPECT_GT(kamSumRowOf(*f, {{kcol::Siage, "ＯＰ"}, {kcol::Kind, "2"}}), 0);
    EXPECT_GT(kamSumRowOf(*f, {{kcol::Siage, "ＳＯＰ"}, {kcol::Kind, "2"}}), 0);
    messages_->clear();
    messages_->answer(mb::No); // the order dialog for the summary's new nodes not wanted
    kamSumClosed(f);
}

// With type take-off beside the floor take-off, type fittings hold the
// keys of the floor fittings AW1 and SD1, each with an item alike SD1's
// ＳＯＰ: the rename reaches both type items and their own flat and
// calculated rows, while AW1's rows of the same keys keep their name.
TEST_P(KamSumFittings, ARenamedItemReachesTheTypeFittingOfTheSameKeysOnly)
{
    {
        auto c = db();
        c->execute(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'"));
        c->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', '1')"));
        testsupport::insertFitting(*c, true, 1, 1, fitting(u"TD1", u"0", u"", u"800", u"2000", u"1", u"木製扉"),
                                   {part(u"1", u"010003", u"ＳＯＰ", u"W*H*2")});
        testsupport::insertFitting(*c, true, 2, 2, fitting(u"TD2", u"0", u"", u"700", u"2000", u"1", u"木製扉"),
                                   {part(u"1", u"010003", u"ＳＯＰ", u"W*H*2")});
    }
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    calculate(*w);
    auto c = db();
    c->execute(QStringLiteral("UPDATE 科目別集計 SET 仕上表部位ｺｰﾄﾞ = 'TAF', リンクキー１ = 2, リンクキー２ = 1, 内外区分ｺｰﾄﾞ = '2' "
                              "WHERE RTRIM(仕上名称) = 'ＳＯＰ'"));
    FrmEditKamSum* f = openKamSumOf(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    const int item = kamSumRowOf(*f, {{kcol::HyoBui, "TAF"}, {kcol::Siage, "ＳＯＰ"}, {kcol::Key1, "2"}});
    ASSERT_GT(item, 0);
    kamSumTyped(*f, item, kcol::Siage, QStringLiteral("ＯＰ"));
    // The floor body AW1 renamed: the type body TD1 of the same key keeps
    // its name in the take-off, the flat and the calculated rows.
    const int body = kamSumRowOf(*f, {{kcol::HyoBui, "TAT"}, {kcol::Siage, "アルミサッシ"}, {kcol::TypeKbn, "0"}});
    ASSERT_GT(body, 0);
    kamSumTyped(*f, body, kcol::Siage, QStringLiteral("アルミ框"));
    ASSERT_FALSE(f->editor().save().has_value());
    EXPECT_EQ(rows(QStringLiteral("SELECT 本体材料名称 FROM O_建具拾１ WHERE キー１ = 1")), QStringList{"アルミ框"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 本体材料名称 FROM O_建具拾1TYPE WHERE キー１ = 1")), QStringList{"木製扉"});
    EXPECT_EQ(rows(QStringLiteral("SELECT タイプ区分, 材料名称 FROM C_建具拾 WHERE キー１ = 1 ORDER BY タイプ区分")),
              (QStringList{"0|アルミ框", "1|木製扉"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT タイプ区分, 建具本体名称 FROM O_建具拾C1 WHERE 規格用キー１ = 1 AND 規格用キー２ = 1 "
                                  "ORDER BY タイプ区分")),
              (QStringList{"0|アルミ框", "1|木製扉"}));

    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, 附属材料名称 FROM O_建具拾２ WHERE 材料区分 = '1' ORDER BY キー１")),
              (QStringList{"1|ＳＯＰ", "2|ＯＰ"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, 附属材料名称 FROM O_建具拾2TYPE WHERE 材料区分 = '1' ORDER BY キー１")),
              (QStringList{"1|ＯＰ", "2|ＯＰ"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT タイプ区分, キー１, 附属材料名称 FROM C_建具廻 WHERE 材料区分 = '1' "
                                  "ORDER BY タイプ区分, キー１")),
              (QStringList{"0|1|ＳＯＰ", "0|2|ＯＰ", "1|1|ＯＰ", "1|2|ＯＰ"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT タイプ区分, 規格用キー１, 附属材料名称 FROM O_建具拾C1 WHERE 材料区分 = '1' "
                                  "ORDER BY タイプ区分, 規格用キー１")),
              (QStringList{"0|1|ＳＯＰ", "0|2|ＯＰ", "1|1|ＯＰ", "1|2|ＯＰ"}));
    messages_->clear();
    messages_->answer(mb::No);
    kamSumClosed(f);
}


// Detail numbers of surroundings, timber and painting rows reach `細目`
// through the calculated lines of their item: every line of the same
// names, unit, 科目 and 集計 (a surroundings item only with the row's 内外
// and the same extra spec names), no other.
TEST_P(KamSumFittings, DetailNumbersOfSurroundingsAndTimberRowsReachTheirLines)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    calculate(*w);
    auto c = db();
    // The rows linked to their detail rows (interior, class 11), as the
    // summary links the rows whose details it finds.
    for (const char* link : {"TAF' , 内外区分ｺｰﾄﾞ = '2' WHERE RTRIM(仕上名称) = 'ＳＯＰ'", "MOK' WHERE RTRIM(仕上名称) = '杉'",
                             "MOT' WHERE RTRIM(仕上名称) = 'ＯＰ'"})
        c->execute(QStringLiteral("UPDATE 科目別集計 SET 仕上表仕上ｺｰﾄﾞ = '0000000000', 仕上表枝番 = 0, 内外区分ｺｰﾄﾞ集計用 = '2', "
                                  "仕上区分ｺｰﾄﾞ集計用 = '011', 仕上表部位ｺｰﾄﾞ = '") +
                   QString::fromUtf8(link));
    const QStringList untouched = rows(QStringLiteral("SELECT 細目, 細目枝番 FROM 細目 WHERE 拾い区分 = 3 AND キー１ = 1 AND キー２ = 1"));
    FrmEditKamSum* f = openKamSumOf(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    // A detail code of its own for every main row (the save numbers them 10, 20, ...).
    int n = 0;
    for (int r = 1; r <= int(f->editor().rows().size()); ++r)
        if (f->editor().rows()[size_t(r - 1)].isMain())
            kamSumTyped(*f, r, kcol::Saimoku, QString::number(500 + 10 * ++n));
    ASSERT_FALSE(f->editor().leaveChk().has_value()) << f->editor().leaveChk()->message.toStdString();
    ASSERT_FALSE(f->editor().save().has_value());
    auto summaryDetail = [&](const char* name) {
        return rows(QStringLiteral("SELECT 細目 FROM 科目別集計 WHERE 細目規格出力順 = 0 AND RTRIM(仕上名称) = '%1'").arg(QString::fromUtf8(name)))
            .value(0);
    };
    const QString sop = summaryDetail("ＳＯＰ"), sugi = summaryDetail("杉"), op = summaryDetail("ＯＰ");
    // The two timber sizes are two rows of the same names: each row's
    // number reaches every line of those names, the later row's last.
    const QStringList sugis = rows(QStringLiteral("SELECT 細目 FROM 科目別集計 WHERE 細目規格出力順 = 0 AND RTRIM(仕上名称) = '杉' "
                                                  "ORDER BY 細目"));
    ASSERT_FALSE(sop.isEmpty());
    EXPECT_NE(sop, sugi);
    EXPECT_EQ(rows(QStringLiteral("SELECT 細目 FROM 細目 WHERE 拾い区分 = 3 AND キー１ = 2 AND キー２ = 1")), QStringList{sop})
        << "the interior ＳＯＰ line";
    EXPECT_EQ(rows(QStringLiteral("SELECT 細目, 細目枝番 FROM 細目 WHERE 拾い区分 = 3 AND キー１ = 1 AND キー２ = 1")), untouched)
        << "the exterior ＳＯＰ line is another row's";
    ASSERT_EQ(sugis.size(), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 細目 FROM 細目 WHERE 拾い区分 = 4")), QStringList{sugis.last()});
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 細目 FROM 細目 WHERE 拾い区分 = 5")), QStringList{op});
    messages_->clear();
    messages_->answer(mb::No);
    kamSumClosed(f);
}

TEV_DB_TEST_SUITE(KamSumFittings);


} // namespace

} // namespace kamsum_editor_test
