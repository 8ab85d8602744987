#pragma once
// 増減式入力設定 of `オプションＶ２`: what the by-part summary editor takes
// for a quantity, formulas (0) or quantities typed into the cell (1). The
// project's value governs its editor; the system defaults' value is what
// new projects receive.
#include "platform/db/connection.h"

#include <optional>

namespace summaries::by_part_editor {

inline constexpr int kZogenFormulas = 0;
inline constexpr int kZogenTyped = 1;

// The value of the option row (Null counts as formulas); none without a row.
std::optional<int> readZogenInpMode(platform::db::Connection& options);
// The value written into every option row.
void writeZogenInpMode(platform::db::Connection& options, int mode);

} // namespace summaries::by_part_editor
