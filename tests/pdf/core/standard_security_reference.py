#!/usr/bin/env python3
"""Reference of the PDF standard security handler (revisions 2 and 3, RC4), written
independently from the C++ code as an oracle for its tests.

Usage: standard_security_reference.py MODE OWNER_HEX USER_HEX ID_HEX [OBJECT ...]

MODE holds the PDF permission bits (4, 8, 16, 32; with 4096 also 256..2048) and 4096 for
128-bit keys. Passwords and the first file identifier are given in hexadecimal ("-" for
empty). Prints, one per line: "O <hex>", "U <hex>", "key <hex>", "P <decimal>" and, for each
object number asked for, "object <n> <hex key>".
"""
import hashlib
import struct
import sys

PAD = bytes.fromhex("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A")


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256
        s[i], s[j] = s[j], s[i]
    i = j = 0
    out = bytearray()
    for byte in data:
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) % 256])
    return bytes(out)


def md5(data):
    return hashlib.md5(data).digest()


def pad(password):
    return (password + PAD)[:32]


def permission_value(mode, revision):
    # Bits 1-2 clear, 7-8 set; revision 2 sets bits 9-32, revision 3 bits 13-32.
    if revision == 3:
        return struct.unpack("<i", struct.pack("<I", 0xFFFFF0C0 | (mode & 0xF3C)))[0]
    return struct.unpack("<i", struct.pack("<I", 0xFFFFFFC0 | (mode & 0x3C)))[0]


def owner_entry(owner, user, revision, n):
    # Algorithm 3.3.
    h = md5(pad(owner if owner else user))
    if revision == 3:
        for _ in range(50):
            h = md5(h)
    key = h[:n]
    x = rc4(key, pad(user))
    if revision == 3:
        for i in range(1, 20):
            x = rc4(bytes(b ^ i for b in key), x)
    return x


def file_key(user, o, p, file_id, revision, n):
    # Algorithm 3.2.
    h = md5(pad(user) + o + struct.pack("<i", p) + file_id)
    if revision == 3:
        for _ in range(50):
            h = md5(h[:n])
    return h[:n]


def user_entry(key, file_id, revision):
    # Algorithms 3.4 and 3.5 (the last 16 bytes of revision 3 are arbitrary padding: blanks).
    if revision == 2:
        return rc4(key, PAD)
    x = rc4(key, md5(PAD + file_id))
    for i in range(1, 20):
        x = rc4(bytes(b ^ i for b in key), x)
    return x + b" " * 16


def object_key(key, number):
    # Algorithm 3.1, generation 0.
    return md5(key + struct.pack("<I", number)[:3] + b"\0\0")[: min(len(key) + 5, 16)]


def unhex(text):
    return b"" if text == "-" else bytes.fromhex(text)


def main():
    mode = int(sys.argv[1])
    owner, user, file_id = (unhex(a) for a in sys.argv[2:5])
    revision, n = (3, 16) if mode & 4096 else (2, 5)
    p = permission_value(mode, revision)
    o = owner_entry(owner, user, revision, n)
    key = file_key(user, o, p, file_id, revision, n)
    print("O", o.hex().upper())
    print("U", user_entry(key, file_id, revision).hex().upper())
    print("key", key.hex().upper())
    print("P", p)
    for number in sys.argv[5:]:
        print("object", number, object_key(key, int(number)).hex().upper())


if __name__ == "__main__":
    main()
