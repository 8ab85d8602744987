#pragma once
// Frm_FDD_Write: the compressed-save dialog of one project, master, the
// learning master, a drawing folder or a shot-drawing folder.
//
// For the project manager (how to open it):
//   1. For projects and masters take lock "32" on "Q80_<name>" yourself
//      (mdlChgSQL::HaitaLock; when busy show HaitaMessage and stop).
//   2. Create the dialog, then setup(kind, objectName, fullPath, caption)
//      - kind "0" project (fullPath: the project's data file; the register
//        option is shown), "1" master (the master's data file; for the
//        learning master objectName "学習ﾏｽﾀｰ" and the basic-information
//        data file, or use Display()), "5" drawing folder, "6" shot-drawing
//        folder (fullPath: the folder, no trailing '/').
//      - caption: "物件圧縮保存", "ﾏｽﾀｰ圧縮保存", "図面圧縮保存",
//        "ショット図面圧縮保存" (empty keeps "物件圧縮保存").
//   3. executionFlag() != "1": delete the dialog. Otherwise disable the
//      manager, show() it (not modal) and re-enable the manager on
//      closed(). Closing by any path releases lock "32" on
//      "Q80_<object name>" (not for kinds "5" and "6").
// The run itself is archives::saveDatabase / saveLearningMaster /
// saveDrawingFolder (projects/compressed_save.h).
#include "common/ui/modal_dialog.h"
#include <QString>
#include <optional>

namespace archives {
class ArchiveHost;
}

class QCheckBox;
class QLabel;
class QPushButton;

namespace archives {

// What the save dialog makes of a path chosen in its file dialog
// ("<folder>/<file title>"), or the message that sends the user back to it.
struct SaveChoice {
    QString message;     // non-empty: show it (OK, no title) and ask again
    QString destFolder;  // where the pieces go (ends with '/')
    QString base;        // archive base: "Q80_<name>" (projects, masters) or the typed name (drawings)
};
// kind "0", "1", "5", "6"; objectName the shown name; chosen the full path
// the file dialog returned (a name typed without extension has the offered one).
// Kinds "2" (name masters) and "3" (finish-list files) of the list save
// limit the name to 36 and 28 characters and keep no master name.
SaveChoice checkSaveChoice(const QString& kind, const QString& objectName, const QString& chosen);
// The save-file dialog of a kind ("<word>圧縮保存 ﾌｫﾙﾀﾞ選択", the kind's
// extension offered, objectName as the file name), asked again after each
// refusal's message; nullopt when cancelled.
std::optional<SaveChoice> askSaveChoice(const QString& kind, const QString& objectName);

} // namespace archives

class Frm_FDD_Write : public dialogs::ModelessDialog {
    Q_OBJECT
public:
    explicit Frm_FDD_Write(archives::ArchiveHost& host, QWidget* parent = nullptr);
    ~Frm_FDD_Write() override;

    void setup(const QString& kind, const QString& objectName, const QString& fullPath, const QString& caption = {});
    // Masters opened by name: caption "<name>圧縮保存", kind "1"; true when loaded.
    bool Display(const QString& strMasterName, const QString& strPathName);
    QString executionFlag() const { return flag_; }
    QCheckBox* registerOption() const { return check2_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The "保存" button: asks for the destination and runs the save; the
    // dialog closes after every run.
    void saveClicked();

signals:
    void closed();

protected:
    // Every way of closing: what the window took is given back.
    void windowClosed() override;

private:
    archives::ArchiveHost& host_;
    QString kind_, objectName_, fullPath_, flag_ = QStringLiteral("1");
    QLabel* label1_ = nullptr;
    QLabel* label4_ = nullptr;
    QCheckBox* check2_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool released_ = false;
};
