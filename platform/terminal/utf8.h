// UTF-8 to the characters the canvas holds and back.
#pragma once

#include <string>
#include <string_view>

namespace sim::terminal {

// UTF-8 both ways; a byte that is not UTF-8 becomes U+FFFD.
std::u32string Decode(std::string_view utf8);
std::string Encode(std::u32string_view text);

}  // namespace sim::terminal
