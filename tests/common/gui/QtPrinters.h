// Readable failure messages for Qt values in the widget tests.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& value, std::ostream* os) {
    *os << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QStringList& value, std::ostream* os) {
    *os << '[' << value.join(", ").toStdString() << ']';
}

inline void PrintTo(const QSize& value, std::ostream* os) {
    *os << value.width() << 'x' << value.height();
}
