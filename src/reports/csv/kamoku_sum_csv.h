#pragma once
// The cost-item summary as one CSV file, straight from the summary tables
// (科目別集計 and 科目鑑, or their per-floor twins 科目別階別集計 and
// 科目階鑑): a header line naming each level's element, then an outline of
// the hierarchy: one line per summary row, the group names on the first line
// of a group only, inside/outside and finish-class subheading lines where
// the node asks for them, and a subtotal line after each run of two or more
// main lines of one item. Every line goes through CsvWriter::encodeLine; a
// Null value reads as blanks.
#include "platform/db/connection.h"
#include "reports/csv/csv_create.h"

#include <QByteArray>

namespace Csv_Create {

struct KamokuSumCsvSettings {
    bool floorWise = false;   // the per-floor (per-type) summary
    int quantity = 1;         // 1 数量, 2 数量２
    int buiNameShiji = 0;     // オプションＶ２.部位名称指示
    QString kojiKamokuCd;     // first three bytes of オプションＶ２.工事科目コード
    int tateguKikaku = 0;     // オプションＶ２.建具付属材規格指示
    int mokuzaiKikaku = 0;    // オプションＶ２.木材規格指示
    int sumType = 0;          // V4_Opt_(階別)科目別集計ﾀｲﾌﾟ
    std::array<QString, 6> elements; // V4_Opt_科目別(階別)集計要素1..6, trimmed
    QString kaibetuSiji;      // V4_Opt_階別指示, trimmed
    int remarkMode = 0;       // 印刷情報.科目別集計表備考指示: 2 writes 備考
};

// The settings of a project for the plain or per-floor summary.
KamokuSumCsvSettings ReadKamokuSumSettings(platform::db::Connection& project, bool floorWise, int quantity);

// The header name of an element code.
QString ElementHeader(const QString& code, const QString& kaibetuSiji);

// The file's bytes. `unitRendo` gives a unit's 内訳数量連動区分 (null: "0").
// Throws platform::Error when the summary cannot be read.
QByteArray MakeKamokuSumCsv(platform::db::Connection& project, const KamokuSumCsvSettings& settings,
                            const std::vector<SiageKubun>& classes, platform::db::Connection* unitMaster);

} // namespace Csv_Create
