// The believer roster: one record per person, with a photograph. A new
// believer is also copied into every role roster whose rule matches.

#include <QComboBox>
#include <QFile>

#include "modules/frame/common.h"
#include "modules/frame/edit_window.h"
#include "modules/frame/main_window.h"
#include "modules/frame/module_interface.h"
#include "modules/rosters/common/roster_layout.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/picture_box.h"

namespace hv::rosters {
namespace {

using forms::ControlKind;
using forms::ControlSpec;

const QString kTable = QStringLiteral("人员管理_信徒人员管理");
const QString kPictureFilter = QStringLiteral(
    "图象文件(*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif|位图文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg|"
    "GIF文件(*.gif)|*.gif");

// The believer layout, in table order.
const QStringList kFields = {"编号",     "姓名",     "性别",     "职务",     "年龄",
                             "联系电话", "家庭住址", "婚姻情况", "籍贯",     "学历",
                             "职业",     "侍奉类别", "受洗情况", "受洗时间", "照片"};

struct CopyRule {
    const char* table;
    QStringList 职务;      // any of these in 职务
    QStringList 侍奉类别;  // or any of these in 侍奉类别
};

// The role rosters that receive a copy of a new believer, in this order.
const CopyRule kCopies[] = {
    {"人员管理_堂委人员管理", {"堂委", "主任"}, {}},
    {"人员管理_诗班人员管理", {"诗班"}, {"诗班"}},
    {"人员管理_乐队人员管理", {"乐队"}, {"乐队"}},
    {"人员管理_证道人员管理", {}, {"讲员", "证道", "传道"}},
    {"人员管理_马大人员管理", {}, {"马大"}},
    {"人员管理_探访人员管理", {}, {"探访"}},
};

bool containsAny(const QString& text, const QStringList& words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const QString& word) { return text.contains(word); });
}

QList<ControlSpec> editControls() {
    const Grid grid{20, 24, QStringLiteral("分组框1")};
    QList<ControlSpec> controls = {
        {ControlKind::Group, QStringLiteral("分组框1"), QStringLiteral("信徒人员信息"),
         QRect(10, 5, 420, 215)},
    };
    const QList<std::pair<const char*, const char*>> rows = {
        {"编号", "姓名"}, {"性别", "职务"},     {"年龄", "联系电话"},     {"家庭住址", "婚姻情况"},
        {"籍贯", "学历"}, {"职业", "侍奉类别"}, {"侍奉岗位", "受洗情况"}, {"受洗时间", nullptr},
    };
    for (int row = 1; row <= rows.size(); ++row) {
        controls += 输入(QString::fromUtf8(rows[row - 1].first), 9, 73, row, grid);
        if (rows[row - 1].second != nullptr) {
            controls += 输入(QString::fromUtf8(rows[row - 1].second), 162, 226, row, grid);
        }
    }
    const QString group = grid.group;
    controls += {
        {ControlKind::Label, QStringLiteral("标签_照片"), QStringLiteral("照片：双击导入"),
         QRect(322, 23, 90, 16), group},
        {ControlKind::Picture, QStringLiteral("图片框1"), QString(), QRect(319, 44, 88, 100),
         group},
        {ControlKind::Button, QStringLiteral("超级按钮3"), QStringLiteral("默认照片"),
         QRect(322, 140, 80, 20), group},
        {ControlKind::Button, QStringLiteral("超级按钮1"), QStringLiteral("增加"),
         QRect(322, 164, 80, 20), group},
        {ControlKind::Label, QStringLiteral("标签_注"),
         QStringLiteral("注:照片尺寸建议使用证件照。"), QRect(162, 191, 160, 16), group},
        {ControlKind::Button, QStringLiteral("超级按钮2"), QStringLiteral("返回"),
         QRect(322, 188, 80, 20), group},
    };
    return controls;
}

QList<ControlSpec> findControls() {
    const Grid grid{18, 23, QStringLiteral("分组框1")};
    QList<ControlSpec> controls = {
        {ControlKind::Group, QStringLiteral("分组框1"), QStringLiteral("信徒人员信息"),
         QRect(10, 5, 465, 140)},
    };
    const QStringList order = {"编号",     "姓名",     "性别",     "职务",    "年龄",
                               "联系电话", "家庭住址", "婚姻情况", "籍贯",    "学历",
                               "职业",     "侍奉类别", "受洗情况", "受洗时间"};
    const int boxX[] = {74, 225, 377};
    for (int i = 0; i < order.size(); ++i) {
        const int column = i % 3;
        controls += 输入(order[i], boxX[column] - 66, boxX[column], i / 3 + 1, grid);
    }
    return controls;
}

class 信徒模块 : public frame::记录模块 {
  public:
    信徒模块() {
        模块名称 = QStringLiteral("信徒人员管理");
        表名 = kTable;
        主列宽 = {40, 50, 40, 80, 40, 80, 90, 60, 40, 40, 40, 60, 60, 60, 60};
        删除成功图标 = forms::MessageIcon::Question;
        报表模板 = {"信徒人员信息表_带照片.grf", "信徒人员信息表.grf"};

        增改.size = QSize(440, 260);
        增改.addTitle = QStringLiteral("信徒人员增加");
        增改.modifyTitle = QStringLiteral("信徒人员修改");
        增改.controls = editControls();
        增改.hasPhoto = true;
        增改.fields = 绑定(kFields);
        增改.required = {"编辑框_编号",     "编辑框_姓名",     "组合框_性别",     "组合框_职务",
                         "编辑框_年龄",     "编辑框_联系电话", "编辑框_家庭住址", "组合框_婚姻情况",
                         "组合框_籍贯",     "组合框_学历",     "组合框_职业",     "组合框_侍奉类别",
                         "组合框_受洗情况", "编辑框_受洗时间"};
        增改.pickers = 字典({"性别", "职务", "婚姻情况", "籍贯", "学历", "职业", "侍奉类别",
                             "侍奉岗位", "受洗情况"});

        查找.title = QStringLiteral("信徒人员信息查找");
        查找.size = QSize(485, 350);
        查找.controls = findControls();
        查找.pickers =
            字典({"性别", "职务", "婚姻情况", "籍贯", "学历", "职业", "侍奉类别", "受洗情况"});
        查找.widths = {40, 50, 40, 80, 40, 80, 90, 60, 40, 40, 40, 40, 60, 60, 60};
        查找.criteria = 绑定({"编号", "姓名", "年龄", "联系电话", "家庭住址", "受洗时间", "性别",
                              "职务", "婚姻情况", "籍贯", "学历", "职业", "受洗情况", "侍奉类别"});
    }

    void 增改窗口_创建完毕(frame::增改窗口& window) const override {
        auto* category = window.findChild<QComboBox*>(QStringLiteral("组合框_侍奉类别"));
        QObject::connect(category, &QComboBox::currentTextChanged, &window,
                         [&window] { 信徒_侍奉类别改变(window); });
        信徒_侍奉类别改变(window);
    }

    void 填充修改数据(frame::增改窗口& window, data::记录集& records) const override {
        记录模块::填充修改数据(window, records);
        信徒_侍奉类别改变(window);
    }

    // The copies into the role rosters, each numbered in its own roster.
    void 添加之后(frame::增改窗口& window, data::记录集& records) const override {
        const QString duty = window.text(QStringLiteral("组合框_职务"));
        const QString category = window.text(QStringLiteral("组合框_侍奉类别"));
        for (const CopyRule& rule : kCopies) {
            if (!containsAny(duty, rule.职务) && !containsAny(category, rule.侍奉类别)) {
                continue;
            }
            const QString table = QString::fromUtf8(rule.table);
            const QString number = frame::下一个编号(window.主().数据库连接1(), records, table);
            if (!records.open(table, data::OpenKind::Table) || !records.add()) {
                continue;
            }
            records.setText(QStringLiteral("编号"), number);
            信徒_添加记录(window, records);
            records.update();
        }
        records.close();
    }

    void 照片被双击(frame::增改窗口& window) const override {
        const QString path = forms::chooseFileToOpen(&window, kPictureFilter);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            return;
        }
        window.图片框1()->setBytes(file.readAll());
    }

  private:
    // 侍奉岗位 is disabled while 侍奉类别 reads exactly 诗班 or 乐队.
    static void 信徒_侍奉类别改变(frame::增改窗口& window) {
        const QString category = window.text(QStringLiteral("组合框_侍奉类别"));
        if (auto* post = window.findChild<QComboBox*>(QStringLiteral("组合框_侍奉岗位"))) {
            post->setEnabled(category != QStringLiteral("诗班") &&
                             category != QStringLiteral("乐队"));
        }
    }

    // The fields a copy receives (everything but 编号); 侍奉岗位 only where
    // the duty names the choir or the band and the roster has the field.
    static void 信徒_添加记录(const frame::增改窗口& window, data::记录集& records) {
        const QString duty = window.text(QStringLiteral("组合框_职务"));
        for (const frame::FieldBinding& binding : 绑定(kFields.mid(1, 11))) {
            records.setText(binding.field, window.text(binding.control));
        }
        if ((duty.contains(QStringLiteral("诗班")) || duty.contains(QStringLiteral("乐队"))) &&
            records.fieldIndex(QStringLiteral("侍奉岗位")) >= 0) {
            records.setText(QStringLiteral("侍奉岗位"),
                            window.text(QStringLiteral("组合框_侍奉岗位")));
        }
        for (const QString& field : {QStringLiteral("受洗情况"), QStringLiteral("受洗时间")}) {
            records.setText(field, window.text(控件名(field)));
        }
        records.setBytes(QStringLiteral("照片"), window.图片框1()->bytes());
    }
};

}  // namespace
}  // namespace hv::rosters

const hv::frame::ModuleDefinition& hv::frame::模块定义() {
    static const hv::rosters::信徒模块 module;
    static const ModuleDefinition definition{QStringLiteral("009"), module.模块名称,
                                             [] { return new 主窗口(module); }};
    return definition;
}
