/*
 * Keeps the rooms of one category and finish class as an editable grid in memory and writes them
 * back in a single locked transaction, together with the calculated quantities that depend on
 * them. Heya_Load fills rows_ and the snapshot loaded_; the editing methods change just rows_,
 * deleted_, clip_ and the move mark; HeyaData_Check tidies the rows and lists their errors;
 * saveRows runs writeAll and loads again. A row's key tells its state: zero is a room not stored
 * yet, and anything else is compared with loaded_ to see whether it changed. SKbnOpt_Load has to
 * run before the class combo methods give useful answers. The check is separate from save, whereas
 * switchTo runs the check, the save and the new load in that order.
 */
#include "summaries/by_part_editor/room_dialog.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/cp932.h"
#include "platform/db/keyed_update.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "takeoff/shape/dim_text.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace summaries::by_part_editor {

using platform::Value;
using platform::db::Params;
namespace rl = takeoff::roomlist;

namespace {

const QString kHeyaAxis = QStringLiteral("部位別集計横軸");

bool heyaBlank(const QString& s) { return s.trimmed().isEmpty(); }

// A cell of a size: blank or numerically zero counts as empty.
bool heyaSizeBlank(const QString& s)
{
    if (heyaBlank(s))
        return true;
    // Text that is not a number is not empty: "0.00" and " 0 " count as blank, but "1.2.3" stays
    // in the cell so that HeyaData_Check can report it.
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    return ok && v == 0;
}

// Is_NumInput: set and numeric.
bool heyaNumber(const QString& s)
{
    if (heyaBlank(s))
        return false;
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}

// Right-aligned to `bytes` bytes (PadSpaceLB), or that many blanks.
QString heyaPad(const QString& s, int bytes)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return QString(bytes, u' ');
    // The length is counted in cp932 bytes, so a full-width character takes two places. Text that
    // is already long enough comes back uncut: "5" padded to 2 gives " 5", while "123" padded to 2
    // stays "123".
    const int have = platform::cp932::byteLength(t);
    return have >= bytes ? t : QString(bytes - have, u' ') + t;
}

void heyaStep(WriteProbe* p, const char* name)
{
    // The probe is optional; a null pointer makes the step a no-op, so writeAll can mark its
    // stages without testing each time.
    if (p)
        p->step(name);
}

// Null, empty and unconvertible values all read as 0, so a caller cannot tell them from a stored
// zero. Fractions are rounded to the nearest whole number, halves away from zero: 2.5 gives 3.
qint64 heyaWhole(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    try {
        return qint64(std::llround(v.toDouble()));
    } catch (const platform::Error&) {
        return 0;
    }
}

double heyaNum(const QString& s)
{
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

// The columns of a row whose change makes the room's items evaluated again
// (everything the take-off reads of the room).
bool heyaRowChanged(const rl::Row& a, const rl::Row& b)
{
    // Cells are compared trimmed, because HeyaData_Check pads them: " 5" against a loaded "5" must
    // not count as a change and start a recalculation. The loop walks every column number between
    // the two ends, so the order of the columns in the row decides what is compared.
    for (int c = rl::cFloor1; c <= rl::cSkirting; ++c)
        if (a[size_t(c)].trimmed() != b[size_t(c)].trimmed())
            return true;
    return a[rl::cNameCode].trimmed() != b[rl::cNameCode].trimmed() || a[rl::cClassCode].trimmed() != b[rl::cClassCode].trimmed();
}

} // namespace

// Zero means that the room has no stored row yet. A blank or unreadable key gives the same result,
// which is how new rows, pasted copies and padding rows are recognised throughout the dialog.
long long HeyaRow::key() const
{
    bool ok = false;
    const long long k = r[rl::cKey1].trimmed().toLongLong(&ok);
    return ok ? k : 0;
}

bool HeyaRow::shot() const
{
    bool ok = false;
    // The conversion on the left sets ok before the right side reads it, so the order of the two
    // operands matters. A blank or unreadable cell counts as not shot.
    return r[rl::cShot].trimmed().toLongLong(&ok) != 0 && ok;
}

QString roomHeldMessage(const QString& holder) { return QStringLiteral("「 ") + holder + QStringLiteral(" 」 が編集中です。"); }

QString CopySourceMissing(int typeNo)
{
    return QStringLiteral("ｺﾋﾟｰ元の") + (typeNo == 1 ? QStringLiteral("｢O_仕上拾D1TYPE｣") : QStringLiteral("｢O_仕上拾D1｣")) +
           QStringLiteral("ﾃﾞｰﾀの検索に失敗しました。部位別集計編集後に再計算して下さい。");
}

// The first argument is the source room and the second the unsaved copy that depends on it. The
// numbers are padded to fixed widths, and \r separates the lines of the message.
QString copySourceMessage(const HeyaRow& s, const HeyaRow& c)
{
    return QStringLiteral("選択した明細\r　｢階：") + heyaPad(s.at(s4::Floor1), 2) + u',' + heyaPad(s.at(s4::Floor2), 2)
        + QStringLiteral("　部屋No：") + heyaPad(s.at(s4::RoomNo), 4) + QStringLiteral("　部屋名称：") + s.at(s4::Name)
        + QStringLiteral("｣は\r　｢階：") + heyaPad(c.at(s4::Floor1), 2) + u',' + heyaPad(c.at(s4::Floor2), 2)
        + QStringLiteral("　部屋No：") + heyaPad(c.at(s4::RoomNo), 4) + QStringLiteral("　部屋名称：") + c.at(s4::Name)
        + QStringLiteral("｣のｺﾋﾟｰ元明細なので削除できません。");
}

// Nothing is read from the database here: the grid is empty until Heya_Load runs and the class
// list until SKbnOpt_Load runs.
HeyaDialog::HeyaDialog(Connection& project, const QString& login, int typeNo, int category, int sKbn, HeyaOpen open)
    : project_(project), login_(login), typeNo_(typeNo), category_(category), sKbn_(sKbn), open_(open)
{
}

void HeyaDialog::SKbnOpt_Load()
{
    // All three flags are reset first, so a missing option row leaves every category undivided by
    // class. The three selected columns are in the order of the category numbers, because the
    // flags are looked up by category.
    byClass_ = {};
    auto rs = project_.query(QStringLiteral(
        "SELECT V4_Opt_内部仕上区分集計, V4_Opt_外部仕上区分集計, V4_Opt_雑仕上区分集計 FROM オプションＶ４ WHERE キー = 1"));
    if (!rs->eof())
        for (int i = 0; i < 3; ++i)
            byClass_[size_t(i)] = !rs->value(i).isNull() && rs->value(i).toDisplayText().trimmed() == u"1";
    classes_.clear();
    for (auto c = project_.query(QStringLiteral("SELECT 仕上区分コード FROM O_概要２ ORDER BY 仕上区分コード")); !c->eof();
         c->moveNext())
        classes_.push_back(int(heyaWhole(c->value(0))));
    // An empty class table still yields one entry, class 0, so the combo has something to show
    // when a category is divided by class.
    if (classes_.empty())
        classes_.push_back(0);
}

// An undivided category gets the single entry 全体 and shown stays false. Otherwise the entries
// follow the order of classes_, which lets classAt turn a chosen index back into a class code.
// Without a className function the entries are blank but their number is still right.
SKbnCombo HeyaDialog::SKbnCombo_Load(const std::function<QString(int)>& className) const
{
    SKbnCombo out;
    out.shown = byClass_[size_t(std::clamp(category_, 0, 2))];
    if (!out.shown) {
        out.items << QStringLiteral("全体");
        return out;
    }
    for (int k : classes_)
        out.items << (className ? className(k) : QString());
    return out;
}

// Turns a combo index into a class code. With classes 1 and 3, index 1 gives 3, while index 2, a
// negative index or an undivided category gives the category's default class.
int HeyaDialog::classAt(int category, int index) const
{
    if (!byClass_[size_t(std::clamp(category, 0, 2))] || index < 0 || index >= int(classes_.size()))
        return defaultClass(category);
    return classes_[size_t(index)];
}

// The reverse of classAt, for the class now open. The condition covers the whole "not found or
// undivided" test before the ?, so both cases select entry 0.
int HeyaDialog::classIndex() const
{
    const auto it = std::find(classes_.begin(), classes_.end(), sKbn_);
    return it == classes_.end() || !byClass_[size_t(std::clamp(category_, 0, 2))] ? 0 : int(it - classes_.begin());
}

// Moves to another category and class after checking and saving the present one. category_ and
// sKbn_ change after the save has succeeded, because the save still writes under the old values.
// When the check fails the refusal carries no text, as the details are in errors; errors may also
// hold entries that do not block, with the switch going through.
std::optional<Refusal> HeyaDialog::switchTo(int category, int sKbn, QuantityEngine& engine,
                                            std::vector<finishlist::ExpErr>& errors, WriteProbe* probe)
{
    if (HeyaData_Check(errors))
        return Refusal{QString(), s4::RoomNo, 1, platform::mb::Critical};
    for (int i = 0; i < rowCount(); ++i) {
        const HeyaRow& h = rows_[size_t(i)];
        if (!heyaBlank(h.at(s4::RoomNo)))
            continue;
        for (int c = s4::Floor1; c <= s4::Editor; ++c)
            if (!heyaBlank(h.at(c)))
                return Refusal{kNoRoomNo, s4::RoomNo, i + 1, platform::mb::Critical};
    }
    // Deletions count as well: after the last room is removed the grid is empty but deleted_ still
    // has keys to write. That is why saveRows is called directly, since save would refuse an empty
    // grid.
    if (HeyaData_Exist() || !deleted_.empty())
        if (auto r = saveRows(engine, probe))
            return r;
    // Heya_Load can throw after it has already emptied the grid, so putting back the two members
    // is not enough: the old rooms have to be loaded again before the error is passed on. Nothing
    // typed is lost by that, as the save has been done.
    const int wasCategory = category_, wasClass = sKbn_;
    category_ = category;
    sKbn_ = sKbn;
    try {
        Heya_Load();
    } catch (const platform::Error&) {
        category_ = wasCategory;
        sKbn_ = wasClass;
        Heya_Load();
        throw;
    }
    return std::nullopt;
}

// The name goes straight into SQL text, so it must stay one of these constants. The second is
// spelled with full-width Ｄ１; C_仕上拾D1, with half-width letters, is a different table that holds
// the calculated rooms.
QString HeyaDialog::roomTable() const { return typeNo_ == 1 ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１"); }

// The option is queried at each call rather than kept. A missing option row or an empty value
// gives class 0.
int HeyaDialog::defaultClass(int category) const
{
    const QString column = category == rl::Exterior ? QStringLiteral("V4_Opt_仕上区分既定値_外部")
                           : category == rl::Misc   ? QStringLiteral("V4_Opt_仕上区分既定値_雑")
                                                     : QStringLiteral("V4_Opt_仕上区分既定値_内部");
    auto rs = project_.query(QStringLiteral("SELECT %1 FROM オプションＶ４").arg(column));
    return rs->eof() ? 0 : int(heyaWhole(rs->value(0)));
}

rl::Row HeyaDialog::blankRow() const
{
    // The class is the one cell filled in, so a row added while typing belongs to the class that
    // is open. The key stays blank, which marks the room as new.
    rl::Row r;
    r[rl::cClassCode] = QString::number(sKbn_);
    return r;
}

void HeyaDialog::Heya_Load()
{
    std::vector<rl::Row> all;
    try {
        // The rooms are read into a local list before anything is cleared, so a failed read leaves
        // the grid and its unsaved edits as they were. The error is thrown again with its own
        // number and a text that says what was being loaded.
        rl::RoomStore store(project_, login_, typeNo_ == 1 ? meisho::TakeoffKind::Type : meisho::TakeoffKind::Finish);
        all = store.load(category_);
    } catch (const platform::Error& e) {
        throw platform::Error(e.number(), QStringLiteral("部屋ﾃﾞｰﾀを読み込めませんでした。") + e.description());
    }
    const int d = defaultClass();
    rows_.clear();
    loaded_.clear();
    deleted_.clear();
    clip_.clear();
    clearMove();
    for (rl::Row& r : all) {
        const int cls = int(heyaNum(r[rl::cClassCode]));
        // Rooms stored with class 0 are shown under the default class. With default 2, opening
        // class 2 lists rooms of class 0 and 2, opening class 3 lists just class 3, and opening
        // class 0 lists just class 0.
        const bool mine = (sKbn_ == 0 || sKbn_ != d) ? cls == sKbn_ : (cls == 0 || cls == sKbn_);
        if (!mine)
            continue;
        HeyaRow h;
        h.r = std::move(r);
        // A room without a key could not be matched with loaded_ or written back, and would look
        // like a new room at the next save, so the load stops. The grid is already partly filled
        // at this point.
        if (h.key() == 0)
            throw platform::Error(platform::err::ItemNotFound,
                                  QStringLiteral("部屋ﾃﾞｰﾀを読み込めませんでした。(部屋NO：") + h.at(s4::RoomNo) + u')');
        // The snapshot is taken before the row is moved into rows_. It holds the room as it was
        // read, and both saveRows and writeAll compare against it to find the changed rooms.
        loaded_[h.key()] = h.r;
        rows_.push_back(std::move(h));
    }
}

QString HeyaDialog::text(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 1 || col > s4::Cols)
        return {};
    return rows_[size_t(row)].at(col);
}

// Says whether a cell may be typed into. A row beyond the end of the grid is allowed, because
// setText adds the missing rows; only the rule for shot rooms needs an existing row.
bool HeyaDialog::editable(int row, int col) const
{
    if (col < 1 || col > s4::Editor)
        return false;
    if (typeNo_ == 1 && (col == s4::Floor1 || col == s4::Floor2 || col == s4::Count || col == s4::SrcFloor || col == s4::SrcNo))
        return false;
    // The floor of an exterior room is not a matter of typing: HeyaData_Check writes the code GG
    // into it, and into the source floor when a source number is given.
    if (category_ == rl::Exterior && (col == s4::Floor1 || col == s4::Floor2 || col == s4::SrcFloor))
        return false;
    if (category_ == rl::Interior && col == s4::Type)
        return false; // the shape type is set in the take-off screen
    // Relies on X, Y, DX and DY being neighbours in the column order. The ceiling and skirting of
    // a shot room come after them and stay editable.
    if (row >= 0 && row < rowCount() && rows_[size_t(row)].shot() && col >= s4::X && col <= s4::DY)
        return false;
    return true;
}

bool HeyaDialog::keeps(int col, QChar c)
{
    // Control characters go first, whatever the column, so tabs and line breaks in pasted text do
    // not reach a cell.
    if (c.category() == QChar::Other_Control)
        return false;
    switch (col) {
    case s4::X: case s4::Y: case s4::DX: case s4::DY: case s4::Ceiling:
        // There is no sign among the accepted characters, so "-3.5" becomes "3.5". The number of
        // points is left to setText, because this method sees one character at a time.
        return (c >= u'0' && c <= u'9') || c == u'.' || c == u' ';
    case s4::RoomNo: case s4::Count: case s4::SrcNo: case s4::Skirting:
        return (c >= u'0' && c <= u'9') || c == u' ';
    case s4::Type:
        return (c >= u'1' && c <= u'7') || c == u' ';
    case s4::Floor1: case s4::Floor2: case s4::SrcFloor:
        // Lower case b and p pass because setText turns them into capitals afterwards. Position is
        // not judged here: "1B" gets through and is reported by HeyaData_Check when it is not in
        // the floor list.
        return (c >= u'0' && c <= u'9') || c == u' ' || c == u'B' || c == u'P' || c == u'b' || c == u'p';
    default:
        return true;
    }
}

// A blank login or the user's own means that the room is free. The row and column in the refusal
// are left at 0; setText fills them in, while deleteRows and saveRows pass the refusal on as it
// is.
std::optional<Refusal> HeyaDialog::heldByOther(const HeyaRow& row) const
{
    const QString holder = row.r[rl::cLogin].trimmed();
    if (!holder.isEmpty() && holder != login_.trimmed())
        return Refusal{roomHeldMessage(holder), 0, 0, platform::mb::Exclamation};
    return std::nullopt;
}

// Filters, shortens and stores one typed value. The tests for an editable cell, a held room and a
// valid number all come before the assignment, so a refused value leaves the cell as it was.
// Characters that the column does not accept are dropped without a message.
std::optional<Refusal> HeyaDialog::setText(int row, int col, const QString& typed)
{
    if (row < 0)
        return std::nullopt;
    if (!editable(row, col))
        return Refusal{QString(), col, row + 1, 0};
    // Typing below the last row fills the gap with blank rows: typing in row 5 of a grid of 2 adds
    // rows 2 to 5. Rows left blank this way are removed by HeyaData_Check.
    while (row >= rowCount())
        rows_.push_back({blankRow(), 0});
    HeyaRow& h = rows_[size_t(row)];
    if (auto held = heldByOther(h)) {
        held->col = col;
        held->row = row + 1;
        return held;
    }
    QString v;
    for (QChar c : typed)
        if (keeps(col, c))
            v += c;
    // Indexed by column number, with entry 0 as filler. The widths are bytes, not characters, and
    // are used just by the last branch below; a width of 0 means that the text is not cut. The
    // floors, numbers and sizes have their limits in their own branches.
    static const int widths[s4::Cols + 1] = {0, 2, 2, 4, 24, 3, 2, 4, 1, 6, 6, 6, 6, 6, 6, 50, 20, 0, 0};
    // The skirting cell is a size with decimals when the row's type is 6, so the type already in
    // the row decides how the typed text is read.
    const bool sizeCell = col >= s4::X && (col <= s4::Ceiling || (col == s4::Skirting && h.at(s4::Type).trimmed() == u"6"));
    if (sizeCell) {
        // "##0.00": the last three whole digits, the decimals cut after two.
        v = v.trimmed();
        if (!v.isEmpty()) {
            if (v.count(u'.') > 1 || v == u".")
                return Refusal{kBadInput, col, row + 1, platform::mb::Exclamation};
            // "1234.567" gives whole digits 234 and decimals 56, so 234.56; ".5" becomes 0.5. The
            // point is put in even without decimals, so "12" is passed on as "12.". A blank cell
            // skips this and stays blank.
            const QString whole = v.section(u'.', 0, 0).right(3), decimals = v.section(u'.', 1, 1).left(2);
            v = (whole.isEmpty() ? QStringLiteral("0") : whole) + u'.' + decimals;
        }
        if (!takeoff::shape::validDimCell(v))
            return Refusal{kBadInput, col, row + 1, platform::mb::Exclamation};
        v = takeoff::shape::dimTextToCell(takeoff::shape::cellToDimText(v));
    } else if (col == s4::Floor1 || col == s4::Floor2 || col == s4::SrcFloor) {
        v = v.toUpper().left(2);
    } else if (col == s4::RoomNo || col == s4::SrcNo) {
        // Leading zeros go: 0012 is room 12.
        v = v.trimmed();
        // The last digit is kept, so "000" becomes "0" and not an empty number. The zeros are
        // removed before the cut to four digits; the other way round, "00012" would turn into 1.
        while (v.size() > 1 && v.front() == u'0')
            v.remove(0, 1);
        v = v.left(4);
    } else if (col == s4::Skirting) {
        v = v.trimmed().left(3);
    } else if (widths[col] > 0) {
        v = func::SjisCutB(v, widths[col]);
    }
    // A name code belongs to the name it was chosen with, so typing over the name resets the code
    // to three blanks.
    if (col == s4::Name)
        h.r[rl::cNameCode] = QStringLiteral("   ");
    h.r[size_t(s4::storeCol(col))] = v;
    // Set_ss_HabakiType: a roof's skirting is a number with two decimals,
    // any other's a height of at most three digits.
    if (col == s4::Type) {
        QString& skirt = h.r[size_t(s4::storeCol(s4::Skirting))];
        // The skirting already in the row is converted to suit the new type. Away from type 6 the
        // decimals go: "12.50" becomes "12". Changing to type 6 keeps the last three characters
        // and rewrites them as a size; a blank skirting stays blank.
        if (v.trimmed() == u"6" && !skirt.trimmed().isEmpty())
            skirt = takeoff::shape::dimTextToCell(takeoff::shape::cellToDimText(skirt.trimmed().right(3)));
        else if (v.trimmed() != u"6")
            skirt = skirt.section(u'.', 0, 0).trimmed().left(3);
    }
    return std::nullopt;
}

// Stores a name chosen together with its code. The code has to be set after setText, which blanks
// it as part of every change of the name. If setText refuses, the code is left alone too.
std::optional<Refusal> HeyaDialog::setName(int row, const QString& name, const QString& code)
{
    if (auto r = setText(row, s4::Name, name))
        return r;
    rows_[size_t(row)].r[rl::cNameCode] = code;
    return std::nullopt;
}

// A position outside the grid means the end, and a negative count adds nothing. The move mark is
// dropped because it holds row indexes, which the insertion shifts.
void HeyaDialog::insertBlank(int at, int n)
{
    if (at < 0 || at > rowCount())
        at = rowCount();
    rows_.insert(rows_.begin() + at, size_t(std::max(0, n)), HeyaRow{blankRow(), 0});
    clearMove();
}

// Fills the clipboard from the chosen rows, skipping indexes outside the grid and rows without
// content. The rows are gathered in a local list first, so a refusal over a shot room leaves the
// earlier clipboard in place. A selection without any content empties it.
std::optional<Refusal> HeyaDialog::copyRows(const std::vector<int>& rows)
{
    std::vector<HeyaRow> taken;
    for (int i : rows) {
        if (i < 0 || i >= rowCount())
            continue;
        const HeyaRow& h = rows_[size_t(i)];
        if (h.shot())
            return Refusal{kCopyShot, 0, i + 1, platform::mb::Exclamation};
        if (!rl::rowHasContent(h.r))
            continue;
        // copyOf has to be set while the key is still in the row, as pasteRows clears the key.
        // Copying stored room 12 gives 12, copying its unsaved copy gives 12 again, and a newly
        // typed room gives 0, which makes its paste a plain new room.
        HeyaRow c = h;
        // A copy of a copy made here copies the same stored room.
        c.copyOf = h.key() != 0 ? h.key() : h.copyOf;
        taken.push_back(std::move(c));
    }
    clip_ = std::move(taken);
    return std::nullopt;
}

// Pastes the clipboard as new rooms at or near the given row. The first clipboard row stands for
// the category of them all. Its floor may be blank, since pasting outside the interior clears it,
// and then the floor of the stored source room is looked up instead.
std::optional<Refusal> HeyaDialog::pasteRows(int at)
{
    if (clip_.empty())
        return std::nullopt;
    // The category of the copied rooms by their first floor.
    const int from = rl::categoryOf(clip_.front().r[rl::cFloor1].trimmed().isEmpty() && clip_.front().copyOf != 0
                                        ? project_
                                              .scalar(QStringLiteral("SELECT 階ｺｰﾄﾞ1 FROM %1 WHERE キー１ = ?").arg(roomTable()),
                                                      {Value(clip_.front().copyOf)})
                                              .toDisplayText()
                                        : clip_.front().r[rl::cFloor1]);
    // The barrier is between the miscellaneous category and the other two. Interior and exterior
    // rooms may be pasted into each other, which is why the floors are adjusted further down.
    if (category_ != rl::Misc && from == rl::Misc)
        return Refusal{kPasteMiscIntoOther, 0, 0, platform::mb::Exclamation};
    if (category_ == rl::Misc && from != rl::Misc)
        return Refusal{kPasteOtherIntoMisc, 0, 0, platform::mb::Exclamation};
    // Before the first room at or below `at`, else after the last room.
    int pos = rowCount();
    for (int i = std::max(0, at); i < rowCount(); ++i)
        if (rl::rowHasContent(rows_[size_t(i)].r) || rows_[size_t(i)].key() != 0) {
            pos = i;
            break;
        }
    if (pos == rowCount())
        pos = std::min(pos, std::max(0, rl::usedRows([&] {
                                             std::vector<rl::Row> rs;
                                             for (const HeyaRow& h : rows_)
                                                 rs.push_back(h.r);
                                             return rs;
                                         }())));
    std::vector<HeyaRow> made;
    // The loop variable is a copy, so the clipboard stays as it is and can be pasted again.
    for (HeyaRow c : clip_) {
        // Clearing these makes the row a new, unlocked and unshot room. copyOf is kept on purpose:
        // it tells writeAll which stored room to take the item lines and shape from.
        for (int col : {rl::cKey1, rl::cKey2, rl::cRenban, rl::cSeq, rl::cLogin, rl::cLockKind, rl::cShot})
            c.r[size_t(col)].clear();
        c.r[rl::cClassCode] = QString::number(sKbn_);
        // Outside the interior the floor is a fixed code that HeyaData_Check puts in. In the
        // interior a floor that belongs to another category, such as GG, is blanked so that the
        // user has to give a real one.
        if (category_ != rl::Interior) {
            c.r[rl::cFloor1].clear();
            c.r[rl::cFloor2].clear();
        } else if (rl::categoryOf(c.r[rl::cFloor1]) != rl::Interior) {
            c.r[rl::cFloor1].clear();
        }
        if (typeNo_ == 1)
            c.r[rl::cSrcFloor] = c.r[rl::cSrcNo] = QString();
        made.push_back(std::move(c));
    }
    rows_.insert(rows_.begin() + pos, made.begin(), made.end());
    clearMove();
    return std::nullopt;
}

// Works in two passes: the first tests every chosen row and the second removes them, so a refusal
// on the last row leaves all of them in the grid. The database is not touched until writeAll goes
// through deleted_.
std::optional<Refusal> HeyaDialog::deleteRows(const std::vector<int>& rows)
{
    std::vector<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (int i : sorted) {
        if (i < 0 || i >= rowCount())
            continue;
        const HeyaRow& h = rows_[size_t(i)];
        if (auto held = heldByOther(h))
            return held;
        if (h.key() == 0)
            continue;
        // Looks through the grid for unsaved copies of the room, including those in the same
        // selection. The clipboard is not searched: a room may be copied, cut and pasted later,
        // and writeAll makes the copies before it deletes for that case.
        for (const HeyaRow& c : rows_)
            if (c.copyOf == h.key() && c.key() == 0)
                return Refusal{copySourceMessage(h, c), 0, i + 1, platform::mb::Exclamation};
    }
    // Going from the highest index down keeps the remaining indexes right: for rows 1 and 3, row 3
    // goes first. The list was made unique above because a repeated index would remove the
    // neighbour that moved up.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        if (*it < 0 || *it >= rowCount())
            continue;
        // Rooms that were not stored yet have key 0 and just disappear; there is nothing to delete
        // for them in the database.
        if (const long long k = rows_[size_t(*it)].key())
            deleted_.insert(k);
        rows_.erase(rows_.begin() + *it);
    }
    clearMove();
    return std::nullopt;
}

// Remembers an inclusive range of rows for insertMoved, given in either order. A range that leaves
// the grid is ignored, and an earlier mark then stays.
void HeyaDialog::markMove(int first, int last)
{
    if (first > last)
        std::swap(first, last);
    if (first < 0 || last >= rowCount())
        return;
    moveFirst_ = first;
    moveLast_ = last;
}

// -1 means that nothing is marked. Whatever inserts or removes rows calls this, since the marked
// indexes would otherwise point at other rows.
void HeyaDialog::clearMove() { moveFirst_ = moveLast_ = -1; }

// Moves the marked rows so that they stand before row `at` as numbered before the move. The mark
// is used up even when the target lies inside or directly beside the block and nothing has to
// move.
std::optional<Refusal> HeyaDialog::insertMoved(int at)
{
    if (moveFirst_ < 0)
        return Refusal{kNoMoveRows, 0, 0, platform::mb::Critical};
    at = std::clamp(at, 0, rowCount());
    const int first = moveFirst_, last = moveLast_;
    clearMove();
    if (at >= first && at <= last + 1)
        return std::nullopt;
    std::vector<HeyaRow> moving(rows_.begin() + first, rows_.begin() + last + 1);
    rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
    // Removing the block shifts the rows after it. For A B C D E with B and C marked and at = 4,
    // the erase leaves A D E, at becomes 4 - 2 = 2, and the insert gives A D B C E.
    if (at > last)
        at -= last - first + 1;
    rows_.insert(rows_.begin() + at, moving.begin(), moving.end());
    return std::nullopt;
}

// A stored room counts even when its cells have all been blanked, so that it can still be saved.
bool HeyaDialog::HeyaData_Exist() const
{
    return std::any_of(rows_.begin(), rows_.end(), [](const HeyaRow& h) { return rl::rowHasContent(h.r) || h.key() != 0; });
}

// ---------------------------------------------------------------- checks

bool HeyaDialog::HeyaData_Check(std::vector<finishlist::ExpErr>& out)
{
    // The check also rewrites rows_: blank rows are dropped and cells are padded, so the row
    // numbers in out belong to the grid as it is afterwards. The result is true when at least one
    // entry blocks saving; with false, out may still hold entries that are warnings. A stored room
    // dropped here is not put in deleted_, so writeAll keeps it.
    out.clear();
    const bool interior = category_ == rl::Interior, exterior = category_ == rl::Exterior, misc = category_ == rl::Misc;
    // BlankRow_Del: every cell from the first editable one to 巾木 blank.
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                               [&](const HeyaRow& h) {
                                   // Outside the interior the floor cells are skipped, because
                                   // they hold a fixed code rather than something typed. Columns
                                   // after the skirting are not looked at, so a row with text in
                                   // just those is dropped as blank.
                                   for (int c = interior ? s4::Floor1 : s4::RoomNo; c <= s4::Skirting; ++c) {
                                       const QString v = h.at(c);
                                       if (c >= s4::X ? !heyaSizeBlank(v) : !heyaBlank(v))
                                           return false;
                                   }
                                   return true;
                               }),
                 rows_.end());
    clearMove();
    // SS_Normalize.
    const QString catCode = exterior ? QStringLiteral("GG") : misc ? QStringLiteral("ZZ") : QString();
    for (HeyaRow& h : rows_) {
        // Returns a reference into the row, so the assignments below write directly to the stored
        // cells; storeCol translates the grid column into the column of the row.
        auto cell = [&](int c) -> QString& { return h.r[size_t(s4::storeCol(c))]; };
        if (interior) {
            cell(s4::Floor1) = heyaPad(cell(s4::Floor1), 2);
            cell(s4::Floor2) = heyaPad(cell(s4::Floor2), 2);
        } else {
            cell(s4::Floor1) = catCode;
            cell(s4::Floor2) = QStringLiteral("  ");
        }
        cell(s4::RoomNo) = heyaPad(cell(s4::RoomNo), 4);
        cell(s4::Count) = heyaPad(cell(s4::Count), 3);
        // Once either source cell is filled both are brought to full width, so they can be
        // compared with the floors and numbers of the other rows. Outside the interior the floor
        // follows the number: a given number brings the category code, and none brings blanks.
        if (!heyaBlank(cell(s4::SrcFloor)) || !heyaBlank(cell(s4::SrcNo))) {
            cell(s4::SrcFloor) = interior ? heyaPad(cell(s4::SrcFloor), 2) : heyaBlank(cell(s4::SrcNo)) ? QStringLiteral("  ") : catCode;
            cell(s4::SrcNo) = heyaPad(cell(s4::SrcNo), 4);
        } else {
            cell(s4::SrcFloor) = QStringLiteral("  ");
            cell(s4::SrcNo) = QStringLiteral("    ");
        }
        if (cell(s4::Type).isEmpty())
            cell(s4::Type) = QStringLiteral(" ");
        // A size of zero becomes an empty cell here, so the tests below treat 0 like a missing
        // value: an interior room with X = 0.00 gets the same D10210 as one without X.
        for (int c = s4::X; c <= s4::Skirting; ++c)
            cell(c) = heyaSizeBlank(cell(c)) ? QString() : cell(c).trimmed();
    }
    // KaiList_Load.
    QString division;
    // This option decides what the interior floor cells may hold: with "1" they must be blank,
    // with "2" they hold building type codes, and with other values they hold floors of the
    // building.
    if (auto rs = project_.query(QStringLiteral("SELECT V4_Opt_階別指示 FROM オプションＶ４")); !rs->eof())
        division = rs->value(0).isNull() ? QString() : rs->value(0).toDisplayText().trimmed();
    QStringList floors;
    if (division == u"2" || typeNo_ == 1) {
        for (auto rs = project_.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ FROM O_建物ﾀｲﾌﾟA4 ORDER BY ﾀｲﾌﾟｺｰﾄﾞ")); !rs->eof(); rs->moveNext())
            floors << (rs->value(0).isNull() ? QString() : rs->value(0).toDisplayText());
    } else if (auto rs = project_.query(QStringLiteral("SELECT 階構成地下, 階構成一般, 階構成PH FROM O_共通概要A12 ORDER BY 連番"));
               !rs->eof()) {
        // The basement and penthouse counts are in the second character and the general floors in
        // the whole text: "B2" gives 2 and "5" gives 5. Missing or unreadable text gives 0, and
        // the matching loop below then adds nothing.
        auto count = [&](int i, bool second) {
            const QString t = rs->value(i).isNull() ? QString() : rs->value(i).toDisplayText();
            return int(heyaNum(second ? t.mid(1, 1) : t));
        };
        // The list runs from the lowest floor to the highest, and the checks below depend on that
        // order. Two basements, three floors and one penthouse give B2, B1, " 1", " 2", " 3", P1.
        for (int b = count(0, true); b >= 1; --b)
            floors << QStringLiteral("B%1").arg(b);
        for (int g = 1; g <= count(1, false); ++g)
            floors << heyaPad(QString::number(g), 2);
        for (int p = 1; p <= count(2, true); ++p)
            floors << QStringLiteral("P%1").arg(p);
    }
    // The two category codes are listed as well, so that a lookup finds the floors of exterior and
    // miscellaneous rooms.
    floors << QStringLiteral("GG") << QStringLiteral("ZZ");
    auto listed = [&](const QString& f) { return floors.indexOf(heyaPad(f, 2)); };
    // The floors each row covers (HeyaList_Create).
    std::vector<QStringList> covers(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
        const QString f1 = rows_[i].at(s4::Floor1), f2 = rows_[i].at(s4::Floor2);
        const qsizetype a = listed(f1), b = listed(f2);
        // A range needs both ends listed and in rising order: B1 to 2 covers B1, " 1" and " 2". In
        // all other cases the row covers just its first floor, and a wrong second floor is
        // reported separately below.
        if (interior && !heyaBlank(f2) && a >= 0 && b >= 0 && a < b)
            covers[i] = floors.mid(a, b - a + 1);
        else
            covers[i] = {heyaPad(f1, 2)};
    }
    // The rows of each room number.
    std::map<QString, std::vector<size_t>> byNumber;
    // Grouped by the trimmed number, so the searches for duplicates and sources look at the rows
    // with that number instead of the whole grid.
    for (size_t i = 0; i < rows_.size(); ++i)
        byNumber[rows_[i].at(s4::RoomNo).trimmed()].push_back(i);
    bool failed = false;
    // Records one entry with a row number counted from 1. A call with blocking = false lists the
    // entry without changing the method's result.
    auto add = [&](const char* code, size_t row, bool blocking = true) {
        out.push_back(finishlist::ExpErr{QString::fromUtf8(code), {}, {}, {}, int(row) + 1});
        failed = failed || blocking;
    };
    // A number with a decimal point is refused even when it is whole, so "12.0" does not pass as a
    // room number or count.
    auto integral = [](const QString& s) { return heyaNumber(s) && !s.contains(u'.'); };
    for (size_t i = 0; i < rows_.size(); ++i) {
        const HeyaRow& h = rows_[i];
        auto set = [&](int c) { return !heyaBlank(h.at(c)); };
        auto num = [&](int c) { return heyaNumber(h.at(c)); };
        const QString f1 = h.at(s4::Floor1), f2 = h.at(s4::Floor2);
        if (typeNo_ == 1) {
            // A type room names a listed type: it never borrows another's range.
            if (!set(s4::Floor1) || listed(f1) < 0)
                add("C10060", i);
        } else if (interior && division != u"1") {
            const bool byType = division == u"2";
            if (!set(s4::Floor1) || listed(f1) < 0)
                add(byType ? "D10040" : "D10020", i);
            if (set(s4::Floor2) && listed(f2) < 0)
                add(byType ? "D10090" : "D10060", i);
            // Compares positions in the floor list, not the texts. The same floor in both cells is
            // accepted, since only a lower position of the second floor is an error.
            if (listed(f1) >= 0 && set(s4::Floor2) && listed(f2) >= 0 && listed(f2) < listed(f1))
                add("D10100", i);
        } else if (interior) {
            if (set(s4::Floor1))
                add("D10030", i);
            if (set(s4::Floor2))
                add("D10080", i);
        }
        if (!integral(h.at(s4::RoomNo)))
            add("D10110", i);
        // HeyaNo_Dup: another row of the number on a floor this one covers.
        if (!heyaBlank(h.at(s4::RoomNo)))
            for (size_t j : byNumber[h.at(s4::RoomNo).trimmed()]) {
                // Room 12 on floors 1 to 3 and another room 12 on floor 2 share floor 2, so they
                // clash; on floor 4 it would not. Each of the two rows gets its own entry when its
                // turn comes, and the break keeps that to one entry a row.
                if (j != i && std::any_of(covers[i].begin(), covers[i].end(), [&](const QString& f) { return covers[j].contains(f); })) {
                    add("D10120", i);
                    break;
                }
            }
        if (typeNo_ == 0 && (set(s4::SrcFloor) || set(s4::SrcNo))) {
            if (interior && division != u"1" && (!set(s4::SrcFloor) || listed(h.at(s4::SrcFloor)) < 0))
                add(division == u"2" ? "D10150" : "D10130", i);
            if (interior && division == u"1" && set(s4::SrcFloor))
                add("D10140", i, false);
            if (set(s4::SrcNo) && !integral(h.at(s4::SrcNo)))
                add("D10160", i);
            if (!set(s4::SrcNo))
                add("D10160", i, false);
            bool found = false;
            // The source must be a different row of this grid that has the number and covers the
            // floor. When the option leaves floors blank, both sides are two blanks, so the
            // comparison still matches.
            for (size_t j : byNumber[h.at(s4::SrcNo).trimmed()])
                found = found || (j != i && covers[j].contains(heyaPad(h.at(s4::SrcFloor), 2)));
            if (!found)
                add("D10170", i);
        }
        if (set(s4::Count) && !integral(h.at(s4::Count)))
            add("D10200", i);
        const QString type = h.at(s4::Type).trimmed();
        if (!misc && !(type.isEmpty() || (type.size() == 1 && type[0] >= u'1' && type[0] <= u'7')))
            add("D10250", i);
        if (misc && !type.isEmpty())
            add("D10260", i);
        // Marks cells that are filled but not numeric. The array is indexed by column number, so
        // the nine leading entries are filler and the list depends on X being column 9.
        const bool badSet[s4::Skirting + 1] = {false, false, false, false, false, false, false, false, false,
                                               set(s4::X) && !num(s4::X), set(s4::Y) && !num(s4::Y),
                                               set(s4::DX) && !num(s4::DX), set(s4::DY) && !num(s4::DY),
                                               set(s4::Ceiling) && !num(s4::Ceiling), set(s4::Skirting) && !num(s4::Skirting)};
        if (type.isEmpty() || type == u"1" || type == u"2" || type == u"3") {
            if (interior) {
                // A shot room is not asked for X, Y, DX or DY, which the grid does not let the
                // user type for it. Its ceiling is still required below.
                if (!h.shot()) {
                    if (!num(s4::X))
                        add("D10210", i);
                    if (!num(s4::Y))
                        add("D10230", i);
                    // With a blank type the two extra sizes are not needed, so filled ones give
                    // entries that do not block. Types 1 to 3 do need them.
                    if (type.isEmpty()) {
                        if (set(s4::DX))
                            add("D10290", i, false);
                        if (set(s4::DY))
                            add("D10320", i, false);
                    } else {
                        if (!num(s4::DX))
                            add("D10270", i);
                        if (!num(s4::DY))
                            add("D10300", i);
                    }
                }
                if (!num(s4::Ceiling))
                    add("D10340", i);
            } else if (exterior) {
                // Exterior rooms may leave every size blank; what counts as an error is text that
                // is not a number.
                const char* codes[] = {"D10210", "D10230", "D10270", "D10300", "D10340"};
                for (int c = s4::X; c <= s4::Ceiling; ++c)
                    if (badSet[c])
                        add(codes[c - s4::X], i);
            } else {
                // In the miscellaneous category any filled size is listed, numeric or not, and
                // none of these entries blocks saving.
                const char* codes[] = {"D10220", "D10240", "D10290", "D10320", "D10330", "D10350"};
                for (int c = s4::X; c <= s4::Skirting; ++c)
                    if (set(c))
                        add(codes[c - s4::X], i, false);
            }
            if (!misc && badSet[s4::Skirting])
                add("D10360", i);
        } else if (type == u"4") {
            if (!num(s4::X))
                add("D10510", i);
            if (!num(s4::Y))
                add("D10520", i);
            if (badSet[s4::DX])
                add("D10540", i, false);
            if (badSet[s4::DY])
                add("D10560", i, false);
            // A missing or unreadable ceiling blocks, and a readable one of 3 or more just adds a
            // warning: 2.99 passes in silence, 3.00 is listed.
            if (!num(s4::Ceiling))
                add("D10570", i);
            else if (heyaNum(h.at(s4::Ceiling)) >= 3)
                add("D10580", i, false);
        } else if (type == u"5") {
            const char* codes[] = {"D10510", "D10520", "D10530", "D10550", "D10570"};
            for (int c = s4::X; c <= s4::Ceiling; ++c)
                if (!num(c))
                    add(codes[c - s4::X], i);
            if (num(s4::Ceiling) && heyaNum(h.at(s4::Ceiling)) >= 3)
                add("D10580", i, false);
        } else if (type == u"6") {
            const char* codes[] = {"D10610", "D10620", "D10630", "D10640", "D10650", "D10660"};
            // This type needs all six sizes, the skirting included, which setText accordingly
            // stores with decimals for type 6.
            for (int c = s4::X; c <= s4::Skirting; ++c)
                if (!num(c))
                    add(codes[c - s4::X], i);
        } else if (type == u"7") {
            if (!num(s4::X))
                add("D10710", i);
            if (!num(s4::Y))
                add("D10720", i);
            if (badSet[s4::DX])
                add("D10730", i);
            if (badSet[s4::DY])
                add("D10750", i);
            if (badSet[s4::Skirting])
                add("D10770", i);
        }
    }
    return failed;
}

// ---------------------------------------------------------------- save

std::optional<Refusal> HeyaDialog::save(QuantityEngine& engine, WriteProbe* probe)
{
    // A grid without rooms is refused here even if deletions are waiting. The cells are written as
    // they stand, so HeyaData_Check should have run and returned false before this call.
    if (!HeyaData_Exist())
        return Refusal{kNoRooms, 0, 0, platform::mb::Critical};
    return saveRows(engine, probe);
}

// Runs writeAll inside the locked transaction and turns its platform errors into a refusal, with a
// message of its own for a timeout. rows_ and deleted_ are not changed by a failed write, so the
// user can try again with everything still in the grid.
std::optional<Refusal> HeyaDialog::saveRows(QuantityEngine& engine, WriteProbe* probe)
{
    // A room held by another login stops the save just when it was changed here; held rooms that
    // were merely displayed do no harm. The key is tested before loaded_ is indexed, so new rows
    // add no entry to it.
    for (const HeyaRow& h : rows_)
        if (auto held = heldByOther(h); held && h.key() != 0 && heyaRowChanged(h.r, loaded_[h.key()]))
            return held;
    try {
        platform::db::inLockedTransaction(project_, kHeyaAxis, [&] { writeAll(engine, probe); });
    } catch (const platform::Error& e) {
        warning_.clear();
        return Refusal{e.number() == platform::err::Timeout ? kBusy : e.description(), 0, 0, platform::mb::Critical};
    }
    // The new load gives the grid the stored keys, order and values and empties deleted_ and the
    // clipboard, so a second save does not repeat the first. It is outside the try block: an error
    // here is thrown on, as the rooms have already been written.
    Heya_Load();
    return std::nullopt;
}

// Carries out the whole save in a fixed order: old numbers are read, copies made, rooms deleted,
// rows written, positions renumbered, and then the calculated tables and column totals rebuilt
// from what is stored. An exception at any step has to leave this method, so that the surrounding
// transaction ends with an error.
void HeyaDialog::writeAll(QuantityEngine& engine, WriteProbe* probe)
{
    warning_.clear();
    Connection& c = project_;
    // The lock comes before any number is read. New keys and ＳＥＱＮＯ values are counted on from the
    // largest in use, so two saves side by side could otherwise give out the same ones.
    c.lockTableForUpdate(roomTable());
    const meisho::TakeoffKind kind = typeNo_ == 1 ? meisho::TakeoffKind::Type : meisho::TakeoffKind::Finish;
    rl::RoomStore store(c, login_, kind);
    const QString lines = typeNo_ == 1 ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９");
    const QStringList floors = floorList(c, typeNo_);
    const QString naigai = category_ == rl::Exterior ? QStringLiteral("2") : QStringLiteral("1");

    // The rows that write anything: existing rooms changed, new rooms and
    // copies with content; rooms only moved are renumbered.
    auto content = [](const HeyaRow& h) {
        for (int col = s4::Floor1; col <= s4::Editor; ++col)
            if (!heyaBlank(h.at(col)))
                return true;
        return false;
    };
    // A row that is not in loaded_ is not "changed" but new; those are recognised by key 0
    // together with content.
    auto changed = [&](const HeyaRow& h) {
        const auto it = loaded_.find(h.key());
        return it != loaded_.end() && heyaRowChanged(h.r, it->second);
    };

    // Rooms another login took since the dialog opened are refused.
    std::vector<long long> touched(deleted_.begin(), deleted_.end());
    for (const HeyaRow& h : rows_)
        if (changed(h))
            touched.push_back(h.key());
    // Asked for the changed rooms as well as the deleted ones. saveRows looked at the login that
    // was read with the grid, while this goes through the store inside the transaction.
    if (QString holder; !touched.empty() && !store.deletable(touched, &holder))
        throw platform::Error(platform::err::IntegrityViolation, roomHeldMessage(holder));

    // Rooms as the calculated tables know them, with their ＳＥＱＮＯ.
    auto readRooms = [&](const auto& keys, std::map<long long, CellRoom>& rooms, std::map<long long, qint64>& seqs) {
        for (long long k : keys) {
            // Rooms that are not found are left out of both maps, so later loops have to allow for
            // a key without an entry.
            CellRoom r = readCellRoomByKey(c, typeNo_, k, floors);
            if (!r.found)
                continue;
            seqs[k] = heyaWhole(c.scalar(QStringLiteral("SELECT ＳＥＱＮＯ FROM %1 WHERE キー１ = ?").arg(roomTable()), {Value(qint64(k))}));
            rooms.emplace(k, std::move(r));
        }
    };
    std::map<long long, CellRoom> before;
    std::map<long long, qint64> beforeSeq;
    readRooms(touched, before, beforeSeq);
    // Their items' numbers (D9seq: each item's first line), read before the
    // deletes: the calculated rows they name are replaced or go.
    std::vector<Value> oldItems;
    for (long long k : touched)
        for (auto rs = c.query(QStringLiteral("SELECT MIN(ＳＥＱＮＯ) FROM %1 WHERE キー１ = ? GROUP BY キー２").arg(lines), {Value(qint64(k))});
             !rs->eof(); rs->moveNext())
            if (!rs->value(0).isNull())
                oldItems.push_back(Value(heyaWhole(rs->value(0))));
    // The numbers given to new rooms and lines: after the largest in use.
    qint64 lastSeq = 0;
    // One counter serves both tables, so a new number is unused in either. With 40 as the largest
    // room number and 95 as the largest line number, the first new one is 96.
    for (const QString& t : {roomTable(), lines})
        lastSeq = std::max(lastSeq, heyaWhole(c.scalar(QStringLiteral("SELECT MAX(ＳＥＱＮＯ) FROM ") + t)));
    auto numberRoom = [&](long long key) {
        c.execute(QStringLiteral("UPDATE %1 SET ＳＥＱＮＯ = ? WHERE キー１ = ?").arg(roomTable()), {Value(++lastSeq), Value(key)});
        std::vector<std::vector<Value>> renumbered;
        for (auto rs = c.query(QStringLiteral("SELECT キー２, キー３ FROM %1 WHERE キー１ = ? ORDER BY キー２, キー３").arg(lines),
                               {Value(key)});
             !rs->eof(); rs->moveNext()) {
            const qint64 s = ++lastSeq;
            renumbered.push_back({Value(s), Value(s), rs->value(0), rs->value(1)});
        }
        for (const auto& r : renumbered)
            c.execute(QStringLiteral("UPDATE %1 SET ＳＥＱＮＯ = ?, ＳＥＱＮＯＳｕｂ = ? WHERE キー１ = ? AND キー２ = ? AND キー３ = ?").arg(lines),
                      {r[0], r[1], Value(key), r[2], r[3]});
    };

    // The copies (first: a source cut from the grid goes below): each stored
    // source room with its lines, memory formulas and shape under a new key;
    // the row then takes that key, so that the save writes the copy's typed
    // values over it.
    heyaStep(probe, "copied rooms");
    // The work is done on a copy of the grid. The keys given to new rooms during the save must not
    // remain in rows_ if a later step fails, or the retry would take them for stored rooms.
    std::vector<HeyaRow> out = rows_;
    std::set<long long> copies;
    for (HeyaRow& h : out) {
        // Only unsaved copies with something in their cells are made; a pasted row that was
        // blanked again is passed over.
        if (h.copyOf == 0 || h.key() != 0 || !content(h))
            continue;
        rl::Clipboard clip = store.copy({h.copyOf});
        if (clip.empty())
            throw platform::Error(platform::err::ItemNotFound, CopySourceMissing(typeNo_));
        const long long k = store.nextRoomKey();
        store.insertPasted(clip.rooms.front(), category_, k, store.nextPosition(category_), false, false,
                           category_ == rl::Interior ? QString() : (category_ == rl::Exterior ? QStringLiteral("GG") : QStringLiteral("ZZ")));
        // The source may belong to another class, so the new room is put into the class that is
        // open.
        c.execute(QStringLiteral("UPDATE %1 SET 仕上区分ｺｰﾄﾞ = ? WHERE キー１ = ?").arg(roomTable()), {Value(sKbn_), Value(k)});
        numberRoom(k);
        if (typeNo_ == 1) {
            heyaStep(probe, "type link");
            const Value link = c.scalar(QStringLiteral("SELECT ﾀｲﾌﾟﾘﾝｸｷｰ FROM O_建物ﾀｲﾌﾟA4 WHERE ﾀｲﾌﾟｺｰﾄﾞ = ?"),
                                        {Value(heyaPad(h.r[rl::cFloor1], 2))});
            // A building type without a link key gets no link row, and the copy is kept all the
            // same.
            if (!link.isNull() && !link.isEmpty())
                c.execute(QStringLiteral("INSERT INTO O_仕上TYPEﾘﾝｸ (区分, ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES ('A4', ?, ?)"),
                          {Value(heyaWhole(link)), Value(qint64(k))});
        }
        // With a key of its own the row is saved over the copied room instead of being added a
        // second time. It is also noted in copies, because loaded_ does not know it and changed()
        // would pass it over.
        h.r[rl::cKey1] = QString::number(k);
        copies.insert(k);
    }

    heyaStep(probe, "deleted rooms");
    for (long long k : deleted_)
        store.deleteRoom(k, false);

    // The rows through the room list's store: areas, cut-outs and shape rows
    // by the one geometry. New rooms take the keys after the largest.
    heyaStep(probe, "room rows");
    // Read after the copies are in, so keys from here upwards belong to the rooms that store.save
    // adds. The numbering step below finds the new rooms by this limit.
    const long long firstNew = store.nextRoomKey();
    std::vector<rl::Row> typed;
    for (HeyaRow& h : out) {
        if (h.key() == 0 && content(h))
            h.r[rl::cClass] = h.r[rl::cClassCode] = QString::number(sKbn_);
        // Three kinds of row are written: new rooms with content, the copies just made and changed
        // rooms. Rows that merely moved are left to the renumbering.
        if ((h.key() == 0 && content(h)) || copies.count(h.key()) || changed(h))
            typed.push_back(h.r);
    }
    if (!typed.empty()) {
        const rl::SaveResult saved = store.save(category_, typed);
        // A shape with too many sides ends the save with an exception, so the rooms already
        // written in this run are not kept on their own.
        if (!saved.tooManySides.isEmpty())
            throw platform::Error(platform::err::IntegrityViolation,
                                  QStringLiteral("部屋形状の辺が20を超えるため保存できません。") + saved.tooManySides.join(u','));
    }

    // The rooms of the class in grid order; new rooms get their numbers.
    heyaStep(probe, "numbers");
    std::vector<long long> made;
    for (auto rs = c.query(QStringLiteral("SELECT キー１ FROM %1 WHERE キー１ >= ? ORDER BY キー１").arg(roomTable()), {Value(firstNew)});
         !rs->eof(); rs->moveNext())
        made.push_back(heyaWhole(rs->value(0)));
    std::vector<long long> mine;
    std::set<long long> fresh(copies.begin(), copies.end());
    {
        // New rows and new keys are paired by order: with firstNew 51 and two new rooms, the first
        // new row from the top gets 51 and the next 52. This depends on store.save handing out
        // rising keys in the order of typed.
        size_t next = 0;
        for (HeyaRow& h : out) {
            if (h.key() != 0) {
                mine.push_back(h.key());
            } else if (content(h) && next < made.size()) {
                h.r[rl::cKey1] = QString::number(made[next]);
                mine.push_back(made[next]);
                fresh.insert(made[next]);
                numberRoom(made[next++]);
            }
        }
        // A stored room of the class the grid no longer shows (its row
        // blanked) stays where it is, after the grid's rooms.
        for (const auto& [k, row] : loaded_)
            if (!deleted_.count(k) && std::find(mine.begin(), mine.end(), k) == mine.end())
                mine.push_back(k);
    }
    // The category in order: the other classes' rooms where they stood, this
    // class's rooms (in grid order) at the place of its first room.
    {
        // Example: the category holds rooms 1, 2, 3, 4, of which 2 and 4 are of this class and
        // stand in the grid as 4, 2. Room 1 is kept, both class rooms go in where 2 is met, and 3
        // follows: 1, 4, 2, 3.
        std::vector<long long> order;
        bool placed = false;
        const std::set<long long> mineSet(mine.begin(), mine.end());
        for (auto rs = c.query(QStringLiteral("SELECT キー１ FROM %1 WHERE %2 ORDER BY キー２, キー１")
                                   .arg(roomTable(), rl::categoryCondition(category_)));
             !rs->eof(); rs->moveNext()) {
            const long long k = heyaWhole(rs->value(0));
            if (!mineSet.count(k)) {
                order.push_back(k);
            } else if (!placed) {
                order.insert(order.end(), mine.begin(), mine.end());
                placed = true;
            }
        }
        store.renumber(category_, order);
    }

    // The calculated rooms and the carried rows of every touched room.
    heyaStep(probe, "calculated rooms");
    // New rooms, copies and changed rooms are calculated again. Deleted rooms are not in this set;
    // for them just the removal below applies.
    std::set<long long> recalc = fresh;
    for (const HeyaRow& h : out)
        if (changed(h))
            recalc.insert(h.key());
    std::map<long long, CellRoom> after;
    std::map<long long, qint64> seqOf;
    // The rooms are read back from the tables after the save, so the calculation starts from the
    // stored values, including what the store worked out, and not from the grid's text.
    readRooms(recalc, after, seqOf);
    // Every calculated row the touched rooms stood for goes (a room's items
    // on every floor, under its old number too): the rooms written again
    // get theirs below. Deletes by the tables' leading key, in chunks.
    auto deleteIn = [&](const QString& table, const QString& column, const std::vector<Value>& values) {
        // Each statement takes at most 2000 values plus the one for タイプ区分, so 4,500 values go in
        // three statements of 2000, 2000 and 500. An empty list runs no statement at all.
        constexpr size_t kChunk = 2000;
        for (size_t at = 0; at < values.size(); at += kChunk) {
            const size_t n = std::min(kChunk, values.size() - at);
            Params p = {Value(typeNo_)};
            p.insert(p.end(), values.begin() + qsizetype(at), values.begin() + qsizetype(at + n));
            c.execute(QStringLiteral("DELETE FROM %1 WHERE タイプ区分 = ? AND %2 IN (%3)")
                          .arg(table, column, QStringList(qsizetype(n), QStringLiteral("?")).join(u',')),
                      p);
        }
    };
    for (const char* t : {"C_仕上拾D9", "増減式", "増減式新"})
        deleteIn(QString::fromUtf8(t), QStringLiteral("D9seq"), oldItems);
    std::vector<Value> roomSeqs;
    // Both sets of numbers are needed: a deleted room is found just in the first and a new one
    // just in the second. A changed room may appear twice, which makes no difference in an IN
    // list.
    for (const auto& [k, seq] : beforeSeq)
        roomSeqs.push_back(Value(seq));
    for (const auto& [k, seq] : seqOf)
        roomSeqs.push_back(Value(seq));
    if (category_ != rl::Misc)
        deleteIn(QStringLiteral("部位別集計縦軸"), QStringLiteral("D1SEQ"), roomSeqs);
    deleteIn(QStringLiteral("C_仕上拾D1"), QStringLiteral("D1seq"), roomSeqs);
    // `C_仕上拾D1`: one row per floor of each room, as the calculation writes it.
    for (const auto& [k, a] : after) {
        auto rs = c.query(QStringLiteral("SELECT 部分別ｺｰﾄﾞ FROM %1 WHERE キー１ = ?").arg(roomTable()), {Value(qint64(k))});
        const QString portion = rs->eof() || rs->value(0).isNull() ? QString() : rs->value(0).toDisplayText();
        // The query is closed before the inserts that follow on the same connection.
        rs.reset();
        // A blank code is stored as a single space, not as null or an empty string.
        const Value portionCode = [&] {
            const Value v = kyotu::LSpaceToZeroCode(portion);
            const QString s = v.isNull() || v.isEmpty() ? QString() : v.toText();
            return s.isEmpty() ? Value(QStringLiteral(" ")) : Value(s);
        }();
        // A blank or zero count is written as 1 in the insert below, so the calculated room stands
        // for at least one place.
        const double count = heyaNum(a.kosho);
        // A room on floors 1 to 3 gets three rows that differ in 階ｺｰﾄﾞ1 and share the same D1seq
        // and キー１. The second floor is written as two blanks, because the range has been spread
        // out.
        for (const QString& floor : a.floors)
            c.execute(QStringLiteral("INSERT INTO C_仕上拾D1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 部屋名称ｺｰﾄﾞ, 個所, 最大寸法X, "
                                     "最大寸法Y, ﾀｲﾌﾟ, 増減寸法X, 増減寸法Y, 天井, 巾木, 部分別ｺｰﾄﾞ, 部屋名称, D1seq, キー１) "
                                     "VALUES (?, ?, ?, '  ', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {Value(typeNo_), Value(a.siageKbn), Value(floor), Value(a.roomNo), Value(a.nameCode),
                       Value(qint64(count == 0 ? 1 : count)), Value(heyaNum(a.dimX)), Value(heyaNum(a.dimY)), Value(a.type.left(1)),
                       Value(heyaNum(a.zogenX)), Value(heyaNum(a.zogenY)), Value(heyaNum(a.ceiling)), Value(heyaNum(a.skirting)),
                       portionCode, Value(a.name), Value(seqOf[k]), Value(qint64(k))});
    }

    // The hand-back: every item of the rooms evaluated again and written in
    // the calculation's form, with the rooms' cells.
    heyaStep(probe, "hand-back");
    const int winx = category_ == rl::Exterior ? 1 : 0;
    std::vector<CellWrite> writes;
    for (long long k : recalc) {
        const auto a = after.find(k);
        if (a == after.end())
            continue;
        CellWrite w;
        w.cell.typeNo = typeNo_;
        w.cell.naigai = naigai;
        w.cell.sKbn = sKbn_;
        w.cell.d1seq = QString::number(seqOf[k]);
        w.room = a->second;
        w.wholeRoom = true;
        // The registers are made anew for every room, all zero, so no value set by one room's
        // formulas reaches the next room.
        QuantityEngine::Registers regs(2 * 27 * 27, 0.0);
        engine.roomItems(c, &w.rows, w.room, 1, 9999, regs, winx, typeNo_);
        // A formula text of more than 255 characters sets a warning but does not stop the save.
        for (const CellLine& l : w.rows.lines)
            if (l.valueDisplay.trimmed().size() > 255)
                warning_ = kFormulaTooLongForRooms;
        writes.push_back(std::move(w));
    }
    // Maps part and finish code to the column number. A column can have several rows, and the one
    // with 連番 1 stands for it. Columns that do not exist yet are missing here and get their number
    // in the last step.
    std::map<std::pair<QString, QString>, Value> numbers;
    for (auto rs = c.query(QStringLiteral("SELECT 部位コード, 仕上コード, 横軸ＮＯ FROM 部位別集計横軸 WHERE タイプ区分 = ? AND 内外区分 = ? "
                                          "AND 仕上区分ｺｰﾄﾞ = ? AND 仕上リスト内連番 = 1"),
                           {Value(typeNo_), Value(naigai), Value(sKbn_)});
         !rs->eof(); rs->moveNext())
        numbers[{rs->value(0).toDisplayText(), rs->value(1).toDisplayText()}] = rs->value(2);
    // The rows of all rooms are gathered first and inserted by one call. Miscellaneous rooms give
    // calculated items but no summary cells, just as none were deleted for them above.
    CalculatedRows handed;
    for (const CellWrite& w : writes) {
        collectCalculated(c, w, handed);
        if (category_ != rl::Misc)
            collectRoomCells(w, numbers, handed);
    }
    insertCalculated(c, handed);

    // The column table of the class: a column for every item the rooms
    // now use (built from the finish list), each total from its cells.
    heyaStep(probe, "columns");
    if (category_ != rl::Misc) {
        const Params sel = {Value(typeNo_), Value(naigai), Value(sKbn_)};
        std::set<std::pair<QString, QString>> have;
        for (auto rs = c.query(QStringLiteral("SELECT DISTINCT 部位コード, 仕上コード FROM 部位別集計横軸 WHERE タイプ区分 = ? AND 内外区分 = ? "
                                              "AND 仕上区分ｺｰﾄﾞ = ?"),
                               sel);
             !rs->eof(); rs->moveNext())
            have.insert({rs->value(0).toDisplayText(), rs->value(1).toDisplayText()});
        std::vector<std::pair<QString, QString>> missing;
        // Reads the cells that insertCalculated has just written, so this must come after it. The
        // class column is spelled 仕上区分コード in this table and 仕上区分ｺｰﾄﾞ in the column table.
        for (auto rs = c.query(QStringLiteral("SELECT DISTINCT 部位コード, 仕上コード FROM 部位別集計縦軸 WHERE タイプ区分 = ? AND 内外区分 = ? "
                                              "AND 仕上区分コード = ?"),
                               sel);
             !rs->eof(); rs->moveNext()) {
            std::pair<QString, QString> code{rs->value(0).toDisplayText(), rs->value(1).toDisplayText()};
            if (!have.count(code))
                missing.push_back(code);
        }
        for (const auto& [part, finish] : missing) {
            std::vector<std::vector<Value>> blocks;
            auto b1 = c.query(QStringLiteral("SELECT 出力順ＮＯ, 内訳数量, 単位, 仕上名称, 規格名称, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, "
                                             "規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 場所名称, 場所名称ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 "
                                             "WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? ORDER BY 枝番"),
                              {Value(part), Value(finish)});
            QString order = QStringLiteral("999"), unit;
            std::vector<std::array<QString, 8>> names;
            // At most 40 names are taken, which limits a column to four rows. The first line of
            // the list also supplies the output order and the unit for the whole column.
            for (bool first = true; !b1->eof() && names.size() < 40; b1->moveNext(), first = false) {
                auto t = [&](int i) { return b1->value(i).isNull() ? QString() : b1->value(i).toDisplayText(); };
                if (first) {
                    bool ok = false;
                    const int o = t(0).trimmed().toInt(&ok);
                    // An order that is missing or not a number becomes 999, which places the
                    // column after those with smaller numbers in the same part.
                    order = ok ? QString::number(o) : QStringLiteral("999");
                    unit = t(2);
                }
                names.push_back({kyotu::DelCrLf(t(3)), kyotu::DelCrLf(t(4)), t(5), t(6), t(7), t(8), kyotu::DelCrLf(t(9)), t(10)});
            }
            b1.reset();
            // The part's name, as the project names it.
            QString partName;
            // Stops at the first name that is not blank; if there is none, the column keeps an
            // empty part name.
            for (auto n = c.query(QStringLiteral("SELECT 分類名称 FROM 部位名称 WHERE 分類3 = ?"), {Value(part)}); !n->eof() && partName.isEmpty();
                 n->moveNext())
                partName = n->value(0).isNull() ? QString() : n->value(0).toDisplayText().trimmed();
            static const char* const fields[8] = {"仕上名称", "規格名称", "仕上名称ｺｰﾄﾞ科目", "仕上名称ｺｰﾄﾞ材料",
                                                  "規格名称ｺｰﾄﾞ科目", "規格名称ｺｰﾄﾞ規格", "場所名称", "場所名称ｺｰﾄﾞ"};
            // The suffixes one to nine are half-width and ten is full-width, as in the column
            // names of the table, so they cannot be produced from the number alone.
            static const char16_t* const digits[10] = {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"１０"};
            // A column row for every ten names (one at least), as the
            // calculation builds them.
            const int columnRows = std::max(1, int((names.size() + 9) / 10));
            // No names still give one row, 10 names give one, 11 give two and 40 give four.
            for (int r = 1; r <= columnRows; ++r) {
                QStringList cols = {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"),
                                    QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("仕上リスト内連番"),
                                    QStringLiteral("出力順コード"), QStringLiteral("合計数量"), QStringLiteral("横軸ＮＯ"),
                                    QStringLiteral("単位コード"), QStringLiteral("部位名称")};
                // The total and the column number start at 0 and are filled in by the two updates
                // below. The values must stay in the same order as cols, including the ten groups
                // of eight added in the loop.
                Params vals = {Value(typeNo_), Value(naigai), Value(sKbn_), Value(part), Value(finish), Value(r), Value(order.toInt()),
                               Value(platform::Currency::fromDouble(0)), Value(0), Value(unit), Value(partName)};
                for (int n = 0; n < 10; ++n) {
                    // Row 2 starts with name 10, counted from 0. Places after the last name are
                    // written as empty strings, so every row fills all its name fields.
                    const size_t line = size_t((r - 1) * 10 + n);
                    for (int f = 0; f < 8; ++f) {
                        cols << QString::fromUtf8(fields[f]) + QString::fromUtf16(digits[n]);
                        vals.push_back(Value(line < names.size() ? names[line][size_t(f)] : QString()));
                    }
                }
                c.execute(QStringLiteral("INSERT INTO 部位別集計横軸 (%1) VALUES (%2)")
                              .arg(cols.join(QStringLiteral(", ")), QStringList(cols.size(), QStringLiteral("?")).join(u',')),
                          vals);
            }
        }
        if (!missing.empty()) {
            // The class's columns numbered again in their order: read first,
            // then written by one joined update a table (a statement a
            // column makes a server read the whole cell table each time).
            std::vector<std::vector<Value>> numbered;
            int n = 0;
            for (auto rs = c.query(QStringLiteral("SELECT 部位コード, 仕上コード FROM 部位別集計横軸 WHERE タイプ区分 = ? AND 内外区分 = ? "
                                                  "AND 仕上区分ｺｰﾄﾞ = ? AND 仕上リスト内連番 = 1 ORDER BY 部位コード, 出力順コード, 仕上コード"),
                                   sel);
                 !rs->eof(); rs->moveNext()) {
                // The five key values come first and the new number last, in the order in which
                // updateByKeys is given the columns.
                std::vector<Value> row(sel.begin(), sel.end());
                row.push_back(rs->value(0));
                row.push_back(rs->value(1));
                row.push_back(Value(++n));
                numbered.push_back(std::move(row));
            }
            const std::pair<QString, QString> tables[] = {{QStringLiteral("部位別集計横軸"), QStringLiteral("仕上区分ｺｰﾄﾞ")},
                                                          {QStringLiteral("部位別集計縦軸"), QStringLiteral("仕上区分コード")}};
            // Columns and cells get the same numbers, since a cell refers to its column by 横軸ＮＯ.
            // The sequence within a column is not among the keys, so all rows of one column
            // receive its number.
            for (const auto& [table, kbn] : tables)
                platform::db::updateByKeys(c,
                                           {table,
                                            {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), kbn, QStringLiteral("部位コード"),
                                             QStringLiteral("仕上コード")},
                                            {QStringLiteral("横軸ＮＯ")}},
                                           numbered);
        }
        // Every column's total: its cells (a type's cells times its count).
        std::map<std::pair<QString, QString>, qint64> totals;
        std::map<QString, qint64> times;
        for (auto rs = c.query(QStringLiteral("SELECT 部位コード, 仕上コード, 階コード, 数量 FROM 部位別集計縦軸 WHERE タイプ区分 = ? "
                                              "AND 内外区分 = ? AND 仕上区分コード = ?"),
                               sel);
             !rs->eof(); rs->moveNext()) {
            const QString floor = rs->value(2).toDisplayText();
            qint64 t = 1;
            // Interior cells of a type are multiplied by the number of buildings of that type,
            // looked up once per type code. A code without a count gives 0, so its cells add
            // nothing to the total.
            if (typeNo_ == 1 && naigai == u"1") {
                if (!times.count(floor))
                    times[floor] = heyaWhole(c.scalar(QStringLiteral("SELECT ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4 WHERE ﾀｲﾌﾟｺｰﾄﾞ = ?"), {Value(floor)}));
                t = times[floor];
            }
            const double q = rs->value(3).isNull() ? 0 : rs->value(3).toDouble();
            // The sum is kept in whole ten-thousandths, so adding many cells does not collect
            // rounding errors: 12.3456 becomes 123456, three times that is 370368, and the total
            // is written as 37.0368.
            totals[{rs->value(0).toDisplayText(), rs->value(1).toDisplayText()}] += qint64(std::llround(q * 10000.0)) * t;
        }
        std::vector<std::pair<QString, QString>> columns;
        for (auto rs = c.query(QStringLiteral("SELECT DISTINCT 部位コード, 仕上コード FROM 部位別集計横軸 WHERE タイプ区分 = ? AND 内外区分 = ? "
                                              "AND 仕上区分ｺｰﾄﾞ = ?"),
                               sel);
             !rs->eof(); rs->moveNext())
            columns.push_back({rs->value(0).toDisplayText(), rs->value(1).toDisplayText()});
        std::vector<std::vector<Value>> updates;
        // Every column of the class is written, not just the ones touched. A column whose cells
        // have all gone has no entry in totals, reads as 0 and so loses its old total.
        for (const auto& code : columns)
            updates.push_back({Value(typeNo_), Value(naigai), Value(sKbn_), Value(code.first), Value(code.second),
                               Value(platform::Currency::fromDouble(double(totals[code]) / 10000.0))});
        platform::db::updateByKeys(c,
                                   {QStringLiteral("部位別集計横軸"),
                                    {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"),
                                     QStringLiteral("部位コード"), QStringLiteral("仕上コード")},
                                    {QStringLiteral("合計数量")},
                                    {},
                                    QStringLiteral("WK_部位別合計")},
                                   updates);
    }
    heyaStep(probe, "end");
}

} // namespace summaries::by_part_editor
