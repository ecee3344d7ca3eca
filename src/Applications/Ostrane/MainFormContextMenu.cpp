/*
 * Runs the context menu of the file list and the drop area, and the rename it can start.
 * OnShowContextMenu notes the index under the pointer, takes the item from the selection and
 * enables the entries by the item's validity, the join mode and whether the interface is blocked.
 * The entries then emit signals or call slots of the form. Renaming goes by the noted index
 * m_contextMenuIndex, while file information asks for the selection again.
 */
#include "src/Applications/Ostrane/MainForm.h"

#include "Gui/Details/DragAndDropArea.h"
#include "Gui/StyleHelpers.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"
#include "src/Applications/Ostrane/Ui_MainFormClass.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QMenu>

namespace {
// A free function has no tr() of its own, so the translation context is given by name and has to
// match the one in the translation files.
QString W(const char* text) { return QCoreApplication::translate("Tavrin::MainForm", text); }
}  // namespace

void MainForm::OnItemClicked(const QModelIndex& index)
{
    // While a batch converts, rows are not opened in the player.
    if (!m_interfaceBlocked)
        emit ItemClicked(index);
}

// Returns 0 for no usable row. The first index is the first in the selection's own order, which
// need not be the topmost row.
std::uint32_t MainForm::GetFirstSelectedFile() const
{
    const QItemSelectionModel* selection = m_ui->files->selectionModel();
    if (!selection || !selection->hasSelection())
        return 0;
    const QModelIndexList indexes = selection->selectedIndexes();
    if (indexes.isEmpty())
        return 0;
    // This is the row in the view. With joining on, view row 3 is model row 2, and view row 0
    // becomes -1 and gives 0 below.
    int row = indexes.front().row();
    // Row 0 is then the joined output.
    if (m_ui->joinCheckBox->isChecked())
        --row;
    if (row < 0)
        return 0;
    const auto item = m_model.GetItemByIndex(static_cast<std::size_t>(row));
    return item ? item->GetUid() : 0;
}

void MainForm::OnShowContextMenu(const QPoint& pos)
{
    // Cleared first, so a menu opened over the drop area cannot rename a row from an earlier
    // click.
    m_contextMenuIndex = QModelIndex();
    QPoint global;
    // Both widgets use this slot, and sender() tells whose coordinates pos is in. For the list
    // they are those of its viewport, not of the whole widget.
    if (sender() == m_ui->files) {
        global = m_ui->files->viewport()->mapToGlobal(pos);
        m_contextMenuIndex = m_ui->files->indexAt(pos);
    } else if (sender() == m_ui->dragFilesArea) {
        global = m_ui->dragFilesArea->mapToGlobal(pos);
    } else {
        return;
    }
    // The item comes from the selection, not from the point clicked; without one no menu opens.
    const auto item = m_model.GetItemByUid(GetFirstSelectedFile());
    if (!item)
        return;
    const bool valid = item->IsValidForTranscoding();
    const bool join = m_model.IsJoinModeEnabled();
    const std::size_t count = m_model.GetItemCount();
    const bool converting = m_interfaceBlocked;
    const QItemSelectionModel* selection = m_ui->files->selectionModel();
    // selectedRows() counts only rows selected in all their columns.
    const bool rowsSelected = selection && !selection->selectedRows().isEmpty();

    QMenu menu;
    menu.setObjectName(QStringLiteral("mainFormContextMenu"));
    auto add = [&menu](const char* text, const char* name, bool enabled) {
        auto* action = new QAction(W(text), &menu);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        menu.addAction(action);
        return action;
    };
    auto& statistics = Tavrin::Converter::MainWindowStatisticsHandler::GetInstance();
    connect(add("Duplicate", "addDuplicateContext", !converting && valid), &QAction::triggered, this,
            &MainForm::DuplicateRowsTriggered);
    connect(add("Remove", "addRemoveContext", !converting && rowsSelected), &QAction::triggered, this,
            [this, &statistics] {
                emit RemoveSelectedFilesClicked();
                statistics.OnItemRemoved();
                statistics.SetReasonItemRemoved(Tavrin::Converter::MainWindowStatisticsHandler::ContextMenu);
            });
    connect(add("Remove All", "addRemoveAllContext", !converting && count != 0), &QAction::triggered, this,
            [this, &statistics, count] {
                emit RemoveAllFilesClicked(true);
                // The count was taken before the menu opened, so 4 items give 4 calls whatever the
                // signal has left in the model.
                for (std::size_t i = 0; i < count; ++i)
                    statistics.OnItemRemoved();
                statistics.SetReasonItemRemoved(
                    Tavrin::Converter::MainWindowStatisticsHandler::RemoveAllFromContextMenu);
            });
    menu.addSeparator();
    connect(add("Rename", "addRenameContext", !join && !converting && valid), &QAction::triggered, this,
            &MainForm::OnActivateRenameItem);
    menu.addSeparator();
    connect(add("File Information...", "addFileInformationContext", valid && !converting), &QAction::triggered, this,
            [this] {
                if (const std::uint32_t uid = GetFirstSelectedFile())
                    emit FileInfoClickedInMenu(uid);
            });
    Tavrin::GUI::RoundWidgetCorners(&menu);
    // exec() returns only when the menu has closed, so the menu can live on the stack; its actions
    // go with it.
    menu.exec(global);
}

void MainForm::OnActivateRenameItem()
{
    // The row's widget sits in column 0, so a click in another column is led to that sibling. An
    // invalid index has no model and passes unchanged to the test below.
    const QModelIndex index = m_contextMenuIndex.column() == 0 || !m_contextMenuIndex.model()
                                  ? m_contextMenuIndex
                                  : m_contextMenuIndex.sibling(m_contextMenuIndex.row(), 0);
    if (!index.isValid())
        return;
    if (auto* row = qobject_cast<Tavrin::DataItemWidget*>(m_ui->files->indexWidget(index)))
        row->PrepareToRename();
}
