/*
 * Holds what differs between editions as plain lookups: menu captions, button captions and the
 * columns a restore leaves out. Each function takes the edition number and returns an empty list
 * when that edition needs no change, so callers can apply the result without a test of their own.
 */
#include "shell/edition.h"

namespace shell {

std::vector<MenuText> EditionMenuTexts(int edition)
{
    if (edition != kEnglishEdition)
        return {};
    // Each pair is the menu's name and its caption. The names are lookup keys, so they have to
    // match the menu objects letter for letter.
    return {{QStringLiteral("mnu_file"), QStringLiteral("file")},
            {QStringLiteral("mnu_HENSYUU"), QStringLiteral("editing")},
            {QStringLiteral("mnu_Display"), QStringLiteral("indication")},
            {QStringLiteral("mnu_HIROI"), QStringLiteral("integrate")},
            {QStringLiteral("mnu_KEISAN"), QStringLiteral("calculation")},
            {QStringLiteral("mnu_MASTER"), QStringLiteral("master")},
            {QStringLiteral("mnu_INSATU"), QStringLiteral("print")},
            {QStringLiteral("mnu_OPTION"), QStringLiteral("option")},
            {QStringLiteral("mnu_WINDOW"), QStringLiteral("window")}};
}

std::vector<ButtonText> EditionButtonTexts(int edition)
{
    if (edition != kEnglishEdition)
        return {};
    // The long captions of the calculation, print, error and list buttons
    // take 7 points and the import button 6, so that they fit their buttons.
    const auto b = [](const char* button, const char* caption, const char* tip, int points = 9) {
        // QLatin1String reads the bytes as Latin-1, so captions and tips given here must stay
        // within that character set.
        return ButtonText{QLatin1String(button), QLatin1String(caption), QLatin1String(tip), points};
    };
    // The order is button, caption, tip, points. Com_H12 gives no size and gets 9 points, while
    // DigitaizaIn asks for 6.
    return {b("Com_H1", "sum1", "summary 1"),
            b("Com_H14", "sum2", "summary 2"),
            b("Com_H2", "sum3", "summary 3"),
            b("Com_H4", "fitting integrate", "fitting integrate"),
            b("Com_H3", "finish schedule", "finish schedule"),
            b("Com_H17", "finish list", "finish list"),
            b("Com_H5", "finish integrate", "finish integrate"),
            b("Com_H6", "wood integrate", "wood integrate"),
            b("Com_H7", "name addition", "name addition"),
            b("Com_H15", "type fitting", "type fitting"),
            b("Com_H16", "type integrate", "type integrate"),
            b("Com_H12", "part", "part distinction"),
            b("Com_H13", "subject", "subject distinction"),
            b("Com_H10", "check calc", "check+calculation", 7),
            b("Com_H11", "print", "print", 7),
            b("Com_H8", "error", "error", 7),
            b("ShiageList", "list", "list", 7),
            b("Digitaiza", "draw", "drawing"),
            b("DigitaizaIn", "uptake", "uptake", 6)};
}

QStringList RestoreLeavesAtDefault(int edition, const QString& sourceTable)
{
    // CalcDataRestore passes the source table's name, not the backup's, and the comparison is
    // exact, full-width characters included. In the room-check edition the list is empty, so
    // D1_Chk is copied back with the other columns.
    if (edition != kRoomCheckEdition && sourceTable == QStringLiteral("O_仕上拾Ｄ１"))
        return {QStringLiteral("D1_Chk")};
    return {};
}

} // namespace shell
