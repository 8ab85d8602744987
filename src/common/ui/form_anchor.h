#pragma once
// Keeps controls attached to chosen edges of their window's client area: the
// window names itself as container and registers each control with an
// anchor value (1 top, 2 left, 4 bottom, 8 right); on every resize of the
// container each control keeps the distances to its anchored edges it had
// when it was registered (anchored on both opposite edges it stretches,
// never below 0). Controls not directly in the container are measured in
// the container's coordinates.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

// The four distances of a registered control: its Top and Left, and the gap
// from its bottom and right edges to the bottom and right of the client area.
class Margin {
public:
    float Top = 0, Left = 0, Bottom = 0, Right = 0;
};

class FormAnchor : public QObject {
public:
    enum : int { AnchorTop = 1, AnchorLeft = 2, AnchorBottom = 4, AnchorRight = 8, AnchorAll = 15 };

    FormAnchor() = default;
    ~FormAnchor() override;

    // The window whose client area is measured and whose resizes are handled.
    void SetContainer(QWidget* form);
    // Registers (or registers again, replacing) a control.
    void Add(QWidget* control, int anchor);
    void Remove(QWidget* control);

    // The key a control is registered under: its objectName, followed by its
    // index when it is one of several controls of that name in the container
    // (the "index" property when set, else its place among them).
    QString KeyOf(QWidget* control) const;
    const Margin* MarginOf(QWidget* control) const;

    // Applies the anchors for the container's present size (done on every
    // resize of the container).
    void Apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QString key;
        int anchor = 0;
        Margin margin;
        QPointer<QWidget> control;
    };
    QRect inContainer(QWidget* control) const;
    QPointer<QWidget> container_;
    std::vector<Entry> entries_;
};
