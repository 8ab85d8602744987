#pragma once
// The increase/decrease formula engine: reads one formula of a take-off line
// and evaluates it against the values of its room (dimensions, areas, shape
// sides, shot sides and pillars, memory values, registers, fittings), and
// beside the value builds the value display (the formula with the values put
// in) and the symbol display (the formula with each symbol's value noted in
// brackets and the register suffix at the end).
//
// The engine neither reads the screen nor loops over lines. A room evaluation
// fills a Context for the room, then calls an entry line by line in line
// order: a register is defined by the suffix of an earlier line ("=2AB" adds
// the line's value to register AB) and read by later lines as the name AB.
//
// Data the engine does not hold itself (automatic formulas, shot sides and
// pillars, fittings) come through a Resolver; formula errors go to an
// ErrorReporter. Both are owned by the caller.
#include "platform/value.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace D9_Cal {

using platform::Currency;

// One row of the formula error list: the grid row of the take-off line (empty
// when the error belongs to no line), the level ("E"), what is wrong and what
// to do about it.
struct FormulaErrorRow {
    QString errorRow;
    QString errorLevel;
    QString errorContent;
    QString errorDeal;
    bool operator==(const FormulaErrorRow&) const = default;
};

// Receiver of formula errors; the formula error list implements it.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void setErrorInfo(const FormulaErrorRow& row) = 0;
};

// The simplest receiver: the rows in the order they came.
class FormulaErrorList : public ErrorReporter {
public:
    void setErrorInfo(const FormulaErrorRow& row) override { rows.push_back(row); }
    QList<FormulaErrorRow> rows;
};

// What the engine asks of the rest of the system while it evaluates.
class Resolver {
public:
    virtual ~Resolver() = default;

    // The automatic formula (演算式 of 自動演算式) of a shape type and an
    // automatic-calculation code; a blank type or code is looked up as "0";
    // empty when there is none. The text must stay valid while the resolver
    // lives (the automatic formulas are held in memory).
    virtual QStringView autoFormula(QChar shapeType, QStringView code);

    // Length of the shot-outline side or perimeter of the pillar named by two
    // lower-case letters, in the room `roomKey` of the take-off kind (1 finish,
    // 2 type); 0 when the name is neither. False when the room's shot code
    // cannot be read (the evaluation then fails). The shot outline is searched
    // first; the pillars are read with the in-memory pillar rows emptied.
    virtual bool shotSideOrPillar(double roomKey, int kind, QStringView name, double& value);

    struct FittingQuery {
        double roomKey = 0;         // キー１ of the room (mode 0)
        QStringView symbol;         // the fitting symbol, at most ten characters
        QStringView partOrUnit;     // the line's part code, or its unit
        int mode = 0;               // 0 room taken off on screen, 1 calculated fittings
        int kind = 1;               // 1 finish take-off, 2 type take-off
        // The room's inside/outside kind (Context::Tategu_Naigai): which of
        // several fittings of one symbol is taken first.
        QStringView naigai = u"0";
        bool withFormula = false;   // also the fitting's deduction formula
    };
    struct FittingValue {
        double value = 0;
        bool dimensionSuffix = false; // the symbol ended in ":W", ":H", ":w" or ":h"
        QString formula;              // the deduction formula, when asked for
    };
    // The quantity a fitting symbol stands for in that part of the room; 0
    // when no fitting carries the symbol. False when the lookup failed.
    virtual bool fitting(const FittingQuery& query, FittingValue& out);
    // The same through the older-version export's own connection.
    virtual bool fittingOther(const FittingQuery& query, FittingValue& out);
};

// Why an evaluation failed.
enum class Fault : std::uint8_t {
    None,
    MissingOperand,      // an operator found no operand
    NoMemorySlot,        // a single letter u to z
    LowerCaseRegister,   // export variant: a two-letter name with a lower-case letter
    RegisterName,        // suffix register letters not A to Z
    SuffixCut,           // the text ended inside the suffix
    OutOfRange,          // a value beyond the fixed-point range, or a double overflow
    TooManyDecimals,     // fixed-point mode: a number with 15 or more decimals
    LookupFailed,        // shot code or fitting lookup failed
    TooDeep,             // brackets or register suffixes nested beyond any real formula
};

template <class T>
struct Result {
    T value{};
    Fault fault = Fault::None;
    bool ok() const { return fault == Fault::None; }
};

// Registers AA to ZZ of the room: plane 0 the value, plane 1 the defined flag,
// indexed [plane][second letter - 'A'][first letter - 'A'].
struct RegisterTable {
    double cell[2][27][27] = {};
    void clear();
    bool isDefined(char16_t first, char16_t second) const;
    double value(char16_t first, char16_t second) const;
};

// The evaluation context of one room, filled by the caller before the room's
// first line; the engine only reads it, except for the registers, the error
// flag, the note suppression and the displays.
struct Context {
    Currency Heya_Sunpo[6];          // A to F
    Currency Heya_Menseki[4];        // S floor area, L perimeter, M wall area, N wall area without skirting
    Currency Heya_Hen[20];           // shape sides a to t
    Currency Memory_Kei[3][20];      // [0][letter - 'G'] value, [1] status, [2] unused here
    RegisterTable Reg_Tbl;
    QChar Heya_KeijoType = QLatin1Char(' ');
    std::uint8_t Cal_DblMode = 0;    // 1 double mode, anything else fixed-point
    std::uint8_t Opt_GyokeiSiji = 0; // 行計指示: round to two decimals before a register addition
    std::uint8_t Opt_TateguKaiko = 0;// 建具開口指示: zero applies the 0.5 rule to fittings
    std::uint8_t Opt_SiageListKbn = 0; // 仕上リスト区分: non-zero hands the fitting lookup the unit
    // The multiplication sign of both displays: "X" (the screen), "*" when
    // the project's 乗算記号指示 is 1 (the calculation run).
    char16_t Opt_MulSign = u'X';
    // The calculation run's symbols: a symbol may also begin with "_" or
    // "`" (as the formula check lets it), and a lone u to z, "_" or "`"
    // reads 0 instead of failing.
    bool Opt_RunSymbols = false;
    // Opt_10: how printed formulas note a symbol (0 the symbol and its value,
    // 1 the symbol only, 2 the symbol and its dimensions). Loaded with the
    // room for the printing callers; the evaluation reads it only where
    // Memory_SikiText is set (the calculation run): with 2 a memory symbol
    // is noted with its formula expanded, a fitting symbol with its
    // deduction formula, instead of their values.
    std::uint8_t Opt_KigoDsp = 0;
    // The room's memory formula texts, G to Z (20 entries, empty where a
    // memory has none); nullptr outside the calculation run.
    const QString* Memory_SikiText = nullptr;
    // The calculation run: E of a roof room (shape type "6") is shown with
    // three decimals when its slope coefficient has three.
    bool Opt_RoofE3 = false;
    // Inside/outside kind of the room handed to the fitting lookup: "0"
    // interior, "1" exterior, " " miscellaneous. Among several fittings of
    // one symbol the lookup prefers the one of the room's own kind.
    QString Tategu_Naigai = QStringLiteral("0");
    QString Gyo_BuiCode = QStringLiteral("   ");
    QString Gyo_Tani = QStringLiteral(" ");
    double D9_HeyaKey1 = 0;
    std::uint8_t D9_HiroiKbn = 1;
    bool Chk_ErrMode = false;
    bool Chk_ErrFound = false;
    std::uint8_t Siki_KigoDspOff = 0;

    // The two displays; the engine only appends to them. Build_Displays off
    // leaves them alone (the batch runs that store no display).
    bool Build_Displays = true;
    QString Siki_DispStr;
    QString Siki_KigoDispStr;
    // Empties both displays, keeping their buffers.
    void clearDisplays();

    Resolver* resolver = nullptr;     // nullptr: no automatic formulas, shots or fittings (all 0)
    ErrorReporter* errors = nullptr;  // nullptr: reports only set Chk_ErrFound

    // Clears the room part: values, memory table and registers (not the
    // options, resolver or reporter).
    void clearRoom();
};

// The entries. `formula` is the normalised formula text; `autoCode` the
// line's automatic-calculation code (" " when none); `kind` the take-off kind
// handed to the lookups; `lineNo` the line's grid row as text, empty when the
// evaluation belongs to no row (then no zero-dimension rows are reported).
// An empty formula gives 0 and leaves the displays untouched; a formula that
// yields no operand at all (only blanks, brackets, or a character that starts
// no operand) gives 0 as well.
// The symbol display's note of memory symbol `slot` (0 G … 19 Z) in the
// calculation run with Opt_KigoDsp 2: its formula text with every room
// dimension, room value and side followed by its value in brackets
// ("A[5.40]"), every memory symbol by its own formula expanded in brackets.
// Empty without formula texts.
QString Memory_Expand(const Context& ctx, int slot);
Result<double> SikiCal_Dbl(Context& ctx, QStringView formula, QStringView autoCode, int kind, QStringView lineNo);
Result<Currency> SikiCal_Cur(Context& ctx, QStringView formula, QStringView autoCode, int kind, QStringView lineNo);

// The export variant of the older-version export: no line number and no
// reports, every two-letter name is a register, fittings through
// Resolver::fittingOther with the line's part code.
Result<double> SikiCal2_Dbl(Context& ctx, QStringView formula, QStringView autoCode, int kind);
Result<Currency> SikiCal2_Cur(Context& ctx, QStringView formula, QStringView autoCode, int kind);

// Character class tests of the formula language (codes of the UTF-16 text).
constexpr bool IsEiji(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsEijiUpper(int c) { return c >= 'A' && c <= 'Z'; }

// The number patterns the displays use: `decimals` decimals, at least one
// integer digit, no grouping, rounding half away from zero on the value's
// fifteen-digit decimal form ("###0.00" is decimals 2).
QString formatDecimals(double value, int decimals);

} // namespace D9_Cal
