#pragma once
// The stored and shown forms of the codes of a finish-list line.
//
// Codes are stored right-aligned and filled with "0" on the left (part 3,
// finish 10, location 3, cost item 3, summary 2); a grid shows them with the
// leading zeros turned to blanks and trimmed. Material and spec codes are
// typed as six characters and stored as a class part and a code part of
// three each, "000" as three blanks. The conversion factor is stored as the
// factor times 1000 in six characters, right-aligned.
#include "common/name_text.h"

#include <QString>
#include <optional>

namespace Edit_S1 {

// Leading "0" as blanks, trimmed: "001" -> "1", "   " -> "".
QString ShownCode(const QString& stored);
// Right-aligned in `width`, leading blanks as "0"; a blank text gives
// `width` blanks. A text longer than `width` keeps its last `width`
// characters.
QString StoredCode(const QString& typed, int width);
// A part code: "1" -> "001"; blank or a value of 0 -> three blanks.
QString PartCodeStore(const QString& typed);
// A finish code of column 3 in stored form; ten blanks when blank.
QString FinishCodeStore(const QString& typed);
// "0000000000" (no code) and "ZZZZZZZZZZ" (reserved) are no finish codes.
bool IsRefusedFinishCode(const QString& stored);

// A six-character code (material or spec) as stored: class part and code
// part, each three characters zero-filled, "000" as three blanks.
struct Code6 {
    QString cls;
    QString code;
    bool operator==(const Code6&) const = default;
};
// Typed text right-aligned in six and split; a blank text gives blanks.
Code6 SplitCode6(const QString& typed);
// The shown form of a stored pair: class 012 with 005 shows "12005", 005
// alone "5". A class part alone shows its digits followed by three blanks
// ("12   "), so that the shown text stores back as the same class part.
QString JoinCode6(const QString& cls, const QString& code);

// The factor as stored: 1.5 -> "  1500"; blank, 0 or no number -> six
// blanks; values beyond the six characters are held at the nearest limit.
QString FactorStore(const QString& shown);
// The shown form "##0.000" of a stored factor: "  1500" -> "1.500"; blank
// -> ""; a stored text that is no number shows as it stands, trimmed.
QString FactorShown(const QString& stored);

// A code cell with its full-width letters and digits folded to half width;
// nullopt when it still holds anything but letters, digits and blanks.
std::optional<QString> FoldCodeCell(const QString& text);

// A text fitted to `bytes` code-page bytes and filled with blanks to them
// (names of the list are stored blank-filled); CR and LF removed.
QString FitBytes(const QString& text, int bytes);

} // namespace Edit_S1
