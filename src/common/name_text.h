#pragma once
// Small text rules of codes and names shared by the finish list, the take-off
// grids, the name screens and the reports:
// - Edit_S1.Is_NumOnly: whether a value is a plain number;
// - Edit_S1.SiageCd_Fmt: the stored ten-character form of a finish code;
// - TK_ZAI_NM_EDIT.ZaiNm_Edit: a material or specification name prepared
//   for two lines of n bytes, so that no full-width character straddles them.
#include "platform/value.h"

#include <QString>
#include <QStringView>

namespace kyotu {

// False for Null, Empty, a text that is blank after trimming, a text that is
// no number, and a numeric text holding a letter (so "1E5" and hexadecimal
// forms do not count); true for every other value (" 1 ", "1.5", "-2",
// "1,000", a number). Never fails.
bool Is_NumOnly(const platform::Value& value);

// A code that is Null, Empty or blank after trimming gives "" ("0000000000"
// with `zeroWhenBlank`); any other code is trimmed, prefixed with ten "0"
// and cut to its last ten characters ("AB12" gives "000000AB12").
QString SiageCd_Fmt(const platform::Value& code, bool zeroWhenBlank = false);

} // namespace kyotu

namespace TK_ZAI_NM_EDIT {

// The name prepared for two lines of `n` bytes (code page 932): a name whose
// byte length without trailing blanks is below n comes back unchanged;
// otherwise one blank is inserted before a double-byte character that would
// occupy bytes n and n + 1, so that it starts the second line. Nothing is
// ever cut; trailing blanks stay.
QString ZaiNm_Edit(const QString& name, int n);

} // namespace TK_ZAI_NM_EDIT
