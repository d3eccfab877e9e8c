// The church's regular weekly meetings as a week grid: one row per meeting
// (its name and time), one column per weekday, the meeting's day marked.

#include <QAbstractButton>
#include <QComboBox>

#include "modules/kit/list_filling.h"
#include "modules/kit/messages.h"
#include "modules/kit/module_interface.h"
#include "modules/kit/report_setup.h"
#include "modules/kit/selected_text.h"
#include "modules/kit/single_window.h"
#include "runtime/data/transaction.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/grid.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"
#include "runtime/report/report.h"

namespace hv::ministry {
namespace {

using forms::ControlKind;
using forms::MessageIcon;

const QString kTable = QStringLiteral("事工安排_每周聚会");
const QString kNameAndTime = QStringLiteral("聚会名称、时间");
const QStringList kWeekdays = {"星期日", "星期一", "星期二", "星期三",
                               "星期四", "星期五", "星期六"};
const QString kName = QStringLiteral("编辑框_聚会名称");
const QString kWeekday = QStringLiteral("组合框_星期");
const QString kTime = QStringLiteral("编辑框_时间");
const QString kGrid = QStringLiteral("高级表格1");
constexpr int kFirstWeekdayColumn = 2;
// Left and right of a cell's text.
constexpr int kCellPadding = 12;

// Blanks inside the time are kept as no-break spaces, so that the last
// blank of the stored "name blank time" is the one between the two.
const QChar kTimeBlank(0x00A0);

// The weekday chosen last, from the box or by a row of the grid: the field
// that 添加 and 修改 mark.
QString 每周_选中星期;

QString storedText(const QString& name, const QString& time) {
    return name + QLatin1Char(' ') + QString(time).replace(QLatin1Char(' '), kTimeBlank);
}

// The name and the time of a stored text; a text without a blank is a name.
std::pair<QString, QString> splitText(const QString& stored) {
    const qsizetype blank = stored.lastIndexOf(QLatin1Char(' '));
    if (blank < 0) {
        return {stored, QString()};
    }
    return {stored.left(blank), stored.mid(blank + 1).replace(kTimeBlank, QLatin1Char(' '))};
}

QList<forms::ControlSpec> controls() {
    const QString inputs = QStringLiteral("分组框1");
    const QString actions = QStringLiteral("分组框2");
    return {
        {ControlKind::Group, inputs, QStringLiteral("增加信息"), QRect(8, 8, 470, 255)},
        // One row under the group's caption; the time box holds "上午9:00-11:30".
        {ControlKind::Label, {}, QStringLiteral("聚会名称："), QRect(8, 22, 64, 16), inputs},
        {ControlKind::Edit, kName, {}, QRect(72, 20, 124, 20), inputs},
        {ControlKind::Label, {}, QStringLiteral("星期："), QRect(202, 22, 38, 16), inputs},
        {ControlKind::Combo, kWeekday, kWeekdays.join(QLatin1Char('\n')), QRect(240, 20, 80, 20),
         inputs},
        {ControlKind::Label, {}, QStringLiteral("时间："), QRect(326, 22, 38, 16), inputs},
        {ControlKind::Edit, kTime, {}, QRect(364, 20, 96, 20), inputs},
        {ControlKind::Grid, kGrid, {}, QRect(7, 46, 455, 202), inputs},
        {ControlKind::Group, actions, QStringLiteral("操作"), QRect(483, 8, 96, 255)},
        {ControlKind::Button, QStringLiteral("超级按钮1"), QStringLiteral("添加"),
         QRect(8, 24, 80, 20), actions},
        {ControlKind::Button, QStringLiteral("超级按钮2"), QStringLiteral("修改"),
         QRect(8, 68, 80, 20), actions},
        {ControlKind::Button, QStringLiteral("超级按钮3"), QStringLiteral("删除"),
         QRect(8, 112, 80, 20), actions},
        {ControlKind::Button, QStringLiteral("超级按钮4"), QStringLiteral("生成报表"),
         QRect(8, 160, 80, 20), actions},
        {ControlKind::Button, QStringLiteral("超级按钮5"), QStringLiteral("返回"),
         QRect(8, 205, 80, 20), actions},
    };
}

class WeeklyPlanWindow : public kit::SingleWindow {
  public:
    WeeklyPlanWindow() : SingleWindow(QStringLiteral("每周聚会事工安排"), QSize(590, 300)) {
        controls_ = forms::buildControls(this, controls());
        grid_ = controls_.get<forms::Grid>(kGrid);
        auto* weekday = controls_.get<QComboBox>(kWeekday);
        weekday->setEditable(false);  // only the seven days can be marked
        weekday->setCurrentIndex(-1);
        connect(weekday, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (index >= 0) {
                kit::通用_记下选中文本(*this, kWeekday, 每周_选中星期);
            }
        });
        connect(grid_, &forms::Grid::cellSelected, this,
                [this](int row, int /*column*/) { 每周_表格行选中(row); });
        const QList<std::pair<const char*, void (WeeklyPlanWindow::*)()>> buttons = {
            {"超级按钮1", &WeeklyPlanWindow::每周_添加},
            {"超级按钮2", &WeeklyPlanWindow::每周_修改},
            {"超级按钮3", &WeeklyPlanWindow::每周_删除},
            {"超级按钮4", &WeeklyPlanWindow::每周_生成报表},
            {"超级按钮5", &WeeklyPlanWindow::closePlanWindow},
        };
        for (const auto& [button, routine] : buttons) {
            connect(controls_.get<QAbstractButton>(QString::fromUtf8(button)),
                    &QAbstractButton::clicked, this, routine);
        }
        通用_创建时连接数据库({[this] { 每周_填充表格(); }});
    }

  private:
    void closePlanWindow() { close(); }

    void 每周_填充表格() {
        data::记录集& records = 记录集1();
        records.bind(数据库连接1());
        records.open(kTable, data::OpenKind::Table);
        const auto count = static_cast<int>(records.recordCount());
        grid_->setCounts(count + 1, records.fieldCount());
        grid_->setText(0, 0, QStringLiteral("编号"));
        grid_->setColumnWidth(0, 35);
        grid_->setText(0, 1, kNameAndTime);
        grid_->setColumnWidth(1, 150);
        const auto* weekday = controls_.get<QComboBox>(kWeekday);
        // A weekday's column is as wide as its caption, so the grid shows the
        // whole week.
        for (int item = 0; item < weekday->count(); ++item) {
            grid_->setText(0, kFirstWeekdayColumn + item, weekday->itemText(item));
            grid_->setColumnWidth(
                kFirstWeekdayColumn + item,
                grid_->fontMetrics().horizontalAdvance(weekday->itemText(item)) + kCellPadding);
        }
        grid_->setRangeColor(0, kFirstWeekdayColumn, 0, kFirstWeekdayColumn, QColor(255, 0, 0));
        records.first();
        keys_.clear();
        for (int row = 1; row <= count; ++row) {
            keys_.push_back(records.key());
            grid_->setText(row, 0, records.text(0));
            grid_->setText(row, 1, records.text(1));
            for (int day = 0; day < kWeekdays.size(); ++day) {
                grid_->setText(row, kFirstWeekdayColumn + day, records.text(kWeekdays[day]));
            }
            records.next();
        }
        records.close();
    }

    // A data row of the grid into the inputs: its marked weekday, its name
    // and its time.
    void 每周_表格行选中(int row) {
        auto* weekday = controls_.get<QComboBox>(kWeekday);
        for (int column = kFirstWeekdayColumn; column < grid_->columnCount(); ++column) {
            if (!grid_->text(row, column).isEmpty()) {
                weekday->setCurrentIndex(weekday->findText(grid_->text(0, column)));
            }
        }
        const auto [name, time] = splitText(grid_->text(row, 1));
        controls_.setText(kName, name);
        controls_.setText(kTime, time);
    }

    bool inputsComplete() const {
        for (const QString& control : {kName, kWeekday, kTime}) {
            if (controls_.text(control).isEmpty()) {
                forms::messageBox(messages::kEmptyInput, MessageIcon::Stop);
                return false;
            }
        }
        return true;
    }

    // The position of the record of the grid's current row; with no row or
    // the header row current, -1 and `noRow` is said.
    int currentPosition(const QString& noRow) const {
        const int position = grid_->currentRow() - grid_->headerRows();
        if (grid_->currentRow() < 0 || position < 0) {
            forms::messageBox(noRow, MessageIcon::Stop);
            return -1;
        }
        return position;
    }

    // Whether a record holds what grid row `row` shows of it.
    bool shownIn(const data::记录集& records, int row) const {
        for (int column = 0; column < grid_->columnCount(); ++column) {
            const QString field =
                column < kFirstWeekdayColumn ? records.fieldName(column) : grid_->text(0, column);
            if (records.text(field) != grid_->text(row, column)) {
                return false;
            }
        }
        return true;
    }

    // Opens 记录集1 on the meeting of the grid's current row (by its key,
    // and only while it holds what the row shows), inside `transaction`.
    // Otherwise nothing is written: the transaction is rolled back, the user
    // told (with no row current: `noRow`) and, for a meeting gone or
    // changed meanwhile, the grid filled again.
    bool openCurrentMeeting(data::Transaction& transaction, const QString& noRow) {
        const int position = currentPosition(noRow);
        if (position < 0 || position >= static_cast<int>(keys_.size())) {
            transaction.rollback();
            return false;
        }
        const int row = grid_->currentRow();
        QString why;
        data::记录集& records = 记录集1();
        records.bind(数据库连接1());
        const kit::ListedRecord found = kit::openByKey(
            records, kTable, keys_[static_cast<size_t>(position)],
            [&](const data::记录集& read) { return shownIn(read, row); }, &why);
        if (found == kit::ListedRecord::Shown) {
            return true;
        }
        transaction.rollback();
        kit::sayNotShown(found, why);
        每周_填充表格();
        clearSelection();
        return false;
    }

    bool writeMeeting(data::记录集& records) const {
        return records.setText(kNameAndTime,
                               storedText(controls_.text(kName), controls_.text(kTime))) &&
               records.setText(每周_选中星期, QStringLiteral("√"));
    }

    // After a stored change the grid is rebuilt with no row current and the
    // inputs empty, so that no later 修改 or 删除 acts on a meeting the user
    // did not choose. A failed change keeps the inputs for another try.
    void reportOutcome(bool stored, const QString& success, const QString& failure) {
        记录集1().close();
        if (stored) {
            forms::messageBox(success, MessageIcon::Information);
            每周_填充表格();
            clearSelection();
        } else {
            forms::messageBox(failure, MessageIcon::Stop);
        }
    }

    void clearSelection() {
        grid_->setCurrentRow(-1);
        grid_->clearSelection();
        controls_.setText(kName, QString());
        controls_.setText(kTime, QString());
        controls_.get<QComboBox>(kWeekday)->setCurrentIndex(-1);
        每周_选中星期.clear();
    }

    void 每周_添加() {
        if (!inputsComplete()) {
            return;
        }
        data::记录集& records = 记录集1();
        records.bind(数据库连接1());
        const bool stored = records.open(kTable, data::OpenKind::Table) && records.add() &&
                            writeMeeting(records) && records.update();
        reportOutcome(stored, messages::kAdded, messages::kAddFailed);
    }

    // Every field but the counter is emptied first, so that the meeting
    // keeps one marked weekday.
    void 每周_修改() {
        if (!inputsComplete()) {
            return;
        }
        data::Transaction transaction(数据库连接1());
        if (!openCurrentMeeting(transaction, messages::kSelectToModify)) {
            return;
        }
        data::记录集& records = 记录集1();
        bool stored = true;
        for (int field = 1; stored && field < records.fieldCount(); ++field) {
            stored = records.setText(field, QString());
        }
        stored = stored && writeMeeting(records) && records.update() && transaction.commit();
        reportOutcome(stored, messages::kModified, messages::kModifyFailed);
    }

    void 每周_删除() {
        if (currentPosition(QStringLiteral("请选择要删除的数据！")) < 0) {
            return;
        }
        if (forms::messageBox(QStringLiteral("你真的确定要删除此条记录吗?"), MessageIcon::None,
                              forms::MessageButtons::YesNo) != forms::MessageAnswer::Yes) {
            return;
        }
        data::Transaction transaction(数据库连接1());
        if (!openCurrentMeeting(transaction, QStringLiteral("请选择要删除的数据！"))) {
            return;
        }
        const bool removed = 记录集1().remove() && transaction.commit();
        reportOutcome(removed, QStringLiteral("删除数据成功！"), QStringLiteral("删除数据失败！"));
    }

    void 每周_生成报表() {
        kit::previewReport(*this, QStringLiteral("每周聚会事工安排表.grf"),
                           QStringLiteral("select * from 事工安排_每周聚会 order by 编号"),
                           [this](report::Report& report) {
                               kit::fillSystemInfo(report, 数据库连接1(), 记录集1());
                           });
    }

    forms::Controls controls_;
    forms::Grid* grid_ = nullptr;
    // The key of each meeting the grid shows, by data row.
    std::vector<qint64> keys_;
};

}  // namespace
}  // namespace hv::ministry

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    return singleWindowModule<hv::ministry::WeeklyPlanWindow>(QStringLiteral("031"),
                                                              QStringLiteral("每周聚会事工安排"));
}
