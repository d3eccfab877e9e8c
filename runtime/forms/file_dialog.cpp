#include "runtime/forms/file_dialog.h"

#include <QFileDialog>
#include <QRegularExpression>

#include "runtime/core/program_folder.h"
#include "runtime/forms/message_box.h"

namespace hv::forms {
namespace {

// The descriptions name their patterns already ("EXCEL文件（*.xls）"): the
// patterns Qt reads are not shown a second time.
constexpr QFileDialog::Options kOptions = QFileDialog::HideNameFilterDetails;

FileDialogResponder& responder() {
    static FileDialogResponder installed;
    return installed;
}

}  // namespace

QString dialogFilter(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.[A-Za-z0-9*]+"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString source = i + 1 < parts.size() ? parts[i + 1] : description;
        QStringList patterns;
        for (auto match = pattern.globalMatch(source); match.hasNext();) {
            patterns << match.next().captured();
        }
        entries << (patterns.isEmpty() ? description
                                       : description + QStringLiteral(" (") +
                                             patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

void setFileDialogResponder(FileDialogResponder installed) {
    responder() = std::move(installed);
}

QString chooseFileToOpen(QWidget* parent, const QString& filter) {
    if (responder()) {
        return responder()(false, filter);
    }
    return QFileDialog::getOpenFileName(parent, QString(), QString(), dialogFilter(filter), nullptr,
                                        kOptions);
}

QString chooseFileToSave(QWidget* parent, const QString& filter) {
    const QString path =
        responder() ? responder()(true, filter)
                    : QFileDialog::getSaveFileName(parent, QString(), QString(),
                                                   dialogFilter(filter), nullptr, kOptions);
    // The records themselves: a workbook or a PDF there would replace them.
    if (!path.isEmpty() && liesWithTheDatabase(path)) {
        messageBox(kNotWithTheDatabase, MessageIcon::Stop);
        return QString();
    }
    return path;
}

}  // namespace hv::forms
