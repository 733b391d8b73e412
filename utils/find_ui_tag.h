#pragma once

#include <string>
#include <string_view>

#include "platform/failure.h"

namespace utils {

// Reads the tag quotedTag, with its backquotes, and sets *uiTags to the
// decoded value of its first entry whose key is "ui". Returns false, with
// *failure set and failure->Tag the quoted tag, for a syntax error or for a
// tag without a ui entry: Fault::TagEmpty, TagOnlySpaces or TagWithoutUi,
// with failure->At the whole quoted tag, the bytes that its report marks.
bool FindUiTag(std::string_view quotedTag, std::string* scratch, std::string_view* uiTags, platform::Failure* failure);

}  // namespace utils
