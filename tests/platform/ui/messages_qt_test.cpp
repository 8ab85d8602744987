#include "platform/ui/messages_qt.h"

#include "platform/paths.h"
#include "platform/test_data_root.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace messages_qt_test {

using namespace platform;

// The Qt boxes, driven offscreen: buttons, icon and default as the style says.
TEST(Messages, QtBoxMapsStyleAndReturnsTheClickedButton)
{
    auto qt = ui::makeQtMessages();
    QMessageBox::StandardButton defaultSeen = QMessageBox::NoButton;
    QMessageBox::Icon iconSeen = QMessageBox::NoIcon;
    QString titleSeen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        defaultSeen = box->standardButton(box->defaultButton());
        iconSeen = box->icon();
        titleSeen = box->windowTitle();
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(qt->msgBox("text", mb::YesNoCancel | mb::Exclamation | mb::DefaultButton2, "確認"), mb::Cancel);
    EXPECT_EQ(defaultSeen, QMessageBox::No);
    EXPECT_EQ(iconSeen, QMessageBox::Warning);
    EXPECT_EQ(titleSeen, "確認");

    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->setTextValue(dlg->textValue() + "2");
        dlg->accept();
    });
    EXPECT_EQ(qt->inputBox("prompt", "t", "abc"), QString("abc2"));
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(qt->inputBox("prompt"), std::nullopt);
}

// A file or folder dialog asked for no folder starts in the data root,
// never in the process's working folder or "/".
TEST(Messages, FileDialogsStartInTheAskedFolderElseTheDataRoot)
{
    TestDataRoot root;
    QDir().mkpath(root.root());
    QDir().mkpath(root.temp() + QStringLiteral("/usb"));
    auto qt = ui::makeQtMessages();
    QString seen;
    auto look = [&seen] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        seen = QDir::cleanPath(dlg->directory().absolutePath());
        dlg->reject();
    };
    QTimer::singleShot(0, look);
    EXPECT_EQ(qt->fileDialog({}), std::nullopt);
    EXPECT_EQ(seen, paths::dataRoot());

    platform::FileDialogRequest req;
    req.folder = root.temp() + QStringLiteral("/usb");
    QTimer::singleShot(0, look);
    qt->fileDialog(req);
    EXPECT_EQ(seen, QDir::cleanPath(root.temp() + QStringLiteral("/usb")));
}

// The program sets the Qt dialogs for the screen; a run on the offscreen
// platform (an unattended run, the tests) still answers every box with its
// default and never waits for a dialog.
TEST(Messages, ScreenDialogsNeverBlockWithoutAScreen)
{
    Messages::install(nullptr);
    ui::installQtMessages();
    // A dialog that shows up anyway is closed again, so that the test fails
    // instead of hanging.
    bool dialogShown = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            dialogShown = true;
            w->close();
        }
    });
    closer.start(10);
    EXPECT_EQ(msgBox("offscreen", mb::YesNo | mb::DefaultButton2), mb::No);
    EXPECT_EQ(Messages::current().inputBox("p", "", "dflt"), QString("dflt"));
    EXPECT_EQ(Messages::current().fileDialog({}), std::nullopt);
    EXPECT_FALSE(dialogShown);
    Messages::setScreenDialogs(nullptr);
}

} // namespace messages_qt_test
