#include "pdf/core/SecurityHandler.h"

#include <string.h>  // explicit_bzero

#include <algorithm>
#include <utility>

#include "pdf/core/Md5.h"
#include "pdf/core/TextTools.h"

namespace foliomat {

namespace {

// The 32-byte password padding of the standard security handler.
constexpr char kPad[] =
    "\x28\xBF\x4E\x5E\x4E\x75\x8A\x41\x64\x00\x4E\x56\xFF\xFA\x01\x08"
    "\x2E\x2E\x00\xB6\xD0\x68\x3E\x80\x2F\x0C\xA9\xFE\x64\x53\x69\x7A";
constexpr std::string_view kPadding(kPad, 32);

// Permission bits that each key length knows; the other mode bits are ignored, so that /P always
// keeps its reserved bits as readers expect them (bits 1-2 clear, 7-8 set, 13-32 set).
constexpr int32_t kPermissionBits40 = kAllowPrint | kAllowModify | kAllowCopy | kAllowAnnotate;
constexpr int32_t kPermissionBits128 =
    kPermissionBits40 | kAllowFillForms | kAllowAccessibility | kAllowAssemble | kAllowPrintHighQuality;

void wipe(std::string& text) {
    explicit_bzero(text.data(), text.size());
}

/// A byte string that holds password material and is wiped when replaced or destroyed.
class Secret {
public:
    Secret() = default;
    explicit Secret(std::string value) : m_bytes(std::move(value)) {}
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    ~Secret() { wipe(m_bytes); }

    /// Takes `value`'s buffer and wipes the one it replaces.
    void set(std::string&& value) {
        m_bytes.swap(value);
        wipe(value);
    }
    const std::string& str() const { return m_bytes; }
    std::string& str() { return m_bytes; }

private:
    std::string m_bytes;
};

/// The first 32 bytes of `password` followed by the padding.
std::string padPassword(std::string_view password) {
    std::string padded;
    padded.reserve(32);
    padded.append(password.substr(0, 32));
    padded.append(kPadding.substr(0, 32 - padded.size()));
    return padded;
}

/// MD5 of the concatenation of `parts`, built in one buffer that is wiped afterwards.
std::string md5Of(std::initializer_list<std::string_view> parts) {
    size_t total = 0;
    for (auto part : parts) total += part.size();
    Secret message;
    message.str().reserve(total);
    for (auto part : parts) message.str().append(part);
    return ComputeMd5(message.str());
}

/// The first `count` bytes of a digest; the whole digest is wiped.
std::string firstBytes(std::string&& digest, size_t count) {
    Secret whole(std::move(digest));
    return whole.str().substr(0, count);
}

/// `key` with every byte exclusive-or `value`.
std::string xorKey(std::string_view key, int value) {
    std::string out(key);
    for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) ^ value);
    return out;
}

/// h = MD5 of h, 50 times, as the 128-bit revision strengthens its keys.
void rehash50(Secret& hash) {
    for (int i = 0; i < 50; ++i) hash.set(ComputeMd5(hash.str()));
}


}  // namespace

SecuritySettings::~SecuritySettings() {
    wipe(fileKey);
}

int SecurityHandler::SetProtection(int32_t mode, std::string_view ownerPwd, std::string_view userPwd,
                                   std::string_view fileIdSeed) {
    // A blank owner password falls back to the user password.
    const bool ownerBlank = std::all_of(ownerPwd.begin(), ownerPwd.end(), [](char c) { return c == ' '; });
    const std::string_view owner = ownerBlank ? userPwd : ownerPwd;

    m_settings.protectionOn = -1;
    Secret u32(padPassword(userPwd));
    Secret o32(padPassword(owner));
    // A cache of its own keeps the owner key's schedule out of the handler's cache; it wipes itself.
    Rc4Cache cache;
    const auto rc4 = [&cache](std::string_view key, std::string_view data) {
        return *foliomat::ApplyRc4(cache, key, data, 0);
    };

    std::string permissionBytes(4, '\xFF');
    int versionLevel = 0;
    if (mode & kUse128BitKeys) {
        m_settings.objectKeyLength = 16;
        versionLevel = 1;
        const auto p = static_cast<int16_t>((mode & kPermissionBits128) - 3904);
        permissionBytes[0] = static_cast<char>(p & 0xFF);
        permissionBytes[1] = static_cast<char>((p >> 8) & 0xFF);
        m_settings.permissions = p;

        Secret ownerKey(ComputeMd5(o32.str()));
        rehash50(ownerKey);
        Secret entry(rc4(ownerKey.str(), u32.str()));
        for (int j = 1; j <= 19; ++j) {
            Secret key(xorKey(ownerKey.str(), j));
            entry.set(rc4(key.str(), entry.str()));
        }
        m_settings.ownerEntry = entry.str();

        Secret fileKey(md5Of({u32.str(), m_settings.ownerEntry, permissionBytes, fileIdSeed}));
        rehash50(fileKey);
        wipe(m_settings.fileKey);
        m_settings.fileKey = fileKey.str();

        std::string user = rc4(m_settings.fileKey, md5Of({kPadding, fileIdSeed}));
        for (int j = 1; j <= 19; ++j) {
            Secret key(xorKey(m_settings.fileKey, j));
            user = rc4(key.str(), user);
        }
        m_settings.userEntry = user + std::string(16, ' ');
    } else {
        m_settings.objectKeyLength = 10;
        const int p = ((mode & kPermissionBits40) - 64) & 0xFF;
        permissionBytes[0] = static_cast<char>(p);
        m_settings.permissions = static_cast<int16_t>(-256 + p);

        Secret ownerKey(firstBytes(ComputeMd5(o32.str()), 5));
        m_settings.ownerEntry = rc4(ownerKey.str(), u32.str());

        Secret fileKey(firstBytes(md5Of({u32.str(), m_settings.ownerEntry, permissionBytes, fileIdSeed}), 5));
        wipe(m_settings.fileKey);
        m_settings.fileKey = fileKey.str();

        m_settings.userEntry = rc4(m_settings.fileKey, kPadding);
    }
    return versionLevel;
}

std::string SecurityHandler::GetObjectKey(int32_t& objectNumber, int32_t currentObject) const {
    if (objectNumber == 0) objectNumber = currentObject;
    // Low 24 bits of the number, least significant byte first, then generation 0.
    const auto n = static_cast<uint32_t>(objectNumber);
    const char objectBytes[5] = {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                                 static_cast<char>((n >> 16) & 0xFF), 0, 0};
    std::string key = md5Of({m_settings.fileKey, std::string_view(objectBytes, 5)});
    key.resize(std::min<size_t>(m_settings.objectKeyLength, key.size()));
    return key;
}

std::optional<std::string> SecurityHandler::ApplyRc4(std::string_view key, std::string_view data, int32_t lastIndex) {
    return foliomat::ApplyRc4(m_rc4Cache, key, data, lastIndex);
}

std::string SecurityHandler::encryptForObject(std::string_view data, int32_t& objectNumber, int32_t currentObject) {
    if (data.empty()) return {};
    Secret key(GetObjectKey(objectNumber, currentObject));
    return *foliomat::ApplyRc4(m_rc4Cache, key.str(), data, 0);
}

void SecurityHandler::abort() {
    m_settings.protectionOn = 0;
    m_rc4Cache.clear();
}

std::string SecurityHandler::encryptionDictionary() const {
    std::string line = "<< /Filter /Standard \r/O (";
    line += EscapeString(m_settings.ownerEntry);
    line += ")\r/U (";
    line += EscapeString(m_settings.userEntry);
    line += ")\r/P ";
    line += std::to_string(m_settings.permissions);
    line += '\r';
    line += m_settings.objectKeyLength == 10 ? "/V 1 /R 2 >>" : "/V 2 /R 3 /Length 128 >>";
    return line;
}

}  // namespace foliomat
