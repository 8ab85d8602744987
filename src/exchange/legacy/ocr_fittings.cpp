/*
 * Turns the fitting work lines into rows of the flat fitting table, resolving codes and looking up
 * names on the way. Each row has a body half and a surroundings half, filled in that order by one
 * pass over the lines. The pass remembers the last fitting's cost item and the last surroundings
 * class, which later lines depend on, so the lines must be read in sequence order. The rows are
 * collected and inserted together at the end, and the next conversion step rebuilds them into
 * bodies and surroundings.
 */
#include "exchange/legacy/ocr_fittings.h"

#include "exchange/legacy/ocr_codes.h"
#include "exchange/legacy/ocr_finishlist.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"

#include <iterator>
#include <map>
#include <tuple>
#include <vector>

namespace exchange::legacy {

namespace {

using platform::Value;

// One index serves both the line read and the row written, whose first 29 columns are the same. A
// column added here needs its name at the same place in kOcrFitColumns.
enum OcrFitCol {
    kFKubun, kFRen, kFEda, kFSymbol, kFType, kFFurikae, kFGroup, kFItem, kFShukei, kFShape, kFSize, kFDelta,
    kFNaigai, kFCount, kFHabaki, kFMatFurikae, kFMatKind, kFMatGroup, kFMatItem, kFSpecGroup, kFSpecItem, kFFactor,
    kFMatShape, kFUnit, kFSign, kFLength, kFHeight, kFMatCount, kFMatShukei, kFColCount
};

// Used for the SELECT and again for the insert, so the order must be that of OcrFitCol.
const char16_t* const kOcrFitColumns[kFColCount] = {
    u"区分",     u"連番",       u"枝番",     u"建具記号", u"ﾀｲﾌﾟ",     u"建具振替科目", u"科目分類ｺｰﾄﾞ", u"名称規格",
    u"建具集計", u"建具形状",   u"建具",     u"増減分",   u"内外",     u"建具個所",     u"巾木指示",     u"材料振替科目",
    u"材料区分", u"名称科目",   u"名称材料", u"規格分類", u"規格ｺｰﾄﾞ", u"指示係数",     u"材料形状",     u"単位",
    u"符号",     u"寸法長",     u"寸法高",   u"個所",     u"材料集計"};

// Output columns beyond the work table's: the three names and, on the Ver.1
// road, the finish class.
enum { kFBodyName = kFColCount, kFMatName, kFSpecName, kFClass, kFOutCount };





} // namespace

int OcrTrans_TateguCode(platform::db::Connection& project, platform::db::Connection& nameMaster, OcrKamokuCodes& codes,
                        const OcrRoad& road)
{
    QStringList cols;
    for (const char16_t* c : kOcrFitColumns)
        cols.push_back(QString::fromUtf16(c));
    std::vector<std::vector<Value>> work;
    {
        auto rs = project.query(QStringLiteral("SELECT ") + cols.join(u", ") + QStringLiteral(" FROM O_V1建具拾C1 ORDER BY ＳＥＱＮＯ"));
        for (; !rs->eof(); rs->moveNext()) {
            std::vector<Value> r;
            for (int i = 0; i < kFColCount; ++i)
                r.push_back(rs->value(i));
            work.push_back(std::move(r));
        }
    }
    OcrNameLookup names(nameMaster, road);
    // A name that is not found stays null, and the callers then leave the name column NULL instead
    // of storing blanks.
    auto lookup = [&](const QString& table, const QString& group, const QString& item) -> Value {
        const Value n = names.find(table, group, item);
        return n.isNull() ? n : Value(OcrPadName(n.toDisplayText(), 40));
    };
    auto text = [](const Value& v) { return v.toDisplayText(); };
    auto code = [&](const Value& v) { return codes.code(text(v)); };
    int branch = 0; // the Ver.1 road's count of the rows written
    const QString material = QStringLiteral("材料名称"), spec = QStringLiteral("摘要名称");

    std::vector<std::vector<Value>> out;
    // State carried from line to line: the last valid surroundings class and the cost item of the
    // last line with a fitting symbol. The starting blank makes a minus line before any class drop
    // out.
    QString carried = QStringLiteral(" "), fittingCode;
    for (const auto& w : work) {
        const bool minus = !w[kFSign].isNull() && text(w[kFSign]).trimmed() == u"-";
        // A minus line counts only while the last class is "2". The skip comes before the branch
        // count, so a dropped line leaves no gap on the Ver.1 road.
        if (minus && carried != u"2")
            continue;
        std::vector<Value> t(kFOutCount, Value::null());
        for (int c : {kFKubun, kFRen, kFEda, kFType, kFShape, kFNaigai, kFCount, kFHabaki})
            if (!w[c].isNull())
                t[c] = w[c];
        if (road.ver1) {
            t[kFEda] = ++branch;
            t[kFClass] = 0;
        }
        QString symbol;
        if (!w[kFSymbol].isNull()) {
            t[kFSymbol] = w[kFSymbol];
            symbol = text(w[kFSymbol]).trimmed();
        }
        QString group, item;
        // A line with a symbol opens a fitting, and its cost item is kept for the lines that
        // follow without one.
        if (!w[kFGroup].isNull()) {
            t[kFGroup] = code(w[kFGroup]);
            if (!symbol.isEmpty())
                fittingCode = text(t[kFGroup]);
            group = text(t[kFGroup]);
        }
        if (!w[kFItem].isNull()) {
            QString z = OcrLeadZero(text(w[kFItem]));
            // "000" under a blank cost item means no code was given and is stored as three blanks;
            // under a real cost item it stays "000".
            if (z == u"000" && text(t[kFGroup]) == u"   ")
                z = QStringLiteral("   ");
            t[kFItem] = z;
            item = z;
        }
        // NULL and blank differ here. On a line with a symbol both take the body's cost item, if
        // there is one; without a symbol NULL stays NULL while blank becomes three blanks. A given
        // code is converted.
        if (w[kFFurikae].isNull()) {
            if (!OcrBlank(t[kFSymbol]) && !t[kFGroup].isNull())
                t[kFFurikae] = t[kFGroup];
        } else if (!OcrBlank(w[kFFurikae])) {
            t[kFFurikae] = code(w[kFFurikae]);
        } else {
            t[kFFurikae] = OcrBlank(t[kFSymbol]) ? Value(QStringLiteral("   ")) : t[kFGroup];
        }
        // The line with the symbol takes its name from the material names. A line without one is
        // looked up among the specification names, under the last fitting's cost item if its own
        // is blank: after a symbol line of 170, item 005 is sought as 170 and 005. The stored cost
        // item stays as it was.
        if (!symbol.isEmpty()) {
            if (!group.isEmpty() && !item.isEmpty()) {
                const Value n = lookup(material, group, item);
                if (!n.isNull())
                    t[kFBodyName] = n;
            }
        } else {
            if (group.trimmed().isEmpty())
                group = fittingCode;
            if (!item.isEmpty()) {
                const Value n = lookup(spec, group, item);
                if (!n.isNull())
                    t[kFBodyName] = n;
            }
        }
        if (!w[kFShukei].isNull())
            t[kFShukei] = OcrBlank(w[kFShukei]) ? QStringLiteral("  ") : OcrLeadZero(text(w[kFShukei]));
        for (int c : {kFSize, kFDelta})
            if (!OcrBlank(w[c]))
                t[c] = OcrSizeForm(text(w[c]), 6);
        // A minus line gives no class of its own: it takes the carried one, with blank cost and
        // transfer items.
        if (minus) {
            t[kFSign] = w[kFSign];
            t[kFMatKind] = carried;
            t[kFMatGroup] = QStringLiteral("   ");
            t[kFMatFurikae] = QStringLiteral("   ");
        } else {
            const QString kind = text(w[kFMatKind]);
            static const QStringList classes{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                             QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
            // A Ver.1 file's class 6 carries no surroundings item.
            if (w[kFMatKind].isNull() || !classes.contains(kind) || (road.ver1 && kind == u"6")) {
                // Without a usable class only the body half is written. The carried class is left
                // alone, so a minus line after this one still follows the earlier class.
                out.push_back(std::move(t));
                continue;
            }
            t[kFMatKind] = kind;
            carried = kind;
            group.clear();
            if (!w[kFMatGroup].isNull()) {
                if (!OcrBlank(w[kFMatGroup])) {
                    t[kFMatGroup] = code(w[kFMatGroup]);
                } else {
                    static const std::map<QString, QString> defaults{{QStringLiteral("1"), QStringLiteral("220")},
                                                                     {QStringLiteral("2"), QStringLiteral("210")},
                                                                     {QStringLiteral("3"), QStringLiteral("170")},
                                                                     {QStringLiteral("4"), QStringLiteral("110")},
                                                                     {QStringLiteral("6"), QStringLiteral("   ")}};
                    // Class 5 has no entry in the table and takes the fitting's own cost item, so
                    // it must be tested first; the lookup would throw for it. A blank cost item
                    // with class 1 becomes 220, while a NULL one gets no default at all.
                    t[kFMatGroup] = kind == u"5" ? fittingCode : defaults.at(kind);
                }
                group = text(t[kFMatGroup]);
            }
            if (!w[kFMatFurikae].isNull())
                t[kFMatFurikae] = OcrBlank(w[kFMatFurikae]) ? t[kFMatGroup] : Value(code(w[kFMatFurikae]));
        }
        item.clear();
        if (!w[kFMatItem].isNull()) {
            QString z = OcrLeadZero(text(w[kFMatItem]));
            if (z == u"000" && text(t[kFMatGroup]) == u"   ")
                z = QStringLiteral("   ");
            t[kFMatItem] = z;
            item = z;
            if (!group.isEmpty() && !item.isEmpty()) {
                const Value n = lookup(material, group, item);
                if (!n.isNull())
                    t[kFMatName] = n;
            }
        }
        // The Ver.1 road stores a specification class only beside a specification item, three
        // blanks meaning the material's cost item. A sheet keeps a given class even without an
        // item, and borrows the material's cost item only when an item stands beside a blank
        // class.
        if (road.ver1) {
            if (!OcrBlank(w[kFSpecItem]) && !w[kFSpecGroup].isNull())
                t[kFSpecGroup] = text(w[kFSpecGroup]) == u"   " ? Value(text(t[kFMatGroup])) : Value(code(w[kFSpecGroup]));
        } else if (!OcrBlank(w[kFSpecItem]) && OcrBlank(w[kFSpecGroup])) {
            t[kFSpecGroup] = text(t[kFMatGroup]);
        } else if (!OcrBlank(w[kFSpecGroup])) {
            t[kFSpecGroup] = code(w[kFSpecGroup]);
        }
        // Taken from the finished row, so that a borrowed class is the one used for the lookup.
        group = text(t[kFSpecGroup]);
        item.clear();
        if (!w[kFSpecItem].isNull()) {
            const QString z = OcrLeadZero(text(w[kFSpecItem]));
            if (!(z == u"000" && OcrBlank(t[kFSpecGroup])))
                item = road.ver1 ? z : z.trimmed();
            t[kFSpecItem] = OcrBlank(w[kFSpecItem]) ? QStringLiteral("   ") : z;
        }
        if (!group.isEmpty() && !item.isEmpty()) {
            const Value n = lookup(spec, group, item);
            if (!n.isNull())
                t[kFSpecName] = n;
        }
        for (int c : {kFFactor, kFMatShape, kFUnit, kFMatCount})
            if (!w[c].isNull())
                t[c] = w[c];
        for (int c : {kFLength, kFHeight})
            if (!OcrBlank(w[c]))
                t[c] = OcrSizeForm(text(w[c]), 6);
        if (!w[kFMatShukei].isNull())
            t[kFMatShukei] = OcrBlank(w[kFMatShukei]) ? QStringLiteral("  ") : OcrLeadZero(text(w[kFMatShukei]));
        out.push_back(std::move(t));
    }
    cols << QStringLiteral("建具本体名称") << QStringLiteral("附属材料名称") << QStringLiteral("附属規格名称");
    if (road.ver1) {
        cols << QStringLiteral("仕上区分ｺｰﾄﾞ");
    } else {
        // Cuts the finish class, which only the Ver.1 road inserts: 32 values remain to match 32
        // column names, against 33 on that road.
        for (auto& r : out)
            r.resize(kFClass);
    }
    project.bulkInsert(QStringLiteral("O_建具拾C1"), cols, out);
    return int(out.size());
}

} // namespace exchange::legacy
