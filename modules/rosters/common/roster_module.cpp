/*
 * Turns the roster settings into the frame's module values. 名册值 combines RosterValues, a field
 * list, a query order and the two layouts into the 模块值 that the 记录模块 base is built from. 岗位名册 and
 * 服务名册 are the two preset combinations. The post helpers tie 组合框_侍奉岗位 to a rule on the text of
 * 组合框_侍奉类别.
 */
#include "modules/rosters/common/roster_module.h"

#include <QComboBox>
#include <QFile>

#include "modules/frame/edit_window.h"
#include "modules/frame/main_window.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/picture_box.h"

namespace hv::rosters {
namespace {

// Description|pattern pairs, separated by "|", passed to the open-file dialog.
const QString kPictureFilter = QStringLiteral(
    "图象文件(*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif|位图文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg|"
    "GIF文件(*.gif)|*.gif");

}  // namespace

// Takes values by copy and fills a width list only where it is empty, so widths given by a roster
// always win over these defaults.
RosterValues 带列宽(RosterValues values, const QList<int>& main, const QList<int>& find) {
    if (values.主列宽.isEmpty()) {
        values.主列宽 = main;
    }
    if (values.查找列宽.isEmpty()) {
        values.查找列宽 = find;
    }
    return values;
}

namespace {

// The edit and find windows share one input list without 照片. Only the edit bindings use the full
// fields, so the photograph is saved through 图片框1.
frame::模块值 名册值(const RosterValues& values, const QStringList& fields,
                     const QStringList& queryOrder, const EditLayout& edit,
                     const FindLayout& find) {
    // Every input control is also marked required, and each dictionary input gets a picker in both
    // windows.
    const QStringList inputs = 输入字段(fields);
    // Any non-empty photo template switches printing to offer the photo report.
    const bool photoChoice = !values.照片报表模板.isEmpty();
    return {
        .模块名称 = values.模块名称,
        .表名 = values.表名,
        .主列表 = frame::列表列(values.主列宽),
        .删除成功图标 = values.删除成功图标,
        .增改 = {.size = edit.window,
                 .addTitle = values.增加标题,
                 .modifyTitle = values.修改标题,
                 .controls = 增改控件(edit, values.信息, inputs),
                 .pickers = 字典(inputs),
                 .hasPhoto = true,
                 .fields = 绑定(fields),
                 .required = 控件(inputs)},
        .查找 = {.title = values.查找标题,
                 .size = find.window,
                 .controls = 查找控件(find, values.信息, inputs),
                 .pickers = 字典(inputs),
                 .columns = frame::列表列(values.查找列宽),
                 .criteria = 绑定(queryOrder),
                 .failure = values.查找失败,
                 .trimOnClose = values.查找后整理内存},
        .打印 = {.mode = photoChoice ? frame::PrintMode::PhotoChoice : frame::PrintMode::Single,
                 .templateName = values.报表模板,
                 .photoTemplate = values.照片报表模板},
    };
}

}  // namespace

// All the work happens in 名册值 before the base is constructed; the body is empty.
名册模块::名册模块(const RosterValues& values, const QStringList& fields,
                   const QStringList& queryOrder, const EditLayout& edit, const FindLayout& find)
    : 记录模块(名册值(values, fields, queryOrder, edit, find)) {}

// A cancelled dialog (empty path) or a file that cannot be opened leaves the current picture as it
// was. Otherwise the whole file's bytes go into 图片框1 unchecked.
void 名册模块::照片被双击(frame::增改窗口& window) const {
    const QString path = forms::chooseFileToOpen(&window, kPictureFilter);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return;
    }
    window.图片框1()->setBytes(file.readAll());
}

// A roster without 组合框_侍奉岗位 is left alone. The rule receives the category's current text and its
// result sets the enabled state.
void 岗位按类别(frame::增改窗口& window, PostRule enabled) {
    if (auto* post = window.控件().get<QComboBox>(QStringLiteral("组合框_侍奉岗位"))) {
        post->setEnabled(enabled(window.text(QStringLiteral("组合框_侍奉类别"))));
    }
}

// Nothing is applied at connection time, only on later text changes. The window is the
// connection's context, so the connection ends with the window that the lambda captures by
// reference.
void 岗位跟随类别(frame::增改窗口& window, PostRule enabled) {
    if (auto* category = window.控件().get<QComboBox>(QStringLiteral("组合框_侍奉类别"))) {
        QObject::connect(category, &QComboBox::currentTextChanged, &window,
                         [&window, enabled] { 岗位按类别(window, enabled); });
    }
}

// The believer's windows, with a shorter result list; one more column for
// 侍奉岗位 in both lists.
岗位名册::岗位名册(const RosterValues& values)
    : 名册模块(带列宽(values, k信徒主列宽 + QList<int>{60}, k信徒查找列宽 + QList<int>{60}),
               岗位字段(), 信徒查询顺序() + QStringList{QStringLiteral("侍奉岗位")}, k信徒增改布局,
               {k信徒查找布局.window, k信徒查找布局.inputs, {10, 151, 465, 160}}) {}

// Uses the believer fields and widths, but its own layouts: tighter edit rows (top 16, pitch 24)
// and find rows at pitch 24 rather than 23.
服务名册::服务名册(const RosterValues& values)
    : 名册模块(带列宽(values, k信徒主列宽, k信徒查找列宽), 信徒字段(), 信徒查询顺序(),
               {{440, 260},
                {{8, 5, 420, 215}, 16, 24, {9, 162}, {73, 226}},
                {{320, 16, 90, 16},
                 {320, 35, 88, 100},
                 {9, 186, 160, 16},
                 {{323, 137, 80, 20}, {323, 160, 80, 20}, {323, 184, 80, 20}}}},
               {{485, 350},
                {{7, 5, 465, 140}, 16, 24, {9, 162, 314}, {73, 226, 378}},
                {7, 151, 465, 160}}) {}

}  // namespace hv::rosters
