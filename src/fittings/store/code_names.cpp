#include "fittings/store/code_names.h"

#include "platform/db/recordset_impl.h"

namespace fittings::store {

namespace {

QString find(const std::vector<CodeName>& list, const QString& key, bool byCode)
{
    if (key.trimmed().isEmpty())
        return {};
    for (const CodeName& e : list)
        if ((byCode ? e.code : e.name) == key)
            return byCode ? e.name : e.code;
    return {};
}

int costNumber(const QString& costItem)
{
    QString t = costItem.trimmed();
    t.replace(QLatin1Char(' '), QLatin1Char('0'));
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : -1;
}

} // namespace

CodeNames CodeNames::fixedLists()
{
    CodeNames n;
    n.naigai = {{QStringLiteral("0"), QStringLiteral("内部")},
                {QStringLiteral("1"), QStringLiteral("外部")},
                {QStringLiteral("2"), QStringLiteral("共用")}};
    n.bunrui = {{QStringLiteral("1"), QStringLiteral("塗装")},   {QStringLiteral("2"), QStringLiteral("ｶﾞﾗｽ")},
                {QStringLiteral("3"), QStringLiteral("ﾓﾙﾀﾙ")},   {QStringLiteral("4"), QStringLiteral("ｺｰｷﾝｸﾞ")},
                {QStringLiteral("5"), QStringLiteral("金物")},   {QStringLiteral("7"), QStringLiteral("内装")},
                {QStringLiteral("6"), QStringLiteral("その他")}};
    return n;
}

QString CodeNames::naigaiName(const QString& code) const
{
    if (code == QStringLiteral(" "))
        return find(naigai, QStringLiteral("2"), true);
    return find(naigai, code, true);
}
QString CodeNames::naigaiCode(const QString& name) const { return find(naigai, name, false); }
QString CodeNames::bunruiName(const QString& code) const { return find(bunrui, code, true); }
QString CodeNames::bunruiCode(const QString& name) const { return find(bunrui, name, false); }
QString CodeNames::siageKbnName(const QString& code) const { return find(siageKbn, code, true); }
QString CodeNames::siageKbnCode(const QString& name) const { return find(siageKbn, name, false); }
QString CodeNames::taniName(const QString& code) const { return find(tani, code, true); }
QString CodeNames::kamokuName(const QString& code) const { return find(kamoku, code, true); }

QString CodeNames::syukeiName(const QString& costItem, const QString& code) const
{
    const auto it = syukei.find(costNumber(costItem));
    return it == syukei.end() ? QString() : find(it->second, code, true);
}

QString CodeNames::syukeiList(const QString& costItem) const
{
    QString r;
    const auto it = syukei.find(costNumber(costItem));
    if (it != syukei.end())
        for (const CodeName& e : it->second)
            r += e.code + QStringLiteral("   ") + e.name + QLatin1Char('\t');
    return r;
}

CodeNames ReadCodeNames(platform::db::Connection& project, platform::db::Connection* units)
{
    CodeNames n = CodeNames::fixedLists();
    try {
        auto rs = project.query(QStringLiteral("SELECT 仕上区分コード, 仕上区分名称 FROM O_概要２ ORDER BY 仕上区分コード"));
        for (; !rs->eof(); rs->moveNext())
            n.siageKbn.push_back({rs->value(0).toDisplayText().right(3), rs->value(1).toDisplayText()});
    } catch (const platform::Error&) {
    }
    try {
        auto rs = project.query(QStringLiteral("SELECT 分類2, 分類名称 FROM 科目名称 ORDER BY 分類1, 分類2"));
        std::map<QString, QString> byCode;
        for (; !rs->eof(); rs->moveNext()) {
            QString code = rs->value(0).toDisplayText().trimmed();
            if (code.size() == 3 && !byCode.count(code))
                byCode[code] = rs->value(1).toDisplayText();
        }
        for (const auto& [code, name] : byCode)
            n.kamoku.push_back({code, name});
    } catch (const platform::Error&) {
    }
    if (units) {
        try {
            auto rs = units->query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ ORDER BY 単位ｺｰﾄﾞ"));
            for (; !rs->eof(); rs->moveNext())
                if (!rs->value(1).toDisplayText().isEmpty())
                    n.tani.push_back({rs->value(0).toDisplayText(), rs->value(1).toDisplayText()});
        } catch (const platform::Error&) {
        }
    }
    return n;
}

} // namespace fittings::store
