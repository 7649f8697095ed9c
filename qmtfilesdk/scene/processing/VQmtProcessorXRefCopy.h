#pragma once

#include "base/containers/VMap.h"
#include "base/containers/VSet2.h"
#include "object/properties/VQmtTypedProperty.h"
#include "scene/processing/VQmtDependenciesHelper.h"
#include "scene/processing/VQmtProcessor.h"

#include <map>
#include <string>

// Gathers the files named by the url properties (data type DTXRefUrl) of
// objects into one output directory, and rewrites each property so that it
// names the copies. A url property holds one url or several joined by "|".
//
// A relative url keeps its relative path below the output directory; an
// absolute url is copied under its file name, and only when the processor
// allows absolute sources. No copy ever lands outside the output directory:
// a relative url that climbs out of it with ".." is not copied. Two
// different files that would land on the same name get distinct names.
// Copies are written beside their target and moved into place when
// complete. Urls that are not copied stay as they are in the rewritten list
// and are reported as error messages through the object's manager.
class VQmtProcessorXRefCopy : public VQmtProcessor
{
    QMT_OBJECT_DECLARE(VQmtProcessorXRefCopy, VQmtProcessor)

public:
    // Told about each url that does not resolve to an existing file.
    class VQmtMissingUrlHandler
    {
    public:
        virtual ~VQmtMissingUrlHandler() {}
        virtual void HandleMissingUrl(const VString& url, const VQmtProperty& property) = 0;
    };

    // One rewritten property and its whole value before the first rewrite;
    // ordered by property name.
    class VQmtPropertyUpdate
    {
    public:
        VQmtPropertyUpdate() {}
        VQmtPropertyUpdate(const VQmtProperty& property, const VString& originalValue)
            : mProperty(property), mOriginalValue(originalValue)
        {
        }
        bool operator<(const VQmtPropertyUpdate& other) const;

        VQmtProperty mProperty;
        VString mOriginalValue;
    };

    typedef VSet2<VQmtPropertyUpdate> UpdateSet;
    typedef VMap<VQmtObject*, UpdateSet*, VQmtObjectCompare> UpdatedProperties;

    // "OutputDirectory": the directory that receives the copies.
    VQmtProperty OutputDirectory;
    // "UpdateProperties": rewrite each processed property (default true).
    VQmtTypedProperty<bool> UpdateProperties;
    // "TrackUpdatedProperties": record the previous values (default false).
    VQmtTypedProperty<bool> TrackUpdatedProperties;
    // "ForceCopy": copy over a target that already exists (default true).
    // Off, an existing target is never overwritten: one that matches the
    // source in size and modification time is taken as the copy, any other
    // makes the copy go to a distinct name.
    VQmtTypedProperty<bool> ForceCopy;
    // "CopyFileTimes": give each copy its source's modification time
    // (default true).
    VQmtTypedProperty<bool> CopyFileTimes;
    // "AllowAbsoluteSources": copy the files of absolute urls (default false).
    VQmtTypedProperty<bool> AllowAbsoluteSources;

    // Not owned; null for none.
    VQmtMissingUrlHandler* mMissingUrlHandler;

    VQmtProcessorXRefCopy& operator=(const VQmtProcessorXRefCopy& other);

    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;
    void Destruct(bool recursive, bool dependents) override;
    using VQmtProcessor::Construct;
    void Construct(const VQmtProcessor* from) override;

    // Whether a property of the object is processed: a non-empty DTXRefUrl.
    virtual bool ValidPropertyForXRefCopy(VQmtObject* object, VQmtProperty& property) const;
    // Copies the files of one url property and rewrites it; false when the
    // output directory is not set.
    bool ProcessPathProperty(VQmtProperty& property);
    // Whether source is to be copied over an existing target.
    bool ShouldCopyFile(const VString& target, const VString& source) const;

    UpdatedProperties& GetUpdatedProperties() { return mUpdatedProperties; }
    // Puts every recorded previous value back; the record stays.
    void RevertPropertyChanges();

protected:
    VQmtProcessorXRefCopy(VQmtSdkManager& manager, const char* name);
    ~VQmtProcessorXRefCopy() override;

    // Makes the output directory; false when it is not set or cannot be made.
    bool internal_ProcessCollectionBegin(VQmtCollection* collection) override;
    bool internal_ProcessCollectionEnd(VQmtCollection* collection) override;
    bool internal_ProcessObject(VQmtObject* object) override;
    // Whether absolute urls may be copied.
    virtual bool AllowsAbsoluteSources() const;

private:
    enum ECopyResult
    {
        eCopied,
        eNotCopied,
        eFailed,
    };
    // Picks the target of source under name and copies it there; target
    // receives the full path, name the name the property will carry.
    ECopyResult CopyToOutput(const VString& directory, const VString& source, VString& name, VString& target);
    void Report(const VQmtProperty& property, const char* text, const char* source, const char* destination) const;
    void ClearUpdatedProperties();

    UpdatedProperties mUpdatedProperties;
    // The targets this processor has written, with their sources.
    std::map<std::string, std::string> mCopies;
};
