#pragma once
// The character tests with which the check rules judge a field's text. A
// blank is the half-width space; lengths are in characters.
#include <QString>
#include <QStringView>

namespace K_ERRCHK {

bool IsNum(QStringView s);          // exactly one digit
bool AreNum(QStringView s);         // digits, blanks and "."; false when empty
bool AreNumSign(QStringView s);     // digits, blanks, "." and "-"; false when empty
bool IsSpace(QStringView s);        // exactly one blank
bool AreSpace(QStringView s);       // only blanks; true when empty
bool IsLeftFull(QStringView s);     // the first character is no blank; true when empty
bool IsAlpha(QStringView s);        // exactly one letter A-Z or a-z
bool AreRange(QStringView s, QChar low, QChar high); // every code from low to high; false when empty
bool AreZero(QStringView s);        // only "0" and blanks; false when empty
bool IsZero(QStringView s);         // "0" or one blank
bool IsStrCheck(QStringView a, QStringView b); // same length, equal
bool IsDecimalStr(QStringView s);   // a decimal text (see the definition)
bool IsCodeChar(QStringView s);     // digits and capitals after leading blanks; true when empty
bool IsNumCode3(QStringView s);     // a non-zero code of at most three digits
bool IsCode10(QStringView s);       // a finish code of at most ten digits and capitals

} // namespace K_ERRCHK
