/*
 * Reads the unit, settings, structure and name tables once per call and turns them into fixed-size
 * or sorted lists that hold copies of the texts. Two functions stand alone, while the summary
 * lists keep state: load must run first, because listFor falls back on the full list it built.
 * listFor also remembers the last summary type it read, picks the column layout from it, walks the
 * structure rows to collect codes and then looks up a name for each code.
 */
#include "fittings/older/older_lists.h"

#include <algorithm>

namespace fittings::older {

namespace {

QString olderListsCell(platform::db::Recordset& rs, int column)
{
    const platform::Value v = rs.value(column);
    return v.isNull() ? QString() : v.toDisplayText();
}

QString olderListsChopBlanks(QString t)
{
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
}

// Leading "0" turned into blanks ("010" -> " 10"); a blank text as it is.
QString olderListsZeroToSpace(QString t)
{
    // The loop below stops at the first character that is not "0", so "100" stays as it is, while
    // "000" becomes three blanks.
    if (t.trimmed().isEmpty())
        return t;
    for (int i = 0; i < t.size() && t[i] == QLatin1Char('0'); ++i)
        t[i] = QLatin1Char(' ');
    return t;
}

// The levels of O_概要３ a summary type reads, and which of them hold the
// cost item and the summary code (1-based; none for an unknown type).
struct OlderTreeLayout {
    // For example, type 5 reads four columns, with the cost item in the third and the summary code
    // in the fourth; zero levels make listFor skip the structure.
    int levels = 0, costItem = 0, summary = 0;
};
OlderTreeLayout olderTreeLayout(int type)
{
    switch (type) {
    case 1:
    case 2: return {3, 2, 3};
    case 3: return {4, 2, 3};
    case 4: return {5, 2, 3};
    case 5: return {4, 3, 4};
    case 6: return {5, 4, 5};
    default: return {};
    }
}

// The name of a summary code from the 集計名称 of `db`: the first row whose
// 分類3 ends with the code in three digits.
bool olderSummaryName(platform::db::Connection* db, const QString& threeDigits, QString& name)
{
    if (!db)
        return false;
    auto rs = db->query(QStringLiteral("SELECT 分類名称 FROM 集計名称 WHERE 分類3 LIKE ? ORDER BY 分類3"),
                        {platform::Value(QStringLiteral("%") + threeDigits)});
    if (rs->eof())
        return false;
    // A row with a null name still counts as found, so the caller shows 24 blanks and does not go
    // on to the master.
    name = rs->value(0).isNull() ? QString(24, QLatin1Char(' ')) : rs->value(0).toDisplayText();
    return true;
}

} // namespace

UnitTable ReadUnitTable(platform::db::Connection* units)
{
    UnitTable t;
    for (int i = 0; i < 10; ++i)
        t[size_t(i)].code = QString::number(i);
    for (int i = 10; i < 36; ++i)
        t[size_t(i)].code = QString::number(int('A') + i - 10);
    if (!units)
        return t;
    auto rs = units->query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ ORDER BY 単位ｺｰﾄﾞ"));
    for (size_t n = 0; n < t.size() && !rs->eof(); ++n, rs->moveNext()) {
        const QString code = olderListsCell(*rs, 0);
        // From the eleventh row on, the first character's code is compared, so "A" becomes "65";
        // the empty check keeps at(0) off an empty text.
        const QString key = n < 10 ? code : (code.isEmpty() ? QString() : QString::number(code.at(0).unicode()));
        if (key == t[n].code)
            t[n].name = olderListsCell(*rs, 1);
    }
    return t;
}

std::vector<ListItem> ReadCostItemList(platform::db::Connection* settings, const modMstBuf::MstBuf& names,
                                       QString& defaultCode)
{
    QString first;
    bool read = false;
    if (settings) {
        auto rs = settings->query(QStringLiteral("SELECT 集計先科目１, 集計先科目２ FROM 科目設定"));
        if (!rs->eof()) {
            // Cutting and padding give exactly three characters ("5" becomes "5  "), the form used
            // for the name lookup.
            first = olderListsCell(*rs, 0).left(3).leftJustified(3, QLatin1Char(' '));
            defaultCode = olderListsCell(*rs, 1).left(3).leftJustified(3, QLatin1Char(' '));
            read = true;
        }
    }
    const auto item = [&](const QString& code) {
        return ListItem{olderListsChopBlanks(read ? names.getName(13, code) : QString()), code.trimmed().toInt()};
    };
    // The list has three items even when nothing was read; the last two then have an empty text
    // and the number 0.
    return {ListItem{QString(24, QLatin1Char(' ')), 0}, item(first), item(read ? defaultCode : QString())};
}

void SummaryLists::load(const modMstBuf::MstBuf& names)
{
    all_.assign(1, ListItem{QString(), 0});
    for (int i = 1; i <= 999; ++i) {
        const QString code = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        // The entry's address tells where the name came from: if kinds 15 and 5 give the same
        // entry, it is treated as the master's.
        const modMstBuf::MstCodeName* own = names.find(15, code);
        if (!own)
            continue;
        // The project's own name as it stands, the master's without its trailing blanks.
        const bool fromMaster = own == names.find(5, code);
        all_.push_back({fromMaster ? olderListsChopBlanks(own->name) : own->name, i});
    }
}

std::vector<ListItem> SummaryLists::listFor(const QString& costItem, platform::db::Connection& project,
                                            platform::db::Connection* nameMaster, platform::db::Connection* symbols,
                                            bool* typeMissing)
{
    {
        auto opt = project.query(QStringLiteral("SELECT V4_Opt_科目別集計ﾀｲﾌﾟ FROM オプションＶ４"));
        const bool missing = opt->eof() || opt->value(0).isNull();
        // type_ outlives the call, so a missing value keeps the earlier type. Before any
        // successful read it is 0, which has no layout and leads to the full list. A text that is
        // no number also gives 0, but is not reported as missing.
        if (!missing)
            type_ = opt->value(0).toDisplayText().trimmed().toInt();
        if (typeMissing)
            *typeMissing = missing;
    }
    const OlderTreeLayout layout = olderTreeLayout(type_);
    const QString wanted = olderListsZeroToSpace(costItem);
    QString symbol;
    if (symbols) {
        auto rs = symbols->query(QStringLiteral("SELECT 科目記号 FROM 科目記号 WHERE 科目ｺｰﾄﾞ = ?"), {platform::Value(wanted)});
        // Two blanks bring a one-character symbol to the three characters of a structure cell. A
        // blank symbol stays empty, so that it cannot match blank cost items below.
        if (!rs->eof() && !olderListsCell(*rs, 0).trimmed().isEmpty())
            symbol = olderListsCell(*rs, 0) + QStringLiteral("  ");
    }
    bool present = false;
    std::vector<int> codes; // the numbers collected, in order
    if (layout.levels > 0) {
        auto rs = project.query(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6 "
                                               "FROM O_概要３ ORDER BY 区分, 連番"));
        // A blank upper cell means the value of the rows above still holds, so the current path is
        // carried from row to row, which relies on the query's order.
        QString carried[6];
        const int last = layout.levels - 1;
        for (; !rs->eof(); rs->moveNext()) {
            QString own[6];
            for (int c = 0; c < layout.levels; ++c)
                own[c] = olderListsCell(*rs, c);
            int from = -1;
            for (int c = 0; c < last && from < 0; ++c)
                if (!own[c].trimmed().isEmpty() && own[c] != carried[c])
                    from = c;
            // A changed upper level replaces everything below it too, blanks included. With three
            // levels, after "1", " 10", "001" a row with only " 20" in the second cell clears
            // "001", so that code is not counted under " 20". Without such a change only the last
            // level follows the row.
            if (from >= 0)
                std::copy(own + from, own + last + 1, carried + from);
            else if (carried[last] != own[last])
                carried[last] = own[last];
            const QString& item = carried[layout.costItem - 1];
            if (item != wanted && (symbol.isEmpty() || item != symbol))
                continue;
            // Set before the code is checked, so a cost item whose codes are blank or not positive
            // numbers is still told apart from one that the structure lacks.
            present = true;
            const QString summary = carried[layout.summary - 1].trimmed();
            bool number = false;
            const int n = summary.toInt(&number);
            if (!summary.isEmpty() && number && n > 0 && std::find(codes.begin(), codes.end(), n) == codes.end())
                codes.push_back(n);
        }
    }
    if (codes.empty()) {
        if (present)
            return {ListItem{QStringLiteral("集　計　名　称　　なし"), 0}};
        return all_;
    }
    std::sort(codes.begin(), codes.end());
    std::vector<ListItem> out{ListItem{QString(24, QLatin1Char(' ')), 0}};
    for (const int n : codes) {
        const QString three = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        QString name;
        // The master is asked only when the project has no matching row; a null master counts as
        // no match.
        if (!olderSummaryName(&project, three, name) && !olderSummaryName(nameMaster, three, name))
            name = QString(24, QLatin1Char(' '));
        out.push_back({name, n});
    }
    return out;
}

} // namespace fittings::older
