/*
 * Runs the separate reader program on an .xls file and turns the bytes it prints into sheet names
 * or cells. SheetListOf and CellsOf are the entry points: both hand their arguments to
 * runXlsReader, which collects the output and judges the exit status, then pass the bytes to a
 * decoder that walks them with an XlsStreamCursor. The decoders report a malformed stream as
 * nullopt, and the entry points turn that into the same exception that process failures raise
 * through RefuseFile. A caller therefore gets a whole result or a platform::Error, not a partial
 * list.
 */
#include "platform/workbook/xls_process.h"

#include "platform/error.h"
#include "platform/workbook/xls_stream.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstring>

namespace platform::workbook::xls {

namespace {

const QString kXlsDamagedWhy = QStringLiteral("ファイルが壊れています。");

// Reads the records of a stream in order, every read bounds-checked.
class XlsStreamCursor {
public:
    // Keeps a pointer into the array rather than a copy, so the array must outlive the cursor.
    explicit XlsStreamCursor(const QByteArray& s) : data_(s.constData()), size_(s.size()) {}
    bool header()
    {
        if (size_ < kMagicSize || std::memcmp(data_, kMagic, kMagicSize) != 0)
            return false;
        pos_ = kMagicSize;
        return true;
    }
    bool byte(char& c)
    {
        if (pos_ >= size_)
            return false;
        c = data_[pos_++];
        return true;
    }
    bool u32(std::uint32_t& v)
    {
        // pos_ does not pass size_, so the subtraction cannot go negative; with size 12 and
        // position 9 three bytes are left and the read fails.
        if (size_ - pos_ < 4)
            return false;
        // Read as unsigned so a byte of 0x80 or more is not sign-extended before the shifts; 10 01
        // 00 00 (hex) gives 272.
        const auto* b = reinterpret_cast<const unsigned char*>(data_ + pos_);
        v = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
        pos_ += 4;
        return true;
    }
    bool text(QString& s)
    {
        std::uint32_t n = 0;
        // The length is compared with what is left before anything is converted: 1000 announced
        // with 20 bytes remaining is refused, while 0 yields an empty string.
        if (!u32(n) || qsizetype(n) > size_ - pos_)
            return false;
        s = QString::fromUtf8(data_ + pos_, qsizetype(n));
        pos_ += qsizetype(n);
        return true;
    }
    bool place(int& row, int& column)
    {
        std::uint32_t r = 0, c = 0;
        if (!u32(r) || !u32(c) || r >= kMaxRows || c >= kMaxColumns)
            return false;
        row = int(r);
        column = int(c);
        return true;
    }
    bool atEnd() const { return pos_ == size_; }

private:
    const char* data_;
    qsizetype size_;
    qsizetype pos_ = 0;
};

// The reader's output for `arguments`, or the refusal of `path`.
QByteArray runXlsReader(const QString& path, const QStringList& arguments, const ReaderRun& run)
{
    if (run.program.isEmpty() || !QFileInfo(run.program).isExecutable())
        RefuseFile(path, QStringLiteral("読込プログラムがありません。"));
    QProcess p;
    p.setProgram(run.program);
    p.setArguments(arguments);
    p.setStandardInputFile(QProcess::nullDevice());
    // Discarded because QProcess would otherwise buffer it in memory, outside the count against
    // outputCap.
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(run.timeLimitMs))
        RefuseFile(path, QStringLiteral("読込プログラムを起動できません。"));
    QByteArray out;
    const QDeadlineTimer deadline(run.timeLimitMs);
    bool over = false;
    while (p.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            over = true;
            break;
        }
        // Waits at most 200 ms, or less when the deadline is nearer, so the loop conditions are
        // looked at again even while the reader stays silent.
        p.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 200)));
        out += p.readAllStandardOutput();
        if (out.size() > run.outputCap) {
            over = true;
            break;
        }
    }
    if (over) {
        p.kill();
        p.waitForFinished(5000);
        RefuseFile(path, kXlsDamagedWhy);
    }
    // Picks up what arrived between the last read and the exit, which is why the cap is tested a
    // second time.
    out += p.readAllStandardOutput();
    if (out.size() > run.outputCap || p.exitStatus() != QProcess::NormalExit)
        RefuseFile(path, kXlsDamagedWhy);
    switch (p.exitCode()) {
    case kXlsOk: return out;
    case kXlsNotWorkbook: RefuseFile(path, QStringLiteral("Excel ブックではありません。"));
    case kXlsNoSheet: RefuseFile(path, QStringLiteral("シートがありません。"));
    default: RefuseFile(path, kXlsDamagedWhy);
    }
}

// A file name the reader takes for what it is, never for an option.
QString xlsReaderArgument(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

} // namespace

void RefuseFile(const QString& path, const QString& why)
{
    // Both arguments go in with one arg call, so a file name that itself contains %2 is shown as
    // it is.
    throw Error(err::CannotOpen, QStringLiteral("ﾌｧｲﾙ '%1' を読み込めません。%2").arg(QFileInfo(path).fileName(), why),
                QStringLiteral("workbook"));
}

QString ReaderProgram()
{
    const QString name = QStringLiteral("tevqz-xls-reader");
    // applicationDirPath needs an application object; without one the build's path below is the
    // answer, or an empty string that runXlsReader refuses.
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
#ifdef TEV_XLS_READER_BUILT
    return QStringLiteral(TEV_XLS_READER_BUILT);
#else
    return {};
#endif
}

ReaderRun DefaultRun() { return ReaderRun{ReaderProgram()}; }

std::optional<std::vector<SheetInfo>> DecodeSheetList(const QByteArray& stream)
{
    XlsStreamCursor s(stream);
    if (!s.header())
        return std::nullopt;
    std::vector<SheetInfo> sheets;
    char tag = 0;
    while (s.byte(tag)) {
        // The list counts only when 'E' is the last byte: the header followed by 'E' gives an
        // empty list, the header alone gives nullopt.
        if (tag == 'E')
            return s.atEnd() ? std::optional(std::move(sheets)) : std::nullopt;
        SheetInfo sheet;
        if (tag != 'S' || !s.text(sheet.name) || sheets.size() >= 65535)
            return std::nullopt;
        sheets.push_back(std::move(sheet));
    }
    return std::nullopt;
}

std::optional<SheetCells> DecodeCells(const QByteArray& stream)
{
    XlsStreamCursor s(stream);
    if (!s.header())
        return std::nullopt;
    SheetCells cells;
    char tag = 0;
    while (s.byte(tag)) {
        if (tag == 'E')
            return s.atEnd() ? std::optional(std::move(cells)) : std::nullopt;
        // I, N and T records all begin with a place, so it is read before the tag is judged.
        int row = 0, column = 0;
        if (!s.place(row, column))
            return std::nullopt;
        Cell cell;
        std::uint32_t lo = 0, hi = 0;
        if (tag == 'I') {
            if (!s.u32(lo))
                return std::nullopt;
            cell = {CellKind::Number, QString::number(std::int32_t(lo))};
        } else if (tag == 'N') {
            if (!s.u32(lo) || !s.u32(hi))
                return std::nullopt;
            // The low half comes first in the stream; 1.0 arrives as 0 and then 0x3FF00000.
            const std::uint64_t bits = std::uint64_t(hi) << 32 | lo;
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            cell = {CellKind::Number, NumberText(d)};
        } else if (tag == 'T') {
            if (!s.text(cell.text))
                return std::nullopt;
            cell.kind = CellKind::Text;
        } else {
            return std::nullopt;
        }
        cells.set(row, column, std::move(cell));
    }
    return std::nullopt;
}

std::vector<SheetInfo> SheetListOf(const QString& path, const ReaderRun& run)
{
    std::optional<std::vector<SheetInfo>> sheets =
        DecodeSheetList(runXlsReader(path, {QStringLiteral("sheets"), xlsReaderArgument(path)}, run));
    if (!sheets)
        RefuseFile(path, kXlsDamagedWhy);
    return std::move(*sheets);
}

SheetCells CellsOf(const QString& path, int index, const ReaderRun& run)
{
    std::optional<SheetCells> cells =
        DecodeCells(runXlsReader(path, {QStringLiteral("cells"), xlsReaderArgument(path), QString::number(index)}, run));
    if (!cells)
        RefuseFile(path, kXlsDamagedWhy);
    return std::move(*cells);
}

} // namespace platform::workbook::xls
