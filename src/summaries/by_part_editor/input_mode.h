#pragma once
// 増減式入力設定 of `オプションＶ２`: what the by-part summary editor takes
// for a quantity, formulas (0) or quantities typed into the cell (1). The
// project's value governs its editor; the system defaults' value is what
// new projects receive.
#include "platform/db/connection.h"

#include <optional>

namespace summaries::by_part_editor {

// What the editor takes for a quantity; the number is the stored value.
enum class ZogenInput { Formulas = 0, Typed = 1 };

// The value of the option row (Null or any number but 1 counts as
// formulas); none without a row.
std::optional<ZogenInput> readZogenInpMode(platform::db::Connection& options);
// The value written into every option row.
void writeZogenInpMode(platform::db::Connection& options, ZogenInput mode);

} // namespace summaries::by_part_editor
