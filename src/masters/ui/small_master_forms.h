#pragma once
// The editors of the three small masters: `Frm_Tani_Mst` "単位ﾏｽﾀｰ",
// `Frm_Yoto_Mst` "用途ﾏｽﾀｰ" and `Frm_Kozo_Mst` "構造ﾏｽﾀｰ". Each shows every
// code of its master as a fixed row with the name beside it (and the unit's
// class), and rewrites the table when it closes by any way ("閉じる", Esc,
// the close box) through small_masters::save, in one transaction. A failed
// save shows the error and keeps the window open with what was typed; a
// master that could not be read is never written.
//
// The lock of the master is taken and given back by the opener (the
// project manager).
#include "app/appstate.h"
#include "common/ui/modal_dialog.h"
#include "masters/small_masters.h"

#include <QChar>

#include <memory>

class QLabel;
class QPushButton;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

class SmallMasterForm : public dialogs::ModalDialog {
    Q_OBJECT
public:
    SmallMasterForm(app::AppState& s, small_masters::Kind kind, QWidget* parent = nullptr);
    ~SmallMasterForm() override;

    small_masters::Kind kind() const { return kind_; }
    platform::GridModel& grid() { return *grid_; }
    // False when the master could not be read (closing then writes nothing).
    bool loaded() const { return loaded_; }
    // The grid's rows as the save takes them.
    std::vector<small_masters::Row> rows() const;

    platform::GridView* vaSpread1 = nullptr;
    QPushButton* Command1 = nullptr;
    // The heading label of grid column `col` (from 1).
    QLabel* heading(int col) const { return headings_.at(size_t(col - 1)); }

protected:
    bool canClose(dialogs::CloseReason how) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Form_Load();
    // A unit name is refused a character the code page lacks where it is
    // typed, with a message naming it (it would be stored as "?").
    void refuseLackingCharacters();
    // The code and class columns keep their width; the name column takes
    // what the grid's viewport leaves, so every column shows without
    // scrolling sideways; each heading label stands over its column.
    void fitColumns();

    app::AppState& s_;
    small_masters::Kind kind_;
    std::unique_ptr<platform::GridModel> grid_;
    QWidget* headingStrip_ = nullptr;
    std::vector<QLabel*> headings_;
    bool loaded_ = false;
    QChar pendingHigh_; // the first half of a refused surrogate pair
};

class Frm_Tani_Mst : public SmallMasterForm {
    Q_OBJECT
public:
    explicit Frm_Tani_Mst(app::AppState& s, QWidget* parent = nullptr) : SmallMasterForm(s, small_masters::Kind::Tani, parent) {}
};

class Frm_Yoto_Mst : public SmallMasterForm {
    Q_OBJECT
public:
    explicit Frm_Yoto_Mst(app::AppState& s, QWidget* parent = nullptr) : SmallMasterForm(s, small_masters::Kind::Yoto, parent) {}
};

class Frm_Kozo_Mst : public SmallMasterForm {
    Q_OBJECT
public:
    explicit Frm_Kozo_Mst(app::AppState& s, QWidget* parent = nullptr) : SmallMasterForm(s, small_masters::Kind::Kozo, parent) {}
};
