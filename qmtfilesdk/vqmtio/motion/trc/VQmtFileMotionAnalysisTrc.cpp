#include "vqmtio/motion/trc/VQmtFileMotionAnalysisTrc.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/common/VMotionReadWarning.h"

const char* VQmtFileMotionAnalysisTrc::mType = "TRC";
const char* VQmtFileMotionAnalysisTrc::mDel = "\t\r\n";
const char* VQmtFileMotionAnalysisTrc::mCom = "";

namespace {

const char* const kTrcTitles[] = {"DataRate", "CameraRate", "NumFrames", "NumMarkers", "Units"};
const char* const kTrcOrigTitles[] = {"OrigDataRate", "OrigDataStartFrame", "OrigNumFrames"};

// The words of the header's three lines are apart by any run of these.
const char* const kHeaderDelimiters = " \t\r\n";

bool IsTrcSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Whether a header line begins with its first word followed by a comma: a
// comma-separated export of the same table, which holds no TRC fields.
bool CommaSeparated(const char* line, const char* word)
{
    if (line == nullptr)
        return false;
    while (*line == ' ' || *line == '\t')
        ++line;
    const size_t length = std::strlen(word);
    return strncasecmp(line, word, length) == 0 && line[length] == ',';
}

// The text between begin and end without the blanks around it.
std::string TrimBlanks(const char* begin, const char* end)
{
    while (begin < end && IsTrcSpace(*begin))
        ++begin;
    while (end > begin && IsTrcSpace(end[-1]))
        --end;
    return std::string(begin, static_cast<size_t>(end - begin));
}

// take(first, last) on each field of the line, the text between two tabs
// without the blanks that pad it: right-aligned columns keep their values
// in place. Char is char or const char.
template <typename Char, typename Take>
void ForEachField(Char* line, Take take)
{
    for (Char* begin = line;;) {
        Char* end = std::strchr(begin, '\t');
        Char* stop = end != nullptr ? end : begin + std::strlen(begin);
        Char* first = begin;
        while (first < stop && IsTrcSpace(*first))
            ++first;
        Char* last = stop;
        while (last > first && IsTrcSpace(last[-1]))
            --last;
        take(first, last);
        if (end == nullptr)
            break;
        begin = end + 1;
    }
}

// A name as the file can hold it: tabs and line ends would split fields
// and lines.
VString TrcFieldText(const VString& name)
{
    std::string text = name.Buffer() != nullptr ? name.Buffer() : "";
    for (char& c : text) {
        if (c == '\t' || c == '\r' || c == '\n')
            c = '_';
    }
    return VString(text.c_str());
}

} // namespace

VQmtFileMotionAnalysisTrc::VQmtFileMotionAnalysisTrc() : VMotionTextFile(mType, mDel, mCom) {}

// A file being written is put in place only by Close: the base drops an
// unfinished one, so a failed write leaves the target as it was.
VQmtFileMotionAnalysisTrc::~VQmtFileMotionAnalysisTrc() = default;

bool VQmtFileMotionAnalysisTrc::ReadHeader(int& markerCount, VTime& start, int& frameCount, double& frameRate,
                                           double& scale)
{
    ClearReadError();
    mEnded = false;
    mLastRowCut = false;
    mWideRows = 0;
    mFirstWideLine = 0;
    mLeftOutFields = 0;
    mExtraMarkers = 0;
    mFrameWarning.clear();
    mReadWarning.clear();
    mNamedMarkers = -1;
    mRowPending = false;
    mUnendedLine = 0;
    if (!FirstLine())
        return FailRead("not a TRC file: the file is empty");
    if (!IsText())
        return FailRead("not a TRC file: the first line does not begin with \"PathFileType\"");
    // The header's words: writers separate them by tabs, blanks or both.
    const char* fieldDelimiters = SetDel(kHeaderDelimiters);
    const char* stringDelimiters = SetStringDel(kHeaderDelimiters);
    const bool read = ReadHeaderWords(markerCount, start, frameCount, frameRate, scale);
    SetDel(fieldDelimiters);
    SetStringDel(stringDelimiters);
    return read;
}

bool VQmtFileMotionAnalysisTrc::ReadHeaderWords(int& markerCount, VTime& start, int& frameCount, double& frameRate,
                                                double& scale)
{
    if (CommaSeparated(GetLine(), "PathFileType"))
        return FailRead("its fields are separated by commas, not tabs");
    if (!Expect("PathFileType"))
        return FailRead("not a TRC file: the first line does not begin with \"PathFileType\"");
    int version = 0;
    if (!GetInteger(version) || (version != 3 && version != 4))
        return FailRead("the PathFileType version is neither 3 nor 4");
    if (!Expect("(X/Y/Z)"))
        return FailRead("the PathFileType line lacks \"(X/Y/Z)\"");
    if (!NextLine())
        return FailRead("the file ends before the header's titles");
    if (CommaSeparated(GetLine(), kTrcTitles[0]))
        return FailRead("its fields are separated by commas, not tabs");
    for (const char* title : kTrcTitles) {
        if (!Expect(title))
            return FailRead((VString("the header's title \"") + title + "\" is missing").Buffer());
    }
    if (version == 4) {
        for (const char* title : kTrcOrigTitles) {
            if (!Expect(title))
                return FailRead((VString("the header's title \"") + title + "\" is missing").Buffer());
        }
    }
    if (!NextLine())
        return FailRead("the file ends before the header's values");
    mMarkerCountSource = "NumMarkers, line " + std::to_string(GetLineNumber());
    double cameraRate = 0.0;
    VString units;
    if (!GetDouble(frameRate) || !GetDouble(cameraRate) || !GetInteger(frameCount) || frameCount < 0 ||
        !GetInteger(markerCount) || markerCount < 0 || !GetString(units))
        return FailRead("the header's values (rates, frame and marker counts, units) are missing or out of range");
    if (!VTime::IsFrameRate(frameRate))
        return FailRead(VMotionOptions::NotAFrameRate(frameRate, "DataRate").c_str());
    if (units.CompareNoCase("m") == 0)
        scale = 100.0;
    else if (units.CompareNoCase("cm") == 0)
        scale = 1.0;
    else if (units.CompareNoCase("mm") == 0)
        scale = 0.1;
    else
        return FailRead((VString("the units \"") + units + "\" are none of m, cm and mm").Buffer());
    start = VTime();
    if (version == 4) {
        double origRate = 0.0;
        int origStart = 0;
        int origFrames = 0;
        if (!GetDouble(origRate) || !GetInteger(origStart) || !GetInteger(origFrames))
            return FailRead("the header's original rate, start frame and frame count are missing");
        start.SetSecondDouble((static_cast<double>(origStart) - 1.0) / frameRate);
    }
    return true;
}

bool VQmtFileMotionAnalysisTrc::NextString(VString& text)
{
    // Fields padded with blanks are trimmed; a field of blanks only is as
    // empty as one without them.
    for (;;) {
        while (!GetString(text)) {
            if (!NextLine())
                return false;
        }
        text = TrimBlanks(text.Buffer(), text.Buffer() + text.GetLen()).c_str();
        if (text.GetLen() > 0)
            return true;
    }
}

bool VQmtFileMotionAnalysisTrc::ReadAnimationHeader(std::vector<VString>& names, bool)
{
    if (!NextLine() || !Expect("Frame#") || !Expect("Time"))
        return FailRead("the marker names' line does not begin with \"Frame#\" and \"Time\"");
    // The names are those of this line: a line that holds fewer than the
    // header announces names the first markers only, and the samples of
    // the others are read as unnamed markers.
    const int namesLine = GetLineNumber();
    const std::vector<std::string> read = MarkerNames(GetLine(), names.size());
    size_t named = 0;
    for (const std::string& text : read) {
        // A name keeps its blanks: the file's fields end at tabs only.
        VString name(text.c_str());
        if (name.Find("Unnamed", 0) >= 0) {
            name = "*Unnamed_";
            name += static_cast<int>(named + 1);
        }
        names[named++] = name;
    }
    if (named < names.size()) {
        char text[300];
        std::snprintf(text, sizeof(text),
                      "line %d names %d marker%s where the header announces %d (NumMarkers): the samples of the "
                      "markers after %s are read as unnamed markers",
                      namesLine, static_cast<int>(named), named == 1 ? "" : "s", static_cast<int>(names.size()),
                      named == 1 ? "it" : "them");
        mReadWarning = text;
        mNamedMarkers = static_cast<int>(named);
        names.resize(named);
    }
    if (!NextLine()) {
        // A file without markers may end before a labels' line.
        return names.empty() || FailRead("the file ends before the coordinate labels' line");
    }
    if (names.empty()) {
        // With no marker the labels' line may be blank, and skipped: a line
        // that begins with a number is the first row.
        const char* first = GetPosition();
        while (*first != '\0' && IsTrcSpace(*first))
            ++first;
        mRowPending =
            std::isdigit(static_cast<unsigned char>(*first)) != 0 || *first == '-' || *first == '+' || *first == '.';
        return true;
    }
    static const char kAxes[] = "XYZ";
    for (size_t j = 0; j < 3 * names.size(); ++j) {
        VString label;
        if (!NextString(label) || label.GetLen() == 0 ||
            std::toupper(static_cast<unsigned char>(label.Buffer()[0])) != kAxes[j % 3]) {
            char text[100];
            std::snprintf(text, sizeof(text), "coordinate label %d is not the %c label of marker %d",
                          static_cast<int>(j + 1), kAxes[j % 3], static_cast<int>(j / 3 + 1));
            return FailRead(text);
        }
    }
    return true;
}

std::vector<std::string> VQmtFileMotionAnalysisTrc::MarkerNames(const char* line, size_t markers)
{
    // The fields after "Frame#" and "Time", each without the blanks that
    // pad it.
    std::vector<std::string> fields;
    ForEachField(line != nullptr ? line : "", [&fields](const char* first, const char* last) {
        fields.emplace_back(first, static_cast<size_t>(last - first));
    });
    fields.erase(fields.begin(), fields.begin() + std::min<size_t>(2, fields.size()));
    // A line in columns gives marker i the field above its X label, three
    // fields each: an empty one is a marker without a name. A line whose
    // names stand elsewhere lists them in order, apart by any tabs.
    bool columns = true;
    size_t last = 0;
    for (size_t f = 0; f < fields.size(); ++f) {
        if (fields[f].empty())
            continue;
        columns = columns && f % 3 == 0;
        last = f / 3 + 1;
    }
    std::vector<std::string> names;
    if (columns) {
        for (size_t m = 0; m < last && m < markers; ++m)
            names.push_back(fields[3 * m]);
        return names;
    }
    for (const std::string& field : fields) {
        if (!field.empty() && names.size() < markers)
            names.push_back(field);
    }
    return names;
}

bool VQmtFileMotionAnalysisTrc::RestIsBlank() const
{
    FILE* stream = GetStream();
    if (stream == nullptr)
        return true;
    const long at = std::ftell(stream);
    if (at < 0)
        return false;
    bool blank = true;
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) {
        if (!IsTrcSpace(static_cast<char>(c))) {
            blank = false;
            break;
        }
    }
    std::clearerr(stream);
    return std::fseek(stream, at, SEEK_SET) == 0 && blank;
}

bool VQmtFileMotionAnalysisTrc::LineEnded() const
{
    FILE* stream = GetStream();
    if (stream == nullptr)
        return true;
    const long at = std::ftell(stream);
    if (at <= 0 || std::fseek(stream, at - 1, SEEK_SET) != 0)
        return true;
    const int last = std::fgetc(stream);
    std::clearerr(stream);
    return std::fseek(stream, at, SEEK_SET) == 0 && last == '\n';
}

bool VQmtFileMotionAnalysisTrc::EndedBeforeFrame(bool& lastRowCut) const
{
    lastRowCut = mLastRowCut;
    return mEnded;
}

bool VQmtFileMotionAnalysisTrc::CutRow(const char* reason)
{
    // The file's last row, cut inside a field, is what a writer stopped in
    // the middle of: the rows before it stand.
    if (RestIsBlank()) {
        mEnded = true;
        mLastRowCut = true;
    }
    return FailRead(reason);
}

bool VQmtFileMotionAnalysisTrc::ReadNumberField(const Field& field, double& value)
{
    // The field ends the text for the read (it holds no tab, and its
    // blanks are trimmed): the number must take all of it.
    char* end = field.mEnd;
    const char kept = *end;
    *end = '\0';
    SetPosition(field.mBegin);
    const bool number = GetDouble(value) && AtLineEnd();
    *end = kept;
    if (number)
        return true;
    SetPosition(field.mBegin);
    if (VTextFile::GetReadError().GetLen() == 0) {
        *end = '\0';
        FailNotANumber();
        *end = kept;
    }
    return false;
}

bool VQmtFileMotionAnalysisTrc::ReadAnimationFrame(std::vector<VQmtVector4>& samples, int markerCount, VTime& time,
                                                   int& frame, VTime, bool)
{
    char text[160];
    // Lines of blanks only hold no row.
    bool blank = true;
    while (blank) {
        if (mRowPending) {
            // The line read after the names is this row.
            mRowPending = false;
        } else if (!NextLine()) {
            mEnded = true;
            std::snprintf(text, sizeof(text), "the file ends before frame %d (from 1)", frame + 1);
            return FailRead(text);
        }
        for (const char* c = GetLine(); *c != '\0' && blank; ++c)
            blank = IsTrcSpace(*c);
    }
    std::vector<Field>& fields = mFields;
    fields.clear();
    ForEachField(const_cast<char*>(GetLine()),
                 [&fields](char* first, char* last) { fields.push_back(Field{first, last}); });
    int number = 0;
    double seconds = 0.0;
    {
        double value = 0.0;
        const bool numbered = fields.size() >= 2 && !fields[0].Empty() && !fields[1].Empty() &&
                              ReadNumberField(fields[0], value) && value == std::floor(value) &&
                              std::fabs(value) <= 2147483647.0 && ReadNumberField(fields[1], seconds);
        if (!numbered) {
            ClearReadError();
            std::snprintf(text, sizeof(text), "frame %d (from 1) does not begin with its number and time", frame + 1);
            return CutRow(text);
        }
        number = static_cast<int>(value);
    }
    const size_t markerFields = fields.size() - 2;
    const size_t groups = markerFields / 3;
    // The last marker that holds a value: empty fields after it are the
    // row's padding, not occluded markers of its own.
    size_t used = 0;
    for (size_t m = 0; m < groups; ++m) {
        for (size_t k = 0; k < 3; ++k) {
            if (!fields[2 + 3 * m + k].Empty())
                used = m + 1;
        }
    }
    const size_t announced = markerCount > 0 ? static_cast<size_t>(markerCount) : 0;
    const size_t kept = std::max(std::min(groups, announced), used);
    size_t leftOver = 0;
    for (size_t f = 2 + 3 * groups; f < fields.size(); ++f) {
        if (!fields[f].Empty())
            ++leftOver;
    }
    if (leftOver > 0 && groups < announced) {
        std::snprintf(text, sizeof(text), "frame %d (from 1) ends inside marker %d: the line is cut short", frame + 1,
                      static_cast<int>(groups + 1));
        return CutRow(text);
    }
    // The file's last row, without its line end and short of the header's
    // markers, is where its writer stopped.
    if (groups < announced && !LineEnded() && RestIsBlank()) {
        mEnded = true;
        mLastRowCut = true;
        std::snprintf(text, sizeof(text), "frame %d (from 1) is cut short", frame + 1);
        return FailRead(text);
    }
    for (size_t m = 0; m < kept; ++m) {
        VQmtVector4 sample(0.0, 0.0, 0.0, 0.0);
        for (size_t k = 0; k < 3; ++k) {
            const Field& field = fields[2 + 3 * m + k];
            if (field.Empty()) {
                sample[3] = 1.0;
                continue;
            }
            double value = 0.0;
            if (!ReadNumberField(field, value))
                return false;
            sample[static_cast<int>(k)] = value;
        }
        samples.push_back(sample);
    }
    if (kept > announced || leftOver > 0) {
        if (mWideRows++ == 0)
            mFirstWideLine = GetLineNumber();
        mExtraMarkers = std::max(mExtraMarkers, static_cast<int>(kept > announced ? kept - announced : 0));
        mLeftOutFields += static_cast<long>(leftOver);
        mWideMarkers = markerCount;
        NoteFrameWarning();
    }
    // A writer stopped inside the last field leaves a last row that ends
    // without its line end, and looks whole.
    if (IsLineUnended()) {
        mUnendedLine = GetLineNumber();
        NoteFrameWarning();
    }
    frame = number;
    time.SetSecondDouble(seconds);
    return true;
}

void VQmtFileMotionAnalysisTrc::NoteFrameWarning()
{
    char text[400] = "";
    int written = 0;
    if (mWideRows > 0) {
        const int markers = mWideMarkers;
        written = std::snprintf(text, sizeof(text),
                                "%ld row%s hold%s more fields than the %d%s marker%s%s (the first at line %d)",
                                mWideRows, mWideRows == 1 ? "" : "s", mWideRows == 1 ? "s" : "", markers,
                                mNamedMarkers >= 0 ? " named" : "", markers == 1 ? "" : "s",
                                mNamedMarkers >= 0 ? "" : " of the header", mFirstWideLine);
        if (written > 0 && mExtraMarkers > 0 && static_cast<size_t>(written) < sizeof(text))
            written += std::snprintf(text + written, sizeof(text) - static_cast<size_t>(written),
                                     ": %s values were read as %d unnamed marker%s", mWideRows == 1 ? "its" : "their",
                                     mExtraMarkers, mExtraMarkers == 1 ? "" : "s");
        if (written > 0 && mLeftOutFields > 0 && static_cast<size_t>(written) < sizeof(text))
            written += std::snprintf(text + written, sizeof(text) - static_cast<size_t>(written),
                                     "%s %ld field%s that make%s no whole marker %s left out",
                                     mExtraMarkers > 0 ? ";" : ":", mLeftOutFields, mLeftOutFields == 1 ? "" : "s",
                                     mLeftOutFields == 1 ? "s" : "", mLeftOutFields == 1 ? "was" : "were");
    }
    mFrameWarning = written > 0 ? text : "";
    if (mUnendedLine > 0)
        mFrameWarning += (mFrameWarning.empty() ? "" : ". ") + VMotionReadWarning::UnendedLastRow(mUnendedLine);
}

bool VQmtFileMotionAnalysisTrc::PrintHeader(int markerCount, VTime start, int frameCount, double frameRate, double)
{
    const double first = start.GetSecondDouble() * frameRate + 1.0;
    const int origStart = static_cast<int>(std::floor(first + 0.5));
    Printed(Print(0, "PathFileType\t4\t(X/Y/Z)\tVelstro\t\n"));
    Printed(Print(0, "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\t"
                     "OrigNumFrames\t\n"));
    return Printed(Print(0, "%.2f\t%.2f\t%d\t%d\tmm\t%.2f\t%d\t%d\t\n", frameRate, frameRate, frameCount, markerCount,
                         frameRate, origStart, frameCount));
}

bool VQmtFileMotionAnalysisTrc::PrintAnimationHeader(const std::vector<VString>& names)
{
    Printed(Print(0, "Frame#\tTime\t"));
    for (const VString& name : names)
        Printed(Print(0, "%s\t\t\t", TrcFieldText(name).Buffer()));
    Printed(Print(0, "\n\t\t"));
    for (size_t i = 0; i < names.size(); ++i) {
        const int n = static_cast<int>(i + 1);
        Printed(Print(0, "X%d\tY%d\tZ%d\t", n, n, n));
    }
    return Printed(Print(0, "\n\n"));
}

bool VQmtFileMotionAnalysisTrc::PrintAnimationFrame(const VQmtVector4* samples, int count, VTime time, int frame)
{
    Printed(Print(0, "%d\t%.3f", frame, time.GetSecondDouble()));
    for (int i = 0; i < count; ++i) {
        const VQmtVector4& sample = samples[i];
        if (sample[3] <= 0.5)
            Printed(Print(0, "\t%.5f\t%.5f\t%.5f", sample[0] * 10.0, sample[1] * 10.0, sample[2] * 10.0));
        else
            Printed(Print(0, "\t\t\t"));
    }
    return Printed(Print(0, " \n"));
}
