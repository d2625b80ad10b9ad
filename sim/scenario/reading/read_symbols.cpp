// The reader's symbol table: the names a scenario declares, checked where they are referred to.
#include "scenario/reading/read_parts.hpp"

#include <algorithm>

#include "sim/engine_paths.hpp"

namespace sim::scenario {

// Answers what the other readers ask about declared names: whether a name or an object path is
// free, what kind of thing a name is, which layout belongs to it and what goes when it is
// destroyed. Declarations come in through name_and_path, claim_path and the add functions;
// class_ref, object_ref and mod_ref then check references and fail at the node that holds a bad
// one. Functions are kept apart from the other names, under "Class:Function" keys, so a lookup
// that takes either has to ask both maps. A reference finds only what has been entered before it,
// so reading order matters.
std::string short_name(const std::string& path)
{
    auto cut = path.find_last_of(".:/");
    // "/Game/Props/Door.Door_C" gives "Door_C"; a path that ends in a separator gives an empty
    // name.
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool PathLess::operator()(const std::string& a, const std::string& b) const
{
    // Only ASCII letters are folded. The bytes of other UTF-8 letters are compared as they are, so
    // two paths that differ in the case of an accented letter stay different.
    auto folded = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII whether or not the
        // platform's char is signed.
        return static_cast<unsigned char>(folded(x)) < static_cast<unsigned char>(folded(y));
    });
}

void Symbols::add_name(const Node& at, const std::string& name, const std::string& kind)
{
    // A failed emplace leaves the first entry in place, so the message can still read the kind
    // that took the name.
    if (!m_names.emplace(name, kind).second)
        at.fail("the name " + quote_text(name) + " is already used by a " + m_names[name]);
}

// Claims the path but does not enter the name: the caller passes the result to add_name itself.
std::pair<std::string, std::string> Symbols::name_and_path(const Node& n)
{
    std::string path = n.at("path").nonempty_str();
    claim_path(n.at("path"), path, "");
    std::string name = n.has("name") ? n.at("name").nonempty_str() : short_name(path);
    return {name, path};
}

void Symbols::claim_path(const Node& at, const std::string& path, const std::string& by)
{
    // The world makes these of its own: a scenario object there would fail
    // only when the world is made.
    if (std::string engine = engine_path_taken(path); !engine.empty())
        at.fail("the object path " + quote_text(path) + " belongs to " + engine + ", which the stand-in makes");
    // The entry keeps the first spelling of the path and the function that took it (empty if it
    // was no function); the message draws on both.
    auto [it, added] = m_paths.emplace(path, by);
    if (!added)
        at.fail("the object path " + quote_text(path) + " is already used" +
                (it->first == path ? std::string() : " (as " + quote_text(it->first) + ": case does not count)") +
                (it->second.empty() ? std::string() : " by the function " + quote_text(it->second)) +
                (by.empty() ? std::string() : ", so the function " + quote_text(by) + " cannot take it"));
}

const Layout* Symbols::find_struct(const std::string& name) const
{
    auto it = m_structs.find(name);
    return it == m_structs.end() ? nullptr : &it->second;
}

void Symbols::add_function(const std::string& key, std::vector<Member> params, bool own_load)
{
    if (own_load)
        m_own_load.insert(key);
    // Replaces an entry of the same key without complaint; read_class rejects repeated functions
    // before it gets here.
    m_functions[key] = Layout{std::move(params)};
}

const Layout* Symbols::find_function(const std::string& key) const
{
    auto it = m_functions.find(key);
    return it == m_functions.end() ? nullptr : &it->second;
}

std::vector<std::string> Symbols::classes_defining(const std::string& function) const
{
    std::vector<std::string> owners;
    // Keys are split at the first colon: asked for "Open", the key "Door:Open" yields the owner
    // "Door".
    for (const auto& [key, _] : m_functions)
        if (key.substr(key.find(':') + 1) == function)
            owners.push_back(key.substr(0, key.find(':')));
    return owners;
}

// The string found is the name of the table's row struct.
const std::string* Symbols::find_table(const std::string& name) const
{
    auto it = m_tables.find(name);
    return it == m_tables.end() ? nullptr : &it->second;
}

std::string Symbols::class_of(const std::string& object) const
{
    auto it = m_objects.find(object);
    return it == m_objects.end() ? std::string() : it->second;
}

std::string Symbols::kind_of(const std::string& name) const
{
    // Functions are not entered in m_names, so they are looked up first. An empty result means the
    // name is not declared.
    if (m_functions.count(name))
        return "function";
    auto it = m_names.find(name);
    return it == m_names.end() ? std::string() : it->second;
}

// The list starts with the name itself. A derived class may be in it twice, so treat it as a set,
// as check_lifetimes does.
std::vector<std::string> Symbols::destroyed_with(const std::string& name, bool with_class) const
{
    std::vector<std::string> out{name};
    auto add_class = [&](const std::string& cls) {
        if (cls != name)
            out.push_back(cls);
        for (const auto& [object, of] : m_objects)
            if (of == cls && object != name)
                out.push_back(object);
        // The colon is part of the compared prefix: without it, destroying "Door" would take
        // "DoorFrame:Open" along.
        for (const auto& [key, _] : m_functions)
            if (key.compare(0, cls.size() + 1, cls + ":") == 0)
                out.push_back(key);
    };
    // A class takes the classes derived from it along, with theirs.
    auto add_with_subclasses = [&](const std::string& top) {
        std::vector<std::string> classes{top};
        // Goes by index because the loop body appends to the vector, which would invalidate
        // iterators.
        for (std::size_t i = 0; i < classes.size(); ++i) {
            add_class(classes[i]);
            for (const auto& [sub, super] : m_class_supers)
                if (super == classes[i]) {
                    classes.push_back(sub);
                    out.push_back(sub);
                }
        }
    };
    const std::string kind = kind_of(name);
    if (kind == "class")
        add_with_subclasses(name);
    else if (kind == "object" && with_class)
        add_with_subclasses(class_of(name));
    else if (kind == "struct")
        for (const auto& [table, row_struct] : m_tables)
            if (row_struct == name)
                out.push_back(table);
    return out;
}

// What has to exist before the name can be made anew: a function's or an object's class, a table's
// row struct, a class's super class.
std::string Symbols::container_of(const std::string& name) const
{
    const std::string kind = kind_of(name);
    if (kind == "function")
        return name.substr(0, name.find(':'));
    if (kind == "object")
        return class_of(name);
    if (kind == "table")
        return *find_table(name);
    if (kind == "class")
        return super_of(name);
    return {};
}

std::vector<std::string> Symbols::class_chain(const std::string& name) const
{
    std::vector<std::string> chain;
    // Nearest class first. An empty name gives an empty chain.
    for (std::string c = name; !c.empty(); c = super_of(c))
        chain.push_back(c);
    return chain;
}

std::string Symbols::class_ref(const Node& n) const
{
    std::string name = n.nonempty_str();
    if (!m_classes.count(name))
        n.fail("no class named " + quote_text(name) + " is defined in \"classes\"");
    return name;
}

std::string Symbols::object_ref(const Node& n) const
{
    // An empty string stands for the null reference; later checks skip it.
    if (n.is_null())
        return {};
    std::string name = n.nonempty_str();
    if (m_names.count(name) || m_functions.count(name))
        return name;
    n.fail("no object named " + quote_text(name) +
           " is defined (classes, structs, tables, objects, or Class:Function)");
}

std::string Symbols::mod_ref(const Node& n)
{
    std::string name = n.nonempty_str();
    // With no "mods" in the scenario there is nothing to check against, so the reference is kept
    // with its place. An empty list does count as given: every reference then fails.
    if (!m_out.mods)
        m_out.unlisted_mod_refs.emplace_back(name, n.where());
    else if (!m_mod_names.count(name))
        n.fail("no mod named " + quote_text(name) + " is listed in \"mods\"");
    return name;
}

} // namespace sim::scenario
