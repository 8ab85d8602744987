/*
 * Decides, from column numbers, texts and fitting records, what the take-off grids show, accept
 * and store; no function keeps state between calls, and the tables inside are constant. For the
 * list, ListRowCells turns a fitting into cell texts, ListKeys and ListSizeTyped handle what is
 * typed over them, and ReadListCells writes the cells back into the same fitting, comparing sizes
 * and names with the stored ones first. For the surroundings, RowClass reduces a row's class text
 * to a number that TabCounts and PickerCostItem build on. PopupItems starts from a full menu and
 * adjusts it for the control in use.
 */
#include "fittings/older/older_rules.h"
#include "app/serverconn.h"
#include "common/rounding.h"
#include "common/sjis_text.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace fittings::older {

namespace {

// Pads on the left and never cuts: "12" at width 6 becomes four blanks and "12", while a longer
// text comes back whole. SpecLookupCode therefore still cuts the result to three characters
// itself.
QString rightAligned(const QString& text, int width)
{
    return text.size() < width ? QString(width - text.size(), QLatin1Char(' ')) + text : text;
}

} // namespace

bool SurroundingsShownOnly(int column)
{
    // surroundingsAccepts refuses characters for these same four columns, so a column added here
    // belongs there too.
    return column == MeiCol::Quantity || column == MeiCol::CostItemName || column == MeiCol::SummaryName ||
           column == MeiCol::Seq;
}

bool ListShownOnly(int column)
{
    // ListCellTyped and ListCellShade both ask this list, so a column added here is closed and
    // greyed together. ListKeys does not ask it: these columns fall to its default, which takes
    // any character.
    return column == ListCol::Login || column == ListCol::Seq || column == ListCol::FinishName ||
           column == ListCol::MaterialCode || column == ListCol::SpecCode || column == ListCol::Key1;
}

bool ListCellTyped(int column, const Options& options)
{
    // Without options the floor cell stays open, since the setting cannot be read.
    if (column == ListCol::Floor && options && options->kaibetuSiji.trimmed() == u"1")
        return false;
    return !ListShownOnly(column);
}

ListShade ListCellShade(bool editMode, int column, const std::optional<bool>& editedLines, bool storedLines)
{
    if (!editMode || ListShownOnly(column))
        return ListShade::KeptBack;
    if (column == ListCol::MaterialName)
        return ListShade::NoLines;
    // The optional is tested for holding a value, not for being true. With `editedLines` holding
    // false and `storedLines` true the result is NoLines, because the edit overrides what is
    // stored.
    if (column == ListCol::SpecName)
        return (editedLines ? *editedLines : storedLines) ? ListShade::Lines : ListShade::NoLines;
    return ListShade::Window;
}

QString NaigaiName(const QString& code)
{
    // The code is compared untrimmed, and an empty or unknown one shows 内. Going back through
    // NaigaiCode then gives "0", so a fitting whose code was empty holds "0" once ReadListCells
    // has read its row.
    return code == u"1" ? QStringLiteral("外") : code == u"2" ? QStringLiteral("共用") : QStringLiteral("内");
}

QString NaigaiCode(const QString& name)
{
    return name == u"外" ? QStringLiteral("1") : name == u"共用" ? QStringLiteral("2") : QStringLiteral("0");
}

QString SkirtingName()
{
    return QStringLiteral("影響あり");
}

QString SkirtingTyped(const QString& typed)
{
    const QString t = typed.trimmed();
    return t == u"1" || t == SkirtingName() ? SkirtingName() : QString();
}

QString ListSizeShown(const QString& mm)
{
    bool ok = false;
    const double v = mm.trimmed().toDouble(&ok);
    if (!ok)
        return {};
    // The cap is applied in metres before formatting: "12345" shows 12.345 and "1234567" would be
    // 1234.567 but shows 999.999. An empty size fails the conversion above and stays an empty
    // cell.
    return QString::number(std::min(v / 1000, 999.999), 'f', 3);
}

std::optional<QString> ListSizeTyped(const QString& typed)
{
    const QString t = typed.trimmed();
    // The caller must tell the two empty results apart: no value means the cell was blank and is
    // left alone, an empty string means the typed text was no number and the cell is to be
    // cleared.
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return QString();
    if (v >= 1000)
        return QStringLiteral("999.999");
    // The rounding gets the typed text, not the double `v`, which serves for the checks above.
    // "1.2345" becomes 1.235, and "2" is filled up to 2.000.
    return QString::number(kyotu::RoundCur(platform::Value(t), 3, kyotu::RoundMode::HalfUp).toDouble(), 'f', 3);
}

QString ListSizeStored(const QString& cell, const QString& storedMm)
{
    const QString t = cell.trimmed();
    // The list shows three decimals of a metre, so rereading a cell could lose part of a finer
    // stored size. A stored "1234.56" shows as 1.235; while the cell still reads that, "1234.56"
    // is kept instead of 1235. A stored text that is no number shows as empty, and an empty cell
    // keeps it as well.
    if (t == ListSizeShown(storedMm))
        return storedMm; // unchanged: the stored millimetres stay
    bool ok = false;
    const double m = t.toDouble(&ok);
    // The result is in whole millimetres: 1.2346 m gives 1234.6 and is stored as 1235, and 2000 m
    // is capped to 999999. A cell typed as "1.5" differs in text from a shown 1.500 but still
    // comes out as 1500.
    return ok ? QString::number(qRound64(std::min(m, 999.999) * 1000)) : QString();
}

ListCells ListRowCells(const Fitting& f, const QHash<int, QString>& finishNames)
{
    if (f.key1 == 0)
        return {}; // a blank row inserted in the list holds nothing
    // The values are placed by position, so their order must follow ListCol exactly. They are all
    // strings, and the compiler would not notice two that were swapped. A finish class of 0 shows
    // as empty, which ReadListCells turns back into 0, and a class without an entry in
    // `finishNames` gets an empty name.
    return {f.symbol,
            f.shape.trimmed(),
            ListSizeShown(f.W),
            ListSizeShown(f.H),
            f.login,
            ListSizeShown(f.A),
            ListSizeShown(f.B),
            NaigaiName(f.naigai),
            f.count,
            f.materialName,
            f.specName,
            f.costItem,
            f.summary,
            f.skirting ? SkirtingName() : QString(),
            f.seq,
            f.finishClass ? QString::number(f.finishClass) : QString(),
            finishNames.value(f.finishClass),
            f.floor,
            f.materialCode,
            f.specCode,
            QString::number(f.key1)};
}

bool SameListRow(const Fitting& a, const Fitting& b)
{
    // Sizes are compared as stored text and not as shown: "1000" and "1000.0" count as different
    // although both show 1.000. The shape is trimmed because a blank one is stored as a single
    // blank.
    return a.key1 == b.key1 && a.symbol == b.symbol && a.shape.trimmed() == b.shape.trimmed() && a.W == b.W && a.H == b.H &&
           a.login == b.login && a.A == b.A && a.B == b.B && a.naigai == b.naigai && a.count == b.count &&
           a.materialName == b.materialName && a.specName == b.specName && a.costItem == b.costItem &&
           a.summary == b.summary && a.seq == b.seq && a.finishClass == b.finishClass && a.floor == b.floor &&
           a.materialCode == b.materialCode && a.specCode == b.specCode;
}

void ReadListCells(Fitting& f, const ListCells& cells)
{
    // The cells are indexed by ListCol and trimmed here once, so the comparisons below need to
    // trim only the stored side. The login, SEQ, key and finish name are not read back into the
    // fitting.
    const auto cell = [&](int c) { return cells[size_t(c)].trimmed(); };
    // `mm` is both the old stored size and the target, so each size field must still hold its
    // stored value when this runs.
    const auto size = [&](int c, QString& mm) { mm = ListSizeStored(cell(c), mm); };
    f.symbol = cell(ListCol::Symbol);
    const QString shape = cell(ListCol::Shape);
    // The shape is rewritten only when it differs after trimming, so a stored blank or padded
    // shape survives an untouched cell.
    if (shape != f.shape.trimmed())
        f.shape = shape.isEmpty() ? QStringLiteral(" ") : shape;
    size(ListCol::W, f.W);
    size(ListCol::H, f.H);
    size(ListCol::A, f.A);
    size(ListCol::B, f.B);
    const QString naigai = cell(ListCol::Naigai);
    f.naigai = NaigaiCode(naigai);
    f.count = cell(ListCol::Count);
    // An empty cell or one that is no whole number gives class 0, which ListRowCells shows as
    // empty again.
    f.finishClass = cell(ListCol::FinishCode).toInt();
    f.floor = cell(ListCol::Floor).left(2);
    // Comparing with the trimmed stored name keeps its padding: a stored "AB " whose cell reads
    // "AB" is left as it is. The same holds for the spec name below.
    if (cell(ListCol::MaterialName) != f.materialName.trimmed())
        f.materialName = cell(ListCol::MaterialName);
    if (cell(ListCol::SpecName) != f.specName.trimmed())
        f.specName = cell(ListCol::SpecName);
    f.materialCode = cell(ListCol::MaterialCode);
    f.specCode = cell(ListCol::SpecCode);
    f.costItem = cell(ListCol::CostItem);
    f.summary = cell(ListCol::Summary);
    f.skirting = cell(ListCol::Skirting) == SkirtingName();
}

bool ListRowEmpty(const Fitting& f)
{
    // The joined text is empty only when each of its parts is. A fitting with a key is never empty
    // here, even when its cells have been cleared, so clearing a stored row does not make it pass
    // for an unused one.
    return f.key1 == 0 && f.symbol.isEmpty() && (f.W + f.H + f.count + f.materialName + f.specName).isEmpty() &&
           !f.specLines;
}

bool SurroundingsColumnHidden(int column, bool codes, int tab)
{
    // The name and code columns are exact opposites: what one display hides, the other shows. A
    // column not listed is visible in both displays and on each tab.
    switch (column) {
    case MeiCol::MaterialName:
    case MeiCol::SpecName: return codes;
    case MeiCol::MaterialCode:
    case MeiCol::SpecCode:
    case MeiCol::CostItemName:
    case MeiCol::SummaryName: return !codes;
    case MeiCol::Class: return tab != 0;
    default: return false;
    }
}

bool ReferenceColumnHidden(int column, bool codes, int tab)
{
    return SurroundingsColumnHidden(column, codes, tab) && column != MeiCol::Class;
}

QString SurroundingsHeading(int column, bool codes, int tab)
{
    const bool length = tab == 3 || tab == 4;
    switch (column) {
    case MeiCol::Pattern: return codes ? QStringLiteral("形状") : QStringLiteral("形");
    case MeiCol::Width:
        // On the two length tabs the width column carries the length, and ClassLocksColumn closes
        // the height cell for those same classes, 3 and 4.
        return length ? (codes ? QStringLiteral("長さ") : QStringLiteral("長さ㎜")) : QStringLiteral("巾･面積㎜");
    case MeiCol::Height: return codes ? QStringLiteral("高さ") : QStringLiteral("高さ㎜");
    default: return {};
    }
}

int RowClass(const QString& cls)
{
    const QString c = cls.trimmed();
    // The size test comes first, so an empty text is never indexed. It also makes "12" class 0
    // rather than 1; " 3 " is trimmed and gives 3.
    return c.size() == 1 && c[0] >= u'1' && c[0] <= u'6' ? c[0].unicode() - u'0' : 0;
}

bool ClassLocksColumn(int rowClass, int column)
{
    using namespace MeiCol;
    // Indexed by the row's class, with an empty first entry so that a row without a class has no
    // closed cells. For example, class 3 closes Sign, Height and Coefficient but leaves Width
    // open. A new class needs an entry here, a larger array and a wider range check below.
    static const std::initializer_list<int> kClassLocks[7] = {{},
                                                              {Pattern, Sign},
                                                              {Pattern, Coefficient},
                                                              {Sign, Height, Coefficient},
                                                              {Sign, Height, Coefficient},
                                                              {Pattern, Sign, Width, Height, Coefficient},
                                                              {Sign, Coefficient}};
    if (rowClass < 0 || rowClass > 6)
        return false;
    const auto& locks = kClassLocks[rowClass];
    return std::find(locks.begin(), locks.end(), column) != locks.end();
}

bool InsertedBlank(const Surrounding& s)
{
    // A row with a key2 counts as a row even when its fields are cleared. The class is not among
    // the fields tested, so a row whose one entry is its class is still blank. `other` is trimmed
    // first because blanks alone there do not make a row.
    return s.key2 == 0 && s.materialName.isEmpty() && s.specName.isEmpty() && s.materialCode.isEmpty() &&
           s.specCode.isEmpty() && s.costItem.isEmpty() && s.summary.isEmpty() && s.in.unit.isEmpty() &&
           s.in.pattern.isEmpty() && s.in.sign.isEmpty() && s.in.width.isEmpty() && s.in.height.isEmpty() &&
           s.in.coefficient.isEmpty() && s.in.count.isEmpty() && s.in.other.trimmed().isEmpty() && s.lines.empty();
}

std::array<int, 7> TabCounts(const std::vector<Surrounding>& rows)
{
    std::array<int, 7> n{};
    for (const Surrounding& s : rows) {
        if (InsertedBlank(s))
            continue;
        // The total is raised before the class is looked at, so a row without a class appears in
        // entry 0 alone. Rows of class "1", "1" and "" plus an inserted blank give 3 in entry 0
        // and 2 in entry 1. The class entries can therefore add up to less than the total.
        ++n[0];
        if (const int c = RowClass(s.in.cls))
            ++n[size_t(c)];
    }
    return n;
}

bool FloorApplies(bool outside, const Options& options)
{
    if (outside)
        return false;
    const Options& o = options;
    // The missing-options test must come first, as the rest reads through the optional. An empty
    // kaibetuSiji counts the same as "2".
    return !o || (o->kaiKamSumTategu == u"1" && (o->kaibetuSiji == u"2" || o->kaibetuSiji.isEmpty()));
}

bool FinishClassesOffered(bool exterior, const Options& options)
{
    const Options& o = options;
    // `exterior` selects which of the two settings is read, and the selected one is then compared
    // with "1"; the other has no influence.
    return !o || (exterior ? o->siageKbnSumGaibu : o->siageKbnSumNaibu) == u"1";
}

bool ListFloorsOffered(bool exterior, const Options& options)
{
    const Options& o = options;
    // Missing options give false here, the opposite of FloorApplies and FinishClassesOffered:
    // without them the list has no floors or types to offer.
    return o && o->kaiKamSumTategu == u"1" && (o->kaibetuSiji.trimmed() == u"2" || o->kaibetuSiji.trimmed().isEmpty())
           && !exterior;
}

bool ZeroCode(const QString& code)
{
    // Blanks inside the code go too, so "0 0" is read as "00". Both lookup functions test for a
    // blank text before they call this.
    QString digits = code;
    digits.remove(QLatin1Char(' '));
    return codec::LeadingNumber(digits) == 0.0;
}

std::optional<QString> SpecLookupCode(const QString& typed, const QString& materialCode)
{
    QString code = typed;
    const QString own = typed.trimmed();
    // Both parts are brought to fixed places before joining. Typed "5" with material "012034"
    // gives "012" and "  5", so "012  5" is looked up. Material "1234" is first padded to six
    // places and contributes "  1". A material of three characters or fewer contributes nothing,
    // leaving "  5".
    if (own.size() <= 3) {
        const QString material = materialCode.trimmed();
        code = (material.size() > 3 ? func::SjisLeftB(rightAligned(material, 6), 3) : QString()) +
               rightAligned(own, 6).right(3);
    }
    // The zero test runs on the joined code, not on what was typed: "0" alone looks nothing up,
    // but behind material "012034" it becomes "012  0" and is looked up. A typed text of more than
    // three characters is returned with its blanks.
    if (code.trimmed().isEmpty() || ZeroCode(code))
        return std::nullopt;
    return code;
}

std::optional<QString> MaterialLookupCode(const QString& typed)
{
    if (typed.trimmed().isEmpty() || ZeroCode(typed))
        return std::nullopt;
    return typed;
}

QString PickerCostItem(const QString& bodyTyped, const codec::CostItemDefaults& defaults, int tab,
                       const std::optional<QString>& rowClass)
{
    const QString kc = bodyTyped.trimmed();
    // A typed cost item is filled with zeros to three places, so "12" works as "012"; a longer one
    // is not cut.
    const QString body = kc.isEmpty() ? defaults.body : kc.rightJustified(3, QLatin1Char('0'));
    if (!rowClass)
        return body;
    int cls = tab;
    // On the tab of all rows the class comes from the row itself, and a row without one ends here
    // with the body's cost item. Past this block `cls` is 1 to 6, provided the caller passes a tab
    // from 0 to 6.
    if (tab == 0) {
        cls = RowClass(*rowClass);
        if (cls == 0)
            return body;
    }
    // This asks for the tab, not the class: a class 5 row seen on tab 0 gets its class default
    // even when a cost item is typed, while on tab 5 the typed one wins.
    if (tab >= 5 && !kc.isEmpty())
        return body; // the tabs of hardware and other rows: the fitting's own cost item first
    return defaults.byClass[cls];
}

int ListPickerKind(int column)
{
    // PopupItems enables its picker item for these same four columns in edit mode, so the two have
    // to change together.
    return column == ListCol::MaterialName ? 8
           : column == ListCol::SpecName   ? 9
           : column == ListCol::CostItem   ? 3
           : column == ListCol::Summary    ? 5
                                           : 0;
}

int SurroundingsPickerKind(int column)
{
    // The kind numbers mean the same as in ListPickerKind and BoxPickerKind, but the unit picker
    // exists for this grid alone.
    return column == MeiCol::MaterialName ? 8
           : column == MeiCol::SpecName   ? 9
           : column == MeiCol::Unit       ? 10
           : column == MeiCol::CostItem   ? 3
           : column == MeiCol::Summary    ? 5
                                          : 0;
}

int BoxPickerKind(const QString& box)
{
    // The same six box names are listed again in PopupItems to enable the picker item. A box named
    // in just one of the two places would have a picker without its menu item, or the reverse.
    return box == u"Txt_KC"                          ? 3
           : box == u"Txt_SC"                        ? 5
           : box == u"Txt_ZName" || box == u"Txt_Z2" ? 8
           : box == u"Txt_KName" || box == u"Txt_K2" ? 9
                                                     : 0;
}

QString PickedCode(const QString& code, int width)
{
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    // The number is formatted anew, so its own leading zeros do not count: "7" at width 3 gives
    // "007", and "007" at width 2 gives "07". The width is a minimum, and "1234" at width 3 stays
    // whole. An empty or lettered code is just trimmed.
    return ok ? QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')) : code.trimmed();
}

namespace {

bool surroundingsAccepts(int column, QChar c, int at)
{
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    switch (column) {
    case MeiCol::Class: return c >= QLatin1Char('1') && c <= QLatin1Char('6');
    case MeiCol::Unit: return digit || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    case MeiCol::Pattern: return c >= QLatin1Char('A') && c <= QLatin1Char('I');
    case MeiCol::Sign: return c == QLatin1Char('-');
    // The point is tied to index 1: "0.8" passes, while ".8" and "12.5" are refused.
    case MeiCol::Coefficient: return digit || (c == QLatin1Char('.') && at == 1);
    case MeiCol::Quantity:
    case MeiCol::CostItemName:
    case MeiCol::SummaryName:
    case MeiCol::Seq: return false;
    case MeiCol::MaterialName:
    case MeiCol::SpecName: return true;
    default: return digit; // sizes, count, cost item, summary
    }
}

bool listAccepts(int column, QChar c)
{
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    switch (column) {
    case ListCol::Symbol: // one-byte characters (half-width katakana too) but X
        // The range stops just before "a", so a lower-case letter passes only if ListKeys has
        // raised it first.
        return (c.unicode() >= 32 && c.unicode() <= 96 && c != QLatin1Char('X')) ||
               (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F);
    case ListCol::Shape: return c >= QLatin1Char('1') && c <= QLatin1Char('3');
    case ListCol::W:
    case ListCol::H:
    case ListCol::A:
    // Each character is judged alone, so "1..2" passes here; ListSizeTyped then finds it is no
    // number and empties the cell.
    case ListCol::B: return digit || c == QLatin1Char('.');
    case ListCol::Floor: return digit || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    case ListCol::FinishCode:
    case ListCol::Count:
    case ListCol::CostItem:
    case ListCol::Summary: return digit;
    default: return true; // names
    }
}

} // namespace

KeyCheck SurroundingsKeys(int column, QString& input, const UnitTable* units)
{
    if (column == MeiCol::Unit && units && !input.isEmpty()) {
        // Names are tried before the length check and the upper-casing below, because a unit name
        // may be longer than one character and is compared in the case it was typed.
        if (UnitCodeOfName(units, input))
            return KeyCheck::Acceptable;
        for (const UnitSlot& u : *units)
            if (u.name.trimmed().startsWith(input))
                // a code's character left alone is that code (stored upper-case)
                return input.size() == 1 && surroundingsAccepts(column, input[0].toUpper(), 0) ? KeyCheck::Acceptable
                                                                                               : KeyCheck::Intermediate;
    }
    // Past the names, what remains is a code of one character. Without a unit table, longer text
    // is therefore refused here at once.
    if (column == MeiCol::Unit && input.size() > 1)
        return KeyCheck::Invalid;
    if (column == MeiCol::Unit || column == MeiCol::Pattern)
        input = input.toUpper();
    // The position is passed along for the coefficient's point. Blanks skip the check, even in
    // columns that accept no character.
    for (int i = 0; i < input.size(); ++i)
        if (const QChar c = input[i]; c != QLatin1Char(' ') && !surroundingsAccepts(column, c, i))
            return KeyCheck::Invalid;
    return KeyCheck::Acceptable;
}

KeyCheck ListKeys(int column, QString& input, int& pos)
{
    if (column == ListCol::Naigai) {
        // The last character is taken as the key just pressed and replaces the whole text: 内
        // followed by "1" becomes 外 with the cursor at 1, and "2" gives 共用 with the cursor at 2.
        // Other texts must be one of the complete names, so 共 alone is refused.
        const QChar last = input.isEmpty() ? QChar() : input.back();
        if (last >= QLatin1Char('0') && last <= QLatin1Char('2')) {
            input = NaigaiName(QString(last));
            pos = int(input.size());
            return KeyCheck::Acceptable;
        }
        return input.isEmpty() || input == u"内" || input == u"外" || input == u"共用" ? KeyCheck::Acceptable
                                                                                     : KeyCheck::Invalid;
    }
    if (column == ListCol::Skirting) {
        // 0 chooses the empty entry, 1 影響あり.
        const QChar last = input.isEmpty() ? QChar() : input.back();
        if (last == QLatin1Char('0') || last == QLatin1Char('1')) {
            input = last == QLatin1Char('1') ? SkirtingName() : QString();
            pos = int(input.size());
            return KeyCheck::Acceptable;
        }
        // The beginning of the name passes while it is being typed, but SkirtingTyped turns such a
        // part into an empty choice.
        return input.isEmpty() || SkirtingName().startsWith(input) ? KeyCheck::Acceptable : KeyCheck::Invalid;
    }
    // This must run before the check below, which knows capitals only. An "x" is left as typed,
    // and in the symbol column it is refused in either case.
    if (column == ListCol::Symbol || column == ListCol::Floor)
        for (QChar& c : input)
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z') && c != QLatin1Char('x'))
                c = c.toUpper();
    for (const QChar c : input)
        if (c != QLatin1Char(' ') && !listAccepts(column, c))
            return KeyCheck::Invalid;
    return KeyCheck::Acceptable;
}

KeyCheck SymbolKeys(QString& input)
{
    for (QChar& c : input) {
        if (c >= u'a' && c <= u'z')
            c = c.toUpper();
        // The bounds are those of the symbol column in listAccepts, and the blank is part of the
        // range. An "x" has become "X" by now and is refused.
        const char16_t u = c.unicode();
        if (!((u >= 0x20 && u <= 0x60 && u != u'X') || (u >= 0xFF61 && u <= 0xFF9F)))
            return KeyCheck::Invalid;
    }
    return KeyCheck::Acceptable;
}

std::optional<QString> UnitCodeOfName(const UnitTable* units, const QString& typed)
{
    if (!units || typed.trimmed().isEmpty())
        return std::nullopt;
    // The form of the code depends on the slot: the first ten are returned as they are, while from
    // index 10 on the code holds a character's number, so "65" becomes "A". Slots with a blank
    // name are passed over, and of two equal names the first wins.
    for (size_t n = 0; n < units->size(); ++n)
        if (!(*units)[n].name.trimmed().isEmpty() && (*units)[n].name.trimmed() == typed.trimmed())
            return n < 10 ? (*units)[n].code : QString(QChar(char16_t((*units)[n].code.toInt())));
    return std::nullopt;
}

std::pair<int, int> NextListCell(int row, int col, bool forward, int rows)
{
    // The order of movement is not the order of the column numbers: from Naigai (7) it goes to
    // FinishCode (15) and Floor (17), and then back to Count (8). A column absent here can be
    // neither reached nor left by this function.
    static constexpr int order[] = {ListCol::Symbol, ListCol::Shape,        ListCol::W,        ListCol::H,
                                    ListCol::A,      ListCol::B,            ListCol::Naigai,   ListCol::FinishCode,
                                    ListCol::Floor,  ListCol::Count,
                                    ListCol::MaterialName, ListCol::SpecName, ListCol::CostItem, ListCol::Summary,
                                    ListCol::Skirting};
    constexpr int n = int(std::size(order));
    const int at = int(std::find(order, order + n, col) - order);
    if (at == n)
        return {row, col}; // the login and SEQ do not move
    if (forward) {
        if (at + 1 < n)
            return {row, order[at + 1]};
        // From the last cell of the last row the position stays put: row 2 of 3 at Skirting
        // returns itself. Going backward, the first cell of row 0 does the same.
        return row + 1 < rows ? std::pair{row + 1, order[0]} : std::pair{row, col};
    }
    if (at > 0)
        return {row, order[at - 1]};
    return row > 0 ? std::pair{row - 1, order[n - 1]} : std::pair{row, col};
}

std::vector<PopupItem> PopupItems(const PopupContext& c)
{
    std::vector<PopupItem> items;
    for (const char* n :
         {"mnu_pop_Select_In", "mnu_pop_Line1", "mnu_pop_Cut", "mnu_pop_Copy", "mnu_pop_Paste", "mnu_pop_Insert_SPC",
          "mnu_pop_Insert_Copy", "mnu_pop_Clear", "mnu_pop_Delete", "mnu_pop_AddRow", "mnu_pop_Line2", "mnu_pop_Dsp1",
          "mnu_pop_Dsp2", "mnu_pop_Line3", "mnu_pop_NameIn", "mnu_pop_CodeIn", "mnu_pop_Line4", "mnu_pop_KikakuIn"})
        items.push_back({n});
    // Later calls override earlier ones, so the order of the calls matters. Hiding an item without
    // the third argument leaves it enabled, and a name not found in the list is silently ignored.
    // Names are compared by content, not by pointer.
    const auto set = [&items](std::initializer_list<const char*> names, bool visible, bool enabled = true) {
        for (const char* n : names)
            for (PopupItem& i : items)
                if (qstrcmp(i.name, n) == 0) {
                    i.visible = visible;
                    i.enabled = enabled;
                }
    };
    set({"mnu_pop_AddRow"}, false);
    // This may be -1 when there is no current column; the column tests below then come out false
    // and the picker item is shown disabled.
    const int col = c.column;
    const bool rowSelected = c.rowSelected;
    const std::initializer_list<const char*> rowItems = {"mnu_pop_Insert_SPC", "mnu_pop_Insert_Copy", "mnu_pop_Delete"};
    // The branches only set these two; the item itself is set once after them, so a branch that
    // says nothing leaves it shown but disabled.
    bool kikaku = false, kikakuShown = true;
    const std::initializer_list<const char*> displayItems = {"mnu_pop_Line3", "mnu_pop_NameIn", "mnu_pop_CodeIn"};
    // The list's display items: for the list of 参照 only.
    set({"mnu_pop_Line2", "mnu_pop_Dsp1", "mnu_pop_Dsp2"}, c.control == WorkedIn::List && !c.editMode);
    if (c.control == WorkedIn::List && c.editMode) {
        // The cells: cut, copy, paste and clear, the pickers of the names,
        // cost item and summary; whole rows: copied, inserted and deleted
        // as fittings; the specification window on the row's body.
        kikaku = true;
        set({"mnu_pop_Select_In"}, true,
            col == ListCol::MaterialName || col == ListCol::SpecName || col == ListCol::CostItem
                || col == ListCol::Summary);
        // Cut and clear act on whole rows as on cells: on rows they remove
        // the fittings (cut copying them first).
        set({"mnu_pop_Paste"}, true, !rowSelected);
        set(rowItems, true, rowSelected);
        set({"mnu_pop_AddRow"}, true);
        set(displayItems, false);
    } else if (c.control == WorkedIn::List) {
        set({"mnu_pop_Select_In", "mnu_pop_Line1", "mnu_pop_Paste", "mnu_pop_Clear", "mnu_pop_Line4"}, false);
        set({"mnu_pop_AddRow"}, true);
        set(displayItems, false);
        // `kikaku` is still false here, so the item ends up both hidden and disabled.
        kikakuShown = false;
    } else if (c.control == WorkedIn::Surroundings) {
        set({"mnu_pop_Select_In"}, true, !c.editMode && col >= MeiCol::MaterialName && col <= MeiCol::Pattern);
        set(rowItems, true, rowSelected);
        set({"mnu_pop_NameIn"}, true, c.codeDisplay);
        set({"mnu_pop_CodeIn"}, true, !c.codeDisplay);
        // The code display's pickers are its names': its spec lines are typed in the name display.
        kikaku = !c.editMode && !c.codeDisplay;
    } else if (c.control == WorkedIn::Reference) {
        // The reference is read only: its rows are copied.
        set({"mnu_pop_Select_In", "mnu_pop_Cut", "mnu_pop_Paste", "mnu_pop_Clear"}, true, false);
        set({"mnu_pop_Copy"}, true, rowSelected);
        set(rowItems, true, false);
        set({"mnu_pop_NameIn"}, true, c.codeDisplay);
        set({"mnu_pop_CodeIn"}, true, !c.codeDisplay);
    } else {
        const QString& box = c.box;
        const bool picker = box == u"Txt_KC" || box == u"Txt_SC" || box == u"Txt_ZName" || box == u"Txt_Z2" ||
                            box == u"Txt_KName" || box == u"Txt_K2";
        set({"mnu_pop_Select_In"}, true, picker && !c.editMode);
        set(rowItems, true, false);
        // Only the two spec boxes enable this, whereas the picker item above also serves the cost
        // item, summary and material boxes.
        kikaku = !c.editMode && (box == u"Txt_KName" || box == u"Txt_K2");
    }
    set({"mnu_pop_KikakuIn"}, kikakuShown, kikaku);
    return items;
}

} // namespace fittings::older
