#pragma once
// The SELECT statements of the list reports over the structural take-off
// data (KD): floor standards, member lists and take-off sheets, the
// calculation sheet, slab and sundry data sheets, edge formwork, stock-length
// rebar, wall slits, anchor plates, floor and part summaries and their
// contrasts, and the project outline and master tables. The builders give the
// statement of a list name, or an empty text for a name they do not know;
// `OpenRs` runs the statement the selector `GetSQL` chooses for a report and
// table, read-only and forward-only, on the connection of the structural data.
//
// Every value written into a statement is a whole number taken from the
// settings (clamped to its range); a caller's condition text is only
// accepted from `TankaCondition`, which binds nothing from outside as SQL.
//
// The member lists carry the columns of their tables: the catalogue of the
// structural database (`ListTables::Read`) gives each table's columns in
// stored order; a two-part list's first statement runs from its tag column up
// to the column before the second part's tag (ending with 集計部位), the
// second from the second tag to the end (ending with 記号印刷).
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {
class Messages;
namespace db {
class Connection;
class Recordset;
} // namespace db
} // namespace platform

namespace mdlApSQL {

// The range settings of the structural print settings the statements read.
struct ListSettings {
    int proofRange = 0;     // プルーフリスト範囲: 1 = SEQ range
    int proofS = 1;         // プルーフリストS (1 when Null)
    int proofE = 9999;      // プルーフリストE (9999 when Null)
    int keisanRange = 0;    // 計算書範囲: 1 = up to two part and floor ranges
    int k1Bui = 0, k1S = 0, k1E = 0; // 計算書1部位 (a part code), 計算書1階S, 計算書1階E
    int k2Bui = 0, k2S = 0, k2E = 0;
    int buiCount = 0;       // entries of the part table: part codes above it are not accepted
};

// The columns of the structural list tables, in stored order.
struct ListTables {
    QHash<QString, QStringList> columns;
    static ListTables Read(platform::db::Connection& kd);
};

// The list names of the member lists and take-off sheets, in their order.
const QStringList& ListNames();

QString SQL_Gaiyo(const QString& name, const QString& condition = {});
QString SQL_List(const QString& name, const ListSettings& settings, const ListTables& tables);
QString SQL_Keisansho(const QString& name, const ListSettings& settings);
QString SQL_YukaShiryo(const QString& name);
QString SQL_ZatsuShiryo(const QString& name);
QString SQL_KoguchiKata(const QString& name);
QString SQL_Teishaku(const QString& name);
QString SQL_KabeSlit(const QString& name);
QString SQL_PlateKeisan(const QString& name);
QString SQL_PlateShukei(const QString& name);
QString SQL_KaiShukei(const QString& name);
QString SQL_BuiKaiShukei(const QString& name);
QString SQL_BuiHikaku(const QString& name);
QString SQL_KaiHikaku(const QString& name);
QString SQL_KaiKousei(const QString& name);

// The condition of 物件単重 for one material code and diameter: the code a
// text literal with its apostrophes doubled, the diameter a number.
QString TankaCondition(const QString& zaiCode, double diameter);

// What the selector and the opener need besides the names.
struct SqlContext {
    ListSettings settings;
    ListTables tables;
};

// The statement of a report's table: "mdlACT" and 物件概要 give the outline
// and master tables (with the condition for 物件単重); the list reports give
// their builders' statements; any other report name an empty text.
QString GetSQL(const QString& report, const QString& table, const QString& condition, const SqlContext& context);

// Opens the chosen statement read-only and forward-only. False at once for an
// empty statement (no message); an open failure shows its text under the
// title "印刷" with the critical icon (error number 1 silently) and gives False.
bool OpenRs(platform::db::Connection& kd, std::unique_ptr<platform::db::Recordset>& rs, const QString& report,
            const QString& table, const QString& condition, const SqlContext& context, platform::Messages& messages);

// The sixth column of the first row of 物件概要１ (Null as an empty text, an
// empty text for an empty table); False when the open fails.
bool ReadGaiyo1(platform::db::Connection& kd, QString& text, platform::Messages& messages);

} // namespace mdlApSQL
