#pragma once
// The button row of the fittings' small dialogs: the buttons right-aligned
// under the dialog's content, in the order given.
#include <QBoxLayout>
#include <QPushButton>

#include <initializer_list>

namespace fittings::ui {

inline void addButtonRow(QBoxLayout& top, std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    top.addLayout(row);
}

} // namespace fittings::ui
