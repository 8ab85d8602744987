/*
 * Reads one worksheet of fittings into body and line rows in memory, then writes them all in one
 * locked transaction. A row with a symbol in column B starts a fitting and is also its first line;
 * later filled rows add lines to the latest fitting, using the sizes and area its symbol row left
 * behind. Codes are turned into names through WorkbookNames, which has to be loaded beforehand.
 * Rows are built with key 0 and get their real keys inside the transaction, so a bad cell,
 * reported as WorkbookImportError, stops the import before the database is touched.
 */
#include "fittings/imports/workbook_import.h"

#include "common/sjis_text.h"
#include "fittings/editor/area_formulas.h"
#include "fittings/imports/opening_import.h"
#include "platform/db/transaction.h"
#include "platform/error.h"

#include <QHash>

#include <optional>
#include <span>

namespace fittings::imports {

using platform::Value;
using platform::db::Connection;
namespace codec = fittings::codec;

namespace {

QString rtrimmed(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

QString noDots(QString s) { return s.remove(u'.'); }

// Trimmed, "000" in front, the last three characters.
QString threeDigits(const QString& code)
{
    // "7" gives "007", "1234" gives "234" and a blank gives "000", which the import takes to mean
    // that no number was entered.
    const QString t = QStringLiteral("000") + code.trimmed();
    return t.right(3);
}

// Every character two bytes in Shift-JIS (false for an empty text).
bool allZenkaku(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (kyotu::SjisLenB(QStringView(&c, 1)) != 2)
            return false;
    return true;
}

// A plain decimal ("1800", "-2.10") of at most 15 digits, read without the
// general parser: the digits as one integer over a power of ten is a single
// correctly rounded division, the same double the parser gives.
std::optional<double> plainDecimalOf(QStringView s)
{
    // Fifteen digits stay below 2^53 and powers of ten up to 1e15 are exact in a double, so the
    // division at the end is the only rounding. Raising the digit limit would break that.
    static constexpr double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype i = 0;
    const bool minus = !s.isEmpty() && s[0] == u'-';
    if (minus || (!s.isEmpty() && s[0] == u'+'))
        ++i;
    long long digits = 0;
    // decimals is -1 until the point is seen and then counts the digits after it. "-2.10" collects
    // 210 with two decimals and gives -(210 / 100) = -2.1; a second point ends the attempt.
    int count = 0, decimals = -1;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (++count > 15)
                return std::nullopt;
            digits = digits * 10 + (c - u'0');
            if (decimals >= 0)
                ++decimals;
        } else if (c == u'.' && decimals < 0) {
            decimals = 0;
        } else {
            return std::nullopt;
        }
    }
    // A lone sign or point has no digits and is left for the general parser to judge.
    if (count == 0)
        return std::nullopt;
    const double v = double(digits) / kTens[decimals > 0 ? decimals : 0];
    return minus ? -v : v;
}

std::optional<double> numberOf(const QString& s)
{
    const QStringView t = QStringView(s).trimmed();
    if (const std::optional<double> plain = plainDecimalOf(t))
        return plain;
    // Longer numbers and forms such as "1e3" come here. A blank text gives no value rather than 0,
    // which callers rely on to tell missing from zero.
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Millimetres to metres at two decimals: "1234" becomes 1.23. Blank and unreadable texts both
// become 0, so callers check the text with numberOf first.
double metres(const QString& mm) { return codec::RoundHalfUp(numberOf(mm).value_or(0) / 1000.0, 2); }

// Rounded by the codec's rule before formatting, so that the formatter does not decide the half
// cases.
QString fixed2(double v) { return QString::number(codec::RoundHalfUp(v, 2), 'f', 2); }

// The symbolic formula with its letters replaced by the values' shortest texts.
QString withValues(const QString& symbolic, double W, double H, double A, double B)
{
    // One pass over the symbolic text, so inserted values are not scanned again. "W*H-A*B" with
    // 1.8, 2, 0.6 and 0.5 gives "1.8*2-0.6*0.5".
    QString out;
    for (QChar c : symbolic) {
        switch (c.unicode()) {
        case u'W': out += codec::NumberText(W); break;
        case u'H': out += codec::NumberText(H); break;
        case u'A': out += codec::NumberText(A); break;
        case u'B': out += codec::NumberText(B); break;
        default: out += c;
        }
    }
    return out;
}

std::optional<double> valueOf(const QString& formula)
{
    // An empty formula has no value, which leaves a line's quantity blank instead of 0.
    if (formula.isEmpty())
        return std::nullopt;
    return codec::TextNumber(editor::Calc_MensekiShiki(formula, QString()).raw);
}

// A column's letters ("A", "AB") as its index from 0, as ColumnIndex reads them.
int workbookColumn(const char* letters)
{
    // Letters count from 1 in base 26: "AB" is 1 * 26 + 2 = 28, so index 27. Only capital letters
    // work.
    int n = 0;
    for (const char* c = letters; *c; ++c)
        n = n * 26 + (*c - 'A' + 1);
    return n - 1;
}

// Nothing but white space in any of `texts`.
bool workbookAllBlank(std::initializer_list<const QString*> texts)
{
    for (const QString* t : texts)
        if (!QStringView(*t).trimmed().isEmpty())
            return false;
    return true;
}

// Sets a row's key columns: those named in `first` to the first key, those
// in `second` to the second. The codec builds a table's rows alike: where the
// keys stand is found once, in the first row, and a row whose names are the
// same in the same order (compared by where their shared text is, mostly)
// has them set there; any other row is searched whole.
class WorkbookKeyColumns {
public:
    WorkbookKeyColumns(std::initializer_list<QStringView> first, std::initializer_list<QStringView> second)
        : first_(first), second_(second)
    {
    }
    void set(codec::Row& row, long long key1, long long key2)
    {
        // The first row passed in becomes the pattern for all later ones, so one object serves one
        // table only.
        if (names_.empty()) {
            for (size_t i = 0; i < row.size(); ++i) {
                names_.push_back(row[i].first);
                // A name standing in both lists would count as a first-key column, here and in the
                // search below.
                if (named(first_, row[i].first) || named(second_, row[i].first))
                    slots_.push_back({i, named(first_, row[i].first)});
            }
        }
        if (!likeFirst(row)) {
            for (auto& [name, value] : row)
                if (named(first_, name))
                    value = key1;
                else if (named(second_, name))
                    value = key2;
            return;
        }
        for (const Slot& s : slots_)
            row[s.index].second = s.first ? key1 : key2;
    }

private:
    struct Slot {
        size_t index;
        bool first;
    };
    static bool named(const std::vector<QStringView>& names, const QString& name)
    {
        for (QStringView n : names)
            if (name == n)
                return true;
        return false;
    }
    bool likeFirst(const codec::Row& row) const
    {
        if (row.size() != names_.size())
            return false;
        for (size_t i = 0; i < row.size(); ++i) {
            // Equal address and length settle most names without comparing characters; otherwise
            // the texts themselves are compared, so a name with its own storage still matches.
            const QString &name = row[i].first, &known = names_[i];
            if (!((name.constData() == known.constData() && name.size() == known.size()) || name == known))
                return false;
        }
        return true;
    }

    // Views only: the texts named in the constructor must outlive the object, as string literals
    // do.
    std::vector<QStringView> first_, second_;
    // Copies rather than views: each holds a share of its text, so the addresses compared in
    // likeFirst stay valid.
    std::vector<QString> names_;
    std::vector<Slot> slots_;
};

QString workbookMeiText(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toText(); }

} // namespace

// Fills the lists in pairs, 0 and 1 for 材料名称, 2 and 3 for 摘要名称, project first and master second;
// find depends on this order. Without a master, lists 1 and 3 get nothing. Groups and numbers are
// trimmed on both sides, while names lose only trailing space, so leading spaces in a name
// survive.
void WorkbookNames::load(Connection& project, Connection* nameMaster)
{
    const auto read = [](Connection& c, const char* table, std::vector<Entry>& into) {
        auto rs = c.query(QStringLiteral("SELECT 分類2, 分類3, 分類名称 FROM %1 ORDER BY 分類1, 分類2, 分類3").arg(QString::fromUtf8(table)));
        for (; !rs->eof(); rs->moveNext())
            into.push_back({workbookMeiText(rs->value(0)).trimmed(), workbookMeiText(rs->value(1)).trimmed(),
                            rtrimmed(workbookMeiText(rs->value(2)))});
    };
    read(project, "材料名称", lists[0]);
    read(project, "摘要名称", lists[2]);
    if (nameMaster) {
        read(*nameMaster, "材料名称", lists[1]);
        read(*nameMaster, "摘要名称", lists[3]);
    }
}

QString WorkbookNames::find(int first, const QString& group, const QString& number) const
{
    // The project's entry wins over the master's, even when its name is blank. Texts are compared
    // exactly, so "7" does not find "007".
    for (int l : {first, first + 1})
        for (const Entry& e : lists[l])
            if (e.group == group && e.number == number)
                return e.name;
    return {};
}

QString WorkbookImportError::message() const
{
    // Row 0 marks a sheet refused as a whole; real rows are numbered from 1.
    if (row == 0)
        return QStringLiteral("選択されたシートは所定のフォーマットではありません。");
    return QStringLiteral("ﾜｰｸｼｰﾄ '%1' の %2行目に不正なデータがあります。").arg(sheet).arg(row);
}

// Works out a fitting's formula, the area of one piece and the total from texts in millimetres. It
// returns false only when a filled text is not a number; missing sizes are valid and leave the
// area and total unset.
bool BodyAreaOf(int s, const QString& Wt, const QString& Ht, const QString& At, const QString& Bt, const QString& places,
                WorkbookBodyArea& out)
{
    out = {};
    for (const QString* t : {&Wt, &Ht, &At, &Bt, &places})
        if (!t->trimmed().isEmpty() && !numberOf(*t))
            return false;
    const bool w = !Wt.trimmed().isEmpty(), h = !Ht.trimmed().isEmpty();
    const bool ab = !At.trimmed().isEmpty() && !Bt.trimmed().isEmpty();
    out.W = metres(Wt), out.H = metres(Ht), out.A = metres(At), out.B = metres(Bt);
    if (w && h && s != 13) {
        // Take W 1800, H 2000, A 600 and B 500. Shapes 1 to 8 give 1.8*2-0.6*0.5 = 3.30, shapes 9
        // and 11 give 1.8*(2-0.5)+0.6*0.5 = 3.00, shapes 10 and 12 give (1.8-0.6)*2+0.6*0.5 =
        // 2.70. Any other shape, or a missing A or B, gives 1.8*2 = 3.60.
        if (!ab || s < 1 || s > 12)
            out.symbolic = QStringLiteral("W*H");
        else if (s <= 8)
            out.symbolic = QStringLiteral("W*H-A*B");
        else if (s == 9 || s == 11)
            out.symbolic = QStringLiteral("W*(H-B)+A*B");
        else
            out.symbolic = QStringLiteral("(W-A)*H+A*B");
    } else if (s == 13) {
        // A circle of the width, also with a height given.
        out.symbolic = QStringLiteral("W*W*3.14");
    } else {
        // The symbolic formula and the total stay empty here, so lines that fall back on the
        // body's area get no quantity.
        out.shownFormula = QString(50, u' ');
        return true;
    }
    out.shownFormula = withValues(out.symbolic, out.W, out.H, out.A, out.B);
    if (s == 13 && !w)
        return true; // no width: no area
    // Rounded before the places are applied: an area of 3.30 at 2 places gives "6.60". Blank
    // places count as one, but an entered 0 gives "0.00".
    out.area = codec::RoundHalfUp(valueOf(out.shownFormula).value_or(0), 2);
    const std::optional<double> p = places.trimmed().isEmpty() ? std::nullopt : numberOf(places);
    out.total = p ? fixed2(*p * out.area) : fixed2(out.area);
    return true;
}

// Returns the number of fittings, not of rows written. Rows are counted from 0 in the code and
// from 1 in error messages.
int ImportWorkbookSheet(const platform::workbook::SheetCells& sheet, const QString& sheetName, Connection& project,
                        const fittings::store::Kind& kind, const WorkbookNames& names,
                        const codec::CostItemDefaults& defaults)
{
    const auto cell = [&](int row, const char* col) { return sheet.text(row, workbookColumn(col)); };
    // Cell A5 must read exactly "C1" for the sheet to be accepted.
    if (sheet.text(4, 0) != u"C1")
        throw WorkbookImportError(sheetName, 0);

    struct Pending {
        codec::Row body;
        std::vector<codec::Row> items;
    };
    std::vector<Pending> fittings;
    // Lives outside the loop because the lines below a symbol row go on using its sizes and area.
    WorkbookBodyArea area;
    struct KnownArea {
        bool ok;
        WorkbookBodyArea area;
    };
    QHash<QString, KnownArea> areas;
    QHash<QString, std::optional<double>> values; // line formulas with the sizes in
    QString bodyCost, bodySummary, bodySymbol;
    int shape = 0, line = 0;
    struct Previous {
        QString matName, specName, matCode, specCode, unit;
    } previous;
    // Counts blank rows in succession. A filled row resets it, so gaps of up to five rows inside
    // the sheet are passed over and the sixth ends the reading.
    int empty = 0;
    for (int r = 4; r < 65535 && empty < 6 && r <= sheet.rowCount() + 6; ++r) {
        const int worksheetRow = r + 1;
        const auto invalid = [&] { return WorkbookImportError(sheetName, worksheetRow); };
        const QString B = cell(r, "B");
        const bool symbolRow = !B.trimmed().isEmpty();
        // The width is measured in Shift-JIS bytes, not characters, so a two-byte character uses
        // up two of the limit.
        if (symbolRow && (allZenkaku(B.trimmed()) || kyotu::SjisLenB(B.trimmed()) > codec::kSymbolWidth))
            throw invalid();
        // The worksheet numbers interior 6 and other 7.
        QString O = cell(r, "O").trimmed();
        if (O.startsWith(u'6'))
            O[0] = u'7';
        else if (O.startsWith(u'7'))
            O[0] = u'6';
        // A single digit 1 to 7, taken after the swap above; anything else, such as "12" or a
        // blank, gives 0. Class 0 has no default cost item and no formula unless a pattern is
        // named.
        const int cls = O.size() == 1 && O[0] >= u'1' && O[0] <= u'7' ? O[0].unicode() - u'0' : 0;
        QString N = cell(r, "N").trimmed();
        if (N.isEmpty() && cls > 0)
            N = threeDigits(defaults.byClass[cls]);
        // A row of nothing but white space in the columns read counts as
        // empty (a symbol row never is: its B holds the symbol).
        bool blankRow = workbookAllBlank({&N, &O});
        for (const char* c : {"B", "C", "G", "H", "I", "J", "K", "L", "M", "P", "F", "R", "S", "T", "U", "V", "W", "X", "Y",
                              "Z", "AA", "AB"}) {
            if (!blankRow)
                break;
            const QString t = cell(r, c);
            blankRow = workbookAllBlank({&t});
        }
        if (blankRow) {
            ++empty;
            continue;
        }
        empty = 0;
        if (symbolRow) {
            const QString H = cell(r, "H").trimmed();
            bool shapeOk = false;
            // The first two characters of H must be a whole number, so a symbol row with a blank H
            // is refused below.
            shape = H.left(2).toInt(&shapeOk);
            const QString L = cell(r, "L").trimmed().left(3);
            // A fitting spans two worksheet rows: width and A stand in its own row, height and B
            // in the next. Column F is split the same way into material and specification.
            const QString W = noDots(cell(r, "I").trimmed()).left(6), Hh = noDots(cell(r + 1, "I").trimmed()).left(6);
            const QString A = noDots(cell(r, "J").trimmed()).left(6), Bb = noDots(cell(r + 1, "J").trimmed()).left(6);
            if (!shapeOk)
                throw invalid();
            // A sheet repeats its fittings' sizes: each set worked out once a run.
            const QString sizes = SizesKey({QString::number(shape), W, Hh, A, Bb, L});
            auto known = areas.constFind(sizes);
            if (known == areas.cend()) {
                WorkbookBodyArea a;
                // A failed set is kept as well, with ok false, so looking it up again gives the
                // same refusal.
                const bool ok = BodyAreaOf(shape, W, Hh, A, Bb, L, a);
                known = areas.insert(sizes, {ok, std::move(a)});
            }
            if (!known->ok)
                throw invalid();
            // A copy, since a later insert into the hash may invalidate the iterator.
            area = known->area;
            const QString D = cell(r, "D").trimmed(), E = cell(r, "E").trimmed();
            // The two columns are preferred in opposite order: names are looked up under E before
            // D, while the cost item takes D before E. With D "12" and E "34" the group is "034"
            // and the cost item "12".
            const QString group = threeDigits(E.isEmpty() ? D : E);
            codec::Body b;
            b.symbol = B.trimmed();
            b.costItem = (D.isEmpty() ? E : D).left(3);
            b.summary = cell(r, "G").trimmed();
            b.shape = H.left(2);
            b.W = W, b.H = Hh, b.A = A, b.B = Bb;
            const QString K = cell(r, "K").trimmed();
            b.naigai = K.isEmpty() ? QStringLiteral("0") : K.left(1);
            b.count = L;
            b.skirting = cell(r, "M").trimmed().startsWith(u'1');
            b.materialName = names.material(group, threeDigits(cell(r, "F")));
            b.specName = names.spec(group, threeDigits(cell(r + 1, "F")));
            b.multiplier = QStringLiteral("1");
            b.total = area.total;
            b.shownFormula = area.shownFormula;
            Pending p;
            p.body = codec::BodyRow(b, 0, 0, defaults);
            // The area of one piece, while b.total above already includes the places.
            p.body.emplace_back(QStringLiteral("建具面積"), area.area);
            // Read back from the finished row, so that the lines carry the codes exactly as the
            // body holds them.
            for (auto& [name, value] : p.body) {
                if (name == u"本体科目コード")
                    bodyCost = value.toText();
                if (name == u"本体集計コード")
                    bodySummary = value.toText();
            }
            bodySymbol = b.symbol;
            fittings.push_back(std::move(p));
            line = 0;
        } else if (fittings.empty()) {
            throw invalid(); // a line before the first fitting belongs to none
        }

        // ---- the surroundings line ----
        const QString V = cell(r, "V").trimmed(), X = cell(r, "X").trimmed();
        const QString Y = noDots(cell(r, "Y").trimmed()), Z = noDots(cell(r, "Z").trimmed());
        if ((!Y.isEmpty() && !numberOf(Y)) || (!Z.isEmpty() && !numberOf(Z)))
            throw invalid();
        const QString y = fixed2(metres(Y)), z = fixed2(metres(Z));
        // Judged on the rounded metres: 4 mm becomes "0.00" and counts as not given.
        const bool yGiven = y != u"0.00", zGiven = z != u"0.00";
        QString formula;
        std::optional<double> base;
        // Takes the body's total, which includes its places, not the area of one piece. An empty
        // total leaves base unset.
        const auto bodyFormula = [&] {
            formula = area.symbolic;
            base = area.total.isEmpty() ? std::nullopt : numberOf(area.total);
        };
        if (!V.isEmpty()) {
            // A pattern in V overrides the choice by class below. A V of more than one character,
            // or one without a formula, leaves both formula and base empty.
            formula = V.size() == 1 ? editor::PatternFormula(V[0], shape) : QString();
            if (!formula.isEmpty()) {
                const QString valued = withValues(formula, area.W, area.H, area.A, area.B);
                auto known = values.constFind(valued);
                // Keyed by the formula with its values filled in, so equal formulas of different
                // fittings share one result, including the result that there is none.
                if (known == values.cend())
                    known = values.insert(valued, valueOf(valued));
                base = *known;
            }
        } else {
            const auto yz = [&] {
                formula = y + u'*' + z;
                // Multiplies the rounded metres without rounding the product: 1.20 and 0.50 show
                // "1.20*0.50" and give 0.6.
                base = numberOf(y).value_or(0) * numberOf(z).value_or(0);
            };
            const auto yOnly = [&] {
                formula = y;
                base = numberOf(y);
            };
            // Chooses formula and base together, so that the text and the quantity come from the
            // same sizes. Where neither is set, the line is still written, without a quantity.
            switch (cls) {
            case 1:
            case 2:
                if (zGiven)
                    yz();
                else if (yGiven || (cls == 2 && !X.isEmpty()))
                    yOnly();
                else
                    bodyFormula();
                break;
            case 3:
            case 4:
                // With Z given, classes 3 and 4 get neither formula nor base.
                if (zGiven) {
                } else if (yGiven) {
                    yOnly();
                } else {
                    bodyFormula();
                }
                break;
            case 5:
                formula = QStringLiteral("1");
                base = 1;
                break;
            case 6:
            case 7:
                // Classes 6 and 7 need Y as well when Z is given; Z alone leaves formula and base
                // unset.
                if (zGiven) {
                    if (yGiven)
                        yz();
                } else if (yGiven) {
                    yOnly();
                } else {
                    bodyFormula();
                }
                break;
            default: break;
            }
            const int len = int(rtrimmed(formula).size());
            // The limit of 19 keeps the signed formula within 20 characters. An empty formula gets
            // no sign.
            if (X == u"-" && len >= 1 && len <= 19)
                formula = u'-' + formula;
        }
        const QString T = cell(r, "T").trimmed().left(1), U = cell(r, "U").trimmed().left(1);
        // One digit from each column: T "3" and U "5" give "3.5", T alone "3.0", U alone "0.5".
        QString places = !T.isEmpty() && !U.isEmpty() ? T + u'.' + U
                         : !T.isEmpty()               ? T + QStringLiteral(".0")
                         : !U.isEmpty()               ? QStringLiteral("0.") + U
                                                      : QString();
        // Unreadable places are dropped and count as one, whereas an unreadable AA refuses the
        // sheet. After both checks the values can be dereferenced below without testing.
        if (!places.isEmpty() && !numberOf(places))
            places.clear();
        const QString AA3 = noDots(cell(r, "AA").trimmed()).left(3);
        if (!AA3.isEmpty() && !numberOf(AA3))
            throw invalid();

        codec::Item it;
        it.materialClass = O.left(1);
        it.costItem = N.left(3);
        const QString AB = cell(r, "AB").trimmed();
        // Two digits with a leading zero, "7" becoming "07"; a blank stays blank instead of
        // turning into "00".
        it.summary = AB.isEmpty() ? QString() : (QStringLiteral("00") + AB).right(2);
        const QString P = cell(r, "P").trimmed(), R = cell(r, "R").trimmed();
        const QString dflt = cls > 0 ? defaults.byClass[cls] : QString();
        const auto firstOf = [](std::initializer_list<QString> l) {
            for (const QString& s : l)
                if (!s.trimmed().isEmpty())
                    return threeDigits(s);
            return QStringLiteral("000");
        };
        // The specification looks at its own group in R first, then follows the material's order:
        // P, the cost item, the class default and at last "000".
        const QString matGroup = firstOf({P, N, dflt}), specGroup = firstOf({R, P, N, dflt});
        const QString matNo = threeDigits(cell(r, "Q")), specNo = threeDigits(cell(r, "S"));
        it.materialName = names.material(matGroup, matNo);
        it.specName = names.spec(specGroup, specNo);
        // A code joins group and number, "012" and "007" giving "012007". Number "000" leaves it
        // empty whatever the group is.
        it.materialCode = matNo == u"000" ? QString() : matGroup + matNo;
        it.specCode = specNo == u"000" ? QString() : specGroup + specNo;
        it.pattern = V.left(1);
        it.unit = cell(r, "W").trimmed().left(1);
        // Text in X on a line with no name, code or unit of its own repeats those of the line
        // before. All five must be blank; a single filled one stops the repeat.
        if (!X.isEmpty() && (it.materialName + it.specName + it.materialCode + it.specCode + it.unit).trimmed().isEmpty()) {
            it.materialName = previous.matName, it.specName = previous.specName;
            it.materialCode = previous.matCode, it.specCode = previous.specCode, it.unit = previous.unit;
        }
        if ((it.unit.startsWith(u'4') || it.unit.startsWith(u'5')) && !it.materialClass.startsWith(u'5') &&
            (!Y.isEmpty() || !Z.isEmpty())) {
            // The sizes as entered, in millimetres and without dots; a blank side is written as 0.
            const QString sizes = kyotu::PadSpaceLB(Y.isEmpty() ? QStringLiteral("0") : Y, 6) + QChar(0xD7) +
                                  kyotu::PadSpaceLB(Z.isEmpty() ? QStringLiteral("0") : Z, 6);
            // Lengths in Shift-JIS bytes decide where the sizes go. A blank name gets them after
            // 32 spaces and a name of up to 31 bytes after padding to 32, so both line up. From 32
            // to 49 bytes they follow one space; from 50 the name is left alone.
            const int bytes = kyotu::SjisLenB(it.specName);
            if (it.specName.trimmed().isEmpty())
                it.specName = QString(32, u' ') + sizes;
            else if (bytes > 31 && bytes < 50)
                it.specName = rtrimmed(it.specName) + u' ' + sizes;
            else if (bytes < 50)
                it.specName = kyotu::PadSpaceRB(rtrimmed(it.specName), 32) + sizes;
            formula = QStringLiteral("1");
        }
        it.formula = formula;
        if (base) {
            // Rounded once per step: a base of 3.6 at "1.5" places gives "5.40", and an AA of 2
            // makes the total "10.80". Without a base both texts stay unset.
            const double q = codec::RoundHalfUp(*base * (places.isEmpty() ? 1.0 : *numberOf(places)), 2);
            it.quantity = fixed2(q);
            it.total = fixed2(AA3.isEmpty() ? q : q * *numberOf(AA3));
        }
        if (cls > 0) {
            it.count = places;
            it.multiplier = AA3;
        }
        // Saved after the repeat above has been filled in, so a run of repeating lines passes the
        // same values on. It is not reset at a new fitting.
        previous = {it.materialName, it.specName, it.materialCode, it.specCode, it.unit};
        ++line;
        // Key 0 is replaced inside the transaction. Only the first line of a fitting carries its
        // symbol.
        fittings.back().items.push_back(codec::ItemRow(it, 0, line, line == 1 ? bodySymbol : QString(), bodyCost,
                                                       bodySummary, defaults));
    }

    // Starts after the whole sheet has been read, so the lock is not held while cells are parsed.
    // The largest keys are read under the lock, which keeps another import using it from taking
    // the same ones.
    platform::db::inLockedTransaction(project, kind.body, [&] {
        long long key1 = 0, key2 = 0;
        auto rs = project.query(QStringLiteral("SELECT MAX(キー１), MAX(キー２) FROM %1").arg(kind.body));
        if (!rs->eof()) {
            key1 = rs->value(0).isNull() ? 0 : rs->value(0).toInt();
            key2 = rs->value(1).isNull() ? 0 : rs->value(1).toInt();
        }
        // Every body and every line in one bulk insert per table (the codec
        // gives each table's rows the same columns).
        // The columns are taken from a table's first row; a row whose names
        // differ from them goes alone.
        // The rows stay where they were built; the insert reads each one's
        // kept values through one scratch list (copies share the texts).
        struct TableRows {
            QStringList columns;
            // Indexed by position in the full row, whereas columns lists only the kept names; the
            // two differ as soon as a column is dropped.
            std::vector<bool> kept; // of the first row's names
            std::vector<const codec::Row*> rows;
            std::vector<platform::Value> scratch;
        } bodies, items;
        const auto add = [&](TableRows& into, const QString& table, codec::Row& row) {
            const auto dropped = [&](const QString& name) {
                // The two lock columns are left out only for the lines of a type kind whose line
                // table lacks them; body rows keep them.
                return kind.type && !kind.itemsHaveLock && table == kind.items && (name == u"LOGIN" || name == u"排他区分");
            };
            if (into.kept.empty()) {
                for (const auto& c : row) {
                    into.kept.push_back(!dropped(c.first));
                    if (into.kept.back())
                        into.columns << c.first;
                }
            }
            bool same = row.size() == into.kept.size();
            // i walks the full row and k only the kept columns. A different length or the first
            // differing name ends the comparison.
            for (qsizetype i = 0, k = 0; same && i < qsizetype(row.size()); ++i)
                if (into.kept[size_t(i)]) {
                    const QString& name = row[size_t(i)].first;
                    const QString& column = into.columns[k++];
                    // The codec's names share their text: most compare by where it is.
                    same = (name.constData() == column.constData() && name.size() == column.size()) || name == column;
                }
            if (!same) {
                QStringList columns;
                std::vector<platform::Value> values;
                for (auto& [name, value] : row)
                    if (!dropped(name)) {
                        columns << name;
                        values.push_back(std::move(value));
                    }
                // Written at once, ahead of the collected rows, and its values are moved out, so
                // the row must not be used afterwards.
                project.bulkInsert(table, columns, {std::move(values)});
                return;
            }
            // A pointer into fittings, which must not grow or shrink until insert has run.
            into.rows.push_back(&row);
        };
        const auto insert = [&](const QString& table, TableRows& from) {
            if (from.rows.empty())
                return;
            from.scratch.reserve(size_t(from.columns.size()));
            // The span shows the one scratch list, which the next call refills, so each row has to
            // be consumed before the next is asked for. add accepted only rows as long as kept,
            // which makes the index below valid.
            project.bulkInsert(table, from.columns, from.rows.size(), [&from](size_t r) {
                const codec::Row& row = *from.rows[r];
                from.scratch.clear();
                for (size_t i = 0; i < row.size(); ++i)
                    if (from.kept[i])
                        from.scratch.push_back(row[i].second);
                return std::span<const platform::Value>(from.scratch);
            });
        };
        size_t lines = 0;
        for (const Pending& f : fittings)
            lines += f.items.size();
        bodies.rows.reserve(fittings.size());
        items.rows.reserve(lines);
        // In a body キー１ takes the first key, キー２ and 連番 the second; in a line キー１ and 連番 both take
        // the first. After stored maxima of 41 and 57 the first body gets 42, 58 and 58, and each
        // of its lines gets 42 twice.
        WorkbookKeyColumns bodyKeys({u"キー１"}, {u"キー２", u"連番"}), itemKeys({u"キー１", u"連番"}, {});
        for (Pending& f : fittings) {
            // Stepped once per fitting, not per line, so all lines share the first key of their
            // body.
            ++key1, ++key2;
            bodyKeys.set(f.body, key1, key2);
            add(bodies, kind.body, f.body);
            for (codec::Row& item : f.items) {
                // Keys go in before add, because a row that differs from the first is written
                // there immediately.
                itemKeys.set(item, key1, key2);
                add(items, kind.items, item);
            }
        }
        insert(kind.body, bodies);
        insert(kind.items, items);
    });
    return int(fittings.size());
}

} // namespace fittings::imports
