// Texts held once each and named by their number, in the order they were
// first given: rows whose codes and units come back from row to row hold
// 4-byte numbers in place of texts. Two numbers of one pool are equal where
// their texts are.
#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kyotu {

class TextPool {
public:
    using Id = std::uint32_t;

    // The number of `text`, given it when it is new.
    Id operator()(const QString& text)
    {
        const auto it = ids_.constFind(text);
        if (it != ids_.constEnd())
            return *it;
        const Id id = static_cast<Id>(texts_.size());
        texts_.push_back(text);
        ids_.insert(text, id);
        return id;
    }
    const QString& operator[](Id id) const { return texts_[id]; }
    // The number of `text` where the pool holds it, without giving one.
    std::optional<Id> find(const QString& text) const
    {
        const auto it = ids_.constFind(text);
        return it == ids_.constEnd() ? std::nullopt : std::optional<Id>(*it);
    }
    // How many texts the pool holds (the numbers 0 to size() - 1).
    std::size_t size() const { return texts_.size(); }
    // The texts of a and b compared (QString::compare).
    int compare(Id a, Id b) const { return a == b ? 0 : texts_[a].compare(texts_[b]); }
    // The texts by their numbers, the pool left empty.
    std::vector<QString> takeTexts()
    {
        ids_.clear();
        return std::exchange(texts_, {});
    }

private:
    QHash<QString, Id> ids_;
    std::vector<QString> texts_;
};

} // namespace kyotu
