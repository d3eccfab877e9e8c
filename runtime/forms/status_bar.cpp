#include "runtime/forms/status_bar.h"

namespace hv::forms {

StatusBar::StatusBar(const QList<int>& widths, QWidget* parent) : QStatusBar(parent) {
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
    if (pane >= 0 && pane < paneCount()) {
        panes_[pane]->setText(text);
    }
}

QString StatusBar::paneText(int pane) const {
    return pane >= 0 && pane < paneCount() ? panes_[pane]->text() : QString();
}

}  // namespace hv::forms
