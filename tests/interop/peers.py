#!/usr/bin/python3
"""Strict XML parsers and writers of other implementations, for tests/peers_test.cpp.

Run with Debian's own python3 (/usr/bin/python3), which sees Debian's lxml.

  peers.py read PARSER FILE...
      Reads each file with PARSER and prints, per file, a line "== FILE" followed by what was
      read, or by one line "REFUSED reason" when the parser refuses the document. What was
      read is one line per element ("E depth name"), then one per attribute in the order of
      their names, as canonical XML gives them ("A depth name value"), then one per text
      that is not only white space ("T depth value"). Names and values are shown as the
      bytes of their UTF-8 form, printable ASCII as it is, a backslash doubled, every other
      byte as \\xHH.
      Parsers:
        expat    Python's expat binding (xml.parsers.expat), without namespaces
        lxml     lxml over libxml2, default options (no huge input)
        lxml-huge
                 lxml with huge_tree=True (libxml2's option for huge input)
        xmllint  libxml2's xmllint --c14n --nonet; its canonical form is read back with expat,
                 which carries what xmllint read unchanged

  peers.py write SOURCE TARGET
      Writes each document SOURCE/NAME.xml again as the peers write it, in the encodings and
      under the encoding names they use (TARGET/NAME.STYLE.xml), and prints the files written
      (rewrite.py writes the styles of Python's standard library alone).
      Styles:
        lxml-utf16le, lxml-utf16be   lxml, UTF-16 without a byte-order mark, declared
                                     UTF-16LE / UTF-16BE
        lxml-utf16                   lxml, UTF-16 with a byte-order mark
        lxml-ISO8859-1, lxml-US-ASCII, lxml-windows-1252, lxml-UTF8
                                     lxml under those encoding names
        et-utf16le, et-utf16be       ElementTree, UTF-16 without a byte-order mark
        et-ISO8859-1, et-cp1252, et-UTF8
                                     ElementTree under those encoding names
        xmllint-UTF-16LE, xmllint-ISO8859-1, xmllint-windows-1252
                                     xmllint --encode
"""

import io
import subprocess
import sys
import xml.etree.ElementTree as ET
import xml.parsers.expat

import lxml.etree

import rewrite  # beside this script


def _show(text):
    out = []
    for byte in text.encode("utf-8", "surrogateescape"):
        if byte == 0x5C:
            out.append("\\\\")
        elif 0x20 <= byte < 0x7F:
            out.append(chr(byte))
        else:
            out.append("\\x%02x" % byte)
    return "".join(out)


def _is_blank(text):
    return text.strip(" \t\r\n") == ""


def _expat_lines(data):
    lines = []
    depth = [0]
    text = []

    def flush():
        joined = "".join(text)
        if not _is_blank(joined):
            lines.append("T %d %s" % (depth[0], _show(joined)))
        del text[:]

    def start(name, attributes):
        flush()
        depth[0] += 1
        lines.append("E %d %s" % (depth[0], _show(name)))
        pairs = sorted(zip(attributes[0::2], attributes[1::2]))
        for name, value in pairs:
            lines.append("A %d %s %s" % (depth[0], _show(name), _show(value)))

    def end(name):
        flush()
        depth[0] -= 1

    parser = xml.parsers.expat.ParserCreate()
    parser.ordered_attributes = True
    parser.StartElementHandler = start
    parser.EndElementHandler = end
    parser.CharacterDataHandler = text.append
    parser.Parse(data, True)
    return lines


def _lxml_lines(element, depth=1):
    lines = ["E %d %s" % (depth, _show(element.tag))]
    for name, value in sorted(element.attrib.items()):
        lines.append("A %d %s %s" % (depth, _show(name), _show(value)))
    if element.text is not None and not _is_blank(element.text):
        lines.append("T %d %s" % (depth, _show(element.text)))
    for child in element:
        lines.extend(_lxml_lines(child, depth + 1))
        if child.tail is not None and not _is_blank(child.tail):
            lines.append("T %d %s" % (depth, _show(child.tail)))
    return lines


def read_file(parser, path):
    with open(path, "rb") as f:
        data = f.read()
    try:
        if parser == "expat":
            return _expat_lines(data)
        if parser in ("lxml", "lxml-huge"):
            huge = parser == "lxml-huge"
            options = lxml.etree.XMLParser(resolve_entities=False, huge_tree=huge)
            return _lxml_lines(lxml.etree.fromstring(data, options))
        if parser == "xmllint":
            run = subprocess.run(["xmllint", "--c14n", "--nonet", path], capture_output=True)
            if run.returncode != 0:
                return ["REFUSED " + _show(run.stderr.decode("utf-8", "replace").splitlines()[0])]
            return _expat_lines(run.stdout)
    except (xml.parsers.expat.ExpatError, lxml.etree.XMLSyntaxError) as e:
        return ["REFUSED " + _show(str(e))]
    raise SystemExit("unknown parser " + parser)


def _lxml_styles(path):
    root = lxml.etree.parse(path).getroot()
    for style, encoding in (("lxml-utf16le", "UTF-16LE"), ("lxml-utf16be", "UTF-16BE"),
                            ("lxml-utf16", "UTF-16"), ("lxml-ISO8859-1", "ISO8859-1"),
                            ("lxml-US-ASCII", "US-ASCII"), ("lxml-windows-1252", "windows-1252"),
                            ("lxml-UTF8", "UTF8")):
        yield style, lxml.etree.tostring(root, encoding=encoding, xml_declaration=True)


def _et_styles(path):
    root = ET.parse(path).getroot()
    for style, encoding in (("et-utf16le", "UTF-16LE"), ("et-utf16be", "UTF-16BE"),
                            ("et-ISO8859-1", "ISO8859-1"), ("et-cp1252", "cp1252"),
                            ("et-UTF8", "UTF8")):
        out = io.BytesIO()
        ET.ElementTree(root).write(out, encoding=encoding, xml_declaration=True)
        yield style, out.getvalue()


def _xmllint_styles(path):
    for encoding in ("UTF-16LE", "ISO8859-1", "windows-1252"):
        run = subprocess.run(["xmllint", "--nonet", "--encode", encoding, path],
                             capture_output=True, check=True)
        yield "xmllint-" + encoding, run.stdout


def _peer_styles(path):
    yield from _lxml_styles(path)
    yield from _et_styles(path)
    yield from _xmllint_styles(path)


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "read":
        for path in sys.argv[3:]:
            print("== " + path)
            for line in read_file(sys.argv[2], path):
                print(line)
    elif len(sys.argv) == 4 and sys.argv[1] == "write":
        rewrite.write_all(sys.argv[2], sys.argv[3], _peer_styles)
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
