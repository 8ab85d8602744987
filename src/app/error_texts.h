#pragma once
// The error-text steps: each makes sure that rows of `エラーファイル` exist
// in both copies of the error texts, the server database
// `Q80_仕上エラー` and its local copy `Q80_仕上エラー.Q80` in the CALC folder
// of the server share, from which the calculation takes its texts. A copy
// that lacks the row gets it; a row that exists is never changed.
#include "app/appstate.h"

#include <QString>

namespace app {

// The local copy of the error texts under the share root of the state.
QString ErrFileCopyPath(const app::AppState& s);

// One step for the row of `code` as the error-text database is delivered
// with it. Nothing is reported to the caller: a local copy that cannot be
// read counts as holding the row (no message); a server copy that cannot be
// opened shows the opener's message and counts as holding it; an insert
// that fails is skipped. The shared error-text connection ends closed.
void ErrFile_AddRow(app::AppState& s, const QString& code);

// Every delivered row that a copy lacks, added to it; the rows a copy holds
// stay as they are. Reported like ErrFile_AddRow.
void ErrFile_AddMissing(app::AppState& s);

// The five steps the output-option upgrade runs, in this order.
void ErrFile_AddD91460(app::AppState& s);
void ErrFile_AddY99999(app::AppState& s);
void ErrFile_AddD91470(app::AppState& s);
void ErrFile_AddC12500(app::AppState& s);
void ErrFile_AddD91480(app::AppState& s);

} // namespace app
