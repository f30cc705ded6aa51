// libFuzzer target: the command line as Windows hands it over: its parameters, the quiet switch
// and the launcher's "/l=" window handle.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/command_line.h"
#include "app/launcher_lookup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> parameters = commandLineParameters(line);
    for (const std::string& parameter : parameters) {
        if (parameter.size() > line.size()) std::abort();
        if (isQuietSwitch(parameter) && parameter.size() != 2) std::abort();
    }
    const LauncherLookup lookup = parseLauncherParameter(parameters);
    if (lookup.outcome != LauncherLookup::Outcome::Found && lookup.handle != 0) std::abort();
    LauncherTarget target;
    target.reset();
    const std::uintptr_t first = target.lookUp(parameters);
    if (target.lookUp(parameters) != first) std::abort();  // settled once found or rejected
    (void)launcherNoticeData(line);
    return 0;
}
