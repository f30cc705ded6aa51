// libFuzzer target: the Flash Player's answer to GetVariable("$version"), as the control gives it
// back ("WIN 10,0,12,36"): split into items and read as major and revision.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "flash/flash_version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> items = splitCommaText(text);
    std::size_t characters = 0;
    for (const std::string& item : items) characters += item.size();
    if (characters > text.size()) std::abort();  // items are made of the text's own characters
    int major = -1;
    int revision = -1;
    if (parseFlashVersionString(text, major, revision) && items.size() < 4) std::abort();
    return 0;
}
