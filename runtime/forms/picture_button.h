#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include "runtime/core/export.h"

namespace hv::forms {

// A button drawn from three pictures: normal, under the mouse, disabled,
// with its caption centred on them. Without pictures it draws as a plain
// push button.
class HV_API PictureButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit PictureButton(QWidget* parent = nullptr);

    // Each from the bytes of a picture file; unreadable bytes leave it empty.
    void setPictures(const QByteArray& normal, const QByteArray& hot, const QByteArray& disabled);
    // Reads the three faces of style/按扭 for buttons of the given size.
    void loadFaces(const QString& size);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QPixmap normal_;
    QPixmap hot_;
    QPixmap disabled_;
    bool hovered_ = false;
};

}  // namespace hv::forms
