/*
 * Reads from the project database what the selection screen offers: options, floor, part and
 * portion lists, headings, and the rooms and types of the take-off tables. LoadScreenOptions comes
 * first, since the floor mode it normalises ("" floor-wise, "1" none, "2" type-wise) steers
 * ElementName, ElementRows and the combo fillers. The fillers query afresh for each choice and put
 * a blank entry at the head of a list that has content. The rest works without a database: it
 * holds the numbered report table, checks a chosen order against the page links and formats the
 * print date.
 */
#include "reports/selection/screen_data.h"
#include "reports/selection/print_info_row.h"

#include "app/name_kinds.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/error.h"

#include <QDate>
#include <algorithm>

namespace FPrint_logic {

using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace {

QString text(const Value& v) { return StoredText(v); }
int number(const Value& v) { return StoredNumber(v); }

// Both tables are queried with the same column names, so the fillers differ only in the name put
// in here.
const char* tableOf(Source s) { return s == Source::Timber ? "O_木材拾E1" : "O_仕上拾Ｄ１"; }

// The class condition of a list: rows of class 0 belong to the class too
// when the project's default class of that 内外 is 0 or the class itself.
QString classCondition(Connection& c, int naigai, int finishClass, Params& params, const QString& alias = {})
{
    // 2 is 外部, 3 is 雑, and every other value falls to 内部.
    const char* column = naigai == 2 ? "V4_Opt_仕上区分既定値_外部"
                         : naigai == 3 ? "V4_Opt_仕上区分既定値_雑"
                                       : "V4_Opt_仕上区分既定値_内部";
    bool withZero = false;
    auto rs = c.query(QStringLiteral("SELECT %1 FROM オプションＶ４ WHERE キー = 1").arg(QString::fromUtf8(column)));
    if (!rs->eof()) {
        const Value v = rs->value(0);
        // With class 2 wanted, a default of 0 or 2 gives "(col = 2 OR col = 0)", while a default
        // of 1 gives "col = 2". A Null default or a missing option row keeps to the class alone.
        withZero = !v.isNull() && (number(v) == 0 || number(v) == finishClass);
    }
    const QString col = alias + QStringLiteral("仕上区分ｺｰﾄﾞ");
    // Values are appended in the order of their marks. A caller that adds marks of its own must
    // place them after this condition in the SQL and append their values afterwards.
    params.push_back(finishClass);
    if (withZero) {
        params.push_back(0);
        return QStringLiteral("(%1 = ? OR %1 = ?)").arg(col);
    }
    return QStringLiteral("%1 = ?").arg(col);
}

} // namespace

ScreenOptions LoadScreenOptions(Connection& c, const QString& kaibetuSiji)
{
    ScreenOptions o;
    // Without the row the three fields keep the values ScreenOptions starts with.
    if (auto rs = c.query(QStringLiteral("SELECT V3_Opt_1, 部位別集計表空白行出力, 部位別集計表規格行出力 FROM オプションＶ３ WHERE キー = 1"));
        !rs->eof()) {
        o.v3Opt1 = number(rs->value(0));
        o.blankLines = number(rs->value(1));
        o.specLines = number(rs->value(2));
    }
    // Has to be loaded before the V4 block, which copies this list for each 内外.
    for (auto rs = c.query(QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, 仕上区分名称 FROM O_概要２ ORDER BY 仕上区分ｺｰﾄﾞ")); !rs->eof();
         rs->moveNext())
        o.finishClasses.push_back({number(rs->value(0)), text(rs->value(1))});
    {
        auto rs = c.query(QStringLiteral("SELECT * FROM オプションＶ４ WHERE キー = 1"));
        o.hasV4 = !rs->eof();
        o.kaiSiji = kaibetuSiji.trimmed();
        // "0" and "" both mean floor-wise. Only "" is kept, because FillHeyaCombo tests for an
        // empty string.
        if (o.kaiSiji == QStringLiteral("0"))
            o.kaiSiji.clear();
        if (o.hasV4) {
            o.kamokuSyukeiType = text(rs->value(QStringLiteral("V4_Opt_科目別集計ﾀｲﾌﾟ")));
            o.kaiKamokuSel = number(rs->value(QStringLiteral("V4_Opt_階別科目別集計選択")));
            o.kaiKamokuTategu = number(rs->value(QStringLiteral("V4_Opt_階別科目別集計建具")));
            // Slots 1 to 6 are used, so the index equals the level. Trimming matters because
            // ElementName compares codes exactly.
            for (int n = 1; n <= 6; ++n) {
                o.elements1[size_t(n)] = text(rs->value(QStringLiteral("V4_Opt_科目別集計要素%1").arg(n))).trimmed();
                o.elements2[size_t(n)] = text(rs->value(QStringLiteral("V4_Opt_科目別階別集計要素%1").arg(n))).trimmed();
            }
            // 外部, 内部, 雑: a Null default leaves the list alone, 0 empties it.
            for (auto [naigai, column] : {std::pair{2, "V4_Opt_仕上区分既定値_外部"}, {1, "V4_Opt_仕上区分既定値_内部"},
                                          {3, "V4_Opt_仕上区分既定値_雑"}}) {
                const Value v = rs->value(QString::fromUtf8(column));
                if (v.isNull())
                    continue;
                // Any default other than 0 gives the full list of classes, not just the default
                // one.
                o.shiageKbnList[size_t(naigai)] = number(v) == 0 ? std::vector<FinishClass>{} : o.finishClasses;
            }
        } else {
            // Type-wise and no-floor modes depend on the V4 row; without it the screen works
            // floor-wise.
            o.kaiSiji.clear();
        }
    }
    // GG and ZZ are no floors: FillHeyaCombo uses them to find the rooms of 外部 and 雑.
    for (auto rs = c.query(QStringLiteral("SELECT 階ｺｰﾄﾞ FROM 階構成 WHERE 階ｺｰﾄﾞ NOT IN ('GG', 'ZZ') ORDER BY キー"));
         !rs->eof(); rs->moveNext())
        o.floorCodes << text(rs->value(0));
    // The blank code takes index 0, so a part's number, counted from 1, is also its index in
    // partCodes.
    o.partCodes << QStringLiteral("   ");
    int i = 0;
    for (auto rs = c.query(QStringLiteral("SELECT 分類3, 分類名称 FROM %1 ORDER BY 分類3").arg(meisho::tableName(meisho::NameTable::Bui)));
         !rs->eof(); rs->moveNext()) {
        const Value name = rs->value(1);
        // A Null name becomes six blanks, so the entry can still be chosen; longer names are cut
        // at six characters.
        o.parts.push_back({name.isNull() ? QString(6, u' ') : text(name).left(6), ++i});
        const Value code = rs->value(0);
        o.partCodes << (code.isNull() ? QStringLiteral("   ") : text(code));
    }
    // This pair occupies index 0, which lets the portion numbers from 1 serve as indexes, as with
    // the parts.
    o.portionCodes.push_back({QString(), QStringLiteral("zzz")});
    for (auto rs = c.query(QStringLiteral("SELECT 部分1ｺｰﾄﾞ, 部分2ｺｰﾄﾞ, 名称 FROM 部分鑑 WHERE 区分 = '1' "
                                          "ORDER BY 種目ｺｰﾄﾞ, 部分1ｺｰﾄﾞ, 部分2ｺｰﾄﾞ"));
         !rs->eof(); rs->moveNext()) {
        const Value name = rs->value(2);
        // The size is read before the new entry goes in, so the first portion gets number 1 and
        // matches portionCodes[1].
        o.portions.push_back({name.isNull() ? QString(6, u' ') : text(name).left(12), int(o.portions.size()) + 1});
        const QString code2 = text(rs->value(1));
        // The second code wins when it is not blank: "A1" with "B2" gives "B2", "A1" with a blank
        // gives "A1". If the first is Null and the second blank, three blanks stand in.
        QString code = code2.trimmed().isEmpty() ? text(rs->value(0)) : code2;
        if (rs->value(0).isNull() && code2.trimmed().isEmpty())
            code = QStringLiteral("   ");
        o.portionCodes.push_back({code, code});
    }
    // Both heading tables have the same columns, so one reader serves them; rows come in output
    // order, which KamokuCandidates keeps.
    auto kan = [&](const char* table, std::vector<KamokuKanRow>& into) {
        for (auto rs = c.query(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 階層ｺｰﾄﾞ, "
                                              "集計名称 FROM %1 ORDER BY 階層別出力順")
                                   .arg(QString::fromUtf8(table)));
             !rs->eof(); rs->moveNext()) {
            KamokuKanRow r;
            // Result columns 0 to 5 go to slots 1 to 6, again so that index and level agree.
            for (int n = 1; n <= 6; ++n)
                r.codes[size_t(n)] = text(rs->value(n - 1));
            r.level = number(rs->value(6));
            r.name = text(rs->value(7));
            into.push_back(std::move(r));
        }
    };
    kan("科目鑑", o.kamokuKan);
    // The per-floor headings are read only when the option chosen is 1; otherwise their list stays
    // empty.
    if (o.kaiKamokuSel == 1)
        kan("科目階鑑", o.kamokuKaiKan);
    return o;
}

std::optional<int> TypeCoexistValue(Connection& c)
{
    try {
        auto rs = c.query(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'"));
        // A missing row reads as 0, whereas a failing query gives nullopt, so a caller can tell
        // "not set" from "could not be read".
        return rs->eof() ? 0 : number(rs->value(0));
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

std::optional<QString> ElementName(const QString& code, const QString& kaiSiji)
{
    // The empty code is a known one with an empty name, which ElementRows takes as an unused
    // level. An unknown code gives nullopt instead.
    static const std::pair<const char*, const char*> names[] = {
        {"", ""}, {"1", "種目"}, {"3", "科目"}, {"5", "集計"}, {"A", "内外"}, {"B", "仕上区分"}, {"AB", "内外、仕上区分"}};
    for (const auto& [c, n] : names)
        if (code == QLatin1String(c))
            return QString::fromUtf8(n);
    // The one code whose name depends on the floor mode: type in mode "2", floor in the others.
    if (code == QStringLiteral("K"))
        return kaiSiji == QStringLiteral("2") ? QStringLiteral("ﾀｲﾌﾟ") : QStringLiteral("階");
    return std::nullopt;
}

int ElementRows(const std::array<QString, 7>& elements, int maxRows, const QString& kaiSiji)
{
    auto hidden = [&](int level) {
        const auto name = ElementName(elements[size_t(level)], kaiSiji);
        // Only a known code with an empty name hides a level; an unknown code leaves it visible.
        return name && name->isEmpty();
    };
    int rows = maxRows;
    // Going downwards lets the lowest empty level decide. With 6 rows and level 5 empty, rows
    // becomes 4 even if level 6 is filled; with level 4 empty too it becomes 3. maxRows may be 6
    // at most, the last slot of the array.
    for (int level = maxRows; level >= 4; --level)
        if (hidden(level))
            rows = level - 1;
    // An empty level 3 outranks the loop and leaves no rows at all. Levels 1 and 2 are not looked
    // at.
    if (hidden(3))
        rows = 0;
    return rows;
}

std::vector<std::pair<QString, QString>> KamokuCandidates(const std::vector<KamokuKanRow>& rows, int level,
                                                          const std::array<QString, 7>& above)
{
    std::vector<std::pair<QString, QString>> out;
    for (const KamokuKanRow& r : rows) {
        if (r.level != level)
            continue;
        bool under = true;
        // Every level above has to match exactly, blanks included. For level 3 the codes of levels
        // 1 and 2 are compared; for level 1 nothing is, so all its rows qualify.
        for (int n = 1; n < level && under; ++n)
            under = r.codes[size_t(n)] == above[size_t(n)];
        if (under)
            out.emplace_back(r.name, r.codes[size_t(level)]);
    }
    return out;
}

QStringList OrderFloors(const QStringList& codes)
{
    // Trimmed copies are used for comparing only, because the codes returned must keep their
    // stored blanks.
    QStringList trimmed;
    for (const QString& c : codes)
        trimmed << c.trimmed();
    // The list runs B9 to B1, 1 to 99, then P1 to P5, from the lowest basement upwards. " 2",
    // "P1", "B1", " 1" come out as "B1", " 1", " 2", "P1".
    QStringList order;
    for (int n = 9; n >= 1; --n)
        order << QStringLiteral("B%1").arg(n);
    for (int n = 1; n <= 99; ++n)
        order << QString::number(n);
    for (int n = 1; n <= 5; ++n)
        order << QStringLiteral("P%1").arg(n);
    QStringList out;
    // A code that matches no entry, such as "R1", is dropped from the result; equal codes are all
    // kept.
    for (const QString& o : order)
        for (int i = 0; i < codes.size(); ++i)
            if (trimmed[i].compare(o, Qt::CaseInsensitive) == 0)
                out << codes[i];
    return out;
}

List FillKaiCombo(Connection& c, int naigai, int finishClass, Source source, const QString& kaiSiji)
{
    List out;
    // Only 内部 (1) is divided by floor, and mode "1" has no floor choice, so both cases give an
    // empty list without a query.
    if (naigai != 1 || kaiSiji == QStringLiteral("1"))
        return out;
    Params params;
    // The alias is needed because the type-wise query joins further tables to the take-off.
    const QString cls = classCondition(c, 1, finishClass, params, QStringLiteral("d."));
    if (kaiSiji == QStringLiteral("2")) {
        // The left joins keep a type that has no name entry: it appears with an empty text but its
        // number. Blanks in the name code are turned into zeros to meet the key of the name table.
        const QString sql = QStringLiteral(
                                "SELECT DISTINCT n.分類名称, d.階ｺｰﾄﾞ1 FROM (%1 d LEFT JOIN O_建物ﾀｲﾌﾟA4 t ON t.ﾀｲﾌﾟｺｰﾄﾞ = d.階ｺｰﾄﾞ1) "
                                "LEFT JOIN %2 n ON n.分類3 = REPLACE(t.ﾀｲﾌﾟ名称ｺｰﾄﾞ, ' ', '0') "
                                "WHERE %3 AND LTRIM(d.階ｺｰﾄﾞ1) NOT IN ('ZZ', 'GG') ORDER BY d.階ｺｰﾄﾞ1")
                                .arg(QString::fromUtf8(tableOf(source)), meisho::tableName(meisho::NameTable::Type), cls);
        for (auto rs = c.query(sql, params); !rs->eof(); rs->moveNext())
            out.push_back({text(rs->value(0)), number(rs->value(1))});
    } else {
        // No ORDER BY is needed, since OrderFloors sets the sequence.
        const QString sql = QStringLiteral("SELECT DISTINCT d.階ｺｰﾄﾞ1 FROM %1 d WHERE LTRIM(d.階ｺｰﾄﾞ1) NOT IN ('GG', 'ZZ') AND %2")
                                .arg(QString::fromUtf8(tableOf(source)), cls);
        QStringList floors;
        for (auto rs = c.query(sql, params); !rs->eof(); rs->moveNext())
            floors << text(rs->value(0));
        for (const QString& f : OrderFloors(floors))
            out.push_back({f, 0});
    }
    // The blank entry lets the user choose nothing; an empty list stays empty so that it can be
    // recognised as such.
    if (!out.empty())
        out.insert(out.begin(), ListEntry{});
    return out;
}

namespace {

List withBlank(List rooms)
{
    if (!rooms.empty())
        rooms.insert(rooms.begin(), ListEntry{});
    return rooms;
}

} // namespace

std::pair<List, List> FillHeyaCombo(Connection& c, int naigai, int finishClass, const QString& floorFrom,
                                    const QString& floorTo, Source source, const QString& kaiSiji)
{
    Params params;
    const QString cls = classCondition(c, naigai, finishClass, params);
    const QString table = QString::fromUtf8(tableOf(source));
    List from, to;
    auto rooms = [&](const QString& where, const Params& extra) {
        // A copy is taken for each call, because the lambda may run twice and must not pile up
        // values in the shared list. The class values come first, as their marks do in the SQL.
        Params p = params;
        p.insert(p.end(), extra.begin(), extra.end());
        List out;
        for (auto rs = c.query(QStringLiteral("SELECT 部屋NO FROM %1 WHERE %2 AND %3 ORDER BY 部屋NO").arg(table, cls, where), p);
             !rs->eof(); rs->moveNext())
            out.push_back({text(rs->value(0)), 0});
        return out;
    };
    if (naigai == 1 && kaiSiji.isEmpty()) {
        // Both ends are required: with only one floor chosen, both room lists stay empty.
        if (floorFrom.trimmed().isEmpty() || floorTo.trimmed().isEmpty())
            return {};
        // One query serves both lists; the rows are sorted out by floor below.
        auto rs = c.query(QStringLiteral("SELECT DISTINCT 部屋NO, 階ｺｰﾄﾞ1 FROM %1 WHERE LTRIM(階ｺｰﾄﾞ1) NOT IN ('GG', 'ZZ') AND %2 "
                                         "ORDER BY 部屋NO")
                              .arg(table, cls),
                          params);
        // The chosen floors are brought to width 2 because the comparison with the stored code is
        // exact and not trimmed.
        const QString f = kyotu::PadSpaceLB(floorFrom, 2), t = kyotu::PadSpaceLB(floorTo, 2);
        for (; !rs->eof(); rs->moveNext()) {
            const QString room = text(rs->value(0)), floor = text(rs->value(1));
            auto add = [&](List& list) {
                if (std::none_of(list.begin(), list.end(), [&](const ListEntry& e) { return e.text == room; }))
                    list.push_back({room, 0});
            };
            // Two separate tests, so a room goes into both lists when the range starts and ends on
            // the same floor. Floors between the two ends add nothing.
            if (floor == f)
                add(from);
            if (floor == t)
                add(to);
        }
    } else if (naigai == 1 && kaiSiji == QStringLiteral("1")) {
        // Without floors there is nothing to tell the ends apart, so both lists offer the same
        // rooms.
        from = to = rooms(QStringLiteral("LTRIM(階ｺｰﾄﾞ1) <> 'GG' AND 階ｺｰﾄﾞ1 <> 'ZZ'"), {});
    } else if (naigai == 1 && kaiSiji == QStringLiteral("2")) {
        if (floorFrom.trimmed().isEmpty() || floorTo.trimmed().isEmpty())
            return {};
        // In this mode the two "floors" are type codes; both sides are trimmed, so their padding
        // does not matter.
        const QString w = QStringLiteral("LTRIM(階ｺｰﾄﾞ1) NOT IN ('GG', 'ZZ') AND LTRIM(階ｺｰﾄﾞ1) = ?");
        from = rooms(w, {floorFrom.trimmed()});
        to = rooms(w, {floorTo.trimmed()});
    } else if (naigai == 2 || naigai == 3) {
        // 外部 and 雑 have no floors of their own, so the floor arguments and the mode are ignored
        // for them.
        from = to = rooms(QStringLiteral("階ｺｰﾄﾞ1 = ?"), {naigai == 2 ? QStringLiteral("GG") : QStringLiteral("ZZ")});
    }
    return {withBlank(from), withBlank(to)};
}

List FillTypeCombo(Connection& c, int finishClass)
{
    List out;
    // Unlike FillKaiCombo, the class is matched exactly here: rows of class 0 are not added,
    // whatever the project's default is.
    const QString sql = QStringLiteral(
                            "SELECT DISTINCT n.分類名称, d.階ｺｰﾄﾞ1 FROM (O_仕上拾D1TYPE d LEFT JOIN O_建物ﾀｲﾌﾟA4 t ON t.ﾀｲﾌﾟｺｰﾄﾞ = d.階ｺｰﾄﾞ1) "
                            "LEFT JOIN %1 n ON n.分類3 = REPLACE(t.ﾀｲﾌﾟ名称ｺｰﾄﾞ, ' ', '0') WHERE d.仕上区分ｺｰﾄﾞ = ? ORDER BY d.階ｺｰﾄﾞ1")
                            .arg(meisho::tableName(meisho::NameTable::Type));
    for (auto rs = c.query(sql, {finishClass}); !rs->eof(); rs->moveNext())
        out.push_back({text(rs->value(0)), number(rs->value(1))});
    if (!out.empty())
        out.insert(out.begin(), ListEntry{});
    return out;
}

std::pair<List, List> FillTypeHeyaCombo(Connection& c, int finishClass, const QString& typeFrom, const QString& typeTo)
{
    // As with the floors, one missing end leaves both lists empty.
    if (typeFrom.trimmed().isEmpty() || typeTo.trimmed().isEmpty())
        return {};
    // Run once for each end, since each has its own type; the type is bound before the class, in
    // the order of the marks.
    auto rooms = [&](const QString& type) {
        List out;
        for (auto rs = c.query(QStringLiteral("SELECT 部屋NO FROM O_仕上拾D1TYPE WHERE LTRIM(階ｺｰﾄﾞ1) <> 'GG' AND 階ｺｰﾄﾞ1 <> 'ZZ' "
                                              "AND LTRIM(階ｺｰﾄﾞ1) = ? AND 仕上区分ｺｰﾄﾞ = ? ORDER BY 部屋NO"),
                               {type.trimmed(), finishClass});
             !rs->eof(); rs->moveNext())
            out.push_back({text(rs->value(0)), 0});
        return withBlank(out);
    };
    return {rooms(typeFrom), rooms(typeTo)};
}

const std::vector<NumberedReport>& NumberedReports()
{
    // The numbers are those OrderRules and CheckPrintOrder work with, and the box names are what
    // the run start asks the screen for. The last text is no key: 10 and 11 share "kamoku".
    static const std::vector<NumberedReport> reports = {
        {1, QStringLiteral("Check22"), QStringLiteral("BuiSiryou")},
        {2, QStringLiteral("Check4"), QStringLiteral("buibetSpc")},
        {3, QStringLiteral("Check5"), QStringLiteral("ShiageK")},
        {4, QStringLiteral("Check25"), QStringLiteral("SHikaku")},
        {5, QStringLiteral("Check31"), QStringLiteral("Tateguk")},
        {6, QStringLiteral("Check27"), QStringLiteral("Tategu")},
        {7, QStringLiteral("Check6"), QStringLiteral("TateguS")},
        {8, QStringLiteral("Check7"), QStringLiteral("mokzai")},
        {9, QStringLiteral("Check8"), QStringLiteral("MokuK")},
        {10, QStringLiteral("Check9"), QStringLiteral("kamoku")},
        {11, QStringLiteral("Check34"), QStringLiteral("kamoku")},
        {12, QStringLiteral("Check10"), QStringLiteral("bubun")},
        {13, QStringLiteral("Check1"), QStringLiteral("prulst")},
        {14, QStringLiteral("Check11"), QStringLiteral("peror")},
        {15, QStringLiteral("Check2"), QStringLiteral("Touroku")},
        {16, QStringLiteral("Check3"), QStringLiteral("saglst")},
        {17, QStringLiteral("CkTateKai"), QStringLiteral("TateguKaik")},
        {18, QStringLiteral("CkTypeBui"), QStringLiteral("buibetTypeSpc")},
        {19, QStringLiteral("CkTypeShiage"), QStringLiteral("ShiageTypeK")},
        {20, QStringLiteral("CkTypeHikaku"), QStringLiteral("SHikakuType")},
        {21, QStringLiteral("CkTypeTateKei"), QStringLiteral("TateguTypek")},
        {22, QStringLiteral("CkTypeTateHon"), QStringLiteral("TateguTypeHon")},
        {23, QStringLiteral("CkTypeTateSyu"), QStringLiteral("TateguTypeS")},
        {24, QStringLiteral("CkTypeTateT"), QStringLiteral("TateguType")},
        {25, QStringLiteral("Check18"), QStringLiteral("Mitoroku")},
    };
    return reports;
}

std::optional<QString> CheckPrintOrder(const std::vector<int>& order, const OrderRules& rules)
{
    // Collects the reports already passed, so each rule asks whether a report comes too late. The
    // first broken rule ends the check.
    std::vector<int> above;
    auto before = [&](int n) { return std::find(above.begin(), above.end(), n) != above.end(); };
    for (int n : order) {
        // With linked remarks, 10 must follow both by-part summaries: the order 10, 2 is refused
        // and 2, 10 passes.
        if (rules.linkedRemarks && (n == 2 || n == 18) && before(10))
            return QStringLiteral("科目別集計表（集計関連付け印刷）は、部位別集計表よりも\n順番を後にして下さい。");
        // Page numbers of the finish calculation sheet (3) must be known before the by-part
        // summary (2) prints them, so 2, 3 is refused and 3, 2 passes.
        if (rules.pageOut && n == 3 && before(2))
            return QStringLiteral("部位別集計表（頁印刷）は、仕上計算書よりも\n順番を後にして下さい。");
        // The same rule for the type take-off, with 19 before 18 and its own option.
        if (rules.pageOutType && n == 19 && before(18))
            return QStringLiteral("ﾀｲﾌﾟ積算・部位別集計表（頁印刷）は、ﾀｲﾌﾟ積算・仕上計算書よりも\n順番を後にして下さい。");
        above.push_back(n);
    }
    return std::nullopt;
}

QString FormatPrintDate(const QString& year, const QString& month, const QString& day, const QString& style)
{
    bool oky = false, okm = false, okd = false;
    const int y = year.trimmed().toInt(&oky), m = month.trimmed().toInt(&okm), d = day.trimmed().toInt(&okd);
    // An empty box, a text that is no number, a day such as 30 February or a year below 100 all
    // give the single blank, which stands for no date.
    if (!oky || !okm || !okd || !QDate(y, m, d).isValid() || y < 100)
        return QStringLiteral(" ");
    // Padding with blanks keeps the width constant: 2024, 3 and 5 become "2024年 3月 5日" in the
    // first style.
    const QString yy = QString::number(y).rightJustified(4, u' ');
    const QString mm = QString::number(m).rightJustified(2, u' ');
    const QString dd = QString::number(d).rightJustified(2, u' ');
    // Five characters cover the year pattern and its first separator, which is enough to tell the
    // styles apart.
    const QString head = style.left(5);
    if (head == QStringLiteral("9999年"))
        return yy + QStringLiteral("年") + mm + QStringLiteral("月") + dd + QStringLiteral("日");
    if (head == QStringLiteral("9999／"))
        return yy + QStringLiteral("／") + mm + QStringLiteral("／") + dd;
    // Every other style text, an empty one included, ends up with the dotted form.
    return yy + QStringLiteral("．") + mm + QStringLiteral("．") + dd;
}

} // namespace FPrint_logic
