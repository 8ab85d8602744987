#pragma once
// The table layouts of versions 3.2, 3.5 and 4.0 (shown as "VXM" for data):
// what a project, a name master, a unit, use or structure master, a
// finish-list file or the cost-item settings of such a version holds, as
// schema data, the older templates built from it, and the test that tells a
// data file of this system from one of any other format.
//
// An older-version database here is a data file of this system's own format
// (a SQLite file, or the stub of a PostgreSQL database) laid out in the older
// tables. Each older table keeps the columns its version had, in the older
// order; a column the current layout also has keeps the current type, with
// names of 40 Shift-JIS bytes where the current layout allows 64.
//
// Version codes: 30 (Ver.3.2, files without a prefix), 35 (Ver.3.5, `Q35_`),
// 40 (Ver.4.0, `Q40_`). Kinds: 0 project, 1 name master, 2 unit master, 3 use
// master, 4 structure master, 5 finish-list file, 6 cost-item settings.
#include "exchange/older/vxm_data_file.h"
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace modVer3Conv {

// True for 30, 35 and 40.
bool isOlderVersionCode(int versionCode);
// "Q30_", "Q35_", "Q40_": the prefix of the version's templates.
QString versionPrefix(int versionCode);
// The prefix of the version's database and file names: none for 30.
QString namePrefix(int versionCode);
// "Ver.3.2", "Ver.3.5", "VXM" (data) or "Ver.4.0" (masters).
QString versionCaption(int versionCode, bool master);

// The tables a conversion of `kind` reads or writes, in conversion order:
// project 29 tables for 30 and 35, 36 for 40; name master 9 or 12; one
// table for kinds 2, 3, 4 and 6; the finish-list file `O_仕上ﾘｽﾄB1` and
// `O_仕上ﾘｽﾄB2` for 40, `仕上ﾘｽﾄF下位参照用` otherwise. Empty for a kind or
// version code out of range.
QStringList Ver3Tbl_List(int kind, int versionCode);

// The older layout of one table of a database of `kind` of the version.
// Throws platform::Error for a table the version does not have.
platform::db::TableDef olderTable(int kind, const QString& table, int versionCode);

// The whole older database of `kind`: the tables of Ver3Tbl_List, and for a
// project also `バージョン` (the version row the import checks).
platform::db::DatabaseDef olderDatabase(int kind, int versionCode);

// The older template of `kind`: the version prefix + "ＱＺ空ＤＢ", "名称ﾏｽﾀ基本",
// "単位ﾏｽﾀｰ", "用途ﾏｽﾀｰ", "構造ﾏｽﾀｰ", "仕上ﾘｽﾄﾌｧｲﾙ基本" or "科目設定"; Ver.4.0
// takes the Ver.3.5 templates of kinds 2, 3, 4 and 6.
QString olderTemplateName(int kind, int versionCode);
// The folder of an older server's share that holds the databases of `kind`
// of the version: <share root>/TEV3SV (3.2), TEV3SVQZ (3.5) or TEV4SVQZ
// (4.0), then QZ/DATA (projects), MEI or QZ/MEI (name masters), LIST or
// QZ/LIST (finish-list files), QZ/MST (the other masters).
QString olderShareFolder(const QString& shareRoot, int versionCode, int kind);
// <share root>/TEV8SVQZ/QZ/DB: where the templates lie.
QString templateFolder(const QString& shareRoot);
// Writes the template of `kind` and version into `folder` as "<name>.mdf"
// (a SQLite file of the older tables, no rows) and "<name>.ldf" (its empty
// log), each file only when it is missing, each appearing only whole.
// Returns the path of the data file. Throws platform::Error.
QString WriteOlderTemplate(const QString& folder, int kind, int versionCode);
// Every older template (the three versions, every kind they offer).
void WriteOlderTemplates(const QString& folder);

} // namespace modVer3Conv
