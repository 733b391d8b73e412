#pragma once

#include <string>

#include "platform/failure.h"

namespace platform {

// Reads white-space separated words from a descriptor one byte at a time, so
// that nothing after the last word asked for is taken from the input.
struct WordReader {
    int Descriptor = -1;
    Next Last = Next::Got;       // End or Failed once the input has said so; it is not asked again
    unsigned char LastByte = 0;  // the last byte read from the input: where the words' line stands
};

// Reads the next word into *word: leading white space is skipped and the
// word ends at the first white space character, which is consumed, or at
// the end of the input. Bytes that are not valid UTF-8 become U+FFFD. Gives
// Next::Got for a word, even one that the end of the input ends; Next::End
// with *word empty at the end of the input before a word begins; and
// Next::Failed with *word empty and *failure set after a read failure, even
// one in the middle of a word. Once the input has ended or failed, every
// later call gives the same without reading.
Next ReadWord(WordReader* reader, std::string* word, Failure* failure);

// Appends to *dropped what the input has already given of the current line,
// never waiting for more, up to and including a line feed or a carriage
// return (Enter in raw mode); nothing once the last word ended at either or
// the input ended or failed. Gives false, with *failure set, when a read
// fails.
bool SkipRestOfLine(WordReader* reader, std::string* dropped, Failure* failure);

}  // namespace platform
