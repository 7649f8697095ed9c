#include "vqmtio/fieldstream/VQmt.h"

#include "base/core/VLibEnvironment.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/TempPath.h"
#include "base/files/VDir.h"
#include "base/files/VFile.h"
#include "base/files/IQmtXRefProjects.h"
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VCrcFile.h"
#include "vqmtio/fieldstream/VEncryptedFile.h"
#include "vqmtio/fieldstream/VQmtField.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/fieldstream/VQmtFormat.h"
#include "vqmtio/fieldstream/VQmtImpl.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

// Passwords, source checks and encryption keys.

using namespace VQmtFormat;

// ---------------------------------------------------------------------------
// Password and source check

bool VQmt::WritePassword(const char* password)
{
    VQmtImpl& d = *mImpl;
    if (d.mPasswordProtected || !d.mBinary || !password || (d.mCurrentList && d.mCurrentList->GetParentFieldList()))
        return false;
    const std::string scrambled = Scramble(password);
    FieldWriteBegin("NodeId");
    d.FieldWriteText(scrambled.data(), scrambled.size());
    FieldWriteEnd();
    d.mPasswordProtected = true;
    d.mStoredPassword = scrambled;
    return true;
}

bool VQmt::CheckPassword(const char* password)
{
    VQmtImpl& d = *mImpl;
    if (!d.mPasswordProtected)
        return true;
    if (Unscramble(d.mStoredPassword) != std::string(password ? password : ""))
        return false;
    d.mPasswordProtected = false;
    return true;
}

bool VQmt::IsPasswordProtected() const
{
    return mImpl->mPasswordProtected;
}

void VQmt::EncryptPasswordV1(VString in, VString& out)
{
    const std::string scrambled = Scramble(std::string(in.Buffer(), in.GetLen()));
    out = VString(scrambled.data(), scrambled.size());
}

void VQmt::DecryptPasswordV1(VString in, VString& out)
{
    const std::string plain = Unscramble(std::string(in.Buffer(), in.GetLen()));
    out = VString(plain.c_str());
}

VString VQmt::GetCreationTime() const
{
    const kLocalTime& t = mImpl->mCreationTime;
    char text[128];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d:%03d", t.mYear, t.mMonth, t.mDay, t.mHour,
                  t.mMinute, t.mSecond, t.mMillisecond);
    return VString(text);
}

VString VQmt::GetMangledCreationTime() const
{
    const kLocalTime& t = mImpl->mCreationTime;
    char text[128];
    std::snprintf(text, sizeof(text), "%02d%02d%02d%02d%02d%04d%02d", t.mSecond, t.mMonth, t.mHour, t.mDay,
                  t.mMillisecond / 10, t.mYear, t.mMinute);
    return VString(text);
}

void VQmt::EncryptSourceCheck(char* buffer, const char* key)
{
    unsigned char a = kChainSeed;
    for (int i = 0; i < 16; ++i) {
        a = static_cast<unsigned char>(a ^ static_cast<unsigned char>(key[i]) ^ static_cast<unsigned char>(buffer[i]));
        buffer[i] = static_cast<char>(a);
    }
}

void VQmt::DecryptSourceCheck(char* buffer, const char* key)
{
    unsigned char previous = kChainSeed;
    for (int i = 0; i < 16; ++i) {
        const unsigned char c = static_cast<unsigned char>(buffer[i]);
        buffer[i] = static_cast<char>(c ^ static_cast<unsigned char>(key[i]) ^ previous);
        previous = c;
    }
}

void VQmt::CreateSourceCheck(char* check)
{
    char key[16];
    MangledKey(GetMangledCreationTime(), key);
    std::memcpy(check, kSourceCompanyId, 16);
    EncryptSourceCheck(check, key);
    EncryptSourceCheck(check, reinterpret_cast<const char*>(kEncryptionCode));
    EncryptSourceCheck(check, key);
}

bool VQmt::TestSourceCheck(char* check, char* fileId)
{
    char key[16];
    MangledKey(GetMangledCreationTime(), key);
    DecryptSourceCheck(check, key);
    DecryptSourceCheck(check, reinterpret_cast<const char*>(kEncryptionCode));
    DecryptSourceCheck(check, key);
    DecryptSourceCheck(fileId, key);
    return std::memcmp(check, fileId, 16) == 0;
}

bool VQmt::WriteEncryptionKey(char* key)
{
    VQmtImpl& d = *mImpl;
    unsigned char block[kKeyBlockLength];
    std::random_device device;
    for (int i = 0; i < kKeyBlockLength; i += 2) {
        const unsigned int value = device();
        block[i] = static_cast<unsigned char>(value & 0xFF);
        block[i + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
    }
    std::memcpy(key, block + kKeyOffsetInBlock, VEncryptedFile::kKeySize);
    return d.WriteBytes(block, sizeof(block));
}

bool VQmt::ReadEncryptionKey(char* key)
{
    VQmtImpl& d = *mImpl;
    unsigned char block[kKeyBlockLength];
    if (d.Layer()->Read(block, sizeof(block)) != sizeof(block))
        return false;
    std::memcpy(key, block + kKeyOffsetInBlock, VEncryptedFile::kKeySize);
    return true;
}

bool VQmt::CheckCRC()
{
    VQmtImpl& d = *mImpl;
    if (d.mOpenMode == 1 || !d.BaseLayer() || !d.BaseLayer()->IsOpened() || !d.mBinary || !d.mEncrypted)
        return true;
    VCrcFile crc(0, d.BaseLayer(), VChainedFile::eRead, false);
    if (!crc.CheckCrc()) {
        d.SetError(eCrcCheckFailed);
        return false;
    }
    return true;
}
