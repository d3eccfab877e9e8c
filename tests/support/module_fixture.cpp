/*
 * Gives tests a program folder with one module library loaded by dlopen, the shared style and 报表
 * folders linked in, and its database open. Tests call openModule to run the library's unified
 * call entry and record the module window it shows. The list, input and click helpers then act on
 * that window by direct calls and synthetic Qt events, and the database helpers read and fill
 * tables through 记录集. TearDown clears the modal hook, closes the window and only then closes the
 * database. EveryModuleTest adds a private XDG_RUNTIME_DIR and opens a module as 超级管理员.
 */
#include "tests/support/module_fixture.h"
#include "tests/support/build_paths.h"

#include "runtime/text/dates.h"

#include <dlfcn.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "runtime/core/entries.h"
#include "runtime/data/record_set.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/text_fit.h"
#include "runtime/forms/tool_bar.h"
#include "runtime/text/dates.h"
#include "runtime/text/gb18030.h"

namespace hv::test {

// Keeps the part before the first dot, so "mod_a.so" gives "mod_a".
std::string LibraryTestName::of(const char* library) {
    return QString::fromUtf8(library).section(QLatin1Char('.'), 0, 0).toStdString();
}

void ModuleTest::SetUp() {
    // The base class runs first, so folder() and the database exist before anything is linked or
    // opened.
    ProgramFolderTest::SetUp();
    // Links, not copies, so each program folder sees the built style and 报表 folders.
    for (const QString& shared : {QStringLiteral("style"), QStringLiteral("报表")}) {
        ASSERT_TRUE(QFile::link(hv::test::appDir() + QStringLiteral("/") + shared,
                                folder() + QLatin1Char('/') + shared));
    }
    const QString& name = library_;
    const QString path =
        QDir::isAbsolutePath(name) ? name : hv::test::appDir() + QStringLiteral("/") + name;
    // RTLD_NOW resolves every symbol at load, so a missing one fails here with a dlerror message.
    // RTLD_NODELETE keeps the library mapped even after a dlclose.
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NODELETE);
    ASSERT_NE(handle_, nullptr) << dlerror();
    ASSERT_TRUE(db_.open(databasePath(), password()));
}

void ModuleTest::TearDown() {
    // Cleared first, so a hook left by an unused inNextModal cannot act on a dialog shown while
    // the window closes.
    forms::setModalHook(nullptr);
    // The window closes while the database is still open, so anything it does on closing still
    // finds the database.
    closeModule();
    db_.close();
    ProgramFolderTest::TearDown();
}

void ModuleTest::closeModule() {
    if (window_ != nullptr) {
        window_->close();
        QApplication::processEvents();
        // processEvents alone does not run deleteLater deletions, so they are delivered here.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window_ = nullptr;
    }
}

// Returns null when the loaded library has no such symbol.
void* ModuleTest::entry(const char* name) const {
    return dlsym(handle_, name);
}

// A name other than the fixture's library is loaded from appDir as well. Its handle is never
// closed.
QWidget* ModuleTest::openModule(const char* otherLibrary) {
    void* library = handle_;
    if (otherLibrary != nullptr) {
        const QString path = hv::test::appDir() + QStringLiteral("/") + QLatin1String(otherLibrary);
        library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NODELETE);
        if (library == nullptr) {
            return nullptr;
        }
    }
    auto* open = reinterpret_cast<UnifiedCallEntry>(dlsym(library, kUnifiedCallEntry));
    // A user name GB18030 cannot carry is passed as an empty string.
    const QByteArray user = toGb18030(currentUser).value_or(QByteArray());
    // The windows visible before the call tell a new module window from one already open.
    QList<QWidget*> before;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible()) {
            before << top;
        }
    }
    // A missing entry or a zero return gives null and leaves window_ as it was.
    if (open == nullptr || open(0, 0, user.constData(), 0) == 0) {
        return nullptr;
    }
    // The module's window: the one that came, or the open one brought forward.
    window_ = nullptr;
    // A visible top-level window named 窗口 that was not open before wins; with several new ones,
    // the last wins. With no new one, the first window already open under that name is taken.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->objectName() == QStringLiteral("窗口") &&
            (window_ == nullptr || !before.contains(top))) {
            window_ = top;
        }
    }
    return window_;
}

QString ModuleTest::versionText() const {
    auto* version = reinterpret_cast<TextEntry>(entry(kVersionInfoEntry));
    // The entry returns GB18030 bytes; a library without it gives an empty string.
    return version == nullptr ? QString() : fromGb18030(QByteArray(version()));
}

// With no window given, the module window is used. The list named 超级列表框1 must exist, since the
// result is dereferenced unchecked.
forms::ReportList& ModuleTest::list(QWidget* window) const {
    return *(window == nullptr ? window_.data() : window)
                ->findChild<forms::ReportList*>(QStringLiteral("超级列表框1"));
}

QStringList ModuleTest::captions(QWidget* window) const {
    return list(window).columnCaptions();
}

QList<int> ModuleTest::columnWidths(QWidget* window) const {
    forms::ReportList& view = list(window);
    QList<int> widths;
    for (int j = 0; j < view.columnCount(); ++j) {
        widths << view.columnWidth(j);
    }
    return widths;
}

// Works out the width each column should have after listing. A declared width of 0 stays 0. Every
// other column is at least as wide as its header hint. A date column fits the widest date text.
// Any other column fits each cell that is shown whole, but never needs more than the width of 24
// zeros.
QList<int> ModuleTest::listedWidths(const QList<int>& declared, QWidget* window) const {
    forms::ReportList& view = list(window);
    const int wholeDate = view.columnWidthFor(年月日文本(forms::widestDate(view.font())));
    const int longestCode = view.columnWidthFor(QString(24, QLatin1Char('0')));
    // A number, a code or a short text (a birthplace, a schooling): shown whole.
    constexpr int kShortText = 8;
    // A cell is shown whole when it has at most 8 characters, or is ASCII without a space. For
    // example, "北京市朝阳区" counts, while a 10-character Chinese phrase does not widen its column.
    const auto showsWhole = [](const QString& text) {
        return !text.isEmpty() && (text.size() <= kShortText ||
                                   (!text.contains(QLatin1Char(' ')) &&
                                    std::all_of(text.cbegin(), text.cend(),
                                                [](QChar c) { return c.unicode() < 128; })));
    };
    QList<int> widths = declared;
    for (int j = 0; j < widths.size() && j < view.columnCount(); ++j) {
        if (widths[j] == 0) {
            continue;
        }
        widths[j] = std::max(widths[j], view.header()->sectionSizeHint(j));
        if (namesADate(view.columnCaption(j))) {
            widths[j] = std::max(widths[j], wholeDate);
            continue;
        }
        for (int row = 0; row < view.rowCount(); ++row) {
            if (showsWhole(view.cell(row, j))) {
                widths[j] = std::max(widths[j],
                                     std::min(view.columnWidthFor(view.cell(row, j)), longestCode));
            }
        }
    }
    return widths;
}

// The height must match the design exactly. The width may grow by at most kRoomForAValue plus
// kRoomForGaps.
void ModuleTest::expectDesignedSize(const QWidget& window, QSize designed) {
    EXPECT_EQ(window.height(), designed.height()) << window.windowTitle().toStdString();
    EXPECT_GE(window.width(), designed.width()) << window.windowTitle().toStdString();
    EXPECT_LE(window.width(), designed.width() + kRoomForAValue + kRoomForGaps)
        << window.windowTitle().toStdString();
}

QList<QStringList> ModuleTest::rows(QWidget* window) const {
    forms::ReportList& view = list(window);
    QList<QStringList> all;
    for (int r = 0; r < view.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < view.columnCount(); ++c) {
            cells << view.cell(r, c);
        }
        all << cells;
    }
    return all;
}

// QStringList::value gives an empty string for a row shorter than index.
QStringList ModuleTest::column(int index, QWidget* window) const {
    QStringList cells;
    for (const QStringList& row : rows(window)) {
        cells << row.value(index);
    }
    return cells;
}

// Emits buttonClicked for the first button with that caption, without going through a widget
// click. It needs an open module window.
void ModuleTest::clickTool(const QString& caption, const QString& toolbarName) {
    auto* toolbar = window_->findChild<forms::ToolBar*>(toolbarName);
    for (int i = 0; i < toolbar->buttonCount(); ++i) {
        if (toolbar->caption(i) == caption) {
            emit toolbar->buttonClicked(i);
            return;
        }
    }
    ADD_FAILURE() << "no toolbar button " << caption.toStdString();
}

void ModuleTest::selectRow(int row) {
    list().selectRow(row);
}

// One-shot: the hook removes itself before act runs, so a dialog that act opens is not caught
// again. The dialog is then rejected, so the modal call returns.
void ModuleTest::inNextModal(std::function<void(QDialog&)> act) {
    forms::setModalHook([act](QDialog& dialog) {
        forms::setModalHook(nullptr);
        act(dialog);
        dialog.reject();
    });
}

// Sets the text directly, with no key events. QLineEdit::setText emits textChanged but not
// textEdited.
void ModuleTest::type(QWidget* window, const QString& control, const QString& text) {
    QWidget* target = window->findChild<QWidget*>(control);
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        edit->setText(text);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(target)) {
        memo->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(target)) {
        combo->setEditText(text);
    } else {
        ADD_FAILURE() << "no input " << control.toStdString();
    }
}

void ModuleTest::focus(QWidget* control) {
    QWidget* window = control->window();
    // The window is shown and activated so that it accepts focus. processEvents then delivers the
    // focus events.
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

// Delivers text the way an input method commits it, after the control has focus.
void ModuleTest::commitText(QWidget* control, const QString& text) {
    focus(control);
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(control, &typed);
}

void ModuleTest::mouseClick(QWidget* target, const QPoint& at) {
    // Qt mouse events carry both the local and the global position of the click.
    const QPointF global = target->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Sends press, release, double-click and release at the centre of the row's first cell. The
// position is in viewport coordinates, since the viewport receives the events.
void ModuleTest::doubleClickRow(forms::ReportList& list, int row) {
    QWidget* viewport = list.viewport();
    const QPointF at = list.visualRect(list.model()->index(row, 0)).center();
    const QPointF global = viewport->mapToGlobal(at);
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

void ModuleTest::pressKey(int key, Qt::KeyboardModifiers modifiers) {
    // Keys go to whichever widget has focus, so one must have it.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

void ModuleTest::click(QWidget* window, const QString& button) {
    auto* target = window->findChild<QAbstractButton*>(button);
    if (target == nullptr) {
        ADD_FAILURE() << "no button " << button.toStdString();
        return;
    }
    target->click();
}

// A missing combo box gives an empty list rather than a failure.
QStringList ModuleTest::comboItems(const QWidget& window, const QString& combo) {
    QStringList items;
    if (const auto* box = window.findChild<QComboBox*>(combo)) {
        for (int i = 0; i < box->count(); ++i) {
            items << box->itemText(i);
        }
    }
    return items;
}

// Returns the first column of every row. A query that fails to open records a test failure and
// still returns what it has.
QStringList ModuleTest::values(const QString& sql, const QVariantList& params) {
    data::记录集 records;
    records.bind(db_);
    QStringList found;
    EXPECT_TRUE(records.open(sql, data::OpenKind::Sql, params)) << sql.toStdString();
    for (; !records.eof(); records.next()) {
        found << records.text(0);
    }
    return found;
}

void ModuleTest::insertRow(const QString& table, const QVariantList& values) {
    // Values are given in the table's column order, with one placeholder each.
    const QStringList places(values.size(), QStringLiteral("?"));
    EXPECT_TRUE(db_.execute(QStringLiteral("insert into ") + table + QStringLiteral(" values (") +
                                places.join(QLatin1Char(',')) + QLatin1Char(')'),
                            values))
        << db_.lastError().toStdString();
}

// Fills only tables with no rows, skipping SQLite's own tables and 菜单表. Primary key columns are
// left out of the insert. Each other column gets a value chosen by its declared type prefix: INT
// gets the row number and DATE gets firstDate plus row − 1 in ISO form. BLOB gets the style photo,
// and any other type gets textOf or 值N. For example, three rows from 2009-11-08 get dates
// 2009-11-08, 2009-11-09 and 2009-11-10.
void ModuleTest::fillEmptyTables(int rows, const QDate& firstDate, SampleText textOf) {
    QFile picture(hv::test::appDir() + QStringLiteral("/style/1/touxiang.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    const QByteArray photo = picture.readAll();
    const QStringList tables =
        values(QStringLiteral("select name from sqlite_master where type = 'table' and name "
                              "not like 'sqlite%' and name <> '菜单表'"));
    for (const QString& table : tables) {
        if (values(QStringLiteral("select count(*) from ") + data::quoteName(table)) !=
            QStringList{QStringLiteral("0")}) {
            continue;
        }
        data::记录集 info;
        info.bind(db_);
        ASSERT_TRUE(info.open(
            QStringLiteral("PRAGMA table_info(") + data::quoteName(table) + QLatin1Char(')'),
            data::OpenKind::Sql));
        QStringList fields;
        QStringList columns;
        QStringList kinds;
        for (; !info.eof(); info.next()) {
            // Only columns with pk == 0 are filled.
            if (info.integer(QStringLiteral("pk")) == 0) {
                fields << info.text(QStringLiteral("name"));
                columns << data::quoteName(fields.last());
                kinds << info.text(QStringLiteral("type")).toUpper();
            }
        }
        for (int row = 1; row <= rows; ++row) {
            QVariantList rowValues;
            for (qsizetype i = 0; i < kinds.size(); ++i) {
                const QString& kind = kinds[i];
                // Prefix tests let INTEGER match INT and DATETIME match DATE.
                if (kind.startsWith(QLatin1String("INT"))) {
                    rowValues << row;
                } else if (kind.startsWith(QLatin1String("DATE"))) {
                    rowValues << firstDate.addDays(row - 1).toString(Qt::ISODate);
                } else if (kind.startsWith(QLatin1String("BLOB"))) {
                    rowValues << photo;
                } else if (textOf != nullptr) {
                    rowValues << textOf(fields[i], row);
                } else {
                    rowValues << QStringLiteral("值%1").arg(row);
                }
            }
            const QStringList places(columns.size(), QStringLiteral("?"));
            ASSERT_TRUE(db_.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                                        .arg(data::quoteName(table), columns.join(QLatin1Char(',')),
                                             places.join(QLatin1Char(','))),
                                    rowValues))
                << table.toStdString();
        }
    }
}

// Moves to position in the whole table. An empty field list gives every field of that record;
// otherwise only the named fields, in the given order.
QStringList ModuleTest::recordTexts(const QString& table, int position, const QStringList& fields) {
    data::记录集 records;
    records.bind(db_);
    EXPECT_TRUE(records.open(table, data::OpenKind::Table));
    records.move(position);
    QStringList texts;
    if (fields.isEmpty()) {
        for (int j = 0; j < records.fieldCount(); ++j) {
            texts << records.text(j);
        }
    }
    for (const QString& field : fields) {
        texts << records.text(field);
    }
    return texts;
}

// File names only, sorted by name, of each mod_*.so in the program folder.
std::vector<std::string> builtModuleLibraries() {
    std::vector<std::string> found;
    const QStringList files =
        QDir(hv::test::appDir()).entryList({QStringLiteral("mod_*.so")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        found.push_back(file.toStdString());
    }
    return found;
}

void EveryModuleTest::SetUp() {
    ASSERT_TRUE(runtime_.isValid());
    // Set before the base SetUp, so the module and Qt see this temporary folder during the test.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    ModuleTest::SetUp();
}

// The return value of the entry is ignored. The result is the first visible new window of any
// name, found after pending events and deletions have run.
QWidget* EveryModuleTest::openAsHost() {
    auto* unified = reinterpret_cast<UnifiedCallEntry>(entry(kUnifiedCallEntry));
    if (unified == nullptr) {
        return nullptr;
    }
    const QWidgetList before = visibleWindows();
    const QByteArray name = toGb18030(QStringLiteral("超级管理员")).value_or(QByteArray());
    unified(0, 0, name.constData(), 0);
    settle();
    for (QWidget* window : visibleWindows()) {
        if (!before.contains(window)) {
            return window;
        }
    }
    return nullptr;
}

QWidgetList EveryModuleTest::visibleWindows() {
    QWidgetList shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Popup menus are top-level widgets too, so they are left out.
        if (window->isVisible() && qobject_cast<QMenu*>(window) == nullptr) {
            shown << window;
        }
    }
    return shown;
}

void EveryModuleTest::settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace hv::test
