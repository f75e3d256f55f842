#!/usr/bin/env python3
"""The version resource of a Windows program, for the installer's upgrade test.

    pe-version.py get <exe>           prints the file version (a.b.c.d); fails when the fixed
                                      version and the FileVersion text disagree
    pe-version.py set <exe> <a.b.c.d> writes that version into the fixed version, FileVersion and
                                      ProductVersion (texts of the same length only)

The resource is found by its contents (its UTF-16 key VS_VERSION_INFO, the fixed version's
signature right after it, the texts' keys after that), not by walking the program's sections:
enough for a program whose resource the build wrote. The program's code may hold the same
signature as a constant, and the texts' keys as literals, before the resource.
"""
import struct
import sys

SIGNATURE = struct.pack("<I", 0xFEEF04BD)


def fixed_at(data):
    key = "VS_VERSION_INFO\0".encode("utf-16-le")
    at = data.find(key)
    if at < 0 or data.find(key, at + 1) >= 0:
        sys.exit("pe-version: no single version resource in the file")
    # The fixed version follows the key, aligned to 32 bits.
    fixed = data.find(SIGNATURE, at + len(key), at + len(key) + 8)
    if fixed < 0:
        sys.exit("pe-version: the version resource has no fixed version")
    return fixed


def text_at(data, key, after):
    """Where the value of the version text `key` starts, and its length in bytes (without NUL)."""
    needle = (key + "\0").encode("utf-16-le")
    at = data.find(needle, after)
    if at < 0:
        sys.exit("pe-version: no %s text in the version resource" % key)
    start = at + len(needle)
    while data[start:start + 2] == b"\0\0":  # padding to the value's 32-bit boundary
        start += 2
    end = start
    while data[end:end + 2] != b"\0\0":
        end += 2
    return start, end - start


def get(data):
    at = fixed_at(data)
    ms, ls = struct.unpack_from("<II", data, at + 8)
    fixed = "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    start, size = text_at(data, "FileVersion", at)
    text = data[start:start + size].decode("utf-16-le")
    if text != fixed:
        sys.exit("pe-version: the fixed version %s and the FileVersion text %s disagree" % (fixed, text))
    return fixed


def set_version(data, version):
    parts = [int(p) for p in version.split(".")]
    if len(parts) != 4 or any(p < 0 or p > 0xFFFF for p in parts):
        sys.exit("pe-version: %r is not a.b.c.d" % version)
    ms, ls = parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]
    at = fixed_at(data)
    struct.pack_into("<IIII", data, at + 8, ms, ls, ms, ls)
    new = version.encode("utf-16-le")
    for key in ("FileVersion", "ProductVersion"):
        start, size = text_at(data, key, at)
        if size != len(new):
            sys.exit("pe-version: %s %s is not as long as %s" % (
                key, data[start:start + size].decode("utf-16-le"), version))
        data[start:start + size] = new


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("get", "set") or (sys.argv[1] == "set") != (len(sys.argv) == 4):
        sys.exit(__doc__)
    with open(sys.argv[2], "rb") as f:
        data = bytearray(f.read())
    if sys.argv[1] == "get":
        print(get(data))
        return
    set_version(data, sys.argv[3])
    with open(sys.argv[2], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
