/*
 * Holds back a window's close while work runs on it. Every BusyScope on a window shares one guard,
 * a direct child found by name or made on first use, whose depth counts the live scopes. Its event
 * filter swallows close events while depth is above zero and remembers that one was asked. The
 * last scope to end queues that close, and isBusy reads the same depth.
 */
#include "runtime/forms/busy.h"

#include <QCloseEvent>

namespace hv::forms {
namespace {

const char* const kGuardName = "hvBusyGuard";

// Sits on a window and holds back its close events while the window is busy.
class BusyGuard : public QObject {
    Q_OBJECT
  public:
    explicit BusyGuard(QWidget* window) : QObject(window) {
        setObjectName(QString::fromLatin1(kGuardName));
        window->installEventFilter(this);
    }

    static BusyGuard* of(const QWidget* window) {
        return window == nullptr ? nullptr
                                 : window->findChild<BusyGuard*>(QString::fromLatin1(kGuardName),
                                                                 Qt::FindDirectChildrenOnly);
    }

    int depth = 0;
    bool closeAsked = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close || depth == 0 || watched != parent()) {
            return false;
        }
        closeAsked = true;
        event->ignore();
        return true;
    }
};

}  // namespace

BusyScope::BusyScope(QWidget* widget) : window_(widget == nullptr ? nullptr : widget->window()) {
    if (window_ == nullptr) {
        return;
    }
    BusyGuard* guard = BusyGuard::of(window_);
    if (guard == nullptr) {
        guard = new BusyGuard(window_);
    }
    ++guard->depth;
}

BusyScope::~BusyScope() {
    BusyGuard* guard = BusyGuard::of(window_);
    // With nested scopes, depth 2 drops to 1 and this end returns; only the end that brings depth
    // to 0 with a close asked sends the close.
    if (guard == nullptr || --guard->depth > 0 || !guard->closeAsked) {
        return;
    }
    guard->closeAsked = false;
    // After the work's caller has returned, not under it.
    QWidget* window = window_;
    QMetaObject::invokeMethod(
        window, [window] { window->close(); }, Qt::QueuedConnection);
}

bool isBusy(const QWidget* window) {
    const BusyGuard* guard = BusyGuard::of(window);
    return guard != nullptr && guard->depth > 0;
}

}  // namespace hv::forms

#include "busy.moc"
