#include "fittings/aids/standards_lines.h"

#include "app/schema/builder.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "fittings/store/codec.h"
#include "fittings/store/tategu_io.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <vector>

namespace fittings::aids {

namespace {

QString linesRt(const platform::Value& v) { return kyotu::RTrim(v.isNull() ? QString() : v.toDisplayText()); }

} // namespace

// Code is the last column, so its value 3 also serves as the column count. The connection and the
// kind are held by reference and must outlive this object.
StandardsMultipleLines::StandardsMultipleLines(platform::db::Connection& db, const store::Kind& kind)
    : db_(db), kind_(kind), grid_(std::make_unique<platform::GridModel>(Code, kLines))
{
}

// Stores the labels and the key only; the grid keeps the previous fitting's lines until
// LoadKikakuLines runs.
void StandardsMultipleLines::setFitting(const QString& symbol, const QString& W, const QString& H, const QString& key1)
{
    symbol_ = symbol;
    size_ = W.trimmed() + QStringLiteral(" × ") + H.trimmed();
    key_ = key1.trimmed();
}

bool StandardsMultipleLines::LoadKikakuLines()
{
    platform::GridModel& g = *grid_;
    // Cleared before the key test and the queries, so a new fitting or a failed read shows no
    // lines of the fitting before.
    g.clearAll();
    typed_ = false;
    if (key_.isEmpty())
        return true;
    // One slot more than there are lines, so that the index is the line number; slot 0 stays
    // unused.
    std::vector<std::pair<QString, QString>> lines(size_t(kLines + 1));
    try {
        const platform::Value first = db_.scalar(QStringLiteral("SELECT 本体規格名称 FROM %1 WHERE キー１ = ?").arg(kind_.body), {key_.toLongLong()});
        lines[1].first = linesRt(first);
        QStringList cols;
        for (int n = 2; n <= kLines; ++n)
            cols << schema::numbered(u"規格名称", n) << schema::numbered(u"規格コード", n);
        auto rs = db_.query(QStringLiteral("SELECT %1 FROM %2 WHERE キー１ = ? AND キー２ = 0").arg(cols.join(u", "), kind_.specs),
                            {key_.toLongLong()});
        if (!rs->eof())
            for (int n = 2; n <= kLines; ++n)
                lines[size_t(n)] = {linesRt(rs->value(2 * (n - 2))), rs->value(2 * (n - 2) + 1).isNull()
                                                                          ? QString()
                                                                          : rs->value(2 * (n - 2) + 1).toDisplayText().trimmed()};
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("確認"));
        return false;
    }
    // All fifty lines written in one step.
    const bool redraw = g.redraw();
    g.setRedraw(false);
    for (int n = 1; n <= kLines; ++n) {
        const auto [left, right] = codec::NameLines(lines[size_t(n)].first);
        if (!left.isEmpty())
            g.setText(First, n, left);
        if (!right.isEmpty())
            g.setText(Second, n, right);
        if (!lines[size_t(n)].second.isEmpty())
            g.setText(Code, n, lines[size_t(n)].second);
    }
    g.setRedraw(redraw);
    return true;
}

void StandardsMultipleLines::set_KikakuName(const QString& name, const QString& code)
{
    platform::GridModel& g = *grid_;
    const int row = std::max(g.activeRow(), 1);
    g.setText(First, row, name);
    // Must be emptied before splitCell, which carries the overflow over only into an empty second
    // half.
    g.setText(Second, row, QString());
    g.setText(Code, row, code.trimmed());
    splitCell(First, row);
}

void StandardsMultipleLines::splitCell(int col, int row)
{
    platform::GridModel& g = *grid_;
    if (row < 1 || row > kLines || (col != First && col != Second))
        return;
    const QString t = g.text(col, row);
    QString left, right;
    if (!func::SjisSplitB(t, codec::kNameLine, left, right))
        return;
    g.setText(col, row, left);
    // With an empty second half, 40 half-width characters become 32 and 8; text already there is
    // left alone and the overflow is dropped.
    if (col == First && g.text(Second, row).isEmpty())
        g.setText(Second, row, right);
}

void StandardsMultipleLines::PackKikakuLines()
{
    platform::GridModel& g = *grid_;
    int to = 0;
    for (int r = 1; r <= kLines; ++r) {
        if (g.text(First, r).isEmpty() && g.text(Second, r).isEmpty())
            continue;
        if (++to != r)
            for (int c : {int(First), int(Second), int(Code)})
                g.setText(c, to, g.text(c, r));
    }
    for (int r = to + 1; r <= kLines; ++r)
        for (int c : {int(First), int(Second), int(Code)})
            if (!g.isEmptyCell(c, r))
                g.setText(c, r, QString());
}

bool StandardsMultipleLines::Save()
{
    if (key_.isEmpty())
        return true;
    platform::GridModel& g = *grid_;
    // The lines closed up on a copy first: a failed save keeps them as typed.
    const platform::GridArray typed = g.getArray(platform::CellRange(First, 1, Code, kLines));
    PackKikakuLines();
    const long long key = key_.toLongLong();
    // Changed inside the transaction as the work moves on, so that the message names the part that
    // failed.
    QString step = QStringLiteral("本体規格名称");
    try {
        platform::db::inLockedTransaction(db_, kind_.body, [&] {
            db_.execute(QStringLiteral("UPDATE %1 SET 本体規格名称 = ? WHERE キー１ = ?").arg(kind_.body),
                        {codec::TwoLineName(g.text(First, 1), g.text(Second, 1)), key});
            stepDone(1);
            step = QStringLiteral("規格名称２～５０");
            // Deleting and inserting works whether or not the body had such a row yet; its rows
            // with another キー２ are untouched.
            db_.execute(QStringLiteral("DELETE FROM %1 WHERE キー１ = ? AND キー２ = 0").arg(kind_.specs), {key});
            // Columns, marks and values must grow in step: two keys and 49 pairs make 100 of each.
            QStringList cols{QStringLiteral("キー１"), QStringLiteral("キー２")}, marks{QStringLiteral("?"), QStringLiteral("?")};
            platform::db::Params values{key, 0};
            for (int n = 2; n <= kLines; ++n) {
                const bool has = !g.text(First, n).isEmpty() || !g.text(Second, n).isEmpty();
                cols << schema::numbered(u"規格名称", n) << schema::numbered(u"規格コード", n);
                marks << QStringLiteral("?") << QStringLiteral("?");
                values.push_back(has ? codec::TwoLineName(g.text(First, n), g.text(Second, n)) : QString());
                values.push_back(has ? g.text(Code, n) : QString());
            }
            db_.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(kind_.specs, cols.join(u", "), marks.join(u", ")), values);
            stepDone(2);
        });
    } catch (const platform::Error& e) {
        g.setArray(First, 1, typed);
        platform::msgBox(step + QStringLiteral("の登録に失敗しました。\n") + e.description(), platform::mb::Critical,
                         QStringLiteral("確認"));
        return false;
    }
    typed_ = false;
    return true;
}

std::pair<QString, QString> StandardsMultipleLines::firstLine() const { return {grid_->text(First, 1), grid_->text(Second, 1)}; }

} // namespace fittings::aids
