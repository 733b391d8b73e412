#include <new>
#include <string>

#include "cmd/input.h"
#include "cmd/write_field_list.h"
#include "platform/fatal.h"
#include "platform/file.h"
#include "utils/get_struct_fields.h"

int main() {
    platform::File file;
    try {
        auto [structName, path] = cmd::Input();
        file = platform::OpenForReading(path);
        std::vector<types::Field> structFields = utils::GetStructFields(file, structName);
        cmd::WriteFieldList(structFields);
    } catch (const platform::Panic& panic) {
        platform::Close(file);
        platform::ReportPanic(panic);
        return platform::PanicExitStatus;
    } catch (const std::bad_alloc&) {
        platform::Close(file);
        platform::ReportPanic({"out of memory"});
        return platform::PanicExitStatus;
    }
    platform::Close(file);
    return 0;
}
