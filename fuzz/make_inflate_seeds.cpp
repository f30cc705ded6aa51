// Writes a few zlib streams into the folder given as argument, the inflate fuzzer's seeds: every
// block kind (stored, fixed, dynamic) and the empty stream, made by the host's zlib.
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

// Exits 2 on wrong usage and 1 on any zlib or file failure. The text is built to at least 6000
// bytes from a phrase whose counter repeats every 97 frames, so matches recur.
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::string text;
    for (int i = 0; text.size() < 6000; ++i) {
        text += "frame " + std::to_string(i % 97) + " of the movie, ";
    }
    std::string noise(3000, '\0');
    unsigned x = 7;
    // A linear congruential sequence; the cast keeps bits 16 to 23 of each step.
    for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    const struct {
        const char* name;
        const std::string* data;
        int level, strategy;
    } seeds[] = {
        {"empty", nullptr, 6, Z_DEFAULT_STRATEGY},
        {"stored", &text, 0, Z_DEFAULT_STRATEGY},
        {"fixed", &text, 6, Z_FIXED},
        {"dynamic", &text, 9, Z_DEFAULT_STRATEGY},
        {"noise", &noise, 1, Z_DEFAULT_STRATEGY},
        {"runs", &text, 6, Z_RLE},
    };
    for (const auto& seed : seeds) {
        const std::string empty;
        // The entry with no data deflates the empty string, giving the empty stream.
        const std::string& data = seed.data ? *seed.data : empty;
        z_stream z{};
        // windowBits 15 writes the zlib header and Adler-32 trailer around the deflate data.
        if (deflateInit2(&z, seed.level, Z_DEFLATED, 15, 8, seed.strategy) != Z_OK) return 1;
        // With deflateBound bytes of output, one Z_FINISH call completes the stream, so any result
        // other than Z_STREAM_END is treated as a failure.
        std::vector<unsigned char> out(deflateBound(&z, data.size()));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END) return 1;
        out.resize(z.total_out);
        deflateEnd(&z);
        const std::string path = std::string(argv[1]) + "/" + seed.name + ".zlib";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
            return 1;
        }
    }
    return 0;
}
