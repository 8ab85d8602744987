#pragma once
// Split archives: a compressed save is one LHA archive "<base>.lzh" cut into
// numbered pieces of raw consecutive bytes (no header, trailer or index);
// joining the pieces in number order gives the archive back byte for byte.
// Piece n is "<folder><base>.<suffix>", the suffix made from the kind's
// piece pattern (pieceSuffix). These are the piece writer, the joiner and
// the one-file add with the saves' own messages, shared by every
// compressed save and read.
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace lzhpieces {

constexpr std::int32_t SavePieceSize = 140000000;        // compressed-save dialogs and the batch save
constexpr std::int32_t OldVersionPieceSize = 1400000;    // export to older versions

// The suffix of piece n for a pattern: the trailing '0's are the digits,
// what stands before them is literal ("000": 001, 010, 100; "100": 101, 110,
// 1100; "D00": D01, D10). A number wider than its digits keeps them all.
QString pieceSuffix(const QString& pattern, int n);

// The part of a path after its last '/' (the whole text when it has none).
QString MinusPathFile(const QString& MyFile);

struct PieceWriterUi {
    // The status line: "ＦＤＤ書込み中" while a piece is written, empty otherwise.
    std::function<void(const QString&)> status;
};

// Whether File_Copy ends with its completion message or quietly.
enum class DoneNotice { Show = 0, Quiet = 1 };

// Writes the archive MyFile ("…/<base>.lzh") into the folder YourDir as
// pieces of MySize bytes. FPath is the piece pattern ("000", "100", "200",
// "300", or "00" for drawings: then checkFlg "6" gives S pieces, any other D
// pieces). Returns True when writing
// failed (an error the user cancelled, or an unexpected error), False when
// every piece was written or the user declined a question; in that last case
// *cancelled is set (the callers' cancel flag). The archive stays in place.
bool File_Copy(const QString& MyFile, const QString& YourDir, std::int32_t MySize, const QString& FPath,
               DoneNotice pSflg, const QString& checkFlg = {}, bool* cancelled = nullptr, const PieceWriterUi& ui = {});

// Joins the pieces that start with `firstPiece` (numbering code "000",
// "100", "200", "300", "D00" or "S00") into "<targetFolder>/<name>.lzh".
// A next piece that lies beside the first is taken without a question; the
// join ends without one when the pieces so far make a whole archive
// (completeArchive). Only a piece that is missing from an unfinished archive
// is asked for ("…フロッピーに入替えて…"), again and again until it is there
// or the user answers No. 0 when joined, -1 when it failed or the user
// cancelled (then no joined file is left). `missingIcon` is the icon of the
// box for a piece that is still not there. A joined file that the disk
// refuses for another cause than a device's input/output error (full,
// read-only) is told in the program's error box naming the archive and
// the cause; `told` then says so, for the caller to add nothing after it.
int File_Joint(const QString& firstPiece, const QString& targetFolder, const QString& code, int missingIcon = 0,
               bool* told = nullptr);

// True when the file is a whole LHA archive: every entry's header and data
// lie in the file and the end mark (one 0 byte) is its last byte, so that
// nothing can follow. A join that stops inside an entry or before the end
// mark is not whole.
bool completeArchive(const QString& path);

// Adds FileName to the archive LzhfileNm with the command lzhOption ("a -r").
// True on failure (after its message). MyDir is not used.
bool LHAFrozen2(QWidget* hWndName, const QString& lzhOption, const QString& FileName, const QString& LzhfileNm,
                const QString& MyDir = {});

} // namespace lzhpieces
