#pragma once
// views::enumerate: a range's elements with their index, as pairs of a copy of
// the element and its index (`for (auto [item, index] : items | views::enumerate)`).
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

namespace RC {
namespace views {
namespace enumerate_detail {

template <typename Range>
class EnumerateRange {
public:
    using BaseIterator = decltype(std::begin(std::declval<Range&>()));
    using value_type = std::remove_cvref_t<decltype(*std::declval<BaseIterator>())>;

    struct iterator {
        BaseIterator base;
        std::size_t index;

        auto operator*() const -> std::pair<value_type, std::size_t> { return {*base, index}; }
        auto operator++() -> iterator&
        {
            ++base;
            ++index;
            return *this;
        }
        auto operator==(const iterator& other) const -> bool { return base == other.base; }
        auto operator!=(const iterator& other) const -> bool { return base != other.base; }
    };

    explicit EnumerateRange(Range& range) : m_range(range) {}
    auto begin() const -> iterator { return {std::begin(m_range), 0}; }
    auto end() const -> iterator { return {std::end(m_range), 0}; }

private:
    Range& m_range;
};

struct EnumerateOp {};

template <typename Range>
auto operator|(Range& range, EnumerateOp) -> EnumerateRange<Range>
{
    return EnumerateRange<Range>(range);
}

} // namespace enumerate_detail

inline constexpr enumerate_detail::EnumerateOp enumerate{};

} // namespace views
} // namespace RC
