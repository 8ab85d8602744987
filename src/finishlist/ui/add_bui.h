#pragma once
// 部位追加: a part chosen from the part names is added to the part list of
// the calling finish-list screen, so that its lines can be entered. Nothing
// is written; the caller appends the entry and selects it.
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QPushButton;

namespace finishlist {

// The code of a chosen entry ("  5 name" -> "005"): empty for the blank
// entry or a code of value 0. `known` holds the caller's part codes; a
// code already there is refused too. The message shown ("部位を選択して
// ください", "この部位は既に登録されています") or "" when the code may be added.
QString AddBuiRefusal(const QString& chosenText, const QStringList& known, QString* code);

} // namespace finishlist

class Add_Bui : public QDialog {
    Q_OBJECT
public:
    // `items`: the entries as app::Get_BuiCdList gives them, TAB-separated;
    // `known`: the caller's part codes.
    Add_Bui(const QString& items, QStringList known, QWidget* parent = nullptr);

    // After 追加: the entry chosen and its part code.
    QString addedText() const { return addedText_; }
    QString addedCode() const { return addedCode_; }

    QComboBox* Combo1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

    void Command1_Click();

private:
    QStringList known_;
    QString addedText_, addedCode_;
};
