// tevqz-xls-reader: reads one `.xls` workbook with libfreexl and writes what
// it holds to standard output (platform/workbook/xls_stream.h). The program
// starts it for every `.xls` it reads, so that a damaged file can end this
// process only.
//   tevqz-xls-reader sheets <file>
//   tevqz-xls-reader cells <file> <sheet index>
#include "platform/workbook/xls_stream.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    using namespace platform::workbook::xls;
    if (argc == 3 && std::strcmp(argv[1], "sheets") == 0)
        return WriteSheetList(argv[2], stdout);
    if (argc == 4 && std::strcmp(argv[1], "cells") == 0) {
        char* end = nullptr;
        const long index = std::strtol(argv[3], &end, 10);
        if (end == argv[3] || *end != '\0')
            return kXlsUsage;
        return WriteSheetCells(argv[2], index, stdout);
    }
    return kXlsUsage;
}
