#pragma once
// The file information window `Frm_FileInfomation` ("ファイル情報"): the
// outcome and end of the project's last calculation run and the program
// versions that created the project and ran it last, read from the
// project's one-row version table `バージョン`. It changes nothing.
#include "app/appstate.h"

#include <QDialog>

class QLabel;
class QPushButton;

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

class Frm_FileInfomation : public QDialog {
    Q_OBJECT
public:
    // Reads the texts at once; a database error shows its box and leaves them empty.
    explicit Frm_FileInfomation(platform::db::Connection& c, QWidget* parent = nullptr);
    static void Display(platform::db::Connection& c, QWidget* parent = nullptr);

    QLabel* Label5 = nullptr; // 計算処理の状態
    QLabel* Label6 = nullptr; // 計算処理の終了時刻
    QLabel* Label7 = nullptr; // 新規作成時の製品バージョン
    QLabel* Label8 = nullptr; // 計算実行時の製品バージョン
    QPushButton* Command1 = nullptr;
};
