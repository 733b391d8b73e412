#pragma once

#include <string>
#include <string_view>

#include "platform/failure.h"

namespace utils {

// Reads the whole tag, quotedTag with its backquotes, so that a syntax
// error anywhere in it is found, and sets *uiTags to the decoded value of
// its first ui entry: a view of the tag itself, or of *scratch when
// decoding changed it. Returns false, with *failure set, for a syntax error
// or for a tag without a ui entry (whose failure->At is then the whole
// quoted tag).
bool FindUiTag(std::string_view quotedTag, std::string* scratch, std::string_view* uiTags, platform::Failure* failure);

}  // namespace utils
