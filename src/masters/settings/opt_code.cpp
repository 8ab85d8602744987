/*
 * Reads, checks and writes the code settings, which are spread over `オプション`, `オプションＶ２` and the key
 * rows of `オプションＶ５`. read() turns missing rows into defaults, so the caller gets a complete
 * Values. checkStarts() judges the typed start values without a database and stops at the first
 * refusal; write() does not call it and stores the start values as given. Fitting codes are stored
 * with leading blanks, while bubunName() looks names up with leading zeros, so the two forms must
 * not be mixed.
 */
#include "masters/settings/opt_code.h"

#include "app/name_kinds.h"
#include "common/code_text.h"
#include "common/name_text.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/value_text.h"

namespace OptCode {

using platform::Value;
using platform::db::Connection;

namespace {

using platform::fieldtext::text;
// Only "1" counts as set; an empty value or "2" gives 0.
int flag(const Value& v) { return text(v).trimmed() == QStringLiteral("1") ? 1 : 0; }
QString startValue(const Value& v)
{
    const QString t = text(v).trimmed();
    return t.isEmpty() ? QStringLiteral("1") : t;
}

// Covers ASCII only; QChar's own letter test would also let kana through.
bool isAlnum(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// A full-width character is two bytes in Shift-JIS but one QChar: "あ1" has 3 bytes and 2
// characters. Half-width kana is one byte and passes, so a character check is still needed after
// this.
bool singleByte(const QString& t) { return kyotu::SjisLenB(t) == t.size(); }

const QString kAlnum = QStringLiteral("英数字を入力してください");
const QString kHankaku = QStringLiteral("半角文字を入力してください");
const QString kNoZero = QStringLiteral("先頭の 0 は削除してください");
const QString kDigits = QStringLiteral("数字を入力してください");

void setKey(Connection& c, const char16_t* key, int value)
{
    const QString k = QString::fromUtf16(key);
    // A count below 1 means that the key has no row yet. The two statements use their marks in
    // opposite order, so the bound values are swapped as well.
    if (c.execute(QStringLiteral("UPDATE オプションＶ５ SET オプション値 = ? WHERE オプションキー = ?"), {value, k}) < 1)
        c.execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES (?, ?)"), {k, value});
}

// Updates the table's rows, or adds one when it has none.
void upsertRow(Connection& c, const QString& table, const QStringList& columns, const platform::db::Params& values)
{
    // Values are bound by position in both statements, so `columns` and `values` must agree in
    // order and length.
    QStringList sets, marks;
    for (const auto& col : columns) {
        sets << col + QStringLiteral(" = ?");
        marks << QStringLiteral("?");
    }
    if (c.execute(QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", "))), values) < 1)
        c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  values);
}

} // namespace

Values read(Connection& c)
{
    Values v;
    auto rs = c.query(QStringLiteral("SELECT 内部建具, 外部建具, 共用建具, 仕上ｺｰﾄﾞ初期値, 部屋NO初期値 FROM オプション"));
    if (!rs->eof()) {
        v.naibu = text(rs->value(0));
        v.gaibu = text(rs->value(1));
        v.kyoyo = text(rs->value(2));
        v.siageStart = startValue(rs->value(3));
        v.heyaStart = startValue(rs->value(4));
    }
    rs = c.query(QStringLiteral("SELECT 資料有無指示, 仕上ｺｰﾄﾞ自動設定, 部屋NO自動設定 FROM オプションＶ２"));
    if (!rs->eof()) {
        v.shiryo = flag(rs->value(0));
        v.siageAuto = flag(rs->value(1));
        v.heyaAuto = flag(rs->value(2));
    }
    rs.reset();
    const Value heya = c.scalar(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = 'HEYA_NO_SET'"));
    // The test is for "0", the reverse of flag(), because a missing row has to give 1 here.
    v.heyaNoSet = text(heya).trimmed() == QStringLiteral("0") ? 0 : 1;
    v.siageAutoNum = flag(c.scalar(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = 'SIAGECODE_AUTONUM'")));
    return v;
}

std::optional<CheckError> checkStarts(const QString& siageStart, const QString& heyaStart)
{
    const QString s = siageStart.trimmed();
    auto siage = [](QString m) { return CheckError{Field::SiageStart, std::move(m)}; };
    if (s.isEmpty())
        return siage(kAlnum);
    if (!singleByte(s))
        return siage(kHankaku);
    for (QChar ch : s)
        if (!isAlnum(ch))
            return siage(kAlnum);
    if (s.startsWith(u'0'))
        return siage(kNoZero);
    // The bounds are compared as text, with digits before capital letters. That follows the code
    // order only for equal lengths, hence the formed code and not the typed one. A formed code
    // beginning with "Z" is above the upper bound.
    const QString formed = kyotu::SiageCd_Fmt(Value(s));
    if (formed < QStringLiteral("0000000001") || formed > QStringLiteral("YZZZZZZZZZ"))
        return siage(QStringLiteral(" 1 ～ YZZZZZZZZZ のコードを入力してください"));

    const QString h = heyaStart.trimmed();
    auto heya = [](QString m) { return CheckError{Field::HeyaStart, std::move(m)}; };
    if (h.isEmpty())
        return heya(kDigits);
    if (!singleByte(h))
        return heya(kHankaku);
    if (!kyotu::Is_NumOnly(Value(h)))
        return heya(kDigits);
    if (h.startsWith(u'0'))
        return heya(kNoZero);
    // A double takes a long run of digits without integer overflow, so the range check can refuse
    // it. 8999 passes and 9000 does not.
    const double n = h.toDouble();
    if (n < 1 || n > 8999)
        return heya(QStringLiteral(" 1 ～ 8999 の数字を入力してください"));
    return std::nullopt;
}

QString storedFittingCode(const QString& box)
{
    const QString t = box.trimmed();
    if (t.isEmpty())
        return QStringLiteral("   ");
    QString r = t.rightJustified(3, u' ');
    // Stops at the first other character, so inner zeros stay: "050" gives " 50". "000" becomes
    // three blanks, the same as an empty box.
    for (int i = 0; i < r.size() && (r[i] == u'0' || r[i] == u' '); ++i)
        r[i] = u' ';
    return r;
}

void write(Connection& c, const Values& v)
{
    // All four settings writes share the transaction, so a failure in the last key row also takes
    // back the first table.
    c.beginWriteTrans();
    try {
        upsertRow(c, QStringLiteral("オプション"),
                  {QStringLiteral("内部建具"), QStringLiteral("外部建具"), QStringLiteral("共用建具"),
                   QStringLiteral("仕上ｺｰﾄﾞ初期値"), QStringLiteral("部屋NO初期値")},
                  {storedFittingCode(v.naibu), storedFittingCode(v.gaibu), storedFittingCode(v.kyoyo), v.siageStart,
                   v.heyaStart});
        upsertRow(c, QStringLiteral("オプションＶ２"),
                  {QStringLiteral("資料有無指示"), QStringLiteral("仕上ｺｰﾄﾞ自動設定"), QStringLiteral("部屋NO自動設定")},
                  {v.shiryo, v.siageAuto, v.heyaAuto});
        setKey(c, u"HEYA_NO_SET", v.heyaNoSet);
        setKey(c, u"SIAGECODE_AUTONUM", v.siageAutoNum);
        c.commitTrans();
    } catch (...) {
        c.rollbackTrans();
        throw;
    }
}

QString bubunName(Connection* project, Connection* master, const QString& code)
{
    // A blank code gives an empty name at once; filling it would search for "000".
    const QString t = code.trimmed();
    if (t.isEmpty())
        return {};
    const QString key = kyotu::LSpaceToZero(t.rightJustified(3, u' ')).toDisplayText();
    for (Connection* c : {project, master}) {
        if (!c)
            continue;
        auto rs = c->query(
            QStringLiteral("SELECT 分類名称 FROM %1 WHERE 分類3 = ?").arg(meisho::tableName(meisho::NameTable::Bubun)),
            {key});
        // The first database with a row decides, even if the name in it is empty.
        if (!rs->eof())
            return text(rs->value(0));
    }
    return {};
}

} // namespace OptCode
