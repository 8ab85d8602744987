#pragma once
// A hand-worked JX-Transfer building-data file: two buildings, three rooms
// (an interior and an exterior room of building 1, an interior room of
// building 2) with floor, walls and a skirting, a window and a door placed
// in two rooms, a partition and a hardware line. Lines end with CR LF, and
// the sections come in an order of their own, one of them twice.
#include "platform/cp932.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace jx_fixture {

inline QStringList lines()
{
    return QString::fromUtf8(
               "JX-Transfer 出力ファイル\n"
               "[プロジェクト]\n"
               "1,P01,\"本社ビル新築工事\",東京都,,,,,,\n"
               "[棟]\n"
               "1,A棟,RC,事務所,1,3,1,500.5,1800\n"
               "2,B棟,S,倉庫,0,2,0,200,400\n"
               "[階構成]\n"
               "1,B1\n"
               "[通芯情報]\n"
               "X1\n"
               "[仕上下地リスト]\n"
               "0,1,1,M01\n"
               "0,2,1,M02\n"
               "0,2,2,M03\n"
               "0,3,1,M04\n"
               "[部屋情報]\n"
               "1,101,2,,,a,b, 1,事務室,2450,12000,9\n"
               "1,102,1,,,a,b,GL,外部,0,0,0\n"
               "2,201,2,,,a,b, 1,倉庫,2400,8000,4\n"
               "[部位情報]\n"
               "1,101,0,0100,床,1,1,0,0,9,0,0,0,0,0\n"
               "1,101,0,0200,壁,0,2,12000,2450,0,1,3,0,0,0\n"
               "1,102,0,0300,外壁,1,2,0,0,30,0,0,0,0,0\n"
               "2,201,0,0100,床,1,1,0,0,4,0,0,0,0,0\n"
               "[間仕切リスト]\n"
               "0,5,1,M05\n"
               "[間仕切]\n"
               "1,0,2,1,0400,間仕切壁,x,5,0\n"
               "[雑・金物]\n"
               "1,1,6,0500,金物,M06,0\n"
               "[建具・開口]\n"
               "1,1,0,x,1,x,AW1,1800,1200,1,M07,0,0,0,1\n"
               "1,2,0,x,1,x,d-1,800,2000,1,M08,0,0,0,1\n"
               "[建具・開口接続情報]\n"
               "1,x,101,0,0,1,0,0,0,x,0\n"
               "1,x,101,0,0,2,1,0,0,x,0\n"
               "1,x,102,0,0,2,0,0,0,x,0\n"
               "[部位頂点座標情報]\n"
               "1,101,0,0\n"
               "[部材仕様]\n"
               "0,M01,x,x,タイルカーペット,x,t=6.5,x,x,㎡,0,x,x,12345,内装工事,0000001,床仕上\n"
               "0,M02,x,x,ＥＰ塗装,x,2回塗,x,x,,0,x,x,,,,\n"
               "0,M03,x,x,石膏ボード,x,t=12.5,x,x,㎡,0,x,x,12345,内装工事,0000002,壁下地\n"
               "0,M04,x,x,ソフト幅木,x,H=60,x,x,m,0,x,x,123,内装工事,0000003,幅木\n"
               "[部材仕様]\n"
               "0,M05,x,x,軽量鉄骨壁下地,x,65型,x,x,㎡,0,x,x,120,内装工事,,\n"
               "0,M06,x,x,手摺,x,SUS,x,x,m,0,x,x,130,金物工事,,\n"
               "0,M07,x,x,アルミ窓,x,W1800,x,x,箇所,0,x,x,140,建具工事,,\n"
               "0,M08,x,x,木製扉,x,W800,x,x,箇所,0,x,x,140,建具工事,,\n")
        .split(u'\n', Qt::SkipEmptyParts);
}

inline QByteArray bytes(const QStringList& l = lines(), const char* eol = "\r\n")
{
    QByteArray out;
    for (const QString& line : l) {
        out += platform::cp932::encode(line);
        out += eol;
    }
    return out;
}

} // namespace jx_fixture
