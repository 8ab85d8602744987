/*
 * Produces the CSV files of a by-part summary, one grid per finish class, cut into several files
 * when a column limit is given. MakeBuiSumCsv picks the grouping mode, lists the classes and runs
 * a fresh ClassBuilder for each; the builder reads the columns, the part names and the room
 * quantities, then lays out heading lines, unit and total lines, and the rooms with a subtotal
 * after each floor or type. Quantities stay integers in ten-thousandths until FixedDecimals writes
 * them. The grouping relies on the sorted order of the rooms, and the column positions on the
 * sorted order of the axes.
 */
#include "reports/csv/bui_sum_csv.h"

#include "app/name_caches.h"
#include "common/code_text.h"
#include "platform/report/csv.h"
#include "platform/value_text.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <unordered_map>

namespace Csv_Create {

using platform::Currency;
using platform::Value;
using platform::db::Connection;

// Takes ten-thousandths and is laid out for 2 or 3 decimals. 123456 with 2 becomes (123456 + 50) /
// 100 = 1235 and is written as "12.35"; with 3 it becomes 12346 and "12.346". The sign depends on
// the rounded value, so -49 gives "0.00".
QString FixedDecimals(qint64 v, int decimals)
{
    const quint64 div = decimals == 2 ? 100 : 10; // from four decimals
    const quint64 unit = decimals == 2 ? 100 : 1000;
    const bool neg = v < 0;
    const quint64 a = neg ? 0 - quint64(v) : quint64(v);
    const quint64 r = (a + div / 2) / div; // half away from zero
    // Written digit by digit from the right: one cell of every room and
    // column of a summary goes through here.
    char buf[32];
    char* const end = buf + sizeof buf;
    char* p = end;
    quint64 part = r % unit;
    for (int i = 0; i < decimals; ++i, part /= 10)
        *--p = char('0' + part % 10);
    *--p = '.';
    part = r / unit;
    do
        *--p = char('0' + part % 10);
    while ((part /= 10) != 0);
    if (neg && r != 0)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

QString PlainNumber(qint64 v) { return Currency::fromScaled(v).toString(); }

namespace {

// Only the ordinary space counts as blank; a name made of full-width blanks is still text and
// keeps its heading line.
bool blankName(const QString& s)
{
    for (QChar c : s)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

using platform::fieldtext::text;
qint64 scaled(const Value& v) { return v.isNull() ? 0 : v.toCurrency().scaled; }

// The finish code as the summaries order it: without up to nine leading
// zeros under SIAGE_SIAGECODE_SORT, else itself.
QString codeSortKey(const QString& code, bool on)
{
    if (!on)
        return code;
    int n = 0;
    while (n < 9 && n < code.size() && code[n] == QLatin1Char('0'))
        ++n;
    return code.mid(n);
}

// The finish code of a heading: its last ten characters without leading
// zeros.
QString finishCodeText(const QString& code)
{
    QString c = code.right(10).trimmed();
    qsizetype n = 0;
    while (n < c.size() && c[n] == QLatin1Char('0'))
        ++n;
    return c.mid(n).trimmed();
}

// The numbered columns of the axis table end in a half-width digit for 1 to 9 but in full-width
// "１０" for the tenth; the query column names depend on this.
QString slotNo(int k) { return k == 10 ? QStringLiteral("１０") : QString::number(k); }
// Maps digit by digit, 12 to "１２", and so needs a number that is not negative.
QString fullWidthNo(int n)
{
    QString s = QString::number(n);
    for (QChar& c : s)
        c = QChar(c.unicode() - u'0' + 0xFF10);
    return s;
}

// One output column. It has ten slots of place, finish and spec; a finish with more lines
// continues in further columns with the same number and seq 2, 3 and so on.
struct Axis {
    QString part, code, unit;
    int no = 0;
    int seq = 1;
    QString sortKey;
    std::array<QString, 10> place, finish, spec;
};

// A room's cell: its floor, room and name as numbers of the class's text
// tables (equal texts, equal numbers), so that sorting and grouping compare
// whole numbers.
struct Room {
    int floor = 0, room = 0, name = 0;
    qint64 count = 0, qty = 0;
    int no = 0;
};

// The distinct texts of one column, numbered in the order first met.
class TextIds {
public:
    int id(QStringView s)
    {
        if (last_ >= 0 && QStringView(texts_[size_t(last_)]) == s)
            return last_; // the rows of a room come together
        auto it = ids_.find(s);
        if (it == ids_.end()) {
            // The key views the text kept, whose characters stay where they
            // are as the list grows.
            texts_.push_back(s.toString());
            it = ids_.emplace(QStringView(texts_.back()), int(texts_.size() - 1)).first;
        }
        return last_ = it->second;
    }
    const QString& text(int id) const { return texts_[size_t(id)]; }
    const std::vector<QString>& texts() const { return texts_; }
    // Each number's place among the texts `key` gives them in text order
    // (texts with equal keys share a place).
    template <class Key>
    std::vector<int> ranks(Key key) const
    {
        std::vector<QString> keys;
        keys.reserve(texts_.size());
        for (const QString& t : texts_)
            keys.push_back(key(t));
        std::vector<QString> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        std::vector<int> out(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            out[i] = int(std::lower_bound(sorted.begin(), sorted.end(), keys[i]) - sorted.begin());
        return out;
    }

private:
    struct ViewHash {
        size_t operator()(QStringView v) const noexcept { return qHash(v); }
    };
    std::vector<QString> texts_;
    std::unordered_map<QStringView, int, ViewHash> ids_;
    int last_ = -1;
};

struct TypeEntry {
    QString code, name;
    // The default is one unit, so a type that is not in the list multiplies its quantities by 1.
    qint64 count = Currency::Scale; // in ten-thousandths
};

enum class Mode { Floor, NoFloor, Type };

// Builds the grid of a single class. The connection, settings, names and types are held by
// reference and must outlive the builder. The text tables are not emptied between builds, and
// headHeight() means something only after build().
class ClassBuilder {
public:
    ClassBuilder(Connection& c, const BuiSumCsvSettings& s, const modMstBuf::MstBuf& names, Mode mode,
                 const std::vector<TypeEntry>& types, int naigai)
        : c_(c), s_(s), names_(names), mode_(mode), types_(types), naigai_(naigai)
    {
    }

    // Lines come out as H heading lines, the unit line, the total line, a blank line, the room
    // captions and then the rooms. Columns 0 to 3 hold floor, room number, name and count, and
    // axis i stands in column 4 + i. The heading height of every axis is appended to `heights` in
    // the same order, which the splitting into files uses.
    std::vector<QStringList> build(int classCode, std::vector<int>* heights)
    {
        readAxes(classCode);
        readParts();
        const int width = 4 + int(axes_.size());
        std::vector<std::vector<QString>> heads(axes_.size());
        int H = 0;
        for (size_t i = 0; i < axes_.size(); ++i) {
            heads[i] = heading(axes_[i]);
            H = std::max(H, int(heads[i].size()));
            heights->push_back(int(heads[i].size()));
        }
        auto blank = [&] { return QStringList(QList<QString>(width)); };
        std::vector<QStringList> grid;
        for (int j = 0; j < H; ++j) {
            QStringList line = blank();
            for (size_t i = 0; i < axes_.size(); ++i)
                if (j < int(heads[i].size()))
                    line[4 + int(i)] = heads[i][size_t(j)];
            grid.push_back(line);
        }
        // Labels of column 4.
        auto label = [&](int j, const QString& t) {
            if (j < H)
                grid[size_t(j)][3] = t;
        };
        label(0, QStringLiteral("部位ｺｰﾄﾞ"));
        // These captions name fixed lines, which holds only while blank names keep their line;
        // packed or multi-spec headings shift, so they go without.
        if (!s_.multiSpec && !s_.packBlank) {
            label(1, QStringLiteral("場　所"));
            label(2, QStringLiteral("主仕上"));
            label(3, QStringLiteral("規　格"));
            label(4, QStringLiteral("下地材"));
        }
        readRooms(classCode);
        // The unit count of each floor's building type (type-wise totals).
        std::vector<qint64> floorCounts;
        // Indexed by floor number, so it can be filled only after readRooms has numbered the
        // floors.
        if (mode_ == Mode::Type)
            for (const QString& f : floors_.texts())
                floorCounts.push_back(typeOf(f).count);
        // The column of each 横軸ＮＯ: its first row's.
        std::map<int, int> column;
        // emplace keeps the first entry, and the axes are sorted, so continuation columns receive
        // no quantities. Axes numbered 1, 1, 2 stand in columns 4, 5, 6, and the map holds 1 to 4
        // and 2 to 6.
        for (size_t i = 0; i < axes_.size(); ++i)
            column.emplace(axes_[i].no, 4 + int(i));
        std::vector<qint64> total(size_t(width), 0), block(size_t(width), 0);

        QStringList unit = blank();
        unit[3] = QStringLiteral("単　位");
        for (size_t i = 0; i < axes_.size(); ++i)
            unit[4 + int(i)] = axes_[i].seq == 1 ? name(axes_[i].unit) : QString();
        grid.push_back(unit);
        // The totals are known only after the last room, so this line is left blank and found
        // again by index; a pointer would not survive the growth of the grid.
        const size_t totalLine = grid.size();
        grid.push_back(blank());
        grid.push_back(blank());
        QStringList head = blank();
        const bool inside = naigai_ == 1;
        if (inside)
            head[0] = mode_ == Mode::Floor ? QStringLiteral("階") : mode_ == Mode::Type ? QStringLiteral("ﾀｲﾌﾟ") : QString();
        else if (s_.multiSpec && s_.typeKbn == 1)
            head[0] = QStringLiteral("ﾀｲﾌﾟ");
        head[1] = QStringLiteral("部屋No.");
        head[2] = QStringLiteral("部屋名称");
        head[3] = QStringLiteral("個所");
        grid.push_back(head);

        int lastShown = -1;
        int blockFloor = -1;
        // Ends a floor or type with its subtotal and clears the block sums for the next. In type
        // mode a second line multiplies the sums by the number of units, followed by one blank
        // line, or two at the very end; otherwise a blank line stands only between blocks.
        auto closeBlock = [&](bool last) {
            QStringList sub = blank();
            sub[2] = mode_ == Mode::Type ? QStringLiteral("計") : QStringLiteral("小計");
            if (block[3] != 0)
                sub[3] = PlainNumber(block[3]);
            for (int col = 4; col < width; ++col)
                if (block[size_t(col)] != 0)
                    sub[col] = FixedDecimals(block[size_t(col)], 2);
            grid.push_back(sub);
            if (mode_ == Mode::Type) {
                const TypeEntry t = typeOf(floors_.text(blockFloor));
                QStringList sum = blank();
                sum[1] = trimmed(t.name);
                sum[2] = QStringLiteral("合計");
                if (block[3] != 0)
                    sum[3] = PlainNumber(t.count) + QStringLiteral("戸");
                for (int col = 4; col < width; ++col)
                    if (block[size_t(col)] != 0)
                        sum[col] = FixedDecimals(times(block[size_t(col)], t.count), 2);
                grid.push_back(sum);
                grid.push_back(blank());
                if (last)
                    grid.push_back(blank());
            } else if (!last) {
                grid.push_back(blank());
            }
            std::fill(block.begin(), block.end(), 0);
        };
        QStringList* line = nullptr;
        for (size_t r = 0; r < rooms_.size(); ++r) {
            const Room& rm = rooms_[r];
            const bool newFloor = r == 0 || rm.floor != rooms_[r - 1].floor;
            if (newFloor && r > 0)
                closeBlock(false);
            if (newFloor)
                blockFloor = rm.floor;
            // `line` points into the grid and is set anew here right after the push. Subtotal
            // lines are added only at a change of floor, which enters this branch as well, so the
            // pointer is not used after the grid has grown.
            if (newFloor || rm.room != rooms_[r - 1].room) {
                QStringList l = blank();
                // The floor is written on the first line of its block only, and floor code "GG" is
                // never written.
                if (floors_.text(rm.floor) != QStringLiteral("GG") && rm.floor != lastShown) {
                    l[0] = floors_.text(rm.floor);
                    lastShown = rm.floor;
                }
                l[1] = roomTexts_.text(rm.room);
                l[2] = trimmed(roomNames_.text(rm.name));
                l[3] = PlainNumber(rm.count);
                // Added once per room line, not per quantity, and rounded to two decimals first:
                // 1.2345 counts as 1.23 in the subtotal, while the room's own line prints the full
                // value.
                block[3] += (rm.count >= 0 ? (rm.count + 50) / 100 : (rm.count - 50) / 100) * 100;
                grid.push_back(l);
                line = &grid.back();
            }
            // A quantity whose number has no axis in this class enters neither the line nor a sum,
            // but its room line has already been written.
            auto it = column.find(rm.no);
            if (it == column.end())
                continue;
            const int col = it->second;
            (*line)[col] = FixedDecimals(rm.qty, 2);
            block[size_t(col)] += rm.qty;
            // In type mode the grand total weights each quantity with the units of its type, so it
            // covers all units, while the block sums stay per unit until closeBlock.
            total[size_t(col)] += mode_ == Mode::Type ? times(rm.qty, floorCounts[size_t(rm.floor)]) : rm.qty;
        }
        if (!rooms_.empty())
            closeBlock(true);
        QStringList& tl = grid[totalLine];
        tl[3] = QStringLiteral("合　計");
        for (int col = 4; col < width; ++col)
            if (total[size_t(col)] != 0)
                tl[col] = FixedDecimals(total[size_t(col)], 2);
        // Line 1 names the side, also when it is the unit line (no heading).
        grid[0][0] = inside_(rooms_.empty() ? naigai_ : firstNaigai_) ? QStringLiteral("(内部集計)")
                                                                         : QStringLiteral("(外部集計)");
        headHeight_ = H;
        return grid;
    }

    int headHeight() const { return headHeight_; }

private:
    Connection& c_;
    const BuiSumCsvSettings& s_;
    const modMstBuf::MstBuf& names_;
    Mode mode_;
    const std::vector<TypeEntry>& types_;
    int naigai_;
    int firstNaigai_ = 1;
    int headHeight_ = 0;
    std::vector<Axis> axes_;
    std::vector<std::pair<int, QString>> parts_;
    std::vector<Room> rooms_;
    TextIds floors_, roomTexts_, roomNames_;

    static bool inside_(int n) { return n == 1; }
    static qint64 times(qint64 a, qint64 b)
    {
        // Both factors carry the scale of ten thousand, so one scale is divided out again. The
        // 128-bit product keeps large amounts from overflowing before the division, which cuts
        // toward zero.
        return qint64((static_cast<__int128>(a) * b) / Currency::Scale);
    }
    QString trimmed(const QString& s) const { return s_.trimNames ? kyotu::RTrim(s) : s; }
    QString name(const QString& unitCode) const { return trimmed(names_.getName(20, unitCode.trimmed()).trimmed()); }

    // An unknown code yields an empty name and a count of one unit rather than an error.
    TypeEntry typeOf(const QString& code) const
    {
        for (const auto& t : types_)
            if (t.code == code)
                return t;
        return TypeEntry{};
    }

    void readAxes(int classCode)
    {
        axes_.clear();
        auto rs = c_.query(QStringLiteral("SELECT * FROM 部位別集計横軸 WHERE 内外区分 = ? AND 仕上区分ｺｰﾄﾞ = ? AND タイプ区分 = ?"),
                           {QString::number(naigai_), classCode, s_.typeKbn});
        for (; !rs->eof(); rs->moveNext()) {
            Axis a;
            a.part = text(rs->value(QStringLiteral("部位コード")));
            a.code = text(rs->value(QStringLiteral("仕上コード")));
            a.unit = text(rs->value(QStringLiteral("単位コード")));
            a.no = int(rs->value(QStringLiteral("横軸ＮＯ")).toInt());
            a.seq = int(rs->value(QStringLiteral("仕上リスト内連番")).toInt());
            a.sortKey = codeSortKey(a.code, s_.siageCodeSort);
            for (int k = 1; k <= 10; ++k) {
                a.place[size_t(k - 1)] = text(rs->value(QStringLiteral("場所名称") + slotNo(k)));
                a.finish[size_t(k - 1)] = text(rs->value(QStringLiteral("仕上名称") + slotNo(k)));
                a.spec[size_t(k - 1)] = text(rs->value(QStringLiteral("規格名称") + slotNo(k)));
            }
            axes_.push_back(std::move(a));
        }
        // The order is that of the output columns: by axis number, then finish code, then seq,
        // which puts continuation columns directly behind their first one. Ties keep the reading
        // order.
        std::stable_sort(axes_.begin(), axes_.end(), [](const Axis& x, const Axis& y) {
            return std::tie(x.no, x.sortKey, x.seq) < std::tie(y.no, y.sortKey, y.seq);
        });
    }

    void readParts()
    {
        parts_.clear();
        auto rs = c_.query(QStringLiteral("SELECT 分類3, 分類名称 FROM 部位名称 ORDER BY 分類3"));
        for (; !rs->eof(); rs->moveNext()) {
            bool ok = false;
            // Part codes are kept as numbers so that "01" and "1" meet in partName; codes that are
            // no number are passed over.
            const int n = text(rs->value(0)).trimmed().toInt(&ok);
            if (ok)
                parts_.emplace_back(n, text(rs->value(1)));
        }
    }

    // The pointer leads into parts_ and holds until that list is read again. When two codes have
    // the same number, the first read wins.
    const QString* partName(const QString& code) const
    {
        bool ok = false;
        const int n = code.trimmed().toInt(&ok);
        if (!ok)
            return nullptr;
        for (const auto& p : parts_)
            if (p.first == n)
                return &p.second;
        return nullptr;
    }

    // The further spec lines of the finish-list lines of a column's block.
    std::map<int, QStringList> furtherSpecs(const Axis& a) const
    {
        std::map<int, QStringList> out;
        const int first = 10 * (a.seq - 1) + 1;
        auto rs = c_.query(QStringLiteral("SELECT * FROM P_仕上ﾘｽﾄB2 WHERE 部位コード = ? AND 仕上コード = ? AND 枝番 >= ? AND "
                                          "枝番 <= ? ORDER BY 枝番"),
                           {a.part, a.code, first, first + 9});
        for (; !rs->eof(); rs->moveNext()) {
            const int k = int(rs->value(QStringLiteral("枝番")).toInt()) - first + 1;
            if (out.count(k))
                continue;
            QStringList lines;
            for (int n = 2; n <= 50; ++n) {
                const QString v = text(rs->value(QStringLiteral("規格名称") + fullWidthNo(n)));
                if (blankName(v))
                    break;
                lines << QStringLiteral("　") + trimmed(v);
            }
            out[k] = lines;
        }
        return out;
    }

    // Slot 1 gives place, finish and spec; later slots give their place only under placeOption 1.
    // Without packing, a first column (seq 1) with a known part thus has 1 + 3 + 9 * 2 = 22 lines,
    // or 31 with all places. Packing drops the blank lines, so columns differ in height.
    std::vector<QString> heading(const Axis& a) const
    {
        std::vector<QString> lines;
        if (const QString* part = partName(a.part))
            lines.push_back(a.seq == 1 ? trimmed(*part) + finishCodeText(a.code) : QString());
        const bool pack = s_.multiSpec || s_.packBlank;
        auto item = [&](const QString& v, const QString& prefix) {
            if (!blankName(v))
                lines.push_back(prefix + trimmed(v));
            else if (!pack)
                lines.emplace_back();
        };
        const std::map<int, QStringList> further = s_.multiSpec ? furtherSpecs(a) : std::map<int, QStringList>{};
        const QString specPrefix = s_.multiSpec ? QStringLiteral("　") : QString();
        for (int k = 1; k <= 10; ++k) {
            const size_t i = size_t(k - 1);
            if (k == 1) {
                // A place in slot 1 is repeated on continuation columns only when all places are
                // wanted.
                if (!blankName(a.place[i])) {
                    if (a.seq == 1 || s_.placeOption == 1)
                        lines.push_back(trimmed(a.place[i]));
                } else if (!pack) {
                    lines.emplace_back();
                }
            } else if (s_.placeOption == 1) {
                item(a.place[i], QString());
            }
            item(a.finish[i], QString());
            item(a.spec[i], specPrefix);
            if (auto it = further.find(k); it != further.end())
                for (const QString& l : it->second)
                    lines.push_back(l);
        }
        return lines;
    }

    // The three queries return the same nine columns in the same order, because everything below
    // reads by index. The inner joins also filter: a row whose floor code is absent from the
    // joined table is left out, whereas the query without floors keeps all codes.
    void readRooms(int classCode)
    {
        rooms_.clear();
        QString sql;
        const bool typeJoin = s_.typeKbn == 1;
        if (mode_ == Mode::NoFloor)
            sql = QStringLiteral("SELECT v.階コード, v.部屋コード, v.部屋名称, v.個所, v.数量, v.横軸ＮＯ, v.仕上コード, v.内外区分, 0 AS 順 "
                                 "FROM 部位別集計縦軸 v");
        else if (typeJoin)
            sql = QStringLiteral("SELECT v.階コード, v.部屋コード, v.部屋名称, v.個所, v.数量, v.横軸ＮＯ, v.仕上コード, v.内外区分, 0 AS 順 "
                                 "FROM 部位別集計縦軸 v INNER JOIN O_建物ﾀｲﾌﾟA4 t ON t.ﾀｲﾌﾟｺｰﾄﾞ = v.階コード");
        else
            sql = QStringLiteral("SELECT v.階コード, v.部屋コード, v.部屋名称, v.個所, v.数量, v.横軸ＮＯ, v.仕上コード, v.内外区分, f.キー AS 順 "
                                 "FROM 部位別集計縦軸 v INNER JOIN 階構成 f ON f.階ｺｰﾄﾞ = v.階コード");
        sql += QStringLiteral(" WHERE v.内外区分 = ? AND v.仕上区分コード = ? AND v.タイプ区分 = ?");
        auto rs = c_.query(sql, {QString::number(naigai_), classCode, s_.typeKbn});
        // The rows' sort keys beside them: the floor order (キー), then the
        // places of the floor, the room and the finish code in text order.
        struct Key {
            qint64 order = 0;
            int floor = 0, room = 0, no = 0, code = 0;
        };
        std::vector<Key> keys;
        TextIds codes;
        // Without a floor table the order column is a constant 0, so the text order of the floor
        // code decides instead.
        const bool byText = mode_ == Mode::NoFloor || s_.typeKbn == 1;
        // The texts of a row are read in one call, without strings of their
        // own: a text is kept once, when first met.
        static constexpr int kTexts[] = {0, 1, 2, 6};
        std::array<QStringView, std::size(kTexts)> texts;
        for (; !rs->eof(); rs->moveNext()) {
            // The views arrive in the order of kTexts, so texts[3] is column 6, the finish code.
            rs->textViews(kTexts, texts);
            Room r;
            r.floor = floors_.id(texts[0]);
            r.room = roomTexts_.id(texts[1]);
            r.name = roomNames_.id(texts[2]);
            Key k;
            k.code = codes.id(texts[3]);
            r.count = scaled(rs->value(3));
            r.qty = scaled(rs->value(4));
            r.no = int(rs->value(5).toInt());
            if (rooms_.empty())
                firstNaigai_ = rs->text(7).trimmed() == QStringLiteral("1") ? 1 : 2;
            if (!byText) {
                const Value order = rs->value(8);
                k.order = order.isNull() ? 0 : order.toInt();
            }
            k.floor = r.floor;
            k.room = r.room;
            k.no = r.no;
            // keys and rooms_ grow together; the sort below works on indexes that must mean the
            // same row in both.
            keys.push_back(k);
            rooms_.push_back(r);
        }
        const auto same = [](const QString& t) { return t; };
        const std::vector<int> floorRank = floors_.ranks(same), roomRank = roomTexts_.ranks(same),
                               codeRank = codes.ranks([this](const QString& t) { return codeSortKey(t, s_.siageCodeSort); });
        // Only the keys change from numbers to places; the rooms keep their numbers, which build()
        // needs to get the texts back.
        for (Key& k : keys) {
            k.floor = floorRank[size_t(k.floor)];
            k.room = roomRank[size_t(k.room)];
            k.code = codeRank[size_t(k.code)];
        }
        // Rows of equal keys keep the order they were read in.
        std::vector<size_t> order(rooms_.size());
        std::iota(order.begin(), order.end(), size_t(0));
        // The row index as last criterion makes the result stable although std::sort is not. Equal
        // floors, and equal rooms within them, end up adjacent, which is what the line and
        // subtotal breaks in build() test for.
        std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
            const Key &a = keys[x], &b = keys[y];
            return std::tie(a.order, a.floor, a.room, a.no, a.code, x) < std::tie(b.order, b.floor, b.room, b.no, b.code, y);
        });
        std::vector<Room> sorted;
        sorted.reserve(rooms_.size());
        for (size_t i : order)
            sorted.push_back(rooms_[i]);
        rooms_ = std::move(sorted);
    }
};

std::vector<TypeEntry> readTypes(Connection& c, const modMstBuf::MstBuf& names)
{
    std::vector<TypeEntry> out;
    auto rs = c.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番"));
    for (; !rs->eof(); rs->moveNext()) {
        TypeEntry t;
        t.code = text(rs->value(0));
        QString nameCode = text(rs->value(1)).trimmed();
        // Type name codes are looked up with three digits, so "7" becomes "007"; longer codes
        // stay. The second name table is tried only when the first gives an empty name.
        while (nameCode.size() < 3)
            nameCode.prepend(QLatin1Char('0'));
        t.name = names.getName(16, nameCode);
        if (t.name.isEmpty())
            t.name = names.getName(6, nameCode);
        Currency n;
        // A count that cannot be parsed leaves the default of one unit; a parsed zero is kept and
        // makes the type's totals zero.
        if (Currency::parse(text(rs->value(2)).trimmed(), n))
            t.count = n.scaled;
        out.push_back(std::move(t));
    }
    return out;
}

} // namespace

// Reads each option on its own. A missing row, and equally a table or column the database rejects
// with platform::Error, counts as Null and so falls back to the default, without stopping the
// other options.
BuiSumCsvSettings ReadBuiSumSettings(Connection& project, int typeKbn, bool siageCodeSort)
{
    BuiSumCsvSettings s;
    s.typeKbn = typeKbn;
    s.siageCodeSort = siageCodeSort;
    auto first = [&](const QString& sql, const QString& column) {
        try {
            auto rs = project.query(sql);
            if (rs->eof())
                return Value::null();
            return rs->value(column);
        } catch (const platform::Error&) {
            return Value::null();
        }
    };
    const Value trim = first(QStringLiteral("SELECT CSV名称出力設定 FROM オプションＶ２"), QStringLiteral("CSV名称出力設定"));
    s.trimNames = !trim.isNull() && trim.toInt() == 1;
    s.kaibetuSiji = text(first(QStringLiteral("SELECT V4_Opt_階別指示 FROM オプションＶ４ WHERE キー = 1"),
                               QStringLiteral("V4_Opt_階別指示")))
                        .trimmed();
    const Value place = first(QStringLiteral("SELECT V4_Opt_場所印刷_部位別集計表 FROM オプションＶ４"),
                              QStringLiteral("V4_Opt_場所印刷_部位別集計表"));
    s.placeOption = place.isNull() ? 0 : int(place.toInt());
    const Value spec = first(QStringLiteral("SELECT 部位別集計表規格行出力 FROM オプションＶ３ WHERE キー = 1"),
                             QStringLiteral("部位別集計表規格行出力"));
    // Only the value 3 turns on the multi-line specs; packBlank, in contrast, accepts any value
    // other than zero.
    s.multiSpec = !spec.isNull() && spec.toInt() == 3;
    const Value pack = first(QStringLiteral("SELECT V3_Opt_3 FROM オプションＶ３ WHERE キー = 1"), QStringLiteral("V3_Opt_3"));
    s.packBlank = !pack.isNull() && pack.toInt() != 0;
    return s;
}

std::vector<CsvFileBytes> MakeBuiSumCsv(Connection& project, int naigai, int splitCount, const QString& baseFile,
                                        const BuiSumCsvSettings& s, const modMstBuf::MstBuf& names,
                                        const std::vector<SiageKubun>& classes)
{
    Mode mode = Mode::Floor;
    // Type grouping is tested first, so typeKbn 1 wins even when the floor option is "1".
    if (s.kaibetuSiji == QStringLiteral("2") || s.typeKbn == 1)
        mode = Mode::Type;
    else if (s.kaibetuSiji == QStringLiteral("1"))
        mode = Mode::NoFloor;
    std::vector<TypeEntry> types;
    if (mode == Mode::Type)
        types = readTypes(project, names);
    std::vector<int> codes;
    {
        auto rs = project.query(QStringLiteral("SELECT DISTINCT 仕上区分ｺｰﾄﾞ FROM 部位別集計横軸 WHERE 内外区分 = ? AND タイプ区分 = ? "
                                               "ORDER BY 仕上区分ｺｰﾄﾞ"),
                                {QString::number(naigai), s.typeKbn});
        for (; !rs->eof(); rs->moveNext())
            codes.push_back(int(rs->value(0).toInt()));
    }
    std::vector<CsvFileBytes> files;
    // Cuts four characters, so baseFile has to end in an extension such as ".csv".
    const QString stem = baseFile.left(baseFile.size() - 4);
    for (int code : codes) {
        const QString classFile =
            code == 0 ? baseFile : stem + QLatin1Char('_') + GetSiageKubunName(classes, QString::number(code)) + QStringLiteral(".csv");
        ClassBuilder b(project, s, names, mode, types, naigai);
        std::vector<int> heights;
        const std::vector<QStringList> grid = b.build(code, &heights);
        const int H = b.headHeight();
        const int R = int(heights.size());
        if (splitCount <= 0) {
            QByteArray bytes;
            for (const QStringList& l : grid)
                bytes += platform::report::CsvWriter::encodeLine(l);
            files.push_back({classFile, bytes});
            continue;
        }
        // Rounded up: 25 columns at 10 a file make 3 files, with columns 0 to 9, 10 to 19 and 20
        // to 24.
        const int F = (R + splitCount - 1) / splitCount;
        const QString classStem = classFile.left(classFile.size() - 4);
        const int L = int(grid.size());
        for (int k = 1; k <= F; ++k) {
            const int from = (k - 1) * splitCount, to = std::min(R, k * splitCount);
            // At least four heading lines, but never past the class's own
            // heading: below it stand the unit and total lines, which a
            // file would otherwise write twice, losing its last line.
            int Hk = 4;
            for (int i = from; i < to; ++i)
                Hk = std::max(Hk, heights[size_t(i)]);
            Hk = std::min(Hk, H);
            QByteArray bytes;
            for (int j = 1; j <= L; ++j) {
                const int g = j <= Hk ? j : H + (j - Hk);
                QStringList cells;
                if (g <= L) {
                    const QStringList& src = grid[size_t(g - 1)];
                    // The four label columns are repeated in each file, followed by this file's
                    // share of the axes.
                    cells = src.mid(0, 4) + src.mid(4 + from, to - from);
                } else {
                    // Past the end of the grid blank lines fill up, so the files of one class all
                    // have the same number of lines.
                    cells = QStringList(QList<QString>(4 + to - from));
                }
                bytes += platform::report::CsvWriter::encodeLine(cells);
            }
            files.push_back({classStem + QLatin1Char('_') + QString::number(k) + QStringLiteral(".csv"), bytes});
        }
    }
    return files;
}

} // namespace Csv_Create
