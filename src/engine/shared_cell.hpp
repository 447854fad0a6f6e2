#pragma once

#include "engine/fatal.hpp"

#include <cstddef>
#include <utility>

namespace quarnelis {

template <typename T>
class SharedCell;

// Read access to the value of a SharedCell; the cell counts it until it is dropped.
template <typename T>
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& other) noexcept : box_(std::exchange(other.box_, nullptr)) {}
    ~Ref() {
        if (box_ != nullptr) {
            --box_->borrows;
        }
    }

    const T& operator*() const { return box_->value; }
    const T* operator->() const { return &box_->value; }

private:
    friend class SharedCell<T>;
    explicit Ref(typename SharedCell<T>::Box* box) : box_(box) {}
    typename SharedCell<T>::Box* box_;
};

// Exclusive write access to the value of a SharedCell until it is dropped.
template <typename T>
class RefMut {
public:
    RefMut(const RefMut&) = delete;
    RefMut& operator=(const RefMut&) = delete;
    RefMut(RefMut&& other) noexcept : box_(std::exchange(other.box_, nullptr)) {}
    ~RefMut() {
        if (box_ != nullptr) {
            box_->borrows = 0;
        }
    }

    T& operator*() const { return box_->value; }
    T* operator->() const { return &box_->value; }

private:
    friend class SharedCell<T>;
    explicit RefMut(typename SharedCell<T>::Box* box) : box_(box) {}
    typename SharedCell<T>::Box* box_;
};

// A value shared by several owners on one thread: a plain (non-atomic) reference count
// and a run-time borrow check. Any number of readers or one writer at a time; a
// conflicting borrow stops the program. Copying the cell makes another handle to the
// same value.
template <typename T>
class SharedCell {
public:
    template <typename... Args>
    static SharedCell make(Args&&... args) {
        return SharedCell(new Box{T(std::forward<Args>(args)...), 1, 0});
    }

    SharedCell(const SharedCell& other) : box_(other.box_) { ++box_->handles; }
    SharedCell(SharedCell&& other) noexcept : box_(std::exchange(other.box_, nullptr)) {}
    SharedCell& operator=(SharedCell other) noexcept {
        std::swap(box_, other.box_);
        return *this;
    }
    ~SharedCell() {
        if (box_ != nullptr && --box_->handles == 0) {
            destroy(box_);
        }
    }

    Ref<T> borrow() const {
        if (box_->borrows < 0) {
            fatal("already mutably borrowed");
        }
        ++box_->borrows;
        return Ref<T>(box_);
    }

    RefMut<T> borrow_mut() const {
        if (box_->borrows != 0) {
            fatal("already borrowed");
        }
        box_->borrows = -1;
        return RefMut<T>(box_);
    }

    std::size_t handle_count() const { return box_->handles; }

private:
    friend class Ref<T>;
    friend class RefMut<T>;

    struct Box {
        T value;
        std::size_t handles;
        std::ptrdiff_t borrows;  // readers while positive, -1 while written
    };

    explicit SharedCell(Box* box) : box_(box) {}

    // Out of line: inlined into two destructors in a row, the delete makes GCC warn that
    // the second reads a freed count, which it cannot (the first left it above zero).
    [[gnu::noinline]] static void destroy(Box* box) { delete box; }

    Box* box_;
};

}  // namespace quarnelis
