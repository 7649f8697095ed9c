#pragma once

#include "vqmtio/VQmtImporter.h"

#include <libxml/tree.h>

class VQmtUIDefinition;

// Reads user-interface definitions from their XML files: a "crvui" element
// with an optional "PageInfo" (its "Title") and "Fields", whose elements, at
// any depth, are widgets. An element named N makes a widget of the registered
// kind "VQmtUIWidget" + N (a plain widget definition when there is none), and
// each of its attributes becomes a string property of the widget.
//
// Files are outside input: they are parsed without network access, DTD
// loading or entity substitution, and a tree deeper than sMaxDepth widgets or
// larger than sMaxWidgets widgets or sMaxAttributes attributes per element is
// refused (the reason in GetError()).
class VQmtUIImporter : public VQmtImporter
{
    QMT_OBJECT_DECLARE(VQmtUIImporter, VQmtImporter)

public:
    static const int sMaxDepth = 64;
    static const int sMaxWidgets = 10000;
    static const int sMaxAttributes = 256;

    int Compare(VQmtObject* other, eQmtCompare mode) override;

    // Reads the file into a new definition named after the file (without
    // folder and extension), connected under the container when one is given.
    // Null when the file cannot be read or describes no page.
    VQmtUIDefinition* ImportUIDefinitionFromXML(const char* path, VQmtObject* container);
    // The same on a node that the caller parsed and keeps; the source path
    // only names the definition.
    VQmtUIDefinition* ImportUIDefinitionFromXML(xmlNode* node, const char* source, VQmtObject* container);

    // Fills the definition from the "crvui" element (the node or its direct
    // child); false when there is none, when it has neither "PageInfo" nor
    // "Fields", or when the widget tree passes the bounds.
    bool Read(xmlNode* node, VQmtUIDefinition& definition);
    void SetPageInfo(xmlNode* pageInfo, VQmtUIDefinition& definition);
    bool ConnectWidgets(xmlNode* first, VQmtObject& parent);
    VQmtObject* CreateWidgetDefinitionInstance(xmlNode* element, const char* parentName);
    void SetWidgetProperties(xmlNode* element, VQmtObject& widget);

    // The element's name (the object's own type name stays reachable).
    using VQmtImporter::GetTypeName;
    VString GetTypeName(xmlNode* node) const;
    VString GetId(xmlNode* node) const;

    // The structural check: true when every widget element names a registered
    // kind. The first unknown one is reported in GetError() with its name and
    // line.
    bool ValidateUIDefinition(xmlNode* node);
    bool ValidateWidgets(xmlNode* first);
    bool ValidatePageInfo(xmlNode* node) const;
    bool ValidateWidgetProperties(xmlNode* node) const;

protected:
    VQmtUIImporter(VQmtSdkManager& manager, const char* name);
    ~VQmtUIImporter() override;

private:
    // The "crvui" element: the node or its direct child; null (the reason in
    // the error) when there is none.
    xmlNode* FindPage(xmlNode* node);
    // Whether widgets at that depth pass the bound (the reason in the error).
    bool TooDeep(int depth);
    bool ConnectWidgets(xmlNode* first, VQmtObject& parent, int depth);
    bool ValidateWidgets(xmlNode* first, int depth);

    int mWidgetCount;
};
