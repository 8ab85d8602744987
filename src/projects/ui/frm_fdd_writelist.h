#pragma once
// Frm_FDD_WriteList: the compressed save of one name master (kind "2", the
// MEI folder) or finish-list file (kind "3", the LIST folder) picked from
// the list of its folder's databases. The run takes lock "32" on the
// master's database itself and saves through archives::saveDatabase
// (Flavor::List); a double-click on a row saves it under its own name to
// the first removable drive without asking for a destination.
//
// For the project manager (how to open it): the entries "仕上名称ﾏｽﾀｰ..."
// and "仕上ﾘｽﾄﾌｧｲﾙ..." call
//     Frm_FDD_WriteList::open(archiveHost, kind, managerWindow)
// with kind "2" or "3" (no lock beforehand). It returns nullptr when the
// load failed (after its message), else disables the manager, shows the
// window (not modal) and enables the manager again when it closes; the
// window deletes itself. Closing it by any path releases lock "32" on the
// database of the grid's current row.
#include "common/ui/modal_dialog.h"
#include <QString>

namespace archives {
class ArchiveHost;
}

class QPushButton;
class QTableWidget;

class Frm_FDD_WriteList : public dialogs::ModelessDialog {
    Q_OBJECT
public:
    explicit Frm_FDD_WriteList(archives::ArchiveHost& host, QWidget* parent = nullptr);
    ~Frm_FDD_WriteList() override;

    static Frm_FDD_WriteList* open(archives::ArchiveHost& host, const QString& kind, QWidget* manager);

    // Loading: kind "2" or "3" and the caption; lists the folder.
    void load(const QString& kind, const QString& caption);
    QString executionFlag() const { return flag_; }
    // Fills the grid with the folder's databases, newest first.
    void Mst_Read_Proc();

    // "保存": asks for the destination and the name, then saves.
    void saveClicked();
    // A double-click on a row: saved at once to the removable drive.
    void rowDoubleClicked(int row);

    QTableWidget* grid() const { return grid_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    // Every way of closing: what the window took is given back.
    void windowClosed() override;

private:
    archives::ArchiveHost& host_;
    void run(const QString& base, const QString& destFolder);
    QString currentMaster() const;
    QString kind_ = QStringLiteral("2");
    QString flag_ = QStringLiteral("1");
    QString removable_; // root of the first removable drive found at load
    QTableWidget* grid_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
