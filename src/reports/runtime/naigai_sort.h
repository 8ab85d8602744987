#pragma once
// The order of inside and outside work in the report queries. Quantities are
// grouped by inside (1) and outside (2) work; by default the reports put the
// outside work first, the inside work second and anything else last. A
// per-user setting (program TEVQZ80, section 印刷, key SORT) keeps the plain
// order instead ("内外"), or asks for every order clause built with it to be
// written to the log file ("表示").
//
// The order is one typed option read once per report run; each query takes
// from it the sort term of its inside/outside column, written in the portable
// SQL subset, instead of rewriting an order clause after it was built.
#include <QString>

namespace platform {
class UserStore;
}

namespace Csv_Create {

enum class NaigaiOrder {
    OutsideFirst, // 2, then 1, then everything else
    Plain,        // the column's own ascending order
};

// The kinds of inside/outside columns the report queries sort by.
enum class NaigaiColumn {
    Text,        // a one-character text "1" / "2" (内外区分 of the by-part summary)
    Number,      // an integer 1 / 2, 0 or 3 for the rest (階構成.内外)
    FittingMark, // a fitting's text mark, blank read as "0" (C_建具拾.内外指示)
};

struct NaigaiSort {
    NaigaiOrder order = NaigaiOrder::OutsideFirst;
    bool logClauses = false; // SORT is "表示"

    // The option of a value of the setting: "内外" keeps the plain order,
    // "表示" logs the clauses, anything else (or nothing) puts outside first.
    static NaigaiSort fromSetting(const QString& value);
    // The option of the current user (an unreadable store counts as empty).
    static NaigaiSort read(const platform::UserStore& store);

    // The ascending sort term of `column`, of the given kind, to be written
    // first in an ORDER BY.
    QString term(NaigaiColumn kind, const QString& column) const;
    // Writes the clause to the log file when the setting asks for it.
    void log(const QString& orderClause) const;
};

inline const QString kSortApp = QStringLiteral("TEVQZ80");
inline const QString kSortSection = QStringLiteral("印刷");
inline const QString kSortKey = QStringLiteral("SORT");

} // namespace Csv_Create
