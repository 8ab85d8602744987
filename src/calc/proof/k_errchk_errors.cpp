/*
 * Turns a finding of the checks into rows of ﾌﾟﾙｰﾌｴﾗｰ. ErrorOut takes the code and the source row,
 * gets level, column and messages through TextOf and fills a ProofErrorRow, which put() hands to
 * the held writes, to the batch or straight to the table. TextOf asks the texts loaded for the run
 * first and falls back to the delivered ones. The single and the bulk insert both take columns
 * from ProofErrorColumns and values from ProofErrorValues, so those two lists must keep the same
 * order. Batched rows reach the table only at a flush.
 */
#include "calc/proof/k_errchk_errors.h"

#include "app/schema/check_texts.h"
#include "calc/proof/held_writes.h"

#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "takeoff/expand/cell_text.h"

namespace K_ERRCHK {

using platform::Error;
using platform::db::Params;

namespace {

using cell_text::trimmed;

QString textOf(const Value& v) { return cell_text::text(v); }

// Fields of a ProofErrorRow that nobody set stay Empty; they are bound as Null so that the column
// is stored without a value.
Value orNull(const Value& v)
{
    return v.isEmpty() ? Value::null() : v;
}

// The whole number a text begins with (digits only), -1 when it begins with none.
int leadingNumber(QStringView s)
{
    // The limit of nine digits keeps n at 999999999 or less, which fits an int; further digits are
    // ignored. "12a" gives 12 and "a12" gives -1.
    int n = 0;
    qsizetype i = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9' && i < 9; ++i)
        n = n * 10 + (s[i].unicode() - u'0');
    return i == 0 ? -1 : n;
}

// Finish-list codes B10600 to B10685 concern the rows of a pair list.
bool isPairCode(QStringView code)
{
    if (!code.startsWith(u'B'))
        return false;
    // The five places after the letter are read as a number, so "B10685" gives 10685 and belongs
    // to the range, while "B10461" gives 10461 and does not. A text without a digit there gives -1
    // and falls out of the range too.
    const int n = leadingNumber(kyotu::SjisMidB(code, 2, 5));
    return n >= 10600 && n <= 10685;
}

} // namespace

QString GetKbnName(QStringView tag)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("A1"), QStringLiteral("共通概要")}, {QStringLiteral("A2"), QStringLiteral("概要科目")},
        {QStringLiteral("A3"), QStringLiteral("概要部分")}, {QStringLiteral("A4"), QStringLiteral("概要ﾀｲﾌﾟ")},
        {QStringLiteral("A5"), QStringLiteral("概要２")},   {QStringLiteral("B1"), QStringLiteral("仕上表")},
        {QStringLiteral("C1"), QStringLiteral("建具拾い")}, {QStringLiteral("C2"), QStringLiteral("ﾀｲﾌﾟ建具")},
        {QStringLiteral("D1"), QStringLiteral("仕上部屋")}, {QStringLiteral("DA"), QStringLiteral("ﾀｲﾌﾟ部屋")},
        {QStringLiteral("D9"), QStringLiteral("仕上拾い")}, {QStringLiteral("DB"), QStringLiteral("ﾀｲﾌﾟ仕上")},
        {QStringLiteral("E1"), QStringLiteral("木材部屋")}, {QStringLiteral("E9"), QStringLiteral("木材拾い")},
    };
    return names.value(trimmed(tag), QStringLiteral(" "));
}

// The tag is mapped once and returned at the first match. The result must not be mapped again: C2
// gives B1, and a second pass would turn that into C0.
QString ListArea(const Value& tag)
{
    const QString t = textOf(tag);
    if (t == QLatin1String("B1"))
        return QStringLiteral("C0");
    if (t == QLatin1String("C1"))
        return QStringLiteral("B0");
    if (t == QLatin1String("C2"))
        return QStringLiteral("B1");
    return t;
}

void ErrorTexts::load(Connection& errorDb)
{
    // Emptying first also resets loaded_, so a read that throws part way leaves isLoaded() false
    // although some rows may already be in the list.
    clear();
    auto rs = errorDb.query(QStringLiteral("SELECT エラーコード, 区分, カラム, エラー内容, エラー対処, 項目名, 仕上拾いフラグ "
                                           "FROM エラーファイル"));
    for (; !rs->eof(); rs->moveNext()) {
        ErrorText t;
        t.code = textOf(rs->value(0));
        t.level = textOf(rs->value(1));
        t.column = textOf(rs->value(2));
        t.content = textOf(rs->value(3));
        t.remedy = textOf(rs->value(4));
        t.item = rs->value(5);
        t.flag = rs->value(6);
        if (!rows_.contains(t.code)) // the first row of a code wins
            rows_.insert(t.code, t);
    }
    loaded_ = true;
}

// The pointer leads into rows_, so it holds only until the next load() or clear(). The code is
// compared exactly, without trimming.
const ErrorText* ErrorTexts::find(QStringView code) const
{
    const auto it = rows_.constFind(code.toString());
    return it == rows_.constEnd() ? nullptr : &it.value();
}

void ErrorTexts::clear()
{
    rows_.clear();
    loaded_ = false;
}

const QStringList& ProofErrorColumns()
{
    static const QStringList columns = {
        QStringLiteral("SEQNO"),          QStringLiteral("エラーＮＯ"),     QStringLiteral("レベル"),
        QStringLiteral("区分"),           QStringLiteral("区分名"),         QStringLiteral("項目名"),
        QStringLiteral("カラム位置"),     QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"),      QStringLiteral("内容"),
        QStringLiteral("ﾍﾟｱSEQ"),         QStringLiteral("チェック"),       QStringLiteral("仕上拾いフラグ"),
        QStringLiteral("材料ＳＥＱＮＯ"), QStringLiteral("増減式ＳＥＱＮＯ")};
    return columns;
}

// The values stand in the order of ProofErrorColumns, fourteen of each. A new column has to be
// added at the same place in both lists, and InsertProofError needs one more placeholder.
Params ProofErrorValues(const ProofErrorRow& r)
{
    return Params{orNull(r.seqNo),   orNull(r.errorNo),    orNull(r.level),     orNull(r.area),
                  orNull(r.areaName), orNull(r.item),       orNull(r.column),    orNull(r.message),
                  orNull(r.content), orNull(r.pairSeq),    orNull(r.check),     orNull(r.finishFlag),
                  orNull(r.itemSeqNo), orNull(r.formulaSeqNo)};
}

void InsertProofError(Connection& db, const ProofErrorRow& r)
{
    static const QString sql = QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (") + ProofErrorColumns().join(QStringLiteral(", "))
                               + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    db.execute(sql, ProofErrorValues(r));
}

void ProofErrorBatch::add(const ProofErrorRow& row)
{
    // The row is converted to values here, so the caller may go on changing and reusing the same
    // ProofErrorRow, as ErrorOut does for a pair list.
    rows_.push_back(ProofErrorValues(row));
    if (rows_.size() >= kRows)
        flush();
}

void ProofErrorBatch::flush()
{
    if (rows_.empty())
        return;
    std::vector<std::vector<Value>> rows;
    // The rows are taken out of the batch before the insert. If bulkInsert throws, rows_ is
    // already empty and a later flush does not send the same rows a second time.
    rows.swap(rows_);
    db_.bulkInsert(QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ"), ProofErrorColumns(), rows);
}

void ErrTbl_Clear(Connection& calcCopy)
{
    // One try spans the whole loop, so the first delete that fails ends it and leaves the tables
    // after it as they are.
    try {
        for (const char16_t* t : {u"ﾌﾟﾙｰﾌｴﾗｰ", u"名称未登録", u"名称ﾘｽﾄ"})
            calcCopy.execute(QStringLiteral("DELETE FROM ") + QString::fromUtf16(t));
    } catch (const Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    }
}

const ErrorText* TextOf(const ErrorTexts* texts, QStringView code)
{
    // A missing list (null texts) and a code the list lacks are handled alike: both go on to the
    // delivered rows. A row found in the run's texts takes precedence over the delivered one.
    if (const ErrorText* t = texts ? texts->find(code) : nullptr)
        return t;
    // The delivered rows, read once; they never change while the program runs.
    static const QHash<QString, ErrorText> delivered = [] {
        QHash<QString, ErrorText> h;
        for (const schema::DeliveredErrorText& d : schema::deliveredErrorTexts())
            h.insert(d.code, ErrorText{d.code, d.level, d.column, d.message, d.remedy, d.item, d.flag});
        return h;
    }();
    auto it = delivered.constFind(code.toString());
    return it == delivered.constEnd() ? nullptr : &*it;
}

SourceRow SourceRow::of(const Recordset& rs)
{
    return SourceRow{rs.value(QStringLiteral("SEQNO")), rs.value(QStringLiteral("区分"))};
}

namespace {

void put(ProofErrorSink& sink, const ProofErrorRow& row)
{
    // The held writes come first, even when a batch is set. The batch is used only if it writes to
    // the same connection as sink.calc; otherwise its rows would end up in another database, so
    // the row is inserted at once.
    if (sink.held)
        sink.held->proofError(row);
    else if (sink.batch && &sink.batch->connection() == sink.calc)
        sink.batch->add(row);
    else
        InsertProofError(*sink.calc, row);
}

} // namespace

QString ErrorOut(ProofErrorSink& sink, const SourceRow& source, QStringView code, int pair)
{
    if (!sink.calc)
        throw Error(platform::err::ObjectClosed, QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ"));
    ProofErrorRow row;
    row.area = ListArea(source.area);
    row.areaName = GetKbnName(textOf(source.area));
    row.pairSeq = pair;
    row.errorNo = code.toString();

    // A unit factor that alone tells two finish-list lines apart: fixed texts.
    if (code == u"B10461") {
        row.seqNo = source.seqNo;
        row.level = QStringLiteral("E");
        row.column = QStringLiteral("58-63");
        row.message = QStringLiteral("単位変換係数エラー");
        row.content = QStringLiteral("変換係数のみ異なる明細の名称または規格を変更する");
        row.item = QStringLiteral("単位変換係数");
        put(sink, row);
        return QStringLiteral("E");
    }

    // Stands in for a code without any texts. Its level "E" lets the finding count as an error,
    // and the row still carries the code and the source SEQNO.
    static const ErrorText unknown{QString(), QStringLiteral("E"), {}, {}, {}, Value(), Value()};
    const ErrorText* t = TextOf(sink.texts, code);
    if (!t)
        t = &unknown;
    row.level = t->level;
    row.column = t->column;
    row.message = t->content;
    row.item = t->item;
    // B10310 takes a fixed remedy text here, whatever the error texts hold for it; level, column,
    // message and item still come from them.
    row.content = code == u"B10310" ? QStringLiteral("主仕上と下地４０種類までにする") : t->remedy;

    // A pair finding writes one row for each entry of the pair list instead of one for the source
    // row. The rows differ only in SEQNO and share the list's pairNo, which replaces the `pair`
    // argument. With the list "12", "15", "END" and pairNo 3, two rows are written, SEQNO 12 and
    // 15, both with ﾍﾟｱSEQ 3.
    if (isPairCode(code)) {
        const PairList empty;
        const PairList& pl = sink.pairs ? *sink.pairs : empty;
        row.content = t->remedy;
        row.pairSeq = pl.pairNo;
        for (const QString& seq : pl.rows) {
            // Entries after "END" do not belong to this finding and must not be written.
            if (seq == QLatin1String("END"))
                break;
            row.seqNo = seq.toDouble();
            put(sink, row);
        }
        return t->level;
    }
    row.seqNo = source.seqNo;
    put(sink, row);
    return t->level;
}

} // namespace K_ERRCHK
