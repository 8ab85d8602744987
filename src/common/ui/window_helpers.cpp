/*
 * Window, edit and picture helpers that work on a plain QWidget pointer and find out the real
 * control type at run time. CenterForm picks an owner through ownerWindow and computes each axis
 * with centred. The Edit commands go through onTextBox, which finds the text widget inside a
 * control and runs a generic lambda on it. Questions and error boxes go through the platform
 * layer.
 */
#include "common/ui/window_helpers.h"

#include "platform/messages.h"
#include "platform/paths.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>

namespace func {

int SetTopMost(QWidget* form, int /*left*/, int /*top*/, OnTop mode)
{
    if (!form || !form->isWindow() || (mode != OnTop::Off && mode != OnTop::On))
        return 0;
    // Changing the flags re-creates the native window; keep its place.
    const bool placed = form->isVisible() || form->testAttribute(Qt::WA_Moved);
    // Read before the flag changes, because setWindowFlag also hides the window and show() may
    // then put it elsewhere. A window that was neither visible nor moved has no place worth
    // keeping, so show() is left to position it.
    const QRect geometry = form->geometry();
    form->setWindowFlag(Qt::WindowStaysOnTopHint, mode == OnTop::On);
    form->show();
    if (placed && form->geometry() != geometry)
        form->setGeometry(geometry);
    return 1;
}

namespace {

// The window a form is centred over (see CenterForm); nullptr: the screen.
QWidget* ownerWindow(QWidget* form, QWidget* owner)
{
    if (owner)
        return owner->window();
    if (QWidget* parent = form->parentWidget())
        return parent->window();
    QWidget* active = QApplication::activeWindow();
    // The form itself can be the active window; it is ruled out here so that it is not centred
    // over itself.
    return active && active != form ? active : nullptr;
}

// One axis of the centring: the owner's centre, pulled back inside the
// screen; a form larger than the screen starts at the screen's edge.
int centred(int ownerPos, int ownerSize, int size, int screenPos, int screenSize)
{
    // On a screen of 0 to 1920, an owner at 1700 with width 400 and a form of width 600 give 1700
    // - 100 = 1600. The form would end at 2200, so it is pulled back to 1920 - 600 = 1320.
    int pos = ownerPos + (ownerSize - size) / 2;
    if (pos < screenPos)
        pos = screenPos;
    else if (pos + size > screenPos + screenSize)
        pos = std::max(screenPos, screenPos + screenSize - size);
    return pos;
}

template <class F>
bool onTextBox(QWidget* control, F&& apply)
{
    if (!control)
        return false;
    // A combo box has a line edit only while it is editable; otherwise it stays a combo box,
    // matches none of the casts below and the result is false. A spin box's line edit is reached
    // as a child widget, since its accessor is protected.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        control = combo->lineEdit();
    else if (qobject_cast<QAbstractSpinBox*>(control))
        control = control->findChild<QLineEdit*>();
    if (auto* e = qobject_cast<QLineEdit*>(control))
        return apply(e), true;
    if (auto* e = qobject_cast<QTextEdit*>(control))
        return apply(e), true;
    if (auto* e = qobject_cast<QPlainTextEdit*>(control))
        return apply(e), true;
    return false;
}


template <class E>
void deleteSelection(E* e)
{
    // The branch is chosen at compile time because QLineEdit has no textCursor(). Its del()
    // without a selection would delete the character after the cursor, hence the check.
    // textCursor() returns a copy, so it is set back to move the visible cursor.
    if constexpr (std::is_same_v<E, QLineEdit>) {
        if (e->hasSelectedText())
            e->del();
    } else {
        QTextCursor c = e->textCursor();
        c.removeSelectedText();
        e->setTextCursor(c);
    }
}

} // namespace

void CenterForm(QWidget* form, QWidget* ownerWidget)
{
    if (!form)
        return;
    QWidget* owner = ownerWindow(form, ownerWidget);
    QScreen* screen = owner ? owner->screen() : form->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect sg = screen ? screen->geometry() : QRect(0, 0, 0, 0);
    const QRect og = owner ? owner->frameGeometry() : sg;
    // Frame rectangles include the title bar and borders, and move() places a window by its frame,
    // so both sides of the calculation use the same corner.
    const QRect fg = form->frameGeometry();
    const int top = centred(og.y(), og.height(), fg.height(), sg.y(), sg.height());
    const int left = centred(og.x(), og.width(), fg.width(), sg.x(), sg.width());
    form->move(left, top);
}

void EditCut(QWidget* control)
{
    onTextBox(control, [](auto* e) { if (!e->isReadOnly()) e->cut(); });
}

void EditCopy(QWidget* control)
{
    onTextBox(control, [](auto* e) { e->copy(); });
}

void EditClear(QWidget* control)
{
    onTextBox(control, [](auto* e) { if (!e->isReadOnly()) deleteSelection(e); });
}

void EditPaste(QWidget* control)
{
    onTextBox(control, [](auto* e) { if (!e->isReadOnly()) e->paste(); });
}

void EditUndo(QWidget* control)
{
    onTextBox(control, [](auto* e) { if (!e->isReadOnly()) e->undo(); });
}

} // namespace func

namespace MdlAPI_Color {

int ShowColorDialog(QWidget* ownerWindow, int colour)
{
    return platform::Messages::current().colorDialog(colour, ownerWindow);
}

} // namespace MdlAPI_Color

namespace GblMdlImage {

bool LoadPictureFile(const QString& path, QWidget* control)
{
    // The mapped path is used for file access only; the messages show the path as the caller gave
    // it.
    const QString local = platform::paths::fromWindows(path);
    if (local.isEmpty() || !QFileInfo(local).isFile()) {
        platform::msgBox(path + QStringLiteral(" ファイルが存在しないため図表示できません。\r\n正しくインストールしてください。"),
                         platform::mb::Critical);
        return false;
    }
    QPixmap pixmap;
    if (!pixmap.load(local)) {
        platform::msgBox(path + QStringLiteral(" ファイルを図として読み込めません。\r\n正しくインストールしてください。"),
                         platform::mb::Critical);
        return false;
    }
    // Reached only with a loaded picture, so a failure leaves the control as it was. A null
    // control is accepted and the result is still true.
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setPixmap(pixmap);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setIcon(QIcon(pixmap));
    else if (control)
        control->setProperty("pixmap", pixmap);
    return true;
}

} // namespace GblMdlImage
