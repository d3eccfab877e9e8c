#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "runtime/core/export.h"

namespace hv::report {

// A report template (.grf): a JSON document of this form, every member
// but "columns" optional:
//
//   { "format": "halvorin-report 1",
//     "orientation": "landscape" | "portrait",
//     "boxes": ["系统信息", "副标题"],           static boxes under the title
//     "columns": [{"field": "编号", "caption": "编号", "width": 12,
//                  "kind": "text" | "date" | "photo"}],   width in mm
//     "rowHeight": 7,                                      mm; photo rows grow
//     "photoHeight": 30,                                   mm
//     "group": {"field": "收入来源", "sums": ["收入金额"]},  subtotals per value
//     "totals": {"count": true, "sums": ["收入金额"]} }
struct Column {
    QString field;
    QString caption;
    double width = 20;
    enum class Kind { Text, Date, Photo } kind = Kind::Text;
};

struct ReportTemplate {
    bool landscape = true;
    QStringList boxes;
    QList<Column> columns;
    double rowHeight = 7;
    double photoHeight = 30;
    QString groupField;
    QStringList groupSums;
    bool totalCount = false;
    QStringList totalSums;

    bool hasPhoto() const;
};

// Reads a template file; false (and `error`) when it is missing or malformed.
HV_API bool loadTemplate(const QString& path, ReportTemplate* out, QString* error);

}  // namespace hv::report
