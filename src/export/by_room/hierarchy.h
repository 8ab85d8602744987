#pragma once
// The statement of the by-part-by-room output: from the summary of the
// export (its rows and their specification lines), the level rows of the
// output pattern (the top rows, work sections, exterior categories and
// places, interior major parts and rooms, the openings and their groups,
// the rooms of the work sections) and under them the detail rows of every
// summary row with its specification lines, the major-part headings and the
// continuation rows of combined finishes.
//
// Everything is built in memory on the run's statement; a failure leaves
// the statement empty and names the step and the row it met.
#include "export/by_room/summary.h"

namespace makeOtherTrelvanData {

using makeOtherKamokuSum::BuiHeyaRow;
using makeOtherKamokuSum::Summary;
using platform::db::Connection;

struct BuildSettings {
    int pattern = 0;              // the output pattern (0 to 14)
    int roundKbn = 1;             // 0 cut off, 1 half up, 2 up
    int daibuiInsert = 0;         // 1: major-part headings
    QString iniPath;              // TEVQZ8.ini (the level names)
    bool kubunFilter = false;     // only the rows of one finish class
    QString kubunCode;
};

// What the build reads of the project: the names of cost items and summary
// codes, the major parts, the finish-code sort option.
struct ProjectNames {
    QHash<QString, QString> kamoku; // 科目名称 (分類1 '20') by 分類2
    QHash<QString, QString> shukei; // 集計名称 by 分類3
    std::vector<makeOtherKamokuSum::DaibuiEntry> daibui;
    int siageCodeSort = 0;          // SIAGE_SIAGECODE_SORT of オプションＶ５ (Null and other values 0)
};
// Reads them from `project`. Throws platform::Error.
ProjectNames ProjectNames_Load(Connection& project);

// The level name of key "0" + n of a section (階層1 … 階層3), the default
// of the system where the settings file has none.
QString LayerName(const QString& iniPath, int section, int n);

// Builds the statement of `sum` into `s` (emptied first). False with
// `error` (the step and what it met) and `s` empty.
bool otherDataMain(modOutTrv::Statement& s, const Summary& sum, const ProjectNames& names,
                   const std::vector<modOutTrv::TaniEntry>& units, const BuildSettings& settings, QString& error);

// The quantity of a detail row rounded by its unit's digit code (内訳数量連動区分)
// and the rounding: the decimals shown.
int RoundSuryo(platform::Currency& q, const QString& code, int roundKbn);

} // namespace makeOtherTrelvanData
