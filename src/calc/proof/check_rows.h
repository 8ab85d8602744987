#pragma once
// The rows of the queries of a check, held in memory, walked a chunk at a
// time or one at a time, so a check reads a table once and writes its
// findings while it walks it.
#include "platform/db/connection.h"
#include "takeoff/expand/cell_text.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace proof {

// A text without its leading and trailing half-width blanks (as
// cell_text::trimmed gives it); a text with none is handed back as it is,
// shared, without a copy of its characters: most codes, formulas and units
// the checks read have none.
inline QString trimmed(const QString& s)
{
    if (!s.isEmpty() && s.front() != u' ' && s.back() != u' ')
        return s;
    return cell_text::trimmed(QStringView(s));
}

// The positions of the columns of a query, found by name without regard to
// width or case (as the database layer finds them), and the rows of the
// query read through them.
class RowSource {
public:
    virtual ~RowSource() = default;
    // The position of a column; -1 when the query has none (read as Null).
    int column(const QString& name) const
    {
        // A check names its columns again for every row: each name is
        // folded once.
        if (const auto seen = asked_.constFind(name); seen != asked_.constEnd())
            return *seen;
        auto it = index_.constFind(fold(name));
        const int at = it == index_.constEnd() ? -1 : *it;
        asked_.insert(name, at);
        return at;
    }
    // The same for a name the caller keeps while the rows live (a literal,
    // a rule table's entry): found by its address after the first time, as
    // a check names its columns again for every row.
    int column(const char* name) const
    {
        if (const auto seen = byAddress_.find(name); seen != byAddress_.end())
            return seen->second;
        const int at = column(QString::fromUtf8(name));
        byAddress_.emplace(name, at);
        return at;
    }
    // The number of rows.
    int size() const { return size_; }
    // Makes `row` readable (the rows are asked for in their order); false
    // past the last.
    virtual bool reach(int row) = 0;
    virtual const platform::Value& at(int row, int col) const = 0;
    const platform::Value& at(int row, const QString& name) const { return at(row, column(name)); }
    const platform::Value& at(int row, const char* name) const { return at(row, column(name)); }

    // The stored names of the columns `names` that `table` has, in the
    // order of `names`; the position in `names` of each, when asked.
    static QStringList storedColumns(platform::db::Connection& db, const QString& table, const QStringList& names,
                                     std::vector<int>* positions = nullptr)
    {
        QHash<QString, QString> stored;
        for (const platform::db::ColumnInfo& c : db.tableColumns(table))
            stored.insert(fold(c.name), c.name);
        QStringList select;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const auto it = stored.constFind(fold(names[i]));
            if (it == stored.constEnd())
                continue;
            select << *it;
            if (positions)
                positions->push_back(static_cast<int>(i));
        }
        return select;
    }
    // The select of the columns `names` of `table` that the table has, or
    // of all when it has none of them, ordered by `orderBy`.
    static QString selectOf(platform::db::Connection& db, const QString& table, const QStringList& names,
                            const QString& orderBy)
    {
        const QStringList stored = storedColumns(db, table, names);
        return QStringLiteral("SELECT ") + (stored.isEmpty() ? QStringLiteral("*") : stored.join(QStringLiteral(", "))) +
               QStringLiteral(" FROM ") + table + (orderBy.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + orderBy);
    }

protected:
    // Takes the columns of `rs`; false when it has none.
    bool open(platform::db::Recordset& rs)
    {
        width_ = rs.fieldCount();
        for (int i = 0; i < width_; ++i)
            index_.insert(fold(rs.field(i).name), i);
        return width_ > 0;
    }
    // The rows of `sql` for a walk, counted first (`countSql` counts them):
    // no record set when there are none.
    std::unique_ptr<platform::db::Recordset> openCounted(platform::db::Connection& db, const QString& sql,
                                                         const QString& countSql)
    {
        size_ = static_cast<int>(db.scalar(countSql).toInt());
        if (size_ == 0)
            return {};
        auto rs = db.query(sql);
        if (!open(*rs))
            size_ = 0;
        return rs;
    }
    static QString fold(const QString& name) { return name.normalized(QString::NormalizationForm_KC).toLower(); }
    static const platform::Value& null()
    {
        static const platform::Value v;
        return v;
    }
    // Rows are read in chunks of a fixed number of rows, so a large table is
    // read without moving what was read before.
    static constexpr int kChunkRows = 1024;
    const platform::Value& cell(const std::vector<platform::Value>& chunk, int row, int col) const
    {
        return chunk[static_cast<size_t>(row % kChunkRows) * static_cast<size_t>(width_) + static_cast<size_t>(col)];
    }
    int width_ = 0;
    int size_ = 0;

private:
    QHash<QString, int> index_;
    mutable QHash<QString, int> asked_; // the names asked for, as given
    mutable std::unordered_map<const char*, int> byAddress_; // the kept names asked for, by address
};

// The rows of one query of a check held in memory, for a check that reads
// its rows more than once or out of their order.
class Rows final : public RowSource {
public:
    Rows(platform::db::Connection& db, const QString& sql, const platform::db::Params& params = {})
    {
        auto rs = db.query(sql, params);
        if (!open(*rs))
            return;
        // A chunk at a time, each value straight from the statement.
        while (!rs->eof()) {
            platform::db::RowArray part = rs->getRows(kChunkRows, kChunkRows);
            size_ += part.rowCount;
            chunks_.push_back(std::move(part.cells));
        }
    }
    // Only the columns `names` of `table` that the table has, in their
    // order, then ordered by `orderBy`: a column the table lacks is found as
    // absent (read as Null), as with every column read.
    Rows(platform::db::Connection& db, const QString& table, const QStringList& names, const QString& orderBy)
        : Rows(db, selectOf(db, table, names, orderBy))
    {
    }
    bool reach(int row) override { return row < size_; }
    const platform::Value& at(int row, int col) const override
    {
        if (col < 0)
            return null();
        return cell(chunks_[static_cast<size_t>(row / kChunkRows)], row, col);
    }
    using RowSource::at;

private:
    std::vector<std::vector<platform::Value>> chunks_;
};

// The rows of one query read in their order a chunk at a time: only the
// chunk of the row last reached, the chunk before it and those read ahead
// are held, so a check walks a large table, looking a few rows ahead or
// back, without holding it. The number of rows is counted first (`countSql`
// counts the rows of `sql`).
class RowWindow final : public RowSource {
public:
    // Throws platform::Error when the query cannot be run.
    RowWindow(platform::db::Connection& db, const QString& sql, const QString& countSql)
        : rs_(openCounted(db, sql, countSql))
    {
    }
    // Only the columns `names` of `table` that the table has (as Rows reads them).
    RowWindow(platform::db::Connection& db, const QString& table, const QStringList& names, const QString& orderBy)
        : RowWindow(db, selectOf(db, table, names, orderBy), QStringLiteral("SELECT COUNT(*) FROM ") + table)
    {
    }
    bool reach(int row) override
    {
        while (row >= read_ && rs_ && !rs_->eof()) {
            platform::db::RowArray part = rs_->getRows(kChunkRows, kChunkRows);
            if (part.rowCount == 0)
                break;
            read_ += part.rowCount;
            chunks_.push_back(std::move(part.cells));
        }
        // The chunks before the one before `row` are let go.
        while (chunks_.size() > 2 && first_ + 2 * kChunkRows <= row) {
            chunks_.pop_front();
            first_ += kChunkRows;
        }
        return row < read_;
    }
    const platform::Value& at(int row, int col) const override
    {
        if (col < 0)
            return null();
        return cell(chunks_[static_cast<size_t>((row - first_) / kChunkRows)], row, col);
    }
    using RowSource::at;

private:
    std::unique_ptr<platform::db::Recordset> rs_;
    std::deque<std::vector<platform::Value>> chunks_;
    int first_ = 0; // the first row of the first chunk held
    int read_ = 0;  // the rows read so far
};

// The rows of one query read one at a time in their order, each value
// formed when a check first asks for it: for a walk that reads only the row
// it reached (no row ahead or back) and judges most rows on a few of their
// columns. The number of rows is counted first (`countSql` counts the rows
// of `sql`).
class RowCursor final : public RowSource {
public:
    // Throws platform::Error when the query cannot be run.
    RowCursor(platform::db::Connection& db, const QString& sql, const QString& countSql)
        : rs_(openCounted(db, sql, countSql))
    {
    }
    // Rows are reached in their order, each once or again.
    bool reach(int row) override
    {
        if (!rs_ || size_ == 0)
            return false;
        while (current_ < row && !rs_->eof()) {
            if (current_ >= 0)
                rs_->moveNext();
            ++current_;
        }
        return current_ == row && !rs_->eof();
    }
    // A value of the row reached (valid until the next row is reached).
    const platform::Value& at(int, int col) const override
    {
        if (col < 0)
            return null();
        return rs_->value(col);
    }
    using RowSource::at;

private:
    std::unique_ptr<platform::db::Recordset> rs_;
    int current_ = -1; // the row reached
};

// The rows of one table read one at a time in a given order, only the
// columns a check names, so a check walks a large table without holding
// it. Columns are addressed by their position in the names given; a value
// is read from the current row as it is asked for (a column the table lacks
// reads as Empty).
class RowStream {
public:
    // Throws platform::Error when the table cannot be read.
    RowStream(platform::db::Connection& db, const QString& table, const QStringList& names, const QString& orderBy)
        : field_(static_cast<size_t>(names.size()), -1)
    {
        std::vector<int> read; // the position in the names of each column read
        const QStringList select = RowSource::storedColumns(db, table, names, &read);
        for (size_t k = 0; k < read.size(); ++k)
            field_[static_cast<size_t>(read[k])] = static_cast<int>(k);
        if (select.isEmpty())
            return;
        rs_ = db.query(QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table +
                       (orderBy.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + orderBy));
    }
    // Moves to the next row (the first on the first call); false past the last.
    bool next()
    {
        if (!rs_)
            return false;
        if (started_)
            rs_->moveNext();
        started_ = true;
        return !rs_->eof();
    }
    // A value of the current row (valid until the next move).
    const platform::Value& at(int col) const
    {
        const int field = field_[static_cast<size_t>(col)];
        if (field < 0) {
            static const platform::Value none; // Empty, as the columns not read always were
            return none;
        }
        return rs_->value(field);
    }
    // The number of a whole-number column of the current row, read without
    // forming its value where the record set holds it as a number; false
    // (`out` untouched) for any other column or stored form, which is then
    // read through at().
    bool wholeAt(int col, std::int64_t& out) const
    {
        const int field = field_[static_cast<size_t>(col)];
        if (field < 0)
            return false;
        const platform::db::SqlType type = rs_->field(field).type;
        if (type == platform::db::SqlType::Money || type == platform::db::SqlType::SmallMoney)
            return false;
        return rs_->numberAt(field, out);
    }
    // The text of a value of the current row as the record set shows it,
    // read without forming the value where the backend holds the text (a
    // column the table lacks reads as empty): for a test that only asks
    // whether a column is blank. Valid until the next move or until the
    // column is read again.
    QStringView view(int col) const
    {
        const int field = field_[static_cast<size_t>(col)];
        return field < 0 ? QStringView() : rs_->textView(field);
    }

private:
    std::unique_ptr<platform::db::Recordset> rs_;
    std::vector<int> field_; // the field of each name, -1 for a column the table lacks
    bool started_ = false;
};

} // namespace proof
