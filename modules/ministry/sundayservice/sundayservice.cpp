// The Sunday services: who led the morning prayer, taught the hymns, played,
// presided, preached and closed in prayer, morning and evening. The people
// are picked from the committee, choir and preacher rosters.

#include "modules/ministry/common/ministry_module.h"

namespace hv::ministry {
namespace {

const QList<int> k列 = {80, 240, 400};

// The boxes of one service, morning or evening.
QList<输入项> 礼拜(const QString& when) {
    return {
        选择(when + "教唱诗歌人", "教唱诗歌人：", {k诗班}),
        文本(when + "教唱诗歌", "教唱诗歌："),
        选择(when + "弹琴", when + "弹琴：", {k诗班}),
        选择(when + "领会", when + "领会：", {k堂委}),
        选择(when + "证道", when + "证道：", {k证道}),
        选择(when + "结束祷告", "结束祷告：", {k堂委, k诗班}),
    };
}

const QList<分组> k分组 = {
    {.名称 = "分组框1",
     .标题 = "概要信息",
     .位置 = {8, 5, 494, 46},
     .列 = k列,
     .输入 = {文本("编号", "编    号："),
              文本("日期", "日    期："),
              {.字段 = "是否圣餐记念", .标签 = "是否圣餐：", .组合框 = true, .选项 = "是\n否"}}},
    {.名称 = "分组框2",
     .标题 = "晨祷信息增加",
     .位置 = {8, 55, 494, 70},
     .列 = k列,
     .输入 = {选择("晨祷领会人", "晨祷领会人：", {k堂委, k诗班}),
              文本("晨祷开始时间", "开始时间："), 文本("晨祷结束时间", "结束时间："),
              文本("参加晨祷人员", "参加人员：")}},
    {.名称 = "分组框3",
     .标题 = "早上礼拜",
     .位置 = {8, 130, 494, 70},
     .列 = k列,
     .输入 = 礼拜("早上")},
    {.名称 = "分组框4",
     .标题 = "晚上礼拜",
     .位置 = {8, 205, 494, 70},
     .列 = k列,
     .输入 = 礼拜("晚上")},
};

}  // namespace
}  // namespace hv::ministry

const hv::frame::ModuleDefinition& hv::frame::模块定义() {
    using namespace hv::ministry;
    return 事工定义({
        .模块编号 = "011",
        .模块名称 = "主日圣工管理",
        .表名 = "圣工管理_主日圣工",
        .列宽 = {40, 70, 85, 75, 85, 85, 85, 100, 100, 60, 60, 60, 85, 100, 85, 60, 60, 60, 85},
        .删除成功图标 = hv::forms::MessageIcon::Information,
        .报表模板 = "主日圣工信息表.grf",
        .增加标题 = "主日圣工信息增加",
        .修改标题 = "主日圣工信息修改",
        .增改大小 = {510, 350},
        .增改分组 = k分组,
        .按钮 = {147, 290},
        .查找标题 = "主日圣工信息查找",
        .查找大小 = {510, 500},
        .结果 = {10, 285, 490, 180},
    });
}
