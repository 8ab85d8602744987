/*
 * Converts the finish-list work lines into project lines in memory and writes them in one bulk
 * insert. All work lines are loaded first, because a recall or a finish-code reference may point
 * at a line before or after its own. A single pass then gives each line its keys and carried codes
 * and fills in its names, a reference growing into several lines where needed. After that the head
 * lines get their output order, the finish codes are widened and the detail columns appended. The
 * cost-item symbol lookup shared with the other conversion steps is here too.
 */
#include "exchange/legacy/ocr_finishlist.h"

#include "app/schema/builder.h"
#include "exchange/legacy/ocr_codes.h"
#include "exchange/older/vxm_import.h"
#include "common/code_text.h"
#include "common/name_text.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace exchange::legacy {

namespace {

using platform::Value;




// The columns of a work line, by index.
enum OcrListCol {
    // The order must match the SELECT in OcrTrans_SiageList, whose columns are read by index.
    kLKubun, kLItem, kLPart, kLFinish, kLMemM, kLMemSym, kLNameKamoku, kLNameZairyo, kLFurikae, kLSiryo, kLShukei,
    kLName, kLSpecClass, kLSpecCode, kLSpecName, kLUnit, kLFactor, kLDetail, kLColCount
};

// The target columns, by index.
enum OcrListOut {
    // The order must match the column list of the bulk insert. The place columns and the detail
    // code stand last because the end of a row is cut off and rebuilt before the insert.
    kOKubun, kOKey1, kORen, kOEda, kORule, kOListPart, kOListFinish, kOPart, kOFinish, kONameKamoku, kONameZairyo,
    kOFurikae, kOSiryo, kOShukei, kOName, kOSpecClass, kOSpecCode, kOSpecName, kOUnit, kOFactor, kOQty, kOOrder,
    kOPlaceCode, kOPlaceName, kODetail, kOColCount
};

} // namespace

QString OcrKamokuCodes::Trans_Code_Kamoku_OCR(const QString& code)
{
    const QString z = OcrLeadZero(code);
    if (z == u"000")
        return QStringLiteral("   ");
    QString rest = z;
    // Zeros go wherever they stand, so "00A" and "A00" both look up "A". "110" leaves "11", which
    // sorts below "A", and the zero-filled "110" comes back.
    rest.remove(u'0');
    if (rest < u"A" || rest > u"Z")
        return z;
    return symbolCode(rest);
}

QString OcrKamokuCodes::Trans_Code_Kamoku(const QString& code)
{
    const QString z = OcrLeadZero(code);
    if (z == u"000")
        return QStringLiteral("   ");
    // Only the first character decides: "A00" looks up "A", while "00A" begins with a digit and is
    // returned unchanged.
    const QString first = z.left(1);
    if (first < u"A" || first > u"Z")
        return z;
    return symbolCode(first);
}

QString OcrKamokuCodes::symbolCode(const QString& symbol)
{
    auto it = found_.find(symbol);
    if (it == found_.end()) {
        // A symbol the master lacks is stored as an empty text too, so each symbol costs one query
        // at most for the life of the object.
        auto rs = symbols_.query(QStringLiteral("SELECT 科目ｺｰﾄﾞ FROM 科目記号 WHERE 科目記号 = ?"), {symbol});
        it = found_.emplace(symbol, rs->eof() ? QString() : OcrLeadZero(rs->value(0).toDisplayText())).first;
    }
    return it->second;
}

int OcrTrans_SiageList(platform::db::Connection& project, platform::db::Connection& nameMaster, OcrKamokuCodes& codes,
                       const OcrRoad& road)
{
    // Held whole, in branch order, since the searches below run over the entire list and not just
    // the lines already passed.
    std::vector<std::vector<Value>> work;
    {
        auto rs = project.query(QStringLiteral(
            "SELECT 区分, 連番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, ﾒﾓﾘｰM, ﾒﾓﾘｰ記号, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, "
            "振替科目, 資料有無, 集計ｺｰﾄﾞ, 仕上名称, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 規格名称, 単位, 変換係数, 細目 "
            "FROM O_V1仕上ﾘｽﾄB1 ORDER BY 枝番"));
        for (; !rs->eof(); rs->moveNext()) {
            std::vector<Value> w;
            for (int i = 0; i < kLColCount; ++i)
                w.push_back(rs->value(i));
            work.push_back(std::move(w));
        }
    }
    auto text = [](const Value& v) { return v.toDisplayText(); };
    // A name of `table` by cost item and code, 40 blanks when none or blank.
    OcrNameLookup names(nameMaster, road);
    auto lookup = [&](const QString& table, const QString& group, const QString& item) {
        const QString n = text(names.find(table, group.isNull() ? QStringLiteral("") : group, item));
        return n.trimmed().isEmpty() ? QString(40, u' ') : OcrPadName(n, 40);
    };
    // The names of line S into row T.
    auto fill = [&](const std::vector<Value>& s, std::vector<Value>& t) {
        // These stay null when their column is NULL, and the target column then stays NULL as
        // well; a blank column gives three blanks instead.
        QString k, r, c, g;
        if (!s[kLNameKamoku].isNull()) {
            k = OcrBlank(s[kLNameKamoku]) ? QStringLiteral("   ") : codes.code(text(s[kLNameKamoku]));
            t[kONameKamoku] = k;
        }
        if (!s[kLNameZairyo].isNull()) {
            r = OcrBlank(s[kLNameZairyo]) ? QStringLiteral("   ") : OcrLeadZero(text(s[kLNameZairyo]));
            t[kONameZairyo] = r;
        }
        // A blank transfer item takes the line's own cost item. This must come before the name
        // step, which may blank the stored cost item but not k.
        t[kOFurikae] = OcrBlank(s[kLFurikae]) ? Value(k) : Value(codes.code(text(s[kLFurikae])));
        if (!s[kLSiryo].isNull())
            t[kOSiryo] = s[kLSiryo];
        // the line's one detail code, for every finish class and side
        if (!s[kLDetail].isNull())
            t[kODetail] = s[kLDetail];
        if (!s[kLShukei].isNull())
            t[kOShukei] = OcrBlank(s[kLShukei]) ? QStringLiteral("  ") : OcrLeadZero(text(s[kLShukei]));
        // A name by its code, or the sheet's own free text in full width.
        auto name = [&](int codeAt, int nameAt, int outCodeA, int outCodeB, const QString& table, const QString& group,
                        const QString& item) {
            // A given code wins over the sheet's free text, even when the master has no name for
            // it: the result is then 40 blanks, not the text.
            if (!item.trimmed().isEmpty())
                return lookup(table, group, item);
            if (OcrBlank(s[nameAt]))
                return QString(40, u' ');
            Q_UNUSED(codeAt);
            // A free-text name stands without a code, so both stored codes are blanked. The local
            // k and c are untouched and still serve the specification lookup below.
            t[outCodeA] = QStringLiteral("   ");
            t[outCodeB] = QStringLiteral("   ");
            return OcrPadName(func::ConvWidth(kyotu::RTrim(text(s[nameAt])), func::WidthMode::Full), 40);
        };
        t[kOName] = name(kLNameZairyo, kLName, kONameKamoku, kONameZairyo, QStringLiteral("材料名称"), k, r);
        if (!s[kLSpecClass].isNull()) {
            c = OcrBlank(s[kLSpecClass]) ? QStringLiteral("   ") : codes.code(text(s[kLSpecClass]));
            t[kOSpecClass] = c;
        }
        if (!s[kLSpecCode].isNull()) {
            g = OcrBlank(s[kLSpecCode]) ? QStringLiteral("   ") : OcrLeadZero(text(s[kLSpecCode]));
            t[kOSpecCode] = g;
        }
        // The cost item is borrowed for the lookup only; the stored specification class was set
        // above and stays blank.
        if (c.trimmed().isEmpty())
            c = k;
        t[kOSpecName] = name(kLSpecCode, kLSpecName, kOSpecClass, kOSpecCode, QStringLiteral("摘要名称"), c, g);
        if (!s[kLUnit].isNull())
            t[kOUnit] = s[kLUnit];
        // A blank factor on a sheet leaves the target NULL; on the Ver.1 road it is copied as it
        // stands.
        if (!OcrBlank(s[kLFactor]))
            t[kOFactor] = kyotu::LZeroToSpace(text(kyotu::SpaceToZeroB(s[kLFactor]))).toDisplayText();
        else if (road.ver1 && !s[kLFactor].isNull())
            t[kOFactor] = s[kLFactor];
    };

    std::vector<std::vector<Value>> out;
    // The part and finish of the last line that gave a finish code; the lines below it inherit
    // them.
    QString carriedPart = QStringLiteral("   "), carriedFinish;
    std::int64_t previousItem = 0;
    // A Ver.1 file numbers the lines of an item 1, 2, 3, a sheet 100, 200, 300.
    const int step = road.ver1 ? 1 : 100;
    int branch = step;
    auto save = [&](std::vector<Value>& t) {
        if (road.ver1) {
            t[kOPlaceCode] = QStringLiteral("   ");
            t[kOPlaceName] = QString(24, u' ');
        }
        t[kOQty] = QStringLiteral("     ");
        // Counts the rows written, so keys run 1, 2, 3 without gaps even where a line is
        // discarded. The row is moved into the list next, so a caller must not use it after
        // saving.
        t[kOKey1] = int(out.size()) + 1;
        out.push_back(std::move(t));
    };
    for (const auto& w : work) {
        std::vector<Value> t(kOColCount, Value::null());
        t[kOKubun] = w[kLKubun];
        t[kORen] = w[kLItem];
        const std::int64_t item = w[kLItem].isNull() ? 0 : w[kLItem].toInt();
        // A change of item number starts a new item, with a rule on its first line. On a sheet,
        // items 5, 5, 6 get rules 1, 0, 1 and branches 100, 200, 100. This relies on the lines of
        // an item standing together in the work order.
        if (item != previousItem) {
            t[kORule] = 1;
            branch = step;
        } else {
            t[kORule] = 0;
        }
        previousItem = item;
        t[kOEda] = branch;
        const bool finishGiven = !OcrBlank(w[kLFinish]);
        // The list columns keep what the line itself says, the other two the carried codes. After
        // a line with part 010 and finish 020, a line with both blank keeps blank list codes but
        // gets 010 and 020 as its part and finish. A part is carried on only from a line that also
        // gives a finish.
        if (!w[kLPart].isNull()) {
            const bool blank = OcrBlank(w[kLPart]);
            t[kOListPart] = blank ? w[kLPart] : Value(OcrLeadZero(text(w[kLPart])));
            if (finishGiven)
                carriedPart = blank ? QStringLiteral("   ") : OcrLeadZero(text(w[kLPart]));
            t[kOPart] = carriedPart;
        }
        if (!w[kLFinish].isNull()) {
            t[kOListFinish] = finishGiven ? Value(OcrLeadZero(text(w[kLFinish]))) : w[kLFinish];
            if (finishGiven)
                carriedFinish = OcrLeadZero(text(w[kLFinish]));
            t[kOFinish] = carriedFinish;
        }
        // The number moves on before the line is resolved, so a discarded line leaves a gap: if
        // the second of three sheet lines is dropped, 100 and 300 remain.
        branch += step;
        const QString memM = text(w[kLMemM]);
        const QString memSym = text(w[kLMemSym]);
        if (memM.trimmed() == u"R") {
            // "R" recalls the first line marked "M" with the same symbol, wherever it stands in
            // the list. Only names, codes, unit, factor and the like are taken from it; item,
            // branch, part and finish remain the recalling line's own. The "M" line itself is
            // written as an ordinary line in the last branch.
            const auto found = std::find_if(work.begin(), work.end(), [&](const std::vector<Value>& x) {
                return text(x[kLMemM]) == u"M" && text(x[kLMemSym]) == memSym;
            });
            if (found == work.end())
                continue; // discarded
            fill(*found, t);
            save(t);
        } else if (memM != u"M" && !memSym.trimmed().isEmpty()) {
            // A finish-code reference: the lines of the item with that code.
            const QString part = OcrLeadZero(memM + memSym.left(2));
            // The memory mark and the symbol together spell the reference: mark "0" with symbol
            // "10020" gives part "010" and finish "020".
            const QString finish = OcrLeadZero(memSym.right(3));
            const auto found = std::find_if(work.begin(), work.end(), [&](const std::vector<Value>& x) {
                return !OcrBlank(x[kLFinish]) && OcrLeadZero(text(x[kLPart])) == part &&
                       OcrLeadZero(text(x[kLFinish])) == finish;
            });
            if (found == work.end())
                continue;
            const Value m = (*found)[kLItem];
            bool first = true;
            // A Ver.1 file's reference takes the found line and the lines
            // right after it of its number; a sheet's every line of it.
            for (auto at = road.ver1 ? found : work.begin(); at != work.end(); ++at) {
                const auto& l = *at;
                if (!(l[kLItem] == m)) {
                    if (road.ver1)
                        break;
                    continue;
                }
                // The first line taken fills the row already prepared, which keeps the referring
                // line's codes, rule and branch. Only the further lines need rows of their own. A
                // taken line is used as it stands; a recall or reference of its own is not
                // followed.
                if (first) {
                    fill(l, t);
                    save(t);
                    first = false;
                    continue;
                }
                // A further line of the referenced item joins the current
                // item: its codes, its number and no rule.
                std::vector<Value> f(kOColCount, Value::null());
                f[kOKubun] = l[kLKubun];
                f[kORen] = w[kLItem];
                f[kOEda] = branch;
                f[kORule] = 0;
                f[kOPart] = carriedPart;
                f[kOFinish] = carriedFinish;
                if (!l[kLPart].isNull())
                    f[kOListPart] = OcrBlank(l[kLPart]) ? QStringLiteral("   ") : OcrLeadZero(text(l[kLPart]));
                if (!l[kLFinish].isNull())
                    f[kOListFinish] = OcrBlank(l[kLFinish]) ? QStringLiteral("   ") : OcrLeadZero(text(l[kLFinish]));
                fill(l, f);
                save(f);
                // Each added line uses up a branch number, so the following line of the item
                // continues after them. A sheet reference at branch 200 to an item of three lines
                // yields 200, 300 and 400, and the next line gets 500.
                branch += step;
            }
        } else {
            fill(w, t);
            save(t);
        }
    }
    // The output order of the head lines, by building part.
    std::vector<size_t> heads;
    for (size_t i = 0; i < out.size(); ++i)
        if (!OcrBlank(out[i][kOListFinish]))
            heads.push_back(i);
    // Codes are compared as text, and heads with equal part and finish keep the order in which
    // they were written.
    std::stable_sort(heads.begin(), heads.end(), [&](size_t a, size_t b) {
        return std::make_pair(text(out[a][kOPart]), text(out[a][kOFinish])) <
               std::make_pair(text(out[b][kOPart]), text(out[b][kOFinish]));
    });
    // Restarts at 100 for each building part: two heads of part 010 get 100 and 200, the first of
    // part 020 gets 100 again. Padding to ten characters makes 200 sort before 1000 as text too.
    // Lines that are not heads keep a NULL order.
    int counter = 100;
    for (size_t n = 0; n < heads.size(); ++n) {
        if (n > 0 && text(out[heads[n]][kOPart]) != text(out[heads[n - 1]][kOPart]))
            counter = 100;
        out[heads[n]][kOOrder] = QString::number(counter).rightJustified(10, u' ');
        counter += 100;
    }
    QStringList columns{QStringLiteral("区分"), QStringLiteral("キー１"), QStringLiteral("連番"), QStringLiteral("枝番"),
                        QStringLiteral("罫線指示"), QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ"),
                        QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("仕上名称ｺｰﾄﾞ科目"),
                        QStringLiteral("仕上名称ｺｰﾄﾞ材料"), QStringLiteral("振替科目"), QStringLiteral("資料有無"),
                        QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("仕上名称"), QStringLiteral("規格名称ｺｰﾄﾞ分類"),
                        QStringLiteral("規格名称ｺｰﾄﾞ規格"), QStringLiteral("規格名称"), QStringLiteral("単位"),
                        QStringLiteral("変換係数"), QStringLiteral("内訳数量"), QStringLiteral("出力順ＮＯ"),
                        QStringLiteral("場所名称ｺｰﾄﾞ"), QStringLiteral("場所名称")};
    // The finish list keys its finishes by the ten-character stored form of
    // the code; the sheet's three-character codes are widened to it, so the
    // list's own save finds the converted lines again.
    for (auto& r : out)
        for (const int c : {int(kOFinish), int(kOListFinish)})
            if (!OcrBlank(r[c]))
                r[c] = kyotu::SiageCd_Fmt(r[c]);
    // A sheet's lines leave the place columns to the table's defaults.
    if (!road.ver1)
        columns.resize(kOPlaceCode);
    QStringList details;
    for (const char16_t* kind : {u"細目内", u"細目外", u"細目雑", u"細目無"})
        for (int n = 1; n <= 9; ++n)
            details << schema::numbered(kind, n);
    columns << details;
    for (auto& r : out) {
        // Read before the row is cut, since the cut removes it. A sheet row keeps 22 values and a
        // Ver.1 row 24; with the 36 details that makes 58 or 60, which must equal the number of
        // column names.
        const Value detail = r[kODetail];
        r.resize(size_t(road.ver1 ? kODetail : kOPlaceCode));
        r.insert(r.end(), 36, detail);
    }
    // The rows must be stored before the renumbering below, which is given only the connection and
    // works on the table.
    project.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"), columns, out);
    // lines sharing a transfer cost item, summary code and detail code
    // numbered 0, 1, 2 … in the order of their keys
    if (!out.empty())
        modVer3Conv::DetailBranches_Renumber(project);
    return int(out.size());
}

} // namespace exchange::legacy
