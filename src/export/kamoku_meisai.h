#pragma once
// The detail lines of the by-cost-item exports (科目別集計 overall and per
// floor), built in the run's memory:
//
//   SyukeiRows_Load      the summary rows of the run (`科目別集計` or
//                        `科目別階別集計`) in the order of their six codes and
//                        出力順, read once;
//   KamokuWork_Make      the overall output's merge of equal fitting bodies:
//                        the group head (smallest 出力順) carries the group's
//                        total, the other members are left out; the project's
//                        tables are never written;
//   KamokuMeisai_Make    under each head's S line the class headings, empty
//                        lines, details, separate sheets of joined finishes and
//                        the class totals;
//   KamokuMeisai_Finish  place, part and name arranged by the name layout,
//                        with continuation lines where the name needs them;
//   KikakuSpace_Cut      runs of pure specification lines closed up, two lines
//                        to a row, and the siblings numbered again.
//
//   BubunMeisai_Make     the portion output's details under its portion lines.
//
// CostItemSteps plugs them into the run (TrvKindSteps).
#include "export/run.h"

#include <QSet>

namespace modOutTrv {

// One row of the cost-item summary as the detail builder reads it (a Null
// text as "", a Null number as 0).
struct SyukeiRow {
    std::array<QString, 6> codes;       // 集計ｺｰﾄﾞ1 … 集計ｺｰﾄﾞ6
    int order = 0;                      // 出力順
    int dataKind = 0;                   // データ種別コード
    QString shumoku, kamoku, shukei;    // 種目ｺｰﾄﾞ, 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ
    QString siageKubun, naigaiKubun;    // 仕上区分ｺｰﾄﾞ, 内外区分ｺｰﾄﾞ
    QString siageKubunS, naigaiKubunS;  // 仕上区分ｺｰﾄﾞ集計用, 内外区分ｺｰﾄﾞ集計用
    QString saimoku;                    // 細目
    int saimokuEda = 0, kikakuOrder = 0; // 細目枝番, 細目規格出力順
    QString listCode, basyoName, buiCode, buiName, zairyoCode, siageName, kikakuCode, kikakuName;
    QString taniCode, taniName, tateguKigo, sizeBefore; // 単位ｺｰﾄﾞ … 建具寸法前
    Currency suryo, kansan, kansanSuryo, suryo2, kansanSuryo2; // 数量, 変換係数, 変換後数量, 数量２, 変換後数量２
    bool kansanNull = false;            // 変換係数 is Null
    int seq = 0;                        // SEQ
    Value kaigyo;                       // 改行数
    Money tanka;                        // 単価
    QString bikou;                      // 備考
    QString hyoBui, hyoSiage;           // 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ
    int hyoEda = 0;                     // 仕上表枝番
    QString daibuiCode, daibuiName;     // 大部位ｺｰﾄﾞ, 大部位名称
    int joinFlag = 0;                   // 結合フラグ (2: a line of a joined finish)
    QString kai;                        // 階ｺｰﾄﾞ

    QString headKey() const;
};

// Every row of `table` (one of the two cost-item summary tables) in the order
// of 集計ｺｰﾄﾞ1 … 集計ｺｰﾄﾞ6 and 出力順. Throws platform::Error; a value that
// cannot be read names its row ("｢" + 仕上名称 + "｣の" + column …).
std::vector<SyukeiRow> SyukeiRows_Load(Connection& project, const QString& table);

// The merge of the overall output over `rows` (all rows of 科目別集計): each
// group of equal fitting bodies (データ種別コード 1 and 11: codes, names, unit,
// symbol and further specification names, compared as the project's tables
// compare texts: trailing blanks, case, width and kana ignored) gets on
// its head's main line 数量 and 数量２ = the group's converted totals and
// 変換係数 1; every other member's main line gets 変換係数 0.
void KamokuWork_Make(std::vector<SyukeiRow>& rows);

// The pairs (仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ) of the finishes joined from several
// finish-list lines (O_仕上ﾘｽﾄB1 with 結合ﾌﾗｸﾞ 1, line 1).
QSet<QString> JoinedFinishes_Load(Connection& project);
QString joinedKey(const QString& bui, const QString& siage);

// The detail lines of output type 0 (overall) or 2 (per floor) from `all`
// (every summary row in its order, those of 結合フラグ 2 included: the
// separate sheets read them). False after a failure (its message shown) or a
// No to the question about a detail without a destination.
bool KamokuMeisai_Make(TrvRunState& st, int version, int outputType, const std::vector<SyukeiRow>& all,
                       const QSet<QString>& joined);

// The name layout of the cost-item details (pattern 1 to 6); `basyoNasi`:
// rows without a place name are left as they are. Every detail's 計表現前
// is one blank afterwards.
void KamokuMeisai_Finish(TrvRunState& st, int pattern, bool basyoNasi, int version);

// The detail lines of the portion output under the portion lines, with the
// place and part names of `pattern` (1 to 3). False after a failure (its
// message shown) or a No to the question about a taken position.
bool BubunMeisai_Make(TrvRunState& st, int pattern, int version);

// Closes up the pure specification lines (業者コード１ −1) of the statement.
void KikakuSpace_Cut(Statement& s);

// The steps of the cost-item and portion outputs in the run.
class CostItemSteps : public TrvKindSteps {
public:
    bool prepare(TrvRunState& st) override;
    bool details(TrvRunState& st, int version) override;
    bool finish(TrvRunState& st, int version) override;
};

} // namespace modOutTrv
