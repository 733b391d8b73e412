/*
 * Closes a field list, then prints its blocks in order.
 */
#include "cmd/write_field_list.h"

#include "platform/console.h"

namespace cmd {

bool WriteFieldList(types::FieldList* fields, platform::Failure* failure) {
    types::CloseFieldList(fields);
    for (std::size_t i = 0; i < fields->Blocks.size(); ++i) {
        // Blocks before a failed one are already out; later ones are not tried.
        if (!platform::WriteStandardOutput(types::BlockText(*fields, i), failure)) return false;
    }
    return true;
}

}  // namespace cmd
