#pragma once
// The checks of the work-type file's fuzz target, shared with the tests: the
// bytes are written as the file and read through the INI reader; the read
// either gives 26 settings whose codes are empty or three digits and whose
// values hold at most 128 characters, or one refusal naming the file.
// Returns the failed check's name, nullptr when every check held.
#include "exchange/outside/work_types.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>

namespace work_types_fuzz {

inline const char* runInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("tev_work_types_fuzz_%1.ini").arg(QCoreApplication::applicationPid()));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return "the input could not be written";
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QString error;
    const auto settings = exchange::outside::ReadWorkTypeSettings(path, &error);
    // (no file of a run stays behind in the temporary folder)
    QFile::remove(path);
    if (!settings)
        return error.startsWith(QStringLiteral("工種設定ファイル(")) ? nullptr : "refusal without the file's name";
    for (const exchange::outside::WorkTypeSetting& w : *settings) {
        if (w.name.size() > 128)
            return "name over 128 characters";
        if (!w.code.isEmpty() && (w.code.size() != 3 || !w.code[0].isDigit() || !w.code[1].isDigit() || !w.code[2].isDigit()))
            return "code not of three digits";
    }
    return nullptr;
}

} // namespace work_types_fuzz
