#pragma once
// The find-and-replace dialog dlgReplase over kyotu::Spd_Replace.
#include "common/findreplace.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QFormLayout;
class QLineEdit;
class QRadioButton;
class QPushButton;

namespace platform {
class GridView;
} // namespace platform

namespace kyotu {

// The find-and-replace dialog. The host gives the grid, its screen,
// the columns of the four name options (detail search: see DetailReplCol),
// the mode and, for the cost-item summary editor, its change handler.
//
// Modes: Search 検索 (the replacement and 全て置換 hidden; 置換 turns the
// dialog into 置換 first); Replace 置換; DetailSearch 細目検索 (finish class,
// 科目 and 細目 codes, each checked to be a number, the class 0 to 8; the
// options are the inside/outside kinds 内部, 雑, 内外なし, 外部). 置換
// replaces in the grid's active cell (an empty result is not written);
// 全て置換 in every following row after "全置換して宜しいですか？"; a blank
// replacement first asks "空白に置換してよろしいですか？".
class ReplaceDialog : public QDialog {
    Q_OBJECT
public:
    enum Mode : int { Search = 0, Replace = 1, DetailSearch = 3 };
    ReplaceDialog(platform::GridModel& grid, platform::GridView* view, ReplaceHost host, std::array<int, 4> nameCols,
                  Mode mode, QWidget* parent = nullptr);
    Mode mode() const { return mode_; }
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
    // Where the search stands (column searched, next row).
    const ReplacePosition& position() const { return at_; }

protected:
    void done(int r) override;

private:
    void chooseColumn();
    void run(ReplaceWalk walk);
    void showMode();
    void replaceInActiveCell();
    void replaceAll();
    // The detail-item search's keys checked, with the message of the first
    // that is wrong.
    bool detailKeysValid();

    platform::GridModel& grid_;
    platform::GridView* view_;
    ReplaceHost host_;
    std::array<int, 4> nameCols_;
    bool detail_;
    Mode mode_;
    std::function<void(int, int)> changed_;
    ReplacePosition at_;
    QLineEdit *search_, *replace_, *kubun_, *saimoku_, *kamoku_;
    std::array<QRadioButton*, 4> options_{};
    QPushButton *find_, *replaceOne_, *replaceAll_, *end_;
    QFormLayout* form_ = nullptr;
};

} // namespace kyotu
