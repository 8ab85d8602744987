#pragma once
// The OCR work tables in a project database and the reading of an
// optical-reader text into them.
#include <QString>
#include <QStringList>

namespace platform::db {
class Connection;
}

namespace exchange::legacy {

// Switch 1 creates the eleven work tables (schema::ocrWorkTables) in the
// database of `c`, switch 0 drops them; any other switch does nothing. A
// table to create that exists already, or one to drop that does not, is
// left as it is and named in `messages`; the others are still done.
void CreateTableOCR_Main(platform::db::Connection& c, int sw, QStringList* messages = nullptr);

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
int OcrText_Write(platform::db::Connection& c, const OcrReadResult& read, int emptySwitch);

// Reads the optical-reader text `path` (source mode 2) into the work tables
// of `c`'s database, which must exist. Empty switch 1 empties each kind's
// table before its first row; the two outline tables keep only the row of
// their last record whatever the switch. The file is read whole before the
// first row is written: an unreadable file or line writes nothing.
// Source mode 1 reads `OCRDATA2.TXT` of the temp folder `tempFolder` and
// then the added names of `QZMEIM.BTR` of that folder into the name tables
// of `c`'s database (BTRCNV_QW); any other mode reads nothing and fails.
exchange::legacy::OcrReadOutcome OcrText_Read(platform::db::Connection& c, const QString& path, int emptySwitch,
                                              int sourceMode, const QString& tempFolder = {});

} // namespace TransferModule
