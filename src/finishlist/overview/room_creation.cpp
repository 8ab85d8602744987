/*
 * Turns the ticked rows of an overview grid into rooms of the take-off, with the finish lines
 * their marks point to. checkCreation() looks for the first reason to refuse, creationRows()
 * brings the cells into the stored fixed-width form, severalMatches() tells whether a row fits
 * more than one stored room, and makeRooms() does the writing. The writing runs in one transaction
 * under the room table's lock: the finish lines are read up front, and the records are gathered in
 * memory for bulk inserts. The same padded values serve for matching and for storing, so both must
 * keep the same widths.
 */
#include "finishlist/overview/room_creation.h"

#include "app/editflags.h"
#include "common/progress.h"
#include "common/sjis_text.h"
#include "finishlist/overview/bim_rooms.h"
#include "finishlist/overview/room_allocators.h"
#include "platform/db/connection.h"
#include "platform/db/key_chunks.h"
#include "platform/db/transaction.h"
#include "platform/grid/gridmodel.h"
#include "platform/textfold.h"
#include "platform/value_text.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

namespace finishlist::overview {

using platform::Currency;
using platform::GridModel;
using platform::Value;
using platform::db::Connection;

namespace {

QString rjust(const QString& s, int n)
{
    // Trims before padding, so "7" becomes "   7" for width 4. A longer text is not cut: "12345"
    // stays as it is.
    const QString t = s.trimmed();
    return t.size() >= n ? t : QString(n - t.size(), QLatin1Char(' ')) + t;
}
using platform::fieldtext::blank;
QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

bool ticked(const GridModel& g, int r) { return g.text(vcol::Tick, r).trimmed() == QLatin1String("1"); }

bool anyFilled(const GridModel& g, int r, std::initializer_list<int> cols)
{
    for (int c : cols)
        if (!blank(g.text(c, r)))
            return true;
    return false;
}

// The building types by their trimmed code: the link key.
QHash<QString, Value> buildingTypes(Connection& c)
{
    QHash<QString, Value> types;
    auto rs = c.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟﾘﾝｸｷｰ FROM O_建物ﾀｲﾌﾟA4"));
    for (; !rs->eof(); rs->moveNext())
        types.insert(rs->value(0).toDisplayText().trimmed(), rs->value(1));
    return types;
}

QString rooms(View v) { return QString::fromUtf16(meisho::takeoffTables(takeoffKindOf(v)).rooms); }

// The rooms whose eight key values are the row's, lowest key first.
std::vector<std::pair<long long, QString>> matches(Connection& c, View v, const SourceRow& r)
{
    // The values are compared in the padded form that creationRows() gives them and makeRooms()
    // stores. Ordering by key lets the caller take the first hit as the lowest room, and the login
    // read beside it tells who holds that room.
    auto rs = c.query(QStringLiteral("SELECT キー１, ＬＯＧＩＮ FROM ") + rooms(v)
                          + QStringLiteral(" WHERE 仕上区分ｺｰﾄﾞ = ? AND 階ｺｰﾄﾞ1 = ? AND 階ｺｰﾄﾞ2 = ? AND 部屋ＮＯ = ? "
                                           "AND 部屋名称 = ? AND 個所 = ? AND 天井 = ? AND 巾木 = ? ORDER BY キー１"),
                      {Value(r.classCode), Value(r.floor1), Value(r.floor2), Value(r.roomNo), Value(r.name),
                       Value(r.count), Value(r.ceiling), Value(r.skirting)});
    std::vector<std::pair<long long, QString>> out;
    for (; !rs->eof(); rs->moveNext())
        out.emplace_back(rs->value(0).toInt(), rs->value(1).toDisplayText().trimmed());
    return out;
}

// One finish-list line of a finish, as the take-off copies it.
struct ListLine {
    std::vector<Value> texts; // the copied text columns, in kTextColumns order
    Value border, gousei, ketsugo;
    bool listCode = false;     // 仕上ﾘｽﾄ部位ｺｰﾄﾞ and 仕上ﾘｽﾄ仕上ｺｰﾄﾞ both set
};

// The text columns copied from a line, with their widths in the take-off's
// line table (a null text becomes blanks of that width).
const std::pair<const char16_t*, int> kTextColumns[] = {
    {u"仕上表部位ｺｰﾄﾞ", 3}, {u"仕上表仕上ｺｰﾄﾞ", 10}, {u"仕上ﾘｽﾄ部位ｺｰﾄﾞ", 3}, {u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ", 10},
    {u"場所名称ｺｰﾄﾞ", 3},  {u"場所名称", 24},        {u"仕上名称ｺｰﾄﾞ科目", 3}, {u"仕上名称ｺｰﾄﾞ材料", 3},
    {u"振替科目", 3},       {u"資料有無", 1},         {u"集計ｺｰﾄﾞ", 2},          {u"仕上名称", 64},
    {u"規格名称ｺｰﾄﾞ分類", 3}, {u"規格名称ｺｰﾄﾞ規格", 3}, {u"規格名称", 64},        {u"単位", 1},
    {u"変換係数", 6},       {u"集計先部位ｺｰﾄﾞ", 3},
};
// Positions in kTextColumns, to be kept in step with it. The last entry, 17, is written apart from
// the others because its column comes later in the line table.
constexpr int kListPart = 2, kListFinish = 3, kSumPart = 17;

// A list key as the backends compare codes: trailing blanks, the letters'
// case, the characters' width and hiragana/katakana do not count (the fold
// of the database layer's collation), so that every line the query finds
// for a marked key is filed under that key.
QString listKeyOf(const QString& part, const QString& finish)
{
    using namespace platform::textfold;
    return likeFold(withoutTrailingBlanks(part), Collation::Default) + QLatin1Char(',')
        + likeFold(withoutTrailingBlanks(finish), Collation::Default);
}

// The (part, finish) of one marked entry of a row: "part:finish" or a
// column number of the overview; none for a number outside the columns.
std::optional<std::pair<QString, QString>> entryKey(const QString& e, const FinishColumns& columns)
{
    // "12:34" gives part "12" and finish "0000000034". Without a colon the entry is a grid column:
    // behind the 13 fixed columns, "16" means overview column 3.
    const int colon = e.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        return std::pair{e.left(colon).trimmed(), FinishColumns::tenDigits(e.mid(colon + 1))};
    bool ok = false;
    const int p = e.toInt(&ok) - kFixedCols;
    if (!ok || p < 1 || p > columns.count())
        return std::nullopt;
    return std::pair{columns.column(p).part.left(3).trimmed(), FinishColumns::tenDigits(columns.column(p).finish)};
}

// The finish-list lines of every key the rows mark, by listKeyOf, each
// key's lines in their 枝番 order: one statement a chunk of keys, the keys
// taken part by part so that a chunk asks each part once with its finishes.
QHash<QString, std::vector<ListLine>> readLines(Connection& c, const std::vector<SourceRow>& rows, const FinishColumns& columns)
{
    std::vector<std::pair<QString, QString>> keys;
    QSet<QString> asked;
    for (const SourceRow& r : rows)
        for (const QString& e : r.entries)
            if (const auto k = entryKey(e, columns)) {
                const QString key = listKeyOf(k->first, k->second);
                // A finish marked in several rows is asked for once; the rows share its lines
                // through the folded key.
                if (!asked.contains(key)) {
                    asked.insert(key);
                    keys.push_back(*k);
                }
            }
    QString select = QStringLiteral("SELECT ");
    for (const auto& [name, width] : kTextColumns)
        select += QString::fromUtf16(name) + QStringLiteral(", ");
    select += QStringLiteral("罫線指示, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ FROM O_仕上ﾘｽﾄB1 WHERE ");
    QHash<QString, std::vector<ListLine>> out;
    const int n = int(std::size(kTextColumns));
    // Sorting by part alone brings equal parts together and, being stable, keeps the finishes of a
    // part in the order they were first marked.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& k : platform::db::keyChunks(keys, QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"))) {
        auto rs = c.query(select + k.condition + QStringLiteral(" ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番"), k.params);
        for (; !rs->eof(); rs->moveNext()) {
            const QString key = listKeyOf(rs->value(0).toDisplayText(), rs->value(1).toDisplayText());
            // A row that folds to a key nobody marked is left out, so the result holds marked
            // finishes only.
            if (!asked.contains(key))
                continue;
            ListLine l;
            for (int col = 0; col < n; ++col) {
                const Value v = rs->value(col);
                // A null or empty text becomes blanks of the column's width, so a missing place
                // name, for example, is stored as 24 blanks.
                l.texts.push_back(v.isNull() || v.isEmpty() ? Value(blanks(kTextColumns[col].second)) : Value(v.toDisplayText()));
            }
            const auto flag = [](const Value& v) { return v.isNull() || v.isEmpty() ? Value(0) : v; };
            l.border = flag(rs->value(n));
            l.gousei = flag(rs->value(n + 1));
            l.ketsugo = flag(rs->value(n + 2));
            // Decides in makeRooms() whether the line can get a formula at all.
            l.listCode = !blank(l.texts[kListPart].toDisplayText()) && !blank(l.texts[kListFinish].toDisplayText());
            out[key].push_back(std::move(l));
        }
    }
    return out;
}

// Rows of one table gathered for bulk inserts: consecutive rows with the
// same columns go in one insert, in the order they came.
struct PendingRows {
    QString table;
    QStringList columns;
    std::vector<std::vector<Value>> rows;

    void add(Connection& c, const QStringList& cols, std::vector<Value> row)
    {
        // One insert needs one column list, so a change of columns first writes what has gathered.
        // Three rooms without an outline followed by one with an outline give an insert of three
        // and then a new batch.
        if (cols != columns)
            flush(c);
        columns = cols;
        rows.push_back(std::move(row));
    }
    void flush(Connection& c)
    {
        if (!rows.empty())
            c.bulkInsert(table, columns, rows);
        // The column list stays after a flush, so later rows with the same columns simply start
        // the next batch.
        rows.clear();
    }
};

QStringList lineColumns()
{
    // The order must match the row built in makeRooms(): four numbering columns, the four part and
    // finish codes under their names in this table, thirteen further texts and the fifteen columns
    // appended below, 36 in all.
    QStringList cols{QStringLiteral("区分"), QStringLiteral("連番Ｄ１"), QStringLiteral("連番Ｄ９"), QStringLiteral("枝番"),
                     QStringLiteral("仕上部位ｺｰﾄﾞ"), QStringLiteral("仕上仕上ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"),
                     QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上")};
    for (int i = 4; i < int(std::size(kTextColumns)) - 1; ++i)
        cols << QString::fromUtf16(kTextColumns[i].first);
    cols << QStringLiteral("メモ") << QStringLiteral("自動演算") << QStringLiteral("増減式") << QStringLiteral("行計")
         << QStringLiteral("計") << QStringLiteral("罫線指示") << QStringLiteral("キー１") << QStringLiteral("キー２")
         << QStringLiteral("キー３") << QStringLiteral("集計先部位ｺｰﾄﾞ") << QStringLiteral("ﾏｲﾅｽ部位") << QStringLiteral("ﾏｲﾅｽ仕上")
         << QStringLiteral("ﾏｲﾅｽ仕上計") << QStringLiteral("合成ﾌﾗｸﾞ") << QStringLiteral("結合ﾌﾗｸﾞ");
    return cols;
}

} // namespace

meisho::TakeoffKind takeoffKindOf(View v) { return v == View::Type ? meisho::TakeoffKind::Type : meisho::TakeoffKind::Finish; }

// The type grid shares category 0 with the interior.
int categoryOf(View v) { return v == View::Exterior ? 1 : v == View::Misc ? 2 : 0; }

QString createdQuestion(View v)
{
    return QStringLiteral("部屋データの作成が完了いたしました。\r")
        + (v == View::Type ? QStringLiteral("ﾀｲﾌﾟ一覧画面を開きますか？") : QStringLiteral("仕上部屋一覧画面を開きますか？"));
}

// Returns the first failure in a fixed order: missing building types, no tick, ticked rows without
// data, then the fields row by row, unknown type codes and last the repeated room numbers. The
// failure carries the grid row to go to, or 0 when it concerns no single row.
std::optional<CheckFailure> checkCreation(Connection& c, const GridModel& g, View v)
{
    QHash<QString, Value> types;
    if (v == View::Type) {
        types = buildingTypes(c);
        if (types.isEmpty())
            return CheckFailure{QStringLiteral("概要３ﾀｲﾌﾟにデータがありません。"), QStringLiteral("概要３ﾀｲﾌﾟ"), 0};
    }
    // Two limits are in use: ticks and repeated numbers are searched down to the last row holding
    // anything, the field checks down to the last row with data.
    const int any = lastRowHoldingAny(g);
    const int n = lastRowWithData(g, v);
    bool someTicked = false;
    for (int r = 1; r <= any && !someTicked; ++r)
        someTicked = ticked(g, r);
    if (!someTicked)
        return CheckFailure{QStringLiteral("チェックが入っている部屋が1つもありません。"), QStringLiteral("チェック確認"), 0};
    for (int r = 1; r <= any; ++r)
        if (ticked(g, r) && !anyFilled(g, r, {2, 3, 4, 5, 8, 9, 10}))
            return CheckFailure{QStringLiteral("データが存在しない部屋にチェックが入っています。"), QStringLiteral("確認"), r};
    const QString numberTitle = QStringLiteral("部屋Noチェックエラー");
    QStringList typeCodes;
    QList<int> typeRows;
    for (int r = 1; r <= n; ++r) {
        if (!ticked(g, r))
            continue;
        const bool noBlank = blank(g.text(vcol::RoomNo, r));
        const QString row = QString::number(r);
        if (v != View::Type) {
            if (anyFilled(g, r, {2, 3, 4, 8, 9, 10}) && noBlank) {
                const QString where = v == View::Exterior ? QStringLiteral("外部の") : QStringLiteral("内部の");
                return CheckFailure{where + row
                                        + (blank(g.text(vcol::RoomName, r)) ? QStringLiteral("行目の部屋Noと部屋名称が入力されいていません。")
                                                                            : QStringLiteral("行目の部屋Noが入力されていません。")),
                                    numberTitle, r};
            }
        } else if (anyFilled(g, r, {2, 6, 8, 9, 10})) {
            const bool typeBlank = blank(g.text(vcol::Floor1, r));
            // The case where both are blank comes first; otherwise its message could not be
            // reached past the two single ones.
            if (typeBlank && noBlank)
                return CheckFailure{row + QStringLiteral("行目のﾀｲﾌﾟ１と部屋Noが入力されいていません。"), numberTitle, r};
            if (typeBlank)
                return CheckFailure{row + QStringLiteral("行目のﾀｲﾌﾟ１が入力されいていません。"), QStringLiteral("ﾀｲﾌﾟｺｰﾄﾞ存在エラー"), r};
            if (noBlank)
                return CheckFailure{row + QStringLiteral("行目の部屋Noが入力されていません。"), numberTitle, r};
        }
        if (v == View::Type) {
            const QString code = g.text(vcol::Floor1, r).trimmed();
            // Each code is kept once with the first ticked row that uses it. The codes are
            // compared with the building types after the loop, so a blank field or an overlong
            // name further down is reported before an unknown type.
            if (!code.isEmpty() && !typeCodes.contains(code)) {
                typeCodes << code;
                typeRows << r;
            }
        }
        // The limit counts Shift-JIS bytes, not characters: twelve two-byte characters fill the 24
        // bytes, a thirteenth makes 26 and fails.
        if (kyotu::SjisLenB(g.text(vcol::RoomName, r).trimmed()) > 24)
            return CheckFailure{row + QStringLiteral("行目の部屋名称が24ﾊﾞｲﾄを超えています。"), QStringLiteral("部屋名称チェックエラー"), r};
    }
    for (int i = 0; i < typeCodes.size(); ++i)
        if (!types.contains(typeCodes[i]))
            return CheckFailure{QStringLiteral("ﾀｲﾌﾟｺｰﾄﾞ「") + typeCodes[i] + QStringLiteral("」が概要３ﾀｲﾌﾟにありません。"),
                                QStringLiteral("ﾀｲﾌﾟｺｰﾄﾞ存在エラー"), typeRows[i]};
    const QString what = v == View::Exterior ? QStringLiteral("部屋Noが重複しています。")
                         : v == View::Type   ? QStringLiteral("ﾀｲﾌﾟ１と部屋Noが重複しています。")
                                             : QStringLiteral("階１と部屋Noが重複しています。");
    // Rows without a tick take part too, so a ticked room can clash with one that is not being
    // created. Blank numbers are skipped. In the exterior grid the number alone must be unique,
    // elsewhere the number together with the first floor or type code. If rows 3 and 8 both hold
    // floor 2 and number 101, the message names both and the failure points to row 8.
    for (int i = 1; i <= any; ++i) {
        const QString no = g.text(vcol::RoomNo, i).trimmed();
        if (no.isEmpty())
            continue;
        for (int j = i + 1; j <= any; ++j) {
            if (g.text(vcol::RoomNo, j).trimmed() != no)
                continue;
            if (v != View::Exterior && g.text(vcol::Floor1, i).trimmed() != g.text(vcol::Floor1, j).trimmed())
                continue;
            return CheckFailure{QString::number(i) + QStringLiteral("行目と") + QString::number(j) + QStringLiteral("行目の") + what,
                                QStringLiteral("部屋No重複エラー"), j};
        }
    }
    return std::nullopt;
}

std::vector<SourceRow> creationRows(const GridModel& g, View v)
{
    std::vector<SourceRow> out;
    const int n = lastRowWithData(g, v);
    for (int r = 1; r <= n; ++r) {
        if (!ticked(g, r))
            continue;
        SourceRow s;
        s.gridRow = r;
        // A blank or non-numeric class code becomes 0.
        s.classCode = g.text(vcol::ClassCode, r).trimmed().toInt();
        // Exterior rooms get the fixed floor "GG", and only interior rooms carry a second floor;
        // the others store two blanks there.
        s.floor1 = v == View::Exterior ? QStringLiteral("GG") : rjust(g.text(vcol::Floor1, r), 2);
        s.floor2 = v == View::Interior ? rjust(g.text(vcol::Floor2, r), 2) : blanks(2);
        s.roomNo = rjust(g.text(vcol::RoomNo, r), 4);
        // Cut and padded by bytes, so that the name fills exactly the width that matches()
        // compares and the room table receives.
        const QString name = func::SjisCutB(g.text(vcol::RoomName, r).trimmed(), 24);
        s.name = kyotu::PadSpaceRB(name, 24);
        // Rooms of a type count as one, whatever the grid shows.
        s.count = v == View::Type ? QStringLiteral("  1") : rjust(g.text(vcol::Count, r), 3);
        QString ceiling = g.text(vcol::Ceiling, r).trimmed();
        // The decimal point is dropped without scaling: "2.500" becomes "2500" and is then padded
        // to " 2500".
        ceiling.remove(QLatin1Char('.'));
        s.ceiling = rjust(ceiling, 5);
        s.skirting = rjust(g.text(vcol::Skirting, r), 3);
        s.nameCode = rjust(g.text(vcol::NameCode, r), 3);
        s.shot = g.text(vcol::Shot, r).trimmed();
        s.entries = seqEntries(g.text(vcol::Seq, r));
        out.push_back(std::move(s));
    }
    return out;
}

bool severalMatches(Connection& c, View v, const std::vector<SourceRow>& rows)
{
    // One query a row, stopping at the first row that fits more than one room.
    for (const SourceRow& r : rows)
        if (matches(c, v, r).size() > 1)
            return true;
    return false;
}

CreationResult makeRooms(Connection& c, const QString& login, RoomAllocators& alloc, View v,
                         const std::vector<SourceRow>& rows, const FinishColumns& columns, const ElementRanges& ranges,
                         const CreationChoice& choice)
{
    // The result lists one room for each source row in rooms, whether found or created, and the
    // created ones also in newRooms. Beside these it counts the items and lines written.
    const meisho::TakeoffKind kind = takeoffKindOf(v);
    const meisho::TakeoffTables& t = meisho::takeoffTables(kind);
    const QString roomTable = QString::fromUtf16(t.rooms);
    const bool exterior = v == View::Exterior;
    progress::RunWindow& bar = progress::runWindow();
    // With no rows the progress window stays closed, though the transaction still runs.
    if (!rows.empty()) {
        bar.open(QStringLiteral(" 部屋データ作成中・・・"), false);
        bar.setBar1(0, int(rows.size()));
        progress::DoEvents();
    }
    CreationResult result;
    try {
        result = platform::db::inLockedTransaction(c, roomTable, [&] {
            CreationResult out;
            // Counted once before anything is written. If the table starts empty, no row is
            // matched, so two equal source rows give two rooms; otherwise, with flag 1, the second
            // of them finds the room just made for the first.
            const bool anyRooms = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + roomTable).toInt() > 0;
            const QHash<QString, Value> types = v == View::Type ? buildingTypes(c) : QHash<QString, Value>{};
            long long key = 0, position = 0;
            // Read for all rows at once, so the loop below needs no query for finish lines.
            const QHash<QString, std::vector<ListLine>> lists = readLines(c, rows, columns);
            // The new rooms and type links, written in bulk; the rooms are
            // written before a row is matched against the stored ones.
            PendingRows newRooms{roomTable, {}, {}};
            PendingRows links{QStringLiteral("O_仕上TYPEﾘﾝｸ"), {}, {}};
            // The last item number given out in each room during this run. It lets several source
            // rows that land in the same room continue one numbering.
            std::map<long long, long long> lastItem;
            std::vector<std::vector<Value>> lines, shapes;
            int done = 0;
            for (const SourceRow& r : rows) {
                long long room = 0;
                if (choice.flag == 1 && anyRooms) {
                    // Rooms still waiting in memory would be invisible to the query, so they are
                    // written before the search.
                    newRooms.flush(c);
                    const auto found = matches(c, v, r);
                    if (!found.empty()) {
                        // With several fits the room with the lowest key is taken.
                        room = found.front().first;
                        const QString& holder = found.front().second;
                        // A room held under another login ends the whole run, not just this row; a
                        // blank holder or the user's own login lets it go on.
                        if (!holder.isEmpty() && holder != login)
                            throw RoomHeld(holder);
                    }
                }
                const bool fresh = room == 0;
                if (fresh) {
                    // Key and position are asked for once, at the first new room, and counted on
                    // from there: after 120 come 121 and 122. The rooms gathered so far are not in
                    // the table yet, so a second request could hand out the same number again.
                    if (key == 0) {
                        key = alloc.nextRoomKey(c, kind);
                        position = alloc.nextPosition(c, kind, categoryOf(v));
                    }
                    room = key++;
                    const long long order = position++;
                    std::optional<BimOutline> outline;
                    // An outline is copied for interior rooms only, and only if the choice asks
                    // for it and the row's shot text yields a code.
                    if (choice.shotData && v == View::Interior)
                        if (const auto code = shotCodeOf(r.shot))
                            outline = copyBimOutline(c, alloc, *code, r.ceiling, r.skirting);
                    std::vector<std::pair<QString, Value>> values{
                        {QStringLiteral("区分"), Value(QStringLiteral("D1"))},
                        {QStringLiteral("連番"), Value(order)},
                        {QStringLiteral("枝番"), Value(0)},
                        {QStringLiteral("仕上区分ｺｰﾄﾞ"), Value(r.classCode)},
                        {QStringLiteral("階ｺｰﾄﾞ1"), Value(r.floor1)},
                        {QStringLiteral("階ｺｰﾄﾞ2"), Value(r.floor2)},
                        {QStringLiteral("部屋ＮＯ"), Value(r.roomNo)},
                        {QStringLiteral("元の部屋階"), Value(blanks(2))},
                        {QStringLiteral("元の部屋部屋ＮＯ"), Value(blanks(4))},
                        {QStringLiteral("部屋名称ｺｰﾄﾞ"), Value(r.nameCode)},
                        {QStringLiteral("部屋名称"), Value(r.name)},
                        {QStringLiteral("場所名称ｺｰﾄﾞ"), Value(blanks(3))},
                        {QStringLiteral("場所名称"), Value(blanks(24))},
                        {QStringLiteral("個所"), Value(r.count)},
                        {QStringLiteral("最大寸法Ｘ"), Value(blanks(5))},
                        {QStringLiteral("最大寸法Ｙ"), Value(blanks(5))},
                        {QStringLiteral("ﾀｲﾌﾟ"), Value(blanks(1))},
                        {QStringLiteral("増減寸法Ｘ"), Value(blanks(5))},
                        {QStringLiteral("増減寸法Ｙ"), Value(blanks(5))},
                        {QStringLiteral("天井"), Value(r.ceiling)},
                        {QStringLiteral("巾木"), Value(r.skirting)},
                        {QStringLiteral("部分別ｺｰﾄﾞ"), Value(blanks(3))},
                        {QStringLiteral("キー１"), Value(room)},
                        {QStringLiteral("キー２"), Value(order)},
                    };
                    // These columns are added only when there is an outline, and the figures only
                    // when it has them. That changes the column list, which makes newRooms start
                    // another insert.
                    if (outline) {
                        values.emplace_back(QStringLiteral("ショットコード"), Value(outline->shotCode));
                        if (outline->figures) {
                            values.emplace_back(QStringLiteral("床面積"), Value(outline->area));
                            values.emplace_back(QStringLiteral("周長"), Value(outline->perimeter));
                            // A wall figure the outline does not have is stored as null, not as
                            // zero.
                            values.emplace_back(QStringLiteral("壁面積"), outline->wallArea ? Value(*outline->wallArea) : Value::null());
                            values.emplace_back(QStringLiteral("壁巾木影響無"),
                                                outline->wallNoSkirting ? Value(*outline->wallNoSkirting) : Value::null());
                        }
                    }
                    QStringList names;
                    std::vector<Value> params;
                    for (const auto& [name, value] : values) {
                        names << name;
                        params.push_back(value);
                    }
                    newRooms.add(c, names, std::move(params));
                    // Rooms without an outline get a shape record of their own: the room key and
                    // twenty zero amounts.
                    if (!outline) {
                        std::vector<Value> shape{Value(room)};
                        for (int s = 0; s < 20; ++s)
                            shape.emplace_back(Currency{});
                        shapes.push_back(std::move(shape));
                    }
                    if (v == View::Type) {
                        // A code that is not in the hash gives an empty value, which is caught
                        // here with the codes stored without a link key. The types were read again
                        // inside the transaction, so one removed since checkCreation() stops the
                        // run.
                        const Value link = types.value(r.floor1.trimmed());
                        if (link.isNull() || link.isEmpty())
                            throw platform::Error(0, QStringLiteral("ﾀｲﾌﾟｺｰﾄﾞ「") + r.floor1.trimmed()
                                                         + QStringLiteral("」が概要３ﾀｲﾌﾟにありません。"));
                        links.add(c, {QStringLiteral("区分"), QStringLiteral("ﾀｲﾌﾟﾘﾝｸｷｰ"), QStringLiteral("仕上ﾘﾝｸｷｰ")},
                                  {Value(QStringLiteral("A4")), link, Value(room)});
                    }
                    out.newRooms.push_back(room);
                    // The first item of a new room therefore gets number 2.
                    lastItem[room] = 1;
                } else if (!lastItem.count(room)) {
                    const Value mx = c.scalar(QStringLiteral("SELECT MAX(キー２) FROM ") + QString::fromUtf16(t.lines)
                                                  + QStringLiteral(" WHERE キー１ = ?"),
                                              {Value(room)});
                    // An existing room goes on after its highest item: a maximum of 7 makes the
                    // next item 8. A room without lines starts from 0, so its first item is 1.
                    lastItem[room] = mx.isNull() || mx.isEmpty() ? 0 : mx.toInt();
                }
                out.rooms.push_back(room);
                // The items: one per marked finish in the list's order.
                QSet<QString> partsWithFormula;
                // The set of parts that already have a formula starts empty for each source row,
                // even when two rows share a room.
                for (const QString& e : r.entries) {
                    const auto k = entryKey(e, columns);
                    // Skipped before a number is taken, so an entry outside the columns leaves no
                    // gap in the item numbers.
                    if (!k)
                        continue;
                    const QString& part = k->first;
                    // The number is used up and the item counted even if the finish turns out to
                    // have no lines.
                    const long long item = ++lastItem[room];
                    ++out.items;
                    const Element element = ranges.groupOf(part);
                    const QString letter = formulaLetter(element);
                    long long lineNo = 0;
                    for (const ListLine& l : lists.value(listKeyOf(part, k->second))) {
                        ++lineNo;
                        QString autoCode = QStringLiteral(" ");
                        QString formula;
                        if (!l.listCode) {
                            // Without both list codes the line gets a blank formula of 54
                            // characters in any view, and its part does not count as having one.
                            formula = blanks(54);
                        } else if (!exterior) {
                            if (element == Others) {
                                // Parts outside the element ranges have no formula letter to
                                // offer, so the formula stays empty.
                                formula.clear();
                            } else if (partsWithFormula.contains(part)) {
                                // The letter appears once per part and row. If a floor part is
                                // marked with two finishes of two listed lines each, the first
                                // line gets the letter and the other three get "0", so the room's
                                // quantity is not taken several times.
                                formula = QStringLiteral("0");
                            } else {
                                // The first listed line of the part carries the element's letter,
                                // followed by the deductions for openings when these are wanted
                                // and the row has a shot code.
                                formula = letter;
                                if (choice.openingData)
                                    if (const auto code = shotCodeOf(r.shot))
                                        formula += openingDeductions(c, *code, element);
                                partsWithFormula.insert(part);
                            }
                        } else if (choice.zogenFlag == 0) {
                            // Exterior lines each get the letter; there is no limit of one per
                            // part here.
                            formula = letter;
                        } else {
                            // With the other setting the element goes into the automatic
                            // calculation code instead, and the formula stays blank.
                            autoCode = element == Others ? QString() : autoFormulaCode(element);
                            formula = blanks(54);
                        }
                        // The room key and the line number are written twice, here and again among
                        // the key columns below, as the line table has both sets.
                        std::vector<Value> row{Value(QStringLiteral("D9")), Value(room), Value(0), Value(lineNo)};
                        for (int i = 0; i < int(std::size(kTextColumns)) - 1; ++i)
                            row.push_back(l.texts[size_t(i)]);
                        // Fifteen values in the order of the last fifteen names of lineColumns();
                        // moving one here without moving its name would put it in the wrong
                        // column.
                        row.insert(row.end(), {Value(blanks(20)), Value(autoCode), Value(formula), Value(QStringLiteral("0")),
                                               Value(QStringLiteral("0")), l.border, Value(room), Value(item), Value(lineNo),
                                               l.texts[kSumPart], Value(blanks(3)), Value(blanks(10)), Value(blanks(20)),
                                               l.gousei, l.ketsugo});
                        lines.push_back(std::move(row));
                        ++out.lines;
                    }
                }
                bar.setBar1(++done, int(rows.size()));
            }
            // Writes the rooms still waiting from the last rows, ahead of the links, lines and
            // shapes that carry their keys.
            newRooms.flush(c);
            links.flush(c);
            if (!lines.empty())
                c.bulkInsert(QString::fromUtf16(t.lines), lineColumns(), lines);
            if (!shapes.empty()) {
                QStringList cols{QStringLiteral("部屋形状キー１")};
                // Gives the columns A to T, one for each of the twenty zero amounts.
                for (int s = 0; s < 20; ++s)
                    cols << QString(QChar(u'A' + s));
                c.bulkInsert(QString::fromUtf16(t.shapes), cols, shapes);
            }
            mdlChgSQL::SetInputEditChk(&c, 2, 1);
            return out;
        });
    } catch (...) {
        // The window is closed on failure as well, and the exception goes on unchanged, so the
        // caller can tell a held room from other errors.
        bar.close();
        throw;
    }
    bar.close();
    return result;
}

} // namespace finishlist::overview
