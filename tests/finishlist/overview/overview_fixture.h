#pragma once
// A project database with what the finish overview table reads and the
// rooms it makes write: the standard room finishes, the finish list, the
// part ranges, the room, line, shape and link tables of both take-off
// kinds, the shot and building-model tables, the outline's classes and
// types and the input-edit flags; on both backends.
//
// The finish list of the tests: 資料数量設定 with the ranges 床 010–019,
// 巾木 020–029, 壁 030–039, 天井 040–049, 廻縁 050–059 (second ranges
// unset) and the finishes (010, …01) with two lines (the second without a
// list code), (020, …03), (030, …02) and (070, …05): columns 14 to 17 of
// the grids, one group each.
#include "app/schema/databases.h"
#include "finishlist/overview/finish_columns.h"
#include "finishlist/overview/view_grid.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"

#include <QStringList>

class OverviewDbTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project database, its tables made one by one and its rows added
        // once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("finish-overview"), [this] {
                db_ = newDatabase(QStringLiteral("Q80_一覧"));
                testsupport::createTables(
                    *db_, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                    {u"O_仕上部屋定型", u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"部位名称", u"資料数量設定", u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９",
                     u"O_仕上拾D1TYPE", u"O_仕上拾D9TYPE", u"O_部屋形状", u"O_部屋形状TYPE", u"O_仕上TYPEﾘﾝｸ", u"O_建物ﾀｲﾌﾟA4",
                     u"O_ショット", u"O_ショット座標", u"O_ショット三角形", u"O_ショットBIM", u"O_ショット座標BIM", u"O_建具開口BIM",
                     u"入力編集ﾁｪｯｸ", u"O_概要２"});
                db_->execute(QStringLiteral("INSERT INTO 入力編集ﾁｪｯｸ (仕上) VALUES (0)"));
                db_->execute(QStringLiteral("INSERT INTO 資料数量設定 (床１, 床２, 巾木１, 巾木２, 壁１, 壁２, 天井１, 天井２, 廻縁１, 廻縁２) "
                                            "VALUES ('010', '019', '020', '029', '030', '039', '040', '049', '050', '059')"));
                for (const auto& [code, name] : {std::pair{1, u"一般"}, std::pair{2, u"水廻り"}})
                    db_->execute(QStringLiteral("INSERT INTO O_概要２ (仕上区分ｺｰﾄﾞ, 仕上区分名称) VALUES (?, ?)"),
                                 {platform::Value(code), platform::Value(QString::fromUtf16(name))});
                for (const auto& [code, name] : {std::pair{u"010", u"床"}, std::pair{u"020", u"巾木"}, std::pair{u"030", u"壁"}})
                    db_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (4, '00', '000', ?, ?)"),
                                 {platform::Value(QString::fromUtf16(code)), platform::Value(QString::fromUtf16(name))});
                line(1, u"010", u"0000000001", 1, u"ﾌﾛｰﾘﾝｸﾞ", true);
                line(2, u"010", u"0000000001", 2, u"下地合板", false);
                line(3, u"020", u"0000000003", 1, u"ｿﾌﾄ巾木", true);
                line(4, u"030", u"0000000002", 1, u"ﾋﾞﾆﾙｸﾛｽ", true);
                line(5, u"070", u"0000000005", 1, u"雑", true);
                db_.reset();
            }))
            return;
        db_ = connect(QStringLiteral("Q80_一覧"));
    }
    // One finish-list line; `head` lines carry the list code.
    void line(int key, const char16_t* part, const char16_t* finish, int eda, const char16_t* name, bool head)
    {
        const QString p = QString::fromUtf16(part), f = QString::fromUtf16(finish);
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ, 場所名称, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, 資料有無, "
                                    "集計ｺｰﾄﾞ, 仕上名称, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 規格名称, 単位, 変換係数, 集計先部位ｺｰﾄﾞ, "
                                    "罫線指示, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) VALUES ('B1', ?, 0, ?, ?, ?, ?, ?, '   ', '', '010', '001', '010', "
                                    "'1', '01', ?, '   ', '   ', '規格', '1', '  1000', '   ', ?, 0, 0)"),
                     {platform::Value(key), platform::Value(eda), platform::Value(p), platform::Value(f),
                      platform::Value(head ? p : QStringLiteral("   ")), platform::Value(head ? f : QString(10, u' ')),
                      platform::Value(QString::fromUtf16(name)), platform::Value(head ? 1 : 0)});
    }
    finishlist::overview::FinishColumns columns(int codeSort = 0)
    {
        return finishlist::overview::FinishColumns::read({db_.get(), nullptr, nullptr}, ranges(), codeSort);
    }
    finishlist::overview::ElementRanges ranges() { return finishlist::overview::ElementRanges::read(*db_); }
    // The lists of a view, the classes 一般 and 水廻り in the dictionary.
    static finishlist::overview::ViewLists lists(bool classes = true)
    {
        finishlist::overview::ViewLists l;
        if (classes) {
            l.classes.set(QStringLiteral("  1"), QStringLiteral("一般"));
            l.classes.set(QStringLiteral("  2"), QStringLiteral("水廻り"));
        }
        l.classList = finishlist::overview::classListOf(l.classes);
        l.floorList = QStringLiteral("  \t 1\t 2\t");
        return l;
    }
    // Every row of a table as "a|b|…" (fields as text), in the order given.
    QStringList rows(const QString& sql)
    {
        QStringList out;
        auto rs = db_->query(sql);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int f = 0; f < rs->fieldCount(); ++f)
                cells << rs->value(f).toDisplayText();
            out << cells.join(u'|');
        }
        return out;
    }
    long long count(const QString& table, const QString& where = {})
    {
        return db_->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .toInt();
    }
    // A trigger that refuses inserts into `table` where `when` holds.
    void refuseInserts(const QString& table, const QString& when)
    {
        platform::db::TriggerDef t;
        t.name = QStringLiteral("tev_refuse");
        t.table = table;
        t.sqliteSql = QStringLiteral("CREATE TRIGGER tev_refuse BEFORE INSERT ON \"%1\" WHEN %2 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                          .arg(table, when);
        t.postgresSql = QStringLiteral("CREATE FUNCTION tev_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                       "$$BEGIN IF %2 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END$$; "
                                       "CREATE TRIGGER tev_refuse BEFORE INSERT ON \"%1\" FOR EACH ROW EXECUTE FUNCTION tev_refuse();")
                            .arg(table, QString(when).replace(QStringLiteral("NEW."), QStringLiteral("NEW.")));
        db_->createTrigger(t);
    }

    testsupport::ScriptedMessagesScope messages_;
    std::unique_ptr<platform::db::Connection> db_;
};
