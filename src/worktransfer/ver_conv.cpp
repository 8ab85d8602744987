#include "worktransfer/ver_conv.h"

#include "app/name_kinds.h"
#include "common/sjis_text.h"
#include "worktransfer/work_option_tables.h"
#include "summaries/bui_siryou.h"
#include "platform/textfold.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/value_text.h"

#include <QSet>
#include <functional>
#include <vector>

namespace mdlConvert {

using platform::Value;
using platform::db::Connection;

namespace {

using platform::fieldtext::text;

// A column number in full-width digits, as the numbered column names write it.
QString fullWidth(int n) { return platform::textfold::toFullWidth(QString::number(n)); }

// How one column is carried.
enum ColFlag : unsigned {
    Plain = 0,
    Optional = 1,  // written only when the source value is not Null
    Cut40 = 2,     // cut to 40 Shift-JIS bytes
    RTrimCut = 4,  // trailing blanks removed, then cut to 40 bytes
    V40 = 8,       // only for the later older layout
    Number = 16,   // written as a number (Null stays Null)
    Hidden = 32,   // read for a transform, not written
};

struct Col {
    QString name;
    unsigned flags = Plain;
};

using Transform = std::function<void(const QString& column, Value& v, const platform::db::Recordset& row)>;

std::vector<Col> cols(std::initializer_list<const char16_t*> names, unsigned flags = Plain)
{
    std::vector<Col> r;
    for (const char16_t* n : names)
        r.push_back({QString::fromUtf16(n), flags});
    return r;
}

void add(std::vector<Col>& to, const std::vector<Col>& more) { to.insert(to.end(), more.begin(), more.end()); }

std::vector<Col> specPairs(int upTo)
{
    std::vector<Col> r;
    for (int n = 2; n <= upTo; ++n) {
        r.push_back({QStringLiteral("規格名称") + fullWidth(n), Cut40});
        r.push_back({QStringLiteral("規格コード") + fullWidth(n), Plain});
    }
    return r;
}

std::vector<Col> fittingColumns(bool body)
{
    std::vector<Col> c = cols({u"区分"});
    add(c, cols({u"連番", u"枝番"}, Optional | Number));
    add(c, cols({u"建具記号", u"ﾀｲﾌﾟ１", u"ﾀｲﾌﾟ２"}));
    add(c, cols({u"仕上区分ｺｰﾄﾞ"}, V40 | Optional | Number));
    add(c, cols({u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2"}, V40));
    add(c, cols({u"本体科目コード", u"本体材料名称コード", u"本体規格名称コード", u"本体集計コード", u"建具形状", u"本体巾",
                 u"本体高さ", u"本体増減巾", u"本体増減高さ", u"内外", u"本体個所", u"巾木指示", u"附属科目コード", u"材料区分",
                 u"附属材料名称コード", u"附属規格名称コード", u"指示係数", u"材料形状", u"単位", u"符号", u"附属巾", u"附属高さ",
                 u"附属個所", u"附属集計コード"}));
    add(c, cols({u"本体材料名称", u"本体規格名称", u"附属材料名称", u"附属規格名称"}, Cut40));
    add(c, cols({u"建具面積"}, Optional | Number));
    add(c, cols({u"数量"}));
    add(c, cols({u"SEQNO"}, Optional | Number));
    if (body) {
        add(c, cols({u"LOGIN"}));
        add(c, cols({u"排他区分"}, Optional | Number));
    }
    add(c, cols({u"キー１", u"キー２"}, Optional | Number));
    return c;
}

std::vector<Col> finishListColumns()
{
    std::vector<Col> c = cols({u"キー１", u"連番", u"枝番"}, Number);
    c.insert(c.begin() + 1, {QStringLiteral("区分"), Plain});
    add(c, cols({u"仕上表部位ｺｰﾄﾞ", u"仕上表仕上ｺｰﾄﾞ", u"仕上ﾘｽﾄ部位ｺｰﾄﾞ", u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ"}));
    add(c, cols({u"場所名称ｺｰﾄﾞ", u"場所名称"}, V40));
    add(c, cols({u"仕上名称ｺｰﾄﾞ科目", u"仕上名称ｺｰﾄﾞ材料", u"振替科目", u"資料有無", u"集計ｺｰﾄﾞ"}));
    add(c, cols({u"仕上名称"}, Cut40));
    add(c, cols({u"規格名称ｺｰﾄﾞ分類", u"規格名称ｺｰﾄﾞ規格"}));
    add(c, cols({u"規格名称"}, Cut40));
    add(c, cols({u"単位", u"変換係数", u"内訳数量"}));
    add(c, cols({u"改行数", u"SEQNO", u"罫線指示"}, Optional | Number));
    add(c, cols({u"出力順ＮＯ", u"部位別集計編集ﾌﾗｸﾞ", u"科目別集計編集ﾌﾗｸﾞ"}));
    return c;
}

std::vector<Col> lineColumns()
{
    std::vector<Col> c = cols({u"区分"});
    add(c, cols({u"連番Ｄ１", u"連番Ｄ９", u"枝番"}, Number));
    add(c, cols({u"仕上部位ｺｰﾄﾞ", u"仕上仕上ｺｰﾄﾞ", u"仕上ﾘｽﾄｺｰﾄﾞ部位", u"仕上ﾘｽﾄｺｰﾄﾞ仕上"}));
    add(c, cols({u"場所名称ｺｰﾄﾞ", u"場所名称"}, V40));
    add(c, cols({u"仕上名称ｺｰﾄﾞ科目", u"仕上名称ｺｰﾄﾞ材料", u"振替科目", u"資料有無", u"集計ｺｰﾄﾞ"}));
    add(c, cols({u"仕上名称"}, Cut40));
    add(c, cols({u"規格名称ｺｰﾄﾞ分類", u"規格名称ｺｰﾄﾞ規格"}));
    add(c, cols({u"規格名称"}, Cut40));
    add(c, cols({u"単位", u"変換係数", u"メモ", u"自動演算", u"増減式", u"行計", u"計"}));
    add(c, cols({u"ＳＥＱＮＯ", u"罫線指示"}, Optional | Number));
    add(c, cols({u"キー１", u"キー２", u"キー３"}, Number));
    return c;
}

std::vector<Col> timberLineColumns()
{
    std::vector<Col> c = cols({u"区分"});
    add(c, cols({u"連番E1", u"連番E9", u"枝番"}, Optional | Number));
    add(c, cols({u"木材振替科目", u"木材名称ｺｰﾄﾞ科目", u"木材名称ｺｰﾄﾞ材料", u"木材規格ｺｰﾄﾞ科目", u"木材規格ｺｰﾄﾞ規格", u"集計コード",
                 u"メモ", u"木材単位", u"木材寸法縦", u"木材寸法横", u"木材寸法長", u"個所", u"余長個所", u"塗装振替科目",
                 u"塗装名称ｺｰﾄﾞ科目", u"塗装名称ｺｰﾄﾞ材料", u"塗装規格ｺｰﾄﾞ分類", u"塗装規格ｺｰﾄﾞ規格", u"塗装集計コード", u"形状",
                 u"塗装単位", u"指示", u"塗装寸法長", u"塗装寸法高"}));
    add(c, cols({u"SEQNO"}, Optional | Number));
    add(c, cols({u"木材材料名称", u"木材規格名称", u"塗装名称", u"塗装規格名称"}, Cut40));
    add(c, cols({u"長さ計", u"材積", u"塗装数量"}, Optional | Number));
    add(c, cols({u"木材場所ｺｰﾄﾞ", u"木材場所名称"}, V40));
    add(c, cols({u"キー１", u"キー２"}, Optional | Number));
    return c;
}

std::vector<Col> roomColumns(bool timber)
{
    std::vector<Col> c = cols({u"区分", u"連番", u"枝番"});
    add(c, cols({u"仕上区分ｺｰﾄﾞ", u"場所名称ｺｰﾄﾞ", u"場所名称"}, V40));
    if (timber)
        add(c, cols({u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋NO", u"元の部屋階", u"元の部屋部屋NO", u"部屋名称ｺｰﾄﾞ", u"部屋名称", u"個所",
                     u"部分別ｺｰﾄﾞ", u"SEQNO", u"ＬＯＧＩＮ", u"排他区分", u"キー１", u"キー２"}));
    else
        add(c, cols({u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋ＮＯ", u"元の部屋階", u"元の部屋部屋ＮＯ", u"部屋名称ｺｰﾄﾞ", u"部屋名称", u"個所",
                     u"最大寸法Ｘ", u"最大寸法Ｙ", u"ﾀｲﾌﾟ", u"増減寸法Ｘ", u"増減寸法Ｙ", u"天井", u"巾木", u"部分別ｺｰﾄﾞ", u"床面積",
                     u"周長", u"壁面積", u"床数量", u"床床面積当", u"巾木数量", u"巾木周長当", u"廻縁数量", u"廻縁周長当",
                     u"天井数量", u"天井床面積当", u"壁数量", u"壁壁面積当", u"壁床面積当", u"ＳＥＱＮＯ", u"ＬＯＧＩＮ", u"排他区分",
                     u"キー１", u"キー２", u"D1_Chk", u"部位別集計編集ﾌﾗｸﾞ1", u"部位別集計編集ﾌﾗｸﾞ2", u"部位別集計編集キー１"}));
    return c;
}

std::vector<Col> optionV2Columns(int jobFlag)
{
    std::vector<Col> c = cols({u"乗算記号指示", u"行計指示", u"建具開口指示", u"資料有無指示", u"ガラス資料指示", u"部位名称指示",
                               u"工事科目コード", u"建具付属材規格指示", u"木材規格指示"});
    for (const char16_t* part : {u"床", u"巾木", u"壁", u"廻縁", u"天井"})
        for (int n = 1; n <= 3; ++n)
            for (const char16_t* end : {u"Ｓ", u"Ｅ"})
                c.push_back({QStringLiteral("建具部位") + QString::fromUtf16(part) + fullWidth(n) + QString::fromUtf16(end), Plain});
    c.push_back({QStringLiteral("ﾃﾞﾓﾓｰﾄﾞ"), Plain});
    if (jobFlag != 30) {
        add(c, cols({u"部屋寸法出力設定", u"仕上ﾘｽﾄ出力列数", u"空白列出力設定", u"仕上ﾘｽﾄ出力順", u"仕上ｺｰﾄﾞ自動設定", u"増減式入力設定",
                     u"ｴﾗｰ表示画面設定", u"建具寸法小数区分", u"CSV名称出力設定", u"Opt_10", u"接続ﾀｲﾑｱｳﾄ秒数", u"建具計算式設定",
                     u"増減式小数設定"}));
        for (int n = 14; n <= 20; ++n)
            c.push_back({QStringLiteral("Opt_%1").arg(n), Plain});
        c.push_back({QStringLiteral("ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞ"), Plain});
    }
    return c;
}

QString fittingShape(const QString& v)
{
    const QString t = v.trimmed();
    if (t.isEmpty() || t == u"13")
        return QStringLiteral(" ");
    if (t == u"1")
        return QStringLiteral("1");
    if (t == u"5" || t == u"7")
        return QStringLiteral("2");
    if (t == u"9")
        return QStringLiteral("3");
    return QStringLiteral("1");
}

class Converter {
public:
    Converter(Connection& source, Connection& target, const VerConvRequest& r) : src_(source), dst_(target), r_(r) {}

    void wholeCopy(const QString& table)
    {
        const QSet<QString> targetCols = columnsOf(dst_, table);
        std::vector<Col> c;
        for (const auto& info : src_.tableColumns(table))
            if (targetCols.contains(info.name))
                c.push_back({info.name, Plain});
        dst_.execute(QStringLiteral("DELETE FROM ") + table);
        copyRows(table, c, false, {});
    }

    // Listed columns; `onlyWithRows`: a source without rows leaves the target alone.
    void listed(const QString& table, const std::vector<Col>& c, bool onlyWithRows, const Transform& t = {})
    {
        if (onlyWithRows && count(table) == 0)
            return;
        dst_.execute(QStringLiteral("DELETE FROM ") + table);
        copyRows(table, c, false, t);
    }

    // Row by row: texts Null become empty; a source without rows leaves the target alone.
    void rowByRow(const QString& table, const std::vector<Col>& c, const Transform& t = {})
    {
        if (count(table) == 0)
            return;
        dst_.execute(QStringLiteral("DELETE FROM ") + table);
        copyRows(table, c, true, t);
    }

    // Every column the target has of the source.
    std::vector<Col> common(const QString& table)
    {
        const QSet<QString> targetCols = columnsOf(dst_, table);
        std::vector<Col> c;
        for (const auto& info : src_.tableColumns(table))
            if (targetCols.contains(info.name))
                c.push_back({info.name, Plain});
        return c;
    }

    void option()
    {
        auto rs = src_.query(QStringLiteral("SELECT 名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ, 内部建具, 外部建具, 共用建具, "
                                            "細目設定, 仕上ｺｰﾄﾞ初期値 FROM オプション"));
        if (rs->eof())
            return;
        const QString prefix = r_.jobFlag == 30 ? QString() : r_.jobFlag == 35 ? QStringLiteral("Q35_") : QStringLiteral("Q40_");
        platform::db::Params p;
        for (int i = 0; i < 5; ++i) {
            const QString v = text(rs->value(i));
            p.push_back(Value(prefix + (kyotu::SjisLenB(v) > 4 ? func::SjisMidBRest(v, 5) : QString())));
        }
        for (int i = 5; i < 8; ++i)
            p.push_back(rs->value(i));
        p.push_back(Value(SaimokuSetting_Conv(rs->value(8).isNull() ? QString() : text(rs->value(8)))));
        p.push_back(rs->value(9));
        rs.reset();
        dst_.execute(QStringLiteral("DELETE FROM オプション"));
        dst_.execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ, 内部建具, 外部建具, "
                                    "共用建具, 細目設定, 仕上ｺｰﾄﾞ初期値) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     p);
    }

private:
    static QSet<QString> columnsOf(Connection& c, const QString& table)
    {
        QSet<QString> r;
        for (const auto& info : c.tableColumns(table))
            r.insert(info.name);
        return r;
    }
    long long count(const QString& table)
    {
        return src_.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    void copyRows(const QString& table, const std::vector<Col>& all, bool nullAsEmpty, const Transform& t)
    {
        std::vector<Col> c;
        for (const Col& col : all)
            if (!(col.flags & V40) || r_.version == 40)
                c.push_back(col);
        QStringList names;
        for (const Col& col : c)
            names << col.name;
        auto rs = src_.query(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList into, marks;
            platform::db::Params p;
            for (int i = 0; i < static_cast<int>(c.size()); ++i) {
                Value v = rs->value(i);
                const unsigned f = c[static_cast<size_t>(i)].flags;
                if ((f & Hidden) || ((f & Optional) && v.isNull()))
                    continue;
                if (f & Cut40)
                    v = func::SjisCutBVar(v, 40);
                else if (f & RTrimCut) {
                    QString s = text(v);
                    while (s.endsWith(u' '))
                        s.chop(1);
                    v = func::SjisCutB(s, 40);
                } else if (nullAsEmpty && !(f & Number) && v.isNull())
                    v = QString();
                if (t)
                    t(c[static_cast<size_t>(i)].name, v, *rs);
                into << c[static_cast<size_t>(i)].name;
                marks << QStringLiteral("?");
                p.push_back(v);
            }
            dst_.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + into.join(QStringLiteral(", ")) +
                             QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')',
                         p);
        }
    }

    Connection& src_;
    Connection& dst_;
    VerConvRequest r_;
};

} // namespace

void OldFile_AddTables(const QString& file)
{
    BuiSiryou::BuiSiryouTbl_Create(file);
    CreateOptTBL::Create_OptionV2Tbl(file);
    CreateOptTBL::Create_SiryoSuryoTbl(file);
}

int SaimokuSetting_Conv(const QString& value)
{
    const QString t = value.trimmed();
    if (t.isEmpty())
        return 1;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok || v < 0)
        return 1;
    const QString three = QString::number(v).rightJustified(3, u'0');
    const int last2 = three.right(2).toInt();
    switch (three.front().unicode()) {
    case u'0':
    case u'1': return v;
    case u'2':
    case u'3': return last2;
    case u'4':
    case u'5': return 100 + last2;
    default: return 1;
    }
}

void A2_Rebuild(Connection& source, Connection& target, bool v2)
{
    QString floorSetting;
    {
        auto rs = source.query(QStringLiteral("SELECT V4_Opt_科目別集計ﾀｲﾌﾟ, V4_Opt_階別指示 FROM オプションＶ４"));
        if (!rs->eof()) {
            const QString type = text(rs->value(0)).trimmed();
            if (type == u"5" || type == u"6")
                return;
            floorSetting = text(rs->value(1));
        }
    }
    struct Row {
        QString c1, c2, c3;
    };
    std::vector<Row> rows;
    for (auto rs = source.query(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3 FROM O_概要３ ORDER BY 連番")); !rs->eof();
         rs->moveNext()) {
        Row r{text(rs->value(0)), text(rs->value(1)), text(rs->value(2))};
        if (!r.c1.trimmed().isEmpty() || !r.c2.trimmed().isEmpty() || !r.c3.trimmed().isEmpty())
            rows.push_back(r);
    }
    auto right2 = [](const QString& s) { return s.trimmed().rightJustified(2, u' ').right(2); };
    QStringList columns{QStringLiteral("区分"), QStringLiteral("連番"), QStringLiteral("枝番"), QStringLiteral("階別指示"),
                        QStringLiteral("種目ｺｰﾄﾞ"), QStringLiteral("科目ｺｰﾄﾞ")};
    for (int n = 1; n <= 20; ++n)
        columns << QStringLiteral("集計ｺｰﾄﾞ%1").arg(n);
    columns << QStringLiteral("SEQNO");
    const QString insert = QStringLiteral("INSERT INTO O_建物科目A2 (") + columns.join(QStringLiteral(", ")) +
                           QStringLiteral(") VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                           u')';
    int n = 0;
    for (size_t i = 0; i < rows.size();) {
        const Row& head = rows[i];
        QStringList codes;
        if (head.c3.trimmed().isEmpty()) {
            ++i;
        } else {
            const QString key = head.c1 + head.c2;
            for (; i < rows.size(); ++i) {
                const QString k = rows[i].c1 + rows[i].c2;
                if (&rows[i] != &head && k != key && !k.trimmed().isEmpty())
                    break;
                if (codes.size() < 20 && !rows[i].c3.trimmed().isEmpty())
                    codes << right2(rows[i].c3);
            }
        }
        ++n;
        const QString item = v2 ? (QStringLiteral("   ") + head.c2).right(3) : head.c2;
        platform::db::Params p{Value(QStringLiteral("A2")), Value(n), Value(n), Value(floorSetting), Value(right2(head.c1)),
                               Value(item)};
        for (int s = 0; s < 20; ++s)
            p.push_back(Value(s < codes.size() ? codes[s]
                                               : (codes.isEmpty() || v2 ? QStringLiteral("  ") : QString())));
        p.push_back(Value(0));
        target.execute(insert, p);
    }
}

namespace {

// The detail codes of a later older-layout source written into the
// converted finish list: each finish-list item of the source's `細目` with a
// detail code in its cost-item summary row sets the code and branch of its
// class (the finish class's place, 1 without a class row) and side (interior,
// exterior, miscellaneous, as the item's side and the summary row's agree)
// on the line of the same part, finish code and branch. Items of classes
// placed from 10 on, or of no column of the list, are passed over.
void DetailCodes_Conv(Connection& source, Connection& target)
{
    struct Code {
        QString column;
        Value code, branch, part, finish, eda;
    };
    std::vector<Code> codes;
    auto rs = source.query(QStringLiteral(
        "SELECT k.仕上区分コード, k.SEQNO, s.内外, s.部位ｺｰﾄﾞ, s.仕上ｺｰﾄﾞ, s.枝番, s.細目, s.細目枝番, m.細目, m.内外区分ｺｰﾄﾞ "
        "FROM 細目 s "
        "LEFT JOIN O_概要２ k ON k.仕上区分コード = s.仕上区分 "
        "LEFT JOIN 科目別集計 m ON m.仕上表部位ｺｰﾄﾞ = s.部位ｺｰﾄﾞ AND m.仕上表仕上ｺｰﾄﾞ = s.仕上ｺｰﾄﾞ AND m.仕上表枝番 = s.枝番 "
        "AND m.リンクキー１ = s.キー１ AND m.リンクキー２ = s.キー２ "
        "WHERE s.拾い区分 = 1 AND (k.SEQNO < 10 OR k.SEQNO IS NULL)"));
    for (; !rs->eof(); rs->moveNext()) {
        if (rs->value(8).isNull())
            continue;
        const QString side = text(rs->value(2));
        const Value summarySide = rs->value(9);
        const QString sum = text(summarySide);
        QString kind;
        if (side == u"0" && !summarySide.isNull() && sum != u"1" && sum != u"3")
            kind = QStringLiteral("細目内");
        else if (side == u"1" && sum == u"1")
            kind = QStringLiteral("細目外");
        else if (side == u"2" && sum == u"3")
            kind = QStringLiteral("細目雑");
        if (kind.isEmpty())
            continue;
        const int place = rs->value(0).isNull() ? 1 : (rs->value(1).isNull() ? 0 : rs->value(1).toInt());
        if (place < 1 || place > 9)
            continue;
        codes.push_back({kind + fullWidth(place), Value(text(rs->value(6))), rs->value(7), rs->value(3), rs->value(4),
                         rs->value(5)});
    }
    rs.reset();
    for (const Code& c : codes)
        target.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET %1 = ?, %1枝番 = ? "
                                      "WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? AND 枝番 = ?")
                           .arg(c.column),
                       {c.code, c.branch, c.part, c.finish, c.eda});
}

} // namespace

VerConvOutcome Bukken_VerConv(Connection& source, Connection& target, const VerConvRequest& request,
                              VerConvProgress* progress)
{
    Converter c(source, target, request);
    const Transform fittingsBody = [](const QString& col, Value& v, const platform::db::Recordset&) {
        if (col == u"建具形状")
            v = fittingShape(text(v));
        else if (col == u"内外" && text(v).isEmpty())
            v = QStringLiteral(" ");
        else if (col == u"LOGIN")
            v = QString();
    };
    const Transform fittingsItem = [](const QString& col, Value& v, const platform::db::Recordset& row) {
        if (col == u"建具形状") {
            const QString s = kyotu::SjisMidB(text(v), 1, 1);
            v = s.isEmpty() ? QStringLiteral(" ") : s;
        } else if (col == u"附属個所") {
            const QString s = kyotu::SjisMidB(text(row.value(QStringLiteral("表示計算式"))), 1, 3).trimmed();
            v = s == u"0" ? QStringLiteral(" ") : s;
        }
    };
    const Transform rooms = [](const QString& col, Value& v, const platform::db::Recordset&) {
        const QString s = text(v);
        if (col == u"ﾀｲﾌﾟ" && (s == u"4" || s == u"5" || s == u"6" || s == u"7"))
            v = QStringLiteral(" ");
        else if (col == u"巾木" && !v.isNull())
            v = s.left(3);
    };
    const Transform names = [](const QString& col, Value& v, const platform::db::Recordset&) {
        if (col == u"分類名称")
            v = func::SjisCutBVar(v, 40);
    };
    std::vector<Col> items = fittingColumns(false);
    items.push_back({QStringLiteral("表示計算式"), Hidden});
    std::vector<Col> b2 = cols({u"部位コード", u"仕上コード", u"枝番"});
    std::vector<Col> keyedSpecs = cols({u"キー１", u"キー２"}, Number);
    for (int n = 2; n <= 20; ++n) {
        b2.push_back({QStringLiteral("規格名称") + fullWidth(n), RTrimCut});
        b2.push_back({QStringLiteral("規格コード") + fullWidth(n), Plain});
    }
    add(keyedSpecs, specPairs(20));

    struct Entry {
        QString table;
        std::function<void()> run;
        bool v40 = false;
    };
    const auto T = [](const char16_t* s) { return QString::fromUtf16(s); };
    std::vector<Entry> list = {
        {T(u"O_共通概要A11"), [&] { c.wholeCopy(T(u"O_共通概要A11")); }},
        {T(u"O_共通概要A12"), [&] { c.wholeCopy(T(u"O_共通概要A12")); }},
        {T(u"O_建物科目A2"), [&] {
             target.execute(QStringLiteral("DELETE FROM O_建物科目A2"));
             A2_Rebuild(source, target);
         }},
        {T(u"O_建物部分別A3"), [&] { c.wholeCopy(T(u"O_建物部分別A3")); }},
        {T(u"O_建物ﾀｲﾌﾟA4"), [&] { c.wholeCopy(T(u"O_建物ﾀｲﾌﾟA4")); }},
        {T(u"O_建具拾１"), [&] { c.rowByRow(T(u"O_建具拾１"), fittingColumns(true), fittingsBody); }},
        {T(u"O_建具拾２"), [&] { c.rowByRow(T(u"O_建具拾２"), items, fittingsItem); }},
        {T(u"O_建具拾３"), [&] { c.rowByRow(T(u"O_建具拾３"), keyedSpecs); }},
        {T(u"O_仕上ﾘｽﾄB1"), [&] { c.rowByRow(T(u"O_仕上ﾘｽﾄB1"), finishListColumns()); }},
        {T(u"O_仕上ﾘｽﾄB2"), [&] { c.rowByRow(T(u"O_仕上ﾘｽﾄB2"), b2); }},
        {T(u"O_仕上拾Ｄ１"), [&] { c.listed(T(u"O_仕上拾Ｄ１"), roomColumns(false), true, rooms); }},
        {T(u"O_仕上拾Ｄ９"), [&] { c.rowByRow(T(u"O_仕上拾Ｄ９"), lineColumns()); }},
        {T(u"O_木材拾E1"), [&] { c.listed(T(u"O_木材拾E1"), roomColumns(true), true); }},
        {T(u"O_木材拾E9"), [&] { c.rowByRow(T(u"O_木材拾E9"), timberLineColumns()); }},
        {T(u"O_木材拾E91"), [&] { c.rowByRow(T(u"O_木材拾E91"), keyedSpecs); }},
        {T(u"ロス率"), [&] { c.wholeCopy(T(u"ロス率")); }},
        {T(u"科目設定"), [&] {
             c.listed(T(u"科目設定"), cols({u"建具本体", u"集計先科目１", u"集計先科目２", u"建具塗装", u"建具ガラス", u"建具モルタル",
                                            u"建具コーキング", u"建具金物", u"建具その他", u"仕上拾い", u"木材本体", u"木材塗装"}),
                      false);
         }},
        {T(u"資料数量設定"), [&] { c.wholeCopy(T(u"資料数量設定")); }},
    };
    using meisho::NameTable;
    for (const NameTable t : {NameTable::Shumoku, NameTable::Kamoku, NameTable::Shukei, NameTable::Bui,
                              NameTable::Bubun, NameTable::Type, NameTable::Heya})
        list.push_back({meisho::tableName(t), [&c, t] { c.wholeCopy(meisho::tableName(t)); }});
    for (const NameTable t : {NameTable::Zairyo, NameTable::Tekiyo})
        list.push_back({meisho::tableName(t), [&c, t, &names] {
                            c.listed(meisho::tableName(t),
                                     cols({u"ｺｰﾄﾞ分類", u"分類1", u"分類2", u"分類3", u"分類名称"}), false, names);
                        }});
    list.push_back({T(u"オプション"), [&] { c.option(); }});
    list.push_back({T(u"オプションＶ２"), [&] { c.listed(T(u"オプションＶ２"), optionV2Columns(request.jobFlag), true); }});
    if (request.jobFlag != 30)
        list.push_back({T(u"オプションＶ３"), [&] { c.wholeCopy(T(u"オプションＶ３")); }});
    if (request.version == 40) {
        list.push_back({T(u"オプションＶ４"), [&] { c.listed(T(u"オプションＶ４"), c.common(T(u"オプションＶ４")), false); }, true});
        for (const QString& n : {T(u"O_概要２"), T(u"O_概要３"), meisho::tableName(NameTable::Kubun),
                                 meisho::tableName(NameTable::Naigai), meisho::tableName(NameTable::Basho)})
            list.push_back({n, [&c, n] { c.wholeCopy(n); }, true});
    }

    target.beginWriteTrans();
    try {
        int position = 0;
        for (const Entry& e : list) {
            ++position;
            if (progress) {
                if (progress->stopRequested()) {
                    target.commitTrans();
                    return VerConvOutcome::Stopped;
                }
                progress->table(e.table + QStringLiteral("変換中"), position);
            }
            e.run();
        }
        if (request.version == 40) {
            if (progress)
                progress->table(QStringLiteral("細目ｺｰﾄﾞ変換中"), static_cast<int>(list.size()) + 1);
            DetailCodes_Conv(source, target);
        }
        target.commitTrans();
    } catch (const platform::Error& e) {
        if (target.inTransaction())
            target.rollbackTrans();
        platform::msgBox(QStringLiteral("旧形式の物件を変換できませんでした。\r\n") + e.description(), platform::mb::Critical);
        return VerConvOutcome::Failed;
    }
    return VerConvOutcome::Done;
}

} // namespace mdlConvert
