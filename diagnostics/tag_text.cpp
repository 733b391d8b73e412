#include "diagnostics/tag_text.h"

#include <algorithm>

#include "platform/unicode.h"
#include "platform/unicode_escape.h"

namespace diagnostics {

Character FrontCharacter(std::string_view s) {
    constexpr char32_t ReplacementCodePoint = 0xFFFD;
    std::size_t length = platform::Utf8ValidLength(s);
    if (length == 0) return {ReplacementCodePoint, 1};
    return {platform::DecodeUtf8(s.substr(0, length)), length};
}

bool IsOtherSpace(char32_t c) {
    return (c >= 0x80 && platform::IsWhiteSpace(c)) || (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF;
}

std::size_t OffsetIn(std::string_view text, std::string_view part) {
    return static_cast<std::size_t>(part.data() - text.data());
}

bool ShowsAsItIs(std::string_view bytes) {
    // An escape is always longer than the bytes it stands for.
    return bytes.size() <= TextLine::Capacity && platform::ShownSize(bytes) == bytes.size();
}

bool IsUiInAnyCase(std::string_view key) {
    return key.size() == 2 && (key[0] == 'u' || key[0] == 'U') && (key[1] == 'i' || key[1] == 'I');
}

std::size_t QuotedKeySize(std::string_view key) {
    // The quotes, the key as shown, and a second byte for each backslash.
    return 2 + platform::ShownSize(key) + static_cast<std::size_t>(std::count(key.begin(), key.end(), '\\'));
}

void AppendQuotedKey(TextLine* out, std::string_view key) {
    Append(out, "\"");
    for (std::size_t backslash; (backslash = key.find('\\')) != std::string_view::npos;) {
        AppendEscaped(out, key.substr(0, backslash));
        Append(out, "\\\\");
        key.remove_prefix(backslash + 1);
    }
    AppendEscaped(out, key);
    Append(out, "\"");
}

}  // namespace diagnostics
