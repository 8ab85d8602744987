/*
 * Reads the rows and combo entries of the name pickers from the database, filters names by a
 * search key and works out list sizes. Both list readers format codes with listCode, split them
 * into one cell a character and append the name last, which is the layout joinCode and
 * WindowKind::nameCell() count on. The window's family decides whether trailing blanks of names
 * are dropped. Nothing is cached, so each call queries again.
 */
#include "masters/pickers/picker_list.h"

#include "app/name_kinds.h"
#include "common/wildcard.h"
#include "platform/db/connection.h"

#include <cmath>

namespace pickers {

namespace {

void appendChars(ListRow& row, const QString& code)
{
    for (QChar ch : code)
        row << QString(ch);
}

} // namespace

// Drops whatever QChar counts as a space, which includes the full-width blank U+3000 as well as
// the ASCII one.
QString TrimEnd(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

QString TextOf(const platform::Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toText(); }

// Goes through the window's tables one after another, so a combined window lists all rows of its
// first table before the second. A window without tables, such as the unit picker, gives an empty
// list.
std::vector<ListRow> ReadList(platform::db::Connection& c, const WindowKind& w)
{
    std::vector<ListRow> out;
    const bool trim = w.family == Family::Master;
    for (meisho::NameTable t : w.tables) {
        const bool shumoku = t == meisho::NameTable::Shumoku;
        const QString sql = QStringLiteral("SELECT 分類1, 分類3, 分類名称 FROM %1 ORDER BY %2")
                                .arg(meisho::tableName(t), shumoku ? QStringLiteral("分類1") : QStringLiteral("分類3"));
        auto rs = c.query(sql);
        for (; !rs->eof(); rs->moveNext()) {
            ListRow row;
            QString code = listCode(TextOf(rs->value(shumoku ? 0 : 1)), shumoku ? 2 : 3);
            // Summary codes are formatted to three characters like the others, then lose the first
            // to fit the window's two code cells: 7 becomes a blank and 7, 107 becomes 07.
            if (t == meisho::NameTable::Shukei)
                code = code.mid(1);
            appendChars(row, code);
            const QString name = TextOf(rs->value(2));
            row << (trim ? TrimEnd(name) : name);
            out.push_back(row);
        }
    }
    return out;
}

std::vector<ListRow> ReadNestedList(platform::db::Connection& c, const WindowKind& w, const QString& shumoku,
                                    const QString& kamoku)
{
    std::vector<ListRow> out;
    // Must come before front(), which is undefined on an empty vector.
    if (w.tables.empty())
        return out;
    const meisho::NameTable t = w.tables.front();
    const bool trim = w.family == Family::Master;
    std::unique_ptr<platform::db::Recordset> rs;
    // Cost items are selected by their work kind in 分類1, the other tables by their cost item in
    // 分類2. Only the argument that matches the table is used; the other is ignored.
    if (t == meisho::NameTable::Kamoku)
        rs = c.query(QStringLiteral("SELECT 分類2, 分類3, 分類名称 FROM %1 WHERE 分類1 = ? ORDER BY 分類1, 分類2")
                         .arg(meisho::tableName(meisho::NameTable::Kamoku)),
                     {platform::Value(shumoku)});
    else
        rs = c.query(QStringLiteral("SELECT 分類2, 分類3, 分類名称 FROM %1 WHERE 分類2 = ? ORDER BY 分類1, 分類2, 分類3")
                         .arg(meisho::tableName(t)),
                     {platform::Value(kamoku)});
    for (; !rs->eof(); rs->moveNext()) {
        ListRow row;
        appendChars(row, listCode(TextOf(rs->value(0)), 3));
        if (t != meisho::NameTable::Kamoku)
            appendChars(row, listCode(TextOf(rs->value(1)), 3));
        const QString name = TextOf(rs->value(2));
        row << (trim ? TrimEnd(name) : name);
        out.push_back(row);
    }
    return out;
}

std::vector<ComboEntry> ReadShumokuCombo(platform::db::Connection& c)
{
    std::vector<ComboEntry> out;
    auto rs = c.query(QStringLiteral("SELECT 分類1, 分類名称 FROM %1 ORDER BY 分類1, 分類2, 分類3")
                          .arg(meisho::tableName(meisho::NameTable::Shumoku)));
    for (; !rs->eof(); rs->moveNext())
        out.push_back({TextOf(rs->value(0)), TrimEnd(TextOf(rs->value(1)))});
    return out;
}

bool SearchShows(const QString& name, const QString& key, int searchType)
{
    if (key.isEmpty())
        return true;
    // With key "AB", type 0 tests against "AB*" and any other type against "*AB*".
    const QString pattern = searchType == 0 ? key + QLatin1Char('*') : QLatin1Char('*') + key + QLatin1Char('*');
    return kyotu::WildcardMatch(name, pattern);
}

} // namespace pickers

namespace pickers {

std::vector<ComboEntry> ReadKamokuCombo(platform::db::Connection& c)
{
    std::vector<ComboEntry> out;
    auto rs = c.query(QStringLiteral("SELECT 分類2, 分類名称 FROM %1 ORDER BY 分類1, 分類2, 分類3")
                          .arg(meisho::tableName(meisho::NameTable::Kamoku)));
    for (; !rs->eof(); rs->moveNext()) {
        const platform::Value code = rs->value(0);
        const platform::Value name = rs->value(1);
        // Blanks are removed at both ends of the name here, whereas ReadShumokuCombo removes only
        // trailing ones.
        out.push_back({code.isNull() ? QString() : code.toText(), name.isNull() ? QString() : name.toText().trimmed()});
    }
    return out;
}

int ListHeightTwips(int windowHeightTwips, int gridTopTwips, int reserved, int rowTwips, int headerTwips)
{
    // Integer division drops a partial row, and rowTwips must not be 0. For a window of 8000, 1000
    // reserved, top 500, header 300 and rows of 250, 6200 / 250 gives 24 rows and a height of
    // 6300.
    int rows = (windowHeightTwips - reserved - gridTopTwips - headerTwips) / rowTwips;
    if (rows < 2)
        rows = 2;
    return rows * rowTwips + headerTwips;
}

double NameColumnWidth(int gridWidthTwips, const std::vector<double>& codeColumnWidths, double minimum)
{
    // Half up to two decimals, then whole numbers with halves to even.
    double w = std::floor(gridWidthTwips / 120.6 * 100.0 + 0.5) / 100.0;
    w = std::nearbyint(w);
    // Rounding after each column is part of the result and must not be merged into one
    // subtraction. A width of 3375 gives 27.99, then 28; three code columns of 2.5 lead to 26, 24
    // and 22, and the last step to 20, where a single subtraction would give 18.
    for (double c : codeColumnWidths)
        w = std::nearbyint(w - c);
    w = std::nearbyint(w - 2.5);
    return w <= minimum ? minimum : w;
}

} // namespace pickers
