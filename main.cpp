#include <exception>
#include <new>
#include <string_view>
#include <vector>

#include "cmd/input.h"
#include "cmd/write_field_list.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/file.h"
#include "utils/get_struct_fields.h"

namespace {

// Closes the file and writes the panic line, unless whoever raised the
// failure has written it already, with what follows it.
int EndWithPanic(platform::File& file, std::string_view text, bool reported = false) {
    platform::Close(file);
    if (!reported) platform::ReportPanic(text);
    return platform::PanicExitStatus;
}

}  // namespace

int main() {
    platform::LetWritesOverTheFileSizeLimitFail();
    // Text from the file is escaped on a terminal; a pipe or a file gets it as it is.
    const platform::Console console = platform::OpenConsole();
    platform::File file;
    try {
        auto [structName, path] = cmd::Input();
        platform::Failure failure;
        if (!platform::OpenForReading(path, &file, &failure)) platform::RaiseSystemFailure(failure, path);
        std::vector<types::Field> structFields = utils::GetStructFields(file, structName, console);
        cmd::WriteFieldList(structFields, console);
    } catch (const platform::Panic& panic) {
        return EndWithPanic(file, panic.Text, panic.Reported);
    } catch (const std::bad_alloc&) {
        return EndWithPanic(file, platform::StableText(platform::Fault::OutOfMemory));
    } catch (const std::exception& failure) {
        return EndWithPanic(file, failure.what());
    }
    platform::Close(file);
    return 0;
}
