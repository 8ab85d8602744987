#include "worktransfer/table_lists.h"

#include "app/name_kinds.h"

namespace mdlConvert {

QStringList TblList_Calc()
{
    return {
        QStringLiteral("P_建具拾３"),
        QStringLiteral("P_仕上ﾘｽﾄB2"),
        QStringLiteral("P_木材拾E91"),
        QStringLiteral("O_共通概要A11"),
        QStringLiteral("O_共通概要A12"),
        QStringLiteral("O_建物科目A2"),
        QStringLiteral("O_建物部分別A3"),
        QStringLiteral("O_建物ﾀｲﾌﾟA4"),
        QStringLiteral("O_仕上ﾘｽﾄB1"),
        QStringLiteral("O_建具拾C1"),
        QStringLiteral("O_建具拾１"),
        QStringLiteral("O_建具拾２"),
        QStringLiteral("印刷情報"),
        QStringLiteral("O_仕上拾Ｄ１"),
        QStringLiteral("O_仕上拾Ｄ９"),
        QStringLiteral("増減式"),
        QStringLiteral("O_木材拾E1"),
        QStringLiteral("O_木材拾E9"),
        QStringLiteral("オプションＶ２"),
        QStringLiteral("ロス率"),
        QStringLiteral("科目設定"),
        QStringLiteral("資料数量設定"),
        QStringLiteral("バージョン"),
        QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"),
        meisho::tableName(meisho::NameTable::Shumoku),
        meisho::tableName(meisho::NameTable::Bubun),
        meisho::tableName(meisho::NameTable::Kamoku),
        meisho::tableName(meisho::NameTable::Bui),
        meisho::tableName(meisho::NameTable::Shukei),
        meisho::tableName(meisho::NameTable::Type),
        meisho::tableName(meisho::NameTable::Heya),
        meisho::tableName(meisho::NameTable::Zairyo),
        meisho::tableName(meisho::NameTable::Tekiyo),
        QStringLiteral("O_仕上ﾘｽﾄB2"),
        QStringLiteral("O_建具拾３"),
        QStringLiteral("O_木材拾E91"),
        QStringLiteral("オプションＶ３"),
        meisho::tableName(meisho::NameTable::Basho),
        meisho::tableName(meisho::NameTable::Naigai),
        meisho::tableName(meisho::NameTable::Kubun),
        QStringLiteral("O_概要２"),
        QStringLiteral("O_概要３"),
        QStringLiteral("部屋形状ﾀｲﾌﾟ"),
        QStringLiteral("オプションＶ４"),
        QStringLiteral("ﾒﾓﾘ式物件"),
        QStringLiteral("O_建具拾1TYPE"),
        QStringLiteral("O_建具拾2TYPE"),
        QStringLiteral("O_建具拾３TYPE"),
        QStringLiteral("O_仕上拾D1TYPE"),
        QStringLiteral("O_仕上拾D9TYPE"),
        QStringLiteral("オプションＶ５"),
        QStringLiteral("大小部位定義"),
        QStringLiteral("O_ショット"),
        QStringLiteral("O_ショット座標"),
        QStringLiteral("細目"),
        QStringLiteral("O_部屋形状"),
        QStringLiteral("O_部屋形状TYPE"),
        QStringLiteral("O_柱型"),
        QStringLiteral("O_柱型TYPE"),
        QStringLiteral("O_ショット三角形")};
}

QStringList TblList_CalcResult()
{
    return {
        QStringLiteral("C_仕上拾D1"),
        QStringLiteral("C_仕上拾D9"),
        QStringLiteral("C_木材拾E1"),
        QStringLiteral("C_木材拾E9"),
        QStringLiteral("C_建具拾"),
        QStringLiteral("C_建具廻"),
        QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ"),
        QStringLiteral("名称未登録"),
        QStringLiteral("増減式"),
        QStringLiteral("増減式新"),
        QStringLiteral("科目鑑"),
        QStringLiteral("部分鑑"),
        QStringLiteral("科目別集計"),
        QStringLiteral("部分別集計"),
        QStringLiteral("仕上計算書"),
        QStringLiteral("P_仕上ﾘｽﾄB1"),
        QStringLiteral("部位別資料"),
        QStringLiteral("バージョン"),
        QStringLiteral("部位別集計横軸"),
        QStringLiteral("部位別集計縦軸"),
        QStringLiteral("O_仕上ﾘｽﾄB1"),
        meisho::tableName(meisho::NameTable::Shumoku),
        meisho::tableName(meisho::NameTable::Bubun),
        meisho::tableName(meisho::NameTable::Kamoku),
        meisho::tableName(meisho::NameTable::Bui),
        meisho::tableName(meisho::NameTable::Shukei),
        meisho::tableName(meisho::NameTable::Type),
        meisho::tableName(meisho::NameTable::Heya),
        meisho::tableName(meisho::NameTable::Zairyo),
        meisho::tableName(meisho::NameTable::Tekiyo),
        QStringLiteral("階構成"),
        meisho::tableName(meisho::NameTable::Basho),
        meisho::tableName(meisho::NameTable::Naigai),
        meisho::tableName(meisho::NameTable::Kubun),
        QStringLiteral("科目階鑑"),
        QStringLiteral("科目別階別集計"),
        QStringLiteral("部分別階別集計"),
        QStringLiteral("O_柱型"),
        QStringLiteral("O_柱型TYPE"),
        QStringLiteral("O_ショット三角形")};
}

QStringList TblList_CheckResult()
{
    return {
        QStringLiteral("名称ﾘｽﾄ"),
        QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ"),
        QStringLiteral("名称未登録"),
        QStringLiteral("P_仕上ﾘｽﾄB1"),
        QStringLiteral("O_建物科目A2"),
        QStringLiteral("バージョン"),
        QStringLiteral("O_仕上ﾘｽﾄB1"),
        meisho::tableName(meisho::NameTable::Shumoku),
        meisho::tableName(meisho::NameTable::Bubun),
        meisho::tableName(meisho::NameTable::Kamoku),
        meisho::tableName(meisho::NameTable::Bui),
        meisho::tableName(meisho::NameTable::Shukei),
        meisho::tableName(meisho::NameTable::Type),
        meisho::tableName(meisho::NameTable::Heya),
        meisho::tableName(meisho::NameTable::Zairyo),
        meisho::tableName(meisho::NameTable::Tekiyo),
        QStringLiteral("階構成"),
        meisho::tableName(meisho::NameTable::Basho),
        meisho::tableName(meisho::NameTable::Naigai),
        meisho::tableName(meisho::NameTable::Kubun),
        QStringLiteral("O_概要３"),
        QStringLiteral("細目"),
        QStringLiteral("O_柱型"),
        QStringLiteral("O_柱型TYPE"),
        QStringLiteral("O_ショット三角形")};
}

QStringList TblList_NameMaster()
{
    return {
        QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"),
        meisho::tableName(meisho::NameTable::Type),
        meisho::tableName(meisho::NameTable::Kamoku),
        meisho::tableName(meisho::NameTable::Zairyo),
        meisho::tableName(meisho::NameTable::Shumoku),
        meisho::tableName(meisho::NameTable::Bubun),
        meisho::tableName(meisho::NameTable::Shukei),
        meisho::tableName(meisho::NameTable::Tekiyo),
        meisho::tableName(meisho::NameTable::Bui),
        meisho::tableName(meisho::NameTable::Heya),
        meisho::tableName(meisho::NameTable::Basho),
        meisho::tableName(meisho::NameTable::Naigai),
        meisho::tableName(meisho::NameTable::Kubun)};
}

QStringList TblList_All()
{
    return {
        QStringLiteral("O_共通概要A11"),
        QStringLiteral("O_共通概要A12"),
        QStringLiteral("O_建物科目A2"),
        QStringLiteral("O_建物部分別A3"),
        QStringLiteral("O_建物ﾀｲﾌﾟA4"),
        QStringLiteral("O_仕上ﾘｽﾄB1"),
        QStringLiteral("O_建具拾C1"),
        QStringLiteral("O_建具拾１"),
        QStringLiteral("O_建具拾２"),
        QStringLiteral("印刷情報"),
        QStringLiteral("O_仕上拾Ｄ１"),
        QStringLiteral("O_仕上拾Ｄ９"),
        QStringLiteral("増減式"),
        QStringLiteral("O_木材拾E1"),
        QStringLiteral("O_木材拾E9"),
        QStringLiteral("部位別集計縦軸"),
        QStringLiteral("オプションＶ２"),
        QStringLiteral("ロス率"),
        QStringLiteral("科目設定"),
        QStringLiteral("資料数量設定"),
        QStringLiteral("バージョン"),
        QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"),
        meisho::tableName(meisho::NameTable::Shumoku),
        meisho::tableName(meisho::NameTable::Bubun),
        meisho::tableName(meisho::NameTable::Kamoku),
        meisho::tableName(meisho::NameTable::Bui),
        meisho::tableName(meisho::NameTable::Shukei),
        meisho::tableName(meisho::NameTable::Type),
        meisho::tableName(meisho::NameTable::Heya),
        meisho::tableName(meisho::NameTable::Zairyo),
        meisho::tableName(meisho::NameTable::Tekiyo),
        QStringLiteral("O_建具拾３"),
        QStringLiteral("O_木材拾E91"),
        QStringLiteral("C_仕上拾D1"),
        QStringLiteral("C_仕上拾D9"),
        QStringLiteral("C_木材拾E1"),
        QStringLiteral("C_木材拾E9"),
        QStringLiteral("C_建具拾"),
        QStringLiteral("C_建具廻"),
        QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ"),
        QStringLiteral("名称未登録"),
        QStringLiteral("増減式新"),
        QStringLiteral("科目鑑"),
        QStringLiteral("部分鑑"),
        QStringLiteral("科目別集計"),
        QStringLiteral("部分別集計"),
        QStringLiteral("仕上計算書"),
        QStringLiteral("P_仕上ﾘｽﾄB1"),
        QStringLiteral("部位別資料"),
        QStringLiteral("部位別集計横軸"),
        QStringLiteral("階構成"),
        QStringLiteral("オプションＶ３"),
        QStringLiteral("P_建具拾３"),
        QStringLiteral("P_木材拾E91"),
        meisho::tableName(meisho::NameTable::Basho),
        meisho::tableName(meisho::NameTable::Naigai),
        meisho::tableName(meisho::NameTable::Kubun),
        QStringLiteral("O_概要２"),
        QStringLiteral("O_概要３"),
        QStringLiteral("科目階鑑"),
        QStringLiteral("科目別階別集計"),
        QStringLiteral("部屋形状ﾀｲﾌﾟ"),
        QStringLiteral("オプションＶ４"),
        QStringLiteral("O_建具拾1TYPE"),
        QStringLiteral("O_建具拾2TYPE"),
        QStringLiteral("O_建具拾３TYPE"),
        QStringLiteral("O_仕上拾D1TYPE"),
        QStringLiteral("O_仕上拾D9TYPE"),
        QStringLiteral("オプションＶ５"),
        QStringLiteral("大小部位定義"),
        QStringLiteral("O_ショット"),
        QStringLiteral("O_ショット座標"),
        QStringLiteral("細目"),
        QStringLiteral("P_仕上ﾘｽﾄB2"),
        QStringLiteral("O_柱型"),
        QStringLiteral("O_柱型TYPE"),
        QStringLiteral("O_ショット三角形"),
        // What the finish list and the registered-names list print: the
        // further specification lines of the finish-list lines and the
        // project's flat name list.
        QStringLiteral("O_仕上ﾘｽﾄB2"),
        QStringLiteral("名称ﾘｽﾄ")};
}

QStringList TblList_OtherOut()
{
    QStringList tables = TblList_Calc();
    const int at = tables.indexOf(QStringLiteral("O_部屋形状TYPE")) + 1;
    tables.insert(at, QStringLiteral("C_木材拾E9"));
    tables.insert(at, QStringLiteral("C_建具拾"));
    tables.insert(at, QStringLiteral("C_建具廻"));
    return tables;
}

QStringList TblList_BuiSum()
{
    return {
        QStringLiteral("O_建物科目A2"),
        QStringLiteral("O_仕上ﾘｽﾄB1"),
        QStringLiteral("O_仕上ﾘｽﾄB2"),
        QStringLiteral("O_仕上拾Ｄ１"),
        QStringLiteral("O_仕上拾Ｄ９"),
        QStringLiteral("C_仕上拾D1"),
        QStringLiteral("C_仕上拾D9"),
        QStringLiteral("P_仕上ﾘｽﾄB1"),
        QStringLiteral("増減式"),
        QStringLiteral("増減式新"),
        QStringLiteral("部位別集計縦軸"),
        QStringLiteral("部位別集計横軸"),
        QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ"),
        meisho::tableName(meisho::NameTable::Bui),
        QStringLiteral("P_建具拾３"),
        QStringLiteral("P_仕上ﾘｽﾄB2"),
        QStringLiteral("P_木材拾E91"),
        QStringLiteral("O_概要３"),
        meisho::tableName(meisho::NameTable::Shumoku),
        meisho::tableName(meisho::NameTable::Kamoku),
        meisho::tableName(meisho::NameTable::Shukei),
        meisho::tableName(meisho::NameTable::Naigai),
        meisho::tableName(meisho::NameTable::Kubun),
        QStringLiteral("科目鑑"),
        QStringLiteral("O_仕上拾D1TYPE"),
        QStringLiteral("O_仕上拾D9TYPE"),
        QStringLiteral("O_柱型"),
        QStringLiteral("O_柱型TYPE"),
        QStringLiteral("O_ショット三角形")};
}

QStringList TblList_KamSum()
{
    return {
        QStringLiteral("O_仕上ﾘｽﾄB1"),
        QStringLiteral("O_仕上ﾘｽﾄB2"),
        QStringLiteral("O_仕上拾Ｄ９"),
        QStringLiteral("P_仕上ﾘｽﾄB1"),
        QStringLiteral("部位別集計横軸"),
        QStringLiteral("科目別集計"),
        QStringLiteral("P_建具拾３"),
        QStringLiteral("P_仕上ﾘｽﾄB2"),
        QStringLiteral("P_木材拾E91"),
        QStringLiteral("科目別階別集計"),
        meisho::tableName(meisho::NameTable::Shumoku),
        meisho::tableName(meisho::NameTable::Kamoku),
        meisho::tableName(meisho::NameTable::Shukei),
        meisho::tableName(meisho::NameTable::Naigai),
        meisho::tableName(meisho::NameTable::Kubun),
        QStringLiteral("科目鑑"),
        QStringLiteral("O_仕上拾D9TYPE"),
        QStringLiteral("O_柱型"),
        QStringLiteral("O_柱型TYPE"),
        QStringLiteral("O_ショット三角形")};
}

QStringList TblList_SumResult()
{
    return {
        QStringLiteral("O_建物科目A2"),
        QStringLiteral("O_仕上ﾘｽﾄB1"),
        QStringLiteral("P_仕上ﾘｽﾄB1"),
        QStringLiteral("科目別集計"),
        QStringLiteral("部分別集計"),
        QStringLiteral("部位別資料"),
        QStringLiteral("科目鑑"),
        QStringLiteral("部分鑑"),
        QStringLiteral("O_概要３"),
        QStringLiteral("科目階鑑"),
        QStringLiteral("科目別階別集計")};
}

QStringList TblList_KamSumResult()
{
    return {
        QStringLiteral("科目階鑑"),
        QStringLiteral("科目別階別集計")};
}

QStringList TblList_OtherResult() { return {QStringLiteral("その他鑑"), QStringLiteral("その他集計")}; }

QStringList TblList_ProofErr()
{
    return {
        QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ")};
}

} // namespace mdlConvert
