/*
 * Draws the help layer over its parent and turns clicks and keys into calls on the help window.
 * Refresh rebuilds the card's rows from the current area and ends in Place, which positions the
 * card and records the rectangles that paintEvent draws. Place also runs on a timer while the
 * layer is open and when the parent is resized. The current area and the hints' expanded state are
 * read from the window's tree, so a change there shows on the card after the next Refresh.
 */
#include "HelpSystem/Details/HelpWindowView.h"

#include "Gui/StyleHelpers.h"
#include "Gui/WidgetResources.h"
#include "HelpSystem/Details/TargetHighlighter.h"
#include "HelpSystem/HelpWindow.h"
#include "HelpSystem/TooltipComponent.h"

#include <algorithm>

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace Tavrin::HelpSystem::Details {

namespace {

const int kCardWidth = 320;
const int kEdge = 8;
const int kBadge = 18;

// One hint of the card: its number and text; a click opens or closes the hint.
class HintRow : public QFrame {
public:
    HintRow(int number, const std::shared_ptr<TooltipComponent>& hint, QWidget* parent)
        : QFrame(parent), m_hint(hint)
    {
        setObjectName(QStringLiteral("helpWindowHint"));
        // Taken once when the row is built; a later change of the hint shows when Refresh makes
        // new rows.
        setProperty("current", hint->IsExpanded());
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(8);
        auto* numberLabel = new QLabel(QString::number(number), this);
        numberLabel->setObjectName(QStringLiteral("helpWindowHintNumber"));
        numberLabel->setAlignment(Qt::AlignCenter);
        numberLabel->setFixedSize(20, 20);
        auto* text = new QLabel(hint->GetText(), this);
        text->setObjectName(QStringLiteral("helpWindowHintText"));
        text->setWordWrap(true);
        // Characters that look like markup in a hint are shown as they are.
        text->setTextFormat(Qt::PlainText);
        row->addWidget(numberLabel, 0, Qt::AlignTop);
        row->addWidget(text, 1);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            // The row does not keep its hint alive, so a click on a row whose hint is gone does
            // nothing.
            if (const auto hint = m_hint.lock())
                hint->SetExpanded(!hint->IsExpanded());
        }
        // Presses of other buttons are accepted too, so they do not travel on to the card and the
        // layer.
        event->accept();
    }

private:
    std::weak_ptr<TooltipComponent> m_hint;
};

}  // namespace

HelpWindowView::HelpWindowView(QWidget* parent, HelpWindow& window, TargetHighlighter& highlighter)
    : QWidget(parent), m_window(window), m_highlighter(highlighter)
{
    GUI::InitWidgetResources();
    setObjectName(QStringLiteral("helpWindow"));
    // Qt fills no background of its own, so the parent's content shows through the dim colour.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    if (parent) {
        // The layer sizes itself to the parent by hand and so has to watch the parent's resizes.
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }

    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("helpWindowCard"));
    m_card->setFixedWidth(kCardWidth);
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    m_stepLabel = new QLabel(m_card);
    m_stepLabel->setObjectName(QStringLiteral("helpWindowStepLabel"));
    m_closeButton = new QPushButton(m_card);
    m_closeButton->setObjectName(QStringLiteral("helpWindowCloseButton"));
    // The card's buttons take no focus, so it stays on the layer, where keyPressEvent handles
    // Escape and the arrow keys.
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    top->addWidget(m_stepLabel, 1);
    top->addWidget(m_closeButton, 0, Qt::AlignRight | Qt::AlignTop);
    column->addLayout(top);

    m_hintsLayout = new QVBoxLayout;
    m_hintsLayout->setSpacing(4);
    column->addLayout(m_hintsLayout);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    m_backButton = new QPushButton(m_card);
    m_backButton->setObjectName(QStringLiteral("helpWindowBackButton"));
    m_nextButton = new QPushButton(m_card);
    m_nextButton->setObjectName(QStringLiteral("helpWindowNextButton"));
    for (QPushButton* button : {m_backButton, m_nextButton}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
    }
    bottom->addWidget(m_backButton);
    bottom->addStretch(1);
    bottom->addWidget(m_nextButton);
    column->addLayout(bottom);

    connect(m_closeButton, &QPushButton::clicked, this, [this] { m_window.SetExpanded(false); });
    connect(m_backButton, &QPushButton::clicked, this, [this] { m_window.Back(); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { m_window.Next(); });

    // Targets move with layouts and scrolling that tell nobody; follow them while open.
    m_followTimer = new QTimer(this);
    m_followTimer->setInterval(200);
    connect(m_followTimer, &QTimer::timeout, this, &HelpWindowView::Place);
    // Comes last because it reaches Refresh and Place, which use the widgets made above. They also
    // call the window and the highlighter, so both must be usable when the view is constructed.
    Retranslate();
}

void HelpWindowView::SetOpen(bool open)
{
    if (open) {
        if (parentWidget())
            setGeometry(parentWidget()->rect());
        // Done before show, so the layer does not appear with the rows of an earlier area.
        Refresh();
        show();
        raise();
        // Without the focus the layer would not receive the step and close keys.
        setFocus(Qt::OtherFocusReason);
        m_followTimer->start();
    } else {
        m_followTimer->stop();
        hide();
    }
}

void HelpWindowView::Refresh()
{
    // Later: the row being clicked may be what asked for this refresh.
    while (QLayoutItem* item = m_hintsLayout->takeAt(0)) {
        // Deleting a layout item does not delete its widget, so the item can go at once while the
        // row waits for the event loop. Hiding the row keeps it from being seen beside the new
        // ones until then.
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    const auto area = m_window.GetCurrentArea();
    const int count = m_window.GetChildCount();
    const int index = area ? m_window.IndexOfChild(area.get()) : -1;
    // With the second of three areas open, index is 1 and the label reads 2 of 3; without an open
    // area it is empty.
    m_stepLabel->setText(index < 0 ? QString() : tr("%1 of %2").arg(index + 1).arg(count));
    if (area) {
        int number = 0;
        for (int i = 0; i < area->GetChildCount(); ++i) {
            // Children of other kinds are skipped without using up a number. Place counts the same
            // way, and the two must agree for the badges to match the card.
            const auto hint = std::dynamic_pointer_cast<TooltipComponent>(area->GetChild(i));
            if (!hint)
                continue;
            auto* row = new HintRow(++number, hint, m_card);
            m_hintsLayout->addWidget(row);
            // Layouts leave hidden widgets out, so the row is shown now for Place to measure the
            // card with it.
            row->show();
        }
    }
    m_backButton->setEnabled(index > 0);
    // With three areas, index 2 gives 3 >= 3 and so Finish, while index 1 gives Next.
    m_nextButton->setText(index + 1 >= count ? tr("Finish") : tr("Next"));
    GUI::RepolishStyle(m_card, true);
    Place();
}

QWidget* HelpWindowView::GetCard() const { return m_card; }

void HelpWindowView::SetDimColor(const QColor& color)
{
    m_dimColor = color;
    update();
}

void HelpWindowView::SetHighlightColor(const QColor& color)
{
    m_highlightColor = color;
    update();
}

bool HelpWindowView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        Place();
    }
    return QWidget::eventFilter(watched, event);
}

void HelpWindowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath dim;
    // The highlight lies inside both shapes, so under this rule it counts as outside the path and
    // stays undimmed.
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(QRectF(rect()));
    if (!m_highlight.isEmpty())
        dim.addRoundedRect(QRectF(m_highlight), 4, 4);
    painter.fillPath(dim, m_dimColor);
    if (!m_highlight.isEmpty()) {
        painter.setPen(QPen(m_highlightColor, 2));
        painter.setBrush(Qt::NoBrush);
        // The 2 pixel pen is centred on a rectangle 1 pixel larger on each side, so the outline
        // runs around the target and not over it.
        painter.drawRoundedRect(QRectF(m_highlight).adjusted(-1, -1, 1, 1), 4, 4);
    }
    // Each hint's number on its own control, so the card's list points at what it explains.
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(11);
    painter.setFont(font);
    for (const auto& [number, rect] : m_hintMarks) {
        // The badge is centred on the target's top left corner: a corner at (100, 50) gives an 18
        // pixel circle starting at (91, 41).
        const QRectF badge(rect.left() - kBadge / 2.0, rect.top() - kBadge / 2.0, kBadge, kBadge);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_highlightColor);
        painter.drawEllipse(badge);
        painter.setPen(QColor(18, 19, 22));
        painter.drawText(badge, Qt::AlignCenter, QString::number(number));
    }
}

std::vector<std::pair<int, QRect>> HelpWindowView::GetHintMarks() const { return m_hintMarks; }

void HelpWindowView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: m_window.SetExpanded(false); break;
    case Qt::Key_Right: m_window.Next(); break;
    case Qt::Key_Left: m_window.Back(); break;
    // Returns without reaching the accept below, so the base class decides what becomes of other
    // keys.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void HelpWindowView::mousePressEvent(QMouseEvent* event)
{
    // The window under the layer stays untouched while the help is open.
    event->accept();
}

void HelpWindowView::changeEvent(QEvent* event)
{
    // Texts set through tr() do not follow a new translator by themselves, so they are set again.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

void HelpWindowView::Place()
{
    const auto current = m_highlighter.GetCurrent();
    const QRect highlight = current ? current->target.GetRect(this) : QRect();
    // The timer calls this repeatedly, so a repaint is asked for just when the rectangle differs.
    if (highlight != m_highlight) {
        m_highlight = highlight;
        update();
    }
    m_card->adjustSize();
    // adjustSize leaves height-for-width to windows: wrapped hint texts would be cut.
    if (m_card->hasHeightForWidth())
        m_card->resize(kCardWidth, std::max(m_card->height(), m_card->heightForWidth(kCardWidth)));
    const QRect bounds = rect().adjusted(kEdge, kEdge, -kEdge, -kEdge);
    const QSize size = m_card->size();
    QPoint at;
    // An empty highlight centres the card: in a 1000 by 600 layer, a 320 by 200 card goes to (339,
    // 199). This case must come first, as current may be null here; a highlight that is not empty
    // implies that there is a current target.
    if (m_highlight.isEmpty())
        at = QPoint(bounds.center().x() - size.width() / 2, bounds.center().y() - size.height() / 2);
    else
        at = GUI::PlacementUtils::Place(m_highlight, size, bounds, current->placement, 12);
    m_card->move(at);

    // The open area's hints, numbered as on the card, at the corner of their targets.
    std::vector<std::pair<int, QRect>> marks;
    if (const auto area = m_window.GetCurrentArea()) {
        int number = 0;
        for (int i = 0; i < area->GetChildCount(); ++i) {
            const auto hint = std::dynamic_pointer_cast<TooltipComponent>(area->GetChild(i));
            if (!hint)
                continue;
            ++number;
            const QRect target = hint->GetTarget().GetRect(this);
            // A hint without a rectangle keeps its number: if the second of three has none, the
            // badges read 1 and 3, as on the card.
            if (!target.isEmpty())
                marks.emplace_back(number, target);
        }
    }
    if (marks != m_hintMarks) {
        m_hintMarks = std::move(marks);
        update();
    }
}

void HelpWindowView::Retranslate()
{
    m_closeButton->setToolTip(tr("Close"));
    m_backButton->setText(tr("Back"));
    // The step label and the next button depend on the current step, so their translated texts are
    // set there.
    Refresh();
}

}  // namespace Tavrin::HelpSystem::Details
