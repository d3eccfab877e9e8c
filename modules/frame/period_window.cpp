/*
 * Builds and runs the modal period-report dialog, in which the user picks a report type, a year
 * and a month or quarter, then previews the module's report over the matching rows. On creation
 * the dialog opens its own connection and fills the year box from 字典_年份. It then loads the
 * module's template into the shared module report and installs an initialise handler that writes
 * the subtitle and the church line. The destructor clears that handler before it closes the set
 * and the connection. Choosing a type relabels and refills the range box. Generating asks
 * kit::periodOf for the period, stores its subtitle in a function-static string, sets the query
 * and shows the preview.
 */
#include "modules/frame/period_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLabel>

#include "modules/frame/main_window.h"
#include "modules/kit/list_filling.h"
#include "modules/kit/period.h"
#include "modules/kit/report_setup.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"
#include "runtime/report/report.h"

namespace hv::frame {
namespace {

using forms::ControlKind;

// These names serve both controls(), which builds the form, and the dialog's lookups by name, so a
// control is renamed here alone.
const QString kGroup = QStringLiteral("分组框_选择生成的类型1");
const QString kType = QStringLiteral("组合框_报表类型");
const QString kYear = QStringLiteral("组合框_报表年份");
const QString kRange = QStringLiteral("组合框_时间范围");
const QString kRangeLabel = QStringLiteral("透明标签2");

// The subtitle of the report being built: kept while the library is loaded,
// across the window's openings.
QString& 报表_副标题文本() {
    static QString subtitle;
    return subtitle;
}

// Every control but the group names kGroup as its parent. The type box's items are the three kit
// type texts joined by newlines, and the year and range boxes start empty.
QList<forms::ControlSpec> controls() {
    return {
        {ControlKind::Group, kGroup, QStringLiteral("选择报表相关信息"), QRect(8, 8, 420, 75)},
        {ControlKind::Label, QStringLiteral("透明标签1"), QStringLiteral("报表类型："),
         QRect(8, 20, 55, 18), kGroup},
        {ControlKind::Combo, kType,
         kit::kByMonth + QLatin1Char('\n') + kit::kByQuarter + QLatin1Char('\n') + kit::kAllRows,
         QRect(71, 20, 80, 20), kGroup},
        {ControlKind::Label, QStringLiteral("透明标签3"), QStringLiteral("年份："),
         QRect(159, 20, 30, 18), kGroup},
        {ControlKind::Combo, kYear, QString(), QRect(197, 20, 80, 20), kGroup},
        {ControlKind::Label, kRangeLabel, QStringLiteral("范围："), QRect(285, 20, 30, 18), kGroup},
        {ControlKind::Combo, kRange, QString(), QRect(327, 20, 80, 20), kGroup},
        {ControlKind::Button, QStringLiteral("超级按钮1"), QStringLiteral("生成报表"),
         QRect(232, 48, 80, 20), kGroup},
        {ControlKind::Button, QStringLiteral("超级按钮2"), QStringLiteral("返回"),
         QRect(324, 48, 80, 20), kGroup},
    };
}

// Month mode gives twelve items, "1月" to "12月"; quarter mode gives four, "第1季度" to "第4季度".
QStringList rangeItems(bool byMonth) {
    QStringList items;
    for (int number = 1; number <= (byMonth ? 12 : 4); ++number) {
        items << (byMonth ? QStringLiteral("%1月") : QStringLiteral("第%1季度")).arg(number);
    }
    return items;
}

// The window "生成报表": report type, year and range over the module table.
class 报表窗口 : public QDialog {
  public:
    explicit 报表窗口(主窗口& owner) : QDialog(&owner), owner_(owner) {
        setObjectName(QStringLiteral("报表窗口"));
        setWindowTitle(QStringLiteral("生成报表"));
        setGeometry(50, 50, 440, 120);
        // The controls must exist before the connections below look them up by name.
        controls_ = forms::buildControls(this, controls());
        auto* type = controls_.get<QComboBox>(kType);
        connect(type, &QComboBox::currentIndexChanged, this, [this](int index) {
            // Index -1 arrives when the box is cleared or its selection reset; only a real pick
            // reconfigures the range box.
            if (index >= 0) {
                报表窗口_选择类型();
            }
        });
        connect(type, &QComboBox::editTextChanged, this, [this] { 报表窗口_类型文本改变(); });
        connect(controls_.get<QAbstractButton>(QStringLiteral("超级按钮1")),
                &QAbstractButton::clicked, this, [this] { 报表窗口_生成报表(); });
        connect(controls_.get<QAbstractButton>(QStringLiteral("超级按钮2")),
                &QAbstractButton::clicked, this, &QDialog::reject);
        报表窗口_创建完毕();
    }

    ~报表窗口() override {
        // The report outlives the window: its event must not reach it.
        kit::moduleReport().setInitializeHandler({});
        // The record set is closed before the connection it was bound to in 报表窗口_填充年份.
        记录集1_.close();
        数据库连接1_.close();
    }

  private:
    void 报表窗口_创建完毕() {
        // The dialog's own connection, separate from the owner's, serves both the year dictionary
        // and fillSystemInfo in the initialise handler.
        数据库连接1_.open(databasePath(), databasePassword());
        报表窗口_填充年份();
        report::Report& report = kit::moduleReport();
        kit::loadReportTemplate(report, owner_.module().printing.templateName,
                                owner_.windowTitle());
        // The handler captures this, so it is valid only while the dialog lives; the destructor
        // resets it.
        report.setInitializeHandler(
            [this](report::Report& started) { 报表_初始化副标题和表头(started); });
    }

    void 报表窗口_填充年份() {
        记录集1_.bind(数据库连接1_);
        kit::通用_填充字典组合框(记录集1_, {.table = QStringLiteral("字典_年份"), .field = "年份"},
                                 *controls_.get<QComboBox>(kYear));
    }

    // A type chosen from the list: the boxes, the range label and items.
    void 报表窗口_选择类型() {
        const QString type = controls_.text(kType);
        // A pick from the list sets the year and range boxes' enabled state just as typing does.
        报表窗口_类型文本改变();
        const bool byMonth = type == kit::kByMonth;
        // For kAllRows, the call above has already disabled the boxes and there is no range to
        // relabel; any other text changes nothing.
        if (!byMonth && type != kit::kByQuarter) {
            return;
        }
        controls_.setText(kRangeLabel,
                          byMonth ? QStringLiteral("月份：") : QStringLiteral("季度："));
        auto* range = controls_.get<QComboBox>(kRange);
        // The shown range text survives the refill. The index is left at -1 and the text put back,
        // so "3月" stays shown after switching to quarter, for periodOf to judge.
        const QString shown = range->currentText();
        range->clear();
        range->addItems(rangeItems(byMonth));
        range->setCurrentIndex(-1);
        range->setEditText(shown);
    }

    // The type's text edited: the year and range boxes are for month and
    // quarter reports only.
    void 报表窗口_类型文本改变() {
        const QString type = controls_.text(kType);
        bool enabled = true;
        // Month or quarter enables both boxes and kAllRows disables them; any other text, such as
        // a half-typed one, returns and leaves their last state.
        if (type == kit::kAllRows) {
            enabled = false;
        } else if (type != kit::kByMonth && type != kit::kByQuarter) {
            return;
        }
        controls_.get<QComboBox>(kYear)->setEnabled(enabled);
        controls_.get<QComboBox>(kRange)->setEnabled(enabled);
    }

    void 报表窗口_生成报表() {
        const QString type = controls_.text(kType);
        // Only an empty type is refused here; any other unknown text reaches periodOf and ends as
        // Outcome::UnknownType.
        if (type.isEmpty()) {
            forms::messageBox(QStringLiteral("请选择相应的报表类型！"), forms::MessageIcon::Stop);
            return;
        }
        报表_按期间生成(type);
    }

    // The period's subtitle and query, the preview; then the year and range
    // are to be chosen again.
    void 报表_按期间生成(const QString& type) {
        const kit::ReportPeriod period =
            kit::periodOf(type, controls_.text(kYear), controls_.text(kRange));
        using Outcome = kit::ReportPeriod::Outcome;
        // BadYear stops before the preview. Bounds and UnknownRange write back the year and range
        // that periodOf answers, and All keeps the boxes. UnknownType leaves even the subtitle, so
        // the report shows the one the last generation stored.
        switch (period.outcome) {
            case Outcome::BadYear:
                forms::messageBox(kit::kBadYear, forms::MessageIcon::Stop);
                controls_.get<QComboBox>(kYear)->setFocus();
                return;
            case Outcome::Bounds:
            case Outcome::UnknownRange:
                报表_副标题文本() = period.subtitle;
                controls_.setText(kYear, period.year);
                controls_.setText(kRange, period.range);
                break;
            case Outcome::All:
                报表_副标题文本() = period.subtitle;
                break;
            case Outcome::UnknownType:
                break;
        }
        const PrintValues& print = owner_.module().printing;
        const QString query = kit::periodQuery(period, owner_.module().tableName, print.dateField);
        forms::processPendingEvents();
        report::Report& report = kit::moduleReport();
        // The query is set on the shared module report at every generation, so each preview
        // follows the current choices.
        report.setQuery(query);
        report.showPreview(this);
        // After the preview both boxes are emptied with no selection, so the next report needs a
        // fresh year and range; the type stays.
        for (const QString& box : {kRange, kYear}) {
            auto* combo = controls_.get<QComboBox>(box);
            combo->setCurrentIndex(-1);
            combo->setEditText(QString());
        }
    }

    // The report's initialisation event.
    void 报表_初始化副标题和表头(report::Report& report) {
        report.setStaticBoxText(QStringLiteral("副标题"), 报表_副标题文本());
        // The church line is read through the dialog's own connection and set, which is why the
        // destructor detaches this handler before closing them.
        kit::fillSystemInfo(report, 数据库连接1_, 记录集1_);
        forms::processPendingEvents();
    }

    主窗口& owner_;
    forms::Controls controls_;
    data::数据库连接 数据库连接1_;
    data::记录集 记录集1_;
};

}  // namespace

void openPeriodReportWindow(主窗口& window) {
    // The dialog lives on the stack with window as its parent; once runModal returns, its
    // destructor detaches the report handler.
    报表窗口 dialog(window);
    forms::runModal(dialog);
}

}  // namespace hv::frame
