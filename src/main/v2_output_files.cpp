/*
 * Forwards the project manager's requests for version-2 files and standard archives to the
 * exchange and conversion code. What is decided here is which writer, reader or dialog a number
 * leads to, and what must happen before the call. Format 55 means V6, 50 means V5 and any other
 * number V7, except that ver5Run overrides this in the project writer. Only StdCsvMasters holds
 * state, a reference to the application state its dialogs work on.
 */
#include "main/v2_output_files.h"
#include "exchange/legacy/v2_file_kind.h"
#include "exchange/legacy/ver2_conversion.h"
#include "exchange/legacy/ver2_master.h"

#include "calc/run/presteps.h"
#include "exchange/archive.h"
#include "exchange/project_checks.h"
#include "exchange/ui/frm_bukken_input.h"
#include "exchange/ui/master_screens.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "worktransfer/v2_import.h"
#include "worktransfer/v2_output.h"

#include <QTemporaryDir>

namespace wiring {

QString V2OutputFiles::writeProject(platform::db::Connection& project, const QString& database, const QString& folder)
{
    // A failed renumbering is reported and ends the job with an empty result before the writer
    // starts. Errors thrown by the writer itself are not caught here.
    try {
        calc::KeyCreate(project);
    } catch (const platform::Error& e) {
        platform::msgBox(QStringLiteral("変換処理に失敗しました。\r\n") + e.description(), platform::mb::Critical);
        return {};
    }
    return mdlConvert::Job_V2DataOut(project, database, folder);
}

QString V2OutputFiles::writeMaster(int kind, platform::db::Connection& master, const QString& database, const QString& folder)
{
    // Kinds 0 and 4 have writers of their own. The others share Job_V2MstOut, whose numbering
    // skips those two: kind 3 passes 2, kind 5 passes 3.
    switch (kind) {
    case 0: return mdlConvert::Job_V2MeishoOut(master, database, folder);
    case 1: return mdlConvert::Job_V2MstOut(master, 0, folder);
    case 2: return mdlConvert::Job_V2MstOut(master, 1, folder);
    case 3: return mdlConvert::Job_V2MstOut(master, 2, folder);
    case 4: return mdlConvert::Job_V2SListOut(master, database, folder);
    case 5: return mdlConvert::Job_V2MstOut(master, 3, folder);
    default:
        platform::msgBox(QStringLiteral("変換処理に失敗しました。"), platform::mb::Critical);
        return {};
    }
}

QString V2OutputFiles::formatNotice() const { return mdlConvert::V2_FormatNotice(); }

QString StdCsvFiles::refusal(platform::db::Connection& project, int format)
{
    if (format == 50)
        return exchange::SaveV5Refusal(project);
    return format == 55 ? exchange::SaveV6Refusal(project) : exchange::SaveV7Refusal(project);
}

QString StdCsvFiles::writeProject(platform::db::Connection& project, const QString& database, const QString& folder, int format,
                                  bool ver5Run)
{
    // Must come first: a format 55 that gets past this test has ver5Run set and belongs to the V5
    // writer below.
    if (format == 55 && !ver5Run)
        return exchange::WriteProjectArchiveV6(project, database, folder);
    if (format == 50 || ver5Run) {
        D9_Cal::ConvFlags flags;
        // The last argument keeps track of a V5 run made for format 55: that case passes 55, while
        // 50, or any other format with ver5Run, passes 50.
        const QString path = exchange::WriteProjectArchiveV5(project, database, folder, flags, format == 55 ? 55 : 50);
        // Formed after the writer has had the flags, and shown whether or not a path came back.
        const QString notice = exchange::v5SaveNotice(flags);
        if (!notice.isEmpty())
            platform::msgBox(notice, platform::mb::Information);
        return path;
    }
    return exchange::WriteProjectArchive(project, database, folder);
}

bool StdCsvFiles::readProject(app::AppState& s, const QString& archive) { return exchange::ImportProjectArchive(s, archive); }

namespace {

exchange::MasterFormat masterFormatOf(int format)
{
    return format == 55 ? exchange::MasterFormat::V6 : format == 50 ? exchange::MasterFormat::V5 : exchange::MasterFormat::V7;
}

} // namespace

void StdCsvMasters::masterOut(int index, QWidget* parent, int format)
{
    const auto f = masterFormatOf(format);
    // Index 3 has a dialog for V5 and V7 only. With V6, or with any other index, the call does
    // nothing.
    if (index == 1 || index == 2) {
        exchange::ui::FrmMasterSelect::run(
            s_, index == 1 ? exchange::MasterArchiveKind::Names : exchange::MasterArchiveKind::FinishList, f, parent);
    } else if (index == 3 && f != exchange::MasterFormat::V6) {
        exchange::ui::FrmMasterOutput2 out(s_, f, parent);
        out.exec();
    }
}

void StdCsvMasters::masterIn(QWidget* parent, int format)
{
    exchange::ui::FrmMasterInput in(s_, masterFormatOf(format), parent);
    in.exec();
}

bool StdCsvMasters::projectIn(QWidget* parent, int format)
{
    const auto f = format == 55   ? exchange::ProjectFormat::V6
                   : format == 50 ? exchange::ProjectFormat::V5
                                  : exchange::ProjectFormat::V7;
    exchange::ui::FrmBukkenInput in(s_, f, parent);
    in.exec();
    // How the dialog was closed does not matter; the result tells whether at least one project was
    // made.
    return in.made() > 0;
}

int V2InputFiles::fileKind(const QString& file) { return legacy::V2FileKind(file); }

std::uint8_t V2InputFiles::convertProject(app::AppState& s, const QString& file, const QString& database, std::uint8_t kind)
{
    return Frm_Ver2_T::Main2(s, file, database, kind);
}

int V2InputFiles::masterKind(const QString& file)
{
    // The kind is read from a working copy in a temporary folder, and 0 is the answer when that
    // folder cannot be made.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    const auto copy = mdlConvert::OpenV2WorkCopy(file, dir.filePath(QStringLiteral("kind.QD2")));
    const int kind = Frm_Ver2_T::MstKindOf(*copy);
    // Closed while its folder still exists. As `copy` is declared after `dir`, it is also
    // destroyed first when reading the kind throws.
    copy->close();
    return kind;
}

QString V2InputFiles::masterDatabase(int kind) { return Frm_Ver2_T::MstDatabaseOf(kind); }

std::uint8_t V2InputFiles::convertMaster(app::AppState& s, const QString& file, const QString& database, int kind,
                                         int version)
{
    // Any version other than 1 is converted as version 2.
    return version == 1 ? Frm_Ver1_T::Main1M(s, file, database, kind) : Frm_Ver2_T::Main2M(s, file, database, kind);
}

} // namespace wiring
