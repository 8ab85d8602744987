#pragma once
// The cost-data file of the import tests and the fuzz seeds: all thirteen
// sections, one outside fitting and one room with one floor finish.
#include <QString>

namespace vantorix_fixture {

inline QString goldenText()
{
    return QStringLiteral("[概要]\r\n1,\"本社ビル\"\r\n[階数]\r\n1,3,1\r\n[階高]\r\n3.5\r\n[構造]\r\nRC\r\n[主用途]\r\n事務所\r\n"
                          "[通り芯]\r\nX1,0\r\n[外部建具]\r\n1\r\n1,AW-1,窓,2,1800,1200\r\n[内部建具]\r\n0\r\n"
                          "[部屋配置]\r\n1\r\n1,1F\r\n101,1\r\n[部屋リスト]\r\n1\r\n101,事務室\r\n20,18,2.5\r\n1\r\n"
                          "1,タイルカーペット,t=6.5,m2\r\n0\r\n0\r\n0\r\n0\r\n0\r\n[住戸配置]\r\n0\r\n[住戸リスト]\r\n0\r\n"
                          "[住戸部屋リスト]\r\n0\r\n");
}

} // namespace vantorix_fixture
