/*
 * Turns the report's argument list and the project's option rows into Settings, then loads the
 * summary's columns, cells and rooms into one RunData. ArgGet has to come first, because OptRead
 * depends on the type mode and comparison name it stores, and ReadRunData builds its queries from
 * the options OptRead sets. The columns decide which groups exist, the cells are gathered by
 * group, floor and room, and the room list then picks up those cells to form sorted rows.
 * DataExists and the column query share one set of range conditions, so the check and the load
 * agree on what is in range.
 */
#include "reports/buibet/buibet_data.h"
#include "reports/buibet/buibet_format.h"
#include "reports/runtime/field_helpers.h"

#include "app/name_caches.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/messages.h"
#include "platform/value_text.h"


#include <algorithm>
#include <set>

namespace Printbuibet {

using platform::Value;
using platform::db::Connection;

namespace {

using platform::fieldtext::text;

// The leading number of a text (blanks before it skipped), as the option
// tables' values are read; 0 when there is none or the value is Null.
int leadingNumber(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    if (v.isNumeric())
        return int(v.toInt());
    const QString t = v.toDisplayText().trimmed();
    int n = 0, i = 0;
    bool minus = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        minus = t[i++] == QLatin1Char('-');
    // The limit is tested before each multiplication, so the result stays at 999999999 or below
    // and fits an int; further digits are dropped. "12ab" gives 12, "-3" gives -3 and "ab" gives
    // 0.
    for (; i < t.size() && t[i].isDigit() && n < 100000000; ++i)
        n = n * 10 + t[i].digitValue();
    return minus ? -n : n;
}

// The first row of a query by column name; an empty map without a row.
QHash<QString, Value> firstRow(Connection& c, const QString& sql)
{
    QHash<QString, Value> row;
    auto rs = c.query(sql);
    if (rs->eof())
        return row;
    for (int i = 0; i < rs->fieldCount(); ++i)
        row.insert(rs->field(i).name, rs->value(i));
    return row;
}

// A column of a first row, found by the width fold of its name.
Value column(const QHash<QString, Value>& row, const QString& name)
{
    auto it = row.constFind(name);
    if (it != row.cend())
        return *it;
    // The exact name is a hash lookup; this slower scan ignores letter case. A column found by
    // neither way gives Null, which leadingNumber reads as 0, so an absent option column or an
    // absent option row acts like an option set to 0.
    for (auto i = row.cbegin(); i != row.cend(); ++i)
        if (i.key().compare(name, Qt::CaseInsensitive) == 0)
            return i.value();
    return Value::null();
}

// Spells a number in full-width digits, as the numbered column names have them: 10 becomes １０.
// Each character is shifted as a digit, so n must not be negative.
QString fullDigits(int n)
{
    QString s = QString::number(n);
    for (QChar& c : s)
        c = QChar(c.unicode() - u'0' + 0xFF10);
    return s;
}

// The range conditions of the column and cell queries, with their values.
struct Range {
    // Each ? in the text has its value at the same position in the list; a condition and its value
    // must be added together and in the same order.
    QString where;
    std::vector<Value> values;
};

// The class column is a parameter because the two summary tables spell it differently, with
// half-width ｺｰﾄﾞ in 部位別集計横軸 and full-width コード in 部位別集計縦軸. A selection of 0 for 内外区分 or for the
// class adds no condition.
Range range(const Settings& s, const QString& classColumn)
{
    Range r;
    r.where = QStringLiteral(" WHERE 部位コード >= ? AND 部位コード <= ? AND タイプ区分 = ?");
    r.values = {Value(s.BuiCdFrom), Value(s.BuiCdTo), Value(s.TypeKbn)};
    if (s.NaigaiSel.trimmed() != QStringLiteral("0")) {
        r.where += QStringLiteral(" AND 内外区分 = ?");
        r.values.emplace_back(s.NaigaiSel.trimmed());
    }
    if (s.SiageKbnSel != 0) {
        r.where += QStringLiteral(" AND ") + classColumn + QStringLiteral(" = ?");
        r.values.emplace_back(s.SiageKbnSel);
    }
    return r;
}

// The finish code's sort term: the code itself, or the code without up to
// nine leading zeros when finish codes are ordered as numbers.
QString finishSortTerm(const Settings& s, const QString& column)
{
    if (!s.SiageCodeSort)
        return column;
    QString cases;
    // The first position that does not hold '0' decides how much is cut. For "00120" that is
    // position 3, so THEN 2 applies and RIGHT keeps 5 - 2 = 3 characters, "120". The result is
    // still text, so the database compares it as text.
    for (int g = 1; g <= 9; ++g)
        cases += QStringLiteral(" WHEN SUBSTRING(%1, %2, 1) <> '0' THEN %3").arg(column).arg(g).arg(g - 1);
    return QStringLiteral("RIGHT(%1, LEN(%1) - CASE%2 ELSE 9 END)").arg(column, cases);
}

} // namespace

int Settings::FindTypeIdx(const QString& code) const
{
    // The whole trimmed text must be a number: "007" finds type 7, while "7a" finds none. With
    // equal codes in the list the first entry wins.
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    if (!ok)
        return -1;
    for (size_t i = 0; i < TypeList.size(); ++i)
        if (TypeList[i].TypeCd == n)
            return int(i);
    return -1;
}

bool ArgGet(const mdlACT::ReportArgs& args, Settings& s, platform::Messages& box)
{
    if (args.workFile.isEmpty() && args.title.isEmpty() && args.date.isEmpty() && args.output.isEmpty() &&
        args.cells.isEmpty()) {
        box.msgBox(mdlACT::kNoParameters, platform::mb::OKOnly);
        return false;
    }
    // The cells carry fields 5 to 14, so field f is at index f - 5 and field 14 needs index 9.
    // Without this check the reads below would run past the list. The settings are still untouched
    // when false is returned.
    if (args.cells.size() < 10) {
        box.msgBox(mdlACT::kBadParameters, platform::mb::OKOnly);
        return false;
    }
    auto cell = [&](int field) { return args.cells.at(field - 5); };
    s.CsvFileName = cell(10);
    s.CsvSplitCnt = cell(11).trimmed().toInt();
    s.CsvTempDir = cell(12).trimmed();
    s.HikakuDB = cell(13);
    // Only a notice: the function still returns true, and ActMain ends such a run itself once it
    // sees a CSV name without a comparison project.
    if (!s.CsvFileName.isEmpty() && s.HikakuDB.isEmpty())
        box.msgBox(kNoParametersCsv, platform::mb::OKOnly);
    s.ServerName = args.workFile;
    s.BukkenDB = args.title;
    s.PrintDate = args.date;
    s.PrnOutFlg = args.output == QStringLiteral("1") ? 0 : args.output == QStringLiteral("2") ? 2 : 1;
    s.NaigaiSel = cell(5);
    s.SiageKbnSel = leadingNumber(Value(cell(6)));
    s.BuiCdFrom = cell(7);
    s.BuiCdTo = cell(8);
    s.StartPage = leadingNumber(Value(cell(9)));
    s.TypeKbn = leadingNumber(Value(cell(14)));
    return true;
}

// The name is looked up by a three-digit key, so class 5 is asked for as "005".
QString CacheNames::className(int siageKbn) const
{
    return names_.getName(43, QStringLiteral("%1").arg(siageKbn, 3, 10, QLatin1Char('0')));
}

QString CacheNames::typeName(const QString& nameCode) const
{
    return names_.getName(16, nameCode);
}

QString CacheNames::unitName(const QString& unitCode) const
{
    return names_.getName(20, unitCode);
}

void OptRead(Connection& project, const Names& names, Settings& s)
{
    // A comparison run ignores the project's output order below and keeps 0, which makes
    // ReadRunData sort by finish code instead of 横軸ＮＯ.
    const bool comparison = !s.HikakuDB.isEmpty();
    s.KojiName = text(column(firstRow(project, QStringLiteral("SELECT 工事名称 FROM O_共通概要A11")), QStringLiteral("工事名称")));
    {
        const auto v4 = firstRow(project, QStringLiteral("SELECT V4_Opt_階別指示 FROM オプションＶ４ WHERE キー = 1"));
        s.KaiSiji = v4.isEmpty() ? QString() : text(column(v4, QStringLiteral("V4_Opt_階別指示")));
        // The type-wise run overrides the stored option. A stored "2" also makes typeWise() true,
        // so the floor order can come from the types even when TypeKbn is 0.
        if (s.TypeKbn == 1)
            s.KaiSiji = QStringLiteral("2");
    }
    {
        const auto v2 = firstRow(project, QStringLiteral("SELECT * FROM オプションＶ２"));
        // A missing row, a missing column, Null and 0 all give six columns; any other number gives
        // eight.
        s.SideCols = v2.isEmpty() || leadingNumber(column(v2, QStringLiteral("仕上ﾘｽﾄ出力列数"))) == 0 ? 6 : 8;
        s.SpaceColFlg = leadingNumber(column(v2, QStringLiteral("空白列出力設定")));
        s.OutOrder = comparison ? 0 : leadingNumber(column(v2, QStringLiteral("仕上ﾘｽﾄ出力順")));
        s.CsvNameFlg = leadingNumber(column(v2, QStringLiteral("CSV名称出力設定")));
    }
    {
        const auto v3 = firstRow(project, QStringLiteral("SELECT * FROM オプションＶ３"));
        s.SpaceLineFlg = leadingNumber(column(v3, QStringLiteral("部位別集計表空白行出力")));
        s.KikakuOutKbn = leadingNumber(column(v3, QStringLiteral("部位別集計表規格行出力")));
        s.TumeFlg = leadingNumber(column(v3, QStringLiteral("V3_Opt_3")));
    }
    {
        const auto v4 = firstRow(project, QStringLiteral("SELECT * FROM オプションＶ４"));
        s.BasyoAllFlg = leadingNumber(column(v4, QStringLiteral("V4_Opt_場所印刷_部位別集計表")));
    }
    s.TypeList.clear();
    for (auto rs = project.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4 ORDER BY ﾀｲﾌﾟｺｰﾄﾞ"));
         !rs->eof(); rs->moveNext()) {
        BuiTypeRec t;
        t.TypeCd = leadingNumber(rs->value(0));
        QString nameCode = text(rs->value(1)).trimmed();
        bool numeric = false;
        // Numeric name codes are brought to the three digits the name lookup uses, so "5" becomes
        // "005". A code that is not a number is looked up as it stands.
        const int n = nameCode.toInt(&numeric);
        if (numeric)
            nameCode = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        QString name = names.typeName(nameCode);
        t.TypeName = name.left(16).leftJustified(16, QLatin1Char(' '));
        const QString kosu = text(rs->value(2)).trimmed();
        // Only a blank count becomes 1; a stored 0 stays 0.
        t.TypeKosu = kosu.isEmpty() ? 1 : leadingNumber(Value(kosu));
        s.TypeList.push_back(t);
    }
    // Guarantees at least one entry in TypeList, so a project without types gets a default one
    // with code 0 and an empty name.
    if (s.TypeList.empty())
        s.TypeList.push_back(BuiTypeRec{});
}

// Asks with the same conditions as the column query of ReadRunData and looks only for a first row,
// so a run without data can end before the full read.
bool DataExists(Connection& project, const Settings& s)
{
    const Range r = range(s, QStringLiteral("仕上区分ｺｰﾄﾞ"));
    auto rs = project.query(QStringLiteral("SELECT 内外区分 FROM 部位別集計横軸") + r.where, r.values);
    return !rs->eof();
}

void SpecLines::add(const QString& buiCd, const QString& siageCd, int edaban, std::vector<QString> texts)
{
    // The first row of a key is kept and the texts of later ones are dropped, so the order in
    // which the query delivers duplicates matters.
    const QString k = key(buiCd, siageCd, edaban);
    if (!index_.contains(k))
        index_.insert(k, std::move(texts));
}

// The pointer leads into the index itself: it is good only while this object lives and no further
// add is made. A row whose specification names were all blank gives an empty list, not null.
const std::vector<QString>* SpecLines::find(const QString& buiCd, const QString& siageCd, int edaban) const
{
    auto it = index_.constFind(key(buiCd, siageCd, edaban));
    return it == index_.cend() ? nullptr : &*it;
}

// The separator keeps different splits of the same characters apart: codes "1" and "23" would
// otherwise collide with "12" and "3". Trimming lets blank-padded codes meet unpadded ones.
QString SpecLines::key(const QString& buiCd, const QString& siageCd, int edaban)
{
    return buiCd.trimmed() + QChar(0x1f) + siageCd.trimmed() + QChar(0x1f) + QString::number(edaban);
}

// A group that is not there gives one shared empty GroupRooms, so callers need no check. The 内外区分
// passed in must be trimmed, since the keys are stored that way.
const GroupRooms& RunData::group(const QString& naigai, int siageKbn) const
{
    static const GroupRooms none;
    auto it = groups.find({naigai, siageKbn});
    return it == groups.end() ? none : it->second;
}

RunData ReadRunData(Connection& project, const Names& names, const Settings& s)
{
    RunData d;
    // The finish columns in print order.
    {
        QString select = QStringLiteral("SELECT 内外区分, 仕上区分ｺｰﾄﾞ, 部位コード, 仕上コード, 部位名称, 仕上リスト内連番, 横軸ＮＯ, "
                                        "合計数量, 単位コード");
        for (int n = 1; n <= 10; ++n)
            select += QStringLiteral(", 場所名称%1, 仕上名称%1, 規格名称%1").arg(fullDigits(n));
        const Range r = range(s, QStringLiteral("仕上区分ｺｰﾄﾞ"));
        // 仕上リスト内連番 comes last in the order in both cases, so the ten-line blocks of one finish
        // item follow each other in sequence.
        const QString finish = s.OutOrder == 1 ? QStringLiteral("横軸ＮＯ") : finishSortTerm(s, QStringLiteral("仕上コード"));
        const QString order = QStringLiteral(" ORDER BY ") +
                              s.naigaiSort.term(Csv_Create::NaigaiColumn::Text, QStringLiteral("内外区分")) +
                              QStringLiteral(", 仕上区分ｺｰﾄﾞ, 部位コード, ") + finish + QStringLiteral(", 仕上リスト内連番");
        s.naigaiSort.log(order);
        for (auto rs = project.query(select + QStringLiteral(" FROM 部位別集計横軸") + r.where + order, r.values); !rs->eof();
             rs->moveNext()) {
            ++d.rowsRead;
            ColumnRow c;
            c.naigai = text(rs->value(0)).trimmed();
            c.siageKbn = leadingNumber(rs->value(1));
            c.buiCd = text(rs->value(2));
            c.siageCd = text(rs->value(3));
            c.buiName = text(rs->value(4));
            c.renban = leadingNumber(rs->value(5));
            c.yokoNo = leadingNumber(rs->value(6));
            c.total = rs->value(7);
            c.unitCd = text(rs->value(8));
            c.unitName = names.unitName(c.unitCd);
            // The nine single columns take indexes 0 to 8, so block n starts at 9 + 3n; the last
            // one, n = 9, reads 36, 37 and 38. A change to the select list above moves these
            // indexes.
            for (int n = 0; n < 10; ++n) {
                c.place[size_t(n)] = text(rs->value(9 + 3 * n));
                c.name[size_t(n)] = text(rs->value(10 + 3 * n));
                c.spec[size_t(n)] = text(rs->value(11 + 3 * n));
            }
            d.columns.push_back(std::move(c));
        }
    }
    // The specification-only lines of the finish list.
    if (s.KikakuOutKbn == 3) {
        QString select = QStringLiteral("SELECT 部位コード, 仕上コード, 枝番");
        for (int n = 2; n <= 50; ++n)
            select += QStringLiteral(", 規格名称") + fullDigits(n);
        for (auto rs = project.query(select + QStringLiteral(" FROM P_仕上ﾘｽﾄB2")); !rs->eof(); rs->moveNext()) {
            ++d.rowsRead;
            std::vector<QString> lines;
            // The 49 names ２ to ５０ sit at indexes 3 to 51. Blank ones are skipped, so a position
            // in the list does not tell which numbered column a text came from.
            for (int n = 0; n < 49; ++n) {
                const QString t = text(rs->value(3 + n)).trimmed();
                if (!t.isEmpty())
                    lines.push_back(t);
            }
            d.spec.add(text(rs->value(0)), text(rs->value(1)), leadingNumber(rs->value(2)), std::move(lines));
        }
    }
    // The groups the columns hold.
    for (const ColumnRow& c : d.columns)
        d.groups.try_emplace({c.naigai, c.siageKbn});
    // Without columns there is no group to fill, so the floors, cells and rooms are not read at
    // all.
    if (d.groups.empty())
        return d;

    // The floor order.
    QHash<QString, FloorKey> keyOf;
    // Type-wise rows have the number 0 and the code as text, so types sort by their code as text.
    // Floor-wise rows have an empty text and sort by キー.
    if (s.typeWise()) {
        for (auto rs = project.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ FROM O_建物ﾀｲﾌﾟA4")); !rs->eof(); rs->moveNext()) {
            ++d.rowsRead;
            const QString code = text(rs->value(0));
            if (!keyOf.contains(mdlACT::RTrimSpace(code)))
                keyOf.insert(mdlACT::RTrimSpace(code), FloorKey{true, 0, code});
        }
    } else {
        for (auto rs = project.query(QStringLiteral("SELECT キー, 階ｺｰﾄﾞ FROM 階構成")); !rs->eof(); rs->moveNext()) {
            ++d.rowsRead;
            const QString code = mdlACT::RTrimSpace(text(rs->value(1)));
            // The first row with a usable キー wins; a row whose キー is Null is passed over, so a
            // later row of the same floor can still supply it.
            if (!keyOf.contains(code) && !rs->value(0).isNull())
                keyOf.insert(code, FloorKey{true, rs->value(0).toInt(), QString()});
        }
    }
    // A floor that is not listed gets the default key with known false. Trailing blanks are cut
    // here as on insertion, or padded codes would miss their entry.
    auto keyFor = [&](const QString& floor) { return keyOf.value(mdlACT::RTrimSpace(floor)); };

    // The cells of the groups, with the rooms they name. The rows come
    // group after group, so the group's rooms are looked up once per run of
    // rows; a room is found by hash.
    using RoomKey = std::pair<QString, QString>; // floor, room (right-trimmed)
    using CellRooms = QHash<RoomKey, RoomRow>;
    // The map keeps its entries in place when others are added, so a pointer to one group's hash
    // stays good while further groups are created.
    std::map<std::pair<QString, int>, CellRooms> cellRooms;
    {
        // The texts are read straight from the rows; the few part and
        // finish codes are shared, and a row of the room the row before
        // named goes to that room without a lookup.
        // Rooms name their finishes in the same order, so a code is mostly
        // the one of the row before or the one that followed it last time:
        // those two are tried before the set.
        struct Codes {
            std::vector<QString> order; // the distinct codes as first met
            QHash<QString, size_t> at;
            size_t last = 0;
            QString get(const QString& t)
            {
                // With A, B and C first met in that order, a room that runs through A, B, C is
                // served by these two tests. Going back to A for the next room takes one hash
                // lookup, which sets last to 0, and B and C then match as the followers again.
                if (last < order.size() && order[last] == t)
                    return order[last];
                if (last + 1 < order.size() && order[last + 1] == t)
                    return order[++last];
                auto it = at.constFind(t);
                if (it == at.cend()) {
                    order.push_back(t);
                    it = at.insert(t, order.size() - 1);
                }
                last = *it;
                // The returned copy shares its character data with the entry in order, so equal
                // codes come back with the same data address. The pair numbering below depends on
                // this.
                return order[last];
            }
        };
        Codes buiCodes, siageCodes;
        // The shared texts of a pair name it by their data.
        QHash<std::pair<const void*, const void*>, int> pairs;
        const Range r = range(s, QStringLiteral("仕上区分コード"));
        std::pair<QString, int> lastGroup;
        CellRooms* groupRooms = nullptr;
        bool haveGroup = false;
        QString lastFloor, lastRoom;
        RoomRow* lastRow = nullptr; // valid until the next insert
        for (auto rs = project.query(QStringLiteral("SELECT 内外区分, 仕上区分コード, 階コード, 部屋コード, 部屋名称, 個所, 部位コード, "
                                                    "仕上コード, 数量 FROM 部位別集計縦軸") +
                                         r.where,
                                     r.values);
             !rs->eof(); rs->moveNext()) {
            ++d.rowsRead;
            std::pair<QString, int> g{rs->text(0).trimmed(), leadingNumber(rs->value(1))};
            if (!haveGroup || g != lastGroup) {
                haveGroup = true;
                // A group without a column would never be printed, so its rows are skipped. The
                // test uses count and not cellRooms[g] alone, which would create an entry for it.
                groupRooms = d.groups.count(g) ? &cellRooms[g] : nullptr;
                lastGroup = std::move(g);
                lastRow = nullptr;
            }
            if (!groupRooms)
                continue;
            const QString floor = rs->text(2), room = rs->text(3);
            // The comparison with the row before is untrimmed and only a shortcut: a floor or room
            // that differs just in trailing blanks takes the lookup below and reaches the same
            // RoomRow.
            if (!lastRow || floor != lastFloor || room != lastRoom) {
                auto it = groupRooms->find(RoomKey{mdlACT::RTrimSpace(floor), mdlACT::RTrimSpace(room)});
                if (it == groupRooms->end()) {
                    // The first cell row of a room supplies its name and 個所; later rows add only
                    // cells. An insert may move the rows of the hash, so lastRow is taken afresh
                    // from the iterator afterwards.
                    it = groupRooms->insert(RoomKey{mdlACT::RTrimSpace(floor), mdlACT::RTrimSpace(room)}, RoomRow{});
                    RoomRow& row = *it;
                    row.key = keyFor(floor);
                    row.floor = floor;
                    row.roomNo = room;
                    row.roomName = rs->text(4);
                    row.kasho = rs->value(5);
                    row.cells.reserve(16);
                    row.cellKeys.reserve(16);
                }
                lastRow = &*it;
                lastFloor = floor;
                lastRoom = room;
            }
            Cell cell{buiCodes.get(rs->text(6)), siageCodes.get(rs->text(7)), rs->value(8)};
            // Addresses can stand for the codes because buiCodes and siageCodes keep each distinct
            // text alive for the whole loop. Cells (A, X), (A, Y), (A, X) get the numbers 0, 1, 0
            // and leave codePairs at 2. A non-const access to a code here would detach it and give
            // it a new address.
            const auto pair = std::make_pair(static_cast<const void*>(cell.buiCd.constData()),
                                             static_cast<const void*>(cell.siageCd.constData()));
            auto at = pairs.constFind(pair);
            if (at == pairs.cend())
                at = pairs.insert(pair, d.codePairs++);
            // This has to precede the push of the cell, which moves cell.qty away. Both lists grow
            // together, so the same index means the same cell in each.
            lastRow->cellKeys.push_back(RoomRow::CellKey{*at, AmountOf(cell.qty)});
            lastRow->cells.push_back(std::move(cell));
        }
    }
    // Every room of the groups.
    struct Room {
        int siageKbn;
        RoomRow row;
    };
    std::vector<Room> rooms;
    {
        // Rooms carry no 内外区分 or part code, so only the type mode and the class narrow this query;
        // the floor code sorts them into the 内外区分 groups further down.
        QString sql = QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 部屋NO, 部屋名称, 個所 FROM C_仕上拾D1 WHERE タイプ区分 = ?");
        std::vector<Value> values = {Value(s.TypeKbn)};
        if (s.SiageKbnSel != 0) {
            sql += QStringLiteral(" AND 仕上区分ｺｰﾄﾞ = ?");
            values.emplace_back(s.SiageKbnSel);
        }
        for (auto rs = project.query(sql, values); !rs->eof(); rs->moveNext()) {
            ++d.rowsRead;
            RoomRow row;
            row.floor = rs->text(1);
            row.key = keyFor(row.floor);
            row.roomNo = rs->text(2);
            row.roomName = rs->text(3);
            row.kasho = rs->value(4);
            rooms.push_back(Room{leadingNumber(rs->value(0)), std::move(row)});
        }
    }
    // Equal floor keys fall back to the room number compared as text, so "10" comes before "9".
    auto byKey = [](const RoomRow& a, const RoomRow& b) {
        if (a.key < b.key || b.key < a.key)
            return a.key < b.key;
        return a.roomNo < b.roomNo;
    };
    // The rooms with cells are kept only where blank rooms are left out
    // (SpaceLineFlg); otherwise each room's cells move into its row of all.
    const bool keepWithCells = s.SpaceLineFlg != 0;
    for (auto& [g, group] : d.groups) {
        auto& withCells = cellRooms[g];
        if (keepWithCells) {
            // In the order of the rooms' keys, then of the print order.
            std::vector<RoomKey> keys;
            keys.reserve(size_t(withCells.size()));
            for (auto i = withCells.cbegin(); i != withCells.cend(); ++i)
                keys.push_back(i.key());
            // A QHash has no dependable order, so the keys are sorted first. The stable sort after
            // it then leaves rooms that compare equal in the same order on every run.
            std::sort(keys.begin(), keys.end());
            for (const RoomKey& k : keys)
                group.withCells.push_back(withCells.value(k));
            std::stable_sort(group.withCells.begin(), group.withCells.end(), byKey);
        }
        std::set<RoomKey> seen;
        for (const Room& room : rooms) {
            if (room.siageKbn != g.second)
                continue;
            const QString floor = mdlACT::RTrimSpace(room.row.floor);
            const bool outside = floor == QStringLiteral("GG");
            // Group "1" drops the floors GG and ZZ, group "2" keeps GG alone, and any other 内外区分
            // takes all floors. A room on GG of class 5 is thus skipped for ("1", 5) and kept for
            // ("2", 5).
            if ((g.first == QStringLiteral("1") && (outside || floor == QStringLiteral("ZZ"))) ||
                (g.first == QStringLiteral("2") && !outside))
                continue;
            const RoomKey k{floor, mdlACT::RTrimSpace(room.row.roomNo)};
            // Repeated rooms are recognised by trimmed floor and number, and the first is kept.
            // This also ensures that an entry whose cells were moved out is not visited again.
            if (!seen.insert(k).second)
                continue;
            // A copy is needed, since the same room can belong to several groups of its class.
            // Name, 個所 and key come from the room table, and a room without cells stays in the
            // list with none.
            RoomRow row = room.row;
            if (auto it = withCells.find(k); it != withCells.end()) {
                // The cells are copied when withCells is kept and moved otherwise, which avoids
                // duplicating them. The move is possible because each group has its own hash in
                // cellRooms.
                row.cells = keepWithCells ? it->cells : std::move(it->cells);
                row.cellKeys = keepWithCells ? it->cellKeys : std::move(it->cellKeys);
            }
            group.all.push_back(std::move(row));
        }
        std::stable_sort(group.all.begin(), group.all.end(), byKey);
    }
    return d;
}

} // namespace Printbuibet
