/*
 * Builds the log dialog and fills its list from a tab-separated log file, walking the lines
 * backwards and inserting a heading whenever the entries pass into an older age group. The file is
 * read at the end of construction, so entries logged later do not appear. Saving asks for a path,
 * announces it by signal and leaves the writing to the engine. Clearing empties the list and
 * announces that by signal. The engine may be null, in which case the log name comes from a static
 * lookup.
 */
#include "src/Applications/Ostrane/WatchFolder/WatchFolderLogViewer.h"

#include "Util/Widgets/AlertBox.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolder.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolderConstants.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolderLogRows.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tavrin {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("Tavrin::WatchFolderLogViewer", text); }
// The form's fixed texts are looked up under the class name without its namespace, messages under
// the qualified name. A text moved from one helper to the other loses its translation unless the
// catalogue moves with it.
QString FormTr(const char* text) { return QCoreApplication::translate("WatchFolderLogViewer", text); }

QString Heading(int group)
{
    switch (group) {
    case 0:
        return Tr("Today");
    case 1:
        return Tr("Yesterday");
    case 2:
        return Tr("Last 7 days");
    default:
        return Tr("More than a week ago");
    }
}

QPushButton* Button(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

WatchFolderLogViewer::WatchFolderLogViewer(WatchFolder::WatchFolder* engine, QWidget* parent,
                                           SaveNameChooser chooseSaveName)
    : QDialog(parent), m_engine(engine), m_chooseSaveName(std::move(chooseSaveName))
{
    setObjectName("WatchFolderLogViewer");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(FormTr("Watch Folder Log"));
    resize(560, 365);
    setMinimumWidth(380);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->setContentsMargins(17, 28, 17, 12);
    auto* label = new QLabel(FormTr("View all the events performed in Watch Folder mode"), this);
    label->setObjectName("label");
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* group = new QGroupBox(this);
    group->setObjectName("groupBox");
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->setSpacing(0);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(group);
    m_list->setObjectName("logWidget");
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    groupLayout->addWidget(m_list);
    layout->addWidget(group, 1);
    auto* buttons = new QHBoxLayout;
    m_clear = Button("clear", FormTr("Clear Log"), this);
    m_save = Button("save", FormTr("Save Log"), this);
    m_close = Button("close", FormTr("Close"), this);
    buttons->addWidget(m_clear);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    connect(m_clear, &QPushButton::clicked, this, &WatchFolderLogViewer::OnClearLog);
    connect(m_save, &QPushButton::clicked, this, &WatchFolderLogViewer::OnSaveLog);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because filling needs the list and also sets the state of the save button.
    Fill(m_engine ? m_engine->LogFilename() : WatchFolder::WatchFolder::GetLogFilename());
}

void WatchFolderLogViewer::Fill(const QString& logFile)
{
    QFile file(logFile);
    QStringList lines;
    if (file.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(file.readAll()).split('\n');
    const QDate today = QDate::currentDate();
    // Lower than every group, so the first accepted entry always gets a heading.
    int current = -1;
    int row = 0;
    // Headings and entries share one row counter and so stay in insertion order. The size hint
    // must be copied to the item, because a list does not size its rows from the widgets placed in
    // them.
    const auto insert = [this, &row](QWidget* widget) {
        auto* item = new QListWidgetItem;
        item->setSizeHint(widget->sizeHint());
        m_list->insertItem(row++, item);
        m_list->setItemWidget(item, widget);
    };
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QStringList fields = line->split('\t');
        // Accepts only level, time and text. This drops the empty piece after a final newline, and
        // also a line whose text contains a tab.
        if (fields.size() != 3)
            continue;
        const QDateTime when = QDateTime::fromString(fields[1], "dd-MM-yyyy hh:mm:ss");
        // An unreadable time counts as today, and its date and time columns stay empty.
        const qint64 days = when.isValid() ? when.date().daysTo(today) : 0;
        // Zero days or a future date gives group 0, one day gives 1, two to seven days give 2, and
        // eight or more give 3.
        const int group = days < 1 ? 0 : days < 2 ? 1 : days < 8 ? 2 : 3;
        // Groups only move towards older ones: after "Yesterday", an out-of-order entry from today
        // stays under that heading. A group without entries gets none.
        if (group > current) {
            current = group;
            insert(new WatchFolderLogSeparator(Heading(group)));
        }
        QString text = fields[2];
        if (text.endsWith('\r'))
            text.chop(1);
        insert(new WatchFolderLogString(when.toString("dd-MM-yyyy"), when.toString("hh:mm:ss"), text, fields[0]));
    }
    m_save->setEnabled(m_list->count() > 0);
}

void WatchFolderLogViewer::OnSaveLog()
{
    const QString folder = m_engine ? m_engine->GetWatchFolder() : QString();
    const QString proposal = folder + QDir::separator() + LOGFILE;
    QString path = m_chooseSaveName
        ? m_chooseSaveName(this, proposal)
        : QFileDialog::getSaveFileName(this, Tr("Where do you want to save the Log?"), proposal,
                                       Tr("Text file (*.txt)"));
    if (path.isEmpty())
        return;
    // A name such as "log" becomes "log.txt", while "log.csv" is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += ".txt";
    emit SaveLog(path);
    if (m_engine && !m_engine->OnSaveLog(path))
        Util::AlertBox::Exec(Util::AlertBox::Error, QString(),
                             Tr("The log could not be saved to %1").arg(QDir::toNativeSeparators(path)),
                             QMessageBox::Ok, this);
}

// Removes the rows and leaves the log itself to whoever handles the signal. With no rows left
// there is nothing to save.
void WatchFolderLogViewer::OnClearLog()
{
    m_list->clear();
    m_save->setEnabled(false);
    emit ClearLog();
}

}  // namespace Tavrin
