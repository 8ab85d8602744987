/*
 * Turns rows of the structural database into the settings, texts and ratios that the KD list
 * reports print, and drives their header, footer, preview and printing. A run keeps one
 * KdReportState: BuiTbl has to be filled before GetPrintJoho, which translates part print numbers
 * into codes through it, and LoadZaiNames has to fill a kind before GetZaiName can find its names.
 * For a page, SetActHead writes the page text that SetActFooter then copies to the footer. The
 * zoom passes from the settings file through the state to the run context.
 */
#include "reports/csv/kd_report.h"

#include "common/settings_files.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/report/layout.h"
#include "platform/value.h"
#include "reports/runtime/runtime.h"

#include <cmath>
#include <optional>

namespace mdlACT {

using namespace Qt::StringLiterals;

namespace {

// A setting read from its column: Null as 0 (or the given default); a value
// outside [lo, hi] is an overflow.
int kdSetting(const platform::db::Recordset& rs, const QString& column, int lo, int hi, int nullValue = 0)
{
    const platform::Value v = rs.value(column);
    if (v.isNull() || v.isEmpty())
        return nullValue;
    const std::int64_t n = v.toInt();
    // The throw ends the whole read: GetPrintJoho catches it and shows the text. With the bounds 0
    // to 255, a stored 255 passes and 256 fails.
    if (n < lo || n > hi)
        throw platform::Error(6, u"オーバーフローしました。"_s);
    return static_cast<int>(n);
}

bool kdNotZero(const platform::Value& v) { return !v.isNull() && !v.isEmpty() && v.toDouble() != 0; }

QString kdTwo(const platform::Value& v) { return v.toDisplayText().rightJustified(2, QLatin1Char(' ')); }

// The place in ZaiKinds is also the index into ZaiTbl and codeColumns; an unknown kind gives -1,
// which callers have to test before indexing.
int kdZaiIndex(const QString& kind) { return static_cast<int>(ZaiKinds().indexOf(kind)); }

int kdInt(const platform::db::Recordset& rs, const QString& column)
{
    const platform::Value v = rs.value(column);
    return v.isNull() || v.isEmpty() ? 0 : static_cast<int>(v.toInt());
}

} // namespace

mdlApSQL::SqlContext KdReportState::sqlContext() const
{
    // buiCount is taken from BuiTbl at the moment of the call, so a context built before the part
    // table is loaded carries 0. The column catalogue stays empty and must be set by a caller
    // whose statement needs it.
    mdlApSQL::SqlContext c;
    c.settings = settings.list;
    c.settings.buiCount = static_cast<int>(BuiTbl.size());
    return c;
}

const QStringList& ZaiKinds()
{
    static const QStringList kinds{u"コンクリート"_s, u"型枠"_s, u"鉄筋"_s, u"溶接"_s, u"ワイヤー"_s};
    return kinds;
}

bool GetPrintJoho(platform::db::Connection& kd, KdReportState& state, std::array<bool, 25>& switches, QString& dateText,
                  platform::Messages& messages)
{
    std::unique_ptr<platform::db::Recordset> rs;
    if (!mdlApSQL::OpenRs(kd, rs, u"mdlACT"_s, u"印刷情報"_s, {}, state.sqlContext(), messages))
        return false;
    // Columns are read by position up to 38 below, hence at least 39 fields.
    if (rs->eof() || rs->fieldCount() < 39) {
        rs->close();
        return false;
    }
    try {
        dateText.clear();
        if (kdNotZero(rs->value(1))) {
            const QString year = QString::number(rs->value(3).toInt());
            const QString month = kdTwo(rs->value(4));
            const QString day = kdTwo(rs->value(5));
            const platform::Value style = rs->value(2);
            // A null style becomes 0 and so ends in the "Error." branch. Year 2024, month 3 and
            // day 5 give "2024. 3. 5" in style 1, as kdTwo pads with a blank.
            const std::int64_t s = style.isNull() ? 0 : style.toInt();
            if (s == 1)
                dateText = year + u"."_s + month + u"."_s + day;
            else if (s == 2)
                dateText = year + u"/"_s + month + u"/"_s + day;
            else if (s == 3)
                dateText = year + u"年"_s + month + u"月"_s + day + u"日"_s;
            else {
                dateText = u"Error."_s;
                rs->close();
                return false;
            }
        }
        // Switches 0 to 10 come from columns 6 to 16, 11 from 25, 12 to 15 from 34 to 37 and 16
        // from 38. A column inserted in the table would shift them, unlike the values read by
        // name.
        for (int i = 0; i <= 10; ++i)
            switches[static_cast<size_t>(i)] = kdNotZero(rs->value(6 + i));
        switches[11] = kdNotZero(rs->value(25));
        for (int i = 12; i <= 15; ++i)
            switches[static_cast<size_t>(i)] = kdNotZero(rs->value(34 + (i - 12)));
        switches[16] = kdNotZero(rs->value(38));
        const QString spare[] = {u"予備数字１"_s, u"予備数字２"_s, u"予備数字３"_s, u"予備数字６"_s, u"予備数字７"_s, u"予備数字９"_s};
        for (int i = 0; i < 6; ++i)
            switches[static_cast<size_t>(17 + i)] = kdNotZero(rs->value(spare[i]));
        const auto isOne = [&](const QString& c) {
            const platform::Value v = rs->value(c);
            return !v.isNull() && !v.isEmpty() && v.toDisplayText().trimmed() == u"1";
        };
        switches[23] = isOne(u"予備文字１"_s);
        switches[24] = isOne(u"予備文字２"_s);

        // Collected in a local and assigned to the state at the end, so an out-of-range value
        // leaves the state's settings untouched. The date text and the switches are written
        // directly and may already have changed when the call fails.
        KdPrintSettings s;
        const auto byte = [&](const QString& c) { return kdSetting(*rs, c, 0, 255); };
        const auto integer = [&](const QString& c, int nullValue = 0) { return kdSetting(*rs, c, -32768, 32767, nullValue); };
        s.kaiKigoType = byte(u"階記号集計ﾀｲﾌﾟ"_s);
        s.kaiKigoRange = byte(u"階記号範囲"_s);
        // The row stores the part's print number, the state keeps the part code. A number that is
        // not in BuiTbl becomes 0.
        s.kaiKigo1Bui = GetBuiCode(state, byte(u"階記号1部位"_s));
        s.kaiKigo1S = byte(u"階記号1階S"_s);
        s.kaiKigo1E = byte(u"階記号1階E"_s);
        s.kaiKigo2Bui = GetBuiCode(state, byte(u"階記号2部位"_s));
        s.kaiKigo2S = byte(u"階記号2階S"_s);
        s.kaiKigo2E = byte(u"階記号2階E"_s);
        s.kaiKigoPStart = integer(u"階記号P初期値"_s);
        s.tekkinMeisai = byte(u"鉄筋明細式"_s);
        s.bugakari = byte(u"歩掛印刷"_s);
        s.bugakari2 = byte(u"歩掛印刷2"_s);
        s.list.keisanRange = byte(u"計算書範囲"_s);
        s.list.k1Bui = GetBuiCode(state, byte(u"計算書1部位"_s));
        s.list.k1S = byte(u"計算書1階S"_s);
        s.list.k1E = byte(u"計算書1階E"_s);
        s.list.k2Bui = GetBuiCode(state, byte(u"計算書2部位"_s));
        s.list.k2S = byte(u"計算書2階S"_s);
        s.list.k2E = byte(u"計算書2階E"_s);
        s.keisanPStart = integer(u"計算書P初期値"_s);
        s.list.proofRange = byte(u"プルーフリスト範囲"_s);
        s.proofKbn = byte(u"プルーフリスト区分"_s);
        s.list.proofS = integer(u"プルーフリストS"_s, 1);
        s.list.proofE = integer(u"プルーフリストE"_s, 9999);
        s.yobi8 = byte(u"予備数字8"_s);
        state.settings = s;
    } catch (const platform::Error& e) {
        if (e.info().number != 1)
            messages.msgBox(e.info().description, platform::mb::Critical, u"印刷"_s);
        rs->close();
        return false;
    }

    bool ok = false;
    // A missing or unreadable zoom does not fail the call: it gives the warning and 85. A 0 is
    // accepted here, but Act_PrintDefault takes it as not set and reads the file again.
    const double zoom = MdlAPI_INIFile::GetIniValue(u"画面"_s, u"ズーム"_s).trimmed().toDouble(&ok);
    if (ok && zoom > -32768 && zoom < 32767) {
        state.ZoomValue = static_cast<int>(std::lround(zoom));
    } else {
        messages.msgBox(u"警告：KD65ORVEN.INIﾌｧｲﾙを読込む事が出来ませんでした．\nﾌｧｲﾙを確認して下さい．"_s, platform::mb::Critical,
                        u"ｴﾗｰﾒｯｾｰｼﾞ"_s);
        state.ZoomValue = 85;
    }
    rs->close();
    return true;
}

bool LoadZaiNames(platform::db::Connection& kd, KdReportState& state, const QString& kind, platform::Messages& messages)
{
    static const QString codeColumns[] = {u"コンクリート強度"_s, u"型枠種別"_s, u"材種コード"_s, u"溶接コード"_s, u"ワイヤーコード"_s};
    const int k = kdZaiIndex(kind);
    if (k < 0)
        return false;
    std::unique_ptr<platform::db::Recordset> rs;
    if (!mdlApSQL::OpenRs(kd, rs, u"mdlACT"_s, kind, {}, state.sqlContext(), messages))
        return false;
    // The rows are collected apart and moved in after the last one, so a read error halfway also
    // keeps the earlier table.
    std::vector<KdZai> rows;
    try {
        for (; !rs->eof(); rs->moveNext()) {
            const QString code = rs->value(codeColumns[k]).toDisplayText();
            if (code.isEmpty())
                continue;
            rows.push_back({code, rs->value(u"変更名称"_s).toDisplayText()});
        }
    } catch (const platform::Error& e) {
        messages.msgBox(e.info().description, platform::mb::Critical, u"印刷"_s);
        return false;
    }
    state.ZaiTbl[static_cast<size_t>(k)] = std::move(rows);
    return true;
}

// Stops at the first code greater than the key, so the table has to be in ascending text order; a
// code placed after a greater one would not be found. An unknown kind, an empty table and a
// missing code all give an empty text.
QString GetZaiName(const KdReportState& state, const QString& kind, const QString& code)
{
    const int k = kdZaiIndex(kind);
    if (k < 0)
        return {};
    QString key;
    if (kind == u"鉄筋" || kind == u"型枠") {
        const QString t = code.trimmed();
        bool ok = false;
        const int n = t.toInt(&ok);
        // A two-digit number from 10 up becomes one character: 10 gives 65, "A", and 35 gives 90,
        // "Z". Other texts, such as "5" or "05", are searched as they stand.
        key = t.size() == 2 && ok && n >= 10 ? QString(QChar(55 + n)) : t;
    } else {
        key = code.left(1);
    }
    const auto& table = state.ZaiTbl[static_cast<size_t>(k)];
    if (table.empty() || table.front().code.isEmpty())
        return {};
    for (const KdZai& z : table) {
        if (z.code > key)
            return {};
        if (z.code == key)
            return z.name;
    }
    return {};
}

double GetTanju(platform::db::Connection& kd, const QString& zaiCode, const QString& diameter, platform::Messages& messages)
{
    // A diameter text that is not a number gives 0 before the database is asked.
    bool ok = false;
    const double d = diameter.trimmed().toDouble(&ok);
    if (!ok)
        return 0;
    std::unique_ptr<platform::db::Recordset> rs;
    if (!mdlApSQL::OpenRs(kd, rs, u"mdlACT"_s, u"物件単重"_s, mdlApSQL::TankaCondition(zaiCode, d), {}, messages))
        return 0;
    try {
        if (rs->eof())
            return 0;
        const platform::Value v = rs->value(0);
        return v.isNull() || v.isEmpty() ? 0 : v.toDouble();
    } catch (const platform::Error&) {
        return 0;
    }
}

// Asterisks stand for missing data: type 1 with diameter 13 gives "S-D13", an unknown type "*13",
// and nulls in both "***".
QString GetTekkinKei(const platform::Value& type, const platform::Value& diameter)
{
    QString prefix = u"*"_s;
    if (!type.isNull() && !type.isEmpty()) {
        switch (type.toInt()) {
        case 0: prefix = u"D"_s; break;
        case 1: prefix = u"S-D"_s; break;
        case 2: prefix = u"R-D"_s; break;
        default: break;
        }
    }
    return prefix + (diameter.isNull() || diameter.isEmpty() ? u"**"_s : diameter.toDisplayText());
}

// The member code decides which columns are read: 4 and 7 join a small and a large diameter, as in
// "D19-D22", while 3, 5 and 8 have one. Any other code, or a null one read as 0, gives an empty
// text.
QString GetKeiText(const platform::db::Recordset& rs)
{
    const auto dia = [&](const QString& c) {
        const platform::Value v = rs.value(c);
        return v.isNull() || v.isEmpty() ? u"**"_s : v.toDisplayText();
    };
    switch (kdInt(rs, u"部材コード"_s)) {
    case 3:
    case 8: return GetTekkinKei(rs.value(u"鉄筋ﾀｲﾌﾟ"_s), rs.value(u"鉄筋径"_s));
    case 4: return u"D"_s + dia(u"ガス圧径小"_s) + u"-D"_s + dia(u"ガス圧径大"_s);
    case 5: return u"D"_s + dia(u"溶接径"_s);
    case 7: return u"D"_s + dia(u"機械式径小"_s) + u"-D"_s + dia(u"機械式径大"_s);
    default: return {};
    }
}

// Fixed widths make text order follow number order: part 3, symbol "C1", floors 2 and 10 give
// "03C1  0210". This holds for codes from 0 to 99; a null code counts as 0, and a longer symbol is
// cut to four characters.
QString GetSortKey(const platform::db::Recordset& rs)
{
    const auto two = [](int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    const QString kigo = rs.value(u"記号"_s).toDisplayText().left(4).leftJustified(4, QLatin1Char(' '));
    return two(kdInt(rs, u"部位コード"_s)) + kigo + two(kdInt(rs, u"階ｺｰﾄﾞ1"_s)) + two(kdInt(rs, u"階ｺｰﾄﾞ2"_s));
}

int GetBuiCode(const KdReportState& state, int printNo)
{
    for (const KdPart& p : state.BuiTbl)
        if (p.printNo == printNo)
            return p.code;
    return 0;
}

QString GetBuiName(const KdReportState& state, int code)
{
    for (const KdPart& p : state.BuiTbl)
        if (p.code == code)
            return p.name;
    return {};
}

QString GetBuiNameTrim(const KdReportState& state, int code) { return GetBuiName(state, code).trimmed(); }

// Takes quantities in v[0] to v[2] and v[11], leaves them as they are and fills the other places.
// With 200, 1000 and 20 and a = 500, v[3] to v[5] become 0.4, 2 and 40, the third scaled by 1000;
// v[9] becomes 5 and v[10] 100.
bool Ratio_Calc(std::array<double, 13>& v, double a, double b)
{
    // Values under 1e-9 count as zero, so that rounding remains do not grow into huge ratios; a
    // zero divisor gives the ratio 0.
    const auto zero = [](double x) { return std::fabs(x) < 1e-9; };
    const double q[3] = {zero(v[0]) ? 0 : v[0], zero(v[1]) ? 0 : v[1], zero(v[2]) ? 0 : v[2]};
    const double fourth = zero(v[11]) ? 0 : v[11];
    const bool aZero = zero(a), bZero = zero(b);
    for (int i = 0; i < 3; ++i) {
        const double m = i == 2 ? 1000.0 : 1.0;
        v[static_cast<size_t>(3 + i)] = aZero ? 0 : q[i] / a * m;
        v[static_cast<size_t>(6 + i)] = bZero ? 0 : q[i] / b * m;
    }
    v[9] = q[0] == 0 ? 0 : q[1] / q[0];
    v[10] = q[0] == 0 ? 0 : q[2] / q[0] * 1000.0;
    v[12] = q[2] == 0 ? 0 : fourth / q[2];
    return true;
}

void SetActHead(const KdReportState& state, platform::report::Layout& layout, const QString& reportName, int page)
{
    QString head;
    if (reportName == u"部位別集計表定尺")
        head = u"(ＫＤ 部位別集計表)  定尺"_s;
    else if (reportName == u"階別集計表定尺")
        head = u"(ＫＤ 階別集計表)  定尺"_s;
    else if (reportName == u"部位階別集計表定尺")
        head = u"(ＫＤ 部位階別集計表)  定尺"_s;
    else
        head = u"(ＫＤ "_s + reportName + u")"_s;
    layout.setText(u"ActHead"_s, head);
    layout.setText(u"ActTitle"_s, u"*** "_s + state.ActTitleText + u" ***"_s);
    layout.setText(u"ActToday"_s, state.ActTodayText);
    const QString digits = QString::number(page);
    // The last four digits are kept: page 7 gives "PAGE-   7" and page 12345 gives "PAGE-2345".
    layout.setText(u"ActPage"_s, u"PAGE-"_s + digits.right(4).rightJustified(4, QLatin1Char(' ')));
}

void SetActFooter(const KdReportState& state, platform::report::Layout& layout)
{
    if (state.PagePosKbn == 2 || state.PagePosKbn == 3) {
        layout.setVisible(u"ActPage"_s, false);
        layout.setVisible(u"ActFooterPage"_s, true);
        layout.control(u"ActFooterPage"_s).left = state.PagePosKbn == 2 ? 13725 : 6862;
    } else {
        layout.setVisible(u"ActPage"_s, true);
        layout.setVisible(u"ActFooterPage"_s, false);
    }
    if (state.FileNamePrt) {
        auto& c = layout.control(u"ActFooterFileName"_s);
        c.visible = true;
        c.left = 0;
        c.width = 100 * kyotu::SjisLenB(state.projectName) + 1200;
        c.text = u"ファイル名:"_s + state.projectName;
    } else {
        layout.setVisible(u"ActFooterFileName"_s, false);
    }
    // The text is copied from ActPage even when that control is hidden, so SetActHead has to run
    // first for the same page.
    layout.setText(u"ActFooterPage"_s, layout.control(u"ActPage"_s).text);
}

void Act_PrintDefault(KdReportState& state, RunContext& ctx, platform::report::ReportViewer& viewer)
{
    AppPrintDefault(viewer);
    if (state.ZoomValue <= 0) {
        bool ok = false;
        const int zoom = MdlAPI_INIFile::GetIniValue(u"画面"_s, u"ズーム"_s).trimmed().toInt(&ok);
        state.ZoomValue = ok && zoom > 0 ? zoom : 85;
    }
    ctx.ZoomValue = state.ZoomValue;
}

bool Act_ToolbarClick2(KdReportState& state, RunContext& ctx, platform::report::Report& report, int tool, int zoom)
{
    bool close = false;
    try {
        if (tool == ToolPrint) {
            // The whole report is offered as the range before the dialog is asked; only a result
            // of 0 from selectPages leads to printing, with whatever range ctx then holds.
            ctx.PageFrom = 1;
            ctx.PageTo = report.pages().count();
            if (ctx.services && ctx.services->selectPages(ctx) == 0)
                ctx.services->printPages(ctx, report, ctx.PageFrom, ctx.PageTo);
        } else if (tool == ToolNext) {
            close = true;
        } else if (tool == ToolCancel) {
            ctx.PrnAbortFlg = -1;
            close = true;
        }
        // An exception from printing skips these lines too. close is set earlier, so it is
        // returned even when WriteZoom fails.
        state.ZoomValue = zoom;
        ctx.ZoomValue = zoom;
        WriteZoom(zoom);
    } catch (const std::exception&) {
        // A failed print or settings write leaves the preview as it is.
    }
    return close;
}

// The flag is tested before the window is updated, so a cancel set while yield runs stops the job
// at the next page, not at this one.
bool Act_PrintProgress2(RunContext& ctx, int page)
{
    if (ctx.PrintOutKbn != 0)
        return true;
    if (ctx.PrnAbortFlg == -1)
        return false;
    if (ctx.services) {
        ctx.services->showPrintProgress(ctx, page);
        ctx.services->yield();
    }
    return true;
}

} // namespace mdlACT
