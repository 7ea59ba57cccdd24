// exec of the simulated machine: libraries, interfaces, memory, hooks, signals and the processor.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "sim/desktop.h"
#include "system/machine_state.h"
#include "system/object_tree.h"
#include "system/trace_names.h"
#include "system/utility.h"

namespace sim {

namespace {

// Carries out exec's calls on the state shared by the whole machine. A call checks its arguments
// against the books, changes them and records a trace line; misuse goes to complain, and a planned
// fault looks to the caller like an ordinary failure. The books expect pairs: a library must be
// open while an interface is obtained from it, and what is obtained or allocated must be given
// back.
class Exec final : public ExecIFace, Books {
public:
    using Books::Books;

    Library *OpenLibrary(CONST_STRPTR name, ULONG version) override
    {
        return s_.open("OpenLibrary", s_.libraries, name, version);
    }

    void CloseLibrary(Library *library) override
    {
        s_.close("CloseLibrary", library);
    }

    // An offer fits when its version is at least the one asked for: asking for 2 accepts 3.
    // Callers share the offer's one object, and obtainCount tells how many DropInterface calls are
    // due.
    Interface *GetInterface(Library *library, CONST_STRPTR name, ULONG version, const TagItem *) override
    {
        OfferedInterface *found = nullptr;
        if (library == nullptr || library->openCount == 0) {
            s_.complain("GetInterface on " + s_.labelOf(library) + ", which is not open");
        } else {
            for (OfferedInterface &offered : s_.interfaces)
                if (offered.library == library->name && offered.name == name && offered.version >= version)
                    found = &offered;
        }
        // Faults are considered only once an offer was found, and clearing it here keeps a failed
        // call from raising obtainCount.
        if (found != nullptr && s_.fails("GetInterface"))
            found = nullptr;
        Interface *result = nullptr;
        if (found != nullptr) {
            ++found->obtainCount;
            result = found->object;
        }
        s_.record("GetInterface(" + s_.labelOf(library) + ", " + Quote(name) + ", " + std::to_string(version) +
                  ") -> " + s_.labelOf(result));
        return result;
    }

    void DropInterface(Interface *interface) override
    {
        s_.record("DropInterface(" + s_.labelOf(interface) + ")");
        for (OfferedInterface &offered : s_.interfaces) {
            if (offered.object == interface && offered.obtainCount > 0) {
                --offered.obtainCount;
                return;
            }
        }
        s_.complain("DropInterface of " + s_.labelOf(interface) + ", which is not obtained");
    }

    // The tag's data is the address where the text pointer goes. That pointer leads into the
    // machine's own configuration, so the caller must not free it. Without an extension text the
    // caller's variable is left untouched and has to hold a usable value beforehand.
    void GetCPUInfo(const TagItem *tags) override
    {
        std::string entry = "GetCPUInfoTags(";
        std::string answer;
        for (const TagItem *cursor = tags, *item; (item = NextTagItem(&cursor)) != nullptr;) {
            entry += TagName(item->ti_Tag);
            if (item->ti_Tag == GCIT_Extensions && s_.config.cpuExtensions) {
                *reinterpret_cast<CONST_STRPTR *>(item->ti_Data) = s_.config.cpuExtensions->c_str();
                answer = Quote(s_.config.cpuExtensions->c_str());
            }
        }
        s_.record(entry + ") -> " + (answer.empty() ? "nothing" : answer));
    }

    APTR AllocVecTagList(ULONG size, const TagItem *tags) override
    {
        const std::lock_guard guard(s_.trackCalls);
        std::string entry = "AllocVecTags(" + std::to_string(size);
        bool clear = false;
        int fill = 0;
        for (const TagItem *cursor = tags, *item; (item = NextTagItem(&cursor)) != nullptr;) {
            entry += ", " + TagName(item->ti_Tag) + "=" + Hex(item->ti_Data);
            if (item->ti_Tag == AVT_ClearWithValue) {
                clear = true;
                // Only the low byte is used as the fill: 0x1FF fills with 0xFF.
                fill = static_cast<int>(item->ti_Data & 0xFF);
            }
        }
        void *memory = nullptr;
        if (!s_.fails("AllocVecTags")) {
            // A request for 0 bytes still gets a real block, so that it has an address to enter in
            // the books. FreeVec has to pass the same alignment of 16 to the matching delete.
            memory = ::operator new[](size == 0 ? 1 : size, std::align_val_t(16));
            // Uncleared memory holds garbage, as it may on the real machine.
            std::memset(memory, clear ? fill : 0xA5, size);
            s_.memory[memory] = {"mem#" + std::to_string(++s_.memoryCounter), size};
        }
        s_.record(entry + ") -> " + s_.labelOf(memory));
        return memory;
    }

    void FreeVec(APTR memory) override
    {
        const std::lock_guard guard(s_.trackCalls);
        s_.record("FreeVec(" + s_.labelOf(memory) + ")");
        if (memory == nullptr)
            return;
        const auto block = s_.memory.find(memory);
        // Memory that is not in the books is reported but not released, so a second FreeVec of a
        // block that is already gone becomes a complaint instead of corrupting the heap.
        if (block == s_.memory.end()) {
            s_.complain("FreeVec of " + Hex(reinterpret_cast<uintptr_t>(memory)) + ", which is not allocated");
            return;
        }
        s_.memory.erase(block);
        ::operator delete[](memory, std::align_val_t(16));
    }

    APTR AllocSysObject(ULONG type, const TagItem *tags) override
    {
        std::string entry = "AllocSysObjectTags(" + std::string(type == ASOT_HOOK ? "ASOT_HOOK" : std::to_string(type));
        // The tags are gathered in a local hook first and copied to the heap once they are all
        // read, so a refused call has nothing to clean up. Fields without a tag stay null.
        Hook hook{};
        for (const TagItem *cursor = tags, *item; (item = NextTagItem(&cursor)) != nullptr;) {
            switch (item->ti_Tag) {
            case ASOHOOK_Entry:
                hook.h_Entry = reinterpret_cast<HOOKFUNC>(item->ti_Data);
                entry += std::string(", ASOHOOK_Entry=") + (hook.h_Entry ? "function" : "NULL");
                break;
            case ASOHOOK_Subentry:
                hook.h_SubEntry = reinterpret_cast<HOOKFUNC>(item->ti_Data);
                entry += std::string(", ASOHOOK_Subentry=") + (hook.h_SubEntry ? "function" : "NULL");
                break;
            case ASOHOOK_Data:
                hook.h_Data = reinterpret_cast<APTR>(item->ti_Data);
                entry += ", ASOHOOK_Data=" + s_.labelOf(hook.h_Data);
                break;
            default:
                entry += ", " + TagName(item->ti_Tag) + "=" + Hex(item->ti_Data);
            }
        }
        Hook *made = nullptr;
        // A type other than a hook is a misuse, not a fallible call, so it is not counted by the
        // fault plan.
        if (type != ASOT_HOOK)
            s_.complain("AllocSysObjectTags of type " + std::to_string(type) + ", which this machine does not make");
        else if (!s_.fails("AllocSysObjectTags")) {
            made = new Hook(hook);
            s_.hooks[made] = "hook#" + std::to_string(++s_.hookCounter);
        }
        s_.record(entry + ") -> " + s_.labelOf(made));
        return made;
    }

    void FreeSysObject(ULONG type, APTR object) override
    {
        s_.record("FreeSysObject(" + std::string(type == ASOT_HOOK ? "ASOT_HOOK" : std::to_string(type)) + ", " +
                  s_.labelOf(object) + ")");
        if (object == nullptr)
            return;
        // The pointer serves just as a search key here and is not followed until it is known to be
        // one of this machine's hooks.
        const auto found = s_.hooks.find(static_cast<Hook *>(object));
        if (type != ASOT_HOOK || found == s_.hooks.end()) {
            s_.complain("FreeSysObject of " + s_.labelOf(object) + ", which is no hook of this machine");
            return;
        }
        // A slider that still names the hook would be left with a dangling pointer, so it has to
        // be disposed of, or given another hook, before this call. The hook is freed even after
        // the complaint.
        for (Object *o : s_.objects)
            if (o->get(SLIDER_LevelHook) == reinterpret_cast<uintptr_t>(object))
                s_.complain("FreeSysObject of " + found->second + " while " + o->label + " still uses it");
        delete found->first;
        s_.hooks.erase(found);
    }

    // Asks the simulated user for input whenever nothing that the task waits for is pending.
    ULONG Wait(ULONG signalSet) override
    {
        unsigned idle = 0;
        // One batch of input need not raise a signal the task waits for, so batches are played
        // until one does. If a signal is already pending, the user is not asked at all.
        while ((s_.signals & signalSet) == 0) {
            Desktop desktop(s_);
            if (!s_.input || !s_.input->nextBatch(desktop)) {
                s_.input.reset();
                Object *w = OpenWindow(s_);
                // An earlier message is kept, as it tells more about why the input stopped.
                if (s_.inputError.empty())
                    s_.inputError = "the user input ended while a window was open";
                // With the input gone, the first round closes the open window on the user's
                // behalf. If the task still waits after that, its signal set does not include the
                // window's signal, and looping on would hang forever.
                if (w == nullptr || ++idle > 1) {
                    // Nothing can ever wake this task: a plug-in that waits here is broken.
                    s_.record("Wait(" + Hex(signalSet) + ") -> never");
                    s_.complain("Wait for " + Hex(signalSet) + " with nothing left that could signal it");
                    std::fprintf(stderr, "simulated machine: a task waits for signals that can never arrive\n");
                    std::abort();
                }
                // The event is queued along with its signal, so that the woken task finds a reason
                // for it. A signalBit of 5 sets 0x20.
                w->events.push_back(WMHI_CLOSEWINDOW);
                s_.signals |= 1u << w->signalBit;
            }
        }
        const ULONG arrived = s_.signals & signalSet;
        // Only the signals waited for are used up. With 0x30 pending and a wait for 0x10, the call
        // returns 0x10 and leaves 0x20 for a later Wait.
        s_.signals &= ~arrived;
        s_.record("Wait(" + Hex(signalSet) + ") -> " + Hex(arrived));
        return arrived;
    }
};

}  // namespace

OwnedInterface<ExecIFace> MakeExec(Machine::State &state)
{
    return MakeInterface<ExecIFace, Exec>(state);
}

}  // namespace sim
