// Test helper: records every signal of the watched objects, in emission order, as
// "ClassName::signalName", so that whole notification chains can be compared at once.
#pragma once

#include "QtPrinters.h"

#include <QMetaMethod>
#include <QObject>
#include <QStringList>

namespace tavrimond {

class SignalRecorder : public QObject {
    Q_OBJECT

public:
    // Watches all signals that obj declares (those of QObject itself are left out).
    void watch(const QObject* obj) {
        const QMetaObject* meta = obj->metaObject();
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("record()"));
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                connect(obj, method, this, slot, Qt::DirectConnection);
        }
    }

    QStringList events;

public slots:
    void record() {
        const QObject* from = sender();
        const QMetaMethod method = from->metaObject()->method(senderSignalIndex());
        // Recorded without the namespace, as the expectations name the records.
        const QString recordName = QString::fromLatin1(from->metaObject()->className()).section(QLatin1String("::"), -1);
        events << QString("%1::%2").arg(recordName, QString::fromLatin1(method.name()));
    }
};

} // namespace tavrimond
