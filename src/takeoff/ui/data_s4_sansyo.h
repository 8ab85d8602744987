#pragma once
// The room list for reference `Data_S4_Sansyo` (仕上部屋一覧): the rooms of
// the open project (他部屋参照) or of another project's database, read only,
// one category at a time; taking a room hands its key to the reference
// take-off. It takes no lock and moves no record lock; it writes nothing.
#include "takeoff/roomlist/room_store.h"
#include "takeoff/roomlist/room_taker.h"

#include <QWidget>
#include <memory>

class QAction;
class QButtonGroup;
class QPushButton;

namespace app { class OpenProject; class ProjectPicker; }
namespace platform { class GridModel; class GridView; }
namespace platform::db { class Connection; }

namespace takeoff::ui {

class RoomListHeader;

class Data_S4_Sansyo : public QWidget {
    Q_OBJECT
public:
    Data_S4_Sansyo(app::OpenProject& project, RoomTaker* taker, QWidget* parent = nullptr);
    ~Data_S4_Sansyo() override;

    // Opens the list on database `dbName` for take-off kind `s4Flag` (1
    // finish, 2 type tables) and shows it; false (with the message naming
    // the database) when it cannot be opened.
    bool Display(const QString& dbName, int s4Flag);
    // The same on database `dbName` of `server` (empty: the signed-in
    // server), opened with the signed-in login.
    bool Display(const QString& server, const QString& dbName, int s4Flag);
    // 他物件参照 (`Com_Other`): the picker of another project; the list
    // then shows that project's rooms (`Other_flg` 1).
    void setProjectPicker(app::ProjectPicker* picker);
    void Com_Other_Click();
    int Other_flg = 0;
    // The other-room reference of the take-off: the caption "他部屋参照".
    void setOtherRoomMode();

    int F_Cancel = 0;
    QString OtherDbStr;
    // The listed database's floor-wise setting (`V4_Opt_階別指示`), one
    // blank when it has none; "2" (or the type tables) heads the floor
    // columns ﾀｲﾌﾟｺｰﾄﾞ and ﾀｲﾌﾟ.
    QString OtherDb_GwKaiSiji = QStringLiteral(" ");
    RoomListHeader& header() { return *header_; }
    // 最新の情報に更新: the rows read again.
    void cmdDataUpd_Click();
    int category() const { return category_; }
    void setCategory(int category);
    platform::GridModel& grid() { return *model_; }
    // 移動: the room of the active row.
    void takeRoom();

private:
    void load();
    void placeOverOwner();

    app::OpenProject& project_;
    RoomTaker* taker_;
    std::shared_ptr<platform::db::Connection> db_;
    app::ProjectPicker* picker_ = nullptr;
    meisho::TakeoffKind kind_ = meisho::TakeoffKind::Finish;
    std::unique_ptr<platform::GridModel> model_;
    platform::GridView* view_ = nullptr;
    QButtonGroup* categories_ = nullptr;
    QPushButton* other_ = nullptr;
    RoomListHeader* header_ = nullptr;
    int category_ = 0;
};

} // namespace takeoff::ui
