#pragma once
// The Qt dialogs behind platform::Messages: QMessageBox, QInputDialog,
// QFileDialog and QColorDialog.
#include "platform/messages.h"

#include <memory>

namespace platform::ui {

std::shared_ptr<Messages> makeQtMessages();

// Makes the Qt dialogs the screen's dialogs of Messages::current(), called
// once by the program at start. A run without a screen (no widget
// application, the offscreen or minimal platform) still answers every box
// with its default and never waits.
void installQtMessages();

} // namespace platform::ui
