#include "platform/console.h"

#include "platform/descriptor_io.h"
#include "platform/fatal.h"

namespace platform {

void WriteStandardOutput(std::string_view data) {
    if (int error = WriteAll(StandardOutput, data); error != 0) {
        FatalSystemError("write", "/dev/stdout", error);
    }
}

}  // namespace platform
