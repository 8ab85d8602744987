// The cost-item summary editor's row commands: the edit propagation, the
// specification lines, sorting, moves, combining and the checks on leaving.
#include "summaries/cost_item_editor/kamsum_editor_p.h"

namespace summaries::cost_item_editor {

// ------------------------------------------------------------------ edit propagation

namespace {

// Kinds 0 and 10 both mean a finish row: writtenKind() in the save adds 10 to a kind below 10, so
// a row carried as 0 is stored as 10. Both forms have to pass here and in the other kind tests of
// this file.
bool isFinishRow(const KamRow& r)
{
    const QString k = r[col::Kind].trimmed();
    return k == u"0" || k == u"10";
}

// The columns that name a row's source, without the list code.
const int kSourceColumns[] = {col::BuiCd,      col::OrgBashoCd, col::OrgBasho, col::OrgShiageCd, col::OrgSiage,
                              col::OrgKikakuCd, col::OrgKikaku, col::HyoBui,   col::HyoSiage,   col::HyoEda,
                              col::Key1,        col::Key2};

// The texts are compared as they stand, without trimming, so a padded and an unpadded form count
// as two sources. The list code is left to the callers, which carry it down from the last row with
// original spec order 0.
bool sameSource(const KamRow& a, const KamRow& b)
{
    for (int c : kSourceColumns)
        if (a[c] != b[c])
            return false;
    return true;
}

} // namespace

// Gives the edited finish rows in grid order, the first one winning for a given list code,
// original branch, original spec order and source. Rows that differ in the original branch alone
// are both kept. ChgRows_Apply() does not compare that branch, so there the earlier of the two
// supplies the values.
std::vector<ChgRow> ChgRows_Collect(const std::vector<KamRow>& rows)
{
    std::vector<ChgRow> out;
    QString list;
    for (const KamRow& r : rows) {
        // The list code is taken from rows that were loaded as main rows and holds for the lines
        // below them. A spec line is therefore judged by the list code of its main row, not by its
        // own cell.
        if (r[col::OrgSpecOrder] == u"0")
            list = r[col::ListCode];
        if (r[col::Upd2] != u"1" || !isFinishRow(r))
            continue;
        const bool known = std::any_of(out.begin(), out.end(), [&](const ChgRow& c) {
            return c.listCode == list && c.row[col::OrgSaiEda] == r[col::OrgSaiEda] &&
                   c.row[col::OrgSpecOrder] == r[col::OrgSpecOrder] && sameSource(c.row, r);
        });
        if (!known)
            out.push_back({r, list});
    }
    return out;
}

// Overwrites the names, codes, price and remark of the finish rows that have the same source as a
// collected row. The match runs on the loaded values, so a row is still found after its visible
// names were edited. The unit code must agree as well, since one source can stand under two units.
void ChgRows_Apply(std::vector<KamRow>& rows, const std::vector<ChgRow>& changed)
{
    static const int copied[] = {col::BuiTategu, col::BashoCd, col::Basho, col::ZairyoCd, col::Siage, col::KikakuCd,
                                 col::Kikaku,    col::Tani,    col::Kind,  col::Tanka,    col::Biko,   col::HyoBui,
                                 col::HyoSiage, col::HyoEda,  col::Key1,  col::Key2};
    QString list;
    for (KamRow& w : rows) {
        const KamRow& r = std::as_const(w);
        if (r[col::OrgSpecOrder] == u"0")
            list = r[col::ListCode];
        // A line added by insertSpecLines() keeps the original spec order -1. It was not loaded
        // from a source, so it takes no values from another row.
        if (!isFinishRow(r) || r[col::OrgSpecOrder] == u"-1")
            continue;
        const auto it = std::find_if(changed.begin(), changed.end(), [&](const ChgRow& c) {
            return c.row[col::OrgSpecOrder] == r[col::OrgSpecOrder] && c.listCode == list && c.row[col::TaniCd] == r[col::TaniCd] &&
                   sameSource(c.row, r);
        });
        if (it == changed.end())
            continue;
        for (int c : copied)
            if (r[c] != it->row[c])
                w[c] = it->row[c];
        // Marked as a changed name: written back as the edited row is.
        if (r[col::Upd].trimmed().isEmpty() || r[col::Upd] > u"1")
            w[col::Upd] = QStringLiteral("1");
        // With this mark a later ChgRows_Collect() counts the row as edited too, which is how the
        // rows reached here also get into the records that plan() gathers.
        if (r[col::Upd2] != u"1")
            w[col::Upd2] = QStringLiteral("1");
    }
}

// ------------------------------------------------------------------ row commands

void Editor::specRenum()
{
    int n = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (std::as_const(rows_[i]).isMain()) {
            n = 0;
            continue;
        }
        const QString want = QString::number(++n);
        if (std::as_const(rows_[i])[col::SpecOrder] != want) {
            rows_[i][col::SpecOrder] = want;
            // The update marks are compared as text and a smaller one is stronger: blank, 2 or 3
            // becomes 1, while an existing 1 stays. plan() writes spec lines marked 1 or 2 back to
            // the finish list, so a line that got another number must carry a mark.
            if (std::as_const(rows_[i])[col::Upd].trimmed().isEmpty() || std::as_const(rows_[i])[col::Upd] > u"1")
                rows_[i][col::Upd] = QStringLiteral("1");
        }
    }
}

// Puts n lines in front of the 1-based row s; s one past the last row appends them. Row 1 has no
// row above to copy from, so it does nothing, as does a count of zero or less. The row above
// decides whether the place belongs to a finish group.
std::optional<Refusal> Editor::insertSpecLines(int s, int n)
{
    if (!editMode_ || s <= 1 || n <= 0 || s > int(rows_.size()) + 1)
        return std::nullopt;
    // Taken by value, since the insert below can move the rows in memory.
    const KamRow above = rows_[size_t(s - 2)];
    const QString kind = above[col::Kind].trimmed();
    if (kind != u"0" && kind != u"10")
        return Refusal{QStringLiteral("建具、木材の規格複数行は挿入できません。"), mb::Exclamation, QStringLiteral("確認")};
    // The spec lines of the group around row s.
    int count = 0;
    // The two loops count the lines below and above the insert position up to the neighbouring
    // main rows. With 47 lines present, 2 more are accepted and 3 are refused. The limit of 49 is
    // the one plan() uses when it writes spec line k into name column k + 1, up to 50.
    for (int i = s - 1; i < int(rows_.size()) && !rows_[size_t(i)].isMain(); ++i)
        ++count;
    for (int i = s - 2; i >= 0 && !rows_[size_t(i)].isMain(); --i)
        ++count;
    if (count + n > 49)
        return Refusal{kSpecLimitText, mb::Exclamation, QStringLiteral("規格ｴﾗｰ")};
    // The copy keeps the group's codes from the row above. The listed columns are cleared first
    // and the defaults are set afterwards, so a default stands even where the same column was
    // cleared.
    KamRow fresh = above;
    static const int blank[] = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 16, 18, 23, 24, 25, 26, 27, 31,
                                32, 33, 34, 37, 38, 39, 41, 44, 46, 47, 48, 58, 61, 62, 63};
    for (int c : blank)
        fresh[c].clear();
    for (int c : {col::Tanka, col::OrgTanka, col::HyoEda})
        fresh[c] = QStringLiteral("0");
    // The -1 in the current order differs from any number specRenum() gives, so that call numbers
    // the new lines and raises their mark from 2 to 1. The original order keeps its -1.
    fresh[col::OrgSpecOrder] = fresh[col::SpecOrder] = QStringLiteral("-1");
    fresh[col::Suryo1] = fresh[col::Suryo2] = QStringLiteral("0.00");
    fresh[col::Keisu1] = fresh[col::Keisu2] = QStringLiteral("0.000");
    fresh[col::SaiTatMok] = QStringLiteral("     ");
    fresh[col::Upd] = fresh[col::Upd2] = QStringLiteral("2");
    rows_.insert(rows_.begin() + (s - 1), size_t(n), fresh);
    // rowCnt_ has to follow each change in the number of rows: leaveChk() compares it with the
    // grid and reloads the node, dropping the edits, when the two differ.
    rowCnt_ += n;
    specRenum();
    saimokuChgFlg = 1;
    editFlg0 = editFlg1 = 1;
    groupSum();
    snapshot();
    return std::nullopt;
}

// The n rows from the 1-based row first must lie in the grid and be spec lines. The kind is read
// from the active row instead of the selection; an active row outside the grid gives an empty kind
// and is refused like a fitting.
std::optional<Refusal> Editor::deleteSpecLinesChk(int first, int n, int activeRow) const
{
    for (int i = first; i < first + n; ++i)
        if (i < 1 || i > int(rows_.size()) || rows_[size_t(i - 1)].isMain())
            return Refusal{QStringLiteral("規格複数行以外も含まれるので削除できません。"), mb::Exclamation, QStringLiteral("選択行確認")};
    const QString kind = activeRow >= 1 && activeRow <= int(rows_.size()) ? rows_[size_t(activeRow - 1)][col::Kind].trimmed() : QString();
    if (kind != u"0" && kind != u"10")
        return Refusal{QStringLiteral("建具の規格複数行は削除できません。"), mb::Exclamation, QStringLiteral("規格ｴﾗｰ")};
    return std::nullopt;
}

// Expects a range that deleteSpecLinesChk() has passed, as the bounds are not tested again here.
void Editor::deleteSpecLines(int first, int n)
{
    rows_.erase(rows_.begin() + (first - 1), rows_.begin() + (first - 1 + n));
    rowCnt_ -= n;
    // The main row above records the change (its spec lines are written again).
    for (int i = first - 2; i >= 0; --i)
        if (std::as_const(rows_[size_t(i)]).isMain()) {
            KamRow& m = rows_[size_t(i)];
            const int k = int(intOr0(std::as_const(m)[col::Kind]));
            // Level 1 on a finish main row makes plan() empty the stored spec lines and write the
            // remaining ones again. Other kinds get level 3, which the write-back tests for 1 and
            // 2 do not take up. A stronger mark already on the row is kept.
            const QString level = k == 0 || k == 10 ? QStringLiteral("1") : QStringLiteral("3");
            if (std::as_const(m)[col::Upd].trimmed().isEmpty() || std::as_const(m)[col::Upd] > level)
                m[col::Upd] = level;
            break;
        }
    specRenum();
    saimokuChgFlg = 1;
    editFlg0 = editFlg1 = 1;
    groupSum();
    snapshot();
}

std::optional<Refusal> Editor::revert()
{
    // While rows counted from other nodes stand in the grid, a reload is refused; moveRows() sets
    // this flag.
    if (moveInFlg_ == 1)
        return Refusal{kMovedInRevert, mb::Critical};
    load();
    return std::nullopt;
}

// ------------------------------------------------------------------ sort, moves and combining

namespace {

// 8 and 9 are the kinds as carried before a save, 18 and 19 the same kinds after writtenKind() has
// added 10.
bool isTimberKind(int k) { return k == 8 || k == 9 || k == 18 || k == 19; }

// The take-off kind of a row as 集計 compares them: fitting bodies apart,
// everything else (finish, surroundings, timber, painting) alike.
QString gasKind(const QString& hyoBui)
{
    // Blank, a number such as 012, TAF, MOK and MOT all give 0 and compare as alike. Another text,
    // such as TAT, is returned as it is and so differs from them.
    const QString t = hyoBui.trimmed();
    bool numeric = !t.isEmpty();
    for (QChar ch : t)
        numeric = numeric && ch.isDigit();
    if (t.isEmpty() || numeric || t == u"TAF" || t == u"MOK" || t == u"MOT")
        return QStringLiteral("0");
    return t;
}

} // namespace

std::pair<int, int> Editor::groupRange(int from, int to) const
{
    const int n = int(rows_.size());
    auto at = [&](int r) -> const KamRow& { return rows_[size_t(r - 1)]; };
    if (from < 2)
        from = 1;
    else if (from <= n && !at(from).isMain()) {
        int r = from - 1;
        for (; r >= 1; --r) {
            if (at(r)[col::EditSaimoku] != at(from)[col::EditSaimoku] || at(r)[col::SaiTatMok] != at(from)[col::SaiTatMok]) {
                // Row r already belongs to another detail, so the group starts one row below it.
                r += 1;
                break;
            }
            if (at(r).isMain())
                break;
        }
        // When the loop runs off the top, r is 0 and the group starts at row 1.
        from = std::max(r, 1);
    }
    if (to >= n)
        return {from, n};
    int r = to + 1;
    for (; r <= n; ++r)
        if (at(r)[col::EditSaimoku] != at(to)[col::EditSaimoku] || at(r)[col::SaiTatMok] != at(to)[col::SaiTatMok] || at(r).isMain())
            break;
    return {from, r - 1};
}

void Editor::sortRows()
{
    if (!editMode_ || rows_.empty())
        return;
    // KamSum_TatMokRenum: fitting and timber rows numbered apart.
    int fittings = 0, timber = 0;
    // A main row raises its counter and the spec lines after it take the same number. Fitting
    // main, its spec line, timber main, fitting main give 1, 1, 1, 2. Rows that are neither
    // fitting nor timber keep the number they have.
    for (KamRow& w : rows_) {
        const KamRow& r = std::as_const(w);
        const int k = int(intOr0(r[col::Kind]));
        int* counter = isFittingKind(k) ? &fittings : isTimberKind(k) ? &timber : nullptr;
        if (!counter)
            continue;
        if (r.isMain())
            ++*counter;
        const QString v = kyotu::PadSpaceLB(QString::number(*counter), 5);
        if (r[col::SaiTatMok] != v)
            w[col::SaiTatMok] = v;
    }
    // The order column records the position before the sort.
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i][col::Order] = QString::number(i + 1);
    // The sort is stable because spec lines share these keys with their main row: only their
    // present order keeps them below it. The keys are compared as text, which is why the numbers
    // above are padded to one width.
    std::stable_sort(rows_.begin(), rows_.end(), [](const KamRow& a, const KamRow& b) {
        for (int c : {col::NaigaiSum, col::SKbnSum, col::EditSaimoku, col::SaiTatMok})
            if (a[c] != b[c])
                return a[c] < b[c];
        return false;
    });
    saimokuChgFlg = 1;
    editFlg0 = editFlg1 = 1;
    groupSum();
    snapshot();
}

void Editor::refreshSources()
{
    // Summary types 1, 3 and 4 spread the edits over the grid at once. For the other types the
    // records are just collected.
    if (defaultClasses_) {
        chgRows_ = ChgRows_Collect(rows_);
        if (kamSumType_ == 1 || kamSumType_ == 3 || kamSumType_ == 4)
            ChgRows_Apply(rows_, chgRows_);
    }
    groupSum();
    // The history restarts from the rows as they are now, so no earlier state without the spread
    // values can be brought back.
    history_.assign(1, rows_);
    gen_ = 0;
}

std::optional<Refusal> Editor::moveSelect(int from, int to, bool select)
{
    if (from > int(rows_.size()))
        return Refusal{QStringLiteral("明細行を選択して下さい。"), mb::Critical};
    if (rows_.empty() || !editMode_)
        return std::nullopt;
    // The selection grows to whole groups, so that a main row is not moved without its spec lines.
    std::tie(from, to) = groupRange(from, std::min(to, int(rows_.size())));
    buffer_.clear();
    if (select)
        for (int r = from; r <= to; ++r) {
            buffer_.push_back(rows_[size_t(r - 1)]);
            rowChanged(r, 0);
        }
    // Rows outside the range lose their mark in the same pass, so a new selection replaces the
    // former one; with select false the whole grid is unmarked and the buffer stays empty.
    for (size_t i = 0; i < rows_.size(); ++i) {
        const QString want = select && int(i) + 1 >= from && int(i) + 1 <= to ? QStringLiteral("1") : QString();
        if (std::as_const(rows_[i])[col::MoveSel] != want)
            rows_[i][col::MoveSel] = want;
    }
    // The move marks stored by earlier selections are given up, except in
    // the nodes other logins hold.
    project_.execute(QStringLiteral("UPDATE 科目別集計 SET 移動ﾃﾞｰﾀﾌﾗｸﾞ = ' ' WHERE 移動ﾃﾞｰﾀﾌﾗｸﾞ = '1' AND ") + kMoveMarksFree,
                     {Value(settings_.login)});
    moveSelFlg_ = select ? 1 : 0;
    // The codes of the node at its 内外 and 仕上区分 levels.
    const int l1 = kamSumType_ == 3 || kamSumType_ == 4 ? 4 : kamSumType_ == 5 || kamSumType_ == 6 ? 2 : 0;
    const int l2 = kamSumType_ == 4 ? 5 : kamSumType_ == 6 ? 3 : 0;
    moveSrc_ = {select && l1 ? key_[size_t(l1)] : QString(), select && l2 ? key_[size_t(l2)] : QString()};
    return std::nullopt;
}

// The position at is the 1-based row in front of which the buffer goes; one past the last row
// appends it. The row at that place must be a main row, otherwise the insert would tear a group
// apart.
std::optional<Refusal> Editor::moveRows(int at)
{
    const int n = int(rows_.size());
    if (at > n + 1)
        return Refusal{QStringLiteral("明細最終行以降には移動できません。"), mb::Critical};
    if (at >= 1 && at <= n && !rows_[size_t(at - 1)].isMain())
        return Refusal{QStringLiteral("規格明細の間には移動できません。"), mb::Critical};
    const int l1 = kamSumType_ == 3 || kamSumType_ == 4 ? 4 : kamSumType_ == 5 || kamSumType_ == 6 ? 2 : 0;
    const int l2 = kamSumType_ == 4 ? 5 : kamSumType_ == 6 ? 3 : 0;
    // Type 1 accepts a move from wherever the rows were selected. The other types need the same
    // code at the first level and, where there is one, at the second. A type other than 1 without
    // a first level, such as 2, is refused.
    const bool same = kamSumType_ == 1 || ((l1 != 0 && key_[size_t(l1)] == moveSrc_[0]) && (l2 == 0 || key_[size_t(l2)] == moveSrc_[1]));
    if (!same)
        return Refusal{QStringLiteral("内外､仕上区分の異なる階層には移動できません。"), mb::Critical};
    at = std::max(at, 1);
    // The buffer's rows at the cursor, in this node's 種目, 科目 and 集計.
    std::vector<KamRow> in = buffer_;
    const QString kamText = kamokuText(kamoku_), syuText = syukeiText(syukeiDsp_);
    rows_.insert(rows_.begin() + (at - 1), in.begin(), in.end());
    for (int r = at; r < at + int(in.size()); ++r) {
        KamRow& w = rows_[size_t(r - 1)];
        const KamRow& cr = std::as_const(w);
        // A spec line takes just the 種目 here, since plan() reads 科目 and 集計 from its main row. The
        // comparison with the old codes has to come before they are overwritten, or a real change
        // would go unmarked.
        if (!cr.isMain()) {
            if (cr[col::Syumoku] != syumoku_)
                rowChanged(r, col::Kamoku);
            w[col::Syumoku] = syumoku_;
            continue;
        }
        if (syumoku_.trimmed() != cr[col::Syumoku].trimmed() || kamoku_.trimmed() != cr.kamoku().trimmed() ||
            syukeiDsp_.trimmed() != func::SjisLeftB(cr[col::Syukei], 3).trimmed())
            rowChanged(r, col::Kamoku);
        w[col::Syumoku] = syumoku_;
        w[col::Kamoku] = kamText;
        w[col::Syukei] = syuText;
    }
    for (int r = 1; r <= int(rows_.size()); ++r)
        rowChanged(r, col::Saimoku);
    // Every row from the first to the last marked one goes (the rows the
    // buffer was copied from, and whatever lies between them).
    int first = -1, last = -1;
    // The rows just inserted are left out of the search for marked rows, so that the copies are
    // not taken for the originals.
    for (int i = 0; i < int(rows_.size()); ++i)
        if (i + 1 < at || i + 1 >= at + int(in.size()))
            if (std::as_const(rows_[size_t(i)])[col::MoveSel] == u"1") {
                if (first < 0)
                    first = i;
                last = i;
            }
    if (first >= 0)
        rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
    // Rows still marked in other nodes (a selection stored by a save) now
    // stand in this node: they count here, and the next save removes them.
    Params mp;
    for (int l = 1; l <= 6; ++l)
        mp.push_back(Value(key_[size_t(l)]));
    mp.push_back(Value(settings_.login));
    const int elsewhere = int(project_.scalar(QStringLiteral("SELECT COUNT(*) FROM 科目別集計 WHERE 移動ﾃﾞｰﾀﾌﾗｸﾞ = '1' AND NOT (%1) AND ")
                                                  .arg(QStringLiteral("集計ｺｰﾄﾞ1 = ? AND 集計ｺｰﾄﾞ2 = ? AND 集計ｺｰﾄﾞ3 = ? AND 集計ｺｰﾄﾞ4 = ? "
                                                                      "AND 集計ｺｰﾄﾞ5 = ? AND 集計ｺｰﾄﾞ6 = ?")) +
                                                  kMoveMarksFree,
                                              mp)
                                  .toInt());
    // This keeps rowCnt_ equal to the grid size. Three rows moved within the node are inserted and
    // erased, so elsewhere is 0 and the count stays. Three rows from another node add three to the
    // grid, nothing is erased, and the query finds the three marked originals.
    rowCnt_ += elsewhere;
    moveInFlg_ = elsewhere > 0 ? 1 : 0;
    buffer_.clear();
    for (KamRow& w : rows_)
        if (!std::as_const(w)[col::MoveSel].isEmpty())
            w[col::MoveSel].clear();
    saimokuChgFlg = 1;
    moveSelFlg_ = 0;
    groupSum();
    snapshot();
    return std::nullopt;
}

// Widens from and to for the caller to the whole groups and refuses at the first rule that fails,
// naming the row to go to. The value in outside is no refusal: it is the first main row beyond the
// range with the same detail code and summary codes, or 0, and it is looked for after the other
// checks have passed.
std::optional<Refusal> Editor::gasChk(int& from, int& to, int* outside) const
{
    if (outside)
        *outside = 0;
    std::tie(from, to) = groupRange(from, std::min(to, int(rows_.size())));
    if (from < 1 || from > to)
        return Refusal{QStringLiteral("明細行を選択して下さい。"), mb::Critical};
    auto at = [&](int r) -> const KamRow& { return rows_[size_t(r - 1)]; };
    auto refuse = [](const char* text, int r) { return Refusal{QString::fromUtf8(text), mb::Critical, {}, r, col::Saimoku}; };
    QSet<QString> classes;
    for (int r = from; r <= to; ++r) {
        const QString n = at(r)[col::NaigaiSum].trimmed();
        // Just 1 and 2 are told apart; 3, blank and the rest fall into one class and may be
        // combined with each other.
        classes.insert(n == u"1" || n == u"2" ? n : QStringLiteral("*"));
    }
    if (classes.size() > 1)
        return refuse("内外区分の異なる明細は集計できません。", 0);
    for (int r = from + 1; r <= to; ++r)
        if (at(r)[col::SKbnSum] != at(r - 1)[col::SKbnSum])
            return refuse("仕上区分の異なる明細は集計できません。", r);
    for (int r = from; r <= to; ++r)
        if (at(r)[col::HyoBui].trimmed() == u"TAT")
            return refuse("建具本体の明細は集計できません。", r);
    for (int r = from; r <= to; ++r)
        if (at(r).isMain() && isSep(at(r)[col::Saimoku]))
            return refuse("細目ｺｰﾄﾞ｢9998｣｢9999｣の明細は集計できません。", r);
    for (int r = from + 1; r <= to; ++r)
        if (at(r).isMain() && gasKind(at(r)[col::HyoBui]) != gasKind(at(from)[col::HyoBui]))
            return refuse("異なる拾い(仕上・建具本体・建具廻り・木材・木材塗装)の明細は集計できません。", r);
    for (int r = from + 1; r <= to; ++r)
        if (at(r).isMain() && at(r)[col::TaniCd] != at(from)[col::TaniCd])
            return refuse("単位の異なる明細は集計できません。", r);
    if (outside) {
        const QString d = kyotu::PadSpaceLB(at(from)[col::Saimoku].trimmed(), 5);
        for (int r = 1; r <= int(rows_.size()) && *outside == 0; ++r)
            if ((r < from || r > to) && at(r).isMain() && kyotu::PadSpaceLB(at(r)[col::Saimoku].trimmed(), 5) == d &&
                at(r)[col::NaigaiSum] == at(from)[col::NaigaiSum] && at(r)[col::SKbnSum] == at(from)[col::SKbnSum])
                *outside = r;
    }
    return std::nullopt;
}

// Gives the rows the detail code of the first row and returns a notice, or an empty text. Codes
// 10, 20, 30 become 10, 10, 10; at the save the renumbering in plan() keeps one number and tells
// the rows apart by branches 1, 2, 3. The row from must be a main row with a code, as gasChk()
// leaves it.
QString Editor::gasSet(int from, int to)
{
    const QString d = kyotu::PadSpaceLB(std::as_const(rows_[size_t(from - 1)])[col::Saimoku].trimmed(), 5);
    for (int r = from + 1; r <= to; ++r) {
        KamRow& w = rows_[size_t(r - 1)];
        w[col::EditSaimoku] = d;
        if (std::as_const(w).isMain())
            w[col::Saimoku] = d;
        rowChanged(r, col::Saimoku);
    }
    groupSum();
    snapshot();
    // Fitting and timber rows of one name: a later calculation joins them.
    auto at = [&](int r) -> const KamRow& { return rows_[size_t(r - 1)]; };
    auto hasSpecs = [&](int r) { return r < int(rows_.size()) && !at(r + 1).isMain(); };
    static const int same[] = {col::ListCode, col::OrgBashoCd, col::OrgBasho, col::OrgBui, col::OrgSiage, col::OrgKikaku,
                               col::OrgTaniCd, col::OrgSpecOrder};
    // Looks for two main rows without spec lines whose loaded names and codes agree. The rows are
    // combined already at this point, so the result is a message and stops nothing.
    for (int a = from; a <= to; ++a) {
        const QString k = at(a)[col::HyoBui].trimmed();
        if (!at(a).isMain() || hasSpecs(a) || (k != u"TAT" && k != u"TAF" && k != u"MOK" && k != u"MOT"))
            continue;
        for (int b = a + 1; b <= to; ++b) {
            if (!at(b).isMain() || hasSpecs(b) || at(b)[col::HyoBui].trimmed() != k)
                continue;
            bool eq = true;
            for (int c : same)
                eq = eq && at(a)[c] == at(b)[c];
            if (eq)
                return QStringLiteral("建具拾い・木材拾いの明細で同一名称を集計しました。\r再計算すると建具拾い・木材拾いの明細が一まとめになります。");
        }
    }
    return {};
}

// ------------------------------------------------------------------ leave checks

std::optional<Refusal> Editor::leaveChk()
{
    // The checks run from cheap to dependent and the first failure ends them, with the row and
    // column to go to. Without edits there is nothing to check.
    if (editFlg1 == 0)
        return std::nullopt;
    if (int(rows_.size()) != rowCnt_) {
        load();
        return Refusal{QStringLiteral("ﾃﾞｰﾀﾁｪｯｸ処理でｴﾗｰが発生しました。\rこの科目のﾃﾞｰﾀを初期状態に戻します。\r再度､編集して下さい。"),
                       mb::Critical};
    }
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rows_[size_t(i)].isMain() && rows_[size_t(i)][col::Saimoku].trimmed().isEmpty())
            return Refusal{QStringLiteral("細目ｺｰﾄﾞ未入力明細が存在します。細目ｺｰﾄﾞは必ず入力して下さい。"), mb::Critical, {}, i + 1,
                           col::Saimoku};
    for (int i = 0; i < int(rows_.size()); ++i) {
        const KamRow& r = rows_[size_t(i)];
        if (!r.isMain())
            continue;
        // The pair of codes has to exist in pairs_. A blank 科目 fails at once; 科目 must agree
        // exactly, while 集計 is compared without its blanks.
        bool ok = false;
        if (!r.kamoku().trimmed().isEmpty())
            for (const NodePair& p : pairs_)
                if (p.kamoku == r.kamoku() && p.dspCd.trimmed() == r.syukei().trimmed())
                    ok = true;
        if (!ok)
            return Refusal{QStringLiteral("入力した科目ｺｰﾄﾞに対応する集計ｺｰﾄﾞが存在しません。"), mb::Critical, {}, i + 1, col::Kamoku};
    }
    for (int i = 0; i < int(rows_.size()); ++i) {
        const KamRow& r = rows_[size_t(i)];
        if (!r.isMain())
            continue;
        const QString syu = func::SjisLeftB(r[col::Syumoku], 3).trimmed(), kam = r.kamoku().trimmed();
        // Only a row that names another 種目 or 科目 than this node asks for the lock. holder_ is read
        // for the message right after the failed check.
        if ((syu != syumoku_.trimmed() || kam != kamoku_.trimmed()) && !kamokuLockChk(syu, kam))
            return Refusal{QStringLiteral("入力した科目ｺｰﾄﾞは「 ") + holder_ + u' ' + kHeldText +
                               QStringLiteral("\r\n他の科目を指定して下さい。"),
                           mb::Critical, QStringLiteral("確認"), i + 1, col::Kamoku};
    }
    // Rows of one detail code in one 内外 and 仕上区分 run: fitting bodies
    // never share a code, take-off kinds and units are never mixed.
    const KamRow* prev = nullptr;
    int prevRow = 0;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const KamRow& r = rows_[size_t(i)];
        if (!r.isMain())
            continue;
        // Each main row is compared with the main row before it, so rows of one code are checked
        // where they stand next to each other. Rows 2 and 4 with one code, a spec line between
        // them and different units give a message that names 2 and 4. Separator codes may repeat.
        if (prev && !isSep(r[col::EditSaimoku]) && r[col::EditSaimoku] == (*prev)[col::EditSaimoku] &&
            r[col::NaigaiSum] == (*prev)[col::NaigaiSum] && r[col::SKbnSum] == (*prev)[col::SKbnSum]) {
            if (pickKind(r[col::HyoBui]) == 2)
                return Refusal{QStringLiteral("建具本体の明細は集計できません。"), mb::Critical, {}, i + 1, col::Saimoku};
            if (pickKind(r[col::HyoBui]) != pickKind((*prev)[col::HyoBui]))
                return Refusal{QStringLiteral("異なる拾い(仕上・建具本体・建具廻り・木材・木材塗装)の明細は集計できません。"), mb::Critical,
                               {}, i + 1, col::Saimoku};
            if (r[col::TaniCd] != (*prev)[col::TaniCd])
                return Refusal{QString::number(prevRow) + QStringLiteral("行目と") + QString::number(i + 1) +
                                   QStringLiteral("行目で、同一細目ｺｰﾄﾞで単位の異なる明細があります。"),
                               mb::Critical, {}, i + 1, col::Tani};
        }
        prev = &r;
        prevRow = i + 1;
    }
    for (int i = 0; i < int(rows_.size()); ++i) {
        const KamRow& r = rows_[size_t(i)];
        // A blank unit passes; a unit that is filled must have a code in the unit master.
        if (r.isMain() && !r[col::Tani].trimmed().isEmpty() && host_.unitCode(r[col::Tani].trimmed()).isEmpty())
            return Refusal{QStringLiteral("入力した単位は単位ﾏｽﾀｰに存在しません。"), mb::Critical, {}, i + 1, col::Tani};
    }
    return std::nullopt;
}

// Compares the three codes with this node without their blanks. plan() uses it for main rows, to
// find the target cost items whose lock it must check.
bool Editor::isMoved(const KamRow& r) const
{
    return func::SjisLeftB(r[col::Syumoku], 3).trimmed() != syumoku_.trimmed() || r.kamoku().trimmed() != kamoku_.trimmed() ||
           r.syukei().trimmed() != syukeiDsp_.trimmed();
}

// Returns the 1-based number of the first main row whose 科目 or 集計 differs from this node, or 0.
// Where such a row exists, heldBy is emptied first and then names the first other login in that
// cost item, so an empty text means that no one else was found there.
int Editor::moveRow(QString* heldBy) const
{
    if (editFlg1 == 0)
        return 0;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const KamRow& r = rows_[size_t(i)];
        if (!r.isMain() || (r.kamoku().trimmed() == kamoku_.trimmed() && r.syukei().trimmed() == syukeiDsp_.trimmed()))
            continue;
        if (heldBy) {
            heldBy->clear();
            auto rs = project_.query(QStringLiteral("SELECT ＬＯＧＩＮ FROM 科目鑑 WHERE ＬＯＧＩＮ IS NOT NULL AND LTRIM(RTRIM(ＬＯＧＩＮ)) <> '' "
                                                    "AND 集計ｺｰﾄﾞ1 = ? AND 集計ｺｰﾄﾞ%1 = ?")
                                         .arg(kamokuLevel()),
                                     {Value(pad3(syumoku_)), Value(pad3(r.kamoku()))});
            for (; !rs->eof(); rs->moveNext())
                if (txt(rs->value(0)).trimmed() != settings_.login) {
                    *heldBy = txt(rs->value(0)).trimmed();
                    break;
                }
        }
        return i + 1;
    }
    return 0;
}

} // namespace summaries::cost_item_editor
