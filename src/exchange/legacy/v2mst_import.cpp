/*
 * Replaces this system's master tables with those of older master files, one file and one master
 * at a time. A step number from 0 to 4 selects the target database, its tables and the copy
 * options; the single entry points and the full import all run through it. Each step has its own
 * transaction and answers with an empty text on success or a message on failure, so one failed
 * file leaves the others' results standing.
 */
#include "exchange/legacy/v2mst_import.h"

#include "app/appstate.h"
#include "app/shared_connections.h"
#include "exchange/legacy/ver2_master.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "worktransfer/v2_import.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace exchange {

namespace {

using platform::db::Connection;

// One step: the old file read into a work copy, then `tables` of the master
// `database` replaced in one transaction. `optional`: a table the old file
// lacks keeps its rows (else the step fails on it).
QString v2MstStep(app::AppState& s, const QString& file, const QString& database, const QStringList& tables,
                  bool optional, bool trimParts)
{
    // Declared outside the try block, so the connection to the work copy is gone before the
    // directory is removed.
    QTemporaryDir work;
    if (!work.isValid())
        return QStringLiteral("作業ファイルを作成できません。");
    try {
        const std::unique_ptr<Connection> source =
            mdlConvert::OpenV2WorkCopy(file, QDir(work.path()).filePath(QStringLiteral("WK") + database + QStringLiteral(".QD2")));
        const std::unique_ptr<Connection> target = s.openDatabase(database);
        target->beginWriteTrans();
        try {
            for (const QString& t : tables)
                if (!optional || source->storedTableName(t))
                    Frm_Ver2_T::V2Mst_CopyTable(*source, *target, t, trimParts);
            target->commitTrans();
        } catch (...) {
            // The rollback covers any exception and passes it on; the outer handler turns only
            // platform::Error into a message, and other exceptions reach the caller.
            target->rollbackTrans();
            throw;
        }
        source->close();
    } catch (const platform::Error& e) {
        return QStringLiteral("｢%1｣を %2 に取り込めません。\r\n%3").arg(QFileInfo(file).fileName(), database, e.description());
    }
    return {};
}

// The steps: the master each replaces, its tables, whether a table the old
// file lacks is passed over, whether split parts are trimmed.
struct V2MstStepOf {
    modDBCommon::Shared master;
    QStringList tables;
    bool optional, trimParts;
};

V2MstStepOf v2MstStepOf(int step)
{
    using modDBCommon::Shared;
    switch (step) {
    case 0: {
        QStringList tables = Frm_Ver2_T::MstTableList(1);
        // Works only while 内外名称 is the last name in list 1; a table added after it would be
        // dropped in its place.
        tables.removeLast(); // 内外名称 is this version's own
        return {Shared::MeishoMst, tables, true, false};
    }
    case 1: return {Shared::KozoMst, Frm_Ver2_T::MstTableList(5), false, false};
    case 2: return {Shared::TaniMst, Frm_Ver2_T::MstTableList(3), false, false};
    case 3: return {Shared::YotoMst, Frm_Ver2_T::MstTableList(4), false, false};
    // Step 4, and any other number, lands here; it is the one step that trims split parts.
    default: return {Shared::SiageList, {QStringLiteral("仕上ｺｰﾄﾞF上位"), QStringLiteral("仕上ﾘｽﾄF下位")}, false, true};
    }
}

QString v2MstRun(app::AppState& s, const QString& file, int step)
{
    const V2MstStepOf st = v2MstStepOf(step);
    return v2MstStep(s, file, modDBCommon::databaseOf(s, st.master), st.tables, st.optional, st.trimParts);
}

} // namespace

QString V2Mst_Meisho(app::AppState& s, const QString& file) { return v2MstRun(s, file, 0); }
QString V2Mst_Kozo(app::AppState& s, const QString& file) { return v2MstRun(s, file, 1); }
QString V2Mst_Tani(app::AppState& s, const QString& file) { return v2MstRun(s, file, 2); }
QString V2Mst_Yoto(app::AppState& s, const QString& file) { return v2MstRun(s, file, 3); }
QString V2Mst_SiageList(app::AppState& s, const QString& file) { return v2MstRun(s, file, 4); }

V2MstImportReport V2Mst_Import(app::AppState& s, const V2MstFiles& files)
{
    V2MstImportReport report;
    // The order must match the step numbers of v2MstStepOf: paths[2] is the unit file and step 2
    // the unit master. An empty path leaves its master untouched and appears in neither list of
    // the report.
    const QString* const paths[] = {&files.meisho, &files.kozo, &files.tani, &files.yoto, &files.siageList};
    for (int step = 0; step < 5; ++step) {
        if (paths[step]->isEmpty())
            continue;
        const QString failure = v2MstRun(s, *paths[step], step);
        if (failure.isEmpty())
            report.done << modDBCommon::databaseOf(s, v2MstStepOf(step).master);
        else
            report.failures << failure;
    }
    return report;
}

} // namespace exchange
