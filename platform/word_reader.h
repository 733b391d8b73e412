#pragma once

#include <string>

namespace platform {

// Reads white-space separated words from a descriptor one byte at a time, so
// that nothing after the last word asked for is taken from the input.
struct WordReader {
    int Descriptor = -1;
    unsigned char Pending[4] = {};  // bytes read ahead while decoding UTF-8
    int PendingCount = 0;
    bool AtEnd = false;
    bool Failed = false;
};

WordReader MakeWordReader(int descriptor);

// The next word: leading white space is skipped and the word ends at the
// first white space character, which is consumed, or at the end of the
// input. Bytes that are not valid UTF-8 become U+FFFD. At the end of the
// input before a word begins, or after a read failure, the word is empty,
// and so is every later one.
std::string ReadWord(WordReader& reader);

}  // namespace platform
