#pragma once
// `Frm_JSInfo` ("仕上リスト内容不一致"): the finish-list mismatch dialog. It
// lists the differences of a save (リスト, 不一致項目, 行番号) and asks one
// question: use 1 "仕上表のリストと置き換えますか？" (はい / いいえ, and
// 仕上表参照 to look at the finish list), use 2 whether a finish docking
// goes on (ＯＫ / ｷｬﾝｾﾙ). Closing the window is the negative answer.
#include "takeoff/screen/js_info.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace takeoff::ui {

class Frm_JSInfo : public QDialog {
    Q_OBJECT
public:
    // `use` 1: the replace question; 2: the docking question.
    Frm_JSInfo(const std::vector<screen::JSInfoRow>& rows, int use = 1, QWidget* parent = nullptr);

    // `JSInfo_Result`: 0 for はい / ＯＫ, 1 for いいえ / ｷｬﾝｾﾙ or a closed window.
    int result() const { return result_; }

    QTableWidget* grid() const { return grid_; }
    QPushButton* yesButton() const { return yes_; }
    QPushButton* noButton() const { return no_; }
    QPushButton* listButton() const { return list_; }

    // Shows the dialog modally; true for はい / ＯＫ.
    static bool ask(const std::vector<screen::JSInfoRow>& rows, int use = 1, QWidget* parent = nullptr);

signals:
    // 仕上表参照: the caller shows the finish list beside its lines.
    void finishListRequested();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void answer(int result);

    int result_ = 1;
    QTableWidget* grid_ = nullptr;
    QPushButton* yes_ = nullptr;
    QPushButton* no_ = nullptr;
    QPushButton* list_ = nullptr;
};

} // namespace takeoff::ui
