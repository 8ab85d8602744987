/*
 * Runs one import from the typed input to a filled project, stopping at the first step that fails
 * and telling the caller the outcome and where to put the focus. RunJxImport checks the input,
 * pre-reads the file into a JxPreRead, and hands its codes to the ConvCode object through
 * JxFeedCodes. Once every code is converted, JxConversionsFrom turns the answers into plain maps.
 * Data_Write uses the records and these maps inside the callback of CreateFilledProject, so the
 * earlier steps must all have passed before any project is created.
 */
#include "exchange/outside/jx/jx_run.h"

#include "app/appstate.h"
#include "app/project_state.h"
#include "exchange/outside/sekisan_input.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/progress.h"
#include "projects/manager.h"
#include "projects/new_project.h"
#include "projects/project_files.h"

#include <QDate>
#include <QFileInfo>

namespace exchange::jx {

namespace mb = platform::mb;

namespace {

const QString kJxRunTitle = QStringLiteral("確認");

// Shows the message and builds the result together, so a failed check is a single return.
JxRunResult jxRefuse(platform::Messages& box, const QString& text, JxFocus focus)
{
    box.msgBox(text, mb::Critical, kJxRunTitle);
    return {JxRunOutcome::Refused, focus};
}

} // namespace

void JxFeedCodes(const JxPreRead& data, ModConvCode::ConvCode& codes)
{
    // The lists are emptied first, so the pending codes are those of this file alone.
    codes.clearLists();
    for (const JxPendingWorkType& w : data.workTypes)
        codes.MCCAddKoshu(w.code, w.name, w.detailCode, w.detailName);
    for (const JxPendingPart& p : data.partCodes)
        codes.MCCAddBui(p.code, p.name);
    for (const QString& u : data.units)
        codes.MCCAddTani(u);
}

// Expects codes to have been fed from the same data and fully converted in this pattern.
JxCodeConversions JxConversionsFrom(const JxPreRead& data, const ModConvCode::ConvCode& codes, const QString& pattern)
{
    const QString& kind = ModConvCode::kJxTransfer;
    JxCodeConversions out;
    out.pattern = pattern;
    // The two stored tables are copied with the kind and pattern of each row, unlike the maps
    // below, which hold only the codes of this file for one kind and pattern.
    for (const ModConvCode::ConvCodeRec& r : codes.storedTable(0))
        out.workTypeTable.push_back({r.kind, r.pattern, {r.target1, r.target2, r.target3}});
    for (const ModConvCode::ConvCodeRec& r : codes.storedTable(1))
        out.partTable.push_back({r.kind, r.pattern, r.target1, codes.MCCBuiName(r.target1)});
    for (const JxPendingWorkType& w : data.workTypes) {
        const ModConvCode::ConvCodeRec r = codes.MCCGetKoshuConv(kind, pattern, w.code, w.detailCode);
        out.workTypes.insert(JxWorkTypeKey(w.code, w.detailCode), {r.target1, r.target2, r.target3});
    }
    for (const JxPendingPart& p : data.partCodes)
        out.parts.insert(p.code, codes.MCCGetBuiConv(kind, pattern, p.code).target1);
    for (const QString& u : data.units)
        out.units.insert(u, codes.MCCGetTaniConv(kind, pattern, u).target1);
    return out;
}

// The order matters: checks of the input come before the file is read, and the codes are fed
// before they are tested. After NotConverted the codes of the file remain in `codes`.
JxRunResult RunJxImport(app::AppState& s, const JxRunInput& in, ModConvCode::ConvCode& codes, platform::Messages& box,
                        const std::function<bool(int)>& progress)
{
    // 1. A folder under DATA.
    if (in.folder.trimmed().isEmpty() || projects::isAboveData(in.folder))
        return jxRefuse(box, kJxNoFolder, JxFocus::Cancel);
    // 2. The file.
    if (in.path.trimmed().isEmpty())
        return jxRefuse(box, kJxNoInput, JxFocus::Search);
    // Also refuses a path that names a folder.
    if (!QFileInfo(in.path).isFile())
        return jxRefuse(box, exchange::outside::kInputNoFile, JxFocus::Search);
    // Compared in capitals, so "a.csv" passes.
    if (!QFileInfo(in.path).fileName().right(4).toUpper().endsWith(QStringLiteral(".CSV")))
        return jxRefuse(box, exchange::outside::kInputExtension, JxFocus::Search);
    // 3. The name.
    const QString name = in.name;
    if (name.trimmed().isEmpty())
        return jxRefuse(box, kJxNoName, JxFocus::Name);
    // U+3000 is the full-width blank, refused like the ordinary one.
    if (name.contains(u' ') || name.contains(QChar(0x3000)))
        return jxRefuse(box, kJxNameBlank, JxFocus::Name);
    const QString db = projects::databaseOf(name);
    if (!app::Chk_NewName(s, db))
        return {JxRunOutcome::Refused, JxFocus::Name};
    // 4. The pre-read with its messages, and the checks the data steps need.
    codes.clearLists();
    JxPreRead data;
    // The read shows its own message, so nothing more is shown here; JxCheckForImport shows none,
    // and its failure goes through jxRefuse.
    if (!Vantorix_CsvIn(in.path, data, true))
        return {JxRunOutcome::Refused, JxFocus::Search};
    JxReadFailure failure;
    if (!JxCheckForImport(data, in.path, &failure))
        return jxRefuse(box, failure.message(), JxFocus::Search);
    // 5. Every code converted in the chosen pattern.
    JxFeedCodes(data, codes);
    // A pattern outside 1 to 5 falls back to 1: both 0 and 6 give "1".
    const QString pattern = QString::number(in.pattern < 1 || in.pattern > 5 ? 1 : in.pattern);
    if (!codes.MCCIsAllConverted(ModConvCode::kJxTransfer, pattern)) {
        box.msgBox(exchange::outside::kInputNotConverted, mb::Critical, kJxRunTitle);
        return {JxRunOutcome::NotConverted, JxFocus::ConvCode};
    }
    // A false from the progress callback means stop; an empty callback is allowed and never stops
    // the run.
    if (progress && !progress(10))
        return {JxRunOutcome::Failed, JxFocus::None};
    // 8. A name found anywhere in the project tree is never overwritten.
    if (const auto m = projects::FindProjectMdf(s, db)) {
        // The folder is named only when the existing project lies outside the current one.
        if (!projects::sameFolder(m->folder, s.bukkenFolder))
            box.msgBox(QStringLiteral("『%1』は既に下記フォルダに存在します。別の名前を指定してください。\r\n").arg(name) +
                           platform::paths::shown(projects::shareFolder(s, m->folder), true),
                       mb::Critical, kJxRunTitle);
        else
            box.msgBox(QStringLiteral("『%1』は既に存在します。別の名前を指定してください。").arg(name), mb::Critical, kJxRunTitle);
        return {JxRunOutcome::NameExists, JxFocus::None};
    }
    const JxCodeConversions conversions = JxConversionsFrom(data, codes, pattern);
    JxWriteOptions options;
    options.mergeFittings = in.merge;
    options.today = QDate::currentDate();
    const auto outcome = projects::CreateFilledProject(
        s, name,
        [&](platform::db::Connection& c) {
            // The callback has no return value, so a stop leaves it as an exception.
            if (progress && !progress(70))
                throw platform::Error(0, platform::kStopped);
            Data_Write(c, data, conversions, options, progress);
        },
        projects::FilledProjectSteps{true, false, {}});
    switch (outcome) {
    case projects::FilledProjectOutcome::Created:
        // Only a created project enters the recent list, under its trimmed name in capitals with
        // the typed name beside it.
        projects::AppSaveRecent(name.trimmed().toUpper(), name);
        return {JxRunOutcome::Created, JxFocus::None};
    // CreateFilledProject can report an existing name as well, although the search above found
    // none; the user gets the same message.
    case projects::FilledProjectOutcome::Exists:
        box.msgBox(QStringLiteral("『%1』は既に存在します。別の名前を指定してください。").arg(name), mb::Critical, kJxRunTitle);
        return {JxRunOutcome::NameExists, JxFocus::None};
    // No box is shown here for either case, and both reach the caller as Failed.
    case projects::FilledProjectOutcome::Stopped:
    case projects::FilledProjectOutcome::Failed:
        break;
    }
    return {JxRunOutcome::Failed, JxFocus::None};
}

} // namespace exchange::jx
