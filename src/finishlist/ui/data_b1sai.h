#pragma once
// 細目ｺﾋﾟｰ・ｸﾘｱ: copies the detail-item codes of one finish class and
// inside/outside kind of a take-off kind to another class and kinds, or,
// in its clear mode, empties one class's detail codes in the finish list.
// A thin dialog over finishlist/detail_copy.
#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace platform::db {
class Connection;
}

class Data_B1Sai : public QDialog {
    Q_OBJECT
public:
    Data_B1Sai(platform::db::Connection& project, QWidget* parent = nullptr);

    // What the dialog does to the detail items: 細目ｺﾋﾟｰ or 細目ｸﾘｱ.
    enum class Mode { Copy = 0, Clear = 1 };
    // `kind` the take-off kind (SwKubun 1..7). Lays the dialog out and fills
    // the class lists.
    void prepare(Mode mode, int kind);
    // prepare, then shown modally.
    void Display(Mode mode, int kind);
    // The buttons of Command1, in their order: OK and ｷｬﾝｾﾙ.
    enum class Button { Ok, Cancel };
    void Command1_Click(Button button);
    // Whether the last OK changed the tables.
    bool done() const { return done_; }

    std::array<QComboBox*, 2> SSKbn{};
    std::array<QCheckBox*, 8> ChkS{};
    std::array<QGroupBox*, 2> Frame7{};
    std::array<QPushButton*, 2> Command1{};
    QLabel* Label1 = nullptr;

private:
    bool copy();
    void clear();

    platform::db::Connection& c_;
    Mode mode_ = Mode::Copy;
    int kind_ = 1;
    bool done_ = false;
};
