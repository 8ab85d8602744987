/*
 * Turns stored option and master rows into one Settings object, and turns a finding of the check
 * into an error code and a proof-error row. The three load functions each fill their own fields
 * and mostly leave a field alone when its row is absent, so the defaults of Settings count.
 * SaimokuErr_Code depends on SiageKbnList, so SaimokuMst_Load has to run before it.
 * SaimokuSetErrorOut takes the finished code and looks up its texts. Columns of uncertain type go
 * through textOf, codeNumber and longOf, which read Null and blank alike.
 */
#include "calc/saimoku/saimoku_options.h"

#include "calc/proof/k_errchk_errors.h"

namespace Frm_SaimokuSet {

using platform::Value;

QString textOf(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

// Cuts plain spaces only, and only at the end; tabs and full-width blanks stay, unlike with
// trimmed().
QString rtrimmed(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n).toString();
}

// Blank text leaves `out` as it was, while text that is no whole number sets it to 0, so callers
// initialise it and test the result. "12.5" is no whole number here.
bool codeNumber(QStringView text, long long& out)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    out = t.toLongLong(&ok);
    return ok;
}

QString codeSortKey(const QString& finishCode, bool siageCodeSort)
{
    if (!siageCodeSort)
        return finishCode;
    // The size bound keeps the last character, so "0000000120" gives "120" and "0000000000" gives
    // "0", the same key the fittings and timber lines are given directly. An empty code skips the
    // loop.
    qsizetype cut = 0;
    while (cut < 9 && cut < finishCode.size() - 1 && finishCode[cut] == u'0')
        ++cut;
    return finishCode.mid(cut);
}

int Settings::classPosition(int finishClass) const
{
    // Classes up to 10 have no position even if the list holds them. With the list 11, 12, 15,
    // class 15 gives 3.
    if (finishClass <= 10)
        return 0;
    const qsizetype i = SiageKbnList.indexOf(finishClass);
    return i < 0 ? 0 : static_cast<int>(i) + 1;
}

long long longOf(const Value& v)
{
    // An integer is its own number (its text reads back as the same).
    if (v.type() == Value::Type::Int)
        return v.asInt();
    long long n = 0;
    if (codeNumber(textOf(v), n))
        return n;
    // Text with a fraction or exponent lands here and is cut towards zero: "12.7" gives 12,
    // "-12.7" gives -12.
    bool ok = false;
    const double d = textOf(v).trimmed().toDouble(&ok);
    return ok ? static_cast<long long>(d) : 0;
}

int intOf(const Value& v) { return static_cast<int>(longOf(v)); }

long long longAt(const platform::db::Recordset& rs, int i)
{
    // A money field's number comes scaled (its amount x10^4): its value
    // reads as longOf reads it.
    switch (rs.field(i).type) {
    case platform::db::SqlType::Money:
    case platform::db::SqlType::SmallMoney: return longOf(rs.value(i));
    default: break;
    }
    std::int64_t n = 0;
    return rs.numberAt(i, n) ? static_cast<long long>(n) : longOf(rs.value(i));
}

namespace {

QString threeDigits(const Value& v, const QString& fallback)
{
    // "40" becomes "040" and "1234" stays whole; a negative number or other text is kept trimmed,
    // and only a blank takes the fallback.
    const QString t = textOf(v).trimmed();
    if (t.isEmpty())
        return fallback;
    long long n = 0;
    return codeNumber(t, n) && n >= 0 ? QString::number(n).rightJustified(3, u'0') : t;
}

} // namespace

void SaimokuOpt_Load(Connection& project, Settings& s)
{
    if (auto rs = project.query(QStringLiteral("SELECT 細目設定 FROM オプション")); !rs->eof() && !rs->value(0).isNull()) {
        // For 1201 the digits give SaiMode 1, SaiOrderSw 0, SaiOrder 2 and SaiCodeSortSw 1.
        const int v = intOf(rs->value(0));
        s.SaiMode = v % 10;
        s.SaiOrderSw = (v % 100) / 10;
        s.SaiOrder = (v % 1000) / 100;
        s.SaiCodeSortSw = (v % 10000) / 1000;
    }
    if (auto rs = project.query(QStringLiteral("SELECT 建具付属材規格指示 FROM オプションＶ２")); !rs->eof()) {
        // A Null reads as 0 and so turns both switches on, whereas a table without a row leaves
        // both as they were.
        switch (intOf(rs->value(0))) {
        case 0: s.TatFuzokuSw1 = true, s.TatFuzokuSw2 = true; break;
        case 1: s.TatFuzokuSw1 = true, s.TatFuzokuSw2 = false; break;
        case 2: s.TatFuzokuSw1 = false, s.TatFuzokuSw2 = true; break;
        default: s.TatFuzokuSw1 = false, s.TatFuzokuSw2 = false; break;
        }
    }
}

void SaimokuMst_Load(Connection& project, Settings& s)
{
    // Emptied first, so that loading again does not append the classes twice. The query's order
    // matters: a class's place in this list goes into the error numbers.
    s.SiageKbnList.clear();
    for (auto rs = project.query(QStringLiteral("SELECT 仕上区分コード FROM O_概要２ ORDER BY SEQNO, 仕上区分コード"));
         !rs->eof(); rs->moveNext())
        s.SiageKbnList << intOf(rs->value(0));
    if (auto rs = project.query(QStringLiteral("SELECT V4_Opt_科目別集計ﾀｲﾌﾟ, V4_Opt_仕上区分既定値_内部, "
                                               "V4_Opt_仕上区分既定値_外部, V4_Opt_仕上区分既定値_雑 FROM オプションＶ４ "
                                               "WHERE キー = 1"));
        !rs->eof()) {
        s.SaiSyukeiType = intOf(rs->value(0));
        s.SKbnKitei_Naibu = intOf(rs->value(1));
        s.SKbnKitei_Gaibu = intOf(rs->value(2));
        s.SKbnKitei_Zatsu = intOf(rs->value(3));
    }
    if (auto rs = project.query(QStringLiteral("SELECT 木材本体, 木材塗装 FROM 科目設定")); !rs->eof()) {
        s.MokuHontaiKamoku = threeDigits(rs->value(0), QStringLiteral("140"));
        s.MokuTosoKamoku = threeDigits(rs->value(1), QStringLiteral("220"));
    }
    s.SiageCodeSort = intOf(project.scalar(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = ?"),
                                           {Value(QStringLiteral("SIAGE_SIAGECODE_SORT"))})) == 1;
}

void MokuKikakuSiji_Load(Connection& work, Settings& s)
{
    s.MokuKikakuSiji = intOf(work.scalar(QStringLiteral("SELECT 木材規格指示 FROM オプションＶ２")));
}

QString SaimokuErr_Code(const Settings& s, int kind, int otherKind, int finishClass, const QString& naigai, int caseNo)
{
    QString prefix;
    switch (kind) {
    case 1: prefix = QStringLiteral("B1"); break;
    case 2:
    case 3: prefix = QStringLiteral("C1"); break;
    case 6:
    case 7: prefix = QStringLiteral("C2"); break;
    case 4:
    case 5: prefix = QStringLiteral("E9"); break;
    default: return {};
    }
    // A case other than 1 to 3, or an unlisted other kind, leaves the base at 0; the class and
    // side are still added.
    int number = 0;
    if (caseNo == 1)
        number = 3000;
    else if (caseNo == 2)
        number = 4000;
    else if (caseNo == 3) {
        switch (otherKind) {
        case 1: number = 5000; break;
        case 2:
        case 6: number = 6000; break;
        case 3:
        case 7: number = 7000; break;
        case 4:
        case 5: number = 8000; break;
        default: number = 0; break;
        }
    }
    // Steps of four leave room for the sides 0 to 3 between two classes. Kind 1 against kind 4 in
    // case 3, second class, side "1": 8000 + 8 + 1 gives "B18009".
    if (const int p = s.classPosition(finishClass); p > 0)
        number += 4 * p;
    long long d = 0;
    if (codeNumber(naigai, d))
        number += static_cast<int>(d);
    return prefix + QString::number(number);
}

void SaimokuSetErrorOut(ErrorSink& sink, const Value& lineSeq, const Value& pairSeq, const QString& code, int kind,
                        int finishClass, const QString& naigai, const QString& unit, const QString& costItem)
{
    // Without a calculation copy the finding is dropped silently.
    if (!sink.calc)
        return;
    const QString tag = kind == 1 ? QStringLiteral("B1")
                        : (kind == 2 || kind == 3) ? QStringLiteral("C1")
                        : (kind == 6 || kind == 7) ? QStringLiteral("C2")
                        : (kind == 4 || kind == 5) ? QStringLiteral("E9")
                                                   : QString();
    K_ERRCHK::ProofErrorRow row;
    // A blank line number is stored as 0, any other value as it came; the pair's number below must
    // be whole or it becomes 0.
    row.seqNo = textOf(lineSeq).trimmed().isEmpty() ? Value(0) : lineSeq;
    row.errorNo = code;
    row.area = tag.isEmpty() ? QString() : K_ERRCHK::ListArea(Value(tag));
    row.areaName = tag.isEmpty() ? QString() : K_ERRCHK::GetKbnName(tag);
    long long pair = 0;
    row.pairSeq = codeNumber(textOf(pairSeq), pair) ? Value(pair) : Value(0);
    // The field names cross here: the text's content becomes the row's message and its remedy the
    // row's content. Without texts, or for a code they lack, the row is built from the arguments;
    // unit and costItem are used only then.
    if (const K_ERRCHK::ErrorText* t = sink.texts ? sink.texts->find(code) : nullptr) {
        row.level = t->level;
        row.column = t->column;
        row.message = t->content;
        row.content = t->remedy;
        row.item = t->item;
    } else {
        row.level = QStringLiteral("E");
        row.column = QString();
        row.message = QStringLiteral("細目エラー");
        row.content = QStringLiteral("科目(") + costItem + QStringLiteral("): 仕上区分(") + QString::number(finishClass) +
                      QStringLiteral("): 内外区分(") + naigai + QStringLiteral("): 単位(") + unit + QStringLiteral(")");
        row.item = QStringLiteral("同一細目で単位不一致");
    }
    K_ERRCHK::InsertProofError(*sink.calc, row);
}

} // namespace Frm_SaimokuSet
