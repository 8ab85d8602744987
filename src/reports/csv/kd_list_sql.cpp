/*
 * Builds the SQL text behind the printed reports and opens it. GetSQL picks a builder by report
 * name, and the builder picks a statement by table name; an empty string means there is no
 * statement for that pair, and OpenRs answers it with false. Most statements are fixed text, but
 * the member lists are put together from kdListDefs and the column names found in the database, so
 * ListTables::Read has to run before SQL_List can serve them. Numbers from the settings are
 * clamped before they enter a statement.
 */
#include "reports/csv/kd_list_sql.h"

#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <algorithm>
#include <vector>

namespace mdlApSQL {

using namespace Qt::StringLiterals;

namespace {

// A column of blanks to add to the result: a literal of this many spaces, placed right behind the
// column named in after.
struct KdFiller {
    const char16_t* after;
    int blanks;
};

// A column to be selected as varchar(4) under the given alias instead of by its plain name.
struct KdCast {
    const char16_t* column;
    const char16_t* alias;
};

// One member list or take-off sheet. part 0: one statement over the table;
// 1 and 2: the two statements of a two-part list (nextTag: the tag of the
// second part, where the first part's columns end).
struct KdListDef {
    const char16_t* name;
    const char16_t* table;
    const char16_t* tag;
    int part;
    const char16_t* nextTag;
    std::vector<KdFiller> fillers;
    std::vector<KdCast> casts;
};

// The one table of lists that SQL_List, ListTables::Read and ListNames share; its order is the
// order of ListNames. The name is what a caller asks for and can differ from the table, as in
// 壁式拾いPrtWk over 壁式拾い. Tags and column names are matched exactly, including full-width and
// half-width characters.
const std::vector<KdListDef>& kdListDefs()
{
    static const std::vector<KdListDef> defs = {
        {u"階基準", u"階基準", u"区分Ａ５", 0, nullptr, {}, {}},
        {u"基礎リスト-1", u"基礎リスト", u"区分Ｂ１", 1, u"区分Ｂ２", {}, {}},
        {u"基礎リスト-2", u"基礎リスト", u"区分Ｂ２", 2, nullptr, {{u"縦筋指示", 1}}, {}},
        {u"柱リスト-1", u"柱リスト", u"区分Ｃ１", 1, u"区分Ｃ２", {}, {}},
        {u"柱リスト-2", u"柱リスト", u"区分Ｃ２", 2, nullptr,
         {{u"参照階", 13}, {u"主筋３本数", 5}, {u"補強２本数", 1}, {u"フープ一般径_中子", 3}, {u"フープ一般長さ_中子", 2},
          {u"フープ仕口径_中子", 3}, {u"フープ仕口長さ_中子", 1}},
         {}},
        {u"梁リスト-1", u"梁リスト", u"区分Ｇ１", 1, u"区分Ｇ２", {}, {}},
        {u"梁リスト-2", u"梁リスト", u"区分Ｇ２", 2, nullptr, {{u"二段受径", 2}}, {}},
        {u"床一般リスト-1", u"床一般リスト", u"区分Ｓ１", 1, u"区分Ｓ２", {}, {}},
        {u"床一般リスト-2", u"床一般リスト", u"区分Ｓ２", 2, nullptr, {{u"区分Ｓ２", 1}, {u"厚２", 4}, {u"長辺数", 1}}, {}},
        {u"床汎用リスト", u"床汎用リスト", u"区分Ｓ３", 0, nullptr, {}, {}},
        {u"礎版ハンチリスト", u"礎版ハンチリスト", u"区分Ｓ４", 0, nullptr, {}, {}},
        {u"壁リスト-1", u"壁リスト", u"区分Ｗ１", 1, u"区分Ｗ２", {}, {}},
        {u"壁リスト-2", u"壁リスト", u"区分Ｗ２", 2, nullptr, {{u"厚", 4}, {u"横筋内ピッチ", 6}, {u"上下内長さ", 4}}, {}},
        {u"地下壁リスト-1", u"地下壁リスト", u"区分Ｗ３", 1, u"区分Ｗ４", {}, {}},
        {u"地下壁リスト-2", u"地下壁リスト", u"区分Ｗ４", 2, nullptr, {{u"厚", 4}, {u"上下内中央長さ", 6}}, {}},
        {u"建具開口リスト", u"建具開口リスト", u"区分Ｗ５", 0, nullptr, {}, {}},
        {u"階段リスト-1", u"階段リスト", u"区分Ｘ１", 1, u"区分Ｘ２", {}, {}},
        {u"階段リスト-2", u"階段リスト", u"区分Ｘ２", 2, nullptr, {{u"区分Ｘ２", 12}, {u"型枠種別", 11}, {u"斜補強２本数", 4}}, {}},
        {u"パラペットリスト-1", u"パラペットリスト", u"区分Ｒ１", 1, u"区分Ｒ２", {}, {}},
        {u"パラペットリスト-2", u"パラペットリスト", u"区分Ｒ２", 2, nullptr, {{u"区分Ｒ２", 23}, {u"定着アゴ縦", 8}}, {}},
        {u"雑資料リスト", u"雑資料リスト", u"区分Ｚ１", 0, nullptr, {}, {}},
        {u"基礎拾い", u"基礎拾い", u"区分Ｂ９", 0, nullptr, {}, {}},
        {u"柱拾い", u"柱拾い", u"区分Ｃ９", 0, nullptr, {}, {}},
        {u"梁拾い", u"梁拾い", u"区分Ｇ９", 0, nullptr, {}, {}},
        {u"礎版拾い", u"礎版拾い", u"区分Ｓ８", 0, nullptr, {}, {}},
        {u"スラブ拾い", u"スラブ拾い", u"区分Ｓ9", 0, nullptr, {}, {}},
        {u"床１本拾い", u"床１本拾い", u"区分Ｓ７", 0, nullptr, {}, {}},
        {u"壁拾い", u"壁拾い", u"区分Ｗ９", 0, nullptr, {}, {}},
        {u"壁式拾いPrtWk", u"壁式拾い", u"区分ＷＺ", 0, nullptr, {}, {}},
        {u"階段拾い", u"階段拾い", u"区分Ｘ９", 0, nullptr, {}, {}},
        {u"パラペット拾い", u"パラペット拾い", u"区分Ｒ９", 0, nullptr, {},
         {{u"記号", u"AAA as varchar(4)"}, {u"接続記号左", u"接続記号左"}, {u"接続記号右", u"接続記号右"}}},
        {u"雑資料拾い", u"雑資料拾い", u"区分Ｚ８", 0, nullptr, {}, {}},
        {u"雑拾い", u"雑拾い", u"区分Ｚ９", 0, nullptr, {}, {}},
    };
    return defs;
}

// Brackets let a name hold characters SQL would otherwise read as syntax. A closing bracket inside
// is doubled so that it does not end the name: a]b becomes [a]]b].
QString kdName(const QString& n) { return QLatin1Char('[') + QString(n).replace(u"]"_s, u"]]"_s) + QLatin1Char(']'); }

// Pulls the value into the range its column type can hold, so 300 with limits 0 and 255 becomes
// 255. The result is a plain number that can be joined into the statement.
QString kdNum(int v, int lo, int hi) { return QString::number(std::clamp(v, lo, hi)); }

// The columns of a list statement between キー/ＳＥＱ and the end.
QStringList kdListBody(const KdListDef& def, const ListTables& tables)
{
    const QString tag = QString::fromUtf16(def.tag);
    // This list and 建具開口リスト have fixed columns and work without anything in ListTables. The
    // entries are bare names or finished CAST texts; SQL_List puts the brackets round the bare
    // ones.
    if (QStringView(def.name) == u"階基準") {
        return {tag, u"階垂直"_s, u"階水平"_s, u"階高"_s, u"面積"_s, u"コンクリート垂直"_s, u"コンクリート水平"_s,
                u"基礎台数"_s, u"柱台数"_s, u"大梁部位"_s, u"CAST(大梁記号寸法 AS varchar(4)) AS [大梁記号寸法]"_s,
                u"大梁延長"_s, u"小梁部位"_s, u"CAST(小梁記号寸法 AS varchar(4)) AS [小梁記号寸法]"_s, u"小梁延長"_s,
                u"CAST(スラブ記号 AS varchar(4)) AS [スラブ記号]"_s, u"壁延長"_s};
    }
    if (QStringView(def.name) == u"建具開口リスト")
        return {tag, u"記号"_s, u"寸法Ｗ"_s, u"寸法Ｈ"_s};
    const auto found = tables.columns.constFind(QString::fromUtf16(def.table));
    if (found == tables.columns.constEnd())
        return {};
    const QStringList& all = *found;
    // A list's columns run from its tag to just before nextTag, or to the end of the table if it
    // has none. With 区分Ｂ１, x, y, 区分Ｂ２, z the first part takes 区分Ｂ１, x, y and the second 区分Ｂ２, z.
    // This relies on the column order of the table in the database.
    const qsizetype from = all.indexOf(tag);
    if (from < 0)
        return {};
    qsizetype to = all.size();
    if (def.nextTag) {
        to = all.indexOf(QString::fromUtf16(def.nextTag));
        // Catches a missing nextTag as well, since indexOf then gives -1. The empty list makes
        // SQL_List return no statement.
        if (to < from)
            return {};
    }
    QStringList body;
    int fillerNo = 0;
    for (qsizetype i = from; i < to; ++i) {
        const QString& c = all.at(i);
        QString item = kdName(c);
        for (const KdCast& cast : def.casts)
            if (QStringView(cast.column) == c)
                item = u"CAST("_s + kdName(c) + u" AS varchar(4)) AS "_s + kdName(QString::fromUtf16(cast.alias));
        body << item;
        // The number in the alias counts up through the whole statement, so the blank columns of
        // one list keep distinct names: 梁リスト-2 gets two spaces AS [空白1] after 二段受径. A filler whose
        // column is not in the table adds nothing and uses up no number.
        for (const KdFiller& f : def.fillers)
            if (QStringView(f.after) == c)
                body << u"'"_s + QString(f.blanks, QLatin1Char(' ')) + u"' AS [空白"_s + QString::number(++fillerNo)
                            + QLatin1Char(']');
    }
    return body;
}

// Any proofRange but 1 gives no condition and so the whole table. The limits are held to the
// SmallInt range that ＳＥＱ is cast to: 10 to 40000 becomes 10 to 32767.
QString kdSeqRange(const ListSettings& s)
{
    if (s.proofRange != 1)
        return {};
    return u" Where ((CAST(ＳＥＱ AS SmallInt) >= "_s + kdNum(s.proofS, -32768, 32767)
           + u") And (CAST(ＳＥＱ AS SmallInt) <= "_s + kdNum(s.proofE, -32768, 32767) + u"))"_s;
}

// The member kind columns of the floor and part summaries (alias a).
QString kdKindColumns(const QString& a)
{
    return a + u".コンクリート強度, "_s + a + u".型枠種別, "_s + a + u".鉄筋ﾀｲﾌﾟ, "_s + a + u".材種コード, "_s + a
           + u".鉄筋径, "_s + a + u".ガス圧径１, "_s + a + u".ガス圧径２, "_s + a + u".機械式径１, "_s + a
           + u".機械式径２, "_s + a + u".溶接径, "_s + a + u".溶接コード, "_s + a + u".ワイヤーコード"_s;
}

// The same columns as kdKindColumns in the same order, but with the output names of the joint
// diameters. The two go together: this one into SELECT and the plain one into GROUP BY, where an
// alias cannot stand. A column added to one must be added to the other.
QString kdKindOutput(const QString& a)
{
    return a + u".コンクリート強度, "_s + a + u".型枠種別, "_s + a + u".鉄筋ﾀｲﾌﾟ, "_s + a + u".材種コード, "_s + a
           + u".鉄筋径, "_s + a + u".ガス圧径１ AS ガス圧径小, "_s + a + u".ガス圧径２ AS ガス圧径大, "_s + a
           + u".機械式径１ AS 機械式径小, "_s + a + u".機械式径２ AS 機械式径大, "_s + a + u".溶接径, "_s + a
           + u".溶接コード, "_s + a + u".ワイヤーコード"_s;
}

// Materials excluded from productivity count only for member kind 4.
const QString kdHikakuJoins = u" left outer join 物件概要３鉄筋 as g3t on k.材種コード = g3t.材種コード"
                              u" left outer join 物件概要３コンクリート as g3c on k.コンクリート強度 = g3c.コンクリート強度"
                              u" left outer join 物件概要３型枠 as g3k on k.型枠種別 = g3k.型枠種別"_s;
// Starts with AND, so it has to follow a WHERE, and it needs the aliases i and those of
// kdHikakuJoins. A material without a match in its left join is Null there, and Null = 0 is not
// true, so such a row stays only through another material or through member kind 4.
const QString kdHikakuExclusion =
    u" AND (g3t.歩掛対象外 = 0 OR g3c.歩掛対象外 = 0 OR g3k.歩掛対象外 = 0 OR i.部材コード比較順 = 4)"_s;

} // namespace

// Both parts of a two-part list name the same table, so the contains test saves reading its
// columns twice. A table the database lacks is simply left out, and a list that needs its columns
// then yields no statement.
ListTables ListTables::Read(platform::db::Connection& kd)
{
    ListTables t;
    for (const KdListDef& def : kdListDefs()) {
        const QString table = QString::fromUtf16(def.table);
        if (t.columns.contains(table) || !kd.tableExists(table))
            continue;
        QStringList names;
        for (const auto& c : kd.tableColumns(table))
            names << c.name;
        t.columns.insert(table, names);
    }
    return t;
}

const QStringList& ListNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (const KdListDef& def : kdListDefs())
            n << QString::fromUtf16(def.name);
        return n;
    }();
    return names;
}

// The condition goes into the 物件単重 statement as it stands, so it must be a whole WHERE clause such
// as TankaCondition builds. The other statements ignore it, and an unknown name gives a null
// string.
QString SQL_Gaiyo(const QString& name, const QString& condition)
{
    static const QHash<QString, QString> fixed = {
        {u"物件概要１"_s, u"SELECT * FROM 物件概要１;"_s},
        {u"物件概要２"_s, u"SELECT * FROM 物件概要２;"_s},
        {u"コンクリート"_s, u"SELECT * FROM 物件概要３コンクリート ORDER BY コンクリート強度"_s},
        {u"型枠"_s, u"SELECT * FROM 物件概要３型枠 ORDER BY 型枠種別"_s},
        {u"鉄筋"_s, u"SELECT * FROM 物件概要３鉄筋 ORDER BY 材種コード"_s},
        {u"溶接"_s, u"SELECT * FROM 物件概要３溶接 ORDER BY 溶接コード"_s},
        {u"ワイヤー"_s, u"SELECT * FROM 物件概要３ワイヤー ORDER BY ワイヤーコード"_s},
        {u"物件概要６"_s, u"SELECT * FROM 物件概要６;"_s},
        {u"計算情報"_s, u"SELECT * FROM 計算情報;"_s},
        {u"印刷情報"_s, u"SELECT * FROM 印刷情報;"_s},
    };
    if (name == u"物件単重")
        return u"SELECT 重量 FROM 物件単重 "_s + condition;
    return fixed.value(name);
}

QString SQL_List(const QString& name, const ListSettings& settings, const ListTables& tables)
{
    const auto& defs = kdListDefs();
    const auto def = std::find_if(defs.begin(), defs.end(), [&](const KdListDef& d) { return QStringView(d.name) == name; });
    if (def == defs.end())
        return {};
    const QStringList body = kdListBody(*def, tables);
    if (body.isEmpty())
        return {};
    QStringList cols{u"キー"_s};
    // The second part of a list goes without ＳＥＱ in its output. The range condition can still test
    // it, because WHERE sees the table's columns and not just the selected ones.
    if (def->part != 2)
        cols << u"ＳＥＱ"_s;
    for (const QString& b : body)
        cols << (b.startsWith(QLatin1Char('[')) || b.startsWith(QLatin1Char('\'')) || b.startsWith(u"CAST(") ? b : kdName(b));
    const QString list = cols.join(u", "_s);
    const QString range = kdSeqRange(settings);
    // The entries of two tables are read as one list. キー２ marks the source and sorts first, which
    // puts the rows of 雑拾い ahead of those of 雑拾いＡ. The column list is taken from 雑拾い alone, so
    // 雑拾いＡ must have the same columns, and the range has to be repeated in both halves.
    if (name == u"雑拾い") {
        return u"SELECT "_s + list + u", 0 AS [キー２] FROM 雑拾い"_s + range + u" UNION ALL SELECT "_s + list
               + u", 1 AS [キー２] FROM 雑拾いＡ"_s + range + u" ORDER BY キー２, キー;"_s;
    }
    return u"SELECT "_s + list + u" FROM "_s + kdName(QString::fromUtf16(def->table)) + range + u" ORDER BY キー;"_s;
}

QString SQL_Keisansho(const QString& name, const ListSettings& s)
{
    if (name != u"計算書")
        return {};
    QString sql = u"SELECT k.*, kai.階垂直, kai.階水平 FROM 計算 as k LEFT JOIN 階基準 as kai ON k.階コード = kai.キー "
                  u" left outer join 部位名称 as bui ON k.部位コード = bui.部位コード "_s;
    // Accepts part codes from 1 to buiCount; 0 means that no part is chosen.
    const auto accepted = [&](int bui) { return bui != 0 && bui >= 0 && bui <= s.buiCount; };
    // The second range counts only along with a valid first one, because its text begins with OR
    // and needs the WHERE before it. Without a valid first range the statement covers the whole
    // table. Part 3 on floors 2 to 5 asks for 部位コード 3 and 階コード from 2 to 5.
    if (s.keisanRange == 1 && accepted(s.k1Bui)) {
        sql += u"WHERE (((bui.部位コード)="_s + kdNum(s.k1Bui, 0, 255) + u") AND ((k.階コード)>="_s + kdNum(s.k1S, 0, 255)
               + u" And (k.階コード)<="_s + kdNum(s.k1E, 0, 255) + u"))"_s;
        if (accepted(s.k2Bui))
            sql += u" OR   (((k.部位コード)="_s + kdNum(s.k2Bui, 0, 255) + u") AND ((k.階コード)>="_s
                   + kdNum(s.k2S, 0, 255) + u" And (k.階コード)<="_s + kdNum(s.k2E, 0, 255) + u"))"_s;
    }
    return sql + u" ORDER BY bui.SEQ,k.部位コード, k.階コード, k.拾い用紙番号, k.プルーフＳＥＱ, k.連番, k.通り名称;"_s;
}

namespace {

// Serves the floor-slab and the miscellaneous data sheets, which differ in table names and in
// whether 枝番 joins the sort of the calculation. Names other than calc and detail give an empty
// string.
QString kdDataSheet(const QString& name, const QString& calc, const QString& detail, bool branch)
{
    if (name == calc) {
        // 階基準 is joined twice, the second time as 階基準_1, because a row holds two floor codes and
        // needs the names of both. The left joins keep rows whose floor code has no entry.
        return u"SELECT "_s + calc + u".*, 階基準.階垂直 AS 階垂直1, 階基準.階水平 AS 階水平1,"_s
               + u" 階基準_1.階垂直 AS 階垂直2, 階基準_1.階水平 AS 階水平2 FROM ("_s + calc + u" LEFT JOIN 階基準 ON "_s
               + calc + u".階ｺｰﾄﾞ1 = 階基準.キー) LEFT JOIN 階基準 AS 階基準_1 ON "_s + calc
               + u".階ｺｰﾄﾞ2 = 階基準_1.キー ORDER BY "_s + calc + u".部位コード, "_s + calc + u".記号, "_s + calc
               + u".階ｺｰﾄﾞ1, "_s + calc + u".階ｺｰﾄﾞ2"_s + (branch ? u", "_s + calc + u".枝番"_s : QString()) + u";"_s;
    }
    if (name == detail) {
        // The name asked for ends in 詳細 while the table behind it ends in 明細, so the table name is
        // chosen here and not taken from the argument.
        const QString t = detail == u"床資料鉄筋詳細" ? u"床資料鉄筋明細"_s : u"雑資料鉄筋明細"_s;
        return u"SELECT "_s + t + u".*, 物件概要３鉄筋.変更名称 FROM "_s + t + u" LEFT JOIN 物件概要３鉄筋 ON "_s + t
               + u".材種コード = 物件概要３鉄筋.材種コード ORDER BY "_s + t + u".部位コード, "_s + t + u".記号, "_s + t
               + u".階ｺｰﾄﾞ1, "_s + t + u".階ｺｰﾄﾞ2, "_s + t + u".枝番;"_s;
    }
    return {};
}

} // namespace

QString SQL_YukaShiryo(const QString& name) { return kdDataSheet(name, u"床資料計算"_s, u"床資料鉄筋詳細"_s, false); }

QString SQL_ZatsuShiryo(const QString& name) { return kdDataSheet(name, u"雑資料計算"_s, u"雑資料鉄筋詳細"_s, true); }

QString SQL_KoguchiKata(const QString& name)
{
    if (name != u"小口型枠集計")
        return {};
    // 部位名称 is joined for its SEQ alone, which puts the parts in their set order; the part code
    // behind it settles equal or absent SEQ values.
    return u" SELECT 小口型枠.*, 階基準.階垂直, 階基準.階水平 FROM 小口型枠 LEFT JOIN 階基準 ON 小口型枠.階コード = 階基準.キー"
           u" LEFT OUTER JOIN 部位名称 ON 小口型枠.集計先部位ｺｰﾄﾞ = 部位名称.部位コード "
           u" ORDER BY 部位名称.SEQ,小口型枠.集計先部位ｺｰﾄﾞ, 小口型枠.階コード, 小口型枠.接続部位コード, 小口型枠.型枠種別, 小口型枠.連番;"_s;
}

// The three summaries add up 編集本数 over the same table: -1 per material, diameter and length, -2
// also per part, and -3 also per floor.
QString SQL_Teishaku(const QString& name)
{
    const QString from = u" FROM 定尺集計 AS Tei LEFT JOIN 物件概要３鉄筋 ON Tei.材種コード = 物件概要３鉄筋.材種コード"_s;
    if (name == u"定尺集計-1") {
        return u"SELECT 物件概要３鉄筋.変更名称 AS 名称, Tei.編集長さ, Sum(Tei.編集本数) AS 編集本数の合計, Tei.材種コード,"
               u" Tei.鉄筋ﾀｲﾌﾟ, Tei.鉄筋径"_s
               + from
               + u" GROUP BY 物件概要３鉄筋.変更名称, Tei.編集長さ, Tei.鉄筋ﾀｲﾌﾟ, Tei.材種コード, Tei.鉄筋径"
                 u" ORDER BY Tei.鉄筋ﾀｲﾌﾟ, Tei.材種コード, Tei.鉄筋径, Tei.編集長さ;"_s;
    }
    if (name == u"定尺集計-2") {
        // buiM.SEQ is not selected but has to be in GROUP BY, because a grouped statement can sort
        // only by grouped columns or totals.
        return u"SELECT 物件概要３鉄筋.変更名称 AS 名称, Tei.編集長さ, Sum(Tei.編集本数) AS 編集本数の合計, Tei.材種コード,"
               u" Tei.鉄筋ﾀｲﾌﾟ, Tei.鉄筋径 ,Tei.部位コード"_s
               + from
               + u" LEFT OUTER JOIN 部位名称 AS buiM ON Tei.部位コード = buiM.部位コード"
                 u" GROUP BY 物件概要３鉄筋.変更名称, Tei.編集長さ, Tei.鉄筋ﾀｲﾌﾟ, buiM.SEQ,Tei.部位コード, Tei.材種コード, Tei.鉄筋径"
                 u" ORDER BY Tei.鉄筋ﾀｲﾌﾟ, buiM.SEQ,Tei.部位コード, Tei.材種コード, Tei.鉄筋径, Tei.編集長さ;"_s;
    }
    if (name == u"定尺集計-3") {
        return u"SELECT 物件概要３鉄筋.変更名称 AS 名称, Tei.編集長さ, Sum(Tei.編集本数) AS 編集本数の合計, Kai.階垂直,"
               u" Tei.材種コード, Tei.鉄筋ﾀｲﾌﾟ, Tei.鉄筋径, Tei.階コード"_s
               + from
               + u" LEFT JOIN 階基準 AS Kai ON Tei.階コード = Kai.SEQ "
                 u" GROUP BY 物件概要３鉄筋.変更名称, Tei.編集長さ, Kai.階垂直, Tei.材種コード, Tei.鉄筋ﾀｲﾌﾟ, Tei.鉄筋径, Tei.階コード"
                 u" ORDER BY Tei.階コード,Tei.鉄筋ﾀｲﾌﾟ, Tei.材種コード, Tei.鉄筋径, Tei.編集長さ"_s;
    }
    // Fetches one row at most, the one with the lowest 材種コード.
    if (name == u"物件単重")
        return u"SELECT TOP 1 材種コード FROM 物件単重 ORDER BY 材種コード, 径;"_s;
    return {};
}

// GetSQL sends two reports here, the slit calculation and the slit summary. In 階情報 and 壁厚情報 the
// GROUP BY has no totals and just removes duplicates, leaving one row per floor or per pair of
// direction and thickness.
QString SQL_KabeSlit(const QString& name)
{
    const QString from = u" FROM 壁スリット LEFT JOIN 階基準 ON 壁スリット.階コード = 階基準.キー"_s;
    if (name == u"壁スリット集計表")
        return u"SELECT  壁スリット.*, 階基準.階垂直, 階基準.階水平"_s + from
               + u" ORDER BY 階コード, 部位コード, 記号, 通り名, 垂直水平"_s;
    if (name == u"階情報")
        return u"SELECT  階コード, 階基準.階垂直, 階基準.階水平"_s + from
               + u" GROUP BY 階コード, 階基準.階垂直, 階基準.階水平 ORDER BY 階コード, 階基準.階垂直, 階基準.階水平"_s;
    if (name == u"壁厚情報")
        return u"SELECT  垂直水平, 壁厚 FROM 壁スリット GROUP BY 垂直水平, 壁厚 ORDER BY 垂直水平, 壁厚"_s;
    return {};
}

// Both joins are left joins, so a plate row still prints when its floor or its material has no
// entry; the names are then Null.
QString SQL_PlateKeisan(const QString& name)
{
    if (name != u"定着プレート計算-1")
        return {};
    return u"SELECT tp.連番, tp.部位コード, tp.階コード, tp.垂直水平指示, tp.記号, tp.プルーフＳＥＱ, tp.通り名称, tp.部材コード,"
           u" tp.材種コード, tp.鉄筋径, tp.個所, tp.倍数, tp.合計個数, tp.鉄筋ﾀｲﾌﾟ, kk.階垂直, kk.階水平,"
           u" gai3.変更名称 AS 材種名称 FROM (定着プレート計算 AS tp LEFT JOIN 階基準 AS kk ON tp.階コード = kk.キー)"
           u" LEFT JOIN 物件概要３鉄筋 AS gai3 ON tp.材種コード = gai3.材種コード"
           u" ORDER BY tp.部位コード, tp.階コード, tp.記号, tp.連番"_s;
}

QString SQL_PlateShukei(const QString& name)
{
    if (name != u"定着プレート集計-1")
        return {};
    const QString kinds = kdKindColumns(u"tpb"_s);
    // The sort is written out and not taken from kinds because it differs: here 溶接コード comes before
    // 溶接径. The part filter lets through codes 3, 4, 6, 7 and 8 only.
    return u"SELECT tpb.部位コード, tpb.階コード, tpb.部材コード, tpb.地下地上区分, "_s + kdKindOutput(u"tpb"_s)
           + u", kk.階垂直, kk.階水平, Sum(tpb.数量) AS 計 FROM 定着プレート部位階別集計 AS tpb"
             u" LEFT JOIN 階基準 AS kk ON tpb.階コード = kk.キー WHERE tpb.部位コード in (3,4,6,7,8)"
             u" GROUP BY tpb.部位コード, tpb.階コード, tpb.部材コード, tpb.地下地上区分, "_s
           + kinds
           + u", kk.階垂直, kk.階水平 ORDER BY tpb.部材コード, tpb.コンクリート強度, tpb.型枠種別, tpb.鉄筋ﾀｲﾌﾟ, tpb.材種コード,"
             u" tpb.鉄筋径, tpb.ガス圧径１, tpb.ガス圧径２, tpb.機械式径１, tpb.機械式径２, tpb.溶接コード, tpb.溶接径,"
             u" tpb.ワイヤーコード, tpb.階コード, tpb.部位コード;"_s;
}

namespace {

// The floor summaries over one table (per floor) or the part-and-floor
// summaries (per part and floor) with the print member codes.
QString kdFloorSummary(const QString& table, bool perPart)
{
    // The table must go under the alias b, which the kind columns are built with. What is selected
    // outside Sum and Max has to be repeated in GROUP BY, so the optional part code appears in
    // both places.
    const QString a = u"b"_s;
    const QString kinds = kdKindColumns(a);
    const QString floors = perPart ? u"KaiKi.階垂直, KaiKi.階水平"_s : u"KaiKi.階垂直"_s;
    QString sql = u"SELECT i.部材コード集計順, "_s + (perPart ? u"b.部位コード, "_s : QString()) + u"b.階コード, i.部材コード, "_s
                  + kdKindOutput(a) + u", "_s + floors + u", Sum(b.数量) AS 計, Max(b.ロス率) AS CCC FROM ("_s + table
                  + u" AS b LEFT JOIN 印刷用部材コード AS i ON b.部材コード = i.部材コード)"
                    u" LEFT JOIN 階基準 AS KaiKi ON b.階コード = KaiKi.キー GROUP BY i.部材コード集計順, "_s
                  + (perPart ? u"b.部位コード, "_s : QString()) + u"b.階コード, i.部材コード, "_s + kinds + u", "_s + floors;
    // The part summary sorts by material before floor, which brings the floors and parts of one
    // material together. The floor summary below sorts by floor first.
    if (perPart)
        return sql + u" ORDER BY i.部材コード集計順, "_s + kinds + u", b.階コード, b.部位コード;"_s;
    return sql + u" ORDER BY i.部材コード集計順, b.階コード, i.部材コード, "_s + kinds + u";"_s;
}

} // namespace

// 階情報 and 部材情報 give the distinct floors and member kinds of 階別集計, while -1 and -T give the sums.
// -T runs the same statement over 階別集計定尺.
QString SQL_KaiShukei(const QString& name)
{
    if (name == u"階情報")
        return u"SELECT 階別集計.階コード, 階別集計.地下地上区分, 階基準.階垂直 FROM 階別集計 LEFT JOIN 階基準 ON 階別集計.階コード = 階基準.キー"
               u" GROUP BY 階別集計.階コード, 階別集計.地下地上区分, 階基準.階垂直 ORDER BY 階別集計.階コード;"_s;
    if (name == u"部材情報") {
        const QString kinds = kdKindColumns(u"b"_s);
        return u"SELECT i.部材コード集計順, i.部材コード, "_s + kdKindOutput(u"b"_s)
               + u" FROM 階別集計 AS b LEFT JOIN 印刷用部材コード AS i ON b.部材コード = i.部材コード GROUP BY i.部材コード集計順, i.部材コード, "_s
               + kinds + u" ORDER BY i.部材コード集計順, i.部材コード, "_s + kinds + u";"_s;
    }
    if (name == u"階別集計-1")
        return kdFloorSummary(u"階別集計"_s, false);
    if (name == u"階別集計-T")
        return kdFloorSummary(u"階別集計定尺"_s, false);
    return {};
}

QString SQL_BuiKaiShukei(const QString& name)
{
    if (name == u"部位階別集計-1")
        return kdFloorSummary(u"部位階別集計"_s, true);
    if (name == u"部位階別集計-T")
        return kdFloorSummary(u"部位階別集計定尺"_s, true);
    return {};
}

QString SQL_BuiHikaku(const QString& name)
{
    if (name != u"部位別比較")
        return {};
    // The Between on 部材コード比較順 also drops rows whose member code has no entry in 印刷用部材コード, since
    // the left join leaves Null there.
    return u"SELECT k.部位コード, i.部材コード比較順 as 部材コード, Sum(k.数量) AS 値"
           u" FROM 部位別集計 as k left outer join 印刷用部材コード as i on k.部材コード = i.部材コード "_s
           + kdHikakuJoins + u" WHERE ((i.部材コード比較順 Between 1 And 4) and (k.部位コード Between 1 And 15))"_s
           + kdHikakuExclusion + u" GROUP BY k.部位コード, i.部材コード比較順"_s;
}

QString SQL_KaiHikaku(const QString& name)
{
    if (name != u"階別比較-1")
        return {};
    // Floors without a 階垂直 name are left out, whether the entry is missing, Null or empty. The
    // area and height are grouped along with the floor so that they can be selected beside the
    // sum.
    return u"SELECT kk.階垂直, kk.面積, kk.階高, k.階コード, i.部材コード比較順 AS 部材コード, Sum(k.数量) AS 計"
           u" FROM (階別集計 as k LEFT JOIN 階基準 as kk ON k.階コード = kk.キー)"
           u" left outer join 印刷用部材コード as i on k.部材コード = i.部材コード"_s
           + kdHikakuJoins + u" WHERE ((i.部材コード比較順 Between 1 And 4) AND (kk.階垂直 Is Not Null) And (kk.階垂直<>''))"_s
           + kdHikakuExclusion
           + u" GROUP BY kk.階垂直, kk.面積, kk.階高, k.階コード, i.部材コード比較順 ORDER BY k.階コード;"_s;
}

QString SQL_KaiKousei(const QString& name)
{
    if (name != u"階構成表")
        return {};
    return u"SELECT 階構成表.* FROM 階構成表  ORDER BY キー;"_s;
}

// Quotes in the code are doubled so that they stay inside the literal: A'1 becomes 'A''1'.
// QString::number writes a decimal point whatever the locale, and 15 digits hide binary rounding,
// so 9.53 stays 9.53.
QString TankaCondition(const QString& zaiCode, double diameter)
{
    return u"WHERE 材種コード = '"_s + QString(zaiCode).replace(u"'"_s, u"''"_s) + u"' AND 径 = "_s
           + QString::number(diameter, 'g', 15);
}

// The condition reaches SQL_Gaiyo alone, and the context serves the proof list and the calculation
// sheet. The same table name may mean different statements under different reports, as 階情報 does,
// so the report is looked up first.
QString GetSQL(const QString& report, const QString& table, const QString& condition, const SqlContext& c)
{
    using Builder = QString (*)(const QString&);
    static const QHash<QString, Builder> builders = {
        {u"階構成表"_s, SQL_KaiKousei},         {u"床資料リスト"_s, SQL_YukaShiryo},
        {u"雑資料リスト"_s, SQL_ZatsuShiryo},   {u"小口型枠集計表"_s, SQL_KoguchiKata},
        {u"定尺集計表"_s, SQL_Teishaku},        {u"壁スリット計算書"_s, SQL_KabeSlit},
        {u"壁スリット集計表"_s, SQL_KabeSlit},  {u"定着プレート計算書"_s, SQL_PlateKeisan},
        {u"定着プレート集計表"_s, SQL_PlateShukei}, {u"階別集計表"_s, SQL_KaiShukei},
        {u"部位階別集計表"_s, SQL_BuiKaiShukei}, {u"部位別比較表"_s, SQL_BuiHikaku},
        {u"階別比較表"_s, SQL_KaiHikaku},
    };
    if (report == u"mdlACT" || report == u"物件概要")
        return SQL_Gaiyo(table, condition);
    if (report == u"プルーフリスト")
        return SQL_List(table, c.settings, c.tables);
    if (report == u"計算書")
        return SQL_Keisansho(table, c.settings);
    // An unknown report gives a null pointer, because value() returns a default for a missing key;
    // the test below turns that into an empty string.
    const Builder builder = builders.value(report);
    return builder ? builder(table) : QString();
}

// False covers both a name without a statement, which leaves rs as it was and shows no message,
// and a failed query, which empties rs. On success the recordset can be read forward once and not
// written.
bool OpenRs(platform::db::Connection& kd, std::unique_ptr<platform::db::Recordset>& rs, const QString& report,
            const QString& table, const QString& condition, const SqlContext& context, platform::Messages& messages)
{
    const QString sql = GetSQL(report, table, condition, context);
    if (sql.isEmpty())
        return false;
    try {
        rs = kd.query(sql, {}, platform::db::CursorType::ForwardOnly, platform::db::LockType::ReadOnly);
        return true;
    } catch (const platform::Error& e) {
        rs.reset();
        // Error number 1 is passed over in silence, so a false result does not mean that the user
        // has seen a message.
        if (e.info().number != 1)
            messages.msgBox(e.info().description, platform::mb::Critical, u"印刷"_s);
        return false;
    }
}

// If the open fails, text keeps its old value. An empty table or one with fewer than six columns
// still returns true, with text cleared.
bool ReadGaiyo1(platform::db::Connection& kd, QString& text, platform::Messages& messages)
{
    std::unique_ptr<platform::db::Recordset> rs;
    if (!OpenRs(kd, rs, u"mdlACT"_s, u"物件概要１"_s, {}, SqlContext{}, messages))
        return false;
    text.clear();
    // The field is taken by position from a SELECT *, so it is the sixth column of 物件概要１ as the
    // table stands in the database.
    if (!rs->eof() && rs->fieldCount() >= 6)
        text = rs->value(5).toDisplayText();
    rs->close();
    return true;
}

} // namespace mdlApSQL
