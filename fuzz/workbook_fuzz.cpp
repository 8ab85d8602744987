// libFuzzer entry over the workbook reader's own parsing: the input is
// written as a `.xlsx` file and read whole; a refusal is a
// platform::Error, anything else that escapes is a crash. The `.xls` side
// is libfreexl's parsing, whose string decoding reads past its buffer on
// crafted files (found by this target); it is left out here until those
// files are read in a process of their own.
#include "platform/error.h"
#include "platform/workbook/workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    for (const char* name : {"input.xlsx"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return 0;
            f.write(reinterpret_cast<const char*>(data), qint64(size));
        }
        try {
            const auto sheets = platform::workbook::SheetList(path);
            for (int i = 0; i < int(sheets.size()) && i < 4; ++i)
                platform::workbook::ReadSheet(path, i);
        } catch (const platform::Error&) {
            // the reader's message: not a workbook, or a damaged one
        }
    }
    return 0;
}
