#pragma once
// 建具廻り参照 (Data_C1S2_Reference; the type editor's タイプ建具廻り参照):
// a topmost tool window of the fittings editor showing, read-only, the
// surroundings of this project's other fittings under their symbols, in
// the surroundings grid's shown columns. Whole rows are copied into the
// editor's row buffer (コピー) or inserted at the surroundings grid's active
// row (行挿入(ｺﾋﾟｰ)). Another project's fittings come with the docking of
// another project: 他物件参照 is off. The window's place is kept in
// TevQzApp.ini 建具参照表示位置.
#include <QWidget>

class QMenu;
class QPushButton;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

namespace fittings::ui {

class Data_C1S2_Main;

class Data_C1S2_Reference : public QWidget {
    Q_OBJECT
public:
    explicit Data_C1S2_Reference(Data_C1S2_Main& editor);
    ~Data_C1S2_Reference() override;

    // Show_Reference: the surroundings of every fitting of this project
    // but `key` (the fitting shown) loaded and the window shown. False,
    // nothing shown, when the key is blank or no number.
    bool Show_Reference(const QString& key);

    platform::GridView* gridView() const { return view_; }
    platform::GridModel& grid() const;
    QPushButton* SSCmd_OtherDB = nullptr;
    QPushButton* SSCmd_Insert_Copy = nullptr;
    QPushButton* SSCmd_Copy = nullptr;
    QPushButton* SSCmd_Close = nullptr;
    QMenu* popupMenu() const { return menu_; }

    // コピー: the selected whole rows (without the symbol) into the editor's
    // row buffer, the editor's next paste taking them as rows.
    bool copyRows();
    // 行挿入(ｺﾋﾟｰ): copied, then inserted at the surroundings grid's active row.
    bool insertCopy();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void updateButtons();

    Data_C1S2_Main& editor_;
    platform::GridView* view_ = nullptr;
    std::unique_ptr<platform::GridModel> model_;
    QMenu* menu_ = nullptr;
    bool placed_ = false;
};

} // namespace fittings::ui
