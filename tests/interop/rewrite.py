#!/usr/bin/env python3
"""Writes the documents of one directory again as other XML writers would.

Used by tests/interop_test.cpp: each document the library wrote (SOURCE/NAME.xml) is read
with Python's standard XML library and written anew in several styles (TARGET/NAME.STYLE.xml),
which the test reads back with the library and compares with the records. The names of the
files written are printed, one per line.

Styles:
  et-reversed     ElementTree, every element's attributes in reverse order, no declaration
  et-declaration  ElementTree with an XML declaration naming UTF-8 (single quotes in it)
  et-ascii        ElementTree in US-ASCII: every other character as a character reference
  et-latin1       ElementTree in ISO-8859-1, characters beyond it as character references
  et-utf16        ElementTree in UTF-16 with a byte-order mark
  minidom         minidom, indented, CRLF line ends, comments between the elements and a
                  UTF-8 byte-order mark; minidom writes tab, CR and LF in attribute values
                  as they are, so a reader normalizes them to spaces
  hand            a writer of our own over the parsed tree: single quotes, spaces around
                  '=', hexadecimal character references for tab, CR, LF and all non-ASCII
                  text, CRLF line ends and white space between elements
"""

import os
import sys
import xml.dom.minidom
import xml.etree.ElementTree as ET


def reversed_attributes(element):
    items = list(element.attrib.items())
    element.attrib.clear()
    for name, value in reversed(items):
        element.set(name, value)
    for child in element:
        reversed_attributes(child)


def et_styles(path):
    root = ET.parse(path).getroot()
    yield "et-declaration", _et_document(root, "UTF-8", True)
    yield "et-ascii", ET.tostring(root, encoding="us-ascii")
    yield "et-latin1", ET.tostring(root, encoding="iso-8859-1")
    yield "et-utf16", ET.tostring(root, encoding="utf-16")
    reversed_attributes(root)
    yield "et-reversed", ET.tostring(root, encoding="unicode").encode("utf-8")


def _et_document(root, encoding, declaration):
    import io

    out = io.BytesIO()
    ET.ElementTree(root).write(out, encoding=encoding, xml_declaration=declaration)
    return out.getvalue()


def minidom_style(path):
    document = xml.dom.minidom.parse(path)

    def comment_between(node):
        for child in list(node.childNodes):
            if child.nodeType == child.ELEMENT_NODE:
                node.insertBefore(document.createComment(" before " + child.tagName + " "), child)
                comment_between(child)

    comment_between(document.documentElement)
    document.insertBefore(document.createComment(" written by minidom "), document.documentElement)
    text = document.toprettyxml(indent="\t", newl="\r\n", encoding="utf-8")
    return b"\xef\xbb\xbf" + text


def _hand_escape(value):
    out = []
    for c in value:
        if c == "&":
            out.append("&amp;")
        elif c == "<":
            out.append("&lt;")
        elif c == "'":
            out.append("&apos;")
        elif c in "\t\r\n" or ord(c) > 0x7E:
            out.append("&#x%X;" % ord(c))
        else:
            out.append(c)
    return "".join(out)


def hand_style(path):
    root = ET.parse(path).getroot()
    lines = ["<?xml version = '1.0' encoding = 'utf-8' standalone = 'yes' ?>"]

    def write(element, depth):
        indent = "  " * depth
        attributes = "".join(
            " %s = '%s'" % (name, _hand_escape(value)) for name, value in element.attrib.items()
        )
        children = list(element)
        if not children:
            lines.append("%s<%s%s />" % (indent, element.tag, attributes))
            return
        lines.append("%s<%s%s>" % (indent, element.tag, attributes))
        for child in children:
            write(child, depth + 1)
        lines.append("%s</%s >" % (indent, element.tag))

    write(root, 0)
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def write_all(source, target, styles_of):
    """Writes each SOURCE/NAME.xml as TARGET/NAME.STYLE.xml for every (STYLE, bytes) that
    styles_of(path) gives, and prints the names of the files written."""
    os.makedirs(target, exist_ok=True)
    for name in sorted(os.listdir(source)):
        if not name.endswith(".xml"):
            continue
        path = os.path.join(source, name)
        stem = name[: -len(".xml")]
        for style, data in styles_of(path):
            written = os.path.join(target, "%s.%s.xml" % (stem, style))
            with open(written, "wb") as out:
                out.write(data)
            print(written)


def main():
    def styles_of(path):
        yield from et_styles(path)
        yield "minidom", minidom_style(path)
        yield "hand", hand_style(path)

    write_all(sys.argv[1], sys.argv[2], styles_of)


if __name__ == "__main__":
    main()
