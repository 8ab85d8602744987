#pragma once
// The distinct texts of a read, numbered in the order first met: a reader
// that takes its fields as views of the stored texts (Recordset::textView)
// makes each distinct text a string once, keys its rows by the numbers and
// shares the strings among the rows that hold them.
#include <QString>
#include <QStringView>
#include <algorithm>
#include <array>
#include <deque>
#include <unordered_map>
#include <vector>

namespace reports {

class ViewTextIds {
public:
    int id(QStringView v)
    {
        const auto it = ids_.find(v);
        if (it != ids_.end())
            return it->second;
        texts_.push_back(v.toString());
        byId_.push_back(&texts_.back());
        ids_.emplace(texts_.back(), int(texts_.size() - 1));
        return int(texts_.size() - 1);
    }
    // The number of distinct texts met.
    int size() const { return int(texts_.size()); }
    // The string of a number; it lives as long as the table.
    const QString& text(int id) const { return *byId_[size_t(id)]; }
    // The shared string of a text.
    const QString& shared(QStringView v) { return text(id(v)); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(QStringView v) const noexcept { return qHash(v); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(QStringView x, QStringView y) const noexcept { return x == y; }
    };
    std::unordered_map<QString, int, Hash, Equal> ids_;
    std::deque<QString> texts_; // kept in place as texts are added
    std::vector<const QString*> byId_;
};

// The number of one field's texts read row after row: a text equal to one
// of the field's last few distinct texts is taken without a look-up (fields
// such as codes and floors repeat or take turns from row to row).
class LastTextId {
public:
    // Made part of its caller's loop: a short text met lately is found
    // without a call.
    Q_ALWAYS_INLINE int id(ViewTextIds& texts, QStringView v)
    {
        if (v.size() <= kShortChars) {
            // A short text (most codes and floors) is compared as one
            // number: its length and characters packed.
            const quint64 key = packed(v);
            for (int i = 0; i < count_; ++i)
                if (recentKey_[size_t(i)] == key)
                    return recent_[size_t(i)];
        }
        return seek(texts, v);
    }

private:
    int seek(ViewTextIds& texts, QStringView v)
    {
        if (v.size() > kShortChars) {
            for (int i = 0; i < count_; ++i) {
                // Compared in place, with the views kept of the table's
                // strings (which live as long as it).
                const QStringView t = recentText_[size_t(i)];
                if (t.size() == v.size() && std::equal(v.begin(), v.end(), t.begin()))
                    return recent_[size_t(i)];
            }
        }
        const int id = texts.id(v);
        if (count_ < int(recent_.size()))
            ++count_;
        recent_[size_t(next_)] = id;
        recentText_[size_t(next_)] = texts.text(id);
        recentKey_[size_t(next_)] = v.size() <= kShortChars ? packed(v) : kLong;
        next_ = (next_ + 1) % int(recent_.size());
        return id;
    }
    static constexpr qsizetype kShortChars = 3;
    // No short text's key: its length field is above kShortChars.
    static constexpr quint64 kLong = ~quint64(0);
    static quint64 packed(QStringView v)
    {
        quint64 k = quint64(v.size()) << 48;
        for (qsizetype i = 0; i < v.size(); ++i)
            k |= quint64(v[i].unicode()) << (16 * (2 - i));
        return k;
    }
    std::array<int, 8> recent_{};
    std::array<QStringView, 8> recentText_{};
    std::array<quint64, 8> recentKey_{};
    int count_ = 0, next_ = 0;
};

// The hash of a key made of such numbers.
struct IdKeyHash {
    template <size_t N>
    size_t operator()(const std::array<int, N>& k) const noexcept
    {
        size_t h = 0;
        for (const int v : k)
            h = h * 1000003u ^ size_t(unsigned(v));
        return h;
    }
};

} // namespace reports
