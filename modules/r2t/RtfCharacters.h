#pragma once

// Character classes of RTF and its map files, fixed to ASCII whatever the process locale.

inline bool IsAsciiLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool IsDecimalDigit(int c) {
    return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit of either case, or -1.
inline int HexDigitValue(int c) {
    if (IsDecimalDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
