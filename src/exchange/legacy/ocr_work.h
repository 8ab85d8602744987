#pragma once
// The OCR work tables in a project database and the reading of an
// optical-reader text into them.
#include <QString>
#include <QStringList>

namespace platform::db {
class Connection;
}

namespace exchange::legacy {

// What CreateTableOCR_Main does with the work tables.
enum class OcrWorkTables { Drop = 0, Create = 1 };
// Whether a read empties each kind's table before its first row.
enum class OcrEmptying { Keep = 0, EmptyFirst = 1 };
// Where a read takes its text: the temp folder of a ZERAV transfer (then
// also its added names) or the optical reader's text file.
enum class OcrSource { Zerav = 1, ReaderText = 2 };

// Creates the eleven work tables (schema::ocrWorkTables) in the database of
// `c`, or drops them; any other value does nothing. A table to create that
// exists already, or one to drop that does not, is left as it is and named
// in `messages`; the others are still done.
void CreateTableOCR_Main(platform::db::Connection& c, OcrWorkTables sw, QStringList* messages = nullptr);

struct OcrReadOutcome {
    bool ok = false;
    int rows = 0;           // rows added to the work tables
    int unknownKinds = 0;   // lines of an unknown kind, skipped
    QString message;        // when !ok: what could not be read (the file, or the line)
    // The record-manager file's added names could not be taken: the sheet
    // is read all the same, and the user is told this (title "追加名称ﾌｧｲﾙ  ｺﾝﾊﾞｰﾄ").
    QString addedNamesWarning;
};

} // namespace exchange::legacy

namespace TransferModule {

struct OcrReadResult;

// The rows of a read text written into the work tables of `c`'s database.
// Answers the rows written.
int OcrText_Write(platform::db::Connection& c, const OcrReadResult& read, exchange::legacy::OcrEmptying emptySwitch);

// Reads the optical-reader text `path` (ReaderText) into the work tables of
// `c`'s database, which must exist. EmptyFirst empties each kind's table
// before its first row; the two outline tables keep only the row of their
// last record either way. The file is read whole before the first row is
// written: an unreadable file or line writes nothing.
// Zerav reads `OCRDATA2.TXT` of the temp folder `tempFolder` and then the
// added names of `QZMEIM.BTR` of that folder into the name tables of `c`'s
// database (BTRCNV_QW); any other source reads nothing and fails.
exchange::legacy::OcrReadOutcome OcrText_Read(platform::db::Connection& c, const QString& path,
                                              exchange::legacy::OcrEmptying emptySwitch,
                                              exchange::legacy::OcrSource sourceMode, const QString& tempFolder = {});

} // namespace TransferModule
