#pragma once
// A login's stored password for a test whose subject is not the hashing.
//
// The program stores a password as libsodium's Argon2id string behind
// schema::kPasswordMarker (schema::hashPassword), and a check reads the salt
// and the cost from the stored string (schema::passwordMatches). At the
// program's cost every hash and every check takes about a tenth of a second
// of CPU; a sign-in test that checks thirty passwords spends its time there.
// This is the same stored form at libsodium's least cost: the program
// checks it the same way, in well under a millisecond. Tests of the hashing
// itself (and every hash the program makes while a test runs) keep the
// program's cost.
#include <QString>

namespace testsupport {

// The stored form of `password` (blanks at both ends removed first, as
// schema::hashPassword does), hashed at libsodium's least cost.
QString storedPassword(const QString& password);

} // namespace testsupport
