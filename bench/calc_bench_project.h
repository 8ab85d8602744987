#pragma once
// The project of the calculation benchmark: 2,000 rooms x 60 lines (outline
// floors, finish lines with codes, automatic formulas, memory symbols,
// registers, floor ranges), filled into a project made from the template.
#include "platform/db/connection.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace bench {

constexpr int kRooms = 2000;
constexpr int kLines = 60;

inline void fillProject(platform::db::Connection& c)
{
    c.execute(QStringLiteral("DELETE FROM O_共通概要A12"));
    c.execute(QStringLiteral("INSERT INTO O_共通概要A12 (階構成地下, 階構成一般, 階構成PH) VALUES ('B1', '9', 'P1')"));
    c.execute(QStringLiteral("DELETE FROM 自動演算式"));
    c.execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (1, 1, 'S'), (1, 2, 'L*E')"));
    std::vector<std::vector<platform::Value>> rooms, lines, memory;
    const QStringList formulas = {QStringLiteral("A*B"), QStringLiteral("-0.9*0.9"), QStringLiteral("(A+B)*2*E=2AB"),
                                  QStringLiteral("AB-0.8*2*2"), QStringLiteral("G*E"), QStringLiteral("12.345"),
                                  QStringLiteral("(A-0.1)*(B-0.2)+C*D"), QStringLiteral("L*F"), QStringLiteral("-0.5"),
                                  QStringLiteral("AB/2+G")};
    for (int r = 1; r <= kRooms; ++r) {
        const int floor = 1 + r % 9;
        const QString floor2 = r % 10 == 0 ? QString::number(std::min(9, floor + 2)).rightJustified(2, QLatin1Char(' '))
                                           : QStringLiteral("  ");
        rooms.push_back({r, r, QString::number(r % 10000).rightJustified(4, QLatin1Char(' ')),
                         QString::number(floor).rightJustified(2, QLatin1Char(' ')), floor2, 1, QStringLiteral("1"),
                         QStringLiteral("540"), QStringLiteral("320"), QStringLiteral("250"), QStringLiteral("60"),
                         17.28, 18.2});
        memory.push_back({0, r, 1, QStringLiteral("G"), QStringLiteral("A*B")});
        for (int l = 1; l <= kLines; ++l) {
            const bool head = l % 3 == 1;
            const int item = (l + 2) / 3;
            lines.push_back({r, item, l, head ? QStringLiteral("001") : QStringLiteral("   "),
                             head ? QString::number(item).rightJustified(10, QLatin1Char('0')) : QStringLiteral("          "),
                             formulas[(l - 1) % formulas.size()], l % 20 == 1 ? QStringLiteral("1") : QString()});
        }
    }
    c.beginTrans();
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"),
                 {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("部屋ＮＯ"), QStringLiteral("階ｺｰﾄﾞ1"),
                  QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("ﾀｲﾌﾟ"), QStringLiteral("最大寸法Ｘ"),
                  QStringLiteral("最大寸法Ｙ"), QStringLiteral("天井"), QStringLiteral("巾木"), QStringLiteral("床面積"),
                  QStringLiteral("周長")},
                 rooms);
    c.bulkInsert(QStringLiteral("ﾒﾓﾘ式物件"), {QStringLiteral("タイプ区分"), QStringLiteral("キー１"), QStringLiteral("コード"),
                                             QStringLiteral("記号"), QStringLiteral("計算式")},
                 memory);
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                 {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"),
                  QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("増減式"), QStringLiteral("自動演算")},
                 lines);
    c.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 連番Ｄ１ = キー１, 連番Ｄ９ = キー２, 枝番 = キー３, ＳＥＱＮＯ = キー１ * 100 + キー３"));
    c.execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 連番 = キー１, 枝番 = キー１, ＳＥＱＮＯ = キー１ * 100"));
    c.commitTrans();
}

} // namespace bench
