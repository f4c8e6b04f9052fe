#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <cstdint>

namespace daybrook {

// Colours arrive as &H00bbggrr numbers, as the settings and callers give them.
constexpr std::uint32_t ToolbarGreen = 0x0000FF00;

inline QColor colourOf(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline void setTextColour(QLabel* label, std::uint32_t bgr)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colourOf(bgr));
    label->setPalette(p);
}

}  // namespace daybrook
