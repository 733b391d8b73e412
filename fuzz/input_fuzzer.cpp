// Gives the input to the console dialogue as its standard input and checks
// the prompt, the two words read and that nothing after the second word was
// taken from the input, against a plain reading of the words.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cmd/input.h"
#include "fuzz_support.h"
#include "plain_utf8.h"
#include "platform/console.h"

namespace {

bool IsWhiteSpace(std::uint32_t c) {
    if ((c >= 0x09 && c <= 0x0D) || (c >= 0x2000 && c <= 0x200A)) return true;
    for (std::uint32_t single : {0x20u, 0x85u, 0xA0u, 0x1680u, 0x2028u, 0x2029u, 0x202Fu, 0x205Fu, 0x3000u}) {
        if (c == single) return true;
    }
    return false;
}

// Reads one word from input[at]: skips white space, takes characters up to
// the next white space, which is consumed too. Invalid bytes become U+FFFD.
std::string PlainWord(std::string_view input, std::size_t& at) {
    std::string word;
    bool started = false;
    while (at < input.size()) {
        std::uint32_t codePoint = 0;
        std::size_t length = fuzz::CharacterLength(input, at, codePoint);
        bool space = length > 0 && IsWhiteSpace(codePoint);
        at += length > 0 ? length : 1;
        if (space && started) break;
        if (space) continue;
        started = true;
        word += length > 0 ? input.substr(at - length, length) : "\xEF\xBF\xBD";
    }
    return word;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    dup2(fuzz::MemoryFileHolding(input), platform::StandardInput);

    cmd::Answer answer;
    bool asked = false;
    platform::Failure failure;
    fuzz::Outcome outcome = fuzz::Observe([&] { asked = cmd::Input(&answer, &failure); });
    if (!asked) fuzz::Finding("the prompt could not be written", input);
    if (outcome != fuzz::Outcome{std::string(cmd::Prompt), std::nullopt}) fuzz::Finding("not just the prompt", input);

    std::size_t at = 0;
    std::string structName = PlainWord(input, at);
    std::string path = PlainWord(input, at);
    if (answer.StructName != structName) fuzz::Finding("the struct name differs", input);
    if (answer.Path != path) fuzz::Finding("the path differs", input);
    if (lseek(platform::StandardInput, 0, SEEK_CUR) != static_cast<off_t>(at)) {
        fuzz::Finding("more or less was read than the two words", input);
    }
    return 0;
}
