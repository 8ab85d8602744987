#include "exchange/legacy/ocr_fittings.h"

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

enum OcrFitCol {
    kFKubun, kFRen, kFEda, kFSymbol, kFType, kFFurikae, kFGroup, kFItem, kFShukei, kFShape, kFSize, kFDelta,
    kFNaigai, kFCount, kFHabaki, kFMatFurikae, kFMatKind, kFMatGroup, kFMatItem, kFSpecGroup, kFSpecItem, kFFactor,
    kFMatShape, kFUnit, kFSign, kFLength, kFHeight, kFMatCount, kFMatShukei, kFColCount
};

const char16_t* const kOcrFitColumns[kFColCount] = {
    u"区分",     u"連番",       u"枝番",     u"建具記号", u"ﾀｲﾌﾟ",     u"建具振替科目", u"科目分類ｺｰﾄﾞ", u"名称規格",
    u"建具集計", u"建具形状",   u"建具",     u"増減分",   u"内外",     u"建具個所",     u"巾木指示",     u"材料振替科目",
    u"材料区分", u"名称科目",   u"名称材料", u"規格分類", u"規格ｺｰﾄﾞ", u"指示係数",     u"材料形状",     u"単位",
    u"符号",     u"寸法長",     u"寸法高",   u"個所",     u"材料集計"};

// Output columns beyond the work table's: the three names.
enum { kFBodyName = kFColCount, kFMatName, kFSpecName, kFOutCount };

bool ocrFitBlank(const Value& v) { return v.isNull() || v.isEmpty() || v.toDisplayText().trimmed().isEmpty(); }

QString ocrFitZero(const QString& s)
{
    QString t = s;
    for (qsizetype i = 0; i < t.size() && t[i] == u' '; ++i)
        t[i] = u'0';
    return t;
}

// Leading blanks dropped, the others as "0", right-aligned in six.
QString ocrFitSize(const QString& s)
{
    QString t = s;
    while (!t.isEmpty() && t.front() == u' ')
        t.remove(0, 1);
    t.replace(u' ', u'0');
    return t.size() >= 6 ? t : QString(6 - t.size(), u' ') + t;
}

QString ocrFitName(const QString& n)
{
    if (n.trimmed().isEmpty())
        return QString(40, u' ');
    const QByteArray b = platform::cp932::encode(n);
    const QString cut = b.size() > 40 ? platform::cp932::decode(b.left(platform::cp932::boundaryAtOrBefore(b, 40))) : n;
    return cut + QString(40 - platform::cp932::byteLength(cut), u' ');
}

} // namespace

int OcrTrans_TateguCode(platform::db::Connection& project, platform::db::Connection& nameMaster, OcrKamokuCodes& codes)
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
    std::map<std::tuple<QString, QString, QString>, Value> found;
    auto lookup = [&](const QString& table, const QString& group, const QString& item) -> Value {
        const auto key = std::make_tuple(table, group, item);
        auto it = found.find(key);
        if (it == found.end()) {
            auto rs = nameMaster.query(QStringLiteral("SELECT 分類名称 FROM ") + table +
                                           QStringLiteral(" WHERE 分類2 = ? AND 分類3 = ?"),
                                       {group, item});
            it = found.emplace(key, rs->eof() ? Value::null() : Value(ocrFitName(rs->value(0).toDisplayText()))).first;
        }
        return it->second;
    };
    auto text = [](const Value& v) { return v.toDisplayText(); };
    auto code = [&](const Value& v) { return codes.Trans_Code_Kamoku_OCR(text(v)); };
    const QString material = QStringLiteral("材料名称"), spec = QStringLiteral("摘要名称");

    std::vector<std::vector<Value>> out;
    QString carried = QStringLiteral(" "), fittingCode;
    for (const auto& w : work) {
        const bool minus = !w[kFSign].isNull() && text(w[kFSign]).trimmed() == u"-";
        if (minus && carried != u"2")
            continue;
        std::vector<Value> t(kFOutCount, Value::null());
        for (int c : {kFKubun, kFRen, kFEda, kFType, kFShape, kFNaigai, kFCount, kFHabaki})
            if (!w[c].isNull())
                t[c] = w[c];
        QString symbol;
        if (!w[kFSymbol].isNull()) {
            t[kFSymbol] = w[kFSymbol];
            symbol = text(w[kFSymbol]).trimmed();
        }
        QString group, item;
        if (!w[kFGroup].isNull()) {
            t[kFGroup] = code(w[kFGroup]);
            if (!symbol.isEmpty())
                fittingCode = text(t[kFGroup]);
            group = text(t[kFGroup]);
        }
        if (!w[kFItem].isNull()) {
            QString z = ocrFitZero(text(w[kFItem]));
            if (z == u"000" && text(t[kFGroup]) == u"   ")
                z = QStringLiteral("   ");
            t[kFItem] = z;
            item = z;
        }
        if (w[kFFurikae].isNull()) {
            if (!ocrFitBlank(t[kFSymbol]) && !t[kFGroup].isNull())
                t[kFFurikae] = t[kFGroup];
        } else if (!ocrFitBlank(w[kFFurikae])) {
            t[kFFurikae] = code(w[kFFurikae]);
        } else {
            t[kFFurikae] = ocrFitBlank(t[kFSymbol]) ? Value(QStringLiteral("   ")) : t[kFGroup];
        }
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
            t[kFShukei] = ocrFitBlank(w[kFShukei]) ? QStringLiteral("  ") : ocrFitZero(text(w[kFShukei]));
        for (int c : {kFSize, kFDelta})
            if (!ocrFitBlank(w[c]))
                t[c] = ocrFitSize(text(w[c]));
        if (minus) {
            t[kFSign] = w[kFSign];
            t[kFMatKind] = carried;
            t[kFMatGroup] = QStringLiteral("   ");
            t[kFMatFurikae] = QStringLiteral("   ");
        } else {
            const QString kind = text(w[kFMatKind]);
            static const QStringList classes{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                             QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
            if (w[kFMatKind].isNull() || !classes.contains(kind)) {
                out.push_back(std::move(t));
                continue;
            }
            t[kFMatKind] = kind;
            carried = kind;
            group.clear();
            if (!w[kFMatGroup].isNull()) {
                if (!ocrFitBlank(w[kFMatGroup])) {
                    t[kFMatGroup] = code(w[kFMatGroup]);
                } else {
                    static const std::map<QString, QString> defaults{{QStringLiteral("1"), QStringLiteral("220")},
                                                                     {QStringLiteral("2"), QStringLiteral("210")},
                                                                     {QStringLiteral("3"), QStringLiteral("170")},
                                                                     {QStringLiteral("4"), QStringLiteral("110")},
                                                                     {QStringLiteral("6"), QStringLiteral("   ")}};
                    t[kFMatGroup] = kind == u"5" ? fittingCode : defaults.at(kind);
                }
                group = text(t[kFMatGroup]);
            }
            if (!w[kFMatFurikae].isNull())
                t[kFMatFurikae] = ocrFitBlank(w[kFMatFurikae]) ? t[kFMatGroup] : Value(code(w[kFMatFurikae]));
        }
        item.clear();
        if (!w[kFMatItem].isNull()) {
            QString z = ocrFitZero(text(w[kFMatItem]));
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
        if (!ocrFitBlank(w[kFSpecItem]) && ocrFitBlank(w[kFSpecGroup]))
            t[kFSpecGroup] = text(t[kFMatGroup]);
        else if (!ocrFitBlank(w[kFSpecGroup]))
            t[kFSpecGroup] = code(w[kFSpecGroup]);
        group = text(t[kFSpecGroup]);
        item.clear();
        if (!w[kFSpecItem].isNull()) {
            const QString z = ocrFitZero(text(w[kFSpecItem]));
            if (!(z == u"000" && ocrFitBlank(t[kFSpecGroup])))
                item = z.trimmed();
            t[kFSpecItem] = ocrFitBlank(w[kFSpecItem]) ? QStringLiteral("   ") : z;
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
            if (!ocrFitBlank(w[c]))
                t[c] = ocrFitSize(text(w[c]));
        if (!w[kFMatShukei].isNull())
            t[kFMatShukei] = ocrFitBlank(w[kFMatShukei]) ? QStringLiteral("  ") : ocrFitZero(text(w[kFMatShukei]));
        out.push_back(std::move(t));
    }
    cols << QStringLiteral("建具本体名称") << QStringLiteral("附属材料名称") << QStringLiteral("附属規格名称");
    project.bulkInsert(QStringLiteral("O_建具拾C1"), cols, out);
    return int(out.size());
}

} // namespace exchange::legacy
