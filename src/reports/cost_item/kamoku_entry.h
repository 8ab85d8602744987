#pragma once
// The entry of the cost-item summary 科目別集計表 (program `kamoku`), overall
// or by floor or type: the arguments, the rows of the chosen range read
// once from the run's work file, and the report to the preview, the
// printer, the complete print's collector or a workbook. A range or a
// summary without rows gives nothing and no message. With a comparison
// project the rows of both print against each other (kamoku_compare).
#include "reports/cost_item/kamoku_data.h"

namespace PrintPKamoku {

inline const QString kCsvOnlyComparison =
    QStringLiteral("このモジュールでのCSV出力は比較の場合のみです。\nパラメータの指定に誤りがあります。");
inline const QString kDbOpenFailed = QStringLiteral("データベースを開くことができません。");
inline const QString kTableEditFailed = QStringLiteral("テーブルを編集できません。");

class Entry : public mdlACT::ReportKind {
public:
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override;
};

} // namespace PrintPKamoku
