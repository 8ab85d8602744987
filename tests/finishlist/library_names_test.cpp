// The library's names of its codes come from the masters' name caches: cost
// items by 分類2 with the lower 分類1 winning, parts by 分類3, and nothing
// without a name master.
#include "finishlist/library.h"

#include "app/schema/databases.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

namespace library_names_test {

using platform::Value;

namespace {

class LibraryNamesTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The name tables and the empty library, made once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("library-names"), [this] {
                testsupport::createTables(*newDatabase(QStringLiteral("Q80_名称ﾗｲﾌﾞﾗﾘ")),
                                          schema::systemDatabase(QString::fromUtf16(schema::kNameMasterTemplate))->def.tables,
                                          {u"科目名称", u"部位名称"});
                newDatabase(QStringLiteral("Q80_ﾗｲﾌﾞﾗﾘ"));
            }))
            return;
        names_ = connect(QStringLiteral("Q80_名称ﾗｲﾌﾞﾗﾘ"));
        lines_ = connect(QStringLiteral("Q80_ﾗｲﾌﾞﾗﾘ"));
    }
    void name(const char* table, const QString& b1, const QString& b2, const QString& b3, const QString& text)
    {
        const QString t = QString::fromUtf8(table);
        names_->execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (?, ?, ?, ?, ?)").arg(t),
                        {Value(t == QStringLiteral("科目名称") ? QStringLiteral("3") : QStringLiteral("4")), Value(b1),
                         Value(b2), Value(b3), Value(text)});
    }
    std::unique_ptr<platform::db::Connection> names_, lines_;
};

TEST_P(LibraryNamesTest, CodesResolveThroughTheMastersCaches)
{
    name("科目名称", "20", "012", "000", "内装工事");
    name("科目名称", "10", "012", "000", "仕上工事  "); // the lower 分類1 wins
    name("科目名称", "10", "013", "000", "塗装工事");
    name("部位名称", "00", "000", "005", "床");

    finishlist::Library lib(QStringLiteral("Q80_ﾗｲﾌﾞﾗﾘ"), *lines_, names_.get(), nullptr);
    struct Case {
        int kind;
        QString code, name;
    };
    for (const Case& c : {Case{3, "012", "仕上工事"}, Case{3, " 12", "仕上工事"}, Case{3, "13", "塗装工事"},
                          Case{3, "014", ""}, Case{3, "", ""}, Case{4, "5", "床"}, Case{4, "006", ""},
                          Case{10, "M", ""}, Case{7, "001", ""}})
        EXPECT_EQ(lib.codeName(c.kind, c.code), c.name) << c.kind << " '" << c.code.toStdString() << "'";

    finishlist::Library without(QStringLiteral("Q80_ﾗｲﾌﾞﾗﾘ"), *lines_, nullptr, nullptr);
    EXPECT_EQ(without.codeName(3, "012"), "");
    EXPECT_EQ(without.codeName(4, "005"), "");
}

} // namespace

TEV_DB_TEST_SUITE(LibraryNamesTest);

} // namespace library_names_test
