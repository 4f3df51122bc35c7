// Large blocks on transparent huge pages, for the whole of jconv.
//
// jconv holds whole files in memory: the file's bytes, the text after the
// file step and the converted text, each about the size of the file. On the
// virtual machines that build and test it, the first write to a fresh 4 KiB
// page costs some 15 µs, more than converting the page's bytes takes; with
// 2 MiB pages the kernel maps 512 times fewer. So the C++ allocation
// functions are replaced: a block of 1 MiB or more is a mapping of its own
// with huge pages advised, where only the pages written are ever mapped.
// Smaller blocks come from malloc. Every block is preceded by the length of
// its mapping (0 for malloc's), so that delete knows which kind it frees.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

constexpr std::size_t LargeBlock = 1 << 20;
constexpr std::size_t HugePage = 2 << 20;
// Room for the length, keeping the alignment that new promises.
constexpr std::size_t Header = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

// The last large block freed stays mapped for the next large one, grown
// to fit it where it must be: insert frees the file's bytes just before it
// fills the converted text, which then goes to pages already mapped (its
// room for the worst case is larger than the text it gets).
void* spare = nullptr;
std::size_t spareLength = 0;

void* Map(std::size_t size) {
    // Whole huge pages, so that the kernel places the mapping on a huge
    // page boundary.
    const std::size_t length = (size + Header + HugePage - 1) / HugePage * HugePage;
    if (spare) {
        void* block = std::exchange(spare, nullptr);
        if (length <= spareLength) return block;
        // Its pages move along, mapped; only the pages added are fresh.
        void* grown = mremap(block, spareLength, length, MREMAP_MAYMOVE);
        if (grown != MAP_FAILED) {
            madvise(grown, length, MADV_HUGEPAGE);
            *static_cast<std::size_t*>(grown) = length;
            return grown;
        }
        // Released before a new mapping, so that it never adds to the peak.
        munmap(block, spareLength);
    }
    void* block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    // Only advice: without huge pages the block works all the same.
    madvise(block, length, MADV_HUGEPAGE);
    *static_cast<std::size_t*>(block) = length;
    return block;
}

// A freed large block becomes the spare, in place of the one before.
void KeepAsSpare(void* block) {
    if (spare) munmap(spare, spareLength);
    spare = block;
    spareLength = *static_cast<std::size_t*>(block);
}

void* Allocate(std::size_t size) {
    if (size > SIZE_MAX - Header - HugePage) throw std::bad_alloc();
    void* block = nullptr;
    if (size >= LargeBlock) {
        block = Map(size);
    } else {
        block = std::malloc(size + Header);
        if (!block) throw std::bad_alloc();
        *static_cast<std::size_t*>(block) = 0;
    }
    return static_cast<char*>(block) + Header;
}

void Free(void* p) {
    if (!p) return;
    void* block = static_cast<char*>(p) - Header;
    if (*static_cast<std::size_t*>(block) != 0) {
        KeepAsSpare(block);
    } else {
        std::free(block);
    }
}

} // namespace

// The array and nothrow forms of the library call these.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Free(p);
}
