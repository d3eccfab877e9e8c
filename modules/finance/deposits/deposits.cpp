// The church's bank deposits: each saved with its maturity date and one
// year's interest worked out; the host marks the matured ones at start.

#include <QRegularExpression>

#include "modules/finance/finance_module/finance_module.h"
#include "modules/frame/edit_window.h"
#include "modules/frame/find_window.h"
#include "modules/kit/messages.h"
#include "modules/kit/module_interface.h"
#include "runtime/text/dates.h"
#include "runtime/text/decimal.h"

namespace hv::finance {
namespace {

using forms::ControlKind;

const QString kGroup = QStringLiteral("分组框1");
const QString kDate = QStringLiteral("日期框_存款日期");
const QString kTypedDate = QStringLiteral("编辑框_存款日期");
const QString kAmount = QStringLiteral("编辑框_存入金额");
const QString kTerm = QStringLiteral("编辑框_存入年限");
const QString kRate = QStringLiteral("编辑框_利率");
// The last year a date text (年月日文本) is read back in.
constexpr int kLastYear = 9999;

// The rows of inputs of the edit and find windows; `date` is a date box in
// the one and an edit box for a typed date in the other, `remark` a
// multi-line box in the one and an edit box in the other.
QList<QList<frame::Input>> rows(ControlKind date, const QString& dateName, ControlKind remark) {
    return {
        {frame::textInput("支票编号", "支票编号："),
         {.field = "存款日期", .label = "存款日期：", .kind = date, .control = dateName},
         frame::textInput("存入金额", "存入金额：")},
        {frame::textInput("存入年限", "存入年限："), frame::choiceInput("存款银行", "存款银行："),
         frame::textInput("利率", "利    率：")},
        {frame::choiceInput("存款人", "存 款 人："),
         {.field = "存款帐号",
          .label = "存款帐号：",
          .kind = ControlKind::Combo,
          .size = {240, 20}}},
        {{.field = "备注",
          .label = "备    注：",
          .kind = remark,
          .size = {410, remark == ControlKind::Memo ? frame::kMemoHeight : 20}}},
    };
}

QList<forms::ControlSpec> inputs(ControlKind date, const QString& dateName, ControlKind remark) {
    return frame::inputRows(kGroup, 20, 26, rows(date, dateName, remark));
}

const QList<kit::ListColumn> kListColumns =
    kit::listColumns({30, 60, 80, 100, 60, 60, 80, 40, 60, 100, 60, 100, 60}, {3});

const QList<kit::Picker> kPickers = {
    kit::dictionaryPicker("组合框_存款人", "字典_出纳"),
    kit::dictionaryPicker("组合框_存款帐号", "字典_存款帐号"),
    kit::dictionaryPicker("组合框_存款银行", "字典_存款银行"),
};

// A rate as typed: one trailing "%" removed, every digit kept.
std::optional<Decimal> rateOf(const QString& typed) {
    QString rate = typed.trimmed();
    if (rate.endsWith(QLatin1Char('%'))) {
        rate.chop(1);
    }
    return Decimal::parse(rate);
}

// A term in whole years, as typed: a sign and digits.
std::optional<qint64> termOf(const QString& typed) {
    static const QRegularExpression years(QStringLiteral("^[+-]?[0-9]+$"));
    const QString term = typed.trimmed();
    if (!years.match(term).hasMatch()) {
        return std::nullopt;
    }
    bool fits = false;
    const qint64 value = term.toLongLong(&fits);
    // More years than any date holds: beyond every limit below.
    return fits ? value : (term.startsWith(QLatin1Char('-')) ? -1 : kLastYear);
}

// Why a term cannot be saved for a deposit of that day, or "" when it can:
// the maturity is written as a date of at most four year digits.
QString termRefusal(const QString& typed, const QDate& deposited) {
    const std::optional<qint64> term = termOf(typed);
    if (!term) {
        return messages::notAnInteger(QStringLiteral("存入年限"));
    }
    if (*term < 0) {
        return QStringLiteral("“存入年限”不能小于0！");
    }
    const int longest = kLastYear - deposited.year();
    if (*term > longest) {
        return QStringLiteral("“存入年限”不能超过%1年：到期日期最晚为%2年！")
            .arg(longest)
            .arg(kLastYear);
    }
    return {};
}

// One year's interest at the rate, exact: amount × rate / 100.
std::optional<Decimal> interestOf(const QString& amount, const QString& rate) {
    const std::optional<Decimal> a = Decimal::parse(amount);
    const std::optional<Decimal> r = rateOf(rate);
    if (!a || !r) {
        return std::nullopt;
    }
    return a->times(*r).shifted(2);
}

class DepositsModule : public FinanceModule {
  public:
    using FinanceModule::FinanceModule;

    frame::HookResult checkBeforeSave(frame::增改窗口& window,
                                      data::记录集& records) const override {
        const frame::HookResult amount = FinanceModule::checkBeforeSave(window, records);
        if (!amount.isOk()) {
            return amount;
        }
        const QString term = termRefusal(window.text(kTerm), parseDateText(window.text(kDate)));
        if (!term.isEmpty()) {
            return frame::HookResult::refused(term);
        }
        if (!interestOf(window.text(kAmount), window.text(kRate))) {
            return frame::HookResult::refused(notANumberRefusal(QStringLiteral("利率")));
        }
        return frame::HookResult::ok();
    }

    // The inputs, the mark cleared until the host's next start, and what the
    // save works out: the maturity (29 February becomes 28 February in a
    // common year) and one year's interest.
    void writeFields(const frame::增改窗口& window, data::记录集& records) const override {
        FinanceModule::writeFields(window, records);
        const QDate deposited = parseDateText(window.text(kDate));
        records.setText(QStringLiteral("是否已到期"), QString());
        records.setText(QStringLiteral("到期日期"), 年月日文本(deposited.addYears(static_cast<int>(
                                                        termOf(window.text(kTerm)).value_or(0)))));
        records.setText(
            QStringLiteral("到期利息"),
            interestOf(window.text(kAmount), window.text(kRate)).value_or(Decimal()).text());
    }

    // The substring criteria, and with a typed date that exact day.
    kit::BoundQuery findQuery(const frame::查找窗口& window) const override {
        kit::BoundQuery query = FinanceModule::findQuery(window);
        const QString typed = window.text(kTypedDate);
        if (!typed.isEmpty()) {
            const QDate day = parseDateText(typedDateToLiteral(typed));
            // A text that names no day matches nothing.
            query.sql.replace(QStringLiteral(" WHERE "),
                              QStringLiteral(" WHERE 存款日期 = ? and "));
            query.values.prepend(day.isValid() ? isoDateText(day) : typed);
        }
        return query;
    }
};

QList<kit::FieldBinding> bindings() {
    return frame::bindingsOf(frame::inputsOf(rows(ControlKind::Date, kDate, ControlKind::Memo)));
}

const DepositsModule& module() {
    const QRect group(8, 8, 504, 128);
    const QRect editGroup(8, 8, 504, 164);  // the remark three lines tall
    static const DepositsModule deposits(
        {.模块名称 = "存款管理",
         .tableName = "存款管理",
         .mainList = kListColumns,
         .deletedIcon = forms::MessageIcon::Information,
         .菜单 = frame::renamed(frame::standardMenu(), frame::Command::Print, "打印数据"),
         .editWindow =
             {.size = {520, 251},
              .addTitle = "存款信息增加",
              .modifyTitle = "存款信息修改",
              .controls =
                  QList<forms::ControlSpec>{{ControlKind::Group, kGroup, "存款信息", editGroup}} +
                  inputs(ControlKind::Date, kDate, ControlKind::Memo) +
                  QList<forms::ControlSpec>{
                      {ControlKind::Button, "超级按钮1", {}, QRect(150, 196, 80, 20)},
                      {ControlKind::Button, "超级按钮2", "返回", QRect(290, 196, 80, 20)}},
              .pickers = kPickers,
              .fields = bindings(),
              .required = {"编辑框_支票编号", kAmount, kTerm, "组合框_存款银行", kRate,
                           "组合框_存款人", "组合框_存款帐号", "编辑框_备注"}},
         .findWindow =
             {.title = "存款信息查找",
              .size = {520, 350},
              .controls =
                  QList<forms::ControlSpec>{{ControlKind::Group, kGroup, "存款信息", group}} +
                  inputs(ControlKind::Edit, kTypedDate, ControlKind::Edit) +
                  QList<forms::ControlSpec>{
                      {ControlKind::ReportList, "超级列表框1", {}, QRect(10, 142, 500, 175)}},
              .pickers = kPickers,
              .columns = kListColumns,
              .criteria = {{"支票编号", "编辑框_支票编号"},
                           {"存入金额", kAmount},
                           {"存入年限", kTerm},
                           {"存款银行", "组合框_存款银行"},
                           {"利率", kRate},
                           {"存款人", "组合框_存款人"},
                           {"备注", "编辑框_备注"},
                           {"存款帐号", "组合框_存款帐号"}},
              .failure = frame::FindFailure::ReportAndEmpty,
              .failureText = "查询失败！共查到：0条记录！",
              .noRowsFails = true,
              .resultColumns = kit::listColumns(
                  {50, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, {3})},
         .printing = {.mode = frame::PrintMode::Period,
                      .templateName = "财务存款信息表.grf",
                      .dateField = "存款日期"}},
        {.totals = {.count = "存款笔数为：", .amount = " 笔     存款总金额为："},
         .amountField = "存入金额",
         .amount = frame::textInput("存入金额", "存入金额：")});
    return deposits;
}

}  // namespace
}  // namespace hv::finance

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    // The module information of the income module, as the menu has always shown it.
    static const ModuleDefinition definition{
        "016", "收入管理",
        [] { return new hv::finance::FinanceMainWindow(hv::finance::module()); }};
    return definition;
}
