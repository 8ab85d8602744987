/*
 * Loads the formula lines of one cell into a grid, evaluates them and hands the edited result to
 * writeCell. Display fills the grid and runs the first check and calculation; after that cmdCalc
 * repeats them for display, and cmdOK repeats them with the rows collected for writing. Lines
 * belong to items through the Key2 column: a keyed row opens an item and the unkeyed rows below
 * continue it, so inserting, deleting and tidying must keep row 1 keyed. Formulas can set
 * registers that later items of the same room read, which is why calculate tracks register changes
 * and cmdOK may have to check and write more than this cell. The error list belongs to the caller
 * and is cleared by each check.
 */
#include "summaries/by_part_editor/suu_edit.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"

#include <algorithm>
#include <map>

namespace summaries::by_part_editor {

using platform::Value;

namespace {

QString txt(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }
QString rtrim(const QString& s)
{
    // Only plain trailing spaces go; leading blanks and other white space stay as stored.
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}
qint64 whole(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    bool ok = false;
    // Null, empty and unreadable text all give 0, and so does a fraction: "12.5" is not cut to 12.
    const qint64 n = v.toDisplayText().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

bool isOperator(QChar c)
{
    // The letter x in either case counts as a multiplication sign, although isLetter accepts it
    // too; memorySymbols has to allow for both.
    return c == u'+' || c == u'-' || c == u'*' || c == u'x' || c == u'X' || c == u'/' || c == u'=' || c == u'(' || c == u')';
}
bool isLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

} // namespace

// Project, engine and error list are held as references and must outlive this object; only the
// cell reference is its own.
SuuEdit::SuuEdit(Connection& project, QuantityEngine& engine, CellRef cell, std::vector<finishlist::ExpErr>& errors)
    : project_(project), engine_(engine), cell_(std::move(cell)), errors_(errors),
      grid_(std::make_unique<platform::GridModel>(suu::Cols, 100))
{
}

// Defined here because the header only declares GridModel, and deleting the grid through
// unique_ptr needs the complete type.
SuuEdit::~SuuEdit() = default;

QStringList SuuEdit::memorySymbols(const QString& formula)
{
    // A pair of letters counts only when it stands alone between operators or the ends of the
    // expression. "AB*2+CD=EF" gives AB and CD from the scan and EF from the tail; "ABC+1" gives
    // nothing, since neither AB nor BC is free on both sides. In "3XAB" the X acts as the operator
    // in front of AB.
    QStringList out;
    const qsizetype eq = formula.indexOf(u'=');
    const qsizetype end = eq < 0 ? formula.size() : eq;
    const auto add = [&](qsizetype i) {
        const QString s = formula.mid(i, 2).toUpper();
        // A pair with an X is dropped because X reads as multiplication. Symbols are upper-cased
        // first, so "ab" and "AB" are listed once.
        if (!s.contains(u'X') && !out.contains(s))
            out << s;
    };
    for (qsizetype i = 0; i + 1 < end; ++i) {
        if (!isLetter(formula[i]) || !isLetter(formula[i + 1]))
            continue;
        const bool before = i == 0 || isOperator(formula[i - 1]);
        const bool after = i + 2 == end || isOperator(formula[i + 2]);
        if (before && after)
            add(i);
    }
    // The register being defined lies behind the "=", outside the scan, so it is taken from the
    // last two characters.
    if (eq >= 0 && formula.size() >= 2 && isLetter(formula[formula.size() - 2]) && isLetter(formula[formula.size() - 1]))
        add(formula.size() - 2);
    return out;
}

bool SuuEdit::rowHasData(int r) const
{
    // The key, number and result columns do not count, so a row holding nothing but its keys is
    // blank.
    for (int c : {suu::Memo, suu::JidoEnzan, suu::Siki})
        if (!grid_->text(c, r).trimmed().isEmpty())
            return true;
    return false;
}

int SuuEdit::dataRows() const
{
    // This is the number of the last filled row and not how many are filled: data in rows 1 and 4
    // gives 4.
    for (int r = grid_->maxRows(); r >= 1; --r)
        if (rowHasData(r))
            return r;
    return 0;
}

bool SuuEdit::Display()
{
    saved = registersChanged = false;
    room_ = readCellRoom(project_, cell_.typeNo, cell_.d1seq, floorList(project_, cell_.typeNo));
    loadLines();
    // With findings there is no calculation, and so no baseline yet; the next calculation that
    // runs sets it.
    if (!check())
        return false;
    calculate(false, nullptr);
    return true;
}

void SuuEdit::loadLines()
{
    const QString lines = cell_.typeNo == 1 ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９");
    // The stored minus-finish totals of the room's lines, the first of each.
    std::map<std::pair<qint64, qint64>, QString> minusTotal;
    for (auto rs = project_.query(QStringLiteral("SELECT キー２, seq, ﾏｲﾅｽ仕上計 FROM 増減式新 WHERE タイプ区分 = ? AND キー１ = ? "
                                                 "ORDER BY キー２, seq, 階ｺｰﾄﾞ1"),
                                  {Value(cell_.typeNo), Value(room_.key1)});
         !rs->eof(); rs->moveNext())
        minusTotal.try_emplace({whole(rs->value(0)), whole(rs->value(1))}, txt(rs->value(2)));
    struct Line {
        QString memo, code, formula, minusPart, minusFinish, minusTotal;
        qint64 seq = 0;
        qint32 key2 = 0;
        bool first = false;
    };
    std::vector<Line> found;
    std::map<QString, QString> partNames;
    qint32 prevKey = -1;
    for (auto rs = project_.query(QStringLiteral("SELECT メモ, 自動演算, 増減式, ﾏｲﾅｽ部位, ﾏｲﾅｽ仕上, ＳＥＱＮＯ, キー２, キー３ FROM %1 "
                                                 "WHERE キー１ = ? AND 仕上部位ｺｰﾄﾞ = ? AND 仕上仕上ｺｰﾄﾞ = ? "
                                                 "ORDER BY キー１, キー２, キー３")
                                      .arg(lines),
                                  {Value(room_.key1), Value(cell_.part), Value(cell_.finish)});
         !rs->eof(); rs->moveNext()) {
        Line l;
        l.memo = rtrim(txt(rs->value(0)));
        l.code = txt(rs->value(1));
        l.formula = rtrim(txt(rs->value(2)));
        // Lines without code and formula are passed over before prevKey is set. If an item's first
        // line is skipped, its next one therefore still counts as the first and carries the key.
        if (l.code.trimmed().isEmpty() && l.formula.trimmed().isEmpty())
            continue;
        l.minusPart = txt(rs->value(3));
        l.minusFinish = txt(rs->value(4));
        l.seq = whole(rs->value(5));
        l.key2 = qint32(whole(rs->value(6)));
        // The sequence in the totals table is matched with キー３ of the line, not with its ＳＥＱＮＯ.
        const auto mt = minusTotal.find({l.key2, whole(rs->value(7))});
        l.minusTotal = mt == minusTotal.end() ? QString() : mt->second;
        // The first line of each take-off item carries its key.
        l.first = l.key2 != prevKey;
        prevKey = l.key2;
        // Each part name is read once and kept; an unknown part is kept as empty text, so it is
        // not queried again either.
        if (!l.minusPart.trimmed().isEmpty() && !partNames.count(l.minusPart)) {
            auto n = project_.query(QStringLiteral("SELECT 分類名称 FROM 部位名称 WHERE 分類3 = ?"), {Value(l.minusPart)});
            partNames[l.minusPart] = n->eof() ? QString() : rtrim(txt(n->value(0)));
        }
        found.push_back(std::move(l));
    }
    newItem_ = found.empty();
    loadedSeqs_.clear();
    const int n = int(found.size());
    // The grid has at least 100 rows, and above that ten spare ones: 120 lines give 130 rows.
    grid_->setMaxRows(n > 100 ? n + 10 : 100);
    grid_->clearAll();
    const QString heads[] = {QStringLiteral("メモ"), QStringLiteral("自"), QStringLiteral("増減式"), QStringLiteral("－部位"),
                             QStringLiteral("－仕上"), QStringLiteral("行計"), QStringLiteral("－仕上計"), QStringLiteral("計"),
                             QStringLiteral("Key2"), QStringLiteral("D9SEQ")};
    // The loop reads one heading per grid column, so a new column needs an entry in the list as
    // well.
    for (int c = 1; c <= suu::Cols; ++c)
        grid_->setText(c, 0, heads[c - 1]);
    readOnly_ = false;
    for (int i = 0; i < n; ++i) {
        const Line& l = found[size_t(i)];
        const int r = i + 1;
        grid_->setText(suu::Memo, r, l.memo);
        grid_->setText(suu::JidoEnzan, r, kyotu::SjisMidB(l.code, 1, 1).trimmed());
        grid_->setText(suu::Siki, r, l.formula);
        grid_->setText(suu::MinusBui, r, partNames.count(l.minusPart) ? partNames[l.minusPart] : QString());
        grid_->setText(suu::MinusSiage, r, txt(kyotu::LZeroToSpace(l.minusFinish)));
        grid_->setText(suu::MinusKei, r, l.minusTotal.trimmed());
        // Only the first line of an item shows the key; items() rebuilds the grouping from these
        // filled and empty cells.
        grid_->setText(suu::Key2, r, l.first ? QString::number(l.key2) : QString());
        grid_->setText(suu::SeqNo, r, QString::number(l.seq));
        // Remembers the items by the number of their first line, so that cmdOK can tell which of
        // them have left the grid.
        if (l.first)
            loadedSeqs_.push_back(int(l.seq));
        // One line with a minus finish or a minus total locks the whole grid, not just its own
        // row.
        if (!l.minusFinish.trimmed().isEmpty() || !l.minusTotal.trimmed().isEmpty())
            readOnly_ = true;
    }
    if (newItem_) {
        // An empty cell starts with the next free key and number in row 1. Both are also kept in
        // members, because tidy needs them if that row is deleted.
        firstKey_ = maxKey2(project_, cell_.typeNo, room_.key1) + 1;
        firstSeq_ = OD9_SEQSrch(project_, cell_.typeNo) + 1;
        grid_->setText(suu::Key2, 1, QString::number(firstKey_));
        grid_->setText(suu::SeqNo, 1, QString::number(firstSeq_));
    } else {
        firstKey_ = found.front().key2;
        firstSeq_ = found.front().seq;
    }
    using platform::CellRange;
    // Locks are built up from a fully unlocked grid: first the derived columns, then everything
    // when read only. Unlocking later would undo both.
    grid_->setLocked(CellRange::all(), false);
    for (int c : {suu::MinusBui, suu::MinusSiage, suu::Value, suu::MinusKei, suu::Kei, suu::Key2, suu::SeqNo})
        grid_->setLocked(CellRange(c, 1, c, grid_->maxRows()), true);
    if (readOnly_)
        grid_->setLocked(CellRange::all(), true);
    grid_->setColHidden(suu::Key2, true);
    grid_->setColHidden(suu::SeqNo, true);
    grid_->setProtected(true);
}

void SuuEdit::tidy()
{
    const int steps = dataRows();
    int r = 1;
    // After a deletion the next row moves up to r, so r advances only past a filled row. With data
    // in rows 1 and 4 the four steps are keep, delete, delete, keep, and the data ends in rows 1
    // and 2.
    for (int i = 0; i < steps && r <= dataRows(); ++i) {
        if (!rowHasData(r))
            grid_->deleteRows(r, 1);
        else
            ++r;
    }
    // Row 1 loses its key when the item's first line was deleted and a continuation line moved up.
    // It gets the first key back, but keeps its own ＳＥＱＮＯ if it has one.
    if (dataRows() > 0 && grid_->text(suu::Key2, 1).trimmed().isEmpty()) {
        grid_->setText(suu::Key2, 1, QString::number(firstKey_));
        if (grid_->text(suu::SeqNo, 1).trimmed().isEmpty())
            grid_->setText(suu::SeqNo, 1, QString::number(firstSeq_));
    }
}

bool SuuEdit::check()
{
    // The list is shared with the caller, so old entries must go first, or the result would report
    // findings of an earlier pass.
    errors_.clear();
    engine_.checkRows(project_, room_, cell_.part, cell_.finish, *grid_, cell_.typeNo, [&](const QString& code, int row) {
        finishlist::ExpErr e;
        e.code = QStringLiteral("D") + code;
        e.row = row;
        errors_.push_back(e);
    });
    return errors_.empty();
}

bool SuuEdit::cmdCalc()
{
    // Blank rows go first, so the row numbers in the findings match the grid that the user sees
    // afterwards.
    tidy();
    if (!check())
        return false;
    calculate(false, nullptr);
    return true;
}

std::vector<SuuEdit::Item> SuuEdit::items() const
{
    std::vector<Item> out;
    const int last = dataRows();
    for (int r = 1; r <= last; ++r) {
        const QString key = grid_->text(suu::Key2, r).trimmed();
        // Row 1 opens an item even without a key, which then counts as 0. With keys in rows 1 and
        // 4 and data down to row 5, the items are rows 1 to 3 and 4 to 5.
        if (!key.isEmpty() || out.empty())
            out.push_back({r, r, qint32(key.toInt())});
        out.back().last = r;
    }
    return out;
}

void SuuEdit::calculate(bool write, CellRows* rows)
{
    // Every run starts from zeroed registers, so results do not depend on how often the user has
    // calculated.
    QuantityEngine::Registers regs(2 * 27 * 27, 0.0);
    memoryUsed_ = regsChanged_ = baselineDiffers_ = false;
    const int last = dataRows();
    for (int r = 1; r <= last && !memoryUsed_; ++r)
        memoryUsed_ = !memorySymbols(grid_->text(suu::Siki, r)).isEmpty();
    const int winx = cell_.naigai == u"2" ? 1 : 0;
    const std::vector<Item> its = items();
    CellSink* sink = write ? rows : nullptr;
    qint32 prev = 0;
    for (const Item& it : its) {
        // Stored items of the room that lie between grid items are evaluated in key order, so each
        // formula sees the registers set before it. For grid keys 2 and 5, the stored items before
        // 2 run first, then item 2, then those between, then item 5. Their rows are handed over
        // only when writing and after a register has changed; before that they serve just to fill
        // the registers.
        if (memoryUsed_ || regsChanged_)
            engine_.roomItems(project_, write && regsChanged_ ? rows : nullptr, room_, prev + 1, it.key2, regs, winx,
                              cell_.typeNo);
        const QuantityEngine::Registers before = regs;
        engine_.gridItems(project_, sink, room_, cell_.part, cell_.finish, cell_.unitCode, *grid_, it.first, it.last, regs,
                          winx, cell_.typeNo);
        if (regs != before)
            regsChanged_ = true;
        prev = it.key2;
    }
    // Comparing with the first calculation finds definitions that were taken out. If a line
    // setting AB is deleted, no remaining line changes a register, yet later items that read AB
    // have to be figured again.
    if (haveBaseline_ && regs != baseline_)
        baselineDiffers_ = true;
    if (write && (regsChanged_ || baselineDiffers_) && !its.empty())
        engine_.roomItems(project_, rows, room_, its.back().key2 + 1, 9999, regs, winx, cell_.typeNo);
    // Set once and not replaced, so later runs compare with the first calculation and not with the
    // previous one.
    if (!haveBaseline_) {
        baseline_ = regs;
        haveBaseline_ = true;
    }
}

bool SuuEdit::insertRows(int row, int count)
{
    // An insertion at row 1 would put an unkeyed row above the first item. Further down, a new row
    // without a key joins the item above it and gets its number in cmdOK.
    if (row <= 1)
        return false;
    grid_->insertRows(row, count);
    return true;
}

void SuuEdit::deleteRows(int row, int count) { grid_->deleteRows(row, count); }

SuuEdit::OkOutcome SuuEdit::cmdOK(const std::function<bool()>& confirmDelete, QString& message)
{
    message.clear();
    if (readOnly_)
        return OkOutcome::Closed;
    tidy();
    // The question comes only when stored lines existed and none are left; a new item left empty
    // goes on without it.
    if (!newItem_ && dataRows() == 0 && !confirmDelete())
        return OkOutcome::Kept;
    if (!check())
        return OkOutcome::Kept;
    // New lines are numbered on from the largest ＳＥＱＮＯ in use.
    const int last = dataRows();
    // -1 means the largest number has not been looked up, so the database is asked only if some
    // line lacks one. Numbers in the grid count too, as they may not be stored yet: with 40 stored
    // and 41 in row 1 of a new item, row 2 gets 42.
    qint64 counter = -1;
    for (int r = 1; r <= last; ++r) {
        if (!grid_->text(suu::SeqNo, r).trimmed().isEmpty())
            continue;
        if (counter < 0) {
            counter = OD9_SEQSrch(project_, cell_.typeNo);
            for (int k = 1; k <= last; ++k)
                counter = std::max(counter, grid_->text(suu::SeqNo, k).trimmed().toLongLong());
        }
        grid_->setText(suu::SeqNo, r, QString::number(++counter));
    }

    CellWrite w;
    w.cell = cell_;
    w.room = room_;
    calculate(true, &w.rows);
    if (!w.rows.tooLong.isEmpty()) {
        message = kTooLong;
        return OkOutcome::Kept;
    }
    // The room's later lines lose or gain the registers of this cell's
    // lines: their memory symbols are checked before anything is written.
    if (regsChanged_ || baselineDiffers_) {
        // The cell's current formulas go along with the check, since the stored ones are out of
        // date until the write. lastKey ends as the key of the last grid item, or 0 when the grid
        // is empty.
        std::vector<std::pair<qint32, QString>> cellLines;
        qint32 lastKey = 0;
        for (const Item& it : items()) {
            lastKey = it.key2;
            for (int r = it.first; r <= it.last; ++r)
                cellLines.push_back({it.key2, grid_->text(suu::Siki, r)});
        }
        errors_.clear();
        engine_.checkLaterLines(project_, room_, lastKey, cell_.part, cell_.finish, cellLines, cell_.typeNo,
                                [&](const QString& code, qint64 seq) {
                                    finishlist::ExpErr e;
                                    e.code = QStringLiteral("D") + code;
                                    // Here the entry's row holds the line's sequence number, as
                                    // these lines are not rows of the grid.
                                    e.row = int(seq);
                                    errors_.push_back(e);
                                });
        if (!errors_.empty()) {
            message = kMemoryError;
            return OkOutcome::Kept;
        }
    }
    std::set<int> kept;
    for (const Item& it : items()) {
        ItemLines item;
        item.key2 = it.key2;
        item.seqNo = grid_->text(suu::SeqNo, it.first).trimmed().toLongLong();
        for (int r = it.first; r <= it.last; ++r)
            item.lines.push_back({grid_->text(suu::Memo, r), kyotu::SjisMidB(grid_->text(suu::JidoEnzan, r), 1, 1),
                                  grid_->text(suu::Siki, r), grid_->text(suu::SeqNo, r).trimmed().toLongLong()});
        kept.insert(int(item.seqNo));
        w.items.push_back(std::move(item));
    }
    // Items taken out of the grid lose their calculated rows, even when the
    // room's later items were evaluated from the stored lines.
    for (int s : loadedSeqs_)
        if (!kept.count(s)) {
            w.dropped.insert(s);
            const QString text = QString::number(s);
            std::erase_if(w.rows.lines, [&](const CellLine& l) { return l.seqNo.trimmed() == text; });
            std::erase_if(w.rows.items, [&](const CellItem& i) { return i.seqNo.trimmed() == text; });
        }
    // All loaded items are listed, also those still in the grid, whose new rows stay in w.rows.
    // With 12 and 15 loaded and only 12 kept, the rows of 15 are erased above and the list ends as
    // 12 and 15.
    for (int s : loadedSeqs_)
        w.dropped.insert(s);
    w.wholeRoom = regsChanged_ || baselineDiffers_;
    try {
        // The flags below are set only once this call has returned; an error leaves the dialog
        // open with its message and `saved` still false.
        writeCell(project_, w, probe_);
    } catch (const platform::Error& e) {
        message = e.number() == platform::err::Timeout ? kBusy : e.description();
        return OkOutcome::Kept;
    }
    saved = true;
    registersChanged = w.wholeRoom;
    warnExpPrint = false;
    // This runs after the write and only sets a warning, so a long line does not undo the save. A
    // null, empty or other option value than "1" skips it.
    if (platform::Value opt = project_.scalar(QStringLiteral("SELECT Opt_10 FROM オプションＶ２"));
        !opt.isNull() && !opt.isEmpty() && opt.toDisplayText().trimmed() == u"1")
        for (const CellLine& l : w.rows.lines) {
            QString shown = l.symbolDisplay;
            const QString formula = l.formula.trimmed();
            if (!shown.isEmpty() && !formula.isEmpty() && shown.at(0) != formula.at(0))
                shown.remove(0, 1);
            // The length is counted in Shift-JIS bytes, two for a full-width character: 35 of them
            // make 70 and pass, 36 make 72 and set the flag.
            warnExpPrint = warnExpPrint || kyotu::SjisLenB(shown) > 70;
        }
    return OkOutcome::Saved;
}

} // namespace summaries::by_part_editor
