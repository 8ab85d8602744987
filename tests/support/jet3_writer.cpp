/*
 * Lays out a whole Jet 3 database in memory and turns an SQLite file into the list of tables that
 * layout takes. Write first encodes the rows, then numbers the definition and data pages, encodes
 * the catalogue again with those numbers, places the usage maps and only then fills the pages,
 * because each step needs sizes or page numbers from the one before. EncodedTable carries that
 * state from step to step. encodeRow and tdefStream walk the columns in the same order and must
 * agree on which are fixed and where each one lies.
 */
#include "support/jet3_writer.h"

#include "platform/cp932.h"

#include <QDateTime>
#include <QFile>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace testsupport::jet3 {

namespace {

constexpr int kPage = 2048;
constexpr int kDataHeader = 10;

// Numbers are stored low byte first whatever the host's order, so 0x0411 becomes 11 04. The put
// functions overwrite bytes that must already be there, while the append functions grow the array.
void put16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}
void put32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}
void append16(QByteArray& b, int v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); }
void append32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

// Decides for encodeRow and tdefStream alike whether a column lies in the fixed area or gets a
// variable offset; a new column type has to be placed here and in fixedSize together.
bool isFixed(ColumnType t) { return t != Text && t != LongBinary; }
int fixedSize(ColumnType t)
{
    switch (t) {
    case Byte: return 1;
    case Int: return 2;
    case Long: return 4;
    case Double:
    case DateTime: return 8;
    case Text:
    case LongBinary: return 0;
    }
    return 0;
}

// The column's width in bytes is the room given to the encoder, and the count it returns becomes
// the length, so a short text is stored without padding.
QByteArray textBytes(const QVariant& v, int size)
{
    const QString s = v.toString();
    QByteArray out(size, '\0');
    out.resize(platform::cp932::encodeWithin(s, out.data(), size));
    return out;
}

// The result is exactly fixedSize(t) bytes long, which encodeRow relies on when it copies it into
// the fixed area. A value out of range keeps only its low bytes: 300 in a Byte column becomes 44.
QByteArray fixedBytes(ColumnType t, const QVariant& v)
{
    QByteArray b;
    switch (t) {
    case Byte: b.append(char(v.toInt() & 0xff)); break;
    case Int: append16(b, v.toInt()); break;
    case Long: append32(b, quint32(qint32(v.toLongLong()))); break;
    case Double:
    case DateTime: {
        const double d = v.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof d);
        append32(b, quint32(bits & 0xffffffffu));
        append32(b, quint32(bits >> 32));
        break;
    }
    case Text:
    case LongBinary: break;
    }
    return b;
}

// One row in the Jet 3 layout: column count, fixed columns, variable
// columns, then (backwards) their offsets with the end, the jump table for
// offsets past 255, the count of variable columns and the null mask.
QByteArray encodeRow(const Table& t, const std::vector<QVariant>& values)
{
    const int n = int(t.columns.size());
    // The column count takes the first byte, which is why the fixed columns start at offset 1
    // below.
    QByteArray row(1, char(n));
    int fixedArea = 0;
    for (const Column& c : t.columns)
        fixedArea += fixedSize(c.type);
    row.append(QByteArray(fixedArea, '\0'));
    QByteArray mask((n + 7) / 8, '\0');
    std::vector<int> offsets;
    int fixedAt = 1;
    for (int i = 0; i < n; ++i) {
        const Column& c = t.columns[size_t(i)];
        // A row with fewer values than columns is filled up with nulls.
        const QVariant& v = size_t(i) < values.size() ? values[size_t(i)] : QVariant();
        const bool present = !v.isNull() && c.type != LongBinary;
        // A set bit means the column has a value. Column 9, for example, is bit 1 of mask byte 1.
        if (present)
            mask[i / 8] = char(mask[i / 8] | (1 << (i % 8)));
        if (isFixed(c.type)) {
            if (present) {
                const QByteArray b = fixedBytes(c.type, v);
                std::memcpy(row.data() + fixedAt, b.constData(), size_t(b.size()));
            }
            // The position moves on for a null too: its bytes stay zero and the columns after it
            // keep the offsets the table definition gives them.
            fixedAt += fixedSize(c.type);
        } else {
            // A null or empty variable column still records its offset, which then equals the next
            // one and so gives a length of zero.
            offsets.push_back(int(row.size()));
            if (present && c.type == Text)
                row.append(textBytes(v, c.size));
        }
    }
    const int varCount = int(offsets.size());
    if (varCount == 0)
        return row + mask;
    const int eod = int(row.size());
    offsets.push_back(eod);
    // Each offset is stored as one byte, so the jump table has to say where the offsets pass each
    // multiple of 256. An end at 310 needs one jump.
    const int needed = eod / 256;
    int jumps = needed;
    auto length = [&](int j) { return eod + (varCount + 1) + j + 1 + int(mask.size()); };
    // The offsets, jumps, count and mask can themselves carry the row past a multiple of 256, and
    // the table then gets one more entry. With the end at 254, one variable column and a mask of
    // one byte, the row is 258 bytes long, so jumps goes from 0 to 1.
    if ((length(jumps) - 1) / 256 > jumps)
        ++jumps;
    // A tail so long that even one extra jump does not match the row's length is refused here
    // rather than written with a wrong table.
    if ((length(jumps) - 1) / 256 != jumps)
        throw std::runtime_error("jet3 writer: row layout");
    for (int i = varCount; i >= 0; --i)
        row.append(char(offsets[size_t(i)] & 0xff));
    std::vector<char> table(size_t(jumps), char(0xff));
    // Entry k - 1 is the first offset index at or past 256 * k. Offsets 20 and 300 with the end at
    // 310 give the entry 1. The extra jump, if there is one, keeps 0xff because no offset reaches
    // it.
    for (int k = 1; k <= needed; ++k)
        for (int i = 0; i <= varCount; ++i)
            if (offsets[size_t(i)] >= 256 * k) {
                table[size_t(k - 1)] = char(i);
                break;
            }
    for (int j = jumps - 1; j >= 0; --j)
        row.append(table[size_t(j)]);
    row.append(char(varCount));
    return row + mask;
}

// What Write knows of one table. The table is pointed to, not owned, so it must outlive this. Its
// data pages are consecutive from firstDataPage, and mapPage and mapRow are set last, once the
// maps are placed.
struct EncodedTable {
    const Table* table = nullptr;
    bool system = false;
    std::vector<QByteArray> rows;
    std::vector<std::vector<int>> pages; // row indexes per data page
    int tdefPage = 0;
    std::vector<int> tdefPages;
    int firstDataPage = 0;
    int mapPage = 0, mapRow = 0;
};

// Fills pages in row order and opens a new one when the next row does not fit. Each row costs its
// bytes plus two for its slot in the page's offset list, so the longest row possible is 2036
// bytes. A table without rows gets no page.
void packRows(EncodedTable& e)
{
    e.pages.clear();
    int used = kDataHeader;
    for (int i = 0; i < int(e.rows.size()); ++i) {
        const int need = int(e.rows[size_t(i)].size()) + 2;
        if (need + kDataHeader > kPage)
            throw std::runtime_error("jet3 writer: row over a page");
        if (e.pages.empty() || used + need > kPage) {
            e.pages.emplace_back();
            used = kDataHeader;
        }
        e.pages.back().push_back(i);
        used += need;
    }
}

// The length of the stream does not depend on mapPointer, which is always four bytes. Write can
// therefore measure it with 0 before the maps have a place and build it again with the real
// pointer.
QByteArray tdefStream(const EncodedTable& e, quint32 mapPointer)
{
    const Table& t = *e.table;
    QByteArray s;
    append32(s, 0); // length, set below
    append32(s, quint32(t.rows.size()));
    append32(s, 0);
    s.append(char(e.system ? 0x53 : 0x4e));
    int varCount = 0;
    for (const Column& c : t.columns)
        varCount += isFixed(c.type) ? 0 : 1;
    append16(s, int(t.columns.size()));
    append16(s, varCount);
    append16(s, int(t.columns.size()));
    append32(s, 0);
    append32(s, 0);
    append32(s, mapPointer);
    append32(s, mapPointer);
    int fixedAt = 0, varAt = 0;
    for (int i = 0; i < int(t.columns.size()); ++i) {
        const Column& c = t.columns[size_t(i)];
        QByteArray d(18, '\0');
        d[0] = char(c.type);
        put16(d, 1, i);
        // Variable columns are numbered among themselves and fixed ones get a byte offset counted
        // from after the row's count byte. Long, Text, Int gives the fixed offsets 0 and 4 and the
        // variable number 0.
        put16(d, 3, isFixed(c.type) ? 0 : varAt);
        put16(d, 5, i);
        put16(d, 7, 0x0411);
        put16(d, 9, c.type == Text ? 932 : 0);
        d[13] = char((isFixed(c.type) ? 0x01 : 0x00) | 0x02);
        put16(d, 14, isFixed(c.type) ? fixedAt : 0);
        put16(d, 16, isFixed(c.type) ? fixedSize(c.type) : c.size);
        if (isFixed(c.type))
            fixedAt += fixedSize(c.type);
        else
            ++varAt;
        s.append(d);
    }
    for (const Column& c : t.columns) {
        const QByteArray name = platform::cp932::encode(c.name);
        s.append(char(name.size())).append(name);
    }
    append16(s, 0xffff);
    // The length covers the whole stream, this field included, so it can only be set at the end.
    put32(s, 0, quint32(s.size()));
    return s;
}

} // namespace

QByteArray Write(const std::vector<Table>& tables)
{
    Table catalog;
    catalog.name = QStringLiteral("MSysObjects");
    catalog.columns = {{QStringLiteral("Id"), Long, 4},
                       {QStringLiteral("ParentId"), Long, 4},
                       {QStringLiteral("Name"), Text, 64},
                       {QStringLiteral("Type"), Int, 2},
                       {QStringLiteral("Flags"), Long, 4},
                       {QStringLiteral("LvProp"), LongBinary, 0}};
    // The Id is a placeholder until the tables have their definition pages. It has to be a number
    // and not null, so that the row already has its final size.
    for (const Table& t : tables)
        catalog.rows.push_back({0, 0, t.name, 1, 0, QVariant()});

    // The catalogue comes first because the numbering below starts at page 2, where its definition
    // has to lie.
    std::vector<EncodedTable> all(tables.size() + 1);
    all[0].table = &catalog;
    all[0].system = true;
    for (size_t i = 0; i < tables.size(); ++i)
        all[i + 1].table = &tables[i];
    auto encodeAll = [](EncodedTable& e) {
        e.rows.clear();
        for (const auto& r : e.table->rows)
            e.rows.push_back(encodeRow(*e.table, r));
        packRows(e);
    };
    for (auto& e : all)
        encodeAll(e);

    // page 0 the header, 1 the usage maps, 2 the catalogue's definition
    int next = 2;
    for (auto& e : all) {
        const int streamSize = int(tdefStream(e, 0).size());
        // Rounds up to pages that carry 2040 bytes of the stream after an 8-byte header: 2040
        // bytes take one page, 2041 take two.
        const int tdefCount = (streamSize + kPage - 9) / (kPage - 8);
        e.tdefPages.clear();
        for (int i = 0; i < tdefCount; ++i)
            e.tdefPages.push_back(next++);
        e.tdefPage = e.tdefPages.front();
        e.firstDataPage = next;
        next += int(e.pages.size());
    }
    for (size_t i = 1; i < all.size(); ++i)
        catalog.rows[i - 1][0] = all[i].tdefPage;
    // Only the fixed-width Id values have changed, so the rows keep their lengths and the
    // catalogue still takes the pages counted for it above.
    encodeAll(all[0]);

    // the usage maps: a row per table of type 0 (start page, then a bit a page)
    std::vector<QByteArray> maps;
    for (auto& e : all) {
        QByteArray m(1, '\0');
        append32(m, quint32(e.firstDataPage));
        // Bit p stands for page firstDataPage + p. A table without rows still gets one byte, all
        // zero, so that it claims no page.
        QByteArray bits(std::max<int>(1, (int(e.pages.size()) + 7) / 8), '\0');
        for (int p = 0; p < int(e.pages.size()); ++p)
            bits[p / 8] = char(bits[p / 8] | (1 << (p % 8)));
        maps.push_back(m + bits);
    }
    std::vector<int> mapPages{1};
    std::vector<std::vector<int>> mapRows(1);
    int used = kDataHeader;
    for (int i = 0; i < int(maps.size()); ++i) {
        const int need = int(maps[size_t(i)].size()) + 2;
        if (used + need > kPage) {
            // Further map pages go after all the definition and data pages, whose numbers are
            // already fixed.
            mapPages.push_back(next++);
            mapRows.emplace_back();
            used = kDataHeader;
        }
        all[size_t(i)].mapPage = mapPages.back();
        all[size_t(i)].mapRow = int(mapRows.back().size());
        mapRows.back().push_back(i);
        used += need;
    }

    // Every page number has been handed out by now; the pages below are copied into this buffer at
    // their number times the page size.
    QByteArray file(next * kPage, '\0');
    // The length is given because the text begins with a zero byte and holds others.
    std::memcpy(file.data(), "\x00\x01\x00\x00Standard Jet DB", 19);
    put16(file, 0x3a, 0x0411);
    put16(file, 0x3c, 932);
    // the database key libmdb reads as none: no page is encrypted
    put32(file, 0x3e, 0x4ebc8afbu);

    // Rows are stacked from the end of the page downwards and their offsets listed upwards from
    // byte 10. Rows of 20 and 30 bytes start at 2028 and 1998, and 1984 bytes stay free.
    auto writeDataPage = [&](int page, int tdefPage, const std::vector<QByteArray>& rows) {
        QByteArray p(kPage, '\0');
        p[0] = 0x01;
        p[1] = 0x01;
        put32(p, 4, quint32(tdefPage));
        put16(p, 8, int(rows.size()));
        int end = kPage;
        int total = 0;
        for (int i = 0; i < int(rows.size()); ++i) {
            const QByteArray& r = rows[size_t(i)];
            end -= int(r.size());
            total += int(r.size());
            std::memcpy(p.data() + end, r.constData(), size_t(r.size()));
            put16(p, kDataHeader + 2 * i, end);
        }
        put16(p, 2, kPage - kDataHeader - 2 * int(rows.size()) - total);
        std::memcpy(file.data() + qsizetype(page) * kPage, p.constData(), kPage);
    };

    for (size_t m = 0; m < mapPages.size(); ++m) {
        std::vector<QByteArray> rows;
        for (int i : mapRows[m])
            rows.push_back(maps[size_t(i)]);
        writeDataPage(mapPages[m], 0, rows);
    }
    for (auto& e : all) {
        // The pointer keeps the map's row in its low byte. That is enough, since a map takes at
        // least 8 bytes with its slot and so at most 254 fit on a page.
        const QByteArray s = tdefStream(e, quint32(e.mapPage) << 8 | quint32(e.mapRow));
        for (size_t i = 0; i < e.tdefPages.size(); ++i) {
            QByteArray p(kPage, '\0');
            p[0] = 0x02;
            p[1] = 0x01;
            p[2] = 'V';
            p[3] = 'C';
            // The pages of a long definition are chained by number, and 0 marks the last.
            put32(p, 4, i + 1 < e.tdefPages.size() ? quint32(e.tdefPages[i + 1]) : 0u);
            const QByteArray piece = s.mid(qsizetype(i) * (kPage - 8), kPage - 8);
            std::memcpy(p.data() + 8, piece.constData(), size_t(piece.size()));
            std::memcpy(file.data() + qsizetype(e.tdefPages[i]) * kPage, p.constData(), kPage);
        }
        for (size_t pg = 0; pg < e.pages.size(); ++pg) {
            std::vector<QByteArray> rows;
            for (int i : e.pages[pg])
                rows.push_back(e.rows[size_t(i)]);
            writeDataPage(e.firstDataPage + int(pg), e.tdefPage, rows);
        }
    }
    return file;
}

void WriteFile(const QString& path, const std::vector<Table>& tables)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Write(tables)) < 0)
        throw std::runtime_error("jet3 writer: cannot write the file");
}

std::vector<Table> TablesOfSqlite(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed as
        // well.
        sqlite3_close(db);
        throw std::runtime_error("jet3 writer: cannot open the SQLite file");
    }
    // Returns the rows of a query with numbers as numbers and the rest read as UTF-8 text. A
    // statement that cannot be prepared gives no rows.
    auto texts = [&](const QString& sql) {
        std::vector<std::vector<QVariant>> out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            std::vector<QVariant> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_NULL: row.emplace_back(); break;
                case SQLITE_INTEGER: row.emplace_back(qlonglong(sqlite3_column_int64(st, i))); break;
                case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, i)); break;
                default:
                    row.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                                       sqlite3_column_bytes(st, i)));
                }
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        return out;
    };
    // Doubles the quotes inside a name, so that a"b is written "a""b" and stays one identifier.
    auto quoted = [](QString s) { return u'"' + s.replace(u'"', QStringLiteral("\"\"")) + u'"'; };
    std::vector<Table> tables;
    for (const auto& name : texts(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY rowid"))) {
        Table t;
        t.name = name[0].toString();
        std::vector<bool> dates;
        for (const auto& info : texts(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(t.name)))) {
            Column c;
            c.name = info[1].toString();
            const QString decl = info[2].toString().toLower();
            // The type is chosen by what the declaration contains, and the first match wins.
            // Whatever matches nothing, such as money or float, becomes a double.
            if (decl.contains(u"char") || decl.contains(u"text")) {
                c.type = Text;
                const qsizetype open = decl.indexOf(u'(');
                // varchar(40) gives 40, while text, varchar(max) and varchar(300) all give 255,
                // the widest text column.
                const int size = open >= 0 ? decl.mid(open + 1).chopped(1).toInt() : 255;
                c.size = size > 0 && size <= 255 ? size : 255;
            } else if (decl.contains(u"date")) {
                c.type = DateTime;
            } else if (decl.contains(u"int") || decl == u"bit") {
                c.type = Long;
            } else {
                c.type = Double;
            }
            dates.push_back(c.type == DateTime);
            t.columns.push_back(c);
        }
        t.rows = texts(QStringLiteral("SELECT * FROM %1").arg(quoted(t.name)));
        for (auto& row : t.rows)
            for (size_t i = 0; i < row.size() && i < dates.size(); ++i)
                if (dates[i] && !row[i].isNull()) {
                    // The first 19 characters drop any fraction of a second. 1900-01-01 12:00:00
                    // becomes 2.5, two days after the base date and half a day; a text that does
                    // not parse becomes null.
                    const QDateTime d = QDateTime::fromString(row[i].toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    row[i] = d.isValid() ? QVariant(double(QDate(1899, 12, 30).daysTo(d.date())) +
                                                    d.time().msecsSinceStartOfDay() / 86400000.0)
                                         : QVariant();
                }
        tables.push_back(std::move(t));
    }
    sqlite3_close(db);
    return tables;
}

} // namespace testsupport::jet3
