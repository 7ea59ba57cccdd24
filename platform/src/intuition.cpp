// intuition.library of the simulated machine: classes.
#include "machine_state.h"

namespace sim {

namespace {

class Intuition final : public IntuitionIFace {
public:
    explicit Intuition(Machine::State &state) : s_(state) {}
    ~Intuition() = default;

    ClassLibrary *OpenClass(CONST_STRPTR name, ULONG version, Class **classPointer) override
    {
        ClassLibrary *found = nullptr;
        for (const auto &cls : s_.classes)
            if (cls->name == name && cls->version >= version)
                found = cls.get();
        if (found != nullptr && s_.fails("OpenClass"))
            found = nullptr;
        if (found != nullptr) {
            ++found->openCount;
            *classPointer = &found->cls;
        }
        s_.record("OpenClass(" + Quote(name) + ", " + std::to_string(version) + ") -> " +
                  (found ? found->name : "NULL"));
        return found;
    }

    void CloseClass(ClassLibrary *classLibrary) override
    {
        s_.record("CloseClass(" + s_.labelOf(classLibrary) + ")");
        if (classLibrary == nullptr)
            return;
        if (classLibrary->openCount == 0)
            s_.complain("CloseClass of " + classLibrary->name + ", which is not open");
        else
            --classLibrary->openCount;
    }

private:
    Machine::State &s_;
};

}  // namespace

std::unique_ptr<IntuitionIFace, void (*)(IntuitionIFace *)> MakeIntuition(Machine::State &state)
{
    return {new Intuition(state), [](IntuitionIFace *p) { delete static_cast<Intuition *>(p); }};
}

}  // namespace sim
