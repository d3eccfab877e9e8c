/*
 * gtest PrintTo overloads for four Qt types, declared in Qt's namespace so argument-dependent
 * lookup finds them when an assertion prints a value.
 */
#pragma once

// Readable test failures for Qt values.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral("|")).toStdString() << ']';
}
inline void PrintTo(const QDate& date, std::ostream* os) {
    *os << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string("(no date)"));
}
// Only the first 32 bytes are shown, in hex, beside the whole size.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << "bytes(" << bytes.size() << "):" << bytes.left(32).toHex().toStdString();
}
QT_END_NAMESPACE
