#pragma once
// The settings of the detail-item codes (細目), the error code of a finding
// of their check and the proof-error row it writes.
#include "platform/db/connection.h"

#include <QList>
#include <QString>

namespace K_ERRCHK { class ErrorTexts; }

namespace Frm_SaimokuSet {

using platform::db::Connection;

struct Settings {
    // 細目設定 of オプション, digit by digit (0 when Null or without a row).
    int SaiMode = 0;       // ones: 0 blank items only, 1 all anew, 2 none
    int SaiOrderSw = 0;    // tens: sort basis, 0 names, 1 codes
    int SaiOrder = 0;      // hundreds: sort order 0 to 5
    int SaiCodeSortSw = 0; // thousands: 1 the finish code sorts right after the part
    // 建具付属材規格指示 of オプションＶ２ as its two switches.
    bool TatFuzokuSw1 = false; // body sizes take part in a body's identity
    bool TatFuzokuSw2 = false; // body sizes and the cut spec name in a surroundings item's identity
    int MokuKikakuSiji = 0;    // 木材規格指示 of the local work file
    // 仕上区分コード of O_概要２ in table order (position 11 is the first).
    QList<int> SiageKbnList;
    int SaiSyukeiType = 1; // V4_Opt_科目別集計ﾀｲﾌﾟ of the row キー = 1
    int SKbnKitei_Naibu = 0, SKbnKitei_Gaibu = 0, SKbnKitei_Zatsu = 0;
    QString MokuHontaiKamoku = QStringLiteral("140"), MokuTosoKamoku = QStringLiteral("220");
    bool SiageCodeSort = false; // SIAGE_SIAGECODE_SORT = 1 of オプションＶ５

    // 1-based position of a finish class in SiageKbnList counted from 11;
    // 0 when it is not there.
    int classPosition(int finishClass) const;
};

// 細目設定 and 建具付属材規格指示 (SaimokuOpt_Load).
void SaimokuOpt_Load(Connection& project, Settings& s);
// The class list, the summary type, the default finish classes and the
// timber cost items (SaimokuMst_Load), and SIAGE_SIAGECODE_SORT.
void SaimokuMst_Load(Connection& project, Settings& s);
// 木材規格指示 of the local work file (0 without a row).
void MokuKikakuSiji_Load(Connection& work, Settings& s);

// The error code of a finding: the area prefix of the line's kind and the
// number by the case (1: 3000, 2: 4000, 3: by the other line's kind), the
// class position and the numeric inside/outside class. Type fittings (kinds
// 6 and 7) take the prefix "C2" and count as bodies and surroundings.
QString SaimokuErr_Code(const Settings& s, int kind, int otherKind, int finishClass, const QString& naigai, int caseNo);

// Where the findings go: ﾌﾟﾙｰﾌｴﾗｰ of the calculation copy, texts of the error file.
struct ErrorSink {
    Connection* calc = nullptr;
    const K_ERRCHK::ErrorTexts* texts = nullptr;
};

// Appends the proof-error row of a finding. A failure is thrown
// (platform::Error); the caller fails its step with the message.
void SaimokuSetErrorOut(ErrorSink& sink, const platform::Value& lineSeq, const platform::Value& pairSeq,
                        const QString& code, int kind, int finishClass, const QString& naigai, const QString& unit,
                        const QString& costItem);

// Text helpers shared by the setting and the check.
QString textOf(const platform::Value& v);
QString rtrimmed(QStringView s);
// A number column as a whole number (0 when Null, blank or no number).
long long longOf(const platform::Value& v);
int intOf(const platform::Value& v);
// A whole-number column of the record set's current row, as longOf reads
// its value, without making the value where the backend holds the number.
long long longAt(const platform::db::Recordset& rs, int i);
// The trimmed text as a whole number; false when it is none.
bool codeNumber(QStringView text, long long& out);
// Finish code without leading zeros, at most nine of them cut (SIAGE_CODE_SORT).
QString codeSortKey(const QString& finishCode, bool siageCodeSort);

} // namespace Frm_SaimokuSet
