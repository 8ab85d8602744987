#pragma once
// Moving one whole table between two open connections: the target's rows are
// replaced by the source's, fields matched by name (width fold), a text wider
// than its target field cut to the field's Shift-JIS bytes, a Null for a
// target field that refuses Null replaced by the field's default, the
// target emptied first.
//
// The move takes the quickest road the pair of connections allows:
// - SQLite to SQLite: the source file attached to the target connection and
//   one INSERT ... SELECT (a text too wide for its field cut by the
//   statement itself where the source holds every other check of the
//   target, else the rows streamed as below); a table stored alike
//   on both sides of a source attached for writing (SourceAttach) is
//   copied as its stored records, an index only the target has built
//   again after them;
// - anything to PostgreSQL: the rows streamed into the server's COPY
//   through the layer's bulk insert (many rows of a file into a table
//   whose indexes are built again after them);
// - PostgreSQL to SQLite: the rows read in one COPY stream of the server,
//   their texts kept as the bytes it sent (unless cut), and written through
//   the layer's bulk insert in batches of kBatchRows, the only rows held;
// - any other table that needs cuts: the rows read once and written
//   through the layer's bulk insert in batches.
// Every road gives the same rows.
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

namespace worktransfer {

// How a table was moved (for the benchmarks and tests).
enum class MovePath { Attach, Stream };

struct MoveResult {
    long long rows = 0;
    MovePath path = MovePath::Stream;
};

// The moves of one job from `source` into `target`. While it lives, a
// SQLite source file is attached to a SQLite target, so make it before the
// target's transaction begins. The table names of each side are read once
// for all its moves (a server answers each such question with its whole
// catalogue); a name not among them is looked for again, as another
// connection may have made the table since. A move runs inside the target's open
// transaction when there is one (the caller commits the whole job), else
// inside one of its own.
class TableMover {
public:
    // How a SQLite source file is attached to a SQLite target:
    // - ReadOnly: the source stays free for its own connection's writes
    //   whatever the target does. SQLite reads such a file's tables without
    //   their checks, so a table stored alike on both sides is copied row
    //   by row, each row decoded and made again (its checks left out).
    // - Writable: a table stored alike on both sides is copied as its
    //   stored records and index entries, none decoded: the same rows and
    //   values in the same order. A move in a transaction of its own takes
    //   the target's write lock alone, at its first write; a write
    //   transaction the caller began on the target (BEGIN IMMEDIATE) holds
    //   the source's write lock too, until it ends. For jobs whose source
    //   nothing writes meanwhile. A file that cannot be written is read as
    //   with ReadOnly.
    enum class SourceAttach { ReadOnly, Writable };

    TableMover(platform::db::Connection& source, platform::db::Connection& target,
               SourceAttach attach = SourceAttach::ReadOnly);
    ~TableMover();
    TableMover(const TableMover&) = delete;
    TableMover& operator=(const TableMover&) = delete;

    // Replaces the rows of `targetTable` (empty: `sourceTable`) by those of
    // `sourceTable`. Throws platform::Error with the failed step's text
    // ("テーブルコピー失敗(...)"); a move of its own is then rolled back.
    MoveResult move(const QString& sourceTable, const QString& targetTable = {});
    // Asks which of `tables` (moved under their own names) hold no rows:
    // in the source in one statement, and of those in the target in one
    // more. The next move of such a table reads nothing from the source
    // and, where the target is empty too, changes nothing; the other moves
    // are as before. A job of many mostly empty tables thus costs a server
    // two questions instead of several for every table. A table that gains
    // rows after the question is moved as it stood when asked, as if it had
    // been moved then. A question that fails outside a transaction leaves
    // every move as before; inside one it throws its platform::Error.
    void noteEmptyTables(const QStringList& tables);
    // Asks, on a thread of its own with a connection of its own to the
    // source file, which of `tables` (moved under their own names, after
    // noteEmptyTables where it is called) hold a text wider than a narrower
    // field of their target, the question a column-wise move of an attached
    // source asks before its statement: the moves before such a table run
    // meanwhile. An answer holds while the source's rows stay as they were
    // when asked (a move that finds them changed, or an answer that failed,
    // asks again itself). Only where the source is attached; for jobs whose
    // source nothing writes meanwhile.
    void askWidthsBeside(const QStringList& tables);

    // Rows per bulk insert of the streamed road.
    static constexpr int kBatchRows = 4096;
    // From this many rows of a file on, a server's table takes them without
    // its indexes, which are built again after them (Driver::indexesOffForLoad).
    static constexpr long long kIndexesAfterRows = 8192;
    // From this size of its rows on, a server's table is emptied by
    // TRUNCATE where it can be (truncatedAtOnce).
    static constexpr long long kTruncateFromBytes = 1 << 20;

    // The schema name under which the source file is attached to the
    // target connection; empty when it is not attached (rows are streamed).
    const QString& attachedSource() const { return alias_; }

private:
    // Whether the target table was emptied by TRUNCATE (a server's large
    // table had alone at once, without triggers); false leaves it as it was.
    bool truncatedAtOnce(const QString& dstStored);
    MoveResult attachMove(const QString& srcStored, const QString& dstStored);
    // The CREATE statement of a table of the target's file (main) or of the
    // attached source (alias_), empty when there is none.
    QString storedSql(const QString& schema, const QString& table);
    MoveResult streamMove(const QString& sourceTable, const QString& targetTable);
    // The answer asked beside (askWidthsBeside) to the width question
    // `wider` of a source table, nullopt where there is none to trust.
    std::optional<bool> widerAnswer(const QString& srcStored, const QString& wider, const platform::db::Params& widths);
    struct WidthsBeside;
    // Whether the attached source shows the rows the source holds now (it
    // may show an earlier state inside a transaction of the target).
    bool attachedSourceIsCurrent();

    // The tables of one side by their width fold, read when first asked.
    struct StoredNames {
        bool read = false;
        QHash<QString, QString> byFold;
    };
    // The stored spelling of table `name` of `c`; empty when `c` has none.
    static std::optional<QString> storedName(platform::db::Connection& c, StoredNames& names, const QString& name);

    platform::db::Connection& source_;
    platform::db::Connection& target_;
    QString alias_; // the attached source, empty when none
    bool writable_ = false; // alias_ attached for writing
    // The target's transaction (its serial) in which a move first read
    // alias_, and the source's rowsVersion() just before.
    std::optional<std::pair<quint64, std::optional<long long>>> sourceRowsSeen_;
    StoredNames sourceNames_, targetNames_;
    // Of the tables noteEmptyTables found without rows in the source (by the
    // width fold of their stored names): whether the target was empty too.
    QHash<QString, bool> emptySources_;
    std::unique_ptr<WidthsBeside> beside_; // the questions asked beside
};

// A move of `mover` shown as the transfer jobs show a failed table: one box
// (the reason, "元DB:" and "先DB:" with both databases, never a password);
// false with the target unchanged.
bool MoveShown(TableMover& mover, const QString& sourceTable, platform::db::Connection& source,
               platform::db::Connection& target, const QString& targetTable = {});

// One table as the transfer jobs move it on their own: a failure is shown
// in one box (the reason, "元DB:" and "先DB:" with both databases, never a
// password) and gives false with the target unchanged.
bool Tbl_CopyMain(const QString& sourceTable, platform::db::Connection& source, platform::db::Connection& target,
                  const QString& targetTable = {});

} // namespace worktransfer
