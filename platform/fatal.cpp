#include "platform/fatal.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/descriptor_io.h"
#include "platform/standard_streams.h"
#include "platform/unicode_escape.h"

namespace platform {

namespace {

bool IsSystemFailure(Fault fault) {
    return fault == Fault::Open || fault == Fault::Read || fault == Fault::Write;
}

// A piece of a panic line: the tool's own words, or a name that comes from
// outside and is shown escaped.
struct Piece {
    std::string_view Text;
    bool FromOutside = false;
};

// Writes the pieces as one line through a small buffer, the names escaped:
// a line longer than the buffer goes out in several writes, which a
// terminal shows the same.
[[gnu::noinline]] bool WriteEscaped(std::initializer_list<Piece> pieces) {
    char chunk[256];
    std::size_t size = 0;
    Failure ignored;
    auto flush = [&] {
        bool written = WriteAll(StandardError, {chunk, size}, &ignored);
        size = 0;
        return written;
    };
    for (const Piece& piece : pieces) {
        std::string_view text = piece.Text;
        while (!text.empty()) {
            std::size_t taken = 0;
            if (piece.FromOutside) {
                taken = PutShown(text, chunk, sizeof chunk, &size);
            } else {
                taken = std::min(text.size(), sizeof chunk - size);
                std::memcpy(chunk + size, text.data(), taken);
                size += taken;
            }
            text.remove_prefix(taken);
            if (!text.empty() && !flush()) return false;
        }
    }
    return flush();
}

}  // namespace

ErrorDescription DescribeError(int errnum) {
    ErrorDescription description;
    std::string_view text = std::strerror(errnum);
    description.Size = std::min(text.size(), ErrorDescription::Capacity);
    std::memcpy(description.Text, text.data(), description.Size);
    if (description.Size > 0 && description.Text[0] >= 'A' && description.Text[0] <= 'Z') {
        description.Text[0] = static_cast<char>(description.Text[0] - 'A' + 'a');
    }
    return description;
}

std::string_view View(const ErrorDescription& description) {
    return {description.Text, description.Size};
}

namespace {

// "panic: OPERATION NAME: DESCRIPTION", its name escaped on a terminal.
// Kept out of line with its description, so that the panic line of a
// struct tag takes less stack than a successful run.
[[gnu::noinline]] bool ReportSystemPanic(Fault fault, int errnum, std::string_view name) {
    constexpr std::string_view Prefix = "panic: ";
    ErrorDescription description = DescribeError(errnum);
    if (isatty(StandardError) == 1) {
        return WriteEscaped({{Prefix}, {StableText(fault)}, {" "}, {name, true}, {": "}, {View(description)}, {"\n"}});
    }
    Failure ignored;
    return WriteAllPieces(StandardError, {Prefix, StableText(fault), " ", name, ": ", View(description), "\n"},
                          &ignored);
}

}  // namespace

bool ReportPanic(const Failure& failure, std::string_view fileName) {
    if (IsSystemFailure(failure.Kind)) {
        return ReportSystemPanic(failure.Kind, failure.Errno,
                                 failure.Kind == Fault::Write ? StandardOutputName : fileName);
    }
    Failure ignored;
    return WriteAllPieces(StandardError, {"panic: ", StableText(failure.Kind), "\n"}, &ignored);
}

}  // namespace platform
