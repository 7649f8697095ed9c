#include "ConvertProgress.h"

namespace {

// A step's text without control characters, which a file name may hold
// and which would move the terminal's cursor.
std::string Printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
        out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    return out;
}

} // namespace

ConvertProgress::ConvertProgress(std::FILE* terminal) : mTerminal(terminal) {}

ConvertProgress::~ConvertProgress()
{
    EndLine();
    // VProgress's destructor uninstalls it.
}

void ConvertProgress::Install()
{
    // One the library made on an earlier call goes, as when a reader
    // releases it.
    if (gGlobalProgress != nullptr && gGlobalProgress != this)
        gGlobalProgress->Destroy(0);
    gGlobalProgress = this;
}

void ConvertProgress::EndLine()
{
    if (mLineOpen) {
        std::fputc('\n', mTerminal);
        std::fflush(mTerminal);
    }
    mLineOpen = false;
}

bool ConvertProgress::SetProgressInfo(const char* title, const char* value, int percent)
{
    // A title starts an operation, whose value is its file; a value alone
    // is a step within the current operation.
    if (title != nullptr) {
        mOperation = title;
        mFile = value != nullptr ? value : "";
        mStep.clear();
    } else if (value != nullptr) {
        mStep = value;
    }
    mPercent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    Show();
    return true;
}

bool ConvertProgress::SetProgressTitle(const char* title)
{
    return SetProgressInfo(title, nullptr, mPercent);
}

bool ConvertProgress::SetProgressValue(const char* value)
{
    return SetProgressInfo(nullptr, value, mPercent);
}

bool ConvertProgress::SetProgressPercent(int percent)
{
    return SetProgressInfo(nullptr, nullptr, percent);
}

void ConvertProgress::Destroy(int) {}

void ConvertProgress::Show()
{
    if (mOperation.empty() && mStep.empty())
        return;
    std::string text = mOperation;
    if (!mFile.empty())
        text += " " + mFile;
    if (!mStep.empty())
        text += ": " + mStep;
    text = Printable(text);
    if (text == mShown && mPercent == mShownPercent)
        return;
    if (text != mShown) {
        EndLine();
        mShown = text;
    } else if (!mLineOpen) {
        // The step ended at 100 %.
        return;
    }
    // On the open line: back to its start, the text, and the rest of the
    // line cleared (the percentage may have fewer digits than before).
    std::fprintf(mTerminal, "%sqmtconvert: %s %d%%\x1b[K", mLineOpen ? "\r" : "", text.c_str(), mPercent);
    mShownPercent = mPercent;
    mLineOpen = true;
    if (mPercent >= 100)
        EndLine();
    else
        std::fflush(mTerminal);
}
