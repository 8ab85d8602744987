// The mismatch dialog through its widgets: the rows it lists, its answers
// (はい, いいえ, the window closed) and its docking use.
#include "takeoff/ui/frm_js_info.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace frm_js_info_test {

using takeoff::screen::DiffEntry;
using takeoff::screen::jsInfoRows;
using takeoff::ui::Frm_JSInfo;

namespace {

TEST(FrmJSInfo, ListsTheDifferencesSortedByRowWithNameThenCode)
{
    const auto rows = jsInfoRows({{QStringLiteral("0010000000012"), QStringLiteral("床"), 12, QStringLiteral("仕上名称")},
                                  {QStringLiteral("002000000000A"), QStringLiteral("壁"), 3, QStringLiteral("下地材の数")}});
    Frm_JSInfo d(rows);
    ASSERT_EQ(d.grid()->rowCount(), 2);
    EXPECT_EQ(d.grid()->item(0, 0)->text(), QStringLiteral("壁") + QStringLiteral("000000000A"));
    EXPECT_EQ(d.grid()->item(0, 1)->text(), QStringLiteral("下地材の数が一致しません"));
    EXPECT_EQ(d.grid()->item(0, 2)->text(), QStringLiteral("00003"));
    EXPECT_EQ(d.grid()->item(1, 2)->text(), QStringLiteral("00012"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("仕上リスト内容不一致"));
    ASSERT_NE(d.listButton(), nullptr);
}

TEST(FrmJSInfo, AnswersYesOnlyForTheYesButton)
{
    const auto rows = jsInfoRows({{QStringLiteral("0010000000001"), {}, 1, QStringLiteral("単位")}});
    struct Case {
        const char* name;
        int use;
        std::function<void(Frm_JSInfo&)> act;
        bool yes;
    } cases[] = {
        {"はい", 1, [](Frm_JSInfo& d) { d.yesButton()->click(); }, true},
        {"いいえ", 1, [](Frm_JSInfo& d) { d.noButton()->click(); }, false},
        {"closed", 1, [](Frm_JSInfo& d) { d.close(); }, false},
        {"ＯＫ of the docking use", 2, [](Frm_JSInfo& d) { d.yesButton()->click(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frm_JSInfo d(rows, c.use);
        QTimer::singleShot(0, &d, [&] { c.act(d); });
        d.exec();
        EXPECT_EQ(d.result() == 0, c.yes);
        EXPECT_EQ(d.listButton() != nullptr, c.use == 1);
    }
}

} // namespace

} // namespace frm_js_info_test
