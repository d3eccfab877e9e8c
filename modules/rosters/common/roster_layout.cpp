#include "modules/rosters/common/roster_layout.h"

#include <QSet>

namespace hv::rosters {

QString 字段标签(const QString& field) {
    if (field.size() == 2) {
        return field.left(1) + QStringLiteral("    ") + field.right(1) + QStringLiteral("：");
    }
    return field + QStringLiteral("：");
}

bool 是字典字段(const QString& field) {
    static const QSet<QString> dictionaries = {
        QStringLiteral("性别"),     QStringLiteral("职务"),     QStringLiteral("婚姻情况"),
        QStringLiteral("籍贯"),     QStringLiteral("学历"),     QStringLiteral("职业"),
        QStringLiteral("侍奉类别"), QStringLiteral("侍奉岗位"), QStringLiteral("受洗情况"),
    };
    return dictionaries.contains(field);
}

QString 控件名(const QString& field) {
    return (是字典字段(field) ? QStringLiteral("组合框_") : QStringLiteral("编辑框_")) + field;
}

QList<forms::ControlSpec> 输入(const QString& field, int labelX, int boxX, int row,
                               const Grid& grid) {
    const int y = grid.top + (row - 1) * grid.pitch;
    const forms::ControlKind kind =
        是字典字段(field) ? forms::ControlKind::Combo : forms::ControlKind::Edit;
    return {
        {forms::ControlKind::Label, QString(), 字段标签(field),
         QRect(labelX, y + 3, boxX - labelX, 16), grid.group},
        {kind, 控件名(field), QString(), QRect(boxX, y, 80, 20), grid.group},
    };
}

QList<frame::FieldBinding> 绑定(const QStringList& fields) {
    QList<frame::FieldBinding> bindings;
    for (const QString& field : fields) {
        bindings.append(
            {field, field == QStringLiteral("照片") ? QStringLiteral("图片框1") : 控件名(field)});
    }
    return bindings;
}

QList<frame::Picker> 字典(const QStringList& fields) {
    QList<frame::Picker> pickers;
    for (const QString& field : fields) {
        pickers.append({控件名(field), QStringLiteral("字典_") + field});
    }
    return pickers;
}

}  // namespace hv::rosters
