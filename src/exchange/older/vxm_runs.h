#pragma once
// The project manager's commands of versions 3.2, 3.5 and 4.0 (VXM): the
// data and master inputs (the source chosen in `Frm_DataConvIn`, the new
// name in the name dialog, then `Ver3Conv_In` / `Ver3MstConv_In`) and the
// data and master outputs (the name, the overwrite question, the locks "70"
// and "71" on the source and on the version's template, then
// `Ver3Conv_Out`), each ending with its message.
#include "exchange/older/vxm_export.h"
#include "exchange/older/vxm_source.h"
#include "projects/manager.h"
#include "projects/name_dialog_mode.h"

#include <QString>
#include <memory>

namespace modVer3Conv {

// What `Frm_DataConvIn` gave: a data file of the older layout (an FDD
// save-format choice: its work folder held by `fdd` until the run ends; a
// file of an older server's share: the file itself). Empty when cancelled.
struct SourceChoice {
    QString name;                  // the database's older name (<db>)
    QString dataFile;
    std::unique_ptr<FddSource> fdd;
    bool empty() const { return dataFile.isEmpty(); }
};

// The dialogs the commands ask, implemented by the manager window.
class OlderQuestions {
public:
    virtual ~OlderQuestions() = default;
    virtual SourceChoice chooseSource(int versionCode, int kind) = 0;
    // The name dialog (`Frm_BKCNV`) of an older version's data or master
    // input or output. Empty: cancelled.
    virtual QString askName(const QString& proposed, projects::NameDialogMode mode, projects::NameSubject subMode,
                            int versionCode) = 0;
    // The master list ("マスタ選択") of kind 1 (name masters) or 5
    // (finish-list files); the database ("Q80_" + name), empty when none.
    virtual QString pickMaster(int kind) = 0;
};

// Where the outputs and the packing go: <data root>/TEV8/QZ/TEMP and the data root.
OutFolders olderOutputFolders(const app::AppState& s);

// The closing box of a data input. Ver.3.2 and 3.5 data have no finish
// classes, places or floors of fittings: the box says that they arrived
// blank and that a fitting symbol used on several floors needs its floors
// before the calculation.
QString OldDataInDoneText(int versionCode);
void OldDataIn_Run(projects::Manager& m, int versionCode, OlderQuestions& q);
void OldMstIn_Run(projects::Manager& m, int versionCode, int kind, OlderQuestions& q);
void OldDataOut_Run(projects::Manager& m, int versionCode, OlderQuestions& q);
void OldMstOut_Run(projects::Manager& m, int versionCode, int kind, OlderQuestions& q);

} // namespace modVer3Conv
