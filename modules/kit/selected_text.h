#pragma once

#include <QString>

class QWidget;

namespace hv::kit {

// Keeps the text of the control named in `window` (the chosen item of a
// combo box, the caption of a clicked radio button) in `kept`, replacing
// what it held.
void 通用_记下选中文本(const QWidget& window, const QString& control, QString& kept);

}  // namespace hv::kit
