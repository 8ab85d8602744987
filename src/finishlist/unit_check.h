#pragma once
// The unit and conversion-factor check of finish lines before they are
// stored. Each line of the grid is classed as main finish line, build-up
// head (合成), specification line, detail line or underlay line, and every
// line whose unit and factor do not fit its role is listed; the user may
// store anyway (Yes) or go back (No). A joined line (結合) without its cost
// item stops the check at once.
//
// Grid kind 1 is a finish-list grid, grid kind 2 the finish take-off grid
// (its unit, factor and joined flag stand in columns 16, 18 and 21).
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"

#include <QString>
#include <vector>

namespace finishlist {

// The block verdicts by the presence of unit and factor; empty: none.
QString TaniChk_Gosei(bool unit, bool factor);
QString TaniChk_Saimoku1(bool unit, bool factor);
QString TaniChk_Saimoku2(bool unit, bool factor);

// `エラー対処` of the error code in `エラーファイル`; empty when the code has
// no row, "エラーメッセージ取得失敗" when the read fails or there is no
// connection.
QString Get_ErrTaisho(platform::db::Connection* errorTexts, const QString& code);

struct TaniWalk {
    struct Listed {
        int row;
        QString text; // label and reason
    };
    std::vector<Listed> listed;
    int stopRow = 0; // a joined line without cost item: its row
};

// The walk without any box. `firstLineCode`: the finish-code box of the
// summary editor's dialog (host 1): its first line counts as a main finish
// line whenever it is not blank. `remedy`: the reason given for joined
// lines that are not build-up heads.
TaniWalk TaniHenkanWalk(const platform::GridModel& grid, int gridKind, const QString& remedy,
                        const QString& firstLineCode = {});

// The check with its boxes; true when the caller may store its lines.
// Any grid kind other than 1 and 2 checks nothing.
bool Chk_TaniHenkan(const platform::GridModel& grid, int gridKind, int hostKind, const QString& remedy,
                    const QString& firstLineCode = {});

} // namespace finishlist
