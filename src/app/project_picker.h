#pragma once
// The choice of another project of the server: the report output screen's
// comparison project (比較印刷) and the type take-off's reference of another
// project (他物件参照) ask for one through this interface, which the program
// implements with a list of the server's registered projects.
#include <QString>
#include <optional>

class QWidget;

namespace app {

class ProjectPicker {
public:
    virtual ~ProjectPicker() = default;
    enum class Purpose {
        Comparison, // caption "比較印刷", label "比較物件の選択"
        Reference   // caption "他物件参照"
    };
    // The chosen project's database name ("Q80_" + name); nullopt when the
    // user cancelled. `current` is the open project's database, which is
    // not offered.
    virtual std::optional<QString> pick(QWidget* owner, Purpose purpose, const QString& current) = 0;
};

} // namespace app
