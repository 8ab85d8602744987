#pragma once
// A project database with the take-off and finish-list tables for the tests
// of the open room's records and its save, on both backends.
#include "app/schema/finishlist_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/takeoff_tables.h"
#include "platform/db/connection.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"
#include "common/sjis_text.h"
#include "takeoff/screen/record.h"

#include <functional>

class ScreenDbTest : public testsupport::DbTest {
protected:
    // The tables are made once per build of the test program and backend
    // (support/made_once.h) and copied for each test: made one by one, they
    // were most of a PostgreSQL case's server work.
    void SetUp() override
    {
        if (!setUpMadeOnce(QStringLiteral("takeoff-screen-db"), [this] {
                db_ = newDatabase(QStringLiteral("Q80_物件"));
                for (const auto& t : schema::takeoffTables())
                    db_->createTable(t);
                for (const auto& t : schema::finishListProjectTables())
                    db_->createTable(t);
                for (const auto& t : schema::projectNameTables())
                    db_->createTable(t);
                db_.reset();
            }))
            return;
        db_ = connect(QStringLiteral("Q80_物件"));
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

    // A finish of the list: part, finish, names of its lines (line 1 carries the codes).
    void listFinish(const QString& part, const QString& finish, const QStringList& names, int firstKey = 1)
    {
        int eda = 0;
        for (const QString& n : names) {
            ++eda;
            db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                        "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ, 場所名称, 仕上名称ｺｰﾄﾞ科目, "
                                        "仕上名称ｺｰﾄﾞ材料, 振替科目, 資料有無, 集計ｺｰﾄﾞ, 仕上名称, 規格名称ｺｰﾄﾞ分類, "
                                        "規格名称ｺｰﾄﾞ規格, 規格名称, 単位, 変換係数, 集計先部位ｺｰﾄﾞ, 罫線指示, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) "
                                        "VALUES ('B1', ?, 0, ?, ?, ?, ?, ?, '000', ?, '   ', '   ', '999', ' ', '00', ?, "
                                        "'   ', '   ', ?, ' ', '      ', '   ', ?, 0, 0)"),
                         {platform::Value(firstKey + eda - 1), platform::Value(eda), platform::Value(part), platform::Value(finish),
                          platform::Value(eda == 1 ? part : QStringLiteral("   ")),
                          platform::Value(eda == 1 ? finish : QString(10, u' ')), platform::Value(QString(24, u' ')),
                          platform::Value(kyotu::PadSpaceRB(n, 64)), platform::Value(QString(64, u' ')), platform::Value(eda == 1 ? 1 : 0)});
        }
    }
    // Every row of the tables a save writes, as text.
    QStringList snapshot(std::initializer_list<const char*> tables = {"O_仕上拾Ｄ１", "O_仕上拾Ｄ９", "O_仕上ﾘｽﾄB1",
                                                                     "O_仕上ﾘｽﾄB2", "ﾒﾓﾘ式物件", "O_部屋形状", "O_柱型"})
    {
        QStringList out;
        for (const char* t : tables) {
            auto rs = db_->query(QStringLiteral("SELECT * FROM ") + QString::fromUtf8(t));
            platform::db::RowArray a;
            if (!rs->eof())
                a = rs->getRows();
            QStringList rows;
            for (int r = 0; r < a.rowCount; ++r) {
                QStringList cells;
                for (int f = 0; f < a.fieldCount; ++f)
                    cells << a.at(f, r).toDisplayText();
                rows << cells.join(u'|');
            }
            rows.sort();
            out << QString::fromUtf8(t) + QStringLiteral(":") + rows.join(u'\n');
        }
        return out;
    }
    std::unique_ptr<platform::db::Connection> db_;
};
