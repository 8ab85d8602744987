#pragma once
// The by-part-by-room summary of one export: the calculated finish and
// fitting quantities of the export's work file, first of the normal
// take-off and then of the type take-off, as rows of `部位別部屋別集計` with
// their specification lines 2 to 50 (`部位別部屋別集計２`), equal rows added
// up as the output pattern asks.
//
// The summary is built in memory (SumRun::build) and then written whole
// (Summary_Write), both tables emptied and refilled in one transaction of
// the project: a failure on the way leaves the tables as they were.
#include "export/run_state.h"

#include <QHash>
#include <array>
#include <memory>

namespace makeOtherKamokuSum {

using platform::Value;
using platform::db::Connection;

// The columns of 部位別部屋別集計, in the table's order.
enum Col : int {
    Hassei, SiageKbn, Hiroi, Naigai, Category, TypeCode, TypeMeiCd, TypeMei, Kai, RoomNo, RoomName,
    DaibuiCd, DaibuiName, BuiCd, BuiName, Shumoku, Kamoku, Shukei, KamokuOrd, Saimoku, SaimokuTM, SaimokuEda,
    SaimokuKikakuOrd, ListCode, GoseiFlg, KetsugoFlg, BashoCd, BashoName, ZairyoCd, SiageName, KikakuCd, KikakuName,
    TaniCd, TaniName, TateguKigo, SunpoMae, SunpoAto, Suryo, Kansan, KansanSuryo, Suryo2, Kansan2, KansanSuryo2,
    TypeKasho, RoomKasho, Seq, Kaigyo, Tanka, Bikou, HyoBui, HyoSiage, HyoEda, Link1, Link2, ColCount
};

// The text without its leading and trailing half-width blanks.
QString trimBlanks(const QString& t);

// The column names of 部位別部屋別集計 in the order of Col.
const QStringList& BuiHeyaColumns();

struct BuiHeyaRow {
    std::array<Value, ColCount> v;
    Value& operator[](Col c) { return v[size_t(c)]; }
    const Value& operator[](Col c) const { return v[size_t(c)]; }
    QString text(Col c) const { return v[size_t(c)].toDisplayText(); }
    int number(Col c) const { return modOutTrv::valueNumber(v[size_t(c)]); }
};

// The specification lines 2 to 50 of a row (index 0 is line 2).
struct SpecLines {
    std::array<QString, 49> names, codes;
};

struct Summary {
    std::vector<BuiHeyaRow> rows;     // in 発生順
    // 発生順 -> its lines (only rows with any); rows taking the lines of one
    // source share them.
    QHash<int, std::shared_ptr<const SpecLines>> specs;
};

// The eleven digits of the output condition (d[1] … d[11]; a missing or
// non-digit character 0).
std::array<int, 12> ConditionDigits(const QString& conditions);

// What the run reads besides the work file and the project.
struct SumSources {
    Connection& work;                               // the export's work file (job 51)
    Connection& project;                            // the project database
    const std::vector<modOutTrv::TaniEntry>& units; // the unit master
    Connection* nameMaster = nullptr;               // the name master (part and type names after the project's)
};

// Builds the summary of the export from `src` under the output condition
// `conditions` (V4_Opt_TRELVAN_その他出力条件). Throws platform::Error whose
// description names the step and the line it met; nothing is written.
Summary otherShuMain(const SumSources& src, const QString& conditions);

// Empties both summary tables of `project` and writes `s`, in one
// transaction. Throws platform::Error (the tables unchanged).
void Summary_Write(Connection& project, const Summary& s);

// The adding-up steps over a summary (fitting bodies, surroundings, then
// the finish rows) under `pattern` and the condition digits `d`.
void TateguC1_AddingUp(Summary& s, const std::array<int, 12>& d);
void TateguC9_AddingUp(Summary& s, const std::array<int, 12>& d);
void SiageOut_AddingUp(Summary& s, int pattern, const std::array<int, 12>& d);

// The major part of a part code in 大小部位定義 rows (code, name, the two
// ranges as texts): the first entry whose range holds the code's number.
struct DaibuiEntry {
    QString code, name, lo1, hi1, lo2, hi2;
};
bool Get_DaibuiNm(const std::vector<DaibuiEntry>& table, const QString& buiCode, QString& code, QString& name);

} // namespace makeOtherKamokuSum
