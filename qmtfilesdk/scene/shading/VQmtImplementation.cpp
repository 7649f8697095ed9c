#include "scene/shading/VQmtImplementation.h"

#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/attributes/QmtCloneHelpers.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTable.h"

#include <cstring>

QMT_OBJECT_IMPLEMENT(VQmtImplementation)

const char* const VQmtImplementation::sLanguage = "ShaderLanguage";
const char* const VQmtImplementation::sLanguageVersion = "ShaderLanguageVersion";
const char* const VQmtImplementation::sRenderAPI = "RenderAPI";
const char* const VQmtImplementation::sRenderAPIVersion = "RenderAPIVersion";
const char* const VQmtImplementation::sRootBindingName = "RootBindingName";
const char* const VQmtImplementation::sConstants = "Constants";
const char* const VQmtImplementation::sPreview = "PreviewColorAPI";
const char* const VQmtImplementation::sMentalRay = "MentalRay";
const char* const VQmtImplementation::sOpenGL = "OpenGL";
const char* const VQmtImplementation::sDirectX = "DirectX";
const char* const VQmtImplementation::sMentalRaySL = "MentalRaySL";
const char* const VQmtImplementation::sCGFX = "CGFX";
const char* const VQmtImplementation::sGLSL = "GLSL";
const char* const VQmtImplementation::sHLSL = "HLSL";
const char* const VQmtImplementation::sDefaultLanguage = VQmtImplementation::sMentalRaySL;
const char* const VQmtImplementation::sDefaultLanguageVersion = "";
const char* const VQmtImplementation::sDefaultRenderAPI = VQmtImplementation::sMentalRay;
const char* const VQmtImplementation::sDefaultRenderAPIVersion = "";
const char* const VQmtImplementation::sDefaultRootBindingName = "";

namespace {

// Process-wide numbers of the tables and operators that implementations
// make; each starts at 1 and is never reset.
int sTableCounter = 1;
int sOperatorCounter = 1;

VString ImplementationNumberedName(const char* targetName, int& counter)
{
    const int number = counter++;
    return VString(targetName != nullptr ? targetName : "") + " " + VString(number);
}

// The first source object of the class on the root whose string property
// equals the text.
template <class T>
T* FindByText(const VQmtProperty& root, const char* property, const char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    const int count = root.GetSrcObjectCount(T::ClassId);
    for (int i = 0; i < count; ++i) {
        T* object = dynamic_cast<T*>(root.GetSrcObject(T::ClassId, i));
        if (object == nullptr) {
            continue;
        }
        VString value("");
        const VQmtProperty found = object->FindProperty(property);
        if (found.IsValid() && found.Get(&value, eQmtString) && std::strcmp(value.Buffer(), text) == 0) {
            return object;
        }
    }
    return nullptr;
}

} // namespace

VQmtImplementation::VQmtImplementation(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name) {}

VQmtImplementation::~VQmtImplementation() {}

int VQmtImplementation::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtImplementation::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtImplementation* clone = QmtMakeClone(*this, type, type == eReferenceClone ? GetName() : "");
    if (clone != nullptr && type == eFullClone) {
        *clone = *this;
    }
    return QmtConnectClone(container, clone);
}

bool VQmtImplementation::ConstructProperties(bool forceSet)
{
    VQmtObject::ConstructProperties(forceSet);
    Language.StaticInit(this, sLanguage, DTString, VString(sDefaultLanguage), forceSet);
    LanguageVersion.StaticInit(this, sLanguageVersion, DTString, VString(sDefaultLanguageVersion), forceSet);
    RenderAPI.StaticInit(this, sRenderAPI, DTString, VString(sDefaultRenderAPI), forceSet);
    RenderAPIVersion.StaticInit(this, sRenderAPIVersion, DTString, VString(sDefaultRenderAPIVersion), forceSet);
    RootBindingName.StaticInit(this, sRootBindingName, DTString, VString(sDefaultRootBindingName), forceSet);
    VQmtProperty::Create(this, sConstants, DTCompound, "", true, nullptr);
    return true;
}

VQmtImplementation& VQmtImplementation::operator=(const VQmtImplementation& other)
{
    if (&other != this) {
        VQmtObject::operator=(other);
        CopyPropertiesFrom(other);
    }
    return *this;
}

VQmtBindingTable* VQmtImplementation::AddNewTable(const char* targetName, const char* targetType)
{
    const VString name = ImplementationNumberedName(targetName, sTableCounter);
    VQmtDocument* document = GetDocument();
    VQmtBindingTable* table = document != nullptr ? VQmtBindingTable::Create(document, name)
                                                  : VQmtBindingTable::Create(GetQmtSdkManager(), name);
    if (table == nullptr) {
        return nullptr;
    }
    table->TargetName.Set(VString(targetName != nullptr ? targetName : ""));
    table->TargetType.Set(VString(targetType != nullptr ? targetType : ""));
    mRootProperty.ConnectSrcObject(table);
    return table;
}

VQmtBindingOperator* VQmtImplementation::AddNewBindingOperator(const char* targetName, const char* functionName)
{
    const VString name = ImplementationNumberedName(targetName, sOperatorCounter);
    VQmtBindingOperator* op = VQmtBindingOperator::Create(GetQmtSdkManager(), name);
    if (op == nullptr) {
        return nullptr;
    }
    op->FunctionName.Set(VString(functionName != nullptr ? functionName : ""));
    op->TargetName.Set(VString(targetName != nullptr ? targetName : ""));
    mRootProperty.ConnectSrcObject(op);
    return op;
}

int VQmtImplementation::GetTableCount() const
{
    return mRootProperty.GetSrcObjectCount(VQmtBindingTable::ClassId);
}

VQmtBindingTable* VQmtImplementation::GetTable(int index) const
{
    return dynamic_cast<VQmtBindingTable*>(mRootProperty.GetSrcObject(VQmtBindingTable::ClassId, index));
}

VQmtBindingTable* VQmtImplementation::GetTableByTargetName(const char* name) const
{
    return FindByText<VQmtBindingTable>(mRootProperty, VQmtBindingTable::sTargetName, name);
}

VQmtBindingTable* VQmtImplementation::GetTableByTargetType(const char* type) const
{
    return FindByText<VQmtBindingTable>(mRootProperty, VQmtBindingTable::sTargetType, type);
}

VQmtBindingTable* VQmtImplementation::GetRootTable() const
{
    return GetTableByTargetName(RootBindingName.Get());
}

int VQmtImplementation::GetBindingOperatorCount() const
{
    return mRootProperty.GetSrcObjectCount(VQmtBindingOperator::ClassId);
}

VQmtBindingOperator* VQmtImplementation::GetOperatorByTargetName(const char* name) const
{
    return FindByText<VQmtBindingOperator>(mRootProperty, VQmtBindingOperator::sTargetName, name);
}

VQmtProperty VQmtImplementation::GetConstants() const
{
    return FindProperty(sConstants);
}
