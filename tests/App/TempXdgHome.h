/*
 * The constructor makes each folder and then exports its path, so code under test must look up its
 * folders after this object is built; the folders go with it.
 */
#pragma once
// Points HOME and the XDG folders at a fresh temporary folder for one test.
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Tavrin::Test {

class TempXdgHome {
public:
    TempXdgHome()
    {
        EXPECT_TRUE(m_dir.isValid());
        Set("HOME", "home");
        Set("XDG_CONFIG_HOME", "home/.config");
        Set("XDG_STATE_HOME", "home/.local/state");
        Set("XDG_DATA_HOME", "home/.local/share");
        Set("XDG_RUNTIME_DIR", "run");
        // The XDG rules want the runtime folder to be accessible to its owner only, while mkpath
        // leaves the mode to the umask.
        QFile::setPermissions(Path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString Path(const QString& relative = {}) const { return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative); }

private:
    void Set(const char* name, const QString& relative)
    {
        QDir().mkpath(Path(relative));
        qputenv(name, QFile::encodeName(Path(relative)));
    }

    QTemporaryDir m_dir;
};

}  // namespace Tavrin::Test
