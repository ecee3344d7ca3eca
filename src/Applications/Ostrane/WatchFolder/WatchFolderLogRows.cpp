/*
 * Builds the two kinds of row that the log list shows, each a fixed-height widget laid out around
 * plain labels. The labels hold the texts themselves, so the getters read them back from there.
 * Only an entry's level is kept as a member, because the style sheet reads it as a property.
 */
#include "src/Applications/Ostrane/WatchFolder/WatchFolderLogRows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace Tavrin {

namespace {
QLabel* PlainLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Set before the text, since a label left on automatic detection would render a log text
    // containing something like <b> as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}
}  // namespace

WatchFolderLogSeparator::WatchFolderLogSeparator(const QString& title, QWidget* parent) : QWidget(parent)
{
    setObjectName("WatchFolderLogSeparator");
    resize(892, 33);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 10, 18, 10);
    m_age = PlainLabel("age", title, this);
    layout->addWidget(m_age);
    auto* line = new QFrame(this);
    line->setObjectName("line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line, 1);
}

QString WatchFolderLogSeparator::Title() const { return m_age->text(); }

WatchFolderLogString::WatchFolderLogString(const QString& date, const QString& time, const QString& text,
                                           const QString& level, QWidget* parent)
    : QWidget(parent)
{
    setObjectName("WatchFolderLogString");
    resize(901, 17);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 2, 18, 2);
    m_date = PlainLabel("date", date, this);
    m_date->setFixedWidth(80);
    m_time = PlainLabel("time", time, this);
    m_time->setFixedWidth(80);
    m_details = PlainLabel("details", text, this);
    layout->addWidget(m_date);
    layout->addWidget(m_time);
    layout->addWidget(m_details, 1);
    SetLogLevel(level);
}

void WatchFolderLogString::SetLogLevel(const QString& level)
{
    // The new level has to be stored before the repolish, which reads it back through the
    // property. Qt does not re-evaluate style sheet selectors when a property changes, so without
    // unpolish and polish the row would keep its old colours.
    m_level = level;
    style()->unpolish(this);
    style()->polish(this);
}

QString WatchFolderLogString::Date() const { return m_date->text(); }
QString WatchFolderLogString::Time() const { return m_time->text(); }
QString WatchFolderLogString::Details() const { return m_details->text(); }

}  // namespace Tavrin
