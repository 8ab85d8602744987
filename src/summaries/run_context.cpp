#include "summaries/run_context.h"

#include "common/sjis_text.h"

namespace summaries {

namespace {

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

void NameBook::load(const NameSources& from, const std::vector<meisho::NameTable>& tables)
{
    for (const meisho::NameTable table : tables) {
        const auto master = meisho::masterCacheKind(table);
        if (!master)
            continue;
        const QString t = meisho::tableName(table);
        if (from.project && from.project->tableExists(t))
            cache_.load(*meisho::projectCacheKind(table), *from.project);
        if (from.master && from.master != from.project && from.master->tableExists(t))
            cache_.load(*master, *from.master);
    }
    loadUnits(from.units);
}

void NameBook::loadUnits(Connection* units)
{
    linkedUnits_.clear();
    if (!units || !units->tableExists(QStringLiteral("単位ﾏｽﾀｰ")))
        return;
    cache_.load(meisho::kCacheKindUnit, *units);
    for (const QString& code : modMstBuf::Get_TaniRendoWhere(*units).codes)
        linkedUnits_.insert(code);
}

QString NameBook::name(meisho::NameTable table, const QString& code) const
{
    const auto kind = meisho::projectCacheKind(table);
    return kind ? cache_.getName(*kind, code.trimmed()) : QString();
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
