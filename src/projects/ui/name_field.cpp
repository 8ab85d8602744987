#include "projects/ui/name_field.h"

#include "projects/new_project.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace projects {

namespace {

class FieldKeys final : public QObject {
public:
    FieldKeys(QLineEdit* field, bool swallowNameKeys) : QObject(field), field_(field), swallow_(swallowNameKeys) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != field_ || e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            for (QWidget* w = field_->nextInFocusChain(); w && w != field_; w = w->nextInFocusChain())
                if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(field_->window()) && w->isEnabled()) {
                    w->setFocus(Qt::TabFocusReason);
                    break;
                }
            return true;
        }
        const QString t = k->text();
        return swallow_ && t.size() == 1 && IsSwallowedNameKey(t.front());
    }

private:
    QLineEdit* field_;
    bool swallow_;
};

} // namespace

void GuardProjectNameField(QLineEdit* field)
{
    field->installEventFilter(new FieldKeys(field, true));
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& t) {
        const QString fitted = FitProjectName(t);
        if (fitted != t)
            field->setText(fitted);
    });
}

void EnterMovesFocusOn(QLineEdit* field) { field->installEventFilter(new FieldKeys(field, false)); }

} // namespace projects
