#pragma once
// The layout apPrintPKamoku of the cost-item summary as builder data: A4
// landscape, the page header with the report name, project, date, page,
// node heading and the boxed column captions; one detail band of 202 twips
// (44 a page) with the code, place or part, heading, finish, specification
// and dimension fields, quantity, unit, factor, remark and SEQ, the rules of
// the captions carried through every band and the page's bottom rule.
#include "platform/report/layout.h"

namespace PrintPKamoku {

inline constexpr int kBandsPerPage = 44;
platform::report::Layout apPrintPKamoku();

// The same page for the portion summary: the heading field `Hed部分名`, no
// factor column (the remark takes its width).
platform::report::Layout SummaryPageLayout(const QString& name, const QString& headingField, bool factorColumn);

} // namespace PrintPKamoku
