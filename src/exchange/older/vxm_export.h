#pragma once
// A project or a master written out in the form of version 3.2, 3.5 or 4.0
// as save volumes (`Ver3Conv_Out`): the older template copied to the work
// database `WK<name>` in the share's TEMP folder, filled from the source in
// one transaction (a project by column name into the older layout, then the
// surroundings' older values; a master table by table, names cut to 40
// bytes), renamed to the output file name, packed into one LHA archive in
// the local TEMP folder and cut into volumes of 1,400,000 bytes
// `<name>.001`, `.101`, `.201` or `.301` in the target folder. Whatever the
// outcome, the work and output files and the archive are removed; only
// whole volumes remain.
#include <QString>

namespace platform::db { class Connection; }

namespace modVer3Conv {

struct OutRequest {
    int kind = 0;          // 0 project, 1 name master, 2 unit, 3 use, 4 structure, 5 finish-list file, 6 cost-item settings
    int versionCode = 35;  // 30, 35, 40
    // As the callers pass it: a project's name bare (the run puts the
    // version's name prefix in front), a master's with the prefix.
    QString outputName;
};

struct OutFolders {
    QString shareRoot;     // holds TEV8SVQZ/QZ/DB (templates) and TEV8SVQZ/QZ/TEMP (work files)
    QString localTemp;     // where the archive is packed
    QString target;        // where the volumes are written (the data root)
};

// What the run shows while it fills a master and how it hears a stop
// (tested between tables; a project's filling offers no stop).
class OutProgress {
public:
    virtual ~OutProgress() = default;
    virtual void table(const QString& label, int position, int count) = 0;
    virtual bool stopRequested() = 0;
};

enum class OutOutcome { Written, Stopped, Failed };

// The volume pattern of a kind: "000" project, "200" name master, "300"
// finish-list file, "100" the other masters.
QString volumePattern(int kind);
// The output file name: the project's name with the version's name prefix
// in front; a master's as passed.
QString outputFileName(const OutRequest& request);

// The run. `unitMaster` gives the units of a project's surroundings (kind
// 0; may be null for masters). A failure is shown ("処理に異常が発生しました。
// 最初からやり直してください" for the packing and the volumes, the cause for
// the rest) before Failed is returned.
OutOutcome Ver3Conv_Out(platform::db::Connection& source, platform::db::Connection* unitMaster,
                        const OutRequest& request, const OutFolders& folders, OutProgress* progress = nullptr);

} // namespace modVer3Conv
