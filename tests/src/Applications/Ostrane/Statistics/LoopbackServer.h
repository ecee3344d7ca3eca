/*
 * Lets a test point a sender at a local address, then look at what was sent. FakeLinks supplies
 * the address from LoopbackServer::Url, the server collects the raw bytes, and Parts splits the
 * body using the boundary from the Content-Type header. The server needs a running event loop, and
 * its buffer is never cleared, so use one server per request examined.
 */
#pragma once
// A links manager of the test's own, an HTTP server on 127.0.0.1 that keeps each request,
// and a reader of multipart bodies.
#include "App/Links/ILinksManager.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace Tavrin::Test {

class FakeLinks : public App::ILinksManager {
public:
    // A key that was not set gives an empty string.
    QString GetUrl(URLKeys key) const override { return urls.value(key); }
    QString GetUrl(const QString& name) const override { return names.value(name); }
    void OpenUrl(URLKeys) const override {}
    void OpenUrl(const QString& nameOrUrl) const override { opened << nameOrUrl; }
    QString GenerateUrl(const QString& u, const QMap<QString, QString>&) const override { return u; }
    QMap<int, QString> urls;
    QMap<QString, QString> names;    // link keys by name
    mutable QStringList opened;      // what was asked to open, as given
};

// An HTTP server on 127.0.0.1 that keeps each request and answers 200, or never answers.
class LoopbackServer : public QObject {
public:
    explicit LoopbackServer(bool answer) : m_answer(answer)
    {
        // With no port given the system picks a free one, which Url then reads back.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            ++connections;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // A request may arrive in several pieces, so the whole buffer is examined again
                // after each read.
                request += socket->readAll();
                const int end = request.indexOf("\r\n\r\n");
                if (end < 0 || !m_answer)
                    return;
                const QByteArray head = request.left(end).toLower();
                const int at = head.indexOf("content-length:");
                // 15 is the length of "content-length:". If it is the last header, no line end is
                // found and the negative length makes mid take the rest.
                const int length = at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toInt();
                // The 4 skips the blank line. Answering before the body is complete would close
                // the connection during the upload.
                if (request.size() - end - 4 >= length) {
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                    socket->disconnectFromHost();
                }
            });
        });
    }
    QString Url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path); }
    QByteArray Header(const QByteArray& name) const
    {
        for (const QByteArray& line : request.left(request.indexOf("\r\n\r\n")).split('\n'))
            if (line.toLower().startsWith(name.toLower() + ":"))
                return line.mid(name.size() + 1).trimmed();
        return {};
    }
    // Call this only once the headers have arrived, since the offset assumes that the blank line
    // was found.
    QByteArray Body() const { return request.mid(request.indexOf("\r\n\r\n") + 4); }

    QByteArray request;
    int connections = 0;

private:
    QTcpServer m_server;
    bool m_answer;
};

// The parts of a multipart body by their form name.
inline std::map<QByteArray, QByteArray> Parts(const QByteArray& body, const QByteArray& boundary)
{
    std::map<QByteArray, QByteArray> parts;
    const QByteArray marker = "--" + boundary;
    std::vector<QByteArray> pieces;
    for (int at = body.indexOf(marker); at >= 0;) {
        const int next = body.indexOf(marker, at + marker.size());
        // The piece after the closing marker has no headers and is skipped below.
        pieces.push_back(body.mid(at + marker.size(), next < 0 ? -1 : next - at - marker.size()));
        at = next;
    }
    for (const QByteArray& part : pieces) {
        const int end = part.indexOf("\r\n\r\n");
        const int name = part.indexOf("name=\"");
        if (end < 0 || name < 0)
            continue;
        const QByteArray key = part.mid(name + 6, part.indexOf('"', name + 6) - name - 6);
        parts[key] = part.mid(end + 4).chopped(2);  // the CRLF before the next boundary
    }
    return parts;
}

}  // namespace Tavrin::Test
