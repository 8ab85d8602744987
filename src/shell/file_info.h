#pragma once
// The file information of a project (shown by `Frm_FileInfomation`): the
// outcome and end of the project's last calculation run and the program
// versions that created the project and ran it last, read from the
// project's one-row version table `バージョン`. It changes nothing.
#include "app/appstate.h"


namespace shell {

struct FileInfoTexts {
    QString state;   // the outcome of the last run
    QString end;     // 年/月/日  時:分
    QString created; // major.minor.revision (four digits)
    QString used;
};
// The outcome text of a `チェック計算フラグ` value; "" for 99 and for values without one.
QString CalcStateText(const platform::Value& flag);
// The four texts from `バージョン`; a table without rows: "バージョンテーブル不正"
// and three empty texts. Errors are thrown.
FileInfoTexts ReadFileInfo(platform::db::Connection& c);

} // namespace shell
