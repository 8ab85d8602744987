#pragma once
// The start of a report run from the report output screen: "Ｏ   Ｋ" (the
// chosen reports in the dispatcher's fixed order) and "一式印刷" (in an order
// the user sets, pages numbered on). The checks before a run (the version
// of the last calculation, a summary made without formula checks, the
// printing lock "21", something chosen, the comparison projects), the save
// of the selection, the comparison projects' work files, the order and
// printer dialogs, then the run through the report runtime; every stop
// gives "21" back and leaves the screen usable with its choices.
//
// The screen is reached through RunHost, so the sequence is the same for
// the widget and for a test.
#include "app/open_project.h"
#include "reports/runtime/dispatch.h"
#include "reports/selection/print_info_row.h"
#include "app/lock_kind.h"

#include <optional>
#include <vector>

namespace FPrint_logic {

class RunHost {
public:
    virtual ~RunHost() = default;
    // A check box of the screen by name ("Check4", "CkTypeBui", "CheckDiff0" …).
    virtual bool checked(const QString& box) const = 0;
    // The comparison project of index i (0 by-part summary, 1 cost-item
    // summary, 2 per-floor cost-item summary, 3 type by-part summary).
    virtual QString comparisonName(int i) const = 0;
    // Every value the screen stores, the date line `date` included.
    virtual PrintInfoRow values(const QString& date) const = 0;
    // The year, month and day boxes and the date style's text.
    virtual QStringList dateParts() const = 0;
    // 1 screen, 0 printer, 2 Excel.
    virtual int output() const = 0;
    virtual void setBusy(bool busy) = 0; // disabled, hourglass
    virtual void setRunning(bool running) = 0; // the output frame hidden
    virtual void setStatus(const QString& text) = 0;
    // The order dialog: the chosen order and first page, nullopt when cancelled.
    struct Order {
        std::vector<int> numbers;
        int startPage = 1;
    };
    virtual std::optional<Order> chooseOrder() = 0;
    // The printer dialog on the program's current printer; false when cancelled.
    virtual bool choosePrinter() = 0;
    // What the run goes through.
    virtual mdlACT::ReportServices& services() = 0;
    virtual mdlACT::RunScreen* runScreen() = 0;
};

inline constexpr app::LockKind kLockPrinting = app::LockKind::Insatu;

// The print screen's run commands: "Ｏ   Ｋ" prints the chosen page range,
// 一式印刷 the complete set.
enum class RunCommand { Ok, Issiki };

class RunStart {
public:
    RunStart(app::OpenProject& project, RunHost& host, mdlACT::PrintDispatchers& dispatchers)
        : project_(project), host_(host), dispatchers_(dispatchers)
    {
    }
    // "Ｏ   Ｋ" or 一式印刷. True when reports ran.
    bool Command1_Click(RunCommand command);

    // The refusal of step 3: the last run summarised without formula checks
    // and a report other than the lists is chosen. A failing read is shown
    // and passes. 1 refuses, 0 goes on.
    int ChkCalcFlag();
    // The local work file of a comparison project: its print copy copied,
    // else job 3 under the system-file lock. True when the file is ready.
    bool Diff_GetWorkFile(const QString& database);
    static void Diff_DeleteWorkFile(const QString& database);

private:
    app::OpenProject& project_;
    RunHost& host_;
    mdlACT::PrintDispatchers& dispatchers_;
};

} // namespace FPrint_logic
