// The machine itself: its configuration, its books and the names it gives things in the trace.
#include <algorithm>
#if defined(__powerpc__)
#include <asm/cputable.h>
#include <sys/auxv.h>
#endif
#include <cstdio>

#include "amiga/reaction.h"
#include "machine_state.h"

namespace sim {

namespace {

// On a PowerPC the extensions are the processor's own, as the kernel reports them; elsewhere those
// of a G4, which the plug-in is built for.
std::string ProcessorExtensions()
{
#if defined(__powerpc__)
    // The kernel passes the processor's features as a bit mask in the auxiliary vector of the
    // process.
    const unsigned long capabilities = getauxval(AT_HWCAP);
    std::string text;
    if (capabilities & PPC_FEATURE_HAS_FPU)
        text += "fpu";
    // The space is added just when something precedes it: "fpu altivec" with both, "altivec"
    // alone. With neither the text is empty, which is still a stored value and not nullopt.
    if (capabilities & PPC_FEATURE_HAS_ALTIVEC)
        text += text.empty() ? "altivec" : " altivec";
    return text;
#else
    return "fpu altivec";
#endif
}

}  // namespace

MachineConfig MachineConfig::Default()
{
    MachineConfig config;
    config.cpuExtensions = ProcessorExtensions();
    // Each library has its version, then its interfaces with versions of their own. The State
    // constructor has no object for "main" of application.library, so that entry is not offered.
    config.libraries = {
        {"intuition.library", 54, {{"main", 1}}},
        {"locale.library", 54, {{"main", 1}}},
        {"application.library", 53, {{"main", 1}, {"prefsobjects", 2}}},
    };
    // page.gadget is absent because NewObjectA makes it by name, without an opened class. The
    // catalog directory and language stay empty, so no catalog opens until the caller sets them.
    for (const char *name : {"window.class", "gadgets/layout.gadget", "images/label.image", "gadgets/slider.gadget",
                             "gadgets/button.gadget", "gadgets/chooser.gadget", "gadgets/checkbox.gadget",
                             "gadgets/radiobutton.gadget"})
        config.classes.push_back({name, 53});
    return config;
}

void MachineConfig::removeLibrary(std::string_view name)
{
    // A name that is not in the table changes nothing, here and in the functions below. The edits
    // must come before the config is handed to a Machine, which builds its own tables from it
    // once.
    std::erase_if(libraries, [&](const LibrarySpec &l) { return l.name == name; });
}

void MachineConfig::removeInterface(std::string_view library, std::string_view interface)
{
    // The library itself stays, even with no interfaces left, so a machine can have a library that
    // lacks one interface.
    for (LibrarySpec &l : libraries)
        if (l.name == library)
            std::erase_if(l.interfaces, [&](const InterfaceSpec &i) { return i.name == interface; });
}

void MachineConfig::removeClass(std::string_view name)
{
    // OpenClass then finds no match and returns NULL for this name.
    std::erase_if(classes, [&](const ClassSpec &c) { return c.name == name; });
}

void MachineConfig::setLibraryVersion(std::string_view name, ULONG version)
{
    // The versions of the library's interfaces are separate and stay as they are.
    for (LibrarySpec &l : libraries)
        if (l.name == name)
            l.version = version;
}

void MachineConfig::setClassVersion(std::string_view name, ULONG version)
{
    // With a class set to 52, an OpenClass that asks for 53 gets NULL.
    for (ClassSpec &c : classes)
        if (c.name == name)
            c.version = version;
}

// Each maker receives a state that is still under construction, so it may keep the reference but
// must not use members that are not yet built. Members are built in the order of their
// declaration, whatever the order of this list.
Machine::State::State(MachineConfig c)
    : config(std::move(c)),
      exec(MakeExec(*this)),
      utility(MakeUtility(*this)),
      newlib(MakeNewlib(*this)),
      locale(MakeLocale(*this)),
      intuition(MakeIntuition(*this)),
      prefsObjects(MakePrefsObjects(*this))
{
    for (const LibrarySpec &spec : config.libraries) {
        auto library = std::make_unique<Library>();
        library->name = spec.name;
        library->version = spec.version;
        for (const InterfaceSpec &i : spec.interfaces) {
            // Stays NULL for a pair of names that this machine does not implement; such an
            // interface is left out of the offered list, though its library is still added.
            Interface *object = nullptr;
            if (spec.name == "intuition.library" && i.name == "main")
                object = intuition.get();
            else if (spec.name == "locale.library" && i.name == "main")
                object = locale.get();
            else if (spec.name == "application.library" && i.name == "prefsobjects")
                object = prefsObjects.get();
            if (object != nullptr)
                interfaces.push_back({spec.name, i.name, i.version, object});
        }
        libraries.push_back(std::move(library));
    }
    for (const ClassSpec &spec : config.classes) {
        auto cls = std::make_unique<ClassLibrary>();
        cls->name = spec.name;
        cls->version = spec.version;
        // The class inside the library carries the name too, since NewObjectA is handed just the
        // inner class and reads the name from there.
        cls->cls.name = spec.name;
        // Held by pointer, so the address of the inner class that OpenClass gives out does not
        // move when the vector grows.
        classes.push_back(std::move(cls));
    }
}

Machine::State::~State()
{
    // The destructor frees whatever the books still hold, so that a run that leaves things open
    // does not leak in the host.
    for (Catalog *catalog : openCatalogs)
        delete catalog;
    // The set holds children as well as roots, so each is deleted directly; disposeTree would
    // erase from the set during this loop.
    for (Object *object : objects)
        delete object;
    for (auto &[hook, label] : hooks)
        delete hook;
    // Aligned memory must be released with the alignment it was allocated with, here 16.
    for (auto &[address, block] : memory)
        ::operator delete[](const_cast<void *>(address), std::align_val_t(16));
    for (PrefsObject *object : dictionaries)
        freeObject(object);
    // These number objects are in no dictionary, so the loop above does not reach them.
    for (PrefsObject *object : looseNumbers)
        delete object;
}

void Machine::State::freeObject(PrefsObject *object)
{
    // Values go before the dictionary that owns them. The set of dictionaries is not touched here;
    // a caller that goes on using the set has to erase the entry itself.
    for (auto &[key, value] : object->entries)
        freeObject(value);
    delete object;
}

std::string Machine::State::labelOf(const void *pointer) const
{
    // The pointer is compared with the entries of the books and not followed, so a stale or
    // foreign one can be named too. The first match wins.
    if (pointer == nullptr)
        return "NULL";
    for (const auto &library : libraries)
        if (library.get() == pointer)
            return library->name;
    for (const OfferedInterface &offered : interfaces)
        if (offered.object == pointer)
            return offered.library + ":" + offered.name;
    // These three are handed out by initData and are not in the list of offered interfaces, so
    // they need their own tests.
    if (pointer == exec.get())
        return "exec";
    if (pointer == utility.get())
        return "utility";
    if (pointer == newlib.get())
        return "newlib";
    // The library and the class inside it are two addresses with one name.
    for (const auto &cls : classes)
        if (cls.get() == pointer || &cls->cls == pointer)
            return cls->name;
    for (Catalog *catalog : openCatalogs)
        if (catalog == pointer)
            return catalog->name;
    if (const auto block = memory.find(pointer); block != memory.end())
        return block->second.label;
    // The window that WM_OPEN returns is a member of its object and gets the object's label.
    for (Object *object : objects)
        if (object == pointer || &object->window == pointer)
            return object->label;
    // The cast serves the lookup by key; the hook is not read.
    if (const auto hook = hooks.find(static_cast<Hook *>(const_cast<void *>(pointer))); hook != hooks.end())
        return hook->second;
    for (PrefsObject *dictionary : dictionaries) {
        if (dictionary == pointer)
            return dictionary->label;
        // Looks one level down, at the values directly in each dictionary.
        for (const auto &[key, value] : dictionary->entries)
            if (value == pointer)
                return value->label;
    }
    for (PrefsObject *number : looseNumbers)
        if (number == pointer)
            return number->label;
    // Not in the books, such as an object already disposed of: the address itself is shown.
    return Hex(reinterpret_cast<uintptr_t>(pointer));
}

std::string Quote(const char *text)
{
    // Without quotes, which tells a NULL pointer from the text "NULL".
    if (text == nullptr)
        return "NULL";
    std::string quoted = "\"";
    for (const char *c = text; *c != '\0'; ++c) {
        // Escaping the newline keeps a trace entry on one line, and escaping quotes and
        // backslashes keeps the end of the text unambiguous. Other control characters pass
        // unchanged.
        if (*c == '\n')
            quoted += "\\n";
        else if (*c == '"' || *c == '\\')
            quoted += std::string("\\") + *c;
        else
            quoted += *c;
    }
    return quoted + "\"";
}

std::string Hex(uintptr_t value)
{
    // Room for "0x", two digits a byte and the final zero: 19 characters for an 8-byte word. The
    // value 255 gives 0xff.
    char text[2 + 2 * sizeof value + 1];
    std::snprintf(text, sizeof text, "0x%jx", static_cast<uintmax_t>(value));
    return text;
}

std::string TagName(Tag tag)
{
    // The values must all differ, or the switch does not compile. A tag without a case still shows
    // in the trace, as a number.
    switch (tag) {
    case TAG_DONE: return "TAG_DONE";
    case TAG_IGNORE: return "TAG_IGNORE";
    case TAG_MORE: return "TAG_MORE";
    case TAG_SKIP: return "TAG_SKIP";
    case KENC_Album: return "KENC_Album";
    case KENC_Artist: return "KENC_Artist";
    case KENC_Title: return "KENC_Title";
    case KENC_Genre: return "KENC_Genre";
    case KENC_Year: return "KENC_Year";
    case KENC_Track: return "KENC_Track";
    case KENC_ProfileIndex: return "KENC_ProfileIndex";
    case KENC_Profile: return "KENC_Profile";
    case GCIT_Extensions: return "GCIT_Extensions";
    case GA_Text: return "GA_Text";
    case GA_ID: return "GA_ID";
    case GA_Selected: return "GA_Selected";
    case GA_RelVerify: return "GA_RelVerify";
    case GA_TabCycle: return "GA_TabCycle";
    case ICA_TARGET: return "ICA_TARGET";
    case ICA_MAP: return "ICA_MAP";
    case SLIDER_Min: return "SLIDER_Min";
    case SLIDER_Max: return "SLIDER_Max";
    case SLIDER_Level: return "SLIDER_Level";
    case SLIDER_Orientation: return "SLIDER_Orientation";
    case SLIDER_Ticks: return "SLIDER_Ticks";
    case SLIDER_Invert: return "SLIDER_Invert";
    case SLIDER_LevelFormat: return "SLIDER_LevelFormat";
    case SLIDER_LevelHook: return "SLIDER_LevelHook";
    case SLIDER_LevelMaxLen: return "SLIDER_LevelMaxLen";
    case LABEL_Text: return "LABEL_Text";
    case CHOOSER_Active: return "CHOOSER_Active";
    case CHOOSER_LabelArray: return "CHOOSER_LabelArray";
    case RADIOBUTTON_Selected: return "RADIOBUTTON_Selected";
    case LAYOUT_Orientation: return "LAYOUT_Orientation";
    case LAYOUT_VertAlignment: return "LAYOUT_VertAlignment";
    case LAYOUT_BevelStyle: return "LAYOUT_BevelStyle";
    case LAYOUT_Label: return "LAYOUT_Label";
    case LAYOUT_AddChild: return "LAYOUT_AddChild";
    case LAYOUT_DeferLayout: return "LAYOUT_DeferLayout";
    case LAYOUT_SpaceInner: return "LAYOUT_SpaceInner";
    case LAYOUT_SpaceOuter: return "LAYOUT_SpaceOuter";
    case CHILD_WeightedHeight: return "CHILD_WeightedHeight";
    case CHILD_Label: return "CHILD_Label";
    case PAGE_Add: return "PAGE_Add";
    case PAGE_Current: return "PAGE_Current";
    case WA_DepthGadget: return "WA_DepthGadget";
    case WA_CloseGadget: return "WA_CloseGadget";
    case WA_RMBTrap: return "WA_RMBTrap";
    case WA_Title: return "WA_Title";
    case WA_ScreenTitle: return "WA_ScreenTitle";
    case WA_InnerWidth: return "WA_InnerWidth";
    case WINDOW_SigMask: return "WINDOW_SigMask";
    case WINDOW_Layout: return "WINDOW_Layout";
    case WINDOW_LockHeight: return "WINDOW_LockHeight";
    case WINDOW_Position: return "WINDOW_Position";
    case AVT_Type: return "AVT_Type";
    case AVT_Lock: return "AVT_Lock";
    case AVT_ClearWithValue: return "AVT_ClearWithValue";
    case ALPONU_Long: return "ALPONU_Long";
    case ALPONU_Bool: return "ALPONU_Bool";
    default: return Hex(tag);
    }
}

const TagItem *NextTagItem(const TagItem **cursor)
{
    // The cursor is left behind the item returned, so that the next call goes on from there. At
    // the end it becomes NULL, and further calls keep returning NULL; a NULL list thus counts as
    // empty.
    while (*cursor != nullptr) {
        const TagItem *item = *cursor;
        switch (item->ti_Tag) {
        case TAG_DONE:
            *cursor = nullptr;
            return nullptr;
        case TAG_IGNORE:
            ++*cursor;
            break;
        // The list goes on at another address and does not come back; what follows this item is
        // not read. A NULL address ends the list.
        case TAG_MORE:
            *cursor = reinterpret_cast<const TagItem *>(item->ti_Data);
            break;
        // Passes over this item and as many after it as its data says: with 2 at index 0, reading
        // goes on at index 3.
        case TAG_SKIP:
            *cursor = item + 1 + item->ti_Data;
            break;
        default:
            // Moved on before the return, or the caller's loop would get the same item again.
            ++*cursor;
            return item;
        }
    }
    return nullptr;
}

Machine::Machine(MachineConfig config) : state_(std::make_unique<State>(std::move(config))) {}

// Defined here because the header just declares State, and deleting it needs the full type.
Machine::~Machine() = default;

EncoderInitData Machine::initData()
{
    // The pointers belong to the machine and are valid as long as it lives.
    return {state_->exec.get(), nullptr, state_->utility.get(), state_->newlib.get()};
}

void Machine::setUserInput(std::unique_ptr<UserInput> input)
{
    // An input set earlier is destroyed here.
    state_->input = std::move(input);
}

const std::string &Machine::inputError() const
{
    return state_->inputError;
}

std::string Machine::unplayedInput() const
{
    // Asks the input at the time of this call; a machine without an input has nothing unplayed.
    return state_->input ? state_->input->unplayed() : std::string();
}

FaultPlan &Machine::faults()
{
    return state_->faults;
}

const std::vector<std::string> &Machine::trace() const
{
    // A reference to the live list: later calls add to it and clearTrace empties it, so copy it to
    // keep it.
    return state_->trace;
}

void Machine::clearTrace()
{
    // The counts of the fault plan and the misuse already booked are not reset, so ordinals run on
    // across a clear.
    state_->trace.clear();
    state_->fallibleLog.clear();
}

const std::vector<Machine::FallibleCall> &Machine::fallibleLog() const
{
    return state_->fallibleLog;
}

std::vector<std::string> Machine::problems() const
{
    const State &s = *state_;
    std::vector<std::string> open;
    for (const auto &library : s.libraries)
        if (library->openCount != 0)
            open.push_back("library " + library->name + " left open " + std::to_string(library->openCount) + "x");
    // Counted apart from the libraries: closing a library does not make up for an interface that
    // was not dropped.
    for (const OfferedInterface &offered : s.interfaces)
        if (offered.obtainCount != 0)
            open.push_back("interface " + offered.library + ":" + offered.name + " not dropped " +
                           std::to_string(offered.obtainCount) + "x");
    for (const auto &cls : s.classes)
        if (cls->openCount != 0)
            open.push_back("class " + cls->name + " left open " + std::to_string(cls->openCount) + "x");
    for (const Catalog *catalog : s.openCatalogs)
        open.push_back("catalog " + catalog->name + " left open");
    for (const auto &[address, block] : s.memory)
        open.push_back("memory " + block.label + " of " + std::to_string(block.size) + " bytes not freed");
    // A number object is loose until a dictionary takes it, so what is left here was made and not
    // stored.
    for (const PrefsObject *number : s.looseNumbers)
        open.push_back("number object " + number->label + " never stored");
    // Just the roots are named, since disposing of a root takes its children along.
    for (const Object *object : s.objects)
        if (object->parent == nullptr)
            open.push_back("object " + object->label + " (" + object->className + ") never disposed of");
    for (const auto &[hook, label] : s.hooks)
        open.push_back(label + " never freed");
    // Misuse comes last and stays for the life of the machine, even when everything has been
    // closed since. Dictionaries are not listed, as the host owns them.
    open.insert(open.end(), s.misuse.begin(), s.misuse.end());
    return open;
}

PrefsObject *Machine::newDictionary()
{
    // Dictionaries and the values made by setValue share one counter: dict#1 may be followed by
    // string#2.
    auto *dictionary = new PrefsObject{PrefsObject::Kind::Dictionary, "dict#" + std::to_string(++state_->prefsCounter),
                                       {}, {}};
    state_->dictionaries.insert(dictionary);
    return dictionary;
}

void Machine::freeDictionary(PrefsObject *dictionary)
{
    // The erase tells whether the dictionary was a live one, so a second free or an unknown
    // pointer does nothing.
    if (state_->dictionaries.erase(dictionary) != 0)
        state_->freeObject(dictionary);
}

void Machine::setValue(PrefsObject *dictionary, const std::string &key, PrefsValue value)
{
    // Long and Bool values both get the number label. The kind is read here, before the value is
    // moved into the new object.
    const char *prefix = value.kind == PrefsValue::Kind::String ? "string#" : "number#";
    auto *object =
        new PrefsObject{PrefsObject::Kind::Value, prefix + std::to_string(++state_->prefsCounter), std::move(value), {}};
    // A new key makes an empty slot; a key already present yields its old value, which is freed
    // before the new one takes its place.
    PrefsObject *&slot = dictionary->entries[key];
    if (slot != nullptr)
        state_->freeObject(slot);
    slot = object;
}

std::map<std::string, PrefsValue> Machine::entries(PrefsObject *dictionary) const
{
    // The values are copied, so the result does not follow later changes and outlives the
    // dictionary.
    std::map<std::string, PrefsValue> values;
    for (const auto &[key, object] : dictionary->entries)
        values.emplace(key, object->value);
    return values;
}

}  // namespace sim
