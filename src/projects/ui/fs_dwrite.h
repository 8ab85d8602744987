#pragma once
// "データ保存": the save dialog of a project output in an exchange layout.
// It asks for the save place through the file dialog, then shows the save
// name and the folder; 参照 asks again, OK checks the name. The archive
// takes its name from the project database and its folder from the
// dialog (projects/std_csv_output.h holds the rules).
#include "projects/std_csv_output.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class FS_DWrite : public QDialog {
    Q_OBJECT
public:
    FS_DWrite(projects::SaveFormat format, const QString& database, QWidget* parent = nullptr);

    // The file dialog, then (unless cancelled) this dialog, modal: the
    // chosen folder after OK, nullopt when either was cancelled.
    static std::optional<QString> Display(projects::SaveFormat format, const QString& database, QWidget* parent = nullptr);

    // The file dialog with `fileName` in `folder`: true with the name and
    // folder taken over, false when cancelled.
    bool askPlace(const QString& fileName, const QString& folder);
    // The buttons of Command1, in their order.
    enum class Button { Ok, Cancel };
    void Command1_Click(Button button);
    void Command2_Click();
    QString folder() const;

    QLineEdit* imText1 = nullptr;
    QPushButton* Command1[2] = {};
    QPushButton* Command2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Lbl_WritePath = nullptr;

private:
    projects::SaveFormat format_;
};
