#pragma once

#include <string>
#include <vector>

class VQmtIOSettings;
class VQmtSdkManager;
class VQmtStreamOptions;

// The stream options of a conversion. The motion-capture readers and
// writers start from the option tree that the host's import and export
// dialogs start from, so that a motion file written here is the file the
// host's export writes (the other formats keep their own defaults, and the
// C3D writer its real points, where the dialog's integers would round
// them); then the options the command line names (--opt NAME=VALUE,
// repeatable) go to the reader's options, the writer's options, or both,
// when they have an option of that name.
//
// A value is read by the option's type: a boolean as true/false, yes/no,
// on/off or 1/0; an integer or a number in full; a time in seconds; a text
// as it is; "FRAME RATE" a rate a take runs at (VTime::IsFrameRate), which
// then spaces the frames, and "FRAME COUNT" 1 or more. A name that neither
// the reader nor the writer has is refused with the names they have, a
// name given twice and a name that only reports what a file holds ("MODEL
// COUNT", "CURRENT TAKE NAME") with why, before anything is written.
class ConvertOptions
{
public:
    ConvertOptions() = default;
    ConvertOptions(const ConvertOptions&) = delete;
    ConvertOptions& operator=(const ConvertOptions&) = delete;

    // Takes "NAME=VALUE"; false, saying why, when it has no '=' or no name,
    // or names an option given before.
    bool Add(const char* argument);
    bool IsEmpty() const { return mChoices.empty(); }

    // Makes an option tree with its defaults (once), an object of the
    // manager, which it goes with.
    void MakeOptionTree(VQmtSdkManager& manager);
    // Whether the reader or writer of a format of that file extension takes
    // its options from the tree: the motion formats do.
    static bool TakesOptionTree(bool reader, const char* extension);

    // Gives the reader's or the writer's options the tree's values, when
    // they are a motion format's, then the values that the command line
    // names; `role` names them in messages ("reader", "writer"). False,
    // saying why, when a value does not read as its option's type.
    bool Apply(VQmtStreamOptions& options, const char* role, const char* extension);
    // True when every name was taken by the reader or the writer; else it
    // says which were not, with the names of both, and answers false.
    bool AllTaken() const;

    // Whether the conversion stopped on the command line's options.
    bool Refused() const { return mRefused; }

private:
    struct Choice
    {
        std::string mName;
        std::string mValue;
        bool mTaken = false;
    };
    // The text as the option's value; false when it does not read.
    static bool SetValue(VQmtStreamOptions& options, const std::string& name, const std::string& text,
                         std::string& expected);

    std::vector<Choice> mChoices;
    // The option names of the reader and the writer, as they were applied.
    std::vector<std::string> mReaderNames;
    std::vector<std::string> mWriterNames;
    VQmtIOSettings* mTree = nullptr;
    mutable bool mRefused = false;
};
