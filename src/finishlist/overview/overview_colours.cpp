/*
 * Reads, checks and writes the colour values of two settings sections, which are stored as decimal
 * texts. A text that is no valid colour gives way to the key's default when a colour is asked for,
 * while the stored text stays. The dialog's changes stay in memory until save(), and the keys of
 * the second section that follow another key are brought in line on loading, choosing and saving.
 */
#include "finishlist/overview/overview_colours.h"

#include "common/settings_files.h"
#include "finishlist/screen_colours.h"

namespace finishlist::overview {

namespace {

// Index 0 is a filler so that keys 1 to 7 index the table directly.
const char* const kTeikeiDefaults[8] = {"", "14085303", "12385997", "8963327", "15856865", "16109025", "13816575", "60138"};

bool number(const QString& v, qint64& out)
{
    bool ok = false;
    out = v.trimmed().toLongLong(&ok);
    // Accepts 0 to 16777215; "-1", "16777216" and "red" fail. The output may already be
    // overwritten then, so the callers set it to the default.
    return ok && out >= 0 && out <= 0xFFFFFF;
}

} // namespace

QString teikeiDefault(int key) { return key >= 1 && key <= 7 ? QString::fromLatin1(kTeikeiDefaults[key]) : QString(); }

QString hiroiDefault(int key) { return QString::number(ValueOfColour(ScreenColours::defaultOf(key))); }

bool colourMissing(const QString& stored)
{
    return stored.trimmed().isEmpty() || stored.startsWith(QStringLiteral("警告")) || stored == MdlAPI_INIFile::MissingValueText();
}

OverviewColours OverviewColours::fromSettings()
{
    OverviewColours c;
    for (int k = 1; k <= 7; ++k) {
        qint64 v = 0;
        if (!number(MdlAPI_INIFile::GetIniValue(kTeikeiSection, QString::number(k)), v))
            v = teikeiDefault(k).toLongLong();
        c.key[size_t(k)] = ColourOfValue(v);
    }
    return c;
}

bool initTeikeiColours(int lastKey)
{
    // The write runs only for a missing key, and its result 0 means failure.
    for (int k = 1; k <= lastKey && k <= 7; ++k)
        if (colourMissing(MdlAPI_INIFile::GetIniValue(kTeikeiSection, QString::number(k)))
            && MdlAPI_INIFile::PutIniValue(kTeikeiSection, QString::number(k), teikeiDefault(k)) == 0)
            return false;
    return true;
}

bool ColourSettings::load()
{
    bool ok = initTeikeiColours(7);
    // A failure in the first section skips this loop, yet the values are still read below, so the
    // dialog has texts to show either way.
    for (int k = 1; ok && k <= 7; ++k)
        if (colourMissing(MdlAPI_INIFile::GetIniValue(kHiroiSection, QString::number(k))))
            ok = MdlAPI_INIFile::PutIniValue(kHiroiSection, QString::number(k), hiroiDefault(k)) != 0;
    for (int k = 1; k <= 7; ++k) {
        values_[Teikei][size_t(k)] = MdlAPI_INIFile::GetIniValue(kTeikeiSection, QString::number(k));
        if (k <= 6)
            values_[Hiroi][size_t(k)] = MdlAPI_INIFile::GetIniValue(kHiroiSection, QString::number(k));
    }
    values_[Hiroi][3] = values_[Hiroi][4] = values_[Hiroi][1];
    values_[Hiroi][7] = values_[Hiroi][6];
    // Key 7 is not read back but derived from key 6, so the file is brought in line at once.
    if (MdlAPI_INIFile::PutIniValue(kHiroiSection, QStringLiteral("7"), values_[Hiroi][7]) == 0)
        ok = false;
    return ok;
}

QColor ColourSettings::colour(Tab tab, int key) const
{
    qint64 v = 0;
    if (!number(values_[tab][size_t(key)], v))
        v = (tab == Teikei ? teikeiDefault(key) : hiroiDefault(key)).toLongLong();
    return ColourOfValue(v);
}

bool ColourSettings::choose(Tab tab, int key, const QColor& c)
{
    // Keys 2 and 6 are compared as colours, so an unreadable text of the other key counts as its
    // default.
    if (tab == Hiroi && (key == 2 || key == 6) && colour(Hiroi, key == 2 ? 6 : 2) == c)
        return false;
    const QString v = QString::number(ValueOfColour(c));
    values_[tab][size_t(key)] = v;
    if (tab == Hiroi && key == 1)
        values_[Hiroi][3] = values_[Hiroi][4] = v;
    if (tab == Hiroi && key == 6)
        values_[Hiroi][7] = v;
    return true;
}

void ColourSettings::setDefaults(Tab tab)
{
    // Key 7 of the second section is left out here because it copies key 6 below.
    for (int k = 1; k <= (tab == Teikei ? 7 : 6); ++k)
        values_[tab][size_t(k)] = tab == Teikei ? teikeiDefault(k) : hiroiDefault(k);
    if (tab == Hiroi)
        values_[Hiroi][7] = values_[Hiroi][6];
}

bool ColourSettings::save(Tab tab) const
{
    const QString& section = tab == Teikei ? kTeikeiSection : kHiroiSection;
    for (int k = 1; k <= 7; ++k) {
        QString v = values_[tab][size_t(k)];
        // The following keys are taken from their leading key once more, whatever the memory holds
        // for them after setDefaults().
        if (tab == Hiroi && (k == 3 || k == 4))
            v = values_[Hiroi][1];
        if (tab == Hiroi && k == 7)
            v = values_[Hiroi][6];
        if (MdlAPI_INIFile::PutIniValue(section, QString::number(k), v) == 0)
            return false;
    }
    return true;
}

} // namespace finishlist::overview
