#include "runtime/forms/status_bar.h"

#include <algorithm>

namespace hv::forms {

StatusBar::StatusBar(const QList<int>& widths, QWidget* parent)
    : QStatusBar(parent), widths_(widths) {
    setSizeGripEnabled(false);
    for (int i = 0; i < widths.size(); ++i) {
        auto* pane = new QLabel(this);
        pane->setObjectName(QStringLiteral("pane%1").arg(i));
        if (widths[i] > 0) {
            pane->setMinimumWidth(widths[i]);
        }
        addWidget(pane, widths[i] > 0 ? 0 : 1);
        panes_.append(pane);
    }
}

void StatusBar::setPaneText(int pane, const QString& text) {
    if (pane < 0 || pane >= paneCount()) {
        return;
    }
    QLabel* label = panes_[pane];
    label->setText(text);
    // A pane of its own width keeps it, or grows to its text and one
    // character more, so the next pane's text never runs on from its own.
    if (widths_[pane] > 0) {
        const QFontMetrics metrics = label->fontMetrics();
        label->setMinimumWidth(
            std::max(widths_[pane],
                     metrics.horizontalAdvance(text) + metrics.horizontalAdvance(QChar(0x4E00))));
    }
}

QString StatusBar::paneText(int pane) const {
    return pane >= 0 && pane < paneCount() ? panes_[pane]->text() : QString();
}

}  // namespace hv::forms
