#include "common/kyotu_connerrors.h"

#include "platform/messages.h"

namespace kyotu {

namespace {

// The box's text; `shown` gets the number of errors in it.
QString connectionErrorsText(const platform::db::ErrorCollection& errors, int& shown)
{
    const QChar cr = QLatin1Char('\r');
    QString blocks;
    int count = 0;
    for (const platform::ErrorInfo& e : errors.items()) {
        if (e.number == 0)
            continue;
        ++count;
        // Error numbers are 32-bit: 0x80040E14 shows as -2147217900.
        blocks += QStringLiteral("Error #") + QString::number(static_cast<qint32>(e.number)) + cr;
        blocks += QStringLiteral("   ") + e.description + cr;
        blocks += QStringLiteral("   (Source: ") + e.source + QLatin1Char(')') + cr;
        blocks += QStringLiteral("   (SQL State: ") + e.sqlState + QLatin1Char(')') + cr;
        blocks += QStringLiteral("   (NativeError: ") + QString::number(e.nativeError) + QLatin1Char(')') + cr;
        blocks += QStringLiteral("   No Help file available") + cr + cr;
    }
    shown = count;
    if (count == 0)
        return {};
    return QStringLiteral("データベースにエラーが発生しました。(エラー数=") + QString::number(count)
        + QStringLiteral(")\r\n") + blocks;
}

} // namespace

int Show_ConnErrors(platform::db::Connection& connection)
{
    int count = 0;
    const QString text = connectionErrorsText(connection.errors(), count);
    if (count > 0)
        platform::msgBox(text, platform::mb::OKOnly);
    return count;
}

} // namespace kyotu
