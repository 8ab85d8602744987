// The colour settings dialog 色の変更 through its real widgets: the defaults
// written into a fresh settings file, the tab its owner gets, the painted
// buttons, 変更 with the keys that follow others, the colours that must
// differ, and キャンセル after 初期設定 leaving the file as it was.
#include "finishlist/ui/frm_edit_ssub.h"

#include "common/settings_files.h"
#include "finishlist/screen_colours.h"
#include "platform/test_data_root.h"
#include "support/scripted_messages.h"

#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace frm_edit_ssub_test {

using finishlist::ui::FrmEditSSub;
using namespace finishlist::overview;

namespace {

// Each test gets a new instance, so the scripted answers do not carry over. root_ is declared
// before messages_, so it is constructed first and destroyed last.
class ColourDialogTest : public ::testing::Test {
protected:
    static QString value(const QString& section, int key) { return MdlAPI_INIFile::GetIniValue(section, QString::number(key)); }
    // Returns the raw bytes of the settings file, so a comparison also catches keys added, removed
    // or reordered; empty when the file cannot be opened.
    static QByteArray file()
    {
        QFile f(func::SystemIni(QStringLiteral("TEVQZ80.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    TestDataRoot root_;
    testsupport::ScriptedMessagesScope messages_;
};

TEST_F(ColourDialogTest, FreshSettingsGetTheFourteenDefaultsAndTheOwnersTab)
{
    // Stored before the dialog is built: key 8 lies outside the keys 1 to 7 that receive defaults,
    // and its 255 must survive the constructor.
    MdlAPI_INIFile::PutIniValue(kHiroiSection, QStringLiteral("8"), QStringLiteral("255"));
    QWidget overview;
    // The owner's object name decides which tab is visible, so it is set before the dialog is
    // constructed.
    overview.setObjectName(QStringLiteral("FrmEditSTable"));
    FrmEditSSub d(&overview);
    const char* teikei[] = {"14085303", "12385997", "8963327", "15856865", "16109025", "13816575", "60138"};
    const char* hiroi[] = {"12910591", "8454016", "12910591", "12910591", "14211288", "16777088", "16777088"};
    // Keys count from 1 and the arrays from 0, hence k - 1; seven keys in each of two sections
    // make the fourteen defaults.
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(value(kTeikeiSection, k), QString::fromLatin1(teikei[k - 1])) << k;
        EXPECT_EQ(value(kHiroiSection, k), QString::fromLatin1(hiroi[k - 1])) << k;
    }
    EXPECT_EQ(value(kHiroiSection, 8), QStringLiteral("255"));
    // The stored number keeps red in the lowest byte: 183 + 236 * 256 + 214 * 65536 = 14085303.
    EXPECT_EQ(finishlist::ColourOfValue(14085303), QColor(183, 236, 214));
    EXPECT_EQ(finishlist::ValueOfColour(QColor(183, 236, 214)), 14085303);
    EXPECT_TRUE(d.tabs().isTabVisible(0));
    EXPECT_FALSE(d.tabs().isTabVisible(1));
    // The style sheet is searched for the colour as name() spells it, here #b7ecd6.
    EXPECT_TRUE(d.colourButton(0, 1)->styleSheet().contains(QColor(183, 236, 214).name()));

    QWidget list;
    list.setObjectName(QStringLiteral("Data_B1New"));
    FrmEditSSub other(&list);
    EXPECT_EQ(other.tabs().currentIndex(), 1);
    EXPECT_FALSE(other.tabs().isTabVisible(0));
}

TEST_F(ColourDialogTest, ChangeWritesTheFollowingKeysAndRefusesEqualColours)
{
    FrmEditSSub d(nullptr);
    // 部位・単位・集計先 → keys 1, 3 and 4; 付属材規格 → keys 6 and 7.
    messages_->answer(0x112233);
    // The arguments are the tab and the key. The answer is queued before the click because the
    // dialog asks for the colour while handling it.
    d.colourButton(1, 1)->click();
    messages_->answer(0x445566);
    d.colourButton(1, 6)->click();
    // 場所・材料・規格 may not take the colour of 付属材規格.
    messages_->answer(0x445566);
    d.colourButton(1, 2)->click();
    EXPECT_EQ(messages_->calls().back().text, ColourSettings::kSameColourMessage);
    EXPECT_EQ(messages_->calls().back().title, QStringLiteral("背景色設定ｴﾗｰ"));
    d.changeButton(1).click();
    for (int k : {1, 3, 4})
        EXPECT_EQ(value(kHiroiSection, k), QString::number(0x112233)) << k;
    for (int k : {6, 7})
        EXPECT_EQ(value(kHiroiSection, k), QString::number(0x445566)) << k;
    // The refused colour was not kept, so key 2 is written with its default.
    EXPECT_EQ(value(kHiroiSection, 2), QStringLiteral("8454016"));
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(ColourDialogTest, DefaultsThenCancelLeaveTheFileUnchanged)
{
    {
        FrmEditSSub first(nullptr); // the defaults written once
    }
    // 255 differs from the default 8963327, so the checks below can tell the dialog's pending
    // value from the stored one.
    MdlAPI_INIFile::PutIniValue(kTeikeiSection, QStringLiteral("3"), QStringLiteral("255"));
    const QByteArray before = file();
    QWidget overview;
    overview.setObjectName(QStringLiteral("FrmEditSTable"));
    FrmEditSSub d(&overview);
    messages_->answer(0x00FF00);
    d.colourButton(0, 3)->click();
    d.defaultsButton(0).click();
    // The defaults replace the colour just picked, but only in the dialog's settings; the file
    // still holds 255.
    EXPECT_EQ(d.settings().value(ColourSettings::Teikei, 3), QStringLiteral("8963327"));
    d.cancelButton(0).click();
    EXPECT_EQ(file(), before);
    EXPECT_EQ(value(kTeikeiSection, 3), QStringLiteral("255"));
}

} // namespace

} // namespace frm_edit_ssub_test
