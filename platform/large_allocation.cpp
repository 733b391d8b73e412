// The program's operator new and delete: malloc and free, except that a
// large block is marked for transparent huge pages. The only large blocks
// are the list of fields of a big struct as it grows; touched page by page,
// a list of a million fields took some 44,000 page faults and a fifth of
// the run, and with 2 MiB pages it takes a few thousand.

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::uintptr_t HugePage = std::uintptr_t{2} << 20;

// Below this a block could hold no aligned huge page, or hardly one.
constexpr std::size_t LargeBlock = 2 * HugePage;

// Advises the huge pages that lie wholly inside the block. The advice may be
// refused (huge pages off, an old kernel): the block is then just slower.
// Transparent huge pages are Linux's; elsewhere the block is left as it is.
void AdviseHugePages(void* block, std::size_t size) {
#ifdef MADV_HUGEPAGE
    auto begin = reinterpret_cast<std::uintptr_t>(block);
    std::uintptr_t first = (begin + HugePage - 1) & ~(HugePage - 1);
    std::uintptr_t end = (begin + size) & ~(HugePage - 1);
    if (first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)size;
#endif
}

}  // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    if (size >= LargeBlock) AdviseHugePages(block, size);
    return block;
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
