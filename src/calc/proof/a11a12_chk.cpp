/*
 * Runs a table of column rules over the outline, building-part and building-type tables and writes
 * a finding for each rule that a row fails. Main reads the tables inside one check transaction and
 * hands each with its list of items to MainCheck, which goes through the rows and asks ChkColumn
 * for a verdict on every item that applies. The shared Ctx carries the options and the current row
 * to the rules. The layout and the summarising switches must be read before the O_概要３ items are
 * built and checked, because both the codes and the rules depend on them.
 */
#include "calc/proof/a11a12_chk.h"

#include "calc/proof/check_rows.h"
#include "calc/proof/k_errchk_tests.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "takeoff/expand/cell_text.h"

#include <QSet>

namespace A11A12_CHK {

using platform::Value;
using proof::CheckRun;
using proof::Rows;
using platform::fieldtext::text;
using cell_text::trimmed;

namespace {

// Ties a column to a case number in ChkColumn and to the code written when that case returns
// false. One column may stand in several items, each with its own code.
struct Item {
    QString column;
    int rule;
    QString code; // empty: the item never fails for this layout
};

// What the rules read besides the row.
struct Ctx {
    CheckRun& run;
    int layout = 0;                     // V4_Opt_科目別集計ﾀｲﾌﾟ, 0 when Null
    bool interior = false, exterior = false, misc = false; // finish-class summarising switches
    bool typeCoexist = false;
    // MainCheck sets the table and the row index before it calls ChkColumn. The pointer is null
    // until then, so the rule helpers that read the row cannot be used earlier.
    const Rows* rows = nullptr;
    int row = 0;
};

using cell_text::blank;
bool digit(QChar c) { return c >= u'0' && c <= u'9'; }
bool digit19(QChar c) { return c >= u'1' && c <= u'9'; }

bool lookup(Ctx& c, const char* table, const char* column, const QString& code)
{
    return K_ERRCHK::IsFound名称名追(c.run.shared, QString::fromUtf8(table), QString::fromUtf8(column), code);
}

bool finishClassListed(Ctx& c, const QString& v)
{
    bool ok = false;
    const int n = trimmed(v).toInt(&ok);
    // Text that is no whole number counts as not listed, without a search.
    return ok && K_ERRCHK::IsFoundSKbn(c.run.shared, n);
}

// The kinds of codes at levels 2 to 5 of a layout.
enum Kind { None, Kamoku, Syukei, Naigai, SiageKbn, NaigaiSiage };
Kind kindAt(int layout, int level)
{
    static const Kind kinds[7][4] = {{Kamoku, Syukei, None, None},        {Kamoku, Syukei, None, None},
                                     {Kamoku, Syukei, None, None},        {Kamoku, Syukei, NaigaiSiage, None},
                                     {Kamoku, Syukei, Naigai, SiageKbn},  {NaigaiSiage, Kamoku, Syukei, None},
                                     {Naigai, SiageKbn, Kamoku, Syukei}};
    // The table starts at level 2, hence the offset: layout 4, level 4 reads kinds[4][2], which is
    // Naigai. Level 1 has the same kind in all layouts and is tested by rule 210. Anything out of
    // range gives None, which kindFound lets pass.
    return layout < 0 || layout > 6 || level < 2 || level > 5 ? None : kinds[layout][level - 2];
}

bool kindFound(Ctx& c, Kind k, const QString& v)
{
    // A blank code passes at every level; whether a level may be left empty is for other rules to
    // decide.
    if (blank(v))
        return true;
    switch (k) {
    case Kamoku:
        return lookup(c, "科目名称", "分類2", v);
    case Syukei:
        return lookup(c, "集計名称", "分類3", v);
    case Naigai:
        return lookup(c, "内外名称", "分類3", v);
    case SiageKbn:
        return finishClassListed(c, v);
    case NaigaiSiage:
        // This level mixes two sorts of code, told apart by size: "12" is searched among the
        // finish classes, "2" in 内外名称. Text that is no number converts to 0 and so goes to 内外名称
        // too.
        return trimmed(v).toInt() > 10 ? finishClassListed(c, v) : lookup(c, "内外名称", "分類3", v);
    case None:
        break;
    }
    return true;
}

std::array<QString, 5> syukeiCodes(const Ctx& c)
{
    std::array<QString, 5> out;
    for (int i = 0; i < 5; ++i)
        out[static_cast<size_t>(i)] = text(c.rows->at(c.row, QStringLiteral("集計ｺｰﾄﾞ%1").arg(i + 1)));
    return out;
}
// Goes by the stored SEQNO and not by the position in the result, which differs where a table is
// read in another order, as O_概要３ is.
bool firstRow(const Ctx& c) { return c.rows->at(c.row, QStringLiteral("SEQNO")).toDisplayText() == u"1"; }

// An earlier row of the table holds the same value in the column.
bool dupBefore(const Ctx& c, const QString& column, const QString& v)
{
    const int k = c.rows->column(column);
    // Only rows above the current one are compared, and the text must match exactly, spaces
    // included. For the values 1, 2, 1 the third row is reported and the first is not.
    for (int i = 0; i < c.row; ++i)
        if (text(c.rows->at(i, k)) == v)
            return true;
    return false;
}

// The finish-class summarising rule: `value` the code that fails under the
// layout of the plain test, `below` the column that must not be empty.
bool summarising(const Ctx& c, bool on, int plainLayout, const char* value, int emptyLayout, const char* below,
                 const QString& v)
{
    if (!on)
        return true;
    // Example for rule 230 with the interior switch on: under layout 5 the code "2" in 集計ｺｰﾄﾞ2
    // fails, while "12" passes.
    if (c.layout == plainLayout)
        return trimmed(v) != QString::fromUtf8(value);
    // Under this layout the finish class has a column of its own one level down, so any non-blank
    // code here requires that column to be filled.
    if (c.layout == emptyLayout && !blank(v)) {
        const Value& b = c.rows->at(c.row, QString::fromUtf8(below));
        return !(b.isNull() || text(b).isEmpty());
    }
    return true;
}

bool switchOf(const Ctx& c, int k) { return k == 0 ? c.interior : k == 1 ? c.exterior : c.misc; }
const char* naigaiOf(int k) { return k == 0 ? "2" : k == 1 ? "1" : "3"; }

// The evaluator of one item on the current row: true when the row passes.
bool ChkColumn(Ctx& c, const Item& item)
{
    const QString v = text(c.rows->at(c.row, item.column));
    const int L = c.layout;
    switch (item.rule) {
    case 8:
        return K_ERRCHK::AreNum(v) && !K_ERRCHK::AreZero(v) && !K_ERRCHK::AreSpace(v);
    // Unlike most lookups here, a blank value fails.
    case 9:
        return !blank(v) && lookup(c, "区分名称", "分類3", K_ERRCHK::Format000(v));
    case 11:
    case 13:
        // Only the first and the last character are tested: for rule 11 "B2" passes, "P2" and "B2
        // " fail. The blank test has to come first, since back() needs a non-empty text.
        return blank(v) || (v.startsWith(item.rule == 11 ? u'B' : u'P') && digit(v.back()));
    case 12: {
        if (!K_ERRCHK::AreNum(v))
            return false;
        // Accepts 1 to 80, with a single digit on either side of a space: " 5", "5 " and "5" pass,
        // " 0" and "81" fail. A missing second character is read as a space.
        const QChar c0 = v[0], c1 = v.size() > 1 ? v[1] : QChar(u' ');
        if (c0 == u' ')
            return digit19(c1);
        if (c1 == u' ')
            return digit19(c0);
        const double n = v.trimmed().toDouble();
        return n > 0 && n <= 80;
    }
    case 201:
        return blank(v) || !dupBefore(c, item.column, v);
    case 210:
        // A blank code is a fault only on the row with SEQNO 1.
        if (blank(v))
            return !firstRow(c);
        // The table is searched with two characters: "1" becomes " 1", and "001" becomes "01".
        return lookup(c, "種目名称", "分類1", v.size() < 2 ? QStringLiteral(" ") + v : v.right(2));
    case 211:
    case 212:
    case 213:
    case 214:
        // The rule number gives the level: 211 is level 2 and 214 is level 5.
        return kindFound(c, kindAt(L, item.rule - 209), v);
    case 217:
    case 218:
    case 219:
    case 220:
        // Rules 217 to 220 stand for levels 2 to 5. The test needs the codes of all five levels,
        // not just the item's own column.
        return c.run.gaiyo3.pathChk(item.rule - 215, syukeiCodes(c));
    case 222:
    case 223:
    case 224:
    case 225:
    case 226:
        // Rules 222 to 226 give levels 1 to 5, and the row is counted from 1 in the order of the
        // O_概要３ query, so a change to that ORDER BY changes the numbers passed. The item's column
        // matters only for the Null test in MainCheck.
        return c.rows->at(c.row, QStringLiteral("連番")).isNull() || c.run.gaiyo3.dupChk(item.rule - 221, c.row + 1);
    // The finish-class summarising rules: the last digit of the rule names
    // the switch and the 内外 code, 0 interior "2", 1 exterior "1", 2 misc "3".
    case 230:
    case 231:
    case 232:
        // Layout 5 keeps the combined 内外 and finish-class code at level 2, layout 6 splits it over
        // levels 2 and 3; compare kindAt. With the switch on, a bare 内外 code is therefore refused
        // in the first case, and an empty level 3 in the second.
        return summarising(c, switchOf(c, item.rule % 10), 5, naigaiOf(item.rule % 10), 6, "集計ｺｰﾄﾞ3", v);
    case 250:
    case 251:
    case 252:
        // The same rule two levels further down, where layout 3 has the combined code at level 4
        // and layout 4 splits it over levels 4 and 5.
        return summarising(c, switchOf(c, item.rule % 10), 3, naigaiOf(item.rule % 10), 4, "集計ｺｰﾄﾞ5", v);
    case 240:
    case 241:
    case 242:
        // Level 3 of layout 6 holds a finish class; with the misc switch on, the 内外 digits are
        // refused there, one digit per rule so that each has its own code. Rules 261 and 262 do
        // this for level 5 of layout 4.
        return !(c.misc && L == 6 && trimmed(v) == QString::fromLatin1(naigaiOf(item.rule % 10)));
    case 261:
    case 262:
        return !(c.misc && L == 4 && trimmed(v) == QString::fromLatin1(naigaiOf(item.rule % 10)));
    case 301:
        if (blank(v))
            return !firstRow(c);
        // The row with SEQNO 1 needs a code, but that code is not looked up; the other rows may be
        // blank, and their codes must be listed.
        return firstRow(c) || lookup(c, "種目名称", "分類1", v);
    case 302:
        return blank(v) || lookup(c, "部分名称", "分類3", v);
    case 304: {
        if (blank(v))
            return true;
        // The key is built with zeros for spaces and one more zero in front: " 5" becomes "005"
        // and "12" becomes "012".
        QString z = v;
        z.replace(u' ', u'0');
        return lookup(c, "集計名称", "分類3", QStringLiteral("0") + z);
    }
    case 305:
        return blank(v) || lookup(c, "部位名称", "分類3", v);
    case 501: {
        if (blank(v))
            return false;
        // Leading spaces are skipped, a later space fails: " 5" passes, "5 " does not. The bounds
        // are compared as text, so "0" and "05" fall below "1" and fail.
        qsizetype b = 0;
        while (b < v.size() && v[b] == u' ')
            ++b;
        if (v.mid(b).contains(u' '))
            return false;
        const QString t = v.mid(b);
        return t >= QStringLiteral("1") && t <= QStringLiteral("99");
    }
    case 502:
        return blank(v) || lookup(c, "ﾀｲﾌﾟ名称", "分類3", v);
    case 503:
        if (blank(v))
            return true;
        if (!K_ERRCHK::AreNum(v))
            return false;
        return !((v.size() < 2 || v[1] == u' ') && K_ERRCHK::AreZero(v));
    case 601:
        // A type code may be filled in only if kaibetuSiji is "2" or types coexist.
        return blank(v) || c.run.settings.options.kaibetuSiji == u"2" || c.typeCoexist;
    case 602:
        return trimmed(v) == u"0" || trimmed(v) == u"1";
    // A number without a case passes, so an item with a mistyped rule is never reported.
    default:
        return true;
    }
}

// Walks the rows against the items; true when a finding of level E was written.
bool MainCheck(Ctx& c, const Rows& rows, const std::vector<Item>& items, int pair)
{
    bool levelE = false;
    K_ERRCHK::ProofErrorSink sink{&c.run.calc, &c.run.shared.errorTexts, nullptr, nullptr, c.run.held()};
    c.rows = &rows;
    for (int i = 0; i < rows.size(); ++i) {
        // Asked before each row; the findings already written stay, and the level found so far is
        // returned.
        if (c.run.stopped())
            break;
        c.row = i;
        for (const Item& item : items) {
            // A Null column is skipped for every rule, so even the rules that refuse blanks report
            // only values that are present but blank.
            if (item.code.isEmpty() || rows.at(i, item.column).isNull())
                continue;
            try {
                if (ChkColumn(c, item))
                    continue;
            } catch (const platform::Error&) {
                continue; // a rule that cannot be evaluated writes nothing
            }
            const K_ERRCHK::SourceRow src{rows.at(i, QStringLiteral("SEQNO")), rows.at(i, QStringLiteral("区分"))};
            // ErrorOut must stand on the left of the "or": with levelE first, no finding after the
            // first one of level E would be written. The same holds for the MainCheck calls in
            // Main.
            levelE = K_ERRCHK::ErrorOut(sink, src, item.code, pair) == u"E" || levelE;
        }
    }
    return levelE;
}

QString byLayout(int L, const char* upTo4, const char* five, const char* six)
{
    // Layouts 0 to 4 share one code, 5 and 6 have their own. This fits levels 2 and 3, whose
    // meaning moves only in the last two layouts.
    return QString::fromUtf8(L <= 4 ? upTo4 : L == 5 ? five : six);
}

std::vector<Item> outline3Items(int L)
{
    const auto q = [](const char* s) { return QString::fromUtf8(s); };
    const QString c2 = byLayout(L, "A20051", "A20131", "A20091"), c3 = byLayout(L, "A20072", "A20052", "A20112");
    // Levels 4 and 5 are not in use in every layout. The empty code makes MainCheck skip the item,
    // in step with the None entries of kindAt: layout 5 has a code for level 4 and none for level
    // 5.
    const QString c4 = L == 3 ? q("A20133") : L == 4 ? q("A20103") : L == 5 ? q("A20073") : L == 6 ? q("A20053") : QString();
    const QString c5 = L == 4 ? q("A20114") : L == 6 ? q("A20074") : QString();
    const QString d2 = byLayout(L, "A20061", "A20141", "A20101"), d3 = byLayout(L, "A20082", "A20062", "A20122");
    const QString d4 = L == 3 ? q("A20143") : L == 4 ? q("A20103") : L == 5 ? q("A20083") : L == 6 ? q("A20063") : QString();
    const QString k1 = q("集計ｺｰﾄﾞ1"), k2 = q("集計ｺｰﾄﾞ2"), k3 = q("集計ｺｰﾄﾞ3"), k4 = q("集計ｺｰﾄﾞ4"), k5 = q("集計ｺｰﾄﾞ5");
    // The lookup rules 211 to 214 and the path rules 217 to 220 share the codes of their level, so
    // one bad value can be reported twice under the same code.
    return {{k1, 210, q("A20020")}, {k2, 211, c2},  {k3, 212, c3},           {k4, 213, c4},           {k5, 214, c5},
            {k2, 217, c2},          {k3, 218, c3},  {k4, 219, c4},           {k5, 220, c5},           {k1, 222, q("A20030")},
            {k2, 223, d2},          {k3, 224, d3},  {k4, 225, d4},           {k5, 226, q("A20030")},  {k2, 226, q("A20030")},
            {k2, 230, q("A20160")}, {k2, 231, q("A20170")}, {k2, 232, q("A20180")}, {k3, 240, q("A20190")},
            {k3, 241, q("A20200")}, {k3, 242, q("A20210")}, {k4, 250, q("A20220")}, {k4, 251, q("A20230")},
            {k4, 252, q("A20240")}, {k5, 261, q("A20250")}, {k5, 262, q("A20260")}};
}

int option(CheckRun& run, const char* column)
{
    // The column name goes straight into the SQL text, so pass only literals. A missing row or a
    // Null reads as 0, which means layout 0 or a switch that is off.
    auto rs = run.calc.query(QStringLiteral("SELECT ") + QString::fromUtf8(column) + QStringLiteral(" FROM オプションＶ４"));
    if (rs->eof() || rs->value(0).isNull())
        return 0;
    return trimmed(text(rs->value(0))).toInt();
}

} // namespace

int Main(CheckRun& run)
{
    const auto q = [](const char* s) { return QString::fromUtf8(s); };
    Ctx c{run};
    c.typeCoexist = run.settings.options.typeCoexist;
    bool levelE = false;
    K_ERRCHK::ProofErrorSink sink{&run.calc, &run.shared.errorTexts, nullptr, nullptr, run.held()};
    proof::inCheckTransaction(run, [&] {
        const Rows a12(run.calc, q("SELECT * FROM O_共通概要A12 ORDER BY SEQNO"));
        levelE = MainCheck(c, a12, {{q("階構成地下"), 11, q("A10120")}, {q("階構成一般"), 12, q("A10130")},
                                    {q("階構成PH"), 13, q("A10140")}}, 2) || levelE;
        const Rows o3(run.calc, q("SELECT * FROM O_概要３ ORDER BY 区分, 連番"));
        if (run.settings.options.kaibetuSiji == u"2" && c.typeCoexist) {
            // This finding concerns the settings and not a row, so it is attached to the first
            // O_概要３ row, or to empty values when the table has none.
            const K_ERRCHK::SourceRow src{o3.size() ? o3.at(0, q("SEQNO")) : Value(), o3.size() ? o3.at(0, q("区分")) : Value()};
            levelE = K_ERRCHK::ErrorOut(sink, src, u"A40090", 3) == u"E" || levelE;
        }
        const Rows o2(run.calc, q("SELECT * FROM O_概要２ ORDER BY SEQNO"));
        levelE = MainCheck(c, o2, {{q("仕上区分コード"), 9, q("A50010")}, {q("資料建築面積"), 8, q("A10090")},
                                   {q("資料外壁面積"), 8, q("A10095")}, {q("資料延床面積"), 8, q("A10100")},
                                   {q("資料延容積"), 8, q("A10110")}}, 2) || levelE;
        // These four must be set before outline3Items picks its codes and before the summarising
        // rules run on o3, which was read further up.
        c.layout = option(run, "V4_Opt_科目別集計ﾀｲﾌﾟ");
        c.interior = option(run, "V4_Opt_内部仕上区分集計") == 1;
        c.exterior = option(run, "V4_Opt_外部仕上区分集計") == 1;
        c.misc = option(run, "V4_Opt_雑仕上区分集計") == 1;
        levelE = MainCheck(c, o3, outline3Items(c.layout), 3) || levelE;
        const Rows a3(run.calc, q("SELECT * FROM O_建物部分別A3 ORDER BY SEQNO"));
        levelE = MainCheck(c, a3, {{q("種目ｺｰﾄﾞ"), 301, q("A30010")}, {q("部分ｺｰﾄﾞ1"), 302, q("A30030")},
                                   {q("部分ｺｰﾄﾞ2"), 302, q("A30050")}, {q("集計ｺｰﾄﾞ"), 304, q("A30070")},
                                   {q("部位ｺｰﾄﾞ"), 305, q("A30080")}, {q("種目ｺｰﾄﾞ"), 201, q("A30020")},
                                   {q("部分ｺｰﾄﾞ1"), 201, q("A30040")}, {q("部分ｺｰﾄﾞ2"), 201, q("A30060")},
                                   {q("部位ｺｰﾄﾞ"), 201, q("A30090")}}, 4) || levelE;
        if (a3.size() > 0) {
            const Rows opt(run.calc, q("SELECT 内部建具, 外部建具, 共用建具 FROM オプション"));
            if (opt.size() == 0) {
                platform::msgBox(q("ｴﾗｰ:　オプションテーブルからデータを読み込めませんでした。"), platform::mb::Critical,
                                 q("ｴﾗｰﾒｯｾｰｼﾞ"));
            } else {
                // The part codes of both columns and all rows go into one set, since a fitting's
                // part may stand in either column of any row.
                QSet<QString> used;
                for (int i = 0; i < a3.size(); ++i)
                    used << text(a3.at(i, q("部分ｺｰﾄﾞ1"))) << text(a3.at(i, q("部分ｺｰﾄﾞ2")));
                const K_ERRCHK::SourceRow src{a3.at(0, q("SEQNO")), a3.at(0, q("区分"))};
                const std::pair<int, const char16_t*> fittings[] = {{0, u"C11010"}, {1, u"C11000"}, {2, u"C11020"}};
                // Each option is padded to three characters before the search, so 5 is looked for
                // as "  5"; the codes in the set are compared as stored. The first number of a
                // pair is the column in the SELECT above.
                for (const auto& [k, code] : fittings)
                    if (!used.contains((QStringLiteral("   ") + text(opt.at(0, k))).right(3)))
                        levelE = K_ERRCHK::ErrorOut(sink, src, code, 4) == u"E" || levelE;
            }
        }
        const Rows a4(run.calc, q("SELECT * FROM O_建物ﾀｲﾌﾟA4 ORDER BY SEQNO"));
        levelE = MainCheck(c, a4, {{q("ﾀｲﾌﾟｺｰﾄﾞ"), 501, q("A40010")}, {q("ﾀｲﾌﾟ名称ｺｰﾄﾞ"), 502, q("A40030")},
                                   {q("ﾀｲﾌﾟ個数"), 503, q("A40050")}, {q("ﾀｲﾌﾟｺｰﾄﾞ"), 601, q("A40020")},
                                   {q("ﾀｲﾌﾟ名称ｺｰﾄﾞ"), 201, q("A40040")}, {q("ﾀｲﾌﾟｺｰﾄﾞ"), 201, q("A40060")},
                                   {q("部分別指示"), 602, q("A40070")}}, 5) || levelE;
    });
    return levelE ? 99 : 0;
}

} // namespace A11A12_CHK
