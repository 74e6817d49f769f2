#pragma once
// An array of the course state block: elements 0 to Last, every access checked,
// because indexes come from course data.

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/course_error.hpp"

namespace sc {

template <class T, int Last>
class StateArray {
public:
    using value_type = T;
    static constexpr int kLast = Last;
    static constexpr std::size_t kSize = static_cast<std::size_t>(Last) + 1;

    explicit StateArray(const char* name) : name_(name) {}

    const char* name() const { return name_; }

    // Element i; an index outside 0..Last is a course error naming the array.
    T& operator[](long i) { return items_[check(i)]; }
    const T& operator[](long i) const { return items_[check(i)]; }
    // Element at a course number, rounded to the nearest whole number as the
    // course's arithmetic does.
    T& at(double i) { return (*this)[roundIndex(i)]; }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    static constexpr std::size_t size() { return kSize; }

    friend bool operator==(const StateArray& a, const StateArray& b) { return a.items_ == b.items_; }

private:
    static long roundIndex(double i) { return std::isfinite(i) && std::fabs(i) < 1e9 ? std::lround(i) : -1; }

    std::size_t check(long i) const {
        if (i < 0 || i > Last) {
            throw CourseError(std::string("index ") + std::to_string(i) + " is outside " + name_ + " (0 to " +
                              std::to_string(Last) + ")");
        }
        return static_cast<std::size_t>(i);
    }

    const char* name_;
    std::array<T, kSize> items_{};
};

}  // namespace sc
