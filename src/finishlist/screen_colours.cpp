/*
 * Converts between decimal colour values and QColor, reads the keyed colours from the settings
 * file, writes defaults over unusable entries and paints the grid. Reading and repairing share the
 * plainNumber test, so an entry ColorIni_Init leaves alone is one fromSettings accepts. Color_Set
 * reads no settings itself; it paints what the caller passes.
 */
#include "finishlist/screen_colours.h"

#include "common/code_text.h"
#include "common/settings_files.h"

using platform::CellRange;
using platform::GridModel;

namespace finishlist {

namespace {

const QString kSection = QStringLiteral("仕上拾い仕上表色");
constexpr qint64 kDefaults[9] = {0, 12910591, 8454016, 12910591, 12910591, 14211288, 16777088, 16777088, 16761087};

// Empty text needs its own refusal, as the digit loop would let it through. The ten-digit limit
// keeps the conversion from overflowing, and a sign fails the digit check. 16777215 passes,
// 16777216 does not.
bool plainNumber(const QString& v)
{
    const QString t = v.trimmed();
    if (t.isEmpty() || t.size() > 10)
        return false;
    for (QChar ch : t)
        if (ch < u'0' || ch > u'9')
            return false;
    return t.toLongLong() <= 0xFFFFFF;
}

} // namespace

// 12910591 is 0xC4FFFF, which gives red 255, green 255, blue 196.
QColor ColourOfValue(qint64 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

qint64 ValueOfColour(const QColor& c) { return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16); }

// A key outside 1 to 8 gives white; the range is tested before the table is indexed.
QColor ScreenColours::defaultOf(int key) { return ColourOfValue(key >= 1 && key <= 8 ? kDefaults[key] : 0xFFFFFF); }

ScreenColours ScreenColours::defaults()
{
    ScreenColours c;
    for (int k = 1; k <= 8; ++k)
        c.key[size_t(k)] = defaultOf(k);
    return c;
}

ScreenColours ScreenColours::fromSettings()
{
    ScreenColours c;
    for (int k = 1; k <= 8; ++k) {
        const QString v = MdlAPI_INIFile::GetIniValue(kSection, QString::number(k));
        c.key[size_t(k)] = plainNumber(v) ? ColourOfValue(v.trimmed().toLongLong()) : defaultOf(k);
    }
    return c;
}

bool ColorIni_Init()
{
    for (int k = 1; k <= 8; ++k) {
        const QString v = MdlAPI_INIFile::GetIniValue(kSection, QString::number(k));
        // Empty, the reader's warning text (警告…) or any text that is no
        // number: the key counts as missing.
        if (plainNumber(v))
            continue;
        // Keys written before a failure keep their new defaults.
        if (MdlAPI_INIFile::PutIniValue(kSection, QString::number(k), QString::number(kDefaults[k])) == 0)
            return false;
    }
    return true;
}

void Color_Set(Engine& e, const ScreenColours& c)
{
    GridModel& g = e.grid();
    // Restored at the end, so a caller that had already switched redraw off finds it still off.
    const bool was = g.redraw();
    g.setRedraw(false);
    const auto column = [&](int cc, int key) {
        if (cc <= g.maxCols())
            g.setBackColor(CellRange::column(cc), c.key[size_t(key)]);
    };
    column(col::PartName, 1);
    column(col::LocName, 2);
    column(col::MatName, 2);
    column(col::TaniName, 3);
    for (int cc = col::FirstSlotCode; cc <= 96; ++cc)
        column(cc, 3);
    column(col::SumPartName, 4);
    column(col::Seq, 5);
    const int rows = g.maxRows();
    // Runs after the column pass, because these cells override it. The combined colour comes last:
    // a spec continuation line that is also combined ends with key 8 on its spec name, not key 6.
    for (int r = 1; r <= rows; ++r) {
        const bool spec = g.text(col::SpecFlag, r) == u"1";
        g.setBackColor(CellRange(col::SpecName, r), c.key[spec ? 6 : 2]);
        if (g.text(col::Gousei, r).trimmed() == u"1")
            for (int cc : {col::LocName, col::MatName, col::SpecName})
                g.setBackColor(CellRange(cc, r), c.key[8]);
    }
    g.setRedraw(was);
}

} // namespace finishlist
