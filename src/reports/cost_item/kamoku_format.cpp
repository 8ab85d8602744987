/*
 * Turns the sorted cost-item rows into the printed summary, one line per detail band, and sends
 * the same lines to a CSV file or to sheet cells when one of these is asked for. The page header
 * picks the kind of a page's first line from st_; after that detailFormat prints the line named by
 * st_.kind, and the method for that line leaves the kind of the next one. Only item and
 * specification lines move the reader on, as their last step, so whatever runs after them already
 * sees the next row in st_.current. Sheet and CSV cells are therefore taken from the filled
 * controls and not from the row. The texts of an item come from free functions that change no
 * state.
 */
#include "reports/cost_item/kamoku_format.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "reports/cost_item/kamoku_compare.h"
#include "reports/cost_item/kamoku_layout.h"
#include "reports/cost_item/number_format.h"
#include "reports/runtime/field_helpers.h"

#include <QHash>

namespace PrintPKamoku {

using platform::Currency;
using platform::Value;
using platform::report::Align;
using platform::report::Layout;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;

namespace {

// Width in Shift-JIS bytes without trailing blanks, where a full-width character counts two: the
// limit of 40 used below is 20 kanji or 40 ASCII letters.
int bytes(const QString& s) { return kyotu::SjisLenB(mdlACT::RTrimSpace(s)); }

// Blanks around the number are accepted, an empty text is not. On failure *out keeps its old
// value, so callers set it beforehand.
bool isNumber(const QString& s, qlonglong* out = nullptr)
{
    bool ok = false;
    const qlonglong n = s.trimmed().toLongLong(&ok);
    if (ok && out)
        *out = n;
    return ok;
}

// The specification-mark rule: a leading mark removed.
QString withoutMark(const QString& name, const QString& siji, const QString& mark)
{
    if (siji.trimmed() == QStringLiteral("1") && !mark.isEmpty() && name.startsWith(mark))
        return name.mid(mark.size());
    return name;
}

// The controls that blankLine overwrites. fld計 is absent because it is only shown or hidden, its
// text never changes here.
const char* const kTextFields[] = {"fldコード", "fld部位建具名称", "fld仕上名称", "fld規格寸法", "fld規格寸法2", "fld規格寸法3",
                                   "fld数量",   "fld単位",         "fld変換係数", "fld備考",     "fldSEQ",       "fld内外"};

// A control's name from its UTF-8 spelling, made once per spelling (the
// lines of a run fill the same controls over and over).
const QString& controlName(const char* utf8)
{
    // The key is the address of the spelling, not its letters, so pass only string literals: a
    // reused buffer would get the name made for its earlier content. One table per thread needs no
    // lock.
    thread_local QHash<const void*, QString> made;
    auto it = made.find(utf8);
    if (it == made.end())
        it = made.insert(utf8, QString::fromUtf8(utf8));
    return *it;
}

} // namespace

namespace {

// The digits of a text of digits only (1 to 18 of them) without their
// leading zeros ("0" for zeros only), as its number is written; false for
// any other text.
bool digitsOnly(QStringView s, QStringView& number)
{
    // 18 digits always fit a qlonglong, so this path and the number conversion in isNumber agree
    // on every text accepted here.
    if (s.isEmpty() || s.size() > 18)
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    qsizetype z = 0;
    while (z + 1 < s.size() && s[z] == u'0')
        ++z;
    number = s.sliced(z);
    return true;
}

// Pads on the left only; a text longer than the width goes in whole and moves what follows to the
// right.
void appendRightIn(QString& out, QStringView text, qsizetype width)
{
    for (qsizetype i = text.size(); i < width; ++i)
        out += u' ';
    out += text;
}

bool ascii(QStringView s)
{
    for (const QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

// Detail code in 5 places, a blank, the first 3 bytes of the list code in 3 places, then the rest
// with leading zeros blanked. For example, detail 00012 with list code 0050012 gives "   12", " ",
// "  5" and "  12".
QString CodeText(const Row& r)
{
    // The usual row: a detail code of digits and a finish-list code of
    // ASCII, whose byte pieces are its character pieces; written into one
    // text.
    QStringView detail;
    const Value& list = r.listCode;
    if ((list.isNull() || list.isEmpty() || (list.isText() && ascii(list.asText()))) && digitsOnly(r.saimoku, detail)) {
        QString out;
        out.reserve(20);
        appendRightIn(out, detail, 5);
        out += u' ';
        // A null list code still takes six blanks, whereas an empty one adds nothing after the
        // separating blank.
        if (list.isNull()) {
            appendRightIn(out, {}, 6);
            return out;
        }
        const QStringView code = list.isEmpty() ? QStringView() : QStringView(list.asText());
        const QStringView part = code.left(3);
        QStringView partNumber;
        qlonglong p = 0;
        if (digitsOnly(part, partNumber))
            appendRightIn(out, partNumber, 3);
        else if (isNumber(part.toString(), &p))
            appendRightIn(out, QString::number(p), 3);
        else
            out += part;
        // The rest with its leading zeros as blanks.
        const QStringView rest = code.mid(3, 10);
        // Each leading zero becomes one blank, so the remaining digits keep their column: 0012
        // turns into two blanks and 12, and a rest of zeros only into blanks only.
        qsizetype z = 0;
        while (z < rest.size() && rest[z] == u'0')
            ++z;
        appendRightIn(out, {}, z);
        out += rest.sliced(z);
        return out;
    }
    qlonglong n = 0;
    QString out = isNumber(r.saimoku, &n) ? reports::FormatText(QString::number(n), u"@@@@@") : QStringLiteral("    ");
    out += u' ';
    if (r.listCode.isNull()) {
        out += QString(6, u' ');
        return out;
    }
    // The general path cuts by Shift-JIS bytes, because with full-width characters in the code
    // byte and character positions differ.
    const QString code = r.listCode.isEmpty() ? QString() : r.listCode.toDisplayText();
    const QString part = kyotu::SjisMidB(code, 1, 3);
    qlonglong p = 0;
    out += isNumber(part, &p) ? reports::RightIn(QString::number(p), 3) : part;
    out += kyotu::LZeroToSpace(kyotu::SjisMidB(code, 4, 10)).toText();
    return out;
}

// Rounds each row before it is summed, so a total equals the sum of the printed lines: two rows of
// 0.125 print as 0.13 each and total 0.26, not 0.25.
Currency RowQuantity(const Row& r, const Args& a)
{
    return reports::RoundHalfUp(reports::CurrencyOf(a.secondQuantity() ? r.conv2 : r.conv), 2);
}

QString QuantityText(Currency q) { return reports::RightIn(reports::FormatNumber(q, u"####,###,##0.00"), 16); }

// Quantity and factor as a product: 12.5 and 1.2 give "12.500×  1.200", the factor being
// right-aligned in 7 places.
QString ConversionText(const Row& r, const Args& a)
{
    const Currency q = reports::CurrencyOf(a.secondQuantity() ? r.qty2 : r.qty);
    const Currency f = reports::CurrencyOf(a.secondQuantity() ? r.factor2 : r.factor);
    // Without a factor there is no product to show. The single blank is the mark for this that
    // ComparisonRemark tests, so change both together.
    if (f.scaled == 0)
        return QStringLiteral(" ");
    return reports::FormatNumber(q, u"#######0.000") + QStringLiteral("×") +
           reports::RightIn(reports::FormatNumber(f, u"##0.000"), 7);
}

QString SpecLineText(const Row& r, const app::NameMarks& marks)
{
    return withoutMark(r.kikakuName, marks.kikakuSiji, marks.kikakuKigo);
}

// A row of side 0 carries both quantities, its own and the compared one. A row of the other side
// has no partner and is set against zero.
QString ComparisonQuantity(const Row& r, const Args& a)
{
    const Value q = a.secondQuantity() ? r.conv2 : r.conv;
    return r.side == 0 ? HikakuText(q, r.compared) : HikakuText(Value(0), q);
}

// The row's own remark wins when the mode is neither empty nor "0" and the remark is not blank;
// otherwise the conversion text is used without its padding.
QString ComparisonRemark(const Row& r, const Args& a)
{
    if (!a.remarkMode.isEmpty() && a.remarkMode != QStringLiteral("0") && !r.biko.trimmed().isEmpty())
        return mdlACT::RTrimSpace(r.biko);
    const QString t = ConversionText(r, a);
    return t == QStringLiteral(" ") ? t : t.trimmed();
}

// Compares the row with the nearest item row after it and, if that differs, with the nearest one
// before it, skipping specification rows. Equal rows are found only when they are neighbours in
// this sense, so the result depends on the sort order. The item's quantity is then printed in
// parentheses.
bool IsSameItem(const RowList& rows, size_t pos)
{
    const Row& me = rows[pos];
    auto same = [&](const Row& o) {
        if (o.side != me.side)
            return false;
        // Starts at 1: rows that differ only in code[0] still count as the same item.
        for (size_t i = 1; i < 6; ++i)
            if (o.code[i] != me.code[i])
                return false;
        return o.saimoku == me.saimoku && o.naigaiSy == me.naigaiSy && o.siageSy == me.siageSy && o.seq == me.seq;
    };
    for (size_t i = pos + 1; i < rows.size(); ++i)
        if (rows[i].specOrder == 0)
            return same(rows[i]) || [&] {
                for (size_t j = pos; j-- > 0;)
                    if (rows[j].specOrder == 0)
                        return same(rows[j]);
                return false;
            }();
    // Reached only when no item row follows; the loop above returns at the first one it meets.
    for (size_t j = pos; j-- > 0;)
        if (rows[j].specOrder == 0)
            return same(rows[j]);
    return false;
}

// Works out all texts and size hints of an item line without touching the report, and itemLine
// puts them into the controls. rules.args must be set; the two reference lists may be null.
ItemTexts ItemRowTexts(const Row& r, const TextRules& rules, const QString& costItemCode, bool sameItem)
{
    const Args& a = *rules.args;
    ItemTexts t;
    t.code = CodeText(r);
    // The symbol takes precedence over the part name. The name appears only if its setting is on,
    // or if the cost item code sorts after kojiKamokuCode.
    if (!r.tateguKigo.trimmed().isEmpty()) {
        QString k = r.tateguKigo;
        if (rules.symbolConversion == 1)
            k.replace(u'_', u'-');
        t.part = k + QStringLiteral("　");
    } else if ((a.buiNameSiji != QStringLiteral("0") && !a.buiNameSiji.isEmpty()) || costItemCode > a.kojiKamokuCode) {
        // 24 bytes are 12 full-width characters; the full-width blank comes on top of that.
        t.part = func::SjisCutB(r.buiName, 24) + QStringLiteral("　");
    }
    QString finish = r.siageName;
    if (rules.marks.meishoSiji.trimmed() == QStringLiteral("1") && !rules.marks.meishoKigo.isEmpty() &&
        finish.startsWith(rules.marks.meishoKigo))
        finish = finish.mid(rules.marks.meishoKigo.size());
    t.finish = finish;
    t.finishSmall = bytes(finish) > 40;

    // The specification columns by the kind of data.
    t.spec = t.spec2 = t.spec3 = QStringLiteral(" ");
    const QString s = r.kikakuName;
    const QString d = r.sizeBefore;
    const QString cut = func::SjisCutB(s, 32);
    // Shows the whole specification in the first column and leaves the other two blank; above 40
    // bytes it asks for small type.
    auto plain = [&] {
        t.spec = mdlACT::RTrimSpace(s);
        t.specSmall = bytes(s) > 40;
    };
    // Puts the specification, cut to 32 bytes, beside the dimension d. With both present each has
    // less room, so small type starts above 20 bytes instead of 40. With a blank dimension x keeps
    // its blank and the size stays normal.
    auto withDimension = [&](QString& x) {
        t.spec = cut;
        if (d.trimmed().isEmpty())
            return;
        x = d;
        t.specSmall = t.sizeSmall = bytes(cut) > 20;
    };
    const QString unit = r.unitCode.trimmed();
    const QString fz = a.tateguFuzokuSiji, mk = a.mokuzaiSiji;
    // The setting fz shows dimensions for both groups with "0", only for kind 1 with "1", and only
    // for kinds 2 to 7 and 31 with "2".
    const bool fz01 = fz == QStringLiteral("0") || fz == QStringLiteral("1");
    const bool fz02 = fz == QStringLiteral("0") || fz == QStringLiteral("2");
    // Tested before the kind of data, so a specification row is shown plain whatever its dataKind.
    // A kind that no branch names keeps the blanks set above.
    if (r.specOrder != 0) {
        plain();
    } else if (r.dataKind == 0) {
        t.spec = SpecLineText(r, rules.marks);
        t.specSmall = bytes(t.spec) > 40;
    } else if (r.dataKind == 1) {
        if (!fz01) {
            if (!s.trimmed().isEmpty())
                plain();
        } else if (!s.trimmed().isEmpty()) {
            // Kind 1 puts the dimension in the third column, the other kinds in the second, so at
            // most one of the two is ever filled. sheetLine and the CSV cell rely on this when
            // they merge them.
            t.spec = cut;
            t.spec3 = d.trimmed().isEmpty() ? QStringLiteral(" ") : d;
            t.specSmall = t.sizeSmall = !d.trimmed().isEmpty() && bytes(cut) > 20;
        } else {
            // With no specification the dimension moves up into its place.
            t.spec = d.trimmed().isEmpty() ? QStringLiteral(" ") : d;
        }
    } else if ((r.dataKind >= 2 && r.dataKind <= 7) || r.dataKind == 31) {
        // These kinds show no part, even if a symbol or name was found above.
        t.part.clear();
        if (unit == QStringLiteral("4") || unit == QStringLiteral("5")) {
            if (!fz02)
                plain();
            else
                withDimension(t.spec2);
        } else {
            plain();
        }
    } else if (r.dataKind == 8) {
        static const QStringList plainUnits = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                                               QStringLiteral("5"), QStringLiteral("6")};
        // The setting mk works like fz: "0" shows dimensions for kinds 8 and 9, "1" for kind 8
        // only, "2" for kind 9 only. The units listed are always shown plain.
        if (plainUnits.contains(unit) || !(mk == QStringLiteral("0") || mk == QStringLiteral("1")))
            plain();
        else
            withDimension(t.spec2);
    } else if (r.dataKind == 9) {
        if (unit == QStringLiteral("4") || unit == QStringLiteral("5") || !(mk == QStringLiteral("0") || mk == QStringLiteral("2")))
            plain();
        else
            withDimension(t.spec2);
    } else if (r.dataKind >= 10 && r.dataKind <= 19) {
        plain();
    }

    const Currency q = RowQuantity(r, a);
    t.quantity = QuantityText(q);
    // Only the text changes, for example to (12.50); itemLine still adds the quantity to the
    // total.
    if (sameItem)
        t.quantity = QStringLiteral("(") + t.quantity.trimmed() + QStringLiteral(")");
    t.unit = r.unitName;
    const Currency f = reports::CurrencyOf(r.factor);
    t.factor = f.scaled != 0 ? reports::FormatNumber(f, u"##,##0.000") : QStringLiteral(" ");
    const QString mode = a.remarkMode;
    if (rules.comparison) {
        // The comparison form prints a remark of its own.
    } else if (mode == QStringLiteral("1")) {
        // Needs both reference lists; without either the remark stays empty.
        t.remark = rules.floorRefs && rules.typeRefs ? GetBuiPageRef(*rules.floorRefs, *rules.typeRefs, r) : QString();
        t.remarkLeft = true;
        if (bytes(t.remark) >= 16)
            t.remarkSize = 6;
    } else {
        // Mode "2" always shows the conversion, other modes only when the row has no remark of its
        // own. remarkLeft sets the alignment and through it the sheet column in sheetLine.
        if (mode != QStringLiteral("2") && !r.biko.trimmed().isEmpty()) {
            t.remark = mdlACT::RTrimSpace(r.biko);
            t.remarkLeft = true;
        } else {
            t.remark = ConversionText(r, a);
        }
        if (bytes(t.remark) >= 20)
            t.remarkSize = 7;
    }
    t.seq = reports::FormatNumber(Value(r.seq), u"####0");
    return t;
}

// The CSV map of the comparison form: the node heading and the captions on
// every new page, a line of ten cells per printed line.
class clsPrintPKamoku::CsvMap : public PrintCsvOut::CsvMap {
public:
    using PrintCsvOut::CsvMap::CsvMap;

protected:
    void RegisterItems(platform::report::CsvWriter& w) override
    {
        const QString ph = QStringLiteral("PageHeader");
        int col = 1;
        w.addItem(1, col, ph, QStringLiteral("Hed科目名"));
        col = 1;
        for (const char* fixed : {"ｺｰﾄﾞ", "場所名称", "部位建具名称"})
            w.addItem(2, col, ph, QString(), QString::fromUtf8(fixed));
        for (const char* label : {"Label2", "Label3", "Label4", "Label5", "Label8", "Label6", "Label7"})
            w.addItem(2, col, ph, QString::fromUtf8(label));
        col = 1;
        for (const char* f : kCsvDetail)
            w.addItem(1, col, QStringLiteral("Detail"), QString::fromUtf8(f));
    }

public:
    // The order here is the column order of the file. initialize and printed use the same index
    // for csvFields_ and the cell texts.
    static constexpr const char* kCsvDetail[] = {"fldコード", "fld内外", "fld部位建具名称", "fld仕上名称", "fld規格寸法",
                                                 "fld数量",   "fld単位", "fld変換係数",     "fld備考",     "fldSEQ"};
};

// Stands after the definition of CsvMap, since deleting the object held by csv_ needs the complete
// type.
clsPrintPKamoku::~clsPrintPKamoku() = default;

platform::report::Control& clsPrintPKamoku::ctl(Layout& l, const char* name)
{
    // The found controls belong to one layout and are dropped when another comes. Only addresses
    // are compared, so a new layout at an old address would pass as known; initialize rules this
    // out by clearing controlsOf_.
    if (controlsOf_ != &l) {
        controls_.clear();
        controlsOf_ = &l;
    }
    if (const auto it = controls_.constFind(name); it != controls_.cend())
        return **it;
    platform::report::Control& c = l.control(controlName(name));
    controls_.insert(name, &c);
    return c;
}

// False for the plain form, as initialize creates csv_ only for the comparison.
bool clsPrintPKamoku::csvRun() const { return csv_ && csv_->IsCsvOut(); }

// The reader is placed on the first row here and initialize does not rewind it, so one object
// serves one run.
clsPrintPKamoku::clsPrintPKamoku(mdlACT::RunContext& ctx, const Args& args, RowList rows, std::vector<Node> nodes,
                                 int symbolConversion, const HeadingNames& names, app::NameMarks marks, bool comparison)
    : ReportHandler(ctx), args_(args), rows_(std::move(rows)), reader_(st_, rows_, args.level), names_(names),
      comparison_(comparison)
{
    st_.nodes = std::move(nodes);
    st_.symbolConversion = symbolConversion;
    // rules_ points at this object's own args_ and at lists inside the context: a copied or moved
    // handler would keep pointing at the old one, and the context must outlive the report.
    rules_.args = &args_;
    rules_.marks = std::move(marks);
    rules_.symbolConversion = symbolConversion;
    rules_.comparison = comparison;
    rules_.floorRefs = &ctx.BuiPageRef;
    rules_.typeRefs = &ctx.BuiPageRefType;
    reader_.ReadFirst();
    // The comparison form starts without heading codes, so that its first
    // page shows the first row's headings in every output.
    if (comparison_) {
        st_.lastNaigai.clear();
        st_.lastKubun.clear();
    }
}

void clsPrintPKamoku::initialize(Report& r)
{
    controlsOf_ = nullptr; // a report of its own: its controls are looked up anew
    if (ctx_.ZoomValue <= 0)
        ctx_.ZoomValue = mdlACT::ReadZoom();
    if (comparison_ && !ctx_.CsvFileName.isEmpty() && ctx_.services) {
        csv_ = std::make_unique<CsvMap>(ctx_, ctx_.services->messages());
        csv_->ClrCsvErr();
        firstHeader_ = true;
        newPage_ = false;
        csv_->CsvItemSet(r.layout());
        QStringList names;
        // Keeps the controls and binds their names once, so that printed only hands over texts by
        // position. The pointers are valid for this layout only.
        for (size_t i = 0; i < csvFields_.size(); ++i) {
            csvFields_[i] = &r.layout().control(controlName(CsvMap::kCsvDetail[i]));
            names << csvFields_[i]->name;
        }
        csvDetail_ = csv_->writer().bind(QStringLiteral("Detail"), names);
    }
    pageNumber_ = mdlACT::FirstPageNumber(ctx_, args_.startPage);
    lineCounter_ = 0;
    st_.sum = st_.comparisonSum = {};
}

void clsPrintPKamoku::reportStart(Report&)
{
    ended_ = false;
    // When IssikiFlg is 1 the count goes on from the previous last page: after 12 it starts at 13.
    // The number printed on the page is pageNumber_, which is set separately.
    pageCounter_ = ctx_.IssikiFlg == 1 ? ctx_.IssikiLastPage + 1 : 1;
    finished_ = false;
    pagesEnded_ = 0;
}

void clsPrintPKamoku::format(Report& r, Section& s)
{
    if (s.kind == SectionKind::PageHeader) {
        headFormat(r);
        // The page header is placed as soon as it is formatted.
        printed(r, s);
    }
    else if (s.kind == SectionKind::Detail)
        detailFormat(r, s);
}

// Writes the CSV side of a band. The first header opens the file; a later one writes its headings
// only if a group break set newPage_, so an ordinary page turn leaves no trace in the file.
void clsPrintPKamoku::printed(Report&, const Section& s)
{
    if (!csvRun())
        return;
    if (s.kind == SectionKind::PageHeader) {
        if (firstHeader_) {
            st_.sum = st_.comparisonSum = {};
            csv_->CsvOpen(QString());
            csv_->CsvPut(QStringLiteral("PageHeader"));
            firstHeader_ = false;
        } else if (newPage_) {
            csv_->CsvPut(QStringLiteral("PageHeader"));
            newPage_ = false;
        }
    } else if (s.kind == SectionKind::Detail) {
        if (!noDetail_ && printedKind_ != LineKind::Blank && !(s.newPageAfter && printedKind_ == LineKind::Place)) {
            // The line's cells read from its controls in place (a hidden one empty).
            std::array<QStringView, std::size(CsvMap::kCsvDetail)> texts{};
            for (size_t i = 0; i < texts.size(); ++i)
                if (csvFields_[i]->visible)
                    texts[i] = csvFields_[i]->text;
            csv_->CsvPut(csvDetail_, texts.data());
        }
    }
}

void clsPrintPKamoku::pageEnd(Report& r)
{
    ReportHandler::pageEnd(r);
    ++pagesEnded_;
}

// The kind when no group heading is due; callers must test those first. A due place line goes
// before the row itself, even before a specification row.
LineKind clsPrintPKamoku::rowKindAfterHeading() const
{
    if (st_.endOfRows)
        return LineKind::Blank;
    LineKind k = st_.current.specOrder != 0 ? LineKind::Spec : LineKind::Item;
    if (st_.placeDue)
        k = LineKind::Place;
    return k;
}

void clsPrintPKamoku::headFormat(Report& r)
{
    // endOnce runs before the cancel, so the CSV file is closed and the page count stored on this
    // way out too.
    if (ctx_.PrnOutFlg == 1 && ctx_.PrnCancelFlg == 1) {
        ctx_.PrnAbortFlg = -1;
        endOnce(r);
        r.cancel();
        return;
    }
    const QString heading = NodeHeading(st_.nodes, st_.current.code);
    // When stopped or out of rows the header keeps its texts, and no page number is used up.
    if (ctx_.PrnStopFlg == -1 || st_.endOfRows)
        return;
    Layout& l = r.layout();
    setText(l, "Hed帳表名", QStringLiteral("（仕上　") + args_.reportTitle() + QStringLiteral("）"));
    setText(l, "Hedタイトル", QStringLiteral("*** ") + args_.title + QStringLiteral(" ***"));
    setText(l, "Hed日付", args_.date);
    setText(l, "Hedページ", QStringLiteral("PAGE-") + reports::RightIn(QString::number(pageNumber_), 4));
    // Advanced before sheetHeader runs, which therefore takes pageNumber_ - 1.
    ++pageNumber_;
    ++pageCounter_;
    setText(l, "Hed科目名", heading);
    if (sheet_)
        sheetHeader(heading);
    lineCounter_ = 0;
    st_.blankDue = false;
    // Forgetting the last codes makes the group headings appear again at the top of each page. A
    // CSV run keeps the first one, since a page turn means nothing in the file.
    if (!csvRun())
        st_.lastNaigai.clear();
    st_.lastKubun.clear();
    st_.groupBreak = false;
    // Of two due headings fld内外's first level, Naigai, comes first and headingLine then passes on
    // to Kubun. In a CSV run a pending total or specification line survives the page turn if no
    // heading is due.
    if (reader_.SyukeiCheck())
        st_.kind = st_.naigaiDue ? LineKind::Naigai : LineKind::Kubun;
    else if (!(csvRun() && (st_.kind == LineKind::Total || st_.kind == LineKind::Spec)))
        st_.kind = st_.placeDue ? LineKind::Place : LineKind::Item;
}

// The controls are reused from band to band, so all that an earlier line left must be overwritten.
// Heading, place and total lines start from this state and then set what differs.
void clsPrintPKamoku::blankLine(Layout& l)
{
    for (const char* f : kTextFields)
        setText(l, f, QStringLiteral(" "));
    setVisible(l, "fld内外", false);
    setVisible(l, "fld計", false);
    setVisible(l, "fldコード", true);
    setVisible(l, "fld部位建具名称", true);
}

// Both heading levels share the control fld内外. Clearing the due flag and storing the code keep the
// heading from being printed again for the next row.
void clsPrintPKamoku::headingLine(Layout& l, bool naigai)
{
    blankLine(l);
    if (naigai) {
        st_.naigaiDue = false;
        st_.lastNaigai = st_.current.naigaiSy;
        setText(l, "fld内外", PrintNaigaiSJ(st_, names_));
    } else {
        st_.kubunDue = false;
        st_.lastKubun = st_.current.siageSy;
        setText(l, "fld内外", PrintKubunSJ(st_, names_));
    }
    setVisible(l, "fld内外", true);
    setVisible(l, "fldコード", false);
    setVisible(l, "fld部位建具名称", false);
    if (naigai && st_.kubunDue)
        st_.kind = LineKind::Kubun;
    else
        st_.kind = rowKindAfterHeading();
    st_.blankDue = false;
}

// Leaves placeDue set on purpose of the following item: itemLine reads it to omit the code already
// shown here, and only then clears it.
void clsPrintPKamoku::placeLine(Layout& l)
{
    blankLine(l);
    const Row* row = reader_.row();
    if (!row)
        return;
    setText(l, "fldコード", CodeText(*row));
    setText(l, "fld部位建具名称", mdlACT::RTrimSpace(row->bashoName));
    if (csvRun()) {
        // The place name has its own cell in the CSV file.
        setText(l, "fld内外", mdlACT::RTrimSpace(row->bashoName));
        setVisible(l, "fld内外", true);
        setText(l, "fld部位建具名称", QString());
    }
    st_.blankDue = false;
    st_.kind = st_.current.specOrder != 0 ? LineKind::Spec : LineKind::Item;
}

// Shows nothing but the specification text. It sets no next kind itself, this is left to
// reader_.ReadNext.
void clsPrintPKamoku::specLine(Layout& l)
{
    const Row* row = reader_.row();
    if (!row)
        return;
    setVisible(l, "fld内外", false);
    setVisible(l, "fldコード", false);
    setVisible(l, "fld部位建具名称", false);
    setVisible(l, "fld計", false);
    for (const char* f : {"fld仕上名称", "fld規格寸法2", "fld規格寸法3", "fld数量", "fld単位", "fld変換係数", "fld備考", "fldSEQ"})
        setText(l, f, QStringLiteral(" "));
    const QString spec = SpecLineText(*row, rules_.marks);
    setText(l, "fld規格寸法", spec);
    if (bytes(spec) > 40)
        ctl(l, "fld規格寸法").font.size = 6;
    // In the plain form the quantity of a specification row counts towards the total although the
    // line does not show it.
    if (!comparison_)
        st_.sum = st_.sum + RowQuantity(*row, args_);
    // Copied field by field without unitName, so a total that follows still shows the unit of the
    // last item.
    RowKey& p = st_.lastPrinted;
    const RowKey& c = st_.current;
    p.code = c.code;
    p.costItemCode = c.costItemCode;
    p.saimoku = c.saimoku;
    p.specOrder = c.specOrder;
    p.seq = c.seq;
    p.unitCode = c.unitCode;
    st_.lastNaigai = c.naigaiSy;
    // Has to stay last: row and c refer to the current row, which this call replaces.
    reader_.ReadNext();
}

void clsPrintPKamoku::totalLine(Layout& l)
{
    blankLine(l);
    setVisible(l, "fld計", true);
    setVisible(l, "fldコード", true);
    if (comparison_) {
        const QString q = HikakuText(Value(reports::RoundHalfUp(st_.sum, 2)), Value(reports::RoundHalfUp(st_.comparisonSum, 2)));
        setText(l, "fld数量", q);
        // From 17 bytes on the pair of quantities is set in small type.
        if (kyotu::SjisLenB(q) >= 17)
            ctl(l, "fld数量").font.size = 6;
    } else {
        setText(l, "fld数量", QuantityText(reports::RoundHalfUp(st_.sum, 2)));
    }
    setText(l, "fld単位", st_.lastPrinted.unitName);
    // fld計 is not a CSV column, so with a file name given the caption also goes into the
    // specification cell.
    if (!ctx_.CsvFileName.trimmed().isEmpty())
        setText(l, "fld規格寸法", QStringLiteral("＊＊　計　＊＊"));
    // Cleared only after printing, so the next group starts from zero.
    st_.sum = st_.comparisonSum = {};
    st_.totalPending = false;
    // A blank line separates the total from the next group, except on the last band, where the
    // page turn does so.
    st_.blankDue = lineCounter_ != kBandsPerPage;
    if (st_.endOfRows)
        st_.kind = LineKind::Blank;
    else if (st_.naigaiDue)
        st_.kind = LineKind::Naigai;
    else if (st_.kubunDue)
        st_.kind = LineKind::Kubun;
    else
        st_.kind = rowKindAfterHeading();
}

// Fills the item's controls, adds to the sums and moves on. All sizes set here must be set in both
// directions, as the control keeps the value of the previous line.
void clsPrintPKamoku::itemLine(Layout& l)
{
    const Row* row = reader_.row();
    if (!row)
        return;
    setVisible(l, "fld内外", false);
    setVisible(l, "fld計", false);
    setText(l, "fld内外", QStringLiteral(" "));
    setVisible(l, "fld部位建具名称", true);
    const ItemTexts t = ItemRowTexts(*row, rules_, st_.current.costItemCode, IsSameItem(reader_.rows(), reader_.position()));
    if (st_.placeDue) {
        st_.placeDue = false;
        setVisible(l, "fldコード", false);
        setText(l, "fldコード", QStringLiteral(" "));
    } else {
        setVisible(l, "fldコード", true);
        setText(l, "fldコード", t.code);
    }
    // Kinds 2 to 7 come without a part from ItemRowTexts anyway; kinds 12 to 17 lose it only in
    // the CSV file.
    const bool emptiedPart = csvRun() && ((row->dataKind >= 2 && row->dataKind <= 7) || (row->dataKind >= 12 && row->dataKind <= 17));
    setText(l, "fld部位建具名称", emptiedPart ? QString() : t.part);
    setText(l, "fld仕上名称", t.finish);
    if (t.finishSmall)
        ctl(l, "fld仕上名称").font.size = 6;
    if (csvRun()) {
        // The second texts follow the first in the same cell.
        QString second = t.spec2.trimmed().isEmpty() ? t.spec3 : t.spec2;
        // Padding to 32 bytes, the length at which the specification was cut, makes the second
        // text begin at byte 33 in each such cell.
        setText(l, "fld規格寸法", second.trimmed().isEmpty() ? t.spec : kyotu::PadSpaceRB(t.spec, 32) + second);
        setText(l, "fld規格寸法2", QStringLiteral(" "));
        setText(l, "fld規格寸法3", QStringLiteral(" "));
    } else {
        setText(l, "fld規格寸法", t.spec);
        setText(l, "fld規格寸法2", t.spec2);
        setText(l, "fld規格寸法3", t.spec3);
    }
    if (t.specSmall)
        ctl(l, "fld規格寸法").font.size = 6;
    if (t.sizeSmall) {
        ctl(l, "fld規格寸法2").font.size = 6;
        ctl(l, "fld規格寸法3").font.size = 6;
    }
    auto& quantity = ctl(l, "fld数量");
    // Reset here because detailFormat's list of sizes to restore does not include the quantity.
    quantity.font.size = 8;
    if (comparison_) {
        QString q = ComparisonQuantity(*row, args_);
        if (t.quantity.startsWith(u'('))
            q = QStringLiteral("(") + q.trimmed() + QStringLiteral(")");
        // Too long a text first gives up its commas; small type is used only if it still exceeds
        // 16 bytes.
        if (kyotu::SjisLenB(q) >= 17) {
            q.remove(u',');
            if (kyotu::SjisLenB(q) > 16)
                quantity.font.size = 6;
        }
        quantity.text = q;
    } else {
        quantity.text = t.quantity;
    }
    setText(l, "fld単位", t.unit);
    setText(l, "fld変換係数", t.factor);
    auto& remark = ctl(l, "fld備考");
    if (comparison_) {
        remark.text = ComparisonRemark(*row, args_);
        remark.align = Align::Left;
        remark.font.size = bytes(remark.text) > 20 ? 6 : 8;
    } else {
        remark.text = t.remark;
        remark.align = t.remarkLeft ? Align::Left : Align::Right;
        remark.font.size = t.remarkSize;
    }
    setText(l, "fldSEQ", t.seq);
    // The sums follow what ComparisonQuantity prints: side 0 adds its own quantity to sum and the
    // compared one to comparisonSum, the other side adds to comparisonSum alone. Each amount is
    // rounded before it is added.
    if (!comparison_) {
        st_.sum = st_.sum + RowQuantity(*row, args_);
    } else if (row->side == 0) {
        st_.sum = st_.sum + RowQuantity(*row, args_);
        st_.comparisonSum = st_.comparisonSum + reports::RoundHalfUp(reports::CurrencyOf(row->compared), 2);
    } else {
        st_.comparisonSum = st_.comparisonSum + RowQuantity(*row, args_);
    }
    // The printed keys are stored before ReadNext overwrites st_.current.
    st_.lastPrinted = st_.current;
    st_.lastNaigai = st_.current.naigaiSy;
    st_.lastKubun = st_.current.siageSy;
    reader_.ReadNext();
}

// Prints one band per call and asks for the next, until a page is full and the rows are used up.
void clsPrintPKamoku::detailFormat(Report& r, Section& s)
{
    if (finished_)
        return;
    Layout& l = r.layout();
    // Taken before the line is formatted: after the last item has been printed endOfRows may
    // already be set, and that item must still reach the file.
    if (csvRun())
        noDetail_ = st_.endOfRows || (st_.groupBreak && st_.kind != LineKind::Total);
    ++lineCounter_;
    // The last band of a page stays empty unless a total is waiting for it.
    if (lineCounter_ == kBandsPerPage && st_.kind != LineKind::Total && !csvRun())
        st_.blankDue = true;
    // A due blank goes first. After a group break only the pending total is printed; blanks then
    // fill the page until headFormat clears groupBreak.
    LineKind line = st_.blankDue ? LineKind::Blank
                    : st_.groupBreak ? (st_.kind == LineKind::Total ? LineKind::Total : LineKind::Blank)
                                     : st_.kind;
    // A heading on the last band but one would stand alone above the empty last band. A blank is
    // printed instead, and the due flags stay set for the next page.
    const bool heldOver = lineCounter_ == kBandsPerPage - 1 && !csvRun() &&
                          (line == LineKind::Naigai || line == LineKind::Place || line == LineKind::Kubun);
    for (const char* f : {"fld仕上名称", "fld規格寸法", "fld規格寸法2", "fld規格寸法3", "fld計"})
        ctl(l, f).font.size = 8;
    if (heldOver) {
        blankLine(l);
        line = LineKind::Blank;
    } else {
        switch (line) {
        case LineKind::Blank:
            blankLine(l);
            st_.blankDue = false;
            break;
        case LineKind::Naigai: headingLine(l, true); break;
        case LineKind::Kubun: headingLine(l, false); break;
        case LineKind::Place: placeLine(l); break;
        case LineKind::Spec: specLine(l); break;
        case LineKind::Total: totalLine(l); break;
        case LineKind::Item: itemLine(l); break;
        }
    }
    // Gets the kind just printed, because st_.kind already names the next line.
    if (sheet_)
        sheetLine(l, line);
    printedKind_ = line;
    if (csvRun() && st_.groupBreak)
        newPage_ = true;
    // Also called on the final band; the extra call returns at the finished_ test without asking
    // again, which ends the report.
    r.repeatDetail();
    const bool last = lineCounter_ >= kBandsPerPage;
    setVisible(l, "Last_Line", last);
    // The end is accepted only on a full page, so blanks fill the bands after the last row.
    if (last && st_.endOfRows)
        finished_ = true;
    s.newPageAfter = last && !finished_;
}

// Appends the page that the following sheetLine calls write into. It fills the first four rows;
// the fifth holds the template's captions.
void clsPrintPKamoku::sheetHeader(const QString& heading)
{
    using PrintPKamoku_Excel::SheetPage;
    sheet_->emplace_back();
    auto& rows = sheet_->back().rows;
    rows[0][0].text = QStringLiteral("（仕上　") + args_.reportTitle() + QStringLiteral("）");
    rows[1][3].text = QStringLiteral("*** ") + args_.title + QStringLiteral(" ***");
    rows[1][6].text = args_.date;
    rows[2][9].text = QStringLiteral("PAGE-") + reports::RightIn(QString::number(pageNumber_ - 1), 4);
    rows[3][0].text = heading;
}

void clsPrintPKamoku::sheetLine(const Layout& l, LineKind printed)
{
    if (sheet_->empty() || printed == LineKind::Blank || lineCounter_ < 1 || lineCounter_ > kBandsPerPage)
        return;
    // Band 1 goes to index 5, the sixth sheet row, just below the five header rows.
    auto& row = sheet_->back().rows[size_t(4 + lineCounter_)];
    auto text = [&](const char* name) { return l.control(controlName(name)).text; };
    auto small = [&](const char* name) { return l.control(controlName(name)).font.size <= 6; };
    switch (printed) {
    case LineKind::Naigai: row[2].text = text("fld内外"); break;
    case LineKind::Kubun:
        row[1].text = text("fld内外");
        row[8].text = QStringLiteral(" ");
        break;
    case LineKind::Place:
        row[0].text = text("fldコード").trimmed();
        row[2].text = mdlACT::RTrimSpace(text("fld部位建具名称"));
        row[8].text = QStringLiteral(" ");
        break;
    case LineKind::Spec:
        row[4] = {text("fld規格寸法"), false, small("fld規格寸法")};
        break;
    case LineKind::Total:
        row[5].text = QStringLiteral("＊＊　計　＊＊");
        if (!ctx_.CsvFileName.trimmed().isEmpty())
            row[4].text = QStringLiteral("＊＊　計　＊＊");
        row[6] = {text("fld数量"), true};
        row[7].text = text("fld単位");
        row[8].text = QStringLiteral(" ");
        break;
    case LineKind::Item: {
        // The code is hidden when the place line above has shown it, and its cell then stays
        // empty.
        if (l.control(QStringLiteral("fldコード")).visible)
            row[0].text = text("fldコード").trimmed();
        row[2].text = text("fld部位建具名称");
        row[3] = {mdlACT::RTrimSpace(text("fld仕上名称")), false, small("fld仕上名称")};
        row[4].text = text("fld規格寸法");
        const QString second = text("fld規格寸法2").trimmed().isEmpty() ? text("fld規格寸法3") : text("fld規格寸法2");
        row[5].text = second.trimmed().isEmpty() ? QString() : second;
        row[6] = {text("fld数量"), true};
        row[7].text = text("fld単位");
        row[8] = {text("fld変換係数"), true};
        const auto& remark = l.control(QStringLiteral("fld備考"));
        // Right-aligned remarks, the conversion texts, go to column K, left-aligned ones to column
        // J.
        if (remark.align == Align::Right)
            row[10] = {remark.text, true};
        else
            row[9].text = remark.text;
        row[11] = {text("fldSEQ"), true};
        break;
    }
    case LineKind::Blank: break;
    }
}

// Cancel, queryClose and reportEnd can all lead here. The flag makes the closing steps run once,
// so the CSV file is not closed twice.
void clsPrintPKamoku::endOnce(Report& r)
{
    if (ended_)
        return;
    ended_ = true;
    ctx_.PrnMaxPage = pagesEnded_;
    ReportHandler::reportEnd(r);
    if (csvRun()) {
        csv_->CsvClose();
        csv_->CsvInit();
    }
    if (mdlACT::ShowsOwnPrintProgress(ctx_))
        ctx_.services->startPrintProgress(QStringLiteral("仕上") + args_.reportTitle() + QStringLiteral("　印刷中"), pagesEnded_);
}

void clsPrintPKamoku::queryClose(Report& r) { endOnce(r); }
void clsPrintPKamoku::reportEnd(Report& r) { endOnce(r); }

} // namespace PrintPKamoku
