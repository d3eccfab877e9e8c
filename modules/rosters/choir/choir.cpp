// The choir's roster: the believer layout with each member's post. The post
// box follows the category: enabled while it reads exactly 诗班.

#include <QString>

#include "modules/rosters/roster_module/roster_module.h"

namespace {

class 诗班模块 : public hv::rosters::岗位名册 {
  public:
    using 岗位名册::岗位名册;

    // The window opens with the post box enabled, so that a post can always
    // be given; from the first change of the category on it follows the rule.
    void 增改窗口_创建完毕(hv::frame::增改窗口& window) const override {
        hv::rosters::岗位跟随类别(window, 人员_侍奉类别改变);
    }

  private:
    static bool 人员_侍奉类别改变(const QString& category) {
        return category == QStringLiteral("诗班");
    }
};

}  // namespace

const hv::kit::ModuleDefinition& hv::kit::模块定义() {
    return hv::frame::designedModule<诗班模块>(
        {.design = {.number = "005",
                    .name = "诗班人员管理",
                    .table = "人员管理_诗班人员管理",
                    .addTitle = "诗班人员增加",
                    .modifyTitle = "诗班人员修改",
                    .findTitle = "诗班人员信息查找",
                    .deleteIcon = hv::forms::MessageIcon::Question,
                    .reportTemplate = "诗班人员信息表.grf"},
         .信息 = "诗班人员信息",
         .照片报表模板 = "诗班人员信息表_带照片.grf"});
}
