#include "projects/partner_programs.h"

#include "app/appstate.h"
#include "app/serverconn.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/process_start.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace mb = platform::mb;

namespace projects {

const QString kLinkProgramFile = QStringLiteral("Solvex_ACT.exe");
const QString kQuantityProgramFile = QStringLiteral("TEVQZ80_OUTPUT_BUIBETSU.exe");
const QString kPasswordVariable = QStringLiteral("TEVQZ_SERVER_PASSWORD");

namespace {

const QString kPartnerSection = QStringLiteral("外部プログラム");
const QString kServerLogin = QStringLiteral("sa");

QString applicationTitle() { return QCoreApplication::applicationName(); }

} // namespace

QString partnerProgramPath(const QString& fileName)
{
    const QString set = platform::getPrivateProfileString(kPartnerSection, fileName, QString(),
                                                          platform::paths::machineSettingsFile())
                            .trimmed();
    if (!set.isEmpty())
        return set;
    if (fileName == kQuantityProgramFile)
        return platform::paths::workstationPath(QStringLiteral("QZ/TEVQZ80_OUTPUT_BUIBETSU/SYSTEM/") + fileName);
    return platform::paths::workstationPath(QStringLiteral("QZ/BIM/SYSTEM/") + fileName);
}

bool setPartnerProgramPath(const QString& fileName, const QString& path)
{
    return platform::writePrivateProfileString(kPartnerSection, fileName, path, platform::paths::machineSettingsFile());
}

bool quantityProgramInstalled() { return QFileInfo(partnerProgramPath(kQuantityProgramFile)).isFile(); }

QString bimWorkFile() { return platform::paths::workstationPath(QStringLiteral("QZ/TEMP/BIMCONVERTFILE.tsv")); }

QString bimSettingsFolder()
{
    // The program joins file names straight onto it: the final '/' is part of it.
    return platform::paths::workstationPath(QStringLiteral("QZ/BIM/INI")) + QLatin1Char('/');
}

QString bimLogFile() { return platform::paths::workstationPath(QStringLiteral("QZ/TEMP/BIM.log")); }

PartnerCall ifcConvertCall()
{
    return {partnerProgramPath(kLinkProgramFile),
            {QStringLiteral("0"), applicationTitle(), bimWorkFile(), bimSettingsFolder()},
            {}};
}

PartnerCall ifcFillCall(const app::AppState& s, const QString& database)
{
    return {partnerProgramPath(kLinkProgramFile),
            {QStringLiteral("1"), applicationTitle(), QStringLiteral("0"), bimWorkFile(), s.serverName, kServerLogin,
             QString(), database, bimSettingsFolder()},
            {{kPasswordVariable, app::Get_ServerPwd(s.serverName)}}};
}

PartnerCall quantityOutputCall(const app::AppState& s, const QString& projectName)
{
    return {partnerProgramPath(kQuantityProgramFile),
            {s.serverName, kServerLogin, QString(), QStringLiteral("Q80_") + projectName},
            {{kPasswordVariable, s.baseSettings.password}}};
}

bool startPartner(platform::WaitedProgram& program, const PartnerCall& call)
{
    if (program.start(call.program, call.arguments, call.environment))
        return true;
    platform::msgBox(program.errorText() + QLatin1Char('\r') + call.program, mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    return false;
}

IfcStep ifcConvertOutcome(int exitCode)
{
    if (exitCode == 0)
        return IfcStep::Done;
    return exitCode == 2 ? IfcStep::Cancelled : IfcStep::Failed;
}

void ifcConvertFailedBox() { platform::msgBox(QStringLiteral("ＩＦＣファイルの変換に失敗しました。"), mb::Exclamation); }

void ifcFillFailedBox()
{
    platform::msgBox(QStringLiteral("ＩＦＣファイルの取込に失敗しました。エラーログ：") + bimLogFile(), mb::Exclamation);
}

} // namespace projects
