#pragma once
// The JX-Transfer building-data import (JX-Transfer/仕上ﾃﾞｰﾀ入力) as the
// project manager reaches it: a new project made from a file in the folder
// selected in the manager, and opened from it. The program's wiring
// implements it over the import window.
class QWidget;

namespace projects {

class Manager;

class JxTransfer {
public:
    virtual ~JxTransfer() = default;
    virtual void input(Manager& manager, QWidget* parent) = 0;
};

} // namespace projects
