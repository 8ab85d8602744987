#pragma once
// The cost-data import (Vantorix CSV変換入力) as the project manager reaches
// it: a new project made from a Vantorix file and opened from the manager.
// The program's wiring implements it over the import's screens.
class QWidget;

namespace projects {

class Manager;

class VantorixImport {
public:
    virtual ~VantorixImport() = default;
    virtual void input(Manager& manager, QWidget* parent) = 0;
};

} // namespace projects
