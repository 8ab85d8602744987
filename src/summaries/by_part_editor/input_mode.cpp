/*
 * Reads and writes the one option column that decides how quantities are entered.
 */
#include "summaries/by_part_editor/input_mode.h"

namespace summaries::by_part_editor {

std::optional<ZogenInput> readZogenInpMode(platform::db::Connection& options)
{
    auto rs = options.query(QStringLiteral("SELECT 増減式入力設定 FROM オプションＶ２"));
    if (rs->eof())
        return std::nullopt;
    const platform::Value v = rs->value(0);
    // Null and empty are tested ahead of toInt, so a blank option never reaches the conversion and
    // falls to Formulas.
    return !v.isNull() && !v.isEmpty() && v.toInt() == 1 ? ZogenInput::Typed : ZogenInput::Formulas;
}

void writeZogenInpMode(platform::db::Connection& options, ZogenInput mode)
{
    options.execute(QStringLiteral("UPDATE オプションＶ２ SET 増減式入力設定 = ?"),
                    {platform::Value(static_cast<int>(mode))});
}

} // namespace summaries::by_part_editor
