#pragma once
// How the finish calculation sheet reads the values of its tables: a Null or
// Empty value is an empty text and the number 0, a text is taken for the
// whole number it begins with (blanks before it skipped), a blank text is
// one that trims to nothing.
#include "platform/value.h"
#include "reports/runtime/field_helpers.h"

#include <QString>

namespace PrintP_ShiageK::values {

inline QString text(const platform::Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }
inline bool blank(QStringView s) { return s.trimmed().isEmpty(); }
inline int number(const platform::Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    return v.isNumeric() ? int(v.toInt()) : mdlACT::LeadingDigits(text(v));
}

} // namespace PrintP_ShiageK::values
