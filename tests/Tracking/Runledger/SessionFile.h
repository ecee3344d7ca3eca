#pragma once
// Reads and arranges a session file the way another run of the program would see it.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace Tracking::Test {

class SessionFile {
public:
    // <data home>/<application>/Tavrin/transvelor 23.1.0/<executable base name>.ini
    static QString PathFor(const QString& dataHome, const QString& application, const QString& executableBaseName);
    // The file of this test program under the given data home.
    static QString OwnPath(const QString& dataHome);

    explicit SessionFile(QString path);

    const QString& Path() const { return m_path; }
    QStringList Groups() const;
    QStringList Keys(const QString& group) const;
    QString Value(const QString& key) const;
    bool Contains(const QString& key) const;

    // Writes the keys (relative to group) and syncs.
    void Write(const QString& group, std::initializer_list<std::pair<QString, QString>> values) const;

private:
    QString m_path;
};

}  // namespace Tracking::Test
