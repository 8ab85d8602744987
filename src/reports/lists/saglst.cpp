/*
 * Loads the finish lines of a part-code range from a work file and turns them into rows of fixed
 * pages, and of a CSV file where one is named. DataOpen gathers lines, names and extra
 * specification texts into one Data, Reader walks its lines and carries codes forward from line to
 * line, and clsPrintSaglstB1 forms one row for each Detail call. A line can take several rows, so
 * the reader moves on only when the line has none left. RowKind and PartChanged are the state
 * shared between reader and row handler: they call for blank rows and for the rule that closes a
 * part. Entry::ActMain runs these steps in order, and the Data must stay alive until the output is
 * done.
 */
#include "reports/lists/saglst.h"

#include "app/open_project.h"
#include "app/schema/builder.h"
#include "app/schema/finishlist_tables.h"
#include "app/workfile.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "finishlist/engine.h"
#include "platform/db/sqlite_driver.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/library_list.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <bit>
#include <optional>
#include <type_traits>
#include <unordered_set>

namespace PrintSaglstB1 {

using platform::report::Align;
using platform::report::Font;
using platform::report::LayoutBuilder;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;

namespace {

// Stands for "no name found" in the lookup helpers; saglstShown turns it into an empty text where
// a cell is to show nothing.
const QString kSaglstBlank = QStringLiteral(" ");
// The kind under which the project's name cache holds the units; saglstUnits loads it and clears
// it again.
constexpr int kUnitCacheKind = 20;

QString saglstText(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }
// Nothing but white space (what trimmed() removes), read in place.
bool saglstBlank(QStringView s)
{
    // An ASCII character is told at once (codes and flags mostly are).
    return std::all_of(s.cbegin(), s.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x80 ? u == u' ' || (u >= u'\t' && u <= u'\r') : c.isSpace();
    });
}
// An empty or null text counts as blank too, since all_of over no characters is true.
bool saglstBlank(const QString& s) { return saglstBlank(QStringView(s)); }
// Reads a flag leniently: Null, empty or a text that is no number gives 0, and a fraction is cut,
// so 1.9 reads as 1. The rows mark a flag only when it is exactly 1.
int saglstFlag(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    try {
        return int(v.toDouble());
    } catch (const platform::Error&) {
        return 0;
    }
}
// A value that cannot be converted counts as 0 instead of ending the load, so a line with such a
// branch number sorts as branch 0.
qlonglong saglstNumber(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    try {
        return v.toInt();
    } catch (const platform::Error&) {
        return 0;
    }
}
// A finish's running number as the selection compares it (Null: none).
std::optional<qlonglong> saglstRenban(const Value& v)
{
    // Null and empty are told apart from 0 here, because DataOpen skips lines without a number but
    // keeps a finish numbered 0.
    if (v.isNull() || v.isEmpty())
        return std::nullopt;
    return saglstNumber(v);
}
// The same read as a number where the row holds it so.
std::optional<qlonglong> saglstRenbanAt(const platform::db::Recordset& rs, int field)
{
    std::int64_t n = 0;
    return rs.numberAt(field, n) ? std::optional<qlonglong>(n) : saglstRenban(rs.value(field));
}
// Two texts alike, told at once where they share their characters (a text
// taken again from the line or cell before mostly does).
bool saglstSame(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}
// A cell text as drawn: one blank is none.
QString saglstShown(const QString& t) { return t == kSaglstBlank ? QString() : t; }
// 4 pt from 41 bytes of the right-trimmed text, else 7 pt.
double saglstNameSize(QStringView s)
{
    while (s.endsWith(u' '))
        s.chop(1);
    return kyotu::SjisLenB(s) >= 41 ? 4 : 7;
}
// A finish code without its leading "0" characters, keeping the last one
// of a code of zeros only (at most nine are removed).
QString saglstCodeKey(const QString& code)
{
    // The bound size() - 1 saves the last character: "000120" gives "120" and "000" gives "0". For
    // an empty code the bound is -1, so the loop does not run and the code stays empty.
    int n = 0;
    while (n < 9 && n < code.size() - 1 && code.at(n) == u'0')
        ++n;
    return code.mid(n);
}

// The order is shared by three users: the SaglstCell places, the fields_ pointers and the CSV
// binding. A field put in or moved here must be put in or moved in the enum as well. The last
// field has no enum place and no row sets it.
const QStringList kSaglstFields = {
    QStringLiteral("fld部位コード"),     QStringLiteral("fld部位名称"),      QStringLiteral("fld合成"),
    QStringLiteral("fld仕上コード"),     QStringLiteral("fld仕上名称"),      QStringLiteral("fld規格名称"),
    QStringLiteral("fld単位"),           QStringLiteral("fld変換係数"),      QStringLiteral("fld集計先部位CD"),
    QStringLiteral("fld集計先部位名称"), QStringLiteral("fld改行"),          QStringLiteral("fld科目名称"),
    QStringLiteral("fld結合"),           QStringLiteral("fld資"),            QStringLiteral("fld集計"),
    QStringLiteral("fld細目")};

const QString kPartCode = QStringLiteral("fld部位コード");
const QString kPartName = QStringLiteral("fld部位名称");
const QString kFinishCode = QStringLiteral("fld仕上コード");
const QString kFinishName = QStringLiteral("fld仕上名称");
const QString kSpecName = QStringLiteral("fld規格名称");
const QString kSumCode = QStringLiteral("fld集計先部位CD");
const QString kSumName = QStringLiteral("fld集計先部位名称");
// The detail cells by their place in kSaglstFields.
enum SaglstCell { kcPart, kcPartName, kcGosei, kcFinish, kcFinishName, kcSpec, kcUnit, kcFactor, kcSumPart, kcSumName, kcBreaks,
                  kcKamoku, kcKetsugo, kcShiryo, kcShukei };

} // namespace

// The six cells are the part range (from, to), the specification switch, the place switch, the
// first page number and the CSV file. Returns nothing when CheckArgs refuses the input, and the
// caller then ends without output.
std::optional<Args> ParseArgs(const mdlACT::ReportArgs& in, platform::Messages& messages)
{
    if (!mdlACT::CheckArgs(in, 6, messages))
        return std::nullopt;
    Args a;
    a.workFile = in.workFile;
    a.title = in.title;
    a.date = in.date;
    // Every output value other than "1" means the printer.
    a.printer = in.output != QStringLiteral("1");
    a.partFrom = in.cells[0];
    a.partTo = in.cells[1];
    // Only the low byte is kept: 256 becomes 0 and -1 becomes 255. A text that is no number gives
    // 0, which switches the extra specification rows off.
    a.kikaku = in.cells[2].trimmed().toInt() & 0xff;
    a.basyo = in.cells[3].trimmed().toInt() & 0xff;
    a.startPage = in.cells[4].trimmed().toInt();
    a.csvFile = in.cells[5].trimmed();
    return a;
}

// A linear search in table order, so the first of several entries with the same code wins.
std::optional<QString> Names::find(const std::vector<std::pair<QString, QString>>& table, const QString& code)
{
    for (const auto& [c, name] : table)
        if (c == code)
            return name;
    return std::nullopt;
}

namespace {

// Expects the code in the first column and the name in the second, and appends in the order the
// query returns them, which decides between duplicates in Names::find.
void saglstFill(platform::db::Connection& c, const QString& sql, std::vector<std::pair<QString, QString>>& into)
{
    for (auto rs = c.query(sql); !rs->eof(); rs->moveNext())
        into.emplace_back(rs->text(0), rs->text(1));
}

// An open project is asked first, then the unit master file. With neither, the map stays empty and
// the unit cells show nothing. Only the codes the lines use are taken.
QHash<QString, QString> saglstUnits(const UnitSource& source, const QSet<QString>& codes)
{
    QHash<QString, QString> units;
    if (source.project) {
        app::OpenProject& p = *source.project;
        // Clears the cache kind when the block is left, also when loadNames or a lookup throws.
        // The names are copied into the result before that happens.
        struct Hold {
            app::OpenProject& p;
            ~Hold() { p.names().clear(kUnitCacheKind); }
        } hold{p};
        p.loadNames(kUnitCacheKind);
        for (const QString& code : codes)
            if (const auto* e = p.names().find(kUnitCacheKind, code))
                units.insert(code, e->name);
        return units;
    }
    if (source.unitMasterFile.isEmpty() || !QFileInfo::exists(source.unitMasterFile))
        return units;
    auto c = platform::db::Connection::open(app::JetSettings(source.unitMasterFile));
    for (auto rs = c->query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ")); !rs->eof(); rs->moveNext()) {
        const QString code = rs->text(0);
        // The first record of a duplicated unit code is kept.
        if (codes.contains(code) && !units.contains(code))
            units.insert(code, rs->text(1));
    }
    return units;
}

} // namespace

// Lines are moved about by the sorts, so they hold only numbers, views and references. The
// characters belong to the Data (its texts and nameChars), and a Line must not outlive it.
static_assert(std::is_trivially_copyable_v<Line>);

// Copies a text into storage that does not move and returns a view of the copy. Earlier blocks are
// kept when a new one is begun, so views given out before stay valid as long as this object lives.
QStringView NameChars::keep(QStringView text)
{
    constexpr qsizetype kBlock = 16384;
    const qsizetype n = text.size();
    // A text is never split over two blocks. With 4 characters left, a text of 10 begins a new
    // block of 16384, leaving 16374, and the 4 stay unused. A text longer than a block gets one of
    // its own size.
    if (n > left_) {
        const qsizetype size = std::max(n, kBlock);
        blocks_.push_back(std::make_unique<char16_t[]>(size_t(size)));
        free_ = blocks_.back().get();
        left_ = size;
    }
    char16_t* const at = free_;
    std::copy(text.utf16(), text.utf16() + n, at);
    free_ += n;
    left_ -= n;
    return QStringView(at, n);
}

// Reads all that the run needs, so the connections may be closed once it returns. The writer is
// asked for only when something must be written; if none is given, the writes go through work.
// Errors of the line and name queries pass to the caller.
Data DataOpen(platform::db::Connection& work, const Args& args, const UnitSource& units, platform::db::Connection* project,
              const std::function<platform::db::Connection&()>& writer)
{
    Data d;
    const auto writes = [&]() -> platform::db::Connection& { return writer ? writer() : work; };
    // The finishes the range chooses: their first line carries the list part
    // code. A work file made before the table existed gets it.
    if (!work.tableExists(QStringLiteral("仕上リスト連番")))
        for (const auto& t : schema::finishListWorkTables())
            if (t.name == QStringLiteral("仕上リスト連番"))
                writes().createTable(t);
    // The table is rewritten only when it does not hold that set already
    // (a second print of the same range writes nothing); the lines are
    // chosen by the set in memory.
    const QString inRange = QStringLiteral(" FROM P_仕上ﾘｽﾄB1 WHERE 仕上ﾘｽﾄ部位ｺｰﾄﾞ >= ? AND 仕上ﾘｽﾄ部位ｺｰﾄﾞ <= ?");
    // The elements are optional so that a Null number takes part in the comparison too, instead of
    // making the two sets differ on each run.
    std::vector<std::optional<qlonglong>> chosen, kept;
    for (auto rs = work.query(QStringLiteral("SELECT DISTINCT 連番") + inRange, {args.partFrom, args.partTo}); !rs->eof();
         rs->moveNext())
        chosen.push_back(saglstRenbanAt(*rs, 0));
    for (auto rs = work.query(QStringLiteral("SELECT 連番 FROM 仕上リスト連番")); !rs->eof(); rs->moveNext())
        kept.push_back(saglstRenbanAt(*rs, 0));
    // Neither query orders its rows, so both lists must be sorted before they can be compared. A
    // number stored twice in the table also makes them differ and leads to a refill.
    std::sort(chosen.begin(), chosen.end());
    std::sort(kept.begin(), kept.end());
    if (chosen != kept) {
        platform::db::Connection& w = writes();
        // Delete and insert go in one transaction: if either fails, the rollback leaves the former
        // set in place and the error goes on to the caller. The two reading loops above have
        // released their recordsets by now.
        w.beginWriteTrans();
        try {
            w.execute(QStringLiteral("DELETE FROM 仕上リスト連番"));
            w.execute(QStringLiteral("INSERT INTO 仕上リスト連番 (連番) SELECT DISTINCT 連番") + inRange, {args.partFrom, args.partTo});
            w.commitTrans();
        } catch (...) {
            w.rollbackTrans();
            throw;
        }
    }
    // Null numbers are left out, matching the loop below, which skips lines without a number.
    std::unordered_set<qlonglong> finishes;
    for (const auto& r : chosen)
        if (r)
            finishes.insert(*r);
    // Read without the project, the work file holds no options unless it
    // was given them: the list order then, as when they cannot be read.
    if (!project && !work.tableExists(QStringLiteral("オプションＶ５"))) {
        d.codeNum = true;
    } else {
        try {
            d.codeNum = finishlist::Is_SiageCodeNum(project ? *project : work);
        } catch (const platform::Error&) {
            d.codeNum = true;
        }
    }
    // The range is applied here to the finish-table part code, while the finishes were chosen by
    // the list part code, so a line must pass both tests. The code below addresses the columns by
    // their place (0 to 18); a change to the column list must be carried through to kTextFields
    // and the numbered reads.
    auto rs = work.query(QStringLiteral(
                             "SELECT 連番, 枝番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 集計先部位ｺｰﾄﾞ, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                             "場所名称, 仕上名称, 規格名称, 単位, 振替科目, 仕上名称ｺｰﾄﾞ科目, 変換係数, 改行数, 集計ｺｰﾄﾞ, 資料有無, "
                             "合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ FROM P_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ >= ? AND 仕上表部位ｺｰﾄﾞ <= ?"),
                         {args.partFrom, args.partTo});
    QSet<QString> unitCodes;
    const QString* lastUnit = nullptr;
    // The text fields of a row are read in one call; a text the line before
    // held in the same field is shared with it (codes, units, flags and
    // specifications mostly repeat from line to line).
    // The two flags are read with them: a flag without a text (Null or
    // empty) is 0, as its Value reads, and only one with a text is read as
    // a number. The finish-table codes, last, are read only where they
    // order the lines (character finish codes).
    static constexpr int kTextFields[] = {7, 8, 9, 10, 11, 12, 15, 16, 2, 3, 4, 13, 17, 18, 5, 6};
    // The index k used below is a place in kTextFields, not a query column: k = 8 is column 2, the
    // list part code, and k = 11 is column 13, the factor. Leaving out the last two reads 14 of
    // the 16, which is why columns 5 and 6 must stay at the end.
    const size_t fieldCount = d.codeNum ? std::size(kTextFields) - 2 : std::size(kTextFields);
    std::array<QStringView, std::size(kTextFields)> views;
    std::array<const QString*, std::size(kTextFields)> last{};
    // The line keeps a reference to the stored text, so the container behind d.texts must not move
    // its elements. Only the directly preceding text is compared: the run A, A, B, A stores three
    // texts. Equal addresses therefore mean equal texts, but different addresses do not mean
    // different ones.
    const auto text = [&](size_t k) {
        const QString* const kept = last[k];
        const QStringView v = views[k];
        if (!kept || kept->size() != v.size() || !std::equal(v.utf16(), v.utf16() + v.size(), kept->utf16()))
            last[k] = &d.texts->emplace_back(v.toString());
        return LineText(*last[k]);
    };
    std::array<QStringView, std::size(kTextFields)> lastName;
    // Place and finish names are kept as bare characters. The comparison is with the kept copy,
    // and a null view means that nothing has been kept for this field yet.
    const auto name = [&](size_t k) {
        if (lastName[k].data() == nullptr || views[k] != lastName[k])
            lastName[k] = d.nameChars->keep(views[k]);
        return lastName[k];
    };
    // The whole-number fields are read as numbers where the row holds them
    // so, a Null as a Null of its own (another stored form through its Value).
    const Value null = Value::null();
    // Returns a reference, so the Null it may refer to is declared outside the lambda and lives as
    // long as the loop.
    const auto valueAt = [&](int field) -> const Value& { return rs->isNullAt(field) ? null : rs->value(field); };
    // The result type is taken from the given converter: an optional for saglstRenban, a qlonglong
    // for saglstNumber and an int for saglstFlag. A stored whole number is cast to it directly,
    // anything else goes through the converter.
    const auto number = [&](int field, const auto& fromValue) {
        std::int64_t n = 0;
        return rs->numberAt(field, n) ? decltype(fromValue(Value()))(n) : fromValue(valueAt(field));
    };
    // Only a starting size: a finish can have several lines, and the vector grows as needed. The
    // reference l below is valid just until the next line is added.
    d.lines.reserve(chosen.size());
    for (; !rs->eof(); rs->moveNext()) {
        rs->textViews(std::span(kTextFields).first(fieldCount), std::span(views).first(fieldCount));
        const std::optional<qlonglong> renban = number(0, saglstRenban);
        if (!renban || !finishes.count(*renban))
            continue;
        Line& l = d.lines.emplace_back();
        l.renban = *renban;
        if (!d.codeNum) {
            l.tablePart = text(14);
            l.tableFinish = text(15);
        }
        l.place = name(0);
        l.finishName = name(1);
        l.specName = text(2);
        l.unit = text(3);
        l.furikae = text(4);
        l.kamoku = text(5);
        l.shukei = text(6);
        l.shiryo = text(7);
        l.edaban = number(1, saglstNumber);
        // The list part code and the factor share their texts; an empty
        // one (Null or empty) keeps none.
        if (!views[8].isEmpty())
            l.listPart = text(8);
        else
            l.listPartNull = rs->isNullAt(2);
        l.listFinish = text(9);
        l.sumPart = text(10);
        if (!views[11].isEmpty())
            l.factor = text(11);
        // A whole number is stored in the line itself. Any other form, Null included, is put aside
        // in d.values, and the line holds its index; detailFormat takes an index of 0 or more as
        // the sign to look there.
        if (std::int64_t n = 0; rs->numberAt(14, n)) {
            l.breaks = n;
        } else {
            l.breaksValue = int(d.values.size());
            d.values.push_back(valueAt(14));
        }
        l.gosei = views[12].isEmpty() ? 0 : number(17, saglstFlag);
        l.ketsugo = views[13].isEmpty() ? 0 : number(18, saglstFlag);
        if (&l.unit.str() != lastUnit) { // lines mostly repeat their unit, kept once
            lastUnit = &l.unit.str();
            unitCodes.insert(*lastUnit);
        }
    }
    // The line query is released before the name and specification queries start. The views into
    // its rows are not used beyond this point.
    rs.reset();
    // Orders by finish number, then branch number. The sort is skipped when the rows already came
    // in this order; otherwise it is stable, so lines with equal keys keep their stored order.
    const auto listOrder = [](const Line& a, const Line& b) { return std::tie(a.renban, a.edaban) < std::tie(b.renban, b.edaban); };
    if (d.codeNum) {
        if (!std::is_sorted(d.lines.begin(), d.lines.end(), listOrder))
            std::stable_sort(d.lines.begin(), d.lines.end(), listOrder);
    }
    else
        std::stable_sort(d.lines.begin(), d.lines.end(), [](const Line& a, const Line& b) {
            // The codes are compared as texts after their leading zeros are dropped: "0012" and
            // "12" stand together, and "10" comes before "9". The branch number orders the lines
            // within one code.
            return std::tuple(a.tablePart.str(), saglstCodeKey(a.tableFinish), a.edaban) <
                   std::tuple(b.tablePart.str(), saglstCodeKey(b.tableFinish), b.edaban);
        });
    // Without lines the names are not loaded; ActMain ends the run on an empty list.
    if (d.lines.empty())
        return d;
    saglstFill(work, QStringLiteral("SELECT 分類3, 分類名称 FROM 部位名称"), d.names.bui);
    saglstFill(work, QStringLiteral("SELECT 分類2, 分類名称 FROM 科目名称"), d.names.kamoku);
    d.names.units = saglstUnits(units, unitCodes);
    if (args.kikaku != 0) {
        QStringList cols{QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("枝番")};
        // Adds 49 columns, numbered 2 to 50, after the three key columns. Number 2 is thus at
        // place 3 and goes to index 0 of SpecLines, and kSpecLines may not exceed 49.
        for (int n = 2; n <= 50; ++n)
            cols << schema::numbered(u"規格名称", n);
        for (auto s = work.query(QStringLiteral("SELECT %1 FROM O_仕上ﾘｽﾄB2").arg(cols.join(QStringLiteral(", "))));
             !s->eof(); s->moveNext()) {
            // The codes are used as stored. detailFormat looks the record up with the trimmed part
            // code and the finish code passed through LSpaceToZero, so both forms must agree for a
            // match.
            const SpecKey key{s->text(0), s->text(1), saglstNumber(s->value(2))};
            if (d.specs.count(key))
                continue; // the first record of a line counts
            SpecLines lines;
            for (int i = 0; i < kSpecLines; ++i)
                lines[size_t(i)] = s->text(3 + i);
            d.specs.emplace(key, std::move(lines));
        }
    }
    return d;
}

// ---- the reader ----

QString Reader::partName(const QString& code) const
{
    // The code goes through LSpaceToZero before the search, and an unknown code gives one blank.
    return Names::find(data_.names.bui, saglstText(kyotu::LSpaceToZero(code))).value_or(kSaglstBlank);
}

// Brings the current line's codes into the Cur fields. Blank codes leave the earlier ones
// standing, so a follow-up line inherits its part, sum part and finish. For the first line neither
// RowKind nor PartChanged is set here, as there is nothing before it to be separated from.
void Reader::take(bool first)
{
    const Line& l = line();
    const QString& part = l.listPart;
    const QString& finish = l.listFinish;
    // A Null part code, or blank part and finish codes together, keeps the part and leaves
    // PartChanged as it was. An empty part code that is not Null, with a finish code present, is
    // taken as a new value and becomes six blanks.
    if (!l.listPartNull && (!saglstBlank(part) || !saglstBlank(finish))) {
        // A part taken again keeps its code and name (lines mostly repeat it).
        if (!first && partTaken_ && saglstSame(part, takenPart_)) {
            PartChanged = false;
        } else {
            takenPart_ = part;
            partTaken_ = true;
            takePart(part, first);
        }
    }
    const QString& sum = l.sumPart;
    if (!saglstBlank(sum) && (!sumTaken_ || !saglstSame(sum, takenSum_))) {
        sumTaken_ = true;
        takenSum_ = sum;
        // Cut and padded to six characters: "12" becomes "12" and four blanks, "1234567" becomes
        // "123456". The name is still looked up by the whole code.
        CurSumPartCode = sum.left(6).leftJustified(6, u' ');
        CurSumPartName = partName(sum);
    }
    // A finish code on a later line sets RowKind to 1, which makes the handler put a blank row
    // before that line. Without a code the line belongs to the same finish and follows directly.
    if (first) {
        CurFinishCode = saglstBlank(finish) ? QString() : saglstText(kyotu::LZeroToSpace(finish));
    } else if (!saglstBlank(finish)) {
        CurFinishCode = saglstText(kyotu::LZeroToSpace(finish));
        RowKind = 1;
    } else {
        RowKind = 0;
    }
}

void Reader::takePart(const QString& part, bool first)
{
    const QString code = part.left(6).leftJustified(6, u' ');
    // Must be compared before CurPartCode is overwritten. Blanks at the ends do not count as a
    // change.
    if (!first)
        PartChanged = code.trimmed() != CurPartCode.trimmed();
    CurPartCode = code;
    CurPartName = partName(part);
}

// Must run before line() is used. With no lines it only raises DataEndFlg and takes nothing.
void Reader::ReadFirst()
{
    pos_ = 0;
    partTaken_ = sumTaken_ = false;
    DataEndFlg = data_.lines.empty();
    if (!DataEndFlg)
        take(true);
}

// At the last line the position and the Cur fields stay where they are. RowKind 3 makes the
// handler fill the page with blank rows, and clearing PartChanged keeps the rule off the first of
// them unless it is the last row of the page.
bool Reader::ReadNext()
{
    if (DataEndFlg || pos_ + 1 >= data_.lines.size()) {
        DataEndFlg = true;
        RowKind = 3;
        PartChanged = false;
        return false;
    }
    ++pos_;
    take(false);
    return true;
}

// ---- the layout ----

namespace {

platform::report::Layout saglstLayout()
{
    const auto font = [](double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; };
    // The 13 edges of the 12 columns, in twips. Header and detail draw their vertical lines from
    // the same list; the captions and field positions below repeat the values and must be changed
    // along with it.
    const int borders[] = {0, 1620, 1960, 5760, 8700, 9180, 9885, 11565, 12105, 13995, 14402, 14677, 15188};
    constexpr int kWidth = 15188, kHeader = 1215, kRow = 225;
    LayoutBuilder b(QStringLiteral("apPrintSaglstB1"));
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(737, 1134, 283, 0);
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), kHeader)
        .font(font(9))
        .label(QStringLiteral("Hed帳表名"), 0, 0, 3600, 210, QStringLiteral("（仕上　仕上リスト）"))
        .font(font(12))
        .field(QStringLiteral("Hedタイトル"), 615, 220, 10771, 270, QString(), Align::Center)
        .font(font(9))
        .field(QStringLiteral("Hed日付"), 11680, 270, 1590, 210)
        .field(QStringLiteral("Hedページ"), 14402, 270, 1080, 210)
        .line(QStringLiteral("HedLine1"), 0, 680, kWidth, 680)
        .line(QStringLiteral("HedLine2"), 0, 1180, kWidth, 1180);
    // These lines run down to the bottom of the header and the detail ones over the full row
    // height, so that they join into one line down the page.
    for (size_t i = 0; i < std::size(borders); ++i)
        b.line(QStringLiteral("HedV%1").arg(i), borders[i], 680, borders[i], kHeader);
    b.line(QStringLiteral("HedVHidden"), 14855, 680, 14855, kHeader);
    // last() is the element added just before, so this has to follow its line directly.
    b.last().visible = false;
    const struct {
        const char* name;
        int from, to;
        const char16_t* caption;
        Align align;
    } captions[] = {
        {"Label1", 0, 1620, u" ｺｰﾄﾞ 部位名称", Align::Left},
        {"Label12", 1620, 1960, u"合成", Align::Center},
        {"Label2", 1960, 5760, u"ｺｰﾄﾞ       仕　上　名　称", Align::Left},
        {"Label3", 5760, 8700, u"規　格　名　称", Align::Center},
        {"Label4", 8700, 9180, u"単位", Align::Center},
        {"Label5", 9180, 9885, u"変換係数", Align::Center},
        {"Label11", 9885, 11565, u" ｺｰﾄﾞ 集計先部位名称", Align::Left},
        {"Label10", 11565, 12105, u"改行数", Align::Center},
        {"Label6", 12105, 13995, u"科　目　名　称", Align::Center},
        {"Label13", 13995, 14402, u"結合", Align::Center},
        {"Label8", 14402, 14677, u"資", Align::Center},
        {"Label9", 14677, 15188, u"集計", Align::Center},
    };
    b.font(font(7));
    // Each caption is set in 30 twips from both edges: the first column, 0 to 1620, gets a label
    // at 30 with a width of 1560.
    for (const auto& c : captions)
        b.label(QString::fromLatin1(c.name), c.from + 30, 810, c.to - c.from - 60, 200, QString::fromUtf16(c.caption),
                c.align);
    // Hidden on the page, but SiageListCsvMap names this label for a column title, so it has to
    // stay in the layout.
    b.label(QStringLiteral("Label7"), 14430, 810, 350, 200, QStringLiteral("細目"));
    b.last().visible = false;

    b.section(SectionKind::Detail, QStringLiteral("Detail"), kRow).font(font(7));
    const struct {
        const char* name;
        int left, width;
        Align align;
    } fields[] = {
        {"fld部位コード", 30, 320, Align::Left},        {"fld部位名称", 375, 1200, Align::Left},
        {"fld合成", 1620, 330, Align::Center},          {"fld仕上コード", 2000, 825, Align::Left},
        {"fld仕上名称", 2775, 3045, Align::Left},       {"fld規格名称", 5775, 2970, Align::Left},
        {"fld単位", 8685, 480, Align::Center},          {"fld変換係数", 9180, 690, Align::Right},
        {"fld集計先部位CD", 9960, 320, Align::Left},    {"fld集計先部位名称", 10335, 1200, Align::Left},
        {"fld改行", 11670, 375, Align::Right},          {"fld科目名称", 12135, 1875, Align::Left},
        {"fld結合", 14010, 390, Align::Center},         {"fld資", 14415, 255, Align::Right},
        {"fld集計", 14805, 270, Align::Right},          {"fld細目", 14430, 350, Align::Right},
    };
    // fld資 stands 30 twips left of its column's border so that its
    // right-aligned flag ends inside the column and not on the rule.
    for (const auto& f : fields) {
        const QString name = QString::fromUtf8(f.name);
        const int top = name == kPartCode || name == kFinishCode ? 10 : 15;
        b.field(name, f.left, top, f.width, 195, QString(), f.align);
    }
    // Relies on that field being the last entry of the table; a new field must be put in before
    // it.
    b.last().visible = false; // fld細目
    for (size_t i = 0; i < std::size(borders); ++i)
        b.line(QStringLiteral("DetV%1").arg(i), borders[i], 0, borders[i], kRow);
    b.line(QStringLiteral("DetVHidden"), 14855, 0, 14855, kRow);
    b.last().visible = false;
    // Hidden by default; detailFormat switches it through partRule_ on each row it forms.
    b.line(QStringLiteral("brk_Line"), 0, 217, kWidth, 217);
    b.last().visible = false;
    b.section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    return b.build();
}

} // namespace

platform::report::Layout apPrintSaglstB1()
{
    // Built once; every run formats a copy of its own (whose texts share
    // the built ones until the run sets them).
    static const platform::report::Layout built = saglstLayout();
    return built;
}

// Registers 14 titles and 14 detail fields, which must stay in the same order for each title to
// stand over its own column. The sum part code and name are not registered.
void SiageListCsvMap::RegisterItems(platform::report::CsvWriter& w)
{
    const QString ph = QStringLiteral("PageHeader");
    int col = 1;
    // Used where one page caption covers both code and name: the file has two columns there, so
    // each gets a text of its own.
    const auto fixedText = [&](const char* text) { w.addItem(1, col, ph, QString(), QString::fromUtf8(text)); };
    const auto label = [&](const char* name) { w.addItem(1, col, ph, QString::fromLatin1(name)); };
    fixedText("ｺｰﾄﾞ");
    fixedText("部位名称");
    label("Label12");
    fixedText("ｺｰﾄﾞ");
    fixedText("仕上名称");
    for (const char* name : {"Label3", "Label4", "Label5", "Label10", "Label6", "Label13", "Label7", "Label8", "Label9"})
        label(name);
    // The detail items start again at the first column.
    col = 1;
    const QString d = QStringLiteral("Detail");
    for (const char* f : {"fld部位コード", "fld部位名称", "fld合成", "fld仕上コード"})
        w.addItem(1, col, d, QString::fromUtf8(f));
    // The finish name keeps the full-width blank its line row begins with.
    w.addItem(1, col, d, kFinishName, {}, {}, {}, platform::report::CsvWriter::Trim::Right);
    for (const char* f : {"fld規格名称", "fld単位", "fld変換係数", "fld改行", "fld科目名称", "fld結合", "fld細目", "fld資", "fld集計"})
        w.addItem(1, col, d, QString::fromUtf8(f));
}

// ---- the rows ----

clsPrintSaglstB1::clsPrintSaglstB1(mdlACT::RunContext& ctx, const Args& args, const Data& data)
    : ReportHandler(ctx), args_(args), data_(data), reader_(data)
{
}

clsPrintSaglstB1::~clsPrintSaglstB1() = default;

// An unknown unit code and a name of blanks only both give one blank, which the caller shows as an
// empty cell.
QString clsPrintSaglstB1::unitText(const Line& l) const
{
    const auto at = data_.names.units.constFind(l.unit);
    if (at == data_.names.units.constEnd())
        return kSaglstBlank;
    const QString name = at->trimmed();
    return name.isEmpty() ? kSaglstBlank : name;
}

QString clsPrintSaglstB1::kamokuText(const Line& l) const
{
    // The transfer account goes before the line's own account code; the latter is used only when
    // the former is blank.
    const QString code = !saglstBlank(l.furikae) ? l.furikae : l.kamoku;
    if (saglstBlank(code))
        return kSaglstBlank;
    const auto name = Names::find(data_.names.kamoku, saglstText(kyotu::LSpaceToZero(code)));
    if (!name)
        return kSaglstBlank;
    const QString cut = func::SjisCutB(*name, 24);
    return cut.isEmpty() ? kSaglstBlank : cut;
}

// Finds the controls once, so that the rows need no search by name; the pointers refer to this
// report's own layout. All remembered cell texts are dropped, because they belong to an earlier
// run.
void clsPrintSaglstB1::initialize(Report& r)
{
    for (size_t k = 0; k < fields_.size(); ++k)
        fields_[k] = &r.layout().control(kSaglstFields[qsizetype(k)]);
    // Treats all cells as possibly filled, so the first drawn row clears each one it does not set.
    keptCells_ = ~0u;
    partRule_ = &r.layout().control(QStringLiteral("brk_Line"));
    lastFactor_ = nullptr;
    lastFactorText_.clear();
    breaksShown_ = unitShown_ = kamokuShown_ = shukeiShown_ = Shown{};
    lastShukei_ = nullptr;
    // A null text means "no code seen yet" to csvCodes, so these are set to null and not merely to
    // an empty value.
    csvPartCode_ = csvPartTrimmed_ = csvFinishCode_ = csvFinishTrimmed_ = QString();
    ctx_.PageEndCnt = 0;
    if (!ctx_.CsvFileName.isEmpty() && ctx_.services) {
        csv_ = std::make_unique<SiageListCsvMap>(ctx_, ctx_.services->messages());
        csv_->ClrCsvErr();
        csvHeader_ = true;
        csv_->CsvItemSet(r.layout());
        // Binds the columns in the order of kSaglstFields; format must hand over its texts in that
        // same order.
        csvDetail_ = csv_->writer().bind(QStringLiteral("Detail"), kSaglstFields);
    }
}

// Puts the row state back to its beginning and takes the first line, which must happen before a
// detail row is formed.
void clsPrintSaglstB1::reportStart(Report&)
{
    pageNo_ = mdlACT::FirstPageNumber(ctx_, args_.startPage);
    finished_ = false;
    ended_ = false;
    // Cleared only here, while the part and finish codes are cleared on each page. A sum part that
    // goes on over a page break is therefore not repeated by an ordinary first row.
    lastShownSumPart_.clear();
    placePart_.clear();
    placeFinish_.clear();
    placeRowPending_ = specPending_ = false;
    csvLastPart_.clear();
    csvLastFinish_.clear();
    reader_.ReadFirst();
}

// Reacts to the cancel flag only in a printer run. It then marks the run as aborted and cancels
// the report, and the callers form nothing more.
bool clsPrintSaglstB1::stopped(Report& r)
{
    if (ctx_.PrnOutFlg != 1 || ctx_.PrnCancelFlg == 0)
        return false;
    ctx_.PrnAbortFlg = -1;
    r.cancel();
    return true;
}

void clsPrintSaglstB1::format(Report& r, Section& s)
{
    if (s.kind == SectionKind::PageHeader) {
        headFormat(r);
        // The title line is written once, with the first page header. csvHeader_ must still be set
        // while headFormat runs, as that flag is what makes a CSV run fill in the header texts.
        if (csv_ && csv_->IsCsvOut() && csvHeader_) {
            csv_->CsvOpen(QString());
            csv_->CsvPut(QStringLiteral("PageHeader"));
            csvHeader_ = false;
        }
    } else if (s.kind == SectionKind::Detail) {
        // No row was formed, so no CSV line may be written either.
        if (!detailFormat(r, s))
            return;
        // Character codes stand left; numeric ones keep their blanks for zeros.
        if (QString& code = fields_[kcFinish]->text; !data_.codeNum && shown(kcFinish) && !saglstBlank(code)) {
            // Removes leading blanks only, "  A1" becoming "A1". Just the cell is changed; the
            // reader's code keeps its blanks for later comparisons.
            qsizetype n = 0;
            while (n < code.size() && code.at(n) == u' ')
                ++n;
            code = code.mid(n);
        }
        if (csv_ && csv_->IsCsvOut()) {
            // Cells this row did not set may still hold an earlier row's text in a CSV run, so
            // they are handed over as empty views.
            std::array<QStringView, std::tuple_size_v<decltype(fields_)>> texts;
            for (size_t k = 0; k < fields_.size(); ++k)
                texts[k] = fields_[k]->visible && shown(k) ? QStringView(fields_[k]->text) : QStringView();
            csv_->CsvPut(csvDetail_, texts.data());
        }
    }
}

void clsPrintSaglstB1::headFormat(Report& r)
{
    if (stopped(r))
        return;
    // A CSV run draws no page: its header's texts are read once, for the
    // file's title line.
    if (ctx_.CsvFileName.isEmpty() || csvHeader_) {
        auto& l = r.layout();
        l.setText(QStringLiteral("Hed帳表名"), QStringLiteral("（仕上　仕上リスト）"));
        l.setText(QStringLiteral("Hedタイトル"), QStringLiteral("*** ") + args_.title + QStringLiteral(" ***"));
        l.setText(QStringLiteral("Hed日付"), args_.date);
        // The number is padded to four places, so page 7 reads "PAGE-" followed by three blanks
        // and 7.
        l.setText(QStringLiteral("Hedページ"), QStringLiteral("PAGE-") + QString::number(pageNo_).rightJustified(4, u' '));
    }
    // Already the number of the next page, which is why endOnce takes one off again. Clearing the
    // last shown codes below makes the first row of the page show part and finish once more.
    ++pageNo_;
    rowCount_ = 0;
    lastShownPart_.clear();
    lastShownFinish_.clear();
    // Drops a separator row that would otherwise stand at the top of the new page.
    reader_.RowKind = 0;
    reader_.PartChanged = false;
}

// The file has no pages, so the codes that each page repeats on its first row are emptied here.
// The trimmed forms are made again only when the reader's code changes.
void clsPrintSaglstB1::csvCodes()
{
    if (csvPartCode_.isNull() || !saglstSame(reader_.CurPartCode, csvPartCode_)) {
        csvPartCode_ = reader_.CurPartCode;
        csvPartTrimmed_ = csvPartCode_.trimmed();
    }
    if (csvFinishCode_.isNull() || !saglstSame(reader_.CurFinishCode, csvFinishCode_)) {
        csvFinishCode_ = reader_.CurFinishCode;
        csvFinishTrimmed_ = csvFinishCode_.trimmed();
    }
    const QString& part = csvPartTrimmed_;
    const QString& finish = csvFinishTrimmed_;
    if (!saglstBlank(cellText(kcPart)) && saglstSame(part, csvLastPart_)) {
        fields_[kcPart]->text = QString();
        fields_[kcPartName]->text = QString();
    }
    // Needs the part of the rows before, so csvLastPart_ may be updated only after this test. The
    // same finish code under another part is kept.
    if (!saglstBlank(cellText(kcFinish)) && saglstSame(csvLastPart_, part) && saglstSame(csvLastFinish_, finish))
        fields_[kcFinish]->text = QString();
    if (!saglstBlank(cellText(kcPart)))
        csvLastPart_ = part;
    if (!saglstBlank(cellText(kcFinish)))
        csvLastFinish_ = finish;
}

// Forms one row per call. A line gives an optional place row, then its name row, then further
// specification rows; between finishes comes a blank row. Returns false, without asking for
// another row, when the run was stopped or the last page is full.
bool clsPrintSaglstB1::detailFormat(Report& r, Section& s)
{
    // The section is used again for each row, so the page break set by the last row of a page must
    // be taken back.
    s.newPageAfter = false;
    if (stopped(r) || finished_)
        return false;
    ++rowCount_;
    // The row's cells are set as they are decided; a cell the row leaves
    // unset is cleared once they are (a cell that keeps its text is not
    // written again).
    rowCells_ = 0;
    const auto put = [&](int k, const QString& text) {
        // Marked even when the text below need not be written; otherwise clearUnset would empty a
        // cell that is in use.
        rowCells_ |= 1u << k;
        QString& cell = fields_[size_t(k)]->text;
        if (!cell.isSharedWith(text) || cell.constData() != text.constData() || cell.size() != text.size())
            cell = text;
    };
    const auto putNew = [&](int k, QString&& text) {
        rowCells_ |= 1u << k;
        fields_[size_t(k)]->text = std::move(text);
    };
    // The name cell is written into its own text where it holds it alone
    // (its room is kept from row to row).
    const auto putName = [&](QStringView lead, QStringView text) {
        rowCells_ |= 1u << kcFinishName;
        QString& name = fields_[kcFinishName]->text;
        // A shared text is replaced by an empty one first, so that resize does not copy characters
        // that are overwritten anyway.
        if (!name.isDetached())
            name = QString();
        name.resize(lead.size() + text.size());
        char16_t* const out = reinterpret_cast<char16_t*>(name.data());
        // The inner copy writes the lead and returns the place behind it, where the text goes on:
        // a lead of one character and a name of five fill the six made room for.
        std::copy(text.utf16(), text.utf16() + text.size(), std::copy(lead.utf16(), lead.utf16() + lead.size(), out));
    };
    // Only the cells an earlier row set can hold a text. A run that draws
    // no page (a CSV run) leaves their texts in place, unshown: a cell set
    // again to the text it holds is not written again.
    const auto clearUnset = [&] {
        // Visits the set bits from the lowest up: with cells 0, 1 and 3 kept and only 1 set now,
        // cells 0 and 3 are cleared. The mask holds the starting value of all ones within the
        // existing fields.
        if (r.drawing())
            for (std::uint32_t left = keptCells_ & ~rowCells_ & ((1u << fields_.size()) - 1); left != 0; left &= left - 1)
                fields_[size_t(std::countr_zero(left))]->text.clear();
        keptCells_ = rowCells_;
    };
    // A separator row has no cell texts; at most it carries the rule.
    const bool separator = reader_.RowKind != 0;
    if (separator) {
        clearUnset();
        // Stays at 2 once the data has ended, so the following rows are blank as well until the
        // page is full.
        reader_.RowKind = 2;
    } else {
        const Line& line = reader_.line();
        // An earlier row may have reduced these two cells to 4 pt.
        fields_[kcFinishName]->font.size = 7;
        fields_[kcSpec]->font.size = 7;
        const auto partCells = [&] {
            put(kcPart, reader_.CurPartCode);
            putNew(kcPartName, func::SjisCutB(reader_.CurPartName, 16));
        };
        const auto sumCells = [&] {
            put(kcSumPart, reader_.CurSumPartCode);
            putNew(kcSumName, func::SjisCutB(reader_.CurSumPartName, 16));
        };
        // A further specification row of the same line. specIndex_ is the number of the
        // specification name: the name row leaves it at 1, the first row here makes it 2 and shows
        // element 0.
        if (args_.kikaku != 0 && specPending_ && spec_) {
            if (specIndex_ < 50)
                ++specIndex_;
            const QString& text = (*spec_)[size_t(specIndex_ - 2)];
            fields_[kcSpec]->font.size = saglstNameSize(text);
            put(kcSpec, text);
            // The specification runs on over a page break, so the codes are shown again at the top
            // and remembered as shown, which keeps the next line from repeating them.
            if (rowCount_ == 1) {
                partCells();
                sumCells();
                put(kcFinish, reader_.CurFinishCode);
                lastShownPart_ = reader_.CurPartCode;
                lastShownSumPart_ = reader_.CurSumPartCode;
                lastShownFinish_ = reader_.CurFinishCode;
            }
            // Looks one name ahead: at index 2 it tests element 1, the third name. A blank one
            // ends the sequence, even if later ones are filled; at 50 the first test stops it
            // before an element past the end is read.
            if (specIndex_ >= 50 || saglstBlank((*spec_)[size_t(specIndex_ - 1)]))
                specPending_ = false;
        } else {
            const bool partNew = !saglstSame(reader_.CurPartCode, lastShownPart_);
            if (partNew)
                partCells();
            const bool sumNew = !saglstSame(reader_.CurSumPartCode, lastShownSumPart_);
            if (sumNew)
                sumCells();
            const bool hasPlace = !saglstBlank(line.place);
            // The flag is switched on for the place row and off when the same line comes again for
            // its name row. With basyo 1 each line that has a place name gets such a row;
            // otherwise only a line whose part or finish differs from the one last remembered.
            // This must be decided before placeFinish_ and placePart_ are updated below.
            if (args_.basyo == 1) {
                if (hasPlace)
                    placeRowPending_ = !placeRowPending_;
            } else if (!saglstSame(reader_.CurFinishCode, placeFinish_) || !saglstSame(reader_.CurPartCode, placePart_)) {
                if (hasPlace)
                    placeRowPending_ = !placeRowPending_;
            } else {
                placeRowPending_ = false;
            }
            if (!saglstSame(reader_.CurFinishCode, lastShownFinish_) || partNew || rowCount_ == 1) {
                put(kcFinish, reader_.CurFinishCode);
                lastShownFinish_ = placeFinish_ = reader_.CurFinishCode;
            }
            if (partNew)
                lastShownPart_ = placePart_ = reader_.CurPartCode;
            if (sumNew)
                lastShownSumPart_ = reader_.CurSumPartCode;
            // A place row shows the place name and any codes due. The reader stays on the line, so
            // the next call gives its name row.
            if (placeRowPending_) {
                putName({}, line.place);
            } else {
                if (args_.kikaku != 0) {
                    fields_[kcFinishName]->font.size = saglstNameSize(line.finishName);
                    fields_[kcSpec]->font.size = saglstNameSize(line.specName.str());
                }
                // The full-width blank sets the finish name in from the place names, which are
                // written without it.
                putName(u"　", line.finishName);
                put(kcSpec, line.specName);
                if (line.gosei == 1)
                    putNew(kcGosei, QStringLiteral("合成"));
                if (line.ketsugo == 1)
                    putNew(kcKetsugo, QStringLiteral("結合"));
                if (!unitShown_.made || line.unit != lastUnit_) {
                    lastUnit_ = line.unit;
                    unitShown_ = {true, saglstShown(unitText(line))};
                }
                put(kcUnit, unitShown_.text);
                // A factor's text is made again only where the line holds
                // another kept text (an empty factor shows none).
                if (&line.factor.str() != lastFactor_) {
                    lastFactor_ = &line.factor.str();
                    lastFactorText_ = line.factor.str().isEmpty()
                                          ? QString()
                                          : saglstShown(PrintSaglstf::clsPrintSaglstf::factorText(Value(line.factor.str())));
                }
                put(kcFactor, lastFactorText_);
                // This form is not cached: made is left false, so the next line with a plain
                // number forms its text anew.
                if (line.breaksValue >= 0) {
                    breaksShown_ = {false, saglstShown(PrintSaglstf::clsPrintSaglstf::breaksText(
                                               data_.values[size_t(line.breaksValue)]))};
                } else if (!breaksShown_.made || line.breaks != lastBreaks_) {
                    lastBreaks_ = line.breaks;
                    breaksShown_ = {true, saglstShown(PrintSaglstf::clsPrintSaglstf::breaksText(Value(std::int64_t(line.breaks))))};
                }
                put(kcBreaks, breaksShown_.text);
                // Both codes must be the same for the text to be used again, since either can
                // decide the name.
                if (!kamokuShown_.made || line.furikae != lastFurikae_ || line.kamoku != lastKamoku_) {
                    lastFurikae_ = line.furikae;
                    lastKamoku_ = line.kamoku;
                    kamokuShown_ = {true, saglstShown(kamokuText(line))};
                }
                put(kcKamoku, kamokuShown_.text);
                if (!shukeiShown_.made || &line.shukei.str() != lastShukei_) {
                    lastShukei_ = &line.shukei.str();
                    shukeiShown_ = {true, line.shukei.str().trimmed()};
                }
                put(kcShukei, shukeiShown_.text);
                put(kcShiryo, line.shiryo);
                // Drops the record of the line before, so that its specifications cannot run on
                // under this one.
                spec_ = nullptr;
                if (args_.kikaku != 0) {
                    // Uses the carried-forward codes, so a line without codes of its own finds the
                    // record under the part and finish it belongs to. A record whose first further
                    // name is blank adds no rows.
                    const auto at = data_.specs.find(
                        {reader_.CurPartCode.trimmed(), saglstText(kyotu::LSpaceToZero(reader_.CurFinishCode)), line.edaban});
                    if (at != data_.specs.end() && !saglstBlank(at->second[0])) {
                        spec_ = &at->second;
                        specIndex_ = 1;
                        specPending_ = true;
                    }
                }
            }
        }
        clearUnset();
        // Has to come before ReadNext, because csvCodes compares the codes of the row just formed.
        if (csv_ && csv_->IsCsvOut())
            csvCodes();
        // Moves on only when the line has no row left to give. From here RowKind and PartChanged
        // speak of the next line, not of the row just formed.
        if (!placeRowPending_ && !specPending_)
            reader_.ReadNext();
    }
    // The end of every row: the rule, the blank rows after the data, the page.
    if (rowCount_ == kRowsPerPage)
        reader_.PartChanged = true;
    // When a new part follows, PartChanged is set while the last row of the old part is formed,
    // but the rule waits for the separator row after it. On the last row of the page it is drawn
    // at once.
    partRule_->visible = (reader_.PartChanged && (separator || rowCount_ == kRowsPerPage));
    // After a separator the next row is the waiting line. Once the data has ended, RowKind is left
    // as it is and only the rule is switched off.
    if (separator) {
        if (reader_.DataEndFlg)
            reader_.PartChanged = false;
        else
            reader_.RowKind = 0;
    }
    // The run ends only on a full page: if the data ends at row 10, the rows after it are formed
    // blank up to kRowsPerPage.
    if (rowCount_ == kRowsPerPage && reader_.DataEndFlg)
        finished_ = true;
    if (rowCount_ == kRowsPerPage && !finished_)
        s.newPageAfter = true;
    // Asks for the next row even after the last one; that extra call returns at the top and asks
    // no more.
    r.repeatDetail();
    return true;
}

// Reached from both queryClose and reportEnd; the flag lets only the first of them record the page
// counts and close the CSV file.
void clsPrintSaglstB1::endOnce(Report& r)
{
    if (ended_)
        return;
    ended_ = true;
    ctx_.PrnMaxPage = ctx_.PageEndCnt;
    ctx_.LastPageCnt = pageNo_ - 1;
    ReportHandler::reportEnd(r);
    if (csv_ && csv_->IsCsvOut()) {
        csv_->CsvClose();
        csv_->CsvInit();
    }
    // Comes last because the progress display needs the page count set above.
    if (mdlACT::ShowsOwnPrintProgress(ctx_))
        ctx_.services->startPrintProgress(QStringLiteral("仕上リスト　印刷中"), ctx_.PrnMaxPage);
}

void clsPrintSaglstB1::queryClose(Report& r) { endOnce(r); }
void clsPrintSaglstB1::reportEnd(Report& r) { endOnce(r); }

// Checks the input, loads the data and runs the report. Failures while loading are shown in a
// message box and end the run.
void Entry::ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& in)
{
    ctx.PrnAbortFlg = 0;
    platform::Messages& box = ctx.services->messages();
    const auto args = ParseArgs(in, box);
    if (!args)
        return;
    // Set before the report is made, since initialize, headFormat and stopped read these two to
    // tell a CSV, a printer and another run apart.
    ctx.CsvFileName = args->csvFile;
    ctx.PrnOutFlg = args->printer ? 1 : 0;
    const QString failed = QStringLiteral("データベースを開くことができません。");
    if (!QFileInfo::exists(args->workFile)) {
        box.msgBox(failed, platform::mb::Exclamation);
        return;
    }
    Data data;
    try {
        // The lines are read through a handle that only reads (whose schema
        // leaves out the width checks); a writer is opened only for a due
        // refill of 仕上リスト連番.
        const platform::db::ConnectionSettings settings = app::JetSettings(args->workFile);
        // Stays empty unless DataOpen asks for it; the lambda opens it at the first request and
        // returns the same connection afterwards.
        std::unique_ptr<platform::db::Connection> writer;
        auto work = platform::db::openForReading(settings);
        platform::db::Connection* project = ctx.project ? ctx.project->projectConnectionIfOpen() : nullptr;
        data = DataOpen(*work, *args, UnitSource{ctx.project, unitMaster_}, project, [&]() -> platform::db::Connection& {
            if (!writer)
                writer = platform::db::Connection::open(settings);
            return *writer;
        });
        if (writer)
            writer->close();
        // The Data keeps its own copies of the texts, so the report runs without the work file
        // being open.
        work->close();
    } catch (const platform::Error& e) {
        box.msgBox(QStringLiteral("テーブルを開くことができません。") + e.description(), platform::mb::Exclamation,
                   QStringLiteral("PrintSaglstB1"));
        return;
    }
    // An empty range ends without output and without a message.
    if (data.lines.empty())
        return;
    // A cancel left over from an earlier run would otherwise stop this one at its first page
    // header.
    ctx.PrnCancelFlg = 0;
    ctx.PageEndCnt = 0;
    clsPrintSaglstB1 events(ctx, *args, data);
    Report report(apPrintSaglstB1(), events);
    mdlACT::OutputReport(ctx, report, kDocumentName);
    // Ends the progress display only for a printer run without a CSV file and with IssikiFlg not
    // 1.
    if (ctx.CsvFileName.isEmpty() && ctx.IssikiFlg != 1 && ctx.PrnOutFlg == 1 && ctx.services)
        ctx.services->endPrintProgress();
}

} // namespace PrintSaglstB1
