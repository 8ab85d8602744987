#pragma once
// `frmTatIn` in its name-master modes ("名称ﾏｽﾀｰ選択"): the chooser of the
// master environment's name-master box. Mode 4 lists this system's name
// masters (TEV8SVQZ\QZ\MEI of the signed-in server, whose box is hidden);
// modes 5 and 6 list the estimating program's masters (TEV3SVYW\YW\MEI or
// TEV4SVYW\YW\MEI) of the server in the window's server box, listed again
// when the box is left. Every `*.MDF` of the folder is a row: name without
// extension, file date "YYYY/MM/DD", newest first, then by name.
#include "app/appstate.h"
#include "common/ui/modal_dialog.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

class frmTatIn : public dialogs::ModalDialog {
    Q_OBJECT
public:
    frmTatIn(app::AppState& s, QWidget* parent = nullptr);
    ~frmTatIn() override;

    // Prepares mode `mode` (4, 5 or 6) over `server` (modes 5 and 6; mode 4
    // lists the signed-in server) and lists at once; shown by the caller.
    void prepare(int mode, const QString& server);
    // Shows the chooser modally: the mode when it closed. The choice is in
    // selMstFile() ("<name>.mdf", empty when none) and server().
    int Display(int mode, const QString& server);

    const QString& selMstFile() const { return selMstFile_; }
    QString server() const;
    int mode() const { return mode_; }
    platform::GridModel& list() { return *grid_; }
    // Lists the folder of the mode again (the server box left).
    void listMasters();
    void ok();

    QLabel* lblServer = nullptr;
    QLineEdit* cboServer = nullptr;
    QLineEdit* txtName = nullptr;
    platform::GridView* vaSpread1 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    app::AppState& s_;
    int mode_ = 4;
    std::unique_ptr<platform::GridModel> grid_;
    QString selMstFile_;
    QString listed_; // the server the list was read from
};
