// The new-project dialog's name field: keys a project name never takes are
// swallowed, typed or pasted text is filtered and kept within 80 bytes,
// Return presses ＯＫ, and the building-model import proposes
// its name from BIM.ini.
#include "common/settings_files.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/test_data_root.h"
#include "projects/ui/file_dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace new_project_dialog_test {

namespace {

void type(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
    }
}

void pressEnter(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(w, &press);
}

class NewProjectDialog : public ::testing::Test {
protected:
    void SetUp() override { platform::Messages::install(messages_); }
    void TearDown() override { platform::Messages::install(nullptr); }

    TestDataRoot root_;
    app::AppState s_;
    std::shared_ptr<platform::ScriptedMessages> messages_ = std::make_shared<platform::ScriptedMessages>();
};

TEST_F(NewProjectDialog, NameFieldTakesOnlyWhatANameMayHold)
{
    frmNew d(s_);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("新規作成"));
    EXPECT_TRUE(d.txtName->text().isEmpty());

    // Typed: the blank and " ' * , . / : ; < > ? \ | and code 160 are swallowed;
    // the full-width blank gets through (the creation refuses it).
    type(d.txtName, QStringLiteral("A B\"'*,./:;<>?\\|\u00a0C\u3000D"));
    EXPECT_EQ(d.txtName->text(), QStringLiteral("ABC\u3000D"));

    const struct {
        QString pasted;
        QString kept;
    } cases[] = {
        {QStringLiteral("現場[1].棟"), QStringLiteral("現場1棟")},
        {QString(41, QChar(u'あ')), QString(40, QChar(u'あ'))},   // 82 bytes: cut to 80
        {QString(79, QChar(u'a')) + QStringLiteral("あ"), QString(79, QChar(u'a'))}, // never half a character
        {QString(80, QChar(u'a')), QString(80, QChar(u'a'))},
    };
    for (const auto& k : cases) {
        d.txtName->setText(k.pasted);
        EXPECT_EQ(d.txtName->text(), k.kept) << k.pasted.toStdString();
    }

    // Return in either field presses ＯＫ: the creation checks the name and
    // refuses a blank one, and the dialog stays with what was typed.
    d.activateWindow();
    for (QLineEdit* field : {d.txtName, d.txtNumber}) {
        messages_->clear();
        d.txtName->setText(QStringLiteral("\u3000"));
        field->setFocus();
        pressEnter(field);
        EXPECT_EQ(messages_->calls().size(), 1u) << field->objectName().toStdString();
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.created);
    }
}

TEST_F(NewProjectDialog, BuildingModelImportProposesTheNameFromItsSettings)
{
    const QString ini = platform::paths::workstationPath(QStringLiteral("QZ/BIM/INI/BIM.ini"));
    func::WriteIni(ini, QStringLiteral("COMMON"), QStringLiteral("NAME"), QStringLiteral("新 築.[A]棟:2"));
    {
        frmNew d(s_);
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("新規作成"));
        EXPECT_TRUE(d.txtName->text().isEmpty()) << "only the import proposes a name";
    }
    frmNew d(s_);
    d.IFCFLG = true;
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("IFC取込物件作成"));
    EXPECT_EQ(d.txtName->text(), QStringLiteral("新築A棟2"));

    // A name wider than the field arrives cut to 80 bytes.
    func::WriteIni(ini, QStringLiteral("COMMON"), QStringLiteral("NAME"), QString(45, QChar(u'棟')));
    frmNew wide(s_);
    wide.IFCFLG = true;
    wide.show();
    EXPECT_EQ(wide.txtName->text(), QString(40, QChar(u'棟')));
}

} // namespace

} // namespace new_project_dialog_test
