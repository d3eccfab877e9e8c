#pragma once

#include <QWidget>

namespace hv::admin {

// Makes a window that may fail at creation (its failed() tells): nullptr
// then, so that the module interface shows nothing.
template <typename Window>
QWidget* 创建窗口() {
    auto* window = new Window();
    if (window->failed()) {
        delete window;
        return nullptr;
    }
    return window;
}

}  // namespace hv::admin
