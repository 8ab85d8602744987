#pragma once
// Tokens of the portable SQL subset. Keywords are bare identifiers; the
// parser asks for them by their ASCII spelling without case.
#include <QString>
#include <QStringView>
#include <vector>

namespace platform::db::sql {

struct Token {
    enum Kind {
        End,
        Name,        // bare identifier or keyword
        QuotedName,  // [..] or ".." (U+3000 and blanks belong to the name)
        String,      // '..' or N'..', text without quotes, '' undoubled
        Number,      // 12, 1.5, .5, 1e3
        Param,       // ?
        Op,          // = <> != < > <= >= + - * / % || ( ) , . ;
    };
    Kind kind = End;
    QString text;
    int pos = 0;          // 0-based character offset in the statement
    bool national = false; // N'..'
    bool isDecimal = false; // Number with a point or an exponent

    bool isKeyword(const char* upperAscii) const;
    bool isOp(const char* op) const;
};

// Splits a statement; throws Error(err::ErrorsInCommand) for an unterminated
// quote, bracket or comment and for characters outside the subset.
std::vector<Token> tokenize(QStringView sql);

// Error of a statement outside the subset at `pos` (0-based), naming what was found.
[[noreturn]] void syntaxError(QStringView sql, int pos, const QString& what);

} // namespace platform::db::sql
