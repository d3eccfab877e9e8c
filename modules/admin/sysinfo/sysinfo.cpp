// The church's name, address and telephone, which head every report. Only
// the first row of 系统信息表 counts.

#include <QAbstractButton>

#include "modules/kit/module_interface.h"
#include "modules/kit/single_window.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/message_box.h"

namespace hv::admin {
namespace {

using forms::ControlKind;

// The table whose first row this window reads and writes; any other rows are left as they are.
const QString kTable = QStringLiteral("系统信息表");
// Each name is both a column of kTable and, after "编辑框_", the object name of its edit box, so
// reading and saving find the box from the field alone.
const QStringList kFields = {"教会名称", "教会地址", "联系电话"};

class 系统信息窗口 : public kit::SingleWindow {
  public:
    系统信息窗口() : SingleWindow(QStringLiteral("系统信息设置"), QSize(320, 175)) {
        const QString group = QStringLiteral("分组框3");
        QList<forms::ControlSpec> controls = {
            {ControlKind::Group, group, QStringLiteral("教会默认信息"), QRect(8, 8, 300, 130)},
        };
        for (int i = 0; i < kFields.size(); ++i) {
            // Row tops are 16, 45 and 75 for the three fields, and each label shares its edit
            // box's y.
            const int y = i == 0 ? 16 : i == 1 ? 45 : 75;
            controls += {
                {ControlKind::Label, QStringLiteral("透明标签%1").arg(i + 1), kFields[i] + "：",
                 QRect(10, y, 60, 20), group},
                {ControlKind::Edit, QStringLiteral("编辑框_") + kFields[i], QString(),
                 QRect(72, y, 220, 20), group},
            };
        }
        // Both buttons sit at y 101 inside the group, below the third row.
        controls += {
            {ControlKind::Button, QStringLiteral("超级按钮1"), QStringLiteral("保存"),
             QRect(122, 101, 80, 20), group},
            {ControlKind::Button, QStringLiteral("超级按钮2"), QStringLiteral("取消"),
             QRect(212, 101, 80, 20), group},
        };
        // The controls must exist before the findChild calls below, which look them up by object
        // name.
        forms::buildControls(this, controls);
        connect(findChild<QAbstractButton*>(QStringLiteral("超级按钮1")), &QAbstractButton::clicked,
                this, [this] { 系统信息窗口_保存(); });
        // Cancel closes the window without writing anything.
        connect(findChild<QAbstractButton*>(QStringLiteral("超级按钮2")), &QAbstractButton::clicked,
                this, &QWidget::close);
        // The read is passed as the one callback of 通用_创建时连接数据库 rather than called here.
        通用_创建时连接数据库({[this] { 系统信息窗口_读取(); }});
    }

  private:
    void 系统信息窗口_读取() {
        记录集1().open(kTable, data::OpenKind::Table);
        // All three texts are collected before the set is closed, and only then put into the
        // boxes.
        QStringList values;
        for (const QString& field : kFields) {
            values << 记录集1().text(field);
        }
        记录集1().close();
        for (int i = 0; i < kFields.size(); ++i) {
            forms::setControlText(this, QStringLiteral("编辑框_") + kFields[i], values[i]);
        }
    }

    // Writes the first row (adding it to an empty table) and says so only
    // when the row was stored.
    void 系统信息窗口_保存() {
        data::记录集& records = 记录集1();
        // && stops at a failed open, so nothing is added or moved then. With an empty table add
        // makes the first row; with any rows move(0) selects the first one to overwrite.
        bool stored = records.open(kTable, data::OpenKind::Table) &&
                      (records.recordCount() == 0 ? records.add() : records.move(0));
        if (stored) {
            for (const QString& field : kFields) {
                records.setText(field, forms::controlText(this, QStringLiteral("编辑框_") + field));
            }
            // From here stored tracks only whether update succeeded.
            stored = records.update();
        }
        // The set is closed on every path, including a failed open.
        records.close();
        if (stored) {
            forms::messageBox(QStringLiteral("保存成功！"), forms::MessageIcon::Information);
        } else {
            forms::messageBox(QStringLiteral("保存失败！"), forms::MessageIcon::Stop);
        }
    }
};

}  // namespace
}  // namespace hv::admin

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    // Registers the window as module "030".
    return singleWindowModule<hv::admin::系统信息窗口>(QStringLiteral("030"),
                                                       QStringLiteral("系统信息"));
}
