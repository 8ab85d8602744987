#pragma once
// The checks of the record-file fuzz target, shared with the test that
// replays found inputs. The first byte chooses the record size (even: the
// added names' 70 bytes, odd: the sheets' 1,300), the rest is the file. The
// file is read through the plain record file to its end, and every record
// through its decoder: a read hands out whole records only, ends with end
// of file, a short last record or status 20; a decoded name stays within its
// table's width; a sheet gives at most 16 lines of 80 bytes and CR LF.
#include "exchange/legacy/record_file.h"
#include "platform/cp932.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace record_file_fuzz {

inline const char* runInput(const std::uint8_t* data, std::size_t size)
{
    using namespace exchange::legacy;
    if (size == 0)
        return nullptr;
    const int recordBytes = data[0] % 2 ? kOcrSheetRecordBytes : kTsuikaMeiRecordBytes;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.BTR"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return nullptr; // nothing to check without the file
    }
    auto file = OpenRecordManager(recordBytes);
    QByteArray key = KeyBuf_Set(path), rec;
    const int keyLength = recordBytes == kTsuikaMeiRecordBytes ? 6 : 9;
    int s = file->call(kBtrOpen, rec, 0, key, 255, -2);
    if (s == kBtrNotRunning)
        return bytes.contains('\0') ? nullptr : "status 20 for a plain file";
    if (s != kBtrOk)
        return "a written file not opened";
    qsizetype records = 0;
    for (s = file->call(kBtrGetFirst, rec, recordBytes, key, keyLength, 0); s == kBtrOk;
         s = file->call(kBtrGetNext, rec, recordBytes, key, keyLength, 0)) {
        ++records;
        if (rec.size() != recordBytes)
            return "a record not of its size";
        if (recordBytes == kTsuikaMeiRecordBytes) {
            const auto t = TsuikaMei_Decode(rec);
            if (t && t->kind == TsuikaMeiTarget::NameTable &&
                platform::cp932::byteLength(t->name) > (t->table == u"材料名称" || t->table == u"摘要名称" ? 64 : 40))
                return "a name wider than its table";
        } else {
            const QByteArray text = OcrBtr_LineOut(rec);
            if (text.size() % 82 != 0 || text.size() > 16 * 82 || text.count("\r\n") != text.size() / 82)
                return "sheet lines not of 80 bytes and CR LF";
        }
        if (records > bytes.size() / recordBytes + 1)
            return "more records than the file holds";
    }
    if (s == kBtrEndOfFile)
        return records == bytes.size() / recordBytes && bytes.size() % recordBytes == 0 ? nullptr
                                                                                          : "end of file before its end";
    if (s == kBtrShortRecord)
        return bytes.size() % recordBytes != 0 ? nullptr : "a short record in a whole file";
    return "a read ending with another status";
}

} // namespace record_file_fuzz
