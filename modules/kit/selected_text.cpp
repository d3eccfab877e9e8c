/*
 * Stores a named control's text from a window into the caller's string.
 */
#include "modules/kit/selected_text.h"

#include "runtime/forms/form_builder.h"

namespace hv::kit {

void 通用_记下选中文本(const QWidget& window, const QString& control, QString& kept) {
    kept = forms::controlText(&window, control);
}

}  // namespace hv::kit
