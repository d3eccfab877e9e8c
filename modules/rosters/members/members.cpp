// The believer roster: one record per person, with a photograph. A new
// believer is also copied into every role roster whose rule matches.

#include "modules/frame/data_log.h"
#include "modules/frame/edit_window.h"
#include "modules/frame/main_window.h"
#include "modules/kit/list_filling.h"
#include "modules/rosters/roster_module/roster_module.h"
#include "runtime/forms/picture_box.h"

namespace hv::rosters {
namespace {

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

class MembersModule : public RosterModule {
  public:
    explicit MembersModule(const RosterValues& values)
        : RosterModule(withWidths(values, kMemberListWidths, kMemberFindWidths), memberFields(),
                       memberQueryOrder(), kMemberEditLayout, kMemberFindLayout) {
        // The edit window also offers 侍奉岗位, which only the copies keep.
        editWindow.controls =
            editControls(kMemberEditLayout, values.groupTitle, inputFields(postFields()));
        editWindow.pickers = frame::pickersOf(rosterInputs(postFields()));
    }

    void 增改窗口_创建完毕(frame::增改窗口& window) const override {
        postFollowsCategory(window, 信徒_侍奉类别改变);
        enablePostByCategory(window, 信徒_侍奉类别改变);
    }

    // A new believer's copies into the role rosters, each numbered in its
    // own roster. A copy that cannot be made does not undo the believer.
    frame::HookResult afterSave(frame::增改窗口& window, data::记录集& records,
                                frame::EditMode mode) const override {
        if (mode != frame::EditMode::Add) {
            return frame::HookResult::ok();
        }
        const QString duty = window.text(QStringLiteral("组合框_职务"));
        const QString category = window.text(QStringLiteral("组合框_侍奉类别"));
        for (const CopyRule& rule : kCopies) {
            if (!containsAny(duty, rule.职务) && !containsAny(category, rule.侍奉类别)) {
                continue;
            }
            const QString table = QString::fromUtf8(rule.table);
            const QString number =
                kit::nextNumber(window.mainWindow().数据库连接1(), records, table);
            if (!records.open(table, data::OpenKind::Table) || !records.add()) {
                frame::logFailure(QStringLiteral("复制到") + table, records);
                continue;
            }
            records.setText(QStringLiteral("编号"), number);
            信徒_添加记录(window, records);
            if (!records.update()) {
                frame::logFailure(QStringLiteral("复制到") + table, records);
            }
        }
        return frame::HookResult::ok();
    }

  private:
    // 侍奉岗位 is disabled while 侍奉类别 reads exactly 诗班 or 乐队.
    static bool 信徒_侍奉类别改变(const QString& category) {
        return category != QStringLiteral("诗班") && category != QStringLiteral("乐队");
    }

    // The fields a copy receives (everything but 编号); 侍奉岗位 only where
    // the duty names the choir or the band and the roster has the field.
    static void 信徒_添加记录(const frame::增改窗口& window, data::记录集& records) {
        const QString duty = window.text(QStringLiteral("组合框_职务"));
        for (const kit::FieldBinding& binding :
             frame::bindingsOf(rosterInputs(memberFields().mid(1, 11)))) {
            records.setText(binding.field, window.text(binding.control));
        }
        if ((duty.contains(QStringLiteral("诗班")) || duty.contains(QStringLiteral("乐队"))) &&
            records.fieldIndex(QStringLiteral("侍奉岗位")) >= 0) {
            records.setText(QStringLiteral("侍奉岗位"),
                            window.text(QStringLiteral("组合框_侍奉岗位")));
        }
        for (const QString& field : {QStringLiteral("受洗情况"), QStringLiteral("受洗时间")}) {
            records.setText(field, window.text(frame::controlName(rosterInput(field))));
        }
        if (const forms::PictureBox* photo = window.图片框1()) {
            records.setBytes(QStringLiteral("照片"), photo->bytes());
        }
    }
};

}  // namespace
}  // namespace hv::rosters

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    return hv::frame::designedModule<hv::rosters::MembersModule>(
        {.design = {.number = "009",
                    .name = "信徒人员管理",
                    .table = "人员管理_信徒人员管理",
                    .addTitle = "信徒人员增加",
                    .modifyTitle = "信徒人员修改",
                    .findTitle = "信徒人员信息查找",
                    .deleteIcon = hv::forms::MessageIcon::Question,
                    .reportTemplate = "信徒人员信息表.grf"},
         .groupTitle = "信徒人员信息",
         .photoReportTemplate = "信徒人员信息表_带照片.grf"});
}
