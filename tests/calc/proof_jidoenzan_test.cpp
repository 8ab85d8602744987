// The automatic-code rule finds its formulas in the open project's cache
// unless a caller gives its own lookup.
#include "app/caches.h"
#include "app/schema/master_tables.h"
#include "calc/proof/chksiaged1d9_rules.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

namespace proof_jidoenzan_test {

using namespace chksiaged1d9;

namespace {

class ProofJidoEnzan : public testsupport::DbTest {};

} // namespace

TEST_P(ProofJidoEnzan, RuleReadsTheProjectsAutomaticFormulas)
{
    auto db = newDatabase();
    testsupport::createTables(*db, schema::projectMasterTables(), {u"自動演算式"});
    db->execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (0, 1, 'S'), (4, 2, 'L*E')"));
    QStringList dialog;
    RuleTargets t;
    t.dialogBuf = [&](const QString& c) { dialog << c; };

    mdlChgSQL::JidoEnzan_Load(*db);
    EXPECT_FALSE(ChkJidoEnzanCode(u"1", 1, t, u" ", {})); // blank shape type as "0"
    EXPECT_FALSE(ChkJidoEnzanCode(u"2", 1, t, u"4", {}));
    EXPECT_TRUE(ChkJidoEnzanCode(u"3", 1, t, u"4", {}));
    EXPECT_EQ(dialog, QStringList{QStringLiteral("90081")});

    mdlChgSQL::JidoEnzan_Clear();
    EXPECT_TRUE(ChkJidoEnzanCode(u"1", 1, t, u" ", {}));
}

TEV_DB_TEST_SUITE(ProofJidoEnzan);

} // namespace proof_jidoenzan_test
