#include "types/field_list.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/unicode_escape.h"

namespace types {

namespace {

// Takes a fresh block and fills it with as much of bytes as fits, then the
// next, and so on.
__attribute__((noinline)) void AppendAcrossBlocks(FieldList* list, std::string_view bytes) {
    while (!bytes.empty()) {
        if (list->LastSize == FieldList::BlockSize) {
            list->Blocks.emplace_back(new char[FieldList::BlockSize]);
            list->LastSize = 0;
        }
        std::size_t taken = std::min(bytes.size(), FieldList::BlockSize - list->LastSize);
        std::memcpy(list->Blocks.back().get() + list->LastSize, bytes.data(), taken);
        list->LastSize += taken;
        bytes.remove_prefix(taken);
    }
}

// The list's own bytes, as they are.
inline void AppendBytes(FieldList* list, std::string_view bytes) {
    // Almost always the last block has room, and the bytes go in one copy;
    // before the first block there is no room at all.
    if (bytes.size() < FieldList::BlockSize - list->LastSize) {
        std::memcpy(list->Blocks.back().get() + list->LastSize, bytes.data(), bytes.size());
        list->LastSize += bytes.size();
        return;
    }
    AppendAcrossBlocks(list, bytes);
}

__attribute__((noinline)) void AppendShownOnTerminal(FieldList* list, std::string_view text) {
    std::string shown;
    platform::AppendTerminalSafe(&shown, text);
    AppendBytes(list, shown);
}

// Text from the file: as it is, or escaped on a terminal.
inline void AppendText(FieldList* list, std::string_view text) {
    if (list->Console.OutputIsTerminal) return AppendShownOnTerminal(list, text);
    AppendBytes(list, text);
}

// Hands the pieces of a field in the list's line, in order, to
// put(piece, fromFile): the list's own bytes, and the texts from the file,
// which are escaped on a terminal.
template <typename Put>
void PutField(bool first, std::string_view name, std::string_view type, std::span<const Medatada> medatada, Put put) {
    put(first ? "[{" : " {", false);
    put(name, true);
    put(" ", false);
    put(type, true);
    put(" [", false);
    for (std::size_t i = 0; i < medatada.size(); ++i) {
        put(i > 0 ? " {" : "{", false);
        put(medatada[i].Name, true);
        put(" [", false);
        for (std::size_t k = 0; k < medatada[i].Values.size(); ++k) {
            if (k > 0) put(" ", false);
            put(medatada[i].Values[k], true);
        }
        put("]}", false);
    }
    put("]}", false);
}

}  // namespace

FieldList MakeFieldList(const platform::Console& console) {
    FieldList list;
    list.Console = console;
    return list;
}

void AppendField(FieldList* list, std::string_view name, std::string_view type, std::span<const Medatada> medatada) {
    bool first = list->Count++ == 0;
    // Almost always the field goes as it is into the room left in the last
    // block, and its pieces are copied there one after the other.
    if (!list->Console.OutputIsTerminal && !list->Blocks.empty()) {
        std::size_t size = 0;
        PutField(first, name, type, medatada, [&](std::string_view piece, bool) { size += piece.size(); });
        if (size <= FieldList::BlockSize - list->LastSize) {
            char* at = list->Blocks.back().get() + list->LastSize;
            PutField(first, name, type, medatada, [&](std::string_view piece, bool) {
                std::memcpy(at, piece.data(), piece.size());
                at += piece.size();
            });
            list->LastSize += size;
            return;
        }
    }
    PutField(first, name, type, medatada, [&](std::string_view piece, bool fromFile) {
        if (fromFile) return AppendText(list, piece);
        AppendBytes(list, piece);
    });
}

void AppendField(FieldList* list, const Field& field) {
    AppendField(list, field.Name, field.Type, field.Medatada);
}

void CloseFieldList(FieldList* list) {
    AppendBytes(list, list->Count == 0 ? "[]\n" : "]\n");
}

std::string_view BlockText(const FieldList& list, std::size_t index) {
    std::size_t size = index + 1 == list.Blocks.size() ? list.LastSize : FieldList::BlockSize;
    return {list.Blocks[index].get(), size};
}

}  // namespace types
