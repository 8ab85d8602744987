/*
 * Compresses input to an -lh5- bit stream in one pass. encodeLh5 keeps a sliding window of input,
 * finds earlier occurrences through MatchFinder's hash chains and settles each position one step
 * late, so that a longer match at the next byte can win. BlockCoder collects the chosen symbols
 * and their frequencies; when a block is full or the input ends, it builds the Huffman tables and
 * passes tables and symbols to BitWriter, which packs them high bit first. The order at the end
 * matters: the pending literal, the coder's flush, then the bit writer's finish.
 */
#include "platform/lha/lh5_encoder.h"

#include "platform/lha/crc16.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <queue>
#include <vector>

namespace platform::lha {
namespace {

// Format constants of -lh5-.
constexpr int kDicBits = 13;
constexpr int kDicSize = 1 << kDicBits;         // 8192: farthest distance
constexpr int kMaxMatch = 256;
constexpr int kMinMatch = 3;
constexpr int kNC = 256 + kMaxMatch - kMinMatch + 1; // 510 literal/length symbols
constexpr int kCBit = 9;
constexpr int kNT = 19;                          // code-length symbols
constexpr int kTBit = 5;
// A class is the bit length of distance - 1: 0 for distance 1, 13 for distance 8192.
constexpr int kNP = kDicBits + 1;                // 14 distance classes
constexpr int kPBit = 4;
constexpr int kMaxCodeLen = 16;

// Match search.
constexpr int kHashBits = 15;
constexpr int kHashSize = 1 << kHashBits;
// Twice the dictionary, so that a candidate at the full distance of 8192 does not share its slot
// with the current position, whose link insert has just stored.
constexpr int kRing = 2 * kDicSize;              // chain links, indexed by position
constexpr int kMaxChain = 96;
constexpr int kGoodLen = 16;                     // a previous match this long: search less
constexpr int kLazyLen = 64;                     // a previous match this long: no lazy search
constexpr int kNiceLen = 192;                    // stop searching at this length
constexpr int kTooFar = 4096;                    // a 3-byte match farther away is not worth it
constexpr int kBlockSymbols = 32 * 1024;         // symbols per Huffman block (at most 65535)
constexpr int kChunk = 1 << 20;                  // input read at once

class BitWriter {
public:
    explicit BitWriter(const WriteFn& write) : write_(write) { out_.reserve(kFlush + 64); }

    void put(int bits, std::uint32_t value)
    {
        // The mask lets callers pass a value with higher bits set, as writeBlock does for
        // distances.
        acc_ = (acc_ << bits) | (value & ((1u << bits) - 1));
        count_ += bits;
        // At most 7 bits stay behind. Bits already written remain in acc_ above count_, and the
        // cast to char drops them.
        while (count_ >= 8) {
            count_ -= 8;
            out_.push_back(static_cast<char>(acc_ >> count_));
        }
        if (out_.size() >= kFlush)
            flush();
    }
    // Pads the last byte with zero bits and writes everything out.
    bool finish()
    {
        if (count_ > 0)
            put(8 - count_, 0);
        flush();
        return ok_;
    }
    std::int64_t written() const { return written_ + static_cast<std::int64_t>(out_.size()); }
    bool ok() const { return ok_; }

private:
    static constexpr std::size_t kFlush = 1 << 16;
    void flush()
    {
        // After a failed write ok_ stays false and write_ is not called again.
        if (!out_.empty() && ok_)
            ok_ = write_(out_.data(), static_cast<std::int64_t>(out_.size()));
        written_ += static_cast<std::int64_t>(out_.size());
        out_.clear();
    }
    const WriteFn& write_;
    std::vector<char> out_;
    std::uint64_t acc_ = 0;
    int count_ = 0;
    std::int64_t written_ = 0;
    bool ok_ = true;
};

// Code lengths (at most 16 bits) for the symbols of `freq`; the lengths of
// the symbols in use form a complete prefix code. Returns the number of
// symbols in use; with fewer than two no lengths are set.
int huffmanLengths(const std::uint32_t* freq, int n, std::uint8_t* len)
{
    std::fill(len, len + n, 0);
    // A leaf has left = -1 and its symbol in right; an inner node holds two node indexes.
    struct Node { std::uint64_t weight; int left, right; };
    std::vector<Node> nodes;
    nodes.reserve(2 * n);
    using Item = std::pair<std::uint64_t, int>;
    // Smallest weight on top; equal weights come out by lower node index, so the same frequencies
    // give the same tree.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
    std::vector<int> leaves;
    for (int i = 0; i < n; ++i) {
        if (freq[i]) {
            nodes.push_back({freq[i], -1, i});
            heap.push({freq[i], static_cast<int>(nodes.size()) - 1});
            leaves.push_back(i);
        }
    }
    const int used = static_cast<int>(leaves.size());
    if (used < 2)
        return used;
    // Weights 1, 1, 2: the two 1s merge into a 2, which then joins the other 2, giving depths 2, 2
    // and 1.
    while (heap.size() > 1) {
        auto a = heap.top(); heap.pop();
        auto b = heap.top(); heap.pop();
        nodes.push_back({a.first + b.first, a.second, b.second});
        heap.push({a.first + b.first, static_cast<int>(nodes.size()) - 1});
    }
    // Leaves per depth, deeper ones counted at the deepest allowed length.
    std::array<int, kMaxCodeLen + 1> count{};
    std::vector<std::pair<int, int>> stack{{heap.top().second, 0}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (nodes[node].left < 0) {
            ++count[std::min(depth, kMaxCodeLen)];
        } else {
            stack.push_back({nodes[node].left, depth + 1});
            stack.push_back({nodes[node].right, depth + 1});
        }
    }
    // Make the counts a complete code again after the clamp.
    std::uint32_t cum = 0;
    // Sums the code space in units of 1/65536: a code of length i takes 2^(16 - i), and a complete
    // code takes 65536. A leaf clamped to 16 takes more than its real depth would, so the sum can
    // only be too large.
    for (int i = kMaxCodeLen; i > 0; --i)
        cum += static_cast<std::uint32_t>(count[i]) << (kMaxCodeLen - i);
    // Each round frees one unit and keeps the number of codes: one 16-bit code is removed, and the
    // longest shorter code is split into two that are one bit longer, for its own symbol and the
    // removed one. Splitting a 15-bit code turns its 2 units into 1 + 1, so only the removal
    // lowers the sum.
    while (cum != (1u << kMaxCodeLen)) {
        --count[kMaxCodeLen];
        for (int i = kMaxCodeLen - 1; i > 0; --i) {
            if (count[i]) {
                --count[i];
                count[i + 1] += 2;
                break;
            }
        }
        --cum;
    }
    // The rarest symbols get the longest codes.
    std::stable_sort(leaves.begin(), leaves.end(), [&](int a, int b) { return freq[a] < freq[b]; });
    // The counts still add up to `used`, so each leaf gets exactly one length.
    auto it = leaves.begin();
    for (int l = kMaxCodeLen; l > 0; --l)
        for (int k = 0; k < count[l]; ++k)
            len[*it++] = static_cast<std::uint8_t>(l);
    return used;
}

// Canonical codes: shorter codes first, within a length by symbol number.
void canonicalCodes(const std::uint8_t* len, int n, std::uint16_t* code)
{
    // The loop below also sets start[17], hence the extra slot.
    std::array<std::uint32_t, kMaxCodeLen + 2> start{};
    std::array<int, kMaxCodeLen + 1> count{};
    for (int i = 0; i < n; ++i)
        ++count[len[i]];
    // Length 0 marks an unused symbol, which must not take up code space.
    count[0] = 0;
    // start[i] becomes the first code of length i. Lengths 2, 1, 2 give start[1] = 0 and start[2]
    // = 2, so the symbols get the codes 10, 0 and 11.
    for (int i = 1; i <= kMaxCodeLen; ++i)
        start[i + 1] = (start[i] + count[i]) << 1;
    for (int i = 0; i < n; ++i)
        code[i] = len[i] ? static_cast<std::uint16_t>(start[len[i]]++) : 0;
}

// Holds a whole block in memory, because the code tables depend on its final frequencies but are
// written before its symbols. dists_ has one entry for each symbol of 256 or more, in the same
// order; that order is all that ties the two lists together.
class BlockCoder {
public:
    explicit BlockCoder(BitWriter& bits) : bits_(bits)
    {
        syms_.reserve(kBlockSymbols);
        dists_.reserve(kBlockSymbols);
    }

    void literal(unsigned char c)
    {
        syms_.push_back(c);
        ++cFreq_[c];
        if (syms_.size() >= kBlockSymbols)
            flush();
    }
    // distance 1..8192, length 3..256
    void match(int length, int distance)
    {
        // Lengths follow the 256 literals: length 3 is symbol 256, length 256 is symbol 509.
        const int c = length - kMinMatch + 256;
        syms_.push_back(static_cast<std::uint16_t>(c));
        ++cFreq_[c];
        const int p = distance - 1;
        dists_.push_back(static_cast<std::uint16_t>(p));
        ++pFreq_[bitLength(p)];
        if (syms_.size() >= kBlockSymbols)
            flush();
    }
    void flush()
    {
        // A block with no symbols is never written, so a final flush right after a full block adds
        // nothing.
        if (syms_.empty())
            return;
        writeBlock();
        syms_.clear();
        dists_.clear();
        cFreq_.fill(0);
        pFreq_.fill(0);
    }

private:
    static int bitLength(unsigned v)
    {
        int c = 0;
        while (v) {
            v >>= 1;
            ++c;
        }
        return c;
    }

    // The symbol of a table with fewer than two in use (0 when none is),
    // written in place of code lengths: it decodes from no bits at all.
    static std::uint32_t onlySymbol(const std::uint32_t* freq, int n)
    {
        std::uint32_t only = 0;
        for (int i = 0; i < n; ++i)
            if (freq[i])
                only = static_cast<std::uint32_t>(i);
        return only;
    }

    // A code-length table of the T or P kind. `special`: after that many
    // entries a 2-bit count of following zero lengths (up to index 6).
    void writePtLen(const std::uint8_t* len, int n, int nbit, int special)
    {
        while (n > 0 && len[n - 1] == 0)
            --n;
        bits_.put(nbit, static_cast<std::uint32_t>(n));
        int i = 0;
        while (i < n) {
            const int k = len[i++];
            // Lengths up to 6 take three bits; longer ones are a row of ones ended by a zero: 7 is
            // 1110, 8 is 11110.
            if (k <= 6)
                bits_.put(3, static_cast<std::uint32_t>(k));
            else
                bits_.put(k - 3, (1u << (k - 3)) - 2);
            // Used for the T table, where `special` is 3; the P table passes -1, which i never
            // equals. For lengths 3, 0, 2, 0, 0, 4 the index moves from 3 to 5 and a 2 is written.
            // It may pass n, where the entries are zero.
            if (i == special) {
                while (i < 6 && len[i] == 0)
                    ++i;
                bits_.put(2, static_cast<std::uint32_t>((i - 3) & 3));
            }
        }
    }

    // Runs in the literal/length code lengths, as the T table codes them.
    template <class Emit>
    static void walkCLen(const std::uint8_t* cLen, Emit put)
    {
        // Calls put(symbol, number of extra bits, extra value) for each piece. writeBlock walks
        // twice, first to count the T symbols and then to write them, so both walks must yield the
        // same sequence.
        int n = kNC;
        while (n > 0 && cLen[n - 1] == 0)
            --n;
        int i = 0;
        while (i < n) {
            const int k = cLen[i++];
            if (k == 0) {
                int count = 1;
                while (i < n && cLen[i] == 0) {
                    ++i;
                    ++count;
                }
                // Symbol 0 is a single zero, symbol 1 a run of 3 to 18, symbol 2 a run of 20 or
                // more. A run of 19 fits neither range and becomes one zero plus a run of 18.
                if (count <= 2) {
                    for (int j = 0; j < count; ++j)
                        put(0, 0, 0);
                } else if (count <= 18) {
                    put(1, 4, count - 3);
                } else if (count == 19) {
                    put(0, 0, 0);
                    put(1, 4, 15);
                } else {
                    put(2, kCBit, count - 20);
                }
            } else {
                // The zero runs occupy symbols 0 to 2, so length 16 becomes symbol 18, the last
                // one of the T table.
                put(k + 2, 0, 0);
            }
        }
    }

    // Writes the symbol count, the T table, the literal/length code lengths coded with it, the P
    // table, then the symbols; a decoder needs each part to read the next. The one-byte input "a"
    // takes 16 + 10 + 18 + 8 = 52 bits and no bits for the symbol itself, padded to 7 bytes.
    void writeBlock()
    {
        std::array<std::uint8_t, kNC> cLen{};
        std::array<std::uint16_t, kNC> cCode{};
        std::array<std::uint8_t, kNP> pLen{};
        std::array<std::uint16_t, kNP> pCode{};

        bits_.put(16, static_cast<std::uint32_t>(syms_.size()));

        const int cUsed = huffmanLengths(cFreq_.data(), kNC, cLen.data());
        if (cUsed >= 2) {
            canonicalCodes(cLen.data(), kNC, cCode.data());
            std::array<std::uint32_t, kNT> tFreq{};
            walkCLen(cLen.data(), [&](int sym, int, int) { ++tFreq[sym]; });
            std::array<std::uint8_t, kNT> tLen{};
            std::array<std::uint16_t, kNT> tCode{};
            const int tUsed = huffmanLengths(tFreq.data(), kNT, tLen.data());
            if (tUsed >= 2) {
                canonicalCodes(tLen.data(), kNT, tCode.data());
                writePtLen(tLen.data(), kNT, kTBit, 3);
            } else {
                // Reached when the code lengths need a single T symbol: a block of only the bytes
                // 0 and 1 has lengths 1 and 1, so symbol 3 alone. The walk below then writes no
                // codes.
                bits_.put(kTBit, 0);
                bits_.put(kTBit, onlySymbol(tFreq.data(), kNT));
            }
            int n = kNC;
            while (n > 0 && cLen[n - 1] == 0)
                --n;
            bits_.put(kCBit, static_cast<std::uint32_t>(n));
            walkCLen(cLen.data(), [&](int sym, int extraBits, int extra) {
                if (tUsed >= 2)
                    bits_.put(tLen[sym], tCode[sym]);
                if (extraBits)
                    bits_.put(extraBits, static_cast<std::uint32_t>(extra));
            });
        } else {
            bits_.put(kTBit, 0);
            bits_.put(kTBit, 0);
            bits_.put(kCBit, 0);
            bits_.put(kCBit, onlySymbol(cFreq_.data(), kNC));
        }

        const int pUsed = huffmanLengths(pFreq_.data(), kNP, pLen.data());
        if (pUsed >= 2) {
            canonicalCodes(pLen.data(), kNP, pCode.data());
            writePtLen(pLen.data(), kNP, kPBit, -1);
        } else {
            bits_.put(kPBit, 0);
            bits_.put(kPBit, onlySymbol(pFreq_.data(), kNP));
        }

        std::size_t d = 0;
        for (std::uint16_t c : syms_) {
            if (cUsed >= 2)
                bits_.put(cLen[c], cCode[c]);
            if (c >= 256) {
                const unsigned p = dists_[d++];
                const int cls = bitLength(p);
                if (pUsed >= 2)
                    bits_.put(pLen[cls], pCode[cls]);
                // The class implies the top bit of p, and put masks it off: distance 6 gives p = 5
                // (101), class 3 and the bits 01. Classes 0 and 1 each stand for one value and
                // need no more bits.
                if (cls > 1)
                    bits_.put(cls - 1, p);
            }
        }
    }

    BitWriter& bits_;
    std::vector<std::uint16_t> syms_;
    std::vector<std::uint16_t> dists_;
    std::array<std::uint32_t, kNC> cFreq_{};
    std::array<std::uint32_t, kNP> pFreq_{};
};

// Chains of positions with equal hashes: head_ has the newest position per hash, prev_ the next
// older one, -1 ends a chain. Positions are absolute and must be inserted in rising order, or the
// chains would not run backwards to an end.
class MatchFinder {
public:
    MatchFinder() : head_(kHashSize, -1), prev_(kRing, -1) {}

    static std::uint32_t hash(const unsigned char* p)
    {
        // Reads three bytes, so callers must have that many left at p.
        const std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
        return (v * 2654435761u) >> (32 - kHashBits);
    }
    // Links absolute position `pos` (its bytes at `p`) into its chain and
    // returns the previous head of that chain.
    std::int64_t insert(std::int64_t pos, const unsigned char* p)
    {
        const std::uint32_t h = hash(p);
        const std::int64_t old = head_[h];
        prev_[pos & (kRing - 1)] = old;
        head_[h] = pos;
        return old;
    }
    // Longest match for the bytes at `cur` (absolute `pos`), `avail` bytes
    // ahead, starting with chain entry `cand`; longer than `bestLen`.
    int longest(std::int64_t pos, const unsigned char* cur, int avail, std::int64_t cand,
                const unsigned char* bufBase, std::int64_t base, int bestLen, int chain, int& dist) const
    {
        const int maxLen = std::min(avail, kMaxMatch);
        // Also keeps cur[bestLen] below inside the input. A result of 0 means nothing longer was
        // found, and dist is left as it was.
        if (bestLen >= maxLen)
            return 0;
        int best = 0;
        // Candidates only get older, so the first one outside the dictionary ends the search. The
        // same test keeps m inside the buffer and the links read from the ring current.
        while (cand >= 0 && pos - cand <= kDicSize && chain-- > 0) {
            const unsigned char* m = bufBase + (cand - base);
            // A longer match must agree at index bestLen, so that byte can rule a candidate out
            // before the full comparison. The first two bytes are checked because different bytes
            // can share a hash.
            if (m[bestLen] == cur[bestLen] && m[0] == cur[0] && m[1] == cur[1]) {
                int len = 2;
                while (len + 8 <= maxLen) {
                    std::uint64_t a, b;
                    std::memcpy(&a, m + len, 8);
                    std::memcpy(&b, cur + len, 8);
                    if (a != b) {
                        // On a little-endian machine the lowest differing bit lies in the first
                        // differing byte: bit 19 gives 19 >> 3 = 2 further equal bytes.
                        len += __builtin_ctzll(a ^ b) >> 3;
                        goto done;
                    }
                    len += 8;
                }
                while (len < maxLen && m[len] == cur[len])
                    ++len;
            done:
                if (len > maxLen)
                    len = maxLen;
                if (len > bestLen) {
                    bestLen = len;
                    best = len;
                    dist = static_cast<int>(pos - cand);
                    if (len >= kNiceLen || len >= maxLen)
                        break;
                }
            }
            cand = prev_[cand & (kRing - 1)];
        }
        return best;
    }

private:
    std::vector<std::int64_t> head_;
    std::vector<std::int64_t> prev_;
};

} // namespace

EncodeResult encodeLh5(const ReadFn& read, const WriteFn& write)
{
    EncodeResult result;
    BitWriter bits(write);
    BlockCoder coder(bits);
    MatchFinder finder;
    Crc16 crc;

    // buf holds input from absolute offset `base`; at least the dictionary
    // behind the current position stays in it.
    std::vector<unsigned char> buf(kDicSize + kChunk + kMaxMatch + 8);
    std::int64_t base = 0;
    std::int64_t avail = 0; // bytes in buf
    bool eof = false;
    bool readError = false;

    auto fill = [&](std::int64_t pos) {
        // Keep the dictionary before `pos`, move it to the front.
        const std::int64_t keepFrom = std::max<std::int64_t>(0, pos - kDicSize - base);
        // base grows by the amount dropped, so the absolute positions in the chains stay valid.
        if (keepFrom > 0) {
            std::memmove(buf.data(), buf.data() + keepFrom, static_cast<std::size_t>(avail - keepFrom));
            avail -= keepFrom;
            base += keepFrom;
        }
        // A read may return less than asked for, so this repeats until the buffer is full or the
        // input ends.
        while (!eof && avail < static_cast<std::int64_t>(buf.size()) - 8) {
            const std::int64_t n = read(reinterpret_cast<char*>(buf.data() + avail),
                                        static_cast<std::int64_t>(buf.size()) - 8 - avail);
            if (n < 0) {
                readError = true;
                eof = true;
            } else if (n == 0) {
                eof = true;
            } else {
                crc.update(buf.data() + avail, static_cast<std::size_t>(n));
                avail += n;
                result.bytesIn += n;
            }
        }
    };

    std::int64_t pos = 0;
    // 2 stands for no match. prevLen and prevDist describe the match at pos - 1, held back until
    // pos has been searched.
    int prevLen = kMinMatch - 1;
    int prevDist = 0;
    bool pending = false; // a literal at pos - 1 not emitted yet
    fill(0);
    for (;;) {
        // 259 bytes cover the longest match and the bytes hashed for its last positions. Fewer
        // remain only at the end of the input, so the sizes in which `read` delivers data do not
        // change the output.
        if (!eof && base + avail - pos < kMaxMatch + kMinMatch)
            fill(pos);
        if (readError)
            break;
        const std::int64_t ahead = base + avail - pos;
        if (ahead <= 0)
            break;
        // Taken after fill, which may move the data.
        const unsigned char* cur = buf.data() + (pos - base);
        int curLen = kMinMatch - 1;
        int curDist = 0;
        if (ahead >= kMinMatch) {
            const std::int64_t cand = finder.insert(pos, cur);
            // A previous match of 64 or more is taken without trying to beat it; from 16 on, 24
            // candidates are tried instead of 96. The position is linked in either case, for later
            // searches.
            if (prevLen < kLazyLen) {
                const int chain = prevLen >= kGoodLen ? kMaxChain / 4 : kMaxChain;
                int dist = 0;
                const int len = finder.longest(pos, cur, static_cast<int>(ahead), cand, buf.data(), base,
                                               prevLen, chain, dist);
                if (len > 0 && !(len == kMinMatch && dist > kTooFar)) {
                    curLen = len;
                    curDist = dist;
                }
            }
        }
        // longest reports only matches above prevLen, so curLen is either greater or still 2. With
        // 3 at pos - 1 and nothing longer here, the match goes out and pos advances by 2; with 5
        // here, the next branch makes pos - 1 a literal and holds the 5 back.
        if (prevLen >= kMinMatch && curLen <= prevLen) {
            // The match found at pos - 1 wins.
            coder.match(prevLen, prevDist);
            const std::int64_t end = pos - 1 + prevLen;
            const std::int64_t last = base + avail - kMinMatch;
            // pos - 1 and pos have had their turn; the other covered positions are linked so that
            // later matches can start inside this one. The last two input bytes are too few to
            // hash.
            for (std::int64_t p = pos + 1; p < end; ++p)
                if (p <= last)
                    finder.insert(p, buf.data() + (p - base));
            pos = end;
            pending = false;
            prevLen = kMinMatch - 1;
        } else if (pending) {
            coder.literal(buf[pos - 1 - base]);
            prevLen = curLen;
            prevDist = curDist;
            ++pos;
        } else {
            pending = true;
            prevLen = curLen;
            prevDist = curDist;
            ++pos;
        }
    }
    // Only a literal can be left over: a match at pos - 1 covers at least three bytes, so the loop
    // would have found input ahead and emitted it.
    if (pending && !readError)
        coder.literal(buf[pos - 1 - base]);
    // Runs after a read error too: the symbols gathered so far still go out, and ok reports the
    // failure.
    coder.flush();
    const bool wrote = bits.finish();
    result.ok = wrote && !readError;
    result.bytesOut = bits.written();
    result.crc = crc.value();
    return result;
}

QByteArray compressLh5(QByteArrayView data)
{
    QByteArray out;
    std::int64_t at = 0;
    encodeLh5(
        [&](char* buf, std::int64_t max) {
            // With everything copied n is 0, which ends the input.
            const std::int64_t n = std::min<std::int64_t>(max, data.size() - at);
            std::memcpy(buf, data.data() + at, static_cast<std::size_t>(n));
            at += n;
            return n;
        },
        [&](const char* d, std::int64_t n) {
            out.append(d, n);
            return true;
        });
    return out;
}

} // namespace platform::lha
