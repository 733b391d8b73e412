#!/usr/bin/env python3
"""Writes platform/unicode_tables.cpp, the table behind MustBeShownEscaped
and ColumnWidth, from the Unicode Character Database files of Debian's
unicode-data package.

    tools/generate_unicode_tables.py [--data DIR] [--output FILE]
    tools/generate_unicode_tables.py [--data DIR] --check FILE

With --check it writes the tables into a temporary file and compares it with
FILE: exit status 0 when they are the same, 1 when they differ, and 77 (a
skipped test for ctest) when the data files are not installed.
"""

import argparse
import filecmp
import os
import re
import sys
import tempfile

DATA_FILES = ("UnicodeData.txt", "EastAsianWidth.txt", "DerivedCoreProperties.txt")
SKIPPED = 77
LAST_CODE_POINT = 0x10FFFF
BLOCK = 256

# Characters that are not graphic: controls, format characters, surrogates,
# private use, unassigned, and the separators. The spaces too, but for the
# plain space: a no-break space looks like one and is not.
ESCAPED_CATEGORIES = {"Cc", "Cf", "Cs", "Co", "Cn", "Zl", "Zp", "Zs"}
ZERO_WIDTH_CATEGORIES = {"Mn", "Me"}
# A medial vowel or a final consonant of Hangul joins the leading consonant
# before it into one syllable block, as terminals draw them: no column.
ZERO_WIDTH_NAME_PREFIXES = ("HANGUL JUNGSEONG ", "HANGUL JONGSEONG ")
WIDE_CLASSES = {"W", "F"}


def general_categories(path):
    """The general category and name of every code point (Cn where none)."""
    categories = ["Cn"] * (LAST_CODE_POINT + 1)
    names = [""] * (LAST_CODE_POINT + 1)
    first = None
    with open(path, encoding="utf-8") as data:
        for line in data:
            fields = line.rstrip("\n").split(";")
            code, name, category = int(fields[0], 16), fields[1], fields[2]
            # A range is given as two lines, <..., First> and <..., Last>.
            if name.endswith(", First>"):
                first = code
                continue
            start = code
            if name.endswith(", Last>"):
                start, first = first, None
            for c in range(start, code + 1):
                categories[c] = category
                names[c] = name
    return categories, names


def property_ranges(path):
    """The (first, last, value) lines of a UCD property file."""
    with open(path, encoding="utf-8") as data:
        for line in data:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            codes, value = (part.strip() for part in line.split(";")[:2])
            first, _, last = codes.partition("..")
            yield int(first, 16), int(last or first, 16), value


def version(path):
    """The version that a property file names on its first line."""
    with open(path, encoding="utf-8") as data:
        match = re.match(r"# \w+-(\d+\.\d+\.\d+)\.txt", data.readline())
    if not match:
        sys.exit(f"{path}: no version on its first line")
    return match.group(1)


def tables(data_dir):
    path = {name: os.path.join(data_dir, name) for name in DATA_FILES}
    versions = {version(path[name]) for name in DATA_FILES[1:]}
    if len(versions) != 1:
        sys.exit(f"the data files are of different versions: {sorted(versions)}")
    categories, names = general_categories(path["UnicodeData.txt"])

    escaped = {c for c in range(LAST_CODE_POINT + 1) if categories[c] in ESCAPED_CATEGORIES and c != 0x20}
    for first, last, value in property_ranges(path["DerivedCoreProperties.txt"]):
        if value == "Default_Ignorable_Code_Point":
            escaped.update(range(first, last + 1))

    zero_width = {
        c
        for c in range(LAST_CODE_POINT + 1)
        if categories[c] in ZERO_WIDTH_CATEGORIES or names[c].startswith(ZERO_WIDTH_NAME_PREFIXES)
    }
    wide = set()
    for first, last, value in property_ranges(path["EastAsianWidth.txt"]):
        if value in WIDE_CLASSES:
            wide.update(range(first, last + 1))
    # A mark takes no column even where the wide blocks hold it.
    wide -= zero_width

    # Each code point's class: how many columns it takes, and whether it is
    # escaped; the plain ones, one column and shown as they are, are left out.
    classes = {}
    for c in escaped | zero_width | wide:
        classes[c] = (0 if c in zero_width else 2 if c in wide else 1, c in escaped)
    return versions.pop(), classes


def class_ranges(classes):
    """Sorted code points of one class each merged into (first, last, class) ranges."""
    merged = []
    for c in sorted(classes):
        if merged and merged[-1][1] + 1 == c and merged[-1][2] == classes[c]:
            merged[-1][1] = c
        else:
            merged.append([c, c, classes[c]])
    return merged


def rows(entries):
    """The entries in rows of the width the other code has."""
    out, row = [], ""
    for entry in entries:
        if len(row) + 1 + len(entry) > 116:
            out.append(row)
            row = ""
        row = f"{row} {entry}" if row else f"    {entry}"
    return out + [row] if row else out


def source(unicode_version, classes):
    out = [
        f"// Unicode {unicode_version}: the table of platform/unicode_tables.h, written by",
        "// tools/generate_unicode_tables.py from UnicodeData.txt, EastAsianWidth.txt",
        "// and DerivedCoreProperties.txt. Do not edit: run the script again.",
        "",
        '#include "platform/unicode_tables.h"',
        "",
        "#include <algorithm>",
        "#include <cstdint>",
        "#include <iterator>",
        "",
        "namespace platform {",
        "",
        "namespace {",
        "",
        "// One range after the other, as the script writes them.",
        "// clang-format off",
        "",
    ]
    out.append("// The characters that are not graphic (Cc Cf Cs Co Cn Zl Zp, Zs but U+0020) or")
    out.append("// Default_Ignorable_Code_Point are escaped; Mn, Me and the Hangul medial vowels")
    out.append("// and final consonants take no column, and East_Asian_Width W or F, less those,")
    out.append("// two.")
    ranges = class_ranges(classes)
    out.append("constexpr ShownRange ShownRangesData[] = {")
    out += rows(f"{{0x{first:04X}, 0x{last:04X}, {columns}, {'true' if escaped else 'false'}}}," for first, last, (columns, escaped) in ranges)
    out.append("};")
    out.append("")
    # The ranges that may hold a character of a block run from the first
    # that ends in it or after it to the first that ends after it.
    out.append(f"// For each block of {BLOCK} code points, and the end, the first range that ends in it or after it.")
    out.append("constexpr std::uint16_t BlockStarts[] = {")
    starts, at = [], 0
    for block in range(LAST_CODE_POINT // BLOCK + 2):
        while at < len(ranges) and ranges[at][1] < block * BLOCK:
            at += 1
        starts.append(at)
    out += rows(f"{start}," for start in starts)
    out.append("};")
    out.append("")
    out += ["// clang-format on", "", "}  // namespace", "", f'const char UnicodeVersion[] = "{unicode_version}";', ""]
    out.append("std::span<const ShownRange> ShownRanges() {")
    out.append("    return ShownRangesData;")
    out.append("}")
    out.append("")
    out.append("std::span<const ShownRange> ShownRangesAround(char32_t c) {")
    out.append(f"    if (c > 0x{LAST_CODE_POINT:X}) return ShownRangesData;")
    out.append(f"    std::size_t first = BlockStarts[c / {BLOCK}];")
    out.append(f"    std::size_t end = std::min(std::size(ShownRangesData), BlockStarts[c / {BLOCK} + 1] + std::size_t{{1}});")
    out.append("    return std::span(ShownRangesData).subspan(first, end - first);")
    out.append("}")
    out.append("")
    out.append("}  // namespace platform")
    return "\n".join(out) + "\n"


def main():
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", default="/usr/share/unicode", help="where the UCD files are")
    parser.add_argument("--output", default=os.path.join(repo, "platform", "unicode_tables.cpp"))
    parser.add_argument("--check", metavar="FILE", help="compare the tables with FILE instead of writing them")
    args = parser.parse_args()

    missing = [name for name in DATA_FILES if not os.path.isfile(os.path.join(args.data, name))]
    if missing:
        print(f"skipped: {', '.join(missing)} not in {args.data} (apt-get install unicode-data)")
        return SKIPPED if args.check else 1

    text = source(*tables(args.data))
    if not args.check:
        with open(args.output, "w", encoding="utf-8") as out:
            out.write(text)
        return 0
    with tempfile.TemporaryDirectory() as scratch:
        regenerated = os.path.join(scratch, "unicode_tables.cpp")
        with open(regenerated, "w", encoding="utf-8") as out:
            out.write(text)
        if filecmp.cmp(regenerated, args.check, shallow=False):
            print(f"{args.check} is what the script writes from {args.data}")
            return 0
    print(f"{args.check} differs from what the script writes from {args.data}: run {sys.argv[0]}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
