// Reading and writing profile keys: the getter and default of each key, the number object and the set.
#include <optional>

#include "lame_trace.h"
#include "profile.h"

namespace {

using Kind = sim::PrefsValue::Kind;

struct ReadCase {
    const char *name;
    // Points at the plug-in's own key, so the name, the kind and the default under test are the
    // real ones and not copies.
    const SettingKey *key;
    // Empty means that the dictionary has no such key and the getter must fall back to the
    // default.
    std::optional<sim::PrefsValue> stored;
    std::string getterCall;  // the one trace line expected
    LONG result;
};

// The third argument in each trace line is the default, so the absent cases pin it twice, as the
// argument and as the result. Stored booleans are not reduced to 0 or 1: a Mono of 2 reads back as
// 2.
const ReadCase ReadCases[] = {
    {"Target_absent", &ProfileKey::Target, {}, R"(DictGetIntegerForKey(dict#1, "Target", 0) -> 0)", 0},
    {"Quality_absent", &ProfileKey::Quality, {}, R"(DictGetIntegerForKey(dict#1, "Quality", 4) -> 4)", 4},
    {"BitRate_absent", &ProfileKey::BitRate, {}, R"(DictGetIntegerForKey(dict#1, "BitRate", 160) -> 160)", 160},
    {"Engine_absent", &ProfileKey::Engine, {}, R"(DictGetIntegerForKey(dict#1, "Engine", 1) -> 1)", 1},
    {"Mono_absent", &ProfileKey::Mono, {}, R"(DictGetBoolForKey(dict#1, "Mono", 0) -> 0)", 0},
    {"CBR_absent", &ProfileKey::CBR, {}, R"(DictGetBoolForKey(dict#1, "CBR", 1) -> 1)", 1},
    {"FastVBR_absent", &ProfileKey::FastVBR, {}, R"(DictGetBoolForKey(dict#1, "FastVBR", 1) -> 1)", 1},
    {"WriteMetadata_absent", &ProfileKey::WriteMetadata, {},
     R"(DictGetBoolForKey(dict#1, "WriteMetadata", 1) -> 1)", 1},
    // Stored values come back unchanged, also those the editor never stores.
    {"Target_minus_1", &ProfileKey::Target, Long(-1),
     R"(DictGetIntegerForKey(dict#1, "Target", 0) -> -1)", -1},
    {"Quality_12", &ProfileKey::Quality, Long(12),
     R"(DictGetIntegerForKey(dict#1, "Quality", 4) -> 12)", 12},
    {"BitRate_170", &ProfileKey::BitRate, Long(170),
     R"(DictGetIntegerForKey(dict#1, "BitRate", 160) -> 170)", 170},
    {"Engine_3", &ProfileKey::Engine, Long(3),
     R"(DictGetIntegerForKey(dict#1, "Engine", 1) -> 3)", 3},
    {"Mono_2", &ProfileKey::Mono, Bool(2), R"(DictGetBoolForKey(dict#1, "Mono", 0) -> 2)",
     2},
    {"CBR_false", &ProfileKey::CBR, Bool(0), R"(DictGetBoolForKey(dict#1, "CBR", 1) -> 0)",
     0},
    {"WriteMetadata_2", &ProfileKey::WriteMetadata, Bool(2),
     R"(DictGetBoolForKey(dict#1, "WriteMetadata", 1) -> 2)", 2},
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadSettingTest : public InitialisedPluginTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadSettingTest, calls_the_getter_of_the_kind_once_with_the_default)
{
    const ReadCase &c = GetParam();
    // The first object of a fresh machine, hence dict#1 in the expected lines.
    PrefsObject *profile = machine.newDictionary();
    if (c.stored)
        machine.setValue(profile, c.key->name, *c.stored);
    EXPECT_EQ(ReadSetting(profile, *c.key), c.result);
    EXPECT_EQ(machine.trace(), std::vector<std::string>{c.getterCall});
}

INSTANTIATE_TEST_SUITE_P(profile_test, ReadSettingTest, ::testing::ValuesIn(ReadCases),
                         CaseName{});

struct WriteCase {
    const char *name;
    const SettingKey *key;
    LONG value;
    // The name of the call whose first use is made to fail.
    const char *failingCall;  // nullptr: nothing fails
    BOOL result;
    // The complete trace expected, up to and including a call that fails.
    std::vector<std::string> calls;
};

// Integer keys must be made with ALPONU_Long and switches with ALPONU_Bool. Objects share one
// numbering: the dictionary is 1, so the number object is 2. When that object cannot be made, the
// trace ends after the first line and nothing is set.
const WriteCase WriteCases[] = {
    {"Target", &ProfileKey::Target, 1, nullptr, TRUE,
     {"PrefsNumber(NULL, ALPONU_Long=1) -> number#2", R"(DictSetObjectForKey(dict#1, number#2, "Target") -> TRUE)"}},
    {"Quality", &ProfileKey::Quality, 9, nullptr, TRUE,
     {"PrefsNumber(NULL, ALPONU_Long=9) -> number#2", R"(DictSetObjectForKey(dict#1, number#2, "Quality") -> TRUE)"}},
    {"BitRate", &ProfileKey::BitRate, 320, nullptr, TRUE,
     {"PrefsNumber(NULL, ALPONU_Long=320) -> number#2",
      R"(DictSetObjectForKey(dict#1, number#2, "BitRate") -> TRUE)"}},
    {"Engine", &ProfileKey::Engine, 0, nullptr, TRUE,
     {"PrefsNumber(NULL, ALPONU_Long=0) -> number#2", R"(DictSetObjectForKey(dict#1, number#2, "Engine") -> TRUE)"}},
    {"Mono", &ProfileKey::Mono, 1, nullptr, TRUE,
     {"PrefsNumber(NULL, ALPONU_Bool=1) -> number#2", R"(DictSetObjectForKey(dict#1, number#2, "Mono") -> TRUE)"}},
    {"CBR", &ProfileKey::CBR, 0, nullptr, TRUE,
     {"PrefsNumber(NULL, ALPONU_Bool=0) -> number#2", R"(DictSetObjectForKey(dict#1, number#2, "CBR") -> TRUE)"}},
    {"FastVBR", &ProfileKey::FastVBR, 0, nullptr, TRUE,
     {"PrefsNumber(NULL, ALPONU_Bool=0) -> number#2", R"(DictSetObjectForKey(dict#1, number#2, "FastVBR") -> TRUE)"}},
    {"WriteMetadata", &ProfileKey::WriteMetadata, 1, nullptr, TRUE,
     {"PrefsNumber(NULL, ALPONU_Bool=1) -> number#2",
      R"(DictSetObjectForKey(dict#1, number#2, "WriteMetadata") -> TRUE)"}},
    // No object: no set operation.
    {"no_number_object", &ProfileKey::BitRate, 128, "PrefsNumber", FALSE,
     {"PrefsNumber(NULL, ALPONU_Long=128) -> NULL"}},
    {"refused_set", &ProfileKey::Mono, 1, "DictSetObjectForKey", FALSE,
     {"PrefsNumber(NULL, ALPONU_Bool=1) -> number#2", R"(DictSetObjectForKey(dict#1, number#2, "Mono") -> FALSE)"}},
};

void PrintTo(const WriteCase &c, std::ostream *os)
{
    *os << c.name;
}

class WriteSettingTest : public InitialisedPluginTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteSettingTest, makes_a_number_object_of_the_kind_and_sets_it)
{
    const WriteCase &c = GetParam();
    PrefsObject *profile = machine.newDictionary();
    if (c.failingCall != nullptr)
        machine.faults().failCall(c.failingCall, 1);

    EXPECT_EQ(WriteSetting(profile, *c.key, c.value), c.result);
    // Compared before anything else is read through the plug-in, since the ReadSetting at the end
    // would add a line of its own.
    EXPECT_EQ(machine.trace(), c.calls);

    const auto entries = machine.entries(profile);
    // Both failures must leave the dictionary as it was, here empty, so there is no stored value
    // to look at further down.
    if (c.result == FALSE) {
        EXPECT_TRUE(entries.empty());
        return;
    }
    ASSERT_EQ(entries.size(), 1u);
    const sim::PrefsValue &stored = entries.at(c.key->name);
    // Checks the stored kind as well as the number: a switch saved as a Long 1 would hold the
    // right value but the wrong type.
    EXPECT_EQ(stored.kind, c.key->kind == SettingKind::Integer ? Kind::Long : Kind::Bool);
    EXPECT_EQ(stored.number, c.value);
    // Closes the circle: what WriteSetting stored must come back through the getter of the same
    // key.
    EXPECT_EQ(ReadSetting(profile, *c.key), c.value);
}

INSTANTIATE_TEST_SUITE_P(profile_test, WriteSettingTest, ::testing::ValuesIn(WriteCases),
                         CaseName{});

}  // namespace
