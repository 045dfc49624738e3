// The change protocol shared by the project records: store a differing value, announce it
// with the field's signal, then ask the project to count as unsaved.
#pragma once

namespace tavrimond {

namespace RecordSetter {

// Record must have a saveRequest() signal; changed is the field's change signal.
template <typename Record, typename Value, typename Signal>
void set(Record* record, Value& field, const Value& value, Signal changed) {
    if (field == value)
        return;
    field = value;
    emit(record->*changed)();
    emit record->saveRequest();
}

} // namespace RecordSetter

} // namespace tavrimond
