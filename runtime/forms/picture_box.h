#pragma once

#include <QByteArray>
#include <QLabel>

#include "runtime/core/export.h"

namespace hv::forms {

// A picture box that keeps the bytes it was given: what a save reads back is
// exactly what was loaded, whatever the picture shows on screen.
class HV_API PictureBox : public QLabel {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Shows the picture in `bytes` (empty or undecodable bytes show nothing).
    void setBytes(const QByteArray& bytes);
    const QByteArray& bytes() const { return bytes_; }
    // Reads a whole file; a missing file leaves the box empty.
    bool loadFile(const QString& path);

  signals:
    void doubleClicked();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void render();
    QByteArray bytes_;
    QPixmap picture_;
};

}  // namespace hv::forms
