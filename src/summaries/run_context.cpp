#include "summaries/run_context.h"

#include "common/sjis_text.h"

namespace summaries {

namespace {

QString codeColumn(const QString& table)
{
    if (table == u"種目名称")
        return QStringLiteral("分類1");
    if (table == u"科目名称")
        return QStringLiteral("分類2");
    return QStringLiteral("分類3");
}

void loadBook(Connection* db, const QString& table, QHash<QString, QString>& book)
{
    if (!db || !db->tableExists(table))
        return;
    const platform::db::RowArray rows = allRows(*db, QStringLiteral("SELECT %1, 分類名称 FROM %2").arg(codeColumn(table), table));
    for (int r = 0; r < rows.rowCount; ++r) {
        const QString code = rows.at(0, r).toDisplayText().trimmed();
        if (!book.contains(code))
            book.insert(code, rows.at(1, r).toDisplayText());
    }
}

int intOr(const Value& v, int fallback)
{
    if (v.isNull() || v.isEmpty())
        return fallback;
    if (v.isText()) {
        const QString t = v.toText().trimmed();
        if (t.isEmpty())
            return fallback;
        return static_cast<int>(leadingNumber(t).scaled / Currency::Scale);
    }
    return static_cast<int>(v.toInt());
}

} // namespace

void NameBook::load(const NameSources& from, const QStringList& tables)
{
    for (const QString& t : tables) {
        loadBook(from.project, t, project_[t]);
        if (from.master != from.project)
            loadBook(from.master, t, master_[t]);
    }
    loadUnits(from.units);
}

void NameBook::loadUnits(Connection* units)
{
    units_.clear();
    unitLinks_.clear();
    anyLinked_ = false;
    if (!units || !units->tableExists(QStringLiteral("単位ﾏｽﾀｰ")))
        return;
    const platform::db::RowArray rows =
        allRows(*units, QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分 FROM 単位ﾏｽﾀｰ"));
    for (int r = 0; r < rows.rowCount; ++r) {
        const QString code = rows.at(0, r).toDisplayText();
        if (units_.contains(code))
            continue;
        units_.insert(code, rows.at(1, r).toDisplayText());
        const QString link = rows.at(2, r).isNull() ? QString() : rows.at(2, r).toDisplayText();
        unitLinks_.insert(code, link);
        anyLinked_ = anyLinked_ || link == u"0";
    }
}

QString NameBook::name(const QString& table, const QString& code) const
{
    const QString key = code.trimmed();
    auto p = project_.constFind(table);
    if (p != project_.cend()) {
        auto it = p->constFind(key);
        if (it != p->cend())
            return *it;
    }
    auto m = master_.constFind(table);
    if (m != master_.cend()) {
        auto it = m->constFind(key);
        if (it != m->cend())
            return *it;
    }
    return {};
}

SummaryOptions readSummaryOptions(Connection& work, const QString& kaibetuSiji)
{
    SummaryOptions o;
    auto v4 = work.query(QStringLiteral("SELECT * FROM オプションＶ４ WHERE キー = 1"));
    if (!v4->eof()) {
        o.hasV4Row = true;
        o.sumType = intOr(v4->value(QStringLiteral("V4_Opt_科目別集計ﾀｲﾌﾟ")), 0);
        o.collectType = intOr(v4->value(QStringLiteral("V4_Opt_科目別集計ﾀｲﾌﾟ")), 1);
        for (int n = 0; n < 6; ++n)
            o.elements[static_cast<size_t>(n)] =
                v4->value(QStringLiteral("V4_Opt_科目別集計要素%1").arg(n + 1)).toDisplayText().trimmed();
        o.kaiSumType = intOr(v4->value(QStringLiteral("V4_Opt_階別科目別集計ﾀｲﾌﾟ")), 1);
        o.kaiSelect = intOr(v4->value(QStringLiteral("V4_Opt_階別科目別集計選択")), 0);
        o.kaiTategu = intOr(v4->value(QStringLiteral("V4_Opt_階別科目別集計建具")), 0);
        for (int n = 0; n < 3; ++n)
            o.tatSunpoOpt[static_cast<size_t>(n)] = intOr(v4->value(QStringLiteral("V4_Opt_%1").arg(11 + n)), 0);
        o.kaibetuSiji = kaibetuSiji.trimmed().isEmpty() ? QStringLiteral(" ") : kaibetuSiji.trimmed();
    }
    auto opt = work.query(QStringLiteral("SELECT 細目設定 FROM オプション"));
    if (!opt->eof())
        o.saimokuSetting = intOr(opt->value(0), 0);
    auto v2 = work.query(QStringLiteral("SELECT 建具付属材規格指示, 木材規格指示 FROM オプションＶ２"));
    if (!v2->eof()) {
        auto switchOf = [](const Value& v) {
            const int n = intOr(v, 0);
            return n >= 0 && n <= 3 ? n : 0;
        };
        o.tatKikaku = switchOf(v2->value(0));
        o.mokuKikaku = switchOf(v2->value(1));
    }
    return o;
}

platform::db::RowArray allRows(Connection& db, const QString& sql, const platform::db::Params& params)
{
    auto rs = db.query(sql, params);
    if (rs->eof())
        return {rs->fieldCount(), 0, {}};
    return rs->getRows();
}

Currency leadingNumber(QStringView text)
{
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n && text[i] == u' ')
        ++i;
    const int start = i;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    int digits = 0;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return {};
    Currency c;
    QString piece = text.mid(start, i - start).toString();
    if (piece.endsWith(u'.'))
        piece.chop(1);
    Currency::parse(piece, c);
    return c;
}

QString pad3(const QString& code)
{
    return kyotu::PadZeroLB(code.trimmed(), 3);
}

} // namespace summaries
