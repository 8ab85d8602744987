#pragma once
// The learning master `学習マスター` (finish names and their transfer cost
// items, in the basic-information database) as the window `Gakushu_master`
// edits it, apart from the window: the filter of a listing (all rows or one
// cost item, and a search text), the listing, the checks of the grid
// against itself and against the stored rows outside the listing, and the
// save, which replaces exactly the rows the listing showed by the grid's
// rows in one transaction.
//
// Names are matched in their normalised form (hiragana as katakana, full
// width as half width, upper case), so "ｶﾍﾞ", "カベ" and "かべ" are one name.
// The search text is a value: "%", "_" and "[" in it are plain characters.
#include "platform/db/connection.h"

#include <QString>
#include <optional>
#include <vector>

namespace Gakushu {

inline const QString kAll = QStringLiteral("全件");

struct Filter {
    QString code = kAll; // "全件", or a cost-item code as the combo shows it ("12")
    QString search;      // the search text in force, empty for none
};

// One grid row: the name and the code as shown (no leading zeros).
struct Row {
    QString name, code;
};

// What a listing showed: its filter and the stored names of its rows.
struct Listing {
    Filter filter;
    std::vector<Row> rows;
    std::vector<QString> storedNames; // as stored, the keys the save deletes
};

// A stored code as the window shows it: leading zeros dropped, trimmed.
QString shownCode(const QString& stored);
// A typed code as stored: right-aligned in three, zero-filled.
QString storedCode(const QString& typed);

// The combo's codes: the distinct stored codes in code order, each shown once.
std::vector<QString> comboCodes(platform::db::Connection& c);
// The rows of the filter, in code order (names trimmed). Throws platform::Error.
Listing list(platform::db::Connection& c, const Filter& f);

struct CheckError {
    int row = 0; // the grid row the message names (from 1)
    QString message, title;
};
// The checks of the grid rows (index 0 = grid row 1) before a save: a named
// row without a code or with the code 0, a name over 64 bytes, two rows
// with one name, a name stored under a row outside the listing. None when
// the grid passes. Throws platform::Error.
std::optional<CheckError> check(platform::db::Connection& c, const Listing& listing, const std::vector<Row>& grid);
// Deletes the listing's rows and inserts every grid row with a name and a
// code, in one transaction; a grid without any such row writes nothing.
// Throws platform::Error after the rollback.
void save(platform::db::Connection& c, const Listing& listing, const std::vector<Row>& grid);
// Empties the table.
void clearAll(platform::db::Connection& c);

} // namespace Gakushu
