// The messages of one validation and an optional heading for them.
#pragma once

#include <QList>
#include <QString>

struct ValidationErrors {
    QList<QString> errors;
    QString title;
};
