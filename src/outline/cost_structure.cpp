/*
 * Maps the choices of a cost-summary screen to the codes kept in the option row and back, and
 * writes that row together with the grid rows. LoadA2Options turns the row into list entries and
 * flags; TypeOfEntry, EntryOfType, Elements and FloorElements supply the codes that belong to a
 * chosen type. On closing, SavedRows has to run first, because SaveCostStructure writes the rows
 * it is handed without deriving anything more. List positions carry meaning throughout, so the
 * entry texts, the type table and the switch must stay in step.
 */
#include "outline/cost_structure.h"

#include "common/code_text.h"
#include "outline/outline_text.h"
#include "platform/error.h"

namespace outline::a2 {

using platform::Value;

namespace {

// Null and empty both end up as an empty string, so callers can trim and parse without a null
// test.
QString stored(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

// Blank or unreadable text counts as 0, which for the type means none and for the two sum options
// means off or the first order.
int number(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The stored code form: leading zeros as blanks, right-aligned in three.
QString padded3(const QString& t)
{
    // "007" and "7" both become "  7". Because a blank sorts before a digit, comparing these
    // strings gives numeric order: "  7" comes before " 10", whereas plain "7" would come after
    // "10".
    const QString s = t.trimmed().isEmpty() ? QString() : kyotu::LZeroToSpace(t.trimmed()).toText();
    return s.size() < 3 ? QString(3 - s.size(), QLatin1Char(' ')) + s : s;
}

} // namespace

// The position of a text is the entry number that TypeOfEntry and EntryOfType translate, so
// reordering the texts alone would store the wrong type.
QStringList TypeEntries()
{
    return {QStringLiteral("集計ﾀｲﾌﾟ1（ 種目 － 科目 － 集計 ）"), QStringLiteral("集計ﾀｲﾌﾟ2（ 種目 － 科目 － 集計 － 内外･仕上区分 ）"),
            QStringLiteral("集計ﾀｲﾌﾟ3（ 種目 － 科目 － 集計 － 内外 － 仕上区分 ）"),
            QStringLiteral("集計ﾀｲﾌﾟ4（ 種目 － 内外･仕上区分 － 科目 － 集計 ）"),
            QStringLiteral("集計ﾀｲﾌﾟ5（ 種目 － 内外 － 仕上区分 － 科目 － 集計 ）")};
}

int TypeOfEntry(int entry)
{
    // The label number is not the stored number: the second text (entry 1) stores 3 and the last
    // (entry 4) stores 6.
    static const int types[] = {1, 3, 4, 5, 6};
    return entry >= 0 && entry < 5 ? types[entry] : 0;
}

int EntryOfType(int type)
{
    switch (type) {
    case 1: return 0;
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    case 6: return 4;
    default: return -1;
    }
}

// Filled from the left, with the unused tail blank; type 0 and unknown types give six empty
// strings. Type 4 holds "A" and "B" as two levels where type 3 has the single level "AB".
std::array<QString, 6> Elements(int type)
{
    switch (type) {
    case 1:
    case 2: return {"1", "3", "5", "", "", ""};
    case 3: return {"1", "3", "5", "AB", "", ""};
    case 4: return {"1", "3", "5", "A", "B", ""};
    case 5: return {"1", "AB", "3", "5", "", ""};
    case 6: return {"1", "A", "B", "3", "5", ""};
    default: return {};
    }
}

std::array<QString, 6> FloorElements(int type, int option)
{
    // The order option only matters for types 1 to 4; types 5 and 6 have one layout whatever it
    // says. Type 3, for example, gives 1, K, 3, 5, B with option 0 and 1, 3, 5, K, B with option
    // 1.
    const bool costFirst = option == 1 && type >= 1 && type <= 4;
    switch (type) {
    case 1:
    case 2: return costFirst ? std::array<QString, 6>{"1", "3", "5", "A", "K", ""} : std::array<QString, 6>{"1", "A", "K", "3", "5", ""};
    case 3: return costFirst ? std::array<QString, 6>{"1", "3", "5", "K", "B", ""} : std::array<QString, 6>{"1", "K", "3", "5", "B", ""};
    case 4: return costFirst ? std::array<QString, 6>{"1", "3", "5", "A", "K", "B"} : std::array<QString, 6>{"1", "A", "K", "3", "5", "B"};
    case 5: return {"1", "K", "B", "3", "5", ""};
    case 6: return {"1", "A", "K", "B", "3", "5"};
    default: return {};
    }
}

QStringList KaibetuEntries(bool typeCoexist)
{
    QStringList l{QStringLiteral("階別集計有り"), QStringLiteral("階別集計無し")};
    // The third text is appended last, so entries 0 and 1 keep their numbers whether or not it is
    // offered.
    if (!typeCoexist)
        l << QStringLiteral("ﾀｲﾌﾟ別集計");
    return l;
}

int KaibetuEntry(const QString& value, bool typeCoexist)
{
    const QString t = value.trimmed();
    if (t == QLatin1String("1"))
        return 1;
    // With coexisting types the list has no entry 2, so a stored "2" falls back to entry 0. Saving
    // that state then stores a blank in place of the "2".
    if (t == QLatin1String("2"))
        return typeCoexist ? 0 : 2;
    return 0;
}

// Anything but 1 and 2 gives one blank, including -1 for no selection; the next load reads that
// blank as entry 0.
QString KaibetuValue(int entry) { return entry == 1 ? QStringLiteral("1") : entry == 2 ? QStringLiteral("2") : QStringLiteral(" "); }

A2Options LoadA2Options(platform::db::Connection& project, bool typeCoexist)
{
    A2Options o;
    auto rs = project.query(QStringLiteral("SELECT * FROM オプションＶ４ WHERE キー = 1"));
    // Without a row the defaults stand: rowFound false, no division selected (-1) and type 0.
    if (rs->eof())
        return o;
    o.rowFound = true;
    o.kaibetuEntry = KaibetuEntry(stored(rs->value(QStringLiteral("V4_Opt_階別指示"))), typeCoexist);
    o.type = number(stored(rs->value(QStringLiteral("V4_Opt_科目別集計ﾀｲﾌﾟ"))));
    // The column names count from 1 while the arrays count from 0, hence i + 1.
    for (int i = 0; i < 6; ++i) {
        o.elements[size_t(i)] = stored(rs->value(QStringLiteral("V4_Opt_科目別集計要素%1").arg(i + 1))).trimmed();
        o.floorElements[size_t(i)] = stored(rs->value(QStringLiteral("V4_Opt_科目別階別集計要素%1").arg(i + 1))).trimmed();
    }
    o.sumSel = number(stored(rs->value(QStringLiteral("V4_Opt_階別科目別集計選択")))) == 1;
    o.sumOrder = number(stored(rs->value(QStringLiteral("V4_Opt_階別科目別集計ﾀｲﾌﾟ")))) == 1 ? 1 : 0;
    return o;
}

// Entry 1 forces 0 even when the box is still ticked, so the tick can stay in the options without
// taking effect.
int KaiKamSumSel(const A2Options& o) { return o.kaibetuEntry == 1 ? 0 : (o.sumSel ? 1 : 0); }

int KaiKamSumKind(const A2Options& o)
{
    // Tens carry the division and units the order: entry 2 with order 1 gives 21, entry 0 with
    // order 1 gives 11. Entry 1 ignores the order and gives 10.
    const int order = o.kaibetuEntry == 1 ? 0 : o.sumOrder;
    return (o.kaibetuEntry == 2 ? 20 : 10) + order;
}

std::vector<modCreateA2Data::A2Row> SavedRows(int type, const std::vector<modCreateA2Data::Line>& grid,
                                             const modCreateA2Data::Settings& settings)
{
    // A2Rows supplies the rows with the flags as entered; only types 1 and 2 need the derivation
    // below.
    std::vector<modCreateA2Data::A2Row> rows = modCreateA2Data::A2Rows(type, grid);
    if (type != 1 && type != 2)
        return rows;
    // The blank flags of types 1 and 2 derived from the row's 科目.
    QString kamoku;
    size_t next = 0;
    for (const modCreateA2Data::Line& l : grid) {
        // Carried down to later lines that leave this column blank. It must be updated before the
        // skip below, so that no line's value is missed.
        if (!l[2].trimmed().isEmpty())
            kamoku = l[2];
        bool any = false;
        // Tests columns 0, 2, 4, 6 and 8. The pairing relies on A2Rows giving one row, in grid
        // order, for each line with text in one of them; if its rule changes, this test has to
        // change too, or flags land on the wrong rows.
        for (int k = 0; k < 5; ++k)
            any = any || !l[size_t(2 * k)].trimmed().isEmpty();
        if (!any || next >= rows.size())
            continue;
        modCreateA2Data::A2Row& r = rows[next++];
        // With a limit of " 10", the value "15" becomes " 15" and gives 1, while "7" becomes "  7"
        // and gives 0. The limit is compared as it stands, so it has to be in the same padded
        // form.
        const bool derived = settings.buiMeishoSiji || padded3(kamoku) > settings.kojiKamoku;
        // Each flag is judged by its own column, so an entered one keeps the value from A2Rows
        // while the other is still derived.
        if (l[10].trimmed().isEmpty())
            r.naigai = derived ? 1 : 0;
        if (l[11].trimmed().isEmpty())
            r.siage = derived ? 1 : 0;
    }
    return rows;
}

void SaveCostStructure(platform::db::Connection& project, const A2Options& o, const std::vector<modCreateA2Data::A2Row>& rows,
                       bool changed)
{
    const bool undivided = o.kaibetuEntry == 1;
    // Names and values are built in the same order, because the placeholders are bound by position
    // and the insert below reuses both lists.
    QStringList cols{QStringLiteral("V4_Opt_階別指示"), QStringLiteral("V4_Opt_科目別集計ﾀｲﾌﾟ")};
    platform::db::Params values{Value(KaibetuValue(o.kaibetuEntry)), Value(o.type)};
    for (int i = 0; i < 6; ++i) {
        cols << QStringLiteral("V4_Opt_科目別集計要素%1").arg(i + 1);
        values.push_back(Value(o.elements[size_t(i)]));
    }
    for (int i = 0; i < 6; ++i) {
        cols << QStringLiteral("V4_Opt_科目別階別集計要素%1").arg(i + 1);
        values.push_back(Value(o.floorElements[size_t(i)]));
    }
    cols << QStringLiteral("V4_Opt_階別科目別集計選択") << QStringLiteral("V4_Opt_階別科目別集計ﾀｲﾌﾟ");
    // The selection and the order are stored as 0 when there is no division, whatever the options
    // still hold.
    values.push_back(Value(undivided ? 0 : (o.sumSel ? 1 : 0)));
    values.push_back(Value(undivided ? 0 : o.sumOrder));

    Transaction t(project);
    if (o.type != 0)
        modCreateA2Data::WriteA2Rows(project, rows);
    QStringList sets;
    for (const QString& c : cols)
        sets << c + QStringLiteral(" = ?");
    // No row updated means the row is missing, so it is inserted with the key put in front of the
    // same columns and values.
    if (project.execute(QStringLiteral("UPDATE オプションＶ４ SET %1 WHERE キー = 1").arg(sets.join(QStringLiteral(", "))), values) == 0) {
        QStringList all{QStringLiteral("キー")};
        all << cols;
        platform::db::Params v{Value(1)};
        v.insert(v.end(), values.begin(), values.end());
        InsertRow(project, QStringLiteral("オプションＶ４"), all, v);
    }
    if (changed)
        project.execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 概要科目 = 1"));
    t.commit();
}

} // namespace outline::a2
