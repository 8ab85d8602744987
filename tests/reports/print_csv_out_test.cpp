// The CSV mode of a report run: the mode test, the finish calculation
// sheet's map written through the direct path, file names with a suffix, a
// failure that switches the mode off for the rest of the run, a section
// without cells, the break tests and the page sides.
#include "platform/cp932.h"
#include "reports/runtime/print_csv_out.h"
#include "support/scripted_messages.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace print_csv_out_test {

using namespace PrintCsvOut;
using platform::report::CsvWriter;
using platform::report::Layout;
using platform::report::LayoutBuilder;
using platform::report::SectionKind;

namespace {

// The map with its registration open to the test.
class OpenMap : public ShiageKCsvMap {
public:
    using ShiageKCsvMap::ShiageKCsvMap;
    void registerInto(CsvWriter& w) { RegisterItems(w); }
};

// A layout holding every control the map names, each showing its own name.
Layout layoutFor(const CsvWriter& items, const QString& missing = {})
{
    LayoutBuilder b(QStringLiteral("apPrintPSiageK"));
    b.section(SectionKind::Detail, QStringLiteral("Detail"), 300);
    int x = 0;
    for (const auto& item : items.items())
        if (!item.control.isEmpty() && item.control != missing) {
            b.field(item.control, x, 0, 10, 10);
            b.last().text = QStringLiteral(" ") + item.control + QStringLiteral(" ");
            x += 10;
        }
    return b.build();
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing>")};
    const QString text = platform::cp932::decode(f.readAll());
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

class CsvModeTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    mdlACT::RunContext ctx;
    platform::ScriptedMessages box;
    OpenMap map{ctx, box};
    CsvWriter registered;
    void SetUp() override
    {
        ctx.CsvFileName = dir.filePath(QStringLiteral("siage.csv"));
        map.registerInto(registered);
    }
    std::vector<QString> shownTexts() const
    {
        std::vector<QString> texts;
        for (const auto& c : box.calls()) {
            EXPECT_EQ(c.title, QStringLiteral("確認"));
            texts.push_back(c.text);
        }
        return texts;
    }
};

TEST_F(CsvModeTest, ModeNeedsAFileNameAndNoError)
{
    EXPECT_TRUE(map.IsCsvOut());
    mdlACT::RunContext printing;
    OpenMap other(printing, box);
    EXPECT_FALSE(other.IsCsvOut());
    other.CsvOpen(QString()); // nothing happens outside CSV mode
    EXPECT_TRUE(box.calls().empty());
}

TEST_F(CsvModeTest, FinishCalculationSheetSectionsInTheirRowsAndColumns)
{
    Layout layout = layoutFor(registered);
    layout.setVisible(QStringLiteral("Lbl_E_Mei"), false); // a hidden control gives an empty cell, no suffix
    layout.setText(QStringLiteral("GFot床1"), QStringLiteral(" 12.50 "));
    layout.setText(QStringLiteral("fld計算式"), QStringLiteral("2.0*\"A\""));
    map.CsvItemSet(layout);
    map.CsvOpen(QString());
    for (const char* s : {"GroupHeader", "Detail", "Detail", "Detail_Space", "GroupFooter"})
        map.CsvPut(QString::fromUtf8(s));
    map.CsvClose();
    EXPECT_TRUE(box.calls().empty());

    const QStringList lines = readLines(ctx.CsvFileName);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], QStringLiteral("\"\",\"\",\"\",\"Label4\",\"Label6\",\"Label8\",\"Lbl_Saidai_Mei\",\"\","
                                       "\"Lbl_Zogen_MEI\",\"\",\"\",\"Lbl_F_Mei\",\"Lbl_S_Mei\",\"Lbl_L_Mei\","
                                       "\"Lbl_M_Mei\""));
    // Row 5: its fixed texts, no padding to the widest line.
    EXPECT_EQ(lines[4], QStringLiteral("\"Label26\",\"ｺｰﾄﾞ\",\"仕　上　名　称\",\"Label28\",\"Label36\",\"Label29\","
                                       "\"Label30\",\"\",\"Label31\",\"Label32\""));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("\"fld部位名称\",\"fld仕上CD_CSVOUT\",\"fld仕上NM_CSVOUT\",")));
    EXPECT_TRUE(lines[5].contains(QStringLiteral(",\"2.0*\"\"A\"\"\",\"fld計\",\"fld数量\",")));
    EXPECT_EQ(lines[5], lines[6]);
    EXPECT_EQ(lines[7], QStringLiteral("\"\",\"\",\"\",\"\",\"\",\"\",\"\""));
    EXPECT_TRUE(lines[8].startsWith(QStringLiteral("\"GFotLabel1\",\"12.50㎡\",\"GFot床2㎡／Ｓ\",\"GFotLabel4\",")));
    EXPECT_TRUE(lines[9].startsWith(QStringLiteral("\"GFotLabel10\",\"GFot天井1㎡\",")));
    // Each line has the cells its row registers.
    QList<int> cells;
    for (const QString& l : lines)
        cells << int(l.count(QStringLiteral("\",\""))) + 1;
    EXPECT_EQ(cells, (QList<int>{15, 15, 15, 15, 10, 10, 10, 7, 9, 9}));
}

TEST_F(CsvModeTest, SuffixGoesBeforeTheExtension)
{
    const Layout layout = layoutFor(registered);
    map.CsvItemSet(layout);
    map.CsvOpen(QStringLiteral("木製"));
    map.CsvPut(QStringLiteral("Detail"));
    map.CsvClose();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("siage_木製.csv"))));
    EXPECT_FALSE(QFile::exists(ctx.CsvFileName));
}

TEST_F(CsvModeTest, FailedOpenIsToldOnceAndEndsTheCsvOfTheRun)
{
    ctx.CsvFileName = dir.filePath(QStringLiteral("no/such/folder/siage.csv"));
    const Layout layout = layoutFor(registered);
    map.CsvItemSet(layout);
    map.CsvOpen(QString());
    map.CsvPut(QStringLiteral("Detail"));
    map.CsvPut(QStringLiteral("GroupFooter"));
    map.CsvClose();
    EXPECT_EQ(shownTexts(), std::vector<QString>{kOpenFailed});
    EXPECT_FALSE(map.IsCsvOut());
    // A new registration starts the mode again.
    map.CsvItemSet(layout);
    EXPECT_TRUE(map.IsCsvOut());
}

TEST_F(CsvModeTest, SectionWithoutCellsIsToldEachTimeAndTheModeStays)
{
    const Layout layout = layoutFor(registered);
    map.CsvItemSet(layout);
    map.CsvOpen(QString());
    map.CsvPut(QStringLiteral("PageHeader"));
    map.CsvPut(QStringLiteral("PageHeader"));
    EXPECT_EQ(shownTexts(), (std::vector<QString>{kWriteFailed, kWriteFailed}));
    EXPECT_TRUE(map.IsCsvOut());
    map.CsvClose();
    EXPECT_TRUE(QFile::exists(ctx.CsvFileName));
}

TEST_F(CsvModeTest, MapNamingAControlTheLayoutLacksFailsAtOnce)
{
    const Layout layout = layoutFor(registered, QStringLiteral("GHed部屋名称"));
    EXPECT_THROW(map.CsvItemSet(layout), std::invalid_argument);
}

TEST_F(CsvModeTest, BreakTestsStoreOnlyWhenAsked)
{
    // Key: unset at start, so any key is a break.
    EXPECT_TRUE(map.ChkKeyBreak(QStringLiteral("A"), false));
    EXPECT_TRUE(map.ChkKeyBreak(QStringLiteral("A"), false)); // not stored: again a break
    EXPECT_TRUE(map.ChkKeyBreak(QStringLiteral("A"), true));
    EXPECT_FALSE(map.ChkKeyBreak(QStringLiteral("A"), true));
    EXPECT_EQ(map.GetBreakKey(), QStringLiteral("A"));
    // The key is the run's: another map of the same run sees it.
    OpenMap other(ctx, box);
    EXPECT_FALSE(other.ChkKeyBreak(QStringLiteral("A"), false));
    // Side: 0 at start.
    EXPECT_FALSE(map.ChkSideBreak(0, true));
    EXPECT_TRUE(map.ChkSideBreak(1, false));
    EXPECT_TRUE(map.ChkSideBreak(1, true));
    EXPECT_FALSE(map.ChkSideBreak(1, true));
}

TEST_F(CsvModeTest, PageSidesJoinedAndASideShortOfRowsIsTold)
{
    const Layout layout = layoutFor(registered);
    map.CsvItemSet(layout);
    map.CsvSetTitle(dir.path(), 0, 1, 3, 1, 3);
    map.TempOpen(1);
    map.TempPut(QStringLiteral("Detail"), 1);
    map.TempClose();
    map.TempOpen(2);
    map.TempPut(QStringLiteral("Detail"), 2);
    map.TempClose();
    map.CsvMake(QStringLiteral("1"), 0);
    EXPECT_TRUE(box.calls().empty());
    const QStringList lines = readLines(dir.filePath(QStringLiteral("siage_1.csv")));
    ASSERT_EQ(lines.size(), 1);
    // Titles of side 1 (columns 1 to 3), then the data of side 1 and side 2.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("\"fld部位名称\",\"fld仕上CD_CSVOUT\",\"fld仕上NM_CSVOUT\","
                                                   "\"fld規格名称\",")));
    EXPECT_EQ(lines[0].count(QStringLiteral("fld規格名称")), 2);

    // Side 2 with fewer rows than side 1: told, and the mode is off.
    map.TempOpen(1);
    map.TempPut(QStringLiteral("GroupFooter"), 1);
    map.TempOpen(2);
    map.TempPut(QStringLiteral("Detail"), 2);
    map.CsvMake(QString(), 0);
    EXPECT_EQ(shownTexts(), std::vector<QString>{kMakeFailed});
    EXPECT_FALSE(map.IsCsvOut());
}

} // namespace

} // namespace print_csv_out_test
