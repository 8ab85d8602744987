#pragma once
// Renumbering of the running number `枝番` of a take-off's rooms and lines as
// one sequence in document order: each room, then its lines (found by the
// room's `連番`), then the next room.
#include "platform/db/connection.h"

#include <QString>

namespace eda_no_set {

using platform::db::Connection;

// The progress window of the calculation: its caption and its bar.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setCaption(const QString& text) = 0;
    virtual void setMaximum(int max) = 0;
    virtual void setValue(int value) = 0;
};

// Finish take-off (O_仕上拾Ｄ１ / O_仕上拾Ｄ９) on the project database. With a
// progress maximum above 0 the progress window shows "仕上拾い キー作成" and
// advances per room; with 0 it is not touched.
void D1D9_EdaNoSet(Connection& project, int progressMax, Progress* progress = nullptr);
// D1D9_EdaNoSet with progress maximum 0, then finishlist::ReNum_EdabanCur, which
// numbers every line again in key order: while O_仕上ﾘｽﾄB2 holds no rows
// (the rows the second moves with the first one's line numbers) only the
// rooms' numbers of the first are written, the lines written once.
void D1D9_EdaNoSetAndReNum(Connection& project);
// The same on a work file; a type flag other than 0 selects the type tables.
void D1D9_EdaNoSetWk(int typeFlag, Connection& workFile, int progressMax, Progress* progress = nullptr);
// Timber take-off (O_木材拾E1 / O_木材拾E9), caption "木材拾い キー作成".
void E1E9_EdaNoSet(Connection& project, int progressMax, Progress* progress = nullptr);
void E1E9_EdaNoSetWk(Connection& workFile, int progressMax, Progress* progress = nullptr);

} // namespace eda_no_set
