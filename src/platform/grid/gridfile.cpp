// Whole-grid save and load in our own format.
//
// File: the 8 bytes "TEVGRID\0", version (u32), flags (u32: 1 data only),
// size of the packed body (u32), CRC-32 of the packed body (u32), then the
// body compressed with zlib. The body is a QDataStream (Qt 6.4, big endian):
// sizes, cell types, attribute sets, grid settings, columns, rows with their
// cells. A file is checked whole before the grid is touched.
#include "platform/grid/gridfile.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/gridstylepool.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <array>
#include <cstring>

namespace platform {

namespace {

// The closing zero is part of the eight bytes, so the array is compared with memcmp and not as a
// string.
constexpr char kMagic[8] = {'T', 'E', 'V', 'G', 'R', 'I', 'D', '\0'};
// The loader accepts exactly this number, so a change to the order or width of a field below needs
// a new one.
constexpr quint32 kVersion = 1;
constexpr quint32 kFlagDataOnly = 1;
// Both limits are checked before rows and columns are allocated, so a damaged count cannot ask for
// huge amounts of memory.
constexpr int kMaxFileRows = 10'000'000;
// Stays below 65536, since cell columns are held in 16 bits.
constexpr int kMaxFileCols = 65000;

void writeValue(QDataStream& ds, const Value& v)
{
    // The numeric value of the type goes into the file, so renumbering Value::Type would change
    // the meaning of existing files. Empty and Null consist of this byte alone.
    ds << quint8(v.type());
    switch (v.type()) {
    case Value::Type::Int: ds << qint64(v.asInt()); break;
    case Value::Type::Double: ds << v.asDouble(); break;
    // The scaled integer is stored, so an amount comes back exactly.
    case Value::Type::Currency: ds << qint64(v.asCurrency().scaled); break;
    case Value::Type::Text: ds << v.asText(); break;
    case Value::Type::Bool: ds << v.asBool(); break;
    case Value::Type::Date: ds << v.asDate(); break;
    default: break;
    }
}

// The type byte decides how many bytes follow, so an unknown one ends the load: the position of
// the next cell could not be found.
bool readValue(QDataStream& ds, Value& v)
{
    quint8 t = 0;
    ds >> t;
    switch (Value::Type(t)) {
    case Value::Type::Empty: v = Value(); break;
    case Value::Type::Null: v = Value::null(); break;
    case Value::Type::Int: { qint64 i; ds >> i; v = Value(static_cast<long long>(i)); break; }
    case Value::Type::Double: { double d; ds >> d; v = Value(d); break; }
    case Value::Type::Currency: { qint64 s; ds >> s; v = Value(Currency::fromScaled(s)); break; }
    case Value::Type::Text: { QString s; ds >> s; v = Value(std::move(s)); break; }
    case Value::Type::Bool: { bool b; ds >> b; v = Value(b); break; }
    case Value::Type::Date: { QDateTime d; ds >> d; v = Value(d); break; }
    default: return false;
    }
    // Catches a value cut off by the end of the body.
    return ds.status() == QDataStream::Ok;
}

// The order and widths must match readType() field by field, as the stream holds no names or
// lengths to recover by.
void writeType(QDataStream& ds, const CellType& t)
{
    ds << quint8(t.kind) << qint32(t.maxLength) << t.lengthInChars << quint8(t.charSet) << quint8(t.caseConversion)
       << t.multiLine << qint32(t.decimals) << t.minValue << t.maxValue << t.thousandsSeparator << t.showZero
       << t.currencySymbol << t.items << t.editable << qint32(t.maxDrop) << t.caption << qint32(t.checkStyle)
       << t.centered;
}

bool readType(QDataStream& ds, CellType& t)
{
    quint8 kind, cs, cc;
    qint32 maxLength, decimals, maxDrop, checkStyle;
    ds >> kind >> maxLength >> t.lengthInChars >> cs >> cc >> t.multiLine >> decimals >> t.minValue >> t.maxValue
        >> t.thousandsSeparator >> t.showZero >> t.currencySymbol >> t.items >> t.editable >> maxDrop >> t.caption
        >> checkStyle >> t.centered;
    // The enums are read as bytes and checked against their highest accepted value before the
    // cast. An enumerator added behind one of these three needs its bound raised here, or files
    // that use it are refused.
    if (ds.status() != QDataStream::Ok || kind > quint8(CellKind::StaticText) || cs > quint8(CharSet::SingleByte)
        || cc > quint8(CaseConversion::Lower))
        return false;
    t.kind = CellKind(kind);
    t.charSet = CharSet(cs);
    t.caseConversion = CaseConversion(cc);
    t.maxLength = maxLength;
    t.decimals = decimals;
    t.maxDrop = maxDrop;
    t.checkStyle = checkStyle;
    return true;
}

void writeLine(QDataStream& ds, const BorderLine& b)
{
    ds << qint32(b.style) << b.color.rgba();
}

void readLine(QDataStream& ds, BorderLine& b)
{
    qint32 st;
    QRgb c;
    ds >> st >> c;
    // An unknown pen style becomes a solid line and does not fail the load. A short read is left
    // to the caller's check of the stream status.
    b.style = (st >= 0 && st <= int(Qt::DashDotDotLine)) ? Qt::PenStyle(st) : Qt::SolidLine;
    b.color = QColor::fromRgba(c);
}

void writeColor(QDataStream& ds, const QColor& c)
{
    // The flag is needed because an invalid colour also yields an RGB value, black, and would come
    // back as a real colour.
    ds << c.isValid() << c.rgba();
}

QColor readColor(QDataStream& ds)
{
    bool valid;
    QRgb c;
    ds >> valid >> c;
    return valid ? QColor::fromRgba(c) : QColor();
}

// CRC-32 (the polynomial of zlib and PNG).
quint32 crc32Of(const char* data, qsizetype n)
{
    // Built once, on the first call. Each entry is the remainder of one byte value, so the loop
    // below handles a byte per step and not a bit.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Starting from all ones and inverting at the end is part of the standard CRC-32; the text
    // "123456789" gives 0xCBF43926.
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < n; ++i)
        c = table[(c ^ quint8(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QString tr8(const char* s) { return QString::fromUtf8(s); }

} // namespace

// Builds the whole file in memory for both save functions. Whatever is written here must be read
// in the same order by loadFromFile().
QByteArray GridModel::encodeFile(bool dataOnly) const
{
    QByteArray body;
    {
        QDataStream ds(&body, QIODevice::WriteOnly);
        // Fixes the encoding of strings, dates and doubles whatever Qt the program is built with;
        // the loader sets the same version.
        ds.setVersion(QDataStream::Qt_6_4);
        // These are the highest indexes, not counts: the loader makes one column and one row more,
        // as index 0 exists too.
        ds << qint32(maxCols()) << qint32(maxRows());
        if (!dataOnly) {
            // Cell types and attribute sets.
            std::vector<const CellType*> types;
            // Styles that share a cell type by pointer get one entry in the file, and share one
            // object again after loading.
            std::unordered_map<const CellType*, quint32> typeIndex;
            // Pool entry 0 is not written, here or in the loop below; the loader supplies it
            // itself.
            for (std::uint32_t i = 1; i < pool_->size(); ++i) {
                const auto& t = pool_->at(i).type;
                if (t && !typeIndex.count(t.get())) {
                    typeIndex.emplace(t.get(), quint32(types.size()));
                    types.push_back(t.get());
                }
            }
            ds << quint32(types.size());
            for (const CellType* t : types)
                writeType(ds, *t);
            // The count includes entry 0 although its content is left out, so a pool of 4 writes 4
            // and then three styles.
            ds << quint32(pool_->size());
            for (std::uint32_t i = 1; i < pool_->size(); ++i) {
                const CellStyle& s = pool_->at(i);
                ds << s.set;
                // -1 stands for a style without a cell type.
                ds << (s.type ? qint32(typeIndex.at(s.type.get())) : qint32(-1));
                writeColor(ds, s.back);
                writeColor(ds, s.fore);
                ds << s.fontName << s.fontSize << s.bold << qint32(s.hAlign) << qint32(s.vAlign) << s.locked;
                for (const BorderLine& b : s.border)
                    writeLine(ds, b);
            }
            // Grid settings.
            ds << defaultStyle_ << defaultWidth_ << defaultHeight_ << qint32(frozenRows_) << qint32(frozenCols_);
            writeLine(ds, freezeLine_);
            ds << protect_;
            writeColor(ds, lockBack_);
            writeColor(ds, lockFore_);
            writeColor(ds, gridLine_);
            writeColor(ds, headerBack_);
            ds << permanentEdit_ << headerNumbers_ << qint32(activeCol_) << qint32(activeRow_) << qint32(topRow_)
               << qint32(leftCol_);
            for (const Col& c : cols_)
                ds << c.width << c.style << c.hidden;
        }
        for (const Row& r : rows_) {
            if (!dataOnly)
                ds << r.height << r.style << r.hidden;
            // The count precedes the cells, so they are gone through twice. The test here must
            // agree with the skip below, or the loader would read the next row from the wrong
            // place.
            quint32 n = 0;
            for (const Entry& e : r.cells)
                n += (dataOnly ? !e.value.isEmpty() : true) ? 1 : 0;
            ds << n;
            for (const Entry& e : r.cells) {
                if (dataOnly && e.value.isEmpty())
                    continue;
                ds << e.col;
                if (!dataOnly)
                    ds << e.style;
                writeValue(ds, e.value);
            }
        }
    }
    // Level 1 favours speed over size. qCompress() puts the unpacked length in front, which
    // qUncompress() needs; those four bytes are included in the size and the check sum.
    const QByteArray packed = qCompress(body, 1);
    QByteArray file;
    // No stream version is set, as only 32-bit numbers and raw bytes go through this stream.
    QDataStream hs(&file, QIODevice::WriteOnly);
    hs.writeRawData(kMagic, 8);
    hs << kVersion << quint32(dataOnly ? kFlagDataOnly : 0) << quint32(packed.size())
       << crc32Of(packed.constData(), packed.size());
    hs.writeRawData(packed.constData(), int(packed.size()));
    return file;
}

bool GridModel::saveToFile(const QString& path, bool dataOnly, QString* error) const
{
    const QByteArray file = encodeFile(dataOnly);
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed save
    // leaves the former file in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size() || !f.commit()) {
        if (error)
            *error = tr8("ファイルに書き込めません。") + QLatin1Char('\n') + path;
        return false;
    }
    return true;
}

// Uses the same full format as saveToFile(), so loadFromFile() reads both.
bool GridModel::saveSnapshot(const QString& path, QString* error) const
{
    // A snapshot is a working file: written in place without waiting for the
    // disk; a torn one fails its check sum when it is loaded.
    const QByteArray file = encodeFile(false);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(file) != file.size()) {
        if (error)
            *error = tr8("ファイルに書き込めません。") + QLatin1Char('\n') + path;
        return false;
    }
    return true;
}

// Parses into local variables first and replaces the grid only after the last check, so that a
// refused file leaves rows, columns and settings as they were. Every failure goes through fail(),
// which adds the path to the message.
bool GridModel::loadFromFile(const QString& path, QString* error)
{
    auto fail = [&](const char* msg) {
        if (error)
            *error = tr8(msg) + QLatin1Char('\n') + path;
        return false;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail("ファイルを開けません。");
    const QByteArray all = f.readAll();
    // 24 is the length of the header: 8 bytes of magic and four 32-bit numbers.
    if (all.size() < 24 || memcmp(all.constData(), kMagic, 8) != 0)
        return fail("グリッドのファイルではありません。");
    QDataStream hs(all);
    hs.skipRawData(8);
    quint32 version, flags, size, crc;
    hs >> version >> flags >> size >> crc;
    if (version != kVersion)
        return fail("このファイルの形式には対応していません。");
    // The length must fit exactly, so a cut file and one with bytes added are both refused, and
    // unpacking starts only on bytes whose check sum agrees.
    if (qsizetype(size) != all.size() - 24
        || crc32Of(all.constData() + 24, qsizetype(size)) != crc)
        return fail("ファイルが壊れています。");
    const QByteArray body = qUncompress(reinterpret_cast<const uchar*>(all.constData() + 24), qsizetype(size));
    // qUncompress() returns an empty array when it fails; a real body holds at least the two
    // sizes.
    if (body.isEmpty())
        return fail("ファイルが壊れています。");
    const bool dataOnly = flags & kFlagDataOnly;

    QDataStream ds(body);
    ds.setVersion(QDataStream::Qt_6_4);
    qint32 mc, mr;
    ds >> mc >> mr;
    // The sizes must be in range before the vectors below are made from them.
    if (ds.status() != QDataStream::Ok || mc < 0 || mr < 0 || mc > kMaxFileCols || mr > kMaxFileRows)
        return fail("ファイルが壊れています。");

    std::vector<std::uint32_t> styleMap{0}; // file index -> our pool index
    // The locals begin with the grid's present settings where it has them. A data-only file
    // carries none, and its branch below does not assign them.
    std::uint32_t defStyle = defaultStyle_;
    double defW = defaultWidth_, defH = defaultHeight_;
    qint32 fr = 0, fc = 0, ac = 1, ar = 1, tr = 1, lc = 1;
    BorderLine freeze = freezeLine_;
    bool prot = protect_, perm = permanentEdit_, hnum = headerNumbers_;
    QColor lb = lockBack_, lf = lockFore_, gl = gridLine_, hb = headerBack_;
    std::vector<Col> cols(std::size_t(mc) + 1);
    std::vector<Row> rows(std::size_t(mr) + 1);
    // Translates a style number of the file, false when the file has no such style. The number
    // comes in by value, so callers may pass the same variable as input and output. In a data-only
    // file only 0 exists, and it maps to 0.
    auto mapStyle = [&](std::uint32_t i, std::uint32_t& out) {
        if (i >= styleMap.size())
            return false;
        out = styleMap[i];
        return true;
    };
    if (!dataOnly) {
        quint32 nTypes;
        ds >> nTypes;
        if (ds.status() != QDataStream::Ok || nTypes > 1'000'000)
            return fail("ファイルが壊れています。");
        std::vector<std::shared_ptr<const CellType>> types;
        for (quint32 i = 0; i < nTypes; ++i) {
            CellType t;
            if (!readType(ds, t))
                return fail("ファイルが壊れています。");
            types.push_back(std::make_shared<const CellType>(std::move(t)));
        }
        quint32 nStyles;
        ds >> nStyles;
        // The count includes the unwritten entry 0, so it is at least 1.
        if (ds.status() != QDataStream::Ok || nStyles == 0 || nStyles > 10'000'000)
            return fail("ファイルが壊れています。");
        for (quint32 i = 1; i < nStyles; ++i) {
            CellStyle s;
            qint32 ti, ha, va;
            ds >> s.set >> ti;
            s.back = readColor(ds);
            s.fore = readColor(ds);
            ds >> s.fontName >> s.fontSize >> s.bold >> ha >> va >> s.locked;
            for (BorderLine& b : s.border)
                readLine(ds, b);
            // Checked before ti is used as an index; -1 is the one negative number allowed.
            if (ds.status() != QDataStream::Ok || ti < -1 || ti >= qint32(types.size()))
                return fail("ファイルが壊れています。");
            if (ti >= 0)
                s.type = types[std::size_t(ti)];
            // Masks off bits that do not belong to the horizontal part; the next line does the
            // same for the vertical one.
            s.hAlign = Qt::Alignment(ha) & Qt::AlignHorizontal_Mask;
            s.vAlign = Qt::Alignment(va) & Qt::AlignVertical_Mask;
            // One entry is added per style read, so position i of the map is style i of the file,
            // even if the pool gives two of them the same index.
            styleMap.push_back(pool_->intern(s));
        }
        std::uint32_t ds_;
        ds >> ds_ >> defW >> defH >> fr >> fc;
        readLine(ds, freeze);
        ds >> prot;
        lb = readColor(ds);
        lf = readColor(ds);
        gl = readColor(ds);
        hb = readColor(ds);
        ds >> perm >> hnum >> ac >> ar >> tr >> lc;
        // The default style must be a real entry with all its fields set; a partial one is
        // refused.
        if (ds.status() != QDataStream::Ok || !mapStyle(ds_, defStyle) || defStyle == 0
            || pool_->at(defStyle).set != gridstyle::kAllFields)
            return fail("ファイルが壊れています。");
        for (Col& c : cols) {
            ds >> c.width >> c.style >> c.hidden;
            if (!mapStyle(c.style, c.style))
                return fail("ファイルが壊れています。");
        }
    }
    for (std::size_t ri = 0; ri < rows.size(); ++ri) {
        Row& r = rows[ri];
        if (!dataOnly) {
            ds >> r.height >> r.style >> r.hidden;
            if (!mapStyle(r.style, r.style))
                return fail("ファイルが壊れています。");
        }
        quint32 n;
        ds >> n;
        // A row cannot hold more cells than there are columns, 0 included. The check also bounds
        // the reserve() below.
        if (ds.status() != QDataStream::Ok || n > quint32(mc) + 1)
            return fail("ファイルが壊れています。");
        r.cells.reserve(n);
        int prev = -1;
        for (quint32 k = 0; k < n; ++k) {
            Entry e{0, 0, Value()};
            ds >> e.col;
            if (!dataOnly)
                ds >> e.style;
            // Columns must rise strictly, as the merge below searches rows by column. Starting
            // prev at -1 admits column 0; a row with columns 0, 2, 2 fails at the third cell.
            if (!readValue(ds, e.value) || int(e.col) <= prev || e.col > mc || !mapStyle(e.style, e.style))
                return fail("ファイルが壊れています。");
            prev = e.col;
            r.cells.push_back(std::move(e));
        }
    }
    if (ds.status() != QDataStream::Ok)
        return fail("ファイルが壊れています。");

    // The file is sound: replace the grid.
    beginResetModel();
    if (dataOnly) {
        // Contents only: the attributes of the cells stay where they are.
        std::vector<Row> old = std::move(rows_);
        // Rows beyond the file's count fall away, and added ones start without cells.
        old.resize(rows.size());
        for (std::size_t ri = 0; ri < rows.size(); ++ri) {
            std::vector<Entry> merged;
            // Keeps the styled cells as empty shells. Old values go, also where the file has
            // nothing for the cell, and unstyled entries disappear with them.
            for (Entry& e : old[ri].cells)
                if (e.style && e.col <= mc)
                    merged.push_back(Entry{e.col, e.style, Value()});
            for (Entry& e : rows[ri].cells) {
                // Finds the shell of the column or the place to insert. With styled columns 2 and
                // 5 and file values for 2 and 3, column 2 keeps its style with the new value, 3 is
                // inserted unstyled and 5 stays empty.
                auto it = std::lower_bound(merged.begin(), merged.end(), int(e.col),
                                           [](const Entry& x, int c) { return x.col < c; });
                if (it != merged.end() && it->col == e.col)
                    it->value = std::move(e.value);
                else
                    merged.insert(it, std::move(e));
            }
            old[ri].cells = std::move(merged);
        }
        rows_ = std::move(old);
        // Columns that remain keep their width, style and hidden flag.
        cols_.resize(cols.size());
    } else {
        rows_ = std::move(rows);
        cols_ = std::move(cols);
        defaultStyle_ = defStyle;
        defaultWidth_ = defW;
        defaultHeight_ = defH;
        // Positions out of range are drawn in to the nearest valid one and do not make the file
        // fail.
        frozenRows_ = std::clamp(int(fr), 0, mr);
        frozenCols_ = std::clamp(int(fc), 0, mc);
        freezeLine_ = freeze;
        protect_ = prot;
        lockBack_ = lb;
        lockFore_ = lf;
        gridLine_ = gl;
        headerBack_ = hb;
        permanentEdit_ = perm;
        headerNumbers_ = hnum;
        activeCol_ = std::clamp(int(ac), 0, mc);
        activeRow_ = std::clamp(int(ar), 0, mr);
        // The selection is not stored in the file; it shrinks to the active cell.
        selection_ = CellRange(activeCol_, activeRow_);
        // The first scrolled row lies behind the frozen ones. The inner max keeps the upper bound
        // from falling below the lower, which std::clamp does not allow: 2 rows, both frozen, give
        // 3 and 3.
        topRow_ = std::clamp(int(tr), frozenRows_ + 1, std::max(frozenRows_ + 1, mr));
        leftCol_ = std::clamp(int(lc), frozenCols_ + 1, std::max(frozenCols_ + 1, mc));
    }
    lastDataRow_ = lastDataCol_ = -1;
    // The reset ends before the signals go out, so their receivers already see the new contents.
    endResetModel();
    emit layoutSettingsChanged();
    emit topLeftMoved(leftCol_, topRow_);
    emit activeCellMoved(activeCol_, activeRow_);
    return true;
}

// Moves values from the array into the given grid columns, array row 1 going to grid row `row`.
// The array is used up in the process: values that were stored are Empty in it afterwards. Cell
// styles stay as they are.
void GridFile::setArrayColumns(GridModel& g, int row, GridArray& values, int rows, const std::vector<int>& cols)
{
    if (values.isEmpty() || row < 0 || rows <= 0 || cols.empty() || cols.front() < 0)
        return;
    // The array's columns that land in the grid (cols ascend).
    int width = std::min<int>(values.cols(), int(cols.size()));
    // Since cols ascends, the columns outside the grid are at the end: {2, 5, 9} in a grid of 6
    // columns leaves a width of 2.
    while (width > 0 && cols[size_t(width - 1)] > g.maxCols())
        --width;
    if (width == 0)
        return;
    // The smallest of the requested rows, the array's rows and the grid's end counts: row 5 with
    // 10 requested and 3 in the array ends at 7, or at 6 if the grid ends there.
    const int lastRow = std::min(g.maxRows(), row + std::min(rows, values.rows()) - 1);
    // An empty text counts as blank like Empty does, so it takes up no cell; Null is not blank and
    // is stored.
    const auto isBlank = [](const Value& v) { return v.isEmpty() || (v.isText() && v.asText().isEmpty()); };
    for (int rr = row; rr <= lastRow; ++rr) {
        const int ar = rr - row + 1;
        auto& cells = g.rows_[size_t(rr)].cells;
        // A row without cells has nothing to merge with. Counting first reserves just the room
        // needed, which matters when many rows are filled.
        if (cells.empty()) {
            std::size_t n = 0;
            for (int j = 1; j <= width; ++j)
                n += isBlank(values.at(ar, j)) ? 0 : 1;
            cells.reserve(n);
            for (int j = 1; j <= width; ++j)
                if (Value& v = values.at(ar, j); !isBlank(v)) {
                    cells.push_back(GridModel::Entry{std::uint16_t(cols[size_t(j - 1)]), 0, std::move(v)});
                    // A moved-from value has no defined content, so it is set to Empty.
                    v = Value();
                }
            continue;
        }
        // Merges two ascending lists in one pass; inserting into the row cell by cell would shift
        // its tail each time.
        std::vector<GridModel::Entry> merged;
        merged.reserve(cells.size() + std::size_t(width));
        auto it = cells.begin();
        for (int j = 1; j <= width; ++j) {
            const int c = cols[size_t(j - 1)];
            // Cells between the target columns are carried over unchanged.
            for (; it != cells.end() && it->col < c; ++it)
                merged.push_back(std::move(*it));
            std::uint32_t st = 0;
            if (it != cells.end() && it->col == c) {
                st = it->style;
                ++it;
            }
            Value& v = values.at(ar, j);
            const bool empty = isBlank(v);
            // A blank value empties the cell: with a style it stays as an entry without value,
            // without one it is dropped from the row.
            if (!empty || st)
                merged.push_back(GridModel::Entry{std::uint16_t(c), st, empty ? Value() : std::move(v)});
            v = Value();
        }
        // Keeps the cells to the right of the last target column.
        for (; it != cells.end(); ++it)
            merged.push_back(std::move(*it));
        cells = std::move(merged);
    }
    g.lastDataRow_ = g.lastDataCol_ = -1;
    // Reports one rectangle from the first to the last column used, which may include columns in
    // between that were not written.
    g.cellsChanged(cols.front(), row, cols[size_t(width - 1)], lastRow);
}

} // namespace platform
