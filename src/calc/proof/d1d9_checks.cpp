/*
 * Walks the rooms and the lines of the finish take-off and appends proof-error rows for what
 * breaks a rule, in a simplified and in a full form. A check first takes its table names from
 * TblName_Set, for the ordinary or the type kind, then puts the current room or line into the run
 * state, because a reported code is attached to the row found there. The full room check refills
 * the room list of its kind in the run, and the full line check reads that list, so rooms go
 * before lines. Rules that query the database run inside a guard, so a failing lookup costs that
 * rule its answer but not the rest of the walk.
 */
#include "calc/proof/d1d9_checks.h"

#include "app/code_names.h"
#include "app/name_kinds.h"
#include "calc/proof/check_rows.h"
#include "calc/proof/chksiaged1d9_rules.h"
#include "calc/proof/held_writes.h"
#include "calc/run/steps.h"
#include "common/code_text.h"
#include "platform/error.h"
#include "takeoff/expand/cell_text.h"

#include <QHash>
#include <array>
#include <cmath>
#include <QSet>
#include <optional>
#include <type_traits>

namespace chksiaged1d9 {

using platform::Error;
using platform::Value;
using proof::CheckRun;
using platform::fieldtext::text;
using cell_text::trimmed;
using proof::trimmed;

// (a stored value's text trimmed as proof::trimmed trims it)
QString trimmed(const Value& v)
{
    return trimmed(text(v));
}

namespace {

using proof::Rows;

bool blank(const Value& v) { return cell_text::blank(text(v)); }
bool blankText(const QString& s) { return cell_text::blank(s); }
QString ltrimmed(const QString& s)
{
    // Only the plain blank is removed. A tab or a full-width blank stays in front and then fails
    // the digit tests that follow.
    qsizetype b = 0;
    while (b < s.size() && s[b] == u' ')
        ++b;
    return s.mid(b);
}
// The fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2. Null and text that is no number
// give 0, so unreadable keys and flags compare as 0.
qint64 whole(const Value& v) { return static_cast<qint64>(CellNumber(v)); }
double number(const Value& v) { return CellNumber(v); }
// These two values stand in the floor column without being a floor, so the floor rules pass over
// them. The match is exact: a blank or a third character makes it an ordinary floor text.
bool isGGZZ(const QString& f) { return f == u"GG" || f == u"ZZ"; }
// Compared with the ASCII range and not by QChar::isDigit, which also accepts digits of other
// scripts, full-width ones among them.
bool digitChar(QChar c) { return c >= u'0' && c <= u'9'; }
// The number a text begins with, its blanks removed first: the leading run
// of digits and points ("12.5m" gives 12.5), 0 when it begins with neither.
double val(const QString& s)
{
    // Blanks are dropped inside the text too, so "1 2" reads as 12. A sign ends the run at once
    // ("-5" gives 0), and a run that is no number as a whole, such as "1.2.3", also gives 0.
    QString t;
    for (QChar c : s)
        if (c != u' ')
            t += c;
    qsizetype n = 0;
    while (n < t.size() && (digitChar(t[n]) || t[n] == u'.'))
        ++n;
    return t.left(n).toDouble();
}
// After its leading blanks the text is digits only and not zero.
bool digitCode(const QString& s)
{
    // " 12" passes; "000", "1.5", "12 " with a trailing blank and the empty text do not.
    const QString t = ltrimmed(s);
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!digitChar(c))
            return false;
    for (QChar c : t)
        if (c != u'0')
            return true;
    return false;
}

// The row the finding lands on is taken from the state: rsD1 for codes below 90001, rsD9 from
// there on. That row must be set before a rule runs, or the finding goes to the row set last.
void report(CheckRun& run, const QString& code)
{
    run.state.ErrCode = code;
    ErrorOutCur(run.state);
}

// Reports `code` and keeps the walk going when a rule's own lookup fails.
template <class F>
void guarded(F&& rule)
{
    // Only platform::Error is swallowed, and nothing is written for it. The rest of the passed
    // rule is skipped and what it had reported before the throw is not taken back here. Other
    // exceptions travel on to the caller.
    try {
        rule();
    } catch (const Error&) {
    }
}

// The count is 1-based and shown for each hundredth row and the last one: 250 rows give 100, 200
// and 250. A run without a progress display shows nothing.
void bar(CheckRun& run, int value, int max)
{
    if (run.progress && (value % 100 == 0 || value == max))
        run.progress->bar(value, max);
}

// Walks rows 0..n-1 in one transaction on the copy, the progress bar set and
// the stop button heard on the way; the findings are written together. A
// body that answers false (a streamed table ended early) ends the walk.
template <class F>
void walk(CheckRun& run, const QString& caption, int n, F&& body)
{
    run.caption(caption);
    // The rows reported by the body wait in a batch for the length of this call, so the body must
    // not count on reading its own findings back from the copy.
    proof::inBatchedCheckTransaction(run, [&] {
        for (int i = 0; i < n; ++i) {
            bar(run, i + 1, n);
            // Asked before the body, so a stop never cuts a row's rules in half. The stop leaves
            // by a plain return and not by an exception; callers with a further pass have to ask
            // stopped() again.
            if (run.stopped())
                return;
            // The kind of body is settled at compile time: one that returns nothing sees all n
            // rows unless the run is stopped, while one that returns bool can end the walk early.
            if constexpr (std::is_same_v<decltype(body(i)), bool>) {
                if (!body(i))
                    return;
            } else {
                body(i);
            }
        }
    });
}

// "5" becomes "  5". A text longer than three characters is not cut, so "1234" stays as it is.
QString right3(const QString& s) { return trimmed(s).rightJustified(3, QLatin1Char(' ')); }

bool typeCodeExists(CheckRun& run, const QString& code)
{
    // The code is bound as given, without trimming or padding, so the database's own comparison
    // decides whether a code with a leading blank matches.
    return !run.calc.query(QStringLiteral("SELECT 1 FROM O_建物ﾀｲﾌﾟA4 WHERE ﾀｲﾌﾟｺｰﾄﾞ = ?"), {Value(code)})->eof();
}

// The effective finish class of a room, right-aligned in three; empty when
// the stored class is no number.
std::optional<int> finishClass(CheckRun& run, const Value& cls, const QString& floor1)
{
    try {
        return app::Get_SiageKbnDef(run.settings.options, 2, text(cls), floor1, QString());
    } catch (const Error&) {
        // No class is an answer of its own and not the same as class 0: ChkSiageKbn passes over
        // it, and the full line check turns it into an empty class text, which leaves out the
        // full-path rule.
        return std::nullopt;
    }
}

} // namespace

// A floor needs two characters at least, the second of them a digit: " 3", "12" and "B1" pass,
// while "3", "3 " and "RF" are reported. Characters after the second are not looked at. Blank, GG
// and ZZ are passed over, as other rules judge them.
void ChkKaiCodeForm(CheckRun& run, const QString& floor, const QString& code)
{
    if (blankText(floor) || isGGZZ(floor))
        return;
    const bool bad = floor.size() < 2 || (digitChar(floor[0]) && floor[1] == u' ') || !digitChar(floor[1]);
    if (bad)
        report(run, code);
}

// The answer tells whether the text held digits only after its leading blanks, not whether it was
// accepted: "0000" and the empty text are reported and still answer true. One finding at most is
// written. Callers that allow a blank number test for it first.
bool ChkNumCode(CheckRun& run, const QString& s, const QString& code)
{
    const QString t = ltrimmed(s);
    for (QChar c : t)
        if (!digitChar(c)) {
            report(run, code);
            return false;
        }
    if (!digitCode(t))
        report(run, code);
    return true;
}

// Judges a floor by the storeys of the building, or a blank floor by itself. The blank case is a
// finding only when emptyCode is set and the floor setting is empty or "2"; the storey comparison
// is made only while that setting is empty.
void ChkKaiKousei(CheckRun& run, const QString& floor, const QString& code, bool emptyCode)
{
    const QString& kaibetu = run.settings.options.kaibetuSiji;
    const bool floorBlank = blankText(floor);
    if (kaibetu.isEmpty() && emptyCode && floorBlank) {
        report(run, code);
        return;
    }
    // Under setting "2" a blank floor is reported with the code that the callers also hand to
    // ChkKaibetuCode for an unregistered type code, so 10020 becomes 10040. That method skips
    // blank floors, so the finding is not written twice.
    if (kaibetu == u"2" && emptyCode && floorBlank) {
        report(run, code == u"10020" ? QStringLiteral("10040") : code == u"10060" ? QStringLiteral("10090")
                    : code == u"10130" ? QStringLiteral("10150") : code);
        return;
    }
    // A blank floor that may be blank ends here, and so does a floor under any setting: only the
    // empty setting compares with the storeys.
    if (!kaibetu.isEmpty() || floorBlank || isGGZZ(floor))
        return;
    // Without a row of storey counts no floor can be confirmed, so the floor is reported and not
    // passed.
    auto rs = run.calc.query(QStringLiteral("SELECT 階構成地下, 階構成一般, 階構成PH FROM O_共通概要A12"));
    if (rs->eof()) {
        report(run, code);
        return;
    }
    // A malformed floor is left to ChkKaiCodeForm, which has its own code for it. Reporting here
    // as well would give two findings for one mistake.
    if (floor.size() < 2 || !digitChar(floor[1]))
        return;
    double n = 0, limit = 0;
    const QChar first = floor[0];
    // For a floor above ground the whole text is the number: " 3" reads as 3 and "12" as 12. With
    // a stored general count of 11, the first passes and the second is reported.
    if (first == u' ' || digitChar(first)) {
        n = val(floor);
        limit = val(text(rs->value(1)));
    } else if (first == u'B' || first == u'P') {
        // For B and P only the second character counts, in the floor and in the stored limit
        // alike. "B2" against a stored "B3" compares 2 with 3 and passes; "B4" is reported.
        n = val(floor.mid(1, 1));
        limit = val(text(rs->value(first == u'B' ? 0 : 2)).mid(1, 1));
    } else {
        // Another first letter has no count to be compared with, so the floor passes this rule
        // without a finding.
        return;
    }
    // Storeys count from 1, so "B0" is reported whatever the limit is.
    if (n == 0 || n > limit)
        report(run, code);
}

// Under setting "1" a floor that is not blank, GG or ZZ is itself the finding (code1). Under "2"
// the floor column holds a building type code, which must be registered (code2). Other settings
// ask nothing here.
void ChkKaibetuCode(CheckRun& run, const QString& floor, const QString& code1, const QString& code2)
{
    const QString& kaibetu = run.settings.options.kaibetuSiji;
    if (blankText(floor) || isGGZZ(floor))
        return;
    if (kaibetu == u"1")
        report(run, code1);
    else if (kaibetu == u"2" && !typeCodeExists(run, floor))
        report(run, code2);
}

// Tells whether a formula uses the one-letter symbol as a symbol of its own and not as part of a
// longer name. For the symbol A, "A*2" answers true, while "AB*2", "A1" and "A'" answer false.
// Case matters: the room's own values are upper case and the sides of its shape lower case.
bool UsesRoomSymbol(QStringView f, QChar symbol)
{
    // The underscore and the apostrophe bind to a name like letters and digits do, so a letter
    // beside one of them is not a symbol by itself.
    const auto word = [](QChar c) {
        return digitChar(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u'\'';
    };
    for (qsizetype i = 0; i < f.size(); ++i) {
        // A colon opens a name that runs up to the next H or W, and its letters are no room
        // symbols. In ":SD1W+A" the scan stops on W, goes on at "+", and then finds A but not S or
        // D.
        if (f[i] == u':') {
            while (i + 1 < f.size() && !(f[i + 1] == u'H' || f[i + 1] == u'W' || f[i + 1] == u'h' || f[i + 1] == u'w'))
                ++i;
            // When no H or W follows, this step moves past the end of the text and the search ends
            // without a match.
            ++i; // the H or W itself
            continue;
        }
        if (f[i] != symbol)
            continue;
        // A letter at either end of the formula has no neighbour on that side, hence the bounds
        // tests before the reads.
        if (i > 0 && word(f[i - 1]))
            continue;
        if (i + 1 < f.size() && word(f[i + 1]))
            continue;
        return true;
    }
    return false;
}

} // namespace chksiaged1d9

// ---- simplified checks --------------------------------------------------------

namespace D1D9_LiteChk {

using namespace chksiaged1d9;

namespace {

// Whether class 0 is right depends on the option for the kind of room. With the option at 0, an
// unlisted class gives 10460 and a class other than 0 gives 10462, so an unlisted class 5 gives
// both. With another option value, class 0 or an unlisted class gives a single 10460.
void ChkSiageKbn(CheckRun& run, std::optional<int> cls, const QString& floor1)
{
    if (!cls)
        return;
    // A column name cannot be bound as a parameter, so it is joined into the statement. It comes
    // from these three fixed names only and never from the row's data.
    const QString column = floor1 == u"GG"   ? QStringLiteral("V4_Opt_外部仕上区分集計")
                           : floor1 == u"ZZ" ? QStringLiteral("V4_Opt_雑仕上区分集計")
                                             : QStringLiteral("V4_Opt_内部仕上区分集計");
    auto rs = run.calc.query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM オプションＶ４"));
    // A missing options row counts as 0, the setting under which class 0 is the expected one.
    const qint64 option = rs->eof() ? 0 : static_cast<qint64>(val(text(rs->value(0))));
    const bool listed = K_ERRCHK::IsFoundSKbn(run.shared, *cls);
    if (option == 0) {
        if (!listed)
            report(run, QStringLiteral("10460"));
        if (*cls != 0)
            report(run, QStringLiteral("10462"));
    } else if (*cls == 0 || !listed) {
        report(run, QStringLiteral("10460"));
    }
}

// In a type take-off the first floor column holds a building type code, so it is looked up among
// the type codes and not compared with storeys.
void ChkTypeCode(CheckRun& run, const QString& value, const QString& code)
{
    if (blankText(value) || isGGZZ(value))
        return;
    if (!typeCodeExists(run, value))
        report(run, code);
}

// A last floor needs a real first floor before it: a blank, GG or ZZ first floor with a last floor
// gives 10080 and ends the rule. Otherwise the positions in the run's floor list are compared and
// not the texts, as "B2" and " 2" cannot be ordered as texts. Equal floors pass.
void ChkKaiOrder(CheckRun& run, const QString& first, const QString& last)
{
    if ((isGGZZ(first) || blankText(first)) && !blankText(last)) {
        report(run, QStringLiteral("10080"));
        return;
    }
    if (!blankText(first) && !blankText(last) && !isGGZZ(first) && run.floorPosition(last) < run.floorPosition(first))
        report(run, QStringLiteral("10100"));
}

void ChkBubunCode(CheckRun& run, const QString& code)
{
    // A part code may be registered in either of the two code columns, so one match in either is
    // enough.
    if (run.calc.query(QStringLiteral("SELECT 1 FROM O_建物部分別A3 WHERE 部分ｺｰﾄﾞ1 = ? OR 部分ｺｰﾄﾞ2 = ?"),
                       {Value(code), Value(code)})
            ->eof())
        report(run, QStringLiteral("10370"));
}

// Looks for the part name in the name master first and then in the calculation copy. A name found
// in neither gives finding 10440 and also a row in the table of unregistered names.
void ChkBubunName(CheckRun& run, const QString& code, const Value& seqNo, const Value& area)
{
    if (blankText(code))
        return;
    const QString norm = kyotu::LSpaceToZero(code).toDisplayText();
    const QString sql =
        QStringLiteral("SELECT 1 FROM %1 WHERE 分類3 = ?").arg(meisho::tableName(meisho::NameTable::Bubun));
    // A run without a name master is allowed: the calculation copy alone then decides.
    if (run.sources.nameMaster && !run.sources.nameMaster->query(sql, {Value(norm)})->eof())
        return;
    if (!run.calc.query(sql, {Value(norm)})->eof())
        return;
    report(run, QStringLiteral("10440"));
    const K_ERRCHK::ErrorText* t = run.shared.errorTexts.find(u"D10370");
    const QString insert = QStringLiteral("INSERT INTO 名称未登録 (名称ｺｰﾄﾞ, SEQNO, 区分, ｶﾗﾑ) VALUES (?, ?, ?, ?)");
    // The stored name code is the normalised code followed by six zeros, so "012" is written as
    // "012000000". The last value is Null when the error texts hold no entry for the key asked
    // above.
    const platform::db::Params values{Value(norm + QStringLiteral("000000")), Value(text(seqNo)), area,
                                      t ? Value(t->column) : Value()};
    // (the caller passes over a row that cannot be written)
    if (run.held())
        run.held()->passingOver(insert, values);
    else
        run.calc.execute(insert, values);
}

// Brings number texts to one form for use in a key: "7" and " 7" both become "0007" at width 4. A
// longer number is not cut, and a text that is no number or is negative comes back trimmed only.
QString format0(const QString& s, int width)
{
    const QString t = trimmed(s);
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return ok && n >= 0 ? QString::number(n).rightJustified(width, QLatin1Char('0')) : t;
}

} // namespace

// Works in two passes over the rooms held in memory: first the rules that look at one room, then
// the search for repeated room numbers, which has to remember the rooms before.
void checkLiteMainD1(CheckRun& run, bool type)
{
    CheckState& s = run.state;
    // Must come first, as the table read below is the one this call selects for the kind.
    TblName_Set(s, type);
    // Only the columns the rules read: the rooms are held while the checks
    // of the other take-offs run beside.
    const Rows rooms(run.calc, s.TblD1,
                     {QStringLiteral("ＳＥＱＮＯ"), QStringLiteral("区分"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"),
                      QStringLiteral("部屋ＮＯ"), QStringLiteral("部分別ｺｰﾄﾞ"), QStringLiteral("仕上区分ｺｰﾄﾞ")},
                     QStringLiteral("連番, 枝番"));
    if (rooms.size() == 0)
        return;
    const int cSeq = rooms.column(QStringLiteral("ＳＥＱＮＯ")), cKbn = rooms.column(QStringLiteral("区分")),
              cF1 = rooms.column(QStringLiteral("階ｺｰﾄﾞ1")), cF2 = rooms.column(QStringLiteral("階ｺｰﾄﾞ2")),
              cNo = rooms.column(QStringLiteral("部屋ＮＯ")), cBubun = rooms.column(QStringLiteral("部分別ｺｰﾄﾞ")),
              cCls = rooms.column(QStringLiteral("仕上区分ｺｰﾄﾞ"));
    const int n = rooms.size();
    walk(run, QStringLiteral("仕上部屋（簡易）チェック"), n, [&](int i) {
            // Set before the first rule of the room, since the findings take their position from
            // here.
            s.rsD1 = {rooms.at(i, cSeq), Value(), rooms.at(i, cKbn), {}};
            const QString f1 = text(rooms.at(i, cF1)), f2 = text(rooms.at(i, cF2)), no = text(rooms.at(i, cNo)),
                          bubun = text(rooms.at(i, cBubun));
            // The class is formed inside the guard as well, so an error from the option lookup
            // leaves out this one rule only.
            guarded([&] { ChkSiageKbn(run, finishClass(run, rooms.at(i, cCls), f1), f1); });
            if (!blankText(f1))
                ChkKaiCodeForm(run, f1, QStringLiteral("10010"));
            // A blank last floor means the room lies on one floor only, so its rules run just when
            // it is filled.
            if (!blankText(f2))
                ChkKaiCodeForm(run, f2, QStringLiteral("10050"));
            if (!blankText(no))
                ChkNumCode(run, no, QStringLiteral("10110"));
            guarded([&] { ChkBubunName(run, bubun, rooms.at(i, cSeq), rooms.at(i, cKbn)); });
            // A type room has a type code where an ordinary room has its floor. The storey and
            // floor-setting rules are therefore for ordinary rooms, and there a blank first floor
            // may be a finding (true in the last argument).
            if (type) {
                guarded([&] { ChkTypeCode(run, f1, QStringLiteral("10040")); });
            } else {
                guarded([&] { ChkKaiKousei(run, f1, QStringLiteral("10020"), true); });
                guarded([&] { ChkKaibetuCode(run, f1, QStringLiteral("10030"), QStringLiteral("10040")); });
            }
            if (!blankText(f2)) {
                // The last floor may be blank without a finding, so emptyCode is false here,
                // unlike for the first floor.
                guarded([&] { ChkKaiKousei(run, f2, QStringLiteral("10060"), false); });
                guarded([&] { ChkKaibetuCode(run, f2, QStringLiteral("10080"), QStringLiteral("10090")); });
                ChkKaiOrder(run, f1, f2);
            }
            if (!blankText(bubun))
                guarded([&] { ChkBubunCode(run, bubun); });
    });
    // A stopped walk ends normally, so the stop is asked for again here; otherwise the second pass
    // would still run over all rooms.
    if (run.stopped())
        return;
    proof::inCheckTransaction(run, [&] {
        // Room numbers used twice on one floor (ordinary) or in one type.
        const int extra = static_cast<int>(run.floors.size());
        // For each room number one mark per place: the floors by their position, then GG, ZZ and a
        // blank floor in the three places after them. With 10 floors there are 14 marks, with GG
        // at 11, ZZ at 12 and blank at 13. Place 0 is what a single floor without a position
        // gives.
        QHash<QString, std::vector<char>> claims;
        QSet<QString> typeKeys;
        for (int i = 0; i < n; ++i) {
            const QString no = text(rooms.at(i, cNo));
            if (blankText(no))
                continue;
            // The state still points at the last room of the first pass, so the current room is
            // set again before a finding can be written.
            s.rsD1 = {rooms.at(i, cSeq), Value(), rooms.at(i, cKbn), {}};
            const QString f1 = text(rooms.at(i, cF1)), f2 = text(rooms.at(i, cF2));
            if (type) {
                // The number is padded to four and the type code to two, so number "7" in type "3"
                // gives "000703" and differently padded spellings meet in one key.
                const QString key = format0(no, 4) + format0(f1, 2);
                // The first room with a key is not reported; the second and later ones are.
                if (typeKeys.contains(key))
                    report(run, QStringLiteral("10120"));
                else
                    typeKeys.insert(key);
                continue;
            }
            std::vector<char>& used = claims[no];
            // The marks are made when a room number is first met; operator[] leaves an empty
            // vector for a new number.
            if (used.empty())
                used.assign(static_cast<size_t>(extra + 4), 0);
            if (blankText(f2)) {
                const int row = f1 == u"GG" ? extra + 1 : f1 == u"ZZ" ? extra + 2 : blankText(f1) ? extra + 3
                                                                                                : run.floorPosition(f1);
                // A floor without a position claims no place, so two such rooms are not taken for
                // a pair.
                if (row == 0)
                    continue;
                if (used[static_cast<size_t>(row)])
                    report(run, QStringLiteral("10120"));
                used[static_cast<size_t>(row)] = 1;
            } else {
                // A room over several floors claims all places from first to last. After a room on
                // positions 2 to 4, one with the same number on 4 to 5 finds 4 taken and is
                // reported once, and 5 is marked too. The loop does not stop at the first clash,
                // so later rooms are compared with the whole range.
                const int from = run.floorPosition(f1), to = run.floorPosition(f2);
                bool dup = false;
                for (int r = from; r <= to; ++r) {
                    dup = dup || used[static_cast<size_t>(r)];
                    used[static_cast<size_t>(r)] = 1;
                }
                if (dup)
                    report(run, QStringLiteral("10120"));
            }
        }
    });
}

// Asks of a line only whether its summary code is registered. The lines are streamed and their
// codes remembered, as neighbouring lines mostly share one code and a lookup for each would repeat
// the same query.
void checkLiteMainD9(CheckRun& run, bool type)
{
    CheckState& s = run.state;
    TblName_Set(s, type);
    // The stream does not know its length beforehand, so the count is taken first, for the
    // progress bar and as the upper bound of the walk.
    const int n = static_cast<int>(whole(run.calc.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + s.TblD9)));
    if (n == 0)
        return;
    // The rule asks of a line that is not a line of blanks alone (all its
    // item columns blank and neither flag set) whose summary code is not
    // blank. The summary code is one of those item columns, so a line with
    // a summary code is never a line of blanks: the summary code alone
    // decides, and the line's positions are read for its findings only.
    const QStringList read = {QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("ＳＥＱＮＯ"), QStringLiteral("ＳＥＱＮＯＳｕｂ"),
                              QStringLiteral("区分")};
    proof::RowStream lines(run.calc, s.TblD9, read, QStringLiteral("連番Ｄ１, 連番Ｄ９, 枝番"));
    // These are positions in the column list given to the stream. A change of that list's order
    // has to be made here too.
    const int cSum = 0, cSeq = 1, cSub = 2, cKbn = 3;
    // The summary codes found registered, as they stand on the lines (a
    // code once found stays registered: the lookup copies a master row in).
    // The lines of an item mostly repeat its code: one equal to the last
    // code found registered is passed as the line holds it.
    QSet<QString> registered;
    QString lastRegistered;
    walk(run, QStringLiteral("仕上拾い（簡易）チェック"), n, [&](int) {
            // The stream must step before a cell is read. It answers false when the table ends
            // before the counted number of lines.
            if (!lines.next())
                return false;
            const QStringView held = lines.view(cSum);
            // The stored text is compared as a view, so a repeated code costs neither a copy nor a
            // lookup.
            if (cell_text::blank(held) || (!lastRegistered.isEmpty() && held == lastRegistered))
                return true;
            const QString sum = text(lines.at(cSum));
            if (registered.contains(sum)) {
                lastRegistered = sum;
                return true;
            }
            // When the lookup throws, the code is not remembered and the next line with it asks
            // again.
            guarded([&] {
                // The lookup uses the code in its three-place form, while the sets keep the text
                // as stored. "5" and "  5" are thus looked up once each.
                if (K_ERRCHK::IsFound名称名追(run.shared, meisho::tableName(meisho::NameTable::Shukei),
                                              QStringLiteral("分類3"), right3(sum))) {
                    registered.insert(sum);
                    lastRegistered = sum;
                } else {
                    // The position is given directly, as this walk does not set the current line
                    // in the state. A code that is not found is not remembered, so each line that
                    // holds it gets its own finding.
                    ErrorOut(s, number(lines.at(cSeq)), number(lines.at(cSub)), QStringLiteral("91090"),
                             text(lines.at(cKbn)));
                }
            });
            return true;
    });
}

} // namespace D1D9_LiteChk

// ---- full checks ---------------------------------------------------------------

namespace chksiaged1d9 {

namespace {

// The sides a to t of a room shape.
using Sides = std::array<double, 20>;

// Gives the twenty side lengths of a room, index 0 for side a up to 19 for side t. A side left at
// 0 counts as having no value, and a formula that uses its letter is reported by the caller.
Sides shapeSides(CheckRun& run, const Rows& rooms, int i)
{
    Sides side{};
    const auto col = [&](const char16_t* name) { return number(rooms.at(i, rooms.column(QString::fromUtf16(name)))); };
    const auto r2 = [](double v) { return std::floor(v * 100 + 0.5) / 100; };
    // Rooms with this flag at 1 keep their sides in the shape table, in columns A to T. Without a
    // shape row for the room's key the sides all stay 0.
    if (whole(rooms.at(i, rooms.column(QStringLiteral("新旧フラグ")))) == 1) {
        const Rows shape(run.calc,
                         QStringLiteral("SELECT * FROM ") + run.state.TblShape + QStringLiteral(" WHERE 部屋形状キー１ = ?"),
                         {rooms.at(i, rooms.column(QStringLiteral("キー１")))});
        if (shape.size() > 0)
            for (int k = 0; k < 20; ++k)
                side[static_cast<size_t>(k)] = number(shape.at(0, shape.column(QString(QChar(u'A' + k)))));
        return side;
    }
    const QString f1 = text(rooms.at(i, rooms.column(QStringLiteral("階ｺｰﾄﾞ1"))));
    // GG and ZZ rooms have no shape of their own here, so all twenty sides are left without a
    // value.
    if (isGGZZ(f1))
        return side;
    const auto kind = [&](const char16_t* name) { return whole(rooms.at(i, rooms.column(QString::fromUtf16(name)))); };
    // An edge counts as cut when its mid-side shape number is not 0. This decides below whether
    // the corners next to it are read and which sides the edge fills.
    const bool top = kind(u"上中形状") != 0, left = kind(u"左中形状") != 0, bottom = kind(u"下中形状") != 0,
               right = kind(u"右中形状") != 0;
    // One corner of the plan: its shape column, its three measure columns, and the side indexes
    // they go to. The flag zeroed is set when one of the two adjoining edges is cut.
    struct Corner {
        const char16_t *shapeCol, *x, *y, *z;
        int sx, sy, sz;
        bool zeroed;
    };
    const Corner corners[] = {{u"左上形状", u"左上X", u"左上Y", u"左上Z", 0, 1, 2, top || left},
                              {u"右上形状", u"右上X", u"右上Y", u"右上Z", 3, 4, 5, top || right},
                              {u"右下形状", u"右下X", u"右下Y", u"右下Z", 6, 7, 8, bottom || right},
                              {u"左下形状", u"左下X", u"左下Y", u"左下Z", 9, 10, 11, bottom || left}};
    // A measure of 0 writes nothing. Values arrive rounded to two decimals, so 1.239 is kept as
    // 1.24, while 0.004 becomes 0 and leaves the side without a value.
    const auto set = [&](int at, double v) {
        if (v != 0)
            side[static_cast<size_t>(at)] = v;
    };
    for (const Corner& c : corners) {
        // With the top edge cut, both upper corners are skipped, whatever their own shape numbers
        // say.
        if (c.zeroed)
            continue;
        // Shape 1 fills the X and Y sides of the corner, shape 2 the Z side only. Other numbers
        // fill none.
        const qint64 k = kind(c.shapeCol);
        if (k == 1) {
            set(c.sx, r2(col(c.x)));
            set(c.sy, r2(col(c.y)));
        } else if (k == 2) {
            set(c.sz, r2(col(c.z)));
        }
    }
    struct Mid {
        const char16_t *shapeCol, *x, *y;
        int sx, sy;
    };
    const Mid mids[] = {{u"上中形状", u"上中X", u"上中Y", 12, 13}, {u"下中形状", u"下中X", u"下中Y", 16, 17},
                        {u"左中形状", u"左中X", u"左中Y", 18, 19}, {u"右中形状", u"右中X", u"右中Y", 14, 15}};
    for (const Mid& m : mids)
        if (kind(m.shapeCol) == 1) {
            set(m.sx, r2(col(m.x)));
            set(m.sy, r2(col(m.y)));
        }
    // Each edge: with a mid-side cut-out its two corner sides, else its mid side.
    struct Edge {
        bool cut;
        int a;
        const char16_t* ca;
        int b;
        const char16_t* cb;
        int mid;
        const char16_t* cmid;
    };
    const Edge edges[] = {{top, 0, u"左上X", 3, u"右上X", 12, u"上中X"},
                          {bottom, 8, u"左下X", 6, u"右下X", 16, u"下中X"},
                          {left, 1, u"左上Y", 10, u"左下Y", 19, u"左中Y"},
                          {right, 4, u"右上Y", 7, u"右下Y", 15, u"右中Y"}};
    // Unlike the helper for corners, this one also writes a 0. With the top edge not cut, side
    // index 12 takes the rounded 上中X; with it cut, indexes 0 and 3 take 左上X and 右上X.
    const auto put = [&](int at, const char16_t* name) { side[static_cast<size_t>(at)] = r2(col(name)); };
    for (const Edge& e : edges) {
        if (e.cut) {
            put(e.a, e.ca);
            put(e.b, e.cb);
        } else {
            put(e.mid, e.cmid);
        }
    }
    return side;
}

// The lines of the line table, for the room rules that read them.
struct LineRef {
    // Keeps just what a finding on the line and the room rules need, since the lines of all rooms
    // are in memory together.
    Value seqNo, seqNoSub, area;
    QString autoCode, formula;
};

} // namespace

// Checks the rooms in full and collects them for the line check. Besides its own columns a room is
// judged by its lines, which are gathered beforehand, and by the rooms in front of it, which it
// may name as its source.
void checkMainD1(CheckRun& run, bool type)
{
    CheckState& s = run.state;
    TblName_Set(s, type);
    std::vector<proof::RoomEntry>& list = run.rooms[type ? 1 : 0];
    // Emptied before the first return, so that an empty room table leaves no rooms of an earlier
    // run for the line check to find.
    list.clear();
    const Rows rooms(run.calc, QStringLiteral("SELECT * FROM ") + s.TblD1 + QStringLiteral(" ORDER BY 連番, 枝番"));
    if (rooms.size() == 0)
        return;
    const auto c = [&](const char* name) { return rooms.column(QString::fromUtf8(name)); };
    const int cSeq = c("ＳＥＱＮＯ"), cKbn = c("区分"), cKey1 = c("キー１"), cKey2 = c("キー２"), cRen = c("連番"),
              cF1 = c("階ｺｰﾄﾞ1"), cNo = c("部屋ＮＯ"), cSrcF = c("元の部屋階"), cSrcNo = c("元の部屋部屋ＮＯ"),
              cName = c("部屋名称ｺｰﾄﾞ"), cPlace = c("場所名称ｺｰﾄﾞ"), cCount = c("個所"), cShape = c("ﾀｲﾌﾟ"),
              cShot = c("ショットコード");
    const int cDim[6] = {c("最大寸法Ｘ"), c("最大寸法Ｙ"), c("増減寸法Ｘ"), c("増減寸法Ｙ"), c("天井"), c("巾木")};
    const int cSLMN[4] = {c("床面積"), c("周長"), c("壁面積"), c("壁巾木影響無")};

    // The lines by their room's 連番, and the room keys that have lines.
    // Only the formula rules read the lines themselves: without them the
    // room keys alone are read, each once.
    const bool dims = run.formulaRules();
    // The lines are grouped by their room's serial number, but whether a room has lines at all is
    // asked by キー１. These are two different columns, so the two collections must not be exchanged.
    QHash<qint64, std::vector<LineRef>> linesOf;
    QSet<qint64> keysWithLines;
    if (!dims) {
        for (auto keys = run.calc.query(QStringLiteral("SELECT DISTINCT キー１ FROM ") + s.TblD9); !keys->eof();
             keys->moveNext())
            keysWithLines.insert(whole(keys->value(0)));
    } else {
        // Read a chunk at a time: only what the rules keep of each is held.
        proof::RowWindow lines(run.calc, QStringLiteral("SELECT 連番Ｄ１, キー１, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 区分, 自動演算, 増減式 FROM ") +
                                             s.TblD9 + QStringLiteral(" ORDER BY 連番Ｄ１, 連番Ｄ９, 枝番"),
                               QStringLiteral("SELECT COUNT(*) FROM ") + s.TblD9);
        // The window is read strictly forward; reach loads the next chunk and answers false after
        // the last line.
        for (int i = 0; lines.reach(i); ++i) {
            keysWithLines.insert(whole(lines.at(i, 1)));
            linesOf[whole(lines.at(i, 0))].push_back(
                {lines.at(i, 2), lines.at(i, 3), lines.at(i, 4), text(lines.at(i, 5)), text(lines.at(i, 6))});
        }
    }
    // The smallest 連番 of each floor and room number, for the source rooms.
    QHash<QString, qint64> firstRenban;
    // Done for all rooms before the walk. The zero character keeps floor and number apart: without
    // it floor "1" with number "23" and floor "12" with number "3" would give the same key.
    for (int i = 0; i < rooms.size(); ++i) {
        const QString key = text(rooms.at(i, cF1)) + QChar(0) + text(rooms.at(i, cNo));
        const qint64 ren = whole(rooms.at(i, cRen));
        auto it = firstRenban.find(key);
        if (it == firstRenban.end() || ren < *it)
            firstRenban.insert(key, ren);
    }

    const int n = rooms.size();
    walk(run, QStringLiteral("仕上拾いチェック"), n, [&](int i) {
            s.rsD1 = {rooms.at(i, cSeq), Value(), rooms.at(i, cKbn), {}};
            const qint64 ren = whole(rooms.at(i, cRen));
            const QString f1 = text(rooms.at(i, cF1)), srcF = text(rooms.at(i, cSrcF)), srcNo = text(rooms.at(i, cSrcNo));
            if (!blankText(srcF))
                ChkKaiCodeForm(run, srcF, QStringLiteral("10430"));
            // A blank source number means the room has no source. Otherwise it must be digits only
            // and not zero.
            if (!blankText(srcNo) && !digitCode(srcNo))
                report(run, QStringLiteral("10160"));
            // The answer of the lookup is not used and no finding is written. The call stays for
            // its effect, as a found master row is copied in.
            if (!rooms.at(i, cName).isNull())
                guarded([&] {
                    K_ERRCHK::IsFound名称名追(run.shared, meisho::tableName(meisho::NameTable::Heya),
                                              QStringLiteral("分類3"), text(rooms.at(i, cName)));
                });
            const QString place = text(rooms.at(i, cPlace));
            if (!blankText(place))
                guarded([&] {
                    if (!K_ERRCHK::IsFound名称名追(run.shared, meisho::tableName(meisho::NameTable::Basho),
                                                   QStringLiteral("分類3"), K_ERRCHK::Format000(place)))
                        report(run, QStringLiteral("10470"));
                });
            const QString count = text(rooms.at(i, cCount));
            // One minus sign in front is allowed: "-2" passes, while "--2" and "-0" are reported.
            if (!blankText(count) && !digitCode(count.startsWith(u'-') ? count.mid(1) : count))
                report(run, QStringLiteral("10200"));
            const Value shapeV = rooms.at(i, cShape);
            const QString shapeRaw = text(shapeV);
            // Null is a finding but the empty text is not. Only the first character is tested, so
            // "12" passes here; it then belongs to no shape group below and gets no dimension
            // rules.
            if (shapeV.isNull() || !(shapeRaw.isEmpty() || shapeRaw[0] == u' ' || (shapeRaw[0] >= u'1' && shapeRaw[0] <= u'7')))
                report(run, QStringLiteral("10250"));
            const QString shape = trimmed(shapeRaw);
            QString dim[6];
            for (int k = 0; k < 6; ++k)
                dim[k] = text(rooms.at(i, cDim[k]));
            // The shape types fall into groups with common rules: none and 1 to 3, then 4 and 5,
            // then 6 and 7 each for itself.
            const bool low = shape.isEmpty() || shape == u"1" || shape == u"2" || shape == u"3";
            const bool roof = shape == u"4" || shape == u"5";
            // The form of each dimension, by shape type (null: no rule).
            if (dims) {
                // One row for each shape group and one column for each dimension, in the order of
                // cDim. The row number chosen below has to follow the order of these rows.
                static const char16_t* const kForm[4][6] = {
                    {u"10210", u"10230", u"10270", u"10300", u"10340", u"10360"},
                    {u"10510", u"10520", u"10530", u"10550", u"10570", nullptr},
                    {u"10610", u"10620", u"10630", u"10640", u"10650", u"10660"},
                    {u"10710", u"10720", u"10730", u"10750", nullptr, u"10770"}};
                const int row = low ? 0 : roof ? 1 : shape == u"6" ? 2 : shape == u"7" ? 3 : -1;
                if (row >= 0)
                    for (int k = 0; k < 6; ++k) {
                        // A blank dimension has no form to judge. Whether it may be blank is
                        // decided further down, where the same code can be reused for a missing
                        // value without a double finding.
                        if (!kForm[row][k] || blankText(dim[k]))
                            continue;
                        if (!digitCode(dim[k])) {
                            report(run, QString::fromUtf16(kForm[row][k]));
                        } else if (roof && k == 4) {
                            // The text holds no decimal point: the first three digits are the
                            // whole part and the next two the fraction. "00250" gives 2.50 and
                            // passes; "00300" gives 3 and is reported. With three digits or fewer
                            // there is no fraction.
                            const QString t = ltrimmed(dim[k]);
                            const double v = t.left(3).toDouble() + (t.size() > 3 ? (QStringLiteral("0.") + t.mid(3, 2)).toDouble() : 0);
                            if (v >= 3)
                                report(run, QStringLiteral("10580"));
                        }
                    }
            }
            if (run.settings.options.kaibetuSiji.isEmpty() && !blankText(srcF) && !isGGZZ(srcF))
                guarded([&] { ChkKaiKousei(run, srcF, QStringLiteral("10130"), false); });
            guarded([&] { ChkKaibetuCode(run, srcF, QStringLiteral("10140"), QStringLiteral("10150")); });
            if (!blankText(srcNo)) {
                // A source room must exist and stand before this one. For a room with serial 5, a
                // source whose smallest serial is 3 passes; one with 5, which includes the room
                // itself, or 7 is reported. Floor and number are matched as stored, blanks
                // included.
                auto it = firstRenban.constFind(srcF + QChar(0) + srcNo);
                if (it == firstRenban.constEnd() || *it >= ren)
                    report(run, QStringLiteral("10170"));
            }
            if (dims) {
                const bool zz = f1 == u"ZZ", normal = !isGGZZ(f1);
                // Worked out once, as both the need and forbid rules and the search for symbols
                // without a value ask for it.
                bool present[6];
                for (int k = 0; k < 6; ++k)
                    present[k] = !blankText(dim[k]);
                // These two take the position of a dimension in cDim: 0 and 1 are the maximum
                // sizes, 2 and 3 the increments, 4 the ceiling and 5 the skirting.
                const auto need = [&](int k, const char* code) {
                    if (!present[k])
                        report(run, QString::fromLatin1(code));
                };
                const auto forbid = [&](int k, const char* code) {
                    if (present[k])
                        report(run, QString::fromLatin1(code));
                };
                if (low) {
                    if (zz) {
                        forbid(0, "10220");
                        // A room with a shot code other than 0 may leave out its maximum sizes, so
                        // only shot code 0 asks for them. GG rooms are neither asked for nor
                        // forbidden any dimension in this group.
                        forbid(1, "10240");
                    } else if (normal && whole(rooms.at(i, cShot)) == 0) {
                        need(0, "10210");
                        need(1, "10230");
                    }
                    // Only types 1 to 3 need the two increments; a room without a shape type may
                    // leave them blank.
                    if (normal && !shape.isEmpty()) {
                        need(2, "10280");
                        need(3, "10310");
                    }
                    if (zz)
                        forbid(4, "10330");
                    else if (normal)
                        need(4, "10340");
                    if (zz)
                        forbid(5, "10350");
                } else if (roof) {
                    need(0, "10510");
                    need(1, "10520");
                    // Type 5 needs the two increments on top of what type 4 needs.
                    if (shape == u"5") {
                        need(2, "10530");
                        need(3, "10550");
                    }
                    need(4, "10570");
                    forbid(5, "10351");
                } else if (shape == u"6") {
                    const char* codes[6] = {"10610", "10620", "10630", "10640", "10650", "10660"};
                    for (int k = 0; k < 6; ++k)
                        need(k, codes[k]);
                } else if (shape == u"7") {
                    need(0, "10710");
                    need(1, "10720");
                    forbid(4, "10331");
                }
                // Rooms without dimensions, and room symbols without a value.
                const std::vector<LineRef>& lines = linesOf.value(ren);
                // Codes from 90001 on are written for the current line, so rsD9 must point at the
                // line concerned before the report. The room in rsD1 stays as it is.
                const auto onLine = [&](const LineRef& l, const char* code) {
                    s.rsD9 = {l.seqNo, l.seqNoSub, l.area, l.formula};
                    report(run, QString::fromLatin1(code));
                };
                bool none = true;
                for (int k = 0; k < 6; ++k)
                    none = none && !present[k];
                // With all six dimensions blank, an automatic code has nothing to work on, so each
                // line of the room that has one is reported.
                if (none)
                    for (const LineRef& l : lines)
                        if (!blankText(l.autoCode))
                            onLine(l, "90070");
                if (!lines.empty()) {
                    guarded([&] {
                        // Formed once for the room and only when it has lines, since rooms flagged
                        // for the shape table cost a query here. If that fails, the symbol rules
                        // of this room are left out.
                        const Sides side = shapeSides(run, rooms, i);
                        QString missing;
                        // The six dimensions answer to the symbols A to F in their order, so a
                        // blank ceiling, index 4, makes E a symbol without a value.
                        for (int k = 0; k < 6; ++k)
                            if (!present[k])
                                missing += QChar(u'A' + k);
                        // S, L, M and N stand for the stored floor area, perimeter, wall area and
                        // the fourth column of cSLMN. Here a value of 0 counts as missing, while
                        // the dimensions above count by being blank.
                        const char16_t slmn[4] = {u'S', u'L', u'M', u'N'};
                        for (int k = 0; k < 4; ++k)
                            if (number(rooms.at(i, cSLMN[k])) == 0)
                                missing += QChar(slmn[k]);
                        QString sides;
                        for (int k = 0; k < 20; ++k)
                            if (side[static_cast<size_t>(k)] == 0)
                                sides += QChar(u'a' + k);
                        for (const LineRef& l : lines) {
                            const QString f = trimmed(l.formula);
                            if (f.isEmpty())
                                continue;
                            // One finding for each symbol and line: "A+B" with both dimensions
                            // blank gives two 90230 findings.
                            for (QChar sym : missing)
                                if (UsesRoomSymbol(f, sym))
                                    onLine(l, "90230");
                            for (QChar sym : sides)
                                if (UsesRoomSymbol(f, sym))
                                    onLine(l, "90280");
                        }
                    });
                }
            }
            // A room may be without lines only when it names a source room.
            if (blankText(srcNo) && !keysWithLines.contains(whole(rooms.at(i, cKey1))))
                report(run, QStringLiteral("10450"));
            // Added after the rules, in walk order, so a stopped walk leaves the list with just
            // the rooms reached. The shape type is kept as stored and its reader trims it.
            list.push_back({ren, whole(rooms.at(i, cKey1)), whole(rooms.at(i, cKey2)), shapeRaw});
    });
}

namespace {

// A room as the line rules read it.
struct RoomInfo {
    QString floor1;
    Value finishClass;
};

// The whole trimmed text must be a number, not just its beginning: "1.5" passes, "1.5m", "1,5" and
// a blank text do not.
bool numericText(const QString& s)
{
    const QString t = trimmed(s);
    if (t.isEmpty())
        return false;
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}

} // namespace

// Checks the lines in full, in the order of rooms and items, because a line without its own part
// and finish belongs to the item above it. It needs the room list that checkMainD1 filled for the
// same kind, and keeps the names already found so that repeated codes are not looked up again.
void checkMainD9(CheckRun& run, bool type)
{
    CheckState& s = run.state;
    TblName_Set(s, type);
    s.TypeCoexist = run.settings.options.typeCoexist;
    const int n = static_cast<int>(whole(run.calc.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + s.TblD9)));
    if (n == 0)
        return;
    // The columns the rules read, streamed in the walk order.
    QStringList names;
    // Answers the position of a column in the stream, adding the name when it is new. A column
    // asked for twice is thus read once. The calls must all be made before the stream is opened
    // with this list.
    const auto c = [&](const char* name) {
        const QString column = QString::fromUtf8(name);
        qsizetype at = names.indexOf(column);
        if (at < 0) {
            names << column;
            at = names.size() - 1;
        }
        return static_cast<int>(at);
    };
    const int cKey1 = c("キー１"), cKey3 = c("キー３"), cD1 = c("連番Ｄ１"), cD9 = c("連番Ｄ９"), cSeq = c("ＳＥＱＮＯ"),
              cSub = c("ＳＥＱＮＯＳｕｂ"), cKbn = c("区分"), cPart = c("仕上ﾘｽﾄｺｰﾄﾞ部位"), cFin = c("仕上ﾘｽﾄｺｰﾄﾞ仕上"),
              cFinCode = c("仕上仕上ｺｰﾄﾞ"), cName = c("仕上名称"), cPlace = c("場所名称ｺｰﾄﾞ"), cUnit = c("単位"), cFactor = c("変換係数"),
              cGousei = c("合成ﾌﾗｸﾞ"), cKetsu = c("結合ﾌﾗｸﾞ"), cAuto = c("自動演算"), cMinusPart = c("ﾏｲﾅｽ部位"),
              cMinusFin = c("ﾏｲﾅｽ仕上"), cFormula = c("増減式"), cTransfer = c("振替科目"), cSum = c("集計ｺｰﾄﾞ");
    static const char* const kContent[] = {"仕上ﾘｽﾄｺｰﾄﾞ部位", "仕上ﾘｽﾄｺｰﾄﾞ仕上", "仕上名称ｺｰﾄﾞ科目", "仕上名称ｺｰﾄﾞ材料",
                                           "振替科目", "細目", "資料有無", "集計ｺｰﾄﾞ", "仕上名称", "規格名称ｺｰﾄﾞ分類",
                                           "規格名称ｺｰﾄﾞ規格", "規格名称", "単位", "変換係数"};
    std::vector<int> content;
    for (const char* name : kContent)
        content.push_back(c(name));

    // The rooms by 連番 (the first of equal numbers), the room list of the kind.
    QHash<qint64, RoomInfo> rooms;
    {
        // Read from the table itself, while the list from the room check serves for the shape
        // types. Whether a line's room exists is decided by this map.
        const Rows r(run.calc, QStringLiteral("SELECT 連番, 階ｺｰﾄﾞ1, 仕上区分ｺｰﾄﾞ FROM ") + s.TblD1 +
                                   QStringLiteral(" ORDER BY 連番, 枝番"));
        for (int i = 0; i < r.size(); ++i)
            if (!rooms.contains(whole(r.at(i, 0))))
                rooms.insert(whole(r.at(i, 0)), {text(r.at(i, 1)), r.at(i, 2)});
    }
    const std::vector<proof::RoomEntry>& list = run.rooms[type ? 1 : 0];
    // Points into the run's list without copying it. That list must not grow or be cleared while
    // the walk runs, or the pointers would dangle.
    QHash<qint64, const proof::RoomEntry*> listByRenban;
    for (const proof::RoomEntry& e : list)
        if (!listByRenban.contains(e.renban))
            listByRenban.insert(e.renban, &e);
    // The items of each room (キー１) by part and finish code, for the
    // deductions: read when a line first names a deducted item.
    std::optional<QSet<QString>> itemsOfRoom;
    // The zero character between the parts keeps two different items from running together into
    // one key.
    const auto itemKey = [](qint64 key1, const QString& part, const QString& fin) {
        return QString::number(key1) + QChar(0) + part + QChar(0) + fin;
    };
    // Most runs may never name a deducted item, so the line table is read for this only at the
    // first question, with a stream of its own beside that of the walk.
    const auto roomHasItem = [&](qint64 key1, const QString& part, const QString& fin) {
        if (!itemsOfRoom) {
            itemsOfRoom.emplace();
            proof::RowStream items(run.calc, s.TblD9,
                                   {QStringLiteral("キー１"), QStringLiteral("仕上部位ｺｰﾄﾞ"), QStringLiteral("仕上仕上ｺｰﾄﾞ")},
                                   QString());
            while (items.next())
                itemsOfRoom->insert(itemKey(whole(items.at(0)), trimmed(items.at(1)), trimmed(items.at(2))));
        }
        return itemsOfRoom->contains(itemKey(key1, part, fin));
    };
    // The finish list's pairs, read once; the part, place and cost-item names
    // found so far (a name once found stays registered: the lookup copies a
    // master row in, so asking again changes nothing).
    QSet<QString> finishList;
    {
        const Rows b1(run.calc, QStringLiteral("SELECT 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1"));
        for (int i = 0; i < b1.size(); ++i)
            finishList.insert(text(b1.at(i, 0)) + QChar(0) + text(b1.at(i, 1)));
    }
    QHash<QString, bool> partNames, placeNames, costItems, units;
    const auto registered = [&](QHash<QString, bool>& known, const QString& table, const QString& code,
                                const QString& level = QStringLiteral("分類3")) {
        // Only names that were found are kept. One that was not found is asked for again on the
        // next line, so a later registration would be noticed.
        auto it = known.constFind(code);
        if (it != known.constEnd())
            return *it;
        const bool found = K_ERRCHK::IsFound名称名追(run.shared, table, level, code);
        if (found)
            known.insert(code, true);
        return found;
    };
    // Stays 0 when the option cannot be read, and the input rules that depend on it are then left
    // out.
    int zogenInpSet = 0;
    guarded([&] {
        auto rs = run.calc.query(QStringLiteral("SELECT 増減式入力設定 FROM オプションＶ２"));
        zogenInpSet = rs->eof() ? 0 : static_cast<int>(whole(rs->value(0)));
    });

    RuleTargets t;
    // The rule functions write their findings through this state, so they too rely on the current
    // line being set.
    t.proof = &s;
    t.jidoEnzanFind = [&run](QStringView shape, QStringView code) { return run.autos.find(shape, code) >= 0; };
    // The pair registry and the current item live in the state, which outlasts this call. Left as
    // they are, they would carry the last item of an earlier check over to the first lines of this
    // one.
    PairSeq_Get(s, PairMode::Reset, false, QString(), QString());
    s.CurBui.clear();
    s.CurSiage.clear();
    s.CurJidoEnzan.clear();
    s.MinusFlg = 0;
    bool itemComposite = false;
    QString prevFinish;
    // Chosen so that the first line counts as the start of a new room.
    qint64 prevD1 = -1;
    const proof::RoomEntry* room = list.empty() ? nullptr : &list.front();
    std::optional<qint64> classOf; // the room whose class roomClass is
    QString roomClass;
    const bool formulas = run.formulaRules();
    const bool tatX = run.settings.options.tatKigoInputX;

    // The cost item and summary code of the last line that named a cost
    // item, as stored and in their three-digit forms (none yet: a line that
    // names one never holds the empty text), and whether the cost item is
    // the 999 of a line left out.
    QString transferSeen, sumSeen, T, S;
    bool is999 = false;

    proof::RowStream L(run.calc, s.TblD9, names, QStringLiteral("連番Ｄ１, 連番Ｄ９, 枝番"));
    walk(run, QStringLiteral("仕上拾いチェック"), n, [&](int) {
            if (!L.next())
                return false;
            const auto v = [&](int col) { return text(L.at(col)); };
            // (a whole number stored as one is read as whole() reads its value)
            const auto w = [&](int col) {
                // The detour over double gives the same result as whole(), which reads its value
                // as a double: above 2^53 both round alike, so keys formed by either way still
                // match.
                std::int64_t n = 0;
                return L.wholeAt(col, n) ? static_cast<qint64>(static_cast<double>(n)) : whole(L.at(col));
            };
            const qint64 d1 = w(cD1);
            // (texts only tested or formed again are read as the row holds them)
            const QString part = cell_text::trimmed(L.view(cPart)), fin = cell_text::trimmed(L.view(cFin));
            // The automatic code is read by the item lines and the formula rules.
            const QString autoCode = formulas || !part.isEmpty() || !fin.isEmpty() ? v(cAuto) : QString();
            // Set before the first rule; the formula is filled in below only when the formula
            // rules run.
            s.rsD9 = {L.at(cSeq), L.at(cSub), L.at(cKbn), QString()};
            const double seq = number(L.at(cSeq)), sub = number(L.at(cSub));
            // The item this line belongs to.
            if (!part.isEmpty() || !fin.isEmpty()) {
                // A line that names a part or a finish starts an item, and the lines after it with
                // both blank inherit these values until the next one does.
                s.CurBui = part;
                s.CurSiage = fin;
                s.CurJidoEnzan = autoCode;
                s.MinusFlg = blank(L.at(cMinusFin)) ? 0 : 1;
            }
            QString F;
            if (formulas) {
                // The rules below read this converted form. Those that judge the text as the user
                // stored it take the column again.
                F = ExpMulMark_Conv(cell_text::trimmedView(L.view(cFormula)), tatX);
                s.rsD9.formula = F;
                ChkExpEnd(F, u"90090", 0, t, QString());
                ChkExpAfterKakko(F, u"90090", 0, t);
            }
            // A line with either flag set is never an empty one, so the item columns need not be
            // looked at. The loop after it ends at the first filled column.
            bool empty = w(cGousei) == 0 && w(cKetsu) == 0;
            // Most lines are a formula under an item, every item column
            // blank: those columns are tested without forming their values.
            for (size_t k = 0; empty && k < content.size(); ++k)
                empty = cell_text::blank(L.view(content[k]));
            if (empty) {
                // An empty line belongs to the item above it, so it must not be the first line of
                // a room.
                if (w(cD9) == 1 && d1 != prevD1)
                    report(run, QStringLiteral("90055"));
            } else {
                const Value partV = L.at(cPart);
                // Null is reported while a blank text passes: the column may be left blank but
                // must hold something.
                if (partV.isNull() || (!blank(partV) && !digitCode(text(partV))))
                    report(run, QStringLiteral("90040"));
                if (!fin.isEmpty()) {
                    const QString lf = ltrimmed(v(cFin));
                    // This filler value has its own code; the character test would let it pass, as
                    // it consists of allowed letters.
                    if (lf == u"ZZZZZZZZZZ") {
                        report(run, QStringLiteral("91310"));
                    } else {
                        bool bad = lf == u"0000000000";
                        // Digits and capital letters are allowed. Only leading blanks were
                        // removed, so a blank inside or behind the code is reported too.
                        for (QChar ch : lf)
                            bad = bad || !(digitChar(ch) || (ch >= u'A' && ch <= u'Z'));
                        if (bad)
                            report(run, QStringLiteral("91300"));
                    }
                } else if (blank(L.at(cFinCode))) {
                    report(run, QStringLiteral("90040"));
                }
                if (!part.isEmpty())
                    guarded([&] {
                        if (!registered(partNames, meisho::tableName(meisho::NameTable::Bui), v(cPart)))
                            report(run, QStringLiteral("91000"));
                    });
                // Asks by the current item and not by the line, so a filled line under an item
                // with a finish needs a name of its own as well.
                if (!s.CurSiage.isEmpty() && blank(L.at(cName)))
                    report(run, QStringLiteral("91110"));
                if (!blank(L.at(cPlace)))
                    guarded([&] {
                        if (!registered(placeNames, meisho::tableName(meisho::NameTable::Basho), right3(v(cPlace))))
                            report(run, QStringLiteral("91220"));
                    });
                const qint64 a = w(cGousei), b = w(cKetsu);
                // Both flags may be 0 or 1. The combining flag b needs the composite flag a on a
                // line with a finish, and neither may be set on a line without one.
                if (a > 1)
                    report(run, QStringLiteral("91410"));
                if (b > 1)
                    report(run, QStringLiteral("91420"));
                if (fin.isEmpty() && a == 1)
                    report(run, QStringLiteral("91430"));
                if (fin.isEmpty() && b == 1)
                    report(run, QStringLiteral("91440"));
                if (!fin.isEmpty() && a != 1 && b == 1)
                    report(run, QStringLiteral("91450"));
                // Kept for the lines below, which have no finish of their own: they count as parts
                // of a composite when the last finish line had the flag.
                if (!fin.isEmpty())
                    itemComposite = a == 1;
                // True just for the line directly under the finish line of a composite item;
                // prevFinish still holds the line before at this point.
                const bool firstSub = fin.isEmpty() && !prevFinish.isEmpty() && itemComposite;
                const QString factor = trimmed(v(cFactor));
                if (!factor.isEmpty()) {
                    // The factor must be a number other than 0 and belongs on lines without a
                    // finish. A "0" on a finish line breaks both rules and gives 91190 and 91200.
                    if (!numericText(factor) || factor.toDouble() == 0)
                        report(run, QStringLiteral("91190"));
                    if (!fin.isEmpty())
                        report(run, QStringLiteral("91200"));
                }
                if (blank(L.at(cUnit))) {
                    // A unit is required on a finish line and on the first line under a composite
                    // one. Those cases exclude each other, so the code is written once at most;
                    // other lines may leave the unit blank.
                    if (!fin.isEmpty())
                        report(run, QStringLiteral("91170"));
                    if (firstSub)
                        report(run, QStringLiteral("91170"));
                } else if (run.sources.units) {
                    guarded([&] {
                        // The unit master does not change during the run.
                        const QString unit = v(cUnit);
                        // Here found and not found are both kept, unlike for the names, as this
                        // lookup copies nothing in. When the query throws, nothing is stored and
                        // the next line asks again.
                        auto it = units.constFind(unit);
                        if (it == units.constEnd())
                            it = units.insert(unit, !run.sources.units
                                                         ->query(QStringLiteral("SELECT 1 FROM 単位ﾏｽﾀｰ WHERE 単位ｺｰﾄﾞ = ?"),
                                                                 {Value(unit)})
                                                         ->eof());
                        if (!*it)
                            report(run, QStringLiteral("91160"));
                    });
                }
            }
            // Looked up only when the room changes. A serial that is not in the list falls back to
            // the first room of the list, and an empty list gives null, which is tested before
            // use.
            if (d1 != prevD1)
                room = listByRenban.value(d1, list.empty() ? nullptr : &list.front());
            bool hashBad = false;
            if (formulas) {
                ChkJidoEnzanCode(trimmed(autoCode), 0, t, room ? trimmed(room->shapeType) : QString(), QString());
                // The answer is kept for the deduction rule on formulas that begin with "#", which
                // is left out when this check has already found fault.
                hashBad = ChkExpChar(F, u"90090", 0, t, QString());
                if (run.formulaCheck) {
                    proof::FormulaLine fl{F, d1, seq, sub, v(cKbn), s.TblD1, s.TblD9, whole(L.at(cKey1)),
                                          type ? 2 : 1, s.MinusFlg == 1};
                    guarded([&] { run.formulaCheck->check(fl, s); });
                }
                ChkExpNothing(F, fin, trimmed(autoCode), u"90190", 0, t, QString());
                // Decides which rule fits the formula: 0 has its brackets checked, 1 and 3 are
                // checked together with the automatic code, and other values get neither.
                const int reg = RegSuffix_Get(F);
                if (reg == 0)
                    ChkExpKakko(F, u"90170", 0, t, QString());
                else if (reg == 1 || reg == 3)
                    ChkMemoryJidoEnzan(F, autoCode, u"90180", 0, t, QString());
                // Under this setting only lines with キー３ at 1 carry a formula, which must be a
                // plain number and without an automatic code. A blank formula there is no number
                // and is reported too; on other lines a filled one is.
                if (zogenInpSet == 1) {
                    const qint64 key3 = whole(L.at(cKey3));
                    if (key3 == 1 && !blankText(autoCode))
                        report(run, QStringLiteral("90250"));
                    if (key3 == 1 && !numericText(v(cFormula)))
                        report(run, QStringLiteral("90260"));
                    if (key3 != 1 && !blank(L.at(cFormula)))
                        report(run, QStringLiteral("90270"));
                }
            }
            const auto roomIt = rooms.constFind(d1);
            const bool roomFound = roomIt != rooms.constEnd();
            const QString floor1 = roomFound ? roomIt->floor1 : QString();
            if (!roomFound) {
                report(run, QStringLiteral("90010"));
            } else {
                guarded([&] {
                    // The kind is a three-place text, right-aligned like the class and the codes
                    // it is looked up with.
                    const QString kind = floor1 == u"GG" ? QStringLiteral("  1") : floor1 == u"ZZ" ? QStringLiteral("  3")
                                                                                                    : QStringLiteral("  2");
                    // The code's form is blank just when the code is.
                    if (cell_text::blank(L.view(cTransfer)))
                        return;
                    // The forms of the line before serve a line that holds
                    // the same codes (the lines of an item repeat them).
                    if (L.view(cTransfer) != transferSeen || L.view(cSum) != sumSeen) {
                        // Both codes are replaced together when either differs, so the two formed
                        // texts and the 999 mark belong to the same line.
                        transferSeen = v(cTransfer);
                        sumSeen = v(cSum);
                        T = K_ERRCHK::Format000(transferSeen);
                        S = K_ERRCHK::Format000(sumSeen);
                        is999 = trimmed(T) == u"999";
                    }
                    // The class of the line's room, formed once a room.
                    if (classOf != d1) {
                        // A class that cannot be formed gives an empty text. It is kept for the
                        // room, so the attempt is not repeated for its further lines.
                        const std::optional<int> cls = finishClass(run, roomIt->finishClass, floor1);
                        roomClass = cls ? QString::number(*cls).rightJustified(3, QLatin1Char(' ')) : QString();
                        classOf = d1;
                    }
                    const QString& clsText = roomClass;
                    // A line left out in this way gets its one row and no path rules, since 999 is
                    // not looked for among the registered paths.
                    if (is999) {
                        ErrorOut(s, seq, sub, QStringLiteral("M99999"), s.KbnD9);
                        return;
                    }
                    // The three path rules are independent, so one line can get 91050, 91100 and
                    // 91480 together. When the cost item is found, its name is also looked up,
                    // only for the effect of copying it in.
                    if (run.gaiyo3.isFound(K_ERRCHK::PathQuery::CostItem, kind, clsText, T, S))
                        registered(costItems, meisho::tableName(meisho::NameTable::Kamoku), T, QStringLiteral("分類2"));
                    else
                        ErrorOut(s, seq, sub, QStringLiteral("91050"), s.KbnD9);
                    // A blank summary code is a case of its own: the question is then whether the
                    // cost item has no summary codes below it.
                    if (!run.gaiyo3.isFound(blankText(S) ? K_ERRCHK::PathQuery::NoSummaryBelow
                                                         : K_ERRCHK::PathQuery::WithSummary,
                                            kind, clsText, T, S))
                        ErrorOut(s, seq, sub, QStringLiteral("91100"), s.KbnD9);
                    if (!blankText(clsText) && !run.gaiyo3.isFound(K_ERRCHK::PathQuery::FullPath, kind, clsText, T, S))
                        ErrorOut(s, seq, sub, QStringLiteral("91480"), s.KbnD9);
                });
                // A ZZ room has no dimensions, so a symbol A to F standing alone has no value
                // there. The formula is read again as stored, not in its converted form.
                if (formulas && floor1 == u"ZZ") {
                    const QString f = trimmed(v(cFormula));
                    for (qsizetype k = 0; k < f.size(); ++k) {
                        if (f[k] < u'A' || f[k] > u'F')
                            continue;
                        // Positions outside the formula count as not touching, so a formula that
                        // is the letter "A" alone is reported. In "D1" the digit makes the letter
                        // part of a name.
                        const auto touches = [&](qsizetype at) {
                            return at >= 0 && at < f.size() &&
                                   (digitChar(f[at]) || IsSymbolChar(QStringView(f).sliced(at, 1), tatX));
                        };
                        if (!touches(k - 1) && !touches(k + 1)) {
                            report(run, QStringLiteral("90230"));
                            // One finding for the line is enough, however many such symbols it
                            // holds.
                            break;
                        }
                    }
                }
            }
            if (!roomFound)
                report(run, QStringLiteral("90020"));
            else if (floor1 == u"ZZ" && !part.isEmpty())
                report(run, QStringLiteral("90020"));
            else if (floor1 != u"ZZ" && !fin.isEmpty() && part.isEmpty())
                report(run, QStringLiteral("90030"));
            if (!part.isEmpty() && fin.isEmpty()) {
                report(run, QStringLiteral("90040"));
            } else if (!(part.isEmpty() && fin.isEmpty()) && !(blankText(s.CurBui) && blankText(s.CurSiage))) {
                // Part and finish must stand in the finish list as a pair and exactly as stored.
                // Each being known by itself does not suffice.
                if (!finishList.contains(v(cPart) + QChar(0) + v(cFin)))
                    report(run, QStringLiteral("90050"));
            }
            if (formulas) {
                if (!roomFound || (floor1 == u"ZZ" && !blankText(autoCode)))
                    report(run, QStringLiteral("90060"));
                ChkJidoEnzanBui(autoCode, v(cPart), F, 0, t, QString());
            }
            // A line deducts from an item by naming its part and finish. The chain writes one
            // finding at most: both codes must be given, the line needs its own part and finish,
            // the item must exist in the same room by キー１, and it must not be the line's own item.
            // The last test comes after the search because the line's own item is found there too.
            if (run.settings.rtnSelect == 0) {
                const QString M = cell_text::trimmed(L.view(cMinusPart)), N = cell_text::trimmed(L.view(cMinusFin));
                if (N == u"ZZZZZZZZZZ") {
                    report(run, QStringLiteral("91400"));
                } else if (M.isEmpty() && !N.isEmpty()) {
                    report(run, QStringLiteral("91370"));
                } else if (!M.isEmpty() && N.isEmpty()) {
                    report(run, QStringLiteral("91320"));
                } else if (!M.isEmpty() && !N.isEmpty()) {
                    if (part.isEmpty())
                        report(run, QStringLiteral("91330"));
                    else if (fin.isEmpty())
                        report(run, QStringLiteral("91340"));
                    else if (!roomHasItem(whole(L.at(cKey1)), M, N))
                        report(run, QStringLiteral("91350"));
                    else if (part == M && fin == N)
                        report(run, QStringLiteral("91360"));
                }
                if (formulas && F.startsWith(u'#') && !hashBad && s.MinusFlg == 1)
                    report(run, QStringLiteral("91460"));
            }
            // Set at the very end, as the rules above compare with the line before. A return added
            // earlier in the body would leave both one line behind.
            prevFinish = fin;
            prevD1 = d1;
            return true;
    });
}

} // namespace chksiaged1d9
