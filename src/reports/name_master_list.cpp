/*
 * Prints one name table or all twelve, each loaded into memory before a page is laid out.
 * MeiM_Print keeps a fixed order: the fields become a Request, the server's option row leads to
 * the master database, tables become vectors of NameLine, and the connection is closed before the
 * preview opens. The events object then walks those vectors with a kind number and a row index,
 * giving the engine one detail line per call. Codes remembered between calls decide whether 種目 and
 * 科目 are shown.
 */
#include "reports/name_master_list.h"

#include "app/name_kinds.h"
#include "app/name_master_tables.h"
#include "app/serverconn.h"
#include "common/progress.h"
#include "common/sjis_text.h"
#include "platform/messages.h"
#include "reports/runtime/dispatch.h"
#include "platform/value_text.h"

#include <QDate>

namespace modMeisho {

using platform::Value;
using platform::db::Connection;
using platform::report::Align;
using platform::report::Font;
using platform::report::LayoutBuilder;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;
namespace mb = platform::mb;

namespace {

// Fills the parts a table does not have and also means "nothing printed yet" in the remembered
// codes. right3 turns an empty code into the same three blanks, so a table without 種目 and 科目
// begins no group and leaves those columns empty.
const QString kBlank3 = QStringLiteral("   ");
const QString kDocumentName = QStringLiteral("名称マスタリスト");

using platform::fieldtext::text;

// Right-aligned in three characters; a longer text keeps its first three.
QString right3(const QString& code)
{
    return code.size() >= 3 ? code.left(3) : code.rightJustified(3, u' ');
}

bool hasItems(NameTable t) { return t == NameTable::Zairyo || t == NameTable::Tekiyo; }

// The part of `name` after `head`, cut to `bytes` without splitting a character.
QString restCut(const QString& name, const QString& head, int bytes)
{
    // The start is counted in characters of `head`, not bytes, so the lower part resumes at the
    // first character the upper part left out. `head` must be the beginning of `name`.
    return func::SjisCutB(QStringView(name).mid(head.size()), bytes);
}

} // namespace

std::optional<Request> MeiM_Args(const QStringList& fields, platform::Messages& messages)
{
    bool empty = true;
    for (const auto& f : fields)
        empty = empty && f.isEmpty();
    if (empty) {
        messages.msgBox(mdlACT::kNoParameters, mb::OKOnly);
        return std::nullopt;
    }
    Request r;
    std::optional<NameTable> table;
    // The size is tested first because a shorter list has no fields[3]. Exactly one blank means
    // all tables; an empty or non-numeric text becomes 0 and goes through the table lookup.
    if (fields.size() >= 8 && fields[3] != QStringLiteral(" "))
        table = meisho::fromTableNumber(fields[3].trimmed().toInt());
    if (fields.size() < 8 || (fields[3] != QStringLiteral(" ") && !table)) {
        messages.msgBox(mdlACT::kBadParameters, mb::OKOnly);
        return std::nullopt;
    }
    r.server = fields[0];
    r.table = table;
    r.partial = fields[5] == QStringLiteral("1");
    r.shumoku = fields[6];
    r.kamoku = fields[7];
    return r;
}

std::vector<NameLine> MeiM_KindOpen(Connection& c, NameTable t, const Request& r)
{
    const QString table = meisho::tableName(t);
    QString sql;
    platform::db::Params params;
    QString where;
    // Adds a condition and its bound value together, so question marks and parameters keep the
    // same order. 種目 "01" and 科目 "002" give " WHERE s.分類1 = ? AND k.分類2 = ?" with the values in
    // that order.
    auto limit = [&](const QString& column, const QString& value) {
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + column + QStringLiteral(" = ?");
        params.push_back(value);
    };
    // The columns chosen here are read by position in the second switch below, so the two must
    // change together.
    switch (t) {
    case NameTable::Shumoku:
        sql = QStringLiteral("SELECT 分類1, 分類名称 FROM %1 ORDER BY 分類1")
                  .arg(meisho::tableName(meisho::NameTable::Shumoku));
        break;
    case NameTable::Kamoku:
        if (r.partial && !r.shumoku.isEmpty())
            limit(QStringLiteral("s.分類1"), r.shumoku);
        // The inner join leaves out a 科目 whose 種目 has no row. The sort keeps each group together,
        // which MeiM_MeisaiSet needs because it compares a row just with the codes last printed.
        sql = QStringLiteral("SELECT s.分類1, s.分類名称, k.分類2, k.分類名称 FROM %2 k "
                             "INNER JOIN %3 s ON k.分類1 = s.分類1%1 ORDER BY s.分類1, k.分類2")
                  .arg(where, meisho::tableName(NameTable::Kamoku), meisho::tableName(NameTable::Shumoku));
        break;
    case NameTable::Zairyo:
    case NameTable::Tekiyo:
        // A 科目 code counts within its 種目, as the join on both 分類1 and 分類2 shows, so a 科目 given
        // without a 種目 restricts nothing.
        if (r.partial && !r.shumoku.isEmpty()) {
            limit(QStringLiteral("s.分類1"), r.shumoku);
            if (!r.kamoku.isEmpty())
                limit(QStringLiteral("k.分類2"), r.kamoku);
        }
        sql = QStringLiteral("SELECT s.分類1, s.分類名称, k.分類2, k.分類名称, z.分類2, z.分類3, z.分類名称 FROM "
                             "(%1 z INNER JOIN %3 k ON z.分類2 = k.分類2 AND z.分類1 = k.分類1) "
                             "INNER JOIN %4 s ON k.分類1 = s.分類1%2 ORDER BY s.分類1, k.分類2, z.分類3")
                  .arg(table, where, meisho::tableName(NameTable::Kamoku), meisho::tableName(NameTable::Shumoku));
        break;
    default:
        sql = QStringLiteral("SELECT 分類2, 分類3, 分類名称 FROM %1 ORDER BY 分類3").arg(table);
        break;
    }
    std::vector<NameLine> out;
    for (auto rs = c.query(sql, params); !rs->eof(); rs->moveNext()) {
        NameLine l{kBlank3, kBlank3, kBlank3, kBlank3, kBlank3, kBlank3, kBlank3, kBlank3};
        switch (t) {
        case NameTable::Shumoku:
            l.shumokuCode = text(rs->value(0));
            l.shumokuName = text(rs->value(1));
            break;
        case NameTable::Kamoku:
            l.shumokuCode = text(rs->value(0));
            l.shumokuName = text(rs->value(1));
            l.kamokuCode = text(rs->value(2));
            l.kamokuName = text(rs->value(3));
            break;
        case NameTable::Zairyo:
        case NameTable::Tekiyo:
            l.shumokuCode = text(rs->value(0));
            l.shumokuName = text(rs->value(1));
            l.kamokuCode = text(rs->value(2));
            l.kamokuName = text(rs->value(3));
            l.code1 = text(rs->value(4));
            l.code2 = text(rs->value(5));
            l.name1 = l.name2 = text(rs->value(6));
            break;
        default:
            l.code1 = text(rs->value(0));
            l.code2 = text(rs->value(1));
            l.name1 = l.name2 = text(rs->value(2));
            break;
        }
        out.push_back(std::move(l));
    }
    return out;
}

QString printedCode(const QString& code, int width)
{
    // The cut to three characters comes before the number test: "0123" becomes "012" and prints as
    // " 12" in a width of 3. Blanks are no number and stay blank.
    QString c = right3(code);
    bool numeric = false;
    const qlonglong n = c.trimmed().toLongLong(&numeric);
    if (numeric)
        c = QString::number(n);
    return c.size() >= width ? c.left(width) : c.rightJustified(width, u' ');
}

Detail MeiM_MeisaiSet(const NameLine& line, NameTable t, QString& prevShumoku, QString& prevKamoku)
{
    Detail d;
    // Compared in the aligned form, so "5" and "  5" are one group and an empty code equals the
    // blanks set by clearRemembered.
    const QString s = right3(line.shumokuCode);
    if (s != prevShumoku) {
        prevShumoku = s;
        d.code1 = printedCode(line.shumokuCode, 2);
        d.name1 = func::SjisCutB(line.shumokuName, 24);
    }
    const QString k = right3(line.kamokuCode);
    if (k != prevKamoku) {
        prevKamoku = k;
        d.code2 = printedCode(line.kamokuCode, 3);
        d.name2 = func::SjisCutB(line.kamokuName, 24);
    }
    d.code3 = printedCode(line.code2, 3);
    // Twenty double-byte characters, 40 bytes, split 16 and 4 in 材料 and 摘要 but 10 and 10
    // elsewhere. A character that would straddle the limit moves to the lower part.
    const int upper = hasItems(t) ? 32 : 20;
    d.name3 = func::SjisCutB(line.name1, upper);
    d.name4 = hasItems(t) ? QStringView(line.name1).mid(d.name3.size()).toString() : restCut(line.name2, d.name3, 20);
    return d;
}

platform::report::Layout apPrintMeisho()
{
    auto font = [](double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; };
    LayoutBuilder b(QStringLiteral("apPrintMeisho"));
    b.page(platform::report::kA4ShortTwips, platform::report::kA4LongTwips).margins(1020, 1134, 0, 1247);
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 575)
        .font(font(12))
        .label(QStringLiteral("Hedタイトル"), 213, 71, 10771, 212, QString())
        .font(font(9))
        .field(QStringLiteral("Hed日付"), 8051, 120, 1590, 270)
        .font(font(8.5))
        .label(QStringLiteral("Label1"), 310, 390, 900, 180, QStringLiteral("種目名称"))
        .label(QStringLiteral("Label5"), 2700, 390, 900, 180, QStringLiteral("科目名称"))
        .label(QStringLiteral("Label9"), 5100, 390, 1140, 180, QStringLiteral("名称（上段）"))
        .label(QStringLiteral("Label13"), 7740, 390, 1140, 180, QStringLiteral("名称（下段）"))
        .line(QStringLiteral("Line1"), 0, 0, 10382, 0)
        .line(QStringLiteral("Line16"), 0, 340, 10382, 340)
        .line(QStringLiteral("Line4"), 0, 565, 10382, 565)
        .line(QStringLiteral("Line2"), 0, 0, 0, 580)
        .line(QStringLiteral("Line7"), 10382, 0, 10382, 585)
        .line(QStringLiteral("Line5"), 2400, 340, 2400, 580)
        .line(QStringLiteral("Line6"), 4785, 340, 4785, 580);
    // Each field stands inside the rules of its column (0, 322 | 2400, 2707 |
    // 4785, 5107 | 7745 | 10382), kInset from them: a code never sits on a
    // rule, a name of its full byte width (24 bytes of 8.5 point, 32 of 8)
    // fits between its rules.
    constexpr int kInset = 15;
    // Gives the left edge and the width that keep a field kInset away from both rules:
    // between(322, 2400) is 337 and 2048.
    const auto between = [](int from, int to) { return std::pair{from + kInset, to - from - 2 * kInset}; };
    const auto [name1, name1W] = between(322, 2400);
    const auto [name2, name2W] = between(2707, 4785);
    const auto [name3, name3W] = between(5107, 7745);
    const auto [name4, name4W] = between(7745, 10382);
    // Code fields are right-aligned and end 30 twips before the rule on their right, for example
    // 15 + 277 = 292 against the rule at 322.
    b.section(SectionKind::Detail, QStringLiteral("Detail"), 275)
        .font(font(8.5))
        .field(QStringLiteral("fldコード1"), 15, 75, 322 - 15 - 2 * kInset, 180, QString(), Align::Right)
        .field(QStringLiteral("fld名称1"), name1, 75, name1W, 180)
        .field(QStringLiteral("fldコード2"), 2400, 75, 2707 - 2400 - 2 * kInset, 180, QString(), Align::Right)
        .field(QStringLiteral("fld名称2"), name2, 75, name2W, 180)
        .field(QStringLiteral("fldコード3"), 4800, 75, 5107 - 4800 - 2 * kInset, 180, QString(), Align::Right)
        .font(font(9))
        .field(QStringLiteral("fld名称3"), name3, 75, name3W, 180)
        .field(QStringLiteral("fld名称4"), name4, 75, name4W, 180);
    for (auto [name, x] : {std::pair{"Line9", 0}, {"Line10", 2400}, {"Line11", 4785}, {"Line12", 10382},
                           {"Line17", 322}, {"Line19", 5107}, {"Line20", 7745}})
        b.line(QString::fromLatin1(name), x, 0, x, 275);
    b.line(QStringLiteral("Line18"), 2707, 0, 2707, 270).line(QStringLiteral("LineLast"), 0, 270, 10385, 270);
    b.section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 240)
        .font(font(10))
        .field(QStringLiteral("Hedページ"), 8675, 15, 1590, 210)
        .line(QStringLiteral("Line15"), 8675, 281, 10262, 281);
    return b.build();
}

clsPrintMeisho::clsPrintMeisho(mdlACT::RunContext& ctx, const Request& request,
                               std::array<std::vector<NameLine>, 12> kinds)
    : ReportHandler(ctx), request_(request), kinds_(std::move(kinds))
{
}

NameTable clsPrintMeisho::tableOf(int kindNumber) const
{
    // A one-table print ignores the number. Otherwise it is a list position and must lie within 1
    // to 12, as the lookup result is dereferenced directly.
    return request_.table ? *request_.table : *meisho::fromListPosition(kindNumber);
}

void clsPrintMeisho::clearRemembered()
{
    prevShumoku_ = prevKamoku_ = kBlank3;
}

void clsPrintMeisho::reportStart(Report&)
{
    // MeiM_Print loads the chosen table into the slot of this same number. Every cursor returns to
    // its start here, so a further run of the report begins again at the first row.
    kind_ = request_.table ? meisho::tableNumber(*request_.table) : 1;
    next_ = 0;
    kindEnded_ = false;
    end_ = false;
    page_ = 1;
    rowsOnPage_ = 0;
    clearRemembered();
}

void clsPrintMeisho::format(Report& r, Section& s)
{
    if (s.kind == SectionKind::PageHeader)
        headFormat(r);
    else if (s.kind == SectionKind::Detail)
        detailFormat(r, s);
}

void clsPrintMeisho::headFormat(Report& r)
{
    auto& l = r.layout();
    // `kind_` has already moved on when a new table's page begins, because detailFormat advances
    // it with the last row of the table before.
    l.setText(QStringLiteral("Hedタイトル"),
              QStringLiteral("名称マスターリスト　（") + meisho::tableName(tableOf(kind_)) + QStringLiteral("）"));
    const QDate today = QDate::currentDate();
    l.setText(QStringLiteral("Hed日付"), QStringLiteral("%1年%2月%3日")
                                             .arg(today.year(), 4)
                                             .arg(today.month(), 2)
                                             .arg(today.day(), 2));
    l.setText(QStringLiteral("Hedページ"), QStringLiteral("ＮＯ．   %1").arg(page_, 4));
    ++page_;
    rowsOnPage_ = 0;
}

void clsPrintMeisho::detailFormat(Report& r, Section& s)
{
    // The section may still carry the flag from the line before, which would break the page again
    // after this one.
    s.newPageAfter = false;
    if (end_)
        return; // the run ends after the previous line
    ++rowsOnPage_;
    auto& l = r.layout();
    Detail d;
    // Taken before `kind_` can move on below, so the last row of a table is still split and sized
    // by its own table's rule.
    const NameTable t = tableOf(kind_);
    // Once a table has ended, the rest of its page is ruled but empty. A table of 50 rows with
    // another after it fills one page, then prints 2 rows and 46 empty lines.
    if (!kindEnded_) {
        const auto& rows = kinds_[size_t(kind_ - 1)];
        if (next_ < rows.size())
            d = MeiM_MeisaiSet(rows[next_++], t, prevShumoku_, prevKamoku_);
        // Tested straight after taking a row, so the end is known while the last row is printed.
        // After exactly 48 rows the next table starts on the next page, with no empty page
        // between.
        kindEnded_ = next_ >= rows.size();
        if (kindEnded_) {
            if (request_.table || kind_ + 1 > 12) {
                end_ = true;
            } else {
                ++kind_;
                next_ = 0;
                clearRemembered();
            }
        }
    }
    const double size = hasItems(t) ? 8 : 9;
    l.control(QStringLiteral("fld名称3")).font.size = size;
    l.control(QStringLiteral("fld名称4")).font.size = size;
    l.setText(QStringLiteral("fldコード1"), d.code1);
    l.setText(QStringLiteral("fld名称1"), d.name1);
    l.setText(QStringLiteral("fldコード2"), d.code2);
    l.setText(QStringLiteral("fld名称2"), d.name2);
    l.setText(QStringLiteral("fldコード3"), d.code3);
    l.setText(QStringLiteral("fld名称3"), d.name3);
    l.setText(QStringLiteral("fld名称4"), d.name4);
    r.repeatDetail();
    if (rowsOnPage_ >= kLinesPerPage) {
        // The next page reads on (a table that ended starts the next one)
        // and shows its 種目 and 科目 again.
        kindEnded_ = false;
        clearRemembered();
        if (!end_)
            s.newPageAfter = true;
    }
}

std::unique_ptr<Connection> MeiM_Connect(const app::AppState& s, const QString& server)
{
    std::unique_ptr<Connection> own;
    Connection* kihon = s.cnSystem;
    // The connection of the signed-in server is borrowed: `own` stays empty then, and the shared
    // connection is left open on return.
    const bool signedIn = server.compare(s.serverName, Qt::CaseInsensitive) == 0 && s.cnSystem;
    if (!signedIn) {
        own = Connection::open(mdlACT::SetMstConnect(s, server).KihonJoho);
        kihon = own.get();
    }
    auto rs = kihon->query(QStringLiteral("SELECT 名称ﾏｽﾀｰ, 名称ﾏｽﾀｰserver名 FROM オプション"));
    const QString db = rs->eof() ? QString() : text(rs->value(0)).trimmed();
    const QString masterServer = rs->eof() ? QString() : text(rs->value(1)).trimmed();
    rs.reset();
    if (db.isEmpty())
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("マスター環境に名称ﾏｽﾀｰが設定されていません。"));
    // Tested before the signed-in case because the master may lie on another server even then.
    // Without a server name the requested server is used.
    if (app::IsOtherServerMaster(db) && !masterServer.isEmpty())
        return app::OpenMasterOnServer(s, masterServer, db);
    if (signedIn)
        return s.openDatabase(db);
    return Connection::open(mdlChgSQL::serverDatabaseSettings(s, server, db));
}

bool MeiM_Print(mdlACT::RunContext& ctx, const app::AppState& s, const QStringList& fields)
{
    platform::Messages& box = ctx.services->messages();
    const auto request = MeiM_Args(fields, box);
    if (!request)
        return false;
    std::unique_ptr<Connection> master;
    try {
        master = MeiM_Connect(s, request->server);
    } catch (const platform::Error&) {
        box.msgBox(QStringLiteral("データベースを開くことが出来ません。"), mb::OKOnly);
        return false;
    }
    // The wait window while the rows are read.
    struct Wait {
        Wait()
        {
            progress::runWindow().open(QStringLiteral("印刷処理"), false);
            progress::runWindow().setStep(QStringLiteral("データ　抽出中"));
            progress::DoEvents();
        }
        ~Wait() { progress::runWindow().close(); }
    };
    std::optional<Wait> wait;
    wait.emplace();
    std::array<std::vector<NameLine>, 12> kinds;
    bool found = false;
    auto load = [&](int kindNumber, NameTable t) {
        // A table that fails leaves its slot empty after the message, and the loop over all tables
        // goes on with the next one.
        try {
            kinds[size_t(kindNumber - 1)] = MeiM_KindOpen(*master, t, *request);
        } catch (const platform::Error&) {
            box.msgBox(QStringLiteral("テーブルを開くことができません。"), mb::Exclamation, QStringLiteral("P_Meisho"));
        }
        found = found || !kinds[size_t(kindNumber - 1)].empty();
    };
    if (request->table) {
        load(meisho::tableNumber(*request->table), *request->table);
    } else {
        // List positions here and the table number above match the two numberings in
        // clsPrintMeisho::tableOf; mixing them would print rows under another table's title.
        for (int n = 1; n <= 12; ++n)
            load(n, *meisho::fromListPosition(n));
    }
    master.reset();
    wait.reset();
    if (!found)
        return false;
    // The rows are moved out, so `kinds` must not be read after this line. `events` is declared
    // before `report`, which works on it, and so outlives it.
    clsPrintMeisho events(ctx, *request, std::move(kinds));
    Report report(apPrintMeisho(), events);
    ctx.ZoomValue = 85;
    ctx.services->showPreview(ctx, report, kDocumentName, mdlACT::ReportServices::Toolbar::Exit);
    return true;
}

} // namespace modMeisho
