/*
 * Prints the list of finishes held in the library database as a fixed grid of rows on landscape
 * A4. PrintMain turns the parameter cells into a Request and loads the lines and name tables into
 * memory with DataOpen, so the printing itself needs no database. The report then calls the
 * handler: reportStart puts the Reader on the first line, each page header resets the per-page
 * state, and each detail call prints one row and decides whether the Reader moves on. RowKind,
 * PartChanged and DataEndFlg of the Reader carry that decision from one row to the next. The
 * functions at the end serve the dialog: option defaults, the part list, and the texts for date
 * and range.
 */
#include "reports/library_list.h"

#include "app/schema/builder.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/value_text.h"

#include <QDate>
#include <QSet>

namespace PrintSaglstf {

using platform::report::Align;
using platform::report::Font;
using platform::report::LayoutBuilder;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;
namespace mb = platform::mb;

namespace {

const QString kDocumentName = QStringLiteral("仕上リストファイル");
const QString kBlank = QStringLiteral(" ");
const QString kDbOpen = QStringLiteral("データベースを開くことができません。");
const QString kTableOpen = QStringLiteral("テーブルを開くことができません。");

using platform::fieldtext::text;
using platform::fieldtext::blank;
// Removes half-width blanks only; a full-width blank at the end stays and counts in the byte
// length that nameSize measures.
QString rtrim(QString s)
{
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}
// Cut to n characters or padded with blanks to n.
QString fixed(const QString& s, int n) { return s.left(n).leftJustified(n, u' '); }

// The columns of a line as the reader takes them, in this order.
const QStringList kLineColumns = {
    QStringLiteral("キー１"),     QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ"),
    QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("場所名称"),       QStringLiteral("仕上名称"),
    QStringLiteral("規格名称"),   QStringLiteral("単位"),           QStringLiteral("変換係数"),
    QStringLiteral("改行数"),     QStringLiteral("振替科目"),       QStringLiteral("集計ｺｰﾄﾞ"),
    QStringLiteral("資料有無"),   QStringLiteral("合成ﾌﾗｸﾞ"),       QStringLiteral("結合ﾌﾗｸﾞ")};

// Null, empty and unreadable values all count as 0, so a bad flag reads as "not set" instead of
// ending the run; a fraction is cut off.
int flag(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    try {
        return int(v.toDouble());
    } catch (const platform::Error&) {
        return 0;
    }
}

// A name table's rows into memory; false after the table message.
bool fill(Connection& c, const QString& sql, int codeWidth, int nameWidth, std::vector<std::pair<QString, QString>>& into,
          const QString& title, platform::Messages& messages)
{
    // Codes are cut or padded to codeWidth here because Tables::find compares whole strings: a
    // lookup must bring its code to the same width. Names are padded too, so a found name can end
    // in blanks. Rows read before an error stay in `into`; the callers drop the whole Data in that
    // case.
    try {
        for (auto rs = c.query(sql); !rs->eof(); rs->moveNext())
            into.emplace_back(fixed(text(rs->value(0)), codeWidth), fixed(text(rs->value(1)), nameWidth));
        return true;
    } catch (const platform::Error&) {
        messages.msgBox(kTableOpen, mb::Exclamation, title);
        return false;
    }
}

// The detail fields, each blanked at the start of a row.
const QStringList kDetailFields = {
    QStringLiteral("fld部位コード"), QStringLiteral("fld部位名称"), QStringLiteral("fld合成"),
    QStringLiteral("fld仕上コード"), QStringLiteral("fld仕上名称"), QStringLiteral("fld規格名称"),
    QStringLiteral("fld単位"),       QStringLiteral("fld変換係数"), QStringLiteral("fld改行"),
    QStringLiteral("fld科目名称"),   QStringLiteral("fld結合"),     QStringLiteral("fld資"),
    QStringLiteral("fld集計"),       QStringLiteral("fld細目")};

// 4 pt from 41 bytes of the right-trimmed text, else 7 pt.
double nameSize(const QString& s) { return kyotu::SjisLenB(rtrim(s)) >= 41 ? 4 : 7; }

} // namespace

// Checks the cells and converts them by position. Either fault shows its own message and gives
// nullopt, so the caller needs no message of its own.
std::optional<Request> Args(const QStringList& cells, platform::Messages& messages)
{
    // Stays true for a list without cells as well, so no cells and only empty cells both give the
    // "no parameters" message; the count is checked after that.
    bool empty = true;
    for (const QString& c : cells)
        empty = empty && c.isEmpty();
    if (empty) {
        messages.msgBox(mdlACT::kNoParameters, mb::OKOnly);
        return std::nullopt;
    }
    if (cells.size() < 9) {
        messages.msgBox(mdlACT::kBadParameters, mb::OKOnly);
        return std::nullopt;
    }
    Request r;
    // Cell 1 is not read, though it counts toward the nine cells required.
    r.server = cells[0];
    r.date = cells[2];
    r.screen = cells[3] == QStringLiteral("1");
    r.partFrom = cells[4];
    r.partTo = cells[5];
    // Text that is not a number becomes 0, which turns the option off here and in basyo; for
    // startPage, 0 leads to page 1 in reportStart.
    r.kikaku = std::uint8_t(cells[6].trimmed().toInt());
    r.basyo = std::uint8_t(cells[7].trimmed().toInt());
    r.startPage = cells[8].trimmed().toInt();
    return r;
}

// A linear search for an exact match; the first row with the code wins. The code must have the
// width the table was filled with, for example 3 characters for bui and kamoku and 1 for tani.
std::optional<QString> Tables::find(const std::vector<std::pair<QString, QString>>& table, const QString& code)
{
    for (const auto& [c, name] : table)
        if (c == code)
            return name;
    return std::nullopt;
}

// Loads all the run needs, or shows one message and gives nullopt. A Data without lines is a
// success, which PrintMain treats as nothing to print.
std::optional<Data> DataOpen(const Sources& sources, const Request& request, platform::Messages& messages)
{
    Data d;
    if (!sources.library) {
        messages.msgBox(kDbOpen, mb::Exclamation);
        return std::nullopt;
    }
    // The order of this list fixes the positions used below: the 15 line columns at 0 to 14, then
    // 49 specification names (numbers 2 to 50) from 15, then 49 specification codes from 64. A
    // column added to kLineColumns shifts the rest through `spec`, but the fixed indexes 0 to 14
    // must still fit.
    QStringList cols;
    for (const QString& c : kLineColumns)
        cols << QStringLiteral("b1.") + c;
    for (const char16_t* stem : {u"規格名称", u"規格コード"})
        for (int n = 2; n <= 50; ++n)
            cols << QStringLiteral("b2.") + schema::numbered(stem, n);
    try {
        // The left join keeps lines that have no extra specification row. The sort order is the
        // print order, and the Reader finds a change of part only by comparing a line with the one
        // before it, so lines of one part must stay together.
        auto rs = sources.library->query(
            QStringLiteral("SELECT %1 FROM O_仕上ﾘｽﾄB1 b1 LEFT JOIN O_仕上ﾘｽﾄB2 b2 ON b1.仕上表部位ｺｰﾄﾞ = b2.部位コード "
                           "AND b1.仕上表仕上ｺｰﾄﾞ = b2.仕上コード AND b1.枝番 = b2.枝番 "
                           "WHERE b1.仕上表部位ｺｰﾄﾞ BETWEEN ? AND ? ORDER BY b1.仕上表部位ｺｰﾄﾞ, b1.仕上表仕上ｺｰﾄﾞ, b1.枝番, b1.キー１")
                .arg(cols.join(QStringLiteral(", "))),
            {request.partFrom, request.partTo});
        QSet<qint64> seen;
        const int spec = int(kLineColumns.size());
        for (; !rs->eof(); rs->moveNext()) {
            // A line whose extra specification line is stored twice prints once.
            if (!rs->value(0).isNull()) {
                // The first row of a key in sort order is the one kept. Rows with a null key skip
                // this test and are all printed.
                const qint64 key = qint64(rs->value(0).toDouble());
                if (seen.contains(key))
                    continue;
                seen.insert(key);
            }
            Line l;
            // Kept as a raw Value, like the finish code, unit, factor, breaks and subject, because
            // the code that prints them treats null differently from a blank text.
            l.listPart = rs->value(1);
            l.listFinish = rs->value(2);
            l.tablePart = text(rs->value(3));
            l.place = text(rs->value(4));
            l.finishName = text(rs->value(5));
            l.specName = text(rs->value(6));
            l.unit = rs->value(7);
            l.factor = rs->value(8);
            l.breaks = rs->value(9);
            l.kamoku = rs->value(10);
            l.shukei = text(rs->value(11));
            l.shiryo = text(rs->value(12));
            l.gosei = flag(rs->value(13));
            l.ketsugo = flag(rs->value(14));
            // Index 0 holds number 2 and index 48 holds number 50; detailFormat relies on this
            // shift when it turns specIndex_ into an index.
            for (int i = 0; i < kSpecLines; ++i) {
                l.specNames[size_t(i)] = text(rs->value(spec + i));
                l.specCodes[size_t(i)] = text(rs->value(spec + kSpecLines + i));
            }
            d.lines.push_back(std::move(l));
        }
    } catch (const platform::Error&) {
        messages.msgBox(kTableOpen, mb::Exclamation, QStringLiteral("Saglstf(TableErrorHandler1)"));
        return std::nullopt;
    }
    // Returned before the name tables are opened, so a range without lines brings no message about
    // a missing master.
    if (d.lines.empty())
        return d;
    // Reports a connection that was not supplied. The conditions below stop at the first failure,
    // so the user sees one message and no null connection is dereferenced.
    const auto need = [&](Connection* c) {
        if (!c)
            messages.msgBox(kDbOpen, mb::Exclamation);
        return c != nullptr;
    };
    if (!need(sources.units)
        || !fill(*sources.units, QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ"), 1, 4, d.tables.tani,
                 QStringLiteral("Saglstf(TableErrorHandler2)"), messages))
        return std::nullopt;
    if (!need(sources.nameMaster)
        || !fill(*sources.nameMaster, QStringLiteral("SELECT 分類2, 分類名称 FROM 科目名称"), 3, 40, d.tables.kamoku,
                 QStringLiteral("Saglstf(TableErrorHandler3)"), messages)
        || !fill(*sources.nameMaster, QStringLiteral("SELECT 分類3, 分類名称 FROM 部位名称"), 3, 40, d.tables.bui,
                 QStringLiteral("Saglstf(TableErrorHandler3)"), messages))
        return std::nullopt;
    if (!need(sources.symbols)
        || !fill(*sources.symbols, QStringLiteral("SELECT 科目記号, 科目ｺｰﾄﾞ FROM 科目記号"), 1, 3, d.tables.kigo,
                 QStringLiteral("Saglstf(TableErrorHandler4)"), messages))
        return std::nullopt;
    return d;
}

// ---- the reader ----

void Reader::take(bool first)
{
    // Brings the current codes up to the line at pos_. A line with neither a list part code nor a
    // list finish code is a continuation: it keeps the part and finish of the line before.
    const Line& l = line();
    const bool listCodes = !l.listPart.isNull() && (!blank(text(l.listPart)) || !blank(text(l.listFinish)));
    if (listCodes) {
        const QString code = fixed(text(l.listPart), 6);
        // The first line has no predecessor, so it cannot count as a change. The comparison
        // ignores blanks at both ends, as the code has just been padded to 6 characters.
        if (!first)
            PartChanged = code.trimmed() != CurPartCode.trimmed();
        CurPartCode = code;
        CurPartName = kBlank;
        // The name is looked up by the part code of the finish table, not by the list code printed
        // beside it. A code that is blank or not in the table leaves the name blank.
        if (!blank(l.tablePart))
            CurPartName = Tables::find(data_.tables.bui, text(kyotu::LSpaceToZero(l.tablePart))).value_or(kBlank);
    }
    const QString finish = text(l.listFinish);
    if (first) {
        CurFinishCode = blank(finish) ? QString() : text(kyotu::LZeroToSpace(finish));
    } else if (!blank(finish)) {
        CurFinishCode = text(kyotu::LZeroToSpace(finish));
        // A finish code starts a new entry: RowKind 1 makes detailFormat print an empty row before
        // this line. A continuation line gets 0 and follows directly.
        RowKind = 1;
    } else {
        RowKind = 0;
    }
}

// Positions on the first line without setting RowKind; the page header sets it to 0 before the
// first row is printed.
void Reader::ReadFirst()
{
    pos_ = 0;
    if (data_.lines.empty()) {
        DataEndFlg = true;
        return;
    }
    take(true);
}

bool Reader::ReadNext()
{
    // At the end pos_ stays on the last line, so line() remains valid. RowKind 3 makes the
    // following rows empty, and clearing PartChanged keeps a rule from being drawn right under the
    // last entry.
    if (DataEndFlg || pos_ + 1 >= data_.lines.size()) {
        DataEndFlg = true;
        RowKind = 3;
        PartChanged = false;
        return false;
    }
    ++pos_;
    take(false);
    return true;
}

// ---- the layout ----

platform::report::Layout apPrintSaglstf()
{
    // Builds the form. The control names are the link to headFormat and detailFormat, which set
    // texts by name, so a name changed here must change there too.
    const auto font = [](double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; };
    // The column borders; the rule at 14,855 is drawn hidden.
    const int borders[] = {0, 1821, 2437, 6585, 9670, 10264, 11148, 11745, 13931, 14402, 14677, 15188};
    // The width equals the last border. The borders run to the bottom of the header and through
    // the full row height, so the vertical rules join from row to row without gaps.
    constexpr int kWidth = 15188, kHeader = 1215, kRow = 225;
    LayoutBuilder b(QStringLiteral("apPrintSaglstf"));
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(737, 1134, 283, 0);
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), kHeader)
        .font(font(9))
        .label(QStringLiteral("Hed帳表名"), 0, 0, 3600, 210, QStringLiteral("（仕上　仕上リスト）"))
        .font(font(12))
        .field(QStringLiteral("Hedタイトル"), 615, 220, 10771, 270, QString(), Align::Center);
    // last() is the control just added, so each such line must directly follow the control it
    // hides.
    b.last().visible = false;
    b.font(font(9))
        .field(QStringLiteral("Hed日付"), 11680, 180, 1590, 210)
        .field(QStringLiteral("Hedページ"), 14402, 270, 1080, 210)
        .line(QStringLiteral("HedLine1"), 0, 680, kWidth, 680)
        .line(QStringLiteral("HedLine2"), 0, 1180, kWidth, 1180);
    for (size_t i = 0; i < std::size(borders); ++i)
        b.line(QStringLiteral("HedV%1").arg(i), borders[i], 680, borders[i], kHeader);
    b.line(QStringLiteral("HedVHidden"), 14855, 680, 14855, kHeader);
    b.last().visible = false;
    // The column captions over their columns.
    const struct {
        // `from` and `to` are the column's borders; the label is set in by 30 twips on each side.
        // 合成 between 1821 and 2437 thus starts at 1851 and is 556 wide.
        const char* name;
        int from, to;
        const char16_t* caption;
        Align align;
    } captions[] = {
        {"Label1", 0, 1821, u" ｺｰﾄﾞ 部位名称", Align::Left},
        {"Label11", 1821, 2437, u"合成", Align::Center},
        {"Label2", 2437, 6585, u"ｺｰﾄﾞ　　　 仕　上　名　称", Align::Left},
        {"Label3", 6585, 9670, u"規　格　名　称", Align::Center},
        {"Label4", 9670, 10264, u"単位", Align::Center},
        {"Label5", 10264, 11148, u"変換係数", Align::Center},
        {"Label10", 11148, 11745, u"改行数", Align::Center},
        {"Label6", 11745, 13931, u"科　目　名　称", Align::Center},
        {"Label12", 13931, 14402, u"結合", Align::Center},
        {"Label8", 14402, 14677, u"資", Align::Center},
        {"Label9", 14677, 15188, u"集計", Align::Center},
    };
    b.font(font(8.5));
    for (const auto& c : captions)
        b.label(QString::fromLatin1(c.name), c.from + 30, 810, c.to - c.from - 60, 200, QString::fromUtf16(c.caption),
                c.align);
    b.label(QStringLiteral("Label7"), 14430, 810, 350, 200, QStringLiteral("細目"));
    b.last().visible = false;

    b.section(SectionKind::Detail, QStringLiteral("Detail"), kRow).font(font(7));
    const struct {
        const char* name;
        int left, width;
        Align align;
        double size;
    } fields[] = {
        {"fld部位コード", 90, 360, Align::Left, 7},    {"fld部位名称", 496, 1276, Align::Left, 7},
        {"fld合成", 1913, 426, Align::Center, 7},      {"fld仕上コード", 2510, 851, Align::Left, 7},
        {"fld仕上名称", 3472, 3119, Align::Left, 7},   {"fld規格名称", 6591, 3047, Align::Left, 7},
        {"fld単位", 9709, 425, Align::Center, 7},      {"fld変換係数", 10346, 780, Align::Right, 7},
        {"fld改行", 11319, 355, Align::Right, 7},      {"fld科目名称", 11835, 2055, Align::Left, 7},
        {"fld結合", 13976, 425, Align::Center, 7},     {"fld資", 14415, 255, Align::Right, 9},
        {"fld集計", 14805, 270, Align::Right, 7},      {"fld細目", 14430, 350, Align::Right, 7},
    };
    // fld資 stands 30 twips left of its place in the printed form, so that
    // its right-aligned flag ends inside the column and not on its rule.
    for (const auto& f : fields) {
        const QString name = QString::fromUtf8(f.name);
        // The two code fields stand 5 twips higher than the other fields of the row.
        const int top = name == QStringLiteral("fld部位コード") || name == QStringLiteral("fld仕上コード") ? 10 : 15;
        b.font(font(f.size)).field(name, f.left, top, f.width, 195, QString(), f.align);
    }
    b.last().visible = false; // fld細目
    for (size_t i = 0; i < std::size(borders); ++i)
        b.line(QStringLiteral("DetV%1").arg(i), borders[i], 0, borders[i], kRow);
    b.line(QStringLiteral("DetVHidden"), 14855, 0, 14855, kRow);
    b.last().visible = false;
    // Lies just above the lower edge of the 225 twip row and starts hidden; detailFormat decides
    // for each row whether it shows.
    b.line(QStringLiteral("brk_Line"), 0, 217, kWidth, 217);
    b.last().visible = false;
    b.section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    return b.build();
}

// ---- the rows ----

clsPrintSaglstf::clsPrintSaglstf(mdlACT::RunContext& ctx, const Request& request, const Data& data)
    : ReportHandler(ctx), request_(request), data_(data), reader_(data)
{
}

// Gives the first two characters of the unit's name, or two blanks when the unit is null or its
// code is not in the table.
QString clsPrintSaglstf::unitText(const Line& l) const
{
    if (l.unit.isNull())
        return QStringLiteral("  ");
    const auto name = Tables::find(data_.tables.tani, fixed(text(l.unit), 1));
    return name ? name->left(2) : QStringLiteral("  ");
}

// Finds the subject's name by one of two ways. A value starting with A to Z is a symbol: its first
// character alone is looked up in kigo, which gives the code. Any other value is itself the code.
// Code 000 and codes not found print blank.
QString clsPrintSaglstf::kamokuText(const Line& l) const
{
    if (l.kamoku.isNull())
        return kBlank;
    const QString kamoku = text(l.kamoku);
    QString code;
    const QChar first = kamoku.isEmpty() ? QChar() : kamoku.at(0);
    if (first >= u'A' && first <= u'Z') {
        const auto symbol = Tables::find(data_.tables.kigo, QString(first));
        if (!symbol)
            return kBlank;
        code = func::SpaceToZero(*symbol);
    } else {
        code = func::SpaceToZero(kamoku);
    }
    if (code == QStringLiteral("000"))
        return kBlank;
    return Tables::find(data_.tables.kamoku, fixed(code, 3)).value_or(kBlank);
}

// The stored factor is in thousandths: 1500 prints as "1.500". Zero, null and text that is not a
// number print blank.
QString clsPrintSaglstf::factorText(const Value& factor)
{
    if (factor.isNull())
        return kBlank;
    double v = 0;
    try {
        v = moji::SpaceToZeroVar(text(factor)).toDouble() / 1000;
    } catch (const platform::Error&) {
        return kBlank;
    }
    return v == 0 ? kBlank : QString::number(v, 'f', 3);
}

// Hides a zero in any spelling, such as "0" or "0.0"; text that is not a number is printed as it
// stands, without its outer blanks.
QString clsPrintSaglstf::breaksText(const Value& breaks)
{
    if (breaks.isNull() || breaks.isEmpty())
        return kBlank;
    const QString t = breaks.toDisplayText().trimmed();
    bool ok = false;
    const double n = t.toDouble(&ok);
    return ok && n == 0 ? kBlank : t;
}

// Puts the Reader back on the first line before any section is formatted. A start page of 0 or
// below counts as 1.
void clsPrintSaglstf::reportStart(Report&)
{
    pageNo_ = request_.startPage > 0 ? request_.startPage : 1;
    finished_ = false;
    reader_.ReadFirst();
}

// The progress display needs the total number of pages, which is known only once the report has
// been built.
void clsPrintSaglstf::reportEnd(Report& r)
{
    ReportHandler::reportEnd(r);
    if (mdlACT::ShowsOwnPrintProgress(ctx_))
        ctx_.services->startPrintProgress(QStringLiteral("仕上リストファイル　印刷中"), r.pages().count());
}

void clsPrintSaglstf::format(Report& r, Section& s)
{
    if (s.kind == SectionKind::PageHeader)
        headFormat(r);
    else if (s.kind == SectionKind::Detail)
        detailFormat(r, s);
}

// Acts on a cancel request in a printer run only. It runs at the start of the header and of each
// row, so a cancel takes effect at the next section; the abort flag tells the rest of the run.
bool clsPrintSaglstf::stopped(Report& r)
{
    if (ctx_.PrnOutFlg != 1 || ctx_.PrnCancelFlg == 0)
        return false;
    ctx_.PrnAbortFlg = -1;
    r.cancel();
    return true;
}

void clsPrintSaglstf::headFormat(Report& r)
{
    if (stopped(r))
        return;
    auto& l = r.layout();
    l.setText(QStringLiteral("Hed帳表名"), QStringLiteral("（仕上　仕上リスト）"));
    l.setText(QStringLiteral("Hed日付"), request_.date);
    // The number is padded to four places: page 7 gives "PAGE-   7".
    l.setText(QStringLiteral("Hedページ"), QStringLiteral("PAGE-") + QString::number(pageNo_).rightJustified(4, u' '));
    ++pageNo_;
    rowCount_ = 0;
    // Forgetting the codes last shown makes the first row of the page print part and finish again,
    // even in the middle of an entry.
    lastShownPart_.clear();
    lastShownFinish_.clear();
    // Drops an empty row that was still due, so a page starts with data and not with a separator.
    // PartChanged is cleared because the last row of the page before had forced it to true.
    reader_.RowKind = 0;
    reader_.PartChanged = false;
}

// Prints one row of the grid per call. A line of data may need several calls: a row for its place,
// the row with its finish, and a row for each extra specification. placeRowPending_ and
// specPending_ keep the state between calls, and the Reader moves on only when both are false.
void clsPrintSaglstf::detailFormat(Report& r, Section& s)
{
    // The section keeps its settings between calls, so the page break asked for by the last row of
    // a page must be taken back. Returning here without repeatDetail is what ends the rows once
    // finished_ is set.
    s.newPageAfter = false;
    if (stopped(r) || finished_)
        return;
    ++rowCount_;
    auto& l = r.layout();
    for (const QString& f : kDetailFields)
        l.setText(f, kBlank);
    const auto codes = [&] {
        l.setText(QStringLiteral("fld部位コード"), reader_.CurPartCode);
        l.setText(QStringLiteral("fld部位名称"), func::SjisCutB(reader_.CurPartName, 16));
    };
    // Taken before ReadNext can change RowKind, so the end of this function still knows what kind
    // of row was printed.
    const bool separator = reader_.RowKind != 0;
    if (separator) {
        reader_.RowKind = 2;
    } else {
        const Line& line = reader_.line();
        // An earlier row may have shrunk these two fields to 4 pt.
        l.control(QStringLiteral("fld仕上名称")).font.size = 7;
        l.control(QStringLiteral("fld規格名称")).font.size = 7;
        // An extra specification row. The main row sets specIndex_ to 1; the first pass here
        // raises it to 2 and prints specNames[0], the next prints specNames[1], and so on.
        if (request_.kikaku != 0 && specPending_) {
            if (specIndex_ < 50)
                ++specIndex_;
            l.control(QStringLiteral("fld仕上名称")).font.size = nameSize(line.finishName);
            l.control(QStringLiteral("fld規格名称")).font.size = nameSize(line.specName);
            l.setText(QStringLiteral("fld規格名称"), line.specNames[size_t(specIndex_ - 2)]);
            // The specifications run over a page break: the codes are repeated at the top and
            // noted as shown, so that the next row does not print them again.
            if (rowCount_ == 1) {
                codes();
                l.setText(QStringLiteral("fld仕上コード"), reader_.CurFinishCode);
                lastShownPart_ = reader_.CurPartCode;
                lastShownFinish_ = reader_.CurFinishCode;
            }
            // Looks ahead to the next specification; a blank one ends the list even if later ones
            // are filled. The limit is tested first because at 50 the index would be 49, one past
            // the last element.
            if (specIndex_ >= 50 || blank(line.specNames[size_t(specIndex_ - 1)]))
                specPending_ = false;
        } else {
            const bool partNew = reader_.CurPartCode != lastShownPart_;
            if (partNew)
                codes();
            const bool hasPlace = !blank(line.place);
            // With basyo 1 each line that has a place gets a place row; otherwise only a line
            // where the part or finish changes does. The flag is toggled because the same line
            // comes here twice: the first pass sets it and prints the place, the second clears it
            // and prints the finish. This also holds if a page break falls between the two.
            if (request_.basyo == 1) {
                if (hasPlace)
                    placeRowPending_ = !placeRowPending_;
            } else if (reader_.CurFinishCode != lastShownFinish_ || partNew) {
                if (hasPlace)
                    placeRowPending_ = !placeRowPending_;
            } else {
                // The second pass normally ends here when basyo is not 1: the place row has noted
                // the codes as shown, so nothing looks new and the finish row follows.
                placeRowPending_ = false;
            }
            if (reader_.CurFinishCode != lastShownFinish_ || partNew || rowCount_ == 1) {
                l.setText(QStringLiteral("fld仕上コード"), reader_.CurFinishCode);
                lastShownFinish_ = reader_.CurFinishCode;
            }
            if (partNew)
                lastShownPart_ = reader_.CurPartCode;
            if (placeRowPending_) {
                l.setText(QStringLiteral("fld仕上名称"), line.place);
            } else {
                l.control(QStringLiteral("fld仕上名称")).font.size = nameSize(line.finishName);
                l.control(QStringLiteral("fld規格名称")).font.size = nameSize(line.specName);
                // The full-width blank indents the finish name, which sets it off from a place
                // name in the same column.
                l.setText(QStringLiteral("fld仕上名称"), QStringLiteral("　") + line.finishName);
                l.setText(QStringLiteral("fld規格名称"), line.specName);
                l.setText(QStringLiteral("fld合成"), line.gosei == 1 ? QStringLiteral("合成") : kBlank);
                l.setText(QStringLiteral("fld結合"), line.ketsugo == 1 ? QStringLiteral("結合") : kBlank);
                l.setText(QStringLiteral("fld単位"), unitText(line));
                l.setText(QStringLiteral("fld変換係数"), factorText(line.factor));
                l.setText(QStringLiteral("fld改行"), breaksText(line.breaks));
                l.setText(QStringLiteral("fld科目名称"), kamokuText(line));
                l.setText(QStringLiteral("fld集計"), line.shukei.trimmed());
                l.setText(QStringLiteral("fld資"), line.shiryo);
                // A code without a name is enough to start the extra rows; the first of them then
                // has an empty specification.
                if (request_.kikaku != 0 && (!blank(line.specNames[0]) || !blank(line.specCodes[0]))) {
                    specIndex_ = 1;
                    specPending_ = true;
                }
            }
        }
        // Moving on here sets RowKind and PartChanged for the coming line, so the steps below
        // already know whether a new entry or part follows.
        if (!placeRowPending_ && !specPending_)
            reader_.ReadNext();
    }
    // The end of every row: the rule, the blank rows after the data, the page.
    if (rowCount_ == kRowsPerPage)
        reader_.PartChanged = true;
    // Shows the rule in two cases: on the empty row between two parts, and on the last row of a
    // page, where PartChanged was just forced to true. If the part changes after row 10, row 11 is
    // empty with the rule at its foot and row 12 starts the new part.
    l.setVisible(QStringLiteral("brk_Line"), reader_.PartChanged && (separator || rowCount_ == kRowsPerPage));
    // An empty row is used up after one call, and the line already read is printed next. After the
    // end of the data RowKind stays nonzero, so the rest of the page fills with empty rows.
    if (separator) {
        if (reader_.DataEndFlg)
            reader_.PartChanged = false;
        else
            reader_.RowKind = 0;
    }
    // The report ends only on a full page, so the grid reaches the bottom. Data ending exactly on
    // the last row finishes here too and brings no empty page.
    if (rowCount_ == kRowsPerPage && reader_.DataEndFlg)
        finished_ = true;
    if (rowCount_ == kRowsPerPage && !finished_)
        s.newPageAfter = true;
    r.repeatDetail();
}

// Returns false only after a message has been shown for bad parameters or unreadable data; a range
// without lines gives true and prints nothing.
bool PrintMain(mdlACT::RunContext& ctx, const Sources& sources, const QStringList& cells)
{
    platform::Messages& box = ctx.services->messages();
    const auto request = Args(cells, box);
    if (!request)
        return false;
    const auto data = DataOpen(sources, *request, box);
    if (!data)
        return false;
    if (data->lines.empty())
        return true;
    clsPrintSaglstf events(ctx, *request, *data);
    Report report(apPrintSaglstf(), events);
    // Both flags must be set before OutputReport, since stopped() reads PrnOutFlg while the rows
    // are formatted: a screen run has 1 and 0, a printer run 0 and 1.
    ctx.PrintOutKbn = request->screen ? 1 : 0;
    ctx.PrnOutFlg = request->screen ? 0 : 1;
    mdlACT::OutputReport(ctx, report, kDocumentName);
    return true;
}

// ---- the dialog ----

Defaults Opt_Read(Connection* basicInfo)
{
    // Each option is read on its own, so a missing table, row or database leaves that option at 0
    // without a message and does not affect the other.
    Defaults d;
    if (!basicInfo)
        return d;
    const auto read = [&](const QString& sql) -> std::uint8_t {
        try {
            auto rs = basicInfo->query(sql);
            return rs->eof() ? 0 : std::uint8_t(flag(rs->value(0)));
        } catch (const platform::Error&) {
            return 0;
        }
    };
    d.kikaku = read(QStringLiteral("SELECT V3_Opt_2 FROM オプションＶ３ WHERE キー = 1"));
    d.basyo = read(QStringLiteral("SELECT V4_Opt_場所印刷_仕上ﾘｽﾄ FROM オプションＶ４ WHERE キー = 1"));
    return d;
}

// Builds entries of part code, two blanks and name. Database errors are not caught here and reach
// the caller.
QStringList FillPartLists(Connection& library, Connection* nameMaster)
{
    QStringList out;
    auto rs = library.query(QStringLiteral("SELECT DISTINCT 仕上ﾘｽﾄ部位ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE 仕上ﾘｽﾄ部位ｺｰﾄﾞ <> '' "
                                           "ORDER BY 仕上ﾘｽﾄ部位ｺｰﾄﾞ"));
    // The codes are collected first so that the query can be closed before the name lookups start.
    // DISTINCT compares the stored values, while the test here compares the converted texts.
    QStringList codes;
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = text(rs->value(0));
        if (!blank(code) && !codes.contains(code))
            codes << code;
    }
    rs.reset();
    for (const QString& code : codes) {
        // Three full-width blanks stand in for the name when there is no name master or the code
        // is not in it.
        QString name = QStringLiteral("　　　");
        if (nameMaster) {
            auto n = nameMaster->query(QStringLiteral("SELECT 分類名称 FROM 部位名称 WHERE 分類3 = ?"),
                                       {text(kyotu::LSpaceToZero(code))});
            if (!n->eof())
                name = text(n->value(0));
        }
        out << text(kyotu::LZeroToSpace(code)) + QStringLiteral("  ") + name;
    }
    // The last entry is blank, with five blanks where the others have code and gap; RangeCell
    // turns it into three blanks.
    out << QStringLiteral("     　　　");
    return out;
}

// Gives a single blank when the date is not wanted, a part is not a number, or the day does not
// exist, such as 30 February. Month and day are padded with a blank, not a zero: 2024, 3, 5 in
// form 0 gives "2024年 3月 5日".
QString DateCell(bool print, const QString& year, const QString& month, const QString& day, int form)
{
    if (!print)
        return kBlank;
    bool y = false, m = false, d = false;
    const QDate date(year.trimmed().toInt(&y), month.trimmed().toInt(&m), day.trimmed().toInt(&d));
    if (!y || !m || !d || !date.isValid())
        return kBlank;
    const QString yy = QString::number(date.year()).rightJustified(4, u' ');
    const QString mm = QString::number(date.month()).rightJustified(2, u' ');
    const QString dd = QString::number(date.day()).rightJustified(2, u' ');
    if (form == 0)
        return yy + QStringLiteral("年") + mm + QStringLiteral("月") + dd + QStringLiteral("日");
    const QString sep = form == 1 ? QStringLiteral("／") : QStringLiteral("．");
    return yy + sep + mm + sep + dd;
}

// Takes the code back out of an entry of FillPartLists, where it fills the first three characters.
// Without a selected item the caller's `none` is returned unchanged.
QString RangeCell(const std::optional<QString>& item, const QString& none)
{
    if (!item)
        return none;
    const QString head = item->left(3);
    return blank(head) ? QStringLiteral("   ") : text(kyotu::SpaceToZeroB(head));
}

} // namespace PrintSaglstf
