/*
 * Turns the rows of a cost-item summary table into CSV bytes and reads the project options that
 * shape them. ReadKamokuSumSettings fills the settings; MakeKamokuSumCsv then loads the node and
 * inside/outside names, queries the summary joined to its nodes, and walks the rows once in output
 * order. The walk compares a row with the one before it to decide on group names, subheadings and
 * subtotals, so the sort order of the query is part of the logic. Option reads that fail fall back
 * to 0 or empty text, while a failed node or summary query goes up to the caller.
 */
#include "reports/csv/kamoku_sum_csv.h"

#include "reports/csv/bui_sum_csv.h"

#include "app/name_caches.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/report/csv.h"

#include <map>
#include <optional>

namespace Csv_Create {

using platform::Currency;
using platform::Value;
using platform::db::Connection;

namespace {

using Field = std::optional<QString>;

QString kText(const Value& v) { return v.isNull() ? QString() : v.toText(); }
qint64 kScaled(const Value& v) { return v.isNull() ? 0 : v.toCurrency().scaled; }

// The result is exactly width characters long: "1.050" in width 6 gets one blank in front, and a
// longer text is cut to its first width characters.
QString kRightIn(const QString& s, int width)
{
    return s.size() >= width ? s.left(width) : QString(width - s.size(), QLatin1Char(' ')) + s;
}

int kNumber(const Value& v) { return v.isNull() ? 0 : int(v.toInt()); }

// No row, an unknown column name and a platform::Error all come back as Null. The settings lean on
// this: an option the project lacks becomes 0 through kNumber or empty text through kText, and the
// other options are still read.
Value firstValue(Connection& c, const QString& sql, const QString& column)
{
    try {
        auto rs = c.query(sql);
        if (rs->eof())
            return Value::null();
        const int i = rs->fieldIndex(column);
        return i < 0 ? Value::null() : rs->value(i);
    } catch (const platform::Error&) {
        return Value::null();
    }
}

struct Node {
    std::array<QString, 6> codes;
    QString name;
};

} // namespace

QString ElementHeader(const QString& code, const QString& kaibetuSiji)
{
    const QString c = code.trimmed();
    if (c == QStringLiteral("1"))
        return QStringLiteral("種目名称");
    if (c == QStringLiteral("3"))
        return QStringLiteral("科目名称");
    if (c == QStringLiteral("5"))
        return QStringLiteral("集計名称");
    if (c == QStringLiteral("A"))
        return QStringLiteral("内外区分名称");
    if (c == QStringLiteral("B"))
        return QStringLiteral("仕上区分名称");
    if (c == QStringLiteral("AB"))
        return QStringLiteral("内外､仕上区分名称 ");
    // K depends on the second argument: "2" gives ﾀｲﾌﾟ and an empty text gives 階. For other values
    // neither branch returns, and the result is the null string an unknown code gets.
    if (c == QStringLiteral("K")) {
        if (kaibetuSiji == QStringLiteral("2"))
            return QStringLiteral("ﾀｲﾌﾟ");
        if (kaibetuSiji.isEmpty())
            return QStringLiteral("階");
    }
    return QString();
}

KamokuSumCsvSettings ReadKamokuSumSettings(Connection& project, bool floorWise, int quantity)
{
    KamokuSumCsvSettings s;
    s.floorWise = floorWise;
    s.quantity = quantity;
    const QString v2 = QStringLiteral("SELECT * FROM オプションＶ２");
    s.buiNameShiji = kNumber(firstValue(project, v2, QStringLiteral("部位名称指示")));
    s.kojiKamokuCd = kyotu::SjisMidB(kText(firstValue(project, v2, QStringLiteral("工事科目コード"))), 1, 3);
    s.tateguKikaku = kNumber(firstValue(project, v2, QStringLiteral("建具付属材規格指示")));
    s.mokuzaiKikaku = kNumber(firstValue(project, v2, QStringLiteral("木材規格指示")));
    const QString v4 = QStringLiteral("SELECT * FROM オプションＶ４");
    s.sumType = kNumber(firstValue(project, v4, floorWise ? QStringLiteral("V4_Opt_階別科目別集計ﾀｲﾌﾟ") : QStringLiteral("V4_Opt_科目別集計ﾀｲﾌﾟ")));
    // The option columns count from 1 and the array from 0. An element of blanks has to end up
    // empty, because emptiness is what blanks its header and stops its level from opening a group.
    for (int n = 1; n <= 6; ++n)
        s.elements[size_t(n - 1)] =
            kText(firstValue(project, v4,
                             (floorWise ? QStringLiteral("V4_Opt_科目別階別集計要素") : QStringLiteral("V4_Opt_科目別集計要素")) + QString::number(n)))
                .trimmed();
    s.kaibetuSiji = kText(firstValue(project, v4, QStringLiteral("V4_Opt_階別指示"))).trimmed();
    s.remarkMode = kNumber(firstValue(project, QStringLiteral("SELECT * FROM 印刷情報"), QStringLiteral("科目別集計表備考指示")));
    return s;
}

QByteArray MakeKamokuSumCsv(Connection& project, const KamokuSumCsvSettings& s, const std::vector<SiageKubun>& classes,
                            Connection* unitMaster)
{
    const QString S = s.floorWise ? QStringLiteral("科目別階別集計") : QStringLiteral("科目別集計");
    const QString K = s.floorWise ? QStringLiteral("科目階鑑") : QStringLiteral("科目鑑");
    // The nodes and the inside/outside names.
    std::vector<Node> nodes;
    {
        auto rs = project.query(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 集計名称 FROM %1 "
                                               "ORDER BY 出力順")
                                    .arg(K));
        for (; !rs->eof(); rs->moveNext()) {
            Node n;
            for (int i = 0; i < 6; ++i)
                n.codes[size_t(i)] = kText(rs->value(i));
            n.name = kyotu::RTrim(kText(rs->value(6)));
            nodes.push_back(std::move(n));
        }
    }
    std::vector<std::pair<QString, QString>> naigai;
    // The 0 of an unread option also loads the names. Above 2 the list stays empty, and an
    // inside/outside subheading is written with no name between its brackets.
    const bool lists = s.sumType <= 2;
    if (lists) {
        try {
            auto rs = project.query(QStringLiteral("SELECT 分類3, 分類名称 FROM 内外名称 ORDER BY 分類3"));
            for (; !rs->eof(); rs->moveNext()) {
                bool ok = false;
                // A numeric code is stored without leading zeros, "01" as "1", because naigaiName
                // compares plain text. A code that is not a number is kept trimmed.
                const int code = kText(rs->value(0)).trimmed().toInt(&ok);
                naigai.emplace_back(ok ? QString::number(code) : kText(rs->value(0)).trimmed(), kyotu::RTrim(kText(rs->value(1))));
            }
        } catch (const platform::Error&) {
            // Names read before the failure go too, so the file has either the full list or none
            // of it.
            naigai.clear();
        }
    }
    // Finds a group's name by setting the deeper codes to "000": codes 101, 020, 003 at level 2
    // look for the node 101, 020, 000, 000, 000, 000. A "000" at the level itself means there is
    // no group there and gives an empty name, as does a node that is not found. If nodes share
    // their codes, the first in 出力順 wins.
    auto kagamiName = [&](int level, const std::array<QString, 6>& codes) {
        if (codes[size_t(level - 1)] == QStringLiteral("000"))
            return QString();
        std::array<QString, 6> want = codes;
        for (int l = level; l < 6; ++l)
            want[size_t(l)] = QStringLiteral("000");
        for (const Node& n : nodes)
            if (n.codes == want)
                return n.name;
        return QString();
    };
    auto naigaiName = [&](const QString& code) {
        for (const auto& e : naigai)
            if (e.first == code)
                return e.second;
        return QString();
    };
    std::map<QString, QString> rendo;
    // Keeps the answer per unit, so the unit master is asked once for a unit however many rows use
    // it. The "0" used without a unit master or after a failed lookup is kept as well.
    auto rendoOf = [&](const QString& unit) {
        auto it = rendo.find(unit);
        if (it != rendo.end())
            return it->second;
        QString r = QStringLiteral("0");
        if (unitMaster) {
            try {
                r = modMstBuf::Get_TaniRendoKbn(*unitMaster, unit);
            } catch (const platform::Error&) {
                r = QStringLiteral("0");
            }
        }
        rendo.emplace(unit, r);
        return r;
    };

    QByteArray out;
    {
        // Eighteen columns: the number, six levels and eleven fixed titles. The lines below are
        // filled by position, so a column added here needs its field at the same place in them.
        std::vector<Field> h{QStringLiteral("No.")};
        for (int i = 0; i < 6; ++i)
            h.push_back(s.elements[size_t(i)].isEmpty() ? QString() : ElementHeader(s.elements[size_t(i)], s.kaibetuSiji));
        for (const char* t : {"細目コード", "部位コード", "仕上コード", "場所名称", "部位建具名称", "仕上名称", "規格寸法", "数量", "単位",
                              "変換係数", "備考"})
            h.push_back(QString::fromUtf8(t));
        out += platform::report::CsvWriter::encodeFields(h);
        out += "\r\n";
    }
    const QString q = s.quantity == 2 ? QStringLiteral("２") : QString();
    // Only the columns the file shows or decides by: a summary row has some
    // sixty, and a server sends every column asked for.
    QString columns;
    // With the plain quantities 変換係数 comes up twice, and the contains test drops the second. The
    // prefix and the comma are part of that test, so 細目 is not mistaken for 細目規格出力順.
    for (const QString& c : {QStringLiteral("集計ｺｰﾄﾞ1"), QStringLiteral("集計ｺｰﾄﾞ2"), QStringLiteral("集計ｺｰﾄﾞ3"),
                             QStringLiteral("集計ｺｰﾄﾞ4"), QStringLiteral("集計ｺｰﾄﾞ5"), QStringLiteral("集計ｺｰﾄﾞ6"),
                             QStringLiteral("SEQ"), QStringLiteral("細目"), QStringLiteral("細目規格出力順"),
                             QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("内外区分ｺｰﾄﾞ集計用"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ"),
                             QStringLiteral("データ種別コード"), QStringLiteral("場所名称"), QStringLiteral("建具記号"),
                             QStringLiteral("科目ｺｰﾄﾞ"), QStringLiteral("部位名称"), QStringLiteral("仕上名称"),
                             QStringLiteral("規格名称"), QStringLiteral("建具寸法前"), QStringLiteral("単位ｺｰﾄﾞ"),
                             QStringLiteral("単位名称"), QStringLiteral("変換係数"), QStringLiteral("備考"),
                             QStringLiteral("変換後数量") + q, QStringLiteral("数量") + q, QStringLiteral("変換係数") + q})
        if (!columns.contains(QStringLiteral("S.") + c + QLatin1Char(',')))
            columns += QStringLiteral("S.") + c + QLatin1Char(',');
    // The column text ends in a comma, so K.内外集計 can follow it directly. The inner join drops
    // summary rows whose six codes match no node, and sorting by node first keeps a group's rows
    // together for the comparisons below.
    auto rs = project.query(QStringLiteral("SELECT %3 K.内外集計 AS K内外集計, K.仕上区分集計 AS K仕上区分集計 FROM %1 S INNER JOIN %2 K ON "
                                           "K.集計ｺｰﾄﾞ1 = S.集計ｺｰﾄﾞ1 AND K.集計ｺｰﾄﾞ2 = S.集計ｺｰﾄﾞ2 AND K.集計ｺｰﾄﾞ3 = S.集計ｺｰﾄﾞ3 AND "
                                           "K.集計ｺｰﾄﾞ4 = S.集計ｺｰﾄﾞ4 AND K.集計ｺｰﾄﾞ5 = S.集計ｺｰﾄﾞ5 AND K.集計ｺｰﾄﾞ6 = S.集計ｺｰﾄﾞ6 "
                                           "WHERE K.明細区分 = 1 AND S.結合フラグ <> 2 ORDER BY K.出力順, S.出力順")
                                .arg(S, K, columns));
    std::array<QString, 6> prevCodes;
    QString prevNaigai, prevSiage;
    qint64 prevSeq = 0;
    QString prevSaimoku;
    bool first = true;
    qint64 total = 0;
    QString unit;
    bool pending = false;
    // Thirteen empty fields put the label under 規格寸法, the total under 数量 and the unit under 単位.
    // Resetting total and pending is left to the row loop.
    auto subtotal = [&] {
        std::vector<Field> f(13);
        f.push_back(QStringLiteral("＊＊　計　＊＊"));
        f.push_back(FixedDecimals(total, 2));
        f.push_back(unit);
        f.push_back(std::nullopt);
        out += platform::report::CsvWriter::encodeFields(f);
    };
    // The row's fields by position, looked up once before the rows: a name
    // unknown to the query fails at its first read.
    enum FieldName {
        fKSiage, fKNaigai, fSeq, fKind, fSiage, fFinishName, fListCode, fRemark, fNaigai, fUnitName,
        fUnitCode, fPlace, fFactor, fSize, fSymbol, fKamoku, fSaimoku, fSpecOrder, fSpecName, fPartName,
        kFieldNames
    };
    // Position is the link to FieldName: an entry added to one list must go to the same place in
    // the other, or fields are read from the wrong columns.
    static constexpr const char* kFieldNameTexts[] = {
        "K仕上区分集計", "K内外集計", "SEQ", "データ種別コード", "仕上区分ｺｰﾄﾞ", "仕上名称", "仕上ﾘｽﾄｺｰﾄﾞ", "備考",
        "内外区分ｺｰﾄﾞ集計用", "単位名称", "単位ｺｰﾄﾞ", "場所名称", "変換係数", "建具寸法前", "建具記号", "科目ｺｰﾄﾞ", "細目",
        "細目規格出力順", "規格名称", "部位名称"};
    std::array<int, kFieldNames> fieldAt;
    for (int i = 0; i < kFieldNames; ++i)
        fieldAt[size_t(i)] = rs->fieldIndex(QString::fromUtf8(kFieldNameTexts[i]));
    auto col = [&](FieldName f) -> const Value& { return rs->value(fieldAt[size_t(f)]); };
    // A whole-number field's number (0 for Null), without its Value where
    // the row holds it as a number.
    auto num = [&](FieldName f) -> qint64 {
        std::int64_t n = 0;
        if (rs->numberAt(fieldAt[size_t(f)], n))
            return n;
        const Value& v = col(f);
        return v.isNull() ? 0 : v.toInt();
    };
    // A text field's text (empty for Null), read without making its Value.
    auto txt = [&](FieldName f) { return rs->text(fieldAt[size_t(f)]); };
    std::array<int, 6> codeAt;
    for (int i = 0; i < 6; ++i)
        codeAt[size_t(i)] = rs->fieldIndex(QStringLiteral("集計ｺｰﾄﾞ") + QString::number(i + 1));
    const int convertedAt = rs->fieldIndex(QStringLiteral("変換後数量") + q);
    const int quantityAt = rs->fieldIndex(QStringLiteral("数量") + q);
    const int factorQAt = rs->fieldIndex(QStringLiteral("変換係数") + q);
    for (; !rs->eof(); rs->moveNext()) {
        std::array<QString, 6> codes;
        for (int i = 0; i < 6; ++i)
            codes[size_t(i)] = rs->text(codeAt[size_t(i)]);
        const qint64 seq = num(fSeq);
        const QString saimoku = kText(col(fSaimoku)).trimmed();
        bool saimokuNumber = false;
        const qint64 saimokuNo = saimoku.toLongLong(&saimokuNumber);
        const QString siage = txt(fSiage).trimmed();
        const QString naigaiCode = txt(fNaigai).trimmed();
        const bool main = int(num(fSpecOrder)) == 0;
        if (!first) {
            bool prevNo = false;
            const qint64 prevSaimokuNo = prevSaimoku.toLongLong(&prevNo);
            // Both item codes must read as numbers, hence the two flags: a failed conversion
            // yields 0 and could otherwise pass for item 0. Items numbered 99998 and up do not
            // continue, so they open no subtotal.
            const bool continues = seq == prevSeq && saimokuNumber && saimokuNo < 99998 && siage == prevSiage &&
                                   naigaiCode == prevNaigai && prevNo && saimokuNo == prevSaimokuNo;
            // A set pending means a subtotal is owed. Take three main rows of one item under a new
            // SEQ with 1.00, 2.00 and 3.00: the second sets pending, and the next differing row
            // makes 6.00 appear ahead of itself. This has to run before that row's own quantity is
            // added.
            if (pending) {
                if (!continues) {
                    subtotal();
                    total = 0;
                    pending = false;
                }
            } else if (continues && main) {
                pending = true;
            } else if (seq != prevSeq) {
                total = 0;
            }
        }
        std::array<QString, 6> names;
        // Must follow the subtotal test, which still needs the old prevNaigai and prevSiage.
        // Clearing them lets the subheadings appear again in the new group even if its codes equal
        // the last ones.
        if (codes != prevCodes) {
            prevNaigai.clear();
            prevSiage.clear();
            for (int k = 1; k <= 6; ++k) {
                // The first changed level that has an element fills the names from there down. If
                // level 1 stays and level 2 changes, names 2 to 6 are looked up and name 1 stays
                // blank.
                if (codes[size_t(k - 1)] != prevCodes[size_t(k - 1)] && !s.elements[size_t(k - 1)].isEmpty()) {
                    for (int l = k; l <= 6; ++l)
                        names[size_t(l - 1)] = kagamiName(l, codes);
                    break;
                }
            }
        }
        bool named = true;
        // The first call for a row carries the group names and clears named. They therefore land
        // on the subheading if there is one, and are not repeated on the lines after it.
        auto lead = [&]() {
            std::vector<Field> f;
            f.reserve(18);
            f.push_back(std::nullopt);
            for (int i = 0; i < 6; ++i)
                f.push_back(named ? Field(names[size_t(i)]) : std::nullopt);
            named = false;
            return f;
        };
        if (naigaiCode != QStringLiteral("0") && int(num(fKNaigai)) == 1 && naigaiCode != prevNaigai) {
            std::vector<Field> f = lead();
            f.push_back(QStringLiteral("   （  ") + naigaiName(naigaiCode) + QStringLiteral("  ）"));
            f.push_back(std::nullopt);
            out += platform::report::CsvWriter::encodeFields(f);
        }
        if (siage != QStringLiteral("0") && int(num(fKSiage)) == 1 && siage != prevSiage) {
            std::vector<Field> f = lead();
            f.push_back(QStringLiteral("    <  ") + GetSiageKubunName(classes, siage) + QStringLiteral("  >"));
            f.push_back(std::nullopt);
            out += platform::report::CsvWriter::encodeFields(f);
        }
        std::vector<Field> f = lead();
        const QString storedCode = txt(fListCode);
        const QString listCode = storedCode.trimmed();
        const int kind = int(num(fKind));
        f.push_back(saimoku);
        // A stored code "0120000000345" gives part code 012 and finish code 0000000345. Below four
        // stored characters the finish code is left empty.
        f.push_back(listCode.left(3));
        f.push_back(storedCode.size() < 4 ? QString() : listCode.right(10));
        f.push_back(kyotu::RTrim(txt(fPlace)));
        const bool fittingMark = (kind >= 1 && kind <= 7) || (kind >= 11 && kind <= 17) || kind == 31 || kind == 41;
        // These kinds show their part name if 部位名称指示 is 1 or the row's 科目ｺｰﾄﾞ is above the
        // project's 工事科目コード. The codes are compared as text, so "101" is above "099".
        const bool partName = kind == 0 || kind == 8 || kind == 9 || kind == 10 || kind == 18 || kind == 19;
        QString bui;
        if (fittingMark)
            bui = kyotu::RTrim(txt(fSymbol));
        else if (partName && (s.buiNameShiji == 1 || txt(fKamoku) > s.kojiKamokuCd))
            bui = kyotu::RTrim(txt(fPartName));
        f.push_back(bui);
        f.push_back(txt(fFinishName));
        const QString plain = kyotu::RTrim(txt(fSpecName));
        QString spec = plain;
        if (main) {
            const QString cut = func::SjisCutB(txt(fSpecName), 20);
            const QString fitted = kyotu::PadSpaceRB(cut, 20);
            const QString size = kyotu::RTrim(txt(fSize));
            const QString unitCode = txt(fUnitCode).trimmed();
            bool sized = false;
            // tateguKikaku picks which kinds get the size appended: 0 kind 1 as well as kinds 2 to
            // 7 and 31, 1 kind 1 alone, 2 the others alone. mokuzaiKikaku works the same way for
            // kinds 8 and 9. Outside kind 1 the unit must qualify too.
            if (kind == 1) {
                if (s.tateguKikaku <= 1) {
                    spec = cut.trimmed().isEmpty() ? size : fitted + size;
                }
            } else if ((kind >= 2 && kind <= 7) || kind == 31) {
                sized = rendoOf(unitCode) == QStringLiteral("0") && (s.tateguKikaku == 0 || s.tateguKikaku == 2);
            } else if (kind == 8) {
                sized = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}
                            .contains(unitCode) &&
                        s.mokuzaiKikaku <= 1;
            } else if (kind == 9) {
                sized = (unitCode == QStringLiteral("4") || unitCode == QStringLiteral("5")) &&
                        (s.mokuzaiKikaku == 0 || s.mokuzaiKikaku == 2);
            }
            if (sized)
                spec = fitted + size;
        }
        f.push_back(spec);
        const qint64 converted = kScaled(rs->value(convertedAt));
        f.push_back(main ? Field(FixedDecimals(converted, 2)) : std::nullopt);
        f.push_back(txt(fUnitName));
        const qint64 factor = kScaled(col(fFactor));
        f.push_back(factor == 0 ? QString() : FixedDecimals(factor, 3));
        const QString remark = kyotu::RTrim(txt(fRemark));
        const qint64 rq = kScaled(rs->value(quantityAt));
        const qint64 rf = kScaled(rs->value(factorQAt));
        // Mode 2 prefers the stored remark and falls back to the calculation when that is blank.
        // With 12.500 and 1.050 the calculation reads as six blanks, 12.500, the sign ×, one blank
        // and 1.050.
        if (s.remarkMode == 2 && !remark.trimmed().isEmpty())
            f.push_back(remark);
        else if (rf > 0)
            f.push_back(kRightIn(FixedDecimals(rq, 3), 12) + QStringLiteral("×") + kRightIn(FixedDecimals(rf, 3), 6));
        else
            f.push_back(std::nullopt);
        out += platform::report::CsvWriter::encodeFields(f);

        prevCodes = codes;
        prevNaigai = naigaiCode;
        prevSiage = siage;
        prevSaimoku = saimoku;
        prevSeq = seq;
        first = false;
        // Lines that are not main count here too, although their own 数量 field stays empty. The
        // subtotal's unit comes from the latest main line.
        total += converted;
        if (main)
            unit = txt(fUnitName);
    }
    // The last run has no following row to trigger its subtotal.
    if (pending)
        subtotal();
    return out;
}

} // namespace Csv_Create
