#!/usr/bin/env python3
"""Prints the version resource of a Windows program (what Explorer's Properties show in
Details): "FixedFileVersion=A.B.C.D", "FixedProductVersion=A.B.C.D", then one "Key=Value"
line per string. Exits 1, saying why, when the file has no version resource.
Usage: versioninfo.py FILE.exe"""
import struct
import sys

RT_VERSION = 16
FIXED_SIGNATURE = 0xFEEF04BD


def fail(why):
    sys.exit("%s: %s" % (sys.argv[1], why))


def resource_data(pe):
    """The bytes of the first RT_VERSION resource, or None."""
    if pe[:2] != b"MZ":
        fail("not a Windows program")
    header = struct.unpack_from("<I", pe, 0x3C)[0]
    if pe[header:header + 4] != b"PE\0\0":
        fail("not a Windows program")
    sections, optional_size = struct.unpack_from("<H12xH", pe, header + 6)
    optional = header + 24
    magic = struct.unpack_from("<H", pe, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva, resource_size = struct.unpack_from("<II", pe, directories + 2 * 8)
    if resource_size == 0:
        return None
    table = optional + optional_size
    spans = []
    for i in range(sections):
        size, rva, _, raw = struct.unpack_from("<IIII", pe, table + 40 * i + 8)
        spans.append((rva, max(size, 1), raw))

    def offset(rva):
        for start, size, raw in spans:
            if start <= rva < start + size:
                return raw + rva - start
        fail("a resource outside every section")

    root = offset(resource_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", pe, directory + 12)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", pe, directory + 16 + 8 * i)
            yield ident, target

    # Type, then name, then language: the first of each under RT_VERSION.
    node = None
    for ident, target in entries(root):
        if ident == RT_VERSION and target & 0x80000000:
            node = root + (target & 0x7FFFFFFF)
    if node is None:
        return None
    for _ in range(2):
        children = list(entries(node))
        if not children:
            return None
        target = children[0][1]
        node = root + (target & 0x7FFFFFFF)
        if not target & 0x80000000:
            break
    data_rva, data_size = struct.unpack_from("<II", pe, node)
    start = offset(data_rva)
    return pe[start:start + data_size]


def blocks(data, start, end):
    """The version blocks between start and end: (key, value bytes, text?, children span)."""
    while start + 6 <= end:
        length, value_length, kind = struct.unpack_from("<HHH", data, start)
        if length == 0:
            break
        key_end = start + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[start + 6:key_end].decode("utf-16-le")
        value_start = (key_end + 2 + 3) & ~3
        value_bytes = value_length * 2 if kind == 1 else value_length
        value = data[value_start:value_start + value_bytes]
        children = ((value_start + value_bytes + 3) & ~3, start + length)
        yield key, value, kind == 1, children
        start = (start + length + 3) & ~3


def version(ms, ls):
    return "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)


def main():
    with open(sys.argv[1], "rb") as f:
        pe = f.read()
    data = resource_data(pe)
    if not data:
        fail("no version resource")
    top = list(blocks(data, 0, len(data)))
    if not top or top[0][0] != "VS_VERSION_INFO":
        fail("a damaged version resource")
    _, fixed, _, (start, end) = top[0]
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != FIXED_SIGNATURE:
        fail("a version resource without its fixed part")
    print("FixedFileVersion=" + version(file_ms, file_ls))
    print("FixedProductVersion=" + version(product_ms, product_ls))
    for key, _, _, (table_start, table_end) in blocks(data, start, end):
        if key != "StringFileInfo":
            continue
        for _, _, _, (strings_start, strings_end) in blocks(data, table_start, table_end):
            for name, value, text, _ in blocks(data, strings_start, strings_end):
                if text:
                    print("%s=%s" % (name, value.decode("utf-16-le").rstrip("\0")))


main()
