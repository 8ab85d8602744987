/*
 * Changes the quantity of one room under one pair of list codes and carries the change through
 * three levels: the take-off lines, the calculated rows and the summary cells with their column
 * totals. A typed quantity and a move both fill a CellWrite first, reading the room and evaluating
 * formulas without writing; writeCell then stores it in that fixed order, as the cells are figured
 * from what the calculated rows were and have become. The collect functions gather the same rows
 * for many rooms in memory, and insertCalculated stores them in bulk. Quantities are added up as
 * whole ten-thousandths and turned back into currency when written.
 */
#include "summaries/by_part_editor/quantity_cell.h"

#include "app/schema/takeoff_tables.h"
#include "common/code_text.h"
#include "common/rounding.h"
#include "common/sjis_text.h"
#include "platform/grid/gridmodel.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QRegularExpression>
#include <cmath>
#include <map>
#include <tuple>

namespace summaries::by_part_editor {

using platform::Value;
using platform::db::Params;

namespace {

const QString kAxis = QStringLiteral("部位別集計横軸");
const QString kTenBlanks = QStringLiteral("          ");

QString txt(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }
double num(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    try {
        return v.toDouble();
    } catch (const platform::Error&) {
        bool ok = false;
        const double d = v.toDisplayText().trimmed().toDouble(&ok);
        return ok ? d : 0;
    }
}
// Rounds to the nearest whole number instead of cutting, so a key held as 2.9999999 still reads as
// 3.
qint64 whole(const Value& v) { return qint64(std::llround(num(v))); }
double round2(double v) { return kyotu::RoundCur(Value(v), 2, kyotu::RoundMode::HalfUp).toDouble(); }
// Ten-thousandths as a whole number, 12.34 becoming 123400. Sums and differences in this unit are
// exact, so a column total that is moved by many small changes doesn't drift; the writers divide
// by 10000.0 again.
qint64 fixed4(double v) { return qint64(std::llround(v * 10000.0)); }

QString lineTable(int typeNo) { return typeNo == 1 ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９"); }
QString roomTable(int typeNo) { return typeNo == 1 ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１"); }

// A list code as the calculation stores it: leading blanks as zeros, a
// blank for none.
Value listCode(const QString& c)
{
    // The cells' codes are compared in this form too: writeCells and collectRoomCells pass an
    // item's codes through txt(listCode()) before using them as keys, so they agree with what
    // writeCalculatedRows stores.
    const QString s = txt(kyotu::LSpaceToZeroCode(c));
    return s.isEmpty() ? Value(QStringLiteral(" ")) : Value(s);
}

// A text cut to `width` Shift-JIS bytes and filled up with blanks.
QString padBytes(const QString& text, int width)
{
    // The filling is measured on the cut text, not on the original, so a cut that ends short of
    // the width is still filled up to it.
    const QString cut = func::SjisCutB(text, width);
    return cut + QString(std::max(0, width - kyotu::SjisLenB(cut)), u' ');
}

void probeStep(WriteProbe* p, const char* name)
{
    if (p)
        p->step(name);
}

} // namespace

void CellRows::line(const CellLine& l)
{
    // Only the first line whose substituted formula exceeds 1024 characters is remembered, by its
    // formula as entered; exactly 1024 still passes. The line is stored all the same, and planMove
    // looks at tooLong after the evaluation to refuse the move.
    if (tooLong.isEmpty() && l.valueDisplay.trimmed().size() > 1024)
        tooLong = l.formula;
    lines.push_back(l);
}

void CellRows::clear()
{
    // tooLong has to be emptied along with the rows: line() fills it only while it is empty, so a
    // leftover would stand for a line that is gone.
    lines.clear();
    items.clear();
    resets.clear();
    tooLong.clear();
}

QString definedRegister(const QString& formula)
{
    // Finds the register at the end of a formula: "12+3=:ab" has 8 characters, an equals sign at
    // index 4, and gives "AB". The character between the sign and the letters is not looked at.
    // Byte and character counts must agree, so a formula with double-byte characters defines none,
    // and at least one character has to stand before the equals sign.
    const QString f = formula.trimmed();
    const int n = kyotu::SjisLenB(f);
    if (n <= 4 || n != f.size() || f[n - 4] != u'=')
        return {};
    const QString r = f.right(2).toUpper();
    return r[0] >= u'A' && r[0] <= u'Z' && r[1] >= u'A' && r[1] <= u'Z' ? r : QString();
}

QStringList floorList(Connection& project, int typeNo)
{
    // The order matters more than the codes: readRoomWhere takes a room's floors as the stretch of
    // this list between its first and last floor.
    QStringList out;
    for (auto rs = project.query(typeNo == 1 ? QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番")
                                             : QStringLiteral("SELECT 階ｺｰﾄﾞ FROM 階構成 ORDER BY キー"));
         !rs->eof(); rs->moveNext())
        out << txt(rs->value(0));
    return out;
}

namespace {

// The room of the head row whose `column` holds `value`.
CellRoom readRoomWhere(Connection& project, int typeNo, const char* column, qint64 value, const QStringList& floors)
{
    // With no matching head row the result goes back with found still false, which the callers
    // test before they use any other field.
    CellRoom r;
    auto rs = project.query(QStringLiteral("SELECT 連番, キー１, ショットコード, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, "
                                           "部屋名称ｺｰﾄﾞ, 部屋名称, 個所, 元の部屋階, 元の部屋部屋ＮＯ, 最大寸法Ｘ, 最大寸法Ｙ, ﾀｲﾌﾟ, "
                                           "増減寸法Ｘ, 増減寸法Ｙ, 天井, 巾木, 床面積, 周長, 壁面積, 壁巾木影響無 FROM %1 "
                                           "WHERE %2 = ?")
                                .arg(roomTable(typeNo), QString::fromUtf8(column)),
                            {Value(value)});
    if (rs->eof())
        return r;
    r.found = true;
    r.renban = whole(rs->value(0));
    r.key1 = whole(rs->value(1));
    r.shotCode = whole(rs->value(2));
    const QString cls = txt(rs->value(3)).trimmed();
    // The value of a text column as stored, Null as empty.
    const auto t = [&](int i) { return rs->value(i).isNull() ? QString() : rs->value(i).toDisplayText(); };
    r.floor1 = t(4);
    r.floor2 = t(5);
    // The room number is cut to 4 characters here, and it is this short form that the queries and
    // rows of the calculated tables use.
    r.roomNo = t(6).left(4);
    r.nameCode = t(7);
    r.name = t(8);
    r.kosho = t(9);
    r.motoFloor = t(10);
    r.motoNo = t(11);
    r.dimX = t(12);
    r.dimY = t(13);
    r.type = t(14);
    r.zogenX = t(15);
    r.zogenY = t(16);
    r.ceiling = t(17);
    r.skirting = t(18);
    r.S = num(rs->value(19));
    r.L = num(rs->value(20));
    r.M = num(rs->value(21));
    r.N = num(rs->value(22));
    rs->close();
    // Get_SiageKbnDef: the row's class unless blank or 0, else the default
    // of its floor.
    bool clsOk = false;
    const int c = cls.toInt(&clsOk);
    // The class decides which calculated rows belong to the room, so a blank, a 0 or a text that
    // is no number must be replaced by the default here. Floor "GG" takes the outside default,
    // "ZZ" the miscellaneous one and any other floor the inside one; without an option row
    // siageKbn stays as CellRoom sets it.
    if (clsOk && c != 0) {
        r.siageKbn = c;
    } else {
        const QString column = r.floor1 == u"GG"   ? QStringLiteral("V4_Opt_仕上区分既定値_外部")
                               : r.floor1 == u"ZZ" ? QStringLiteral("V4_Opt_仕上区分既定値_雑")
                                                   : QStringLiteral("V4_Opt_仕上区分既定値_内部");
        if (auto o = project.query(QStringLiteral("SELECT %1 FROM オプションＶ４").arg(column)); !o->eof())
            r.siageKbn = int(whole(o->value(0)));
    }
    // SS3_Kai2Chk: the floors from the room's first to its last.
    const qsizetype from = floors.indexOf(r.floor1);
    // A blank last floor means a room on one floor. With the list 1F, 2F, 3F, 4F a room from 2F to
    // 4F gets the positions 1 to 3, so three floors; if either code is not in the list, the first
    // floor stands alone.
    const qsizetype to = r.floor2.trimmed().isEmpty() ? from : floors.indexOf(r.floor2);
    if (from < 0 || to < 0)
        r.floors = {r.floor1};
    else
        for (qsizetype i = from; i <= to; ++i)
            r.floors << floors[i];
    return r;
}

} // namespace

CellRoom readCellRoom(Connection& project, int typeNo, const QString& d1seq, const QStringList& floors)
{
    bool ok = false;
    // A text that is no number searches for ＳＥＱＮＯ 0 instead of failing.
    const qint64 seq = d1seq.trimmed().toLongLong(&ok);
    return readRoomWhere(project, typeNo, "ＳＥＱＮＯ", ok ? seq : 0, floors);
}

CellRoom readCellRoomByKey(Connection& project, int typeNo, qint64 key1, const QStringList& floors)
{
    return readRoomWhere(project, typeNo, "キー１", key1, floors);
}

qint64 OD9_SEQSrch(Connection& project, int typeNo)
{
    // The highest number in the whole table, not just in the room, and 0 for an empty table.
    // Callers count up from it for new lines, so the first one in an empty table gets 1.
    const Value v = project.scalar(QStringLiteral("SELECT MAX(ＳＥＱＮＯ) FROM %1").arg(lineTable(typeNo)));
    return v.isNull() ? 0 : whole(v);
}

qint32 maxKey2(Connection& project, int typeNo, qint64 key1)
{
    // Unlike ＳＥＱＮＯ, キー２ counts within one room. A room without lines gives 0, so its first item
    // gets key 1.
    const Value v = project.scalar(QStringLiteral("SELECT MAX(キー２) FROM %1 WHERE キー１ = ?").arg(lineTable(typeNo)), {Value(key1)});
    return v.isNull() ? 0 : qint32(whole(v));
}

namespace {

// Update_OD9_DelAll and Update_OD9_ExpStr: the room's lines of the cell's
// codes become the items' lines. A kept line keeps every column but its
// memo, code, formula and position; a new line copies the other columns
// from the item's first stored line, else from another line of the codes
// in the room, else from the finish-list entry.
// A stored value and the one to write are the same when both are null or
// both show the same text.
bool sameLineValue(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toDisplayText() == b.toDisplayText();
}

// When the lines to write stand at the keys of the stored lines of the
// codes, one each, and only a few of them differ (one formula changed in a
// long item): those few are updated in their changed columns, and true is
// returned. Otherwise nothing is written: the caller replaces the lines.
bool writeChangedLinesOnly(Connection& c, const QString& table, const QStringList& cols, qint64 key1, int iKey2,
                           int iKey3, const std::map<qint64, std::vector<Value>>& stored,
                           const std::vector<std::vector<Value>>& rows)
{
    // Equal counts are the first condition for a match of one line to one line. An emptied cell
    // has no rows and goes to the delete in writeLines.
    if (rows.empty() || rows.size() != stored.size())
        return false;
    std::map<std::pair<qint64, qint64>, const std::vector<Value>*> storedAt;
    for (const auto& [seq, row] : stored)
        storedAt.emplace(std::make_pair(whole(row[size_t(iKey2)]), whole(row[size_t(iKey3)])), &row);
    // Two stored lines at the same pair of keys leave only one entry here. The counts then differ,
    // and the lines are replaced as a whole, because an UPDATE by these keys would hit both.
    if (storedAt.size() != stored.size())
        return false;
    std::vector<std::pair<const std::vector<Value>*, std::vector<int>>> changed;
    for (const std::vector<Value>& row : rows) {
        const auto at = storedAt.find({whole(row[size_t(iKey2)]), whole(row[size_t(iKey3)])});
        if (at == storedAt.end())
            return false;
        std::vector<int> diff;
        for (int i = 0; i < cols.size(); ++i)
            if (!sameLineValue((*at->second)[size_t(i)], row[size_t(i)]))
                diff.push_back(i);
        if (!diff.empty())
            changed.emplace_back(&row, std::move(diff));
        // A matched line is taken out, so a second row with the same keys finds nothing and ends
        // the attempt. Together with the equal counts this means that every stored line has
        // exactly one row when the loop is through.
        storedAt.erase(at);
    }
    // A statement a line against one delete and one bulk insert of all.
    if (changed.size() > 2 + rows.size() / 16)
        return false;
    // The first statement comes only after every check, so a return of false leaves the table
    // untouched and the caller can still replace the lines.
    for (const auto& [row, diff] : changed) {
        QStringList sets;
        Params p;
        for (int i : diff) {
            sets << cols[i] + QStringLiteral(" = ?");
            p.push_back((*row)[size_t(i)]);
        }
        p.push_back(Value(key1));
        p.push_back((*row)[size_t(iKey2)]);
        p.push_back((*row)[size_t(iKey3)]);
        c.execute(QStringLiteral("UPDATE %1 SET %2 WHERE キー１ = ? AND キー２ = ? AND キー３ = ?").arg(table, sets.join(QStringLiteral(", "))),
                  p);
    }
    return true;
}

void writeLines(Connection& c, const CellWrite& w)
{
    // Reads the stored lines of the cell's codes, builds the full set of new rows in memory and
    // only then touches the table. The reading must come first: the new rows copy from the stored
    // ones the columns that the editor doesn't carry, and the delete further down removes them.
    const QString t = lineTable(w.cell.typeNo);
    const platform::db::TableDef def = schema::takeoffLineTable();
    QStringList cols;
    for (const auto& col : def.columns)
        cols << col.name;
    // Positions are looked up by name, so a row vector and the column list handed to bulkInsert
    // share the order of takeoffLineTable. Each name must exist there: indexOf gives -1 for a
    // missing one, which lies outside the row once cast to size_t.
    const int iMemo = int(cols.indexOf(QStringLiteral("メモ"))), iCode = int(cols.indexOf(QStringLiteral("自動演算"))),
              iSiki = int(cols.indexOf(QStringLiteral("増減式"))), iSeq = int(cols.indexOf(QStringLiteral("ＳＥＱＮＯ"))),
              iKey1 = int(cols.indexOf(QStringLiteral("キー１"))), iKey2 = int(cols.indexOf(QStringLiteral("キー２"))),
              iKey3 = int(cols.indexOf(QStringLiteral("キー３"))), iEda = int(cols.indexOf(QStringLiteral("枝番"))),
              iD9 = int(cols.indexOf(QStringLiteral("連番Ｄ９"))), iKei = int(cols.indexOf(QStringLiteral("罫線指示"))),
              iSub = int(cols.indexOf(QStringLiteral("ＳＥＱＮＯＳｕｂ")));
    const Params where = {Value(w.room.key1), Value(w.cell.part), Value(w.cell.finish)};
    std::map<qint64, std::vector<Value>> stored;      // by ＳＥＱＮＯ
    std::map<qint32, std::vector<Value>> firstOfItem; // by キー２
    std::vector<Value> anyLine;
    size_t storedLines = 0;
    for (auto rs = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE キー１ = ? AND 仕上部位ｺｰﾄﾞ = ? AND 仕上仕上ｺｰﾄﾞ = ? "
                                          "ORDER BY キー２, キー３")
                               .arg(cols.join(QStringLiteral(", ")), t),
                           where);
         !rs->eof(); rs->moveNext()) {
        std::vector<Value> row;
        row.reserve(size_t(cols.size()));
        for (int i = 0; i < cols.size(); ++i)
            row.push_back(rs->value(i));
        // Counted apart from the map, which keeps one line for each ＳＥＱＮＯ. If the two numbers
        // differ, some stored lines share a number, and the comparison line by line is not tried.
        ++storedLines;
        // The query is sorted by キー２ and キー３, and try_emplace leaves an existing entry alone, so
        // this holds the first line of each item. Both copies have to be taken before row is moved
        // into stored.
        firstOfItem.try_emplace(qint32(whole(row[size_t(iKey2)])), row);
        if (anyLine.empty())
            anyLine = row;
        stored.emplace(whole(row[size_t(iSeq)]), std::move(row));
    }
    if (anyLine.empty()) {
        // A new item of a room without lines of these codes: the finish
        // list's first line gives the names and codes.
        anyLine.assign(size_t(cols.size()), Value::null());
        const QStringList from = {QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ"), QStringLiteral("場所名称ｺｰﾄﾞ"),
                                  QStringLiteral("場所名称"), QStringLiteral("仕上名称ｺｰﾄﾞ科目"), QStringLiteral("仕上名称ｺｰﾄﾞ材料"),
                                  QStringLiteral("振替科目"), QStringLiteral("資料有無"), QStringLiteral("集計ｺｰﾄﾞ"),
                                  QStringLiteral("仕上名称"), QStringLiteral("規格名称ｺｰﾄﾞ分類"), QStringLiteral("規格名称ｺｰﾄﾞ規格"),
                                  QStringLiteral("規格名称"), QStringLiteral("単位")};
        const QStringList to = {QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("場所名称ｺｰﾄﾞ"),
                                QStringLiteral("場所名称"), QStringLiteral("仕上名称ｺｰﾄﾞ科目"), QStringLiteral("仕上名称ｺｰﾄﾞ材料"),
                                QStringLiteral("振替科目"), QStringLiteral("資料有無"), QStringLiteral("集計ｺｰﾄﾞ"),
                                QStringLiteral("仕上名称"), QStringLiteral("規格名称ｺｰﾄﾞ分類"), QStringLiteral("規格名称ｺｰﾄﾞ規格"),
                                QStringLiteral("規格名称"), QStringLiteral("単位")};
        auto b1 = c.query(QStringLiteral("SELECT %1 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? "
                                         "ORDER BY 連番, 枝番")
                              .arg(from.join(QStringLiteral(", "))),
                          {Value(w.cell.part), Value(w.cell.finish)});
        if (!b1->eof())
            for (int i = 0; i < from.size(); ++i)
                anyLine[size_t(cols.indexOf(to[i]))] = b1->value(i);
        // These columns have no source in the finish list: they tie the line to the room and to
        // the cell's codes, and both flags start at 0.
        anyLine[size_t(cols.indexOf(QStringLiteral("区分")))] = Value(QStringLiteral("D9"));
        anyLine[size_t(cols.indexOf(QStringLiteral("連番Ｄ１")))] = Value(w.room.renban);
        anyLine[size_t(cols.indexOf(QStringLiteral("仕上部位ｺｰﾄﾞ")))] = Value(w.cell.part);
        anyLine[size_t(cols.indexOf(QStringLiteral("仕上仕上ｺｰﾄﾞ")))] = Value(w.cell.finish);
        anyLine[size_t(cols.indexOf(QStringLiteral("合成ﾌﾗｸﾞ")))] = Value(0);
        anyLine[size_t(cols.indexOf(QStringLiteral("結合ﾌﾗｸﾞ")))] = Value(0);
    }
    // The room's highest 連番Ｄ９, the stored lines of the codes included.
    qint64 nextD9 = 0;
    {
        const Value v = c.scalar(QStringLiteral("SELECT MAX(連番Ｄ９) FROM %1 WHERE キー１ = ?").arg(t), {Value(w.room.key1)});
        nextD9 = v.isNull() ? 0 : whole(v);
        for (const auto& [seq, row] : stored)
            nextD9 = std::max(nextD9, whole(row[size_t(iD9)]));
    }
    std::vector<std::vector<Value>> rows;
    for (const ItemLines& item : w.items) {
        const auto first = firstOfItem.find(item.key2);
        // An item already stored keeps its 連番Ｄ９, a new one takes the next free number: with 7 as
        // the room's highest, two new items get 8 and 9. All lines of an item share the number.
        const qint64 d9 = first != firstOfItem.end() ? whole(first->second[size_t(iD9)]) : ++nextD9;
        int n = 0;
        for (const ItemLines::Line& l : item.lines) {
            ++n;
            // stored holds only lines of this cell's codes. A line moved in from another column is
            // therefore not found under its ＳＥＱＮＯ, even if it keeps the number, and takes its
            // names from the destination's lines instead of bringing the old ones along.
            const auto kept = stored.find(l.seqNo);
            std::vector<Value> row = kept != stored.end() ? kept->second
                                     : first != firstOfItem.end() ? first->second
                                                                  : anyLine;
            // A new line starts as a copy of another line and must not keep that one's numbers, so
            // it gets its own in both ＳＥＱＮＯ columns. 罫線指示 is set for the first line of an item; a
            // kept line holds on to its value.
            if (kept == stored.end()) {
                row[size_t(iSeq)] = Value(l.seqNo);
                row[size_t(iSub)] = Value(l.seqNo);
                row[size_t(iKei)] = Value(n == 1 ? 1 : 0);
            }
            row[size_t(iMemo)] = Value(padBytes(l.memo, 20));
            row[size_t(iCode)] = Value(padBytes(l.code, 1));
            // The formula as typed: its trailing blanks carry nothing.
            row[size_t(iSiki)] = Value(l.formula.trimmed());
            // The position is written for kept lines as well. Lines count from 1 within their item
            // without gaps: if the second of three lines was deleted, the third becomes キー３ 2 and
            // 枝番 2.
            row[size_t(iKey1)] = Value(w.room.key1);
            row[size_t(iKey2)] = Value(item.key2);
            row[size_t(iKey3)] = Value(n);
            row[size_t(iEda)] = Value(n);
            row[size_t(iD9)] = Value(d9);
            rows.push_back(std::move(row));
        }
    }
    if (storedLines == stored.size() && writeChangedLinesOnly(c, t, cols, w.room.key1, iKey2, iKey3, stored, rows))
        return;
    // Every stored line of the codes goes; the items' lines come back.
    c.execute(QStringLiteral("DELETE FROM %1 WHERE キー１ = ? AND 仕上部位ｺｰﾄﾞ = ? AND 仕上仕上ｺｰﾄﾞ = ?").arg(t), where);
    // With no items the delete stands alone and the cell has no lines left. This is how a typed 0
    // and the source of a move are written.
    if (!rows.empty())
        c.bulkInsert(t, cols, rows);
}

// The quantities of the calculated items replaced, by list codes and floor.
using OldSums = std::map<std::tuple<QString, QString, QString>, qint64>;

// The calculated rows of the items evaluated again, in the calculation's form.
// With `batch` the rows are gathered there instead, the old ones left to the caller.
OldSums writeCalculatedRows(Connection& c, const CellWrite& w, CalculatedRows* batch = nullptr)
{
    // Returns what the replaced items amounted to, so that writeCells can tell the change of a
    // cell without reading the cell first.
    OldSums old;
    const CellRoom& room = w.room;
    const int kind = w.cell.typeNo;
    std::set<int> gone;
    // Rows go for the items marked for reset, those dropped and those evaluated anew; the last are
    // inserted again below. In batch mode the set stays empty, so nothing is deleted and the
    // returned sums are empty too.
    if (!batch) {
        gone = w.rows.resets;
        gone.insert(w.dropped.begin(), w.dropped.end());
        for (const CellItem& i : w.rows.items)
            gone.insert(i.seqNo.toInt());
    }
    for (int seq : gone) {
        // The old quantities have to be read before the delete below. Item numbers may carry a
        // sign here while the tables hold them without one; if both 5 and -5 are in the set, the
        // second finds nothing left and adds nothing twice.
        for (auto rs = c.query(QStringLiteral("SELECT 数量, 階ｺｰﾄﾞ1, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上 FROM C_仕上拾D9 WHERE タイプ区分 = ? "
                                              "AND D9seq = ? AND 部屋NO = ?"),
                               {Value(kind), Value(std::abs(seq)), Value(room.roomNo)});
             !rs->eof(); rs->moveNext())
            old[{txt(rs->value(2)), txt(rs->value(3)), txt(rs->value(1))}] += fixed4(num(rs->value(0)));
        for (const char* table : {"増減式", "増減式新", "C_仕上拾D9"})
            c.execute(QStringLiteral("DELETE FROM %1 WHERE タイプ区分 = ? AND D9seq = ? AND 部屋NO = ?").arg(QString::fromUtf8(table)),
                      {Value(kind), Value(std::abs(seq)), Value(room.roomNo)});
    }
    const bool interior = room.floor1 != u"GG" && room.floor1 != u"ZZ";
    std::map<QString, QString> memoOf; // the item's first line's memo
    std::vector<std::vector<Value>> formulas, formulasNew, items;
    for (const CellLine& l : w.rows.lines) {
        // Taken ahead of the check for empty lines, so the item's memo comes from its first line
        // whether or not that line gets a row of its own.
        if (l.lineNo == 1)
            memoOf.try_emplace(l.seqNo, l.memo);
        const QString formula = l.formula.trimmed();
        // An empty line of an inside room without a memo adds its value only.
        if (formula.isEmpty() && l.memo.trimmed().isEmpty() && interior)
            continue;
        const QString calcShown = l.valueDisplay.trimmed().isEmpty() ? QStringLiteral(" ") : l.valueDisplay.trimmed();
        // A leading character that the entered formula doesn't start with is dropped: "+3*4" shown
        // for the formula "3*4" is stored as "3*4", while for "+3*4" it stays. A text of 1025
        // characters or more is cut to 1024 bytes and set between stars.
        QString exp = l.symbolDisplay;
        if (!exp.isEmpty() && !formula.isEmpty() && exp.at(0) != formula.at(0))
            exp.remove(0, 1);
        if (exp.size() >= 1025)
            exp = QStringLiteral("★") + func::SjisCutB(exp, 1024) + QStringLiteral("★ ");
        if (exp.isEmpty())
            exp = QStringLiteral(" ");
        const qint64 seq = std::llabs(l.seqNo.toLongLong());
        // The values follow the column lists further down: eight of ident, then formula,
        // substituted formula, line number and memo, then tail. Changing the order here means
        // changing the lists here and in insertCalculated.
        std::vector<Value> row = {Value(kind), Value(seq), Value(room.siageKbn), Value(room.floor1), Value(room.floor2),
                                  Value(room.roomNo), listCode(l.partCode), listCode(l.finishCode),
                                  Value(formula.isEmpty() ? QStringLiteral(" ") : formula), Value(calcShown), Value(l.lineNo),
                                  Value(l.memo.trimmed().isEmpty() ? kTenBlanks : l.memo), Value(exp), Value(room.key1),
                                  Value(l.key2), Value(QString()), Value(QString()), Value(QString())};
        formulas.push_back(row);
        // 行計 stands between the memo and tail in 増減式新, which is position 12. The row for 増減式 has
        // been copied already and stays without it.
        row.insert(row.begin() + 12, Value(round2(l.value)));
        // 増減式 has one row a line with the first and last floor, 増減式新 one for each floor with the
        // second floor blank: two lines of a room on three floors make 2 and 6 rows.
        for (const QString& f : room.floors) {
            row[3] = Value(f);
            row[4] = Value(QStringLiteral("  "));
            formulasNew.push_back(row);
        }
    }
    for (const CellItem& i : w.rows.items) {
        const qint64 seq = std::llabs(i.seqNo.toLongLong());
        const QString memo = memoOf.count(i.seqNo) ? memoOf[i.seqNo] : QString();
        // Each floor receives the full total of the item; it is not shared out among the floors.
        for (const QString& f : room.floors)
            items.push_back({Value(kind), Value(seq), Value(room.siageKbn), Value(f), Value(QStringLiteral("  ")),
                             Value(room.roomNo), listCode(i.partCode), listCode(i.finishCode), Value(round2(i.total)),
                             memo.isEmpty() ? Value::null() : Value(memo), Value(room.key1), Value(i.key2)});
    }
    const QStringList ident = {QStringLiteral("タイプ区分"), QStringLiteral("D9seq"), QStringLiteral("仕上区分ｺｰﾄﾞ"),
                               QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"),
                               QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上")};
    const QStringList tail = {QStringLiteral("増減式2"), QStringLiteral("キー１"), QStringLiteral("キー２"),
                              QStringLiteral("ﾏｲﾅｽ部位"), QStringLiteral("ﾏｲﾅｽ仕上"), QStringLiteral("ﾏｲﾅｽ仕上計")};
    if (batch) {
        // Appends to what other rooms have gathered in the batch already. The rows are moved, so
        // the local vectors are of no use afterwards.
        auto move = [](std::vector<std::vector<Value>>& from, std::vector<std::vector<Value>>& to) {
            to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
        };
        move(formulas, batch->formulas);
        move(formulasNew, batch->formulasNew);
        move(items, batch->items);
        return old;
    }
    if (!formulas.empty())
        c.bulkInsert(QStringLiteral("増減式"),
                     ident + QStringList{QStringLiteral("増減式"), QStringLiteral("増減式計算"), QStringLiteral("SEQ"), QStringLiteral("メモ")} + tail,
                     formulas);
    if (!formulasNew.empty())
        c.bulkInsert(QStringLiteral("増減式新"),
                     ident + QStringList{QStringLiteral("増減式"), QStringLiteral("増減式計算"), QStringLiteral("seq"), QStringLiteral("メモ"),
                                         QStringLiteral("行計")} + tail,
                     formulasNew);
    if (!items.empty())
        c.bulkInsert(QStringLiteral("C_仕上拾D9"),
                     ident + QStringList{QStringLiteral("数量"), QStringLiteral("ﾒﾓ"), QStringLiteral("キー１"), QStringLiteral("キー２")},
                     items);
    return old;
}

// A new cell of the room under its column's number.
void insertCell(Connection& c, const CellWrite& w, const QString& floor, const QString& part, const QString& finish,
                double places, qint64 d9, qint64 quantity)
{
    const CellRef& cell = w.cell;
    // The quantity arrives in ten-thousandths with 個所 already multiplied in; places is only stored
    // beside it. The column's number is read from its first line, since a column can have several.
    const Value number = c.scalar(QStringLiteral("SELECT 横軸ＮＯ FROM 部位別集計横軸 WHERE タイプ区分 = ? AND 内外区分 = ? "
                                                 "AND 仕上区分ｺｰﾄﾞ = ? AND 部位コード = ? AND 仕上コード = ? AND 仕上リスト内連番 = 1"),
                                  {Value(cell.typeNo), Value(cell.naigai), Value(cell.sKbn), Value(part), Value(finish)});
    c.execute(QStringLiteral("INSERT INTO 部位別集計縦軸 (タイプ区分, 内外区分, 仕上区分コード, 階コード, 部屋コード, 部屋名称ｺｰﾄﾞ, "
                             "部屋名称, 個所, D1SEQ, 部位コード, 仕上コード, D9SEQ, 数量, 横軸ＮＯ) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {Value(cell.typeNo), Value(cell.naigai), Value(cell.sKbn), Value(floor), Value(w.room.roomNo), Value(w.room.nameCode),
               Value(w.room.name), Value(platform::Currency::fromDouble(places)), Value(cell.d1seq.trimmed().toLongLong()),
               Value(part), Value(finish), Value(d9), Value(platform::Currency::fromDouble(double(quantity) / 10000.0)), number});
}

// The count of a building type's floor code in a type take-off (its
// cells stand for that many buildings in the column total), else 1.
qint64 typeTimes(Connection& c, const CellRef& cell, const QString& floor)
{
    // Only cells of a type take-off with 内外区分 "1" are multiplied. A Null count gives 0, so such a
    // cell keeps its own quantity but adds nothing to the column total.
    if (cell.typeNo != 1 || cell.naigai != u"1")
        return 1;
    const Value n = c.scalar(QStringLiteral("SELECT ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4 WHERE ﾀｲﾌﾟｺｰﾄﾞ = ?"), {Value(floor)});
    return n.isNull() ? 0 : whole(n);
}

// Update_Tbl_BuiSumY: the room's cells of the given codes per floor from its
// calculated items (個所 × their sum), the column totals moved by the change.
void writeCells(Connection& c, const CellWrite& w, const OldSums& replaced)
{
    const CellRoom& room = w.room;
    const CellRef& cell = w.cell;
    // The cell's own codes are in the set even if no item is left under them; otherwise the cell
    // of a moved-away quantity would never be deleted. With wholeRoom the codes of all evaluated
    // items join in, each pair once.
    std::set<std::pair<QString, QString>> codes = {{cell.part, cell.finish}};
    if (w.wholeRoom)
        for (const CellItem& i : w.rows.items)
            codes.insert({txt(listCode(i.partCode)), txt(listCode(i.finishCode))});
    double places = 0;
    {
        // A blank 個所 or one that is no number counts as 1, while a written 0 stays 0 and makes the
        // quantity 0.
        bool ok = false;
        places = room.kosho.trimmed().toDouble(&ok);
        if (!ok)
            places = 1;
    }
    for (const auto& [part, finish] : codes) {
        qint64 delta = 0;
        for (const QString& floor : room.floors) {
            // Floor "ZZ" has no cells in the summary, so it adds nothing to the column total
            // either.
            if (floor == u"ZZ")
                continue;
            qint64 sum = 0;
            qint64 d9 = 0;
            int count = 0;
            const QString where = QStringLiteral(" WHERE タイプ区分 = ? AND 内外区分 = ? AND 仕上区分コード = ? AND 階コード = ? "
                                                 "AND 部屋コード = ? AND 部位コード = ? AND 仕上コード = ?");
            const Params key = {Value(cell.typeNo), Value(cell.naigai), Value(cell.sKbn), Value(floor), Value(room.roomNo),
                                Value(part), Value(finish)};
            // This short way needs w.rows to hold all items of the codes, as a typed quantity
            // does, or none at all, as the source of a plain move does. The destination of a move
            // holds only the items that arrive, so planMove sets wholeRoom for it and the stored
            // rows are read.
            if (!w.wholeRoom) {
                // The cell's items are all of the room's items of its codes:
                // their totals are the cell's sum, those replaced its old one.
                for (const CellItem& i : w.rows.items)
                    if (txt(listCode(i.partCode)) == part && txt(listCode(i.finishCode)) == finish) {
                        // Rounded to two places before it is added, just as the item's row is
                        // stored, so both ways arrive at the same sum.
                        sum += fixed4(round2(i.total));
                        const qint64 s = std::llabs(i.seqNo.toLongLong());
                        // The cell refers to the lowest item number among its items. The first
                        // item sets it, as the initial 0 would win every comparison.
                        d9 = count++ == 0 ? s : std::min(d9, s);
                    }
                const auto was = replaced.find({part, finish, floor});
                const qint64 old = was == replaced.end() ? 0 : qint64(std::llround(double(was->second) * places));
                const qint64 now = count == 0 ? 0 : qint64(std::llround(double(sum) * places));
                if (count == 0) {
                    c.execute(QStringLiteral("DELETE FROM 部位別集計縦軸") + where, key);
                } else {
                    Params p = {Value(platform::Currency::fromDouble(double(now) / 10000.0)), Value(d9)};
                    p.insert(p.end(), key.begin(), key.end());
                    // No row updated means that the cell doesn't exist yet, so it is inserted. The
                    // two new values must stand ahead of the key values in the parameters, in the
                    // order of the question marks.
                    if (c.execute(QStringLiteral("UPDATE 部位別集計縦軸 SET 数量 = ?, D9SEQ = ?") + where, p) == 0)
                        insertCell(c, w, floor, part, finish, places, d9, now);
                }
                // An example: the sum goes from 12.5 to 15 with 個所 2, so old is 250000 and now
                // 300000. For a building type that occurs 3 times the delta is 150000, which
                // raises the column total by 15.
                delta += (now - old) * typeTimes(c, cell, floor);
                continue;
            }
            // Reads the rows that writeCalculatedRows has stored just before in the same
            // transaction, so the two steps must not be swapped. Sorted by D9seq, the first record
            // gives the lowest item number.
            for (auto rs = c.query(QStringLiteral("SELECT 数量, D9seq FROM C_仕上拾D9 WHERE タイプ区分 = ? AND 仕上区分ｺｰﾄﾞ = ? "
                                                  "AND 階ｺｰﾄﾞ1 = ? AND 部屋NO = ? AND 仕上ﾘｽﾄｺｰﾄﾞ部位 = ? AND 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ? "
                                                  "ORDER BY D9seq"),
                                   {Value(cell.typeNo), Value(room.siageKbn), Value(floor), Value(room.roomNo), Value(part),
                                    Value(finish)});
                 !rs->eof(); rs->moveNext()) {
                sum += fixed4(num(rs->value(0)));
                if (count++ == 0)
                    d9 = whole(rs->value(1));
            }
            qint64 old = 0;
            bool had = false;
            // The old amount comes from the cell itself here, since the replaced sums cover only
            // the items that were evaluated or dropped, and refigureRoomCells passes none at all.
            if (auto rs = c.query(QStringLiteral("SELECT 数量 FROM 部位別集計縦軸") + where, key); !rs->eof()) {
                had = true;
                old = fixed4(num(rs->value(0)));
            }
            const qint64 now = count == 0 ? 0 : qint64(std::llround(double(sum) * places));
            if (count == 0) {
                if (had)
                    c.execute(QStringLiteral("DELETE FROM 部位別集計縦軸") + where, key);
            } else if (had) {
                Params p = {Value(platform::Currency::fromDouble(double(now) / 10000.0)), Value(d9)};
                p.insert(p.end(), key.begin(), key.end());
                c.execute(QStringLiteral("UPDATE 部位別集計縦軸 SET 数量 = ?, D9SEQ = ?") + where, p);
            } else {
                insertCell(c, w, floor, part, finish, places, d9, now);
            }
            delta += (now - old) * typeTimes(c, cell, floor);
        }
        // The changes of all floors are gathered first, so the column total is written once for a
        // pair of codes, and not at all if they cancel out.
        if (delta == 0)
            continue;
        const Params axis = {Value(cell.typeNo), Value(cell.naigai), Value(cell.sKbn), Value(part), Value(finish)};
        const QString where = QStringLiteral(" WHERE タイプ区分 = ? AND 内外区分 = ? AND 仕上区分ｺｰﾄﾞ = ? AND 部位コード = ? AND 仕上コード = ?");
        const Value total = c.scalar(QStringLiteral("SELECT 合計数量 FROM 部位別集計横軸") + where + QStringLiteral(" AND 仕上リスト内連番 = 1"), axis);
        // A Null total can mean an empty total or no such column. The count tells them apart: a
        // missing column is skipped, an empty total counts as 0 and takes the change.
        if (total.isNull() && c.scalar(QStringLiteral("SELECT COUNT(*) FROM 部位別集計横軸") + where, axis).toInt() == 0)
            continue;
        // The total is read from the column's first line, but the update leaves out 仕上リスト内連番, so
        // all lines of the column show the same new total.
        Params p = {Value(platform::Currency::fromDouble(double(fixed4(num(total)) + delta) / 10000.0))};
        p.insert(p.end(), axis.begin(), axis.end());
        c.execute(QStringLiteral("UPDATE 部位別集計横軸 SET 合計数量 = ?") + where, p);
    }
}

} // namespace

// Gathers the rows of one evaluated room without deleting or inserting. Rows stored earlier remain
// in the tables until the caller removes them.
void collectCalculated(Connection& project, const CellWrite& w, CalculatedRows& out) { writeCalculatedRows(project, w, &out); }

void insertCalculated(Connection& project, const CalculatedRows& rows)
{
    // The column lists must match the order in which writeCalculatedRows fills its rows, and the
    // list for the cells the order in collectRoomCells. Nothing is deleted here, so calling this
    // over rows still stored would double them.
    const QStringList ident = {QStringLiteral("タイプ区分"), QStringLiteral("D9seq"), QStringLiteral("仕上区分ｺｰﾄﾞ"),
                               QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"),
                               QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上")};
    const QStringList tail = {QStringLiteral("増減式2"), QStringLiteral("キー１"), QStringLiteral("キー２"),
                              QStringLiteral("ﾏｲﾅｽ部位"), QStringLiteral("ﾏｲﾅｽ仕上"), QStringLiteral("ﾏｲﾅｽ仕上計")};
    if (!rows.formulas.empty())
        project.bulkInsert(QStringLiteral("増減式"),
                           ident + QStringList{QStringLiteral("増減式"), QStringLiteral("増減式計算"), QStringLiteral("SEQ"), QStringLiteral("メモ")} + tail,
                           rows.formulas);
    if (!rows.formulasNew.empty())
        project.bulkInsert(QStringLiteral("増減式新"),
                           ident + QStringList{QStringLiteral("増減式"), QStringLiteral("増減式計算"), QStringLiteral("seq"), QStringLiteral("メモ"),
                                               QStringLiteral("行計")} + tail,
                           rows.formulasNew);
    if (!rows.items.empty())
        project.bulkInsert(QStringLiteral("C_仕上拾D9"),
                           ident + QStringList{QStringLiteral("数量"), QStringLiteral("ﾒﾓ"), QStringLiteral("キー１"), QStringLiteral("キー２")},
                           rows.items);
    if (!rows.cells.empty())
        project.bulkInsert(QStringLiteral("部位別集計縦軸"),
                           {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分コード"), QStringLiteral("階コード"),
                            QStringLiteral("部屋コード"), QStringLiteral("部屋名称ｺｰﾄﾞ"), QStringLiteral("部屋名称"), QStringLiteral("個所"),
                            QStringLiteral("D1SEQ"), QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("D9SEQ"),
                            QStringLiteral("数量"), QStringLiteral("横軸ＮＯ")},
                           rows.cells);
}

void collectRoomCells(const CellWrite& w, const std::map<std::pair<QString, QString>, Value>& numbers, CalculatedRows& out)
{
    // Does for a gathered room what writeCells does in the database, but leaves the column totals
    // alone. 個所 follows the same rule: 1 when it is no number.
    const CellRoom& room = w.room;
    bool ok = false;
    double places = room.kosho.trimmed().toDouble(&ok);
    if (!ok)
        places = 1;
    // By list codes: the items' sum and the first item's number.
    std::map<std::pair<QString, QString>, std::pair<qint64, qint64>> sums;
    for (const CellItem& i : w.rows.items) {
        const std::pair<QString, QString> code{txt(listCode(i.partCode)), txt(listCode(i.finishCode))};
        const qint64 seq = std::llabs(i.seqNo.toLongLong());
        // A fresh entry starts with sum 0 and this item's number. Items 12 and 9 of the same codes
        // with totals 1.5 and 2.25 end as 37500 and number 9; with 個所 2 the cell gets 7.5.
        auto [it, fresh] = sums.try_emplace(code, 0, seq);
        it->second.first += fixed4(round2(i.total));
        if (!fresh)
            it->second.second = std::min(it->second.second, seq);
    }
    std::vector<std::vector<Value>> rows;
    for (const QString& floor : room.floors) {
        if (floor == u"ZZ")
            continue;
        for (const auto& [code, sum] : sums) {
            // The column numbers are handed in by the caller instead of being queried for each
            // cell; codes without an entry get Null.
            const auto n = numbers.find(code);
            rows.push_back({Value(w.cell.typeNo), Value(w.cell.naigai), Value(w.cell.sKbn), Value(floor), Value(room.roomNo),
                            Value(room.nameCode), Value(room.name), Value(platform::Currency::fromDouble(places)),
                            Value(w.cell.d1seq.trimmed().toLongLong()), Value(code.first), Value(code.second), Value(sum.second),
                            Value(platform::Currency::fromDouble(double(std::llround(double(sum.first) * places)) / 10000.0)),
                            n == numbers.end() ? Value::null() : n->second});
        }
    }
    out.cells.insert(out.cells.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

void refigureRoomCells(Connection& project, const CellRef& cell, const CellRoom& room)
{
    // Builds a CellWrite that has nothing but codes in its items, which is enough: with wholeRoom,
    // writeCells reads the quantities from the calculated rows. One floor serves to find the codes
    // because items are stored for every floor of the room. No transaction is opened here.
    CellWrite w;
    w.cell = cell;
    w.room = room;
    w.wholeRoom = true;
    for (auto rs = project.query(QStringLiteral("SELECT DISTINCT 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上 FROM C_仕上拾D9 WHERE タイプ区分 = ? "
                                                "AND 仕上区分ｺｰﾄﾞ = ? AND 階ｺｰﾄﾞ1 = ? AND 部屋NO = ?"),
                                 {Value(cell.typeNo), Value(room.siageKbn), Value(room.floors.value(0, room.floor1)),
                                  Value(room.roomNo)});
         !rs->eof(); rs->moveNext()) {
        CellItem i;
        i.partCode = txt(rs->value(0));
        i.finishCode = txt(rs->value(1));
        w.rows.items.push_back(i);
    }
    if (w.rows.items.empty())
        return;
    // writeCells also handles the cell's own codes, so they are set to a pair that was found. Left
    // as passed in, a pair without items would have its cell deleted.
    w.cell.part = w.rows.items.front().partCode;
    w.cell.finish = w.rows.items.front().finishCode;
    writeCells(project, w, {});
}

void writeCell(Connection& project, const CellWrite& w, WriteProbe* probe)
{
    // One transaction, so lines, rows and cells change together or not at all. The calculated rows
    // come before the cells, which need both the replaced sums and, for a whole room, the new
    // rows.
    platform::db::inLockedTransaction(project, kAxis, [&] {
        probeStep(probe, "take-off lines");
        writeLines(project, w);
        probeStep(probe, "calculated rows");
        const OldSums replaced = writeCalculatedRows(project, w);
        probeStep(probe, "cells");
        writeCells(project, w, replaced);
        probeStep(probe, "end");
    });
}

std::optional<Refusal> SS3_SuuDirectUpdate(Connection& project, const CellRef& cell, const QString& typed, WriteProbe* probe)
{
    // A blank entry means 0, and 0 empties the cell: the take-off lines, calculated rows and
    // summary cells of these codes are removed.
    QString q = typed.trimmed();
    if (q.isEmpty())
        q = QStringLiteral("0");
    bool ok = false;
    const double value = q.toDouble(&ok);
    if (!ok)
        return Refusal{QStringLiteral("入力が不正です"), cell.col, 0, platform::mb::Exclamation};
    CellWrite w;
    w.cell = cell;
    // The room is read again from the database by its ＳＥＱＮＯ; if it is no longer there, the entry
    // is refused before anything is written.
    w.room = readCellRoom(project, cell.typeNo, cell.d1seq, floorList(project, cell.typeNo));
    if (!w.room.found)
        return Refusal{QStringLiteral("入力が不正です"), cell.col, 0, platform::mb::Exclamation};
    const QString t = lineTable(cell.typeNo);
    // The room's items of the codes: all go; the first keeps its key.
    qint32 key2 = 0;
    qint64 seq = 0;
    for (auto rs = project.query(QStringLiteral("SELECT キー２, ＳＥＱＮＯ, キー３ FROM %1 WHERE キー１ = ? AND 仕上部位ｺｰﾄﾞ = ? "
                                                "AND 仕上仕上ｺｰﾄﾞ = ? ORDER BY キー２, キー３")
                                     .arg(t),
                                 {Value(w.room.key1), Value(cell.part), Value(cell.finish)});
         !rs->eof(); rs->moveNext()) {
        const qint64 s = whole(rs->value(1));
        // The number of every line is put in, though the calculated rows go by item; a number that
        // has no calculated rows deletes nothing.
        w.dropped.insert(int(s));
        // Only a line with キー３ 1 can hand on its keys. Reusing them keeps the item at its place
        // among the room's items, which matters for registers defined by items before it.
        if (key2 == 0 && whole(rs->value(2)) == 1) {
            key2 = qint32(whole(rs->value(0)));
            seq = s;
        }
    }
    if (value != 0) {
        if (key2 == 0) {
            // A new item goes behind the last one of the room, with the next ＳＥＱＮＯ of the whole
            // table.
            key2 = maxKey2(project, cell.typeNo, w.room.key1) + 1;
            seq = OD9_SEQSrch(project, cell.typeNo) + 1;
        }
        ItemLines item;
        item.key2 = key2;
        item.seqNo = seq;
        item.lines.push_back({QString(), QString(), q, seq});
        w.items.push_back(item);
        const QString s = QString::number(seq);
        // The typed number serves as formula, as substituted formula and as shown text alike. The
        // formula keeps all its decimals while the quantity is rounded: 12.346 is stored as the
        // formula "12.346" and the quantity 12.35.
        w.rows.line({s, QString(), q, q, q, value, 1, key2, cell.part, cell.finish});
        w.rows.item({s, round2(value), key2, cell.part, cell.finish});
    }
    try {
        writeCell(project, w, probe);
    } catch (const platform::Error& e) {
        // A timeout is answered with the busy message, any other database error with its own text.
        // Column and row are 0, as no cell is at fault.
        return Refusal{e.number() == platform::err::Timeout ? kBusy : e.description(), 0, 0, platform::mb::Exclamation};
    }
    return std::nullopt;
}

namespace {

// The stored items of a room's cell: their keys and lines (memo, code,
// formula, ＳＥＱＮＯ) in key order.
std::vector<ItemLines> storedItems(Connection& c, int typeNo, qint64 key1, const QString& part, const QString& finish,
                                   bool& minus)
{
    std::vector<ItemLines> out;
    minus = false;
    for (auto rs = c.query(QStringLiteral("SELECT キー２, メモ, 自動演算, 増減式, ＳＥＱＮＯ, ﾏｲﾅｽ仕上 FROM %1 WHERE キー１ = ? "
                                          "AND 仕上部位ｺｰﾄﾞ = ? AND 仕上仕上ｺｰﾄﾞ = ? ORDER BY キー２, キー３")
                               .arg(lineTable(typeNo)),
                           {Value(key1), Value(part), Value(finish)});
         !rs->eof(); rs->moveNext()) {
        const qint32 key2 = qint32(whole(rs->value(0)));
        // A new item starts where キー２ changes, which relies on the sort order of the query. The
        // item takes the ＳＥＱＮＯ of its first line.
        if (out.empty() || out.back().key2 != key2) {
            out.push_back({});
            out.back().key2 = key2;
            out.back().seqNo = whole(rs->value(4));
        }
        out.back().lines.push_back({txt(rs->value(1)).trimmed(), txt(rs->value(2)).trimmed(), txt(rs->value(3)).trimmed(),
                                    whole(rs->value(4))});
        // One line with a ﾏｲﾅｽ仕上 is enough to mark the whole cell.
        minus = minus || !txt(rs->value(5)).trimmed().isEmpty();
    }
    return out;
}

} // namespace

bool Chk_MinusData(Connection& project, const CellRef& cell)
{
    // Only the flag is wanted, the items read along with it are dropped. A room that isn't found
    // counts as having none.
    const CellRoom room = readCellRoom(project, cell.typeNo, cell.d1seq, floorList(project, cell.typeNo));
    if (!room.found)
        return false;
    bool minus = false;
    storedItems(project, cell.typeNo, room.key1, cell.part, cell.finish, minus);
    return minus;
}

std::optional<Refusal> planMove(Connection& project, QuantityEngine& engine, const CellRef& from, const CellRef& to,
                                MovePlan& out)
{
    // Works out both sides of a move and evaluates all formulas, but writes nothing. Starting from
    // an empty plan keeps moves false on every refusal, even when the plan is already partly
    // filled.
    out = MovePlan{};
    CellWrite& src = out.src;
    CellWrite& dst = out.dst;
    const bool sameRoom = from.d1seq.trimmed() == to.d1seq.trimmed();
    if (sameRoom && from.col == to.col)
        return Refusal{kMoveSameDetail, to.col, 0, platform::mb::Critical};
    const QStringList floors = floorList(project, from.typeNo);
    src.cell = from;
    dst.cell = to;
    src.room = readCellRoom(project, from.typeNo, from.d1seq, floors);
    // Within one room the head row is read once, and both sides share the same keys and floors.
    dst.room = sameRoom ? src.room : readCellRoom(project, to.typeNo, to.d1seq, floors);
    if (!src.room.found || !dst.room.found)
        return Refusal{kMoveSameDetail, to.col, 0, platform::mb::Critical};
    bool minus = false;
    const std::vector<ItemLines> moving = storedItems(project, from.typeNo, src.room.key1, from.part, from.finish, minus);
    bool destMinus = false;
    // The destination's stored items go first into its list, since writeLines replaces all lines
    // of the codes and would otherwise lose them when the moved ones arrive.
    dst.items = storedItems(project, to.typeNo, dst.room.key1, to.part, to.finish, destMinus);
    if (destMinus)
        return Refusal{kMoveMinus, to.col, 0, platform::mb::Exclamation};
    // In a type take-off the first floor code is the building type, so a quantity can't go from
    // one type to another.
    if (to.typeNo == 1 && src.room.floor1 != dst.room.floor1)
        return Refusal{kMoveOtherType, to.col, 0, platform::mb::Exclamation};
    // An empty source cell is no refusal: the plan goes back with moves false, and writeMove does
    // nothing.
    if (moving.empty())
        return std::nullopt;
    // src.items stays empty, so the source's lines are deleted and not written again; the numbers
    // listed here take its calculated rows with them.
    for (const ItemLines& i : moving)
        src.dropped.insert(int(i.seqNo));
    // The moved items in the destination room: an in-row move keeps their
    // keys and numbers (their place among the room's items), a move to
    // another room puts them after its last item under new ＳＥＱＮＯ.
    qint32 key2 = sameRoom ? 0 : maxKey2(project, to.typeNo, dst.room.key1);
    qint64 seq = OD9_SEQSrch(project, to.typeNo);
    int rowsNeeded = 0;
    for (const ItemLines& i : moving)
        rowsNeeded += int(i.lines.size());
    platform::GridModel grid(suu::Cols, rowsNeeded);
    struct Span {
        qint32 key2;
        int first, last;
    };
    std::vector<Span> spans;
    int r = 0;
    bool usesMemory = false, definesMemory = false;
    for (const ItemLines& i : moving) {
        ItemLines moved;
        moved.key2 = sameRoom ? i.key2 : ++key2;
        // Grid rows count from 1, so the span of an item runs from the row after the last one
        // filled up to that row plus its number of lines.
        spans.push_back({moved.key2, r + 1, r + int(i.lines.size())});
        bool head = true;
        for (const ItemLines::Line& l : i.lines) {
            ItemLines::Line m = l;
            m.seqNo = sameRoom ? l.seqNo : ++seq;
            if (head)
                moved.seqNo = m.seqNo;
            ++r;
            grid.setText(suu::Memo, r, m.memo);
            grid.setText(suu::JidoEnzan, r, m.code);
            grid.setText(suu::Siki, r, m.formula);
            // Only the first row of an item carries its キー２; the rows that continue it leave the
            // column blank.
            grid.setText(suu::Key2, r, head ? QString::number(moved.key2) : QString());
            grid.setText(suu::SeqNo, r, QString::number(m.seqNo));
            // Any two letters in a row count as a possible register. A false hit costs only the
            // evaluation of the room's earlier items, which is left out when no moved formula has
            // such a pair.
            usesMemory = usesMemory || m.formula.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}")));
            definesMemory = definesMemory || !definedRegister(m.formula).isEmpty();
            head = false;
            moved.lines.push_back(m);
        }
        dst.items.push_back(std::move(moved));
    }
    const int winx = to.naigai == u"2" ? 1 : 0;
    QuantityEngine::Registers regs(2 * 27 * 27, 0.0);
    // Each moved item with the registers of the destination room's items
    // before it (the moved items themselves left out of the stored ones).
    qint32 prev = 0;
    for (const Span& sp : spans) {
        // With moved items at the keys 3 and 6, the stored items 1 and 2 come first, then the
        // moved 3, then 4 and 5, then 6, all on the same registers. Items next to each other have
        // nothing between them to evaluate. The null pointer keeps the stored items out of
        // dst.rows, as they are needed for their registers only.
        if (usesMemory && sp.key2 > prev + 1)
            engine.roomItems(project, nullptr, dst.room, prev + 1, sp.key2, regs, winx, to.typeNo);
        engine.gridItems(project, &dst.rows, dst.room, to.part, to.finish, to.unitCode, grid, sp.first, sp.last, regs, winx,
                         to.typeNo);
        prev = sp.key2;
    }
    const Refusal tooLong{QStringLiteral("増減式中のﾒﾓﾘ・建具記号に数値を代入した結果、\r\r文字数ｵｰﾊﾞｰのため計算できません。\r\r"
                                         "増減式を、複数行に分割して下さい。"),
                          to.col, 0, platform::mb::Critical};
    if (!dst.rows.tooLong.isEmpty())
        return tooLong;
    // A register of the moved lines leaves the source room: its later lines
    // are checked without them, and evaluated again (before anything is
    // written; a line left without its register refuses the move).
    if (definesMemory && !sameRoom) {
        bool broken = false;
        // Checked before the evaluation: one later line that depends on a register leaving with
        // the move is enough to refuse it.
        engine.checkLaterLines(project, src.room, moving.front().key2 - 1, from.part, from.finish, {}, from.typeNo,
                               [&](const QString&, qint64) { broken = true; });
        if (broken)
            return Refusal{kMoveMemory, to.col, 0, platform::mb::Critical};
        const int swinx = from.naigai == u"2" ? 1 : 0;
        QuantityEngine::Registers sregs(2 * 27 * 27, 0.0);
        qint32 before = 0;
        for (const ItemLines& i : moving) {
            // The moved items are stepped over and the rest runs on the same registers. Items
            // ahead of the first moved one can't be affected, so their rows aren't collected. With
            // the keys 2 and 5 moving, item 1 only fills registers, while 3, 4 and everything
            // after 5 are collected in src.rows.
            if (i.key2 > before + 1)
                engine.roomItems(project, before == 0 ? nullptr : &src.rows, src.room, before + 1, i.key2, sregs, swinx,
                                 from.typeNo);
            before = i.key2;
        }
        engine.roomItems(project, &src.rows, src.room, before + 1, 9999, sregs, swinx, from.typeNo);
        if (!src.rows.tooLong.isEmpty())
            return tooLong;
        // The items evaluated again may belong to other codes than the one moved, and their cells
        // have to follow.
        src.wholeRoom = true;
    }
    // The destination's cell from every item of its codes, old and moved.
    dst.wholeRoom = true;
    // Set last, so a plan is carried out only if it has passed every check above.
    out.moves = true;
    return std::nullopt;
}

void writeMove(Connection& project, const MovePlan& plan, WriteProbe* probe)
{
    if (!plan.moves)
        return;
    // writeCell runs a transaction of its own; this outer one ties the two together, so a quantity
    // can't leave one cell without arriving in the other.
    platform::db::inLockedTransaction(project, kAxis, [&] {
        // The source has to go first. In a move within one room the items keep their ＳＥＱＮＯ, and
        // the source deletes calculated rows by that number: written second, it would remove the
        // rows just stored for the destination.
        writeCell(project, plan.src, probe);
        writeCell(project, plan.dst, probe);
    });
}

std::optional<Refusal> SS3_SuuMove(Connection& project, QuantityEngine& engine, const CellRef& from, const CellRef& to,
                                   WriteProbe* probe)
{
    MovePlan plan;
    // A refusal ends here with the database unchanged, and a move that has nothing to carry
    // returns without one.
    if (auto refusal = planMove(project, engine, from, to, plan))
        return refusal;
    try {
        writeMove(project, plan, probe);
    } catch (const platform::Error& e) {
        return Refusal{e.number() == platform::err::Timeout ? kBusy : e.description(), 0, 0, platform::mb::Exclamation};
    }
    return std::nullopt;
}

} // namespace summaries::by_part_editor
