// The texts of some columns of a walk over a record set, pooled row by row:
// a text equal to the one its column had on the row before is that one's
// number, found without a string made for it or a search of the pool (the
// rows of a table come in runs of one class, side, part, cost item, unit).
#pragma once

#include "common/text_pool.h"
#include "platform/db/connection.h"

#include <QStringView>

#include <array>
#include <cstddef>

namespace kyotu {

template <std::size_t N>
class PooledColumns {
public:
    // `fields`: the columns, by their places in the record set.
    explicit PooledColumns(const std::array<int, N>& fields) : fields_(fields) {}

    // The texts of the current row of `rs` into `pool`, each column's as
    // form(k, view) makes it of the view of column k. A text formed must
    // form as itself (a view equal to the text pooled for its column before
    // takes that text's number).
    template <class Form>
    void next(const platform::db::Recordset& rs, TextPool& pool, Form&& form)
    {
        rs.textViews(fields_, views_);
        for (std::size_t k = 0; k < N; ++k)
            if (!any_ || QStringView(pool[ids_[k]]) != views_[k])
                ids_[k] = pool(form(k, views_[k]));
        any_ = true;
    }
    // The same, each text pooled as it stands.
    void next(const platform::db::Recordset& rs, TextPool& pool)
    {
        next(rs, pool, [](std::size_t, QStringView v) { return v.toString(); });
    }
    // The numbers of the current row's texts, column by column.
    const std::array<TextPool::Id, N>& ids() const { return ids_; }
    TextPool::Id operator[](std::size_t k) const { return ids_[k]; }

private:
    std::array<int, N> fields_;
    std::array<QStringView, N> views_{};
    std::array<TextPool::Id, N> ids_{};
    bool any_ = false;
};

} // namespace kyotu
