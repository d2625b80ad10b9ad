/*
 * Serves FMemory from the C heap, with alignments up to that of max_align_t; a larger one throws
 * invalid_argument before anything is allocated.
 */
#include <Unreal/FMemory.hpp>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

namespace RC::Unreal {
namespace {
void CheckAlignment(uint32 alignment)
{
    // malloc's alignment serves every type; larger alignments are not needed here.
    if (alignment > alignof(std::max_align_t))
        throw std::invalid_argument("FMemory: alignment " + std::to_string(alignment) + " is not supported");
}
} // namespace

void* FMemory::Malloc(std::size_t Count, uint32 Alignment)
{
    CheckAlignment(Alignment);
    // A size of 0 asks for one byte, so null can only mean failure.
    void* memory = std::malloc(Count ? Count : 1);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void* FMemory::Realloc(void* Original, std::size_t Count, uint32 Alignment)
{
    CheckAlignment(Alignment);
    // A null Original allocates anew. On failure the old block remains valid and still belongs to
    // the caller.
    void* memory = std::realloc(Original, Count ? Count : 1);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void FMemory::Free(void* Original)
{
    std::free(Original);
}

} // namespace RC::Unreal
