#include "export/by_room/kubun.h"

namespace modOutTrv {

void SiageKbnList_Get(TrvRunState& st, Connection& project)
{
    st.kubunCodeAry.clear();
    st.kubunNameAry.clear();
    QHash<QString, QString> names;
    if (project.tableExists(QStringLiteral("区分名称"))) {
        for (auto rs = project.query(QStringLiteral("SELECT 分類3, 分類名称 FROM 区分名称 ORDER BY ｺｰﾄﾞ分類, 分類1, 分類2, 分類3")); !rs->eof(); rs->moveNext()) {
            const QString code = rs->value(0).toDisplayText();
            if (!names.contains(code))
                names.insert(code, rs->value(1).isNull() ? QString() : rs->value(1).toDisplayText());
        }
    }
    QStringList codes;
    for (auto rs = project.query(QStringLiteral("SELECT DISTINCT 仕上区分ｺｰﾄﾞ FROM 部位別部屋別集計")); !rs->eof(); rs->moveNext())
        codes << (rs->value(0).isNull() ? QString() : rs->value(0).toDisplayText());
    // A Null code and an empty one are one class.
    codes.removeDuplicates();
    std::sort(codes.begin(), codes.end());
    for (const QString& c : codes) {
        const QString padded = (QStringLiteral("000") + c).right(3);
        st.kubunCodeAry << c;
        st.kubunNameAry << names.value(padded);
    }
}

QString KubunNo_Text(int i)
{
    return QString::number(i).rightJustified(3, u'0');
}

bool SiageKbnKaisou_Ins(Statement& s, int i, const QString& kubunName, const QString& kubunNoText)
{
    for (const MeisaiRow& r : s.rows())
        if (r.kaisou1.value_or(0) >= 12)
            return false;
    int top = -1;
    std::vector<MeisaiRow> rows;
    rows.reserve(size_t(s.size()) + 1);
    for (int n = 0; n < s.size(); ++n) {
        MeisaiRow r = s.row(n);
        const int level = r.kaisou1.value_or(0);
        if (level == 1 && top < 0)
            top = n;
        if (level > 1) {
            r.kaisou1 = level + 1;
            for (int k = 11; k >= 2; --k)
                r.pos[size_t(k)] = r.pos[size_t(k - 1)];
            r.pos[1] = i;
            for (int k = 10; k >= 2; --k)
                r.parent[size_t(k)] = r.parent[size_t(k - 1)];
            r.parent[1] = i;
            if (r.childLevel.value_or(0) > 0)
                r.childLevel = *r.childLevel + 1;
        }
        if (level == 1 && i >= 2)
            continue;
        rows.push_back(std::move(r));
    }
    if (top >= 0) {
        MeisaiRow c = s.row(top);
        c.kaisou1 = 2;
        c.pos.fill(0);
        c.pos[0] = 1;
        c.pos[1] = i;
        c.kaisou2 = 2;
        c.parent.fill(0);
        c.parent[0] = 1;
        c.order = i;
        c.dataKind = QStringLiteral("S");
        c.childLevel = 3;
        c.childKind = QStringLiteral("S");
        c.recordAttr = QStringLiteral("M");
        c.buiName = QString(20, u' ') + kubunName;
        for (QuantityGroup& g : c.q) {
            g.suryo = Currency::fromScaled(10000);
            g.tani = QStringLiteral("式");
        }
        c.kamokuCode = kubunNoText;
        c.uCode[0] = kubunNoText;
        c.gyosha1 = c.gyosha2 = c.jinko1 = c.jinko2 = 0;
        rows.push_back(std::move(c));
    }
    s.clear();
    for (MeisaiRow& r : rows)
        s.add(std::move(r));
    return true;
}

} // namespace modOutTrv
