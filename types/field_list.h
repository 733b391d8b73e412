#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "types/field.h"

namespace types {

// The fields of a struct, in file order, kept as the bytes of the line that
// lists them: "[{Name Type []} {Name Type []}", its texts escaped when the
// list is for a terminal, then "]\n" once it is closed. It takes what it
// prints and little more. The bytes stand in blocks of BlockSize, each filled
// to the last byte before the next is taken: growing moves nothing, and each
// block goes out in one write.
struct FieldList {
    static constexpr std::size_t BlockSize = std::size_t{64} << 10;
    bool ForTerminal = false;  // standard output is a terminal, where no text may act on it
    std::vector<std::unique_ptr<char[]>> Blocks;
    std::size_t LastSize = BlockSize;  // bytes in use in the last block; a missing one counts as full
    std::size_t OptionsLines = 0;      // options lines written for the struct's tagged lines
};

// Appends a field as the list prints it, {Name Type [Medatada...]}, each
// metadata as {Name [Value Value]}; the texts are escaped on a terminal.
void AppendField(FieldList* list, std::string_view name, std::string_view type,
                 std::span<const Medatada> medatada = {});

// Ends the list with "]\n", after which nothing more is appended.
void CloseFieldList(FieldList* list);

// The bytes of the list's block at index.
std::string_view BlockText(const FieldList& list, std::size_t index);

}  // namespace types
