#pragma once
// The texts of the fields of a file of fixed-length Shift-JIS records (the
// head files the summaries' pre-steps write). The same bytes always decode
// to the same text, and such a file holds few different ones (codes, units
// and blank fields repeat from record to record), so each is decoded once
// and then shared: a field equal to the one of the record before is taken
// without a look-up, any other is looked up by its bytes.
#include "platform/cp932.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <cstring>
#include <vector>

namespace reports {

class RecordFieldTexts {
public:
    explicit RecordFieldTexts(int fields) : last_(size_t(fields)) {}
    // The text of field `field` (from 0) whose bytes are `bytes`; the bytes
    // must outlive this object (they are kept as keys).
    QString text(int field, QByteArrayView bytes)
    {
        Last& last = last_[size_t(field)];
        if (last.bytes.size() == bytes.size() && std::memcmp(last.bytes.data(), bytes.data(), size_t(bytes.size())) == 0) {
            last.bytes = bytes;
            return last.text;
        }
        auto it = seen_.constFind(bytes);
        if (it == seen_.constEnd())
            it = seen_.insert(bytes, platform::cp932::decode(bytes));
        last = {bytes, it.value()};
        return last.text;
    }

private:
    struct Last {
        QByteArrayView bytes;
        QString text;
    };
    std::vector<Last> last_;
    QHash<QByteArrayView, QString> seen_;
};

} // namespace reports
