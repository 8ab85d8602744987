#pragma once
// Record-manager files that older installations left behind: the added-name
// file `QZMEIM.BTR` (records of 70 bytes, key 0 the first 6) and files of
// optical-reader sheets (records of 1,300 bytes, key 0 the first 9). They
// are reached through RecordFile, one call with an operation code, the data
// buffer and its length, the key buffer, key length and key number, which
// answers a status. The one implementation reads plain files of
// fixed-length records and hands them out in the order of key 0; a file it
// cannot take as such (one holding NUL bytes, as the record manager's own
// page files do) answers status 20, as a record manager that is not running.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace platform::db {
class Connection;
}

namespace exchange::legacy {

// Operation codes.
constexpr int kBtrOpen = 0;
constexpr int kBtrGetNext = 6;
constexpr int kBtrGetFirst = 12;
constexpr int kBtrStop = 25;
constexpr int kBtrReset = 28;
// Status codes: success, end of file, record manager not running; the plain
// files also answer 12 (no such file) and 22 (a record shorter than the
// data length: a short last record).
constexpr int kBtrOk = 0;
constexpr int kBtrEndOfFile = 9;
constexpr int kBtrFileNotFound = 12;
constexpr int kBtrShortRecord = 22;
constexpr int kBtrNotRunning = 20;

constexpr int kTsuikaMeiRecordBytes = 70;
constexpr int kOcrSheetRecordBytes = 1300;

// One open file and its position (the position block).
class RecordFile {
public:
    virtual ~RecordFile() = default;
    // Open: `key` holds the file's path in Shift-JIS bytes, key length 255,
    // key number -2 (read-only). Get first / get next: the record is put in
    // `data` (dataLength bytes). Reset and stop end the run.
    virtual int call(int operation, QByteArray& data, int dataLength, QByteArray& key, int keyLength,
                     int keyNumber) = 0;
};

// The plain-file implementation for records of `recordBytes` bytes.
std::unique_ptr<RecordFile> OpenRecordManager(int recordBytes);

// The Shift-JIS bytes of a path at the start of a key buffer of 255 bytes.
QByteArray KeyBuf_Set(const QString& path);

// One added-name record as it goes into a name table: the table, its four
// code columns and the name (cut to the table's width at a character
// boundary), or the job name of kind "600".
struct TsuikaMeiTarget {
    enum Kind { None, NameTable, JobName };
    Kind kind = None;
    QString table;
    QString codeClass, code1, code2, code3;
    QString name;
};
// nullopt: the record holds bytes the code page does not decode.
std::optional<TsuikaMeiTarget> TsuikaMei_Decode(QByteArrayView record);

// The text lines of one sheet record (80 bytes each, CR LF ended): the
// 16 lines whose 78 data bytes are not all blanks.
QByteArray OcrBtr_LineOut(QByteArrayView record);

struct BtrRun {
    int result = 0;          // 0 read whole, 1 a failure (message), 2 record manager not running
    QStringList messages;    // what the run tells the user, in order (title "Error")
    int records = 0;         // records read
};

} // namespace exchange::legacy

namespace BTRCNV_QW {
// Whether an import also takes the job name: NamesOnly leaves the record of
// kind "600" aside, WithJobName puts it into an empty `工事名称`.
enum class TsuikaMeiMode { NamesOnly = 0, WithJobName = 1 };
// Imports the added names of the record file `path` into the nine name
// tables of `c`'s database; WithJobName also takes the job name of kind
// "600" into an empty `工事名称` of `O_共通概要A11`. A record whose code
// exists already adds nothing.
exchange::legacy::BtrRun TsuikaMei_Import(platform::db::Connection& c, const QString& path, TsuikaMeiMode mode);
// Adds one record (as TsuikaMei_Decode took it).
void TsuikaMei_Add(platform::db::Connection& c, const exchange::legacy::TsuikaMeiTarget& t, TsuikaMeiMode mode);
} // namespace BTRCNV_QW

namespace BTRCNV_QZ {
// Writes the sheets of the record file `path` as optical-reader text to
// `textPath` (created or replaced, only once the file opened).
exchange::legacy::BtrRun OcrBtr_Dump(const QString& path, const QString& textPath);
} // namespace BTRCNV_QZ
