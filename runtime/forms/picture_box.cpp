/*
 * Shows a picture decoded from raw bytes while keeping those bytes unchanged; render redraws the
 * decoded copy in picture_ on each resize.
 */
#include "runtime/forms/picture_box.h"

#include <QFile>

namespace hv::forms {

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
}

void PictureBox::setBytes(const QByteArray& bytes) {
    bytes_ = bytes;
    // Cleared first so that undecodable bytes show nothing rather than the last picture.
    picture_ = QPixmap();
    if (!bytes.isEmpty()) {
        picture_.loadFromData(bytes);
    }
    render();
}

bool PictureBox::loadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setBytes(QByteArray());
        return false;
    }
    // An empty file still returns true, leaving the box empty.
    setBytes(file.readAll());
    return true;
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    render();
}

// Pictures larger than the box are scaled down to fit, keeping their shape.
void PictureBox::render() {
    if (picture_.isNull() || width() <= 0 || height() <= 0) {
        setPixmap(QPixmap());
        return;
    }
    // Smaller pictures are never enlarged; a 400x200 picture in a 100x100 box is shown at 100x50.
    if (picture_.width() <= width() && picture_.height() <= height()) {
        setPixmap(picture_);
        return;
    }
    setPixmap(picture_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace hv::forms
