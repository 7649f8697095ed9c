/*
 * Implements the script language's value: a type tag with an inline int or float, or a shared
 * block for texts and arrays. Reads go through the as...() conversions, which fall back to zero or
 * empty text when there is nothing to read. Writes go through own(), which separates the block
 * from other copies before it changes. Arrays are converted element by element through element(),
 * so the rules for single values also decide how arrays convert.
 */
#include "hxl/HxlValue.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace hoxa {

namespace {

// The leading number of a text, as the language reads a text as a number.
double leadingNumber(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    // strtod leaves end at the start when it finds no number, so "12cm" gives 12 and "cm" gives 0.
    // Infinite and NaN results, such as from "1e999", also read as 0.
    if (end == begin || !std::isfinite(value)) {
        return 0.0;
    }
    return value;
}

// Casting a double outside the int range is undefined in C++, so the limits and NaN are handled
// before the cast. Values within range lose their fraction toward zero: -2.7 becomes -2.
int clampToInt(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// Gives functions that return a reference something lasting to refer to when the value holds no
// text.
const std::string& emptyText()
{
    static const std::string kEmpty;
    return kEmpty;
}

} // namespace

HxlValue::HxlValue(int value) : mType(kInt), mInt(value) {}
HxlValue::HxlValue(double value) : mType(kFloat), mFloat(value) {}
// A null pointer becomes an empty string value, since building a std::string from null is not
// allowed.
HxlValue::HxlValue(const char* value) : HxlValue(std::string(value ? value : "")) {}
// This and the array constructors always create the data block. The accessors rely on that: a
// value tagged as a string or an array has a non-null mData.
HxlValue::HxlValue(std::string value) : mType(kString), mData(std::make_shared<Data>())
{
    mData->text = std::move(value);
}
HxlValue::HxlValue(std::vector<int> value) : mType(kIntArray), mData(std::make_shared<Data>())
{
    mData->ints = std::move(value);
}
HxlValue::HxlValue(std::vector<double> value) : mType(kFloatArray), mData(std::make_shared<Data>())
{
    mData->floats = std::move(value);
}
HxlValue::HxlValue(std::vector<std::string> value) : mType(kStringArray), mData(std::make_shared<Data>())
{
    mData->strings = std::move(value);
}

// Call this before every change to the block. With a single holder the block is changed in place;
// with more, this value gets its own copy and the others keep the old content.
HxlValue::Data& HxlValue::own()
{
    if (!mData) {
        mData = std::make_shared<Data>();
    } else if (mData.use_count() > 1) {
        mData = std::make_shared<Data>(*mData);
    }
    return *mData;
}

const std::string& HxlValue::text() const
{
    return mType == kString ? mData->text : emptyText();
}

// An index past the end gives the empty text, as does any value that is not a string array.
const std::string& HxlValue::textAt(size_t index) const
{
    return mType == kStringArray && index < mData->strings.size() ? mData->strings[index] : emptyText();
}

// A value of another type first becomes its text, so appending "a" to the int 5 gives "5a", and
// appending to nothing gives just the added text.
void HxlValue::appendText(const std::string& text)
{
    if (mType != kString) {
        *this = HxlValue(asString());
    }
    own().text += text;
}

// For a string array this adds the characters of each text to the slots, which means a walk over
// all elements.
size_t HxlValue::heapBytes() const
{
    switch (mType) {
    case kString:
        return mData->text.capacity();
    case kStringArray:
    {
        size_t bytes = slotBytes();
        for (const std::string& s : mData->strings) {
            bytes += s.size();
        }
        return bytes;
    }
    default:
        return slotBytes();
    }
}

size_t HxlValue::slotBytes() const
{
    switch (mType) {
    case kIntArray:
        return mData->ints.capacity() * sizeof(int);
    case kFloatArray:
        return mData->floats.capacity() * sizeof(double);
    case kStringArray:
        return mData->strings.capacity() * sizeof(std::string);
    default:
        return 0;
    }
}

// Together with arrayType() this maps between a single type and its array type. Types without a
// counterpart, such as kNone, come back unchanged, and setElement() uses that to recognise them.
HxlValue::Type HxlValue::elementType(Type type)
{
    switch (type) {
    case kIntArray:
        return kInt;
    case kFloatArray:
        return kFloat;
    case kStringArray:
        return kString;
    default:
        return type;
    }
}

HxlValue::Type HxlValue::arrayType(Type element)
{
    switch (element) {
    case kInt:
        return kIntArray;
    case kFloat:
        return kFloatArray;
    case kString:
        return kStringArray;
    default:
        return element;
    }
}

const char* HxlValue::typeName(Type type)
{
    switch (type) {
    case kNone:
        return "none";
    case kInt:
        return "int";
    case kFloat:
        return "float";
    case kString:
        return "string";
    case kIntArray:
        return "int[]";
    case kFloatArray:
        return "float[]";
    case kStringArray:
        return "string[]";
    }
    return "none";
}

// Tries 15, 16 and 17 significant digits and keeps the first text that reads back as the same
// double. Thus 0.1 stays "0.1", while the sum 0.1 + 0.2 needs all 17 digits and gives
// "0.30000000000000004". A whole number has no decimal point: 2.0 gives "2".
std::string HxlValue::formatFloat(double value)
{
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    char buffer[64];
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) {
            break;
        }
    }
    return buffer;
}

// The text must be used up to its end, so "12" passes while "12.5" and "12cm" fail. On failure
// value keeps what it held.
bool HxlValue::parseInt(const std::string& text, int& value)
{
    if (text.empty()) {
        return false;
    }
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
    // otherwise be taken for a failure of this call.
    errno = 0;
    long long parsed = std::strtoll(begin, &end, 10);
    if (end == begin || *end != '\0' || errno == ERANGE || parsed > INT_MAX || parsed < INT_MIN) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// Takes the number forms strtod knows, so "1e3" gives 1000, but refuses trailing characters. On
// failure value is left alone.
bool HxlValue::parseFloat(const std::string& text, double& value)
{
    if (text.empty()) {
        return false;
    }
    const char* begin = text.c_str();
    char* end = nullptr;
    double parsed = std::strtod(begin, &end);
    if (end == begin || *end != '\0') {
        return false;
    }
    value = parsed;
    return true;
}

// An array reads as its first element; an empty array and nothing read as 0. A text goes through a
// double, so "3.9" gives 3.
int HxlValue::asInt() const
{
    switch (mType) {
    case kInt:
        return mInt;
    case kFloat:
        return clampToInt(mFloat);
    case kString:
        return clampToInt(leadingNumber(mData->text));
    default:
        return size() > 0 ? element(0).asInt() : 0;
    }
}

double HxlValue::asFloat() const
{
    switch (mType) {
    case kInt:
        return mInt;
    case kFloat:
        return mFloat;
    case kString:
        return leadingNumber(mData->text);
    default:
        return size() > 0 ? element(0).asFloat() : 0.0;
    }
}

std::string HxlValue::asString() const
{
    switch (mType) {
    case kNone:
        return std::string();
    case kInt:
        return std::to_string(mInt);
    case kFloat:
        return formatFloat(mFloat);
    case kString:
        return mData->text;
    default:
    {
        // Arrays read as their elements separated by blanks.
        std::string text;
        for (size_t i = 0; i < size(); ++i) {
            if (i > 0) {
                text += ' ';
            }
            text += element(i).asString();
        }
        return text;
    }
    }
}

// The known words are tested before the number reading, which would turn "yes" into 0. Other texts
// count by their leading number: "0.5" is true and "abc" is false. An array is judged by its first
// element alone, so {0, 5} is false.
bool HxlValue::asBool() const
{
    switch (mType) {
    case kString:
    {
        const std::string& s = mData->text;
        if (s == "true" || s == "on" || s == "yes") {
            return true;
        }
        if (s == "false" || s == "off" || s == "no" || s.empty()) {
            return false;
        }
        return asFloat() != 0.0;
    }
    case kNone:
        return false;
    default:
        return asFloat() != 0.0;
    }
}

// A single value gives an array of one and nothing gives an empty array, because size() is 1 and 0
// for them. The two functions below work in the same way.
std::vector<int> HxlValue::asIntArray() const
{
    if (mType == kIntArray) {
        return mData->ints;
    }
    std::vector<int> out;
    for (size_t i = 0; i < size(); ++i) {
        out.push_back(element(i).asInt());
    }
    return out;
}

std::vector<double> HxlValue::asFloatArray() const
{
    if (mType == kFloatArray) {
        return mData->floats;
    }
    std::vector<double> out;
    for (size_t i = 0; i < size(); ++i) {
        out.push_back(element(i).asFloat());
    }
    return out;
}

std::vector<std::string> HxlValue::asStringArray() const
{
    if (mType == kStringArray) {
        return mData->strings;
    }
    std::vector<std::string> out;
    for (size_t i = 0; i < size(); ++i) {
        out.push_back(element(i).asString());
    }
    return out;
}

// For the same type the result is a plain copy that shares its data. Nothing converts to 0, empty
// text or an empty array, depending on the type asked for.
HxlValue HxlValue::convertedTo(Type type) const
{
    if (type == mType) {
        return *this;
    }
    switch (type) {
    case kNone:
        return HxlValue();
    case kInt:
        return HxlValue(asInt());
    case kFloat:
        return HxlValue(asFloat());
    case kString:
        return HxlValue(asString());
    case kIntArray:
        return HxlValue(asIntArray());
    case kFloatArray:
        return HxlValue(asFloatArray());
    case kStringArray:
        return HxlValue(asStringArray());
    }
    return HxlValue();
}

size_t HxlValue::size() const
{
    switch (mType) {
    case kNone:
        return 0;
    case kIntArray:
        return mData->ints.size();
    case kFloatArray:
        return mData->floats.size();
    case kStringArray:
        return mData->strings.size();
    default:
        return 1;
    }
}

// Past the end of an array this gives a zero or empty text of the element type, not nothing. A
// single value is its own element 0.
HxlValue HxlValue::element(size_t index) const
{
    switch (mType) {
    case kIntArray:
        return index < mData->ints.size() ? HxlValue(mData->ints[index]) : HxlValue(0);
    case kFloatArray:
        return index < mData->floats.size() ? HxlValue(mData->floats[index]) : HxlValue(0.0);
    case kStringArray:
        return index < mData->strings.size() ? HxlValue(mData->strings[index]) : HxlValue(std::string());
    case kNone:
        return HxlValue();
    default:
        return index == 0 ? *this : HxlValue();
    }
}

// The array's type decides how the new element is stored: 2.9 put into an int array is kept as 2.
// A single value turns into an array first, with itself as element 0, so setting element 2 of the
// int 7 to 9 gives {7, 0, 9}.
void HxlValue::setElement(size_t index, const HxlValue& value)
{
    if (!isArray()) {
        // Nothing takes its element type from the new value. If that value is itself nothing or an
        // array, no single element type follows from it and a string array is used.
        Type element = mType == kNone ? value.type() : mType;
        if (element == kNone || HxlValue::elementType(element) != element) {
            element = kString;
        }
        *this = mType == kNone ? HxlValue().convertedTo(arrayType(element)) : convertedTo(arrayType(element));
    }
    // The block is unshared before the resize and the write, so other copies of this array keep
    // their elements.
    Data& data = own();
    switch (mType) {
    case kIntArray:
        if (index >= data.ints.size()) {
            data.ints.resize(index + 1, 0);
        }
        data.ints[index] = value.asInt();
        break;
    case kFloatArray:
        if (index >= data.floats.size()) {
            data.floats.resize(index + 1, 0.0);
        }
        data.floats[index] = value.asFloat();
        break;
    default:
        if (index >= data.strings.size()) {
            data.strings.resize(index + 1);
        }
        data.strings[index] = value.asString();
        break;
    }
}

// An array is added element by element and does not nest. The first append to nothing makes an
// array of one, and appending 5 to the single int 3 gives {3, 5}.
void HxlValue::append(const HxlValue& value)
{
    if (value.isArray()) {
        for (size_t i = 0; i < value.size(); ++i) {
            append(value.element(i));
        }
        return;
    }
    setElement(isArray() ? size() : (mType == kNone ? 0 : size()), value);
}

// No conversion takes place, so the int 1 and the float 1.0 differ. Floats compare exactly, and a
// NaN is unequal even to itself.
bool HxlValue::operator==(const HxlValue& other) const
{
    if (mType != other.mType) {
        return false;
    }
    switch (mType) {
    case kNone:
        return true;
    case kInt:
        return mInt == other.mInt;
    case kFloat:
        return mFloat == other.mFloat;
    case kString:
        return mData->text == other.mData->text;
    case kIntArray:
        return mData->ints == other.mData->ints;
    case kFloatArray:
        return mData->floats == other.mData->floats;
    case kStringArray:
        return mData->strings == other.mData->strings;
    }
    return false;
}

} // namespace hoxa
