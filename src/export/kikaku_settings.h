#pragma once
// The specification upper-row settings of the export (規格上段設定): keys
// KIKAKU_SIJI and KIKAKU_KIGO of section TRELVAN_OUT of TEVQZ8.ini, and the
// session's name marks the detail builders read (AppState::nameMarks).
#include "app/appstate.h"

#include <QString>

namespace dlg_OutTrvSub_logic {

struct KikakuJoudan {
    bool upper = false; // KIKAKU_SIJI "1": specification names closed up into the upper row
    QString symbol;     // KIKAKU_KIGO: the instruction symbol
};

// Reads both keys (NULs removed, trailing blanks cut); missing keys give
// the normal setting and no symbol.
KikakuJoudan KikakuJoudan_Read(const QString& iniFile);
// Writes KIKAKU_SIJI ("1" or "0") and KIKAKU_KIGO (the symbol as typed);
// each value goes into `marks` only when its write succeeded.
void KikakuJoudan_Write(const QString& iniFile, const KikakuJoudan& k, app::NameMarks& marks);

} // namespace dlg_OutTrvSub_logic
