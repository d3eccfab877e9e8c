#pragma once

// The program-wide services of the form runtime: modal windows, pending
// events, the working-set trim and the end of the program.

#include <QElapsedTimer>
#include <QString>
#include <functional>

#include "runtime/core/export.h"

class QDialog;

namespace hv::forms {

// Makes Qt's own texts (file, print and message dialogs, calendars) Chinese:
// the Chinese locale and Qt's Chinese translations. False when the
// translations are not installed; the dialogs then stay in English.
HV_API bool loadChineseTranslations();
// The program's font (useProgramFont) and palette, in which a disabled input
// is grey like the window, not white like one that takes text. Called once
// the application object exists, before any window is made.
HV_API void useProgramLook();

// Makes the process's own locale Chinese (LC_ALL=zh_CN.UTF-8), which Qt reads
// for what it formats by the system locale, such as the file dialog's dates.
// Called before the application object is made.
HV_API void useChineseSystemLocale();

// Shows a dialog modally, over the window it belongs to (window_place.h), and
// returns its result. While a modal hook is installed (tests), the dialog is
// shown and handed to the hook, which acts inside it and closes it; only a
// dialog the hook leaves open runs modally.
HV_API int runModal(QDialog& dialog);
using ModalHook = std::function<void(QDialog&)>;
HV_API void setModalHook(ModalHook hook);

// Lets pending window events run, except user input, so that a click cannot
// reach a window while a fill loop is under way.
HV_API void processPendingEvents();
// Lets pending window events run during long work that the user can stop:
// user input too while a modal window is in front (the work's own window,
// whose other controls are disabled meanwhile: its 取消, Esc, its close
// button), none otherwise.
HV_API void processWorkEvents();

// The pace at which a long loop lets pending events run: due() is true once
// `intervalMs` have passed since it last was, so the loop stays responsive
// without an event pass at every step.
class HV_API EventSlice {
  public:
    explicit EventSlice(qint64 intervalMs = 40);
    bool due();

  private:
    QElapsedTimer timer_;
    qint64 intervalMs_;
};

// Gives unused heap memory back to the system (the working-set trim).
HV_API void 通用_整理内存();

// Ends the program at once. With a hook installed (tests) the hook runs
// instead and the caller returns; programEnded() then tells that it ended.
HV_API void endProgram();
HV_API bool programEnded();
HV_API void setEndProgramHook(std::function<void()> hook);
HV_API void resetProgramEnded();

}  // namespace hv::forms
