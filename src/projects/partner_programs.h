#pragma once
// The partner programs the outside-data menu hands work to: the
// building-model link program Solvex_ACT.exe (IFC input: mode 0 converts an
// IFC file into the work file, mode 1 fills a new project from it) and the
// by-part quantity output program TEVQZ80_OUTPUT_BUIBETSU.exe. Each is
// started from the path set for it on this machine (servers.ini, section
// 外部プログラム, key = the program's file name), else from its place in the
// workstation tree, with an argument list (no shell reads it) and waited for
// through its exit code. The server's database password goes to the program
// in its environment (TEVQZ_SERVER_PASSWORD), never on its command line:
// its place in the argument list is left empty.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace app {
struct AppState;
}

namespace platform {
class WaitedProgram;
}

namespace projects {

extern const QString kLinkProgramFile;     // "Solvex_ACT.exe"
extern const QString kQuantityProgramFile; // "TEVQZ80_OUTPUT_BUIBETSU.exe"
extern const QString kPasswordVariable;    // "TEVQZ_SERVER_PASSWORD"

// The program to start for `fileName`: the machine setting, else the
// program's default place (<workstation>/QZ/BIM/SYSTEM/Solvex_ACT.exe,
// <workstation>/QZ/TEVQZ80_OUTPUT_BUIBETSU/SYSTEM/TEVQZ80_OUTPUT_BUIBETSU.exe).
QString partnerProgramPath(const QString& fileName);
// Sets (an empty path clears) the machine setting of `fileName`.
bool setPartnerProgramPath(const QString& fileName, const QString& path);
// Whether the by-part quantity output program is set or installed here.
bool quantityProgramInstalled();

// The link program's files in the workstation tree.
QString bimWorkFile();       // QZ/TEMP/BIMCONVERTFILE.tsv, made and removed by the program
QString bimSettingsFolder(); // QZ/BIM/INI/ (with its final '/')
QString bimLogFile();        // QZ/TEMP/BIM.log, its error log

struct PartnerCall {
    QString program;
    QStringList arguments;
    QList<QPair<QString, QString>> environment;
};

// Mode 0: "0", the application title, the work file, the settings folder.
PartnerCall ifcConvertCall();
// Mode 1 on the new project's database ("Q80_<name>"): "1", the title, "0",
// the work file, the server, "sa", (the password's place), the database,
// the settings folder; the password read anew from the user's settings.
PartnerCall ifcFillCall(const app::AppState& s, const QString& database);
// The server, "sa", (the password's place), "Q80_" + the project's name;
// the session's password.
PartnerCall quantityOutputCall(const app::AppState& s, const QString& projectName);

// Starts the call. When the program cannot start, its reason is shown in
// the box "ｴﾗｰﾒｯｾｰｼﾞ" (critical icon) with the program's path, and false
// comes back.
bool startPartner(platform::WaitedProgram& program, const PartnerCall& call);

// What the link program's exit codes mean to the IFC input.
enum class IfcStep { Done, Cancelled, Failed };
IfcStep ifcConvertOutcome(int exitCode); // 0 done, 2 cancelled, else failed
// The box of a failed step: mode 0 "ＩＦＣファイルの変換に失敗しました。",
// mode 1 "ＩＦＣファイルの取込に失敗しました。エラーログ：" and the log's path.
void ifcConvertFailedBox();
void ifcFillFailedBox();

} // namespace projects
