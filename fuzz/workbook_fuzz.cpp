// libFuzzer entry over the workbook reader: the input is read three ways.
// - Written as a `.xlsx` file and read whole in this process (libzip,
//   QXmlStreamReader and the reader's own parsing).
// - When it begins as a compound document, written as a `.xls` file and
//   read whole the way the program reads one: libfreexl parses it in the
//   reader program's own process (tevqz-xls-reader), whose crash or hang
//   must come back as the reader's refusal.
// - Taken as the reader program's output and decoded in this process, the
//   part of the `.xls` side that runs under the sanitizers here.
// A refusal is a platform::Error; anything else that escapes is a fault.
#include "platform/error.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xls_process.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>

namespace {

bool writeInput(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

void readWhole(const QString& path)
{
    try {
        const auto sheets = platform::workbook::SheetList(path);
        for (int i = 0; i < int(sheets.size()) && i < 4; ++i)
            platform::workbook::ReadSheet(path, i);
    } catch (const platform::Error&) {
        // the reader's message: not a workbook, or a damaged one
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("input.xlsx"));
    if (writeInput(xlsx, data, size))
        readWhole(xlsx);

    static const unsigned char compound[8] = {0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1};
    const QString xls = dir.filePath(QStringLiteral("input.xls"));
    if (size >= sizeof compound && std::memcmp(data, compound, sizeof compound) == 0 && writeInput(xls, data, size))
        readWhole(xls);

    const QByteArray stream = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)platform::workbook::xls::DecodeSheetList(stream);
    (void)platform::workbook::xls::DecodeCells(stream);
    return 0;
}
