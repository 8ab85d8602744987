#pragma once
// The colours of the finish overview table and its picker, section
// 仕上部屋定型色 of TEVQZ80.ini (keys 1 to 7, each a decimal colour value,
// red in the low byte): 1 floor, 2 skirting, 3 wall, 4 ceiling, 5 cornice
// columns, 6 the location and spec rows of the header, 7 the columns of the
// other parts. And the colour settings dialog 色の変更 as data: the seven
// texts of each of its two sections (the other one is 仕上拾い仕上表色 of
// the finish lists and the take-off, finishlist::ScreenColours) kept while
// it is open and written on 変更.
#include <QColor>
#include <QString>
#include <array>

namespace finishlist::overview {

inline const QString kTeikeiSection = QStringLiteral("仕上部屋定型色");
inline const QString kHiroiSection = QStringLiteral("仕上拾い仕上表色");

// The default text of a key (1..7) of 仕上部屋定型色.
QString teikeiDefault(int key);
// The default text of a key (1..8) of 仕上拾い仕上表色.
QString hiroiDefault(int key);

// True when a stored value counts as missing: empty, or the reader's
// warning text for a file it could not read.
bool colourMissing(const QString& stored);

struct OverviewColours {
    std::array<QColor, 8> key{}; // index 1..7
    // The colours of the section; a key that is missing or no number gives its default.
    static OverviewColours fromSettings();
};

// Writes the default of every missing key from 1 to `lastKey` of
// 仕上部屋定型色 in order; false (the writer has shown its box) at the first
// failed write, the later keys left as they are.
bool initTeikeiColours(int lastKey);

// The dialog's values.
class ColourSettings {
public:
    enum Tab { Teikei = 0, Hiroi = 1 };
    // Opening: the missing keys of both sections written (1 to 7 each; the
    // first failed write ends that), then the values read: 仕上拾い仕上表色
    // keys 3 and 4 follow key 1 and key 7 follows key 6, and key 7 is
    // written at once. False when a write failed.
    bool load();
    QString value(Tab tab, int key) const { return values_[tab][size_t(key)]; }
    QColor colour(Tab tab, int key) const;
    // A colour chosen for a key; false (nothing changes) when 付属材規格
    // (key 6) and 場所・材料・規格 (key 2) of 仕上拾い仕上表色 would match.
    bool choose(Tab tab, int key, const QColor& c);
    // 初期設定: the defaults (not written yet).
    void setDefaults(Tab tab);
    // 変更: the tab's keys written in order (仕上拾い仕上表色 3 and 4 as 1, 7
    // as 6); false at the first failed write.
    bool save(Tab tab) const;

    static inline const QString kSameColourMessage = QStringLiteral("付属材規格と場所名称は同じ色にできません");

private:
    std::array<std::array<QString, 8>, 2> values_{};
};

} // namespace finishlist::overview
