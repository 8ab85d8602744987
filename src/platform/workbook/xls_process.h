#pragma once
// The `.xls` side of the workbook reader: the reader program
// (xls_stream.h) run as a separate process under a time limit and an
// output cap, its stream checked and turned into sheets and cells. A crash,
// a time-out, output over the cap, a refusing exit status or a stream that
// is not well formed all give the reader's message for a damaged file.
#include "platform/workbook/workbook.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace platform::workbook::xls {

struct ReaderRun {
    QString program;                      // the reader program's file
    int timeLimitMs = 30000;              // the whole run
    qint64 outputCap = 256ll * 1024 * 1024; // bytes of output
};

// The reader's refusal of the workbook at `path` (platform::Error naming
// the file, `why` after it); the `.xlsx` side refuses alike.
[[noreturn]] void RefuseFile(const QString& path, const QString& why);

// The reader beside the running program (where it is installed), else the
// one the build made.
QString ReaderProgram();
ReaderRun DefaultRun();

std::vector<SheetInfo> SheetListOf(const QString& path, const ReaderRun& run);
SheetCells CellsOf(const QString& path, int index, const ReaderRun& run);

// The stream's contents; nullopt when it is not well formed (wrong header,
// cut off, an unknown record, a record of the other mode, a place outside
// a sheet, anything after the end).
std::optional<std::vector<SheetInfo>> DecodeSheetList(const QByteArray& stream);
std::optional<SheetCells> DecodeCells(const QByteArray& stream);

} // namespace platform::workbook::xls
