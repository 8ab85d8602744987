/*
 * Builds the rows of a finish item from two queries over the same part and finish code, both
 * ordered by 枝番, and merges them in one pass. Each record of O_仕上ﾘｽﾄB1 yields its location,
 * material and specification in that order, blank ones left out, followed by the lines of
 * O_仕上ﾘｽﾄB2 that carry the same 枝番. Codes are padded with zeros, a location's to three places and
 * the others to six.
 */
#include "summaries/by_part_editor/finish_view.h"

#include "common/sjis_text.h"
#include "platform/textfold.h"
#include "platform/value_text.h"

namespace summaries::by_part_editor {

using platform::Value;

namespace {

using platform::fieldtext::text;

QString rtrimmed(const QString& s)
{
    // isSpace also takes in the full-width blank, so a name filled up with either kind is measured
    // against the 20 bytes without its filling.
    int n = int(s.size());
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

QString code3(const QString& s)
{
    bool ok = false;
    // "7" gives "007"; a code that is no number goes through PadZeroLB instead.
    const int n = s.trimmed().toInt(&ok);
    return ok ? QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) : kyotu::PadZeroLB(s.trimmed(), 3);
}

// A name over 20 bytes on two rows, the second cut to 20 bytes.
void addSplit(std::vector<FinishViewRow>& out, const QString& text, const QString& code, FinishViewRow::Kind kind)
{
    QString left, right;
    // A text of exactly 20 bytes stays on one row. Both halves carry the same code and kind, and
    // whatever lies beyond the second 20 bytes is not listed.
    if (kyotu::SjisLenB(text) > 20 && func::SjisSplitB(text, 20, left, right)) {
        out.push_back({left, code, kind});
        out.push_back({func::SjisCutB(right, 20), code, kind});
        return;
    }
    out.push_back({text, code, kind});
}

QString numbered(const char16_t* stem, int n)
{
    return QString::fromUtf16(stem) + platform::textfold::toFullWidth(QString::number(n));
}

} // namespace

int placePrintSetting(platform::db::Connection& project)
{
    auto rs = project.query(QStringLiteral("SELECT V4_Opt_場所印刷_部位別集計表 FROM オプションＶ４ WHERE キー = 1"));
    if (rs->eof() || rs->value(0).isNull() || rs->value(0).isEmpty())
        return 0;
    return int(rs->value(0).toInt());
}

std::vector<FinishViewRow> finishViewRows(platform::db::Connection& project, const QString& partCode,
                                          const QString& finishCode, int placePrint)
{
    std::vector<FinishViewRow> out;
    struct Spec {
        int edaban;
        std::vector<std::pair<QString, QString>> lines; // name, code
    };
    std::vector<Spec> specs;
    {
        QStringList cols = {QStringLiteral("枝番")};
        // Name and code alternate after 枝番, so number n has its name at 1 + 2 * (n - 2) and its
        // code right behind: n = 2 reads columns 1 and 2, n = 50 columns 97 and 98. The reading
        // loop counts on this order.
        for (int n = 2; n <= 50; ++n)
            cols << numbered(u"規格名称", n) << numbered(u"規格コード", n);
        for (auto rs = project.query(QStringLiteral("SELECT %1 FROM O_仕上ﾘｽﾄB2 WHERE 部位コード = ? AND 仕上コード = ? ORDER BY 枝番")
                                         .arg(cols.join(QStringLiteral(", "))),
                                     {Value(partCode), Value(finishCode)});
             !rs->eof(); rs->moveNext()) {
            Spec s{rs->value(0).isNull() ? 0 : int(rs->value(0).toInt()), {}};
            for (int n = 2; n <= 50; ++n) {
                const QString name = text(rs->value(1 + 2 * (n - 2)));
                if (!name.trimmed().isEmpty())
                    s.lines.push_back({name, text(rs->value(2 + 2 * (n - 2)))});
            }
            specs.push_back(std::move(s));
        }
    }
    size_t next = 0;
    for (auto rs = project.query(QStringLiteral("SELECT 枝番, 場所名称, 場所名称ｺｰﾄﾞ, 仕上名称, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 規格名称, "
                                                "規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格 FROM O_仕上ﾘｽﾄB1 "
                                                "WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? ORDER BY 枝番"),
                                 {Value(partCode), Value(finishCode)});
         !rs->eof(); rs->moveNext()) {
        const int edaban = rs->value(0).isNull() ? 0 : int(rs->value(0).toInt());
        const QString place = rtrimmed(text(rs->value(1)));
        // With placePrint 0 a location gets in only while the list is still empty, so one that
        // follows a listed material stays out as well.
        if ((placePrint != 0 || out.empty()) && !place.trimmed().isEmpty())
            out.push_back({place, code3(text(rs->value(2))), FinishViewRow::Location});
        const QString name = rtrimmed(text(rs->value(3)));
        if (!name.trimmed().isEmpty())
            addSplit(out, name, code3(text(rs->value(4))) + code3(text(rs->value(5))), FinishViewRow::Material);
        const QString spec = text(rs->value(6));
        if (!spec.trimmed().isEmpty())
            addSplit(out, QStringLiteral("  ") + spec, code3(text(rs->value(7))) + code3(text(rs->value(8))),
                     FinishViewRow::Specification);
        // Lines whose 枝番 has no record in the outer query are passed over. next never goes back,
        // which works because both queries are sorted by 枝番.
        while (next < specs.size() && specs[next].edaban < edaban)
            ++next;
        for (; next < specs.size() && specs[next].edaban == edaban; ++next)
            for (const auto& [line, code] : specs[next].lines) {
                bool ok = false;
                const int c = code.trimmed().toInt(&ok);
                addSplit(out, QStringLiteral("  ") + line,
                         ok ? QStringLiteral("%1").arg(c, 6, 10, QLatin1Char('0')) : kyotu::PadZeroLB(code.trimmed(), 6),
                         FinishViewRow::Specification);
            }
    }
    return out;
}

} // namespace summaries::by_part_editor
