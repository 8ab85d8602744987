/*
 * Reads the column flags, widths and colours of a grid from the settings file into a
 * ScreenSettings, lets ShowPreset and Toggle change that copy in memory, and writes it back.
 * Column numbers start at 1 and index the flags and widths directly, while captions, colours and
 * their constants are indexed from 0. ApplyColours loads the stored settings itself, so changed
 * colours reach the grids only after Write_ScreenSettings.
 */
#include "fittings/editor/screen_settings.h"

#include "common/settings_files.h"

namespace fittings::editor {

namespace st = fittings::store;

namespace {

constexpr int kScreenStdCells[] = {13290239, 8454143, 16777215, 13750737};
constexpr int kScreenStdButtons[] = {12632256, 12632256, 12632256};

// Load_ScreenSettings reads entry c - 1 for each column up to the layout's Count_, so both caption
// tables need an entry for each column, in column order.
const char16_t* const kMawariCaptions[] = {u"分類", u"材料ｺｰﾄﾞ", u"材料名称上", u"材料名称下", u"規格ｺｰﾄﾞ", u"規格名称上",
                                           u"規格名称下", u"単位ｺｰﾄﾞ", u"単位", u"科目ｺｰﾄﾞ", u"科目名称", u"集計ｺｰﾄﾞ",
                                           u"集計名称", u"細目ｺｰﾄﾞ", u"符号", u"計算式", u"形状", u"係数", u"倍数", u"数量",
                                           u"個所", u"合計数量", u"巾・面積", u"高さ(m)", u"ﾒﾓ", u"SEQ", u"枝番"};
const char16_t* const kListCaptions[] = {u"建具記号", u"形状", u"Ｗ", u"Ｈ", u"w(A)", u"h(B)", u"内外", u"個所",
                                         u"材料名称上", u"材料名称下", u"規格名称上", u"規格名称下", u"科目ｺｰﾄﾞ",
                                         u"科目名称", u"集計ｺｰﾄﾞ", u"集計名称", u"巾木欠除", u"仕上区分", u"階", u"SEQ",
                                         u"建具記号", u"キー１", u"キー２", u"LOGIN", u"仕上コード"};

using MdlAPI_INIFile::KeysAsRead;

QString settingsText(const KeysAsRead& keys, const QString& section, int key)
{
    // The marker for a missing key is trimmed like the value, or the two might not compare equal.
    // A missing and a blank key both come out empty, which the number readers turn into their
    // fallback.
    const QString v = keys.GetIniValue(section, QString::number(key)).trimmed();
    return v == MdlAPI_INIFile::MissingValueText().trimmed() ? QString() : v;
}

// A number of the settings file, `fallback` when missing or not a number.
double settingsNumber(const KeysAsRead& keys, const QString& section, int key, double fallback)
{
    bool ok = false;
    const double v = settingsText(keys, section, key).toDouble(&ok);
    return ok && v >= 0 ? v : fallback;
}

int settingsColour(const KeysAsRead& keys, const QString& section, int key, int fallback)
{
    bool ok = false;
    const int v = settingsText(keys, section, key).toInt(&ok);
    return ok && v >= 0 && v <= 0xFFFFFF ? v : fallback;
}

std::array<bool, 28> layoutPresetFlags(Layout layout, int preset)
{
    // Sized for columns 1 to 27, with index 0 not used. The list presets have 26 entries, so
    // indexes 26 and 27 stay false after the copy.
    std::array<bool, 28> f{};
    if (layout == Layout::Normal)
        return DspItemFlags(preset);
    const std::array<bool, 26> l = IkkatuDspFlags(preset);
    std::copy(l.begin(), l.end(), f.begin());
    return f;
}

std::array<double, 28> layoutPresetWidths(Layout layout, int preset)
{
    std::array<double, 28> w{};
    if (layout == Layout::Normal)
        return DspItemWidths(preset);
    const std::array<double, 26> l = IkkatuDspWidths(preset);
    std::copy(l.begin(), l.end(), w.begin());
    return w;
}

// Gives six significant digits without trailing zeros: 8.50 becomes "8.5" and 12.345678 becomes
// "12.3457".
QString settingsWidthText(double v) { return QString::number(v); }

} // namespace

int IsDspSetCol(int col)
{
    switch (col) {
    case 14: case 15: case 17: case 18: case 23: case 24: case 27: return 0;
    default: return 1;
    }
}

int ColourValue(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
// Red sits in the lowest byte: 8454143 gives red 255, green 255 and blue 128.
QColor ColourOf(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }
int StdCellColour(int i) { return i >= 0 && i < 4 ? kScreenStdCells[i] : 0; }
int StdButtonColour(int i) { return i >= 0 && i < 3 ? kScreenStdButtons[i] : 0; }

ScreenSettings Load_ScreenSettings(const st::Kind& kind, Layout layout)
{
    ScreenSettings s;
    s.layout = layout;
    const bool normal = layout == Layout::Normal;
    s.columns = normal ? int(st::MawariCol::Count_) : int(st::ListCol::Count_);
    const QString p = kind.settingsPrefix;
    s.showSection = p + (normal ? QStringLiteral("建具廻り表示項目") : QStringLiteral("建具一括表示項目"));
    s.widthSection = p + (normal ? QStringLiteral("建具廻り表示幅") : QStringLiteral("建具一括表示幅"));
    const int preset = normal ? 3 : 1;
    const std::array<bool, 28> flags = layoutPresetFlags(layout, preset);
    const std::array<double, 28> widths = layoutPresetWidths(layout, preset);
    const KeysAsRead keys;
    for (int c = 1; c <= s.columns; ++c) {
        s.captions << QString::fromUtf16(normal ? kMawariCaptions[c - 1] : kListCaptions[c - 1]);
        if (IsDspSetCol(c) && (normal || c != 26))
            s.offered.push_back(c);
        const QString v = settingsText(keys, s.showSection, c);
        // Only "1" and "0" count as stored flags; a blank or a "2" falls back to the preset.
        s.shown[c] = v == u"1" || v == u"0" ? v == u"1" : flags[c];
        s.widths[c] = settingsWidthText(settingsNumber(keys, s.widthSection, c, widths[c]));
    }
    if (!normal && kind.type)
        s.captions[st::ListCol::Floor - 1] = QStringLiteral("ﾀｲﾌﾟ");
    for (int i = 0; i < 4; ++i)
        s.cellColours[size_t(i)] = settingsColour(keys, p + QStringLiteral("建具色セル"), i + 1, kScreenStdCells[i]);
    for (int i = 0; i < 3; ++i)
        s.buttonColours[size_t(i)] = settingsColour(keys, p + QStringLiteral("建具色ボタン"), i + 1, kScreenStdButtons[i]);
    return s;
}

void ShowPreset(ScreenSettings& s, int preset)
{
    const std::array<bool, 28> flags = layoutPresetFlags(s.layout, preset);
    const std::array<double, 28> widths = layoutPresetWidths(s.layout, preset);
    // Columns not offered keep the flags and widths that Load_ScreenSettings read; the colours do
    // not change either.
    for (int c : s.offered) {
        s.shown[c] = flags[c];
        s.widths[c] = settingsWidthText(widths[c]);
    }
}

void Toggle(ScreenSettings& s, int col, bool shown)
{
    // Columns index fixed arrays of 28, so a number outside the grid is dropped before it is used.
    if (col < 1 || col > s.columns)
        return;
    s.shown[col] = shown;
    // A blank width stays blank; a width typed in is replaced on ticking and on unticking alike.
    if (!s.widths[col].isEmpty())
        s.widths[col] = settingsWidthText(layoutPresetWidths(s.layout, 1)[col]);
}

bool Write_ScreenSettings(const st::Kind& kind, const ScreenSettings& s)
{
    const auto put = [](const QString& section, int key, const QString& v) {
        return MdlAPI_INIFile::PutIniValue(section, QString::number(key), v) != 0;
    };
    for (int c = 1; c <= s.columns; ++c) {
        if (c == 27)
            continue;
        // A column never offered is stored as "0" even if its flag was loaded as true, so the next
        // load finds it hidden.
        const bool on = IsDspSetCol(c) && s.shown[c];
        if (!put(s.showSection, c, on ? QStringLiteral("1") : QStringLiteral("0")))
            return false;
    }
    for (int c : s.offered) {
        bool ok = false;
        // A negative width is skipped in the same way, without counting as a failure.
        const double w = s.widths[c].trimmed().toDouble(&ok);
        // A width that is no number keeps what is stored.
        if (ok && w >= 0 && !put(s.widthSection, c, settingsWidthText(w)))
            return false;
    }
    const QString p = kind.settingsPrefix;
    // The colour sections do not depend on the layout, so saving from either layout sets the
    // colours of both.
    for (int i = 0; i < 4; ++i)
        if (!put(p + QStringLiteral("建具色セル"), i + 1, QString::number(s.cellColours[size_t(i)])))
            return false;
    for (int i = 0; i < 3; ++i)
        if (!put(p + QStringLiteral("建具色ボタン"), i + 1, QString::number(s.buttonColours[size_t(i)])))
            return false;
    return true;
}

void ApplyColours(const st::Kind& kind, st::EditGrids& g)
{
    const ScreenSettings s = Load_ScreenSettings(kind, Layout::Normal);
    const QColor names = ColourOf(s.cellColours[0]), unit = ColourOf(s.cellColours[1]), locked = ColourOf(s.cellColours[3]);
    for (platform::GridModel* m : {g.hontaiZ.get(), g.hontaiK.get()})
        m->setBackColor(platform::CellRange::all(), names);
    // Named one by one because the spec code column lies between the material and the spec names;
    // in the list the four name columns are adjacent, so a range does.
    for (int c : {int(st::MawariCol::MaterialName1), int(st::MawariCol::MaterialName2), int(st::MawariCol::SpecName1),
                  int(st::MawariCol::SpecName2)})
        g.mawari->setBackColor(platform::CellRange::column(c), names);
    g.mawari->setBackColor(platform::CellRange::column(st::MawariCol::UnitName), unit);
    for (int c = st::ListCol::MaterialName1; c <= st::ListCol::SpecName2; ++c)
        g.list->setBackColor(platform::CellRange::column(c), names);
    for (platform::GridModel* m : {g.list.get(), g.hontai1.get(), g.hontai2.get(), g.hontaiZ.get(), g.hontaiK.get(), g.mawari.get()})
        m->setLockColors(locked);
}

} // namespace fittings::editor
