#pragma once
// The one wildcard matcher of the program: search texts of the pickers and
// lists, and file-name patterns.
//
// Pattern characters: "?" and "_" one character, "*" and "%" any run of
// characters (none included), "#" one digit 0-9, "[list]" one character of
// the list and "[!list]" one character not in it, where a list holds single
// characters and ranges such as "a-z" ("[]" matches nothing, a "[" without
// its "]" matches itself). Every other character matches itself, the
// apostrophe included.
//
// Comparison is exact by default (letter case and character width count);
// `foldCase` ignores the case of letters, as file names want. `literal`
// makes "%", "_" and "[" match themselves, so that a text typed by a user
// can be searched for as it stands while "?", "*" and "#" of the caller's
// own pattern keep working.
#include <QString>
#include <QStringView>

namespace kyotu {

struct WildcardOptions {
    bool foldCase = false;
    bool literal = false;
};

bool WildcardMatch(QStringView text, QStringView pattern, WildcardOptions options = {});

} // namespace kyotu
