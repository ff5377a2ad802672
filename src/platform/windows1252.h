/// @file The Windows-1252 code page, both ways.
#pragma once

namespace korvel {

/// The character a Windows-1252 byte stands for. The five bytes the code page
/// leaves undefined stand for the control characters of the same number, so
/// that every byte sequence survives a round trip.
char16_t fromWindows1252(unsigned char byte);

/// The Windows-1252 byte for a character, or -1 when the code page has none.
int toWindows1252(char32_t c);

} // namespace korvel
