#pragma once

#include "platform/core/Id.h"
#include "platform/core/SlotTable.h"

namespace vexa {

// The table behind weak references: each live scene object and component holds one slot; a
// reference keeps the handle and reads as empty once its slot has moved on.
class Handles {
public:
    static ObjectId Acquire(void* target);
    static void Release(ObjectId id);
    // Makes the handle read as gone without freeing the slot (pending destruction).
    static void Retire(ObjectId id);
    static void* Resolve(ObjectId id) {
        const Entry* entry = Table().Find(id);
        return entry && !entry->retired ? entry->target : nullptr;
    }
    // Like Resolve, but still answers for a target whose destruction is pending.
    static void* ResolveRetired(ObjectId id);

private:
    struct Entry {
        void* target = nullptr;
        bool retired = false;
    };
    static SlotTable<Entry>& Table();
};

} // namespace vexa
