#pragma once
// 部屋並び替え: the rows of the room list ordered by finish class, by the
// position of their floor in the building's floor order and by room number.
#include "takeoff/roomlist/room_store.h"

#include <QStringList>

namespace takeoff::roomlist {

// The question asked before the sort.
QString sortQuestion();
// The floor order of the project in the form of grid column 2: with the
// floor-wise indication "2" the building types' codes; otherwise (also with
// "1", whose question names the floors as well) the outline's floors B1 …
// Bn, " 1" … "nn", P1 … Pn. Empty when the outline has no row.
QStringList floorOrder(platform::db::Connection& project, const QString& kaibetuSiji);
// The sort key of column 27: class code right-aligned in 3, floor position
// as 3 digits (000 when not in the list), room number right-aligned in 4.
QString sortKey(const Row& r, const QStringList& floors);
// Writes the keys into column 27 and orders rows 1 … last row holding data
// by them (rows with equal keys keep their order).
void sortRows(std::vector<Row>& rows, const QStringList& floors);

} // namespace takeoff::roomlist
