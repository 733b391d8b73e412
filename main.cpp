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

int EndWithPanic(platform::File& file, std::string_view text, const platform::Diagnostic* where = nullptr) {
    platform::Close(file);
    platform::ReportPanic(text);
    if (where != nullptr) platform::ReportDiagnostic(file.Name, *where);
    return platform::PanicExitStatus;
}

}  // namespace

int main() {
    platform::LetWritesOverTheFileSizeLimitFail();
    platform::File file;
    try {
        auto [structName, path] = cmd::Input();
        file = platform::OpenForReading(path);
        std::vector<types::Field> structFields = utils::GetStructFields(file, structName);
        cmd::WriteFieldList(structFields);
    } catch (const platform::Panic& panic) {
        return EndWithPanic(file, panic.Text, &panic.Where);
    } catch (const std::bad_alloc&) {
        return EndWithPanic(file, "out of memory");
    } catch (const std::exception& failure) {
        return EndWithPanic(file, failure.what());
    }
    platform::Close(file);
    return 0;
}
