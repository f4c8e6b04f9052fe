#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace daybrook {

// The [colour] section of the settings file: for each kind a "<kind>_ForeColor"
// and a "<kind>_BackColor" key. A colour is 0x00BBGGRR (red in the lowest
// byte), stored as decimal ("15791348") or as hexadecimal after "&H"
// ("&HF0F4F4").

struct FactoryColour {
    const char* key;
    const char* text;
};
// The fourteen factory keys in the order they are written.
extern const FactoryColour FactoryColours[14];
// The factory value of a key of the table; nothing for any other key.
std::optional<std::int32_t> factoryColour(const std::string& key);

// A colour text as a 32-bit signed value: decimal (rounded, halves to even) or
// "&H" and up to eight hexadecimal digits (so "&HFFFFFFFF" is -1). Nothing for
// an empty or non-numeric text or one outside the 32-bit range.
std::optional<std::int32_t> colourFromText(const std::string& text);

// Writes the fourteen factory keys into [colour] of glbIniFile, over whatever
// stands there; the keyword keys are left alone. A failed write is not
// reported.
void WriteDefaultColours();

}  // namespace daybrook
