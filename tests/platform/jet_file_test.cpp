// The Jet reader: a Jet 3 file (written by the tests' writer and checked by
// mdb-export) copied into SQLite by the copy program keeps its code-page-932
// names and texts, numbers, dates, nulls and empty texts, also in rows past
// 256 bytes and tables whose definition spans pages; files that are no Jet
// database (zero bytes, a header without pages, text) and a program that
// dies or hangs are refused with the one message and leave no copy.
#include "platform/error.h"
#include "platform/jet/jet_file.h"
#include "support/jet3_writer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace jet_file_test {

using namespace testsupport;

namespace {

jet3::Table roomsTable()
{
    jet3::Table t;
    t.name = QStringLiteral("O_仕上拾Ｄ１");
    t.columns = {{QStringLiteral("連番"), jet3::Long},      {QStringLiteral("部屋名称"), jet3::Text, 24},
                 {QStringLiteral("最大寸法X"), jet3::Double}, {QStringLiteral("区分"), jet3::Int},
                 {QStringLiteral("階"), jet3::Byte},          {QStringLiteral("作成日"), jet3::DateTime},
                 {QStringLiteral("ﾒﾓ"), jet3::Text, 10}};
    // The second row is null but for its number. The third goes to the limits: an empty text that
    // must not turn into null, the smallest 16-bit number, the largest byte and a date before day
    // zero. ① and 髙 exist in code page 932 but not in JIS X 0208, so a plain Shift-JIS decoder
    // would lose them.
    t.rows = {{1, QStringLiteral("事務室"), 3.5, 7, 2, 45000.5, QStringLiteral("ｱｲｳ～")},
              {2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
              {-3, QString(""), -1.25, -32768, 255, -1.25, QStringLiteral("①髙")}};
    return t;
}

// 120 text columns: the definition spans two pages, every row is past 512
// bytes (the offsets' jump table).
jet3::Table wideTable()
{
    jet3::Table t;
    t.name = QStringLiteral("幅広");
    for (int i = 0; i < 120; ++i)
        t.columns.push_back({QStringLiteral("列%1").arg(i), jet3::Text, 12});
    for (int r = 0; r < 40; ++r) {
        std::vector<QVariant> row;
        // Every seventh column from 3 on is null (3, 10, up to 115), which spreads 17 nulls
        // through each row between texts of changing length. The longest text, 39-119, has 6 of
        // the 12 characters allowed.
        for (int i = 0; i < 120; ++i)
            row.push_back(i % 7 == 3 ? QVariant() : QVariant(QStringLiteral("%1-%2").arg(r).arg(i)));
        t.rows.push_back(row);
    }
    return t;
}

// The rows of `table` in the SQLite file, each value as text ("NULL" for a
// null, '' around a text).
QStringList sqliteRows(const QString& file, const QString& table)
{
    sqlite3* db = nullptr;
    // Read-only, so a copy that is missing makes the open fail instead of creating an empty
    // database.
    EXPECT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\"").arg(table).toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK);
    QStringList rows;
    // EXPECT does not leave the function, so a failed prepare gets here with a null statement and
    // yields no rows.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            const int type = sqlite3_column_type(st, i);
            // The quotes keep the text '3' apart from the number 3, and an empty text '' apart
            // from NULL.
            values << (type == SQLITE_NULL   ? QStringLiteral("NULL")
                       : type == SQLITE_TEXT ? u'\'' + QString::fromUtf8(text) + u'\''
                                             : QString::fromUtf8(text));
        }
        rows << values.join(u'|');
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

QString declaredTypes(const QString& file, const QString& table)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table).toUtf8().constData(), -1, &st, nullptr);
    QStringList types;
    while (st && sqlite3_step(st) == SQLITE_ROW)
        types << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) + u' ' +
                     QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))).toLower();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return types.join(QStringLiteral(", "));
}

// mdb-export's lines of one table of a Jet 3 file in code page 932.
QStringList mdbExport(const QString& file, const QString& table)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
    EXPECT_FALSE(tool.isEmpty()) << "mdb-export (Debian package mdbtools) is missing";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Jet 3 stores text in a code page, not in Unicode, and mdb-export takes that page from this
    // variable; with its default the Japanese names would come out wrong.
    env.insert(QStringLiteral("MDB_JET3_CHARSET"), QStringLiteral("CP932"));
    p.setProcessEnvironment(env);
    p.start(tool, {file, table});
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The header counts as a line, so a table of 3 rows gives 4 and one of 40 gives 41; the empty
    // part after the last line end is dropped.
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QString refusalOf(const QString& jet, const QString& out, const platform::jet::JetCopyRun& run = {})
{
    // An empty result means that the copy went through. Only platform::Error counts as a refusal;
    // another exception leaves the function and fails the test.
    try {
        platform::jet::CopyJetToSqlite(jet, out, run);
    } catch (const platform::Error& e) {
        return e.description();
    }
    return {};
}

QString script(const QTemporaryDir& dir, const QString& name, const QByteArray& body)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

} // namespace

TEST(JetFile, Jet3FileCopiesIntoSqliteWithItsTextsNumbersAndDates)
{
    QTemporaryDir dir;
    const QString jet = dir.filePath(QStringLiteral("物件.QD2"));
    jet3::WriteFile(jet, {roomsTable(), wideTable()});

    // what the writer made is a Jet 3 database to libmdb's own tool
    const QStringList exported = mdbExport(jet, QStringLiteral("O_仕上拾Ｄ１"));
    ASSERT_EQ(exported.size(), 4);
    EXPECT_EQ(exported[0], QStringLiteral("連番,部屋名称,最大寸法X,区分,階,作成日,ﾒﾓ"));
    EXPECT_TRUE(exported[1].startsWith(QStringLiteral("1,\"事務室\",3.5,7,2,"))) << exported[1].toStdString();
    EXPECT_EQ(mdbExport(jet, QStringLiteral("幅広")).size(), 41);

    const QString out = dir.filePath(QStringLiteral("copy.db"));
    ASSERT_TRUE(platform::jet::IsJetFile(jet));
    platform::jet::CopyJetToSqlite(jet, out);
    EXPECT_EQ(declaredTypes(out, QStringLiteral("O_仕上拾Ｄ１")),
              QStringLiteral("連番 int, 部屋名称 varchar(24), 最大寸法X float, 区分 smallint, 階 tinyint, "
                             "作成日 datetime, ﾒﾓ varchar(10)"));
    // Jet dates count days from 1899-12-30, so 45000.5 is noon of 2023-03-15. Below zero the
    // fraction still counts forward from midnight: -1.25 is day -1, 1899-12-29, at 06:00, and not
    // 18:00 of the day before.
    EXPECT_EQ(sqliteRows(out, QStringLiteral("O_仕上拾Ｄ１")),
              (QStringList{QStringLiteral("1|'事務室'|3.5|7|2|'2023-03-15 12:00:00.000'|'ｱｲｳ～'"),
                           QStringLiteral("2|NULL|NULL|NULL|NULL|NULL|NULL"),
                           QStringLiteral("-3|''|-1.25|-32768|255|'1899-12-29 06:00:00.000'|'①髙'")}));
    const QStringList wide = sqliteRows(out, QStringLiteral("幅広"));
    ASSERT_EQ(wide.size(), 40);
    // The last row is number 39; column 3 is null since 3 % 7 == 3, and column 119 is not, as 119
    // is 17 * 7.
    const QStringList last = wide.back().split(u'|');
    ASSERT_EQ(last.size(), 120);
    EXPECT_EQ(last[0], QStringLiteral("'39-0'"));
    EXPECT_EQ(last[3], QStringLiteral("NULL"));
    EXPECT_EQ(last[119], QStringLiteral("'39-119'"));

    // an existing copy is replaced
    platform::jet::CopyJetToSqlite(jet, out);
    // Appending to the old copy would give 6 rows.
    EXPECT_EQ(sqliteRows(out, QStringLiteral("O_仕上拾Ｄ１")).size(), 3);
}

TEST(JetFile, WhatIsNoJetDatabaseAndAFailingProgramLeaveNoCopy)
{
    QTemporaryDir dir;
    auto file = [&](const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString good = dir.filePath(QStringLiteral("good.QD2"));
    jet3::WriteFile(good, {roomsTable()});
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // Only the first 2048 bytes, one Jet 3 page, so the file starts like a database but the pages
    // after it are not there.
    const QByteArray header = g.read(2048);

    struct Case {
        QString jet;
        platform::jet::JetCopyRun run;
    };
    // All three scripts first write to "$2", where the copy is expected, so the check below also
    // proves that a half-made copy is removed. The first dies by a signal, the second sleeps on,
    // the third ends with a nonzero code.
    platform::jet::JetCopyRun dies{script(dir, QStringLiteral("dies"), "echo part > \"$2\"; kill -9 $$")};
    // exec lets sleep take the shell's place, so stopping the process leaves no sleeping child.
    platform::jet::JetCopyRun hangs{script(dir, QStringLiteral("hangs"), "echo part > \"$2\"; exec sleep 30"), 300};
    platform::jet::JetCopyRun refuses{script(dir, QStringLiteral("refuses"), "echo part > \"$2\"; exit 4")};
    const Case cases[] = {
        {file(QStringLiteral("zero.QD2"), QByteArray(8192, '\0')), {}},
        {file(QStringLiteral("empty.QD2"), {}), {}},
        {file(QStringLiteral("text.QD2"), "Standard Jet DB, not really\n"), {}},
        {file(QStringLiteral("header-only.QD2"), header), {}},
        {dir.filePath(QStringLiteral("missing.QD2")), {}},
        {good, dies},
        {good, hangs},
        {good, refuses},
        {good, {dir.filePath(QStringLiteral("no-program"))}},
    };
    for (const Case& c : cases) {
        const QString out = dir.filePath(QStringLiteral("out.db"));
        // The old file is put back for each case: a failed copy must remove it too, or stale data
        // would pass for the new copy.
        file(QStringLiteral("out.db"), "an earlier copy");
        EXPECT_EQ(refusalOf(c.jet, out, c.run), platform::jet::UnreadableText(c.jet)) << c.jet.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << c.jet.toStdString();
    }
    EXPECT_TRUE(platform::jet::UnreadableText(good).startsWith(QStringLiteral("旧バージョンのファイルを読めません。\n")));
    EXPECT_FALSE(platform::jet::IsJetFile(dir.filePath(QStringLiteral("zero.QD2"))));
}

} // namespace jet_file_test
