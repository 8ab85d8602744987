#pragma once
// Find and replace over the finish-list grid (and the cost-item summary
// grid): the walk of kyotu::Spd_Replace from global::ReplNextRow, and the
// dialog dlgReplase that drives it.
//
// Modes: 0 find the next cell of global::ReplCol containing the search text;
// 1 find it and replace there; 2 replace in every such cell to the last data
// row; 3 find the next row whose cost-item code (column 11) equals the
// dialog's cost-item code and whose cell in global::ReplCol equals the
// detail code. Matches are exact as to case and width.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QLineEdit;
class QRadioButton;
class QPushButton;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

namespace kyotu {

// Finish-list columns used by the search.
inline constexpr int kReplKamokuCol = 11;
inline constexpr int kReplChangedCol = 747;

struct ReplaceTexts {
    QString search;  // SearchText
    QString replace; // ReplaseText
    QString saimoku{}; // Txt_Saimoku (mode 3)
    QString kamoku{};  // Txt_Kamoku (mode 3)
};

// host 0: the finish list (a replaced row gets "1" in column 747);
// host 1: the cost-item summary editor (changed(col, row) after each
// replacement); other hosts: nothing more. With a view, each hit is
// scrolled to the top, made active and opened for editing. Returns the
// number of hits.
int Spd_Replace(platform::GridModel& grid, int mode, int host, const ReplaceTexts& texts,
                platform::GridView* view = nullptr, const std::function<void(int col, int row)>& changed = {});

// The column searched for a name option (0 部位, 1 場所, 2 材料, 3 規格) in the
// detail-item search: 25 part, 26 specification, 27 place, 28 material,
// plus 4 × the finish class (0 to 8).
int DetailReplCol(int option, int finishClass);

// The find-and-replace dialog. The host gives the grid, its host number,
// the columns of the four name options (detail search: see DetailReplCol)
// and, for host 1, its change handler.
class ReplaceDialog : public QDialog {
    Q_OBJECT
public:
    ReplaceDialog(platform::GridModel& grid, platform::GridView* view, int host, std::array<int, 4> nameCols,
                  bool detailSearch, QWidget* parent = nullptr);
    void setChangeHandler(std::function<void(int col, int row)> h) { changed_ = std::move(h); }

    QLineEdit* searchText() const { return search_; }
    QLineEdit* replaceText() const { return replace_; }
    QLineEdit* kubunText() const { return kubun_; }
    QLineEdit* saimokuText() const { return saimoku_; }
    QLineEdit* kamokuText() const { return kamoku_; }
    QRadioButton* option(int i) const { return options_[i]; }
    QPushButton* findButton() const { return find_; }
    QPushButton* replaceButton() const { return replaceOne_; }
    QPushButton* replaceAllButton() const { return replaceAll_; }

protected:
    void done(int r) override;

private:
    void chooseColumn();
    void run(int mode);

    platform::GridModel& grid_;
    platform::GridView* view_;
    int host_;
    std::array<int, 4> nameCols_;
    bool detail_;
    std::function<void(int, int)> changed_;
    QLineEdit *search_, *replace_, *kubun_, *saimoku_, *kamoku_;
    std::array<QRadioButton*, 4> options_{};
    QPushButton *find_, *replaceOne_, *replaceAll_;
};

} // namespace kyotu
