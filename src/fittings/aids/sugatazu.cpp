/*
 * Loads one drawing of the master into a header and a grid of lines, replaces it as a whole on
 * saving, and copies its lines into other grids. choose ties this together: it saves the drawing
 * in current_ and loads the next only when that succeeded. reference_ and headerLoaded_ decide
 * whether SaveSugatazu writes at all. The header is kept on a drawing's first row only, and
 * factors are stored as digits without their point, so the conversions used for loading and for
 * saving have to stay each other's inverse.
 */
#include "fittings/aids/sugatazu.h"

#include "common/sjis_text.h"
#include "fittings/store/edit_grids.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/value.h"

#include <QStringBuilder>

namespace fittings::aids {

namespace M = store::MawariCol;

namespace {

QString szText(const platform::Value& v) { return v.isNull() ? QString() : v.toText(); }

// isSpace also matches the full-width blank and line breaks, so those go from the end as well;
// leading blanks stay.
QString szRtrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// The breaks go first, so blanks that stood in front of a closing line break are trimmed too.
QString szHeaderText(const QString& s) { return szRtrim(QString(s).remove(u'\r').remove(u'\n')); }

// A number cut to `width` bytes, else blanks of the width.
QString szNumber(const QString& text, int width)
{
    const QString t = text.trimmed();
    // Empty text and text that is no number both become blanks of the full width. A number is cut
    // but not padded: with width 6, "12" stays "12" and "1234567" becomes "123456".
    if (t.isEmpty() || !codec::TextNumber(t))
        return QString(width, u' ');
    return func::SjisLeftB(t, width);
}

// The coefficient d.d stored as its tenths right-aligned in two (1.5 ->
// "15", 0.5 -> " 5"); one blank when empty or no number.
QString szFactor(const QString& shown)
{
    const auto v = codec::TextNumber(shown.trimmed());
    if (shown.trimmed().isEmpty() || !v)
        return QStringLiteral(" ");
    // Rounded to the nearest tenth, halves away from zero: 1.25 gives 12.5 and is stored as "13".
    return QString::number(qRound64(*v * 10)).rightJustified(2, u' ');
}

// d.d as shown from its two stored digits.
QString szShownFactor(const QString& stored)
{
    const QString t = stored.trimmed();
    if (t.isEmpty() || !codec::TextNumber(t))
        return {};
    // The zero on the left puts the point in the right place: "5" becomes "05" and shows as 0.5,
    // "15" shows as 1.5.
    const QString two = t.rightJustified(2, u'0');
    return two.left(1) + u'.' + two.mid(1, 1);
}

} // namespace

Sugatazu::Sugatazu(platform::db::Connection& master, store::CodeNames names, codec::CostItemDefaults defaults, bool reference)
    : db_(master), names_(std::move(names)), defaults_(std::move(defaults)), reference_(reference),
      grid_(std::make_unique<platform::GridModel>(26, 5))
{
}

bool Sugatazu::pageUp()
{
    if (page_ < 1)
        return false;
    --page_;
    return true;
}

bool Sugatazu::pageDown()
{
    // Pages run from 0 to kPages - 1, so page 1 is the last one that can still move forward.
    if (page_ > kPages - 2)
        return false;
    ++page_;
    return true;
}

void Sugatazu::LoadSugatazu(int n)
{
    // The order of the columns here is the index used in a.at(column, row) and t(column) below;
    // moving a column means renumbering those.
    const platform::db::RowArray a = codec::RowsOf(
        db_,
        QStringLiteral("SELECT 建具材料名称１, 建具材料名称２, 建具材料名称３, 面指示, 建具塗装係数, 材料区分, 附属材料名称コード, 附属規格名称コード, "
                       "指示係数, 材料形状, 単位, 符号, 附属巾, 附属高さ, 附属個所, 附属科目コード, 附属集計コード, 附属材料名称, 附属規格名称, 計算式 "
                       "FROM 姿図ﾏｽﾀｰ WHERE 姿図番号 = ? ORDER BY 建具廻連番"),
        {n});
    if (a.rowCount > 0) {
        header_ = {szRtrim(szText(a.at(0, 0))), szRtrim(szText(a.at(1, 0))), szRtrim(szText(a.at(2, 0))),
                   szRtrim(szText(a.at(3, 0))), szShownFactor(szText(a.at(4, 0)))};
        headerLoaded_ = true;
    }
    platform::GridModel& g = *grid_;
    // Reached only after the query has succeeded, so a failed read leaves the grid, the header and
    // current_ on the drawing shown before.
    g.clearAll();
    // Maintenance mode keeps at least five rows to type in; reference mode needs no spare ones.
    g.setMaxRows(std::max(reference_ ? 1 : 5, a.rowCount));
    for (int r = 0; r < a.rowCount; ++r) {
        const int row = r + 1;
        const auto t = [&](int c) { return szRtrim(szText(a.at(c, r))); };
        g.setText(M::Class, row, names_.bunruiName(t(5).trimmed()));
        g.setText(M::MaterialCode, row, t(6).trimmed());
        const auto [m1, m2] = codec::NameLines(szText(a.at(17, r)));
        g.setText(M::MaterialName1, row, m1);
        g.setText(M::MaterialName2, row, m2);
        g.setText(M::SpecCode, row, t(7).trimmed());
        const auto [s1, s2] = codec::NameLines(szText(a.at(18, r)));
        g.setText(M::SpecName1, row, s1);
        g.setText(M::SpecName2, row, s2);
        g.setText(M::Unit, row, t(10).trimmed());
        g.setText(M::UnitName, row, names_.taniName(t(10).trimmed()));
        g.setText(M::CostItem, row, t(15).trimmed());
        g.setText(M::CostItemName, row, names_.kamokuName(t(15).trimmed()));
        g.setText(M::Summary, row, t(16).trimmed());
        // The name is looked up among the entries that belong to defaults_.body. A blank code is
        // never compared, and a code without an entry leaves the name cell empty.
        for (const store::CodeName& s : names_.syukeiOf(defaults_.body))
            if (!t(16).trimmed().isEmpty() && s.code == t(16).trimmed())
                g.setText(M::SummaryName, row, s.name);
        g.setText(M::Sign, row, t(11).trimmed());
        g.setText(M::Formula, row, szText(a.at(19, r)));
        g.setText(M::Pattern, row, t(9).trimmed());
        g.setText(M::Factor, row, szShownFactor(t(8)));
        g.setText(M::Multiplier, row, t(14).trimmed());
        g.setText(M::Width, row, t(12).trimmed());
        g.setText(M::Height, row, t(13).trimmed());
    }
    // Set last, so that current_ names the drawing the grid really holds; choose saves under this
    // number.
    current_ = n;
}

bool Sugatazu::SaveSugatazu(int n)
{
    // True here means there is nothing to write, so choose goes on to the next drawing. The test
    // on n covers the start, when current_ is still 0.
    if (reference_ || !headerLoaded_ || n < 1)
        return true;
    const platform::GridModel& g = *grid_;
    QString coefficient = header_.coefficient.trimmed();
    // A single digit is whole units and needs its tenths: "2" is stored as "20" and loads as 2.0,
    // while a bare "2" would load as 0.2.
    if (coefficient.size() == 1)
        coefficient += u'0';
    coefficient.remove(u'.');
    // Adds the same five columns to each row but fills them only on the first, which is where
    // LoadSugatazu reads the header.
    const auto headerCols = [&](codec::Row& row, bool first) {
        row.emplace_back(QStringLiteral("建具材料名称１"), first ? szHeaderText(header_.name) : QString());
        row.emplace_back(QStringLiteral("建具材料名称２"), first ? szHeaderText(header_.memo) : QString());
        row.emplace_back(QStringLiteral("建具材料名称３"), first ? szHeaderText(header_.spec) : QString());
        row.emplace_back(QStringLiteral("面指示"), first ? szRtrim(header_.face) : QString());
        row.emplace_back(QStringLiteral("建具塗装係数"), first ? coefficient : QString());
    };
    try {
        platform::db::inLockedTransaction(db_, QStringLiteral("姿図ﾏｽﾀｰ"), [&] {
            // Removing all the old rows first means that lines deleted in the grid vanish from the
            // table and the numbering starts afresh.
            db_.execute(QStringLiteral("DELETE FROM 姿図ﾏｽﾀｰ WHERE 姿図番号 = ?"), {n});
            stepDone();
            const int last = g.lastDataRow();
            // A drawing without lines still gets one row, numbered 0, because its header would
            // otherwise have nowhere to be stored.
            if (last < 1) {
                codec::Row row{{QStringLiteral("姿図番号"), n}, {QStringLiteral("建具廻連番"), 0}};
                headerCols(row, true);
                // Each column is paired with the number of blanks it is filled with; LoadSugatazu
                // trims them back to empty cells.
                for (const auto& [col, blanks] : {std::pair{u"材料区分", 1}, {u"指示係数", 1}, {u"材料形状", 1}, {u"単位", 1},
                                                  {u"符号", 1}, {u"附属材料名称コード", 6}, {u"附属規格名称コード", 6},
                                                  {u"附属巾", 6}, {u"附属高さ", 6}, {u"附属個所", 3}, {u"附属科目コード", 3},
                                                  {u"附属集計コード", 2}})
                    row.emplace_back(QString::fromUtf16(col), QString(blanks, u' '));
                for (const char16_t* col : {u"附属材料名称", u"附属規格名称", u"計算式"})
                    row.emplace_back(QString::fromUtf16(col), QString());
                codec::InsertRow(db_, QStringLiteral("姿図ﾏｽﾀｰ"), row);
                stepDone();
                // Leaves only the lambda: the transaction ends normally and the method returns
                // true.
                return;
            }
            for (int r = 1; r <= last; ++r) {
                // The grid row becomes the sequence number that LoadSugatazu sorts by, so the
                // order is kept. Empty rows between filled ones are stored too and come back as
                // gaps.
                codec::Row row{{QStringLiteral("姿図番号"), n}, {QStringLiteral("建具廻連番"), r}};
                headerCols(row, r == 1);
                const QString cls = names_.bunruiCode(g.text(M::Class, r).trimmed());
                row.emplace_back(QStringLiteral("材料区分"), cls.isEmpty() ? QStringLiteral(" ") : cls);
                row.emplace_back(QStringLiteral("附属材料名称コード"), codec::ItemCode(g.text(M::MaterialCode, r), 6).leftJustified(6, u' '));
                row.emplace_back(QStringLiteral("附属規格名称コード"), codec::ItemCode(g.text(M::SpecCode, r), 6).leftJustified(6, u' '));
                row.emplace_back(QStringLiteral("指示係数"), szFactor(g.text(M::Factor, r)));
                const QString pattern = g.text(M::Pattern, r).trimmed();
                const QChar p = pattern.isEmpty() ? QChar(u' ') : pattern.at(0).toUpper();
                row.emplace_back(QStringLiteral("材料形状"), p >= u'A' && p <= u'I' ? pattern.left(1) : QStringLiteral(" "));
                row.emplace_back(QStringLiteral("単位"), codec::ItemUnit(g.text(M::Unit, r)));
                row.emplace_back(QStringLiteral("符号"), g.text(M::Sign, r).trimmed().startsWith(u'-') ? QStringLiteral("-")
                                                                                                       : QStringLiteral(" "));
                row.emplace_back(QStringLiteral("附属巾"), szNumber(g.text(M::Width, r), 6));
                row.emplace_back(QStringLiteral("附属高さ"), szNumber(g.text(M::Height, r), 6));
                row.emplace_back(QStringLiteral("附属個所"), szNumber(g.text(M::Multiplier, r), 5));
                QString cost = func::SjisLeftB(g.text(M::CostItem, r).trimmed(), 3);
                if (cost.isEmpty()) {
                    // A line without a cost item takes the default of its class. The class code
                    // must be one digit from 1 to 7 to serve as index: "3" reads byClass[3], while
                    // an unknown class gives 0 and ends in three blanks.
                    const int c = cls.size() == 1 ? cls[0].unicode() - u'0' : 0;
                    cost = c >= 1 && c <= 7 && !defaults_.byClass[c].trimmed().isEmpty() ? defaults_.byClass[c].trimmed()
                                                                                          : QStringLiteral("   ");
                }
                row.emplace_back(QStringLiteral("附属科目コード"), cost);
                row.emplace_back(QStringLiteral("附属集計コード"), szNumber(g.text(M::Summary, r), 2));
                row.emplace_back(QStringLiteral("附属材料名称"), codec::TwoLineName(g.text(M::MaterialName1, r), g.text(M::MaterialName2, r)).trimmed());
                row.emplace_back(QStringLiteral("附属規格名称"), codec::TwoLineName(g.text(M::SpecName1, r), g.text(M::SpecName2, r)).trimmed());
                row.emplace_back(QStringLiteral("計算式"), g.text(M::Formula, r));
                codec::InsertRow(db_, QStringLiteral("姿図ﾏｽﾀｰ"), row);
                stepDone();
            }
        });
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return false;
    }
    return true;
}

// Takes the lines from `source` and the header from this object, and looks at neither reference_
// nor headerLoaded_. The own grid and current_ stay as they are, so the result shows only after
// LoadSugatazu(n).
bool Sugatazu::AddSugatazu(int n, const platform::GridModel& source)
{
    QString coefficient = header_.coefficient.trimmed();
    coefficient.remove(u'.');
    try {
        platform::db::inLockedTransaction(db_, QStringLiteral("姿図ﾏｽﾀｰ"), [&] {
            db_.execute(QStringLiteral("DELETE FROM 姿図ﾏｽﾀｰ WHERE 姿図番号 = ?"), {n});
            stepDone();
            // When `source` holds no data the loop does not run and only the delete takes effect.
            for (int r = 1, last = source.lastDataRow(); r <= last; ++r) {
                const bool first = r == 1;
                // A class name without a code is stored as "1" here, unlike in SaveSugatazu, which
                // stores a blank.
                const QString cls = names_.bunruiCode(source.text(M::Class, r).trimmed());
                const auto cell = [&](int c) { return source.text(c, r); };
                codec::InsertRow(
                    db_, QStringLiteral("姿図ﾏｽﾀｰ"),
                    {{QStringLiteral("姿図番号"), n},
                     {QStringLiteral("建具廻連番"), r},
                     {QStringLiteral("建具材料名称１"), first ? header_.name : QString()},
                     {QStringLiteral("建具材料名称２"), first ? header_.memo : QString()},
                     {QStringLiteral("建具材料名称３"), first ? header_.spec : QString()},
                     {QStringLiteral("面指示"), first ? header_.face : QString()},
                     {QStringLiteral("建具塗装係数"), first ? coefficient : QString()},
                     {QStringLiteral("材料区分"), cls.isEmpty() ? QStringLiteral("1") : cls},
                     {QStringLiteral("附属材料名称コード"), codec::ItemCode(cell(M::MaterialCode), 6).leftJustified(6, u' ')},
                     {QStringLiteral("附属規格名称コード"), codec::ItemCode(cell(M::SpecCode), 6).leftJustified(6, u' ')},
                     {QStringLiteral("指示係数"), QString(cell(M::Factor)).remove(u'.')},
                     {QStringLiteral("材料形状"), cell(M::Pattern)},
                     {QStringLiteral("単位"), cell(M::Unit)},
                     {QStringLiteral("符号"), cell(M::Sign)},
                     {QStringLiteral("附属巾"), szNumber(cell(M::Width), 6)},
                     {QStringLiteral("附属高さ"), szNumber(cell(M::Height), 6)},
                     {QStringLiteral("附属個所"), szNumber(cell(M::Multiplier), 5)},
                     {QStringLiteral("附属科目コード"), func::SjisLeftB(cell(M::CostItem).trimmed(), 3)},
                     {QStringLiteral("附属集計コード"), szNumber(cell(M::Summary), 2)},
                     // the two name lines as the drawing's own save writes them
                     {QStringLiteral("附属材料名称"), codec::TwoLineName(cell(M::MaterialName1), cell(M::MaterialName2)).trimmed()},
                     {QStringLiteral("附属規格名称"), codec::TwoLineName(cell(M::SpecName1), cell(M::SpecName2)).trimmed()},
                     {QStringLiteral("計算式"), QString()}});
                // Runs inside the transaction, so an override that throws platform::Error undoes
                // the delete and the inserts so far.
                stepDone();
            }
        });
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return false;
    }
    return true;
}

bool Sugatazu::choose(int n)
{
    // Also runs when n is the drawing already shown; it is then written and read back in its
    // stored form.
    if (!SaveSugatazu(current_))
        return false; // the drawing left stays, edits and all
    LoadSugatazu(n);
    return true;
}

bool Sugatazu::ChkKeisu(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    // The points at either end are tested separately, so ".5" and "5." are refused whatever
    // TextNumber makes of them.
    return !t.startsWith(u'.') && !t.endsWith(u'.') && codec::TextNumber(t).has_value();
}

int Sugatazu::AppendTo(platform::GridModel& target) const
{
    const platform::GridModel& g = *grid_;
    // Starts at the last row with data, so the first line lands directly below it and trailing
    // empty rows of the target are used up first.
    int to = target.lastDataRow();
    int n = 0;
    for (int r = 1, last = g.lastDataRow(); r <= last; ++r) {
        // One enlargement is enough because `to` rises by one per pass; a full target of 5 rows
        // goes to 55 and takes the next 50 lines without growing again.
        if (++to > target.maxRows())
            target.setMaxRows(target.maxRows() + 50);
        for (int c = 1; c <= M::ShownFormula; ++c)
            target.setText(c, to, g.text(c, r));
        // Has to follow the copy loop, which would otherwise overwrite the coefficient with the
        // empty cell of the drawing.
        if (g.text(M::Class, r).trimmed() == u"塗装" && g.text(M::Multiplier, r).trimmed().isEmpty())
            target.setText(M::Multiplier, to, header_.coefficient);
        ++n;
    }
    return n;
}

} // namespace fittings::aids
