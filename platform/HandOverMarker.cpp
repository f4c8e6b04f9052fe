#include "platform/HandOverMarker.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <algorithm>

namespace daybrook {

namespace {

// No line an older client writes into a marker begins so: theirs say
// "done", "Finished writing request to server" or "this was saved by the
// client on ...".
constexpr std::string_view NamingStart = "marks ";
// The line: NamingStart, the length, then this, then 64 hex digits.
constexpr std::string_view HashStart = " bytes, SHA-256 ";
constexpr std::size_t HexDigits = 64;

std::string_view firstLine(std::string_view text)
{
    return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

std::string markerLineFor(std::string_view bytes)
{
    const QByteArray hash =
        QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                 QCryptographicHash::Sha256)
            .toHex();
    return std::string(NamingStart) + std::to_string(bytes.size()) + std::string(HashStart) +
           hash.toStdString() + "\r\n";
}

MarkerKind markerKind(std::string_view marker)
{
    const std::size_t start = std::min(marker.size(), NamingStart.size());
    if (marker.substr(0, start) != NamingStart.substr(0, start)) return MarkerKind::Older;
    // The line is whole once its digits are all there: a cut one names no
    // bytes at all.
    const std::string_view line = firstLine(marker);
    const auto hash = line.find(HashStart);
    const bool whole =
        hash != std::string_view::npos && line.size() == hash + HashStart.size() + HexDigits;
    return whole ? MarkerKind::Naming : MarkerKind::Unfinished;
}

bool markerNames(std::string_view marker, std::string_view bytes)
{
    if (markerKind(marker) != MarkerKind::Naming) return false;
    const std::string line = markerLineFor(bytes);
    return firstLine(marker) == firstLine(line);
}

}  // namespace daybrook
