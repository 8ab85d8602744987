#pragma once
// The choice of another project: the report output screen's comparison
// project (比較印刷), the references of another project (他物件参照: the
// room list, the finish list, the type take-off, the fittings reference)
// ask for one through this interface; the program implements it with the
// other-project picker `frmDoc` (server, data folder, project).
#include <QString>
#include <optional>

class QWidget;

namespace app {

class ProjectPicker {
public:
    virtual ~ProjectPicker() = default;
    enum class Purpose {
        Comparison, // caption "比較印刷", label "比較物件の選択": projects of the signed-in server only
        Reference   // caption "他物件参照": a project of any server of the history
    };
    // A chosen project: the server it is on (empty: the signed-in server)
    // and its database name ("Q80_" + name).
    struct Choice {
        QString server;
        QString database;
    };
    // nullopt when the user cancelled. `current` is the open project's
    // database, which is refused.
    virtual std::optional<Choice> choose(QWidget* owner, Purpose purpose, const QString& current) = 0;
    // The database name alone (a project of the signed-in server).
    std::optional<QString> pick(QWidget* owner, Purpose purpose, const QString& current)
    {
        const auto c = choose(owner, purpose, current);
        if (!c)
            return std::nullopt;
        return c->database;
    }
};

} // namespace app
