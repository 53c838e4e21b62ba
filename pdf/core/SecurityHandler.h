#pragma once
// The standard security handler: RC4 with 40-bit keys (revision 2) or 128-bit keys
// (revision 3), an owner and a user password and permission bits. It computes the file key and
// the encryption dictionary's entries once, then hands out per-object keys and encrypts the
// strings and streams of each object with them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pdf/core/Rc4.h"

namespace foliomat {

/// What protection needs from the moment it is turned on until the encryption dictionary is written.
struct SecuritySettings {
    int16_t protectionOn = 0;     ///< -1: strings and streams are encrypted
    std::string fileKey;          ///< the file encryption key, 5 or 16 bytes
    std::string ownerEntry;       ///< value of /O, 32 bytes
    std::string userEntry;        ///< value of /U, 32 bytes
    int16_t permissions = 0;      ///< the permission value written as /P
    uint8_t objectKeyLength = 0;  ///< bytes of every per-object key: 10 (40-bit) or 16 (128-bit)

    SecuritySettings() = default;
    SecuritySettings(const SecuritySettings&) = delete;
    SecuritySettings& operator=(const SecuritySettings&) = delete;
    ~SecuritySettings();
};

/// Mode bits of SetProtection.
enum ProtectionMode : int32_t {
    kAllowPrint = 4,
    kAllowModify = 8,
    kAllowCopy = 16,
    kAllowAnnotate = 32,
    kAllowFillForms = 256,          // 128-bit keys only
    kAllowAccessibility = 512,      // 128-bit keys only
    kAllowAssemble = 1024,          // 128-bit keys only
    kAllowPrintHighQuality = 2048,  // 128-bit keys only
    kUse128BitKeys = 4096,
};

/// `SecuritySettings` and the `Rc4Cache`, with the computations that fill and use them.
class SecurityHandler {
public:
    /// Turns protection on and computes every field of `SecuritySettings` from the mode bits,
    /// the passwords (code-page text) and the file identifier seed. Returns the version level
    /// the writer must require: 1 (PDF 1.4) for 128-bit keys, 0 for 40-bit keys.
    [[nodiscard]] int SetProtection(int32_t mode, std::string_view ownerPwd, std::string_view userPwd,
                                    std::string_view fileIdSeed);

    /// True while strings and streams are to be encrypted.
    bool isOn() const { return m_settings.protectionOn != 0; }
    /// The computed settings (read by the encryption dictionary and by tests).
    const SecuritySettings& settings() const { return m_settings; }
    /// The held RC4 key schedule.
    const Rc4Cache& rc4Cache() const { return m_rc4Cache; }

    /// The RC4 key of an object. An `objectNumber` of 0 stands for `currentObject`, the object
    /// being written, and receives that number.
    std::string GetObjectKey(int32_t& objectNumber, int32_t currentObject) const;

    /// RC4 through this handler's cache; `lastIndex` 0 means all of `data`, -1 nothing.
    std::optional<std::string> ApplyRc4(std::string_view key, std::string_view data, int32_t lastIndex);

    /// All of `data` encrypted with the key of an object (0: `currentObject`, written back).
    /// Used for literal strings and streams; does not look at `protectionOn`.
    std::string encryptForObject(std::string_view data, int32_t& objectNumber, int32_t currentObject);

    /// What Abort does to these groups: protection off and the cached key forgotten. The keys and
    /// entries stay, unused while protection is off.
    void abort();
    /// Turns protection on again with the keys and entries computed before abort(); a new
    /// document begun on the same object keeps the caller's protection this way.
    void resume() { m_settings.protectionOn = -1; }

    /// The one line of the encryption dictionary object (without its line feed): /Filter, /O and /U
    /// as escaped (not encrypted) literal strings, /P, and /V /R (/Length) by key length.
    std::string encryptionDictionary() const;

private:
    SecuritySettings m_settings;
    Rc4Cache m_rc4Cache;
};

}  // namespace foliomat
