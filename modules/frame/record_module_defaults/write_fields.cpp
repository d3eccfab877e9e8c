// The write of a save by default: each bound field from its control, the
// photograph from the photo box.

#include "modules/frame/edit_window.h"
#include "modules/frame/record_module.h"
#include "runtime/forms/picture_box.h"

namespace hv::frame {

void RecordModule::writeFields(const 增改窗口& window, data::记录集& records) const {
    for (const FieldBinding& binding : editWindow.fields) {
        if (binding.control == QStringLiteral("图片框1")) {
            if (const forms::PictureBox* box = window.图片框1()) {
                records.setBytes(binding.field, box->bytes());
            }
        } else {
            records.setText(binding.field, window.text(binding.control));
        }
    }
}

}  // namespace hv::frame
