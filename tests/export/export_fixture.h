#pragma once
// A project database for the export on both backends: the tables the
// summary step writes and the export reads (from the work-file and project
// layouts), the unit master's table, the template Create.ud2 and the work
// database's folder under a data root of the test's own.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "export/run.h"
#include "platform/cp932.h"
#include "platform/value.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"
#include "../platform/test_data_root.h"

#include <QDir>
#include <QFile>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace exporttest {

using platform::Value;
using platform::db::Connection;

inline const platform::db::DatabaseDef& def(const char16_t* name)
{
    return schema::systemDatabase(name)->def;
}

// Its fifty-odd tables with their two rows are made once per build of the
// test program and backend (support/made_once.h) and copied for each test:
// made table by table, they cost a PostgreSQL case half a second of the
// server's time.
class ExportDb : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        if (!setUpMadeOnce(stateName(), [this] {
                makeTables();
                if (!HasFatalFailure())
                    makeMore();
                db.reset();
            }))
            return;
        db = connect();
        // The template of the work database, as the share keeps it.
        templateFile = root.root() + QStringLiteral("/TEV8SVQZ/QZ/CALC/Create.ud2");
        QDir().mkpath(root.root() + QStringLiteral("/TEV8SVQZ/QZ/CALC"));
        {
            platform::db::ConnectionSettings cs = app::JetSettings(templateFile);
            cs.createIfMissing = true;
            auto c = Connection::open(cs);
            schema::createDatabase(*c, def(schema::kEstimateExportWork));
        }
        QDir().mkpath(root.root() + QStringLiteral("/TEV8"));
    }
    void makeTables()
    {
        db = newDatabase();
        const auto& work = def(schema::kWorkFileTemplate);
        const auto& project = def(schema::kProjectTemplate);
        for (const char16_t* t : {u"オプション", u"オプションＶ２", u"オプションＶ３", u"オプションＶ４", u"オプションＶ５", u"O_概要３",
                                  u"O_概要２", u"O_建物ﾀｲﾌﾟA4", u"階構成", u"ロス率", u"大小部位定義", u"細目", u"O_仕上ﾘｽﾄB1",
                                  u"O_仕上ﾘｽﾄB2", u"C_仕上拾D1", u"C_仕上拾D9", u"科目鑑", u"科目別集計ワーク", u"科目別集計ワーク2",
                                  u"科目別集計", u"種目名称", u"科目名称", u"集計名称", u"部位名称", u"C_木材拾E1", u"C_木材拾E9",
                                  u"O_木材拾E91", u"C_建具拾", u"C_建具廻", u"O_建具拾１", u"O_建具拾３", u"O_建具拾1TYPE",
                                  u"O_建具拾3TYPE", u"科目階鑑", u"科目別階別集計", u"内外名称", u"区分名称", u"ﾀｲﾌﾟ名称",
                                  u"バージョン", u"部分鑑", u"部分別集計ワーク", u"部分別集計ワーク2", u"部分別集計",
                                  u"O_建物部分別A3", u"部位別集計横軸", u"部位別集計縦軸", u"部位別資料WK", u"部位別資料",
                                  u"O_共通概要A11", u"O_共通概要A12"}) {
            const platform::db::TableDef* d = work.table(t);
            if (!d)
                d = project.table(t);
            ASSERT_TRUE(d) << QString::fromUtf16(t).toStdString();
            db->createTable(*d);
        }
        db->createTable(*def(schema::kUnitMaster).table(u"単位ﾏｽﾀｰ"));
        db->execute(QStringLiteral("INSERT INTO O_共通概要A11 (工事名称) VALUES ('テスト')"));
        db->execute(QStringLiteral("INSERT INTO オプションＶ２ (建具記号変換) VALUES (0)"));
    }
    // A fixture whose every test adds the same tables or rows to `db` says
    // so here, under a state name of its own, so that they are made once too.
    virtual QString stateName() const { return QStringLiteral("export-db"); }
    virtual void makeMore() {}
    void TearDown() override
    {
        db.reset();
        DbTest::TearDown();
    }

    modOutTrv::ExportEnv env()
    {
        modOutTrv::ExportEnv e;
        e.project = db.get();
        e.units = db.get();
        e.templateFile = templateFile;
        e.workFile = root.root() + QStringLiteral("/TEV8/QZ/TEMP/Create.ud2");
        e.settingsIni = root.root() + QStringLiteral("/TEV8/QZ/SYSTEM/TEVQZ8.ini");
        return e;
    }
    QString output(const QString& name = QStringLiteral("XJSTDW2.TXT")) const
    {
        return root.root() + QStringLiteral("/TEV8/") + name;
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file's lines without their CR LF; the file must end in CR LF.
    static QList<QByteArray> lines(const QByteArray& file)
    {
        EXPECT_TRUE(file.endsWith("\r\n"));
        QList<QByteArray> l = file.split('\n');
        if (!l.isEmpty() && l.back().isEmpty())
            l.removeLast();
        for (QByteArray& x : l) {
            EXPECT_TRUE(x.endsWith('\r'));
            x.chop(1);
        }
        return l;
    }
    // The files of the output folder (work files included).
    QStringList outputFolder() const
    {
        return QDir(root.root() + QStringLiteral("/TEV8")).entryList(QDir::Files | QDir::Hidden);
    }

    TestDataRoot root;
    testsupport::ScriptedMessagesScope messages;
    std::unique_ptr<Connection> db;
    QString templateFile;
};

// A database holding tables of the work file's layout, for the operations
// of the work file itself; `open` makes it in SetUp.
class WorkFileDb : public testsupport::DbTest {
protected:
    bool open(std::initializer_list<const char16_t*> tables)
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return false;
        db = newDatabase();
        for (const char16_t* t : tables)
            db->createTable(*def(schema::kWorkFileTemplate).table(t));
        return true;
    }
    void TearDown() override
    {
        db.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<Connection> db;
};

} // namespace exporttest
