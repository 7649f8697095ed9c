#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VOwnedStrings.h"
#include "base/core/VRenamingStrategy.h"
#include "base/core/VString.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

class VName;
class VQmtNode;
class VQmtObject;

// Converts names one at a time between the naming rule of a scene and the
// rule of a target (a file format or the host).
//
// Towards QMT it replaces namespace separators, replaces characters that are
// not ASCII letters or digits, guards names that begin with a digit and
// makes every name unique within the current registry by appending a clash
// suffix:
//   "_ncl1_<n>"                  an exact clash, n counting the repeats;
//   "_ncl2_ul<mask>lu<mask>"     a clash ignoring letter case; bit i of "ul"
//                                marks a letter that was lower case where the
//                                clashing name has upper case, "lu" the other
//                                way round (names of at most 32 characters;
//                                longer ones take an exact-clash suffix).
// A suffixed name is checked again, so two names never end up equal. A name
// that already ends like a clash suffix is marked with "_ncl1_0", so that
// the way back restores it verbatim.
//
// From QMT it strips, from the end of the name, only what the way towards
// QMT appended: one exact-clash suffix, one case-clash suffix (restoring the
// letter case) and the "_ncl1_0" mark; then rebuilds the namespace.
//
// The registry of names lives until the clash type changes, which is how
// the scene renamer confines clashes to one class of objects and one pass.
class VQmtRenamingStrategy : public VRenamingStrategy
{
public:
    enum EMode
    {
        eToQmt = 0,
        eFromQmt = 1,
    };

    // Which clashes RenameToQMT resolves.
    enum EClashType
    {
        eAnyClash = 0,
        eExactClash = 1,
        eCaseClash = 2,
    };

    // What character replacement does with text beyond ASCII.
    enum ETextRule
    {
        // Each byte is replaced.
        eReplaceBytes = 0,
        // Well-formed UTF-8 characters stay (targets of UTF-8 text); other
        // bytes are replaced.
        eKeepUtf8 = 1,
        // Each well-formed UTF-8 character becomes one replacement, any
        // other byte too (targets of single-byte text).
        eReplaceCharacters = 2,
    };

    VQmtRenamingStrategy(EMode mode, bool flag);
    ~VQmtRenamingStrategy() override;

    VQmtRenamingStrategy(const VQmtRenamingStrategy&) = delete;
    VQmtRenamingStrategy& operator=(const VQmtRenamingStrategy&) = delete;

    // Does nothing; the registry follows the clash type.
    void Clear() override;
    bool Rename(VName& name) override;
    // Null: a strategy is made for one run.
    VRenamingStrategy* Clone() override;

    // The namespace split off by the last ReplaceNonAlphaNum on a name.
    virtual const char* GetNameSpace();
    virtual void SetInNameSpaceSymbol(VString symbol);
    virtual void SetOutNameSpaceSymbol(VString symbol);
    // True: case-only clashes are not looked for.
    virtual void SetCaseSensibility(bool caseSensitive);
    virtual void SetReplaceNonAlphaNum(bool replace);
    // How RenameToQMT's character replacement treats text beyond ASCII
    // (eReplaceBytes by default).
    void SetTextRule(ETextRule rule) { mTextRule = rule; }
    virtual void SetFirstNotNum(bool guard);

    // Gives each namespace level that a node uses, and that none of its
    // ancestors uses, a "_NSclash<n>" suffix when another branch met it
    // first; the node's descendants follow. False.
    virtual bool RenameUnparentNameSpace(VQmtNode* node, bool isRoot);
    // The step of RenameUnparentNameSpace for the node alone.
    void RenameOwnUnparentNameSpace(VQmtNode* node);
    // The same with the levels its ancestors use (a level to the number of
    // ancestors using it) given.
    void RenameOwnUnparentNameSpace(VQmtNode* node, const std::unordered_map<std::string, int>& ancestors);
    // Removes the "_NSclash<n>" suffixes from the node and its descendants.
    // False.
    virtual bool RemoveImportNameSpaceClash(VQmtNode* node);
    void RemoveOwnImportNameSpaceClash(VQmtNode* node);
    // Appends the namespace levels of the node's ancestors that levels does
    // not hold yet, innermost first; levels owns the new strings.
    virtual void GetParentsNameSpaceList(VQmtNode* node, VOwnedStrings& levels);
    // Replaces the first oldText by newText in the names of the node and its
    // descendants. False.
    virtual bool PropagateNameSpaceChange(VQmtNode* node, VString oldText, VString newText);

    // Convert the current name in place and set the namespace; true when a
    // clash suffix was added (towards QMT) or removed (from QMT).
    virtual bool RenameToQMT(VName& name);
    virtual bool RenameFromQMT(VName& name);

    // What RenameToQMT gives a name, as text: the new name into work (the
    // name is read before work is written); true when a clash suffix was
    // added. The new name is registered as RenameToQMT registers it.
    bool RenameToQmtText(const char* current, std::string& work);
    // The namespace RenameToQMT sets for a new name: the text before the
    // last out-symbol; false (nameSpace untouched) when there is none.
    bool NameSpaceOf(const std::string& name, std::string& nameSpace) const;

    // Called with an object just before SetObjectName (which
    // RenameUnparentNameSpace, PropagateNameSpaceChange and
    // RemoveImportNameSpaceClash use) changes its name or namespace; objects
    // left as they are are not reported.
    void SetRenameObserver(std::function<void(VQmtObject&)> observer) { mObserver = std::move(observer); }
    // Gives the object the name and namespace, telling the observer first;
    // nothing when both are what the object has.
    void SetObjectName(VQmtObject& object, const char* name, const char* nameSpace);

    // Replaces, in place, each character that is neither an ASCII letter or
    // digit nor the out-symbol's first character by replacement[0]. Unless
    // wholeName, first splits text at its last separator: the part before
    // becomes the namespace (itself replaced), text keeps the part after.
    virtual VString& ReplaceNonAlphaNum(VString& text, const char* replacement, bool wholeName);

    // Starts a new registry when the type changes.
    void SetClashSoverType(EClashType type);

    // Whether RenameToQMT marks names that already end like a clash suffix
    // (on by default). A second pass over names that an earlier pass of the
    // same run produced turns it off, since they are marked already.
    void SetMarkSuffixedNames(bool mark) { mMarkSuffixedNames = mark; }

    // The text after the first "::", or the whole name.
    static VString NoPrefixName(const VString& name);
    static VString NoPrefixName(const char* name);

private:
    // Hash and equality of names ignoring ASCII letter case.
    struct FoldHash
    {
        size_t operator()(std::string_view text) const;
    };
    struct FoldEqual
    {
        bool operator()(std::string_view a, std::string_view b) const;
    };

    void ClearRegistry();
    bool IsTaken(const std::string& name, bool caseOnlyToo) const;
    void Register(const std::string& name);
    // name + "_ncl1_<n>", the first n that gives a name not taken.
    std::string NextExactClashName(const std::string& name, bool caseOnlyToo);
    void ReplaceSymbols(std::string& text) const;
    char OutSymbol() const;

    EMode mMode;
    EClashType mClashType;
    // Names produced since the clash type last changed: exact, and ignoring
    // letter case (the first name of each folded form, viewing its entry in
    // mNames).
    std::unordered_set<std::string> mNames;
    std::unordered_set<std::string_view, FoldHash, FoldEqual> mFoldedNames;
    // Exact-clash counters per clashing name.
    std::unordered_map<std::string, int> mClashCounters;
    // Namespace levels met by RenameUnparentNameSpace, with their counters.
    std::map<std::string, int> mNameSpaceLevels;
    bool mCaseSensitive;
    bool mReplaceNonAlphaNum;
    ETextRule mTextRule = eReplaceBytes;
    bool mFirstNotNum;
    bool mMarkSuffixedNames;
    VString mNameSpace;
    VString mInSymbol;
    VString mOutSymbol;
    std::function<void(VQmtObject&)> mObserver;
};
