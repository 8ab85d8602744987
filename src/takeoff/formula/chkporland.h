#pragma once
// The syntax check of a take-off formula: a recursive descent over the
// normalised formula (expression, term, factor, as the evaluator reads it)
// that works out no value. It knows which two-letter symbols exist in the
// room (registers AA to ZZ that earlier lines set through a register suffix,
// shot sides and pillars aa to zz), checks memory symbols against the states
// of the room's memory formulas and hands fitting symbols to its target.
// Every fault is a number from 20000 to 29999 handed to the target; after a
// fault the check goes on, so one formula can report several.
//
// Targets: 0 the proof check of a calculation (calc/proof/formula_check.h),
// 1 and 2 the by-part summary editor and its quantity dialog, 3 the take-off
// screen's formula error list (ErrorListTarget below).
#include "takeoff/formula/d9_cal.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>

namespace chkporland {

// The symbol tables of the room being checked.
struct SymbolTables {
    // [second letter - 'A'][first letter - 'A']: non-zero when register XY is set.
    std::uint8_t reg[26][26] = {};
    // [last letter - 'a'][first letter - 'a']: non-zero for a shot side or pillar.
    std::uint8_t shot[26][26] = {};
    // Evaluation state of the memory formula of G..Z (index letter - 'G'); 0 valid.
    std::uint8_t memoryState[20] = {};
    void clearRegisters();
    void clearShots();
    void markShot(QStringView symbol);
};

// The fitting bodies' 建具形状, 本体増減巾 and 本体増減高さ by trimmed symbol.
struct FittingDics {
    const QHash<QString, QString>* keijo = nullptr;
    const QHash<QString, QString>* zogenW = nullptr;
    const QHash<QString, QString>* zogenH = nullptr;
};

// Where the check's findings go.
class Target {
public:
    virtual ~Target() = default;
    virtual int number() const = 0;
    // A fault numbered 20000..29999.
    virtual void raise(int fault) = 0;
    // A name the factor level takes as a fitting symbol (its first ten
    // characters, or the part before the colon); true when that is a fault.
    virtual bool fittingSymbol(QStringView symbol) = 0;
    // Target 0 only: a lower-case two-letter symbol the room lacks (written at
    // once as its own proof-error row instead of fault 21460).
    virtual void shotSymbolMissing() {}
};

// The parser. One Checker serves the lines of a room (its tables carry the
// registrations from line to line); the caller clears and loads the tables.
class Checker {
public:
    Checker(Target& target, bool tatKigoInputX) : target_(target), tatKigoInputX_(tatKigoInputX) {}

    SymbolTables tables;
    FittingDics dics;

    // The symbol pass (grammar, symbols, leading zeros, register suffix) of a
    // normalised formula; a formula beginning with "+", "-" or "=" reads as
    // "0". True when it raised a fault. An empty formula raises nothing.
    bool symbolPass(QStringView formula);
    // The character pass: what may follow ")" and the bracket balance. True
    // when it raised a fault.
    bool characterPass(QStringView formula);

    // The leading-zero rule: an operand of two or more Shift-JIS bytes (before
    // the first "=") beginning with "0" whose second byte is not ".".
    static bool ZeroLead_Check(QStringView formula, bool tatKigoInputX);

private:
    void raise(int fault);
    void nextChar();
    void expr();
    void term();
    void factor();
    void number();
    QString getName();
    void regSuffix();
    void checkName(const QString& name);
    void checkColonSuffix(const QString& name, qsizetype colon, QString& fittingPart);
    bool isMulX() const;

    Target& target_;
    bool tatKigoInputX_ = false;
    QString text_;
    qsizetype pos_ = 0;      // index of the next character to read
    char16_t cur_ = 0;       // kEnd at the end of the text
    int raised_ = 0;
    int depth_ = 0;
};

constexpr char16_t kEnd = 258;

// Content and advice of a fault as the take-off screen lists it; empty for a
// number the list does not know.
struct FaultText {
    QString content;
    QString advice;
};
FaultText faultText(int fault);

// Target 3: the take-off screen's formula error list. A fault sets
// Siki_ErrFlg; while Chk_ErrMode is on it is listed under `errorRow` with
// level "E" and sets Chk_ErrFound. A fitting symbol missing from the
// screen's list is listed as "建具記号登録なし".
class ErrorListTarget : public Target {
public:
    int number() const override { return 3; }
    void raise(int fault) override;
    bool fittingSymbol(QStringView symbol) override;

    D9_Cal::ErrorReporter* errors = nullptr;
    const QStringList* fittingSymbols = nullptr; // the screen's fitting symbols
    QString errorRow;
    bool Chk_ErrMode = false;
    bool Siki_ErrFlg = false;
    bool Chk_ErrFound = false;

private:
    void list(const QString& content, const QString& advice);
};

// The live passes of a take-off line (target 3): the caller's registration
// table `reg` (26 × 26, [second - 'A'][first - 'A']) is copied in and back
// so that registrations carry to the following lines. ExpChk_Kigo is false
// for an empty formula; both are true when they listed a fault.
bool ExpChk_Kigo(Checker& checker, QStringView formula, std::uint8_t (*reg)[26]);
bool ExpChk_Moji(Checker& checker, QStringView formula, std::uint8_t (*reg)[26]);

} // namespace chkporland
