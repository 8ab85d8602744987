#pragma once
// The building-estimating message exchange (建築積算ﾃﾞｰﾀ入出力) as the project
// manager reaches it: 出力 writes the project named in the manager, 入力
// makes a new project from a file and opens it from the manager. The
// program's wiring implements it over the exchange dialog.
#include <QString>

class QWidget;

namespace projects {

class Manager;

class SekisanMessage {
public:
    virtual ~SekisanMessage() = default;
    virtual void output(const QString& projectName, QWidget* parent) = 0;
    virtual void input(Manager& manager, QWidget* parent) = 0;
};

} // namespace projects
