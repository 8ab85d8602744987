/*
 * Ties the dialog's controls to their stored values through one table of rows, built on the first
 * call of `settings()` and constant from then on. A row names the control, the table and the
 * column or key, and carries a read rule from stored value to choice index and a write rule for
 * the way back. `readChoice` and `writeValue` apply these rules without touching a database, so
 * loading and saving stay with the caller. Four rows instead share two columns bit by bit; they
 * have empty rules and are read with `readShare`. The two directions are separate on purpose: what
 * a Null shows and what an unselected control writes can differ.
 */
#include "reports/conditions/option_settings.h"

#include "platform/value.h"

namespace conditions {

using platform::Value;

// The names go to the database as they stand, with full-width Ｖ and digits; a half-width spelling
// would be another table name.
QString tableName(OptTable t)
{
    // There is no `default`, so a compiler can warn when an enumerator is added without its name.
    switch (t) {
    case OptTable::V2: return QStringLiteral("オプションＶ２");
    case OptTable::V3: return QStringLiteral("オプションＶ３");
    case OptTable::V4: return QStringLiteral("オプションＶ４");
    case OptTable::V5: return QStringLiteral("オプションＶ５");
    }
    // Reached only by a value outside the enumerators; the result is then an empty name.
    return {};
}

namespace {

using Form = ReadRule::Form;

// Builds a read rule from pairs of stored value and choice, the choice for any other value, and
// the choice for Null. Left at `kAsOther`, Null follows `otherwise`. For example `R({{0, 1}}, 0,
// 1)` turns 0 into choice 1, 5 into choice 0 and Null into choice 1.
ReadRule R(std::vector<std::pair<int, int>> map, int otherwise, int null = kAsOther, Form form = Form::Number)
{
    return ReadRule{form, std::move(map), otherwise, null};
}

// `values` is indexed by the choice, so its order must follow the captions: `W({1, 0}, 0)` writes
// 1 for choice 0 and 0 for choice 1. `none` is for a choice outside the list, such as -1.
WriteRule W(std::vector<int> values, int none, bool text = false)
{
    return WriteRule{std::move(values), none, text};
}

// The position of a caption is its choice index. Reordering a list therefore changes the meaning
// of stored values unless the read and write rules change with it.
QStringList L(std::initializer_list<const char16_t*> captions)
{
    QStringList out;
    for (const char16_t* c : captions)
        out << QString::fromUtf16(c);
    return out;
}

// The usual pairs of rules.
// "1 → 1, any other → 0" / "1 when choice 1 is selected, else 0".
ReadRule oneSelectsOne() { return R({{1, 1}}, 0); }
WriteRule oneWhenOne() { return W({0, 1}, 0); }
// "0 when choice 0 is selected, else 1".
WriteRule zeroWhenZero() { return W({0, 1}, 1); }

// Adds the rows in a fixed order, which for the keys of `オプションＶ５` is also their reading and
// writing order. In designated initializers the fields must follow their declaration order, and
// those left out take the defaults of `Setting`.
std::vector<Setting> makeSettings()
{
    using enum OptTable;
    std::vector<Setting> t;
    auto add = [&](Setting s) { t.push_back(std::move(s)); };
    // `outNo` and `outYes` hold the same two captions in opposite order. With `oneSelectsOne`, a
    // stored 1 thus means 出力する for `Option2` but 出力しない for `Option3`.
    const QStringList outNo = L({u"出力しない", u"出力する"});
    const QStringList outYes = L({u"出力する", u"出力しない"});
    const QStringList place = L({u"主仕上行の場所名称のみ出力する", u"下地材行の場所名称も出力する"});
    const QStringList spec = L({u"規格のみの行を出力する", u"規格のみの行を出力しない"});
    const QStringList sizes = L({u"規格寸法を出力する", u"規格寸法を出力しない"});

    // ---- tab 0 建具集計表 ----
    add({.tab = 0, .label = "建具寸法 小数区分", .control = "Option11",
         .captions = L({u"建具面積は寸法を小数２桁に丸めて計算", u"建具面積は寸法を小数２桁に丸めずに小数３桁で計算"}),
         .table = V2, .column = "建具寸法小数区分", .read = R({{0, 0}}, 1, 0), .write = zeroWhenZero(), .first = 0,
         .changesCalc = true, .emphasis = true});
    // Choice and stored value run opposite ways: 0 shows choice 1, another number choice 0, and
    // choice 0 writes 1. Null shows choice 1. The captions here are the floor-wise ones, because
    // this table is built once and can't follow a project; the type-wise ones come from
    // `floorTypeCaptions` with the project's setting.
    add({.tab = 0, .label = "階別指示", .control = "optTatKaiSiji", .captions = floorTypeCaptions({}), .table = V4,
         .column = "V4_Opt_階別科目別集計建具", .read = R({{0, 1}}, 0, 1), .write = W({1, 0}, 0), .emphasis = true});
    add({.tab = 0, .label = "建具記号変換", .control = "optTatKigoCnv",
         .captions = L({u"建具記号の\"_\"を変換しない", u"建具記号の\"_\"を\"-\"に変換して出力する"}), .table = V2,
         .column = "建具記号変換", .read = R({{0, 0}}, 1, 0), .write = zeroWhenZero(), .emphasis = true});

    // ---- tab 1 仕上計算書 ----
    add({.tab = 1, .label = "行計", .control = "Option2", .captions = outNo, .table = V2, .column = "行計指示",
         .read = oneSelectsOne(), .write = oneWhenOne(), .first = 0, .changesCalc = true, .emphasis = true});
    add({.tab = 1, .label = "自動演算", .control = "Option4",
         .captions = L({u"乗算記号は　\"×\"で出力する", u"乗算記号は　\"＊\"で出力する"}), .table = V2,
         .column = "乗算記号指示", .read = oneSelectsOne(), .write = oneWhenOne(), .first = 0, .changesCalc = true,
         .emphasis = true});
    add({.tab = 1, .label = "増減式　建具記号", .control = "Option5",
         .captions = L({u"建具の巾は 0.5ｍ以下、面積は 0.5㎡以下を 0とする", u"建具の巾は 0.5ｍ以下、面積は 0.5㎡以下も計算する"}),
         .table = V2, .column = "建具開口指示", .read = oneSelectsOne(), .write = oneWhenOne(), .first = 0,
         .changesCalc = true, .emphasis = true});
    add({.tab = 1, .label = "部屋寸法", .control = "Option3", .captions = outYes, .table = V2, .column = "部屋寸法出力設定",
         .read = oneSelectsOne(), .write = oneWhenOne(), .first = 0, .changesCalc = true, .emphasis = true});
    // Stored 1 and 0 are swapped against the choices, and the third choice takes 2, Null and
    // whatever else is stored. With nothing selected the write rule yields no value, so no number
    // is made up for the column.
    add({.tab = 1, .label = "増減式　記号出力", .control = "Option12",
         .captions = L({u"記号と数値 （例：AW1[2.345]）", u"記号のみ　 （例：AW1）", u"記号と寸法 （例：AW1[0.67*3.50]）"}),
         .table = V2, .column = "Opt_10", .read = R({{1, 0}, {0, 1}}, 2), .write = W({1, 0, 2}, kKeep),
         .changesCalc = true, .emphasis = true});
    add({.tab = 1, .label = "資料数量", .control = "optSiageSiryo", .captions = outYes, .table = V4,
         .column = "V4_Opt_資料数量出力設定", .read = oneSelectsOne(), .write = oneWhenOne(), .first = 0,
         .changesCalc = true, .emphasis = true});
    // The column holds the number of decimals itself, 2 or 3, not the choice index. Null or
    // another number shows choice 0, while no selection writes 3.
    add({.tab = 1, .label = "屋根　　勾配係数有効桁数", .control = "Option15",
         .captions = L({u"小数部 ２桁まで有効", u"小数部 ３桁まで有効"}), .table = V4, .column = "V4_Opt_屋根勾配小数桁",
         .read = R({{2, 0}, {3, 1}}, 0), .write = W({2, 3}, 3), .changesCalc = true, .emphasis = true});
    // The two rules lean different ways: a stored value other than 1 shows choice 0, but no
    // selection writes 1, which reads back as choice 1.
    add({.tab = 1, .label = "部屋形状", .control = "optHeyaKeijo", .captions = outYes, .table = V2, .column = "形状表示",
         .read = oneSelectsOne(), .write = zeroWhenZero(), .changesCalc = true});
    add({.tab = 1, .label = "場所名称出力", .control = "OptSCalcBasDsp", .captions = place, .table = V4,
         .column = "V4_Opt_場所印刷_仕上計算書", .read = R({{0, 0}, {1, 1}}, 0), .write = zeroWhenZero(), .emphasis = true});
    // A stored 1 is choice 0 here, and Null falls to choice 1 with the other values.
    // `optSlistOutTek` has the same captions but sends other values to choice 0: a stored 5 gives
    // choice 1 here and choice 0 there.
    add({.tab = 1, .label = "規格行　出力", .control = "Option14", .captions = spec, .table = V3,
         .column = "仕上計算書規格行出力", .read = R({{1, 0}}, 1), .write = W({1, 0}, 0), .emphasis = true});
    // Compared as text, so only "1" after trimming selects choice 0; "01" would not, though the
    // number form would accept it. The write rule is marked as text to match.
    add({.tab = 1, .label = "増減式　有効桁数", .control = "Option13",
         .captions = L({u"小数部 １０桁まで有効", u"小数部 ４桁まで有効"}), .table = V2, .column = "増減式小数設定",
         .read = R({{1, 0}}, 1, kAsOther, Form::Text), .write = W({1, 0}, 0, true), .first = 1, .changesCalc = true,
         .emphasis = true});

    // ---- tab 2 仕上計算書 (fitting deductions) ----
    add({.tab = 2, .label = "仕上リストの単位で増減する", .control = "chk_ShiageTaniZougen", .kind = Control::CheckBox,
         .captions = L({u"仕上リストの単位で増減する"}), .table = V2, .column = "仕上リスト区分", .read = oneSelectsOne(),
         .write = oneWhenOne(), .initial = 0, .changesCalc = true});
    // Only the first character of the stored text decides, so "1" followed by other characters
    // still gives choice 1.
    add({.tab = 2, .label = "巾木の影響ありのとき", .control = "optType3", .captions = L({u"", u""}), .table = V2,
         .column = "建具計算式設定", .read = R({{1, 1}}, 0, kAsOther, Form::FirstChar), .write = W({0, 1}, 0, true),
         .changesCalc = true});

    // ---- tab 3 部位別資料 ----
    add({.tab = 3, .label = "建具ガラス数量", .control = "Option1",
         .captions = L({u"単位が ㎡以外の材料数量も集計する", u"単位が ㎡以外の材料数量は集計しない"}), .table = V2,
         .column = "ガラス資料指示", .read = oneSelectsOne(), .write = oneWhenOne(), .first = 0, .emphasis = true});

    // ---- tab 4 部位別集計表 ----
    add({.tab = 4, .label = "仕上ﾘｽﾄ出力列数", .control = "OptRow", .captions = L({u"6列", u"8列"}), .table = V2,
         .column = "仕上ﾘｽﾄ出力列数", .read = R({{0, 0}}, 1), .write = zeroWhenZero(), .initial = 0, .first = 0,
         .emphasis = true});
    add({.tab = 4, .label = "部位変更空白列出力", .control = "OptSpace", .captions = L({u"空白列を挿入する", u"空白列を挿入しない"}),
         .table = V2, .column = "空白列出力設定", .read = R({{0, 0}}, 1), .write = zeroWhenZero(), .initial = 0, .first = 0,
         .emphasis = true});
    // Null shows choice 0 here, unlike `OptRow` and `OptSpace`, where the missing third argument
    // lets Null fall to choice 1.
    add({.tab = 4, .label = "仕上ﾘｽﾄ出力順", .control = "OptDspOrder", .captions = L({u"部位､仕上ｺｰﾄﾞ順", u"部位別集計編集表示順"}),
         .table = V2, .column = "仕上ﾘｽﾄ出力順", .read = R({{0, 0}}, 1, 0), .write = zeroWhenZero(), .initial = 0,
         .emphasis = true});
    add({.tab = 4, .label = "場所名称出力", .control = "OptBSumBasDsp", .captions = place, .table = V4,
         .column = "V4_Opt_場所印刷_部位別集計表", .read = R({{0, 0}, {1, 1}}, 0), .write = zeroWhenZero(), .emphasis = true});
    add({.tab = 4, .label = "仕上ﾘｽﾄ出力形式", .control = "OptOutSlistType",
         .captions = L({u"主仕上行 場所12文字､名称20文字､規格20文字", u"主仕上行 場所10文字､名称10文字､規格10文字",
                        u"主仕上行 場所12文字､名称20文字､規格20文字", u"主仕上行 場所12文字､名称20文字､規格20文字"}),
         .table = V3, .column = "部位別集計表規格行出力", .read = R({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0),
         .write = W({0, 1, 2, 3}, 0), .emphasis = true});
    add({.tab = 4, .label = "仕上ﾘｽﾄ出力形式", .control = "ChkOutSlistType", .kind = Control::CheckBox,
         .captions = L({u"場所､名称､規格の空白行を詰めて出力する"}), .table = V3, .column = "V3_Opt_3", .read = R({{0, 0}}, 1, 0),
         .write = oneWhenOne(), .initial = 0});
    add({.tab = 4, .label = "数量空白行出力", .control = "OptOutSpaceLine",
         .captions = L({u"数量のない部屋行を出力する", u"数量のない部屋行を出力しない"}), .table = V3,
         .column = "部位別集計表空白行出力", .read = R({{0, 0}}, 1, 0), .write = zeroWhenZero(), .initial = 0, .emphasis = true});

    // ---- tab 5 科目別集計表 ----
    add({.tab = 5, .label = "部位名称出力", .control = "Option6", .captions = L({u"", u"全科目に部位名称を出力する"}), .table = V2,
         .column = "部位名称指示", .read = R({{0, 0}}, 1), .write = zeroWhenZero(), .initial = 0, .first = 0});
    // `Option9` and `Option7` share one column, bit 2 and bit 1, and `Option10` and `Option8`
    // share another the same way. A stored 2 means choice 1 for `Option9` and choice 0 for
    // `Option7`; 3 means choice 1 for both. The empty rules are no substitute for the bits: a
    // write must join both choices, or one control would wipe out the other's.
    add({.tab = 5, .label = "建具本体規格名称出力", .control = "Option9", .captions = sizes, .table = V2,
         .column = "建具付属材規格指示", .bit = 2, .read = ReadRule{}, .write = WriteRule{}, .initial = 0, .changesCalc = true, .emphasis = true});
    add({.tab = 5, .label = "建具付属材規格名称出力", .control = "Option7", .captions = sizes, .table = V2,
         .column = "建具付属材規格指示", .bit = 1, .read = ReadRule{}, .write = WriteRule{}, .initial = 0, .first = 0, .changesCalc = true, .emphasis = true});
    add({.tab = 5, .label = "木材規格名称出力", .control = "Option10", .captions = sizes, .table = V2, .column = "木材規格指示",
         .bit = 2, .read = ReadRule{}, .write = WriteRule{}, .initial = 0, .changesCalc = true, .emphasis = true});
    add({.tab = 5, .label = "木材塗装規格名称出力", .control = "Option8", .captions = sizes, .table = V2, .column = "木材規格指示",
         .bit = 1, .read = ReadRule{}, .write = WriteRule{}, .initial = 0, .first = 0, .changesCalc = true, .emphasis = true});
    add({.tab = 5, .label = "階別(ﾀｲﾌﾟ別)出力順", .control = "OptKaiSort", .captions = L({u"細目ｺｰﾄﾞ優先", u"仕上ﾘｽﾄｺｰﾄﾞ優先"}),
         .table = V3, .column = "V3_Opt_4", .read = R({{1, 1}}, 0), .write = oneWhenOne(), .initial = 0});
    // Null and numbers outside 0 to 2 give `kKeep` instead of a choice, so the reader must test
    // for it before using the result as an index. No selection likewise writes no value.
    add({.tab = 5, .label = "乗算記号", .control = "Option16", .captions = L({u"×", u"＊", u"*"}), .table = V4,
         .column = "V4_Opt_11", .read = R({{0, 0}, {1, 1}, {2, 2}}, kKeep, kKeep), .write = W({0, 1, 2}, kKeep), .initial = 0,
         .changesCalc = true, .readWithoutV2 = true});
    // As with `Option16`, an unknown stored value gives `kKeep`, but the write always has a value:
    // 1 when checked, else 0.
    add({.tab = 5, .label = "空白を詰める", .control = "Check1", .kind = Control::CheckBox, .captions = L({u"空白を詰める"}),
         .table = V4, .column = "V4_Opt_12", .read = R({{0, 0}, {1, 1}}, kKeep, kKeep), .write = oneWhenOne(), .initial = 0,
         .changesCalc = true, .readWithoutV2 = true});
    add({.tab = 5, .label = "寸法の前にWとHを付ける", .control = "Check2", .kind = Control::CheckBox,
         .captions = L({u"寸法の前にWとHを付ける"}), .table = V4, .column = "V4_Opt_13",
         .read = R({{0, 0}, {1, 1}}, kKeep, kKeep), .write = oneWhenOne(), .initial = 0, .changesCalc = true,
         .readWithoutV2 = true});

    // ---- tab 6 仕上リスト ----
    add({.tab = 6, .label = "場所名称　出力", .control = "OptSListBasDsp", .captions = place, .table = V4,
         .column = "V4_Opt_場所印刷_仕上ﾘｽﾄ", .read = R({{0, 0}, {1, 1}}, 0), .write = zeroWhenZero(), .emphasis = true});
    add({.tab = 6, .label = "規格行　出力", .control = "optSlistOutTek", .captions = spec, .table = V3, .column = "V3_Opt_2",
         .read = R({{0, 1}}, 0, 1), .write = W({1, 0}, 0), .emphasis = true});

    // ---- the keys of オプションＶ５, in the order they are read and written ----
    add({.tab = 1, .label = "-仕上/－仕上計", .control = "optMinus", .captions = outYes, .table = V5,
         .column = "MINUS_PRINT_OUT", .read = R({{1, 0}}, 1), .write = W({1, 0}, 0), .changesCalc = true});
    add({.tab = 8, .label = "タイプ拾い", .control = "optType",
         .captions = L({u"階別・タイプ別を共存可能にしない", u"階別・タイプ別を共存可能にする"}), .table = V5,
         .column = "TYPE_COEXIST", .read = oneSelectsOne(), .write = oneWhenOne()});
    add({.tab = 8, .label = "材料・規格マスター", .control = "optMPMaster", .captions = L({u"連動しない", u"連動する"}),
         .table = V5, .column = "MASTER_CONNECT", .read = oneSelectsOne(), .write = oneWhenOne()});
    add({.tab = 5, .label = "階別(タイプ別)括り", .control = "optKaiShiage",
         .captions = L({u"階(タイプ)　－　仕上区分", u"仕上区分　－　階(タイプ)"}), .table = V5, .column = "KAMOKU_TYPE_KUBUN",
         .read = R({{0, 0}}, 1, 0), .write = oneWhenOne()});
    // Choice 1, the 32-byte limit, is stored as 1. No selection also writes 1, so the shorter
    // limit is what an unselected control leaves behind.
    add({.tab = 6, .label = "材料規格　入力", .control = "optSlistMaxByte",
         .captions = L({u"材料・規格名は64バイト入力可能", u"材料・規格名は32バイト入力可能"}), .table = V5,
         .column = "SIAGE_NAME_MAX_BYTE", .read = oneSelectsOne(), .write = zeroWhenZero(), .emphasis = true});
    add({.tab = 6, .label = "仕上ｺｰﾄﾞ　並び", .control = "optSlistCodeSort",
         .captions = L({u"仕上コードは数字で並べる", u"仕上コードは文字で並べる"}), .table = V5, .column = "SIAGE_SIAGECODE_SORT",
         .read = oneSelectsOne(), .write = zeroWhenZero(), .emphasis = true});
    add({.tab = 0, .label = "建具記号入力", .control = "optTatKigoInputX",
         .captions = L({u"建具記号に\"x\"、\"X\"を使用可能とする", u"建具記号に\"x\"、\"X\"を使用不可とする"}), .table = V5,
         .column = "TATKIGO_INPUT_X", .read = R({{0, 0}}, 1), .write = zeroWhenZero(), .emphasis = true});
    add({.tab = 0, .label = "建具WH寸法表示", .control = "TateguWH", .kind = Control::CheckBox,
         .captions = L({u"建具本体規格名称にWH寸法を表示する"}), .table = V5, .column = "TATKIGO_WH_SUNPO",
         .read = R({{0, 0}}, 1, 0), .write = oneWhenOne(), .initial = 0});
    add({.tab = 3, .label = "外部の歩掛面積", .control = "BuibetsuSiryoSuryo",
         .captions = L({u"延べ床面積当りの数量を出力する", u"建築面積当りの数量を出力する"}), .table = V5,
         .column = "BUIBETSUSIRYO_SUURYO", .read = R({{0, 0}}, 1, 0), .write = zeroWhenZero(), .emphasis = true});
    // Null shows choice 1, no output, whereas no selection writes 1, which reads back as choice 0,
    // output. Choice 0 writes 1 and choice 1 writes 0.
    add({.tab = 1, .label = "三角形　根拠　　出力", .control = "optSankaku",
         .captions = L({u"三角形の根拠を出力する", u"三角形の根拠を出力しない"}), .table = V5, .column = "SHOT_SANKAKU",
         .read = R({{0, 1}}, 0, 1), .write = W({1, 0}, 1)});
    return t;
}

} // namespace

// The returned reference stays valid for the rest of the run, and so do pointers to its rows,
// since the constant vector never grows or moves.
const std::vector<Setting>& settings()
{
    // A local static is built on first use, once even when several threads arrive together.
    static const std::vector<Setting> table = makeSettings();
    return table;
}

// Finds a row by its control name, the key to use because labels repeat: 仕上ﾘｽﾄ出力形式 stands on two
// rows. An unknown name gives a null pointer, which the caller must test.
const Setting* setting(const QString& control)
{
    for (const Setting& s : settings())
        if (s.control == control)
            return &s;
    return nullptr;
}

namespace {

// A whole number of the value's text, or nothing.
std::optional<int> wholeNumber(const Value& v)
{
    // A number with a fraction, such as 2.5, gives nothing rather than being cut to 2, and the
    // read rule then treats it as any other value.
    if (v.isNumeric()) {
        const double d = v.toDouble();
        if (d != static_cast<double>(static_cast<long long>(d)) || d < -1e9 || d > 1e9)
            return std::nullopt;
        return static_cast<int>(d);
    }
    if (!v.isText())
        return std::nullopt;
    // `toInt` fails on text that is not a whole number, so " 3 " gives 3 but "3.0" gives nothing.
    bool ok = false;
    const int n = v.asText().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A missing number takes the same way out as one that is not in the map. The first matching pair
// wins.
int choiceOf(const ReadRule& r, std::optional<int> n)
{
    if (n)
        for (const auto& [stored, choice] : r.map)
            if (stored == *n)
                return choice;
    return r.otherwise;
}

} // namespace

// Gives the choice to show for a stored value; the result can be `kKeep` when the rule says so,
// and isn't checked against the number of captions.
int readChoice(const ReadRule& rule, const Value& value)
{
    // Null and empty must be settled before the forms, which would otherwise send them to
    // `otherwise` and lose the separate Null choice: `Option11` shows 0 for Null but 1 for a
    // stored 7.
    if (value.isNull() || value.isEmpty())
        return rule.null == kAsOther ? rule.otherwise : rule.null;
    switch (rule.form) {
    case Form::Number:
        return choiceOf(rule, wholeNumber(value));
    case Form::Text:
    case Form::FirstChar: {
        QString text = value.toDisplayText().trimmed();
        // The first character is taken from the untrimmed text, so a leading space counts and
        // matches no number.
        if (rule.form == Form::FirstChar)
            text = value.toDisplayText().left(1);
        for (const auto& [stored, choice] : rule.map)
            if (text == QString::number(stored))
                return choice;
        return rule.otherwise;
    }
    }
    return rule.otherwise;
}

// The reverse of `readChoice` for one control. With `W({1, 0, 2}, kKeep)` choice 0 gives 1 and
// choice -1 gives nothing; with `W({2, 3}, 3)` choice -1 gives 3. The rule's text mark isn't
// applied here, so storing the number as text is left to the caller.
std::optional<int> writeValue(const WriteRule& rule, int choice)
{
    if (choice >= 0 && choice < static_cast<int>(rule.values.size()))
        return rule.values[static_cast<size_t>(choice)];
    // `kKeep` is a marker and must not reach the database as a number; the empty result tells the
    // caller that there is nothing to write.
    if (rule.none == kKeep)
        return std::nullopt;
    return rule.none;
}

// Reads one control's bit from a column that two controls share; `bit` is 1 or 2. A stored 2 gives
// 1 for bit 2 and 0 for bit 1.
int readShare(int bit, const Value& value)
{
    const auto n = value.isNull() || value.isEmpty() ? std::nullopt : wholeNumber(value);
    // Only 0 to 3 can be made from the two bits. Null, text that is no number, or a value such as
    // 4 gives `kKeep` for both controls, not a choice read from stray bits.
    if (!n || *n < 0 || *n > 3)
        return kKeep;
    return (*n & bit) ? 1 : 0;
}

QStringList floorTypeCaptions(const QString& kaibetuSiji)
{
    // Only "2", blanks around it ignored, selects the type-wise captions; an empty setting, as in
    // the table above, gives the floor-wise ones. Both lists keep あり first, so the stored value
    // means the same under either.
    if (kaibetuSiji.trimmed() == QLatin1String("2"))
        return L({u"ﾀｲﾌﾟ別集計あり", u"ﾀｲﾌﾟ別集計なし"});
    return L({u"階別集計あり", u"階別集計なし"});
}

} // namespace conditions
