#pragma once
// The small text rules the optical-reader steps share: codes zero-filled,
// names cut and padded by bytes, sizes right-aligned.
#include "platform/value.h"

#include <QString>

namespace exchange::legacy {

// Null, Empty or a text that trims to nothing.
bool OcrBlank(const platform::Value& v);
// Each blank before the first other character as "0" ("  1" -> "001",
// " 1 " -> "01 "); "" stays "".
QString OcrLeadZero(const QString& code);
// A name cut to `bytes` Shift-JIS bytes at a character boundary and padded
// with blanks to them.
QString OcrPadName(const QString& name, int bytes);
// A size as written on a sheet: leading blanks dropped, the other blanks
// read as zeros, right-aligned by blanks to `width` (a longer one whole).
QString OcrSizeForm(const QString& size, int width);

} // namespace exchange::legacy
