#pragma once
// 建具記号一括置換: the formula lines of the finish take-off and of the type
// take-off that use one fitting symbol, and the replacement of that symbol
// by another in the lines the user ticks.
//
// The search's use test: the symbol read at a position of the formula
// (D9_Cal::Get_SikiKigo, cut at its last ":") equals the old symbol exactly
// (case and width included) and is followed by an operator, a bracket, the
// end of the formula, or ":" and W or H (either case). So "AW1+AW12" uses
// AW1 once, "AW1:W*2" uses it, and "AW1:L", "aw1" and "ＡＷ1" do not. In a
// ticked line the replacement also changes the symbol before a colon and
// any other letter, so that "AW1+AW1:L" keeps no reference to the old one.
#include "finishlist/code_search.h"
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace fittings::commands {

// The conditions of the search window. `category` and `kind` as the
// finish-code search has them (finishlist::SearchCategory, SearchKind).
struct ReplaceConditions {
    QString symbol;       // the old symbol, trailing blanks removed
    int finishClass = -1; // -1: no class chosen
    int category = finishlist::AnyCategory;
    int kind = finishlist::BothKinds;
    QString floorItem;    // 階別: the chosen floor item ("1階"), "" for all
    int typeCode = -1;    // ﾀｲﾌﾟ別: the chosen type code, -1 for all
};

// One listed formula line (the columns 2 to 13 of the result grid).
struct SymbolUse {
    QString className; // 仕上区分名称, "" without a name
    bool type = false; // false 階別 (O_仕上拾Ｄ９), true ﾀｲﾌﾟ別 (O_仕上拾D9TYPE)
    QString floor;     // 階ｺｰﾄﾞ1 (floor or type code)
    QString roomNo;    // 部屋ＮＯ, trimmed
    QString roomName;
    QString formula;   // 増減式 as stored
    long long key1 = 0, key2 = 0, key3 = 0;
    long long seq = 0; // ＳＥＱＮＯ of the line
    QString kubun;     // 区分
};

inline const QString kKindFloorWise = QStringLiteral("階別");
inline const QString kKindTypeWise = QStringLiteral("ﾀｲﾌﾟ別");

// The refusal of an old (or new) symbol: "建具記号が未入力です。" when
// empty, "２桁以下の建具記号は置換できません。" for two characters or fewer
// (old symbol only); empty when it may be used.
QString OldSymbolRefusal(const QString& symbol);
QString NewSymbolRefusal(const QString& symbol);

// Whether `formula` (trailing blanks removed) uses `symbol` (the use test above).
bool UsesSymbol(QStringView formula, QStringView symbol, bool tatKigoInputX);
// `formula` (trailing blanks removed) with every use of `from` replaced by
// `to`, the symbol before a colon and any letter included; the formula
// unchanged (but for its trailing blanks) without one.
QString ReplaceSymbol(QStringView formula, QStringView from, const QString& to, bool tatKigoInputX);

// The symbol lists of both windows: the distinct symbols of O_建具拾１,
// then those of O_建具拾1TYPE, distinct as exact texts (case and width
// count), joined without removing duplicates and sorted.
QStringList SymbolList(platform::db::Connection& project);
// The floor items of 階別: "", then 階ｺｰﾄﾞ + "階" of every floor of
// 階構成 other than GG and ZZ, in キー order.
QStringList ReplaceFloorItems(platform::db::Connection& project);

// The formula lines that use the symbol under the conditions, floor-wise
// lines first, each kind by floor and room number. The class clause reads
// the project's class options. Typed values are bound. Errors go to the caller.
std::vector<SymbolUse> FindSymbolUses(platform::db::Connection& project, const ReplaceConditions& q,
                                      bool tatKigoInputX);

// Rewrites the formula of every line of `ticked` whose formula changes, in
// one transaction (all or nothing; the error goes to the caller). A line
// whose stored formula is no longer the listed one is left alone. The
// number of lines written; 0 writes nothing.
int ReplaceSymbolUses(platform::db::Connection& project, const std::vector<SymbolUse>& ticked, const QString& from,
                      const QString& to, bool tatKigoInputX);

// ChkD1Find: whether room `key1` exists in O_仕上拾Ｄ１ (`typeF` 1) or in
// O_仕上拾D1TYPE (any other value).
bool ChkD1Find(platform::db::Connection& project, long long key1, int typeF);

} // namespace fittings::commands
