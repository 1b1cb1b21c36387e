/*
 * Maps object ids to raw pointers in one shared table; an id is acquired, perhaps retired, then
 * released.
 */
#include "platform/scene/Handles.h"

namespace vexa {

SlotTable<Handles::Entry>& Handles::Table() {
    static SlotTable<Entry> table = [] {
        SlotTable<Entry> t;
        t.Reserve(4096);
        return t;
    }();
    return table;
}

ObjectId Handles::Acquire(void* target) { return Table().Emplace(Entry{target, false}); }

void Handles::Release(ObjectId id) { Table().Erase(id); }

void Handles::Retire(ObjectId id) {
    if (Entry* entry = Table().Find(id)) entry->retired = true;
}

// Ignores the retired flag, so a retired id still yields its target; an id not found gives null.
void* Handles::ResolveRetired(ObjectId id) {
    const Entry* entry = Table().Find(id);
    return entry ? entry->target : nullptr;
}

} // namespace vexa
