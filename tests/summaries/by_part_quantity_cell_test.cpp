// The calculated rows of a by-part cell: an expansion over 1,024 characters
// is stored cut between stars, the cut never inside a character.
#include "summaries/by_part_editor/quantity_cell.h"
#include "support/dbtest.h"

#include <gtest/gtest.h>

namespace by_part_quantity_cell_test {

using namespace summaries::by_part_editor;

namespace {

class ByPartCalculatedRows : public testsupport::DbTest {};

} // namespace

TEST_P(ByPartCalculatedRows, AnOverLongExpansionIsCutOnACharacterBoundary)
{
    auto db = newDatabase();
    const QString a(QChar(0x3042));
    struct Case {
        const char* what;
        QString shown, stored;
    };
    const Case cases[] = {
        {"single bytes", QString(1030, u'A'), QStringLiteral("★") + QString(1024, u'A') + QStringLiteral("★ ")},
        // 2,061 bytes; byte 1,024 is the first of the 512th あ.
        {"the cut inside a character", QStringLiteral("a") + a.repeated(1030),
         QStringLiteral("★a") + a.repeated(511) + QStringLiteral("★ ")},
    };
    for (const Case& c : cases) {
        CellWrite w;
        w.room.floors = {QStringLiteral(" 1")};
        CellLine l;
        l.seqNo = QStringLiteral("5");
        l.formula = c.shown.left(1);
        l.symbolDisplay = c.shown;
        l.lineNo = 1;
        w.rows.lines.push_back(l);
        CalculatedRows out;
        collectCalculated(*db, w, out);
        ASSERT_EQ(out.formulas.size(), 1u) << c.what;
        EXPECT_EQ(out.formulas[0][12].toDisplayText(), c.stored) << c.what;
        ASSERT_EQ(out.formulasNew.size(), 1u) << c.what;
        EXPECT_EQ(out.formulasNew[0][13].toDisplayText(), c.stored) << c.what;
    }
}

TEV_DB_TEST_SUITE(ByPartCalculatedRows);

} // namespace by_part_quantity_cell_test
