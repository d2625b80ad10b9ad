/*
 * Keeps, for each thread, a stack of the calls now in progress and puts the innermost one that
 * names a mod into words. Constructing a ModCall pushes a frame and destroying it pops one, so the
 * stack follows C++ scopes. Describing a call reads the frames of the calling thread only and
 * writes through a bounded Writer, so the buffer form needs no heap.
 */
#include "sim/mod_calls.hpp"

#include <cstdint>

#include "sim/loader.hpp"
#include "sim/utf16.hpp"

namespace sim {
namespace {

// Holds views and bare pointers, not copies: the texts must outlive the ModCall that pushed them.
// An empty mod means the code belongs to no loaded mod.
struct Frame {
    const char* what;
    RC::StringViewType mod;
    RC::StringViewType owner;
    RC::StringViewType hook;
    const char* detail;
};

// Deeper calls are counted but not kept: the innermost kept one is named.
constexpr std::size_t kKept = 32;
thread_local Frame t_frames[kKept];
thread_local std::size_t t_depth = 0;

// The depth grows even when the frame is dropped, so that each destructor's decrement stays
// matched. At depth 40 the last 8 were not stored; after 8 pops the depth is 32 and all the slots
// are right again.
void push(const Frame& frame) noexcept
{
    if (t_depth < kKept)
        t_frames[t_depth] = frame;
    ++t_depth;
}

// Appends to a fixed buffer, cutting what does not fit; never allocates.
class Writer {
public:
    Writer(char* out, std::size_t capacity) : m_out(out), m_capacity(capacity) {}
    void text(const char* s) noexcept
    {
        while (s && *s)
            put(*s++);
    }
    // Host text as UTF-8; a NUL or an unpaired surrogate as an escape.
    void units(RC::StringViewType s) noexcept
    {
        for (std::size_t i = 0; i < s.size(); ++i) {
            std::uint32_t c = static_cast<std::uint16_t>(s[i]);
            // Joins a surrogate pair and steps over its second half: D83D DE00 gives 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && static_cast<std::uint16_t>(s[i + 1]) >= 0xDC00 &&
                static_cast<std::uint16_t>(s[i + 1]) < 0xE000)
                c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint16_t>(s[++i]) - 0xDC00);
            if (c == 0 || (c >= 0xD800 && c < 0xE000)) {
                static const char digits[] = "0123456789abcdef";
                text("\\u");
                for (int shift = 12; shift >= 0; shift -= 4)
                    put(digits[(c >> shift) & 0xF]);
            } else if (c < 0x80) {
                put(static_cast<char>(c));
            } else if (c < 0x800) {
                put(static_cast<char>(0xC0 | (c >> 6)));
                put(static_cast<char>(0x80 | (c & 0x3F)));
            } else if (c < 0x10000) {
                put(static_cast<char>(0xE0 | (c >> 12)));
                put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                put(static_cast<char>(0x80 | (c & 0x3F)));
            } else {
                put(static_cast<char>(0xF0 | (c >> 18)));
                put(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
                put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                put(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
    }
    std::size_t finish() noexcept
    {
        if (m_capacity == 0)
            return 0;
        m_out[m_length] = '\0';
        return m_length;
    }

private:
    void put(char c) noexcept
    {
        // Leaves one byte for the NUL that finish() writes: a capacity of 8 takes 7 bytes. A
        // capacity of 0 takes none.
        if (m_length + 1 < m_capacity)
            m_out[m_length++] = c;
    }
    char* m_out;
    std::size_t m_capacity;
    std::size_t m_length = 0;
};

void write_call(Writer& w, const char* what, RC::StringViewType owner, RC::StringViewType hook,
                const char* detail) noexcept
{
    w.text(what);
    // One of the two is enough to print both sides of the slash, so an empty owner with hook Tick
    // reads " /Tick".
    if (!owner.empty() || !hook.empty()) {
        w.text(" ");
        w.units(owner);
        w.text("/");
        w.units(hook);
    }
    if (detail && *detail) {
        w.text(" ");
        w.text(detail);
    }
}

} // namespace

ModCall::ModCall(const char* what, RC::StringViewType mod, RC::StringViewType owner, RC::StringViewType hook,
                 const char* detail) noexcept
{
    push({what, mod, owner, hook, detail});
}

// Finds the mod by the address of its code; with no active loader the mod stays empty.
ModCall::ModCall(const char* what, const void* code, RC::StringViewType owner, RC::StringViewType hook,
                 const char* detail) noexcept
{
    const ModLoader* loader = ModLoader::active();
    push({what, loader ? loader->mod_name_at(code) : RC::StringViewType(), owner, hook, detail});
}

ModCall::~ModCall()
{
    // Must run on the thread that constructed the object, since the depth is per thread, and in
    // reverse order of construction.
    --t_depth;
}

bool ModCall::active() noexcept
{
    return t_depth > 0;
}

std::size_t ModCall::describe(char* out, std::size_t capacity) noexcept
{
    Writer w(out, capacity);
    std::size_t kept = t_depth < kKept ? t_depth : kKept;
    // The innermost call that names a mod: a host callback (a delete listener
    // of the test's own, say) inside a mod's call names that mod's call.
    for (std::size_t i = kept; i-- > 0;) {
        const Frame& f = t_frames[i];
        // Index 0 is never skipped: when no kept frame names a mod, the outermost one is described
        // as code of no loaded mod. With no call active the loop does not run and the text is
        // empty.
        if (f.mod.empty() && i > 0)
            continue;
        if (f.mod.empty()) {
            w.text("code of no loaded mod, in ");
        } else {
            w.text("mod ");
            w.units(f.mod);
            w.text(", in ");
        }
        write_call(w, f.what, f.owner, f.hook, f.detail);
        break;
    }
    return w.finish();
}

std::string ModCall::describe()
{
    char buffer[1024];
    // The text is cut at 1023 bytes.
    return std::string(buffer, describe(buffer, sizeof buffer));
}

std::string call_text(const char* what, RC::StringViewType owner, RC::StringViewType hook, const char* detail)
{
    char buffer[1024];
    Writer w(buffer, sizeof buffer);
    write_call(w, what, owner, hook, detail);
    return std::string(buffer, w.finish());
}

} // namespace sim
