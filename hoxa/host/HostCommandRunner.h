#pragma once

#include "api/HScriptEngine.h"

#include <string>
#include <vector>

namespace hoxa {

// The script engine the host starts with: it splits the text into
// statements at ';' outside double quotes, splits each statement into
// words (double-quoted words lose their quotes and take the escapes \"
// \\ \n \t), and runs the first word as a registered command with the
// other words as its arguments. The result is that of the last statement.
// An unknown command stops the text with a failure.
class HostCommandRunner : public HScriptEngine
{
public:
    HStatus execute(const HString& text, HCommandResult& result, bool displayEnabled, bool undoEnabled) override;

    // Statements of a text, each a list of words; false when a quote is
    // left open.
    static bool split(const std::string& text, std::vector<std::vector<std::string>>& statements);
};

} // namespace hoxa
