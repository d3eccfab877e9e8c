#include "modules/rosters/roster_module/roster_module.h"

#include <QComboBox>
#include <QFile>

#include "modules/frame/edit_window.h"
#include "modules/frame/main_window.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/picture_box.h"

namespace hv::rosters {
namespace {

const QString kPictureFilter = QStringLiteral(
    "图象文件(*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif|位图文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg|"
    "GIF文件(*.gif)|*.gif");

}  // namespace

RosterValues 带列宽(RosterValues values, const QList<int>& main, const QList<int>& find) {
    if (values.design.listWidths.isEmpty()) {
        values.design.listWidths = main;
    }
    if (values.查找列宽.isEmpty()) {
        values.查找列宽 = find;
    }
    return values;
}

namespace {

frame::ModuleValues 名册值(const RosterValues& values, const QStringList& fields,
                           const QStringList& queryOrder, const EditLayout& edit,
                           const FindLayout& find) {
    const QStringList inputs = 输入字段(fields);
    const QList<kit::Picker> pickers = frame::pickersOf(rosterInputs(inputs));
    frame::ModuleValues module = frame::designValues(values.design);
    module.增改.size = edit.window;
    module.增改.controls = 增改控件(edit, values.信息, inputs);
    module.增改.pickers = pickers;
    module.增改.hasPhoto = true;
    module.增改.fields = frame::bindingsOf(rosterInputs(fields));
    module.增改.required = frame::controlsOf(rosterInputs(inputs));
    module.查找.size = find.window;
    module.查找.controls = 查找控件(find, values.信息, inputs);
    module.查找.pickers = pickers;
    module.查找.columns = kit::列表列(values.查找列宽);
    module.查找.criteria = frame::bindingsOf(rosterInputs(queryOrder));
    module.查找.failure = values.查找失败;
    if (!values.照片报表模板.isEmpty()) {
        module.打印.mode = frame::PrintMode::PhotoChoice;
        module.打印.photoTemplate = values.照片报表模板;
    }
    return module;
}

}  // namespace

名册模块::名册模块(const RosterValues& values, const QStringList& fields,
                   const QStringList& queryOrder, const EditLayout& edit, const FindLayout& find)
    : 记录模块(名册值(values, fields, queryOrder, edit, find)) {}

void 名册模块::照片被双击(frame::增改窗口& window) const {
    const QString path = forms::chooseFileToOpen(&window, kPictureFilter);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return;
    }
    window.图片框1()->setBytes(file.readAll());
}

void 岗位按类别(frame::增改窗口& window, PostRule enabled) {
    if (auto* post = window.控件().get<QComboBox>(QStringLiteral("组合框_侍奉岗位"))) {
        post->setEnabled(enabled(window.text(QStringLiteral("组合框_侍奉类别"))));
    }
}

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

服务名册::服务名册(const RosterValues& values)
    : 名册模块(带列宽(values, k信徒主列宽, k信徒查找列宽), 信徒字段(), 信徒查询顺序(),
               {{440, 260},
                rosterGrid({8, 5, 420, 215}, 16, 24, {9, 162}, {73, 226}),
                {{320, 16, 90, 16},
                 {320, 35, 88, 100},
                 {9, 186, 160, 16},
                 {{323, 137, 80, 20}, {323, 160, 80, 20}, {323, 184, 80, 20}}}},
               {{485, 350},
                rosterGrid({7, 5, 465, 140}, 16, 24, {9, 162, 314}, {73, 226, 378}),
                {7, 151, 465, 160}}) {}

}  // namespace hv::rosters
