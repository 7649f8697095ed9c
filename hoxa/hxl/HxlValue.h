#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace hoxa {

// A value of the script language: nothing, an int, a float, a string, or
// an array of one of these. Conversions follow the language: numbers read
// as their decimal text, texts read as their leading number (0 when none),
// a single value reads as an array of one. Texts and arrays are shared
// between copies until one of them changes, so copying a value is cheap.
class HxlValue
{
public:
    enum Type
    {
        kNone,
        kInt,
        kFloat,
        kString,
        kIntArray,
        kFloatArray,
        kStringArray
    };

    // The longest text and the most elements a value may hold.
    static constexpr size_t kMaxStringSize = 16u << 20;
    static constexpr size_t kMaxArraySize = 1u << 20;

    HxlValue() = default;
    HxlValue(int value);
    HxlValue(double value);
    HxlValue(const char* value);
    HxlValue(std::string value);
    HxlValue(std::vector<int> value);
    HxlValue(std::vector<double> value);
    HxlValue(std::vector<std::string> value);

    Type type() const { return mType; }
    bool isNone() const { return mType == kNone; }
    bool isArray() const { return mType == kIntArray || mType == kFloatArray || mType == kStringArray; }
    bool isNumber() const { return mType == kInt || mType == kFloat; }
    // The element type of an array type, or the type itself.
    static Type elementType(Type type);
    static Type arrayType(Type element);
    static const char* typeName(Type type);

    int asInt() const;
    double asFloat() const;
    std::string asString() const;
    // The text of a string value without a copy (empty for other types).
    const std::string& text() const;
    bool asBool() const;
    std::vector<int> asIntArray() const;
    std::vector<double> asFloatArray() const;
    std::vector<std::string> asStringArray() const;

    // The value converted to the given type.
    HxlValue convertedTo(Type type) const;

    // Array access; size() is the element count (1 for a single value, 0
    // for nothing).
    size_t size() const;
    HxlValue element(size_t index) const;
    // Element i of a string array without a copy (empty otherwise).
    const std::string& textAt(size_t index) const;
    // Sets an element, growing the array with zeros or empty texts.
    void setElement(size_t index, const HxlValue& value);
    void append(const HxlValue& value);
    // Adds text to the end of a string value in place.
    void appendText(const std::string& text);
    // About how many bytes the value holds beyond its own size.
    size_t heapBytes() const;
    // The bytes of an array's slots, with its spare room (0 otherwise);
    // cheap, unlike heapBytes() of a string array.
    size_t slotBytes() const;

    // Number texts as the language writes them.
    static std::string formatFloat(double value);
    // Parses a whole text as a number; false when it is not one.
    static bool parseInt(const std::string& text, int& value);
    static bool parseFloat(const std::string& text, double& value);

    bool operator==(const HxlValue& other) const;
    bool operator!=(const HxlValue& other) const { return !(*this == other); }

private:
    // What a text or an array holds; one of the members is used.
    struct Data
    {
        std::string text;
        std::vector<int> ints;
        std::vector<double> floats;
        std::vector<std::string> strings;
    };
    // The data, unshared first when other values hold it too.
    Data& own();

    Type mType = kNone;
    int mInt = 0;
    double mFloat = 0.0;
    std::shared_ptr<Data> mData;
};

} // namespace hoxa
