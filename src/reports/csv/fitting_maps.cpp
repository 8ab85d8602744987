#include "reports/csv/fitting_maps.h"

namespace PrintCsvOut {

using platform::report::CsvWriter;

namespace {

// A cell: a control (with a fixed prefix or suffix), or empty.
struct FitCell {
    QString control, prefix, suffix;
};
FitCell fc(const char* control, const char* prefix = "", const char* suffix = "")
{
    return {QString::fromUtf8(control), QString::fromUtf8(prefix), QString::fromUtf8(suffix)};
}

void fitRow(CsvWriter& w, const QString& section, int row, const std::vector<FitCell>& cells)
{
    int col = 1;
    for (const FitCell& c : cells)
        w.addItem(row, col, section, c.control, c.prefix, c.suffix);
}

std::vector<FitCell> fitEmpty(int n) { return std::vector<FitCell>(size_t(std::max(0, n))); }
std::vector<FitCell> operator+(std::vector<FitCell> a, const std::vector<FitCell>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Controls stem + from .. to + tail ("fld材料" 11..14 "a").
std::vector<FitCell> fitRange(const char* stem, int from, int to, const char* tail = "")
{
    std::vector<FitCell> out;
    for (int n = from; n <= to; ++n)
        out.push_back({QString::fromUtf8(stem) + QString::number(n) + QString::fromUtf8(tail), {}, {}});
    return out;
}

} // namespace

std::optional<FittingClassCsvMap::Member> FittingClassCsvMap::ForMaterialClass(int materialClass)
{
    switch (materialClass) {
    case 1: return Member::TatToso;
    case 2: return Member::TatGal;
    case 3:
    case 4: return Member::TatMoru;
    case 5: return Member::TatKana;
    case 6: return Member::TatSonota;
    default: return std::nullopt;
    }
}

void FittingClassCsvMap::Register(Member m, CsvWriter& w)
{
    const int W = DescriptionColumns(m), M = FirstSideMaterials(m);
    // The class columns 10 to W-1 of the heading, the detail line and the
    // total lines.
    std::vector<FitCell> head, detail, total;
    switch (m) {
    case Member::TatToso:
        head = {fc("Label41")};
        detail = {fc("fld計算式")};
        total = fitEmpty(1);
        break;
    case Member::TatGal:
        head = {fc("Label41", "ｶﾞﾗｽ寸法"), fc("Label42", "ｶﾞﾗｽ寸法"), fc("Label40", "ｶﾞﾗｽ")};
        detail = {fc("fldサイズA"), fc("fldサイズB"), fc("fldその他個所")};
        total = fitEmpty(2) + std::vector<FitCell>{fc("fldその他個所")};
        break;
    case Member::TatMoru:
        head = {fc("Label41", "", "ｺｰｷﾝｸﾞ個所")};
        detail = {fc("fldその他個所")};
        total = {fc("fldその他個所")};
        break;
    case Member::TatKana:
        head = fitEmpty(1);
        detail = fitEmpty(1);
        total = fitEmpty(1);
        break;
    case Member::TatSonota:
        head = {fc("Label40", "その他")};
        detail = {fc("fldその他個所")};
        total = {fc("fldその他個所")};
        break;
    }
    const QString p1 = QStringLiteral("GrpHd_P1"), p2 = QStringLiteral("GrpHd_P2");
    fitRow(w, QStringLiteral("PageHeader"), 1, {fc("Hed内外")});
    fitRow(w, p1, 1, fitEmpty(W - 1) + std::vector<FitCell>{fc("Label10")} + fitRange("fld材料", 11, 10 + M, "a"));
    fitRow(w, p1, 2, fitEmpty(W));
    fitRow(w, p1, 3, fitEmpty(W - 1) + std::vector<FitCell>{fc("Label11")} + fitRange("fld規格", 11, 10 + M, "a"));
    fitRow(w, p1, 4,
           std::vector<FitCell>{fc("Lbl階1"), fc("Label1"), fc("Label2"), fc("Label27", "寸法"), fc("Label28", "寸法"),
                                fc("Label23", "増減寸法"), fc("Label22", "増減寸法"), fc("Label7"), fc("Label9")} +
               head + fitEmpty(1));
    fitRow(w, p1, 5, fitEmpty(W) + fitRange("fld単位", 11, 10 + M));
    fitRow(w, p2, 1, fitEmpty(3) + std::vector<FitCell>{fc("Label36")} + fitRange("fld材料", 21, 27, "a"));
    fitRow(w, p2, 2, fitEmpty(4));
    fitRow(w, p2, 3, fitEmpty(3) + std::vector<FitCell>{fc("Label37")} + fitRange("fld規格", 21, 27, "a"));
    fitRow(w, p2, 4, std::vector<FitCell>{fc("Lbl階2"), fc("Label32")} + fitEmpty(2));
    fitRow(w, p2, 5, fitEmpty(4) + fitRange("fld単位", 21, 27));
    fitRow(w, QStringLiteral("Detail_11"), 1,
           std::vector<FitCell>{fc("fld階1"), fc("fld建具記号1"), fc("fld形状"), fc("fld巾"), fc("fld高さ"), fc("fld増減巾"),
                                fc("fld増減高さ"), fc("fld建具面積"), fc("fld個所")} +
               detail + std::vector<FitCell>{fc("fld符号")} + fitRange("fld値", 11, 10 + M));
    fitRow(w, QStringLiteral("Detail_12"), 1, fitEmpty(4) + fitRange("fld値", 21, 27));
    fitRow(w, QStringLiteral("Detail_21"), 1,
           fitEmpty(3) + std::vector<FitCell>{fc("fld計見出し")} + fitEmpty(3) +
               std::vector<FitCell>{fc("fld建具面積"), fc("fld個所")} + total + fitEmpty(1) + fitRange("fld値", 11, 10 + M));
    fitRow(w, QStringLiteral("Detail_31"), 1,
           fitEmpty(3) + std::vector<FitCell>{fc("fldタイプ倍1"), fc("fld計見出し1")} + fitEmpty(2) +
               std::vector<FitCell>{fc("fld建具面積"), fc("fld個所")} + total + fitEmpty(1) + fitRange("fld値", 11, 10 + M));
}

} // namespace PrintCsvOut
