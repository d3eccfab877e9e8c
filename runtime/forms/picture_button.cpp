/*
 * Draws a button from three decoded pictures, chosen by its enabled, hover and pressed state, and
 * paints the caption over the picture. hovered_ is set by the enter and leave events, and each
 * change repaints the button.
 */
#include "runtime/forms/picture_button.h"

#include <QFile>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "runtime/core/program_folder.h"

namespace hv::forms {
namespace {

QPixmap pictureOf(const QByteArray& bytes) {
    QPixmap picture;
    if (!bytes.isEmpty()) {
        picture.loadFromData(bytes);
    }
    return picture;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::setPictures(const QByteArray& normal, const QByteArray& hot,
                                const QByteArray& disabled) {
    normal_ = pictureOf(normal);
    hot_ = pictureOf(hot);
    disabled_ = pictureOf(disabled);
    update();
}

void PictureButton::loadFaces(const QString& size) {
    const auto face = [&](const char* state) {
        // With size "80X20" the normal face is style/按扭/通常80X20.bmp under the program folder; an
        // unreadable file gives an empty face.
        return fileBytes(programPath(QStringLiteral("style/按扭/") + QString::fromUtf8(state) +
                                     size + QStringLiteral(".bmp")));
    };
    setPictures(face("通常"), face("点燃"), face("禁止"));
}

QSize PictureButton::sizeHint() const {
    return normal_.isNull() ? QSize(80, 20) : normal_.size();
}

void PictureButton::paintEvent(QPaintEvent* /*event*/) {
    // Disabled wins over hover, and pressing shows the hot face too; if the chosen face is empty,
    // the button falls back to the style's push button even when the other faces exist.
    const QPixmap& face = !isEnabled() ? disabled_ : (hovered_ || isDown()) ? hot_ : normal_;
    if (face.isNull()) {
        QStylePainter painter(this);
        QStyleOptionButton option;
        option.initFrom(this);
        option.text = text();
        if (isDown()) {
            option.state |= QStyle::State_Sunken;
        }
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    QPainter painter(this);
    // The picture is stretched over the whole button, whatever its own size.
    painter.drawPixmap(rect(), face);
    painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText)
                               : palette().color(QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void PictureButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    // Repaints so the face follows the mouse at once.
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace hv::forms
