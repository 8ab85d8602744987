#pragma once
// Two process-wide caches of project tables that long runs look up once per
// take-off line: the detail items of `細目`, grouped by take-off line, and
// the automatic formulas of `自動演算式`. A user loads a cache, looks up as
// often as it needs and clears it when done; nothing refreshes a cache when
// its table changes in between. Lookups in an empty cache answer -1.
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <vector>

namespace mdlChgSQL {

// One row of 細目.
struct SaimokuRec {
    std::int16_t hiroiKbn = 0;  // 拾い区分
    std::int16_t siageKbn = 0;  // 仕上区分
    QString naigai;             // 内外, a digit 0 to 3
    QString buiCode;            // 部位ｺｰﾄﾞ, three blanks when blank
    QString siageCode;          // 仕上ｺｰﾄﾞ
    std::int32_t edaNo = 0;     // 枝番
    std::int32_t key1 = 0;      // キー１
    std::int32_t key2 = 0;      // キー２
    QString kamoku;             // 科目
    QString shukei;             // 集計
    QString saimoku;            // 細目
    std::int32_t saimokuEda = 0;// 細目枝番
};

class SaimokuCache;

// A record of 細目 as the book holds it, valid while the book is: its
// texts are numbers of the book's texts (`SaimokuCache::text`), two
// numbers equal where their texts are (QString's ==), so that a caller
// that only compares or keys records takes no copy of a text.
struct SaimokuEntry {
    std::int32_t key;           // class * 4 + slot
    std::int16_t hiroiKbn, siageKbn;
    std::int32_t edaNo, key1, key2, saimokuEda;
    std::uint32_t naigai, buiCode, siageCode, kamoku, shukei, saimoku;
};

// The detail items of one take-off line, by finish class and 内外 slot: a
// view of the book's entries of that line, valid while the book is.
class SaimokuGroup {
public:
    // The record at a class and slot; an empty record where 細目 has none.
    SaimokuRec at(int siageKbn, int slot) const;
    // The book's entry of that record; null where 細目 has none.
    const SaimokuEntry* entry(int siageKbn, int slot) const;

private:
    friend class SaimokuCache;
    SaimokuGroup(const SaimokuCache& book, std::uint32_t first, std::uint32_t end) : book_(book), first_(first), end_(end) {}
    const SaimokuCache& book_;
    std::uint32_t first_, end_;
};

class SaimokuCache {
public:
    // Reads the rows of 細目 up to the project's largest finish class (the
    // largest 仕上区分コード of O_概要２, 0 when it has none), only those of
    // `buiCode` when it is not empty. Replaces the whole content. Errors are
    // thrown and leave the cache empty.
    void load(platform::db::Connection& project, const QString& buiCode = {});
    // The index (from 1) of the group whose record at [class][slot] is the
    // line asked for: 拾い区分, class, 内外 text exactly, 部位ｺｰﾄﾞ with the
    // blanks around it ignored, 仕上ｺｰﾄﾞ exactly, 枝番, キー１, キー２; -1 when
    // none is, also for a class or slot the cache has no place for.
    int find(int hiroiKbn, int siageKbn, const QString& naigai, const QString& buiCode, const QString& siageCode,
             int edaNo, int key1, int key2) const;
    // The group of an index from find (1 to count()).
    SaimokuGroup group(int index) const
    {
        const size_t g = static_cast<size_t>(index - 1);
        return SaimokuGroup(*this, groupStart_.at(g), groupStart_.at(g + 1));
    }
    int count() const { return groupStart_.empty() ? 0 : static_cast<int>(groupStart_.size() - 1); }
    // The text of a number of an entry (`SaimokuEntry`).
    const QString& text(std::uint32_t number) const { return texts_[number]; }
    int largestClass() const { return largestClass_; }
    void clear();

private:
    // What find matches, with the class-and-slot key of the entry: the
    // first group holding each is kept, so that a lookup is a probe or two
    // of an open table instead of a walk through every group (a run asks
    // once per take-off line). The table holds only which group is there
    // (4 bytes): a probe compares the group's entry of the key itself. A
    // table of keys holding copies of the codes took more than a hundred
    // bytes an entry, about a third of a large project's book.
    struct Probe {
        int hiroiKbn, siageKbn, edaNo, key1, key2, entry;
        QStringView naigai, buiCode, siageCode;   // buiCode without its blanks
    };
    static size_t hashOf(const Probe& p);
    // Whether group `g` (from 1) holds the entry `p` asks for.
    bool matches(std::uint32_t g, const Probe& p) const;
    // The place of `p` in the table: its group's, or the empty slot where it would go.
    size_t slotFor(const Probe& p, size_t hash) const;
    // A slot's content: the group's index (from 1) in the low bits (0
    // empty), and in the bits the indexes leave free some bits of the
    // entry's hash, so that a probe passes over another entry's slot
    // without reading the group (each a likely cache miss in a large
    // book: a lookup of the timber lines went through two or three slots
    // on average). The group is the slot's own, where it was the entry's
    // and found among the groups' starts.
    std::uint32_t tagOf(size_t hash) const
    {
        return static_cast<std::uint32_t>((std::uint64_t{hash} * 0x9E3779B97F4A7C15ULL) >> 32) & ~groupMask_;
    }
    std::vector<std::uint32_t> firstGroup_;   // size a power of two
    std::uint32_t groupMask_ = ~0U;           // the bits of a group's index
    // The entries of every group one after another, each code the number
    // of its text: a record of its own per entry, with six texts and a
    // list per group, took about 230 bytes a take-off line, the book of a
    // large project some tens of megabytes while a run collects.
    using Entry = SaimokuEntry;
    friend class SaimokuGroup;
    SaimokuRec record(const Entry& e) const;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> groupStart_;   // group g's entries from groupStart_[g] to groupStart_[g + 1]
    std::vector<QString> texts_;
    int largestClass_ = 0;
};

// One row of 自動演算式, every field as text.
struct JidoEnzanRec {
    QString type;    // ﾀｲﾌﾟ
    QString code;    // コード
    QString formula; // 演算式
};

class JidoEnzanCache {
public:
    // Reads every row in the order ﾀｲﾌﾟ, コード. Replaces the whole content.
    // Errors are thrown and leave the cache empty.
    void load(platform::db::Connection& project);
    // The index (from 0) of the first row whose type and code equal the
    // texts exactly (case, width and blanks count); -1 when none does.
    int find(QStringView type, QStringView code) const;
    const JidoEnzanRec& at(int index) const { return rows_.at(static_cast<size_t>(index)); }
    int count() const { return static_cast<int>(rows_.size()); }
    // The formula the calculation uses: blank type or code read as "0",
    // empty when there is none.
    QString formula(QStringView type, QStringView code) const;
    void clear() { rows_.clear(); }

private:
    std::vector<JidoEnzanRec> rows_;
};

// The process-wide caches of the open project.
SaimokuCache& SaimokuAry();
JidoEnzanCache& JidoEnzanAry();

void Saimoku_Load(platform::db::Connection& project, const QString& buiCode = {});
int Saimoku_Find(int hiroiKbn, int siageKbn, const QString& naigai, const QString& buiCode, const QString& siageCode,
                 int edaNo, int key1, int key2);
void Saimoku_Clear();

void JidoEnzan_Load(platform::db::Connection& project);
int JidoEnzan_Find(QStringView type, QStringView code);
void JidoEnzan_Clear();

} // namespace mdlChgSQL
