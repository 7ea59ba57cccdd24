// InitEncoder and ClearEncoder against the simulated machine's trace.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exports.h"
#include "sim/machine.h"
#include "support/cases.h"

namespace {

using Lines = std::vector<std::string>;

// The text is fetched first and searched second. Without a text there is nothing to search, so
// no_extension_text expects one line where the other processor cases expect two.
const Lines ProcessorTestPasses = {
    R"(GetCPUInfoTags(GCIT_Extensions) -> "fpu altivec")",
    R"(strstr("fpu altivec", "altivec") -> found)",
};

// The order matters: a name's index is its place in the opening order. Acquisitions walks the
// table forwards, ReleaseHolding walks it backwards, and the loop in StartupCases derives from the
// index both the lines before a failure and the number of classes to close.
const char *const ClassNames[] = {
    "window.class",          "gadgets/layout.gadget",   "images/label.image",      "gadgets/slider.gadget",
    "gadgets/button.gadget", "gadgets/chooser.gadget", "gadgets/checkbox.gadget", "gadgets/radiobutton.gadget",
};

// Everything InitEncoder acquires after the processor test, in order, on a machine that has it all.
Lines Acquisitions()
{
    // Six lines, a library and then its interface three times over, so Acquired(6) means that all
    // libraries and interfaces are held and no class is open yet. A line inserted here shifts the
    // counts passed to Acquired for later failures.
    Lines lines = {
        R"(OpenLibrary("intuition.library", 52) -> intuition.library)",
        R"(GetInterface(intuition.library, "main", 1) -> intuition.library:main)",
        R"(OpenLibrary("locale.library", 52) -> locale.library)",
        R"(GetInterface(locale.library, "main", 1) -> locale.library:main)",
        R"(OpenLibrary("application.library", 52) -> application.library)",
        R"(GetInterface(application.library, "prefsobjects", 2) -> application.library:prefsobjects)",
    };
    // Eight more lines, 14 in all.
    for (const char *name : ClassNames)
        lines.push_back("OpenClass(\"" + std::string(name) + "\", 52) -> " + name);
    return lines;
}

// The first n of them.
Lines Acquired(std::size_t n)
{
    Lines lines = Acquisitions();
    // n must not exceed 14, or resize would append empty lines. Acquired(9) is the six library and
    // interface lines plus window.class, gadgets/layout.gadget and images/label.image.
    lines.resize(n);
    return lines;
}

// ClearEncoder's calls when the libraries and interfaces are all held, with the first classesHeld classes.
Lines ReleaseHolding(std::size_t classesHeld, const std::string &catalog)
{
    // Expected even if no catalog was opened, then with NULL. The rows below show when it appears:
    // not while the locale interface is missing, but in each release once that interface is held.
    Lines lines = {"CloseCatalog(" + catalog + ")"};
    // The comparison happens before the decrement, so the unsigned index never wraps. classesHeld
    // = 3 gives i = 2, 1, 0 and closes label, layout and window; 0 adds no line.
    for (std::size_t i = classesHeld; i-- > 0;)
        lines.push_back("CloseClass(" + std::string(ClassNames[i]) + ")");
    // Each interface is dropped before the library it came from is closed, and the pairs go in the
    // reverse order of Acquisitions.
    lines.insert(lines.end(), {
                                  "DropInterface(application.library:prefsobjects)",
                                  "CloseLibrary(application.library)",
                                  "DropInterface(locale.library:main)",
                                  "CloseLibrary(locale.library)",
                                  "DropInterface(intuition.library:main)",
                                  "CloseLibrary(intuition.library)",
                              });
    return lines;
}

// ClearEncoder when nothing is held: each library is still closed, as NULL.
const Lines NothingHeld = {"CloseLibrary(NULL)", "CloseLibrary(NULL)", "CloseLibrary(NULL)"};

// Changes its own copy and returns it, so a case can assign the result back to its configuration.
sim::MachineConfig WithCatalog(sim::MachineConfig config)
{
    config.catalogDir = KORVANE_SOURCE_DIR "/tests/fixtures/catalogs";
    config.language = "deutsch";
    return config;
}

// The plug-in's InterfaceSet is one process-wide global: each test starts on it as a freshly
// loaded plug-in has it and leaves it so, whatever the test did.
class FreshlyLoadedPluginTest : public ::testing::Test {
protected:
    // A null record means that even the host's words must be NULL, so state left behind by an
    // earlier test shows up here and not as a puzzling trace later.
    void SetUp() override { ExpectNothingHeld(nullptr); }

    void TearDown() override
    {
        // Has to come before the set is zeroed, because the pointers to what is still held would
        // be lost with it. On a set that is already zero it makes no calls.
        ClearEncoder();
        // The host's four words point into the machine, which goes away now.
        Interfaces = InterfaceSet{};
    }

    // Replaces the current machine. References returned by an earlier call dangle afterwards, so
    // copy whatever is still needed from the old machine first.
    sim::Machine &Start(sim::MachineConfig config)
    {
        // emplace destroys the previous machine, so the plug-in must release and forget what it
        // holds of it beforehand.
        TearDown();
        machine_.emplace(std::move(config));
        return *machine_;
    }

    // Refused, Cleared (or, without a record, Loaded): every member NULL but the host's four words.
    static void ExpectNothingHeld(const EncoderInitData *record)
    {
        // Comparing the whole set bytewise, and not member by member, means that a member added to
        // InterfaceSet is checked without a change here.
        InterfaceSet expected{};
        if (record != nullptr) {
            expected.IExec = record->iExec;
            expected.hostReserved = record->hostReserved;
            expected.IUtility = record->iUtility;
            expected.INewlib = record->iNewlib;
        }
        EXPECT_EQ(std::memcmp(&Interfaces, &expected, sizeof expected), 0)
            << "a member is held or was not forgotten, or the host's words changed";
    }

private:
    // Empty until Start, so each test can choose its configuration first. It is destroyed with the
    // fixture, after gtest has run TearDown.
    std::optional<sim::Machine> machine_;
};

// One table row: change edits a default configuration before the machine is built from it, and
// both the result and the complete trace must match exactly.
struct StartupCase {
    std::string name;
    std::function<void(sim::MachineConfig &)> change;
    BOOL result;
    Lines trace;  // InitEncoder's calls and, after TRUE, ClearEncoder's
};

// gtest prints a failing case by its name.
void PrintTo(const StartupCase &c, std::ostream *out)
{
    *out << c.name;
}

// A row that fails after the processor test has three parts: the lines acquired so far, the
// failing call, and the releases InitEncoder makes itself before it returns FALSE. In
// locale_main_missing these are Acquired(3), the GetInterface line with NULL, then a NULL close
// for the application library, locale.library closed with no interface to drop, and
// intuition.library released in full.
std::vector<StartupCase> StartupCases()
{
    std::vector<StartupCase> cases = {
        {"everything_but_a_catalog", [](sim::MachineConfig &) {}, TRUE,
         Concat({ProcessorTestPasses, Acquisitions(), {R"(OpenCatalogA(NULL, "encoders.catalog") -> NULL)"},
                 ReleaseHolding(8, "NULL")})},
        {"everything_with_a_catalog", [](sim::MachineConfig &c) { c = WithCatalog(c); }, TRUE,
         Concat({ProcessorTestPasses, Acquisitions(),
                 {R"(OpenCatalogA(NULL, "encoders.catalog") -> encoders.catalog)"},
                 ReleaseHolding(8, "encoders.catalog")})},
        {"altivec_among_other_extensions",
         [](sim::MachineConfig &c) { c.cpuExtensions = "fpu,altivec,vsx,dcbz"; }, TRUE,
         Concat({{R"(GetCPUInfoTags(GCIT_Extensions) -> "fpu,altivec,vsx,dcbz")",
                  R"(strstr("fpu,altivec,vsx,dcbz", "altivec") -> found)"},
                 Acquisitions(),
                 {R"(OpenCatalogA(NULL, "encoders.catalog") -> NULL)"},
                 ReleaseHolding(8, "NULL")})},

        // The processor test opens nothing and releases nothing.
        {"no_altivec", [](sim::MachineConfig &c) { c.cpuExtensions = "fpu vsx"; }, FALSE,
         {R"(GetCPUInfoTags(GCIT_Extensions) -> "fpu vsx")", R"(strstr("fpu vsx", "altivec") -> NULL)"}},
        {"no_extension_text", [](sim::MachineConfig &c) { c.cpuExtensions = std::nullopt; }, FALSE,
         {R"(GetCPUInfoTags(GCIT_Extensions) -> nothing)"}},
        {"AltiVec_in_other_letter_case", [](sim::MachineConfig &c) { c.cpuExtensions = "fpu AltiVec"; }, FALSE,
         {R"(GetCPUInfoTags(GCIT_Extensions) -> "fpu AltiVec")", R"(strstr("fpu AltiVec", "altivec") -> NULL)"}},

        {"intuition_library_missing", [](sim::MachineConfig &c) { c.removeLibrary("intuition.library"); }, FALSE,
         Concat({ProcessorTestPasses, {R"(OpenLibrary("intuition.library", 52) -> NULL)"}, NothingHeld})},
        {"intuition_library_too_old",
         [](sim::MachineConfig &c) { c.setLibraryVersion("intuition.library", 51); }, FALSE,
         Concat({ProcessorTestPasses, {R"(OpenLibrary("intuition.library", 52) -> NULL)"}, NothingHeld})},
        {"intuition_main_missing", [](sim::MachineConfig &c) { c.removeInterface("intuition.library", "main"); },
         FALSE,
         Concat({ProcessorTestPasses, Acquired(1),
                 {R"(GetInterface(intuition.library, "main", 1) -> NULL)", "CloseLibrary(NULL)",
                  "CloseLibrary(NULL)", "CloseLibrary(intuition.library)"}})},
        {"locale_library_missing", [](sim::MachineConfig &c) { c.removeLibrary("locale.library"); }, FALSE,
         Concat({ProcessorTestPasses, Acquired(2),
                 {R"(OpenLibrary("locale.library", 52) -> NULL)", "CloseLibrary(NULL)", "CloseLibrary(NULL)",
                  "DropInterface(intuition.library:main)", "CloseLibrary(intuition.library)"}})},
        {"locale_main_missing", [](sim::MachineConfig &c) { c.removeInterface("locale.library", "main"); }, FALSE,
         Concat({ProcessorTestPasses, Acquired(3),
                 {R"(GetInterface(locale.library, "main", 1) -> NULL)", "CloseLibrary(NULL)",
                  "CloseLibrary(locale.library)", "DropInterface(intuition.library:main)",
                  "CloseLibrary(intuition.library)"}})},
        {"application_library_missing", [](sim::MachineConfig &c) { c.removeLibrary("application.library"); },
         FALSE,
         Concat({ProcessorTestPasses, Acquired(4),
                 {R"(OpenLibrary("application.library", 52) -> NULL)", "CloseCatalog(NULL)", "CloseLibrary(NULL)",
                  "DropInterface(locale.library:main)", "CloseLibrary(locale.library)",
                  "DropInterface(intuition.library:main)", "CloseLibrary(intuition.library)"}})},
        {"prefsobjects_missing",
         [](sim::MachineConfig &c) { c.removeInterface("application.library", "prefsobjects"); }, FALSE,
         Concat({ProcessorTestPasses, Acquired(5),
                 {R"(GetInterface(application.library, "prefsobjects", 2) -> NULL)", "CloseCatalog(NULL)",
                  "CloseLibrary(application.library)", "DropInterface(locale.library:main)",
                  "CloseLibrary(locale.library)", "DropInterface(intuition.library:main)",
                  "CloseLibrary(intuition.library)"}})},
        {"slider_gadget_missing", [](sim::MachineConfig &c) { c.removeClass("gadgets/slider.gadget"); }, FALSE,
         Concat({ProcessorTestPasses, Acquired(9),
                 {R"(OpenClass("gadgets/slider.gadget", 52) -> NULL)", "CloseCatalog(NULL)",
                  "CloseClass(images/label.image)", "CloseClass(gadgets/layout.gadget)", "CloseClass(window.class)",
                  "DropInterface(application.library:prefsobjects)", "CloseLibrary(application.library)",
                  "DropInterface(locale.library:main)", "CloseLibrary(locale.library)",
                  "DropInterface(intuition.library:main)", "CloseLibrary(intuition.library)"}})},
        {"window_class_too_old", [](sim::MachineConfig &c) { c.setClassVersion("window.class", 51); }, FALSE,
         Concat({ProcessorTestPasses, Acquired(6), {R"(OpenClass("window.class", 52) -> NULL)"},
                 ReleaseHolding(0, "NULL")})},
    };

    // Every other class missing in turn: the classes before it are closed, newest first.
    for (std::size_t i = 0; i < std::size(ClassNames); ++i) {
        const std::string name = ClassNames[i];
        // Has its own row above, with the releases written out in full and not taken from
        // ReleaseHolding.
        if (name == "gadgets/slider.gadget")
            continue;
        // gtest takes only letters, digits and underscores in a case name, so
        // gadgets/layout.gadget becomes gadgets_layout_gadget_missing.
        std::string caseName = name + "_missing";
        for (char &c : caseName)
            if (c == '/' || c == '.')
                c = '_';
        // The lambda captures name by value because it runs long after this iteration has ended.
        // For i = 4 the button gadget fails: Acquired(10) ends with the slider gadget, and
        // ReleaseHolding(4, "NULL") closes four classes, the slider first.
        cases.push_back({caseName, [name](sim::MachineConfig &c) { c.removeClass(name); }, FALSE,
                         Concat({ProcessorTestPasses, Acquired(6 + i), {"OpenClass(\"" + name + "\", 52) -> NULL"},
                                 ReleaseHolding(i, "NULL")})});
    }
    return cases;
}

class StartupTableTest : public FreshlyLoadedPluginTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupTableTest, acquires_and_releases_in_order)
{
    const StartupCase &c = GetParam();
    sim::MachineConfig config = sim::MachineConfig::Default();
    c.change(config);
    sim::Machine &machine = Start(config);

    // Only its address is used: a non-null value shows that hostReserved is carried over, which
    // NULL could not.
    int hostWord = 0;
    EncoderInitData record = machine.initData();
    record.hostReserved = &hostWord;
    // Keeps the words as they were handed over, since record is wiped before they are compared.
    const EncoderInitData given = record;

    ASSERT_EQ(InitEncoder(&record), c.result);
    record = {};  // the plug-in keeps no pointer to the record
    // After FALSE the trace is compared as it stands, without a ClearEncoder, which shows that
    // InitEncoder did the releasing itself.
    if (c.result == TRUE) {
        for (Class *cls : {Interfaces.WindowClass, Interfaces.LayoutClass, Interfaces.LabelClass,
                           Interfaces.SliderClass, Interfaces.ButtonClass, Interfaces.ChooserClass,
                           Interfaces.CheckBoxClass, Interfaces.RadioButtonClass})
            EXPECT_NE(cls, nullptr);
        EXPECT_EQ(Interfaces.localeInfo.locale, Interfaces.ILocale);
        ClearEncoder();
    }
    EXPECT_EQ(machine.trace(), c.trace);
    ExpectNothingHeld(&given);
    EXPECT_EQ(machine.problems(), Lines{});

    // A second ClearEncoder, or one after a refusal, has nothing left to release.
    machine.clearTrace();
    // Rows refused by the processor test get the three NULL closes here too, because the host's
    // words stay in the set after a refusal.
    ClearEncoder();
    EXPECT_EQ(machine.trace(), NothingHeld);
    ExpectNothingHeld(&given);
    EXPECT_EQ(machine.problems(), Lines{});
}

// The row names become test names, so they have to be unique within the table.
INSTANTIATE_TEST_SUITE_P(startup_test, StartupTableTest, ::testing::ValuesIn(StartupCases()),
                         CaseName{});

using startup_test = FreshlyLoadedPluginTest;

TEST_F(startup_test, ClearEncoder_before_InitEncoder_calls_nothing)
{
    sim::Machine &machine = Start(sim::MachineConfig::Default());
    // The trace must be empty, unlike NothingHeld: before any InitEncoder the set has no host
    // interface through which the three NULL closes could be made.
    ClearEncoder();
    EXPECT_EQ(machine.trace(), Lines{});
    ExpectNothingHeld(nullptr);
}

// A call that fails through the fault plan is released exactly like the thing being absent.
TEST_F(startup_test, a_failed_call_releases_like_a_missing_resource)
{
    // ordinal counts the calls of one kind from 1, in the order of Acquisitions: the second
    // OpenLibrary is locale.library, the fourth OpenClass is gadgets/slider.gadget. absent must
    // take away that same resource, or the traces differ.
    struct Pair {
        const char *kind;
        unsigned ordinal;
        std::function<void(sim::MachineConfig &)> absent;
    };
    const Pair pairs[] = {
        {"OpenLibrary", 2, [](sim::MachineConfig &c) { c.removeLibrary("locale.library"); }},
        {"GetInterface", 2, [](sim::MachineConfig &c) { c.removeInterface("locale.library", "main"); }},
        {"OpenClass", 4, [](sim::MachineConfig &c) { c.removeClass("gadgets/slider.gadget"); }},
        {"OpenCatalogA", 1, [](sim::MachineConfig &c) { c.language.clear(); }},
    };
    for (const Pair &pair : pairs) {
        SCOPED_TRACE(std::string(pair.kind) + " #" + std::to_string(pair.ordinal));
        // A catalog has to be available, or OpenCatalogA would return NULL in both runs whether or
        // not the fault was planned.
        sim::MachineConfig config = WithCatalog(sim::MachineConfig::Default());

        sim::Machine &failing = Start(config);
        failing.faults().failCall(pair.kind, pair.ordinal);
        EncoderInitData record = failing.initData();
        const BOOL failedResult = InitEncoder(&record);
        // Called after a refusal as well, and in both runs, so that the traces stay comparable.
        // For the OpenCatalogA pair InitEncoder succeeds and this call does the actual release.
        ClearEncoder();
        // A copy, because the next Start destroys this machine.
        const Lines failedTrace = failing.trace();
        EXPECT_EQ(failing.problems(), Lines{});

        pair.absent(config);
        sim::Machine &lacking = Start(config);
        // Taken afresh, since the old record's pointers lead into the machine just replaced.
        record = lacking.initData();
        EXPECT_EQ(InitEncoder(&record), failedResult);
        ClearEncoder();
        EXPECT_EQ(lacking.trace(), failedTrace);
    }
}

// Whichever acquisition fails, InitEncoder refuses and leaves nothing open; only the catalog may fail.
TEST_F(startup_test, each_fallible_call_failing_in_turn_leaves_nothing_open)
{
    // A run without faults, to count the calls that can fail. What it acquires is released by the
    // first Start in the loop.
    sim::Machine &counting = Start(WithCatalog(sim::MachineConfig::Default()));
    EncoderInitData record = counting.initData();
    ASSERT_EQ(InitEncoder(&record), TRUE);
    const unsigned fallible = counting.faults().fallibleCalls();
    // 15 calls. A new acquisition changes the sum and stops the test here, before the loop relies
    // on the catalog being the last one.
    ASSERT_EQ(fallible, 3u + 3u + 8u + 1u);  // libraries, interfaces, classes, the catalog

    for (unsigned n = 1; n <= fallible; ++n) {
        SCOPED_TRACE("fallible call " + std::to_string(n));
        sim::Machine &machine = Start(WithCatalog(sim::MachineConfig::Default()));
        machine.faults().failFallible(n);
        record = machine.initData();
        // The catalog is opened last, so only n = 15 hits it, and InitEncoder is expected to carry
        // on without it.
        const bool catalogFails = n == fallible;
        ASSERT_EQ(InitEncoder(&record), catalogFails ? TRUE : FALSE);
        if (catalogFails) {
            EXPECT_EQ(Interfaces.localeInfo.catalog, nullptr);
            // Only the successful start still holds something. After a refusal, problems() has to
            // be empty with no further call.
            ClearEncoder();
        }
        EXPECT_EQ(machine.problems(), Lines{});
        machine.clearTrace();
        ClearEncoder();
        EXPECT_EQ(machine.trace(), NothingHeld);
    }
}

}  // namespace
