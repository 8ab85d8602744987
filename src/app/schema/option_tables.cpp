#include "app/schema/option_tables.h"

#include <QString>

namespace schema {

namespace {

QString str(const char16_t* s)
{
    return QString::fromUtf16(s);
}

TableDef options()
{
    // One row: the databases of the masters the project uses (whole database
    // names with their prefix), the portion codes given to interior, exterior
    // and shared fittings, the detail-code setting, the start values of the
    // automatic finish codes and room numbers, and the server of a name
    // master that lives on another server.
    return Table(u"オプション", u"masters and code settings of the project")
        .varchar(u"名称ﾏｽﾀｰ", 32)
        .varchar(u"単位ﾏｽﾀｰ", 32)
        .varchar(u"用途ﾏｽﾀｰ", 32)
        .varchar(u"構造ﾏｽﾀｰ", 32)
        .varchar(u"仕上ﾘｽﾄﾌｧｲﾙ", 32)
        .varchar(u"内部建具", 3)
        .varchar(u"外部建具", 3)
        .varchar(u"共用建具", 3)
        .smallint(u"細目設定")
        .varchar(u"仕上ｺｰﾄﾞ初期値", 10)
        .varchar(u"部屋NO初期値", 4)
        .varchar(u"科目設定", 32)
        .varchar(u"名称ﾏｽﾀｰserver名", 32)
        .def();
}

TableDef optionsV2()
{
    // One row of output and input switches: 0/1 flags of the calculation
    // sheets, summaries and screens, the first cost item that gets part names,
    // the part-code ranges whose quantities a fitting reduces (floor, skirting,
    // wall, cornice, ceiling, three ranges each), the demo and backup modes,
    // the connection time-out, the wall deduction formula and the formula
    // decimals ("1": ten places).
    Table t(u"オプションＶ２", u"output and input switches");
    for (const char16_t* c : {u"乗算記号指示", u"行計指示", u"建具開口指示", u"資料有無指示", u"ガラス資料指示",
                              u"部位名称指示"})
        t.tinyint(c).def(0);
    t.varchar(u"工事科目コード", 3);
    t.tinyint(u"建具付属材規格指示").def(0).tinyint(u"木材規格指示").def(0);
    for (const char16_t* part : {u"床", u"巾木", u"壁", u"廻縁", u"天井"})
        for (const char16_t* n : {u"１", u"２", u"３"})
            for (const char16_t* end : {u"Ｓ", u"Ｅ"})
                t.col(str(u"建具部位") + str(part) + str(n) + str(end), SqlType::VarChar, 3);
    t.varchar(u"ﾃﾞﾓﾓｰﾄﾞ", 50);
    for (const char16_t* c : {u"部屋寸法出力設定", u"仕上ﾘｽﾄ出力列数", u"空白列出力設定", u"仕上ﾘｽﾄ出力順",
                              u"仕上ｺｰﾄﾞ自動設定", u"増減式入力設定", u"ｴﾗｰ表示画面設定", u"建具寸法小数区分",
                              u"CSV名称出力設定", u"Opt_10"})
        t.tinyint(c).def(0);
    t.varchar(u"接続ﾀｲﾑｱｳﾄ秒数", 50).varchar(u"建具計算式設定", 50).varchar(u"増減式小数設定", 50);
    for (int n = 14; n <= 20; ++n)
        t.col(QStringLiteral("Opt_%1").arg(n), SqlType::VarChar, 50);
    t.varchar(u"ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞ", 50)
        .tinyint(u"部屋NO自動設定").def(0)
        .tinyint(u"建具記号変換").def(0)
        .tinyint(u"形状表示").def(0)
        .tinyint(u"仕上リスト区分").def(0);
    return t.def();
}

TableDef optionsV3()
{
    // One row, キー 1: name-master display, blank and spec lines of the
    // by-part summary and the calculation sheet, the width of detail codes,
    // the first error display, spare switches 1 to 20 (3: close up blank
    // lines, 4: floor-wise order by finish-list code) and spare texts 21 to 30.
    Table t(u"オプションＶ３", u"summary and sheet switches");
    t.integer(u"キー");
    for (const char16_t* c : {u"名称ﾏｽﾀｰ参照表示", u"部位別集計表空白行出力", u"部位別集計表規格行出力",
                              u"仕上計算書規格行出力"})
        t.tinyint(c).def(0);
    t.tinyint(u"細目コード番号").def(10).tinyint(u"エラー表示初期設定").def(0);
    for (int n = 1; n <= 20; ++n)
        t.col(QStringLiteral("V3_Opt_%1").arg(n), SqlType::TinyInt).def(0);
    for (int n = 21; n <= 30; ++n)
        t.col(QStringLiteral("V3_Opt_%1").arg(n), SqlType::VarChar, 50);
    t.pk(u"PK_オプションＶ３", {u"キー"});
    return t.def();
}

TableDef optionsV4()
{
    // One row, キー 1: the summary settings (finish-class summing of inside,
    // outside and miscellaneous work, the floor or type division, the summary
    // type and its levels for the cost-item summaries), the location printing
    // of the reports, the roof-slope decimals, spare switches 1 to 20 and
    // texts 21 to 30, then the document quantities, the default finish
    // classes and the settings of the export to the estimating program.
    Table t(u"オプションＶ４", u"summary settings and export settings");
    t.integer(u"キー")
        .tinyint(u"V4_Opt_名称ﾏｽﾀｰ取込").def(0)
        .varchar(u"V4_Opt_内部仕上区分集計", 1)
        .varchar(u"V4_Opt_外部仕上区分集計", 1)
        .varchar(u"V4_Opt_雑仕上区分集計", 1)
        .varchar(u"V4_Opt_階別指示", 1)
        .tinyint(u"V4_Opt_科目別集計ﾀｲﾌﾟ").def(0);
    // The level elements: "1", "3", "5", "A", "B", "K" or the combined
    // inside/outside-or-class level "AB", two characters.
    for (int n = 1; n <= 6; ++n)
        t.col(QStringLiteral("V4_Opt_科目別集計要素%1").arg(n), SqlType::VarChar, 2);
    for (int n = 1; n <= 6; ++n)
        t.col(QStringLiteral("V4_Opt_科目別階別集計要素%1").arg(n), SqlType::VarChar, 2);
    for (const char16_t* c : {u"V4_Opt_階別科目別集計選択", u"V4_Opt_階別科目別集計ﾀｲﾌﾟ", u"V4_Opt_階別科目別集計建具",
                              u"V4_Opt_仕上表下地材場所設定", u"V4_Opt_場所印刷_仕上ﾘｽﾄ",
                              u"V4_Opt_場所印刷_部位別集計表", u"V4_Opt_場所印刷_仕上計算書"})
        t.tinyint(c).def(0);
    t.tinyint(u"V4_Opt_屋根勾配小数桁").def(2);
    for (int n = 1; n <= 20; ++n)
        t.col(QStringLiteral("V4_Opt_%1").arg(n), SqlType::TinyInt).def(0);
    for (int n = 21; n <= 30; ++n)
        t.col(QStringLiteral("V4_Opt_%1").arg(n), SqlType::VarChar, 50);
    // The default finish classes are codes of the finish classes (11 to 999).
    t.tinyint(u"V4_Opt_資料数量出力設定").def(0)
        .smallint(u"V4_Opt_仕上区分既定値_内部").def(0)
        .smallint(u"V4_Opt_仕上区分既定値_外部").def(0)
        .smallint(u"V4_Opt_仕上区分既定値_雑").def(0);
    for (const char16_t* c : {u"V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ", u"V4_Opt_TRELVAN_出力数量", u"V4_Opt_TRELVAN_数量端数丸め",
                              u"V4_Opt_TRELVAN_科目別_部位_名称文字セット", u"V4_Opt_TRELVAN_部分別_部位_名称文字セット",
                              u"V4_Opt_TRELVAN_場所名称未入力時設定", u"V4_Opt_TRELVAN_名称空白文字挿入"})
        t.tinyint(c).def(0);
    t.varchar(u"V4_Opt_TRELVAN_内外区分名称記号_左", 50)
        .varchar(u"V4_Opt_TRELVAN_内外区分名称記号_右", 50)
        .varchar(u"V4_Opt_TRELVAN_仕上区分名称記号_左", 50)
        .varchar(u"V4_Opt_TRELVAN_仕上区分名称記号_右", 50)
        .tinyint(u"V4_Opt_TRELVAN_出力バージョン").def(2)
        .varchar(u"V5_Opt_TRELVAN_部位括弧前", 50)
        .varchar(u"V5_Opt_TRELVAN_部位括弧後", 50)
        .varchar(u"V4_Opt_TRELVAN_その他出力条件", 50)
        .tinyint(u"V4_Opt_TRELVAN_建具合算")
        .pk(u"PK_オプションＶ４", {u"キー"});
    return t.def();
}

TableDef optionsV5()
{
    // Project switches by key (TYPE_COEXIST, SIAGE_NAME_MAX_BYTE, ...); a key
    // without a row counts as 0.
    return Table(u"オプションＶ５", u"project switches by key")
        .varchar(u"オプションキー", 32)
        .integer(u"オプション値")
        .pk(u"PK_オプションＶ５", {u"オプションキー"})
        .def();
}

TableDef lossRates()
{
    // Loss rate in per cent of a timber unit code.
    return Table(u"ロス率", u"timber loss rates by unit code")
        .varchar(u"単位ｺｰﾄﾞ", 1)
        .smallint(u"ロス率")
        .pk(u"PK_ロス率", {u"単位ｺｰﾄﾞ"})
        .def();
}

TableDef majorParts()
{
    // Major parts in grid order: code, display name and two ranges of small
    // part codes ("000" when empty).
    return Table(u"大小部位定義", u"major parts and their small part ranges")
        .integer(u"ｷｰ")
        .varchar(u"大部位ｺｰﾄﾞ", 3)
        .varchar(u"表示名称", 40)
        .varchar(u"小部位ｺｰﾄﾞ範囲1下限", 3)
        .varchar(u"小部位ｺｰﾄﾞ範囲1上限", 3)
        .varchar(u"小部位ｺｰﾄﾞ範囲2下限", 3)
        .varchar(u"小部位ｺｰﾄﾞ範囲2上限", 3)
        .pk(u"PK_大小部位定義", {u"ｷｰ"})
        .def();
}

TableDef linkedParts()
{
    // The part codes that a part code typed in the take-off brings along,
    // packed from slot 1, in grid order.
    Table t(u"自動部位設定", u"linked parts of a part code");
    t.varchar(u"元部位コード", 3).integer(u"連番");
    for (int n = 1; n <= 7; ++n)
        t.col(QStringLiteral("連携部位コード%1").arg(n), SqlType::VarChar, 3);
    t.pk(u"PK_自動部位設定", {u"元部位コード"});
    return t.def();
}

TableDef shotParts()
{
    // Part codes that the shot outlines give to floor, skirting, wall,
    // ceiling and cornice; row 0 inside rooms, row 1 outside.
    return Table(u"部位ｺｰﾄﾞ設定", u"part codes of the shot outlines")
        .tinyint(u"内外ﾌﾗｸﾞ")
        .varchar(u"床部位ｺｰﾄﾞ", 3)
        .varchar(u"巾木部位ｺｰﾄﾞ", 3)
        .varchar(u"壁部位ｺｰﾄﾞ", 3)
        .varchar(u"天井部位ｺｰﾄﾞ", 3)
        .varchar(u"廻縁部位ｺｰﾄﾞ", 3)
        .pk(u"PK_部位ｺｰﾄﾞ設定", {u"内外ﾌﾗｸﾞ"})
        .def();
}

TableDef minusParts()
{
    // The part whose quantity a part's finish reduces ("000": none).
    return Table(u"ﾏｲﾅｽ部位設定", u"minus parts")
        .varchar(u"元部位コード", 3)
        .varchar(u"ﾏｲﾅｽ部位", 3)
        .pk(u"PK_ﾏｲﾅｽ部位設定", {u"元部位コード"})
        .def();
}

// Columns of one report group of the print selection. Each entry is a
// suffix of the group's name with its type; "" is the report flag itself.
struct Part {
    const char16_t* suffix;
    SqlType type;
    int size = 0;
};

void group(Table& t, const QString& report, std::initializer_list<Part> parts)
{
    for (const Part& p : parts)
        t.col(report + str(p.suffix), p.type, p.size);
}

constexpr SqlType Flag = SqlType::TinyInt;
constexpr SqlType Small = SqlType::SmallInt;
constexpr SqlType Text = SqlType::VarChar;

// The cost-item summaries: flag, quantity choice, range flag, start and end
// codes of the six summary levels, start page.
void costItemGroup(Table& t, const QString& report)
{
    group(t, report, {{u"", Flag}, {u"出力数量", Small}, {u"範囲", Flag}});
    for (const char16_t* end : {u"S", u"E"})
        for (int n = 1; n <= 6; ++n)
            t.col(report + QStringLiteral("範囲科目") + str(end) + QString::number(n), Text, 3);
    group(t, report, {{u"開始頁", Small}});
}

} // namespace

TableDef printInfoTable()
{
    // The report selection of the project, one row with キー 1: per report
    // its flag, range flag, inside/outside and finish-class filters (0: none),
    // part, floor (type), room and portion ranges (blanks to "zzz"), start
    // page, the comparison projects, the output target and date line, and the
    // cancel flag of a running print. The type take-off reports are the
    // columns beginning with ﾀｲﾌﾟ積算_.
    Table t(u"印刷情報", u"report selection");
    t.integer(u"キー").tinyint(u"出力先").tinyint(u"日付有無").varchar(u"日付", 20);
    group(t, str(u"ﾌﾟﾙｰﾌﾘｽﾄ"),
          {{u"", Flag}, {u"範囲", Flag}, {u"範囲区分", Small}, {u"範囲SEQS", SqlType::Int}, {u"範囲SEQE", SqlType::Int}});
    t.tinyint(u"ﾌﾟﾙｰﾌｴﾗｰﾘｽﾄ").tinyint(u"名称未登録ﾘｽﾄ").tinyint(u"登録名称ﾘｽﾄ");
    group(t, str(u"仕上ﾘｽﾄ"),
          {{u"", Flag}, {u"範囲", Flag}, {u"範囲部位S", Text, 3}, {u"範囲部位E", Text, 3}, {u"開始頁", Small}});
    group(t, str(u"部位別資料"), {{u"", Flag}, {u"範囲", Flag}, {u"範囲仕上区分", Small}});
    group(t, str(u"部位別集計表"),
          {{u"", Flag}, {u"範囲", Flag}, {u"範囲内外", Small}, {u"範囲仕上区分", Small}, {u"範囲部位", Flag},
           {u"範囲部位S", Text, 3}, {u"範囲部位E", Text, 3}, {u"範囲階", Flag}, {u"範囲階S", Text, 2},
           {u"範囲階E", Text, 2}, {u"範囲部屋S", Text, 4}, {u"範囲部屋E", Text, 4}, {u"開始頁", Small}});
    group(t, str(u"仕上計算書"),
          {{u"", Flag}, {u"範囲", Flag}, {u"範囲内外", Small}, {u"範囲仕上区分", Small}, {u"範囲階S", Text, 2},
           {u"範囲階E", Text, 2}, {u"範囲部屋S", Text, 4}, {u"範囲部屋E", Text, 4}, {u"開始頁", Small}});
    group(t, str(u"仕上比較表"), {{u"", Flag}, {u"範囲", Flag}, {u"範囲仕上区分", Small}, {u"開始頁", Small}});
    group(t, str(u"建具本体集計表"),
          {{u"", Flag}, {u"階別指示", Flag}, {u"範囲", Flag}, {u"範囲仕上区分", Small}, {u"開始頁", Small}});
    group(t, str(u"建具集計表"),
          {{u"", Flag}, {u"階別指示", Flag}, {u"範囲", Flag}, {u"範囲内外", Small}, {u"範囲仕上区分", Small},
           {u"材料区分S", Flag}, {u"材料区分E", Flag}, {u"開始頁", Small}});
    group(t, str(u"木材集計表"),
          {{u"", Flag}, {u"範囲", Flag}, {u"範囲内外", Small}, {u"範囲仕上区分", Small}, {u"範囲階S", Text, 2},
           {u"範囲階E", Text, 2}, {u"開始頁", Small}});
    group(t, str(u"木材計算書"),
          {{u"", Flag}, {u"範囲", Flag}, {u"範囲内外", Small}, {u"範囲仕上区分", Small}, {u"範囲階S", Text, 2},
           {u"範囲階E", Text, 2}, {u"範囲部屋S", Text, 4}, {u"範囲部屋E", Text, 4}, {u"開始頁", Small}});
    costItemGroup(t, str(u"科目別集計表"));
    costItemGroup(t, str(u"階別科目別集計表"));
    group(t, str(u"部分別集計表"),
          {{u"", Flag}, {u"範囲", Flag}, {u"範囲部分S", Text, 3}, {u"範囲部分E", Text, 3}, {u"開始頁", Small}});
    t.tinyint(u"印刷中止");
    for (const char16_t* report : {u"部位別集計表", u"科目別集計表", u"階別科目別集計表"})
        group(t, str(report), {{u"比較", Flag}, {u"比較物件", Text, 80}});
    group(t, str(u"建具計算書"), {{u"", Flag}, {u"範囲", Flag}, {u"範囲仕上区分", Small}, {u"開始頁", Small}});
    t.tinyint(u"科目別集計表備考指示");
    group(t, str(u"建具階別集計表"),
          {{u"", Flag}, {u"範囲", Flag}, {u"範囲内外", Small}, {u"範囲仕上区分", Small}, {u"開始頁", Small}});
    group(t, str(u"ﾀｲﾌﾟ積算_部位別集計表"),
          {{u"", Flag}, {u"範囲", Flag}, {u"範囲仕上区分", Small}, {u"範囲部位S", Text, 3}, {u"範囲部位E", Text, 3},
           {u"開始頁", Small}, {u"比較", Flag}, {u"比較物件", Text, 80}});
    group(t, str(u"ﾀｲﾌﾟ積算_仕上計算書"),
          {{u"", Flag}, {u"範囲", Flag}, {u"範囲仕上区分", Small}, {u"範囲ﾀｲﾌﾟS", Text, 2}, {u"範囲ﾀｲﾌﾟE", Text, 2},
           {u"範囲部屋S", Text, 4}, {u"範囲部屋E", Text, 4}, {u"開始頁", Small}});
    for (const char16_t* report : {u"ﾀｲﾌﾟ積算_仕上比較表", u"ﾀｲﾌﾟ積算_建具計算書"})
        group(t, str(report), {{u"", Flag}, {u"範囲", Flag}, {u"範囲仕上区分", Small}, {u"開始頁", Small}});
    group(t, str(u"ﾀｲﾌﾟ積算_建具本体集計表"),
          {{u"", Flag}, {u"階別指示", Flag}, {u"範囲", Flag}, {u"範囲仕上区分", Small}, {u"開始頁", Small}});
    group(t, str(u"ﾀｲﾌﾟ積算_建具集計表"),
          {{u"", Flag}, {u"階別指示", Flag}, {u"範囲", Flag}, {u"範囲内外", Small}, {u"範囲仕上区分", Small},
           {u"材料区分S", Flag}, {u"材料区分E", Flag}, {u"開始頁", Small}});
    group(t, str(u"ﾀｲﾌﾟ積算_建具ﾀｲﾌﾟ別集計表"),
          {{u"", Flag}, {u"範囲", Flag}, {u"範囲内外", Small}, {u"範囲仕上区分", Small}, {u"開始頁", Small}});
    t.tinyint(u"部位別集計表頁").tinyint(u"ﾀｲﾌﾟ積算_部位別集計表頁");
    t.pk(u"PK_印刷情報", {u"キー"});
    return t.def();
}

TableDef versionTable()
{
    // One row, キー 1: the program version that created the project, the one
    // that last calculated or checked it, when that run ended and its outcome
    // (0 not calculated, 1 done, 3 errors, 4 cancelled, 5 no findings,
    // 6 warnings, 7 check cancelled, 10 done without formula checks), and the
    // last numbered schema step of the project.
    Table t(u"バージョン", u"program version and outcome of the last calculation");
    t.smallint(u"キー");
    for (const char16_t* c : {u"作成メジャー", u"作成マイナ", u"作成リビジョン", u"運用メジャー", u"運用マイナ",
                              u"運用リビジョン", u"計算終了年", u"計算終了月", u"計算終了日", u"計算終了時",
                              u"計算終了分"})
        t.smallint(c);
    t.tinyint(u"チェック計算フラグ").varchar(u"PS", 20).integer(u"DBVer").pk(u"PK_バージョン", {u"キー"});
    return t.def();
}

namespace {

TableDef inputEditFlags()
{
    // One row of flags, one per input area in the order of its kind number
    // (0 finish list … 9 outline types): 0 unchanged since the last
    // calculation, 1 changed, 2 (by-part summary only) edited without a
    // summary run.
    Table t(u"入力編集ﾁｪｯｸ", u"input areas changed since the last calculation");
    for (const char16_t* c : {u"ﾘｽﾄ", u"建具", u"仕上", u"木材", u"部位別集計", u"科目別集計", u"概要２", u"概要科目",
                              u"概要部分", u"概要ﾀｲﾌﾟ"})
        t.tinyint(c).def(0);
    return t.def();
}

TableDef backupRegister()
{
    // One row per generation of the calculation backups: the key (YYMMDDHHMM)
    // and its display text ("26年12月15日  22時14分").
    return Table(u"Backup情報", u"generations of the calculation backups")
        .varchar(u"キー", 10)
        .varchar(u"Backup日付", 24)
        .pk(u"PK_Backup情報", {u"キー"})
        .def();
}

} // namespace

std::vector<TableDef> projectOptionTables()
{
    return {options(),      optionsV2(),     optionsV3(),      optionsV4(),
            optionsV5(),    lossRates(),     majorParts(),     linkedParts(),
            shotParts(),    minusParts(),    printInfoTable(), versionTable(),
            inputEditFlags(), backupRegister()};
}

std::vector<TableDef> workOptionTables()
{
    return {options(), optionsV2(), optionsV3(), optionsV4(), optionsV5(), lossRates(), majorParts(),
            printInfoTable(), versionTable()};
}

std::vector<TableDef> basicInfoOptionTables()
{
    return {options(),    optionsV2(),   optionsV3(), optionsV4(), optionsV5(), lossRates(),
            majorParts(), linkedParts(), shotParts(), minusParts()};
}

} // namespace schema
