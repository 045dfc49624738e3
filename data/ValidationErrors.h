// The messages of one validation and an optional heading for them.
#pragma once

#include <QList>
#include <QString>

namespace tavrimond {

struct ValidationErrors {
    QList<QString> errors;
    QString title;
};

} // namespace tavrimond
