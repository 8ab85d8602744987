#pragma once
// 建具廻り参照 (Data_C1S2_Reference; the type editor's タイプ建具廻り参照):
// a topmost tool window of the fittings editor showing, read-only, the
// surroundings of this project's other fittings under their symbols, in
// the surroundings grid's shown columns. Whole rows are copied into the
// editor's row buffer (コピー) or inserted at the surroundings grid's active
// row (行挿入(ｺﾋﾟｰ)). 他物件参照 asks the editor's project picker for another
// project and shows every fitting of it, read through a read-only
// connection of the signed-in login, the project's name in the caption.
// The window's place is kept in TevQzApp.ini 建具参照表示位置.
#include <QWidget>
#include <memory>

class QMenu;
class QPushButton;

namespace platform {
class GridModel;
class GridView;
namespace db {
class Connection;
}
} // namespace platform

namespace fittings::ui {

class Data_C1S2_Main;

class Data_C1S2_Reference : public QWidget {
    Q_OBJECT
public:
    explicit Data_C1S2_Reference(Data_C1S2_Main& editor);
    ~Data_C1S2_Reference() override;

    // Show_Reference: the surroundings of every fitting of this project
    // but `key` (the fitting shown) loaded and the window shown. With a
    // `database`, every fitting of that project on `server` (empty: the
    // signed-in server) instead, "[" + its name + "]" after the caption;
    // when it cannot be opened, after the message, this project's as
    // without it. False, nothing shown, when the key is blank or no number.
    bool Show_Reference(const QString& key, const QString& server = {}, const QString& database = {});
    // The database of the project shown (empty: this project).
    const QString& otherDatabase() const { return otherDatabase_; }

    // 他物件参照: this window closed, the search and replace windows hidden
    // while the editor's project picker asks; the chosen project shown.
    void otherProject();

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
    QString baseCaption() const;

    Data_C1S2_Main& editor_;
    platform::GridView* view_ = nullptr;
    std::unique_ptr<platform::GridModel> model_;
    QMenu* menu_ = nullptr;
    bool placed_ = false;
    QString otherDatabase_;
    // The other project's connection, replaced at every showing of one.
    std::unique_ptr<platform::db::Connection> other_;
};

} // namespace fittings::ui
