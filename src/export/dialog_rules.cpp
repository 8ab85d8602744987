/*
 * Computes the export dialog's texts, default paths and choice mappings from plain numbers such as
 * a version, a grid row or a pattern. The functions keep no state between calls, so the dialog may
 * ask for them in whatever order it likes. The grid texts are lists indexed by row less one, and
 * they have to stay in step with the choice rows of the header, because a choice can cover two
 * grid rows. The kept cost-item layout goes out as one comma-joined text and is read back by
 * position.
 */
#include "export/dialog_rules.h"
#include "app/project_options.h"

#include "platform/paths.h"
#include "platform/textfold.h"

namespace dlg_OutTrv_logic {

namespace {

// Characters in one name line. A full-width character takes two bytes, so 10 and 16 are the 20 and
// 32 byte lines into which the detail builders split names.
QString digits(int version)
{
    return version == 2 ? QStringLiteral("10") : QStringLiteral("16");
}

// A sample line text: nine blanks after it, five after a "(※)" one.
QString lineText(const QString& t)
{
    return t + QString(t.endsWith(QStringLiteral("(※)")) ? 5 : 9, u' ');
}

// A cell without a lower text holds no line feed, so it shows as one line and not as a line with
// an empty one below.
QString cell(const QString& upper, const QString& lower = {})
{
    return lower.isEmpty() ? lineText(upper) : lineText(upper) + u'\n' + lineText(lower);
}

QString fullDigits(int n)
{
    return platform::textfold::toFullWidth(QString::number(n));
}

} // namespace

QString defaultOutputFolder()
{
    return platform::paths::workstationPath();
}

QString defaultOutputFile(int version)
{
    // A version other than 3 or 7 falls back to 2, so version 5 gives XJSTDW2.TXT.
    const int v = version == 3 || version == 7 ? version : 2;
    return platform::paths::workstationPath(QStringLiteral("XJSTDW%1.TXT").arg(v));
}

// The choice is the position in kKamRows counted from 1: row 6 stands fourth and gives 4. Row 2 is
// not in the list and gives 0.
int kamChoiceOfRow(int row)
{
    for (size_t i = 0; i < kKamRows.size(); ++i)
        if (kKamRows[i] == row)
            return int(i) + 1;
    return 0;
}

int bbnChoiceOfRow(int row)
{
    for (size_t i = 0; i < kBbnRows.size(); ++i)
        if (kBbnRows[i] == row)
            return int(i) + 1;
    return 0;
}

// Entry 0 is grid row 1. Rows 2, 4 and 8 are missing from kKamRows: they carry the second line
// pair of the choice above them, which is why their texts are continuations marked (※).
QStringList kamNameTexts(int version)
{
    const QString n = digits(version);
    const QString first = QStringLiteral("名称前半") + n + QStringLiteral("文字");
    const QString second = QStringLiteral("名称後半") + n + QStringLiteral("文字");
    const QString rest = QStringLiteral("名称後半") + n + QStringLiteral("文字(※)");
    return {cell(QStringLiteral("部位名称 + 名称"), QStringLiteral("名称続き")),
            cell(QStringLiteral("名称続き(※)"), QStringLiteral("名称続き(※)")),
            cell(QStringLiteral("部位名称") + n + QStringLiteral("文字"), first),
            cell(rest),
            cell(first, second),
            cell(first, second),
            cell(QStringLiteral("場所名称") + n + QStringLiteral("文字"), first),
            cell(rest),
            cell(first, second)};
}

QStringList bbnNameTexts(int version)
{
    const QString n = digits(version);
    const QString c = cell(QStringLiteral("名称前半") + n + QStringLiteral("文字"), QStringLiteral("名称後半") + n + QStringLiteral("文字"));
    return {c, c, c, c, c, c};
}

// The empty entries are rows 2, 4 and 8, the continuation rows of kamNameTexts; both lists need
// the same nine rows.
QStringList kamPartTexts()
{
    return {QStringLiteral("場所名称"), QString(), QStringLiteral("場所名称"), QString(), QStringLiteral("場所名称 + 部位名称"),
            QStringLiteral("場所名称"), QStringLiteral("部位名称"), QString(), QStringLiteral("部位名称")};
}

QStringList bbnPartTexts()
{
    const QString both = QStringLiteral("場所名称 + 部位名称");
    const QString part = QStringLiteral("部位名称");
    return {both, both, part, part, both, part};
}

QString sampleNameText(int version)
{
    // Index 4 is grid row 5, the first whose cell shows both halves of the name.
    return kamNameTexts(version)[4];
}

QString KamLayoutSave_Text(const KamLayout& k)
{
    // The parser takes a box as checked for exactly "1", so this is the form that must be written.
    auto b = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // The seventh item is a fixed 0 that holds its place, so that the quantity index stays at
    // position 7 and the version index at 8. A default layout gives "9,0,0,0,0,0,0,0,0".
    return QStringList{QString::number(k.row), b(k.basyoNasi), b(k.insSpace), b(k.daiBui), b(k.spaceCut),
                       b(k.kikakuComment), QStringLiteral("0"), QString::number(k.suryoIdx), QString::number(k.versionIdx)}
        .join(u',');
}

std::optional<KamLayout> KamLayoutSave_Parse(const QString& text)
{
    const QStringList items = text.split(u',');
    // A text with fewer than nine items gives no layout at all, not a partly filled one; items
    // after the ninth are ignored.
    if (text.isEmpty() || items.size() < 9)
        return std::nullopt;
    KamLayout k;
    // toInt gives 0 for a text that is no number, so a damaged row number becomes 0 and not the
    // default 9.
    k.row = items[0].toInt();
    k.basyoNasi = items[1] == u"1";
    k.insSpace = items[2] == u"1";
    k.daiBui = items[3] == u"1";
    k.spaceCut = items[4] == u"1";
    k.kikakuComment = items[5] == u"1";
    // Item 6 is the fixed 0 of the saved form and is passed over.
    k.suryoIdx = items[7].toInt();
    k.versionIdx = items[8].toInt();
    return k;
}

std::array<bool, 10> patternBoxes(int pattern)
{
    // Box indexes: 0 SiageKubun, 1 GaibuSyukei, 2 GaibuCategory, 3 GaibuKamoku,
    // 4 NaibuSyukei, 5 NaibuKamoku, 6 NaibuType, 7 NaibuTypeKamoku,
    // 8 KaikouKuwake, 9 KaikouType.
    static const std::array<std::initializer_list<int>, 12> checked = {{
        {1},
        {1, 8},
        {1, 8, 4},
        {1, 2, 8, 4},
        {1, 3, 5},
        {1, 3, 5, 8},
        {1, 3, 4, 5, 8},
        {1, 2, 3, 4, 5, 8},
        {1, 2, 4, 6, 8},
        {1, 2, 3, 4, 5, 6, 7, 8},
        {1, 2, 3, 4, 5, 6, 7, 8, 9},
        {4, 8},
    }};
    std::array<bool, 10> boxes{};
    // Patterns count from 1 and the table from 0: pattern 2 reads entry 1 and checks boxes 1 and
    // 8. A number outside 1 to 12 leaves all ten boxes off.
    if (pattern >= 1 && pattern <= 12)
        for (int i : checked[size_t(pattern - 1)])
            boxes[size_t(i)] = true;
    return boxes;
}

QString patternCaption(int pattern)
{
    return QStringLiteral("パターン") + fullDigits(pattern);
}

QString kaibetuCaption(int code)
{
    // A code for which the project options have no caption shows the general per-floor caption.
    const QString caption = app::KaiKamSumKindCaption(code);
    return caption.isEmpty() ? QStringLiteral("科目別集計(階別)") : caption;
}

} // namespace dlg_OutTrv_logic
