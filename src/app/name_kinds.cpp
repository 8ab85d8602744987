#include "app/name_kinds.h"

namespace meisho {

namespace {

using C = CodeColumn;

// In table-number order.
const NameTableInfo kInfo[12] = {
    {NameTable::Shumoku, u"種目名称", u'1', u"種目", C::Bunrui1, 2, 1, 99, 0, 24},
    {NameTable::Bubun, u"部分名称", u'2', u"部分", C::Bunrui3, 3, 1, 999, 0, 24},
    {NameTable::Kamoku, u"科目名称", u'3', u"科目", C::Bunrui2, 3, 1, 999, 1, 24},
    {NameTable::Bui, u"部位名称", u'4', u"部位", C::Bunrui3, 3, 1, 999, 0, 24},
    {NameTable::Shukei, u"集計名称", u'5', u"集計", C::Bunrui3, 3, 1, 999, 0, 24},
    {NameTable::Type, u"ﾀｲﾌﾟ名称", u'6', u"ﾀｲﾌﾟ", C::Bunrui3, 3, 1, 999, 0, 24},
    {NameTable::Heya, u"部屋名称", u'7', u"部屋", C::Bunrui3, 3, 1, 999, 0, 24},
    {NameTable::Zairyo, u"材料名称", u'8', u"材料", C::Bunrui3, 3, 1, 999, 2, 64},
    {NameTable::Tekiyo, u"摘要名称", u'9', u"摘要", C::Bunrui3, 3, 1, 999, 2, 64},
    {NameTable::Basho, u"場所名称", u'C', u"場所", C::Bunrui3, 3, 1, 999, 0, 24},
    {NameTable::Naigai, u"内外名称", u'A', u"内外", C::Bunrui3, 3, 1, 3, 0, 24},
    {NameTable::Kubun, u"区分名称", u'B', u"区分", C::Bunrui3, 3, 11, 999, 0, 24},
};

const std::array<NameTable, 12> kAll = {NameTable::Shumoku, NameTable::Bubun, NameTable::Kamoku, NameTable::Bui,
                                        NameTable::Shukei,  NameTable::Type,  NameTable::Heya,   NameTable::Zairyo,
                                        NameTable::Tekiyo,  NameTable::Basho, NameTable::Naigai, NameTable::Kubun};

const std::array<NameTable, 12> kListOrder = {NameTable::Shumoku, NameTable::Bubun,  NameTable::Kamoku,
                                              NameTable::Bui,     NameTable::Shukei, NameTable::Naigai,
                                              NameTable::Kubun,   NameTable::Type,   NameTable::Heya,
                                              NameTable::Basho,   NameTable::Zairyo, NameTable::Tekiyo};

bool isDigits(const QString& t)
{
    if (t.isEmpty())
        return false;
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

const std::array<NameTable, 12>& allTables() { return kAll; }
const std::array<NameTable, 12>& listOrder() { return kListOrder; }

const NameTableInfo& info(NameTable t) { return kInfo[tableNumber(t) - 1]; }

std::optional<NameTable> fromTableNumber(int number)
{
    if (number < 1 || number > 12)
        return std::nullopt;
    return static_cast<NameTable>(number);
}

std::optional<NameTable> fromLockTableCode(const QString& code)
{
    const QString t = code.trimmed();
    if (!isDigits(t) || t.size() > 2)
        return std::nullopt;
    return fromTableNumber(t.toInt());
}

std::optional<NameTable> fromCodeClass(QChar codeClass)
{
    for (const NameTableInfo& i : kInfo)
        if (codeClass == QChar(i.codeClass))
            return i.table;
    return std::nullopt;
}

int listPosition(NameTable t)
{
    for (int i = 0; i < 12; ++i)
        if (kListOrder[static_cast<size_t>(i)] == t)
            return i + 1;
    return 0; // not reached: every table has a place
}

std::optional<NameTable> fromListPosition(int position)
{
    if (position < 1 || position > 12)
        return std::nullopt;
    return kListOrder[static_cast<size_t>(position - 1)];
}

int openKind(NameTable t)
{
    const int n = tableNumber(t);
    return n <= 9 ? n : n + 1;
}

std::optional<NameTable> fromOpenKind(int kind)
{
    if (kind >= 1 && kind <= 9)
        return fromTableNumber(kind);
    if (kind >= 11 && kind <= 13)
        return fromTableNumber(kind - 1);
    return std::nullopt;
}

std::optional<NameTable> fromPickKind(int kind) { return fromTableNumber(kind); }

std::optional<NameTable> fromLblMaster(int target) { return fromTableNumber(target - 2); }

std::optional<int> masterCacheKind(NameTable t)
{
    switch (t) {
    case NameTable::Heya: return std::nullopt;
    case NameTable::Basho: return masterKind(NameTable::Basho);
    case NameTable::Naigai: return masterKind(NameTable::Naigai);
    case NameTable::Kubun: return masterKind(NameTable::Kubun);
    default: return tableNumber(t);
    }
}

std::optional<int> projectCacheKind(NameTable t)
{
    const auto m = masterCacheKind(t);
    if (!m)
        return std::nullopt;
    return *m + 10;
}

std::optional<CacheKindInfo> cacheKind(int kind)
{
    if (kind == kCacheKindUnit)
        return CacheKindInfo{std::nullopt, CacheSource::UnitMaster, 0, false};
    for (NameTable t : kAll) {
        const auto m = masterCacheKind(t);
        if (!m)
            continue;
        const bool grouped = t == NameTable::Zairyo || t == NameTable::Tekiyo;
        if (kind == *m)
            return CacheKindInfo{t, CacheSource::NameMaster, 0, grouped};
        if (kind == *m + 10)
            return CacheKindInfo{t, CacheSource::Project, *m, grouped};
    }
    return std::nullopt;
}

std::optional<int> codeNameKind(NameTable t)
{
    const int n = tableNumber(t);
    if (n <= 9)
        return n;
    if (t == NameTable::Basho)
        return 11;
    return std::nullopt;
}

std::optional<NameTable> fromCodeNameKind(int kind)
{
    if (kind >= 1 && kind <= 9)
        return fromTableNumber(kind);
    if (kind == 11)
        return NameTable::Basho;
    return std::nullopt;
}

std::optional<QString> formCode(const QString& entered, int width)
{
    QString c = entered.trimmed();
    if (c.isEmpty())
        return std::nullopt;
    if (c.size() < width)
        c = QString(width - c.size(), QLatin1Char('0')) + c;
    return c;
}

std::optional<RowCodes> rowCodes(NameTable t, const QString& entered, const QString& shumoku, const QString& kamoku)
{
    const NameTableInfo& i = info(t);
    const auto code = formCode(entered, i.codeWidth);
    if (!code || !isDigits(*code) || code->size() > i.codeWidth)
        return std::nullopt;
    const int value = code->toInt();
    if (value < i.minCode || value > i.maxCode)
        return std::nullopt;
    switch (t) {
    case NameTable::Shumoku: return RowCodes{*code, QStringLiteral("000"), QStringLiteral("000")};
    case NameTable::Kamoku: return RowCodes{shumoku, *code, QStringLiteral("000")};
    case NameTable::Zairyo:
    case NameTable::Tekiyo: return RowCodes{shumoku, kamoku, *code};
    default: return RowCodes{QStringLiteral("00"), QStringLiteral("000"), *code};
    }
}

const TakeoffTables& takeoffTables(TakeoffKind k)
{
    static const TakeoffTables finish{u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９", u"O_部屋形状", u"O_柱型"};
    static const TakeoffTables type{u"O_仕上拾D1TYPE", u"O_仕上拾D9TYPE", u"O_部屋形状TYPE", u"O_柱型TYPE"};
    return k == TakeoffKind::Type ? type : finish;
}

std::optional<TakeoffKind> fromTakeoffNumber(int number)
{
    if (number == 1)
        return TakeoffKind::Finish;
    if (number == 2)
        return TakeoffKind::Type;
    return std::nullopt;
}

} // namespace meisho
