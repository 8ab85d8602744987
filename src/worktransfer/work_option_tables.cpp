/*
 * Adds an option table and its default row to a data file. Both public functions hand addTable a
 * table name and a lambda; addTable opens its own connection, creates the table from the work-file
 * layout and calls the lambda for the INSERT. The column names listed in the lambdas must
 * therefore exist in that layout.
 */
#include "worktransfer/work_option_tables.h"

#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/error.h"

using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace CreateOptTBL {

namespace {

// Makes `table` from the work file's layout and runs `fill` on it, in one
// transaction; nothing when the file holds the table already.
template <typename Fill>
bool addTable(const QString& file, const QString& table, Fill fill)
{
    auto db = Connection::open(app::JetSettings(file));
    if (db->tableExists(table))
        return false;
    // Looked up before the transaction begins, so an unknown name throws with nothing to roll
    // back.
    const platform::db::DatabaseDef work = schema::databaseLike(schema::kWorkFileTemplate, QString());
    const platform::db::TableDef* def = work.table(table);
    if (!def)
        throw platform::Error(platform::err::ItemNotFound, table, QStringLiteral("CreateOptTBL"));
    // Table and row are committed together: a table left without its row would make the next call
    // return false at tableExists and never be filled.
    db->beginWriteTrans();
    try {
        db->createTable(*def);
        if (db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt() == 0)
            fill(*db);
        db->commitTrans();
    } catch (...) {
        db->rollbackTrans();
        throw;
    }
    db->close();
    return true;
}

} // namespace

bool Create_SiryoSuryoTbl(const QString& file)
{
    return addTable(file, QStringLiteral("資料数量設定"), [](Connection& db) {
        QStringList cols{QStringLiteral("ID")};
        Params values{Value(1)};
        // Start of the current block of ten: 床１ gets "10" and 床２ "19", then first moves to 20,
        // ending with 廻縁 at "50" and "59".
        int first = 10;
        for (const char16_t* part : {u"床", u"巾木", u"壁", u"天井", u"廻縁"}) {
            cols << QString::fromUtf16(part) + QStringLiteral("１") << QString::fromUtf16(part) + QStringLiteral("２");
            values.push_back(Value(QString::number(first)));
            values.push_back(Value(QString::number(first + 9)));
            first += 10;
        }
        // One mark per column, eleven here, bound in the order the values were pushed.
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        db.execute(QStringLiteral("INSERT INTO 資料数量設定 (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')),
                   values);
    });
}

bool Create_OptionV2Tbl(const QString& file)
{
    return addTable(file, QStringLiteral("オプションＶ２"), [](Connection& db) {
        QStringList cols;
        for (const char16_t* c :
             {u"乗算記号指示", u"行計指示", u"建具開口指示", u"資料有無指示", u"ガラス資料指示", u"部屋寸法出力設定",
              u"仕上ﾘｽﾄ出力列数", u"空白列出力設定", u"仕上ﾘｽﾄ出力順", u"仕上ｺｰﾄﾞ自動設定", u"増減式入力設定",
              u"ｴﾗｰ表示画面設定", u"建具寸法小数区分", u"CSV名称出力設定", u"Opt_10"})
            cols << QString::fromUtf16(c);
        // One zero per listed column, so the two lists stay equally long when a name is added.
        QStringList zeros;
        for (qsizetype i = 0; i < cols.size(); ++i)
            zeros << QStringLiteral("0");
        // The text settings are left Null; the later switches take their defaults.
        db.execute(QStringLiteral("INSERT INTO オプションＶ２ (%1) VALUES (%2)").arg(cols.join(u','), zeros.join(u',')));
    });
}

} // namespace CreateOptTBL
