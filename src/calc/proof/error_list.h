#pragma once
// The error list of a project: the rows a check or calculation run left in
// `ﾌﾟﾙｰﾌｴﾗｰ`, filtered by level, grouped by the input area they belong to,
// with the ticks the user puts on the errors already dealt with (saved at
// once) and per area the number still open. The window over it is
// calc/ui/frm_error_list; what a double click opens is the program's
// (ErrorJumps).
#include "app/lock_kind.h"
#include "platform/value.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace platform::db {
class Connection;
}

namespace proof::errorlist {

inline constexpr int kAreas = 14;

// An input area: its button index (optKbn), its caption, which is the
// `区分名` the error writers store, and the `区分` its rows carry.
struct Area {
    int index;
    QString caption;
    QString kubun;
};
// The areas in list order (the order of their `区分` codes).
const std::array<Area, kAreas>& areasInListOrder();
// The button index of a `区分名`; -1 when no area has that caption.
int areaIndexOf(const QString& kubunName);

// Level filters: 0 every row, 1 level E, 2 level C, 3 level Z.
struct ErrorRow {
    QString kubunName, seqNo, level, item, remedy, errorNo;
    bool ticked = false;
    // The stored row as read, every column but `チェック` (storedColumns()):
    // what tells it apart from the other rows when its tick is saved.
    std::vector<platform::Value> stored;
};
// The columns of `ﾌﾟﾙｰﾌｴﾗｰ` that make up a stored row, `チェック` aside.
const QStringList& storedColumns();
struct ErrorList {
    std::vector<ErrorRow> rows;
    std::array<int, kAreas> openCount{}; // per button index: rows not ticked
    std::array<int, kAreas> rowCount{};  // per button index: rows listed
    std::array<int, kAreas> topRow{};    // per button index: first grid row (1-based)
};
// The rows of the filter in the order of `区分`, `ﾍﾟｱSEQ`, `SEQNO`,
// `カラム位置`; a row whose `区分名` is no area's caption is listed and
// counted nowhere. Database errors go to the caller.
ErrorList Fill(platform::db::Connection& project, int filter);

// Whether a `チェック` value counts as ticked: not Null, not blank, not "0".
bool isTicked(const QString& check);
// A count as the count labels show it: right-aligned in four characters,
// blank for 0.
QString countText(int count);

// Saves a tick of the row: "1" on, "0" off. The row is found by every
// stored column (`stored`); of several rows alike in all of them (the same
// finding written twice) exactly one changes its tick, so each keeps its
// own. Nothing is written for an empty error number (false); false as well
// when no row matches.
bool SaveTick(platform::db::Connection& project, const ErrorRow& row, bool on);

// `ｴﾗｰ表示画面設定` of the first row of `オプションＶ２` (0 when Null, when
// the table has no row or cannot be read): non-zero sends finish-list errors
// to the finish list screen, zero to the take-off's finish-list panel.
int ErrDspScreen(platform::db::Connection& project);

// What a double click on an error row opens: implemented by the program,
// which knows the input screens.
class ErrorJumps {
public:
    virtual ~ErrorJumps() = default;
    // Opens the faulty row of `kubunName` with SEQNO `seqNo` (as listed);
    // true when the row (or its screen, for the areas whose screens search
    // themselves) was found. A refusal shows its own message and answers
    // true, so that no not-found message follows.
    virtual bool jump(const QString& kubunName, const QString& seqNo) = 0;
};

// The refusal of a jump by the edit that holds the project, from the lock
// kind of a summary or list edit held by anybody (GetSumHaitaKbn): BuiSum
// and KamSum refuse every area, SiageList every area but 仕上表. Empty when
// the jump may go on.
QString JumpRefusal(std::optional<app::LockKind> sumLock, const QString& kubunName);

// The part (`仕上表部位ｺｰﾄﾞ`, as stored) of the finish-list line whose SEQNO is
// `seqNo`, the first in part, finish and branch order; empty optional when
// there is none or `seqNo` is not a number.
std::optional<QString> FinishListSeqPart(platform::db::Connection& project, const QString& seqNo);

} // namespace proof::errorlist
