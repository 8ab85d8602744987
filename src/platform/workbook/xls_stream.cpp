/*
 * Reads a workbook through libfreexl and writes it out as the record stream. WriteSheetList and
 * WriteSheetCells follow the same path: open and count the sheets, create an XlsStreamOut, write
 * the magic bytes, then the records, and end with finish. An error on the way returns a status
 * other than kXlsOk without writing 'E', so output that was already spilled cannot pass for a
 * whole stream.
 */
#include "platform/workbook/xls_stream.h"

#include <cstring>
#include <string>
#include <freexl.h>

namespace platform::workbook::xls {

namespace {

struct XlsStreamHandle {
    const void* h = nullptr;
    ~XlsStreamHandle()
    {
        if (h)
            freexl_close(h);
    }
};

// The stream gathered in memory and written in blocks: one write call per
// 64 KiB instead of one per field.
class XlsStreamOut {
public:
    explicit XlsStreamOut(std::FILE* out) : out_(out) { buf_.reserve(kBlock + 1024); }
    void byte(char c)
    {
        buf_.push_back(c);
        spill();
    }
    void u32(std::uint32_t v)
    {
        const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
        buf_.append(b, 4);
        spill();
    }
    void bytes(const char* text)
    {
        // A null pointer is written as length 0 with no bytes, so the record keeps its form.
        const std::size_t n = text ? std::strlen(text) : 0;
        u32(static_cast<std::uint32_t>(n));
        if (n)
            buf_.append(text, n);
        spill();
    }
    void place(char tag, std::uint32_t row, std::uint32_t column)
    {
        byte(tag);
        u32(row);
        u32(column);
    }
    // Ends the stream; kXlsDamaged when the output could not be written whole.
    int finish()
    {
        byte('E');
        write();
        // ok_ remembers a short fwrite from an earlier block; fflush brings out errors for bytes
        // still held by stdio.
        return ok_ && std::fflush(out_) == 0 && !std::ferror(out_) ? kXlsOk : kXlsDamaged;
    }

private:
    static constexpr std::size_t kBlock = 65536;
    void spill()
    {
        if (buf_.size() >= kBlock)
            write();
    }
    void write()
    {
        if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), out_) != buf_.size())
            ok_ = false;
        // Emptied even after a failed write, so the buffer does not keep growing; ok_ stays false
        // until finish reports it.
        buf_.clear();
    }
    std::FILE* out_;
    std::string buf_;
    bool ok_ = true;
};

// `namesOnly`: the workbook's records without its cells (the sheet list).
int xlsOpenAndCount(const char* path, XlsStreamHandle& x, unsigned int& count, bool namesOnly = false)
{
    if ((namesOnly ? freexl_open_info(path, &x.h) : freexl_open(path, &x.h)) != FREEXL_OK) {
        // Cleared so the destructor does not close a handle from a failed open.
        x.h = nullptr;
        return kXlsNotWorkbook;
    }
    // The limit keeps each sheet index within the unsigned short that the freexl calls take.
    if (freexl_get_info(x.h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count > 65535)
        return kXlsDamaged;
    return kXlsOk;
}

} // namespace

int WriteSheetList(const char* path, std::FILE* out)
{
    XlsStreamHandle x;
    unsigned int count = 0;
    if (const int status = xlsOpenAndCount(path, x, count, true); status != kXlsOk)
        return status;
    XlsStreamOut s(out);
    for (int i = 0; i < kMagicSize; ++i)
        s.byte(kMagic[i]);
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(x.h, static_cast<unsigned short>(i), &name) != FREEXL_OK)
            return kXlsDamaged;
        s.byte('S');
        s.bytes(name);
    }
    return s.finish();
}

int WriteSheetCells(const char* path, long index, std::FILE* out)
{
    XlsStreamHandle x;
    unsigned int count = 0;
    if (const int status = xlsOpenAndCount(path, x, count); status != kXlsOk)
        return status;
    // Tested as long before the cast below, where 65536 would wrap to 0 and select the first
    // sheet.
    if (index < 0 || index >= long(count))
        return kXlsNoSheet;
    unsigned int rows = 0;
    unsigned short columns = 0;
    // The dimensions are those of the active sheet, so selecting comes first; the size limits
    // match what the decoding side accepts as a place.
    if (freexl_select_active_worksheet(x.h, static_cast<unsigned short>(index)) != FREEXL_OK ||
        freexl_worksheet_dimensions(x.h, &rows, &columns) != FREEXL_OK || rows > kMaxRows || columns > kMaxColumns)
        return kXlsDamaged;
    XlsStreamOut s(out);
    for (int i = 0; i < kMagicSize; ++i)
        s.byte(kMagic[i]);
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(x.h, r, c, &v) != FREEXL_OK)
                return kXlsDamaged;
            switch (v.type) {
            case FREEXL_CELL_INT: {
                s.place('I', r, c);
                s.u32(static_cast<std::uint32_t>(v.value.int_value));
                break;
            }
            case FREEXL_CELL_DOUBLE: {
                s.place('N', r, c);
                std::uint64_t bits = 0;
                static_assert(sizeof bits == sizeof v.value.double_value);
                std::memcpy(&bits, &v.value.double_value, sizeof bits);
                s.u32(static_cast<std::uint32_t>(bits));
                s.u32(static_cast<std::uint32_t>(bits >> 32));
                break;
            }
            // libfreexl delivers dates and times as text, so they share the text record.
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                s.place('T', r, c);
                s.bytes(v.value.text_value);
                break;
            // Empty cells leave no record; the decoder simply gets no place for them.
            default: break;
            }
        }
    return s.finish();
}

} // namespace platform::workbook::xls
