#pragma once
// Key handling of the new-project dialog's name field: it swallows the keys
// a project name never takes and keeps its text filtered and within the
// name's byte width as it is typed or pasted.
class QLineEdit;

namespace projects {

// The project name field.
void GuardProjectNameField(QLineEdit* field);

} // namespace projects
