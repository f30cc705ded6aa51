// How fast the explode runs, in memory, through the classic call shape the installer uses:
//   explode_bench [--dll impborl.dll] FILE...
// Each file is imploded once (binary mode, 4096-byte window; text also in ASCII mode) and then
// exploded repeatedly, fed 64 KiB reads and taking every write, as the installer's callbacks do.
// Built natively (release preset) it runs the portable codec; built for Windows (win32-tests)
// and given --dll it loads the shipped impborl.dll, so the two figures side by side show what
// the i686 build and WOW64 cost against the native code.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/dcl.h"
#include "codec/impborl.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include "codec/explode_stream.h"
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

struct Memory {
    const Bytes* input = nullptr;
    std::size_t at = 0;
    std::size_t written = 0;
    std::uint8_t last = 0;  // keeps the writes from being optimised away
};

unsigned IMPBORL_CALL readMemory(char* buffer, unsigned* size, void* param) {
    auto& m = *static_cast<Memory*>(param);
    const std::size_t count = std::min<std::size_t>(*size, m.input->size() - m.at);
    std::memcpy(buffer, m.input->data() + m.at, count);
    m.at += count;
    return static_cast<unsigned>(count);
}

void IMPBORL_CALL writeMemory(char* buffer, unsigned* size, void* param) {
    auto& m = *static_cast<Memory*>(param);
    m.written += *size;
    if (*size) m.last ^= static_cast<std::uint8_t>(buffer[*size - 1]);
}

#if !defined(_WIN32)
// The portable codec behind the classic call shape, as impborl.dll puts it.
unsigned IMPBORL_CALL nativeExplode(ImpborlRead read, ImpborlWrite write, char* workArea,
                                    void* param) {
    struct Io {
        ImpborlRead read;
        ImpborlWrite write;
        void* param;
    } io{read, write, param};
    const auto reader = [](std::uint8_t* buffer, std::size_t capacity, void* context) {
        auto& io = *static_cast<Io*>(context);
        unsigned size = static_cast<unsigned>(capacity);
        return static_cast<std::size_t>(io.read(reinterpret_cast<char*>(buffer), &size, io.param));
    };
    const auto writer = [](const std::uint8_t* buffer, std::size_t size, void* context) {
        auto& io = *static_cast<Io*>(context);
        unsigned count = static_cast<unsigned>(size);
        io.write(reinterpret_cast<char*>(const_cast<std::uint8_t*>(buffer)), &count, io.param);
        return true;
    };
    auto* state = reinterpret_cast<dcl::ExplodeState*>(workArea);
    return dcl::explodeStream(*state, dcl::ExplodeIo{reader, writer, &io}) == dcl::Status::Ok ? 0
                                                                                            : 3;
}
#endif

Bytes readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    ImpborlExplodeFn explode = nullptr;
    int first = 1;
#if defined(_WIN32)
    if (argc > 2 && std::strcmp(argv[1], "--dll") == 0) {
        HMODULE library = LoadLibraryA(argv[2]);
        if (!library) {
            std::fprintf(stderr, "cannot load %s\n", argv[2]);
            return 1;
        }
        explode = reinterpret_cast<ImpborlExplodeFn>(
            reinterpret_cast<void (*)()>(GetProcAddress(library, kImpborlExplodeName)));
        first = 3;
    }
    const char* what = "impborl.dll";
#else
    explode = nativeExplode;
    const char* what = "native codec";
#endif
    if (!explode || first >= argc) {
        std::fprintf(stderr, "usage: explode_bench [--dll impborl.dll] FILE...\n");
        return 2;
    }
    std::printf("%s: explode speed, MB/s of output (best of 5)\n", what);
    std::vector<char> workArea(kImpborlExplodeWorkAreaBytes);
    double totalBytes = 0, totalSeconds = 0;
    for (int i = first; i < argc; ++i) {
        const Bytes original = readFile(argv[i]);
        for (const auto mode : {dcl::LiteralMode::Binary, dcl::LiteralMode::Ascii}) {
            const Bytes stream = dcl::implode(original, {mode, 4096, dcl::Level::Default});
            double best = 1e9;
            for (int r = 0; r < 5; ++r) {
                Memory m{&stream, 0, 0, 0};
                const auto start = Clock::now();
                const unsigned result = explode(readMemory, writeMemory, workArea.data(), &m);
                const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
                if (result != 0 || m.written != original.size()) {
                    std::fprintf(stderr, "%s: explode gave %u, %zu bytes\n", argv[i], result,
                                 m.written);
                    return 1;
                }
                best = std::min(best, seconds);
            }
            totalBytes += double(original.size());
            totalSeconds += best;
            std::printf("  %-40s %-6s %5.1f%% %8.1f MB/s\n", argv[i],
                        mode == dcl::LiteralMode::Binary ? "binary" : "ascii",
                        100.0 * double(stream.size()) / double(original.size()),
                        double(original.size()) / best / 1e6);
        }
    }
    std::printf("  all: %.1f MB/s\n", totalBytes / totalSeconds / 1e6);
    return 0;
}
