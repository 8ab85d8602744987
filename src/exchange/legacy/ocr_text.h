#pragma once
// The optical-reader text: a file of fixed 80-column records in Shift-JIS,
// one record per sheet line, read into the rows of the eleven OCR work
// tables (schema::ocrWorkTables). Each line is decoded, padded with blanks
// or cut to 80 characters; column 80 "X" and a line blank in columns 3-79
// are skipped; columns 1-2 give the kind (A1 with its sub-kind "1" or "2" in
// column 3, A2, A3, A4, B1, C1, D1, D9, E1, E9, case included), any other
// kind is skipped and counted. Fields are cut by character position and
// kept as text, blanks included; the numbering columns follow the counting
// rules of the work tables. This part touches no database, so that the
// fuzz target and the benchmark take it alone.
#include "platform/value.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace TransferModule {

// The work tables in the order of schema::ocrWorkTables().
enum OcrTableIndex {
    kOcrA11, kOcrA12, kOcrA2, kOcrA3, kOcrA4, kOcrB1, kOcrC1, kOcrD1, kOcrD9, kOcrE1, kOcrE9, kOcrTableCount
};

struct OcrTableRows {
    QString table;        // the work table
    QStringList columns;  // every column of the table, in the order the rows hold them
    std::vector<std::vector<platform::Value>> rows;
};

struct OcrReadResult {
    // A11 and A12 keep the row of their last record only (each record
    // empties its table first).
    std::array<OcrTableRows, kOcrTableCount> tables;
    int linesRead = 0;      // lines of the file
    int linesUsed = 0;      // lines that gave a row
    int unknownKinds = 0;   // lines of a kind the format does not have, skipped
    // 0 when the whole file was read; otherwise the 1-based line that could
    // not be read (bytes the code page does not decode, a field wider than
    // its column in bytes) and the message naming it. No rows are kept then.
    int failedLine = 0;
    QString message;
};

// The lines of `bytes`: ends of line CR LF, CR or LF; a last line without
// an end is read too.
OcrReadResult OcrText_Parse(QByteArrayView bytes);

// The message of a line that cannot be read.
QString OcrLineMessage(int line, const QString& what);

} // namespace TransferModule
