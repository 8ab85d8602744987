#include "summaries/bubun_sum.h"

#include "app/name_kinds.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "summaries/kamoku_collect.h"
#include "summaries/kamoku_rules.h"
#include "platform/value_text.h"

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <numeric>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace MBubun {

using platform::Currency;
using platform::Value;
using platform::db::RowArray;
using namespace summaries;

namespace {

const Currency kOne = Currency::fromScaled(Currency::Scale);

// The columns of a portion row, from the row kind to the joint flag, then
// the dimensions of a work row.
enum P : int {
    P_Kind, P_Shumoku, P_Bubun1, P_Bubun2, P_Bubun, P_Shukei, P_Naigai, P_NaigaiCho, P_Saimoku, P_SaimokuSub,
    P_BuiCode, P_ListCode, P_BashoCode, P_BashoName, P_ZairyoCode, P_SiageName, P_KikakuCode, P_KikakuName,
    P_TaniCode, P_DataKind, P_TaniName, P_BuiName, P_Kigo, P_SunpoMae, P_SunpoAto, P_Qty, P_Factor, P_Conv,
    P_Seq, P_SubSeq, P_SeqNo, P_Kaigyo, P_Gosei, P_Ketsugo,
    P_RowEnd,
    P_GlassW = P_RowEnd, P_GlassH, P_Tate, P_Yoko, P_Taka,
    P_Count
};

QStringList rowColumns(bool work)
{
    QStringList c = nameList({u"ﾘｽﾄ区分", u"種目ｺｰﾄﾞ", u"部分別ｺｰﾄﾞ1", u"部分別ｺｰﾄﾞ2", u"部分別ｺｰﾄﾞ", u"集計ｺｰﾄﾞ", u"内外指示",
                              u"内外帳票", u"細目", u"細目サブ", u"部位ｺｰﾄﾞ", u"仕上ﾘｽﾄｺｰﾄﾞ", u"場所名称ｺｰﾄﾞ", u"場所名称",
                              u"材料ｺｰﾄﾞ", u"仕上名称", u"規格ｺｰﾄﾞ", u"規格名称", u"単位ｺｰﾄﾞ", u"データ種別コード",
                              u"単位名称", u"部位名称", u"建具記号", u"建具寸法前", u"建具寸法後", u"数量", u"変換係数",
                              u"変換後数量", u"SEQ", u"ｻﾌﾞSEQ", u"SEQNO", u"改行数", u"合成フラグ", u"結合フラグ"});
    if (work)
        c << nameList({u"ガラス巾", u"ガラス高", u"寸法縦", u"寸法横", u"寸法高"});
    return c;
}

// A work row: its columns (Null where the row kind writes nothing, so the
// table's default holds) and its specification lines 2 to 50. A finish row
// holds only the columns that differ from row to row of its finish-list
// line and takes the others from the line's template, shared by every row
// of that line: most rows are finish rows, and a full row each made a large
// run hold and fill hundreds of megabytes.
// The texts of the finish rows' own columns (portion and inside/outside
// codes, a few a run), each kept once.
class OwnTexts {
public:
    std::uint32_t id(const QString& t)
    {
        if (const auto known = ids_.constFind(t); known != ids_.cend())
            return *known;
        const auto n = static_cast<std::uint32_t>(texts_.size());
        texts_.push_back(t);
        ids_.insert(t, n);
        return n;
    }
    const QString& text(std::uint32_t id) const { return texts_[id]; }

private:
    std::vector<QString> texts_;
    QHash<QString, std::uint32_t> ids_;
};

struct PortionRow {
    using Columns = std::array<Value, P_Count>;
    PortionRow() : full_(std::make_unique<Columns>()) { full_->fill(Value::null()); }
    PortionRow(const Columns* line, OwnTexts* texts) : line_(line), texts_(texts) { kind_.fill(kNull); }
    bool hasLines = false;
    // Lines 2 to 50, held apart and made only for a row that has lines: most
    // rows have none, and a row of 98 texts made every row of a large run
    // several kilobytes.
    struct Lines {
        std::array<QString, 49> codes, names;
    };
    std::unique_ptr<Lines> lines;

    // Line n (2 to 50); empty texts for a row without lines.
    const QString& lineCode(int n) const { return lines ? lines->codes[static_cast<size_t>(n - 2)] : noText(); }
    const QString& lineName(int n) const { return lines ? lines->names[static_cast<size_t>(n - 2)] : noText(); }
    void setLine(int n, const QString& code, const QString& name)
    {
        hasLines = true;
        if (!lines)
            lines = std::make_unique<Lines>();
        lines->codes[static_cast<size_t>(n - 2)] = code;
        lines->names[static_cast<size_t>(n - 2)] = name;
    }
    static const QString& noText()
    {
        static const QString empty;
        return empty;
    }

    // A column to write: a finish row writes only its own.
    class Cell {
    public:
        Cell& operator=(const Value& v)
        {
            row_.set(c_, v);
            return *this;
        }
        Cell& operator=(const Cell& o) { return *this = Value(o); }
        operator Value() const { return std::as_const(row_)[c_]; }

    private:
        friend struct PortionRow;
        Cell(PortionRow& row, P c) : row_(row), c_(c) {}
        PortionRow& row_;
        P c_;
    };
    Cell operator[](P c) { return Cell(*this, c); }
    // Read as a value: a finish row keeps its own columns compact, so they
    // are given as copies.
    Value operator[](P c) const
    {
        if (full_)
            return (*full_)[static_cast<size_t>(c)];
        const int k = ownSlot(c);
        return k < 0 ? (*line_)[static_cast<size_t>(c)] : own(static_cast<size_t>(k));
    }
    void set(P c, const Value& v)
    {
        if (full_) {
            (*full_)[static_cast<size_t>(c)] = v;
            return;
        }
        const int k = ownSlot(c);
        if (k < 0)
            throw std::logic_error("a column of a finish row's line changed");
        if (v.type() == Value::Type::Date) {
            // Not held compact: the row takes all its columns.
            auto all = std::make_unique<Columns>(*line_);
            overLine(*all);
            full_ = std::move(all);
            (*full_)[static_cast<size_t>(c)] = v;
            return;
        }
        put(static_cast<size_t>(k), v);
    }
    QString text(P c) const
    {
        const Value v = (*this)[c];
        return v.isNull() ? QString() : v.toDisplayText();
    }
    Currency cur(P c) const
    {
        const Value& x = (*this)[c];
        return x.isNull() || x.isEmpty() ? Currency{} : x.toCurrency();
    }
    // The first n columns in order, into `out`: a finish row's line with
    // its own columns laid over it.
    void firstColumns(std::vector<Value>& out, size_t n) const
    {
        const Columns& from = full_ ? *full_ : *line_;
        out.assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(n));
        if (full_)
            return;
        for (size_t k = 0; k < kOwn.size(); ++k)
            if (static_cast<size_t>(kOwn[k]) < n)
                out[static_cast<size_t>(kOwn[k])] = own(k);
    }
    const Columns& all() const { return *full_; }
    // The line a finish row refers to, null for a row built column by column.
    const Columns* line() const { return full_ ? nullptr : line_; }
    // Every column of a finish row, its own laid over `lineCopy`, a copy of
    // its line's columns that only rows of that line are laid over.
    std::span<const Value> overLine(Columns& lineCopy) const
    {
        for (size_t k = 0; k < kOwn.size(); ++k)
            lineCopy[static_cast<size_t>(kOwn[k])] = own(k);
        return lineCopy;
    }

    // A row built column by column made a row of `line`, which holds its
    // columns but for those a finish row holds itself.
    void takeLine(const Columns* line, OwnTexts* texts)
    {
        for (size_t k = 0; k < kOwn.size(); ++k)
            if ((*full_)[static_cast<size_t>(kOwn[k])].type() == Value::Type::Date)
                return;   // kept whole
        texts_ = texts;
        for (size_t k = 0; k < kOwn.size(); ++k)
            put(k, (*full_)[static_cast<size_t>(kOwn[k])]);
        full_.reset();
        line_ = line;
    }
    // Whether a finish row holds column `c` itself.
    static bool ownColumn(P c) { return ownSlot(c) >= 0; }
    // A finish row whose own column `c` is held compact: its line, and the
    // column's kind and bits in `key` (a text by its number among the run's
    // own texts), which equal values share; else null.
    const Columns* lineWithOwn(P c, std::pair<std::uint8_t, std::int64_t>& key) const
    {
        if (full_)
            return nullptr;
        const size_t k = static_cast<size_t>(ownSlot(c));
        key = {kind_[k], bits_[k]};
        return line_;
    }

private:
    // The columns a finish row holds itself.
    static constexpr std::array<P, 9> kOwn = {P_Bubun1, P_Bubun2, P_Bubun, P_Naigai, P_NaigaiCho,
                                              P_Qty,    P_Conv,   P_Seq,   P_SeqNo};
    static int ownSlot(P c)
    {
        for (size_t k = 0; k < kOwn.size(); ++k)
            if (kOwn[k] == c)
                return static_cast<int>(k);
        return -1;
    }
    // A finish row's own columns: each a kind and 8 bytes (a whole number,
    // a number's bits, a sum's scaled value, a truth value, or the number
    // of a text among the run's own texts).
    static constexpr std::uint8_t kNull = static_cast<std::uint8_t>(Value::Type::Null);
    void put(size_t k, const Value& v)
    {
        bits_[k] = v.isText() ? texts_->id(v.asText()) : compactBits(v);
        kind_[k] = static_cast<std::uint8_t>(v.type());
    }
    Value own(size_t k) const
    {
        const auto kind = static_cast<Value::Type>(kind_[k]);
        return kind == Value::Type::Text ? Value(texts_->text(static_cast<std::uint32_t>(bits_[k])))
                                         : fromCompact(kind, bits_[k]);
    }
    std::unique_ptr<Columns> full_;   // a row built column by column
    const Columns* line_ = nullptr;   // a finish row: its line's template
    OwnTexts* texts_ = nullptr;       // a finish row: the texts of its own columns
    std::array<std::int64_t, 9> bits_{};
    std::array<std::uint8_t, 9> kind_{};
};

// A cell of a row array or of picked finish lines as text.
template <class Rows>
QString text(const Rows& rows, int col, int r)
{
    return Mkamoku::cellText(rows.at(col, r));
}

// Whether a text is empty or all blanks (trimmed as a view: no copy).
using platform::fieldtext::blank;

template <class Rows>
Currency number(const Rows& rows, int col, int r)
{
    return Mkamoku::cellNumber(rows.at(col, r));
}

bool isNumber(const Value& v)
{
    return Mkamoku::IsNumber(v);
}

QString code0(const QString& s)
{
    return Mkamoku::zeroCode(s);
}

QString r6(Currency metres)
{
    return Mkamoku::WholeMillimetres(metres).rightJustified(6, u' ');
}

// A floor code between "01" and "99" in text order.
bool generalFloor(const QString& kai)
{
    return kai >= u"01" && kai <= u"99";
}

// The line's room count: its places when they are a number, else 1.
Currency roomCount(const Value& ksho, bool whole)
{
    if (!isNumber(ksho))
        return kOne;
    const Currency c = ksho.toCurrency();
    return whole ? Mkamoku::roundHalfUp(c, 0) : c;
}

// The extra specification lines 2 to 50 of a table, by their keys.
struct SpecRows {
    RowArray rows;
    QHash<QString, int> byKey;
    void load(Connection& work, const QString& table, const QStringList& keyCols)
    {
        QStringList cols = keyCols;
        for (int n = 2; n <= 50; ++n)
            cols << extraColumn(u"規格名称", n);
        for (int n = 2; n <= 50; ++n)
            cols << extraColumn(u"規格コード", n);
        rows = allRows(work, QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), table));
        for (int r = 0; r < rows.rowCount; ++r) {
            QString k;
            for (int c = 0; c < keyCols.size(); ++c)
                k += text(rows, c, r) + u'\x1f';
            if (!byKey.contains(k))
                byKey.insert(k, r);
        }
        keys = static_cast<int>(keyCols.size());
    }
    int find(const QStringList& key) const
    {
        QString k;
        for (const QString& p : key)
            k += p + u'\x1f';
        return byKey.value(k, -1);
    }
    QString name(int r, int n) const { return text(rows, keys + n - 2, r); }
    QString code(int r, int n) const { return text(rows, keys + 49 + n - 2, r); }
    int keys = 0;
};

// Copies the lines of a fitting or timber specification row, blank lines as
// empty texts.
void copyLines(PortionRow& w, const SpecRows& specs, int r)
{
    if (r < 0)
        return;
    w.hasLines = true;
    for (int n = 2; n <= 50; ++n) {
        const QString c = specs.code(r, n), nm = specs.name(r, n);
        const bool empty = blank(c) && blank(nm);
        w.setLine(n, empty ? QString() : c, empty ? QString() : nm);
    }
}

// What a finish row takes from its finish-list line alone (and from the
// head line it was reached by), built once per line: a calculated line then
// refers to it and holds only its portion, inside/outside and quantities.
struct LineTemplate {
    int line = 0;                              // the finish-list row
    std::array<Value, P_Count> v;
    QString kamoku;                            // 振替科目, else the line's 科目
    Currency factor, factorLead;
    std::shared_ptr<const PortionRow::Lines> lines;
};

class Collector {
public:
    Collector(Connection& work, RunContext& ctx) : work_(work), ctx_(ctx) {}

    bool open()
    {
        {
            const RowArray rows = allRows(work_, QStringLiteral("SELECT 連番, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, 部位ｺｰﾄﾞ FROM O_建物部分別A3 "
                                                                "ORDER BY 連番, 枝番"));
            for (int r = 0; r < rows.rowCount; ++r)
                outline_.push_back({rows.at(0, r).isNull() ? 0 : rows.at(0, r).toInt(), text(rows, 1, r),
                                    text(rows, 2, r), text(rows, 3, r)});
        }
        {
            const RowArray rows = allRows(work_, QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, "
                                                                "集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6 FROM O_概要３ ORDER BY 連番"));
            for (int r = 0; r < rows.rowCount; ++r) {
                std::array<QString, 6> c;
                for (int k = 0; k < 6; ++k)
                    c[static_cast<size_t>(k)] = text(rows, k, r);
                kindOutline_.push_back(c);
            }
        }
        auto opt = work_.query(QStringLiteral("SELECT 内部建具, 外部建具, 共用建具 FROM オプション"));
        if (!opt->eof())
            for (int i = 0; i < 3; ++i)
                fittingPortion_[static_cast<size_t>(i)] = opt->value(i).isNull() ? QString() : opt->value(i).toDisplayText();
        opt.reset();
        {
            const RowArray rows = allRows(work_, QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4 ORDER BY SEQNO"));
            for (int r = 0; r < rows.rowCount; ++r) {
                const QString code = text(rows, 0, r);
                if (types_.contains(code))
                    continue;
                types_.insert(code, rows.at(1, r).isNull() ? 1 : Mkamoku::roundHalfUp(number(rows, 1, r), 0).scaled / Currency::Scale);
            }
        }
        if (work_.tableExists(meisho::tableName(meisho::NameTable::Bui))) {
            const RowArray rows = allRows(
                work_, QStringLiteral("SELECT 分類3, 分類名称 FROM %1").arg(meisho::tableName(meisho::NameTable::Bui)));
            for (int r = 0; r < rows.rowCount; ++r)
                if (!partNames_.contains(text(rows, 0, r)))
                    partNames_.insert(text(rows, 0, r), text(rows, 1, r));
        }
        return !outline_.empty();
    }

    long long sourceRows()
    {
        long long n = 0;
        for (const char* t : {"C_仕上拾D9", "C_建具拾", "C_建具廻", "C_木材拾E9"})
            n += ctx_.calculatedDb(work_)
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(t)))
                     .toInt() *
                 (qstrcmp(t, "C_木材拾E9") == 0 ? 2 : 1); // a timber line and its painting
        return n;
    }

    void finishes();
    void fittings();
    void timber();

    std::vector<PortionRow>& rows() { return rows_; }

private:
    // A fitting or timber row, once built, shares the columns it has alike
    // with an earlier such row, as the rows of a finish-list line do: a
    // large run holds per row only the columns that differ.
    void shareColumns(PortionRow& w)
    {
        w.takeLine(sharedOf_.take(
            w.all(), nullptr, [](size_t c) { return PortionRow::ownColumn(static_cast<P>(c)); },
            [](const PortionRow::Columns* line) -> const PortionRow::Columns& { return *line; },
            [&] { return &sharedLines_.emplace_back(w.all()); }),
                   &ownTexts_);
    }

    QString shumoku(const QString& kamoku)
    {
        auto it = shumoku_.constFind(kamoku);
        if (it == shumoku_.cend())
            it = shumoku_.insert(kamoku, SyumokuCode_Get(kindOutline_, ctx_.opt.elements, kamoku));
        return *it;
    }
    QString unitName(const QString& code) const
    {
        if (!ctx_.names.hasUnit(code))
            return QStringLiteral(" ");
        return kyotu::PadSpaceRB(func::SjisCutB(ctx_.names.unitName(code), 4), 4);
    }
    QString partName(const QString& code) const
    {
        const QString key = kyotu::LSpaceToZero(code).toDisplayText();
        auto it = partNames_.constFind(key);
        if (it == partNames_.cend())
            return QStringLiteral(" ");
        // Fitted to the 24 bytes of the row's column, never half a character.
        const QString n = func::SjisCutB(it->trimmed(), 24);
        return n.isEmpty() ? QStringLiteral(" ") : n;
    }
    // The type multiplier of a floor code when the project is summarised by
    // type, and of a line of the type take-off (kept beside the floor
    // take-off), whose floor code is its building type: a type that the
    // building holds three times counts three times, as in the cost-item
    // summary.
    void typeRate(const QString& kai, bool typeLine, QString& lastKai)
    {
        const QString key = typeLine ? QStringLiteral("T") + kai : kai;
        if (ctx_.opt.kaibetuSiji == u"2" || typeLine) {
            if (key != lastKai) {
                rate_ = types_.value(kai, 0);
                lastKai = key;
            }
        } else {
            rate_ = 1;
            lastKai = key;
        }
        if (rate_ == 0)
            rate_ = 1;
    }
    void setPortion(PortionRow& w, const PortionCodes& p)
    {
        w[P_Bubun1] = p.code1;
        w[P_Bubun2] = p.code2;
        w[P_Bubun] = p.summed();
    }
    // Fittings and timber take their portion from their class or room; a
    // blank code gives blank portions.
    PortionCodes portionOf(const QString& code) const
    {
        if (blank(code))
            return {};
        return BubunCode_Get(outline_, code, QString());
    }
    QString fittingPortion(const QString& shiji) const
    {
        return fittingPortion_[shiji == u"0" ? 0 : shiji == u"1" ? 1 : 2];
    }
    static QString report(const QString& naigai) { return naigai == u"0" ? QStringLiteral("1") : naigai; }
    // What a fitting body and a surroundings row share: portion of the
    // fitting class, work kind, inside/outside codes and detail mark.
    void fittingHead(PortionRow& w, const QString& k, const QString& shiji)
    {
        common(w, 3);
        setPortion(w, portionOf(fittingPortion(shiji)));
        w[P_Shumoku] = shumoku(k);
        w[P_Shukei] = QStringLiteral("  ");
        const QString naigai = k < u"100"    ? QStringLiteral("0")
                               : shiji == u"0" ? QStringLiteral("1")
                               : shiji == u"1" ? QStringLiteral("2")
                                               : QStringLiteral("0");
        w[P_Naigai] = naigai;
        w[P_NaigaiCho] = report(naigai);
        w[P_Saimoku] = QStringLiteral("9998");
        w[P_BuiName] = QStringLiteral(" ");
        w[P_Qty] = Currency{};
        w[P_Factor] = Currency{};
    }
    void common(PortionRow& w, int kind)
    {
        w[P_Kind] = kind;
        w[P_SaimokuSub] = QStringLiteral(" 0");
        w[P_SunpoAto] = blanks15_;
        w[P_SubSeq] = 0;
        w[P_Gosei] = 0;
        w[P_Ketsugo] = 0;
        w[P_Seq] = 0;
    }

    Connection& work_;
    RunContext& ctx_;
    // The blank dimension text of most rows, made once and shared by them.
    const QString blanks15_ = QString(15, u' ');
    std::vector<PortionOutlineRow> outline_;
    std::vector<std::array<QString, 6>> kindOutline_;
    std::array<QString, 3> fittingPortion_;
    QHash<QString, long long> types_;
    QHash<QString, QString> partNames_, shumoku_;
    long long rate_ = 1;
    std::vector<std::unique_ptr<std::vector<LineTemplate>>> lineTemplates_;   // by the line first reached
    OwnTexts ownTexts_;
    std::vector<PortionRow> rows_;
    AlikeLines<const PortionRow::Columns*> sharedOf_;
    std::deque<PortionRow::Columns> sharedLines_;   // stable places for the rows that refer to them
};

void Collector::finishes()
{
    enum D { dType, dSiage, dKai1, dKai2, dRoom, dPart, dFinish, dQty };
    // The finish lines by part, take-off kind and item number; lines of the
    // same three in the order they are stored, as the sorted query gives them.
    const FinishLinePick lines =
        FinishLineRows(work_, ctx_, {flType, flSiage, flKai1, flKai2, flRoom, flPart, flFinish, flQty},
                       {flPart, flType, flSeq}, [](const FinishLines&, int) { return true; });
    if (lines.rowCount == 0)
        return;
    // Rooms: places by the line's room, the portion by floor and room number.
    TextsMap<5, Value> places;
    TextsMap<3, Value> placesAny;
    TextsMap<2, QString> roomPortion;
    {
        const RowArray rooms = allRows(work_, QStringLiteral("SELECT タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所, "
                                                             "部分別ｺｰﾄﾞ FROM C_仕上拾D1 ORDER BY タイプ区分, 仕上区分ｺｰﾄﾞ, "
                                                             "階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO"));
        for (int r = 0; r < rooms.rowCount; ++r) {
            const QString kai1 = text(rooms, 2, r), kai2 = text(rooms, 3, r), no = text(rooms, 4, r);
            places.insert_or_assign({text(rooms, 0, r), text(rooms, 1, r), kai1, kai2, no}, rooms.at(5, r));
            placesAny.try_emplace({kai1, kai2, no}, rooms.at(5, r));
            roomPortion.try_emplace({kai1, no}, text(rooms, 6, r).trimmed());
        }
    }
    // The finish list in list order, with its specification lines.
    enum B { bSeq, bPart, bFinish, bBashoCode, bBasho, bKamoku, bZairyo, bFurikae, bSiageName, bKikaku, bKikName,
             bTani, bFactor, bKaigyo, bGosei, bKetsugo, bHyoPart, bHyoFinish, bEda };
    const RowArray list = allRows(work_, QStringLiteral("SELECT 連番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ, 場所名称, "
                                                        "仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, 仕上名称, "
                                                        "規格名称ｺｰﾄﾞ規格, 規格名称, 単位, 変換係数, 改行数, 合成ﾌﾗｸﾞ, "
                                                        "結合ﾌﾗｸﾞ, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番 FROM O_仕上ﾘｽﾄB1 "
                                                        "ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, キー１"));
    QHash<QString, int> firstOf;
    for (int r = 0; r < list.rowCount; ++r) {
        const QString k = text(list, bPart, r) + u'\x1f' + text(list, bFinish, r);
        if (!firstOf.contains(k))
            firstOf.insert(k, r);
    }
    SpecRows specs;
    specs.load(work_, QStringLiteral("O_仕上ﾘｽﾄB2"), {QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("枝番")});

    // The line templates, kept as long as the rows that refer to them.
    std::vector<std::unique_ptr<std::vector<LineTemplate>>>& linesFrom = lineTemplates_;
    linesFrom.clear();
    linesFrom.resize(static_cast<size_t>(list.rowCount));
    auto templatesOf = [&](int first) -> const std::vector<LineTemplate>& {
        std::unique_ptr<std::vector<LineTemplate>>& slot = linesFrom[static_cast<size_t>(first)];
        if (slot)
            return *slot;
        slot = std::make_unique<std::vector<LineTemplate>>();
        const QString curPart = text(list, bPart, first), curFinish = text(list, bFinish, first);
        const QString firstUnit = text(list, bTani, first);
        const Value entry = list.at(bSeq, first);
        // The head line and the lines after it that share its number; a
        // head line without a number (Null or 0) stands alone.
        const bool numbered = !entry.isNull() && entry.toInt() != 0;
        for (int b = first; b < list.rowCount; ++b) {
            if (b != first && (!numbered || list.at(bSeq, b).isNull() || list.at(bSeq, b).toInt() != entry.toInt()))
                continue;
            LineTemplate& t = slot->emplace_back();
            t.line = b;
            PortionRow w;
            common(w, 1);
            const QString furikae = text(list, bFurikae, b);
            t.kamoku = blank(furikae) ? text(list, bKamoku, b) : furikae;
            w[P_Shumoku] = shumoku(t.kamoku);
            w[P_Shukei] = QStringLiteral("  ");
            w[P_BuiCode] = code0(curPart);
            w[P_ListCode] = code0(curPart) + code0(curFinish);
            w[P_BashoCode] = text(list, bBashoCode, b);
            w[P_BashoName] = text(list, bBasho, b);
            w[P_ZairyoCode] = code0(t.kamoku) + code0(text(list, bZairyo, b));
            w[P_SiageName] = text(list, bSiageName, b);
            w[P_KikakuCode] = code0(text(list, bKikaku, b));
            w[P_KikakuName] = text(list, bKikName, b);
            const QString unit = blank(text(list, bTani, b)) ? firstUnit : text(list, bTani, b);
            w[P_TaniCode] = unit;
            w[P_DataKind] = 1;
            w[P_TaniName] = unitName(unit);
            w[P_BuiName] = partName(curPart);
            w[P_Kigo] = QStringLiteral(" ");
            w[P_SunpoMae] = blanks15_;
            QString factorText = text(list, bFactor, b);
            t.factorLead = leadingNumber(QString(factorText).remove(u' '));
            factorText.replace(u' ', u'0');
            t.factor = Currency::fromScaled(leadingNumber(factorText).scaled / 1000);
            w[P_Factor] = t.factor;
            w[P_Kaigyo] = isNumber(list.at(bKaigyo, b)) ? list.at(bKaigyo, b).toInt() : 0;
            w[P_Gosei] = list.at(bGosei, b);
            w[P_Ketsugo] = list.at(bKetsugo, b);
            const int s = specs.find({text(list, bHyoPart, b), text(list, bHyoFinish, b), text(list, bEda, b)});
            for (int n = 2; s >= 0 && n <= 50; ++n) {
                const QString c = specs.code(s, n), nm = specs.name(s, n);
                if (blank(c) && blank(nm))
                    break;
                w.setLine(n, c, nm);
            }
            if (w.hasLines)
                t.lines = std::make_shared<const PortionRow::Lines>(*w.lines);
            t.v = w.all();
        }
        return *slot;
    };
    // Portions by the room's portion code, or by the part when it has none.
    TextsMap<2, PortionCodes> portions;
    auto portionFor = [&](const QString& code, const QString& part) -> const PortionCodes& {
        const bool byPart = blank(code);
        std::array<QString, 2> key{byPart ? QStringLiteral("P") : QStringLiteral("R"), byPart ? part : code};
        auto it = portions.find(key);
        if (it == portions.end())
            it = portions.emplace(std::move(key), byPart ? BubunCode_Get(outline_, QString(), part)
                                                         : BubunCode_Get(outline_, code, QString())).first;
        return it->second;
    };

    // The first line of each pair of codes as the calculated lines spell them.
    TextsMap<2, int> firstMemo;
    auto firstLine = [&](const QString& part, const QString& finish) {
        auto memo = firstMemo.find({part, finish});
        if (memo != firstMemo.end())
            return memo->second;
        int first = firstOf.value(part + u'\x1f' + finish, -1);
        if (first < 0)
            first = firstOf.value(kyotu::LZeroToSpace(part).toDisplayText() + u'\x1f' +
                                      kyotu::LZeroToSpace(finish).toDisplayText(),
                                  -1);
        firstMemo.emplace(std::array<QString, 2>{part, finish}, first);
        return first;
    };

    // What a line takes from its room and from its codes, found once for
    // each room and each pair of codes the calculated lines hold, by the
    // numbers of their values.
    struct Room {
        const QString* portion;
        const Value* places;
    };
    struct RoomIds {
        std::uint64_t typeSiage, kai1Kai2;
        std::uint32_t room;
        bool operator==(const RoomIds&) const = default;
    };
    struct RoomIdsHash {
        size_t operator()(const RoomIds& k) const { return qHashMulti(0, k.typeSiage, k.kai1Kai2, k.room); }
    };
    std::unordered_map<RoomIds, Room, RoomIdsHash> roomMemo;
    std::unordered_map<std::uint64_t, int> firstByIds;

    QString lastKai;
    rate_ = 1;
    long long seq = 0, seqNo = 0;
    const QString noPortion = QStringLiteral(" ");
    const Value noPlaces;
    for (int d = 0; d < lines.rowCount; ++d) {
        const QString kai = text(lines, dKai1, d);
        const RoomIds roomIds{idPair(lines.idAt(dType, d), lines.idAt(dSiage, d)), idPair(lines.idAt(dKai1, d), lines.idAt(dKai2, d)),
                              lines.idAt(dRoom, d)};
        auto roomOf = roomMemo.find(roomIds);
        if (roomOf == roomMemo.end()) {
            const QString room = text(lines, dRoom, d), kai2 = text(lines, dKai2, d);
            const auto portionOf = roomPortion.find({kai, room});
            const auto own = places.find({text(lines, dType, d), text(lines, dSiage, d), kai, kai2, room});
            const auto any = own == places.end() ? placesAny.find({kai, kai2, room}) : placesAny.end();
            roomOf = roomMemo
                         .emplace(roomIds, Room{portionOf == roomPortion.end() ? &noPortion : &portionOf->second,
                                                own != places.end() ? &own->second
                                                : any != placesAny.end() ? &any->second
                                                                         : &noPlaces})
                         .first;
        }
        const QString& r = *roomOf->second.portion;
        typeRate(kai, text(lines, dType, d).trimmed() == u"1", lastKai);
        // The line's finish-list entry: its first line by the codes, or by
        // the codes with their leading zeros as blanks, and the lines that
        // share its number.
        const std::uint64_t codeIds = idPair(lines.idAt(dPart, d), lines.idAt(dFinish, d));
        auto firstOfCodes = firstByIds.find(codeIds);
        if (firstOfCodes == firstByIds.end()) {
            const QString part = text(lines, dPart, d), finish = text(lines, dFinish, d);
            firstOfCodes = firstByIds.emplace(codeIds, blank(part) && blank(finish) ? -1 : firstLine(part, finish)).first;
        }
        const int first = firstOfCodes->second;
        if (first < 0)
            continue;
        const QString curPart = text(list, bPart, first);
        const Value& ksho = *roomOf->second.places;
        const Currency qty = Currency::fromScaled(rate_ * Currency::Scale) * roomCount(ksho, false) * number(lines, dQty, d);
        const PortionCodes& portion = portionFor(r, curPart);
        for (const LineTemplate& t : templatesOf(first)) {
            PortionRow& w = rows_.emplace_back(&t.v, &ownTexts_);
            setPortion(w, portion);
            const QString naigai = (t.kamoku < u"100" || blank(curPart)) ? QStringLiteral("0")
                                   : generalFloor(kai)                    ? QStringLiteral("1")
                                   : kai == u"GG"                          ? QStringLiteral("2")
                                                                           : QStringLiteral("1");
            w[P_Naigai] = naigai;
            w[P_NaigaiCho] = naigai;
            w[P_Qty] = qty;
            w[P_Conv] = t.factorLead.scaled != 0 ? Mkamoku::RoundedProduct({qty, t.factor}, 3) : Mkamoku::roundHalfUp(qty, 3);
            w[P_Seq] = ++seq;
            w[P_SeqNo] = ++seqNo;
            if (t.lines) {
                w.hasLines = true;
                w.lines = std::make_unique<PortionRow::Lines>(*t.lines);
            }
        }
    }
}

void Collector::fittings()
{
    enum T { tType, tKey1, tNaigai, tFurikae, tKamoku, tName, tKikaku, tZaiName, tKikName, tKigo, tWidth, tHeight,
             tKosho };
    const RowArray bodies = allRows(ctx_.calculatedDb(work_), QStringLiteral("SELECT タイプ区分, キー１, 内外指示, 振替科目, 科目分類ｺｰﾄﾞ, 名称, 規格, "
                                                          "材料名称, 規格名称, 建具記号, 建具巾, 建具高, 建具個所 FROM C_建具拾 "
                                                          "ORDER BY SEQNO, タイプ区分, キー１"));
    if (bodies.rowCount == 0)
        return;
    SpecRows specs[2];
    specs[0].load(work_, QStringLiteral("O_建具拾３"), {QStringLiteral("キー１"), QStringLiteral("キー２")});
    specs[1].load(work_, QStringLiteral("O_建具拾3TYPE"), {QStringLiteral("キー１"), QStringLiteral("キー２")});
    auto specsOf = [&](const RowArray& rows, int r) -> const SpecRows& {
        return specs[rows.at(0, r).isNull() || rows.at(0, r).toInt() != 1 ? 0 : 1];
    };
    const int sepOpt = ctx_.opt.tatSunpoOpt[0];
    long long seqNo = 0;
    for (int r = 0; r < bodies.rowCount; ++r) {
        PortionRow& w = rows_.emplace_back();
        const QString furikae = text(bodies, tFurikae, r);
        const QString k = code0(blank(furikae) ? text(bodies, tKamoku, r) : furikae);
        fittingHead(w, k, text(bodies, tNaigai, r));
        w[P_BuiCode] = QStringLiteral("TAT");
        w[P_ListCode] = QStringLiteral("TAT   ");
        w[P_ZairyoCode] = k + text(bodies, tName, r);
        w[P_SiageName] = text(bodies, tZaiName, r);
        w[P_KikakuCode] = text(bodies, tKikaku, r);
        w[P_KikakuName] = text(bodies, tKikName, r);
        w[P_TaniCode] = QStringLiteral("4");
        w[P_DataKind] = 2;
        w[P_TaniName] = unitName(QStringLiteral("4"));
        w[P_BuiName] = QStringLiteral(" ");
        w[P_Kigo] = text(bodies, tKigo, r);
        if (!isNumber(bodies.at(tWidth, r)))
            w[P_SunpoMae] = blanks15_;
        else if (sepOpt >= 0 && sepOpt <= 2)
            w[P_SunpoMae] = Mkamoku::BodySizePair(number(bodies, tWidth, r), number(bodies, tHeight, r), sepOpt,
                                                  ctx_.opt.tatSunpoOpt[1] != 0, ctx_.opt.tatSunpoOpt[2] != 0);
        w[P_Qty] = Currency{};
        w[P_Factor] = Currency{};
        const QString kosho = text(bodies, tKosho, r);
        w[P_Conv] = blank(kosho) ? kOne : leadingNumber(kosho);
        w[P_SeqNo] = ++seqNo;
        copyLines(w, specsOf(bodies, r), specsOf(bodies, r).find({text(bodies, tKey1, r), QStringLiteral("0")}));
        shareColumns(w);
    }

    enum M { mType, mKey1, mKey2, mNaigai, mFurikae, mKamoku, mZairyo, mClass, mZaiName, mKikCode, mKikName, mUnit,
             mLength, mHeight, mSign, mQty };
    const RowArray items = allRows(ctx_.calculatedDb(work_), QStringLiteral("SELECT タイプ区分, キー１, キー２, 内外指示, 振替科目, 名称科目ｺｰﾄﾞ, "
                                                         "名称材料ｺｰﾄﾞ, 材料区分, 附属材料名称, 規格ｺｰﾄﾞ, 附属規格名称, 単位, "
                                                         "寸法長, 寸法高, 符号, 数量 FROM C_建具廻 "
                                                         "ORDER BY タイプ区分, キー１, キー２, SEQNO"));
    for (int r = 0; r < items.rowCount; ++r) {
        const long long cls = leadingNumber(text(items, mClass, r)).scaled / Currency::Scale;
        if (cls < 1 || cls > 7 || blank(text(items, mClass, r)))
            continue;
        PortionRow& w = rows_.emplace_back();
        const QString furikae = text(items, mFurikae, r);
        const QString k = blank(furikae) ? text(items, mKamoku, r) : furikae;
        fittingHead(w, k, text(items, mNaigai, r));
        w[P_BuiCode] = cls == 1 ? QStringLiteral("TAP") : QStringLiteral("TAT");
        w[P_ListCode] = cls == 1 ? QStringLiteral("TAP   ") : QStringLiteral("TAT   ");
        w[P_ZairyoCode] = code0(k) + text(items, mZairyo, r);
        w[P_SiageName] = text(items, mZaiName, r);
        w[P_KikakuCode] = text(items, mKikCode, r);
        w[P_KikakuName] = text(items, mKikName, r);
        const QString unit = text(items, mUnit, r);
        const bool counted = unit == u"4" || unit == u"5";
        w[P_TaniCode] = unit;
        w[P_DataKind] = counted ? 5 : 0;
        w[P_TaniName] = unitName(unit);
        w[P_BuiName] = QStringLiteral(" ");
        w[P_Kigo] = QStringLiteral(" ");
        w[P_SunpoMae] = counted && cls != 5 ? r6(number(items, mLength, r)) + u'×' + r6(number(items, mHeight, r))
                                            : blanks15_;
        w[P_Qty] = Currency{};
        w[P_Factor] = Currency{};
        Currency q = Mkamoku::roundHalfUp(number(items, mQty, r), 2);
        if (!items.at(mSign, r).isNull() && text(items, mSign, r).trimmed() == u"-")
            q = Currency::fromScaled(-q.scaled);
        w[P_Conv] = q;
        w[P_SeqNo] = ++seqNo;
        w[P_Kaigyo] = 0;
        if (cls == 2) {
            w[P_GlassW] = number(items, mLength, r);
            w[P_GlassH] = number(items, mHeight, r);
        }
        copyLines(w, specsOf(items, r), specsOf(items, r).find({text(items, mKey1, r), text(items, mKey2, r)}));
        shareColumns(w);
    }
}

void Collector::timber()
{
    enum E { eType, eSiage, eKai1, eKai2, eRoom, eKey1, eKey2, eFurikae, eNameCode, eKikCode, eBashoCode, eBasho,
             eZaiName, eKikName, eUnit, eTate, eYoko, eNaga, eKosho, eLength, eVolume, eTFurikae, eTNameCode,
             eTKikCode, eTName, eTKikName, eTUnit, eTWidth, eTHeight, eQty };
    QHash<QString, Value> places;
    QHash<QString, QString> roomPortion;
    {
        const RowArray rooms = allRows(ctx_.calculatedDb(work_), QStringLiteral("SELECT 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所, 部分別ｺｰﾄﾞ FROM C_木材拾E1 "
                                                             "ORDER BY タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO"));
        for (int r = 0; r < rooms.rowCount; ++r) {
            const QString room = text(rooms, 0, r) + u'\x1f' + text(rooms, 1, r) + u'\x1f' + text(rooms, 2, r);
            if (!places.contains(room))
                places.insert(room, rooms.at(3, r));
            const QString byNo = text(rooms, 0, r) + u'\x1f' + text(rooms, 2, r);
            if (!roomPortion.contains(byNo))
                roomPortion.insert(byNo, text(rooms, 4, r).trimmed());
        }
    }
    SpecRows specs;
    specs.load(work_, QStringLiteral("O_木材拾E91"), {QStringLiteral("キー１"), QStringLiteral("キー２")});
    BlockRead read(
        ctx_.calculatedDb(work_),
        QStringLiteral("SELECT タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, キー１, キー２, 木材振替科目, "
                       "木材仕上名称ｺｰﾄﾞ, 木材規格名称ｺｰﾄﾞ, 木材場所名称ｺｰﾄﾞ, 木材場所名称, 木材材料名称, 木材規格名称, "
                       "木材単位, 木材寸法縦, 木材寸法横, 木材寸法長, 木材個所, 木材長さ計, 木材材積計, 塗装振替科目, "
                       "塗装仕上名称ｺｰﾄﾞ, 塗装規格名称ｺｰﾄﾞ, 塗装名称, 塗装規格名称, 塗装単位, 塗装寸法巾, 塗装寸法高, "
                       "数量 FROM C_木材拾E9 ORDER BY タイプ区分, キー１, キー２, SEQNO"));
    QString lastKai;
    rate_ = 1;
    long long seqNo = 1;
    // A row's columns but its portion, inside/outside codes and quantities
    // follow from the line's names, codes, unit and sizes: the lines of one
    // shape (without specification lines) share the line their first row
    // took, found again by those inputs. `k` is the row's cost item, blank
    // for a line that gives no row.
    struct Shape {
        QString k;
    };
    RowsByInputs<11, Shape, const PortionRow::Columns*> timberShapes, paintShapes;
    while (read.next()) {
        const RowArray& lines = read.block();
        for (int r = 0; r < lines.rowCount; ++r) {
            const QString kai = text(lines, eKai1, r);
            const QString room = roomPortion.value(joinedKey({kai, text(lines, eRoom, r)}), QStringLiteral(" "));
            typeRate(kai, text(lines, eType, r).trimmed() == u"1", lastKai);
            const Currency m = Currency::fromScaled(rate_ * Currency::Scale);
            const Currency c = roomCount(places.value(joinedKey({kai, text(lines, eKai2, r), text(lines, eRoom, r)})), true);
            const PortionCodes portion = portionOf(room);
            const QString unit = text(lines, eUnit, r);
            const int u = static_cast<int>(leadingNumber(unit).scaled / Currency::Scale);
            const QString kai1 = kai;
            auto floorKind = [&]() { return generalFloor(kai1) ? QStringLiteral("1") : kai1 == u"GG" ? QStringLiteral("2") : QStringLiteral("0"); };

            const int specAt = specs.rows.rowCount == 0 ? -1 : specs.find({text(lines, eKey1, r), text(lines, eKey2, r)});
            // The own columns of a row of a line, in the order the row holds them.
            const auto ownColumns = [&](PortionRow& w, const QString& naigai, Currency conv) {
                w[P_Bubun1] = portion.code1;
                w[P_Bubun2] = portion.code2;
                w[P_Bubun] = portion.summed();
                w[P_Naigai] = naigai;
                w[P_NaigaiCho] = report(naigai);
                w[P_Qty] = Currency{};
                w[P_Conv] = conv;
                w[P_Seq] = 0;
                w[P_SeqNo] = seqNo++;
            };
            const auto at = [&](int col) { return lines.at(col, r); };
            const auto timberConv = [&] {
                // Loss factor of the unit: (rate + 100) / 100, 1 without a rate.
                Currency loss = kOne;
                for (const auto& [code, rate] : ctx_.lossRate)
                    if (code == unit) {
                        loss = kOne + rate;
                        break;
                    }
                if (u == 2)
                    return Mkamoku::RoundedProduct({m, c, number(lines, eYoko, r), number(lines, eLength, r), loss}, 4);
                Currency base;
                if (u == 1) {
                    base = number(lines, eLength, r);
                } else if (u == 4 || u == 5 || u == 6) {
                    const Currency pieces = number(lines, eKosho, r);
                    base = pieces.scaled == 0 ? kOne : pieces;
                } else {
                    base = number(lines, eVolume, r);
                }
                return Mkamoku::RoundedProduct({m, c, base, loss}, 4);
            };
            bool made = false;
            auto* timberShape =
                specAt >= 0 ? nullptr
                            : timberShapes.of({at(eFurikae), at(eNameCode), at(eBashoCode), at(eBasho), at(eZaiName),
                                               at(eKikCode), at(eKikName), at(eUnit), at(eTate), at(eYoko), at(eNaga)},
                                              made);
            const PortionRow::Columns* const* timberLine =
                timberShape && !made ? timberShape->row(0) : nullptr;
            if (timberLine) {
                const QString& k = timberShape->info.k;
                if (!blank(k)) {
                    PortionRow& w = rows_.emplace_back(*timberLine, &ownTexts_);
                    ownColumns(w, k < u"100" ? QStringLiteral("0") : floorKind(), timberConv());
                }
            }
            const QString nameCode = timberLine ? QString() : text(lines, eNameCode, r);
            const QString k = timberLine ? QString()
                              : blank(text(lines, eFurikae, r)) ? nameCode.left(3)
                                                               : text(lines, eFurikae, r);
            if (!timberLine && blank(k) && timberShape) {
                timberShape->info.k = k;
                timberShape->add(0, nullptr);
            }
            if (!timberLine && !blank(k)) {
                PortionRow& w = rows_.emplace_back();
                common(w, 4);
                setPortion(w, portion);
                w[P_Shumoku] = shumoku(k);
                const QString naigai = k < u"100" ? QStringLiteral("0") : floorKind();
                w[P_Naigai] = naigai;
                w[P_NaigaiCho] = report(naigai);
                w[P_Saimoku] = QStringLiteral("9998");
                w[P_BuiCode] = QStringLiteral("MOK");
                w[P_ListCode] = QStringLiteral("MOK   ");
                w[P_BashoCode] = text(lines, eBashoCode, r);
                w[P_BashoName] = text(lines, eBasho, r);
                w[P_ZairyoCode] = code0(k) + nameCode.right(3);
                w[P_SiageName] = text(lines, eZaiName, r);
                w[P_KikakuCode] = text(lines, eKikCode, r).right(3);
                w[P_KikakuName] = text(lines, eKikName, r);
                w[P_TaniCode] = unit;
                w[P_DataKind] = (u == 1 || u == 2 || u == 4 || u == 5 || u == 6) ? 5 : 0;
                w[P_TaniName] = unitName(unit);
                w[P_BuiName] = QStringLiteral(" ");
                w[P_Kigo] = QStringLiteral(" ");
                const Currency tate = number(lines, eTate, r), yoko = number(lines, eYoko, r), naga = number(lines, eNaga, r);
                if (u == 1)
                    w[P_SunpoMae] = r6(tate) + u'×' + r6(yoko);
                else if (u == 2)
                    w[P_SunpoMae] = r6(tate);
                else if (u == 4 || u == 5 || u == 6)
                    w[P_SunpoMae] = Mkamoku::WholeMillimetres(tate).rightJustified(4, u' ') + u'X' +
                                    Mkamoku::WholeMillimetres(yoko).rightJustified(4, u' ') + u'X' +
                                    Mkamoku::WholeMillimetres(naga).rightJustified(5, u' ');
                w[P_Qty] = Currency{};
                w[P_Factor] = Currency{};
                w[P_Conv] = timberConv();
                w[P_SeqNo] = seqNo++;
                w[P_Tate] = tate;
                w[P_Yoko] = yoko;
                w[P_Taka] = naga;
                copyLines(w, specs, specAt);
                shareColumns(w);
                if (timberShape && w.line()) {
                    timberShape->info.k = k;
                    timberShape->add(0, w.line());
                }
            }
            auto* paintShape = paintShapes.of({at(eTFurikae), at(eTNameCode), at(eTName), at(eTKikCode), at(eTKikName),
                                               at(eTUnit), at(eTWidth), at(eTHeight), Value::null(), Value::null(),
                                               Value::null()},
                                              made);
            const PortionRow::Columns* const* paintLine = paintShape && !made ? paintShape->row(0) : nullptr;
            if (paintLine) {
                if (!blank(paintShape->info.k)) {
                    PortionRow& w = rows_.emplace_back(*paintLine, &ownTexts_);
                    ownColumns(w, floorKind(), Mkamoku::roundHalfUp(m * c * number(lines, eQty, r), 2));
                }
                continue;
            }
            const QString paintCode = text(lines, eTNameCode, r);
            const QString kp = blank(text(lines, eTFurikae, r)) ? paintCode.left(3) : text(lines, eTFurikae, r);
            if (paintShape) {
                paintShape->info.k = kp;
                if (blank(kp))
                    paintShape->add(0, nullptr);
            }
            if (!blank(kp)) {
                PortionRow& w = rows_.emplace_back();
                common(w, 4);
                setPortion(w, portion);
                w[P_Shumoku] = shumoku(kp);
                const QString naigai = floorKind();
                w[P_Naigai] = naigai;
                w[P_NaigaiCho] = report(naigai);
                w[P_Saimoku] = QStringLiteral("9998");
                w[P_BuiCode] = QStringLiteral("MOK");
                w[P_ListCode] = paintCode;
                w[P_ZairyoCode] = code0(kp) + paintCode.right(3);
                w[P_SiageName] = text(lines, eTName, r);
                w[P_KikakuCode] = text(lines, eTKikCode, r).right(3);
                w[P_KikakuName] = text(lines, eTKikName, r);
                const QString tUnit = text(lines, eTUnit, r);
                const bool counted = tUnit == u"4" || tUnit == u"5";
                w[P_TaniCode] = tUnit;
                w[P_DataKind] = counted ? 5 : 0;
                w[P_TaniName] = unitName(tUnit);
                w[P_BuiName] = QStringLiteral(" ");
                w[P_Kigo] = QStringLiteral(" ");
                w[P_SunpoMae] = counted ? r6(number(lines, eTWidth, r)) + u'×' + r6(number(lines, eTHeight, r))
                                        : blanks15_;
                w[P_Qty] = Currency{};
                w[P_Factor] = Currency{};
                w[P_Conv] = Mkamoku::roundHalfUp(m * c * number(lines, eQty, r), 2);
                w[P_SeqNo] = seqNo++;
                w[P_Kaigyo] = 0;
                shareColumns(w);
                if (paintShape && w.line())
                    paintShape->add(0, w.line());
            }
        }
    }
}

// The key and name of specification line n of a work row for the summary.
std::pair<QString, QString> lineKey(const PortionRow& w, int n)
{
    const QString head = kyotu::RTrim(w.text(P_KikakuCode)).left(3);
    const QString c = w.lineCode(n), nm = w.lineName(n);
    if (blank(c) && blank(nm))
        return {head + QStringLiteral("   "), QString()};
    return {head + c.right(3), nm};
}

int lastLine(const PortionRow& w)
{
    int last = 0;
    for (int n = 2; n <= 50; ++n)
        if (!blank(w.lineCode(n)) || !blank(w.lineName(n)))
            last = n;
    return last;
}

class Aggregator {
public:
    explicit Aggregator(bool codeMode) : codeMode_(codeMode) {}

    void finishes(const std::vector<PortionRow>& rows)
    {
        std::vector<int> idx;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const long long k = rows[static_cast<size_t>(i)][P_Kind].toInt();
            if (k == 1 || k == 2)
                idx.push_back(i);
        }
        // Sort order: portion, kind, part, list code, then the names (or
        // codes, blank codes last) of the row and its lines 2 to 50, unit
        // and number. Rows without lines compare equal over the lines, so
        // only rows with lines walk them.
        auto orBlank = [](const QString& s) { return blank(s) ? QStringLiteral("999999") : s; };
        // The head terms of a row (portion, kind, part, list code and names
        // or codes) and its unit, each distinct list of them ranked once in
        // text order: rows compare by rank as they would by the texts.
        using Head = std::array<QString, 8>;
        const int headCount = codeMode_ ? 8 : 6;
        TextsMap<8, int> headIds;
        std::vector<const Head*> heads;
        QHash<QString, int> unitIds;
        std::vector<QString> units;
        struct SortKey {
            int head = 0, unit = 0;
            long long seqNo = 0;   // 0 to 10^12 - 1: its twelve-digit text orders as the number
            bool plainSeq = true;
        };
        // Keys of the sorted rows only, found by the row's place among them.
        std::vector<SortKey> keys(idx.size());
        std::vector<int> keyOf(rows.size(), -1);
        // Every head term but the portion, and the unit, are columns of a
        // finish row's line: the rows of a line in one portion share their
        // head and unit, made once.
        using LineKey = std::pair<const PortionRow::Columns*, std::pair<std::uint8_t, std::int64_t>>;
        struct LineKeyHash {
            size_t operator()(const LineKey& k) const { return qHashMulti(0, k.first, k.second.first, k.second.second); }
        };
        std::unordered_map<LineKey, std::pair<int, int>, LineKeyHash> byLine;
        for (size_t p = 0; p < idx.size(); ++p) {
            const int i = idx[p];
            keyOf[static_cast<size_t>(i)] = static_cast<int>(p);
            const PortionRow& w = rows[static_cast<size_t>(i)];
            SortKey& o = keys[p];
            o.seqNo = w[P_SeqNo].toInt();
            o.plainSeq = o.seqNo >= 0 && o.seqNo < 1000000000000LL;
            LineKey lineKey;
            lineKey.first = w.lineWithOwn(P_Bubun, lineKey.second);
            if (lineKey.first) {
                if (const auto known = byLine.find(lineKey); known != byLine.end()) {
                    o.head = known->second.first;
                    o.unit = known->second.second;
                    continue;
                }
            }
            Head h;
            h[0] = w.text(P_Bubun);
            h[1] = QString::number(w[P_Kind].toInt());
            h[2] = w.text(P_BuiCode);
            h[3] = w.text(P_ListCode);
            if (codeMode_) {
                h[4] = orBlank(w.text(P_ZairyoCode));
                h[5] = w.text(P_SiageName);
                h[6] = orBlank(w.text(P_KikakuCode));
                h[7] = w.text(P_KikakuName);
            } else {
                h[4] = w.text(P_SiageName);
                h[5] = w.text(P_KikakuName);
            }
            auto [hit, newHead] = headIds.try_emplace(std::move(h), static_cast<int>(heads.size()));
            if (newHead)
                heads.push_back(&hit->first);
            o.head = hit->second;
            const QString unit = w.text(P_TaniCode);
            auto uit = unitIds.constFind(unit);
            if (uit == unitIds.cend()) {
                uit = unitIds.insert(unit, static_cast<int>(units.size()));
                units.push_back(unit);
            }
            o.unit = *uit;
            if (lineKey.first)
                byLine.emplace(lineKey, std::make_pair(o.head, o.unit));
        }
        const std::vector<int> headRank = ranksInOrder(heads.size(), [&](int a, int b) {
            const Head& x = *heads[static_cast<size_t>(a)];
            const Head& y = *heads[static_cast<size_t>(b)];
            for (int k = 0; k < headCount; ++k)
                if (const int c = QString::compare(x[static_cast<size_t>(k)], y[static_cast<size_t>(k)]); c != 0)
                    return c < 0;
            return false;
        });
        const std::vector<int> unitRank = ranksInOrder(units.size(), [&](int a, int b) {
            return QString::compare(units[static_cast<size_t>(a)], units[static_cast<size_t>(b)]) < 0;
        });
        for (SortKey& k : keys) {
            k.head = headRank[static_cast<size_t>(k.head)];
            k.unit = unitRank[static_cast<size_t>(k.unit)];
        }
        auto seqText = [](long long n) { return QString::number(n).rightJustified(12, u'0'); };
        auto compareLines = [&](const PortionRow& a, const PortionRow& b) {
            if (!a.lines && !b.lines)
                return 0;
            for (int n = 2; n <= 50; ++n) {
                if (codeMode_) {
                    if (const int c = QString::compare(orBlank(a.lineCode(n)), orBlank(b.lineCode(n))); c != 0)
                        return c;
                }
                if (const int c = QString::compare(a.lineName(n), b.lineName(n)); c != 0)
                    return c;
            }
            return 0;
        };
        std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
            const SortKey& x = keys[static_cast<size_t>(keyOf[static_cast<size_t>(a)])];
            const SortKey& y = keys[static_cast<size_t>(keyOf[static_cast<size_t>(b)])];
            if (x.head != y.head)
                return x.head < y.head;
            if (const int c = compareLines(rows[static_cast<size_t>(a)], rows[static_cast<size_t>(b)]); c != 0)
                return c < 0;
            if (x.unit != y.unit)
                return x.unit < y.unit;
            if (x.plainSeq && y.plainSeq)
                return x.seqNo < y.seqNo;
            return seqText(x.seqNo) < seqText(y.seqNo);
        });
        // Rows of one summary row: the same list code, portion and summary
        // code (outer), and the same names or codes, unit and line keys.
        auto sameOuter = [](const PortionRow& a, const PortionRow& b) {
            for (P c : {P_ListCode, P_Bubun, P_Bubun1, P_Bubun2, P_Shukei})
                if (a.text(c) != b.text(c))
                    return false;
            return true;
        };
        auto sameInner = [&](const PortionRow& a, const PortionRow& b) {
            const P name = codeMode_ ? P_ZairyoCode : P_SiageName, spec = codeMode_ ? P_KikakuCode : P_KikakuName;
            if (QStringView(kyotu::RTrim(a.text(name))) != QStringView(kyotu::RTrim(b.text(name))) ||
                QStringView(kyotu::RTrim(a.text(spec))) != QStringView(kyotu::RTrim(b.text(spec))) || a.text(P_TaniCode) != b.text(P_TaniCode))
                return false;
            // Without lines every line key is the first three characters of
            // the specification code and three blanks.
            if (!a.lines && !b.lines)
                return kyotu::RTrim(a.text(P_KikakuCode)).left(3) == kyotu::RTrim(b.text(P_KikakuCode)).left(3);
            for (int n = 2; n <= 50; ++n)
                if (lineKey(a, n) != lineKey(b, n))
                    return false;
            return true;
        };
        long long group = 0;
        const PortionRow* prevHead = nullptr;
        for (size_t i = 0; i < idx.size();) {
            const PortionRow& head = rows[static_cast<size_t>(idx[i])];
            if (!prevHead || !sameOuter(head, *prevHead))
                ++group;
            prevHead = &head;
            std::vector<FinishQuantity> quantities;
            size_t j = i;
            for (; j < idx.size(); ++j) {
                const PortionRow& w = rows[static_cast<size_t>(idx[j])];
                if (j > i && (!sameOuter(w, head) || !sameInner(w, head)))
                    break;
                quantities.push_back({w.cur(P_Qty), w.cur(P_Factor), w.cur(P_Conv)});
            }
            const PortionRow& last = rows[static_cast<size_t>(idx[j - 1])];
            const auto [qty, conv] = SumFinishQuantities(quantities);
            summaryRow(last, 1, group, last[P_Seq].isNull() ? 0 : last[P_Seq].toInt(), qty, conv);
            continuation(last, true);
            i = j;
        }
    }

    // Fittings (work kind 3, by summary code and number) or timber and
    // painting (kind 4, by number), one summary row each.
    void oneForOne(const std::vector<PortionRow>& rows, int kind)
    {
        std::vector<int> idx;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
            if (rows[static_cast<size_t>(i)][P_Kind].toInt() == kind)
                idx.push_back(i);
        std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
            const PortionRow& x = rows[static_cast<size_t>(a)];
            const PortionRow& y = rows[static_cast<size_t>(b)];
            if (kind == 3 && x.text(P_Shukei) != y.text(P_Shukei))
                return x.text(P_Shukei) < y.text(P_Shukei);
            return x[P_SeqNo].toInt() < y[P_SeqNo].toInt();
        });
        long long number = 0;
        for (int i : idx) {
            const PortionRow& w = rows[static_cast<size_t>(i)];
            summaryRow(w, kind == 3 ? 2 : 3, ++number, 0, Mkamoku::roundHalfUp(w.cur(P_Qty), 2),
                       Mkamoku::roundHalfUp(w.cur(P_Conv), 2));
            continuation(w, false);
        }
    }

    // The summary rows in order.
    size_t size() const { return out_.size(); }
    // Summary row `i`, put together in `row` (`head` is the caller's room
    // for its summary row).
    std::span<const Value> row(size_t i, std::vector<Value>& row, std::vector<Value>& head) const
    {
        const Ref& r = out_[i];
        std::vector<Value>& sum = r.line == 0 ? row : head;
        r.w->firstColumns(sum, P_RowEnd);
        sum[P_Kind] = r.kind;
        sum[P_Qty] = r.qty;
        sum[P_Conv] = r.conv;
        sum[P_Seq] = r.seq;
        sum[P_SubSeq] = r.subSeq;
        sum[P_SeqNo] = 0;
        if (r.line == 0)
            return row;
        const PortionRow& w = *r.w;
        const bool finish = r.finish;
        const int n = r.line;
        row.assign(P_RowEnd, Value::null());
        for (P c : {P_Kind, P_Shumoku, P_Bubun, P_Bubun1, P_Bubun2, P_Shukei, P_NaigaiCho, P_Naigai, P_BuiCode,
                    P_ListCode, P_Seq, P_SubSeq, P_Gosei, P_Ketsugo})
            row[c] = head[c];
        const auto [key, name] = lineKey(w, n);
        row[P_Saimoku] = finish ? QString() : QStringLiteral("9998");
        row[P_SaimokuSub] = QString::number(n - 1).rightJustified(2, u' ');
        row[P_ZairyoCode] = finish ? kyotu::RTrim(w.text(P_ZairyoCode)).left(3) + QStringLiteral("   ") : QString(6, u' ');
        row[P_SiageName] = QString(64, u' ');
        row[P_KikakuCode] = key;
        row[P_KikakuName] = name;
        row[P_TaniCode] = QStringLiteral(" ");
        row[P_DataKind] = 0;
        row[P_TaniName] = QStringLiteral("    ");
        row[P_BuiName] = QString();
        row[P_Kigo] = QString(8, u' ');
        row[P_SunpoMae] = row[P_SunpoAto] = QString(15, u' ');
        row[P_Qty] = row[P_Factor] = row[P_Conv] = Currency{};
        if (finish)
            row[P_Kaigyo] = 0;
        row[P_SeqNo] = n - 1;
        return row;
    }

private:
    // A summary row as its work row and what it sets; its lines 2 to 50
    // follow it as rows of their own (line 0 is the summary row). Rows are
    // put together only as they are written, so a large run holds a few
    // numbers a row, not its columns.
    struct Ref {
        const PortionRow* w;
        long long seq, subSeq;
        Currency qty, conv;
        int kind;
        int line;
        bool finish;
    };

    void summaryRow(const PortionRow& w, int kind, long long seq, long long subSeq, Currency qty, Currency conv)
    {
        out_.push_back({&w, seq, subSeq, qty, conv, kind, 0, false});
    }

    void continuation(const PortionRow& w, bool finish)
    {
        const int last = lastLine(w);
        if (last < 2)
            return;
        Ref line = out_.back();
        line.finish = finish;
        for (int n = 2; n <= last; ++n) {
            line.line = n;
            out_.push_back(line);
        }
    }

    bool codeMode_;
    std::vector<Ref> out_;
};

} // namespace

PortionCodes BubunCode_Get(const std::vector<PortionOutlineRow>& outline, const QString& code, const QString& part)
{
    PortionCodes p;
    const int n = static_cast<int>(outline.size());
    // The first row whose column holds the code, with its leading zeros as
    // blanks, then with its leading blanks as zeros.
    auto find = [&](QString PortionOutlineRow::*col, const QString& c) {
        for (const QString& form : {kyotu::LZeroToSpace(c).toDisplayText(), kyotu::LSpaceToZero(c).toDisplayText()})
            for (int i = 0; i < n; ++i)
                if (outline[static_cast<size_t>(i)].*col == form)
                    return i;
        return -1;
    };
    if (blank(code)) {
        const int at = find(&PortionOutlineRow::part, part);
        if (at < 0)
            return p;
        long long limit = 0;
        for (int i = at; i >= 0; --i)
            if (!blank(outline[static_cast<size_t>(i)].portion1)) {
                p.code1 = outline[static_cast<size_t>(i)].portion1;
                limit = outline[static_cast<size_t>(i)].seq;
                break;
            }
        for (int i = at; i >= 0; --i) {
            const PortionOutlineRow& row = outline[static_cast<size_t>(i)];
            if (row.seq < limit)
                break;
            if (!blank(row.portion2)) {
                p.code2 = row.portion2;
                break;
            }
        }
        return p;
    }
    const int at = find(&PortionOutlineRow::portion2, code);
    if (at < 0) {
        p.code1 = code;
        return p;
    }
    for (int i = at; i >= 0; --i)
        if (!blank(outline[static_cast<size_t>(i)].portion1)) {
            p.code1 = outline[static_cast<size_t>(i)].portion1;
            p.code2 = code;
            break;
        }
    return p;
}

QString SyumokuCode_Get(const std::vector<std::array<QString, 6>>& outline, const std::array<QString, 6>& elements,
                        const QString& kamoku)
{
    int sy = -1, ka = -1;
    for (int n = 0; n < 6; ++n) {
        if (elements[static_cast<size_t>(n)] == u"1")
            sy = n;
        else if (elements[static_cast<size_t>(n)] == u"3")
            ka = n;
    }
    const QString none = QStringLiteral("  ");
    if (sy < 0 || ka < 0)
        return none;
    int at = -1;
    for (const QString& form : {kamoku, kyotu::LZeroToSpace(kamoku).toDisplayText()}) {
        for (size_t i = 0; i < outline.size() && at < 0; ++i)
            if (outline[i][static_cast<size_t>(ka)] == form)
                at = static_cast<int>(i);
        if (at >= 0)
            break;
    }
    for (int i = at; i >= 0; --i) {
        const QString& v = outline[static_cast<size_t>(i)][static_cast<size_t>(sy)];
        if (!blank(v))
            return kyotu::LSpaceToZeroCode(v.right(2)).toDisplayText();
    }
    return none;
}

std::pair<Currency, Currency> SumFinishQuantities(const std::vector<FinishQuantity>& rows)
{
    Currency qty, conv;
    for (const FinishQuantity& f : rows) {
        qty = qty + Mkamoku::roundHalfUp(f.qty, 3);
        if (f.factor.scaled == 0)
            conv = conv + Mkamoku::roundHalfUp(f.conv, 3);
        else
            conv = Mkamoku::roundHalfUp(f.factor * qty, 3);
    }
    return {qty, conv};
}

void BubunSum_Main(Connection& work, RunContext& ctx, const std::function<void(const QString&)>& stage)
{
    work.execute(QStringLiteral("DELETE FROM 部分別集計ワーク"));
    work.execute(QStringLiteral("DELETE FROM 部分別集計ワーク2"));
    work.execute(QStringLiteral("DELETE FROM 部分別集計"));
    if (work.scalar(QStringLiteral("SELECT COUNT(*) FROM 部分鑑")).toInt() == 0)
        return;
    Collector collect(work, ctx);
    if (!collect.open())
        return;
    const long long sources = collect.sourceRows();
    if (sources == 0)
        return;
    collect.rows().reserve(static_cast<size_t>(sources));
    collect.finishes();
    collect.fittings();
    collect.timber();
    std::vector<PortionRow>& rows = collect.rows();
    if (rows.empty())
        return;

    if (stage)
        stage(QStringLiteral("部分別集計 計算２"));
    // The sums read the rows as collected; the work rows are then written
    // straight from them, so a large run holds its rows once.
    Aggregator sum(ctx.opt.saimokuCodeMode() == 1);
    sum.finishes(rows);
    sum.oneForOne(rows, 3);
    sum.oneForOne(rows, 4);

    std::vector<std::vector<Value>> lineRows;
    for (const PortionRow& w : rows) {
        if (w.hasLines) {
            std::vector<Value> l = {w[P_Kind], w[P_SeqNo]};
            l.reserve(2 + 2 * 49);
            for (int n = 2; n <= 50; ++n)
                l.emplace_back(w.lineCode(n));
            for (int n = 2; n <= 50; ++n)
                l.emplace_back(w.lineName(n));
            lineRows.push_back(std::move(l));
        }
    }
    LineCopies<PortionRow::Columns, PortionRow::Columns> lineColumns;
    work.bulkInsert(QStringLiteral("部分別集計ワーク"), rowColumns(true), rows.size(), [&](size_t i) {
        const PortionRow& w = rows[i];
        const PortionRow::Columns* line = w.line();
        if (!line)
            return std::span<const Value>(w.all());
        return w.overLine(lineColumns.of(line, *line));
    });
    if (!lineRows.empty()) {
        QStringList cols = {QStringLiteral("ﾘｽﾄ区分"), QStringLiteral("SEQNO")};
        for (int n = 2; n <= 50; ++n)
            cols << extraColumn(u"規格ｺｰﾄﾞ", n);
        for (int n = 2; n <= 50; ++n)
            cols << extraColumn(u"規格名称", n);
        work.bulkInsert(QStringLiteral("部分別集計ワーク2"), cols, lineRows);
    }
    // The summary rows are put together from the work rows as they are written.
    if (sum.size() > 0) {
        std::vector<Value> row, head;
        work.bulkInsert(QStringLiteral("部分別集計"), rowColumns(false), sum.size(),
                        [&](size_t i) { return sum.row(i, row, head); });
    }
    rows.clear();
}

} // namespace MBubun
