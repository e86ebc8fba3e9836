"""What the tool's reports do with the characters a reader cannot see."""
import unicodedata


def with_invisible_escaped(text):
    """`text` with each invisible character (a format character, a C1
    control, U+2028, U+2029) as its escape, as the HTML page and the
    spreadsheet CSV show it."""
    out = ""
    for c in text:
        hidden = (unicodedata.category(c) == "Cf" or 0x80 <= ord(c) <= 0x9F
                  or c in "\u2028\u2029")
        out += ("\\U%08X" if ord(c) > 0xFFFF else "\\u%04X") % ord(c) \
            if hidden else c
    return out
