#pragma once
// Frm_FDD_Read: the compressed-read window of masters, drawings and shot
// drawings. It lists the first pieces found in the root of a drive (the
// removable drives first) and reads the chosen one, or a file picked in a
// file dialog, through archives::readArchive (projects/compressed_read.h).
//
// For the project manager (how to open it): call
//     Frm_FDD_Read::open(archiveHost, kind, managerWindow)
// with kind "1" (masters, the three "圧縮ﾌｧｲﾙ読込(&R)..." of the master
// menu), "2" (drawings) or "3" (shot drawings). It makes the window with its
// caption, returns nullptr when its start failed (the message was shown),
// else disables the manager, shows the window (not modal) and enables the
// manager again when the window closes; the window deletes itself.
#include "common/ui/modal_dialog.h"
#include <QString>

namespace archives {
class ArchiveHost;
}

class QComboBox;
class QPushButton;
class QTableWidget;

class Frm_FDD_Read : public dialogs::ModelessDialog {
    Q_OBJECT
public:
    explicit Frm_FDD_Read(archives::ArchiveHost& host, QWidget* parent = nullptr);
    ~Frm_FDD_Read() override;

    static Frm_FDD_Read* open(archives::ArchiveHost& host, const QString& kind, QWidget* manager);

    // The start: kind "1", "2" or "3" and the caption; lists the first
    // removable drive. startFlag() "1" after a good start, "2" when the
    // drive could not be read.
    void start(const QString& kind, const QString& caption);
    QString startFlag() const { return flag_; }
    // Lists the first pieces of the selected drive's root.
    void FDD_Read_Proc();

    // "読込": the chosen file or the grid's active row.
    void readClicked();
    // "読込先ﾌｫﾙﾀﾞの選択": a file picked in the file dialog, then read.
    void chooseClicked();

    QComboBox* driveList() const { return drives_; }
    QTableWidget* grid() const { return grid_; }
    QPushButton* readButton() const { return read_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* chooseButton() const { return choose_; }

signals:
    void closed();

protected:
    // Every way of closing: what the window took is given back.
    void windowClosed() override;

private:
    archives::ArchiveHost& host_;
    void readFile(const QString& path);
    QString kind_ = QStringLiteral("1");
    QString flag_ = QStringLiteral("1");
    QString chosen_;
    QComboBox* drives_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QPushButton* read_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* choose_ = nullptr;
};
