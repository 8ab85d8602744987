// The extra specification lines written back into their host rows, on grid
// models with each host's columns.
#include "masters/pickers/kikaku.h"
#include "platform/grid/gridmodel.h"

#include <gtest/gtest.h>

namespace kikaku_test {

using namespace pickers;
using namespace pickers::kikaku;
using platform::GridModel;

namespace {

// The hosts that keep the lines in column pairs (the finish-list hosts keep
// them as continuation rows: tests/finishlist/kikaku_rows_test.cpp).
TEST(KikakuLines, WrittenBackClosedUpWithCleanCodesIntoEachHost)
{
    for (KikakuHostForm form : {KikakuHostForm::Takeoff, KikakuHostForm::Timber, KikakuHostForm::Fittings}) {
        const Layout& l = layoutOf(form);
        SCOPED_TRACE(l.formLabel.toStdString());
        GridModel host(80, 5);
        for (int i = 1; i <= kLines; ++i) { // old lines everywhere
            host.setText(l.nameBase + i, 2, QStringLiteral("old"));
            host.setText(l.codeBase + i, 2, QStringLiteral("999999"));
        }
        host.setText(l.materialCode, 2, QStringLiteral("101003"));
        Lines lines;
        lines[0] = {QStringLiteral("12"), QStringLiteral("一")};
        lines[2] = {QStringLiteral("１２"), QStringLiteral("三")}; // full-width digits: code dropped, name kept
        lines[4] = {QStringLiteral("1 2"), QStringLiteral("五")};
        WriteLines(host, 2, form, lines);
        EXPECT_EQ(host.text(l.nameBase + 1, 2), QStringLiteral("一"));
        EXPECT_EQ(host.text(l.codeBase + 1, 2), QStringLiteral("000012"));
        EXPECT_EQ(host.text(l.nameBase + 2, 2), QStringLiteral("三"));
        EXPECT_EQ(host.text(l.codeBase + 2, 2), QString());
        EXPECT_EQ(host.text(l.nameBase + 3, 2), QStringLiteral("五"));
        EXPECT_EQ(host.text(l.codeBase + 3, 2), QStringLiteral("000102"));
        for (int i = 4; i <= kLines; ++i) {
            EXPECT_EQ(host.text(l.nameBase + i, 2), QString()) << i;
            EXPECT_EQ(host.text(l.codeBase + i, 2), QString()) << i;
        }
        // Read back as lines 1 to 3, the boxes from the host's columns.
        const Lines back = ReadLines(host, 2, form);
        EXPECT_EQ(back[0].code, QStringLiteral("000012"));
        EXPECT_TRUE(back[3].isEmpty());
        EXPECT_EQ(ReadBoxes(host, 2, form).materialCode, QStringLiteral("101003"));
        // Other rows untouched.
        EXPECT_EQ(host.text(l.nameBase + 1, 3), QString());
    }
}

TEST(KikakuLines, CodeCleanUp)
{
    EXPECT_EQ(CleanCode(QStringLiteral("12")), QStringLiteral("000012"));
    EXPECT_EQ(CleanCode(QStringLiteral("   ")), QString());
    EXPECT_EQ(CleanCode(QStringLiteral("1２")), QString());
    EXPECT_EQ(CleanCode(QStringLiteral("123456")), QStringLiteral("123456"));
}

} // namespace

} // namespace kikaku_test
