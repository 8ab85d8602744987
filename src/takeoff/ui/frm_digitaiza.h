#pragma once
// `Frm_Digitaiza` ("ﾃﾞｼﾞﾀｲｻﾞ入力"): the rooms of the drawing folder's
// digitiser data files, each with its tick and its method (clear or keep the
// take-off data of a room of the same class, floor and number), the
// destination (階別 / タイプ別, shown when the project keeps type take-off
// beside the floor take-off), and 実行, which imports the ticked rooms in one
// transaction and closes the window. A refused import names its reason and
// leaves the window open with nothing stored.
#include "platform/db/connection.h"
#include "takeoff/cadlink/digitiser.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace takeoff::ui {

class Frm_Digitaiza : public QDialog {
    Q_OBJECT
public:
    // `login` is this login (its own room locks do not stop the import);
    // `resolver` looks up the fitting symbols of long formulas (may be null).
    Frm_Digitaiza(platform::db::Connection& project, const QString& drawingFolder, const QString& login,
                  D9_Cal::Resolver* resolver = nullptr, QWidget* parent = nullptr);

    QTableWidget* roomGrid() const { return grid_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* allButton() const { return all_; }
    QPushButton* noneButton() const { return none_; }
    QRadioButton* typeOption() const { return byType_; }
    QWidget* destinationFrame() const { return frame_; }
    // The rooms as the grid shows them now.
    std::vector<Digitaiza::ListedRoom> rooms() const;
    bool imported() const { return imported_; }

    void Com_Ok_Click();
    void Com_All_S_Click();
    void Com_All_K_Click();

private:
    void fill();
    void updateOk();
    void optionChanged();

    platform::db::Connection& db_;
    QString login_;
    D9_Cal::Resolver* resolver_;
    std::vector<Digitaiza::DataRow> rows_;
    std::vector<Digitaiza::ListedRoom> rooms_;
    std::vector<std::pair<QString, long long>> types_;
    int typeCoexist_ = 0;
    bool imported_ = false;
    QTableWidget* grid_ = nullptr;
    QPushButton *ok_ = nullptr, *cancel_ = nullptr, *all_ = nullptr, *none_ = nullptr;
    QRadioButton *byFloor_ = nullptr, *byType_ = nullptr;
    QWidget* frame_ = nullptr;
    QLabel* busy_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

} // namespace takeoff::ui
