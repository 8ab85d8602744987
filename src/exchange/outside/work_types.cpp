/*
 * Reads 26 work-type names and codes from an INI file into a fixed array, all or nothing: one bad
 * code discards the entries read before it. A path that is empty or does not exist gives the array
 * with blank entries, not an error.
 */
#include "exchange/outside/work_types.h"

#include "exchange/outside/outside_text.h"
#include "platform/inifile.h"

#include <QFileInfo>
#include <cmath>

namespace exchange::outside {

namespace {

constexpr qint64 kWorkTypesMaxBytes = 1 << 20;
constexpr int kWorkTypesValueChars = 128;

QString workTypesFileName(const QString& iniPath) { return QFileInfo(iniPath).fileName(); }

} // namespace

std::optional<WorkTypeSettings> ReadWorkTypeSettings(const QString& iniPath, QString* error)
{
    WorkTypeSettings out;
    const QFileInfo info(iniPath);
    if (iniPath.isEmpty() || !info.exists())
        return out;
    const auto refuse = [&](const QString& message) -> std::optional<WorkTypeSettings> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    const QString file = workTypesFileName(iniPath);
    // The size is checked before loading, so an oversized file is not parsed; exactly 1,048,576
    // bytes still passes.
    if (!info.isFile() || info.size() > kWorkTypesMaxBytes)
        return refuse(QStringLiteral("工種設定ファイル(%1)を読み込めません。").arg(file));
    platform::IniFile ini(iniPath);
    if (!ini.load())
        return refuse(QStringLiteral("工種設定ファイル(%1)を読み込めません。").arg(file));
    for (int k = 1; k <= 26; ++k) {
        const QString key = QString::number(k);
        WorkTypeSetting& w = out[size_t(k - 1)];
        w.name = ini.value(QStringLiteral("Name"), key).value_or(QString()).left(kWorkTypesValueChars);
        const QString raw = ini.value(QStringLiteral("Code"), key).value_or(QString()).left(kWorkTypesValueChars);
        // A blank code is allowed: the entry keeps its name and an empty code.
        if (raw.trimmed().isEmpty())
            continue;
        const std::optional<double> d = OutsideNumber(raw);
        // Rounded half up as the three-digit format rounds.
        const double whole = d && std::isfinite(*d) ? std::floor(*d + 0.5) : -1.0;
        // Text that gives no finite number arrives here as -1 and is refused; 999.4 rounds to 999
        // and passes, while 999.5 becomes 1000 and does not.
        if (whole < 0.0 || whole > 999.0)
            return refuse(QStringLiteral("工種設定ファイル(%1)の[Code] %2 の科目コードが正しくありません。(%3)").arg(file, key, raw.left(16)));
        w.code = QStringLiteral("%1").arg(int(whole), 3, 10, QLatin1Char('0'));
    }
    return out;
}

} // namespace exchange::outside
