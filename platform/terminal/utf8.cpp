// The UTF-8 decoder and encoder of the terminal display.
#include "terminal/utf8.h"

namespace sim::terminal {

std::u32string Decode(std::string_view utf8)
{
    std::u32string text;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The high bits of the lead byte tell the length of the sequence; 0 stands for a byte that
        // can start none, such as a lone continuation byte 80 to BF.
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x06 ? 2
                              : (lead >> 4) == 0x0E ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
        // The length check comes first, so a sequence cut off by the end of the text is refused
        // before a byte past it is read.
        bool good = length != 0 && i + length <= utf8.size();
        for (size_t k = 1; good && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            good = (next >> 6) == 0x2;
            // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and then
            // 0x20AC, the euro sign.
            c = (c << 6) | (next & 0x3Fu);
        }
        // Each length from the least code point that a shorter one cannot spell (else overlong);
        // surrogates and code points past U+10FFFF are no characters.
        constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        good = good && c >= Least[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        text += good ? c : U'\uFFFD';
        i += good ? length : 1;
    }
    return text;
}

// Takes the shortest form for each character and puts the lead byte first: U+00E9 gives C3 (0xC0 |
// 3) and A9 (0x80 | 0x29). A U+FFFD left by Decode is written as a character of its own; the bytes
// it replaced do not come back.
std::string Encode(std::u32string_view text)
{
    std::string utf8;
    for (const char32_t c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

}  // namespace sim::terminal
