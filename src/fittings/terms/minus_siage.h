#pragma once
// Deduction rows of the finish take-off: an item whose first line names
// another item of the same room ("－部位ｺｰﾄﾞ", "－仕上ｺｰﾄﾞ") has its total taken
// off that item, with the fitting terms of its formulas put back.
#include "fittings/terms/tategu_jyoho.h"
#include "platform/grid/gridtypes.h"
#include "takeoff/formula/d9_cal.h"

#include <QString>

namespace fittings {

// What the deduction run reads besides the rows.
struct MinusSiageEnv {
    tategu_jyoho::TermData* fittings = nullptr; // the project's reads (screen) or the run's cache
    tategu_jyoho::TermEnv terms;                // room category and 仕上リスト区分 (siageListKbn)
    int tateguKaiko = 0;                        // 建具開口指示: 0 applies the 0.5 rule
    bool tatKigoInputX = false;                 // X and x are symbol letters
    bool errListCollect = false;                // global.ErrListD9Collect
    D9_Cal::ErrorReporter* errors = nullptr;    // the formula error list
    bool errListFound = false;                  // global.ErrListD9Found, set when an entry was listed
};

// Checks the deduction items of one room and refreshes their targets.
// `source` is the room's rows as they stood before the run, `target` the rows
// that are updated (both rows by columns 1 to 30). `roomKey` is the key the
// fitting reads use (キー１ on screen, 連番 in the calculation); `kind` 1
// finish, 2 type take-off.
void Calc_MinusShiage(double roomKey, const platform::GridArray& source, platform::GridArray& target, int kind,
                      MinusSiageEnv& env);

} // namespace fittings
