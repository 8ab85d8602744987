// The heading and row lines of the three layouts, byte for byte, worked out
// by hand from the layouts; and the check that refuses a value too wide for
// its field.
#include "export/text_file.h"
#include "platform/cp932.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace text_lines_test {

using modOutTrv::Currency;
using modOutTrv::LineContext;
using modOutTrv::MeisaiRow;
using platform::Value;
using platform::cp932::encode;

namespace {

QByteArray sp(int n)
{
    return QByteArray(n, ' ');
}
QByteArray zs(int n)
{
    return QByteArray(n, '0');
}
// Positions in these layouts count CP932 bytes, not characters, so expected text has to be encoded
// before it is padded. "テスト" is three characters but six bytes, which is why it is followed by 34
// blanks in a 40-byte field.
QByteArray sj(const char* utf8)
{
    return encode(QString::fromUtf8(utf8));
}

// The bytes from position `from` (1-based) of a line.
QByteArray at(const QByteArray& line, int from, int n)
{
    // QByteArray::mid counts from 0, hence the minus one. Past the end it returns fewer bytes
    // instead of failing, so a line that is too short shows up as a mismatch in the comparison.
    return line.mid(from - 1, n);
}

// With the defaults the three quantity groups are written and the output is not by part and room.
// codeScheme keeps what LineContext gives it; the code-scheme test sets it itself.
LineContext ctx(int version, int setSuryo = 0, int outKind = 0)
{
    LineContext c;
    c.version = version;
    c.setSuryo = setSuryo;
    c.outKind = outKind;
    return c;
}

// Builds one line into an empty array, with no earlier line to start from. The writeLines tests
// use this result as the reference for lines that are patched from their predecessor.
QByteArray line(const MeisaiRow& r, const LineContext& c)
{
    QByteArray out;
    modOutTrv::TxtRec_Line(out, r, c);
    return out;
}

// A detail line as a builder leaves it.
MeisaiRow detail()
{
    // Fields not set here keep the defaults of MeisaiRow. Expected bytes further down rest on
    // these values: order 3 becomes "0003" at byte 67 of Ver.7, and pos[1] = 3 becomes "003" at
    // byte 5 of Ver.2. Changing one means recomputing those cases.
    MeisaiRow r;
    r.kaisou1 = 2;
    r.pos[0] = 1;
    r.pos[1] = 3;
    r.kaisou2 = 2;
    r.parent[0] = 1;
    r.order = 3;
    r.dataKind = QStringLiteral("M");
    r.recordAttr = QStringLiteral("M");
    r.meisaiType = 2;
    r.nameUpper = QStringLiteral("ビニル床シート");
    r.q[0].suryo = Currency::fromDouble(12.5);
    r.q[0].tani = QStringLiteral("㎡");
    r.q[0].taniCode = 2;
    r.q[0].shosu = 1;
    return r;
}

} // namespace

TEST(TextLines, TheVer2HeadingIsFiveHundredBytesWorkedByHand)
{
    // One quantity group: quantity 12, unit 4, unit price 11, amount 13, then 1 + 2 + 14 + 1 + 10,
    // in all 68 bytes. The parts before the groups add up to 28 + 8 + 24 + 40 + 40 = 140, so the
    // groups start at bytes 141, 209 and 277, the positions the row tests use.
    QByteArray group;
    group += " 0000000.000" + sp(4) + " 0000000000" + " 000000000000" + "0" + "00" + sp(14) + "0" + sp(10);
    // Checks the hand count itself. A slip in the expected text is reported here and not as a
    // puzzling difference in the heading.
    ASSERT_EQ(group.size(), 68);
    QByteArray want;
    want += zs(28);
    want += " 0    01";
    want += sp(24);
    want += sj("テスト") + sp(34);
    want += sp(40);
    want += group + group + group;
    want += sp(40);
    want += sj("　　総　　合　　計") + sp(6);
    want += sp(20);
    want += "00";
    want += " 000000.000";
    want += sp(36);
    want += "00";
    want += sp(20);
    want += "0";
    ASSERT_EQ(want.size(), 500);
    EXPECT_EQ(modOutTrv::TxtRec_Heading(2, Value(u"テスト")), want);
}

TEST(TextLines, TheVer3HeadingWidensTheNameColumns)
{
    // The quantity group has the same 68 bytes as in Ver.2. The 90 extra bytes of the line lie
    // elsewhere: 8 before the name, 24 in each of the two name fields, 8 and 12 around the total's
    // text, and 14 in the tail. The groups therefore start at byte 197.
    QByteArray group;
    group += " 0000000.000" + sp(4) + " 0000000000" + " 000000000000" + "0" + "00" + sp(14) + "0" + sp(10);
    QByteArray want;
    want += zs(28) + " 0    01" + sp(32);
    want += sj("テスト") + sp(34) + sp(24); // the first 40 of the 64 name bytes
    want += sp(64);
    want += group + group + group;
    want += sp(40);
    want += sj("　　総　　合　　計") + sp(14);
    want += sp(32);
    want += "00";
    want += " 000000.000";
    want += sp(36);
    want += "00";
    want += "00" + sp(32) + "0";
    ASSERT_EQ(want.size(), 590);
    EXPECT_EQ(modOutTrv::TxtRec_Heading(3, Value(u"テスト")), want);
    // A Null name gives blanks.
    EXPECT_EQ(at(modOutTrv::TxtRec_Heading(3, Value::null()), 69, 64), sp(64));
}

TEST(TextLines, TheVer7HeadingHasItsOwnLayout)
{
    // The heading cannot be checked with the row positions of Ver.7. Its groups are 68 bytes apart
    // (240, 308) and show three decimals, while the rows have theirs 74 apart (240, 314, 388) with
    // four decimals in the quantity.
    const QByteArray h = modOutTrv::TxtRec_Heading(7, Value(u"テスト"));
    ASSERT_EQ(h.size(), 2816);
    EXPECT_EQ(at(h, 1, 79), zs(70) + " " + "00" + sp(4) + "0" + "1");
    // The name stands twice, in a 32-byte field at 80 and again in a 128-byte field at 112. The
    // two are cut separately, so a long name can be shortened in the first and whole in the
    // second.
    EXPECT_EQ(at(h, 80, 32), sj("テスト") + sp(26));
    EXPECT_EQ(at(h, 112, 128), sj("テスト") + sp(122));
    EXPECT_EQ(at(h, 240, 12), " 0000000.000");
    EXPECT_EQ(at(h, 308, 12), " 0000000.000");
    EXPECT_EQ(at(h, 484, 32), sj("　　総　　合　　計") + sp(14));
    EXPECT_EQ(at(h, 548, 13), "00 000000.000");
    EXPECT_EQ(at(h, 597, 4), "0000");
    EXPECT_EQ(at(h, 601, 32), sj("別紙明細") + sp(24));
    EXPECT_EQ(at(h, 633, 39), zs(39));
    EXPECT_EQ(at(h, 782, 1), "0");
    EXPECT_EQ(at(h, 853, 9), zs(9));
    EXPECT_EQ(at(h, 894, 50), sp(49) + "0");
    EXPECT_EQ(at(h, 1044, 55), sp(49) + "0" + zs(5));
    EXPECT_EQ(at(h, 2597, 12), "1" + zs(11));
    EXPECT_EQ(at(h, 2629, 6), zs(6));
    EXPECT_EQ(at(h, 2816, 1), "0");
    // A name of 40 bytes: cut at a whole character within 32, whole in 128.
    const QString forty = QStringLiteral("A") + QString(19, u'漢') + QStringLiteral("B");
    const QByteArray h40 = modOutTrv::TxtRec_Heading(7, Value(forty));
    // "A" and 15 kanji fill 31 bytes. The sixteenth kanji would need bytes 32 and 33, so it is
    // dropped and byte 32 becomes a blank.
    EXPECT_EQ(at(h40, 80, 32), encode(QStringLiteral("A") + QString(15, u'漢')) + " ");
    EXPECT_EQ(at(h40, 112, 128), encode(forty) + sp(88));
}

TEST(TextLines, RowLinesHaveTheLengthOfTheirVersion)
{
    // The length has to hold for a filled row, for a row with the other groups blanked, and for a
    // default row. Blanking must therefore put spaces in place of the numbers and not leave the
    // fields out.
    for (const auto& [v, len] : {std::pair{2, 500}, {3, 590}, {7, 2816}}) {
        EXPECT_EQ(line(detail(), ctx(v)).size(), len) << v;
        EXPECT_EQ(line(detail(), ctx(v, 1)).size(), len) << v;
        EXPECT_EQ(line(MeisaiRow{}, ctx(v)).size(), len) << v;
    }
}

// One column set on a detail line and where each version writes it.
TEST(TextLines, FieldsStandWhereTheirLayoutPutsThem)
{
    // `from` is a 1-based byte position and the length compared is that of `want`, so a case
    // checks its own field and says nothing about the neighbouring bytes.
    struct Case {
        const char* what;
        std::function<void(MeisaiRow&)> set;
        int version, from;
        QByteArray want;
    };
    // 19 letters and one full-width character make 21 bytes. In the 20 bytes of Ver.2 the
    // character would be cut in half, so a blank replaces it; the 32 bytes of Ver.3 hold it whole
    // and add 11 blanks.
    const QString name21 = QStringLiteral("ABCDEFGHIJKLMNOPQRSあ");
    // One value can differ by version in place, width and decimals: a unit price of 12.36 is "
    // 0000000012" at 157 in Ver.2 but " 000000000012.4" at 257 in Ver.7. Ver.7 also repeats values
    // in another form: list code "123" is left-aligned at 598 and filled to ten digits with zeros
    // at 1997.
    const std::vector<Case> cases = {
        {"数量１ 12.5", [](MeisaiRow&) {}, 2, 141, " 0000012.500"},
        {"数量１ 12.5", [](MeisaiRow&) {}, 3, 197, " 0000012.500"},
        {"数量１ 12.5", [](MeisaiRow&) {}, 7, 240, " 0000012.5000"},
        {"単価１ 12.36", [](MeisaiRow& r) { r.q[0].tanka = Currency::fromDouble(12.36); }, 7, 257, " 000000000012.4"},
        {"単価１ 12.36", [](MeisaiRow& r) { r.q[0].tanka = Currency::fromDouble(12.36); }, 2, 157, " 0000000012"},
        {"金額１ -300", [](MeisaiRow& r) { r.q[0].kingaku = Currency::fromDouble(-300); }, 7, 272, "-000000000300"},
        {"金額１ -300", [](MeisaiRow& r) { r.q[0].kingaku = Currency::fromDouble(-300); }, 2, 168, "-000000000300"},
        {"Null 単価１", [](MeisaiRow& r) { r.q[0].tanka.reset(); }, 2, 157, " 0000000000"},
        {"Null 単価１", [](MeisaiRow& r) { r.q[0].tanka.reset(); }, 7, 257, " 000000000000.0"},
        {"名称上 21 bytes", [&](MeisaiRow& r) { r.nameUpper = name21; }, 2, 61, encode(QStringLiteral("ABCDEFGHIJKLMNOPQRS "))},
        {"名称上 21 bytes", [&](MeisaiRow& r) { r.nameUpper = name21; }, 3, 69, encode(name21) + sp(11)},
        {"リストコード 123", [](MeisaiRow& r) { r.listCode = QStringLiteral("123"); }, 7, 598, "123" + sp(10)},
        {"リストコード 123", [](MeisaiRow& r) { r.listCode = QStringLiteral("123"); }, 7, 1997, "0000000123"},
        {"リストコード 123", [](MeisaiRow& r) { r.listCode = QStringLiteral("123"); }, 2, 460, "123   "},
        {"科目コード 12", [](MeisaiRow& r) { r.kamokuCode = QStringLiteral("12"); }, 7, 581, "012 "},
        {"科目コード empty", [](MeisaiRow&) {}, 7, 581, "0   "},
        {"科目コード 12", [](MeisaiRow& r) { r.kamokuCode = QStringLiteral("12"); }, 2, 444, "12 "},
        {"単科目１ 123", [](MeisaiRow& r) { r.q[0].tanKamoku = QStringLiteral("123"); }, 7, 290, "0123"},
        {"単科目１ empty", [](MeisaiRow&) {}, 7, 290, "0   "},
        {"出力順", [](MeisaiRow&) {}, 7, 67, "0003"},
        {"第２階層１", [](MeisaiRow&) {}, 2, 5, "003"},
        {"名称上 at 112", [](MeisaiRow&) {}, 7, 112, sj("ビニル床シート") + sp(18)},
        {"the marker 1 at 1516", [](MeisaiRow&) {}, 7, 1516, "1"},
        {"the second copy of 数量１", [](MeisaiRow&) {}, 7, 1613, " 0000012.5000"},
        {"計表現後 at 534", [](MeisaiRow& r) { r.keiAfter = QStringLiteral("後"); }, 7, 534, sj("後") + sp(30)},
        {"the Ver.3 tail", [](MeisaiRow&) {}, 3, 556, "00" + sp(32) + "0"},
        {"the Ver.2 tail", [](MeisaiRow&) {}, 2, 480, sp(20) + "0"},
        {"the constants of Ver.7", [](MeisaiRow&) {}, 7, 2014, sp(42) + "000.0" + " 000000000000.0" + sp(40)},
        {"the constants of Ver.7", [](MeisaiRow&) {}, 7, 2503, "00000.00" + sp(6) + "0000000.000" + sp(6)},
        {"the last five", [](MeisaiRow&) {}, 7, 2812, "00000"},
    };
    for (const Case& c : cases) {
        // A fresh row for each case keeps one case's change out of the next.
        MeisaiRow r = detail();
        c.set(r);
        EXPECT_EQ(at(line(r, ctx(c.version)), c.from, int(c.want.size())), c.want) << c.what << " Ver." << c.version;
    }
}

TEST(TextLines, SetQuantityOneBlanksTheOtherGroups)
{
    MeisaiRow r = detail();
    r.q[1].tanka.reset(); // Null: still written as 0
    r.q[2].tanka = Currency::fromDouble(100);
    const QByteArray v2 = line(r, ctx(2, 1));
    EXPECT_EQ(at(v2, 141, 12), " 0000012.500");
    // From the start of group 2: 16 blanks for quantity and unit, 11 bytes of price, 13 blanks for
    // the amount, then "0" and two blanks. The Null price of group 2 comes out as zero, whereas
    // the price of 100 in group 3 is blanked.
    const QByteArray nullPrice = sp(16) + " 0000000000" + sp(13) + "0" + sp(2);
    const QByteArray price = sp(16) + sp(11) + sp(13) + "0" + sp(2);
    EXPECT_EQ(at(v2, 209, int(nullPrice.size())), nullPrice);
    EXPECT_EQ(at(v2, 277, int(price.size())), price);
    const QByteArray v7 = line(r, ctx(7, 1));
    EXPECT_EQ(at(v7, 240, 13), " 0000012.5000");
    EXPECT_EQ(at(v7, 314, 48), sp(17) + " 000000000000.0" + sp(13) + "0" + sp(2));
    EXPECT_EQ(at(v7, 388, 48), sp(17) + sp(15) + sp(13) + "0" + sp(2));
    // The second copy of the first quantity is blanked under this setting, although the field at
    // 240 it repeats keeps its number.
    EXPECT_EQ(at(v7, 1613, 13), sp(13));
    // Without the setting the groups keep their numbers.
    EXPECT_EQ(at(line(r, ctx(7)), 314, 13), " 0000000.0000");
}

TEST(TextLines, TheMarkAtByte2811)
{
    // Attribute C gives "C" whatever the child kind is, and a trailing blank in "C " makes no
    // difference. For attribute M the child kind decides: B gives "*", S gives a blank.
    for (const auto& [attr, child, mark] : {std::tuple{"C", "B", "C"}, {"M", "B", "*"}, {"M", "S", " "}, {"C ", "", "C"}}) {
        MeisaiRow r = detail();
        r.recordAttr = QString::fromUtf8(attr);
        r.childKind = QString::fromUtf8(child);
        EXPECT_EQ(at(line(r, ctx(7)), 2811, 1), mark) << attr << child;
    }
}

TEST(TextLines, ByPartAndRoomSkipsTheFirstTwentyBytesOfThePartName)
{
    MeisaiRow r = detail();
    r.buiName = QString(20, u' ') + QStringLiteral("内部");
    // The 20 leading blanks are exactly the bytes skipped for output kind 3, so the four bytes of
    // "内部" move to the front of the field. With kind 0 the same name keeps its blanks: 20 + 4 + 8
    // = 32.
    EXPECT_EQ(at(line(r, ctx(7, 0, 3)), 80, 32), sj("内部") + sp(28));
    EXPECT_EQ(at(line(r, ctx(7, 0, 0)), 80, 32), sp(20) + sj("内部") + sp(8));
    r.buiName = QStringLiteral("短い");
    // "短い" has four bytes and thus nothing after byte 20, so the whole field is blank.
    EXPECT_EQ(at(line(r, ctx(7, 0, 3)), 80, 32), sp(32));
}

// The code-scheme edition converts the cost-item code of a summary code
// through the settings file; "05" is the key of summary code "5".
TEST(TextLines, TheCodeSchemeEditionLooksTheCostItemCodeUp)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("TEVQZ8.ini"));
    // The file is written in CP932, like the settings text it stands for, and truncated on each
    // call so that no key of the former content remains. The QFile closes when the lambda returns,
    // before a lookup reads the file.
    auto writeIni = [&](const char* body) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(encode(QString::fromUtf8(body)));
    };
    // The run state is made anew for each call, so nothing read from the earlier settings file can
    // answer for the rewritten one. The context holds a pointer to it, which stays valid because
    // the line is finished before the state goes out of scope.
    auto run = [&](const MeisaiRow& r, int kind) {
        modOutTrv::TrvRunState st;
        st.env.settingsIni = ini;
        st.env.edition = modOutTrv::kCodeSchemeEdition;
        LineContext c = ctx(7, 0, kind);
        c.codeScheme = &st;
        return line(r, c);
    };
    MeisaiRow r = detail();
    r.kamokuCode = QStringLiteral("020");
    r.shukeiCode = QStringLiteral("5");
    writeIni("[XJ出力集計ｺｰﾄﾞ]\r\n12=999\r\n");
    QByteArray l = run(r, 0);
    // The file has key 12 but not 05. Without a match the two-digit key itself is written in place
    // of the cost-item code.
    EXPECT_EQ(at(l, 581, 4), "05  ");
    EXPECT_EQ(at(l, 594, 3), "000");
    writeIni("[XJ出力集計ｺｰﾄﾞ]\r\n05=123\r\n");
    l = run(r, 0);
    // Now 05 is found, and its value 123 is filled with a zero to four digits. The row's own code
    // "020" does not appear.
    EXPECT_EQ(at(l, 581, 4), "0123");
    EXPECT_EQ(at(l, 611, 4), "    "); // a detail keeps its Ｕコード１
    r.dataKind = QStringLiteral("S");
    EXPECT_EQ(at(run(r, 0), 611, 4), "0123"); // an S line repeats the code
    // An empty or zero summary code keeps 科目コード; "000" is still written.
    r.shukeiCode = QStringLiteral("0");
    l = run(r, 0);
    EXPECT_EQ(at(l, 581, 4), "0020");
    EXPECT_EQ(at(l, 594, 3), "000");
    // By part and room the edition changes nothing.
    r.shukeiCode = QStringLiteral("5");
    // Output kind 3 bypasses the lookup even though the scheme is set: the row's own "020" comes
    // out as "0020", and byte 594 shows the summary code itself instead of "000".
    l = run(r, 3);
    EXPECT_EQ(at(l, 581, 4), "0020");
    EXPECT_EQ(at(l, 594, 3), "5  ");
}

TEST(TextLines, AFileOfLinesEachPatchedFromTheOneBeforeHasTheBytesOfLinesBuiltAlone)
{
    // Rows that follow each other change one field at a time, back and
    // forth: texts to other texts, to empty and back (shared with the row
    // before, or equal characters of their own), numbers, a group to and
    // from its defaults, a Null 単価, and a value too wide for its field (its
    // line longer) with a line after it.
    const std::vector<std::function<void(MeisaiRow&)>> steps = {
        [](MeisaiRow&) {},
        [](MeisaiRow& r) { r.order = 4; },
        [](MeisaiRow& r) { r.nameUpper = QStringLiteral("長尺シート"); },
        [](MeisaiRow& r) { r.nameUpper.clear(); },
        [](MeisaiRow& r) { r.nameUpper = QString::fromUtf8("長尺シート"); },
        [](MeisaiRow& r) { r.nameUpper = QString::fromUtf8("長尺シート"); },
        [](MeisaiRow& r) { r.buiName = QStringLiteral("事務室　床"); },
        [](MeisaiRow& r) { r.q[0].suryo = Currency::fromDouble(-0.0001); },
        [](MeisaiRow& r) { r.q[0].tanka.reset(); },
        [](MeisaiRow& r) { r.q[0].tanka = Currency::fromDouble(1200); },
        [](MeisaiRow& r) { r.q[1].suryo = Currency::fromDouble(3); },
        [](MeisaiRow& r) { r.q[1].tani = QStringLiteral("ｍ"); },
        [](MeisaiRow& r) { r.q[1] = modOutTrv::QuantityGroup{}; },
        [](MeisaiRow& r) { r.q[2].tanka.reset(); },
        [](MeisaiRow& r) { r.q[2].tanka = Currency{}; },
        [](MeisaiRow& r) { r.q[2].tanShumoku = QStringLiteral("01"); },
        [](MeisaiRow& r) { r.pos[7] = 12; },
        [](MeisaiRow& r) { r.order = 1000; },
        [](MeisaiRow& r) { r.order = 5; },
        [](MeisaiRow& r) { r.kintou.reset(); },
        [](MeisaiRow& r) { r.kintou = 1; },
        [](MeisaiRow& r) { r.uCode[2] = QStringLiteral("ABCD"); },
        [](MeisaiRow& r) { r.keiBefore = QStringLiteral("        小        計"); },
        [](MeisaiRow& r) { r.dataKind = QStringLiteral("S"); },
        [](MeisaiRow& r) { r.bessiBunbo = Currency::fromDouble(2.5); },
        [](MeisaiRow& r) { r.listCode = QStringLiteral("001001"); },
    };
    // The steps build on one another, since r is not reset between them: a row differs from the
    // one before by at most one step. After the 26 steps r returns to the plain detail, so the
    // second round begins with many fields changing back at once. That makes 52 rows.
    std::vector<MeisaiRow> rows;
    MeisaiRow r = detail();
    for (int round = 0; round < 2; ++round) {
        for (const auto& step : steps) {
            step(r);
            rows.push_back(r);
        }
        r = detail();
    }
    for (int version : {2, 3}) {
        for (int setSuryo : {0, 1}) {
            const LineContext c = ctx(version, setSuryo);
            // The reference is put together from lines built alone, each ended by CR LF, the
            // heading included. Order 1000 takes four digits in a three-digit field, so that line
            // is one byte longer and a patch using fixed offsets would spoil the line after it.
            QByteArray alone = modOutTrv::TxtRec_Heading(version, Value(u"テスト")) + "\r\n";
            for (const MeisaiRow& m : rows)
                alone += line(m, c) + "\r\n";
            QBuffer file;
            file.open(QIODevice::WriteOnly);
            ASSERT_TRUE(modOutTrv::writeLines(file, rows, Value(u"テスト"), c));
            const QByteArray& written = file.data();
            // The size has to agree first, because the loop below indexes both arrays up to the
            // length of the reference. Comparing byte by byte then names the first position that
            // differs.
            ASSERT_EQ(written.size(), alone.size()) << version << " " << setSuryo;
            for (qsizetype i = 0; i < alone.size(); ++i)
                ASSERT_EQ(written[i], alone[i]) << "version " << version << " set " << setSuryo << " byte " << i;
        }
    }
}

// A buffer that fails its writes once it holds `limit` bytes.
class FullBuffer : public QBuffer {
public:
    explicit FullBuffer(qint64 limit) : limit_(limit) {}

protected:
    // QIODevice::write ends up here, and -1 is its sign of failure. A write that would pass the
    // limit is refused whole, so the buffer holds complete earlier writes and no part of the
    // refused one.
    qint64 writeData(const char* data, qint64 len) override
    {
        if (size() + len > limit_)
            return -1;
        return QBuffer::writeData(data, len);
    }

private:
    qint64 limit_;
};

TEST(TextLines, AFileOfManyBlocksIsWrittenWholeInOrderAndAFailedLaterBlockFailsIt)
{
    // Some six megabytes of lines, every one of its own (numbers that run
    // on, a name every seventh row): the blocks are written in the order
    // built, none lost or written twice, the lines patched across them.
    std::vector<MeisaiRow> rows;
    MeisaiRow r = detail();
    for (int i = 0; i < 10000; ++i) {
        // Kept within 1 to 999 so that the order fits its three digits and every line has exactly
        // 590 bytes. With CR LF that is 592 bytes for each of 10000 rows and the heading,
        // 5,920,592 in all.
        r.order = i % 999 + 1;
        r.q[0].suryo = Currency::fromDouble(i * 0.5);
        if (i % 7 == 0)
            r.nameUpper = QStringLiteral("長尺シート") + QString::number(i % 3);
        rows.push_back(r);
    }
    const LineContext c = ctx(3);
    QByteArray alone = modOutTrv::TxtRec_Heading(3, Value(u"テスト")) + "\r\n";
    for (const MeisaiRow& m : rows)
        alone += line(m, c) + "\r\n";
    ASSERT_GT(alone.size(), 5 << 20);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    ASSERT_TRUE(modOutTrv::writeLines(file, rows, Value(u"テスト"), c));
    ASSERT_EQ(file.data().size(), alone.size());
    // Compared inside EXPECT_TRUE so that a difference does not print two arrays of nearly six
    // megabytes.
    EXPECT_TRUE(file.data() == alone);
    // A write that fails in the third block, and one in the last, short
    // block: the file is reported failed.
    for (qint64 limit : {qint64(2500000), qint64(alone.size() - 10)}) {
        // The second limit is ten bytes short of the full size, so the failure comes at the very
        // end, when all earlier writes have succeeded. A writer that ignored the result of its
        // last write would still return true.
        FullBuffer full(limit);
        full.open(QIODevice::WriteOnly);
        EXPECT_FALSE(modOutTrv::writeLines(full, rows, Value(u"テスト"), c)) << limit;
        EXPECT_LE(full.data().size(), limit);
    }
}

TEST(TextLines, ValuesTooWideForTheirFieldAreFoundBeforeWriting)
{
    struct Case {
        std::function<void(MeisaiRow&)> set;
        int version;
        const char* column; // nullptr: fits
    };
    // The limits follow the width in each version and the value after rounding. 9999999.999 fits
    // seven integer digits, but -9999999.9996 rounds to eight; order 1000 is too wide in Ver.2 and
    // fits in Ver.7. A negative meisaiType is refused because its field has no place for a sign. A
    // Null quantity is refused, a Null unit price is not.
    const std::vector<Case> cases = {
        {[](MeisaiRow& r) { r.order = 999; }, 2, nullptr},
        {[](MeisaiRow& r) { r.order = 1000; }, 2, "出力順"},
        {[](MeisaiRow& r) { r.order = 1000; }, 7, nullptr},
        {[](MeisaiRow& r) { r.order = 10000; }, 7, "出力順"},
        {[](MeisaiRow& r) { r.q[0].suryo = Currency::fromDouble(10000000); }, 2, "数量１"},
        {[](MeisaiRow& r) { r.q[0].suryo = Currency::fromDouble(9999999.999); }, 3, nullptr},
        {[](MeisaiRow& r) { r.q[0].suryo = Currency::fromDouble(-9999999.9996); }, 2, "数量１"},
        {[](MeisaiRow& r) { r.q[0].suryo.reset(); }, 7, "数量１"},
        {[](MeisaiRow& r) { r.q[0].tanka.reset(); }, 7, nullptr},
        {[](MeisaiRow& r) { r.q[1].kingaku = Currency::fromDouble(1e12); }, 2, "金額２"},
        {[](MeisaiRow& r) { r.q[1].kingaku = Currency::fromDouble(1e12); }, 7, "金額２"},
        {[](MeisaiRow& r) { r.meisaiType = -1; }, 2, "明細タイプ"},
        {[](MeisaiRow& r) { r.childLevel = 10; }, 3, "下階層区分"},
        {[](MeisaiRow& r) { r.childLevel = 10; }, 7, nullptr},
        {[](MeisaiRow& r) { r.kintou.reset(); }, 2, nullptr},
        {[](MeisaiRow& r) { r.pos[8] = 10000; }, 2, nullptr},
        {[](MeisaiRow& r) { r.pos[8] = 10000; }, 7, "第９階層１"},
    };
    for (const Case& c : cases) {
        MeisaiRow r = detail();
        c.set(r);
        // A fitting row comes first, so the check has to go on to the second row. Both have the
        // same name, and the message names the row by it.
        const auto refused = modOutTrv::FieldFit_Chk({detail(), r}, ctx(c.version));
        if (!c.column) {
            EXPECT_FALSE(refused) << refused.value_or(QString()).toStdString();
            continue;
        }
        ASSERT_TRUE(refused) << c.column;
        EXPECT_EQ(refused->toStdString(),
                  (QStringLiteral("｢ビニル床シート｣の") + QString::fromUtf8(c.column) + QStringLiteral("が出力できる桁数を超えています。"))
                      .toStdString());
    }
    // With 数量１のみ the other groups' numbers are not written.
    MeisaiRow r = detail();
    // 1e12 has 13 digits, one more than the amount field holds, and was refused above without the
    // setting.
    r.q[1].kingaku = Currency::fromDouble(1e12);
    EXPECT_FALSE(modOutTrv::FieldFit_Chk({r}, ctx(2, 1)));
}

} // namespace text_lines_test
