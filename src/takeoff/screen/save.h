#pragma once
// The save of the open room (`Chk_SListCode_B1_Main`) with the registration
// of its new finishes in the finish list.
//
// A save runs in three parts:
//  1. the plan, read inside the write transaction under the update lock of
//     the finish list (and of the room table): the grid copy in stored
//     forms, the finish index (`SListCode_IdxMake`), the finishes the list
//     already holds, and in the checking modes the comparison of the room's
//     finishes with the list's lines (the difference list);
//  2. when the list differs, the transaction rolled back and the mismatch
//     dialog `Frm_JSInfo` with its question, with no lock held; the
//     transaction is then begun again and first re-checks what the plan
//     assumed (the new finishes still absent, the list lines compared still
//     the same; else it rolls back and plans again);
//  3. the writes of that one transaction: the registrations, the new
//     finish codes, the header with the shape and pillar rows, the memory
//     formulas, the lines, the rewrite of replaced finishes from the list and
//     the clean-up of unused spec rows.
// Any failure rolls the whole save back and leaves the open room as typed
// (keys, new-room flag and grid unchanged); the message is shown through
// the platform messages ("他ﾕｰｻﾞｰがﾃﾞｰﾀ更新中です。時間をおいて再実行して下さい。"
// for a lock time-out).
#include "takeoff/screen/js_info.h"
#include "takeoff/screen/lines.h"
#include "takeoff/screen/open_room.h"

#include "platform/db/connection.h"

#include <QString>
#include <vector>

namespace finishlist {
class AddFinishBatch;
}

namespace modMstBuf { class MstBuf; }

namespace takeoff::screen {

// Save modes (`S_Flg`).
enum class SaveMode : int {
    Leave = 0,      // leaving the room: comparison and the user's choice
    InPlace = 1,    // 上書: new finishes registered, no comparison
    FinishList = 2, // before the finish-list screen changes the list
};

// The steps of the write transaction, in order.
enum class WriteStep : int { Register, NewCodes, Header, Memory, Lines, Replace, Cleanup };

struct FinishKey;

// What the save needs of the screen.
class SaveCalls {
public:
    virtual ~SaveCalls() = default;
    // `Frm_JSInfo`: the rows of the difference list; true for "はい" (replace
    // the room's lines by the list), false for "いいえ" or a closed window.
    virtual bool askReplace(const std::vector<JSInfoRow>& rows) = 0;
    // Before askReplace: the normalised grid copy and the finish index whose
    // occurrences of state 2 are the differing ones (for the check view).
    virtual void mismatchLines(const GridCopy& copy, const std::vector<FinishKey>& index)
    {
        (void)copy;
        (void)index;
    }
    // The recalculation of the open room before a save that leaves it while
    // minus lines exist (when `SaveOptions::recalcMinus` is set).
    virtual void recalc() {}
    // Progress of the save; max 0 hides it.
    virtual void progress(const QString& caption, int value, int max)
    {
        (void)caption;
        (void)value;
        (void)max;
    }
    // Called inside the write transaction before each step.
    virtual void beforeStep(WriteStep step) { (void)step; }
};

struct SaveOptions {
    int edition = 0;              // edition code (7: shown automatic formulas are not stored)
    bool recalcMinus = false;     // recalculate before leaving when minus lines exist
    bool typeCoexist = false;     // replaced finishes also rewrite the type take-off
    bool codeAutoNum = false;     // SIAGECODE_AUTONUM: new finish codes counted in digits
    const modMstBuf::MstBuf* names = nullptr; // part names (kind 14) of the difference list
    int replans = 3;              // plans made again when the list changed meanwhile
    bool updateLocks = false;     // the write takes the update locks from its start
};

struct SaveOutcome {
    bool saved = false;          // the room (header, memory formulas, lines) was written
    int registered = 0;          // finish keys added to the list
    std::vector<DiffEntry> diffs;
    int choice = 0;              // 0 no dialog; 1 replaced by the list; 2 new codes; 3 cancelled
    double writeMs = 0;          // the write transaction, from its begin to its commit (the plan read in it included)
};

// ---- the finish index ----
struct Occurrence {
    int start = 0;  // first row in the copy
    int rows = 0;   // rows with text in columns 1 to 21
    int state = 0;  // 0 new, 1 compared, 2 differs / renumbered
};
struct FinishKey {
    QString part;   // normalised column 1 (3 characters)
    QString finish; // normalised column 3 (10 characters)
    std::vector<Occurrence> occurrences;
};
// `SListCode_IdxMake`: the finish keys of the copy in order of first
// appearance (by part code, then finish code), each with its occurrences.
std::vector<FinishKey> SListCode_IdxMake(const GridCopy& copy);

// The stored key of an index entry: `仕上表部位ｺｰﾄﾞ` (three blanks for "000"
// or a miscellaneous room) and `仕上表仕上ｺｰﾄﾞ` (ten blanks for ten zeros).
QString listPartKey(const QString& part, bool misc);
QString listFinishKey(const QString& finish);

// The next finish code after `code` (leading zeros and blanks ignored): with
// `autoNum` and a number below 9999999999 the number plus one, else its
// base-36 successor (0-9, A-Z); without leading zeros. Empty when the code
// would pass "ZZZZZZZZZY" or ten characters.
QString nextFinishCode(const QString& code, bool autoNum);

// Registers rows of the (normalised) copy, in order, as the lines of the
// finish (part, finish) through the finish list's writer, keys from `key`
// on (rows marked "1" in column 33 become spec lines of the line above).
// Inside the caller's transaction; returns the next free key. With a
// batch the rows are gathered there (the caller writes it); without, they
// are written before the return.
int registerRows(platform::db::Connection& c, const GridCopy& copy, const std::vector<int>& rows, const QString& part,
                 const QString& finish, int key, finishlist::AddFinishBatch* batch = nullptr);

// `Chk_SListCode_B1_Main`.
SaveOutcome Chk_SListCode_B1_Main(OpenRoom& room, platform::db::Connection& c, SaveMode mode, SaveCalls& calls,
                                  const SaveOptions& options = {});

} // namespace takeoff::screen
