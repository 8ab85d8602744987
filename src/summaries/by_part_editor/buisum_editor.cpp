/*
 * Holds one side and finish class of the by-part summary in memory, as columns of finish items and
 * rows of rooms, and writes edits back to the axis tables, the finish list and the take-off
 * tables. NgSKbn_ListSet lists the combinations of side and class, Buf_SS loads one, and loadRooms
 * adds its quantities and totals; columns, minus locks and each room row's quantities run parallel
 * by column position. An edit changes memory and marks its column, which keeps the codes the
 * database still holds beside the new ones. A save goes through plan, commit and afterCommit, and
 * the plan refuses bad input before anything is written. Deleting and merging write at once and
 * number the remaining columns again, because a cell finds its column by its stored number.
 */
#include "summaries/by_part_editor/buisum_editor.h"

#include "summaries/by_part_editor/input_mode.h"
#include "summaries/by_part_editor/quantity_cell.h"

#include "common/code_text.h"
#include "common/name_text.h"
#include "common/sjis_text.h"
#include "finishlist/codes.h"
#include "finishlist/propagation.h"
#include "platform/db/key_chunks.h"
#include "platform/db/keyed_update.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/textfold.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace summaries::by_part_editor {

using platform::Value;
using platform::db::Params;
namespace mb = platform::mb;

namespace row {
// Row numbers of a material m (1 to 40) in a column's flat array of texts. Material 1 has two rows
// for its name (6, 7) and two for its specification (8, 9); from material 2 on, name and
// specification alternate, so material 2 is at 10 and 11 and material 40 at 86 and 87.
int name(int m) { return m == 1 ? 6 : 2 * m + 6; }
int spec(int m) { return m == 1 ? 8 : 2 * m + 7; }
// Places follow the names: material 1 has its place in row 5, material 2 in 88 and material 40 in
// 126.
int place(int m) { return m == 1 ? 5 : 86 + m; }
// The name codes come in pairs, this row and the next one: 128 and 129 for material 1, 206 and 207
// for material 40. The specification pairs follow from 208 to 287 and the place codes from 288 to
// 327, so none of these ranges overlap.
int nameKamoku(int m) { return 126 + 2 * m; }
int specKamoku(int m) { return 206 + 2 * m; }
int placeCode(int m) { return 287 + m; }
int multiSpec(int m) { return 334 + m; }
// Tells name rows from specification rows by parity: in rows 10 to 87 the even ones are names and
// the odd ones specifications. Rows 6 to 9 are named outright, since there both parities occur in
// each pair.
bool isNameRow(int r) { return r == 6 || r == 7 || (r >= 10 && r <= 86 && r % 2 == 0); }
bool isSpecRow(int r) { return r == 8 || r == 9 || (r >= 11 && r <= 87 && r % 2 == 1); }
} // namespace row

namespace {

const QString kAxis = QStringLiteral("部位別集計横軸");

// Null and empty values both become an empty text, so callers test for blank in one way.
QString txt(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

// A field's text as `txt` gives it, read from the row without making its
// value first (a text read in the rows just before is handed back again).
QString txt(const platform::db::Recordset& rs, int i)
{
    QString t = rs.text(i);
    return t.isEmpty() ? QString() : t;
}

// A part code as stored: three characters, "0" in front.
QString partStore(const QString& code)
{
    // Longer codes keep their last three characters, shorter ones are filled: "12" gives "012" and
    // "1234" gives "234". An empty code gives "000", which is why setCell and plan treat "000" as
    // a part code not entered.
    const QString t = code.trimmed();
    return t.size() >= 3 ? t.right(3) : QString(3 - t.size(), u'0') + t;
}

// Every comparison of finish codes in the editor goes through this form, so that the shown
// spelling and the stored one can be compared.
QString finishStore(const QString& code) { return kyotu::SiageCd_Fmt(Value(code)); }

QString rtrim(const QString& s)
{
    // Takes off trailing white space only; blanks in front belong to the name and stay.
    int n = int(s.size());
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

// A name of material 1 on its two shown lines of 32 bytes: a stored name
// of two lines (the first filled to 32 bytes) splits where its lines meet,
// any other name before its first character past byte 32; neither line
// ends inside a character.
std::pair<QString, QString> shownLines(const QString& name)
{
    // The trailing blanks that fill the first line to 32 bytes are taken off for showing;
    // joinHalves puts them back before the name is written.
    const auto [first, second] = func::SjisTwoLinesB(name, 32);
    return {rtrim(first), rtrim(second)};
}

QString slotName(const char16_t* stem, int n)
{
    // Slot numbers below 10 are spelled with a half-width digit and 10 in full width, as the
    // table's column names have them. A column name built in any other way would not be found.
    return QString::fromUtf16(stem) +
           (n < 10 ? QString::number(n) : platform::textfold::toFullWidth(QString::number(n)));
}

// The columns of the ten name blocks of `部位別集計横軸`, block by block,
// each block's columns in the order of `stems`.
QStringList slotColumns(std::initializer_list<const char16_t*> stems)
{
    // Eight stems give 80 names, slot 1 complete before slot 2. Readers and writers index by this
    // order, so the list of stems and the code that uses the values must change together.
    QStringList out;
    for (int n = 1; n <= 10; ++n)
        for (const char16_t* s : stems)
            out << slotName(s, n);
    return out;
}

// The two halves of a name of material 1 joined.
QString joinHalves(const QString& a, const QString& b)
{
    // A name that needs one line stays unfilled. With a second half, the first is cut and filled
    // to exactly 32 bytes, so that the second starts at byte 33, where shownLines splits it again.
    if (b.isEmpty())
        return a;
    return kyotu::PadSpaceRB(func::SjisCutB(a, 32), 32) + b;
}

// The classes (kind, side, class) in which the axis has rows of a finish.
using AxisClass = std::tuple<int, QString, int>;
// An item can have up to four rows in a class, one per block of ten materials, so DISTINCT brings
// them down to one entry per class.
std::set<AxisClass> axisClasses(Connection& c, const QString& part, const QString& finish)
{
    std::set<AxisClass> out;
    for (auto rs = c.query(QStringLiteral("SELECT DISTINCT タイプ区分, 内外区分, 仕上区分ｺｰﾄﾞ FROM 部位別集計横軸 "
                                          "WHERE 部位コード = ? AND 仕上コード = ?"),
                           {Value(part), Value(finish)});
         !rs->eof(); rs->moveNext())
        out.insert({int(rs->value(0).toInt()), txt(rs->value(1)).trimmed(), int(rs->value(2).toInt())});
    return out;
}

bool askYesNo(const QString& text)
{
    // No is the default button, so confirming without reading leaves the other places unchanged.
    return platform::msgBox(text, mb::YesNo | mb::Question | mb::DefaultButton2) == mb::Yes;
}

// The ordinary take-off and the type take-off live in separate tables. Any type number other than
// 1 means the ordinary ones.
QString takeoffLines(int typeNo) { return typeNo == 1 ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９"); }
QString takeoffRooms(int typeNo) { return typeNo == 1 ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１"); }

} // namespace

// These four accessors give the codes in stored form whatever the cell shows. The first two are
// the codes as edited, the other two those the database rows still carry until a save succeeds.
QString Column::partCode() const { return partStore(r[row::PartCode]); }
QString Column::finishCode() const { return finishStore(r[row::Finish]); }
QString Column::oldPartCode() const { return partStore(r[row::OldPart]); }
QString Column::oldFinishCode() const { return finishStore(r[row::OldFinish]); }
// Both sides are brought to stored form first, so retyping part "001" as "1" is not a change.
bool Column::codesChanged() const { return partCode() != oldPartCode() || finishCode() != oldFinishCode(); }
QString Column::materialName(int m) const
{
    // Material 1 is spread over two rows and has to be joined; the others hold their whole name in
    // one row.
    return m == 1 ? joinHalves(r[6], r[7]) : r[size_t(row::name(m))];
}
QString Column::materialSpec(int m) const
{
    return m == 1 ? joinHalves(r[8], r[9]) : r[size_t(row::spec(m))];
}

// Decides whether the editor may open, and gives the first reason against it. The checks run from
// the calculation's state to edits made since and then to the rooms, so the user is told first
// about the step that has to be repeated first.
std::optional<OpenRefusal> BuiSumOpen_Chk(Connection& c, const QString& typeKbn)
{
    // Demo mode "1" passes over all the checks below.
    if (auto rs = c.query(QStringLiteral("SELECT ﾃﾞﾓﾓｰﾄﾞ FROM オプションＶ２")); !rs->eof())
        if (txt(rs->value(0)).trimmed() == u"1")
            return std::nullopt;
    if (auto rs = c.query(QStringLiteral("SELECT チェック計算フラグ FROM バージョン")); !rs->eof()) {
        const Value v = rs->value(0);
        // Null or empty counts as 0, "not calculated". Flags 1 and 99 let the check pass, 0 and 10
        // have messages of their own, and any other value is reported as a calculation that did
        // not end normally. Without a row in the table this check is skipped.
        const int flag = v.isNull() || v.isEmpty() ? 0 : int(v.toInt());
        if (flag != 1 && flag != 99) {
            if (flag == 0)
                return OpenRefusal{QStringLiteral("計算処理が実行されていないので､部位別集計編集を開くことができません。"),
                                   mb::Critical};
            if (flag == 10)
                return OpenRefusal{QStringLiteral("計算式チェックなし集計をしたときは、部位別集計編集を開くことはできません。"
                                                  "計算処理を実行してください"),
                                   mb::Exclamation};
            return OpenRefusal{QStringLiteral("計算処理が正常終了していないので､部位別集計編集を開くことができません。"),
                               mb::Critical};
        }
    }
    // Each column of this table is a mark for one kind of input, and a single "1" is enough to
    // refuse: the axes would no longer agree with the input they were calculated from.
    if (auto rs = c.query(QStringLiteral("SELECT 概要２, 概要科目, 概要部分, 概要ﾀｲﾌﾟ, ﾘｽﾄ, 建具, 仕上, 木材 FROM 入力編集ﾁｪｯｸ"));
        !rs->eof()) {
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const Value v = rs->value(i);
            if (!v.isNull() && !v.isEmpty() && v.toDisplayText().trimmed() == u"1")
                return OpenRefusal{QStringLiteral("計算後にﾃﾞｰﾀ編集している場合､部位別集計編集を開くことができません。"),
                                   mb::Critical};
        }
    }
    // Only the take-off kind being opened is examined. A blank reference is stored as blanks of
    // full width, two for the floor and four for the room, so anything else in either column is a
    // room that refers to another. A null does not satisfy the comparison and so does not refuse.
    const QString rooms = takeoffRooms(typeKbn == u"1" ? 1 : 0);
    if (auto rs = c.query(QStringLiteral("SELECT 1 FROM %1 WHERE 元の部屋階 <> '  ' OR 元の部屋部屋ＮＯ <> '    '").arg(rooms));
        !rs->eof())
        return OpenRefusal{QStringLiteral("｢元の部屋｣を使用している場合､部位別集計編集を開くことができません。"), mb::Exclamation};
    return std::nullopt;
}

Editor::Editor(Connection& project, const EditorNames& names, EditorSettings settings)
    : project_(project), names_(names), settings_(std::move(settings))
{
}

// Reads the project's options and puts the editor into its starting state. The combinations are
// listed last; no columns are loaded until Buf_SS is called with one of them.
void Editor::init()
{
    // Stays 0 when the option row is missing or holds anything but "1" or "2". loadRooms takes 0
    // as a subtotal per floor, 1 as one subtotal for all rooms and 2 as a total with a type row.
    kaibetuMode_ = 0;
    if (auto rs = project_.query(QStringLiteral("SELECT V4_Opt_階別指示 FROM オプションＶ４")); !rs->eof()) {
        const QString g = txt(rs->value(0)).trimmed();
        kaibetuMode_ = g == u"1" ? 1 : g == u"2" ? 2 : 0;
    }
    zogenInpMode_ = readZogenInpMode(project_).value_or(ZogenInput::Formulas);
    EditFlg = 0;
    debugMode = 0;
    dspNoAllMode = 0;
    NgSKbn_ListSet();
}

void Editor::setTypeKbn(const QString& typeKbn)
{
    // Anything but "1" becomes "0". Only the setting changes here: the combinations and columns
    // already loaded belong to the former kind until NgSKbn_ListSet and Buf_SS have run again.
    settings_.typeKbn = typeKbn == u"1" ? QStringLiteral("1") : QStringLiteral("0");
}

// Lists the combinations of side and class that can be chosen and drops the present selection with
// its columns and rooms. The list comes from the axis; when the axis has no rows for this take-off
// kind, it is made up from the project's classes.
void Editor::NgSKbn_ListSet()
{
    ngSKbnBufCnt_ = -1;
    ngSKbnBuf_.clear();
    cols_.clear();
    rooms_.clear();
    auto add = [&](const QString& naigai, int skbn) {
        NgSKbnRec e;
        e.naigai = naigai;
        e.sKbn = skbn;
        // Side and class in two digits: side "1" with class 3 gives "103". The filling keeps the
        // keys in class order when they are compared as text.
        e.kbnKey = naigai + QStringLiteral("%1").arg(skbn, 2, 10, QLatin1Char('0'));
        if (naigai == u"1" || naigai == u"2")
            e.caption = (naigai == u"1" ? QStringLiteral("内部 ") : QStringLiteral("外部 ")) + names_.className(skbn);
        ngSKbnBuf_.push_back(e);
    };
    auto rs = project_.query(QStringLiteral("SELECT DISTINCT 内外区分, 仕上区分ｺｰﾄﾞ FROM 部位別集計横軸 WHERE タイプ区分 = ? "
                                            "ORDER BY 内外区分, 仕上区分ｺｰﾄﾞ"),
                             {Value(typeNo())});
    for (; !rs->eof(); rs->moveNext())
        add(txt(*rs, 0).trimmed(), rs->value(1).isNull() ? 0 : int(rs->value(1).toInt()));
    if (!ngSKbnBuf_.empty())
        return;
    // Nothing calculated for this kind, so each side is offered with each class of the outline, or
    // with class 0 alone when the outline has none. Classes 0 and 3 give the four entries inside
    // 0, inside 3, outside 0 and outside 3.
    std::vector<int> classes;
    for (auto cl = project_.query(QStringLiteral("SELECT 仕上区分コード FROM O_概要２ ORDER BY SEQNO")); !cl->eof(); cl->moveNext())
        classes.push_back(cl->value(0).isNull() ? 0 : int(cl->value(0).toInt()));
    if (classes.empty())
        classes.push_back(0);
    for (const char* side : {"1", "2"})
        for (int c : classes)
            add(QString::fromLatin1(side), c);
}

// Asks whether the calculation left rooms for the combination; it counts rooms, not finish lines.
// Floor 'GG' is the outside and 'ZZ' belongs to neither side, so a 'ZZ' room makes the answer true
// for no combination.
bool Editor::hasCalculatedLines(const NgSKbnRec& e)
{
    const QString floor = e.naigai == u"2" ? QStringLiteral("階ｺｰﾄﾞ1 = 'GG'") : QStringLiteral("階ｺｰﾄﾞ1 <> 'GG' AND 階ｺｰﾄﾞ1 <> 'ZZ'");
    return project_
               .scalar(QStringLiteral("SELECT COUNT(*) FROM C_仕上拾D1 WHERE タイプ区分 = ? AND %1 AND 仕上区分ｺｰﾄﾞ = ?").arg(floor),
                       {Value(typeNo()), Value(e.sKbn)})
               .toInt() > 0;
}

// Loads one combination: first the columns from the axis rows, then the marks and locks, then the
// rooms and quantities. Edits in memory that were not saved are lost. A negative index leaves the
// buffers empty and nothing selected.
void Editor::Buf_SS(int index)
{
    ngSKbnBufCnt_ = index;
    cols_.clear();
    rooms_.clear();
    minusLocked_.clear();
    if (index < 0 || index >= int(ngSKbnBuf_.size()))
        return;
    const NgSKbnRec& sel = ngSKbnBuf_[size_t(index)];
    // Five fixed fields come first and the slot fields after them; `slot` below relies on this
    // count and on eight fields a slot.
    QStringList names = {QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("仕上リスト内連番"),
                         QStringLiteral("単位コード"), QStringLiteral("合計数量")};
    names << slotColumns({u"仕上名称", u"規格名称", u"場所名称", u"仕上名称ｺｰﾄﾞ科目", u"仕上名称ｺｰﾄﾞ材料", u"規格名称ｺｰﾄﾞ科目",
                          u"規格名称ｺｰﾄﾞ規格", u"場所名称ｺｰﾄﾞ"});
    // The order by column number and then block brings the further blocks of an item directly
    // after its first one, which is what lets them be added to the last column. The column number
    // also makes a column's position equal to the number stored in its cells.
    auto rs = project_.query(QStringLiteral("SELECT %1 FROM 部位別集計横軸 WHERE タイプ区分 = ? AND 内外区分 = ? AND 仕上区分ｺｰﾄﾞ = ? "
                                            "ORDER BY 横軸ＮＯ, 仕上リスト内連番")
                                 .arg(names.join(QStringLiteral(", "))),
                             {Value(typeNo()), Value(sel.naigai), Value(sel.sKbn)});
    QString curPart;
    // Needed besides the text because the first part code may be empty and would then equal the
    // initial `curPart`.
    bool havePart = false;
    int p = 0;
    QString partName;
    for (; !rs->eof(); rs->moveNext()) {
        const QString part = txt(*rs, 0);
        const int block = rs->value(2).isNull() ? 1 : int(rs->value(2).toInt());
        if (!havePart || part != curPart) {
            curPart = part;
            havePart = true;
            p = 0;
            partName = names_.partName(part);
        }
        // The field of slot n, with k counting the stems: slot 2, k 3 is field 5 + 8 + 3 = 16, the
        // first name code of the second material.
        auto slot = [&](int n, int k) { return txt(*rs, 5 + (n - 1) * 8 + k); };
        // Block 1 opens a column. A later block that comes before any column does so as well,
        // since there is nothing it could be added to.
        if (block <= 1 || cols_.empty()) {
            ++p;
            Column c;
            c[row::PartCode] = part;
            c[row::Part] = part + u' ' + partName.trimmed();
            c[row::Finish] = txt(kyotu::LZeroToSpace(txt(*rs, 1))).trimmed();
            // Shown order numbers go up in hundreds within a part (100, 200, ...), which leaves
            // room to type a number in between. The stored order is not read.
            c[row::Order] = QString::number(p * 100);
            std::tie(c[6], c[7]) = shownLines(slot(1, 0));
            std::tie(c[8], c[9]) = shownLines(slot(1, 1));
            c[row::Place] = rtrim(func::SjisCutB(slot(1, 2), 24));
            for (int n = 2; n <= 10; ++n) {
                c[row::name(n)] = rtrim(slot(n, 0));
                c[row::spec(n)] = rtrim(slot(n, 1));
                c[row::place(n)] = rtrim(func::SjisCutB(slot(n, 2), 24));
            }
            for (int n = 1; n <= 10; ++n) {
                c[row::nameKamoku(n)] = slot(n, 3);
                c[row::nameKamoku(n) + 1] = slot(n, 4);
                c[row::specKamoku(n)] = slot(n, 5);
                c[row::specKamoku(n) + 1] = slot(n, 6);
                c[row::placeCode(n)] = slot(n, 7);
            }
            c[row::Unit] = txt(*rs, 3);
            c[row::UnitName] = names_.unitName(c[row::Unit]);
            // The codes as the database has them, kept apart from the cells the user edits. They
            // stay until a save succeeds, and the look-ups in the database go by them.
            c[row::OldPart] = part;
            c[row::OldFinish] = txt(*rs, 1);
            c.total = txt(*rs, 4);
            cols_.push_back(std::move(c));
            continue;
        }
        // Four blocks of ten fill the 40 materials a column has rows for, so further blocks have
        // no place to go.
        if (block > 4)
            continue;
        Column& c = cols_.back();
        for (int n = 1; n <= 10; ++n) {
            // Block 3, slot 4 is material 24. Materials of the later blocks never have the
            // two-line form, so their texts go into one row each.
            const int m = 10 * (block - 1) + n;
            c[row::name(m)] = rtrim(slot(n, 0));
            c[row::spec(m)] = rtrim(slot(n, 1));
            c[row::place(m)] = rtrim(func::SjisCutB(slot(n, 2), 24));
            c[row::nameKamoku(m)] = slot(n, 3);
            c[row::nameKamoku(m) + 1] = slot(n, 4);
            c[row::specKamoku(m)] = slot(n, 5);
            c[row::specKamoku(m) + 1] = slot(n, 6);
            c[row::placeCode(m)] = slot(n, 7);
        }
    }
    // Multi-line specification marks and the minus-finish locks, each read
    // once for all columns.
    std::map<std::pair<QString, QString>, std::vector<int>> specLines;
    // Read for the whole finish list at once and looked up per column, in place of a query for
    // each column. A line number outside 1 to 40 has no mark row and is passed over.
    for (auto b2 = project_.query(QStringLiteral("SELECT 部位コード, 仕上コード, 枝番 FROM O_仕上ﾘｽﾄB2 ORDER BY 部位コード, 仕上コード, 枝番"));
         !b2->eof(); b2->moveNext()) {
        const Value v = b2->value(2);
        const int m = v.isNull() ? 0 : int(v.toInt());
        if (m >= 1 && m <= kMaterials)
            specLines[{txt(*b2, 0), txt(*b2, 1)}].push_back(m);
    }
    // Items that a take-off line names as its minus finish. The line refers to the item by its
    // codes, so the codes of such a column are locked.
    std::set<std::pair<QString, QString>> minus;
    for (auto rs = project_.query(QStringLiteral("SELECT DISTINCT ﾏｲﾅｽ部位, ﾏｲﾅｽ仕上 FROM %1 WHERE ﾏｲﾅｽ部位 <> '   ' AND ﾏｲﾅｽ仕上 <> '          '")
                                      .arg(takeoffLines(typeNo())));
         !rs->eof(); rs->moveNext())
        minus.insert({txt(*rs, 0), txt(*rs, 1)});
    for (Column& c : cols_) {
        // The maps hold the texts as they were read while the key is in stored form, so an item is
        // found when its rows carry the codes in that form.
        const std::pair<QString, QString> key{c.oldPartCode(), c.oldFinishCode()};
        if (auto it = specLines.find(key); it != specLines.end())
            for (int m : it->second)
                c[row::multiSpec(m)] = QString::number(m);
        // One entry per column, in column order; moving, sorting and dropping columns must keep
        // this list in step.
        minusLocked_.push_back(minus.count(key) > 0);
    }

    loadRooms(sel);
}

namespace {

// Quantities summed in fixed point, four decimals.
qint64 fixed4(double v) { return qint64(std::llround(v * 10000.0)); }
// A sum of zero shows as blank, any other with two decimals.
QString sumText(qint64 v) { return v == 0 ? QString() : QString::number(double(v) / 10000.0, 'f', 2); }

} // namespace

// The rooms of the selection in `C_仕上拾D1`, grouped by floor (or type)
// with a subtotal row after each group (G 0), one subtotal after all rooms
// (G 1), or a total and, inside, a type row multiplied by the type count
// (G 2, and always in the type take-off); the quantities of `縦軸` by
// column number, the sums in the group rows and the grand totals as the
// columns' totals.
void Editor::loadRooms(const NgSKbnRec& sel)
{
    const bool outside = sel.naigai == u"2";
    // The type take-off is always grouped by type. The floor option counts only for the ordinary
    // take-off.
    const int grouping = typeNo() == 1 ? 2 : kaibetuMode_;
    // The order of the floors (the calculation's floor list) or of the types.
    std::map<QString, int> orderOf;
    // One subtotal for all rooms needs no floor order, so the list is not read then and rooms are
    // sorted by floor code.
    if (grouping != 1)
        for (auto rs = project_.query(typeNo() == 1 ? QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, 連番 FROM O_建物ﾀｲﾌﾟA4")
                                                    : QStringLiteral("SELECT 階ｺｰﾄﾞ, キー FROM 階構成"));
             !rs->eof(); rs->moveNext())
            orderOf.try_emplace(txt(*rs, 0), rs->value(1).isNull() ? 0 : int(rs->value(1).toInt()));
    // Without a floor list (no calculation wrote one) the floors go by code.
    const bool byList = !orderOf.empty();
    struct TypeInfo {
        QString name, count;
    };
    std::map<QString, TypeInfo> types;
    // The type rows exist only inside, so outside the names and counts are not needed. The first
    // entry of a type code wins.
    if (grouping == 2 && !outside)
        for (auto rs = project_.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番"));
             !rs->eof(); rs->moveNext())
            types.try_emplace(txt(*rs, 0), TypeInfo{rtrim(names_.typeName(txt(*rs, 1))), txt(*rs, 2)});

    struct Room {
        int order;
        RoomRow row;
    };
    std::vector<Room> found;
    for (auto rs = project_.query(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 部屋NO, D1seq, 部屋名称ｺｰﾄﾞ, 部屋名称, 個所 FROM C_仕上拾D1 "
                                                 "WHERE タイプ区分 = ? AND 仕上区分ｺｰﾄﾞ = ? AND %1")
                                      .arg(outside ? QStringLiteral("階ｺｰﾄﾞ1 = 'GG'")
                                                   : QStringLiteral("階ｺｰﾄﾞ1 <> 'GG' AND 階ｺｰﾄﾞ1 <> 'ZZ'")),
                                  {Value(typeNo()), Value(sel.sKbn)});
         !rs->eof(); rs->moveNext()) {
        Room r;
        r.row.floor = txt(*rs, 0);
        r.order = 0;
        if (grouping != 1 && byList) {
            const auto it = orderOf.find(r.row.floor);
            // With a list at hand, a floor missing from it gets no row. Its cells are still read
            // further down, and their quantities reach the column totals through `lost`.
            if (it == orderOf.end())
                continue;
            r.order = it->second;
        }
        r.row.roomNo = txt(*rs, 1);
        r.row.d1seq = txt(*rs, 2);
        r.row.nameCode = txt(*rs, 3);
        r.row.name = rtrim(txt(*rs, 4));
        r.row.kosho = txt(*rs, 5);
        found.push_back(std::move(r));
    }
    // Two floors with the same order number are still separated by their code. So the rooms of a
    // floor always stand together, and each floor is closed as a group exactly once.
    std::stable_sort(found.begin(), found.end(), [](const Room& a, const Room& b) {
        if (a.order != b.order)
            return a.order < b.order;
        if (a.row.floor != b.row.floor)
            return a.row.floor < b.row.floor;
        return a.row.roomNo < b.row.roomNo;
    });

    const size_t n = cols_.size();
    // The group of a floor: its subtotal (total) row, its type row.
    struct Group {
        size_t sumRow = 0, typeRow = 0;
        bool typed = false;
        std::vector<qint64> sums;
    };
    std::map<QString, Group> groups;
    std::map<std::pair<QString, QString>, size_t> roomOf;
    long long count = 0;
    QString prevFloor;
    // Adds the rows that end a group and remembers where they are; their quantities are filled in
    // after the cells have been read. `count` is the number of places collected since the last
    // group and starts again at 0.
    const auto closeGroup = [&](const QString& floor) {
        RoomRow sum;
        sum.kind = QStringLiteral("1");
        sum.name = grouping == 2 ? QStringLiteral("　　　　　　　計") : QStringLiteral("　　　小　　　計");
        sum.kosho = QString::number(count);
        sum.qty.assign(n, QString());
        // With one subtotal for all rooms the group goes under the empty key, and the cell loop
        // must look it up in the same way.
        Group& g = groups[grouping == 1 ? QString() : floor];
        g.sums.assign(n, 0);
        g.sumRow = rooms_.size();
        rooms_.push_back(std::move(sum));
        // A floor that is no known type gets a type row without name and count. An empty count
        // does not parse, so such a group adds nothing to the totals.
        if (grouping == 2 && !outside) {
            RoomRow type;
            type.kind = QStringLiteral("2");
            if (const auto it = types.find(floor); it != types.end()) {
                type.name = it->second.name;
                type.kosho = it->second.count;
            }
            type.qty.assign(n, QString());
            g.typed = true;
            g.typeRow = rooms_.size();
            rooms_.push_back(std::move(type));
        }
        count = 0;
    };
    for (size_t i = 0; i < found.size(); ++i) {
        RoomRow& r = found[i].row;
        if (i > 0 && grouping != 1 && r.floor != prevFloor)
            closeGroup(prevFloor);
        // Taken before the row is moved into `rooms_`, since `r` is not to be read after that.
        prevFloor = r.floor;
        bool ok = false;
        // Only a whole number of places counts toward the group row; a blank or other text adds
        // nothing.
        const long long k = r.kosho.trimmed().toLongLong(&ok);
        if (ok)
            count += k;
        r.qty.assign(n, QString());
        // The index is that of the row added on the next line. When a floor has two rooms of the
        // same number, the cells go to the first.
        roomOf.try_emplace({r.floor, r.roomNo}, rooms_.size());
        rooms_.push_back(std::move(r));
    }
    if (!found.empty())
        closeGroup(prevFloor);

    std::vector<qint64> lost(n, 0); // sums of floors without a group row
    auto cells = project_.query(QStringLiteral("SELECT 階コード, 部屋コード, 横軸ＮＯ, 数量 FROM 部位別集計縦軸 "
                                               "WHERE タイプ区分 = ? AND 内外区分 = ? AND 仕上区分コード = ?"),
                                {Value(typeNo()), Value(sel.naigai), Value(sel.sKbn)});
    // The cells come room by room: a room's row and its group's sums are
    // looked up once for its run of cells.
    constexpr size_t kNoRoom = size_t(-1);
    // The last room looked up. `sums` points into `groups` or at `lost`, and both stay as they are
    // during the loop, so the pointer remains valid. While it is null, the first cell is forced to
    // look up its room.
    QString lastFloor, lastRoom;
    size_t at = kNoRoom;
    std::vector<qint64>* sums = nullptr;
    for (; !cells->eof(); cells->moveNext()) {
        std::int64_t number = 0;
        if (!cells->numberAt(2, number)) {
            const Value nv = cells->value(2);
            number = nv.isNull() ? 0 : nv.toInt();
        }
        // The stored column number is used directly as the position in `cols_`, so the numbers of
        // a class must run from 1 without gaps in the order loaded. Deleting, merging and purging
        // number the columns again for this reason. A null number counts as 0 and is passed over.
        if (number < 1 || number > std::int64_t(n))
            continue;
        const Value qv = cells->value(3);
        if (qv.isNull())
            continue;
        const double q = qv.toDouble();
        const QString floor = txt(*cells, 0), room = txt(*cells, 1);
        if (!sums || floor != lastFloor || room != lastRoom) {
            lastFloor = floor;
            lastRoom = room;
            const auto it = roomOf.find({floor, room});
            // A cell whose room has no row is not shown, but still counts in its group or, when
            // the group is missing too, in `lost`.
            at = it == roomOf.end() ? kNoRoom : it->second;
            const auto g = groups.find(grouping == 1 ? QString() : floor);
            sums = g == groups.end() ? &lost : &g->second.sums;
        }
        if (at != kNoRoom)
            rooms_[at].qty[size_t(number - 1)] = QString::number(q, 'f', 2);
        (*sums)[size_t(number - 1)] += fixed4(q);
    }
    // Quantities without a group row are in the totals from the start, once and without a type
    // count.
    std::vector<qint64> grand = lost;
    for (const auto& [floor, g] : groups) {
        bool ok = false;
        // A typed group multiplies by the count shown in its type row: a sum of 12.5 is held as
        // 125000, a count of 3 makes it 375000, and the type row shows "37.50". The group row
        // itself keeps the plain sum. A count that is no whole number gives 0.
        const qint64 times = g.typed ? rooms_[g.typeRow].kosho.trimmed().toLongLong(&ok) : 1;
        for (size_t c = 0; c < n; ++c) {
            rooms_[g.sumRow].qty[c] = sumText(g.sums[c]);
            if (g.typed) {
                const qint64 v = ok ? g.sums[c] * times : 0;
                rooms_[g.typeRow].qty[c] = sumText(v);
                grand[c] += v;
            } else {
                grand[c] += g.sums[c];
            }
        }
    }
    // Replaces the total read from the axis by the one worked out from the cells, with four
    // decimals, and blank when zero. This text is what writeItemColumns stores later.
    for (size_t c = 0; c < n; ++c)
        cols_[c].total = grand[c] == 0 ? QString() : QString::number(double(grand[c]) / 10000.0, 'f', 4);
}

// The database identity of one quantity, by column from 1 and room row from 0. Subtotal and type
// rows give nothing, as they stand for no single room.
std::optional<CellRef> Editor::cellAt(int col, int index) const
{
    if (ngSKbnBufCnt_ < 0 || col < 1 || col > columnCount() || index < 0 || index >= int(rooms_.size()))
        return std::nullopt;
    const RoomRow& r = rooms_[size_t(index)];
    if (r.kind != u"0")
        return std::nullopt;
    const NgSKbnRec& sel = ngSKbnBuf_[size_t(ngSKbnBufCnt_)];
    const Column& c = cols_[size_t(col - 1)];
    CellRef cell;
    cell.typeNo = typeNo();
    cell.naigai = sel.naigai;
    cell.sKbn = sel.sKbn;
    cell.d1seq = r.d1seq;
    // The stored codes, because the rows in the database are found by them even while the column
    // has unsaved new ones.
    cell.part = c.oldPartCode();
    cell.finish = c.oldFinishCode();
    cell.col = col;
    cell.unitCode = c[row::Unit];
    return cell;
}

// As cellAt, but for the room alone: part, finish, column and unit stay unset.
std::optional<CellRef> Editor::roomAt(int index) const
{
    if (ngSKbnBufCnt_ < 0 || index < 0 || index >= int(rooms_.size()) || rooms_[size_t(index)].kind != u"0")
        return std::nullopt;
    const NgSKbnRec& sel = ngSKbnBuf_[size_t(ngSKbnBufCnt_)];
    CellRef cell;
    cell.typeNo = typeNo();
    cell.naigai = sel.naigai;
    cell.sKbn = sel.sKbn;
    cell.d1seq = rooms_[size_t(index)].d1seq;
    return cell;
}

// Reads the quantities again without touching the columns' texts, so unsaved edits of the columns
// survive. The column totals are worked out afresh.
void Editor::reloadRooms()
{
    if (ngSKbnBufCnt_ < 0)
        return;
    rooms_.clear();
    loadRooms(ngSKbnBuf_[size_t(ngSKbnBufCnt_)]);
    // -1 is the value by which BSumX_DspNoSave knows that there is something to store.
    EditFlg = -1;
}

// A column number out of range is answered as not locked, so callers need no check of their own.
bool Editor::codesLocked(int col) const
{
    return col >= 1 && col <= int(minusLocked_.size()) && minusLocked_[size_t(col - 1)];
}

// Records that row r of a column was changed. Which digit is kept matters to the order numbering,
// while plan saves a column for any mark at all.
void Editor::mark(int col, int r)
{
    Column& c = cols_[size_t(col - 1)];
    QString& mode = c[row::UpdMode];
    // A mark only ever goes down: a column at '4' stays there when a later edit would give '5',
    // and one at '6' goes to '5' when a name is edited.
    auto lower = [&](const QChar m) {
        if (mode.isEmpty() || mode[0] > m)
            mode = QString(m);
    };
    // Must run after the new codes are in the column, since the choice between '4' and '5'
    // compares them with the stored ones.
    if (r == row::Part || r == row::Finish)
        lower(c.codesChanged() ? u'4' : u'5');
    else if (r >= 5 && r <= 330)
        lower(u'5');
    else if (r == row::Order || r == row::Uchiwake)
        lower(u'6');
    else if (r == row::Furikae)
        lower(u'1');
    if (r >= 1 && r <= 331)
        EditFlg = -1;
}

// SS1_OB1Set: the column refilled from the finish-list entry of its current codes.
void Editor::loadFromList(Column& c)
{
    // Rows 5 to 126 are the places, names and specifications and 128 to 327 the codes. Row 127
    // between them is left as it is. Clearing first matters when the new entry has fewer materials
    // than the column had.
    for (int r = 5; r <= 126; ++r)
        c[r].clear();
    for (int r = 128; r <= 327; ++r)
        c[r].clear();
    for (int m = 1; m <= kMaterials; ++m)
        c[row::multiSpec(m)].clear();
    // Line order of the entry, so its first line becomes material 1. Lines after the fortieth are
    // not taken.
    auto rs = project_.query(QStringLiteral("SELECT 仕上名称, 規格名称, 場所名称, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 規格名称ｺｰﾄﾞ分類, "
                                            "規格名称ｺｰﾄﾞ規格, 場所名称ｺｰﾄﾞ, 単位 FROM O_仕上ﾘｽﾄB1 "
                                            "WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? ORDER BY 連番, 枝番"),
                             {Value(c.partCode()), Value(c.finishCode())});
    int m = 0;
    for (; !rs->eof() && m < kMaterials; rs->moveNext()) {
        ++m;
        const QString name = txt(rs->value(0)), spec = txt(rs->value(1));
        // The first line alone carries the unit and has its texts split over two rows.
        if (m == 1) {
            std::tie(c[6], c[7]) = shownLines(name);
            std::tie(c[8], c[9]) = shownLines(spec);
            c[row::Unit] = txt(rs->value(8));
            c[row::UnitName] = names_.unitName(c[row::Unit]);
        } else {
            c[row::name(m)] = rtrim(name);
            c[row::spec(m)] = rtrim(spec);
        }
        c[row::place(m)] = rtrim(txt(rs->value(2)));
        c[row::nameKamoku(m)] = txt(rs->value(3));
        c[row::nameKamoku(m) + 1] = txt(rs->value(4));
        c[row::specKamoku(m)] = txt(rs->value(5));
        c[row::specKamoku(m) + 1] = txt(rs->value(6));
        c[row::placeCode(m)] = txt(rs->value(7));
    }
    for (auto b2 = project_.query(QStringLiteral("SELECT 枝番 FROM O_仕上ﾘｽﾄB2 WHERE 部位コード = ? AND 仕上コード = ? ORDER BY 枝番"),
                                  {Value(c.partCode()), Value(c.finishCode())});
         !b2->eof(); b2->moveNext()) {
        const int k = b2->value(0).isNull() ? 0 : int(b2->value(0).toInt());
        if (k >= 1 && k <= kMaterials)
            c[row::multiSpec(k)] = QString::number(k);
    }
}

// Asks whether a change of codes should reach the other places that hold the item, and refuses
// when a place so included already has the new codes. The answers are 0 for not asked, 1 for yes
// and 2 for no; moveCodes acts on the 2. The refusal has no cell yet, setCell fills that in.
std::optional<Refusal> Editor::askOtherPlaces(const QString& oldPart, const QString& oldFinish, const QString& np,
                                              const QString& nf, int& otherKbn, int& otherType) const
{
    otherKbn = otherType = 0;
    const auto refuse = [](const QString& m) { return Refusal{m, 0, 0, mb::Critical}; };
    const NgSKbnRec& sel = ngSKbnBuf_[size_t(ngSKbnBufCnt_)];
    const bool inside = sel.naigai != u"2";
    const bool typeEditor = typeNo() == 1;
    bool inOtherClass = false, inOtherKind = false;
    // A row of the other take-off kind counts only as the other kind, whatever its side and class.
    // So the two questions never concern the same row.
    for (const auto& [kind, side, sKbn] : axisClasses(project_, oldPart, oldFinish)) {
        if (kind != typeNo())
            inOtherKind = true;
        else if (side != sel.naigai || sKbn != sel.sKbn)
            inOtherClass = true;
    }
    if (inOtherClass)
        otherKbn = askYesNo(inside ? QStringLiteral("内部の他の仕上区分､または､外部に同一仕上ﾘｽﾄ明細があります。"
                                                    "内部の他の仕上区分､または､外部の仕上ﾘｽﾄもｺｰﾄﾞ変更してよろしいですか？")
                                   : QStringLiteral("外部の他の仕上区分､または､内部に同一仕上ﾘｽﾄ明細があります。"
                                                    "外部の他の仕上区分､または､内部の仕上ﾘｽﾄもｺｰﾄﾞ変更してよろしいですか？"))
                       ? 1
                       : 2;
    // Put only when the project uses both kinds of take-off side by side; otherwise the answer
    // stays 0 and the change is not restricted to one kind.
    if (settings_.typeCoexist && inOtherKind)
        otherType = askYesNo(typeEditor ? QStringLiteral("階別に同一仕上ﾘｽﾄ明細があります。階別の仕上ﾘｽﾄもｺｰﾄﾞ変更してよろしいですか？")
                                        : QStringLiteral("ﾀｲﾌﾟに同一仕上ﾘｽﾄ明細があります。ﾀｲﾌﾟの仕上ﾘｽﾄもｺｰﾄﾞ変更してよろしいですか？"))
                        ? 1
                        : 2;
    bool destClass = false, destKind = false;
    for (const auto& [kind, side, sKbn] : axisClasses(project_, np, nf)) {
        if (kind != typeNo())
            destKind = true;
        else if (side != sel.naigai || sKbn != sel.sKbn)
            destClass = true;
    }
    // Only a yes can clash elsewhere: after a no the item does not move there, and the new codes
    // may exist in those classes already.
    if (otherKbn == 1 && destClass)
        return refuse(inside ? QStringLiteral("内部の他の仕上区分､または､外部に変更先仕上ﾘｽﾄと同一の仕上ﾘｽﾄがあります。")
                             : QStringLiteral("外部の他の仕上区分､または､内部に変更先仕上ﾘｽﾄと同一の仕上ﾘｽﾄがあります。"));
    if (settings_.typeCoexist && otherType == 1 && destKind)
        return refuse(typeEditor ? QStringLiteral("階別に変更先仕上ﾘｽﾄと同一の仕上ﾘｽﾄがあります。")
                                 : QStringLiteral("ﾀｲﾌﾟに変更先仕上ﾘｽﾄと同一の仕上ﾘｽﾄがあります。"));
    return std::nullopt;
}

// Takes a typed text into a cell, or refuses and leaves the column as it was. A cell outside the
// table is passed over without a message. Code cells go through the checks and questions first,
// the others are only fitted to their width.
std::optional<Refusal> Editor::setCell(int col, int r, const QString& typed)
{
    if (col < 1 || col > columnCount() || r < 1 || r > row::Count)
        return std::nullopt;
    Column& c = cols_[size_t(col - 1)];
    const auto refuse = [&](const QString& m, int icon = mb::Critical) { return Refusal{m, col, r, icon}; };
    if (r == row::Part || r == row::Finish) {
        if (codesLocked(col))
            return refuse(QStringLiteral("移動先にマイナス仕上データが登録されているため、変更できません。"), mb::Exclamation);
        // The part cell shows the code and the name together, as in "012 name", so only the first
        // three characters are read as the code.
        const auto folded = Edit_S1::FoldCodeCell(r == row::Part ? typed.left(3) : typed);
        if (!folded)
            return refuse(QStringLiteral("ｺｰﾄﾞ欄には半角の英数字を入力して下さい。"), mb::Exclamation);
        // Worked out on a copy, so each of the refusals below leaves the real column untouched.
        Column next = c;
        if (r == row::Part) {
            next[row::PartCode] = partStore(*folded);
            next[row::Part] = next[row::PartCode] + u' ' + names_.partName(next[row::PartCode]).trimmed();
        } else {
            next[row::Finish] = folded->trimmed();
        }
        const QString np = next.partCode(), nf = next.finishCode();
        if (nf.isEmpty() || Edit_S1::IsRefusedFinishCode(nf) || np == u"000")
            return refuse(QStringLiteral("部位ｺｰﾄﾞ､仕上ﾘｽﾄｺｰﾄﾞが未入力です。"));
        for (int i = 0; i < columnCount(); ++i) {
            if (i == col - 1)
                continue;
            if (cols_[size_t(i)].partCode() == np && cols_[size_t(i)].finishCode() == nf)
                return refuse(QStringLiteral("仕上ﾘｽﾄが重複しています。"));
            // The stored codes of other columns are taken as well, even if those columns have been
            // given new ones: the changes are written one column after another, and the old rows
            // may still be there. Two columns therefore cannot exchange their codes in one save. A
            // column's own former codes are allowed, since it is skipped above.
            if (cols_[size_t(i)].oldPartCode() == np && cols_[size_t(i)].oldFinishCode() == nf)
                return refuse(QStringLiteral("元ﾃﾞｰﾀに同一の仕上ﾘｽﾄがあります。"));
        }
        // The other classes and the other take-off kind: asked when the
        // item has column rows there, the new codes then checked there.
        int otherKbn = 0, otherType = 0;
        // Going back to the stored codes needs no question, and any earlier answers are reset to
        // 0.
        if (np != c.oldPartCode() || nf != c.oldFinishCode())
            if (auto refused = askOtherPlaces(c.oldPartCode(), c.oldFinishCode(), np, nf, otherKbn, otherType)) {
                refused->col = col;
                refused->row = r;
                return refused;
            }
        c = next;
        c.otherKbn = otherKbn;
        c.otherType = otherType;
        // The finish list has an entry under the new codes, so the column takes over that entry's
        // materials in place of its own. Without one, the column keeps its materials and they go
        // under the new codes.
        if (c.codesChanged() &&
            project_.scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ?"),
                            {Value(np), Value(nf)})
                    .toInt() > 0)
            loadFromList(c);
        // Comes after the codes are in place, as mark compares them.
        mark(col, r);
        return std::nullopt;
    }
    QString t = typed;
    if (row::isNameRow(r) || row::isSpecRow(r)) {
        // Longer than 32 bytes: the first half filled to 32, the rest cut to 32.
        QString left, right;
        // The cut goes back to 31 bytes when byte 32 would halve a double-byte character, and the
        // first half is then filled with a blank. One half-width and sixteen full-width
        // characters, 33 bytes, become 31 bytes, a blank and the last character.
        if (kyotu::SjisLenB(t) > 32 && func::SjisSplitB(t, func::SjisIsMidDbcs(t, 32) ? 31 : 32, left, right))
            t = kyotu::PadSpaceRB(left, 32) + func::SjisCutB(right, 32);
        // Rows 6 to 9 are material 1. Further on, the whole-number division gives a name row and
        // the specification row after it the same material: rows 10 and 11 give 2, row 87 gives
        // 40.
        int m = 0;
        if (r <= 9)
            m = 1;
        else
            m = (r - 6) / 2;
        // A typed text is no longer the one its codes stood for, so the codes are blanked. Three
        // blanks count as empty when materials are packed.
        if (row::isNameRow(r)) {
            c[row::nameKamoku(m)] = QStringLiteral("   ");
            c[row::nameKamoku(m) + 1] = QStringLiteral("   ");
        } else {
            c[row::specKamoku(m)] = QStringLiteral("   ");
            c[row::specKamoku(m) + 1] = QStringLiteral("   ");
        }
    } else if (r == row::Place) {
        t = func::SjisCutB(t, 24);
        c[row::placeCode(1)] = QStringLiteral("   ");
    } else if (r == row::Order) {
        t = platform::textfold::toHalfWidth(t).trimmed();
    }
    c[r] = t;
    mark(col, r);
    return std::nullopt;
}

// Sets the unit by its shown name and takes the first unit that has it. An unknown name changes
// nothing and gives false.
bool Editor::Unit_Set(int col, const QString& unitName)
{
    if (col < 1 || col > columnCount())
        return false;
    for (const auto& [code, name] : names_.units()) {
        if (name != unitName)
            continue;
        Column& c = cols_[size_t(col - 1)];
        c[row::Unit] = code;
        c[row::UnitName] = name;
        mark(col, row::UnitName);
        return true;
    }
    return false;
}

namespace {

// A picked name fitted into the two 32-byte lines of material 1 and into
// the one text of a single-cell row.
struct FittedName {
    QString line1, line2, text;
};
// A name of up to 32 bytes fits both forms as it is. A longer one is split like a typed name, and
// `text` keeps the filled first line, so the second part starts at byte 33 in a single-cell row
// too.
FittedName fitPickedName(const QString& name)
{
    if (kyotu::SjisLenB(name) <= 32)
        return {name, QString(), name};
    FittedName f;
    const int at = func::SjisIsMidDbcs(name, 32) ? 31 : 32;
    func::SjisSplitB(name, at, f.line1, f.line2);
    if (kyotu::SjisLenB(f.line1) < 32) {
        f.line1 = kyotu::PadSpaceRB(f.line1, 32);
        f.line2 = func::SjisCutB(f.line2, 32);
    }
    f.text = f.line1 + f.line2;
    return f;
}

// A picked code is two codes of three characters in one: `from` 0 takes the first, 3 the second.
// Blanks around a part are replaced by zeros in front.
QString codePart(const QString& code, int from)
{
    return kyotu::PadZeroLB(code.mid(from, 3).trimmed(), 3);
}

} // namespace

// Puts a name picked from the masters into a cell together with its codes: kind 8 into name rows,
// 9 into specification rows, 10 into the first place row. When kind and row do not go together, or
// the code is blank, it gives false and changes nothing.
bool Editor::MstMeiSet(int kind, const QString& code, const QString& name, int col, int r)
{
    if (col < 1 || col > columnCount() || code.trimmed().isEmpty())
        return false;
    Column& c = cols_[size_t(col - 1)];
    const FittedName f = fitPickedName(name);
    if (kind == 8 || kind == 9) {
        const bool spec = kind == 9;
        const int first = spec ? 8 : 6;
        int m = 0;
        // For material 1 it does not matter which of the two rows was chosen, as both are filled
        // again. A short name clears the second one.
        if (r == first || r == first + 1) {
            m = 1;
            c[first] = f.line1;
            c[first + 1] = f.line2;
        } else if (r >= 10 && r <= 87 && (spec ? row::isSpecRow(r) : row::isNameRow(r))) {
            m = spec ? (r - 7) / 2 : (r - 6) / 2;
            c[r] = f.text;
        } else {
            return false;
        }
        mark(col, r);
        // The codes are set after the text, so they belong to the name just picked; a name typed
        // by hand would have blanked them in setCell.
        const int codeRow = spec ? row::specKamoku(m) : row::nameKamoku(m);
        c[codeRow] = codePart(code, 0);
        c[codeRow + 1] = codePart(code, 3);
        return true;
    }
    if (kind == 10 && r == row::Place) {
        c[row::Place] = name;
        mark(col, r);
        c[row::placeCode(1)] = codePart(code, 0);
        return true;
    }
    return false;
}

// The code with which a pick from the masters starts. A specification row also gives the code of
// its material's name, so row 11 answers with the name code of material 2. Rows outside 6 to 87
// have none.
std::optional<QString> Editor::MstMeiDefaultKamoku(int col, int r) const
{
    if (col < 1 || col > columnCount())
        return std::nullopt;
    int m = 0;
    if (r >= 6 && r <= 9)
        m = 1;
    else if (r >= 10 && r <= 87)
        m = r % 2 == 0 ? (r - 6) / 2 : (r - 7) / 2;
    else
        return std::nullopt;
    return kyotu::SjisMidB(cols_[size_t(col - 1)][row::nameKamoku(m)], 1, 3);
}

// Fills the shown order numbers afresh, either 1, 2, 3 over all columns or in hundreds within each
// part. The second way starts again wherever the part differs from the column before, so the
// columns of a part have to stand together.
void Editor::SS1_DspNoUpdate(OrderNumbers numbers)
{
    if (cols_.empty())
        return;
    if (numbers == OrderNumbers::ByPosition) {
        for (size_t i = 0; i < cols_.size(); ++i)
            cols_[i][row::Order] = QString::number(i + 1);
        return;
    }
    int counter = 0;
    QString prev;
    for (size_t i = 0; i < cols_.size(); ++i) {
        Column& c = cols_[i];
        if (i == 0 || c[row::PartCode] != prev)
            counter = 0;
        // Set before the skip below, so that a column that keeps its number still counts as the
        // start of its part.
        prev = c[row::PartCode];
        const QString mode = c[row::UpdMode];
        // Columns marked "1" or "3" keep their number and take none: three columns of one part
        // with "1" on the middle one get 100, the old number and 200.
        if (mode == u"1" || mode == u"3")
            continue;
        ++counter;
        c[row::Order] = QString::number(counter * 100);
    }
}

// Exchanges a column with its neighbour in direction `dir`. Parts cannot be mixed this way, and
// the result says whether the edge or another part stopped the move.
Editor::Move Editor::moveColumn(int col, int dir)
{
    const int other = col + dir;
    if (col < 1 || col > columnCount() || other < 1 || other > columnCount())
        return Move::Edge;
    if (cols_[size_t(col - 1)][row::PartCode] != cols_[size_t(other - 1)][row::PartCode])
        return Move::OtherPart;
    std::swap(cols_[size_t(col - 1)], cols_[size_t(other - 1)]);
    // Elements of a vector<bool> are proxies, which std::swap cannot take as references, hence the
    // vector's own static swap.
    std::vector<bool>::swap(minusLocked_[size_t(col - 1)], minusLocked_[size_t(other - 1)]);
    // The subtotal and type rows hold a quantity per column too, so every row is exchanged, not
    // just the rooms.
    for (RoomRow& r : rooms_)
        std::swap(r.qty[size_t(col - 1)], r.qty[size_t(other - 1)]);
    SS1_DspNoUpdate(OrderNumbers::PerPart);
    EditFlg = -1;
    return Move::Moved;
}

// Sorts the columns by `before` and carries locks and quantities along. The sort works on
// positions, so one permutation can then be applied to all three; equal columns keep their order.
void Editor::reorderColumns(const std::function<bool(const Column&, const Column&)>& before)
{
    std::vector<size_t> idx(cols_.size());
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = i;
    std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return before(cols_[a], cols_[b]); });
    std::vector<Column> cols;
    std::vector<bool> locks;
    std::vector<RoomRow> rooms = rooms_;
    for (size_t i = 0; i < idx.size(); ++i) {
        cols.push_back(cols_[idx[i]]);
        locks.push_back(minusLocked_[idx[i]]);
        // Reads from `rooms_` and writes to the copy. Done in place, a quantity could be
        // overwritten before it was read.
        for (size_t r = 0; r < rooms.size(); ++r)
            rooms[r].qty[i] = rooms_[r].qty[idx[i]];
    }
    cols_ = std::move(cols);
    minusLocked_ = std::move(locks);
    rooms_ = std::move(rooms);
    EditFlg = -1;
}

// Orders by part and then by finish code, and numbers the columns again. With the setting on,
// codes compare as plain text; without it the shorter text comes first, so a code of two
// characters goes before one of three whatever their digits.
void Editor::orderByCode()
{
    reorderColumns([this](const Column& x, const Column& y) {
        if (x.partCode() != y.partCode())
            return x.partCode() < y.partCode();
        const QString fx = x.finishCode(), fy = y.finishCode();
        if (settings_.siageCodeSort)
            return fx < fy;
        return fx.size() != fy.size() ? fx.size() < fy.size() : fx < fy;
    });
    SS1_DspNoUpdate(OrderNumbers::PerPart);
}

// Brings the columns of a part together after a part code was changed and gives the new position
// of the column passed in. Within a part the order is kept, because only the part is compared.
int Editor::regroupByPart(int col)
{
    if (col < 1 || col > columnCount())
        return col;
    const QString part = cols_[size_t(col - 1)].partCode(), finish = cols_[size_t(col - 1)].finishCode();
    reorderColumns([](const Column& x, const Column& y) { return x.partCode() < y.partCode(); });
    SS1_DspNoUpdate(OrderNumbers::PerPart);
    // The column is found again by its codes, which works because setCell lets no two columns
    // share them.
    for (int i = 1; i <= columnCount(); ++i)
        if (cols_[size_t(i - 1)].partCode() == part && cols_[size_t(i - 1)].finishCode() == finish)
            return i;
    return col;
}

// Orders each part by the numbers typed into the order row. Text that is no number counts as 0 and
// goes to the front of its part, and equal numbers keep their places. The typed numbers are not
// replaced here.
void Editor::orderByTypedNumbers()
{
    const auto number = [](const Column& c) {
        bool ok = false;
        const double v = c[row::Order].trimmed().toDouble(&ok);
        return ok ? v : 0.0;
    };
    reorderColumns([&](const Column& x, const Column& y) {
        if (x.partCode() != y.partCode())
            return x.partCode() < y.partCode();
        return number(x) < number(y);
    });
}

// B1_DspBufPack: materials 2 to 40 moved up over empty ones; false when the
// main finish is empty.
bool Editor::packMaterials(Column& c) const
{
    auto rowsOf = [](int m) {
        // The rows of one material in a fixed sequence, so that entry k of the source goes to
        // entry k of the target. Entry 6 is the multi-line mark, which the copying loop treats
        // separately.
        std::vector<int> rs = {row::place(m), row::nameKamoku(m), row::nameKamoku(m) + 1, row::specKamoku(m),
                               row::specKamoku(m) + 1, row::placeCode(m), row::multiSpec(m)};
        if (m == 1)
            rs.insert(rs.end(), {6, 7, 8, 9});
        else
            rs.insert(rs.end(), {row::name(m), row::spec(m)});
        return rs;
    };
    // A code or a mark alone already makes a material count as filled; codes of three blanks do
    // not.
    auto emptyM = [&](int m) {
        for (int r : rowsOf(m))
            if (!c[r].trimmed().isEmpty())
                return false;
        return true;
    };
    if (c[6].trimmed().isEmpty() && c[7].trimmed().isEmpty())
        return false;
    // `to` is the next free material and never passes m, so a target is always empty or already
    // moved away. With materials 1, 2 and 4 filled, 4 goes to 3 and its mark "4" becomes "3".
    int to = 2;
    for (int m = 2; m <= kMaterials; ++m) {
        if (emptyM(m))
            continue;
        if (to != m) {
            const auto src = rowsOf(m), dst = rowsOf(to);
            for (size_t k = 0; k < src.size(); ++k) {
                QString v = c[src[k]];
                if (k == 6) // the multi-line mark names its material
                    v = v.isEmpty() ? v : QString::number(to);
                c[dst[k]] = v;
                c[src[k]].clear();
            }
        }
        ++to;
    }
    return true;
}

// Collects what a save would write and checks it, without writing. `out` is of use only when
// nothing is refused. The columns are noted by position, so they must not be moved or dropped
// between plan and commit.
std::optional<Refusal> Editor::plan(SaveMode mode, SavePlan& out)
{
    out = SavePlan{};
    if (ngSKbnBufCnt_ < 0)
        return std::nullopt;
    // An order save takes every column, as moving one changes the numbers of others. Old and new
    // codes are the same here, because this save changes no codes.
    if (mode == SaveMode::ColumnOrder) {
        out.order = true;
        for (int i = 1; i <= columnCount(); ++i) {
            ColumnWrite w;
            w.col = i;
            const Column& c = cols_[size_t(i - 1)];
            w.oldPart = w.newPart = c.oldPartCode();
            w.oldFinish = w.newFinish = c.oldFinishCode();
            out.columns.push_back(w);
        }
        return std::nullopt;
    }
    std::set<std::pair<QString, QString>> taken;
    for (int i = 1; i <= columnCount(); ++i) {
        const Column& c = cols_[size_t(i - 1)];
        if (c[row::UpdMode].isEmpty())
            continue;
        // Packed on a copy, just to learn whether the main finish is there; commit packs again for
        // the writing.
        Column packed = c;
        if (!packMaterials(packed))
            return Refusal{kNoMainFinish, i, row::MainName, mb::Critical};
        ColumnWrite w;
        w.col = i;
        w.full = true;
        w.oldPart = c.oldPartCode();
        w.oldFinish = c.oldFinishCode();
        w.newPart = c.partCode();
        w.newFinish = c.finishCode();
        w.codesChanged = c.codesChanged();
        w.otherKbn = c.otherKbn;
        w.otherType = c.otherType;
        // Checked again although setCell refuses the same, and this time over all the changed
        // columns together: `taken` catches two of them heading for the same codes.
        if (w.codesChanged) {
            if (w.newFinish.isEmpty() || Edit_S1::IsRefusedFinishCode(w.newFinish) || w.newPart == u"000")
                return Refusal{QStringLiteral("部位ｺｰﾄﾞ､仕上ﾘｽﾄｺｰﾄﾞが未入力です。"), i, row::Finish, mb::Critical};
            if (!taken.insert({w.newPart, w.newFinish}).second)
                return Refusal{QStringLiteral("仕上ﾘｽﾄが重複しています。"), i, row::Finish, mb::Critical};
            // Tells moveCodes whether the finish list already has an entry to go over to, or
            // whether the old one must be renamed or copied.
            w.listHasNew = project_
                               .scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ?"),
                                       {Value(w.newPart), Value(w.newFinish)})
                               .toInt() > 0;
        }
        out.columns.push_back(w);
    }
    return std::nullopt;
}

// Reports a named step to the probe, if one is set, and does nothing otherwise.
void Editor::probe(const char* name)
{
    if (probe_)
        probe_->step(name);
}

// Makes the condition that limits a take-off statement to the rooms of the shown side and class.
// It adds two values to `values`, so the caller must have put in the values of its own conditions
// first and must append the text at the end of the statement.
QString Editor::shownRooms(int kind, Params& values) const
{
    const NgSKbnRec& sel = ngSKbnBuf_[size_t(ngSKbnBufCnt_)];
    const bool outside = sel.naigai == u"2";
    // Rooms of class 0 count as rooms of the side's default class.
    int defaultClass = -1;
    if (auto rs = project_.query(QStringLiteral("SELECT V4_Opt_仕上区分既定値_内部, V4_Opt_仕上区分既定値_外部 FROM オプションＶ４ "
                                                "WHERE キー = 1"));
        !rs->eof()) {
        const Value v = rs->value(outside ? 1 : 0);
        defaultClass = v.isNull() || v.isEmpty() ? -1 : int(v.toInt());
    }
    values.push_back(Value(sel.sKbn));
    // With class 3 as the side's default, showing class 3 looks for classes 3 and 0, while showing
    // class 2 looks for 2 and -1, which brings in no rooms of class 0.
    values.push_back(Value(defaultClass == sel.sKbn ? 0 : -1));
    return QStringLiteral(" AND キー１ IN (SELECT キー１ FROM %1 WHERE %2 AND (仕上区分ｺｰﾄﾞ = ? OR 仕上区分ｺｰﾄﾞ = ?))")
        .arg(takeoffRooms(kind), outside ? QStringLiteral("階ｺｰﾄﾞ1 IN ('GG', 'gg')") : QStringLiteral("階ｺｰﾄﾞ1 NOT IN ('GG', 'gg')"));
}

// Moves an item from its stored codes to the new ones in the calculated tables, finish list,
// take-off and axes. Runs inside commit's transaction; an error thrown here reaches BuiSum_Save,
// which turns it into a refusal with the error's text.
void Editor::moveCodes(const ColumnWrite& w)
{
    Connection& c = project_;
    const NgSKbnRec& sel = ngSKbnBuf_[size_t(ngSKbnBufCnt_)];
    // Answered No: the other classes, or the other take-off kind, keep the
    // item under its stored codes and only the shown class (kind) moves.
    const bool oneClass = w.otherKbn == 2, oneKind = w.otherType == 2;
    const bool outside = sel.naigai == u"2";
    // In the sequence of the simple updates, SET new part and finish, then WHERE old part and
    // finish. Further conditions add their values behind these four.
    const Params move = {Value(w.newPart), Value(w.newFinish), Value(w.oldPart), Value(w.oldFinish)};
    // The conditions of the calculated tables and of the axes (whose class
    // column is spelled `class`), with their values.
    QString calcWhere;
    Params calcValues;
    if (oneKind) {
        calcWhere += QStringLiteral(" AND タイプ区分 = ?");
        calcValues.push_back(Value(typeNo()));
    }
    if (oneClass) {
        calcWhere += QStringLiteral(" AND 仕上区分ｺｰﾄﾞ = ? AND ") +
                     (outside ? QStringLiteral("階ｺｰﾄﾞ1 IN ('GG', 'gg')") : QStringLiteral("階ｺｰﾄﾞ1 NOT IN ('GG', 'gg')"));
        calcValues.push_back(Value(sel.sKbn));
    }
    // The two axis tables spell their class column differently, so the condition is made once for
    // each.
    const auto axisWhere = [&](const QString& classColumn, Params& values) {
        QString where;
        if (oneKind) {
            where += QStringLiteral(" AND タイプ区分 = ?");
            values.push_back(Value(typeNo()));
        }
        if (oneClass) {
            where += QStringLiteral(" AND 内外区分 = ? AND %1 = ?").arg(classColumn);
            values.push_back(Value(sel.naigai));
            values.push_back(Value(sel.sKbn));
        }
        return where;
    };
    const auto roomWhere = [&](int kind, Params& values) { return oneClass ? shownRooms(kind, values) : QString(); };
    const auto moved = [&](const AxisClass& k) {
        const auto& [kind, side, sKbn] = k;
        return (!oneKind || kind == typeNo()) && (!oneClass || (kind == typeNo() && side == sel.naigai && sKbn == sel.sKbn));
    };

    // Re-checks in the transaction: no class of the axes that moves and no
    // calculated item may hold the item under both codes.
    const auto was = axisClasses(c, w.oldPart, w.oldFinish), is = axisClasses(c, w.newPart, w.newFinish);
    // A class that holds the item under both codes would end up with two items of the same codes.
    // Classes that do not move are left out of the check.
    for (const auto& k : was)
        if (moved(k) && is.count(k))
            throw platform::Error(0, kDuplicateError);
    // A calculated item held under both codes in one room is a clash of
    // `C_仕上拾D9`'s key (its room, line and class columns with the codes):
    // the update of that table is refused by the key, and the refusal is
    // the clash. Nothing is counted before (the list codes have no index
    // there, so a count reads the whole table once more).
    for (const QString& t : {QStringLiteral("C_仕上拾D9"), QStringLiteral("増減式新"), QStringLiteral("増減式")}) {
        probe("calculated");
        Params p = move;
        p.insert(p.end(), calcValues.begin(), calcValues.end());
        try {
            c.execute(QStringLiteral("UPDATE %1 SET 仕上ﾘｽﾄｺｰﾄﾞ部位 = ?, 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ? "
                                     "WHERE 仕上ﾘｽﾄｺｰﾄﾞ部位 = ? AND 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ?")
                              .arg(t) +
                          calcWhere,
                      p);
        } catch (const platform::Error& e) {
            // Only the key of this one table means a clash of codes. Any other failure goes on
            // unchanged, so that its own message is shown.
            if (t == u"C_仕上拾D9" && e.number() == platform::err::IntegrityViolation)
                throw platform::Error(0, kDuplicateError);
            throw;
        }
    }
    probe("finish list");
    if (!w.listHasNew && (oneClass || oneKind)) {
        // The old entry stays for the places that keep it: the column
        // continues with a copy under the new codes.
        copyFinishItem(w);
    } else if (!w.listHasNew) {
        // The whole item moves, so its entry is renamed. When the list already has the new codes
        // neither branch runs: the old entry stays, and the existing one is rewritten later in
        // commit.
        c.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 仕上表部位ｺｰﾄﾞ = ?, 仕上表仕上ｺｰﾄﾞ = ? "
                                 "WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ?"),
                  move);
        // Searches by the new codes, because the statement before has just renamed the lines. Only
        // the first line carries the list's own codes as well.
        c.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 仕上ﾘｽﾄ部位ｺｰﾄﾞ = ?, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ = ? "
                                 "WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? AND 枝番 = 1"),
                  {Value(w.newPart), Value(w.newFinish), Value(w.newPart), Value(w.newFinish)});
        for (const QString& t : {QStringLiteral("O_仕上ﾘｽﾄB2"), QStringLiteral("P_仕上ﾘｽﾄB2")}) {
            // Rows of the new codes without a finish-list line are stale.
            c.execute(QStringLiteral("DELETE FROM %1 WHERE 部位コード = ? AND 仕上コード = ?").arg(t),
                      {Value(w.newPart), Value(w.newFinish)});
            c.execute(QStringLiteral("UPDATE %1 SET 部位コード = ?, 仕上コード = ? WHERE 部位コード = ? AND 仕上コード = ?").arg(t), move);
        }
    }
    probe("take-off");
    for (int kind : {0, 1}) {
        if (oneKind && kind != typeNo())
            continue;
        const QString lines = takeoffLines(kind);
        Params p = move;
        const QString rooms = roomWhere(kind, p);
        // A line carrying the list line's codes (a first line, which carries
        // the item's too) takes both pairs in one statement, so that it is
        // written once; then the further lines carrying the item's codes.
        // Each statement is answered by the index of its code pair.
        Params first = {Value(w.newPart), Value(w.newFinish)};
        // Each CASE takes the old pair to test and the new code to set. With two values in front
        // and two in the WHERE this makes ten, before any for the rooms. Both tests see the row as
        // it was before the update, so the second still finds the old part code.
        for (const QString& newCode : {w.newPart, w.newFinish})
            first.insert(first.end(), {Value(w.oldPart), Value(w.oldFinish), Value(newCode)});
        // Skips the two new codes at the front of `p` and takes the old pair with the values for
        // the rooms, if any.
        first.insert(first.end(), p.begin() + 2, p.end());
        c.execute(QStringLiteral("UPDATE %1 SET 仕上ﾘｽﾄｺｰﾄﾞ部位 = ?, 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ?, "
                                 "仕上部位ｺｰﾄﾞ = CASE WHEN 仕上部位ｺｰﾄﾞ = ? AND 仕上仕上ｺｰﾄﾞ = ? THEN ? ELSE 仕上部位ｺｰﾄﾞ END, "
                                 "仕上仕上ｺｰﾄﾞ = CASE WHEN 仕上部位ｺｰﾄﾞ = ? AND 仕上仕上ｺｰﾄﾞ = ? THEN ? ELSE 仕上仕上ｺｰﾄﾞ END "
                                 "WHERE 仕上ﾘｽﾄｺｰﾄﾞ部位 = ? AND 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ?")
                          .arg(lines) +
                      rooms,
                  first);
        c.execute(QStringLiteral("UPDATE %1 SET 仕上部位ｺｰﾄﾞ = ?, 仕上仕上ｺｰﾄﾞ = ? WHERE 仕上部位ｺｰﾄﾞ = ? AND 仕上仕上ｺｰﾄﾞ = ?")
                          .arg(lines) +
                      rooms,
                  p);
        // These lines exist for the ordinary take-off only, and take the same values as the
        // statement before.
        if (kind == 0)
            c.execute(QStringLiteral("UPDATE O_仕上拾D91 SET 部位コード = ?, 仕上コード = ? WHERE 部位コード = ? AND 仕上コード = ?") +
                          rooms,
                      p);
    }
    probe("axes");
    Params x = move, y = move;
    const QString xWhere = axisWhere(QStringLiteral("仕上区分ｺｰﾄﾞ"), x), yWhere = axisWhere(QStringLiteral("仕上区分コード"), y);
    c.execute(QStringLiteral("UPDATE 部位別集計横軸 SET 部位コード = ?, 仕上コード = ? WHERE 部位コード = ? AND 仕上コード = ?") + xWhere, x);
    c.execute(QStringLiteral("UPDATE 部位別集計縦軸 SET 部位コード = ?, 仕上コード = ? WHERE 部位コード = ? AND 仕上コード = ?") + yWhere, y);
    // The new part may not have been used in this project before, so its name is made available
    // too.
    Update_BuiMei(w.newPart);
}

// Update_OB1_Copy: every line of the old finish-list entry copied under the
// new codes with new keys, the list codes on its first line; its
// specification lines copied into both specification tables. Nothing of
// the old entry changes.
void Editor::copyFinishItem(const ColumnWrite& w)
{
    Connection& c = project_;
    // New keys go on from the highest one. The locked transaction around commit keeps two copies
    // from starting at the same number.
    const Value maxKey = c.scalar(QStringLiteral("SELECT MAX(キー１) FROM O_仕上ﾘｽﾄB1"));
    qint64 key = maxKey.isNull() ? 0 : maxKey.toInt();
    QStringList cols;
    // The columns are read from the table, so that those not named below are copied as they are.
    // The list also fixes the order of the values in each row.
    for (const auto& info : c.tableColumns(QStringLiteral("O_仕上ﾘｽﾄB1")))
        cols << info.name;
    std::vector<std::vector<Value>> rows;
    for (auto rs = c.query(QStringLiteral("SELECT %1 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? "
                                          "ORDER BY 連番, 枝番")
                               .arg(cols.join(QStringLiteral(", "))),
                           {Value(w.oldPart), Value(w.oldFinish)});
         !rs->eof(); rs->moveNext()) {
        std::vector<Value> r;
        for (int i = 0; i < cols.size(); ++i)
            r.push_back(rs->value(i));
        const int edaban = int(r[size_t(cols.indexOf(QStringLiteral("枝番")))].toInt());
        for (int i = 0; i < cols.size(); ++i) {
            const QString& n = cols[i];
            if (n == u"キー１")
                r[size_t(i)] = Value(++key);
            else if (n == u"仕上表部位ｺｰﾄﾞ")
                r[size_t(i)] = Value(w.newPart);
            else if (n == u"仕上表仕上ｺｰﾄﾞ")
                r[size_t(i)] = Value(w.newFinish);
            else if (n == u"仕上ﾘｽﾄ部位ｺｰﾄﾞ")
                r[size_t(i)] = Value(edaban == 1 ? w.newPart : QStringLiteral("   "));
            else if (n == u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ")
                r[size_t(i)] = Value(edaban == 1 ? w.newFinish : QString(10, u' '));
            else if (n == u"合成ﾌﾗｸﾞ" || n == u"結合ﾌﾗｸﾞ")
                r[size_t(i)] = Value(0);
            else if (n == u"SEQNO" || n == u"単価" || n == u"備考")
                r[size_t(i)] = Value::null();
        }
        rows.push_back(std::move(r));
    }
    if (!rows.empty())
        c.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"), cols, rows);
    QStringList specCols;
    for (const auto& info : c.tableColumns(QStringLiteral("O_仕上ﾘｽﾄB2")))
        specCols << info.name;
    std::vector<std::vector<Value>> specs;
    for (auto rs = c.query(QStringLiteral("SELECT %1 FROM O_仕上ﾘｽﾄB2 WHERE 部位コード = ? AND 仕上コード = ? ORDER BY 枝番")
                               .arg(specCols.join(QStringLiteral(", "))),
                           {Value(w.oldPart), Value(w.oldFinish)});
         !rs->eof(); rs->moveNext()) {
        std::vector<Value> r;
        for (int i = 0; i < specCols.size(); ++i)
            r.push_back(specCols[i] == u"部位コード"   ? Value(w.newPart)
                        : specCols[i] == u"仕上コード" ? Value(w.newFinish)
                                                       : rs->value(i));
        specs.push_back(std::move(r));
    }
    for (const QString& t : {QStringLiteral("O_仕上ﾘｽﾄB2"), QStringLiteral("P_仕上ﾘｽﾄB2")}) {
        // Rows left under the new codes are removed first, so that the copied lines do not stand
        // beside them. Both tables receive the lines read from the first one.
        c.execute(QStringLiteral("DELETE FROM %1 WHERE 部位コード = ? AND 仕上コード = ?").arg(t), {Value(w.newPart), Value(w.newFinish)});
        if (!specs.empty())
            c.bulkInsert(t, specCols, specs);
    }
}

// Update_BuiMei: the part's name row copied from the name master into the
// project when the project has none.
void Editor::Update_BuiMei(const QString& partCode)
{
    Connection* master = names_.nameMaster();
    // Without a master, or without the part in it, the project stays as it is; a missing name does
    // not stop the save.
    if (!master)
        return;
    auto rs = master->query(QStringLiteral("SELECT ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称 FROM 部位名称 WHERE 分類3 = ?"),
                            {Value(partCode)});
    if (rs->eof())
        return;
    const Params key = {rs->value(0), rs->value(1), rs->value(2), rs->value(3)};
    // A name the project already has is never replaced by the master's.
    if (project_.scalar(QStringLiteral("SELECT COUNT(*) FROM 部位名称 WHERE ｺｰﾄﾞ分類 = ? AND 分類1 = ? AND 分類2 = ? AND 分類3 = ?"), key)
            .toInt() > 0)
        return;
    QString name = txt(rs->value(4));
    // The name is written as one line, so line breaks stored in the master are taken out.
    name.remove(u'\r').remove(u'\n');
    Params p = key;
    p.push_back(Value(name));
    project_.execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (?, ?, ?, ?, ?)"), p);
}

// Update_OB1_Edit: the finish-list entry of the column's codes takes the
// column's materials line by line; lines beyond them are deleted, missing
// ones added. The detail columns of the lines kept stay.
// The stored codes as the database compares them (trailing blanks, case,
// width and kana kind do not count): rows read for many items at once are
// told apart by it.
QString Editor::codeKey(const QString& part, const QString& finish)
{
    using platform::textfold::Collation;
    // The separator keeps part and finish apart: without it "01" with "23" and "012" with "3"
    // would give the same key.
    return platform::textfold::likeFold(part.trimmed(), Collation::Default) + QChar(0x1f)
           + platform::textfold::likeFold(finish.trimmed(), Collation::Default);
}

// The rows of `head` + "(part = ? AND finish = ?) OR ..." + `tail` for the
// items (part, finish), one statement per run of items, each handed to `row`.
void Editor::rowsOfItems(const std::vector<std::pair<QString, QString>>& codes, const QString& head, const QString& partCol,
                         const QString& finishCol, const QString& tail,
                         const std::function<void(const platform::db::Recordset&)>& row) const
{
    // `head` must end with an open bracket and `tail` close it, since the condition is a row of
    // ORs. An ORDER BY in `tail` sorts within one statement only.
    for (const auto& k : platform::db::keyChunks(codes, partCol, finishCol))
        for (auto rs = project_.query(head + k.condition + tail, k.params); !rs->eof(); rs->moveNext())
            row(*rs);
}

// The finish-list lines (キー１, 連番, 枝番) of the columns' items, by
// codeKey, each in line order: one statement per run of items.
std::map<QString, std::vector<Editor::ListLineKey>> Editor::finishListKeys(const std::vector<const Column*>& cols) const
{
    std::map<QString, std::vector<ListLineKey>> out;
    std::vector<std::pair<QString, QString>> codes;
    for (const Column* c : cols)
        codes.emplace_back(c->partCode(), c->finishCode());
    // The lines of different items may come mixed, but those of one item arrive in line order, and
    // so each list under its key is in order.
    rowsOfItems(codes, QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, キー１, 連番, 枝番 FROM O_仕上ﾘｽﾄB1 WHERE ("),
                QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral(") ORDER BY 連番, 枝番"),
                [&](const platform::db::Recordset& rs) {
                    out[codeKey(txt(rs.value(0)), txt(rs.value(1)))].push_back(
                        {rs.value(2).toInt(), rs.value(3).isNull() ? 0 : rs.value(3).toInt(),
                         rs.value(4).isNull() ? 0 : rs.value(4).toInt()});
                });
    return out;
}

// The item's finish-list lines rewritten from the column, `keys` its stored
// lines in line order. The stored lines that stay are only collected in
// `updates` (first lines with the unit, the others without), for
// updateListLines to write together.
void Editor::writeFinishList(const Column& col, const std::vector<ListLineKey>& keys, ListLineUpdates& updates)
{
    Connection& c = project_;
    const QString part = col.partCode(), finish = col.finishCode();
    // The last material to write. Material 1 always counts, a later one when its name,
    // specification, place or name codes are not blank. Blank materials before the last are
    // written as blank lines.
    int last = 0;
    for (int m = 1; m <= kMaterials; ++m)
        if (m == 1 || !col.materialName(m).trimmed().isEmpty() || !col.materialSpec(m).trimmed().isEmpty() ||
            !col[row::place(m)].trimmed().isEmpty() || !col[row::nameKamoku(m)].trimmed().isEmpty() ||
            !col[row::nameKamoku(m) + 1].trimmed().isEmpty())
            last = m;
    // Codes are stored in three places, filled with blanks in front; an empty code becomes three
    // blanks.
    auto code3 = [](const QString& s) { return kyotu::PadSpaceLB(s.trimmed(), 3); };
    auto values = [&](int m) {
        // The sequence must be that of the columns in updateListLines and of the last eight values
        // of the INSERT below.
        return Params{Value(code3(col[row::placeCode(m)])),
                      Value(Edit_S1::FitBytes(col[row::place(m)], 24)),
                      Value(code3(col[row::nameKamoku(m)])),
                      Value(code3(col[row::nameKamoku(m) + 1])),
                      Value(Edit_S1::FitBytes(col.materialName(m), 64)),
                      Value(code3(col[row::specKamoku(m)])),
                      Value(code3(col[row::specKamoku(m) + 1])),
                      Value(Edit_S1::FitBytes(col.materialSpec(m), 64))};
    };
    for (int m = 1; m <= last; ++m) {
        Params p = values(m);
        // Stored lines are used again in order. With five stored lines and three materials, three
        // are updated and two deleted; with two stored lines, the third material is inserted.
        if (size_t(m) <= keys.size()) {
            if (m == 1)
                p.push_back(Value(col[row::Unit]));
            (m == 1 ? updates.first : updates.others).push_back({keys[size_t(m - 1)].key1, std::move(p)});
            continue;
        }
        // Asked again for each line added, since the line inserted before has raised the highest
        // key. An empty table starts at 1.
        const qint64 key1 = c.scalar(QStringLiteral("SELECT MAX(キー１) FROM O_仕上ﾘｽﾄB1")).isNull()
                                ? 1
                                : c.scalar(QStringLiteral("SELECT MAX(キー１) FROM O_仕上ﾘｽﾄB1")).toInt() + 1;
        // Added lines join the stored ones under the same 連番; an item without stored lines takes
        // the new line's own key.
        const qint64 renban = keys.empty() ? key1 : keys.front().renban;
        const bool first = m == 1;
        Params ins = {Value(key1),
                      Value(renban),
                      Value(qint64(m)),
                      Value(part),
                      Value(finish),
                      Value(first ? part : QStringLiteral("   ")),
                      Value(first ? finish : QString(10, u' ')),
                      Value(first ? settings_.siryoUmu : QStringLiteral(" ")),
                      Value(first ? col[row::Unit] : QString()),
                      Value(qint64(first ? 1 : 0))};
        ins.insert(ins.end(), p.begin(), p.end());
        c.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                                 "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 資料有無, 単位, 罫線指示, 場所名称ｺｰﾄﾞ, 場所名称, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, "
                                 "仕上名称, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 規格名称, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) "
                                 "VALUES ('B1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                  ins);
    }
    // `keys` counts from 0, so index `last` is the first stored line beyond the materials.
    for (size_t k = size_t(last); k < keys.size(); ++k)
        c.execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1 WHERE キー１ = ?"), {Value(keys[k].key1)});
}

// The collected finish-list lines, a run of them a statement: each column
// set by "CASE キー１ WHEN ? THEN ? … END" over the run's lines.
void Editor::updateListLines(const std::vector<ListLineUpdate>& lines, bool withUnit)
{
    QStringList cols = {QStringLiteral("場所名称ｺｰﾄﾞ"), QStringLiteral("場所名称"), QStringLiteral("仕上名称ｺｰﾄﾞ科目"),
                        QStringLiteral("仕上名称ｺｰﾄﾞ材料"), QStringLiteral("仕上名称"), QStringLiteral("規格名称ｺｰﾄﾞ分類"),
                        QStringLiteral("規格名称ｺｰﾄﾞ規格"), QStringLiteral("規格名称")};
    if (withUnit)
        cols << QStringLiteral("単位");
    // Keeps the bound values of one statement within a limit: with the unit, 20 lines make 9 × 20
    // × 2 + 20 = 380. An empty list writes nothing.
    constexpr size_t kLinesPerStatement = 20;
    for (size_t l0 = 0; l0 < lines.size(); l0 += kLinesPerStatement) {
        const size_t n = std::min(kLinesPerStatement, lines.size() - l0);
        QStringList sets;
        Params p;
        // The values follow the markers in the text: column by column a key and a value for each
        // line, and the keys once more for the WHERE at the end.
        for (qsizetype i = 0; i < cols.size(); ++i) {
            QString set = cols[i] + QStringLiteral(" = CASE キー１");
            for (size_t l = l0; l < l0 + n; ++l) {
                set += QStringLiteral(" WHEN ? THEN ?");
                p.push_back(Value(lines[l].key1));
                p.push_back(lines[l].values[size_t(i)]);
            }
            sets << set + QStringLiteral(" END");
        }
        QStringList marks;
        for (size_t l = l0; l < l0 + n; ++l) {
            marks << QStringLiteral("?");
            p.push_back(Value(lines[l].key1));
        }
        // The WHERE is essential: a line that matches no WHEN would have its columns set to null.
        project_.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE キー１ IN (")
                             + marks.join(u',') + QStringLiteral(")"),
                         p);
    }
}

// The columns of the rows columnRows() makes.
QStringList Editor::columnRowColumns()
{
    // Eleven fixed columns and then 80 for the slots, in the same sequence in which columnRows
    // puts its values. The slots are ordered differently from those Buf_SS reads.
    QStringList cols = {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"),
                        QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("仕上リスト内連番"),
                        QStringLiteral("出力順コード"), QStringLiteral("部位名称"), QStringLiteral("単位コード"),
                        QStringLiteral("横軸ＮＯ"), QStringLiteral("合計数量")};
    cols << slotColumns({u"場所名称", u"仕上名称", u"規格名称", u"場所名称ｺｰﾄﾞ", u"仕上名称ｺｰﾄﾞ科目", u"仕上名称ｺｰﾄﾞ材料",
                         u"規格名称ｺｰﾄﾞ科目", u"規格名称ｺｰﾄﾞ規格"});
    return cols;
}

// RecBSumX_Upd in full: the item's rows of `部位別集計横軸` in one class
// made from the column (appended to `rows`, columnRowColumns()).
void Editor::columnRows(const Column& col, int kind, const QString& naigai, int sKbn, int number, const QString& total,
                        std::vector<std::vector<Value>>& rows) const
{
    const QString part = col.partCode(), finish = col.finishCode();
    // An order or total that cannot be read as a number is stored as 0.
    bool orderOk = false;
    const int order = col[row::Order].trimmed().toInt(&orderOk);
    bool totalOk = false;
    const double tot = total.trimmed().toDouble(&totalOk);
    for (int b = 1; b <= 4; ++b) {
        // Block 1 is always written, so that every item has a row that carries its number and
        // total. Blocks 2 to 4 are written only if one of their materials has some text.
        bool any = b == 1;
        std::vector<Value> r = {Value(kind), Value(naigai), Value(sKbn), Value(part), Value(finish), Value(b),
                                Value(orderOk ? order : 0),
                                Value(func::SjisCutB(names_.partName(part), 40)), Value(col[row::Unit]),
                                Value(number), Value(platform::Currency::fromDouble(totalOk ? tot : 0.0))};
        for (int n = 1; n <= 10; ++n) {
            const int m = 10 * (b - 1) + n;
            const QString vals[] = {func::SjisCutB(col[row::place(m)], 24), func::SjisCutB(col.materialName(m), 64),
                                    func::SjisCutB(col.materialSpec(m), 64), col[row::placeCode(m)],
                                    col[row::nameKamoku(m)], col[row::nameKamoku(m) + 1], col[row::specKamoku(m)],
                                    col[row::specKamoku(m) + 1]};
            for (const QString& v : vals) {
                if (!v.trimmed().isEmpty())
                    any = true;
                r.emplace_back(func::SjisCutB(v, 64));
            }
        }
        if (any)
            rows.push_back(std::move(r));
    }
}

// Mode 3 for one column: output order and column number in the shown class,
// the finish list's output order, the room rows' column number.
// The columns' output orders and numbers: the shown class's axis rows, its
// cells and the finish list's first lines. Every column's rows are written,
// many columns through one joined update a table (a statement per column
// makes a server read the whole cell table once per column).
void Editor::writeOrders(const std::vector<std::pair<const Column*, int>>& columns)
{
    if (columns.empty())
        return;
    const NgSKbnRec& sel = ngSKbnBuf_[size_t(ngSKbnBufCnt_)];
    std::vector<std::vector<Value>> axis, cells, list;
    axis.reserve(columns.size());
    cells.reserve(columns.size());
    list.reserve(columns.size());
    for (const auto& [col, number] : columns) {
        // An order that is not a whole number is stored as 0 in the axis and as blanks in the
        // finish list.
        bool ok = false;
        const int order = (*col)[row::Order].trimmed().toInt(&ok);
        // The rows are looked up by the stored codes, so a column whose codes have changed must
        // have been moved before.
        const std::vector<Value> key = {Value(typeNo()), Value(sel.naigai), Value(sel.sKbn), Value(col->oldPartCode()),
                                        Value(col->oldFinishCode())};
        axis.push_back(key);
        axis.back().insert(axis.back().end(), {Value(ok ? order : 0), Value(number)});
        cells.push_back(key);
        cells.back().push_back(Value(number));
        // First line of the entry only, with the order filled to ten bytes from the left: 300 is
        // stored after seven blanks. The list has no side or class in its key, so all classes of
        // an item share the order saved last.
        list.push_back({Value(col->oldPartCode()), Value(col->oldFinishCode()), Value(1),
                        Value(kyotu::PadSpaceLB(ok ? QString::number(order) : QString(), 10))});
    }
    using platform::db::KeyedUpdate;
    platform::db::updateByKeys(project_,
                               KeyedUpdate{kAxis,
                                           {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"),
                                            QStringLiteral("部位コード"), QStringLiteral("仕上コード")},
                                           {QStringLiteral("出力順コード"), QStringLiteral("横軸ＮＯ")}},
                               axis);
    platform::db::updateByKeys(project_,
                               KeyedUpdate{QStringLiteral("部位別集計縦軸"),
                                           {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分コード"),
                                            QStringLiteral("部位コード"), QStringLiteral("仕上コード")},
                                           {QStringLiteral("横軸ＮＯ")}},
                               cells);
    platform::db::updateByKeys(project_,
                               KeyedUpdate{QStringLiteral("O_仕上ﾘｽﾄB1"),
                                           {QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("枝番")},
                                           {QStringLiteral("出力順ＮＯ")}},
                               list);
}

// The items' rows of the axis in every class they have, rewritten from the
// columns (each with its number): the shown class with the column's order,
// number and total, the others keeping theirs. The rows of all the items
// are read by one statement per run of items, deleted by one per run of
// their classes and written by one bulk insert.
void Editor::writeItemColumns(const std::vector<std::pair<const Column*, int>>& columns)
{
    const NgSKbnRec& sel = ngSKbnBuf_[size_t(ngSKbnBufCnt_)];
    struct Other {
        int kind;
        QString naigai;
        int sKbn, number;
        QString total, order;
    };
    std::map<QString, std::vector<Other>> others; // by codeKey
    std::vector<std::pair<QString, QString>> codes;
    for (const auto& [col, number] : columns)
        codes.emplace_back(col->partCode(), col->finishCode());
    // Block 1 of each class is enough: it shows that the class has the item and holds the order,
    // number and total to be kept.
    rowsOfItems(codes,
                QStringLiteral("SELECT 部位コード, 仕上コード, タイプ区分, 内外区分, 仕上区分ｺｰﾄﾞ, 横軸ＮＯ, 合計数量, 出力順コード "
                               "FROM 部位別集計横軸 WHERE 仕上リスト内連番 = 1 AND ("),
                QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral(")"),
                [&](const platform::db::Recordset& rs) {
                    others[codeKey(txt(rs.value(0)), txt(rs.value(1)))].push_back(
                        {int(rs.value(2).toInt()), txt(rs.value(3)), int(rs.value(4).toInt()),
                         rs.value(5).isNull() ? 0 : int(rs.value(5).toInt()),
                         rs.value(6).isNull() ? QString() : QString::number(rs.value(6).toDouble(), 'f', 4), txt(rs.value(7))});
                });
    probe("axis");
    // The classes rewritten, as (kind, side, class, part, finish), and the rows.
    std::vector<Params> classes;
    std::vector<std::vector<Value>> rows;
    // Notes a class for deletion and makes its new rows in one go, so that nothing is deleted
    // without being written again.
    const auto write = [&](const Column& col, int kind, const QString& naigai, int sKbn, int number, const QString& total) {
        classes.push_back({Value(kind), Value(naigai), Value(sKbn), Value(col.partCode()), Value(col.finishCode())});
        columnRows(col, kind, naigai, sKbn, number, total, rows);
    };
    for (const auto& [colp, number] : columns) {
        const Column& col = *colp;
        bool shown = false;
        const auto it = others.find(codeKey(col.partCode(), col.finishCode()));
        for (const Other& o : it == others.end() ? std::vector<Other>{} : it->second) {
            if (o.kind == typeNo() && o.naigai == sel.naigai && o.sKbn == sel.sKbn) {
                shown = true;
                write(col, o.kind, o.naigai, o.sKbn, number, col.total);
            } else {
                // Another class takes over the edited materials and unit, because they belong to
                // the item, but its order, number and total are its own.
                Column kept = col;
                kept[row::Order] = o.order;
                write(kept, o.kind, o.naigai, o.sKbn, o.number, o.total);
            }
        }
        // The item has no row in the shown class yet, so one is made there.
        if (!shown)
            write(col, typeNo(), sel.naigai, sel.sKbn, number, col.total);
    }
    constexpr size_t kClassesPerStatement = 80;
    // All old rows go before the insert below, which writes the same items again. At five values a
    // class, 80 classes make 400 values a statement.
    for (size_t c0 = 0; c0 < classes.size(); c0 += kClassesPerStatement) {
        QStringList terms;
        Params p;
        for (size_t i = c0; i < std::min(classes.size(), c0 + kClassesPerStatement); ++i) {
            terms << QStringLiteral("(タイプ区分 = ? AND 内外区分 = ? AND 仕上区分ｺｰﾄﾞ = ? AND 部位コード = ? AND 仕上コード = ?)");
            p.insert(p.end(), classes[i].begin(), classes[i].end());
        }
        project_.execute(QStringLiteral("DELETE FROM 部位別集計横軸 WHERE ") + terms.join(QStringLiteral(" OR ")), p);
    }
    project_.bulkInsert(kAxis, columnRowColumns(), rows);
}

void Editor::writeItemColumns(const Column& col, int number) { writeItemColumns({{&col, number}}); }

// Writes a plan in one locked transaction, so a save is not left half done by an error on the way.
// An empty plan writes nothing and does not report a commit.
void Editor::commit(const SavePlan& p)
{
    if (p.empty())
        return;
    platform::db::inLockedTransaction(project_, kAxis, [&] {
        if (p.order) {
            probe("order");
            // Only the numbers change in this mode; materials and codes are not written.
            std::vector<std::pair<const Column*, int>> orders;
            for (const ColumnWrite& w : p.columns)
                orders.emplace_back(&cols_[size_t(w.col - 1)], w.col);
            writeOrders(orders);
            return;
        }
        // The code changes first, then every column's finish-list lines and
        // axis rows: a column's writes see its own move as before, and the
        // plan and the moves' re-checks refuse codes two columns share.
        std::vector<Column> packed;
        packed.reserve(p.columns.size());
        std::vector<std::pair<QString, QString>> rewritten;
        for (const ColumnWrite& w : p.columns) {
            // The packed copies are written while the shown columns stay as they are, in case the
            // transaction fails.
            packed.push_back(cols_[size_t(w.col - 1)]);
            packMaterials(packed.back());
            if (w.codesChanged)
                moveCodes(w);
            rewritten.push_back({w.newPart, w.newFinish});
        }
        probe("finish list lines");
        std::vector<const Column*> written;
        std::vector<std::pair<const Column*, int>> numbered;
        for (size_t i = 0; i < packed.size(); ++i) {
            // Pointers are taken only now that `packed` has stopped growing, so they stay valid
            // for the writes below.
            written.push_back(&packed[i]);
            numbered.push_back({&packed[i], p.columns[i].col});
        }
        // Read after all the moves, because the entries are looked up by the new codes.
        const auto keys = finishListKeys(written);
        ListLineUpdates updates;
        for (const Column* col : written) {
            const auto k = keys.find(codeKey(col->partCode(), col->finishCode()));
            writeFinishList(*col, k == keys.end() ? std::vector<ListLineKey>{} : k->second, updates);
        }
        updateListLines(updates.first, true);
        updateListLines(updates.others, false);
        writeItemColumns(numbered);
        probe("take-off lines");
        // Comes after the finish-list lines are written, with the codes each column ended up
        // under.
        finishlist::Read_SiageListsIn(project_, rewritten, settings_.typeCoexist);
        probe("end");
    });
    // Reached only when the transaction went through; an exception leaves the marks and stored
    // codes as they were, so the save can be tried again.
    afterCommit(p);
}

// Brings memory into line with what was written: the saved columns are packed as the database has
// them, the codes become the stored ones, and marks and answers are cleared.
void Editor::afterCommit(const SavePlan& p)
{
    if (!p.order)
        for (const ColumnWrite& w : p.columns)
            packMaterials(cols_[size_t(w.col - 1)]);
    for (Column& c : cols_) {
        c[row::OldPart] = c.partCode();
        c[row::OldFinish] = c.finishCode();
        c[row::UpdMode].clear();
        c.otherKbn = c.otherType = 0;
    }
    if (after_)
        after_->committed();
}

// Plans, writes, and gives back the reason when either fails. A refused plan has written nothing.
// A timeout is shown as the table being in use, other database errors with their own text.
std::optional<Refusal> Editor::BuiSum_Save(SaveMode mode)
{
    SavePlan p;
    if (auto r = plan(mode, p))
        return r;
    try {
        commit(p);
    } catch (const platform::Error& e) {
        return Refusal{e.number() == platform::err::Timeout ? kBusy : e.description(), 0, 0, mb::Exclamation};
    }
    return std::nullopt;
}

// Stores the column order when something was changed since loading, and otherwise does nothing.
std::optional<Refusal> Editor::BSumX_DspNoSave()
{
    if (EditFlg != -1)
        return std::nullopt;
    return BuiSum_Save(summaries::by_part_editor::SaveMode::ColumnOrder);
}

// Writes all columns of the shown combination anew, changed or not, and loads them again. The full
// save comes first, because it clears the marks and settles the codes by which the order save then
// finds its rows.
std::optional<Refusal> Editor::repair()
{
    if (ngSKbnBufCnt_ < 0)
        return std::nullopt;
    // An unmarked column would be left out of the plan; columns that have a mark keep it.
    for (int i = 1; i <= columnCount(); ++i)
        if (cols_[size_t(i - 1)][row::UpdMode].isEmpty())
            cols_[size_t(i - 1)][row::UpdMode] = QStringLiteral("5");
    if (auto r = BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns))
        return r;
    if (auto r = BuiSum_Save(summaries::by_part_editor::SaveMode::ColumnOrder))
        return r;
    Buf_SS(ngSKbnBufCnt_);
    SS1_DspNoUpdate(OrderNumbers::PerPart);
    return std::nullopt;
}

// Removes the axis items that no cell uses, in all take-off kinds and classes, and gives their
// number. Columns of the shown combination that lost their rows disappear when it is loaded again.
// Errors are not caught here and reach the caller.
int Editor::purgeUnused()
{
    if (ngSKbnBufCnt_ < 0)
        return 0;
    int gone = 0;
    platform::db::inLockedTransaction(project_, kAxis, [&] {
        probe("purge");
        // BSumX_NoRowDel: in every take-off kind and combination, the items
        // no room row of `部位別集計縦軸` uses.
        gone = int(project_
                       .scalar(QStringLiteral("SELECT COUNT(*) FROM 部位別集計横軸 x WHERE x.仕上リスト内連番 = 1 AND NOT EXISTS "
                                              "(SELECT 1 FROM 部位別集計縦軸 y WHERE y.タイプ区分 = x.タイプ区分 "
                                              "AND y.内外区分 = x.内外区分 AND y.仕上区分コード = x.仕上区分ｺｰﾄﾞ "
                                              "AND y.部位コード = x.部位コード AND y.仕上コード = x.仕上コード)"))
                       .toInt());
        project_.execute(QStringLiteral("DELETE FROM 部位別集計横軸 WHERE NOT EXISTS (SELECT 1 FROM 部位別集計縦軸 y "
                                        "WHERE y.タイプ区分 = 部位別集計横軸.タイプ区分 AND y.内外区分 = 部位別集計横軸.内外区分 "
                                        "AND y.仕上区分コード = 部位別集計横軸.仕上区分ｺｰﾄﾞ AND y.部位コード = 部位別集計横軸.部位コード "
                                        "AND y.仕上コード = 部位別集計横軸.仕上コード)"));
        // BSumX_DspNoRenum: the shown combination numbered again.
        probe("order");
        // Only columns that still have axis rows get a number, so the numbers run without gaps
        // again, as loadRooms needs them when it places the cells.
        int number = 0;
        std::vector<std::pair<const Column*, int>> orders;
        for (const Column& c : cols_)
            if (!c.oldFinishCode().trimmed().isEmpty() &&
                project_
                        .scalar(QStringLiteral("SELECT COUNT(*) FROM 部位別集計横軸 WHERE タイプ区分 = ? AND 内外区分 = ? "
                                               "AND 仕上区分ｺｰﾄﾞ = ? AND 部位コード = ? AND 仕上コード = ?"),
                                {Value(typeNo()), Value(ngSKbnBuf_[size_t(ngSKbnBufCnt_)].naigai),
                                 Value(ngSKbnBuf_[size_t(ngSKbnBufCnt_)].sKbn), Value(c.oldPartCode()), Value(c.oldFinishCode())})
                        .toInt() > 0)
                orders.emplace_back(&c, ++number);
        writeOrders(orders);
    });
    if (after_)
        after_->committed();
    Buf_SS(ngSKbnBufCnt_);
    SS1_DspNoUpdate(OrderNumbers::PerPart);
    EditFlg = -1;
    return gone;
}

// Prepares the deletion of a column: a refusal when it is locked, otherwise the question to put to
// the user. A column that does not exist gives a refusal without text.
std::optional<Refusal> Editor::B1_DelQuestion(int col, bool& hasQuantity, QString& question) const
{
    if (ngSKbnBufCnt_ < 0 || col < 1 || col > columnCount())
        return Refusal{};
    const Column& c = cols_[size_t(col - 1)];
    if (codesLocked(col))
        return Refusal{QStringLiteral("マイナス仕上データが登録されているため、削除できません"), 0, 0, platform::mb::Exclamation};
    hasQuantity = false;
    // Only room rows are looked at, since the others are sums of them. Any text counts, so a
    // stored quantity of zero, shown as "0.00", also leads to the stronger question.
    for (const RoomRow& r : rooms_)
        if (r.kind == u"0" && size_t(col - 1) < r.qty.size() && !r.qty[size_t(col - 1)].trimmed().isEmpty())
            hasQuantity = true;
    const QString t = c[row::Part] + u' ' + c[row::Finish];
    question = hasQuantity ? QStringLiteral("｢%1｣の仕上ﾘｽﾄには部屋の拾いﾃﾞｰﾀがあります。\r削除してよろしいですか？").arg(t)
                           : QStringLiteral("｢%1｣の仕上ﾘｽﾄを削除します。よろしいですか？").arg(t);
    return std::nullopt;
}

// Deletes the stored rows of one column for the shown combination and numbers the others again.
// The caller provides the transaction, and memory is not changed, so a failure leaves the screen
// as it was.
void Editor::removeColumnRows(int col)
{
    const NgSKbnRec& sel = ngSKbnBuf_[size_t(ngSKbnBufCnt_)];
    const Column& gone = cols_[size_t(col - 1)];
    // A column never stored has no finish code of its own in the database, so there is nothing to
    // delete for it.
    if (!gone.oldPartCode().trimmed().isEmpty() && !gone.oldFinishCode().trimmed().isEmpty()) {
        const QString p = gone.oldPartCode(), f = gone.oldFinishCode();
        const Params axis = {Value(typeNo()), Value(sel.naigai), Value(sel.sKbn), Value(p), Value(f)};
        probe("axes");
        project_.execute(QStringLiteral("DELETE FROM 部位別集計横軸 WHERE タイプ区分 = ? AND 内外区分 = ? AND 仕上区分ｺｰﾄﾞ = ? "
                                        "AND 部位コード = ? AND 仕上コード = ?"),
                         axis);
        project_.execute(QStringLiteral("DELETE FROM 部位別集計縦軸 WHERE タイプ区分 = ? AND 内外区分 = ? AND 仕上区分コード = ? "
                                        "AND 部位コード = ? AND 仕上コード = ?"),
                         axis);
        // The take-off lines of the item in the rooms of the shown side and
        // class; the finish list keeps the item for other classes.
        probe("take-off");
        // shownRooms puts its two values behind the codes, matching the place of its condition in
        // both statements below.
        Params lines = {Value(p), Value(f)};
        const QString rooms = shownRooms(typeNo(), lines);
        project_.execute(QStringLiteral("DELETE FROM %1 WHERE 仕上部位ｺｰﾄﾞ = ? AND 仕上仕上ｺｰﾄﾞ = ?").arg(takeoffLines(typeNo())) + rooms,
                         lines);
        if (typeNo() == 0)
            project_.execute(QStringLiteral("DELETE FROM O_仕上拾D91 WHERE 部位コード = ? AND 仕上コード = ?") + rooms, lines);
        probe("calculated");
        const QString side = sel.naigai == u"2" ? QStringLiteral("階ｺｰﾄﾞ1 IN ('GG', 'gg')")
                                                : QStringLiteral("階ｺｰﾄﾞ1 NOT IN ('GG', 'gg')");
        for (const char* t : {"C_仕上拾D9", "増減式新", "増減式"})
            project_.execute(QStringLiteral("DELETE FROM %1 WHERE タイプ区分 = ? AND 仕上区分ｺｰﾄﾞ = ? AND %2 "
                                            "AND 仕上ﾘｽﾄｺｰﾄﾞ部位 = ? AND 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ?")
                                 .arg(QString::fromUtf8(t), side),
                             {Value(typeNo()), Value(sel.sKbn), Value(p), Value(f)});
    }
    // The other columns numbered again.
    probe("order");
    int number = 0;
    std::vector<std::pair<const Column*, int>> orders;
    // The deleted column is left out, so the ones after it move up by one; with column 2 of 4
    // gone, columns 3 and 4 become 2 and 3.
    for (int i = 1; i <= columnCount(); ++i)
        if (i != col && !cols_[size_t(i - 1)].oldFinishCode().trimmed().isEmpty())
            orders.emplace_back(&cols_[size_t(i - 1)], ++number);
    writeOrders(orders);
}

// Takes the column out of memory, with its lock and its quantity in every row, so the three stay
// parallel. Meant to follow the deletion in the database.
void Editor::dropColumn(int col)
{
    cols_.erase(cols_.begin() + (col - 1));
    if (size_t(col - 1) < minusLocked_.size())
        minusLocked_.erase(minusLocked_.begin() + (col - 1));
    for (RoomRow& r : rooms_)
        if (size_t(col - 1) < r.qty.size())
            r.qty.erase(r.qty.begin() + (col - 1));
    SS1_DspNoUpdate(OrderNumbers::PerPart);
    EditFlg = -1;
}

// Deletes a column, first in the database and then in memory. It asks nothing and does not look at
// the lock; that is the part of B1_DelQuestion, which is to be called before.
void Editor::B1_Del(int col)
{
    if (ngSKbnBufCnt_ < 0 || col < 1 || col > columnCount())
        return;
    // Noted before the deletion, as listeners are told only about a column that had rows in the
    // database.
    const bool stored = !cols_[size_t(col - 1)].oldFinishCode().trimmed().isEmpty();
    platform::db::inLockedTransaction(project_, kAxis, [&] { removeColumnRows(col); });
    if (stored && after_)
        after_->committed();
    dropColumn(col);
}

// Merges the source column into the target: every room's quantity goes over to the target's item,
// and the source is then deleted. All moves are worked out before the first is written, so a room
// that cannot be moved stops the merge with nothing changed.
std::optional<Refusal> Editor::SList_Gassan(int srcCol, int dstCol, QuantityEngine& engine)
{
    if (ngSKbnBufCnt_ < 0 || srcCol < 1 || srcCol > columnCount() || dstCol < 1 || dstCol > columnCount())
        return Refusal{};
    if (srcCol == dstCol)
        return Refusal{kMergeSame, dstCol, 0, platform::mb::Critical};
    if (codesLocked(dstCol))
        return Refusal{QStringLiteral("マイナス仕上データが登録されているため、合算できません"), 0, 0, platform::mb::Exclamation};
    // Each room's items of the source moved in its row to the target,
    // evaluated there; planned before anything is written.
    std::vector<MovePlan> plans;
    std::set<QString> seen;
    for (int i = 0; i < int(rooms_.size()); ++i) {
        // A room without the source's quantity has nothing to move.
        const RoomRow& room = rooms_[size_t(i)];
        if (size_t(srcCol - 1) >= room.qty.size() || room.qty[size_t(srcCol - 1)].trimmed().isEmpty())
            continue;
        // Each room is planned once, by its D1seq, even if it has more than one row.
        const auto from = cellAt(srcCol, i), to = cellAt(dstCol, i);
        if (!from || !to || !seen.insert(from->d1seq.trimmed()).second)
            continue;
        MovePlan plan;
        if (auto refusal = planMove(project_, engine, *from, *to, plan))
            return refusal;
        if (plan.moves)
            plans.push_back(std::move(plan));
    }
    try {
        platform::db::inLockedTransaction(project_, kAxis, [&] {
            for (const MovePlan& plan : plans)
                writeMove(project_, plan, probe_);
            // Comes after the moves, because it deletes whatever still stands under the source's
            // codes in the shown rooms.
            removeColumnRows(srcCol);
        });
    } catch (const platform::Error& e) {
        return Refusal{e.number() == platform::err::Timeout ? kBusy : e.description(), 0, 0, platform::mb::Critical};
    }
    if (after_)
        after_->committed();
    // The columns without the source, the target's total and cells as written.
    Buf_SS(ngSKbnBufCnt_);
    // The order numbers are made afresh after loading and EditFlg is set, so that the next
    // BSumX_DspNoSave stores them.
    SS1_DspNoUpdate(OrderNumbers::PerPart);
    EditFlg = -1;
    return std::nullopt;
}

} // namespace summaries::by_part_editor
