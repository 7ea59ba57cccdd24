// The simulated machine's fault plan: counting its fallible calls and failing the planned ones.
#include "sim/fault_plan.h"

#include <algorithm>

namespace sim {

// Keeps planned failures in three forms: a kind with its ordinal, a whole kind, or a position
// among all fallible calls. Both counters advance before the plans are consulted, so a call that
// fails early still counts and later ordinals do not shift.
void FaultPlan::failCall(std::string kind, unsigned ordinal)
{
    byKind_[std::move(kind)].push_back(ordinal);
}

void FaultPlan::failEvery(std::string kind)
{
    everyKind_.push_back(std::move(kind));
}

void FaultPlan::failFallible(unsigned n)
{
    byCount_.push_back(n);
}

bool FaultPlan::shouldFail(const std::string &kind)
{
    const unsigned overall = ++fallibleCount_;
    const unsigned ordinal = ++kindCount_[kind];
    if (std::find(everyKind_.begin(), everyKind_.end(), kind) != everyKind_.end())
        return true;
    if (std::find(byCount_.begin(), byCount_.end(), overall) != byCount_.end())
        return true;
    // With ordinal 2 planned for a kind, its first call passes, its second fails and its third
    // passes again.
    const auto planned = byKind_.find(kind);
    return planned != byKind_.end() &&
           std::find(planned->second.begin(), planned->second.end(), ordinal) != planned->second.end();
}

}  // namespace sim
