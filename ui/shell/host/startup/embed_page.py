#!/usr/bin/env python3
"""Turns the page's built files into generated C++: the application context
(identity, policy, the bundle's script hash source), the file table with
content types and the default window icon.

usage: embed_page.py IDENTITY_JSON DIST_DIR OUTPUT_CPP

Fails (exit 1, one message) when the files are not the document, one script
bundle, one style sheet and the two fonts; when the document's policy is not
the context's; when the document holds inline script; or when the document
refers to assets it does not ship.
"""
import base64
import hashlib
import html.parser
import json
import os
import re
import sys

import app_icon

HASH = r"[A-Za-z0-9]+"
EXPECTED = {
    "bundle": re.compile(rf"assets/index-{HASH}\.js"),
    "style": re.compile(rf"assets/index-{HASH}\.css"),
    "inter": re.compile(rf"assets/inter-variable-latin-{HASH}\.woff2"),
    "dm_sans": re.compile(rf"assets/dm-sans-700-latin-{HASH}\.woff2"),
    "document": re.compile(r"index\.html"),
}
CONTENT_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".woff2": "font/woff2",
}


class EmbedError(Exception):
    pass


def page_files(dist):
    found = {}
    for root, _dirs, names in os.walk(dist):
        for name in names:
            rel = os.path.relpath(os.path.join(root, name), dist).replace(os.sep, "/")
            kinds = [k for k, pattern in EXPECTED.items() if pattern.fullmatch(rel)]
            if not kinds:
                raise EmbedError(f"unexpected file in the page build: {rel}")
            if kinds[0] in found:
                raise EmbedError(f"two files of one kind in the page build: {found[kinds[0]]}, {rel}")
            found[kinds[0]] = rel
    missing = sorted(set(EXPECTED) - set(found))
    if missing:
        raise EmbedError("the page build lacks: " + ", ".join(missing))
    return found


class DocumentReader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.policies = []
        self.scripts = []  # (attributes, text)
        self.stylesheets = []
        self.inline_handlers = []
        self._in_script = None

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        for key, value in attrs:
            if key.startswith("on"):
                self.inline_handlers.append(f"{tag} {key}")
            if value and value.strip().lower().startswith("javascript:"):
                self.inline_handlers.append(f"{tag} {key}")
        if tag == "meta" and (attributes.get("http-equiv") or "").lower() == "content-security-policy":
            self.policies.append(attributes.get("content") or "")
        if tag == "script":
            self._in_script = [attributes, ""]
            self.scripts.append(self._in_script)
        if tag == "link" and "stylesheet" in (attributes.get("rel") or "").split():
            self.stylesheets.append(attributes)

    def handle_endtag(self, tag):
        if tag == "script":
            self._in_script = None

    def handle_data(self, data):
        if self._in_script is not None:
            self._in_script[1] += data


def check_document(text, policy, files):
    reader = DocumentReader()
    reader.feed(text)
    reader.close()
    if reader.policies != [policy]:
        raise EmbedError("the document's Content-Security-Policy differs from the application's: "
                         + repr(reader.policies))
    if reader.inline_handlers:
        raise EmbedError("the document has inline script: " + ", ".join(reader.inline_handlers))
    for attributes, body in reader.scripts:
        if "src" not in attributes or body.strip():
            raise EmbedError("the document has inline script")
    sources = [a.get("src") for a, _ in reader.scripts]
    if sources != ["./" + files["bundle"]]:
        raise EmbedError(f"the document's scripts {sources} are not the bundle {files['bundle']}")
    if reader.scripts[0][0].get("type") != "module":
        raise EmbedError("the bundle is not loaded as a module script")
    targets = [a.get("href") for a in reader.stylesheets]
    if targets != ["./" + files["style"]]:
        raise EmbedError(f"the document's style sheets {targets} are not {files['style']}")


APPLICATION_ICON_SIDE = 48


def window_icon():
    """The default window icon: the application's icon at 16 x 16 (RGBA)."""
    icon = app_icon.draw(16)
    assert len(icon) == 1024
    return icon


def application_icon():
    """The application's icon at 48 x 48 (RGBA), for notifications where the
    icon theme has none of that name."""
    return app_icon.draw(APPLICATION_ICON_SIDE)


def cpp_string(text):
    safe = bytes(b for b in range(0x20, 0x7F) if b not in b'"\\')
    # A hex escape ends the literal piece, so no later digit joins it.
    return '"' + "".join(chr(b) if b in safe else f'\\x{b:02x}""' for b in text.encode()) + '"'


def cpp_bytes(name, data):
    lines = []
    for start in range(0, len(data), 24):
        lines.append("    " + ",".join(f"0x{b:02x}" for b in data[start:start + 24]) + ",")
    return f"const std::uint8_t {name}[{max(len(data), 1)}] = {{\n" + "\n".join(lines) + "\n};\n"


def generate(identity, dist):
    files = page_files(dist)
    contents = {}
    for kind, rel in files.items():
        with open(os.path.join(dist, rel), "rb") as f:
            contents[kind] = f.read()
    try:
        document = contents["document"].decode("utf-8")
    except UnicodeDecodeError as error:
        raise EmbedError(f"the document is not UTF-8: {error}")
    policy = identity["content_security_policy"]
    check_document(document, policy, files)
    digest = base64.b64encode(hashlib.sha256(contents["bundle"]).digest()).decode()
    hash_source = f"'sha256-{digest}'"
    assert len(hash_source) == 53

    out = ["// Generated by embed_page.py from the page build; do not edit.",
           '#include "host/startup/generated_page.hpp"', "", "namespace larkspire::host::generated {",
           "namespace {", ""]
    table = []
    for index, (kind, rel) in enumerate(sorted(files.items(), key=lambda item: item[1])):
        name = f"file_{index}"
        out.append(cpp_bytes(name, contents[kind]))
        ctype = CONTENT_TYPES[os.path.splitext(rel)[1]]
        table.append(f"    platform::PageFile{{{cpp_string('/' + rel)}, {cpp_string(ctype)}, "
                     f"std::span<const std::uint8_t>({name}, {len(contents[kind])})}},")
    out.append(cpp_bytes("icon", window_icon()))
    out.append(cpp_bytes("large_icon", application_icon()))
    out.append("} // namespace\n")
    strings = {
        "product_name": identity["product_name"],
        "version_text": identity["version"],
        "identifier": identity["identifier"],
        "package_name": identity["package_name"],
        "package_description": identity["package_description"],
        "frontend_dist": identity["frontend_dist"],
        "content_security_policy": policy,
        "document_script_hash": hash_source,
    }
    for key, value in strings.items():
        out.append(f"const std::string_view {key} = {cpp_string(value)};")
    icons = ", ".join(cpp_string(p) for p in identity["installer_icons"])
    out.append(f"const std::array<std::string_view, {len(identity['installer_icons'])}> "
               f"installer_icons = {{{icons}}};")
    out.append(f"const std::array<platform::PageFile, {len(table)}> page_files = {{{{")
    out += table
    out.append("}};")
    out.append("const std::span<const std::uint8_t, platform::window_icon_bytes> "
               "default_window_icon(icon, platform::window_icon_bytes);")
    out.append(f"const int application_icon_side = {APPLICATION_ICON_SIDE};")
    out.append("const std::span<const std::uint8_t> application_icon(large_icon);")
    out.append("\n} // namespace larkspire::host::generated")
    return "\n".join(out) + "\n"


def main(argv):
    identity_path, dist, output = argv[1:4]
    with open(identity_path, encoding="utf-8") as f:
        identity = json.load(f)
    try:
        text = generate(identity, dist)
    except EmbedError as error:
        print(f"embed_page.py: {error}", file=sys.stderr)
        return 1
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
