/*
 * Collects copied references in the sink of the innermost live CloneContext. Each context restores
 * its predecessor's sink, so nested contexts must end in reverse order.
 */
#include "platform/scene/CloneContext.h"

#include "platform/scene/Ref.h"

namespace vexa {

namespace {
std::vector<RefBase*>* currentSink = nullptr;
}

CloneContext::CloneContext(std::vector<RefBase*>& sink) : previous(currentSink) { currentSink = &sink; }
CloneContext::~CloneContext() { currentSink = previous; }
void CloneContext::Note(RefBase* copy) {
    if (currentSink) currentSink->push_back(copy);
}

void RefBase::NoteCopy() {
    // A reference whose id tests false is not recorded.
    if (id) CloneContext::Note(this);
}

} // namespace vexa
