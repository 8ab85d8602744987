#pragma once
// The file information window `Frm_FileInfomation` ("ファイル情報") over
// shell::ReadFileInfo. It changes nothing.
#include "platform/db/connection.h"

#include <QDialog>

class QLabel;
class QPushButton;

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
