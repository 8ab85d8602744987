#pragma once
// The manager's "Vantorix CSV変換入力": the file chosen (".vx1"), the new
// project's name asked with the file's base name proposed (Frm_BKCNV), the
// import run, a closing warning for rooms sized as squares, and the new
// project opened from the manager.
#include "projects/vantorix_import.h"

namespace app {
struct AppState;
}

namespace exchange::outside::ui {

class VantorixImportScreens : public projects::VantorixImport {
public:
    explicit VantorixImportScreens(app::AppState& s) : s_(s) {}
    void input(projects::Manager& manager, QWidget* parent) override;

private:
    app::AppState& s_;
};

} // namespace exchange::outside::ui
