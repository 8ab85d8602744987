#pragma once
// The rows of one query of a check held in memory, columns found by name
// without regard to width or case (as the database layer finds them), so a
// check reads a table once and writes its findings while it walks it.
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <vector>

namespace proof {

class Rows {
public:
    Rows(platform::db::Connection& db, const QString& sql, const platform::db::Params& params = {})
    {
        auto rs = db.query(sql, params);
        width_ = rs->fieldCount();
        for (int i = 0; i < width_; ++i)
            index_.insert(fold(rs->field(i).name), i);
        if (width_ == 0)
            return;
        for (; !rs->eof(); rs->moveNext()) {
            if (size_ % kChunkRows == 0) {
                chunks_.emplace_back();
                chunks_.back().reserve(static_cast<size_t>(kChunkRows) * static_cast<size_t>(width_));
            }
            std::vector<platform::Value>& chunk = chunks_.back();
            for (int i = 0; i < width_; ++i)
                chunk.push_back(rs->value(i));
            ++size_;
        }
    }
    int size() const { return size_; }
    // The position of a column; -1 when the table has none (read as Null).
    int column(const QString& name) const
    {
        auto it = index_.constFind(fold(name));
        return it == index_.constEnd() ? -1 : *it;
    }
    const platform::Value& at(int row, int col) const
    {
        static const platform::Value null;
        if (col < 0)
            return null;
        return chunks_[static_cast<size_t>(row / kChunkRows)]
                      [static_cast<size_t>(row % kChunkRows) * static_cast<size_t>(width_) + static_cast<size_t>(col)];
    }
    const platform::Value& at(int row, const QString& name) const { return at(row, column(name)); }

private:
    static QString fold(const QString& name) { return name.normalized(QString::NormalizationForm_KC).toLower(); }
    QHash<QString, int> index_;
    // Rows are held in chunks of a fixed number of rows, so a large table is
    // read without moving what was read before.
    static constexpr int kChunkRows = 1024;
    int width_ = 0;
    int size_ = 0;
    std::vector<std::vector<platform::Value>> chunks_;
};

} // namespace proof
