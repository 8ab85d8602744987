#pragma once
// `OptOutput`: the conditions of one opening of the dialog 計算､印刷条件設定,
// apart from its window. It reads every setting once (the option tables
// `オプションＶ２` to `オプションＶ５` and `資料数量設定`, the part settings
// `自動部位設定`, `部位ｺｰﾄﾞ設定`, `大小部位定義` and `ﾏｲﾅｽ部位設定`, the part and
// cost-item names), runs the checks of the closing in their order, and
// writes everything at the close in one transaction, together with the cut
// of the project's names to 32 bytes when the user agreed to it: all of it
// is stored, or nothing.
//
// Two modes: the open project's settings (project mode, on the project
// database, the project's own names before the name master's) or the
// system defaults that new projects receive (defaults mode, on the
// basic-information database, the name master's names alone).
//
// A table without its row reads as if every column were Null (a missing
// `オプションＶ２` row gives the first values instead); the write adds the
// row. Nothing is written before the close: a project whose
// `工事科目コード` is empty shows the default cost item "100", which the
// close stores with the rest.
#include "platform/db/connection.h"
#include "reports/conditions/display_samples.h"
#include "reports/conditions/option_settings.h"
#include "reports/conditions/part_codes.h"
#include "reports/conditions/part_grids.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace conditions {

enum class Mode { Defaults = 0, Project = 1 };

// What the dialog shows: every control of the settings table by its name
// (-1 no choice selected; a check box 0 or 1), the code boxes, the chosen
// cost item and the three grids (as many rows as the grids have).
struct Values {
    QHash<QString, int> choices;
    SiryoBoxes siryo;
    TateguBoxes tategu;
    ShotBoxes shotInside, shotOutside;
    int costItem = -1; // the index into the cost-item list, -1 none
    std::vector<LinkRow> links;
    std::vector<MinusRow> minus;
    std::vector<MajorRow> majors;

    int choice(const QString& control) const { return choices.value(control, -1); }
    bool operator==(const Values&) const = default;
};

// The first check of the closing that failed: its message and title, the
// tab brought forward and what the cursor is put on.
struct CheckFailure {
    enum class Target { None, Siryo, Tategu, ShotInside, ShotOutside, SSBui, MainasuBui, SSDaiBui };
    QString message;
    QString title;
    int tab = 0;
    Target target = Target::None;
    int index = -1; // the box, or the grid column
    int row = 0;    // the grid row
    bool operator==(const CheckFailure&) const = default;
};
struct CheckResult {
    QStringList notices; // shown on the way, before the failure
    std::optional<CheckFailure> failure;
};

// Called before each write of a close with its name (a table, a key of
// `オプションＶ５`, "name cut 1" to "name cut 12"); throwing
// platform::Error from it makes that write fail. For tests.
class SaveProbe {
public:
    virtual ~SaveProbe() = default;
    virtual void step(const QString& what) = 0;
};

struct SaveOutcome {
    // TYPE_COEXIST made floor-wise and type-wise summaries coexist in a
    // project summarised by type: its floor division became floor-wise.
    bool floorDivisionReset = false;
    long long namesCut = 0; // rows whose names were cut
};

// The rows of the project's shot triangles (`O_ショット三角形`), which the
// calculation sheet's triangle basis prints. Errors are thrown.
long long shotTriangles(platform::db::Connection& project);

class OptOutput {
public:
    explicit OptOutput(Mode mode) : mode_(mode) {}

    Mode mode() const { return mode_; }

    // Reads every setting from `options` (the project or the basic
    // information), the names of parts and cost items from `nameMaster`
    // (null: none) and, in project mode, from the project itself, with the
    // project's floor/type setting `kaibetuSiji`. Errors are thrown
    // (platform::Error) and leave the object as before.
    void load(platform::db::Connection& options, platform::db::Connection* nameMaster, const QString& kaibetuSiji = {});

    // What the load read: the shown state of every control.
    const Values& values() const { return values_; }
    // The cost-item list, the part-master list (code and name, shown form).
    const QStringList& costItems() const { return costItems_; }
    const std::vector<std::pair<QString, QString>>& partMaster() const { return partMaster_; }
    // The name of a part code (shown or stored form): the project's, then
    // the master's (defaults mode: the master's); empty when none has it.
    QString partName(const QString& code) const;
    // The captions of `optTatKaiSiji` (the project's floor/type setting).
    QStringList floorCaptions() const { return floorTypeCaptions(kaibetuSiji_); }
    bool v2HasRow() const { return v2HasRow_; }
    // SIAGE_NAME_MAX_BYTE was 1 (names of 32 bytes) when the dialog opened.
    bool shortNamesAtOpen() const { return shortAtOpen_; }
    // The project holds type take-off data (project mode).
    bool hasTypeData() const { return typeData_; }

    // The checks of the closing in their order; the first failure ends them.
    CheckResult check(const Values& v) const;
    // The closing asks whether the names are cut: project mode, 64 bytes at
    // the opening and 32 now.
    bool asksNameCut(const Values& v) const;

    // Writes every setting of `v` in one transaction on `options`, with the
    // name cut when `cutNames` (project mode). On success the written state
    // becomes the loaded one. Errors are thrown after the rollback; nothing
    // is then stored and the object keeps what it had.
    SaveOutcome save(platform::db::Connection& options, const Values& v, bool cutNames, SaveProbe* probe = nullptr);

private:
    void readSettings(platform::db::Connection& c, Values& v);
    void readCodes(platform::db::Connection& c, Values& v);
    void readGrids(platform::db::Connection& c, platform::db::Connection* nameMaster, Values& v);
    void readCostItems(platform::db::Connection& c, platform::db::Connection* nameMaster);
    void writeOptionRows(platform::db::Connection& c, const Values& v, SaveProbe* probe);
    bool writeKeys(platform::db::Connection& c, const Values& v, SaveProbe* probe);
    void writeGrids(platform::db::Connection& c, const Values& v, SaveProbe* probe);

    Mode mode_;
    Values values_;
    QStringList costItems_;
    std::vector<std::pair<QString, QString>> partMaster_;
    QHash<QString, QString> projectParts_, masterParts_;
    QString kaibetuSiji_;
    QString costCode_; // 工事科目コード as stored
    bool v2HasRow_ = false;
    bool shortAtOpen_ = false;
    bool typeData_ = false;
};

} // namespace conditions
