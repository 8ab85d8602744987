#pragma once
// The version-2 files of the project manager's outside-data menu: the
// writers of the transfer jobs (project 12, masters 14 to 19) behind the
// manager's projects::V2Writer, the project's keys renumbered first as the
// calculation numbers them.
#include "projects/std_csv_output.h"
#include "projects/v2_input.h"
#include "projects/v2_output.h"

namespace wiring {

class V2OutputFiles : public projects::V2Writer {
public:
    QString writeProject(platform::db::Connection& project, const QString& database, const QString& folder) override;
    QString writeMaster(int kind, platform::db::Connection& master, const QString& database, const QString& folder) override;
    QString formatNotice() const override;
};

// The Ver.2 project input's reader behind the manager's
// projects::V2ProjectReader: the kind check and the conversion of the
// legacy exchange files (exchange/legacy).
class V2InputFiles : public projects::V2ProjectReader, public projects::V2MasterReader {
public:
    int fileKind(const QString& file) override;
    std::uint8_t convertProject(app::AppState& s, const QString& file, const QString& database, std::uint8_t kind) override;
    // the master input (Frm_Ver2_T::Main2M, Frm_Ver1_T::Main1M)
    int masterKind(const QString& file) override;
    QString masterDatabase(int kind) override;
    std::uint8_t convertMaster(app::AppState& s, const QString& file, const QString& database, int kind,
                               int version) override;
};

// The standard exchange archive of a project (Ver.7.0 layout) behind the
// manager's projects::StdCsvWriter.
class StdCsvFiles : public projects::StdCsvWriter {
public:
    QString refusal(platform::db::Connection& project, int format) override;
    QString writeProject(platform::db::Connection& project, const QString& database, const QString& folder, int format,
                         bool ver5Run) override;
    bool readProject(app::AppState& s, const QString& archive) override;
};

// The master screens of the standard exchange archives behind the
// manager's projects::StdCsvMasterScreens, each opened modally over it.
class StdCsvMasters : public projects::StdCsvMasterScreens {
public:
    explicit StdCsvMasters(app::AppState& s) : s_(s) {}
    void masterOut(int index, QWidget* parent, int format) override;
    void masterIn(QWidget* parent, int format) override;
    bool projectIn(QWidget* parent, int format) override;

private:
    app::AppState& s_;
};

} // namespace wiring
