/*
 * Filters a line edit in two stages: an event filter drops single swallowed characters at the key
 * press, and a textChanged handler refits whatever text arrives, pasted text included.
 */
#include "projects/ui/name_field.h"

#include "projects/new_project.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace projects {

namespace {

class NameKeys final : public QObject {
public:
    explicit NameKeys(QLineEdit* field) : QObject(field), field_(field) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != field_ || e->type() != QEvent::KeyPress)
            return false;
        const QString t = static_cast<QKeyEvent*>(e)->text();
        return t.size() == 1 && IsSwallowedNameKey(t.front());
    }

private:
    QLineEdit* field_;
};

} // namespace

void GuardProjectNameField(QLineEdit* field)
{
    field->installEventFilter(new NameKeys(field));
    // setText raises textChanged again; the comparison with the fitted text ends that round once
    // fitting changes nothing.
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& t) {
        const QString fitted = FitProjectName(t);
        if (fitted != t)
            field->setText(fitted);
    });
}

} // namespace projects
