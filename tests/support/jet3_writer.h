#pragma once
// A small writer of Jet 3 databases for the tests: tables of fixed columns
// (byte, 16- and 32-bit integers, doubles, dates) and texts of up to 255
// code-page-932 bytes, every row within one 2 KB page, no indexes. What it
// writes is checked by mdb-export (tests/platform/jet_file_test.cpp).
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

namespace testsupport::jet3 {

enum ColumnType : unsigned char { Byte = 0x02, Int = 0x03, Long = 0x04, Double = 0x07, DateTime = 0x08, Text = 0x0a, LongBinary = 0x0b };

struct Column {
    QString name;
    ColumnType type = Text;
    int size = 50; // bytes of a text column (a long binary one is always null)
};

struct Table {
    QString name;
    std::vector<Column> columns;
    // one QVariant per column: null, a number, a text (a date as a double of
    // days since 1899-12-30)
    std::vector<std::vector<QVariant>> rows;
};

QByteArray Write(const std::vector<Table>& tables);
void WriteFile(const QString& path, const std::vector<Table>& tables);

// The tables of an SQLite file as this writer stores them: integer columns
// (bit, tinyint, smallint, int) as 32-bit integers, the floating and money
// ones as doubles, texts with their byte width (255 when unbounded).
std::vector<Table> TablesOfSqlite(const QString& path);

} // namespace testsupport::jet3
