#pragma once

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

#include "runtime/core/export.h"

namespace hv::forms {

// An image list file (.eil): the magic "HVEIL1", two zero bytes, the number
// of images as a 32-bit little-endian count, then for each image its length
// (32-bit little-endian) and its PNG bytes. A length of 0 is an empty slot.
class HV_API ImageList {
  public:
    ImageList() = default;
    // Damaged or foreign bytes give an empty list.
    static ImageList fromBytes(const QByteArray& bytes);
    static ImageList fromFile(const QString& path);
    static QByteArray encode(const QList<QByteArray>& pngs);

    int size() const { return static_cast<int>(images_.size()); }
    // A null pixmap for an empty slot or an index outside the list.
    QPixmap pixmap(int index) const;
    QIcon icon(int index) const;

  private:
    QList<QByteArray> images_;
};

}  // namespace hv::forms
