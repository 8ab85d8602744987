// Qt's own Japanese texts loaded at the program's start: the standard
// buttons of button boxes and message boxes speak Japanese.
#include "main/translations.h"
#include "support/tools.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace translations_test {

TEST(QtTranslations, StandardButtonsSpeakJapanese)
{
    const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm");
    TEV_REQUIRE_FILE(qm, "qt6-translations-l10n");
    QTranslator* t = wiring::installQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(t, nullptr);

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    EXPECT_TRUE(box.button(QDialogButtonBox::Yes)->text().startsWith(QStringLiteral("はい")))
        << box.button(QDialogButtonBox::Yes)->text().toStdString();
    EXPECT_TRUE(box.button(QDialogButtonBox::No)->text().startsWith(QStringLiteral("いいえ")))
        << box.button(QDialogButtonBox::No)->text().toStdString();
    // The program's message boxes use the standard buttons too.
    QMessageBox msg;
    EXPECT_EQ(msg.addButton(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));

    QCoreApplication::removeTranslator(t);
    delete t;
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

} // namespace translations_test
