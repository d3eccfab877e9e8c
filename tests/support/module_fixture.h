#pragma once

#include <gtest/gtest.h>
#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidgetList>
#include <functional>
#include <string>
#include <vector>

#include "runtime/data/connection.h"
#include "tests/support/forms_harness.h"
#include "tests/support/program_folder_fixture.h"

namespace hv::forms {
class ReportList;
}

namespace hv::test {

// Names the tests over a library by its file name without ".so"; the
// parameter is that file name, or has it as `library`.
struct LibraryTestName {
    static std::string of(const char* library);
    std::string operator()(const ::testing::TestParamInfo<const char*>& info) const {
        return of(info.param);
    }
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return of(info.param.library);
    }
};

// Drives a real module library in-process: loads it from the built program
// folder (or from an absolute path), opens its main window through the module entry, and acts in
// its modal windows through the modal hook. The program folder is the test's own, with the built
// style and report folders beside its database.
class ModuleTest : public ProgramFolderTest {
  public:
    explicit ModuleTest(QString library) : library_(std::move(library)) {}

    void SetUp() override;
    void TearDown() override;

    // The module's entries, bound from the library.
    void* entry(const char* name) const;
    // Calls the open entry and returns the module's main window; another
    // library of the program folder may be named, working on the same data.
    QWidget* openModule(const char* otherLibrary = nullptr);
    // Closes the module's main window and lets it be deleted.
    void closeModule();
    QWidget* mainWindow() const { return window_; }

    // The module information text, from the library's own entry.
    QString versionText() const;

    forms::ReportList& list(QWidget* window = nullptr) const;
    QStringList captions(QWidget* window = nullptr) const;
    QList<int> columnWidths(QWidget* window = nullptr) const;
    // The widths a list shows for columns declared `declared` wide: each at
    // least as wide as its caption, a date column as the widest date, a
    // column of numbers, codes or short texts as its longest listed one.
    QList<int> listedWidths(const QList<int>& declared, QWidget* window = nullptr) const;
    // A window has its designed size, wider only by the room its boxes need
    // for a whole date or the longest value of their kind, and the gaps kept
    // beside them.
    static void expectDesignedSize(const QWidget& window, QSize designed);
    static constexpr int kRoomForAValue = 48;
    static constexpr int kRoomForGaps = 24;
    QList<QStringList> rows(QWidget* window = nullptr) const;
    QStringList column(int index, QWidget* window = nullptr) const;
    // Clicks the toolbar button with this caption.
    void clickTool(const QString& caption, const QString& toolbar = QStringLiteral("工具条"));
    void selectRow(int row);

    // Runs `act` inside the next modal window, then closes it if still open.
    void inNextModal(std::function<void(QDialog&)> act);
    static void type(QWidget* window, const QString& control, const QString& text);
    // Gives a control the keyboard focus as a window manager and a user do:
    // its window is shown and activated, then the control takes the focus
    // with the focus event a desktop sends (a list then has a current row).
    static void focus(QWidget* control);
    // Types a text into a control as an input method commits it (how
    // Chinese is typed), so that the control reacts as to a user.
    static void commitText(QWidget* control, const QString& text);
    // A click of the left mouse button at a point of a widget (a list's
    // viewport, for a row), pressed and released as a user does.
    static void mouseClick(QWidget* target, const QPoint& at);
    static void click(QWidget* window, const QString& button);
    // A double click of the left mouse button on a row of a list, as a
    // user's mouse sends it: press, release, double click, release.
    static void doubleClickRow(forms::ReportList& list, int row);
    // A key pressed and released on the widget that has the focus.
    static void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The items a combo box offers; none where there is no such box.
    static QStringList comboItems(const QWidget& window, const QString& combo);

    data::数据库连接& db() { return db_; }
    // Field 0 of each row of a query, its values bound to the "?" places.
    QStringList values(const QString& sql, const QVariantList& params = {});
    // Adds a row of these values, in field order, to a table.
    void insertRow(const QString& table, const QVariantList& values);
    // Gives every table without rows (but 菜单表) `rows` rows of the kinds
    // its fields take: numbers 1, 2 …, dates from `firstDate` on, texts
    // "值1" … (or `textOf` each text field and row), the default photograph.
    using SampleText = QString (*)(const QString& field, int row);
    void fillEmptyTables(int rows, const QDate& firstDate, SampleText textOf = nullptr);
    // The fields of the record at a position of a table, as text: those
    // named, or every field in table order.
    QStringList recordTexts(const QString& table, int position, const QStringList& fields = {});

    FormsHarness user;
    // The current user handed to the open entry.
    QString currentUser = QStringLiteral("超级管理员");

  private:
    QString library_;
    void* handle_ = nullptr;
    QPointer<QWidget> window_;  // the module may close and delete it
    data::数据库连接 db_;
};

// Every module library of the built program folder: a module that lands
// later is found without a change to the tests that use this.
std::vector<std::string> builtModuleLibraries();

// A test run once for each module library (its parameter, a file name),
// with a runtime folder of its own (the single-instance lock lives there).
class EveryModuleTest : public ModuleTest, public ::testing::WithParamInterface<std::string> {
  public:
    EveryModuleTest() : ModuleTest(QString::fromStdString(GetParam())) {}

    void SetUp() override;

    // Calls the module's unified entry as the host does for the super
    // administrator; gives the window it showed, nullptr when none.
    QWidget* openAsHost();
    // The windows on screen, popup menus left out.
    static QWidgetList visibleWindows();
    // Lets pending events run and deleted windows go.
    static void settle();

  private:
    QTemporaryDir runtime_;
};

}  // namespace hv::test
