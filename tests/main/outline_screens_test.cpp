// The outline screens through the program's wiring and their real widgets:
// a new project opens 概要１ under the "23" its creation took, the close
// saves and gives the lock back while the shell stays open; 概要１ and 概要２
// open from the shell's commands under their locks, which a second
// workstation is refused meanwhile; a refused close keeps the screen, its
// edits and its lock; the screens arrange the shell's windows.
#include "projects/new_project_fixture.h"

#include "common/ui/inp_seqno.h"
#include "main/outline_screens.h"
#include "main/program.h"
#include "masters/pickers/picker_state.h"
#include "masters/pickers/transfer.h"
#include "outline/ui/data_a11.h"
#include "outline/ui/data_a12.h"
#include "outline/ui/data_a2new.h"
#include "outline/ui/data_a3.h"
#include "outline/ui/data_a4.h"
#include "finishlist/ui/data_b1new.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "projects/new_project.h"
#include "shell/ui/mdi_data_main.h"
#include "support/grid_pick.h"
#include "support/workstation_process.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace outline_screens_test {

using namespace filestest;
using platform::Value;
namespace mb = platform::mb;

namespace {

class OutlineScreensTest : public NewProject {
protected:
    void SetUp() override
    {
        NewProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* db : {"Q80_用途ﾏｽﾀｰ", "Q80_単位ﾏｽﾀｰ", "Q80_構造ﾏｽﾀｰ", "Q80_科目記号", "Q80_仕上エラー", "Q80_仕上L"})
            masters_.push_back(newNamedDatabase(QString::fromUtf8(db)));
        schema::createDatabase(*masters_[0], schema::systemDatabase(u"Q80_用途ﾏｽﾀｰ")->def);
        masters_[0]->execute(QStringLiteral("INSERT INTO 用途ﾏｽﾀｰ (用途ｺｰﾄﾞ, 用途名称) VALUES (12, '共同住宅')"));
    }
    void TearDown() override
    {
        if (shell_)
            for (QMdiSubWindow* w : shell_->mdiArea->subWindowList())
                delete w;
        if (shell_)
            delete shell_.data();
        program_.reset();
        masters_.clear();
        NewProject::TearDown();
    }
    // A new project created and opened as the manager does.
    MDI_data_main* createAndOpen()
    {
        // The installation's finish list, which the new project's option row takes.
        sys_->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上L'"));
        const NewProjectResult created = CreateProject(s_, QStringLiteral("新築"), QStringLiteral("K-01"));
        EXPECT_EQ(created.outcome, NewProjectOutcome::Created) << boxes().toStdString();
        program_ = std::make_unique<wiring::Program>(s_);
        EXPECT_TRUE(program_->opener().open(projects::createdProjectRequest(QStringLiteral("新築"), created)));
        shell_ = program_->opener().shell();
        return shell_.data();
    }
    // A new project opened, its 概要１ closed (the empty areas made 1), and
    // the screen of shell button `button` opened.
    template <class Screen>
    Screen* openPastOutline1(const char* button)
    {
        MDI_data_main* w = createAndOpen();
        if (!w)
            return nullptr;
        messages_->answer(mb::Yes);
        if (!closeSub(screen<Data_A11>()))
            return nullptr;
        w->button(QLatin1String(button))->click();
        return screen<Screen>();
    }
    template <class Screen>
    Screen* screen()
    {
        for (QMdiSubWindow* w : shell_->mdiArea->subWindowList())
            if (auto* s = qobject_cast<Screen*>(w->widget()))
                return s;
        return nullptr;
    }
    bool closeSub(QWidget* screen)
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
        const bool closed = sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed;
    }
    QStringList locks() { return lockRows().filter(QStringLiteral("Q80_新築")); }
    QString project(const QString& sql) { return s_.openDatabase(QStringLiteral("Q80_新築"))->scalar(sql).toDisplayText(); }

    std::vector<std::unique_ptr<Connection>> masters_;
    std::unique_ptr<wiring::Program> program_;
    QPointer<MDI_data_main> shell_;
};

TEST_P(OutlineScreensTest, ANewProjectOpensOutline1UnderItsLockAndTheCloseSavesAndGivesItBack)
{
    MDI_data_main* w = createAndOpen();
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    Data_A11* a11 = screen<Data_A11>();
    ASSERT_NE(a11, nullptr) << boxes().toStdString();
    EXPECT_TRUE(locks().contains(QStringLiteral("田中 Q80_新築 23")));
    EXPECT_FALSE(w->button(QStringLiteral("Com_H1"))->isEnabled());
    ASSERT_EQ(a11->YOUTO->count(), 2);

    testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
    ASSERT_EQ(sato.ask(QStringLiteral("project Q80_新築")), QStringLiteral("ok"));
    EXPECT_EQ(sato.ask(QStringLiteral("kbn 23")), QStringLiteral("busy 田中"));

    a11->K_NO_M->setText(QStringLiteral("3"));
    a11->KMEI->setText(QStringLiteral("○○ビル"));
    a11->YOUTO->setCurrentIndex(1);
    a11->Text2->setText(QStringLiteral("5"));
    a11->K_MENSEKI->setText(QStringLiteral("0.5"));
    // A refused close keeps the screen, what was typed and the lock.
    messages_->clear();
    EXPECT_FALSE(closeSub(a11));
    EXPECT_EQ(boxes(), QStringLiteral("建築面積は１以上を入力してください"));
    EXPECT_EQ(screen<Data_A11>(), a11);
    EXPECT_EQ(a11->KMEI->text(), QStringLiteral("○○ビル"));
    EXPECT_TRUE(locks().contains(QStringLiteral("田中 Q80_新築 23")));

    a11->K_MENSEKI->setText(QStringLiteral("123.456"));
    messages_->answer(mb::Yes); // the empty areas become 1.00
    EXPECT_TRUE(closeSub(a11)) << boxes().toStdString();
    EXPECT_EQ(project(QStringLiteral("SELECT 資料外壁面積 FROM O_共通概要A11")), QStringLiteral("100"));
    EXPECT_EQ(screen<Data_A11>(), nullptr);
    EXPECT_FALSE(locks().contains(QStringLiteral("田中 Q80_新築 23"))) << locks().join(", ").toStdString();
    EXPECT_TRUE(w->button(QStringLiteral("Com_H1"))->isEnabled());
    EXPECT_EQ(project(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11")), QStringLiteral("○○ビル"));
    EXPECT_EQ(project(QStringLiteral("SELECT 資料建築面積 FROM O_共通概要A11")), QStringLiteral("12346"));
    EXPECT_EQ(project(QStringLiteral("SELECT 工事NO月 || 資料用途ｺｰﾄﾞ FROM O_共通概要A11")), QStringLiteral("0312"));
    EXPECT_EQ(project(QStringLiteral("SELECT 階構成一般 FROM O_共通概要A12")), QStringLiteral(" 5"));
    EXPECT_EQ(sato.ask(QStringLiteral("kbn 23")), QStringLiteral("ok"));
    sys_->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = '佐藤'"));

    // 概要１ from the shell shows what was stored.
    w->button(QStringLiteral("Com_H1"))->click();
    a11 = screen<Data_A11>();
    ASSERT_NE(a11, nullptr) << boxes().toStdString();
    EXPECT_EQ(a11->KMEI->text(), QStringLiteral("○○ビル"));
    EXPECT_EQ(a11->K_MENSEKI->text(), QStringLiteral("123.46"));
    EXPECT_EQ(a11->YOUTO->currentText(), QStringLiteral("共同住宅"));
    EXPECT_TRUE(locks().contains(QStringLiteral("田中 Q80_新築 23")));
    // A right click in a box opens 編集２, whose first three items act.
    ASSERT_NE(a11->popEdit_, nullptr);
    EXPECT_EQ(a11->KMEI->contextMenuPolicy(), Qt::CustomContextMenu);
    QStringList popup;
    for (QAction* a : a11->popEdit_->actions())
        popup << a->text();
    EXPECT_EQ(popup.join(u'|'), QStringLiteral("切り取り(&T)|ｺﾋﾟｰ(&C)|貼り付け(&P)|行挿入(空白)(&H)|行挿入(ｺﾋﾟｰ)(&I)|ｸﾘｱ(&K)|行削除(&D)"));

    // 概要２ beside it under "A0"; the windows tile one above the other.
    w->button(QStringLiteral("Com_H14"))->click();
    Data_A12* a12 = screen<Data_A12>();
    ASSERT_NE(a12, nullptr) << boxes().toStdString();
    EXPECT_TRUE(locks().contains(QStringLiteral("田中 Q80_新築 A0")));
    EXPECT_EQ(sato.ask(QStringLiteral("kbn A0")), QStringLiteral("busy 田中"));
    w->arrangeWindows(MDI_data_main::Arrange::Horizontal);
    const QRect g1 = a11->parentWidget()->geometry(), g2 = a12->parentWidget()->geometry();
    EXPECT_EQ(g1.width(), g2.width());
    EXPECT_TRUE(g1.bottom() < g2.top() || g2.bottom() < g1.top());

    // A class with areas, summarised inside by class with it as default.
    platform::GridModel& g = a12->grid();
    g.setText(1, 1, QStringLiteral("12"));
    for (int c = 3; c <= 6; ++c)
        g.setText(c, 1, QStringLiteral("10.5"));
    a12->UpdFlg = true;
    a12->Op_N[0]->click();
    a12->rebuildDefaultList(0);
    a12->cmbKbn[0]->setCurrentIndex(0);
    EXPECT_TRUE(closeSub(a12)) << boxes().toStdString();
    EXPECT_FALSE(locks().contains(QStringLiteral("田中 Q80_新築 A0")));
    EXPECT_EQ(project(QStringLiteral("SELECT 資料延容積 FROM O_概要２ WHERE 仕上区分コード = 12")), QStringLiteral("     1050"));
    EXPECT_EQ(project(QStringLiteral("SELECT V4_Opt_仕上区分既定値_内部 FROM オプションＶ４ WHERE キー = 1")), QStringLiteral("12"));

    EXPECT_TRUE(closeSub(a11));
    EXPECT_TRUE(w->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(locks(), QStringList{});
}

// The pickers as the screens see them: what was asked for.
struct RecordingPickers : pickers::PickerCalls {
    void setCallingScreen(QObject* screen, pickers::PickReceiver* receiver) override
    {
        caller = screen;
        this->receiver = receiver;
    }
    void setPickContext(pickers::PickSource, const QString&, const QString&) override {}
    void open(int openKind, int source) override { opened << QStringLiteral("%1/%2").arg(openKind).arg(source); }
    void unload(const QString&) override {}
    QObject* caller = nullptr;
    pickers::PickReceiver* receiver = nullptr;
    QStringList opened;
};

// The active child's menus are shown in the shell's bar, in the order every
// input screen has them, the heads with nothing to choose shown off; the
// child shows no bar of its own; ｳｨﾝﾄﾞｳ lists the open windows; with no
// child the shell's own menus come back.
TEST_P(OutlineScreensTest, TheActiveChildsMenusAreShownInTheShellsBarInTheirOrder)
{
    MDI_data_main* w = createAndOpen();
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    using Heads = QList<std::pair<const char*, bool>>;
    auto heads = [&] {
        QStringList out;
        for (QAction* a : w->shellMenuBar()->actions())
            if (a->isVisible())
                out << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
        return out.join(QStringLiteral(", ")).toStdString();
    };
    auto expected = [](const Heads& h) {
        QStringList out;
        for (const auto& [text, on] : h)
            out << QString::fromUtf8(text) + (on ? QString() : QStringLiteral(" (off)"));
        return out.join(QStringLiteral(", ")).toStdString();
    };
    const Heads outline{{"ﾌｧｲﾙ(&F)", false}, {"編集(&E)", true}, {"拾い(&H)", true}, {"計算(&C)", false},
                        {"ﾏｽﾀｰ(&M)", true}, {"印刷(&P)", false}, {"ｵﾌﾟｼｮﾝ(&O)", false}, {"ｳｨﾝﾄﾞｳ(&W)", true}};
    Data_A11* a11 = screen<Data_A11>();
    ASSERT_NE(a11, nullptr);
    EXPECT_EQ(heads(), expected(outline));
    EXPECT_TRUE(a11->screenMenuBar()->isHidden());
    // The screen's 拾い lists the shell's items, in its order; those with no
    // state of their own are enabled as the shell's are.
    {
        const auto itemsOf = [](QMenu* m) {
            QStringList out;
            for (QAction* a : m->actions())
                out << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return out;
        };
        QMenu* own = w->shellMenuBar()->actions()[2]->menu();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(itemsOf(own), itemsOf(w->menu(QStringLiteral("mnu_HIROI"))));
        w->setEnabled(QStringLiteral("mnu_SIAGE_TABLE"), false);
        emit own->aboutToShow();
        for (const char* n : {"mnu_TATEGU_HIROI_OLD", "mnu_SIAGE_TABLE", "mnu_BUIBETU_SYUUKEI", "mnu_KAMOKUBETU_SYUUKEI"}) {
            QAction* mine = own->findChild<QAction*>(QLatin1String(n));
            ASSERT_NE(mine, nullptr) << n;
            EXPECT_EQ(mine->isEnabled(), w->action(QLatin1String(n))->isEnabled()) << n;
        }
        EXPECT_FALSE(own->findChild<QAction*>(QStringLiteral("mnu_SIAGE_TABLE"))->isEnabled());
        w->setEnabled(QStringLiteral("mnu_SIAGE_TABLE"), true);
    }

    w->runCommand(shell::Cmd::Gaiyou2);
    Data_A12* a12 = screen<Data_A12>();
    ASSERT_NE(a12, nullptr) << boxes().toStdString();
    EXPECT_EQ(heads(), expected(outline));
    EXPECT_TRUE(a12->screenMenuBar()->isHidden());
    // ｳｨﾝﾄﾞｳ lists both windows, the active one ticked.
    QMenu* window = w->shellMenuBar()->actions().back()->menu();
    ASSERT_NE(window, nullptr);
    emit window->aboutToShow();
    QStringList listed;
    for (QAction* a : window->actions())
        if (a->isCheckable())
            listed << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
    EXPECT_EQ(listed, (QStringList{"&1 " + a11->windowTitle(), "&2 " + a12->windowTitle() + " *"}));
    listed.clear();
    emit window->aboutToShow(); // listed afresh, not twice
    for (QAction* a : window->actions())
        if (a->isCheckable())
            listed << a->text();
    EXPECT_EQ(listed.size(), 2);

    w->runCommand(shell::Cmd::SiageHyo);
    auto* b1 = screen<Data_B1New>();
    ASSERT_NE(b1, nullptr) << boxes().toStdString();
    EXPECT_EQ(heads(), expected({{"ﾌｧｲﾙ(&F)", false}, {"編集(&E)", true}, {"背景色設定", true}, {"表示(&V)", true},
                                 {"拾い(&H)", true}, {"計算(&C)", false}, {"ﾏｽﾀｰ(&M)", true}, {"印刷(&P)", false},
                                 {"ｵﾌﾟｼｮﾝ(&O)", false}, {"ｳｨﾝﾄﾞｳ(&W)", true}}));
    EXPECT_TRUE(b1->screenMenuBar()->isHidden());
    // The list has no 拾い of its own: the shell's is shown, whose items are the shell's commands.
    EXPECT_EQ(w->shellMenuBar()->actions()[4], w->menu(QStringLiteral("mnu_HIROI"))->menuAction());

    // Every child closed: the shell's own menus.
    messages_->answer(mb::Yes);
    for (QMdiSubWindow* sub : w->mdiArea->subWindowList()) {
        messages_->answer(mb::Yes);
        messages_->answer(mb::No);
        sub->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (w->mdiArea->subWindowList().isEmpty()) {
        ASSERT_FALSE(w->shellMenuBar()->actions().isEmpty());
        EXPECT_EQ(w->shellMenuBar()->actions().front(), w->menu(QStringLiteral("mnu_file"))->menuAction());
    }
}

TEST_P(OutlineScreensTest, Outline2TakesPickedClassesAndFindsRowsByTheirSeq)
{
    MDI_data_main* w = createAndOpen();
    ASSERT_NE(w, nullptr);
    RecordingPickers calls;
    wiring::RegisterOutlineScreens(program_->screens(), &calls);
    messages_->answer(mb::Yes);
    ASSERT_TRUE(closeSub(screen<Data_A11>()));
    w->button(QStringLiteral("Com_H14"))->click();
    Data_A12* a12 = screen<Data_A12>();
    ASSERT_NE(a12, nullptr) << boxes().toStdString();
    platform::GridModel& g = a12->grid();
    EXPECT_EQ(g.maxRows(), 989);

    // F1 in the code column opens the finish-class picker of the additions;
    // its pick lands in the row recorded then, whatever is active later.
    g.setActiveCell(1, 2);
    a12->masterReference();
    EXPECT_EQ(calls.opened, QStringList{QStringLiteral("13/1")});
    EXPECT_EQ(calls.caller, a12);
    g.setActiveCell(3, 5);
    pickers::PickerState state;
    state.setCaller(a12, calls.receiver);
    pickers::Func_name::Sansyou_Set(state, {12, QStringLiteral("15"), QStringLiteral("区分十五"), pickers::PickSource::Additions,
                                            QStringLiteral("nt_kubun")});
    EXPECT_EQ(g.text(1, 2), QStringLiteral("15"));
    EXPECT_TRUE(a12->UpdFlg);
    // A pick of another kind writes nothing.
    pickers::Func_name::Sansyou_Set(state, {3, QStringLiteral("050"), QStringLiteral("科目"), pickers::PickSource::Additions,
                                            QStringLiteral("nt_kamoku")});
    EXPECT_EQ(g.text(1, 2), QStringLiteral("15"));

    // F7: the number typed in "SEQ検索" moves the grid to its row.
    g.setText(1, 7, QStringLiteral("20"));
    g.setText(8, 7, QStringLiteral("31"));
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<Inp_SeqNo*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->Text1, QStringLiteral("3x1234"));
        EXPECT_EQ(d->Text1->text(), QStringLiteral("31234"));
        d->Text1->setText(QStringLiteral("31"));
        QTest::keyClick(d->Text1, Qt::Key_Return);
    });
    a12->seqSearch();
    EXPECT_EQ(g.activeRow(), 7);
    EXPECT_EQ(g.activeCol(), 1);

    for (int c = 3; c <= 6; ++c) {
        g.setText(c, 2, QStringLiteral("1"));
        g.setText(c, 7, QStringLiteral("1"));
    }
    EXPECT_TRUE(closeSub(a12)) << boxes().toStdString();
    EXPECT_EQ(calls.caller, nullptr);
    EXPECT_EQ(project(QStringLiteral("SELECT COUNT(*) FROM O_概要２")), QStringLiteral("2"));
}

// The 編集 menu's row commands on 概要２: a copy changes nothing, a cut
// empties its rows and a paste puts them back, an insert past the 989
// classes is refused with its message, a delete asks first.
TEST_P(OutlineScreensTest, Outline2RowCommandsCutPasteInsertAndDelete)
{
    Data_A12* a12 = openPastOutline1<Data_A12>("Com_H14");
    ASSERT_NE(a12, nullptr) << boxes().toStdString();
    platform::GridModel& g = a12->grid();
    g.setText(1, 1, QStringLiteral("1"));
    g.setText(1, 2, QStringLiteral("2"));
    a12->UpdFlg = false;

    g.setSelection(platform::CellRange::rows(1, 1));
    a12->rowCommand(outline::RowCommand::Copy);
    EXPECT_FALSE(a12->UpdFlg);
    a12->rowCommand(outline::RowCommand::Cut); // whole rows: taken out
    EXPECT_TRUE(a12->UpdFlg);
    EXPECT_EQ(g.text(1, 1), QStringLiteral("2"));
    g.setSelection(platform::CellRange::rows(3, 3));
    a12->rowCommand(outline::RowCommand::Paste);
    EXPECT_EQ(g.text(1, 3), QStringLiteral("1"));

    g.setText(1, 2, QStringLiteral("3"));
    for (int r = 4; r <= 989; ++r)
        g.setText(1, r, QString::number(r));
    g.setSelection(platform::CellRange::rows(4, 4));
    a12->rowCommand(outline::RowCommand::InsertBlank);
    EXPECT_TRUE(boxes().endsWith(QStringLiteral("仕上区分は９８９種類以内で入力してください"))) << boxes().toStdString();
    EXPECT_EQ(g.text(1, 4), QStringLiteral("4"));

    messages_->answer(mb::OK);
    g.setSelection(platform::CellRange::rows(1, 1));
    a12->rowCommand(outline::RowCommand::Delete);
    EXPECT_TRUE(boxes().endsWith(QStringLiteral("行削除を行います。よろしいですか"))) << boxes().toStdString();
    EXPECT_EQ(g.text(1, 1), QStringLiteral("3"));
    EXPECT_EQ(g.text(1, 2), QStringLiteral("1"));
    EXPECT_EQ(g.maxRows(), 989);
}

TEST_P(OutlineScreensTest, Outline2KeepsADefaultClassPickedWithTheMouse)
{
    Data_A12* a12 = openPastOutline1<Data_A12>("Com_H14");
    ASSERT_NE(a12, nullptr) << boxes().toStdString();
    shell_->show();
    shell_->activateWindow();
    platform::GridModel& g = a12->grid();
    for (int r : {1, 2}) {
        g.setText(1, r, QString::number(10 + r));
        for (int c = 3; c <= 6; ++c)
            g.setText(c, r, QStringLiteral("1"));
    }
    a12->Op_N[0]->click();
    QComboBox* list = a12->cmbKbn[0];
    ASSERT_TRUE(list->isVisible());
    // The list is built when it takes the focus; the second class picked
    // with the mouse stays picked after its pop-up hands the focus back.
    list->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(list->count(), 2);
    list->showPopup();
    QAbstractItemView* popup = list->view();
    ASSERT_TRUE(popup->isVisible());
    const QRect item = popup->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, item.center());
    QCoreApplication::processEvents();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(list->currentIndex(), 1);
    // The focus coming back to the list from elsewhere keeps the pick too.
    a12->ComClose->setFocus(Qt::TabFocusReason);
    list->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->currentIndex(), 1);
    messages_->clear();
    EXPECT_TRUE(closeSub(a12)) << boxes().toStdString();
    EXPECT_EQ(project(QStringLiteral("SELECT V4_Opt_仕上区分既定値_内部 FROM オプションＶ４ WHERE キー = 1")), QStringLiteral("12"));
}

TEST_P(OutlineScreensTest, Outline3EndGoesToTheLastInputColumnOfTheType)
{
    Data_A2New* a2 = openPastOutline1<Data_A2New>("Com_H2");
    ASSERT_NE(a2, nullptr) << boxes().toStdString();
    // Its ﾏｽﾀｰ menu offers every name kind and the three of the cost items.
    QStringList items;
    for (QAction* a : a2->findChild<QMenu*>(QStringLiteral("mnu_MeishoMst"))->actions())
        items << a->text();
    EXPECT_EQ(items.join(u' '), QStringLiteral("種目 部分 科目 部位 集計 ﾀｲﾌﾟ 部屋 材料 摘要 内外 仕上区分 内外・仕上区分"));
    items.clear();
    for (QAction* a : a2->findChild<QMenu*>(QStringLiteral("mnu_MASTER"))->actions())
        items << a->text();
    EXPECT_EQ(items.join(u' '), QStringLiteral("名称ﾏｽﾀｰ(&A) 名称追加(&B) 単位ﾏｽﾀｰ(&C) 用途ﾏｽﾀｰ(&D) 構造ﾏｽﾀｰ(&E) 仕上ﾘｽﾄﾌｧｲﾙ(&F)"));
    // Types 1 and 2 end at 仕上区分集計 (12); the others at their last code column.
    const struct {
        int entry, last;
    } cases[] = {{0, 12}, {1, 7}, {2, 9}, {3, 7}, {4, 9}};
    for (const auto& c : cases) {
        messages_->answer(mb::Yes);
        ASSERT_TRUE(a2->chooseType(c.entry)) << c.entry;
        platform::GridView& v = *a2->SS;
        a2->grid().setActiveCell(1, 3);
        v.setFocus();
        QTest::keyClick(v.isEditing() ? v.editorWidget() : static_cast<QWidget*>(&v), Qt::Key_End);
        EXPECT_EQ(a2->grid().activeCol(), c.last) << "entry " << c.entry;
        EXPECT_FALSE(a2->grid().isColHidden(a2->grid().activeCol()));
        QTest::keyClick(v.isEditing() ? v.editorWidget() : static_cast<QWidget*>(&v), Qt::Key_Home);
        EXPECT_EQ(a2->grid().activeCol(), 1);
    }
}

TEST_P(OutlineScreensTest, Outline3BuildsItsCostItemsFromTheTakeoffAndSavesThemUnderItsLock)
{
    MDI_data_main* w = createAndOpen();
    ASSERT_NE(w, nullptr);
    messages_->answer(mb::Yes);
    ASSERT_TRUE(closeSub(screen<Data_A11>()));
    {
        auto c = s_.openDatabase(QStringLiteral("Q80_新築"));
        c->execute(QStringLiteral("DELETE FROM O_概要３"));
        c->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, 階ｺｰﾄﾞ1) VALUES (1, ' 1')"));
        c->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 振替科目, 集計ｺｰﾄﾞ) VALUES (1, 1, 1, '050', '01')"));
    }
    w->button(QStringLiteral("Com_H2"))->click();
    Data_A2New* a2 = screen<Data_A2New>();
    ASSERT_NE(a2, nullptr) << boxes().toStdString();
    EXPECT_TRUE(locks().contains(QStringLiteral("田中 Q80_新築 24")));
    testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
    ASSERT_EQ(sato.ask(QStringLiteral("project Q80_新築")), QStringLiteral("ok"));
    EXPECT_EQ(sato.ask(QStringLiteral("kbn 24")), QStringLiteral("busy 田中"));

    // Without a type the builder is refused; with type 1 it adds the line.
    messages_->clear();
    if (a2->type() == 0) {
        a2->createCostItems();
        EXPECT_EQ(boxes(), QStringLiteral("集計ﾀｲﾌﾟを選択して下さい。"));
        ASSERT_TRUE(a2->chooseType(0));
    }
    ASSERT_EQ(a2->type(), 1);
    messages_->clear();
    messages_->answer(mb::Yes);
    a2->createCostItems();
    EXPECT_EQ(a2->grid().text(3, 1), QStringLiteral("50")) << boxes().toStdString();
    EXPECT_EQ(a2->grid().text(5, 1), QStringLiteral("1"));
    EXPECT_EQ(a2->grid().text(13, 1), QStringLiteral("10"));
    a2->chooseKaibetu(1);

    // The summary flags typed as digits, as a user types them, show and
    // store as the words they stand for; a letter there is refused.
    platform::GridView& v = *a2->SS;
    v.setFocus();
    const auto typeInto = [&](int col, const QString& text) {
        v.moveActiveCell(col, 1);
        QTest::keyClicks(v.isEditing() ? v.editorWidget() : static_cast<QWidget*>(&v), text);
        QTest::keyClick(v.isEditing() ? v.editorWidget() : static_cast<QWidget*>(&v), Qt::Key_Return);
    };
    ASSERT_EQ(a2->grid().text(11, 1) + a2->grid().text(12, 1), QStringLiteral("有有"));
    typeInto(11, QStringLiteral("0"));
    typeInto(12, QStringLiteral("x1"));
    EXPECT_EQ(a2->grid().text(11, 1), QStringLiteral("無"));
    EXPECT_EQ(a2->grid().text(12, 1), QStringLiteral("有"));
    typeInto(12, QStringLiteral("x"));
    EXPECT_EQ(a2->grid().text(12, 1), QStringLiteral("有"));
    // A click into the cell opens it with its word; a digit typed after
    // the word is the flag meant.
    for (const QString& typed : {QStringLiteral("1"), QStringLiteral("0")}) {
        v.moveActiveCell(12, 1);
        ASSERT_TRUE(v.startEdit()); // the caret at the end of the word
        QTest::keyClicks(v.editorWidget(), typed);
        QTest::keyClick(v.editorWidget(), Qt::Key_Return);
        EXPECT_EQ(a2->grid().text(12, 1), typed == u"1" ? QStringLiteral("有") : QStringLiteral("無")) << typed.toStdString();
    }
    // Digits pasted into the flags are the flags meant too.
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t0"));
    v.moveActiveCell(11, 1);
    QTest::keyClick(&v, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(a2->grid().text(11, 1) + a2->grid().text(12, 1), QStringLiteral("有無"));
    QGuiApplication::clipboard()->setText(QStringLiteral("0"));
    QTest::keyClick(&v, Qt::Key_V, Qt::ControlModifier);
    typeInto(12, QStringLiteral("1"));

    EXPECT_TRUE(closeSub(a2)) << boxes().toStdString();
    EXPECT_FALSE(locks().contains(QStringLiteral("田中 Q80_新築 24")));
    EXPECT_EQ(sato.ask(QStringLiteral("kbn 24")), QStringLiteral("ok"));
    EXPECT_EQ(project(QStringLiteral("SELECT 集計ｺｰﾄﾞ2 || 集計ｺｰﾄﾞ3 FROM O_概要３")), QStringLiteral(" 50  1"));
    EXPECT_EQ(project(QStringLiteral("SELECT 内外集計 || '|' || 仕上区分集計 FROM O_概要３")), QStringLiteral("0|1"));
    EXPECT_EQ(project(QStringLiteral("SELECT V4_Opt_科目別集計ﾀｲﾌﾟ FROM オプションＶ４ WHERE キー = 1")), QStringLiteral("1"));
    EXPECT_EQ(w->project().options().kaibetuSiji, QStringLiteral("1"));
    EXPECT_FALSE(w->action(QStringLiteral("mnu_CalcKamSum"))->isEnabled());
}


TEST_P(OutlineScreensTest, Outline3SwitchesToPartsAndTypesTakingTheTargetFirst)
{
    MDI_data_main* w = createAndOpen();
    ASSERT_NE(w, nullptr);
    messages_->answer(mb::Yes);
    ASSERT_TRUE(closeSub(screen<Data_A11>()));
    w->button(QStringLiteral("Com_H2"))->click();
    Data_A2New* a2 = screen<Data_A2New>();
    ASSERT_NE(a2, nullptr) << boxes().toStdString();
    testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
    ASSERT_EQ(sato.ask(QStringLiteral("project Q80_新築")), QStringLiteral("ok"));
    ASSERT_EQ(sato.ask(QStringLiteral("kbn 25")), QStringLiteral("ok"));

    // The parts screen held by another user: the cost items stay with the lock.
    messages_->clear();
    a2->Com_H1->click();
    EXPECT_EQ(boxes(), QStringLiteral("「 佐藤 」 が編集中です。"));
    EXPECT_EQ(screen<Data_A2New>(), a2);
    EXPECT_EQ(screen<Data_A3>(), nullptr);
    EXPECT_TRUE(locks().contains(QStringLiteral("田中 Q80_新築 24")));
    sys_->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = '佐藤'"));

    a2->Com_H1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Data_A3* a3 = screen<Data_A3>();
    ASSERT_NE(a3, nullptr) << boxes().toStdString();
    EXPECT_EQ(screen<Data_A2New>(), nullptr);
    EXPECT_TRUE(locks().contains(QStringLiteral("田中 Q80_新築 25")));
    EXPECT_FALSE(locks().contains(QStringLiteral("田中 Q80_新築 24")));

    // "1" typed in column 4 and Enter: packed right, on to column 8.
    a3->SS->setFocus();
    a3->SS->moveActiveCell(4, 1);
    QTest::keyClicks(a3->SS, QStringLiteral("1a"));
    EXPECT_EQ(a3->grid().activeCol(), 5);
    QTest::keyClick(a3->SS, Qt::Key_Return);
    EXPECT_EQ(a3->grid().activeCol(), 8);
    EXPECT_EQ(a3->grid().text(6, 1), QStringLiteral("1"));
    EXPECT_EQ(a3->grid().text(4, 1), QString());

    // The right button: the row items of 編集 and 編集２ follow a whole-row
    // selection; a release on a block that reaches column 18 goes back to 17.
    auto* del = a3->findChild<QAction*>(QStringLiteral("mnuDelete"));
    auto* popDel = a3->findChild<QAction*>(QStringLiteral("pop_mnuDelete"));
    ASSERT_TRUE(del && popDel);
    a3->grid().setSelection(platform::CellRange(2, 1, 3, 2));
    emit a3->SS->cellRightClicked(2, 1, QPoint(0, 0));
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(popDel->isEnabled());
    a3->popEdit_->hide();
    a3->grid().setSelection(platform::CellRange::rows(1, 1));
    emit a3->SS->cellRightClicked(1, 1, QPoint(0, 0));
    EXPECT_TRUE(popDel->isEnabled());
    a3->popEdit_->hide();
    a3->grid().setSelection(platform::CellRange(15, 2, 19, 3));
    emit a3->SS->cellMouseReleased(19, 3, Qt::LeftButton);
    EXPECT_EQ(a3->grid().activeCol(), 17);
    EXPECT_EQ(a3->grid().activeRow(), 2);
    EXPECT_FALSE(del->isEnabled());

    a3->Com_H2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Data_A4* a4 = screen<Data_A4>();
    ASSERT_NE(a4, nullptr) << boxes().toStdString();
    EXPECT_EQ(project(QStringLiteral("SELECT 部分ｺｰﾄﾞ1 FROM O_建物部分別A3")), QStringLiteral("  1"));
    EXPECT_TRUE(locks().contains(QStringLiteral("田中 Q80_新築 26")));
    EXPECT_FALSE(locks().contains(QStringLiteral("田中 Q80_新築 25")));

    // A type typed, its flag "1" (a "2" there is discarded); the close stores it with key 1.
    a4->SS->setFocus();
    a4->SS->moveActiveCell(1, 1);
    QTest::keyClicks(a4->SS, QStringLiteral("7"));
    QTest::keyClick(a4->SS, Qt::Key_Return);
    EXPECT_EQ(a4->grid().activeCol(), 3);
    a4->SS->moveActiveCell(10, 1);
    QTest::keyClicks(a4->SS, QStringLiteral("21"));
    EXPECT_EQ(a4->grid().text(10, 1), QStringLiteral("1"));
    EXPECT_EQ(a4->grid().activeRow(), 2);
    // Typed into the cell's open editor, as after a click on the cell: each
    // key goes where the window's focus is, which stays in the grid, and each
    // character lands in its own cell.
    a4->SS->setFocus();
    a4->SS->moveActiveCell(7, 2);
    ASSERT_TRUE(a4->SS->startEdit());
    for (const char* ch : {"1", "2"}) {
        QWidget* focus = a4->SS->window()->focusWidget();
        ASSERT_TRUE(focus == a4->SS || a4->SS->isAncestorOf(focus)) << ch;
        QTest::keyClicks(focus, QString::fromLatin1(ch));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(a4->grid().text(7, 2), QStringLiteral("1"));
    EXPECT_EQ(a4->grid().text(8, 2), QStringLiteral("2"));
    EXPECT_EQ(a4->grid().activeCol(), 9);
    a4->grid().setText(7, 2, QString());
    a4->grid().setText(8, 2, QString());
    EXPECT_TRUE(closeSub(a4)) << boxes().toStdString();
    EXPECT_EQ(project(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ || '|' || ﾀｲﾌﾟﾘﾝｸｷｰ || '|' || 部分別指示 FROM O_建物ﾀｲﾌﾟA4")), QStringLiteral(" 7|1|1"));
    EXPECT_FALSE(locks().contains(QStringLiteral("田中 Q80_新築 26")));
}

// Every column the outline-3 screens show is headed by what it holds, as the
// grid paints it: the cost-item grid's code columns by the element the
// summary type puts there (no column letter where the old fixed heads had
// none, no 科目 over the 内外・仕上区分 codes), and the character cells the
// parts and types screens leave uncaptioned paint a blank header.
TEST_P(OutlineScreensTest, Outline3HeadsItsColumnsAndLeavesTheUncaptionedOnesBlank)
{
    Data_A2New* a2 = openPastOutline1<Data_A2New>("Com_H2");
    ASSERT_NE(a2, nullptr) << boxes().toStdString();
    // The headers of the shown columns of the screen's grid, widened so that
    // all are in view, a blank one as "_", and whether each is painted with
    // ink (a caption) or without (a blank header).
    auto heads = [](QWidget* screen, platform::GridView& v) {
        qobject_cast<QMdiSubWindow*>(screen->parentWidget())->resize(1500, 600);
        QCoreApplication::processEvents();
        const QImage img = v.viewport()->grab().toImage();
        const platform::GridModel& m = *v.gridModel();
        QStringList out;
        for (int c = 1; c <= m.maxCols(); ++c) {
            if (m.isColHidden(c))
                continue;
            const QRect r = v.cellRect(c, 0).adjusted(3, 3, -3, -3);
            EXPECT_TRUE(img.rect().contains(r)) << c;
            int ink = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    ink += img.pixelColor(x, y).lightness() < 100;
            const QString text = m.text(c, 0);
            EXPECT_EQ(ink > 0, !text.isEmpty()) << c << " " << text.toStdString();
            out << (text.isEmpty() ? QStringLiteral("_") : text);
        }
        return out.join(u' ').toStdString();
    };
    const struct {
        int entry;
        const char* heads;
    } types[] = {
        {0, "種目 名称 科目 名称 集計 名称 内外 仕上区分 明細 SEQ"},
        {1, "種目 名称 科目 名称 集計 名称 内外･仕上区分 名称 明細 SEQ"},
        {2, "種目 名称 科目 名称 集計 名称 内外 名称 仕上区分 名称 明細 SEQ"},
        {3, "種目 名称 内外･仕上区分 名称 科目 名称 集計 名称 明細 SEQ"},
        {4, "種目 名称 内外 名称 仕上区分 名称 科目 名称 集計 名称 明細 SEQ"},
    };
    for (const auto& t : types) {
        messages_->answer(mb::Yes);
        ASSERT_TRUE(a2->chooseType(t.entry)) << t.entry;
        EXPECT_EQ(heads(a2, *a2->SS), t.heads) << "entry " << t.entry;
    }
    a2->Com_H1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Data_A3* a3 = screen<Data_A3>();
    ASSERT_NE(a3, nullptr) << boxes().toStdString();
    EXPECT_EQ(heads(a3, *a3->SS), "種 目 種目名称 部 分 1 部分名称1 部 分 2 部分名称2 集 計 部 位 _ 部位名称 SEQ");
    a3->Com_H2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Data_A4* a4 = screen<Data_A4>();
    ASSERT_NE(a4, nullptr) << boxes().toStdString();
    EXPECT_EQ(heads(a4, *a4->SS), "ﾀｲ ﾌﾟ 名 称 _ ﾀｲﾌﾟ名称 個 数 _ 部分別 SEQ");
}

// The per-part flag of a building type is a drop-down of " " and "1": the
// stored flags shown as "1" and empty, each changed with the mouse, a typed
// "1" taken and any other key discarded; the close stores 1 or 0.
TEST_P(OutlineScreensTest, Outline3TypesFlagIsADropDownOfBlankAndOne)
{
    Data_A2New* a2 = openPastOutline1<Data_A2New>("Com_H2");
    ASSERT_NE(a2, nullptr) << boxes().toStdString();
    auto p = s_.openDatabase(QStringLiteral("Q80_新築"));
    for (int n : {1, 2, 3})
        p->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数, ﾀｲﾌﾟﾘﾝｸｷｰ, 部分別指示) "
                                  "VALUES ('A4', ?, ?, ?, '  1', '  1', ?, ?)"),
                   {n, n, QStringLiteral(" %1").arg(n), n, n == 1 ? 1 : 0});
    a2->Com_H2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Data_A4* a4 = screen<Data_A4>();
    ASSERT_NE(a4, nullptr) << boxes().toStdString();
    const platform::CellType& t = a4->grid().cellType(10, 1);
    EXPECT_EQ(t.kind, platform::CellKind::ComboBox);
    EXPECT_EQ(t.items, QStringList({QStringLiteral(" "), QStringLiteral("1")}));
    EXPECT_EQ(a4->grid().text(10, 1), QStringLiteral("1"));
    EXPECT_EQ(a4->grid().text(10, 2), QString());

    ASSERT_TRUE(testsupport::PickFromDropDown(*a4->SS, 10, 1, 0));
    ASSERT_TRUE(testsupport::PickFromDropDown(*a4->SS, 10, 2, 1));
    a4->SS->stopEdit();
    EXPECT_EQ(a4->grid().text(10, 1), QStringLiteral(" "));
    EXPECT_EQ(a4->grid().text(10, 2), QStringLiteral("1"));
    // Typed on the closed cell and into its open list alike.
    a4->SS->setFocus();
    a4->SS->moveActiveCell(10, 3);
    QTest::keyClicks(a4->SS, QStringLiteral("2"));
    EXPECT_EQ(a4->grid().text(10, 3), QString());
    ASSERT_TRUE(a4->SS->startEdit());
    QWidget* typed = a4->SS->window()->focusWidget();
    ASSERT_TRUE(typed && a4->SS->isAncestorOf(typed));
    QTest::keyClicks(typed, QStringLiteral("x1"));
    EXPECT_EQ(a4->grid().text(10, 3), QStringLiteral("1"));
    EXPECT_EQ(a4->grid().activeCol(), 1);
    EXPECT_EQ(a4->grid().activeRow(), 4);
    EXPECT_TRUE(closeSub(a4)) << boxes().toStdString();
    EXPECT_EQ(project(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ || '|' || 部分別指示 FROM O_建物ﾀｲﾌﾟA4 WHERE 連番 = 1")), QStringLiteral(" 1|0"));
    EXPECT_EQ(project(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ || '|' || 部分別指示 FROM O_建物ﾀｲﾌﾟA4 WHERE 連番 = 2")), QStringLiteral(" 2|1"));
    EXPECT_EQ(project(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ || '|' || 部分別指示 FROM O_建物ﾀｲﾌﾟA4 WHERE 連番 = 3")), QStringLiteral(" 3|1"));
}

} // namespace

TEV_DB_TEST_SUITE(OutlineScreensTest);

} // namespace outline_screens_test
