#pragma once
// What the lock viewer and the lock clearer do, without their windows: the
// lines of who works on a project and what each does, the logins to choose
// from, and the clearing of what a program that ended abnormally left behind
// (lock rows, record locks, in-use marks) for one login or the whole system.
#include "app/appstate.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace Frm_UsrView_logic {

// Text of an operation code as the viewer shows it; empty for "99" and for
// codes without a text.
QString GetKbnText(const QString& code);

struct Line {
    QString user;
    QString operation; // the text of the user's last code other than 99, in code order
};
// One line per user holding anything on "Q80_" + projectName, by user.
std::vector<Line> Lines(app::AppState& s, const QString& projectName);

} // namespace Frm_UsrView_logic

namespace dlg_ExclusiveClear_logic {

inline const QString kAll = QStringLiteral("全ての排他情報");

// What `actor` may choose: "全ての排他情報" followed by every login, by name,
// for a login with the master management right; its own login alone for
// any other.
QStringList Logins(app::AppState& s, const QString& actor);
// Whether `actor` may clear the selection: its own rows are open to every
// login; another login's rows and the whole system need the master
// management right of the state's rights text (the signed-in login's, or
// the one the sign-in window has just checked the password of).
bool MayClear(const app::AppState& s, const QString& selection, const QString& actor);

// Where a clear is asked from: SignIn, the sign-in window (the login's
// in-use mark is emptied too); Manager, the project manager or a sign-in
// that took the login over (the mark stays: the whole system's clear keeps
// the actor's own in-use mark).
enum class ClearFrom { SignIn = 0, Manager = 1 };

// Clears the selection (kAll or a login) for `actor`, after MayClear (a
// refusal is shown and nothing is cleared).
// A login's clear removes every row of that login whatever databases they
// name; the record locks of a database that no longer exists (a project
// renamed or deleted since) are passed over. Failures are reported in the
// system's boxes; what was done stays. False when refused.
bool ClearHaita(app::AppState& s, const QString& selection, ClearFrom w_flg, const QString& actor);

} // namespace dlg_ExclusiveClear_logic
