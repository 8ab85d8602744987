#include "summaries/by_part_editor/input_mode.h"

namespace summaries::by_part_editor {

std::optional<int> readZogenInpMode(platform::db::Connection& options)
{
    auto rs = options.query(QStringLiteral("SELECT 増減式入力設定 FROM オプションＶ２"));
    if (rs->eof())
        return std::nullopt;
    const platform::Value v = rs->value(0);
    return v.isNull() || v.isEmpty() ? kZogenFormulas : (v.toInt() == kZogenTyped ? kZogenTyped : kZogenFormulas);
}

void writeZogenInpMode(platform::db::Connection& options, int mode)
{
    options.execute(QStringLiteral("UPDATE オプションＶ２ SET 増減式入力設定 = ?"),
                    {platform::Value(mode == kZogenTyped ? kZogenTyped : kZogenFormulas)});
}

} // namespace summaries::by_part_editor
