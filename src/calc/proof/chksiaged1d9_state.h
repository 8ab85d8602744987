#pragma once
// The run state of the finish take-off checks: the calculation copy and the
// error texts, the table names of the take-off kind, the room and line being
// checked, the pending error code, and the proof-error writer of the finish
// take-off with the step that writes the pending error for the current row.
// Also the fitting-symbol lookups, the pair-number registry, the room lookups
// of the formula checks and three character predicates.
#include "calc/proof/k_errchk_errors.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace chksiaged1d9 {

using platform::Value;
using platform::db::Connection;

// Opens the run's calculation copy and error texts again for a proof-error
// write that finds its own missing, or closed after the checks.
class CalcReopen {
public:
    virtual ~CalcReopen() = default;
    // Both throw platform::Error when the copy cannot be opened or read.
    virtual std::unique_ptr<Connection> openCalc() = 0;
    virtual std::unique_ptr<K_ERRCHK::ErrorTexts> openErrorTexts() = 0;
};

// The reopening by the settings of the calculation copy and of the local
// copy of the error texts.
class CalcReopenBySettings : public CalcReopen {
public:
    CalcReopenBySettings(platform::db::ConnectionSettings calc, platform::db::ConnectionSettings errorTexts)
        : calc_(std::move(calc)), errorTexts_(std::move(errorTexts))
    {
    }
    std::unique_ptr<Connection> openCalc() override;
    std::unique_ptr<K_ERRCHK::ErrorTexts> openErrorTexts() override;

private:
    platform::db::ConnectionSettings calc_, errorTexts_;
};

// The current room or line of a main check.
struct CurrentRow {
    Value seqNo;    // SEQNO
    Value seqNoSub; // ＳＥＱＮＯＳｕｂ (lines)
    Value area;     // 区分
    QString formula; // 増減式 (lines)
};

struct CheckState {
    Connection* cnCalc = nullptr;                 // the calculation copy
    const K_ERRCHK::ErrorTexts* cnError = nullptr; // エラーファイル
    CalcReopen* reopen = nullptr;                 // for writes after the checks closed the copy
    // While set, rows for its connection wait in it (the walks of the main checks).
    K_ERRCHK::ProofErrorBatch* batch = nullptr;
    // While set (a check beside others, on a copy it only reads), every row
    // is held there instead.
    K_ERRCHK::HeldWrites* held = nullptr;
    QString TblD1, TblD9, KbnD1, KbnD9, TblShape;
    CurrentRow rsD1, rsD9;
    QString ErrCode;
    qint32 PairSeq = 0;
    QString CurSiage, CurBui, CurJidoEnzan;
    int MinusFlg = 0;
    QString TateguChkSeq;
    bool TypeCoexist = true;

    // The pair-number registry: two sets and one counter.
    struct Pair {
        QString first, second;
        qint32 number;
    };
    std::vector<Pair> pairs[2];
    qint32 pairCounter = 0;
};

// The fitting-symbol lookups, keyed by the trimmed symbol.
struct TateguDic {
    QHash<QString, QString> Keijo, ZogenW, ZogenH;
};

void TblName_Set(CheckState& s, bool typeFlag);
// A cell read as a number: 0 for Null, Empty and text that is no number.
double CellNumber(const Value& v);
// Appends one row to ﾌﾟﾙｰﾌｴﾗｰ; a negative line position writes nothing.
// When the calculation copy or the error texts are missing, or the copy is
// closed and the code is one of the run codes "Z99999" and "Y99999" (written
// after the checks closed the copy), the row is written once more on a copy
// and texts opened through `reopen`, which are closed again afterwards; both
// of the state's connections are then released (null). Without `reopen` a
// missing copy writes nothing and missing texts give a row without them.
// Any other failure is thrown (platform::Error).
void ErrorOut(CheckState& s, double linePos, double itemPos, const QString& code, const QString& area);
// Appends a proof-error row to `calc`: held when the state holds its rows,
// through the state's batch when that writes to the same connection, else
// at once.
void InsertRow(CheckState& s, Connection& calc, const K_ERRCHK::ProofErrorRow& row);
// Writes ErrCode for the current room (codes below 90001) or line, then PairSeq = 0.
void ErrorOutCur(CheckState& s);
// What PairSeq_Get does: Reset forgets every pair and answers 0; Number
// answers the pair's number, a new pair the next one.
enum class PairMode { Reset = 0, Number = 1 };
qint32 PairSeq_Get(CheckState& s, PairMode mode, bool setFlag, const QString& second, const QString& first);
// Refills the lookups from the fitting bodies of the project (ordinary and type).
void TateguDic_Load(Connection& project, TateguDic& dic);
QString GetHeyaNo(Connection& db, double seq, QString& roomNo, const QString& table);
void GetKaiCode(Connection& db, double seq, QString& first, QString& last, const QString& table);
qint32 GetShotCode(Connection& db, double seq, const QString& table);
bool IsDigitCode(int code);
bool IsAlphaChar(QStringView s);
bool IsSymbolChar(QStringView s, bool tatKigoInputX);

} // namespace chksiaged1d9
