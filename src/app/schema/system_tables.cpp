#include "app/schema/system_tables.h"

namespace schema {

namespace {

TableDef basicInfo()
{
    // One row: the project-file path (at most 50 characters of any kind, so
    // 100 Shift-JIS bytes; databases made with 50 bytes are widened at
    // sign-in), the server drive
    // (the local path, ending in "\", of the folder that holds the share
    // TEV8SVQZ), the edition code (Null reads as 0) and the schema version of
    // this database.
    return Table(u"基本情報", u"server drive, edition code and schema version")
        .integer(u"キー").def(0)
        .varchar(u"基本情報", 100)
        .varchar(u"ServerDrive", 255)
        .tinyint(u"基本情報Opt")
        .integer(u"DBVer")
        .pk(u"PK_基本情報", {u"キー"})
        .def();
}

TableDef logins()
{
    // One row per login: the password in its hashed form (marker, salt and
    // hash; rows of older versions hold it as plain text), the rights text
    // (characters 1 to 5 "1" or a blank), the in-use mark ("1" while signed
    // in), the project folder last used (Null: TEV8SVQZ\QZ\DATA\), and who
    // set the in-use mark: the workstation's host name and the process
    // ("<pid>-<start>"), so that a mark left by a program that ended on that
    // workstation is recognised there (Null: a mark of an older version);
    // "1" when the administrator lets the login sign in with an empty
    // password. (Databases of earlier versions also hold the columns
    // ﾊﾟｽﾜｰﾄﾞ誤り回数 and ﾊﾟｽﾜｰﾄﾞ誤り時刻, no longer written: the wrong
    // passwords are counted per workstation, below.)
    return Table(u"ログイン", u"logins, their passwords and rights")
        .varchar(u"ユーザー名", 20)
        .varchar(u"PASSWORD", 128)
        .integer(u"権限")
        .varchar(u"権限２", 20)
        .varchar(u"使用状況", 1)
        .varchar(u"物件フォルダ", 255)
        .varchar(u"使用端末", 64)
        .varchar(u"使用プロセス", 40)
        .varchar(u"空ﾊﾟｽﾜｰﾄﾞ許可", 1)
        .pk(u"PK_ログイン", {u"ユーザー名"})
        .def();
}

TableDef wrongPasswords()
{
    // One row per login and workstation (the host name the in-use marks
    // carry) where wrong passwords were typed since the last sign-in there:
    // how many, and when the last was typed. After five the next try on that
    // workstation waits; the login's other workstations are not delayed.
    return Table(u"ﾊﾟｽﾜｰﾄﾞ誤り", u"wrong passwords per login and workstation")
        .varchar(u"ユーザー名", 20)
        .varchar(u"端末", 64)
        .integer(u"ﾊﾟｽﾜｰﾄﾞ誤り回数")
        .datetime(u"ﾊﾟｽﾜｰﾄﾞ誤り時刻")
        .pk(u"PK_ﾊﾟｽﾜｰﾄﾞ誤り", {u"ユーザー名", u"端末"})
        .def();
}

} // namespace

TableDef lockTable()
{
    // One row per operation a login holds on a database (a project, a master,
    // the template `Q80_ＱＺ空ＤＢ` or the work-file template
    // `Q80_ＱＺ空ＤＢ.Q80`): code "99" in use, any other code an exclusive
    // operation; the table code narrows a lock to one name table. Every read
    // orders by `登録順`, so "the first row" is the oldest holder.
    return Table(u"排他制御", u"locks of logins on databases")
        .varchar(u"ユーザー名", 20)
        .varchar(u"工事名称", 84)
        .varchar(u"排他区分", 2)
        .varchar(u"テーブルコード", 2)
        .integer(u"登録順").identity()
        .pk(u"PK_排他制御", {u"登録順"})
        .index(u"IX_排他制御_工事名称", {u"工事名称", u"排他区分"})
        .def();
}

TableDef projectRegisterTable()
{
    // One row per project of the server: name without `Q80_`, date shown in
    // the project list ("YYYY/MM/DD"), folder of its files under the share
    // root, management number, remark and list colour. The colour is read as
    // the sixth column. Rows are found by 物件名; duplicates left by a failed
    // step are repaired by the register check, so the name is no key.
    return Table(u"DATATBL", u"project register")
        .varchar(u"物件名", 80)
        .varchar(u"更新日付", 10)
        .varchar(u"物件フォルダ", 255)
        .varchar(u"物件管理番号", 50)
        .varchar(u"備考", 1024)
        .integer(u"背景色")
        .index(u"IX_DATATBL_物件名", {u"物件名"})
        .def();
}

TableDef attachedDatabasesTable()
{
    // One row per database attached to the server: its name, the server,
    // the data and log files it was attached from, the folder kind of those
    // files ("0" user folder, "1" MST, "2" MEI, "3" LIST, "4" TEMP) and when.
    return Table(u"ｱﾀｯﾁDB", u"databases attached to the server and their files")
        .varchar(u"ﾃﾞｰﾀﾍﾞｰｽ名", 128)
        .varchar(u"ｻｰﾊﾞｰ名", 128)
        .varchar(u"ﾃﾞｰﾀﾌｧｲﾙ", 1024)
        .varchar(u"ﾛｸﾞﾌｧｲﾙ", 1024)
        .varchar(u"ﾌｫﾙﾀﾞ区分", 1)
        .datetime(u"ｱﾀｯﾁ日時")
        .pk(u"PK_ｱﾀｯﾁDB", {u"ﾃﾞｰﾀﾍﾞｰｽ名"})
        .def();
}

std::vector<TableDef> basicInfoSystemTables()
{
    return {basicInfo(), logins(), wrongPasswords(), lockTable(), projectRegisterTable(), attachedDatabasesTable()};
}

std::vector<TableDef> freeSpaceTables()
{
    // Free space of the server's data drive in MB, one row.
    return {Table(u"空き容量", u"free space of the data drive").integer(u"空き容量").def()};
}

} // namespace schema
