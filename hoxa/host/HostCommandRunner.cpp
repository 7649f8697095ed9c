/*
 * Cuts script text into statements and words and runs each statement as a registered command.
 * execute() splits the whole text first, so an open quote stops it before the first command runs.
 * The statements then run in order up to the first failure, which empties the result; what earlier
 * statements did is not taken back here.
 */
#include "host/HostCommandRunner.h"

#include "api/HArgList.h"
#include "host/HostRegistry.h"
#include "host/HostSession.h"

#include <cctype>

namespace hoxa {

bool HostCommandRunner::split(const std::string& text, std::vector<std::vector<std::string>>& statements)
{
    statements.clear();
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            // A backslash that is the last character of the text is kept as it is, and the quote
            // then counts as open. After a backslash, a character other than n or t stands for
            // itself.
            if (c == '\\' && i + 1 < text.size()) {
                char e = text[++i];
                word += e == 'n' ? '\n' : (e == 't' ? '\t' : e);
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            // Set at the quote itself, so that "" makes an empty word. Quotes do not end a word:
            // ab"c d"e is the one word abc de.
            inWord = true;
        } else if (c == ';') {
            if (inWord) {
                words.push_back(word);
            }
            if (!words.empty()) {
                statements.push_back(words);
            }
            words.clear();
            word.clear();
            inWord = false;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        return false;
    }
    if (inWord) {
        words.push_back(word);
    }
    if (!words.empty()) {
        statements.push_back(words);
    }
    return true;
}

HStatus HostCommandRunner::execute(const HString& text, HCommandResult& result, bool, bool)
{
    result.clear();
    std::vector<std::vector<std::string>> statements;
    HostSession& session = HostSession::instance();
    if (!split(text.str(), statements)) {
        session.reportError("Syntax error: unterminated string in: " + text.str());
        return HStatus::kFailure;
    }
    HStatus status;
    // split() lists no statement without words, so front() is there. A text of blanks and
    // semicolons runs nothing and returns the default status.
    for (const auto& words : statements) {
        const std::string& name = words.front();
        if (!session.registry().findCommand(name)) {
            session.reportError("Cannot find procedure \"" + name + "\".");
            result.clear();
            return HStatus::kNotFound;
        }
        if (session.shouldFail(name)) {
            session.reportError(name + ": failed on request");
            result.clear();
            return HStatus::kFailure;
        }
        HArgList args(std::vector<std::string>(words.begin() + 1, words.end()));
        status = session.registry().runCommand(name, args, result);
        if (!status) {
            result.clear();
            return status;
        }
    }
    return status;
}

} // namespace hoxa
