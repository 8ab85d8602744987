#include "platform/workbook/xls_stream.h"

#include <cstring>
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

void xlsPutU32(std::FILE* out, std::uint32_t v)
{
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, out);
}

void xlsPutBytes(std::FILE* out, const char* text)
{
    const std::size_t n = text ? std::strlen(text) : 0;
    xlsPutU32(out, static_cast<std::uint32_t>(n));
    if (n)
        std::fwrite(text, 1, n, out);
}

void xlsPutPlace(std::FILE* out, char tag, std::uint32_t row, std::uint32_t column)
{
    std::fputc(tag, out);
    xlsPutU32(out, row);
    xlsPutU32(out, column);
}

// Ends the stream; kXlsDamaged when the output could not be written whole.
int xlsFinish(std::FILE* out)
{
    std::fputc('E', out);
    return std::fflush(out) == 0 && !std::ferror(out) ? kXlsOk : kXlsDamaged;
}

// `namesOnly`: the workbook's records without its cells (the sheet list).
int xlsOpenAndCount(const char* path, XlsStreamHandle& x, unsigned int& count, bool namesOnly = false)
{
    if ((namesOnly ? freexl_open_info(path, &x.h) : freexl_open(path, &x.h)) != FREEXL_OK) {
        x.h = nullptr;
        return kXlsNotWorkbook;
    }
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
    std::fwrite(kMagic, 1, kMagicSize, out);
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(x.h, static_cast<unsigned short>(i), &name) != FREEXL_OK)
            return kXlsDamaged;
        std::fputc('S', out);
        xlsPutBytes(out, name);
    }
    return xlsFinish(out);
}

int WriteSheetCells(const char* path, long index, std::FILE* out)
{
    XlsStreamHandle x;
    unsigned int count = 0;
    if (const int status = xlsOpenAndCount(path, x, count); status != kXlsOk)
        return status;
    if (index < 0 || index >= long(count))
        return kXlsNoSheet;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(x.h, static_cast<unsigned short>(index)) != FREEXL_OK ||
        freexl_worksheet_dimensions(x.h, &rows, &columns) != FREEXL_OK || rows > kMaxRows || columns > kMaxColumns)
        return kXlsDamaged;
    std::fwrite(kMagic, 1, kMagicSize, out);
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(x.h, r, c, &v) != FREEXL_OK)
                return kXlsDamaged;
            switch (v.type) {
            case FREEXL_CELL_INT: {
                xlsPutPlace(out, 'I', r, c);
                xlsPutU32(out, static_cast<std::uint32_t>(v.value.int_value));
                break;
            }
            case FREEXL_CELL_DOUBLE: {
                xlsPutPlace(out, 'N', r, c);
                std::uint64_t bits = 0;
                static_assert(sizeof bits == sizeof v.value.double_value);
                std::memcpy(&bits, &v.value.double_value, sizeof bits);
                xlsPutU32(out, static_cast<std::uint32_t>(bits));
                xlsPutU32(out, static_cast<std::uint32_t>(bits >> 32));
                break;
            }
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                xlsPutPlace(out, 'T', r, c);
                xlsPutBytes(out, v.value.text_value);
                break;
            default: break;
            }
        }
    return xlsFinish(out);
}

} // namespace platform::workbook::xls
