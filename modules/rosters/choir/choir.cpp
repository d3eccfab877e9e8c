// The choir's roster: the believer layout with each member's post. The post
// box follows the category: enabled while it reads exactly 诗班.

#include <QString>

#include "modules/rosters/roster_module/roster_module.h"

namespace {

class ChoirModule : public hv::rosters::PostRoster {
  public:
    using PostRoster::PostRoster;

    // The window opens with the post box enabled, so that a post can always
    // be given; from the first change of the category on it follows the rule.
    void 增改窗口_创建完毕(hv::frame::增改窗口& window) const override {
        hv::rosters::postFollowsCategory(window, 人员_侍奉类别改变);
    }

  private:
    static bool 人员_侍奉类别改变(const QString& category) {
        return category == QStringLiteral("诗班");
    }
};

}  // namespace

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    return hv::frame::designedModule<ChoirModule>(
        {.design = {.number = "005",
                    .name = "诗班人员管理",
                    .table = "人员管理_诗班人员管理",
                    .addTitle = "诗班人员增加",
                    .modifyTitle = "诗班人员修改",
                    .findTitle = "诗班人员信息查找",
                    .deleteIcon = hv::forms::MessageIcon::Question,
                    .reportTemplate = "诗班人员信息表.grf"},
         .groupTitle = "诗班人员信息",
         .photoReportTemplate = "诗班人员信息表_带照片.grf"});
}
