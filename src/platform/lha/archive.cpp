/*
 * Reads LHA archives entry by entry, decodes their data through liblhasa, and rewrites an archive
 * to add or replace one file. readHeader turns one header into an Entry and leaves the file at the
 * next one; readAll repeats that until the end mark, so the whole list exists before any data is
 * decoded. Testing, extracting and reading one entry share decodeEntry, which passes pieces to a
 * sink before the CRC is known, so a caller must discard what it received when it returns false.
 * Progress goes through report, whose false answer becomes kStopped. A process-wide counter lets
 * busy() see running operations.
 */
#include "platform/lha/archive.h"

#include "platform/cp932.h"
#include "platform/file_modes.h"
#include "platform/file_names.h"
#include "platform/lha/crc16.h"
#include "platform/lha/lh5_encoder.h"
#include "platform/paths.h"
#include "platform/progress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

extern "C" {
#include <lhasa.h>
}

namespace platform::lha {
namespace {

// A count and not a flag, since operations on several threads can overlap and the first to finish
// must not clear the state for the others.
std::atomic<int> g_busy{0};

// False means the operation is to stop; the callers turn that into the kStopped message.
bool report(qint64 bytes) { return reportProgress(bytes); }

// Holds the count up for the life of an operation, so each early return lowers it again. Copying
// is deleted because a copy would count down without having counted up.
struct BusyScope {
    BusyScope() { ++g_busy; }
    ~BusyScope() { --g_busy; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Callers may pass a null `error` when they want just the result, so messages go through here.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Little-endian whatever the host's byte order: the bytes 34 12 give 0x1234.
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const unsigned char* p)
{
    // Each byte is widened before its shift; a top byte of 0x80 or more shifted as an int would
    // run into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Stores the low 16 bits and drops the rest, which put32 relies on when it passes its whole value
// for the lower half.
void put16(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, std::uint32_t v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

// Unpacks a DOS date and time: the upper half holds year, month and day, the lower half hours,
// minutes and two-second units. A lower half of 0x63C5 is 12, 30 and 5, so 12:30:10.
QDateTime fromDosTime(std::uint32_t t)
{
    if (t == 0)
        return {};
    const QDate date(1980 + ((t >> 25) & 0x7F), (t >> 21) & 0x0F, (t >> 16) & 0x1F);
    const QTime time((t >> 11) & 0x1F, (t >> 5) & 0x3F, (t & 0x1F) * 2);
    // Fields that make no real date or time, such as month 0 or a seconds value of 62, give an
    // invalid QDateTime, and extractAll then sets no file time.
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

// A stored name decoded: the bytes are split at 0xFF (LHA's folder mark,
// never part of a character), each piece is read as Shift-JIS characters,
// and only a slash or backslash that is a character of its own separates
// folders. A lead byte whose next byte cannot end a pair leaves that byte
// standing alone; when it is a slash or a backslash the name is marked
// unsafe (what was shown as one character would become a folder), and so is
// a name holding a NUL, and one whose last part (the name written) has
// bytes that read as no character (a lead byte at its end, the first half
// of a character whose second half is missing, among them): it would be
// written as another name ("・" in its place), so it cannot be stored as
// it stands.
struct NameText {
    // Runs in step with `bytes`: parts[i] is the decoded form of bytes[i].
    QStringList parts;
    QList<QByteArray> bytes; // the parts as stored
    bool unsafe = false;
};

// The result has at least one part, possibly empty, because splitting an empty name still yields
// one piece. readHeader depends on this when it takes the last part.
NameText decodeName(const QByteArray& stored)
{
    NameText t;
    // The range of a second byte includes 0x5C, the backslash. The pair 83 5C is therefore one
    // character, and its second half must not split the name.
    const auto trail = [](unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; };
    for (const QByteArray& piece : stored.split('\xFF')) {
        QByteArray part;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const auto b = static_cast<unsigned char>(piece[i]);
            if (b == 0)
                t.unsafe = true;
            if (cp932::isLeadByte(b) && i + 1 < piece.size()) {
                const auto next = static_cast<unsigned char>(piece[i + 1]);
                if (trail(next)) {
                    part += piece[i];
                    // Steps over the second byte, so the separator test below does not see it.
                    part += piece[++i];
                    continue;
                }
                // The byte is not consumed here; the next round treats it as a separator, and the
                // mark records that the split is doubtful.
                if (next == '/' || next == '\\')
                    t.unsafe = true;
            }
            if (b == '/' || b == '\\') {
                t.bytes.append(part);
                part.clear();
            } else {
                part += piece[i];
            }
        }
        t.bytes.append(part);
    }
    for (const QByteArray& b : t.bytes) {
        bool valid = true;
        QString text = cp932::decode(b, &valid);
        // Compares addresses, not contents, so an earlier folder part with the same bytes as the
        // last one is not taken for it.
        if (!valid && &b == &t.bytes.constLast()) // the last part is the name written
            t.unsafe = true;
        text.replace(QChar(0), QLatin1Char('?')); // shown as it could never be written
        // The text of a part holds no separator of its own.
        if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')))
            t.unsafe = true;
        t.parts.append(text);
    }
    return t;
}

// End covers both the zero byte that closes an archive and a file that simply stops between
// entries; Bad comes with a message.
enum class HeaderResult { Entry, End, Bad };

const QString kTruncated = QStringLiteral("書庫ファイルが途中で切れています。");
const QString kBadHeader = QStringLiteral("書庫ファイルのヘッダが壊れています。");

// Reads `n` bytes at the current position.
bool readExact(QFile& f, unsigned char* dst, qint64 n)
{
    // A short read counts as a failure, so callers need not look at partial data.
    return f.read(reinterpret_cast<char*>(dst), n) == n;
}

// Walks extended headers held in `buf` from `at`, the first size being
// `next`. Size fields are `sizeBytes` wide. Returns false on a bad chain.
struct ExtFields {
    QByteArray fileName;
    QByteArray dirName;
    bool haveFileName = false;
    bool haveDir = false;
    // -1 stands for "no such header" here and in unixTime; the stored values are unsigned, so a
    // real one cannot be negative.
    int unixPerms = -1;
    std::int64_t unixTime = -1;
    bool haveCommonCrc = false;
    std::uint16_t commonCrc = 0;
    // Kept because the CRC covers the header with this field zeroed, so readHeader must find it
    // again.
    qsizetype commonCrcAt = -1; // offset of the CRC field in the header buffer
};

// Each header is a type byte, its data, and then the size of the next header; a size counts all
// three. With 2-byte sizes, a size of 8 means 5 bytes of data. A size of 0 ends the chain. When a
// type repeats, the later value replaces the earlier.
bool walkExt(const QByteArray& buf, qsizetype at, std::uint32_t next, int sizeBytes, ExtFields& ext)
{
    const auto* p = reinterpret_cast<const unsigned char*>(buf.constData());
    while (next != 0) {
        // The lower bound keeps the data length from going negative and makes each round advance,
        // so the loop ends; the upper bound keeps the reads below inside `buf`.
        if (next < static_cast<std::uint32_t>(1 + sizeBytes) || at + static_cast<qsizetype>(next) > buf.size())
            return false;
        const unsigned char type = p[at];
        const qsizetype dataAt = at + 1;
        const qsizetype dataLen = static_cast<qsizetype>(next) - 1 - sizeBytes;
        const QByteArray data = buf.mid(dataAt, dataLen);
        switch (type) {
        case 0x00:
            if (dataLen >= 2) {
                ext.haveCommonCrc = true;
                ext.commonCrc = u16(p + dataAt);
                ext.commonCrcAt = dataAt;
            }
            break;
        case 0x01:
            ext.fileName = data;
            ext.haveFileName = true;
            break;
        case 0x02:
            ext.dirName = data;
            ext.haveDir = true;
            break;
        case 0x50:
            if (dataLen >= 2)
                ext.unixPerms = u16(p + dataAt);
            break;
        case 0x54:
            if (dataLen >= 4)
                ext.unixTime = u32(p + dataAt);
            break;
        default:
            // Unknown types are passed over by their size, so headers this code does not use do
            // not make an archive unreadable.
            break;
        }
        // The size of the following header sits in the last bytes of this one, so it must be read
        // before `at` moves on.
        const qsizetype sizeAt = at + static_cast<qsizetype>(next) - sizeBytes;
        at += static_cast<qsizetype>(next);
        next = sizeBytes == 4 ? u32(p + sizeAt) : u16(p + sizeAt);
    }
    return true;
}

// Level 1 keeps its extended headers after the base header, each read from
// the file; they are appended to `buf`.
bool readLevel1Ext(QFile& f, QByteArray& buf, std::uint32_t next, std::uint64_t& packed, ExtFields& ext)
{
    // The chain is read from the file first and parsed afterwards, so the place where it begins in
    // `buf` has to be remembered.
    const qsizetype start = buf.size();
    std::uint32_t size = next;
    while (size != 0) {
        // Three bytes are the least a header can have: its type and the next size. At level 1 the
        // packed size includes these headers, so each is taken off: 120 with one header of 20
        // leaves 100 bytes of data. The second test prevents that subtraction from wrapping.
        if (size < 3 || packed < size)
            return false;
        packed -= size;
        const qsizetype at = buf.size();
        buf.resize(at + size);
        if (!readExact(f, reinterpret_cast<unsigned char*>(buf.data()) + at, size))
            return false;
        size = u16(reinterpret_cast<const unsigned char*>(buf.constData()) + at + size - 2);
    }
    return walkExt(buf, start, next, 2, ext);
}

// Reads 22 common bytes, picks the layout from the level byte, completes the header in `buf` and
// checks it, then seeks past the data. On Entry the file stands at the next header; on Bad its
// position means nothing.
HeaderResult readHeader(QFile& f, qint64 fileSize, Entry& e, QString* error)
{
    e = Entry{};
    e.headerOffset = f.pos();
    unsigned char first = 0;
    // A first byte of 0 is the end mark, which is why level2Header avoids producing one.
    if (f.pos() >= fileSize || !readExact(f, &first, 1) || first == 0)
        return HeaderResult::End;

    constexpr int kCommon = 22;
    QByteArray buf(kCommon, '\0');
    buf[0] = static_cast<char>(first);
    if (!readExact(f, reinterpret_cast<unsigned char*>(buf.data()) + 1, kCommon - 1)) {
        setError(error, kTruncated);
        return HeaderResult::Bad;
    }
    // Fetches the pointer anew on each use, because resizing `buf` can move its storage.
    auto raw = [&]() { return reinterpret_cast<const unsigned char*>(buf.constData()); };
    e.level = raw()[20];
    ExtFields ext;
    std::uint64_t packed = 0;
    QByteArray nameField;

    // `total` is counted from the start of the header, so just the bytes not yet held are read. A
    // total below what is already held is refused.
    auto extend = [&](qsizetype total) {
        if (total < buf.size())
            return false;
        const qsizetype have = buf.size();
        buf.resize(total);
        return readExact(f, reinterpret_cast<unsigned char*>(buf.data()) + have, total - have);
    };

    // Levels 2 and 3 share their base fields; a Unix time; extended
    // headers inside the header.
    auto level23Fields = [&](qsizetype extAt, std::uint32_t next, int sizeBytes) {
        packed = u32(raw() + 7);
        e.size = u32(raw() + 11);
        e.modified = QDateTime::fromSecsSinceEpoch(u32(raw() + 15));
        e.crc = u16(raw() + 21);
        e.osId = static_cast<char>(raw()[23]);
        return walkExt(buf, extAt, next, sizeBytes, ext);
    };

    switch (e.level) {
    case 0:
    case 1: {
        // The size byte leaves out itself and the checksum byte, hence the 2.
        const int total = raw()[0] + 2;
        // The sizes with an empty name: 22 common bytes and a 2-byte CRC make 24; level 1 adds a
        // system byte and a 2-byte next size for 27.
        const int minTotal = e.level == 0 ? 24 : 27;
        if (total < minTotal || !extend(total)) {
            setError(error, total < minTotal ? kBadHeader : kTruncated);
            return HeaderResult::Bad;
        }
        // The checksum is the sum of the bytes after the first two, modulo 256.
        unsigned sum = 0;
        for (int i = 2; i < total; ++i)
            sum += raw()[i];
        const int nameLen = raw()[21];
        // The name must fit beside the fixed fields, or the reads after it would leave the header.
        // At level 0 a name of 8 bytes needs a total of at least 32.
        if ((sum & 0xFF) != raw()[1] || minTotal + nameLen > total) {
            setError(error, kBadHeader);
            return HeaderResult::Bad;
        }
        packed = u32(raw() + 7);
        e.size = u32(raw() + 11);
        e.modified = fromDosTime(u32(raw() + 15));
        nameField = buf.mid(22, nameLen);
        e.crc = u16(raw() + 22 + nameLen);
        if (e.level == 1) {
            e.osId = static_cast<char>(raw()[24 + nameLen]);
            // The base header's last two bytes hold the first extended header's size. The call
            // also lowers `packed` to the data alone and appends the headers to `buf`, where the
            // common CRC needs them.
            if (!readLevel1Ext(f, buf, u16(raw() + total - 2), packed, ext)) {
                setError(error, kBadHeader);
                return HeaderResult::Bad;
            }
        }
        break;
    }
    case 2: {
        const int total = u16(raw());
        // 26 bytes are the base fields and the first extended size. From there on `total` exceeds
        // what is held, so a failing extend means a short file.
        if (total < 26 || !extend(total)) {
            setError(error, total < 26 ? kBadHeader : kTruncated);
            return HeaderResult::Bad;
        }
        if (!level23Fields(26, u16(raw() + 24), 2)) {
            setError(error, kBadHeader);
            return HeaderResult::Bad;
        }
        break;
    }
    case 3: {
        // The first word of a level 3 header gives the width of its size fields; just 4 is
        // accepted, and walkExt is called with that width.
        if (u16(raw()) != 4 || !extend(32)) {
            setError(error, kBadHeader);
            return HeaderResult::Bad;
        }
        const std::uint32_t total = u32(raw() + 24);
        // The upper limit of 1 MiB bounds the buffer that a damaged 32-bit size can ask for.
        if (total < 32 || total > (1u << 20) || !extend(total)) {
            setError(error, total < 32 || total > (1u << 20) ? kBadHeader : kTruncated);
            return HeaderResult::Bad;
        }
        if (!level23Fields(32, u32(raw() + 28), 4)) {
            setError(error, kBadHeader);
            return HeaderResult::Bad;
        }
        break;
    }
    default:
        setError(error, kBadHeader);
        return HeaderResult::Bad;
    }

    e.method = buf.mid(2, 5);
    if (e.method.size() != 5 || e.method[0] != '-' || e.method[4] != '-') {
        setError(error, kBadHeader);
        return HeaderResult::Bad;
    }
    // The sum was made while its own field held zeros, so it is checked on a copy with those two
    // bytes cleared. At level 1 `buf` already includes the appended headers.
    if (ext.haveCommonCrc) {
        QByteArray zeroed = buf;
        zeroed[ext.commonCrcAt] = 0;
        zeroed[ext.commonCrcAt + 1] = 0;
        if (Crc16::of(zeroed.constData(), static_cast<std::size_t>(zeroed.size())) != ext.commonCrc) {
            setError(error, kBadHeader);
            return HeaderResult::Bad;
        }
    }
    // A Unix time header takes precedence over the time in the base fields.
    if (ext.unixTime >= 0)
        e.modified = QDateTime::fromSecsSinceEpoch(ext.unixTime);

    // The name: folders of the directory header, then the file name (the
    // name field when there is no file name header).
    QList<QByteArray> parts;
    QStringList texts;
    if (ext.haveDir) {
        const NameText dir = decodeName(ext.dirName);
        e.unsafeName = dir.unsafe;
        // Empty pieces are dropped because a directory name may end in its folder mark: "a"
        // followed by 0xFF splits into "a" and an empty piece, which would put a double slash in
        // the joined name.
        for (qsizetype i = 0; i < dir.bytes.size(); ++i)
            if (!dir.bytes[i].isEmpty()) {
                parts.append(dir.bytes[i]);
                texts.append(dir.parts[i]);
            }
    }
    const NameText file = decodeName(ext.haveFileName ? ext.fileName : nameField);
    e.unsafeName = e.unsafeName || file.unsafe;
    // Empty parts are kept here, unlike for the directory. A file name that ends in a separator
    // thus has an empty last part, which refusalOf turns down.
    parts.append(file.bytes);
    texts.append(file.parts);
    if (e.method == "-lhd-") {
        // A symbolic link is stored as "name|target".
        if ((ext.unixPerms >= 0 && (ext.unixPerms & 0170000) == 0120000) || parts.join('/').contains('|'))
            e.symlink = true;
    }
    e.storedName = parts.join('/');
    e.name = texts.join(QLatin1Char('/'));
    e.fileName = file.parts.last();

    e.compressedSize = packed;
    e.dataOffset = f.pos();
    // Checked before the seek, because seeking past the end of a file can succeed and would hide
    // missing data.
    if (static_cast<std::uint64_t>(fileSize - e.dataOffset) < packed) {
        setError(error, kTruncated);
        return HeaderResult::Bad;
    }
    if (!f.seek(e.dataOffset + static_cast<qint64>(packed))) {
        setError(error, kTruncated);
        return HeaderResult::Bad;
    }
    return HeaderResult::Entry;
}

bool openForRead(QFile& f, QString* error)
{
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("書庫ファイル %1 を開けません: %2").arg(f.fileName(), f.errorString()));
        return false;
    }
    return true;
}

// All or nothing: one bad header also drops the entries read before it.
bool readAll(QFile& f, std::vector<Entry>& entries, QString* error)
{
    entries.clear();
    const qint64 size = f.size();
    for (;;) {
        Entry e;
        switch (readHeader(f, size, e, error)) {
        case HeaderResult::End:
            return true;
        case HeaderResult::Bad:
            entries.clear();
            return false;
        case HeaderResult::Entry:
            entries.push_back(std::move(e));
            break;
        }
    }
}

// Feeds liblhasa's decoder from the entry's compressed data only.
struct Source {
    QFile* file;
    // Compressed bytes not yet handed out; it keeps the decoder from reading into the next entry's
    // header.
    std::uint64_t remaining;
    bool failed = false;
    bool stopped = false;
};

// Returning 0 looks like the end of input to the decoder, whatever the reason, so the two flags
// tell decodeEntry whether a read failed or the user stopped.
size_t feed(void* buf, size_t len, void* user)
{
    auto* s = static_cast<Source*>(user);
    const std::uint64_t n = std::min<std::uint64_t>(len, s->remaining);
    if (n == 0)
        return 0;
    const qint64 got = s->file->read(static_cast<char*>(buf), static_cast<qint64>(n));
    if (got <= 0) {
        s->failed = true;
        return 0;
    }
    s->remaining -= static_cast<std::uint64_t>(got);
    if (!report(got)) {
        s->stopped = true;
        return 0;
    }
    return static_cast<size_t>(got);
}

// Decodes `e` and hands its data to `sink` in pieces; checks CRC and length.
template <class Sink>
bool decodeEntry(QFile& f, const Entry& e, Sink sink, QString* error)
{
    const QString where = QStringLiteral("「%1」").arg(e.name);
    // A copy of its own, because the library's lookup takes a pointer to non-const characters.
    QByteArray method = e.method;
    LHADecoderType* type = lha_decoder_for_name(method.data());
    if (!type) {
        setError(error, QStringLiteral("%1 は扱えない圧縮形式 %2 で格納されています。").arg(where, QString::fromLatin1(e.method)));
        return false;
    }
    if (!f.seek(e.dataOffset)) {
        setError(error, kTruncated);
        return false;
    }
    // Must be declared before the decoder, which keeps a pointer to it; locals are destroyed in
    // reverse order, so the decoder goes first.
    Source src{&f, e.compressedSize};
    std::unique_ptr<LHADecoder, void (*)(LHADecoder*)> dec(
        lha_decoder_new(type, &feed, &src, static_cast<size_t>(e.size)), &lha_decoder_free);
    if (!dec) {
        setError(error, QStringLiteral("%1 を展開できません。").arg(where));
        return false;
    }
    Crc16 crc;
    std::uint64_t total = 0;
    std::vector<uint8_t> buf(1 << 16);
    for (;;) {
        const size_t n = lha_decoder_read(dec.get(), buf.data(), buf.size());
        if (n == 0)
            break;
        total += n;
        // Output beyond the stated size is not passed to the sink; the length check after the loop
        // then reports the entry as damaged.
        if (total > e.size)
            break;
        crc.update(buf.data(), n);
        if (!sink(reinterpret_cast<const char*>(buf.data()), static_cast<qint64>(n))) {
            setError(error, QStringLiteral("%1 を書き込めません。").arg(where));
            return false;
        }
    }
    // Tested before the damage check: a stopped read also leaves the data short and would
    // otherwise be reported as a broken archive.
    if (src.stopped) {
        setError(error, kStopped);
        return false;
    }
    if (src.failed || total != e.size || crc.value() != e.crc) {
        setError(error, QStringLiteral("%1 のデータが壊れています。").arg(where));
        return false;
    }
    return true;
}

} // namespace

bool readEntries(const QString& archive, std::vector<Entry>& entries, QString* error)
{
    QFile f(archive);
    return openForRead(f, error) && readAll(f, entries, error);
}

// Directory entries are accepted before their names are looked at, since nothing is written for
// them. For the rest just the last part has to be usable as a file name, because folders are not
// created.
QString refusalOf(const Entry& e)
{
    // The name as the message shows it: a control character as '?'.
    QString shown = e.name;
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    if (e.symlink)
        return QStringLiteral("「%1」はシンボリックリンクなので展開しません。").arg(shown);
    if (e.isDirectory())
        return {};
    const QString& n = e.fileName;
    if (e.unsafeName || n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        return QStringLiteral("「%1」はファイル名として使えない名前です。").arg(shown);
    for (QChar c : n)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("「%1」はファイル名として使えない名前です。").arg(shown);
    if (isReservedDeviceName(n))
        return QStringLiteral("「%1」はファイル名として使えない名前です。").arg(shown);
    return {};
}

namespace {

// Reads the headers and calls `each` (QFile&, const Entry&) -> bool for every
// entry that holds a file; stops at the first entry that cannot be
// extracted, or when `each` fails.
template <class Each>
bool eachFileEntry(const QString& archive, QString* error, Each each)
{
    QFile f(archive);
    std::vector<Entry> entries;
    if (!openForRead(f, error) || !readAll(f, entries, error))
        return false;
    // Every name first: an archive with one entry that cannot be written
    // writes nothing.
    for (const Entry& e : entries) {
        const QString refusal = refusalOf(e);
        if (!refusal.isEmpty()) {
            setError(error, refusal);
            return false;
        }
    }
    for (const Entry& e : entries)
        if (e.method != "-lhd-" && !each(f, e))
            return false;
    return true;
}

} // namespace

// The sink throws the data away, as decodeEntry makes the checks itself. Going through
// eachFileEntry applies the same refusals as an extraction.
bool testArchive(const QString& archive, QString* error)
{
    BusyScope busy;
    return eachFileEntry(archive, error, [&](QFile& f, const Entry& e) {
        return decodeEntry(f, e, [](const char*, qint64) { return true; }, error);
    });
}

namespace {
// One per thread, so simultaneous extractions do not overwrite each other's error number.
thread_local int g_extractionErrno = 0;
}

int lastExtractionSystemError() { return g_extractionErrno; }

// Each entry is decoded into a temporary file and renamed to its final name once decodeEntry has
// accepted it. When two entries end in the same name, the later one replaces the earlier, and
// `written` lists the path twice.
bool extractAll(const QString& archive, const QString& folder, QStringList* written, QString* error)
{
    BusyScope busy;
    g_extractionErrno = 0;
    const QFileInfo dirInfo(folder);
    if (!dirInfo.isDir()) {
        setError(error, QStringLiteral("展開先のフォルダ %1 がありません。").arg(folder));
        return false;
    }
    const QString dir = dirInfo.absoluteFilePath();
    return eachFileEntry(archive, error, [&](QFile& f, const Entry& e) {
        const QString target = dir + QLatin1Char('/') + e.fileName;
        if (!paths::insideRoot(dir, target) || QFileInfo(target).isDir()) {
            setError(error, QStringLiteral("「%1」を %2 に書き込めません。").arg(e.name, dir));
            return false;
        }
        // Made in the target folder so that the rename stays within one file system. Until
        // auto-removal is turned off, each early return deletes it.
        QTemporaryFile tmp(dir + QStringLiteral("/.lzh-XXXXXX"));
        errno = 0;
        if (!tmp.open()) {
            g_extractionErrno = errno;
            setError(error, QStringLiteral("%1 に書き込めません: %2").arg(dir, tmp.errorString()));
            return false;
        }
        bool writeFailed = false;
        if (!decodeEntry(
                f, e,
                [&](const char* d, qint64 n) {
                    if (tmp.write(d, n) == n)
                        return true;
                    // Separates a failed write from damaged data or a stop; decodeEntry returns
                    // false for all three, but just the first has a system error to keep.
                    writeFailed = true;
                    g_extractionErrno = errno;
                    return false;
                },
                error)) {
            if (!writeFailed)
                g_extractionErrno = 0;
            return false;
        }
        // Writes are buffered, so a full disk may show up first here. It also comes before the
        // time is set, because a later write would change the modification time again.
        if (!tmp.flush()) {
            g_extractionErrno = errno;
            setError(error, QStringLiteral("「%1」を書き込めません: %2").arg(e.name, tmp.errorString()));
            return false;
        }
        if (e.modified.isValid())
            tmp.setFileTime(e.modified, QFileDevice::FileModificationTime);
        tmp.setPermissions(filemodes::newFilePermissions()); // as a file made in place would be
        // rename() replaces the name itself: an existing symbolic link of
        // that name is replaced, never followed.
        if (std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
            g_extractionErrno = errno;
            setError(error, QStringLiteral("「%1」を書き込めません: %2").arg(e.name, QString::fromLocal8Bit(std::strerror(errno))));
            return false;
        }
        // The file now lives under its final name, so there is no temporary file left to delete.
        tmp.setAutoRemove(false);
        if (written)
            written->append(target);
        return true;
    });
}

// Seeks by the offsets in `entry`, so the entry must come from this archive in its present state.
// `data` is left untouched on failure.
bool readData(const QString& archive, const Entry& entry, QByteArray* data, QString* error)
{
    BusyScope busy;
    QFile f(archive);
    if (!openForRead(f, error))
        return false;
    QByteArray out;
    if (!decodeEntry(f, entry, [&](const char* d, qint64 n) { out.append(d, n); return true; }, error))
        return false;
    if (data)
        *data = out;
    return true;
}

namespace {

// A level-2 header: base fields, the file name header, end of chain.
QByteArray level2Header(const QByteArray& name, const char method[6], std::uint32_t packed, std::uint32_t size,
                        std::uint32_t time, std::uint16_t crc)
{
    // Base fields, first extended size, type byte, name, and the closing size of 0. A name of 227
    // bytes gives 256, whose low byte is 0, so one byte of padding makes it 257.
    qsizetype total = 24 + 2 + 1 + name.size() + 2;
    const bool pad = (total & 0xFF) == 0; // a first byte of 0 would read as the end of the archive
    if (pad)
        ++total;
    QByteArray h(total, '\0');
    auto* p = reinterpret_cast<unsigned char*>(h.data());
    put16(p, static_cast<std::uint32_t>(total));
    std::memcpy(p + 2, method, 5);
    put32(p + 7, packed);
    put32(p + 11, size);
    put32(p + 15, time);
    p[19] = 0x20;
    p[20] = 2;
    put16(p + 21, crc);
    p[23] = 'w';
    // Counts the type byte, the name and the next size field, as walkExt expects: a name of 8
    // bytes gives 11.
    put16(p + 24, static_cast<std::uint32_t>(1 + name.size() + 2));
    p[26] = 0x01;
    std::memcpy(p + 27, name.constData(), static_cast<std::size_t>(name.size()));
    put16(p + 27 + name.size(), 0);
    return h;
}

// Compares the whole name with its folders: adding "a.txt" replaces "A.TXT" but leaves "sub/a.txt"
// alone.
bool sameName(const Entry& e, const QString& fileName)
{
    return e.name.compare(fileName, Qt::CaseInsensitive) == 0;
}

} // namespace

// Copies the kept entries unchanged, writes a provisional header and the data, then goes back to
// fill in the sizes and CRC, which are known only after the data is written.
bool addFile(const QString& archive, const QString& file, QString* error, const AddOptions& options)
{
    BusyScope busy;
    const QFileInfo info(file);
    if (!info.isFile()) {
        setError(error, QStringLiteral("ファイル %1 がありません。").arg(file));
        return false;
    }
    // Sizes in the header are 32 bits wide.
    if (info.size() > 0xFFFFFFFFll) {
        setError(error, QStringLiteral("ファイル %1 は大きすぎて書庫に入れられません。").arg(file));
        return false;
    }
    const QString fileName = info.fileName();
    bool lossless = true;
    const QByteArray name = cp932::encode(fileName, &lossless);
    // The limit counts encoded bytes, so a double-byte character uses two. A name that does not
    // survive the encoding is refused, as it would be stored as another one.
    if (!lossless || name.size() > 1024) {
        setError(error, QStringLiteral("ファイル名 %1 は書庫に格納できません。").arg(fileName));
        return false;
    }

    // The entries kept from an existing archive.
    std::vector<Entry> old;
    QFile oldFile(archive);
    if (oldFile.exists()) {
        if (!openForRead(oldFile, error) || !readAll(oldFile, old, error))
            return false;
    }

    QFile src(file);
    if (!src.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("ファイル %1 を開けません: %2").arg(file, src.errorString()));
        return false;
    }

    // QSaveFile writes to a temporary file until commit, so the old archive can still be read
    // below while its replacement grows.
    QSaveFile out(archive);
    if (!out.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("書庫ファイル %1 を作成できません: %2").arg(archive, out.errorString()));
        return false;
    }
    auto writeFailed = [&]() {
        // The message is composed before cancelWriting, while errorString still describes the
        // failed write.
        setError(error, QStringLiteral("書庫ファイル %1 に書き込めません: %2").arg(archive, out.errorString()));
        out.cancelWriting();
        return false;
    };

    std::vector<char> copyBuf(1 << 20);
    for (const Entry& e : old) {
        if (sameName(e, fileName))
            continue;
        if (!oldFile.seek(e.headerOffset))
            return writeFailed();
        // Header and data are copied as one block without decoding: a header at 100 with data at
        // 140 and 500 packed bytes makes 540.
        qint64 left = e.dataOffset + static_cast<qint64>(e.compressedSize) - e.headerOffset;
        while (left > 0) {
            const qint64 n = oldFile.read(copyBuf.data(), std::min<qint64>(left, static_cast<qint64>(copyBuf.size())));
            if (n <= 0) {
                setError(error, kTruncated);
                out.cancelWriting();
                return false;
            }
            if (out.write(copyBuf.data(), n) != n)
                return writeFailed();
            left -= n;
        }
    }

    const qint64 time = info.lastModified().toSecsSinceEpoch();
    // Times outside the unsigned 32-bit range are moved to its nearest end; one before the Unix
    // epoch becomes 0.
    const auto stamp = static_cast<std::uint32_t>(std::clamp<qint64>(time, 0, 0xFFFFFFFFll));
    const qint64 headerPos = out.pos();
    // Holds the place for the final header. Its length depends on the name alone, so the real one
    // fits exactly over it.
    QByteArray header = level2Header(name, "-lh0-", 0, 0, stamp, 0);
    if (out.write(header) != header.size())
        return writeFailed();
    const qint64 dataPos = out.pos();

    EncodeResult enc;
    bool stored = !options.compress;
    if (!stored) {
        bool stopped = false;
        enc = encodeLh5(
            [&](char* b, std::int64_t max) -> std::int64_t {
                const qint64 n = src.read(b, max);
                if (n > 0 && !report(n)) {
                    stopped = true;
                    // Makes the encoder give up; `stopped` tells this apart from its other
                    // failures.
                    return -1;
                }
                return n;
            },
            [&](const char* d, std::int64_t n) { return out.write(d, n) == n; });
        if (stopped) {
            setError(error, kStopped);
            out.cancelWriting();
            return false;
        }
        if (!enc.ok)
            return writeFailed();
        // Equal sizes count as no gain. An empty file gives 0 >= 0 and is therefore stored as
        // well.
        stored = enc.bytesOut >= enc.bytesIn;
    }
    std::uint32_t packed = static_cast<std::uint32_t>(enc.bytesOut);
    std::uint32_t size = static_cast<std::uint32_t>(enc.bytesIn);
    std::uint16_t crc = enc.crc;
    if (stored) {
        // Stored as it is: written over whatever the encoder wrote.
        if (!out.seek(dataPos) || !src.seek(0))
            return writeFailed();
        Crc16 c;
        qint64 total = 0;
        for (;;) {
            const qint64 n = src.read(copyBuf.data(), static_cast<qint64>(copyBuf.size()));
            if (n < 0) {
                setError(error, QStringLiteral("ファイル %1 を読み込めません: %2").arg(file, src.errorString()));
                out.cancelWriting();
                return false;
            }
            if (n == 0)
                break;
            c.update(copyBuf.data(), static_cast<std::size_t>(n));
            if (out.write(copyBuf.data(), n) != n)
                return writeFailed();
            total += n;
            if (!report(n)) {
                setError(error, kStopped);
                out.cancelWriting();
                return false;
            }
        }
        // Counted again because the file may have grown since its size was first checked, and the
        // casts below would cut off the upper bits.
        if (total > 0xFFFFFFFFll) {
            setError(error, QStringLiteral("ファイル %1 は大きすぎて書庫に入れられません。").arg(file));
            out.cancelWriting();
            return false;
        }
        packed = size = static_cast<std::uint32_t>(total);
        crc = c.value();
        // Cuts off what the encoder left beyond the stored data, as its output may have been
        // longer.
        if (!out.resize(dataPos + total))
            return writeFailed();
    }
    const qint64 endPos = dataPos + packed;
    header = level2Header(name, stored ? "-lh0-" : "-lh5-", packed, size, stamp, crc);
    // Returns to the end of the data after the header, since the end mark must follow the last
    // entry.
    if (!out.seek(headerPos) || out.write(header) != header.size() || !out.seek(endPos))
        return writeFailed();
    // The zero byte that readHeader takes as the end of the archive.
    if (!out.putChar('\0'))
        return writeFailed();
    if (!out.commit()) {
        setError(error, QStringLiteral("書庫ファイル %1 に書き込めません: %2").arg(archive, out.errorString()));
        return false;
    }
    return true;
}

bool libraryAvailable()
{
    // An array and not a literal, because the lookup takes non-const characters.
    char name[] = "-lh5-";
    return lha_decoder_for_name(name) != nullptr;
}

bool busy()
{
    return g_busy.load() > 0;
}

} // namespace platform::lha
