#pragma once
// Multi-column search over a record set, built on the record set's own
// one-column find.
//
// A criteria text names fields joined by "&", an "=", and as many values
// joined by "&", paired by position:
//     [階ｺｰﾄﾞ1] & [部屋NO] & [元の部屋部屋NO] = 'B1'&'101'&'0'
// Field names may stand in brackets; text values stand in apostrophes (an
// apostrophe inside doubled; double quotes are taken as apostrophes); numbers
// stand bare. Blanks around "=" and "&" do not count. When one side has more
// pieces than the other, the extra pieces are ignored ('A&B=1' pairs A with 1).
// Names and values cannot contain "&" or "=".
//
// A malformed text (no "=", an empty side, an empty piece) is a programming
// error: a message box names the case (No1 to No3) and the program ends
// (kyotu::EndProgram). An unknown field raises the record set's error.
//
// The searches return nothing: callers look at eof() afterwards.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace kyotu {

// The core search of one criteria text from the current row, skipping `skip`
// rows (0 or 1) first: each field's criterion is found in turn from the row the
// previous one landed on, and a row whose last field differs exactly (trailing
// blanks aside) from its value is passed over. Ends at eof() when nothing fits.
void ADO_FindFirst(platform::db::Recordset& rs, const QString& criteria, std::int32_t skip);

// The first row, counted from the first row, on which every pair of every text
// holds exactly: the field's value as text equals the value, case and width
// included, trailing blanks of both ignored. Otherwise eof().
void ADO_FindFirstArr(platform::db::Recordset& rs, const QStringList& criteriaList);
// The same, starting after the current row; here trailing blanks count
// ('AB  ' is not 'AB').
void ADO_FindNextArr(platform::db::Recordset& rs, const QStringList& criteriaList);
void ADO_FindFirstOne(platform::db::Recordset& rs, const QString& criteria);
void ADO_FindNextOne(platform::db::Recordset& rs, const QString& criteria);

// Tries the texts one after another, each with the core search from the first
// row, and stops on the first that finds a row (eof() when none does). An
// empty record set is left alone.
void ADO_FindAnyArr(platform::db::Recordset& rs, const QStringList& criteriaList);
// The same with every try starting after the current row.
void ADO_FindAnyNextArr(platform::db::Recordset& rs, const QStringList& criteriaList);

} // namespace kyotu
