#include "otFilename.h"

#include <cstring>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

namespace otOS {
using otString::IString;

class FilenameImpl
{
public:
    FilenameImpl(const IString& name, wchar_t separator) : fSeparator(separator)
    {
        if (name.isEmpty())
            return;
        const std::wstring& text = name.text();
        if (text.size() == 1 && text[0] == separator) {
            fDirname = name;
            return;
        }
        const size_t slash = text.rfind(separator);
        if (slash == std::wstring::npos)
            fBasename = name;
        else if (slash == 0) {
            fDirname = IString(separator);
            if (text.size() > 1)
                fBasename = IString(text.c_str() + 1);
        } else {
            fDirname = IString(text.c_str(), static_cast<int>(slash));
            if (slash + 1 < text.size())
                fBasename = IString(text.c_str() + slash + 1);
        }
        const std::wstring& base = fBasename.text();
        if (base.empty() || base == L".")
            return;
        const size_t dot = base.rfind(L'.');
        if (dot == std::wstring::npos)
            fBaseTrunk = fBasename;
        else {
            fBaseTrunk = IString(base.c_str(), static_cast<int>(dot));
            fBaseSuffix = IString(base.c_str() + dot + 1);
        }
    }

    IString fPrefix;
    IString fDirname;
    IString fBasename;
    IString fBaseTrunk;
    IString fBaseSuffix;
    wchar_t fSeparator;
};

Filename::Filename() = default;

Filename::Filename(const IString& name) : fName(canonicalize(name, L'/')) {}

Filename::Filename(const IString& name, wchar_t separator) : fSeparator(separator), fName(canonicalize(name, separator))
{
}

Filename::Filename(const otString::CString& name, char separator)
    : fSeparator(static_cast<wchar_t>(static_cast<unsigned char>(separator))),
      fName(canonicalize(IString(name, otString::kMultibyte), fSeparator))
{
}

Filename::Filename(const char* name, char separator)
    : fSeparator(static_cast<wchar_t>(static_cast<unsigned char>(separator))),
      fName(canonicalize(IString(name, otString::kMultibyte), fSeparator))
{
}

Filename::Filename(const IString& folder, const IString& name)
{
    assign(folder, name);
}

Filename::Filename(const Filename& folder, const Filename& name)
{
    assign(folder.fName, name.fName);
}

Filename::Filename(const Filename& other) : fName(other.fName) {}

Filename& Filename::operator=(const Filename& other)
{
    if (&other != this) {
        deleteImpl();
        fSeparator = other.fSeparator;
        fName = other.fName;
    }
    return *this;
}

Filename& Filename::operator=(const IString& name)
{
    assign(name);
    return *this;
}

Filename::~Filename()
{
    deleteImpl();
}

void Filename::assign(const IString& name)
{
    deleteImpl();
    fName = canonicalize(name, fSeparator);
}

void Filename::assign(const IString& folder, const IString& name)
{
    deleteImpl();
    fName = join(folder, name);
}

void Filename::split() const
{
    if (!fImpl)
        fImpl = new FilenameImpl(fName, fSeparator);
}

void Filename::deleteImpl() const
{
    delete fImpl;
    fImpl = nullptr;
}

const IString& Filename::prefix() const
{
    split();
    return fImpl->fPrefix;
}
const IString& Filename::dirname() const
{
    split();
    return fImpl->fDirname;
}
const IString& Filename::basename() const
{
    split();
    return fImpl->fBasename;
}
const IString& Filename::baseTrunk() const
{
    split();
    return fImpl->fBaseTrunk;
}
const IString& Filename::baseSuffix() const
{
    split();
    return fImpl->fBaseSuffix;
}

ot::vector<IString> Filename::components() const
{
    split();
    ot::vector<IString> parts;
    for (const IString* part :
         {&fImpl->fPrefix, &fImpl->fDirname, &fImpl->fBasename, &fImpl->fBaseTrunk, &fImpl->fBaseSuffix})
        parts.push_back(*part);
    return parts;
}

bool Filename::isAbsolute() const
{
    return !fName.isEmpty() && fName[0] == L'/';
}

bool Filename::setCwd() const
{
    return chdir(fName.asUTF8()) == 0;
}

bool Filename::makeDir() const
{
    return mkdir(fName.asUTF8(), 0777) == 0;
}

Filename Filename::getCwd()
{
    char buffer[1024];
    if (!getcwd(buffer, sizeof buffer))
        return Filename();
    return Filename(IString(buffer, otString::kMultibyte));
}

IString Filename::removeDuplicateSeparators(const IString& name, wchar_t separator)
{
    std::wstring text;
    const std::wstring& in = name.text();
    text.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        if (!(in[i] == separator && !text.empty() && text.back() == separator))
            text += in[i];
    return IString(text.c_str(), static_cast<int>(text.size()));
}

IString Filename::removeTrailingSeparators(const IString& name, wchar_t separator)
{
    std::wstring text = name.text();
    while (text.size() > 1 && text.back() == separator)
        text.pop_back();
    return IString(text.c_str(), static_cast<int>(text.size()));
}

IString Filename::removeSlashDotDotSlash(const IString& name, wchar_t separator)
{
    const std::wstring pattern = std::wstring(1, separator) + L".." + separator;
    std::wstring text = name.text();
    for (;;) {
        const size_t at = text.find(pattern);
        if (at == std::wstring::npos)
            break;
        const std::wstring head = text.substr(0, at);
        std::wstring tail = text.substr(at + pattern.size());
        if (head.empty()) {
            // The parent of the root is the root.
            text = std::wstring(1, separator) + tail;
            continue;
        }
        const size_t lastSep = head.rfind(separator);
        if (lastSep != std::wstring::npos) {
            text = head.substr(0, lastSep + 1) + tail;
            continue;
        }
        if (head == L"..")
            break;
        // A relative name stays relative.
        while (!tail.empty() && tail[0] == separator)
            tail.erase(0, 1);
        text = head == L"." ? std::wstring(L"..") + separator + tail : tail;
    }
    return IString(text.c_str(), static_cast<int>(text.size()));
}

IString Filename::canonicalize(const IString& name, wchar_t separator)
{
    return removeSlashDotDotSlash(removeTrailingSeparators(removeDuplicateSeparators(name, separator), separator),
                                  separator);
}

IString Filename::join(const IString& a, const IString& b)
{
    IString joined;
    if (a.isEmpty())
        joined = b;
    else if (b.isEmpty())
        joined = a;
    else {
        joined = a;
        joined.append(L'/');
        joined.append(b);
    }
    return canonicalize(joined, L'/');
}

IString Filename::join(const IString& a, const IString& b, const IString& c)
{
    return join(join(a, b), c);
}

IString Filename::join(const IString& a, const IString& b, const IString& c, const IString& d)
{
    return join(join(a, b), join(c, d));
}
} // namespace otOS

namespace {
bool Output(const otString::IString& value, char* output, size_t outputSize)
{
    if (!output || outputSize == 0)
        return false;
    const char* text = value.asMultibyte(otString::kMultibyte);
    const size_t n = std::strlen(text);
    if (n + 1 > outputSize) {
        output[0] = '\0';
        return false;
    }
    std::memcpy(output, text, n + 1);
    return true;
}

otOS::Filename FromBytes(const char* name)
{
    return otOS::Filename(otString::IString(name ? name : "", otString::kMultibyte));
}
} // namespace

bool otOS_FilenameJoin(const char* a, const char* b, char* output, size_t outputSize)
{
    return Output(otOS::Filename::join(otString::IString(a ? a : "", otString::kMultibyte),
                                       otString::IString(b ? b : "", otString::kMultibyte)),
                  output, outputSize);
}

bool otOS_FilenameMakeDir(const char* name)
{
    return FromBytes(name).makeDir();
}

bool otOS_FilenamePrefix(const char* name, char* output, size_t outputSize)
{
    return Output(FromBytes(name).prefix(), output, outputSize);
}

bool otOS_FilenameDirname(const char* name, char* output, size_t outputSize)
{
    return Output(FromBytes(name).dirname(), output, outputSize);
}

bool otOS_FilenameBasename(const char* name, char* output, size_t outputSize)
{
    return Output(FromBytes(name).basename(), output, outputSize);
}

bool otOS_FilenameBaseTrunk(const char* name, char* output, size_t outputSize)
{
    return Output(FromBytes(name).baseTrunk(), output, outputSize);
}

bool otOS_FilenameBaseSuffix(const char* name, char* output, size_t outputSize)
{
    return Output(FromBytes(name).baseSuffix(), output, outputSize);
}
