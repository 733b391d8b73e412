#pragma once

#include <string>
#include <string_view>

#include "platform/failure.h"

namespace utils {

// Reads the tag quotedTag, with its backquotes, as ReadUiValue reads what
// stands between them, and sets *uiTags to the decoded value of its first
// ui entry. Returns false, with *failure set, for a syntax error or for a
// tag without a ui entry, whose failure->At is then the whole quoted tag,
// the bytes that its report marks.
bool FindUiTag(std::string_view quotedTag, std::string* scratch, std::string_view* uiTags, platform::Failure* failure);

}  // namespace utils
