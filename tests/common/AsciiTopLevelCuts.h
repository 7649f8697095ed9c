#pragma once

#include <cctype>
#include <string>
#include <utility>
#include <vector>

// Where an ASCII scene file can be cut at the end of a top-level record
// (its closing brace at the start of a line, or its one line), after the
// header extension: each cut's byte and the name of the record the cut
// file ends before. The cut-file tests of the library and of the roads cut
// a file at each.
inline std::vector<std::pair<size_t, std::string>> AsciiTopLevelCuts(const std::string& text)
{
    std::vector<std::pair<size_t, std::string>> cuts;
    bool afterHead = false;
    size_t pendingCut = std::string::npos;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const bool named = std::isalpha(static_cast<unsigned char>(text[at])) != 0;
        if (named && pendingCut != std::string::npos)
            cuts.emplace_back(pendingCut, text.substr(at, text.find(':', at) - at));
        if (named && text.find('{', at) >= end && afterHead)
            pendingCut = end;
        if (text[at] == '}') {
            afterHead = true;
            pendingCut = end;
        }
        at = end;
    }
    return cuts;
}
