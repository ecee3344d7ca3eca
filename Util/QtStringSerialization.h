#pragma once
// Qt values (QFont, QColor) as text: their QDataStream form at stream version 18, written
// as hexadecimal digits, two per byte, high nibble first. Decoding takes either case and
// throws std::invalid_argument on anything that is not such text.
#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <stdexcept>
#include <string>

namespace Tavrin::Util {

constexpr int kStringSerializationStreamVersion = 18;  // QDataStream::Qt_5_12

template <class T>
std::string SerializeToString(const T& value)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        stream.setVersion(kStringSerializationStreamVersion);
        stream << value;
    }
    return bytes.toHex().toUpper().toStdString();
}

template <class T>
T DeserializeFromString(const std::string& text)
{
    if (text.size() % 2 != 0)
        throw std::invalid_argument("Not hexadecimal text: odd number of digits");
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw std::invalid_argument("Not hexadecimal text");
    QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(text));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    stream.setVersion(kStringSerializationStreamVersion);
    T value{};
    stream >> value;
    return value;
}

}  // namespace Tavrin::Util
