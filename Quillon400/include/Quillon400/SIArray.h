// SIArray: the growable array that crosses the interfaces (table lists, column and value
// descriptions, SQL texts).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

template <class T> class SIArray {
public:
    SIArray() = default;
    SIArray(std::initializer_list<T> items) : m_items(items) {}
    SIArray(const SIArray&) = default;
    SIArray(SIArray&&) noexcept = default;
    SIArray& operator=(const SIArray&) = default;
    SIArray& operator=(SIArray&&) noexcept = default;
    virtual ~SIArray() = default;

    // Appends a copy of item; answers its index.
    std::size_t Append(const T& item) {
        m_items.push_back(item);
        return m_items.size() - 1;
    }
    std::size_t Append(T&& item) {
        m_items.push_back(std::move(item));
        return m_items.size() - 1;
    }
    std::size_t GetSize() const { return m_items.size(); }
    // A copy of element i (i below GetSize()).
    T GetAt(std::size_t i) const { return m_items.at(i); }
    const T& operator[](std::size_t i) const { return m_items[i]; }
    T& operator[](std::size_t i) { return m_items[i]; }
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<T> m_items;
};
