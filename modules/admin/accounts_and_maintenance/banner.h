#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace hv::admin {

// The banner picture stored with an administration window: a caption on a
// blue gradient, as PNG bytes.
QByteArray bannerPicture(const QString& caption, QSize size);

}  // namespace hv::admin
