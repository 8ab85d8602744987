/*
 * Prints the fittings calculation sheet of a work file, or writes it as CSV, one file per finish
 * class. Entry::ActMain parses the cells and hands over to PrintSheet, which has ReadSheet load
 * bodies, items and name lists, then LayOutPages turn them into pages of ready texts. From there
 * the same pages go one of two ways: straight through WriteCsv, or through a Report whose events
 * copy one line at a time into the detail controls. All decisions about headings, page ends and
 * rules are made during the layout, so the two outputs agree. The unit names must be put into the
 * sheet before it is laid out, since the lines take finished texts and not codes.
 */
#include "reports/fittings/tategu_keisan.h"

#include "app/name_sources.h"
#include "app/open_project.h"
#include "app/options.h"
#include "app/workfile.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "fittings/store/codec.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/cost_item/number_format.h"
#include "reports/runtime/dispatch.h"
#include "reports/runtime/field_helpers.h"
#include "reports/runtime/print_csv_out.h"
#include "reports/runtime/view_text_ids.h"

#include <QFileInfo>
#include <array>
#include <bit>
#include <unordered_set>

namespace PrintTateguK {

using platform::Value;
using platform::report::Align;
using platform::report::Font;
using platform::report::Layout;
using platform::report::LayoutBuilder;
using platform::report::LineWeight;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;

namespace {

QString tkTrim(const Value& v) { return mdlACT::FieldText(v).trimmed(); }
// Codes may be stored as numbers or as text; a text yields its leading digits, so both forms of a
// key compare as the same int.
int tkInt(const Value& v) { return v.isNumeric() ? int(v.toInt()) : mdlACT::LeadingDigits(mdlACT::FieldText(v)); }
// True only for a whole number that fits 64 bits. An empty text and a decimal such as "1.5" both
// give false, which decides below whether a code can have a heading name.
bool tkNumeric(const QString& t)
{
    bool ok = false;
    t.trimmed().toLongLong(&ok);
    return ok;
}

// The detail fields in the order of the CSV line, with their columns; a
// left-aligned text starts 15 twips right of its column's rule.
struct TkField {
    const char* name;
    int left, width;
    Align align;
};
// The position in this table is the field's index everywhere: TkIndex, Line::fields, the controls
// found by initialize and the CSV columns follow it. A field added or moved here must be moved in
// TkIndex too, or texts land in the wrong column without any error.
const TkField kTkFields[kFieldCount] = {
    {"fld建具記号", 15, 595, Align::Left},  {"fld内外", 630, 305, Align::Left},       {"fld寸法W", 925, 470, Align::Right},
    {"fld寸法H", 1410, 470, Align::Right},  {"fld増減W", 1895, 470, Align::Right},    {"fld増減H", 2380, 470, Align::Right},
    {"fld面積", 2865, 470, Align::Right},   {"fld個所", 3370, 270, Align::Right},     {"fld総面積", 3675, 640, Align::Right},
    {"fld材料名称", 4345, 2385, Align::Left}, {"fld規格名称", 6745, 2420, Align::Left}, {"fld単位", 9180, 300, Align::Left},
    {"fld計算式", 9495, 2340, Align::Left}, {"fld倍数", 11845, 360, Align::Right},    {"fld数量", 12220, 465, Align::Right},
    {"fld個数", 12700, 325, Align::Right},  {"fld合計数量", 13160, 600, Align::Right}, {"fld科目", 13805, 585, Align::Left},
    {"fld集計", 14405, 595, Align::Left},   {"fld巾木", 15020, 330, Align::Left},     {"fld階", 15360, 200, Align::Right},
};
// Must list the fields in the order of kTkFields, as the layout stores texts by these names and
// the output reads them by table position.
enum TkIndex { fSymbol, fNaigai, fW, fH, fPW, fPH, fArea, fCount, fTotalArea, fMaterial, fSpec, fUnit, fFormula, fPer, fQty, fFittings,
               fTotal, fKamoku, fShukei, fSkirting, fFloor };

// The twenty inner rules of the detail band; the last eleven stand right
// of the material column (hidden on a memo line).
const int kTkInner[20] = {615, 920, 1405, 1890, 2375, 2860, 3345, 3670, 4330, 6730,
                          9165, 9480, 11845, 12220, 12700, 13040, 13790, 14390, 15005, 15350};

// Collects the further specification names of one row, right-trimmed, starting at the given
// column.
QStringList tkContinuations(const platform::db::Recordset& rs, int firstColumn)
{
    QStringList out;
    // 49 columns are the names 2 to 50 that ReadSheet selects after the two keys; the two counts
    // must change together.
    for (int i = 0; i < 49; ++i) {
        const QString t = mdlACT::RTrimSpace(mdlACT::FieldText(rs.value(firstColumn + i)));
        if (t.trimmed().isEmpty())
            break; // the walk stops at the first empty line
        out << t;
    }
    return out;
}

} // namespace

// Fills `out` from the cells; the individual cells are read only once TakeCommonArgs has accepted
// the list. On false the run ends without output.
bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box)
{
    if (!mdlACT::TakeCommonArgs(in, 6, out, box))
        return false;
    out.siage = mdlACT::LeadingDigits(in.cells[0]);
    out.startPage = mdlACT::LeadingDigits(in.cells[1]);
    out.csvFile = in.cells[4].trimmed();
    out.typeKbn = mdlACT::LeadingDigits(in.cells[5]);
    return true;
}

// Picks the font size that fits a name to its column, by its Shift-JIS length without trailing
// spaces: up to 30 bytes 8 points, 31 to 40 bytes 6, longer 5. Sixteen full-width characters are
// 32 bytes and so get 6.
double NameSize(const QString& text)
{
    const int n = kyotu::SjisLenB(mdlACT::RTrimSpace(text));
    return n < 31 ? 8 : n <= 40 ? 6 : 5;
}

// Reads bodies first, then name lists, specification lines and items. An error in the body query
// is thrown to the caller; a later one is caught here and only sets listFailed, so the bodies
// already read are kept.
Sheet ReadSheet(platform::db::Connection& work, const Args& a)
{
    Sheet s;
    // The fields are read as views of the stored texts, each distinct text
    // made a string once and shared by the lines that hold it.
    reports::ViewTextIds texts;
    // Any non-zero type switches all three tables to their TYPE counterparts; the filter on タイプ区分
    // applies in both cases, with 0 as an ordinary value.
    const bool type = a.typeKbn != 0;
    const QString t1 = type ? QStringLiteral("O_建具拾1TYPE") : QStringLiteral("O_建具拾１");
    const QString t2 = type ? QStringLiteral("O_建具拾2TYPE") : QStringLiteral("O_建具拾２");
    const QString t3 = type ? QStringLiteral("O_建具拾3TYPE") : QStringLiteral("O_建具拾３");
    // The condition stands on the outer-joined table, so a body without a row in C_建具拾 fails it
    // and drops out. The same text and parameters serve the body and the item query, so the
    // question marks and params must keep the same order.
    QString where = QStringLiteral(" WHERE C_建具拾.タイプ区分 = ?");
    platform::db::Params params{Value(a.typeKbn)};
    if (a.siage != 0) {
        where += QStringLiteral(" AND C_建具拾.仕上区分ｺｰﾄﾞ = ?");
        params.push_back(Value(a.siage));
    }
    // A body or item is one row of its table (keyed by キー１, items by キー１
    // and キー２): the same row met again through a second calculated row
    // of the same finish class (and area) is the same line, and is skipped
    // here rather than by a DISTINCT over every column.
    struct SeenKey {
        int key1, key2, siage;
        bool noArea;
        quint64 area; // the area's bits: two areas are one when their values are
        bool operator==(const SeenKey&) const = default;
    };
    struct SeenHash {
        size_t operator()(const SeenKey& k) const noexcept
        {
            return qHashMulti(0, k.key1, k.key2, k.siage, k.noArea, k.area);
        }
    };
    std::unordered_set<SeenKey, SeenHash> seen;
    // Records a key and tells whether it is new. A null area is marked by its own flag, so it
    // stays distinct from an area of 0.
    auto firstTime = [&seen](int key1, int key2, int siage, const Value& area) {
        const bool noArea = area.isNull();
        return seen.insert({key1, key2, siage, noArea, noArea ? 0 : std::bit_cast<quint64>(area.toDouble())}).second;
    };
    // The fields are read by position below: 19 is キー１, 21 the display formula, 22 the area. The
    // sort puts the bodies of a class together, and within it those of one cost item and summary
    // code, which the page and heading breaks of TkBuilder build on.
    const QString bodySql =
        QStringLiteral("SELECT C_建具拾.仕上区分ｺｰﾄﾞ, T.本体集計コード, T.本体科目コード, T.本体個所, T.建具記号, T.本体巾, T.本体高さ, "
                       "T.本体増減巾, T.本体増減高さ, T.内外, T.本体材料名称, T.本体規格名称, T.単位, T.計算式, T.倍数, T.数量, T.合計数量, "
                       "T.巾木指示, T.階ｺｰﾄﾞ1, T.キー１, T.キー２, T.表示計算式, C_建具拾.建具面積 "
                       "FROM %1 T LEFT JOIN C_建具拾 ON T.キー１ = C_建具拾.キー１%2 "
                       "ORDER BY C_建具拾.仕上区分ｺｰﾄﾞ, T.本体科目コード, T.本体集計コード, T.キー２")
            .arg(t1, where);
    // The fields' texts by their last few (codes, sizes, names and units
    // repeat from body to body; the symbols are mostly distinct).
    std::array<reports::LastTextId, 24> fields;
    // Each column has its own memory of recent texts, so the index passed must be the column read,
    // as otherwise the columns would push out each other's entries.
    auto field = [&texts, &fields](int i, QStringView v) -> const QString& { return texts.text(fields[size_t(i)].id(texts, v)); };
    for (auto rs = work.query(bodySql, params); !rs->eof(); rs->moveNext()) {
        // A body is identified by キー１ alone, so -1 stands in for the second key. The area counts
        // here: one body calculated with two different areas gives two lines.
        if (!firstTime(tkInt(rs->value(19)), -1, tkInt(rs->value(0)), rs->value(22)))
            continue;
        Body b;
        b.siage = tkInt(rs->value(0));
        b.shukei = field(1, rs->textView(1).trimmed());
        b.kamoku = field(2, rs->textView(2).trimmed());
        b.count = field(3, rs->textView(3).trimmed());
        b.symbol = texts.shared(rs->textView(4).trimmed());
        b.width = field(5, rs->textView(5).trimmed());
        b.height = field(6, rs->textView(6).trimmed());
        b.plusWidth = field(7, rs->textView(7).trimmed());
        b.plusHeight = field(8, rs->textView(8).trimmed());
        b.naigai = field(9, rs->textView(9));
        b.material = field(10, rs->textView(10));
        b.spec = field(11, rs->textView(11));
        b.unit = field(12, rs->textView(12).trimmed());
        b.formula = field(13, rs->textView(13).trimmed());
        b.multiple = field(14, rs->textView(14).trimmed());
        b.quantity = field(15, rs->textView(15).trimmed());
        b.total = field(16, rs->textView(16).trimmed());
        b.skirting = field(17, rs->textView(17).trimmed());
        b.floor = field(18, rs->textView(18).trimmed());
        b.key1 = tkInt(rs->value(19));
        b.memo = field(21, rs->textView(21).trimmed());
        b.area = rs->value(22);
        s.bodies.push_back(std::move(b));
    }
    // Without bodies nothing is printed, so the lists are not read and no failure in them is
    // reported.
    if (s.bodies.empty())
        return s;
    // A list that cannot be read ends the reading; the sheet prints with
    // the bodies and the lists read so far.
    try {
        // Loads a code-to-name table with names of at most 24 bytes. With cutThenTrim the code is
        // turned into a plain number, the form in which finish classes are looked up; otherwise
        // the trimmed text is the key and the first row of a code wins.
        auto list = [&](const QString& sql, QHash<QString, QString>& into, bool cutThenTrim) {
            for (auto rs = work.query(sql); !rs->eof(); rs->moveNext()) {
                const QString name = mdlACT::FieldText(rs->value(1));
                // The order shows when byte 24 is a space followed by more text: cutting first
                // lets the trim remove that space, trimming first leaves it at the end of the
                // name.
                const QString shown =
                    cutThenTrim ? mdlACT::RTrimSpace(func::SjisCutB(name, 24)) : func::SjisCutB(mdlACT::RTrimSpace(name), 24);
                if (cutThenTrim) // 区分名称: a later row of the same class replaces an earlier one
                    into.insert(QString::number(tkInt(rs->value(0))), shown);
                else if (const QString code = tkTrim(rs->value(0)); !into.contains(code))
                    into.insert(code, shown);
            }
        };
        list(QStringLiteral("SELECT DISTINCT 分類2, 分類名称 FROM 科目名称"), s.kamoku, false);
        list(QStringLiteral("SELECT DISTINCT 分類3, 分類名称 FROM 集計名称"), s.shukei, false);
        list(QStringLiteral("SELECT 分類3, 分類名称 FROM 区分名称 ORDER BY 分類3"), s.kubun, true);

        // The specification lines of the bodies (キー２ 0) and of the items.
        QHash<QPair<int, int>, QStringList> specs;
        // The two keys take columns 0 and 1, so the names start at column 2, the start passed to
        // tkContinuations.
        QString specSql = QStringLiteral("SELECT キー１, キー２");
        for (int i = 2; i <= 50; ++i)
            specSql += QStringLiteral(", 規格名称%1").arg(i);
        specSql += QStringLiteral(" FROM %1 ORDER BY キー１, キー２").arg(t3);
        for (auto rs = work.query(specSql); !rs->eof(); rs->moveNext()) {
            const QPair<int, int> key{tkInt(rs->value(0)), tkInt(rs->value(1))};
            // The first row of a key pair counts; later rows with the same keys are passed over.
            if (!specs.contains(key))
                specs.insert(key, tkContinuations(*rs, 2));
        }
        for (auto it = specs.constBegin(); it != specs.constEnd(); ++it)
            if (it.key().second == 0 && !it.value().isEmpty())
                s.bodySpecs.insert(it.key().first, it.value());

        // The join to the body table fetches its 倍数 as column 14, the fallback for items without
        // their own. The sort by キー１ and キー２ gives the order in which the items appear under their
        // body.
        const QString itemSql =
            QStringLiteral("SELECT I.附属材料名称, I.附属規格名称, I.単位, I.附属計算式, I.附属個所, I.数量, I.附属倍数, I.附属合計数量, "
                           "I.附属科目コード, I.附属集計コード, I.巾木指示, I.キー１, I.キー２, C_建具拾.仕上区分ｺｰﾄﾞ, T.倍数, I.表示計算式 "
                           "FROM (%1 I LEFT JOIN %2 T ON I.キー１ = T.キー１) LEFT JOIN C_建具拾 ON C_建具拾.キー１ = I.キー１%3 "
                           "ORDER BY I.キー１, I.キー２")
                .arg(t2, t1, where);
        // The set is used again for items, which are told apart by both keys, and the text
        // memories are cleared because the column positions now mean other fields.
        seen.clear();
        fields = {};
        for (auto rs = work.query(itemSql, params); !rs->eof(); rs->moveNext()) {
            // The null area keeps the area out of the key: an item reached through two calculated
            // rows of one class with different areas is still a single item.
            if (!firstTime(tkInt(rs->value(11)), tkInt(rs->value(12)), tkInt(rs->value(13)), Value()))
                continue;
            Item it;
            it.material = field(0, rs->textView(0));
            it.spec = field(1, rs->textView(1));
            it.unit = field(2, rs->textView(2).trimmed());
            it.formula = field(3, rs->textView(3).trimmed());
            it.perFitting = field(4, rs->textView(4).trimmed());
            it.quantity = field(5, rs->textView(5).trimmed());
            it.fittings = field(6, rs->textView(6).trimmed());
            if (it.fittings.isEmpty())
                it.fittings = field(14, rs->textView(14).trimmed()); // the body's 倍数
            it.total = field(7, rs->textView(7).trimmed());
            it.kamoku = field(8, rs->textView(8).trimmed());
            it.shukei = field(9, rs->textView(9).trimmed());
            it.skirting = field(10, rs->textView(10).trimmed());
            it.key1 = tkInt(rs->value(11));
            it.memo = field(15, rs->textView(15).trimmed());
            const int key2 = tkInt(rs->value(12));
            s.items.push_back(it);
            // Further specification lines become items of their own, holding only the text and the
            // body's key. Pushed right behind their item, they print as lines with a single filled
            // column and need no special case in the layout.
            for (const QString& more : specs.value({it.key1, key2})) {
                Item c;
                c.spec = more;
                c.key1 = it.key1;
                s.items.push_back(c);
            }
        }
        auto rs = work.query(QStringLiteral("SELECT 建具記号変換 FROM オプションＶ２"));
        s.symbolConversion = rs->eof() ? 0 : tkInt(rs->value(0));
    } catch (const platform::Error&) {
        s.listFailed = true;
    }
    return s;
}

// Gives each finish class the name of its CSV file, from the class name and the inside/outside
// word. A class with only inside bodies becomes its name, "_" and 内部建具; one with mixed sides keeps
// just its name.
QHash<int, QString> ClassFileKeys(const Sheet& s)
{
    // Classes in the order of their first body, each with the word its
    // bodies share, or none when they stand on different sides.
    std::vector<std::pair<int, QString>> classes;
    // Position of each class in `classes`, which keeps the order of first appearance that a hash
    // would lose.
    QHash<int, size_t> at;
    for (const Body& b : s.bodies) {
        const QString word = b.naigai == QStringLiteral("1")   ? QStringLiteral("外部建具")
                             : b.naigai == QStringLiteral("0") ? QStringLiteral("内部建具")
                                                               : QStringLiteral("共用建具");
        const auto it = at.constFind(b.siage);
        if (it == at.cend()) {
            at.insert(b.siage, classes.size());
            classes.emplace_back(b.siage, word);
        } else if (classes[*it].second != word) {
            // An empty word equals none of the three words, so a class once found mixed stays
            // without one whatever bodies follow.
            classes[*it].second.clear();
        }
    }
    QHash<int, QString> keys;
    QHash<QString, int> uses;
    for (const auto& [code, word] : classes) {
        const QString name = s.kubun.value(QString::number(code));
        // The underscore is set only between two non-empty parts; a class with neither name nor
        // word gets an empty key.
        QString key = (name.isEmpty() || word.isEmpty() ? name + word : name + QStringLiteral("_") + word).trimmed();
        // Classes that end up with the same key are numbered from the second on: X, X_2, X_3. A
        // second empty key becomes just "2".
        if (const int n = ++uses[key]; n > 1)
            key = key.isEmpty() ? QString::number(n) : key + QStringLiteral("_") + QString::number(n);
        keys.insert(code, key);
    }
    return keys;
}

namespace {

// Lays the lines of the sheet out, line by line, as the rules of the sheet
// decide them.
class TkBuilder {
public:
    // Keeps a reference, so the sheet must outlive the builder. The index by body key is complete
    // here and not changed afterwards, which keeps the pointer curItems_ valid.
    explicit TkBuilder(const Sheet& s) : s_(s)
    {
        for (size_t i = 0; i < s_.items.size(); ++i)
            itemsOf_[s_.items[i].key1].push_back(i);
    }

    // Produces full pages until no body and no pending line is left. It needs at least one body,
    // since the first page is begun before any test.
    std::vector<SheetPage> run()
    {
        std::vector<SheetPage> pages;
        const QHash<int, QString> classKey = ClassFileKeys(s_);
        do {
            SheetPage p;
            // The page belongs to the body being continued if that still has lines, otherwise to
            // the next one. A body whose items run over the page end thus keeps its own class
            // heading on the new page, even when the following body is of another class.
            const Body* on = (cur_ >= 0 && (linesLeft() || next_ >= s_.bodies.size())) ? &s_.bodies[size_t(cur_)]
                                                                                        : &s_.bodies[next_];
            p.siage = on->siage;
            pageClass_ = p.siage;
            p.heading = s_.kubun.value(QString::number(p.siage));
            p.csvKey = classKey.value(p.siage);
            // Each call moves the state on by one line, so the calls must come in order and once
            // each. The page gets exactly kLinesPerPage entries, padded with empty ones, and
            // detailFormat indexes them on that basis.
            for (int n = 0; n < kLinesPerPage; ++n)
                p.lines.push_back(line(n));
            pages.push_back(std::move(p));
        } while (linesLeft() || next_ < s_.bodies.size());
        return pages;
    }

private:
    const Sheet& s_;
    // The items of each body in list order; itemAt_ is the position in the
    // current body's list of its next item.
    QHash<int, std::vector<size_t>> itemsOf_;
    // Null when the current body has no items, or before the first body.
    const std::vector<size_t>* curItems_ = nullptr;
    // Index of the body whose lines are being printed, -1 before the first; next_ is the one to
    // start after it.
    int cur_ = -1;
    size_t next_ = 0, itemAt_ = 0;
    // Codes of the group last headed. They carry over page and class changes, so a group that runs
    // on gets no second heading.
    QString groupShukei_, groupKamoku_;
    int specAt_ = -1;     // the next body specification line, or -1
    int memoOf_ = -1;     // the item whose memo is due, or -1
    // Rules of the line laid out last; specification lines and the empty line at a page foot
    // repeat them.
    Rules rules_ = Rules::All;
    int pageClass_ = 0; // the class the page belongs to

    QString symbol(QString t) const
    {
        if (s_.symbolConversion != 0)
            t.replace(u'_', u'-');
        return t;
    }
    // The next item of the current body, or -1.
    int nextItem() const
    {
        if (!curItems_ || itemAt_ >= curItems_->size())
            return -1;
        return int((*curItems_)[itemAt_]);
    }
    // True while the current body still has something to print; no new body, heading or class page
    // starts before this is false.
    bool linesLeft() const { return memoOf_ >= 0 || specAt_ >= 0 || nextItem() >= 0; }

    // Decides the next line by a fixed priority: a due memo, the body's specification lines, its
    // items, then the change of class, the group heading and at last a new body. The order of the
    // tests is the order on paper, so moving one of them reorders the sheet.
    Line line(int onPage)
    {
        Line l;
        auto ruled = [&](LineKind k, Rules r) {
            l.kind = k;
            rules_ = r;
            l.rules = r;
        };
        // The memo comes directly under its item, ahead of the item's further specification lines,
        // which are still waiting as items.
        if (memoOf_ >= 0) {
            l.kind = LineKind::Memo;
            l.fields[fMaterial] = s_.items[size_t(memoOf_)].memo;
            l.materialSize = 8;
            // The style stays in rules_, so an empty line at the page foot right after a memo
            // takes the memo's rules.
            rules_ = rules_ == Rules::None ? Rules::None : Rules::Memo;
            l.rules = rules_;
            memoOf_ = -1;
            return l;
        }
        const Body* cur = cur_ >= 0 ? &s_.bodies[size_t(cur_)] : nullptr;
        // specAt_ is set only when a body is started, so `cur` is not null here.
        if (specAt_ >= 0) {
            const QStringList& lines = s_.bodySpecs[cur->key1];
            l.kind = LineKind::BodySpec;
            l.rules = rules_;
            l.fields[fSpec] = lines[specAt_];
            l.specSize = NameSize(lines[specAt_]);
            // With three lines the position runs 0, 1, 2 and then -1, which lets the items follow.
            specAt_ = specAt_ + 1 < lines.size() ? specAt_ + 1 : -1;
            return l;
        }
        if (const int i = nextItem(); i >= 0) {
            ruled(LineKind::Item, Rules::All);
            const Item& it = s_.items[size_t(i)];
            l.fields[fMaterial] = it.material;
            l.fields[fSpec] = it.spec;
            // An empty name sets no size here, whereas NameSize would return 8 for it.
            if (!it.material.isEmpty())
                l.materialSize = NameSize(it.material);
            if (!it.spec.isEmpty())
                l.specSize = NameSize(it.spec);
            // An unknown unit code gives an empty text, not the code itself.
            l.fields[fUnit] = s_.units.value(it.unit);
            l.fields[fFormula] = it.formula;
            l.fields[fPer] = it.perFitting;
            l.fields[fQty] = it.quantity;
            l.fields[fFittings] = it.fittings;
            l.fields[fTotal] = it.total;
            if (!it.kamoku.isEmpty())
                l.fields[fKamoku] = s_.kamoku.value(it.kamoku).left(4);
            // The summary names are keyed with a leading zero that the item's code lacks: code
            // "12" is looked up as "012". The column takes 8 bytes of the name.
            if (!it.shukei.isEmpty())
                l.fields[fShukei] = func::SjisCutB(s_.shukei.value(QStringLiteral("0") + it.shukei), 8);
            l.fields[fSkirting] = it.skirting == QStringLiteral("1") ? QStringLiteral("あり") : QString();
            // The position moves on before the memo is printed, which is why memoOf_ holds the
            // item's own index.
            ++itemAt_;
            if (!it.memo.isEmpty())
                memoOf_ = i;
            return l;
        }
        // All bodies are done: the rest of the last page is filled with ruled empty lines.
        if (next_ >= s_.bodies.size()) {
            ruled(LineKind::EmptyRuled, Rules::All);
            return l;
        }
        const Body& b = s_.bodies[next_];
        if (cur && b.siage != pageClass_ && onPage >= 1) {
            // The next class begins a page; a page begun for it (with the
            // heading of its first group) goes on with its bodies.
            ruled(LineKind::EmptyRuled, Rules::All);
            return l;
        }
        // A numeric summary code alone defines the group, so a new cost item under it opens no
        // heading; only without such a code does the cost item count. Both marks start empty, so a
        // first body with neither code gets no heading.
        const bool headingDue = b.shukei != groupShukei_ || (!tkNumeric(b.shukei) && b.kamoku != groupKamoku_);
        if (headingDue) {
            // A heading on the last line would stand apart from its first body. The group marks
            // are left unchanged, so the heading is due again at once on the next page.
            if (onPage == kLinesPerPage - 1) {
                l.kind = LineKind::Empty; // the heading opens the next page
                l.rules = rules_;
                return l;
            }
            ruled(LineKind::Heading, Rules::None);
            // The summary name takes precedence; the cost item's name remains when the summary
            // code is not a number or has no entry.
            QString name;
            if (tkNumeric(b.kamoku))
                name = s_.kamoku.value(b.kamoku);
            if (tkNumeric(b.shukei))
                if (const auto it = s_.shukei.constFind(QStringLiteral("0") + b.shukei); it != s_.shukei.constEnd())
                    name = *it;
            l.fields[fSymbol] = symbol(name);
            // Marks the group as headed. Without this the next call would find the heading due
            // again and the body would not be reached.
            groupShukei_ = b.shukei;
            groupKamoku_ = b.kamoku;
            return l;
        }
        ruled(LineKind::Body, Rules::All);
        l.fields[fSymbol] = symbol(b.symbol);
        l.fields[fNaigai] = b.naigai == QStringLiteral("0") ? QStringLiteral("内") : b.naigai == QStringLiteral("1") ? QStringLiteral("外") : QStringLiteral("共");
        l.fields[fW] = b.width;
        l.fields[fH] = b.height;
        l.fields[fPW] = b.plusWidth;
        l.fields[fPH] = b.plusHeight;
        // A null area stays blank and is not printed as 0.00.
        if (!b.area.isNull())
            l.fields[fArea] = reports::FormatNumber(reports::CurrencyOf(b.area), u"#0.00");
        // The count column shows the body's 倍数, with 1 when none is stored.
        l.fields[fCount] = b.multiple.isEmpty() ? QStringLiteral("1") : b.multiple;
        l.fields[fTotalArea] = b.total;
        l.fields[fMaterial] = b.material;
        l.fields[fSpec] = b.spec;
        l.materialSize = NameSize(b.material);
        l.specSize = NameSize(b.spec);
        l.fields[fUnit] = s_.units.value(b.unit);
        // The display formula is joined in only where there is a calculation formula; a body with
        // a memo alone leaves the column blank.
        if (!b.formula.isEmpty())
            l.fields[fFormula] = b.memo.trimmed().isEmpty() ? b.formula : fittings::codec::JoinedAreaFormula(b.memo, b.formula);
        l.fields[fSkirting] = b.skirting == QStringLiteral("1") ? QStringLiteral("あり") : QString();
        l.fields[fFloor] = b.floor;
        // Makes this the current body and resets the walk through its items and specification
        // lines. All of it must change together, as linesLeft() and the next calls of line() read
        // these marks.
        cur_ = int(next_);
        ++next_;
        groupShukei_ = b.shukei;
        groupKamoku_ = b.kamoku;
        itemAt_ = 0;
        const auto items = itemsOf_.constFind(b.key1);
        curItems_ = items == itemsOf_.constEnd() ? nullptr : &*items;
        specAt_ = s_.bodySpecs.contains(b.key1) ? 0 : -1;
        return l;
    }
};

} // namespace

// The test for an empty sheet is needed because run() takes the first body without checking.
std::vector<SheetPage> LayOutPages(const Sheet& sheet)
{
    if (sheet.bodies.empty())
        return {};
    return TkBuilder(sheet).run();
}

// Builds the form in twips. The control names are the link to the rest of the code: initialize,
// FillHeader and the CSV map look the controls up by them, so a renamed control must be changed
// there too.
platform::report::Layout apPrintTateguK()
{
    auto font = [](double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; };
    LayoutBuilder b(QStringLiteral("apPrintTateguK"));
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(624, 1049, 0, 0);
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 1065)
        .font(font(9))
        .label(QStringLiteral("Hed帳表名"), 0, 0, 3495, 240, QStringLiteral("（仕上　建具計算書）"))
        .font(font(12))
        .field(QStringLiteral("Hedタイトル"), 660, 180, 10771, 270, {}, Align::Center)
        .font(font(9))
        .field(QStringLiteral("Hed日付"), 11732, 270, 1590, 270)
        .font(font(10))
        .field(QStringLiteral("Hedページ"), 14550, 270, 1005, 270)
        .font(font(9))
        .label(QStringLiteral("Hed内外"), 0, 420, 3898, 180, {})
        .font(font(7.5));
    // A caption is given by the rules left and right of it; its width is their distance, so the
    // centred text stands in the middle of the column.
    struct Heading {
        const char* name;
        const char* caption;
        int left, right, top;
    };
    static const Heading headings[] = {
        {"Lbl建具記号", "建具記号", 0, 615, 780}, {"Label内外", "内外", 615, 920, 780},   {"Label56", "寸法", 920, 1890, 660},
        {"Label50", "Ｗ", 920, 1405, 870},       {"Label51", "Ｈ", 1405, 1890, 870},    {"Label57", "増減寸法", 1890, 2860, 660},
        {"Label49", "w(A)", 1890, 2375, 870},    {"Label48", "h(B)", 2375, 2860, 870},  {"Label54", "面積", 2860, 3345, 780},
        {"Label55", "個所", 3345, 3670, 780},     {"Label45", "総面積", 3670, 4330, 780}, {"Label59", "材料名称", 4330, 6730, 780},
        {"Label47", "規格名称", 6730, 9165, 780}, {"Label単位", "単位", 9165, 9480, 780}, {"Label60", "計算式", 9480, 11845, 780},
        {"Label62", "倍数", 11845, 12220, 780},   {"Label63", "数量", 12220, 12700, 780}, {"Label64", "個所", 12700, 13040, 780},
        {"Label65", "合計数量", 13040, 13790, 780}, {"Label66", "科目", 13790, 14390, 780}, {"Label67", "集計", 14390, 15005, 780},
        {"Label68", "巾木", 15005, 15350, 780},   {"Lbl階", "階", 15350, 15585, 780},
    };
    for (const Heading& h : headings)
        b.label(QString::fromUtf8(h.name), h.left, h.top, h.right - h.left, 195, QString::fromUtf8(h.caption), Align::Center);
    b.line(QStringLiteral("LineH630"), 0, 630, 15585, 630).line(QStringLiteral("LineH1055"), 0, 1055, 15585, 1055);
    b.line(QStringLiteral("LineH840"), 920, 840, 2860, 840);
    // The column rules reach the band's bottom edge and join those of the
    // first line.
    b.line(QStringLiteral("LineHV0"), 0, 630, 0, 1065).line(QStringLiteral("LineHV15585"), 15585, 630, 15585, 1065);
    // The rules at 1405 and 2375 divide only the lower half of a double heading, Ｗ from Ｈ and w(A)
    // from h(B), so they begin at 840 under the shared caption.
    for (int x : kTkInner)
        b.line(QStringLiteral("LineHV%1").arg(x), x, x == 1405 || x == 2375 ? 840 : 630, x, 1065);

    b.section(SectionKind::Detail, QStringLiteral("Detail"), 225).font(font(7.5));
    for (const TkField& f : kTkFields) {
        // The font applies to the fields added after it, so it is set anew for each one; the cost
        // item and summary columns are slightly smaller.
        b.font(font(QLatin1String(f.name) == QLatin1String("fld科目") || QLatin1String(f.name) == QLatin1String("fld集計") ? 7 : 7.5));
        b.field(QString::fromUtf8(f.name), f.left, 30, f.width, 195, {}, f.align);
    }
    b.line(QStringLiteral("Line9"), 0, 0, 0, 225).line(QStringLiteral("Line46"), 15585, 0, 15585, 225);
    for (int x : kTkInner)
        b.line(QStringLiteral("LineD%1").arg(x), x, 0, x, 225);
    // The bottom rule of each line; detailFormat makes it heavy on the last line of a page.
    b.line(QStringLiteral("LineLast"), 0, 220, 15585, 220);
    b.section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 15);
    return b.build();
}

// The CSV map (PrintCsvOut_TatKeisan): four heading lines at the head of
// each class's file, one line of 21 cells per line of the sheet.
class clsPrintTateguK::CsvMap : public PrintCsvOut::CsvMap {
public:
    CsvMap(mdlACT::RunContext& ctx, platform::Messages& box) : PrintCsvOut::CsvMap(ctx, box, KeyStore::Own) {}

protected:
    void RegisterItems(platform::report::CsvWriter& w) override
    {
        const QString ph = QStringLiteral("PageHeader");
        int col = 1;
        w.addItem(1, col, ph, QStringLiteral("Hed内外"));
        col = 1;
        for (int i = 0; i < kFieldCount; ++i)
            w.addItem(2, col, ph, QString());
        col = 1;
        // The captions over two columns, 寸法 and 増減寸法, are followed by an empty cell, which keeps
        // the later captions above their own columns.
        for (const char* c : {"Lbl建具記号", "Label内外", "Label56", "", "Label57", "", "Label54", "Label55", "Label45", "Label59", "Label47",
                              "Label単位", "Label60", "Label62", "Label63", "Label64", "Label65", "Label66", "Label67", "Label68", "Lbl階"})
            w.addItem(3, col, ph, QString::fromUtf8(c));
        col = 1;
        // Six cells here and fifteen blank ones after them make up the 21.
        for (const char* c : {"", "", "Label50", "Label51", "Label49", "Label48"})
            w.addItem(4, col, ph, QString::fromUtf8(c));
        for (int i = 0; i < 15; ++i)
            w.addItem(4, col, ph, QString());
        col = 1;
        for (const TkField& f : kTkFields)
            w.addItem(1, col, QStringLiteral("Detail"), QString::fromUtf8(f.name));
    }
};

clsPrintTateguK::clsPrintTateguK(mdlACT::RunContext& ctx, const Args& args, std::vector<SheetPage> pages, QString floorHeading)
    : ReportHandler(ctx), args_(args), pages_(std::move(pages)), floorHeading_(std::move(floorHeading))
{
}

clsPrintTateguK::~clsPrintTateguK() = default;

// Looks up each control once, so that detailFormat can set a line without searching by name. The
// pointers belong to this report's layout.
void clsPrintTateguK::initialize(Report& r)
{
    if (ctx_.ZoomValue <= 0)
        ctx_.ZoomValue = mdlACT::ReadZoom();
    Layout& l = r.layout();
    for (int i = 0; i < kFieldCount; ++i)
        fields_[size_t(i)] = &l.control(QString::fromUtf8(kTkFields[i].name));
    for (int k = 0; k < 20; ++k)
        rules_[size_t(k)] = &l.control(QStringLiteral("LineD%1").arg(kTkInner[k]));
    symbol_ = &l.control(QStringLiteral("fld建具記号"));
    material_ = &l.control(QStringLiteral("fld材料名称"));
    spec_ = &l.control(QStringLiteral("fld規格名称"));
    last_ = &l.control(QStringLiteral("LineLast"));
}

// Sets the counters back to the start. page_ begins at -1 because each page header moves it on
// before using it.
void clsPrintTateguK::reportStart(Report& r)
{
    page_ = -1;
    lines_ = 0;
    ended_ = false;
    pageNo_ = mdlACT::FirstPageNumber(ctx_, args_.startPage);
    r.layout().setText(QStringLiteral("Lbl階"), floorHeading_);
    if (mdlACT::ShowsOwnPrintProgress(ctx_))
        ctx_.services->startPrintProgress(QStringLiteral("仕上建具計算書　印刷中"), ctx_.PrnMaxPage);
}

void clsPrintTateguK::reportEnd(Report& r) { endCsvReport(r, ended_, nullptr, false); }

void clsPrintTateguK::format(Report& r, Section& s)
{
    if (s.kind == SectionKind::PageHeader)
        headFormat(r);
    else if (s.kind == SectionKind::Detail)
        detailFormat(r, s);
}

// The page header drives the paging: it steps to the next laid-out page and restarts the line
// count, so detailFormat relies on it having run first. A header beyond the last page changes no
// text.
void clsPrintTateguK::headFormat(Report& r)
{
    if (cancelWhilePrinting(r))
        return;
    ++page_;
    lines_ = 0;
    if (page_ >= int(pages_.size()))
        return;
    FillHeader(r.layout(), args_, pages_[size_t(page_)], pageNo_++);
}

// Shared by the printed report and WriteCsv, so both show the same heading for a page.
void clsPrintTateguK::FillHeader(Layout& l, const Args& a, const SheetPage& page, int pageNo)
{
    l.setText(QStringLiteral("Hedタイトル"), QStringLiteral("*** ") + a.title + QStringLiteral(" ***"));
    l.setText(QStringLiteral("Hed日付"), a.date);
    l.setText(QStringLiteral("Hedページ"), QStringLiteral("PAGE-") + reports::RightIn(QString::number(pageNo), 4));
    l.setText(QStringLiteral("Hed内外"), page.heading);
}

// Writes the laid-out pages without running a report: the layout serves only to hold the header
// texts and captions. Returns false without services, otherwise the result of CsvEnd.
bool clsPrintTateguK::WriteCsv(mdlACT::RunContext& ctx, const Args& a, const std::vector<SheetPage>& pages, const QString& floorHeading)
{
    if (!ctx.services)
        return false; // its messages need the run's services: without them nothing is written
    Layout layout = apPrintTateguK();
    layout.setText(QStringLiteral("Lbl階"), floorHeading);
    CsvMap map(ctx, ctx.services->messages());
    map.CsvItemSet(layout);
    // The bound order must be that of kTkFields, because the views below are passed by position.
    QStringList controls;
    for (const TkField& f : kTkFields)
        controls << QString::fromUtf8(f.name);
    const platform::report::CsvWriter::Bound detail = map.writer().bind(QStringLiteral("Detail"), controls);
    // Views into the lines' own texts, filled again for each line; nothing is copied, so the pages
    // must stay unchanged while writing.
    std::array<QStringView, kFieldCount> views{};
    bool opened = false;
    int pageNo = mdlACT::FirstPageNumber(ctx, a.startPage);
    for (const SheetPage& p : pages) {
        if (!map.IsCsvOut())
            break;
        // The header is filled before the key is tested, since the heading lines put on a break
        // take the class name from the layout.
        FillHeader(layout, a, p, pageNo++);
        // A file per finish class: its heading lines open it.
        if (map.ChkKeyBreak(p.csvKey, true)) {
            // The file of the class before is closed first; on the first page there is none yet.
            if (opened)
                map.CsvClose();
            map.CsvOpen(func::ToSafeFileName(p.csvKey));
            map.CsvPut(QStringLiteral("PageHeader"));
            opened = true;
        }
        // Empty lines that fill up a page are passed on as well, so the rows correspond to the
        // sheet line by line.
        for (const Line& line : p.lines) {
            for (int i = 0; i < kFieldCount; ++i)
                views[size_t(i)] = line.fields[size_t(i)];
            map.CsvPut(detail, views.data());
        }
    }
    // PageEndCnt adds up over several sheets of a run, while LastPageCnt holds the pages of this
    // one.
    ctx.PageEndCnt += int(pages.size());
    ctx.LastPageCnt = int(pages.size());
    return map.CsvEnd(opened);
}

// Prints one line per call and asks for the next by repeatDetail(). Returning without that
// request, on cancel or after the last line, ends the details.
void clsPrintTateguK::detailFormat(Report& r, Section& s)
{
    // The section is the same object for each line, so the page break asked for by a page's last
    // line must be withdrawn here, or each following line would start a page.
    s.newPageAfter = false;
    if (page_ < 0 || page_ >= int(pages_.size()) || lines_ >= kLinesPerPage)
        return; // the last page is full: the report ends
    if (cancelWhilePrinting(r))
        return;
    const Line& line = pages_[size_t(page_)].lines[size_t(lines_)];
    for (int i = 0; i < kFieldCount; ++i)
        fields_[size_t(i)]->text = line.fields[size_t(i)];
    // A heading stands in the symbol column and needs more room. The control is reused for each
    // line, so width, font sizes and rules are set both ways and not just for the special case.
    symbol_->width = line.kind == LineKind::Heading ? 3000 : 660;
    material_->font.size = line.materialSize > 0 ? line.materialSize : 7.5;
    spec_->font.size = line.specSize > 0 ? line.specSize : 7.5;
    // A memo line keeps rules 0 to 8, the last of them at 4330 on the left edge of the material
    // column, so that its text can run on to the right. A heading or other line with Rules::None
    // shows none of the twenty.
    for (int k = 0; k < 20; ++k)
        rules_[size_t(k)]->visible = line.rules == Rules::All || (line.rules == Rules::Memo && k < 9);
    ++lines_;
    last_->weight = lines_ == kLinesPerPage ? LineWeight::Heavy : LineWeight::Thin;
    r.repeatDetail();
    // No break is asked for after the last page, which would otherwise be followed by an empty
    // one.
    if (lines_ == kLinesPerPage && page_ + 1 < int(pages_.size()))
        s.newPageAfter = true;
}

// Runs the whole job for one set of arguments. A missing or unopenable file gives a message and
// ends it; a list that cannot be read gives a message, but the sheet still goes out with what was
// read.
void PrintSheet(mdlACT::RunContext& ctx, const Args& a, const QHash<QString, QString>& units)
{
    ctx.CsvFileName = a.csvFile;
    ctx.PrnOutFlg = a.printer ? 1 : 0;
    if (!QFileInfo::exists(a.workFile)) {
        ctx.services->messages().msgBox(QStringLiteral("データベースを開くことができません。"), platform::mb::Exclamation);
        return;
    }
    // Declared outside the block so that it outlives the connection, which is closed before any
    // message about tables is shown and before the output starts.
    Sheet sheet;
    {
        std::unique_ptr<platform::db::Connection> work;
        try {
            work = platform::db::Connection::open(app::JetSettings(a.workFile));
        } catch (const platform::Error&) {
            ctx.services->messages().msgBox(QStringLiteral("データベースを開くことができません。"), platform::mb::Exclamation);
            return;
        }
        try {
            sheet = ReadSheet(*work, a);
        } catch (const platform::Error&) {
            // Reached when the body query itself fails: the sheet is emptied, so the message
            // appears and the run then ends for lack of bodies.
            sheet = {};
            sheet.listFailed = true;
        }
        work->close();
    }
    if (sheet.listFailed)
        ctx.services->messages().msgBox(QStringLiteral("テーブルを開くことができません。"), platform::mb::Exclamation,
                                        QStringLiteral("PrintP_TateguK"));
    if (sheet.bodies.empty())
        return;
    // Must come before LayOutPages, which writes the unit names into the lines; set later, the
    // column would stay blank.
    sheet.units = units;
    std::vector<SheetPage> pages = LayOutPages(sheet);
    // The last column holds a type instead of a floor when type 1 is printed or the project's
    // option is "2"; its caption changes accordingly.
    const bool byType = a.typeKbn == 1 || (ctx.project && ctx.project->options().kaibetuSiji.trimmed() == QStringLiteral("2"));
    // Taken before the pages are moved into the event handler, after which the vector here no
    // longer holds them.
    ctx.PrnMaxPage = int(pages.size());
    ctx.PrnCancelFlg = 0;
    const QString floorHeading = byType ? QStringLiteral("タ") : QStringLiteral("階");
    if (!ctx.CsvFileName.isEmpty()) {
        // The files straight from the laid-out pages, without pages formatted.
        clsPrintTateguK::WriteCsv(ctx, a, pages, floorHeading);
        return;
    }
    // Declared before the report that uses it, so it is destroyed after it.
    clsPrintTateguK events(ctx, a, std::move(pages), floorHeading);
    Report report(apPrintTateguK(), events);
    mdlACT::OutputReport(ctx, report, kDocumentName);
}

// Clears the abort flag left by an earlier run before the arguments are checked, so a run refused
// for its arguments does not keep the old flag either.
void Entry::ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& in)
{
    ctx.PrnAbortFlg = 0;
    Args a;
    if (!ParseArgs(in, a, ctx.services->messages()))
        return;
    PrintSheet(ctx, a, mdlACT::ProjectUnitNames(ctx));
}

} // namespace PrintTateguK
