/*
 * Splits a finished archive into numbered pieces that fit on removable disks, and joins such
 * pieces back into one archive. Both directions build piece names from the same suffix pattern and
 * move bytes through the same copy routine, which reports progress and notices a stop by the user.
 * Trouble with a disk leads to a retry box, and the loops repeat the same piece until it succeeds
 * or the user gives up. The joiner decides whether more pieces are needed by testing the joined
 * file for a proper archive end. A further function creates an archive through the Module1
 * library.
 */
#include "projects/lzh_pieces.h"

#include "common/progress.h"
#include "common/runtime_errors.h"
#include "platform/db/storage_errors.h"
#include "platform/error.h"
#include "platform/lha/archive.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/lha_service.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <vector>

namespace lzhpieces {
namespace {

namespace mb = platform::mb;
const QString kConfirm = QStringLiteral("確認");
const QString kStopLine = QStringLiteral("処理を中止する時は、<ｷｬﾝｾﾙ>(Esc)を選んで下さい");
const QString kInsertLine = QStringLiteral("続ける時は､フロッピーをセットし<OK>(Enter)を選んで下さい");

// The conditions the writer and the joiner answer with a retry box.
enum class Trouble { FileNotFound, DeviceIO, DeviceUnavailable, WriteProtected, DiskNotReady };

// OK (retry) or Cancel. `joiner` selects the joiner's wording.
bool retry(Trouble t, bool joiner = false)
{
    QStringList lines;
    switch (t) {
    case Trouble::FileNotFound:
        lines = {joiner ? QStringLiteral("対照ファイルがありません内容を確認して下さい")
                        : QStringLiteral("対象ファイルがありません内容を確認して下さい"),
                 kInsertLine};
        break;
    case Trouble::DeviceIO:
        lines = {QStringLiteral("フロッピーのフォーマットが違います"), QStringLiteral("フロッピーディスクを確認して下さい"),
                 QStringLiteral("処理を続ける時は､フロッピーをセットし<OK>(Enter)を選んで下さい")};
        break;
    case Trouble::DeviceUnavailable:
        lines = {QStringLiteral("ドライブの準備ができていません フロッピーをセットして下さい"), kInsertLine};
        break;
    case Trouble::WriteProtected:
        lines = {QStringLiteral("フロッピーがライトプロテクト状態です。"), kInsertLine};
        break;
    case Trouble::DiskNotReady:
        lines = {QStringLiteral("ディスクの準備ができていません フロッピーをセットして下さい"), kInsertLine};
        break;
    }
    // The line on how to stop closes every variant of the message. `joiner` changes the wording of
    // FileNotFound alone.
    lines.append(kStopLine);
    return Module1::box(lines.join(QStringLiteral("\r\n")), mb::OKCancel | mb::Information, kConfirm) == mb::OK;
}

// Why a file could not be written into `dir`.
Trouble writeTrouble(const QString& dir)
{
    // The order of the tests matters: a folder that is not there would also fail the writable
    // test, so it has to be ruled out first. What remains, with the folder present and writable,
    // is reported as an input/output error.
    const QFileInfo d(dir);
    if (!d.isDir())
        return Trouble::DeviceUnavailable;
    if (!d.isWritable())
        return Trouble::WriteProtected;
    return Trouble::DeviceIO;
}

// Copies `count` bytes from `in` at `offset` to `out`.
bool copyRange(QFile& in, qint64 offset, qint64 count, QFile& out, bool* readFailed)
{
    *readFailed = false;
    // `readFailed` separates the two sides for the caller: true means the source could not be
    // positioned or read; false with a false result means the write failed or the user stopped the
    // job.
    if (!in.seek(offset)) {
        *readFailed = true;
        return false;
    }
    // read into without being cleared first
    const qint64 size = std::min<qint64>(count, 4 << 20) + 1;
    const auto buf = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(size));
    while (count > 0) {
        const qint64 n = in.read(buf.get(), std::min<qint64>(count, size));
        // Zero counts as a failure too: the source ended before the promised `count` bytes were
        // delivered, and a short piece must not pass as complete.
        if (n <= 0) {
            *readFailed = true;
            return false;
        }
        if (out.write(buf.get(), n) != n)
            return false;
        count -= n;
        if (!progress::advance(n))
            return false; // stopped by the user: progress::stopped() tells
    }
    // QFile buffers its writes, so a full disk may show only when the buffer is pushed out. The
    // flush brings that failure into this result.
    return out.flush();
}

} // namespace

// Replaces the run of zeros at the end of the pattern with `n`, padded to the same width. "D00"
// with 3 has two zeros and gives "D03"; with 100 it gives "D100", because the width is a minimum.
// A pattern without trailing zeros simply gets the number appended.
QString pieceSuffix(const QString& pattern, int n)
{
    qsizetype digits = 0;
    while (digits < pattern.size() && pattern[pattern.size() - 1 - digits] == QLatin1Char('0'))
        ++digits;
    return pattern.left(pattern.size() - digits) + QStringLiteral("%1").arg(n, static_cast<int>(digits), 10, QLatin1Char('0'));
}

QString MinusPathFile(const QString& MyFile)
{
    return Module1::fileNamePart(MyFile);
}

// True means failure. False covers both a finished job and one the user declined or stopped; only
// `cancelled` tells these apart, so a caller that needs the difference must pass it. Pieces
// already completed remain on the disk in either case.
bool File_Copy(const QString& MyFile, const QString& YourDir, std::int32_t MySize, const QString& FPath,
               DoneNotice pSflg, const QString& checkFlg, bool* cancelled, const PieceWriterUi& ui)
{
    if (cancelled)
        *cancelled = false;
    auto status = [&](const QString& text) {
        if (ui.status)
            ui.status(text);
    };
    try {
        // Guards the division by the piece size below.
        if (MySize <= 0)
            throw common::invalidArgument();
        QFile in(MyFile);
        qint64 size = 0;
        if (in.exists()) {
            while (!in.open(QIODevice::ReadOnly))
                if (!retry(Trouble::FileNotFound))
                    return true;
            size = in.size();
        }
        if (size > 0x7FFFFFFF)
            throw common::overflow(); // an archive's size is a signed 32-bit number
        const qint64 P = MySize;
        // Rounds up: 2,500,000 bytes in pieces of 1,000,000 give 3 pieces, the last of 500,000,
        // while exactly 2,000,000 give 2. The 64-bit types keep the sum and the later offsets from
        // overflowing when sizes are near the 32-bit limit.
        const qint64 pieces = (size + P - 1) / P;
        const QString base = MinusPathFile(MyFile).chopped(std::min<qsizetype>(4, MinusPathFile(MyFile).size()));
        const QString dir = Module1::withSeparator(YourDir);
        // "00" asks for a default pattern, chosen by `checkFlg`: "6" gives "S00" and other values
        // "D00". Any other `FPath` is itself the pattern.
        const QString pattern = FPath == QLatin1String("00")
            ? (checkFlg == QLatin1String("6") ? QStringLiteral("S00") : QStringLiteral("D00"))
            : FPath;

        for (qint64 n = 1; n <= pieces;) {
            status({});
            status(QStringLiteral("ＦＤＤ書込み中"));
            // The folder, free space and existing file are examined anew on each pass, because the
            // user may have changed the disk since the last one.
            if (!QFileInfo(dir).isDir()) {
                if (!retry(Trouble::DeviceUnavailable))
                    return true;
                continue;
            }
            const QString piece = dir + base + QLatin1Char('.') + pieceSuffix(pattern, static_cast<int>(n));
            const QFileInfo existing(piece);
            const QStorageInfo storage(dir);
            // Free space unknown (the query failed): the write itself tells.
            qint64 free = storage.isValid() ? storage.bytesAvailable() : std::numeric_limits<qint64>::max() / 2;
            // An old piece of the same name is deleted before writing, so its bytes count as
            // available. With 300,000 free and an old piece of 500,000, a piece of 800,000 still
            // fits.
            if (existing.exists())
                free += existing.size();
            const qint64 need = n < pieces ? P : size - (pieces - 1) * P;
            if (need > free) {
                const int answer = Module1::box(QStringLiteral("%1").arg(need - free, 7, 10, QLatin1Char('0'))
                                                    + QStringLiteral(" バイト容量が不足しています。\r"
                                                                     "このﾌﾛｯﾋﾟｰﾃﾞｨｽｸには保存できません。\r"
                                                                     "別のﾌﾛｯﾋﾟｰﾃﾞｨｽｸに交換して下さい。"),
                                                mb::OKCancel, kConfirm);
                // OK means another disk has been inserted: `n` is unchanged, so the same piece is
                // tried again from the first test.
                if (answer == mb::OK)
                    continue;
                if (cancelled)
                    *cancelled = true;
                status({});
                return false;
            }
            if (existing.exists()) {
                const int answer = Module1::box(
                    piece + QStringLiteral("が既に存在しています。\r      作成日時 ")
                        + existing.lastModified().toString(QStringLiteral("yyyy/MM/dd  H:mm:ss"))
                        + QStringLiteral("\r 上書きしてもよろしいですか？"),
                    mb::YesNo | mb::DefaultButton2, kConfirm);
                if (answer != mb::Yes) {
                    if (cancelled)
                        *cancelled = true;
                    status({});
                    return false;
                }
                // The old piece has to go first, because the file is opened below with NewOnly,
                // which refuses an existing name.
                QFile::remove(piece);
            }
            // The piece; a half-written one never stays behind.
            progress::step(QStringLiteral("ＦＤＤ書込み中  ") + MinusPathFile(piece), need);
            QFile out(piece);
            bool readFailed = false;
            const bool written = out.open(QIODevice::WriteOnly | QIODevice::NewOnly)
                && copyRange(in, (n - 1) * P, need, out, &readFailed);
            out.close();
            if (!written) {
                QFile::remove(piece);
                // Tested before the retry box, because box() shows nothing after a stop and
                // returns the default answer, which would be mistaken for the user's choice.
                if (progress::stopped()) {
                    // Stopped by the user: as a declined question, the pieces before stay.
                    if (cancelled)
                        *cancelled = true;
                    status({});
                    return false;
                }
                if (!retry(readFailed ? Trouble::DeviceIO : writeTrouble(dir)))
                    return true;
                continue;
            }
            // Reached only when the piece was written and flushed in full; every `continue` above
            // repeats the same number.
            ++n;
        }
        status({});
        if (pSflg == DoneNotice::Show)
            Module1::box(QStringLiteral("圧縮ファイルの保存が終了しました。"), mb::OKOnly, kConfirm);
        return false;
    } catch (const platform::Error& e) {
        status({});
        Module1::programErrorBox(e);
        return true;
    }
}

// Returns 0 when a joined file was left in `targetFolder` and -1 when not. 0 does not prove the
// archive whole, since the user may also end the job by declining the next piece. `told` becomes
// true only when the box named a cause from the disk.
int File_Joint(const QString& firstPiece, const QString& targetFolder, const QString& code, int missingIcon, bool* told)
{
    if (told)
        *told = false;
    // A refusal of the disk that is no device's input/output error: the
    // program's error box, with the archive and the cause.
    auto refused = [&](int errnum) {
        const platform::Error cause = platform::db::fileError(platform::paths::shown(targetFolder, true), errnum);
        Module1::programErrorBox(platform::Error(cause.number(),
                                                 QStringLiteral("圧縮ファイル '%1' を読み込めませんでした。\r\n")
                                                         .arg(platform::paths::shown(firstPiece))
                                                     + cause.description(),
                                                 cause.info().source));
        if (told)
            *told = true;
    };
    const QString first = MinusPathFile(firstPiece);
    // The name must hold something before its four-character ending: "ABC.D01" leaves "ABC", so
    // the result is "ABC.lzh", and with the code "D00" the second piece is "ABC.D02".
    if (first.size() <= 4) {
        Module1::programErrorBox(common::invalidArgument());
        return -1;
    }
    const QString name = first.chopped(4);
    const QString joinedPath = Module1::withSeparator(targetFolder) + name + QStringLiteral(".lzh");
    const QString folder = firstPiece.left(firstPiece.lastIndexOf(name, -1, Qt::CaseInsensitive));
    auto piecePath = [&](int n) { return folder + name + QLatin1Char('.') + pieceSuffix(code, n); };

    QFile joined(joinedPath);
    if (joined.exists())
        joined.remove();
    // errno is cleared before each attempt so that a value left by an earlier call is not taken
    // for the cause of this one. Zero and EIO lead to the retry box; other causes are named and
    // end the job.
    for (errno = 0; !joined.open(QIODevice::WriteOnly); errno = 0) {
        if (errno != 0 && errno != EIO) {
            refused(errno);
            return -1;
        }
        if (!retry(writeTrouble(Module1::withSeparator(targetFolder)), true))
            return -1;
    }
    auto fail = [&]() {
        joined.close();
        joined.remove(); // a joined archive that lacks pieces is of no use
        return -1;
    };

    for (int n = 1;;) {
        const QString path = piecePath(n);
        QFile piece(path);
        bool readFailed = false;
        // The length of the joined file before this piece, to which a failed attempt is rolled
        // back.
        const qint64 mark = joined.pos();
        progress::step(QStringLiteral("圧縮ﾌｧｲﾙ結合中  ") + MinusPathFile(path), QFileInfo(path).size());
        errno = 0;
        if (!piece.open(QIODevice::ReadOnly) || !copyRange(piece, 0, piece.size(), joined, &readFailed)) {
            // Saved at once, because the calls that follow may overwrite errno.
            const int cause = errno;
            if (progress::stopped())
                return fail();
            // With the piece open and no read failure, the fault lies in writing the joined file.
            // Changing the disk that holds the pieces would not help, so the cause is named and
            // the job ends without a retry.
            if (piece.isOpen() && !readFailed && cause != 0 && cause != EIO) {
                refused(cause);
                return fail();
            }
            const bool found = QFileInfo::exists(path);
            piece.close();
            // The piece is appended again from where it began.
            joined.resize(mark);
            // Cutting the file off and returning to `mark` removes the bytes of the half-copied
            // piece; otherwise a retry would leave them in the archive ahead of the full copy.
            joined.seek(mark);
            if (!retry(!found ? Trouble::FileNotFound : Trouble::DeviceIO, true))
                return fail();
            continue;
        }
        piece.close();
        ++n;
        // The next piece beside the first is read without a question; a
        // whole archive needs none.
        if (QFileInfo::exists(piecePath(n)))
            continue;
        // completeArchive() opens the file by its path, so it sees only what has left this
        // object's buffer.
        joined.flush();
        if (completeArchive(joinedPath)) {
            joined.close();
            return 0;
        }
        for (;;) {
            const QString next = piecePath(n);
            const int answer = Module1::box(
                QStringLiteral("継続する場合は、") + next
                    + QStringLiteral("の存在するフロッピーに入替えて’はい’を、\r\nそうでなければ､ 'いいえ’を選択してください。"),
                mb::YesNo | mb::DefaultButton2, kConfirm);
            // Declining keeps what has been joined so far and reports 0; it is not treated as a
            // failure, unlike the cancelled retry box, which removes the file.
            if (answer != mb::Yes) {
                joined.close();
                return 0;
            }
            if (QFileInfo::exists(next))
                break;
            Module1::box(next + QStringLiteral("が存在しませんＦＤＤを確認してください"), mb::OKOnly | missingIcon, kConfirm);
        }
    }
}

// Tells whether the joined file ends where an LHA archive should: right after the last entry's
// data comes one zero byte and nothing more. Data at offset 1,000 with a compressed size of 500
// ends at 1,500, so the file must be 1,501 bytes long with a zero at 1,500. A file cut off inside
// the data, or with extra bytes behind the mark, gives false. Entry contents are not verified
// here.
bool completeArchive(const QString& path)
{
    std::vector<platform::lha::Entry> entries;
    if (!platform::lha::readEntries(path, entries))
        return false;
    QFile f(path);
    const qint64 size = f.size();
    const qint64 end = entries.empty() ? 0 : entries.back().dataOffset + static_cast<qint64>(entries.back().compressedSize);
    if (end != size - 1 || !f.open(QIODevice::ReadOnly) || !f.seek(end))
        return false;
    char mark = 1;
    return f.getChar(&mark) && mark == 0;
}

// True means failure, after its message. The source file comes before the archive in these
// parameters, but the library's command takes the archive first. The archive path is used as
// given, not derived from the source name as in Module1::LzhCompress, and the last parameter is
// ignored.
bool LHAFrozen2(QWidget*, const QString& lzhOption, const QString& FileName, const QString& LzhfileNm, const QString&)
{
    try {
        if ((Module1::library().command(lzhOption, LzhfileNm, FileName) & 0xFFFF) != 0) {
            Module1::box(QStringLiteral("ファイルの圧縮中にエラーが発生しました。"), mb::OKOnly);
            return true;
        }
        // A success code with no archive on disk still counts as a failure, with a message that
        // points to the characters in the file name.
        if (!QFileInfo::exists(LzhfileNm)) {
            Module1::box(QStringLiteral("ファイル圧縮中にｴﾗｰが発生しました。\r"
                                        "物件ファイル名にスペース､または半角特殊記号（￥／：．；＊？\"＜＞｜）を使用している場合、\r"
                                        "FDD保存が異常終了する場合があります。\r"
                                        "物件ファイル名を変更後､再度FDD保存を実行して下さい。"),
                         mb::Critical, kConfirm);
            return true;
        }
        return false;
    } catch (const platform::Error& e) {
        Module1::programErrorBox(e);
        return true;
    }
}

} // namespace lzhpieces
