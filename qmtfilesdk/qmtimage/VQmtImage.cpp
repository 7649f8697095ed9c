/*
 * Implements an image object whose size, encodings and file address live in properties, while its
 * pixels are reached through virtual lock calls. Loading and saving pick a path and pass the work
 * to the TIFF functions. Copies lock the images, wrap them as VQmtImageData records and end in one
 * clipped rectangle copy. Resizing computes a set of weights per output position and filters along
 * one axis at a time. The base locks return null, so pixel work needs a subclass that supplies
 * memory.
 */
#include "qmtimage/VQmtImage.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "object/VQmtSdkManager.h"
#include "qmtimage/VQmtImageTiff.h"

QMT_OBJECT_IMPLEMENT(VQmtImage)

namespace {

// The texts stand in the order of the error ids. eErrorCount sizes the table, so an id added
// without a text would leave a null entry at the end.
const char* const kImageErrors[VQmtImage::eErrorCount] = {
    "No file name",         "Cannot open the file",  "Unsupported TIFF file",           "Image too large",
    "Truncated image data", "Cannot write the file", "The image holds no pixel buffer",
};

// The byte offset of pixel (x, y) of a record; coordinates are in range.
size_t PixelOffset(const VQmtImageData& data, int x, int y)
{
    // Widened before multiplying: 40000 by 40000 pixels of 4 bytes come to 6400000000, beyond the
    // range of int.
    return (static_cast<size_t>(y) * static_cast<size_t>(data.mWidth) + static_cast<size_t>(x)) *
           static_cast<size_t>(data.mFormat.GetPixelSize());
}

// Resampling of one component type along one axis. Pixel i of line l of the
// output starts at pixel l * outLine + i * outStep; its taps j at pixel
// l * inLine + j * inStep of the input.
struct Axis
{
    int mLines;
    int mOutputs;
    // Counted in pixels; Resample multiplies by the channel count.
    size_t mInLine, mInStep, mOutLine, mOutStep;
};

template <class T>
struct Accumulator
{
    // The weighted sum is truncated once, with room for the rounding error
    // of the weights (three thirds of 255 stay 255); it saturates.
    double mSum = 0.0;
    void Add(T value, double weight) { mSum += value * weight; }
    T Get() const
    {
        // The small addition lifts 254.9999999 to 255, but 254.9 still becomes 254, as this is not
        // rounding to nearest. The clamp comes before the cast because converting an out-of-range
        // double to an integer type is undefined.
        const double maximum = std::numeric_limits<T>::max();
        const double sum = std::floor(mSum + 1e-6);
        return static_cast<T>(sum < 0.0 ? 0.0 : sum > maximum ? maximum : sum);
    }
};

// Float samples are neither truncated nor clamped, so values below 0 or above 1 survive
// resampling.
template <>
struct Accumulator<float>
{
    double mSum = 0.0;
    void Add(float value, double weight) { mSum += value * weight; }
    float Get() const { return static_cast<float>(mSum); }
};

// The weights depend only on the output position and are shared by all lines. Source and
// destination must not overlap, since a pixel already written would be read again as input. The
// taps are not checked against the input here, so each entry must name positions inside it.
template <class T>
void Resample(const void* source, void* destination, int channels, const Axis& axis,
              const VArrayTemplate<VQmtWeightInfo*>& weights)
{
    const T* in = static_cast<const T*>(source);
    T* out = static_cast<T*>(destination);
    for (int line = 0; line < axis.mLines; ++line) {
        for (int i = 0; i < axis.mOutputs; ++i) {
            const VQmtWeightInfo& info = *weights[i];
            const int taps = info.mWeights.GetCount();
            T* pixel = out + (line * axis.mOutLine + i * axis.mOutStep) * channels;
            // Channels are filtered independently, alpha like the colours and without
            // premultiplying.
            for (int c = 0; c < channels; ++c) {
                Accumulator<T> sum;
                for (int k = 0; k < taps; ++k) {
                    const size_t j = static_cast<size_t>(info.mFirst + k);
                    sum.Add(in[(line * axis.mInLine + j * axis.mInStep) * channels + c], info.mWeights[k]);
                }
                pixel[c] = sum.Get();
            }
        }
    }
}

} // namespace

VQmtImage::VQmtImage(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name), mError(kImageErrors, eErrorCount)
{
}

VQmtImage::~VQmtImage() {}

// ---- Object virtuals -------------------------------------------------------------------

int VQmtImage::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtImage::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr)
        return nullptr;
    VQmtPlug* created = nullptr;
    // Any other clone type leaves created null and ends in a null result.
    if (type == eReferenceClone)
        created = manager->CreateClassFrom(GetClassId(), GetName(), this);
    else if (type == eFullClone)
        created = manager->CreateClass(GetClassId(), GetName());
    if (created == nullptr)
        return nullptr;
    VQmtImage* copy = dynamic_cast<VQmtImage*>(created);
    // The new object is of no use if it is not an image, so it is destroyed rather than left
    // behind.
    if (copy == nullptr) {
        created->Destroy();
        return nullptr;
    }
    // The result is not examined: when there are no pixels to copy, the clone still has the size
    // and format.
    copy->Init(this);
    if (container != nullptr)
        container->GetRootProperty().ConnectSrcObject(copy);
    return copy;
}

bool VQmtImage::ConstructProperties(bool forceSet)
{
    VQmtObject::ConstructProperties(forceSet);
    Width.StaticInit(this, "Width", DTInteger, 0, true);
    Height.StaticInit(this, "Height", DTInteger, 0, true);
    ComponentEncoding.StaticInit(this, "ComponentEncoding", DTEnum, 0, forceSet);
    // The texts here and for PixelEncoding must keep the order of the VQmtImagePixelFormat
    // enumerators, because Init and GetPixelFormat cast directly between the stored number and the
    // enumerator.
    for (const char* value : {"8bit", "16bit", "32bitfloat"})
        ComponentEncoding.AddEnumValue(value);
    PixelEncoding.StaticInit(this, "PixelEncoding", DTEnum, 1, forceSet);
    for (const char* value : {"RGB", "RGBA", "BGR", "BGRA"})
        PixelEncoding.AddEnumValue(value);
    Url.StaticInit(this, "Url", DTUrl, VString(""), forceSet);
    return true;
}

VString VQmtImage::ChoosePath(const char* path) const
{
    // Only null falls back to the Url property. An empty string is taken as given, so Load and
    // Save then fail with eNoFileName even if Url is set.
    return path != nullptr ? VString(path) : GetUrl();
}

bool VQmtImage::PopulateLoadSettings(VQmtObject*, char* path)
{
    // Tells only whether there is a path to use; the file itself is not looked at.
    return !ChoosePath(path).IsEmpty();
}

bool VQmtImage::PopulateSaveSettings(VQmtObject*, char* path)
{
    return !ChoosePath(path).IsEmpty();
}

bool VQmtImage::Load(char* path)
{
    // The cast selects the overload that does the work; passing path unchanged would call this
    // method again without end.
    return Load(static_cast<const char*>(path));
}

bool VQmtImage::Save(char* path)
{
    return static_cast<const VQmtImage*>(this)->Save(static_cast<const char*>(path));
}

// ---- Files -----------------------------------------------------------------------------

bool VQmtImage::Load(const char* path)
{
    const VString chosen = ChoosePath(path);
    if (chosen.IsEmpty()) {
        mError.SetLastErrorID(eNoFileName);
        return false;
    }
    return VQmtImage_Tiff_Read(this, chosen);
}

bool VQmtImage::Save(const char* path) const
{
    const VString chosen = ChoosePath(path);
    if (chosen.IsEmpty()) {
        mError.SetLastErrorID(eNoFileName);
        return false;
    }
    // Probes for pixels before the writer is called, so an image without a buffer is reported as
    // eNoBuffer. The unlock follows even a null lock, as elsewhere in this class.
    const bool hasBuffer = LockRead() != nullptr;
    UnlockRead();
    if (!hasBuffer) {
        mError.SetLastErrorID(eNoBuffer);
        return false;
    }
    return VQmtImage_Tiff_Write(chosen, this, eVQmtImage_Tiff_LZW, 50);
}

// ---- Pixel access ----------------------------------------------------------------------

void* VQmtImage::LockRead() const
{
    // Null means no pixel memory. The rectangle copies, Resize and Save all test for it and return
    // false.
    return nullptr;
}

void VQmtImage::UnlockRead() const {}

void* VQmtImage::LockWrite()
{
    return nullptr;
}

void VQmtImage::UnlockWrite() {}

// ---- Format and size -------------------------------------------------------------------

int VQmtImage::GetWidth() const
{
    return Width.Get();
}

int VQmtImage::GetHeight() const
{
    return Height.Get();
}

VQmtImagePixelFormat VQmtImage::GetPixelFormat() const
{
    return VQmtImagePixelFormat(static_cast<VQmtImagePixelFormat::ComponentEncoding>(ComponentEncoding.Get()),
                                static_cast<VQmtImagePixelFormat::PixelEncoding>(PixelEncoding.Get()));
}

// Stores the description only and moves no pixels. The getters read these same properties, so they
// report the new size at once.
bool VQmtImage::Init(const VQmtImagePixelFormat& format, int width, int height)
{
    Width.Set(width);
    Height.Set(height);
    ComponentEncoding.Set(static_cast<int>(format.GetComponentEncoding()));
    PixelEncoding.Set(static_cast<int>(format.GetPixelEncoding()));
    return true;
}

bool VQmtImage::Init(const VQmtImageData& data)
{
    // Size and format are set first because the copy clips against them and converts to them.
    Init(data.mFormat, data.mWidth, data.mHeight);
    return ImageCopy(this, 0, 0, data, 0, 0, data.mWidth, data.mHeight);
}

bool VQmtImage::Init(const VQmtImage* source)
{
    if (source == nullptr)
        return false;
    const int width = source->GetWidth();
    const int height = source->GetHeight();
    Init(source->GetPixelFormat(), width, height);
    return ImageCopy(this, 0, 0, source, 0, 0, width, height);
}

// ---- Rectangle copies ------------------------------------------------------------------

bool VQmtImage::ImageCopy(const VQmtImageData& destination, int dx, int dy, const VQmtImageData& source, int sx, int sy,
                          int width, int height)
{
    // An origin outside either image is an error, while a rectangle that reaches past an edge is
    // merely clipped below.
    if (dx < 0 || dy < 0 || sx < 0 || sy < 0)
        return false;
    if (dx >= destination.mWidth || dy >= destination.mHeight || sx >= source.mWidth || sy >= source.mHeight)
        return false;
    if (destination.mData == nullptr || source.mData == nullptr || !destination.mFormat.IsValid() ||
        !source.mFormat.IsValid())
        return false;
    // Example: with dx 90 in a destination 100 wide, a width of 20 is cut to 10; a source with
    // only 6 columns left after sx cuts it to 6.
    int columns = width;
    if (destination.mWidth - dx < columns)
        columns = destination.mWidth - dx;
    if (source.mWidth - sx < columns)
        columns = source.mWidth - sx;
    int rows = height;
    if (destination.mHeight - dy < rows)
        rows = destination.mHeight - dy;
    if (source.mHeight - sy < rows)
        rows = source.mHeight - sy;
    // An empty rectangle with valid origins counts as success.
    if (columns <= 0 || rows <= 0)
        return true;
    const bool sameFormat = destination.mFormat == source.mFormat;
    const size_t rowBytes = static_cast<size_t>(columns) * static_cast<size_t>(source.mFormat.GetPixelSize());
    // Working row by row allows the two images to have different widths. If a conversion fails,
    // the rows before it have already been written.
    for (int r = 0; r < rows; ++r) {
        const unsigned char* in = static_cast<const unsigned char*>(source.mData) + PixelOffset(source, sx, sy + r);
        unsigned char* out = static_cast<unsigned char*>(destination.mData) + PixelOffset(destination, dx, dy + r);
        if (sameFormat)
            std::memmove(out, in, rowBytes); // source and destination may be one buffer
        else if (!destination.mFormat.ConvertData(in, source.mFormat, columns, 1, out))
            return false;
    }
    return true;
}

bool VQmtImage::ImageCopy(VQmtImage* destination, int dx, int dy, const VQmtImageData& source, int sx, int sy,
                          int width, int height)
{
    if (destination == nullptr)
        return false;
    // A null lock is not tested here: the record copy refuses null data, and the unlock below
    // still runs.
    const VQmtImageData target(destination->LockWrite(), destination->GetPixelFormat(), destination->GetWidth(),
                               destination->GetHeight());
    const bool result = ImageCopy(target, dx, dy, source, sx, sy, width, height);
    destination->UnlockWrite();
    return result;
}

bool VQmtImage::ImageCopy(const VQmtImageData& destination, int dx, int dy, const VQmtImage* source, int sx, int sy,
                          int width, int height)
{
    if (source == nullptr)
        return false;
    const VQmtImageData from(source->LockRead(), source->GetPixelFormat(), source->GetWidth(), source->GetHeight());
    const bool result = ImageCopy(destination, dx, dy, from, sx, sy, width, height);
    source->UnlockRead();
    return result;
}

bool VQmtImage::ImageCopy(VQmtImage* destination, int dx, int dy, const VQmtImage* source, int sx, int sy, int width,
                          int height)
{
    if (destination == nullptr || source == nullptr)
        return false;
    // The source is locked first and released last, so the two locks nest.
    const VQmtImageData from(source->LockRead(), source->GetPixelFormat(), source->GetWidth(), source->GetHeight());
    const VQmtImageData target(destination->LockWrite(), destination->GetPixelFormat(), destination->GetWidth(),
                               destination->GetHeight());
    const bool result = ImageCopy(target, dx, dy, from, sx, sy, width, height);
    destination->UnlockWrite();
    source->UnlockRead();
    return result;
}

bool VQmtImage::WriteTile(int dx, int dy, const VQmtImageData& source, int sx, int sy, int width, int height)
{
    return ImageCopy(this, dx, dy, source, sx, sy, width, height);
}

bool VQmtImage::WriteTile(int dx, int dy, const VQmtImage* source, int sx, int sy, int width, int height)
{
    return ImageCopy(this, dx, dy, source, sx, sy, width, height);
}

bool VQmtImage::ReadTile(const VQmtImageData& destination, int dx, int dy, int sx, int sy, int width, int height) const
{
    return ImageCopy(destination, dx, dy, this, sx, sy, width, height);
}

bool VQmtImage::ReadTile(VQmtImage* destination, int dx, int dy, int sx, int sy, int width, int height) const
{
    return ImageCopy(destination, dx, dy, this, sx, sy, width, height);
}

// ---- Resampling ------------------------------------------------------------------------

bool VQmtImage::ResizeImageWidth(VQmtImage& destination, int width, EScalingFilterMode mode, double radius) const
{
    return Resize(destination, width, true, mode, radius);
}

bool VQmtImage::ResizeImageHeight(VQmtImage& destination, int height, EScalingFilterMode mode, double radius) const
{
    return Resize(destination, height, false, mode, radius);
}

bool VQmtImage::ResizeImageWidth(int width, EScalingFilterMode mode, double radius)
{
    return ResizeInPlace(width, true, mode, radius);
}

bool VQmtImage::ResizeImageHeight(int height, EScalingFilterMode mode, double radius)
{
    return ResizeInPlace(height, false, mode, radius);
}

bool VQmtImage::ResizeInPlace(int size, bool alongWidth, EScalingFilterMode mode, double radius)
{
    // An unchanged size returns false and leaves the image alone, so false does not always mean a
    // failure.
    if ((alongWidth ? GetWidth() : GetHeight()) == size)
        return false;
    // The copy is the source and this image the destination.
    VQmtImage* copy = TypedClone(nullptr, eFullClone);
    if (copy == nullptr)
        return false;
    // Resize calls Init on this image before it reads any source pixels, which is why they have to
    // come from the copy.
    const bool result = copy->Resize(*this, size, alongWidth, mode, radius);
    copy->Destroy();
    return result;
}

bool VQmtImage::Resize(VQmtImage& destination, int size, bool alongWidth, EScalingFilterMode mode, double radius) const
{
    // The caller passed this very object as a non-const destination, so it is modifiable despite
    // the const method.
    if (&destination == this)
        return const_cast<VQmtImage*>(this)->ResizeInPlace(size, alongWidth, mode, radius);
    const int sourceWidth = GetWidth();
    const int sourceHeight = GetHeight();
    // These refusals leave the destination untouched. A size of 0 gets past here and is refused
    // only after the destination has been initialised.
    if ((alongWidth ? sourceWidth : sourceHeight) == size || size < 0)
        return false;
    const VQmtImagePixelFormat format = GetPixelFormat();
    destination.Init(format, alongWidth ? size : sourceWidth, alongWidth ? sourceHeight : size);
    const int destinationWidth = destination.GetWidth();
    const int destinationHeight = destination.GetHeight();
    // The sizes are read back after Init instead of assumed. The axis not being resized must match
    // the source, while the resized one is used at whatever length the destination reports.
    if (alongWidth ? destinationHeight != sourceHeight : destinationWidth != sourceWidth)
        return false;
    const int inputs = alongWidth ? sourceWidth : sourceHeight;
    const int outputs = alongWidth ? destinationWidth : destinationHeight;
    if (inputs <= 0 || outputs <= 0 || !format.IsValid())
        return false;

    void* target = destination.LockWrite();
    // From here on, each early exit releases exactly the locks requested so far.
    if (target == nullptr) {
        destination.UnlockWrite();
        return false;
    }
    const void* pixels = LockRead();
    if (pixels == nullptr) {
        UnlockRead();
        destination.UnlockWrite();
        return false;
    }
    VArrayTemplate<VQmtWeightInfo*> weights;
    // Going from 200 to 50 pixels gives a scale of 0.25 and should yield 50 entries, one per
    // output position.
    FillWeightInformation(weights, static_cast<double>(outputs) / inputs, outputs, inputs, mode, radius);
    // Resample indexes one entry per output, so any other count must skip it.
    bool result = weights.GetCount() == outputs;
    if (result) {
        Axis axis;
        if (alongWidth) {
            // A line is a row. Narrowing 4 by 3 pixels to 2 by 3 makes rows start 4 pixels apart
            // in the input and 2 in the output, so output 1 of row 1 is pixel 1 * 2 + 1 = 3.
            axis = {sourceHeight, outputs, static_cast<size_t>(sourceWidth), 1, static_cast<size_t>(outputs), 1};
        } else {
            const size_t width = static_cast<size_t>(sourceWidth);
            // A line is a column: lines lie 1 pixel apart and steps go down by a whole row. At
            // width 4, output 1 of column 2 is pixel 2 * 1 + 1 * 4 = 6.
            axis = {sourceWidth, outputs, 1, width, 1, width};
        }
        const int channels = format.GetChannelCount();
        // The element type must match the component encoding, since Resample steps through both
        // buffers in units of it.
        switch (format.GetComponentEncoding()) {
        case VQmtImagePixelFormat::e8Bit:
            Resample<unsigned char>(pixels, target, channels, axis, weights);
            break;
        case VQmtImagePixelFormat::e16Bit:
            Resample<unsigned short>(pixels, target, channels, axis, weights);
            break;
        case VQmtImagePixelFormat::e32BitFloat:
            Resample<float>(pixels, target, channels, axis, weights);
            break;
        }
    }
    // The array holds plain pointers, so the entries are released here whether or not they were
    // used.
    FreeWeightInformation(weights);
    UnlockRead();
    destination.UnlockWrite();
    return result;
}
