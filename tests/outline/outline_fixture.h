#pragma once
// A project database with the outline, option and input-edit tables, and a
// scripted answerer, for the outline's logic and screens on both backends.
#include "app/schema/option_tables.h"
#include "app/schema/outline_tables.h"
#include "platform/messages.h"
#include "support/dbtest.h"

#include <QStringList>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace outlinetest {

class OutlineDb : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project's tables (and what the suite adds, makeMore) made one by
        // one once a suite and copied for each test.
        QString suite = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
        suite = suite.mid(suite.lastIndexOf(u'/') + 1);
        if (!setUpMadeOnce(QStringLiteral("outline-") + suite, [this] {
                project_ = newDatabase(QStringLiteral("Q80_物件A"));
                for (const auto& t : schema::outlineTables())
                    if (t.name != dropped_.first)
                        project_->createTable(t);
                    else
                        project_->createTable(without(t, dropped_.second));
                for (const auto& t : schema::projectOptionTables())
                    if (t.name == QStringLiteral("オプションＶ４") || t.name == QStringLiteral("入力編集ﾁｪｯｸ"))
                        project_->createTable(t);
                project_->execute(QStringLiteral("INSERT INTO 入力編集ﾁｪｯｸ (概要２, 概要科目) VALUES (0, 0)"));
                makeMore();
                project_.reset();
            }))
            return;
        project_ = connect(QStringLiteral("Q80_物件A"));
        messages_ = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages_);
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        project_.reset();
        DbTest::TearDown();
    }
    // The tables and rows a suite adds to what every test starts with, made
    // once with the rest (project_ open on the project).
    virtual void makeMore() {}
    // A table made without one column: its insert fails after the delete
    // before it has run.
    void dropColumnOf(const QString& table, const QString& column) { dropped_ = {table, column}; }
    static platform::db::TableDef without(platform::db::TableDef t, const QString& column)
    {
        std::erase_if(t.columns, [&](const platform::db::ColumnDef& c) { return c.name == column; });
        return t;
    }
    QStringList boxes() const
    {
        QStringList r;
        for (const auto& c : messages_->calls())
            r << c.text;
        return r;
    }
    QStringList rows(const QString& sql)
    {
        QStringList r;
        auto rs = project_->query(sql);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList f;
            for (int i = 0; i < rs->fieldCount(); ++i)
                f << (rs->value(i).isNull() ? QStringLiteral("<null>") : rs->value(i).toDisplayText());
            r << f.join(QLatin1Char('|'));
        }
        return r;
    }

    std::unique_ptr<platform::db::Connection> project_;
    std::shared_ptr<platform::ScriptedMessages> messages_;
    std::pair<QString, QString> dropped_;
};

} // namespace outlinetest
