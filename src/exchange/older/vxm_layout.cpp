#include "exchange/older/vxm_layout.h"

#include "app/schema/databases.h"
#include "platform/db/attach.h"
#include "platform/db/connection.h"
#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace modVer3Conv {

using platform::db::ColumnDef;
using platform::db::DatabaseDef;
using platform::db::SqlType;
using platform::db::TableDef;

namespace {

QString S(const char16_t* s) { return QString::fromUtf16(s); }

QString fullWidth(int n)
{
    QString s = QString::number(n);
    for (QChar& c : s)
        c = QChar(c.unicode() - u'0' + 0xFF10);
    return s;
}

QStringList names(std::initializer_list<const char16_t*> list)
{
    QStringList r;
    for (const char16_t* n : list)
        r << S(n);
    return r;
}

// The columns of one older table: a name, and whether only Ver.4.0 has it.
struct OlderColumns {
    QStringList all;
    QStringList only40;
};

void add(OlderColumns& c, std::initializer_list<const char16_t*> list, bool only40 = false)
{
    for (const char16_t* n : list) {
        c.all << S(n);
        if (only40)
            c.only40 << S(n);
    }
}

OlderColumns roomColumns(bool timber)
{
    OlderColumns c;
    add(c, {u"区分", u"連番", u"枝番", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋ＮＯ", u"元の部屋階", u"元の部屋部屋ＮＯ",
            u"部屋名称ｺｰﾄﾞ", u"部屋名称"});
    add(c, {u"場所名称ｺｰﾄﾞ", u"場所名称"}, true);
    add(c, {u"個所"});
    if (!timber)
        add(c, {u"最大寸法Ｘ", u"最大寸法Ｙ", u"ﾀｲﾌﾟ", u"増減寸法Ｘ", u"増減寸法Ｙ", u"天井", u"巾木"});
    add(c, {u"部分別ｺｰﾄﾞ"});
    if (!timber)
        add(c, {u"床面積", u"周長", u"壁面積", u"床数量", u"床床面積当", u"巾木数量", u"巾木周長当", u"廻縁数量", u"廻縁周長当",
                u"天井数量", u"天井床面積当", u"壁数量", u"壁壁面積当", u"壁床面積当"});
    add(c, {u"SEQNO", u"ＬＯＧＩＮ", u"排他区分", u"キー１", u"キー２"});
    if (!timber)
        add(c, {u"D1_Chk", u"部位別集計編集ﾌﾗｸﾞ1", u"部位別集計編集ﾌﾗｸﾞ2", u"部位別集計編集キー１"});
    return c;
}

OlderColumns lineColumns()
{
    OlderColumns c;
    add(c, {u"区分", u"連番D1", u"連番D9", u"枝番", u"仕上部位ｺｰﾄﾞ", u"仕上仕上ｺｰﾄﾞ", u"仕上ﾘｽﾄｺｰﾄﾞ部位", u"仕上ﾘｽﾄｺｰﾄﾞ仕上"});
    add(c, {u"場所名称ｺｰﾄﾞ", u"場所名称"}, true);
    add(c, {u"仕上名称ｺｰﾄﾞ科目", u"仕上名称ｺｰﾄﾞ材料", u"振替科目", u"資料有無", u"集計ｺｰﾄﾞ", u"仕上名称", u"規格名称ｺｰﾄﾞ分類",
            u"規格名称ｺｰﾄﾞ規格", u"規格名称", u"単位", u"変換係数", u"メモ", u"自動演算", u"増減式", u"行計", u"計", u"SEQNO",
            u"罫線指示", u"キー１", u"キー２", u"キー３"});
    return c;
}

OlderColumns fittingColumns(bool body)
{
    OlderColumns c;
    add(c, {u"区分", u"連番", u"枝番", u"建具記号", u"ﾀｲﾌﾟ１", u"ﾀｲﾌﾟ２", u"仕上区分ｺｰﾄﾞ"});
    add(c, {u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2"}, true);
    add(c, {u"本体科目コード"});
    add(c, {u"本体場所名称ｺｰﾄﾞ"}, true);
    add(c, {u"本体材料名称コード", u"本体規格名称コード", u"本体集計コード", u"建具形状", u"本体巾", u"本体高さ", u"本体増減巾",
            u"本体増減高さ", u"内外", u"本体個所", u"巾木指示", u"附属科目コード", u"材料区分", u"附属材料名称コード",
            u"附属規格名称コード", u"指示係数", u"材料形状", u"単位", u"符号", u"附属巾", u"附属高さ", u"附属個所",
            u"附属集計コード"});
    add(c, {u"本体場所名称"}, true);
    add(c, {u"本体材料名称", u"本体規格名称", u"附属材料名称", u"附属規格名称", u"建具面積", u"数量", u"SEQNO"});
    if (body)
        add(c, {u"ＬＯＧＩＮ", u"排他区分"});
    add(c, {u"キー１", u"キー２"});
    return c;
}

OlderColumns timberLineColumns()
{
    OlderColumns c;
    add(c, {u"区分", u"連番E1", u"連番E9", u"枝番", u"木材振替科目"});
    add(c, {u"木材場所ｺｰﾄﾞ"}, true);
    add(c, {u"木材名称ｺｰﾄﾞ科目", u"木材名称ｺｰﾄﾞ材料", u"木材規格ｺｰﾄﾞ科目", u"木材規格ｺｰﾄﾞ規格", u"集計コード", u"メモ", u"木材単位",
            u"木材寸法縦", u"木材寸法横", u"木材寸法長", u"個所", u"余長個所", u"塗装振替科目", u"塗装名称ｺｰﾄﾞ科目",
            u"塗装名称ｺｰﾄﾞ材料", u"塗装規格ｺｰﾄﾞ分類", u"塗装規格ｺｰﾄﾞ規格", u"塗装集計コード", u"形状", u"塗装単位", u"指示",
            u"塗装寸法長", u"塗装寸法高", u"SEQNO"});
    add(c, {u"木材場所名称"}, true);
    add(c, {u"木材材料名称", u"木材規格名称", u"塗装名称", u"塗装規格名称", u"長さ計", u"材積", u"塗装数量", u"キー１", u"キー２"});
    return c;
}

OlderColumns finishListColumns(bool project)
{
    OlderColumns c;
    add(c, {u"キー１", u"区分", u"連番", u"枝番", u"仕上表部位ｺｰﾄﾞ", u"仕上表仕上ｺｰﾄﾞ", u"仕上ﾘｽﾄ部位ｺｰﾄﾞ", u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ"});
    add(c, {u"場所名称ｺｰﾄﾞ", u"場所名称"}, true);
    add(c, {u"仕上名称ｺｰﾄﾞ科目", u"仕上名称ｺｰﾄﾞ材料", u"振替科目", u"資料有無", u"集計ｺｰﾄﾞ", u"仕上名称"});
    if (project)
        add(c, {u"規格名称ｺｰﾄﾞ分類"});
    else
        add(c, {u"規格名称ｺｰﾄﾞ分類"}, true);
    add(c, {u"規格名称ｺｰﾄﾞ規格", u"規格名称", u"単位", u"変換係数", u"内訳数量", u"改行数"});
    for (int n = 1; n <= 9; ++n)
        for (const char16_t* side : {u"内", u"外", u"雑", u"無"}) {
            const QString code = QStringLiteral("細目") + S(side) + fullWidth(n);
            c.all << code << code + QStringLiteral("枝番");
            c.only40 << code;
        }
    add(c, {u"SEQNO", u"罫線指示", u"出力順ＮＯ", u"部位別集計編集ﾌﾗｸﾞ", u"科目別集計編集ﾌﾗｸﾞ"});
    return c;
}

// Specification lines 2 to 50 after their keys.
OlderColumns specLineColumns(std::initializer_list<const char16_t*> keys)
{
    OlderColumns c;
    add(c, keys);
    for (int n = 2; n <= 50; ++n)
        c.all << QStringLiteral("規格名称") + fullWidth(n) << QStringLiteral("規格コード") + fullWidth(n);
    return c;
}

OlderColumns nameColumns(const QString& table)
{
    OlderColumns c;
    add(c, {u"ｺｰﾄﾞ分類", u"分類1", u"分類2", u"分類3", u"分類名称"});
    if (table == u"科目名称")
        add(c, {u"LOGIN材料", u"LOGIN規格"});
    return c;
}

const QStringList& nameTables()
{
    static const QStringList t = names({u"種目名称", u"科目名称", u"集計名称", u"部位名称", u"部分名称", u"ﾀｲﾌﾟ名称", u"部屋名称",
                                        u"材料名称", u"摘要名称", u"場所名称", u"内外名称", u"区分名称"});
    return t;
}

const QStringList& costItemSettingColumns()
{
    static const QStringList c = names({u"建具本体", u"集計先科目１", u"集計先科目２", u"建具塗装", u"建具ガラス", u"建具モルタル",
                                        u"建具コーキング", u"建具金物", u"建具その他", u"仕上拾い", u"木材本体", u"木材塗装"});
    return c;
}

// The lower-level reference table of a Ver.3.2 or Ver.3.5 finish-list file,
// one row per finish line; no current table has its layout.
TableDef finishListReferenceTable()
{
    TableDef t;
    t.name = S(u"仕上ﾘｽﾄF下位参照用");
    const std::pair<const char16_t*, int> cols[] = {
        {u"部位ｺｰﾄﾞ", 3},       {u"仕上ｺｰﾄﾞ", 3},       {u"連番", 0},           {u"仕上名称ｺｰﾄﾞ科目", 3},
        {u"仕上名称ｺｰﾄﾞ材料", 6}, {u"振替科目", 1},      {u"資料有無", 1},       {u"集計ｺｰﾄﾞ", 2},
        {u"表示用仕上名称", 40}, {u"表示用規格名称", 40}, {u"規格名称ｺｰﾄﾞ規格", 6}, {u"単位ｺｰﾄﾞ", 1},
        {u"変換係数", 10},      {u"内訳数量", 1},       {u"細目ｺｰﾄﾞ", 8}};
    for (const auto& [name, size] : cols) {
        ColumnDef c;
        c.name = S(name);
        c.type = size == 0 ? SqlType::Int : SqlType::VarChar;
        c.size = size;
        t.columns.push_back(c);
    }
    return t;
}

// The current system database whose tables an older database of `kind` follows.
const DatabaseDef& currentDatabase(int kind)
{
    const char16_t* name = schema::kProjectTemplate;
    switch (kind) {
    case 1: name = schema::kNameMasterTemplate; break;
    case 2: name = schema::kUnitMaster; break;
    case 3: name = schema::kUseMaster; break;
    case 4: name = schema::kStructureMaster; break;
    case 5: name = schema::kFinishListFileTemplate; break;
    case 6: name = schema::kCostItemSettings; break;
    default: break;
    }
    const schema::SystemDatabase* db = schema::systemDatabase(QString::fromUtf16(name));
    if (!db)
        throw platform::Error(5, QStringLiteral("データベース ") + QString::fromUtf16(name) + QStringLiteral(" の定義がありません。"));
    return db->def;
}

std::optional<OlderColumns> listedColumns(int kind, const QString& table)
{
    if (table == u"O_仕上拾Ｄ１")
        return roomColumns(false);
    if (table == u"O_木材拾E1")
        return roomColumns(true);
    if (table == u"O_仕上拾Ｄ９")
        return lineColumns();
    if (table == u"O_木材拾E9")
        return timberLineColumns();
    if (table == u"O_建具拾１" || table == u"O_建具拾２")
        return fittingColumns(table == u"O_建具拾１");
    if (table == u"O_仕上ﾘｽﾄB1")
        return finishListColumns(kind == 0);
    if (table == u"O_仕上ﾘｽﾄB2")
        return specLineColumns({u"部位コード", u"仕上コード", u"枝番"});
    if (table == u"O_建具拾３" || table == u"O_木材拾E91")
        return specLineColumns({u"キー１", u"キー２"});
    if (table == u"科目設定")
        return OlderColumns{costItemSettingColumns(), {}};
    if (table == u"オプション")
        return OlderColumns{names({u"名称ﾏｽﾀｰ", u"単位ﾏｽﾀｰ", u"用途ﾏｽﾀｰ", u"構造ﾏｽﾀｰ", u"仕上ﾘｽﾄﾌｧｲﾙ", u"内部建具", u"外部建具",
                                   u"共用建具", u"細目設定", u"仕上ｺｰﾄﾞ初期値"}),
                            {}};
    if (nameTables().contains(table) && table != u"場所名称" && table != u"内外名称" && table != u"区分名称")
        return nameColumns(table);
    return std::nullopt;
}

// A column of the older table, from the current column of that name.
ColumnDef olderColumn(const TableDef& current, const QString& name)
{
    ColumnDef c;
    if (const ColumnDef* now = current.column(name)) {
        c = *now;
        c.identity = false;
        c.defaultName.clear();
        // names of 64 bytes were 40 in the older versions
        if ((c.type == SqlType::VarChar || c.type == SqlType::Char) && c.size > 40 && name.contains(u"名称"))
            c.size = 40;
        if (name == u"附属個所")
            c.size = 3;
    } else {
        c.name = name;
        c.type = SqlType::VarChar;
        c.size = 40;
    }
    c.nullable = true;
    return c;
}

QString templateBase(int kind)
{
    switch (kind) {
    case 0: return S(u"ＱＺ空ＤＢ");
    case 1: return S(u"名称ﾏｽﾀ基本");
    case 2: return S(u"単位ﾏｽﾀｰ");
    case 3: return S(u"用途ﾏｽﾀｰ");
    case 4: return S(u"構造ﾏｽﾀｰ");
    case 5: return S(u"仕上ﾘｽﾄﾌｧｲﾙ基本");
    case 6: return S(u"科目設定");
    default: return {};
    }
}

} // namespace

bool isOlderVersionCode(int versionCode) { return versionCode == 30 || versionCode == 35 || versionCode == 40; }

QString versionPrefix(int versionCode)
{
    return isOlderVersionCode(versionCode) ? QStringLiteral("Q%1_").arg(versionCode) : QString();
}

QString olderShareFolder(const QString& shareRoot, int versionCode, int kind)
{
    const QString base = versionCode == 30 ? QStringLiteral("TEV3SV") : versionCode == 35 ? QStringLiteral("TEV3SVQZ")
                                                                                          : QStringLiteral("TEV4SVQZ");
    const bool v40 = versionCode == 40;
    QString sub;
    switch (kind) {
    case 0: sub = QStringLiteral("QZ/DATA"); break;
    case 1: sub = v40 ? QStringLiteral("QZ/MEI") : QStringLiteral("MEI"); break;
    case 5: sub = v40 ? QStringLiteral("QZ/LIST") : QStringLiteral("LIST"); break;
    default: sub = QStringLiteral("QZ/MST"); break;
    }
    return QDir::cleanPath(shareRoot) + u'/' + base + u'/' + sub;
}

QString namePrefix(int versionCode) { return versionCode == 30 ? QString() : versionPrefix(versionCode); }

QString versionCaption(int versionCode, bool master)
{
    switch (versionCode) {
    case 30: return QStringLiteral("Ver.3.2");
    case 35: return QStringLiteral("Ver.3.5");
    case 40: return master ? QStringLiteral("Ver.4.0") : QStringLiteral("VXM");
    default: return {};
    }
}

QStringList Ver3Tbl_List(int kind, int versionCode)
{
    if (!isOlderVersionCode(versionCode))
        return {};
    const bool v40 = versionCode == 40;
    switch (kind) {
    case 0: {
        QStringList t = names({u"O_共通概要A11", u"O_共通概要A12", u"O_建物科目A2", u"O_建物部分別A3", u"O_建物ﾀｲﾌﾟA4", u"O_建具拾１",
                               u"O_建具拾２", u"O_建具拾３", u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９",
                               u"O_木材拾E1", u"O_木材拾E9", u"O_木材拾E91", u"ロス率", u"科目設定", u"資料数量設定", u"種目名称",
                               u"科目名称", u"集計名称", u"部位名称", u"部分名称", u"ﾀｲﾌﾟ名称", u"部屋名称", u"材料名称",
                               u"摘要名称", u"オプション", u"オプションＶ２"});
        if (v40)
            t << names({u"O_概要２", u"O_概要３", u"オプションＶ３", u"オプションＶ４", u"場所名称", u"内外名称", u"区分名称"});
        return t;
    }
    case 1: {
        QStringList t = names({u"種目名称", u"科目名称", u"集計名称", u"部分名称", u"部位名称", u"ﾀｲﾌﾟ名称", u"部屋名称",
                               u"材料名称", u"摘要名称"});
        if (v40)
            t << names({u"内外名称", u"区分名称", u"場所名称"});
        return t;
    }
    case 2: return {S(u"単位ﾏｽﾀｰ")};
    case 3: return {S(u"用途ﾏｽﾀｰ")};
    case 4: return {S(u"構造ﾏｽﾀｰ")};
    case 5: return v40 ? names({u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2"}) : QStringList{S(u"仕上ﾘｽﾄF下位参照用")};
    case 6: return {S(u"科目設定")};
    default: return {};
    }
}

TableDef olderTable(int kind, const QString& table, int versionCode)
{
    if (!Ver3Tbl_List(kind, versionCode).contains(table) && !(kind == 0 && table == u"バージョン"))
        throw platform::Error(5, versionCaption(versionCode, kind != 0) + QStringLiteral(" のデータに表 ") + table +
                                     QStringLiteral(" はありません。"));
    if (table == u"仕上ﾘｽﾄF下位参照用")
        return finishListReferenceTable();
    const DatabaseDef& current = currentDatabase(kind);
    const TableDef* now = current.table(table);
    if (!now)
        throw platform::Error(5, QStringLiteral("表 ") + table + QStringLiteral(" の定義がありません。"));
    TableDef t;
    t.name = now->name;
    if (const std::optional<OlderColumns> listed = listedColumns(kind, table)) {
        for (const QString& n : listed->all)
            if (versionCode == 40 || !listed->only40.contains(n))
                t.columns.push_back(olderColumn(*now, n));
        // the cost-item names were never cut
        if (table == u"科目名称")
            for (ColumnDef& c : t.columns)
                if (const ColumnDef* full = now->column(c.name))
                    c.size = full->size;
    } else {
        for (const ColumnDef& c : now->columns)
            t.columns.push_back(olderColumn(*now, c.name));
    }
    return t;
}

DatabaseDef olderDatabase(int kind, int versionCode)
{
    DatabaseDef d;
    d.name = versionPrefix(versionCode) + templateBase(kind);
    for (const QString& table : Ver3Tbl_List(kind, versionCode))
        d.tables.push_back(olderTable(kind, table, versionCode));
    if (kind == 0)
        d.tables.push_back(olderTable(kind, S(u"バージョン"), versionCode));
    return d;
}

QString olderTemplateName(int kind, int versionCode)
{
    const bool sharedWith35 = versionCode == 40 && (kind == 2 || kind == 3 || kind == 4 || kind == 6);
    return versionPrefix(sharedWith35 ? 35 : versionCode) + templateBase(kind);
}

QString templateFolder(const QString& shareRoot)
{
    return QDir::cleanPath(shareRoot) + QStringLiteral("/TEV8SVQZ/QZ/DB");
}

QString WriteOlderTemplate(const QString& folder, int kind, int versionCode)
{
    const QString base = QDir(folder).filePath(olderTemplateName(kind, versionCode));
    const QString mdf = base + QStringLiteral(".mdf");
    const QString ldf = base + QStringLiteral(".ldf");
    if (!QDir().mkpath(folder))
        throw platform::Error(75, QStringLiteral("フォルダ ") + folder + QStringLiteral(" を作れません。"));
    if (!QFileInfo::exists(mdf)) {
        // The template is built beside its place and moved there whole.
        const QString part = mdf + QStringLiteral(".part");
        QFile::remove(part);
        try {
            platform::db::ConnectionSettings s;
            s.backend = platform::db::Backend::Sqlite;
            s.database = olderTemplateName(kind, versionCode);
            s.file = part;
            s.createIfMissing = true;
            {
                auto c = platform::db::Connection::open(s);
                c->beginWriteTrans();
                for (const TableDef& t : olderDatabase(kind, versionCode).tables)
                    c->createTable(t);
                c->commitTrans();
            }
            platform::db::releaseSqliteFile(part);
        } catch (...) {
            QFile::remove(part);
            throw;
        }
        if (!QFile::rename(part, mdf)) {
            QFile::remove(part);
            if (!QFileInfo::exists(mdf))
                throw platform::Error(75, QStringLiteral("ファイル ") + mdf + QStringLiteral(" を書けません。"));
        }
    }
    if (!QFileInfo::exists(ldf)) {
        QSaveFile f(ldf);
        if (!f.open(QIODevice::WriteOnly) || !f.commit())
            throw platform::Error(75, QStringLiteral("ファイル ") + ldf + QStringLiteral(" を書けません。"));
    }
    return mdf;
}

void WriteOlderTemplates(const QString& folder)
{
    for (int version : {30, 35, 40})
        for (int kind = 0; kind <= 6; ++kind)
            if (kind != 5 || version == 40)
                WriteOlderTemplate(folder, kind, version);
}

} // namespace modVer3Conv
