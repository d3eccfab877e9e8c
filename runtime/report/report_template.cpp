/*
 * Reads a report template from a JSON file into a ReportTemplate. loadTemplate parses the file,
 * rejects it unless its root holds a "columns" array, and fills each setting from its key, falling
 * back to the struct's own defaults. The page orientation, boxes, row heights, columns, group
 * field and sums, and totals are all read this way. The result is written to `out` only when
 * loading succeeds.
 */
#include "runtime/report/report_template.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace hv::report {
namespace {

// A missing or non-array value gives an empty list; an item that is no string becomes an empty
// string.
QStringList texts(const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& item : value.toArray()) {
        list << item.toString();
    }
    return list;
}

}  // namespace

bool ReportTemplate::hasPhoto() const {
    return std::any_of(columns.begin(), columns.end(),
                       [](const Column& c) { return c.kind == Column::Kind::Photo; });
}

bool loadTemplate(const QString& path, ReportTemplate* out, QString* error) {
    QFile file(path);
    // On failure `error` must point somewhere, since it is written without a check.
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path;
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    const QJsonObject root = document.object();
    // A document whose root is no object reads as an empty object, so the "columns" check rejects
    // it too.
    if (parse.error != QJsonParseError::NoError ||
        !root.value(QStringLiteral("columns")).isArray()) {
        *error = path + QStringLiteral(": not a report template");
        return false;
    }
    ReportTemplate made;
    // Any orientation but "portrait", a missing one included, gives landscape.
    made.landscape =
        root.value(QStringLiteral("orientation")).toString() != QLatin1String("portrait");
    made.boxes = texts(root.value(QStringLiteral("boxes")));
    // A missing or non-numeric key keeps the default the struct already holds.
    made.rowHeight = root.value(QStringLiteral("rowHeight")).toDouble(made.rowHeight);
    made.photoHeight = root.value(QStringLiteral("photoHeight")).toDouble(made.photoHeight);
    for (const QJsonValue& item : root.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject column = item.toObject();
        Column made_column;
        made_column.field = column.value(QStringLiteral("field")).toString();
        // Without a caption, the column is headed by its field name.
        made_column.caption = column.value(QStringLiteral("caption")).toString(made_column.field);
        made_column.width = column.value(QStringLiteral("width")).toDouble(made_column.width);
        const QString kind = column.value(QStringLiteral("kind")).toString();
        // An unknown or missing kind is read as a text column.
        made_column.kind = kind == QLatin1String("photo")  ? Column::Kind::Photo
                           : kind == QLatin1String("date") ? Column::Kind::Date
                                                           : Column::Kind::Text;
        made.columns.append(made_column);
    }
    const QJsonObject group = root.value(QStringLiteral("group")).toObject();
    made.groupField = group.value(QStringLiteral("field")).toString();
    made.groupSums = texts(group.value(QStringLiteral("sums")));
    const QJsonObject totals = root.value(QStringLiteral("totals")).toObject();
    made.totalCount = totals.value(QStringLiteral("count")).toBool();
    made.totalSums = texts(totals.value(QStringLiteral("sums")));
    *out = made;
    return true;
}

}  // namespace hv::report
