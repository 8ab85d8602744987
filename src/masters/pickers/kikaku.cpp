#include "masters/pickers/kikaku.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/grid/gridmodel.h"

namespace pickers::kikaku {

const Layout& layoutOf(KikakuHostForm form)
{
    static const Layout fittings{22, 14, 15, 23, 25, 44, QStringLiteral("建具拾い")};
    static const Layout takeoff{4, 5, 7, 6, 21, 40, QStringLiteral("仕上拾い")};
    // The finish-list grid: material code and name in 7 and 8, spec code
    // and name in 9 and 10; its lines are continuation rows.
    static const Layout finishList{7, 8, 10, 9, 0, 0, QStringLiteral("仕上表")};
    // The timber line grid: spec code in 5, its name in 6.
    static const Layout timber{3, 4, 6, 5, 33, 52, QStringLiteral("木材拾い")};
    switch (form) {
    case KikakuHostForm::Fittings: return fittings;
    case KikakuHostForm::Takeoff: return takeoff;
    case KikakuHostForm::Timber: return timber;
    default: return finishList;
    }
}

Boxes ReadBoxes(const platform::GridModel& host, int row, KikakuHostForm form)
{
    const Layout& l = layoutOf(form);
    return {host.text(l.materialCode, row), host.text(l.materialName, row), host.text(l.specName, row),
            host.text(l.specCode, row)};
}

Lines ReadLines(const platform::GridModel& host, int row, KikakuHostForm form)
{
    const Layout& l = layoutOf(form);
    Lines lines;
    for (int i = 1; i <= kLines; ++i)
        lines[size_t(i - 1)] = {host.text(l.codeBase + i, row), host.text(l.nameBase + i, row)};
    return lines;
}

QString CleanCode(const QString& code)
{
    if (code.trimmed().isEmpty() || kyotu::HasZenkaku(platform::Value(code)))
        return {};
    const QString zeros = kyotu::SpaceToZeroB(platform::Value(code)).toText();
    return kyotu::PadZeroLB(zeros, 6);
}

std::vector<Line> ClosedUp(const Lines& lines)
{
    std::vector<Line> out;
    for (const Line& line : lines)
        if (!line.isEmpty())
            out.push_back({CleanCode(line.code), line.name});
    return out;
}

void WriteLines(platform::GridModel& host, int row, KikakuHostForm form, const Lines& lines)
{
    const Layout& l = layoutOf(form);
    int k = 0;
    for (const Line& line : ClosedUp(lines)) {
        ++k;
        host.setText(l.nameBase + k, row, line.name);
        host.setText(l.codeBase + k, row, line.code);
    }
    for (++k; k <= kLines; ++k) {
        host.setText(l.nameBase + k, row, QString());
        host.setText(l.codeBase + k, row, QString());
    }
}

} // namespace pickers::kikaku

namespace pickers {

kikaku::Boxes KikakuHost::kikakuBoxes(int row)
{
    const platform::GridModel* g = kikakuGrid();
    return g ? kikaku::ReadBoxes(*g, row, kikakuHostForm()) : kikaku::Boxes{};
}

kikaku::Lines KikakuHost::kikakuLines(int row)
{
    const platform::GridModel* g = kikakuGrid();
    return g ? kikaku::ReadLines(*g, row, kikakuHostForm()) : kikaku::Lines{};
}

int KikakuHost::kikakuWriteLines(int row, const kikaku::Lines& lines)
{
    if (platform::GridModel* g = kikakuGrid()) {
        kikaku::WriteLines(*g, row, kikakuHostForm(), lines);
        kikakuWrittenBack(row);
    }
    return 0;
}

} // namespace pickers
