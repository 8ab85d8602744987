#pragma once
// The linked material and specification pickers (nm_link_zairyo_kikaku_s
// over the name master, nt_link_zairyo_kikaku_s over the project's
// additions), used for both kinds when the project's linked-picker option is
// on: a cost-item combo above the materials and the specifications of the
// chosen cost item side by side. A material pick and a specification pick
// each write code and name into the calling screen.
#include "masters/pickers/picker_kinds.h"

#include <QWidget>
#include <array>
#include <memory>

class PickerDesk;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

class LinkedPicker : public QWidget {
    Q_OBJECT
public:
    LinkedPicker(PickerDesk& desk, const pickers::WindowKind& kind);
    ~LinkedPicker() override;

    const pickers::WindowKind& kind() const { return kind_; }
    // Fills both lists for the chosen cost item, each with its own search.
    void fillLists();
    // Picks a row of the material (0) or specification (1) list.
    void pickRow(int list, int row);
    platform::GridModel& list(int i) { return *grids_[size_t(i)]; }
    const QString& kamokuCd() const { return kamokuCd_; }

    QComboBox* cboKamoku = nullptr;
    std::array<platform::GridView*, 2> spd{};  // spdZairyo, spdKikaku
    std::array<QLineEdit*, 2> txtSearchKey{};
    std::array<QPushButton*, 2> cmdSearch{};
    std::array<QRadioButton*, 2> optFuzzy{};   // あいまい of each side

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool additions() const { return kind_.family == pickers::Family::LinkedAdditions; }

    PickerDesk& desk_;
    pickers::WindowKind kind_;
    std::array<std::unique_ptr<platform::GridModel>, 2> grids_;
    QString shumokuCd_, kamokuCd_;
};
