#pragma once
// What the process writes to its standard error while a call runs, for tests that hold the
// console quiet.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace Tavrin::Test {

template <class F>
QByteArray StandardErrorWhile(F&& call)
{
    QTemporaryDir dir;
    const QString capture = QDir(dir.path()).filePath("stderr.txt");
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    FILE* file = std::fopen(QFile::encodeName(capture).constData(), "w");
    if (saved < 0 || !file)
        return "cannot capture";
    dup2(fileno(file), STDERR_FILENO);
    call();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(file);
    QFile read(capture);
    read.open(QIODevice::ReadOnly);
    return read.readAll();
}

}  // namespace Tavrin::Test
