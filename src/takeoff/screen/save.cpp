#include "takeoff/screen/save.h"

#include "app/name_caches.h"
#include "app/name_kinds.h"
#include "common/sjis_text.h"
#include "finishlist/checks.h"
#include "finishlist/codes.h"
#include "finishlist/engine.h"
#include "finishlist/columns.h"
#include "finishlist/propagation.h"
#include "finishlist/save.h"
#include "finishlist/spec_lines.h"
#include "platform/db/key_chunks.h"
#include "platform/error.h"
#include "takeoff/expand/cell_text.h"
#include "platform/messages.h"
#include "takeoff/screen/record.h"
#include "takeoff/shot/shot_store.h"
#include "platform/value_text.h"

#include <QElapsedTimer>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

using platform::GridModel;
using platform::Value;
using platform::db::Connection;
using platform::db::Params;
namespace ss = finishlist::layout::ss;
namespace mb = platform::mb;

namespace takeoff::screen {

namespace {

const QString kB1 = QStringLiteral("O_仕上ﾘｽﾄB1");
const QString kBusy = QStringLiteral("他ﾕｰｻﾞｰがﾃﾞｰﾀ更新中です。時間をおいて再実行して下さい。");
const QString kReserved = QStringLiteral("仕上コードが「ZZZZZZZZZZ」の場合は仕上表に登録できません。");

using platform::fieldtext::blank;
using platform::fieldtext::text;

// A plan abandoned because the list changed after it was read.
struct Replan {};
// A save stopped after its own message.
struct Stopped {};
// A save begun beside others that found it must keep them off: begun again
// with the update locks.
struct NeedsUpdateLocks {};

bool dataRow(const GridCopy& c, int r)
{
    for (int col = 1; col <= 21; ++col)
        if (!blank(c.at(col, r)))
            return true;
    return false;
}

// ---- the comparison form of a finish-list line ----
constexpr int kCompared = 17;
const char16_t* const kItems[kCompared] = {
    u"部位ｺｰﾄﾞ", u"仕上ｺｰﾄﾞ", u"場所名称ｺｰﾄﾞ", u"場所名称", u"仕上名称ｺｰﾄﾞ科目", u"仕上名称ｺｰﾄﾞ材料",
    u"振替科目", u"集計ｺｰﾄﾞ", u"仕上名称", u"規格名称ｺｰﾄﾞ分類", u"規格名称ｺｰﾄﾞ規格", u"規格名称", u"単位",
    u"変換係数", u"集計先部位ｺｰﾄﾞ", u"合成ﾌﾗｸﾞ", u"結合ﾌﾗｸﾞ"};
const char16_t* const kListColumns[kCompared] = {
    u"仕上ﾘｽﾄ部位ｺｰﾄﾞ", u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ", u"場所名称ｺｰﾄﾞ", u"場所名称", u"仕上名称ｺｰﾄﾞ科目", u"仕上名称ｺｰﾄﾞ材料",
    u"振替科目", u"集計ｺｰﾄﾞ", u"仕上名称", u"規格名称ｺｰﾄﾞ分類", u"規格名称ｺｰﾄﾞ規格", u"規格名称", u"単位",
    u"変換係数", u"集計先部位ｺｰﾄﾞ", u"合成ﾌﾗｸﾞ", u"結合ﾌﾗｸﾞ"};

// Both sides of the comparison take the same form, so that the stored and
// the typed spelling of one value (blanks or zeros for an empty code half,
// padded or trimmed names) compare equal.
QString formed(int i, const QString& v)
{
    switch (i) {
    case 0: case 2: case 4: case 5: case 6: case 9: case 10: case 14: return codeW(v, 3);
    case 1: return codeW(v, 10);
    case 7: return codeW(v, 2);
    case 8: case 11: return cell_text::rtrimmed(v);
    case 15: case 16: return codeW(v, 1);
    default: return v.trimmed();
    }
}

struct ListLine {
    std::array<QString, kCompared> cols; // formed
    bool hasB2 = false;
    std::vector<std::pair<QString, QString>> spec; // lines 2 to 50: name (right-trimmed), code (code(6))
    bool operator==(const ListLine&) const = default;
};

// The compared values of a row of the copy.
std::array<QString, kCompared> copyValues(const GridCopy& c, int r)
{
    const QString mat = c.at(ss::ZairyoCode, r).leftJustified(6, u' ');
    const QString spec = c.at(ss::KikakuCode, r).leftJustified(6, u' ');
    const QString raw[kCompared] = {c.at(ss::BuiCode, r), c.at(ss::SiageCode, r), c.at(ss::BasyoCode, r),
                                    c.at(ss::BasyoName, r), kyotu::SjisMidB(mat, 1, 3), kyotu::SjisMidB(mat, 4, 3),
                                    c.at(ss::Kamoku, r), c.at(ss::Syukei, r), c.at(ss::ZairyoName, r),
                                    kyotu::SjisMidB(spec, 1, 3), kyotu::SjisMidB(spec, 4, 3), c.at(ss::KikakuName, r),
                                    c.at(ss::TaniCode, r), c.at(ss::Henkan, r), c.at(ss::SyukeiBuiCode, r),
                                    c.at(ss::Gousei, r), c.at(ss::Ketugou, r)};
    std::array<QString, kCompared> out;
    for (int i = 0; i < kCompared; ++i)
        out[size_t(i)] = formed(i, raw[i]);
    return out;
}

bool specRow(const GridCopy& c, int r) { return c.at(ss::Kikaku2, r).trimmed() == QLatin1String("1"); }

// The rows of an occurrence that become finish-list lines and spec lines.
std::vector<int> occurrenceRows(const GridCopy& c, int start, int end)
{
    std::vector<int> rows;
    for (int r = start; r <= end; ++r)
        if (dataRow(c, r))
            rows.push_back(r);
    return rows;
}

// The lines a finish would have in the list when registered from these rows.
std::vector<ListLine> linesFromRows(const GridCopy& c, const std::vector<int>& rows)
{
    std::vector<ListLine> out;
    for (int r : rows) {
        if (specRow(c, r)) {
            if (!out.empty() && out.back().spec.size() < size_t(Edit_S1::kSpecLines - 1)) {
                out.back().hasB2 = true;
                out.back().spec.push_back({cell_text::rtrimmed(c.at(ss::KikakuName, r)), codeW(c.at(ss::KikakuCode, r), 6)});
            }
            continue;
        }
        ListLine l;
        l.cols = copyValues(c, r);
        if (!out.empty()) { // an underlay line carries no list codes
            l.cols[0] = formed(0, {});
            l.cols[1] = formed(1, {});
        }
        out.push_back(std::move(l));
    }
    return out;
}

// The end row of the item that starts at `start`.
int spanEnd(const GridCopy& c, int start)
{
    for (const ItemSpan& s : itemSpans(c))
        if (s.first == start)
            return s.last;
    return start;
}

// ---- the plan ----
struct Plan {
    GridCopy copy;
    bool misc = false;
    std::vector<FinishKey> index;
    std::set<std::pair<QString, QString>> listed;          // list keys the list holds
    std::map<std::pair<QString, QString>, std::vector<ListLine>> listLines; // of the compared keys
    std::vector<DiffEntry> diffs;
};

std::pair<QString, QString> listKey(const FinishKey& k, bool misc)
{
    return {listPartKey(k.part, misc), listFinishKey(k.finish)};
}

bool isFinishKey(const FinishKey& k) { return !blank(k.finish) && k.finish != QString(10, u'0'); }

// (part, finish) = one of the keys, a chunk of keys a statement, on the
// list's columns or the spec rows'.
std::vector<platform::db::KeyChunk> keyConditions(const std::vector<std::pair<QString, QString>>& keys, bool specRows = false)
{
    return specRows ? platform::db::keyChunks(keys, QStringLiteral("b2.部位コード"), QStringLiteral("b2.仕上コード"))
                    : platform::db::keyChunks(keys, QStringLiteral("b1.仕上表部位ｺｰﾄﾞ"), QStringLiteral("b1.仕上表仕上ｺｰﾄﾞ"));
}

// The keys among `keys` that the list holds.
std::set<std::pair<QString, QString>> listedKeys(Connection& c, const std::vector<std::pair<QString, QString>>& keys)
{
    std::set<std::pair<QString, QString>> out;
    for (const auto& k : keyConditions(keys)) {
        auto rs = c.query(QStringLiteral("SELECT DISTINCT b1.仕上表部位ｺｰﾄﾞ, b1.仕上表仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 b1 WHERE ") + k.condition,
                          k.params);
        for (; !rs->eof(); rs->moveNext())
            out.insert({text(rs->value(0)), text(rs->value(1))});
    }
    return out;
}

// The list lines of `keys`, each with its spec lines: the lines in one
// statement that also counts the spec rows of their finishes, then, when
// there are any, the spec rows by the join with their lines, keyed by the
// line they belong to.
std::map<std::pair<QString, QString>, std::vector<ListLine>> readListLines(
    Connection& c, const std::vector<std::pair<QString, QString>>& keys)
{
    std::map<std::pair<QString, QString>, std::vector<ListLine>> out;
    QStringList cols;
    for (const char16_t* col : kListColumns)
        cols << QStringLiteral("b1.") + QString::fromUtf16(col);
    QStringList spec;
    for (int n = 2; n <= Edit_S1::kSpecLines; ++n)
        spec << QStringLiteral("b2.") + Edit_S1::B2NameColumn(n) << QStringLiteral("b2.") + Edit_S1::B2CodeColumn(n);
    const std::vector<platform::db::KeyChunk> lineChunks = keyConditions(keys), specChunks = keyConditions(keys, true);
    for (size_t chunk = 0; chunk < lineChunks.size(); ++chunk) {
        // The lines, each with the number of spec rows of the chunk's
        // finishes (counted once, from the spec rows' own key).
        const QString& specWhere = specChunks[chunk].condition;
        const QString& where = lineChunks[chunk].condition;
        const Params& specParams = specChunks[chunk].params;
        Params p = specParams;
        p.insert(p.end(), lineChunks[chunk].params.begin(), lineChunks[chunk].params.end());
        auto rs = c.query(QStringLiteral("SELECT b1.仕上表部位ｺｰﾄﾞ, b1.仕上表仕上ｺｰﾄﾞ, b1.枝番, %1, (SELECT COUNT(*) FROM O_仕上ﾘｽﾄB2 b2 "
                                         "WHERE %2) FROM O_仕上ﾘｽﾄB1 b1 WHERE %3 "
                                         "ORDER BY b1.仕上表部位ｺｰﾄﾞ, b1.仕上表仕上ｺｰﾄﾞ, b1.枝番")
                              .arg(cols.join(u','), specWhere, where),
                          p);
        platform::db::RowArray a;
        if (!rs->eof())
            a = rs->getRows();
        rs.reset();
        const bool anySpec = a.rowCount > 0 && a.at(3 + kCompared, 0).isNumeric() && a.at(3 + kCompared, 0).toInt() > 0;
        // Spec rows by (part, finish, 枝番) of their line, read only when the
        // finishes have any (most have none).
        std::map<std::tuple<QString, QString, long long>, std::vector<std::pair<QString, QString>>> specs;
        if (anySpec) {
            // Driven from the spec rows' own key, so that finishes without
            // any cost one index probe each.
            rs = c.query(QStringLiteral("SELECT b1.仕上表部位ｺｰﾄﾞ, b1.仕上表仕上ｺｰﾄﾞ, b1.枝番, b2.部位コード, %1 FROM O_仕上ﾘｽﾄB2 b2 "
                                        "JOIN O_仕上ﾘｽﾄB1 b1 ON b1.仕上表部位ｺｰﾄﾞ = b2.部位コード "
                                        "AND b1.仕上表仕上ｺｰﾄﾞ = b2.仕上コード AND b1.枝番 = b2.枝番 WHERE %2")
                             .arg(spec.join(u','), specWhere),
                         specParams);
            if (!rs->eof()) {
                const platform::db::RowArray sa = rs->getRows();
                for (int r = 0; r < sa.rowCount; ++r) {
                    if (sa.at(3, r).isNull() || sa.at(3, r).isEmpty())
                        continue;
                    const std::tuple<QString, QString, long long> k{text(sa.at(0, r)), text(sa.at(1, r)),
                                                                    sa.at(2, r).isNumeric() ? sa.at(2, r).toInt() : -1};
                    if (specs.count(k))
                        continue; // a line stored twice keeps its first row
                    auto& lines = specs[k];
                    for (int n = 0; n < Edit_S1::kSpecLines - 1; ++n)
                        lines.push_back({cell_text::rtrimmed(text(sa.at(4 + 2 * n, r))), codeW(text(sa.at(5 + 2 * n, r)), 6)});
                }
            }
            rs.reset();
        }
        for (int r = 0; r < a.rowCount; ++r) {
            ListLine l;
            for (int k = 0; k < kCompared; ++k)
                l.cols[size_t(k)] = formed(k, text(a.at(3 + k, r)));
            const auto found = specs.find({text(a.at(0, r)), text(a.at(1, r)), a.at(2, r).isNumeric() ? a.at(2, r).toInt() : -1});
            l.hasB2 = found != specs.end();
            if (l.hasB2)
                l.spec = found->second;
            out[{text(a.at(0, r)), text(a.at(1, r))}].push_back(std::move(l));
        }
    }
    return out;
}

// The number of data rows a finish's lines take in a grid.
int lineRowCount(const std::vector<ListLine>& lines)
{
    int n = int(lines.size());
    for (const ListLine& l : lines) {
        if (!l.hasB2)
            continue;
        for (const auto& [name, code] : l.spec) {
            if (name.trimmed().isEmpty() && (code.trimmed().isEmpty() || code == QString(6, u'0')))
                break;
            ++n;
        }
    }
    return n;
}

// What differs between an occurrence and the list's lines; empty when nothing.
QString compareOccurrence(const GridCopy& c, const Occurrence& o, const std::vector<ListLine>& lines)
{
    if (o.rows != lineRowCount(lines))
        return QStringLiteral("下地材の数");
    int r = o.start;
    // The occurrence's data rows in order (formula-only rows are no lines).
    const std::vector<int> rows = occurrenceRows(c, o.start, spanEnd(c, o.start));
    size_t at = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        if (at >= rows.size())
            return QStringLiteral("下地材の数");
        r = rows[at];
        const ListLine& l = lines[li];
        std::array<QString, kCompared> v = copyValues(c, r);
        if (li > 0) {
            v[0] = formed(0, {});
            v[1] = formed(1, {});
        }
        for (int k = 0; k < kCompared; ++k)
            if (v[size_t(k)] != l.cols[size_t(k)])
                return QString::fromUtf16(kItems[k]);
        ++at;
        if (!l.hasB2)
            continue;
        for (int n = 2; n <= Edit_S1::kSpecLines && at < rows.size() && specRow(c, rows[at]); ++n) {
            const int sr = rows[at];
            const auto& [name, code] = l.spec[size_t(n - 2)];
            const QString digit = QString::number(n).toUpper();
            QString wide;
            for (QChar ch : digit)
                wide += QChar(ch.unicode() - u'0' + u'０');
            if (cell_text::rtrimmed(c.at(ss::KikakuName, sr)) != name)
                return QStringLiteral("規格名称") + wide + QStringLiteral("行目");
            if (codeW(c.at(ss::KikakuCode, sr), 6) != code)
                return QStringLiteral("規格コード") + wide + QStringLiteral("行目");
            ++at;
        }
    }
    return {};
}

QString partName(const SaveOptions& o, const QString& part)
{
    if (!o.names)
        return {};
    const QString code = blank(part) ? QStringLiteral("000") : part;
    return func::SjisCutB(cell_text::rtrimmed(o.names->getName(meisho::projectKind(meisho::NameTable::Bui), code)), 6);
}

Plan makePlan(const OpenRoom& room, Connection& c, const GridCopy& copy, SaveMode mode, const SaveOptions& o)
{
    Plan plan;
    plan.copy = copy;
    plan.misc = room.category == Misc;
    plan.index = SListCode_IdxMake(plan.copy);
    std::vector<std::pair<QString, QString>> keys;
    for (const FinishKey& k : plan.index)
        if (isFinishKey(k))
            keys.push_back(listKey(k, plan.misc));
    // Saving in place only registers what the list lacks; otherwise the
    // lines of the listed finishes are compared, and the keys they come
    // under are the listed ones.
    if (mode == SaveMode::InPlace) {
        plan.listed = listedKeys(c, keys);
    } else {
        plan.listLines = readListLines(c, keys);
        for (const auto& [k, lines] : plan.listLines)
            plan.listed.insert(k);
    }
    for (FinishKey& k : plan.index) {
        const bool listed = plan.listed.count(listKey(k, plan.misc)) > 0;
        for (size_t i = 0; i < k.occurrences.size(); ++i)
            k.occurrences[i].state = (i == 0 && !listed) ? 0 : 1;
    }
    if (mode == SaveMode::InPlace)
        return plan;
    for (FinishKey& k : plan.index) {
        if (!isFinishKey(k))
            continue;
        const auto lk = listKey(k, plan.misc);
        std::vector<ListLine> lines;
        if (plan.listed.count(lk)) {
            lines = plan.listLines[lk];
        } else {
            const Occurrence& first = k.occurrences.front();
            lines = linesFromRows(plan.copy, occurrenceRows(plan.copy, first.start, spanEnd(plan.copy, first.start)));
        }
        for (Occurrence& occ : k.occurrences) {
            if (occ.state != 1)
                continue;
            const QString item = compareOccurrence(plan.copy, occ, lines);
            if (item.isEmpty())
                continue;
            occ.state = 2;
            plan.diffs.push_back({lk.first.leftJustified(3, u' ') + lk.second.rightJustified(10, u'0'),
                                  partName(o, lk.first), occ.start, item});
        }
    }
    return plan;
}

// The rows of an occurrence as a finish-list grid, for the list's writer.
void fillListGrid(GridModel& g, const GridCopy& c, const std::vector<int>& rows)
{
    namespace fc = finishlist::col;
    static const std::pair<int, int> map[] = {
        {ss::BuiCode, fc::Part},        {ss::SiageCode, fc::Finish},    {ss::Gousei, fc::Gousei},
        {ss::BasyoCode, fc::LocCode},   {ss::BasyoName, fc::LocName},   {ss::ZairyoCode, fc::MatCode},
        {ss::ZairyoName, fc::MatName},  {ss::KikakuCode, fc::SpecCode}, {ss::KikakuName, fc::SpecName},
        {ss::Kamoku, fc::Kamoku},       {ss::Siryo, fc::Shiryo},        {ss::Syukei, fc::Shukei},
        {ss::TaniCode, fc::Tani},       {ss::SyukeiBuiCode, fc::SumPart}, {ss::Ketugou, fc::Ketsugo},
        {ss::Kikaku2, fc::SpecFlag}};
    int out = 0;
    for (int r : rows) {
        ++out;
        for (const auto& [from, to] : map)
            g.setText(to, out, c.at(from, r));
        g.setText(fc::Factor, out, Edit_S1::FactorShown(c.at(ss::Henkan, r)));
        g.setText(fc::Border, out, out == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

int maxListKey(Connection& c)
{
    const Value v = c.scalar(QStringLiteral("SELECT MAX(キー１) FROM O_仕上ﾘｽﾄB1"));
    return v.isNumeric() ? int(v.toInt()) : 0;
}

// Registers the rows of one occurrence under (part, finish); returns the next key.
int registerOccurrence(Connection& c, const GridCopy& copy, const Occurrence& occ, const QString& part,
                       const QString& finish, int key, finishlist::AddFinishBatch& batch)
{
    return registerRows(c, copy, occurrenceRows(copy, occ.start, spanEnd(copy, occ.start)), part, finish, key, &batch);
}

// The detail-code slots a take-off row carries.
constexpr int kTakeoffSlots = ss::SaimokuLast - ss::SaimokuFirst + 1;

// The 36 slot columns and their branches of a list line.
const QStringList& slotColumns()
{
    static const QStringList cols = [] {
        QStringList out;
        for (int n = 1; n <= kTakeoffSlots; ++n)
            out << finishlist::SlotName(n) << finishlist::SlotBranchName(n);
        return out;
    }();
    return cols;
}

// A failed save, under the screen's title; a failure of the disk or the
// database reads as the layer words it (what happened, nothing saved).
void showFailure(const platform::Error& e)
{
    const QString title = QStringLiteral("仕上拾い");
    if (e.number() == platform::err::Timeout)
        platform::msgBox(kBusy, mb::Critical, title);
    else if (e.number() == platform::err::Overflow)
        platform::msgBox(QStringLiteral("ｵｰﾊﾞｰﾌﾛｰ。この部位の仕上ｺｰﾄﾞはすでにZZZZZZZZZYまで振られています。"), mb::Critical, title);
    else
        platform::msgBox(e.description(), mb::Critical, title);
}

} // namespace

int registerRows(Connection& c, const GridCopy& copy, const std::vector<int>& rows, const QString& part,
                 const QString& finish, int key, finishlist::AddFinishBatch* batch)
{
    if (rows.empty())
        return key;
    GridModel g(finishlist::col::kCols, int(rows.size()));
    fillListGrid(g, copy, rows);
    // The detail codes of the take-off rows (slots 1 to 36 in columns 36 to
    // 71; finish classes 1 to 9) go to the line's slot columns, each with
    // branch 0, in the line's own INSERT; an empty slot is stored as one
    // blank.
    finishlist::AddFinishOptions o;
    o.lineColumns = slotColumns();
    for (int r : rows) {
        if (specRow(copy, r))
            continue;
        Params values;
        values.reserve(2 * kTakeoffSlots);
        for (int n = 1; n <= kTakeoffSlots; ++n) {
            const QString& code = copy.at(ss::SaimokuFirst + n - 1, r);
            values.push_back(Value(blank(code) ? QStringLiteral(" ") : code));
            values.push_back(Value(0));
        }
        o.lineValues.push_back(std::move(values));
    }
    finishlist::AddFinishBatch own;
    o.batch = batch ? batch : &own;
    const int next = finishlist::B1L_AddFinish(c, g, 1, int(rows.size()), part, finish, key, o);
    own.write(c);
    return next;
}

QString listPartKey(const QString& part, bool misc)
{
    return (misc || blank(part) || part == QLatin1String("000")) ? QStringLiteral("   ") : part;
}

QString listFinishKey(const QString& finish)
{
    return (blank(finish) || finish == QString(10, u'0')) ? QString(10, u' ') : finish;
}

std::vector<FinishKey> SListCode_IdxMake(const GridCopy& copy)
{
    std::vector<FinishKey> index;
    int start = 0, rows = 0;
    QString part, finish;
    const auto flush = [&] {
        if (start == 0)
            return;
        auto it = std::find_if(index.begin(), index.end(),
                               [&](const FinishKey& k) { return k.part == part && k.finish == finish; });
        if (it != index.end()) {
            it->occurrences.push_back({start, rows, 1});
            return;
        }
        // Keys stay grouped by part code in order of the part's first appearance.
        auto last = std::find_if(index.rbegin(), index.rend(), [&](const FinishKey& k) { return k.part == part; });
        FinishKey k{part, finish, {{start, rows, 0}}};
        if (last == index.rend())
            index.push_back(std::move(k));
        else
            index.insert(last.base(), std::move(k));
    };
    for (int r = 1; r <= copy.rowCount(); ++r) {
        if (r == 1 || !blank(copy.at(ss::SiageCode, r))) {
            flush();
            part = copy.at(ss::BuiCode, r);
            finish = copy.at(ss::SiageCode, r);
            start = r;
            rows = 0;
        }
        if (dataRow(copy, r))
            ++rows;
    }
    flush();
    return index;
}

QString nextFinishCode(const QString& code, bool autoNum)
{
    QString c = code.trimmed();
    while (c.startsWith(u'0'))
        c.remove(0, 1);
    c = c.trimmed();
    QString next;
    bool numeric = !c.isEmpty();
    for (QChar ch : c)
        numeric = numeric && ch.isDigit();
    if (c.isEmpty()) {
        next = QStringLiteral("1");
    } else if (autoNum && numeric && c.size() <= 10 && c.toLongLong() < 9999999999LL) {
        next = QString::number(c.toLongLong() + 1);
    } else {
        // Base 36: digits 0-9, letters A-Z.
        QString s = c.toUpper();
        int i = int(s.size()) - 1;
        for (; i >= 0; --i) {
            const QChar ch = s[i];
            if (ch == u'Z') {
                s[i] = u'0';
                continue;
            }
            if (ch == u'9')
                s[i] = u'A';
            else if ((ch >= u'0' && ch < u'9') || (ch >= u'A' && ch < u'Z'))
                s[i] = QChar(ch.unicode() + 1);
            else
                s[i] = u'1'; // a character outside the sequence counts as 0
            break;
        }
        if (i < 0)
            s.prepend(u'1');
        next = s;
    }
    const QString z = next.rightJustified(10, u'0');
    if (next.size() > 10 || z.toUpper() > QStringLiteral("ZZZZZZZZZY"))
        return {};
    return next;
}

SaveOutcome Chk_SListCode_B1_Main(OpenRoom& room, Connection& c, SaveMode mode, SaveCalls& calls,
                                  const SaveOptions& o)
{
    SaveOutcome out;
    // Spec continuation runs are marked (and runs of 50 or more refused).
    if (Edit_S1::B1L_KikakuLineChk(room.ss, 3) != 0)
        return out;
    if (const int over = memoryOverflowRow(room)) {
        platform::msgBox(QString::number(over) + QStringLiteral("行目:メモリ式は１０行までしか登録できません。"),
                         mb::Exclamation, QStringLiteral("確認"));
        return out;
    }
    if (mode == SaveMode::Leave && o.recalcMinus) {
        bool minus = false;
        for (int r = 1; r <= room.ss.lastDataRow() && !minus; ++r)
            for (int col = ss::MinusBuiCode; col <= ss::MinusSiage && !minus; ++col)
                minus = !blank(room.ss.text(col, r));
        if (minus)
            calls.recalc();
    }

    GridCopy copy = takeCopy(room.ss, o.edition);
    bool hasText = false;
    for (int r = 1; r <= copy.rowCount() && !hasText; ++r)
        for (int col = 1; col <= ss::SeqNoSub && !hasText; ++col)
            hasText = !blank(copy.at(col, r));
    if (!hasText)
        copy.rows.clear();
    const bool misc = room.category == Misc;
    wBuf_Format(copy, misc);
    if (const int row = reservedFinishRow(copy)) {
        platform::msgBox(QString::number(row) + QStringLiteral("行目:") + kReserved, mb::Exclamation,
                         QStringLiteral("エラー"));
        return out;
    }

    const long long keptKey = room.heyaKey1;
    const bool keptNew = room.newRoom;
    const long long keptShot = room.shotCode;
    const Tables t = tablesOf(room.hiroiKbn);
    calls.progress(QStringLiteral("仕上表ﾃﾞｰﾀ更新中"), 0, 100);
    // The write transaction, with the locks of the finish list and of the
    // room table. A save that rewrites only its own room's rows takes them
    // as writers beside the saves of other rooms (the room's record lock
    // keeps two saves of one room apart); one that registers finishes, takes
    // a new room's key, replaces the lines of other rooms or may leave spec
    // rows unused takes the update locks, which keep every other save off
    // until it ends (on SQLite, with one writer a file, both are the same).
    bool updateLocks = o.updateLocks || room.newRoom;
    const auto beginWrite = [&] {
        if (updateLocks)
            c.beginTransWithUpdateLocks({kB1, t.rooms});
        else
            c.beginTransWithWriteLocks({kB1, t.rooms});
    };
    const auto registers = [](const Plan& p) {
        if (!p.diffs.empty())
            return true;
        for (const FinishKey& k : p.index)
            if (isFinishKey(k) && k.occurrences.front().state == 0)
                return true;
        return false;
    };
    try {
        {
            QElapsedTimer clock;
            try {
                // 1. The plan, read under the locks of the write: when the
                // room agrees with the list no dialog comes between, and the
                // write goes on from what the plan read.
                clock.start();
                beginWrite();
                Plan plan = makePlan(room, c, copy, mode, o);
                if (!updateLocks && registers(plan)) {
                    c.rollbackTrans();
                    updateLocks = true;
                    beginWrite();
                    plan = makePlan(room, c, copy, mode, o);
                }
                calls.progress(QStringLiteral("仕上表ﾃﾞｰﾀ更新中"), 50, 100);
                // 2. The dialog, with no lock held.
                int choice = 0;
                if (!plan.diffs.empty()) {
                    c.rollbackTrans();
                    calls.mismatchLines(plan.copy, plan.index);
                    if (calls.askReplace(jsInfoRows(plan.diffs)))
                        choice = 1;
                    else if (platform::msgBox(QStringLiteral("新しい仕上ｺｰﾄﾞで登録しますか？"),
                                              mb::YesNo | mb::Question | mb::DefaultButton2, QStringLiteral("確認"))
                             == mb::Yes)
                        choice = 2;
                    else
                        choice = 3;
                }
                out.diffs = plan.diffs;
                out.choice = choice;
                if (choice == 3) {
                    calls.progress({}, 0, 0);
                    return out;
                }
                // 3. The write transaction; after the dialog it is begun
                // again and first finds what the plan read still as it was.
                if (choice != 0) {
                    clock.start();
                    updateLocks = true;
                    beginWrite();
                    std::vector<std::pair<QString, QString>> keys;
                    for (const FinishKey& k : plan.index)
                        if (isFinishKey(k))
                            keys.push_back(listKey(k, misc));
                    if (mode == SaveMode::InPlace ? listedKeys(c, keys) != plan.listed
                                                  : readListLines(c, keys) != plan.listLines)
                        throw Replan{};
                }

                calls.beforeStep(WriteStep::Register);
                // The list's next free key, read when the first finish is registered.
                int key = 0;
                const auto nextKey = [&] {
                    if (key == 0)
                        key = maxListKey(c) + 1;
                    return key;
                };
                int registered = 0;
                // The new finishes' rows go in a few statements, each time
                // before the list is read again.
                finishlist::AddFinishBatch batch;
                for (const FinishKey& k : plan.index) {
                    if (!isFinishKey(k) || k.occurrences.front().state != 0)
                        continue;
                    const auto lk = listKey(k, misc);
                    key = registerOccurrence(c, plan.copy, k.occurrences.front(), lk.first, lk.second, nextKey(), batch);
                    ++registered;
                }
                batch.write(c);

                std::vector<std::pair<int, QString>> renumbered; // start row, new finish code (10)
                if (choice == 2) {
                    calls.beforeStep(WriteStep::NewCodes);
                    std::map<QString, QString> highest;
                    auto rs = c.query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, MAX(仕上表仕上ｺｰﾄﾞ) FROM O_仕上ﾘｽﾄB1 "
                                                     "GROUP BY 仕上表部位ｺｰﾄﾞ"));
                    for (; !rs->eof(); rs->moveNext())
                        highest[text(rs->value(0))] = text(rs->value(1));
                    rs->close();
                    for (const FinishKey& k : plan.index) {
                        for (const Occurrence& occ : k.occurrences) {
                            if (occ.state != 2)
                                continue;
                            const QString part = listKey(k, misc).first;
                            const QString next = nextFinishCode(highest[part], o.codeAutoNum);
                            if (next.isEmpty()) {
                                platform::msgBox(QStringLiteral("この部位の仕上ｺｰﾄﾞはすでに ZZZZZZZZZYまで振られています"),
                                                 mb::Exclamation);
                                throw Stopped{};
                            }
                            const QString stored = codeW(next, 10);
                            highest[part] = stored;
                            plan.copy.at(ss::SiageCode, occ.start) = stored;
                            key = registerOccurrence(c, plan.copy, occ, part, stored, nextKey(), batch);
                            renumbered.push_back({occ.start, stored});
                        }
                    }
                    batch.write(c);
                }

                calls.beforeStep(WriteStep::Header);
                shot::storePendingOutline(room, c);
                // Lines are never written without their room row.
                if (!Rec_D1_New_Upd(room, c).written)
                    throw Replan{};
                calls.beforeStep(WriteStep::Memory);
                Memory_Save(room, c);
                calls.beforeStep(WriteStep::Lines);
                // The finishes the room's stored lines refer to: spec rows
                // only they kept in use may be left unused by the rewrite.
                std::set<std::pair<QString, QString>> touched, kept;
                Rec_D9_New(c, room.hiroiKbn, room.heyaKey1, plan.copy, &touched, &kept);
                // A finish the room no longer uses may leave spec rows
                // unused, which another save may be starting to use (a
                // line without a part code uses none).
                if (!updateLocks)
                    for (const auto& k : touched)
                        if (!k.first.trimmed().isEmpty() && !kept.count(k))
                            throw NeedsUpdateLocks{};
                if (choice == 1) {
                    calls.beforeStep(WriteStep::Replace);
                    for (const DiffEntry& d : plan.diffs) {
                        const QString part = d.key.left(3), finish = d.key.mid(3, 10);
                        touched.insert({part, finish});
                        if (room.hiroiKbn == 2)
                            finishlist::Read_SiageList2In(c, part, finish, qint32(room.heyaKey1));
                        else
                            finishlist::Read_SiageListIn(c, part, finish, qint32(room.heyaKey1));
                        if (o.typeCoexist && room.hiroiKbn == 1)
                            finishlist::Read_SiageList2In(c, part, finish, 0);
                    }
                }
                calls.beforeStep(WriteStep::Cleanup);
                Edit_S1::B2_UnusedDeleteOf(c, {touched.begin(), touched.end()});
                c.commitTrans();
                out.writeMs = double(clock.nsecsElapsed()) / 1e6;

                room.memoryChanged = false;
                room.shotImport.reset();
                room.shotCodeRemoved = 0;
                for (const auto& [row, code] : renumbered)
                    room.ss.setText(ss::SiageCode, row, Edit_S1::ShownCode(code));
                out.saved = true;
                out.registered = registered;
                calls.progress({}, 0, 0);
                return out;
            } catch (...) {
                if (c.inTransaction())
                    c.rollbackTrans();
                room.heyaKey1 = keptKey;
                room.newRoom = keptNew;
                room.shotCode = keptShot;
                throw;
            }
        }
    } catch (const Replan&) {
        // Handled below by planning again (bounded).
    } catch (const NeedsUpdateLocks&) {
        SaveOptions again = o;
        again.updateLocks = true;
        return Chk_SListCode_B1_Main(room, c, mode, calls, again);
    } catch (const Stopped&) {
        calls.progress({}, 0, 0);
        return out;
    } catch (const platform::Error& e) {
        calls.progress({}, 0, 0);
        showFailure(e);
        return out;
    }
    // The list changed between the plan and the write: plan again.
    if (o.replans > 0) {
        SaveOptions again = o;
        again.replans = o.replans - 1;
        return Chk_SListCode_B1_Main(room, c, mode, calls, again);
    }
    calls.progress({}, 0, 0);
    platform::msgBox(kBusy, mb::Critical);
    return out;
}

} // namespace takeoff::screen
