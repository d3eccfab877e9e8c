#pragma once

#include <QWidget>
#include <functional>

#include "modules/kit/module_interface.h"
#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"

namespace hv::kit {

// The window of a single-window module (no record-module frame): its own
// connection and record set, connected when the window is created and
// closed with it.
class SingleWindow : public QWidget {
  public:
    SingleWindow(const QString& title, QSize size);
    ~SingleWindow() override;

    data::数据库连接& 数据库连接1() { return 数据库连接1_; }
    data::记录集& 记录集1() { return 记录集1_; }
    // The database could not be opened at creation: the window is not shown.
    bool failed() const { return failed_; }

  protected:
    // Connects, binds the record set, runs the window's set-up routines in
    // order, trims the working set. When the connection fails it says so,
    // marks the window failed and returns false: nothing more was done.
    bool 通用_创建时连接数据库(const QList<std::function<void()>>& setUp);
    void closeEvent(QCloseEvent* event) override;
    // First shown (its controls fitted), the window keeps that size as its
    // least.
    void showEvent(QShowEvent* event) override;

  private:
    data::数据库连接 数据库连接1_;
    data::记录集 记录集1_;
    bool failed_ = false;
};

// Makes a window that may fail at creation (its failed() tells): nullptr
// then, so that the module interface shows nothing.
template <typename Window>
QWidget* makeWindow() {
    auto* window = new Window();
    if (window->failed()) {
        delete window;
        return nullptr;
    }
    return window;
}

// The definition of a module whose main window is a `Window`.
template <typename Window>
ModuleDefinition singleWindowModule(const QString& number, const QString& name) {
    return {number, name, makeWindow<Window>};
}

}  // namespace hv::kit
