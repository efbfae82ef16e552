#!/usr/bin/env python3
"""Writes a C++ source file that holds one text file as a std::string_view.

usage: embed_text.py INPUT OUTPUT QUALIFIED_NAME
The header that declares QUALIFIED_NAME (e.g. larkspire::host::bridge_script)
is the caller's; the text is kept byte for byte.
"""
import sys


def main() -> int:
    source, output, qualified = sys.argv[1:4]
    with open(source, "rb") as f:
        data = f.read()
    data.decode("utf-8")  # the text must be UTF-8
    *namespace, name = qualified.split("::")
    # Hex escapes keep every byte as it is, whatever the file holds.
    chunks = []
    for start in range(0, len(data), 64):
        piece = data[start:start + 64]
        chunks.append('    "' + "".join(f"\\x{b:02x}" for b in piece) + '"')
    body = "\n".join(chunks) if chunks else '    ""'
    text = (
        "// Generated from " + source.split("/")[-1] + "; do not edit.\n"
        "#include <string_view>\n\n"
        f"namespace {'::'.join(namespace)} {{\n\n"
        f"extern const std::string_view {name};\n"
        f"const std::string_view {name}{{\n{body},\n    {len(data)}}};\n\n"
        "}\n"
    )
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
