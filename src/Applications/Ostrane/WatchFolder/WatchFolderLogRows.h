#pragma once
// The rows of the watch-folder log viewer: an age heading, and one entry whose level the
// style sheet colours through the logLevel property. Texts are shown as plain text.
#include <QString>
#include <QWidget>

class QLabel;

namespace Tavrin {

class WatchFolderLogSeparator : public QWidget {
    Q_OBJECT
public:
    WatchFolderLogSeparator(const QString& title, QWidget* parent = nullptr);
    QString Title() const;

private:
    QLabel* m_age;
};

class WatchFolderLogString : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString logLevel READ LogLevel WRITE SetLogLevel)
public:
    WatchFolderLogString(const QString& date, const QString& time, const QString& text, const QString& level,
                         QWidget* parent = nullptr);
    QString LogLevel() const { return m_level; }
    void SetLogLevel(const QString& level);
    QString Date() const;
    QString Time() const;
    QString Details() const;

private:
    QLabel* m_date;
    QLabel* m_time;
    QLabel* m_details;
    QString m_level;
};

}  // namespace Tavrin
