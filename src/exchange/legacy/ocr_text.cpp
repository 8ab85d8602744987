/*
 * Turns the bytes of an optical-reader text into rows for the work tables, driven by one constant
 * layout per table. OcrText_Parse splits the bytes into lines, decodes each, picks the layout by
 * the kind in its first columns, works out three running numbers and fills the row column by
 * column as the layout says. The numbers depend on the lines before, so the lines must be taken in
 * file order: D9 and E9 lines carry the number of the last D1 or E1 line. The first unreadable
 * line ends the read and leaves no rows.
 */
#include "exchange/legacy/ocr_text.h"

#include "common/sjis_text.h"
#include "platform/cp932.h"

#include <initializer_list>

namespace TransferModule {

namespace {

constexpr int kOcrLineWidth = 80;

// One column of a work table as the reader fills it.
struct OcrColumnSpec {
    // Kubun copies columns 1-2 of the line, Field cuts a piece out of it, Fixed writes a constant
    // text and Number takes one of the running numbers.
    enum Kind { Kubun, Field, Fixed, Number };
    Kind kind;
    const char16_t* column;
    int pos = 0;              // Field: first character, from 1
    int len = 0;              // Field: characters
    // Characters and bytes differ for full-width text: 8 characters with a width of 9 may hold one
    // full-width character (7 + 2 = 9 bytes) but not two.
    int width = 0;            // Field: the column's width in bytes (0: len)
    const char16_t* fixed = nullptr;
    int number = 0;           // Number: which of the row's three numbers
    bool cutToWidth = false;  // Field: cut to its width in bytes, not refused
};

OcrColumnSpec kub() { return {OcrColumnSpec::Kubun, u"区分"}; }
OcrColumnSpec fld(const char16_t* c, int pos, int len, int width = 0)
{
    return {OcrColumnSpec::Field, c, pos, len, width};
}
OcrColumnSpec fix(const char16_t* c, const char16_t* text) { return {OcrColumnSpec::Fixed, c, 0, 0, 0, text}; }
OcrColumnSpec num(const char16_t* c, int n) { return {OcrColumnSpec::Number, c, 0, 0, 0, nullptr, n}; }
// The width equals the length, so n characters are held to n bytes; a longer text is shortened
// where a column made by fld would fail the line.
OcrColumnSpec cut(const char16_t* c, int pos, int len) { return {OcrColumnSpec::Field, c, pos, len, len, nullptr, 0, true}; }

struct OcrLayout {
    const char16_t* table;
    std::vector<OcrColumnSpec> columns;
    // Set for the kinds that are numbered by item. The default branch of the parse slices from
    // itemPos - 1, so a layout counted there must have a position from 1.
    int itemPos = 0;          // the field whose non-blank value starts a new item
    int itemLen = 0;
};

// The layouts, by table, with the columns in table order.
const std::array<OcrLayout, kOcrTableCount>& ocrLayouts()
{
    // Built once, on the first call. Each layout is stored under its table index, so the order of
    // the blocks is free, but an index left out would have a null table name.
    static const std::array<OcrLayout, kOcrTableCount> layouts = [] {
        std::array<OcrLayout, kOcrTableCount> l;
        // The fixed columns take nothing from the line. Column 3 has already chosen the table when
        // it is stored in 指示, so it is "1" in A11 and "2" in A12.
        l[kOcrA11] = {u"O_V1共通概要A11",
                      {kub(), fix(u"戸数", u"1"), fld(u"資料延容積", 69, 8, 9), fix(u"資料外壁面積", u"100"),
                       num(u"連番", 0), num(u"枝番", 1), fld(u"指示", 3, 1), fld(u"工事ＮＯ年", 4, 2),
                       fld(u"工事ＮＯ月", 6, 2), fld(u"工事ＮＯ日", 8, 2), fld(u"工事ＮＯ棟", 10, 1),
                       cut(u"工事名称", 11, 40), fix(u"資料用途ｺｰﾄﾞ", u"  "), fix(u"資料構造ｺｰﾄﾞ", u" "),
                       fld(u"資料建築面積", 54, 7), fld(u"資料延床面積", 61, 8), num(u"SEQNO", 2)}};
        l[kOcrA12] = {u"O_V1共通概要A12",
                      {kub(), num(u"連番", 0), num(u"枝番", 1), fld(u"指示", 3, 1), fld(u"階構成地下", 4, 2),
                       fld(u"階構成一般", 6, 2), fld(u"階構成ＰＨ", 8, 2), num(u"ＳＥＱＮＯ", 2)}};
        {
            static const char16_t* const sums[] = {
                u"集計コード１",   u"集計コード２",   u"集計コード３",   u"集計コード４",   u"集計コード５",
                u"集計コード６",   u"集計コード７",   u"集計コード８",   u"集計コード９",   u"集計コード１０",
                u"集計コード１１", u"集計コード１２", u"集計コード１３", u"集計コード１４", u"集計コード１５",
                u"集計コード１６", u"集計コード１７", u"集計コード１８", u"集計コード１９", u"集計コード２０"};
            OcrLayout a2{u"O_V1建物科目A2",
                         {kub(), num(u"連番", 0), num(u"枝番", 1), fld(u"階別指示", 3, 1), fld(u"種目コード", 4, 2),
                          fld(u"科目コード", 6, 3)},
                         4, 2};
            // The codes lie side by side, two characters each: k = 1 starts at column 9, k = 20 at
            // column 47.
            for (int k = 1; k <= 20; ++k)
                a2.columns.push_back(fld(sums[k - 1], 7 + 2 * k, 2));
            a2.columns.push_back(num(u"ＳＥＱＮＯ", 2));
            l[kOcrA2] = a2;
        }
        l[kOcrA3] = {u"O_V1建物部分別A3",
                     {kub(), num(u"連番", 0), num(u"枝番", 1), fld(u"種目コード", 3, 2), fld(u"部分コード１", 5, 3),
                      fld(u"部分コード２", 8, 3), fld(u"集計コード", 11, 2), fld(u"部位コード", 13, 3),
                      num(u"ＳＥＱＮＯ", 2)},
                     3, 2};
        l[kOcrA4] = {u"O_V1建物ﾀｲﾌﾟA4",
                     {kub(), num(u"連番", 0), num(u"枝番", 1), fld(u"ﾀｲﾌﾟコード", 3, 2), fld(u"ﾀｲﾌﾟ名称コード", 5, 3),
                      fld(u"ﾀｲﾌﾟ個数", 8, 3), num(u"ＳＥＱＮＯ", 2)},
                     3, 2};
        l[kOcrB1] = {u"O_V1仕上ﾘｽﾄB1",
                     {kub(), num(u"連番", 0), num(u"枝番", 1), fld(u"仕上ﾘｽﾄ部位ｺｰﾄﾞ", 3, 3),
                      fld(u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ", 6, 3), fld(u"ﾒﾓﾘｰM", 9, 1), fld(u"ﾒﾓﾘｰ記号", 10, 5),
                      fld(u"仕上名称ｺｰﾄﾞ科目", 15, 3), fld(u"仕上名称ｺｰﾄﾞ材料", 18, 3), fld(u"振替科目", 21, 3),
                      fld(u"細目", 24, 4), fld(u"資料有無", 28, 1), fld(u"集計ｺｰﾄﾞ", 29, 2), fld(u"仕上名称", 31, 10),
                      fld(u"規格名称ｺｰﾄﾞ分類", 41, 3), fld(u"規格名称ｺｰﾄﾞ規格", 44, 3), fld(u"規格名称", 47, 10),
                      fld(u"単位", 57, 1), fld(u"変換係数", 58, 6), fld(u"内訳数量", 64, 5), num(u"ＳＥＱＮＯ", 2)},
                     3, 6};
        l[kOcrC1] = {u"O_V1建具拾C1",
                     {kub(), num(u"連番", 0), num(u"枝番", 1), fld(u"建具記号", 3, 8), fld(u"ﾀｲﾌﾟ", 11, 2),
                      fld(u"建具振替科目", 13, 3), fld(u"科目分類ｺｰﾄﾞ", 16, 3), fld(u"名称規格", 19, 3),
                      fld(u"建具集計", 22, 2), fld(u"建具形状", 24, 1), fld(u"建具", 25, 6), fld(u"増減分", 31, 6),
                      fld(u"内外", 37, 1), fld(u"建具個所", 38, 3), fld(u"巾木指示", 41, 1),
                      fld(u"材料振替科目", 42, 3), fld(u"材料区分", 45, 1), fld(u"名称科目", 46, 3),
                      fld(u"名称材料", 49, 3), fld(u"規格分類", 52, 3), fld(u"規格ｺｰﾄﾞ", 55, 3), fld(u"指示係数", 58, 2),
                      fld(u"材料形状", 60, 1), fld(u"単位", 61, 1), fld(u"符号", 62, 1), fld(u"寸法長", 63, 6),
                      fld(u"寸法高", 69, 6), fld(u"個所", 75, 3), fld(u"材料集計", 78, 2), num(u"ＳＥＱＮＯ", 2)},
                     3, 8};
        // Columns 1-20 are the same on D1 and E1 lines, so a position changed here moves both
        // tables; their own fields go on from column 21.
        const std::initializer_list<OcrColumnSpec> roomHead{
            kub(),
            num(u"連番", 0),
            num(u"枝番", 1),
            fld(u"階ｺｰﾄﾞ1", 3, 2),
            fld(u"階ｺｰﾄﾞ2", 5, 2),
            fld(u"部屋ＮＯ", 7, 3),
            fld(u"元の部屋階", 10, 2),
            fld(u"元の部屋部屋ＮＯ", 12, 3),
            fld(u"部屋名称ｺｰﾄﾞ", 15, 3),
            fld(u"個所", 18, 3)};
        OcrLayout d1{u"O_V1仕上拾D1", roomHead};
        for (const auto& c : {fld(u"最大寸法X", 21, 5), fld(u"最大寸法Y", 26, 5), fld(u"ﾀｲﾌﾟ", 31, 1),
                              fld(u"増減寸法X", 32, 5), fld(u"増減寸法Y", 37, 5), fld(u"天井", 42, 5),
                              fld(u"巾木", 47, 3), fld(u"部分別ｺｰﾄﾞ", 50, 3), num(u"SEQNO", 2)})
            d1.columns.push_back(c);
        l[kOcrD1] = d1;
        l[kOcrD9] = {u"O_V1仕上拾D9",
                     {kub(), num(u"連番D1", 0), num(u"連番D9", 1), num(u"枝番", 2), fld(u"仕上ﾘｽﾄｺｰﾄﾞ部位", 3, 3),
                      fld(u"仕上ﾘｽﾄｺｰﾄﾞ仕上", 6, 3), fld(u"自動演算", 9, 1), fld(u"ﾒﾓ", 10, 10),
                      fld(u"増減式", 20, 54), num(u"ＳＥＱＮＯ", 2)},
                     3, 6};
        OcrLayout e1{u"O_V1木材拾E1", roomHead};
        e1.columns.push_back(fld(u"部分別ｺｰﾄﾞ", 21, 3));
        e1.columns.push_back(num(u"ＳＥＱＮＯ", 2));
        l[kOcrE1] = e1;
        // The item test spans columns 6-17, the four codes after 木材振替科目. A line with only that
        // first code filled therefore stays with the current item.
        l[kOcrE9] = {u"O_V1木材拾E9",
                     {kub(), num(u"連番E1", 0), num(u"連番E9", 1), num(u"枝番", 2), fld(u"木材振替科目", 3, 3),
                      fld(u"木材名称ｺｰﾄﾞ科目", 6, 3), fld(u"木材名称ｺｰﾄﾞ材料", 9, 3), fld(u"木材規格ｺｰﾄﾞ科目", 12, 3),
                      fld(u"木材規格ｺｰﾄﾞ規格", 15, 3), fld(u"集計ｺｰﾄﾞ", 18, 2), fld(u"ﾒﾓ", 20, 5),
                      fld(u"木材単位", 25, 1), fld(u"木材寸法縦", 26, 4), fld(u"木材寸法横", 30, 4),
                      fld(u"木材寸法長", 34, 4), fld(u"個所", 38, 3), fld(u"余長個所", 41, 2),
                      fld(u"塗装振替科目", 43, 3), fld(u"塗装名称ｺｰﾄﾞ科目", 46, 3), fld(u"塗装名称ｺｰﾄﾞ材料", 49, 3),
                      fld(u"塗装規格ｺｰﾄﾞ分類", 52, 3), fld(u"塗装規格ｺｰﾄﾞ規格", 55, 3), fld(u"塗装集計ｺｰﾄﾞ", 58, 2),
                      fld(u"形状", 60, 1), fld(u"塗装単位", 61, 1), fld(u"指示", 62, 1), fld(u"塗装寸法長", 63, 6),
                      fld(u"塗装寸法高", 69, 6), num(u"ＳＥＱＮＯ", 2)},
                     6, 12};
        return l;
    }();
    return layouts;
}

// Only the half-width blank counts; a full-width one is content. An empty view is blank.
bool ocrBlank(QStringView s)
{
    for (QChar c : s)
        if (c != u' ')
            return false;
    return true;
}

// The table of a line's kind, or -1 for a kind the format does not have.
int ocrTableOf(QStringView line)
{
    // Needs at least three characters, which the caller's padding gives. A1 is settled by its
    // third character and does not reach the list below.
    const QStringView k = line.first(2);
    if (k == u"A1") {
        if (line[2] == u'1')
            return kOcrA11;
        if (line[2] == u'2')
            return kOcrA12;
        return -1;
    }
    static const std::pair<const char16_t*, int> kinds[] = {{u"A2", kOcrA2}, {u"A3", kOcrA3}, {u"A4", kOcrA4},
                                                            {u"B1", kOcrB1}, {u"C1", kOcrC1}, {u"D1", kOcrD1},
                                                            {u"D9", kOcrD9}, {u"E1", kOcrE1}, {u"E9", kOcrE9}};
    for (const auto& [name, t] : kinds)
        if (k == name)
            return t;
    return -1;
}

// Bytes of the first `chars` characters of a Shift-JIS line, pairs taken as
// the code page's decoding takes them.
qsizetype ocrPrefixBytes(QByteArrayView raw, int chars)
{
    qsizetype i = 0;
    for (int c = 0; c < chars && i < raw.size(); ++c) {
        const auto b = static_cast<unsigned char>(raw[i]);
        // A lead byte forms one character with the next byte only if that byte is in the trail
        // range; otherwise it counts alone and the scan goes on with the next byte. For the bytes
        // 82 A0 41 and two characters the answer is 3.
        if (platform::cp932::isLeadByte(b) && i + 1 < raw.size()) {
            const auto t = static_cast<unsigned char>(raw[i + 1]);
            if ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC)) {
                i += 2;
                continue;
            }
        }
        ++i;
    }
    return i;
}

} // namespace

QString OcrLineMessage(int line, const QString& what)
{
    return QStringLiteral("OCRﾃﾞｰﾀの%1行目が読めません。(%2)").arg(line).arg(what);
}

OcrReadResult OcrText_Parse(QByteArrayView bytes)
{
    const auto& layouts = ocrLayouts();
    OcrReadResult r;
    for (int t = 0; t < kOcrTableCount; ++t) {
        // Names and columns are set before any line is read, so they are there for an empty or
        // failed file too.
        r.tables[size_t(t)].table = QString::fromUtf16(layouts[size_t(t)].table);
        for (const auto& c : layouts[size_t(t)].columns)
            r.tables[size_t(t)].columns.push_back(QString::fromUtf16(c.column));
    }
    // Counters of the numbering columns, from 0 on every read.
    int a11 = 0, a12 = 0;
    // Per table, items counts the lines that start an item and runs counts the lines of the kind.
    // The D and E kinds use the counters below instead, because their head and detail lines share
    // one sequence.
    std::array<int, kOcrTableCount> items{}, runs{};
    int d1 = 0, dItem = 0, dSeq = 0, e1 = 0, eItem = 0, eSeq = 0;

    qsizetype at = 0;
    const qsizetype n = bytes.size();
    QString line;
    while (at < n) {
        qsizetype end = at;
        // Searching single bytes is enough: the second byte of a Shift-JIS pair is 0x40 or higher
        // and cannot be taken for CR or LF.
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArrayView raw = bytes.sliced(at, end - at);
        at = end;
        // CR LF is one end of line, while CR CR LF ends two lines, the second of them empty.
        if (at < n && bytes[at] == '\r')
            ++at;
        if (at < n && bytes[at] == '\n')
            ++at;
        // Lines skipped further down count too, so the number in a message is the line's place in
        // the file.
        ++r.linesRead;
        // Only the first 80 characters count: bad bytes behind them do not
        // make the line unreadable.
        bool valid = true;
        line = platform::cp932::decode(raw.first(ocrPrefixBytes(raw, kOcrLineWidth)), &valid);
        if (!valid) {
            r.failedLine = r.linesRead;
            r.message = OcrLineMessage(r.linesRead, QStringLiteral("文字ｺｰﾄﾞ"));
            break;
        }
        // The fixed positions below need 80 characters; without the padding a short line would be
        // sliced past its end.
        if (line.size() < kOcrLineWidth)
            line += QString(kOcrLineWidth - line.size(), u' ');
        // This comes before the counters, so a skipped line moves none of them. A D1 line dropped
        // here starts no room, and the D9 lines behind it go on under the room before.
        if (line[79] == u'X' || ocrBlank(QStringView(line).sliced(2, 77)))
            continue;
        const int t = ocrTableOf(line);
        if (t < 0) {
            ++r.unknownKinds;
            continue;
        }
        const OcrLayout& layout = layouts[size_t(t)];
        int nums[3] = {0, 0, 0};
        switch (t) {
        case kOcrA11: ++a11; nums[0] = nums[1] = nums[2] = a11; break;
        case kOcrA12: ++a12; nums[0] = nums[1] = nums[2] = a12; break;
        case kOcrD1:
            // A new room restarts the item count but not the sequence shared with D9. The lines
            // D1, D9 with a code, D9 without one, D1 get 1/1/1, 1/1/2, 1/1/3 and 2/2/4.
            ++d1; ++dSeq; dItem = 0;
            nums[0] = nums[1] = d1; nums[2] = dSeq;
            break;
        case kOcrD9:
            ++dSeq;
            // D9 lines ahead of the room's first code get item 0; those ahead of the first D1 line
            // get room 0.
            if (!ocrBlank(QStringView(line).sliced(layout.itemPos - 1, layout.itemLen)))
                ++dItem;
            nums[0] = d1; nums[1] = dItem; nums[2] = dSeq;
            break;
        case kOcrE1:
            // Unlike D1, the second number is the shared sequence, not the room: after one E1 and
            // one E9 line the next E1 gets 2/3/3.
            ++e1; ++eSeq; eItem = 0;
            nums[0] = e1; nums[1] = nums[2] = eSeq;
            break;
        case kOcrE9:
            ++eSeq;
            if (!ocrBlank(QStringView(line).sliced(layout.itemPos - 1, layout.itemLen)))
                ++eItem;
            nums[0] = e1; nums[1] = eItem; nums[2] = eSeq;
            break;
        default:
            // The item comes first, then the line's running number twice: lines with a code,
            // without one and with one again get 1/1/1, 1/2/2 and 2/3/3.
            ++runs[size_t(t)];
            if (!ocrBlank(QStringView(line).sliced(layout.itemPos - 1, layout.itemLen)))
                ++items[size_t(t)];
            nums[0] = items[size_t(t)]; nums[1] = nums[2] = runs[size_t(t)];
            break;
        }
        std::vector<platform::Value> row;
        row.reserve(layout.columns.size());
        for (const OcrColumnSpec& c : layout.columns) {
            switch (c.kind) {
            case OcrColumnSpec::Kubun: row.emplace_back(line.first(2)); break;
            case OcrColumnSpec::Fixed: row.emplace_back(QString::fromUtf16(c.fixed)); break;
            case OcrColumnSpec::Number: row.emplace_back(nums[c.number]); break;
            case OcrColumnSpec::Field: {
                QString v = line.sliced(c.pos - 1, c.len);
                const int width = c.width ? c.width : c.len;
                // For example, 40 full-width characters take 80 bytes and are cut to 20
                // characters.
                if (c.cutToWidth && platform::cp932::byteLength(v) > width) {
                    // The job name: 40 characters of the sheet, 40 bytes of
                    // the column; cut at a character boundary.
                    v = func::SjisCutB(v, width);
                }
                // Blanks are not trimmed before measuring: in a field of two characters and two
                // bytes, one full-width character and a blank make 3 bytes and end the read.
                if (platform::cp932::byteLength(v) > width) {
                    r.failedLine = r.linesRead;
                    r.message = OcrLineMessage(r.linesRead, QString::fromUtf16(c.column));
                    break;
                }
                row.emplace_back(std::move(v));
                break;
            }
            }
            // The break above leaves only the switch. failedLine carries the stop through this
            // loop and the line loop; it cannot be 0 on a failure, since lines count from 1.
            if (r.failedLine)
                break;
        }
        if (r.failedLine)
            break;
        ++r.linesUsed;
        auto& rows = r.tables[size_t(t)].rows;
        // The earlier row goes but the counters stay: after three A11 lines the table has one row,
        // numbered 3, and linesUsed has counted all three.
        if (t == kOcrA11 || t == kOcrA12)
            rows.clear();
        rows.push_back(std::move(row));
    }
    // All or nothing: the rows of the good lines before the bad one go too, so half a file cannot
    // be written. The line counts stay as they were reached.
    if (r.failedLine)
        for (auto& t : r.tables)
            t.rows.clear();
    return r;
}

} // namespace TransferModule
