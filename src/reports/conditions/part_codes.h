#pragma once
// The part codes of the conditions dialog: their stored and shown forms, the
// twenty boxes of the document-quantity ranges (`資料数量設定`), the thirty
// boxes of the fitting deductions (thirty columns of `オプションＶ２`), the
// ten shot codes (`部位ｺｰﾄﾞ設定`) and the checks of all three.
//
// A code is stored as three characters: the entry right-aligned with its
// leading blanks as "0" ("5" is "005", an empty box "000", which means no
// code); it is shown with its leading zeros dropped ("005" shows "5", "000"
// shows nothing).
#include "platform/value.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace conditions {

// The stored form of a box or cell (trimmed first).
QString storedCode(const QString& box);
// The shown form of a stored value (Null and blanks: empty).
QString shownCode(const platform::Value& stored);

// The boxes a check points at.
enum class Boxes { Siryo, Tategu, ShotInside, ShotOutside };

// The document-quantity boxes: element p (0 床, 1 巾木, 2 壁, 3 天井, 4 廻縁)
// and number n (1 to 4) is box p + 5 (n - 1), stored in the column of the
// element with the full-width number n.
QString siryoColumn(int box);
// The fitting-deduction boxes: element q (0 床, 1 天井, 2 巾木, 3 廻縁, 4 壁),
// range r (1 to 3), start (Ｓ) and end (Ｅ): box q × 6 + (r − 1) × 2, + 1 for
// the end.
QString tateguColumn(int box);
// The shot codes: boxes 0 to 4 are 床, 巾木, 壁, 天井, 廻縁.
QString shotColumn(int box);

using SiryoBoxes = std::array<QString, 20>;
using TateguBoxes = std::array<QString, 30>;
using ShotBoxes = std::array<QString, 5>;

// A failed check: its message and title, the tab brought forward and the
// box focused (-1 none).
struct CodeFailure {
    QString message;
    QString title;
    int tab = 0;
    Boxes boxes = Boxes::Siryo;
    int box = -1;
    bool operator==(const CodeFailure&) const = default;
};

// The checks of the document quantities: presence and zero tests, then the
// order and the overlap of every range.
std::optional<CodeFailure> checkSiryo(const SiryoBoxes& b);
// The checks of the fitting deductions. The notices shown on the way (an
// empty first range of 床, 巾木 or 壁) are added to `notices`.
std::optional<CodeFailure> checkTategu(const TateguBoxes& b, QStringList& notices);
// The zero test of the shot codes, inside then outside.
std::optional<CodeFailure> checkShot(const ShotBoxes& inside, const ShotBoxes& outside);

} // namespace conditions
