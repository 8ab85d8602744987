#pragma once
// Rows copied between databases a batch at a time (Driver::CopiedRows).
#include "platform/db/driver.h"

#include <QStringView>

namespace platform::db {

// Field `field` of the last row of `rows` held as the UTF-8 bytes of `s`
// (the string's own encoding, as QString::toUtf8 gives it); false, nothing
// held, for a text with a surrogate code unit, which is given as its value
// instead.
bool holdCopiedText(Driver::CopiedRows& rows, size_t field, QStringView s);

} // namespace platform::db
