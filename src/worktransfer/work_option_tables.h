#pragma once
// The two option tables that data files of older versions may lack:
// `資料数量設定` (the finish-list part ranges counted as floor, skirting, wall,
// ceiling and cornice) and `オプションＶ２` (the second option row). Each is
// added, in the layout of today's work files (so later columns such as
// `部屋NO自動設定` are there too), with its default row, to a file that does
// not hold it yet; a table already there, even an empty one, is left alone.
#include <QString>

namespace CreateOptTBL {

// Add the table with its default row when the file lacks it: true when it
// was added. The file is opened by itself; any failure (the file cannot be
// opened, the table cannot be made) is thrown as platform::Error with the
// file unchanged.
//
// 資料数量設定: ID 1; 床 10-19, 巾木 20-29, 壁 30-39, 天井 40-49, 廻縁 50-59
// as the first ranges, no second ranges.
bool Create_SiryoSuryoTbl(const QString& file);
// オプションＶ２: every switch 0, every text setting empty (Null).
bool Create_OptionV2Tbl(const QString& file);

} // namespace CreateOptTBL
