#pragma once
// Login administration: the logins of `ログイン` with their rights, the
// in-use test that guards changes and deletions, the rights text an edition
// stores, and the writes of a new, changed or deleted login. Everything runs
// on the sign-in connection AppState::cnSystem. Passwords are stored only in
// their hashed form (schema::hashPassword) and never read back for display.
#include "app/appstate.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace login_admin {

using app::AppState;

// Rights 1 to 5 as stored (character positions of `権限２`), or the check
// boxes ChkKengen1 to ChkKengen5 of the dialog.
using Rights = std::array<bool, 5>;

struct LoginRow {
    QString name;   // trimmed
    Rights rights{};
};

// Every login in the order the server returns them.
std::vector<LoginRow> ReadLogins(AppState& s);

// True when the login may not be changed or deleted now: it no longer
// exists, or it is marked in use and is not the signed-in login.
bool Chk_InUse(AppState& s, const QString& name);
// True when a login of that name exists (compared as the server compares).
bool LoginExists(AppState& s, const QString& name);

// The 20-character rights text an edition stores for the dialog's boxes.
QString RightsText(int editionCode, const Rights& boxes);

// The grid of the window by edition: sizes in twips, the rights columns
// shown (grid columns 2 to 6) with their headers, their width in the grid's
// character units.
struct GridLayout {
    int windowWidth = 0;
    int gridWidth = 0;
    std::vector<int> columns;
    QStringList headers;
    double columnWidth = 0;
};
GridLayout GridLayoutFor(int editionCode);

// The dialog's rights boxes by edition: heights in twips, the boxes shown
// (1 to 5) top to bottom with their captions.
struct BoxLayout {
    int dialogHeight = 0;
    int frameHeight = 0;
    std::vector<int> boxes;
    QStringList captions;
};
BoxLayout BoxLayoutFor(int editionCode);

// Longest login name in Shift-JIS bytes, longest password in characters.
inline constexpr int kNameBytes = 20;
inline constexpr int kPasswordChars = 10;

// The writes below are the administrator's: each checks the signed-in
// login's rights itself. Without the master management right (the right of
// the menu item), or when the rights text would give a login a right of the
// edition's dialog that the signed-in login lacks and that login does not
// hold already, the write is refused: its box is shown (the menu's words,
// app::rights) and nothing is changed.
enum class Write { Done, InUse, Refused };

// Changes a login's rights and, when a password is given, its password (which
// also ends the empty password's allowance, 空ﾊﾟｽﾜｰﾄﾞ許可).
// InUse when nothing was changed because the login is in use by another
// workstation or no longer exists (tested in the same statement, so a
// sign-in elsewhere in between is not overrun). Database errors are raised.
Write UpdateLogin(AppState& s, const QString& name, const std::optional<QString>& password, const QString& rightsText);
// Adds a login (in-use mark and project folder left Null); one added with an
// empty password is allowed to sign in with it. False when refused. Raised
// on failure, a name taken meanwhile included.
bool InsertLogin(AppState& s, const QString& name, const QString& password, const QString& rightsText);
// Deletes a login that is not signed in anywhere (with its counts of wrong
// passwords). InUse when it is in use or gone.
Write DeleteLogin(AppState& s, const QString& name);

} // namespace login_admin
