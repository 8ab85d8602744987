// The room list window through its real widgets: the Enter walk and the
// typing rules of 編集, find-next, the header band over the grid, and the
// window's size and place from the settings; the hidden backup items.
#include "room_project_fixture.h"

#include "common/ui/zoom.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "takeoff/ui/data_s4.h"
#include "takeoff/ui/data_s4_header.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTableWidget>
#include <QTimer>

#include <QAbstractButton>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "common/ui/pickers.h"
#include "finishlist/ui/frm_shiage_cd_search.h"
#include "shell/ui/restore_dialogs.h"

namespace room_list_window_test {

using namespace filestest;
using namespace takeoff::roomlist;
using takeoff::ui::BandCaption;

namespace {

class RoomListWindowTest : public RoomProject {
protected:
    // The list opened from the shell, placed at `shellAt` when given.
    QPointer<takeoff::ui::Data_S4> openList(const QRect& shellAt = {})
    {
        shell_ = openShell();
        if (!shell_)
            return {};
        if (shellAt.isValid()) {
            shell_->setMinimumWidth(0); // narrower than its bar asks for
            shell_->setGeometry(shellAt);
        }
        shell_->button(QStringLiteral("Com_H5"))->click();
        auto* list = qobject_cast<takeoff::ui::Data_S4*>(shell_->project().toolWindows().find(QStringLiteral("Data_S4")));
        if (list)
            list->layout()->activate();
        return list;
    }
    void TearDown() override
    {
        if (shell_) {
            if (auto* list = shell_->project().toolWindows().find(QStringLiteral("Data_S4")))
                qobject_cast<QWidget*>(list)->close();
            shell_->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RoomProject::TearDown();
    }
    static QStringList texts(const std::vector<BandCaption>& captions)
    {
        QStringList t;
        for (const auto& c : captions)
            t << c.text;
        return t;
    }
    QPointer<MDI_data_main> shell_;
};

} // namespace

TEST_P(RoomListWindowTest, TheHeaderBandFollowsModeCategoryAndColumns)
{
    QPointer<takeoff::ui::Data_S4> list = openList();
    ASSERT_FALSE(list.isNull()) << boxes().toStdString();
    takeoff::ui::RoomListHeader& band = list->header();
    // Reference mode, interior, a project summarised by type: the floor
    // headings read ﾀｲﾌﾟｺｰﾄﾞ and ﾀｲﾌﾟ, the dimensions are not shown.
    const QStringList narrow = texts(band.shownCaptions());
    for (const char* t : {"仕上区分", "ﾀｲﾌﾟｺｰﾄﾞ", "（１）", "（２）", "部屋ＮＯ", "部     屋     名     称", "個    所", "元の部屋",
                          "ﾀｲﾌﾟ", "ＮＯ"})
        EXPECT_TRUE(narrow.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(narrow.contains(QStringLiteral("Ｘ方向")));
    EXPECT_FALSE(narrow.contains(QStringLiteral("形状")));
    // The two-row heading spans the two columns beneath it; single captions
    // stand over one column and both rows.
    const auto all = takeoff::ui::roomListBand(Interior, QStringLiteral("2"));
    const auto find = [&](const QString& t) { return *std::find_if(all.begin(), all.end(), [&](auto& c) { return c.text == t; }); };
    const QRect floors = band.captionRect(find(QStringLiteral("ﾀｲﾌﾟｺｰﾄﾞ")));
    const QRect one = band.captionRect(find(QStringLiteral("（１）"))), two = band.captionRect(find(QStringLiteral("（２）")));
    EXPECT_EQ(floors.left(), one.left());
    EXPECT_EQ(floors.right(), two.right());
    EXPECT_EQ(floors.bottom() + 1, one.top());
    const QRect roomNo = band.captionRect(find(QStringLiteral("部屋ＮＯ")));
    EXPECT_EQ(roomNo.height(), band.height());
    const QRect cell = list->view().cellRect(cRoomNo, list->grid().topRow());
    EXPECT_EQ(roomNo.width(), cell.width());
    EXPECT_EQ(roomNo.left(), band.mapFromGlobal(list->view().viewport()->mapToGlobal(cell.topLeft())).x());
    // Every caption fits its columns as drawn (個    所 loses its spaces).
    const QFontMetrics fm = band.fontMetrics();
    for (const auto& c : band.shownCaptions()) {
        const QRect r = band.captionRect(c);
        if (!band.rect().contains(r))
            continue;
        EXPECT_LE(fm.horizontalAdvance(takeoff::ui::fittedCaption(fm, c.text, r.width() - 4)), r.width())
            << c.text.toStdString();
    }
    EXPECT_EQ(takeoff::ui::fittedCaption(fm, QStringLiteral("個    所"), 1000), QStringLiteral("個    所"));

    // 編集 widens the band by the dimensions and their units; the interior
    // list has no shape heading.
    ASSERT_TRUE(list->setEditMode(true)) << boxes().toStdString();
    const QStringList wide = texts(band.shownCaptions());
    for (const char* t : {"Ｘ方向", "Ｙ方向", "（ｍ）"})
        EXPECT_TRUE(wide.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(wide.contains(QStringLiteral("形状")));
    // The band follows the grid scrolled to the right.
    list->grid().setLeftCol(cCeiling);
    const QStringList right = texts(band.shownCaptions());
    for (const char* t : {"天井", "巾木", "(㎜)", "備　考", "LOGIN"})
        EXPECT_TRUE(right.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(right.contains(QStringLiteral("部屋ＮＯ")));
    list->grid().setLeftCol(1);

    // The exterior list: "外部拾い" over the two floor columns, and 形状.
    ASSERT_TRUE(list->setCategory(Exterior)) << boxes().toStdString();
    const auto ext = band.shownCaptions();
    EXPECT_FALSE(texts(ext).contains(QStringLiteral("ﾀｲﾌﾟｺｰﾄﾞ")));
    EXPECT_TRUE(texts(ext).contains(QStringLiteral("形状")));
    const auto gz = std::find_if(ext.begin(), ext.end(), [](auto& c) { return c.text == QStringLiteral("外部拾い"); });
    ASSERT_NE(gz, ext.end());
    EXPECT_EQ(gz->col1, cFloor1);
    EXPECT_EQ(gz->col2, cFloor2);
    EXPECT_EQ(band.captionRect(*gz).height(), band.height());
    // The misc list keeps the narrow band in 編集.
    ASSERT_TRUE(list->setCategory(Misc)) << boxes().toStdString();
    EXPECT_TRUE(texts(band.shownCaptions()).contains(QStringLiteral("雑拾い")));
    EXPECT_FALSE(texts(band.shownCaptions()).contains(QStringLiteral("Ｘ方向")));
}

TEST_P(RoomListWindowTest, EnterWalksTheInputCellsAndTypingIsFiltered)
{
    QPointer<takeoff::ui::Data_S4> list = openList();
    ASSERT_FALSE(list.isNull()) << boxes().toStdString();
    ASSERT_TRUE(list->setEditMode(true)) << boxes().toStdString();
    platform::GridModel& g = list->grid();
    platform::GridView& v = list->view();
    const int last = g.maxRows();
    // The dimensions stand right-aligned like the numbers of the take-off.
    for (int c = cX; c <= cSkirting; ++c)
        EXPECT_EQ(g.style(c, 1).horizontal() & Qt::AlignHorizontal_Mask, Qt::AlignRight) << c;
    // Interior, summarised by type: column 3 is locked, 形状 (9) takes no input.
    struct Case {
        int col, row;
        Qt::KeyboardModifiers mods;
        int toCol, toRow;
    };
    const Case cases[] = {
        {cClass, 1, Qt::NoModifier, cFloor1, 1},     {cFloor1, 1, Qt::NoModifier, cRoomNo, 1},
        {cSrcNo, 1, Qt::NoModifier, cX, 1},          {cEditor, 1, Qt::NoModifier, cClass, 2},
        {cClass, 2, Qt::ShiftModifier, cEditor, 1},  {cRoomNo, 2, Qt::ShiftModifier, cFloor1, 2},
        {cClass, 1, Qt::ShiftModifier, cClass, 1},   {cEditor, last, Qt::NoModifier, cEditor, last},
    };
    for (const Case& c : cases) {
        g.setActiveCell(c.col, c.row);
        QTest::keyClick(&v, Qt::Key_Return, c.mods);
        EXPECT_EQ(g.activeCol(), c.toCol) << c.col << "," << c.row;
        EXPECT_EQ(g.activeRow(), c.toRow) << c.col << "," << c.row;
    }
    // A room with a shot outline keeps its plan dimensions: Enter passes them.
    g.setText(cShot, 3, QStringLiteral("7"));
    list->editCommand(2); // 行追加, like every command, recolours the rows
    g.setActiveCell(cSrcNo, 3);
    QTest::keyClick(&v, Qt::Key_Return);
    EXPECT_EQ(g.activeCol(), cCeiling);

    // Typing: floor codes take B and P in capitals and no other letter, the
    // skirting takes "." only for shape type 6, the room number digits.
    const auto typeInto = [&](int col, int row, const char* keys) {
        g.setActiveCell(col, row);
        g.setText(col, row, QString());
        const QString k = QString::fromLatin1(keys);
        QTest::keyClick(&v, k.at(0).toLatin1());
        ASSERT_NE(v.editorWidget(), nullptr);
        QTest::keyClicks(v.editorWidget(), k.mid(1));
        QTest::keyClick(v.editorWidget(), Qt::Key_Return);
    };
    typeInto(cFloor1, 4, "b1x");
    EXPECT_EQ(g.text(cFloor1, 4), QStringLiteral("B1"));
    EXPECT_EQ(g.activeCol(), cRoomNo); // Enter in the editor walks on as well
    typeInto(cRoomNo, 4, "1a2");
    EXPECT_EQ(g.text(cRoomNo, 4), QStringLiteral("12"));
    typeInto(cSkirting, 4, "1.5");
    EXPECT_EQ(g.text(cSkirting, 4), QStringLiteral("15"));
    g.setText(cType, 5, QStringLiteral("6"));
    typeInto(cSkirting, 5, "1.5");
    EXPECT_EQ(g.text(cSkirting, 5), QStringLiteral("1.50"));
}

TEST_P(RoomListWindowTest, FindNextSearchesDownwardWithoutWrapping)
{
    QPointer<takeoff::ui::Data_S4> list = openList();
    ASSERT_FALSE(list.isNull()) << boxes().toStdString();
    platform::GridModel& g = list->grid();
    const char* names[] = {"事務室", "会議室", "倉庫", "第2会議室"};
    for (int r = 1; r <= 4; ++r)
        g.setText(cName, r, QString::fromUtf8(names[r - 1]));
    auto* seek = list->findChild<QAbstractButton*>(QStringLiteral("cmdSeek_0"));
    ASSERT_NE(seek, nullptr);
    EXPECT_TRUE(seek->isVisible());
    g.setActiveCell(cName, 1);
    seek->click(); // an empty search text does nothing
    EXPECT_EQ(g.activeRow(), 1);
    list->searchBox().setText(QStringLiteral("会議"));
    seek->click();
    EXPECT_EQ(g.activeRow(), 2);
    EXPECT_EQ(g.activeCol(), cName);
    seek->click();
    EXPECT_EQ(g.activeRow(), 4);
    EXPECT_FALSE(list->cmdSeek_Click()); // nothing below: no wrap, no move
    EXPECT_EQ(g.activeRow(), 4);
    list->searchBox().setText(QStringLiteral("事務"));
    EXPECT_FALSE(list->cmdSeek_Click());
    EXPECT_EQ(g.activeRow(), 4);
    g.setActiveCell(cName, 3);
    list->searchBox().setText(QStringLiteral("会議室"));
    EXPECT_TRUE(list->cmdSeek_Click()); // a substring, the current row skipped
    EXPECT_EQ(g.activeRow(), 4);
    // 編集 hides the search.
    ASSERT_TRUE(list->setEditMode(true)) << boxes().toStdString();
    EXPECT_FALSE(seek->isVisible());
}

TEST_P(RoomListWindowTest, TheWindowTakesItsSizeFromTheSettingsAndKeepsItOnTheScreen)
{
    func::Write_FormSizeS4({6000, 10800}, false); // 720 x 400 pixels
    QPointer<takeoff::ui::Data_S4> list = openList();
    ASSERT_FALSE(list.isNull()) << boxes().toStdString();
    // The stored height; the stored width widened to the columns up to LOGIN.
    EXPECT_EQ(list->height(), 400);
    const int opened = list->width();
    EXPECT_GT(opened, 720);
    const QRect login = list->view().cellRect(takeoff::roomlist::cLogin, 1);
    if (list->frameGeometry().width() < shell_->frameGeometry().width()) {
        EXPECT_LE(login.right(), list->view().viewport()->width());
    }
    EXPECT_TRUE(list->windowFlags() & Qt::WindowStaysOnTopHint);
    const QRect screen = list->screen()->geometry();
    const QRect shell = shell_->frameGeometry();
    EXPECT_GE(list->x(), screen.left());
    EXPECT_LE(list->x() + list->width(), screen.right() + 1);
    EXPECT_GE(list->y(), screen.top());
    EXPECT_LE(list->y() + list->height(), screen.bottom() + 1);
    if (screen.contains(shell)) {
        EXPECT_LE(std::abs(list->geometry().center().x() - shell.center().x()), 1);
        EXPECT_LE(std::abs(list->geometry().center().y() - shell.center().y()), 1);
    }

    // 編集: wider, not topmost; the stored width stays the reference one.
    ASSERT_TRUE(list->setEditMode(true)) << boxes().toStdString();
    EXPECT_GE(list->width(), opened);
    EXPECT_FALSE(list->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(func::Read_FormSizeS4(func::FormWidth::Normal).width, opened * 15);
    list->resize(list->width(), 420);
    ASSERT_TRUE(list->setEditMode(false)) << boxes().toStdString();
    EXPECT_EQ(list->width(), opened);
    EXPECT_TRUE(list->windowFlags() & Qt::WindowStaysOnTopHint);

    // Closing stores the size.
    list->resize(740, 430);
    ASSERT_TRUE(list->close());
    EXPECT_EQ(func::Read_FormSizeS4(func::FormWidth::Normal).height, 430 * 15);
    EXPECT_EQ(func::Read_FormSizeS4(func::FormWidth::Normal).width, 740 * 15);
}

TEST_P(RoomListWindowTest, EditModeWidensTheWindowOnlyAsFarAsTheShell)
{
    func::Write_FormSizeS4({6000, 7500}, false); // 500 x 400 pixels
    // An editing window narrower than the wide layout, off the screen's
    // middle (narrower than its bar asks for: this screen is only 800 wide).
    QPointer<takeoff::ui::Data_S4> list = openList(QRect(20, 30, 700, 520));
    ASSERT_FALSE(list.isNull()) << boxes().toStdString();
    const QRect shell = shell_->frameGeometry();
    ASSERT_TRUE(list->setEditMode(true)) << boxes().toStdString();
    EXPECT_GT(list->width(), 500);
    EXPECT_LE(list->frameGeometry().width(), shell.width());
    EXPECT_TRUE(shell.contains(list->frameGeometry())) << list->frameGeometry().x() << "," << list->frameGeometry().width();
    // A category switch in 編集 keeps it there too; 参照 narrows it again.
    ASSERT_TRUE(list->setCategory(1));
    EXPECT_TRUE(shell.contains(list->frameGeometry()));
    ASSERT_TRUE(list->setEditMode(false)) << boxes().toStdString();
    EXPECT_GE(list->width(), 500);
    EXPECT_TRUE(shell.contains(list->frameGeometry()));
}

TEST_P(RoomListWindowTest, HiddenBackupItemsCopyRestoreAndMarkARoom)
{
    using platform::Value;
    {
        auto db = s_.openDatabase(QStringLiteral("Q80_部屋"));
        db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, 最大寸法Ｘ, "
                                   "最大寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, ショットコード, 仕上区分ｺｰﾄﾞ, ＳＥＱＮＯ) VALUES ('D1', 1, 1, 1, ' 1', "
                                   "'  ', '  10', '会議室', '  500', '  400', '  240', ' 60', ' ', 0, 0, 100)"));
        for (int k3 = 1; k3 <= 2; ++k3)
            db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                       "仕上名称, 増減式, ＳＥＱＮＯ, 単位) VALUES ('D9', 1, 1, 1, ?, '001', '0000000001', "
                                       "'ﾋﾞﾆﾙ床ｼｰﾄ', 'A*B', ?, 'C')"),
                        {Value(k3), Value(100 + k3)});
    }
    QPointer<takeoff::ui::Data_S4> list = openList();
    ASSERT_FALSE(list.isNull()) << boxes().toStdString();
    auto db = s_.openDatabase(QStringLiteral("Q80_部屋"));
    const auto count = [&](const char* sql) { return db->scalar(QString::fromUtf8(sql)).toInt(); };
    // The items sit in the submenus ﾊﾞｯｸｱｯﾌﾟ and ﾁｪｯｸ, which stay hidden.
    for (const char* menu : {"mnu_Edit_Child_11", "mnu_Edit_Child_12", "mnu_pop_Edit_Child_11", "mnu_pop_Edit_Child_12"}) {
        auto* a = list->findChild<QAction*>(QString::fromUtf8(menu));
        EXPECT_TRUE(a && !a->isVisible()) << menu;
    }
    const auto item = [&](const char* name) {
        auto* a = list->findChild<QAction*>(QString::fromUtf8(name));
        EXPECT_TRUE(a) << name;
        return a;
    };
    platform::GridModel& g = list->grid();
    const auto rowOf = [&](long long key) {
        for (int r = 1; r <= g.maxRows(); ++r)
            if (g.text(cKey1, r).trimmed().toLongLong() == key)
                return r;
        return 0;
    };
    ASSERT_EQ(rowOf(1), 1);
    const QStringList locksBefore = lockRows();

    // ﾊﾞｯｸｱｯﾌﾟ on the empty row below the rooms: refused.
    g.setActiveCell(cName, 2);
    messages_->clear();
    item("mnu_Edit_Child2_0")->trigger();
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("部屋を選択してからﾊﾞｯｸｱｯﾌﾟを実行してください。"));

    // The room held by another login: refused with the holder, nothing copied.
    db->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = '佐藤', 排他区分 = '1' WHERE キー１ = 1"));
    g.setActiveCell(cName, 1);
    messages_->clear();
    item("mnu_Edit_Child2_0")->trigger();
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_TRUE(messages_->calls()[0].text.contains(QStringLiteral("佐藤"))) << boxes().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM O_仕上拾Ｄ１BK"), 0);
    db->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = NULL, 排他区分 = NULL WHERE キー１ = 1"));

    // The copy: the room and its two lines, the check mark in the grid and
    // the room; the room's lock and "17" given back.
    messages_->clear();
    item("mnu_Edit_Child2_0")->trigger();
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_TRUE(messages_->calls()[0].text.startsWith(QStringLiteral("ﾃﾞｰﾀのﾊﾞｯｸｱｯﾌﾟが終了しました。"))) << boxes().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM O_仕上拾Ｄ１BK"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM O_仕上拾Ｄ９BK"), 2);
    EXPECT_EQ(g.text(cChk, 1).trimmed(), QStringLiteral("1"));
    EXPECT_EQ(count("SELECT D1_Chk FROM O_仕上拾Ｄ１ WHERE キー１ = 1"), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_仕上拾Ｄ１ WHERE キー１ = 1")).toDisplayText().trimmed(), QString());
    EXPECT_EQ(lockRows(), locksBefore);

    // ﾁｪｯｸ ｵﾌ and ｵﾝ store the mark.
    item("mnu_Edit_Child3_1")->trigger();
    EXPECT_EQ(g.text(cChk, 1).trimmed(), QStringLiteral("0"));
    EXPECT_EQ(count("SELECT D1_Chk FROM O_仕上拾Ｄ１ WHERE キー１ = 1"), 0);
    item("mnu_Edit_Child3_0")->trigger();
    EXPECT_EQ(count("SELECT D1_Chk FROM O_仕上拾Ｄ１ WHERE キー１ = 1"), 1);

    // 復旧 through the restore dialog: the copy comes back as a new room with
    // its lines, shown in the list; "16" is held only while the dialog is.
    QStringList whileOpen;
    int copies = -1;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<dlg_DataRestore*>(QApplication::activeModalWidget());
        if (!d)
            return;
        whileOpen = lockRows();
        copies = d->SS->rowCount();
        d->mnuEditRestore->trigger();
        d->reject();
    });
    messages_->clear();
    messages_->answer(platform::mb::Yes);
    item("mnu_Edit_Child2_1")->trigger();
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(whileOpen.join(u',').contains(QStringLiteral(" 16"))) << whileOpen.join(u',').toStdString();
    ASSERT_EQ(messages_->calls().size(), 2u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[1].text, QStringLiteral("ﾃﾞｰﾀ復旧処理が終了しました。"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM O_仕上拾Ｄ１"), 2);
    const long long restored = db->scalar(QStringLiteral("SELECT MAX(キー１) FROM O_仕上拾Ｄ１")).toInt();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９ WHERE キー１ = ?"), {Value(restored)}).toInt(), 2);
    EXPECT_GT(rowOf(restored), 0);
    EXPECT_EQ(g.text(cName, rowOf(restored)).trimmed(), QStringLiteral("会議室"));
    EXPECT_EQ(lockRows(), locksBefore);
}

// The window's 編集(&E) menu and the grid's pop-up: the items shown in each
// mode, the enabling rule, the keys, and that they reach the commands.
TEST_P(RoomListWindowTest, EditMenuPopupAndKeysFollowTheMode)
{
    using platform::Value;
    {
        auto db = s_.openDatabase(QStringLiteral("Q80_部屋"));
        for (int k = 1; k <= 2; ++k)
            db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, ﾀｲﾌﾟ, "
                                       "ショットコード, 仕上区分ｺｰﾄﾞ, ＳＥＱＮＯ) VALUES ('D1', ?, ?, ?, ' 1', ?, ?, ' ', 0, 0, ?)"),
                        {Value(k), Value(k), Value(k), Value(k == 1 ? QStringLiteral("  20") : QStringLiteral("  10")),
                         Value(k == 1 ? QStringLiteral("倉庫") : QStringLiteral("会議室")), Value(100 + k)});
    }
    QPointer<takeoff::ui::Data_S4> list = openList();
    ASSERT_FALSE(list.isNull()) << boxes().toStdString();
    auto db = s_.openDatabase(QStringLiteral("Q80_部屋"));
    const auto rooms = [&] { return db->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１")).toInt(); };
    const auto shown = [&](QMenu& m) {
        QStringList t;
        for (QAction* a : m.actions())
            if (a->isVisible() && !a->isSeparator())
                t << a->text();
        return t;
    };
    const auto action = [&](const char* name) { return list->findChild<QAction*>(QString::fromUtf8(name)); };
    platform::GridModel& g = list->grid();

    // Reference mode: the whole-room commands and 部屋並び替え (disabled).
    EXPECT_EQ(shown(list->editMenu()), (QStringList{"行追加(&R)", "切り取り(&X)", "ｺﾋﾟｰ(&C)", "行挿入（空白）(&H)",
                                                    "行挿入（ｺﾋﾟｰ）(&I)", "行削除(&D)", "部屋並び替え"}));
    EXPECT_EQ(shown(list->popupMenu()).size(), 6);
    EXPECT_FALSE(action("mnu_Edit_RoomSort")->isEnabled());
    EXPECT_TRUE(action("mnu_Close")->isEnabled());
    QStringList buttons;
    for (auto* b : list->findChild<QWidget*>(QStringLiteral("PicS2"))->findChildren<QPushButton*>())
        buttons << b->text();
    EXPECT_EQ(buttons.size(), 6);
    EXPECT_FALSE(buttons.contains(QStringLiteral("貼り付け")));

    // A right click on the grid opens the pop-up.
    list->show();
    platform::GridView& v = list->view();
    const QRect cell = v.cellRect(cName, 1);
    QTest::mouseClick(v.viewport(), Qt::RightButton, {}, cell.center());
    EXPECT_TRUE(list->popupMenu().isVisible());
    list->popupMenu().hide();

    // Ctrl+C on a whole row copies the room; 行挿入（ｺﾋﾟｰ） from the menu
    // inserts it; Ctrl+D deletes the selected room after the question.
    QApplication::setActiveWindow(list);
    g.setActiveCell(cName, 1);
    g.setSelection(platform::CellRange::row(1));
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(list->clipboard().rooms.size(), 1u);
    action("mnu_Edit_Child_7")->trigger();
    EXPECT_EQ(rooms(), 3) << boxes().toStdString();
    g.setActiveCell(cName, 1);
    g.setSelection(platform::CellRange::row(1));
    messages_->clear();
    messages_->answer(platform::mb::OK);
    QTest::keyClick(&v, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("選択された部屋を削除します"));
    EXPECT_EQ(rooms(), 2);
    // 貼り付け is not offered in reference mode, so its key does nothing.
    QTest::keyClick(&v, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(rooms(), 2);

    // Edit mode: every item up to 行削除; the enabling depends on the selection.
    ASSERT_TRUE(list->setEditMode(true)) << boxes().toStdString();
    EXPECT_EQ(shown(list->editMenu()).size(), 10);
    EXPECT_TRUE(action("mnu_Edit_RoomSort")->isEnabled());
    EXPECT_FALSE(action("mnu_Close")->isEnabled());
    g.setActiveCell(cName, 1);
    g.setSelection(platform::CellRange(cName, 1));
    EXPECT_TRUE(list->menuItemEnabled(0));
    EXPECT_FALSE(list->menuItemEnabled(9));
    EXPECT_TRUE(list->menuItemEnabled(5));
    g.setActiveCell(cRoomNo, 1);
    EXPECT_FALSE(list->menuItemEnabled(0));
    g.setSelection(platform::CellRange::row(1));
    EXPECT_FALSE(list->menuItemEnabled(0));
    EXPECT_FALSE(list->menuItemEnabled(5));
    EXPECT_TRUE(list->menuItemEnabled(9));
    list->Set_MenuEnabled();
    EXPECT_FALSE(action("mnu_pop_Edit_Child_5")->isEnabled());

    // 部屋並び替え from the menu orders the rows by room number.
    messages_->clear();
    messages_->answer(platform::mb::OK);
    action("mnu_Edit_RoomSort")->trigger();
    EXPECT_EQ(g.text(cRoomNo, 1).trimmed(), QStringLiteral("10")) << boxes().toStdString();
    ASSERT_TRUE(list->setEditMode(false)) << boxes().toStdString();
}

// The cell kinds of each category: the finish classes by name in column 1
// (the code kept in column 26), the shape types, the editors and the
// skirting cell; an edited list marks the finish take-off as changed, and
// 編集 closes the finish-code search.
TEST_P(RoomListWindowTest, DropDownsFollowTheCategoryAndAnEditMarksTheTakeoff)
{
    using platform::Value;
    {
        auto db = s_.openDatabase(QStringLiteral("Q80_部屋"));
        db->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_内部仕上区分集計 = 1"));
        db->execute(QStringLiteral("DELETE FROM O_概要２"));
        for (int k = 1; k <= 2; ++k)
            db->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称) VALUES ('A2', ?, ?)"),
                        {Value(k), Value(k == 1 ? QStringLiteral("内装A") : QStringLiteral("内装B"))});
        // A class the list offers, one it does not, a roof of type 6.
        const struct {
            int key;
            const char *floor, *no, *type, *skirt;
            int cls;
        } rooms[] = {{1, " 1", "  10", " ", " 60", 2}, {2, " 1", "  20", " ", " 60", 7}, {3, "GG", "  30", "6", "  150", 0}};
        for (const auto& r : rooms)
            db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, ﾀｲﾌﾟ, 巾木, "
                                       "ショットコード, 仕上区分ｺｰﾄﾞ) VALUES ('D1', ?, ?, ?, ?, ?, '室', ?, ?, 0, ?)"),
                        {Value(r.key), Value(r.key), Value(r.key), Value(QString::fromLatin1(r.floor)),
                         Value(QString::fromLatin1(r.no)), Value(QString::fromLatin1(r.type)), Value(QString::fromLatin1(r.skirt)),
                         Value(r.cls)});
        db->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 仕上 = 0"));
    }
    QPointer<takeoff::ui::Data_S4> list = openList();
    ASSERT_FALSE(list.isNull()) << boxes().toStdString();
    // The grid of the list open now (closing deletes the list).
    const auto G = [&]() -> platform::GridModel& { return list->grid(); };
    const auto items = [&](int col, int row) { return G().cellType(col, row).items; };
    // Column 1 names the class; a stored class the list lacks keeps its code.
    EXPECT_EQ(items(cClass, 1), (QStringList{QString(12, u' '), QStringLiteral("  1 内装A"), QStringLiteral("  2 内装B")}));
    EXPECT_EQ(G().text(cClass, 1), QStringLiteral("内装B"));
    EXPECT_EQ(G().text(cClassCode, 1).trimmed(), QStringLiteral("2"));
    EXPECT_EQ(G().text(cClass, 2), QString());
    EXPECT_EQ(G().text(cClassCode, 2).trimmed(), QStringLiteral("7"));
    EXPECT_EQ(G().cellType(cEditor, 1).kind, platform::CellKind::ComboBox);
    EXPECT_TRUE(G().cellType(cEditor, 1).editable);
    EXPECT_EQ(G().cellType(cType, 1).kind, platform::CellKind::StaticText);

    // Closing an unchanged list leaves the take-off unmarked.
    auto db = s_.openDatabase(QStringLiteral("Q80_部屋"));
    const auto marked = [&] { return db->scalar(QStringLiteral("SELECT 仕上 FROM 入力編集ﾁｪｯｸ")).toInt(); };
    ASSERT_TRUE(list->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(marked(), 0);

    // 編集 closes the finish-code search that stands open.
    shell_->button(QStringLiteral("Com_H5"))->click();
    list = qobject_cast<takeoff::ui::Data_S4*>(shell_->project().toolWindows().find(QStringLiteral("Data_S4")));
    ASSERT_FALSE(list.isNull());
    finishlist::ui::OpenCodeSearch(shell_->project(), nullptr, shell_);
    ASSERT_NE(func::LoadedForm(shell_->project().toolWindows(), QStringLiteral("Frm_ShiageCdSearch")), nullptr);
    ASSERT_TRUE(list->setEditMode(true)) << boxes().toStdString();
    EXPECT_EQ(func::LoadedForm(shell_->project().toolWindows(), QStringLiteral("Frm_ShiageCdSearch")), nullptr);

    // A class code typed into column 1 becomes its name, its code column 26.
    platform::GridView& v = list->view();
    G().setActiveCell(cClass, 1);
    QTest::keyClick(&v, '1');
    ASSERT_NE(v.editorWidget(), nullptr);
    QTest::keyClick(v.editorWidget(), Qt::Key_Tab);
    EXPECT_EQ(G().text(cClass, 1), QStringLiteral("内装A"));
    EXPECT_EQ(G().text(cClassCode, 1), QStringLiteral("  1"));

    // The exterior list: pick-only shape types; the roof's skirting is a
    // height, and leaves three characters once the type is no longer 6.
    ASSERT_TRUE(list->setCategory(Exterior)) << boxes().toStdString();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ FROM O_仕上拾Ｄ１ WHERE キー１ = 1")).toInt(), 1);
    EXPECT_EQ(items(cType, 1), (QStringList{" ", "4", "5", "6", "7"}));
    EXPECT_FALSE(G().cellType(cType, 1).editable);
    EXPECT_EQ(G().text(cSkirting, 1), QStringLiteral("1.50"));
    EXPECT_EQ(G().cellType(cSkirting, 1).maxLength, 6);
    G().setText(cType, 1, QStringLiteral("4"));
    G().setActiveCell(cType, 1);
    G().setActiveCell(cX, 1); // the model's move raises no leave: run it as the grid does
    list->Set_ss_HabakiType(1);
    EXPECT_EQ(G().cellType(cSkirting, 1).maxLength, 3);
    EXPECT_EQ(G().text(cSkirting, 1), QStringLiteral("1.5"));
    ASSERT_TRUE(list->setCategory(Misc)) << boxes().toStdString();
    EXPECT_EQ(items(cType, 1), (QStringList{" ", "1", "2", "3"}));

    // The edited list marks the finish take-off as changed when it closes.
    EXPECT_TRUE(list->takeoffChanged());
    ASSERT_TRUE(list->close());
    EXPECT_EQ(marked(), 1);
}

TEV_DB_TEST_SUITE(RoomListWindowTest);

} // namespace room_list_window_test
