// The installed Flash Player's version as the installer uses it, and the rule that reads it from
// the player's own answer to "$version" (for example "WIN 10,0,12,36"). Portable.
#pragma once

#include <string>
#include <vector>

struct FlashPlayerVersion {
    bool found = false;
    int major = 0;     // first number of the player version
    int revision = 0;  // third number (12 for 10.0.12.36)
};

// Items of a comma text: separated by commas and by runs of characters 1 to 32; leading such
// characters skipped; a double-quoted text is one item ("" inside stands for one quote); two
// commas in a row give an empty item, and so does a comma that ends the text. A NUL ends it.
std::vector<std::string> splitCommaText(const std::string& text);

// major := item 1, then revision := item 3, each a decimal integer. false when there are fewer
// than four items or an item is no number; a major converted before the failure stays set.
bool parseFlashVersionString(const std::string& text, int& major, int& revision);
