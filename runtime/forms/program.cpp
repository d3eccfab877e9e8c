/*
 * Sets up the form runtime's program-wide services: the Chinese locale and translations, the
 * program look, modal dialogs, event passes during long work, heap trimming and the end of the
 * program. Two function-local statics hold the shared state, the modal hook and the ending record,
 * and runModal and endProgram read them on each call. useChineseSystemLocale must run before the
 * application object exists, while loadChineseTranslations needs that object as the parent of its
 * translators.
 */
#include "runtime/forms/program.h"

#include <malloc.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QTranslator>
#include <cstdlib>

#include "runtime/forms/busy.h"
#include "runtime/forms/text_fit.h"
#include "runtime/forms/window_place.h"

namespace hv::forms {
namespace {

// A function-local static, so the hook exists on first use whatever order the translation units
// are initialized in.
ModalHook& modalHook() {
    static ModalHook hook;
    return hook;
}

// ended stays true after endProgram until resetProgramEnded clears it; a set hook takes the place
// of exiting.
struct Ending {
    bool ended = false;
    std::function<void()> hook;
};

Ending& ending() {
    static Ending state;
    return state;
}

// Texts of Qt's dialogs that Debian's Chinese translations of Qt 6.4 lack.
class MissingQtTexts : public QTranslator {
  public:
    using QTranslator::QTranslator;

    // Looks texts up by context and source joined with '|', ignoring disambiguation and count; any
    // other text gives an empty QString, which Qt takes as no translation.
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        static const QHash<QByteArray, QString> texts = {
            {"QAbstractFileIconProvider|Folder", QStringLiteral("文件夹")},
            {"QAbstractFileIconProvider|File", QStringLiteral("文件")},
            {"QAbstractFileIconProvider|%1 File", QStringLiteral("%1 文件")},
            {"QAbstractFileIconProvider|Drive", QStringLiteral("驱动器")},
            {"QAbstractFileIconProvider|Unknown", QStringLiteral("未知")},
        };
        return texts.value(QByteArray(context) + '|' + source);
    }
    // Nothing is loaded into this translator, so it reports itself as non-empty rather than the
    // base class's answer for a translator with no file.
    bool isEmpty() const override { return false; }
};

}  // namespace

void useProgramLook() {
    useProgramFont();
    QPalette palette = QApplication::palette();
    // Only the Disabled group changes; active and inactive inputs keep their own Base colour.
    palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Window));
    QApplication::setPalette(palette);
}

void useChineseSystemLocale() {
    qputenv("LC_ALL", "zh_CN.UTF-8");
}

bool loadChineseTranslations() {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // Kept for the life of the program, once.
    static QTranslator* const qt = [&] {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
            !QCoreApplication::installTranslator(translator)) {
            // A translator that failed to load or install is dropped, and null records the failure
            // for every later call.
            delete translator;
            return static_cast<QTranslator*>(nullptr);
        }
        return translator;
    }();
    // Installed after qtbase, so Qt asks it first; for texts it lacks it returns empty and Qt goes
    // on to qtbase.
    static QTranslator* const missing = [] {
        auto* translator = new MissingQtTexts(QCoreApplication::instance());
        QCoreApplication::installTranslator(translator);
        return translator;
    }();
    // missing is never null, so the result rests on the qtbase translator alone.
    return qt != nullptr && missing != nullptr;
}

void setModalHook(ModalHook hook) {
    modalHook() = std::move(hook);
}

int runModal(QDialog& dialog) {
    // The window under a modal one stays until the modal one is done: a
    // close asked for meanwhile would delete the dialog with it.
    const BusyScope busy(dialog.parentWidget());
    // A dialog already on screen keeps its place.
    if (dialog.parentWidget() != nullptr && !dialog.isVisible()) {
        placeOver(dialog, *dialog.parentWidget());
    }
    if (modalHook()) {
        // A copy: the hook may install another one while it runs.
        const ModalHook hook = modalHook();
        // show() returns at once, so the hook can act on the dialog; a hook that closes it skips
        // exec entirely.
        dialog.setModal(true);
        dialog.show();
        hook(dialog);
        if (!dialog.isVisible()) {
            return dialog.result();
        }
    }
    // Blocks in a nested event loop until the dialog is closed.
    return dialog.exec();
}

void processPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void processWorkEvents() {
    QCoreApplication::processEvents(QApplication::activeModalWidget() != nullptr
                                        ? QEventLoop::AllEvents
                                        : QEventLoop::ExcludeUserInputEvents);
}

EventSlice::EventSlice(qint64 intervalMs) : intervalMs_(intervalMs) {
    timer_.start();
}

// With a 40 ms interval, a call at 55 ms returns true and restarts the timer; a call 10 ms later
// returns false.
bool EventSlice::due() {
    if (timer_.elapsed() < intervalMs_) {
        return false;
    }
    timer_.restart();
    return true;
}

void 通用_整理内存() {
    malloc_trim(0);
}

void endProgram() {
    ending().ended = true;
    if (ending().hook) {
        ending().hook();
        return;
    }
    // std::exit runs static destructors and atexit handlers, unlike an abrupt termination.
    std::exit(0);
}

bool programEnded() {
    return ending().ended;
}

void setEndProgramHook(std::function<void()> hook) {
    ending().hook = std::move(hook);
}

void resetProgramEnded() {
    ending().ended = false;
}

}  // namespace hv::forms
