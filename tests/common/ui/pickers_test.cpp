#include "common/ui/pickers.h"
#include "platform/messages.h"

#include <QApplication>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace pickers_test {

using namespace func;

namespace {

// The windows a screen's owner keeps, by name.
struct Windows : WindowSet {
    QHash<QString, QPointer<QObject>> kept;
    QObject* find(const QString& name) const override { return kept.value(name).data(); }
};

struct Pickers : ::testing::Test {
    Windows windows;
    std::shared_ptr<platform::ScriptedMessages> messages = std::make_shared<platform::ScriptedMessages>();
    std::vector<QPointer<QWidget>> forms;
    Pickers() { platform::Messages::install(messages); }
    ~Pickers() override
    {
        for (auto& f : forms)
            delete f.data();
        flushDeletes();
        platform::Messages::install(nullptr);
    }
    QWidget* load(const QString& name, bool visible = true)
    {
        auto* w = new QWidget;
        w->setObjectName(name);
        w->resize(200, 100);
        if (visible)
            w->show();
        forms.emplace_back(w);
        windows.kept.insert(name, w);
        return w;
    }
    // Runs an event loop once, so that pending deletions happen.
    static void flushDeletes()
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
    static bool topMost(QWidget* w) { return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
};

} // namespace

TEST_F(Pickers, ActsOnlyOnLoadedForms)
{
    int flag = 5;
    CtlLoadedForm(windows, "nm_bui_s", nullptr, func::FormAction::AskUnload, "閉じますか？", flag);
    EXPECT_TRUE(messages->calls().empty());
    EXPECT_EQ(flag, 5);
    EXPECT_EQ(LoadedForm(windows, "nm_bui_s"), nullptr);

    QWidget* bui = load("nm_bui_s");
    EXPECT_EQ(LoadedForm(windows, "NM_BUI_S"), nullptr); // exact name
    // Only the owner's windows count: a window of that name elsewhere is not acted on.
    Windows none;
    CtlLoadedForm(none, "nm_bui_s", nullptr, func::FormAction::Hide, {}, flag);
    EXPECT_TRUE(bui->isVisible());

    flag = 0;
    messages->answer(platform::mb::OK);
    CtlLoadedForm(windows, "nm_bui_s", bui, func::FormAction::Warn, "入力中です。", flag);
    ASSERT_EQ(messages->calls().size(), 1u);
    EXPECT_EQ(messages->calls()[0].text, "入力中です。");
    EXPECT_EQ(messages->calls()[0].icon, platform::mb::Exclamation);
    EXPECT_EQ(flag, 1);

    messages->answer(platform::mb::No);
    flag = 0;
    CtlLoadedForm(windows, "nm_bui_s", bui, func::FormAction::AskUnload, "閉じますか？", flag);
    EXPECT_EQ(messages->calls().back().buttons, platform::mb::YesNo);
    EXPECT_EQ(messages->calls().back().defaultButton, platform::mb::No);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(LoadedForm(windows, "nm_bui_s"), bui);

    messages->answer(platform::mb::Yes);
    flag = 0;
    QPointer<QWidget> watch(bui);
    CtlLoadedForm(windows, "nm_bui_s", bui, func::FormAction::AskUnload, "閉じますか？", flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(LoadedForm(windows, "nm_bui_s"), nullptr); // unloading, though not yet deleted
    flushDeletes();
    EXPECT_TRUE(watch.isNull());
    EXPECT_TRUE(messages->unexpectedCalls().empty());
}

TEST_F(Pickers, HideAndShowOnlyTheLoadedPickers)
{
    QWidget* heya = load("nt_heya_s");
    QWidget* tani = load("tani");
    QWidget* other = load("Data_D9");
    const int before = int(QApplication::topLevelWidgets().size());
    CtlPickerForms(windows, func::FormAction::Hide);
    EXPECT_FALSE(heya->isVisible());
    EXPECT_FALSE(tani->isVisible());
    EXPECT_TRUE(other->isVisible());
    CtlPickerForms(windows, func::FormAction::Show);
    EXPECT_TRUE(heya->isVisible());
    EXPECT_TRUE(tani->isVisible());
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), before); // nothing loaded by these calls
    CtlPickerForms(windows, func::FormAction::Unload);
    flushDeletes();
    EXPECT_EQ(LoadedForm(windows, "tani"), nullptr);
    EXPECT_NE(LoadedForm(windows, "Data_D9"), nullptr);
}

TEST_F(Pickers, TopMostStateAroundDialogs)
{
    QWidget* shumoku = load("nm_shumoku_s");
    QWidget* roomList = load("Data_S4");
    QWidget* basyo = load("nm_basyo_s"); // not a reference window
    QWidget* minimised = load("Frm_ErrorList");
    // A reference window that another owner keeps (another project's) is not touched.
    auto* elsewhere = new QWidget;
    elsewhere->setObjectName("nm_bubun_s");
    elsewhere->show();
    forms.emplace_back(elsewhere);

    SetPickersTopMost(windows, func::TopMost::Raise);
    EXPECT_TRUE(topMost(shumoku));
    EXPECT_TRUE(topMost(minimised));
    EXPECT_FALSE(topMost(roomList));
    EXPECT_FALSE(topMost(basyo));
    EXPECT_FALSE(topMost(elsewhere));
    SetPickersTopMost(windows, func::TopMost::RaiseWithRoomList);
    EXPECT_TRUE(topMost(roomList));

    minimised->showMinimized();
    SetPickersTopMost(windows, func::TopMost::Release);
    EXPECT_FALSE(topMost(shumoku));
    EXPECT_TRUE(topMost(roomList));
    EXPECT_TRUE(topMost(minimised)); // minimised windows keep their state
    SetPickersTopMost(windows, func::TopMost::ReleaseWithRoomList);
    EXPECT_FALSE(topMost(roomList));
    EXPECT_TRUE(topMost(minimised));
    SetPickersTopMost(nullptr, func::TopMost::Raise); // no owner: nothing changes
    EXPECT_FALSE(topMost(roomList));
}

TEST_F(Pickers, KikakuReleasedWithFinishListOnlyWhenOpen)
{
    load("Data_S1New");
    const int before = int(QApplication::topLevelWidgets().size());
    SetPickersTopMost(windows, func::TopMost::Release);
    EXPECT_EQ(LoadedForm(windows, "Frm_Kikaku"), nullptr);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), before);

    QWidget* kikaku = load("Frm_Kikaku");
    SetPickersTopMost(windows, func::TopMost::Raise);
    kikaku->showMinimized();
    SetPickersTopMost(windows, func::TopMost::Release);
    EXPECT_FALSE(kikaku->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(TypeMenu, EnablingThroughTheShellsHost)
{
    struct Host : kyotu::TypeMenuHost {
        int tategu = -1, hiroi = -1;
        kyotu::FormMenu inputMode = kyotu::FormMenu::Close;
        QWidget* checkedForm = nullptr;
        void setTypeTateguEnabled(bool on) override { tategu = on; }
        void setTypeHiroiEnabled(bool on) override { hiroi = on; }
        bool chkTypeTateguOk(QWidget* f, kyotu::TypeCheck check) override
        {
            checkedForm = f;
            return check == kyotu::TypeCheck::WithForm;
        }
        bool chkTypeHiroiOk(QWidget*, kyotu::TypeCheck) override { return false; }
        void menuCtlInputForm(QWidget*, kyotu::FormMenu mode) override { inputMode = mode; }
    } h;
    kyotu::TypeMenu_Refresh(&h, true);
    EXPECT_EQ(h.tategu, 1);
    EXPECT_EQ(h.hiroi, 1);
    kyotu::TypeMenu_Enable(&h, false, nullptr, kyotu::TypeCheck::OthersOnly);
    EXPECT_EQ(h.tategu, 0);
    EXPECT_EQ(h.hiroi, 0);
    QWidget form;
    kyotu::TypeMenu_Enable(&h, true, &form, kyotu::TypeCheck::WithForm);
    EXPECT_EQ(h.checkedForm, &form);
    EXPECT_EQ(h.tategu, 1);
    EXPECT_EQ(h.hiroi, 0);

    kyotu::MenuCtl_D9Kind(&h, &form, kyotu::FormMenu::NamesOpen, 3);
    EXPECT_EQ(h.d9MenuKind, 3);
    EXPECT_EQ(h.inputMode, kyotu::FormMenu::NamesOpen);
    kyotu::TypeMenu_Refresh(nullptr, true);        // without a shell: nothing to do
    kyotu::MenuCtl_D9Kind(nullptr, &form, kyotu::FormMenu::NamesOpen, 1);
}

} // namespace pickers_test
