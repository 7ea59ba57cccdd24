// The simulated machine's fault plan: which of its fallible calls fail.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace sim {

// Which fallible calls fail; only calls that would otherwise succeed are counted. Kinds are the call
// names: "OpenLibrary", "GetInterface", "OpenClass", "OpenCatalogA", "AllocVecTags",
// "AllocSysObjectTags", "NewObject", "WM_OPEN", "PrefsNumber", "DictSetObjectForKey", "fwrite". A
// failing fwrite writes one item fewer than asked (the plug-in writes 1-byte items); an fwrite of
// nothing cannot fail.
class FaultPlan {
public:
    // Fail the ordinal-th call (1-based) of this kind.
    void failCall(std::string kind, unsigned ordinal);
    // Fail every call of this kind.
    void failEvery(std::string kind);
    // Fail the n-th fallible call of any kind (1-based).
    void failFallible(unsigned n);

    // Counts the call and tells whether it fails.
    bool shouldFail(const std::string &kind);
    unsigned fallibleCalls() const { return fallibleCount_; }

private:
    std::map<std::string, std::vector<unsigned>> byKind_;
    std::vector<std::string> everyKind_;
    std::vector<unsigned> byCount_;
    std::map<std::string, unsigned> kindCount_;
    unsigned fallibleCount_ = 0;
};

}  // namespace sim
