// The terminal display's UTF-8 decoder and encoder: well-formed text both ways, and each byte of a
// malformed sequence (overlong, a surrogate, past U+10FFFF, cut off) shown as U+FFFD.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "sim/internals_for_tests.h"
#include "support/cases.h"

namespace {

using sim::terminal::Decode;
using sim::terminal::Encode;

struct Utf8Case {
    std::string name;
    std::string bytes;
    std::u32string characters;
};

// A failing row is named by its name, not by its bytes in memory.
void PrintTo(const Utf8Case &c, std::ostream *os)
{
    *os << c.name;
}

const Utf8Case WellFormed[] = {
    {"ascii", "Korvane 3.1", U"Korvane 3.1"},
    {"two_bytes", "\xC3\xA9", U"\u00E9"},
    {"three_bytes", "\xE2\x82\xAC", U"\u20AC"},
    {"four_bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
    {"largest_code_point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    // Each length at its least, and either side of the surrogates.
    {"least_of_two_bytes", "\xC2\x80", U"\u0080"},
    {"least_of_three_bytes", "\xE0\xA0\x80", U"\u0800"},
    {"least_of_four_bytes", "\xF0\x90\x80\x80", U"\U00010000"},
    {"just_below_the_surrogates", "\xED\x9F\xBF", U"\uD7FF"},
    {"just_above_the_surrogates", "\xEE\x80\x80", U"\uE000"},
    {"mixed_text", "Qualit\xC3\xA4t 5 \xE2\x82\xAC", U"Qualit\u00E4t 5 \u20AC"},
};

// One U+FFFD for each byte that does not start a well-formed sequence; decoding goes on at the
// next byte.
const Utf8Case Malformed[] = {
    {"overlong_two_bytes", "\xC0\x80", U"\uFFFD\uFFFD"},
    {"overlong_two_bytes_largest", "\xC1\xBF", U"\uFFFD\uFFFD"},
    {"overlong_three_bytes", "\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},
    {"overlong_three_bytes_largest", "\xE0\x9F\xBF", U"\uFFFD\uFFFD\uFFFD"},
    {"overlong_four_bytes", "\xF0\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"overlong_four_bytes_largest", "\xF0\x8F\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"surrogate_high", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
    {"surrogate_low", "\xED\xBF\xBF", U"\uFFFD\uFFFD\uFFFD"},
    {"above_largest_code_point", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"lead_byte_past_f4", "\xF5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"lead_byte_ff", "\xFF", U"\uFFFD"},
    {"lone_continuation_byte", "a\x80" "b", U"a\uFFFDb"},
    {"cut_off_at_the_end", "ab\xE2\x82", U"ab\uFFFD\uFFFD"},
    {"bad_byte_in_the_middle", "\xC3\xA9\xFF\xE2\x82\xAC", U"\u00E9\uFFFD\u20AC"},
    {"surrogate_in_the_middle", "a\xED\xA0\x80" "b", U"a\uFFFD\uFFFD\uFFFDb"},
};

class utf8_well_formed : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(utf8_well_formed, decodes_to_its_characters)
{
    EXPECT_EQ(Decode(GetParam().bytes), GetParam().characters);
}

TEST_P(utf8_well_formed, encodes_back_to_the_same_bytes)
{
    EXPECT_EQ(Encode(Decode(GetParam().bytes)), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(utf8_test, utf8_well_formed, ::testing::ValuesIn(WellFormed), CaseName{});

class utf8_malformed : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(utf8_malformed, gives_a_replacement_for_each_bad_byte)
{
    EXPECT_EQ(Decode(GetParam().bytes), GetParam().characters);
}

INSTANTIATE_TEST_SUITE_P(utf8_test, utf8_malformed, ::testing::ValuesIn(Malformed), CaseName{});

}  // namespace
