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
        for (; !rs->eof(); rs->moveNext())
            for (int i = 0; i < width_; ++i)
                cells_.push_back(rs->value(i));
    }
    int size() const { return width_ == 0 ? 0 : static_cast<int>(cells_.size()) / width_; }
    // The position of a column; -1 when the table has none (read as Null).
    int column(const QString& name) const
    {
        auto it = index_.constFind(fold(name));
        return it == index_.constEnd() ? -1 : *it;
    }
    const platform::Value& at(int row, int col) const
    {
        static const platform::Value null;
        return col < 0 ? null : cells_[static_cast<size_t>(row) * width_ + col];
    }
    const platform::Value& at(int row, const QString& name) const { return at(row, column(name)); }

private:
    static QString fold(const QString& name) { return name.normalized(QString::NormalizationForm_KC).toLower(); }
    QHash<QString, int> index_;
    int width_ = 0;
    std::vector<platform::Value> cells_;
};

} // namespace proof
