#pragma once
// The proof-error table `ﾌﾟﾙｰﾌｴﾗｰ` and its writer: the list areas and their
// display names, the error texts of `エラーファイル` (held in memory for a
// run), the emptying of the proof-error tables before a check run and the
// writer that the outline, finish-list, fittings and timber checks use.
#include "platform/db/connection.h"
#include "platform/value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace K_ERRCHK {

class HeldWrites;
using platform::Value;
using platform::db::Connection;
using platform::db::Recordset;

// Display name of an area tag ("D9" -> "仕上拾い"); one blank for any other
// tag. The tag is trimmed first.
QString GetKbnName(QStringView tag);
// The list area written to `区分` for a source row's tag: B1 -> "C0",
// C1 -> "B0", C2 -> "B1", any other tag as stored (Null counting as empty).
QString ListArea(const Value& tag);

// One row of `エラーファイル`.
struct ErrorText {
    QString code;    // エラーコード
    QString level;   // 区分
    QString column;  // カラム
    QString content; // エラー内容
    QString remedy;  // エラー対処
    Value item;      // 項目名
    Value flag;      // 仕上拾いフラグ
};

// The error texts of a run, read once from `エラーファイル`.
class ErrorTexts {
public:
    // Reads every row; throws platform::Error when the table cannot be read.
    void load(Connection& errorDb);
    // The row of exactly that code, nullptr when there is none.
    const ErrorText* find(QStringView code) const;
    bool isLoaded() const { return loaded_; }
    void clear();

private:
    QHash<QString, ErrorText> rows_;
    bool loaded_ = false;
};

// The texts of a code: the row of `texts`, else the row the error texts are
// delivered with (a copy of the texts that lacks the code), else nullptr.
const ErrorText* TextOf(const ErrorTexts* texts, QStringView code);

// One row of `ﾌﾟﾙｰﾌｴﾗｰ`; Empty values are written as Null.
struct ProofErrorRow {
    Value seqNo;        // SEQNO
    Value errorNo;      // エラーＮＯ
    Value level;        // レベル
    Value area;         // 区分
    Value areaName;     // 区分名
    Value item;         // 項目名
    Value column;       // カラム位置
    Value message;      // ｴﾗｰﾒｯｾｰｼﾞ
    Value content;      // 内容
    Value pairSeq;      // ﾍﾟｱSEQ
    Value check;        // チェック
    Value finishFlag;   // 仕上拾いフラグ
    Value itemSeqNo;    // 材料ＳＥＱＮＯ
    Value formulaSeqNo; // 増減式ＳＥＱＮＯ
};
// Appends the row with bound values; throws platform::Error.
void InsertProofError(Connection& db, const ProofErrorRow& row);
// The columns of ﾌﾟﾙｰﾌｴﾗｰ the rows are written in, and a row's values for
// them (Empty as Null).
const QStringList& ProofErrorColumns();
platform::db::Params ProofErrorValues(const ProofErrorRow& row);

// Rows of `ﾌﾟﾙｰﾌｴﾗｰ` gathered and appended together in the order they were
// added: one bulk insert per few hundred rows instead of one statement per
// row (on a server, one round trip per row). A walk that writes through it
// flushes before its transaction ends, also when it fails.
class ProofErrorBatch {
public:
    explicit ProofErrorBatch(Connection& db) : db_(db) {}
    Connection& connection() const { return db_; }
    // Flushes by itself once kRows rows wait.
    void add(const ProofErrorRow& row);
    // Throws platform::Error; the rows leave the batch either way.
    void flush();
    static constexpr size_t kRows = 500;

private:
    Connection& db_;
    std::vector<std::vector<Value>> rows_;
};

// Empties `ﾌﾟﾙｰﾌｴﾗｰ`, `名称未登録` and `名称ﾘｽﾄ` of the calculation copy. A
// failure is shown in a box titled "ｴﾗｰﾒｯｾｰｼﾞ"; the deletes not yet made are
// skipped and the run goes on.
void ErrTbl_Clear(Connection& calcCopy);

// The row a finding belongs to: its `SEQNO` and its area tag `区分`.
struct SourceRow {
    Value seqNo;
    Value area;
    // The current row of a record set with the columns SEQNO and 区分.
    static SourceRow of(const Recordset& rs);
};

// The rows that one finding of the finish-list pair checks concerns: their
// SEQNO texts up to the entry "END", and the group number they share.
struct PairList {
    QStringList rows;
    int pairNo = 0;
};

// Where the writer puts its rows and finds its texts (opened by the shared
// check services for a run).
struct ProofErrorSink {
    Connection* calc = nullptr;          // the calculation copy holding ﾌﾟﾙｰﾌｴﾗｰ
    const ErrorTexts* texts = nullptr;   // エラーファイル
    const PairList* pairs = nullptr;     // the finish-list pair list, when set
    // Rows gathered for one bulk insert (on `calc`); null: each row at once.
    ProofErrorBatch* batch = nullptr;
    // While set, the rows are held there instead (a check beside others).
    HeldWrites* held = nullptr;
};

// Writes the rows of one finding and returns its level. A code missing from
// the error texts is written with its delivered texts, and a code that has
// none with level "E" and no texts, so no finding is lost; a failing write
// throws platform::Error.
QString ErrorOut(ProofErrorSink& sink, const SourceRow& source, QStringView code, int pair);

} // namespace K_ERRCHK
