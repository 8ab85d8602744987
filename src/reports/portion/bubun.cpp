/*
 * Prints the finish totals by portion, or sends the same lines to a CSV file. Entry::ActMain reads
 * the rows, the portion names and one option before output starts; clsPrintPBubun then gives the
 * engine one line per detailFormat call. ReadNext compares the coming row with the one just
 * printed and raises flags for a blank line, a new portion or the end, and the following detail
 * and header calls act on them. A portion ends by filling its page with blank lines, so the line
 * counter and those flags depend on each other.
 */
#include "reports/portion/bubun.h"

#include "app/open_project.h"
#include "app/workfile.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/cost_item/kamoku_layout.h"
#include "reports/cost_item/number_format.h"
#include "reports/cost_item/report_names.h"
#include "reports/runtime/field_helpers.h"
#include "platform/value_text.h"

#include <QFileInfo>

namespace PrintP_Bubun {

using platform::Value;
using platform::report::Layout;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;

namespace {

// The first line of a page is left blank, and outside a CSV run the last one too, so a printed
// page carries at most 42 lines of data.
constexpr int kLines = 44;

using platform::fieldtext::text;
int number(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    return v.isNumeric() ? int(v.toInt()) : mdlACT::LeadingDigits(v.toDisplayText());
}
int bytes(const QString& s) { return kyotu::SjisLenB(mdlACT::RTrimSpace(s)); }

// A piece as a whole number when it is one, one blank when empty.
QString asNumber(const QString& piece)
{
    // "007" becomes "7"; a text that is not a whole number comes back as it was, its own blanks
    // included.
    const QString t = piece.trimmed();
    if (t.isEmpty())
        return QStringLiteral(" ");
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return ok ? QString::number(n) : piece;
}

const char* const kFields[] = {"fldコード", "fld部位建具名称", "fld仕上名称", "fld規格寸法", "fld規格寸法2",
                               "fld規格寸法3", "fld数量", "fld単位", "fld備考", "fldSEQ"};

} // namespace

bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box)
{
    if (!mdlACT::TakeCommonArgs(in, 6, out, box))
        return false;
    out.first = in.cells[0];
    out.last = in.cells[1];
    out.startPage = mdlACT::LeadingDigits(in.cells[2]);
    out.tateguFuzokuSiji = in.cells[3].trimmed();
    out.mokuzaiSiji = in.cells[4].trimmed();
    out.csvFile = in.cells[5].trimmed();
    return true;
}

std::vector<Row> ReadRows(platform::db::Connection& work, const Args& a)
{
    QString where;
    platform::db::Params params;
    // A blank first code selects the whole table, whatever the last code is.
    if (!a.first.trimmed().isEmpty()) {
        where = QStringLiteral(" WHERE 部分別ｺｰﾄﾞ BETWEEN ? AND ?");
        params = {Value(a.first), Value(a.last)};
    }
    // The values are read by position, so the column list and the loop below must change together.
    // The sort brings the rows of a portion together, which ReadNext needs because it finds a new
    // portion just by comparing neighbours.
    auto rs = work.query(QStringLiteral("SELECT 部分別ｺｰﾄﾞ, SEQ, ｻﾌﾞSEQ, 細目サブ, データ種別コード, 部位ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ, 場所名称, 建具記号, "
                                        "部位名称, 仕上名称, 規格名称, 建具寸法前, 単位名称, 数量, 変換係数, 変換後数量 FROM 部分別集計%1 "
                                        "ORDER BY 種目ｺｰﾄﾞ, 部分別ｺｰﾄﾞ, ﾘｽﾄ区分, SEQ, ｻﾌﾞSEQ, SEQNO")
                             .arg(where),
                         params);
    std::vector<Row> rows;
    for (; !rs->eof(); rs->moveNext()) {
        Row r;
        r.bubunCode = text(rs->value(0));
        r.seq = number(rs->value(1));
        r.subSeq = rs->value(2).isNumeric() ? rs->value(2).toDouble() : 0;
        r.saimokuSub = text(rs->value(3));
        r.dataKind = number(rs->value(4));
        r.buiCode = text(rs->value(5));
        r.listCode = rs->value(6);
        r.bashoName = text(rs->value(7));
        r.tateguKigo = text(rs->value(8));
        r.buiName = text(rs->value(9));
        r.siageName = text(rs->value(10));
        // Kept as a Value, since specFields treats a null 規格名称 or 建具寸法前 differently from an empty
        // one.
        r.kikakuName = rs->value(11);
        r.sizeBefore = rs->value(12);
        r.unitName = text(rs->value(13));
        r.qty = rs->value(14);
        r.factor = rs->value(15);
        r.conv = rs->value(16);
        rows.push_back(std::move(r));
    }
    return rows;
}

QString CodeText(const Value& listCode)
{
    if (listCode.isNull())
        return QString(6, u' ');
    const QString code = text(listCode);
    // The first three characters and the next ten are aligned separately: "0010000000012" prints
    // "1" in three places and "12" in ten. A null code gives six blanks instead.
    return reports::RightIn(asNumber(code.mid(0, 3)), 3) + reports::RightIn(asNumber(code.mid(3, 10)), 10);
}

platform::report::Layout apPrintPBubun()
{
    return PrintPKamoku::SummaryPageLayout(QStringLiteral("apPrintPBubun"), QStringLiteral("Hed部分名"), false);
}

// The CSV map (PrintCsvOut_BubunSyukei): the portion's name and the captions
// on every portion's first page, a line of nine cells per printed line.
class clsPrintPBubun::CsvMap : public PrintCsvOut::CsvMap {
public:
    using PrintCsvOut::CsvMap::CsvMap;

protected:
    void RegisterItems(platform::report::CsvWriter& w) override
    {
        const QString ph = QStringLiteral("PageHeader");
        int col = 1;
        w.addItem(1, col, ph, QStringLiteral("Hed部分名"));
        col = 1;
        // Three fixed captions and six label texts make nine cells, one for each of the nine
        // detail fields below, so a field added there needs a caption at the same place.
        for (const char* fixed : {"ｺｰﾄﾞ", "場所名称", "部位建具名称"})
            w.addItem(2, col, ph, QString(), QString::fromUtf8(fixed));
        for (const char* label : {"Label2", "Label3", "Label4", "Label5", "Label6", "Label7"})
            w.addItem(2, col, ph, QString::fromUtf8(label));
        col = 1;
        for (const char* f : {"fldコード", "fld内外", "fld部位建具名称", "fld仕上名称", "fld規格寸法", "fld数量", "fld単位", "fld備考", "fldSEQ"})
            w.addItem(1, col, QStringLiteral("Detail"), QString::fromUtf8(f));
    }
};

clsPrintPBubun::~clsPrintPBubun() = default;

bool clsPrintPBubun::csvRun() const { return csv_ && csv_->IsCsvOut(); }

void clsPrintPBubun::printed(Report&, const Section& s)
{
    if (!csvRun())
        return;
    if (s.kind == SectionKind::PageHeader) {
        // The file is opened with the first header, ahead of any detail. Later headers are written
        // when detailFormat has seen a portion change or the data has ended, so the further pages
        // of a long portion do not repeat the captions.
        if (firstHeader_) {
            csv_->CsvOpen(QString());
            csv_->CsvPut(QStringLiteral("PageHeader"));
            firstHeader_ = false;
        } else if (newPage_ || dataEnd_) {
            csv_->CsvPut(QStringLiteral("PageHeader"));
            newPage_ = false;
        }
    } else if (s.kind == SectionKind::Detail && !noDetail_) {
        csv_->CsvPut(QStringLiteral("Detail"));
    }
}

clsPrintPBubun::clsPrintPBubun(mdlACT::RunContext& ctx, const Args& args, std::vector<Row> rows, const PortionNames& names,
                               int symbolConversion)
    : ReportHandler(ctx), args_(args), rows_(std::move(rows)), names_(names), symbolConversion_(symbolConversion)
{
    pos_ = 0;
    endFlag_ = rows_.empty();
    if (!rows_.empty())
        lastPrinted_ = rows_.front();
}

void clsPrintPBubun::initialize(Report& r)
{
    if (ctx_.ZoomValue <= 0)
        ctx_.ZoomValue = mdlACT::ReadZoom();
    if (!ctx_.CsvFileName.isEmpty() && ctx_.services) {
        csv_ = std::make_unique<CsvMap>(ctx_, ctx_.services->messages());
        csv_->ClrCsvErr();
        firstHeader_ = true;
        csv_->CsvItemSet(r.layout());
    }
    pageNumber_ = mdlACT::FirstPageNumber(ctx_, args_.startPage);
    lineCounter_ = 0;
}

void clsPrintPBubun::reportStart(Report&)
{
    ended_ = false;
    pageCounter_ = ctx_.IssikiFlg == 1 ? ctx_.IssikiLastPage + 1 : 1;
    dataEnd_ = false;
    pagesEnded_ = 0;
}

void clsPrintPBubun::format(Report& r, Section& s)
{
    if (s.kind == SectionKind::PageHeader) {
        headFormat(r);
        printed(r, s); // the page header is placed as soon as it is formatted
    } else if (s.kind == SectionKind::Detail) {
        detailFormat(r, s);
    }
}

void clsPrintPBubun::pageEnd(Report& r)
{
    ReportHandler::pageEnd(r);
    ++pagesEnded_;
}

// Moves to the next row and sets the flags for the line after the one being formatted.
// `lastPrinted_` must already hold the row just used, or the comparison would be with an older
// one. `portionChange_` is raised here and cleared in headFormat, so it lasts until the next page
// begins.
bool clsPrintPBubun::ReadNext()
{
    if (pos_ < rows_.size())
        ++pos_;
    const Row* c = current();
    if (!c) {
        endFlag_ = true;
        blankDue_ = true;
        return false;
    }
    if (c->bubunCode != lastPrinted_.bubunCode)
        portionChange_ = true;
    blankDue_ = c->bubunCode != lastPrinted_.bubunCode || c->seq != lastPrinted_.seq;
    return true;
}

void clsPrintPBubun::headFormat(Report& r)
{
    // A cancelled print is noticed at the next page header. endOnce runs before the cancel, so the
    // page count and the CSV file are finished first, and later end events find `ended_` set.
    if (ctx_.PrnOutFlg == 1 && ctx_.PrnCancelFlg == 1) {
        ctx_.PrnAbortFlg = -1;
        endOnce(r);
        r.cancel();
        return;
    }
    QString name = QStringLiteral(" ");
    // The cursor already stands on the first row of the new portion when its page begins. A code
    // without a name prints one blank.
    if (const Row* c = current())
        if (const auto n = names_.portion(kyotu::LSpaceToZero(c->bubunCode).toText()))
            name = *n;
    if (endFlag_)
        return;
    Layout& l = r.layout();
    l.setText(QStringLiteral("Hed帳表名"), QStringLiteral("（仕上　部分別集計表）"));
    l.setText(QStringLiteral("Hedタイトル"), QStringLiteral("*** ") + args_.title + QStringLiteral(" ***"));
    l.setText(QStringLiteral("Hed日付"), args_.date);
    l.setText(QStringLiteral("Hedページ"), QStringLiteral("PAGE-") + reports::RightIn(QString::number(pageNumber_), 4));
    ++pageCounter_;
    ++pageNumber_;
    l.setText(QStringLiteral("Hed部分名"), name);
    lineCounter_ = 0;
    // The blank first line of the page takes the place of a blank still due from a change of SEQ,
    // so the two do not add up.
    blankDue_ = false;
    portionChange_ = false;
}

void clsPrintPBubun::clearDetail(Layout& l)
{
    for (const char* f : kFields)
        l.setText(QString::fromUtf8(f), QString());
}

void clsPrintPBubun::splitSpec(Layout& l, const QString& spec)
{
    const auto [first, second] = func::SjisTwoLinesB(spec, 32);
    const QString a = first.trimmed();
    const QString b = second.trimmed();
    l.setText(QStringLiteral("fld規格寸法"), a.isEmpty() ? QStringLiteral(" ") : a);
    l.setText(QStringLiteral("fld規格寸法3"), b.isEmpty() ? QStringLiteral(" ") : b);
    // The first line is measured but both change, so they keep one size: 24 bytes there turn both
    // to 6 point, 20 bytes leave them at 8.
    if (kyotu::SjisLenB(a) >= 21) {
        l.control(QStringLiteral("fld規格寸法")).font.size = 6;
        l.control(QStringLiteral("fld規格寸法3")).font.size = 6;
    }
}

void clsPrintPBubun::specFields(Layout& l, const Row& row)
{
    const QString spec = text(row.kikakuName);
    auto split = [&] { splitSpec(l, spec); };
    // Puts the specification on one line, cut to 32 bytes, and a size that is not null in the
    // second field; `split` spreads the specification over two lines without the size.
    auto sized = [&] {
        const QString padded = spec.isEmpty() ? QStringLiteral(" ") : kyotu::PadSpaceRB(spec, 32);
        if (!row.sizeBefore.isNull()) {
            l.setText(QStringLiteral("fld規格寸法"), func::SjisCutB(padded, 32));
            const QString d = text(row.sizeBefore);
            l.setText(QStringLiteral("fld規格寸法2"), d.isEmpty() ? QStringLiteral(" ") : d);
        } else {
            l.setText(QStringLiteral("fld規格寸法"), func::SjisCutB(padded, 32));
        }
        if (kyotu::SjisLenB(spec) >= 21)
            l.control(QStringLiteral("fld規格寸法")).font.size = 6;
    };
    // Setting "0" shows the size for both sorts of row, "1" or "2" for one of them. With `f9` "1",
    // a MOK row whose list code starts with MOK shows the size and other MOK rows do not; "2" is
    // the reverse. `f8` divides data kind 2 ("0", "1") from the TAT and TAP rows of kind 5 ("0",
    // "2") in the same way.
    const QString f8 = args_.tateguFuzokuSiji, f9 = args_.mokuzaiSiji;
    const QString bui = row.buiCode.trimmed();
    const QString list = text(row.listCode).trimmed();
    if (row.dataKind == 2) {
        if (f8 == QStringLiteral("0") || f8 == QStringLiteral("1")) {
            if (!row.sizeBefore.isNull()) {
                const QString d = text(row.sizeBefore);
                l.setText(QStringLiteral("fld規格寸法"), d.isEmpty() ? QStringLiteral(" ") : d);
            }
            l.setText(QStringLiteral("fld規格寸法2"), QStringLiteral(" "));
            if (!row.kikakuName.isNull())
                l.setText(QStringLiteral("fld規格寸法3"), func::SjisCutB(spec, 32));
        } else if (!row.kikakuName.isNull()) {
            const auto [first, second] = func::SjisTwoLinesB(spec, 32);
            l.setText(QStringLiteral("fld規格寸法"), first);
            l.setText(QStringLiteral("fld規格寸法3"), second);
        }
        if (kyotu::SjisLenB(spec) >= 21) {
            l.control(QStringLiteral("fld規格寸法")).font.size = 6;
            l.control(QStringLiteral("fld規格寸法3")).font.size = 6;
        }
    } else if (row.dataKind == 5) {
        if (bui == QStringLiteral("TAT") || bui == QStringLiteral("TAP")) {
            if (f8 == QStringLiteral("0") || f8 == QStringLiteral("2"))
                sized();
            else
                split();
        } else if (bui == QStringLiteral("MOK")) {
            const bool mokList = list.startsWith(QStringLiteral("MOK"));
            if ((mokList && (f9 == QStringLiteral("0") || f9 == QStringLiteral("1"))) ||
                (!mokList && (f9 == QStringLiteral("0") || f9 == QStringLiteral("2"))))
                sized();
            else
                split();
        }
    } else {
        split();
    }
}

void clsPrintPBubun::detailFormat(Report& r, Section& s)
{
    if (csvRun())
        noDetail_ = endFlag_ || portionChange_;
    if (dataEnd_)
        return;
    Layout& l = r.layout();
    ++lineCounter_;
    if (lineCounter_ == 1 || (lineCounter_ == kLines && !csvRun()) || endFlag_ || portionChange_)
        blankDue_ = true;
    // Long texts shrink some of these controls and the size stays with the control, so each line
    // starts again from 8 point.
    for (const char* f : {"fld仕上名称", "fld規格寸法", "fld規格寸法2", "fld規格寸法3", "fld計"})
        l.control(QString::fromUtf8(f)).font.size = 8;
    l.setVisible(QStringLiteral("fld内外"), false);
    l.setVisible(QStringLiteral("fld計"), false);
    const Row* row = current();
    if (blankDue_ || !row) {
        for (const char* f : kFields)
            l.setText(QString::fromUtf8(f), QStringLiteral(" "));
        blankDue_ = false;
    } else if (number(Value(row->saimokuSub)) != 0) {
        for (const char* f : kFields)
            l.setText(QString::fromUtf8(f), QStringLiteral(" "));
        splitSpec(l, text(row->kikakuName));
        lastPrinted_ = *row;
        ReadNext();
    } else {
        clearDetail(l);
        l.setText(QStringLiteral("fldコード"), QStringLiteral(" ") + CodeText(row->listCode));
        // A row with a place name takes two lines. The first call prints the code and the place,
        // sets the flag and does not read on; the next call with data finds the flag, drops the
        // code and prints the rest of the same row.
        if (placeFlg_) {
            placeFlg_ = false;
            l.setText(QStringLiteral("fldコード"), QString());
        } else if (!row->bashoName.trimmed().isEmpty()) {
            placeFlg_ = true;
            l.setText(QStringLiteral("fld部位建具名称"), func::SjisCutB(row->bashoName, 26));
        }
        if (!placeFlg_) {
            if (!row->tateguKigo.trimmed().isEmpty()) {
                QString k = row->tateguKigo;
                if (symbolConversion_ != 0)
                    k.replace(u'_', u'-');
                l.setText(QStringLiteral("fld部位建具名称"), k + QStringLiteral("　"));
            } else {
                l.setText(QStringLiteral("fld部位建具名称"), func::SjisCutB(row->buiName, 24) + QStringLiteral("　"));
            }
            l.setText(QStringLiteral("fld仕上名称"), row->siageName);
            if (bytes(row->siageName) >= 41)
                l.control(QStringLiteral("fld仕上名称")).font.size = 5;
            for (const char* f : {"fld規格寸法", "fld規格寸法2", "fld規格寸法3"})
                l.setText(QString::fromUtf8(f), QStringLiteral(" "));
            specFields(l, *row);
            // The quantity is the stored converted value, not worked out here; 備考 sets out the
            // source quantity and the factor. A quantity of 12.5 with factor 2 gives "12.500", "×"
            // and "2.000"; a factor of 0 leaves the remark blank.
            l.setText(QStringLiteral("fld数量"),
                      reports::RightIn(reports::FormatNumber(reports::CurrencyOf(row->conv), u"####,###,##0.00"), 16));
            l.setText(QStringLiteral("fld単位"), row->unitName);
            const platform::Currency f = reports::CurrencyOf(row->factor);
            l.setText(QStringLiteral("fld備考"),
                      f.scaled != 0 ? reports::RightIn(reports::FormatNumber(reports::CurrencyOf(row->qty), u"#######0.000"), 12) +
                                          QStringLiteral("×") + reports::RightIn(reports::FormatNumber(f, u"##0.000"), 7)
                                    : QStringLiteral(" "));
            l.setText(QStringLiteral("fldSEQ"), reports::FormatNumber(Value(row->seq), u"####0"));
            lastPrinted_ = *row;
            ReadNext();
        }
    }
    if (csvRun() && portionChange_)
        newPage_ = true;
    r.repeatDetail();
    const bool last = lineCounter_ >= kLines;
    l.setVisible(QStringLiteral("Last_Line"), last);
    if (last && endFlag_)
        dataEnd_ = true;
    s.newPageAfter = last && !endFlag_;
}

void clsPrintPBubun::endOnce(Report& r)
{
    // Both closing events and a cancel lead here, while the CSV file and the page count must be
    // finished once only.
    if (ended_)
        return;
    ended_ = true;
    ctx_.PrnMaxPage = pagesEnded_;
    ReportHandler::reportEnd(r);
    if (csvRun()) {
        csv_->CsvClose();
        csv_->CsvInit();
    }
    if (mdlACT::ShowsOwnPrintProgress(ctx_))
        ctx_.services->startPrintProgress(QStringLiteral("仕上部分別集計表　印刷中"), pagesEnded_);
}

void clsPrintPBubun::queryClose(Report& r) { endOnce(r); }
void clsPrintPBubun::reportEnd(Report& r) { endOnce(r); }

namespace {

class Names : public PortionNames {
public:
    explicit Names(const reports::SummaryNames& n) : n_(n) {}
    std::optional<QString> portion(const QString& code) const override { return n_.name(meisho::NameTable::Bubun, code); }

private:
    // Held by reference, so the SummaryNames object must outlive this one; ActMain declares it
    // earlier.
    const reports::SummaryNames& n_;
};

} // namespace

void Entry::ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& in)
{
    ctx.PrnAbortFlg = 0;
    platform::Messages& box = ctx.services->messages();
    Args a;
    if (!ParseArgs(in, a, box))
        return;
    // Set before the report is built, since initialize reads the file name and headFormat the
    // printer flag.
    ctx.CsvFileName = a.csvFile;
    ctx.PrnOutFlg = a.printer ? 1 : 0;
    const QString failed = QStringLiteral("データベースを開くことができません。");
    if (!QFileInfo::exists(a.workFile)) {
        box.msgBox(failed, platform::mb::Exclamation);
        return;
    }
    std::unique_ptr<platform::db::Connection> work;
    std::vector<Row> rows;
    std::unique_ptr<reports::SummaryNames> names;
    try {
        work = platform::db::Connection::open(app::JetSettings(a.workFile));
        rows = ReadRows(*work, a);
        if (rows.empty())
            return;
        names = ctx.project ? std::make_unique<reports::SummaryNames>(*ctx.project, std::initializer_list{meisho::NameTable::Bubun})
                            : std::make_unique<reports::SummaryNames>(*work, std::initializer_list{meisho::NameTable::Bubun});
    } catch (const platform::Error& e) {
        box.msgBox(failed + QString::fromStdString(e.what()), platform::mb::Exclamation);
        return;
    }
    int symbolConversion = 0;
    try {
        // Read in a block of its own because a failure here has a different message. A missing
        // option row counts as 0, which leaves the underscores in the symbols.
        auto rs = work->query(QStringLiteral("SELECT 建具記号変換 FROM オプションＶ２"));
        symbolConversion = rs->eof() ? 0 : number(rs->value(0));
    } catch (const platform::Error&) {
        box.msgBox(QStringLiteral("テーブルを編集できません。"), platform::mb::Exclamation);
        return;
    }
    work->close();
    ctx.PrnMaxPage = 0;
    // A cancel left from an earlier run would otherwise stop a print at its first page header.
    ctx.PrnCancelFlg = 0;
    Names portionNames(*names);
    clsPrintPBubun events(ctx, a, std::move(rows), portionNames, symbolConversion);
    Report report(apPrintPBubun(), events);
    mdlACT::OutputReport(ctx, report, kDocumentName);
    // The progress display is ended here for a plain print, not for a CSV run or one with
    // IssikiFlg 1.
    if (ctx.CsvFileName.isEmpty() && ctx.IssikiFlg != 1 && ctx.PrnOutFlg == 1 && ctx.services)
        ctx.services->endPrintProgress();
}

} // namespace PrintP_Bubun
