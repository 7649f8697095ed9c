/*
 * Counts objects by file type name and keeps the definitions in an ordered list, with a map from
 * name to definition beside it. The list owns the definitions through unique_ptr and the map holds
 * plain pointers to them, so growing or reordering the list leaves the map valid. Both AddObject
 * overloads end in the one that takes a name.
 */
#include "vqmtio/qmt6/VTypeDefinition.h"

#include "object/VQmtObject.h"

bool VTypeDefinition::AddObject(const char* typeName, kQmtClassId classId, bool runtime)
{
    if (typeName == nullptr || *typeName == '\0')
        return false;
    auto found = mByName.find(typeName);
    if (found != mByName.end()) {
        // Only the count changes for a known name; the class and runtime flag of later objects are
        // ignored.
        ++found->second->mCount;
    } else {
        mDefinitions.push_back(std::unique_ptr<Definition>(new Definition{typeName, 1, classId, runtime, true}));
        mByName.emplace(typeName, mDefinitions.back().get());
    }
    ++mObjectCount;
    return true;
}

bool VTypeDefinition::AddObject(const VQmtObject* object)
{
    if (object == nullptr)
        return false;
    const kQmtClassId id = object->GetRuntimeClassId();
    return AddObject(id.GetQmtFileTypeName(true), id, object->IsRuntimePlug());
}

VTypeDefinition::Definition* VTypeDefinition::GetDefinitionFromName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto found = mByName.find(name);
    return found != mByName.end() ? found->second : nullptr;
}

void VTypeDefinition::MoveDefinition(const char* name, int position)
{
    Definition* definition = GetDefinitionFromName(name);
    if (definition == nullptr)
        return;
    size_t from = 0;
    while (mDefinitions[from].get() != definition)
        ++from;
    std::unique_ptr<Definition> taken = std::move(mDefinitions[from]);
    mDefinitions.erase(mDefinitions.begin() + static_cast<std::ptrdiff_t>(from));
    // The position counts in the list after the removal: with A, B, C, moving A to 1 gives B, A,
    // C.
    const size_t to = position < 0 ? mDefinitions.size() : std::min(static_cast<size_t>(position), mDefinitions.size());
    mDefinitions.insert(mDefinitions.begin() + static_cast<std::ptrdiff_t>(to), std::move(taken));
}

VTypeDefinition::Definition* VTypeDefinition::GetDefinition(int index) const
{
    if (index < 0 || index >= GetDefinitionCount())
        return nullptr;
    return mDefinitions[static_cast<size_t>(index)].get();
}
