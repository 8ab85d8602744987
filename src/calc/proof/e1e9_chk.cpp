#include "calc/proof/e1e9_chk.h"

#include "app/code_names.h"
#include "calc/proof/check_rows.h"
#include "calc/proof/k_errchk_tests.h"
#include "calc/run/steps.h"
#include "platform/error.h"
#include "takeoff/expand/cell_text.h"

#include <QHash>
#include <array>
#include <QSet>
#include <optional>

namespace {

using platform::Value;
using proof::CheckRun;
using proof::Rows;
using cell_text::blank;
using cell_text::rtrimmed;
using platform::fieldtext::text;
using cell_text::trimmed;

struct Rule {
    const char* column;
    int rule;
    const char16_t* code;
    bool checkedRunOnly = false; // left out of the run without the formula check
};
struct PairRule {
    const char* first;
    const char* second;
    int rule;
    const char16_t* code;
    bool checkedRunOnly = false;
};

const Rule kRooms[] = {
    {"階ｺｰﾄﾞ1", 1, u"E10010"},        {"階ｺｰﾄﾞ2", 1, u"E10050"},          {"部屋NO", 3, u"E10120"},
    {"元の部屋階", 1, u"E10240"},      {"元の部屋部屋NO", 3, u"E10170"},    {"部屋名称ｺｰﾄﾞ", 500, u"E10200"},
    {"個所", 3, u"E10210"},            {"部分別ｺｰﾄﾞ", 8, u"E10230"},        {"階ｺｰﾄﾞ1", 115, u"E10020"},
    {"階ｺｰﾄﾞ1", 102, u"E10030"},      {"階ｺｰﾄﾞ1", 103, u"E10040"},        {"階ｺｰﾄﾞ2", 101, u"E10060"},
    {"階ｺｰﾄﾞ2", 102, u"E10090"},      {"階ｺｰﾄﾞ2", 103, u"E10090"},        {"階ｺｰﾄﾞ2", 107, u"E10100"},
    {"階ｺｰﾄﾞ2", 108, u"E10110"},      {"部屋NO", 109, u"E10130"},          {"元の部屋階", 101, u"E10140"},
    {"元の部屋階", 102, u"E10150"},    {"元の部屋階", 103, u"E10160"},      {"部分別ｺｰﾄﾞ", 114, u"E10220"},
    {"元の部屋部屋NO", 116, u"E10250"}, {"仕上区分ｺｰﾄﾞ", 200, u"E10260"},   {"仕上区分ｺｰﾄﾞ", 119, u"E10262"},
    {"場所名称ｺｰﾄﾞ", 117, u"E10270"},
};
const PairRule kRoomPairs[] = {{"元の部屋階", "元の部屋部屋NO", 113, u"E10180"}};

const Rule kLines[] = {
    {"木材振替科目", 201, u"E90020"},   {"木材振替科目", 202, u"E90480"}, {"木材単位", 207, u"E90150"},
    {"木材寸法縦", 208, u"E90160"},     {"木材寸法縦", 209, u"E90450"},   {"木材寸法横", 208, u"E90170"},
    {"木材寸法横", 209, u"E90460"},     {"木材寸法長", 208, u"E90180"},   {"木材寸法長", 210, u"E90470"},
    {"個所", 208, u"E90190"},           {"余長個所", 208, u"E90200"},     {"塗装振替科目", 201, u"E90210"},
    {"塗装振替科目", 202, u"E90490"},   {"塗装名称ｺｰﾄﾞ科目", 520, u"E90250"}, {"塗装規格ｺｰﾄﾞ分類", 520, u"E90300"},
    {"形状", 224, u"E90360"},           {"塗装単位", 207, u"E90370"},     {"塗装寸法長", 208, u"E90410", true},
    {"塗装寸法長", 228, u"E90680"},     {"塗装寸法高", 208, u"E90440"},   {"塗装寸法高", 228, u"E90690"},
    {"木材振替科目", 301, u"E90010"},   {"木材振替科目", 302, u"E90040"}, {"木材振替科目", 303, u"E90500"},
    {"木材規格名称", 306, u"E90510"},   {"木材単位", 306, u"E90520"},     {"木材寸法縦", 306, u"E90530"},
    {"木材寸法横", 306, u"E90540"},     {"木材寸法長", 306, u"E90550"},   {"個所", 306, u"E90560"},
    {"余長個所", 306, u"E90570"},       {"塗装振替科目", 302, u"E90230"}, {"塗装振替科目", 314, u"E90580"},
    {"塗装規格名称", 314, u"E90590"},   {"形状", 314, u"E90600"},         {"塗装単位", 314, u"E90610"},
    {"指示", 319, u"E90400"},           {"塗装寸法長", 320, u"E90430"},   {"塗装寸法長", 321, u"E90620"},
    {"塗装寸法高", 321, u"E90630"},     {"指示", 226, u"E90390"},         {"塗装単位", 322, u"E90700"},
    {"集計コード", 323, u"E90650"},     {"塗装集計コード", 323, u"E90670"}, {"集計コード", 307, u"E90640"},
    {"塗装集計コード", 308, u"E90660"}, {"木材単位", 324, u"E90150"},     {"木材単位", 325, u"E90370"},
    {"木材材料名称", 400, u"E91000"},   {"塗装名称", 410, u"E91010"},     {"木材振替科目", 990, u"M99999"},
    {"塗装振替科目", 990, u"M99999"},   {"木材場所ｺｰﾄﾞ", 420, u"E91220"},
};
const PairRule kLinePairs[] = {
    {"木材名称ｺｰﾄﾞ科目", "木材名称ｺｰﾄﾞ材料", 535, u"E90080"}, {"木材規格ｺｰﾄﾞ科目", "木材規格ｺｰﾄﾞ規格", 540, u"E90130"},
    {"塗装規格ｺｰﾄﾞ分類", "塗装規格ｺｰﾄﾞ規格", 540, u"E90320"}, {"塗装名称ｺｰﾄﾞ科目", "塗装名称ｺｰﾄﾞ材料", 535, u"E90270"},
    {"木材規格ｺｰﾄﾞ科目", "木材規格ｺｰﾄﾞ規格", 210, u"E90510"}, {"塗装単位", "塗装寸法長", 222, u"E90410", true},
    {"塗装名称", "木材材料名称", 250, u"E90720"},             {"塗装単位", "形状", 260, u"E91100"},
    {"木材材料名称", "木材単位", 600, u"E90150"},
};

const Rule kLiteRooms[] = {
    {"階ｺｰﾄﾞ1", 1, u"E10010"},   {"階ｺｰﾄﾞ2", 1, u"E10050"},   {"部屋NO", 3, u"E10120"},    {"部分別ｺｰﾄﾞ", 8, u"E10230"},
    {"階ｺｰﾄﾞ1", 115, u"E10020"}, {"階ｺｰﾄﾞ1", 102, u"E10030"}, {"階ｺｰﾄﾞ1", 103, u"E10040"}, {"階ｺｰﾄﾞ2", 101, u"E10060"},
    {"階ｺｰﾄﾞ2", 102, u"E10090"}, {"階ｺｰﾄﾞ2", 103, u"E10090"}, {"階ｺｰﾄﾞ2", 107, u"E10100"}, {"階ｺｰﾄﾞ2", 108, u"E10110"},
    {"部屋NO", 109, u"E10130"},   {"部分別ｺｰﾄﾞ", 114, u"E10220"}, {"仕上区分ｺｰﾄﾞ", 200, u"E10260"},
    {"仕上区分ｺｰﾄﾞ", 119, u"E10262"},
};
const Rule kLiteLines[] = {
    {"木材振替科目", 201, u"E90020"}, {"木材振替科目", 202, u"E90480"}, {"塗装振替科目", 201, u"E90210"},
    {"塗装振替科目", 202, u"E90490"}, {"塗装名称ｺｰﾄﾞ科目", 520, u""},   {"塗装規格ｺｰﾄﾞ分類", 520, u""},
    {"木材振替科目", 302, u"E90040"}, {"木材振替科目", 303, u"E90500"}, {"塗装振替科目", 302, u"E90230"},
    {"塗装振替科目", 314, u"E90580"}, {"集計コード", 323, u"E90650"},   {"塗装集計コード", 323, u"E90670"},
    {"集計コード", 307, u"E90640"},   {"塗装集計コード", 308, u"E90660"},
};

// The columns a rule reads beside its own (a pair rule's beside its two).
std::vector<const char*> singleReads(int rule)
{
    switch (rule) {
    case 107: case 108: case 119: case 200:
        return {"階ｺｰﾄﾞ1"};
    case 109:
        return {"仕上区分ｺｰﾄﾞ", "階ｺｰﾄﾞ1", "階ｺｰﾄﾞ2"};
    case 116: case 302:
        return {"キー１"};
    case 207: case 314:
        return {"塗装名称"};
    case 301:
        return {"連番E1"};
    case 303: case 306:
        return {"木材材料名称"};
    case 307:
        return {"キー１", "木材振替科目"};
    case 308:
        return {"キー１", "塗装振替科目"};
    case 319: case 321:
        return {"形状"};
    case 320:
        return {"指示"};
    case 322:
        return {"指示", "塗装単位"};
    case 324:
        return {"木材名称ｺｰﾄﾞ材料", "木材単位"};
    case 325:
        return {"塗装名称ｺｰﾄﾞ材料", "塗装単位"};
    case 400:
        return {"木材単位"};
    case 410:
        return {"塗装単位"};
    default:
        return {};
    }
}
std::vector<const char*> pairReads(int rule)
{
    switch (rule) {
    case 210:
        return {"木材名称ｺｰﾄﾞ科目", "木材名称ｺｰﾄﾞ材料"};
    case 222:
        return {"形状"};
    default:
        return {};
    }
}

// Every column the rules read, and the keys the walk reads (`keys`): only
// these are read from the table.
QStringList readColumns(const Rule* rules, size_t nRules, const PairRule* pairs, size_t nPairs,
                        std::initializer_list<const char*> keys)
{
    QStringList out;
    const auto add = [&](const char* c) {
        if (const QString name = QString::fromUtf8(c); !out.contains(name))
            out << name;
    };
    for (const char* k : keys)
        add(k);
    add("SEQNO");
    add("区分");
    for (size_t r = 0; r < nRules; ++r) {
        add(rules[r].column);
        for (const char* c : singleReads(rules[r].rule))
            add(c);
    }
    for (size_t p = 0; p < nPairs; ++p) {
        add(pairs[p].first);
        add(pairs[p].second);
        for (const char* c : pairReads(pairs[p].rule))
            add(c);
    }
    return out;
}

bool digit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isGGZZ(const QString& f) { return f == u"GG" || f == u"ZZ"; }
bool singleBlank(const QString& s) { return s == u" "; }

// Blank passes; otherwise digits, blanks and "." only, and not all "0".
bool numeric(const QString& v)
{
    if (blank(v))
        return true;
    return K_ERRCHK::AreNum(v) && !K_ERRCHK::AreZero(v);
}

// Empty, or digits, blanks, "." and "-" where a digit is followed only by a
// digit or ".".
bool decimal(const QString& v)
{
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        if (!digit(c) && c != u' ' && c != u'.' && c != u'-')
            return false;
        if (digit(c) && i + 1 < v.size() && !digit(v[i + 1]) && v[i + 1] != u'.')
            return false;
    }
    return true;
}

// The number a text begins with (after blanks), 0 when none.
double number(const QString& v)
{
    const QStringView t = cell_text::trimmedView(v);
    qsizetype n = 0;
    bool digitsOnly = true;
    while (n < t.size() && (digit(t[n]) || t[n] == u'.' || (n == 0 && t[n] == u'-'))) {
        digitsOnly = digitsOnly && digit(t[n]);
        ++n;
    }
    // Most dimensions are a few digits: their number is exact without the
    // text conversion.
    if (digitsOnly && n <= 15) {
        qint64 whole = 0;
        for (qsizetype i = 0; i < n; ++i)
            whole = whole * 10 + (t[i].unicode() - u'0');
        return static_cast<double>(whole);
    }
    return t.left(n).toDouble();
}

// The rules whose answer is kept for the values they read: those that look
// something up (a name, the outline, a room, a floor, a finish class). The
// others cost less than the keeping; of the look-ups, those of 114 and 201
// ask again after an error box (207 keeps its passes: a unit found stays
// found), and the rules that mark the floors of a room (109) or compare
// with the rooms before the row (113) are asked on every row.
bool answerKept(int rule)
{
    switch (rule) {
    case 8: case 103: case 108: case 116: case 117: case 119: case 200: case 202: case 207: case 301: case 302:
    case 307: case 308: case 323: case 420: case 500: case 520: case 535: case 540:
        return true;
    default:
        return false;
    }
}
// Of the rules whose answer is kept, those that ask again after a failure
// (a unit the unit master lacks is looked up, and told, on every line).
bool passKeptOnly(int rule) { return rule == 207; }

// The value of column `at` of a row whose values are `row`, one after
// another (a row of a RowSource); Null for a column the query lacks.
const Value kNoValue;
inline const Value& cellOf(const Value* row, int at) { return at < 0 ? kNoValue : row[at]; }

// True when two values are the same: a text handed out again by the read
// (a column's repeated text comes as one shared text) is the same at once.
bool sameValue(const Value& a, const Value& b)
{
    if (a.isText() && b.isText()) {
        const QString &x = a.asText(), &y = b.asText();
        return (x.constData() == y.constData() && x.size() == y.size()) || x == y;
    }
    return a == b;
}

// The answer of one rule for the values it read last (its own column and
// those it reads beside it): the same values give the same answer, as the
// rules read nothing else that changes while a table is walked. A rule
// whose failure is asked again keeps its passing answers only.
class Answer {
public:
    void prepare(const proof::RowSource& rows, int own, const std::vector<const char*>& beside, bool kept, bool passOnly)
    {
        kept_ = kept;
        passOnly_ = passOnly;
        if (!kept)
            return; // never kept: find() has nothing to give
        at_.assign(1, own);
        for (const char* c : beside)
            at_.push_back(rows.column(c));
        values_.resize(at_.size());
    }
    // The kept answer when the row whose values are `row` holds the values
    // it was given for.
    bool find(const Value* row, bool& pass) const
    {
        if (!set_)
            return false;
        for (size_t k = 0; k < at_.size(); ++k)
            if (!sameValue(cellOf(row, at_[k]), values_[k]))
                return false;
        pass = pass_;
        return true;
    }
    void keep(const Value* row, bool pass)
    {
        if (!kept_)
            return;
        if (passOnly_ && !pass) {
            set_ = false;
            return;
        }
        for (size_t k = 0; k < at_.size(); ++k)
            values_[k] = cellOf(row, at_[k]);
        pass_ = pass;
        set_ = true;
    }

private:
    std::vector<int> at_;
    std::vector<Value> values_;
    bool kept_ = false, passOnly_ = false, set_ = false, pass_ = true;
};

// The columns the rules read beside their own, by their place in the row
// (found once a walk).
enum Beside {
    kKey1, kClass, kRoomSeq, kPaintUnit, kPaintName, kPaintMaterialCode, kShape, kInstruction, kWoodUnit,
    kWoodMaterialCode, kWoodNameCode, kWoodMaterial, kFloor1, kFloor2, kWoodCost, kPaintCost, kBesides
};
const char* const kBesideNames[kBesides] = {"キー１", "仕上区分ｺｰﾄﾞ", "連番E1", "塗装単位", "塗装名称", "塗装名称ｺｰﾄﾞ材料",
                                           "形状", "指示", "木材単位", "木材名称ｺｰﾄﾞ材料", "木材名称ｺｰﾄﾞ科目",
                                           "木材材料名称", "階ｺｰﾄﾞ1", "階ｺｰﾄﾞ2", "木材振替科目", "塗装振替科目"};

struct RoomRow {
    QString tag;   // "  1" exterior, "  2" interior, "  3" miscellaneous
    QString cls;   // effective finish class right-aligned in three
};

class Check {
public:
    Check(CheckRun& run, bool light) : run_(run), light_(light) {}

    int main()
    {
        bool levelE = false;
        proof::inCheckTransaction(run_, [&] {
            prepare();
            const QStringList roomColumns = light_ ? readColumns(kLiteRooms, std::size(kLiteRooms), nullptr, 0, {"部屋NO", "階ｺｰﾄﾞ1"})
                                                   : readColumns(kRooms, std::size(kRooms), kRoomPairs, std::size(kRoomPairs),
                                                                 {"部屋NO", "階ｺｰﾄﾞ1"});
            Rows rooms(run_.calc, QStringLiteral("O_木材拾E1"), roomColumns, QStringLiteral("キー２, キー１"));
            if (rooms.size() == 0)
                return;
            for (int i = 0; i < rooms.size(); ++i)
                if (const QString k = rtrimmed(text(rooms.at(i, QStringLiteral("部屋NO"))) + text(rooms.at(i, QStringLiteral("階ｺｰﾄﾞ1"))));
                    !roomByNoFloor_.contains(k))
                    roomByNoFloor_.insert(k, i);
            if (light_)
                levelE = walkRules(rooms, kLiteRooms, std::size(kLiteRooms), nullptr, 0) || levelE;
            else
                levelE = walkRules(rooms, kRooms, std::size(kRooms), kRoomPairs, std::size(kRoomPairs)) || levelE;
            const QStringList lineColumns = light_ ? readColumns(kLiteLines, std::size(kLiteLines), nullptr, 0, {})
                                                   : readColumns(kLines, std::size(kLines), kLinePairs, std::size(kLinePairs), {});
            // The lines are walked a chunk at a time.
            proof::RowWindow lines(run_.calc, QStringLiteral("O_木材拾E9"), lineColumns, QStringLiteral("キー１, キー２"));
            if (light_)
                levelE = walkRules(lines, kLiteLines, std::size(kLiteLines), nullptr, 0) || levelE;
            else
                levelE = walkRules(lines, kLines, std::size(kLines), kLinePairs, std::size(kLinePairs)) || levelE;
        });
        return levelE ? 99 : 0;
    }

private:
    // The room groups, the room table, the occupancy of the floors and the
    // options the rules read.
    void prepare()
    {
        const auto option = [&](const char* column) {
            auto rs = run_.calc.query(QStringLiteral("SELECT ") + QString::fromUtf8(column) + QStringLiteral(" FROM オプションＶ４"));
            return rs->eof() ? QString() : trimmed(rs->value(0));
        };
        floorMode_ = trimmed(run_.settings.options.kaibetuSiji);
        sumInterior_ = option("V4_Opt_内部仕上区分集計");
        sumExterior_ = option("V4_Opt_外部仕上区分集計");
        sumMisc_ = option("V4_Opt_雑仕上区分集計");
        {
            auto rs = run_.calc.query(QStringLiteral("SELECT 階構成地下, 階構成一般, 階構成PH FROM O_共通概要A12"));
            if (!rs->eof()) {
                basement_ = text(rs->value(0));
                general_ = text(rs->value(1));
                penthouse_ = text(rs->value(2));
            }
        }
        const Rows rooms(run_.calc, QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, 部屋NO, 階ｺｰﾄﾞ1, キー１ FROM O_木材拾E1 "
                                                   "ORDER BY 仕上区分ｺｰﾄﾞ, 部屋NO"));
        int prevCls = 0;
        QString prevNo;
        for (int i = 0; i < rooms.size(); ++i) {
            const QString floor1 = text(rooms.at(i, 2));
            const int cls = resolvedClass(rooms.at(i, 0), floor1);
            const QString no = text(rooms.at(i, 1));
            if (cls != prevCls || no != prevNo)
                groups_.push_back({cls, no});
            prevCls = cls;
            prevNo = no;
            const QString tag = floor1 == u"GG" ? QStringLiteral("  1") : floor1 == u"ZZ" ? QStringLiteral("  3") : QStringLiteral("  2");
            roomRows_.insert(trimmed(rooms.at(i, 3)), RoomRow{tag, QString::number(cls).rightJustified(3, u' ')});
        }
        floorCount_ = static_cast<int>(run_.floors.size());
        occupied_.assign(static_cast<size_t>(floorCount_ + 4), std::vector<char>(groups_.size(), 0));
        // The rooms with lines and the room numbers, for the rules of the
        // full check that ask for them (116, 301).
        if (light_)
            return;
        for (auto rs = run_.calc.query(QStringLiteral("SELECT DISTINCT キー１ FROM O_木材拾E9")); !rs->eof(); rs->moveNext())
            roomsWithLines_.insert(trimmed(rs->value(0)));
        for (auto rs = run_.calc.query(QStringLiteral("SELECT DISTINCT 連番 FROM O_木材拾E1")); !rs->eof(); rs->moveNext())
            roomSeqs_.insert(trimmed(rs->value(0)));
    }

    int resolvedClass(const Value& cls, const QString& floor1) const
    {
        try {
            return app::Get_SiageKbnDef(run_.settings.options, 3, text(cls), floor1, QString());
        } catch (const platform::Error&) {
            return 0;
        }
    }

    bool walkRules(proof::RowSource& rows, const Rule* rules, size_t nRules, const PairRule* pairs, size_t nPairs)
    {
        K_ERRCHK::ProofErrorSink sink{&run_.calc, &run_.shared.errorTexts, nullptr, nullptr, run_.held()};
        rows_ = &rows;
        bool levelE = false;
        const int n = rows.size();
        if (n > 0)
            run_.caption(light_ ? QStringLiteral("木材拾い（簡易）チェック") : QStringLiteral("木材拾いチェック"));
        const bool checked = run_.settings.rtnSelect != 1;
        const int seqAt = rows.column(QStringLiteral("SEQNO")), kubunAt = rows.column(QStringLiteral("区分"));
        for (int c = 0; c < kBesides; ++c)
            besideAt_[static_cast<size_t>(c)] = rows.column(kBesideNames[c]);
        // The places of the rules' own columns, found once for the walk.
        std::vector<int> ruleAt(nRules), firstAt(nPairs), secondAt(nPairs);
        std::vector<char> places(nRules);
        // The answer of each rule for the values it last read: a row that
        // holds the same values gets it again without asking (most lines of
        // a room repeat the codes of the line before).
        std::vector<Answer> singles(nRules), both(nPairs);
        for (size_t r = 0; r < nRules; ++r) {
            ruleAt[r] = rows.column(rules[r].column);
            places[r] = QByteArrayView(rules[r].column) == QByteArrayView("個所");
            singles[r].prepare(rows, ruleAt[r], singleReads(rules[r].rule), answerKept(rules[r].rule), passKeptOnly(rules[r].rule));
        }
        for (size_t p = 0; p < nPairs; ++p) {
            firstAt[p] = rows.column(pairs[p].first);
            secondAt[p] = rows.column(pairs[p].second);
            std::vector<const char*> reads = pairReads(pairs[p].rule);
            reads.insert(reads.begin(), pairs[p].second);
            both[p].prepare(rows, firstAt[p], reads, answerKept(pairs[p].rule), passKeptOnly(pairs[p].rule));
        }
        for (int i = 0; i < n; ++i) {
            if (run_.progress && (i % 100 == 0 || i + 1 == n))
                run_.progress->bar(i + 1, n);
            if (run_.stopped() || !rows.reach(i))
                break;
            row_ = i;
            // The row's values, one after another: read by their places.
            const Value* row = cur_ = &rows.at(i, 0);
            // (the row a finding names, made for a finding only)
            const auto src = [&] { return K_ERRCHK::SourceRow{cellOf(row, seqAt), cellOf(row, kubunAt)}; };
            for (size_t r = 0; r < nRules; ++r) {
                const Rule& rule = rules[r];
                if (rule.checkedRunOnly && !checked)
                    continue;
                const Value& v = cellOf(row, ruleAt[r]);
                if (v.isNull())
                    continue;
                bool pass = true;
                if (!singles[r].find(row, pass)) {
                    try {
                        pass = single(places[r], rule.rule, v);
                        singles[r].keep(row, pass);
                    } catch (const platform::Error&) {
                        pass = false;
                    }
                }
                if (!pass && *rule.code)
                    levelE = K_ERRCHK::ErrorOut(sink, src(), rule.code, 0) == u"E" || levelE;
            }
            for (size_t p = 0; p < nPairs; ++p) {
                const PairRule& rule = pairs[p];
                if (rule.checkedRunOnly && !checked)
                    continue;
                const Value& a = cellOf(row, firstAt[p]);
                const Value& b = cellOf(row, secondAt[p]);
                if (a.isNull() || b.isNull())
                    continue;
                bool pass = true;
                if (!both[p].find(row, pass)) {
                    pass = pair(rule.rule, a, b);
                    both[p].keep(row, pass);
                }
                if (pass)
                    continue;
                levelE = K_ERRCHK::ErrorOut(sink, src(), rule.code, 0) == u"E" || levelE;
            }
        }
        return levelE;
    }

    const Value& col(Beside c) const { return cellOf(cur_, besideAt_[c]); }
    // The text of a column of the current line: a stored text itself (most
    // are), another value formed in turns into one of two places, so that a
    // rule may compare two columns' texts.
    const QString& str(Beside c) const
    {
        const Value& value = col(c);
        if (value.isText())
            return value.asText();
        QString& place = formed_[formedTurn_ ^= 1];
        place = text(value);
        return place;
    }
    // The text of a value: a stored text itself, another value formed into
    // `formed`.
    static const QString& textOf(const Value& value, QString& formed)
    {
        if (value.isText())
            return value.asText();
        formed = text(value);
        return formed;
    }

    // The name lookups, each answer kept for the walk: the same codes come
    // back on most lines (a code found only in the master is taken into the
    // project by the first lookup, and found there after it).
    // The answers are kept by name table, each by its code alone, so a
    // line's lookups build no question text.
    enum NameTable { kPartNames, kPlaceNames, kCostNames, kSummaryNames, kRoomNames, kNameTables };
    bool lookup(NameTable table, const QString& code)
    {
        static const char16_t* const kTables[kNameTables][2] = {{u"部分名称", u"分類3"}, {u"場所名称", u"分類3"},
                                                               {u"科目名称", u"分類2"}, {u"集計名称", u"分類3"},
                                                               {u"部屋名称", u"分類3"}};
        QHash<QString, bool>& answers = nameAnswers_[table];
        if (const auto it = answers.constFind(code); it != answers.constEnd())
            return *it;
        const bool found = K_ERRCHK::IsFound名称名追(run_.shared, QString::fromUtf16(kTables[table][0]),
                                                      QString::fromUtf16(kTables[table][1]), code);
        answers.insert(code, found);
        return found;
    }
    template<class Ask>
    bool remembered(const QString& question, Ask ask)
    {
        if (const auto it = answers_.constFind(question); it != answers_.constEnd())
            return *it;
        const bool found = ask();
        answers_.insert(question, found);
        return found;
    }

    // The position of a floor code in the run's floor list, 0 when none.
    int floorPosition(const QString& code) const { return run_.floorPosition(code); }

    // The room of the current line by its キー１.
    // Several rules of a line ask for it: found once a line.
    const RoomRow& lineRoom() const
    {
        if (roomOf_.first != rows_ || roomOf_.second != row_) {
            room_ = roomRows_.value(trimmed(col(kKey1)));
            roomOf_ = {rows_, row_};
        }
        return room_;
    }

    // `places`: the rule's column is 個所 (a decimal, where other numbers are
    // whole).
    bool single(bool places, int rule, const Value& value)
    {
        QString formed;
        const QString& v = textOf(value, formed);
        const bool bl = blank(v);
        switch (rule) {
        case 1:
            return !(v.endsWith(u' ') && !v.startsWith(u' '));
        case 3:
        case 208:
            return places ? decimal(v) : numeric(v);
        case 8:
            return bl || lookup(kPartNames, v);
        case 101: {
            if (!floorMode_.isEmpty() || bl || isGGZZ(v))
                return true;
            if (K_ERRCHK::AreNum(v)) {
                const double n = number(v);
                return n > 0 && n <= number(general_);
            }
            if (v.startsWith(u'B') || v.startsWith(u'P')) {
                const double n = QString(v.back()).toDouble();
                const QString& make = v.startsWith(u'B') ? basement_ : penthouse_;
                const double limit = make.size() >= 2 ? QString(make[1]).toDouble() : 0;
                return n >= 1 && n <= limit;
            }
            return true;
        }
        case 102:
            return floorMode_ != u"1" || bl || isGGZZ(v);
        case 103:
            return floorMode_ != u"2" || bl || isGGZZ(v)
                || !run_.calc.query(QStringLiteral("SELECT 1 FROM O_建物ﾀｲﾌﾟA4 WHERE ﾀｲﾌﾟｺｰﾄﾞ = ?"), {Value(v)})->eof();
        case 107: {
            const QString& f1 = str(kFloor1);
            return !(blank(f1) || isGGZZ(f1)) || bl;
        }
        case 108:
            return bl || floorPosition(v) >= floorPosition(str(kFloor1));
        case 109:
            return notDuplicated(v);
        case 114:
            return bl || K_ERRCHK::IsFoundA2A3A4(run_.shared, v, QStringLiteral("O_建物部分別A3"), QStringLiteral("部分ｺｰﾄﾞ1"))
                || K_ERRCHK::IsFoundA2A3A4(run_.shared, v, QStringLiteral("O_建物部分別A3"), QStringLiteral("部分ｺｰﾄﾞ2"));
        case 115:
            return !floorMode_.isEmpty() || !bl;
        case 116:
            return !bl || roomsWithLines_.contains(trimmed(col(kKey1)));
        case 117:
            return bl || lookup(kPlaceNames, K_ERRCHK::Format000(v));
        case 119: {
            const QString& f1 = str(kFloor1);
            const QString& sum = f1 == u"GG" ? sumExterior_ : f1 == u"ZZ" ? sumMisc_ : sumInterior_;
            return sum != u"0" || resolvedClass(value, f1) == 0;
        }
        case 200: {
            const int cls = resolvedClass(value, str(kFloor1));
            return cls == 0 || K_ERRCHK::IsFoundSKbn(run_.shared, cls);
        }
        case 201: {
            const QChar c = v.isEmpty() ? QChar() : v[0];
            const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
            if (!letter || costLetterFound_[c.unicode()])
                return true;
            return costLetterFound_[c.unicode()] = K_ERRCHK::IsFoundDB(run_.shared, QString(c), QStringLiteral("科目記号"),
                                                                       QStringLiteral("科目記号"), QStringLiteral("科目記号"));
        }
        case 202:
            return bl || lookup(kCostNames, v);
        case 207:
            if (bl)
                return blank(str(kPaintName));
            if (unitsFound_.contains(v))
                return true;
            if (!K_ERRCHK::IsFoundDB(run_.shared, v, QStringLiteral("単位ﾏｽﾀｰ"), QStringLiteral("単位ﾏｽﾀｰ"),
                                     QStringLiteral("単位ｺｰﾄﾞ")))
                return false;
            unitsFound_.insert(v);
            return true;
        case 209:
        case 210:
            return number(v) < 1000;
        case 224:
            if (bl)
                return true;
            for (QChar c : v)
                if (c < u'A' || c > u'I')
                    return false;
            return true;
        case 226:
            return singleBlank(v) || v == u"A";
        case 228:
            return !K_ERRCHK::AreNum(v) || number(v) <= 10000;
        case 301:
            return roomSeqs_.contains(trimmed(col(kRoomSeq)));
        case 302: {
            if (bl)
                return true;
            const RoomRow room = lineRoom();
            return run_.gaiyo3.isFound(K_ERRCHK::PathQuery::CostItem, room.tag, room.cls, v, QString());
        }
        case 303:
        case 306:
            return !blank(str(kWoodMaterial)) || bl;
        case 307:
        case 308: {
            const RoomRow room = lineRoom();
            QString summary = v;
            for (qsizetype i = 0; i < summary.size() && summary[i] == u'0'; ++i)
                summary[i] = u' ';
            summary = rtrimmed(summary).rightJustified(3, u' ');
            const QString& cost = str(rule == 307 ? kWoodCost : kPaintCost);
            return run_.gaiyo3.isFound(bl ? K_ERRCHK::PathQuery::NoSummaryBelow : K_ERRCHK::PathQuery::WithSummary,
                                       room.tag, room.cls, cost, bl ? QString() : summary);
        }
        case 314:
            return !blank(str(kPaintName)) || bl;
        case 319:
            return blank(str(kShape)) || v == u"A" || singleBlank(v);
        case 320:
            return singleBlank(str(kInstruction)) || !bl;
        case 321:
            return singleBlank(str(kShape)) || bl;
        case 322:
            return str(kInstruction) != u"A" || str(kPaintUnit) == u"2";
        case 323: {
            if (bl)
                return true;
            QString code = v;
            code.replace(u' ', u'0');
            // The name master stores summary 01 as "001", as the room and
            // fitting checks read it; names kept in the form "010" count too.
            return lookup(kSummaryNames, u'0' + code) || lookup(kSummaryNames, code + u'0');
        }
        case 324:
            return blank(str(kWoodMaterialCode)) || !singleBlank(str(kWoodUnit));
        case 325:
            return blank(str(kPaintMaterialCode)) || !singleBlank(str(kPaintUnit));
        case 400:
            return blank(str(kWoodUnit)) || !bl;
        case 410:
            return blank(str(kPaintUnit)) || !bl;
        case 420: {
            if (bl)
                return true;
            QString code = trimmed(v).rightJustified(3, u' ');
            code.replace(u' ', u'0');
            return lookup(kPlaceNames, code);
        }
        case 500:
            lookup(kRoomNames, v);
            return true;
        case 520:
            if (!bl)
                lookup(kCostNames, v);
            return true;
        case 990:
            return v != u"999";
        default:
            return true;
        }
    }

    bool pair(int rule, const Value& a, const Value& b)
    {
        QString formedA, formedB;
        const QString &x = textOf(a, formedA), &y = textOf(b, formedB);
        switch (rule) {
        case 113: {
            if (blank(x) || blank(y))
                return true;
            const auto it = roomByNoFloor_.constFind(rtrimmed(y + x));
            return it != roomByNoFloor_.constEnd() && *it < row_;
        }
        case 210:
            return (blank(x) && blank(y)) || !(blank(str(kWoodNameCode)) && blank(str(kWoodMaterialCode)));
        case 222:
            return blank(x) || !blank(str(kShape)) || !blank(y);
        case 250:
        case 600:
            return blank(x) || !blank(y);
        case 260:
            return !(cell_text::trimmedView(x) == u"1" && !blank(y));
        case 535:
        case 540:
            if (!blank(x) && !blank(y)) {
                const QString table = QString::fromUtf8(rule == 535 ? "材料名称" : "摘要名称");
                remembered(table + u'\x1f' + x + u'\x1f' + y, [&] {
                    return K_ERRCHK::IsFound名称名追2(run_.shared, table, QStringLiteral("分類2"), QStringLiteral("分類3"), x, y);
                });
            }
            return true;
        default:
            return true;
        }
    }

    // A room number occurs once per floor and finish class: the floors the
    // room occupies are marked in its group; a floor marked before fails.
    bool notDuplicated(const QString& no)
    {
        const int cls = resolvedClass(col(kClass), str(kFloor1));
        int group = -1;
        for (size_t g = 0; g < groups_.size(); ++g)
            if (groups_[g].cls == cls && groups_[g].no == no) {
                group = static_cast<int>(g);
                break;
            }
        if (group < 0)
            return true;
        const QString f1 = str(kFloor1), f2 = str(kFloor2);
        const auto cell = [&](int slot) -> char& { return occupied_[static_cast<size_t>(slot)][static_cast<size_t>(group)]; };
        if (blank(f2)) {
            int slot = 0;
            if (f1 == u"GG")
                slot = floorCount_ + 1;
            else if (f1 == u"ZZ")
                slot = floorCount_ + 2;
            else if (f1 == u"  " || f1.isEmpty())
                slot = floorCount_ + 3;
            else
                slot = floorPosition(f1);
            if (slot <= 0)
                return true;
            if (cell(slot))
                return false;
            cell(slot) = 1;
            return true;
        }
        bool taken = false;
        for (int s = floorPosition(f1); s <= floorPosition(f2); ++s) {
            if (s <= 0)
                continue;
            taken = taken || cell(s);
            cell(s) = 1;
        }
        return !taken;
    }

    struct Group {
        int cls;
        QString no;
    };

    CheckRun& run_;
    bool light_;
    const proof::RowSource* rows_ = nullptr;
    int row_ = 0;
    const Value* cur_ = nullptr; // the values of row_
    std::array<int, kBesides> besideAt_{}; // the places of the columns read beside, in rows_
    mutable std::pair<const proof::RowSource*, int> roomOf_{nullptr, -1}; // the line whose room room_ is
    mutable RoomRow room_;
    mutable QString formed_[2]; // the texts str() formed last
    mutable int formedTurn_ = 0;
    QString floorMode_, sumInterior_, sumExterior_, sumMisc_;
    QString basement_, general_, penthouse_;
    std::vector<Group> groups_;
    QHash<QString, RoomRow> roomRows_;
    QHash<QString, int> roomByNoFloor_;
    QSet<QString> roomsWithLines_, roomSeqs_;
    QHash<QString, bool> answers_; // the pair lookups' answers (remembered)
    // The cost-item letters and units found in their masters: a code found
    // stays found, so it is not asked again (one not found is: the lookup
    // tells of a failure each time it is asked).
    std::array<bool, 128> costLetterFound_{};
    QSet<QString> unitsFound_;
    QHash<QString, bool> nameAnswers_[kNameTables]; // the name lookups' answers by table
    int floorCount_ = 0;
    std::vector<std::vector<char>> occupied_;
};

} // namespace

namespace E1E9_CHK {

int Main(CheckRun& run) { return Check(run, false).main(); }

} // namespace E1E9_CHK

namespace E1E9_LiteChk {

int Main(CheckRun& run) { return Check(run, true).main(); }

} // namespace E1E9_LiteChk
