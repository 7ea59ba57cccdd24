// UTF-8 to the characters the canvas holds and back.
#pragma once

#include <string>
#include <string_view>

namespace sim::terminal {

// UTF-8 both ways; a byte that is not UTF-8 becomes U+FFFD: each byte that does not start a
// well-formed sequence gives one, and decoding goes on at the next byte, so a malformed sequence
// gives one for each of its bytes (E0 80 80, an overlong U+0000: three).
std::u32string Decode(std::string_view utf8);
std::string Encode(std::u32string_view text);

}  // namespace sim::terminal
