#pragma once
// Key handling of the new-project dialog's fields: the name field swallows
// the keys a project name never takes and keeps its text filtered and
// within the name's byte width as it is typed or pasted; Enter in either
// field moves the focus on as Tab does.
class QLineEdit;

namespace projects {

// The project name field.
void GuardProjectNameField(QLineEdit* field);
// Enter moves the focus to the next control (and never presses a button).
void EnterMovesFocusOn(QLineEdit* field);

} // namespace projects
