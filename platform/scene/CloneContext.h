#pragma once

#include <vector>

namespace vexa {

class RefBase;

// While a tree is being copied, every copied reference registers here so Instantiate can point
// it at the copy of its target afterwards.
class CloneContext {
public:
    explicit CloneContext(std::vector<RefBase*>& sink);
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;
    static void Note(RefBase* copy);

private:
    std::vector<RefBase*>* previous;
};

} // namespace vexa
