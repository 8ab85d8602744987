#pragma once
// Frm_SelectWrite: the batch compressed save ("一括圧縮保存") of the
// projects the register places in one user folder: narrowing by management
// number and dates, marking, the destination folder, then one archive per
// marked project through archives::saveBatchProject (projects/batch_archive.h).
//
// For the project manager (how to open it): after refusing the two nodes
// above DATA, call
//     Frm_SelectWrite::Display(archiveHost, folderPath, managerWindow)
// with the selected node's folder (share-relative, backslash-separated as stored, e.g.
// "TEV8SVQZ\QZ\DATA\user\"). The window is modal and deletes nothing of
// the manager's; after a run it refreshes the project list
// (the host's refreshList) itself.
#include "app/appstate.h"
#include "projects/compressed_save.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

class Frm_SelectWrite : public QDialog {
    Q_OBJECT
public:
    Frm_SelectWrite(archives::ArchiveHost& host, const QString& folder, QWidget* parent = nullptr);
    ~Frm_SelectWrite() override;

    // Opens the window modally over `parent`; returns when it is closed.
    static void Display(archives::ArchiveHost& host, const QString& folder, QWidget* parent);

    // Fills the list: every register row of the folder, or (narrow) those
    // matching the narrowing fields.
    void BukkenListRead(bool narrow);
    void narrowClicked();
    void browseClicked();
    void okClicked();
    void markAll(bool on);
    // A click on the header of column 2 to 5 (1-based as shown).
    void sortByColumn(int column);

    QLabel* folderLine() const { return folderLine_; }
    QLineEdit* kanriNoBox() const { return kanriNo_; }
    QLineEdit* fromBox() const { return from_; }
    QLineEdit* toBox() const { return to_; }
    QLineEdit* destBox() const { return dest_; }
    QCheckBox* registerOption() const { return register_; }
    QTableWidget* grid() const { return grid_; }
    QLabel* statusLabel() const { return status_; }
    QPushButton* narrowButton() const { return narrow_; }
    QPushButton* browseButton() const { return browse_; }
    QPushButton* selectAllButton() const { return all_; }
    QPushButton* clearAllButton() const { return none_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void paintRows();
    archives::ArchiveHost& host_;
    app::AppState& s_;
    QString folder_;
    bool noteShown_ = false;
    int directions_[6] = {}; // per column: 0 none, 1 ascending, 2 descending
    QLabel* folderLine_ = nullptr;
    QLineEdit* kanriNo_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QLineEdit* dest_ = nullptr;
    QCheckBox* register_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* narrow_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* all_ = nullptr;
    QPushButton* none_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
