#pragma once
// The CSV item maps of the fittings summary (建具集計表) for one material
// class each, for a report whose table runs over page sides: paint
// (PrintCsvOut_TatToso), glass (PrintCsvOut_TatGal), mortar and caulking
// (PrintCsvOut_TatMoru), hardware (PrintCsvOut_TatKana) and other
// (PrintCsvOut_TatSonota). The first side carries the fitting's description
// (floor, symbol, shape, width, height and their increase, area, places,
// the class columns, the sign) and three or four material columns, every
// further side seven material columns. The paint map keeps its group key in
// the run context, shared with the other maps of the run; the others keep
// their own. A fittings summary kind takes the map of its class at
// registration; the maps are data, pinned by their tests.
#include "reports/runtime/print_csv_out.h"

namespace PrintCsvOut {

class FittingClassCsvMap : public CsvMap {
public:
    enum class Member { TatToso, TatGal, TatMoru, TatKana, TatSonota };
    FittingClassCsvMap(Member member, mdlACT::RunContext& ctx, platform::Messages& messages)
        : CsvMap(ctx, messages, member == Member::TatToso ? KeyStore::Shared : KeyStore::Own), member_(member)
    {
    }
    // The map of a material class of the fittings summary (1 paint, 2
    // glass, 3 and 4 mortar and caulking, 5 hardware, 6 other); none for 7.
    static std::optional<Member> ForMaterialClass(int materialClass);
    // The last description column of the first side (W) and its material
    // columns (M).
    static int DescriptionColumns(Member m) { return m == Member::TatGal ? 13 : 11; }
    static int FirstSideMaterials(Member m) { return m == Member::TatToso ? 3 : 4; }

    // Keeps the layout, registers the map, and forgets the stored side and
    // group key.
    void CsvItemSet(const platform::report::Layout& layout)
    {
        CsvMap::CsvItemSet(layout);
        resetBreaks();
    }
    // The cells of a member's map.
    static void Register(Member m, platform::report::CsvWriter& writer);
    Member member() const { return member_; }

protected:
    void RegisterItems(platform::report::CsvWriter& writer) override { Register(member_, writer); }

private:
    Member member_;
};

} // namespace PrintCsvOut
