#include "main/error_list_screens.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "calc/proof/error_list.h"
#include "calc/ui/frm_error_list.h"
#include "common/checklabel.h"
#include "common/ui/pickers.h"
#include "finishlist/codes.h"
#include "finishlist/columns.h"
#include "finishlist/ui/data_b1new.h"
#include "finishlist/ui/data_s1new.h"
#include "main/error_list_takeoff.h"
#include "main/takeoff_screens.h"
#include "main/fittings_screens.h"
#include "main/timber_screens.h"
#include "outline/ui/char_grid_screen.h"
#include "outline/ui/data_a2new.h"
#include "outline/ui/data_a3.h"
#include "outline/ui/data_a4.h"
#include "platform/messages.h"
#include "shell/shell_commands.h"
#include "shell/ui/mdi_data_main.h"
#include "takeoff/ui/data_d9.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace wiring {

namespace {

namespace el = proof::errorlist;
using shell::Cmd;

// The area button of the input screen the shell shows in front.
int areaOfActiveScreen(MDI_data_main& shell)
{
    QMdiSubWindow* sub = shell.mdiArea ? shell.mdiArea->activeSubWindow() : nullptr;
    const QString name = sub && sub->widget() ? sub->widget()->objectName().toUpper() : QString();
    static const std::pair<const char*, int> areas[] = {
        {"DATA_A11", 0}, {"DATA_A12", 1}, {"DATA_A2NEW", 2}, {"DATA_A3", 3}, {"DATA_A4", 4}, {"DATA_C1S2_MAIN", 5},
        {"DATA_B1NEW", 6}, {"DATA_S4", 7}, {"DATA_D9", 8}, {"DATA_E9NEW", 10}, {"DATA_C1S2_TYPE_MAIN", 11}};
    for (const auto& [n, a] : areas)
        if (name == QLatin1String(n))
            return a;
    return 0;
}

// B1L_SeqSearch: the finish-list line whose SEQNO is `seqNo`,
// looked up in the whole list; its part is chosen in the host's part list
// (the host saves the part shown first, and keeps it when its checks
// refuse), then the line is selected in column 1. False when no line has
// that SEQNO; true when it was selected or the host kept its part (the host
// said why).
bool B1L_SeqSearch(QComboBox& parts, platform::GridModel& grid, platform::db::Connection& project, const QString& seqNo)
{
    std::optional<QString> part;
    try {
        part = el::FinishListSeqPart(project, seqNo);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical);
        return false;
    }
    if (!part)
        return false;
    // The list's entries read the shown code right-aligned in three places
    // and its name; entry 0 is 全件.
    const QString shown = Edit_S1::ShownCode(Edit_S1::StoredCode(*part, 3)).rightJustified(3, u' ');
    int index = -1;
    for (int i = 1; i < parts.count() && index < 0; ++i)
        if (parts.itemText(i).left(3) == shown && parts.itemText(i).mid(3, 2) == QLatin1String("  "))
            index = i;
    if (index < 0)
        return false;
    if (parts.currentIndex() != index) {
        parts.setCurrentIndex(index);
        emit parts.activated(index);
        if (parts.currentIndex() != index)
            return true;
    }
    try {
        if (!FindSeq::FindSeqRow(grid, finishlist::col::Seq, seqNo))
            return false;
    } catch (const platform::Error&) {
        return false; // a SEQNO that is not a number names no row
    }
    grid.setActiveCell(1, grid.activeRow());
    return true;
}

// The jumps from the error list into the input screens of one shell.
class ShellJumps : public el::ErrorJumps {
public:
    ShellJumps(MDI_data_main& shell, app::OpenProject& project, pickers::PickerCalls* pickers,
               TakeoffScreenSource* screens, pickers::KikakuCalls* kikaku)
        : shell_(&shell), project_(project), pickers_(pickers), screens_(screens), kikaku_(kikaku)
    {
    }

    bool jump(const QString& kubun, const QString& seqNo) override
    {
        if (!shell_)
            return false;
        app::AppState& s = project_.state();
        if (shell::NameMstChk(s, project_.database(), project_.project()) == 1)
            return true;
        const QString refusal = el::JumpRefusal(mdlChgSQL::GetSumHaitaKbn(s, project_.database()), kubun);
        if (!refusal.isEmpty()) {
            platform::msgBox(refusal, platform::mb::Exclamation);
            return true;
        }
        seqNo_ = seqNo;
        // Opening a screen from here is opening it from the shell: the
        // command takes the screen's lock and refuses with its own message.
        if (kubun == QStringLiteral("共通概要"))
            return open(Cmd::Gaiyou1);
        if (kubun == QStringLiteral("概要２"))
            return open(Cmd::Gaiyou2);
        if (kubun == QStringLiteral("概要科目"))
            return outline3<Data_A2New>(outline::Outline3::CostItems, 0);
        if (kubun == QStringLiteral("概要部分"))
            return outline3<Data_A3>(outline::Outline3::Parts, 18);
        if (kubun == QStringLiteral("概要ﾀｲﾌﾟ"))
            return outline3<Data_A4>(outline::Outline3::Types, 12);
        if (kubun == QStringLiteral("仕上表"))
            return finishList();
        if (kubun == QStringLiteral("仕上部屋") || kubun == QStringLiteral("仕上拾い"))
            return jumpToTakeoff(*shell_, kubun, seqNo);
        if (kubun == QStringLiteral("ﾀｲﾌﾟ部屋") || kubun == QStringLiteral("ﾀｲﾌﾟ仕上"))
            return jumpToTypeTakeoff(*shell_, screens_, seqNo);
        if (kubun == QStringLiteral("木材部屋") || kubun == QStringLiteral("木材拾い"))
            return jumpToTimber(*shell_, project_, seqNo, kikaku_, pickers_);
        if (kubun == QStringLiteral("ﾀｲﾌﾟ建具") && outline3Refused(*shell_, project_, TypeTarget::Fittings))
            return true;
        if (kubun == QStringLiteral("建具拾い") || kubun == QStringLiteral("ﾀｲﾌﾟ建具")) {
            if (jumpToFittings(*shell_, seqNo, kubun == QStringLiteral("ﾀｲﾌﾟ建具")))
                return true;
            platform::msgBox(QStringLiteral("移動先の SEQNOが見つかりません。"), platform::mb::Exclamation, QStringLiteral("確認"));
            return true;
        }
        return false;
    }

private:
    // 仕上表: the finish list screen or the take-off's finish list, as the
    // error display setting (ｴﾗｰ表示画面設定) says; the other one open refuses.
    // Without a take-off shown the finish list screen opens whatever the
    // setting: the take-off would have to open on an empty new room.
    bool finishList()
    {
        const bool toScreen = el::ErrDspScreen(*project_.project()) != 0;
        auto* list = qobject_cast<QWidget*>(project_.toolWindows().find(QStringLiteral("Data_S4")));
        auto* d9 = openTakeoff(*shell_);
        const bool takeoffOpen = (d9 && d9->isVisible()) || (list && list->isVisible());
        auto* b1 = shell_->findChild<Data_B1New*>();
        if (toScreen ? takeoffOpen : b1 != nullptr) {
            platform::msgBox(QStringLiteral("ｴﾗｰ表示設定画面で設定している画面と異なる仕上表編集画面を開いている為､移動することができません。"),
                             platform::mb::Exclamation, QStringLiteral("確認"));
            return true;
        }
        if (!toScreen && takeoffOpen) {
            func::SetPickersTopMost(project_.toolWindows(), func::TopMost::Release);
            const bool refused = openTakeoffForFinishList(*shell_);
            func::SetPickersTopMost(project_.toolWindows(), func::TopMost::Raise);
            // The take-off's finish-list panel is opened for a line that exists.
            d9 = openTakeoff(*shell_);
            if (refused || !d9 || !d9->isVisible())
                return true;
            if (!finishLineExists())
                return false;
            if (!d9->finishListWindow())
                d9->openFinishList();
            if (Data_S1New* panel = d9->finishListWindow())
                return B1L_SeqSearch(*panel->Combo1, panel->grid(), *project_.project(), seqNo_);
            return true;
        }
        open(Cmd::SiageHyo);
        if ((b1 = shell_->findChild<Data_B1New*>()) && !seqNo_.trimmed().isEmpty())
            return B1L_SeqSearch(*b1->Combo1, b1->grid(), *project_.project(), seqNo_);
        return true;
    }

    bool finishLineExists()
    {
        try {
            return el::FinishListSeqPart(*project_.project(), seqNo_).has_value();
        } catch (const platform::Error&) {
            return false;
        }
    }

    bool open(Cmd cmd)
    {
        func::SetPickersTopMost(project_.toolWindows(), func::TopMost::Release);
        shell_->runCommand(cmd);
        func::SetPickersTopMost(project_.toolWindows(), func::TopMost::Raise);
        return true;
    }
    // Whether the outline-3 screens may be opened: no type or summary edit
    // of the project is held (by anybody; this login gets its own words).
    bool gaiyo3MoveChk()
    {
        app::AppState& s = project_.state();
        std::optional<app::LockKind> held;
        if (mdlChgSQL::chkHaitaAry(s, project_.database(), {app::LockKind::KamSum, app::LockKind::TypeTateguHiroi, app::LockKind::TypeTateguIchiran, app::LockKind::TypeTateguKigo, app::LockKind::TypeTateguMawariHenko, app::LockKind::TypeIchiran, app::LockKind::TypeHiroi}, held) == app::LockResult::Free)
            return true;
        if (!held)
            return false; // a database error, already shown
        const bool types = held == app::LockKind::TypeIchiran || held == app::LockKind::TypeHiroi;
        QString text;
        if (s.haitaUser == s.loginName) {
            text = types ? QStringLiteral("ﾀｲﾌﾟ拾い表示中は概要３に移動できません。")
                         : QStringLiteral("ﾀｲﾌﾟ建具表示中は概要３に移動できません。");
        } else {
            using K = app::LockKind;
            static const std::pair<K, const char*> endings[] = {
                {K::KamSum, " 」 が科目別編集中です。"},       {K::TypeTateguHiroi, " 」 がﾀｲﾌﾟ建具編集中です。"},
                {K::TypeTateguIchiran, " 」 が一覧編集中です。"}, {K::TypeTateguKigo, " 」 がﾀｲﾌﾟ建具記号入力中です。"},
                {K::TypeTateguMawariHenko, " 」 がﾀｲﾌﾟ建具廻一括変更中です。"}, {K::TypeIchiran, " 」 がﾀｲﾌﾟ一覧編集中です。"},
                {K::TypeHiroi, " 」 がﾀｲﾌﾟ拾い編集中です。"}};
            for (const auto& [kind, ending] : endings)
                if (held == kind)
                    text = QStringLiteral("「 ") + s.haitaUser + QString::fromUtf8(ending);
        }
        func::SetPickersTopMost(project_.toolWindows(), func::TopMost::Release);
        platform::msgBox(text, platform::mb::Exclamation, QStringLiteral("確認"));
        func::SetPickersTopMost(project_.toolWindows(), func::TopMost::Raise);
        return false;
    }

    // An outline-3 screen: the one open, or opened under its lock, moved to
    // the row (the cost-item screen counts as found once shown).
    template <class Screen>
    bool outline3(outline::Outline3 which, int seqCol)
    {
        Screen* screen = shell_->findChild<Screen*>();
        if (!screen) {
            if (!gaiyo3MoveChk())
                return true;
            app::AppState& s = project_.state();
            if (mdlChgSQL::HaitaLockKbn(s, outline::LockCodeOf(which), project_.database()) == app::LockResult::Busy) {
                if (!s.haitaUser.isEmpty())
                    platform::msgBox(mdlChgSQL::HaitaMessage(s.haitaUser),
                                     platform::mb::Exclamation, QStringLiteral("確認"));
                return true;
            }
            func::SetPickersTopMost(project_.toolWindows(), func::TopMost::Release);
            screen = dynamic_cast<Screen*>(outline::OpenOutline3(which, *shell_, project_, pickers_));
            func::SetPickersTopMost(project_.toolWindows(), func::TopMost::Raise);
        }
        if (seqCol == 0 || !screen)
            return true;
        if (seqNo_.trimmed().isEmpty())
            return false;
        return FindSeq::FindSeqRow(screen->grid(), seqCol, seqNo_);
    }

    QPointer<MDI_data_main> shell_;
    app::OpenProject& project_;
    pickers::PickerCalls* pickers_;
    TakeoffScreenSource* screens_;
    pickers::KikakuCalls* kikaku_;
    QString seqNo_; // the SEQNO of the jump under way
};

class ErrorListOpener : public shell::ScreenOpener {
public:
    ErrorListOpener(pickers::PickerCalls* pickers, TakeoffScreenSource* screens, pickers::KikakuCalls* kikaku)
        : pickers_(pickers), screens_(screens), kikaku_(kikaku)
    {
    }
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        const QString name = QStringLiteral("Frm_ErrorList");
        auto* w = qobject_cast<Frm_ErrorList*>(project.toolWindows().find(name));
        if (!w) {
            platform::db::Connection* db = project.project();
            if (!db)
                return;
            auto jumps = std::make_shared<ShellJumps>(shell, project, pickers_, screens_, kikaku_);
            w = new Frm_ErrorList(*db, jumps.get(), &shell);
            w->setReferenceWindows(&project.toolWindows());
            // The jumps live as long as the window.
            QObject::connect(w, &QObject::destroyed, [jumps] {});
            project.toolWindows().add(name, w);
            shell.menuCtlInputForm(w, kyotu::FormMenu::Open);
            QPointer<MDI_data_main> keep(&shell);
            QObject::connect(w, &Frm_ErrorList::closing, &shell, [keep, w] {
                if (keep)
                    keep->menuCtlInputForm(w, kyotu::FormMenu::Close);
            });
        }
        w->show();
        w->raise();
        w->activateWindow();
        w->optKbn_Click(areaOfActiveScreen(shell));
    }

private:
    pickers::PickerCalls* pickers_;
    TakeoffScreenSource* screens_;
    pickers::KikakuCalls* kikaku_;
};

} // namespace

std::unique_ptr<shell::ScreenOpener> errorListOpener(pickers::PickerCalls* pickers, TakeoffScreenSource* screens,
                                                     pickers::KikakuCalls* kikaku)
{
    return std::make_unique<ErrorListOpener>(pickers, screens, kikaku);
}

} // namespace wiring
