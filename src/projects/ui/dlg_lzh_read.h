#pragma once
// dlgLzhRead: the batch read of project archives. It lists the first pieces
// "Q80_<name>.001" of a folder, lets the user mark any of them and reads
// each marked one (a check box in the first column) into the current user
// folder through archives::readProject (projects/compressed_read.h); the
// run stops at the first read that fails or is declined. "読込" with nothing
// marked asks for a choice; a run that ends in a failure ends with that
// failure's message, never with the end message.
//
// For the project manager (how to open it): after its check that a folder
// below DATA is selected, call
//     dlgLzhRead::open(archiveHost, managerWindow)
// It disables the manager, shows the window (not modal, caption handed
// over "物件圧縮ﾌｧｲﾙ読込") and enables the manager again when the window
// closes; the window deletes itself. Closing it by any path deletes this
// login's lock rows of code "99" and refreshes the project list.
#include "common/ui/modal_dialog.h"
#include <QString>

namespace archives {
class ArchiveHost;
}

class QLineEdit;
class QPushButton;
class QTableWidget;

class dlgLzhRead : public dialogs::ModelessDialog {
    Q_OBJECT
public:
    explicit dlgLzhRead(archives::ArchiveHost& host, QWidget* parent = nullptr);
    ~dlgLzhRead() override;

    static dlgLzhRead* open(archives::ArchiveHost& host, QWidget* manager);

    // What the window lists: the first pieces of project archives (".001")
    // or of master archives (".101").
    enum class ListKind { Projects = 0, Masters = 1 };
    // Keeps the caption (not shown) and the list kind, shows the window; 0.
    int Display(const QString& caption, ListKind kind);
    // Lists the folder of the folder box.
    void Lzh_Read_Proc();

    void browseClicked();
    void readClicked();
    void markAll(bool on);

    QLineEdit* folderBox() const { return folder_; }
    QTableWidget* grid() const { return grid_; }
    QPushButton* browseButton() const { return browse_; }
    QPushButton* selectAllButton() const { return all_; }
    QPushButton* clearAllButton() const { return none_; }
    QPushButton* readButton() const { return read_; }
    QPushButton* cancelButton() const { return cancel_; }

signals:
    void closed();

protected:
    // Every way of closing: what the window took is given back.
    void windowClosed() override;

private:
    archives::ArchiveHost& host_;
    QString caption_;
    ListKind kind_ = ListKind::Projects;
    QLineEdit* folder_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* all_ = nullptr;
    QPushButton* none_ = nullptr;
    QPushButton* read_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
