#pragma once
// The estimating program's standard text file: one heading line (the project
// line) and one line per line of the statement, in the order of 第２キー;
// fixed-length Shift-JIS lines of 500 (Ver.2), 590 (Ver.3-6) or 2816 (Ver.7)
// bytes, each followed by CR LF, the last one included; no byte-order mark,
// no end-of-file byte.
//
// The run writes the file from its statement in memory once `内訳明細` of
// the work database holds it (TxtFile_WriteStatement; TxtFile_Write reads
// the table back for the same bytes). Every line is checked against the
// widths of its numeric fields before anything is opened, and the file is
// written under a work name beside the target, renamed over it only when
// complete: a run that fails leaves the old file as it was and no work file
// behind.
#include "export/run_state.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace modOutTrv {

// What a line builder needs of the run besides the line.
struct LineContext {
    int version = Ver2;
    int outKind = ByCostItem;
    int setSuryo = 0;
    // Non-null in the code-scheme edition: the cost-item codes of the
    // summary codes (XjKamokuCode).
    TrvRunState* codeScheme = nullptr;
};

// The heading line of a version (without CR LF): only 工事名称 comes from data.
QByteArray TxtRec_Heading(int version, const Value& kojiName);
// The line of a statement row (without CR LF): the Ver.2 or Ver.3-6 layout,
// or the Ver.7 layout for version 7.
void TxtRec_Line(QByteArray& out, const MeisaiRow& r, const LineContext& c);
// The same line of the Ver.2 or Ver.3-6 layout when `out` ends with the line
// of `prev` (its layout's length and CR LF): that line copied and patched
// where `r` differs, the same bytes. Ver.7 lines are built whole.
void TxtRec_Line(QByteArray& out, const MeisaiRow& r, const LineContext& c, const MeisaiRow* prev);
void TxtRec7_Line(QByteArray& out, const MeisaiRow& r, const LineContext& c);

// The first value of the rows that does not fit its field in this version:
// "｢" + 部位名 (or the name) + "｣の" + column + "が出力できる桁数を超えています。";
// nullopt when every value fits. A Null 単価 and a Null 均等割 fit (written 0).
std::optional<QString> FieldFit_Chk(const std::vector<MeisaiRow>& rows, const LineContext& c);

// Where the file is written: a file device for a path (the program's own
// opens a QFile; tests put in one that fails).
class OutputFiles {
public:
    virtual ~OutputFiles() = default;
    virtual std::unique_ptr<QFileDevice> create(const QString& path);
    // The file at `path` written whole by `write` under a work name beside
    // it, then renamed over it; false (the old file kept, the work file
    // gone) when a write fails. The work files that ended processes left
    // beside the output go first: the start-up sweeps only the folders of
    // the program's own.
    bool writeWhole(const QString& path, const std::function<bool(QIODevice&)>& write);
};

enum class WriteOutcome {
    Written,  // the file is in place
    Refused,  // a value does not fit; `message` says which; nothing written
    Failed,   // the table could not be read or the file not written
};
struct WriteResult {
    WriteOutcome outcome = WriteOutcome::Failed;
    QString message;
};

// Writes the file of `version` at `path` from `内訳明細` of st.cnWork (a Null
// 均等割 is stored as 0 first). Shows no message.
WriteResult TxtFile_Write(TrvRunState& st, const QString& path, int version, OutputFiles* files = nullptr);
// The same file written from the statement in memory, st.meisai, after it
// was stored: its lines in fileOrder, the values the table holds (the run
// sets a Null 均等割 to 0 before storing), so the bytes are those the table
// gives back, without reading it. Shows no message.
WriteResult TxtFile_WriteStatement(TrvRunState& st, const QString& path, int version, OutputFiles* files = nullptr);

// The lines of a statement in the order the file lists them, that of
// 第２キー as the table's index reads it back: a Null key before every
// number, lines of equal keys in the order they were added.
std::vector<const MeisaiRow*> fileOrder(const Statement& s);

// The lines of `rows` (heading first), each with CR LF, written to `out`;
// false when a write fails.
bool writeLines(QIODevice& out, const std::vector<MeisaiRow>& rows, const Value& kojiName, const LineContext& c);

} // namespace modOutTrv
