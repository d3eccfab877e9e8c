// The choir's roster: the believer layout with each member's post. The post
// box follows the category: enabled while it reads exactly 诗班.

#include <QString>

#include "modules/rosters/common/roster_module.h"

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

const hv::frame::ModuleDefinition& hv::frame::模块定义() {
    return hv::rosters::名册定义<诗班模块>({.模块编号 = "005",
                                            .模块名称 = "诗班人员管理",
                                            .表名 = "人员管理_诗班人员管理",
                                            .增加标题 = "诗班人员增加",
                                            .修改标题 = "诗班人员修改",
                                            .信息 = "诗班人员信息",
                                            .查找标题 = "诗班人员信息查找",
                                            .照片报表模板 = "诗班人员信息表_带照片.grf",
                                            .报表模板 = "诗班人员信息表.grf",
                                            .删除成功图标 = hv::forms::MessageIcon::Question});
}
