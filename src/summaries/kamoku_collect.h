#pragma once
// The sources of the cost-item summary and the collectors that turn the
// calculated lines of one pass into work rows.
#include "summaries/kamoku_work.h"
#include "summaries/run_context.h"

namespace Mkamoku {

using summaries::Connection;
using summaries::RunContext;
using summaries::WorkRow;

// Reads what every pass shares: type counts, finish classes, floor keys and
// lists, loss rates, major-part ranges, detail codes and the name books.
void LoadRunTables(Connection& work, RunContext& ctx, const summaries::NameSources& names);

// Completes the continuation lines of the finish list (their joint flag and
// unit from the head line above them); writes only the lines that change.
void CompleteFinishList(Connection& work);

// The finish rows of one pass (0 ordinary, 1 type take-off), appended to
// `out`; `keySeq` is the pass's running key of rows without source keys.
void SiageSum_Set(Connection& work, RunContext& ctx, int pass, std::vector<WorkRow>& out, int& keySeq);

// The large part of a part code and its display name ("" when no range holds it).
std::pair<QString, QString> DaiSyoBui_Find(const RunContext& ctx, const QString& partCode);

// A name fitted to its column: trailing blanks dropped, cut at a character
// boundary to `bytes`, padded with blanks to `bytes`.
QString fitName(const QString& name, int bytes);

} // namespace Mkamoku
