/*
 * Keeps controls at fixed distances from the edges of a container as it is resized. Add records a
 * control's four margins, and the event filter set by SetContainer runs Apply on each resize. The
 * container must be set before Add, which otherwise does nothing. Margins are in the container's
 * coordinates, even for nested controls.
 */
#include "common/ui/form_anchor.h"

#include <QEvent>
#include <algorithm>

FormAnchor::~FormAnchor()
{
    if (container_)
        container_->removeEventFilter(this);
}

void FormAnchor::SetContainer(QWidget* form)
{
    if (container_)
        container_->removeEventFilter(this);
    container_ = form;
    if (form)
        form->installEventFilter(this);
}

// A control without a name is keyed by its address. One with an index property gets it appended,
// so "txt" with index 2 gives "txt2"; otherwise controls sharing a name get their place among
// them.
QString FormAnchor::KeyOf(QWidget* control) const
{
    if (!control)
        return {};
    const QString name = control->objectName();
    if (name.isEmpty())
        return QStringLiteral("@%1").arg(reinterpret_cast<quintptr>(control), 0, 16);
    if (control->property("index").isValid())
        return name + control->property("index").toString();
    if (!container_)
        return name;
    const QList<QWidget*> same = container_->findChildren<QWidget*>(name);
    if (same.size() <= 1)
        return name;
    return name + QString::number(same.indexOf(control));
}

QRect FormAnchor::inContainer(QWidget* control) const
{
    QRect g = control->geometry();
    QWidget* parent = control->parentWidget();
    // A control at (5, 5) in a panel at (10, 20) becomes (15, 25).
    if (parent && container_ && parent != container_ && container_->isAncestorOf(control))
        g.moveTopLeft(parent->mapTo(container_.data(), g.topLeft()));
    return g;
}

void FormAnchor::Add(QWidget* control, int anchor)
{
    if (!control || !container_)
        return;
    // Adding a control again replaces its entry, so its margins are measured afresh.
    Remove(control);
    const QRect g = inContainer(control);
    Entry e;
    e.key = KeyOf(control);
    e.anchor = anchor;
    e.margin.Top = static_cast<float>(g.y());
    e.margin.Left = static_cast<float>(g.x());
    e.margin.Bottom = static_cast<float>(container_->height() - (g.y() + g.height()));
    e.margin.Right = static_cast<float>(container_->width() - (g.x() + g.width()));
    e.control = control;
    entries_.push_back(e);
}

void FormAnchor::Remove(QWidget* control)
{
    const QString key = KeyOf(control);
    std::erase_if(entries_, [&](const Entry& e) { return e.key == key; });
}

// The pointer leads into entries_, so don't keep it across an Add or Remove.
const Margin* FormAnchor::MarginOf(QWidget* control) const
{
    const QString key = KeyOf(control);
    for (const Entry& e : entries_)
        if (e.key == key)
            return &e.margin;
    return nullptr;
}

void FormAnchor::Apply()
{
    if (!container_)
        return;
    const int clientH = container_->height();
    const int clientW = container_->width();
    for (const Entry& e : entries_) {
        QWidget* c = e.control;
        if (!c)
            continue;
        QRect g = inContainer(c);
        const Margin& m = e.margin;
        // With both anchors the height follows: 400 high with margins 20 and 30 gives 350, and
        // never less than 0. With the bottom alone the control keeps its height and moves.
        if ((e.anchor & AnchorTop) && (e.anchor & AnchorBottom))
            g.setHeight(std::max(0, clientH - static_cast<int>(m.Top + m.Bottom)));
        else if (e.anchor & AnchorTop)
            g.moveTop(static_cast<int>(m.Top));
        else if (e.anchor & AnchorBottom)
            g.moveTop(clientH - (g.height() + static_cast<int>(m.Bottom)));
        if ((e.anchor & AnchorLeft) && (e.anchor & AnchorRight))
            g.setWidth(std::max(0, clientW - static_cast<int>(m.Left + m.Right)));
        else if (e.anchor & AnchorLeft)
            g.moveLeft(static_cast<int>(m.Left));
        else if (e.anchor & AnchorRight)
            g.moveLeft(clientW - (g.width() + static_cast<int>(m.Right)));
        QWidget* parent = c->parentWidget();
        // setGeometry expects the parent's coordinates, so the mapping is undone.
        if (parent && parent != container_ && container_->isAncestorOf(c))
            g.moveTopLeft(parent->mapFrom(container_.data(), g.topLeft()));
        c->setGeometry(g);
    }
}

bool FormAnchor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == container_ && event->type() == QEvent::Resize)
        Apply();
    // The event is not consumed, so the container still handles its own resize.
    return false;
}
