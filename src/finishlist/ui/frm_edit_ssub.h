#pragma once
// The colour settings dialog 色の変更 (`FrmEditSSub`): tab 0 "仕上一覧表"
// the background colours of the finish overview table and its picker
// (section 仕上部屋定型色), tab 1 "仕上表・仕上拾い" those of the finish lists
// and the take-off (仕上拾い仕上表色). The owner decides the tab: the finish
// overview table gets tab 0, every other screen tab 1. Each colour button is
// painted in its colour and opens the colour dialog; 変更 writes the tab's
// keys and closes, 初期設定 puts the defaults in (not written yet), キャンセル
// closes without writing. The caller repaints after it closes.
#include "finishlist/overview/overview_colours.h"

#include <QDialog>
#include <array>

class QPushButton;
class QTabWidget;

namespace finishlist::ui {

class FrmEditSSub : public QDialog {
    Q_OBJECT
public:
    explicit FrmEditSSub(QWidget* owner);

    // Shows the dialog modally over `owner` (no wider and no higher than
    // it); true when 変更 wrote the colours.
    static bool Display(QWidget* owner);

    QTabWidget& tabs() { return *tabs_; }
    // The colour button of a key (tab 0: keys 1..7; tab 1: keys 1, 2, 5, 6).
    QPushButton* colourButton(int tab, int key) const;
    QPushButton& changeButton(int tab) { return *change_[size_t(tab)]; }
    QPushButton& cancelButton(int tab) { return *cancel_[size_t(tab)]; }
    QPushButton& defaultsButton(int tab) { return *defaults_[size_t(tab)]; }
    const overview::ColourSettings& settings() const { return settings_; }

private:
    void pick(int tab, int key);
    void paint();
    void change(int tab);

    overview::ColourSettings settings_;
    QTabWidget* tabs_ = nullptr;
    std::array<std::array<QPushButton*, 8>, 2> buttons_{};
    std::array<QPushButton*, 2> change_{}, cancel_{}, defaults_{};
};

} // namespace finishlist::ui
