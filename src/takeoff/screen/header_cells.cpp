#include "takeoff/screen/header_cells.h"

#include "common/grid_helpers.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/screen/open_room.h"

namespace takeoff::screen {

namespace {

constexpr int kNameHeya = 7, kNameBasho = 11;

// Whole numbers only, with a sign allowed: "12" and "-1" pass, "B1" and "1.5" do not.
bool numeric(const QString& t)
{
    bool ok = false;
    t.toLongLong(&ok);
    return ok;
}

// The trimmed code written back; its name into the name cell beside it.
void codeToName(platform::GridModel& g, int codeCol, int nameCol, int kind, const HeaderNames& names)
{
    const QString code = g.text(codeCol, 1).trimmed();
    g.setText(codeCol, 1, code);
    // With a blank code or no callback the name cell keeps its text, as it does when the lookup
    // returns nullopt.
    if (code.isEmpty() || !names)
        return;
    if (const std::optional<QString> name = names(kind, code))
        g.setText(nameCol, 1, *name);
}

} // namespace

QString floorText(const QString& text)
{
    const QString t = text.trimmed();
    // A blank floor stays empty instead of being padded to two spaces.
    if (t.isEmpty())
        return t;
    // Longer texts are cut from different ends: "012" gives "12", but "B12" gives "B1".
    return numeric(t) ? t.right(2).rightJustified(2) : t.left(2).leftJustified(2);
}

void SpD11_LeaveCell(OpenRoom& room, int col, const HeaderNames& names)
{
    platform::GridModel& g = room.spD11;
    switch (col) {
    case 2:
    case 3: {
        const QString f = floorText(g.text(col, 1));
        g.setText(col, 1, f);
        room.spD14.setText(col, 1, f);
        break;
    }
    case 6: codeToName(g, 6, 5, kNameHeya, names); break;
    case 7:
        g.setText(7, 1, g.text(7, 1).trimmed());
        room.spD15.setText(1, 1, g.text(7, 1));
        break;
    case 9: codeToName(g, 9, 8, kNameBasho, names); break;
    default: break;
    }
}

void SpD12_LeaveCell(OpenRoom& room, int col, const HeaderNames& names)
{
    if (col == 2)
        codeToName(room.spD12, 2, 1, kNameBasho, names);
}

void SpD13_LeaveCell(OpenRoom& room, int col)
{
    platform::GridModel& g = room.spD13;
    if (col == 1)
        g.setText(1, 1, floorText(g.text(1, 1)));
    else if (col == 3)
        g.setText(3, 1, g.text(3, 1).trimmed());
}

void SpD14_LeaveCell(OpenRoom& room, int col)
{
    if (col != 2 && col != 3)
        return;
    const QString f = floorText(room.spD14.text(col, 1));
    room.spD14.setText(col, 1, f);
    room.spD11.setText(col, 1, f);
}

void SpD15_LeaveCell(OpenRoom& room)
{
    const QString t = room.spD15.text(1, 1).trimmed();
    room.spD15.setText(1, 1, t);
    room.spD11.setText(7, 1, t);
}

void mirrorHeaderCell(OpenRoom& room, int grid, int col)
{
    switch (grid) {
    case 11:
        if (col >= 1 && col <= 3)
            room.spD14.setText(col, 1, room.spD11.text(col, 1));
        else if (col == 7)
            room.spD15.setText(1, 1, room.spD11.text(7, 1));
        break;
    case 14:
        if (col >= 1 && col <= 3)
            room.spD11.setText(col, 1, room.spD14.text(col, 1));
        break;
    case 15: room.spD11.setText(7, 1, room.spD15.text(1, 1)); break;
    default: break;
    }
}

void finishClassChanged(OpenRoom& room, int grid, const func::CodeDictionary& classes)
{
    // The changed grid is the source and the other one the target; the code sits in column 14 of
    // SpD11 but column 4 of SpD14.
    const bool d11 = grid == 11;
    platform::GridModel& g = d11 ? room.spD11 : room.spD14;
    platform::GridModel& other = d11 ? room.spD14 : room.spD11;
    const int codeCol = d11 ? 14 : 4, otherCodeCol = d11 ? 4 : 14;
    const QString text = g.text(1, 1);
    const QString key = func::Dic_Key(text);
    if (key.trimmed().isEmpty()) {
        // Reached only by a number for which Dic_GetCode finds no code, so it is read as a typed
        // code. Other texts leave the cell and its code untouched.
        g.setText(codeCol, 1, QStringLiteral("0"));
    } else if (numeric(key.trimmed()) && func::Dic_GetCode(classes, text).isEmpty()) {
        const QString code = classes.contains(key) ? key.trimmed() : QStringLiteral("0");
        func::Spd_CodeToName(g, classes, 1, 1);
        g.setText(codeCol, 1, code);
    }
    // Read back from the grid after the conversion, so the twin receives the final name and code,
    // not the typed text.
    other.setText(1, 1, g.text(1, 1));
    other.setText(otherCodeCol, 1, g.text(codeCol, 1));
}

} // namespace takeoff::screen
