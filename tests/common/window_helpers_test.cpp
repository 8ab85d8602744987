/*
 * Runs helpers for windows, text boxes, connections, colours and pictures on real Qt objects and
 * checks the state they leave behind. Expected window places are worked out from the primary
 * screen's geometry, not fixed. Helpers that open a dialog or show a message reach a scripted
 * message object instead: a test installs it through a small guard, queues answers before the call
 * and reads the recorded calls afterwards.
 */
#include "common/ui/window_helpers.h"
#include "platform/messages.h"
#include "platform/test_data_root.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <gtest/gtest.h>

namespace window_helpers_test {

namespace {

// The member initialiser runs before the constructor body, so m exists when it is installed. The
// destructor also runs when an ASSERT leaves the test early, so the next test starts without these
// answers.
struct Boxes {
    std::shared_ptr<platform::ScriptedMessages> m = std::make_shared<platform::ScriptedMessages>();
    Boxes() { platform::Messages::install(m); }
    ~Boxes() { platform::Messages::install(nullptr); }
};

QRect screenRect() { return QGuiApplication::primaryScreen()->geometry(); }

// Offers the isOpen and close that the closing helpers work with; closed tells a real close from a
// mere release of the pointer.
struct FakeConnection {
    bool open = true;
    int closed = 0;
    bool isOpen() const { return open; }
    void close() { open = false; ++closed; }
};

} // namespace

TEST(WindowHelpers, MousePointerToTheCentre)
{
    kyotu::SetMousePos(0, 0); // the offscreen platform may ignore it; it must not fail
    const QRect s = screenRect();
    const QPoint p = QCursor::pos();
    // A pointer still at (0, 0) means the move was ignored, and the distance check is skipped
    // unless the centre itself lies there.
    if (p != QPoint(0, 0) || s.center() == QPoint(0, 0)) {
        EXPECT_LE((p - QPoint(s.x() + s.width() / 2, s.y() + s.height() / 2)).manhattanLength(), 1);
    }
}

TEST(WindowHelpers, TopMostKeepsPlaceAndSize)
{
    QWidget w;
    w.setGeometry(120, 80, 300, 200);
    EXPECT_EQ(func::SetTopMost(&w, 0, 0, func::OnTop::On), 1);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a widget when its window flags change, so the helper has to show it again.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.geometry(), QRect(120, 80, 300, 200));
    EXPECT_EQ(func::SetTopMost(&w, 999, 999, func::OnTop::Off), 1);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.geometry(), QRect(120, 80, 300, 200));
    EXPECT_EQ(func::SetTopMost(&w, 0, 0, static_cast<func::OnTop>(2)), 0);
    // A child is no window: the call is refused with 0 and must not turn it into one on the way.
    QWidget child(&w);
    EXPECT_EQ(func::SetTopMost(&child, 0, 0, func::OnTop::On), 0);
    EXPECT_FALSE(child.isWindow());
}

TEST(WindowHelpers, CenterFormOverItsOwner)
{
    const QRect s = screenRect();
    QWidget form;
    form.resize(200, 100);

    // No owner, no parent, no active window: the screen.
    func::CenterForm(&form);
    EXPECT_EQ(form.frameGeometry().center(), s.center());

    // The owner handed in, by its window: a child of the manager centres
    // the form over the manager.
    QWidget menu;
    menu.setGeometry(s.x() + 100, s.y() + 100, 400, 300);
    QWidget inMenu(&menu);
    func::CenterForm(&form, &inMenu);
    // Half of the spare room is added to the owner's corner: 100 + (400 - 200) / 2 = 200 across
    // and 100 + (300 - 100) / 2 = 200 down.
    EXPECT_EQ(form.pos(), QPoint(s.x() + 200, s.y() + 200));
    {
        // Without an owner: the window of the form's parent.
        QWidget shell;
        shell.setGeometry(s.x() + 10, s.y() + 20, 600, 400);
        QDialog dialog(&shell);
        dialog.resize(200, 100);
        func::CenterForm(&dialog);
        EXPECT_EQ(dialog.pos(), QPoint(s.x() + 210, s.y() + 170));
        // An owner beats the parent.
        func::CenterForm(&dialog, &menu);
        EXPECT_EQ(dialog.pos(), QPoint(s.x() + 200, s.y() + 200));
    }

    // Pulled back inside the screen; larger than the screen: to its edge.
    menu.move(s.right() - 100, s.bottom() - 50);
    func::CenterForm(&form, &menu);
    // QRect::right() is x + width - 1, so + 1 gives the true edge, from which the form's 200 and
    // 100 are taken.
    EXPECT_EQ(form.pos(), QPoint(s.right() + 1 - 200, s.bottom() + 1 - 100));
    form.resize(s.width() + 100, s.height() + 100);
    func::CenterForm(&form, &menu);
    // A form too large for the screen keeps its top left corner visible, and its size is not cut.
    EXPECT_EQ(form.pos(), s.topLeft());
    EXPECT_EQ(form.size(), QSize(s.width() + 100, s.height() + 100));
}

TEST(WindowHelpers, EditCommandsOnTextBoxes)
{
    QLineEdit edit("abcdef");
    edit.setSelection(1, 2); // "bc"
    func::EditCopy(&edit);
    EXPECT_EQ(QApplication::clipboard()->text(), "bc");
    func::EditClear(&edit);
    EXPECT_EQ(edit.text(), "adef");
    func::EditClear(&edit); // no selection: nothing deleted
    EXPECT_EQ(edit.text(), "adef");
    func::EditPaste(&edit);
    EXPECT_EQ(edit.text(), "abcdef");
    func::EditUndo(&edit);
    EXPECT_EQ(edit.text(), "adef");
    edit.selectAll();
    func::EditCut(&edit);
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "adef");

    QPlainTextEdit text("xyz");
    text.setReadOnly(true);
    text.selectAll();
    func::EditCut(&text);
    EXPECT_EQ(text.toPlainText(), "xyz"); // read-only: unchanged
    // A refused cut leaves the clipboard alone too.
    EXPECT_EQ(QApplication::clipboard()->text(), "adef");
    func::EditCopy(&text);
    EXPECT_EQ(QApplication::clipboard()->text(), "xyz");
    func::EditPaste(nullptr); // nothing to do
}

TEST(WindowHelpers, CloseConnectionsAndRecordsets)
{
    auto cn = std::make_unique<FakeConnection>();
    FakeConnection* raw = cn.get();
    std::shared_ptr<FakeConnection> rs = std::make_shared<FakeConnection>();
    // A second owner keeps the object alive once CloseRs has emptied rs, so its close count can
    // still be read.
    std::shared_ptr<FakeConnection> keep = rs;
    func::CloseCn(cn);
    EXPECT_EQ(cn, nullptr);
    (void)raw;
    func::CloseRs(rs);
    EXPECT_EQ(rs, nullptr);
    EXPECT_EQ(keep->closed, 1);
    func::CloseRs(keep); // already closed: only released
    EXPECT_EQ(keep, nullptr);
    std::unique_ptr<FakeConnection> none;
    func::CloseCn(none);
}

TEST(WindowHelpers, ColorDialogThroughMessages)
{
    Boxes b;
    // One answer for two calls: the first takes it, the second finds none and returns -1, which
    // lies outside the colour values.
    b.m->answer(0x00FF8040);
    EXPECT_EQ(MdlAPI_Color::ShowColorDialog(nullptr, 0xFFFFFF), 0x00FF8040);
    EXPECT_EQ(MdlAPI_Color::ShowColorDialog(nullptr, 0x123456), -1); // cancelled (no answer)
    ASSERT_EQ(b.m->calls().size(), 2u);
    EXPECT_EQ(b.m->calls()[1].kind, platform::ScriptedMessages::Kind::ColorDialog);
    EXPECT_EQ(b.m->calls()[1].initialColor, 0x123456);
}

TEST(WindowHelpers, LoadPictureFile)
{
    Boxes b;
    TestDataRoot root;
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QDir().mkpath(root.root() + "/TEV8/QZ/GIF_TATEGU");
    ASSERT_TRUE(img.save(root.root() + "/TEV8/QZ/GIF_TATEGU/a.png"));
    // This file exists but cannot be decoded, so it fails at a later step than the missing one.
    root.write("TEV8/QZ/GIF_TATEGU/bad.gif", "not a picture");

    QLabel label;
    EXPECT_TRUE(GblMdlImage::LoadPictureFile("\\TEV8\\QZ\\GIF_TATEGU\\a.png", &label));
    EXPECT_EQ(label.pixmap().size(), QSize(4, 3));
    EXPECT_TRUE(b.m->calls().empty());

    EXPECT_FALSE(GblMdlImage::LoadPictureFile("\\TEV8\\QZ\\GIF_TATEGU\\none.gif", &label));
    ASSERT_EQ(b.m->calls().size(), 1u);
    EXPECT_EQ(b.m->calls()[0].text,
              "\\TEV8\\QZ\\GIF_TATEGU\\none.gif ファイルが存在しないため図表示できません。\r\n正しくインストールしてください。");
    EXPECT_EQ(b.m->calls()[0].icon, platform::mb::Critical);
    EXPECT_EQ(label.pixmap().size(), QSize(4, 3)); // kept

    EXPECT_FALSE(GblMdlImage::LoadPictureFile("\\TEV8\\QZ\\GIF_TATEGU\\bad.gif", &label));
    EXPECT_EQ(b.m->calls().size(), 2u);
    EXPECT_EQ(label.pixmap().size(), QSize(4, 3));
}

} // namespace window_helpers_test
