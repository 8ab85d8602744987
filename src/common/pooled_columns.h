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
    // Columns whose texts come as views (next(views, pool)), not from a
    // record set.
    PooledColumns() = default;

    // The texts of the current row of `rs` into `pool`, each column's as
    // form(k, view) makes it of the view of column k. A text formed must
    // form as itself (a view equal to the text pooled for its column before
    // takes that text's number).
    template <class Form>
    void next(const platform::db::Recordset& rs, TextPool& pool, Form&& form)
    {
        rs.textViews(fields_, views_);
        next(views_, pool, form);
    }
    // The same, each text pooled as it stands.
    void next(const platform::db::Recordset& rs, TextPool& pool) { next(rs, pool, asItStands); }
    // The same of a row's texts given as views, column by column.
    template <class Form>
    void next(const std::array<QStringView, N>& views, TextPool& pool, Form&& form)
    {
        for (std::size_t k = 0; k < N; ++k)
            if (!any_ || QStringView(pool[ids_[k]]) != views[k])
                ids_[k] = pool(form(k, views[k]));
        any_ = true;
    }
    void next(const std::array<QStringView, N>& views, TextPool& pool) { next(views, pool, asItStands); }
    // The numbers of the current row's texts, column by column.
    const std::array<TextPool::Id, N>& ids() const { return ids_; }
    TextPool::Id operator[](std::size_t k) const { return ids_[k]; }

private:
    static QString asItStands(std::size_t, QStringView v) { return v.toString(); }

    std::array<int, N> fields_{};
    std::array<QStringView, N> views_{};
    std::array<TextPool::Id, N> ids_{};
    bool any_ = false;
};

} // namespace kyotu
