#pragma once
// A project database with the take-off and finish-list tables for the tests
// of the open room's records and its save, on both backends.
#include "app/schema/finishlist_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/takeoff_tables.h"
#include "platform/db/connection.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"
#include "takeoff/screen/record.h"

#include <functional>

class ScreenDbTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        db_ = newDatabase(QStringLiteral("Q80_物件"));
        for (const auto& t : schema::takeoffTables())
            db_->createTable(t);
        for (const auto& t : schema::finishListProjectTables())
            db_->createTable(t);
        for (const auto& t : schema::projectNameTables())
            db_->createTable(t);
    }
    // A stored room: key, キー２, floor, room number, X and Y texts, shot code.
    void room(long long key, long long key2, const QString& floor, const QString& no,
              const QString& x = QStringLiteral("  500"), const QString& y = QStringLiteral("  400"), long long shot = 0)
    {
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, "
                                    "最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, ショットコード, 仕上区分ｺｰﾄﾞ) "
                                    "VALUES ('D1', ?, ?, ?, ?, '  ', ?, ?, ?, ?, '  240', ' 60', ' ', ?, 0)"),
                     {platform::Value(key), platform::Value(key2), platform::Value(key2), platform::Value(floor),
                      platform::Value(no.rightJustified(4)), platform::Value(QStringLiteral("部屋") + no),
                      platform::Value(x), platform::Value(y), platform::Value(shot)});
    }
    // A shot outline with one side and one area piece.
    void outline(long long code)
    {
        const platform::Value v(code);
        db_->execute(QStringLiteral("INSERT INTO O_ショット (ショットコード, 面積, 周長) VALUES (?, 12, 14)"), {v});
        db_->execute(QStringLiteral("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号, 長さ) VALUES (?, 1, 'aa', 3)"), {v});
        db_->execute(QStringLiteral("INSERT INTO O_ショット三角形 (ショットコード, 枝番, 面積) VALUES (?, 1, 6)"), {v});
    }
    long long count(const QString& table, const QString& where = {}, const platform::db::Params& p = {})
    {
        return db_
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table
                         + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                     p)
            .toInt();
    }
    // The header of a room written in one transaction.
    takeoff::screen::WriteResult write(takeoff::screen::OpenRoom& r)
    {
        db_->beginTransWithUpdateLock(QStringLiteral("O_仕上拾Ｄ１"));
        const auto w = takeoff::screen::Rec_D1_New_Upd(r, *db_);
        db_->commitTrans();
        return w;
    }

    std::unique_ptr<platform::db::Connection> db_;
};
