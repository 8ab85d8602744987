#pragma once
// Small helpers many sources read fields with, shared so that each
// source does not keep a copy of its own. They live in a namespace of their
// own, so that argument-dependent lookup never finds them for a
// platform::Value: a source takes them with `using platform::fieldtext::text;`
// (and `blank`), where its own names of that spelling would otherwise be.

#include "platform/value.h"

#include <QString>

namespace platform::fieldtext {

// A field's value as text: Null and Empty are "".
inline QString text(const Value& v) { return v.toDisplayText(); }

// The same without a copy where the value is a text: the text as it
// stands, any other value's text made into `spare` (valid while `v` and
// `spare` are unchanged).
inline const QString& textOf(const Value& v, QString& spare)
{
    if (v.isText())
        return v.asText();
    spare = v.toDisplayText();
    return spare;
}

// Whether a text holds blanks only (or nothing).
inline bool blank(const QString& s) { return QStringView(s).trimmed().isEmpty(); }

} // namespace platform::fieldtext
