#pragma once
// The Ver.2 project input of the project manager's outside-data menu
// ("Ver．2物件ﾃﾞｰﾀ変換入力..."): a version-2 project file (.RU2) or a set of
// FDD save volumes (.001, .002 …, joined and extracted into a private
// folder that is removed afterwards) becomes a new project. The run checks
// the file's kind, asks for the new name (the name dialog of a version-2
// project), checks
// lock "42" on the new database (the conversion's creation then holds the
// database's own lock until it is registered), and says when it is done. The reader is implemented above the manager (the conversion
// lives with the exchange files).
#include "projects/manager.h"
#include "projects/name_dialog_mode.h"

#include <QString>
#include <cstdint>

namespace projects {

class V2ProjectReader {
public:
    virtual ~V2ProjectReader() = default;
    // 1 a project file, 2 a master file, 0 anything else; throws
    // platform::Error for a file that cannot be read at all.
    virtual int fileKind(const QString& file) = 0;
    // Converts `file` into the new project database `database`; 0 when the
    // project was made and registered, 1 after the conversion's message.
    virtual std::uint8_t convertProject(app::AppState& s, const QString& file, const QString& database,
                                        std::uint8_t kind) = 0;
};

// What the run asks beside its message and file boxes (the manager
// window's name dialog).
class V2InputQuestions {
public:
    virtual ~V2InputQuestions() = default;
    // The name dialog in `mode` with `proposed`; empty when cancelled.
    virtual QString askName(const QString& proposed, NameDialogMode mode) = 0;
    // The name dialog of the master input of `version` 1 or 2: `subMode` a
    // name master or a finish-list file.
    virtual QString askMasterName(const QString& proposed, NameSubject subMode, int version) = 0;
};

// The reader behind the Ver.2 master input: the kind check of the file,
// its master kind (1 name master, 2 finish-list file, 3 unit, 4 use,
// 5 structure, 6 cost-item settings, 0 none), the live database of a kind
// (empty for a kind that is not converted) and the conversion itself.
class V2MasterReader {
public:
    virtual ~V2MasterReader() = default;
    // as V2ProjectReader::fileKind
    virtual int fileKind(const QString& file) = 0;
    // Throws platform::Error for a file that cannot be read.
    virtual int masterKind(const QString& file) = 0;
    virtual QString masterDatabase(int kind) = 0;
    // 0 when the master was replaced, 1 after the conversion's message
    // (declined, refused or failed: the master unchanged).
    // `version` 1 or 2: the master file's version.
    virtual std::uint8_t convertMaster(app::AppState& s, const QString& file, const QString& database, int kind,
                                       int version) = 0;
};

// The texts of the run.
QString V2InputDoneText();     // "変換処理が終了しました。再計算してください。"
QString V2InputFolder();       // <data root>/TEV2/QZ/DATA when it exists, else the data root

// "Ver．2物件ﾃﾞｰﾀ変換入力...".
void V2DataIn(Manager& m, V2ProjectReader& reader, V2InputQuestions& questions);

// "Ver．2ﾏｽﾀｰ変換入力(&F)..." (`version` 2) and "Ver．1ﾏｽﾀｰ変換入力(&E)..."
// (`version` 1): a master file of that version (.RU2 as the Ver.2 master
// output writes it, or .QD2; .RUV or .QDB for version 1; chosen in
// <data root>/TEV2/MST or TEV1/MST when it exists) replaces the live master
// of its kind. A file that is no master file (or, for version 1, a cost-item
// settings file) is refused ("このﾌｧｲﾙは Ver.2のﾏｽﾀｰﾃﾞｰﾀではありません。");
// the master's lock (unit "02", use "03", structure "06", cost-item
// settings "05") is held while the reader converts it, and the run says when
// it is done. A name master or finish-list file is named in the name dialog
// and held under "69" while it is made or replaced.
QString V2MasterFolder(int version = 2);
QString NotV2MasterText(int version = 2);
void V2MstDataIn(Manager& m, V2MasterReader& reader, V2InputQuestions& questions, int version = 2);

} // namespace projects
