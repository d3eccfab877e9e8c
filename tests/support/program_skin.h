#pragma once

// The program's look once a user has signed in: the sign-in module puts its
// skin (a style sheet) on every window. Worn while the scope lasts.

#include <QApplication>
#include <QFile>

#include "tests/support/build_paths.h"

namespace hv::test {

class ProgramSkin {
  public:
    ProgramSkin() : beneath_(QApplication::style()->name()) {
        QFile skin(hv::test::sourceDir() + QStringLiteral("/modules/admin/login/skin.qss"));
        if (skin.open(QIODevice::ReadOnly)) {
            qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
        }
    }
    ~ProgramSkin() { qApp->setStyleSheet(QString()); }
    ProgramSkin(const ProgramSkin&) = delete;
    ProgramSkin& operator=(const ProgramSkin&) = delete;

    bool worn() const { return !qApp->styleSheet().isEmpty(); }
    // The name of the style the skin is worn over ("fusion").
    const QString& styleBeneath() const { return beneath_; }

  private:
    QString beneath_;
};

}  // namespace hv::test
