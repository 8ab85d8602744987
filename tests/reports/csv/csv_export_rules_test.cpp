// The rules of the CSV export without a database: the report codes of the
// CSV run against the print dispatcher's arguments of the same report (only
// the CSV cells, the quantity of the cost-item summaries and the fittings
// summaries' material class and start page differ); the output name's
// completion and refusals; the family of existing files; the file-safe
// class names; the calculation states.
#include "platform/paths.h"
#include "reports/csv/csv_create.h"
#include "reports/selection/csv_print_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace csv_export_rules_test {

using namespace Csv_Create;
using FPrint_logic::PrintInfoRow;

// For a row of the table, builds the argument list twice from the same work file row, once as
// print and once as CSV, and derives the expected CSV cell from the print cell. A change to a
// print argument thus has to reach the CSV run too, or the comparison fails.
TEST(CsvPrintMainCodes, EachCodeGivesThePrintArgumentsWithItsCsvFields)
{
    struct Row {
        int code;
        const char* program;
        // Field positions as the called program counts them, where cells[0] is field 5; 0 means
        // the report has no such field. For code 60, fields = 10 means six cells, and file = 10 is
        // the last of them, cells[5].
        int fields, file, split, temp;
        // 0 where the report takes no class. The class does not follow from the code's last digit:
        // 83 gives 3, but 84 gives 5.
        int material;
    } table[] = {
        {60, "saglst", 10, 10, 0, 0, 0},      {10, "BuiSiryou", 9, 9, 0, 0, 0},     {90, "buibetSpc", 14, 10, 11, 12, 0},
        {190, "buibetTypeSpc", 14, 10, 11, 12, 0}, {20, "ShiageK", 11, 10, 0, 0, 0}, {65, "SHikaku", 9, 8, 0, 0, 0},
        {71, "Tateguk", 10, 9, 0, 0, 0},      {70, "Tategu", 9, 8, 0, 0, 0},        {81, "TateguS", 12, 8, 9, 10, 1},
        {82, "TateguS", 12, 8, 9, 10, 2},     {83, "TateguS", 12, 8, 9, 10, 3},     {84, "TateguS", 12, 8, 9, 10, 5},
        {85, "TateguS", 12, 8, 9, 10, 6},     {86, "TateguS", 12, 8, 9, 10, 7},     {30, "mokzai", 8, 6, 7, 8, 0},
        {40, "MokuK", 11, 11, 0, 0, 0},       {91, "kamoku", 22, 20, 0, 0, 0},      {92, "kamoku", 22, 20, 0, 0, 0},
        {50, "bubun", 10, 10, 0, 0, 0},       {72, "TateguKaik", 9, 8, 0, 0, 0},    {120, "ShiageTypeK", 11, 10, 0, 0, 0},
        {165, "SHikakuType", 9, 8, 0, 0, 0},  {171, "TateguTypek", 10, 9, 0, 0, 0}, {170, "TateguTypeHon", 9, 8, 0, 0, 0},
        {181, "TateguTypeS", 12, 8, 9, 10, 1}, {184, "TateguTypeS", 12, 8, 9, 10, 5}, {186, "TateguTypeS", 12, 8, 9, 10, 7},
        {172, "TateguType", 9, 8, 0, 0, 0},
    };
    // The table above has 28 rows, so this count is what notices a code added or dropped outside
    // it.
    EXPECT_EQ(PrintmainM::CsvReportCodes().size(), 31u);
    EXPECT_EQ(PrintmainM::CsvCodeOf(99), nullptr);
    // These values are chosen to differ from what the CSV run must send: start page 7 against "0",
    // quantity 0 against "1". A value simply passed through from the row would fail below.
    PrintInfoRow row = FPrint_logic::NewRowDefaults(FPrint_logic::RowKind::WorkFile);
    row.set(QStringLiteral("建具集計表範囲"), 1);
    row.set(QStringLiteral("建具集計表開始頁"), 7);
    row.set(QStringLiteral("科目別集計表出力数量"), 0);
    row.set(QStringLiteral("部位別集計表比較"), 1);
    row.set(QStringLiteral("部位別集計表比較物件"), QStringLiteral("比較先"));
    mdlACT::DispatchInputs in;
    in.workFile = QStringLiteral("/w/WKQ80_x.Q80");
    in.hasV4 = true;
    PrintmainM::CsvRunValues v{QStringLiteral("/out/a.csv"), 5, QStringLiteral("/tmp/run/"), 1};
    for (const Row& r : table) {
        SCOPED_TRACE(r.code);
        const PrintmainM::CsvReportCode* c = PrintmainM::CsvCodeOf(r.code);
        ASSERT_NE(c, nullptr);
        const mdlACT::DispatchReport* rep = mdlACT::ReportOfNumber(c->report);
        ASSERT_NE(rep, nullptr);
        EXPECT_EQ(rep->program, QString::fromLatin1(r.program));
        EXPECT_EQ(c->materialClass, r.material);
        // The print side gets the same material class, so the class cell agrees and does not show
        // up as a further difference.
        const mdlACT::ReportArgs print = mdlACT::ReportArgsFor(*rep, row, in, c->materialClass);
        const mdlACT::ReportArgs csv = PrintmainM::CsvArgsFor(*c, row, in, v);
        ASSERT_EQ(csv.cells.size() + 4, r.fields);
        ASSERT_EQ(print.cells.size(), csv.cells.size());
        EXPECT_EQ(csv.workFile, print.workFile);
        for (int i = 0; i < csv.cells.size(); ++i) {
            // Turns the cell index into the field number used in the table; the four fields before
            // it are not among the cells.
            const int field = i + 5;
            QString want = print.cells[i];
            if (field == r.file)
                want = v.fileName;
            else if (r.split && field == r.split)
                want = QStringLiteral("5");
            else if (r.temp && field == r.temp)
                want = v.tempDir;
            else if (r.material && field == 7)
                want = QStringLiteral("0");
            else if (c->report == 10 || c->report == 11) {
                // The row asks for quantity 0, yet field 12 must be "1", the value the run was
                // given.
                if (field == 12)
                    want = QStringLiteral("1");
            }
            // Guards the table itself: if the print cell already held the CSV value, the equality
            // below would pass even when nothing had been filled in.
            if (field == r.file || field == r.split || field == r.temp) {
                EXPECT_NE(print.cells[i], want) << "field " << field << " is a CSV field of the print form";
            }
            EXPECT_EQ(csv.cells[i], want) << "field " << field;
        }
        if (r.material) {
            // cells[6] is field 11, so code 84 must show "5" here.
            EXPECT_EQ(csv.cells[6], QString::number(r.material));
        }
    }
    // Without the comparison the by-part summary names no other project.
    const auto* by = PrintmainM::CsvCodeOf(90);
    // The row still has the comparison switched on and names a project; the run's own flag has to
    // win and leave field 13 (cells[8]) empty.
    v.comparison = false;
    EXPECT_EQ(PrintmainM::CsvArgsFor(*by, row, in, v).cells[8], QString());
}

// A name without an extension gets .csv, a bare name is placed under the home folder, and an
// absolute path stays where it is. An extension that is already csv keeps its case; another one is
// refused, not replaced.
TEST(CsvExportNames, TheOutputNameIsCompletedOrRefused)
{
    const QString home = QStringLiteral("/data/TEV8");
    struct Case {
        QString typed;
        QString path;    // empty: refused
        // Empty for an accepted name, so the test also proves that success leaves no message
        // behind.
        QString message;
    } cases[] = {
        {QStringLiteral("report"), home + QStringLiteral("/report.csv"), {}},
        {QStringLiteral("report.CSV"), home + QStringLiteral("/report.CSV"), {}},
        {QStringLiteral("report.txt"), {}, QStringLiteral("ﾌｧｲﾙ report.txt は正しくありません。")},
        {QStringLiteral("   "), {}, kNoName},
        {QStringLiteral("/tmp/out/sum"), QStringLiteral("/tmp/out/sum.csv"), {}},
        {QStringLiteral("/tmp/a.b/file"), QStringLiteral("/tmp/a.b/file.csv"), {}},
    };
    for (const Case& c : cases) {
        NameProblem p;
        const auto got = CompleteOutputName(c.typed, home, &p);
        // A refusal comes back as no value, which value_or turns into the empty path of the table.
        EXPECT_EQ(got.value_or(QString()), c.path) << c.typed.toStdString();
        EXPECT_EQ(p.message, c.message) << c.typed.toStdString();
    }
    // The dot belongs to the folder a.b, so it must not be taken for the start of an extension.
    // The drive comes without its colon, and the folder without its closing backslash.
    const PathParts p = FileNameSplit(QStringLiteral("C:\\a.b\\file"));
    EXPECT_EQ(p.drive, QStringLiteral("C"));
    EXPECT_EQ(p.dir, QStringLiteral("\\a.b"));
    EXPECT_EQ(p.base, QStringLiteral("file"));
    EXPECT_TRUE(p.ext.isEmpty());
    // Refused characters are dropped, not replaced, and the slash survives because the text may be
    // a whole path.
    EXPECT_EQ(WithoutRefusedChars(QStringLiteral("a\"b*c/d;e<f>g?h|i")), QStringLiteral("abc/defghi"));
}

// Kinds 0 and 19 match on the bare beginning of the name, so sum.csv also takes in summary.CSV,
// whereas kind 4 looks at the one named file. The extension must be csv in either case, which
// leaves sum.txt out.
TEST(CsvExportNames, TheByPartKindsReplaceTheWholeFamily)
{
    QTemporaryDir dir;
    for (const char* n : {"sum.csv", "summary.CSV", "sum_内部集計.csv", "other.csv", "sum.txt"}) {
        QFile f(dir.filePath(QString::fromUtf8(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString path = dir.filePath(QStringLiteral("sum.csv"));
    QStringList family = ExistingFiles(path, 0);
    for (QString& f : family)
        f = QFileInfo(f).fileName();
    // Sorted so that the test does not depend on the order of the directory listing. The order is
    // by character code: "." comes before "_", and "_" before "m".
    family.sort();
    EXPECT_EQ(family, (QStringList{QStringLiteral("sum.csv"), QStringLiteral("sum_内部集計.csv"), QStringLiteral("summary.CSV")}));
    EXPECT_EQ(ExistingFiles(path, 19).size(), 3);
    EXPECT_EQ(ExistingFiles(path, 4).size(), 1);
    EXPECT_TRUE(ExistingFiles(dir.filePath(QStringLiteral("none.csv")), 4).isEmpty());
    // The question must match what ExistingFiles returns for the kind: the family is announced as
    // a deletion of all names starting with sum, a single file as an overwrite.
    EXPECT_TRUE(ExistsQuestion(path, 0).contains(QStringLiteral("sumで始まるﾌｧｲﾙ名を全て削除し、新しいﾌｧｲﾙを作成します。")));
    EXPECT_TRUE(ExistsQuestion(path, 4).endsWith(QStringLiteral(" は既に存在しています。上書しますか？")));
}

// Class names become part of a file name, so a character with a meaning in paths is swapped for
// its full-width form and the name stays readable.
TEST(CsvExportNames, ClassNamesAreFileSafeAndTheCalculationStateDecides)
{
    const std::vector<SiageKubun> classes = {{QStringLiteral("11"), QStringLiteral("1/2階")},
                                             {QStringLiteral("12"), QStringLiteral("..\\上:*?\"<>|'.[]")}};
    EXPECT_EQ(GetSiageKubunName(classes, QStringLiteral("11")), QStringLiteral("1／2階"));
    // The dots change as well, so a class name beginning with ".." and a backslash cannot lead out
    // of the output folder.
    EXPECT_EQ(GetSiageKubunName(classes, QStringLiteral("12")), QStringLiteral("．．＼上：＊？＂＜＞｜＇．［］"));
    // An unknown class code gives an empty name, not an error.
    EXPECT_EQ(GetSiageKubunName(classes, QStringLiteral("13")), QString());
    // A tab becomes an underscore.
    EXPECT_EQ(ToSafeFileName(QStringLiteral("a\tb")), QStringLiteral("a_b"));
    // State 1 allows all the kinds tried, state 10 allows kind 14 alone, and states 0 and 5 allow
    // none.
    for (int kind = 0; kind <= 30; ++kind) {
        EXPECT_TRUE(CalcAllows(1, kind));
        EXPECT_EQ(CalcAllows(10, kind), kind == 14);
        EXPECT_FALSE(CalcAllows(0, kind));
        EXPECT_FALSE(CalcAllows(5, kind));
    }
    // In these cases the first value sets the order of the caption's two parts and a second value
    // of 2 puts type in place of floor. Null counts as not 2, blanks around the 2 are ignored, and
    // a first value of 3 has no caption.
    EXPECT_EQ(FloorKindCaption(platform::Value(0), platform::Value::null()), QStringLiteral("階別科目別集計形式"));
    EXPECT_EQ(FloorKindCaption(platform::Value(1), platform::Value(" 2 ")), QStringLiteral("科目別ﾀｲﾌﾟ別集計形式"));
    EXPECT_EQ(FloorKindCaption(platform::Value(0), platform::Value("2")), QStringLiteral("ﾀｲﾌﾟ別科目別集計形式"));
    EXPECT_EQ(FloorKindCaption(platform::Value(3), platform::Value("")), QString());
    EXPECT_EQ(KindOf(30)->endMessage, QStringLiteral("建具ﾀｲﾌﾟ別集計表ＣＳＶファイル出力終了"));
    EXPECT_EQ(KindOf(8)->endMessage, QStringLiteral("建具モルタルコーキング集計表ＣＳＶファイル出力終了"));
}

} // namespace csv_export_rules_test
