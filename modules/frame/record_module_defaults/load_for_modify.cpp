// The modify-load by default: each bound control from its field; the photo
// box from the photograph, or the default one where there is none.

#include "modules/frame/edit_window.h"
#include "modules/frame/record_module.h"
#include "runtime/forms/picture_box.h"

namespace hv::frame {

void RecordModule::loadForModify(增改窗口& window, data::记录集& records) const {
    for (const FieldBinding& binding : editWindow.fields) {
        if (binding.control == QStringLiteral("图片框1")) {
            if (forms::PictureBox* box = window.图片框1()) {
                const QByteArray photo = records.bytes(binding.field);
                box->setBytes(photo.isEmpty() ? defaultPhoto() : photo);
            }
        } else {
            window.setText(binding.control, records.text(binding.field));
        }
    }
}

}  // namespace hv::frame
