/*
 * Maps the ten-character box texts to pattern numbers and back through one fixed table. A list
 * entry is a place in that table and not a pattern number, so the order of its rows matters as
 * much as their contents.
 */
#include "export/by_room/pattern.h"

#include <array>

namespace makeOtherKamokuSum {

namespace {

struct PatternText {
    int pattern;
    const char16_t* text;
};

// The patterns in the order of the dialog's list.
constexpr std::array<PatternText, 12> kPatterns{{
    {1, u"0100000000"},
    {2, u"0100000010"},
    {3, u"0100100010"},
    {4, u"0110100010"},
    {6, u"0101010000"},
    {7, u"0101010010"},
    {8, u"0101110010"},
    {9, u"0111110010"},
    {11, u"0110101010"},
    {12, u"0111111110"},
    {13, u"0111111111"},
    {14, u"0000100010"},
}};

} // namespace

int OutPattern_Get(const QString& conditions)
{
    if (conditions.size() < 10)
        return 0;
    const QStringView head = QStringView(conditions).left(10);
    for (const PatternText& p : kPatterns)
        if (head == QStringView(p.text))
            return p.pattern;
    return 0;
}

int OutPattern_OfEntry(int entry)
{
    if (entry < 1 || entry > int(kPatterns.size()))
        return 0;
    // Entry 5 gives pattern 6 and entry 12 gives 14, because the numbers skip 5 and 10.
    return kPatterns[size_t(entry - 1)].pattern;
}

QString OutPattern_Text(int pattern)
{
    for (const PatternText& p : kPatterns)
        if (p.pattern == pattern)
            return QString::fromUtf16(p.text);
    return {};
}

bool OutPattern_Has(int pattern, int position)
{
    const QString t = OutPattern_Text(pattern);
    // Position 11 lies past the text and gives false, as does an unknown pattern.
    return position >= 1 && position <= t.size() && t[position - 1] == u'1';
}

QString Get_SyumokuCd()
{
    return QStringLiteral("20");
}

} // namespace makeOtherKamokuSum
