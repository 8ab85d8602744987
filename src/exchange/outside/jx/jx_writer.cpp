#include "exchange/outside/jx/jx_writer.h"

#include "common/rounding.h"
#include "common/sjis_text.h"
#include "exchange/outside/outside_line_totals.h"
#include "exchange/outside/outside_rows.h"
#include "fittings/store/codec.h"
#include "platform/db/key_chunks.h"
#include "platform/error.h"
#include "platform/progress.h"
#include "takeoff/expand/eda_no_set.h"
#include "takeoff/screen/lines.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

namespace exchange::jx {

using platform::Value;
using platform::db::Connection;
using Row = fittings::codec::Row;

namespace {

QString jxBlanks(int n) { return QString(n, QLatin1Char(' ')); }

// The text padded on the left with blanks to n characters; a longer one whole.
QString jxRight(const QString& text, int n)
{
    return text.size() >= n ? text : jxBlanks(n - static_cast<int>(text.size())) + text;
}

QString jxZero(long long v, int n) { return QStringLiteral("%1").arg(v, n, 10, QLatin1Char('0')); }

// A failure of a step, naming the step, the section and the record.
[[noreturn]] void jxFail(const QString& what, const QString& section, int line, const platform::Error& e)
{
    QString where = section;
    if (line > 0)
        where += QStringLiteral("(%1行目)").arg(line);
    platform::ErrorInfo info = e.info();
    info.description = QStringLiteral("%1の書き込みに失敗しました。%2\r%3").arg(what, where, e.description());
    throw platform::Error(info);
}

void jxInsert(Connection& db, const QString& table, const Row& row) { fittings::codec::InsertRow(db, table, row); }

platform::Currency jxTimes100(platform::Currency c) { return platform::Currency::fromScaled(c.scaled * 100); }

// Where a row was made: the step, the section and the record a failure names.
struct JxWhere {
    QString what, section;
    int line = 0;
};

// The rows of one table held until the step writes them together: one bulk
// insert (a single exchange with a server). Refused rows are looked for
// again one statement each, in the order they were made, so that the
// failure names the record whose row was refused first.
class JxTableRows {
public:
    JxTableRows(Connection& db, QString table, QStringList columns)
        : db_(db), table_(std::move(table)), columns_(std::move(columns))
    {
    }
    void add(platform::db::Params values, JxWhere where)
    {
        rows_.push_back(std::move(values));
        where_.push_back(std::move(where));
    }
    // A row that names its columns, in the order of the table's columns.
    void add(const Row& row, JxWhere where)
    {
        platform::db::Params values;
        values.reserve(row.size());
        for (qsizetype c = 0; c < columns_.size(); ++c) {
            if (size_t(c) >= row.size() || row[size_t(c)].first != columns_[c])
                throw platform::Error(platform::err::OperationNotAllowed,
                                      QStringLiteral("%1 の行の項目が揃っていません。").arg(table_));
            values.push_back(row[size_t(c)].second);
        }
        add(std::move(values), std::move(where));
    }
    // Bulk-inserts the rows; false when the table refused them (nothing of
    // them stays).
    bool tryWrite() { return exchange::outside::TryInsertOutsideRows(db_, table_, columns_, rows_); }
    // After a refusal: the rows one statement each up to the first refused,
    // its index and error.
    std::pair<size_t, platform::Error> firstRefused() const
    {
        const QString sql = exchange::outside::OutsideRowInsert(table_, columns_);
        for (size_t i = 0; i < rows_.size(); ++i) {
            try {
                db_.execute(sql, rows_[i]);
            } catch (const platform::Error& e) {
                return {i, e};
            }
        }
        return {rows_.size(), platform::Error(platform::err::OperationNotAllowed,
                                              QStringLiteral("%1 に行を書き込めませんでした。").arg(table_))};
    }
    const JxWhere& where(size_t i) const { return where_[i]; }
    size_t size() const { return rows_.size(); }

private:
    Connection& db_;
    QString table_;
    QStringList columns_;
    std::vector<platform::db::Params> rows_;
    std::vector<JxWhere> where_;
};

// The held rows of several tables, made interleaved, written a table at a
// time. A refusal names the record made first among every table's refused
// rows, as writing them one by one in the order made would have.
class JxHeldRows {
public:
    explicit JxHeldRows(Connection& db) : db_(db) {}
    // The rows of `table`: the columns of its first row.
    void add(const QString& table, const Row& row, JxWhere where)
    {
        auto it = std::find_if(tables_.begin(), tables_.end(), [&](const Held& h) { return h.table == table; });
        if (it == tables_.end()) {
            QStringList cols;
            for (const auto& [name, value] : row)
                cols << name;
            tables_.push_back({table, JxTableRows(db_, table, cols), {}});
            it = tables_.end() - 1;
        }
        it->made.push_back(made_++);
        it->rows.add(row, std::move(where));
    }
    void write()
    {
        std::vector<Held*> refused;
        for (Held& h : tables_)
            if (!h.rows.tryWrite())
                refused.push_back(&h);
        if (!refused.empty()) {
            size_t firstMade = SIZE_MAX;
            const JxWhere* where = nullptr;
            std::optional<platform::Error> error;
            for (Held* h : refused) {
                auto [i, e] = h->rows.firstRefused();
                const size_t m = i < h->made.size() ? h->made[i] : SIZE_MAX - 1;
                if (!error || m < firstMade) {
                    firstMade = m;
                    where = &h->rows.where(std::min(i, h->rows.size() - 1));
                    error = e;
                }
            }
            jxFail(where->what, where->section, where->line, *error);
        }
        tables_.clear();
        made_ = 0;
    }

private:
    struct Held {
        QString table;
        JxTableRows rows;
        std::vector<size_t> made; // the order each row was made in, over every table
    };
    Connection& db_;
    std::vector<Held> tables_;
    size_t made_ = 0;
};

// A name of a code (分類3) of one code class of a name table (分類1 "00",
// 分類2 "000"), and where it came from.
struct JxName {
    QString code;
    QString name;
    JxWhere where;
};

// The names over a stored row of their code and added where none is:
// the stored codes read in one statement, the renamed rows given their names
// by one statement and the new rows by one bulk insert. Where that cannot
// tell the rows apart exactly (a code twice, a stored code the database
// finds equal to one of them without being the same text) or a statement is
// refused, the names are written one by one in their order, so that the
// failure names the first refused.
void jxWriteNames(Connection& db, const QString& table, const QString& codeClass, const std::vector<JxName>& names)
{
    if (names.empty())
        return;
    const QString keys = QStringLiteral("ｺｰﾄﾞ分類 = ? AND 分類1 = ? AND 分類2 = ? AND ");
    const platform::db::Params keyValues{codeClass, QStringLiteral("00"), QStringLiteral("000")};
    auto oneByOne = [&] {
        for (const JxName& n : names) {
            try {
                platform::db::Params p{n.name};
                p.insert(p.end(), keyValues.begin(), keyValues.end());
                p.push_back(n.code);
                if (db.execute(QStringLiteral("UPDATE %1 SET 分類名称 = ? WHERE ").arg(table) + keys + QStringLiteral("分類3 = ?"), p)
                    == 0)
                    jxInsert(db, table,
                             {{QStringLiteral("ｺｰﾄﾞ分類"), codeClass},
                              {QStringLiteral("分類1"), QStringLiteral("00")},
                              {QStringLiteral("分類2"), QStringLiteral("000")},
                              {QStringLiteral("分類3"), n.code},
                              {QStringLiteral("分類名称"), n.name}});
            } catch (const platform::Error& e) {
                jxFail(n.where.what, n.where.section, n.where.line, e);
            }
        }
    };
    QSet<QString> wanted;
    std::vector<Value> codes;
    for (const JxName& n : names) {
        wanted.insert(n.code);
        codes.emplace_back(n.code);
    }
    if (size_t(wanted.size()) != names.size())
        return oneByOne();
    QSet<QString> stored;
    bool exact = true;
    try {
        for (const platform::db::KeyChunk& k : platform::db::keyChunks(codes, QStringLiteral("分類3"), codes.size())) {
            platform::db::Params p = keyValues;
            p.insert(p.end(), k.params.begin(), k.params.end());
            for (auto rs = db.query(QStringLiteral("SELECT 分類3 FROM %1 WHERE ").arg(table) + keys + k.condition, p);
                 exact && !rs->eof(); rs->moveNext()) {
                const QString code = rs->value(0).toDisplayText();
                exact = wanted.contains(code);
                stored.insert(code);
            }
        }
    } catch (const platform::Error&) {
        exact = false;
    }
    if (!exact)
        return oneByOne();
    std::vector<Value> renamedCodes;
    platform::db::Params cases;
    JxTableRows added(db, table, {QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"), QStringLiteral("分類3"),
                                  QStringLiteral("分類名称")});
    for (const JxName& n : names) {
        if (stored.contains(n.code)) {
            renamedCodes.emplace_back(n.code);
            cases.insert(cases.end(), {Value(n.code), Value(n.name)});
        } else {
            added.add(platform::db::Params{codeClass, QStringLiteral("00"), QStringLiteral("000"), n.code, n.name}, n.where);
        }
    }
    constexpr size_t kRowsAStatement = 128;
    bool renamed = true;
    try {
        for (const platform::db::KeyChunk& k : platform::db::keyChunks(renamedCodes, QStringLiteral("分類3"), kRowsAStatement)) {
            platform::db::Params p(cases.begin() + std::ptrdiff_t(2 * k.from), cases.begin() + std::ptrdiff_t(2 * k.to));
            p.insert(p.end(), keyValues.begin(), keyValues.end());
            p.insert(p.end(), k.params.begin(), k.params.end());
            db.execute(QStringLiteral("UPDATE %1 SET 分類名称 = CASE 分類3%2 END WHERE ")
                               .arg(table, QStringLiteral(" WHEN ? THEN ?").repeated(qsizetype(k.to - k.from)))
                           + keys + k.condition,
                       p);
        }
    } catch (const platform::Error&) {
        renamed = false;
    }
    if (!renamed)
        return oneByOne();
    if (!added.tryWrite()) {
        const auto [i, e] = added.firstRefused();
        const JxWhere& w = added.where(std::min(i, added.size() - 1));
        jxFail(w.what, w.section, w.line, e);
    }
}

} // namespace

QString JxWorkTypeTarget::summaryCode() const
{
    return shukei.size() == 3 ? shukei.right(2) : jxBlanks(2);
}

QString JxWorkTypeKey(const QString& code, const QString& detailCode)
{
    return code + QChar(u'\x1F') + detailCode;
}

const JxWorkTypeTarget& JxCodeConversions::workType(const MemberRec& m) const
{
    static const JxWorkTypeTarget none;
    const auto it = workTypes.constFind(JxWorkTypeKey(m.workType, m.detailCode));
    return it == workTypes.cend() ? none : *it;
}

QString JxCodeConversions::unit(const MemberRec& m) const { return units.value(m.unit); }

QString RoomKind_Conv(const QString& roomKind)
{
    if (roomKind == u"1")
        return QStringLiteral("1");
    if (roomKind == u"2")
        return QStringLiteral("0");
    return QStringLiteral("2");
}

bool Symbol_IsInvalid(const QString& symbol)
{
    for (const QChar ch : symbol) {
        const char16_t c = ch.unicode();
        const bool ok = c == u'\'' || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z');
        if (!ok)
            return true;
    }
    return false;
}

QString JxDisplayFormula(std::int32_t width, std::int32_t height)
{
    return Value::doubleText(width / 1000.0) + QLatin1Char('*') + Value::doubleText(height / 1000.0);
}

std::int64_t JxRoundedArea(std::int32_t width, std::int32_t height)
{
    const platform::Currency area = platform::Currency::fromDouble((width / 1000.0) * (height / 1000.0));
    return kyotu::RoundCur(Value(area), 0, kyotu::RoundMode::HalfUp).toInt();
}

void JxWriteOutline(Connection& db, const JxPreRead& data, const QDate& today)
{
    const QString project = QStringLiteral("[プロジェクト]");
    const QString building = QStringLiteral("[棟]");
    platform::Currency areas, floorAreas;
    int basement = 0, ordinary = 0, penthouse = 0;
    for (const BuildingRec& b : data.buildings) {
        areas = areas + b.buildingArea;
        floorAreas = floorAreas + b.totalFloorArea;
        basement = std::max(basement, b.basementFloors);
        ordinary = std::max(ordinary, b.ordinaryFloors);
        penthouse = std::max(penthouse, b.penthouseFloors);
    }
    const QString title = data.projects.empty() ? QString() : data.projects.front().title();
    try {
        jxInsert(db, QStringLiteral("O_共通概要A11"),
                 {{QStringLiteral("区分"), QStringLiteral("A1")},
                  {QStringLiteral("戸数"), jxRight(QStringLiteral("0"), 5)},
                  {QStringLiteral("資料延容積"), QStringLiteral("100")},
                  {QStringLiteral("資料外壁面積"), QStringLiteral("100")},
                  {QStringLiteral("連番"), 1},
                  {QStringLiteral("枝番"), 0},
                  {QStringLiteral("指示"), QStringLiteral("1")},
                  {QStringLiteral("工事NO年"), jxZero(today.year(), 4)},
                  {QStringLiteral("工事NO月"), jxZero(today.month(), 2)},
                  {QStringLiteral("工事NO日"), jxZero(today.day(), 2)},
                  {QStringLiteral("工事NO棟"), jxBlanks(1)},
                  {QStringLiteral("工事名称"), func::SjisCutB(title, 40)},
                  {QStringLiteral("資料用途ｺｰﾄﾞ"), jxRight(QStringLiteral("0"), 2)},
                  {QStringLiteral("資料構造ｺｰﾄﾞ"), QStringLiteral("0")},
                  {QStringLiteral("資料建築面積"), jxTimes100(areas).toString()},
                  {QStringLiteral("資料延床面積"), jxTimes100(floorAreas).toString()},
                  {QStringLiteral("SEQNO"), 1}});
    } catch (const platform::Error& e) {
        jxFail(QStringLiteral("工事概要"), project, 0, e);
    }
    try {
        jxInsert(db, QStringLiteral("O_共通概要A12"),
                 {{QStringLiteral("区分"), QStringLiteral("A1")},
                  {QStringLiteral("連番"), 1},
                  {QStringLiteral("枝番"), 0},
                  {QStringLiteral("指示"), QStringLiteral("2")},
                  {QStringLiteral("階構成地下"), QStringLiteral("B%1").arg(basement)},
                  {QStringLiteral("階構成一般"), jxRight(QString::number(ordinary), 2)},
                  {QStringLiteral("階構成PH"), QStringLiteral("P%1").arg(penthouse)},
                  {QStringLiteral("SEQNO"), 1}});
    } catch (const platform::Error& e) {
        jxFail(QStringLiteral("階構成"), building, 0, e);
    }
    // A finish class a building (O_概要２, one bulk insert), named by the
    // building's name, also over a name the name master gave the class.
    // Each building's class row comes before its name, so a refused class
    // row is named only when no earlier building's name was refused.
    JxTableRows classes(db, QStringLiteral("O_概要２"),
                        {QStringLiteral("区分"), QStringLiteral("仕上区分コード"), QStringLiteral("仕上区分名称"),
                         QStringLiteral("資料建築面積"), QStringLiteral("資料外壁面積"), QStringLiteral("資料延床面積"),
                         QStringLiteral("資料延容積"), QStringLiteral("資料戸数"), QStringLiteral("SEQNO")});
    std::vector<JxName> names;
    int i = 0;
    for (const BuildingRec& b : data.buildings) {
        ++i;
        const QString name = func::SjisCutB(b.name, 40);
        const JxWhere where{QStringLiteral("仕上区分"), building + QStringLiteral(" 棟ID ") + b.buildingId, 0};
        classes.add(platform::db::Params{QStringLiteral("A5"), 10 + i, name, jxRight(jxTimes100(b.buildingArea).toString(), 7),
                                         jxRight(QStringLiteral("100"), 7), jxRight(jxTimes100(b.totalFloorArea).toString(), 8),
                                         jxRight(QStringLiteral("100"), 9), jxRight(QStringLiteral("0"), 5), i},
                    where);
        names.push_back({jxZero(10 + i, 3), name, where});
    }
    if (!classes.tryWrite()) {
        const auto [refused, e] = classes.firstRefused();
        names.resize(std::min(refused, names.size()));
        jxWriteNames(db, QStringLiteral("区分名称"), QStringLiteral("B"), names);
        const JxWhere& w = classes.where(std::min(refused, classes.size() - 1));
        jxFail(w.what, w.section, w.line, e);
    }
    jxWriteNames(db, QStringLiteral("区分名称"), QStringLiteral("B"), names);
    if (!data.buildings.empty()) {
        try {
            db.execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_内部仕上区分集計 = ?, V4_Opt_外部仕上区分集計 = ?, "
                                      "V4_Opt_雑仕上区分集計 = ?, V4_Opt_仕上区分既定値_内部 = ?, "
                                      "V4_Opt_仕上区分既定値_外部 = ?, V4_Opt_仕上区分既定値_雑 = ?"),
                       {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), 11, 11, 11});
        } catch (const platform::Error& e) {
            jxFail(QStringLiteral("集計設定"), building, 0, e);
        }
    }
}

namespace {

struct JxBodyGroup {
    QString symbol, io;
    int count = 0;
    int replacement = 0;
};

struct JxItemGroup {
    QString symbol;
    int count = 0;
    int replacement = 0;
};

QString jxGroupSymbol(const QString& symbol, int replacement)
{
    return replacement > 0 ? QStringLiteral("K%1").arg(replacement) : symbol;
}

QString jxMaterialClass(const QString& kind)
{
    if (kind.size() == 1 && kind[0] >= u'2' && kind[0] <= u'6')
        return QString(QChar(kind[0].unicode() - 1));
    return jxBlanks(1);
}

} // namespace

void JxWriteFittings(Connection& db, const JxPreRead& data, const JxCodeConversions& codes, bool merge)
{
    const QString section = QStringLiteral("[建具・開口接続情報]");
    struct Placed {
        const ConnectionRec* c;
        const OpeningRec* o;
        QString io;
    };
    std::vector<Placed> placed;
    placed.reserve(data.connections.size());
    // Placements per symbol and inside/outside code, of any opening kind: the multiplier of a merged body.
    QHash<QString, int> placements;
    for (const ConnectionRec& c : data.connections) {
        const OpeningRec& o = data.Opening_Find(c.buildingId, c.openingId);
        const QString io = RoomKind_Conv(data.Room_Find(c.buildingId, c.roomId).roomKind);
        placed.push_back({&c, &o, io});
        ++placements[o.symbol + QChar(u'\x1F') + io];
    }

    std::vector<JxBodyGroup> bodies;
    std::vector<JxItemGroup> items;
    QHash<QString, int> bodyIndex, itemIndex;
    int s = 0;
    int replacements = 0;
    JxHeldRows held(db);
    for (const Placed& p : placed) {
        const OpeningRec& o = *p.o;
        const MemberRec& m = data.Member_Find(o.memberId);
        const JxWorkTypeTarget& w = codes.workType(m);
        try {
            if (o.kind == u"1") {
                const QString key = o.symbol + QChar(u'\x1F') + p.io;
                int g = bodyIndex.value(key);
                bool first = false;
                if (g > 0) {
                    ++bodies[static_cast<size_t>(g - 1)].count;
                } else {
                    bodies.push_back({o.symbol, p.io, 1, Symbol_IsInvalid(o.symbol) ? ++replacements : 0});
                    g = static_cast<int>(bodies.size());
                    bodyIndex.insert(key, g);
                    first = true;
                }
                if (merge && !first)
                    continue;
                const JxBodyGroup& group = bodies[static_cast<size_t>(g - 1)];
                const int mult = merge ? placements.value(key) : 1;
                ++s;
                held.add(QStringLiteral("O_建具拾１"),
                         {{QStringLiteral("区分"), QStringLiteral("C1")},
                          {QStringLiteral("連番"), g},
                          {QStringLiteral("枝番"), 0},
                          {QStringLiteral("建具記号"), fittings::codec::Symbol(jxGroupSymbol(o.symbol, group.replacement))},
                          {QStringLiteral("ﾀｲﾌﾟ１"), jxBlanks(2)},
                          {QStringLiteral("ﾀｲﾌﾟ２"), jxBlanks(2)},
                          {QStringLiteral("仕上区分ｺｰﾄﾞ"), 0},
                          {QStringLiteral("階ｺｰﾄﾞ1"), jxBlanks(2)},
                          {QStringLiteral("階ｺｰﾄﾞ2"), jxBlanks(2)},
                          {QStringLiteral("本体科目コード"), w.kamoku},
                          {QStringLiteral("本体場所名称ｺｰﾄﾞ"), jxBlanks(3)},
                          {QStringLiteral("本体材料名称コード"), jxBlanks(6)},
                          {QStringLiteral("本体規格名称コード"), jxBlanks(6)},
                          {QStringLiteral("本体集計コード"), w.summaryCode()},
                          {QStringLiteral("建具形状"), o.shape == u"2" ? QStringLiteral("13") : jxBlanks(1)},
                          {QStringLiteral("本体巾"), jxRight(QString::number(o.width), 6)},
                          {QStringLiteral("本体高さ"), jxRight(QString::number(o.height), 6)},
                          {QStringLiteral("本体増減巾"), jxBlanks(6)},
                          {QStringLiteral("本体増減高さ"), jxBlanks(6)},
                          {QStringLiteral("内外"), p.io == u"2" ? jxBlanks(1) : p.io},
                          {QStringLiteral("本体個所"), jxRight(QStringLiteral("1"), 3)},
                          {QStringLiteral("巾木指示"), p.c->skirtingFlag == u"1" ? QStringLiteral("1") : jxBlanks(1)},
                          {QStringLiteral("附属科目コード"), jxBlanks(3)},
                          {QStringLiteral("材料区分"), jxBlanks(1)},
                          {QStringLiteral("附属材料名称コード"), jxBlanks(6)},
                          {QStringLiteral("附属規格名称コード"), jxBlanks(6)},
                          {QStringLiteral("指示係数"), jxBlanks(5)},
                          {QStringLiteral("材料形状"), jxBlanks(1)},
                          {QStringLiteral("単位"), jxBlanks(1)},
                          {QStringLiteral("符号"), jxBlanks(1)},
                          {QStringLiteral("附属巾"), jxBlanks(6)},
                          {QStringLiteral("附属高さ"), jxBlanks(6)},
                          {QStringLiteral("附属個所"), jxBlanks(3)},
                          {QStringLiteral("附属集計コード"), jxBlanks(2)},
                          {QStringLiteral("本体場所名称"), jxBlanks(24)},
                          {QStringLiteral("本体材料名称"), func::SjisCutB(m.name, 64)},
                          {QStringLiteral("本体規格名称"), func::SjisCutB(m.spec, 64)},
                          {QStringLiteral("附属材料名称"), jxBlanks(64)},
                          {QStringLiteral("附属規格名称"), jxBlanks(64)},
                          {QStringLiteral("建具面積"), platform::Currency{}},
                          {QStringLiteral("数量"), jxBlanks(20)},
                          {QStringLiteral("細目"), jxBlanks(8)},
                          {QStringLiteral("細目枝番"), 0},
                          {QStringLiteral("SEQNO"), s},
                          {QStringLiteral("LOGIN"), jxBlanks(20)},
                          {QStringLiteral("排他区分"), 1},
                          {QStringLiteral("キー１"), s},
                          {QStringLiteral("キー２"), group.count},
                          {QStringLiteral("計算式"), QString()},
                          {QStringLiteral("倍数"), jxRight(QString::number(mult), 3)},
                          {QStringLiteral("合計数量"), QString::number(mult * JxRoundedArea(o.width, o.height))},
                          {QStringLiteral("附属計算式"), jxBlanks(50)},
                          {QStringLiteral("附属倍数"), jxBlanks(3)},
                          {QStringLiteral("附属合計数量"), jxBlanks(20)},
                          {QStringLiteral("表示計算式"), JxDisplayFormula(o.width, o.height)}},
                         {QStringLiteral("建具"), section, p.c->line});
            } else {
                int g = itemIndex.value(o.symbol);
                if (g > 0) {
                    ++items[static_cast<size_t>(g - 1)].count;
                } else {
                    items.push_back({o.symbol, 1, Symbol_IsInvalid(o.symbol) ? ++replacements : 0});
                    g = static_cast<int>(items.size());
                    itemIndex.insert(o.symbol, g);
                }
                const JxItemGroup& group = items[static_cast<size_t>(g - 1)];
                const QString quantity = o.quantity.toString();
                ++s;
                held.add(QStringLiteral("O_建具拾２"),
                         {{QStringLiteral("区分"), QStringLiteral("C1")},
                          {QStringLiteral("連番"), g},
                          {QStringLiteral("枝番"), group.count},
                          {QStringLiteral("建具記号"), fittings::codec::Symbol(jxGroupSymbol(o.symbol, group.replacement))},
                          {QStringLiteral("ﾀｲﾌﾟ１"), jxBlanks(2)},
                          {QStringLiteral("ﾀｲﾌﾟ２"), jxBlanks(2)},
                          {QStringLiteral("仕上区分ｺｰﾄﾞ"), 0},
                          {QStringLiteral("階ｺｰﾄﾞ1"), jxBlanks(2)},
                          {QStringLiteral("階ｺｰﾄﾞ2"), jxBlanks(2)},
                          {QStringLiteral("本体科目コード"), jxBlanks(3)},
                          {QStringLiteral("本体場所名称ｺｰﾄﾞ"), jxBlanks(3)},
                          {QStringLiteral("本体材料名称コード"), jxBlanks(6)},
                          {QStringLiteral("本体規格名称コード"), jxBlanks(6)},
                          {QStringLiteral("本体集計コード"), jxBlanks(2)},
                          {QStringLiteral("建具形状"), jxBlanks(1)},
                          {QStringLiteral("本体巾"), jxBlanks(6)},
                          {QStringLiteral("本体高さ"), jxBlanks(6)},
                          {QStringLiteral("本体増減巾"), jxBlanks(6)},
                          {QStringLiteral("本体増減高さ"), jxBlanks(6)},
                          {QStringLiteral("内外"), jxBlanks(1)},
                          {QStringLiteral("本体個所"), jxBlanks(3)},
                          {QStringLiteral("巾木指示"), jxBlanks(1)},
                          {QStringLiteral("附属科目コード"), w.kamoku},
                          {QStringLiteral("材料区分"), jxMaterialClass(o.kind)},
                          {QStringLiteral("附属材料名称コード"), jxBlanks(6)},
                          {QStringLiteral("附属規格名称コード"), jxBlanks(6)},
                          {QStringLiteral("指示係数"), jxBlanks(5)},
                          {QStringLiteral("材料形状"), jxBlanks(1)},
                          {QStringLiteral("単位"), codes.unit(m)},
                          {QStringLiteral("符号"), jxBlanks(1)},
                          {QStringLiteral("附属巾"), jxBlanks(6)},
                          {QStringLiteral("附属高さ"), jxBlanks(6)},
                          {QStringLiteral("附属個所"), jxBlanks(3)},
                          {QStringLiteral("附属集計コード"), w.summaryCode()},
                          {QStringLiteral("本体場所名称"), jxBlanks(24)},
                          {QStringLiteral("本体材料名称"), jxBlanks(64)},
                          {QStringLiteral("本体規格名称"), jxBlanks(64)},
                          {QStringLiteral("附属材料名称"), func::SjisCutB(m.name, 64)},
                          {QStringLiteral("附属規格名称"), func::SjisCutB(m.spec, 64)},
                          {QStringLiteral("建具面積"), platform::Currency{}},
                          {QStringLiteral("数量"), quantity},
                          {QStringLiteral("細目"), jxBlanks(8)},
                          {QStringLiteral("細目枝番"), 0},
                          {QStringLiteral("SEQNO"), s},
                          {QStringLiteral("キー１"), g},
                          {QStringLiteral("キー２"), group.count},
                          {QStringLiteral("計算式"), QStringLiteral("0")},
                          {QStringLiteral("倍数"), jxBlanks(3)},
                          {QStringLiteral("合計数量"), jxBlanks(20)},
                          {QStringLiteral("附属計算式"), quantity},
                          {QStringLiteral("附属倍数"), jxRight(QStringLiteral("1"), 3)},
                          {QStringLiteral("附属合計数量"), quantity},
                          {QStringLiteral("表示計算式"), jxBlanks(50)}},
                         {QStringLiteral("建具"), section, p.c->line});
            }
        } catch (const platform::Error& e) {
            // A row held before it that is refused is the first failure.
            held.write();
            jxFail(QStringLiteral("建具"), section, p.c->line, e);
        }
    }
    held.write();
}

namespace {

struct JxUsage {
    QString partCode, partName;
    std::int32_t finishId = 0;
};

// The finishes the building parts use, each (part code, finish id) once, in the order of first use.
std::vector<JxUsage> jxFinishUsage(const JxPreRead& data)
{
    std::vector<JxUsage> out;
    QSet<QString> seen;
    auto add = [&](const QString& code, const QString& name, std::int32_t finish) {
        if (seen.contains(code + QChar(u'\x1F') + QString::number(finish)))
            return;
        seen.insert(code + QChar(u'\x1F') + QString::number(finish));
        out.push_back({code, name, finish});
    };
    for (const PartRec& r : data.parts) {
        add(r.partCode, r.partName, r.finishId);
        if (r.skirtingFlag == u"1")
            add(QStringLiteral("2030"), QStringLiteral("巾木"), r.skirtingFinishId);
        if (r.corniceFlag == u"1")
            add(QStringLiteral("2090"), QStringLiteral("廻り縁"), r.corniceFinishId);
    }
    return out;
}

// The detail columns of a finish-list row: 細目内１ … 細目無９ 5 blanks, their 枝番 0.
void jxAddDetailColumns(Row& row)
{
    for (const char16_t* group : {u"細目内", u"細目外", u"細目雑", u"細目無"}) {
        for (int m = 1; m <= 9; ++m) {
            const QString col = QString::fromUtf16(group) + QChar(char16_t(0xFF10 + m));
            row.emplace_back(col, jxBlanks(5));
            row.emplace_back(col + QStringLiteral("枝番"), 0);
        }
    }
}

// The next finish-list key, and the next line of the same finish or the first
// of a new one; true for a first line.
bool jxNextListLine(JxRunCounters& n, bool sameFinish)
{
    ++n.listKey;
    if (sameFinish) {
        ++n.finishLine;
    } else {
        ++n.finishNo;
        n.finishLine = 1;
    }
    return n.finishLine == 1;
}

// The cells in which the finish-list rows of parts, partitions and miscellaneous items differ.
struct JxListCells {
    QString tablePart, finishCode, listPart, listFinish, nameCodeKamoku, specClass, unit, factor;
};

// One O_仕上ﾘｽﾄB1 row at the counters' key, finish and line.
Row jxListRow(const JxRunCounters& n, bool first, const JxListCells& c, const MemberRec& m, const JxWorkTypeTarget& w)
{
    Row row = {{QStringLiteral("キー１"), n.listKey},
               {QStringLiteral("区分"), QStringLiteral("B1")},
               {QStringLiteral("連番"), n.finishNo},
               {QStringLiteral("枝番"), n.finishLine},
               {QStringLiteral("仕上表部位ｺｰﾄﾞ"), c.tablePart},
               {QStringLiteral("仕上表仕上ｺｰﾄﾞ"), c.finishCode},
               {QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ"), c.listPart},
               {QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ"), c.listFinish},
               {QStringLiteral("場所名称ｺｰﾄﾞ"), jxBlanks(3)},
               {QStringLiteral("場所名称"), jxBlanks(24)},
               {QStringLiteral("仕上名称ｺｰﾄﾞ科目"), c.nameCodeKamoku},
               {QStringLiteral("仕上名称ｺｰﾄﾞ材料"), jxBlanks(3)},
               {QStringLiteral("振替科目"), w.kamoku},
               {QStringLiteral("資料有無"), first ? QStringLiteral("1") : jxBlanks(1)},
               {QStringLiteral("集計ｺｰﾄﾞ"), w.summaryCode()},
               {QStringLiteral("仕上名称"), func::SjisCutB(m.name, 64)},
               {QStringLiteral("規格名称ｺｰﾄﾞ分類"), c.specClass},
               {QStringLiteral("規格名称ｺｰﾄﾞ規格"), jxBlanks(3)},
               {QStringLiteral("規格名称"), func::SjisCutB(m.spec, 64)},
               {QStringLiteral("単位"), c.unit},
               {QStringLiteral("変換係数"), c.factor},
               {QStringLiteral("内訳数量"), jxBlanks(5)},
               {QStringLiteral("改行数"), Value::null()}};
    jxAddDetailColumns(row);
    row.insert(row.end(), {{QStringLiteral("SEQNO"), n.listKey},
                           {QStringLiteral("罫線指示"), first ? 1 : 0},
                           {QStringLiteral("出力順ＮＯ"), jxBlanks(10)},
                           {QStringLiteral("部位別集計編集ﾌﾗｸﾞ"), jxBlanks(1)},
                           {QStringLiteral("科目別集計編集ﾌﾗｸﾞ"), jxBlanks(1)},
                           {QStringLiteral("単価"), platform::Currency{}},
                           {QStringLiteral("備考"), jxBlanks(20)},
                           {QStringLiteral("集計先部位ｺｰﾄﾞ"), jxBlanks(3)},
                           {QStringLiteral("合成ﾌﾗｸﾞ"), 0},
                           {QStringLiteral("結合ﾌﾗｸﾞ"), 0}});
    return row;
}

} // namespace

namespace {

// The finish-list rows of layer lines whose finish the usage list holds (the
// building parts' or the partitions'); partitions leave the two name-code
// columns empty and give every line after the first the factor "1000".
void jxWriteListRows(Connection& db, const JxPreRead& data, const JxCodeConversions& codes, JxRunCounters& n,
                     const std::vector<LayerRec>& layers, const std::vector<JxUsage>& usage, bool partitions)
{
    QHash<std::int32_t, qsizetype> firstUse;
    for (size_t i = 0; i < usage.size(); ++i)
        if (!firstUse.contains(usage[i].finishId))
            firstUse.insert(usage[i].finishId, static_cast<qsizetype>(i));
    // The rows held and bulk-inserted together; a refused row is named as
    // the row-by-row insert named it (what failed before a refusal is
    // reported after the rows made before it are written).
    JxHeldRows held(db);
    const QString what = QStringLiteral("仕上リスト");
    const QString section = partitions ? QStringLiteral("[間仕切リスト]") : QStringLiteral("[仕上下地リスト]");
    QString previousUnit;
    try {
        for (size_t i = 0; i < layers.size(); ++i) {
            const LayerRec& f = layers[i];
            const auto use = firstUse.constFind(f.finishId);
            if (use == firstUse.cend())
                continue;
            const bool first = jxNextListLine(n, i > 0 && layers[i - 1].finishId == f.finishId);
            const MemberRec& m = data.Member_Find(f.memberId);
            const QString part = codes.parts.value(usage[static_cast<size_t>(*use)].partCode);
            const JxWorkTypeTarget& w = codes.workType(m);
            const QString unit = codes.unit(m);
            const bool unitWritten = first || unit != previousUnit;
            const QString finishCode = jxZero(f.finishId, 10);
            const Row row = jxListRow(n, first,
                                      {part, finishCode, first ? part : QString(), first ? finishCode : QString(),
                                       partitions ? QString() : jxBlanks(3), partitions ? QString() : jxBlanks(3),
                                       unitWritten ? unit : jxBlanks(1),
                                       !first && (unitWritten || partitions) ? QStringLiteral("1000") : QString()},
                                      m, w);
            held.add(QStringLiteral("O_仕上ﾘｽﾄB1"), row, {what, section + QStringLiteral(" 仕上ID ") + QString::number(f.finishId), 0});
            previousUnit = unit;
        }
    } catch (...) {
        held.write();
        throw;
    }
    held.write();
}

} // namespace

void JxWriteFinishList(Connection& db, const JxPreRead& data, const JxCodeConversions& codes, JxRunCounters& n)
{
    jxWriteListRows(db, data, codes, n, data.finishLayers, jxFinishUsage(data), false);
}

namespace {

// The layer lines of each finish, in file order.
QHash<std::int32_t, std::vector<const LayerRec*>> jxLayersByFinish(const std::vector<LayerRec>& layers)
{
    QHash<std::int32_t, std::vector<const LayerRec*>> out;
    for (const LayerRec& f : layers)
        out[f.finishId].push_back(&f);
    return out;
}

QString jxQuotient(platform::Currency c) { return Value::doubleText(c.toDouble() / 1000.0); }

// What one take-off line carries besides its keys.
struct JxLine {
    QString partCode; // outside part code of the item
    const LayerRec* layer = nullptr;
    bool first = false;
    bool full = true;
    QString formula;
    int roomKey = 0; // p: 連番Ｄ１
    int item = 0;    // l: 連番Ｄ９
    int key = 0;     // t
    int seq = 0;     // q
    int key1 = 0;    // the room's key (0: roomKey)
    int key2 = 0;    // the item's key in the room (0: item)
    // A miscellaneous line: no part codes, its finish and member of its own, the unit on every line.
    bool misc = false;
    std::int32_t miscFinish = 0;
    QString miscMember;
};

JxLine jxMakeLine(const QString& partCode, const LayerRec* layer, bool first, bool full, int roomKey, int item, int key,
                  int seq)
{
    JxLine x;
    x.partCode = partCode;
    x.layer = layer;
    x.first = first;
    x.full = full;
    x.formula = QStringLiteral("0");
    x.roomKey = roomKey;
    x.item = item;
    x.key = key;
    x.seq = seq;
    return x;
}

// The take-off lines of a step, held until the step has made them all:
// each room's lines then get the line values and item totals (行計, 計) the
// take-off screen works out and stores for them, and are written in the
// order they were made. A failed row names the step, section and record
// it was made for.
class JxLineBuffer {
public:
    explicit JxLineBuffer(Connection& db) : db_(db) {}
    using Where = JxWhere;
    // `category` is the room's: the first line of a room sets it.
    void add(platform::db::Params values, int key1, int category, Where where)
    {
        categories_.try_emplace(key1, category);
        rows_.push_back(std::move(values));
        where_.push_back(std::move(where));
    }
    void write()
    {
        const QStringList& cols = takeoff::screen::lineColumns();
        outside::SetOutsideLineTotals(db_, cols, rows_, [this](long long key1) { return categories_.at(int(key1)); });
        JxTableRows rows(db_, QStringLiteral("O_仕上拾Ｄ９"), cols);
        for (size_t i = 0; i < rows_.size(); ++i)
            rows.add(std::move(rows_[i]), std::move(where_[i]));
        rows_.clear();
        where_.clear();
        categories_.clear();
        if (!rows.tryWrite()) {
            const auto [i, e] = rows.firstRefused();
            const JxWhere& w = rows.where(std::min(i, rows.size() - 1));
            jxFail(w.what, w.section, w.line, e);
        }
    }

private:
    Connection& db_;
    std::vector<platform::db::Params> rows_;
    std::vector<Where> where_;
    std::unordered_map<int, int> categories_;
};

// The values of a row in the order of lineColumns(); the rows of
// jxLineRow name the same columns in the same order every time.
platform::db::Params jxInLineColumns(const Row& row)
{
    static const std::vector<size_t> at = [&] {
        std::vector<size_t> v(row.size());
        const QStringList& cols = takeoff::screen::lineColumns();
        for (size_t i = 0; i < row.size(); ++i)
            v[i] = size_t(cols.indexOf(row[i].first));
        return v;
    }();
    platform::db::Params out(at.size());
    for (size_t i = 0; i < row.size(); ++i)
        out[at[i]] = row[i].second;
    return out;
}

// One O_仕上拾Ｄ９ row into the step's lines; `previousUnit` is the unit of the line built before it.
void jxInsertLine(JxLineBuffer& lines, const JxPreRead& data, const JxCodeConversions& codes, const JxLine& x,
                  const QString& previousUnit, int category, JxLineBuffer::Where where)
{
    const MemberRec& m = data.Member_Find(x.misc ? x.miscMember : x.layer->memberId);
    const QString part = x.misc ? jxBlanks(3) : codes.parts.value(x.partCode);
    const JxWorkTypeTarget& w = codes.workType(m);
    const QString unit = codes.unit(m);
    const QString finishCode = jxZero(x.misc ? x.miscFinish : x.layer->finishId, 10);
    const bool unitWritten = x.misc || (x.full && (x.first || unit != previousUnit));
    const int key1 = x.key1 ? x.key1 : x.roomKey;
    const Row row =
             {{QStringLiteral("区分"), QStringLiteral("D9")},
              {QStringLiteral("連番Ｄ１"), x.roomKey},
              {QStringLiteral("連番Ｄ９"), x.item},
              {QStringLiteral("枝番"), x.key},
              {QStringLiteral("仕上部位ｺｰﾄﾞ"), part},
              {QStringLiteral("仕上仕上ｺｰﾄﾞ"), finishCode},
              {QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), x.misc ? part : x.full && x.first ? part.trimmed() : QString()},
              {QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), x.full && x.first ? finishCode : QString()},
              {QStringLiteral("場所名称ｺｰﾄﾞ"), jxBlanks(3)},
              {QStringLiteral("場所名称"), jxBlanks(24)},
              {QStringLiteral("仕上名称ｺｰﾄﾞ科目"), jxBlanks(3)},
              {QStringLiteral("仕上名称ｺｰﾄﾞ材料"), jxBlanks(3)},
              {QStringLiteral("振替科目"), x.full ? w.kamoku : QString()},
              {QStringLiteral("資料有無"), x.full && x.first ? QStringLiteral("1") : jxBlanks(1)},
              // The summary code of the line's cost item, as its finish-list
              // entry carries it: a line with the cost item and no summary
              // code fails the check whenever the cost item has summary levels.
              {QStringLiteral("集計ｺｰﾄﾞ"), x.full ? w.summaryCode() : jxBlanks(2)},
              {QStringLiteral("仕上名称"), x.full ? func::SjisCutB(m.name, 64) : QString()},
              {QStringLiteral("規格名称ｺｰﾄﾞ分類"), jxBlanks(3)},
              {QStringLiteral("規格名称ｺｰﾄﾞ規格"), jxBlanks(3)},
              {QStringLiteral("規格名称"), x.full ? func::SjisCutB(m.spec, 64) : QString()},
              {QStringLiteral("単位"), unitWritten ? unit : jxBlanks(1)},
              {QStringLiteral("変換係数"),
               !x.misc && x.full && !x.first && unitWritten ? QStringLiteral("1000") : QString()},
              {QStringLiteral("メモ"), QString()},
              {QStringLiteral("自動演算"), QString()},
              {QStringLiteral("増減式"), x.formula},
              {QStringLiteral("行計"), QStringLiteral("0")},
              {QStringLiteral("計"), QStringLiteral("0")},
              {QStringLiteral("ＳＥＱＮＯ"), x.seq},
              {QStringLiteral("ＳＥＱＮＯＳｕｂ"), x.seq},
              {QStringLiteral("罫線指示"), x.first ? 1 : 0},
              {QStringLiteral("キー１"), key1},
              {QStringLiteral("キー２"), x.key2 ? x.key2 : x.item},
              {QStringLiteral("キー３"), x.key},
              {QStringLiteral("集計先部位ｺｰﾄﾞ"), jxBlanks(3)},
              {QStringLiteral("ﾏｲﾅｽ部位"), jxBlanks(3)},
              {QStringLiteral("ﾏｲﾅｽ仕上"), jxBlanks(10)},
              {QStringLiteral("ﾏｲﾅｽ仕上計"), QStringLiteral("0")},
              {QStringLiteral("合成ﾌﾗｸﾞ"), 0},
              {QStringLiteral("結合ﾌﾗｸﾞ"), 0}};
    lines.add(jxInLineColumns(row), key1, category, std::move(where));
}

// The room row of the take-off shared by rooms and pseudo-rooms.
Row jxRoomRow(int number, int finishClass, const QString& floor, const QString& roomNo, const QString& name,
              const QString& ceiling, int key)
{
    return {{QStringLiteral("区分"), QStringLiteral("D1")},
            {QStringLiteral("連番"), number},
            {QStringLiteral("枝番"), 0},
            {QStringLiteral("仕上区分ｺｰﾄﾞ"), finishClass},
            {QStringLiteral("階ｺｰﾄﾞ1"), floor},
            {QStringLiteral("階ｺｰﾄﾞ2"), jxBlanks(2)},
            {QStringLiteral("部屋ＮＯ"), roomNo},
            {QStringLiteral("元の部屋階"), jxBlanks(2)},
            {QStringLiteral("元の部屋部屋ＮＯ"), jxBlanks(4)},
            {QStringLiteral("部屋名称ｺｰﾄﾞ"), jxBlanks(3)},
            {QStringLiteral("部屋名称"), func::SjisCutB(name, 40)},
            {QStringLiteral("場所名称ｺｰﾄﾞ"), jxBlanks(3)},
            {QStringLiteral("場所名称"), jxBlanks(24)},
            {QStringLiteral("個所"), QStringLiteral("1")},
            {QStringLiteral("最大寸法Ｘ"), jxBlanks(5)},
            {QStringLiteral("最大寸法Ｙ"), jxBlanks(5)},
            {QStringLiteral("ﾀｲﾌﾟ"), jxBlanks(5)},
            {QStringLiteral("増減寸法Ｘ"), jxBlanks(5)},
            {QStringLiteral("増減寸法Ｙ"), jxBlanks(5)},
            {QStringLiteral("天井"), ceiling},
            {QStringLiteral("巾木"), jxBlanks(5)},
            {QStringLiteral("部分別ｺｰﾄﾞ"), jxBlanks(3)},
            {QStringLiteral("ＳＥＱＮＯ"), key},
            {QStringLiteral("ＬＯＧＩＮ"), QString()},
            {QStringLiteral("排他区分"), 0},
            {QStringLiteral("キー１"), key},
            {QStringLiteral("キー２"), key},
            {QStringLiteral("D1_Chk"), 0},
            {QStringLiteral("部位別集計編集ﾌﾗｸﾞ1"), jxBlanks(1)},
            {QStringLiteral("部位別集計編集ﾌﾗｸﾞ2"), jxBlanks(1)},
            {QStringLiteral("部位別集計編集キー１"), 0},
            {QStringLiteral("備考"), QString()},
            {QStringLiteral("ショットコード"), 0},
            {QStringLiteral("新旧フラグ"), 1}};
}

// The empty shape of the room of `key`.
Row jxShapeRow(int key)
{
    Row row = {{QStringLiteral("部屋形状キー１"), key}};
    for (char16_t side = u'A'; side <= u'T'; ++side)
        row.emplace_back(QString(QChar(side)), platform::Currency{});
    return row;
}

// A room id or building id of the file as a whole number; a refusal when it is none.
int jxWholeId(const QString& text, const QString& what)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw platform::Error(platform::err::TypeMismatch, QStringLiteral("%1が数値ではありません。").arg(what));
    return v;
}

} // namespace

void JxWriteRooms(Connection& db, const JxPreRead& data, const JxCodeConversions& codes, JxRunCounters& n)
{
    const QString roomSection = QStringLiteral("[部屋情報]");
    // The room key of every room, and the parts of each room in file order.
    std::vector<int> roomKeys(data.rooms.size(), 0);
    JxHeldRows held(db);
    for (size_t i = 0; i < data.rooms.size(); ++i) {
        const RoomRec& r = data.rooms[i];
        ++n.room;
        roomKeys[i] = n.room;
        const QString io = RoomKind_Conv(r.roomKind);
        const int number = n.room + (io == u"1" ? 10000 : io == u"2" ? 20000 : 0);
        const QString floor = io == u"1" ? QStringLiteral("GG") : io == u"2" ? QStringLiteral("ZZ") : jxRight(r.floorCode, 2);
        const platform::Currency perimeter = platform::Currency::fromDouble(r.perimeter.toDouble() / 1000.0);
        const platform::Currency wall =
            platform::Currency::fromDouble(r.perimeter.toDouble() / 1000.0 * (r.ceilingHeight.toDouble() / 1000.0));
        try {
            Row row = jxRoomRow(number, jxWholeId(r.buildingId, QStringLiteral("棟ID")) + 10, floor,
                                jxRight(QString::number(r.roomId), 4), r.name,
                                // Centimetres cut toward zero (2450 mm: 245).
                                jxRight(QString::number(static_cast<long long>(r.ceilingHeight.scaled / 100000)), 5),
                                n.room);
            const std::pair<const char*, Value> quantities[] = {
                {"床面積", r.floorArea}, {"周長", perimeter}, {"壁面積", wall}, {"床数量", 0}, {"床床面積当", 0},
                {"巾木数量", 0}, {"巾木周長当", 0}, {"廻縁数量", 0}, {"廻縁周長当", 0}, {"天井数量", 0},
                {"天井床面積当", 0}, {"壁数量", 0}, {"壁壁面積当", 0}, {"壁床面積当", 0}, {"壁巾木影響無", wall}};
            for (const auto& [col, v] : quantities)
                row.emplace_back(QString::fromUtf8(col), v);
            const JxWhere where{QStringLiteral("部屋"), roomSection + QStringLiteral(" 部屋ID ") + QString::number(r.roomId), 0};
            held.add(QStringLiteral("O_仕上拾Ｄ１"), row, where);
            if (io == u"0")
                held.add(QStringLiteral("O_部屋形状"), jxShapeRow(n.room), where);
        } catch (const platform::Error& e) {
            held.write();
            jxFail(QStringLiteral("部屋"), roomSection + QStringLiteral(" 部屋ID ") + QString::number(r.roomId), 0, e);
        }
        n.maxRoomId = std::max(n.maxRoomId, r.roomId);
    }
    held.write();

    // The parts grouped by their room, rooms in file order, parts in file order within a room.
    QHash<QString, size_t> roomOf;
    for (size_t i = data.rooms.size(); i-- > 0;)
        roomOf.insert(data.rooms[i].buildingId + QChar(u'\x1F') + QString::number(data.rooms[i].roomId), i);
    std::vector<std::vector<const PartRec*>> partsOfRoom(data.rooms.size());
    for (const PartRec& r : data.parts) {
        const auto it = roomOf.constFind(r.buildingId + QChar(u'\x1F') + QString::number(r.roomId));
        if (it == roomOf.cend())
            throw platform::Error(platform::err::ItemNotFound,
                                  QStringLiteral("部位の書き込みに失敗しました。[部位情報](%1行目)\r部屋が[部屋情報]に存在しません。")
                                      .arg(r.line));
        partsOfRoom[*it].push_back(&r);
    }

    const QHash<std::int32_t, std::vector<const LayerRec*>> layers = jxLayersByFinish(data.finishLayers);
    const std::vector<const LayerRec*> none;
    auto layersOf = [&](std::int32_t finish) -> const std::vector<const LayerRec*>& {
        const auto it = layers.constFind(finish);
        return it == layers.cend() ? none : *it;
    };
    QString previousUnit;
    const PartRec empty;
    const PartRec* prev = &empty;
    int prevRoom = 0; // room key of prev (0: none)
    bool started = false;
    JxLineBuffer lines(db);
    int category = 0; // of the room whose parts are built
    auto build = [&](const JxLine& x, bool write, const PartRec& r) {
        const MemberRec& m = data.Member_Find(x.layer->memberId);
        if (write) {
            try {
                jxInsertLine(lines, data, codes, x, previousUnit, category,
                             {QStringLiteral("部位"), QStringLiteral("[部位情報]"), r.line});
            } catch (const platform::Error& e) {
                jxFail(QStringLiteral("部位"), QStringLiteral("[部位情報]"), r.line, e);
            }
            n.lastItem = n.item;
            ++n.lineKey;
        }
        previousUnit = codes.unit(m);
    };
    for (size_t ri = 0; ri < data.rooms.size(); ++ri) {
        const int roomKey = roomKeys[ri];
        category = RoomKind_Conv(data.rooms[ri].roomKind).toInt();
        for (const PartRec* rp : partsOfRoom[ri]) {
            const PartRec& r = *rp;
            const bool sameRoom = started && prevRoom == roomKey;
            ++n.lineSeq;
            if (!started) {
                n.roomGroup = roomKey;
                n.item = 1;
                n.lineKey = 1;
                started = true;
            } else if (sameRoom) {
                if (prev->finishId != r.finishId)
                    ++n.item;
            } else {
                n.roomGroup = roomKey;
                n.item = 1;
            }
            // The main item.
            const bool continuation =
                sameRoom && prev->finishId == r.finishId && prev->skirtingFinishId == 0 && prev->corniceFinishId == 0;
            for (const LayerRec* f : layersOf(r.finishId)) {
                JxLine x = jxMakeLine(r.partCode, f, n.item != n.lastItem, !continuation, n.roomGroup, n.item, n.lineKey,
                                      n.lineSeq);
                bool carries = false;
                if (x.first) {
                    if (r.quantityKind == u"1") {
                        x.formula = r.area.toString();
                        carries = r.area.scaled != 0;
                    } else if (r.length1.scaled != 0) {
                        x.formula = jxQuotient(r.length1);
                        carries = true;
                    } else if (r.length2.scaled != 0) {
                        x.formula = jxQuotient(r.length2);
                        carries = true;
                    }
                }
                build(x, !sameRoom || prev->finishId != r.finishId || carries, r);
            }
            n.lastItem = 0;
            // Skirting and cornice as items of their own.
            struct Extra {
                bool on;
                std::int32_t finish;
                const char* code;
                platform::Currency length;
            };
            for (const Extra& e : {Extra{r.skirtingFlag == u"1", r.skirtingFinishId, "2030", r.length2},
                                   Extra{r.corniceFlag == u"1", r.corniceFinishId, "2090", r.length1}}) {
                if (!e.on)
                    continue;
                ++n.lineSeq;
                if (r.finishId != e.finish)
                    ++n.item;
                for (const LayerRec* f : layersOf(e.finish)) {
                    JxLine x = jxMakeLine(QString::fromLatin1(e.code), f, n.item != n.lastItem, r.finishId != e.finish,
                                          n.roomGroup, n.item, n.lineKey, n.lineSeq);
                    bool carries = false;
                    if (x.first) {
                        x.formula = jxQuotient(e.length);
                        carries = e.length.scaled != 0;
                    }
                    build(x, r.finishId != e.finish || carries, r);
                }
                n.lastItem = 0;
            }
            prev = &r;
            prevRoom = roomKey;
        }
    }
    lines.write();
}

namespace {

// A pseudo-room of partitions or miscellaneous items: no dimensions, no quantities.
Row jxPseudoRoomRow(int number, int finishClass, const QString& floor, int roomNo, const QString& name, int key)
{
    Row row = jxRoomRow(number, finishClass, floor, jxRight(QString::number(roomNo), 4), name, jxBlanks(5), key);
    for (const char* col : {"床面積", "周長", "壁面積", "床数量", "床床面積当", "巾木数量", "巾木周長当", "廻縁数量",
                            "廻縁周長当", "天井数量", "天井床面積当", "壁数量", "壁壁面積当", "壁床面積当", "壁巾木影響無"})
        row.emplace_back(QString::fromUtf8(col), platform::Currency{});
    return row;
}

} // namespace

void JxWritePartitions(Connection& db, const JxPreRead& data, const JxCodeConversions& codes, JxRunCounters& n)
{
    const QString section = QStringLiteral("[間仕切]");
    // 1-2: the finish list of the partitions' finishes.
    std::vector<JxUsage> usage;
    QSet<QString> seen;
    for (const PartitionRec& x : data.partitions) {
        const QString key = x.partCode + QChar(u'\x1F') + QString::number(x.finishId);
        if (!seen.contains(key)) {
            seen.insert(key);
            usage.push_back({x.partCode, x.partName, x.finishId});
        }
    }
    jxWriteListRows(db, data, codes, n, data.partitionLayers, usage, true);

    // The cell of a partition: floor, kind slot and building; its room key and its item counter.
    std::vector<QString> floors(data.partitions.size());
    std::vector<QString> cells(data.partitions.size());
    std::vector<QString> kinds(data.partitions.size());
    for (size_t i = 0; i < data.partitions.size(); ++i) {
        const PartitionRec& x = data.partitions[i];
        floors[i] = x.floor;
        kinds[i] = RoomKind_Conv(x.roomKind);
        try {
            const int building = jxWholeId(x.buildingId, QStringLiteral("棟ID"));
            const int floor = kinds[i] == u"0" ? jxWholeId(x.floor, QStringLiteral("階")) : 0;
            const int slot = kinds[i] == u"0" ? 0 : kinds[i] == u"1" ? 1 : 2;
            cells[i] = QStringLiteral("%1/%2/%3").arg(floor).arg(slot).arg(building);
        } catch (const platform::Error& e) {
            jxFail(QStringLiteral("間仕切"), section + QStringLiteral(" %1件目").arg(i + 1), 0, e);
        }
    }
    auto newGroup = [&](size_t i) {
        if (i == 0)
            return true;
        const PartitionRec& x = data.partitions[i];
        const PartitionRec& y = data.partitions[i - 1];
        return x.buildingId != y.buildingId || x.roomKind != y.roomKind || floors[i] != floors[i - 1];
    };

    // 3: the pseudo-rooms, with the shapes of the floors' rooms, held and
    // written a table at a time.
    QHash<QString, int> roomKey, itemCount;
    int z = n.maxRoomId;
    JxHeldRows held(db);
    for (size_t i = 0; i < data.partitions.size(); ++i) {
        if (!newGroup(i))
            continue;
        ++z;
        ++n.room;
        if (roomKey.value(cells[i]) != 0)
            continue;
        roomKey.insert(cells[i], n.room);
        const QString& io = kinds[i];
        if (io == u"1")
            floors[i] = QStringLiteral("GG");
        else if (io == u"2")
            floors[i] = QStringLiteral("ZZ");
        const int number = n.room + (io == u"1" ? 10000 : io == u"2" ? 20000 : 0);
        const JxWhere where{QStringLiteral("間仕切"), section + QStringLiteral(" %1件目").arg(i + 1), 0};
        held.add(QStringLiteral("O_仕上拾Ｄ１"),
                 jxPseudoRoomRow(number, data.partitions[i].buildingId.trimmed().toInt() + 10, jxRight(floors[i], 2), z,
                                 QStringLiteral("間仕切"), n.room),
                 where);
        if (io == u"0")
            held.add(QStringLiteral("O_部屋形状"), jxShapeRow(n.room), where);
    }
    held.write();

    // 4: the lines.
    const QHash<std::int32_t, std::vector<const LayerRec*>> layers = jxLayersByFinish(data.partitionLayers);
    QString previousUnit;
    JxLineBuffer lines(db);
    for (size_t i = 0; i < data.partitions.size(); ++i) {
        const PartitionRec& x = data.partitions[i];
        ++n.lineSeq;
        if (newGroup(i)) {
            ++n.roomGroup;
            n.item = 1;
            ++itemCount[cells[i]];
        } else if (x.finishId != data.partitions[i - 1].finishId) {
            ++n.item;
            ++itemCount[cells[i]];
        }
        // A new group (a room's new item) always names its finish.
        const bool full = newGroup(i) || x.buildingId != data.partitions[i - 1].buildingId
            || x.finishId != data.partitions[i - 1].finishId || floors[i] != floors[i - 1];
        for (const LayerRec* f : layers.value(x.finishId)) {
            JxLine line = jxMakeLine(x.partCode, f, n.item != n.lastItem, full, n.roomGroup, n.item, n.lineKey, n.lineSeq);
            line.key1 = roomKey.value(cells[i]);
            line.key2 = itemCount.value(cells[i]);
            const QString where = section + QStringLiteral(" %1件目").arg(i + 1);
            try {
                jxInsertLine(lines, data, codes, line, previousUnit, kinds[i].toInt(), {QStringLiteral("間仕切"), where, 0});
            } catch (const platform::Error& e) {
                jxFail(QStringLiteral("間仕切"), where, 0, e);
            }
            previousUnit = codes.unit(data.Member_Find(f->memberId));
            n.lastItem = n.item;
            ++n.lineKey;
        }
        n.lastItem = 0;
    }
    lines.write();
}

void JxWriteMisc(Connection& db, const JxPreRead& data, const JxCodeConversions& codes, JxRunCounters& n)
{
    const QString section = QStringLiteral("[雑・金物]");
    const std::vector<MiscRec>& misc = data.miscs;
    auto where = [&](size_t i) { return section + QStringLiteral(" %1件目").arg(i + 1); };
    // 1: each line one finish-list line; consecutive lines of one finish id
    // one finish. The rows held and bulk-inserted together, as the pseudo-
    // rooms after them.
    JxHeldRows held(db);
    QString previousUnit;
    try {
        for (size_t i = 0; i < misc.size(); ++i) {
            const MiscRec& x = misc[i];
            const bool first = jxNextListLine(n, i > 0 && misc[i - 1].finishId == x.finishId);
            const MemberRec& m = data.Member_Find(x.memberId);
            const JxWorkTypeTarget& w = codes.workType(m);
            const QString unit = codes.unit(m);
            const bool unitWritten = first || unit != previousUnit;
            const QString finishCode = jxZero(x.finishId, 10);
            const Row row = jxListRow(n, first,
                                      {jxBlanks(3), finishCode, jxBlanks(3), first ? finishCode : QString(), QString(),
                                       jxBlanks(3), unitWritten ? unit : jxBlanks(1), first ? QString() : jxBlanks(6)},
                                      m, w);
            held.add(QStringLiteral("O_仕上ﾘｽﾄB1"), row, {QStringLiteral("雑・金物の仕上リスト"), where(i), 0});
            previousUnit = unit;
        }
    } catch (...) {
        held.write();
        throw;
    }
    held.write();

    // 2-3: a room per building and group of consecutive lines, numbered per building, and the lines
    // joined to it by its key.
    int z = 0;
    int room = 0;
    JxLineBuffer lines(db);
    for (size_t i = 0; i < misc.size(); ++i) {
        const MiscRec& x = misc[i];
        ++n.room;
        const bool newBuilding = i == 0 || x.buildingId != misc[i - 1].buildingId;
        if (newBuilding)
            ++z;
        try {
            if (newBuilding || x.group != misc[i - 1].group) {
                room = n.room;
                held.add(QStringLiteral("O_仕上拾Ｄ１"),
                         jxPseudoRoomRow(n.room + 20000, jxWholeId(x.buildingId, QStringLiteral("棟ID")) + 10,
                                         QStringLiteral("ZZ"), z, QStringLiteral("雑・金物"), n.room),
                         {QStringLiteral("雑・金物"), where(i), 0});
                n.item = 1;
            } else if (x.finishId != misc[i - 1].finishId) {
                ++n.item;
            }
            ++n.lineSeq;
            ++n.roomGroup;
            JxLine line = jxMakeLine(x.partCode, nullptr, true, true, room, n.item, n.lineKey, n.lineSeq);
            line.misc = true;
            line.miscFinish = x.finishId;
            line.miscMember = x.memberId;
            jxInsertLine(lines, data, codes, line, QString(), 2, {QStringLiteral("雑・金物"), where(i), 0});
        } catch (const platform::Error& e) {
            held.write();
            jxFail(QStringLiteral("雑・金物"), where(i), 0, e);
        }
        ++n.lineKey;
    }
    held.write();
    lines.write();
}

void JxWriteCostItems(Connection& db, const JxCodeConversions& codes)
{
    const std::vector<JxWorkTypeRow>& table = codes.workTypeTable;
    // Work types converted to one cost item and summary code share their
    // outline-3 row: the structure holds each path once, and a second row
    // of the same path is refused by the check as a duplicate. The codes a
    // row leaves blank stand for those of the row written before it.
    // The rows are held and bulk-inserted together, a refused one named by
    // its place as the row-by-row inserts named it.
    QSet<QString> written;
    const JxWorkTypeTarget* before = nullptr;
    JxHeldRows held(db);
    int j = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const JxWorkTypeRow& row = table[i];
        if (row.kind != u"1" || row.pattern != codes.pattern)
            continue;
        const QString shukei = row.target.shukei.right(2).trimmed();
        const QString norm = shukei.isEmpty() ? QString() : QString::number(JxToLong(shukei));
        const QChar sep(u'\x1F');
        const QString path = row.target.shumoku.trimmed() + sep + row.target.kamoku.trimmed() + sep + norm;
        if (written.contains(path))
            continue;
        written.insert(path);
        ++j;
        const bool first = !before || before->shumoku != row.target.shumoku;
        const bool second = first || before->kamoku != row.target.kamoku;
        before = &row.target;
        held.add(QStringLiteral("O_概要３"),
                 {{QStringLiteral("区分"), QStringLiteral("A2")},
                  {QStringLiteral("連番"), j},
                  {QStringLiteral("集計ｺｰﾄﾞ1"), first ? jxRight(row.target.shumoku, 2) : jxBlanks(3)},
                  {QStringLiteral("集計ｺｰﾄﾞ2"), second ? row.target.kamoku : jxBlanks(3)},
                  {QStringLiteral("集計ｺｰﾄﾞ3"), jxRight(norm, 3)},
                  {QStringLiteral("集計ｺｰﾄﾞ4"), jxBlanks(3)},
                  {QStringLiteral("集計ｺｰﾄﾞ5"), jxBlanks(3)},
                  {QStringLiteral("集計ｺｰﾄﾞ6"), jxBlanks(3)},
                  {QStringLiteral("明細区分"), 0},
                  {QStringLiteral("内外集計"), 0},
                  {QStringLiteral("仕上区分集計"), 0},
                  {QStringLiteral("SEQNO"), j}},
                 {QStringLiteral("科目"), QStringLiteral("工種コード %1件目").arg(j), 0});
    }
    held.write();
    // The rows are written as summary type 1 (種目, 科目, 集計). A project
    // without a chosen type would load none of them for its checks, so
    // every cost item would be refused: it gets type 1. A chosen type stays.
    if (j > 0) {
        try {
            db.execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_科目別集計ﾀｲﾌﾟ = ? "
                                      "WHERE V4_Opt_科目別集計ﾀｲﾌﾟ IS NULL OR V4_Opt_科目別集計ﾀｲﾌﾟ = ?"),
                       {1, 0});
        } catch (const platform::Error& e) {
            jxFail(QStringLiteral("集計設定"), QStringLiteral("集計ﾀｲﾌﾟ"), 0, e);
        }
    }
}

void JxWritePartNames(Connection& db, const JxCodeConversions& codes)
{
    QSet<QString> met;
    std::vector<JxName> names;
    for (const JxPartRow& row : codes.partTable) {
        const bool earlier = met.contains(row.part);
        met.insert(row.part);
        if (earlier || row.kind != u"1" || row.pattern != codes.pattern)
            continue;
        names.push_back({row.part, row.name, {QStringLiteral("部位名称"), QStringLiteral("部位コード ") + row.part, 0}});
    }
    jxWriteNames(db, QStringLiteral("部位名称"), QStringLiteral("4"), names);
}

void Data_Write(Connection& db, const JxPreRead& data, const JxCodeConversions& codes, const JxWriteOptions& options,
                const std::function<bool(int)>& progress)
{
    JxRunCounters n;
    auto step = [&](int percent) {
        if (progress && !progress(percent))
            throw platform::Error(0, platform::kStopped);
    };
    db.beginWriteTrans();
    try {
        JxWriteOutline(db, data, options.today);
        step(76);
        JxWriteCostItems(db, codes);
        step(78);
        JxWritePartNames(db, codes);
        step(80);
        JxWriteFittings(db, data, codes, options.mergeFittings);
        step(84);
        JxWriteFinishList(db, data, codes, n);
        step(86);
        JxWriteRooms(db, data, codes, n);
        step(90);
        JxWritePartitions(db, data, codes, n);
        step(96);
        JxWriteMisc(db, data, codes, n);
        // The new rooms' and lines' branch numbers as every other writer of
        // the take-off leaves them, inside the import's transaction.
        eda_no_set::D1D9_EdaNoSetAndReNum(db);
        step(100);
        db.commitTrans();
    } catch (...) {
        if (db.inTransaction()) {
            try {
                db.rollbackTrans();
            } catch (...) {
            }
        }
        throw;
    }
}

} // namespace exchange::jx
