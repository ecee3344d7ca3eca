/*
 * Builds the loading overlay and keeps its counter from disturbing the window's layout.
 * SetLoadedItemCount stores the total, has FitCounter fix the label's size for it and then writes
 * the rich text. The size is measured again when the total changes or when the event filter on the
 * counter sees a new font or style. Progress calls go to the bar, and a click on the cancel button
 * is passed on as Canceled without stopping anything here.
 */
#include "src/Applications/Ostrane/FilePreloading/FilePreloadingWidget.h"

#include "Gui/MFrame.h"
#include "GuiUtil/WidgetUtils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace Tavrin::Converter {
namespace {

QString Tr(const char* text) { return QCoreApplication::translate("FilePreloadingWidget", text); }

// Pads with zeros to two digits and never cuts: 3 gives 03, 120 stays 120.
QString TwoDigits(unsigned long n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// A thin cross in the text colour, brighter while hovered.
QIcon CancelIcon()
{
    QIcon icon;
    for (const auto& [mode, colour] : {std::pair{QIcon::Normal, QColor(0xB4, 0xBA, 0xD0)},
                                       std::pair{QIcon::Active, QColor(0xFF, 0xFF, 0xFF)},
                                       std::pair{QIcon::Disabled, QColor(0x66, 0x6B, 0x7E)}}) {
        // As large as the icon size set on the cancel button, so the strokes are not scaled. The
        // cross runs from 6 to 14, which leaves a margin of 6 on each side.
        QPixmap pixmap(QSize(20, 20));
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(6, 6), QPointF(14, 14));
        painter.drawLine(QPointF(14, 6), QPointF(6, 14));
        // Painting ends before the icon takes its copy, so no painter is still open on the
        // pixmap's shared data.
        painter.end();
        icon.addPixmap(pixmap, mode);
    }
    return icon;
}

}  // namespace

// A QObject so that it can be installed as the counter's event filter. The widgets it points to
// belong to their Qt parents.
struct FilePreloadingWidget::Impl : QObject {
    QLabel* title = nullptr;
    QLabel* counter = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* cancel = nullptr;
    QColor accent;
    unsigned long total = 0;
    unsigned long fittedTotal = 0;  // the total the counter's size was made for; 0: none
    // Kept apart from fittedTotal so that a total of 0 can be fitted as well. It also tells the
    // event filter whether there is a fit to renew.
    bool fitted = false;

    void Retranslate()
    {
        title->setText(Tr("Analyzing files..."));
        cancel->setToolTip(Tr("Cancel loading"));
    }

    QString CounterText(const QString& current, unsigned long all) const
    {
        // The three texts go in with one arg call, so none is searched for place markers of
        // another. With accent #ff0000, 03 of 12 becomes a red 03 followed by /12 in the label's
        // own colour.
        return QStringLiteral("<span style=\"color: %1 \">%2</span>/%3").arg(accent.name(), current, TwoDigits(all));
    }

    // Each loaded file changes the counter; a label that changes its size asks the whole
    // window for a new layout. The counter keeps one fixed size for a total instead: that of
    // its widest number, with the text to the right where it ended before.
    void FitCounter()
    {
        // The usual way out during a run: while the total stays the same, a new current number
        // costs no measuring.
        if (fitted && fittedTotal == total)
            return;
        // The label itself serves as the ruler, so its text is kept here and put back after the
        // loop.
        const QString shown = counter->text();
        // The width of the largest current number, with two as the least because TwoDigits pads: a
        // total of 7 gives 2, 12 gives 2 and 10000 gives 5. A current number above the total could
        // need more room than this.
        const int digits = std::max(2, static_cast<int>(QString::number(total).size()));
        QSize widest;
        // Digits may differ in width in a proportional font, so each is tried in every place. For
        // a total of 120 the samples run from 000/120 to 999/120, and the largest width and height
        // are kept.
        for (char digit = '0'; digit <= '9'; ++digit) {
            counter->setText(CounterText(QString(digits, QLatin1Char(digit)), total));
            widest = widest.expandedTo(counter->sizeHint());
        }
        counter->setText(shown);
        counter->setFixedSize(widest);
        fittedTotal = total;
        fitted = true;
    }

    // The style sheet sets the counter's font when it is polished: the fit is made again.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if ((event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) && fitted) {
            // Cleared first, because FitCounter would otherwise return at once for an unchanged
            // total and keep the size of the old font.
            fitted = false;
            FitCounter();
        }
        // False lets the label handle the event itself as well.
        return false;
    }
};

FilePreloadingWidget::FilePreloadingWidget(QWidget* parent) : QWidget(parent), m_impl(MakePropagateConst<Impl>())
{
    // The widget does not own a style it is given; the style is its child so it goes with it.
    if (QStyle* fusion = QStyleFactory::create("Fusion")) {
        fusion->setParent(this);
        setStyle(fusion);
    }

    auto* mainLayout = new QHBoxLayout(this);
    mainLayout->setObjectName("mainLayout");
    auto* mainFrame = new GUI::MFrame(this, "mainFrame");
    mainLayout->addWidget(mainFrame);

    auto* frameLayout = new QHBoxLayout(mainFrame);
    frameLayout->setObjectName("mainLayoutFrame");
    auto* labelsAndProgressFrame = new GUI::MFrame(mainFrame, "labelsAndProgressFrame");
    auto* cancelButtonFrame = new GUI::MFrame(mainFrame, "cancelButtonFrame");
    frameLayout->addWidget(labelsAndProgressFrame);
    frameLayout->addWidget(cancelButtonFrame);

    auto* labelsAndProgressLayout = new QVBoxLayout(labelsAndProgressFrame);
    labelsAndProgressLayout->setObjectName("labelsAndProgressLayout");
    auto* labelsLayout = new QHBoxLayout;
    labelsLayout->setObjectName("labelsLayout");
    m_impl->title = new QLabel(labelsAndProgressFrame);
    m_impl->title->setObjectName("filesLoadingLabel");
    m_impl->counter = new QLabel(labelsAndProgressFrame);
    m_impl->counter->setObjectName("loadedItemCountLabel");
    m_impl->counter->setTextFormat(Qt::RichText);
    // The fixed size is often wider than the text; aligned right, the total stays in place while
    // the current number changes.
    m_impl->counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Impl is destroyed before the base class deletes the counter; Qt drops a destroyed filter
    // object by itself, so it need not be removed.
    m_impl->counter->installEventFilter(m_impl.get());
    labelsLayout->addWidget(m_impl->title, 0, Qt::AlignBottom);
    labelsLayout->addStretch();
    labelsLayout->addWidget(m_impl->counter, 0, Qt::AlignBottom);
    labelsAndProgressLayout->addLayout(labelsLayout);
    m_impl->progress = new QProgressBar(labelsAndProgressFrame);
    m_impl->progress->setObjectName("fileLoadingProgress");
    m_impl->progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_impl->progress->setTextVisible(false);
    labelsAndProgressLayout->addWidget(m_impl->progress, 0, Qt::AlignTop);

    auto* cancelButtonLayout = new QHBoxLayout(cancelButtonFrame);
    cancelButtonLayout->setObjectName("cancelButtonLayout");
    m_impl->cancel = new QPushButton(cancelButtonFrame);
    m_impl->cancel->setObjectName("fileLoadingCancelButton");
    m_impl->cancel->setIcon(CancelIcon());
    m_impl->cancel->setIconSize(QSize(20, 20));
    cancelButtonLayout->addWidget(m_impl->cancel);

    // Needs the title and the cancel button, so it follows their creation. The counter stays empty
    // until the first SetLoadedItemCount.
    m_impl->Retranslate();
    connect(m_impl->cancel, &QPushButton::clicked, this, &FilePreloadingWidget::Canceled);
}

FilePreloadingWidget::~FilePreloadingWidget() = default;

void FilePreloadingWidget::SetLoadedItemCount(unsigned long current, unsigned long total)
{
    // The order matters: FitCounter reads the stored total, and it puts the old text back when it
    // measures, so the new text is written last.
    m_impl->total = total;
    m_impl->FitCounter();
    m_impl->counter->setText(m_impl->CounterText(TwoDigits(current), total));
}

void FilePreloadingWidget::SetProgressRange(int minimum, int maximum) { m_impl->progress->setRange(minimum, maximum); }

void FilePreloadingWidget::SetProgressValue(int value) { Util::SetProgressValue(m_impl->progress, value); }

QColor FilePreloadingWidget::GetAccentColor() const { return m_impl->accent; }

// Stores the colour without redrawing; the counter takes it with the next SetLoadedItemCount. The
// fitted size is kept, as colour does not change the text's width.
void FilePreloadingWidget::SetAccentColor(const QColor& color) { m_impl->accent = color; }

void FilePreloadingWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Title and tooltip are the translated texts; the counter holds just numbers and is left
    // alone.
    if (event->type() == QEvent::LanguageChange)
        m_impl->Retranslate();
}

}  // namespace Tavrin::Converter
