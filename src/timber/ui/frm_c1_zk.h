#pragma once
// The shape picker 塗装範囲形状 (`Frm_C1_ZK`): the painted sides of a
// member's section as drawings A to I and "入力　しない", picked by a click.
// The current letter is highlighted; the painting dialog hides I.
#include <QDialog>

namespace timber::ui {

class Frm_C1_ZK : public QDialog {
    Q_OBJECT
public:
    // `painting`: the caption "塗装範囲形状" (else "材料形状"); `withI` shows shape I.
    Frm_C1_ZK(const QString& current, bool painting, bool withI, QWidget* parent = nullptr);
    // The pick: a letter, empty for "入力　しない"; nullopt when closed without one.
    std::optional<QString> picked() const { return picked_; }
    // Picks index 0..9 (9 "入力　しない") as a click does.
    void pick(int index);
    int highlighted() const { return highlighted_; }

private:
    std::optional<QString> picked_;
    int highlighted_ = 9;
};

} // namespace timber::ui
