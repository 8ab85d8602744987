#pragma once
// The OK procedure of the export dialog (Out_Exec) without its widgets: the
// checks of the project, the output file and the comment-name widths, the
// saving of the settings, the run with the dialog's entries as its arguments
// and the report of its result. Every check that fails shows its message
// and stops before anything is saved or exported, so the dialog stays open
// with the user's entries.
#include "common/path_parts.h"
#include "export/out_settings.h"
#include "export/run.h"

#include <optional>

namespace dlg_OutTrv_logic {

// What the export dialog is open for: the default settings of the basic
// information (closing saves them) or an export of the open project.
enum class OutTrvMode { DefaultSettings = 0, Export = 1 };

// The dialog's entries the procedure reads.
struct DialogEntries {
    OutTrvMode mode = OutTrvMode::Export;
    QString projectName;       // imText1
    QString outputFile;        // imText2
    int kind = 0;              // Option1
    int suryo = 0;             // Option3
    int rounding = 1;          // Option2
    int version = 2;           // Option4: 2, 3, 7
    int kamLayout = 1;         // the checked choice of ss_Basyo (1 .. 6)
    int bbnLayout = 1;         // the checked choice of ss_BbnBasyo (1 .. 3)
    bool basyoNasi = true;     // Chk_BasyoNasi
    bool insSpace = false;     // Chk_InsSpace
    bool bbnInsSpace = false;  // Chk_BbnInsSpace
    QString naigaiL, naigaiR, kubunL, kubunR, daiBuiL, daiBuiR; // imKbn1 .. imKbn3
    bool daiBui = false;       // Chk_DaiBui
    bool spaceCut = true;      // Chk_Space_Cut
    bool kikakuComment = false; // Chk_Kikaku_Comment
    QString patternChecks = QString(11, u'0'); // the eleven pattern boxes
    int patternIdx = 0;        // cmbPattern's list index
    bool setSuryoOnly = false; // Option5(1)
    bool tateguZero = false;   // Chk_Tategu_Zero
    bool naigaiCut = false;    // Chk_Naigai_Cut

    bool siageKubun() const { return patternChecks.size() > 0 && patternChecks[0] == u'1'; }
    bool kubunOut() const { return patternChecks.size() > 10 && patternChecks[10] == u'1'; }
};

// What the procedure works on.
struct OutExecTarget {
    Connection* settings = nullptr; // the option tables saved to
    Connection* project = nullptr;  // the project (export mode)
    modOutTrv::ExportEnv env;       // the run's surroundings (export mode)
    modOutTrv::RunParts parts;
    QString defaultFolder;          // a bare file name goes here (<data root>/TEV8/)
};

enum class OutExecOutcome {
    Stopped, // a check failed: the dialog stays open
    Saved,   // the settings were saved (settings mode, or save only)
    Ran,     // the export ran (whatever its result)
};

OutExecOutcome Out_Exec(const DialogEntries& e, const DialogFacts& f, OutExecTarget& t, bool saveOnly);
// The end of an export that wrote `path`: "TRELVAN標準TXT出力終了" and, on the
// next line, "出力ﾌｧｲﾙ：" with the file as this machine shows it.
QString DoneMessage(const QString& path);

// The parts of a path (common/path_parts.h).
using kyotu::PathParts;
using kyotu::Path_Split;

// The output file made ready: an extension other than txt refused, ".txt"
// added, a bare name put into `defaultFolder`, an existing file confirmed,
// an unreadable folder refused; the folder must take a new file. The path,
// or nullopt when the user is told why not (or cancelled).
std::optional<QString> OutputFile_Chk(const QString& typed, const QString& defaultFolder);

// The first comment name too wide for the version, as its two-line message.
std::optional<QString> CommentWidth_Chk(const DialogEntries& e, const DialogFacts& f);

// The run's arguments and choices from the entries.
modOutTrv::TrvOutArgs OutArgs(const DialogEntries& e);
modOutTrv::TrvChoices OutChoices(const DialogEntries& e);
// The settings as stored from the entries.
OptV4Values V4Values(const DialogEntries& e);
OptV5Values V5Values(const DialogEntries& e);

} // namespace dlg_OutTrv_logic
