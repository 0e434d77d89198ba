#!/usr/bin/env python3
"""Writes the character-set map files of the RTF reader.

Each map names, for the bytes of one character set, the standard character the byte stands for.
The general maps follow the code pages of the four RTF character sets (ansi: Windows-1252,
mac: Mac OS Roman, pc: code page 437, pca: code page 850); the symbol maps follow the layout of
the Symbol font, which is the same under every set. Run from this folder to rewrite the files.
"""

import re

ascii_names = {
    ' ': 'space', '!': 'exclam', '"': 'quotedbl', '#': 'numbersign', '$': 'dollar',
    '%': 'percent', '&': 'ampersand', "'": 'quoteright', '(': 'parenleft', ')': 'parenright',
    '*': 'asterisk', '+': 'plus', ',': 'comma', '-': 'hyphen', '.': 'period', '/': 'slash',
    '0': 'zero', '1': 'one', '2': 'two', '3': 'three', '4': 'four', '5': 'five', '6': 'six',
    '7': 'seven', '8': 'eight', '9': 'nine', ':': 'colon', ';': 'semicolon', '<': 'less',
    '=': 'equal', '>': 'greater', '?': 'question', '@': 'at', '[': 'bracketleft',
    '\\': 'backslash', ']': 'bracketright', '^': 'asciicircum', '_': 'underscore',
    '`': 'quoteleft', '{': 'braceleft', '|': 'bar', '}': 'braceright', '~': 'asciitilde',
}
for c in 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz':
    ascii_names[c] = c

# Characters beyond ASCII, by code point.
other_names = {
    0x00A0: 'nobrkspace', 0x00A1: 'exclamdown', 0x00A2: 'cent', 0x00A3: 'sterling',
    0x00A4: 'currency', 0x00A5: 'yen', 0x00A6: 'brokenbar', 0x00A7: 'section',
    0x00A8: 'dieresis', 0x00A9: 'copyright', 0x00AA: 'ordfeminine', 0x00AB: 'guillemotleft',
    0x00AC: 'logicalnot', 0x00AD: 'opthyphen', 0x00AE: 'registered', 0x00AF: 'macron',
    0x00B0: 'degree', 0x00B1: 'plusminus', 0x00B2: 'twosuperior', 0x00B3: 'threesuperior',
    0x00B4: 'acute', 0x00B5: 'mu', 0x00B6: 'paragraph', 0x00B7: 'periodcentered',
    0x00B8: 'cedilla', 0x00B9: 'onesuperior', 0x00BA: 'ordmasculine', 0x00BB: 'guillemotright',
    0x00BC: 'onequarter', 0x00BD: 'onehalf', 0x00BE: 'threequarters', 0x00BF: 'questiondown',
    0x00C0: 'Agrave', 0x00C1: 'Aacute', 0x00C2: 'Acircumflex', 0x00C3: 'Atilde',
    0x00C4: 'Adieresis', 0x00C5: 'Aring', 0x00C6: 'AE', 0x00C7: 'Ccedilla', 0x00C8: 'Egrave',
    0x00C9: 'Eacute', 0x00CA: 'Ecircumflex', 0x00CB: 'Edieresis', 0x00CC: 'Igrave',
    0x00CD: 'Iacute', 0x00CE: 'Icircumflex', 0x00CF: 'Idieresis', 0x00D0: 'Eth',
    0x00D1: 'Ntilde', 0x00D2: 'Ograve', 0x00D3: 'Oacute', 0x00D4: 'Ocircumflex',
    0x00D5: 'Otilde', 0x00D6: 'Odieresis', 0x00D7: 'multiply', 0x00D8: 'Oslash',
    0x00D9: 'Ugrave', 0x00DA: 'Uacute', 0x00DB: 'Ucircumflex', 0x00DC: 'Udieresis',
    0x00DD: 'Yacute', 0x00DE: 'Thorn', 0x00DF: 'germandbls', 0x00E0: 'agrave',
    0x00E1: 'aacute', 0x00E2: 'acircumflex', 0x00E3: 'atilde', 0x00E4: 'adieresis',
    0x00E5: 'aring', 0x00E6: 'ae', 0x00E7: 'ccedilla', 0x00E8: 'egrave', 0x00E9: 'eacute',
    0x00EA: 'ecircumflex', 0x00EB: 'edieresis', 0x00EC: 'igrave', 0x00ED: 'iacute',
    0x00EE: 'icircumflex', 0x00EF: 'idieresis', 0x00F0: 'eth', 0x00F1: 'ntilde',
    0x00F2: 'ograve', 0x00F3: 'oacute', 0x00F4: 'ocircumflex', 0x00F5: 'otilde',
    0x00F6: 'odieresis', 0x00F7: 'divide', 0x00F8: 'oslash', 0x00F9: 'ugrave',
    0x00FA: 'uacute', 0x00FB: 'ucircumflex', 0x00FC: 'udieresis', 0x00FD: 'yacute',
    0x00FE: 'thorn', 0x00FF: 'ydieresis',
    0x0131: 'dotlessi', 0x0141: 'Lslash', 0x0142: 'lslash', 0x0152: 'OE', 0x0153: 'oe',
    0x0160: 'Scaron', 0x0178: 'Ydieresis', 0x0192: 'florin',
    0x02C6: 'circumflex', 0x02C7: 'caron', 0x02D8: 'breve', 0x02D9: 'dotaccent',
    0x02DA: 'ring', 0x02DB: 'ogonek', 0x02DC: 'tilde', 0x02DD: 'hungarumlaut',
    0x0393: 'Gamma', 0x0398: 'Theta', 0x03A3: 'Sigma', 0x03A6: 'Phi', 0x03A9: 'Omega',
    0x03B1: 'alpha', 0x03B4: 'delta', 0x03B5: 'epsilon', 0x03C0: 'pi', 0x03C3: 'sigma',
    0x03C4: 'tau', 0x03C6: 'phi',
    0x2013: 'endash', 0x2014: 'emdash', 0x2018: 'quoteleft', 0x2019: 'quoteright',
    0x201A: 'quotesinglbase', 0x201C: 'quotedblleft', 0x201D: 'quotedblright',
    0x201E: 'quotedblbase', 0x2020: 'dagger', 0x2021: 'daggerdbl', 0x2022: 'bullet',
    0x2026: 'ellipsis', 0x2030: 'perthousand', 0x2039: 'guilsinglleft',
    0x203A: 'guilsinglright', 0x2044: 'fraction', 0x2122: 'trademark', 0x2202: 'partialdiff',
    0x2206: 'Delta', 0x220F: 'product', 0x2211: 'Sigma', 0x2212: 'minus', 0x2219: 'bullet',
    0x221A: 'radical', 0x221E: 'infinity', 0x2229: 'intersection', 0x222B: 'integral',
    0x2248: 'approxequal', 0x2260: 'notequal', 0x2261: 'equivalence', 0x2264: 'lessequal',
    0x2265: 'greaterequal', 0x25CA: 'lozenge', 0xF8FF: 'apple', 0xFB01: 'fi', 0xFB02: 'fl',
}
names_by_code = {ord(c): n for c, n in ascii_names.items()}
names_by_code.update(other_names)
names_by_code[0x2126] = 'Omega'

symbol_low = ('space exclam universal numbersign existential percent ampersand suchthat '
              'parenleft parenright mathasterisk mathplus comma mathminus period slash '
              'zero one two three four five six seven eight nine colon semicolon less '
              'mathequal greater question congruent Alpha Beta Chi Delta Epsilon Phi Gamma '
              'Eta Iota vartheta Kappa Lambda Mu Nu Omicron Pi Theta Rho Sigma Tau Upsilon '
              'varsigma Omega Xi Psi Zeta bracketleft therefore bracketright perpendicular '
              'underscore radicalex alpha beta chi delta epsilon phi gamma eta iota varphi '
              'kappa lambda mu nu omicron pi theta rho sigma tau upsilon varpi omega xi psi '
              'zeta braceleft bar braceright mathtilde').split()
symbol_high = ('varUpsilon minute lessequal fraction infinity florin club diamond heart spade '
               'arrowboth arrowleft arrowup arrowright arrowdown degree plusminus second '
               'greaterequal multiply proportional partialdiff bullet divide notequal '
               'equivalence approxequal ellipsis arrowvertex arrowhorizex carriagereturn aleph '
               'Ifraktur Rfraktur weierstrass circlemultiply circleplus emptyset intersection '
               'union propersuperset reflexsuperset notsubset propersubset reflexsubset element '
               'notelement angle gradient registered copyright trademark product radical '
               'dotmath logicalnot logicaland logicalor arrowdblboth arrowdblleft arrowdblup '
               'arrowdblright arrowdbldown lozenge angleleft registersans copyrightsans '
               'trademarksans').split()
symbol_after = {0xF1: 'angleright', 0xF2: 'integral'}


def general_map(codec):
    entries = {}
    for byte in range(0x20, 0x100):
        try:
            char = bytes([byte]).decode(codec)
        except UnicodeDecodeError:
            continue
        name = names_by_code.get(ord(char))
        if name is not None:
            entries[byte] = name
    return entries


def symbol_map():
    entries = dict(zip(range(0x20, 0x7F), symbol_low))
    entries.update(zip(range(0xA1, 0xA1 + len(symbol_high)), symbol_high))
    entries.update(symbol_after)
    return entries


def write(file_name, title, entries, known):
    with open(file_name, 'w') as out:
        out.write('# %s\n# standard character name, byte value\n' % title)
        for byte in sorted(entries):
            name = entries[byte]
            assert name in known, name
            out.write('%s 0x%02X\n' % (name, byte))


def main():
    with open('../StandardCharacterNames.cpp') as names_file:
        known = set(re.findall(r'^    "([^"]+)",$', names_file.read(), re.M))
    sets = {'ansi': ('cp1252', 'Windows-1252'), 'mac': ('mac_roman', 'Mac OS Roman'),
            'pc': ('cp437', 'code page 437'), 'pca': ('cp850', 'code page 850')}
    for name, (codec, title) in sets.items():
        write(name + '-gen', 'RTF character set %s: %s' % (name, title), general_map(codec),
              known)
        write(name + '-sym', 'RTF character set %s: the Symbol font' % name, symbol_map(),
              known)


if __name__ == '__main__':
    main()
