/*
 * Lays out one list row as five frames side by side and lets callers fill them. The constructor
 * creates the frames and settles their order and widths. After that a Fill method puts a caller's
 * layout into one frame, and the getters hand out the frames themselves. Impl holds plain pointers
 * because the frames are children of this widget, which deletes them with itself.
 */
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemTableContainer.h"

#include <QHBoxLayout>

namespace Tavrin {

struct ItemTableContainer::Impl {
    GUI::MFrame* left = nullptr;
    GUI::MFrame* middleLabel = nullptr;
    GUI::MFrame* middleFirst = nullptr;
    GUI::MFrame* middleSecond = nullptr;
    GUI::MFrame* right = nullptr;
};

namespace {
GUI::MFrame* MakeFrame(QWidget* owner, const char* name, QSizePolicy::Policy horizontal)
{
    auto* frame = new GUI::MFrame(owner, QString::fromLatin1(name));
    frame->setSizePolicy(horizontal, QSizePolicy::Fixed);
    return frame;
}
}  // namespace

ItemTableContainer::ItemTableContainer(QWidget* parent) : GUI::MFrame(parent), m_impl(std::make_unique<Impl>())
{
    // The columns ignore what their contents would like: they take their share of the row
    // by stretch alone, so every row and the header line up whatever names they show.
    m_impl->left = MakeFrame(this, "leftFrame", QSizePolicy::Ignored);
    m_impl->middleLabel = MakeFrame(this, "middleLabelFrame", QSizePolicy::Fixed);
    m_impl->middleFirst = MakeFrame(this, "middleFrameFirst", QSizePolicy::Ignored);
    m_impl->middleSecond = MakeFrame(this, "middleFrameSecond", QSizePolicy::Ignored);
    m_impl->right = MakeFrame(this, "rightFrame", QSizePolicy::Fixed);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // The factors 2, 1 and 1 divide what the two fixed frames leave: with 400 pixels left over,
    // the left frame gets 200 and each of these middle frames 100. The plain stretches have factor
    // 0 and get nothing while those columns share the room.
    box->addWidget(m_impl->left, 2);
    box->addStretch();
    box->addWidget(m_impl->middleLabel);
    box->addStretch();
    box->addWidget(m_impl->middleFirst, 1);
    box->addWidget(m_impl->middleSecond, 1);
    box->addWidget(m_impl->right);
}

ItemTableContainer::~ItemTableContainer() = default;

// A frame accepts one layout: QWidget::setLayout leaves the first in place when called again, so
// fill each frame once.
void ItemTableContainer::FillLeftFrame(QLayout* layout) { m_impl->left->setLayout(layout); }
void ItemTableContainer::FillMiddleLabelFrame(QLayout* layout) { m_impl->middleLabel->setLayout(layout); }
void ItemTableContainer::FillFirstMiddleFrame(QLayout* layout) { m_impl->middleFirst->setLayout(layout); }
void ItemTableContainer::FillSecondMiddleFrame(QLayout* layout) { m_impl->middleSecond->setLayout(layout); }
void ItemTableContainer::FillRightFrame(QLayout* layout) { m_impl->right->setLayout(layout); }
// The getters are const but return frames that can be changed: constness reaches the pointer in
// Impl, not the widget behind it.
GUI::MFrame* ItemTableContainer::GetMiddleFrameFirst() const { return m_impl->middleFirst; }
GUI::MFrame* ItemTableContainer::GetMiddleFrameSecond() const { return m_impl->middleSecond; }
GUI::MFrame* ItemTableContainer::GetLeftFrame() const { return m_impl->left; }
GUI::MFrame* ItemTableContainer::GetMiddleLabelFrame() const { return m_impl->middleLabel; }
GUI::MFrame* ItemTableContainer::GetRightFrame() const { return m_impl->right; }

}  // namespace Tavrin
