#include "summaries/kamoku_collect.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "common/text_pool.h"
#include "summaries/kamoku_rules.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace Mkamoku {

using platform::Currency;
using platform::Value;
using platform::db::RowArray;
using namespace summaries;

namespace {

const Currency kOne = Currency::fromScaled(Currency::Scale);

// A cell of a row array or of pooled rows.
template <class Rows>
QString text(const Rows& rows, int col, int r)
{
    return cellText(rows.at(col, r));
}

template <class Rows>
Currency number(const Rows& rows, int col, int r)
{
    return cellNumber(rows.at(col, r));
}

template <class Rows>
long long whole(const Rows& rows, int col, int r)
{
    return number(rows, col, r).scaled / Currency::Scale;
}

QString rightAligned(const QString& s)
{
    return s.rightJustified(6, u' ');
}

QString codePair(const QString& a, const QString& b)
{
    if (a.trimmed().isEmpty() && b.trimmed().isEmpty())
        return QString(6, u' ');
    return pad3(a) + pad3(b);
}

// Texts that follow from a few texts of a source row alone, made once for
// each set of them and given again as the very same text: the fitting and
// cutting of a name is done once, and the rows of equal values hold one
// text (the sharing of the rows' lines then takes a text met in the row
// before without hashing and comparing it again).
template <class Map>
class MadeTexts {
public:
    template <class Make>
    const QString& of(typename Map::key_type key, Make make)
    {
        auto it = made_.find(key);
        if (it == made_.end())
            it = made_.emplace(std::move(key), make()).first;
        return it->second;
    }

private:
    Map made_;
};
template <size_t N>
using TextsMade = MadeTexts<TextsMap<N, QString>>;
// The dimension texts of the rows by their body's shape and measures
// (scaled).
using SizeTexts = MadeTexts<std::map<std::tuple<QString, std::int64_t, std::int64_t>, QString>>;

// The extra specification lines of the fittings of one pass, by their keys:
// each spec row's lines, shared by the rows that read alike (a spec row
// held as read took some kilobytes, the table of a large project tens of
// megabytes while the fittings were collected), read a block at a time.
struct SpecLines {
    std::vector<std::shared_ptr<const WorkRow::Lines>> lines;   // by spec row
    QHash<QString, int> byKey;
    QHash<QString, int> countOfKey1;   // the spec rows of each fitting

    void load(Connection& work, const QString& table)
    {
        QStringList cols = {QStringLiteral("キー１"), QStringLiteral("キー２")};
        for (int n = 2; n <= 50; ++n)
            cols << extraColumn(u"規格名称", n);
        for (int n = 2; n <= 50; ++n)
            cols << extraColumn(u"規格コード", n);
        ExtraLinesBook book;
        BlockRead read(work, QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), table));
        while (read.next()) {
            const RowArray& rows = read.block();
            for (int r = 0; r < rows.rowCount; ++r) {
                const QString k1 = text(rows, 0, r);
                const QString k = key(k1, text(rows, 1, r));
                if (!byKey.contains(k))
                    byKey.insert(k, static_cast<int>(lines.size()));
                ++countOfKey1[k1];
                lines.push_back(book.alike(rows, r, 2));
            }
        }
    }
    static QString key(const QString& k1, const QString& k2) { return k1 + u'\x1f' + k2; }
    int find(const QString& k1, const QString& k2) const { return byKey.value(key(k1, k2), -1); }
    QString name(int r, int n) const { return r < 0 ? QString() : lines[static_cast<size_t>(r)]->names[static_cast<size_t>(n - 2)]; }
    QString code(int r, int n) const { return r < 0 ? QString() : lines[static_cast<size_t>(r)]->codes[static_cast<size_t>(n - 2)]; }
};

// The sort order of the fitting items: every item's terms, the same
// terms for every item, as numbers of one width that order as the terms
// do (a text by its rank among all the terms' texts, a number as itself,
// a number that may be left out as whether it is there and its value). A
// list of texts for each item took about a kilobyte an item of the large
// project's items while they were sorted.
class ItemOrder {
public:
    ItemOrder(size_t items, size_t width) : width_(width), keys_(items * width), textSlot_(width) {}

    // The terms of item r, set in order.
    class Terms {
    public:
        Terms& text(const QString& s)
        {
            order_.textSlot_[next_] = true;
            return put(order_.texts_(s));
        }
        Terms& number(std::int64_t n) { return put(n); }
        // A term that is an empty text where it is left out: before every number.
        Terms& optionalNumber(bool there, std::int64_t n) { return put(there ? 1 : 0).put(there ? n : 0); }

    private:
        friend class ItemOrder;
        Terms(ItemOrder& order, size_t r) : order_(order), at_(&order.keys_[r * order.width_]) {}
        Terms& put(std::int64_t v)
        {
            at_[next_++] = v;
            return *this;
        }
        ItemOrder& order_;
        std::int64_t* at_;
        size_t next_ = 0;
    };
    Terms of(size_t r) { return Terms(*this, r); }
    // Puts each text term's rank in place of its text's number; after the last item's terms.
    void rankTexts()
    {
        const std::vector<QString> texts = texts_.takeTexts();
        std::vector<std::uint32_t> byText(texts.size());
        std::iota(byText.begin(), byText.end(), 0u);
        std::sort(byText.begin(), byText.end(), [&](std::uint32_t a, std::uint32_t b) { return texts[a] < texts[b]; });
        std::vector<std::int64_t> rank(texts.size());
        for (size_t k = 0; k < byText.size(); ++k)
            rank[byText[k]] = static_cast<std::int64_t>(k);
        for (size_t i = 0; i < keys_.size(); ++i)
            if (textSlot_[i % width_])
                keys_[i] = rank[static_cast<size_t>(keys_[i])];
    }
    bool less(size_t a, size_t b) const
    {
        const std::int64_t* x = &keys_[a * width_];
        const std::int64_t* y = &keys_[b * width_];
        return std::lexicographical_compare(x, x + width_, y, y + width_);
    }

private:
    size_t width_;
    std::vector<std::int64_t> keys_;
    std::vector<bool> textSlot_;
    kyotu::TextPool texts_;
};

// Whether each row of `src` is the only one of its inputs: the numbers of
// its values in the columns `cols` (`PooledRows::idAt`) and one more input
// given as a hash (`more`). The row of such a source row is built whole
// and not kept for a later one, as none would take it (every fitting of a
// large project has a symbol of its own, and kept rows went by thousands).
// Rows that only hash alike count as sharing their inputs.
template <class More>
std::vector<bool> onlyOfInputs(const PooledRows& src, std::initializer_list<int> cols, More more)
{
    const size_t n = static_cast<size_t>(src.rowCount);
    // Each row's hash and the row, sorted: rows of one hash stand together.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> hashes(n);
    for (size_t r = 0; r < n; ++r) {
        std::uint64_t h = more(static_cast<int>(r));
        for (const int c : cols) {
            h = (h ^ src.idAt(c, static_cast<int>(r))) * 0x9E3779B97F4A7C15ULL;
            h ^= h >> 29;
        }
        hashes[r] = {h, static_cast<std::uint32_t>(r)};
    }
    std::sort(hashes.begin(), hashes.end());
    std::vector<bool> only(n);
    for (size_t k = 0; k < n; ++k)
        only[hashes[k].second] = (k == 0 || hashes[k - 1].first != hashes[k].first) &&
                                 (k + 1 == n || hashes[k + 1].first != hashes[k].first);
    return only;
}

// The type factor of a fitting row: in the type pass for every row, in the
// ordinary pass summarised by type for rows with a floor code; exterior
// fittings and codes outside the type range count once.
void updateTypeRate(RunContext& ctx, int pass, const Value& kai1, const QString& naigaiShiji)
{
    const QString kai = kai1.isNull() || kai1.isEmpty() ? QString() : kai1.toDisplayText();
    const bool anew = pass == 1 || (ctx.opt.kaibetuSiji == u"2" && !kai.isEmpty());
    if (!anew)
        return;
    long long rate = 0;
    if (naigaiShiji != u"1") {
        const QString t = kai.trimmed();
        if (t >= u"1" && t <= u"99") {
            const long long n = leadingNumber(kai).scaled / Currency::Scale;
            if (n >= 0 && n <= 99)
                rate = ctx.typeKosu[static_cast<size_t>(n)];
        }
    }
    ctx.typeRate = Currency::fromScaled((rate == 0 ? 1 : rate) * Currency::Scale);
}

} // namespace

QString BodySizePair(Currency width, Currency height, int sepOpt, bool closeUp, bool letters)
{
    const QString sep = sepOpt == 0 ? QStringLiteral("×") : sepOpt == 1 ? QStringLiteral("＊") : QStringLiteral("*");
    QString w = WholeMillimetres(width), h = WholeMillimetres(height);
    if (letters) {
        w.prepend(u'W');
        h.prepend(u'H');
    }
    return closeUp ? w + sep + h : rightAligned(w) + sep + rightAligned(h);
}

QString TateguBodySizeText(const SummaryOptions& opt, const QString& shape, Currency width, Currency height)
{
    if (!(opt.tatKikaku == 0 || opt.tatKikaku == 1))
        return QString(15, u' ');
    const int sepOpt = opt.tatSunpoOpt[0];
    const bool closeUp = opt.tatSunpoOpt[1] != 0;
    if (sepOpt < 0 || sepOpt > 2)
        return rightAligned(WholeMillimetres(width)) + u'×' + rightAligned(WholeMillimetres(height));
    if (shape == u"13") {
        const QString d = WholeMillimetres(width, 2000);
        return QStringLiteral("φ") + (closeUp ? d : rightAligned(d));
    }
    return BodySizePair(width, height, sepOpt, closeUp, opt.tatSunpoOpt[2] != 0);
}

QString TateguItemSizeText(const QString& bodyShape, Currency length, Currency height)
{
    if (bodyShape == u"13")
        return QStringLiteral("φ") + rightAligned(WholeMillimetres(length, 2000));
    return rightAligned(WholeMillimetres(length)) + u'×' + rightAligned(WholeMillimetres(height));
}

void TateguSum_Set(Connection& work, RunContext& ctx, int pass, std::vector<WorkRow>& out, long long& progress)
{
    enum B { bKey1, bKai, bNaigai, bSiage, bFurikae, bKamoku, bName, bKikaku, bZaiName, bKikName, bShukei, bKigo,
             bShape, bWidth, bHeight, bKosho, bSeq };
    // The bodies' source rows, let go with their kept shapes once their
    // rows are made, before the surroundings are read.
    std::optional<PooledRows> bodiesRead;
    bodiesRead.emplace(
        ctx.calculatedDb(work),
        QStringLiteral("SELECT キー１, 階ｺｰﾄﾞ1, 内外指示, 仕上区分ｺｰﾄﾞ, 振替科目, 科目分類ｺｰﾄﾞ, 名称, 規格, 材料名称, "
                       "規格名称, 集計, 建具記号, 形状, 建具巾, 建具高, 建具個所, SEQNO FROM C_建具拾 "
                       "WHERE タイプ区分 = ? ORDER BY キー１, SEQNO"),
        platform::db::Params{Value(pass)});
    if (bodiesRead->rowCount == 0)
        return;
    const QString bodyTable = pass == 1 ? QStringLiteral("O_建具拾1TYPE") : QStringLiteral("O_建具拾１");
    const QString specTable = pass == 1 ? QStringLiteral("O_建具拾3TYPE") : QStringLiteral("O_建具拾３");
    // The body rows: position in the fitting list and shape, by fitting.
    QHash<QString, std::pair<Value, QString>> bodyOf;
    {
        const RowArray rows = allRows(work, QStringLiteral("SELECT キー１, キー２, 建具形状 FROM %1").arg(bodyTable));
        for (int r = 0; r < rows.rowCount; ++r)
            bodyOf.insert(text(rows, 0, r), {rows.at(1, r), text(rows, 2, r)});
    }
    SpecLines specs;
    specs.load(work, specTable);

    SummaryKeyCache keys;
    LineSharing sharing;
    const FloorList floors = pass == 1 ? FloorList::Type : FloorList::Code;
    // The blank texts every row carries, made once and shared by the rows,
    // and the texts made from a row's codes and names, once for each.
    const QString blanks15(15, u' '), blanks24(24, u' '), blanks40(40, u' ');
    TextsMade<2> kamokuCodes, codePairs;
    TextsMade<1> shukeiCodes, names64;
    SizeTexts bodySizeTexts, itemSizeTexts;
    const auto pairOf = [&](const QString& a, const QString& b) -> const QString& {
        return codePairs.of({a, b}, [&] { return codePair(a, b); });
    };
    const auto name64 = [&](const QString& name) -> const QString& {
        return names64.of({name}, [&] { return fitName(name, 64); });
    };
    // The columns every fitting row shares, after the type factor.
    auto start = [&](const PooledRows& src, int r, int cKai, int cNaigai, int cSiage, int cFurikae, int cKamoku,
                     int cShukei) {
        WorkRow w;
        w[W_TypeKbn] = pass;
        const QString furikae = text(src, cFurikae, r);
        const QString kamokuHalf = text(src, cKamoku, r);
        w[W_Kamoku] = kamokuCodes.of({furikae, kamokuHalf}, [&] {
            return zeroCode(furikae.trimmed().isEmpty() ? kamokuHalf : furikae);
        });
        w[W_Dummy] = QStringLiteral("0");
        const QString shukei = text(src, cShukei, r);
        w[W_Shukei] = shukeiCodes.of({shukei}, [&] { return (QStringLiteral("   ") + shukei).right(3); });
        const QString shiji = text(src, cNaigai, r);
        w[W_Naigai] = shiji == u"0" ? QStringLiteral("2") : shiji == u"1" ? QStringLiteral("1") : QStringLiteral("0");
        w[W_SiageKbn] = text(src, cSiage, r);
        w[W_Kai] = text(src, cKai, r);
        return w;
    };
    // The detail link of a row of the summary class and detail kind `shape`
    // to its detail group.
    auto link = [&](WorkRow& w, const auto& shape, int group) {
        DetailLink_Set(w, ctx, group, shape.sumClass, shape.kind.toInt());
        // Extra specification lines of the linked fitting line.
        const QString hyoBui = w.text(W_HyoBui);
        if (hyoBui == u"TAT" || hyoBui == u"TAF") {
            const int s = specs.find(w.text(W_Link1), w.text(W_Link2));
            if (s >= 0)
                w.setExtra(specs.lines[static_cast<size_t>(s)]);
        }
    };
    auto fixed = [&](WorkRow& w) {
        w[W_SaimokuTM] = QStringLiteral("     ");
        w[W_SaimokuKikaku] = 0;
        w[W_BashoCode] = QStringLiteral("   ");
        w[W_BashoName] = blanks24;
        w[W_DaiBuiCode] = QStringLiteral("TAT");
        w[W_DaiBuiName] = blanks40;
        w[W_SunpoAto] = blanks15;
        w[W_Qty] = Currency{};
        w[W_Factor] = Currency{};
        w[W_Qty2] = Currency{};
        w[W_Factor2] = Currency{};
        w[W_GlassW] = w[W_GlassH] = w[W_SunTate] = w[W_SunYoko] = w[W_SunTaka] = Currency{};
        w[W_Seq] = 0;
        w[W_SubSeq] = 0;
        w[W_Kbn2] = 0;
        w[W_Gosei] = 0;
        w[W_Ketsugo] = 0;
    };

    // What the first row of a shape found: its summary class and detail
    // kind, which with a later row's own keys give that row's detail group.
    struct Shape {
        int sumClass = 0;
        QString kind;
    };
    // The detail group of a row of the cost-item kind `kind`.
    auto groupOf = [&](int kind, const QString& part, const Shape& shape, int key1, int key2) {
        return ctx.saimoku.find(kind, shape.sumClass, shape.kind, part, QStringLiteral("0000000000"), 0, key1, key2);
    };
    auto shapeOf = [&](const WorkRow& w, const SyukeiFlag& flag) {
        return Shape{static_cast<int>(leadingNumber(w.text(W_SiageSum)).scaled / Currency::Scale),
                     DetailKind(flag.naigai, w.text(W_Naigai) == u"1" ? QStringLiteral("1") : QStringLiteral("2"))};
    };
    // A row whose columns but its keys, quantities and output numbers follow
    // from its source row's inputs and its detail group is kept by those
    // inputs (a row with extra specification lines is not); a later source
    // row of the same inputs and group takes it and sets only its own
    // columns, which are the very columns the shared line of the first row
    // leaves to each row.
    auto keep = [](auto* shape, int group, const WorkRow& w) {
        if (shape && !w.hasExtra())
            shape->add(group, w);
    };
    // A later row of a kept shape whose detail group has a row: that row
    // with the later row's own columns; false when there is none.
    auto takeKept = [&](auto* shape, bool made, int kind, const QString& part, int key1, int key2, const auto& ownColumns) {
        if (!shape || made)
            return false;
        const WorkRow* like = shape->row(groupOf(kind, part, shape->info, key1, key2));
        if (!like)
            return false;
        ownColumns(out.emplace_back(*like));
        return true;
    };
    // A row built whole from source row r: the columns every fitting row
    // shares, its summary keys, its detail link and the fixed columns;
    // `found` and `group` what it found.
    auto build = [&](const PooledRows& src, int r, const std::array<int, 6>& cols, int kind, const QString& part, int key1,
                     int key2, Shape& found, int& group) {
        WorkRow w = start(src, r, cols[0], cols[1], cols[2], cols[3], cols[4], cols[5]);
        const SyukeiFlag flag = keys.apply(ctx, w, floors, KeyRules::Fitting);
        found = shapeOf(w, flag);
        group = groupOf(kind, part, found, key1, key2);
        link(w, found, group);
        fixed(w);
        return w;
    };

    // Bodies: one row per fitting; a fitting's further source rows (one per
    // specification line) only count.
    {
        const PooledRows& bodies = *bodiesRead;
        using BodyShapes = RowsByInputs<14, Shape, WorkRow>;
        BodyShapes bodyShapes;
        const std::vector<bool> onlyBody = onlyOfInputs(bodies,
                                                        {bKai, bNaigai, bSiage, bFurikae, bKamoku, bName, bKikaku,
                                                         bZaiName, bKikName, bShukei, bKigo, bShape, bWidth, bHeight},
                                                        [](int) { return std::uint64_t{0}; });
        const int bodyKind = pass == 1 ? 6 : 2;
        QString previousKey;
        for (int r = 0; r < bodies.rowCount; ++r) {
            const QString key1 = text(bodies, bKey1, r);
            progress += std::max(1, specs.countOfKey1.value(key1));
            if (r > 0 && key1 == previousKey)
                continue;
            previousKey = key1;
            updateTypeRate(ctx, pass, bodies.at(bKai, r), text(bodies, bNaigai, r));
            const int k1 = static_cast<int>(whole(bodies, bKey1, r));
            const auto body = bodyOf.constFind(key1);
            const auto count = [&] {
                const QString kosho = text(bodies, bKosho, r);
                return kosho.trimmed().isEmpty() ? kOne : leadingNumber(kosho);
            };
            const auto ownColumns = [&](WorkRow& w) {
                const Currency conv = ctx.typeRate * count();
                w[W_ConvQty] = conv;
                w[W_ConvQty2] = conv;
                w[W_OutOrder2] = whole(bodies, bSeq, r);
                w[W_Key1] = k1;
                w[W_HontaiOrder] = body == bodyOf.cend() || body->first.isNull() ? 0 : body->first.toInt();
            };
            BodyShapes::Entry* shape = nullptr;
            if (!onlyBody[static_cast<size_t>(r)]) {
                const auto at = [&](int col) { return &bodies.at(col, r); };
                bool made = false;
                shape = bodyShapes.of(BodyShapes::InputsAt{at(bKai), at(bNaigai), at(bSiage), at(bFurikae), at(bKamoku),
                                                           at(bName), at(bKikaku), at(bZaiName), at(bKikName),
                                                           at(bShukei), at(bKigo), at(bShape), at(bWidth), at(bHeight)},
                                      made);
                if (takeKept(shape, made, bodyKind, QStringLiteral("TAT"), k1, 0, ownColumns))
                    continue;
            }
            Shape found;
            int group = 0;
            WorkRow w = build(bodies, r, {bKai, bNaigai, bSiage, bFurikae, bKamoku, bShukei}, bodyKind,
                              QStringLiteral("TAT"), k1, 0, found, group);
            const QString kamokuHalf = text(bodies, bKamoku, r);
            w[W_ListCode] = QStringLiteral("TAT");
            w[W_BuiCode] = QStringLiteral("TAT");
            w[W_BuiName] = blanks24;
            w[W_ZairyoCode] = pairOf(kamokuHalf, text(bodies, bName, r));
            w[W_SiageName] = name64(text(bodies, bZaiName, r));
            w[W_KikakuCode] = pairOf(kamokuHalf, text(bodies, bKikaku, r));
            w[W_KikakuName] = name64(text(bodies, bKikName, r));
            w[W_TaniCode] = QStringLiteral("4");
            w[W_TaniName] = ctx.names.unitName(QStringLiteral("4"));
            w[W_TateguKigo] = text(bodies, bKigo, r);
            const QString bodyShape = text(bodies, bShape, r);
            const Currency width = number(bodies, bWidth, r), height = number(bodies, bHeight, r);
            w[W_SunpoMae] = bodySizeTexts.of({bodyShape, width.scaled, height.scaled},
                                             [&] { return TateguBodySizeText(ctx.opt, bodyShape, width, height); });
            w[W_OutOrder] = QStringLiteral("1");
            w[W_DataKind] = 1;
            w[W_Kbn1] = 1;
            w[W_Key2] = 0;
            w[W_Key3] = 0;
            ownColumns(w);
            out.push_back(sharing.share(std::move(w)));
            if (shape)
                shape->info = found;
            keep(shape, group, out.back());
        }
    }
    bodiesRead.reset();

    // Surroundings, in the order that keeps equal items together.
    enum M { mKey1, mKey2, mKai, mNaigai, mSiage, mFurikae, mShukei, mKigo, mClass, mNameKamoku, mNameZairyo,
             mZaiName, mKikBun, mKikCode, mKikName, mUnit, mLength, mHeight, mSign, mQty, mSeq };
    const PooledRows items(
        ctx.calculatedDb(work), QStringLiteral("SELECT キー１, キー２, 階ｺｰﾄﾞ1, 内外指示, 仕上区分ｺｰﾄﾞ, 振替科目, 集計, 建具記号, 材料区分, "
                             "名称科目ｺｰﾄﾞ, 名称材料ｺｰﾄﾞ, 附属材料名称, 規格分類ｺｰﾄﾞ, 規格ｺｰﾄﾞ, 附属規格名称, 単位, 寸法長, "
                             "寸法高, 符号, 数量, SEQNO FROM C_建具廻 WHERE タイプ区分 = ?"),
        {Value(pass)});
    const bool codeMode = ctx.opt.saimokuCodeMode() == 1;
    // Dimensions order the items unless the switch leaves them out, or no
    // unit has quantities that follow its dimensions.
    const bool sizeTerms = !(ctx.opt.tatKikaku == 1 || ctx.opt.tatKikaku == 3) && ctx.names.anyLinkedUnit();
    auto codeTerm = [](const QString& a, const QString& b, const QString& name) {
        if (!a.trimmed().isEmpty() && !b.trimmed().isEmpty())
            return a + b;
        return name.trimmed().isEmpty() ? QStringLiteral("000000") : QStringLiteral("999999");
    };
    // The specification lines of an item sort as one block of terms, of the
    // same length for every item: each spec row's block (the item's lines)
    // is made once and ranked among the blocks, and an item's order holds
    // the rank as a text of fixed width, which orders as the block does.
    auto specTerms = [&](int s) {
        QStringList o;
        for (int n = 2; n <= 50; ++n) {
            if (codeMode) {
                const QString c = specs.code(s, n);
                o << (!c.trimmed().isEmpty()              ? c
                      : !specs.name(s, n).trimmed().isEmpty() ? QStringLiteral("999999")
                                                              : QStringLiteral("000000"));
            }
            o << specs.name(s, n);
        }
        return o;
    };
    const size_t width = (codeMode ? 8u : 6u) + (sizeTerms ? 4u : 0u) + 3u;
    ItemOrder order(static_cast<size_t>(items.rowCount), width);
    {
        // The blocks and their ranks serve the order alone.
        std::vector<int> itemSpec(static_cast<size_t>(items.rowCount));
        std::map<QStringList, int> blockRank;
        std::unordered_map<int, std::map<QStringList, int>::iterator> blockOf;
        for (int r = 0; r < items.rowCount; ++r) {
            const int s = specs.find(text(items, mKey1, r), text(items, mKey2, r));
            itemSpec[static_cast<size_t>(r)] = s;
            if (!blockOf.contains(s))
                blockOf.emplace(s, blockRank.emplace(specTerms(s), 0).first);
        }
        int nextRank = 0;
        for (auto& block : blockRank)
            block.second = nextRank++;
        for (int r = 0; r < items.rowCount; ++r) {
            ItemOrder::Terms o = order.of(static_cast<size_t>(r));
            o.text(text(items, mFurikae, r)).text(text(items, mShukei, r)).text(text(items, mNaigai, r));
            if (codeMode)
                o.text(codeTerm(text(items, mNameKamoku, r), text(items, mNameZairyo, r), text(items, mZaiName, r)));
            o.text(text(items, mZaiName, r));
            if (codeMode)
                o.text(codeTerm(text(items, mKikBun, r), text(items, mKikCode, r), text(items, mKikName, r)));
            o.text(text(items, mKikName, r));
            o.number(blockOf.at(itemSpec[static_cast<size_t>(r)])->second);
            if (sizeTerms) {
                const bool linked = ctx.names.linkedUnit(text(items, mUnit, r));
                o.optionalNumber(linked, linked ? number(items, mLength, r).scaled : 0)
                    .optionalNumber(linked, linked ? number(items, mHeight, r).scaled : 0);
            }
            o.text(text(items, mUnit, r)).text(text(items, mKigo, r)).number(number(items, mSeq, r).scaled);
        }
    }
    order.rankTexts();
    std::vector<int> idx(static_cast<size_t>(items.rowCount));
    std::iota(idx.begin(), idx.end(), 0);
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
        return order.less(static_cast<size_t>(a), static_cast<size_t>(b));
    });
    order = ItemOrder(0, 0);
    const bool itemSizes = ctx.opt.tatKikaku == 0 || ctx.opt.tatKikaku == 2;
    // An item's row also follows from the shape of its fitting's body; a
    // glass deduction numbers its row by its source row, so it is built whole.
    using ItemShapes = RowsByInputs<17, Shape, WorkRow>;
    ItemShapes itemShapes;
    // The body of each item's fitting, found once.
    std::vector<QHash<QString, std::pair<Value, QString>>::const_iterator> bodyOfItem(static_cast<size_t>(items.rowCount));
    for (int r = 0; r < items.rowCount; ++r)
        bodyOfItem[static_cast<size_t>(r)] = bodyOf.constFind(text(items, mKey1, r));
    const std::vector<bool> onlyItem = onlyOfInputs(
        items, {mKai, mNaigai, mSiage, mFurikae, mNameKamoku, mShukei, mClass, mNameZairyo, mZaiName, mKikBun, mKikCode,
                mKikName, mUnit, mKigo, mLength, mHeight},
        [&](int r) {
            const auto body = bodyOfItem[static_cast<size_t>(r)];
            return body == bodyOf.cend() ? std::uint64_t{0x5bd1e995} : std::uint64_t{qHash(body->second)};
        });
    const int itemKind = pass == 1 ? 7 : 3;
    for (int r : idx) {
        ++progress;
        const QString cls = text(items, mClass, r).trimmed();
        static const QHash<QString, int> dataKinds = {{QStringLiteral("1"), 2}, {QStringLiteral("2"), 3},
                                                      {QStringLiteral("3"), 4}, {QStringLiteral("4"), 5},
                                                      {QStringLiteral("5"), 6}, {QStringLiteral("6"), 7},
                                                      {QStringLiteral("7"), 31}};
        const int dataKind = dataKinds.value(cls, 0);
        if (dataKind == 0)
            continue;
        updateTypeRate(ctx, pass, items.at(mKai, r), text(items, mNaigai, r));
        const int k1 = static_cast<int>(whole(items, mKey1, r));
        const int k2 = static_cast<int>(whole(items, mKey2, r));
        const bool glass = cls == u"2";
        const bool deduction = text(items, mSign, r).trimmed() == u"-";
        const auto body = bodyOfItem[static_cast<size_t>(r)];
        const auto ownColumns = [&](WorkRow& w) {
            Currency q = roundHalfUp(number(items, mQty, r), 2);
            if (deduction)
                q = Currency::fromScaled(-q.scaled);
            const Currency conv = ctx.typeRate * q;
            w[W_ConvQty] = conv;
            w[W_ConvQty2] = conv;
            w[W_OutOrder2] = progress;
            w[W_Key1] = k1;
            w[W_Key2] = k2;
        };
        ItemShapes::Entry* shape = nullptr;
        if (!(glass && deduction) && !onlyItem[static_cast<size_t>(r)]) {
            const auto at = [&](int col) { return &items.at(col, r); };
            bool made = false;
            const Value bodyShape = body == bodyOf.cend() ? Value::null() : Value(body->second);
            shape = itemShapes.of(ItemShapes::InputsAt{at(mKai), at(mNaigai), at(mSiage), at(mFurikae), at(mNameKamoku),
                                                       at(mShukei), at(mClass), at(mNameZairyo), at(mZaiName), at(mKikBun),
                                                       at(mKikCode), at(mKikName), at(mUnit), at(mKigo), at(mLength),
                                                       at(mHeight), &bodyShape},
                                  made);
            if (takeKept(shape, made, itemKind, QStringLiteral("TAF"), k1, k2, ownColumns))
                continue;
        }
        Shape found;
        int group = 0;
        WorkRow w = build(items, r, {mKai, mNaigai, mSiage, mFurikae, mNameKamoku, mShukei}, itemKind, QStringLiteral("TAF"), k1,
                          k2, found, group);
        const bool painting = cls == u"1";
        w[W_ListCode] = painting ? QStringLiteral("TAP") : QStringLiteral("TAT");
        w[W_BuiCode] = painting ? QStringLiteral("TAP") : QStringLiteral("TAT");
        w[W_BuiName] = text(items, mKigo, r);
        w[W_ZairyoCode] = pairOf(text(items, mNameKamoku, r), text(items, mNameZairyo, r));
        w[W_SiageName] = name64(text(items, mZaiName, r));
        w[W_KikakuCode] = pairOf(text(items, mKikBun, r), text(items, mKikCode, r));
        w[W_KikakuName] = name64(text(items, mKikName, r));
        const QString unit = text(items, mUnit, r);
        w[W_TaniCode] = unit;
        w[W_TaniName] = ctx.names.unitName(unit);
        w[W_TateguKigo] = QStringLiteral(" ");
        const bool sized = ctx.names.linkedUnit(unit) && itemSizes && cls != u"5";
        if (sized) {
            const QString bodyShape = body == bodyOf.cend() ? QString() : body->second;
            const Currency length = number(items, mLength, r), height = number(items, mHeight, r);
            w[W_SunpoMae] = itemSizeTexts.of({bodyShape, length.scaled, height.scaled},
                                             [&] { return TateguItemSizeText(bodyShape, length, height); });
        } else {
            w[W_SunpoMae] = blanks15;
        }
        if (glass) {
            w[W_GlassW] = number(items, mLength, r);
            w[W_GlassH] = number(items, mHeight, r);
        }
        w[W_OutOrder] = QStringLiteral("2");
        w[W_Kaigyo] = 0;
        w[W_DataKind] = dataKind;
        w[W_Kbn1] = 3;
        w[W_Key3] = glass && deduction ? whole(items, mSeq, r) : 0;
        w[W_HontaiOrder] = 0;
        ownColumns(w);
        out.push_back(sharing.share(std::move(w)));
        if (shape)
            shape->info = found;
        keep(shape, group, out.back());
    }
}

} // namespace Mkamoku
