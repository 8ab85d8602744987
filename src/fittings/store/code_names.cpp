/*
 * Holds the code and name lists behind the fittings screens and fills them from the project and
 * master databases. ReadCodeNames starts from the fixed lists and adds finishes, cost items and
 * units, while KamokuSyukeiArr_Create fills the summary codes per cost item in a separate call.
 * The lookups then search those lists in memory, and an unknown key gives an empty text. Where
 * project and master both name a code, the project's name wins.
 */
#include "fittings/store/code_names.h"

#include "app/name_kinds.h"
#include "platform/db/recordset_impl.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <optional>
#include <set>

namespace fittings::store {

namespace {

// One search serves both directions: byCode gives the name of a code, otherwise the code of a
// name. A blank key finds nothing, even if the list has a blank entry. Other keys are compared
// untrimmed, so padding must match the list, and the first match wins.
QString find(const std::vector<CodeName>& list, const QString& key, bool byCode)
{
    if (key.trimmed().isEmpty())
        return {};
    for (const CodeName& e : list)
        if ((byCode ? e.code : e.name) == key)
            return byCode ? e.name : e.code;
    return {};
}

// Blank counts as cost item 0 and a text that is no number as -1. Inner spaces become zeros after
// the trim, so "1 2" gives 102 while " 12" gives 12.
int costNumber(const QString& costItem)
{
    QString t = costItem.trimmed();
    if (t.isEmpty())
        return 0;
    t.replace(QLatin1Char(' '), QLatin1Char('0'));
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : -1;
}

} // namespace

CodeNames CodeNames::fixedLists()
{
    CodeNames n;
    n.naigai = {{QStringLiteral("0"), QStringLiteral("内部")},
                {QStringLiteral("1"), QStringLiteral("外部")},
                {QStringLiteral("2"), QStringLiteral("共用")}};
    // 内装 (7) stands before その他 (6), and bunruiAtKey picks by position, so reordering this list
    // changes what the keys select.
    n.bunrui = {{QStringLiteral("1"), QStringLiteral("塗装")},   {QStringLiteral("2"), QStringLiteral("ｶﾞﾗｽ")},
                {QStringLiteral("3"), QStringLiteral("ﾓﾙﾀﾙ")},   {QStringLiteral("4"), QStringLiteral("ｺｰｷﾝｸﾞ")},
                {QStringLiteral("5"), QStringLiteral("金物")},   {QStringLiteral("7"), QStringLiteral("内装")},
                {QStringLiteral("6"), QStringLiteral("その他")}};
    return n;
}

QString CodeNames::naigaiName(const QString& code) const
{
    // A single space counts as 共用. It has to be caught here because find returns nothing for a
    // blank key.
    if (code == QStringLiteral(" "))
        return find(naigai, QStringLiteral("2"), true);
    return find(naigai, code, true);
}
QString CodeNames::naigaiCode(const QString& name) const { return find(naigai, name, false); }
QString CodeNames::bunruiName(const QString& code) const { return find(bunrui, code, true); }
QString CodeNames::bunruiCode(const QString& name) const { return find(bunrui, name, false); }
// The typed digit is a position in the list, not a code: "6" gives the sixth entry, 内装, whose code
// is 7.
QString CodeNames::bunruiAtKey(const QString& typed) const
{
    const QString t = typed.trimmed();
    if (t.size() != 1 || t[0] < u'1' || t[0] > u'7')
        return {};
    const size_t entry = size_t(t[0].unicode() - u'1');
    return entry < bunrui.size() ? bunrui[entry].name : QString();
}
QString CodeNames::siageKbnName(const QString& code) const { return find(siageKbn, code, true); }
QString CodeNames::siageKbnCode(const QString& name) const { return find(siageKbn, name, false); }
QString CodeNames::taniName(const QString& code) const { return find(tani, code, true); }
QString CodeNames::taniCode(const QString& name) const { return find(tani, name, false).trimmed(); }
// Keys 0 to 9 pick items 1 to 10 and letters of either case items 11 to 36, so "A" is the eleventh
// unit. Other keys leave item at 0 and give null, as does a position past the end. The pointer
// refers into tani and is valid only while that list stays unchanged.
const CodeName* CodeNames::unitOfKey(int key) const
{
    int item = 0;
    if (key >= '0' && key <= '9')
        item = key - '0' + 1;
    else if (key >= 'A' && key <= 'Z')
        item = key - 'A' + 11;
    else if (key >= 'a' && key <= 'z')
        item = key - 'a' + 11;
    return item >= 1 && item <= int(tani.size()) ? &tani[size_t(item - 1)] : nullptr;
}

QString CodeNames::kamokuName(const QString& code) const { return find(kamoku, code, true); }

// A cost item that is no number (-1) is treated like a blank one and uses entry 0. A number
// without an entry of its own falls back to syukeiOther.
const std::vector<CodeName>& CodeNames::syukeiOf(const QString& costItem) const
{
    const int n = std::max(costNumber(costItem), 0);
    const auto it = syukei.find(n);
    return it == syukei.end() ? syukeiOther : it->second;
}

QString CodeNames::syukeiName(const QString& costItem, const QString& code) const
{
    return find(syukeiOf(costItem), code, true);
}

// Builds the item list for a combo box cell, each item closed by a tab. The result is empty only
// when the cost item has no entries at all; a list with just the blank first item still gives
// spaces and a tab.
QString CodeNames::syukeiList(const QString& costItem) const
{
    QString r;
    for (const CodeName& e : syukeiOf(costItem))
        r += e.code + QStringLiteral("   ") + e.name + QLatin1Char('\t');
    return r;
}

void KamokuArr_Create(CodeNames& n, platform::db::Connection* project, platform::db::Connection* nameMaster)
{
    // The first row of each three-digit code, the project's before the
    // master's; std::map keeps them in code order.
    std::map<QString, QString> byCode;
    for (platform::db::Connection* db : {project, nameMaster}) {
        if (!db)
            continue;
        // The try stands inside the loop so that a failure in the project still lets the master be
        // read. Rows read before the failure are kept.
        try {
            auto rs = db->query(QStringLiteral("SELECT 分類2, 分類名称 FROM 科目名称 ORDER BY 分類1, 分類2"));
            for (; !rs->eof(); rs->moveNext()) {
                const QString code = rs->value(0).toDisplayText().trimmed();
                // Exactly three ASCII digits are required, so "05" or a full-width number is
                // passed over. emplace leaves an existing code alone, which is what gives the
                // project priority.
                if (code.size() == 3 && std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
                    byCode.emplace(code, rs->value(1).toDisplayText());
            }
        } catch (const platform::Error&) {
            // A source that cannot be read gives no names.
        }
    }
    n.kamoku.clear();
    for (const auto& [code, name] : byCode)
        n.kamoku.push_back({code, name});
}

// The list opens with a blank item for "no type", then holds each code once, in order of first
// appearance. A read error ends the list at what was read so far.
QStringList ReadTypeCodes(platform::db::Connection& project)
{
    QStringList codes{QString()};
    try {
        auto rs = project.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番, 枝番"));
        for (; !rs->eof(); rs->moveNext())
            if (const QString c = rs->value(0).toDisplayText().trimmed(); !c.isEmpty() && !codes.contains(c))
                codes << c;
    } catch (const platform::Error&) {
    }
    return codes;
}

// Each source has its own error handling, so one unreadable table costs only its own names. The
// summary lists are not filled here; KamokuSyukeiArr_Create has to run as well before syukeiName
// can find anything.
CodeNames ReadCodeNames(platform::db::Connection& project, platform::db::Connection* units, platform::db::Connection* nameMaster)
{
    CodeNames n = CodeNames::fixedLists();
    try {
        auto rs = project.query(QStringLiteral("SELECT 仕上区分コード, 仕上区分名称 FROM O_概要２ ORDER BY 仕上区分コード"));
        for (; !rs->eof(); rs->moveNext())
            n.siageKbn.push_back({rs->value(0).toDisplayText().right(3), rs->value(1).toDisplayText()});
    } catch (const platform::Error&) {
    }
    KamokuArr_Create(n, &project, nameMaster);
    if (units) {
        try {
            auto rs = units->query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ ORDER BY 単位ｺｰﾄﾞ"));
            // Units without a name are left out and so take no position in the count that
            // unitOfKey makes.
            for (; !rs->eof(); rs->moveNext())
                if (!rs->value(1).toDisplayText().isEmpty())
                    n.tani.push_back({rs->value(0).toDisplayText(), rs->value(1).toDisplayText()});
        } catch (const platform::Error&) {
        }
    }
    return n;
}

namespace {

// The names of 集計名称 by 分類3, in key order (the first row of a key wins).
std::vector<std::pair<QString, QString>> ReadSummaryNames(platform::db::Connection* db)
{
    // Errors are not caught here, so they reach the caller of KamokuSyukeiArr_Create, at a point
    // where the old summary lists are still in place.
    std::vector<std::pair<QString, QString>> names;
    if (!db)
        return names;
    auto rs = db->query(QStringLiteral("SELECT 分類3, 分類名称 FROM 集計名称 ORDER BY ｺｰﾄﾞ分類, 分類1, 分類2, 分類3"));
    for (; !rs->eof(); rs->moveNext()) {
        const platform::Value name = rs->value(1);
        // A null name becomes 24 spaces, so the code still counts as named; an empty name stays
        // empty.
        names.emplace_back(rs->value(0).toDisplayText(), name.isNull() ? QString(24, QLatin1Char(' ')) : name.toDisplayText());
    }
    return names;
}

// The levels of the structure's columns 集計ｺｰﾄﾞ1 to 5 in a layout: the
// column (from 0) of the cost item and of the summary code and the number
// of levels; {-1, -1, 0} for a layout value outside 1 to 6.
struct StructureLayout {
    int kamoku = -1, syukei = -1, levels = 0;
};

// Type 5, for example, has the cost item in the third column, the summary code in the fourth and
// four levels in all. The number of levels also fixes the last column that is carried from row to
// row.
StructureLayout LayoutOf(int type)
{
    switch (type) {
    case 1:
    case 2: return {1, 2, 3};
    case 3: return {1, 2, 4};
    case 4: return {1, 2, 5};
    case 5: return {2, 3, 4};
    case 6: return {3, 4, 5};
    default: return {};
    }
}

} // namespace

// Gives false only when the project's layout option has no row or is null; the lists are still
// filled then, from the names alone. Without a project no cost item gets its own entry, and
// syukeiOther serves them all.
bool KamokuSyukeiArr_Create(CodeNames& n, platform::db::Connection* project, platform::db::Connection* nameMaster)
{
    // The names by the last three characters of their key, the first row of
    // a key winning (a key ends with a code of three digits when its last
    // three characters are those digits).
    QHash<QString, QString> projectNames, masterNames;
    {
        const auto p = ReadSummaryNames(project), m = ReadSummaryNames(nameMaster);
        for (const auto& [from, to] : {std::pair{&p, &projectNames}, std::pair{&m, &masterNames}})
            for (const auto& [key, name] : *from)
                if (key.size() >= 3 && !to->contains(key.right(3)))
                    to->insert(key.right(3), name);
    }
    // The name of a code as three digits: the project's row, then the master's.
    const auto nameOf = [&](const QString& threeDigits, bool trimMaster) -> std::optional<QString> {
        // A project name is returned as stored, even if blank, and hides the master's. Trailing
        // spaces are cut only from master names, and only on request.
        if (const auto it = projectNames.constFind(threeDigits); it != projectNames.cend())
            return *it;
        if (const auto it = masterNames.constFind(threeDigits); it != masterNames.cend()) {
            if (!trimMaster)
                return *it;
            QString t = *it;
            while (t.endsWith(QLatin1Char(' ')))
                t.chop(1);
            return t;
        }
        return std::nullopt;
    };
    // SyukeiAllArr: a blank first item, then the named codes 01 to 99.
    std::vector<CodeName> all{{QString(), QString()}};
    // The lookup uses three digits but the list stores two: 7 is searched as "007" and kept as
    // "07".
    for (int i = 1; i <= 99; ++i)
        if (auto name = nameOf(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), true))
            all.push_back({QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), *name});
    n.syukei.clear();
    n.syukeiOther.clear();
    bool layoutRead = true;
    if (project) {
        int type = 0;
        auto opt = project->query(QStringLiteral("SELECT V4_Opt_科目別集計ﾀｲﾌﾟ FROM オプションＶ４"));
        if (opt->eof() || opt->value(0).isNull())
            layoutRead = false;
        else
            type = int(opt->value(0).toDisplayText().trimmed().toInt());
        const StructureLayout layout = LayoutOf(type);
        std::vector<std::pair<QString, QString>> carriedRows; // (CurKamoku, CurSyukei), element 0 first
        // The blank pair in front makes sure the blank cost item, entry 0, is handled even when no
        // structure row is read.
        carriedRows.emplace_back();
        if (layoutRead && layout.levels > 0) {
            auto rs = project->query(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5 FROM O_概要３ "
                                                    "ORDER BY 区分, 連番"));
            QString carried[5];
            const int last = layout.levels - 1;
            for (; !rs->eof(); rs->moveNext()) {
                QString row[5];
                for (int c = 0; c < layout.levels; ++c)
                    row[c] = rs->value(c).toDisplayText();
                // Finds the highest level, apart from the last, that is filled in and differs from
                // the carried value. A blank cell means the value above it still holds.
                int k = -1;
                for (int c = 0; c < last && k < 0; ++c)
                    if (!row[c].trimmed().isEmpty() && row[c] != carried[c])
                        k = c;
                // A change at one level replaces everything below it too, blanks included, so that
                // codes of the former parent do not carry on. With three levels and "1", "100",
                // "05" carried, a row of blank, "200", blank gives "1", "200", blank. A following
                // row with only "06" in the last column then changes just that level.
                if (k >= 0)
                    for (int c = k; c <= last; ++c)
                        carried[c] = row[c];
                else if (carried[last] != row[last])
                    carried[last] = row[last];
                carriedRows.emplace_back(carried[layout.kamoku], carried[layout.syukei]);
            }
        }
        // Runs of one carried cost item closed into its entry.
        std::array<QString, 100> numbers;
        for (int v = 0; v <= 99; ++v)
            numbers[size_t(v)] = QString::number(v);
        std::set<int> given;
        size_t i = 0;
        // Each pass takes one run of neighbouring rows with the same cost item and collects its
        // distinct codes. The inner loop takes at least one row, so the outer loop always
        // advances.
        while (i < carriedRows.size()) {
            const QString kamoku = carriedRows[i].first;
            std::vector<QString> codes;
            for (; i < carriedRows.size() && carriedRows[i].first == kamoku; ++i) {
                const QString& code = carriedRows[i].second;
                if (!code.trimmed().isEmpty() && std::find(codes.begin(), codes.end(), code) == codes.end())
                    codes.push_back(code);
            }
            const QString k = kamoku.trimmed();
            bool number = k.isEmpty();
            const int entry = number ? 0 : k.toInt(&number);
            if (!number || entry < 0 || entry > 999)
                continue;
            // Indexing creates the entry even when the run has no codes. Such a cost item then has
            // an empty list of its own and no longer falls back to syukeiOther. If a cost item
            // returns in a later run, its codes are added to the same list.
            std::vector<CodeName>& list = n.syukei[entry];
            given.insert(entry);
            if (codes.empty()) {
                if (k.isEmpty())
                    list = all;
                continue;
            }
            // The first code of each trimmed text, looked up by the numbers 0 to 99.
            QHash<QString, size_t> first;
            for (size_t c = 0; c < codes.size(); ++c)
                if (const QString t = codes[c].trimmed(); !first.contains(t))
                    first.insert(t, c);
            // Counting upwards puts the codes of a run in number order, whatever their order in
            // the structure, and drops those that are not numbers from 0 to 99.
            for (int v = 0; v <= 99; ++v) {
                const auto found = first.constFind(numbers[size_t(v)]);
                if (found == first.cend())
                    continue;
                const auto it = codes.begin() + qsizetype(*found);
                // Padding spaces become zeros: the code "  5" is stored as "05" and its name is
                // looked up under "005".
                QString two = it->right(2);
                for (int c = 0; c < two.size() && two[c] == QLatin1Char(' '); ++c)
                    two[c] = QLatin1Char('0');
                // An earlier run of the same cost item may already have added this code.
                if (std::any_of(list.begin(), list.end(), [&](const CodeName& e) { return e.code == two; }))
                    continue;
                QString three = it->right(3);
                for (int c = 0; c < three.size() && three[c] == QLatin1Char(' '); ++c)
                    three[c] = QLatin1Char('0');
                // A code without a name stays selectable, with 24 spaces as its name.
                list.push_back({two, nameOf(three, false).value_or(QString(24, QLatin1Char(' ')))});
            }
        }
        if (!given.count(0))
            n.syukei[0] = all;
        // Cost items that the structure does not mention get the same list as the blank one.
        n.syukeiOther = n.syukei[0];
    } else {
        n.syukeiOther = all;
    }
    return layoutRead;
}

// Names already in the map are kept, so the source that should win has to be passed first. A read
// error goes to the caller, with the names added so far left in the map.
void addBuildingTypeNames(platform::db::Connection& c, QHash<QString, QString>& names)
{
    auto rs = c.query(QStringLiteral("SELECT 分類3, 分類名称 FROM ") + meisho::tableName(meisho::NameTable::Type));
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = rs->value(0).toDisplayText().trimmed();
        if (!names.contains(code))
            names.insert(code, rs->value(1).toDisplayText().trimmed());
    }
}

} // namespace fittings::store
