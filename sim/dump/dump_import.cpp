/*
 * Turns the text of an object dump into a JSON world of structs, enums, classes and objects.
 * import_file and import_text wrap their input in a Source, and Importer::run drives the rest:
 * passes over the lines keep entries, resolve() links them by address, and write() chooses, names,
 * orders, sizes and prints them. Entries refer to each other by dump address and are looked up in
 * a shared index; their text lies in a shared arena that never moves it. The children's ranges
 * exist only after resolve(), and references are written by name, so names are given before
 * printing starts. With --only the source is read again until a pass gains nothing more or a limit
 * is reached. Malformed input ends the import with a DumpError.
 */
#include "dump/dump_import.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "dump/dump_lines.hpp"

namespace sim::dump {
namespace {

// Longest line accepted, 1 MiB. Source::each_line sizes its read buffer as one chunk plus this.
constexpr std::size_t kMaxLine = 1 << 20;
// Bounds the rereading that --only can cause in run(); each pass reads the whole source again.
constexpr int kMaxPasses = 64;

// How an entry is treated from here on. keep_line, resolve and write all branch on it, so a new
// kind needs a decision in each of them.
enum class Kind : std::uint8_t { Class, Struct, Function, Enum, Object, Property };

// Wording for messages about an entry of the wrong kind. The return after the switch covers a
// value outside the enumerators, which C++ lets a variable hold.
const char* kind_text(Kind kind)
{
    switch (kind) {
    case Kind::Class:
        return "class";
    case Kind::Struct:
        return "struct";
    case Kind::Function:
        return "function";
    case Kind::Enum:
        return "enum";
    case Kind::Object:
        return "plain object";
    case Kind::Property:
        return "property";
    }
    return "entry";
}

// The object kinds of a dump by the type its line names; nullopt-like Object for the rest.
bool kind_of_type(std::string_view type, bool has_super, Kind& kind)
{
    // The keys are views of string literals, so the table owns no text. A new type whose name ends
    // in another letter also needs that letter in the filter below, or it would never be looked
    // up.
    static const std::unordered_map<std::string_view, Kind> kinds = {
        {"Class", Kind::Class},
        {"BlueprintGeneratedClass", Kind::Class},
        {"WidgetBlueprintGeneratedClass", Kind::Class},
        {"AnimBlueprintGeneratedClass", Kind::Class},
        {"ScriptStruct", Kind::Struct},
        {"UserDefinedStruct", Kind::Struct},
        {"Function", Kind::Function},
        {"DelegateFunction", Kind::Function},
        {"SparseDelegateFunction", Kind::Function},
        {"Enum", Kind::Enum},
        {"UserDefinedEnum", Kind::Enum},
    };
    // Each of them ends in "s", "t", "n" or "m": most objects' types (a class's name, "..._C") are not looked up.
    const char last = type.empty() ? '\0' : type.back();
    auto it = last == 's' || last == 't' || last == 'n' || last == 'm' ? kinds.find(type) : kinds.end();
    if (it != kinds.end()) {
        kind = it->second;
        return true;
    }
    // kind is set even when false is returned; the caller then counts the line as skipped. A line
    // of type "Door_C" without a super is a plain object, while the same line with one is refused.
    kind = Kind::Object;
    return !has_super; // a struct-like line of a kind not known here
}

// Text kept for the import's length, in large blocks: one allocation for many lines.
class Arena {
public:
    // The view returned is good for the arena's life: blocks are never reallocated, and a deque
    // does not move its strings when one is added at the end. No NUL follows the text.
    std::string_view keep(std::string_view text)
    {
        // Text over 256 KiB gets a string of its own. What stays unused at the end of a block,
        // when the next text does not fit, is therefore less than a quarter of the block.
        if (text.size() > kBlock / 4) {
            m_large.emplace_back(text);
            return m_large.back();
        }
        if (m_blocks.empty() || m_used + text.size() > kBlock) {
            m_blocks.push_back(std::make_unique<char[]>(kBlock));
            m_used = 0;
        }
        char* at = m_blocks.back().get() + m_used;
        std::memcpy(at, text.data(), text.size());
        m_used += text.size();
        return {at, text.size()};
    }

private:
    static constexpr std::size_t kBlock = 1 << 20;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::deque<std::string> m_large;
    std::size_t m_used = 0;
};

// Addresses to entry numbers: open addressing with linear probes; the
// address 0 (never an entry's) marks a free slot.
class AddressIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Ends because insert() keeps at least three slots in eight free, so a probe for an absent
    // address reaches a free one. The test for an empty table must come before slot_of(), since a
    // shift by 64 is undefined and m_shift is 64 until the first growth.
    std::size_t find(std::uint64_t address) const
    {
        if (address == 0 || m_slots.empty())
            return npos;
        // The slot count is a power of two, so the mask wraps the probe: with 64 slots, slot 63 is
        // followed by (63 + 1) & 63 = 0.
        for (std::size_t i = slot_of(address);; i = (i + 1) & (m_slots.size() - 1)) {
            if (m_slots[i].key == address)
                return m_slots[i].value;
            if (m_slots[i].key == 0)
                return npos;
        }
    }
    bool contains(std::uint64_t address) const { return find(address) != npos; }
    // Starts loading the slot of `address`: a lookup soon after does not wait for memory.
    void prefetch(std::uint64_t address) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[slot_of(address)]);
    }
    // Adds an address not yet held (never 0).
    void insert(std::uint64_t address, std::size_t value)
    {
        // Grows before the load passes five eighths. With 64 slots the 40th address still fits
        // (320 is not above 320); the 41st gives 328 and doubles the table. The first insert sees
        // no slots and allocates 64. Duplicates are not detected here: pass() looks an address up
        // before keep_line() adds it.
        if ((m_size + 1) * 8 > m_slots.size() * 5)
            grow();
        place(address, value);
        ++m_size;
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::size_t value = 0;
    };
    // The low bits of addresses repeat (allocation alignment): a multiply spreads them to the top.
    std::size_t slot_of(std::uint64_t address) const
    {
        // Takes the top bits of the product. With 64 slots m_shift is 58, which leaves six bits, a
        // slot from 0 to 63.
        return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    void place(std::uint64_t address, std::size_t value)
    {
        std::size_t i = slot_of(address);
        while (m_slots[i].key != 0)
            i = (i + 1) & (m_slots.size() - 1);
        m_slots[i] = {address, value};
    }
    void grow()
    {
        // A slot's position depends on m_shift, so each held address is placed anew; copied across
        // unchanged, it would sit where find() does not look.
        std::vector<Slot> old = std::move(m_slots);
        std::size_t size = old.empty() ? 64 : old.size() * 2;
        m_slots.assign(size, Slot{});
        m_shift = 64;
        // Leaves 64 minus the base-two logarithm of size: 64 halves six times to reach 1, giving
        // 58.
        for (std::size_t n = size; n > 1; n >>= 1)
            --m_shift;
        for (const Slot& s : old)
            if (s.key != 0)
                place(s.key, s.value);
    }
    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
    int m_shift = 64;
};

// A hash of text, eight bytes at a time; never 0 (0 marks a free slot below).
std::uint64_t text_hash(std::string_view s)
{
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    // Starting from the length keeps texts apart that differ only in trailing NUL bytes, because
    // the tail below is padded with zeros to eight bytes.
    std::uint64_t h = s.size() * kMul;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, s.data() + i, 8);
        h = (h ^ w) * kMul;
        h ^= h >> 32;
    }
    if (i < s.size()) {
        std::uint64_t w = 0;
        std::memcpy(&w, s.data() + i, s.size() - i);
        h = (h ^ w) * kMul;
        h ^= h >> 32;
    }
    // Forcing the lowest bit does not disturb the choice of slot, which uses the top bits.
    return (h * kMul) | 1;
}

// Text (kept elsewhere for the table's life) to a value: open addressing with linear probes.
template <typename V>
class TextTable {
public:
    // The pointer returned goes into the slot array and is good until an insert grows the table.
    // The stored hash is compared first, so text with a different hash is not read.
    V* find(std::string_view key)
    {
        if (m_slots.empty())
            return nullptr;
        std::uint64_t h = text_hash(key);
        for (std::size_t i = h >> m_shift;; i = (i + 1) & (m_slots.size() - 1)) {
            Slot& s = m_slots[i];
            if (s.hash == 0)
                return nullptr;
            if (s.hash == h && std::string_view(s.data, s.size) == key)
                return &s.value;
        }
    }
    bool contains(std::string_view key) { return find(key) != nullptr; }
    // Adds `key` unless held; false if it was.
    bool insert(std::string_view key, V value)
    {
        // The table stores the key's pointer and length, not its characters. A caller must pass a
        // view that lasts, such as one into the arena, never one of a local string.
        if (find(key))
            return false;
        if ((m_size + 1) * 8 > m_slots.size() * 5)
            grow();
        place({text_hash(key), key.data(), key.size(), std::move(value)});
        ++m_size;
        return true;
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        const char* data = nullptr;
        std::size_t size = 0;
        V value{};
    };
    void place(Slot slot)
    {
        std::size_t i = slot.hash >> m_shift;
        while (m_slots[i].hash != 0)
            i = (i + 1) & (m_slots.size() - 1);
        m_slots[i] = std::move(slot);
    }
    void grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        std::size_t size = old.empty() ? 64 : old.size() * 2;
        m_slots.assign(size, Slot{});
        m_shift = 64;
        for (std::size_t n = size; n > 1; n >>= 1)
            --m_shift;
        for (Slot& s : old)
            if (s.hash != 0)
                place(std::move(s));
    }
    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
    int m_shift = 64;
};

// A size of 0 makes layout() estimate from the neighbours. The default alignment of 1 leaves the
// rounding of the owner's size unaffected.
struct SizeAlign {
    std::int64_t size = 0; // 0: unknown
    std::int64_t align = 1;
};

// What a dump type means to the importer, worked out once per type.
struct TypeInfo {
    std::string_view name;          // in the importer's arena
    std::string_view modelled;      // the scenario's type; empty: not modelled
    SizeAlign fixed;                // of a member of this type; 0: not fixed
    bool is_bool = false;           // modelled only without a bit mask
    bool is_struct = false;         // sized by its struct
    std::uint64_t not_modelled = 0; // members written as not modelled
};

struct EnumValue {
    std::string_view name; // in the importer's arena
    std::int64_t value = 0;
};

// In Entry::fields: the path is what follows the owner's path (`outer`) and ":".
constexpr std::uint32_t kPathAfterOwner = 1u << 31;

// One kept line of the dump. Links to other entries are dump addresses, resolved through
// Importer::find(), since the entry named may stand on a later line or be absent; 0 means no
// reference. first and count range over m_values for an enum and over m_children for the other
// kinds, the latter only once resolve() has run.
struct Entry {
    std::uint64_t address = 0;
    std::uint64_t line = 0;
    TypeInfo* info = nullptr; // the dump type
    std::string_view path;    // in the importer's arena; see kPathAfterOwner
    // An object's class and outer, a class's or function's outer; a property's
    // owner is in `outer`, the struct, enum or class it names in `cls`.
    std::uint64_t cls = 0, outer = 0, super = 0;
    std::int64_t offset = 0;
    std::uint64_t field_mask = 0xFF;
    // An enum's values, else the properties and functions a struct, class,
    // function or property owns (in line order): a range of the importer's lists.
    std::size_t first = 0, count = 0;
    // Filled when the world is written.
    std::string_view name;
    // The line's field flags, with kPathAfterOwner added in the top bit. A new flag of Line must
    // leave that bit free.
    std::uint32_t fields = 0;
    Kind kind = Kind::Object;
    // Set in write() for structs, enums, classes and objects that get a JSON entry of their own.
    // It is never set for properties and functions, which are written inside their owners.
    bool emitted = false;
    // Left out of the output, by resolve() or write(). The entry stays in the index, so find()
    // still returns it.
    bool dropped = false;
    // Progress mark of the recursive walks. order() uses 4 for an entry under way and 3 for one
    // placed; struct_size() uses 1 for a struct under way and 2 for one sized. The two can share
    // the field because write() finishes the ordering before it asks for sizes.
    std::uint8_t visit = 0;

    std::string_view type() const { return info->name; }
    std::uint64_t owner() const { return outer; }
    std::uint64_t ref() const { return cls; }
};

// Entries in blocks of a fixed size: stable addresses, one allocation a block.
class Entries {
public:
    std::size_t size() const { return m_size; }
    // Entry 5000 lies in block 5000 >> 12 = 1 at place 5000 & 4095 = 904. The index is not
    // checked.
    Entry& operator[](std::size_t i) { return m_blocks[i >> kShift][i & (kBlock - 1)]; }
    Entry& emplace_back()
    {
        // True exactly when the existing blocks are full: at size 0 with no block, at 4096 with
        // one.
        if (m_size >> kShift == m_blocks.size())
            m_blocks.push_back(std::make_unique<Entry[]>(kBlock));
        return (*this)[m_size++];
    }

    class Iterator {
    public:
        Iterator(Entries& of, std::size_t i) : m_of(&of), m_i(i) {}
        Entry& operator*() const { return (*m_of)[m_i]; }
        Iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_i != other.m_i; }

    private:
        Entries* m_of;
        std::size_t m_i;
    };
    Iterator begin() { return {*this, 0}; }
    Iterator end() { return {*this, m_size}; }

private:
    static constexpr int kShift = 12;
    static constexpr std::size_t kBlock = std::size_t{1} << kShift;
    std::vector<std::unique_ptr<Entry[]>> m_blocks;
    std::size_t m_size = 0;
};

// The stand-in's own objects: a class or object of these paths is not imported.
// An imported class derived from one of the four engine classes a scenario's
// "super" can name derives from it there.
const char* engine_super(std::string_view path)
{
    if (path == "/Script/Engine.Actor")
        return "Actor";
    if (path == "/Script/Engine.ActorComponent")
        return "ActorComponent";
    if (path == "/Script/Engine.SceneComponent")
        return "SceneComponent";
    if (path == "/Script/Engine.World")
        return "World";
    return nullptr;
}
// Takes a full path. A class found here is not written, yet it remains an entry, so a class
// derived from it can still follow the super chain upwards.
bool stand_in_own(std::string_view path)
{
    if (path.substr(0, 8) != "/Script/")
        return false; // all of them are native classes and objects
    static const std::unordered_set<std::string_view> own = {
        "/Script/CoreUObject.Object",       "/Script/CoreUObject.Field",    "/Script/CoreUObject.Struct",
        "/Script/CoreUObject.ScriptStruct", "/Script/CoreUObject.Function", "/Script/CoreUObject.Class",
        "/Script/Engine.DataTable",         "/Script/Engine.Engine",        "/Script/Engine.Default__GameEngine",
    };
    return own.count(path) != 0 || engine_super(path) != nullptr;
}

// A member's type as the scenario writes it, or empty for one not modelled.
std::string_view modelled_type(std::string_view type, const Entry& p)
{
    if (type == "IntProperty")
        return "int32";
    if (type == "Int64Property")
        return "int64";
    if (type == "FloatProperty")
        return "float";
    // A bool with a mask other than 0xFF takes up part of a byte and is not modelled. intern()
    // passes an entry without a mask and always gets "bool" here, so write_members() tests the
    // mask of the actual member again.
    if (type == "BoolProperty")
        return (p.fields & kFm) && p.field_mask != 0xFF ? std::string_view() : "bool";
    if (type == "ByteProperty")
        return "byte";
    if (type == "NameProperty")
        return "name";
    if (type == "StrProperty")
        return "string";
    if (type == "ObjectProperty" || type == "ObjectPtrProperty")
        return "object";
    // The empty result makes write_members() write "notModelled" with the dump's type name and a
    // size.
    return {};
}

// Sizes that follow from the type name alone. A type not listed gives size 0: a StructProperty is
// then sized from its struct by member_size(), and another type is estimated by layout().
SizeAlign fixed_size(std::string_view type, const Entry& p)
{
    static const std::unordered_map<std::string_view, SizeAlign> sizes = {
        {"IntProperty", {4, 4}},
        {"Int64Property", {8, 8}},
        {"FloatProperty", {4, 4}},
        {"ByteProperty", {1, 1}},
        {"NameProperty", {8, 4}},
        {"StrProperty", {16, 8}},
        {"ObjectProperty", {8, 8}},
        {"ObjectPtrProperty", {8, 8}},
        {"ClassProperty", {8, 8}},
        {"TextProperty", {24, 8}},
        {"ArrayProperty", {16, 8}},
        {"MapProperty", {80, 8}},
        {"SetProperty", {80, 8}},
        {"DelegateProperty", {16, 4}},
        {"InterfaceProperty", {16, 8}},
        {"MulticastInlineDelegateProperty", {16, 8}},
        {"MulticastSparseDelegateProperty", {1, 1}},
        {"FieldPathProperty", {32, 8}},
        {"WeakObjectProperty", {8, 4}},
        {"DoubleProperty", {8, 8}},
        {"Int8Property", {1, 1}},
        {"Int16Property", {2, 2}},
        {"UInt16Property", {2, 2}},
        {"UInt32Property", {4, 4}},
        {"UInt64Property", {8, 8}},
    };
    if (type == "BoolProperty")
        return {1, 1};
    auto it = sizes.find(type);
    if (it == sizes.end())
        return {};
    SizeAlign s = it->second;
    // The scenario's alignments: a name at 8 as the stand-in lays it out.
    if (!modelled_type(type, p).empty() && type == "NameProperty")
        s.align = 8;
    // The larger alignment shows in derived sizes: a name at 0 and an int32 at 8 end at 12, which
    // rounds up to 16 instead of staying 12.
    return s;
}

// Writes s in quotes, appending runs that need no escape in one piece. Bytes from 0x80 up pass
// unchanged, so the output is UTF-8 only if s is; check_text() ensures that for types and paths
// when they are kept.
void append_json_string(std::string& out, std::string_view s)
{
    out += '"';
    std::size_t plain = 0; // start of the run not yet written
    std::size_t i = 0;
    // Eight bytes at a time while none is a control character, a quote or a backslash.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    for (std::uint64_t w = 0; i + 8 <= s.size(); i += 8) {
        std::memcpy(&w, s.data() + i, 8);
        const std::uint64_t quote = w ^ (kOnes * '"'), backslash = w ^ (kOnes * '\\');
        // Subtracting 0x20 sets the high bit of a byte below 0x20. A quote or backslash becomes 0
        // in the xor, and subtracting 1 then sets its high bit: 0x22 ^ 0x22 = 0, 0 - 1 = 0xFF. The
        // & ~w drops bytes whose high bit was set from the start, so UTF-8 sequences are not
        // mistaken for special characters.
        const std::uint64_t special = ((w - kOnes * 0x20) | (quote - kOnes) | (backslash - kOnes)) & ~w & kHigh;
        // Leaves i at the start of this block and plain at 0, so the loop below examines the block
        // byte by byte and its first append still covers the text passed over here.
        if (special)
            break;
    }
    for (; i < s.size(); ++i) {
        auto ch = static_cast<unsigned char>(s[i]);
        if (ch != '"' && ch != '\\' && ch >= 0x20)
            continue;
        out.append(s.data() + plain, i - plain);
        plain = i + 1;
        if (ch < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
        } else {
            out += '\\';
            out += static_cast<char>(ch);
        }
    }
    out.append(s.data() + plain, s.size() - plain);
    out += '"';
}

// Opens the next entry of one of the world's lists: the separator after the
// one before it, then its name and path.
void open_entry(std::string& out, bool& first, const Entry& e)
{
    // The JSON object is left open: the caller adds its own keys and the closing brace. The path
    // can be written as stored because only properties and functions are ever kept with a
    // shortened one.
    out += first ? "\n" : ",\n";
    first = false;
    out += "    { \"name\": ";
    append_json_string(out, e.name);
    out += ", \"path\": ";
    append_json_string(out, e.path);
}

// A strict check: a stray or missing continuation byte, a sequence cut off at the end, an overlong
// form, a surrogate and a value above 0x10FFFF each give false. Empty text is valid.
bool valid_utf8(std::string_view s)
{
    std::size_t i = 0;
    // ASCII eight bytes at a time.
    for (std::uint64_t w = 0; i + 8 <= s.size(); i += 8) {
        std::memcpy(&w, s.data() + i, 8);
        if (w & 0x8080808080808080ull)
            break;
    }
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = 0;
        std::uint32_t cp = 0;
        // C0 and C1 could begin only overlong two-byte forms, so the range starts at C2; lead
        // bytes above F4 would exceed 0x10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // The lead byte and its n followers must all lie inside s. With two bytes left, a
        // three-byte lead (n = 2) gives 2 <= 2 and fails before s[i + 2] is read.
        if (s.size() - i <= n)
            return false;
        for (std::size_t k = 1; k <= n; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (d & 0x3Fu);
        }
        // E0 9F BF decodes to 0x7FF, which fits in two bytes, and ED A0 80 to 0xD800, a surrogate;
        // both are refused. Two-byte forms need no test, as the range of their lead byte already
        // excludes overlong ones.
        if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += n + 1;
    }
    return true;
}

// `key` and a number, as JSON: ", \"offset\": 40".
void append_number(std::string& out, std::string_view key, std::int64_t value)
{
    out += ", \"";
    out += key;
    out += "\": ";
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room and its error code can be ignored.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    out.append(buf, end);
}

// Sixteen upper-case digits, zero-filled: 0x1F00 becomes 0000000000001F00.
std::string hex(std::uint64_t v)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(v));
    return buf;
}

// Feeds a dump's lines to a callback with their numbers and the text read after them (the rest of
// the chunk, for a look ahead); once per pass.
class Source {
public:
    // The text is viewed, not copied, so it must outlive the Source.
    Source(std::string label, std::string_view text) : m_label(std::move(label)), m_text(text), m_memory(true) {}
    Source(std::string label, std::filesystem::path file) : m_label(std::move(label)), m_file(std::move(file)) {}

    const std::string& label() const { return m_label; }
    // For a file this is 0 until open() has run. pass() sizes its filter of skipped owners by it,
    // so run() opens the source first.
    std::uint64_t size() const { return m_memory ? m_text.size() : m_size; }

    template <typename Fn>
    void each_line(Fn&& fn, const std::function<void(std::uint64_t bytes, std::uint64_t lines)>& tick)
    {
        // Each pass numbers the lines from 1 again, so a line keeps its number across passes and
        // resolve() can sort by it.
        m_line = 0;
        if (m_memory) {
            check_start(m_text.substr(0, 4));
            // One search over the whole text decides whether line() has to search each line for a
            // NUL byte.
            m_nul = std::memchr(m_text.data(), 0, m_text.size()) != nullptr;
            std::size_t begin = 0;
            std::uint64_t next_tick = 1 << 22;
            while (begin < m_text.size()) {
                auto end = m_text.find('\n', begin);
                if (end == std::string_view::npos)
                    end = m_text.size();
                // For a last line without a newline, end + 1 is past the end of the text, where
                // substr would throw; min() gives an empty view instead.
                line(m_text.substr(begin, end - begin), m_text.substr(std::min(end + 1, m_text.size())), fn);
                begin = end + 1;
                // Reports after about every 4 MiB, the rhythm the file branch gets from its
                // chunks.
                if (begin >= next_tick && tick) {
                    tick(begin, m_line);
                    next_tick = begin + (1 << 22);
                }
            }
            return;
        }
        std::ifstream in(m_file, std::ios::binary);
        if (!in)
            throw DumpError(m_label + ": cannot open the file: " + std::strerror(errno));
        constexpr std::size_t kChunk = 1 << 22;
        // Room for a carried-over partial line in front of a full chunk. held is at most kMaxLine
        // when a read starts, so the chunk fits behind it.
        std::vector<char> buffer(kChunk + kMaxLine + 1);
        std::size_t held = 0; // bytes of a line begun in the previous chunk
        std::uint64_t read_total = 0;
        bool first = true;
        for (;;) {
            in.read(buffer.data() + held, static_cast<std::streamsize>(kChunk));
            auto got = static_cast<std::size_t>(in.gcount());
            // Reaching the end sets the eof and fail bits, not the bad bit, so a short last read
            // is no error. The read after it yields got == 0, which ends the loop.
            if (in.bad())
                throw DumpError(m_label + ": cannot read the file: " + std::strerror(errno));
            read_total += got;
            std::size_t filled = held + got;
            if (first) {
                check_start(std::string_view(buffer.data(), std::min<std::size_t>(filled, 4)));
                first = false;
            }
            std::string_view view(buffer.data(), filled);
            m_nul = std::memchr(view.data(), 0, view.size()) != nullptr;
            std::size_t begin = 0;
            for (;;) {
                auto end = view.find('\n', begin);
                if (end == std::string_view::npos)
                    break;
                // The text ahead stops at the end of the chunk, so an address in it may be cut
                // short. pass() uses it for a prefetch alone, where a wrong value changes no
                // result.
                line(view.substr(begin, end - begin), view.substr(end + 1), fn);
                begin = end + 1;
            }
            held = filled - begin;
            if (got == 0) {
                // What remains at the end of the file is a last line without a newline. A file
                // that ends in a newline leaves nothing, so no extra empty line is delivered.
                if (held)
                    line(view.substr(begin, held), {}, fn);
                break;
            }
            // The line has not ended yet, so its number is one past the last one delivered.
            // Without this limit the carried bytes would grow until the next read ran past the
            // buffer.
            if (held > kMaxLine)
                throw DumpError(m_label + ":" + std::to_string(m_line + 1) +
                                ": a line longer than 1 MiB; not an object dump");
            // The partial line moves to the front and the next chunk is read right behind it. The
            // two ranges can overlap, hence memmove.
            std::memmove(buffer.data(), buffer.data() + begin, held);
            if (tick)
                tick(read_total, m_line);
        }
    }

    // Must run before the passes. A missing path ends in a DumpError, and so does an input such as
    // a pipe, which could not be read from its start again for another pass.
    void open()
    {
        if (m_memory)
            return;
        std::error_code ec;
        auto status = std::filesystem::status(m_file, ec);
        if (ec)
            throw DumpError(m_label + ": cannot read the file: " + ec.message());
        if (!std::filesystem::is_regular_file(status))
            throw DumpError(m_label + ": not a regular file; an object dump is a file");
        m_size = std::filesystem::file_size(m_file, ec);
    }

    [[noreturn]] void fail(std::uint64_t line, const std::string& what) const
    {
        throw DumpError(m_label + ":" + std::to_string(line) + ": " + what);
    }

private:
    void check_start(std::string_view head) const
    {
        // Past the end of a short head b() gives 0x100, which equals no byte value, so an empty or
        // one-byte input gets through these tests. run() reports the empty one.
        auto b = [&](std::size_t i) { return i < head.size() ? static_cast<unsigned char>(head[i]) : 0x100u; };
        if ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF))
            throw DumpError(m_label + ":1: a UTF-16 file (with a byte order mark); expected the object dump as UTF-8 "
                                      "text, as the host writes it");
        // ASCII as UTF-16 without a byte order mark has a NUL among its first two bytes: "[" is 5B
        // 00 or 00 5B.
        if (head.size() >= 2 && (b(0) == 0 || b(1) == 0))
            throw DumpError(m_label + ":1: a NUL byte at the start: UTF-16 text or binary data; expected the object "
                                      "dump as UTF-8 text");
    }

    template <typename Fn>
    void line(std::string_view text, std::string_view ahead, Fn& fn)
    {
        ++m_line;
        // The UTF-8 byte order mark comes off the first line in each pass, so its address is found
        // at the start of the text as on the other lines.
        if (m_line == 1 && text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        // Catches a long line that arrives whole, from memory or within the buffer; the check in
        // each_line() handles one that is still unfinished after a read.
        if (text.size() > kMaxLine)
            fail(m_line, "a line longer than 1 MiB; not an object dump");
        if (m_nul && std::memchr(text.data(), 0, text.size()))
            fail(m_line, "a NUL byte: UTF-16 text or binary data; expected the object dump as UTF-8 text");
        fn(text, m_line, ahead);
    }

    std::string m_label;
    std::string_view m_text;
    std::filesystem::path m_file;
    bool m_memory = false;
    std::uint64_t m_size = 0;
    std::uint64_t m_line = 0;
    bool m_nul = false; // the text being split holds a NUL byte: each line is checked
};

// Good for one run(): entries, names and counts accumulate in members that nothing resets. Source
// and options are held by reference and must outlive the object.
class Importer {
public:
    Importer(Source& source, const Options& options) : m_src(source), m_opt(options) {}

    Summary run(std::string& out)
    {
        m_src.open();
        m_sum.bytes = m_src.size();
        bool more = true;
        while (more) {
            ++m_sum.passes;
            // Shows after the pass whether it kept anything. One that kept nothing would only
            // repeat itself.
            std::size_t before = m_entries.size();
            // What was needed before a pass and is still needed after it is
            // on no line: a whole pass saw every line.
            std::vector<std::uint64_t> asked(m_needed.begin(), m_needed.end());
            pass();
            if (!m_seen_entry)
                throw DumpError(m_src.label() + ":" + std::to_string(std::max<std::uint64_t>(m_sum.lines, 1)) + ": " +
                                (m_sum.lines ? "only blank lines" : "an empty file") +
                                "; expected the lines of an object dump (\"[ADDRESS] Type /Path [n: ...] ...\")");
            // An address first needed during this pass is not in asked and stays in m_needed,
            // since its line may lie above the one that named it. need() ignores what is in
            // m_absent, so a reference that leads nowhere does not cause pass after pass.
            for (std::uint64_t a : asked)
                if (m_needed.erase(a))
                    m_absent.insert(a);
            // --only: what the kept entries need may lie before them; read
            // again until nothing more is kept. Real dumps need a few passes
            // (one per level of super classes defined after their subclasses);
            // a bound keeps a crafted file from taking a pass per line.
            // Another pass finds more only if this one kept something and
            // either an address is still needed or an owner was kept after
            // a line it owns (the filter of skipped lines' owners says so;
            // a false alarm costs a pass, never a line).
            more = !m_opt.only.empty() && m_entries.size() > before && (!m_needed.empty() || m_missed_children);
            if (more && m_sum.passes == kMaxPasses) {
                // Without --strict the import goes on with the entries it has, and resolve()
                // treats the addresses not found like other missing references.
                if (m_opt.strict && !m_needed.empty())
                    throw DumpError(m_src.label() + ": still " + std::to_string(m_needed.size()) +
                                    " addresses to find after " + std::to_string(kMaxPasses) +
                                    " passes (--strict); expected a dump whose references resolve in fewer");
                m_sum.dropped["references still unresolved after " + std::to_string(kMaxPasses) + " passes"] +=
                    m_needed.size();
                break;
            }
        }
        // write() walks the children's ranges built here and the super chains checked here, so it
        // cannot come first.
        resolve();
        write(out);
        return m_sum;
    }

private:
    // Prefixes are compared as plain text, so "/Game/Door" also takes "/Game/Doorway". In the
    // other direction, the prefix "/Game/A.A_C" takes its outers "/Game/A" (the prefix goes on
    // with '.') and "/Game" (with '/'), but not "/Game/A.A", where it goes on with '_'.
    bool under_only(std::string_view path) const
    {
        if (m_opt.only.empty())
            return true;
        for (const auto& prefix : m_opt.only) {
            if (path.substr(0, prefix.size()) == prefix)
                return true;
            // An outer of what lies under it: a path the prefix continues at a separator.
            if (prefix.size() > path.size() && std::string_view(prefix).substr(0, path.size()) == path &&
                (prefix[path.size()] == '.' || prefix[path.size()] == ':' || prefix[path.size()] == '/'))
                return true;
        }
        return false;
    }

    void need(std::uint64_t address)
    {
        // Without --only every line is kept in one pass: nothing to look for.
        if (!m_opt.only.empty() && address && !m_index.contains(address) && !m_absent.count(address))
            m_needed.insert(address);
    }

    // One reading of the source. Lines already held, blank lines, enum values and unknown kinds
    // are sorted out before the question whether the entry is wanted. Tallies for the summary are
    // taken in the first pass alone, so rereading does not multiply them.
    void pass()
    {
        // The filter and the flag describe this pass only: whether an owner was kept after members
        // of it had been skipped.
        m_skipped_owners.reset(m_src.size());
        m_missed_children = false;
        Line line;
        std::size_t last_enum = static_cast<std::size_t>(-1); // the enum whose values may follow
        const bool first = m_sum.passes == 1;
        auto tick = [&](std::uint64_t bytes, std::uint64_t lines) {
            if (!m_opt.progress)
                return;
            Progress p;
            p.lines = lines;
            p.bytes = bytes;
            p.total_bytes = m_src.size();
            p.kept = m_entries.size();
            p.pass = m_sum.passes;
            m_opt.progress(p);
        };
        m_src.each_line(
            [&](std::string_view text, std::uint64_t number, std::string_view ahead) {
                std::uint64_t address = 0;
                const bool addressed = leading_address(text, address);
                // An entry kept by an earlier pass is passed over without parsing. Resetting
                // last_enum keeps the values of such an enum, recorded already, from being
                // appended a second time.
                if (!first && addressed && address != 0 && m_index.contains(address)) {
                    last_enum = static_cast<std::size_t>(-1);
                    return;
                }
                // The next line's address is looked up once this line is read: its slot starts loading now.
                if (std::uint64_t next = 0; first && leading_address(ahead, next))
                    m_index.prefetch(next);

                LineForm form{};
                if (auto problem = parse_line(text, line, form); !problem.empty())
                    m_src.fail(number, problem);
                if (first)
                    ++m_sum.lines;
                if (form == LineForm::Blank)
                    return;
                m_seen_entry = true;
                if (form == LineForm::Unformatted) {
                    last_enum = static_cast<std::size_t>(-1);
                    if (first)
                        ++m_sum.skipped["lines of a type the host writes without fields (" + std::string(line.type) +
                                        ")"];
                    return;
                }
                if (line.has(kV)) {
                    if (last_enum != static_cast<std::size_t>(-1)) {
                        check_text(line.path, number);
                        // A line that is neither blank nor a value resets last_enum, so no other
                        // enum can add to m_values in the middle of this one's run.
                        Entry& en = m_entries[last_enum];
                        if (en.count == 0)
                            en.first = m_values.size(); // one run: the values follow their enum
                        m_values.push_back({m_arena.keep(line.path), line.enum_value});
                        ++en.count;
                    } else if (first && m_opt.only.empty()) {
                        // With --only the enum may have been skipped, and its values are then
                        // passed over silently. When all lines are wanted, a value that arrives
                        // here has no enum before it.
                        m_src.fail(number, "an enum value without its enum: expected it after an enum's line");
                    }
                    return;
                }
                last_enum = static_cast<std::size_t>(-1);
                // 0 marks a free slot in AddressIndex and an absent reference in Entry, so no
                // entry may carry it.
                if (line.address == 0)
                    m_src.fail(number, "the address 0000000000000000 on an object or property line; expected the "
                                       "address of the object");
                // The index holds kept entries only, so with --only an address repeated among
                // skipped lines goes unnoticed.
                if (std::size_t at = m_index.find(line.address); at != AddressIndex::npos) {
                    if (first)
                        m_src.fail(number, "the address " + hex(line.address) + " is defined twice (first at line " +
                                               std::to_string(m_entries[at].line) + ")");
                    return;
                }
                Kind kind = Kind::Property;
                // A line with kO is a property whatever its type says, so the table of types is
                // not asked about it.
                if (!line.has(kO) && !kind_of_type(line.type, line.has(kSps), kind)) {
                    if (first)
                        ++m_sum.skipped["objects of an unknown struct kind (" + std::string(line.type) + ")"];
                    return;
                }
                if ((kind == Kind::Class || kind == Kind::Struct) && !line.has(kSps))
                    m_src.fail(number,
                               "a " + std::string(kind_text(kind)) +
                                   " line without [sps:]; expected its super struct (0000000000000000 for none)");
                // Properties belong to their owner field and functions to their outer. For the
                // other kinds 0 means that no owner decides whether they are kept.
                std::uint64_t owner = kind == Kind::Property ? line.owner : kind == Kind::Function ? line.outer : 0;
                bool keep = under_only(line.path) || (!m_needed.empty() && m_needed.count(line.address) != 0);
                // Members follow a kept owner even when their own path is outside the prefixes. A
                // struct kept because a member names it thus brings its properties, which
                // struct_size() needs. Plain objects and enums own no members and draw none in.
                if (!keep && owner)
                    if (const Entry* kept = find(owner))
                        keep = kept->kind != Kind::Object && kept->kind != Kind::Enum;
                if (!keep) {
                    // Noted because the owner may still be kept further down in this pass; the
                    // skipped line is then found by reading again.
                    if (owner)
                        m_skipped_owners.add(owner);
                    return;
                }
                // The filter can say yes by chance but never no for an owner that was added, so a
                // missed member always leads to another pass while the pass limit allows one.
                if (kind != Kind::Object && kind != Kind::Enum && m_skipped_owners.may_hold(line.address))
                    m_missed_children = true;
                keep_line(line, kind, number);
                m_kept_bytes += text.size();
                if (kind == Kind::Enum)
                    last_enum = m_entries.size() - 1;
            },
            tick);
    }

    // Covers text that is kept. A skipped line does not get this check, so bytes outside the
    // wanted prefixes do not fail here.
    void check_text(std::string_view s, std::uint64_t number) const
    {
        if (!valid_utf8(s))
            m_src.fail(number, "text that is not UTF-8; expected the object dump as UTF-8 text");
    }

    // Copies type and path into the arena, because the reader reuses its buffer for later chunks.
    // The address enters the index last, under the number the entry was given.
    void keep_line(const Line& line, Kind kind, std::uint64_t number)
    {
        check_text(line.type, number);
        check_text(line.path, number);
        const std::size_t at = m_entries.size();
        Entry& e = m_entries.emplace_back();
        e.kind = kind;
        e.address = line.address;
        e.line = number;
        e.info = intern(line.type);
        e.cls = kind == Kind::Property ? line.ref : line.c;
        e.outer = kind == Kind::Property ? line.owner : line.outer;
        e.super = line.super;
        e.offset = static_cast<std::int64_t>(line.offset);
        e.field_mask = line.field_mask;
        e.fields = line.fields;
        // A member's path most often continues the path of the entry kept just before it (a class, a
        // function): only the rest is kept.
        std::string_view path = line.path;
        const std::size_t prefix = m_last_owner_path.size();
        // "/Game/A.A_C:Health" right after its class "/Game/A.A_C" is stored as "Health". The
        // length test stands before path[prefix] so that the index is in range. m_last_owner is
        // always a kept entry, which is why full_path() may dereference find() without a test.
        if ((kind == Kind::Property || kind == Kind::Function) && e.outer != 0 && e.outer == m_last_owner &&
            path.size() > prefix + 1 && path[prefix] == ':' && path.substr(0, prefix) == m_last_owner_path) {
            path.remove_prefix(prefix + 1);
            e.fields |= kPathAfterOwner;
        }
        e.path = m_arena.keep(path);
        // Properties do not become the last owner, so the parameters of one function can all be
        // shortened against it. The path remembered is the line's whole one, not the shortened
        // copy.
        if (kind != Kind::Property) {
            m_last_owner = line.address;
            m_last_owner_path.assign(line.path);
        }
        if (!m_needed.empty())
            m_needed.erase(line.address);
        // Asks for what write() uses: a super, an object's class and outer, a member's owner and
        // the struct or enum it names. The outer of a class, struct or enum is not followed, since
        // nothing is written from it.
        switch (kind) {
        case Kind::Class:
        case Kind::Struct:
            need(line.super);
            break;
        case Kind::Object:
            need(line.c);
            need(line.outer);
            break;
        case Kind::Property:
            need(line.owner);
            if (line.has(kSs) || line.has(kEm))
                need(line.ref);
            break;
        case Kind::Function:
            need(line.outer);
            break;
        case Kind::Enum:
            break;
        }
        m_index.insert(line.address, at);
    }

    // Type names repeat: each is kept and worked out once.
    TypeInfo* intern(std::string_view type)
    {
        if (TypeInfo** known = m_types.find(type))
            return *known;
        // A deque leaves earlier elements in place, so the pointers held by entries and by m_types
        // stay good. The table's key is the arena's copy in info.name, not the parameter, whose
        // text belongs to the current line.
        TypeInfo& info = m_type_infos.emplace_back();
        info.name = m_arena.keep(type);
        const Entry plain; // a member without a bit mask
        info.modelled = modelled_type(info.name, plain);
        info.fixed = fixed_size(info.name, plain);
        info.is_bool = info.name == "BoolProperty";
        info.is_struct = info.name == "StructProperty";
        m_types.insert(info.name, &info);
        return &info;
    }

    // Null for 0 and for an address without a kept entry. Blocks of entries do not move, so the
    // pointer stays good while more are added.
    Entry* find(std::uint64_t address)
    {
        std::size_t at = m_index.find(address);
        return at == AddressIndex::npos ? nullptr : &m_entries[at];
    }

    // The path as the dump writes it.
    std::string full_path(const Entry& e)
    {
        if (!(e.fields & kPathAfterOwner))
            return std::string(e.path);
        // Recurses when the owner is shortened too: parameter "Amount" of function "Heal" of
        // "/Game/A.A_C" gives "/Game/A.A_C:Heal:Amount".
        return full_path(*find(e.outer)) + ":" + std::string(e.path);
    }

    std::span<const std::size_t> children(const Entry& e) const
    {
        // Needs the list built by resolve(), and must not be used for an enum, whose range counts
        // into m_values.
        return std::span<const std::size_t>(m_children).subspan(e.first, e.count);
    }

    // A reference to an address no kept line defines: an error with --strict, else counted.
    void unresolved(const Entry& e, const char* field, std::uint64_t address, const std::string& reason)
    {
        if (m_opt.strict)
            m_src.fail(e.line, "[" + std::string(field) + ": " + hex(address) +
                                   "] names an address that no line of the dump defines (--strict)");
        ++m_sum.dropped[reason];
    }

    // Links members to owners and settles what can be written. A missing reference drops the entry
    // if it cannot stand without it (an owner, an object's class); otherwise just the link is
    // lost. A property's owner, a super or an object's class of the wrong kind ends the import.
    void resolve()
    {
        constexpr std::size_t kNone = AddressIndex::npos;
        std::vector<std::size_t> owner_of(m_entries.size(), kNone);
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            Entry& e = m_entries[i];
            if (e.kind == Kind::Property) {
                std::size_t at = m_index.find(e.owner());
                Entry* owner = at == kNone ? nullptr : &m_entries[at];
                if (!owner) {
                    unresolved(e, "owr", e.owner(), "properties whose owner is not in the dump");
                    e.dropped = true;
                    continue;
                }
                // An enum let through here would have its count raised below, although its range
                // belongs to m_values.
                if (owner->kind == Kind::Object || owner->kind == Kind::Enum)
                    m_src.fail(e.line, "the owner of property " + full_path(e) + " ([owr: " + hex(e.owner()) +
                                           "], line " + std::to_string(owner->line) + ") is " +
                                           (owner->kind == Kind::Enum ? "an enum" : "a plain object") +
                                           "; expected a class, a struct, a function or a property");
                owner_of[i] = at;
                // The member still has its offset, so it stays. With the struct missing,
                // member_size() reports an unknown size and layout() estimates one.
                if ((e.fields & (kSs | kEm)) && !find(e.ref()))
                    unresolved(e, e.fields & kSs ? "ss" : "em", e.ref(),
                               e.fields & kSs ? "members whose struct is not in the dump (kept, not modelled)"
                                              : "members whose enum is not in the dump (kept, not modelled)");
            } else if (e.kind == Kind::Function) {
                std::size_t at = m_index.find(e.outer);
                Entry* owner = at == kNone ? nullptr : &m_entries[at];
                if (owner && owner->kind == Kind::Class) {
                    owner_of[i] = at;
                } else if (owner || e.outer == 0) {
                    // The parameters of such a function keep it as their owner but are never
                    // printed, because write() reaches functions through a class's children.
                    ++m_sum.skipped["functions outside a class (delegate signatures)"];
                    e.dropped = true;
                } else {
                    unresolved(e, "or", e.outer, "functions whose class is not in the dump");
                    e.dropped = true;
                }
            } else if (e.kind == Kind::Class || e.kind == Kind::Struct) {
                if (e.super && !find(e.super))
                    unresolved(e, "sps", e.super,
                               e.kind == Kind::Class ? "classes whose super class is not in the dump (from Object)"
                                                     : "structs whose super struct is not in the dump (without it)");
                // struct_size(), order() and the search for an engine class in write() all follow
                // super links, so each chain must be known to end.
                check_chain(e);
            } else if (e.kind == Kind::Object) {
                Entry* cls = find(e.cls);
                if (!cls) {
                    unresolved(e, "c", e.cls, "objects whose class is not in the dump");
                    e.dropped = true;
                } else if (cls->kind != Kind::Class) {
                    m_src.fail(e.line, "the class of object " + std::string(e.path) + " ([c: " + hex(e.cls) +
                                           "], line " + std::to_string(cls->line) + ") is a " + kind_text(cls->kind) +
                                           "; expected a class");
                }
                if (e.outer && !find(e.outer))
                    unresolved(e, "or", e.outer, "outers not in the dump (the object kept without one)");
            }
        }
        // Each owner's children as one range of a single list, in line order
        // (entry order unless a later pass kept lines before others).
        for (std::size_t owner : owner_of)
            if (owner != kNone)
                ++m_entries[owner].count;
        // Gives each owner its part of the list: counts 2, 0 and 3 yield first = 0, 2 and 2 and a
        // list of five. count goes back to 0, serves as the fill position in the next loop and
        // ends at its old value.
        std::size_t next = 0;
        for (auto& e : m_entries) {
            if (e.kind == Kind::Enum)
                continue; // owns no member (refused above); its range is its values
            e.first = next;
            next += e.count;
            e.count = 0;
        }
        m_children.assign(next, 0);
        for (std::size_t i = 0; i < owner_of.size(); ++i)
            if (owner_of[i] != kNone) {
                Entry& owner = m_entries[owner_of[i]];
                m_children[owner.first + owner.count++] = i;
            }
        auto by_line = [&](std::size_t a, std::size_t b) { return m_entries[a].line < m_entries[b].line; };
        for (auto& e : m_entries) {
            if (e.kind == Kind::Enum)
                continue;
            auto begin = m_children.begin() + static_cast<std::ptrdiff_t>(e.first);
            auto end = begin + static_cast<std::ptrdiff_t>(e.count);
            if (!std::is_sorted(begin, end, by_line))
                std::sort(begin, end, by_line);
        }
    }

    void check_chain(const Entry& start)
    {
        const Entry* e = &start;
        std::size_t steps = 0;
        while (e->super) {
            const Entry* next = find(e->super);
            if (!next)
                return;
            // Each link must be of the starting kind: a class derives from a class and a struct
            // from a struct.
            if (next->kind != start.kind)
                m_src.fail(e->line, "the super struct of " + std::string(e->path) + " ([sps: " + hex(e->super) +
                                        "], line " + std::to_string(next->line) + ") is a " + kind_text(next->kind) +
                                        "; expected a " + kind_text(start.kind));
            // A loop need not pass through start. In A to B to C and back to B, next never equals
            // A; the step count stops the walk once it exceeds the number of entries.
            if (next == &start || ++steps > m_entries.size())
                m_src.fail(start.line, "the super chain of " + std::string(start.path) + " loops (back to line " +
                                           std::to_string(next->line) + "); expected it to end at a root");
            e = next;
        }
    }

    // Size and alignment of a kept member; `struct_sizes` of the structs as derived.
    SizeAlign member_size(const Entry& p)
    {
        if (p.info->is_struct) {
            Entry* s = find(p.ref());
            if (s && s->kind == Kind::Struct) {
                SizeAlign sa = struct_size(*s);
                // A size of 0 comes from a struct that is still being sized further up the call
                // chain. The member then counts as unknown and layout() estimates it.
                if (sa.size > 0)
                    return sa;
            }
            return {};
        }
        return p.info->fixed;
    }

    SizeAlign struct_size(Entry& s)
    {
        // Results are cached by address, since one struct can be a member or super of many others.
        // Starting from the super's size below makes a struct without members of its own as large
        // as its super.
        auto it = m_struct_sizes.find(s.address);
        if (it != m_struct_sizes.end())
            return it->second;
        if (s.visit == 1)
            return {}; // holds itself: not derivable
        s.visit = 1;
        std::int64_t end = 0, align = 1;
        if (Entry* super = find(s.super); super && super->kind == Kind::Struct) {
            SizeAlign sa = struct_size(*super);
            end = sa.size;
            align = sa.align;
        }
        auto members = layout(s);
        for (const auto& m : members) {
            end = std::max(end, m.offset + m.size);
            align = std::max(align, m.align);
        }
        s.visit = 2;
        // Rounds the end up to the alignment. A super of size 8 and alignment 4, an int32 at 8 and
        // a byte at 12 end at 13, and (13 + 3) / 4 * 4 = 16. The minimum of 1 keeps a finished
        // size apart from 0, which means unknown.
        SizeAlign out{std::max<std::int64_t>(1, (end + align - 1) / align * align), align};
        m_struct_sizes[s.address] = out;
        return out;
    }

    struct Placed {
        const Entry* entry;
        std::int64_t offset, size, align;
        bool estimated;
    };

    // The properties of a struct, class or function with their sizes; a size
    // the dump does not give spans to the next member (at least one byte).
    std::vector<Placed> layout(const Entry& owner)
    {
        std::vector<Placed> out;
        out.reserve(owner.count);
        bool estimated = false;
        for (std::size_t i : children(owner)) {
            const Entry& p = m_entries[i];
            if (p.kind != Kind::Property || p.dropped)
                continue;
            SizeAlign sa = member_size(p);
            out.push_back({&p, p.offset, sa.size, sa.align, sa.size == 0});
            estimated = estimated || sa.size == 0;
        }
        if (!estimated)
            return out;
        std::vector<std::size_t> by_offset(out.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            by_offset[i] = i;
        // Sorts indices and leaves out itself in line order, the order in which members are
        // written.
        std::stable_sort(by_offset.begin(), by_offset.end(),
                         [&](std::size_t a, std::size_t b) { return out[a].offset < out[b].offset; });
        for (std::size_t k = 0; k < by_offset.size(); ++k) {
            Placed& m = out[by_offset[k]];
            if (!m.estimated)
                continue;
            m.size = 1;
            // Looks for the next strictly greater offset, so that members sharing an offset do not
            // give a size of 0. An unknown member at 8 with others at 8 and 24 gets 24 - 8 = 16.
            // Without a later offset the size stays 1.
            for (std::size_t j = k + 1; j < by_offset.size(); ++j)
                if (out[by_offset[j]].offset > m.offset) {
                    m.size = out[by_offset[j]].offset - m.offset;
                    break;
                }
        }
        return out;
    }

    // One table serves all kinds, so a struct and a class cannot share a name. "/Game/A.Door_C"
    // becomes "Door_C", and a second one at "/Game/B.Door_C" gets its whole path. Each entry is
    // named once; asked again, it would find its own name taken.
    std::string_view unique_name(const Entry& e)
    {
        auto cut = e.path.find_last_of(".:/");
        std::string_view name = cut == std::string_view::npos ? e.path : e.path.substr(cut + 1);
        if (e.kind == Kind::Class && name.find(':') != std::string_view::npos)
            name = {};
        if (!name.empty() && m_names.insert(name, true))
            return name; // a view into the kept path
        std::string longer(e.path);
        if (e.kind == Kind::Class)
            std::replace(longer.begin(), longer.end(), ':', '.');
        // Each round makes the name longer, so it leaves the names in use behind and the loop
        // ends.
        while (m_names.contains(longer))
            longer += "~" + std::to_string(e.line);
        // Both m_names and the entry keep views, so the local string must be copied into the arena
        // first.
        name = m_arena.keep(longer);
        m_names.insert(name, true);
        return name;
    }

    // A reference may be written by name only when this holds; otherwise the name would lead to
    // nothing in the world.
    bool imported(const Entry* e) const { return e && !e->dropped && e->emitted; }

    void write_members(std::string& out, const std::vector<Placed>& members, const char* indent, bool parameters)
    {
        bool first = true;
        for (const auto& m : members) {
            const Entry& p = *m.entry;
            ++m_sum.members;
            out += first ? "\n" : ",\n";
            first = false;
            out += indent;
            out += "{ \"name\": ";
            auto cut = p.path.find_last_of(':');
            // Fits both stored forms of a path: a shortened "Health" has no ':' and is the name
            // itself.
            append_json_string(out, cut == std::string::npos ? p.path : p.path.substr(cut + 1));
            // info->modelled was worked out for a bool without a mask, so this member's own mask
            // is tested here. With mask 4 it is written as not modelled, with "bitMask": 4.
            std::string_view type = p.info->is_bool && (p.fields & kFm) && p.field_mask != 0xFF ? std::string_view()
                                                                                                : p.info->modelled;
            out += ", \"type\": ";
            if (!type.empty()) {
                append_json_string(out, type);
            } else {
                out += "\"notModelled\", \"dumpType\": ";
                append_json_string(out, p.type());
                ++p.info->not_modelled;
            }
            append_number(out, "offset", m.offset);
            if (type.empty()) {
                append_number(out, "size", m.size);
                if (m.estimated)
                    out += ", \"sizeEstimated\": true";
                if ((p.fields & kFm) && p.field_mask != 0xFF)
                    append_number(out, "bitMask", static_cast<std::int64_t>(p.field_mask));
                // The struct or enum is named for members not modelled. A ByteProperty with an
                // enum is modelled, so it is written as "byte" without the enum's name.
                if (p.fields & (kSs | kEm)) {
                    const Entry* ref = find(p.ref());
                    if (imported(ref)) {
                        out += p.fields & kSs ? ", \"struct\": " : ", \"enum\": ";
                        append_json_string(out, ref->name);
                    }
                }
            }
            // The return value is recognised by its name, and among parameters only; a class
            // property of that name gets no mark.
            if (parameters && (cut == std::string::npos ? p.path : p.path.substr(cut + 1)) == "ReturnValue")
                out += ", \"return\": true";
            append_number(out, "dumpLine", static_cast<std::int64_t>(p.line));
            out += " }";
        }
    }

    // Parameter blocks are rounded up to the strictest alignment: an object at 0 and a bool at 8
    // end at 9 and round to 16. Without rounding the result is 9. No members give 0 either way.
    static std::int64_t derived_size(const std::vector<Placed>& members, bool round)
    {
        std::int64_t end = 0, align = 1;
        for (const auto& m : members) {
            end = std::max(end, m.offset + m.size);
            align = std::max(align, m.align);
        }
        return round ? (end + align - 1) / align * align : end;
    }

    // Emits `e` after what it refers to (super first; a struct's member structs first).
    void order(Entry& e, std::vector<Entry*>& sequence)
    {
        if (!e.emitted || e.visit == 3 || e.visit == 4)
            return;
        e.visit = 4; // on the way
        if (Entry* super = find(e.super); super && super->kind == e.kind && super->visit != 4)
            order(*super, sequence);
        if (e.kind == Kind::Struct)
            for (std::size_t i : children(e)) {
                Entry& p = m_entries[i];
                if (p.kind == Kind::Property && (p.fields & kSs))
                    if (Entry* s = find(p.ref()); s && s->kind == Kind::Struct && s->visit != 4)
                        order(*s, sequence);
            }
        if (e.kind == Kind::Object)
            if (Entry* outer = find(e.outer); outer && outer->kind == Kind::Object && outer->visit != 4)
                order(*outer, sequence);
        e.visit = 3;
        sequence.push_back(&e);
    }

    // Chooses, names and orders the entries first, then appends the JSON by hand: structs, enums,
    // classes, objects. The summary's counts are taken as each item is written.
    void write(std::string& out)
    {
        std::vector<Entry*> structs, classes, enums, objects;
        // What is imported, by kind in entry order.
        std::vector<Entry*> kept[4]; // structs, enums, classes, objects
        auto kept_of = [&](Kind kind) -> std::vector<Entry*>& {
            return kept[kind == Kind::Struct ? 0 : kind == Kind::Enum ? 1 : kind == Kind::Class ? 2 : 3];
        };
        // Names and what is imported first: references are written by name.
        for (auto& e : m_entries) {
            if (e.dropped || e.kind == Kind::Property || e.kind == Kind::Function)
                continue;
            if (stand_in_own(e.path)) {
                e.dropped = true;
                ++m_sum.skipped["the stand-in's own engine classes and objects"];
                continue;
            }
            if (e.kind == Kind::Object) {
                const Entry* cls = find(e.cls);
                if (cls && (cls->path == "/Script/Engine.DataTable" || stand_in_own(cls->path))) {
                    e.dropped = true;
                    ++m_sum.skipped[cls->path == "/Script/Engine.DataTable"
                                        ? "data tables (their rows are not in a dump: declare them in \"tables\")"
                                        : "objects of the stand-in's own engine classes"];
                    continue;
                }
            }
            e.emitted = true;
            kept_of(e.kind).push_back(&e);
        }
        // Waits until all entries have been looked at, because a class may stand after its object.
        // The objects' loop below dereferences the class without a test and relies on this.
        std::erase_if(kept_of(Kind::Object), [&](Entry* e) {
            const Entry* cls = find(e->cls);
            if (cls && cls->emitted)
                return false;
            e->emitted = false;
            e->dropped = true;
            return true;
        });
        // Short names to the types first: an object named like its class's package gets the longer name.
        for (const auto& of_kind : kept)
            for (Entry* e : of_kind) {
                e->name = unique_name(*e);
                e->visit = 0;
            }
        // Each kind in its own sequence: the order of one kind never depends on another's.
        for (Entry* e : kept_of(Kind::Struct))
            order(*e, structs);
        for (Entry* e : kept_of(Kind::Class))
            order(*e, classes);
        enums = kept_of(Kind::Enum);
        for (Entry* e : kept_of(Kind::Object))
            order(*e, objects);
        // The caller's string is first touched here, so a DumpError raised while reading or
        // resolving leaves it as it was.
        out.clear();
        // About the size of the lines kept (names and numbers in place of addresses): one allocation.
        out.reserve(static_cast<std::size_t>(m_kept_bytes + m_kept_bytes / 4 + 4096));
        out += "{\n  \"importedFrom\": ";
        append_json_string(out, m_src.label());
        out += ",\n  \"structs\": [";
        bool first = true;
        for (Entry* s : structs) {
            ++m_sum.structs;
            open_entry(out, first, *s);
            if (const Entry* super = find(s->super); imported(super)) {
                out += ", \"super\": ";
                append_json_string(out, super->name);
            }
            // Includes the super's bytes and the tail padding, unlike the size written for a class
            // below.
            append_number(out, "size", struct_size(*s).size);
            append_number(out, "dumpLine", static_cast<std::int64_t>(s->line));
            out += ",\n      \"members\": [";
            write_members(out, layout(*s), "        ", false);
            out += "] }";
        }
        out += "\n  ],\n  \"enums\": [";
        first = true;
        for (Entry* e : enums) {
            ++m_sum.enums;
            open_entry(out, first, *e);
            append_number(out, "dumpLine", static_cast<std::int64_t>(e->line));
            out += ", \"values\": [";
            bool first_value = true;
            for (std::size_t v = e->first; v < e->first + e->count; ++v) {
                const auto& [name, value] = m_values[v];
                out += first_value ? "" : ", ";
                first_value = false;
                out += "{ \"name\": ";
                append_json_string(out, name);
                append_number(out, "value", value);
                out += " }";
            }
            out += "] }";
        }
        out += "\n  ],\n  \"classes\": [";
        first = true;
        for (Entry* c : classes) {
            ++m_sum.classes;
            open_entry(out, first, *c);
            if (const Entry* super = find(c->super)) {
                if (const char* engine = engine_super(super->path)) {
                    out += ", \"super\": ";
                    append_json_string(out, engine);
                } else if (imported(super)) {
                    out += ", \"super\": ";
                    append_json_string(out, super->name);
                } else {
                    // Derived from one of the stand-in's other classes: the
                    // nearest of the four a scenario can name, else Object.
                    for (const Entry* s = find(super->super); s; s = find(s->super))
                        if (const char* up = engine_super(s->path)) {
                            out += ", \"super\": ";
                            append_json_string(out, up);
                            break;
                        }
                }
            }
            const auto properties = layout(*c);
            // The end of the class's own properties, neither rounded nor combined with its super's
            // size; 0 for a class without properties.
            append_number(out, "size", std::max<std::int64_t>(derived_size(properties, false), 0));
            append_number(out, "dumpLine", static_cast<std::int64_t>(c->line));
            out += ",\n      \"functions\": [";
            bool first_fn = true;
            for (std::size_t i : children(*c)) {
                Entry& f = m_entries[i];
                // A class's children mix functions and properties in line order. layout() has
                // picked out the properties already, and this loop takes the functions.
                if (f.kind != Kind::Function || f.dropped)
                    continue;
                ++m_sum.functions;
                out += first_fn ? "\n" : ",\n";
                first_fn = false;
                out += "        { \"name\": ";
                auto cut = f.path.find_last_of(':');
                append_json_string(out, cut == std::string::npos ? f.path : f.path.substr(cut + 1));
                const auto params = layout(f);
                append_number(out, "size", derived_size(params, true));
                append_number(out, "dumpLine", static_cast<std::int64_t>(f.line));
                out += ",\n          \"params\": [";
                write_members(out, params, "            ", true);
                out += "] }";
            }
            out += "],\n      \"properties\": [";
            write_members(out, properties, "        ", false);
            out += "] }";
        }
        out += "\n  ],\n  \"objects\": [";
        first = true;
        for (Entry* o : objects) {
            ++m_sum.objects;
            open_entry(out, first, *o);
            out += ", \"class\": ";
            append_json_string(out, find(o->cls)->name);
            // An imported outer is named, and one that is present but not written is counted here.
            // A missing one was counted by resolve() and is passed over.
            if (const Entry* outer = find(o->outer); imported(outer)) {
                out += ", \"outer\": ";
                append_json_string(out, outer->name);
            } else if (outer) {
                ++m_sum.skipped["outers of objects (the object kept without one)"];
            }
            append_number(out, "dumpLine", static_cast<std::int64_t>(o->line));
            out += " }";
        }
        out += "\n  ]\n}\n";
        for (const TypeInfo& info : m_type_infos)
            if (info.not_modelled)
                m_sum.not_modelled[std::string(info.name)] += info.not_modelled;
    }

    Source& m_src;
    const Options& m_opt;
    Summary m_sum;
    Entries m_entries;
    AddressIndex m_index;
    std::vector<std::size_t> m_children; // the owners' ranges
    std::vector<EnumValue> m_values;     // the enums' ranges
    std::uint64_t m_kept_bytes = 0;      // of the lines kept
    std::uint64_t m_last_owner = 0;      // the last entry kept that is not a property, and its path
    std::string m_last_owner_path;
    // Used with --only: addresses that kept entries name and that have no entry yet. keep_line()
    // removes one when its line is kept, and run() moves those that a whole pass did not find to
    // m_absent.
    std::unordered_set<std::uint64_t> m_needed;
    std::unordered_set<std::uint64_t> m_absent; // needed, and on no line
    std::unordered_map<std::uint64_t, SizeAlign> m_struct_sizes;
    TextTable<bool> m_names;
    Arena m_arena;
    TextTable<TypeInfo*> m_types;
    std::deque<TypeInfo> m_type_infos;
    // The owners of the lines a pass skipped, as a filter of fixed size: whether an owner kept later may have missed
    // one.
    class OwnerFilter {
    public:
        // Sized for a file of that many bytes: up to a million bits.
        void reset(std::uint64_t file_bytes)
        {
            // Doubles from 64 words, so the count stays a power of two, as the masks below
            // require. A file of 100000 bytes stops at 2048 words (131072 bits).
            std::size_t words = 64;
            while (words < kMaxWords && words * 64 < file_bytes)
                words *= 2;
            m_bits.assign(words, 0);
        }
        void add(std::uint64_t address)
        {
            // Two bits stand for each address. h >> 6, masked to the table, picks the word and h &
            // 63 the bit in it: h = 200 sets bit 8 of word 3.
            for (std::uint64_t h : hashes(address))
                m_bits[h >> 6 & (m_bits.size() - 1)] |= std::uint64_t{1} << (h & 63);
        }
        bool may_hold(std::uint64_t address) const
        {
            // One clear bit proves that the address was not added since the last reset. Two set
            // bits may stem from other addresses.
            for (std::uint64_t h : hashes(address))
                if ((m_bits[h >> 6 & (m_bits.size() - 1)] & std::uint64_t{1} << (h & 63)) == 0)
                    return false;
            return true;
        }

    private:
        static constexpr std::size_t kMaxWords = 1 << 14;
        static std::array<std::uint64_t, 2> hashes(std::uint64_t a)
        {
            a *= 0x9E3779B97F4A7C15ull;
            // Both positions are drawn from one product. The shift drops its low bits, which a
            // multiplication mixes least.
            return {a >> 20, (a ^ (a >> 29)) * 0xBF58476D1CE4E5B9ull >> 20};
        }
        std::vector<std::uint64_t> m_bits;
    };
    OwnerFilter m_skipped_owners;
    bool m_missed_children = false;
    bool m_seen_entry = false; // a line that is not blank
};

} // namespace

// Lines of text for the user. The first two are always there; the others appear only for tallies
// that hold something.
std::vector<std::string> Summary::text() const
{
    std::vector<std::string> out;
    auto n = [](std::uint64_t v) { return std::to_string(v); };
    // The number of passes is mentioned only when the source was read more than once.
    out.push_back("read " + n(lines) + " lines, " + n(bytes) + " bytes" +
                  (passes > 1 ? " in " + std::to_string(passes) + " passes" : std::string()));
    out.push_back("imported " + n(classes) + " classes, " + n(functions) + " functions, " + n(structs) + " structs, " +
                  n(enums) + " enums, " + n(objects) + " objects, " + n(members) + " members");
    if (!not_modelled.empty()) {
        std::uint64_t all = 0;
        std::string kinds;
        for (const auto& [type, count] : not_modelled) {
            all += count;
            kinds += (kinds.empty() ? "" : ", ") + type + " " + n(count);
        }
        out.push_back("not modelled by the stand-in (kept with offset and size): " + n(all) + " members: " + kinds);
    }
    for (const auto& [reason, count] : dropped)
        out.push_back("unresolved: " + n(count) + " " + reason);
    for (const auto& [reason, count] : skipped)
        out.push_back("skipped: " + n(count) + " " + reason);
    return out;
}

Summary import_file(const std::filesystem::path& file, const Options& options, std::string& world_json)
{
    // The label shown in messages and in "importedFrom" is the path as UTF-8. In C++20 u8string()
    // has char8_t elements, so they are copied one by one into a std::string.
    const auto label = file.u8string();
    Source source(std::string(label.begin(), label.end()), file);
    return Importer(source, options).run(world_json);
}

Summary import_text(std::string_view text, const std::string& label, const Options& options, std::string& world_json)
{
    // The text is read in place and must last for the call. Everything written to world_json is a
    // copy, so it may go afterwards.
    Source source(label, text);
    return Importer(source, options).run(world_json);
}

} // namespace sim::dump
