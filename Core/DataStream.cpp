/*
 * Implements the in-memory and file byte streams. Inputs give their content once: after a
 * successful ReadAll, the next returns an empty string. File output gathers everything in a
 * buffer, and Flush writes it through QSaveFile, which replaces the target only on commit.
 */
#include "Core/DataStream.h"

#include "Core/IOException.h"

#include <QFile>
#include <QSaveFile>

#include <glog/logging.h>

namespace Tavrin::Core {

std::shared_ptr<DataInputString> DataInputString::Create(std::string text)
{
    return std::make_shared<DataInputString>(std::move(text));
}

std::string DataInputString::ReadAll()
{
    std::string rest = m_text.substr(m_pos);
    m_pos = m_text.size();
    return rest;
}

std::shared_ptr<DataInputFile> DataInputFile::Create(const ioPath& path)
{
    return std::make_shared<DataInputFile>(path);
}

// The open is only an early check: the file is closed again on return, so ReadAll opens it anew
// and can still fail.
DataInputFile::DataInputFile(const ioPath& path) : m_path(path)
{
    QFile file(m_path.toQString());
    if (!file.open(QIODevice::ReadOnly))
        TAVRIN_THROW(IOException, "Cannot open '" + m_path.utf8string() + "': " + file.errorString().toStdString());
}

std::string DataInputFile::ReadAll()
{
    if (m_consumed)
        return std::string();
    QFile file(m_path.toQString());
    if (!file.open(QIODevice::ReadOnly))
        TAVRIN_THROW(IOException, "Cannot open '" + m_path.utf8string() + "': " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        TAVRIN_THROW(IOException, "Cannot read '" + m_path.utf8string() + "': " + file.errorString().toStdString());
    // Set only after a complete read, so a call that threw can be repeated.
    m_consumed = true;
    return bytes.toStdString();
}

std::shared_ptr<DataOutputFile> DataOutputFile::Create(const ioPath& path)
{
    return std::make_shared<DataOutputFile>(path);
}

DataOutputFile::DataOutputFile(const ioPath& path) : m_path(path) {}

DataOutputFile::~DataOutputFile()
{
    // With nothing written since the last Flush, the target is left untouched.
    if (!m_dirty)
        return;
    try {
        // An exception must not leave a destructor, so a failure is only logged.
        Flush();
    } catch (const std::exception& e) {
        LOG(ERROR) << "Unwritten data lost for " << m_path << ": " << e.what();
    }
}

void DataOutputFile::Flush()
{
    // A failed flush is reported to its caller once; the destructor does not retry it.
    m_dirty = false;
    QSaveFile file(m_path.toQString());
    if (!file.open(QIODevice::WriteOnly))
        TAVRIN_THROW(IOException, "Cannot create '" + m_path.utf8string() + "': " + file.errorString().toStdString());
    // The buffer is kept after a flush, so writing "a", flushing, writing "b" and flushing again
    // leaves "ab" in the file.
    const auto size = static_cast<qint64>(m_buffer.size());
    if (file.write(m_buffer.data(), size) != size || !file.commit())
        TAVRIN_THROW(IOException, "Cannot write '" + m_path.utf8string() + "': " + file.errorString().toStdString());
}

}  // namespace Tavrin::Core
