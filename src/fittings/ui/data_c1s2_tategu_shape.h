#pragma once
// The shape picker 建具形状 (Data_C1S2_TateguShape; the type editor's
// タイプ建具形状): a small tool window on top of the editor with the
// fourteen shapes, the large picture of the focused one and the two
// skirting choices. A pick goes to the editor: into the body in the normal
// layout, into the list's active row in the batch layout (the editor
// decides by its layout, so a layout switch needs no new target).
#include <QWidget>

class QPushButton;

namespace fittings::editor {
class Editor;
}

namespace fittings::ui {

class ShapePicture;

class Data_C1S2_TateguShape : public QWidget {
    Q_OBJECT
public:
    // Made hidden over `editor`; `parent` is the editor's window.
    Data_C1S2_TateguShape(editor::Editor& editor, QWidget* parent);
    // Shows the window the first time (centred over `over`, kept on the
    // screen); a later call only brings it up.
    void Display(QWidget* over);
    void Close_TateguShape();
    bool isOpen() const { return isVisible(); }
    QPushButton* shapeButton(int shape) const;
    QPushButton* skirtingButton(int flag) const;

signals:
    // A shape or skirting flag was written (the editor's window repaints).
    void picked();

private:
    editor::Editor& editor_;
    ShapePicture* large_ = nullptr;
    bool placed_ = false;
};

} // namespace fittings::ui
