#pragma once
// Recursive-descent parser of the portable SQL subset into the syntax tree.
#include "platform/db/sql/ast.h"
#include "platform/db/sql/lexer.h"

namespace platform::db::sql {

struct Parsed {
    Statement statement;
    int parameterCount = 0;
};

// Throws Error(err::ErrorsInCommand) naming the place of anything outside the subset.
Parsed parse(QStringView sql, Ast& ast);

} // namespace platform::db::sql
