#pragma once
// The routines of the list reports over the structural take-off data (KD):
// its print settings, material names per kind, the unit weight of a rebar,
// the rebar and joint texts of a summary row, the sort key of a data-sheet
// row, the part table look-ups, the ratios of the floor contrasts, and the
// header and footer of a structural report layout. What they read comes from
// the structural database through mdlApSQL::OpenRs; the state they keep is one
// object (KdReportState) held by the run that uses it.
#include "platform/value.h"
#include "reports/csv/kd_list_sql.h"

#include <QString>

#include <array>
#include <vector>

namespace platform {
class Messages;
namespace db {
class Connection;
class Recordset;
} // namespace db
namespace report {
class Layout;
class Report;
class ReportViewer;
} // namespace report
} // namespace platform

namespace mdlACT {

struct RunContext;

struct KdPart {
    int code = 0;
    QString name;
    QString text2;
    int printNo = 0;
    int extra = 0;
};

struct KdZai {
    QString code;
    QString name;
};

// The print settings of the structural data (the values of its 印刷情報 row).
struct KdPrintSettings {
    int kaiKigoType = 0, kaiKigoRange = 0;
    int kaiKigo1Bui = 0, kaiKigo1S = 0, kaiKigo1E = 0, kaiKigo2Bui = 0, kaiKigo2S = 0, kaiKigo2E = 0;
    int kaiKigoPStart = 0;
    int tekkinMeisai = 0, bugakari = 0, bugakari2 = 0;
    int proofKbn = 0;
    int yobi8 = 0;
    int keisanPStart = 0;
    mdlApSQL::ListSettings list; // the ranges the list statements read
};

struct KdReportState {
    KdPrintSettings settings;
    std::vector<KdPart> BuiTbl; // the part table, from 1 in its order
    std::array<std::vector<KdZai>, 5> ZaiTbl; // コンクリート, 型枠, 鉄筋, 溶接, ワイヤー
    QString ActTitleText, ActTodayText;
    int PagePosKbn = 0;     // 2 footer right, 3 footer centre, other values header
    bool FileNamePrt = false;
    QString projectName;    // the name printed in the footer
    int ZoomValue = 0;
    mdlApSQL::SqlContext sqlContext() const;
};

// The kinds of the material-name tables, in ZaiTbl order.
const QStringList& ZaiKinds();

// Reads the print settings: the date text and the 25 switches; False when
// the table cannot be opened or is empty, when a value is out of its range
// (shown under "印刷") or when the date style is unknown (date "Error.").
bool GetPrintJoho(platform::db::Connection& kd, KdReportState& state, std::array<bool, 25>& switches, QString& dateText,
                  platform::Messages& messages);
// Fills the name table of one kind (コンクリート, 型枠, 鉄筋, 溶接, ワイヤー);
// an open failure leaves the table as it was and gives False.
bool LoadZaiNames(platform::db::Connection& kd, KdReportState& state, const QString& kind, platform::Messages& messages);
QString GetZaiName(const KdReportState& state, const QString& kind, const QString& code);
// 重量 of 物件単重 for the code and diameter; 0 on any failure or no row.
double GetTanju(platform::db::Connection& kd, const QString& zaiCode, const QString& diameter, platform::Messages& messages);

QString GetKeiText(const platform::db::Recordset& rs);
QString GetTekkinKei(const platform::Value& type, const platform::Value& diameter);
QString GetSortKey(const platform::db::Recordset& rs);
int GetBuiCode(const KdReportState& state, int printNo);
QString GetBuiName(const KdReportState& state, int code);
QString GetBuiNameTrim(const KdReportState& state, int code);
bool Ratio_Calc(std::array<double, 13>& values, double a, double b);

void SetActHead(const KdReportState& state, platform::report::Layout& layout, const QString& reportName, int page);
void SetActFooter(const KdReportState& state, platform::report::Layout& layout);

// The preview of a structural report: the reports' toolbar (AppPrintDefault)
// and the zoom, read from TEVQZ80.ini 画面/ズーム while none is kept yet.
void Act_PrintDefault(KdReportState& state, RunContext& ctx, platform::report::ReportViewer& viewer);
// Its toolbar: 印刷 prints the chosen page range of the report (nothing when
// the dialog is cancelled); true for 次の帳票 and キャンセル, which also
// cancels the report. Every tool keeps the viewer's zoom (TevQzApp.ini).
bool Act_ToolbarClick2(KdReportState& state, RunContext& ctx, platform::report::Report& report, int tool, int zoom);
// Per printed page, only when printing: false (abort the job) after a
// cancel, else the page shown on the progress window.
bool Act_PrintProgress2(RunContext& ctx, int page);

} // namespace mdlACT
