// The kind of a file chosen for the Ver.2 project input, in both forms (an
// SQLite file as this system writes it, a Jet database of version 2): a
// project (its version, rooms and fittings tables readable) is 1, a master
// file 2, anything else 0, a Jet file the reader refuses its message.
#include "exchange/legacy/v2_file_kind.h"

#include "app/schema/databases.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "support/jet3_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace v2_file_kind_test {

namespace {

// Creates the file through the platform's own connection, optionally with the tables of the work
// file template, then adds the named tables through the plain SQLite interface. Returns the full
// path. The added tables have a single column, so they match a real table by name only.
QString sqliteFile(const QTemporaryDir& dir, const QString& name, const QStringList& tables, bool workLayout = false)
{
    platform::db::ConnectionSettings s;
    s.file = QDir(dir.path()).filePath(name);
    s.database = QStringLiteral("kind");
    s.createIfMissing = true;
    auto c = platform::db::Connection::open(s);
    if (workLayout)
        schema::createDatabase(*c, schema::systemDatabase(schema::kWorkFileTemplate)->def);
    // The connection is closed before the file is opened a second time, so that the two don't work
    // on it at once.
    c->close();
    sqlite3* db = nullptr;
    // Without the create flag SQLite refuses a missing file, so this also checks that the
    // connection above really wrote one.
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(s.file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    for (const QString& t : tables)
        EXPECT_EQ(sqlite3_exec(db, QStringLiteral("CREATE TABLE \"%1\" (コード varchar(3))").arg(t).toUtf8().constData(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    sqlite3_close(db);
    return s.file;
}

// The bytes may still be in the buffer of QFile when the path is returned; its destructor flushes
// and closes the file, so the caller finds it complete.
QString bytesFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile f(QDir(dir.path()).filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

} // namespace

TEST(V2FileKind, ProjectsMastersAndOtherFilesInBothForms)
{
    QTemporaryDir dir;
    const QString project = sqliteFile(dir, QStringLiteral("物件.QD2"), {}, true);
    const QString jetProject = QDir(dir.path()).filePath(QStringLiteral("jet物件.QD2"));
    // Copies the tables of the SQLite project, so both forms hold the same layout and any
    // difference in the result comes from the file form.
    testsupport::jet3::WriteFile(jetProject, testsupport::jet3::TablesOfSqlite(project));
    const QString unit = sqliteFile(dir, QStringLiteral("Q80_単位ﾏｽﾀｰ.QD2"), {QStringLiteral("単位ﾏｽﾀｰ")});
    const QString jetNames = QDir(dir.path()).filePath(QStringLiteral("jet名称.QD2"));
    testsupport::jet3::WriteFile(jetNames, {{QStringLiteral("部屋名称"), {{QStringLiteral("分類3"), testsupport::jet3::Text, 3}}, {}}});
    const QString jetOther = QDir(dir.path()).filePath(QStringLiteral("jetother.QD2"));
    testsupport::jet3::WriteFile(jetOther, {{QStringLiteral("表1"), {{QStringLiteral("列"), testsupport::jet3::Long}}, {{1}}}});
    // Has two tables with the names of a project but not their columns, and no others. That is too
    // little for a project and must not pass as a master file either.
    const QString partial =
        sqliteFile(dir, QStringLiteral("partial.QD2"), {QStringLiteral("バージョン"), QStringLiteral("O_仕上拾Ｄ１")});

    // The last five files can't be read as a database, yet must give the kind for other files and
    // not an error. The text file shares only the opening words of the SQLite header. The one
    // after it has the full 16 bytes, the closing NUL included, followed by junk, so a check of
    // the header alone would take it for a database.
    const struct {
        QString file;
        int kind;
    } cases[] = {
        {project, legacy::kV2ProjectFile},
        {jetProject, legacy::kV2ProjectFile},
        {unit, legacy::kV2MasterFile},
        {jetNames, legacy::kV2MasterFile},
        {jetOther, legacy::kV2OtherFile},
        {partial, legacy::kV2OtherFile},
        {bytesFile(dir, QStringLiteral("zero.QD2"), QByteArray(8192, '\0')), legacy::kV2OtherFile},
        {bytesFile(dir, QStringLiteral("empty.QD2"), {}), legacy::kV2OtherFile},
        {bytesFile(dir, QStringLiteral("text.RU2"), "SQLite format 3 is not here\n"), legacy::kV2OtherFile},
        {bytesFile(dir, QStringLiteral("sqlite-head.RU2"), QByteArray("SQLite format 3", 16) + QByteArray(200, 'x')),
         legacy::kV2OtherFile},
        {QDir(dir.path()).filePath(QStringLiteral("missing.RU2")), legacy::kV2OtherFile},
    };
    for (const auto& c : cases)
        EXPECT_EQ(legacy::V2FileKind(c.file), c.kind) << c.file.toStdString();

    // The first 2048 bytes keep the head of a Jet file but lose the pages behind it. Unlike the
    // junk files above, this one is recognised as Jet, so the caller gets an error with the
    // reader's message for this path and not a kind.
    QFile whole(jetProject);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString cut = bytesFile(dir, QStringLiteral("cut.QD2"), whole.read(2048));
    try {
        legacy::V2FileKind(cut);
        ADD_FAILURE() << "a Jet file without its pages was read";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.description(), platform::jet::UnreadableText(cut));
    }
    EXPECT_EQ(legacy::NotV2ProjectText(), QStringLiteral("この物件は Ver.2の物件データではありません。"));
}

} // namespace v2_file_kind_test
