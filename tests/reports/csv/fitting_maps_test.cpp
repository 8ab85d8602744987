// The per-class CSV maps of the fittings summary pinned: the cells of every
// section and row per member (with the prefixes and suffixes of the class
// columns), the totals 159, 181 and 165, and where each map keeps its group
// key (the paint map's is the run's shared key).
#include "platform/messages.h"
#include "reports/csv/fitting_maps.h"

#include <QSet>
#include <gtest/gtest.h>
#include <map>

namespace fitting_maps_test {

using PrintCsvOut::FittingClassCsvMap;
using M = FittingClassCsvMap::Member;
using platform::report::CsvWriter;

namespace {

// "section/row" -> the row's cells as "control" or "prefix<control>suffix".
std::map<QString, QStringList> cellsOf(M m)
{
    // Registration alone fills the writer, so the map can be read back without a layout or a
    // database.
    CsvWriter w;
    FittingClassCsvMap::Register(m, w);
    std::map<QString, QStringList> out;
    int lastCol = 0;
    QString lastKey;
    for (const auto& item : w.items()) {
        const QString key = item.section + QLatin1Char('/') + QString::number(item.row);
        // Column counting restarts when the key changes, so the items of a row must be registered
        // one after another; coming back to an earlier row would be reported as a gap.
        if (key != lastKey)
            lastCol = 0;
        EXPECT_EQ(item.col, lastCol + 1) << key.toStdString(); // no gaps, in column order
        lastCol = item.col;
        lastKey = key;
        // Angle brackets appear only when there is a prefix or suffix, and a blank column stays in
        // the list as an empty string, which keeps the positions right for the checks below.
        out[key] << (item.prefix.isEmpty() && item.suffix.isEmpty() ? item.control
                                                                     : item.prefix + QLatin1Char('<') + item.control + QLatin1Char('>') + item.suffix);
    }
    return out;
}

} // namespace

// The rows share one frame: nine common description columns, the columns of the class, one closing
// column, then the material quantities. The class columns therefore number W - 10 and start at
// index 9.
TEST(FittingClassCsvMaps, EachMemberRegistersTheCellsOfItsClass)
{
    struct Want {
        M m;
        // firstSide is the description columns plus the materials of the first side: 13 + 4 = 17
        // for glass, 11 + 3 = 14 for paint.
        int cells, firstSide;
        QStringList classHead, classDetail, classTotal;
    } wants[] = {
        {M::TatToso, 159, 14, {"Label41"}, {"fld計算式"}, {""}},
        {M::TatGal, 181, 17, {"ｶﾞﾗｽ寸法<Label41>", "ｶﾞﾗｽ寸法<Label42>", "ｶﾞﾗｽ<Label40>"}, {"fldサイズA", "fldサイズB", "fldその他個所"},
         {"", "", "fldその他個所"}},
        {M::TatMoru, 165, 15, {"<Label41>ｺｰｷﾝｸﾞ個所"}, {"fldその他個所"}, {"fldその他個所"}},
        {M::TatKana, 165, 15, {""}, {""}, {""}},
        {M::TatSonota, 165, 15, {"その他<Label40>"}, {"fldその他個所"}, {"fldその他個所"}},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(int(w.m));
        const auto cells = cellsOf(w.m);
        int total = 0;
        for (const auto& [key, row] : cells)
            total += int(row.size());
        // The total equals the rows checked below, so an extra row would be noticed. For glass: 1
        // page heading cell, 6 rows of 17, 2 of 13, 4 of 11 and 2 of 4 make 1 + 102 + 26 + 44 + 8
        // = 181.
        EXPECT_EQ(total, w.cells);
        const int W = FittingClassCsvMap::DescriptionColumns(w.m);
        const int Mm = FittingClassCsvMap::FirstSideMaterials(w.m);
        EXPECT_EQ(W + Mm, w.firstSide);
        EXPECT_EQ(cells.at("PageHeader/1"), QStringList{"Hed内外"});
        for (const char* key : {"GrpHd_P1/1", "GrpHd_P1/3", "GrpHd_P1/5", "Detail_11/1", "Detail_21/1", "Detail_31/1"})
            EXPECT_EQ(cells.at(key).size(), w.firstSide) << key;
        // These two heading rows stop at the description columns and have no cells over the
        // quantities.
        for (const char* key : {"GrpHd_P1/2", "GrpHd_P1/4"})
            EXPECT_EQ(cells.at(key).size(), W) << key;
        for (const char* key : {"GrpHd_P2/1", "GrpHd_P2/3", "GrpHd_P2/5", "Detail_12/1"})
            EXPECT_EQ(cells.at(key).size(), 11) << key;
        EXPECT_EQ(cells.at("GrpHd_P2/2").size(), 4);
        EXPECT_EQ(cells.at("GrpHd_P2/4"), (QStringList{"Lbl階2", "Label32", "", ""}));
        const QStringList head = cells.at("GrpHd_P1/4");
        EXPECT_EQ(head.mid(0, 9), (QStringList{"Lbl階1", "Label1", "Label2", "寸法<Label27>", "寸法<Label28>", "増減寸法<Label23>",
                                               "増減寸法<Label22>", "Label7", "Label9"}));
        EXPECT_EQ(head.mid(9, W - 10), w.classHead);
        EXPECT_EQ(head.last(), QString());
        const QStringList detail = cells.at("Detail_11/1");
        EXPECT_EQ(detail.mid(9, W - 10), w.classDetail);
        EXPECT_EQ(detail[W - 1], QStringLiteral("fld符号"));
        // Cut to the materials of the member: paint has three, so its row ends with fld値13.
        EXPECT_EQ(detail.mid(W), (QStringList{"fld値11", "fld値12", "fld値13", "fld値14"}.mid(0, Mm)));
        const QStringList sub = cells.at("Detail_21/1");
        EXPECT_EQ(sub[3], QStringLiteral("fld計見出し"));
        // Among the class columns, the total row fills just the fldその他個所 ones; the formula and the
        // glass sizes stay blank.
        EXPECT_EQ(sub.mid(9, W - 10), w.classTotal);
        EXPECT_EQ(sub.mid(W), detail.mid(W)); // the quantities of the first side
        EXPECT_EQ(cells.at("Detail_31/1").mid(3, 2), (QStringList{"fldタイプ倍1", "fld計見出し1"}));
        // Straddles the border between the two blocks: the last description column and the first
        // material.
        EXPECT_EQ(cells.at("GrpHd_P1/1").mid(W - 1, 2), (QStringList{"Label10", "fld材料11a"}));
        EXPECT_EQ(cells.at("GrpHd_P2/1").last(), QStringLiteral("fld材料27a"));
    }
    EXPECT_EQ(FittingClassCsvMap::ForMaterialClass(4), M::TatMoru);
    EXPECT_EQ(FittingClassCsvMap::ForMaterialClass(6), M::TatSonota);
    // A class without a map gives an empty optional, which a caller has to test before use.
    EXPECT_FALSE(FittingClassCsvMap::ForMaterialClass(7));
}

// Two maps work on one run context, and their keys are stored in turn to show that neither
// overwrites the other.
TEST(FittingClassCsvMaps, OnlyThePaintMapSharesTheRunsGroupKey)
{
    // A layout with every control the glass map (the widest) names.
    CsvWriter w;
    FittingClassCsvMap::Register(M::TatGal, w);
    FittingClassCsvMap::Register(M::TatToso, w);
    QSet<QString> names;
    // Blank columns name no control and need no field; the set also merges the controls that both
    // maps use.
    for (const auto& item : w.items())
        if (!item.control.isEmpty())
            names.insert(item.control);
    platform::report::LayoutBuilder b(QStringLiteral("fittings"));
    b.section(platform::report::SectionKind::Detail, QStringLiteral("All"), 300);
    int x = 0;
    for (const QString& n : names)
        b.field(n, x++ * 10, 0, 10, 300);
    const platform::report::Layout layout = b.build();

    // Both maps refer to this one context, so it has to outlive them, and later changes to it are
    // seen by them.
    mdlACT::RunContext ctx;
    ctx.CsvFileName = QStringLiteral("/tmp/out.csv");
    platform::ScriptedMessages box;
    FittingClassCsvMap paint(M::TatToso, ctx, box), glass(M::TatGal, ctx, box);
    paint.CsvItemSet(layout);
    glass.CsvItemSet(layout);
    EXPECT_TRUE(paint.IsCsvOut());
    for (int side : {1, 2, 5})
        EXPECT_TRUE(glass.ChkSideBreak(side, false));
    // With no key stored yet, even an empty key counts as a break.
    EXPECT_TRUE(glass.ChkKeyBreak(QString(), false));
    EXPECT_TRUE(glass.ChkKeyBreak(QStringLiteral("A"), true));
    // The call before stored A, so the same key again is no break.
    EXPECT_FALSE(glass.ChkKeyBreak(QStringLiteral("A"), true));
    EXPECT_FALSE(ctx.CsvBreakKey.has_value()); // glass keeps its own
    EXPECT_TRUE(paint.ChkKeyBreak(QStringLiteral("P"), true));
    EXPECT_EQ(ctx.CsvBreakKey.value_or(QString()), QStringLiteral("P"));
    // Storing P through the paint map has left the glass map's key alone.
    EXPECT_EQ(glass.GetBreakKey(), QStringLiteral("A"));
    // Registering again forgets the stored key.
    paint.CsvItemSet(layout);
    EXPECT_FALSE(ctx.CsvBreakKey.has_value());
    // The file name is looked up at the time of the call, so clearing it in the context switches
    // output off for a map that is already set up.
    ctx.CsvFileName.clear();
    EXPECT_FALSE(paint.IsCsvOut());
}

} // namespace fitting_maps_test
