#pragma once
// Rows of the cost-item work table `科目別集計ワーク` as the run builds them
// in memory: one value per written column, in the order of `workColumns()`,
// with the extra specification lines 2 to 50 of the row beside them.
#include "platform/value.h"

#include <QString>
#include <QStringList>
#include <array>
#include <initializer_list>
#include <vector>

namespace summaries {

// The written columns of a work row.
enum W : int {
    W_TypeKbn, W_Kbn1, W_Kbn2, W_Key1, W_Key2, W_Key3, W_SiageKbn, W_Kai,
    W_DataKind, W_Shumoku, W_Kamoku, W_Dummy, W_Shukei, W_Naigai, W_SiageSum, W_NaigaiSum,
    W_S_Shumoku, W_S_Kamoku, W_S_Shukei, W_S_Naigai, W_S_Siage, W_S_Kai,
    W_K_Shumoku, W_K_Kamoku, W_K_Shukei, W_K_Naigai, W_K_Siage, W_K_Kai,
    W_Saimoku, W_SaimokuTM, W_SaimokuEda, W_SaimokuKikaku,
    W_ListCode, W_BashoCode, W_BashoName, W_BuiCode, W_BuiName, W_ZairyoCode, W_SiageName,
    W_KikakuCode, W_KikakuName, W_TaniCode, W_TaniName, W_TateguKigo, W_SunpoMae, W_SunpoAto,
    W_Qty, W_Factor, W_ConvQty, W_Qty2, W_Factor2, W_ConvQty2,
    W_GlassW, W_GlassH, W_SunTate, W_SunYoko, W_SunTaka,
    W_Seq, W_SubSeq, W_OutOrder, W_OutOrder2, W_HontaiOrder, W_Kaigyo, W_Price, W_Biko,
    W_HyoBui, W_HyoSiage, W_HyoEda, W_Link1, W_Link2, W_DaiBuiCode, W_DaiBuiName, W_Gosei, W_Ketsugo,
    W_Count
};

// Column names of the written columns, by W.
const QStringList& workColumns();
// The eight key columns of the work tables.
const QStringList& workKeyColumns();

struct WorkRow {
    WorkRow() { v.fill(platform::Value::null()); }
    std::array<platform::Value, W_Count> v;  // unset columns are Null
    // 規格名称２..５０ and 規格ｺｰﾄﾞ２..５０ (index 0 is line 2)
    std::vector<QString> extraNames, extraCodes;
    bool hasExtra() const;

    platform::Value& operator[](W c) { return v[static_cast<size_t>(c)]; }
    const platform::Value& operator[](W c) const { return v[static_cast<size_t>(c)]; }
    QString text(W c) const { return v[static_cast<size_t>(c)].toDisplayText(); }
    long long num(W c) const;
    platform::Currency cur(W c) const;
};

// A list of names from literals.
QStringList nameList(std::initializer_list<const char16_t*> names);

// Names of extra line n (2 to 50) of a column stem: "規格名称２".
QString extraColumn(const char16_t* stem, int n);

} // namespace summaries
