// The input box with hidden text: the Qt dialog hides what is typed, the
// scripted answerer records it as a masked input box, and without a screen
// the box is cancelled (no password is made up).
#include "platform/ui/messages_qt.h"

#include <QApplication>
#include <QInputDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace masked_input_test {

using namespace platform;

TEST(MaskedInput, QtDialogHidesTheTextAndScriptedRecordsIt)
{
    auto qt = ui::makeQtMessages();
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        echo = dlg->textEchoMode();
        dlg->setTextValue(QStringLiteral("秘密"));
        dlg->accept();
    });
    EXPECT_EQ(qt->maskedInputBox(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ"), QStringLiteral("t")), QString(QStringLiteral("秘密")));
    EXPECT_EQ(echo, QLineEdit::Password);
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(qt->maskedInputBox(QStringLiteral("p")), std::nullopt);

    auto s = std::make_shared<ScriptedMessages>();
    Messages::install(s);
    s->answerText(QStringLiteral("pw"));
    s->answerText(std::nullopt);
    EXPECT_EQ(Messages::current().maskedInputBox(QStringLiteral("a"), QStringLiteral("題")), QString(QStringLiteral("pw")));
    EXPECT_EQ(Messages::current().maskedInputBox(QStringLiteral("b")), std::nullopt);
    EXPECT_EQ(Messages::current().inputBox(QStringLiteral("c")), QString()); // unexpected: OK, nothing typed
    ASSERT_EQ(s->calls().size(), 3u);
    EXPECT_EQ(s->calls()[0].kind, ScriptedMessages::Kind::InputBox);
    EXPECT_TRUE(s->calls()[0].masked);
    EXPECT_EQ(s->calls()[0].title, QStringLiteral("題"));
    EXPECT_FALSE(s->calls()[2].masked);

    Messages::install(nullptr); // offscreen: the default answerer
    EXPECT_EQ(Messages::current().maskedInputBox(QStringLiteral("d")), std::nullopt);
}

} // namespace masked_input_test
