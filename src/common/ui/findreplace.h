#pragma once
// The find-and-replace dialog dlgReplase over kyotu::Spd_Replace.
#include "common/findreplace.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QLineEdit;
class QRadioButton;
class QPushButton;

namespace platform {
class GridView;
} // namespace platform

namespace kyotu {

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
    // Where the search stands (column searched, next row).
    const ReplacePosition& position() const { return at_; }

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
    ReplacePosition at_;
    QLineEdit *search_, *replace_, *kubun_, *saimoku_, *kamoku_;
    std::array<QRadioButton*, 4> options_{};
    QPushButton *find_, *replaceOne_, *replaceAll_;
};

} // namespace kyotu
