#pragma once
// The project picker of the program: the projects of the server's register
// in a list (name, folder, management number), OK and キャンセル. Its
// caption and label follow what the project is chosen for.
#include "app/appstate.h"
#include "app/project_picker.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace projects {

class ProjectPickerDialog : public QDialog {
    Q_OBJECT
public:
    ProjectPickerDialog(app::AppState& s, app::ProjectPicker::Purpose purpose, const QString& current,
                        QWidget* parent = nullptr);
    // The chosen project's database name, empty before OK.
    QString chosen() const { return chosen_; }

    QLabel* Label1 = nullptr;
    QTableWidget* List = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    void OKButton_Click();

private:
    QString chosen_;
};

// The picker over the register of the signed-in server.
class RegisteredProjects : public app::ProjectPicker {
public:
    explicit RegisteredProjects(app::AppState& s) : s_(s) {}
    std::optional<QString> pick(QWidget* owner, Purpose purpose, const QString& current) override;

private:
    app::AppState& s_;
};

} // namespace projects
