/*
 * Drives the output name editor over a real model with one loaded MP4 item, and reads the results
 * back from the item itself. Each test calls GivenItem first, then types into the name field and
 * accepts or cancels. An accepted name changes the item's output path and closes the editor; a
 * refused one leaves the path alone and the editor open. One test also measures the columns and
 * the label contrast under the real Dark theme sheet.
 */
#include "MediaListFixture.h"

#include <cmath>

#include "Gui/ExtendedLabel.h"
#include "src/Applications/Ostrane/OutputPathEditor.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace Tavrin::Test {
namespace {

class OutputPathEditorTest : public MediaListFixture {
protected:
    // Loads the item before the editor is made, so SetItemUid finds it with its names known. Call
    // it before Edit(), which reads m_editor.
    std::uint32_t GivenItem()
    {
        const auto uid = GivenLoadedItem(Media::Mp4);
        m_editor = std::make_unique<OutputPathEditor>(m_model);
        m_editor->SetItemUid(uid);
        m_editor->show();
        return uid;
    }
    QLineEdit* Edit() { return m_editor->GetUi().outputFilename; }
    std::unique_ptr<OutputPathEditor> m_editor;
};

TEST_F(OutputPathEditorTest, ShowsTheTitleAndTheOutputName)
{
    const auto uid = GivenItem();
    const auto item = m_model.GetItemByUid(uid);
    EXPECT_EQ(m_editor->GetUi().inputFilename->GetOriginalText(), QString::fromStdString(item->GetTitle()));
    EXPECT_EQ(Edit()->text(), QString::fromStdString(item->GetOutputPath().filename().utf8string()));
}

// Relative luminance contrast of two colours, as the accessibility guidelines define it.
double Contrast(const QColor& a, const QColor& b)
{
    // Turns each channel from its stored 0 to 1 value into linear light before weighting. The
    // three weights add up to 1, so white gives 1 and black gives 0.
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Putting the lighter colour on top makes the order of the arguments irrelevant. White on
    // black gives 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(OutputPathEditorTest, LabelsAndFieldsFormTwoReadableColumns)
{
    QFile theme(QStringLiteral(TRANSVELOR_SOURCE_ROOT "/resources/themes/Dark/Ostrane_MainForm_Items_Item_OutputPathEditor.qss"));
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly));
    GivenItem();
    m_editor->setStyleSheet(QString::fromUtf8(theme.readAll()));
    m_editor->adjustSize();
    // Lets the layout run with the new style, since the positions read below are those of the
    // finished layout.
    QApplication::processEvents();
    const auto& ui = m_editor->GetUi();
    // Maps to the editor's own coordinates, so widgets with different parents can be compared.
    auto x = [&](QWidget* w) { return w->mapTo(m_editor.get(), QPoint(0, 0)).x(); };
    EXPECT_EQ(x(ui.inputNameLabel), x(ui.outputNameLabel));
    EXPECT_EQ(x(ui.inputFilename), x(ui.outputFilename));
    EXPECT_TRUE(ui.inputFilename->alignment() & Qt::AlignLeft);
    // The background the labels are measured against, written here by hand. Its luminance is about
    // 0.019, so a lighter label needs about 0.26 to reach 4.5.
    const QColor surface(QStringLiteral("#222532"));
    for (QLabel* label : {ui.inputNameLabel, ui.outputNameLabel})
        EXPECT_GE(Contrast(label->palette().color(QPalette::WindowText), surface), 4.5) << label->objectName().toStdString();
}

TEST_F(OutputPathEditorTest, OkRenamesTheOutputInItsFolder)
{
    const auto uid = GivenItem();
    const auto item = m_model.GetItemByUid(uid);
    // Taken before the rename, to show that only the file name changes and the folder stays.
    const ioPath folder = item->GetOutputPath().parent_path();
    QSignalSpy closed(m_editor.get(), &OutputPathEditor::Closed);
    Edit()->setText(QStringLiteral("renamed.mp4"));
    m_editor->GetUi().okButton->click();
    EXPECT_EQ(item->GetOutputPath(), folder / ioPath("renamed.mp4"));
    EXPECT_FALSE(m_editor->isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(OutputPathEditorTest, ANameThatLeavesTheFolderIsRefused)
{
    const auto uid = GivenItem();
    const auto item = m_model.GetItemByUid(uid);
    const ioPath before = item->GetOutputPath();
    for (const char* typed : {"../clip.mp4", "..", "a/b.mp4", ""}) {
        Edit()->setText(QString::fromLatin1(typed));  // as if pasted past the validator
        m_editor->Accept();
        EXPECT_EQ(item->GetOutputPath(), before) << typed;
        EXPECT_TRUE(m_editor->isVisible()) << typed;
    }
    // The validator does not let a folder separator be typed.
    Edit()->clear();
    // Real key presses pass through the validator, unlike setText above. The slash is swallowed
    // and the letters around it stay, so the field holds "ab".
    QTest::keyClicks(Edit(), QStringLiteral("a/b"));
    EXPECT_EQ(Edit()->text(), QStringLiteral("ab"));
}

TEST_F(OutputPathEditorTest, TheSourceFileIsNeverTheOutput)
{
    // Set before the item is added, so that its output goes to the source's folder. In another
    // folder the source's name would be a different file and no clash.
    m_model.SetDestinationTheSameAsSource(true);
    const auto uid = GivenItem();
    const auto item = m_model.GetItemByUid(uid);
    const ioPath before = item->GetOutputPath();
    Edit()->setText(QString::fromStdString(item->GetSourcePath().filename().utf8string()));
    m_editor->Accept();
    EXPECT_EQ(item->GetOutputPath(), before);
    EXPECT_TRUE(m_editor->isVisible());
    EXPECT_FALSE(m_editor->GetUi().errorLabel->isHidden());
}

TEST_F(OutputPathEditorTest, CancelChangesNothing)
{
    const auto uid = GivenItem();
    const auto item = m_model.GetItemByUid(uid);
    const ioPath before = item->GetOutputPath();
    // Closed is expected for a cancel just as for an accepted name, so a listener need not tell
    // the two apart.
    QSignalSpy closed(m_editor.get(), &OutputPathEditor::Closed);
    Edit()->setText(QStringLiteral("other.mp4"));
    m_editor->GetUi().cancelButton->click();
    EXPECT_EQ(item->GetOutputPath(), before);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(OutputPathEditorTest, AnUnknownItemHidesTheEditor)
{
    GivenItem();
    // No item has this uid. The editor was shown by GivenItem, so the check proves that it hides
    // itself rather than that it was never open.
    m_editor->SetItemUid(987654);
    EXPECT_FALSE(m_editor->isVisible());
}

}  // namespace
}  // namespace Tavrin::Test
