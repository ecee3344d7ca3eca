/*
 * Lets the user check tracks in a pop-up and sends the result when the pop-up hides.
 * Ui_StreamsPanel builds the fixed frame; setItems() fills it with one row per track, and
 * positions in m_streams are the indexes used everywhere else. Clicks pass through
 * OnCheckBoxClicked(), which enforces the limit and keeps "No audio" in step, while hideEvent()
 * validates and emits. The limit should be set before setItems(), which derives the group's
 * exclusive mode from it, and the choice after, since setItems() clears the track checks.
 */
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ComboBoxForMediaStreams/StreamsPanel.h"

#include "Gui/ExtendedLabel.h"
#include "Gui/MFrame.h"
#include "Gui/StyleHelpers.h"
#include "Util/Widgets/AlertBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <algorithm>

namespace Tavrin {

namespace {
// Layouts start with margins and spacing taken from the style; this removes both and returns the
// layout, so it can wrap the new expression.
template <class Box>
Box* Zero(Box* box)
{
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    return box;
}
}  // namespace

void Ui_StreamsPanel::SetupUI(QWidget* panel)
{
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("StreamsPanel"));
    container = new GUI::MFrame(panel, QStringLiteral("container"));
    selectStreamsFrame = new GUI::MFrame(container, QStringLiteral("selectStreamsFrame"));
    selectStreamsLabel = new QLabel(selectStreamsFrame);
    selectStreamsLabel->setObjectName(QStringLiteral("selectStreamsLabel"));
    auto* select = Zero(new QHBoxLayout(selectStreamsFrame));
    select->addWidget(selectStreamsLabel);
    select->addStretch();

    scrollAreaFrame = new GUI::MFrame(container, QStringLiteral("scrollAreaFrame"));
    scrollArea = new QScrollArea(scrollAreaFrame);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    // Names too wide for the panel are elided by their labels instead of scrolled.
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollAreaWidget = new GUI::MFrame(nullptr, QStringLiteral("scrollAreaWidget"));
    outerLayout = Zero(new QVBoxLayout(scrollAreaWidget));
    // Has no parent yet; the StreamsPanel constructor nests it in outerLayout, below "No audio".
    streamsLayout = Zero(new QVBoxLayout);
    streamsLayout->setSpacing(16);
    // The scroll area takes ownership of the widget, which was created without a parent. Its
    // layout is already in place, as QScrollArea requires.
    scrollArea->setWidget(scrollAreaWidget);
    auto* scroll = Zero(new QHBoxLayout(scrollAreaFrame));
    scroll->addWidget(scrollArea);

    applyToAllFrame = new GUI::MFrame(container, QStringLiteral("applyToAllFrame"));
    descriptionLabel = new QLabel(applyToAllFrame);
    descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    descriptionLabel->setWordWrap(true);
    // The text includes the preset's name, which plain text shows literally even if it contains
    // markup characters.
    descriptionLabel->setTextFormat(Qt::PlainText);
    descriptionLabel->hide();
    applyToAllCheck = new QCheckBox(applyToAllFrame);
    applyToAllCheck->setObjectName(QStringLiteral("applyToAllCheck"));
    // Stays disabled until OnCheckBoxClicked() accepts a click, so an untouched choice cannot be
    // applied to all.
    applyToAllCheck->setEnabled(false);
    applyToAllCheck->setFocusPolicy(Qt::NoFocus);
    auto* apply = Zero(new QVBoxLayout(applyToAllFrame));
    apply->addStretch();
    apply->addWidget(descriptionLabel);
    apply->addWidget(applyToAllCheck);

    auto* box = Zero(new QVBoxLayout(container));
    box->addWidget(selectStreamsFrame);
    box->addWidget(scrollAreaFrame);
    box->addStretch();
    box->addWidget(applyToAllFrame);
    auto* top = Zero(new QVBoxLayout(panel));
    top->addStretch();
    top->addWidget(container);
    Retranslate(panel);
}

void Ui_StreamsPanel::Retranslate(QWidget* panel)
{
    panel->setWindowTitle(QString());
    applyToAllCheck->setText(QCoreApplication::translate("StreamsPanel", "Apply to all"));
    selectStreamsLabel->setText(QCoreApplication::translate("StreamsPanel", "Select audio tracks"));
}

StreamsPanel::StreamsPanel(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui_StreamsPanel>()), m_alert([](const QString& text) {
          Util::AlertBox::Exec(Util::AlertBox::Error, QString(), text, QMessageBox::NoButton);
      })
{
    m_ui->SetupUI(this);
    m_noAudio = new QCheckBox(this);
    m_noAudio->setObjectName(QStringLiteral("noAudioCheckBox"));
    m_noAudio->setFocusPolicy(Qt::NoFocus);
    // Adding the box to the layout moves it from the panel into the scroll area's widget, so it
    // scrolls with the tracks.
    m_ui->outerLayout->addWidget(m_noAudio);
    m_ui->outerLayout->addSpacing(16);
    m_ui->outerLayout->addLayout(m_ui->streamsLayout);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(false);
    m_group->addButton(m_noAudio);
    connect(m_noAudio, &QCheckBox::clicked, this, [this] { OnCheckBoxClicked(m_noAudio); });
    // Qt closes a pop-up window on a click outside it, and the resulting hide event is what
    // commits the choice.
    setWindowFlags(Qt::Popup);
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    GUI::SetRoundedProperty(this);
    GUI::RoundWidgetCorners(this);
}

StreamsPanel::~StreamsPanel() = default;

const Ui_StreamsPanel& StreamsPanel::GetUi() const { return *m_ui; }
QCheckBox* StreamsPanel::GetNoAudioCheckBox() const { return m_noAudio; }
const QList<StreamsPanel::StreamData>& StreamsPanel::GetStreams() const { return m_streams; }
void StreamsPanel::SetAlertRunner(AlertRunner runner) { m_alert = std::move(runner); }

// Mapping "no limit" to the largest int lets callers compare counts with no special case.
int StreamsPanel::EffectiveLimit() const { return m_limit > 0 ? m_limit : 2147483647; }

void StreamsPanel::setItems(const QStringList& names)
{
    // Translated here, before the same-tracks check, so a call with unchanged names still picks up
    // the current language.
    m_noAudio->setText(QCoreApplication::translate("Tavrin::StreamsPanel", "No audio"));
    if (names.size() == m_streams.size() &&
        std::equal(names.begin(), names.end(), m_streams.begin(),
                   [](const QString& name, const StreamData& stream) { return name == stream.name; })) {
        // The same tracks: the panel as a new one would be, without making its rows again
        // (every refresh of the row did, and laid the window out anew).
        CheckOnly({});
        m_group->setExclusive(EffectiveLimit() == 1);
        RefreshLimitMessage();
        return;
    }
    // takeAt() hands back the layout item but does not delete its widget, so both are deleted by
    // hand. The final stretch has neither layout nor widget, and deleting its null widget is
    // harmless. The pointers in m_streams dangle from here until the clear() below.
    while (auto* child = m_ui->streamsLayout->takeAt(0)) {
        if (auto* row = child->layout()) {
            while (auto* inner = row->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete child->widget();
        delete child;
    }
    m_streams.clear();
    delete m_group;
    m_group = new QButtonGroup(this);
    // A QButtonGroup starts exclusive; it is relaxed while boxes are added and set to its final
    // mode once all rows exist.
    m_group->setExclusive(false);
    m_group->addButton(m_noAudio);
    for (const auto& name : names) {
        StreamData data;
        data.name = name;
        data.checkBox = new QCheckBox(m_ui->scrollAreaWidget);
        data.checkBox->setObjectName(QStringLiteral("audioStreamCheckBox"));
        data.checkBox->setFocusPolicy(Qt::NoFocus);
        data.label = new Gui::ExtendedLabel(m_ui->scrollAreaWidget);
        data.label->setObjectName(QStringLiteral("audioStreamLabel"));
        data.label->SetElideMode(Gui::ExtendedLabel::ElideRight);
        data.label->SetOriginalText(name);
        data.label->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        QCheckBox* box = data.checkBox;
        // Uses clicked, not toggled: setChecked() calls made by this class then do not re-enter
        // the handler.
        connect(box, &QCheckBox::clicked, this, [this, box] { OnCheckBoxClicked(box); });
        // A click on the name goes through the box's click(), so it follows the same path as a
        // click on the box.
        connect(data.label, &Gui::ExtendedLabel::clicked, box, &QCheckBox::click);
        auto* row = Zero(new QHBoxLayout);
        row->setSizeConstraint(QLayout::SetFixedSize);
        row->addWidget(data.checkBox);
        row->addSpacing(8);
        row->addWidget(data.label);
        row->addStretch();
        m_ui->streamsLayout->addLayout(row);
        m_streams.push_back(data);
        m_group->addButton(box);
    }
    // Exclusive exactly when one track is allowed at this moment.
    m_group->setExclusive(EffectiveLimit() == 1);
    m_ui->streamsLayout->addStretch();
    m_ui->scrollAreaWidget->adjustSize();
    RefreshLimitMessage();
}

// Makes the tracks at these positions the checked ones, leaving "No audio" to the caller. The
// group is relaxed meanwhile because an exclusive group refuses to uncheck its checked button, so
// clearing would fail. The range check also covers m_lastValid, whose positions may come from a
// longer, earlier list.
void StreamsPanel::CheckOnly(const QVector<int>& indexes)
{
    const bool exclusive = m_group->exclusive();
    m_group->setExclusive(false);
    for (auto& s : m_streams)
        s.checkBox->setChecked(false);
    for (int i : indexes)
        if (i >= 0 && i < m_streams.size())
            m_streams[i].checkBox->setChecked(true);
    m_group->setExclusive(exclusive);
}

// Entries that are not numbers or lie out of range are dropped: with two tracks, 0, 5 and "x"
// leave only 0.
void StreamsPanel::setCurrentIndexes(const QList<QVariant>& indexes)
{
    QVector<int> valid;
    for (const auto& v : indexes) {
        bool ok = false;
        const int i = v.toInt(&ok);
        if (ok && i >= 0 && i < m_streams.size())
            valid.push_back(i);
    }
    CheckOnly(valid);
    if (!valid.isEmpty()) {
        m_noAudio->setChecked(false);
    } else if (!m_noAudio->isChecked()) {
        // Unlike setChecked(true), click() runs OnCheckBoxClicked(), so this also marks the choice
        // as changed and enables "Apply to all".
        m_noAudio->click();
    }
    // For an audio-only preset an empty choice is not recorded, so the earlier fallback survives.
    if (!valid.isEmpty() || !m_onlyAudio)
        m_lastValid = valid;
}

// Unchecks nothing: with two tracks checked and a limit of 1 it returns false and leaves the
// correction to the caller.
bool StreamsPanel::setLimitOfStreams(int limit)
{
    m_limit = limit;
    RefreshLimitMessage();
    return countOfCheckedItems() <= EffectiveLimit();
}

// Adds a track to the choice instead of replacing it; in an exclusive group Qt unchecks the
// previous one.
void StreamsPanel::setCurrentIndex(int index)
{
    if (index >= 0 && index < m_streams.size())
        m_streams[index].checkBox->setChecked(true);
}

// Takes effect at the next limit message, so it is set before setLimitOfStreams() or setItems().
void StreamsPanel::setPresetName(const QString& name) { m_presetName = name; }

void StreamsPanel::setOnlyAudioAvailable(bool onlyAudio)
{
    m_onlyAudio = onlyAudio;
    m_noAudio->setVisible(!onlyAudio);
}

// The copies carry pointers to the row widgets, valid until setItems() rebuilds the rows.
QList<StreamsPanel::StreamData> StreamsPanel::getSelectedItems() const
{
    QList<StreamData> selected;
    for (const auto& s : m_streams)
        if (s.checkBox->isChecked())
            selected.push_back(s);
    return selected;
}

int StreamsPanel::countOfCheckedItems() const { return getSelectedItems().size(); }

QVector<int> StreamsPanel::GetCheckedIndexes() const
{
    QVector<int> indexes;
    for (int i = 0; i < m_streams.size(); ++i)
        if (m_streams[i].checkBox->isChecked())
            indexes.push_back(i);
    return indexes;
}

// Shown only when the limit can bite: a limit of 2 is mentioned for three tracks but not for two.
void StreamsPanel::RefreshLimitMessage()
{
    const int limit = EffectiveLimit();
    if (limit < m_streams.size()) {
        m_ui->descriptionLabel->setText(
            QCoreApplication::translate("StreamsPanel", "Maximum audio track supported by %1: %2").arg(m_presetName).arg(limit));
        m_ui->descriptionLabel->setVisible(true);
    } else {
        m_ui->descriptionLabel->setVisible(false);
    }
}

// Runs after Qt has toggled the box, so the count below includes the click.
void StreamsPanel::OnCheckBoxClicked(QCheckBox* sender)
{
    m_changed = true;
    if (sender == m_noAudio) {
        // Clicking a checked "No audio" has just unchecked it; this restores it, so it is left
        // only by choosing a track.
        m_noAudio->setChecked(true);
        CheckOnly({});
    } else {
        m_noAudio->setChecked(false);
    }
    const int checked = countOfCheckedItems();
    if (checked > EffectiveLimit()) {
        // With a limit of 3 and three tracks checked, a fourth click counts 4 and is taken back.
        // At a limit of 1 an exclusive group does the switching itself.
        if (EffectiveLimit() != 1)
            sender->setChecked(false);
        return;
    }
    // Unchecking the last track means no audio. An audio-only preset stays empty for now, and
    // hideEvent() deals with it.
    if (checked == 0 && !m_onlyAudio)
        m_noAudio->setChecked(true);
    m_ui->applyToAllCheck->setEnabled(true);
}

// Commits the choice. The row's own change is emitted before the request for all items, and hiding
// comes last, whether or not anything was sent.
void StreamsPanel::hideEvent(QHideEvent* event)
{
    if (m_changed) {
        QVector<int> indexes = GetCheckedIndexes();
        if (indexes.isEmpty() && m_onlyAudio) {
            // An audio preset needs a track: the empty choice is never sent; the panel
            // goes back to the last valid one.
            CheckOnly(m_lastValid);
            // The choice is already restored when the alert opens, so events handled while it
            // blocks see a valid panel.
            m_alert(QCoreApplication::translate("QObject", "At least one audio stream should be selected for audio preset."));
        } else {
            m_lastValid = indexes;
            emit currentIndexesChanged(indexes);
            if (m_ui->applyToAllCheck->isChecked()) {
                emit ApplyAudioToAll(indexes);
                m_ui->applyToAllCheck->setChecked(false);
            }
        }
    }
    emit hiding();
    QWidget::hideEvent(event);
}

void StreamsPanel::paintEvent(QPaintEvent* event)
{
    adjustSize();
    QWidget::paintEvent(event);
}

void StreamsPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->Retranslate(this);
    QWidget::changeEvent(event);
}

}  // namespace Tavrin
