/*
 * Converts the finish take-off of the optical-reader work tables: the rooms go into `O_仕上拾Ｄ１`,
 * their lines into `O_仕上拾Ｄ９`. The room step has to run first, because the line step reads the room
 * table back, renumbers it and writes it again. The line step gathers sheet lines into items and
 * joins each item with its entry in `O_仕上ﾘｽﾄB1`, so that table has to be filled by then. Codes
 * have three characters while lines are grouped and looked up; finish codes change to their stored
 * form just before writing.
 */
#include "exchange/legacy/ocr_takeoff.h"

#include "common/code_text.h"
#include "common/name_text.h"
#include "exchange/legacy/ocr_codes.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace exchange::legacy {

namespace {

using platform::Value;

QString ocrTakeoffText(const Value& v) { return v.toDisplayText(); }

// A dimension as the sheet wrote it: leading blanks dropped, the blanks
// behind a digit read as zeros, right-aligned to `width` by blanks. A
// field that trims to nothing is not written (Null).
Value ocrDimension(const Value& v, int width)
{
    const QString s = ocrTakeoffText(v);
    if (s.trimmed().isEmpty())
        return Value::null();
    return OcrSizeForm(s, width);
}



// A code right-aligned to three characters by blanks (longer: its first
// three), the leading blanks as "0".
QString ocrCode3(const QString& s)
{
    // The size test keeps the padding count from going negative. "5" becomes "  5" and then "005",
    // "1234" is cut to "123", and an empty text ends as "000", which the line step treats as no
    // code.
    const QString t = s.size() >= 3 ? s.left(3) : QString(3 - s.size(), u' ') + s;
    return OcrLeadZero(t);
}

} // namespace

// Zero-fills a code but turns "000" back into three blanks, so "  7" gives "007" while "  0" and
// "000" both end blank. An empty text comes back empty.
QString Trans_Code_OCR(const QString& code)
{
    if (code.isEmpty())
        return code;
    const QString z = OcrLeadZero(code);
    return z == u"000" ? QStringLiteral("   ") : z;
}

// Writes one row per work row and answers their number. The values in `rows` follow `target` by
// position; 連番 and 枝番 go in twice, as themselves and as キー１ and キー２. The copy in キー２ keeps the
// sheet's branch number when OcrTrans_SiageD9 later replaces 枝番.
int OcrTrans_SiageD1(platform::db::Connection& project, platform::db::Connection& nameMaster, const OcrRoad& road)
{
    static const QStringList source{QStringLiteral("区分"),   QStringLiteral("連番"),           QStringLiteral("枝番"),
                                    QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"),        QStringLiteral("部屋ＮＯ"),
                                    QStringLiteral("元の部屋階"), QStringLiteral("元の部屋部屋ＮＯ"), QStringLiteral("部屋名称ｺｰﾄﾞ"),
                                    QStringLiteral("個所"),   QStringLiteral("最大寸法X"),      QStringLiteral("最大寸法Y"),
                                    QStringLiteral("ﾀｲﾌﾟ"),   QStringLiteral("増減寸法X"),      QStringLiteral("増減寸法Y"),
                                    QStringLiteral("天井"),   QStringLiteral("巾木"),           QStringLiteral("部分別ｺｰﾄﾞ")};
    QStringList target{
        QStringLiteral("区分"),       QStringLiteral("連番"),       QStringLiteral("枝番"),
        QStringLiteral("キー１"),     QStringLiteral("キー２"),     QStringLiteral("階ｺｰﾄﾞ1"),
        QStringLiteral("階ｺｰﾄﾞ2"),    QStringLiteral("部屋ＮＯ"),   QStringLiteral("元の部屋階"),
        QStringLiteral("元の部屋部屋ＮＯ"), QStringLiteral("部屋名称ｺｰﾄﾞ"), QStringLiteral("部屋名称"),
        QStringLiteral("個所"),       QStringLiteral("最大寸法Ｘ"), QStringLiteral("最大寸法Ｙ"),
        QStringLiteral("ﾀｲﾌﾟ"),       QStringLiteral("増減寸法Ｘ"), QStringLiteral("増減寸法Ｙ"),
        QStringLiteral("天井"),       QStringLiteral("巾木"),       QStringLiteral("部分別ｺｰﾄﾞ")};
    if (road.ver1)
        target << QStringLiteral("仕上区分ｺｰﾄﾞ") << QStringLiteral("場所名称ｺｰﾄﾞ") << QStringLiteral("場所名称");
    // Room names by lookup code, Null when no name table has it.
    OcrNameLookup names(nameMaster, road);
    auto roomName = [&](const QString& code) -> Value {
        const Value n = names.find(QStringLiteral("部屋名称"), QString(), code);
        if (n.isNull())
            return n;
        const QString t = ocrTakeoffText(n);
        return t.trimmed().isEmpty() ? QString(24, u' ') : OcrPadName(t, 24);
    };
    // A Ver.1 file's type: a blank, "1", "2" or "3" as it stands, anything
    // else one blank.
    auto type = [&](const Value& v) -> Value {
        if (!road.ver1)
            return v;
        const QString t = v.isNull() ? QString() : ocrTakeoffText(v);
        return t == u" " || t == u"1" || t == u"2" || t == u"3" ? t : QStringLiteral(" ");
    };
    std::vector<std::vector<Value>> rows;
    auto rs = project.query(QStringLiteral("SELECT ") + source.join(u", ") + QStringLiteral(" FROM O_V1仕上拾D1 ORDER BY 連番"));
    for (; !rs->eof(); rs->moveNext()) {
        auto v = [&](int i) { return rs->value(i); };
        const Value nameCode = v(8);
        Value name = Value::null();
        if (!nameCode.isNull()) {
            // The lookup uses the zero-filled code while the row keeps the code as read: "  5" is
            // searched as "005" and stored as "  5".
            const QString code = OcrLeadZero(ocrTakeoffText(nameCode));
            if (!code.isEmpty())
                name = roomName(code);
        }
        const Value portion = v(17);
        // A blank portion code is written as three blanks and not zero-filled, which would make it
        // "000"; Null stays Null. The dimensions are aligned to five characters, 巾木 to three.
        rows.push_back({v(0), v(1), v(2), v(1), v(2), v(3), v(4), v(5), v(6), v(7), nameCode, name, v(9),
                        ocrDimension(v(10), 5), ocrDimension(v(11), 5), type(v(12)), ocrDimension(v(13), 5),
                        ocrDimension(v(14), 5), ocrDimension(v(15), 5), ocrDimension(v(16), 3),
                        portion.isNull()                                   ? portion
                        : ocrTakeoffText(portion).trimmed().isEmpty() ? Value(QStringLiteral("   "))
                                                                           : Value(OcrLeadZero(ocrTakeoffText(portion)))});
        if (road.ver1)
            rows.back().insert(rows.back().end(), {Value(0), Value(QStringLiteral("   ")), Value(QString(24, u' '))});
    }
    rs.reset();
    project.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"), target, rows);
    return int(rows.size());
}

// Works in stages: read all lines, gather them into items, expand each item into rows, work out
// the numbers, rewrite the rooms, insert the lines. The rows wait in `out` until the end because
// their final 枝番 is known only once the rooms have been walked.
int OcrTrans_SiageD9(platform::db::Connection& project)
{
    static const QStringList listColumns{
        QStringLiteral("仕上名称ｺｰﾄﾞ科目"), QStringLiteral("仕上名称ｺｰﾄﾞ材料"), QStringLiteral("振替科目"),
        QStringLiteral("資料有無"),         QStringLiteral("集計ｺｰﾄﾞ"),
        QStringLiteral("仕上名称"),         QStringLiteral("規格名称ｺｰﾄﾞ分類"), QStringLiteral("規格名称ｺｰﾄﾞ規格"),
        QStringLiteral("規格名称"),         QStringLiteral("単位"),             QStringLiteral("変換係数")};
    // The finish list keeps its detail codes apart: eleven list columns.
    QStringList target{QStringLiteral("区分"),       QStringLiteral("連番Ｄ１"),       QStringLiteral("連番Ｄ９"),
                       QStringLiteral("枝番"),       QStringLiteral("キー１"),         QStringLiteral("キー２"),
                       QStringLiteral("キー３"),     QStringLiteral("仕上部位ｺｰﾄﾞ"),   QStringLiteral("仕上仕上ｺｰﾄﾞ"),
                       QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("罫線指示"),
                       QStringLiteral("自動演算"),   QStringLiteral("メモ"),           QStringLiteral("増減式")};
    target += listColumns;

    struct Line {
        QString kubun, part, finish, autoMark, memo, formula;
        int room = 0, item = 0;
        bool blankFinish = false;
    };
    std::vector<Line> src;
    {
        auto rs = project.query(QStringLiteral(
            "SELECT 区分, 連番D1, 連番D9, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 自動演算, ﾒﾓ, 増減式 FROM O_V1仕上拾D9 "
            "ORDER BY 連番D1, 連番D9, 枝番"));
        for (; !rs->eof(); rs->moveNext()) {
            Line l;
            l.kubun = ocrTakeoffText(rs->value(0));
            l.room = int(rs->value(1).isNull() ? 0 : rs->value(1).toInt());
            l.item = int(rs->value(2).isNull() ? 0 : rs->value(2).toInt());
            l.part = ocrTakeoffText(rs->value(3));
            l.finish = ocrTakeoffText(rs->value(4));
            // Taken from the raw text, because ocrCode3 turns a blank code into "000" and the
            // difference between blank and zero would be lost.
            l.blankFinish = l.finish.trimmed().isEmpty();
            l.autoMark = ocrTakeoffText(rs->value(5));
            l.memo = ocrTakeoffText(rs->value(6));
            l.formula = ocrTakeoffText(rs->value(7));
            src.push_back(std::move(l));
        }
    }
    // The prepared finish-list values of an entry, by part and finish code.
    std::map<std::pair<QString, QString>, std::vector<std::vector<Value>>> entries;
    // An entry without rows is cached too, so a pair of codes the list does not know is queried
    // only once. The returned reference stays valid while further entries are added, since
    // std::map does not move its elements.
    auto entryOf = [&](const QString& part, const QString& finish) -> const std::vector<std::vector<Value>>& {
        const auto key = std::make_pair(part, finish);
        auto it = entries.find(key);
        if (it != entries.end())
            return it->second;
        std::vector<std::vector<Value>> lines;
        auto rs = project.query(QStringLiteral("SELECT 連番, ") + listColumns.join(u", ") +
                                    QStringLiteral(" FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? ORDER BY 連番, 枝番"),
                                {part, kyotu::SiageCd_Fmt(finish)});
        // More than one list entry may answer to the same pair of codes; only the lines sharing
        // the first 連番 are taken. With 4, 4 and 9 the loop stops after two lines.
        const Value first = rs->eof() ? Value() : rs->value(0);
        for (; !rs->eof() && rs->value(0) == first; rs->moveNext()) {
            std::vector<Value> p;
            for (int i = 0; i < 11; ++i) {
                const QString s = ocrTakeoffText(rs->value(i + 1));
                const bool blank = s.trimmed().isEmpty();
                static const int blanks[11] = {3, 3, 3, 1, 2, 40, 3, 3, 40, 1, 6};
                // Codes are zero-filled, names brought to 40 and the remaining columns kept as
                // read. A blank becomes blanks of the column's width in each case, so a blank code
                // does not turn into "000".
                switch (i) {
                case 0: case 1: case 2: case 4: case 6: case 7:
                    p.push_back(blank ? QString(blanks[i], u' ') : OcrLeadZero(s));
                    break;
                case 5: case 8:
                    p.push_back(blank ? QString(40, u' ') : OcrPadName(s, 40));
                    break;
                default:
                    p.push_back(blank ? QString(blanks[i], u' ') : s);
                    break;
                }
            }
            lines.push_back(std::move(p));
        }
        return entries.emplace(key, std::move(lines)).first->second;
    };

    std::vector<std::vector<Value>> out;
    int branch = 1, lineCounter = 0, previousItem = 0;
    // `lines` points into `src`, which is complete before the grouping starts and does not change
    // afterwards, so the pointers stay valid.
    struct Item {
        QString kubun, part, finish;
        int room = 0, item = 0;
        std::vector<const Line*> lines;
    };
    auto writeItem = [&](const Item& it) {
        const bool usable = !it.finish.trimmed().isEmpty() && it.finish != u"000";
        const std::vector<std::vector<Value>>* entry = usable ? &entryOf(it.part, it.finish) : nullptr;
        const Value kubun = it.kubun.isEmpty() ? Value::null() : Value(it.kubun);
        auto base = [&](std::vector<Value>& row, bool firstKey) {
            // The row's number within its item. It restarts at 1 when the caller allows it and the
            // item number differs from the last one written; otherwise it counts on from the
            // previous row.
            const int key3 = (firstKey && it.item != previousItem) ? 1 : lineCounter + 1;
            lineCounter = key3;
            row = {kubun, it.room, it.item, branch, it.room, it.item, key3, it.part, it.finish};
        };
        auto formulaOf = [&](size_t j, std::vector<Value>& row) {
            // Empty texts of a sheet line are written as Null, while a row beyond the item's sheet
            // lines gets blanks of fixed width: 1, 20 and 54.
            if (j < it.lines.size()) {
                const Line& l = *it.lines[j];
                row.push_back(l.autoMark.isEmpty() ? Value::null() : Value(l.autoMark));
                row.push_back(l.memo.isEmpty() ? Value::null() : Value(l.memo));
                row.push_back(l.formula.isEmpty() ? Value::null() : Value(l.formula));
            } else {
                row.push_back(QStringLiteral(" "));
                row.push_back(QString(20, u' '));
                row.push_back(QString(54, u' '));
            }
        };
        if (entry && !entry->empty()) {
            // The longer side decides the number of rows. Two sheet lines against three list lines
            // give three rows, the last with blank formula fields; three against one give three
            // rows, the last two with Null in the eleven list columns.
            const size_t n = std::max(it.lines.size(), entry->size());
            for (size_t j = 0; j < n; ++j) {
                std::vector<Value> row;
                base(row, true);
                row.push_back(j == 0 ? it.part : QStringLiteral("   "));
                row.push_back(j == 0 ? it.finish : QStringLiteral("   "));
                row.push_back(j == 0 ? 1 : 0);
                formulaOf(j, row);
                if (j < entry->size())
                    row.insert(row.end(), (*entry)[j].begin(), (*entry)[j].end());
                else
                    row.insert(row.end(), 11, Value::null());
                out.push_back(std::move(row));
                ++branch;
                // Set after each row and not after the loop: `base` is called here with `firstKey`
                // true for every row, and this makes the second row count on instead of starting
                // at 1 again.
                previousItem = it.item;
            }
        } else {
            static const std::vector<Value> blankList{QStringLiteral("   "), QStringLiteral("   "), QStringLiteral("   "),
                                                      QStringLiteral(" "),   QStringLiteral("  "),  QString(40, u' '),
                                                      QStringLiteral("   "), QStringLiteral("   "), QString(40, u' '),
                                                      QStringLiteral(" "),   QStringLiteral("   ")};
            for (size_t j = 0; j < it.lines.size(); ++j) {
                std::vector<Value> row;
                base(row, j == 0);
                if (j == 0) {
                    row.push_back(it.part);
                    row.push_back(it.finish);
                    row.push_back(kyotu::LZeroToSpace(it.finish).toDisplayText().trimmed().isEmpty() ? 0 : 1);
                } else {
                    // Later lines: the item's codes stay on the line, its
                    // list codes blank and no rule.
                    row.push_back(QStringLiteral("   "));
                    row.push_back(QStringLiteral("   "));
                    row.push_back(0);
                }
                formulaOf(j, row);
                row.insert(row.end(), blankList.begin(), blankList.end());
                out.push_back(std::move(row));
                ++branch;
            }
            previousItem = it.item;
        }
    };

    Item cur;
    // Opens a new item with an empty line list; the loop adds the line itself. A part of "000"
    // goes back to blanks, whereas the finish keeps "000", which writeItem recognises as no code.
    auto header = [&](const Line& l) {
        cur = Item{};
        cur.kubun = l.kubun;
        cur.room = l.room;
        cur.item = l.item;
        cur.part = ocrCode3(l.part);
        if (cur.part == u"000")
            cur.part = QStringLiteral("   ");
        cur.finish = ocrCode3(l.finish);
    };
    size_t i = 0;
    if (!src.empty())
        header(src[0]);
    while (i < src.size()) {
        const Line& l = src[i];
        if (l.blankFinish) {
            cur.room = l.room;
            cur.item = l.item;
        }
        if (l.room == cur.room && l.item == cur.item) {
            cur.lines.push_back(&l);
            ++i;
            if (i < src.size())
                continue;
        }
        writeItem(cur);
        // The line that did not fit has not been consumed. The new item takes its numbers, so the
        // next pass is bound to add it and the loop moves on.
        if (i < src.size())
            header(src[i]);
    }
    // The finish list keys its finishes by the ten-character stored form of
    // the code, so the lines carry their finish codes in that form too; a
    // blank code stays as the sheet left it (a later line of an item), and
    // the part codes keep their three characters.
    for (auto& row : out)
        for (const size_t c : {size_t(8), size_t(10)})
            if (!OcrBlank(row[c]))
                row[c] = kyotu::SiageCd_Fmt(row[c]);
    // The renumbering of the rooms and lines as one running number (the
    // numbers eda_no_set::D1D9_EdaNoSet gives), worked out before the lines
    // are written: each room in the order of 連番 and 枝番, then its lines in
    // the order of 連番D1, 連番D9 and 枝番.
    std::vector<size_t> order(out.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto num = [&](size_t i, int col) { return out[i][size_t(col)].toInt(); };
    // The sort needs the provisional numbers `writeItem` put in column 3, which keep an item's
    // rows in written order. It therefore has to come before the room loop, which overwrites that
    // column.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::make_tuple(num(a, 1), num(a, 2), num(a, 3)) < std::make_tuple(num(b, 1), num(b, 2), num(b, 3));
    });
    std::map<std::int64_t, std::vector<size_t>> linesOfRoom;
    for (size_t i : order)
        linesOfRoom[num(i, 1)].push_back(i);
    // The rooms this conversion wrote are written again with their numbers
    // (one read, one delete, one bulk insert, not a statement per room).
    {
        // Each column is read and written back, so values this step does not change, キー２ among
        // them, survive the delete.
        auto rooms = project.query(QStringLiteral("SELECT * FROM O_仕上拾Ｄ１ ORDER BY 連番, 枝番"));
        QStringList cols;
        for (int i = 0; i < rooms->fieldCount(); ++i)
            cols << rooms->field(i).name;
        const int link = rooms->fieldIndex(QStringLiteral("連番"));
        const int branchAt = rooms->fieldIndex(QStringLiteral("枝番"));
        std::vector<std::vector<Value>> renumbered;
        int a = 1;
        for (; !rooms->eof(); rooms->moveNext()) {
            std::vector<Value> r;
            for (int i = 0; i < rooms->fieldCount(); ++i)
                r.push_back(rooms->value(i));
            // A room takes the next number and its lines the ones after it: two rooms with two
            // lines and one line give 1, then 2 and 3, then 4, then 5.
            r[size_t(branchAt)] = a++;
            if (!r[size_t(link)].isNull()) {
                const auto it = linesOfRoom.find(r[size_t(link)].toInt());
                // Lines whose 連番Ｄ１ matches no room are not reached here and keep their provisional
                // number.
                if (it != linesOfRoom.end())
                    for (size_t i : it->second)
                        out[i][3] = a++;
            }
            renumbered.push_back(std::move(r));
        }
        rooms.reset();
        project.execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１"));
        project.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"), cols, renumbered);
    }
    project.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"), target, out);
    return int(out.size());
}

} // namespace exchange::legacy
