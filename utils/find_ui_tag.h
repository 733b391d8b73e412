#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/struct_tag.h"

namespace utils {

// Reads the tag quotedTag, with its backquotes, and sets *uiTags to the
// decoded value of its first entry whose key is "ui". Returns false, with
// *failure set and failure->Tag the quoted tag, for a syntax error or for a
// tag without a ui entry: Fault::TagEmpty, TagOnlySpaces or TagWithoutUi,
// with failure->At the whole quoted tag, the bytes that its report marks.
//
// It is read for every tagged line of a struct, so it is defined here, where
// it costs its callers no call; its failure, seldom met, is told apart in
// FailFindingUiTag.
inline bool FindUiTag(std::string_view quotedTag, std::string* scratch, std::string_view* uiTags,
                      platform::Failure* failure);

// FindUiTag's failure, once LookupTagValue has told whether the tag reads
// (read), and its value when it has no ui entry.
bool FailFindingUiTag(std::string_view quotedTag, bool read, platform::Failure* failure);

inline bool FindUiTag(std::string_view quotedTag, std::string* scratch, std::string_view* uiTags,
                      platform::Failure* failure) {
    std::optional<std::string_view> value;
    bool read = platform::LookupTagValue(quotedTag.substr(1, quotedTag.size() - 2), "ui", scratch, &value, failure);
    if (!read || !value) return FailFindingUiTag(quotedTag, read, failure);
    *uiTags = *value;
    return true;
}

}  // namespace utils
