// The stub's code is built without exceptions (nrv_stub_code), yet two parts of the C++ runtime
// would still bring the whole throwing machinery into the stub: exception objects, the
// unwinder, std::terminate's handler and its name demangler, with the runtime's own copies of
// std::string and the printf family behind them, some 200 KB of a 300 KB program.
//  - The global allocation functions throw std::bad_alloc. They are replaced here, as C++ lets
//    a program do. Files from the package stream through fixed blocks and are never held whole.
//  - The standard containers report a broken precondition (a length beyond max_size(), a
//    position past the end) through std::__throw_length_error and its kin, defined in one
//    object of libstdc++ together with every other such helper. The ones the containers and
//    strings use are defined here; a new use of another one links that object again and fails
//    as a duplicate definition, which is the point at which to add it here.
// Nothing in the stub caught these exceptions, so they ended the process through
// std::terminate and abort; they now end it through abort at once, with the same runtime box.
// Only the stub links this file: the tests keep the runtime's throwing versions.
#include <bits/functexcept.h>

#include <cstdlib>
#include <new>

namespace {

void* allocateOrNull(std::size_t size) noexcept {
    // malloc(0) may return null; a C++ allocation of nothing still yields a distinct pointer.
    return std::malloc(size != 0 ? size : 1);
}

void* allocateOrEnd(std::size_t size) noexcept {
    void* block = allocateOrNull(size);
    if (block == nullptr) std::abort();
    return block;
}

}  // namespace

void* operator new(std::size_t size) {
    return allocateOrEnd(size);
}
void* operator new[](std::size_t size) {
    return allocateOrEnd(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}

void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

namespace std {

void __throw_bad_alloc() {
    std::abort();
}
void __throw_bad_array_new_length() {
    std::abort();
}
void __throw_bad_function_call() {
    std::abort();
}
void __throw_length_error(const char*) {
    std::abort();
}
void __throw_logic_error(const char*) {
    std::abort();
}
void __throw_invalid_argument(const char*) {
    std::abort();
}
void __throw_out_of_range(const char*) {
    std::abort();
}
void __throw_out_of_range_fmt(const char*, ...) {
    std::abort();
}

}  // namespace std
