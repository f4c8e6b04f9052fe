#include "almanor/views/modDiary.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/modConfig.h"
#include "platform/TextConv.h"

namespace daybrook {

const FactoryColour FactoryColours[14] = {
    {"normal_ForeColor", "0"},   {"normal_BackColor", "&HF0F4F4"},
    {"multi_ForeColor", "0"},    {"multi_BackColor", "&HC0C0FF"},
    {"heading_ForeColor", "0"},  {"heading_BackColor", "11518402"},
    {"weekend_ForeColor", "0"},  {"weekend_BackColor", "&HE0E9E9"},
    {"spanning_ForeColor", "0"}, {"spanning_BackColor", "&HC0C0C0"},
    {"today_ForeColor", "0"},    {"today_BackColor", "&HF0F4F4"},
    {"PCFile_ForeColor", "0"},   {"PCFile_BackColor", "&HF0F4F4"},
};

std::optional<std::int32_t> factoryColour(const std::string& key)
{
    for (const FactoryColour& f : FactoryColours)
        if (key == f.key) return colourFromText(f.text);
    return std::nullopt;
}

std::optional<std::int32_t> colourFromText(const std::string& raw)
{
    const std::string text = trim(raw);
    if (text.size() > 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
        const std::string digits = text.substr(2);
        if (digits.size() > 8) return std::nullopt;
        std::uint32_t v = 0;
        for (char c : digits) {
            const char lower = char(std::tolower(static_cast<unsigned char>(c)));
            int d;
            if (lower >= '0' && lower <= '9')
                d = lower - '0';
            else if (lower >= 'a' && lower <= 'f')
                d = lower - 'a' + 10;
            else
                return std::nullopt;
            v = v * 16 + std::uint32_t(d);
        }
        return static_cast<std::int32_t>(v);
    }
    // Decimal: the whole text must be a number.
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(d) ||
        d < double(std::numeric_limits<std::int32_t>::min()) - 0.5 ||
        d > double(std::numeric_limits<std::int32_t>::max()) + 0.5)
        return std::nullopt;
    const std::int64_t r = roundHalfEven(d);
    if (r < std::numeric_limits<std::int32_t>::min() ||
        r > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

void WriteDefaultColours()
{
    for (const FactoryColour& f : FactoryColours) WriteINI("colour", f.key, f.text, glbIniFile);
}

}  // namespace daybrook
