#pragma once
// The `.xls` reader program's output: what libfreexl finds in a workbook,
// written by the program `tevqz-xls-reader` (xls_reader/main.cpp) in a
// separate process, so that a crafted file that makes the BIFF parser read
// or write out of bounds ends that process and never this one. Plain C++
// and libfreexl only: the program links nothing else.
//
// The stream, little-endian:
//   "TEVXLS1\n"                                       header
//   'S' u32 length, UTF-8 bytes                       a sheet name (list mode)
//   'I' u32 row, u32 column, i32 value                an integer cell
//   'N' u32 row, u32 column, f64 value (IEEE 754)     a number cell
//   'T' u32 row, u32 column, u32 length, UTF-8 bytes  a text cell (dates too)
//   'E'                                               the end; nothing follows
// The exit status tells a refusal apart: kXlsOk, kXlsNotWorkbook when the
// file does not open as a workbook, kXlsDamaged when it opens but a part
// cannot be read, kXlsNoSheet for a sheet number it does not hold,
// kXlsUsage for wrong arguments.
#include <cstdint>
#include <cstdio>

namespace platform::workbook::xls {

inline constexpr char kMagic[] = "TEVXLS1\n";
inline constexpr int kMagicSize = 8;
inline constexpr std::uint32_t kMaxRows = 65536;   // BIFF8 sheet size
inline constexpr std::uint32_t kMaxColumns = 256;

enum ExitStatus : int { kXlsOk = 0, kXlsUsage = 1, kXlsNotWorkbook = 2, kXlsDamaged = 3, kXlsNoSheet = 4 };

// Writes the sheet names of the workbook at `path` to `out`.
int WriteSheetList(const char* path, std::FILE* out);
// Writes the cells of sheet `index` (0-based) of the workbook at `path`.
int WriteSheetCells(const char* path, long index, std::FILE* out);

} // namespace platform::workbook::xls
