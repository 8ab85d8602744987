// The transfer jobs of a calculation on a small project, on both backends:
// the project into a new local work file (2), the results of a calculation
// (0) or of a check (9) back into the project in one transaction, and the
// take-off lines of the calculation copy into the detail-item work tables
// (50).
#include "app/copy_jobs.h"
#include "app/workfile.h"
#include "jobs_fixture.h"
#include "platform/db/attach.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <tuple>

namespace calc_jobs_test {

using platform::Value;
using platform::db::Connection;
using worktransfer::JobFlag;
using worktransfer::JobOutcome;

namespace {

class CalcJobsTest : public testsupport::TransferJobsTest {
protected:
    CalcJobsTest() : TransferJobsTest(QStringLiteral("Q80_計算"), QStringLiteral("calc-jobs")) {}
    std::unique_ptr<Connection> work() { return Connection::open(app::JetSettings(worktransfer::LocalWorkFile(projectName_))); }
    static QStringList rows(Connection& c, const QString& sql)
    {
        QStringList out;
        for (auto rs = c.query(sql); !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << (rs->value(i).isNull() ? QStringLiteral("<null>") : rs->value(i).toDisplayText());
            out << cells.join(u'|');
        }
        return out;
    }
    // The file format's write and read versions of a database file (header
    // bytes 18 and 19): 1 and 1 for the rollback journal, 2 and 2 for the log.
    static QByteArray journalVersions(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.read(100).mid(18, 2) : QByteArray();
    }
    // Every file in the folder of `file`, hidden ones too.
    static QStringList filesBeside(const QString& file)
    {
        return QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    }
    // The project's finish list, outline and an old result of each kind.
    void fixture()
    {
        project_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, SEQNO, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上名称) "
                                         "VALUES (1, 1, 1, '010', '1', ?), (2, 2, 2, '010', '1', 'ﾓﾙﾀﾙ')"),
                          {Value(u"ビニル床シート")});
        project_->execute(QStringLiteral("INSERT INTO O_共通概要A12 (連番, 階構成地下, 階構成一般, 階構成PH) "
                                         "VALUES (1, 'B1', '3', 'P1')"));
        project_->execute(QStringLiteral("INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, "
                                         "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量) VALUES (0, 1, 11, ' 1', '  ', ' 1', '010', '1', 9)"));
        project_->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, レベル, 区分) VALUES (1, 'W', '古')"));
        project_->execute(QStringLiteral("INSERT INTO 増減式 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, "
                                         "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 増減式, SEQ) "
                                         "VALUES (0, 1, 11, ' 1', '  ', ' 1', '010', '1', '1*9', 1)"));
    }
    // What a calculation leaves in the local work file.
    void calculated(Connection& w)
    {
        w.execute(QStringLiteral("DELETE FROM C_仕上拾D9"));
        w.execute(QStringLiteral("INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, "
                                 "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量) VALUES "
                                 "(0, 1, 11, ' 1', '  ', ' 1', '010', '1', 16.47), (0, 2, 11, ' 1', '  ', ' 1', '010', '1', 82.8)"));
        w.execute(QStringLiteral("INSERT INTO C_仕上拾D1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所) "
                                 "VALUES (0, 11, ' 1', '  ', ' 1', 1)"));
        w.execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
        w.execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, レベル, 区分) VALUES (1, 'E', 'D9'), (2, 'W', 'D1')"));
    }
};

TEST_P(CalcJobsTest, ExportCalculateImportRoundTrip)
{
    fixture();
    // Job 2: a new local work file with the project's input tables.
    ASSERT_EQ(job(JobFlag::CalcExport), JobOutcome::Done) << boxes().toStdString();
    ASSERT_TRUE(QFileInfo::exists(worktransfer::LocalWorkFile(projectName_)));
    const QString listSql = QStringLiteral("SELECT キー１, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上名称 FROM O_仕上ﾘｽﾄB1 ORDER BY キー１");
    EXPECT_EQ(rows(*work(), listSql), rows(*project_, listSql));
    EXPECT_EQ(rows(*work(), QStringLiteral("SELECT 階構成地下, 階構成一般, 階構成PH FROM O_共通概要A12")),
              QStringList{"B1|3|P1"});
    // No results travel out: the work file's result tables are the template's,
    // the calculated formula rows among them.
    EXPECT_EQ(rows(*work(), QStringLiteral("SELECT COUNT(*) FROM C_仕上拾D9")), QStringList{"0"});
    EXPECT_EQ(rows(*work(), QStringLiteral("SELECT COUNT(*) FROM 増減式")), QStringList{"0"});

    // Job 0: the calculated tables replace the project's, and the
    // calculated work file becomes the print copy: on one file system the
    // file itself, self-contained (no log or journal beside it, the
    // rollback journal's header), with nothing left under a work name.
    calculated(*work());
    ASSERT_EQ(job(JobFlag::CalcImport), JobOutcome::Done) << boxes().toStdString();
    const QString d9 = QStringLiteral("SELECT D9seq, 数量 FROM C_仕上拾D9 ORDER BY D9seq");
    EXPECT_EQ(rows(*project_, d9), (QStringList{"1|16.47", "2|82.8"}));
    EXPECT_EQ(rows(*project_, QStringLiteral("SELECT 個所 FROM C_仕上拾D1")), QStringList{"1"});
    EXPECT_EQ(rows(*project_, QStringLiteral("SELECT SEQNO, レベル, 区分 FROM ﾌﾟﾙｰﾌｴﾗｰ ORDER BY SEQNO")),
              (QStringList{"1|E|D9", "2|W|D1"}));
    const QString print = worktransfer::PrintWorkFile(s_, projectName_);
    const QString local = worktransfer::LocalWorkFile(projectName_);
    worktransfer::WaitForRemovals();
    if (platform::paths::onOneFileSystem(QFileInfo(local).absolutePath(), QFileInfo(print).absolutePath())) {
        EXPECT_FALSE(QFileInfo::exists(local));
        EXPECT_EQ(journalVersions(print), QByteArray("\x01\x01", 2));
        EXPECT_EQ(filesBeside(print), QStringList{QFileInfo(print).fileName()});
        EXPECT_EQ(QDir(QFileInfo(local).absolutePath()).entryList({QFileInfo(local).fileName() + QStringLiteral("*")},
                                                                   QDir::Files | QDir::Hidden),
                  QStringList{});
    }
    EXPECT_EQ(rows(*Connection::open(app::JetSettings(print)), d9), (QStringList{"1|16.47", "2|82.8"}));

    // Job 9, after the check's own job 2: a check brings back its errors and
    // names, not the quantities.
    ASSERT_EQ(job(JobFlag::CalcExport), JobOutcome::Done) << boxes().toStdString();
    work()->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
    work()->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, レベル, 区分) VALUES (7, 'E', 'B1')"));
    work()->execute(QStringLiteral("UPDATE C_仕上拾D9 SET 数量 = 1"));
    ASSERT_EQ(job(JobFlag::CheckImport), JobOutcome::Done) << boxes().toStdString();
    EXPECT_EQ(rows(*project_, QStringLiteral("SELECT SEQNO, レベル, 区分 FROM ﾌﾟﾙｰﾌｴﾗｰ")), QStringList{"7|E|B1"});
    EXPECT_EQ(rows(*project_, d9), (QStringList{"1|16.47", "2|82.8"}));
    EXPECT_EQ(rows(*project_, listSql).size(), 2);
    EXPECT_TRUE(ui_->calls().empty()) << boxes().toStdString();
}

// Job 2 moves the take-off lines as the project stores them and then lays
// them out as the work file's: every value of every project column as the
// project holds it (on SQLite the same storage class and bytes, the same
// row identities), the detail code last and Null, each column declared as
// in the template.
TEST_P(CalcJobsTest, TheTakeoffLinesArriveValueForValueWithTheDetailCodeLast)
{
    fixture();
    const Value null = Value::null();
    const Value ascii = QString(1024, QLatin1Char('9'));
    const Value wide = QString(512, QChar(u'式'));
    const Value mixed = QStringLiteral("1.2*3\t\\n") + QString(500, QChar(u'ア')) + QStringLiteral("*2");
    struct Line {
        Value place, memo, formula, total;
    };
    const Line lines[] = {
        {null, null, null, null},
        {Value(u""), Value(u""), Value(u""), Value(u"")},
        {Value(u"  "), Value(u" "), Value(u"   "), Value(u"0")},
        {Value(u"居室\t1"), Value(u"タブ\t改行\r\n"), Value(u"1.5*2\n+3"), Value(u"6")},
        {Value(u"C:\\床\\"), Value(u"ﾒﾓ"), ascii, Value(u"9.99")},
        {Value(u"全角ＡＢＣ"), null, wide, Value(u"-1")},
        {Value(u"x"), Value(u"y"), mixed, null},
    };
    for (const QString& table : {QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("O_仕上拾D9TYPE")}) {
        int k3 = 0;
        for (const Line& l : lines) {
            ++k3;
            project_->execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, キー３, 区分, 連番Ｄ１, 連番Ｄ９, 枝番, 場所名称, メモ, "
                                             "増減式, 行計, 罫線指示, 合成ﾌﾗｸﾞ) VALUES (1, 2, ?, 'D9', 1, 2, ?, ?, ?, ?, ?, ?, ?)")
                                  .arg(table),
                              {k3, k3, l.place, l.memo, l.formula, l.total, k3 % 2 ? Value(1) : null, Value(k3 % 3)});
        }
        // (deleted lines: the project's rows are not numbered 1, 2, 3 ...)
        project_->execute(QStringLiteral("DELETE FROM %1 WHERE キー３ IN (2, 5)").arg(table));
    }
    auto tmpl = [&] {
        return Connection::open(app::JetSettings(mdlChgSQL::ShareQzFolder(s_, QStringLiteral("CALC"))
                                                 + QString::fromUtf16(schema::kWorkFileTemplate)));
    };
    // The lines of the local work file against the project's (with
    // `asStored`, their row identities too).
    auto landed = [&](bool asStored) {
        auto w = work();
        for (const QString& table : {QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("O_仕上拾D9TYPE")}) {
            SCOPED_TRACE(table.toStdString());
            QStringList names, got;
            for (const auto& c : project_->tableColumns(table))
                names << c.name;
            for (const auto& c : w->tableColumns(table))
                got << c.name;
            EXPECT_EQ(got, names + QStringList{QStringLiteral("細目")});
            // Each column declared as the template declares it.
            std::map<QString, std::tuple<int, int, bool>> declared;
            for (const auto& c : tmpl()->tableColumns(table))
                declared[c.name] = {static_cast<int>(c.type), c.size, c.nullable};
            for (const auto& c : w->tableColumns(table))
                EXPECT_EQ(declared[c.name], std::make_tuple(static_cast<int>(c.type), c.size, c.nullable))
                    << c.name.toStdString();
            EXPECT_EQ(declared.size(), got.size());
            const QString values = QStringLiteral("SELECT %1 FROM %2 ORDER BY キー１, キー２, キー３").arg(names.join(u','), table);
            EXPECT_EQ(rows(*w, values), rows(*project_, values));
            EXPECT_EQ(rows(*w, values).size(), 5);
            if (backend() == platform::db::Backend::Sqlite) {
                QStringList stored;
                for (const QString& n : names)
                    stored << QStringLiteral("typeof(%1) || ':' || hex(%1)").arg(n);
                const QString bytes = QStringLiteral("SELECT %1%2 FROM %3 ORDER BY キー１, キー２, キー３")
                                          .arg(asStored ? QStringLiteral("rowid, ") : QString(), stored.join(u','), table);
                EXPECT_EQ(testsupport::driverRows(*w, bytes), testsupport::driverRows(*project_, bytes));
            }
            EXPECT_EQ(rows(*w, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 細目 IS NULL").arg(table)), QStringList{"5"});
        }
    };
    ASSERT_EQ(job(JobFlag::CalcExport), JobOutcome::Done) << boxes().toStdString();
    {
        SCOPED_TRACE("job 2");
        landed(true);
    }
    // The print copy of that work file (job 0) has its layout; the jobs that
    // start from the print copy move the project's lines into it by name.
    calculated(*work());
    ASSERT_EQ(job(JobFlag::CalcImport), JobOutcome::Done) << boxes().toStdString();
    for (const JobFlag flag : {JobFlag::SumExport, JobFlag::KamSumExport, JobFlag::MastersExport}) {
        SCOPED_TRACE(static_cast<int>(flag));
        ASSERT_EQ(job(flag), JobOutcome::Done) << boxes().toStdString();
        landed(false);
    }
    // The work file's layout holds: the detail code within its 8 bytes, the
    // formula a long text, every stored record read as it stands.
    auto w = work();
    EXPECT_EQ(rows(*w, QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９ WHERE 細目 IS NULL AND 増減式 IS NULL")), QStringList{"1"});
    EXPECT_THROW(w->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 細目 = '123456789' WHERE キー３ = 1")), platform::Error);
    w->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 細目 = '12345678', 増減式 = ? WHERE キー３ = 1"), {QString(2000, u'式')});
    EXPECT_EQ(rows(*w, QStringLiteral("SELECT LEN(増減式), 細目 FROM O_仕上拾Ｄ９ WHERE キー３ = 1")), QStringList{"2000|12345678"});
    auto check = w->driver().prepare(QStringLiteral("PRAGMA integrity_check"));
    check->execute();
    ASSERT_TRUE(check->next());
    EXPECT_EQ(check->value(0).toDisplayText(), QStringLiteral("ok"));
    w.reset();

    // A template on disk whose lines hold a row is left in its layout: the
    // lines move into it by name, 細目 where the template has it.
    tmpl()->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 細目) VALUES (9, 9, 9, 'x')"));
    ASSERT_EQ(job(JobFlag::CalcExport), JobOutcome::Done) << boxes().toStdString();
    QStringList templateOrder, workOrder;
    for (const auto& c : tmpl()->tableColumns(QStringLiteral("O_仕上拾Ｄ９")))
        templateOrder << c.name;
    for (const auto& c : work()->tableColumns(QStringLiteral("O_仕上拾Ｄ９")))
        workOrder << c.name;
    EXPECT_EQ(workOrder, templateOrder);
    EXPECT_NE(workOrder.last(), QStringLiteral("細目"));
    QStringList names;
    for (const auto& c : project_->tableColumns(QStringLiteral("O_仕上拾Ｄ９")))
        names << c.name;
    const QString values = QStringLiteral("SELECT %1 FROM O_仕上拾Ｄ９ ORDER BY キー１, キー２, キー３").arg(names.join(u','));
    EXPECT_EQ(rows(*work(), values), rows(*project_, values));
    EXPECT_EQ(rows(*work(), QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９ WHERE 細目 IS NULL")), QStringList{"5"});

    // The template has the work file's large pages; one of smaller pages
    // (an older installation's) is given them once, with its rows, and the
    // lines arrive as before.
    const auto pageSize = [](Connection& c) {
        auto st = c.driver().prepare(QStringLiteral("PRAGMA page_size"));
        st->execute();
        return st->next() ? st->value(0).toInt() : 0;
    };
    EXPECT_EQ(pageSize(*tmpl()), schema::kWorkFilePageBytes);
    {
        auto t = tmpl();
        t->driver().exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        t->driver().exec(QStringLiteral("PRAGMA page_size = 4096"));
        t->driver().exec(QStringLiteral("VACUUM"));
        ASSERT_EQ(pageSize(*t), 4096);
    }
    {
        // (as 計算 runs it: handles closed inside are kept for reuse)
        const platform::db::HandleReuseScope reuse;
        ASSERT_EQ(job(JobFlag::CalcExport), JobOutcome::Done) << boxes().toStdString();
    }
    EXPECT_EQ(pageSize(*work()), schema::kWorkFilePageBytes);
    EXPECT_EQ(pageSize(*tmpl()), schema::kWorkFilePageBytes);
    EXPECT_EQ(rows(*tmpl(), QStringLiteral("SELECT キー１, 細目 FROM O_仕上拾Ｄ９")), QStringList{"9|x"});
    EXPECT_EQ(rows(*work(), values), rows(*project_, values));
    const QDir calc(mdlChgSQL::ShareQzFolder(s_, QStringLiteral("CALC")));
    EXPECT_EQ(calc.entryList({QStringLiteral("*pages*")}, QDir::Files | QDir::Hidden | QDir::System), QStringList())
        << "no work name left beside the template";
}

TEST_P(CalcJobsTest, AFailedImportLeavesEveryResultAsItWas)
{
    fixture();
    ASSERT_EQ(job(JobFlag::CalcExport), JobOutcome::Done) << boxes().toStdString();
    calculated(*work());
    // A result table the work file lacks, after C_仕上拾D9 and ﾌﾟﾙｰﾌｴﾗｰ were moved.
    work()->dropTable(QStringLiteral("増減式"));
    ui_->answer(platform::mb::OK);
    ui_->answer(platform::mb::OK);
    EXPECT_EQ(job(JobFlag::CalcImport), JobOutcome::Failed);
    EXPECT_EQ(rows(*project_, QStringLiteral("SELECT D9seq, 数量 FROM C_仕上拾D9")), QStringList{"1|9"});
    EXPECT_EQ(rows(*project_, QStringLiteral("SELECT SEQNO, 区分 FROM ﾌﾟﾙｰﾌｴﾗｰ")), QStringList{"1|古"});
    EXPECT_FALSE(ui_->calls().empty());
    EXPECT_FALSE(project_->inTransaction());
}

// The print copy is made while the results go in: one that cannot be put
// in place fails the job with every result of the project as it was.
TEST_P(CalcJobsTest, APrintCopyThatCannotBeWrittenLeavesEveryResultAsItWas)
{
    fixture();
    ASSERT_EQ(job(JobFlag::CalcExport), JobOutcome::Done) << boxes().toStdString();
    calculated(*work());
    // A folder, not empty, where the print copy goes.
    const QString print = worktransfer::PrintWorkFile(s_, projectName_);
    ASSERT_TRUE(QDir().mkpath(print));
    QFile inside(print + QStringLiteral("/keep"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    ui_->answer(platform::mb::OK);
    ui_->answer(platform::mb::OK);
    EXPECT_EQ(job(JobFlag::CalcImport), JobOutcome::Failed);
    EXPECT_TRUE(boxes().contains(QStringLiteral("ファイルを置き換えられません"))) << boxes().toStdString();
    EXPECT_EQ(rows(*project_, QStringLiteral("SELECT D9seq, 数量 FROM C_仕上拾D9")), QStringList{"1|9"});
    EXPECT_EQ(rows(*project_, QStringLiteral("SELECT SEQNO, 区分 FROM ﾌﾟﾙｰﾌｴﾗｰ")), QStringList{"1|古"});
    EXPECT_FALSE(project_->inTransaction());
    // Nothing half-written is left beside it.
    EXPECT_EQ(QDir(QFileInfo(print).absolutePath()).entryList(QDir::Files), QStringList{});
}

// Where the share lies on another file system than the local work folder
// (an office's server share), the print copy is a copy of the work file,
// made beside the moves, self-contained; the work file stays for the end
// of the command.
TEST_P(CalcJobsTest, ThePrintCopyOnAnotherFileSystemIsACopy)
{
    fixture();
    ASSERT_EQ(job(JobFlag::CalcExport), JobOutcome::Done) << boxes().toStdString();
    calculated(*work());
    const QString local = worktransfer::LocalWorkFile(projectName_);
    QString other;
    for (const QString& candidate : {QStringLiteral("/dev/shm"), QStringLiteral("/var/tmp"), QDir::homePath()})
        if (QFileInfo(candidate).isDir() && QFileInfo(candidate).isWritable()
            && !platform::paths::onOneFileSystem(candidate, QFileInfo(local).absolutePath())) {
            other = candidate;
            break;
        }
    if (other.isEmpty())
        GTEST_SKIP() << "no folder on a second file system";
    QTemporaryDir share(other + QStringLiteral("/tev-calc-jobs-XXXXXX"));
    ASSERT_TRUE(share.isValid());
    s_.shareRoot = share.path();
    ASSERT_EQ(job(JobFlag::CalcImport), JobOutcome::Done) << boxes().toStdString();
    EXPECT_TRUE(QFileInfo::exists(local));
    const QString print = worktransfer::PrintWorkFile(s_, projectName_);
    EXPECT_EQ(journalVersions(print), QByteArray("\x01\x01", 2));
    EXPECT_EQ(filesBeside(print), QStringList{QFileInfo(print).fileName()});
    const QString d9 = QStringLiteral("SELECT D9seq, 数量 FROM C_仕上拾D9 ORDER BY D9seq");
    EXPECT_EQ(rows(*Connection::open(app::JetSettings(print)), d9), (QStringList{"1|16.47", "2|82.8"}));
    EXPECT_EQ(rows(*project_, d9), (QStringList{"1|16.47", "2|82.8"}));
}

// The staged work file is written without flushes; the work file it
// becomes is whole, and a failed export leaves the last one in place.
TEST_P(CalcJobsTest, AFailedExportLeavesTheLastWorkFileAsItWas)
{
    fixture();
    ASSERT_EQ(job(JobFlag::CalcExport), JobOutcome::Done) << boxes().toStdString();
    const QString file = worktransfer::LocalWorkFile(projectName_);
    EXPECT_EQ(platform::db::sqliteIntegrity(file), QStringLiteral("ok"));
    // The work file is written under a work name beside it, which goes
    // whether the job ends well or not.
    const auto besideIt = [&] {
        return QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    };
    EXPECT_EQ(besideIt(), QStringList{QFileInfo(file).fileName()});
    const QString outline = QStringLiteral("SELECT 階構成地下, 階構成一般, 階構成PH FROM O_共通概要A12");
    // An input table the project lacks; the finish list changed meanwhile.
    project_->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 仕上名称 = 'ｸﾛｽ'"));
    project_->dropTable(QStringLiteral("O_共通概要A12"));
    ui_->answer(platform::mb::OK);
    ui_->answer(platform::mb::OK);
    EXPECT_EQ(job(JobFlag::CalcExport), JobOutcome::Failed);
    EXPECT_FALSE(ui_->calls().empty());
    EXPECT_EQ(platform::db::sqliteIntegrity(file), QStringLiteral("ok"));
    EXPECT_EQ(besideIt(), QStringList{QFileInfo(file).fileName()});
    EXPECT_EQ(rows(*work(), outline), QStringList{"B1|3|P1"});
    EXPECT_EQ(rows(*work(), QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1 ORDER BY キー１")),
              (QStringList{QStringLiteral("ビニル床シート"), QStringLiteral("ﾓﾙﾀﾙ")}));
}

TEST_P(CalcJobsTest, DetailItemLinesFromTheCalculationCopy)
{
    fixture();
    ASSERT_EQ(job(JobFlag::CalcExport), JobOutcome::Done) << boxes().toStdString();
    const QString copy = tempPath() + QStringLiteral("/calc-copy.Q80");
    worktransfer::CopyWorkFile(worktransfer::LocalWorkFile(projectName_), copy);
    {
        auto c = Connection::open(app::JetSettings(copy));
        c->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 増減式, 行計) "
                                  "VALUES (1, 1, 1, '010', '1', 'A*B', '17.28'), (1, 1, 2, '010', '1', '-0.9*0.9', '-0.81')"));
        c->execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 行計) "
                                  "VALUES (5, 1, 1, '020', '2', '3')"));
    }
    project_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ワーク (キー１, キー２, キー３, 行計) VALUES (9, 9, 9, '1')"));
    ASSERT_EQ(job(JobFlag::SaimokuConv, copy), JobOutcome::Done) << boxes().toStdString();
    EXPECT_EQ(rows(*project_, QStringLiteral("SELECT キー３, 仕上部位ｺｰﾄﾞ, 増減式, 行計 FROM O_仕上拾Ｄ９ワーク ORDER BY キー３")),
              (QStringList{"1|010|A*B|17.28", "2|010|-0.9*0.9|-0.81"}));
    EXPECT_EQ(rows(*project_, QStringLiteral("SELECT キー１, 仕上仕上ｺｰﾄﾞ, 行計 FROM O_仕上拾Ｄ９TYPEワーク")),
              QStringList{"5|2|3"});

    // A copy without the take-off lines fails the job.
    auto c = Connection::open(app::JetSettings(copy));
    c->dropTable(QStringLiteral("O_仕上拾Ｄ９"));
    c.reset();
    ui_->answer(platform::mb::OK);
    EXPECT_EQ(job(JobFlag::SaimokuConv, copy), JobOutcome::Failed);
    EXPECT_FALSE(ui_->calls().empty());
}

} // namespace

TEV_DB_TEST_SUITE(CalcJobsTest);

} // namespace calc_jobs_test
