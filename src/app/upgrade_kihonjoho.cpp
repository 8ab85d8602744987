/*
 * Brings a basic-information database up to the current schema and records how far it got.
 * KihonJoho_Upgrade makes sure of the version column, reads the number and runs the step that
 * belongs to it; a step that reports 1 moves the number on, which lets the next step run. Further
 * additions follow whatever the number is. InstallSignInUpgrades hands this and the making of the
 * learning master to the sign-in hooks, while OutOpt_Upgrade is a separate entry with its own
 * columns.
 */
#include "app/upgrade_kihonjoho.h"

#include "app/error_texts.h"
#include "app/schema/databases.h"
#include "app/schema/shipped_rows.h"
#include "app/shared_connections.h"
#include "app/signin.h"
#include "app/upgrade_steps.h"

namespace app {

namespace {

const QString kBasicInfo = QStringLiteral("基本情報");
const QString kDbVer = QStringLiteral("DBVer");
const QString kLearning = QStringLiteral("学習マスター");

QString basicInfoTemplate() { return QString::fromUtf16(schema::kBasicInfoDatabase); }

// The version steps report nothing, not even a failing check.
struct QuietSteps : upgrade::Steps {
    // With reporting off, a failing check goes to the day log instead of a box; it still counts as
    // "not missing", so nothing is added on an unknown state.
    explicit QuietSteps(Connection& c) : upgrade::Steps(c, basicInfoTemplate()) { setReportChecks(false); }
};

bool haveColumns(Connection& c, const QString& table, const QStringList& columns)
{
    bool all = true;
    upgrade::ignoreErrors([&] {
        for (const QString& col : columns)
            all = all && c.columnExists(table, col);
    });
    return all;
}

// The stored version: 0 for no row, a Null or a failed read.
int storedVersion(Connection& c)
{
    // Assigned only when a number was read, so every other way out gives 0 and the caller starts
    // from the first step. That can be repeated, because the steps look first and add only what is
    // missing.
    int version = 0;
    upgrade::ignoreErrors([&] {
        auto rs = c.query(QStringLiteral("SELECT DBVer FROM 基本情報"));
        if (!rs || rs->eof())
            return;
        const platform::Value v = rs->value(0);
        if (v.isNull())
            SetDBVer(c, 0);
        else
            version = v.toInt();
    });
    return version;
}

} // namespace

void SetDBVer(Connection& c, int version)
{
    // There is no WHERE and no INSERT: a table without a row stays without one, and the version
    // reads as 0 again next time.
    c.execute(QStringLiteral("UPDATE 基本情報 SET DBVer = ?"), {platform::Value(version)});
}

int Create_JidoEnzanTbl(Connection& c)
{
    const QString table = QStringLiteral("自動演算式");
    QuietSteps steps(c);
    steps.createTable(table);
    // Runs for a table that was already there too, so a key that differs from the template is
    // replaced.
    steps.setKey(table);
    // Looked up afresh because createTable also returns false for a table that already exists. A
    // failed look leaves false, and the version does not move.
    bool there = false;
    upgrade::ignoreErrors([&] { there = c.tableExists(table); });
    return there ? 1 : 0;
}

int Add_MeishoMstServerCol(Connection& c)
{
    const QString table = QStringLiteral("オプション");
    const QStringList cols{QStringLiteral("名称ﾏｽﾀｰserver名")};
    // The temporary ends with this statement, so the connection has its own error-collecting
    // setting back before haveColumns looks.
    QuietSteps(c).addColumns(table, cols);
    return haveColumns(c, table, cols) ? 1 : 0;
}

int Add_DataTblCols(Connection& c)
{
    const QString table = QStringLiteral("DATATBL");
    const QStringList cols{QStringLiteral("物件管理番号"), QStringLiteral("備考"), QStringLiteral("背景色")};
    QuietSteps(c).addColumns(table, cols);
    return haveColumns(c, table, cols) ? 1 : 0;
}

void KihonJoho_Upgrade(Connection& c)
{
    upgrade::ignoreErrors([&] { schema::createProcedures(c, schema::DatabaseKind::BasicInfo); });
    // Must come before storedVersion, whose SELECT names this column.
    QuietSteps(c).addColumn(kBasicInfo, kDbVer);
    int version = storedVersion(c);
    // With version 1, step(0) is passed over, step(1) raises it to 2 and step(2) to 3. If step(1)
    // returns 0, the version stays 1 and step(2) does not match, so no step is skipped.
    const auto step = [&](int from, int (*run)(Connection&)) {
        if (version != from || run(c) != 1)
            return;
        version = from + 1;
        // If storing fails, the local number has still moved on; the later steps run and the next
        // successful store catches up.
        upgrade::ignoreErrors([&] { SetDBVer(c, version); });
    };
    step(0, Create_JidoEnzanTbl);
    step(1, Add_MeishoMstServerCol);
    step(2, Add_DataTblCols);
    // Outside the versions: the project-file path widened to hold 50
    // characters of any kind, the holder of the in-use mark and the password
    // guards of the logins, whatever version the database has.
    QuietSteps(c).alterColumn(kBasicInfo, kBasicInfo);
    Add_LoginHolderCols(c);
    Add_LoginPasswordCols(c);
    // The document-quantity ranges a new project copies, for an installation
    // made before they were shipped.
    upgrade::ignoreErrors([&] { schema::fillShippedTables(c, {schema::documentRangeRow()}); });
}

int Add_LoginPasswordCols(Connection& c)
{
    const QString table = QStringLiteral("ログイン");
    const QStringList cols{QStringLiteral("空ﾊﾟｽﾜｰﾄﾞ許可")};
    const QString wrong = QStringLiteral("ﾊﾟｽﾜｰﾄﾞ誤り");
    QuietSteps steps(c);
    steps.addColumns(table, cols);
    steps.createTable(wrong);
    bool there = false;
    upgrade::ignoreErrors([&] { there = c.tableExists(wrong); });
    return there && haveColumns(c, table, cols) ? 1 : 0;
}

int Add_LoginHolderCols(Connection& c)
{
    const QString table = QStringLiteral("ログイン");
    const QStringList cols{QStringLiteral("使用端末"), QStringLiteral("使用プロセス")};
    QuietSteps(c).addColumns(table, cols);
    return haveColumns(c, table, cols) ? 1 : 0;
}

void Create_GakushuMst(Connection& c)
{
    // Plain Steps, not QuietSteps: a failing table check is not silenced here.
    upgrade::Steps(c, basicInfoTemplate()).createTable(kLearning);
}

void Create_GakushuMst(AppState& s)
{
    upgrade::ignoreErrors([&] {
        if (modDBCommon::KihonJoho_Open(s))
            if (Connection* c = modDBCommon::Get(s, modDBCommon::Shared::KihonJoho))
                Create_GakushuMst(*c);
    });
    // Outside the ignored block, so it runs even when opening or creating failed.
    modDBCommon::KihonJoho_Close(s);
}

void InstallSignInUpgrades()
{
    signin::setKihonJohoUpgrade([](Connection& c) { KihonJoho_Upgrade(c); });
    signin::setAfterSignIn([](AppState& s) { Create_GakushuMst(s); });
}

void OutOpt_UpgradeSchema(Connection& c)
{
    upgrade::Steps steps(c, basicInfoTemplate());
    steps.addColumn(QStringLiteral("自動部位設定"), QStringLiteral("連携部位コード7"));
    steps.addColumns(QStringLiteral("オプションＶ４"),
                     {QStringLiteral("V5_Opt_TRELVAN_部位括弧前"), QStringLiteral("V5_Opt_TRELVAN_部位括弧後"),
                      QStringLiteral("V4_Opt_TRELVAN_その他出力条件"), QStringLiteral("V4_Opt_TRELVAN_建具合算")});
    steps.createTable(kLearning);
}

void OutOpt_Upgrade(AppState& s, Connection& c)
{
    // The Steps object lives only inside this call, so the connection's error setting is restored
    // before the error texts are handled.
    OutOpt_UpgradeSchema(c);
    // The error texts of the newer checks, in both of their copies.
    ErrFile_AddD91460(s);
    ErrFile_AddY99999(s);
    ErrFile_AddD91470(s);
    ErrFile_AddC12500(s);
    ErrFile_AddD91480(s);
    ErrFile_AddMissing(s);
}

} // namespace app
