#pragma once

namespace hv::host {

// The program's application-wide settings, once a QApplication exists: its
// name and version, its icon, and Qt's own dialogs in Chinese. No display
// name is set, so that window titles stay exactly as the windows give them.
void setUpApplication();

}  // namespace hv::host
