#include "diagnostics/mend_tag.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/tag_syntax.h"
#include "platform/struct_tag.h"

namespace diagnostics {

namespace {

using platform::Failure;
using platform::Fault;

// Why a tag, as mended so far, does not read with a ui entry: a fault of
// None where it does.
Failure FaultOf(std::string_view tag) {
    std::string scratch;
    std::optional<std::string_view> value;
    Failure failure;
    if (platform::LookupTagValue(tag, "ui", &scratch, &value, &failure) && !value) {
        platform::Fail(&failure, Fault::TagWithoutUi, {}, tag);
    }
    return failure;
}

// How many mistakes a tag may have mended before the hint gives up, and how
// many kinds of them a help line may name.
constexpr int MaxMends = 16;
constexpr std::size_t MaxNamed = 3;

// Adds the mistake that a mend mends to those that a help line names,
// unless it is named already; false when there are too many kinds to name.
bool AddNamed(std::vector<Mend>* named, const Mend& mend) {
    auto same = [&](const Mend& item) {
        return item.Kind == mend.Kind && item.Key == mend.Key && item.Found == mend.Found;
    };
    if (std::any_of(named->begin(), named->end(), same)) return true;
    if (named->size() == MaxNamed) return false;
    named->push_back(mend);
    return true;
}

// Writes tag with the mend made into *out; false, and nothing written,
// when it does not fit a line, which its size tells before it is written (a
// value left open before the next key takes 1.74 times its mended run, 2.20
// with the tag written first).
bool MakeMend(const Mend& mend, std::string_view tag, std::string* out) {
    std::size_t size = tag.size() - (mend.End - mend.Begin);
    for (std::string_view piece : mend.Pieces) size += piece.size();
    if (size > TextLine::Capacity) return false;
    out->assign(tag.substr(0, mend.Begin));
    for (std::string_view piece : mend.Pieces) out->append(piece);
    out->append(tag.substr(mend.End));
    return true;
}

}  // namespace

void MendTag(const Failure& failure, TextLine* help) {
    if (failure.Line.substr(0, 2) == "//") return Append(help, hints::CommentedOutLine);
    if (failure.Tag.size() < 2) return;
    std::string_view tag = failure.Tag.substr(1, failure.Tag.size() - 2);
    std::string_view afterTag = failure.Line.substr(OffsetIn(failure.Line, failure.Tag) + failure.Tag.size());
    // Each mend is written into a tag of its own, as the particulars of the
    // mistakes named view into the tag that each mended.
    std::string mended[MaxMends];
    std::vector<Mend> named;
    Failure fault = failure;
    std::string_view current = tag;
    for (int step = 0;; ++step) {
        // A fault of None: the tag reads with a ui entry, and only a key
        // that a mistake made may be left.
        Mend mend = fault.Kind == Fault::None ? MendSlipKey(current) : MendFault(fault, current, afterTag);
        if (!mend) break;
        if (step == MaxMends || !AddNamed(&named, mend) || !MakeMend(mend, current, &mended[step])) return;
        // Only the tag as the line holds it ends at its backquote.
        if (mend.Kind == hints::BackquoteEndsTag) afterTag = {};
        current = mended[step];
        fault = FaultOf(current);
    }
    if (fault.Kind != Fault::None || !ShowsAsItIs(current)) return;
    // The help line, when it fits whole: what each mistake is, with its
    // particulars, and the tag mended, in backquotes.
    TextLine line;
    for (const Mend& mend : named) {
        if (&mend != &named.front()) Append(&line, "; ");
        AppendFilled(&line, mend.Kind, [&](TextLine* filled, std::string_view place) {
            if (place == "key") AppendQuotedKey(filled, mend.Key);
            if (place == "char") AppendCodePoint(filled, mend.Found);
        });
    }
    Append(&line, ": `");
    Append(&line, current);
    Append(&line, "`");
    if (!line.Cut) Append(help, View(line));
}

}  // namespace diagnostics
