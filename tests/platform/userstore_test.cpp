/*
 * Saves, reads, lists and deletes settings by application, section and key, in a file under a
 * temporary data root. The first test covers the file's place, its permissions, the order of keys
 * and deletion by key and by section. The second covers odd text and deletion of a whole
 * application. Each test makes its TestDataRoot before the store, whose path lies beneath it.
 */
#include "platform/test_data_root.h"
#include "platform/userstore.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace userstore_test {

using namespace platform;

TEST(UserStore, SaveGetDeleteWithModeAndOrder)
{
    TestDataRoot t;
    UserStore store;
    EXPECT_EQ(store.file(), t.temp() + "/config/settings.ini");
    EXPECT_EQ(store.getSetting("TEV8\\QZ", "login", "LastUser", "none"), "none");

    // Saved as 2, 10, 1, so neither ascending text order nor number order could produce the list
    // expected below.
    ASSERT_TRUE(store.saveSetting("TEV8\\QZ", "ServerGroup", "Server2", "b"));
    ASSERT_TRUE(store.saveSetting("TEV8\\QZ", "ServerGroup", "Server10", "c"));
    ASSERT_TRUE(store.saveSetting("TEV8\\QZ", "ServerGroup", "Server1", "a"));
    ASSERT_TRUE(store.saveSetting("TEV8\\QZ", "servergroup", "SERVER2", "B")); // same key, keeps its place
    ASSERT_TRUE(store.saveSetting("TEV8\\QZ", "login", "LastUser", "user01"));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(store.file()).constData(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(t.temp() + "/config").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The rewritten key keeps its first spelling and place but takes the newer value.
    const QList<QPair<QString, QString>> expected{{"Server2", "B"}, {"Server10", "c"}, {"Server1", "a"}};
    EXPECT_EQ(store.getAllSettings("tev8\\qz", "ServerGroup"), expected);
    EXPECT_EQ(UserStore(store.file()).getSetting("TEV8\\QZ", "LOGIN", "lastuser"), "user01");

    ASSERT_TRUE(store.deleteSetting("TEV8\\QZ", "ServerGroup", "server10"));
    EXPECT_EQ(store.getAllSettings("TEV8\\QZ", "ServerGroup").size(), 2);
    ASSERT_TRUE(store.deleteSetting("TEV8\\QZ", "ServerGroup"));
    EXPECT_TRUE(store.getAllSettings("TEV8\\QZ", "ServerGroup").isEmpty());
    EXPECT_EQ(store.getSetting("TEV8\\QZ", "login", "LastUser"), "user01");
    // Deleting what was never saved counts as success.
    EXPECT_TRUE(store.deleteSetting("TEV8\\QZ", "nothing here"));
}

TEST(UserStore, ValuesAndNamesSurviveExactly)
{
    TestDataRoot t;
    UserStore store(t.temp() + "/u/settings.ini");
    const QString values[] = {"  blanks  ", "\"quoted\"", "two\r\nlines", "C:\\xyz\\x41", "ｶﾅ漢字😀", "a=b;c", ""};
    int i = 0;
    for (const QString& v : values)
        ASSERT_TRUE(store.saveSetting("App", "Sec", QString("k%1").arg(i++), v));
    i = 0;
    // The default differs from every value, so the empty text is proved stored, not absent.
    for (const QString& v : values)
        EXPECT_EQ(store.getSetting("App", "Sec", QString("k%1").arg(i++), "missing"), v);

    const QString oddKey = " =[key]\\x; ";
    ASSERT_TRUE(store.saveSetting("App", "odd]section", oddKey, "v"));
    EXPECT_EQ(store.getAllSettings("App", "odd]section"), (QList<QPair<QString, QString>>{{oddKey, "v"}}));

    // Deleting the application removes all its sections and no other.
    ASSERT_TRUE(store.saveSetting("Other", "Sec", "k", "v"));
    ASSERT_TRUE(store.deleteSetting("APP"));
    EXPECT_TRUE(store.getAllSettings("App", "Sec").isEmpty());
    EXPECT_EQ(store.getSetting("Other", "Sec", "k"), "v");
    // An empty section name is refused.
    EXPECT_FALSE(store.saveSetting("App", "", "k", "v"));
}

} // namespace userstore_test
