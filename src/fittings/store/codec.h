#pragma once
// The stored forms of the fitting tables (O_建具拾１, O_建具拾２, O_建具拾３,
// their TYPE twins and the flat rows O_建具拾C1 of a run): every writer and
// reader of fittings goes through these.
//
// - Symbols are left-aligned and blank-padded to 8 bytes; 8 blanks when empty.
// - Sizes and counts are right-aligned with blanks (6 bytes for sizes, 3 for
//   counts); blanks of the width when empty.
// - Codes are zero-filled: cost items 3, summary codes 2, material and
//   specification codes 6; a code that is no number is blanks of its width.
// - The inside/outside code: "0" interior, "1" exterior, and 共用 stored as
//   one blank, which the lists show as "2"; an empty choice is "0".
// - Names of up to 64 bytes are kept as two lines of 32 Shift-JIS bytes:
//   the first line padded to 32 bytes, then the second without trailing
//   blanks; split again at byte 32 on a character boundary.
// - Numbers stored as text read with every blank as "0", then the leading
//   number; Null, empty or no number is 0.
// All byte widths count Shift-JIS bytes.
#include "platform/db/connection.h"
#include "platform/value.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace fittings::codec {

using platform::Value;

// Stored widths.
inline constexpr int kSymbolWidth = 8;
inline constexpr int kSizeWidth = 6;
inline constexpr int kCountWidth = 3;
inline constexpr int kNameLine = 32;

// ---- numbers ---------------------------------------------------------------

// A number stored as text: blanks read as "0", then the leading number (sign,
// digits, one point); 0 when there is none. A stored number is its value.
double StoredNumber(const Value& v);
double StoredNumber(QStringView text);
inline double StoredNumber(const QString& text) { return StoredNumber(QStringView(text)); }
// The leading number of a text (sign, digits, one point), 0 when none;
// `skipBlanks` leaves out the blanks anywhere in the text first.
double LeadingNumber(QStringView text, bool skipBlanks = false);
// True when the text, blanks around it left out, is a plain number
// (" 2", "2.0"; not "", "2a", "1E5").
bool IsNumber(const Value& v);
// The number a text reads as (the evaluator's answers, CDbl's rules);
// nothing for "", "ERR" and any other text that is no number.
std::optional<double> TextNumber(QStringView text);
// x rounded half up to `d` decimals on its absolute value with the sign put
// back, in decimal fixed point as kyotu::RoundCur in its half-up mode rounds a
// double (1.805 to 1.81); for 0 to 4 decimals without making values.
double RoundHalfUp(double x, int d);
// The plain decimal text of a value: no exponent, no trailing zeros, up to
// 15 significant digits (0.9, 2, 1.805).
QString NumberText(double v);

// ---- writing ---------------------------------------------------------------

// The symbol left-aligned in 8 bytes (cut on a character boundary).
QString Symbol(QStringView symbol);
// A size or count typed as text, right-aligned in `width` bytes; blanks of
// the width when empty. A longer text keeps its last `width` bytes.
QString RightAligned(QStringView text, int width);
// The body's cost item: every blank "0", padded on the left with "0" to 3.
// An empty code gives `defaultCode` in the same form (3 blanks when empty).
QString BodyCostItem(QStringView typed, QStringView defaultCode = {});
// A code of a surroundings item normalised to `width` (6 material and
// specification, 3 cost item, 2 summary): every blank "0", right-aligned in
// the width, its first `width` bytes, leading blanks "0" (123 -> 000123, 5 ->
// 005). An empty code is blanks of the width; a material or specification
// code (width 6) or summary code (width 2) that is then no number is blanks.
QString ItemCode(QStringView typed, int width);
// The stored forms of three surroundings columns: the unit code (one
// letter or digit, else one blank), 附属個所 (three blanks when empty, five
// when no number, else its first 5 bytes) and 数量 (20 blanks when empty
// or no number).
QString ItemUnit(QStringView typed);
QString ItemCount(QStringView typed);
QString ItemQuantity(QStringView typed);
// The body's summary code: two digits (5 -> 05); blanks when empty or not a number.
QString SummaryCode(QStringView typed);
// The inside/outside code from the list code ("0", "1", "2" for 共用): "2"
// is stored as one blank, an empty choice as "0".
QString Naigai(QStringView listCode);
// The factor as shown (digit, point, digit: "1.2") stored as its two digits
// right-aligned in 2 ("12", " 5"); one blank when empty or not a number.
QString Factor(QStringView shown);
// The skirting mark: "1" or one blank.
QString Skirting(bool interrupts);
// A body's area formula as a whole: the shown (automatic) formula, then the
// manual one after a "+", or directly when the manual one is blank or
// begins with "-".
QString JoinedAreaFormula(const QString& shown, const QString& manual);
// A name of two lines stored as one text: the first line (CR and LF
// removed) padded to 32 bytes, then the second without trailing blanks; 32
// blanks when both are empty.
QString TwoLineName(QStringView first, QStringView second);
// A one-line name (up to 64 bytes) split into its two stored lines.
QString TwoLineName(QStringView whole);

// ---- reading ---------------------------------------------------------------

// The list code of a stored inside/outside code: one blank -> "2".
QString NaigaiListCode(QStringView stored);
// The two lines of a stored name: at most 32 bytes (without trailing blanks)
// go whole into the first; a longer one splits at byte 32, one byte earlier
// when byte 32 is the first half of a character; the first line without
// trailing blanks.
std::pair<QString, QString> NameLines(QStringView stored);
// Bytes `start` to `start + length - 1` (from 1) of the text padded with
// blanks to that end, as a fixed field of a record reads them.
QString NameBytes(QStringView stored, int start, int length);
// The two halves of a 6-byte code (class, number) of the flat rows: bytes 1
// to 3 and from byte 4 on; three blanks each when the code is empty.
std::pair<QString, QString> CodeHalves(QStringView code);

// Every row of a query of the fitting tables at once (none: no row).
platform::db::RowArray RowsOf(platform::db::Connection& db, const QString& sql);
// The same with bound values.
platform::db::RowArray RowsOf(platform::db::Connection& db, const QString& sql, const platform::db::Params& values);
// Keys a statement that asks for many fittings by their keys binds
// (platform::db::keyChunks).
inline constexpr size_t kKeysAStatement = 500;


// The code forms of one run: a code through kyotu::LSpaceToZeroCode
// (leading blanks "0", "000" one blank), each distinct text worked out once.
class CodeForms {
public:
    const QString& operator()(const QString& code);
    const QString& operator()(const Value& code);

private:
    QHash<QString, QString> forms_;
};

// ---- whole rows ------------------------------------------------------------

// A fitting as the editor holds it, before it is stored.
struct Body {
    QString symbol;
    QString naigai = QStringLiteral("0"); // list code: "0", "1", "2" (共用)
    int finishClass = 0;                  // 仕上区分ｺｰﾄﾞ, 0 none
    QString floor;                        // 階ｺｰﾄﾞ1 as typed (" 1", "B1", "GG"...)
    QString costItem;                     // typed; empty takes the default
    QString summary;                      // 本体集計コード as typed
    QString materialCode, specCode;       // 本体材料名称コード, 本体規格名称コード (6 digits)
    QString materialName, specName;       // names of one or two lines
    QString shape;                        // 1 to 13, empty for none
    QString W, H, A, B;                   // millimetres as typed
    QString count;                        // 本体個所
    bool skirting = false;
    QString formula;                      // 計算式 (manual area formula)
    QString shownFormula;                 // 表示計算式
    QString multiplier, total;            // 倍数, 合計数量
};

// A surroundings item of a fitting.
struct Item {
    QString materialClass;        // 材料区分 "1" .. "7"
    QString costItem;             // typed; empty takes the default of its class
    QString summary;              // 附属集計コード as typed
    QString materialCode, specCode; // 6 digits as typed
    QString materialName, specName;
    QString factor;               // shown form "1.2"
    QString pattern;              // 材料形状 A to I
    QString unit;                 // 単位 code
    QString sign;                 // "-" or empty
    QString width, height;        // 附属巾, 附属高さ (mm)
    QString count;                // 附属個所 (the editor's 倍数 column)
    QString quantity;             // 数量
    QString formula;              // 附属計算式
    QString multiplier;           // 附属倍数 (the editor's 個所 column)
    QString total;                // 附属合計数量
    QString shownFormula;         // 表示計算式
};

// The default cost items of 科目設定: the body's (建具本体) and those of the
// surroundings classes 1 to 7 (建具塗装 … 建具内装), as stored.
struct CostItemDefaults {
    QString body;
    QString byClass[8]; // index 1 .. 7
};

using Row = std::vector<std::pair<QString, Value>>;

// One row of stored columns inserted into `table` (a name from a Kind), every value bound.
void InsertRow(platform::db::Connection& db, const QString& table, const Row& row);

// The stored columns of a body row (O_建具拾１ or its twin) with its keys.
Row BodyRow(const Body& b, int key1, int key2, const CostItemDefaults& defaults);
// The stored columns of the n-th (1, 2, ...) surroundings row of a body.
// `bodyCostItem`/`bodySummary` are the body's stored codes (the summary
// default); `symbol` is written on the first row only.
Row ItemRow(const Item& it, int key1, int n, const QString& symbol, const QString& bodyCostItem,
            const QString& bodySummary, const CostItemDefaults& defaults);

} // namespace fittings::codec
