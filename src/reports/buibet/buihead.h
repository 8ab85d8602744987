#pragma once
// The older print file of the by-part summary, Buihead.txt: for a range of
// part codes one fixed-layout record per finish item of the calculated
// take-off, grouped by inside and outside work and by part, with the item's
// quantity summed over its lines (each rounded to hundredths, times the
// building type's units and the room's places) and the names and
// specifications of its first nine finish-list lines. Between two part
// groups of one side stands a blank record, unless the first group ends at
// the end of a page side of six or eight columns. Nothing in the program
// starts the build or reads the file.
//
// A record holds the elements one after the other: a text as a 2-byte
// length and its Shift-JIS bytes, a fixed text as its 32 bytes, the quantity
// as a signed 64-bit integer of ten-thousandths, all little-endian; the rest
// of the record is zero. The records of a file are 1,192 bytes long, or as
// long as the longest record needs when its texts (ten-character finish
// codes, long part names) do not fit: every text is kept whole.
#include <QByteArray>
#include <QString>

namespace platform {
class Messages;
}
namespace platform::db {
class Connection;
}
namespace mdlACT {
class RunScreen;
}

namespace buibetu {

inline constexpr int kRecordLength = 1192;

// One record as the file holds it; `fixed` are the 36 texts of elements 6 to
// 41 in their order (names and specifications of lines 1 to 9).
struct BuiheadRec {
    QString naigai;      // "1" outside (GG), "0" otherwise
    int number = 0;      // within its inside/outside group, from 1
    QString partCode = QStringLiteral("   ");
    QString finishCode = QStringLiteral("   ");
    QString partName = QStringLiteral(" ");
    QByteArray fixed[36];
    QString unit = QStringLiteral(" ");
    qint64 quantity = 0; // ten-thousandths
};
// The record's bytes, zero-padded to `length` (never cut).
QByteArray RecordBytes(const BuiheadRec& r, int length = kRecordLength);

// The options: 仕上ﾘｽﾄ出力列数 (0 six, 1 eight columns a page side, other
// values no page sides), 空白列出力設定 (0 blank records between part
// groups), 仕上ﾘｽﾄ出力順 (not 0: items by 出力順ＮＯ within a part) and the
// floor mode ("2" by building type: the types' units count).
struct Options {
    int sideCols = 6; // 0: no page sides
    int spaceColFlg = 0;
    int outOrder = 0;
    QString kaibetuSiji;
    // The options of the project's オプションＶ２ (a Null as 0).
    static Options read(platform::db::Connection& project, const QString& kaibetuSiji);
};

// Builds the file at `path` from the work file's calculated take-off (the
// parts from `partFrom` to `partTo`), written under a temporary name and put
// in place whole: true when the range had lines and the file was written;
// a range without lines leaves an empty file and gives false. The progress
// goes to `screen` when one is given.
bool BuibetuMain(platform::db::Connection& work, const Options& options, const QString& partFrom, const QString& partTo,
                 const QString& path, platform::Messages& box, mdlACT::RunScreen* screen = nullptr);

// The file's place: <TEV8>/QZ/TEMP/Buihead.txt.
QString BuiheadPath();

} // namespace buibetu
