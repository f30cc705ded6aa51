// Scope owners for what the window layer creates: GDI objects, COM interfaces and the OLE
// initialisation of the thread. The hourglass cursor's owner is HourglassCursor
// (ui/application.h); handles of files, modules and keys have theirs in sys/win_handle.h.
#pragma once

#include <ole2.h>
#include <windows.h>

#include <utility>

#include "sys/win_handle.h"

namespace handle_traits {
inline HFONT nullFont() {
    return nullptr;
}
inline void deleteFont(HFONT h) {
    ::DeleteObject(h);
}
inline HBRUSH nullBrush() {
    return nullptr;
}
inline void deleteBrush(HBRUSH h) {
    ::DeleteObject(h);
}
inline HBITMAP nullBitmap() {
    return nullptr;
}
inline void deleteBitmap(HBITMAP h) {
    ::DeleteObject(h);
}
}  // namespace handle_traits

using UniqueFont = UniqueHandle<HFONT, handle_traits::nullFont, handle_traits::deleteFont>;
using UniqueBrush = UniqueHandle<HBRUSH, handle_traits::nullBrush, handle_traits::deleteBrush>;
using UniqueBitmap = UniqueHandle<HBITMAP, handle_traits::nullBitmap, handle_traits::deleteBitmap>;

// One reference to a COM interface: released when the owner goes.
template <typename Interface>
class ComPtr {
  public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }

    Interface* get() const { return p_; }
    Interface* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For functions that hand out a new reference; the old one is released first.
    Interface** put() {
        reset();
        return &p_;
    }
    void reset() {
        if (p_) std::exchange(p_, nullptr)->Release();
    }

  private:
    Interface* p_ = nullptr;
};

// OleInitialize for the life of the object, OleUninitialize after it when it succeeded.
// An ActiveX control (in-place activation, the clipboard, drag and drop) needs OLE rather than
// bare COM on the user-interface thread.
class OleInitialization {
  public:
    OleInitialization() : result_(OleInitialize(nullptr)) {}
    ~OleInitialization() {
        if (SUCCEEDED(result_)) OleUninitialize();
    }
    OleInitialization(const OleInitialization&) = delete;
    OleInitialization& operator=(const OleInitialization&) = delete;
    bool succeeded() const { return SUCCEEDED(result_); }

  private:
    HRESULT result_;
};
