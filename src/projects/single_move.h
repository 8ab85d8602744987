#pragma once
// Moving one project into a folder chosen in a folder list: the logic of
// the "移動" dialog (projects/ui/dlg_transfer.h). The move itself is
// MoveProject (projects/move_project.h), under lock "35".
#include "app/appstate.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace projects {

class Manager;

class SingleMove {
public:
    // Whether the dialog stays open after OK.
    enum class After { Stay, Close };

    // `folders`: the share-relative folders (stored form, ending "\") a
    // project may move to; each one's key in the list is its full path
    // (share root, then the folder).
    SingleMove(app::AppState& s, const QString& name, const QString& source, const QStringList& folders,
               const QDate& date);
    // Filled from the manager: the selected project, its folder, the
    // folders from DATA down of the folder tree, today.
    static SingleMove fromManager(Manager& m);

    const QString& name() const { return name_; }
    const QString& source() const { return source_; }
    const QStringList& keys() const { return keys_; }
    const QStringList& folders() const { return folders_; }
    // Depth of a folder below DATA (DATA 0), for its indentation.
    int depth(int index) const;
    const QDate& date() const { return date_; }

    // A folder chosen: the destination becomes its key from the share's
    // data folder on (the key itself when that does not occur in it).
    void choose(int index);
    const QString& destination() const { return destination_; }
    int chosen() const { return chosen_; }

    // OK (nothing before a folder is chosen): refuses the folder the project is in (before any question), asks
    // "ファイルの移動を行います。よろしいですか？", then moves the project.
    // Stays open when refused or not confirmed; closes after the move, or
    // after a failed one (reported).
    After ok();
    // The key of the chosen folder after a move (the manager's
    // dlgTransferPath); empty otherwise.
    const QString& transferPath() const { return transferPath_; }

private:
    app::AppState& s_;
    QString name_, source_, destination_, transferPath_;
    QStringList folders_, keys_;
    QDate date_;
    int chosen_ = -1;
};

} // namespace projects
