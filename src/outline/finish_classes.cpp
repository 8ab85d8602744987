/*
 * Loads finish classes into a grid, checks what was typed there and writes it back with the
 * per-area summary options. The grid model is the shared state: LoadClassGrid fills it, ReMeiDisp
 * derives its name column from the codes, and the checks, the default list and the written rows
 * are read from it. ClassCloseChecks should pass before WrittenClassRows is called, since the
 * latter turns an unreadable code into 0 and an unreadable area into blanks without complaint.
 * SaveFinishClasses then works from those rows alone and no longer looks at the grid.
 */
#include "outline/finish_classes.h"

#include "common/rounding.h"
#include "common/sjis_text.h"
#include "masters/pickers/name_checks.h"
#include "outline/outline_text.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace outline {

using platform::Currency;
using platform::GridModel;
using platform::Value;
namespace mb = platform::mb;

namespace {

const QString kTitle = QStringLiteral("入力確認");
// Listed in the order of the grid columns kArea1 to kArea4; loading and writing both pair them by
// index.
const char16_t* const kAreaColumns[] = {u"資料建築面積", u"資料外壁面積", u"資料延床面積", u"資料延容積"};
// Both option arrays are indexed by work area, like SummaryOptions::byClass and defaults.
const char16_t* const kFlagColumns[] = {u"V4_Opt_内部仕上区分集計", u"V4_Opt_外部仕上区分集計", u"V4_Opt_雑仕上区分集計"};
const char16_t* const kDefaultColumns[] = {u"V4_Opt_仕上区分既定値_内部", u"V4_Opt_仕上区分既定値_外部",
                                           u"V4_Opt_仕上区分既定値_雑"};
constexpr int kIntDigits[] = {5, 5, 6, 7};
// Each width is the integer digits above plus two decimals, as the point is not stored: 5 + 2 = 7,
// 6 + 2 = 8, 7 + 2 = 9.
constexpr int kStoredWidths[] = {7, 7, 8, 9};

QString rowMessage(int row, const QString& text) { return QString::number(row) + QStringLiteral("行目 ") + text; }

// Blank text and text that is no whole number give 0, which lies below the lowest permitted code
// and so fails the close check.
int codeOf(const GridModel& g, int row)
{
    bool ok = false;
    const int c = g.text(a12::kCode, row).trimmed().toInt(&ok);
    return ok ? c : 0;
}

// Looks only for text, not for a valid number: "abc" counts as a code here although codeOf gives 0
// for it.
bool hasCode(const GridModel& g, int row) { return !g.text(a12::kCode, row).trimmed().isEmpty(); }

// A stored area (hundredths) as the grid shows it; Null and unreadable as 0.00.
QString shownArea(const Value& v)
{
    Currency c;
    if (v.isNull() || v.isEmpty() || !Currency::parse(v.toDisplayText().trimmed(), c))
        return QStringLiteral("0.00");
    // Dividing the scaled value moves the point two places without going through floating point: a
    // stored 12345 is shown as 123.45.
    return Fixed2(Currency::fromScaled(c.scaled / 100));
}

} // namespace

void ReMeiDisp(GridModel& g, int row, const modMstBuf::MstBuf& names)
{
    // Grid rows count from 1, which leaves row 0 free to mean all rows.
    const int first = row > 0 ? row : 1;
    const int last = row > 0 ? row : g.lastDataRow();
    for (int r = first; r <= last; ++r) {
        const QString code = g.text(a12::kCode, r).trimmed();
        // The lookup takes three-digit codes, so "12" is looked up as "012". A blank code clears
        // the name, so that no name of an earlier code stays behind.
        g.setText(a12::kName, r, code.isEmpty() ? QString() : names.getName(a12::kProjectNames, kyotu::PadZeroLB(code, 3)));
    }
}

void LoadClassGrid(platform::db::Connection& project, GridModel& g, const modMstBuf::MstBuf& names)
{
    g.setMaxRows(a12::kRows);
    auto rs = project.query(QStringLiteral("SELECT * FROM O_概要２ ORDER BY 仕上区分コード"));
    int row = 0;
    // Reading stops at the grid's limit even if the table holds more rows.
    for (; !rs->eof() && row < a12::kRows; rs->moveNext()) {
        ++row;
        const Value code = rs->value(QStringLiteral("仕上区分コード"));
        g.setText(a12::kCode, row, code.isNull() ? QString() : code.toDisplayText().trimmed());
        for (int i = 0; i < 4; ++i)
            g.setText(a12::kArea1 + i, row, shownArea(rs->value(QString::fromUtf16(kAreaColumns[i]))));
        const Value d = rs->value(QStringLiteral("資料戸数"));
        g.setText(a12::kDwellings, row, d.isNull() ? QString() : d.toDisplayText().trimmed());
        const Value seq = rs->value(QStringLiteral("SEQNO"));
        // The sequence number travels with its row through the grid, so that it can be written
        // back after the table has been emptied.
        g.setText(a12::kSeq, row, seq.isNull() ? QString() : seq.toDisplayText().trimmed());
    }
    // Names are not taken from the table but looked up once all codes are in place.
    ReMeiDisp(g, 0, names);
}

SummaryOptions LoadSummaryOptions(platform::db::Connection& project)
{
    SummaryOptions o;
    auto rs = project.query(QStringLiteral("SELECT * FROM オプションＶ４ WHERE キー = 1"));
    if (rs->eof())
        return o;
    o.rowFound = true;
    for (int i = 0; i < 3; ++i) {
        const Value f = rs->value(QString::fromUtf16(kFlagColumns[i]));
        const QString t = f.isNull() ? QString() : f.toDisplayText().trimmed();
        // Any text other than blank and "0" switches the split on, not just the "1" that the save
        // writes.
        o.byClass[size_t(i)] = !t.isEmpty() && t != QLatin1String("0");
        const Value d = rs->value(QString::fromUtf16(kDefaultColumns[i]));
        bool ok = false;
        // A null leaves ok false, so null and unreadable defaults both end as 0, meaning none.
        const int code = d.isNull() ? 0 : d.toDisplayText().trimmed().toInt(&ok);
        o.defaults[size_t(i)] = ok ? code : 0;
    }
    return o;
}

bool CodeAccepted(const QString& text)
{
    Currency c;
    // Scaling 11 puts the bound in the same unit as the parsed value: "10" is refused, "11" is
    // kept, and text that does not parse is refused as well.
    return Currency::parse(text.trimmed(), c) && c >= Currency::fromScaled(11 * Currency::Scale);
}

QString CodeRefusedMessage() { return QStringLiteral("仕上区分ｺｰﾄﾞは11～999範囲内で入力してください。"); }

// Other columns and empty text pass through unchanged. Column 5 is the third area and so gets 6
// integer digits.
QString AreaCellText(int col, const QString& text)
{
    if (text.isEmpty() || col < a12::kArea1 || col > a12::kArea4)
        return text;
    const int digits = kIntDigits[col - a12::kArea1];
    try {
        const Value fixed = func::Fmt_NumFixed(Value(text), digits, 2);
        return func::Fmt_NumDisp(fixed.toText(), digits, 2, func::MinusMode::AsLaid, text);
    } catch (const platform::Error&) {
        // Text that cannot be formatted stays as typed, which leaves it to CheckArea to judge at
        // the close.
        return text;
    }
}

// With duplicate codes the first entry wins.
int DefaultList::indexOf(int code) const
{
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == code)
            return int(i);
    return -1;
}

DefaultList DefaultEntries(const GridModel& g)
{
    DefaultList l;
    for (int r = 1; r <= g.lastDataRow(); ++r) {
        if (!hasCode(g, r))
            continue;
        const QString code = g.text(a12::kCode, r).trimmed();
        // Text and code are appended together, so an index found in codes also points to the
        // matching entry.
        l.entries << RightAligned(code, 3) + QStringLiteral("：") + g.text(a12::kName, r);
        l.codes.push_back(codeOf(g, r));
    }
    return l;
}

int DataRowCount(const GridModel& g)
{
    int n = 0;
    for (int r = 1; r <= g.lastDataRow(); ++r)
        for (int c = 1; c <= a12::kDwellings; ++c)
            if (!g.text(c, r).trimmed().isEmpty()) {
                ++n;
                // One filled cell is enough; going on would count the row several times.
                break;
            }
    return n;
}

bool InsertWithinLimit(const GridModel& g, int adding)
{
    // Exactly 989 rows are still allowed: 985 present and 4 more pass, 985 and 5 more are refused.
    if (DataRowCount(g) + adding < a12::kRows + 1)
        return true;
    platform::msgBox(QStringLiteral("仕上区分は９８９種類以内で入力してください"), mb::Exclamation, kTitle);
    return false;
}

std::optional<ClassRefusal> ClassCloseChecks(GridModel& g, const SummaryOptions& options)
{
    // Every path returns except the one that has just filled empty areas; that one goes round
    // again, so the filled grid is checked from the start.
    for (;;) {
        if (!Func_name::Spd_CodeChk(g))
            return ClassRefusal{};
        bool again = false;
        for (int r = 1; r <= a12::kRows && !again; ++r) {
            if (hasCode(g, r)) {
                // Covers codes up to 10 and also text that is no whole number, since codeOf gives
                // 0 for it.
                if (codeOf(g, r) <= 10) {
                    g.setActiveCell(a12::kCode, r);
                    return ClassRefusal{};
                }
                continue;
            }
            // Areas without a code would be dropped by WrittenClassRows, so the user is sent to
            // the code cell of that row first.
            for (int c = a12::kArea1; c <= a12::kArea4; ++c)
                if (!g.text(c, r).trimmed().isEmpty()) {
                    g.setActiveCell(a12::kCode, r);
                    platform::msgBox(rowMessage(r, QStringLiteral("仕上区分ｺｰﾄﾞを入力してください。")), mb::Exclamation, kTitle);
                    return ClassRefusal{};
                }
        }
        for (int r = 1; r <= a12::kRows && !again; ++r) {
            if (!hasCode(g, r))
                continue;
            for (int c = a12::kArea1; c <= a12::kArea4; ++c) {
                const int area = c - a12::kArea1;
                const AreaCheck check = CheckArea(area, g.text(c, r));
                if (check == AreaCheck::Ok)
                    continue;
                if (check == AreaCheck::Empty) {
                    // Declining leaves the user on the empty cell, with nothing filled in.
                    if (!AskFillEmptyAreas(mb::Question)) {
                        g.setActiveCell(c, r);
                        return ClassRefusal{};
                    }
                    // Fills all coded rows at once, not just the one that failed, so the question
                    // does not come back for each further gap. Rows without a code stay blank.
                    for (int rr = 1; rr <= a12::kRows; ++rr)
                        if (hasCode(g, rr))
                            for (int cc = a12::kArea1; cc <= a12::kArea4; ++cc)
                                if (g.text(cc, rr).trimmed().isEmpty())
                                    g.setText(cc, rr, QStringLiteral("1.00"));
                    // Ends the row loop through its condition, while the break leaves the column
                    // loop.
                    again = true;
                    break;
                }
                g.setActiveCell(c, r);
                platform::msgBox(rowMessage(r, AreaMessage(area, check)), mb::Exclamation, kTitle);
                return ClassRefusal{};
            }
        }
        if (again)
            continue;
        static const char16_t* const kDefaultMessages[] = {
            u"内部を仕上区分別に集計する時は未入力時の基準値を設定して下さい。",
            u"外部を仕上区分別に集計する時は未入力時の基準値を設定して下さい。",
            u"雑を仕上区分別に集計する時は未入力時の基準値を設定して下さい。"};
        // A default is only required where the area is split by class. The index goes back in the
        // refusal so that the matching list can take the focus.
        for (int i = 0; i < 3; ++i)
            if (options.byClass[size_t(i)] && options.defaults[size_t(i)] == 0) {
                platform::msgBox(QString::fromUtf16(kDefaultMessages[i]), mb::Exclamation, kTitle);
                return ClassRefusal{i};
            }
        return std::nullopt;
    }
}

// Rows without a code are left out, so the result can be shorter than the grid.
std::vector<ClassRow> WrittenClassRows(const GridModel& g)
{
    std::vector<ClassRow> rows;
    for (int r = 1; r <= g.lastDataRow(); ++r) {
        if (!hasCode(g, r))
            continue;
        ClassRow w;
        w.code = codeOf(g, r);
        // Trailing blanks go before the cut, which counts Shift-JIS bytes: 40 bytes hold 20
        // full-width characters.
        QString name = g.text(a12::kName, r);
        while (name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        w.name = func::SjisCutB(name, 40);
        for (int i = 0; i < 4; ++i) {
            Currency c;
            QString digits;
            // "123.456" times 100 is 12345.6 and rounds to 12346, written right-aligned in its
            // field. If the text does not parse, digits stays empty and only padding is left.
            if (Currency::parse(g.text(a12::kArea1 + i, r).trimmed(), c))
                digits = QString::number(
                    kyotu::RoundCur(Value(c * Currency::fromScaled(100 * Currency::Scale)), 0, kyotu::RoundMode::HalfUp).toInt());
            w.areas[size_t(i)] = RightAligned(digits, kStoredWidths[i]);
        }
        w.dwellings = RightAligned(g.text(a12::kDwellings, r).trimmed(), 5);
        bool ok = false;
        const int seq = g.text(a12::kSeq, r).trimmed().toInt(&ok);
        // A row typed in by hand has no sequence number; seq then stays unset and is stored as
        // null.
        if (ok)
            w.seq = seq;
        rows.push_back(std::move(w));
    }
    return rows;
}

void SaveFinishClasses(platform::db::Connection& project, const std::vector<ClassRow>& rows,
                       const SummaryOptions& options, bool changed)
{
    const QStringList columns{QStringLiteral("区分"),         QStringLiteral("仕上区分コード"), QStringLiteral("仕上区分名称"),
                              QStringLiteral("資料建築面積"), QStringLiteral("資料外壁面積"),   QStringLiteral("資料延床面積"),
                              QStringLiteral("資料延容積"),   QStringLiteral("資料戸数"),       QStringLiteral("SEQNO")};
    // The classes are replaced whole: one delete and one bulk insert in the
    // grid's order (on PostgreSQL a COPY, not a round trip a row).
    std::vector<std::vector<Value>> written;
    written.reserve(rows.size());
    // The values follow the order of the column list above and must be changed together with it.
    for (const ClassRow& r : rows)
        written.push_back({Value(QStringLiteral("A5")), Value(r.code), Value(r.name), Value(r.areas[0]), Value(r.areas[1]),
                           Value(r.areas[2]), Value(r.areas[3]), Value(r.dwellings), r.seq ? Value(*r.seq) : Value::null()});
    // The delete, the insert and the options take effect together; leaving before the commit
    // undoes them, so the old classes survive a failed insert.
    Transaction t(project);
    project.execute(QStringLiteral("DELETE FROM O_概要２"));
    project.bulkInsert(QStringLiteral("O_概要２"), columns, written);
    QStringList sets;
    platform::db::Params values;
    // Three flags first, then three defaults. The insert below reuses the values and so has to
    // name its columns in this same order.
    for (int i = 0; i < 3; ++i) {
        sets << QString::fromUtf16(kFlagColumns[i]) + QStringLiteral(" = ?");
        values.push_back(Value(options.byClass[size_t(i)] ? QStringLiteral("1") : QStringLiteral("0")));
    }
    for (int i = 0; i < 3; ++i) {
        sets << QString::fromUtf16(kDefaultColumns[i]) + QStringLiteral(" = ?");
        // A default still held for an area that is not split is stored as 0, so it does not return
        // on the next load.
        values.push_back(Value(options.byClass[size_t(i)] ? options.defaults[size_t(i)] : 0));
    }
    const long long updated =
        project.execute(QStringLiteral("UPDATE オプションＶ４ SET %1 WHERE キー = 1").arg(sets.join(QStringLiteral(", "))), values);
    // No row updated means that the option row does not exist yet.
    if (updated == 0) {
        QStringList cols{QStringLiteral("キー")};
        platform::db::Params v{Value(1)};
        for (int i = 0; i < 3; ++i)
            cols << QString::fromUtf16(kFlagColumns[i]);
        for (int i = 0; i < 3; ++i)
            cols << QString::fromUtf16(kDefaultColumns[i]);
        v.insert(v.end(), values.begin(), values.end());
        InsertRow(project, QStringLiteral("オプションＶ４"), cols, v);
    }
    if (changed)
        project.execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 概要２ = 1"));
    t.commit();
}

} // namespace outline
