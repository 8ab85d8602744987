#pragma once
// Dimension texts of the room row (`最大寸法Ｘ`, `最大寸法Ｙ`, `増減寸法Ｘ`,
// `増減寸法Ｙ`, `天井`, and `巾木` of shape type 6): the value in hundredths
// as five characters, right-aligned with leading blanks ("  350" is 3.50);
// five blanks for none. On screen they read "##0.00", a zero as an empty cell.
#include <QString>
#include <QStringView>

namespace takeoff::shape {

// Five blanks: the stored form of no dimension.
QString blankDimText();
// The value of a stored text in metres: right-aligned in five characters,
// blanks as zeros, three digits of metres and two of hundredths; 0 when it
// is not made of digits.
double dimTextValue(QStringView stored);
// The cell text of a stored text: "3.50", or empty for 0.
QString dimTextToCell(QStringView stored);
// The stored text of a cell: a number from 0 to 999.99 with at most two
// decimals gives its hundredths right-aligned in five characters (3.5 and
// 3.50 give "  350", 12.05 " 1205"); blank or 0 gives five blanks.
QString cellToDimText(QStringView cell);
// True when a cell text is blank or such a number; a value of 1000 or more,
// a negative one or more than two decimals is refused like a non-number.
bool validDimCell(QStringView cell);

} // namespace takeoff::shape
