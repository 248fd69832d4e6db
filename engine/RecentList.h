// The latest entries of a list that would otherwise grow for as long as the game runs (the
// plays a sound player was asked for, the triggers a figure was given). Once `capacity`
// entries are kept each new one pushes out the oldest, in place, so a game left running all
// day holds no more than it did after its first minutes; `total()` still counts every entry
// ever added, which is what a reader that looks for new entries goes by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace engine {

template <class T>
class RecentList {
public:
    explicit RecentList(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

    void add(T value) {
        if (items_.size() < capacity_) {
            items_.push_back(std::move(value));
        } else {
            items_[oldest_] = std::move(value);
            oldest_ = (oldest_ + 1) % capacity_;
        }
        ++total_;
    }
    // Forgets the kept entries; the count of all entries added goes on.
    void clear() {
        items_.clear();
        oldest_ = 0;
    }

    std::size_t capacity() const { return capacity_; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // Every entry added since the list was made, kept or not.
    std::uint64_t total() const { return total_; }
    // 0 is the oldest kept entry.
    const T& operator[](std::size_t i) const { return items_[(oldest_ + i) % items_.size()]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[items_.size() - 1]; }
    // The kept entries, oldest first.
    std::vector<T> list() const { return std::vector<T>(begin(), end()); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        const_iterator() = default;
        const_iterator(const RecentList* list, std::size_t i) : list_(list), i_(i) {}
        reference operator*() const { return (*list_)[i_]; }
        pointer operator->() const { return &(*list_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++i_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return i_ == other.i_ && list_ == other.list_; }
        bool operator!=(const const_iterator& other) const { return !(*this == other); }

    private:
        const RecentList* list_ = nullptr;
        std::size_t i_ = 0;
    };
    using iterator = const_iterator;
    using value_type = T;

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, items_.size()); }

private:
    std::size_t capacity_;
    std::vector<T> items_;
    std::size_t oldest_ = 0; // where the oldest entry sits once the list is full
    std::uint64_t total_ = 0;
};

} // namespace engine
