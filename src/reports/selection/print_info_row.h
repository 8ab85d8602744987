#pragma once
// The report selection's one row of `印刷情報` (キー 1), in the project
// database and in the project's local work file: its columns with the
// defaults of a new row (project and work file differ in a few), the
// creation of a missing row, the write of the screen's values into the
// project row with the copy of the table into the work file, and the copy
// of the table into the server's print copy when the screen closes.
//
// The screen hands its values as a map from column name to value; the
// write binds every value, so texts (an apostrophe in a comparison
// project's name among them) are stored exactly.
#include "platform/value.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace platform {
class Messages;
}
namespace platform::db {
class Connection;
}

namespace FPrint_logic {

// A stored number: Null, empty and text that is no number read as 0.
int StoredNumber(const platform::Value& v);
// A stored text: Null reads as empty.
QString StoredText(const platform::Value& v);

// Column name to value; a missing column reads as Null.
class PrintInfoRow {
public:
    platform::Value value(const QString& column) const { return values_.value(column, platform::Value::null()); }
    void set(const QString& column, const platform::Value& v) { values_.insert(column, v); }
    bool contains(const QString& column) const { return values_.contains(column); }
    const QHash<QString, platform::Value>& values() const { return values_; }
    // A stored number (Null and text that is no number read as 0).
    int number(const QString& column) const;
    // A stored text; Null reads as empty.
    QString text(const QString& column) const;

private:
    QHash<QString, platform::Value> values_;
};

// Every column of the table, in the order the table carries them.
const QStringList& PrintInfoColumns();
// The columns the screen writes: all but キー, 部位別集計表範囲部屋S and
// 部位別集計表範囲部屋E, in the screen's group order (印刷中止 last).
const QStringList& WrittenColumns();

enum class RowKind { Project, WorkFile };
// The values of a new row: flags, codes and positions 0, texts blank at
// their widths ("000" for the cost-item levels of the project row, one blank
// for the date), start pages 1, material classes 1 and 7, output 1; the
// quantity choice of the per-floor cost-item summary 1 in the project row.
// The six comparison columns of the three summaries and the two room-range
// columns of the by-part summary are not set (Null).
PrintInfoRow NewRowDefaults(RowKind kind);

inline const QString kGetDbMSTitle = QStringLiteral("帳票出力指示(GetDbMS)");
inline const QString kGetDbTitle = QStringLiteral("帳票出力指示(GetDb)");

// GetDbMS: the project row, created with its defaults when the table has
// none, read into `row`. False after the messages of a failure ("テーブルを
// 開くことができません。" titled `kGetDbMSTitle`, then "オープン処理でエラー
// が発生しました。処理を終了します。").
bool GetDbMS(platform::db::Connection& project, platform::Messages& messages, PrintInfoRow& row);
// GetDb: the work-file row created with its defaults when missing. False
// after the messages of a failure ("データベースを開くことができません。"
// when the file cannot be opened).
bool GetDb(const QString& workFile, platform::Messages& messages);

// Write_Print_Infomation: one UPDATE of the project row with every written
// column of `row` (印刷中止 0, whatever `row` says), then the table copied
// into the work file (its rows replaced). Throws platform::Error when the
// statement fails; throws std::logic_error when `row` lacks a written column.
// False when the copy into the work file failed (the copy told why).
bool Write_Print_Infomation(platform::db::Connection& project, const QString& workFile, const PrintInfoRow& row);

// The whole table copied from the project into the server's print copy
// (its rows replaced). False when the copy cannot be opened or fails; a
// message names the file once.
bool CopyToPrintCopy(platform::db::Connection& project, const QString& printCopy, platform::Messages& messages);

// The row as the work file holds it (the dispatcher's view); throws
// platform::Error when the file or table cannot be read.
PrintInfoRow ReadWorkRow(const QString& workFile);

} // namespace FPrint_logic
