/*
 * Walks a file of fixed-length records in key order and turns each record into either a name-table
 * row or lines of text. Both entry points, TsuikaMei_Import and OcrBtr_Dump, go through btrWalk,
 * which opens the file, hands the records one by one to a callback and then ends the run with
 * reset and stop. The position and the sorted order live in the RecordFile object, so an open must
 * succeed before a get. The decoding functions touch neither file nor database. Status codes
 * become messages and a result in BtrRun, which the callbacks may also set.
 */
#include "exchange/legacy/record_file.h"

#include "common/sjis_text.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <functional>

namespace exchange::legacy {

namespace {

// A plain file of fixed-length records, sorted by key 0 when opened.
class PlainRecordFile final : public RecordFile {
public:
    explicit PlainRecordFile(int recordBytes) : recordBytes_(recordBytes) {}

    // Dispatches on the operation code. `key`, `keyLength` and `keyNumber` matter to the open
    // alone; the gets always follow key 0, whatever is passed.
    int call(int operation, QByteArray& data, int dataLength, QByteArray& key, int keyLength, int keyNumber) override
    {
        switch (operation) {
        case kBtrOpen: return open(key, keyLength, keyNumber);
        case kBtrGetFirst:
            if (!open_)
                return 3; // file not open
            // Get first merely rewinds. As open also sets the position to 0, a get next straight
            // after open yields the first record too.
            next_ = 0;
            return get(data, dataLength);
        case kBtrGetNext:
            if (!open_)
                return 3;
            return get(data, dataLength);
        // Both do the same and succeed even when nothing is open, so btrEndRun can issue them one
        // after the other, also after a failed open.
        case kBtrReset:
        case kBtrStop:
            open_ = false;
            bytes_.clear();
            order_.clear();
            return kBtrOk;
        default: return 1; // invalid operation
        }
    }

private:
    int open(const QByteArray& key, int keyLength, int keyNumber)
    {
        if (keyLength != 255 || keyNumber != -2)
            return 1;
        // The path ends at the first NUL, or else at the end of the buffer; trimming takes off the
        // blanks with which KeyBuf_Set fills it up to 255 bytes.
        const QByteArray pathBytes = key.left(key.indexOf('\0') < 0 ? key.size() : key.indexOf('\0')).trimmed();
        QFile f(platform::cp932::decode(pathBytes));
        if (!f.exists())
            return kBtrFileNotFound;
        if (!f.open(QIODevice::ReadOnly))
            return 94; // permission
        bytes_ = f.readAll();
        // One NUL byte anywhere refuses the whole file. `open_` is still false on a fresh object,
        // so a later get answers 3.
        if (bytes_.contains('\0')) {
            bytes_.clear();
            return kBtrNotRunning;
        }
        // Key 0: the first 6 bytes of an added name, the first 9 of a sheet.
        const int keyBytes = recordBytes_ == kTsuikaMeiRecordBytes ? 6 : 9;
        // Rounded up, so that a short tail gets an entry of its own: 150 bytes in records of 70
        // give (150 + 69) / 70 = 3, and the third, 10 bytes long, answers kBtrShortRecord when its
        // turn comes. An empty file gives 0 entries, and get first answers end of file.
        const qsizetype count = (bytes_.size() + recordBytes_ - 1) / recordBytes_;
        order_.resize(size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            order_[size_t(i)] = i;
        // Record numbers are sorted, not the bytes. The sort is stable, so records of equal key
        // keep their file order: of two added names with the same code the earlier one reaches
        // TsuikaMei_Add first and wins. The key of a short tail is clipped to the bytes it has.
        std::stable_sort(order_.begin(), order_.end(), [&](qsizetype a, qsizetype b) {
            return QByteArrayView(bytes_).sliced(a * recordBytes_).first(std::min<qsizetype>(keyBytes, bytes_.size() - a * recordBytes_)) <
                   QByteArrayView(bytes_).sliced(b * recordBytes_).first(std::min<qsizetype>(keyBytes, bytes_.size() - b * recordBytes_));
        });
        open_ = true;
        next_ = 0;
        return kBtrOk;
    }

    int get(QByteArray& data, int dataLength)
    {
        if (next_ >= order_.size())
            return kBtrEndOfFile;
        // The position moves on before the length is tested. The short tail is met at the place
        // its key gives it, not necessarily last.
        const qsizetype at = order_[next_++] * recordBytes_;
        const qsizetype have = std::min<qsizetype>(recordBytes_, bytes_.size() - at);
        if (have < recordBytes_ || dataLength < recordBytes_)
            return kBtrShortRecord;
        data = bytes_.mid(at, recordBytes_);
        return kBtrOk;
    }

    int recordBytes_;
    bool open_ = false;
    QByteArray bytes_;
    // Record numbers in key order; a number times `recordBytes_` is the record's offset in
    // `bytes_`.
    std::vector<qsizetype> order_;
    // Index into `order_`, not a record number.
    size_t next_ = 0;
};

// The status as the messages write it: a leading blank unless negative.
QString btrStatusText(int status)
{
    return status < 0 ? QString::number(status) : QStringLiteral(" ") + QString::number(status);
}

// The end of every run: reset and stop, their failures told.
void btrEndRun(RecordFile& f, int dataLength, const QString& bang, QStringList& messages)
{
    // Failures here add messages but leave the result of the run as it was.
    QByteArray data, key;
    int s = f.call(kBtrReset, data, dataLength, key, 0, 0);
    if (s != 0)
        messages.push_back(QStringLiteral("Error on B-Reset") + bang + btrStatusText(s));
    s = f.call(kBtrStop, data, dataLength, key, 0, 0);
    if (s != 0)
        messages.push_back(QStringLiteral("Error on B-Stop") + bang + btrStatusText(s));
}

// An empty view counts as blank. Just the byte 0x20 is a blank here; a full-width blank is data.
bool btrBlank(QByteArrayView b)
{
    return std::all_of(b.begin(), b.end(), [](char c) { return c == ' '; });
}

// How one kind of record file is walked.
struct BtrWalkKind {
    int recordBytes;
    // Handed on with the gets; the plain-file reader does not look at it.
    int keyLength;
    const char16_t* openFailure;
    bool emptyFails;      // an empty file is a failure of get first
    QString bang;         // behind the reset and stop texts
};

// One run over a record file: open it, get first, get next to the end,
// each record handed to `record` (false stops the run, which it has told);
// reset and stop end every run. `opened`: whether the open succeeded.
BtrRun btrWalk(const QString& path, const BtrWalkKind& kind,
               const std::function<bool(const QByteArray&, BtrRun&)>& record, bool* opened = nullptr)
{
    BtrRun run;
    auto f = OpenRecordManager(kind.recordBytes);
    QByteArray key = KeyBuf_Set(path);
    QByteArray data;
    auto fail = [&](const char16_t* text, int status) {
        run.messages.push_back(QString::fromUtf16(text) + btrStatusText(status));
        run.result = 1;
    };
    int s = f->call(kBtrOpen, data, 0, key, 255, -2);
    // Set before a record is read, so it stays true when a later get fails.
    if (opened)
        *opened = s == kBtrOk;
    // Result 2 comes without a message from here; other open failures give result 1 and a text
    // with the status, such as 12 for a missing file.
    if (s == kBtrNotRunning) {
        run.result = 2;
    } else if (s != kBtrOk) {
        fail(kind.openFailure, s);
    } else {
        s = f->call(kBtrGetFirst, data, kind.recordBytes, key, kind.keyLength, 0);
        // Without `emptyFails`, end of file on the first get is a good run of 0 records.
        if (s != kBtrOk && (kind.emptyFails || s != kBtrEndOfFile))
            fail(u"Error on BGETFIRST. ", s);
        while (s == kBtrOk) {
            // Counted before the record is handed over, so the callback sees its number from 1 and
            // can name it in a message. A callback that stops the run must set `result` itself.
            ++run.records;
            if (!record(data, run))
                break;
            s = f->call(kBtrGetNext, data, kind.recordBytes, key, kind.keyLength, 0);
            if (s != kBtrOk && s != kBtrEndOfFile)
                fail(u"Error on BGETNEXT. ", s);
        }
    }
    btrEndRun(*f, kind.recordBytes, kind.bang, run.messages);
    return run;
}

} // namespace

std::unique_ptr<RecordFile> OpenRecordManager(int recordBytes) { return std::make_unique<PlainRecordFile>(recordBytes); }

QByteArray KeyBuf_Set(const QString& path)
{
    // The buffer keeps its 255 bytes whatever the path; a longer path is cut there.
    QByteArray key(255, ' ');
    const QByteArray p = platform::cp932::encode(path);
    key.replace(0, std::min<qsizetype>(p.size(), 255), p.left(255));
    return key;
}

std::optional<TsuikaMeiTarget> TsuikaMei_Decode(QByteArrayView record)
{
    if (record.size() < kTsuikaMeiRecordBytes)
        return std::nullopt;
    // Kind, code and name have a flag each, so that a failure in one part cannot be hidden by
    // another. One undecodable part refuses the record.
    bool ok = true;
    const QString kind = platform::cp932::decode(record.first(3), &ok);
    bool ok2 = true;
    const QString code = platform::cp932::decode(record.sliced(3, 3), &ok2);
    const QByteArrayView nameBytes = record.sliced(6, 64);
    bool ok3 = true;
    const QString wholeName = platform::cp932::decode(nameBytes, &ok3);
    if (!ok || !ok2 || !ok3)
        return std::nullopt;
    // The name cut by bytes at a character boundary, blanks kept.
    auto nameOf = [&](int width) { return func::SjisCutB(wholeName, width); };
    // These defaults serve the fixed kinds without a rule of their own: kind "002" with code "015"
    // goes to 部分名称 as 00 / 000 / 015.
    TsuikaMeiTarget t;
    t.kind = TsuikaMeiTarget::NameTable;
    t.code1 = QStringLiteral("00");
    t.code2 = QStringLiteral("000");
    t.code3 = code;
    t.name = nameOf(40);
    struct Fixed {
        const char16_t* kind;
        const char16_t* table;
        const char16_t* codeClass;
    };
    static const Fixed fixedKinds[] = {{u"001", u"種目名称", u"1"}, {u"002", u"部分名称", u"2"},
                                       {u"003", u"科目名称", u"3"}, {u"004", u"部位名称", u"4"},
                                       {u"005", u"集計名称", u"5"}, {u"510", u"ﾀｲﾌﾟ名称", u"6"},
                                       {u"500", u"部屋名称", u"7"}};
    for (const Fixed& f : fixedKinds) {
        if (kind != f.kind)
            continue;
        t.table = QString::fromUtf16(f.table);
        t.codeClass = QString::fromUtf16(f.codeClass);
        // Two kinds carry their code in another column: "001" with code "012" gives 12 / 000 /
        // 000, "003" with "012" gives 20 / 012 / 000.
        if (kind == u"001") {
            t.code1 = code.right(2);
            t.code3 = QStringLiteral("000");
        } else if (kind == u"003") {
            t.code1 = QStringLiteral("20");
            t.code2 = code;
            t.code3 = QStringLiteral("000");
        }
        return t;
    }
    // Texts are compared, not numbers. Kinds "010" to "399" and those above "600" are materials,
    // the kind itself being the middle code: "123" with "045" gives 20 / 123 / 045.
    if ((kind > u"009" && kind < u"400") || kind > u"600") {
        t.table = QStringLiteral("材料名称");
        t.codeClass = QStringLiteral("8");
        t.code1 = QStringLiteral("20");
        t.code2 = kind;
        t.name = nameOf(64);
        return t;
    }
    if (kind > u"399" && kind < u"500") {
        t.table = QStringLiteral("摘要名称");
        t.codeClass = QStringLiteral("9");
        t.code1 = QStringLiteral("20");
        // The last two characters and a zero: kind "412" gives "120".
        t.code2 = kind.right(2) + u'0';
        t.name = nameOf(64);
        return t;
    }
    if (kind == u"600") {
        t.kind = TsuikaMeiTarget::JobName;
        return t;
    }
    // Kinds left over, such as "006" or "550", answer None; TsuikaMei_Add passes over them and the
    // import goes on.
    return TsuikaMeiTarget{};
}

QByteArray OcrBtr_LineOut(QByteArrayView record)
{
    QByteArray out;
    if (record.size() < kOcrSheetRecordBytes)
        return out;
    // After 9 key bytes come 16 blocks of 80 bytes, a kind of 2 and data of 78, so the second
    // starts at byte 89. The blocks end at 1,289; the last 11 bytes are not read.
    for (int i = 0; i < 16; ++i) {
        const QByteArrayView kind = record.sliced(9 + 80 * i, 2);
        const QByteArrayView data = record.sliced(11 + 80 * i, 78);
        // The kind is not part of the test: a block with a kind but blank data gives no line.
        if (btrBlank(data))
            continue;
        // A sheet line is one text line: a CR or LF byte inside a damaged
        // record becomes a blank, so the reader of the text still sees 80
        // characters a line (no Shift-JIS character holds either byte).
        const qsizetype at = out.size();
        out += kind;
        out += data;
        for (qsizetype k = at; k < out.size(); ++k)
            if (out[k] == '\r' || out[k] == '\n')
                out[k] = ' ';
        out += "\r\n";
    }
    return out;
}

} // namespace exchange::legacy

namespace BTRCNV_QW {

using namespace exchange::legacy;

void TsuikaMei_Add(platform::db::Connection& c, const TsuikaMeiTarget& t, TsuikaMeiMode mode)
{
    if (t.kind == TsuikaMeiTarget::NameTable) {
        const QString where = QStringLiteral(" WHERE ｺｰﾄﾞ分類 = ? AND 分類1 = ? AND 分類2 = ? AND 分類3 = ?");
        const platform::db::Params key{t.codeClass, t.code1, t.code2, t.code3};
        // A code already there keeps its name. The table name is joined into the SQL because a
        // parameter cannot stand for a table; TsuikaMei_Decode takes it from its own literals.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t.table + where, key).toInt() > 0)
            return;
        c.execute(QStringLiteral("INSERT INTO ") + t.table +
                      QStringLiteral(" (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (?, ?, ?, ?, ?)"),
                  {t.codeClass, t.code1, t.code2, t.code3, t.name});
        return;
    }
    if (t.kind != TsuikaMeiTarget::JobName || mode != TsuikaMeiMode::WithJobName || !c.tableExists(QStringLiteral("O_共通概要A11")))
        return;
    auto rs = c.query(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11"));
    // No row, or a job name already entered, leaves the table as it is.
    if (rs->eof() || !rs->value(0).toDisplayText().trimmed().isEmpty())
        return;
    // Ends the query before the same table is updated.
    rs.reset();
    c.execute(QStringLiteral("UPDATE O_共通概要A11 SET 工事名称 = ?"), {t.name});
}

BtrRun TsuikaMei_Import(platform::db::Connection& c, const QString& path, TsuikaMeiMode mode)
{
    return btrWalk(path, {kTsuikaMeiRecordBytes, 6, u"Error Opening file ", false, QString()},
                   [&](const QByteArray& data, BtrRun& run) {
                       const auto t = TsuikaMei_Decode(data);
                       if (!t) {
                           run.messages.push_back(QStringLiteral("追加名称ﾌｧｲﾙの%1件目が読めません。").arg(run.records));
                           run.result = 1;
                           // Stops at the first unreadable record. The names added before it are
                           // not taken back here.
                           return false;
                       }
                       TsuikaMei_Add(c, *t, mode);
                       return true;
                   });
}

} // namespace BTRCNV_QW

namespace BTRCNV_QZ {

using namespace exchange::legacy;

BtrRun OcrBtr_Dump(const QString& path, const QString& textPath)
{
    QByteArray text;
    bool opened = false;
    BtrRun run = btrWalk(
        path, {kOcrSheetRecordBytes, 9, u"Error Opening file! ", true, QStringLiteral("!")},
        [&](const QByteArray& data, BtrRun&) {
            text += OcrBtr_LineOut(data);
            return true;
        },
        &opened);
    // The open alone decides whether text is written: an empty record file gives an empty text
    // file along with result 1.
    if (opened) {
        // The text file is written whole, or left as it was.
        QSaveFile out(textPath);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
            run.messages.push_back(QStringLiteral("｢%1｣に書き込めません。").arg(textPath));
            run.result = 1;
        }
    }
    return run;
}

} // namespace BTRCNV_QZ
