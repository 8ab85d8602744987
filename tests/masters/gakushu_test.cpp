// The learning master on both backends: listings by cost item and search
// ("%", "_" and "[" literal), the checks (codes, duplicates by kana width,
// hiragana and case, names stored under another cost item, long names), a
// filtered save that replaces exactly its rows, and a save failing at a row
// that leaves the table as it was.
#include "masters/settings/gakushu.h"

#include "app/schema/master_tables.h"
#include "platform/error.h"
#include "support/dbtest.h"

namespace gakushu_test {

using Gakushu::Row;

namespace {

class GakushuTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The learning master with its rows, made once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("gakushu"), [this] {
                auto c = newDatabase(QStringLiteral("kihon"));
                for (const auto& t : schema::basicInfoMasterTables())
                    if (t.name == QStringLiteral("学習マスター"))
                        c->createTable(t);
                for (auto [name, code] : {std::pair{"床 100%", "012"}, {"床_A", "012"}, {"床XA", "012"}, {"壁", "005"},
                                          {"天井[1]", "005"}, {"ｶﾍﾞ", "007"}})
                    c->execute(QStringLiteral("INSERT INTO 学習マスター (仕上名称, 振替科目) VALUES (?, ?)"),
                               {QString::fromUtf8(name), QString::fromLatin1(code)});
            }))
            return;
        c_ = connect(QStringLiteral("kihon"));
    }
    QStringList names(const Gakushu::Listing& l)
    {
        QStringList out;
        for (const auto& r : l.rows)
            out << r.name + u'/' + r.code;
        return out;
    }
    QStringList table()
    {
        QStringList out;
        for (auto rs = c_->query(QStringLiteral("SELECT 仕上名称, 振替科目 FROM 学習マスター ORDER BY 振替科目, 仕上名称"));
             !rs->eof(); rs->moveNext())
            out << rs->value(0).toDisplayText() + u'/' + rs->value(1).toDisplayText();
        return out;
    }
    std::unique_ptr<platform::db::Connection> c_;
};

} // namespace

TEST_P(GakushuTest, ListingsAndTheirSearchTextTakenLiterally)
{
    EXPECT_EQ(Gakushu::comboCodes(*c_), (std::vector<QString>{QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("12")}));
    EXPECT_EQ(Gakushu::list(*c_, {}).rows.size(), 6u);
    struct Case {
        const char* code;
        const char* search;
        QStringList listed;
    } cases[] = {
        {"12", "", {QStringLiteral("床 100%/12"), QStringLiteral("床XA/12"), QStringLiteral("床_A/12")}},
        {"全件", "%", {QStringLiteral("床 100%/12")}},
        {"全件", "_", {QStringLiteral("床_A/12")}},
        {"全件", "[1]", {QStringLiteral("天井[1]/5")}},
        {"5", "井", {QStringLiteral("天井[1]/5")}},
        {"12", "壁", {}},
    };
    for (const auto& c : cases) {
        Gakushu::Filter f{QString::fromUtf8(c.code), QString::fromUtf8(c.search)};
        QStringList got = names(Gakushu::list(*c_, f));
        got.sort();
        QStringList want = c.listed;
        want.sort();
        EXPECT_EQ(got, want) << c.code << " " << c.search;
    }
}

TEST_P(GakushuTest, ChecksOfTheGrid)
{
    const Gakushu::Listing twelve = Gakushu::list(*c_, {QStringLiteral("12"), {}});
    struct Case {
        std::vector<Row> grid;
        const char* message; // "" passes
    } cases[] = {
        {{{QStringLiteral("a"), QStringLiteral("1")}, {QString(), QStringLiteral("9")}}, ""},
        {{{QStringLiteral("a"), QString()}}, "1行目の振替科目が空です。"},
        {{{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("00")}},
         "2行目の振替科目が｢0｣以外を入力する。"},
        {{{QStringLiteral("ｶﾍﾞa"), QStringLiteral("1")}, {QStringLiteral("x"), QStringLiteral("1")},
          {QStringLiteral("かべＡ"), QStringLiteral("2")}},
         "1行目と3行目の材料名称が重複しています。"},
        {{{QStringLiteral("ab"), QStringLiteral("1")}, {QStringLiteral("x"), QStringLiteral("1")},
          {QStringLiteral("x "), QStringLiteral("1")}, {QStringLiteral("AB"), QStringLiteral("1")}},
         "1行目と4行目の材料名称が重複しています。"},
        // 壁 is stored under 5, outside the listing of 12; カベ matches ｶﾍﾞ of 7.
        {{{QStringLiteral("新"), QStringLiteral("12")}, {QStringLiteral("壁"), QStringLiteral("12")}},
         "2行目の材料名称は\r振替科目｢5｣で登録されています。"},
        {{{QStringLiteral("カベ"), QStringLiteral("12")}}, "1行目の材料名称は\r振替科目｢7｣で登録されています。"},
        // The listed rows themselves are free to be changed.
        {{{QStringLiteral("床XA"), QStringLiteral("13")}}, ""},
        {{{QString(33, QChar(u'あ')), QStringLiteral("1")}}, "1行目の材料名称が長すぎます。64バイト以内で入力してください。"},
    };
    for (const auto& c : cases) {
        const auto e = Gakushu::check(*c_, twelve, c.grid);
        EXPECT_EQ(e ? e->message : QString(), QString::fromUtf8(c.message)) << c.message;
    }
}

TEST_P(GakushuTest, AFilteredSaveReplacesExactlyItsRows)
{
    // The search "_" lists 床_A alone: 床XA, which a LIKE wildcard would
    // also match, stays.
    const Gakushu::Listing l = Gakushu::list(*c_, {QStringLiteral("12"), QStringLiteral("_")});
    ASSERT_EQ(l.rows.size(), 1u);
    Gakushu::save(*c_, l, {{QStringLiteral("床B"), QStringLiteral("12")}, {QString(), QStringLiteral("3")}});
    EXPECT_EQ(table(), QStringList({QStringLiteral("壁/005"), QStringLiteral("天井[1]/005"), QStringLiteral("ｶﾍﾞ/007"),
                                    QStringLiteral("床 100%/012"), QStringLiteral("床B/012"), QStringLiteral("床XA/012")}));

    // Codes without names write nothing; an emptied listing deletes its rows.
    const QStringList before = table();
    Gakushu::save(*c_, Gakushu::list(*c_, {QStringLiteral("5"), {}}), {{QString(), QStringLiteral("3")}});
    EXPECT_EQ(table(), before);
    Gakushu::save(*c_, Gakushu::list(*c_, {QStringLiteral("5"), {}}), {});
    EXPECT_EQ(table().size(), 4);
    Gakushu::save(*c_, Gakushu::list(*c_, {}), {});
    EXPECT_TRUE(table().isEmpty());
}

TEST_P(GakushuTest, ASaveFailingAtARowChangesNothing)
{
    const QStringList before = table();
    std::vector<Row> grid;
    for (int i = 0; i < 20; ++i)
        grid.push_back({QStringLiteral("名%1").arg(i), QStringLiteral("1")});
    grid[15].code = QStringLiteral("1234"); // the column holds three characters
    EXPECT_THROW(Gakushu::save(*c_, Gakushu::list(*c_, {}), grid), platform::Error);
    EXPECT_EQ(table(), before);
}

TEV_DB_TEST_SUITE(GakushuTest);

} // namespace gakushu_test
