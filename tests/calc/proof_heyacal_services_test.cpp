// The room calculation of the open room with the proof-check services: the
// line checks' error rows, the multiplication marks, the fitting symbol table
// of a calculation and the source rooms' per-area quantities.
#include "calc/proof/heya_cal_services.h"

#include "app/schema/fittings_tables.h"
#include "app/schema/takeoff_tables.h"
#include "platform/grid/gridmodel.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "takeoff/roomcalc/grid_layout.h"

#include <gtest/gtest.h>

namespace proof_heyacal_services_test {

using namespace D9_Cal;
using platform::Value;
namespace col = finishlist::layout::ss;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Shape type 1 has the automatic formula 1 = S.
class Autos : public Resolver {
public:
    QStringView autoFormula(QChar shapeType, QStringView code) override
    {
        return shapeType == u'1' && code == u"1" ? QStringView(s) : QStringView();
    }
    QString s = QStringLiteral("S");
};

// A 4 x 3 room of shape type 1 on the take-off grid.
struct Room {
    Room()
    {
        room.header.Txt = {U("4"), U("3"), U(""), U(""), U("2.5"), U("60")};
        room.header.shapeCode = 1;
        room.header.Lbl = {U("12"), U("14"), U("34.16"), U("35")};
        ctx.resolver = &autos;
        ctx.errors = &errors;
        ctx.Chk_ErrMode = true;
    }
    void line(int r, const char* bui, const char* siage, const char* siryo, const char* jido, const char* f)
    {
        ss.setText(col::BuiCode, r, U(bui));
        ss.setText(col::SiageCode, r, U(siage));
        ss.setText(col::Siryo, r, U(siryo));
        ss.setText(col::JidoEnzan, r, U(jido));
        ss.setText(col::Zogensiki, r, U(f));
    }
    HeyaCalResult run(HeyaCalServices& services)
    {
        errors.rows.clear();
        return D9_HeyaCal(ctx, siki, ss, memory, room, options, 1, services);
    }
    QStringList rows() const
    {
        QStringList l;
        for (const auto& e : errors.rows)
            l << e.errorRow + U(":") + e.errorContent + U("/") + e.errorDeal;
        return l;
    }
    static calc::HeyaCalProofServices::Settings settings()
    {
        calc::HeyaCalProofServices::Settings s;
        s.jidoEnzanFind = [](QStringView type, QStringView code) { return type == u"1" && code == u"1"; };
        return s;
    }

    Autos autos;
    FormulaErrorList errors;
    Context ctx;
    MemorySiki siki;
    OpenRoom room;
    HeyaCalOptions options;
    platform::GridModel ss{col::ColumnCount, 30};
    platform::GridModel memory{finishlist::layout::mem::ColumnCount, finishlist::layout::mem::RowCount};
};

TEST(HeyaCalProofServices, GoodRoomHasNoErrorRows)
{
    Room t;
    calc::HeyaCalProofServices services(nullptr, Room::settings());
    t.line(1, "015", "0000000001", "1", "1", "");        // automatic formula S
    t.line(2, "", "", "", "", "(A+B)=0AB");             // register with brackets
    t.line(3, "020", "0000000002", "", "1", "AB=1AC");  // register 1 under an automatic code
    const HeyaCalResult r = t.run(services);
    EXPECT_TRUE(t.errors.rows.isEmpty()) << t.rows().join(U(" | ")).toStdString();
    EXPECT_FALSE(t.ctx.Chk_ErrFound);
    EXPECT_EQ(t.ss.text(col::Kei, 2), U("19.00"));
    EXPECT_EQ(r.siryo[SiryoYuka].toDouble(), 19);
}

TEST(HeyaCalProofServices, FaultyLinesReportTheirRules)
{
    Room t;
    calc::HeyaCalProofServices services(nullptr, Room::settings());
    t.line(1, "015", "0000000001", "", "", "A＊B");      // full-width asterisk
    t.line(2, "", "", "", "1", "2");                    // automatic code below the head row
    t.line(3, "020", "0000000002", "", "5", "2");       // no automatic formula 5 for shape 1
    t.line(4, "030", "0000000003", "", "", "A*2=0AB");  // register mode 0 without brackets
    t.line(5, "040", "0000000004", "", "", "(A+B=0AC");
    t.line(6, "050", "0000000005", "", "", "A=1AD");    // register 1 without an automatic code
    t.run(services);
    const QStringList expect = {
        U("1:数式エラー/１行内で四則演算が出来る式を入力する"), U("1:数式エラー/増減式を確認する"),
        U("2:自動演算指示コードエラー/スペースにする"), U("2:数式エラー/増減式を確認する"),
        U("3:自動演算指示コードエラー/スペース又は１～４を入力する"),
        U("4:メモリ登録指示コードエラー/増減式に（　）をつける"), U("4:数式エラー/増減式を確認する"),
        U("5:メモリ登録指示コードエラー/増減式の（　）は１行で完結させる"), U("5:数式エラー/増減式を確認する"),
        U("6:メモリ登録指示コードエラー/自動演算の指示をする"), U("6:数式エラー/増減式を確認する"),
    };
    EXPECT_EQ(t.rows(), expect);
    EXPECT_TRUE(t.ctx.Chk_ErrFound);
    // The unknown automatic code is only listed: the line keeps its value.
    EXPECT_EQ(t.ss.text(col::Gyokei, 3), U("2.00"));
    for (int r : {1, 2, 4, 5, 6})
        EXPECT_EQ(t.ss.text(col::Gyokei, r), U("エラー")) << r;

    // With reporting off the lines still fail, but nothing is listed.
    t.ctx.Chk_ErrMode = false;
    t.ctx.Chk_ErrFound = false;
    t.run(services);
    EXPECT_TRUE(t.errors.rows.isEmpty());
    EXPECT_FALSE(t.ctx.Chk_ErrFound);
    EXPECT_EQ(t.ss.text(col::Gyokei, 1), U("エラー"));
}

TEST(HeyaCalProofServices, MultiplicationMarksBeforeChecksAndEvaluation)
{
    Room t;
    calc::HeyaCalProofServices services(nullptr, Room::settings());
    t.line(1, "015", "0000000001", "", "", "AX2");
    t.line(2, "020", "0000000002", "", "", "3x(A)");
    t.line(3, "030", "0000000003", "", "", "-A+5");
    t.run(services);
    EXPECT_TRUE(t.errors.rows.isEmpty()) << t.rows().join(U(" | ")).toStdString();
    EXPECT_EQ(t.ss.text(col::Gyokei, 1), U("8.00"));
    EXPECT_EQ(t.ss.text(col::Gyokei, 2), U("12.00"));
    EXPECT_EQ(t.ss.text(col::Gyokei, 3), U("1.00"));

    // Where X may be part of a fitting symbol it is no multiplication mark.
    auto s = Room::settings();
    s.tatKigoInputX = true;
    calc::HeyaCalProofServices withX(nullptr, s);
    EXPECT_EQ(withX.expMulMarkConv(u"AX2"), U("AX2"));
    EXPECT_EQ(withX.expMulMarkConv(u"=1AB"), U("0=1AB"));
}

class HeyaCalProofServicesDb : public testsupport::DbTest {};

TEST_P(HeyaCalProofServicesDb, FittingSymbolsLiveForOneCalculation)
{
    auto db = newDatabase();
    const auto fittings = schema::fittingsTables();
    for (const char* n : {"O_建具拾１", "O_建具拾1TYPE"})
        db->createTable(*testsupport::find(fittings, U(n)));
    db->execute(U("INSERT INTO O_建具拾１ (キー１, キー２, 建具記号, 本体増減巾, 本体増減高さ, 建具形状) VALUES "
                  "(1, 1, 'WD1', '10', '20', '1')"));

    Room t;
    auto s = Room::settings();
    QStringList seen;
    s.formulaPasses = [&](Context&, const LineCheckArgs& a, const TateguKigoTable& table) {
        seen << a.formula + U(":") + table.TateguKigo_List.join(U(","));
        return a.formula.contains(U("ZZ9"));  // an unknown symbol fails the pass
    };
    calc::HeyaCalProofServices services(db.get(), s);
    t.line(1, "015", "0000000001", "", "", "WD1x2+1");  // no fitting value here: 1
    t.line(2, "020", "0000000002", "", "", "ZZ9");
    t.run(services);
    EXPECT_EQ(seen, (QStringList{U("WD1*2+1:WD1"), U("ZZ9:WD1")}));
    EXPECT_EQ(t.rows(), QStringList{U("2:数式エラー/増減式を確認する")});
    EXPECT_TRUE(services.tateguKigo().TateguKigo_List.isEmpty());
    EXPECT_EQ(services.tateguKigo().TateguZogenW_Map.value(U("WD1")), U("10"));
}

TEST_P(HeyaCalProofServicesDb, SourceRoomAddsItsDocumentItems)
{
    auto db = newDatabase();
    const auto all = schema::takeoffTables();
    for (const char* n : {"O_仕上拾Ｄ１", "O_仕上拾Ｄ９", "O_部屋形状", "ﾒﾓﾘ式物件"})
        db->createTable(*testsupport::find(all, U(n)));
    // Source room 101 (2 x 5) with a flagged floor item AxB.
    db->execute(U("INSERT INTO O_仕上拾Ｄ１ (キー１, 連番, 枝番, ＳＥＱＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 最大寸法Ｘ, "
                  "最大寸法Ｙ, 元の部屋階, 元の部屋部屋ＮＯ, ﾀｲﾌﾟ) VALUES (1, 1, 0, 0, ' 1', '  ', ' 101', '  200', '  500', "
                  "'', '', '0')"));
    db->execute(U("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                  "仕上ﾘｽﾄｺｰﾄﾞ仕上, 資料有無, 増減式, 自動演算, 罫線指示) VALUES "
                  "(1, 1, 1, 1, 1, 1, 1, '015', '0000000001', '1', 'AxB', ' ', 0)"));

    Room t;
    t.room.heyaKey1 = 5;
    t.room.motoKai = U("1");
    t.room.motoNo = U("101");
    calc::HeyaCalProofServices services(db.get(), Room::settings());
    t.line(1, "015", "0000000001", "1", "", "A*B");
    const HeyaCalResult r = t.run(services);
    EXPECT_TRUE(t.errors.rows.isEmpty()) << t.rows().join(U(" | ")).toStdString();
    // 12 of the room and 12 of its source's A*B in this 4 x 3 room, as the
    // calculation counts the copied line (not the 10 of the 2 x 5 source).
    EXPECT_EQ(r.siryo[SiryoYuka].toDouble(), 24);
    EXPECT_EQ(r.labels[SiryoYuka], U("24.00"));
}

TEV_DB_TEST_SUITE(HeyaCalProofServicesDb);

} // namespace

} // namespace proof_heyacal_services_test
