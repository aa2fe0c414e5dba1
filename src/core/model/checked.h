#pragma once
// Bounds-checked storage for the fixed tables of the device model.
// Every element access checks both bounds; an index outside throws OutOfRange
// before anything is read or written.

#include <QString>
#include <array>
#include <stdexcept>
#include <string>

namespace qv {

class OutOfRange : public std::out_of_range {
public:
    explicit OutOfRange(const std::string& what) : std::out_of_range(what) {}
};

[[noreturn]] void throwOutOfRange(long long index, long long upper);

// A table with the declared bounds 0..Upper (Upper + 1 elements).
template <typename T, int Upper>
class Checked {
public:
    static constexpr int upper = Upper;
    static constexpr int count = Upper + 1;

    const T& at(int i) const {
        check(i);
        return items_[static_cast<size_t>(i)];
    }
    T& at(int i) {
        check(i);
        return items_[static_cast<size_t>(i)];
    }
    const T& operator[](int i) const { return at(i); }
    T& operator[](int i) { return at(i); }
    T get(int i) const { return at(i); }
    void set(int i, const T& v) { at(i) = v; }
    void fill(const T& v) { items_.fill(v); }

    static bool inBounds(long long i) { return i >= 0 && i <= Upper; }

    bool operator==(const Checked&) const = default;

private:
    static void check(long long i) {
        if (!inBounds(i)) throwOutOfRange(i, Upper);
    }
    std::array<T, static_cast<size_t>(Upper + 1)> items_{};
};

// A table with the declared bounds (0..Rows, 0..Cols).
template <typename T, int Rows, int Cols>
class Checked2 {
public:
    T get(int r, int c) const { return rows_.at(r).at(c); }
    void set(int r, int c, const T& v) { rows_.at(r).at(c) = v; }
    Checked<T, Cols>& operator[](int r) { return rows_.at(r); }
    const Checked<T, Cols>& operator[](int r) const { return rows_.at(r); }
    bool operator==(const Checked2&) const = default;

private:
    Checked<Checked<T, Cols>, Rows> rows_{};
};

// A fixed text field of N characters: a longer text keeps its first N.
template <int N>
class FixedText {
public:
    QString get() const { return text_; }
    void set(const QString& s) { text_ = s.left(N); }
    bool operator==(const FixedText&) const = default;

private:
    QString text_;
};

}  // namespace qv
