#pragma once
// The texts of the fields of a file of fixed-length Shift-JIS records (the
// head files the summaries' pre-steps write). The same bytes always decode
// to the same text, and such a file holds few different ones (codes, units
// and blank fields repeat from record to record), so each is decoded once
// and then shared: a field equal to the one of the record before is taken
// without a look-up, any other is looked for among the field's texts met so
// far, one by one while they are few and by a hash of its bytes once they
// are many.
#include "platform/cp932.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <cstring>
#include <vector>

namespace reports {

class RecordFieldTexts {
public:
    explicit RecordFieldTexts(int fields) : fields_(size_t(fields)) {}
    // The text of field `field` (from 0) whose bytes are `bytes`; the bytes
    // must outlive this object (they are kept as keys).
    QString text(int field, QByteArrayView bytes)
    {
        Field& f = fields_[size_t(field)];
        if (f.last >= 0 && same(f.seen[size_t(f.last)].bytes, bytes))
            return f.seen[size_t(f.last)].text;
        if (f.seen.size() <= kFew) {
            for (size_t i = 0; i < f.seen.size(); ++i)
                if (same(f.seen[i].bytes, bytes)) {
                    f.last = int(i);
                    return f.seen[i].text;
                }
        } else if (const auto it = f.index.constFind(bytes); it != f.index.constEnd()) {
            f.last = *it;
            return f.seen[size_t(*it)].text;
        }
        f.last = int(f.seen.size());
        f.seen.push_back({bytes, platform::cp932::decode(bytes)});
        if (f.seen.size() > kFew) {
            if (f.index.isEmpty())
                for (size_t i = 0; i + 1 < f.seen.size(); ++i)
                    f.index.insert(f.seen[i].bytes, int(i));
            f.index.insert(bytes, f.last);
        }
        return f.seen.back().text;
    }

private:
    // Texts met up to this many per field are looked for one by one.
    static constexpr size_t kFew = 16;
    struct Seen {
        QByteArrayView bytes;
        QString text;
    };
    struct Field {
        std::vector<Seen> seen;
        QHash<QByteArrayView, int> index; // filled once seen has more than kFew
        int last = -1;
    };
    static bool same(QByteArrayView a, QByteArrayView b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0;
    }
    std::vector<Field> fields_;
};

} // namespace reports
