#include "diagnostics/mend_tag.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "diagnostics/tag_text.h"
#include "diagnostics/wording.h"
#include "platform/struct_tag.h"

namespace diagnostics {

namespace {

using platform::Failure;
using platform::Fault;
using platform::Next;
using platform::RawTagEntry;

// Characters taken for quotes: the single quote, the curly quotes, the
// guillemets, and the accents and primes that stand in for a backquote.
bool IsQuoteLike(char32_t c) {
    switch (c) {
        case '\'':
        case 0x00AB:               // «
        case 0x00B4:               // ´
        case 0x00BB:               // »
        case 0x2018:               // ‘
        case 0x2019:               // ’
        case 0x201A:               // ‚
        case 0x201B:               // ‛
        case 0x201C:               // “
        case 0x201D:               // ”
        case 0x201E:               // „
        case 0x201F:               // ‟
        case 0x2032:               // ′
        case 0x2033:               // ″
        case 0x2035:               // ‵
        case 0x2039:               // ‹
        case 0x203A:               // ›
        case 0xFF02:               // ＂
        case 0xFF07: return true;  // ＇
        default: return false;
    }
}

bool StartsWithQuoteLike(std::string_view s) {
    return !s.empty() && IsQuoteLike(FrontCharacter(s).Value);
}

// Whether a tag, as mended so far, reads with a ui entry; otherwise
// *failure says why not.
bool ReadsWithUi(std::string_view tag, Failure* failure) {
    std::string scratch;
    std::optional<std::string_view> value;
    if (!platform::LookupTagValue(tag, "ui", &scratch, &value, failure)) return false;
    if (value) return true;
    return platform::Fail(failure, Fault::TagWithoutUi, {}, tag);
}

// One change to a tag, for one usual mistake: its bytes [Begin, End)
// replaced by the pieces. Key and Found are the particulars of the hint.
struct Mend {
    Hint Kind = Hint::None;
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::string_view Pieces[4];
    std::string_view Key;
    char32_t Found = 0;
};

// The mend that replaces the bytes [begin, end) by up to four pieces.
Mend Replacing(Hint kind, std::size_t begin, std::size_t end, std::initializer_list<std::string_view> pieces,
               std::string_view key = {}, char32_t found = 0) {
    Mend mend;
    mend.Kind = kind;
    mend.Begin = begin;
    mend.End = end;
    std::copy(pieces.begin(), pieces.end(), mend.Pieces);
    mend.Key = key;
    mend.Found = found;
    return mend;
}

bool IsEntrySeparator(char c) {
    return c == ',' || c == ';';
}

Hint SeparatorHint(char c) {
    return c == ',' ? Hint::CommaBetweenEntries : Hint::SemicolonBetweenEntries;
}

// The keys taken for ui misspelt: the two swapped, or one of them slipped
// to a key beside it on the keyboard, doubled, or accented. Other keys one
// change away, such as "di" or "uri", are too likely keys of their own.
constexpr std::string_view MisspeltUi[] = {
    "iu", "yi", "hi", "ji", "7i", "8i", "ii", "\u00fci", "\u00fai", "\u00f9i", "\u00fbi", "uo",
    "uj", "uk", "ul", "u8", "u9", "u1", "uu", "u\u00ed", "u\u00ec", "u\u00ee", "u\u00ef", "u\u0131",
};

bool IsMisspeltUi(std::string_view key) {
    // Compared in lower case, so that "UJ" is ui misspelt too.
    auto sameInLowerCase = [](char keyByte, char slip) {
        return (keyByte >= 'A' && keyByte <= 'Z' ? static_cast<char>(keyByte - 'A' + 'a') : keyByte) == slip;
    };
    return std::any_of(std::begin(MisspeltUi), std::end(MisspeltUi), [&](std::string_view slip) {
        return std::equal(key.begin(), key.end(), slip.begin(), slip.end(), sameInLowerCase);
    });
}

// The key without the spaces of another kind at its ends; *found is set
// to the first of them, or 0 when there is none.
std::string_view WithoutOtherSpaces(std::string_view key, char32_t* found) {
    *found = 0;
    std::size_t begin = key.size();
    std::size_t end = 0;
    for (std::size_t at = 0; at < key.size();) {
        Character c = FrontCharacter(key.substr(at));
        if (!IsOtherSpace(c.Value)) {
            begin = std::min(begin, at);
            end = at + c.Length;
        } else if (*found == 0) {
            *found = c.Value;
        }
        at += c.Length;
    }
    return begin < end ? key.substr(begin, end - begin) : std::string_view();
}

// What a key shows of a usual mistake: a separator before it, a space of
// another kind around it, or, where the tag has no ui entry yet, ui in
// another case or misspelt.
Mend MendKey(std::string_view tag, std::string_view key, bool uiFound) {
    std::size_t begin = OffsetIn(tag, key);
    std::size_t end = begin + key.size();
    // A space is put back where the entry would otherwise touch the one before.
    std::string_view space = begin > 0 && tag[begin - 1] != ' ' ? " " : "";
    char32_t found = 0;
    if (IsEntrySeparator(key[0])) {
        std::size_t separators = key.find_first_not_of(",;");
        if (separators == std::string_view::npos) return {};
        return Replacing(SeparatorHint(key[0]), begin, begin + separators, {space});
    }
    if (WithoutOtherSpaces(key, &found) == "ui" && found != 0) {
        return Replacing(Hint::KeyBehindSpace, begin, end, {IsOtherSpace(FrontCharacter(key).Value) ? space : "", "ui"},
                         key, found);
    }
    if (uiFound) return {};
    if (IsUiInAnyCase(key) && key != "ui") return Replacing(Hint::KeyInOtherCase, begin, end, {"ui"}, key);
    if (IsMisspeltUi(key)) return Replacing(Hint::KeyMisspelt, begin, end, {"ui"}, key);
    return {};
}

// The key as the mends of its separators and spaces leave it.
std::string_view BareKey(std::string_view key) {
    std::size_t separators = std::min(key.find_first_not_of(",;"), key.size());
    char32_t found = 0;
    return WithoutOtherSpaces(key.substr(separators), &found);
}

// Whether the key, mended, is ui.
bool IsUiCandidate(std::string_view key) {
    std::string_view bare = BareKey(key);
    return IsUiInAnyCase(bare) || IsMisspeltUi(bare);
}

// A tag that reads but has no ui entry: the first key that a mistake made,
// or else a ui entry added at the end. Nothing where two keys could each be
// the ui entry meant, as neither is sure.
Mend MendMissingUi(std::string_view tag) {
    Mend first;
    int candidates = 0;
    std::string_view rest = tag;
    RawTagEntry entry;
    Failure failure;
    while (platform::NextRawTagEntry(&rest, &entry, &failure) == Next::Got) {
        if (IsUiCandidate(entry.Key)) ++candidates;
        if (first.Kind == Hint::None) first = MendKey(tag, entry.Key, false);
    }
    if (candidates > 1) return {};
    if (first.Kind != Hint::None) return first;
    std::size_t end = tag.find_last_not_of(' ') + 1;
    return Replacing(Hint::AddUiEntry, end, tag.size(), {end > 0 ? " " : "", R"(ui:"text")"});
}

// A tag that reads with a ui entry, but still with a key that a mistake
// made: the mend of the first such key.
Mend MendSlipKey(std::string_view tag) {
    std::string_view rest = tag;
    RawTagEntry entry;
    Failure failure;
    while (platform::NextRawTagEntry(&rest, &entry, &failure) == Next::Got) {
        Mend mend = MendKey(tag, entry.Key, true);
        if (mend.Kind != Hint::None) return mend;
    }
    return {};
}

// An equals sign in the key, right before what looks like the value's
// opening quote: "ui=" in ui="text".
Mend MendEquals(std::string_view tag, std::string_view key) {
    std::size_t equals = key.find('=');
    if (equals == 0 || equals == std::string_view::npos) return {};
    std::size_t at = OffsetIn(tag, key) + equals;
    std::string_view after = tag.substr(at + 1);
    if (after.empty() || (after[0] != '"' && !StartsWithQuoteLike(after))) return {};
    return Replacing(Hint::EqualsForColon, at, at + 1, {":"});
}

// The first character that can close a value opened by a quote-like one,
// followed by a space or the end of the tag: a double quote or another
// quote-like character. Gives its offset in value and its length, or a
// length of 0.
Character FindCloser(std::string_view value, std::size_t* offset) {
    for (std::size_t at = 0; at < value.size();) {
        Character c = FrontCharacter(value.substr(at));
        bool followedBySpace = at + c.Length == value.size() || value[at + c.Length] == ' ';
        if ((c.Value == '"' || IsQuoteLike(c.Value)) && followedBySpace) {
            *offset = at;
            return c;
        }
        at += c.Length;
    }
    return {0, 0};
}

// A value in quotes of another kind: 'text', “text”, «text».
Mend MendOpeningQuote(std::string_view tag, std::string_view at) {
    if (!StartsWithQuoteLike(at)) return {};
    std::size_t open = OffsetIn(tag, at);
    std::size_t bodyStart = open + at.size();
    std::size_t closer = 0;
    Character close = FindCloser(tag.substr(bodyStart), &closer);
    if (close.Length == 0) return {};
    return Replacing(Hint::StraightQuotes, open, bodyStart + closer + close.Length,
                     {"\"", tag.substr(bodyStart, closer), "\""});
}

// A value opened by a double quote and closed by another kind: "text”.
Mend MendClosingQuote(std::string_view tag, std::string_view quoted) {
    std::size_t closer = 0;
    Character close = FindCloser(quoted.substr(1), &closer);
    if (close.Length == 0 || close.Value == '"') return {};
    std::size_t at = OffsetIn(tag, quoted) + 1 + closer;
    return Replacing(Hint::StraightQuotes, at, at + close.Length, {"\""});
}

// A value in backquotes, which end the tag: in ui:`text`, the tag is ui:
// and what follows its closing backquote is text`, then the rest of the
// tag that was meant and its own closing backquote.
Mend MendBackquotes(std::string_view tag, std::string_view afterTag) {
    std::size_t valueEnd = afterTag.find('`');
    if (valueEnd == std::string_view::npos) return {};
    std::size_t restEnd = afterTag.find('`', valueEnd + 1);
    if (restEnd == std::string_view::npos) return {};
    return Replacing(Hint::BackquoteEndsTag, tag.size(), tag.size(),
                     {"\"", afterTag.substr(0, valueEnd), "\"", afterTag.substr(valueEnd + 1, restEnd - valueEnd - 1)});
}

// A key split by a space: "u i" in u i:"text".
Mend MendSplitKey(std::string_view tag, std::string_view key, std::string_view at) {
    std::size_t spaces = OffsetIn(tag, at);
    std::size_t next = tag.find_first_not_of(' ', spaces);
    if (key != "u" || next == std::string_view::npos || tag.substr(next, 2) != "i:") return {};
    std::size_t keyStart = OffsetIn(tag, key);
    return Replacing(Hint::KeyMisspelt, spaces, next, {}, tag.substr(keyStart, next + 1 - keyStart));
}

// The mend for the fault of tag, when it shows a usual mistake. afterTag is
// what follows the tag's closing backquote in its line, for a value put in
// backquotes; only the tag as the line holds it ends there.
Mend FindMend(const Failure& failure, std::string_view tag, std::string_view afterTag) {
    std::string_view key = failure.Key;
    std::string_view at = failure.At;
    switch (failure.Kind) {
        case Fault::TagEmpty:
        case Fault::TagOnlySpaces:
        case Fault::TagWithoutUi: return MendMissingUi(tag);
        case Fault::TagNoKey:
            if (at[0] != '\t') return {};
            return Replacing(Hint::TabBetweenEntries, OffsetIn(tag, at), OffsetIn(tag, at) + 1, {" "});
        case Fault::TagNoColon: {
            if (key.find_first_not_of(",;") == std::string_view::npos && (at[0] == ' ' || at[0] == '\t')) {
                return Replacing(SeparatorHint(key[0]), OffsetIn(tag, key), OffsetIn(tag, at), {});
            }
            Mend mend = MendEquals(tag, key);
            return mend.Kind != Hint::None || at[0] != ' ' ? mend : MendSplitKey(tag, key, at);
        }
        case Fault::TagEndAfterKey:
            // A separator after the last entry.
            if (key.find_first_not_of(",;") == std::string_view::npos) {
                return Replacing(SeparatorHint(key[0]), OffsetIn(tag, key), tag.size(), {});
            }
            return MendEquals(tag, key);
        case Fault::TagEndAfterColon: return afterTag.data() == nullptr ? Mend() : MendBackquotes(tag, afterTag);
        case Fault::TagNoOpeningQuote: return MendOpeningQuote(tag, at);
        case Fault::TagNoClosingQuote: return MendClosingQuote(tag, at);
        default: return {};
    }
}

// How many mistakes a tag may have mended before the hint gives up, and how
// many kinds of them a help line may name.
constexpr int MaxMends = 16;
constexpr std::size_t MaxNamed = 3;

// The mistakes that a help line names, each once, with its particulars.
struct Named {
    Hint Kind = Hint::None;
    std::string Key;
    char32_t Found = 0;
};

struct NamedMistakes {
    Named Items[MaxNamed];
    std::size_t Count = 0;
};

// Adds the mistake that a mend mends, unless it is named already; false
// when there are too many kinds to name.
bool Name(NamedMistakes* named, const Mend& mend) {
    for (std::size_t i = 0; i < named->Count; ++i) {
        const Named& item = named->Items[i];
        if (item.Kind == mend.Kind && item.Key == mend.Key && item.Found == mend.Found) return true;
    }
    if (named->Count == MaxNamed) return false;
    named->Items[named->Count++] = {mend.Kind, std::string(mend.Key), mend.Found};
    return true;
}

// Where a help line goes: into a TextLine, or only counted, so that one that
// would not fit whole is not put at all.
struct Counted {
    std::size_t Bytes = 0;
};

void Put(TextLine* line, std::string_view text) {
    Append(line, text);
}
void Put(Counted* count, std::string_view text) {
    count->Bytes += text.size();
}
void PutKey(TextLine* line, std::string_view key) {
    AppendQuotedKey(line, key);
}
void PutKey(Counted* count, std::string_view key) {
    count->Bytes += QuotedKeySize(key);
}
void PutCodePoint(TextLine* line, char32_t c) {
    AppendCodePoint(line, c);
}
void PutCodePoint(Counted* count, char32_t c) {
    // "U+" and four hexadecimal digits, or as many as it takes.
    std::size_t digits = 4;
    for (char32_t rest = c >> 16; rest != 0; rest >>= 4) ++digits;
    count->Bytes += 2 + digits;
}

// The help line: what each mistake is, with its particulars, and the tag
// mended, in backquotes.
template <typename Out>
void PutHelp(Out* out, const NamedMistakes& named, std::string_view tag) {
    for (std::size_t i = 0; i < named.Count; ++i) {
        if (i > 0) Put(out, "; ");
        std::string_view text = HintText(named.Items[i].Kind);
        for (std::size_t open; (open = text.find('{')) != std::string_view::npos;) {
            std::size_t close = text.find('}', open);
            std::string_view place = text.substr(open + 1, close - open - 1);
            Put(out, text.substr(0, open));
            if (place == "key") PutKey(out, named.Items[i].Key);
            if (place == "char") PutCodePoint(out, named.Items[i].Found);
            text.remove_prefix(close + 1);
        }
        Put(out, text);
    }
    Put(out, ": `");
    Put(out, tag);
    Put(out, "`");
}

// Writes tag with the mend made into *out; false when it does not fit.
bool MakeMend(const Mend& mend, std::string_view tag, TextLine* out) {
    std::size_t size = tag.size() - (mend.End - mend.Begin);
    for (std::string_view piece : mend.Pieces) size += piece.size();
    if (size > TextLine::Capacity) return false;
    out->Size = 0;
    Append(out, tag.substr(0, mend.Begin));
    for (std::string_view piece : mend.Pieces) {
        if (!piece.empty()) Append(out, piece);
    }
    Append(out, tag.substr(mend.End));
    return true;
}

// The tag of a failure, between its backquotes, and what follows it in its
// line; false when the splitter did not tell them.
bool FindTagInLine(const Failure& failure, std::string_view* tag, std::string_view* afterTag) {
    if (failure.Tag.size() < 2) return false;
    *tag = failure.Tag.substr(1, failure.Tag.size() - 2);
    *afterTag = failure.Line.substr(OffsetIn(failure.Line, failure.Tag) + failure.Tag.size());
    return true;
}

// Mends the tag of the failure one usual mistake at a time, until the tag
// reader accepts it with a ui entry and no key that a mistake made is left,
// and appends the help line, when it shows as it is and fits whole. Appends
// nothing when a fault on the way is not a usual mistake.
void AppendMendedTag(TextLine* out, const Failure& failure) {
    std::string_view tag;
    std::string_view afterTag;
    if (!FindTagInLine(failure, &tag, &afterTag)) return;
    std::unique_ptr<TextLine[]> mended(new (std::nothrow) TextLine[2]);
    if (!mended) return;
    NamedMistakes named;
    Failure fault = failure;
    std::string_view current = tag;
    for (int step = 0;; ++step) {
        // A fault of None: the tag reads with a ui entry.
        Mend mend = fault.Kind == Fault::None ? MendSlipKey(current) : FindMend(fault, current, afterTag);
        if (mend.Kind == Hint::None) break;
        if (step == MaxMends || !Name(&named, mend) || !MakeMend(mend, current, &mended[step % 2])) return;
        // Only the tag as the line holds it ends at its backquote.
        if (mend.Kind == Hint::BackquoteEndsTag) afterTag = {};
        current = View(mended[step % 2]);
        fault = {};
        ReadsWithUi(current, &fault);
    }
    if (fault.Kind != Fault::None || !ShowsAsItIs(current)) return;
    Counted size;
    PutHelp(&size, named, current);
    if (size.Bytes <= TextLine::Capacity - out->Size) PutHelp(out, named, current);
}

}  // namespace

void MendTag(const Failure& failure, TextLine* help) {
    if (failure.Line.substr(0, 2) == "//") return Append(help, HintText(Hint::CommentedOutLine));
    try {
        AppendMendedTag(help, failure);
    } catch (const std::bad_alloc&) {
        // Reading a value with escapes, and naming a key, take memory; without
        // it there is no hint.
        help->Size = 0;
    }
}

}  // namespace diagnostics
