// Registry-backed enumeration values: an id for comparisons, a name stored in files and
// settings, and a label shown to the user. Each value class T derives from Enum<T>.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace tavrimond {

template <typename T> class Enum {
public:
    // Builds and registers a value; used only for the static constants of T.
    Enum(int id, const QString& name, const QString& label) : m_id(id), m_name(name), m_label(label) {
        // The registry keeps non-const pointers for map(); the constants themselves are const.
        map().insert(id, const_cast<T*>(static_cast<const T*>(this)));
        list().append(static_cast<const T*>(this));
    }

    // Copies hold the same id, name and label but are not registered.
    Enum(const Enum&) = default;
    Enum& operator=(const Enum&) = default;

    int id() const { return m_id; }
    QString name() const { return m_name; }
    QString label() const { return m_label; }

    // Values are the same choice when their ids are equal; name and label do not matter.
    bool operator==(const Enum& other) const { return m_id == other.m_id; }
    bool operator!=(const Enum& other) const { return m_id != other.m_id; }

    static QMap<int, T*>& map() {
        static QMap<int, T*> registry;
        return registry;
    }

    // All registered values in the order in which they were built.
    static QList<const T*>& list() {
        static QList<const T*> registry;
        return registry;
    }

    // The registered value with that id, or null.
    static const T* get(int id) { return map().value(id, nullptr); }

    // The first registered value whose name equals the text exactly, or null.
    static const T* findByName(const QString& name) {
        for (const T* value : list()) {
            if (value->name() == name)
                return value;
        }
        return nullptr;
    }

private:
    int m_id;
    QString m_name;
    QString m_label;
};

} // namespace tavrimond
