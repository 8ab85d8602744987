/*
 * Loads the rows of O_概要３ into a list where each entry holds its own codes and the codes in force
 * from the rows above, then answers questions about that list. The layout decides which level a
 * code column holds, so load() reads it before the rows and loadRows() builds the entries by it.
 * pathChk and dupChk judge a row against the entries and return true when it passes. isFound tells
 * whether the outline has a place for a cost item and keeps its answers. Those answers hold for
 * one set of entries and one layout, so clear() and setLayout() drop them.
 */
#include "calc/proof/k_errchk_gaiyo3.h"

#include "takeoff/expand/cell_text.h"

namespace K_ERRCHK {

using platform::fieldtext::text;
using cell_text::trimmed;

namespace {

bool stated(const QString& s) { return !trimmed(s).isEmpty(); }

// The levels of a layout in column order (layout 2 as 1, 0 and others as 1
// for loading; the lookups treat others as 4 and 6).
std::vector<Gaiyo3Level> levels(int layout)
{
    // Position j of the result names the level held in code column j + 1. In layout 5, for
    // example, the third column holds 科目, while in layout 3 it holds 集計.
    switch (layout) {
    case 3:
        return {kShumoku, kKamoku, kSyukei, kNaigaiSiage};
    case 4:
        return {kShumoku, kKamoku, kSyukei, kNaigai, kSiageKbn};
    case 5:
        return {kShumoku, kNaigaiSiage, kKamoku, kSyukei};
    case 6:
        return {kShumoku, kNaigai, kSiageKbn, kKamoku, kSyukei};
    case 1:
    case 2:
        return {kShumoku, kKamoku, kSyukei};
    default:
        return {};
    }
}

} // namespace

QString Format000(const QString& code)
{
    const QString t = trimmed(code);
    // A blank code comes back unchanged, blanks included, so "   " and "" remain different texts
    // unless the caller trims them first.
    if (t.isEmpty())
        return code;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok || n < 0)
        return code;
    // The width is a minimum: 7 becomes "007", while 1234 stays "1234". Since the text is read as
    // a number first, "0012" becomes "012".
    return QString::number(n).rightJustified(3, QLatin1Char('0'));
}

void Gaiyo3List::clear()
{
    // Entry 0 is an empty placeholder that keeps positions counted from 1; count() relies on it
    // being there.
    entries_.assign(1, Gaiyo3Entry{});
    forget();
}

void Gaiyo3List::forget()
{
    answers_.clear();
    last_ = {};
}

void Gaiyo3List::load(platform::db::Connection& calc)
{
    auto opt = calc.query(QStringLiteral("SELECT V4_Opt_科目別集計ﾀｲﾌﾟ FROM オプションＶ４"));
    // layout_ is set directly, not through setLayout(). The kept answers are still dropped,
    // because loadRows() below starts with clear().
    if (!opt->eof() && !opt->value(0).isNull() && !opt->value(0).isEmpty())
        layout_ = static_cast<int>(opt->value(0).toInt());
    opt->close();
    std::vector<std::array<QString, 6>> rows;
    auto rs = calc.query(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6 "
                                        "FROM O_概要３ ORDER BY 区分, 連番"));
    for (; !rs->eof(); rs->moveNext()) {
        std::array<QString, 6> r;
        for (int i = 0; i < 6; ++i)
            r[static_cast<size_t>(i)] = text(rs->value(i));
        rows.push_back(r);
    }
    loadRows(rows);
}

void Gaiyo3List::loadRows(const std::vector<std::array<QString, 6>>& rows)
{
    clear();
    const std::vector<Gaiyo3Level> lv = levels(layout_);
    // Without levels for the layout the list stays at its empty entry 0, and count() is 0.
    if (lv.empty())
        return;
    const size_t k = lv.size();
    std::vector<QString> carried(k);
    for (const auto& row : rows) {
        // Finds the highest level at which this row states a code other than the one in force.
        // From there down the row's own codes replace the carried ones, blanks included, so that a
        // new 科目 does not inherit the 集計 of the previous one. The lowest level is taken from the
        // row in any case. In layout 1 the rows (1, A, x), (-, B, -), (-, -, y) carry (1, A, x),
        // (1, B, -), (1, B, y).
        size_t from = k - 1;
        for (size_t j = 0; j + 1 < k; ++j)
            if (stated(row[j]) && row[j] != carried[j]) {
                from = j;
                break;
            }
        for (size_t j = from; j < k; ++j)
            carried[j] = row[j];
        Gaiyo3Entry e;
        for (size_t j = 0; j < k; ++j) {
            e.stated[lv[j]] = row[j];
            QString c = carried[j];
            // A blank class level is stored as "000", which searched() lets stand for any class.
            // Only the entry gets it; `carried` keeps the blank for the rows that follow.
            if ((lv[j] == kNaigai || lv[j] == kSiageKbn || lv[j] == kNaigaiSiage) && !stated(c))
                c = QStringLiteral("000");
            e.carried[lv[j]] = c;
        }
        entries_.push_back(std::move(e));
    }
}

bool Gaiyo3List::pathChk(int column, const std::array<QString, 5>& c) const
{
    // Layout 0 is judged by the rules of layout 1.
    const int layout = layout_ == 0 ? 1 : layout_;
    const auto s = [&](int i) { return stated(c[static_cast<size_t>(i - 1)]); };
    // An entry without 集計 (an empty carried 集計, not one of blanks) that
    // carries the given codes.
    const auto withoutSyukei = [&](std::initializer_list<std::pair<Gaiyo3Level, int>> codes) {
        for (int i = 1; i <= count(); ++i) {
            const Gaiyo3Entry& e = entry(i);
            if (!e.carried[kSyukei].isEmpty())
                continue;
            bool all = true;
            for (const auto& [lvl, col] : codes)
                all = all && e.carried[lvl] == c[static_cast<size_t>(col - 1)];
            if (all)
                return true;
        }
        return false;
    };
    if (layout >= 1 && layout <= 4) {
        // Column 2 fails when 科目 is left out between a stated first column and a stated third or
        // fourth one.
        if (column == 2)
            return !(s(1) && !s(2) && (s(3) || s(4)));
        // A 科目 cannot be used both with and without 集計. If some entry carries 科目 "10" with an
        // empty 集計, a row with "10" and a 集計 code fails here. The row's own entry does not count
        // against it, as its carried 集計 is not empty.
        if (column == 3)
            return !(s(2) && s(3) && withoutSyukei({{kKamoku, 2}}));
        return true;
    }
    // In layouts 5 and 6 the class columns stand before 科目, so the same two rules apply further
    // right: first a missing 科目 above a stated 集計, then the mix of entries with and without 集計,
    // here compared within the same class codes.
    if (layout == 5) {
        if (column == 3)
            return !(s(4) && (s(1) || s(2)) && !s(3));
        if (column == 4)
            return !(s(4) && (s(2) || s(3)) && withoutSyukei({{kNaigaiSiage, 2}, {kKamoku, 3}}));
        return true;
    }
    if (layout == 6) {
        if (column == 4)
            return !(s(5) && (s(1) || s(2) || s(3)) && !s(4));
        if (column == 5)
            return !(s(5) && (s(2) || s(3) || s(4)) && withoutSyukei({{kNaigai, 2}, {kSiageKbn, 3}, {kKamoku, 4}}));
        return true;
    }
    return true;
}

bool Gaiyo3List::dupChk(int column, int e) const
{
    // A position outside the list has nothing to compare and passes.
    if (e < 0 || e > count())
        return true;
    const int layout = layout_ == 0 ? 1 : layout_;
    const Gaiyo3Entry& me = entry(e);
    const auto blankC = [&](Gaiyo3Level l) { return !stated(me.carried[l]); };
    // Fails when another entry has the same carried codes of `same` and the
    // same stated code of `own` as entry e.
    const auto clash = [&](std::initializer_list<Gaiyo3Level> same, Gaiyo3Level own, bool ownAgainstCarried = false) {
        // Entry 0 takes part without effect: clash is called only when the code of `own` is
        // stated, and that of entry 0 is empty.
        for (int i = 0; i <= count(); ++i) {
            if (i == e)
                continue;
            const Gaiyo3Entry& o = entry(i);
            bool all = (ownAgainstCarried ? o.carried[own] : o.stated[own]) == me.stated[own];
            for (Gaiyo3Level l : same)
                all = all && o.carried[l] == me.carried[l];
            if (all)
                return false;
        }
        return true;
    };
    // Each case below first asks whether the row states the code of that column, in some cases
    // also whether the levels beneath are blank, so that a row is compared at the lowest level it
    // reaches. If not, the column passes.
    const auto cond = [&](Gaiyo3Level l) { return stated(me.stated[l]); };
    const bool l12 = layout == 1 || layout == 2;
    switch (column) {
    case 1:
        return !cond(kShumoku) || clash({}, kShumoku);
    case 2:
        // Here the other entries are compared by their carried 科目, under any 種目. With (1, A, -)
        // followed by (-, -, x), the second row carries A as well, so the first one fails: A
        // stands alone and also has a 集計 beneath it.
        if (l12)
            return !(cond(kKamoku) && blankC(kSyukei)) || clash({}, kKamoku, true);
        if (layout == 5)
            return !(cond(kNaigaiSiage) && blankC(kKamoku) && blankC(kSyukei)) || clash({kShumoku}, kNaigaiSiage);
        return true;
    case 3:
        if (l12)
            return !cond(kSyukei) || clash({kShumoku, kKamoku}, kSyukei);
        if (layout == 5)
            return !(cond(kKamoku) && blankC(kSyukei)) || clash({kShumoku, kNaigaiSiage}, kKamoku);
        if (layout == 6)
            return !(cond(kSiageKbn) && blankC(kKamoku) && blankC(kSyukei)) || clash({kShumoku, kNaigai}, kSiageKbn);
        return true;
    case 4:
        // Layouts 3 and 4 test only 種目 and their last column for duplicates. Their 科目 and 集計 may
        // be stated again, since the class code below them tells the rows apart.
        if (layout == 3)
            return !cond(kNaigaiSiage) || clash({kShumoku, kKamoku, kSyukei}, kNaigaiSiage);
        if (layout == 5)
            return !cond(kSyukei) || clash({kShumoku, kNaigaiSiage, kKamoku}, kSyukei);
        if (layout == 6)
            return !(cond(kKamoku) && blankC(kSyukei)) || clash({kShumoku, kNaigai, kSiageKbn}, kKamoku);
        return true;
    case 5:
        if (layout == 4)
            return !cond(kSiageKbn) || clash({kShumoku, kKamoku, kSyukei, kNaigai}, kSiageKbn);
        if (layout == 6)
            return !cond(kSyukei) || clash({kShumoku, kNaigai, kSiageKbn, kKamoku}, kSyukei);
        return true;
    default:
        return true;
    }
}

bool Gaiyo3List::isFound(PathQuery query, const QString& kind, const QString& finishClass, const QString& costItem,
                         const QString& summary) const
{
    // Each kind of query has its own slot, so alternating queries about the same line do not push
    // each other out. The texts are compared as given, before Format000.
    LastAnswer& last = last_[static_cast<size_t>(query)];
    if (last.set && last.costItem == costItem && last.summary == summary && last.finishClass == finishClass &&
        last.kind == kind)
        return last.found;
    QString question;
    question.reserve(kind.size() + finishClass.size() + costItem.size() + summary.size() + 5);
    question += QChar(u'0' + static_cast<int>(query));
    for (const QString* t : {&kind, &finishClass, &costItem, &summary}) {
        // The separator keeps the arguments apart: without it "1" with "23" and "12" with "3"
        // would form the same question.
        question += QChar(0x1f);
        question += *t;
    }
    const auto it = answers_.constFind(question);
    const bool found = it != answers_.constEnd() ? *it : searched(query, kind, finishClass, costItem, summary);
    if (it == answers_.constEnd())
        answers_.insert(question, found);
    last = {true, kind, finishClass, costItem, summary, found};
    return found;
}

bool Gaiyo3List::searched(PathQuery query, const QString& kind, const QString& finishClass, const QString& costItem,
                          const QString& summary) const
{
    const bool l12 = layout_ == 1 || layout_ == 2;
    const bool l35 = layout_ == 3 || layout_ == 5;
    const QString item = Format000(costItem), sum = Format000(summary);
    if (query == PathQuery::FullPath) {
        // Layouts 1 and 2 have no class levels, so there is no full path to compare and the answer
        // is yes.
        if (l12)
            return true;
        // Trailing blanks are cut before Format000 because it returns a blank code as it is; this
        // way "   " and "" compare equal.
        const auto f = [](const QString& s) { return Format000(cell_text::rtrimmed(s)); };
        const QString k = f(kind), c = f(finishClass), i3 = f(costItem), s3 = f(summary);
        for (int i = 1; i <= count(); ++i) {
            const Gaiyo3Entry& e = entry(i);
            if (f(e.carried[kKamoku]) != i3 || f(e.carried[kSyukei]) != s3)
                continue;
            if (l35) {
                // Layouts 3 and 5 hold one combined class column, so its code may match either the
                // kind or the finish class. The other layouts need both codes to match. Unlike in
                // the search below, "000" does not stand for any class here.
                const QString kc = f(e.carried[kNaigaiSiage]);
                if (kc == k || kc == c)
                    return true;
            } else if (f(e.carried[kNaigai]) == k && f(e.carried[kSiageKbn]) == c) {
                return true;
            }
        }
        return false;
    }
    const QString k = Format000(kind), c = Format000(finishClass);
    const auto matches = [](const QString& code, const QString& want) {
        const QString t = Format000(trimmed(code));
        // "000" admits any class: an entry with 内外 "000" and 仕上区分 "012" admits finish class " 12"
        // for every kind.
        return t == u"000" || t == want;
    };
    for (int i = 1; i <= count(); ++i) {
        const Gaiyo3Entry& e = entry(i);
        bool admitted = true;
        if (l35)
            admitted = matches(e.carried[kNaigaiSiage], k) || matches(e.carried[kNaigaiSiage], c);
        else if (!l12)
            admitted = matches(e.carried[kNaigai], k) && matches(e.carried[kSiageKbn], c);
        if (!admitted || Format000(e.carried[kKamoku]) != item)
            continue;
        if (query == PathQuery::CostItem)
            return true;
        if (query == PathQuery::WithSummary && Format000(e.carried[kSyukei]) == sum)
            return true;
        // One admitted entry of the cost item with a 集計 settles the answer as no. CostItem returns
        // at the first entry, WithSummary goes on until the summary code matches.
        if (query == PathQuery::NoSummaryBelow && stated(e.carried[kSyukei]))
            return false;
    }
    // Reached when no entry decided. NoSummaryBelow is then true, also when the cost item does not
    // occur at all; its presence is what CostItem tells. The other two queries answer false.
    return query == PathQuery::NoSummaryBelow;
}

} // namespace K_ERRCHK
