#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFocusEvent>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <functional>

#include "runtime/forms/busy.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"
#include "tests/support/program_skin.h"
#include "tests/support/qt_printers.h"
#include "tests/support/user_input.h"

namespace {

using hv::forms::ReportList;

// Lets deferred deletions and queued calls run.
void settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

TEST(ReportListTest, AccessorsAreSafeOutsideTheRows) {
    ReportList list;
    list.addColumn(QStringLiteral("名称"), 80);
    list.addColumn(QStringLiteral("备注"), 80);
    list.addRow({QStringLiteral("甲"), QStringLiteral("一")});
    list.addRow({QStringLiteral("乙")});  // shorter than the columns
    list.flushRows();
    list.addRow({QStringLiteral("丙")});  // still pending
    const struct {
        int row;
        int column;
        const char* text;
    } cells[] = {{0, 0, "甲"}, {1, 0, "乙"}, {2, 0, "丙"}, {1, 1, ""}, {-1, 0, ""},
                 {3, 0, ""},   {99, 0, ""},  {0, -1, ""},  {0, 2, ""}, {-5, -5, ""}};
    for (const auto& c : cells) {
        EXPECT_EQ(list.cell(c.row, c.column), QString::fromUtf8(c.text))
            << c.row << "," << c.column;
    }
    for (const auto& [row, column] : {std::pair{-1, 0}, {3, 0}, {0, -1}}) {
        list.setCell(row, column, QStringLiteral("写"));
    }
    list.setCell(1, 1, QStringLiteral("二"));
    EXPECT_EQ(list.cell(1, 1), QStringLiteral("二"));
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.columnCaption(-1), QString());
    EXPECT_EQ(list.columnCaption(2), QString());

    QSignalSpy selected(&list, &ReportList::selectedRowChanged);
    list.selectRow(1);
    EXPECT_EQ(list.selectedRow(), 1);
    for (int outside : {-1, 3, 42}) {
        list.selectRow(outside);
        EXPECT_EQ(list.selectedRow(), -1) << outside;
    }
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected[0][0].toInt(), 1);
    EXPECT_EQ(selected[1][0].toInt(), -1);
}

// A list that takes the focus shows a current row but selects nothing, so
// selection handlers are not told of a row.
TEST(ReportListTest, FocusSelectsNothing) {
    ReportList list;
    list.addColumn(QStringLiteral("名称"), 80);
    list.addRow({QStringLiteral("甲")});
    list.flushRows();
    QSignalSpy selected(&list, &ReportList::selectedRowChanged);
    list.show();
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&list, &focus);
    EXPECT_EQ(list.selectedRow(), -1);
    EXPECT_TRUE(selected.isEmpty());
    list.clearRows();
    EXPECT_EQ(list.cell(0, 0), QString());
    EXPECT_EQ(list.selectedRow(), -1);
}

TEST(BusyScopeTest, ABusyWindowClosesWhenItsLastScopeEnds) {
    QPointer<QWidget> window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    auto* child = new QWidget(window);
    {
        const hv::forms::BusyScope fill(child);  // the child's window is marked
        {
            const hv::forms::BusyScope report(window);
            EXPECT_TRUE(hv::forms::isBusy(window));
            EXPECT_FALSE(window->close());
            settle();
            EXPECT_TRUE(window->isVisible());
        }
        settle();
        ASSERT_FALSE(window.isNull());  // the outer scope still holds it
        EXPECT_TRUE(window->isVisible());
    }
    settle();
    EXPECT_TRUE(window.isNull());
}

TEST(BusyScopeTest, AWindowNotAskedToCloseStaysOpen) {
    QWidget window;
    window.show();
    { const hv::forms::BusyScope fill(&window); }
    settle();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(hv::forms::isBusy(&window));
    EXPECT_TRUE(window.close());
    const hv::forms::BusyScope none(nullptr);
}

// A box filled by the program shows the start of a text longer than itself.
TEST(FormBuilderTest, FilledBoxesShowTheStartOfTheirText) {
    QWidget window;
    hv::forms::buildControls(&window, {{hv::forms::ControlKind::Edit, QStringLiteral("编辑框"),
                                        QString(), QRect(0, 0, 40, 20)},
                                       {hv::forms::ControlKind::Combo, QStringLiteral("组合框"),
                                        QString(), QRect(0, 30, 40, 20)}});
    window.show();
    const QString date = QStringLiteral("1992年3月3日");
    for (const char* name : {"编辑框", "组合框"}) {
        hv::forms::setControlText(&window, QString::fromUtf8(name), date);
        EXPECT_EQ(hv::forms::controlText(&window, QString::fromUtf8(name)), date);
    }
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("编辑框"))->cursorPosition(), 0);
    auto* combo = window.findChild<QComboBox*>(QStringLiteral("组合框"));
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0);
    // The same text set again (as pickers filled one after another do)
    // still shows its start; a text longer than the box is its tooltip.
    combo->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    combo->setEditText(date);
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0);
    EXPECT_EQ(combo->toolTip(), date);
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("编辑框"))->toolTip(), date);
    hv::forms::setControlText(&window, QStringLiteral("编辑框"), QStringLiteral("甲"));
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("编辑框"))->toolTip(), QString());
}

// A drop-down's list is as wide as its longest item, however narrow the box.
TEST(FormBuilderTest, DropDownListsAreAsWideAsTheirItems) {
    QWidget window;
    hv::forms::buildControls(&window, {{hv::forms::ControlKind::Combo, QStringLiteral("组合框"),
                                        QStringLiteral("2009年"), QRect(0, 0, 40, 20)}});
    auto* combo = window.findChild<QComboBox*>(QStringLiteral("组合框"));
    const QString longest = QStringLiteral("二〇一九年（已结算的年份）");
    combo->addItems({QStringLiteral("2010年"), longest});
    for (const QString& item : {QStringLiteral("2009年"), longest}) {
        EXPECT_GT(combo->view()->minimumWidth(),
                  combo->fontMetrics().horizontalAdvance(item) + combo->view()->frameWidth());
    }
}

// Qt's file dialog speaks Chinese: its filter as the program writes it, once,
// and the type of a folder.
TEST(FileDialogTest, ShowsItsFilterOnceAndSpeaksChinese) {
    ASSERT_TRUE(hv::forms::loadChineseTranslations());
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"),
              QStringLiteral("文件夹"));
    QStringList filters;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
                for (int i = 0; i < types->count(); ++i) {
                    filters << types->itemText(i);
                }
            }
            dialog->reject();
        }
    });
    hv::forms::chooseFileToSave(nullptr, QStringLiteral("EXCEL文件（*.xls）|*.xls"));
    EXPECT_EQ(filters, QStringList{QStringLiteral("EXCEL文件（*.xls）")});
}

// A name typed with a double quote in the save dialog is the name saved,
// in the folder shown: Qt alone reads it as a list of quoted names and
// gives ".xls" for `q'uote".xls`.
TEST(FileDialogTest, ANameWithAQuoteIsSavedAsTyped) {
    QTemporaryDir folder;
    hv::forms::setModalHook([&](QDialog& shown) {
        auto* dialog = qobject_cast<QFileDialog*>(&shown);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(folder.path());
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        name->setFocus();
        hv::test::postText(name, QStringLiteral("q'uote\".xls"));
        hv::test::postKey(name, Qt::Key_Return);
    });
    const QString chosen =
        hv::forms::chooseFileToSave(nullptr, QStringLiteral("EXCEL文件（*.xls）|*.xls"));
    hv::forms::setModalHook(nullptr);
    EXPECT_EQ(chosen, folder.path() + QStringLiteral("/q'uote\".xls"));
}

// Goes to `folder` in Qt's file dialog and, once the folder is read, checks
// the row of the file `name` in the detail view: its size, type and date
// whole, and the date column inside the view.
void checkDetailsWhole(QDialog& shown, const QString& folder, const QString& name) {
    auto* dialog = qobject_cast<QFileDialog*>(&shown);
    ASSERT_NE(dialog, nullptr);
    auto* files = dialog->findChild<QFileSystemModel*>();
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(files, nullptr);
    ASSERT_NE(view, nullptr);
    dialog->findChild<QToolButton*>(QStringLiteral("detailModeButton"))->click();
    QSignalSpy read(files, &QFileSystemModel::directoryLoaded);
    dialog->setDirectory(folder);
    while (!read.contains(QVariantList{folder})) {
        ASSERT_TRUE(read.wait());
    }
    settle();
    const QModelIndex file = files->index(folder + QLatin1Char('/') + name);
    ASSERT_TRUE(file.isValid());
    EXPECT_EQ(file.siblingAtColumn(3).data().toString(), QStringLiteral("2026/12/28 20:58"));
    // Qt's item views draw a text a margin clear of either edge of its cell.
    const int margins =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    QHeaderView* header = view->header();
    for (int column = 1; column < header->count(); ++column) {
        const QString text = file.siblingAtColumn(column).data().toString();
        EXPECT_LE(view->fontMetrics().horizontalAdvance(text) + margins,
                  header->sectionSize(column))
            << text.toStdString();
    }
    const int lastColumn = header->count() - 1;
    EXPECT_LE(header->sectionViewportPosition(lastColumn) + header->sectionSize(lastColumn),
              view->viewport()->width());
}

// Qt's file dialog, to open or to save, shows a file's size, type and date
// whole in its detail view, the date a wide one as the program writes it
// (2026/12/28 20:58), under the program's skin.
TEST(FileDialogTest, ShowsEveryDetailButTheNameWhole) {
    ASSERT_TRUE(hv::forms::loadChineseTranslations());
    const hv::test::ProgramSkin skin;
    ASSERT_TRUE(skin.worn());
    // Qt's own settings (the view as the user last left it) in a fresh place.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    const auto restoreSettings = qScopeGuard([] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    });
    QTemporaryDir folder;
    const QString name = QStringLiteral("信徒人员名单.xls");
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(QByteArray(123456, 'x')), 123456);
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 28), QTime(20, 58)),
                                 QFileDevice::FileModificationTime));
    file.close();
    const QString filter = QStringLiteral("EXCEL文件（*.xls）|*.xls");
    const struct {
        const char* name;
        std::function<QString()> choose;
    } cases[] = {
        {"open", [&] { return hv::forms::chooseFileToOpen(nullptr, filter); }},
        {"save", [&] { return hv::forms::chooseFileToSave(nullptr, filter); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int shown = 0;
        hv::forms::setModalHook([&](QDialog& dialog) {
            ++shown;
            checkDetailsWhole(dialog, folder.path(), name);
            dialog.reject();
        });
        EXPECT_EQ(c.choose(), QString());
        hv::forms::setModalHook(nullptr);
        EXPECT_EQ(shown, 1);
    }
}

// How many pixels of `area` in `image` stand apart from its ground (its most
// common colour): the strokes of a text drawn there.
int inkIn(const QImage& image, const QRect& area) {
    QHash<QRgb, int> colours;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++colours[image.pixel(x, y)];
        }
    }
    QRgb ground = 0;
    for (auto c = colours.cbegin(); c != colours.cend(); ++c) {
        if (c.value() > colours.value(ground)) {
            ground = c.key();
        }
    }
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ink += std::abs(qGray(image.pixel(x, y)) - qGray(ground)) > 96 ? 1 : 0;
        }
    }
    return ink;
}

// Under the program's skin an open drop-down list, chosen from or typed
// into, shows each item readably, the chosen one on a ground of its own.
TEST(SkinTest, OpenDropDownsShowEveryItemAndMarkTheChosenOne) {
    const hv::test::ProgramSkin skin;
    ASSERT_TRUE(skin.worn());
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "typed into" : "chosen from");
        QWidget window;
        const hv::forms::Controls controls =
            hv::forms::buildControls(&window, {{hv::forms::ControlKind::Combo, "组合框_方式",
                                                "方式一\n方式二\n方式三", QRect(5, 5, 80, 20)}});
        auto* combo = controls.get<QComboBox>("组合框_方式");
        combo->setEditable(editable);
        combo->setCurrentIndex(1);
        window.show();
        combo->showPopup();
        settle();
        QAbstractItemView* view = combo->view();
        ASSERT_TRUE(view->isVisible());
        const QImage drawn = view->viewport()->grab().toImage();
        QList<QRgb> grounds;
        for (int row = 0; row < combo->count(); ++row) {
            const QRect item =
                view->visualRect(combo->model()->index(row, 0)).intersected(drawn.rect());
            EXPECT_GT(inkIn(drawn, item), 20) << "item " << row;
            grounds << drawn.pixel(item.right() - 2, item.center().y());
        }
        EXPECT_NE(grounds[1], grounds[0]);
        EXPECT_EQ(grounds[0], grounds[2]);
        combo->hidePopup();
    }
}

// Under the program's skin a drop-down box shows its whole text, beside its
// arrow: a list chosen from, and one typed into.
TEST(SkinTest, DropDownBoxesShowTheirWholeText) {
    const hv::test::ProgramSkin skin;
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "typed into" : "chosen from");
        QWidget window;
        const hv::forms::Controls controls = hv::forms::buildControls(
            &window,
            {{hv::forms::ControlKind::Combo, "组合框_年份", "2025年\n2026年", QRect(5, 5, 60, 20)},
             {hv::forms::ControlKind::Combo, "组合框_报表类型", "按月份生成\n按季度生成\n全部生成",
              QRect(70, 5, 80, 20)}});
        auto* year = controls.get<QComboBox>("组合框_年份");
        auto* kind = controls.get<QComboBox>("组合框_报表类型");
        year->setEditable(editable);
        kind->setEditable(editable);
        window.show();
        settle();
        for (QComboBox* combo : {year, kind}) {
            for (int i = 0; i < combo->count(); ++i) {
                combo->setCurrentIndex(i);
                QStyleOptionComboBox option;
                option.initFrom(combo);
                option.frame = combo->hasFrame();
                option.subControls = QStyle::SC_All;
                // Text room: a line edit's, or the field less a pixel either side.
                const int room = combo->lineEdit() != nullptr
                                     ? combo->lineEdit()->width() - 4
                                     : combo->style()
                                               ->subControlRect(QStyle::CC_ComboBox, &option,
                                                                QStyle::SC_ComboBoxEditField, combo)
                                               .width() -
                                           2;
                EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->currentText()), room)
                    << combo->currentText().toStdString();
            }
        }
    }
}

// A message box opens over the window in use, wide enough for its title.
TEST(MessageBoxTest, OpensOverItsWindowWithItsWholeTitle) {
    QWidget window;
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    const QString title = QStringLiteral("一个相当长的信息框标题，必须完整地显示出来");
    const QWidget* over = nullptr;
    int width = -1;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            over = box->parentWidget();
            width = box->width();
            box->done(0);
        }
    });
    hv::forms::messageBox(QStringLiteral("好"), hv::forms::MessageIcon::Information,
                          hv::forms::MessageButtons::Ok, title);
    EXPECT_EQ(over, &window);
    EXPECT_GT(width, QFontMetrics(QApplication::font()).horizontalAdvance(title));
}

}  // namespace
