#pragma once
// A basic-information database naming an edit master, the edit master and a
// reference master with all name tables, on one backend: what the
// name-master maintenance tests stand on.
#include "app/appstate.h"
#include "app/schema/master_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/system_tables.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"

#include <map>

class NameMasterFixture : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The three databases, their tables made one by one once a suite and
        // copied for each test (the suites are in more than one test program,
        // and each program keeps states of its own).
        QString suite = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
        suite = suite.mid(suite.lastIndexOf(u'/') + 1);
        if (!setUpMadeOnce(QStringLiteral("name-master-") + suite, [this] {
                auto sys = newDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
                sys->createTable(schema::lockTable());
                for (const auto& t : schema::basicInfoOptionTables())
                    if (t.name == QStringLiteral("オプション"))
                        sys->createTable(t);
                sys->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ) VALUES (?)"), {platform::Value(kMaster)});
                for (const QString& name : {kMaster, kReference}) {
                    auto c = newDatabase(name);
                    for (const auto& t : schema::nameMasterTables())
                        c->createTable(t);
                }
            }))
            return;
        sys_ = connect(QStringLiteral("Q80_ＱＺ基本情報"));
        for (const QString& name : {kMaster, kReference})
            dbs_[name] = connect(name);
        me_ = state(QStringLiteral("田中"));
    }
    void TearDown() override
    {
        dbs_.clear();
        sys_.reset();
        DbTest::TearDown();
    }
    app::AppState state(const QString& login)
    {
        app::AppState s;
        s.cnSystem = sys_.get();
        s.loginName = login;
        s.userKengen = QStringLiteral("  1"); // the master management right the window needs
        s.serverName = QStringLiteral("(local)");
        s.openDatabase = [this](const QString& name) { return connect(name); };
        return s;
    }
    platform::db::Connection& db(const QString& name) { return *dbs_[name]; }
    platform::db::Connection& master() { return db(kMaster); }
    platform::db::Connection& reference() { return db(kReference); }
    // The reference master's name as a statement names it on this server.
    QString referenceName() { return reference().settings().database; }
    void add(platform::db::Connection& c, const char16_t* table, const char* b1, const char* b2, const char* b3,
             const QString& name)
    {
        const QString t = QString::fromUtf16(table);
        const QChar cls = t == QStringLiteral("種目名称") ? u'1' : t == QStringLiteral("科目名称") ? u'3'
                        : t == QStringLiteral("材料名称") ? u'8' : t == QStringLiteral("摘要名称") ? u'9' : u'2';
        c.execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (?, ?, ?, ?, ?)").arg(t),
                  {QString(cls), QString::fromLatin1(b1), QString::fromLatin1(b2), QString::fromLatin1(b3), name});
    }
    // "分類1/分類2/分類3 name" of a table in key order.
    QStringList rows(platform::db::Connection& c, const char16_t* table)
    {
        QStringList out;
        for (auto rs = c.query(QStringLiteral("SELECT 分類1, 分類2, 分類3, 分類名称 FROM %1 ORDER BY 分類1, 分類2, 分類3")
                                   .arg(QString::fromUtf16(table)));
             !rs->eof(); rs->moveNext())
            out << QStringLiteral("%1/%2/%3 %4").arg(rs->value(0).toText(), rs->value(1).toText(), rs->value(2).toText(),
                                                   rs->value(3).toText());
        return out;
    }
    // 種目 01 with 科目 101 (two materials, one specification) and 102 (one material).
    void addCostItems()
    {
        add(master(), u"種目名称", "01", "000", "000", QStringLiteral("内装"));
        add(master(), u"科目名称", "01", "101", "000", QStringLiteral("床"));
        add(master(), u"科目名称", "01", "102", "000", QStringLiteral("壁"));
        add(master(), u"材料名称", "01", "101", "001", QStringLiteral("m1"));
        add(master(), u"材料名称", "01", "101", "002", QStringLiteral("m2"));
        add(master(), u"摘要名称", "01", "101", "001", QStringLiteral("s1"));
        add(master(), u"材料名称", "01", "102", "001", QStringLiteral("x"));
    }
    QStringList boxes() const
    {
        QStringList out;
        for (const auto& c : messages_->calls())
            out << c.text;
        return out;
    }

    const QString kMaster = QStringLiteral("Q80_名称ﾏｽﾀｰ");
    const QString kReference = QStringLiteral("Q80_参照ﾏｽﾀｰ");
    testsupport::ScriptedMessagesScope messages_;
    std::unique_ptr<platform::db::Connection> sys_;
    std::map<QString, std::unique_ptr<platform::db::Connection>> dbs_;
    app::AppState me_;
};
