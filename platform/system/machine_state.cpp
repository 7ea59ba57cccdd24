// The simulated machine's books: what it has, what is open, and the names that trace lines give them.
#include <new>

#include "sim/user_input.h"
#include "system/machine_state.h"
#include "system/object_tree.h"
#include "system/prefsobjects.h"
#include "system/trace_names.h"

namespace sim {

// Builds the machine's books from its configuration, frees what is left in them at the end and
// finds names for pointers in trace lines. The interface objects are created in the initializer
// list, before the lists of libraries and classes exist, so their constructors should do no more
// than keep the reference to the state, as Books does. The constructor body then fills those
// lists.
Machine::State::State(MachineConfig c)
    : config(std::move(c)),
      exec(MakeExec(*this)),
      utility(MakeUtility(*this)),
      newlib(MakeNewlib(*this)),
      locale(MakeLocale(*this)),
      intuition(MakeIntuition(*this)),
      prefsObjects(MakePrefsObjects(*this))
{
    for (const LibraryEntry &entry : config.libraries) {
        auto library = std::make_unique<Library>();
        library->name = entry.name;
        library->version = entry.version;
        for (const InterfaceEntry &i : entry.interfaces) {
            Interface *object = nullptr;
            if (entry.name == "intuition.library" && i.name == "main")
                object = intuition.get();
            else if (entry.name == "locale.library" && i.name == "main")
                object = locale.get();
            else if (entry.name == "application.library" && i.name == "prefsobjects")
                object = prefsObjects.get();
            // A configured interface with no object behind it, such as main of
            // application.library, is left out of the offered ones.
            if (object != nullptr)
                interfaces.push_back({entry.name, i.name, i.version, object});
        }
        // Each library is allocated separately, so its address stays valid as the base pointer
        // when the vector grows.
        libraries.push_back(std::move(library));
    }
    for (const ClassEntry &entry : config.classes) {
        auto cls = std::make_unique<ClassLibrary>();
        cls->name = entry.name;
        cls->version = entry.version;
        // The inner class carries the name too, because NewObjectA receives only the class pointer
        // and reads the name from there.
        cls->cls.name = entry.name;
        classes.push_back(std::move(cls));
    }
}

Machine::State::~State()
{
    for (Catalog *catalog : openCatalogs)
        delete catalog;
    // The set holds children as well as roots, so each object is deleted from here without walking
    // the trees.
    for (Object *object : objects)
        delete object;
    for (auto &[hook, label] : hooks)
        delete hook;
    // Aligned delete has to name the alignment the block was allocated with, so this 16 and the
    // allocation must change together.
    for (auto &[address, block] : memory)
        ::operator delete[](const_cast<void *>(address), std::align_val_t(16));
    for (PrefsObject *object : dictionaries)
        FreePrefsObject(object);
    for (PrefsObject *object : looseNumbers)
        delete object;
}

std::string Machine::State::labelOf(const void *pointer) const
{
    // The pointer is only compared with known addresses and never followed, so one that was
    // already freed can be passed in for a trace line.
    if (pointer == nullptr)
        return "NULL";
    for (const auto &library : libraries)
        if (library.get() == pointer)
            return library->name;
    for (const OfferedInterface &offered : interfaces)
        if (offered.object == pointer)
            return offered.library + ":" + offered.name;
    if (pointer == exec.get())
        return "exec";
    if (pointer == utility.get())
        return "utility";
    if (pointer == newlib.get())
        return "newlib";
    // The opened class and the class pointer inside it give the same name.
    for (const auto &cls : classes)
        if (cls.get() == pointer || &cls->cls == pointer)
            return cls->name;
    for (Catalog *catalog : openCatalogs)
        if (catalog == pointer)
            return catalog->name;
    if (const auto block = memory.find(pointer); block != memory.end())
        return block->second.label;
    // The window that WM_OPEN returns is part of its object and takes that object's label.
    for (Object *object : objects)
        if (object == pointer || &object->window == pointer)
            return object->label;
    if (const auto hook = hooks.find(static_cast<Hook *>(const_cast<void *>(pointer))); hook != hooks.end())
        return hook->second;
    for (PrefsObject *dictionary : dictionaries) {
        if (dictionary == pointer)
            return dictionary->label;
        // Once stored, a number is found through the entries of its dictionary.
        for (const auto &[key, value] : dictionary->entries)
            if (value == pointer)
                return value->label;
    }
    for (PrefsObject *number : looseNumbers)
        if (number == pointer)
            return number->label;
    // An address found in none of the books appears as a plain hexadecimal number.
    return Hex(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace sim
