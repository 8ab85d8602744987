#pragma once
// The work types of the outside imports' cost items, set in the work-type
// file Vantorix_Koshu.ini: section "Name" the work type's name and section
// "Code" its cost-item code, keys "1" to "26". Values are read up to 128
// characters; a missing file or key leaves the value empty. A code is a
// whole number of 0 to 999 written with three digits ("5" gives "005",
// "9.6" gives "010"); any other non-blank code, and a file over 1 MiB or one
// that cannot be read, refuses the file with a message naming it (and the
// key), so that no import runs on codes that no cost item can hold.
#include <QString>
#include <array>
#include <optional>

namespace exchange::outside {

struct WorkTypeSetting {
    QString name, code; // code: three digits or empty
};
using WorkTypeSettings = std::array<WorkTypeSetting, 26>; // keys 1 to 26

std::optional<WorkTypeSettings> ReadWorkTypeSettings(const QString& iniPath, QString* error);

} // namespace exchange::outside
