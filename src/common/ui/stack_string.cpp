/*
 * Copies item texts between a cStackString and a list or combo box. The four public overloads pass
 * their control to one of two templates, which report a null control to the stack and change
 * nothing else.
 */
#include "common/ui/stack_string.h"

#include <QComboBox>
#include <QListWidget>

namespace {

QString itemText(QListWidget* c, int i) { return c->item(i)->text(); }
QString itemText(QComboBox* c, int i) { return c->itemText(i); }

template <class Control>
void fromControl(cStackString& stack, Control* control)
{
    if (!control) {
        stack.ControlMissing();
        return;
    }
    // The texts are gathered first, so the stack gets them in a single setArrayData call.
    QStringList l;
    for (int i = 0; i < control->count(); ++i)
        l.append(itemText(control, i));
    stack.setArrayData(l);
}

template <class Control>
void toControl(cStackString& stack, Control* control)
{
    if (!control) {
        stack.ControlMissing();
        return;
    }
    // addItems appends, so without this clear the old entries would stay above the new ones.
    control->clear();
    control->addItems(stack.Items());
}

} // namespace

void FromObject(cStackString& stack, QListWidget* control) { fromControl(stack, control); }
void FromObject(cStackString& stack, QComboBox* control) { fromControl(stack, control); }
void ToObject(cStackString& stack, QListWidget* control) { toControl(stack, control); }
void ToObject(cStackString& stack, QComboBox* control) { toControl(stack, control); }
